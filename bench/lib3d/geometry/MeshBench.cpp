// The Mesh: a 100 x 100 quad grid built through VxMesh_FaceNew (faces per
// second; inside one delayed-update bracket and face by face, when each
// face is joined in place to the component it touches), its conversion to
// one TriMesh (triangles per second) and the build of its full
// decomposition for picking.
#include "lib3d/geometry/mesh/EiMeshDecompose.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds a flat grid of quads as a Mesh and times three things: the building itself, the
// conversion to a TriMesh and the making of a full decomposition. Grid serves all three, but only
// the first benchmark has it inside the timed loop. Library keeps the library running between its
// constructor and destructor, and each benchmark declares it first so that it outlives the mesh
// disposed of in the body.
struct Library {
    Library() { VxInitialize(); }
    ~Library() { VxExit(); }
};

constexpr int kSide = 100;

Object* Grid(bool delayed) {
    Object* mesh = VxMesh_New();
    if (delayed) {
        VxMesh_DelayUpdates(mesh);
    }
    std::vector<TVxMeshVertex> v;
    for (int j = 0; j <= kSide; ++j) {
        for (int i = 0; i <= kSide; ++i) {
            const TVxMeshVertexData data{{float(i), float(j), 0}, nullptr};
            v.push_back(VxMesh_VertexNew(mesh, &data));
        }
    }
    // Vertices were stored row by row with kSide + 1 = 101 to a row, so at(2, 1) is v[103].
    const auto at = [&](int i, int j) { return v[size_t(j * (kSide + 1) + i)]; };
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            // The corners run counterclockwise seen from +z, the same way round for every face.
            const TVxMeshVertex quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            VxMesh_FaceNew(mesh, 4, quad, nullptr);
        }
    }
    if (delayed) {
        VxMesh_ResumeUpdates(mesh);
    }
    return mesh;
}

void BM_MeshGridFaces(benchmark::State& state) {
    Library library;
    const bool delayed = state.range(0) != 0;
    for (auto _ : state) {
        Object* mesh = Grid(delayed);
        benchmark::DoNotOptimize(mesh);
        // Disposal is kept out of the time, so the rate covers building alone.
        state.PauseTiming();
        VxObject_Dispose(mesh);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.SetLabel(delayed ? "faces/s, one bracket" : "faces/s, face by face");
}
BENCHMARK(BM_MeshGridFaces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MeshToTriMesh(benchmark::State& state) {
    Library library;
    Object* mesh = Grid(true);
    EiMeshPrivate* data = EiMesh_GetPrivate(mesh);
    for (auto _ : state) {
        Object* triMesh = nullptr;
        if (!EiMesh_ConvertToTriMesh(data, kVxTrue, &triMesh, nullptr)) {
            state.SkipWithError("conversion failed");
            break;
        }
        // This disposal is timed along with the conversion.
        VxObject_Dispose(triMesh);
    }
    // Each quad counts as two triangles: 2 * 100 * 100 = 20,000 per iteration.
    state.SetItemsProcessed(state.iterations() * 2 * kSide * kSide);
    state.SetLabel("triangles/s");
    VxObject_Dispose(mesh);
}
BENCHMARK(BM_MeshToTriMesh)->Unit(benchmark::kMillisecond);

void BM_MeshFullDecomposition(benchmark::State& state) {
    Library library;
    Object* mesh = Grid(true);
    EiMeshPrivate* data = EiMesh_GetPrivate(mesh);
    for (auto _ : state) {
        Object* full = nullptr;
        if (!EiMesh_GetDecomposition(data, &full)) {
            state.SkipWithError("build failed");
            break;
        }
        VxObject_Dispose(full);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSide * kSide);
    state.SetLabel("triangles/s");
    VxObject_Dispose(mesh);
}
BENCHMARK(BM_MeshFullDecomposition)->Unit(benchmark::kMillisecond);

} // namespace
