// Points per second through the pipeline's transform, clip-code and
// projection stages and its per-vertex Lambert and Phong lighting with 1, 3
// and 8 lights, over batches of 80 points; and 6-gons per second through the
// polygon submission into a draw context that draws nothing and into the
// software engine's 5-6-5 pixels.
#include <benchmark/benchmark.h>

#include "bench/irplugin/BenchContext.h"

#include "irplugin/IRPolygon.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRScene.h"
#include "irplugin/IRVertexLight.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One stage call covers exactly one full batch.
constexpr TVxUns32 kPoints = kIRBatchSize;
constexpr int32_t kWidth = 640, kHeight = 480;

// A renderer record drawing into a region of 640 x 480, as a pass leaves it:
// a mesh of 80 points with normals on a sphere in front of the eye.
class Bench {
public:
    // The state keeps pointers into this object (region, mesh, points), so a Bench must stay where
    // it was built. The context may be null when no drawing stage is run.
    explicit Bench(TAxDrawContext* context, uint32_t features = 0x1E003)
        : state(std::make_unique<IRRendererState>()) {
        IRScene_New(state.get());
        // Half of 639.99 is 319.995, so a span from -1 to 1 comes to just under 640 pixels. The
        // height's factor is negative, which turns y over.
        region = {context, (float(kWidth) - 0.01f) * 0.5f, (float(kHeight) - 0.01f) * -0.5f, features};
        IRRendererState& s = *state;
        s.currentRegionContext = &region;
        // The identity is its own inverse transpose, so one constant serves both matrices, and
        // world space equals local space.
        s.localToWorld = s.localToWorldInverseTranspose = kBenchIdentity;
        s.localToFrustum = kBenchPerspective;
        s.perspective = kVxTrue;
        s.cameraLocation = {0, 0, 0};
        // These pointers refer to fields of the same record, which is why it lives on the heap at
        // a fixed address.
        s.diffuseColor = &s.fallbackDiffuseColor;
        s.specularColor = &s.fallbackSpecularColor;
        s.transparencyColor = &s.fallbackTransparencyColor;
        s.ambientCoefficient = 0.5f;
        s.specularControl = 8;
        s.ambientColor = {0.2f, 0.2f, 0.2f};
        for (TVxUns32 i = 0; i < kPoints; ++i) {
            // The two angles give a unit normal. With z at -2 + n.z, points lie between -3 and -1,
            // so W = -z stays from 1 to 3 and no point falls behind the eye.
            const float a = 0.37f * float(i), b = 0.11f * float(i);
            const Vector3D n = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
            normals.push_back(n);
            // Most points inside, some across the side planes.
            points.push_back({1.2f * n.x, 1.2f * n.y, -2 + n.z});
        }
        // The addresses are taken only after both vectors are filled, since push_back may move
        // their storage.
        attribute = {kVxAttributeTypeNormal, normals.data(), nullptr};
        mesh.numPoints = kPoints;
        mesh.points = points.data();
        mesh.numVertexAttributeTypes = 1;
        mesh.vertexAttributeTypes = &attribute;
        s.currentMesh = &mesh;
        s.vertexNormals = kVxTrue;
        // The stages are called directly, so room for a whole batch is made here first.
        for (IRArray* array : {&s.worldVertices, &s.clipVertices, &s.clipCodes, &s.vertexSlots,
                               &s.deviceVertices, &s.shadedVertices, &s.texturedVertices}) {
            IRArray_Reserve(array, kPoints);
        }
    }
    // The scene is torn down while the record still exists; the unique_ptr frees it only after
    // this body.
    ~Bench() { IRScene_Delete(state.get()); }
    IRRendererState* State() const { return state.get(); }

    void SetLights(TVxUns32 count, bool point) {
        // Reserving may move the array, so the data pointer is fetched afterwards. The count is
        // set by hand at the end.
        IRArray_Reserve(&state->lightList, count);
        auto* lights = IRArray_Data<IRLightRecord>(state->lightList);
        for (TVxUns32 k = 0; k < count; ++k) {
            lights[k] = {};
            lights[k].kind = point ? kVxLightTypePoint : kVxLightTypeDirectional;
            lights[k].color = {0.3f, 0.3f, 0.3f};
            // Point lights stand in a row from x = -3, reaching x = 4 with eight lights. The
            // directional lights all share one vector of unit length, as 0.36 + 0.64 = 1.
            lights[k].vector = point ? Vector3D{float(k) - 3, 2, 1} : Vector3D{0.6f, 0, 0.8f};
            lights[k].attenuation = point ? kVxAttenuationTypeInverseDistance : kVxAttenuationTypeNone;
        }
        state->lightList.count = count;
    }

private:
    std::unique_ptr<IRRendererState> state;
    IRRegionContext region{};
    std::vector<Point3D> points;
    std::vector<Vector3D> normals;
    TVxTriMeshAttributeData attribute{};
    TVxTriMeshData mesh{};
};

// No draw context is needed, because the stages run here stop at device coordinates. The invariant
// rate multiplies kPoints by the iterations and divides by the time, so the counter is given the
// points of one iteration only.
void Points(benchmark::State& s, IRStage stage) {
    Bench bench(nullptr);
    for (auto _ : s) {
        stage(bench.State(), 0, kPoints);
        benchmark::ClobberMemory();
    }
    s.counters["points/s"] = benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate);
}

// Clip coordinates, clip codes and device coordinates of every point.
void BM_ClipCodesDevice(benchmark::State& s) {
    Points(s, IRStage_ClipCodesDevice);
}
// World positions and normals, then device coordinates, per batch.
void BM_WorldProjectDevice(benchmark::State& s) {
    Points(s, IRStage_WorldProjectDevice);
}

void Light(benchmark::State& s, TVxUns32 illumination) {
    Bench bench(nullptr);
    IRRendererState* state = bench.State();
    // Lighting works on world positions and normals. They are computed once before the loop, so
    // the transform is not part of the figure.
    IRXform_PositionsNormals(state, 0, kPoints);
    bench.SetLights(static_cast<TVxUns32>(s.range(0)), s.range(1) != 0);
    state->illumination = illumination;
    for (auto _ : s) {
        IRVertexLight_ShadedRange(state, 0, kPoints);
        benchmark::ClobberMemory();
    }
    s.counters["points/s"] = benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LightLambert(benchmark::State& s) {
    Light(s, kIRIlluminationLambert);
}
void BM_LightPhong(benchmark::State& s) {
    Light(s, kIRIlluminationPhong);
}

// 6-gons of about 40 pixels across, 16 over the region, a few across its edges.
void Polygons(benchmark::State& s, TAxDrawContext* context) {
    Bench bench(context);
    IRRendererState* state = bench.State();
    state->illumination = kIRIlluminationLambert;
    bench.SetLights(1, false);
    std::vector<std::vector<TVxVertex3D>> hexagons;
    for (int h = 0; h < 16; ++h) {
        std::vector<TVxVertex3D> v;
        // Centres run diagonally from (-1.1, 0.6) to (1.15, -0.6). Their x step of 0.15 exceeds
        // the 0.12 width of a hexagon, so neighbours do not overlap.
        const float cx = -1.1f + 0.15f * float(h), cy = 0.6f - 0.08f * float(h);
        for (int k = 0; k < 6; ++k) {
            // The step is a sixth of a full turn in radians, so the corners run counter-clockwise
            // as seen from the eye, in keeping with the +z normal passed to the draw call.
            const float a = 1.0471976f * float(k);
            v.push_back({{cx + 0.06f * std::cos(a), cy + 0.06f * std::sin(a), -1.5f}, nullptr});
        }
        hexagons.push_back(v);
    }
    const Vector3D normal = {0, 0, 1};
    for (auto _ : s) {
        for (const auto& v : hexagons) {
            IRPolygon_Draw(state, 6, v.data(), &normal);
        }
        benchmark::ClobberMemory();
    }
    s.counters["polygons/s"] =
        benchmark::Counter(double(hexagons.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PolygonsNoDraw(benchmark::State& s) {
    TAxDrawContext context = BenchNoDrawContext();
    Polygons(s, &context);
}

void BM_PolygonsSoftware565(benchmark::State& s) {
    // The device only borrows this memory, so the vector must outlive the context. A row is kWidth
    // * 2 bytes because a 5-6-5 pixel takes two.
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    TAxDevice device{};
    device.kind = kAxDevice_Memory;
    device.memory = {kWidth * 2, kAxPixel_RGB565, kWidth, kHeight, pixels.data()};
    const TAxRect rect{0, kWidth, 0, kHeight};
    TAxDrawContext* context = nullptr;
    // With no depth buffer, later polygons simply overwrite earlier ones. On failure the run is
    // skipped before any frame is begun.
    if (AxDrawContextNew(&device, &rect, nullptr, AxDeviceGetFirstEngine(&device), kAxContext_NoDepthBuffer,
                         &context) != kAxErr_None) {
        s.SkipWithError("no software context");
        return;
    }
    // A single frame spans all iterations, so beginning and finishing it stay out of the timed
    // loop.
    context->beginFrame(context, nullptr, nullptr);
    Polygons(s, context);
    context->finishFrame(context, nullptr);
    AxDrawContextDelete(context);
}

} // namespace

BENCHMARK(BM_ClipCodesDevice);
BENCHMARK(BM_WorldProjectDevice);
// The product gives six runs: each light count with directional lights (0) and with point lights
// (1).
BENCHMARK(BM_LightLambert)->ArgNames({"lights", "point"})->ArgsProduct({{1, 3, 8}, {0, 1}});
BENCHMARK(BM_LightPhong)->ArgNames({"lights", "point"})->ArgsProduct({{1, 3, 8}, {0, 1}});
BENCHMARK(BM_PolygonsNoDraw);
BENCHMARK(BM_PolygonsSoftware565);
