// Tessellation of the rational B-splines into a renderer that only counts
// what it receives: Triangles per second for bicubic patches of 4 x 4 and
// 10 x 10 control points under Constant 10 and WorldSpace subdivision, and
// PolyLine vertices per second for a cubic curve of 100 control points.
#include "lib3d/core/EiError.h"
#include "lib3d/core/VxX.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/view/EiView.h"
#include "lib3d/view/VxXView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Sends NURB patches and curves through a view whose renderer draws nothing and only adds up the
// triangles and polyline vertices it receives. The renderer is a class registered at run time:
// iMetaHandler hands out its methods, iGeometryMetaHandler those for geometry, and Counts is the
// private data of its one instance. CountingLoop brings up the library, the class, the renderer
// and an open view loop; the benchmarks submit into that loop and read the totals through Received
// before it is torn down.
struct Counts {
    uint64_t triangles;
    uint64_t vertices;
};

// Zeroes the totals when the renderer is created; nothing resets them later, so they cover every
// iteration of a run.
TVxStatus iNew(Object*, void* privateData, const void*) {
    *static_cast<Counts*>(privateData) = {};
    return kVxSuccess;
}
TVxStatus iTriangle(TVxViewObject, void* privateData, TVxObject, const void*) {
    ++static_cast<Counts*>(privateData)->triangles;
    return kVxSuccess;
}
TVxStatus iPolyLine(TVxViewObject, void* privateData, TVxObject, const void* data) {
    static_cast<Counts*>(privateData)->vertices += static_cast<const TVxPolyLineData*>(data)->numVertices;
    return kVxSuccess;
}
// Only triangles and polylines have a method, so geometry that arrives in another form is not
// counted.
TVxFunctionPointer iGeometryMetaHandler(TVxMethodType type) {
    switch (type) {
    case kVxGeometryTypeTriangle:
        return EiMethod_From(&iTriangle);
    case kVxGeometryTypePolyLine:
        return EiMethod_From(&iPolyLine);
    default:
        return nullptr;
    }
}
TVxStatus iStartFrame(TVxViewObject, void*, TVxDrawContextObject) {
    return kVxSuccess;
}
TVxStatus iStartPass(TVxViewObject, void*, TVxCameraObject, TVxGroupObject) {
    return kVxSuccess;
}
TVxViewStatus iEndPass(TVxViewObject, void*) {
    return kVxViewStatusDone;
}
void iCancel(TVxViewObject, void*) {}

TVxFunctionPointer iMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iNew);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iStartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iStartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iEndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iCancel);
    case kVxXMethodTypeRendererGeometryMetaHandler:
        return EiMethod_From(&iGeometryMetaHandler);
    default:
        return nullptr;
    }
}

// The library, a view in a loop of the counting renderer, and a style.
class CountingLoop {
public:
    // The order matters: the class must exist before its renderer, the renderer before the loop
    // that uses it, and the style is submitted inside the open loop so that it applies to the
    // geometry that follows.
    explicit CountingLoop(SubdivisionStyleData style) {
        VxInitialize();
        // The size given here must be that of Counts, since iNew and the geometry methods cast the
        // private data to it.
        rendererClass = EiObjectHierarchy_RegisterClassByType(
            kVxSharedTypeRenderer, VxFourCC("Bcnt"), "Counting", iMetaHandler, nullptr, 0, sizeof(Counts));
        renderer = EiObjectHierarchy_NewObject(rendererClass, nullptr);
        view = VxView_New();
        EiView_StartLoop(view, renderer);
        VxSubdivisionStyle_Submit(&style, view);
    }
    // Undoes the constructor: the loop ends before the view and renderer go, the class is
    // unregistered only after its instance is disposed of, and the library closes last.
    ~CountingLoop() {
        EiView_End(view, nullptr);
        VxObject_Dispose(view);
        VxObject_Dispose(renderer);
        VxXObjectHierarchy_UnregisterClass(rendererClass);
        VxExit();
    }
    // The reference points into the renderer's private data and is good only while this object
    // lives.
    const Counts& Received() const {
        return *static_cast<const Counts*>(EiObject_GetPrivate(renderer, rendererClass));
    }
    TVxViewObject view = nullptr;

private:
    ObjectClass* rendererClass = nullptr;
    Object* renderer = nullptr;
};

// Uniform knots clamped at both ends.
std::vector<TVxFloat32> ClampedKnots(TVxUns32 order, TVxUns32 points) {
    std::vector<TVxFloat32> knots;
    // Needs points >= order, as the subtraction is unsigned.
    const TVxUns32 spans = points - order + 1;
    for (TVxUns32 k = 0; k < order + points; ++k) {
        // Order 4 with 10 points gives 14 knots over 7 spans: step runs from -3 to 10 and is
        // clamped to 0..7, so the knots are four 0s, 1/7 to 6/7, and four 1s.
        const TVxInt32 step = TVxInt32(k) - TVxInt32(order) + 1;
        knots.push_back(TVxFloat32(std::clamp<TVxInt32>(step, 0, TVxInt32(spans))) / TVxFloat32(spans));
    }
    return knots;
}

// A bicubic patch of n x n control points over a unit square, gently waved
// and weighted.
struct Patch {
    explicit Patch(TVxUns32 n) : knots(ClampedKnots(4, n)) {
        for (TVxUns32 r = 0; r < n; ++r) {
            for (TVxUns32 c = 0; c < n; ++c) {
                const TVxFloat32 x = TVxFloat32(c) / TVxFloat32(n - 1);
                const TVxFloat32 y = TVxFloat32(r) / TVxFloat32(n - 1);
                // Weights alternate between 1 and 1.25 like a chessboard, so the patch is truly
                // rational.
                const TVxFloat32 w = 1 + 0.25f * TVxFloat32((r + c) % 2);
                // Coordinates are stored already multiplied by w; dividing by w gives back the
                // point (x, y, z).
                points.push_back({x * w, y * w, 0.2f * std::sin(6 * x) * std::cos(5 * y) * w, w});
            }
        }
        // Filled in last, once points has stopped growing and its address is final. Both
        // directions share one knot vector because the patch is square. The pointers lead into
        // this object's own vectors, so they must stay unchanged while data is in use.
        data = {4, 4, n, n, points.data(), knots.data(), knots.data(), 0, nullptr, nullptr};
    }
    std::vector<RationalPoint4D> points;
    std::vector<TVxFloat32> knots;
    TVxNURBPatchData data{};
};

void Tessellate(benchmark::State& state, TVxUns32 n, SubdivisionStyleData style) {
    Patch patch(n);
    CountingLoop loop(style);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VxNURBPatch_Submit(&patch.data, loop.view));
    }
    // The total already spans all iterations, so it is not multiplied by them; the counter below
    // divides it to give the triangles of one submit.
    state.SetItemsProcessed(int64_t(loop.Received().triangles));
    state.counters["triangles"] = double(loop.Received().triangles) / double(state.iterations());
}

void PatchConstant(benchmark::State& state) {
    Tessellate(state, TVxUns32(state.range(0)), {kVxSubdivisionMethodConstant, 10, 10});
}
void PatchWorldSpace(benchmark::State& state) {
    Tessellate(state, TVxUns32(state.range(0)), {kVxSubdivisionMethodWorldSpace, 0.02f, 0});
}

// A cubic through 100 points on a helix.
void CurveConstant(benchmark::State& state) {
    std::vector<RationalPoint4D> points;
    for (int i = 0; i < 100; ++i) {
        points.push_back(
            {std::cos(0.3f * TVxFloat32(i)), std::sin(0.3f * TVxFloat32(i)), 0.05f * TVxFloat32(i), 1});
    }
    std::vector<TVxFloat32> knots = ClampedKnots(4, 100);
    const TVxNURBCurveData curve{4, 100, points.data(), knots.data(), nullptr};
    CountingLoop loop({kVxSubdivisionMethodConstant, 10, 0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(VxNURBCurve_Submit(&curve, loop.view));
    }
    state.SetItemsProcessed(int64_t(loop.Received().vertices));
}

BENCHMARK(PatchConstant)->Arg(4)->Arg(10);
BENCHMARK(PatchWorldSpace)->Arg(4)->Arg(10);
BENCHMARK(CurveConstant);

} // namespace
