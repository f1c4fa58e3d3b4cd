// Room 420's events: the room's own (the door, the flash of the light
// spell), the props', Tolberic's and the companion's, the question of the
// first visit and both conversations.
#include "scenes/glimmerhold/stage420/KzStage420Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/glimmerhold/stage420/KzStage420Keys.h"

using namespace stage420;

namespace {

constexpr int32_t kFirstAction = 9;
constexpr int32_t kLastAction = 18;
constexpr int32_t kFlashSpell = 30;
constexpr int32_t kQueryUseOn = 6;
constexpr int32_t kIdle = 5;
constexpr double kChocolateRise = 8.0; // above the middle of the hero and the companion
constexpr int32_t kGiftVerb = 50;
constexpr int32_t kLetterVerb = 11;
constexpr int32_t kGivenVerb = 120;
constexpr int32_t kSweetVerb = 16;
constexpr int32_t kOtherVerb = 17;
constexpr int32_t kItemRecordKind = 8;
constexpr int32_t kAttribute8 = 8;

// Both ends count, so types 9 to 18 are actions. The idle event (5) and the use-on query (6) fall
// outside and are not stopped by the first visit's ban.
bool iAction(int32_t type) {
    return type >= kFirstAction && type <= kLastAction;
}

// The item a verb of a gift to Tolberic stands for (0: none).
int32_t iGiftItem(int32_t verb) {
    // The item numbers run on without a gap over two ranges of verbs: 140 to 142 give 101224 to
    // 101226, and 197 to 203 give 101227 to 101233. Verb 141, for example, gives 101225.
    if (verb == kGivenVerb) {
        return 101187;
    }
    if (verb >= 140 && verb <= 142) {
        return 101224 + (verb - 140);
    }
    if (verb >= 197 && verb <= 203) {
        return 101227 + (verb - 197);
    }
    return 0;
}

// The sweets the companion takes, by verb 13-16.
constexpr int32_t kSweets[] = {101146, 101148, 101149, 101151};

} // namespace

// Returns 0 to stop an event and 1 to let it go on. Types that are not actions pass straight
// through.
int32_t KzStage420Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (!iAction(type)) {
        return 1;
    }
    // Tested before the first visit's ban, so the flash is seen even when the cast itself is then
    // stopped.
    if (type == kKzEventCastSpell && event != nullptr && event->verb == kFlashSpell) {
        services->CreateTintFlashEffect(KzVector{3.0, 3.0, 3.0}, 2000);
    }
    // The first visit allows no actions.
    if (state.state == 0) {
        return 0;
    }
    if (type == kKzEventAct && event != nullptr && event->noun == kDoorNoun) {
        LeaveByTheDoor();
        return 0;
    }
    return 1;
}

// Opens the door, walks the hero to it and changes to room 410, whose Init sees that he came from
// here and plays his way out of the house.
void KzStage420Room::LeaveByTheDoor() {
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    KzScript* script = services->CreateScript(7);
    if (script == nullptr) {
        return;
    }
    // Rewound only once the script exists, so that the opening plays from the first frame and a
    // failed call leaves the door as it was.
    if (door != nullptr) {
        door->framePos = 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The walk to the door needs this region open, so it is unblocked ahead of it.
    script->AddUnblockRegion(kKzAfterPrevious, 0, kBlockedRegion);
    if (door != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, door, 1);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kDoorOpens, 1.0, 1);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kBeforeTheDoor, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, KzRoomTarget{410, 1, 0}, 0);
    script->Start();
}

// A seat stands in for Tolberic while he is on it: with seat at kSeatCouch, a look or act on the
// couch goes to him, while an act on the moon is stopped with 0. A look at a prop without him
// passes on with 1.
int32_t KzStage420Room::OnPropEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage420Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    if (room->state.state == 0 && iAction(type)) {
        return 0;
    }
    if (type == kKzEventLook || type == kKzEventAct) {
        const bool viaCouch = character->typeCode == kCouchKind && room->seat == kSeatCouch;
        const bool viaMoon = character->typeCode == kMoonKind && room->seat == kSeatMoon;
        if ((viaCouch || viaMoon) && room->tolberic != nullptr) {
            return OnTolbericEvent(room->tolberic, type, event);
        }
        return type == kKzEventLook ? 1 : 0;
    }
    return type == kKzEventQueryReach ? 0 : 1;
}

int32_t KzStage420Room::OnTolbericEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage420Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    // Tested here as well as in OnPropEvent, because this handler is also entered without going
    // through a prop.
    if (room->state.state == 0 && iAction(type)) {
        return 0;
    }
    return room->OnTolbericType(type, event);
}

int32_t KzStage420Room::OnTolbericType(int32_t type, KzRoomEvent* event) {
    sceneBusy = 1;
    switch (type) {
    case kQueryUseOn:
        // Only the query is changed: the gift's walk gets its own entry point in state 3, and the
        // 1 lets the event go on.
        if (state.state == 3 && event != nullptr && event->verb == kGiftVerb) {
            event->entryPoint = kGiftWalk;
        }
        return 1;
    case kKzEventLook:
        sceneBusy = 0;
        break;
    case kKzEventAct:
        if (tolbericTrickBusy == 0) {
            KzSceneModel* model = companion != nullptr ? companion->SceneModel() : nullptr;
            if (model != nullptr && model->drawn == 0) {
                CompanionTrick(20);
            }
            // The range also guards the table, which is indexed by the state. Outside it the act
            // falls through to the busy test below.
            if (state.arrivalDone == 1 && state.state >= 1 && state.state <= 5) {
                int32_t condition = kTolbericTalk[state.state];
                // The gift scene happens within state 3, so the state alone cannot tell before
                // from after; giftSceneDone switches to the later talk.
                if (state.state == 3 && state.giftSceneDone == 1) {
                    condition = kGiftDoneTalk;
                }
                OpenConversation(1, condition, OnTolbericConversation);
                return 0;
            }
        }
        break;
    case kKzEventUseItem:
        if (tolbericTrickBusy == 0 && event != nullptr) {
            const int32_t verb = event->verb;
            if (verb == kGiftVerb) {
                GiftScene();
                return 0;
            }
            // The letter is taken but its verb is kept, so it can still have a reply of its own.
            if (verb == kLetterVerb) {
                TakeItem(kItemLetter);
                return 1;
            }
            // The item is worked out from the original verb before the event is rewritten to
            // kGivenVerb, which lets all these gifts share one reply.
            if (const int32_t item = iGiftItem(verb); item != 0) {
                TakeItem(item);
                event->verb = kGivenVerb;
                return 1;
            }
            // Sweets offered to him only get a shared reply. They stay with the hero, whereas the
            // companion takes them.
            if (verb >= 13 && verb <= 16) {
                event->verb = kSweetVerb;
                return 1;
            }
            return OtherItemVerb(event);
        }
        break;
    case kKzEventQueryReach:
        return 0;
    default:
        break;
    }
    // Reached when no case has returned: while his trick is running, a look, an act or an item
    // gets the busy line in place of its usual answer.
    if (type >= kKzEventLook && type <= kKzEventUseItem && tolbericTrickBusy == 1) {
        Say(6, 82);
        return 0;
    }
    return 1;
}

// Gives items of one record kind a common verb. With nothing selected, or no record for the item,
// the verb stays as it came; either way the event goes on. The callers have already made sure that
// the event is not null.
int32_t KzStage420Room::OtherItemVerb(KzRoomEvent* event) {
    KzInventoryItem* item =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    const KzItemRecord* record = item != nullptr && services->inventory != nullptr
                                     ? services->inventory->ItemInfo(item->item)
                                     : nullptr;
    if (record != nullptr && record->kind == kItemRecordKind) {
        event->verb = kOtherVerb;
    }
    return 1;
}

// Removes one of the item from the hero and adds 50 experience. The two halves are independent, so
// the points are given even without an inventory.
void KzStage420Room::TakeItem(int32_t item) {
    if (services->inventory != nullptr) {
        services->inventory->Add(item, -1, KzInventoryMgr::kHero);
    }
    if (services->heroStats != nullptr) {
        services->heroStats->AddExperience(50);
    }
}

int32_t KzStage420Room::OnCompanionEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage420Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    if (room->state.state == 0 && iAction(type)) {
        return 0;
    }
    return room->OnCompanionType(type, event);
}

// Her counterpart to OnTolbericType, with different limits: she talks in states 2 to 5 once the
// arrival is done, and in state 6 regardless of it.
int32_t KzStage420Room::OnCompanionType(int32_t type, KzRoomEvent* event) {
    if (type == kIdle) {
        // Setting arrivalDone first makes this greeting play once, on the first idle event in
        // state 6.
        if (state.state == 6 && state.arrivalDone == 0) {
            state.arrivalDone = 1;
            Say(2, 60);
            return 0;
        }
        return 1;
    }
    if (type == kKzEventQueryReach) {
        return 0;
    }
    if (type < kKzEventLook || type > kKzEventUseItem) {
        return 1;
    }
    if (companionBusy == 1) {
        Say(6, 83);
        return 0;
    }
    if (type == kKzEventAct) {
        const bool talks =
            state.state == 6 || (state.arrivalDone == 1 && state.state >= 2 && state.state <= 5);
        if (talks) {
            // State 6 is a valid index here, so the table needs at least seven entries.
            int32_t condition = kCompanionTalk[state.state];
            if (state.state == 3 && state.giftSceneDone == 1) {
                condition = kGiftDoneTalk;
            }
            OpenConversation(2, condition, OnCompanionConversation);
        } else {
            Say(2, 84);
        }
        return 0;
    }
    if (type == kKzEventUseItem && event != nullptr) {
        if (event->verb >= 13 && event->verb <= 16) {
            // The verb picks the sweet and must be read before it is overwritten: verb 15 gives
            // index 2, item 101149. The numbers have gaps, which is why a table is used and not a
            // sum.
            TakeItem(kSweets[event->verb - 13]);
            event->verb = kSweetVerb;
            return 1;
        }
        return OtherItemVerb(event);
    }
    return 1;
}

// Builds the page, sets its hook and only then starts the talk, so that the hook is in place from
// the first offer.
void KzStage420Room::OpenConversation(int32_t noun, int32_t condition,
                                      int32_t (*hook)(KzConversationHookArgs*, int32_t)) {
    KzConversationPage* page = services->CreateConversationPage(roomTree, 1, 120042, 120045);
    if (page == nullptr) {
        // Without a page no end of talk will ever be reported, and that report is what normally
        // clears the flag.
        sceneBusy = 0;
        return;
    }
    page->hook = hook;
    services->StartConversation(page, noun, kLine, condition);
}

// Shows the first visit's question and is done at once. The answer arrives later in
// OnQuestionAnswered, which hands the result to Teleport. A question number other than 6 is
// ignored.
uint32_t KzStage420Room::AskQuestion(KzScriptAtom*, int32_t question) {
    KzStage420Room* room = Current();
    if (room == nullptr || question != 6 || room->propTree == nullptr) {
        return kKzAtomDone;
    }
    KzMessageTree* tree = room->propTree;
    const auto text = [tree](int32_t condition) -> const char* {
        const char* line = tree->GetText(22, kLine, condition, 1);
        return line != nullptr ? line : "";
    };
    room->services->ShowMessageBox3(text(6), text(7), text(8), nullptr, OnQuestionAnswered, question);
    return kKzAtomDone;
}

void KzStage420Room::OnQuestionAnswered(void* box, KzCallbackArg) {
    KzStage420Room* room = Current();
    const auto* page = static_cast<KzMessageBoxPage*>(box);
    if (room == nullptr || page == nullptr) {
        return;
    }
    room->Teleport(page->result);
}

// Filters his choices when they are offered and records what was heard. The end of the talk is
// handled before the test for null arguments, so sceneBusy is cleared in either case.
int32_t KzStage420Room::OnTolbericConversation(KzConversationHookArgs* args, int32_t reason) {
    KzStage420Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (reason == kKzTalkEnds) {
        room->sceneBusy = 0;
        return 1;
    }
    if (args == nullptr) {
        return 1;
    }
    const int32_t id = args->condition;
    KzRoomServices* services = room->services;
    if (reason == kKzTalkOffer) {
        // Choices 3 to 9 are a group of which one may be heard: after the line of 5 has ended,
        // none of 3 to 9 is offered again.
        if (id >= 3 && id <= 9) {
            return room->state.optionsUsed == 0 ? 1 : 0;
        }
        // The spell is offered only to a hero whose attribute 8 is not zero and who does not have
        // it yet. Missing stats count as not able.
        if (id == 20) {
            const bool able =
                services->heroStats != nullptr && services->heroStats->GetStat(kAttribute8) != 0;
            const bool known = services->inventory != nullptr &&
                               services->inventory->Find(kWhirlwindSpell, KzInventoryMgr::kHero) != nullptr;
            return able && !known ? 1 : 0;
        }
        // Only the second line of choice 27 is withheld from a hero with the paladin bit; the
        // other lines of it are offered.
        if (id == 27 && args->sequence == 2) {
            const int32_t mask = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
            return (mask & kPaladinBit) == 0 ? 1 : 0;
        }
        return 1;
    }
    if (reason == kKzTalkChosen && id == 20) {
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfWhirlwind);
        }
        // Four seconds later the spell is the hero's, then the wizard's
        // points for teaching it.
        if (KzScript* script = services->CreateScript(4)) {
            // The two coded steps below are meant for OnScriptStep, so it has to be set before the
            // script starts.
            script->SetCallback(OnScriptStep);
            script->AddAtom(kKzFromStart, 4000, kGiveItemCode, KzScriptInt(kWhirlwindSpell), KzScriptInt(1),
                            KzScriptInt(KzInventoryMgr::kHero), {}, {});
            script->AddAtom(kKzAfterPrevious, 0, kScoreCode, KzScriptInt(pfWizardWhirl), {}, {}, {}, {});
            script->Start();
        }
    }
    if (reason == kKzTalkLineEnded && id >= 3 && id <= 9) {
        room->state.optionsUsed = 1;
    }
    return 1;
}

int32_t KzStage420Room::OnCompanionConversation(KzConversationHookArgs* args, int32_t reason) {
    KzStage420Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (reason == kKzTalkEnds) {
        room->sceneBusy = 0;
        return 1;
    }
    if (args == nullptr) {
        return 1;
    }
    const int32_t id = args->condition;
    if (reason == kKzTalkOffer) {
        return id >= 3 && id <= 9 ? 0 : 1;
    }
    if (reason != kKzTalkLineEnded) {
        return 1;
    }
    if (id >= 3 && id <= 9) {
        room->companionOptionsUsed = 1;
    }
    KzRoomServices* services = room->services;
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    // The chocolate appears after the fourth line of condition 63, and not again once
    // pfDrugChocolate is set. Halfway between heights 0 and 4, for example, it is made at 2 + 8 =
    // 10.
    if (id == 63 && args->sequence == 4 && !room->Flag(pfDrugChocolate) && hero != nullptr &&
        room->companion != nullptr) {
        // Conjured in the air between the hero and the companion.
        const KzVector between = hero->position.Add(room->companion->position).Multiply(0.5);
        services->SendCreateItemAtPoint(
            kChocolate, KzVector{between.x, between.y, between.z + kChocolateRise}, 0.0, 0, 1);
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfDrugChocolate);
        }
    }
    return 1;
}
