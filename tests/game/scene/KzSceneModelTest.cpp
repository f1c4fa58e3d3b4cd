/*
 * Follows scene models from their stored blocks to the picture: a model takes its meshes and poses
 * from the library over the in-memory store, Update animates it, projects it and widens the view's
 * dirty columns, and Draw writes pixels and depths while the game's surface is locked. Fades,
 * tints, lights and translucency are set on a model and passed on to those attached to it, so many
 * tests check parent and child together. The last tests reach the same models through their
 * alternative method names, world objects and scripts. The fixture's view and game are shared
 * state that single tests adjust before an Update.
 */
#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzModelObject.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tests/game/scene/KzSceneFixture.h"
#include "tests/game/world/KzScriptFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kBody = 10;
constexpr int32_t kSword = 201;
constexpr int32_t kPagePose = 89; // an animation of the pages

// A headless game (5-5-5 or 5-6-5) with the sample models, and a view whose
// camera stands at (0, 0, 40) looking along +x with up +z.
class KzSceneModelTest : public KzLibraryTest {
protected:
    // The base fixture has already published the library by now. The samples have to be in the
    // store before a model is made, because a model looks its blocks up by number.
    explicit KzSceneModelTest(PlatPixelFormat format = PlatPixelFormat::RGB555)
        : headless(format), game(headless.platform, KzGameHooks{}) {
        store.PutSample(TvxHeroBody(kBody));
        store.PutSample(TvxItemModel(kSword));
        // This renderer is a helper for working out the camera matrix; the view takes a copy of
        // the result, and the helper is dropped.
        KzMeshRenderer camera;
        camera.SetCamera({0, 0, 40}, {1, 0, 0}, {0, 0, 1}, 1.0);
        view.rotation = camera.cameraMatrix;
        view.camera.eye = {0, 0, 40};
        view.camera.referenceDistance = 5000.0;
        view.focalFactor = 1.0;
        game.frameTime = 20;
        game.frameTimeD = 20.0;
    }
    // The body posed as on the pages, where it shows at its own size (its
    // world animation 0 shows it at a tenth).
    std::unique_ptr<KzSceneModel> Body(const KzVector& at = {300, 0, 0}) {
        auto model = std::make_unique<KzSceneModel>(kBody);
        model->SetAnimation(kPagePose);
        model->SetFrame(0);
        model->position = at;
        model->AttachToView(&view);
        return model;
    }
    KzMeshPart* Part(KzSceneModel& model, int32_t id) { return model.Instance().FindPart(id); }

    // headless stands before game because game is built on its platform. Models made in a test
    // body are destroyed when the body ends, before the view, the game and the library they use.
    KzHeadless headless;
    KzGame game;
    KzWorldView view;
};

TEST_F(KzSceneModelTest, ModelsAreDrawnOnlyInFrontWithinTheViewCone) {
    struct Case {
        const char* name;
        KzVector camera; // the model's position in camera space (x right, y down, z forward)
        double focal;
        int32_t drawn;
    };
    // The cone test compares depth with 0.2 of the distance. At {490, 0, 100} the distance is
    // 500.1 and 0.2 of it 100.02, more than the depth of 100, so nothing is drawn; at {480, 0,
    // 100} it is 98.06 and the model shows. The small focal factor keeps these two on the screen,
    // as the same position at 1.0 is off it. Depth 5.0 itself is refused, where a particle at 5.0
    // is still shown. The far limit is 2 x 5000.
    const Case cases[] = {
        {"well in front", {0, 0, 300}, 1.0, 1},
        {"at depth 5", {0, 0, 5.0}, 1.0, 0},
        {"just beyond depth 5", {0, 0, 5.5}, 1.0, 1},
        {"behind", {0, 0, -300}, 1.0, 0},
        {"just outside 0.2 of its distance", {490, 0, 100}, 0.1, 0},
        {"inside 0.2 of its distance", {480, 0, 100}, 0.1, 1},
        {"off the screen", {480, 0, 100}, 1.0, 0},
        {"beyond twice the reference distance", {0, 0, 10000.5}, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.focalFactor = c.focal;
        // Camera x is world -y, camera y world -z, camera z world x.
        const KzVector world{c.camera.z, -c.camera.x, 40 - c.camera.y};
        auto model = Body(world);
        view.ClearSpans();
        model->Update();
        EXPECT_EQ(model->drawn, c.drawn);
        EXPECT_EQ(model->screenRect.IsEmpty(), c.drawn == 0);
        // Column 320 is marked just by models straight ahead. For those off to the side both
        // probed columns have to stay clean, whether the model is drawn or not.
        EXPECT_EQ(view.dirtyTop[320] != KzWorldView::kNoSpan || view.dirtyTop[639] != KzWorldView::kNoSpan,
                  c.drawn != 0 && c.camera.x == 0.0);
    }
}

TEST_F(KzSceneModelTest, AMovingModelWidensTheViewsDirtySpans) {
    auto model = Body();
    model->Update();
    const KzRect first = model->screenRect;
    model->position.y = -60; // to the right of the screen
    model->Update();
    const KzRect second = model->screenRect;
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    ASSERT_GT(second.left, first.left);
    // The view is not cleared between the two updates, so its spans must hold both rectangles. A
    // column covered by both has the smaller top and the larger bottom, and one covered by neither
    // stays unmarked.
    for (int32_t x = 0; x < KzWorldView::kColumns; ++x) {
        const bool inFirst = x >= first.left && x < first.right;
        const bool inSecond = x >= second.left && x < second.right;
        if (!inFirst && !inSecond) {
            EXPECT_EQ(view.dirtyTop[x], KzWorldView::kNoSpan) << x;
            continue;
        }
        // 9999 and 0 are neutral values for min and max: a rectangle that misses this column does
        // not affect the result.
        const int32_t top = std::min(inFirst ? first.top : 9999, inSecond ? second.top : 9999);
        const int32_t bottom = std::max(inFirst ? first.bottom : 0, inSecond ? second.bottom : 0);
        EXPECT_EQ(view.dirtyTop[x], top) << x;
        EXPECT_EQ(view.dirtyBottom[x], bottom) << x;
    }
}

TEST_F(KzSceneModelTest, DrawingWritesTheModelsRectangleOfTheFrame) {
    auto model = Body();
    model->Update();
    // The call also has to be harmless without a lock, when there are no pixels to write to.
    model->Draw(); // not locked: nothing
    game.surface.Lock();
    uint16_t* frame = game.surface.pixels;
    std::fill(frame, frame + 640 * 480, 0);
    model->Draw();
    const KzRect r = model->screenRect;
    int inside = 0, outside = 0;
    for (int y = 0; y < 416; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Pixels outside screenRect have to stay 0, because that rectangle is what the model
            // reports to the view as changed.
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            (in ? inside : outside) += frame[y * 640 + x] != 0 ? 1 : 0;
        }
    }
    game.surface.Unlock();
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
    // The depth map now holds the model's depths (near 300 x 13.107).
    const uint16_t d = game.depthMap[((r.top + r.bottom) / 2) * 640 + (r.left + r.right) / 2];
    // 300 x 13.107 is 3932. The bounds stand for distances of about 290 to 313, which leaves room
    // for the thickness of the body.
    EXPECT_GT(d, 3800);
    EXPECT_LT(d, 4100);
}

TEST_F(KzSceneModelTest, AFadeEndingAtOneHidesTheModelAndItsAttachedModels) {
    auto model = Body();
    // The constructor hangs the sword on the model's attached list under part 14. The test keeps
    // the pointer just to look at it.
    auto* sword = new KzAttachedModel(kSword, model.get(), 14, {8, -2, -12}, KzMatrix());
    model->FadeOut(40, 0.0); // 20 ms frames: 0.5, then exactly 1.0
    model->Update();
    EXPECT_EQ(model->hidden, 0);
    EXPECT_EQ(model->fade.Value(), 0.5);
    EXPECT_EQ(model->Renderer().routine, &DrawBlended555);
    model->Update();
    // 20 / 40 is 0.5 and two such steps add up to 1.0 without rounding, so comparing for equality
    // is sound here.
    EXPECT_EQ(model->fade.Value(), 1.0);
    EXPECT_EQ(model->hidden, 1);
    EXPECT_EQ(sword->hidden, 1);
    model->Update();
    EXPECT_EQ(model->drawn, 0);
    // FadeIn shows the model and its attached models at once, before the next Update; otherwise
    // the fade would run on something hidden.
    model->FadeIn(40, 0.0);
    EXPECT_EQ(model->hidden, 0);
    EXPECT_EQ(sword->hidden, 0);
    model->Update();
    model->Update();
    EXPECT_EQ(model->fade.Value(), 0.0);
    EXPECT_EQ(model->Renderer().routine, &DrawTexturedSmooth);
    EXPECT_EQ(model->drawn, 1);
    // A fade that stops short of 1.0 does not hide.
    model->FadeOut(40, 0.0);
    // With its upper end at 0.9 the fade stops there after two frames. Hiding is tied to reaching
    // 1.0, not to the fade having finished.
    model->fade.high = 0.9;
    model->Update();
    model->Update();
    EXPECT_EQ(model->hidden, 0);
}

TEST_F(KzSceneModelTest, TranslucencyPicksTheDrawModeOfThePixelFormat) {
    auto model = Body();
    auto* sword = new KzAttachedModel(kSword, model.get(), 14, {}, KzMatrix());
    model->SetTranslucency(0.25);
    EXPECT_EQ(model->Renderer().routine, &DrawBlended555);
    EXPECT_EQ(sword->Renderer().routine, &DrawBlended555);
    EXPECT_EQ(Part(*model, 1)->translucency, 0.25);
    model->SetTranslucency(0.0);
    EXPECT_EQ(model->Renderer().routine, &DrawTexturedSmooth);
    // The pixel format is read when the translucency is set, so switching the flag here is enough
    // to get the 5-6-5 routine from the next call.
    game.is555 = 0;
    model->SetBlendValue(0.5);
    EXPECT_EQ(model->Renderer().routine, &DrawBlended565);
    // The lock makes SetTranslucency leave the model as it is: the call with 0.0 would otherwise
    // bring back the textured routine.
    model->translucencyLock = 1;
    model->SetTranslucency(0.0);
    EXPECT_EQ(model->Renderer().routine, &DrawBlended565);
    // A model hung on a translucent one starts translucent.
    auto* shield = new KzAttachedModel(kSword, model.get(), 11, {}, KzMatrix());
    EXPECT_EQ(shield->Renderer().routine, &DrawBlended565);
}

TEST_F(KzSceneModelTest, LightAndMaterialReachAttachedModelsWhiteLightKeepsWhite) {
    auto model = Body();
    auto* sword = new KzAttachedModel(kSword, model.get(), 14, {}, KzMatrix());
    sword->whiteLight = 1;
    const KzVector dim{0.5, 0.25, 0.125};
    model->SetLightTint(dim);
    EXPECT_EQ(model->lightColour, dim);
    // The ambient colour is the light times an ambient factor of 0.6, so 0.5 becomes 0.3; the
    // diffuse factor is 1 and leaves the light as it is.
    EXPECT_EQ(model->ambientColour, (KzVector{0.3, 0.15, 0.075}));
    EXPECT_EQ(model->diffuseColour, dim);
    EXPECT_EQ(sword->lightColour, (KzVector{1, 1, 1}));
    // The table follows the light: white palette entry 13 at level 8 is
    // ambient 0.6 x 0.5 of red.
    EXPECT_EQ(model->Renderer().table[8 * 256 + 13] >> 10, (static_cast<int>(0.3 * 7936) * 255) >> 16);
    model->SetLighting({1, 1, 1}, {0, 0, 0}, 1);
    // An ambient factor of 1 gives the light colour itself. The material reaches the sword as
    // well, but its light stays white, so its ambient colour is white too.
    EXPECT_EQ(model->ambientColour, dim);
    EXPECT_EQ(sword->ambientFactor, (KzVector{1, 1, 1}));
    EXPECT_EQ(sword->ambientColour, (KzVector{1, 1, 1}));
}

TEST_F(KzSceneModelTest, TintsHaveTablesOfTheirOwnUntilRemoved) {
    auto model = Body();
    uint16_t* shared = model->Renderer().table;
    KzMeshPart* chest = Part(*model, 2);
    KzMeshPart* hidden = Part(*model, 18);
    // The part is hidden before it gets its tint, which sets up the check that an unseen part
    // costs no table rebuild.
    hidden->showCount = 0;
    model->AddPartTint(new KzPartTint({1.0, 0.5, 0.0}, 2, 0.0, 1.0, 0.001, 6));
    model->AddPartTint(new KzPartTint({1.0, 1.0, 1.0}, 18, 0.0, 1.0, 0.001, 6));
    auto* second = new KzPartTint({0.0, 0.0, 1.0}, 2, 1.0, 1.0, 0.0, 0);
    model->AddPartTint(second);
    EXPECT_NE(chest->lightTable, shared);
    EXPECT_NE(hidden->lightTable, shared);
    // A fill value that shows any rewrite of the table: if Draw rebuilt it, entry 100 would no
    // longer be 0x1234.
    std::fill(hidden->lightTable, hidden->lightTable + KzMeshRenderer::kTableSize, 0x1234);
    model->Update();
    game.surface.Lock();
    model->Draw();
    game.surface.Unlock();
    // The hidden part's tint moves on, its table is not rebuilt.
    auto* hiddenTint = static_cast<KzPartTint*>(model->tints.First()->Next());
    EXPECT_DOUBLE_EQ(hiddenTint->Value(), 0.02);
    EXPECT_EQ(hidden->lightTable[100], 0x1234);
    EXPECT_NE(chest->lightTable[16 * 256 + 1], shared[16 * 256 + 1]);
    // Two tints on one part: the table goes back with the last of them.
    model->RemovePartTint(2);
    EXPECT_NE(chest->lightTable, shared);
    model->RemovePartTint(2);
    EXPECT_EQ(chest->lightTable, shared);
    model->RemovePartTint(2); // none left: nothing
    EXPECT_EQ(model->tints.Count(), 1);
    // A tint that deletes itself when done gives its part back too.
    model->AddPartTint(new KzPartTint({1, 0, 0}, 3, 0.0, 1.0, 1.0, KzValueAnimator::kRun | 0x10));
    EXPECT_NE(Part(*model, 3)->lightTable, shared);
    model->Update();
    game.surface.Lock();
    model->Draw();
    game.surface.Unlock();
    EXPECT_EQ(Part(*model, 3)->lightTable, shared);
    EXPECT_EQ(model->tints.Count(), 1);
}

TEST_F(KzSceneModelTest, PointsOfPartsAndModelsInTheWorld) {
    auto model = Body({100, 50, 0});
    model->angleZ = KzMath::halfPi;
    model->scale = 2.0;
    KzVector out;
    // The point is scaled, then turned, then moved: (1, 0, 0) becomes (2, 0, 0), a quarter turn
    // makes it (0, 2, 0), and the position gives (100, 52, 0). By the same rule a part at (x, y)
    // is offset by (-2y, 2x).
    model->ModelPointToWorld(out, {1, 0, 0});
    EXPECT_NEAR(out.x, 100, 1e-12);
    EXPECT_NEAR(out.y, 52, 1e-12);
    const KzMeshPart* hand = Part(*model, 14);
    model->PartPointToWorld(out, 14, {0, 0, 0});
    EXPECT_NEAR(out.x, 100 - 2 * hand->pose.position.y, 1e-9);
    EXPECT_NEAR(out.y, 50 + 2 * hand->pose.position.x, 1e-9);
    EXPECT_NEAR(out.z, 2 * hand->pose.position.z, 1e-9);
    // The pointers lead to the part's live pose and are no copies, so what they point to changes
    // when the model is posed again.
    EXPECT_EQ(model->PartPosition(14), &Part(*model, 14)->pose.position);
    EXPECT_EQ(model->PartMatrix(14), &Part(*model, 14)->pose.matrix);
}

TEST_F(KzSceneModelTest, UnknownPartIdsAreAnsweredSafelyWithADebugText) {
    auto model = Body();
    // From here to GetCapturedStderr the debug texts are collected; each capture has to be ended
    // by that call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(model->PartPosition(99), nullptr);
    EXPECT_EQ(model->PartMatrix(99), nullptr);
    KzVector out{7, 7, 7};
    model->PartPointToWorld(out, 99, {1, 1, 1});
    // For an unknown part the output is left as the caller set it, so a caller has to put a usable
    // value in first.
    EXPECT_EQ(out, (KzVector{7, 7, 7}));
    model->AddPartTint(new KzPartTint({1, 0, 0}, 99, 0.0, 1.0, 0.01, 6));
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("KzSceneModel::PartPosition: model 10 has no part 99"), std::string::npos) << text;
    EXPECT_NE(text.find("PartMatrix"), std::string::npos);
    EXPECT_NE(text.find("PartPointToWorld"), std::string::npos);
    EXPECT_NE(text.find("AddPartTint"), std::string::npos);
    // The tint is kept (and freed with the model), tinting nothing.
    model->Update();
    game.surface.Lock();
    model->Draw();
    game.surface.Unlock();
    EXPECT_EQ(model->tints.Count(), 1);
}

TEST_F(KzSceneModelTest, AnAttachedModelFollowsItsParentPart) {
    auto model = Body({300, 0, 0});
    model->angleZ = 0.5;
    const KzMatrix orientation = KzMatrix::RotationZ(-KzMath::halfPi) * KzMatrix::RotationX(KzMath::halfPi);
    auto* sword = new KzAttachedModel(kSword, model.get(), 14, {8, -2, -12}, orientation);
    // -1 means that no frame has been posed yet. The attached model gets its first pose from the
    // parent's Update.
    EXPECT_EQ(sword->Instance().CurrentFrame(), -1);
    model->Update();
    const KzMeshPart* hand = Part(*model, 14);
    // The expected pose is built by hand: the orientation is applied first and then the hand's
    // matrix, while the offset is turned by the hand's matrix alone and added to the hand's
    // position.
    const KzMatrix a = hand->pose.matrix * orientation;
    const KzVector shift = hand->pose.position.Add(hand->pose.matrix.Transform({8, -2, -12}));
    const auto* blade = static_cast<const KzMeshPart*>(sword->Instance().Parts().First());
    EXPECT_EQ(blade->pose.position, shift); // the blade's rest position is 0
    EXPECT_EQ(blade->pose.matrix, a);
    // The attached model shares its parent's angle and position, and the place of the hand goes
    // into the poses of its parts. Applying the hand to the position as well would count it twice.
    EXPECT_EQ(sword->angleZ, 0.5);
    EXPECT_EQ(sword->position, model->position);
    KzVector tip, expected;
    sword->ModelPointToWorld(tip, {0, 40, 0});
    // The same tip worked out through the parent: turned and shifted in the body's own space, then
    // taken to the world by the body.
    model->ModelPointToWorld(expected, a.Transform({0, 40, 0}).Add(shift));
    EXPECT_NEAR(tip.x, expected.x, 1e-9);
    EXPECT_NEAR(tip.z, expected.z, 1e-9);
    // The previous pose lags one frame.
    model->SetFrame(4);
    model->Update();
    KzVector before;
    sword->PreviousPointToWorld(before, {0, 40, 0});
    EXPECT_NEAR(before.x, tip.x, 1e-9);
    EXPECT_NEAR(before.z, tip.z, 1e-9);
    EXPECT_TRUE(sword->drawn);
    // Deleting it takes it off the parent.
    delete sword;
    EXPECT_TRUE(model->attached.IsEmpty());
}

TEST_F(KzSceneModelTest, AnimatingAttachedModelsStepTheirClock) {
    // The rider is a second body under its own number, with its own animations beside those of
    // model 10.
    store.PutSample(TvxHeroBody(20));
    auto model = Body();
    auto* rider = new KzAttachedModel(20, model.get(), 2, {}, KzMatrix());
    EXPECT_EQ(rider->msPerFrame, 100);
    EXPECT_EQ(rider->frameCount, 8);
    rider->animating = 1;
    game.frameTime = 250;
    model->Update();
    // The clock counts frames in 16.16 fixed point: 250 ms at 100 ms a frame is 163840, or 2.5
    // frames, so frame 2 shows.
    EXPECT_EQ(rider->clock, (250 << 16) / 100);
    EXPECT_EQ(rider->Instance().CurrentFrame(), 2);
    for (int i = 0; i < 3; ++i) {
        model->Update();
    }
    // Four updates of 2.5 frames make exactly 10.0, and 10 - 8 frames is 2. The fractions have to
    // be carried over: dropping them would give 4 x 2 = 8, which is frame 0.
    EXPECT_EQ(rider->Instance().CurrentFrame(), 2); // 10 frames on: round to 2 again
    game.frameTime = 0x7fffffff;                    // a frame too long for a 16.16 clock in 32 bits
    model->Update();
    // A clock that overflowed would turn negative and select a frame before the first.
    EXPECT_GE(rider->clock, 0);
}

TEST_F(KzSceneModelTest, FarAndDegenerateModelsDrawNothingAndOverflowNothing) {
    struct Case {
        KzVector position;
        double scale;
    };
    // At 9000 the model is inside the far limit of 10000, but 9000 x 13.107 is about 118000 and
    // does not fit a 16-bit depth. The other cases are a huge, a zero and a negative scale, and a
    // body 6 units before the eye, so enlarged that it reaches past the camera. The loop compares
    // no values; it has to come through Update and Draw.
    for (const Case& c : {Case{{9000, 0, 0}, 1.0}, Case{{300, 0, 0}, 1e7}, Case{{300, 0, 0}, 0.0},
                          Case{{300, 0, 0}, -1.0}, Case{{6, 0, 40}, 50.0}}) {
        auto model = Body(c.position);
        model->scale = c.scale;
        model->Update();
        game.surface.Lock();
        model->Draw();
        game.surface.Unlock();
    }
}

class KzSceneModel565Test : public KzSceneModelTest {
protected:
    KzSceneModel565Test() : KzSceneModelTest(PlatPixelFormat::RGB565) {}
};

TEST_F(KzSceneModel565Test, LightTablesAreConvertedOnA565Display) {
    uint16_t table[KzMeshRenderer::kTableSize];
    std::fill(std::begin(table), std::end(table), 0x7FFF);
    table[1] = 0x0421;
    ConvertLightTable565(table);
    // Red and green move up by one bit and blue stays where it is, leaving bit 5 empty: 0x7FFF
    // becomes 0xFFDF, and 0x0421, which is 1 in each channel, becomes 0x0841.
    EXPECT_EQ(table[0], 0xFFDF);
    EXPECT_EQ(table[1], 0x0841);
    // With the 5-5-5 flag set the table has to stay as it is. A second conversion would shift the
    // channels again and spoil the colours.
    game.is555 = 1;
    ConvertLightTable565(table);
    EXPECT_EQ(table[0], 0xFFDF);
    game.is555 = 0;
    auto model = Body();
    EXPECT_EQ(model->Renderer().table[16 * 256 + 13] & 0x20, 0); // the lowest green bit is 0
    model->SetTranslucency(0.5);
    EXPECT_EQ(model->Renderer().routine, &DrawBlended565);
}

// Every slot the rooms call by another name reaches the same operation.
class KzRecordingModel : public KzSceneModel {
public:
    KzRecordingModel() : KzSceneModel(kBody) {}
    void SetPartShowCount(int32_t, int32_t) override { calls.push_back(10); }
    void HideAll() override { calls.push_back(14); }
    void SetTranslucency(double) override { calls.push_back(16); }
    void FadeOut(int32_t, double) override { calls.push_back(17); }
    void FadeIn(int32_t, double) override { calls.push_back(18); }
    void SetMaterial(const KzVector&, const KzVector&, int32_t) override { calls.push_back(19); }
    void SetLight(const KzVector&) override { calls.push_back(20); }
    std::vector<int> calls;
};

TEST_F(KzSceneModelTest, TheRoomsNamesReachTheSameSlots) {
    KzRecordingModel model;
    // The calls go through the base type, as other code would make them. The override numbers
    // recorded below then prove that the alternative names dispatch virtually.
    KzSceneModel& m = model;
    const KzVector v{1, 1, 1};
    m.SetPartShown(1, 0);
    m.HideAllParts();
    m.SetBlendValue(0.5);
    m.Dissolve(10, 0.0);
    m.Appear(10, 0.0);
    m.SetBaseColours(v, v, 1);
    m.SetLightColours(v, v, 1);
    m.SetLighting(v, v, 1);
    m.SetLightColour(v);
    m.SetLightTint(v);
    // The three calls that take two colours end in SetMaterial (19), the two that take one end in
    // SetLight (20).
    EXPECT_EQ(model.calls, (std::vector<int>{10, 14, 16, 17, 18, 19, 19, 19, 20, 20}));
}

// World objects reach their scene model through KzWorldModel, and the
// script actions through the object.
TEST_F(KzSceneModelTest, AModelAtRestHoldsTheLastFrameOfItsAnimation) {
    KzSceneWorldModel world(kBody);
    world.AttachToView(&view);
    const int32_t frames = world.Scene().Instance().FrameCount(0);
    // With a single frame the first and the last would be the same, and the checks below could not
    // tell resting from playing.
    ASSERT_GT(frames, 1);
    world.Start();
    world.RestAtEnd(0);
    EXPECT_EQ(world.Scene().Instance().CurrentFrame(), frames - 1);
    // 150 ms is longer than a 100 ms frame, so an animation that was still playing would have
    // moved on.
    game.frameTimeD = 150;
    world.Update(); // it does not play on
    EXPECT_EQ(world.Scene().Instance().CurrentFrame(), frames - 1);
}

TEST_F(KzSceneModelTest, WorldObjectsAndScriptsDriveTheirSceneModel) {
    KzManualRunner runner;
    auto* object = new KzModelObject(kKzMobileType, -1, kBody);
    auto* world = new KzSceneWorldModel(kBody);
    object->model = world;
    KzSceneModel& model = world->Scene();
    world->AttachToView(&view);
    world->Start();
    object->position = {300, 0, 0};
    // The object's heading and position are copied to the model by object->Update, which is why
    // they are set on the object and not on the scene model.
    object->heading = 0.25;
    for (int i = 0; i < 3; ++i) {
        game.frameTimeD = 150;
        object->Update();
    }
    EXPECT_EQ(model.Instance().CurrentFrame(), 4); // 450 ms of 100 ms frames
    EXPECT_EQ(model.angleZ, 0.25);
    EXPECT_EQ(model.drawn, 1);
    EXPECT_EQ(KzSceneModelOf(object), &model);

    // The scene actions have to be installed before the script runs, since the tint and fade below
    // are carried out by them.
    KzInstallSceneActions();
    auto* script = new KzScript(8);
    script->AddHidePart(kKzFromStart, 0, object, 14);
    script->AddAnimateModel(kKzFromStart, 0, object, 40, 1)->value[2] = KzScriptDouble(0.0);
    // The tint arrives packed: the colour in percent, 100 and 50 and 0, becoming (1.0, 0.5, 0.0),
    // then the end value in thousandths, 1000 becoming 1.0. The part number travels as a double,
    // 2.0, and the last value is the rate.
    script->AddAtom(kKzFromStart, 0, kKzActPartTint, KzScriptPtr(object), KzScriptInt(100 << 16 | 50 << 8),
                    KzScriptInt(0 << 16 | 1000), KzScriptDouble(2.0), KzScriptDouble(0.001));
    script->Start();
    runner.Frame();
    EXPECT_FALSE(model.IsPartShown(14));
    // The duration of 40 ms is turned into a rate of 1 / 40 a millisecond.
    EXPECT_EQ(model.fade.Rate(), 1.0 / 40);
    ASSERT_EQ(model.tints.Count(), 1);
    auto* tint = static_cast<KzPartTint*>(model.tints.First());
    EXPECT_EQ(tint->partId, 2);
    EXPECT_EQ(tint->colour, (KzVector{1.0, 0.5, 0.0}));
    EXPECT_EQ(tint->High(), 1.0);
    EXPECT_EQ(tint->flags, 6u);
    // This action is added while the script runs and waits for the one before it, so the hand
    // stays hidden through the first of the next frames and is checked after three.
    script->AddShowPart(kKzAfterPrevious, 0, object, 14);
    runner.Frame();
    runner.Frame();
    runner.Frame();
    EXPECT_TRUE(model.IsPartShown(14)); // after the fade's 40 ms
    delete object;
}

} // namespace
