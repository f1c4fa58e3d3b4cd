// The numbers room 210 is built from: message files, hot-spot nouns, game
// flags, items, sounds, pictures, entry points, regions and the room's own
// script codes. They are the game's data, named once here.
#pragma once

#include <cstdint>

namespace stage210 {

// Message files.
enum File : int32_t {
    kWorkerFile = 200,
    kTheftFile = 205,
    kDocksFile = 210, // the dock trader, the brawler, the guard, the passer-by
    kAgentFile = 211,
    kNightFile = 212,
    kRoomFile = 215,
    kTopicFile = 250, // the night caller's topics
    kNameFile = 199,
};

// Hot-spot nouns of the room (tree 215).
enum Noun : int16_t {
    kQuayNoun = 1,
    kCratesNoun = 3,
    kBollardNoun = 8,
    kNetsNoun = 9,
    kStallNoun = 10,
    kShipNoun = 13,
    kGangwayNoun = 17,
    kInnDoorNoun = 24,
    kWindowNoun = 27,
    kInnSignNoun = 29,
    kLanternNoun = 44,
    kStallRoofNoun = 50,
    kSchoolDoorNoun = 52,
    kArrivalNoun = 54,
    kWaterNoun = 55,
};

// Nouns of the people in their own trees.
enum PersonNoun : int32_t {
    kTraderNoun = 1,   // tree 210
    kAgentNoun = 1,    // tree 211
    kNightNoun = 1,    // tree 212
    kGuardNoun = 3,    // tree 210
    kBrawlerNoun = 4,  // tree 210
    kPasserByNoun = 7, // tree 210
    kWorker1Noun = 1,  // tree 200
    kWorker2Noun = 2,  // tree 200
    kTheftNoun = 64,   // tree 205
    kRaidLineNoun = 6, // tree 200
    kTokenTopic = 4,   // tree 250
};

// Verbs.
enum Verb : int16_t {
    kLook = 1,
    kAct = 4,
    kLine = 8,
    kTalkTopic = 29,
    kShowWare = 45,
    kThanks = 47,
    kClimb = 49,
    kGiveItem = 15,
    kTheft = 97,
    kOpenSpell = 143,
    kLightSpell = 180,
};

// Game flags.
enum Flag : int32_t {
    // The passage agent's steps (asked about, or paid at that stage).
    fAgentStep1 = 11,
    fAgentStep2 = 12,
    fAgentStep3 = 13,
    fAgentStep4 = 14,
    fAgentStep5 = 15,
    fAgentStep6 = 16,
    fAgentAsked = 17,
    fHalfFare = 18,
    fAgentGift = 19,
    fAgentGift2 = 20,
    fPassageTaken = 71,
    // The four rare wares, each bought once, and their sale back.
    fRareWare4 = 75,
    fRareWare3 = 79,
    fRareWare1 = 88,
    fRareWare2 = 89,
    fSoldRare4 = 481,
    fSoldRare3 = 483,
    fSoldRare1 = 486,
    fSoldRare2 = 489,
    fBought101109 = 83,
    fBought101105 = 647,
    fAward101109 = 649,
    fAwardRare4 = 615,
    fArrival = 127,
    fBrawlerGone = 169,
    fBrawled = 171,
    fPasserByDue = 174,
    fPasserByDone = 175,
    fPassageSaid = 217,
    fRaid = 247,
    fTokenDone = 288,
    fNightVisit3 = 290,
    fNightCallerWarned = 293,
    fNightVisit1 = 295,
    fNightVisit2 = 296,
    fNightHint2 = 297,
    fNightGift1 = 298,
    fNightGift2 = 299,
    fNightGift3 = 300,
    fNightGift4 = 301,
    fNightHint1 = 302,
    fTokenShown = 304,
    fNightTopic1 = 305,
    fNightTopic2 = 306,
    fNightTopic3 = 307,
    fNightTopic4 = 308,
    fNightTopic5 = 309,
    fNightTopic6 = 310,
    fWorker1Robbed = 353,
    fWorker2Robbed = 354,
    // Pairs that choose the dock trader's stage (a set and b clear).
    fTraderStage5a = 382,
    fTraderStage5b = 383,
    fExtendedWares = 394, // also the pair of stage 2
    fTraderStage2b = 395,
    fTraderStage6a = 403,
    fTraderStage6b = 404,
    fTraderStage4a = 406,
    fTraderStage4b = 407,
    fTraderStage3a = 411,
    fTraderStage3b = 412,
    fAgentTrick = 527,
    fTraderTrick = 541,
    fTraderAsked1 = 564,
    fTraderAsked2 = 565, // also opens the extended wares
    fWorkerRobbed = 667,
};

// Items the room names (the others stand in its tables).
enum Item : int32_t {
    kAgentGift = 101151,     // the one the agent answers with his own line
    kPassageTicket = 101150, // the agent's gift after the passage talk
    kPassKey = 101160,       // opens the doors' climbing replies without the skills
    kToken = 101175,         // shown to the night caller
    kMoney = 101191,
    kQuayStone = 101197, // the five lying on the quay
    kShownOnly = 101199, // answered with the verb-18 line
    kSpecialWare = 101103,
    kGuardSpell = 101605,
};

// Sounds.
enum SoundNumber : int32_t {
    kDayLoop = 60012,
    kRandomCall = 60013,
    kNightLoop = 60014,
    kDoorOpens = 60237,
    kDoorCloses = 60357,
    kShipSound = 60579,
    kReplyBell = 60679,
};

// Pictures.
enum Picture : int32_t {
    kFirstOverlay = 210090,
    kFirstSprite = 210006,
    kTalkBackground = 120042,
    kTalkScrollBar = 120045,
};

// Room objects (world ids of room 210).
enum ObjectId : int32_t {
    kBrawlerId = 4,
    kGuardId = 5,
    kShipId = 6,
    kShutter1Id = 9,
    kShutter2Id = 10,
    kSchoolDoorId = 11,
    kFirstStoneId = 12,
};

// Character kinds.
enum Kind : int32_t {
    kTraderKind = 40,
    kBrawlerKind = 43,
    kNightKind = 49,
    kPasserByKind = 51,
    kAgentKind = 59,
    kGuardKind = 69,
    kWorker1Kind = 72,
    kWorker2Kind = 73,
};

// Entry points.
enum Entry : int32_t {
    kTraderEntry = 1,
    kWaterExit = 4,
    kStoneEntries = 23, // 23, then 54-57 for the other four stones
    kInnDoorWalk = 31,
    kSchoolDoorWalk = 32,
    kAgentEntry = 33,
    kArrivalEntry = 34,
    kPasserByEntry = 35,
    kPasserByGoal = 36,
    kGuardPost = 38,
    kGuardEntry = 39,
    kCratesWalk = 42,
    kNetsWalk = 43,
    kAgentTalk = 50,
    kWindowWalk = 51,
    kBoardShip = 58,
    kStallWalk = 27,
    kGangwayWalk = 24,
    kBrawlerEntry = 28,
    kNightEntry = 29,
    kNightTalk = 63,
    kInnDoorWait = 62,
    kCombatEntry = 59,
};

// Regions.
enum Region : int32_t {
    kInnDoorRegion = 479,
    kStallRegion = 577,
    kGangway1 = 1395,
    kGangway2 = 1396,
    kGangway3 = 1397,
};

// The room's script codes, handled by its step callback.
enum Code : int32_t {
    kPasserByLeaves = 110,
    kAgentTalkCode = 111,
    kTraderTalkCode = 113,
    kTraderTrickCode = 114,
    kAgentTrickCode = 115,
    kNightHintCode = 116,
    kGuardComes = 117,
    kGuardWalks = 118,
    kGuardSettles = 119,
    kBrawlOver = 120,
    kAmbienceCode = 121,
    kSellCode = 122,
    kDiveCode = 123,
    kTintBack = 124,
    kDoorOpensCode = 125,
    kWorkerIdle = 126,
    kClimbDown = 127,
    kTicketCode = 128,
    // Not among the game's codes: the end of a climb, when the hero's
    // height crosses a level or a time limit passes (whichever is first).
    kHeightWait = 129,
};

// Times of day in seconds.
inline constexpr double kFourThirty = 16200.0;
inline constexpr double kFour = 14400.0;
inline constexpr double kSixThirty = 23400.0;
inline constexpr double kSeven = 25200.0;
inline constexpr double kNine = 32400.0;
inline constexpr double kNoon = 43200.0;
inline constexpr double kFive = 61200.0;
inline constexpr double kSix = 64800.0;
inline constexpr double kEight = 72000.0;
inline constexpr double kMidnight = 86400.0;

} // namespace stage210
