// The six draw routines on exact pixels and depths, on golden pictures of a
// lit sample model, and on hostile geometry and damaged models.
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzPixel.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tests/game/scene/KzSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int kSize = 64;

// A 64 x 64 target and depth map with a camera at the origin looking along
// +z: at depth 32 one model unit is one pixel (S = 32), so a model placed at
// (0, 0, 32) draws its vertex (x, y) at centre-relative pixel (x, y) with
// depth value trunc(32 x 65535 / 5000) = 419.
class KzMeshDrawTest : public KzLibraryTest {
protected:
    static constexpr uint16_t kDepth = 419;

    KzMeshDrawTest() {
        store.PutSample(TvxTriangleModel());
        store.PutSample(TvxQuadModel());
        Bind(kTvxTriangleModel);
        pixels.assign(kSize * kSize, 0);
        depths.assign(kSize * kSize, 0xFFFF);
    }
    void Bind(int32_t model) {
        renderer = std::make_unique<KzMeshRenderer>();
        instance.reset();
        instance = std::make_unique<KzModelInstance>(model);
        instance->SetAnimation(0);
        instance->SetFrame(0);
        instance->position = {0, 0, 32};
        renderer->SetModel(instance.get());
        renderer->target = &target;
        renderer->depth = &depthTarget;
        renderer->SetReferenceDistance(5000.0);
        renderer->focal = 1.0;
        renderer->SetLightDirection({0, 0, 1}); // straight at the model's front: level 16
        renderer->BuildLightTable({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, nullptr);
    }
    // Projects and draws in a mode.
    void Draw(int mode) {
        target.pixels = pixels.data();
        depthTarget.pixels = depths.data();
        renderer->SetDrawMode(mode);
        renderer->ProjectParts();
        renderer->Draw();
    }
    uint16_t& Pixel(int x, int y) { return pixels[(y + kSize / 2) * kSize + x + kSize / 2]; }
    uint16_t& Depth(int x, int y) { return depths[(y + kSize / 2) * kSize + x + kSize / 2]; }
    int Drawn() const {
        return static_cast<int>(
            std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return p != 0; }));
    }
    KzMeshPart& Part() { return *static_cast<KzMeshPart*>(instance->Parts().First()); }
    // The triangle with every corner at texture coordinate (u / 64, 0), so
    // that U is u at every pixel (model 60).
    void BindConstantU(float u) {
        instance.reset();
        TvxModelSource model = TvxTriangleModel();
        model.id = 60;
        for (auto& uv : model.meshes[0].texCoords) {
            uv = {u / 64.0f, 0.0f};
        }
        store.PutModel(model);
        Bind(60);
    }

    std::vector<uint16_t> pixels;
    std::vector<uint16_t> depths;
    KzDrawTarget target{nullptr, kSize * 2, kSize, kSize};
    KzDrawTarget depthTarget{nullptr, kSize * 2, kSize, kSize};
    std::unique_ptr<KzModelInstance> instance;
    std::unique_ptr<KzMeshRenderer> renderer;
};

TEST_F(KzMeshDrawTest, ARowCoversItsLeftEdgeUpToItsRightEdge) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        std::fill(pixels.begin(), pixels.end(), 0);
        std::fill(depths.begin(), depths.end(), 0xFFFF);
        Draw(mode);
        int row0 = 0, row10 = 0;
        for (int x = -32; x < 32; ++x) {
            row0 += Pixel(x, 0) != 0 ? 1 : 0;
            row10 += Pixel(x, 10) != 0 ? 1 : 0;
        }
        EXPECT_EQ(row0, 10);
        EXPECT_EQ(row10, 0);
        EXPECT_EQ(Pixel(0, 0), renderer->table[16 * 256 + 0]); // texel column 0, level 16
        EXPECT_EQ(Pixel(9, 0), renderer->table[16 * 256 + 9]);
        EXPECT_EQ(Depth(0, 0), kDepth);
        EXPECT_EQ(Depth(5, 4), kDepth);
        EXPECT_EQ(Depth(-1, 0), 0xFFFF);
        EXPECT_EQ(Drawn(), 55); // rows of 10, 9, ... 1 pixels
    }
}

TEST_F(KzMeshDrawTest, APixelPassesOnlyWhenStrictlyNearer) {
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE(mode);
        Part().translucency = 0.0;
        std::fill(pixels.begin(), pixels.end(), 0);
        std::fill(depths.begin(), depths.end(), kDepth);
        Depth(3, 1) = kDepth + 1;
        Draw(mode);
        EXPECT_EQ(Drawn(), mode == 4 || mode == 5 ? 0 : 1) << "texel 3 is almost clear in modes 4 and 5";
        EXPECT_EQ(Depth(3, 1), mode <= 1 ? kDepth : kDepth + 1);
    }
}

TEST_F(KzMeshDrawTest, TranslucentModesLeaveTheDepthMapForModelsBehind) {
    Part().translucency = 0.5;
    Draw(2);
    EXPECT_EQ(Depth(0, 0), 0xFFFF);
    // An opaque model behind the translucent one still draws over it.
    instance->position = {0, 0, 40};
    std::fill(pixels.begin(), pixels.end(), 0);
    Part().translucency = 0.0;
    Draw(1);
    EXPECT_NE(Pixel(0, 0), 0);
    EXPECT_EQ(Depth(0, 0), 524); // trunc(40 x 13.107)
}

TEST_F(KzMeshDrawTest, BlendingMixesChannelsByTheTranslucency) {
    std::fill(std::begin(renderer->table), std::end(renderer->table), 0x7FFF); // white on every level
    struct Case {
        int mode;
        double translucency;
        uint16_t frame;
        uint16_t expected;
    };
    const Case cases[] = {
        {2, 0.0, 0x0000, 0x7FFF},
        {2, 1.0, 0x1234, 0x1234},
        {2, 0.5, 0x0000, KzPackPixel<KzPixel555>(16, 16, 16)},
        {3, 1.0, 0xFFFF, 0xFFDF}, // the lowest green bit dropped
        {3, 0.5, 0x0000, KzPackPixel<KzPixel565>(16, 16, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.translucency);
        std::fill(pixels.begin(), pixels.end(), c.frame);
        std::fill(depths.begin(), depths.end(), 0xFFFF);
        if (c.mode == 3) {
            ConvertLightTable565(renderer->table); // no game: 5-5-5, nothing happens
            std::fill(std::begin(renderer->table), std::end(renderer->table), 0xFFDF);
        }
        Part().translucency = c.translucency;
        Draw(c.mode);
        EXPECT_EQ(Pixel(2, 2), c.expected);
        EXPECT_EQ(Pixel(-2, 2), c.frame);
    }
}

TEST_F(KzMeshDrawTest, TexelAlphaUsesTheTexelAsOpacity) {
    struct Case {
        int mode;
        float u; // one texel over the whole triangle
        uint16_t colour, frame, expected;
    };
    const Case cases[] = {
        {4, 0.5f, KzPackPixel<KzPixel555>(31, 0, 31), KzPackPixel<KzPixel555>(0, 31, 0),
         KzPackPixel<KzPixel555>(0, 31, 0)}, // texel 0 is clear
        {4, 40.5f, KzPackPixel<KzPixel555>(31, 0, 31), KzPackPixel<KzPixel555>(0, 31, 0),
         KzPackPixel<KzPixel555>(20, 11, 20)}, // texel 40 weighs 20
        {5, 19.5f, KzPackPixel<KzPixel565>(31, 0, 31), KzPackPixel<KzPixel565>(0, 31, 0),
         KzPackPixel<KzPixel565>(9, 22, 9)},
        {5, 63.5f, KzPackPixel<KzPixel565>(31, 0, 31), KzPackPixel<KzPixel565>(0, 31, 0),
         KzPackPixel<KzPixel565>(31, 0, 31)}, // 62 and above are opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        BindConstantU(c.u);
        std::fill(std::begin(renderer->table), std::end(renderer->table), c.colour);
        std::fill(pixels.begin(), pixels.end(), c.frame);
        Draw(c.mode);
        EXPECT_EQ(Pixel(1, 1), c.expected);
        EXPECT_EQ(Pixel(-1, 1), c.frame);
    }
}

TEST_F(KzMeshDrawTest, TextureCoordinatesWrapInBothDirections) {
    struct Case {
        float u;
        int column;
    };
    for (const Case& c :
         {Case{65.5f, 1}, Case{-0.5f, 0}, Case{63.9f, 63}, Case{-64.5f, 0}, Case{130.0f, 2}}) {
        SCOPED_TRACE(c.u);
        BindConstantU(c.u);
        std::fill(depths.begin(), depths.end(), 0xFFFF);
        Draw(1);
        EXPECT_EQ(Pixel(1, 1), renderer->table[16 * 256 + c.column]);
    }
}

TEST_F(KzMeshDrawTest, TrianglesThatCannotBeDrawnAreDropped) {
    struct Case {
        const char* name;
        KzVector position;
        KzMatrix matrix;
    };
    const double pi = 3.14159265358979323846;
    const Case cases[] = {
        {"facing away", {0, 0, 32}, KzMatrix::RotationY(pi)},
        {"edge on", {0, 0, 32}, KzMatrix::RotationY(pi / 2)},
        {"reaching behind the eye", {0, 0, 0}, KzMatrix::RotationX(-pi / 2)},
        {"at the eye", {0, 0, 0}, KzMatrix()},
        {"on one row", {0, 0, 32}, KzMatrix(1, 0, 0, 0, 0, 0, 0, 0, 1)},
        {"far beyond the depth range", {0, 0, 5.0e6}, KzMatrix(1e6, 0, 0, 0, 1e6, 0, 0, 0, 1)},
        {"screen positions beyond fixed point", {0, 0, 1}, KzMatrix(5e4, 0, 0, 0, 5e4, 0, 0, 0, 1)},
        {"scaled to nothing", {0, 0, 32}, KzMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode = 0; mode < 6; ++mode) {
            std::fill(pixels.begin(), pixels.end(), 0);
            std::fill(depths.begin(), depths.end(), 0xFFFF);
            instance->position = c.position;
            instance->matrix = c.matrix;
            Part().translucency = 0.5;
            Draw(mode);
            EXPECT_EQ(Drawn(), 0) << mode;
        }
    }
}

// The sample hero in front of a generated depth map: a wall over the upper
// left quarter nearer than the model, a floor band behind it, the
// background at the farthest depth; the frame a colour ramp for the blended
// modes.
class KzMeshGoldenTest : public KzLibraryTest {
protected:
    static constexpr int kW = 96, kH = 128;
    KzMeshGoldenTest() { store.PutSample(TvxHeroBody(10)); }

    void Render(int mode, PlatPixelFormat format) {
        KzHeadless headless(format);
        KzGame game(headless.platform, KzGameHooks{});
        KzModelInstance body(10);
        body.SetAnimation(91);
        body.SetFrame(2);
        body.matrix = KzMatrix::RotationZ(0.6);
        // One head, one chest piece, one hand each side (as the hero creation
        // page poses a body 10 hero).
        for (int32_t hidden : {7, 8, 9, 13, 18, 19, 21, 22}) {
            body.SetPartShowCount(hidden, 0);
        }
        KzMeshRenderer renderer;
        renderer.SetModel(&body);
        renderer.SetCamera({300, 0, 42}, {-1, 0, 0}, {0, 0, 1}, 6.0);
        renderer.SetReferenceDistance(5000.0);
        renderer.SetLightDirection({-1, 1, -1});
        renderer.BuildLightTable({0.6, 0.6, 0.6}, {1, 1, 1}, nullptr);
        ConvertLightTable565(renderer.table);
        body.SetPartsParam(0.4);
        std::vector<uint16_t> pixels(kW * kH), depths(kW * kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int r = x * 31 / kW, b = y * 31 / kH;
                pixels[y * kW + x] = format == PlatPixelFormat::RGB555 ? KzPackPixel<KzPixel555>(r, 8, b)
                                                                       : KzPackPixel<KzPixel565>(r, 8, b);
                // The model lies near depth 300 x 65535 / 5000 = 3932.
                depths[y * kW + x] = x < kW / 2 && y < kH / 2 ? 3700 : y > kH * 3 / 4 ? 4000 : 0xFFFF;
            }
        }
        KzDrawTarget target{pixels.data(), kW * 2, kW, kH};
        KzDrawTarget depth{depths.data(), kW * 2, kW, kH};
        renderer.target = &target;
        renderer.depth = &depth;
        renderer.SetDrawMode(mode);
        renderer.ProjectParts();
        renderer.Draw();
        const char* kNames[] = {"flat", "smooth", "blended", "blended", "texel-alpha", "texel-alpha"};
        const std::string name = std::string("mesh-") + kNames[mode] + "-" + KzFormatName(format);
        KzExpectGolden(name, pixels.data(), kW, kH, kW * 2, format);
    }
};

TEST_F(KzMeshGoldenTest, EachRoutineInBothFormats) {
    struct Case {
        int mode;
        PlatPixelFormat format;
    };
    const Case cases[] = {
        {0, PlatPixelFormat::RGB555}, {0, PlatPixelFormat::RGB565}, {1, PlatPixelFormat::RGB555},
        {1, PlatPixelFormat::RGB565}, {2, PlatPixelFormat::RGB555}, {3, PlatPixelFormat::RGB565},
        {4, PlatPixelFormat::RGB555}, {5, PlatPixelFormat::RGB565},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Render(c.mode, c.format);
    }
}

// Damaged copies of a model, each either refused when it loads or drawn in
// every mode into exactly sized buffers without a fault.
TEST_F(KzMeshDrawTest, DamagedModelsAreRefusedOrDrawnSafely) {
    store.PutSample(TvxHeroBody(20));
    const std::vector<uint8_t> good = store.Bytes(kKzModelFourCC, 20);
    std::mt19937 random(25);
    int refused = 0, drawn = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = good;
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            // Mostly into the header and mesh records, where the counts lie.
            const size_t at =
                round % 3 == 0 ? random() % bad.size() : random() % std::min<size_t>(bad.size(), 4096);
            bad[at] = static_cast<uint8_t>(random());
        }
        store.Put(kKzModelFourCC, 70, bad);
        try {
            instance.reset();
            std::unique_ptr<KzModelInstance> damaged = std::make_unique<KzModelInstance>(70);
            instance = std::move(damaged);
        } catch (const Kz::Fatal&) {
            ++refused;
            continue;
        }
        // The model's base animation may now name anything: its parts keep
        // their first pose.
        instance->position = {0, 0, 120};
        instance->SetPartsParam(0.3);
        renderer->SetModel(instance.get());
        renderer->SetLightDirection({-1, 1, -1});
        renderer->BuildLightTable({0.5, 0.5, 0.5}, {1, 1, 1}, nullptr);
        for (int mode = 0; mode < 6; ++mode) {
            Draw(mode);
        }
        ++drawn;
        instance.reset();
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(drawn, 0);
}

} // namespace
