// The script actions of the game frame and the world, each run from a script
// against the live objects of the running game.
#include "tests/game/main/KzLiveGame.h"

#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/world/Kz2DObject.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/world/KzProximityTrigger.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"

#include <cmath>
#include <vector>

namespace {

// Runs scripts against a live game and checks what their atoms do to sounds, flags, world objects
// and the hero. A test makes a script, queues atoms with the Add calls, starts it and moves the
// manual clock on with Frames; Running then tells whether the script is still in the game's list,
// which is how the tests see that an atom is waiting for its sound, animation or movement. Some
// effects are checked straight after Start, before a frame has run. The model declared here draws
// nothing and just notes the animations it is asked to preload.
class KzPreloadModel : public KzWorldModel {
public:
    void SetPose(const KzVector&, double, double, double, double) override {}
    void AttachToView(KzWorldView*) override {}
    void Update() override {}
    void Draw() override {}
    void Hide() override {}
    void Show() override {}
    void Start() override {}
    void PreloadAnimation(int32_t animation) override { preloaded.push_back(animation); }
    std::vector<int32_t> preloaded;
};

// The sound held by its channel's reservation, or null.
const KzSoundChannel* iChannelOf(const Sound* sound) {
    return sound != nullptr ? &gKzSoundMgr->Mixer().Channel(sound->ChannelIndex()) : nullptr;
}

class KzLiveActions : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        hero = NewGame(0);
    }
    // A script of the game's list, started.
    KzScript* Script(int32_t capacity = 8) { return new KzScript(capacity); }
    // Compares addresses and never reads through the script pointer, so it can be asked about a
    // script that has ended and may already be deleted.
    bool Running(const KzScript* script) const {
        for (KzListNode* n = game->scripts.First(); n != nullptr; n = n->Next()) {
            if (n == script) {
                return true;
            }
        }
        return false;
    }

    KzHero* hero = nullptr;
};

} // namespace

TEST_F(KzLiveActions, EveryActionOfTheFrameAndTheWorldIsThere) {
    const int32_t ours[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            18, 19, 22, 23, 25, 27, 28, 39, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                            55, 56, 57, 60, 61, 62, 64, 68, 75, 81, 94, 98, 42, 67, 71, 72};
    // Each code is an EXPECT of its own, so one run names every action that is not registered.
    for (const int32_t code : ours) {
        EXPECT_NE(KzScriptAtom::GetAction(code), nullptr) << code;
    }
}

TEST_F(KzLiveActions, SoundsPlayAtTheirVolumeAndTheAtomWaitsForTheirEnd) {
    Sound* music = nullptr;
    KzScript* s = Script();
    s->AddPlaySound(kKzFromStart, 0, 70000, 0.5, -1, reinterpret_cast<void**>(&music));
    s->AddPlaySample(kKzFromStart, 0, 60300, 0.25, 0);
    s->AddPreloadSound(kKzFromStart, 0, 60347);
    s->Start();
    Frames(1);
    ASSERT_NE(music, nullptr) << "the streamed sound goes out through the variable";
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Streamed(), 1);
    EXPECT_EQ(iChannelOf(music)->keep, 1) << "the variable holds it";
    EXPECT_DOUBLE_EQ(iChannelOf(music)->volume.value, 0.5);
    EXPECT_TRUE(SoundOf(60300));
    // The preloaded sample is looked for in the cache by its number, since SoundOf sees nothing
    // but sounds that hold a mixer channel.
    bool cached = false;
    for (KzListNode* n = gKzSoundMgr->Cache().First(); n != nullptr; n = n->Next()) {
        cached = cached || static_cast<KzSoundSample*>(n)->Number() == 60347;
    }
    EXPECT_TRUE(cached);
    Frames(20);
    EXPECT_FALSE(SoundOf(60300)) << "the sample played out and went";
    EXPECT_TRUE(Running(s)) << "the looping music holds its atom";

    // A fade to silence lets the music go; its atom and the first one end.
    KzScript* fade = Script();
    fade->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(&music), 0.0, 100);
    fade->Start();
    // No frame has run since Start, so the atom clears the variable as the fade begins and not as
    // it ends. The test must not use the sound through this variable again, and asks for it by
    // number instead.
    EXPECT_EQ(music, nullptr);
    Frames(15);
    EXPECT_FALSE(SoundOf(70000));
    EXPECT_FALSE(Running(fade));
    EXPECT_FALSE(Running(s));
}

TEST_F(KzLiveActions, AReplayedSoundPlaysAgainAndAFadeThatIsCancelledLetsItGo) {
    Sound* held = new Sound(60300, 0);
    // The reservation is what keeps the sound on its channel after it has played out. In the test
    // above the same sample, played without one, was gone after as many frames.
    held->Channel().keep = 1;
    KzScript* s = Script();
    s->AddReplaySound(kKzFromStart, 0, reinterpret_cast<void**>(&held), 0.75, 0);
    s->Start();
    Frames(1);
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_DOUBLE_EQ(iChannelOf(held)->volume.value, 0.75);
    Frames(20);
    EXPECT_FALSE(Running(s));
    ASSERT_TRUE(SoundOf(60300)) << "kept: it only stopped";

    KzScript* fade = Script();
    fade->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(&held), 0.5, 5000);
    fade->Start();
    Frames(1);
    fade->CancelAll(0);
    // Read before the next frame runs, while the sound still has its channel. The variable is
    // still set here, unlike after the fade to 0.0 in the test above.
    EXPECT_EQ(iChannelOf(held)->keep, 0) << "let go";
    Frames(2);
    EXPECT_FALSE(SoundOf(60300));
}

TEST_F(KzLiveActions, FlagsTheRoomHoldAndPreloads) {
    auto* thing = new KzMobileObject(kKzMobileType, gKzWorldMgr->TakeObjectId(), 12);
    gKzWorldMgr->AddObject(kStartRoom, thing, 0);
    auto* model = new KzPreloadModel;
    thing->model = model;
    // Set beforehand, so that the clearing atom has a flag to clear.
    game->gameState->SetFlag(41, true);
    KzScript* s = Script();
    s->AddSetFlag(kKzFromStart, 0, 40);
    s->AddClearFlag(kKzFromStart, 0, 41);
    s->AddSetFlag(kKzFromStart, 0, 9999); // no such flag: nothing
    s->AddHoldRoom(kKzFromStart, 0, 1);
    s->AddHoldRoom(kKzFromStart, 0, 1);
    s->AddPreloadAnimation(kKzFromStart, 0, thing, 33);
    s->Start();
    Frames(1);
    EXPECT_TRUE(game->gameState->Flag(40));
    EXPECT_FALSE(game->gameState->Flag(41));
    EXPECT_EQ(*game->roomHold, 3) << "the room's own 1, then two holds";
    EXPECT_EQ(model->preloaded, std::vector<int32_t>{33});

    KzScript* release = Script();
    // Four releases meet a count of 3: it goes to 2, 1 and 0, and the fourth must leave it there
    // instead of making it negative.
    for (int i = 0; i < 4; ++i) {
        release->AddHoldRoom(kKzFromStart, 0, -1);
    }
    release->Start();
    Frames(1);
    EXPECT_EQ(*game->roomHold, 0) << "it stops at 0";
}

TEST_F(KzLiveActions, A2DObjectAnimatesToItsFrameAndTheAtomWaits) {
    auto* door = new Kz2DObject(gKzWorldMgr->TakeObjectId(), 210000);
    door->frameCount = 5;
    door->frameDelay = 50;
    gKzWorldMgr->AddObject(kStartRoom, door, 0);
    KzScript* s = Script();
    s->AddAnimateToFrame(kKzFromStart, 0, door, -1, 60300, 0);
    s->Start();
    // A target of -1 stands for the last frame, 4 of the five numbered from 0. At 50 ms a step the
    // door needs 200 ms: after five game frames of 20 ms it is on its way, after fifteen it has
    // arrived.
    EXPECT_EQ(door->targetFrame, -1);
    EXPECT_TRUE(SoundOf(60300)) << "the sound plays at the door";
    Frames(5);
    EXPECT_GT(door->frame, 0);
    EXPECT_LT(door->frame, 4);
    EXPECT_TRUE(Running(s));
    Frames(10);
    EXPECT_EQ(door->frame, 4);
    EXPECT_FALSE(Running(s));

    // Back to the first frame, and a loop that never holds its atom.
    KzScript* back = Script();
    back->AddAnimateToFrame(kKzFromStart, 0, door, 0, 0, 0);
    back->AddAnimateToFrame(kKzAfterPrevious, 0, door, Kz2DObject::kPlayContinuously, 0, 0);
    back->Start();
    Frames(20);
    EXPECT_FALSE(Running(back));
    const int32_t shown = door->frame;
    // Three game frames are 60 ms, enough for one step of 50 ms and far too short for the whole
    // loop of five, so the door can't be back at the frame noted.
    Frames(3);
    EXPECT_NE(door->frame, shown) << "it loops";
}

TEST_F(KzLiveActions, AProximityTriggerFiresOnceOnEntryAndOnceOnLeaving) {
    // Static, so that the trigger's lambda can reach it without a capture. It outlives the test
    // for the same reason, hence the clear before use.
    static std::vector<int32_t> calls;
    calls.clear();
    KzLocation east;
    ASSERT_TRUE(gKzRegionManager->GetLocation(1, east));
    game->roomHost->AddProximityTrigger([](KzProximityTrigger*, int32_t inside) { calls.push_back(inside); },
                                        &east.position, 3.0, 1);
    Frames(3);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(hero->MoveToLocation(1), 1);
    // The cap on the frames turns a walk that never ends into a failed check below instead of a
    // test that hangs.
    for (int i = 0; i < 1000 && hero->RunningCommand() >= 0; ++i) {
        Frames(1);
    }
    Frames(5);
    EXPECT_EQ(calls, std::vector<int32_t>{1});
    ASSERT_EQ(hero->MoveToLocation(0), 1);
    Frames(200);
    EXPECT_EQ(calls, (std::vector<int32_t>{1, 0}));
}

TEST_F(KzLiveActions, ABoundScriptSwingsGlidesAndCirclesItsCharacter) {
    const KzVector start = hero->position;
    auto* bob = new KzMultiModelObject(4, nullptr);
    const KzVector amplitude{0.0, 0.0, 0.3};
    bob->AddMoveStep(kKzFromStart, 0, 0, 0, &amplitude, 2000, 0, 0);
    ASSERT_EQ(bob->StartBound(hero), 1);
    double lowest = start.z, highest = start.z;
    // A hundred frames of 20 ms make the 2000 ms of one whole swing, so both the highest and the
    // lowest point are passed.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        lowest = std::min(lowest, hero->position.z);
        highest = std::max(highest, hero->position.z);
        EXPECT_DOUBLE_EQ(hero->position.x, start.x) << "an axis without amplitude is left alone";
    }
    EXPECT_NEAR(highest - start.z, 0.3, 0.01);
    EXPECT_NEAR(start.z - lowest, 0.3, 0.01);
    // Ended before the glide begins, as two scripts moving the hero at once would upset the exact
    // comparison with the glide's end point.
    bob->CancelAll(0);

    auto* glide = new KzMultiModelObject(4, hero);
    const KzVector to{12.0, 16.0, 2.0};
    glide->PushMoveToPoint(kKzFromStart, 0, &to, 200);
    glide->Start();
    // The glide takes 200 ms, which is ten frames: five find the hero between the ends, and ten
    // more find him exactly at the target.
    Frames(5);
    EXPECT_GT(hero->position.x, start.x);
    EXPECT_LT(hero->position.x, to.x);
    Frames(10);
    EXPECT_EQ(hero->position, to);
    EXPECT_EQ(hero->region, gKzRegionManager->FindRegion(to, 0.0));

    // A circle round the hero's present bearing to a centre object, a turn
    // every 1000 ms, facing along the circle.
    auto* centre = new KzMobileObject(kKzMobileType, gKzWorldMgr->TakeObjectId(), 12);
    centre->position = KzVector(22.0, 16.0, 0.0);
    gKzWorldMgr->AddObject(kStartRoom, centre, 0);
    auto* circle = new KzMultiModelObject(4, hero);
    circle->AddAtom(kKzFromStart, 0, KzMultiModelObject::kCircle, KzScriptDouble(0.0), KzScriptPtr(centre),
                    KzScriptInt(1), KzScriptDouble(-1.0), KzScriptDouble(1.0 / 1000.0));
    circle->Start();
    Frames(25); // half a turn
    // The hero begins at x 12 with the centre at x 22, a distance of 10. Half a turn at that
    // distance takes him to the far side, 22 + 10 = 32, with y back at 16.
    EXPECT_NEAR(hero->position.x, 32.0, 0.5);
    EXPECT_NEAR(hero->position.y, 16.0, 0.5);
    // The centre goes: the circle ends instead of reaching it.
    gKzWorldMgr->DeleteObject(centre, 0);
    Frames(1);
    EXPECT_FALSE(Running(circle));
}

TEST_F(KzLiveActions, JumpToFliesABallisticArcOntoTheEntryPoint) {
    // The start room's regions pull at 0.002 units per ms squared.
    KzLocation east;
    ASSERT_TRUE(gKzRegionManager->GetLocation(1, east));
    KzScript* s = Script();
    s->AddFaceEntryAndAnimate(kKzFromStart, 0, hero, 1, 2.0);
    s->Start();
    // Rising to 2.0 against a pull of 0.002 needs the square root of 0.008, about 0.089 units per
    // ms, and up and down together take about 89 ms.
    const double rise = std::sqrt(2.0 * 2.0 * 0.002);
    const double flight = 2.0 * rise / 0.002;
    double highest = 0.0;
    int frames = 0;
    while (Running(s) && frames < 1000) {
        Frames(1);
        ++frames;
        // The height is seen once a frame and not at the very top. At 40 ms it is about 3.58 -
        // 1.60 = 1.98, which is why the check allows 0.05.
        highest = std::max(highest, hero->position.z);
    }
    EXPECT_NEAR(frames * KzGame::kFrameTime, flight, 2.0 * KzGame::kFrameTime);
    EXPECT_NEAR(highest, 2.0, 0.05);
    EXPECT_EQ(hero->position, east.position);
    EXPECT_DOUBLE_EQ(hero->heading, east.heading);
}

TEST_F(KzLiveActions, CommandProgramsWalkOrPlayTheirAnimation) {
    for (const int32_t code : {262, 264, 266, 267, 268}) {
        // Back to the first entry point for each code, or the later commands would find the hero
        // already at their goal.
        hero->PlaceAt(0, 0);
        ASSERT_EQ(hero->ExecuteCommand(KzCommand{code, 1, 0, nullptr}, 0), 1) << code;
        EXPECT_EQ(hero->RunningCommand(), code);
        for (int i = 0; i < 1000 && hero->RunningCommand() >= 0; ++i) {
            Frames(1);
        }
        KzLocation east;
        ASSERT_TRUE(gKzRegionManager->GetLocation(1, east));
        EXPECT_NEAR(hero->position.x, east.position.x, 1e-6) << code;
        EXPECT_NEAR(hero->position.y, east.position.y, 1e-6) << code;
    }
    for (const int32_t code : {271, 280, 301}) {
        // The argument packs two numbers: the animation in the low 16 bits and its parameter above
        // them, so 22 and 3 travel as 196630.
        ASSERT_EQ(hero->ExecuteCommand(KzCommand{code, 22 | (3 << 16), 0, nullptr}, 0), 1) << code;
        EXPECT_EQ(hero->motion.animation, 22);
        EXPECT_EQ(hero->motion.animationParam, 3);
        Frames(100);
        EXPECT_LT(hero->RunningCommand(), 0) << code << " ends with its animation";
        ASSERT_EQ(hero->ExecuteCommand(KzCommand{code, 0, 0, nullptr}, 0), 1);
        EXPECT_LT(hero->RunningCommand(), 0) << code << " without an animation ends at once";
    }
}
