// Room 740's fighters: the dragon and the five companions of the last
// fight, their set-up from room 735's values and every hook the room hangs
// on them and on the hero.
#include "scenes/endgame/stage740/KzStage740Keys.h"
#include "scenes/endgame/stage740/KzStage740Room.h"
#include "game/scene/KzEffect.h"
#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzDragonWound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <climits>

using namespace stage740;

namespace {

// Both tables are indexed by slot and must stay in step: the third place pairs object 555 with
// noun 2, the same noun Talk uses when Lurelle answers. A change of order in one table alone would
// hang the wrong messages on a fighter.
constexpr int32_t kFighterObjects[k740Fighters] = {551, 552, 555, 554, 553, 550};
constexpr int32_t kFighterNouns[k740Fighters] = {1, 3, 2, 10, 4, 14};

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

} // namespace

const KzHeroHooks KzStage740Room::kHeroHooks = {HeroDied, HeroAttacked, HeroEvent, HeroSpell};

// An out-of-range slot gives null, as an empty handle does, so callers test the pointer and need
// not check the slot first.
KzCombatant* KzStage740Room::Fighter(int32_t slot) const {
    return slot >= 0 && slot < k740Fighters ? fighters[slot].Get() : nullptr;
}

// The hooks are static functions and get only a character, so this is how they find out whom they
// were called for. The result is -1 when no room is current, and callers treat any negative slot
// as not one of theirs.
int32_t KzStage740Room::SlotOf(const KzCharacter* character) {
    KzStage740Room* room = Current();
    return room != nullptr ? KzFighterSlot(room->fighters, k740Fighters, character) : -1;
}

bool KzStage740Room::Shown(const KzCharacter* character) {
    return KzFighterShown(character);
}

bool KzStage740Room::Alive(const KzCharacter* character) {
    return KzFighterAlive(character);
}

// A character without a scene model still has its particle contact cleared; a null character is
// ignored, which lets SetUpStage hide a fighter that was not found.
void KzStage740Room::Hide(KzCharacter* character) {
    if (character == nullptr) {
        return;
    }
    if (KzSceneModel* model = character->SceneModel()) {
        model->Hide();
    }
    character->particleContact = 0;
}

// Runs on a first entry (restored is 0) and on a restored one. Hooks, teams and modes are set both
// times, but the health and potions kept in room 735 are taken over only on the first, or a
// restored game would fall back to the values it entered with.
void KzStage740Room::SetUpFighters(int32_t restored) {
    // Every handle is filled before anything is set up, because the blocks below look up one
    // another's fighters: Marn, for one, is told to guard Ilvane.
    for (int32_t k = 0; k < k740Fighters; ++k) {
        fighters[k] = KzFindFighter(services, kFighterObjects[k]);
    }
    const bool first = restored == 0;
    KzHookHero(services->game != nullptr ? services->game->hero : nullptr, kHeroHooks);
    // Hands the fighter roomTree, so Init has to create the message trees before it calls
    // SetUpFighters.
    const auto common = [this](KzCombatant* c, int32_t slot) {
        KzHookFighter(c, FighterEvent, roomTree, kFighterNouns[slot]);
    };
    // A companion that fell in room 735 (its value below 1) starts hidden
    // and dead.
    const auto health = [this](KzCombatant* c, int32_t value) {
        KzStats* stats = c->GetStats();
        if (value < 1) {
            Hide(c);
            c->SetMotionState(KzMotion::kNone);
            if (stats != nullptr) {
                stats->value[KzStats::kHealth] = 0;
            }
            return false;
        }
        if (stats != nullptr) {
            stats->SetHealth(value);
        }
        return true;
    };
    if (KzCombatant* ilvane = Fighter(k740Ilvane)) {
        // This mode is short-lived: while the fight is undecided and the dragon is there, Update
        // replaces it with 5 or 9 at its first stance check, 100 ms on.
        ilvane->SetCombatMode(4);
        common(ilvane, k740Ilvane);
        ilvane->SetTeam(1);
        ilvane->attackCallback = CompanionAttacked;
        ilvane->deathCallback = DefaultDeath;
        ilvane->SetProperty15(1426065360);
        // On a first entry the SetHeldItems call further down sets her items again from state
        // object 546, so this choice decides only on a restored entry.
        if (Flag(fIlvaneSword)) {
            ilvane->SetHeldItems(kSwordB, -1, -1);
        }
        // Created only when she has none, so that an existing talker is not replaced by a second
        // one.
        if (ilvane->talker == nullptr) {
            services->CreateTalker(ilvane, 0);
        }
        if (first) {
            if (KzStats* stats = ilvane->GetStats()) {
                // The fallback is her present health, so a missing state object leaves her as she
                // is.
                stats->SetHealth(StateValue(545, stats->value[KzStats::kHealth]));
            }
            ilvane->SetHeldItems(StateValue(546, 101122), 101101, 101115);
            // Init has already put 10 in potions552, which is the fallback here. The clamp keeps
            // the count in the range Sanitise accepts later: 250 becomes 100 and -3 becomes 0.
            state.potions552 = std::clamp(StateValue(549, state.potions552), 0, 100);
        }
    }
    if (KzCombatant* marn = Fighter(k740Marn)) {
        common(marn, k740Marn);
        marn->deathCallback = CompanionDied;
        marn->attackCallback = CompanionAttacked;
        marn->SetTeam(1);
        if (!Flag(fGaveMarnAxe)) {
            KzPutAwayAxe(marn);
        }
        marn->SetGuard(Fighter(k740Ilvane));
        // The order of the two tests matters, because health() changes the fighter and must not
        // run on a restored entry. The fallback of 0 means that Marn starts hidden and dead when
        // object 544 is missing.
        if (first && health(marn, StateValue(544, 0))) {
            state.potions553 = std::clamp(StateValue(547, state.potions553), 0, 100);
        }
    }
    if (KzCombatant* bramul = Fighter(k740Bramul)) {
        common(bramul, k740Bramul);
        bramul->deathCallback = CompanionDied;
        bramul->attackCallback = CompanionAttacked;
        bramul->SetTeam(1);
        if (first && health(bramul, StateValue(543, 0))) {
            // The fallback here is a plain 0, where Marn and Ilvane fall back on the counts Init
            // gave them.
            state.potions554 = std::clamp(StateValue(548, 0), 0, 100);
        }
    }
    if (KzCombatant* dragon = Fighter(k740Dragon)) {
        common(dragon, k740Dragon);
        dragon->deathCallback = DefaultDeath;
        dragon->attackCallback = DragonAttacked;
        // Asked through DragonTargetable, so the dragon stops being a target the moment dragonDead
        // is set, before any ending has played out.
        dragon->targetable = DragonTargetable;
        if (first) {
            if (KzStats* stats = dragon->GetStats()) {
                stats->SetHealth(StateValue(542, stats->value[KzStats::kHealth]));
            }
            dragon->SetRegionMode(0);
        }
        // Not limited to a first entry: a restored block in which the dragon has not yet arrived
        // starts the arrival again.
        if (state.dragonArrived == 0) {
            dragon->SetMotionState(4);
            dragon->SetCombatMode(0);
            StartArrival();
        }
    }
    if (KzCombatant* sorvel = Fighter(k740Sorvel)) {
        // The pool is filled only once; on a restored entry this would undo whatever had been
        // spent from it.
        if (first) {
            if (KzStats* stats = sorvel->GetStats()) {
                stats->SetSecondPool(750);
            }
        }
        common(sorvel, k740Sorvel);
        sorvel->deathCallback = DefaultDeath;
        sorvel->attackCallback = CompanionAttacked;
        sorvel->SetTeam(1);
        sorvel->SetRegionMode(0);
        sorvel->SetMotionState(1);
        // Has to come after SetMotionState(1) above, which would otherwise overwrite the kNone
        // given to a sacrificed Sorvel.
        if (Flag(fSorvelSacrificed)) {
            Hide(sorvel);
            sorvel->SetMotionState(KzMotion::kNone);
        }
    }
    // The hero's remark belongs to the arrival and hangs on the same condition, one second after
    // the script starts. It stays outside the dragon's block, so it does not depend on the dragon
    // having been found.
    if (state.dragonArrived == 0) {
        if (KzScript* script = NewScript(1)) {
            AddCode(script, kKzFromStart, 1000, kHeroComment, KzScriptInt(0));
            script->Start();
        }
    }
    if (KzCombatant* lurelle = Fighter(k740Lurelle)) {
        if (first) {
            if (KzStats* stats = lurelle->GetStats()) {
                stats->SetSecondPool(750);
            }
        }
        common(lurelle, k740Lurelle);
        lurelle->attackCallback = CompanionAttacked;
        lurelle->SetProperty13(100);
        lurelle->SetTeam(1);
        lurelle->SetMotionState(1);
        lurelle->SetRegionMode(0);
    }
}

// Decides which of Sorvel and Lurelle is seen: stages 0 and 1 keep him, 2 and 3 keep her, 4 keeps
// neither. It hides fighters that SetUpFighters has looked up and put in motion, so it must run
// after it.
void KzStage740Room::SetUpStage() {
    KzCombatant* sorvel = Fighter(k740Sorvel);
    KzCombatant* lurelle = Fighter(k740Lurelle);
    // There is one glow for the room, so a second call does nothing while the first effect is
    // held.
    const auto makeGlow = [this](KzCharacter* on, const KzVector& colour) {
        if (on != nullptr && glow == nullptr) {
            glow = services->CreateActorGlowEffect(on, colour, INT32_MAX);
            if (glow != nullptr) {
                // The effect is given the address of the room's own pointer. Shutdown takes that
                // address back with HeldBy(nullptr), since otherwise the effect would keep an
                // address inside a room that is gone.
                glow->HeldBy(reinterpret_cast<void**>(&glow));
            }
        }
    };
    switch (state.stage) {
    case 0:
    case 1:
        Hide(lurelle);
        // A sacrificed Sorvel was already hidden by SetUpFighters, so he gets neither the raised
        // place of stage 1 nor a glow.
        if (!Flag(fSorvelSacrificed) && sorvel != nullptr) {
            if (state.stage == 1) {
                sorvel->position.z += 5.0;
                sorvel->PlayAnimation(0, 1);
            }
            makeGlow(sorvel, KzVector{0.0, 0.0, 1.0});
        }
        break;
    case 2:
    case 3:
        Hide(sorvel);
        makeGlow(lurelle, KzVector{1.0, 0.0, 0.0});
        break;
    case 4:
        Hide(lurelle);
        Hide(sorvel);
        break;
    // Stage 5, which Init picks for a network game, ends here: both stay as SetUpFighters left
    // them and there is no glow.
    default:
        break;
    }
}

// Shutdown calls this before it deletes the message trees, because each fighter was hooked with
// roomTree and with functions that expect this room to be current.
void KzStage740Room::ReleaseHooks() {
    KzReleaseFightHooks(services->game != nullptr ? services->game->hero : nullptr, kHeroHooks, fighters,
                        k740Fighters, nullptr);
}

// As in the other event hooks, 0 means the event was dealt with here and 1 leaves it to the
// general handling.
int32_t KzStage740Room::HeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage740Room* room = Current();
    if (room != nullptr && event != nullptr && type == kKzEventUseItem &&
        (event->verb == 124 || event->verb == 125)) {
        room->services->Say(room->narrationTree, 2, 8, 3, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    }
    return 1;
}

int32_t KzStage740Room::FighterEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage740Room* room = Current();
    const int32_t slot = SlotOf(character);
    // The dragon is sent back at once, so the rest deals with companions only.
    if (room == nullptr || slot < 0 || event == nullptr || slot == k740Dragon) {
        return 1;
    }
    // Event type 5 makes any companion talk, while type 4 does so only for Marn and Bramul; for
    // the others it runs through to the final return.
    if (type == 5 || (type == 4 && (slot == k740Marn || slot == k740Bramul))) {
        return room->Talk(slot);
    }
    if (type == kKzEventUseItem) {
        return room->GiveItem(slot, event);
    }
    // Only the award is made here. The function still returns 1, so the spell itself takes its
    // usual course.
    if (type == kKzEventCastSpell && (event->verb == 168 || event->verb == 169)) {
        if (slot == k740Marn || slot == k740Bramul) {
            Award(slot == k740Marn ? pfSaveMarn : pfSaveBramul);
        }
    }
    return 1;
}

// Talk: the phase is always 2 here, so Marn, Bramul and Ilvane answer with
// their comment, Lurelle only in stage 3, and Sorvel opens his conversation
// of healing in stages 0 and 1.
int32_t KzStage740Room::Talk(int32_t slot) {
    KzCombatant* c = Fighter(slot);
    // One test covers everybody who cannot answer now: the fight is decided, the fighter is dead,
    // or the fighter's own state word is set.
    if (FightDecided() || !Alive(c) || (slot == k740Marn && state.state553 != 0) ||
        (slot == k740Bramul && state.state554 != 0) || (slot == k740Sorvel && state.out551 != 0)) {
        // For Bramul the event is swallowed with 0, while for the others it goes on to the general
        // handling.
        return slot == k740Bramul ? 0 : 1;
    }
    switch (slot) {
    case k740Marn:
    case k740Bramul:
    case k740Ilvane:
        Comment(roomTree, kFighterNouns[slot], 4, 35, 8);
        return 0;
    case k740Lurelle:
        if (state.stage != 3) {
            return 1;
        }
        Comment(roomTree, 2, 4, 35, 8);
        return 0;
    case k740Sorvel:
        if (state.stage > 1) {
            return 1;
        }
        // The page is kept in a member because two others need it: OnReply forgets it when the
        // conversation ends, and Shutdown closes it if it is still open.
        page = services->CreateConversationPage(roomTree, 1, 120042, 120045);
        if (page == nullptr) {
            return 1;
        }
        // Set before the conversation starts, so that OnReply sees the page's calls from the first
        // one on.
        page->hook = OnReply;
        services->StartConversation(page, 1, 4, 105);
        return 0;
    default:
        return 1;
    }
}

// Called with three reasons. Reason 1 asks about a single reply, and 0 keeps it from being
// offered; reason 2 carries out the chosen reply; reason 0 ends the conversation.
int32_t KzStage740Room::OnReply(KzConversationHookArgs* reply, int32_t reason) {
    KzStage740Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const int32_t choice = reply->verb;
    if (reason == 1) {
        // The speech gate stays narrowed to 1 until the call with reason 0 sets it back to kOpen.
        room->sayer.limit = 1;
        if (!Alive(room->Fighter(k740Marn)) && (choice == 103 || choice == 107 || choice == 114)) {
            return 0;
        }
        // Choice 109 is not refused here even when Bramul is dead. It is settled after the choice,
        // where it names him as target only if he is alive.
        if (!Alive(room->Fighter(k740Bramul)) && (choice == 104 || choice == 116)) {
            return 0;
        }
        return 1;
    }
    if (reason == 0) {
        room->sayer.limit = KzSpeechGate::kOpen;
        // The pointer is dropped here so that Shutdown does not look at a page that has already
        // ended.
        room->page = nullptr;
        return 1;
    }
    if (reason != 2 || room->FightDecided()) {
        return 1;
    }
    // Stays null for a reply that asks for no healing, and for 109 when Bramul is dead; Heal then
    // returns without doing anything.
    KzCharacter* target = nullptr;
    if (choice == 102 || choice == 106 || choice == 113) {
        target = room->Fighter(k740Ilvane);
    } else if (choice == 103 || choice == 107 || choice == 114) {
        Award(pfSaveMarn);
        target = room->Fighter(k740Marn);
    } else if (choice == 104 || choice == 116 || (choice == 109 && Alive(room->Fighter(k740Bramul)))) {
        Award(pfSaveBramul);
        target = room->Fighter(k740Bramul);
    } else if (choice == 108 || choice == 115) {
        target = room->services->game != nullptr ? room->services->game->hero : nullptr;
    }
    room->Heal(target);
    return 1;
}

// Builds the healing as a script: Sorvel's words at 300 ms, his spell 500 ms after them, then the
// kHeal step. Nothing is healed in this call; the target's pointer travels in that last step.
void KzStage740Room::Heal(KzCharacter* target) {
    KzCombatant* sorvel = Fighter(k740Sorvel);
    KzScript* script = sorvel != nullptr && target != nullptr ? NewScript(4) : nullptr;
    if (script == nullptr) {
        return;
    }
    // Comes after the script test, so no honour is given for a healing that could not be started.
    Honour(40);
    AddComment(script, kKzFromStart, 300, roomTree, 7, 29, 45, 7);
    script->AddCastSpell(kKzAfterPrevious, 500, sorvel, kSorvelHealing, 0, target, 0, 0);
    AddCode(script, kKzAfterPrevious, 0, kHeal, KzScriptPtr(target));
    script->Start();
}

// Moves one companion to another spot in the room. Only one rescue runs at a time, and a call made
// meanwhile is dropped, not queued.
void KzStage740Room::Rescue(KzCharacter* character) {
    if (character == nullptr || rescueRunning != 0 || services->game == nullptr) {
        return;
    }
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return;
    }
    // Set only once the script exists; set earlier, a failed NewScript would leave the flag up and
    // block later rescues.
    rescueRunning = 1;
    // A draw of 0 gives entry 13 and a draw of 28 gives entry 41.
    const int32_t to = 13 + services->game->Random(29);
    script->AddStopAction(kKzFromStart, 0, character);
    script->AddCommand(kKzAfterPrevious, 0, character, 25, nullptr);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, character, to, 0);
    script->AddCommand(kKzAfterPrevious, 0, character, 24, nullptr);
    // Follows the move, so that the character turns to the dragon from the new place and not from
    // the old one.
    script->AddFaceObject(kKzAfterPrevious, 0, character, Fighter(k740Dragon));
    // The last step gets the address of rescueRunning together with 0, which reopens the guard at
    // the top once the steps before it are done. The address lies inside the room object, so the
    // script must not outlive the room.
    script->AddAtom(kKzAfterPrevious, 0, 64, KzScriptPtr(&rescueRunning), KzScriptInt(0), KzScriptInt(1), {},
                    {});
    script->Start();
}

// Gifts: potions to Marn, Bramul and Ilvane, the axe to Marn, one sword to
// Ilvane, gifts to Sorvel and Lurelle (0 handled).
int32_t KzStage740Room::GiveItem(int32_t slot, KzRoomEvent* event) {
    KzCombatant* c = Fighter(slot);
    const int32_t item = event->verb;
    const int32_t noun = event->noun;
    const bool potion = item == 41 || item == 42;
    switch (slot) {
    case k740Bramul:
    case k740Marn:
        // Dealt with before the potion tests, so the axe can be handed over even when the fight is
        // decided.
        if (slot == k740Marn && item == 84 && c != nullptr) {
            KzGiveMarnAxe(c, kAxe);
            Comment(roomTree, noun, item, event->condition, 4);
            return 0;
        }
        if (!potion) {
            return 1;
        }
        // The gift is swallowed with 0 before anything is counted or removed, so the hero keeps
        // the potion.
        if (!Alive(c) || FightDecided()) {
            return 0;
        }
        (slot == k740Marn ? state.potions553 : state.potions554) += 1;
        Award(slot == k740Marn ? pfSaveMarn : pfSaveBramul);
        Honour(100);
        RemoveOne(item == 41 ? kPotionA : kPotionB);
        // Marn answers to the item given, while Bramul always uses verb 4 and condition 35, the
        // same line he has in Talk.
        Comment(roomTree, noun, slot == k740Marn ? item : 4, slot == k740Marn ? event->condition : 35, 7);
        return 0;
    case k740Ilvane:
        if ((item == 80 || item == 81) && c != nullptr) {
            // One sword only: once she carries one, another is refused.
            if (KzGiveIlvaneSword(c, item)) {
                Comment(roomTree, noun, item, event->condition, 4);
            }
            return 0;
        }
        // Ilvane takes only potion 41; potion 42, which Marn and Bramul accept, goes to the
        // general handling.
        if (item != 41) {
            return 1;
        }
        Honour(40);
        RemoveOne(kPotionA);
        state.potions552 += 1;
        Comment(roomTree, noun, item, event->condition, 7);
        return 0;
    case k740Sorvel:
    case k740Lurelle:
        if (item == 87 || item == 89) {
            (slot == k740Sorvel ? state.gifts551 : state.gifts555) += 1;
            // The order is the reverse of what one might expect: index 1 belongs to Sorvel and
            // index 0 to Lurelle.
            state.reserved46[slot == k740Sorvel ? 1 : 0] = 0;
            Honour(40);
            RemoveOne(item == 87 ? kGiftA : kGiftB);
            Comment(roomTree, noun, item, event->condition, 7);
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

// Returns 1 to let the attack land and 0, with its strength set to 0, to cancel it. The notice is
// filled in before any test, so it is set even when the attack is cancelled or no room is current.
int32_t KzStage740Room::HeroAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice) {
    KzStage740Room* room = Current();
    if (notice != nullptr) {
        *notice = kLostNotice;
    }
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    // Only the dragon can hurt the hero, and not with kEndSpell nor while somebody is speaking. A
    // blow of 60 from a companion therefore ends as 0.
    if (KzFromDragon(attack, room->Fighter(k740Dragon)) && attack->item != kEndSpell &&
        room->sayer.busy == 0) {
        if (room->FightDecided()) {
            KzSpareLastHealth(attack, character);
        }
        return 1;
    }
    attack->strength = 0;
    return 0;
}

int32_t KzStage740Room::CompanionAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t*) {
    KzStage740Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || attack == nullptr || slot < 0) {
        return 1;
    }
    KzStage740State& s = room->state;
    if (slot == k740Sorvel || slot == k740Lurelle) {
        // Read before the strength is cleared, because the size of the blow still decides about
        // the rescue. Sorvel and Lurelle are never hurt; a blow of 11 or more has one chance in
        // five of moving them, a blow of 10 has none.
        const int32_t damage = attack->strength;
        attack->strength = 0;
        const bool out = slot == k740Sorvel ? s.out551 != 0 : s.out555 != 0;
        if (damage > 10 && !out && room->services->game != nullptr && room->services->game->Random(5) == 0) {
            room->Rescue(character);
        }
        return 0;
    }
    // Once the ending is 4 she can no longer fall, so the losing sequence is not disturbed by a
    // second one.
    if (slot == k740Ilvane && s.ending == 4) {
        attack->strength = 0;
        return 0;
    }
    bool applies = true;
    // The strength is cleared but the function does not return yet, since each companion's case
    // below picks its own answer from applies.
    if (!KzFromDragon(attack, room->Fighter(k740Dragon)) || room->sayer.busy != 0) {
        attack->strength = 0;
        applies = false;
    } else if (room->FightDecided()) {
        KzSpareLastHealth(attack, character);
    }
    const int32_t health = KzFighterHealth(character);
    switch (slot) {
    case k740Bramul:
        if (!applies || !Shown(character) || s.state554 != 0) {
            attack->strength = 0;
            return 0;
        }
        // The byte that stands where room 735 keeps Bramul's sacrifice.
        if (s.reserved48[3] == 0) {
            KzDrinkBeforeFalling(character, attack, &s.potions554);
        }
        return 1;
    case k740Marn:
        if (!applies || !Shown(character) || s.state553 != 0) {
            attack->strength = 0;
            return 0;
        }
        if (KzDrinkBeforeFalling(character, attack, &s.potions553)) {
            // Looks at the count after the drink: with potions left Marn speaks one line, and with
            // the last one gone another.
            if (s.potions553 > 0) {
                room->Comment(room->dialogueTree, 26, 8, 8, 7);
            } else {
                room->Comment(room->roomTree, 4, 8, 3, 7);
            }
        }
        return 1;
    case k740Ilvane:
        // Ilvane drinks early, not just before a deadly blow. With 70 health a blow of 30 leaves
        // 40 and nothing happens, while one of 31 leaves 39 and makes her drink.
        if (health - attack->strength < 40) {
            if (KzDrinkBeforeFalling(character, attack, &s.potions552)) {
                room->Comment(room->dialogueTree, 26, 8, 7, 7);
                return 0;
            }
            // Reached when she has nothing to drink. The test keeps LosingEnding from starting
            // again once an ending has been set.
            if (s.ending == 0) {
                room->LosingEnding();
            }
        }
        return applies ? 1 : 0;
    default:
        return applies ? 1 : 0;
    }
}

// The dragon: unhurt while the pillar stands unbound; otherwise the wounds
// of the endgame, and at 0 health the victory.
int32_t KzStage740Room::DragonAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t*) {
    KzStage740Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    // Returns 1 with no strength, so the blow still counts as an attack on the dragon but takes no
    // health.
    if (!Flag(pfDragonPillar)) {
        attack->strength = 0;
        return 1;
    }
    if (room->dragonDead != 0) {
        attack->strength = 0;
        return 0;
    }
    const int32_t damage = KzDragonWound(attack->strength, attack->item, Flag(fSacrifice));
    KzStats* stats = character != nullptr ? character->GetStats() : nullptr;
    // What would be left after the wound, worked out in 64 bits so that neither the subtraction
    // nor the later h * 4 can overflow.
    const int64_t h = int64_t{stats != nullptr ? stats->value[KzStats::kHealth] : 0} - damage;
    const int32_t most = stats != nullptr ? stats->MaxHealth() : 0;
    attack->strength = damage;
    // Changes the music below a quarter of full health: with a maximum of 1000, 249 left does it
    // (996 < 1000) and 250 does not. Without the state test each further wound would call SetMusic
    // again and start another of its delayed scripts.
    if (room->music.state != 5 && h * 4 < most) {
        room->SetMusic(5, 1000);
    }
    // Returns before the victory test, so a fight that has been decided cannot turn into a victory
    // afterwards.
    if (room->FightDecided()) {
        if (h < 0) {
            attack->strength = 0;
        }
        return 1;
    }
    if (h < 1) {
        // Set before Victory() so that later blows stop at the test above and the dragon is no
        // longer a target. The last blow is cancelled as well, which leaves the end to Victory()
        // and not to an ordinary death.
        room->dragonDead = 1;
        Award(pfDragon);
        room->Victory();
        attack->strength = 0;
        return 0;
    }
    return 1;
}

// Runs the end spell's script beside the cast and returns 1 in every case, so the spell itself is
// not held back.
int32_t KzStage740Room::HeroSpell(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t, int32_t) {
    KzStage740Room* room = Current();
    if (room == nullptr || spell != kEndSpell) {
        return 1;
    }
    KzScript* script = room->NewScript(10);
    if (script == nullptr) {
        return 1;
    }
    // The shared helper takes plain pointers, so the handles are copied out in slot order; a
    // fighter that is gone leaves a null in its place.
    KzCombatant* order[k740Fighters] = {};
    for (int32_t k = 0; k < k740Fighters; ++k) {
        order[k] = room->fighters[k].Get();
    }
    KzAddEndSpellSteps(script, kFightCodes, order, k740Fighters,
                       room->services->game != nullptr ? room->services->game->hero : nullptr,
                       Flag(pfDragonPillar), room->state.heroHeard != 0, kLosingMovie);
    script->Start();
    return 1;
}

int32_t KzStage740Room::HeroDied(KzCharacter* character) {
    KzStage740Room* room = Current();
    if (room == nullptr || room->state.ending == 4) {
        return 1;
    }
    // Marks the ending before the script is made, so a second call returns at the test above. If
    // no script can be had, 1 is returned and the ordinary death follows.
    room->state.ending = 4;
    KzScript* script = room->NewScript(6);
    if (script == nullptr) {
        return 1;
    }
    KzAddHeroDeathSteps(script, kFightCodes, character, kLosingMovie, kLostNotice);
    script->Start();
    return 0;
}

// Marn's and Bramul's deaths: their comment and the fallen topic; the party
// is not counted here and the game goes on.
int32_t KzStage740Room::CompanionDied(KzCharacter* character) {
    KzStage740Room* room = Current();
    const int32_t slot = SlotOf(character);
    if (room == nullptr || (slot != k740Marn && slot != k740Bramul)) {
        return 1;
    }
    // Bramul gets condition 4 and topic 16, Marn condition 2 and topic 15.
    const bool bramul = slot == k740Bramul;
    room->Comment(room->roomTree, 3, 8, bramul ? 4 : 2, 2);
    character->SetTalkTopic(room->roomTree, bramul ? 16 : 15);
    return 1;
}

// Adds nothing and returns 1, which leaves the death to the general handling.
int32_t KzStage740Room::DefaultDeath(KzCharacter*) {
    return 1;
}

// With no current room the answer is 0, so a late call does not make the dragon a target.
int32_t KzStage740Room::DragonTargetable(KzCharacter*) {
    KzStage740Room* room = Current();
    return room != nullptr && room->dragonDead == 0 ? 1 : 0;
}
