// The labyrinth's treasure vault (room 520) on the room bench: the visit
// modes chosen on entry, HandleEvent as a table, the trap game's three
// outcomes, the treasures opened by hand and their pages, the alarm device
// jammed and the call held back, the two guard slots, the Minotaur's hits,
// the collapse countdown stepped on the manual clock, a bad saved block, a
// save and load, a leave-and-return, and tvx5 itself clicking the device.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzAttack.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMonster.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/frame/KzGame.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/labyrinth/stage520/KzStage520Room.h" // the state block

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t fCombatAlert = 110;
// With this flag set, a single-player entry gives mode 2; without it the bench's usual hero gets
// mode 1, as the visit mode table below shows. Tests that need the Minotaur or the countdown on a
// normal entry therefore set it before Enter.
constexpr int32_t fking20 = 258;
constexpr int32_t pfBlackbird = 597;
constexpr int32_t pfMinosBreakin = 656;
constexpr int32_t pfMinotaur = 658;

// Each test fills in the scenario, calls Enter or Restore, lets a frame or more pass, then acts
// through room events, talk replies or the characters' own callbacks. Results are read from the
// state block, the world objects and the trace. To start from a state that is slow to reach, a
// test copies the block of a first run, changes the copy, tears the game down and restores from
// it.
class KzStage520 : public KzGuardedRoomBench {
protected:
    // The base runs first, so that the room, day and time set here stand over whatever it puts in
    // the scenario. A test may still change them before it calls Enter. Tests that set up the game
    // a second time give their flags and saved state again after this call.
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {520, 0, 1};
        scenario.day = 2;
        scenario.timeOfDay = 36000.0;
    }

    // The module's class has no type information outside its module: what
    // the room holds is read from the world and the block.
    std::vector<KzCharacter*> OfKind(int32_t kind) const {
        // The hero is left out even if his type code matches. Sorting by id makes the result
        // independent of the order in which the world lists its objects, so Guard(0) means the
        // lowest id. Neither death nor callbacks are looked at: a dead guard still counts as long
        // as his object is in the world.
        std::vector<KzCharacter*> found;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            auto* c = dynamic_cast<KzCharacter*>(object);
            if (c != nullptr && c != game->hero && c->typeCode == kind) {
                found.push_back(c);
            }
        });
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
        return found;
    }
    // The guards the room keeps: those with its callbacks.
    int32_t GuardCount() const {
        // A guard counts when he carries an attack callback and is not in motion 0x8000, the
        // motion the tests give a character before they report his death. This can be far below
        // OfKind(88).size(): with a third guard made by message, three characters exist and the
        // count stays 2.
        int32_t n = 0;
        for (KzCharacter* c : OfKind(88)) {
            n += c->attackCallback != nullptr && c->motion.motion != 0x8000 ? 1 : 0;
        }
        return n;
    }
    // The index follows the order of ids, and a k past the end gives null. On a fresh break-in
    // Guard(0) is also the guard of slot 0, which the test of the watching guard relies on when it
    // reads guardWatching[0].
    KzCharacter* Guard(size_t k) const {
        const std::vector<KzCharacter*> guards = OfKind(88);
        return k < guards.size() ? guards[k] : nullptr;
    }
    // The Minotaur has the fixed id 181. The cast of a null object gives null, so this is also the
    // test for his absence in a break-in.
    KzCharacter* Minotaur() const { return dynamic_cast<KzCharacter*>(Object(181)); }
    KzCharacter* Creature() const {
        const std::vector<KzCharacter*> found = OfKind(33);
        return found.empty() ? nullptr : found.front();
    }
    // One value of object 198 carries several signals. Bit 1 is set by jamming the device, bit 0
    // is looked at when a call is held back, and treasure k has the alarm bit 8 << k. Treasure 7
    // gives 8 << 7 = 1024, which lies just below 1 << 11 = 2048, the creature's first line. If the
    // object is absent the result is 0.
    int32_t SharedBits() const { return Shared(198) != nullptr ? Shared(198)->value : 0; }
    // This returns a copy. Changing it does nothing to the running room; the change takes effect
    // once the copy is passed through scenario.state and Restore.
    KzStage520State Block() const { return BlockAs<KzStage520State>(); }
    // The type tag is compared before the static_cast, because an object with this id but of
    // another type must not be read as a state object.
    KzStateObject* Shared(int32_t id) const {
        KzWorldObject* object = Object(id);
        return object != nullptr && object->type == kKzStateType ? static_cast<KzStateObject*>(object)
                                                                 : nullptr;
    }
    int32_t Health() const { return game->hero->GetStats()->value[KzStats::kHealth]; }
    void SetHealth(int32_t v) const { game->hero->GetStats()->value[KzStats::kHealth] = v; }

    // The room left for the inn and entered again (a fresh visit).
    void EnterAgain() {
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        KzRoomTarget back{520, 0, 1};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 520);
    }

    // The pages closed as the player closes them (a container's page runs
    // its completion).
    void CloseAll() {
        // The list is asked again after Esc, because that key may have closed the last page and
        // CloseTopPage would then have nothing to close. The loop tests afresh each time round, so
        // a page opened by another page's completion is closed too.
        while (!Pages().empty()) {
            if (dynamic_cast<KzInventoryPage*>(Pages().front()) != nullptr) {
                game->OnKey(27); // Esc, as the player closes it
            }
            if (!Pages().empty()) {
                services->CloseTopPage();
            }
        }
    }
    // The clock stepped in 100 ms frames.
    void Step(int32_t ms) {
        // The condition is never met, so PassUntil spends the whole of ms. The glow's size is read
        // after such a run, since it grows in small steps.
        PassUntil([] { return false; }, ms);
    }
    // The particle effects of the room: the three fixed lights and the stage
    // glow, told apart by where they stand.
    std::vector<KzParticleEffect*> Particles() const {
        std::vector<KzParticleEffect*> found;
        if (services->spells != nullptr) {
            KzForEach<KzEffect>(services->spells->effects, [&](KzEffect* effect) {
                if (auto* p = dynamic_cast<KzParticleEffect*>(effect)) {
                    found.push_back(p);
                }
            });
        }
        return found;
    }
    // The position is what separates the glow from the three fixed lights, as they are of the same
    // class. Null means that no glow burns, which the collapse test expects until the creature has
    // died. If the room's glow is moved, this point has to move with it.
    KzParticleEffect* StageGlow() const {
        for (KzParticleEffect* p : Particles()) {
            if (std::abs(p->point.x - 1.8) < 1e-9 && std::abs(p->point.y - 17.153) < 1e-9) {
                return p;
            }
        }
        return nullptr;
    }
    int32_t Clusters() const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            n += dynamic_cast<KzClusterObject*>(object) != nullptr ? 1 : 0;
        });
        return n;
    }
    // A single-player visit after the arrival, restored with the block
    // changed by `change`.
    void RestoreChanged(const std::function<void(KzStage520State&)>& change, bool network = false) {
        // The first run exists to obtain a block filled in by the room itself, so that the caller
        // states just what differs. introSeen is set before change runs, so the callback could
        // still clear it. The saved mode is kept on restoring: a callback that sets mode 1 gets a
        // break-in although the flag given here would choose mode 2 on a fresh entry.
        scenario.flags = {{fking20, true}};
        scenario.network = network;
        Enter();
        Frames(1);
        KzStage520State block = Block();
        block.introSeen = 1;
        change(block);
        TearDown();
        SetUp();
        scenario.flags = {{fking20, true}};
        scenario.network = network;
        scenario.state = BytesOf(block);
        Restore();
        ASSERT_EQ(RoomNumber(), 520);
        Frames(1);
    }
    // Steps until the room asks for the change, which is then dropped (the
    // bench stays in the vault).
    bool Escapes(const KzRoomTarget& target, int32_t arrival) {
        // The arrival command is read as soon as the room asks, before the request is dropped.
        // After 40 s without the expected target this returns false, and the arrival check still
        // runs, so a failing test reports both. Dropping the request lets the caller go on reading
        // the block and the characters of the vault.
        const bool asked = PassUntil([&] { return PendingRoomChange() == target; }, 40000);
        EXPECT_EQ(game->arrivalCommand, arrival);
        game->roomChangePending = 0;
        return asked;
    }
    KzStagedGamePage* TrapGame() const {
        for (KzPage* page : Pages()) {
            if (auto* g = dynamic_cast<KzStagedGamePage*>(page)) {
                return g;
            }
        }
        return nullptr;
    }
    // This ends the trap game without playing it. The flags and the result must be in place before
    // the page is removed, because the caller looks at the hero's health right afterwards with no
    // frame between. An explosion wins over quitting when both are given, so (true, true) yields
    // kLost. The page is deleted here, after the services have let go of it.
    void TrapGameEnds(bool exploded, bool quit) {
        KzStagedGamePage* page = TrapGame();
        ASSERT_NE(page, nullptr);
        State().SetFlag(521, exploded);
        State().SetFlag(522, quit);
        page->result = exploded ? KzStagedGamePage::kLost
                       : quit   ? KzStagedGamePage::kNone
                                : KzStagedGamePage::kWon;
        services->RemovePage(page);
        delete page;
    }
    // This asks whether the line was spoken at any point in the current trace, not in which order
    // or how often. Tests that need the exact list compare Said() itself.
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // The treasure's conversation opened by a click and a topic chosen.
    void TreasureTopic(int16_t noun, int32_t topic) {
        // For nouns 13 to 18 the index in treasureDone is the noun less 11: noun 14 is treasure 3
        // and noun 18 is treasure 7. Topic 8 leads to the trap game and topic 6 opens by hand. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(Handle(kKzEventAct, noun), 0);
        ASSERT_NE(Talk(), nullptr) << "the treasure's conversation";
        TalkReply(kKzTalkChosen, noun, 4, topic, 0);
        Frames(1);
    }
};

} // namespace

// The columns depend on each other through the mode. Two guards stand at entry in modes 1 and 3,
// the two ledge items lie there in mode 1, the summoning item in mode 2, and the Minotaur and the
// creature are present in modes 2 and 3. A network visit takes mode 3 although its row has the
// same flag as the errand.
TEST_F(KzStage520, TheVisitModeIsChosenOnEntry) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool skills;
        bool network;
        int32_t mode;
        int32_t guards;
        int32_t music;
        bool ledgeItems;
        bool summonItem;
    } cases[] = {
        {"a thief's break-in", {}, true, false, 1, 2, 11, true, false},
        {"after the king's errand", {{fking20, true}}, true, false, 2, 0, 1, false, true},
        {"a hero without the thief's skills", {}, false, false, 2, 0, 1, false, true},
        {"a network visit", {{fking20, true}}, true, true, 3, 2, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once before the body, so each row first tears
        // that game down. The last SetUp is then matched by the framework's own TearDown, and no
        // row sees the flags or objects of the one before.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.network = c.network;
        if (!c.skills) {
            // The hero's stats exist only once a game runs, while the mode is chosen on entering
            // the vault. This row therefore starts in room 250, sets skill 12 to zero there and
            // then walks into 520, so that the choice sees the changed value.
            scenario.room = {250, 0, 0};
        }
        Enter();
        if (!c.skills) {
            services->heroStats->value[12] = 0;
            KzRoomTarget vault{520, 0, 1};
            game->ChangeRoom(&vault, 0, 0);
        }
        ASSERT_EQ(RoomNumber(), 520);
        Frames(1);
        const KzStage520State block = Block();
        EXPECT_EQ(block.mode, c.mode);
        EXPECT_EQ(Flag(pfMinosBreakin), c.mode == 1);
        // The guards who stand at entry are not taken from the sixteen. The number falls when a
        // guard dies, so it is 16 in the rows with two guards and in the rows with none.
        EXPECT_EQ(block.reinforcementsLeft, 16);
        EXPECT_EQ(GuardCount(), c.guards);
        EXPECT_EQ(block.musicType, c.music);
        EXPECT_EQ(services->FindItemObject(101172) != nullptr, c.ledgeItems);
        EXPECT_EQ(services->FindItemObject(101171) != nullptr, c.ledgeItems);
        EXPECT_EQ(services->FindItemObject(101234) != nullptr, c.summonItem);
        EXPECT_EQ(Minotaur() != nullptr, c.mode != 1);
        EXPECT_EQ(Creature() != nullptr, c.mode != 1);
        if (c.mode == 1) {
            EXPECT_EQ(block.guardWatching[0], 1);
            EXPECT_EQ(block.guardWatching[1], 1);
        }
        if (c.mode == 3) {
            EXPECT_EQ(SharedBits() & (1 << 11), 1 << 11) << "the creature's first line";
            ASSERT_TRUE(PassUntil([this] { return SaidKey("520 1 8 7 1"); }, 4000));
        }
    }
}

// The alert flag is taken over by the room: it is cleared on entry and lives on as callBlocked.
// The alarm is then raised, but the call has no effect on the reinforcements, which stay at 16.
TEST_F(KzStage520, EnteringUnderAnAlarmJamsTheNextCallAndHoldsItBack) {
    scenario.flags = {{fCombatAlert, true}};
    Enter();
    Frames(1);
    EXPECT_FALSE(Flag(fCombatAlert)) << "cleared";
    EXPECT_EQ(Block().callBlocked, 1);
    EXPECT_EQ(GuardCount(), 2) << "two standing guards";
    ASSERT_TRUE(PassUntil([this] { return Block().alarmRaised == 1; }, 2000));
    ASSERT_TRUE(PassUntil([this] { return (SharedBits() & 1) != 0; }, 2000)) << "the call is held back";
    // The mask 7 covers the three lowest bits. The value 3 means that the call bit (1) and the jam
    // bit (2) are set while the bit worth 4 is clear.
    EXPECT_EQ(SharedBits() & 7, 3);
    EXPECT_EQ(Block().reinforcementsLeft, 16);
}

// In the rows for actions, 0 goes with an answer by the room itself, as a spoken line or a page,
// and 1 with nothing said. In the query rows the result is a permission: 1 lets the act go ahead
// and 0 stops it, with a line of refusal for the unwelcome item and without one for the reach of
// the ledge.
TEST_F(KzStage520, HandleEventAnswersByKindNounAndVerb) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int16_t noun;
        int16_t verb;
        bool onLedgeItem;
        int32_t result;
        Keys said;
        size_t pages;
        int32_t entry;
    } cases[] = {
        {"a look at the ledge's jewel", {}, kKzEventLook, 0, 1, true, 0, {"525 59 1 0 1"}, 0, -1},
        {"the jewel from below", {}, kKzEventAct, 0, 4, true, 0, {"525 59 4 16 1"}, 0, -1},
        {"the jewel's sense spell", {}, kKzEventCastSpell, 0, 144, true, 0, {"525 59 4 34 1"}, 0, -1},
        {"a treasure in a break-in", {}, kKzEventAct, 10, 4, false, 0, {}, 1, -1},
        {"the alarm device", {}, kKzEventAct, 1, 4, false, 0, {}, 1, -1},
        {"a treasure while the creature lives",
         {{fking20, true}},
         kKzEventAct,
         10,
         4,
         false,
         0,
         {"525 55 8 1 1"},
         0,
         -1},
        {"an unwelcome item outside a break-in",
         {{fking20, true}},
         KzQueryOf(kKzEventUseItem),
         0,
         124,
         false,
         0,
         {"525 55 8 22 1"},
         0,
         -1},
        {"the same item in a break-in", {}, KzQueryOf(kKzEventUseItem), 0, 124, false, 1, {}, 0, -1},
        {"the way to the chest", {}, KzQueryOf(kKzEventAct), 15, 4, false, 1, {}, 0, 45},
        {"the way to the casket has no walk", {}, KzQueryOf(kKzEventAct), 10, 4, false, 1, {}, 0, -1},
        {"opening an armed treasure", {}, kKzEventCastSpell, 14, 143, false, 0, {"525 55 8 11 1"}, 0, -1},
        {"the ledge is not walked to", {}, kKzEventQueryReach, 20, 4, false, 0, {}, 0, -1},
        {"any other place is", {}, kKzEventQueryReach, 10, 4, false, 1, {}, 0, -1},
        {"a look elsewhere", {}, kKzEventLook, 10, 1, false, 1, {}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        // The arrival may have spoken lines of its own. Taking the trace here leaves just what the
        // event causes, which the exact comparison of Said() below needs.
        trace.Take();
        KzRoomEvent event;
        event.noun = c.noun;
        event.verb = c.verb;
        event.target = game->hero->position;
        if (c.onLedgeItem) {
            // The three jewel rows use noun 0, so the room can recognise the jewel only by the
            // object attached to the event.
            event.object = services->FindItemObject(101172);
            ASSERT_NE(event.object, nullptr);
        }
        const size_t before = Pages().size();
        // The room is called directly rather than through Handle, because the event is also an
        // output: the room may write the walk target into entryPoint. For noun 15 it names 45,
        // while for noun 10 the field reads -1.
        EXPECT_EQ(Room()->HandleEvent(c.type, &event), c.result);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Pages().size() - before, c.pages);
        EXPECT_EQ(event.entryPoint, c.entry);
        CloseAll();
    }
}

// Two separate marks tell the outcomes apart: whether the treasure is spent and whether its
// container opens. Exploded means spent with no page, quit means neither, and disarmed means both.
// The second row sets both flags to pin down that the explosion is considered first.
TEST_F(KzStage520, TheTrapGameEndsInOneOfThreeOutcomes) {
    const struct {
        const char* what;
        bool exploded;
        bool quit;
        bool spent;
        int32_t harm;
        bool pageOpens;
    } cases[] = {
        {"exploded", true, false, true, 500, false},
        {"exploded and quit counts as exploded", true, true, true, 500, false},
        {"quit leaves it armed", false, true, false, 0, false},
        {"disarmed", false, false, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        services->heroStats->value[13] = 1000; // passes the skill check: no alarm
        TreasureTopic(14, 8);
        ASSERT_TRUE(FramesUntil([this] { return TrapGame() != nullptr; }, 10));
        EXPECT_EQ(State().stagedGameLevel, 3);
        EXPECT_EQ(Talk(), nullptr) << "the conversation ended";
        trace.Take();
        SetHealth(900);
        TrapGameEnds(c.exploded, c.quit);
        // The harm column serves as yes or no: the health must have dropped below 900 if it is
        // above zero. The check stands before any frame, since the blast strikes while the game
        // page closes; the container page is looked for after two frames.
        EXPECT_EQ(Health() < 900, c.harm > 0) << "a blast of kind 2 (" << c.harm << ")";
        Frames(2);
        // Noun 14 is treasure 3. After quitting this stays 0, so the trap can be tried again.
        EXPECT_EQ(Block().treasureDone[3], c.spent ? 1 : 0);
        EXPECT_EQ(SaidKey("525 14 8 10 1"), c.pageOpens);
        EXPECT_EQ(!Pages().empty(), c.pageOpens) << "the container page";
        CloseAll();
        Frames(1);
        EXPECT_EQ(Block().alarmRaised, 0);
    }
}

// The same skill value of 1000 keeps the alarm silent for noun 14 in the test above. Noun 16
// raises it regardless, so a change to the skill check must leave this treasure out. Its bit is 8
// << 5 = 256.
TEST_F(KzStage520, ADisarmedTreasureOfTheFighterAlwaysRaisesTheAlarm) {
    Enter();
    Frames(1);
    services->heroStats->value[13] = 1000;
    TreasureTopic(16, 8);
    ASSERT_TRUE(FramesUntil([this] { return TrapGame() != nullptr; }, 10));
    TrapGameEnds(false, false);
    Frames(2);
    CloseAll();
    ASSERT_TRUE(PassUntil([this] { return Block().alarmRaised == 1; }, 3000));
    EXPECT_NE(SharedBits() & (8 << 5), 0) << "the alarm bit of treasure 5";
}

TEST_F(KzStage520, OpeningByHandSpringsTheTrapUnlessTheSafeOpeningIsActive) {
    Enter();
    Frames(1);
    ASSERT_EQ(Handle(kKzEventAct, 17), 0);
    SetHealth(900);
    TalkReply(kKzTalkChosen, 17, 4, 6, 0);
    // Treasure 6 is marked as spent by the reply itself, with no frame needed in between. The next
    // click on noun 17 therefore goes straight to the container and opens no conversation.
    EXPECT_EQ(Block().treasureDone[6], 1);
    EXPECT_LT(Health(), 900) << "the trap springs on the hero";
    CloseAll();
    trace.Take();
    // A spent treasure opens its container at once, and its page's closing
    // scores the blackbird when the hero carries it.
    services->inventory->Add(101170, 1, 0);
    ASSERT_EQ(Count(101170), 1);
    EXPECT_EQ(Handle(kKzEventAct, 17), 0);
    ASSERT_TRUE(FramesUntil([this] { return !Pages().empty(); }, 5));
    // Carrying the item is not enough: the flag is still clear while the container's page is open.
    // It is set by the page's completion, which is why the page has to be closed with Esc, as
    // CloseAll does for this class.
    EXPECT_FALSE(Flag(pfBlackbird));
    CloseAll();
    Frames(1);
    EXPECT_TRUE(Flag(pfBlackbird));
}

TEST_F(KzStage520, SetOffFromAfarSpendsATrapOnceAndNeverTheFightersChest) {
    Enter();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventCastSpell, 18, 145), 0);
    EXPECT_EQ(Block().treasureDone[7], 1);
    // The return value changes from 0 to 1 once the treasure is spent, which tells the caller that
    // the spell found nothing to do here. Without this check a second cast could set off the trap
    // again.
    EXPECT_EQ(Handle(kKzEventCastSpell, 18, 145), 1) << "spent: nothing";
    ASSERT_TRUE(PassUntil([this] { return (SharedBits() & (8 << 7)) != 0; }, 2000));

    TearDown();
    SetUp();
    // The first half ran in a break-in. The flag makes this game a mode 2 visit, in which the
    // spell on noun 16 is passed on with 1 and treasure 5 stays armed.
    scenario.flags = {{fking20, true}};
    Enter();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventCastSpell, 16, 145), 1) << "the fighter's chest in a visit";
    EXPECT_EQ(Block().treasureDone[5], 0);
}

TEST_F(KzStage520, TheAlarmDeviceIsJammedAndACallIsRefusedWhileTwoGuardsStand) {
    Enter();
    Frames(1);
    ASSERT_EQ(GuardCount(), 2);
    ASSERT_EQ(Handle(kKzEventAct, 1), 0);
    // An offer asks whether the topic is to be listed and a choice carries it out, so the same
    // topic 14 is sent twice with different kinds. The offer turns from 1 to 0 once the jam bit is
    // set, which removes the topic from the list.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 14, 0), 1) << "jamming is offered";
    trace.Take();
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 14, 0), 1);
    EXPECT_TRUE(SaidKey("525 1 8 14 1"));
    EXPECT_EQ(SharedBits() & 2, 2);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 14, 0), 0) << "not offered twice";
    trace.Take();
    // For the call, topic 6, a reply of 1 goes with a refusal and 0 with a call that goes out, as
    // the next test shows. The device is already jammed here, yet the spoken refusal is the one
    // for two standing guards.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 6, 0), 1) << "two guards stand";
    EXPECT_TRUE(SaidKey("525 55 8 33 1"));
    CloseAll();
}

TEST_F(KzStage520, TheRoomKeepsTwoGuardsAtMostAndAsksForNoGuardWithoutAnId) {
    Enter();
    Frames(1);
    ASSERT_EQ(GuardCount(), 2);
    // A third guard made by a message is described and kept out of the slots.
    int32_t id = 182;
    // Guard ids run from 182 to 197, and 198 is already the shared state object. The loop finds
    // the first free one, so the new guard does not collide with the two in the room.
    while (id < 198 && Object(id) != nullptr) {
        ++id;
    }
    ASSERT_LT(id, 198);
    services->SendCreateCharacterWithId(id, "guard", 88, 16, 0);
    auto* third = dynamic_cast<KzCharacter*>(Object(id));
    ASSERT_NE(third, nullptr);
    // The room is told of the new character in the same way as for one made by a message. It finds
    // both slots taken and gives him no callbacks, which is why GuardCount does not see him.
    Room()->OnNetCharacterCreated(third);
    EXPECT_EQ(GuardCount(), 2);
    EXPECT_EQ(third->attackCallback, nullptr);
    // Every guard id taken and the two guards dead: a call asks for nobody
    // (there is no guard of id 0).
    for (int32_t k = 182; k < 198; ++k) {
        if (Object(k) == nullptr) {
            services->SendCreateCharacterWithId(k, "guard", 88, 16, 0);
        }
    }
    // The number is taken after the ids have been filled up. The deaths below are reported through
    // the callbacks alone, so the objects remain and no id becomes free for a newcomer.
    const size_t made = OfKind(88).size();
    for (KzCharacter* guard : OfKind(88)) {
        // Guards outside the two slots may have no death callback, so it is tested before the
        // call. Two deaths are counted: 16 - 2 = 14.
        if (guard->deathCallback != nullptr) {
            guard->deathCallback(guard);
        }
    }
    EXPECT_EQ(Block().reinforcementsLeft, 14);
    ASSERT_EQ(Handle(kKzEventAct, 1), 0);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 6, 0), 0) << "the call goes out";
    CloseAll();
    Pass(4000);
    Pass(4000);
    EXPECT_EQ(OfKind(88).size(), made);
    // A search that finds no free id must not be used as an id. A character under 0 would show
    // that the room had sent the request anyway.
    EXPECT_EQ(Object(0), nullptr);
}

TEST_F(KzStage520, AWatchingGuardWakesWhenHitAndADeathSpendsAReinforcement) {
    Enter();
    Frames(1);
    KzCharacter* guard = Living(Guard(0));
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(Block().guardWatching[0], 1);
    KzAttackRecord blow;
    blow.kind = 2;
    // A blow without strength is enough to wake the guard, so being hit matters and not the harm
    // done. The guard of the other slot goes on watching.
    blow.strength = 0;
    int32_t reaction = 57;
    EXPECT_EQ(guard->attackCallback(guard, &blow, &reaction), 1);
    EXPECT_EQ(Block().guardWatching[0], 0);
    EXPECT_EQ(Block().guardWatching[1], 1);
    EXPECT_EQ(guard->deathCallback(guard), 1);
    EXPECT_EQ(Block().reinforcementsLeft, 15);
    // The first report emptied his slot, so the second finds none for him. Without that check a
    // death reported twice, as can happen with messages, would cost two reinforcements.
    EXPECT_EQ(guard->deathCallback(guard), 1) << "a guard in no slot: nothing";
    EXPECT_EQ(Block().reinforcementsLeft, 15);
}

// In both visits the first blow starts the fight and its music, type 3. The difference lies in the
// harm: before the arrival has been played, a single-player visit sets the strength in the record
// from 40 to 0 and returns 0, while a network visit leaves 40 and returns 1. The record is made
// anew in each pass because the callback writes into it.
TEST_F(KzStage520, TheMinotaurTakesNoHarmBeforeTheArrivalButDoesInANetworkVisit) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "a network visit" : "a single-player visit");
        TearDown();
        SetUp();
        scenario.flags = {{fking20, true}};
        scenario.network = network;
        Enter();
        Frames(1);
        KzCharacter* bull = Living(Minotaur());
        ASSERT_NE(bull, nullptr);
        ASSERT_NE(bull->attackCallback, nullptr);
        KzAttackRecord blow;
        blow.kind = 2;
        blow.strength = 40;
        int32_t reaction = 57;
        const int32_t result = bull->attackCallback(bull, &blow, &reaction);
        EXPECT_EQ(Block().minotaurFighting, 1);
        EXPECT_EQ(Block().musicType, 3);
        EXPECT_EQ(result, network ? 1 : 0);
        EXPECT_EQ(blow.strength, network ? 40 : 0);
        EXPECT_EQ(Block().introSeen, 0);
    }
}

// The first stage lasts 30 s. The test spends 2.5 s and 26.5 s, 29 s in all, and is still in stage
// 0. The 5 s under the open page do not count. Another 1.1 s brings the sum to 30.1 s and so to
// stage 1.
TEST_F(KzStage520, TheCountdownRunsByStagesStandsStillUnderAPageAndEndsInTheBlast) {
    scenario.flags = {{fking20, true}};
    Enter();
    Frames(1);
    KzStage520State running = Block();
    running.creatureDead = 1;
    running.introSeen = 1;
    running.countdownRunning = 1;
    running.stage = 0;
    running.stageTimeLeft = KzStage520Room::kFirstStageMs;
    TearDown();
    SetUp();
    scenario.flags = {{fking20, true}};
    scenario.state = BytesOf(running);
    Restore();
    ASSERT_EQ(RoomNumber(), 520);
    Frames(1);
    EXPECT_EQ(Block().stage, 0);
    EXPECT_EQ(Block().musicType, 7);
    // The glow stands over the creature and grows in twenty steps.
    ASSERT_NE(StageGlow(), nullptr);
    EXPECT_EQ(Clusters(), 3);
    EXPECT_EQ(Particles().size(), 4u) << "three fixed lights and the glow";
    Step(2500);
    ASSERT_NE(StageGlow(), nullptr);
    // The sum is 0.35 + 1.9 = 2.25, the size of the first stage's glow after its last step.
    EXPECT_NEAR(StageGlow()->size, 0.3 + 0.05 + 19 * 2.0 / 20, 1e-3);
    Pass(26500);
    EXPECT_EQ(Block().stage, 0);
    // A page open: the countdown stands still.
    services->ShowPage(services->CreateInventoryPage(10, 0));
    Pass(5000);
    EXPECT_EQ(Block().stage, 0);
    CloseAll();
    Pass(1100);
    Frames(1);
    EXPECT_EQ(Block().stage, 1);
    EXPECT_EQ(Block().stageTimeLeft > 14000, true);
    EXPECT_EQ(Block().musicType, 8);
    Step(2500);
    ASSERT_NE(StageGlow(), nullptr);
    EXPECT_GT(StageGlow()->size, 4.0) << "grown for the second stage";
    // A task done moves it on by one stage and starts it again.
    KzCharacter* bull = Minotaur();
    ASSERT_NE(bull, nullptr);
    // The trophy can be taken from a dead Minotaur, so he is put into the dead motion first. The
    // click then goes through his own hook, which answers 0 for an event it has dealt with.
    bull->SetMotion(0x8000);
    ASSERT_NE(bull->notifyHook, nullptr);
    KzRoomEvent event;
    EXPECT_EQ(bull->notifyHook(bull, kKzEventAct, &event), 0);
    EXPECT_EQ(Block().trophyTaken, 1);
    EXPECT_EQ(Block().stage, 2);
    // The new stage starts with its full time and not with what was left of stage 1. Finishing a
    // task thus brings the end nearer by a stage but also gives a fresh interval.
    EXPECT_EQ(Block().stageTimeLeft, KzStage520Room::kStageMs);
    trace.Take();
    for (int32_t k = 0; k < 2; ++k) {
        // The frame after each pass lets the room act on the time that has run out before the next
        // pass begins.
        Pass(15100);
        Frames(1);
    }
    EXPECT_EQ(Block().stage, KzStage520Room::kLost);
    EXPECT_TRUE(PassUntil([this] { return SaidKey("109 2 8 112 1"); }, 5000)) << "notice 112";
    EXPECT_TRUE(Played(60501));
    EXPECT_EQ(Lines("page open 0 KzNoticePage").size(), 1u);
    CloseAll();
}

// Two of the three tasks are already done in the saved block, and the chest is the third. The test
// restores twice, first with the chest armed, where a click brings up a conversation, and then
// with it spent, where the same click opens the container.
TEST_F(KzStage520, TheTaskThatCompletesAllThreeWins) {
    scenario.flags = {{fking20, true}};
    Enter();
    Frames(1);
    KzStage520State running = Block();
    running.creatureDead = 1;
    running.countdownRunning = 1;
    running.stage = 1;
    running.stageTimeLeft = 9000;
    running.creatureSearched = 1;
    running.trophyTaken = 1;
    TearDown();
    SetUp();
    scenario.flags = {{fking20, true}};
    scenario.state = BytesOf(running);
    Restore();
    Frames(1);
    EXPECT_EQ(Block().stageTimeLeft > 8000, true) << "the saved time goes on";
    // The chest emptied: its page's closing is the third task.
    ASSERT_EQ(Handle(kKzEventAct, 15), 0);
    Frames(1);
    ASSERT_NE(Talk(), nullptr) << "the chest is still armed";
    CloseAll();
    KzStage520State won = Block();
    // Noun 15 is treasure 4. Marking it as spent skips the trap, so that closing the container is
    // the one step left before the win.
    won.treasureDone[4] = 1;
    TearDown();
    SetUp();
    scenario.flags = {{fking20, true}};
    scenario.state = BytesOf(won);
    Restore();
    Frames(1);
    ASSERT_EQ(Handle(kKzEventAct, 15), 0);
    ASSERT_TRUE(FramesUntil([this] { return !Pages().empty(); }, 5));
    CloseAll();
    Frames(1);
    EXPECT_EQ(Block().chestTaken, 1);
    EXPECT_EQ(Block().stage, KzStage520Room::kWon);
    // The companion takes the hero away: no flag of a living friend, so the
    // last of the table comes, and the countdown stands still meanwhile.
    EXPECT_EQ(OfKind(63).size(), 1u);
    EXPECT_TRUE(Escapes(KzRoomTarget{735, 1, 0}, 1));
    EXPECT_TRUE(SaidKey("520 5 8 5 1"));
    EXPECT_EQ(Block().stage, KzStage520Room::kWon) << "the countdown stopped";
    EXPECT_TRUE(OfKind(63).empty()) << "the companion goes before the change";
}

// A restored game with the three tasks done plays the escape again; the
// companion is the first of the table whose flag is set.
TEST_F(KzStage520, ARestoredWinPlaysTheEscapeWithTheCompanionOfTheFlags) {
    struct Row {
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t kind;
        const char* line;
    };
    const Row rows[] = {
        {{{146, true}, {238, true}}, 35, "520 3 8 5 1"},
        {{{238, true}}, 34, "520 4 8 5 1"},
        {{}, 63, "520 5 8 5 1"},
    };
    scenario.flags = {{fking20, true}};
    Enter();
    Frames(1);
    KzStage520State won = Block();
    won.creatureDead = 1;
    won.countdownRunning = 1;
    // The block is saved with stage 2 and time left, not as won. The restored room must find from
    // the three task fields that the game is won, stop the countdown and play the escape.
    won.stage = 2;
    won.stageTimeLeft = 5000;
    won.creatureSearched = 1;
    won.trophyTaken = 1;
    won.chestTaken = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TearDown();
        SetUp();
        scenario.flags = {{fking20, true}};
        for (const auto& flag : row.flags) {
            scenario.flags.push_back(flag);
        }
        scenario.state = BytesOf(won);
        Restore();
        ASSERT_EQ(RoomNumber(), 520);
        Frames(1);
        EXPECT_EQ(Block().stage, KzStage520Room::kWon);
        EXPECT_EQ(OfKind(row.kind).size(), 1u);
        EXPECT_EQ(game->hero->busy > 0, true) << "the hero is held";
        EXPECT_TRUE(Escapes(KzRoomTarget{735, 1, 0}, 1));
        EXPECT_TRUE(SaidKey(row.line));
        EXPECT_TRUE(Flag(116));
        // The hero is held during the escape and has to be free again when the change is asked
        // for; otherwise he would arrive in the next room unable to act.
        EXPECT_EQ(game->hero->busy, 0);
        EXPECT_TRUE(OfKind(row.kind).empty());
    }
}

// The fields are mended in different ways. An unknown mode is chosen again from the flags, here 1.
// Stage 77 and 1000 reinforcements fall to the top of their ranges, a time of -5 rises to 0, and
// an unknown music type becomes 0. Yes-or-no fields turn any value other than zero into 1, so -3,
// 7 and 42 all read as 1.
TEST_F(KzStage520, ABadSavedBlockIsBroughtIntoRange) {
    Enter();
    Frames(1);
    KzStage520State bad = Block();
    bad.mode = 9;
    bad.stage = 77;
    bad.stageTimeLeft = -5;
    bad.musicType = 99;
    bad.reinforcementsLeft = 1000;
    bad.guardPosting = -3;
    bad.countdownRunning = 7;
    bad.treasureDone[2] = 42;
    bad.guardWatching[0] = -1;
    TearDown();
    SetUp();
    scenario.state = BytesOf(bad);
    Restore();
    ASSERT_EQ(RoomNumber(), 520);
    Frames(1);
    const KzStage520State mended = Block();
    EXPECT_EQ(mended.mode, 1) << "chosen again";
    EXPECT_EQ(mended.stage, KzStage520Room::kWon);
    EXPECT_EQ(mended.stageTimeLeft, 0);
    EXPECT_EQ(mended.musicType, 0);
    EXPECT_EQ(mended.reinforcementsLeft, 16);
    EXPECT_EQ(mended.guardPosting, 1);
    EXPECT_EQ(mended.countdownRunning, 1);
    EXPECT_EQ(mended.treasureDone[2], 1);
    EXPECT_EQ(mended.guardWatching[0], 1);
}

TEST_F(KzStage520, ASaveMidRoomKeepsTheTreasuresAndTheGuardsAndStoresNoEndMusic) {
    Enter();
    Frames(1);
    SetHealth(900);
    TreasureTopic(13, 6);
    CloseAll();
    ASSERT_EQ(Block().treasureDone[2], 1);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 520);
    Frames(1);
    EXPECT_EQ(Block().mode, 1);
    EXPECT_EQ(Block().treasureDone[2], 1);
    EXPECT_EQ(GuardCount(), 2) << "found again, none asked for twice";
    // The exact list shows that loading made no third guard and no other character. Counting
    // guards with callbacks would not reveal one that had been created twice but left out of the
    // slots.
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{88, 88}));

    // Music type 4 (the Minotaur's end) is stored as 0.
    KzStage520State ended = Block();
    ended.musicType = 4;
    TearDown();
    SetUp();
    scenario.state = BytesOf(ended);
    Restore();
    Frames(1);
    void* data = nullptr;
    int32_t size = 0;
    Room()->GetStateBlock(&data, &size);
    // The size of the saved block is pinned at 140 bytes. A field added to or removed from the
    // state changes the layout that existing saves use, and this line is where it shows.
    ASSERT_EQ(size, 140);
    EXPECT_EQ(static_cast<const KzStage520State*>(data)->musicType, 0);
}

TEST_F(KzStage520, LeavingTakesTheCallbacksAndAReturnFindsTheSameGuards) {
    Enter();
    Frames(1);
    KzCharacter* guard = Guard(0);
    ASSERT_NE(guard, nullptr);
    // The id is kept rather than the pointer, since the objects are looked up anew after the two
    // room changes.
    const int32_t id = guard->id;
    KzRoomTarget out{510, 0, 15};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 510);
    // The callback belongs to the vault. If it stayed on the hero, a blow in room 510 would call
    // into a room he has left. The return must put it back, as the last check shows.
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    KzRoomTarget back{520, 0, 1};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 520);
    Frames(1);
    EXPECT_EQ(GuardCount(), 2);
    EXPECT_EQ(Kinds().size(), 2u) << "the world kept them; none made again";
    ASSERT_NE(Guard(0), nullptr);
    EXPECT_TRUE(Guard(0)->id == id || Guard(1)->id == id);
    EXPECT_NE(game->hero->attackCallback, nullptr);
}

TEST_F(KzStage520, Tvx5ClickingTheLedgeSaysItIsOutOfReach) {
    scenario.room = {520, 0, 0}; // where tvx5 --room puts the hero
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(20, x, y));
    // The expected line names noun 20 and verb 4, so the click has to reach the ledge's own spot
    // and be answered from below, without the hero walking there.
    EXPECT_TRUE(Tvx5ClickSays(520, x, y, 30, "say 525 20 4 0 1"));
}

TEST_F(KzStage520, TheTokenSummonsTheFighterOnceAndHeCannotBeKilled) {
    scenario.flags = {{fking20, true}};
    scenario.items = {{101234, 1}};
    Enter();
    Frames(1);
    auto* man = dynamic_cast<KzCharacter*>(Object(199));
    ASSERT_NE(man, nullptr);
    Living(man);
    EXPECT_EQ(man->targetFilter(man, game->hero), 0) << "no targets behind his door";
    trace.Take();
    EXPECT_EQ(Handle(kKzEventUseItem, 16, 50), 0);
    EXPECT_EQ(Block().fighterSummoned, 1);
    EXPECT_EQ(Count(101234), 0) << "the token is given";
    // He first enters and is armed after that, and the two are separate fields in the block. The
    // second use of the token waits for both, so that it meets a summons that is complete.
    ASSERT_TRUE(PassUntil([this] { return Block().fighterEntered == 1; }, 40000));
    EXPECT_TRUE(SaidKey("525 56 190 0 1"));
    ASSERT_TRUE(PassUntil([this] { return Block().fighterArmed == 1; }, 5000));
    trace.Take();
    EXPECT_EQ(Handle(kKzEventUseItem, 16, 50), 0);
    EXPECT_EQ(Said(), (Keys{"520 56 190 21 1"})) << "a second time only his refusal";
    // A blow that would bring him below 50 heals him instead.
    man->GetStats()->value[KzStats::kHealth] = 60;
    KzAttackRecord blow;
    blow.kind = 2;
    blow.strength = 30;
    int32_t reaction = 57;
    trace.Take();
    EXPECT_EQ(man->attackCallback(man, &blow, &reaction), 1);
    EXPECT_EQ(blow.strength, 0);
    EXPECT_TRUE(SaidKey("520 12 8 15 1"));
}

// The collapse on the manual clock: the last death, the hero led to the
// creature, its long death throes, the glow, the flashes and shakes, the
// movie (the stand-in has none), the fighter placed inside and armed, and
// the first stage of 30 s.
TEST_F(KzStage520, TheCollapseRunsFromTheLastDeathToTheFirstStage) {
    // No field needs changing, because RestoreChanged already marks the arrival as seen. No guard
    // stands in this visit, so the Minotaur's death is the last one that the collapse waits for.
    RestoreChanged([](KzStage520State&) {});
    ASSERT_EQ(GuardCount(), 0);
    KzCharacter* bull = Minotaur();
    ASSERT_NE(bull, nullptr);
    ASSERT_NE(bull->deathCallback, nullptr);
    // Calling the death callback by hand does not put him into the dead motion, so the test sets
    // it first, in the order of a real death.
    bull->SetMotion(0x8000);
    bull->deathCallback(bull);
    trace.Take();
    Frames(1);
    EXPECT_GT(game->hero->busy, 0) << "the hero is led";
    bull->deathCallback(bull); // a second death asks for no second collapse
    EXPECT_EQ(StageGlow(), nullptr);
    ASSERT_TRUE(PassUntil([this] { return Block().creatureDead == 1; }, 50000));
    EXPECT_TRUE(Played(60611));
    Pass(200);
    EXPECT_NE(StageGlow(), nullptr);
    EXPECT_TRUE(UntilPlayed(60631, 3000));
    EXPECT_TRUE(Played(60630));
    ASSERT_TRUE(PassUntil([this] { return Block().countdownRunning == 1; }, 30000));
    EXPECT_FALSE(Lines("code 145").empty()) << "the movie's step";
    EXPECT_FALSE(Lines("code 112").empty()) << "the shakes";
    EXPECT_TRUE(Played(61004));
    EXPECT_TRUE(SaidKey("525 56 8 25 1"));
    EXPECT_TRUE(SaidKey("520 12 8 17 1"));
    EXPECT_EQ(Block().stage, 0);
    // The first stage starts at 30 s. The bound of 28 s leaves room for the time that passes
    // between the start of the countdown and this check.
    EXPECT_GT(Block().stageTimeLeft, 28000);
    EXPECT_EQ(Block().fighterEntered, 1) << "placed inside";
    EXPECT_EQ(Block().fighterArmed, 1);
    EXPECT_EQ(Block().musicType, 7);
    EXPECT_EQ(game->hero->busy, 0) << "let go again";
    EXPECT_EQ(Lines("code 150").size(), 1u) << "one collapse at a time";
    // The level is waited for because it changes some time after the countdown has begun, when the
    // speech that follows the collapse is reached.
    EXPECT_TRUE(PassUntil([this] { return services->interfaceMgr->speechMusicLevel == 0.3; }, 15000));
    EXPECT_TRUE(SaidKey("520 1 8 2 1"));
    EXPECT_DOUBLE_EQ(services->interfaceMgr->speechMusicLevel, 0.3);
}

// A network visit: the Minotaur's death plays the fall, which lets the hero
// go and ends in room 735.
TEST_F(KzStage520, TheFallOfANetworkVisitEndsInTheBattleRoomWithTheHeroFree) {
    scenario.flags = {{fking20, true}};
    scenario.network = true;
    Enter();
    Frames(1);
    ASSERT_EQ(Block().mode, 3);
    KzCharacter* bull = Minotaur();
    ASSERT_NE(bull, nullptr);
    bull->SetMotion(0x8000);
    ASSERT_NE(bull->deathCallback, nullptr);
    bull->deathCallback(bull);
    trace.Take();
    EXPECT_TRUE(Escapes(KzRoomTarget{735, 1, 0}, 0));
    EXPECT_TRUE(SaidKey("520 1 8 2 1"));
    EXPECT_TRUE(SaidKey("520 6 8 10 1"));
    EXPECT_TRUE(Played(60632));
    EXPECT_FALSE(Lines("code 145").empty());
    EXPECT_EQ(game->hero->busy, 0) << "let go before the change";
}

// An arriving guard comes through his door: it opens with one of two
// sounds, and closes with one of two more; he strikes no blow on his way
// in and fights once he has arrived.
TEST_F(KzStage520, AnArrivingGuardComesThroughTheOpeningDoor) {
    scenario.flags = {{fking20, true}};
    Enter();
    // The room picks one of two neighbouring sounds, so both numbers are accepted: 60993 or 60994
    // for the opening door and 60995 or 60996 for the closing one.
    auto either = [this](int32_t a) { return Played(a) || Played(a + 1); };
    auto heldBack = [this] {
        auto* guard = dynamic_cast<KzCombatant*>(Guard(0));
        return guard != nullptr && guard->holdBack != 0;
    };
    ASSERT_TRUE(PassUntil([&] { return GuardCount() > 0; }, 10000)) << "the arrival calls them";
    EXPECT_TRUE(PassUntil(heldBack, 2000)) << "held back on the way in";
    EXPECT_TRUE(PassUntil([&] { return either(60993); }, 5000));
    EXPECT_TRUE(PassUntil([&] { return either(60995); }, 10000));
    EXPECT_TRUE(PassUntil([&] { return !heldBack(); }, 20000)) << "free once arrived";
}

// The trapped jewel touched by hand from the ledge: two blasts, the hero
// shrinks to a tenth of his size over 2.5 s, a white flash, the notice; the
// jewel stays where it lies.
TEST_F(KzStage520, TouchingTheTrappedJewelShrinksTheHeroOnTheClock) {
    RestoreChanged([](KzStage520State& s) {
        s.mode = 1; // a break-in: the jewels lie on the ledge
        // Without this the hero would count as standing below, and the click would bring just the
        // spoken line of the event table.
        s.heroOnLedge = 1;
    });
    KzHero* hero = game->hero;
    const double size = hero->scale;
    KzRoomEvent event;
    event.noun = 20;
    event.verb = 4;
    event.object = services->FindItemObject(101172);
    ASSERT_NE(event.object, nullptr);
    event.target = hero->position;
    event.target.z = 8.0;
    trace.Take();
    ASSERT_EQ(Room()->HandleEvent(kKzEventAct, &event), 0);
    // The three bounds together describe a gradual change: first below 99 percent but still above
    // half, then down to a tenth within 4 s. A jump straight to the final size would fail the
    // middle one.
    ASSERT_TRUE(PassUntil([&] { return hero->scale < size * 0.99; }, 10000)) << "it begins";
    EXPECT_GT(hero->scale, size * 0.5) << "not at once";
    ASSERT_TRUE(PassUntil([&] { return hero->scale <= size * 0.1 + 1e-9; }, 4000));
    EXPECT_EQ(Block().ledgeItemTaken, 0);
    EXPECT_NE(services->FindItemObject(101172), nullptr) << "the jewel stays";
    EXPECT_TRUE(PassUntil([this] { return SaidKey("109 2 8 66 1"); }, 12000)) << "notice 66";
    EXPECT_FALSE(Lines("code 135").empty()) << "the flash";
}

// The climb up the line on the manual clock: the line is thrown 1.3 s after
// the start, the hero climbs and is lifted past the ledge's height, pulls
// himself up and stands on it; the climb down gives the line back and puts
// him on the floor, free again.
TEST_F(KzStage520, TheLineTakesTheHeroUpOntoTheLedgeAndDownAgain) {
    scenario.items = {{101157, 1}};
    Enter();
    Frames(1);
    KzHero* hero = game->hero;
    const double floor = hero->position.z;
    trace.Take();
    ASSERT_EQ(Handle(kKzEventUseItem, 20, 101), 0);
    EXPECT_EQ(Count(101157), 0) << "the line is thrown up";
    Pass(100);
    // The two passes make 1.2 s, just short of the throw at 1.3 s. The wait of up to 400 ms that
    // follows reaches 1.6 s at most, so the throw is held between these two limits.
    Pass(1100);
    EXPECT_TRUE(Lines("code 121").empty()) << "not before 1.3 s";
    ASSERT_TRUE(PassUntil([this] { return !Lines("code 121").empty(); }, 400));
    EXPECT_NEAR(hero->position.z, floor, 1e-9) << "the hero waits below while it is thrown";
    EXPECT_TRUE(PassUntil([this] { return SaidKey("525 20 101 0 1"); }, 2000));
    ASSERT_TRUE(PassUntil([&] { return hero->position.z > floor + 3.0; }, 5000)) << "he climbs";
    EXPECT_EQ(Block().heroOnLedge, 0) << "not up yet";
    // Both conditions are needed: the ledge flag says where he is, and busy reaching 0 says that
    // the scene has let him go. Reading the position after the flag alone could catch him still
    // moving.
    ASSERT_TRUE(PassUntil([this] { return Block().heroOnLedge == 1 && game->hero->busy == 0; }, 10000));
    EXPECT_NEAR(hero->position.z, 6.825, 1e-6);
    EXPECT_NEAR(hero->position.x, 7.0 - 1.507, 1e-6);
    EXPECT_NEAR(hero->position.y, -21.0, 1e-6);
    EXPECT_EQ(hero->partner, 0);

    trace.Take();
    // The same event starts the climb down because the room decides by heroOnLedge. The inventory
    // holds no line at this moment, since it is hanging from the ledge, and it is counted again
    // once he is down.
    ASSERT_EQ(Handle(kKzEventUseItem, 20, 101), 0) << "from above the same line leads down";
    ASSERT_TRUE(PassUntil([&] { return hero->partner == 1; }, 1000)) << "he passes the held regions";
    ASSERT_TRUE(PassUntil([this] { return Block().heroOnLedge == 0 && game->hero->busy == 0; }, 15000));
    EXPECT_NEAR(hero->position.z, floor, 1e-6);
    EXPECT_EQ(hero->partner, 0);
    EXPECT_EQ(Count(101157), 1) << "the line comes back";
    EXPECT_FALSE(Lines("code 120").empty()) << "the line is taken down";
}

// While the fighter's talker speaks, no blow reaches the hero; once he is
// silent, the Minotaur's blow is his own reaction again.
TEST_F(KzStage520, NoBlowReachesTheHeroWhileTheFighterSpeaks) {
    scenario.flags = {{fking20, true}};
    Enter();
    Frames(1);
    auto* man = dynamic_cast<KzCharacter*>(Object(199));
    ASSERT_NE(man, nullptr);
    KzHero* hero = game->hero;
    ASSERT_NE(hero->attackCallback, nullptr);
    // The new talker attaches itself to the man, and the room's callback finds it through him. The
    // test owns it and deletes it at the end; the last check makes sure that the man is not left
    // with a pointer to a deleted talker.
    auto* voice = new KzTalker(man, 0);
    voice->speaking = 1;
    KzAttackRecord blow;
    blow.kind = 2;
    blow.strength = 30;
    // The attacker decides the reaction: once the fighter is silent, a blow by the Minotaur turns
    // the 57 passed in into 69. While he speaks, the callback returns 0 and leaves the 57 as it
    // was.
    blow.attacker = Minotaur();
    int32_t reaction = 57;
    EXPECT_EQ(hero->attackCallback(hero, &blow, &reaction), 0) << "ignored";
    EXPECT_EQ(reaction, 57);
    voice->speaking = 0;
    EXPECT_EQ(hero->attackCallback(hero, &blow, &reaction), 1);
    EXPECT_EQ(reaction, 69) << "the Minotaur's blow";
    delete voice;
    EXPECT_EQ(man->talker, nullptr);
}
