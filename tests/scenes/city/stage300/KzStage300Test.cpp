// The hero's bedroom (room 300) on the room bench: the walk-in and the
// visitor's gift on arrival, the hot spots, the chest, the bed's choices,
// the nights (sleep, dream, arrest, Ilvane's visit) stepped on the manual
// clock, a saved block from outside, a stay saved and one left, and tvx5
// itself clicking the candle.
#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzTimer.h"
#include "game/ui/KzInventoryPage.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage300/KzStage300Room.h"

#include <functional>
#include <string>

namespace {

// Drives the hero's bedroom through arrivals, hot spots, the chest, the bed's page and the nights
// that start from it. The fixture prepares a scenario for room 300; a test adds flags, items, a
// time or a saved block before it enters or restores, then sends events and steps the clock until
// the result shows. Nights run over many seconds of clock time, so most checks wait with Until()
// or LeavesFor() instead of looking at once. Spoken lines and sounds are read from the trace, and
// trace.Take() must come between two similar actions or the first one's record answers for the
// second.
constexpr int32_t kLook = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
constexpr int32_t kCast = 15;
constexpr int32_t kKey = 101208;
constexpr int32_t kSheet = 101203;
// The chest's owner number in the inventory manager. Items there and items with
// KzInventoryMgr::kHero are separate holdings, counted apart.
constexpr int32_t kChest = 1;

class KzStage300 : public KzCityRoomBench {
protected:
    // The defaults are day 10 at 43200 seconds, which is 12:00. Tests with a case table call this
    // again for each row and then fill scenario, since values set before the call belong to the
    // old row.
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {300, 0, 0};
        scenario.day = 10;
        scenario.timeOfDay = 43200;
    }

    // Returned by value: a snapshot, which has to be read again after time has passed.
    KzStage300State Block() const { return BlockAs<KzStage300State>(); }

    // In without the walk-in (an arrival by magic).
    void EnterQuietly() {
        // Appended, so flags a test has already listed stay. A test that assigns scenario.flags
        // must do it before calling this, or the assignment drops flag 552 and the walk-in plays.
        scenario.flags.push_back({552, true});
        Enter();
        Frames(2);
        trace.Take();
    }
    bool SaidKey(const std::string& key) const {
        const std::vector<std::string> said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // Checks the condition before each step of 100 ms and once more at the end, so a condition
    // that holds already costs no time. The limit is rounded up to whole steps: 250 ms lets 300 ms
    // pass. A state that comes and goes within one step can be missed.
    bool Until(const std::function<bool()>& done, int32_t ms) {
        for (int32_t t = 0; t < ms; t += 100) {
            if (done()) {
                return true;
            }
            Pass(100);
        }
        return done();
    }
    bool LeavesFor(const KzRoomTarget& target, int32_t ms) {
        const bool asked = Until([&] { return PendingRoomChange() == target; }, ms);
        // The request is cleared whether or not it matched, so the bedroom stays up and the test
        // can go on examining it.
        game->roomChangePending = 0;
        return asked;
    }
    int32_t InChest(int32_t item) const {
        const KzInventoryItem* entry = gKzInventoryMgr->Find(item, kChest);
        // An item the chest does not hold has no entry, which counts as 0.
        return entry != nullptr ? entry->count : 0;
    }
    // A choice of the bed's page as the player would take it.
    int32_t ChooseOnBed(int32_t verb, int32_t condition, int32_t kind = kKzTalkChosen) {
        Event(kAct, 5);
        const int32_t answer = TalkReply(kind, 5, verb, condition, 0);
        KzEndTalks(Pages());
        return answer;
    }
    int32_t Hour() const {
        int32_t day = 0, hour = 0, minute = 0, second = 0;
        services->GetTime(&day, &hour, &minute, &second);
        return hour;
    }
    // Returns the first person with that model number, or null. The pointer is stale once the
    // person is removed, so callers that wait for someone to leave ask again each time.
    KzCharacter* OfKind(int32_t kind) const {
        for (KzCharacter* person : People()) {
            if (person->modelNumber == kind) {
                return person;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KzStage300, TheHeroWalksInOnceAndTheVisitorsGiftWaitsAfterTheFifthRite) {
    struct iCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        bool walkIn;
        int32_t bedEvent;
    } const cases[] = {
        {"an ordinary arrival", {}, false, true, 0},
        {"by magic", {{552, true}}, false, false, 0},
        {"after the fifth rite began", {{382, true}}, false, true, 2},
        {"the gift was placed before", {{382, true}, {63, true}}, false, true, 0},
        {"in a network game", {{382, true}}, true, true, 0},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.network = c.network;
        Enter();
        // The mark is 1 even where no walk-in plays, as after an arrival by magic. It says that
        // the arrival is dealt with, not that it was shown.
        EXPECT_EQ(Block().walkInDone, 1);
        // The gift needs three things together: flag 382 set, flag 63 not yet set, and no network
        // game. Placing it sets flag 63, so a later arrival finds event 0.
        EXPECT_EQ(Block().bedEvent, c.bedEvent);
        EXPECT_EQ(services->FindItemObject(101145) != nullptr, c.bedEvent == 2);
        if (c.bedEvent == 2) {
            EXPECT_TRUE(Flag(63));
        }
        // Flag 552 serves one arrival and is used up by it, so the next entry walks in again
        // unless the flag is set anew.
        EXPECT_FALSE(Flag(552));
        // The door's sound stands for the walk-in. When it should be missing, Until() lets the
        // whole three seconds pass before it says so.
        EXPECT_EQ(Until([&] { return Played(60320); }, 3000), c.walkIn);
    }
}

TEST_F(KzStage300, EachHotSpotAnswersAsTheTableSays) {
    struct iCase {
        const char* what;
        int32_t type, noun, verb, result;
        const char* said; // "" none looked for
        int32_t sound;    // 0 none looked for
        std::string talk; // the page opened
        bool chestPage;
        int32_t condition = -1; // the event's condition as left
    } const cases[] = {
        {"a look at the made bed", kLook, 5, 1, 1, "", 0, "", false, 0},
        {"a look at the drawer", kLook, 23, 1, 1, "", 0, "", false, 1},
        {"the bed", kAct, 5, 4, 0, "", 0, "305 5 4 0", false},
        {"the seat", kAct, 14, 4, 0, "305 14 4 0 1", 0, "", false},
        {"the cupboard", kAct, 22, 4, 0, "305 22 4 0 1", 60323, "", false},
        {"the drawer", kAct, 23, 4, 0, "305 23 4 1 1", 60325, "", false},
        {"the chest", kAct, 17, 4, 1, "", 60322, "", true},
        {"a lock pick on the chest", kUseItem, 17, 49, 0, "305 17 49 0 1", 60467, "", true},
        {"the opening spell on the chest", kCast, 17, 143, 0, "", 60322, "", true},
        {"another spell on the chest", kCast, 17, 30, 1, "", 0, "", false},
        {"the window", kAct, 1, 4, 1, "", 0, "", false},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterQuietly();
        KzRoomEvent event;
        EXPECT_EQ(Event(c.type, c.noun, c.verb, &event), c.result);
        // -1 marks a row that does not look at the condition. 0 is a real value, the made bed's,
        // so it could not serve for that.
        if (c.condition >= 0) {
            EXPECT_EQ(event.condition, c.condition);
        }
        // Read before any time passes, because the bed's page opens with the event itself. The
        // chest's page comes later and is looked for after the wait.
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk);
        KzEndTalks(Pages());
        // A free hero is not enough for the chest rows: they also wait for a page, which may open
        // after he is done moving.
        Until([&] { return game->hero->busy == 0 && (!c.chestPage || !Pages().empty()); }, 6000);
        Pass(100);
        if (*c.said != 0) {
            EXPECT_TRUE(SaidKey(c.said));
        }
        if (c.sound != 0) {
            EXPECT_TRUE(Played(c.sound));
        }
        bool chest = false;
        for (KzPage* page : Pages()) {
            chest = chest || dynamic_cast<KzInventoryPage*>(page) != nullptr;
        }
        EXPECT_EQ(chest, c.chestPage);
    }
    // An act without an event record must be answered with 1 and not followed through the null
    // pointer.
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage300, TheDoorAndTheSpellLeadDownToTheInn) {
    for (bool spell : {false, true}) {
        SCOPED_TRACE(spell);
        TearDown();
        SetUp();
        EnterQuietly();
        if (spell) {
            Event(kCast, 10, 143);
            // At 1900 ms the spell is still in its pause, so the door must not have been heard
            // yet. The longer wait below covers the rest of the pause and the way out.
            Pass(1900);
            EXPECT_FALSE(Played(60212)) << "the spell's pause first";
        } else {
            Event(kAct, 10);
        }
        EXPECT_TRUE(LeavesFor({290, 0, 13}, 8000));
        EXPECT_TRUE(Played(60212));
    }
}

TEST_F(KzStage300, TheDrawerGivesItsSheetOnce) {
    EnterQuietly();
    Event(kAct, 23);
    EXPECT_TRUE(Until([&] { return Count(kSheet) == 1; }, 3000));
    EXPECT_TRUE(Flag(7));
    EXPECT_TRUE(Flag(618));
    // The first act must be over before the drawer is tried again, or the second act would meet a
    // hero who is still busy.
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 4000));
    trace.Take();
    Event(kAct, 23);
    EXPECT_TRUE(Until([&] { return SaidKey("305 23 4 2 1"); }, 3000));
    EXPECT_EQ(Count(kSheet), 1);
    KzRoomEvent event;
    Event(kLook, 23, 1, &event);
    // The drawer's look follows its contents: condition 1 while the sheet is inside, as in the hot
    // spot table, and 2 once it is taken.
    EXPECT_EQ(event.condition, 2);
}

TEST_F(KzStage300, TheChestKeepsItemsButHandsBackTheKeyAndOneOfThePair) {
    EnterQuietly();
    Carry(101158, 1);
    // Storing is done by the hero's movement, so the item changes hands some time after the event
    // has returned. Both sides are then checked, so it is neither doubled nor lost.
    EXPECT_EQ(Event(kUseItem, 17, 47), 0);
    EXPECT_TRUE(Until([&] { return InChest(101158) == 1; }, 3000));
    EXPECT_EQ(Count(101158), 0);
    // The key and both of the pair put in by hand; the lid's closing sorts
    // them out.
    KzInventoryItem* key = gKzInventoryMgr->Add(kKey, 1, KzInventoryMgr::kHero);
    KzInventoryItem* a = gKzInventoryMgr->Add(101194, 1, KzInventoryMgr::kHero);
    KzInventoryItem* b = gKzInventoryMgr->Add(101195, 1, KzInventoryMgr::kHero);
    for (KzInventoryItem* entry : {key, a, b}) {
        // Transfer() goes past the rules for using an item on the chest, which is how all three
        // can be inside when the lid closes.
        gKzInventoryMgr->Transfer(entry, kChest);
    }
    Until([&] { return game->hero->busy == 0; }, 3000);
    trace.Take();
    Event(kAct, 17); // open (the page shows) ...
    Until([&] { return !Pages().empty(); }, 3000);
    // 27 is the Escape key. Closing the page starts the sorting: the key and 101194 return to the
    // hero, while 101195 and the item stored earlier stay.
    game->OnKey(27); // ... and closed as the player closes it
    EXPECT_TRUE(Until([&] { return SaidKey("305 21 8 22 1"); }, 4000));
    EXPECT_TRUE(SaidKey("305 21 8 16 1"));
    EXPECT_EQ(Count(kKey), 1);
    EXPECT_EQ(Count(101194), 1);
    EXPECT_EQ(InChest(101195), 1);
    EXPECT_EQ(InChest(101158), 1);
    // A stack asks for the amount first.
    trace.Take();
    KzInventoryItem* stack = gKzInventoryMgr->Add(101201, 5, KzInventoryMgr::kHero);
    // Set directly, so the stack of five is what the next use event works on. Nothing may move
    // until an amount is given, hence the count of 0 in the chest.
    gKzInterfaceMgr->chosenItem = stack;
    EXPECT_EQ(Event(kUseItem, 17, 47), 0);
    EXPECT_TRUE(Until([&] { return PageOpen("KzItemInfoPage"); }, 3000));
    EXPECT_EQ(InChest(101201), 0);
    // The key itself is never stored: handled as an act on the chest.
    gKzInterfaceMgr->chosenItem = gKzInventoryMgr->Find(kKey, KzInventoryMgr::kHero);
    game->OnKey(27);
    Until([&] { return game->hero->busy == 0 && Pages().empty(); }, 3000);
}

TEST_F(KzStage300, TheBedsChoicesMakeTakeAndBounce) {
    EnterQuietly();
    EXPECT_EQ(ChooseOnBed(4, 4, kKzTalkOffer), 1);
    // Each choice ends in its own flag and line. Making the bed sets flag 8; taking the sheet sets
    // flag 6, after which the choice is no longer offered and a look at the bed reports condition
    // 2, not 0.
    ChooseOnBed(4, 5);
    EXPECT_TRUE(Flag(8));
    EXPECT_TRUE(Until([&] { return SaidKey("305 5 8 10 1"); }, 4000));
    ChooseOnBed(4, 4);
    EXPECT_TRUE(Flag(6));
    EXPECT_TRUE(Until([&] { return Count(kSheet) == 1 && SaidKey("305 21 8 1 1"); }, 4000));
    EXPECT_EQ(ChooseOnBed(4, 4, kKzTalkOffer), 0) << "no second sheet";
    KzRoomEvent event;
    Event(kLook, 5, 1, &event);
    EXPECT_EQ(event.condition, 2);
    // Bouncing is a movement of its own, so the hero has to finish the last one first.
    Until([&] { return game->hero->busy == 0; }, 4000);
    trace.Take();
    ChooseOnBed(4, 3);
    EXPECT_TRUE(Until([&] { return Played(60438); }, 6000));
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 8000));
}

TEST_F(KzStage300, SleepIsRefusedWhenStarvingOrInANetworkGame) {
    struct iCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        const char* said;
    } const cases[] = {
        {"starving", {{491, true}}, false, "305 21 8 19 1"},
        {"in a network game", {}, true, "305 21 8 9 1"},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.network = c.network;
        EnterQuietly();
        ChooseOnBed(8, 8);
        Frames(2);
        EXPECT_TRUE(SaidKey(c.said));
        // Refused on the spot: two frames later the hero is still free, so no night has begun.
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage300, ANightsSleepPassesItsHoursAndWakesTheHeroWithTheHoursLine) {
    struct iCase {
        const char* what;
        double time;
        int32_t choice;
        int32_t wakeHour;
        const char* line;
    } const cases[] = {
        {"at 7:00 until 7:00: one hour", 7 * 3600.0, 8, 8, "305 21 8 8 1"},
        {"at 22:00 until morning", 22 * 3600.0, 8, 7, "305 21 8 8 1"},
        {"at noon until evening", 12 * 3600.0, 17, 19, "305 21 8 7 1"},
        {"eight hours from 4:00", 4 * 3600.0, 18, 12, "305 21 8 18 1"},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        EnterQuietly();
        // Kept to compare against, since the permit is a count. The night takes one away and must
        // give exactly one back.
        const int32_t permit = services->savePermit;
        ChooseOnBed(8, c.choice);
        // This wait has to come first, because the permit is back by the time the morning line is
        // heard.
        EXPECT_TRUE(Until([&] { return services->savePermit == permit - 1; }, 10000)) << "no saving asleep";
        EXPECT_TRUE(Until([&] { return SaidKey(c.line); }, 20000));
        // Choice 8 runs to 7 in the morning, 17 to 19 in the evening, and 18 adds eight hours, so
        // 4 + 8 = 12.
        EXPECT_EQ(Hour(), c.wakeHour);
        EXPECT_EQ(services->savePermit, permit) << "given back in the morning";
        EXPECT_FALSE(Flag(216)) << "he wakes hungry";
        EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 5000));
    }
}

TEST_F(KzStage300, TwoDreamsAndNoThird) {
    scenario.flags = {{215, true}};
    EnterQuietly();
    ChooseOnBed(8, 18);
    EXPECT_TRUE(Until([&] { return SaidKey("305 21 8 23 1"); }, 15000));
    EXPECT_TRUE(Flag(147));
    // Both conditions are needed: the free hero shows that the night is over, and the sound that
    // it reached its end. The trace is emptied before the next night, so an earlier night's sound
    // cannot end the wait too soon.
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0 && Played(70035); }, 15000));
    trace.Take();
    ChooseOnBed(8, 18);
    EXPECT_TRUE(Until([&] { return SaidKey("305 21 8 24 1"); }, 15000));
    EXPECT_TRUE(Flag(148));
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0 && Played(70035); }, 15000));
    trace.Take();
    ChooseOnBed(8, 18);
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0 && Played(70035); }, 15000));
    // The absence counts for something only because the third night has been waited out. Flags 147
    // and 148 have used up the two dreams.
    EXPECT_FALSE(SaidKey("305 21 8 23 1") || SaidKey("305 21 8 24 1"));
}

TEST_F(KzStage300, TheGuardKnocksAndTakesTheHeroAway) {
    scenario.flags = {{546, true}};
    EnterQuietly();
    ChooseOnBed(8, 8);
    // The scene is checked in its order: the knock, the guard's line, then the request for room
    // 240. Each wait starts where the last one ended, so its limit covers that step alone.
    EXPECT_TRUE(Until([&] { return Played(60359); }, 15000)) << "the knock";
    EXPECT_TRUE(Until([&] { return SaidKey("300 1 8 1 1"); }, 5000));
    EXPECT_TRUE(Flag(39));
    EXPECT_TRUE(LeavesFor({240, 0, 1}, 10000));
}

TEST_F(KzStage300, IlvaneVisitsCallsTheHeroByNameAndGoes) {
    scenario.flags = {{383, true}};
    EnterQuietly();
    ChooseOnBed(8, 8);
    EXPECT_TRUE(Until([&] { return OfKind(20) != nullptr; }, 10000)) << "Ilvane comes";
    EXPECT_EQ(Block().bedEvent, 3);
    EXPECT_TRUE(Until([&] { return SaidKey("300 2 8 2 1"); }, 5000));
    EXPECT_TRUE(Until([&] { return SaidKey("300 2 8 3 1"); }, 10000));
    KzCharacter* ilvane = OfKind(20);
    ASSERT_NE(ilvane, nullptr);
    // Bed and door are not for now; a blow is warned once, then she goes.
    trace.Take();
    // Both acts are answered with a line while she is here. In the same room at other times they
    // would lead to the inn and open the bed's page.
    Event(kAct, 10);
    Event(kAct, 5);
    Frames(1);
    EXPECT_TRUE(SaidKey("305 21 8 20 1"));
    EXPECT_TRUE(SaidKey("305 21 8 21 1"));
    // Event 12 is the blow. The first one just sets ilvaneWarned; the second finds it set, and she
    // speaks and leaves.
    EXPECT_EQ(PersonEvent(ilvane, 12), 0);
    EXPECT_EQ(Block().ilvaneWarned, 1);
    EXPECT_EQ(PersonEvent(ilvane, 12), 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("300 2 8 15 1"));
    EXPECT_TRUE(Until([&] { return OfKind(20) == nullptr; }, 10000));
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 10000));
    // The flags of her visit are checked after a leave, because it is the leaving of the room that
    // sets them.
    LeaveAndReturn(250);
    EXPECT_TRUE(Flag(64)) << "the night of her talk is marked when the room is left";
    EXPECT_TRUE(Flag(68));
}

// Ilvane's talk: her gift's question only for a hero who carries it, the
// three deeds she hears of award their flags (and, with the guild's, the
// count's flag), and her last words set the visitor timer: 1 s before she
// goes for one, 10 s for the other; closing her first page restarts a
// running timer with 1 s.
TEST_F(KzStage300, IlvanesTalkAwardsTheDeedsAndHerTimerSendsHerOff) {
    struct iFarewellCase {
        const char* what;
        int32_t condition;
        int32_t ms;
    };
    // The type is written out for both entries because a range-for cannot deduce a type from bare
    // nested braces.
    for (const iFarewellCase& c : {iFarewellCase{"soon", 12, 1000}, iFarewellCase{"later", 26, 10000}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{383, true}, {31, true}};
        EnterQuietly();
        ChooseOnBed(8, 8);
        ASSERT_TRUE(Until([&] { return OfKind(20) != nullptr && SaidKey("300 2 8 3 1"); }, 15000));
        // The cast is unchecked and holds because the scenario's room is 300. It is needed to
        // reach visitorTimer, which the base type does not offer here.
        auto* bedroom = static_cast<KzStage300Room*>(Room());
        KzCharacter* ilvane = OfKind(20);
        EXPECT_EQ(PersonEvent(ilvane, kAct), 0);
        ASSERT_EQ(KzOpenTalk(Pages()), "300 2 4 0");
        EXPECT_EQ(TalkReply(kKzTalkChosen, 2, 4, 36, 0), 1);
        ASSERT_EQ(KzOpenTalk(Pages()), "300 2 8 34");
        // Moving on from her first page must not start a timer; there is none until one of her
        // farewell lines has ended.
        EXPECT_EQ(bedroom->visitorTimer, nullptr);
        EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 29, 38, 0), 0) << "without her gift";
        gKzInventoryMgr->Add(101145, 1, KzInventoryMgr::kHero);
        EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 29, 38, 0), 1);
        // Flag 31 (the scenario's) is one of the five deeds she counts.
        TalkReply(kKzTalkLineEnded, 3, 29, 24, 0);
        // With flag 31 this makes two deeds. The next line adds flag 494 as the third, which is
        // the count that sets flag 131.
        EXPECT_TRUE(Flag(493));
        EXPECT_FALSE(Flag(131)) << "two of the five deeds";
        TalkReply(kKzTalkLineEnded, 3, 29, 25, 0);
        EXPECT_TRUE(Flag(494));
        EXPECT_TRUE(Flag(131)) << "three of the five deeds";
        TalkReply(kKzTalkLineEnded, 2, 40, 1, 0);
        EXPECT_TRUE(Flag(496));
        TalkReply(kKzTalkLineEnded, 3, 29, c.condition, 0);
        ASSERT_NE(bedroom->visitorTimer, nullptr);
        // No clock time has passed since the line ended, so the full length is still left.
        EXPECT_EQ(bedroom->visitorTimer->remaining, c.ms);
        KzEndTalks(Pages());
        // Her first page's end: the running timer starts again at 1 s.
        EXPECT_EQ(bedroom->visitorTimer != nullptr ? bedroom->visitorTimer->remaining : -1, 1000);
        // The limit of 8 s is below the second case's 10 s, so she can be gone in time only if the
        // shorter timer took over.
        EXPECT_TRUE(Until([&] { return OfKind(20) == nullptr; }, 8000)) << "she goes";
        EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 10000));
    }
}

TEST_F(KzStage300, TheJourneyLeavesTheRoomAndGivesSavingBack) {
    scenario.flags = {{401, true}, {532, true}};
    scenario.items = {{101195, 1}};
    EnterQuietly();
    const int32_t permit = services->savePermit;
    ChooseOnBed(8, 8);
    // The request for room 500 is caught and cleared, which leaves the bedroom standing at the
    // moment of departure. The checks that follow see the night's results before the room has been
    // left.
    EXPECT_TRUE(LeavesFor({500, 2, 0}, 20000));
    EXPECT_EQ(Block().bedEvent, 5);
    EXPECT_EQ(InChest(101195), 1) << "the carried one went into the chest";
    EXPECT_EQ(Count(101194), 1) << "and he has the other";
    EXPECT_TRUE(Flag(216));
    EXPECT_EQ(Hour(), 21);
    // No morning comes on this night, so the permit is still one short here. Leaving the room has
    // to restore it, or saving would stay barred for good.
    EXPECT_EQ(services->savePermit, permit - 1) << "the night still holds it";
    LeaveAndReturn(250);
    EXPECT_EQ(services->savePermit, permit) << "leaving the room gives it back";
    EXPECT_TRUE(Flag(65));
}

TEST_F(KzStage300, ASavedBlockIsTakenWithinItsValues) {
    struct iCase {
        const char* what;
        KzStage300State saved;
        KzStage300State block;
        bool walkIn;
    } const cases[] = {
        {"saved in the room", {0, 0, 1}, {0, 0, 1}, false},
        {"words out of range", {99, -3, 7}, {0, 1, 1}, false},
        {"a negative night", {-1, 0, 0}, {0, 0, 1}, true},
        {"the gift's night", {2, 1, 1}, {2, 1, 1}, false},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.state = BytesOf(c.saved);
        Restore();
        Frames(2);
        const KzStage300State block = Block();
        // An unknown night, 99 or -1, becomes 0 and not the nearest valid one, so no visit begins
        // from a bad value. For the two yes/no words anything but 0 counts as yes: -3 and 7 both
        // become 1.
        EXPECT_EQ(block.bedEvent, c.block.bedEvent);
        EXPECT_EQ(block.ilvaneWarned, c.block.ilvaneWarned);
        EXPECT_EQ(block.walkInDone, c.block.walkInDone);
        EXPECT_EQ(Until([&] { return Played(60320); }, 3000), c.walkIn);
    }
}

TEST_F(KzStage300, AStaySavedIsTakenUpWithoutAWalkInAndTheChestKeepsWhatItHolds) {
    EnterQuietly();
    Carry(101158, 1);
    Event(kUseItem, 17, 47);
    ASSERT_TRUE(Until([&] { return InChest(101158) == 1; }, 3000));
    // Closes the chest's page, so that the save is made from the room itself.
    game->OnKey(27);
    SaveAndLoad();
    // The same three seconds in which the other tests expect the walk-in's sound, so its absence
    // here means that none was played.
    Pass(3000);
    EXPECT_FALSE(Played(60320));
    EXPECT_EQ(InChest(101158), 1);
    EXPECT_EQ(Block().walkInDone, 1);
}

TEST_F(KzStage300, Tvx5ClickingTheCandleSaysItsLine) {
    Enter();
    Until([&] { return false; }, 6000); // the walk-in, as tvx5 --room shows it
    Frames(10);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(15, x, y));
    // After the walk-in through the door, which tvx5 --room shows.
    EXPECT_TRUE(Tvx5ClickSays(300, x, y, 400, "say 305 15 4 0 1"));
}
