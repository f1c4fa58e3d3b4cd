/*
 * Checks what the mesh renderer computes before a pixel is written: the chosen draw routine, the
 * lighting table, the camera rows, the light carried into a part, and the visibility and screen
 * bounds of parts. The fixture binds a one-model instance to a renderer whose targets have a size
 * but no pixels, so the bound renderer is projected here and never drawn. Camera, light and poses
 * are set first, then ProjectParts turns them into per-part results, so it has to run again after
 * each change. ScreenBounds afterwards reads the visible flags and bounds held by the parts.
 */
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "tests/game/scene/KzSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Palette entries that the fixture overwrites with pure white and pure black, so that the expected
// table values follow from the light alone.
constexpr int32_t kWhite = 5;
constexpr int32_t kBlack = 6;

class KzMeshRendererTest : public KzLibraryTest {
protected:
    // The palette is changed before the model goes into the store, because the instance is built
    // from the stored model.
    KzMeshRendererTest() {
        TvxModelSource model = TvxQuadModel();
        model.palette[kWhite][0] = model.palette[kWhite][1] = model.palette[kWhite][2] = 255;
        model.palette[kBlack][0] = model.palette[kBlack][1] = model.palette[kBlack][2] = 0;
        store.PutSample(model);
        instance = std::make_unique<KzModelInstance>(kTvxQuadModel);
        renderer.SetModel(instance.get());
        renderer.target = &target;
        renderer.depth = &depth;
    }
    KzMeshPart& Part() { return *static_cast<KzMeshPart*>(instance->Parts().First()); }

    std::unique_ptr<KzModelInstance> instance;
    KzMeshRenderer renderer;
    // The pitch is in bytes: 64 pixels of 2 bytes make 128. With the centre at 32, centre-relative
    // positions run from -32 up to 32, the right and bottom edges excluded.
    KzDrawTarget target{nullptr, 128, 64, 64};
    KzDrawTarget depth{nullptr, 128, 64, 64};
};

TEST_F(KzMeshRendererTest, ANewRendererDrawsFlatAndEachDrawMovesTheStampOn) {
    KzMeshRenderer fresh;
    EXPECT_EQ(fresh.routine, &DrawTexturedFlat);
    EXPECT_EQ(fresh.stamp, 0u);
    EXPECT_EQ(fresh.instance, nullptr);
    // Drawing with no instance bound is allowed and still moves the stamp from 0 to 1.
    fresh.Draw();
    EXPECT_EQ(fresh.stamp, 1u);
    const KzMeshDrawRoutine routines[] = {DrawTexturedFlat, DrawTexturedSmooth, DrawBlended555,
                                          DrawBlended565,   DrawTexelAlpha555,  DrawTexelAlpha565};
    for (int mode = 0; mode < 6; ++mode) {
        fresh.SetDrawMode(mode);
        EXPECT_EQ(fresh.routine, routines[mode]);
    }
    // Modes outside 0 to 5 are ignored, so the routine of mode 5, the last one set in the loop,
    // stays.
    fresh.SetDrawMode(6);
    fresh.SetDrawMode(-1);
    EXPECT_EQ(fresh.routine, &DrawTexelAlpha565);
    // Binding points every part at the renderer's table.
    EXPECT_EQ(Part().lightTable, renderer.table);
}

TEST_F(KzMeshRendererTest, LightingTableRows) {
    struct Case {
        const char* name;
        KzVector ambient, light;
        int32_t colour;
        // Levels 0 to 8 hold the ambient light alone. From level 9 on, (level - 8) / 8 of the
        // light is added, so the full light is reached only at level 16. 0x7BDE is 30 in each
        // 5-bit channel, which is what white gives at full strength. Entries of -1 are not
        // checked.
        int rows[17]; // 1: 0x7BDE, 0: 0, -1: between
    };
    const Case cases[] = {
        {"ambient alone", {1, 1, 1}, {0, 0, 0}, kWhite, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"light alone",
         {0, 0, 0},
         {1, 1, 1},
         kWhite,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"a black palette entry", {1, 1, 1}, {1, 1, 1}, kBlack, {}},
        {"negative light", {-1, -1, -1}, {0.5, 0.5, 0.5}, kWhite, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.BuildLightTable(c.ambient, c.light, nullptr);
        for (int level = 0; level < 17; ++level) {
            if (c.rows[level] >= 0) {
                EXPECT_EQ(renderer.table[level * 256 + c.colour], c.rows[level] != 0 ? 0x7BDE : 0) << level;
            }
        }
    }
    // Levels 9-16 add an eighth of the light each; a colour far out saturates.
    renderer.BuildLightTable({0, 0, 0}, {1, 0, 0}, nullptr);
    // Level 12 adds 4 / 8 of the red light: half of 30 is 15, in the top five bits.
    EXPECT_EQ(renderer.table[12 * 256 + kWhite], 15 << 10);
    uint16_t own[KzMeshRenderer::kTableSize];
    renderer.BuildLightTable({1e300, 0, -1e300}, {0, 0, 0}, own);
    // The table goes into the caller's array here. Huge red is held at 31, one above the 30 of
    // full light, and negative blue at 0, so neither spills into a neighbouring channel.
    EXPECT_EQ(own[kWhite], 31 << 10);
}

TEST_F(KzMeshRendererTest, CameraRowsAreRightDownForward) {
    renderer.SetCamera({1, 2, 3}, {0, 0, 5}, {0, 1, 0}, 2.5);
    // Forward is (0, 0, 5) brought to length 1. Right is forward x up = (-1, 0, 0), and down is
    // forward x right = (0, -1, 0).
    EXPECT_EQ(renderer.cameraMatrix, KzMatrix(-1, 0, 0, 0, -1, 0, 0, 0, 1));
    EXPECT_EQ(renderer.cameraPosition, (KzVector{1, 2, 3}));
    EXPECT_EQ(renderer.focal, 2.5);
    // A direction of no length, or an up along it, leaves the camera.
    renderer.SetCamera({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1.0);
    // With up along the direction the cross product is zero and gives no right axis. The whole
    // call is refused, so position and focal factor keep their values too.
    renderer.SetCamera({0, 0, 0}, {0, 2, 0}, {0, 1, 0}, 1.0);
    EXPECT_EQ(renderer.cameraPosition, (KzVector{1, 2, 3}));
    EXPECT_EQ(renderer.focal, 2.5);
}

TEST_F(KzMeshRendererTest, ScreenBoundsUniteTheVisibleParts) {
    store.PutSample(TvxHeroBody(10));
    KzModelInstance body(10);
    renderer.SetModel(&body);
    int n = 0;
    KzForEachPart(body, [&](KzMeshPart* part) {
        part->visible = n < 2 ? 1 : 0;
        // The third and later parts get the whole target as bounds but are not visible; counting
        // one by mistake would widen the result to the full 64 x 64.
        part->bounds = n == 0   ? KzRect{-10, -5, 3, 7}
                       : n == 1 ? KzRect{0, -20, 12, 1}
                                : KzRect{-32, -32, 32, 32};
        ++n;
    });
    KzRect r;
    // The union of the two visible parts is (-10, -20, 12, 7) relative to the centre. Adding 32 to
    // each edge gives target coordinates.
    EXPECT_EQ(renderer.ScreenBounds(r), (KzRect{22, 12, 44, 39}));
    KzForEachPart(body, [](KzMeshPart* part) { part->visible = 0; });
    EXPECT_EQ(renderer.ScreenBounds(r), KzRect{});
}

// The part keeps the unit vector towards the light, the reverse of the direction given, scaled by
// 64 and cut towards zero: for (1, 1, 1) each component is 0.577 x 64 = 36.9, stored as -36.
TEST_F(KzMeshRendererTest, LightDirectionIsCarriedIntoEachPart) {
    renderer.cameraMatrix = KzMatrix();
    renderer.focal = 1.0;
    instance->position = {0, 0, 32};
    struct Case {
        KzVector direction;
        int32_t light[3];
    };
    const Case cases[] = {
        {{0, 0, -1}, {0, 0, 64}},
        {{0, 0, 3}, {0, 0, -64}},
        {{1, 1, 1}, {-36, -36, -36}}, // three equal components
        {{-1, 0, 0}, {64, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(renderer.SetLightDirection(c.direction));
        renderer.ProjectParts();
        EXPECT_EQ(Part().light[0], c.light[0]);
        EXPECT_EQ(Part().light[1], c.light[1]);
        EXPECT_EQ(Part().light[2], c.light[2]);
    }
    EXPECT_FALSE(renderer.SetLightDirection({0, 0, 0}));
    EXPECT_FALSE(renderer.SetLightDirection({NAN, 0, 1}));
    // The refused directions leave the last good one, (-1, 0, 0), which is held reversed.
    EXPECT_EQ(renderer.lightDirection, (KzVector{1, 0, 0}));
    // A part turned half round about y sees the light from the other side.
    Part().pose.matrix = KzMatrix::RotationY(3.14159265358979323846);
    renderer.ProjectParts();
    EXPECT_EQ(Part().light[0], -64);
}

TEST_F(KzMeshRendererTest, ProjectionFindsVisiblePartsAndTheirBounds) {
    renderer.cameraMatrix = KzMatrix();
    renderer.focal = 1.0; // S = 32: at depth 32 a unit is a pixel
    KzMeshPart& part = Part();
    struct Case {
        const char* name;
        KzVector position;
        double scale;
        int32_t show, posed;
        int32_t visible;
        KzRect bounds;
    };
    const Case cases[] = {
        {"in front", {0, 0, 32}, 1.0, 1, 1, 1, {0, 0, 21, 21}},
        {"clipped to the target", {20, 20, 32}, 1.0, 1, 1, 1, {20, 20, 32, 32}},
        {"hidden", {0, 0, 32}, 1.0, 0, 1, 0, {}},
        {"not posed", {0, 0, 32}, 1.0, 1, 0, 0, {}},
        {"wholly left of the target", {-60, 0, 32}, 1.0, 1, 1, 0, {}},
        {"behind the eye", {0, 0, -5}, 1.0, 1, 1, 0, {}},
        {"on the eye plane", {0, 0, 0}, 1.0, 1, 1, 0, {}},
        {"scaled to nothing", {5, 5, 32}, 0.0, 1, 1, 1, {5, 5, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instance->position = c.position;
        instance->matrix = KzMatrix();
        instance->matrix.Scale(c.scale);
        part.showCount = c.show;
        part.posed = c.posed;
        // Cleared so that bounds left by the previous case cannot pass for this one's.
        part.bounds = KzRect{};
        renderer.ProjectParts();
        EXPECT_EQ(part.visible, c.visible);
        if (c.visible != 0) {
            EXPECT_EQ(part.bounds, c.bounds);
        }
    }
    // A part reaching across the eye plane may cover anything: the whole
    // target (its triangles behind the eye are dropped when drawn).
    instance->matrix = KzMatrix();
    instance->matrix.Scale(1.0);
    instance->position = {0, 0, 0};
    part.pose.matrix = KzMatrix::RotationX(3.14159265358979323846 / 2); // the square stands along z
    // The square's 20 units now run from depth -10 to 10, so some corners have no usable
    // projection.
    part.pose.position = {0, 0, -10};
    renderer.ProjectParts();
    EXPECT_EQ(part.visible, 1);
    EXPECT_EQ(part.bounds, (KzRect{-32, -32, 32, 32}));
    // A pose that is not finite is not projected.
    part.pose.position = {NAN, 0, 0};
    // The part was visible after the previous projection, so the flag must be actively cleared,
    // not just left alone.
    renderer.ProjectParts();
    EXPECT_EQ(part.visible, 0);
}

} // namespace
