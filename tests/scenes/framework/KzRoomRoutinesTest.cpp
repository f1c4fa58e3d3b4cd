// The room routines that every module carries in its framework, run by the
// test module in the running game: the speech gate, the award of a flag
// with standing and the answers to an item given to Ilvane.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzMessageTree.h"
#include "game/frame/KzResourceNames.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/main/KzLiveGame.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Line = std::tuple<int32_t, int32_t, int32_t, int32_t>; // file, noun, verb, condition

// The lines said since the last clear, in order: front is the first answer, back the latest. It
// outlives a test, so SetUp and the tests empty it before a step they judge by it.
std::vector<Line> gSaid;

// The fifth argument is dropped, so a comparison covers only file, noun, verb and condition.
void iTrace(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
    gSaid.emplace_back(file, noun, verb, condition);
}

// SetUp writes the same two numbers as text in its "@file" headers, so both places must change
// together. The 530 in the gift table's room column is a room, not this file.
constexpr int32_t kOwn = 300;
constexpr int32_t kTalker = 530;

// Every line carries the same text, so the tests can tell lines apart only by their numbers.
// iLine(2, 18, 0) begins with 2, 18 and 0, parted by tabs.
std::string iLine(int32_t noun, int32_t verb, int32_t condition) {
    return std::to_string(noun) + "\t" + std::to_string(verb) + "\t" + std::to_string(condition) +
           "\t1\t0\t0\t0\t-\t-\tA line.\n";
}

class KzRoomRoutines : public KzLiveGame {
protected:
    // The message files have to be in the data folder before Start, since the trees are made from
    // them by number afterwards. The trace goes in last and the list is emptied, so nothing said
    // while the game was starting counts.
    void SetUp() override {
        KzLiveGame::SetUp();
        std::string own = "@file 300\n";
        for (const int32_t verb : {18, 40, 42, 46}) {
            own += iLine(2, verb, 0);
        }
        // Verb 8 answers by condition; the tests expect 27, 29, 31 and 33 from this range.
        for (int32_t condition = 27; condition <= 33; ++condition) {
            own += iLine(2, 8, condition);
        }
        std::string talker = "@file 530\n";
        for (const int32_t verb : {9, 16, 18, 33, 41, 42, 43}) {
            talker += iLine(1, verb, 0);
        }
        // Two lines under one verb let the gate test replace one by the other. Verb 77 must stay
        // out of this file, because that test needs a line that does not exist.
        talker += iLine(1, 8, 1) + iLine(1, 8, 2);
        std::vector<TvxResourceItem> items;
        for (const auto& [number, source] : {std::pair{kOwn, own}, std::pair{kTalker, talker}}) {
            std::vector<uint8_t> bytes;
            std::string error;
            int file = 0;
            ASSERT_TRUE(TvxCompileMessages(source, bytes, file, error)) << error;
            items.push_back(TvxResourceItem{kKzResMessages, number, "", bytes});
        }
        std::string error;
        ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA", items, error)) << error;
        Start();
        services = gKzRoomServices;
        hero = NewGame();
        ownTree.reset(services->CreateMessageTree(kOwn));
        talkerTree.reset(services->CreateMessageTree(kTalker));
        m = std::make_unique<KzTestModule>();
        m->Construct(services);
        services->sayTrace = iTrace;
        gSaid.clear();
    }
    // A failed assertion in SetUp still leads here, possibly before the services were fetched,
    // hence the null check. The module goes before the trees whose addresses it was given.
    void TearDown() override {
        if (services != nullptr) {
            services->sayTrace = nullptr;
        }
        m.reset();
        ownTree.reset();
        talkerTree.reset();
    }
    // Runs no frame when nothing is being said, and gives up silently after n frames, so a line
    // that never ends shows only in the caller's next check.
    void RunUntilQuiet(int n = 300) {
        for (int i = 0; i < n && services->currentMessage.message != nullptr; ++i) {
            Frames(1);
        }
    }
    bool Flag(int32_t flag) const { return services->state.Flag(flag); }
    // A missing entry reads as 0, which lets the table state a stack that is used up as 0 left.
    int32_t Count(int32_t item) const {
        const KzInventoryItem* entry = services->inventory->Find(item, 0);
        return entry != nullptr ? entry->count : 0;
    }
    // The item on the cursor, n of it in the hero's inventory.
    void Hold(int32_t item, int32_t n) {
        // The cursor holds the pointer that Add returned, so chosenItem must be cleared before
        // that entry is deleted.
        services->interfaceMgr->chosenItem = services->inventory->Add(item, n, 0);
    }
    intptr_t Give(int32_t command = kKzTestGiveItem) {
        return m->Ask(command, {KzWord(ownTree.get()), KzWord(talkerTree.get()), 1}).result;
    }

    KzRoomServices* services = nullptr;
    KzHero* hero = nullptr;
    std::unique_ptr<KzMessageTree> ownTree;
    std::unique_ptr<KzMessageTree> talkerTree;
    std::unique_ptr<KzTestModule> m;
};

TEST_F(KzRoomRoutines, TheSpeechGateLetsTheLowerNumberSpeakAndCountsWhatItStarted) {
    auto say = [&](int32_t verb, int32_t condition, int32_t priority) {
        return m->Ask(kKzTestGateSay, {KzWord(talkerTree.get()), 1, verb, condition, priority}).result;
    };
    // The default of -1 only reads: 50 is still let through after such a call. Other values set
    // the limit.
    auto state = [&](intptr_t limit = -1) { return m->Ask(kKzTestGateState, {limit}); };
    EXPECT_EQ(say(8, 1, 50), 1);
    EXPECT_EQ(state().result, 1);
    EXPECT_EQ(state().result2, 1);
    EXPECT_EQ(say(8, 2, 51), 0) << "a higher number while a line speaks";
    EXPECT_EQ(say(8, 2, 50), 1) << "the same number is taken";
    EXPECT_EQ(gSaid.back(), (Line{kTalker, 1, 8, 2}));
    EXPECT_EQ(state().resultD, 50.0);
    RunUntilQuiet();
    EXPECT_EQ(state().result, 0) << "the end of the line frees the gate";
    EXPECT_EQ(state().result2, 0);
    EXPECT_EQ(state().resultD, 50.0) << "the priority stays";
    // A line that is not there is not said and leaves nothing pending.
    EXPECT_EQ(say(77, 0, 10), 0);
    EXPECT_EQ(state().result2, 0);
    EXPECT_EQ(state().result, 0);
    // While a conversation lists its replies nothing gets through.
    state(1);
    EXPECT_EQ(say(8, 1, 0), 1) << "priority 0 is below the limit 1";
    RunUntilQuiet();
    // The limit itself is shut out: with limit 1, priority 0 passed and 1 does not, although
    // nobody is speaking.
    EXPECT_EQ(say(8, 1, 1), 0);
    state(100000000);
    // The last line taken had priority 0, yet 999 passes: an old priority does not bind once the
    // gate is free.
    EXPECT_EQ(say(8, 1, 999), 1);
    RunUntilQuiet();
}

// Relies on flag 495 being clear in a new game. An award of 50 adds 5 * 50 = 250 training points.
TEST_F(KzRoomRoutines, AFlagIsAwardedWithStandingOnce) {
    constexpr int32_t kFlag = 495;
    const int32_t before = services->heroStats->trainingPoints;
    EXPECT_EQ(m->Ask(kKzTestAwardFlag, {kFlag, 50}).result, 1);
    EXPECT_TRUE(Flag(kFlag));
    EXPECT_EQ(services->heroStats->trainingPoints, before + 5 * 50);
    EXPECT_EQ(m->Ask(kKzTestAwardFlag, {kFlag, 50}).result, 0);
    EXPECT_EQ(services->heroStats->trainingPoints, before + 5 * 50) << "nothing changes the second time";
}

// Each row is one gift from a stack of three. Only the flags named in flagsAfter are checked, and
// an empty list checks none.
struct GiftCase {
    int32_t item;
    std::vector<int32_t> flagsBefore;
    int32_t room;
    intptr_t result;
    Line said;    // file 0: nothing
    int32_t left; // of the 3 held
    std::vector<int32_t> flagsAfter;
};

TEST_F(KzRoomRoutines, ItemsGivenToIlvaneAreAnsweredByTheTable) {
    // Flags and room choose between answers for the same item. 101175 with flag 100 gets condition
    // 29 and is kept; with 140, 135, 131 and 129 it gets 33, one is taken and 286 is set. 101129
    // is answered from file 530 in room 250, but from file 300 in room 380.
    const GiftCase cases[] = {
        {101124, {138}, 250, 0, {kOwn, 2, 18, 0}, 3, {}},
        {101125, {}, 250, 0, {kTalker, 1, 43, 0}, 2, {138, 136}},
        {101113, {}, 250, 0, {kTalker, 1, 43, 0}, 2, {136}},
        {101181, {}, 250, 0, {kTalker, 1, 43, 0}, 2, {136}},
        {101129, {}, 250, 0, {kTalker, 1, 42, 0}, 2, {133}},
        {101129, {}, 380, 0, {kOwn, 2, 42, 0}, 2, {133}},
        {101131, {}, 250, 0, {kOwn, 2, 46, 0}, 3, {}},
        {101133, {}, 250, 0, {kTalker, 1, 41, 0}, 2, {133}},
        {101145, {}, 250, 0, {kOwn, 2, 40, 0}, 3, {496}},
        {101162, {}, 250, 0, {kTalker, 1, 9, 0}, 2, {132}},
        {101175, {100}, 250, 0, {kOwn, 2, 8, 29}, 3, {129}},
        {101175, {140, 135}, 250, 0, {kOwn, 2, 8, 31}, 3, {}},
        {101175, {140, 135, 131, 129}, 250, 0, {kOwn, 2, 8, 33}, 2, {286}},
        {101192, {}, 250, 1, {0, 0, 0, 0}, 3, {}},
        {101192, {}, 530, 0, {kTalker, 1, 33, 0}, 0, {179, 129, 408, 400}},
        {101101, {}, 250, 0, {kTalker, 1, 18, 0}, 3, {}},
    };
    for (const GiftCase& c : cases) {
        // Holds every flag the rows name; one used in a new row belongs here too, or it would
        // carry over into later rows.
        for (const int32_t flag :
             {31, 100, 129, 131, 132, 133, 135, 136, 138, 140, 179, 286, 400, 408, 496}) {
            services->state.SetFlag(flag, false);
        }
        for (const int32_t flag : c.flagsBefore) {
            services->state.SetFlag(flag, true);
        }
        // Only the number is swapped, without a room change, and it is put back before any frame
        // runs.
        const int32_t room = game->roomHost->room;
        game->roomHost->room = c.room;
        delete services->inventory->Find(c.item, 0);
        Hold(c.item, 3);
        gSaid.clear();
        EXPECT_EQ(Give(), c.result) << c.item;
        game->roomHost->room = room;
        if (std::get<0>(c.said) != 0) {
            ASSERT_FALSE(gSaid.empty()) << c.item;
            // The first line is compared, since a gift can bring on a further one when it ends.
            EXPECT_EQ(gSaid.front(), c.said) << c.item;
        } else {
            EXPECT_TRUE(gSaid.empty()) << c.item;
        }
        EXPECT_EQ(Count(c.item), c.left) << c.item;
        for (const int32_t flag : c.flagsAfter) {
            EXPECT_TRUE(Flag(flag)) << c.item << " flag " << flag;
        }
        RunUntilQuiet();
        // Cleared before the entry is deleted, so the cursor never points at a freed entry.
        services->interfaceMgr->chosenItem = nullptr;
        delete services->inventory->Find(c.item, 0);
    }
}

TEST_F(KzRoomRoutines, TwoGiftsPleaseHerOnceTheLineHasBeenSaid) {
    services->state.SetFlag(132, true);
    services->state.SetFlag(135, false);
    Hold(101133, 1);
    EXPECT_EQ(Give(kKzTestUseItem), 0) << "the city rooms' name of the same routine";
    EXPECT_FALSE(Flag(135)) << "not before her line has ended";
    RunUntilQuiet();
    EXPECT_TRUE(Flag(135));
    EXPECT_EQ(gSaid.back(), (Line{kOwn, 2, 8, 27}));
    RunUntilQuiet();
    // Nothing on the cursor: nothing happens.
    services->interfaceMgr->chosenItem = nullptr;
    gSaid.clear();
    // 0 is also the result of an answered gift, so the empty list is what shows that nothing
    // happened.
    EXPECT_EQ(Give(), 0);
    EXPECT_TRUE(gSaid.empty());
}

} // namespace
