// Room 210: the hot spots, the exits and region events, the hot-spot
// conversation with the passage offer, the boarding of the ship, the dive
// from the quay and the climb, and the hero's key hook.
#include "scenes/city/stage210/KzStage210Room.h"

#include "scenes/city/stage210/KzStage210Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

using namespace stage210;

namespace {

// Played for the hero in each of the scripted tries, at the inn door, the window and the school
// door.
constexpr int32_t kSaidAnimation = 54;
constexpr double kDiveHeading = 4.9;
constexpr int32_t kDiveCommand = 22;
constexpr int32_t kClimbUp = 1;
constexpr int32_t kClimbOff = 2;
constexpr int32_t kStopCommand = 28;
// The levels the hero's climb reaches (tenths), and how long the room
// waits for them before it ends the climb anyway.
constexpr int32_t kClimbTop = 475;
// In tenths like the level above: WaitForHeight divides by 10, so 482 means a height of 48.2 on
// the way down and 475 means 47.5 on the way up.
constexpr int32_t kClimbBack = 482;
// Compared with the wait's own running time, so the way up and the way down each get the full
// limit.
constexpr int32_t kClimbLimit = 3000;
// The room's own bedrooms: 260 + the player's number in the session.
constexpr int32_t kBedrooms = 260;
// Player numbers 0 to 7 pass the check in GoToOwnBedroom, which gives the rooms 260 to 267.
constexpr int32_t kMostPlayers = 8;
constexpr int32_t kFullFare = 50;
constexpr int32_t kHalfFareAmount = 25;
// The interface's texts of the box's buttons: "No" first, "Yes" second,
// which buys the passage.
constexpr int32_t kNoText = 134;
constexpr int32_t kYesText = 133;
// Tied to the button order in OfferPassage, where "Yes" is handed over second. Changing that order
// without this number would sell the passage on the wrong answer.
constexpr int32_t kPassageButton = 2;
constexpr int32_t kBrawlKey = 11; // the fight key of the hero's 23 keys
// Used with a strict "less than": at exactly 3.0 the person no longer counts as near.
constexpr double kNear = 3.0;
// Distance reported for a person who is not in the room. It must stay above kNear, or an empty
// place would provoke the brawler.
constexpr double kAbsent = 1000.0;
constexpr int32_t kClassBit4 = 1 << 4;
constexpr int32_t kClassBit5 = 1 << 5;

// Where the bell of the door's reply rings.
const KzVector kBellPoint{173.99, -198.15, 6.5};

// Hot spots with no reach limit.
constexpr int16_t kUnlimited[] = {10, 13, 15, 17, 19, 27, 34, 35, 39, 45, 46, 49, 50, 53};

// The stall and its roof are two hot spots treated as one. Their shared lines are stored under the
// roof's noun, so callers speak with kStallRoofNoun whichever was clicked.
bool iIsStall(int32_t noun) {
    return noun == kStallNoun || noun == kStallRoofNoun;
}

// Identifies a reply by three numbers that must all match. The message tree is not compared, so a
// key only has meaning inside the hook of one conversation.
struct iReplyKey {
    int32_t noun, verb, condition;
    bool Is(const KzConversationHookArgs& reply) const {
        return reply.noun == noun && reply.verb == verb && reply.condition == condition;
    }
};

} // namespace

// Returns 1 for whatever the room leaves alone and 0 where it has given its own answer. Besides
// the normal events, AgentUseItem sends a copied act event through here, with the quay as its
// noun, when the hero offers the agent money.
int32_t KzStage210Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
    case KzQueryOf(kKzEventUseItem):
        return HandleQuery(type, event);
    case kKzEventLook:
        // The room speaks for the stall only while nobody keeps it. With the trader present the
        // look is left alone and 1 is returned.
        if (iIsStall(event->noun) && people[kTrader] == nullptr) {
            Say(tree215, kStallRoofNoun, kLook, 10);
            return 0;
        }
        return 1;
    case kKzEventAct:
        return HandleAct(event);
    case kKzEventCastSpell:
        return HandleSpell(event);
    case kKzEventQueryReach:
        // For this query 0 means that the distance does not matter. The ship (13) is in the list
        // and gives 0; the inn door (24) is not and gives 1.
        for (int16_t noun : kUnlimited) {
            if (event->noun == noun) {
                return 0;
            }
        }
        return 1;
    default:
        return 1;
    }
}

// Chooses where the hero walks before the real event arrives. It changes nothing but the event's
// entry point and returns 1 on each path, so an unlisted noun keeps the entry point it came with.
int32_t KzStage210Room::HandleQuery(int32_t type, KzRoomEvent* event) {
    if (type == KzQueryOf(kKzEventAct)) {
        if (iIsStall(event->noun)) {
            event->entryPoint = kStallWalk;
        } else if (event->noun == kInnDoorNoun && innDoorClosed != 0) {
            // The closed inn door has a waiting point in front of it, the same one from which the
            // kInnTry script starts and to which it returns.
            event->entryPoint = kInnDoorWait;
        }
    } else if (event->noun == kGangwayNoun) {
        event->entryPoint = kGangwayWalk;
    }
    return 1;
}

int32_t KzStage210Room::HandleAct(KzRoomEvent* event) {
    // Walks the hero to a door with the input held meanwhile. It does not change the room itself:
    // those requests are made in OnObjectEvent, codes 1 and 2.
    const auto walkTo = [this](int32_t entry) {
        if (KzScript* script = HeroScript(6)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, entry);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    };
    switch (event->noun) {
    case kQuayNoun:
        // With several players the quay gives just one spoken line. A single player gets the
        // conversation page, among whose replies is the passage offer {1, 4, 4}.
        if (!SinglePlayer()) {
            Say(tree215, kQuayNoun, kAct, 9);
        } else {
            OpenSpotTalk(kQuayNoun, kAct, 8);
        }
        return 0;
    case kStallNoun:
    case kStallRoofNoun:
        if (people[kTrader] != nullptr) {
            return 1;
        }
        Say(tree215, kStallRoofNoun, kAct, 10);
        return 0;
    case kShipNoun:
        // During the raid the click is swallowed: no boarding starts, yet the result is still 0.
        if (!Raid()) {
            StartBoarding(kAct);
        }
        return 0;
    case kInnDoorNoun:
        if (InnEvening()) {
            walkTo(kInnDoorWalk);
        } else {
            OpenSpotTalk(kInnDoorNoun, kAct, 12);
        }
        return 0;
    case kWindowNoun:
        if ((ClassMask() & (kClassBit4 | kClassBit5)) != 0) {
            Say(tree215, kWindowNoun, kAct, 16);
            GoToOwnBedroom();
            return 1;
        }
        OpenSpotTalk(kWindowNoun, kAct, 12);
        return 0;
    case kInnSignNoun:
        // The message is the same at any hour, found by the sign's noun and the look verb. Only
        // the way of presenting it differs: shown as text in the evening, spoken otherwise.
        if (InnEvening()) {
            services->ShowMessageText(tree215, kInnSignNoun, kLook, 0, 1);
        } else {
            Say(tree215, kInnSignNoun, kLook, 0);
        }
        return 0;
    case kSchoolDoorNoun:
        if (TraderDaytime()) {
            walkTo(kSchoolDoorWalk);
        } else {
            OpenSpotTalk(kSchoolDoorNoun, kAct, 12);
        }
        return 0;
    case kWaterNoun:
    case kBollardNoun:
        return 0;
    case kCratesNoun:
    case kNetsNoun:
        if (hero != nullptr) {
            // The hero is moved to the spot beside the crates or the nets, and the result 1 still
            // leaves the act itself open.
            hero->MoveToLocation(event->noun == kCratesNoun ? kCratesWalk : kNetsWalk);
        }
        return 1;
    default:
        return 1;
    }
}

// Works by exclusion: the ship and the lantern are settled first, then everything that is not the
// open spell on one of the two doors is turned away, so the rest of the method deals with those
// doors alone.
int32_t KzStage210Room::HandleSpell(KzRoomEvent* event) {
    const int32_t noun = event->noun;
    const int32_t verb = event->verb;
    if (noun == kShipNoun && verb == kOpenSpell) {
        StartBoarding(kOpenSpell);
        return 0;
    }
    if (noun == kLanternNoun && verb == kLightSpell) {
        Say(tree215, kLanternNoun, kLightSpell, 0);
        return 0;
    }
    if ((noun != kInnDoorNoun && noun != kSchoolDoorNoun) || verb != kOpenSpell) {
        return 1;
    }
    const bool inn = noun == kInnDoorNoun;
    if (!(inn ? InnEvening() : TraderDaytime())) {
        Say(tree215, noun, kOpenSpell, 12);
        return 0;
    }
    if (!inn) {
        // Keeps OnObjectEvent from starting its own door script on code 2 while the script below
        // is already opening the door and changing to room 270.
        doorSpellUsed = 1;
    }
    KzScript* script = HeroScript(15);
    if (script == nullptr) {
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    // Queued ahead of the walk, so the school door is opened before the hero sets out. The inn
    // door has no such step.
    if (!inn) {
        AddCode(script, kKzAfterPrevious, 0, kDoorOpensCode);
    }
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, inn ? kInnDoorWalk : kSchoolDoorWalk);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (inn) {
        script->AddRoomChange(kKzAfterPrevious, 0, 250, 0, 33, 0);
    } else {
        script->AddRoomChange(kKzAfterPrevious, 0, 270, 0, 0, 0);
    }
    script->Start();
    return 0;
}

void KzStage210Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // The null test matters on its own: in a room without a hero, a null object would compare
    // equal to the hero pointer and pass.
    if (object == nullptr || object != hero) {
        return;
    }
    switch (code) {
    case 1:
        if (InnEvening()) {
            const KzRoomTarget inn{250, 0, 33};
            services->RequestRoomChange(&inn, 0);
        }
        break;
    case 2:
        // Walking up to the school door opens it only in its hours, and only if the open spell has
        // not already taken over the same entrance.
        if (TraderDaytime() && doorSpellUsed == 0) {
            if (KzScript* script = NewScript(7)) {
                script->AddBlockInput(kKzFromStart, 0);
                script->AddStopAction(kKzFromStart, 0, hero);
                AddCode(script, kKzAfterPrevious, 50, kDoorOpensCode);
                script->AddRoomChange(kKzAfterPrevious, 500, 270, 0, 0, 0);
                // Only reached when the change did not take the hero away.
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        }
        break;
    case 3:
        // This script blocks the input and has no step to release it. The release comes at the end
        // of the script that StartDive builds, so a dive that stopped in between would leave the
        // player without control.
        if (KzScript* script = NewScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddStopAction(kKzAfterPrevious, 0, hero);
            // The hero is stopped and turned before the command, so the dive leaves the quay in
            // the same direction however he walked up.
            script->AddFaceHeading(kKzAfterPrevious, 10, hero, kDiveHeading);
            script->AddCommand(kKzAfterPrevious, 0, hero, kDiveCommand, nullptr);
            AddCode(script, kKzAfterPrevious, 0, kDiveCode);
            script->Start();
        }
        break;
    case 4: {
        const KzRoomTarget street{200, 0, 0};
        services->RequestRoomChange(&street, 0);
        break;
    }
    case 5: {
        const KzRoomTarget lowTown{230, 0, 0};
        services->RequestRoomChange(&lowTown, 0);
        break;
    }
    default:
        break;
    }
}

void KzStage210Room::StartDive() {
    if (hero == nullptr) {
        return;
    }
    // The splash is decoration: without a particle system the dive goes on unseen. It rises at the
    // hero's position, so it must be emitted before he is moved.
    if (services->particles != nullptr) {
        const KzVector splash{0.0, 0.5, 1.0};
        services->particles->EmitFountain(&hero->position, 200, &splash);
    }
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddRoomChange(kKzFromStart, 1500, 791, 0, 0, 0);
    // Where the room under the water is not there to go to, the change is
    // refused and the room stays: the hero climbs out where one comes out
    // of the water, and the input the dive held is released.
    script->AddPlaceAtEntryPosition(kKzAfterPrevious, 100, hero, kWaterExit);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Shared by the act and the open spell on the ship. The verb only picks the line that is spoken;
// the gangway, the animation, the walk and the change to room 390 are the same for both.
void KzStage210Room::StartBoarding(int32_t verb) {
    KzScript* script = HeroScript(15);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    // The gangway's regions are opened before the walk to the boarding point is queued, because
    // that walk has to cross them.
    for (int32_t region : {kGangway1, kGangway2, kGangway3}) {
        script->AddUnblockRegion(kKzAfterPrevious, 0, region);
    }
    script->AddSay(kKzWithPrevious | kKzDetached, 0, tree215, kShipNoun, verb, 0, nullptr);
    // A missing ship object costs only the animation and its sound; the hero still walks and
    // boards.
    if (ship != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 750, ship, 6, kShipSound, 0);
    }
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kBoardShip);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChange(kKzAfterPrevious, 500, 390, 0, 0, 0);
    script->Start();
}

void KzStage210Room::GoToOwnBedroom() {
    // Without a network the player counts as number 0 and gets room 260. In a session, slot 3
    // gives 260 + 3 = 263.
    const int32_t number = services->network != nullptr ? services->network->ownSlot : 0;
    // A player number outside the session's slots has no bedroom.
    if (number < 0 || number >= kMostPlayers) {
        return;
    }
    const KzRoomTarget bedroom{kBedrooms + number, 0, 0};
    services->RequestRoomChange(&bedroom, 0);
}

// The hot-spot conversation.

void KzStage210Room::OpenSpotTalk(int32_t noun, int32_t verb, int32_t condition) {
    // The hook makes SpotReplyShown decide which replies of this page appear and SpotReplyChosen
    // decide what they do.
    OpenPage(tree215, OnSpotTalk, noun, verb, condition);
}

// A plain callback without an object, so it finds the room through Current() and answers 1 when
// there is none. It only sorts the three kinds of call: the end, a reply about to be offered, and
// a reply chosen.
int32_t KzStage210Room::OnSpotTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage210Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    switch (kind) {
    case kKzTalkEnds:
        room->EndPage();
        return 1;
    case kKzTalkOffer:
        return room->SpotReplyShown(*reply);
    case kKzTalkChosen:
        return room->SpotReplyChosen(*reply);
    default:
        return 1;
    }
}

// Returns 1 to show a reply and 0 to hide it. Replies in neither table, apart from the bell, are
// shown. For example, {1, 4, 4}, the passage, gives 0 while the agent is not in the room.
int32_t KzStage210Room::SpotReplyShown(const KzConversationHookArgs& reply) const {
    static constexpr iReplyKey kNeedAgent[] = {{1, 4, 4}, {54, 8, 6}, {54, 8, 7}};
    static constexpr iReplyKey kNeedClimb[] = {{24, 4, 13}, {27, 4, 13}, {52, 4, 13}};
    for (const iReplyKey& key : kNeedAgent) {
        if (key.Is(reply)) {
            return people[kAgent] != nullptr ? 1 : 0;
        }
    }
    for (const iReplyKey& key : kNeedClimb) {
        if (key.Is(reply)) {
            const bool skilled =
                services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
            // The item stands in for the skills: carrying kPassKey shows the same climbing replies
            // to a hero who lacks them. Either condition is enough.
            const bool aided =
                services->inventory != nullptr && services->inventory->Find(kPassKey, KzInventoryMgr::kHero);
            return skilled || aided ? 1 : 0;
        }
    }
    if (iReplyKey{52, 4, 15}.Is(reply)) {
        // The bell cannot be rung during the raid.
        return Raid() ? 0 : 1;
    }
    return 1;
}

namespace {

// What a chosen reply of the hot-spot conversation does.
enum class iSpotReply { kRude, kPassage, kInnLine, kInnClimb, kInnTry, kClimb, kWindowTry, kDoorTry, kBell };

struct iSpotRow {
    iReplyKey key;
    iSpotReply reply;
};

// Several keys may share one effect: {27, 4, 13} and {52, 4, 13} both mean kClimb, and the reply's
// own noun then tells the window from the school door. A reply that is not listed has no effect of
// its own.
constexpr iSpotRow kSpotReplies[] = {
    {{1, 4, 3}, iSpotReply::kRude},        {{1, 4, 4}, iSpotReply::kPassage},
    {{24, 4, 1}, iSpotReply::kInnLine},    {{24, 4, 13}, iSpotReply::kInnClimb},
    {{24, 4, 14}, iSpotReply::kInnTry},    {{27, 4, 13}, iSpotReply::kClimb},
    {{27, 4, 14}, iSpotReply::kWindowTry}, {{52, 4, 13}, iSpotReply::kClimb},
    {{52, 4, 14}, iSpotReply::kDoorTry},   {{52, 4, 15}, iSpotReply::kBell},
};

} // namespace

int32_t KzStage210Room::SpotReplyChosen(const KzConversationHookArgs& reply) {
    const iSpotRow* row = nullptr;
    for (const iSpotRow& r : kSpotReplies) {
        // The loop runs to the end and would keep the last match, but the keys in the table all
        // differ, so at most one row can fit.
        row = r.key.Is(reply) ? &r : row;
    }
    if (row == nullptr) {
        return 1;
    }
    KzMessageTree* tree = reply.tree != nullptr ? reply.tree : tree215;
    KzHeroStats* stats = services->heroStats;
    // Speaks the climbing line of the given noun and exercises skill 14. The line is spoken even
    // when there are no hero stats to credit.
    const auto tryClimb = [&](int32_t noun) {
        Say(tree, noun, kClimb, 13);
        if (stats != nullptr) {
            stats->UseSkill(14, 300, 0);
        }
    };
    switch (row->reply) {
    case iSpotReply::kRude:
        if (stats != nullptr) {
            stats->AdjustStanding(-50);
        }
        return 1;
    case iSpotReply::kPassage:
        OfferPassage(tree);
        return 1;
    case iSpotReply::kInnLine:
        Say(tree, kInnDoorNoun, kLine, 1);
        return 0;
    case iSpotReply::kInnClimb:
        // Climbing in at the inn also costs 50 of standing, which the window and the school door
        // do not.
        tryClimb(kInnDoorNoun);
        if (stats != nullptr) {
            stats->AdjustStanding(-50);
        }
        return 1;
    case iSpotReply::kInnTry:
        if (KzScript* script = HeroScript(20)) {
            // The hero tries the closed inn door and comes back.
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kInnDoorWait, 0);
            // The door's region is open only for the walk up and back. It is blocked again once
            // the hero is back at the waiting point, since blocking it sooner would shut him in.
            script->AddUnblockRegion(kKzAfterPrevious, 0, kInnDoorRegion);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kInnDoorWalk, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, kSaidAnimation, 0);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kInnDoorWait, 0);
            script->AddSoftBlockRegion(kKzAfterPrevious, 0, kInnDoorRegion);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            // Spoken after the input is released, so the player can already act while the line
            // runs.
            script->AddSay(kKzAfterPrevious, 0, tree, kInnDoorNoun, kLine, 14, nullptr);
            script->Start();
        }
        return 0;
    case iSpotReply::kClimb:
        tryClimb(reply.noun);
        return 1;
    case iSpotReply::kWindowTry:
        if (KzScript* script = HeroScript(10)) {
            // The hero climbs up to the window and comes down again.
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kWindowWalk, 0);
            // Takes the hero off the walking region before he leaves the ground. StartClimb
            // restores it with AddUpdateRegion when he is down again.
            script->AddClearRegion(kKzAfterPrevious, 0, hero);
            script->AddCommand(kKzAfterPrevious, 0, hero, kClimbUp, nullptr);
            // Holds the script until WaitForHeight sees 47.5 crossed or the limit has passed. The
            // order of the two values matters: the level is read from value[0] and the limit from
            // value[1].
            script->AddAtom(kKzAfterPrevious, 0, kHeightWait, KzScriptPtr(hero), KzScriptInt(kClimbTop),
                            KzScriptInt(kClimbLimit), {}, {});
            script->AddAnimate(kKzAfterPrevious, 0, hero, kSaidAnimation, 0);
            script->AddSay(kKzAfterPrevious, 0, tree, kWindowNoun, kLine, 14, nullptr);
            // No unblock follows here: the input stays held during the descent and is released by
            // the script in StartClimb.
            AddCode(script, kKzWithPrevious, 500, kClimbDown);
            script->Start();
        }
        // Called directly and not as a script step, so the line and the skill use come at the
        // moment of choosing and not after the climb.
        tryClimb(kWindowNoun);
        return 1;
    case iSpotReply::kDoorTry:
        if (KzScript* script = HeroScript(5)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, kSaidAnimation, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddSay(kKzAfterPrevious, 0, tree, kSchoolDoorNoun, kLine, 14, nullptr);
            script->Start();
        }
        return 0;
    case iSpotReply::kBell:
        PlayReplySound();
        return 1;
    }
    return 1;
}

// Brings the hero down from the window: it sends the kClimbOff command, waits until he passes
// 48.2, puts him back on a region and only then gives the input back that the way up had blocked.
void KzStage210Room::StartClimb() {
    KzScript* script = HeroScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddCommand(kKzFromStart, 0, hero, kClimbOff, nullptr);
    script->AddAtom(kKzAfterPrevious, 0, kHeightWait, KzScriptPtr(hero), KzScriptInt(kClimbBack),
                    KzScriptInt(kClimbLimit), {}, {});
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage210Room::WaitForHeight(KzScriptAtom* atom) {
    // Ends with the stop of the climb once the hero's height crosses the
    // level from where it was, or once the time limit has passed: a climb
    // the hero's model does not make would otherwise hold the input.
    auto* climber = static_cast<KzCharacter*>(atom->target.p);
    // Dividing by 10.0 rather than 10 keeps the fraction: 475 becomes 47.5 and not 47.
    const double level = atom->value[0].i / 10.0;
    if (climber == nullptr) {
        return kKzAtomFinished;
    }
    // The starting height is stored only while the time is exactly 0. Every later call compares
    // against it, so it must not be refreshed.
    if (atom->t == 0.0) {
        atom->work[0] = climber->position.z;
    }
    // True when start and present height lie on different sides of the level, which serves both
    // directions. Going up from 40 with level 47.5, it turns true at 47.5; going down from 50 with
    // level 48.2, it turns true just below 48.2.
    const bool crossed = (atom->work[0] < level) != (climber->position.z < level);
    if (!crossed && atom->t < atom->value[1].i) {
        return kKzAtomRunning;
    }
    // Sent after a crossing and after a timeout alike, so the hero is not left climbing when the
    // script goes on.
    climber->ExecuteCommand(KzCommand{kStopCommand, 0, 0, nullptr}, 0);
    return kKzAtomFinished;
}

void KzStage210Room::PlayReplySound() {
    // Played and let go: a sound that is not kept deletes itself at its end,
    // so the room keeps no pointer to it.
    Sound* bell = services->CreateSound(kReplyBell, 0);
    bell->SetPosition(&kBellPoint, 0, 0, 0);
    // One pass only: a sound that repeated without end would never reach the point at which it
    // deletes itself.
    bell->SetLoops(1);
    bell->SetVolume(2.0);
    bell->Play();
}

// The passage.

int32_t KzStage210Room::Fare() const {
    // Read both for the price in the box and for the payment, so that the two come from the same
    // flag.
    return Flag(fHalfFare) ? kHalfFareAmount : kFullFare;
}

// Reached from the hot-spot reply and from the agent's own reply 54. The tree must hold the offer
// under noun 1, verb 8, condition 4; if it is missing there, no box opens.
void KzStage210Room::OfferPassage(KzMessageTree* tree) {
    KzMessage* offer = services->FindMessage(tree, 1, kLine, 4, 1);
    if (offer == nullptr || offer->text == nullptr) {
        return;
    }
    char text[KzMessageBoxPage::kTextLength];
    services->FormatInt(offer->text, text, sizeof text, Fare());
    KzMessageTree* ui = services->interfaceMgr != nullptr ? services->interfaceMgr->uiTree : nullptr;
    // Gives an empty label instead of a null one when the interface tree or its text is missing,
    // so the box still opens with both buttons.
    const auto button = [this, ui](int32_t n) -> const char* {
        KzMessage* line = ui != nullptr ? services->FindMessage(ui, n, 0, 0, 1) : nullptr;
        return line != nullptr && line->text != nullptr ? line->text : "";
    };
    services->ShowMessageBox3(text, button(kNoText), button(kYesText), nullptr, OnPassageAnswer, 0);
}

void KzStage210Room::OnPassageAnswer(void* box, KzCallbackArg) {
    KzStage210Room* room = Current();
    const auto* page = static_cast<KzMessageBoxPage*>(box);
    if (room == nullptr || page == nullptr || page->result != kPassageButton) {
        return;
    }
    KzRoomServices* services = room->services;
    // Payment comes before any flag is set, so a hero who cannot pay leaves the agent's steps and
    // the passage flags as they were.
    if (services->PayMoney(room->Fare(), 1, 1) == 0) {
        return;
    }
    // Indexed by the agent's stage, where 0 means that paying marks nothing. Stage 2 sets
    // fAgentStep2, while stages 4, 6 and 7 have no step to set.
    static constexpr int32_t kPaidStep[] = {0, fAgentStep1, fAgentStep2, fAgentStep3, 0, fAgentStep5, 0, 0};
    const int32_t stage = room->state.agentStage;
    // The range test must stand before the lookup, because the stage comes from the state block
    // and the table has entries for 0 to 7 only.
    if (stage >= 1 && stage <= 7 && kPaidStep[stage] != 0) {
        room->SetFlag(kPaidStep[stage], true);
    }
    room->SetFlag(fPassageTaken, true);
    KzScript* script = room->NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The agent's parting line is spoken for the first passage only. Later ones go straight to the
    // room change.
    if (!room->Flag(fPassageSaid)) {
        room->SetFlag(fPassageSaid, true);
        script->AddSay(kKzFromStart, 250, room->tree211, kAgentNoun, kLine, 15, nullptr);
    }
    script->AddRoomChange(kKzAfterPrevious, 0, 900, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The hero's keys: the fight key pressed near the brawler, or near the
// guard, provokes the brawler. The hook is asked every frame; a key held
// down counts once, when it goes down.

int32_t KzStage210Room::OnHeroKeys(const char keys[23]) {
    KzStage210Room* room = Current();
    if (room == nullptr || keys == nullptr) {
        return 0;
    }
    const int32_t down = keys[kBrawlKey] != 0 ? 1 : 0;
    const bool pressed = down != 0 && room->fightKeyDown == 0;
    // Stored before the early return, so a press made without a hero is used up too. Read frame by
    // frame, 0, 1, 1, 0, 1 gives a press at the second and the fifth call.
    room->fightKeyDown = down;
    if (!pressed || room->hero == nullptr) {
        return 0;
    }
    const auto distance = [room](Person who) {
        KzCharacter* person = room->people[who];
        return person != nullptr ? room->services->ObjectDistance(room->hero, person) : kAbsent;
    };
    if (distance(kBrawler) < kNear) {
        room->Provoke();
    }
    if (distance(kGuard) < kNear) {
        room->Provoke();
    }
    return 0;
}
