// Room 270, the correspondence school, on the room bench: the lesson chosen
// on entry and marked on leaving, the arrival from the docks and the music,
// the desk and the door, the teacher's answers to looks, acts and items,
// the lesson and gift scenes stepped on the manual clock, a save and load in
// the middle of a visit, leaving and coming back, and tvx5 run in the room.
#include "tests/scenes/city/KzShopBench.h"

#include "game/world/KzHeroStats.h"

#include <algorithm>
#include <cstring>

namespace {

// Chooses, gives and marks the school's lessons under test, reading the room's two-word block to
// see which lesson was chosen and whether it is still due. The parameterised fixture runs the
// choice over a table of flags, while the plain fixture steps single visits: enter, act on the
// teacher or the desk, wait for the scene, then look at talks, lines, items and flags. Lessons are
// chosen on entry and marked on leaving, so a flag changed during a visit shows in the lesson only
// after LeaveAndReturn. Hero class and skills are written after Enter and before the act that
// depends on them.
constexpr int32_t kTeacherModel = 50;

// Laid over the raw bytes of the room's block, so the order and width of these two words have to
// match what the room saves, 8 bytes in all.
struct iState {
    int32_t lesson;
    int32_t lessonDue;
};

class KzStage270 : public KzShopBench {
protected:
    void SetUp() override {
        KzShopBench::SetUp();
        scenario.room = {270, 0, 0};
        scenario.timeOfDay = kNoon;
    }
    iState Block() const {
        const std::vector<uint8_t> bytes = RoomState();
        // The -1 values remain when the block is absent or has another size; they match no lesson
        // and no due word expected here, so the checks fail instead of reading short data.
        iState s{-1, -1};
        if (bytes.size() == sizeof s) {
            std::memcpy(&s, bytes.data(), sizeof s);
        }
        return s;
    }
    KzCharacter* Teacher() const { return CharacterOfModel(kTeacherModel); }
    // Keeps the class the hero already has and changes the two skills alone.
    void GiveThiefSkills() { SetHero(services->heroStats->classMask, true); }
    // The hero's class and whether he has the thief's skills 12 and 13.
    void SetHero(int32_t classMask, bool thief) {
        services->heroStats->classMask = classMask;
        services->heroStats->value[12] = thief ? 10 : 0;
        services->heroStats->value[13] = thief ? 10 : 0;
    }
    // Leaves for the inn and comes back.
    void LeaveAndReturn() {
        ChangeTo(250, 0, 0);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(RoomNumber(), 250);
        ChangeTo(270, 0, 0);
        ASSERT_EQ(RoomNumber(), 270);
    }
};

// The lesson rule: the flags set on entry, the lesson chosen and the flag
// the lesson marks when the hero leaves (0: none).
struct iLessonCase {
    const char* name;
    std::vector<int32_t> flags;
    int32_t lesson;
    int32_t marks;
};

// GoogleTest finds this by the argument's namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const iLessonCase& c, std::ostream* out) {
    *out << c.name;
}

// In each row that marks something the flag is 160 plus the lesson, as 167 for lesson 7; lesson 9
// marks none. The rows from Fifth to Second add one deciding flag each to 161, 181 and 196, so
// they do not settle which lesson wins when two such flags are set.
const iLessonCase kLessons[] = {
    {"NewGame", {}, 1, 161},
    {"AfterTheFirst", {161}, 7, 167},
    {"SeventhAgain", {167}, 7, 167},
    {"ReportArrived", {161, 167, 181}, 8, 168},
    {"RiteOne", {161, 181, 196, 401}, 6, 166},
    {"RiteOneDoneButMarked", {161, 181, 196, 401, 402, 166}, 6, 166},
    {"Fifth", {161, 181, 196, 403}, 5, 165},
    {"Fourth", {161, 181, 196, 382}, 4, 164},
    {"Third", {161, 181, 196, 386}, 3, 163},
    {"Second", {161, 181, 196, 406}, 2, 162},
    {"AllUsed", {161, 181, 196}, 9, 0},
};

class KzStage270Lessons : public KzStage270, public ::testing::WithParamInterface<iLessonCase> {};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which is why the rows are named without blanks.
std::string iLessonName(const ::testing::TestParamInfo<iLessonCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(KzStage270Lessons, TheLessonIsChosenOnEntryAndMarkedOnLeaving) {
    const iLessonCase& c = GetParam();
    for (int32_t flag : c.flags) {
        scenario.flags.push_back({flag, true});
    }
    Enter();
    ASSERT_EQ(RoomNumber(), 270);
    EXPECT_EQ(Block().lesson, c.lesson);
    EXPECT_EQ(Block().lessonDue, 1);
    if (c.marks != 0) {
        // A flag the row itself set may be there already: SeventhAgain starts with 167 and also
        // marks 167. For NewGame 161 is not among the row's flags, so it has to be clear until the
        // hero leaves.
        EXPECT_FALSE(Flag(c.marks) && std::find(c.flags.begin(), c.flags.end(), c.marks) == c.flags.end())
            << "not marked on entry";
    }
    ChangeTo(250, 0, 0);
    if (c.marks != 0) {
        EXPECT_TRUE(Flag(c.marks));
    }
}

// The row's name ends the test's full name, as in
// Rule/KzStage270Lessons.TheLessonIsChosenOnEntryAndMarkedOnLeaving/NewGame, by which a single row
// can be run.
INSTANTIATE_TEST_SUITE_P(Rule, KzStage270Lessons, ::testing::ValuesIn(kLessons), iLessonName);

TEST_F(KzStage270, VisitAfterVisitTheLessonsFollowTheFlagsItMarks) {
    Enter();
    EXPECT_EQ(Block().lesson, 1);
    LeaveAndReturn();
    EXPECT_TRUE(Flag(161));
    EXPECT_EQ(Block().lesson, 7);
    LeaveAndReturn();
    EXPECT_TRUE(Flag(167));
    EXPECT_EQ(Block().lesson, 7) << "until the report comes";
    // Set in the middle of a visit, so it takes the next entry for lesson 8 to be chosen.
    State().SetFlag(181, true);
    LeaveAndReturn();
    EXPECT_EQ(Block().lesson, 8);
    EXPECT_EQ(Block().lessonDue, 1) << "every visit makes its lesson due";
}

TEST_F(KzStage270, ArrivingFromTheDocksTheDoorShutsBehindTheHeroAndTheMusicFollows) {
    // The room the hero came from decides whether the door scene plays: 210 brings it, 220 in the
    // next test does not.
    scenario.previousRoom = 210;
    Enter();
    EXPECT_GT(game->hero->busy, 0) << "held while the door shuts";
    Frames(50);
    EXPECT_EQ(game->hero->busy, 0);
    const std::vector<int32_t> early = Sounds();
    EXPECT_NE(std::find(early.begin(), early.end(), 60357), early.end());
    EXPECT_EQ(std::find(early.begin(), early.end(), 70012), early.end()) << "the music waits 3.5 s";
    // Together with the 50 frames before, this makes 200 frames or 4 s, just past the 3.5 s wait.
    // The count of 1 also rules out the music being started twice.
    Frames(150);
    const std::vector<int32_t> later = Sounds();
    EXPECT_EQ(std::count(later.begin(), later.end(), 70012), 1);
}

TEST_F(KzStage270, FromElsewhereTheDoorStaysAndNothingHoldsTheHero) {
    scenario.previousRoom = 220;
    Enter();
    EXPECT_EQ(game->hero->busy, 0);
    Frames(20);
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), 60357), sounds.end());
}

// The room's own events: the type, the noun, whether the desk's gift was
// given, the answer, the line said and whether a talk opened.
struct iEventCase {
    int32_t type;
    int32_t noun;
    bool gift;
    int32_t result;
    const char* said;
    bool talk;
};

TEST_F(KzStage270, HandleEventAnswersTheDeskAndTheDoor) {
    // Flag 198 turns the desk from a talk with result 0 into a single line with result 1. The
    // query form of the same act gets 1 and must not open the talk.
    const iEventCase cases[] = {
        {kKzEventAct, 15, false, 0, nullptr, true},
        {kKzEventAct, 15, true, 1, "275 15 4 8 1", false},
        {kKzEventLook, 15, false, 1, nullptr, false},
        {kKzEventAct, 16, false, 1, nullptr, false},
        {kKzEventUseItem, 22, false, 1, nullptr, false},
        {KzQueryOf(kKzEventAct), 15, false, 1, nullptr, false},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " noun " << c.noun << " gift " << c.gift);
        scenario.flags = {{198, c.gift}};
        Enter();
        EXPECT_EQ(Handle(c.type, c.noun, c.type == kKzEventLook ? 1 : 4), c.result);
        Frames(1);
        if (c.said != nullptr) {
            EXPECT_TRUE(WasSaid(c.said)) << ::testing::PrintToString(Said());
        }
        EXPECT_EQ(Talk() != nullptr, c.talk);
        // Closed at the end of each row, so that the next row's Talk() cannot find this one.
        CloseTalk();
    }
}

TEST_F(KzStage270, TheDoorTakesTheHeroBackToTheDocks) {
    Enter();
    EXPECT_EQ(Handle(kKzEventAct, 22, 4), 0);
    EXPECT_GT(game->hero->busy, 0);
    // Has to be an ASSERT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 300));
    EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{210, 5, 0}));
    // Read in the frame in which the change was first seen pending, so the hold is gone before the
    // room goes.
    EXPECT_EQ(game->hero->busy, 0) << "released before the change";
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60237), sounds.end());
    // The docks take the hero in at the school's door.
    const KzRoomTarget to = *PendingRoomChange();
    // Follows the target the room asked for instead of a fixed one, so the door's view and entry
    // are tried out in room 210 as well.
    ChangeTo(to.room, to.view, to.entry);
    ASSERT_EQ(RoomNumber(), 210);
    EXPECT_EQ(game->previousRoom, 270);
}

// The teacher's filter: the event type, the item in the hero's hand, the
// report flag, the answer and the line said.
struct iTeacherCase {
    int32_t type;
    int32_t item;
    bool reported;
    int32_t result;
    const char* said;
};

TEST_F(KzStage270, TheTeacherAnswersLooksAndItemsByTheTable) {
    // Flag 181 changes the fourth number of the look's line and of item 101605's line from 79 to
    // 0. An item without an answer of its own, an empty hand and an attack all get 1.
    const iTeacherCase cases[] = {
        {kKzEventLook, 0, false, 0, "270 2 1 79 1"},
        {kKzEventLook, 0, true, 0, "270 2 1 0 1"},
        {kKzEventUseItem, 101151, false, 0, "270 2 16 0 1"},
        {kKzEventUseItem, 101199, false, 0, "270 2 18 0 1"},
        {kKzEventUseItem, 101605, false, 0, "270 2 21 79 1"},
        {kKzEventUseItem, 101605, true, 0, "270 2 21 0 1"},
        {kKzEventUseItem, 101110, false, 1, nullptr},
        {kKzEventUseItem, 0, false, 1, nullptr},
        {kKzEventAttack, 0, false, 1, nullptr},
    };
    for (const iTeacherCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " item " << c.item);
        scenario.flags = {{181, c.reported}, {161, true}};
        scenario.items = {};
        if (c.item != 0) {
            scenario.items = {{c.item, 1}};
        }
        Enter();
        Hold(c.item);
        EXPECT_EQ(Notify(Teacher(), c.type, c.item != 0 ? 30 : 4), c.result);
        Frames(1);
        if (c.said != nullptr) {
            EXPECT_TRUE(WasSaid(c.said)) << ::testing::PrintToString(Said());
        }
        if (c.item != 0) {
            // Also holds for 101110, which gets no answer: handing something over here must not
            // use it up.
            EXPECT_EQ(Count(c.item), 1) << "the item is kept";
        }
        // Empties the hand before the next row enters with other items.
        Hold(0);
    }
}

TEST_F(KzStage270, TheTeacherSendsTheHeroBeforeHimOnAnActQuery) {
    Enter();
    ASSERT_NE(Teacher(), nullptr);
    KzRoomEvent event;
    // The answer travels in the event: the result is 1, and the place to stand is written to
    // entryPoint.
    EXPECT_EQ(Notify(Teacher(), KzQueryOf(kKzEventAct), 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 12);
}

TEST_F(KzStage270, TheFirstLessonIsATalkThatTheVisitGivesOnce) {
    Enter();
    EXPECT_EQ(Notify(Teacher(), kKzEventAct), 0);
    ASSERT_NE(Talk(), nullptr);
    // The due word falls when the talk opens, not when it is closed.
    EXPECT_EQ(Block().lessonDue, 0);
    CloseTalk();
    EXPECT_EQ(Notify(Teacher(), kKzEventAct), 0);
    EXPECT_NE(Talk(), nullptr) << "the talk again, without a gift";
}

TEST_F(KzStage270, TheSecondLessonOpensWithItsIntroductionAndAGiftThenTheTalk) {
    // The hero's class and skills, the gift's line, the item and the flag
    // awarded with it (0: none).
    struct iGift {
        int32_t classMask;
        bool thief;
        const char* line;
        int32_t item;
        int32_t flag;
    };
    const iGift gifts[] = {
        {1, false, "270 2 8 13 1", 101109, 649},
        {2, false, "270 2 8 15 1", 101226, 711},
        {4, true, "270 2 8 14 1", 101182, 0},
    };
    for (const iGift& gift : gifts) {
        SCOPED_TRACE(gift.line);
        scenario.flags = {{161, true}, {181, true}, {196, true}, {406, true}};
        Enter();
        ASSERT_EQ(Block().lesson, 2);
        // Set after entry, so the gift has to be chosen from the hero as he is when the teacher is
        // acted on.
        SetHero(gift.classMask, gift.thief);
        EXPECT_EQ(Notify(Teacher(), kKzEventAct), 0);
        EXPECT_EQ(Talk(), nullptr) << "the introduction first";
        ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 600));
        const Keys said = Said();
        // Gives the line's place in the order said, or the list's size when it was not said.
        const auto at = [&](const char* key) {
            return std::find(said.begin(), said.end(), key) - said.begin();
        };
        EXPECT_LT(at("270 2 8 34 1"), at(gift.line)) << ::testing::PrintToString(said);
        // Needed beside the order check: with the introduction at 0 and the gift's line missing
        // from two lines, 0 < 2 would still hold, while 2 < 2 fails here.
        EXPECT_LT(at(gift.line), static_cast<std::ptrdiff_t>(said.size()));
        EXPECT_EQ(Count(gift.item), 1);
        if (gift.flag != 0) {
            EXPECT_TRUE(Flag(gift.flag));
        }
        EXPECT_EQ(Block().lessonDue, 0);
        CloseTalk();
    }
}

TEST_F(KzStage270, AThiefGetsToolsAndTheThiefsTalkAndTheEighthLessonSetsItsFlagAtOnce) {
    scenario.flags = {{161, true}, {181, true}};
    Enter();
    ASSERT_EQ(Block().lesson, 8);
    GiveThiefSkills();
    EXPECT_EQ(Notify(Teacher(), kKzEventAct), 0);
    // Checked before any frame runs, so the flag is set as the lesson starts and does not wait for
    // the scene or the talk.
    EXPECT_TRUE(Flag(196));
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 600));
    EXPECT_TRUE(WasSaid("270 2 8 26 1"));
    EXPECT_TRUE(WasSaid("270 2 8 14 1"));
    EXPECT_EQ(Count(101182), 1);
}

TEST_F(KzStage270, TheLessonTalksRepliesSetTheirFlagsAndTheRefusalIsAScene) {
    Enter();
    GiveThiefSkills();
    Notify(Teacher(), kKzEventAct);
    ASSERT_NE(Talk(), nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 2, 29, 60, 1), 1);
    EXPECT_TRUE(Flag(262));
    EXPECT_EQ(TalkReply(kKzTalkChosen, 2, 4, 77, 1), 1);
    EXPECT_NE(Talk(), nullptr) << "the talk begins again";
    EXPECT_EQ(TalkReply(kKzTalkChosen, 2, 4, 78, 1), 1);
    EXPECT_TRUE(Flag(533));
    // The refusal's line is looked for only once the talk is closed; the reply itself just sets
    // flag 533 and returns 1.
    CloseTalk();
    ASSERT_TRUE(FramesUntil([this] { return WasSaid("270 2 38 0 1"); }, 300));
    EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 300));
}

TEST_F(KzStage270, TheReportRaisesTheHerosStandingAndTakesTheReport) {
    scenario.flags = {{161, true}};
    scenario.items = {{101139, 1}};
    Enter();
    Hold(101139);
    EXPECT_EQ(Notify(Teacher(), kKzEventUseItem, 30), 0);
    Hold(0);
    EXPECT_TRUE(Flag(181));
    // The flag, the loss of the report and the hold on the hero are all in place before the first
    // frame; the line and the talk come later.
    EXPECT_EQ(Count(101139), 0);
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 300));
    EXPECT_TRUE(WasSaid("270 2 57 0 1"));
    CloseTalk();
    EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 100));
}

TEST_F(KzStage270, TheDesksSkillTopicIsOfferedOnlyToAThief) {
    Enter();
    SetHero(1, false);
    ASSERT_EQ(Handle(kKzEventAct, 15, 4), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 11, 4, 2, 1), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 11, 4, 3, 1), 1);
    // The skills change while the talk is open and the same offer now gives 1, so the topic is
    // judged at each offer and not once at the opening.
    GiveThiefSkills();
    EXPECT_EQ(TalkReply(kKzTalkOffer, 11, 4, 2, 1), 1);
}

TEST_F(KzStage270, TheDesksGiftComesOnceAGame) {
    for (int16_t kind : {3, 7}) {
        SCOPED_TRACE(kind);
        // Each round needs a new game: with flag 198 left from the round before, the desk would
        // answer 1 instead of 0.
        Enter();
        ASSERT_EQ(Handle(kKzEventAct, 15, 4), 0);
        EXPECT_EQ(TalkReply(kKzTalkChosen, 11, 4, kind, 1), 0);
        EXPECT_TRUE(Flag(198));
        EXPECT_EQ(Talk(), nullptr) << "the scene takes over";
        // The topic chosen reappears in the closing line, so topic 3 ends with 275 27 29 3 1.
        const std::string last = "275 27 29 " + std::to_string(kind) + " 1";
        ASSERT_TRUE(FramesUntil([&] { return WasSaid(last); }, 600));
        EXPECT_EQ(Count(101190), 1);
        EXPECT_EQ(game->hero->busy, 0);
        // Once a game: the desk now only answers its line.
        EXPECT_EQ(Handle(kKzEventAct, 15, 4), 1);
    }
}

TEST_F(KzStage270, ASavedVisitKeepsItsLessonGivenAndABadBlockIsMended) {
    Enter();
    Notify(Teacher(), kKzEventAct);
    CloseTalk();
    ASSERT_EQ(Block().lessonDue, 0);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 270);
    // An ordinary entry sets the due word to 1, so a load has to take the saved 0 over that.
    EXPECT_EQ(Block().lessonDue, 0) << "a lesson given is not given again";
    EXPECT_EQ(Block().lesson, 1);

    // A saved block from outside: a lesson out of range and a due word of 7.
    const int32_t bad[2] = {77, 7};
    // Two 32-bit words make exactly the block's 8 bytes, so the block is judged by its values and
    // not by its length.
    scenario.state = std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bad),
                                          reinterpret_cast<const uint8_t*>(bad) + 8);
    Restore();
    ASSERT_EQ(RoomNumber(), 270);
    // Restore enters and saves first: that visit's leaving marked lesson 1.
    EXPECT_EQ(Block().lesson, 7) << "worked out again";
    // The saved 7 comes out as 1, and the act below shows that the mended lesson can be given.
    EXPECT_EQ(Block().lessonDue, 1);
    Notify(Teacher(), kKzEventAct);
    EXPECT_NE(Talk(), nullptr);
}

TEST_F(KzStage270, Tvx5SaysTheBoardsLineOnAClick) {
    // An act on noun 16 gets 1 from the room's own handler in the desk's table, yet a click on it
    // has to bring this line.
    RunClick(270, 16, "275 16 4 0 1", 60);
}
