// Triangulation in triangles per second: a 1,000-vertex star, a
// 10,000-vertex outline with 100 holes and 30,000-vertex contours near the
// triangulator's limit; and the build of a full decomposition of 10,000
// triangles whose faces alternate between plain sets and coloured ones.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/geometry/EiTriangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The library for the whole run.
struct Library {
    Library() { VxInitialize(); }
    ~Library() { VxExit(); }
};

struct Polygon {
    std::vector<std::vector<TVxVertex3D>> contours;
    std::vector<TVxGeneralPolygonContourData> records;
    TVxGeneralPolygonData data{};

    const TVxGeneralPolygonData* Data() {
        records.clear();
        for (std::vector<TVxVertex3D>& contour : contours) {
            records.push_back({TVxUns32(contour.size()), contour.data()});
        }
        data = {TVxUns32(records.size()), records.data(), 0, nullptr};
        return &data;
    }
};

// n vertices around a circle, every other one pulled in to inner x radius.
std::vector<TVxVertex3D> Star(TVxUns32 n, double radius, double inner, double cx = 0, double cy = 0) {
    std::vector<TVxVertex3D> points(n);
    for (TVxUns32 i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        const double r = radius * (i % 2 == 0 ? 1 : inner);
        points[i] = {{float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle)), 0}, nullptr};
    }
    return points;
}

void Triangulate(benchmark::State& state, Polygon& polygon) {
    Library library;
    EiAPIGuard guard;
    const TVxGeneralPolygonData* data = polygon.Data();
    TVxUns32 triangles = 0;
    for (auto _ : state) {
        const EiTriangulation* result = EiGeneralPolygon_Triangulate(data);
        triangles = result->numTriangles;
        benchmark::DoNotOptimize(result->triangles);
    }
    if (triangles == 0) {
        state.SkipWithError("no triangles");
    }
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(int64_t(state.iterations()) * triangles);
    EiTriangulator_Exit();
}

void BM_Star1000(benchmark::State& state) {
    Polygon star;
    star.contours.push_back(Star(1000, 100, 0.6));
    Triangulate(state, star);
}

void BM_OutlineWith100Holes(benchmark::State& state) {
    Polygon outline;
    outline.contours.push_back(Star(10000, 100, 0.995));
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const float x = -60 + 12 * float(column), y = -60 + 12 * float(row);
            outline.contours.push_back({{{x, y, 0}, nullptr},
                                        {{x, y + 6, 0}, nullptr},
                                        {{x + 6, y + 6, 0}, nullptr},
                                        {{x + 6, y, 0}, nullptr}});
        }
    }
    Triangulate(state, outline);
}

// A circle of 30,000 vertices, near the limit of 32,767 nodes; and a comb of
// 14,999 teeth under a straight back, whose teeth all start chains of their
// own that stay open until the sweep reaches the gaps between them.
void BM_Contour30000(benchmark::State& state) {
    Polygon circle;
    circle.contours.push_back(Star(30000, 1000, 1));
    Triangulate(state, circle);
}

void BM_Comb30000(benchmark::State& state) {
    Polygon comb;
    std::vector<TVxVertex3D>& outline = comb.contours.emplace_back();
    for (TVxUns32 i = 0; i < 29998; ++i) {
        outline.push_back({{float(i), i % 2 == 0 ? 0.0f : 5.0f, 0}, nullptr});
    }
    outline.push_back({{29997, 50, 0}, nullptr});
    outline.push_back({{0, 50, 0}, nullptr});
    Triangulate(state, comb);
}

// A 100 x 51 grid of points, 10,000 triangles in faces of two; every other
// face is coloured, so that the build splits the vertices they share.
void BM_FullDecompBuild10000(benchmark::State& state) {
    Library library;
    EiAPIGuard guard;
    constexpr TVxUns32 kColumns = 101, kRows = 51;
    std::vector<Point3D> points;
    for (TVxUns32 r = 0; r < kRows; ++r) {
        for (TVxUns32 c = 0; c < kColumns; ++c) {
            points.push_back({float(c), float(r), float((r * c) % 7) * 0.1f});
        }
    }
    Object* plain = EiAttributeSet_New();
    Object* coloured = EiAttributeSet_New();
    const Vector3D up{0, 0, 1};
    const ColorRGB red{1, 0, 0};
    EiAttributeSet_Add(plain, kVxAttributeTypeNormal, &up);
    EiAttributeSet_Add(coloured, kVxAttributeTypeDiffuseColor, &red);
    const TVxFullDecompCounts counts{2 * (kColumns - 1) * (kRows - 1), TVxUns32(points.size()), 0, 0, 0, 0};
    for (auto _ : state) {
        Object* decomp = EiFullDecomp_New(&counts);
        TVxFullDecompData* data = EiFullDecomp_GetData(decomp);
        for (TVxUns32 v = 0; v < data->numVertices; ++v) {
            data->vertices[v].point = &points[v];
        }
        TVxUns32 t = 0;
        for (TVxUns32 r = 0; r + 1 < kRows; ++r) {
            for (TVxUns32 c = 0; c + 1 < kColumns; ++c) {
                const TVxUns32 a = c + r * kColumns, b = a + 1, d = a + kColumns, e = d + 1;
                Object* face = (r + c) % 2 == 0 ? coloured : plain;
                data->triangles[t++] = {{a, b, e}, EiShared_GetReference(face), 1};
                data->triangles[t++] = {{a, e, d}, EiShared_GetReference(face), 0};
            }
        }
        EiFullDecomp_Build(data);
        EiFullDecomp_Stamp(decomp);
        benchmark::DoNotOptimize(data->vertices);
        EiObject_Dispose(decomp);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * counts.numTriangles);
    EiObject_Dispose(plain);
    EiObject_Dispose(coloured);
}

BENCHMARK(BM_Star1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineWith100Holes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contour30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comb30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecompBuild10000)->Unit(benchmark::kMillisecond);

} // namespace
