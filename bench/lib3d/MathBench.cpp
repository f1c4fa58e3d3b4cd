// Transforming points by a 4x4 matrix: a million packed points through the
// array transform, and the same points one call at a time.
#include "lib3d/core/math/VxMath.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Puts the same million points through one matrix in three ways: an array call that writes
// Point3D, an array call that writes RationalPoint4D, and a loop of single calls. Each benchmark
// makes its points, its output buffer and its matrix before the timed loop, so setup and
// allocation stay out of the figures. All three count iterations times kPointCount items, which
// makes their rates comparable per point.
constexpr TVxUns32 kPointCount = 1000000;

std::vector<Point3D> MakePoints() {
    std::vector<Point3D> points(kPointCount);
    for (TVxUns32 i = 0; i < kPointCount; ++i) {
        // The three periods 1000, 977 and 953 share no factor, so no point repeats within the
        // million: i = 1000 gives x = 0 again, but y = 23 * 0.02 = 0.46.
        points[i] = {static_cast<float>(i % 1000) * 0.01f, static_cast<float>(i % 977) * 0.02f,
                     static_cast<float>(i % 953) * 0.03f};
    }
    return points;
}

// A perspective-like matrix, so that the division by w does real work.
Matrix4x4 MakeMatrix() {
    Matrix4x4 rotation;
    Matrix4x4 move;
    Matrix4x4 m;
    VxMatrix4x4_SetRotate_XYZ(&rotation, 0.3f, 0.5f, 0.7f);
    VxMatrix4x4_SetTranslate(&move, 1, 2, 10);
    VxMatrix4x4_Multiply(&rotation, &move, &m);
    // Set after the multiply, because that call fills m.
    m.value[2][3] = 0.1f;
    return m;
}

void BM_Point3DTo3DTransformArray(benchmark::State& state) {
    const std::vector<Point3D> points = MakePoints();
    std::vector<Point3D> out(kPointCount);
    const Matrix4x4 m = MakeMatrix();
    for (auto _ : state) {
        VxPoint3D_To3DTransformArray(points.data(), &m, out.data(), kPointCount, sizeof(Point3D),
                                     sizeof(Point3D));
        // Both calls make the output count as used, so the compiler cannot drop the transform.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_Point3DTo3DTransformArray)->Unit(benchmark::kMillisecond);

void BM_Point3DTo4DTransformArray(benchmark::State& state) {
    const std::vector<Point3D> points = MakePoints();
    std::vector<RationalPoint4D> out(kPointCount);
    const Matrix4x4 m = MakeMatrix();
    for (auto _ : state) {
        // The last two arguments are byte strides; here they differ, since each result has four
        // components.
        VxPoint3D_To4DTransformArray(points.data(), &m, out.data(), kPointCount, sizeof(Point3D),
                                     sizeof(RationalPoint4D));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_Point3DTo4DTransformArray)->Unit(benchmark::kMillisecond);

void BM_Point3DTransformEach(benchmark::State& state) {
    const std::vector<Point3D> points = MakePoints();
    std::vector<Point3D> out(kPointCount);
    const Matrix4x4 m = MakeMatrix();
    for (auto _ : state) {
        for (TVxUns32 i = 0; i < kPointCount; ++i) {
            VxPoint3D_Transform(&points[i], &m, &out[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_Point3DTransformEach)->Unit(benchmark::kMillisecond);

} // namespace
