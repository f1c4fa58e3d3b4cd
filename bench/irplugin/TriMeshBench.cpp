// Triangles per second of a 100,000-triangle sphere through each road of
// the triangle-mesh submission (a shared-vertex mode, a corner mode, the
// general path and the by-triangle path), lit by Phong with one
// directional light, into a draw context that draws nothing (the plug-in
// alone) and into the software engine's 5-6-5 pixels with a depth buffer
// (end to end); and polyline segments per second, unlit and lit.
#include <benchmark/benchmark.h>

#include "bench/irplugin/BenchContext.h"

#include "irplugin/IRLine.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRScene.h"
#include "irplugin/IRTriMesh.h"
#include "tests/irplugin/TestMeshes.h"

#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// A renderer record drawing into a region of 640 x 480 as a pass leaves
// it: Phong, one directional light, a grey material.
class Bench {
public:
    explicit Bench(TAxDrawContext* context) : state(std::make_unique<IRRendererState>()) {
        IRScene_New(state.get());
        region = {context, (float(kWidth) - 0.01f) * 0.5f, (float(kHeight) - 0.01f) * -0.5f, 0x1E003};
        IRRendererState& s = *state;
        s.currentRegionContext = &region;
        s.localToWorld = s.localToWorldInverseTranspose = kBenchIdentity;
        s.localToFrustum = kBenchPerspective;
        s.perspective = kVxTrue;
        s.cameraLocation = {0, 0, 0};
        s.fallbackDiffuseColor = {0.7f, 0.6f, 0.5f};
        s.fallbackSpecularColor = {0.5f, 0.5f, 0.5f};
        s.fallbackTransparencyColor = {1, 1, 1};
        s.diffuseColor = &s.fallbackDiffuseColor;
        s.specularColor = &s.fallbackSpecularColor;
        s.transparencyColor = &s.fallbackTransparencyColor;
        s.ambientCoefficient = 0.5f;
        s.specularControl = 12;
        s.ambientColor = {0.2f, 0.2f, 0.2f};
        s.illumination = kIRIlluminationPhong;
        s.interpolationStyle = kVxInterpolationStyleVertex;
        IRArray_Reserve(&s.lightList, 1);
        auto* light = IRArray_Data<IRLightRecord>(s.lightList);
        *light = {};
        light->kind = kVxLightTypeDirectional;
        light->color = {0.8f, 0.8f, 0.8f};
        light->vector = {0.6f, 0, 0.8f};
        s.lightList.count = 1;
        s.singleDirectional = kVxTrue;
    }
    ~Bench() { IRScene_Delete(state.get()); }
    IRRendererState* State() const { return state.get(); }

private:
    std::unique_ptr<IRRendererState> state;
    IRRegionContext region{};
};

// 200 rings of 250 segments: 100,000 triangles filling most of the region.
TestMesh& Sphere() {
    static TestMesh sphere = TestMesh::Round(200, 250, 0.9f, 0, {0, 0, -2.5f});
    return sphere;
}

void Mesh(benchmark::State& s, TAxDrawContext* context, IRTriMeshPath path, bool software) {
    Bench bench(context);
    IRRendererState* state = bench.State();
    // The corner mode: interpolation Pixel takes no shared vertex.
    if (path == kIRTriMeshCornersAll) {
        state->interpolationStyle = kVxInterpolationStyleNone + 2;
    }
    TVxTriMeshData& mesh = Sphere().Data();
    IRTriMesh_Prepare(state, &mesh);
    for (auto _ : s) {
        if (software) {
            context->beginFrame(context, nullptr, nullptr);
        }
        IRTriMesh_Draw(state, &mesh, path);
        benchmark::ClobberMemory();
    }
    s.counters["triangles/s"] =
        benchmark::Counter(double(mesh.numTriangles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TriMeshNoDraw(benchmark::State& s) {
    TAxDrawContext context = BenchNoDrawContext();
    Mesh(s, &context, static_cast<IRTriMeshPath>(s.range(0)), false);
}

void BM_TriMeshSoftware565(benchmark::State& s) {
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    TAxDevice device{};
    device.kind = kAxDevice_Memory;
    device.memory = {kWidth * 2, kAxPixel_RGB565, kWidth, kHeight, pixels.data()};
    const TAxRect rect{0, kWidth, 0, kHeight};
    TAxDrawContext* context = nullptr;
    if (AxDrawContextNew(&device, &rect, nullptr, AxDeviceGetFirstEngine(&device), 0, &context) !=
        kAxErr_None) {
        s.SkipWithError("no software context");
        return;
    }
    Mesh(s, context, static_cast<IRTriMeshPath>(s.range(0)), true);
    AxDrawContextDelete(context);
}

// A zigzag polyline of 1,000 vertices across the region, a few segments
// leaving it.
void BM_PolyLineSegments(benchmark::State& s) {
    TAxDrawContext context = BenchNoDrawContext();
    Bench bench(&context);
    IRRendererState* state = bench.State();
    const bool lit = s.range(0) != 0;
    state->illumination = lit ? kIRIlluminationLambert : kIRIlluminationNone;
    std::vector<TVxVertex3D> vertices;
    for (int i = 0; i < 1000; ++i) {
        vertices.push_back({{-1.6f + 0.0032f * float(i), (i & 1) != 0 ? 0.5f : -0.5f, -1.5f}, nullptr});
    }
    const auto n = static_cast<TVxUns32>(vertices.size());
    IRArray_Reserve(&state->workVertices, n);
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    for (auto _ : s) {
        if (lit) {
            IRWorkVertex_ToWorld(n, vertices.data(), &state->localToWorld, work);
            IRLine_EmitLitInterpolated(state, n, vertices.data(), nullptr);
        } else {
            IRLine_EmitUnlitFlat(state, n, vertices.data(), nullptr);
        }
        benchmark::ClobberMemory();
    }
    s.counters["segments/s"] =
        benchmark::Counter(double(n - 1), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_TriMeshNoDraw)
    ->ArgName("path")
    ->Arg(kIRTriMeshShared)
    ->Arg(kIRTriMeshCornersAll)
    ->Arg(kIRTriMeshGeneral)
    ->Arg(kIRTriMeshByTriangle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriMeshSoftware565)
    ->ArgName("path")
    ->Arg(kIRTriMeshShared)
    ->Arg(kIRTriMeshCornersAll)
    ->Arg(kIRTriMeshGeneral)
    ->Arg(kIRTriMeshByTriangle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyLineSegments)->ArgName("lit")->Arg(0)->Arg(1);
