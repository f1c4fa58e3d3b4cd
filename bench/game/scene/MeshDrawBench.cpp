// The mesh renderer on a 1,000-triangle textured sphere filling much of a
// 640 x 416 view: each of the six draw routines (projection included), and
// a scene model's update plus draw in a headless game.
#include "game/frame/KzGame.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzWorldView.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "tools/formats/TvxModelWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Times mesh drawing on a generated sphere, once through KzMeshRenderer directly and once through
// KzSceneModel in a headless game. The sphere and a one-frame animation are written as model file
// bytes, which iLoad copies out to the KzModelLibrary on request. An iScene owns that library and
// publishes it in gKzModelLibrary, so both benchmarks create one before any model. Clearing
// buffers and turning the sphere happen with the timer paused.
constexpr int kWidth = 640, kHeight = 416;
constexpr int32_t kSphere = 1;
constexpr int kSegments = 20, kRings = 25; // 2 x 20 x 25 = 1,000 triangles

// A sphere of radius 100 about the origin, with a 64 x 64 texture of
// colour bands wrapped round it.
std::vector<uint8_t> iSphere() {
    TvxModelSource model;
    model.id = kSphere;
    // Must match the number that iStill gives its animation.
    model.baseAnimation = 100;
    for (int i = 0; i < 256; ++i) {
        model.palette[i][0] = static_cast<uint8_t>(i);
        model.palette[i][1] = static_cast<uint8_t>(255 - i);
        model.palette[i][2] = static_cast<uint8_t>((i * 7) & 255);
    }
    TvxModelTexture texture;
    texture.columns = texture.rows = 64;
    texture.uScale = texture.vScale = 64.0f;
    for (int i = 0; i < 64 * 64; ++i) {
        // Squares of 8 x 8 texels with equal column and row sums share a colour, which gives
        // diagonal bands. The cast wraps: the first texel is 64, while the last is 14 * 16 + 64 =
        // 288, stored as 32.
        texture.texels.push_back(static_cast<uint8_t>(((i % 64) / 8 + (i / 64) / 8) * 16 + 64));
    }
    model.textures.push_back(texture);
    TvxModelMesh mesh;
    mesh.partId = 1;
    const double pi = 3.14159265358979323846;
    // Both loops include their upper bound, giving 26 rows of 21 vertices. The last column lies
    // where the first does but has u = 1, so the texture runs to its edge at the seam instead of
    // jumping back to 0.
    for (int r = 0; r <= kRings; ++r) {
        for (int s = 0; s <= kSegments; ++s) {
            const double theta = pi * r / kRings, phi = 2 * pi * s / kSegments;
            const float x = static_cast<float>(std::sin(theta) * std::cos(phi));
            const float y = static_cast<float>(std::sin(theta) * std::sin(phi));
            const float z = static_cast<float>(std::cos(theta));
            TvxModelVertex v{100 * x, 100 * y, 100 * z};
            // Normals are stored as integers with 64 standing for length 1; the cast drops the
            // fraction.
            v.nx = static_cast<int32_t>(64 * x);
            v.ny = static_cast<int32_t>(64 * y);
            v.nz = static_cast<int32_t>(64 * z);
            mesh.vertices.push_back(v);
            mesh.texCoords.push_back({static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings});
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Corners of one cell: a and b on this row, c and d below them. With r = 1 and s = 2
            // they are 23, 24, 44 and 45.
            const int a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // One index serves for both position and texture coordinate, since the two lists are
            // filled in step. At the poles one triangle of each cell shrinks to practically no
            // area, yet still counts among the 1,000.
            mesh.triangles.push_back({{a, c, d}, {a, c, d}, 0});
            mesh.triangles.push_back({{a, d, b}, {a, d, b}, 0});
        }
    }
    model.meshes.push_back(mesh);
    std::vector<uint8_t> bytes;
    std::string error;
    TvxWriteModel(model, bytes, error);
    return bytes;
}

// A single rest pose for one slot, so the sphere's shape never changes between frames.
std::vector<uint8_t> iStill() {
    TvxAnimationSource a;
    a.number = 100;
    a.slots = 1;
    a.frames.push_back(TvxRestPose(1));
    std::vector<uint8_t> bytes;
    std::string error;
    TvxWriteAnimation(a, bytes, error);
    return bytes;
}

// Answers a model request with the sphere and any other kind with the animation; the number asked
// for is ignored. The result is a fresh copy that the receiver owns and gives back through iFree.
void* iLoad(int32_t fourCC, int32_t, int32_t* size) {
    // Built on the first call only; later calls just copy the bytes.
    static const std::vector<uint8_t> model = iSphere(), animation = iStill();
    const std::vector<uint8_t>& bytes = fourCC == kKzModelFourCC ? model : animation;
    void* block = ::operator new(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    *size = static_cast<int32_t>(bytes.size());
    return block;
}

void iFree(void* block) {
    ::operator delete(block);
}

// The global pointer is cleared when the scene ends, so two scenes must not overlap: the end of
// one would take the library away from the other.
struct iScene {
    iScene() : library(iLoad, iFree, KzModelLibrary::kAnimationBudget) { gKzModelLibrary = &library; }
    ~iScene() { gKzModelLibrary = nullptr; }
    KzModelLibrary library;
};

void BM_DrawRoutine(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    iScene scene;
    KzModelInstance instance(kSphere);
    instance.SetAnimation(0);
    instance.SetFrame(0);
    // With a radius of 100 the sphere reaches from z = 120 to z = 320.
    instance.position = {0, 0, 220};
    KzMeshRenderer renderer;
    renderer.SetModel(&instance);
    renderer.focal = 1.0;
    renderer.SetReferenceDistance(5000.0);
    renderer.SetLightDirection({-1, 1, -2});
    renderer.BuildLightTable({0.6, 0.6, 0.6}, {1, 1, 1}, nullptr);
    // The model has one mesh, so the first part is the whole sphere.
    KzMeshPart* part = static_cast<KzMeshPart*>(instance.Parts().First());
    part->translucency = 0.4;
    std::vector<uint16_t> pixels(kWidth * kHeight, 0x1234), depths(kWidth * kHeight, 0xFFFF);
    KzDrawTarget target{pixels.data(), kWidth * 2, kWidth, kHeight};
    KzDrawTarget depth{depths.data(), kWidth * 2, kWidth, kHeight};
    renderer.target = &target;
    renderer.depth = &depth;
    // The pixels one draw covers: those an opaque draw gives a depth.
    renderer.SetDrawMode(1);
    renderer.ProjectParts();
    renderer.Draw();
    // Counted once, before the sphere turns. Its outline hardly changes under rotation, so the
    // figure stands for all frames and all modes.
    const int64_t covered =
        std::count_if(depths.begin(), depths.end(), [](uint16_t d) { return d != 0xFFFF; });
    renderer.SetDrawMode(mode);
    double turn = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the depth back to its empty value, so that no frame meets the depths of the one
        // before.
        std::fill(depths.begin(), depths.end(), 0xFFFF);
        turn += 0.01;
        instance.matrix = KzMatrix::RotationZ(turn) * KzMatrix::RotationX(0.5);
        state.ResumeTiming();
        renderer.ProjectParts();
        renderer.Draw();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
    // With 100,000 pixels covered, 500 draws a second give 50.
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(covered) / 1e6,
                           benchmark::Counter::kIsRate);
    state.counters["pixels"] = static_cast<double>(covered);
}
// Both ends are included, so modes 0 to 5 run in turn.
BENCHMARK(BM_DrawRoutine)->DenseRange(0, 5)->ArgName("mode")->Unit(benchmark::kMicrosecond);

// A scene model in a headless game: per frame its update (visibility,
// placement, projection, dirty span) and its draw into the locked frame.
void BM_SceneModelUpdateAndDraw(benchmark::State& state) {
    // Declared first and so destroyed last: the library outlives the game and the model.
    iScene scene;
    PlatManualClock clock(1000);
    std::unique_ptr<PlatDisplay> display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    KzPlatform platform;
    platform.clock = &clock;
    platform.display = display.get();
    KzGame game(platform, KzGameHooks{});
    // Set by hand because game.Frame, unlike in the page benchmarks, is not called here.
    game.frameTime = 20;
    game.frameTimeD = 20.0;
    KzWorldView view;
    KzMeshRenderer camera;
    // This renderer draws nothing; it only works out the view's rotation. The eye given to the
    // view below must be the same point, 220 from the sphere at the origin.
    camera.SetCamera({-220, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1.0);
    view.rotation = camera.cameraMatrix;
    view.camera.eye = {-220, 0, 0};
    KzSceneModel model(kSphere);
    model.SetAnimation(0);
    model.SetFrame(0);
    model.AttachToView(&view);
    for (auto _ : state) {
        state.PauseTiming();
        game.ClearDepthMap();
        view.ClearSpans();
        // Turning the model a little gives Update a changed placement to work on.
        model.angleZ += 0.01;
        state.ResumeTiming();
        model.Update();
        // Only the draw needs the frame's pixels, so the surface is locked after Update and
        // released straight after Draw; both calls are timed.
        game.surface.Lock();
        model.Draw();
        game.surface.Unlock();
    }
}
BENCHMARK(BM_SceneModelUpdateAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
