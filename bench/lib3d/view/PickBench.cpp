// Picking speed: window-point and window-rectangle picks per second on one
// TriMesh of 100,000 triangles, and on 1,000 small triangles, each in a
// display group of its own.
#include "lib3d/core/Vx.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

namespace {

// A 400 x 300 pixmap view with a camera at (0, 0, 10) looking at the origin.
struct PickScene {
    PickScene() {
        VxInitialize();
        pixels.assign(400 * 300, 0);
        DrawContextData data{};
        const PixmapDrawContextData record{data,
                                           {pixels.data(), 400, 300, 1600, 32, kVxPixelTypeRGB32, 1, 1}};
        drawContext = VxPixmapDrawContext_New(&record);
        const TVxViewAngleAspectCameraData camera{
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
            std::numbers::pi_v<float> / 2,
            1};
        Object* cameraObject = VxViewAngleAspectCamera_New(&camera);
        view = VxView_New();
        VxView_SetDrawContext(view, drawContext);
        VxView_SetCamera(view, cameraObject);
        VxObject_Dispose(cameraObject);
    }
    ~PickScene() {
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
                points.push_back({-8 + 16.0f * i / n, -8 + 16.0f * j / n, 0.5f * ((i + j) % 3)});
            }
        }
        std::vector<TVxTriMeshTriangleData> triangles;
        for (TVxUns32 j = 0; j < n; ++j) {
            for (TVxUns32 i = 0; i < n; ++i) {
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
            const float x = -8 + 16.0f * (k % 40) / 40;
            const float y = -8 + 16.0f * (k / 40) / 25;
            const TVxTriangleData data{
                {{{x, y, 0}, nullptr}, {{x + 0.3f, y, 0}, nullptr}, {{x, y + 0.5f, 0}, nullptr}}, nullptr};
            Object* triangle = VxTriangle_New(&data);
            Object* group = VxDisplayGroup_New();
            VxGroup_AddObject(group, triangle);
            VxObject_Dispose(triangle);
            objects.push_back(group);
        }
    }
    void Pick(Object* pick) {
        VxView_StartPicking(view, pick);
        for (Object* object : objects) {
            VxObject_Submit(object, view);
        }
        VxView_EndPicking(view);
        VxPick_EmptyHitList(pick);
    }

    std::vector<TVxUns32> pixels;
    Object* drawContext = nullptr;
    Object* view = nullptr;
    std::vector<Object*> objects;
};

void BM_PointPick(benchmark::State& state, bool mesh) {
    PickScene scene;
    mesh ? scene.AddMesh(224) : scene.AddSmallGeometries(1000);
    const TVxWindowPointPickData data{{kVxPickSortNearToFar, 0x30, 0}, {201.5f, 149.5f}, 2, 2};
    Object* pick = VxWindowPointPick_New(&data);
    for (auto _ : state) {
        scene.Pick(pick);
    }
    state.SetItemsProcessed(state.iterations());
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

BENCHMARK_CAPTURE(BM_PointPick, TriMesh100k, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PointPick, Groups1000, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RectPick, TriMesh100k, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RectPick, Groups1000, false)->Unit(benchmark::kMicrosecond);

} // namespace
