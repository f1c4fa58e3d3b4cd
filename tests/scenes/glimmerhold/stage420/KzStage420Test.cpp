// Tolberic's house (room 420) on the room bench: the visit's state chosen
// by the story and who is placed where, a saved block's words checked,
// HandleEvent and the characters' handlers as tables, the trigger lines of
// the house, the first visit's greeting and question stepped on the manual
// clock with both answers, the conversations' hooks, a save and load
// mid-room, a leave-and-return, and tvx5 clicking the window of a visit
// loaded from a saved game.
#include "tests/scenes/glimmerhold/KzGlimmerholdBench.h"

#include "game/scene/KzSceneModel.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzNpc.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/glimmerhold/stage420/KzStage420Room.h"
#include "tests/platform/TestProcess.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Flags = std::vector<std::pair<int32_t, bool>>;

constexpr int32_t fGlimmerhold1 = 22;
constexpr int32_t fGlimmerhold2 = 23;
constexpr int32_t fGlimmerhold6 = 25;
constexpr int32_t fTolbericDrug = 157;
constexpr int32_t fNTBank = 314;
constexpr int32_t f420Seen = 424;

// With these three flags the visit is given state 4. The test that loads a saved visit writes the
// same flags out as text (424, 22 and 23), so the two must be changed together.
const Flags kVisit4 = {{f420Seen, true}, {fGlimmerhold1, true}, {fGlimmerhold2, true}};

// The cast is unchecked, so call this only while room 420 is the current one, and do not keep the
// pointer across a change of room.
const KzStage420Room* House(const KzRoom* room) {
    return static_cast<const KzStage420Room*>(room);
}

// Counts whole lines only; a longer line that merely begins with the text is not counted.
int32_t iCount(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int32_t>(std::count(lines.begin(), lines.end(), line));
}

class KzStage420 : public KzGlimmerholdBench {
protected:
    void SetUp() override {
        KzGlimmerholdBench::SetUp();
        scenario.room = {420, 0, 0};
        scenario.previousRoom = 410;
    }

    // The base class's Block reads the smaller block of the approach rooms, so this room needs its
    // own. It returns a copy of the moment, to be fetched again after each event. A wrong size
    // fails the test, but the copy stays within both buffers and words not filled remain 0.
    KzStage420State Block420() const {
        KzStage420State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // Puts the block's raw bytes into the scenario. It has to run before Restore, and the words go
    // in unchecked, which lets a test hand the room values out of range.
    void SetBlock(const KzStage420State& block) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
        scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof block);
    }

    // The flags must be in the scenario before Enter, since the room picks its state on entry.
    // Only one frame is run: the hero may not have arrived yet and the entry's lines are still in
    // the trace, so tests that look for later lines call trace.Take themselves.
    void EnterWith(const Flags& flags) {
        scenario.flags = flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 420);
        Frames(1);
    }

    // The characters of the room by kind (the props, Tolberic 62, the
    // companion 63).
    std::vector<KzCharacter*> OfKind(int32_t kind) const {
        // The list is built from the room's objects at each call. The object's type is tested
        // before the cast, so typeCode is read only from characters.
        std::vector<KzCharacter*> found;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (object->type == kKzCharacterType && static_cast<KzCharacter*>(object)->typeCode == kind) {
                found.push_back(static_cast<KzCharacter*>(object));
            }
        });
        return found;
    }

    // Null stands for none and also for more than one, so a test that gets a pointer has also
    // shown that nobody was placed twice. The chairs (118) need OfKind on a later visit, as there
    // are two of them.
    KzCharacter* One(int32_t kind) const {
        const std::vector<KzCharacter*> found = OfKind(kind);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // A null character is simply not at the place, so the result of One can be passed straight in.
    // Only x and y are compared, to within 1 unit; the height is left out because characters here
    // float.
    bool AtEntry(const KzCharacter* who, int32_t entry) const {
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        return who != nullptr && services->GetEntryPoint(entry, &at, &heading, &region) == 0 &&
               std::abs(who->position.x - at.x) < 1.0 && std::abs(who->position.y - at.y) < 1.0;
    }

    // Calls the character's own handler directly, without a click or a walk up to him. The kind
    // goes in twice, as the argument and in the event, and the two must agree. A missing handler
    // is recorded as a failure and gives -1, which matches neither the 0 nor the 1 the tests
    // expect.
    int32_t ToCharacter(KzCharacter* who, int32_t type, int32_t verb = 4, KzRoomEvent* out = nullptr) {
        if (who == nullptr || who->notifyHook == nullptr) {
            ADD_FAILURE() << "no handler";
            return -1;
        }
        KzRoomEvent event;
        event.character = who;
        event.verb = static_cast<int16_t>(verb);
        event.kind = type;
        // The handler gets the address of the local event and may rewrite it, for example its
        // verb. The out parameter lets a test see what it became.
        const int32_t result = who->notifyHook(who, type, &event);
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }

    KzMessageBoxPage* TopBox() const {
        const std::vector<KzPage*> pages = Pages();
        return pages.empty() ? nullptr : dynamic_cast<KzMessageBoxPage*>(pages.front());
    }
};

} // namespace

TEST_F(KzStage420, TheStateFollowsTheStoryAndPlacesTheWizardAndHisCompanion) {
    // The flags of a row choose the state, and flagsSet are those which the entry itself must add.
    // So the first visit leaves f420Seen behind, and entering with that flag alone gives state 1.
    const struct {
        const char* what;
        Flags flags;
        int32_t state;
        std::vector<int32_t> flagsSet;
        int32_t tolbericAt; // -1: not there
        int32_t companionAt;
        size_t chairs;
    } cases[] = {
        {"the first visit", {}, 0, {f420Seen}, 1, 2, 1},
        {"the second visit", {{f420Seen, true}}, 1, {fGlimmerhold1}, 19, 20, 2},
        {"before the moon-rise", {{f420Seen, true}, {fGlimmerhold1, true}}, 2, {}, 16, 5, 2},
        {"a later visit", kVisit4, 4, {}, 19, 20, 2},
        {"the bank's business", {{f420Seen, true}, {fNTBank, true}}, 3, {}, 19, 20, 2},
        {"the wizard drugged", {{f420Seen, true}, {fTolbericDrug, true}}, 6, {fGlimmerhold6}, -1, 20, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.flags);
        EXPECT_EQ(Block420().state, c.state);
        for (int32_t flag : c.flagsSet) {
            EXPECT_TRUE(Flag(flag)) << flag;
        }
        KzCharacter* wizard = One(62);
        if (c.tolbericAt < 0) {
            EXPECT_EQ(wizard, nullptr);
        } else {
            // Also fails when the wizard is missing or there are two of him, since One then gives
            // null.
            EXPECT_TRUE(AtEntry(wizard, c.tolbericAt));
        }
        EXPECT_TRUE(AtEntry(One(63), c.companionAt));
        EXPECT_EQ(OfKind(118).size(), c.chairs);
        EXPECT_EQ(OfKind(121).size(), 1u) << "the moon";
        // Only the first visit begins with this word at 1; the other states expect 0.
        EXPECT_EQ(Block420().onArrivalPoint, c.state == 0 ? 1 : 0);
        EXPECT_EQ(State().reachDistance, 20.0);
    }
}

TEST_F(KzStage420, ASavedBlockIsCheckedAndABadStateStartsTheVisitAfresh) {
    // A state in range is kept and its odd words are put right: in the first row zone 9 becomes 0
    // while state 4 stays. A state out of range drops the whole block: with 99 the zone of 2 is
    // lost too, and the story chooses state 4 again.
    const struct {
        const char* what;
        KzStage420State block;
        int32_t state;
        int32_t zone;
        int32_t giftSceneStarted;
    } cases[] = {
        {"a later visit with odd words", {4, 5, 9, -3, 2, 0, 0, 0, 7}, 4, 0, 1},
        {"a state out of range", {99, 1, 2, 1, 1, 1, 1, 1, 1}, 4, 0, 0},
        {"a negative state", {INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 0, 0},
        {"a good block", {3, 0, 2, 0, 1, 0, 0, 0, 1}, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The story alone would give state 4. The last row's state 3 therefore shows that a good
        // saved state wins over the flags.
        scenario.flags = kVisit4;
        SetBlock(c.block);
        Restore();
        ASSERT_EQ(RoomNumber(), 420);
        Frames(1);
        const KzStage420State block = Block420();
        EXPECT_EQ(block.state, c.state);
        EXPECT_EQ(block.zone, c.zone);
        EXPECT_EQ(block.giftSceneStarted, c.giftSceneStarted);
        // The odd words of the block must not leave dimLight with anything but 0 or 1, as the
        // trigger lines switch it between those two.
        EXPECT_GE(block.dimLight, 0);
        EXPECT_LE(block.dimLight, 1);
    }
}

TEST_F(KzStage420, HandleEventSwallowsTheFirstVisitsActionsAndOpensTheDoorLater) {
    // On the first visit looks, actions and spells give 0 although nothing follows, which keeps
    // the hero from disturbing the scene; only the question of reach gets 1. On a later visit the
    // same look-alikes at the window give 1, and the door really leads out.
    const struct {
        const char* what;
        Flags flags;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        bool leaves;
    } cases[] = {
        {"a look on the first visit", {}, kKzEventLook, 24, 1, 0, false},
        {"the door on the first visit", {}, kKzEventAct, 1, 4, 0, false},
        {"the light spell on the first visit", {}, kKzEventCastSpell, 24, 30, 0, false},
        {"the reach on the first visit", {}, kKzEventQueryReach, 24, 4, 1, false},
        {"the door", kVisit4, kKzEventAct, 1, 4, 0, true},
        {"the window", kVisit4, kKzEventAct, 24, 4, 1, false},
        {"the light spell", kVisit4, kKzEventCastSpell, 24, 30, 1, false},
        {"another kind", kVisit4, 20, 1, 4, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.flags);
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        // A row that leaves gets 400 frames, 8 s; the others are watched for 20 and must give -1.
        EXPECT_EQ(FramesUntilLeft(420, c.leaves ? 400 : 20), c.leaves ? 410 : -1);
    }
}

TEST_F(KzStage420, TheDoorLeadsOutToTheLookoutViewOfTheGround) {
    EnterWith(kVisit4);
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, 1), 0);
    EXPECT_GE(MsUntilLine("sound 61005", 100), 0);
    // The change may be caught while it is pending or after it has been carried out, so the wait
    // accepts both. Either way the hero must come to view 1 of room 410, not to view 0.
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value() || RoomNumber() != 420; }, 600));
    if (PendingRoomChange().has_value()) {
        EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{410, 1, 0}));
    } else {
        EXPECT_EQ(RoomNumber(), 410);
        EXPECT_EQ(services->currentView, 1);
    }
}

TEST_F(KzStage420, TheFirstVisitGreetsAsksAndBothAnswersSendTheHeroAway) {
    const struct {
        const char* what;
        int32_t button;
        int32_t room;
    } cases[] = {
        {"the city", 1, 220},
        {"the sea", 2, 704},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith({});
        EXPECT_GT(game->hero->hold, 0) << "no idle variations";
        // The trace still holds everything since the entry, so a greeting said too early would be
        // found on the first frame, give 20 and miss the lower limit. The right time lies between
        // frames 95 and 110.
        const int32_t greeted = MsUntilLine("say 420 1 8 2 1", 300);
        EXPECT_GE(greeted, 1900);
        EXPECT_LE(greeted, 2200);
        EXPECT_GE(MsUntilLine("say 420 1 8 34 1", 600), 0);
        ASSERT_TRUE(FramesUntil([this] { return TopBox() != nullptr; }, 600));
        // The hero must stay held while the box is open; otherwise he could act between the
        // question and the scene of its answer.
        EXPECT_GT(game->hero->busy, 0) << "held until the answer's scene";
        KzMessageBoxPage* box = TopBox();
        box->result = c.button;
        // Emptied after the button is set and before the box closes, so the ripple and the sound
        // below can only come from the answer's scene.
        trace.Take();
        gKzInterfaceMgr->ClosePage(box);
        const int32_t left = FramesUntilLeft(420, 400);
        // The teleport's light glows over the hero while he dissolves.
        EXPECT_TRUE(HasLine("code 126")) << "the ripple";
        EXPECT_TRUE(Played(60037));
        EXPECT_EQ(left, c.room);
        // FramesUntilLeft may return while the change is still only asked for. Two more frames
        // carry it out, so the room number and the hold are read on the other side.
        Frames(2);
        EXPECT_EQ(RoomNumber(), c.room);
        EXPECT_EQ(game->hero->hold, 0) << "the hold is taken back";
    }
}

TEST_F(KzStage420, TheTriggerLinesOfTheHouseSetTheZoneTheLightAndTheArrival) {
    EnterWith({{f420Seen, true}});
    ASSERT_EQ(Block420().state, 1);
    // An event with no object must change nothing. The zone is already 0 here, and the loop below
    // starts with code 3, which sets 0 as well.
    Room()->OnObjectEvent(nullptr, 3);
    EXPECT_EQ(Block420().zone, 0);
    // Codes 3, 4 and 5 stand for zones 0, 1 and 2; codes 1 and 0, further down, set zones 4 and 3.
    for (int32_t code : {3, 4, 5}) {
        Room()->OnObjectEvent(game->hero, code);
        EXPECT_EQ(Block420().zone, code - 3);
    }
    EXPECT_EQ(Block420().dimLight, 1);
    // Code 6 switches the light over each time it comes, so it goes from 1 to 0 and with the next
    // crossing back to 1.
    Room()->OnObjectEvent(game->hero, 6);
    EXPECT_EQ(Block420().dimLight, 0);
    Room()->OnObjectEvent(game->hero, 6);
    EXPECT_EQ(Block420().dimLight, 1) << "twice: as before";
    trace.Take();
    // The zone and arrivalDone are set within the call, before any frame runs. Since the word is
    // set at the start, a second crossing during the arrival cannot begin it again.
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(Block420().zone, 4);
    EXPECT_EQ(Block420().arrivalDone, 1);
    EXPECT_GE(MsUntilLine("say 420 1 8 52 1", 600), 0);
    trace.Take();
    // The trace was emptied just before, so 100 silent frames, 2 s, show that the line is not said
    // a second time.
    Room()->OnObjectEvent(game->hero, 1);
    Frames(100);
    EXPECT_EQ(Said(), Keys{}) << "the arrival runs once";
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(Block420().zone, 3);
}

TEST_F(KzStage420, TolbericTalksOnceArrivedTakesGiftsAndOffersHisOptionsUntilOneIsSpoken) {
    EnterWith(kVisit4);
    KzCharacter* wizard = One(62);
    ASSERT_NE(wizard, nullptr);
    // He can be reached before the arrival has run, but his talk is refused until code 1 has been
    // handled and the hero released.
    EXPECT_EQ(ToCharacter(wizard, kKzEventQueryReach), 0);
    EXPECT_EQ(ToCharacter(wizard, kKzEventAct), 1) << "not yet arrived";
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    trace.Take();
    EXPECT_EQ(ToCharacter(wizard, kKzEventAct), 0);
    ASSERT_NE(TopConversation(), nullptr);
    EXPECT_TRUE(HasLine("page open 8 KzConversationPage"));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 3, 1), 1);
    // The end of the spoken line is what uses the option up: the same offer is accepted before
    // this report and refused after it, and optionsUsed turns to 1.
    EXPECT_EQ(TalkReply(kKzTalkLineEnded, 1, 29, 3, 1), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 3, 1), 0) << "spoken once";
    EXPECT_EQ(Block420().optionsUsed, 1);
    CloseConversation();

    // Gifts: the letter is taken for experience; a gem's verb becomes 120.
    services->inventory->Add(101144, 1, KzInventoryMgr::kHero);
    // The handler gives 1 here even though it takes the letter, so the result does not tell
    // whether a gift was accepted; the item count does.
    EXPECT_EQ(ToCharacter(wizard, kKzEventUseItem, 11), 1);
    EXPECT_EQ(Count(101144), 0);
    services->inventory->Add(101225, 1, KzInventoryMgr::kHero);
    KzRoomEvent event;
    EXPECT_EQ(ToCharacter(wizard, kKzEventUseItem, 141, &event), 1);
    EXPECT_EQ(event.verb, 120);
    EXPECT_EQ(Count(101225), 0);
    // No item is added for this one, and only the verb is replaced, 14 by 16. The event is
    // overwritten whole by each call, so the 120 from the gem cannot linger in it.
    EXPECT_EQ(ToCharacter(wizard, kKzEventUseItem, 14, &event), 1);
    EXPECT_EQ(event.verb, 16);
}

TEST_F(KzStage420, TheCompanionAndThePropsAnswerByTheStateAndTheSeat) {
    EnterWith(kVisit4);
    KzCharacter* companion = One(63);
    ASSERT_NE(companion, nullptr);
    trace.Take();
    // Before the arrival she answers with a single line where Tolberic refuses; once the hero has
    // arrived the same action opens a conversation.
    EXPECT_EQ(ToCharacter(companion, kKzEventAct), 0);
    EXPECT_GE(MsUntilLine("say 420 2 8 84 1", 100), 0) << "not yet arrived";
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    EXPECT_EQ(ToCharacter(companion, kKzEventAct), 0);
    ASSERT_NE(TopConversation(), nullptr);
    // Option 5 stands for the range that is held back from her, and option 1 shows that the hook
    // does not simply refuse everything.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 29, 5, 1), 0) << "never the options 3-9";
    EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 29, 1, 1), 1);
    CloseConversation();
    // The couch carries Tolberic's events while he sits on it.
    KzCharacter* couch = One(120);
    ASSERT_NE(couch, nullptr);
    EXPECT_EQ(ToCharacter(couch, kKzEventAct), 0);
    EXPECT_NE(TopConversation(), nullptr) << "Tolberic's talk through the couch";
    CloseConversation();
    KzCharacter* vase = One(123);
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(ToCharacter(vase, kKzEventAct), 0);
    // The vase takes the action and the reach itself but gives 1 to a look.
    EXPECT_EQ(ToCharacter(vase, kKzEventLook), 1);
    EXPECT_EQ(ToCharacter(vase, kKzEventQueryReach), 0);
}

// The fourth line of the companion's chocolate talk conjures the chocolate
// in the air between the hero and the companion, once a game.
TEST_F(KzStage420, TheCompanionsChocolateAppearsAboveTheMiddleOfTheTwoOnce) {
    EnterWith(kVisit4);
    KzCharacter* companion = One(63);
    ASSERT_NE(companion, nullptr);
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    EXPECT_EQ(ToCharacter(companion, kKzEventAct), 0);
    ASSERT_NE(TopConversation(), nullptr);
    // Searches the room's objects afresh at each call, so the counts before and after a reply can
    // be compared. The type is tested before the cast to an item.
    const auto chocolates = [this] {
        std::vector<const KzItemObject*> found;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (object->type == kKzItemType && static_cast<KzItemObject*>(object)->item == 101145) {
                found.push_back(static_cast<KzItemObject*>(object));
            }
        });
        return found;
    };
    ASSERT_TRUE(chocolates().empty());
    TalkReply(kKzTalkLineEnded, 2, 29, 63, 3);
    EXPECT_TRUE(chocolates().empty()) << "not on another line";
    // Both positions are read right before the reply, and no frame is run until the item is
    // measured. The characters float, so even one frame between would spoil a comparison to 1e-9.
    const KzVector hero = game->hero->position;
    const KzVector other = companion->position;
    TalkReply(kKzTalkLineEnded, 2, 29, 63, 4);
    ASSERT_EQ(chocolates().size(), 1u);
    const KzVector at = chocolates().front()->position;
    EXPECT_NEAR(at.x, (hero.x + other.x) / 2, 1e-9);
    EXPECT_NEAR(at.y, (hero.y + other.y) / 2, 1e-9);
    // The height is the middle of the two plus 8: with the hero at 0 and the companion at 4 it
    // would be 2 + 8 = 10.
    EXPECT_NEAR(at.z, (hero.z + other.z) / 2 + 8.0, 1e-9);
    EXPECT_TRUE(Flag(616));
    // Flag 616 is set by now, so the same line ending again must add no second item.
    TalkReply(kKzTalkLineEnded, 2, 29, 63, 4);
    EXPECT_EQ(chocolates().size(), 1u) << "once";
    CloseConversation();
}

TEST_F(KzStage420, OnTheFirstVisitEveryCharactersActionIsSwallowed) {
    EnterWith({});
    for (int32_t kind : {62, 63, 119, 120, 121}) {
        SCOPED_TRACE(kind);
        KzCharacter* who = One(kind);
        ASSERT_NE(who, nullptr);
        // These three kinds must all be swallowed with 0, whatever a character would do with them
        // on a later visit. The reach is not among them.
        for (int32_t type : {kKzEventLook, kKzEventAct, kKzEventUseItem}) {
            EXPECT_EQ(ToCharacter(who, type), 0);
        }
    }
    // Five frames are 0.1 s, long before the greeting at about 2 s and the question after it, so a
    // page found here could come only from the actions above.
    Frames(5);
    EXPECT_EQ(Pages().size(), 0u);
}

TEST_F(KzStage420, ASaveAndLoadMidVisitKeepsItAndALeaveAndReturnChoosesAgain) {
    EnterWith(kVisit4);
    // Arrival and light are both moved off their starting values, to 1 and 0. Only then can the
    // checks below tell a block that was kept from one that was started afresh.
    Room()->OnObjectEvent(game->hero, 1);
    Room()->OnObjectEvent(game->hero, 6);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 420);
    Frames(1);
    KzStage420State block = Block420();
    EXPECT_EQ(block.state, 4);
    EXPECT_EQ(block.arrivalDone, 1);
    EXPECT_EQ(block.dimLight, 0);
    // The characters must not be placed again on top of those the load brings back.
    EXPECT_EQ(OfKind(62).size(), 1u) << "one wizard, not two";
    EXPECT_EQ(OfKind(118).size(), 2u);
    // Leaving drops the block, so the words go back to their starting values. The state is 4 again
    // only because the story flags, which outlive the room, choose it anew.
    LeaveAndReturn(420, 410);
    Frames(1);
    block = Block420();
    EXPECT_EQ(block.state, 4);
    EXPECT_EQ(block.arrivalDone, 0) << "a fresh visit";
    EXPECT_EQ(block.dimLight, 1);
    EXPECT_EQ(OfKind(62).size(), 1u);
}

TEST_F(KzStage420, Tvx5ClickingTheWindowOfALaterVisitSaysItsLine) {
    // The bench enters with the flags of the saved visit, so the point found for noun 24 belongs
    // to the same state of the room that tvx5 will show.
    scenario.flags = kVisit4;
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(24, x, y));
    // The visit as a saved game in the run's own user folder.
    const std::filesystem::path run = host.dir / "tvx5-run";
    // The folder has to exist first, since opening an output file does not create one.
    std::filesystem::create_directories(run);
    const std::filesystem::path file = run / "visit.scenario";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the other program reads it.
    std::ofstream(file) << "room 420\nflag 424\nflag 22\nflag 23\n";
    const TestRun written =
        RunTestProgram({TestProgram("tvxscenario"), "--data", TVX_SAMPLE_DATA_DIR, file.string(), "Visit"},
                       -1, {"XDG_DATA_HOME=" + (run / "xdg").string()});
    // The visit must have been written before tvx5 is asked to load it; the program's own output
    // is shown if it was not.
    ASSERT_EQ(written.status, 0) << written.output;
    EXPECT_TRUE(
        Tvx5ClickSays(420, x, y, 60, "say 425 24 4 0 1", {"--load", "Visit", "--previous-room", "410"}));
}

TEST_F(KzStage420, WhatIsInSightFloatsTheTableHangsUnderTheTeasetAndNoPathOutlivesTheRoom) {
    EnterWith(kVisit4);
    KzCharacter* teaset = One(124);
    KzCharacter* table = One(119);
    ASSERT_NE(teaset, nullptr);
    ASSERT_NE(table, nullptr);
    // Pairs each character with its height at the start. The table (119) is left out, as it hangs
    // from the teaset and is measured against it further down.
    std::vector<std::pair<KzCharacter*, double>> heights;
    for (int32_t kind : {62, 63, 118, 120, 122, 123, 124}) {
        for (KzCharacter* who : OfKind(kind)) {
            heights.emplace_back(who, who->position.z);
        }
    }
    size_t moved = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        const auto* room = static_cast<const KzStage420Room*>(Room());
        // Checked on every frame and not just at the end, because paths are taken and given back
        // all the time and a brief overrun would otherwise go unseen.
        ASSERT_LE(room->PathsInUse(), KzStage420Room::kMostPaths);
    }
    for (const auto& [who, from] : heights) {
        // Compares only the heights at the start and the end, so one that happens to be back near
        // its first height counts as still. For that reason a single mover is enough for the test.
        moved += std::abs(who->position.z - from) > 0.05 ? 1 : 0;
    }
    EXPECT_GT(moved, 0u) << "something in sight bobs";
    EXPECT_FALSE(Lines("code 100").empty()) << "along its paths";
    EXPECT_NEAR(table->position.x, teaset->position.x, 0.01);
    EXPECT_NEAR(table->position.y, teaset->position.y, 0.01);
    // The table is placed before the teaset's next step of the frame.
    EXPECT_NEAR(table->position.z, teaset->position.z - 3.0, 0.15) << "hanging under the teaset";
    // Leaving in the middle of the bobs: the room frees every path it made
    // (the sanitizer tree's leak check holds the test to it).
    LeaveAndReturn(420, 410);
    Frames(30);
}

TEST_F(KzStage420, TheMoonRiseTiltsTheMoonUnderLightningAndBringsTolbericBackBesideIt) {
    EnterWith({{f420Seen, true}, {fGlimmerhold1, true}});
    ASSERT_EQ(Block420().state, 2);
    KzCharacter* wizard = One(62);
    KzCharacter* moon = One(121);
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(moon, nullptr);
    trace.Take();
    // Code 0 starts the scene within the call: the scene word, the story flag and arrivalDone are
    // all set before the first frame. A hero who leaves early therefore keeps the flag.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(House(Room())->BusyWords().scene, 1);
    EXPECT_TRUE(Flag(fGlimmerhold2)) << "its points at once";
    EXPECT_EQ(Block420().arrivalDone, 1);
    // The scene word falls back to 0 when the scene is over, which may take up to 3000 frames, 60
    // s.
    ASSERT_TRUE(FramesUntil([this] { return House(Room())->BusyWords().scene == 0; }, 3000));
    // The trace was emptied before the scene began, so the strokes counted are those of the scene
    // alone.
    EXPECT_EQ(iCount(Lines("code 105"), "code 105"), 2) << "two strokes";
    EXPECT_TRUE(HasLine("say 420 2 8 15 1"));
    EXPECT_TRUE(HasLine("say 420 1 8 16 1"));
    EXPECT_TRUE(Played(60045)) << "the hum";
    EXPECT_NEAR(moon->angleY, -0.8, 0.05) << "tilted, then carried at the rider's pitch";
    EXPECT_EQ(game->hero->hold, 0) << "the idle hold is given back";
    EXPECT_EQ(game->hero->busy, 0);
    // The moon rides with Tolberic again.
    Frames(2);
    // The moon is compared with where the wizard is now and not with a fixed place, as both float.
    // It rides 3.1 above him: if he is at 10, it is at about 13.1.
    EXPECT_NEAR(moon->position.x, wizard->position.x, 0.01);
    EXPECT_NEAR(moon->position.z, wizard->position.z + 3.1, 0.05);
    trace.Take();
    // Without leaving the room the crossing is repeated, and the scene word must stay 0.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(House(Room())->BusyWords().scene, 0) << "once a visit";
}

TEST_F(KzStage420, LeavingInTheMiddleOfTheMoonRiseGivesBackTheHoldAndLeaksNothing) {
    EnterWith({{f420Seen, true}, {fGlimmerhold1, true}});
    Room()->OnObjectEvent(game->hero, 0);
    // Waits until the scene has really taken the idle hold; leaving sooner would prove nothing
    // about giving it back. The 150 frames after it, 3 s, go further into the scene.
    ASSERT_TRUE(FramesUntil([this] { return game->hero->hold > 0; }, 1500));
    Frames(150);
    LeaveAndReturn(420, 410);
    Frames(2);
    // The hold belongs to the hero, who goes on to the next room, so a scene cut short must
    // release it on the way out.
    EXPECT_EQ(game->hero->hold, 0);
    EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 200)) << "only the entry's hold";
}

TEST_F(KzStage420, TheGiftSceneOfTheBanksBusinessNamesTheThiefOnce) {
    EnterWith({{f420Seen, true}, {fNTBank, true}});
    ASSERT_EQ(Block420().state, 3);
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    KzCharacter* wizard = One(62);
    ASSERT_NE(wizard, nullptr);
    trace.Take();
    // The gift scene needs the arrival behind it, hence the crossing and the wait above. The
    // handler only starts it: giftSceneStarted is set at once, giftSceneDone when it has played
    // out.
    EXPECT_EQ(ToCharacter(wizard, kKzEventUseItem, 50), 0);
    EXPECT_EQ(Block420().giftSceneStarted, 1);
    EXPECT_EQ(Block420().optionsUsed, 0);
    ASSERT_TRUE(FramesUntil([this] { return Block420().giftSceneDone == 1; }, 4000));
    for (const char* line : {"say 420 1 50 0 1", "say 420 1 8 1 1", "say 420 1 8 30 1"}) {
        EXPECT_TRUE(HasLine(line)) << line;
    }
    EXPECT_TRUE(HasLine("code 127")) << "the flash";
    EXPECT_TRUE(Played(60969));
    EXPECT_TRUE(Flag(263)) << "the hero knows the thief";
    EXPECT_TRUE(Flag(24)) << "the visit's points";
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_EQ(House(Room())->BusyWords().scene, 0);
    // The messenger comes back and goes.
    Frames(400);
    // The first scene's lines must go, or the check for no repeat would find the old one. The
    // result is no help, since the second gift gives 0 just like the first.
    trace.Take();
    EXPECT_EQ(ToCharacter(wizard, kKzEventUseItem, 50), 0);
    Frames(100);
    EXPECT_FALSE(HasLine("say 420 1 50 0 1")) << "once";
    // Talking to him afterwards takes the thief's talk.
    EXPECT_EQ(ToCharacter(wizard, kKzEventAct), 0);
    ASSERT_NE(TopConversation(), nullptr);
    CloseConversation();
}

TEST_F(KzStage420, TheWhirlwindIsGivenFourSecondsAfterItsLessonAndScoredAfterIt) {
    EnterWith(kVisit4);
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    ASSERT_EQ(ToCharacter(One(62), kKzEventAct), 0);
    ASSERT_NE(TopConversation(), nullptr);
    trace.Take();
    // Choosing option 20 sets the lesson's flag within the call, while the gift itself waits on
    // the clock.
    TalkReply(kKzTalkChosen, 1, 29, 20, 1);
    EXPECT_TRUE(Flag(722)) << "the lesson's points at once";
    // 190 frames are 3.8 s, and the 20 after them make 4.2 s, so the gift must fall between the
    // two. The count of 0 also shows that the hero did not own one before.
    Frames(190);
    EXPECT_EQ(Count(101520), 0);
    Frames(20);
    EXPECT_EQ(Count(101520), 1);
    EXPECT_TRUE(Flag(725));
    CloseConversation();
}

// The house's random magic over some minutes of the game's clock: every
// trick starts and ends, what it made goes with it, the busy words come
// back to 0, and a room left in the middle of it all leaks nothing.
TEST_F(KzStage420, TheHousesMagicComesAndGoesAndLeavesNothingBehind) {
    EnterWith(kVisit4);
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    // Puts the hero at the spot first and then reports the crossing by hand, because placing him
    // there is not relied on to set the zone.
    game->hero->PlaceAtEntryPoint(32, 0);
    Room()->OnObjectEvent(game->hero, 0); // the middle of the house
    trace.Take();
    // Good only until the room is left; nothing may read it after LeaveAndReturn at the end.
    const auto* house = House(Room());
    bool wisp = false;
    bool cloud = false;
    bool visitor = false;
    // Each trick's busy word: seen set, and seen clear again after that.
    constexpr int kWords = 5;
    bool rose[kWords] = {};
    bool fell[kWords] = {};
    for (int step = 0; step < 3000; ++step) {
        Pass(200);
        ASSERT_LE(house->PathsInUse(), KzStage420Room::kMostPaths);
        wisp = wisp || house->Wisp() != nullptr;
        cloud = cloud || house->RideCloud() != nullptr;
        visitor = visitor || house->Visitor() != nullptr;
        // The words are copied once a step, so the five checks below all look at the same moment.
        // Their order in the array gives the trick number shown on failure: 0 is the wisp, 4 the
        // companion.
        const KzStage420Room::Busy b = house->BusyWords();
        const int32_t words[kWords] = {b.wisp, b.prop, b.zone, b.tolberic, b.companion};
        for (int i = 0; i < kWords; ++i) {
            // A word going 0, 1, 0 is marked as risen on the second step and fallen on the third.
            // One that stays 0 gets neither mark, and one stuck at 1 never falls, so both fail in
            // the end.
            fell[i] = fell[i] || (rose[i] && words[i] == 0);
            rose[i] = rose[i] || words[i] != 0;
        }
    }
    const std::vector<std::string> codes = Lines("code 1");
    // A trick may come many times or in any order; the set keeps each code once, so only its
    // having come at all is asked.
    const std::set<std::string> seen(codes.begin(), codes.end());
    for (const char* code : {"code 109", "code 106", "code 112", "code 113", "code 114", "code 115",
                             "code 116", "code 118", "code 119"}) {
        EXPECT_EQ(seen.count(code), 1u) << code;
    }
    EXPECT_TRUE(wisp && cloud && visitor);
    for (int i = 0; i < kWords; ++i) {
        EXPECT_TRUE(rose[i] && fell[i]) << "trick " << i << " started and ended";
    }
    // The ride's cloud and the visitor go with their tricks.
    ASSERT_TRUE(
        FramesUntil([house] { return house->RideCloud() == nullptr && house->Visitor() == nullptr; }, 2000));
    // Once more and out in the middle of it.
    for (int step = 0; step < 500; ++step) {
        Pass(200);
    }
    LeaveAndReturn(420, 410);
    Frames(5);
}
