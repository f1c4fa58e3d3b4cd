// Picking speed: window-point and window-rectangle picks per second on one
// TriMesh of 100,000 triangles, on 1,000 small triangles, each in a display
// group of its own, and on a Mesh of 100 x 100 quads picked whole and by
// its faces, edges and vertices.
#include "lib3d/core/Vx.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

namespace {

// A 400 x 300 pixmap view with a camera at (0, 0, 10) looking at the origin.
struct PickScene {
    // The order matters: the library is initialised before any object is made, and the pixels are
    // sized before their address goes into the draw context's record.
    PickScene() {
        VxInitialize();
        pixels.assign(400 * 300, 0);
        DrawContextData data{};
        // A row is 1600 bytes, 400 pixels of 32 bits.
        const PixmapDrawContextData record{data,
                                           {pixels.data(), 400, 300, 1600, 32, kVxPixelTypeRGB32, 1, 1}};
        drawContext = VxPixmapDrawContext_New(&record);
        // At the origin, 10 units away, a 90 degree view angle reaches 10 units to each side, so
        // geometry from -8 to 8 lies within it.
        const TVxViewAngleAspectCameraData camera{
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
            std::numbers::pi_v<float> / 2,
            1};
        Object* cameraObject = VxViewAngleAspectCamera_New(&camera);
        view = VxView_New();
        VxView_SetDrawContext(view, drawContext);
        VxView_SetCamera(view, cameraObject);
        // This gives up only the constructor's own reference; the view goes on using the camera in
        // every pick.
        VxObject_Dispose(cameraObject);
    }
    ~PickScene() {
        // Everything made from the library is released before VxExit. The pixel memory goes last,
        // as members are destroyed after this body has run.
        for (Object* object : objects) {
            VxObject_Dispose(object);
        }
        VxObject_Dispose(view);
        VxObject_Dispose(drawContext);
        VxExit();
    }
    // A grid of n x n cells, two triangles each, over x and y from -8 to 8.
    void AddMesh(TVxUns32 n) {
        std::vector<Point3D> points;
        for (TVxUns32 j = 0; j <= n; ++j) {
            for (TVxUns32 i = 0; i <= n; ++i) {
                // Heights cycle through 0, 0.5 and 1, which keeps them inside the bounding box
                // given below. The float factor comes first, so the division by n is not an
                // integer one.
                points.push_back({-8 + 16.0f * i / n, -8 + 16.0f * j / n, 0.5f * ((i + j) % 3)});
            }
        }
        std::vector<TVxTriMeshTriangleData> triangles;
        for (TVxUns32 j = 0; j < n; ++j) {
            for (TVxUns32 i = 0; i < n; ++i) {
                // Index of the cell's corner with the lowest x and y, in rows of n + 1 points: for
                // n = 224, cell i = 2, j = 1 gives 227. The two triangles share the diagonal from
                // a + 1 to a + n + 1 and wind the same way.
                const TVxUns32 a = j * (n + 1) + i;
                triangles.push_back({{a, a + 1, a + n + 1}});
                triangles.push_back({{a + 1, a + n + 2, a + n + 1}});
            }
        }
        TVxTriMeshData data{};
        data.numTriangles = static_cast<TVxUns32>(triangles.size());
        data.triangles = triangles.data();
        data.numPoints = static_cast<TVxUns32>(points.size());
        data.points = points.data();
        data.bBox = {{-8, -8, 0}, {8, 8, 1}, kVxFalse};
        objects.push_back(VxTriMesh_New(&data));
    }
    void AddSmallGeometries(TVxUns32 count) {
        for (TVxUns32 k = 0; k < count; ++k) {
            // Cells are 0.4 wide and 0.64 high, so triangles of 0.3 by 0.5 never overlap. For k =
            // 41 the corner is (-7.6, -7.36). The 25 rows hold 1,000 triangles; a larger count
            // would run past y = 8.
            const float x = -8 + 16.0f * (k % 40) / 40;
            const float y = -8 + 16.0f * (k / 40) / 25;
            const TVxTriangleData data{
                {{{x, y, 0}, nullptr}, {{x + 0.3f, y, 0}, nullptr}, {{x, y + 0.5f, 0}, nullptr}}, nullptr};
            Object* triangle = VxTriangle_New(&data);
            Object* group = VxDisplayGroup_New();
            VxGroup_AddObject(group, triangle);
            // The group keeps the triangle from here on, so the scene has only the group to
            // dispose of.
            VxObject_Dispose(triangle);
            objects.push_back(group);
        }
    }
    // A Mesh of n x n quad faces over x and y from -8 to 8.
    void AddQuadMesh(int n) {
        Object* mesh = VxMesh_New();
        // Held until ResumeUpdates below, so that the mesh is built as one batch of edits.
        VxMesh_DelayUpdates(mesh);
        std::vector<TVxMeshVertex> v;
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const TVxMeshVertexData data{{-8 + 16.0f * i / n, -8 + 16.0f * j / n, 0}, nullptr};
                v.push_back(VxMesh_VertexNew(mesh, &data));
            }
        }
        // Relies on the vertices having been added row by row, n + 1 to a row: for n = 100, at(2,
        // 1) is v[103].
        const auto at = [&](int i, int j) { return v[size_t(j * (n + 1) + i)]; };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const TVxMeshVertex quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                VxMesh_FaceNew(mesh, 4, quad, nullptr);
            }
        }
        VxMesh_ResumeUpdates(mesh);
        objects.push_back(mesh);
    }
    void Pick(Object* pick, TVxPickParts parts = kVxPickPartsObject) {
        VxView_StartPicking(view, pick);
        // The style affects what is submitted after it, so it must come before the objects and
        // inside the picking loop.
        if (parts != kVxPickPartsObject) {
            VxPickPartsStyle_Submit(parts, view);
        }
        for (Object* object : objects) {
            VxObject_Submit(object, view);
        }
        VxView_EndPicking(view);
        // The same pick object serves every iteration; without this, hits would carry over from
        // one to the next. The cost is part of the measured time.
        VxPick_EmptyHitList(pick);
    }

    // The draw context holds the address of this buffer, so it must not be resized while the
    // context lives.
    std::vector<TVxUns32> pixels;
    Object* drawContext = nullptr;
    Object* view = nullptr;
    std::vector<Object*> objects;
};

void BM_PointPick(benchmark::State& state, bool mesh) {
    PickScene scene;
    // 224 x 224 cells of two triangles make 100,352 triangles.
    mesh ? scene.AddMesh(224) : scene.AddSmallGeometries(1000);
    const TVxWindowPointPickData data{{kVxPickSortNearToFar, 0x30, 0}, {201.5f, 149.5f}, 2, 2};
    Object* pick = VxWindowPointPick_New(&data);
    for (auto _ : state) {
        scene.Pick(pick);
    }
    // One item is one whole pick, however many triangles it tests.
    state.SetItemsProcessed(state.iterations());
    // Must happen here, since the scene's destructor shuts the library down when the function
    // returns.
    VxObject_Dispose(pick);
}

void BM_RectPick(benchmark::State& state, bool mesh) {
    PickScene scene;
    mesh ? scene.AddMesh(224) : scene.AddSmallGeometries(1000);
    // A rectangle in a corner of the window: most triangles miss it.
    const TVxWindowRectPickData data{{kVxPickSortNone, 0, 0}, {{390, 290}, {399, 299}}};
    Object* pick = VxWindowRectPick_New(&data);
    for (auto _ : state) {
        scene.Pick(pick);
    }
    state.SetItemsProcessed(state.iterations());
    VxObject_Dispose(pick);
}

// A point pick of a 100 x 100 quad Mesh, whole or by its parts.
void BM_MeshPointPick(benchmark::State& state) {
    PickScene scene;
    scene.AddQuadMesh(100);
    // The benchmark argument carries the parts mask from the registration at the end.
    const auto parts = static_cast<TVxPickParts>(state.range(0));
    const TVxWindowPointPickData data{{kVxPickSortNearToFar, 0x30, 0}, {201.5f, 149.5f}, 2, 2};
    Object* pick = VxWindowPointPick_New(&data);
    for (auto _ : state) {
        scene.Pick(pick, parts);
    }
    state.SetItemsProcessed(state.iterations());
    VxObject_Dispose(pick);
}

BENCHMARK_CAPTURE(BM_PointPick, TriMesh100k, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointPick, Groups1000, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RectPick, TriMesh100k, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RectPick, Groups1000, false)->Unit(benchmark::kMicrosecond);
// Three runs: the whole object, for which Pick submits no parts style, then faces alone, then
// faces, edges and vertices together.
BENCHMARK(BM_MeshPointPick)
    ->ArgName("parts")
    ->Arg(kVxPickPartsObject)
    ->Arg(kVxPickPartsMaskFace)
    ->Arg(kVxPickPartsMaskFace | kVxPickPartsMaskEdge | kVxPickPartsMaskVertex)
    ->Unit(benchmark::kMicrosecond);

} // namespace
