// The model motion script and the character script in the running game,
// with frames of a fixed 20 ms.
#include "game/frame/KzMath.h"
#include "game/scene/KzCharacterScript.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModelObject.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/KzVtableSlot.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts one model object into the room of a live game and moves it by scripts. Since only the
// scripts are stepped, any change of position between two checks comes from the script under test.
class KzMotionScript : public KzLiveGame {
protected:
    void SetUp() override {
        // The order matters: the game must be started and a new game begun before there is a room
        // to add the model to.
        KzLiveGame::SetUp();
        Start();
        hero = NewGame();
        model = new KzType4Object(-1, 990);
        model->position = {20, 20, 2};
        gKzWorldMgr->AddObject(game->roomHost->room, model, 0);
    }
    // Script steps of 20 ms (the game's script step alone).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // The frame time exists as an integer and as a double; both are set to the same 20 ms
            // before each run so that code reading either one agrees.
            game->frameTime = 20;
            game->frameTimeD = 20.0;
            KzRunScripts(game->scripts);
        }
    }
    static bool Finite(const KzVector& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    KzHero* hero = nullptr;
    KzType4Object* model = nullptr;
};

// Pins positions in the virtual table. Adding, removing or reordering a virtual method shifts
// those behind it; Restart at 180 comes directly after PushHeightTo at 179, so even a method added
// at the end of the first group would show.
TEST_F(KzMotionScript, ThePushesKeepTheirSlots) {
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::Run), 9);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::HandleMessage), 12);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::StartWith), 135);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::SetTarget), 138);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::PushCircleAround), 149);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::PushTuneParam), 161);
    EXPECT_EQ(KzVirtualSlot(&KzSceneModelObject::PushHeightTo), 179);
    EXPECT_EQ(KzVirtualSlot(&KzCharacterScript::Restart), 180);
    EXPECT_EQ(KzVirtualSlot(&KzCharacterScript::PushFaceLocation), 201);
    EXPECT_EQ(KzVirtualSlot(&KzCharacterScript::PushAction25), 213);
}

TEST_F(KzMotionScript, ACircleKeepsItsSpeedWhileItsRadiusChanges) {
    auto* s = new KzSceneModelObject(4, model);
    const KzVector centre{20, 10, 0};
    KzScriptAtom* circle = s->PushCircleAround(kKzFromStart, 0, 0, 0, &centre, 0.0, 2000, 1, -1.0);
    // The model stands at (20, 20) and the centre at (20, 10), so the circle starts with radius
    // 10; this second atom brings it to 20 within 400 ms while the circle runs.
    s->PushRescaleCircle(kKzFromStart, 0, 0, 0, circle, 20.0, KzScriptInt(0), 400);
    s->StartWith(nullptr);
    EXPECT_EQ(model->controller, s);
    Steps(1);
    EXPECT_DOUBLE_EQ(circle->target.d, 10.0 + 10.0 * 20 / 400) << "the radius it found, growing";
    // One turn takes 2000 ms, so radius times rate is 10 / 2000 = 0.005 at the start. At radius 20
    // the rate has to fall to about half to keep that product.
    const double speed = 10.0 * (1.0 / 2000);
    Steps(30);
    EXPECT_DOUBLE_EQ(circle->target.d, 20.0);
    // The rate is adjusted step by step while the radius grows, hence the margin of 3 percent and
    // not an exact comparison.
    EXPECT_NEAR(circle->target.d * circle->value[3].d, speed, speed * 0.03) << "r times the rate stays";
    EXPECT_NEAR(std::hypot(model->position.x - centre.x, model->position.y - centre.y), 20.0, 1e-9);
    EXPECT_TRUE(Finite(model->velocity));
    EXPECT_GT(model->velocity.Length(), 0.0) << "the step's motion per ms";
    // The atom pointer must not be used from here on, as the script that holds it goes with the
    // model.
    delete model; // the script is cancelled with it
    model = nullptr;
    Steps(1);
    EXPECT_TRUE(game->scripts.IsEmpty());
}

TEST_F(KzMotionScript, OscillationLeavesAnAxisWithoutAmplitudeFree) {
    auto* s = new KzSceneModelObject(4, model);
    const KzVector amplitude{2, 0, 0};
    const KzVector drift{0, 0.01, 0};
    s->PushOscillate(kKzFromStart, 0, 0, 0, &amplitude, 1000, 0.0);
    s->PushMove(kKzFromStart, 0, 0, 0, &drift, 0, 0.0);
    s->StartWith(nullptr);
    Steps(25);
    // 25 steps are 500 ms, half the period, where the sine is back at 0: x is at 20 again while y
    // has moved on to 25. If the oscillation also wrote the axes with amplitude 0, y would have
    // stayed at 20.
    EXPECT_NEAR(model->position.x, 20.0 + 2.0 * std::sin(KzMath::twoPi * 25 * 20 / 1000.0), 1e-9);
    EXPECT_NEAR(model->position.y, 20.0 + 0.01 * 25 * 20, 1e-9) << "the move goes on along y";
    s->CancelAll(0);
}

TEST_F(KzMotionScript, MoveModeFourNeverGoesAgainstItsDirection) {
    auto* s = new KzSceneModelObject(2, model);
    const KzVector way{0.01, -0.02, 0};
    s->PushMove(kKzFromStart, 0, 0, 0, &way, 4, 0.0);
    s->StartWith(nullptr);
    KzVector before = model->position;
    double gone = 0.0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        // The direction is positive in x, negative in y and zero in z, so x may not fall, y may
        // not rise and z may not change at all. Standing still for a step is allowed.
        EXPECT_GE(model->position.x, before.x);
        EXPECT_LE(model->position.y, before.y);
        EXPECT_EQ(model->position.z, before.z);
        gone += model->position.x - before.x;
        before = model->position;
    }
    EXPECT_GT(gone, 0.0);
    // Full speed throughout would cover 0.01 x 20 ms x 50 steps = 10 units, the most the mode may
    // reach.
    EXPECT_LE(gone, 0.01 * 20 * 50);
    s->CancelAll(0);
}

TEST_F(KzMotionScript, RandomMovesStayWithinTheirBounds) {
    auto* s = new KzSceneModelObject(2, model);
    const KzVector maxima{1.0, 0.5, 0.0};
    s->PushRandomMove(kKzFromStart, 0, 0, 0, &maxima, 0.002, KzScriptInt(0));
    s->SetRepeat(kKzRepeatCount, 40);
    s->StartWith(nullptr);
    // The script ends by itself after its repeats; the limit of 2000 steps keeps the test finite
    // if it does not.
    for (int i = 0; i < 2000 && !game->scripts.IsEmpty(); ++i) {
        Steps(1);
        ASSERT_TRUE(Finite(model->position));
        // The distance is taken from the starting point, so repeated moves may not add up and
        // wander off. The limits lie 0.1 inside the maxima, 0.9 for 1.0 and 0.4 for 0.5, and the
        // axis with maximum 0 stays put.
        EXPECT_LE(std::fabs(model->position.x - 20.0), 0.9 + 1e-9);
        EXPECT_LE(std::fabs(model->position.y - 20.0), 0.4 + 1e-9);
        EXPECT_EQ(model->position.z, 2.0);
    }
}

TEST_F(KzMotionScript, SpeedZeroAndRadiusZeroGiveNoNaN) {
    auto* s = new KzSceneModelObject(4, model);
    const KzVector maxima{1.0, 1.0, 1.0};
    // At speed 0 a travel time worked out as distance over speed would divide by zero. The move
    // must still end, because the circle below waits for it.
    s->PushRandomMove(kKzFromStart, 0, 0, 0, &maxima, 0.0, KzScriptInt(0));
    // A circle round the point the model stands on: radius 0.
    KzScriptAtom* circle =
        s->PushCircleAround(kKzAfterPrevious, 0, 0, 0, &model->position, 0.0, 1000, 0, 0.0);
    // Rescales from radius 0 to 0 in 0 ms, so both the radius and the duration are zero divisors.
    // The next atom then grows the circle to 3 between 20 and 120 ms after it, well within the 400
    // ms stepped.
    s->PushRescaleCircle(kKzWithPrevious, 0, 0, 0, circle, 0.0, KzScriptInt(0), 0);
    s->PushRescaleCircle(kKzWithPrevious, 20, 0, 0, circle, 3.0, KzScriptInt(0), 100);
    s->StartWith(nullptr);
    Steps(20);
    EXPECT_TRUE(Finite(model->position));
    EXPECT_TRUE(std::isfinite(circle->value[3].d)) << "no division by the zero radius";
    EXPECT_GE(circle->value[3].d, 0.0);
    EXPECT_DOUBLE_EQ(circle->target.d, 3.0);
    s->CancelAll(0);
}

// Adds two characters whose region is set to 5. Clearing the region turns it into -1, so the field
// tells which of the two an action reached.
class KzCharacterScriptTest : public KzMotionScript {
protected:
    void SetUp() override {
        KzMotionScript::SetUp();
        for (KzNpc*& n : npc) {
            n = new KzNpc(gKzWorldMgr->TakeObjectId(), 50, "Walker");
            gKzWorldMgr->AddObject(game->roomHost->room, n, 0);
            n->region = 5;
        }
    }
    KzNpc* npc[2] = {};
};

TEST_F(KzCharacterScriptTest, ARebindMidScriptMovesTheNextActionsToTheNewCharacter) {
    auto* s = new KzCharacterScript(4, npc[0]);
    EXPECT_EQ(npc[0]->script, s);
    // The actions are due at 0, 20 and 40 ms, with the change of character between the two clears;
    // four steps cover them all.
    s->PushClearRegion(kKzFromStart, 0);
    s->PushRebind(kKzAfterPrevious, 20, npc[1]);
    s->PushClearRegion(kKzAfterPrevious, 20);
    s->Restart(nullptr);
    EXPECT_EQ(npc[0]->region, -1) << "the first acts at once";
    EXPECT_EQ(npc[1]->region, 5);
    bool rebound = false;
    for (int i = 0; i < 4; ++i) {
        Steps(1);
        // The state is caught while stepping because it does not last: when the script ends, the
        // second character's pointer is null again as well.
        rebound = rebound || (npc[1]->script == s && npc[0]->script == nullptr);
    }
    EXPECT_TRUE(rebound);
    EXPECT_EQ(npc[1]->region, -1);
    EXPECT_TRUE(game->scripts.IsEmpty());
    EXPECT_EQ(npc[1]->script, nullptr) << "the ended script let go of it";
}

TEST_F(KzCharacterScriptTest, FacingALocationAwayAddsPiAndCommandsBelow256NeverResolve) {
    auto* s = new KzCharacterScript(4, npc[0]);
    npc[0]->position = {25, 5, 0};
    KzScriptAtom* toward = s->PushFaceLocation(kKzFromStart, 0, 0, 0);
    KzScriptAtom* away = s->PushFaceLocation(kKzFromStart, 0, 0, 1);
    ASSERT_NE(toward, nullptr);
    // Turning away is half a turn added without wrapping, so the stored angle may be larger than a
    // full turn's usual range.
    EXPECT_DOUBLE_EQ(away->value[0].d, toward->value[0].d + KzMath::pi);
    EXPECT_DOUBLE_EQ(toward->value[0].d, npc[0]->HeadingTo({5, 15, 0}));
    // 255 is the largest code below the limit of 256, so the reference 1 must be stored as a plain
    // number and not be looked up as a place.
    KzScriptAtom* command = s->PushCommand(kKzFromStart, 0, 1, 255);
    EXPECT_FALSE(command->atPoint);
    EXPECT_EQ(command->value[0].i, 255) << "the code where the command action reads it";
    EXPECT_EQ(command->value[2].i, 1) << "the reference as it is, the command's argument";
    // The script was never started, so it is deleted by hand; its destructor must clear the
    // character's pointer to it.
    delete s;
    EXPECT_EQ(npc[0]->script, nullptr);
}

TEST_F(KzCharacterScriptTest, ACharacterDeletedWhileTheScriptHoldsItLeavesNothingDangling) {
    auto* s = new KzCharacterScript(4, npc[0]);
    KzWorldObject* holder = npc[0];
    // Takes the address of the pointer, not the character. The variable has to stay alive until
    // the action runs 200 ms later, and by then it holds null.
    s->PushRebindFrom(kKzFromStart, 200, &holder);
    s->PushClearRegion(kKzAfterPrevious, 0);
    s->PushAction2(kKzAfterPrevious, 0, 0);
    s->Restart(nullptr);
    gKzWorldMgr->DeleteObject(npc[0], 0);
    holder = nullptr;
    npc[0] = nullptr;
    EXPECT_EQ(s->Character(), nullptr);
    // 600 ms take the script past the rebind, so the two actions behind it run with no character.
    Steps(30); // clean under the sanitizers
    EXPECT_TRUE(game->scripts.IsEmpty());
}

} // namespace

namespace {

TEST_F(KzMotionScript, ScriptsCastSpawnParticlesGlowAndDrawTheCastLine) {
    KzSpellMgr& spells = *gKzSpellMgr;
    const int32_t health = hero->stats.GetStat(KzStats::kHealth);
    const KzVector point{10, 15, 2};
    const KzVector up{10, 15, 9};
    auto* s = new KzScript(8);
    s->AddCastSpell(kKzFromStart, 0, hero, 101522, 0, hero, 6, 0);
    s->AddParticles(kKzFromStart, 0, &point, 100 | 50 << 8, 10, 0, 30);
    s->AddActorGlow(kKzFromStart, 0, hero, 100, 500, 0);
    s->AddMovingEffect(kKzFromStart, 0, model, 100 << 16, 20, 200);
    s->AddLineEffect(kKzFromStart, 0, &point, &up, 0, 2.0);
    s->AddEndLineEffect(kKzAfterPrevious, 100);
    s->Start();
    // Checked before any step: Start itself already runs the actions due at time 0.
    EXPECT_EQ(hero->stats.GetStat(KzStats::kHealth), health - 6);
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0);
    EXPECT_NE(hero->attachedEffect, nullptr) << "the line is the hero's cast effect";
    EXPECT_EQ(spells.effects.Count(), 4) << "the strike's bolt, the glow, the following glow and the line";
    // 400 ms are enough for the line's end, due 100 ms after the action before it, and for the
    // script to finish.
    Steps(20);
    EXPECT_EQ(hero->attachedEffect, nullptr) << "dropped";
    EXPECT_TRUE(game->scripts.IsEmpty());
}

} // namespace
