// Room 735's fighters: the dragon and the five companions looked up among
// the room's world objects on every entry, their set-up and every hook the
// room hangs on them and on the hero (events, talk and replies, gifts,
// attack and spell filters, deaths and target choice).
#include "scenes/endgame/stage735/KzStage735Keys.h"
#include "scenes/endgame/stage735/KzStage735Room.h"
#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzDragonWound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>

using namespace stage735;

namespace {

// The world objects of the fighters' slots and their talk nouns.
constexpr int32_t kFighterObjects[k735Fighters] = {537, 538, 541, 540, 539, kDragonObject};
// Runs parallel to kFighterObjects: the same index gives a fighter's world object and his noun in
// the message trees. OnReply searches it backwards, from noun to slot, so the companions' nouns
// must differ from one another.
constexpr int32_t kFighterNouns[k735Fighters] = {1, 3, 2, 10, 4, 14};

bool Flag(int32_t flag) {
    return KzFightFlag(flag);
}
void Award(int32_t flag) {
    KzAwardOnce(flag);
}
void Honour(int32_t n) {
    KzHonour(n);
}
void RemoveOne(int32_t item) {
    KzRemoveOne(item);
}
// Zeroes the strength only; the record stays in use. Whether the attack also ends there is decided
// by the caller's return value: DragonAttacked, for one, cancels a blow before the pillar flag is
// set and still returns 1.
void Cancel(KzAttackRecord* attack) {
    attack->strength = 0;
}

} // namespace

// SetUpFighters hangs this table on the hero and ReleaseHooks hands the same one back, so a hero
// hook added here is known to both ends.
const KzHeroHooks KzStage735Room::kHeroHooks = {HeroDied, HeroAttacked, HeroEvent, HeroSpell};

// Null for a slot out of range as well as for a fighter who was not found, so one null test at the
// caller covers both.
KzCombatant* KzStage735Room::Fighter(int32_t slot) const {
    return slot >= 0 && slot < k735Fighters ? fighters[slot].Get() : nullptr;
}

bool KzStage735Room::Shown(const KzCharacter* character) {
    return KzFighterShown(character);
}

bool KzStage735Room::Alive(const KzCharacter* character) {
    return KzFighterAlive(character);
}

// The hooks are static and get only a character, so this is how they learn which fighter is meant.
// The result is -1 for a stranger or when no room is current; test it before using it as an index.
int32_t KzStage735Room::SlotOf(const KzCharacter* character) {
    KzStage735Room* room = Current();
    return room != nullptr ? KzFighterSlot(room->fighters, k735Fighters, character) : -1;
}

void KzStage735Room::Hide(KzCharacter* character) {
    if (character == nullptr) {
        return;
    }
    if (KzSceneModel* model = character->SceneModel()) {
        model->Hide();
    }
    character->particleContact = 0;
    character->SetMotionState(KzMotion::kNone);
    character->SetCombatMode(0);
}

// With restored at 0 the room is entered anew, and combat modes, pools and saved states get their
// starting values. Otherwise those values are left as the saved game has them, while hooks, teams
// and callbacks are set either way.
void KzStage735Room::SetUpFighters(int32_t restored) {
    for (int32_t k = 0; k < k735Fighters; ++k) {
        // All slots are filled before any fighter is set up, because the set-up of one refers to
        // others: Marn is told to guard Ilvane, and the scripts below take the dragon as target.
        fighters[k] = KzFindFighter(services, kFighterObjects[k]);
    }
    KzHookHero(services->game != nullptr ? services->game->hero : nullptr, kHeroHooks);
    const auto common = [this](KzCombatant* c, int32_t slot) {
        KzHookFighter(c, FighterEvent, roomTree, kFighterNouns[slot]);
    };

    if (KzCombatant* ilvane = Fighter(k735Ilvane)) {
        if (restored == 0) {
            ilvane->SetCombatMode(0);
            ilvane->SetMotionState(2);
            ilvane->SetHeldItems(101122, 101101, 101115);
        }
        common(ilvane, k735Ilvane);
        ilvane->SetTeam(1);
        ilvane->attackCallback = CompanionAttacked;
        ilvane->deathCallback = DefaultDeath;
        // Has to come after the default items above, which would otherwise replace the sword on a
        // fresh entry.
        if (Flag(fIlvaneSword)) {
            ilvane->SetHeldItems(kSwordB, -1, -1);
        }
    }
    if (KzCombatant* dragon = Fighter(k735Dragon)) {
        // A dragon that is gone is only hidden: it gets no hooks, no combat script and no beams.
        if (state.dragonGone != 0) {
            if (KzSceneModel* model = dragon->SceneModel()) {
                model->Hide();
            }
        } else {
            KzLocation at;
            // 0 means the entry point was found. On any other result the location is not filled in
            // for use, and the dragon keeps the combat location it had.
            if (services->GetEntryPoint(1, &at.position, &at.heading, &at.region) == 0) {
                dragon->SetCombatLocation(at);
            }
            dragon->SetCombatMode(4);
            dragon->SetCombatMode(6);
            dragon->SetMotionState(0);
            common(dragon, k735Dragon);
            dragon->deathCallback = DefaultDeath;
            dragon->attackCallback = DragonAttacked;
            dragon->targetable = DragonTargetable;
            dragon->spellCallback = DragonSpell;
            dragon->SetCombatScript(1);
            CreateBeams();
            if (restored == 0) {
                if (KzStats* stats = dragon->GetStats()) {
                    // Only a fresh entry starts the dragon at nine tenths of its health, cut to a
                    // whole number: a maximum of 255 gives 229. Doing this on a restored game
                    // would undo the wounds already dealt.
                    stats->SetHealth(static_cast<int32_t>(0.9 * stats->MaxHealth()));
                }
            }
        }
    }
    for (int32_t slot : {k735Marn, k735Bramul}) {
        KzCombatant* c = Fighter(slot);
        if (c == nullptr) {
            continue;
        }
        const bool marn = slot == k735Marn;
        common(c, slot);
        c->deathCallback = CompanionDied;
        c->attackCallback = CompanionAttacked;
        c->targetable = CompanionTargetable;
        c->SetTeam(1);
        if (marn) {
            KzPutAwayAxe(c);
            c->SetGuard(Fighter(k735Ilvane));
        }
        // A reference, so that the reset below writes into the saved state of whichever of the two
        // is being set up. Non-zero takes the companion out of the fight: Talk refuses him, his
        // attack filter cancels blows and CompanionTargetable returns 0.
        int32_t& companionState = marn ? state.state539 : state.state540;
        if (restored == 0) {
            c->SetCombatMode(0);
            companionState = 0;
        } else if (state.dragonBound != 0 && Alive(c)) {
            // In a restored game with the dragon bound, a living companion is sent back to his
            // post, entry 16 for Marn and 17 for Bramul, and then given the dragon as target
            // again. The steps run one after the other.
            if (KzScript* script = NewScript(3)) {
                script->AddWalkToEntryFacing(kKzFromStart, 0, c, marn ? 16 : 17, 0);
                script->AddSendProperty17(kKzAfterPrevious, 0, c, 4);
                script->AddSetTarget(kKzAfterPrevious, 0, c, Fighter(k735Dragon));
                script->Start();
            }
        }
    }
    if (KzCombatant* sorvel = Fighter(k735Sorvel)) {
        if (restored == 0) {
            sorvel->SetCombatMode(0);
            state.out537 = 0;
            if (KzStats* stats = sorvel->GetStats()) {
                stats->SetSecondPool(750);
            }
        }
        common(sorvel, k735Sorvel);
        sorvel->deathCallback = CompanionDied;
        sorvel->attackCallback = CompanionAttacked;
        sorvel->SetTeam(1);
        sorvel->SetRegionMode(0);
        sorvel->SetIgnoreSoftBlocks(1);
        if (KzSceneModel* model = sorvel->SceneModel()) {
            model->Show();
        }
    }
    if (KzCombatant* lurelle = Fighter(k735Lurelle)) {
        if (restored == 0) {
            lurelle->SetCombatMode(0);
            if (KzStats* stats = lurelle->GetStats()) {
                stats->SetSecondPool(750);
            }
        }
        common(lurelle, k735Lurelle);
        lurelle->attackCallback = CompanionAttacked;
        lurelle->SetProperty13(100);
        lurelle->SetTeam(1);
        lurelle->SetMotionState(1);
        lurelle->SetRegionMode(0);
        lurelle->SetIgnoreSoftBlocks(1);
        if (KzSceneModel* model = lurelle->SceneModel()) {
            model->Show();
        }
    }
    // Both texts are null when the tree is missing, so whoever uses them must allow for that.
    texts[0] = characterTree != nullptr ? characterTree->GetText(33, 4, 1, 1) : nullptr;
    texts[1] = characterTree != nullptr ? characterTree->GetText(32, 4, 1, 1) : nullptr;
}

// Counterpart of SetUpFighters: it passes on the same hero, hero table and fighter array.
// DragonSpell is named separately because it hangs on the dragon and is not part of the hero
// table.
void KzStage735Room::ReleaseHooks() {
    KzReleaseFightHooks(services->game != nullptr ? services->game->hero : nullptr, kHeroHooks, fighters,
                        k735Fighters, DragonSpell);
}

int32_t KzStage735Room::HeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage735Room* room = Current();
    // Returning 0 marks these two verbs as handled once the narration is queued; everything else
    // goes on with 1.
    if (room != nullptr && event != nullptr && type == kKzEventUseItem &&
        (event->verb == 124 || event->verb == 125)) {
        room->Comment(room->narrationTree, 2, 8, 3, 1000);
        return 0;
    }
    return 1;
}

// Events on a fighter: talk (kind 5, for 539 and 540 also 4), gifts (14)
// and spells (15).
int32_t KzStage735Room::FighterEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage735Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || slot < 0 || event == nullptr) {
        return 1;
    }
    // Tested before talk and spells, so the dragon cannot reach Talk(), which has no case for it.
    // It answers one item only, the one GiveItem treats as poison.
    if (slot == k735Dragon) {
        return type == kKzEventUseItem && event->verb == 68 ? room->GiveItem(slot, event) : 1;
    }
    if (type == 5 || (type == 4 && (slot == k735Marn || slot == k735Bramul))) {
        return room->Talk(slot);
    }
    if (type == kKzEventUseItem) {
        return room->GiveItem(slot, event);
    }
    // The spell itself is not consumed: the flag is awarded and the function still returns 1.
    if (type == kKzEventCastSpell && (event->verb == 168 || event->verb == 169)) {
        if (slot == k735Marn) {
            Award(pfSaveMarn);
        } else if (slot == k735Bramul) {
            Award(pfSaveBramul);
        }
    }
    return 1;
}

// Turns the fighter, the phase and, for Sorvel and Lurelle, the stage into a message condition,
// then opens a conversation page on it. 0 means the talk was dealt with, be it by a page or a
// single comment; 1 leaves it to the caller.
int32_t KzStage735Room::Talk(int32_t slot) {
    KzCombatant* c = Fighter(slot);
    // Fighter() is null for a slot out of range, and so is the noun.
    const int32_t noun = c != nullptr ? kFighterNouns[slot] : 0;
    const bool refused = FightDecided() || !Alive(c) || (slot == k735Marn && state.state539 != 0) ||
                         (slot == k735Bramul && state.state540 != 0) ||
                         (slot == k735Sorvel && state.out537 != 0);
    if (refused) {
        // Bramul's refusal counts as handled, so nothing further comes of the click; for the
        // others the event goes on.
        return slot == k735Bramul ? 0 : 1;
    }
    // The cases below know phases 0, 1 and 2 only. A saved value of 3 is treated as 2, and -1 as
    // 0.
    const int32_t phase = std::clamp(state.phase, 0, 2);
    int32_t condition = 0;
    bool replies = true;
    switch (slot) {
    case k735Bramul:
    case k735Marn:
        if (phase == 2) {
            Comment(roomTree, noun, 4, 35, 8);
            return 0;
        }
        condition = phase == 0 ? 98 : 99;
        break;
    case k735Ilvane:
        if (phase == 2) {
            Comment(roomTree, 3, 4, 35, 8);
            return 0;
        }
        // In phase 1 the marriage flag chooses between 100 and 99. In phase 0 the page opens
        // without the reply hook, so OnReply neither filters nor acts on anything there.
        condition = phase == 0 ? 98 : Flag(fMarriedIlvane) ? 100 : 99;
        replies = phase != 0;
        break;
    case k735Sorvel:
        // Sorvel talks in stages 0 and 1 only. In stage 0 the phases 0, 1 and 2 give 98, 99 and
        // 105; in stage 1 they give 101, 110 and 105.
        if (state.stage == 0) {
            condition = phase == 0 ? 98 : phase == 1 ? 99 : 105;
        } else if (state.stage == 1) {
            condition = phase == 0 ? 101 : phase == 1 ? 110 : 105;
        } else {
            return 1;
        }
        replies = phase != 0;
        break;
    case k735Lurelle:
        // Phase 2 of stage 2 matches neither branch and ends in the return 1 below, whereas in
        // stage 3 it gets a single comment in place of a page.
        if (state.stage == 2 && phase < 2) {
            condition = phase == 0 ? 98 : 99;
        } else if (state.stage == 3) {
            if (phase == 2) {
                Comment(roomTree, 2, 4, 35, 8);
                return 0;
            }
            condition = phase == 0 ? 117 : 118;
        } else {
            return 1;
        }
        break;
    default:
        return 1;
    }
    // Kept in a member because ClosePage and HelpAtPillar may have to close it from outside the
    // conversation; OnReply clears it when the page closes.
    page = services->CreateConversationPage(roomTree, 1, 120042, 120045);
    if (page == nullptr) {
        return 1;
    }
    page->hook = replies ? OnReply : nullptr;
    services->StartConversation(page, noun, 4, condition);
    return 0;
}

// Counts requests up to three and raises the question on the third. Starting from 0, the first two
// leave the count at 1 and 2 and do nothing more; the third makes it 3 and sets questionPending.
// Later requests leave the count at 3 but set questionPending again.
void KzStage735Room::Ask() {
    if (state.sacrificeAsks < 3) {
        if (KzHeroStats* hero = KzFightHeroStats()) {
            hero->SolvePuzzle(pfOfferSacrifice);
        }
        state.sacrificeAsks += 1;
    }
    if (state.sacrificeAsks > 2) {
        // Only a mark: the box is opened by OnReply when the conversation closes, so it does not
        // come up over the open page.
        questionPending = 1;
    }
}

void KzStage735Room::OpenSacrificeQuestion() {
    KzMessageTree* ui = services->interfaceMgr != nullptr ? services->interfaceMgr->uiTree : nullptr;
    const auto line = [this](KzMessageTree* tree, int32_t noun, int32_t verb,
                             int32_t condition) -> const char* {
        // A missing tree, message or text ends in an empty string, so none of the three captions
        // passed to the box is null.
        KzMessage* m = tree != nullptr ? services->FindMessage(tree, noun, verb, condition, 1) : nullptr;
        return m != nullptr && m->text != nullptr ? m->text : "";
    };
    services->ShowMessageBox3(line(dialogueTree, 26, 8, 10), line(ui, 134, 0, 0), line(ui, 133, 0, 0),
                              nullptr, OnQuestion, 0);
}

// The second button gives the hero's own life.
void KzStage735Room::OnQuestion(void* box, KzCallbackArg) {
    KzStage735Room* room = Current();
    const auto* page = static_cast<KzMessageBoxPage*>(box);
    // The fight goes on being tested here because it may have been decided between the opening of
    // the box and the answer.
    if (room != nullptr && page != nullptr && page->result == 2 && !room->FightDecided()) {
        room->HeroSacrifice();
    }
}

// Sorvel speaks, casts, and only then does the kHeal code arrive with the target as its argument.
// Without Sorvel or a target nothing happens, not even the honour; the honour is given before the
// script is made and so does not depend on it.
void KzStage735Room::Heal(KzCharacter* target) {
    KzCombatant* sorvel = Fighter(k735Sorvel);
    if (sorvel == nullptr || target == nullptr) {
        return;
    }
    Honour(40);
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    AddComment(script, kKzFromStart, 300, roomTree, 7, 29, 45, 7);
    script->AddCastSpell(kKzAfterPrevious, 500, sorvel, kSorvelHealing, 0, target, 0, 0);
    AddCode(script, kKzAfterPrevious, 0, kHeal, KzScriptPtr(target));
    script->Start();
}

// Sends Marn or Bramul to the pillar. The states are set before the script is built, so he is out
// of the fight at once and not only when he arrives.
void KzStage735Room::HelpAtPillar(int32_t slot) {
    KzCombatant* c = Fighter(slot);
    if (c == nullptr) {
        return;
    }
    const bool marn = slot == k735Marn;
    state.timeoutDisarmed = 1;
    (marn ? state.state539 : state.state540) = 1;
    (marn ? posed539 : posed540) = 1;
    c->SetCombatMode(0);
    // Marn's way uses all six steps, since he has a second comment between walking and animating;
    // Bramul's uses five. HoldTestCall comes last, 250 after the animation, so it finds him in
    // place.
    KzScript* script = NewScript(6);
    if (script != nullptr) {
        if (marn) {
            AddComment(script, kKzFromStart, 0, roomTree, 8, 29, 17, 6);
        } else {
            AddComment(script, kKzFromStart, 0, roomTree, 10, 4, 35, 6);
        }
        script->AddWalkToEntryFacing(kKzWithPrevious, 0, c, marn ? 21 : 22, 0);
        script->AddSetCommandPriority(kKzWithPrevious, 0, c, 90);
        if (marn) {
            AddComment(script, kKzAfterPrevious, 0, roomTree, 4, 8, 15, 6);
        }
        script->AddAnimate(kKzAfterPrevious, 0, c, marn ? 25 : 27, 2);
        script->AddCall(kKzAfterPrevious, 250, HoldTestCall);
        script->Start();
    }
    // Lifts the limit OnReply set while replies were listed. The page is closed last, after the
    // script has started.
    sayer.limit = KzSpeechGate::kOpen;
    if (page != nullptr && KzPageIsOpen(services, page)) {
        services->CloseTopPage();
    }
    page = nullptr;
}

// One hook serves three moments, told apart by reason. 1: a reply is about to be listed, and 0
// hides it. 2: a reply was chosen, and ChooseReply acts on it. 0: the page has closed, and actions
// put off until then are carried out.
int32_t KzStage735Room::OnReply(KzConversationHookArgs* reply, int32_t reason) {
    KzStage735Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    int32_t slot = -1;
    // Stops before the dragon, which holds no conversations. An unknown noun leaves slot at -1;
    // closing still tidies up in that case, but a choice is ignored.
    for (int32_t k = 0; k < k735Dragon; ++k) {
        if (kFighterNouns[k] == reply->noun) {
            slot = k;
        }
    }
    const int32_t choice = reply->verb;
    const bool magic = KzFightHeroStats() != nullptr && KzFightHeroStats()->KnowsMagic() != 0;
    if (reason == 1) { // listed
        // Stays at 1 for as long as the page is up; the closing branch, ClosePage and HelpAtPillar
        // set it back to open.
        room->sayer.limit = 1;
        const bool magicReply =
            choice == 32 || choice == 97 || (slot == k735Lurelle && (choice == 66 || choice == 79));
        // Replies about magic are offered only to a hero who knows some.
        if (magicReply && !magic) {
            return 0;
        }
        // Sorvel's offers to heal Marn or Bramul are left out once the one concerned is dead.
        if (slot == k735Sorvel) {
            if (!Alive(room->Fighter(k735Marn)) && (choice == 103 || choice == 107 || choice == 114)) {
                return 0;
            }
            if (!Alive(room->Fighter(k735Bramul)) && (choice == 104 || choice == 116)) {
                return 0;
            }
        }
        if (slot == k735Lurelle && choice == 60 && room->state.sequence541Done != 0) {
            return 0;
        }
        return 1;
    }
    if (reason == 0) { // closed
        room->sayer.limit = KzSpeechGate::kOpen;
        room->page = nullptr;
        // Sorvel's sacrifice was only noted by ChooseReply and starts here, with the page out of
        // the way. The mark is cleared first so that a later closing does not start it again.
        // Condition 48 belongs to stage 1; any other stage uses 33.
        if (slot == k735Sorvel && room->state.sacrificePending != 0) {
            room->state.sacrificePending = 0;
            room->CompanionSacrifice(k735Sorvel, 1, 8, room->state.stage == 1 ? 48 : 33);
        }
        if (room->questionPending != 0) {
            room->questionPending = 0;
            room->OpenSacrificeQuestion();
        }
        return 1;
    }
    // Stands after the closing branch on purpose: a page that closes once the fight is decided
    // must still reset the speech limit and the page pointer.
    if (reason != 2 || room->FightDecided() || slot < 0) {
        return 1;
    }
    room->ChooseReply(slot, choice);
    return 1;
}

// CloseTopPage takes no argument and so cannot tell whose page it closes. The test that ours is
// still open keeps a stale pointer from costing someone else their page.
void KzStage735Room::ClosePage() {
    sayer.limit = KzSpeechGate::kOpen;
    if (page != nullptr && KzPageIsOpen(services, page)) {
        services->CloseTopPage();
    }
    page = nullptr;
}

// A reply chosen while the fight is still open.
void KzStage735Room::ChooseReply(int32_t slot, int32_t choice) {
    KzCombatant* bramul = Fighter(k735Bramul);
    const bool bramulAlive = Alive(bramul);
    const bool magicReply =
        choice == 32 || choice == 97 || (slot == k735Lurelle && (choice == 66 || choice == 79));
    // Remembered in the saved state; HeroSpell passes it on when it builds the steps for the end
    // spell.
    if (magicReply) {
        state.heroHeard = 1;
    }
    // Bramul's sacrifice with a companion's word first (stage 0): his own
    // words follow it, never over it.
    const auto bramulSacrifice = [this](int32_t noun, int32_t condition) {
        ClosePage();
        // Built but not started here: the script is handed to CompanionSacrifice, which gets null
        // if none could be made.
        KzScript* words = NewScript(2);
        if (words != nullptr) {
            words->AddSay(kKzFromStart, 0, roomTree, noun, 29, condition, 0);
        }
        CompanionSacrifice(k735Bramul, 10, 8, 33, words);
    };
    switch (slot) {
    case k735Ilvane:
    case k735Marn:
    case k735Bramul:
        if (choice == 26) {
            KzHeroStats* hero = KzFightHeroStats();
            // For these three speakers Bramul offers himself only in stage 0, to a paladin, and
            // while alive. In any other case the same reply counts as one of the hero's own
            // requests in Ask(). Sorvel's branch below does not ask for a paladin.
            if (state.stage == 0 && hero != nullptr && hero->IsPaladin() != 0 && bramulAlive) {
                bramulSacrifice(slot == k735Bramul ? 9 : 8, 26);
            } else {
                Ask();
            }
            return;
        }
        if ((choice == 15 || choice == 17) && slot != k735Ilvane) {
            HelpAtPillar(slot);
            return;
        }
        // Bramul is left out because for him choice 14 means going to location 17, further down.
        // Ilvane alone is also switched to combat mode 5.
        if (choice == 14 && slot != k735Bramul) {
            if (KzCombatant* c = Fighter(slot)) {
                c->SetTarget(Fighter(k735Dragon));
                if (slot == k735Ilvane) {
                    c->SetCombatMode(5);
                }
            }
            return;
        }
        if (slot == k735Bramul && bramul != nullptr && state.state540 == 0) {
            if (choice == 25 || choice == 33) {
                // Bramul's late sacrifice is open in stage 4 to any hero, but in stage 3 only to
                // one who knows magic. Otherwise the reply changes nothing here.
                if (state.stage == 4 || (state.stage == 3 && KzFightHeroStats() != nullptr &&
                                         KzFightHeroStats()->KnowsMagic() != 0)) {
                    ClosePage();
                    CompanionSacrifice(k735Bramul, 9, 29, 87);
                }
            } else if (choice == 14 || choice == 24) {
                bramul->GoToLocation(17, 0);
            } else if (choice == 27) {
                bramul->GoToLocation(5, 0);
            }
            return;
        }
        // Marn gives himself only when the hero has married Ilvane; without that flag these
        // replies have no effect.
        if (slot == k735Marn && (choice == 25 || choice == 87) && Flag(fMarriedIlvane)) {
            ClosePage();
            CompanionSacrifice(k735Marn, 4, 8, 80);
        }
        return;
    case k735Sorvel:
        if (choice == 26 || choice == 111) {
            if (state.stage == 0 && bramulAlive) {
                bramulSacrifice(7, 26);
            } else {
                // Put off until the page closes. In stage 1, for example, choice 25 sets the mark,
                // and the closing call of OnReply then starts the sacrifice with condition 48.
                state.sacrificePending = 1;
            }
        } else if (choice == 32 && state.stage == 0 && bramulAlive) {
            bramulSacrifice(7, 32);
        } else if (choice == 25 || choice == 44) {
            state.sacrificePending = 1;
        } else if (choice == 102 || choice == 106 || choice == 113) {
            Heal(Fighter(k735Ilvane));
        } else if (choice == 103 || choice == 107 || choice == 114) {
            // Awarded before the healing is tried, so the flag does not depend on whether Heal can
            // build its script.
            Award(pfSaveMarn);
            Heal(Fighter(k735Marn));
        } else if (choice == 104 || choice == 116 || (choice == 109 && bramulAlive)) {
            Award(pfSaveBramul);
            ClosePage();
            Heal(bramul);
        } else if (choice == 108 || choice == 115) {
            Heal(services->game != nullptr ? services->game->hero : nullptr);
        }
        return;
    case k735Lurelle:
        if (choice == 65 || choice == 78) {
            Ask();
        } else if (choice == 60 && state.sequence541Done == 0) {
            // The reply is also hidden in OnReply once the sequence is done; this second test
            // keeps it from running twice if the choice arrives all the same.
            Sequence541();
        }
        return;
    default:
        return;
    }
}

// Gifts (an item used on a fighter; 0 handled).
int32_t KzStage735Room::GiveItem(int32_t slot, KzRoomEvent* event) {
    KzCombatant* c = Fighter(slot);
    const int32_t item = event->verb;
    const int32_t noun = event->noun;
    switch (slot) {
    case k735Bramul:
        if (item != 41 && item != 42) {
            return 1;
        }
        // Checked before anything is taken, so a potion offered too late stays with the hero. The
        // event still counts as handled.
        if (!Alive(c) || state.state540 != 0 || FightDecided()) {
            return 0;
        }
        // The potion is stored, not drunk. CompanionAttacked hands this count to
        // KzDrinkBeforeFalling when a blow lands; the same holds for the potions of Marn and
        // Ilvane.
        state.potions540 += 1;
        Award(pfSaveBramul);
        Honour(100);
        RemoveOne(item == 41 ? kPotionA : kPotionB);
        Comment(roomTree, noun, 4, 35, 7);
        return 0;
    case k735Marn:
        if (item == 41 || item == 42) {
            // Marn still takes potions in state 1, at the pillar; only state 2 or death rules it
            // out.
            if (!Alive(c) || state.state539 == 2) {
                return 0;
            }
            state.potions539 += 1;
            Award(pfSaveMarn);
            Honour(100);
            RemoveOne(item == 41 ? kPotionA : kPotionB);
            Comment(roomTree, noun, item, event->condition, 7);
            return 0;
        }
        if (item == 84 && c != nullptr) {
            KzGiveMarnAxe(c, kAxe);
            Comment(roomTree, noun, item, event->condition, 4);
            return 0;
        }
        return 1;
    case k735Ilvane:
        // Ilvane accepts only the first kind of potion; item 42 falls through to the return 1
        // below.
        if (item == 41) {
            Honour(40);
            RemoveOne(kPotionA);
            state.potions538 += 1;
            Comment(roomTree, noun, item, event->condition, 7);
            return 0;
        }
        if ((item == 80 || item == 81) && c != nullptr) {
            // The comment depends on whether the sword was taken, but the event is handled either
            // way.
            if (KzGiveIlvaneSword(c, item)) {
                Comment(roomTree, noun, item, event->condition, 4);
            }
            return 0;
        }
        return 1;
    case k735Sorvel:
    case k735Lurelle:
        if (item == 87 || item == 89) {
            (slot == k735Sorvel ? state.gifts537 : state.gifts541) += 1;
            Honour(40);
            RemoveOne(item == 87 ? kGiftA : kGiftB);
            Comment(roomTree, noun, item, event->condition, 7);
            return 0;
        }
        // Lurelle has a comment for whatever else she is offered, and nothing is removed from the
        // hero. Sorvel leaves other items to the caller.
        if (slot == k735Lurelle) {
            Comment(roomTree, noun, item, event->condition, 7);
            return 0;
        }
        return 1;
    case k735Dragon:
        if (item == 68 && c != nullptr) {
            // The poison is delivered as an attack on the dragon with strength 500. The flag and
            // the loss of the item follow without regard to what the attack achieves.
            KzAttackRecord poison;
            poison.kind = 8;
            poison.strength = 500;
            poison.third = 10000;
            c->ReceiveAttack(poison, KzCharacter::kDeathNotice);
            Award(pfPoisonDragon);
            RemoveOne(kPoison);
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

// Attack filters (0 cancels the attack).

int32_t KzStage735Room::HeroAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice) {
    KzStage735Room* room = Current();
    // Set ahead of the checks below, so the notice is in place on every way out.
    if (notice != nullptr) {
        *notice = kLostNotice;
    }
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    // Only the dragon's own blows count, and not while someone is speaking or when they stem from
    // the end spell; all others are cancelled. Once the fight is decided, KzSpareLastHealth has
    // its say before the blow goes on.
    if (KzFromDragon(attack, room->Fighter(k735Dragon)) && attack->item != kEndSpell &&
        room->sayer.busy == 0) {
        if (room->FightDecided()) {
            KzSpareLastHealth(attack, character);
        }
        return 1;
    }
    Cancel(attack);
    return 0;
}

int32_t KzStage735Room::CompanionAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t*) {
    KzStage735Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || attack == nullptr || slot < 0) {
        return 1;
    }
    KzStage735State& s = room->state;
    if (slot == k735Sorvel || slot == k735Lurelle) {
        // They never take damage; a hard blow may make them jump away.
        const int32_t damage = attack->strength;
        // The strength was read just before this because Cancel sets it to 0, and the test for
        // jumping away needs the original value: 10 is too weak, while 11 brings a rescue if
        // Random(5) gives 0.
        Cancel(attack);
        const bool out = slot == k735Sorvel && s.out537 != 0;
        if (damage > 10 && !out && room->services->game != nullptr && room->services->game->Random(5) == 0) {
            room->Rescue(character, 32, 54);
        }
        return 0;
    }
    if (slot == k735Ilvane && s.ending == 4) {
        Cancel(attack);
        return 0;
    }
    bool applies = true;
    // Blows from anyone but the dragon, and blows during speech, lose their strength here. applies
    // carries that result into the cases below, which return 0 for them.
    if (!KzFromDragon(attack, room->Fighter(k735Dragon)) || room->sayer.busy != 0) {
        Cancel(attack);
        applies = false;
    } else if (room->FightDecided()) {
        KzSpareLastHealth(attack, character);
    }
    const int32_t health = KzFighterHealth(character);
    switch (slot) {
    case k735Bramul:
        if (!applies || !Shown(character) || s.state540 != 0) {
            Cancel(attack);
            return 0;
        }
        // Once Bramul has sacrificed himself his potions no longer save him.
        if (s.sacrificed540 == 0) {
            KzDrinkBeforeFalling(character, attack, &s.potions540);
        }
        return 1;
    case k735Marn:
        if (!applies || !Shown(character) || s.state539 != 0) {
            Cancel(attack);
            return 0;
        }
        if (KzDrinkBeforeFalling(character, attack, &s.potions539)) {
            // Read after KzDrinkBeforeFalling, which was given the address of the count, so the
            // line spoken fits what is left: one while potions remain, another when the last is
            // gone.
            if (s.potions539 > 0) {
                room->Comment(room->dialogueTree, 26, 8, 8, 7);
            } else {
                room->Comment(room->roomTree, 4, 8, 3, 7);
            }
        }
        return 1;
    case k735Ilvane:
        // Ilvane is not allowed to sink below 40. From 100, a blow of 60 leaves 40 and passes; one
        // of 61 leaves 39 and costs a potion, or without one begins the losing ending. The test of
        // s.ending keeps an ending under way from starting over.
        if (health - attack->strength < 40) {
            if (KzDrinkBeforeFalling(character, attack, &s.potions538)) {
                room->Comment(room->dialogueTree, 26, 8, 7, 7);
                return 0;
            }
            if (s.ending == 0) {
                room->LosingEnding();
            }
        }
        return applies ? 1 : 0;
    default:
        return applies ? 1 : 0;
    }
}

int32_t KzStage735Room::DragonAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t*) {
    KzStage735Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    if (room->fightDecided != 0) {
        Cancel(attack);
        return 0;
    }
    // Until the pillar flag is set the dragon cannot be wounded: the blow goes on with no
    // strength. One from Ilvane at timeline step 1 also gives the hero the hint about the rule.
    if (!Flag(pfDragonPillar)) {
        Cancel(attack);
        if (attack->attacker == room->Fighter(k735Ilvane) && room->state.timelineStep == 1) {
            room->PromptRule();
        }
        return 1;
    }
    // The strength that arrives is not what the dragon loses: the weapon and the sacrifice flag
    // enter into it, and the result replaces attack->strength below.
    const int32_t damage = KzDragonWound(attack->strength, attack->item, Flag(fSacrifice));
    KzStats* stats = character != nullptr ? character->GetStats() : nullptr;
    const int32_t health = stats != nullptr ? stats->value[KzStats::kHealth] : 0;
    const int32_t most = stats != nullptr ? stats->MaxHealth() : 0;
    // Kept in 64 bits so that neither the subtraction nor the doubling and quadrupling further
    // down can overflow.
    const int64_t h = int64_t{health} - damage;
    attack->strength = damage;
    if (room->FightDecided()) {
        if (room->dragonBeaten != 0) {
            Cancel(attack);
            return 0;
        }
        if (h < 0) {
            Cancel(attack);
        }
    } else if (h * 2 <= most) {
        // Reached when the blow would leave half the maximum or less. With a maximum of 1000 and
        // health 560, a wound of 60 gives 500, and the subduing begins. That blow is cancelled
        // itself, so the health stays at 560.
        room->dragonBeaten = 1;
        room->StartSubdue();
        Cancel(attack);
        return 0;
    } else if (h < 1) {
        room->dragonDead = 1;
        Award(pfDragon);
        Cancel(attack);
        return 0;
    }
    // Compares without division: out of 1000, 249 left changes the music and 250 does not. The
    // test for state 5 keeps further blows from starting it again.
    if (room->dragonDead == 0 && room->music.state != 5 && h * 4 < most) {
        room->SetMusic(5, 1000);
    }
    return 1;
}

// Adds the consequences of the end spell to a script of their own. It returns 1 in every case, so
// the cast itself is not held up.
int32_t KzStage735Room::HeroSpell(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t, int32_t) {
    KzStage735Room* room = Current();
    if (room == nullptr || spell != kEndSpell) {
        return 1;
    }
    KzScript* script = room->NewScript(10);
    if (script == nullptr) {
        return 1;
    }
    // The order is that in which the helper receives the fighters, with the dragon last. A fighter
    // who was not found stays in the list as null.
    KzCombatant* order[k735Fighters] = {};
    int32_t n = 0;
    for (int32_t slot : {k735Bramul, k735Marn, k735Ilvane, k735Lurelle, k735Sorvel, k735Dragon}) {
        order[n++] = room->Fighter(slot);
    }
    KzAddEndSpellSteps(script, kFightCodes, order, n,
                       room->services->game != nullptr ? room->services->game->hero : nullptr,
                       Flag(pfDragonPillar), room->state.heroHeard != 0, kLosingMovie);
    script->Start();
    return 1;
}

// Lets Sorvel answer the dragon's drain with a shield, unless he is hidden, dead, out, already
// shielded or already answering. The drain goes on regardless.
int32_t KzStage735Room::DragonSpell(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t, int32_t) {
    KzStage735Room* room = Current();
    if (room == nullptr || spell != kDragonDrain) {
        return 1;
    }
    KzCombatant* sorvel = room->Fighter(k735Sorvel);
    KzStats* stats = sorvel != nullptr ? sorvel->GetStats() : nullptr;
    // Present: in the fight, not left out of the stage (hidden and fallen).
    if (!Shown(sorvel) || !Alive(sorvel) || room->state.out537 != 0 || room->counterSpell != 0 ||
        (stats != nullptr && stats->HasEffect(kSorvelShield) != 0)) {
        return 1;
    }
    // Set before the script starts and cleared by its last step, so a second drain in between does
    // not set off a second answer. The script keeps the address of this member, which must
    // therefore outlive it.
    room->counterSpell = 1;
    if (KzScript* script = room->NewScript(3)) {
        script->AddFaceObject(kKzFromStart, 0, sorvel, room->Fighter(k735Dragon));
        script->AddCastSpell(kKzAfterPrevious, 0, sorvel, kSorvelShield, 0, nullptr, 4000, 0);
        script->AddSetInt(kKzAfterPrevious, 0, &room->counterSpell, 0);
        script->Start();
    } else {
        // No script will clear the mark in this case; left at 1, it would bar every later answer.
        room->counterSpell = 0;
    }
    return 1;
}

// Death hooks (1: the engine's default death follows).

int32_t KzStage735Room::CompanionDied(KzCharacter* character) {
    KzStage735Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || slot < 0) {
        return 1;
    }
    KzStage735State& s = room->state;
    if (slot == k735Sorvel) {
        // After his sacrifice the engine's default death must not follow.
        return Flag(fSorvelSacrificed) ? 0 : 1;
    }
    if (slot != k735Bramul && slot != k735Marn) {
        return 1;
    }
    const bool bramul = slot == k735Bramul;
    // A sacrificed companion falls without this comment.
    if ((bramul ? s.sacrificed540 : s.sacrificed539) == 0) {
        room->Comment(room->roomTree, 3, 8, bramul ? 4 : 2, 2);
    }
    character->SetTalkTopic(room->roomTree, bramul ? 16 : 15);
    // Only the deaths of Bramul and Marn count here. From 2, one death leaves 1, which begins the
    // losing ending if the pillar flag is not yet set; afterwards the fight can go on without
    // them.
    s.partyCount = std::max(0, s.partyCount - 1);
    if (!Flag(pfDragonPillar) && s.partyCount <= 1) {
        room->LosingEnding();
    }
    return 1;
}

int32_t KzStage735Room::DefaultDeath(KzCharacter*) {
    return 1;
}

// Hung on Marn and Bramul only. It turns the dragon away under the same conditions in which
// CompanionAttacked would cancel the blow: hidden, or state not 0.
int32_t KzStage735Room::CompanionTargetable(KzCharacter* character) {
    KzStage735Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || slot < 0) {
        return 1;
    }
    if (!Shown(character)) {
        return 0;
    }
    if (slot == k735Marn) {
        return room->state.state539 == 0 ? 1 : 0;
    }
    if (slot == k735Bramul) {
        return room->state.state540 == 0 ? 1 : 0;
    }
    return 1;
}

// Without a current room the answer is 0, where the other hooks fall back to 1.
int32_t KzStage735Room::DragonTargetable(KzCharacter*) {
    KzStage735Room* room = Current();
    return room != nullptr && room->fightDecided == 0 && room->dragonDead == 0 ? 1 : 0;
}
