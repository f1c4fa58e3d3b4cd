// Room 480: the player's actions. Paying the Sibyl and her prophecy, another
// item offered to her, the lotus, the destiny and the basin, the Sibyl's
// conversation and her hook, the sense spell, and the two fatal actions.
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/temple/stage480/KzStage480Keys.h"
#include "scenes/temple/stage480/KzStage480Room.h"

using namespace stage480;

namespace {

// Start conditions for script steps, passed as the first argument of the Add calls. The number
// that follows is a delay counted from that condition, so moving a step changes what its
// neighbours are timed against.
constexpr uint32_t kAfter = kKzAfterPrevious;
constexpr uint32_t kWith = kKzWithPrevious;
constexpr uint32_t kWithDetached = kKzWithPrevious | kKzDetached;
constexpr uint32_t kAfterDetached = kKzAfterPrevious | kKzDetached;

// These must cover the steps a script can receive. Pay adds up to 36 when all its branches are
// taken, and TakeLotus is the fullest user of the small size with 13 of 15 (both walks, the glow,
// the paladin's line). Recount when adding steps.
constexpr int32_t kPaymentCapacity = 100;
constexpr int32_t kSmallCapacity = 15;

// The glow of the destiny's arrival: (0.68, 0.58, 0.35) in hundredths.
constexpr int32_t kDestinyParticles = 68 | 58 << 8 | 35 << 16;

// The script ends: the room's pointer to it goes (the last atom of both
// scripts that offer something to the Sibyl).
uint32_t iClearOracle(KzScriptAtom*) {
    // The room is looked up when the step runs rather than stored in it, so a script that outlives
    // the room finds null and does nothing.
    if (KzStage480Room* room = KzStage480Room::Current()) {
        room->ForgetOracle();
    }
    return kKzAtomDone;
}

// A taken item goes into the hero's pack as it leaves the room.
uint32_t iGiveItem(KzScriptAtom*, int32_t item) {
    // The item number is the value given to AddCallWithValue when the script was built. Without an
    // inventory nothing is added, yet the step still reports done and the script goes on.
    if (gKzServices != nullptr && gKzServices->inventory != nullptr) {
        gKzServices->inventory->Add(item, 1, KzInventoryMgr::kHero);
    }
    return kKzAtomDone;
}

} // namespace

// Speaks at once, outside any script. Lines that must wait for a walk or an animation go through
// AddSay on a script instead.
void KzStage480Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    services->Say(roomTree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
}

// The item object of a click: the object under the cursor or the item
// lying there; it must be an item object of the room.
KzItemObject* KzStage480Room::ClickedItem(const KzRoomEvent* event) const {
    if (event == nullptr) {
        return nullptr;
    }
    KzWorldObject* object = event->object;
    // The id is consulted only when the event brings no object. Id 0 counts as valid; a negative
    // one means there is nothing to look up.
    if (object == nullptr && event->itemObjectId >= 0) {
        object = services->FindRoomObject(event->itemObjectId);
    }
    // The type must be tested before the cast, because the object may be another kind of world
    // object without an item number.
    return object != nullptr && object->type == kKzItemType ? static_cast<KzItemObject*>(object) : nullptr;
}

// False as well for a null event or a click on something that is no item, so callers need no test
// of their own first.
bool KzStage480Room::IsLotus(const KzRoomEvent* event) const {
    const KzItemObject* item = ClickedItem(event);
    return item != nullptr && item->item == kLotus;
}

bool KzStage480Room::IsDestiny(const KzRoomEvent* event) const {
    const KzItemObject* item = ClickedItem(event);
    return item != nullptr && item->item == kDestiny;
}

void KzStage480Room::ForgetOracle() {
    // Drops only the pointer; the script itself is not stopped or deleted. From here on
    // OnItemQuery accepts an offering again.
    oracleScript = nullptr;
}

// Queries and the plain events are separate cases: an item used in the room is handled only as a
// query, a look only as the plain event, acting and spells as both. The handlers return 0 when
// they have dealt with the event and 1 to leave it to others.
int32_t KzStage480Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        // The handlers below read the event without testing it, so a null one has to stop here.
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
        return OnActQuery(event);
    case kKzEventAct:
        return OnAct(event);
    case KzQueryOf(kKzEventUseItem):
        return OnItemQuery(event);
    case KzQueryOf(kKzEventCastSpell):
        return OnSpellQuery(event);
    case kKzEventLook:
        return OnLook(event);
    case kKzEventCastSpell:
        return OnSpellAt(event);
    default:
        return 1;
    }
}

int32_t KzStage480Room::OnActQuery(KzRoomEvent* event) {
    if (IsLotus(event)) {
        if (Flag(fGotLotus)) {
            return 1;
        }
        TakeLotus();
        return 0;
    }
    if (IsDestiny(event)) {
        if (Flag(fGotDestiny)) {
            return 1;
        }
        // ClickedItem cannot be null here, since IsDestiny has just passed on the same event. The
        // id is handed on because the destiny is created during play, while the lotus has a fixed
        // object id.
        TakeDestiny(ClickedItem(event)->id);
        return 0;
    }
    // Applies only once the first crossing is made. Before that the query returns 1, and the talk
    // starts from OnAct.
    if (event->noun == kSibylNoun && crossedFirst != 0) {
        if (KzHero* h = Hero()) {
            h->GoToLocation(kAcrossEntry, 0);
        }
        StartTalk();
        return 0;
    }
    if (event->noun == kBasinNoun) {
        UseBasin();
        return 0;
    }
    return 1;
}

int32_t KzStage480Room::OnAct(KzRoomEvent* event) {
    switch (event->noun) {
    case kSibylNoun:
        StartTalk();
        return 0;
    case 4:
    case 6:
    case kBasinNoun:
        // Nothing is left to do for the basin: OnActQuery has already started its script.
        return 0;
    case kWritingNoun:
        // Sets the flag but still returns 1, so the usual response to the writing is not
        // suppressed.
        services->state.SetFlag(fKnowsHades, true);
        return 1;
    default:
        return 1;
    }
}

int32_t KzStage480Room::OnLook(KzRoomEvent* event) {
    // The two items are looked at with noun 0; any other noun is passed on before the items are
    // tested.
    if (event->noun != 0) {
        return 1;
    }
    if (IsLotus(event)) {
        Say(kLotusNoun, 1, 0);
        return 0;
    }
    if (IsDestiny(event)) {
        Say(kDestinyNoun, 1, 0);
        return 0;
    }
    return 1;
}

int32_t KzStage480Room::OnItemQuery(KzRoomEvent* event) {
    const int32_t noun = event->noun;
    const bool onLotus = noun == 0 && IsLotus(event);
    if (!onLotus && noun != kSibylNoun && noun != kOfferingNoun && noun != kTripodNoun) {
        return 1;
    }
    // One offering at a time: the Sibyl answers the one that runs.
    if (oracleScript != nullptr) {
        // Answers before any money is touched, so a coin offered while the Sibyl is still busy is
        // not charged.
        return 0;
    }
    if (event->verb == kCoinVerb) {
        // Payment comes first because Pay does not charge anything itself. A result of 0 means no
        // coin was paid, and the scene does not start.
        if (services->PayMoney(1, 1, 0) == 0) {
            return 1;
        }
        Pay();
    } else {
        OfferOther(onLotus);
    }
    return 0;
}

int32_t KzStage480Room::OnSpellQuery(KzRoomEvent* event) {
    if (event->verb != kSenseVerb) {
        return 1;
    }
    // Condition 10 is spoken while the destiny lies in the room, 0 otherwise. The query still
    // returns 1, so the cast goes on after the targets are set.
    Say(0, kSenseVerb, services->FindItemObject(kDestiny) != nullptr ? 10 : 0);
    SetSpellTargets();
    return 1;
}

// Here the flag and the score are set at once, without the walk and the script that TakeLotus and
// TakeDestiny use. The event is passed on with 1 in every case.
int32_t KzStage480Room::OnSpellAt(KzRoomEvent* event) {
    if (event->verb != kTakeSpellVerb) {
        return 1;
    }
    if (IsDestiny(event)) {
        services->state.SetFlag(fGotDestiny, true);
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfDestiny);
        }
    } else if (IsLotus(event)) {
        services->state.SetFlag(fGotLotus, true);
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfLotus);
        }
        DeleteLotusGlow();
    }
    return 1;
}

// The walk to the Sibyl: across the cleft by entry point 14 (unless the
// hero is past the second crossing already) and on to 13, or to 4 on the
// near side. Another item takes only one of the two ways across.
void KzStage480Room::AddWalkToSibyl(KzScript* script, bool both) {
    KzHero* h = Hero();
    if (h == nullptr) {
        return;
    }
    if (crossedFirst == 0) {
        script->AddWalkToEntryFacing(kAfter, 0, h, kPayEntry, 0);
        return;
    }
    // With crossedFirst set and crossedSecond 0, Pay gets two walks (kAcrossEntry, then
    // kLotusEntry) and OfferOther only the first. With crossedSecond set, both get just the walk
    // to kLotusEntry.
    if (crossedSecond == 0) {
        script->AddWalkToEntryPositionFacing(kAfter, 0, h, kAcrossEntry);
        if (!both) {
            return;
        }
    }
    script->AddWalkToEntryFacing(kAfter, 0, h, kLotusEntry, 0);
}

// Picks the network game's line for the Sibyl. The first rite in table order that is begun but not
// done wins: with rite two done and rites three and four both open, the result is 8. With none
// open it is 12.
int32_t KzStage480Room::RiteInProgress() const {
    const struct {
        int32_t begun, done, condition;
    } rites[] = {{fRiteTwoBegun, fRiteTwoDone, 7},
                 {fRiteThreeBegun, fRiteThreeDone, 8},
                 {fRiteFourBegun, fRiteFourDone, 9},
                 {fRiteFiveBegun, fRiteFiveDone, 10},
                 {fRiteSixBegun, fRiteSixDone, 11}};
    for (const auto& rite : rites) {
        if (Flag(rite.begun) && !Flag(rite.done)) {
            return rite.condition;
        }
    }
    return 12;
}

// The prophecy by the hero's class; 0 for a hero it has none for.
int32_t KzStage480Room::Prophecy() const {
    const KzHeroStats* stats = services->heroStats;
    if (stats == nullptr) {
        return 0;
    }
    // The order of the tests decides the result. The paladin comes first because the last test
    // accepts paladins too and would give 5 instead of 6; a magic user who also has skills 12 and
    // 13 gets 3, not 4.
    if (stats->IsPaladin() != 0) {
        return 6;
    }
    if ((stats->GetClassMask() & kKzClassMagicUser) != 0) {
        return 3;
    }
    if (stats->HasSkills12And13()) {
        return 4;
    }
    return stats->IsFighterOrPaladin() != 0 ? 5 : 0;
}

// A coin for the Sibyl: she comes to life, speaks, turns back to stone
// and may bring the destiny into view.
void KzStage480Room::Pay() {
    state.consulted = 1;
    KzHero* h = Hero();
    KzCharacter* alive = sibylAlive;
    KzCharacter* stone = sibylStone;
    KzScript* script = NewScript(kPaymentCapacity);
    if (script == nullptr) {
        return;
    }
    script->completion.Set(OnMusicDone, 1);
    // Set while the script is being built and cleared by iClearOracle near its end; in between,
    // OnItemQuery turns further offerings away.
    oracleScript = script;
    // Input stays blocked until the AddUnblockInput step near the end, so the hero cannot be sent
    // elsewhere during the scene. Any new way out of the script has to release it as well.
    script->AddBlockInput(kKzFromStart, 0);
    if (musicSound != nullptr) {
        script->AddFadeSound(kWithDetached, 0, reinterpret_cast<void**>(&musicSound), 0.0, 10000);
    }
    AddWalkToSibyl(script, true);
    if (h != nullptr) {
        script->AddAnimate(kAfter, 100, h, 48, 1);
    }
    script->AddPlaySample(kWith, 0, kCoinSound, 1.0, 0);
    if (h != nullptr) {
        script->AddAnimate(kAfter, 500, h, 48, 2);
    }
    script->AddSay(kAfter, 500, roomTree, kSibylNoun, kCoinVerb, 0, nullptr);
    AddCode(script, kWith, 1000, kGlowCode);
    script->AddPlaySample(kWithDetached, 0, kWakeSound, 1.0, 0);
    if (h != nullptr && alive != nullptr) {
        script->AddFaceObject(kWith, 1000, h, alive);
    }
    // The stone and the living figure stand in for one Sibyl, so their models change over the same
    // 4000. Stone goes to 1 as the living one goes to 0; the end of the script swaps the two
    // values back.
    if (stone != nullptr) {
        script->AddAnimateModel(kWithDetached, 0, stone, 4000, 1);
    }
    if (alive != nullptr) {
        script->AddAnimateModel(kWithDetached, 0, alive, 4000, 0);
    }
    // An empty step used as a pause: what follows waits for it while the two model changes run on.
    script->AddNoOp(kAfter, 3000);
    if (alive != nullptr) {
        script->AddAnimate(kAfterDetached, 0, alive, 25, -1);
    }
    if (stone != nullptr) {
        script->AddAnimate(kAfter, 0, stone, 25, -1);
    }
    if (netGame != 0) {
        script->AddTalkerSay(kAfter, 0, alive, talkTree, 1, 8, RiteInProgress(), 1, nullptr);
    } else {
        if (const int32_t prophecy = Prophecy(); prophecy != 0) {
            script->AddTalkerSay(kAfter, 0, alive, talkTree, 1, 8, prophecy, 1, nullptr);
            // The gestures start alongside the speech and the stop code follows it. The two belong
            // together, so a new speech with gestures needs both.
            AddCode(script, kWithDetached, 0, kGesturesCode);
            AddCode(script, kAfter, 0, kGesturesStopCode);
        }
        script->AddPlaySound(kAfterDetached, 0, kProphecyPiece, 1.0, 0,
                             reinterpret_cast<void**>(&musicSound));
        // Set by a step rather than directly, so musicId changes when the script reaches the new
        // piece and not while the script is being built.
        script->AddSetInt(kAfter, 0, &musicId, kProphecyPiece);
        script->AddTalkerSay(kAfter, 500, alive, talkTree, 1, 8, 1, 1, nullptr);
        AddCode(script, kWithDetached, 0, kGesturesCode);
        AddCode(script, kAfter, 0, kGesturesStopCode);
    }
    if (stone != nullptr) {
        script->AddAnimate(kAfterDetached, 0, stone, 26, -1);
    }
    if (alive != nullptr) {
        script->AddAnimate(kAfter, 0, alive, 26, -1);
        script->AddAnimateModel(kWithDetached, 2000, alive, 4000, 1);
    }
    if (stone != nullptr) {
        script->AddAnimateModel(kWithDetached, 2000, stone, 4000, 0);
    }
    AddCode(script, kWithDetached, 3000, kGlowCode);
    script->AddPlaySample(kWith, 3000, kStoneSound, 1.0, 0);
    // The destiny appears only if it was not taken before and is not already lying here, so a
    // second coin does not create a second one. GetEntryPoint reports success with 0 and is
    // reached only when both tests pass.
    if (!Flag(fGotDestiny) && services->FindItemObject(kDestiny) == nullptr &&
        services->GetEntryPoint(kDestinyEntry, &destinyPoint, &destinyHeading, &destinyRegion) == 0) {
        AddSpellTarget(kDestinyEntry);
        // The step receives the address of destinyPoint and uses it after Pay has returned, which
        // is why the point is a member and not a local variable.
        script->AddParticles(kAfter, 0, &destinyPoint, kDestinyParticles, 60, 0, 400);
        script->AddPlaySample(kWithDetached, 0, kDestinySound, 1.0, 0);
        script->CreateWorldItem(kWith, 500, kDestiny, kDestinyEntry);
    }
    script->AddUnblockInput(kAfter, 0, 1);
    // Not the last step here: the fade still follows, so a new offering can be accepted while the
    // music is dying away.
    script->AddCall(kAfter, 0, iClearOracle);
    // The pointer is passed by address because the piece is started by an earlier step and does
    // not exist yet while the script is built.
    script->AddFadeSound(kAfter, 0, reinterpret_cast<void**>(&musicSound), 0.0, 2000);
    script->Start();
}

// Something else offered to the Sibyl: the hero walks over and is told no.
void KzStage480Room::OfferOther(bool onLotus) {
    // Unlike Pay, this script does not block input; oracleScript alone keeps a second offering out
    // while it runs.
    KzScript* script = NewScript(kPaymentCapacity);
    if (script == nullptr) {
        return;
    }
    oracleScript = script;
    AddWalkToSibyl(script, false);
    script->AddSay(kAfter, 0, roomTree, onLotus ? kLotusNoun : kOfferingNoun, 1, 0, nullptr);
    script->AddCall(kAfter, 0, iClearOracle);
    script->Start();
}

void KzStage480Room::TakeLotus() {
    KzHero* h = Hero();
    KzScript* script = NewScript(kSmallCapacity);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (h != nullptr) {
        // A hero who has not made the second crossing must first go by kAcrossEntry; one who has
        // walks straight to the lotus.
        if (crossedSecond == 0) {
            script->AddWalkToEntryPositionFacing(kAfter, 500, h, kAcrossEntry);
        }
        script->AddWalkToEntryFacing(kAfter, 0, h, kLotusEntry, 0);
        script->AddAnimate(kAfter, 100, h, 29, -1);
    }
    if (lotusGlow != nullptr) {
        AddCode(script, kWith, 500, kLotusGlowOffCode);
    }
    script->RemoveWorldObject(kWith, 500, kLotusObjectId);
    // The item is given, the flag set and the points scored by steps of the script, so none of it
    // happens before the walk. Until then the input block keeps a second click from starting the
    // same script again.
    script->AddCallWithValue(kWith, 0, iGiveItem, kLotus);
    script->AddPlaySample(kWithDetached, 0, kLotusSound, 1.0, 0);
    script->AddSetFlag(kAfter, 0, fGotLotus);
    AddCode(script, kWith, 0, kLotusScoreCode);
    script->AddSay(kWithDetached, 0, roomTree, kLotusNoun, 4, 0, nullptr);
    // A paladin hears one more line, condition 6, delayed by 6000 so that it comes after the
    // common one has begun.
    if (services->heroStats != nullptr && services->heroStats->IsPaladin() != 0) {
        script->AddSay(kWithDetached, 6000, roomTree, kLotusNoun, 4, 6, nullptr);
    }
    script->AddUnblockInput(kAfter, 0, 1);
    script->Start();
}

void KzStage480Room::TakeDestiny(int32_t id) {
    // Done at the click, before the script exists. The test keeps the count from falling below 0
    // when no target is registered.
    if (spellTargetCount > 0) {
        --spellTargetCount;
    }
    KzHero* h = Hero();
    KzScript* script = NewScript(kSmallCapacity);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (h != nullptr) {
        script->AddWalkToEntryFacing(kAfter, 0, h, kDestinyTakeEntry, 0);
        script->AddAnimate(kAfter, 100, h, 29, -1);
    }
    // Removes the very object that was clicked, by the id OnActQuery passed in.
    script->RemoveWorldObject(kWith, 750, id);
    script->AddCallWithValue(kWith, 0, iGiveItem, kDestiny);
    script->AddSetFlag(kAfter, 0, fGotDestiny);
    script->AddSay(kAfter, 0, roomTree, kDestinyNoun, 4, 0, nullptr);
    AddCode(script, kWith, 0, kDestinyScoreCode);
    script->AddUnblockInput(kAfter, 0, 1);
    script->Start();
}

void KzStage480Room::UseBasin() {
    KzHero* h = Hero();
    KzScript* script = NewScript(kSmallCapacity);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (h != nullptr) {
        script->AddWalkToEntryFacing(kAfter, 0, h, kAcrossEntry, 0);
        script->AddAnimate(kAfter, 500, h, 48, 1);
        script->AddAnimate(kAfter, 100, h, 48, 2);
    }
    // The amulet needs all four: not yet taken, a network game, rite five begun and rite five not
    // done. Once the script has set fGotAmulet, the next use takes the other branch and speaks
    // condition 0.
    if (!Flag(fGotAmulet) && netGame != 0 && Flag(fRiteFiveBegun) && !Flag(fRiteFiveDone)) {
        script->AddSay(kAfter, 0, roomTree, kBasinNoun, 4, 11, nullptr);
        AddCode(script, kAfter, 0, kAmuletCode);
        script->AddSetFlag(kAfter, 0, fGotAmulet);
    } else {
        script->AddSay(kAfter, 0, roomTree, kBasinNoun, 4, 0, nullptr);
    }
    script->AddUnblockInput(kAfterDetached, 0, 1);
    script->AddSay(kAfter, 0, roomTree, kBasinNoun, 4, 0, nullptr);
    script->Start();
}

// The Sibyl's conversation; one page at a time.
void KzStage480Room::StartTalk() {
    // The page pointer doubles as the mark of a running conversation. OnSibylAnswer clears it when
    // the talk ends; without that no later click could open another.
    if (conversationPage != nullptr) {
        return;
    }
    conversationPage = services->CreateConversationPage(roomTree, 1, 120042, 120045);
    if (conversationPage == nullptr) {
        return;
    }
    // The hook has to be in place before the conversation starts, or answers could arrive with
    // nobody to handle them.
    conversationPage->hook = OnSibylAnswer;
    services->StartConversation(conversationPage, kSibylNoun, 4, 0);
}

// Questions arrive with verb 4 and are answered with verb 8. Returning 0 means the answer was
// spoken here; with 1 the choice is left to the usual handling.
int32_t KzStage480Room::OnSibylAnswer(KzConversationHookArgs* answer, int32_t kind) {
    KzStage480Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->conversationPage = nullptr;
        return 1;
    }
    if (kind != kKzTalkChosen || answer == nullptr || answer->noun != kSibylNoun || answer->verb != 4) {
        return 1;
    }
    KzRoomServices* services = room->services;
    KzMessageTree* tree = answer->tree != nullptr ? answer->tree : room->roomTree;
    const auto say = [services, tree](int32_t condition) {
        services->Say(tree, kSibylNoun, 8, condition, nullptr, 0, nullptr, -1, nullptr);
    };
    if (answer->condition == 1) {
        say(1);
        if (!room->Flag(fGotLotus)) {
            say(5);
        }
        return 0;
    }
    if (answer->condition == 7) {
        say(7);
        if (!room->Flag(fGotAmulet) && room->netGame != 0) {
            say(8);
        }
        return 0;
    }
    return 1;
}

int32_t KzStage480Room::OnSibylEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage480Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    if (type == KzQueryOf(kKzEventAct) || type == KzQueryOf(kKzEventUseItem)) {
        // Room for exactly the two steps below, the walk and the line; a third needs a larger
        // number.
        KzScript* script = services->CreateScript(2);
        if (script == nullptr) {
            return 0;
        }
        if (KzHero* h = room->Hero()) {
            script->AddWalkToEntryFacing(kKzFromStart, 0, h, kSibylFrontEntry, 0);
        }
        script->AddSay(kAfter, 0, room->talkTree, 1, 1, 0, nullptr);
        script->Start();
        return 0;
    }
    if (type == KzQueryOf(kKzEventCastSpell) && event != nullptr && event->verb == kSenseVerb) {
        // OnSpellQuery returns 1, but its result is dropped: the spell has been answered, so the
        // event ends here with 0.
        room->OnSpellQuery(event);
        return 0;
    }
    if (type == kKzEventLook) {
        services->ShowMessageText(room->talkTree, 1, 1, 0, 1);
        return 0;
    }
    return 1;
}

// Reacts only to the deadly item, and only once. fatalStarted is shared with FallIntoCleft, so
// whichever ending begins first shuts out the other.
int32_t KzStage480Room::OnHeroNotify(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage480Room* room = Current();
    if (room == nullptr || type != kKzEventUseItem || event == nullptr || event->verb != kDeadlyVerb ||
        room->fatalStarted != 0) {
        return 1;
    }
    KzScript* script = room->services->CreateScript(5);
    if (script == nullptr) {
        return 1;
    }
    // Set only once the script exists, so a failed creation leaves the ending available for
    // another try.
    room->fatalStarted = 1;
    KzHero* h = room->Hero();
    // There is no matching unblock step: the script runs on to the closing notice and the player
    // does not get control back.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kAfter, 0, room->roomTree, kHeroNoun, kDeadlyVerb, 0, nullptr);
    if (h != nullptr) {
        script->AddAnimate(kWith, 2000, h, 69, -1);
    }
    script->AddNoticeMessage(kAfter, 3000, 8, 0, -1);
    script->Start();
    return 0;
}

// Into the cleft: the hero walks on over the edge and the game ends.
void KzStage480Room::FallIntoCleft() {
    if (fatalStarted != 0) {
        return;
    }
    KzScript* script = services->CreateScript(5);
    if (script == nullptr) {
        return;
    }
    fatalStarted = 1;
    KzHero* h = Hero();
    script->AddBlockInput(kKzFromStart, 0);
    if (h != nullptr) {
        script->AddWalkToEntryPosition(kAfter, 0, h, kCleftEntry);
    }
    // Starts 250 into the walk instead of after it, so the sound accompanies the hero going over
    // the edge.
    script->AddPlaySample(kWithDetached, 250, kCleftSound, 1.0, 0);
    // Notice 9 belongs to the cleft, while the deadly item ends with 8. It waits for the earlier
    // steps and a further 1000.
    script->AddNoticeMessage(kAfter, 1000, 9, 0, -1);
    script->Start();
}
