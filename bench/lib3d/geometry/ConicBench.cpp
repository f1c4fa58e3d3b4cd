// Tessellation of the conics through a view's bounding loop: TriMesh builds
// per second for an Ellipsoid, a Torus and a Cylinder with both caps at 20 x
// 20 and at the largest 100 x 100 (each immediate submit builds and frees
// its meshes), and a submit of an object that reuses the meshes it keeps.
#include "lib3d/core/Vx.h"

#include <benchmark/benchmark.h>

namespace {

const TVxEllipsoidData kEllipsoid{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0,      1,
                                  0,         1,         0,         nullptr,   nullptr};
const TVxTorusData kTorus{{0, 0, 0}, {0, 0, 0.25f}, {1, 0, 0}, {0, 1, 0}, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
const TVxCylinderData kCylinder{
    {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0,      1, 0, 1, kVxCapsTop | kVxCapsBottom,
    nullptr,   nullptr,   nullptr,   nullptr,   nullptr};

// A running library and a bounding loop under a Constant style of n x n.
class BoundingLoop {
public:
    explicit BoundingLoop(TVxUns32 n) {
        VxInitialize();
        view = VxView_New();
        VxView_StartBoundingBox(view, kVxComputeBoundsExact);
        const auto c = static_cast<TVxFloat32>(n - 1);
        const SubdivisionStyleData style{kVxSubdivisionMethodConstant, c, c};
        VxSubdivisionStyle_Submit(&style, view);
    }
    ~BoundingLoop() {
        BoundingBox box;
        VxView_EndBoundingBox(view, &box);
        VxObject_Dispose(view);
        VxExit();
    }
    TVxViewObject view = nullptr;
};

template <typename Submit> void Build(benchmark::State& state, Submit submit) {
    BoundingLoop loop(static_cast<TVxUns32>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(submit(loop.view));
    }
    state.SetItemsProcessed(state.iterations());
}

void BuildEllipsoid(benchmark::State& state) {
    Build(state, [](TVxViewObject view) { return VxEllipsoid_Submit(&kEllipsoid, view); });
}
void BuildTorus(benchmark::State& state) {
    Build(state, [](TVxViewObject view) { return VxTorus_Submit(&kTorus, view); });
}
void BuildCylinderWithCaps(benchmark::State& state) {
    Build(state, [](TVxViewObject view) { return VxCylinder_Submit(&kCylinder, view); });
}

// A kept cylinder whose side, top and bottom inherit their sets afresh on
// every submit, and a kept ellipsoid with one set.
void ResubmitKept(benchmark::State& state, bool cylinder) {
    BoundingLoop loop(static_cast<TVxUns32>(state.range(0)));
    TVxAttributeSet whole = VxAttributeSet_New();
    TVxAttributeSet part = VxAttributeSet_New();
    const ColorRGB red{1, 0, 0};
    const TVxFloat32 ambient = 0.5f;
    VxAttributeSet_Add(whole, kVxAttributeTypeAmbientCoefficient, &ambient);
    VxAttributeSet_Add(part, kVxAttributeTypeDiffuseColor, &red);
    TVxCylinderData cylinderData = kCylinder;
    cylinderData.topAttributeSet = cylinderData.faceAttributeSet = cylinderData.bottomAttributeSet = part;
    cylinderData.cylinderAttributeSet = whole;
    TVxEllipsoidData ellipsoidData = kEllipsoid;
    ellipsoidData.ellipsoidAttributeSet = whole;
    TVxGeometryObject object = cylinder ? VxCylinder_New(&cylinderData) : VxEllipsoid_New(&ellipsoidData);
    VxObject_Submit(object, loop.view);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VxObject_Submit(object, loop.view));
    }
    state.SetItemsProcessed(state.iterations());
    VxObject_Dispose(object);
    VxObject_Dispose(part);
    VxObject_Dispose(whole);
}

void ResubmitKeptCylinder(benchmark::State& state) {
    ResubmitKept(state, true);
}
void ResubmitKeptEllipsoid(benchmark::State& state) {
    ResubmitKept(state, false);
}

} // namespace

BENCHMARK(BuildEllipsoid)->Arg(20)->Arg(100);
BENCHMARK(BuildTorus)->Arg(20)->Arg(100);
BENCHMARK(BuildCylinderWithCaps)->Arg(20)->Arg(100);
BENCHMARK(ResubmitKeptEllipsoid)->Arg(20)->Arg(100);
BENCHMARK(ResubmitKeptCylinder)->Arg(20)->Arg(100);
