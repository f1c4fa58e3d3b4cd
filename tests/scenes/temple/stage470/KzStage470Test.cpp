// The dryad woods (470) on the room bench: the entry and the ambience
// chain, offerings at the spots with the melody in the order of play, the
// repeated and lent offerings, the dance of the seven lights stepped to its
// times with and without the gift of the wood, the punishment over the spot
// where the weapon was raised, the pending warning, the Dancer's and the
// hero's handlers, HandleEvent as a table, a save and load mid-room, a
// leave-and-return, and tvx5 clicking a tree.
#include "tests/scenes/temple/KzTempleBench.h"

#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzRegionManager.h"
#include "scenes/temple/stage470/KzStage470Room.h"

namespace {

constexpr int32_t kDancerKind = 98;
constexpr int32_t kCountingItem = 101139;
constexpr int32_t kLentItem = 101216;
constexpr int32_t kWood = 101198;
constexpr int32_t fGotWood = 200;
constexpr int32_t pfDanceDryads = 606;
constexpr int32_t pfMagicWood = 651;
constexpr int32_t kQueryItem = KzQueryOf(kKzEventUseItem);
// The spots' nouns in the table's order, and the melody.
constexpr int32_t kNouns[] = {1, 2, 3, 6, 8, 10, 11};
constexpr int32_t kNotes[] = {70046, 70047, 70052, 70050, 70051, 70053, 70055};

class KzStage470 : public KzTempleBench {
protected:
    void SetUp() override {
        KzTempleBench::SetUp();
        scenario.room = {470, 0, 0};
        scenario.previousRoom = 900;
        scenario.items = {{kCountingItem, 1}};
    }

    KzStage470Room* Woods() const { return static_cast<KzStage470Room*>(Room()); }

    void EnterRoom() {
        Enter();
        ASSERT_EQ(RoomNumber(), 470);
        ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 60000));
        trace.Take();
    }

    // The pipes at a spot, to the end of the offering (the seventh note's
    // dance, with the gift, lasts some 170 s).
    void Play(int32_t noun, int32_t verb = 57) {
        ASSERT_EQ(Handle(kQueryItem, noun, verb), 0);
        ASSERT_TRUE(
            PassUntil([this] { return Woods()->busyScript == nullptr && game->hero->busy == 0; }, 240000));
        Pass(500);
    }

    // The first six notes, then the seventh up to the dance's start (its
    // music); the clock is then at the dance's time 0, within a frame.
    void StartDance() {
        for (int32_t i = 0; i < 6; ++i) {
            Play(kNouns[i]);
        }
        ASSERT_EQ(Handle(kQueryItem, kNouns[6], 57), 0);
        ASSERT_TRUE(PassUntil([this] { return Played(70150); }, 20000, 20));
        danceTime = 0;
    }

    // The clock on to a time of the dance.
    void DanceTo(int32_t ms) {
        while (danceTime < ms) {
            const int32_t step = std::min(100, ms - danceTime);
            Pass(step);
            danceTime += step;
        }
    }

    int32_t LightsAlive() const {
        int32_t n = 0;
        for (KzWorldObject* light : Woods()->lights) {
            n += light != nullptr ? 1 : 0;
        }
        return n;
    }

    KzModelObject* Light(int32_t k) const { return dynamic_cast<KzModelObject*>(Woods()->lights[k]); }

    // Whether the glade's middle (regions 9, 10, 15) keeps the hero out.
    static bool MiddleBlocked() {
        for (int32_t region : {9, 10, 15}) {
            const KzRegion* r = gKzRegionManager != nullptr ? gKzRegionManager->Region(region) : nullptr;
            if (r == nullptr || (r->flags & kKzRegionSoftBlock) == 0) {
                return false;
            }
        }
        return true;
    }

    int32_t danceTime = 0;
};

} // namespace

TEST_F(KzStage470, EveryEntryStartsIdleWithTheAmbienceAndTheHiddenDancer) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "a saved game" : "a fresh entry");
        TearDown();
        SetUp();
        if (restore) {
            SetSaved(KzStage470State{-99});
            Restore();
        } else {
            Enter();
        }
        ASSERT_EQ(RoomNumber(), 470);
        Frames(1);
        EXPECT_EQ(BlockAs<KzStage470State>().reserved, 0);
        EXPECT_EQ(Woods()->offeringCount, 0);
        EXPECT_EQ(Woods()->ambienceId, 70161);
        EXPECT_TRUE(Played(70161));
        EXPECT_TRUE(Played(60441));
        ASSERT_EQ(CharactersOfKind(kDancerKind).size(), 1U);
        EXPECT_EQ(CharactersOfKind(kDancerKind)[0]->solid, 0);
        EXPECT_GT(game->hero->busy, 0) << "walking to entry point 8";
        ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 60000));
    }
}

TEST_F(KzStage470, TheAmbienceChainRunsThroughItsSevenPieces) {
    EnterRoom();
    for (int32_t piece : {70162, 70163, 70164, 70165, 70166, 70167, 70161}) {
        SCOPED_TRACE(piece);
        ASSERT_TRUE(PassUntil([&] { return Woods()->ambienceId == piece; }, 50000, 250));
    }
}

TEST_F(KzStage470, TheMelodyFollowsTheOrderOfPlayAndTheSeventhNoteEndsIt) {
    scenario.flags = {{fGotWood, false}};
    EnterRoom();
    services->heroStats->classMask = kKzClassMagicUser;
    // Played backwards: the first note still comes first.
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Play(kNouns[6 - i]);
        EXPECT_TRUE(Played(kNotes[i]));
        EXPECT_EQ(Woods()->offeringCount, i + 1);
        EXPECT_EQ(Woods()->ambienceId, 0) << "the ambience stays off";
    }
    // A spot played again is not counted and sounds no note.
    trace.Take();
    Play(kNouns[6]);
    EXPECT_EQ(Woods()->offeringCount, 6);
    EXPECT_TRUE(Played(60439));
    EXPECT_FALSE(Played(kNotes[6]));
    // The seventh: the last note, the points and the wood, then idle again.
    trace.Take();
    Play(kNouns[0]);
    EXPECT_TRUE(Played(kNotes[6]));
    EXPECT_TRUE(Flag(pfDanceDryads));
    EXPECT_TRUE(Flag(fGotWood));
    EXPECT_NE(ItemObject(kWood), nullptr) << "the wood at the Dancer's feet";
    EXPECT_EQ(Woods()->offeringCount, 0);
    EXPECT_TRUE(Played(70161)) << "the chain starts again";
    // Taking the wood gives its points.
    EXPECT_EQ(HandleOn(kKzEventAct, 0, 4, ItemObject(kWood)), 1);
    EXPECT_TRUE(Flag(pfMagicWood));
}

TEST_F(KzStage470, AMelodyCutShortByLeavingKeepsTheWoodForTheNextOne) {
    EnterRoom();
    services->heroStats->classMask = kKzClassMagicUser;
    for (int32_t i = 0; i < 6; ++i) {
        Play(kNouns[i]);
    }
    const int32_t saving = *game->roomHold;
    ASSERT_EQ(Handle(kQueryItem, kNouns[6], 57), 0);
    ASSERT_TRUE(PassUntil([this] { return Played(70150); }, 20000));
    Pass(30000);
    ASSERT_EQ(LightsAlive(), 7) << "in the middle of the dance";
    EXPECT_EQ(*game->roomHold, 0);
    LeaveAndReturn(210);
    ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 60000));
    EXPECT_FALSE(Flag(fGotWood)) << "no wood was given";
    EXPECT_EQ(ItemObject(kWood), nullptr);
    // Nothing of the dance is left: no lights, the hero's idle moves and
    // saving are back.
    EXPECT_EQ(LightsAlive(), 0);
    EXPECT_EQ(game->hero->motion.idleReload, 7500);
    EXPECT_EQ(*game->roomHold, saving);
    services->heroStats->classMask = kKzClassMagicUser;
    for (int32_t noun : kNouns) {
        Play(noun);
    }
    EXPECT_TRUE(Flag(fGotWood));
    EXPECT_NE(ItemObject(kWood), nullptr);
}

TEST_F(KzStage470, OtherOfferingsLendTheirItemAndAnswerByTheVerb) {
    const struct {
        int32_t verb;
        const char* line;
    } cases[] = {{92, "say 470 3 92 0 1"}, {95, "say 470 3 93 0 1"}, {139, "say 470 3 139 0 1"}};
    EnterRoom();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        trace.Take();
        Play(3, c.verb);
        EXPECT_TRUE(HasLine(c.line));
        EXPECT_EQ(Count(kLentItem), 0) << "lent and taken back";
        EXPECT_EQ(Woods()->offeringCount, 0);
    }
}

TEST_F(KzStage470, HandleEventAnswersByTheKindTheNounAndTheVerb) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
    } cases[] = {
        {"the reach for the pipes", kKzEventQueryReach, 1, 57, 0},
        {"the reach for another item", kKzEventQueryReach, 1, 92, 1},
        {"an unknown item at a spot", kQueryItem, 1, 33, 1},
        {"the pipes at no spot", kQueryItem, 20, 57, 1},
        {"a hand on a tree with nothing held", kKzEventAct, 1, 4, 1},
        {"a look", kKzEventLook, 1, 1, 1},
    };
    EnterRoom();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
    }
    EXPECT_EQ(Woods()->busyScript, nullptr);
    EXPECT_EQ(Woods()->pendingMessage, 0);
}

TEST_F(KzStage470, AThrowAtASpotIsAnsweredOnceAtTheNextRoomMessage) {
    EnterRoom();
    ASSERT_NE(Carry(kCountingItem), nullptr);
    EXPECT_EQ(Handle(kKzEventThrow, 2, 57), 1);
    EXPECT_EQ(Woods()->pendingMessage, 1);
    Room()->OnMessage(0, nullptr);
    Room()->OnMessage(0, nullptr);
    Frames(1);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "470 25 8 2 1"), 1);
}

TEST_F(KzStage470, TheDancerAndTheHeroAnswerTheirHandlers) {
    EnterRoom();
    KzCharacter* dancer = CharactersOfKind(kDancerKind).at(0);
    ASSERT_NE(dancer->notifyHook, nullptr);
    EXPECT_EQ(dancer->notifyHook(dancer, 1, nullptr), 0);
    EXPECT_EQ(dancer->notifyHook(dancer, KzQueryOf(kKzEventAct), nullptr), 0);
    EXPECT_EQ(dancer->notifyHook(dancer, kKzEventLook, nullptr), 1);
    Frames(1);
    EXPECT_TRUE(HasLine("say 470 28 1 0 1"));
    EXPECT_TRUE(HasLine("say 470 28 4 0 1"));
    ASSERT_NE(game->hero->notifyHook, nullptr);
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventAct, nullptr), 0);
    EXPECT_TRUE(PassUntil([this] { return Woods()->dancerEffect != nullptr; }, 200, 20));
    EXPECT_TRUE(PassUntil([this] { return Woods()->dancerEffect == nullptr; }, 10000, 250))
        << "off after 5 s";
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventLook, nullptr), 1);
}

TEST_F(KzStage470, ASaveAndLoadMidPuzzleAndALeaveAndReturnStartAtZero) {
    EnterRoom();
    Play(1);
    Play(2);
    EXPECT_EQ(Woods()->offeringCount, 2);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 470);
    Frames(1);
    EXPECT_EQ(Woods()->offeringCount, 0) << "nothing of the puzzle is saved";
    Play(1);
    EXPECT_EQ(Woods()->offeringCount, 1);
    LeaveAndReturn(210);
    Frames(1);
    EXPECT_EQ(Woods()->offeringCount, 0);
    EXPECT_EQ(CharactersOfKind(kDancerKind).size(), 1U);
}

TEST_F(KzStage470, Tvx5ClickingATreeSaysItsLine) {
    EnterRoom();
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(6, x, y));
    // After the walk in to entry point 8, which holds the hero.
    EXPECT_TRUE(Tvx5ClickSays(470, x, y, 400, "say 470 6 4 0 1"));
}

TEST_F(KzStage470, AWeaponAtASpotBringsFourLightsDownOnTheHero) {
    constexpr int32_t kSword = 101110;
    EnterRoom();
    Carry(kSword);
    // At the last spot: all four lights over it, a twelfth of the model.
    EXPECT_EQ(Handle(kKzEventAttack, 11, 4), 1) << "left to the engine";
    EXPECT_EQ(Woods()->punished, 1);
    Frames(1);
    for (int32_t k = 0; k < KzStage470Room::kPunishLights; ++k) {
        SCOPED_TRACE(k);
        auto* light = dynamic_cast<KzModelObject*>(Woods()->punishLights[k]);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(Object(light->id), nullptr) << "no object of the world's list by id";
        EXPECT_NEAR(light->position.z, 12.8, 0.5) << "over the spot";
        EXPECT_NEAR(light->scale, 1.0 / 12.0, 1e-9);
    }
    // The lights sink towards the hero and whirl round him, each with its
    // sound; the first swings before the others.
    ASSERT_TRUE(PassUntil([this] { return Played(60896); }, 4000));
    ASSERT_TRUE(PassUntil([this] { return Played(60897) && Played(60900); }, 8000));
    auto* first = dynamic_cast<KzModelObject*>(Woods()->punishLights[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->position.z, 12.5) << "sinking";
    EXPECT_TRUE(Played(70101)) << "the punishment's music";
    EXPECT_GT(game->hero->busy, 0);
    // Leaving takes the lights with the room.
    LeaveAndReturn(210);
    Frames(1);
    for (KzWorldObject* light : Woods()->punishLights) {
        EXPECT_EQ(light, nullptr);
    }
    EXPECT_EQ(Woods()->punished, 0);
}

TEST_F(KzStage470, TheDanceOfTheSevenLightsRunsToItsTimesAndEndsWithTheGift) {
    scenario.flags = {{fGotWood, false}};
    EnterRoom();
    services->heroStats->classMask = kKzClassMagicUser;
    StartDance();
    KzCharacter* dancer = CharactersOfKind(kDancerKind).at(0);
    const auto saving = [this] { return *game->roomHold; };
    // What holds just after each moment of the dance (ms from its start).
    const struct {
        int32_t at;
        const char* what;
        std::function<bool()> holds;
    } moments[] = {
        {100, "seven lights, saving held, the middle blocked, nothing glows",
         [&] { return LightsAlive() == 7 && saving() == 0 && MiddleBlocked() && Woods()->glowOn[0] == 0; }},
        {22400, "light 1's solo glows", [&] { return Woods()->glowOn[0] == 1; }},
        {28800, "light 7 takes over", [&] { return Woods()->glowOn[0] == 0 && Woods()->glowOn[6] == 1; }},
        {35100, "then light 2", [&] { return Woods()->glowOn[6] == 0 && Woods()->glowOn[1] == 1; }},
        {41400, "then light 6", [&] { return Woods()->glowOn[1] == 0 && Woods()->glowOn[5] == 1; }},
        {47700, "lights 3 and 5 together",
         [&] { return Woods()->glowOn[5] == 0 && Woods()->glowOn[2] == 1 && Woods()->glowOn[4] == 1; }},
        {54000, "lights 1, 4 and 6",
         [&] { return Woods()->glowOn[0] + Woods()->glowOn[3] + Woods()->glowOn[5] == 3; }},
        {60300, "the trail of all seven, the hero free",
         [&] {
             return Woods()->trailOn == 1 &&
                    std::count(std::begin(Woods()->glowOn), std::end(Woods()->glowOn), 1) == 7 &&
                    game->hero->busy == 0;
         }},
        {85600, "the trail ends as the lights gather round the Dancer",
         [&] { return Woods()->trailOn == 0; }},
        {97400, "the hero held, sparks over the Dancer",
         [&] { return game->hero->busy > 0 && Woods()->sparkleOn == 1; }},
        {99700, "the hero free, the Dancer's glow",
         [&] { return game->hero->busy == 0 && Woods()->dancerEffect != nullptr; }},
        {110800, "the trail again", [&] { return Woods()->trailOn == 1; }},
        {126600, "trail, glow and sparks end",
         [&] {
             return Woods()->trailOn == 0 && Woods()->dancerEffect == nullptr && Woods()->sparkleOn == 0;
         }},
        {139800, "the gift: the view follows the Dancer, its music",
         [&] { return game->focus == dancer && Played(70176) && game->hero->busy > 0; }},
        {150300, "the gift in flight, no wood yet",
         [&] { return Woods()->giftObject != nullptr && ItemObject(kWood) == nullptr; }},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        DanceTo(m.at);
        EXPECT_TRUE(m.holds());
        EXPECT_NE(Woods()->busyScript, nullptr) << "busy all through";
    }
    // The wood waits for the gift's glow (10 s) and its fall (9 s after a
    // tenth of a second), then lies at her feet.
    DanceTo(150100 + 19000);
    EXPECT_EQ(ItemObject(kWood), nullptr);
    EXPECT_NE(Woods()->busyScript, nullptr);
    trace.Take();
    ASSERT_TRUE(PassUntil([this] { return Woods()->busyScript == nullptr; }, 1000));
    KzItemObject* wood = ItemObject(kWood);
    ASSERT_NE(wood, nullptr);
    EXPECT_NEAR(wood->position.x, dancer->position.x, 0.5);
    EXPECT_NEAR(wood->position.y, dancer->position.y, 0.5);
    EXPECT_EQ(game->focus, game->hero);
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_TRUE(Flag(fGotWood));
    EXPECT_TRUE(Flag(pfDanceDryads));
    // Idle again: no lights, nothing offered, saving allowed, the hero's
    // idle moves back, the ambience starting over.
    EXPECT_EQ(LightsAlive(), 0);
    EXPECT_EQ(Woods()->giftObject, nullptr);
    EXPECT_EQ(Woods()->offeringCount, 0);
    EXPECT_EQ(saving(), 1);
    EXPECT_FALSE(MiddleBlocked());
    EXPECT_EQ(game->hero->motion.idleReload, 7500);
    EXPECT_TRUE(PassUntil([this] { return Played(70161); }, 6000)) << "the chain starts over";
    Play(kNouns[3]);
    EXPECT_EQ(Woods()->offeringCount, 1) << "the spots count again";
}

TEST_F(KzStage470, WithoutTheMagicUsersBitTheDanceEndsWithoutTheGift) {
    const struct {
        const char* what;
        int32_t classMask;
        bool hadWood;
    } cases[] = {{"a fighter", 1, false}, {"a magic user who has the wood", kKzClassMagicUser, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{fGotWood, c.hadWood}};
        EnterRoom();
        services->heroStats->classMask = c.classMask;
        StartDance();
        DanceTo(139600 - 200);
        EXPECT_NE(Woods()->busyScript, nullptr);
        EXPECT_EQ(LightsAlive(), 7);
        DanceTo(139600 + 300);
        EXPECT_EQ(Woods()->busyScript, nullptr) << "ends at 139.6 s";
        EXPECT_EQ(LightsAlive(), 0);
        EXPECT_FALSE(Played(70176));
        EXPECT_EQ(ItemObject(kWood), nullptr);
        EXPECT_TRUE(Flag(pfDanceDryads));
        EXPECT_EQ(Flag(fGotWood), c.hadWood);
    }
}
