// The inland battle grounds (rooms 700-705) on the room bench: the monsters
// an encounter code asks for (within the table's five), the hero's arrival
// and the set pieces by room and flags, HandleEvent and the set pieces'
// events as tables, the hives' wax stepped on the manual clock, kills and
// their count, the same-day return of 704 and 705 (with forged words), the
// end of the ambush, the fire ring, the night's sound, a save and restore
// mid-fight (with a forged id list), a leave-and-return, and tvx5 itself
// clicking each clearing's scenery.
#include "tests/scenes/encounters/KzShorelineBench.h"

#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzMonster.h"
#include "game/world/KzStats.h"
#include "scenes/encounters/stage700/KzStage700Room.h"

namespace {

constexpr int32_t kWax = 101207;
constexpr int32_t kRing = 101177;
// Room 704 sets this when a fight there ends with all its guards down. An entry into 704 with none
// of the room flags set is the ambush, mode 1.
constexpr int32_t fHadAmbush = 214;
constexpr int32_t fNaxosFree = 312;
constexpr int32_t fRiteOneDone = 395;
constexpr int32_t fRiteTwoDone = 412;
// Set by the visit to 704 that shows the creature. With it set, a later entry comes out as mode 0
// and without the creature.
constexpr int32_t f704Pillar = 9;
// The flags the rooms read or set, cleared before each visit of a table.
constexpr int32_t kRoomFlags[] = {f704Pillar, fHadAmbush, fNaxosFree, fRiteOneDone, fRiteTwoDone, 594, 600,
                                  605,        627,        635,        663,          708,          720, 723};

class KzStage700 : public KzShorelineBench {
protected:
    KzStage700() : KzShorelineBench(700) {}

    // A room change into room with code in the state object of rooms
    // 700-703, a hero of the given classes and the given flags of the rooms
    // set (the others clear). One new game serves a whole table of cases:
    // each case is a visit of its own (from another arena when the room is
    // shown already).
    void EnterRoom(int32_t room, uint32_t code = 0, int32_t classes = kKzClassFighter,
                   const std::vector<int32_t>& flags = {}) {
        // googletest builds a new fixture for each test, so this is false at a test's first call
        // and tests share no game. The new game starts in the wanted room itself, so the detour
        // below runs on that first call too.
        if (!started) {
            scenario.room = {room, 0, 0};
            TvxScenarioNewGame(*game, scenario);
            started = true;
        }
        if (RoomNumber() == room) {
            // Room 703 cannot be its own detour and goes by way of 702. The detour comes before
            // the flags and the code are written, so nothing it leaves in the listed flags reaches
            // the case.
            ChangeTo(room == 703 ? 702 : 703);
        }
        // Clearing goes before setting, because the flags a case asks for may be in the list as
        // well and would be wiped in the other order.
        for (const int32_t f : kRoomFlags) {
            State().SetFlag(f, false);
        }
        for (const int32_t f : flags) {
            State().SetFlag(f, true);
        }
        // The code lives in state objects 524 to 527, the room number less 176. For any other
        // room, such as 704, 705 or 250, the code argument is ignored.
        if (room >= 700 && room <= 703) {
            auto* state = dynamic_cast<KzStateObject*>(gKzWorldMgr->FindObject(room, room - 176));
            // A fatal assertion in a helper returns from the helper only, so the calling test
            // carries on in whatever room it was in.
            ASSERT_NE(state, nullptr) << "the new game makes the state object";
            // A group C count of 4 or more sets the top bit of the code, so the stored value can
            // be negative; its bits stay the same.
            state->SetValue(static_cast<int32_t>(code));
        }
        ASSERT_NE(game->hero, nullptr);
        // The class must be in place before the room change, because the arrival is what decides
        // whether a paladin is told about the monsters.
        static_cast<KzHeroStats*>(game->hero->GetStats())->classMask = classes;
        ASSERT_NE(gKzInterfaceMgr, nullptr);
        // The caption and the trace are both emptied before the change, so Said, Played and the
        // caption checks see this arrival and not the detour or the case before.
        gKzInterfaceMgr->captionShown = 0;
        trace.Take();
        ChangeTo(room);
    }

    // The cast is unchecked, so this may be used only while one of the rooms 700-705 is shown, not
    // after a ChangeTo(250).
    KzStage700Room* Arena() const { return static_cast<KzStage700Room*>(Room()); }

    // Empty slots are left out, so an index into this list is not a table slot once there is a
    // gap. A test that cares about the slot asks Arena()->Monster(i) instead.
    std::vector<KzMonster*> Monsters() const {
        std::vector<KzMonster*> out;
        for (int32_t i = 0; i < KzStage700Room::kTableSize; ++i) {
            if (KzMonster* m = Arena()->Monster(i)) {
                out.push_back(m);
            }
        }
        return out;
    }

    // Writes the number straight into the stats and runs no death callback, so a monster can be
    // down by its health without having been counted as a kill.
    static void SetHealth(KzCharacter* c, int32_t health) { c->GetStats()->value[KzStats::kHealth] = health; }

    bool started = false;
};

} // namespace

// Groups fill the five slots in order and the later ones lose out. For 3, 4 and 7 asked, group A
// takes 3, group B gets the 2 slots left and group C nothing, so the last monster is of kind 86.
TEST_F(KzStage700, TheEncounterCodeGivesAtMostFiveMonstersInTheTable) {
    const struct {
        const char* what;
        int32_t room;
        uint32_t code;
        int32_t count;
        int32_t firstKind;
        int32_t lastKind;
        int16_t key;
        // The combatMode expected after one frame: 4 for the kinds that wait, 8 for the kinds 95,
        // 96 and 114.
        int32_t state;
    } cases[] = {
        {"no code: no monster", 700, 0, 0, 0, 0, 0, 0},
        {"three guards", 701, Code(74, 3), 3, 74, 74, 45, 4},
        {"a group with count 0 is skipped", 702, Code(86, 0, 83, 2), 2, 83, 83, 49, 4},
        {"two groups in order", 703, Code(74, 2, 86, 1), 3, 74, 86, 45, 4},
        {"every count at its most: 37 asked, 5 made", 700, Code(74, 15, 86, 15, 83, 7), 5, 74, 74, 45, 4},
        {"group B cut to the table", 701, Code(74, 3, 86, 4, 83, 7), 5, 74, 86, 45, 4},
        {"kind 95 keys by noun 66", 702, Code(95, 1), 1, 95, 95, 66, 8},
        {"kind 96 keys by noun 67", 703, Code(96, 1), 1, 96, 96, 67, 8},
        {"a dragonling fights at once", 700, Code(114, 1), 1, 114, 114, 68, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterRoom(c.room, c.code);
        Frames(1);
        const std::vector<KzMonster*> monsters = Monsters();
        ASSERT_EQ(static_cast<int32_t>(monsters.size()), c.count);
        EXPECT_EQ(Arena()->Total(), c.count);
        EXPECT_EQ(MonstersInRoom(), c.count);
        EXPECT_EQ(State().arena1184, c.count) << "the ids kept in the game's state";
        EXPECT_EQ(Arena()->Pillar(), nullptr) << "no pillar in 700-703";
        // front() and back() on an empty vector are undefined, so a case without monsters ends
        // here.
        if (c.count == 0) {
            continue;
        }
        EXPECT_EQ(monsters.front()->typeCode, c.firstKind);
        EXPECT_EQ(monsters.back()->typeCode, c.lastKind);
        EXPECT_EQ(monsters.front()->GetMessageNoun(), c.key);
        EXPECT_EQ(monsters.front()->combatMode, c.state);
        for (int32_t i = 0; i < c.count; ++i) {
            const KzMonster* m = monsters[static_cast<size_t>(i)];
            EXPECT_EQ(State().table1124[i], m->id);
            EXPECT_NE(m->notifyHook, nullptr);
            EXPECT_NE(m->deathCallback, nullptr);
            ASSERT_NE(m->attackCallback, nullptr);
            // The callback takes a non-const monster, hence the cast. Its answer 1 lets an attack
            // through, where the pillar's callback answers 0.
            EXPECT_EQ(m->attackCallback(const_cast<KzMonster*>(m), nullptr, nullptr), 1)
                << "attacks accepted";
            // Slot i has two entry points of its own, 1 + 3i and 2 + 3i: slot 0 uses 1 or 2, slot
            // 4 uses 13 or 14. The ranges do not overlap, so no two monsters share a point.
            const int32_t entry = Arena()->MonsterEntry(i);
            EXPECT_TRUE(entry == 1 + 3 * i || entry == 2 + 3 * i) << entry;
        }
    }
}

// One game serves the table, so the 704 and 705 cases are spread between other rooms. Each case
// lists all the flags it needs, since EnterRoom clears those of the case before, including the
// ones the room itself had set.
TEST_F(KzStage700, TheHeroArrivesByRoomAndTheSetPiecesFollowTheFlags) {
    const struct {
        const char* what;
        int32_t room;
        std::vector<int32_t> flags;
        int32_t lowEntry;
        // 1 is the ambush, 2 the visit with the creature, 0 any other entry. Both non-zero modes
        // put five guards of kind 74 in the room.
        int32_t mode;
        int32_t pillarKind; // 0: none
        bool creature;
        bool hives;
        int32_t monsters; // -1: whatever the overland table picks
    } cases[] = {
        {"700", 700, {}, 20, 0, 0, false, false, 0},
        {"704 before the ambush", 704, {}, 20, 1, 129, false, false, 5},
        {"701", 701, {}, 18, 0, 0, false, false, 0},
        {"704 after the ambush", 704, {fHadAmbush}, 20, 0, 129, false, false, -1},
        {"702", 702, {}, 21, 0, 0, false, false, 0},
        {"704 after the first rite", 704, {fRiteOneDone}, 20, 0, 130, false, false, -1},
        {"703", 703, {}, 19, 0, 0, false, false, 0},
        {"704 once Naxos is free", 704, {fNaxosFree, fHadAmbush}, 20, 2, 130, true, false, 5},
        {"705", 705, {}, 21, 0, 129, false, true, -1},
        {"704 once Naxos is free, the creature met",
         704,
         {fNaxosFree, fHadAmbush, f704Pillar},
         20,
         0,
         130,
         false,
         false,
         -1},
        {"705 after the second rite", 705, {fRiteTwoDone}, 21, 0, 130, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterRoom(c.room, 0, kKzClassFighter, c.flags);
        Frames(1);
        const int32_t at = HeroEntry();
        EXPECT_GE(at, c.lowEntry);
        EXPECT_LE(at, c.lowEntry + 3);
        EXPECT_EQ(Arena()->Mode(), c.mode);
        KzCharacter* pillar = Arena()->Pillar();
        // This has to be fatal: the checks below read through the pointer whenever a pillar is
        // expected.
        ASSERT_EQ(pillar != nullptr, c.pillarKind != 0);
        if (pillar != nullptr) {
            EXPECT_EQ(pillar->typeCode, c.pillarKind);
            EXPECT_EQ(pillar->name, "Dragon Pillar");
            ASSERT_NE(pillar->attackCallback, nullptr);
            EXPECT_EQ(pillar->attackCallback(pillar, nullptr, nullptr), 0) << "the pillar cannot be harmed";
            // The noun follows both the room and the pillar's kind: 3 turns into 18 in room 704,
            // and 30 into 31 in room 705, when kind 130 replaces 129.
            const int16_t key =
                c.room == 704 ? (c.pillarKind == 129 ? 3 : 18) : (c.pillarKind == 129 ? 30 : 31);
            EXPECT_EQ(pillar->GetMessageNoun(), key);
        }
        EXPECT_EQ(Arena()->Creature() != nullptr, c.creature);
        if (c.creature) {
            // The case did not set this flag, so finding it set shows that the visit itself wrote
            // it. That is what turns the next entry into mode 0.
            EXPECT_TRUE(Flag(f704Pillar)) << "once";
            EXPECT_EQ(Arena()->Creature()->motion.motion, 0x8000);
            EXPECT_EQ(Arena()->Creature()->GetMessageNoun(), 32);
        }
        EXPECT_EQ(Arena()->Hives() != nullptr, c.hives);
        // A picked group varies in kind and size, so cases marked -1 check no number here.
        if (c.monsters >= 0) {
            ASSERT_EQ(static_cast<int32_t>(Monsters().size()), c.monsters);
        }
        if (c.mode != 0) {
            ASSERT_EQ(Monsters().size(), 5u);
            for (int32_t i = 0; i < 5; ++i) {
                EXPECT_EQ(Monsters()[static_cast<size_t>(i)]->typeCode, 74);
                // In these two modes slot i stands on point i + 1, so the guards take points 1 to
                // 5. The encounter codes of 700-703 spread theirs over 1 to 14 instead.
                EXPECT_EQ(Arena()->MonsterEntry(i), i + 1) << "the guards on their fixed points";
            }
        }
        EXPECT_TRUE(Played(70088)) << "the music";
        EXPECT_TRUE(Played(60511)) << "the wind";
    }
}

// A single monster is announced by a spoken line whose second number is the monster's noun, here
// 45. Several are announced by a caption with their count. The ambush stays silent, while the five
// guards of mode 2 are announced like any other group.
TEST_F(KzStage700, APaladinIsToldWhatWaitsButNotBeforeTheAmbushOf704) {
    const struct {
        const char* what;
        int32_t room;
        uint32_t code;
        std::vector<int32_t> flags;
        Keys said;
        const char* caption;
    } cases[] = {
        {"one", 700, Code(74, 1), {}, {"199 45 209 2 1"}, nullptr},
        {"the ambush of 704", 704, 0, {}, {}, nullptr},
        {"three", 701, Code(74, 3), {}, {}, "3 island guards wait here."},
        {"704 once Naxos is free", 704, 0, {fNaxosFree, fHadAmbush}, {}, "5 island guards wait here."},
        {"none", 702, 0, {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterRoom(c.room, c.code, kKzClassPaladin, c.flags);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        ASSERT_NE(gKzInterfaceMgr, nullptr);
        const bool shown = gKzInterfaceMgr->captionShown != 0;
        // The null test stands before the comparison because a std::string must not be compared
        // with a null const char*. For a case with a caption, all three parts have to hold.
        EXPECT_EQ(shown && c.caption != nullptr && std::string(gKzInterfaceMgr->captionText) == c.caption,
                  c.caption != nullptr);
    }
}

// Result 1 leaves an event to the engine and 0 means it has been dealt with. A query asked before
// an action also names the entry point to walk to first, with -1 for none.
TEST_F(KzStage700, HandleEventAndTheSetPiecesAnswerTheirTable) {
    EnterRoom(705);
    Frames(1);
    KzRoomEvent out;
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 13, 4, &out), 1);
    EXPECT_EQ(out.entryPoint, 17) << "the way out walks to 17 first";
    // The same out goes in again after it held 17, so a leftover entry point would show in the
    // next check.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 1, 4, &out), 1);
    EXPECT_EQ(out.entryPoint, -1);
    // Reach is answered with 0 for known and unknown nouns alike, noun 0 and the made-up 99
    // included.
    for (const int32_t noun : {0, 1, 13, 99}) {
        EXPECT_EQ(Handle(kKzEventQueryReach, noun), 0) << "from any distance";
    }
    EXPECT_EQ(Handle(kKzEventAct, 13), 1) << "the engine's exit";
    EXPECT_EQ(Handle(kKzEventLook, 1, 1), 1);

    KzCharacter* pillar = Arena()->Pillar();
    KzCharacter* hives = Arena()->Hives();
    ASSERT_NE(pillar, nullptr);
    ASSERT_NE(hives, nullptr);
    const struct {
        const char* what;
        KzCharacter* who;
        int32_t type;
        int32_t result;
        // The pillar and the hives answer through their own notifyHook, not through the room's
        // HandleEvent. Acting on the hives is left out of the table because it starts the
        // gathering, which the next test steps through.
        int32_t entry;
    } cases[] = {
        {"walking to the pillar", pillar, KzQueryOf(kKzEventAct), 1, 18},
        {"an item on the pillar", pillar, kKzEventUseItem, 0, -1},
        {"acting on the pillar", pillar, kKzEventAct, 1, -1},
        {"looking at the pillar", pillar, kKzEventLook, 1, -1},
        {"attacking the hives", hives, kKzEventAttack, 0, -1},
        {"an item on the hives", hives, kKzEventUseItem, 0, -1},
        {"looking at the hives", hives, kKzEventLook, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh event per case, so an entry point of 18 from the first case cannot carry over
        // into the -1 of the next.
        KzRoomEvent event;
        ASSERT_NE(c.who->notifyHook, nullptr);
        EXPECT_EQ(c.who->notifyHook(c.who, c.type, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entry);
    }
    EXPECT_EQ(Count(kWax), 0) << "nothing of these gathers wax";
}

// Acting on the hives returns at once and the gathering then runs over several frames: hero held,
// sound and wax, hero let go, line said. The test waits for each stage with a limit of 300 frames,
// so a stuck script fails instead of hanging.
TEST_F(KzStage700, TheHivesGiveWaxOnEveryActWithTheHeroHeldMeanwhile) {
    EnterRoom(705);
    Frames(1);
    KzCharacter* hives = Arena()->Hives();
    ASSERT_NE(hives, nullptr);
    // The second round begins with flag 720 already set and one wax held. That it still ends with
    // two shows that the flag does not stop further gathering.
    for (int32_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Emptied each round, or the sound and the line of round 1 would satisfy the checks of
        // round 2.
        trace.Take();
        KzRoomEvent event;
        EXPECT_EQ(hives->notifyHook(hives, kKzEventAct, &event), 0);
        Frames(1);
        EXPECT_GT(game->hero->busy, 0) << "held while gathering";
        // One frame after the act the count is still 0 in round 1 and 1 in round 2.
        EXPECT_EQ(Count(kWax), round - 1) << "not before the sound";
        ASSERT_TRUE(FramesUntil([&] { return Count(kWax) == round; }, 300));
        EXPECT_TRUE(Flag(720));
        EXPECT_TRUE(Played(60214));
        ASSERT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 300)) << "let go on every path";
        ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 300));
        EXPECT_EQ(Said(), (Keys{"700 19 4 0 1"}));
    }
}

// The death callback swaps the monster's noun for its dead one and sets the flag of its kind. A
// thief serves as the hero throughout, because the beach rooms refuse him the flag and these rooms
// do not.
TEST_F(KzStage700, AKillTakesTheDeadKeyScoresForAnyHeroAndCountsIn704And705) {
    const struct {
        const char* what;
        int32_t room;
        uint32_t code;
        int16_t dead;
        int32_t flag;
    } cases[] = {
        {"a thief kills a boar in 700", 700, Code(89, 1), 93, 600},
        {"a cougar", 701, Code(91, 1), 74, 605},
        {"a batboy", 702, Code(96, 1), 70, 594},
        {"a winged beast", 703, Code(102, 1), 87, 723},
        {"a kind outside the table keeps its key", 700, Code(20, 1), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterRoom(c.room, c.code, kKzClassThief);
        Frames(1);
        ASSERT_EQ(Monsters().size(), 1u);
        KzMonster* m = Monsters()[0];
        const int16_t before = m->GetMessageNoun();
        // The callback is called directly, so no combat runs and the monster's health plays no
        // part.
        EXPECT_EQ(m->deathCallback(m), 1);
        // A dead value of 0 in the table stands for no change. Kind 20 must come out with the noun
        // it had before.
        EXPECT_EQ(m->GetMessageNoun(), c.dead != 0 ? c.dead : before);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        // arena1196 holds two pairs: the kinds of 704 and 705 in [0] and [1], their kills in [2]
        // and [3]. The sum covers both rooms at once.
        EXPECT_EQ(State().arena1196[2] + State().arena1196[3], 0) << "700-703 count no kills";
    }
    // 704 counts its kills, not the hero's death; they are never reset.
    EnterRoom(704);
    // No flags were passed, so this entry is the ambush and brings five guards of kind 74 whatever
    // the day's words say.
    Frames(1);
    ASSERT_EQ(Monsters().size(), 5u);
    for (KzMonster* m : Monsters()) {
        m->deathCallback(m);
    }
    ASSERT_NE(game->hero->deathCallback, nullptr);
    // The hero has a death callback of his own. With five guards dead before it, a count of 6
    // would mean that he had been taken for a kill.
    game->hero->deathCallback(game->hero);
    EXPECT_EQ(State().arena1196[2], 5);
    EXPECT_EQ(State().arena1196[3], 0);
    EXPECT_EQ(State().arena1196[0], 74) << "the kind of the last group";
}

// The room judges the end of the ambush by the guards' health when combat ends, not by the number
// of death callbacks, none of which runs here.
TEST_F(KzStage700, TheAmbushEndsOnlyWhenEveryMonsterIsDown) {
    EnterRoom(704);
    Frames(1);
    const std::vector<KzMonster*> guards = Monsters();
    ASSERT_EQ(guards.size(), 5u);
    // A fixed health for all five, so the first check depends only on the one guard set to 0 and
    // not on what the spawn gave them.
    for (KzMonster* m : guards) {
        SetHealth(m, 40);
    }
    SetHealth(guards[0], 0);
    Room()->OnCombatEnd(0);
    EXPECT_FALSE(Flag(fHadAmbush)) << "four stand";
    for (KzMonster* m : guards) {
        SetHealth(m, 0);
    }
    Room()->OnCombatEnd(0);
    EXPECT_TRUE(Flag(fHadAmbush));
    // Another room's fight ends nothing.
    EnterRoom(700, Code(74, 1));
    Frames(1);
    // EnterRoom has cleared the flag that 704 just set, so the last check would catch room 700
    // setting it again.
    SetHealth(Monsters()[0], 0);
    Room()->OnCombatEnd(0);
    EXPECT_FALSE(Flag(fHadAmbush));
}

// Entry and fight each order a fade on the music's channel, up to 1.0 and down to 0.0. The same
// Sound stays in place throughout, which is why one channel index can be followed from start to
// finish.
TEST_F(KzStage700, AFightFadesTheMusicOutForGoodAndStopsTheAmbience) {
    EnterRoom(701, Code(74, 1));
    Frames(1);
    const Sound* music = Arena()->Music();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(gKzSoundMgr, nullptr);
    const KzSoundMixer& mixer = gKzSoundMgr->Mixer();
    KzSoundMixer::Fade fade = mixer.FadeOf(music->ChannelIndex());
    EXPECT_EQ(fade.target, 1.0) << "faded in on entry";
    EXPECT_EQ(fade.frames, KzSoundMixer::FramesOf(4000));
    // An ambience is started by hand so that there is something to let go of; otherwise the null
    // below could hold without the room doing anything.
    services->StartAmbience(2, 1000, 1000);
    Room()->OnCombatStart();
    EXPECT_EQ(services->ambienceSound, nullptr) << "the ambience is let go of";
    fade = mixer.FadeOf(music->ChannelIndex());
    EXPECT_EQ(fade.target, 0.0);
    EXPECT_EQ(fade.frames, KzSoundMixer::FramesOf(3000));
    EXPECT_FALSE(fade.stopAtEnd) << "the music stays, silent";
    EXPECT_EQ(Arena()->Music(), music);
    Room()->OnCombatEnd(0);
    Frames(1);
    EXPECT_EQ(mixer.FadeOf(music->ChannelIndex()).target, 0.0) << "not faded back in after the fight";
}

// A return on the stamped day brings the stored kind back with 5 minus the kills, held between 0
// and 5. Two kills leave 3, twelve give -7 and so 0, and -1000 gives 1005 and so 5. A kind of 0 or
// one too large for a code's seven bits (over 127) leads to a fresh pick.
TEST_F(KzStage700, ASameDayReturnMeetsTheSurvivorsWithTheSavedWordsKeptInBounds) {
    const struct {
        const char* what;
        int32_t room;
        int32_t kind;
        int32_t kills;
        int32_t dayOffset; // 0: the same day
        int32_t count;     // -1: a fresh pick
    } cases[] = {
        {"704 after two kills", 704, 89, 2, 0, 3},
        {"704 after five kills: nobody", 704, 74, 5, 0, 0},
        {"kills keep growing: still nobody", 704, 74, 12, 0, 0},
        {"705 after one kill", 705, 91, 1, 0, 4},
        {"a forged negative count: five at most", 705, 91, -1000, 0, 5},
        {"a forged kind 0 is no group", 704, 0, 0, 0, -1},
        {"a forged kind beyond a code's is no group", 705, 5000, 0, 0, -1},
        {"another day: a fresh group", 704, 89, 5, -1, -1},
    };
    // Each case from the inn: the room's words as a visit earlier that day
    // (or the day before) left them, then the room entered and left again.
    EnterRoom(250, 0, kKzClassFighter, {fHadAmbush});
    // The cases use ChangeTo and not EnterRoom, which would clear the ambush flag set above and
    // turn each visit to 704 into the ambush.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t slot = c.room == 704 ? 0 : 1;
        // A reference into the game's state, since the same word is written before the visit and
        // again before leaving.
        int32_t& day = c.room == 704 ? State().arena1188 : State().arena1192;
        day = State().day + c.dayOffset;
        // Slot 0 is room 704 and slot 1 is 705; the kills lie two places after the kinds. For 705
        // that means arena1196[1] and arena1196[3].
        State().arena1196[slot] = c.kind;
        State().arena1196[2 + slot] = c.kills;
        ChangeTo(c.room);
        Frames(1);
        const std::vector<KzMonster*> monsters = Monsters();
        if (c.count < 0) {
            EXPECT_GE(monsters.size(), 1u) << "the overland table's pick";
            EXPECT_LE(monsters.size(), 5u);
        } else {
            ASSERT_EQ(static_cast<int32_t>(monsters.size()), c.count);
            for (const KzMonster* m : monsters) {
                EXPECT_EQ(m->typeCode, c.kind);
            }
        }
        // The same-day cases already hold today's number. Overwriting it with -1 makes the check
        // below prove that leaving the room wrote it.
        day = -1;
        ChangeTo(250);
        EXPECT_EQ(c.room == 704 ? State().arena1188 : State().arena1192, State().day)
            << "the day of the visit, written when the room is left";
    }
}

// The ring needs a dead dragonling, both flags 663 and 708, and item 39. Flag 627 records the
// first try on a dead one even when no ring comes of it, and from then on the answer is 0 without
// a ring.
TEST_F(KzStage700, TheFireRingComesOnceFromADeadDragonling) {
    const struct {
        const char* what;
        int32_t room;
        bool blood;
        bool styx;
        int32_t health;
        int32_t first;
        bool ring;
    } cases[] = {
        {"neither flag", 700, false, false, 0, 1, false},
        {"one flag", 701, true, false, 0, 1, false},
        {"both flags", 702, true, true, 0, 0, true},
        {"a living dragonling", 703, true, true, 30, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> flags;
        if (c.blood) {
            flags.push_back(663);
        }
        if (c.styx) {
            flags.push_back(708);
        }
        // The inventory lasts through the whole table. Without this, the ring won in the third
        // case would still be counted in the fourth.
        if (Count(kRing) > 0) {
            services->inventory->Add(kRing, -Count(kRing), KzInventoryMgr::kHero);
        }
        EnterRoom(c.room, Code(114, 1, 74, 1), kKzClassFighter, flags);
        Frames(1);
        ASSERT_EQ(Monsters().size(), 2u);
        KzMonster* dragonling = Monsters()[0];
        KzMonster* guard = Monsters()[1];
        SetHealth(dragonling, c.health);
        // The guard is made dead too, so its refusal below comes from its kind and not from its
        // health.
        SetHealth(guard, 0);
        KzRoomEvent event;
        event.verb = 39;
        EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 1) << "only a dragonling";
        EXPECT_EQ(dragonling->notifyHook(dragonling, kKzEventUseItem, &event), c.first);
        // Set by a dead dragonling with or without the two story flags. In the last case it stays
        // clear although a dead guard was tried first, so the guard does not set it either.
        EXPECT_EQ(Flag(627), c.health == 0);
        EXPECT_EQ(Count(kRing), c.ring ? 1 : 0);
        // With a flag missing, the first use gives 1 and the second 0, because flag 627 is set in
        // between. A living dragonling answers 1 both times.
        EXPECT_EQ(dragonling->notifyHook(dragonling, kKzEventUseItem, &event), c.health == 0 ? 0 : 1)
            << "the second use";
        EXPECT_EQ(Count(kRing), c.ring ? 1 : 0) << "once";
        event.verb = 38;
        EXPECT_EQ(dragonling->notifyHook(dragonling, kKzEventUseItem, &event), 1) << "another item";
    }
}

TEST_F(KzStage700, TheNightSoundWaitsWhileTheHeroRuns) {
    // Set before EnterRoom, whose first call starts the new game from this scenario.
    scenario.timeOfDay = 80000.0;
    EnterRoom(700);
    // Set before any frame of the test runs, so the sound is still waiting when the motion goes
    // back to 0.
    game->hero->motion.motion = 1;
    trace.Take();
    Frames(2);
    EXPECT_FALSE(Played(60249)) << "not while the hero's motion is 1";
    game->hero->motion.motion = 0;
    Frames(1);
    EXPECT_TRUE(Played(60249));
    trace.Take();
    Frames(2);
    EXPECT_FALSE(Played(60249)) << "once";
    // The day lets it go and arms it again for the next night.
    State().timeOfDay = kNoon;
    // One frame has to run by day. If the time went straight back to 80000, the room would never
    // see the day and the sound would stay used up.
    Frames(1);
    State().timeOfDay = 80000.0;
    trace.Take();
    Frames(1);
    EXPECT_TRUE(Played(60249)) << "the next night";
}

// The monsters must come back as the same objects, in the same order and with their hooks' state
// set up again. A fresh arrival would also give three monsters, so the ids, the room's count and
// the hero's position tell the two apart.
TEST_F(KzStage700, ASaveMidFightBringsBackTheSameMonstersWithoutAnArrival) {
    EnterRoom(701, Code(74, 2, 114, 1));
    Frames(2);
    std::vector<int32_t> ids;
    for (KzMonster* m : Monsters()) {
        ids.push_back(m->id);
    }
    ASSERT_EQ(ids.size(), 3u);
    const KzVector before = game->hero->position;
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 701);
    std::vector<int32_t> back;
    for (KzMonster* m : Monsters()) {
        back.push_back(m->id);
    }
    EXPECT_EQ(back, ids);
    EXPECT_EQ(MonstersInRoom(), 3) << "no new spawn";
    // Slot 2 holds the dragonling, since the two guards of group A come first; it fights at once
    // after a load as well.
    EXPECT_EQ(Monsters()[2]->combatMode, 8);
    EXPECT_EQ(Monsters()[0]->GetMessageNoun(), 45);
    EXPECT_DOUBLE_EQ(game->hero->position.x, before.x) << "the hero is not moved";
    EXPECT_DOUBLE_EQ(game->hero->position.y, before.y);
}

// Restoring checks each id in its own slot and writes 0 over one that is not a monster or is
// already listed. Valid ids do not move up to fill gaps.
TEST_F(KzStage700, ASavedIdListIsCheckedBeforeUse) {
    EnterRoom(705);
    Frames(1);
    ASSERT_FALSE(Monsters().empty());
    const int32_t a = Monsters()[0]->id;
    ASSERT_NE(Arena()->Hives(), nullptr);
    const int32_t hives = Arena()->Hives()->id;
    // The words the game saves, forged.
    State().arena1184 = 99;
    for (int32_t& id : State().table1124) {
        id = 0;
    }
    // An id of a real character, so merely finding a character under the id is not enough to
    // accept it.
    State().table1124[0] = game->hero->id;
    State().table1124[1] = a;
    State().table1124[2] = a; // the same monster twice
    State().table1124[3] = hives;
    State().table1124[4] = -7;
    State().table1124[9] = a; // beyond the table's five
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 705);
    EXPECT_EQ(State().arena1184, 5) << "the count within the table";
    // Total is the number of slots in use, empty ones included, so it is 5 here while only one
    // monster is found.
    EXPECT_EQ(Arena()->Total(), 5);
    EXPECT_EQ(Monsters().size(), 1u);
    // Slot 1 has the first sight of this id and keeps it; slot 2 repeats it and is emptied. The
    // refused hero in slot 0 does not shift it.
    EXPECT_EQ(Arena()->Monster(1)->id, a);
    for (const int32_t i : {0, 2, 3, 4}) {
        EXPECT_EQ(State().table1124[i], 0) << i;
    }
    // A negative count restores nothing.
    State().arena1184 = -3;
    SaveAndLoad();
    Frames(1);
    EXPECT_EQ(State().arena1184, 0);
    EXPECT_TRUE(Monsters().empty());
    ChangeTo(250); // each monster deleted once
}

// The monsters go with the room, but the code stays in the state object, so the same encounter is
// built again on return.
TEST_F(KzStage700, LeavingTakesTheMonstersAlongAndAReturnFightsAfresh) {
    EnterRoom(702, Code(83, 2));
    Frames(1);
    ASSERT_EQ(MonstersInRoom(), 2);
    const int32_t eastDay = State().arena1188;
    ChangeTo(250);
    int32_t left = 0;
    // The room left behind is asked for its objects by number, as MonstersInRoom looks at the room
    // being shown.
    KzForEach<KzWorldObject>(gKzWorldMgr->Objects(702),
                             [&](KzWorldObject* o) { left += o->type == kKzCharacterType ? 1 : 0; });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(State().arena1188, eastDay) << "only 704 and 705 keep their day";
    trace.Take();
    // ChangeTo and not EnterRoom, which would write a code of 0 into the state object and leave
    // the room empty.
    ChangeTo(702);
    Frames(1);
    EXPECT_EQ(MonstersInRoom(), 2) << "the state object's code again";
    EXPECT_TRUE(Played(70088));
}

TEST_F(KzStage700, Tvx5ClickingTheSceneryOfEachClearingSaysItsLine) {
    for (const int32_t room : {700, 701, 702, 703, 704, 705}) {
        SCOPED_TRACE(room);
        EnterRoom(room);
        Frames(30);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(SpotPoint(1, x, y));
        // The line's first number is 700 in all six rooms, so they share one set of messages.
        EXPECT_TRUE(Tvx5ClickSays(room, x, y, 30, "say 700 1 4 0 1"));
    }
}
