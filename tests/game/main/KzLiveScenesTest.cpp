// What the rooms' scenes ask of scripts in the running game: walking,
// placing and commands at points, the view's light, room changes, the
// objects a scene makes and removes, glows, lines, loops and the scene word.
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a new game with the hero in it, pushes actions on a script, starts it and
// steps frames until the effect can be checked. Actions due at offset 0 already run inside the
// start call, so several tests check results before any frame has passed; later ones need frames.
// Location 1 is the common target, kept in `east`, so actions given a point and actions given a
// location number can be checked alike.
class KzLiveScenes : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        hero = NewGame(0);
        // A fatal failure here makes gtest skip the test body, so no test runs with an unfilled
        // `east`.
        ASSERT_TRUE(gKzRegionManager->GetLocation(1, east));
    }
    // Frames until the script has ended (at most n).
    int FramesUntilEnded(int n) {
        // The check comes before the frame, so a script that ended inside its start call gives 0.
        // A script that ends during the last allowed frame still gives n: with n = 3 the checks
        // fall after 0, 1 and 2 frames. Callers therefore expect less than n. The whole script
        // list must be empty, not just the caller's script.
        for (int i = 0; i < n; ++i) {
            if (game->scripts.IsEmpty()) {
                return i;
            }
            Frames(1);
        }
        return n;
    }
    // Compares x and y only; the height is left unchecked.
    void ExpectAtEast(const char* what) const {
        EXPECT_NEAR(hero->position.x, east.position.x, 1e-6) << what;
        EXPECT_NEAR(hero->position.y, east.position.y, 1e-6) << what;
    }

    KzHero* hero = nullptr;
    KzLocation east;
};

TEST_F(KzLiveScenes, TheScenesActionsAreInstalled) {
    for (const int32_t code :
         {kKzActObjectGlow, kKzActViewLightFade, kKzActRoomChange, kKzActObjectSlot2, kKzActReleaseModel,
          kKzActRestart, kKzActCancel, kKzActProjectile, kKzActCreateType4, kKzActCreateWorldItem,
          kKzActRemoveWorldObject, kKzActFrameRange}) {
        // EXPECT rather than ASSERT, so one run reports every code that has no action.
        EXPECT_NE(KzScriptAtom::GetAction(code), nullptr) << code;
    }
}

TEST_F(KzLiveScenes, WalkingGoingAndPlacingAtAPointReachTheIt) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers; hero and point
        // must come in as arguments.
        KzScriptAtom* (*push)(KzScript& s, KzHero* hero, const KzVector& at);
    };
    const Case cases[] = {
        {"WalkToPoint",
         [](KzScript& s, KzHero* h, const KzVector& at) { return s.WalkToPoint(0, 0, h, at); }},
        {"GoToPoint",
         [](KzScript& s, KzHero* h, const KzVector& at) { return s.GoToPoint(0, 0, h, at, -1); }},
        {"PlaceAtPoint",
         [](KzScript& s, KzHero* h, const KzVector& at) { return s.PlaceAtPoint(0, 0, h, at, -2); }},
    };
    for (const Case& c : cases) {
        // Back to the origin for each case; otherwise the second would start at the target and
        // pass without moving.
        hero->PlaceAt(0, 0);
        // Read after PlaceAt, since an earlier walk may have turned the hero.
        const double heading = hero->heading;
        auto* s = new KzScript(2);
        c.push(*s, hero, east.position);
        s->Start();
        EXPECT_LT(FramesUntilEnded(1000), 1000) << c.name << " ends when the hero is there";
        ExpectAtEast(c.name);
        // The region has to follow the position, whichever way the hero got there.
        EXPECT_EQ(hero->region, gKzRegionManager->FindRegion(east.position, 0.0)) << c.name;
        // The std::string makes this a comparison of text; two const char pointers would compare
        // addresses.
        if (std::string(c.name) == "PlaceAtPoint") {
            EXPECT_DOUBLE_EQ(hero->heading, heading) << "placing keeps the heading";
        }
    }
}

TEST_F(KzLiveScenes, TheCharacterScriptsPointAndCommandPushesActWhereTheyPointed) {
    struct Case {
        const char* name;
        // Cases that name location 1 ignore `at`. Both kinds must end at the same point, so one
        // check serves the whole table.
        KzScriptAtom* (*push)(KzCharacterScript& s, const KzVector& at);
    };
    const Case cases[] = {
        {"1 at a record",
         [](KzCharacterScript& s, const KzVector& at) { return s.PushAction1AtRecord(0, 0, &at); }},
        {"1 at a location", [](KzCharacterScript& s, const KzVector&) { return s.PushAction1At(0, 0, 1); }},
        {"4 at a location", [](KzCharacterScript& s, const KzVector&) { return s.PushAction4At(0, 0, 1); }},
        {"4 at a record",
         [](KzCharacterScript& s, const KzVector& at) { return s.PushAction4AtRecord(0, 0, &at, -1); }},
        {"7 at a location",
         [](KzCharacterScript& s, const KzVector&) { return s.PushPlaceAtLocation(0, 0, 1); }},
        {"7 at a record",
         [](KzCharacterScript& s, const KzVector& at) { return s.PushAction7At(0, 0, &at, -1); }},
        {"a command at a record",
         [](KzCharacterScript& s, const KzVector& at) { return s.PushCommandAtRecord(0, 0, &at, 260); }},
        {"a location command",
         [](KzCharacterScript& s, const KzVector&) { return s.PushCommand(0, 0, 1, 260); }},
        {"an entry command",
         [](KzCharacterScript& s, const KzVector&) { return s.PushCommand(0, 0, 1, 263); }},
        {"a command with a point",
         [](KzCharacterScript& s, const KzVector& at) {
             // Here the point travels as separate numbers instead of a pointer to a vector.
             return s.PushCommandValues(0, 0, 260, at.x, at.y, 0);
         }},
    };
    for (const Case& c : cases) {
        hero->PlaceAt(0, 0);
        auto* s = new KzCharacterScript(2, hero);
        ASSERT_NE(c.push(*s, east.position), nullptr) << c.name;
        // Null is enough here because the hero was given to the constructor.
        s->Restart(nullptr);
        EXPECT_LT(FramesUntilEnded(1000), 1000) << c.name;
        ExpectAtEast(c.name);
    }
    // A turn with its heading among the extra values.
    auto* s = new KzCharacterScript(2, hero);
    // The heading takes the first extra value, the place that held x in the case above.
    s->PushCommandValues(0, 0, kKzCmdTurnTo, 1.25, 0.0, 0);
    s->Restart(nullptr);
    FramesUntilEnded(1000);
    EXPECT_NEAR(hero->heading, 1.25, 1e-6);
}

TEST_F(KzLiveScenes, TheViewsLightFadesAndARoomChangeIsCarriedOut) {
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    auto* s = new KzScript(4);
    s->AddViewLightFade(kKzFromStart, 0, KzVector{0.2, 0.4, 0.6}, 200);
    s->Start();
    Frames(5);
    // After 5 frames of a 200 ms fade the red part must lie strictly between the target 0.2 and
    // full light 1.0.
    EXPECT_GT(view->lightColour.x, 0.2) << "on its way";
    EXPECT_LT(view->lightColour.x, 1.0);
    Frames(10);
    // Compared exactly: the fade must finish on the target itself, not merely near it.
    EXPECT_EQ(view->lightColour, (KzVector{0.2, 0.4, 0.6}));
    EXPECT_TRUE(game->scripts.IsEmpty());

    s = new KzScript(2);
    // With duration 0 the light is set within Start, and the one number goes to all three colour
    // parts.
    s->AddViewLightFadeScalar(kKzFromStart, 0, 1.0, 0);
    s->AddRoomChange(kKzAfterPrevious, 0, kOtherRoom, 0, 0, 0);
    s->Start();
    // `view` belongs to the room being left, so it is read before any frame can carry out the
    // change; afterwards the host is fetched afresh.
    EXPECT_EQ(view->lightColour, (KzVector{1.0, 1.0, 1.0}));
    Frames(3);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kOtherRoom);
}

TEST_F(KzLiveScenes, AScenesObjectsAreMadeAndRemovedWhenDue) {
    KzRoomServices& services = *gKzRoomServices;
    KzWorldObject* light = nullptr;
    auto* s = new KzScript(4);
    // The script gets the address of `light` and fills it when the action runs, so the variable
    // has to outlive the action.
    s->CreateType4Object(kKzFromStart, 0, &light, 801, KzVector{3.0, 4.0, 5.0}, 2);
    // Offset 40 keeps the item from being made during Start, and the last argument, 1, puts it at
    // location 1.
    s->CreateWorldItem(kKzFromStart, 40, KzInventoryMgr::kMoney, 1);
    s->Start();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(static_cast<KzType4Object*>(light)->position, (KzVector{3.0, 4.0, 5.0}));
    EXPECT_EQ(services.FindItemObject(KzInventoryMgr::kMoney), nullptr) << "not due yet";
    Frames(3);
    KzItemObject* coins = services.FindItemObject(KzInventoryMgr::kMoney);
    ASSERT_NE(coins, nullptr);
    EXPECT_NEAR(coins->position.x, east.position.x, 1e-6);
    s = new KzScript(2);
    // The id is copied out now; `coins` is not used again once the item has been removed.
    s->RemoveWorldObject(kKzFromStart, 0, coins->id);
    // Passing the pointer's address lets the action clear it as well, which the last check relies
    // on.
    s->AddDeleteObject(kKzFromStart, 0, &light);
    s->Start();
    Frames(1);
    EXPECT_EQ(services.FindItemObject(KzInventoryMgr::kMoney), nullptr);
    EXPECT_EQ(light, nullptr);
}

TEST_F(KzLiveScenes, AModelScriptGlowsItsObjectThenReleasesIt) {
    auto* model = new KzType4Object(-1, 990);
    gKzWorldMgr->AddObject(game->roomHost->room, model, 0);
    // Other effects may already be present, so only the increase is checked.
    const int32_t before = gKzSpellMgr->effects.Count();
    auto* s = new KzSceneModelObject(4, model);
    const KzVector colour{1.0, 0.5, 0.0};
    s->PushAction36(kKzFromStart, 0, &colour, 200);
    // Chained to the glow, so the model is released only when the 200 ms are over.
    s->PushAction78(kKzAfterPrevious, 0);
    s->StartWith(nullptr);
    EXPECT_EQ(gKzSpellMgr->effects.Count(), before + 1) << "the glow";
    Frames(5);
    EXPECT_FALSE(game->scripts.IsEmpty()) << "the glow is waited out";
    Frames(15);
    EXPECT_TRUE(game->scripts.IsEmpty());
    bool gone = true;
    // By now the model may be gone, so its address is only compared and never followed.
    KzForEach<KzWorldObject>(*game->roomHost->objects, [&](KzWorldObject* o) { gone = gone && o != model; });
    EXPECT_TRUE(gone);
}

TEST_F(KzLiveScenes, CirclesAndSwingsEndAfterTheirDuration) {
    auto* model = new KzType4Object(-1, 990);
    model->position = {20, 20, 2};
    gKzWorldMgr->AddObject(game->roomHost->room, model, 0);
    for (const bool swing : {false, true}) {
        auto* s = new KzSceneModelObject(2, model);
        const KzVector amplitude{0, 0, 1};
        if (swing) {
            s->PushOscillate(kKzFromStart, 0, 0, 300, &amplitude, 1000, 0.0);
        } else {
            s->PushCircleObject(kKzFromStart, 0, 0, 300, hero, 0.0, 1000, 0, -1.0);
        }
        s->StartWith(nullptr);
        const int frames = FramesUntilEnded(100);
        // A script can end only on a frame, so the 300 ms are checked as a window from 280 to 340.
        EXPECT_GE(frames * KzGame::kFrameTime, 280) << swing;
        EXPECT_LE(frames * KzGame::kFrameTime, 340) << swing;
    }
    // Without a duration it goes on until it is ended.
    auto* s = new KzSceneModelObject(2, model);
    // The same argument that held 300 above is 0 here, which means no end.
    s->PushCircleObject(kKzFromStart, 0, 0, 0, hero, 0.0, 1000, 0, -1.0);
    s->StartWith(nullptr);
    Frames(50);
    EXPECT_FALSE(game->scripts.IsEmpty());
    // This script would never end by itself, so the test ends it.
    s->CancelAll(0);
}

TEST_F(KzLiveScenes, TheMultiModelObjectIsTheCharacterScriptWithTheRoomsPushes) {
    KzMultiModelObject* puppet = gKzRoomServices->CreateMultiModelObject(4, nullptr);
    ASSERT_NE(puppet, nullptr);
    KzWorldObject* held = hero;
    puppet->PushAdoptCharacter(kKzFromStart, 0, &held);
    puppet->PushPlaceAtEntryPoint(kKzAfterPrevious, 0, 1);
    puppet->PushAnimation(kKzAfterPrevious, 0, 25, -1);
    // The adoption is itself an action and has not run yet, so there is no character to start with
    // and the result is 0.
    EXPECT_EQ(puppet->StartBound(nullptr), 0) << "nothing bound yet";
    // All three actions take effect within this call: adopting, then placing, then the animation,
    // each waiting for the one before. The checks below run without a frame.
    puppet->StartWith(nullptr);
    ExpectAtEast("placed at entry 1");
    EXPECT_EQ(puppet->Character(), hero);
    EXPECT_EQ(hero->motion.animation, 25);
    puppet->CancelAll(0);
    // The puppet's glide and its swing, bound by StartBound.
    auto* glide = gKzRoomServices->CreateMultiModelObject(2, nullptr);
    // The hero already stands at location 1 in x and y, so this target differs from the location
    // only by one unit of height.
    const KzVector to{east.position.x, east.position.y, east.position.z + 1.0};
    glide->PushMoveToPoint(kKzFromStart, 0, &to, 100);
    ASSERT_EQ(glide->StartBound(hero), 1);
    EXPECT_LT(FramesUntilEnded(50), 50);
    EXPECT_EQ(hero->position, to);
}

TEST_F(KzLiveScenes, AProjectileDrawsTheCastLineUntilItArrives) {
    // Counting the height as well, the distance is about 30.2 units or 1007 ms, which still falls
    // between the two checks at roughly 900 and 1100 ms.
    const KzVector point = hero->position.Add({30.0, 0.0, 3.5});
    auto* s = new KzScript(2);
    s->Projectile(kKzFromStart, 0, point, 2, 3.0);
    s->AddEndLineEffect(kKzAfterPrevious, 0);
    s->Start();
    EXPECT_NE(hero->attachedEffect, nullptr) << "the line";
    // 30 units at 3 units per 100 ms: a second.
    Frames(900 / KzGame::kFrameTime);
    EXPECT_NE(hero->attachedEffect, nullptr);
    Frames(200 / KzGame::kFrameTime);
    EXPECT_EQ(hero->attachedEffect, nullptr) << "dropped once it arrived";
}

TEST_F(KzLiveScenes, AFrameRangeStaysWithinThePicturesFrames) {
    KzGraphic* graphic = gKzRoomServices->CreateGraphic(120000);
    ASSERT_NE(graphic, nullptr);
    const int32_t frames = graphic->FrameCount();
    // With no frames, the last index frames - 1 would be -1 and the ranges below would mean
    // nothing.
    ASSERT_GT(frames, 0);
    auto* s = new KzScript(2);
    s->SetFrameRange(kKzFromStart, 0, graphic, 0, frames - 1);
    // Both ends lie outside the picture: -5 is raised to 0, and 1000 is lowered to the last frame
    // if the picture has fewer.
    s->SetFrameRange(kKzFromStart, 0, graphic, -5, 1000);
    s->Start();
    EXPECT_EQ(graphic->loopStart, 0);
    // The end is one past the last frame, held with 16 fraction bits: a picture of 10 frames gives
    // 10 << 16 = 655360.
    EXPECT_EQ(graphic->loopEnd, frames << 16);
    // The test deletes the graphic itself, and only after Start, because the pushed actions use
    // the pointer.
    delete graphic;
}

TEST_F(KzLiveScenes, TheSceneWordShowsTheBusyCursorUntilTheSceneEndsOrTheRoomChanges) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    // The middle of the view, so that the cursor checked is the one shown over the room.
    ui.SetMousePos(KzPoint{(game->viewRect.left + game->viewRect.right) / 2,
                           (game->viewRect.top + game->viewRect.bottom) / 2});
    auto* s = new KzScript(1);
    s->AddSetInterfaceValue(kKzFromStart, 0, 0);
    s->Start();
    Frames(1);
    EXPECT_EQ(ui.cursorShown, kKzCursorBusy);
    KzRoomTarget again{kOtherRoom, 0, 0};
    // Called directly and not from the script, so it is the room change that has to bring the
    // scene word back to 1.
    game->ChangeRoom(&again, 0, 0);
    Frames(1);
    EXPECT_EQ(ui.sceneWord, 1);
    EXPECT_NE(ui.cursorShown, kKzCursorBusy);
}

} // namespace
