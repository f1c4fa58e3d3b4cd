// Room 230's answers to the player: the hot spots, the people's filters and
// conversations, the doors and their locks, the fight with the assailant,
// his poison, the contact's death and the room's script codes.
#include "scenes/city/stage230/KzStage230Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzAttack.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "game/world/KzStats.h"
#include "scenes/city/stage230/KzStage230Keys.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/framework/KzRoomObjects.h"

#include <cmath>

using namespace kz230;

namespace {

// Seconds since midnight: 6 * 3600 = 21600 and 23 * 3600 = 82800. Both ends count as open in Act
// and in CastSpell, so a change to one comparison needs the other too.
constexpr double kHouseOpens = 21600.0;  // 6:00
constexpr double kHouseCloses = 82800.0; // 23:00
constexpr int32_t kBlastEntry = 50;
constexpr int32_t kAttackKind = 2;
constexpr int32_t kAttackThird = 10000;

} // namespace

// Small shared steps.

bool KzStage230Room::HasItem(int32_t item) const {
    // Without an inventory the answer is no, the same as for a missing item.
    return services->inventory != nullptr &&
           services->inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
}

void KzStage230Room::GiveItemOnce(int32_t item) {
    // The inventory is tested here as well because HasItem also answers false when there is none,
    // and AddWithSound would then be called through a null pointer.
    if (services->inventory != nullptr && !HasItem(item)) {
        services->inventory->AddWithSound(item, 1, KzInventoryMgr::kHero);
    }
}

bool KzStage230Room::UseSkill(int32_t skill, int32_t difficulty) const {
    // Missing hero stats count as a failed attempt, so the callers take their failure branch.
    return services->heroStats != nullptr && services->heroStats->UseSkill(skill, difficulty, 0) != 0;
}

void KzStage230Room::AdjustStanding(int32_t n) {
    if (services->heroStats != nullptr) {
        services->heroStats->AdjustStanding(n);
    }
}

// The story tests read the flag itself, so without hero stats it is set directly and the branches
// that depend on it still work.
void KzStage230Room::AwardFlag(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(flag);
    } else {
        SetFlag(flag, true);
    }
}

int32_t KzStage230Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Queues the line as a step of the script, to be spoken when its turn comes. Say speaks at once,
// even if it is called while a script is being built.
void KzStage230Room::SayIn(KzScript* script, uint32_t cond, int32_t delay, KzMessageTree* tree, int32_t noun,
                           int32_t verb, int32_t condition) {
    script->AddSay(cond, delay, tree, noun, verb, condition, nullptr);
}

KzConversationPage* KzStage230Room::Talk(KzMessageTree* tree, int32_t closeButton, int32_t noun, int32_t verb,
                                         int32_t condition,
                                         int32_t (*hook)(KzConversationHookArgs*, int32_t)) {
    KzConversationPage* page =
        services->CreateConversationPage(tree, closeButton, kTalkBackground, kTalkScrollBar);
    // The hook has to be in place before StartConversation, since the offers and choices of the
    // conversation are answered through it. If no page could be made, nothing starts and the
    // caller gets null.
    if (page != nullptr) {
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
    return page;
}

KzScript* KzStage230Room::NewScript(int32_t capacity, bool withSteps) {
    KzScript* script = services->CreateScript(capacity);
    // ScriptStep is what brings the room's codes to RunCode, so a script that uses AddCode needs
    // withSteps. The scripts made with false hold built-in steps alone.
    if (script != nullptr && withSteps) {
        script->SetCallback(ScriptStep);
    }
    return script;
}

void KzStage230Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* object,
                             int32_t value) {
    // RunCode reads these two back as atom->target.p and atom->value[0].i, so their places in the
    // call must stay as they are.
    script->AddAtom(cond, delay, code, KzScriptPtr(object), KzScriptInt(value), {}, {}, {});
}

// The hot spots.

int32_t KzStage230Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    switch (type) {
    case kKzEventQueryReach:
        return noun == 1 || noun == 3 || noun == 14 || noun == 22 || noun == 44 ? 0 : 1;
    // The query form of the act event performs nothing; it writes an entry point into the event.
    // The gate's 53 is the same entry that GateScript and the opening spell use.
    case KzQueryOf(kKzEventAct):
        if (noun == 1) {
            event->entryPoint = 66;
        } else if (noun == kGate) {
            event->entryPoint = 53;
        }
        return 1;
    case kKzEventLook:
        return Look(noun);
    case kKzEventAct:
        return Act(noun);
    case kKzEventCastSpell:
        return CastSpell(noun, event->verb);
    case kKzEventUseItem:
        return UseItem(noun, event->verb);
    default:
        return 1;
    }
}

int32_t KzStage230Room::Look(int32_t noun) {
    const int32_t scene = words->scene;
    struct Row {
        int32_t noun;
        bool applies;
        int32_t verb;
        int32_t condition;
    };
    // Each row ties a noun to the state in which it has a line. The table is built on each call
    // because applies depends on the scene, the flags and the hour. With flag 314 unset and a
    // scene other than kResidentLeaves, kSideDoor speaks key 37 and returns 0; with the flag set,
    // the loop finds nothing and the answer is 1.
    const Row rows[] = {
        {kItemPlace, scene == kPlaceOfItem, 1, 36},
        {kResidentPlace, scene == kResidentTalks || (scene == kResidentLater && !Flag(266)), 1, 45},
        {kSideDoor, !Flag(314) && scene != kResidentLeaves, 1, 0},
        {kSpot16, !IsDay(), 1, 1},
        {kSpot60Noun, scene != kSpot60, 1, 0},
    };
    for (const Row& r : rows) {
        if (r.noun == noun && r.applies) {
            // The side door's and spot 60's lines are their own keys.
            const int32_t key = noun == kSideDoor ? 37 : noun == kSpot60Noun ? 25 : noun;
            Say(tree235, key, r.verb, r.condition);
            return 0;
        }
    }
    return 1;
}

int32_t KzStage230Room::Act(int32_t noun) {
    // wanted and fight are tested in a different order from door to door, and the first test wins
    // when both hold: the gate and the side door speak the line for wanted, the watch door its
    // line for the fight.
    const bool wanted = raidStarted != 0;
    const bool fight = fightActive != 0;
    const int32_t scene = words->scene;
    switch (noun) {
    case kItemPlace:
        if (scene == kPlaceOfItem) {
            Say(tree235, 2, 4, 36);
            // The line comes with each act in this scene, but the item just when the hero has
            // none, so repeated acts do not pile up copies.
            GiveItemOnce(kPlaceItem);
        }
        return 1;
    case kGate:
        if (wanted) {
            Say(tree235, 57, 8, 59);
            return 0;
        }
        if (!fight) {
            GateScript();
        }
        return 1;
    case kWatchDoor:
        if (fight) {
            Say(tree235, 4, 4, 42);
        } else if (wanted) {
            Say(tree235, 57, 8, 59);
        } else {
            Talk(tree235, 1, 4, 4, 0, WatchDoorConversation);
        }
        return 0;
    case kResidentPlace:
        if (fight) {
            Say(tree235, 5, 4, 42);
            return 0;
        }
        if (scene == kResidentTalks) {
            Talk(tree230, 1, 11, 8, 44, ResidentConversation);
            return 0;
        }
        if (scene == kResidentLater) {
            if (KzScript* script = NewScript(10, false)) {
                script->AddBlockInput(kKzFromStart, 10);
                SayIn(script, kKzAfterPrevious, 0, tree230, 11, 8, 33);
                script->AddConversation(kKzAfterPrevious, 100, tree230, 11, 8, 45,
                                        TalkHook(ResidentConversation), 1);
                script->AddUnblockInput(kKzAfterPrevious, 10, 1);
                script->Start();
            }
            return 0;
        }
        return 1;
    case kSideDoor:
        // The order of these tests decides the answer. Past the raid, the fight, flag 27 and the
        // waiting contact, daytime ends the matter, with a line for a hero with Skills12And13 and
        // silence for the rest. At night flag 523, set by the force spell or in HitHero, opens
        // conversation 20, while Skills12And13 with flag 513 leads straight in.
        if (wanted) {
            Say(tree235, 57, 8, 59);
        } else if (fight) {
            Say(tree235, 6, 4, 42);
        } else if (Flag(27)) {
            Say(tree235, 6, 4, 3);
        } else if (scene == kContactWaits) {
            Say(tree235, 57, 8, 56);
        } else if (IsDay()) {
            if (Skills12And13()) {
                Say(tree235, 6, 4, 5);
            }
        } else if (Flag(523)) {
            Talk(tree235, 1, 6, 4, 20, SideDoorConversation);
        } else if (Skills12And13() && Flag(513)) {
            if (KzScript* script = NewScript(30)) {
                script->AddBlockInput(kKzFromStart, 1);
                // Flag 128 keeps this line to the first time. It is set while the script is built,
                // not when the line is spoken.
                if (!Flag(128)) {
                    SayIn(script, kKzAfterPrevious, 100, tree235, 57, 8, 53);
                    SetFlag(128, true);
                }
                AddOpenDoorSteps(script, true, 0);
            }
        } else if ((Skills12And13() && !Flag(513)) || (!Skills12And13() && Flag(314))) {
            // Reached by a hero with Skills12And13 but without flag 513, or by one without the
            // skills who has flag 314. A hero with neither the skills nor 314 gets no answer at
            // night.
            Talk(tree235, 1, 6, 4, 0, SideDoorConversation);
        }
        return 1;
    case kGuildDoor:
        if (wanted) {
            Say(tree235, 57, 8, 59);
        } else if (IsDay()) {
            GuildDoorScript(false);
        } else {
            Say(tree235, 14, 4, 4);
        }
        return 0;
    case kHouseDoor:
        if (wanted) {
            Say(tree235, 57, 8, 59);
            return 0;
        }
        if (!fight) {
            // Outside these hours flag 227 decides: with it the conversation opens, without it the
            // hero walks in at any hour. At 23:30 the time is 84600, above 82800, so the flag is
            // asked.
            if (Time() >= kHouseOpens && Time() <= kHouseCloses) {
                EnterHouse();
            } else if (Flag(227)) {
                Talk(tree235, 1, 55, 4, 4, HouseDoorConversation);
            } else {
                EnterHouse();
            }
        }
        return 1;
    case kSpot60Noun:
        if (scene == kSpot60) {
            if (KzScript* script = NewScript(30)) {
                script->AddBlockInput(kKzFromStart, 1);
                if (hero != nullptr) {
                    script->AddAnimate(kKzAfterPrevious, 100, hero, 48, -1);
                }
                script->AddUnblockInput(kKzAfterPrevious, 100, 1);
                script->Start();
            }
            return 1;
        }
        Say(tree235, 25, 1, 0);
        return 0;
    default:
        return 1;
    }
}

void KzStage230Room::GateScript() {
    // Several steps move the hero, so without him no script is made and the gate stays shut.
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 10);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddFaceEntry(kKzAfterPrevious, 300, hero, 6, 0);
    SayIn(script, kKzAfterPrevious | kKzDetached, 0, tree235, 57, 8, 2);
    script->AddFaceEntry(kKzAfterPrevious, 300, hero, 53, -1);
    script->AddPlaySample(kKzWithPrevious, 0, kGateSound, 1.0, 0);
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 200, gate, Kz2DObject::kLastFrame, 0, 0);
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 52);
    // The room change runs beside the walk to entry 52 with a delay of 1000, so it does not wait
    // for the hero to arrive. The opening spell lets the walk end first.
    script->AddRoomChange(kKzWithPrevious, 1000, kWestGate, 0, 2, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage230Room::GuildDoorScript(bool walk) {
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 10);
    // The spell passes walk, so the hero first goes to entry 7; an act on the door leaves this
    // walk out.
    if (walk && hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 7, 0);
    }
    SayIn(script, kKzAfterPrevious, 0, tree235, 14, 4, 0);
    script->AddPlaySample(kKzWithPrevious, 500, kGuildDoorSound, 1.0, 0);
    script->AddRoomChange(kKzAfterPrevious, 500, kGuild, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 10, 1);
    script->Start();
}

// The side door opens and the hero goes through; the script starts here.
void KzStage230Room::AddOpenDoorSteps(KzScript* script, bool unblock, int32_t soundDelay) {
    // The game's hero pointer goes before the room's. If it is null the door still opens and just
    // the walk is left out.
    KzCharacter* who = services->game != nullptr ? static_cast<KzCharacter*>(services->game->hero) : hero;
    script->AddPlaySample(kKzAfterPrevious, soundDelay, kSideDoorOpens, 1.0, 0);
    if (sideDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, sideDoor, 0, 0, 0);
    }
    if (Skills12And13()) {
        script->AddSetFlag(kKzAfterPrevious, 0, 175);
    }
    // The region opens for this walk and is soft-blocked again behind the hero, so the two steps
    // must stay on either side of the walk.
    script->AddUnblockRegion(kKzAfterPrevious, 0, kSideDoorRegion);
    if (who != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 500, who, 29, 0);
    }
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, kSideDoorRegion);
    // Only with unblock set does the script end and start here. SideDoorConversation passes false
    // because it adds its own unblock step and calls Start itself; with true the script would be
    // started twice.
    if (unblock) {
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
        script->Start();
    }
}

int32_t KzStage230Room::CastSpell(int32_t noun, int32_t verb) {
    const bool wanted = raidStarted != 0;
    const bool fight = fightActive != 0;
    if (verb == kLightSpell) {
        if (fight) {
            if (words->scene == kNightFight) {
                Say(tree235, 0, 30, 38);
            }
            // During the fight the spell turns the lights on for a while: kLightsOn reaches
            // StartLights through RunCode, and kLightsOff calls FadeLights with a delay of 5000
            // behind the line.
            if (KzScript* script = NewScript(10)) {
                AddCode(script, kKzFromStart, 0, kLightsOn);
                SayIn(script, kKzAfterPrevious, 0, tree235, 0, 30, 38);
                AddCode(script, kKzAfterPrevious, 5000, kLightsOff);
                script->Start();
            }
            return 0;
        }
        if (Flag(27)) {
            Say(tree235, 0, 30, 3);
            return 0;
        }
        if (!Skills12And13() && !Flag(263)) {
            Say(tree235, 0, 30, 60);
            return 0;
        }
        return 1;
    }
    if (verb == kOpenSpell) {
        switch (noun) {
        case kGate:
            if (wanted) {
                Say(tree235, 57, 8, 59);
                return 0;
            }
            if (!fight && hero != nullptr) {
                // Unlike GateScript, this opens the gate first, then walks the hero to entry 53
                // and sets him there. The room change is queued after the walk to 52 and waits for
                // it.
                if (KzScript* script = NewScript(30)) {
                    script->AddBlockInput(kKzFromStart, 10);
                    script->AddPlaySample(kKzWithPrevious, 0, kGateSound, 1.0, 0);
                    if (gate != nullptr) {
                        script->AddAnimateToFrame(kKzWithPrevious, 200, gate, Kz2DObject::kLastFrame, 0, 0);
                    }
                    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 53);
                    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 53, 0);
                    script->AddClearRegion(kKzAfterPrevious, 0, hero);
                    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 52);
                    script->AddRoomChange(kKzAfterPrevious, 0, kWestGate, 0, 2, 0);
                    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                    script->Start();
                }
            }
            return 1;
        case kSideDoor:
            if (Flag(27)) {
                Say(tree235, 6, 4, 3);
                return 0;
            }
            // The spell leads through the side door when flag 523 is already set and the hero has
            // Skills12And13 or flag 314. With 523 unset it yields a line at most, 17 or 55, and
            // the door stays as it is.
            if (Flag(523) && (Skills12And13() || Flag(314))) {
                if (KzScript* script = NewScript(10)) {
                    script->AddBlockInput(kKzFromStart, 1);
                    AddOpenDoorSteps(script, true, 0);
                }
                return 1;
            }
            if (!Flag(523)) {
                if (Skills12And13() || Flag(314)) {
                    Say(tree235, 6, 143, 17);
                } else if (ClassBit(1)) {
                    Say(tree235, 6, 145, 55);
                }
            }
            return 0;
        case kGuildDoor:
            if (fight) {
                return 1;
            }
            if (wanted) {
                Say(tree235, 57, 8, 59);
                return 0;
            }
            if (IsDay()) {
                GuildDoorScript(true);
                return 1;
            }
            Say(tree235, 14, 4, 4);
            return 0;
        case kHouseDoor:
            if (wanted) {
                Say(tree235, 57, 8, 59);
                return 0;
            }
            // The hours are tested the other way round from Act. At 5:00 the time is 18000, below
            // 21600, and with flag 227 the spell does not open the house. Without the flag, or in
            // opening hours, the hero enters.
            if (fight || ((Time() < kHouseOpens || Time() > kHouseCloses) && Flag(227))) {
                return 1;
            }
            EnterHouse();
            return 0;
        default:
            return 1;
        }
    }
    if (verb == kForceSpell && noun == kSideDoor) {
        if (Flag(27)) {
            Say(tree235, 6, 4, 3);
            return 0;
        }
        // Skills12And13 is enough alone, while Class3 or ClassBit(1) also need flag 314. Other
        // heroes get 0 and no blast.
        if (!Skills12And13() && !((Class3() || ClassBit(1)) && Flag(314))) {
            return 0;
        }
        if (KzScript* script = NewScript(10)) {
            script->AddBlockInput(kKzFromStart, 10);
            // The value 2 gives the bang and the explosion without harm, as Blast hits the hero
            // for the value 1 alone. Flag 523 is set right after it, and at night Act can then
            // open conversation 20 at the side door.
            AddCode(script, kKzAfterPrevious, 1000, kBlastAtDoor, nullptr, 2);
            script->AddSetFlag(kKzAfterPrevious, 0, 523);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        return 1;
    }
    return 1;
}

int32_t KzStage230Room::UseItem(int32_t noun, int32_t verb) {
    if (verb != kLockPickVerb) {
        return 1;
    }
    switch (noun) {
    case kWatchDoor:
        PickWatchDoorLock();
        return 0;
    case kSideDoor:
        if (IsDay()) {
            Say(tree235, 6, 4, 5);
        } else {
            PickSideDoorLock();
        }
        return 0;
    case kHouseDoor:
        PickHouseLock();
        return 0;
    default:
        return 1;
    }
}

void KzStage230Room::EnterHouse() {
    // Serves the open house, whether by act or by spell. The hero goes to entry 60, the door
    // picture turns to frame 1, and then he walks on to 4. If the picture is missing, the walk and
    // the room change still take place.
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 1);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 60, 0);
    if (houseDoor != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, houseDoor, 1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, kGuildDoorSound, 1.0, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 4, 0);
    script->AddRoomChange(kKzAfterPrevious, 0, kHouse, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 100, 1);
    script->Start();
}

void KzStage230Room::PickHouseLock() {
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 10);
    if (UseSkill(13, 300)) {
        SayIn(script, kKzAfterPrevious, 0, tree235, 55, 49, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 4, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 0);
        script->AddPlaySample(kKzWithPrevious, 300, kLockClick, 1.0, 0);
        if (houseDoor != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, houseDoor, 1, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 500, kGuildDoorSound, 1.0, 0);
        script->AddRoomChange(kKzAfterPrevious, 0, kHouse, 0, 0, 0);
    } else {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 4, 0);
        SayIn(script, kKzAfterPrevious, 0, tree235, 55, 49, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 48, -1);
        script->AddPlaySample(kKzWithPrevious, 300, kLockClick, 1.0, 0);
        SayIn(script, kKzAfterPrevious, 10, tree235, 55, 8, 11);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage230Room::PickSideDoorLock() {
    Say(tree235, 6, 49, 0);
    if (!UseSkill(13, 300)) {
        Say(tree235, 6, 8, 11);
        return;
    }
    services->state.stagedGameLevel = 0;
    if (KzPage* page = services->CreateStagedGamePage()) {
        auto* staged = static_cast<KzStagedGamePage*>(page);
        // The notifier must be set before ShowPage, since the page reports back through it.
        // LockGameDone also restarts the ambience that is stopped below.
        staged->notifier.function = LockGameDone;
        staged->notifier.argument = 0;
        services->ShowPage(page);
    }
    services->StopAmbience(1000);
}

void KzStage230Room::LockGameDone(void*, KzCallbackArg) {
    // The callback is static and makes no use of its arguments, so the room is looked up anew;
    // null means there is no room left to act in.
    KzStage230Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->services->StartAmbience(0, 1000, 1000);
    // The lock game leaves its result in flags: 521 for the trap, 522 for leaving, neither for an
    // open lock. 521 is tested first and so wins if both are set.
    if (room->Flag(521)) {
        // The lock sprang its trap.
        if (KzScript* script = room->NewScript(10)) {
            script->AddBlockInput(kKzFromStart, 200);
            room->AddCode(script, kKzAfterPrevious, 0, kTrapSound);
            // The value 0 keeps Blast from hitting the hero, since kTrapHit deals the blow. With 1
            // here he would be hit twice.
            room->AddCode(script, kKzWithPrevious, 0, kBlastAtDoor, nullptr, 0);
            room->AddCode(script, kKzWithPrevious, 0, kTrapHit);
            script->AddUnblockInput(kKzAfterPrevious, 250, 1);
            script->Start();
        }
        return;
    }
    if (room->Flag(522)) {
        return; // left without opening it
    }
    room->AwardFlag(113);
    if (KzScript* script = room->NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 1);
        room->SayIn(script, kKzAfterPrevious, 1, room->tree235, 57, 8, 12);
        room->AddOpenDoorSteps(script, true, 0);
    }
}

void KzStage230Room::PickWatchDoorLock() {
    // This lock asks 450, where the house door and the way into the side door's lock game ask 300
    // and the side door's choice 26 asks 350.
    const bool picked = UseSkill(13, 450);
    if (hero == nullptr) {
        return;
    }
    if (!picked) {
        if (KzScript* script = NewScript(30, false)) {
            script->AddPlaySample(kKzFromStart, 0, kLockFails, 1.0, 0);
            script->AddAnimate(kKzWithPrevious, 100, hero, 48, -1);
            SayIn(script, kKzAfterPrevious, 0, tree235, 4, 8, 11);
            script->Start();
        }
        return;
    }
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    KzCharacter* guard = doorGuard;
    if (Flag(366)) {
        script->AddBlockInput(kKzFromStart, 100);
        script->AddPlaySample(kKzAfterPrevious, 0, kLockOpens, 1.0, 0);
        script->AddAnimate(kKzWithPrevious, 100, hero, 48, -1);
        script->AddPlaySample(kKzAfterPrevious, 1, kWatchDoorOpens, 1.0, 0);
        if (guard != nullptr) {
            script->AddShowModel(kKzAfterPrevious, 0, guard);
        }
        if (watchDoor != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, watchDoor, 1, 0, 0);
        }
        if (guard != nullptr) {
            script->AddWalkToEntryPosition(kKzAfterPrevious, 500, guard, 5);
        }
        SayIn(script, kKzAfterPrevious, 0, tree235, 57, 8, 51);
        AddCode(script, kKzWithPrevious, 0, kWatchTuneCode);
        script->AddNoticeMessage(kKzWithPrevious, 3000, 49, 0, -1);
        if (guard != nullptr) {
            script->AddHideModel(kKzAfterPrevious, 0, guard);
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    } else {
        script->AddBlockInput(kKzFromStart, 10);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 48, -1);
        script->AddPlaySample(kKzWithPrevious, 0, kLockOpens, 1.0, 0);
        script->AddPlaySample(kKzAfterPrevious, 1, kWatchDoorOpens, 1.0, 0);
        if (guard != nullptr) {
            script->AddShowModel(kKzAfterPrevious, 0, guard);
        }
        if (watchDoor != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, watchDoor, 1, 0, 0);
        }
        if (guard != nullptr) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 500, guard, 5, 0);
        }
        SayIn(script, kKzAfterPrevious, 10, tree235, 4, 49, 0);
        SayIn(script, kKzAfterPrevious, 10, tree235, 57, 8, 47);
        SayIn(script, kKzAfterPrevious, 10, tree235, 4, 8, 8);
        if (guard != nullptr) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 500, guard, 6, 0);
        }
        if (watchDoor != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, watchDoor, 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 1, kKnock, 1.0, 0);
        if (guard != nullptr) {
            script->AddHideModel(kKzAfterPrevious, 0, guard);
        }
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
        // Set last, after the guard is back inside, so a script that stops early leaves the first
        // scene to be played again.
        script->AddSetFlag(kKzAfterPrevious, 0, 366);
    }
    script->Start();
}

// The people.

int32_t KzStage230Room::PassFilter(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

int32_t KzStage230Room::DoorGuardFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    // Just the query is answered here, to name entry 3 for the act; the act itself passes on with
    // 1.
    if (type == KzQueryOf(kKzEventAct) && event != nullptr) {
        event->entryPoint = 3;
    }
    return 1;
}

int32_t KzStage230Room::ResidentFilter(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage230Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    switch (type) {
    case kKzEventLook:
        room->services->ShowMessageText(room->tree230, 11, 1, 0, 1);
        return 0;
    case kKzEventAttack:
        room->services->ShowMessageText(room->tree230, 11, 37, 0, 1);
        return 0;
    // Acts and items on the figure itself end here with 0; the talk with the resident is started
    // from the hot spot kResidentPlace in Act.
    case kKzEventAct:
    case kKzEventUseItem:
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage230Room::ResidentConversation(KzConversationHookArgs* args, int32_t kind) {
    KzStage230Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    // Class3 gets flag 220 when the talk ends, whatever was chosen, and already at choice 27.
    if (kind == kKzTalkEnds && room->Class3()) {
        room->SetFlag(220, true);
    }
    if (kind == kKzTalkChosen) {
        switch (args->condition) {
        case 27:
            if (room->Class3()) {
                room->SetFlag(220, true);
            }
            break;
        case 30:
            room->SetFlag(30, true);
            break;
        case 38:
            // Flag 266 also takes away the look line of the scene kResidentLater. standingRewarded
            // holds the 100 points of standing to a single award, however often the line is
            // chosen.
            room->SetFlag(266, true);
            if (room->standingRewarded == 0) {
                room->standingRewarded = 1;
                room->AdjustStanding(100);
            }
            break;
        default:
            break;
        }
    }
    return 1;
}

namespace {
KzInventoryItem* iActiveItem(KzRoomServices* services) {
    // Null stands both for nothing selected and for no interface; the filters that call this treat
    // the two alike.
    return services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
}
} // namespace

int32_t KzStage230Room::HeroFilter(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage230Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    const KzInventoryItem* item = iActiveItem(room->services);
    if (item == nullptr) {
        return 1;
    }
    // The hero is marked as cured when Poison(0, 5) answers nonzero, the same test that
    // OnPoisonTick makes. A later tick that sees cured ends the repeat. Nothing is returned here,
    // so the use of the item goes on.
    if (item->item == kAntidote && type == kKzEventUseItem && room->services->heroStats != nullptr &&
        room->services->heroStats->Poison(0, 5) != 0) {
        room->cured = 1;
    }
    // These two items are refused with a line while the assailant still stands in the night fight.
    // Flag 267 comes from kAssailantTakesPlace, so it is set once he has been put in his place.
    if ((item->item == 101194 || item->item == 101195) && room->words->scene == kNightFight &&
        Health(room->assailant) > 0 && room->Flag(267)) {
        room->Say(room->tree235, 0, 124, 38);
        return 0;
    }
    return 1;
}

bool KzStage230Room::AnyAmbusherStanding() const {
    for (KzCharacter* a : ambushers) {
        // A null entry counts as fallen, so an ambusher who is not there does not block the search
        // in AssailantAct.
        if (a != nullptr && Health(a) > 0) {
            return true;
        }
    }
    return false;
}

int32_t KzStage230Room::AssailantFilter(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage230Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (type == kKzEventLook) {
        // RunCode hooks this filter to the assailant when he takes his place for the fight and
        // when he is put at the ambush, so the line has to fit both: key 6 during the fight, 15
        // outside it.
        room->Say(room->tree230, room->fightActive != 0 ? 6 : 15, 1, 0);
        return 0;
    }
    if (type == kKzEventAct) {
        return room->AssailantAct();
    }
    return 1;
}

int32_t KzStage230Room::AssailantAct() {
    const int32_t scene = words->scene;
    // While he has health left, an act gives a line and nothing more. Once fallen he can be
    // searched in the network fight alone; in the night fight OnDefeat hands over the item itself.
    if (Health(assailant) > 0) {
        Say(tree230, scene == kNightFight || scene == kNetworkFight ? 6 : 15, 4, 0);
        return 0;
    }
    if (scene != kNetworkFight) {
        return 1;
    }
    if (AnyAmbusherStanding()) {
        Say(tree230, 14, 4, 55);
        return 0;
    }
    if (KzScript* script = NewScript(20)) {
        SayIn(script, kKzFromStart, 10, tree230, 14, 4, 0);
        // kVictoryItem adds the item and awards flag 669. kVictoryFlag awards and sends 405 at the
        // very end, behind the fade to black and flag 267.
        AddCode(script, kKzAfterPrevious, 10, kVictoryItem);
        script->AddViewLightFade(kKzAfterPrevious, 0, KzVector{0.0, 0.0, 0.0}, 1000);
        script->AddSetFlag(kKzAfterPrevious, 0, 267);
        AddCode(script, kKzAfterPrevious, 0, kVictoryFlag);
        script->Start();
    }
    return 1;
}

void KzStage230Room::Ambush() {
    KzScript* script = NewScript(35);
    if (script == nullptr) {
        return;
    }
    SayIn(script, kKzFromStart, 0, tree235, 57, 8, Class3() ? 31 : 33);
    // RunCode puts the assailant at entry 59 here. kThrowAtHero launches the projectile from him,
    // so he has to stand there before it runs.
    AddCode(script, kKzWithPrevious, 200, kAssailantToAmbush);
    if (assailant != nullptr) {
        script->AddCommand(kKzAfterPrevious, 0, assailant, 24, nullptr);
    }
    AddCode(script, kKzAfterPrevious, 600, kThrowAtHero);
    // This script leaves the input free until the throw and blocks it for the hero's reaction
    // alone, command 28 and animation 47.
    script->AddBlockInput(kKzAfterPrevious, 0);
    if (hero != nullptr) {
        script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
        script->AddAnimate(kKzAfterPrevious, 200, hero, 47, -1);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    SayIn(script, kKzAfterPrevious | kKzDetached, 0, tree235, 57, 8, Class3() ? 34 : 35);
    // ClassBit(4) is asked first, then ClassBit(5), and the rest get 221, so exactly one of the
    // three flags is set. A hero with both bits gets 130.
    script->AddSetFlag(kKzAfterPrevious, 0, ClassBit(4) ? 130 : ClassBit(5) ? 270 : 221);
    if (assailant != nullptr) {
        script->AddCommand(kKzAfterPrevious, 1000, assailant, 25, nullptr);
    }
    AddCode(script, kKzAfterPrevious, 200, kAssailantLeaves);
    script->Start();
}

// The contact.

void KzStage230Room::ContactTalkStarts() {
    // Flag 545 and the day are stored before the script is tried, so the meeting counts as begun
    // even if the contact or the script is missing.
    SetFlag(545, true);
    services->state.words1252[2] = Day();
    KzScript* script = contact != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 1);
    // The region is opened before the contact walks to entry 18; Murder soft-blocks it again near
    // its end.
    script->AddUnblockRegion(kKzAfterPrevious, 0, kContactRegion);
    AddCode(script, kKzAfterPrevious, 0, kComesIntoView, contact);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 10, contact, 18, 0);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzWithPrevious, 0, hero, 17, 0);
    }
    SayIn(script, kKzAfterPrevious, 300, tree230, 1, 8, 1);
    // The hook carries the scene on: choice 43 in ContactConversation plays the interlude and
    // starts Murder.
    script->AddConversation(kKzAfterPrevious, 100, tree230, 1, 8, 42, TalkHook(ContactConversation), 0);
    script->AddUnblockInput(kKzAfterPrevious, 100, 1);
    script->Start();
}

int32_t KzStage230Room::ContactFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage230Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (event != nullptr) {
            // Entry 17 is also where ContactTalkStarts sends the hero, so a later talk takes place
            // at the same spot.
            event->entryPoint = 17;
        }
        return 1;
    case kKzEventAct:
        if (room->Flag(547)) {
            room->Talk(room->tree230, 0, 13, 4, 0, ContactConversation);
        } else if (room->Flag(546)) {
            room->Talk(room->tree230, 0, 12, 4, 0, ContactConversation);
        } else {
            room->Talk(room->tree230, 0, 1, 8, 42, ContactConversation);
        }
        return 0;
    case kKzEventUseItem: {
        const KzInventoryItem* item = iActiveItem(room->services);
        const int32_t id = item != nullptr ? item->item : 0;
        if (id == kAntidote) {
            if (room->Flag(546)) {
                room->Say(room->tree230, 5, 8, 11);
            } else {
                room->SaveContact();
            }
        } else if (id == kContactToken) {
            room->ContactTakesItem();
        }
        return 0;
    }
    case kKzEventLook:
    case kKzEventAttack:
        return 0;
    default:
        return 1;
    }
}

void KzStage230Room::SaveContact() {
    // Standing and flag 550 are given at once, not as script steps. LoseStanding, still waiting
    // from Murder, sees 550 when its turn comes and takes nothing away.
    AdjustStanding(250);
    AwardFlag(550);
    KzCharacter* guard = streetGuard;
    if (KzScript* script = hero != nullptr && contact != nullptr ? NewScript(35) : nullptr) {
        script->AddBlockInput(kKzFromStart, 100);
        script->AddApproach(kKzAfterPrevious, 10, hero, contact);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 56, 0);
        script->AddAnimate(kKzAfterPrevious, 800, hero, 56, 2);
        SayIn(script, kKzAfterPrevious, 10, tree230, 13, 85, 0);
        // The guard is optional. He is shown and put at entry 56 before he is told to approach the
        // hero; without him the scene still ends in the hall.
        if (guard != nullptr) {
            AddCode(script, kKzAfterPrevious, 0, kComesIntoView, guard);
            script->AddPlaceAtEntry(kKzAfterPrevious, 0, guard, 56, 0);
            script->AddSetMotion(kKzAfterPrevious, 0, guard, 2);
            script->AddApproach(kKzAfterPrevious, 0, guard, hero);
            script->AddFaceObject(kKzWithPrevious, 4000, hero, guard);
        }
        SayIn(script, kKzAfterPrevious, 10, tree230, 4, 8, 2);
        script->AddRoomChange(kKzAfterPrevious, 0, kHall, 0, 0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
        script->Start();
    }
    // One antidote is taken away, and only if the hero holds it. This happens even when no script
    // could be made, as the standing and the flag were given too.
    if (services->inventory != nullptr && HasItem(kAntidote)) {
        services->inventory->Add(kAntidote, -1, KzInventoryMgr::kHero);
    }
}

void KzStage230Room::ContactTakesItem() {
    // rewardGiven holds the trade to one time: the first token costs 50 standing and is answered
    // with condition 0, a second one with condition 47. With neither 546 nor 547 set, nothing
    // happens. 546 is asked first, so it picks noun 12 even if 547 is set too.
    if (words->rewardGiven == 0 && (Flag(546) || Flag(547))) {
        AdjustStanding(-50);
        services->PayMoney(-250, 1, 1);
        // ContactConversation can also hand out kReward, at choice 52; GiveItemOnce keeps the hero
        // from getting a second one while he holds the first.
        GiveItemOnce(kReward);
        Say(tree230, Flag(546) ? 12 : 13, 97, 0);
        words->rewardGiven = 1;
    } else if (Flag(546)) {
        Say(tree230, 12, 97, 47);
    } else if (Flag(547)) {
        Say(tree230, 13, 97, 47);
    }
}

int32_t KzStage230Room::ContactConversation(KzConversationHookArgs* args, int32_t kind) {
    KzStage230Room* room = Current();
    if (room == nullptr || args == nullptr || kind != kKzTalkChosen) {
        return 1;
    }
    // The tune starts before the script, whose first code stops the street's ambience beneath it.
    if (args->condition == 43) {
        room->PlayInterlude();
        room->Murder();
    } else if (args->condition == 52) {
        room->GiveItemOnce(kReward);
    }
    return 1;
}

void KzStage230Room::PlayInterlude() {
    if (tune != nullptr) {
        // The value 106 travels with the callback and is compared in ResumeAmbience, so both
        // places must keep the same number. The ambience that Murder stops comes back this way.
        tune->Set(ResumeAmbience, 106);
        tune->Play();
    }
}

void KzStage230Room::ResumeAmbience(void*, KzCallbackArg value) {
    KzStage230Room* room = Current();
    if (room != nullptr && value == 106) {
        room->services->StartAmbience(0, 1000, 1000);
    }
}

void KzStage230Room::Murder() {
    // Without the assailant or the contact there is nobody to act it out:
    // the conversation only ends.
    KzCharacter* a = assailant;
    KzCharacter* c = contact;
    KzScript* script = a != nullptr && c != nullptr && hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 1);
    AddCode(script, kKzAfterPrevious, 0, kAmbience, nullptr, 0);
    // He must be at entry 59 before the turns and the throw, since he and the contact face each
    // other from where they stand and the projectile starts from him.
    AddCode(script, kKzAfterPrevious, 0, kAssailantToAmbush);
    script->AddCommand(kKzAfterPrevious, 0, a, 24, nullptr);
    script->AddFaceObject(kKzAfterPrevious, 300, c, a);
    script->AddFaceObject(kKzAfterPrevious, 0, a, c);
    AddCode(script, kKzAfterPrevious, 2500, kThrowAtContact);
    script->AddPlaySample(kKzAfterPrevious, 800, kThrowSound, 1.0, 0);
    script->AddFaceObject(kKzAfterPrevious, 0, hero, a);
    script->AddAnimate(kKzAfterPrevious, 100, c, 22, 0);
    script->AddSetMotion(kKzAfterPrevious, 0, c, 3);
    script->AddFaceObject(kKzAfterPrevious, 0, hero, c);
    AddCode(script, kKzAfterPrevious, 2500, kAssailantGoes);
    AddCode(script, kKzAfterPrevious, 1000, kAssailantLeaves);
    // From here on flag 547 changes the answers: an act on the contact opens the talk under noun
    // 13, and a knock at the watch door can report the deed.
    script->AddSetFlag(kKzAfterPrevious, 0, 547);
    // LoseStanding waits for a delay of 60100. The step is detached so that the region and the
    // input below do not wait with it, and the player has that time to use the antidote or to
    // knock at the watch door.
    script->AddCall(kKzAfterPrevious | kKzDetached, 60100, LoseStanding);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, kContactRegion);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage230Room::LoseStanding(KzScriptAtom*) {
    KzStage230Room* room = Current();
    // Flag 550 comes from SaveContact or from a report at the watch door. It means the player
    // acted in time, so nothing is lost and 546 stays unset.
    if (room == nullptr || room->Flag(550)) {
        return kKzAtomFinished;
    }
    room->services->state.words1252[2] = room->Day();
    room->SetFlag(546, true);
    room->Say(room->tree230, 5, 8, 11);
    // standingLost keeps the loss to a single time. The new value is worked out from the present
    // one: 300 becomes 200.
    if (room->words->standingLost == 0) {
        room->words->standingLost = 1;
        if (KzHeroStats* stats = room->services->heroStats) {
            stats->SetAttribute(5, stats->GetSkill(5) - 100);
            stats->AdjustStanding(0);
        }
    }
    return kKzAtomFinished;
}

// The doors' conversations.

int32_t KzStage230Room::SideDoorConversation(KzConversationHookArgs* args, int32_t kind) {
    KzStage230Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (kind == kKzTalkOffer) {
        const bool lockLine =
            args->noun == 6 && args->verb == 4 && (args->condition == 8 || args->condition == 26);
        return lockLine && (stats == nullptr || stats->GetSkill(13) == 0) ? 0 : 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    KzCharacter* hero = room->hero;
    switch (args->condition) {
    case 6:
    case 9:
        // Both choices end in the blast with the value 1, which hits the hero with a strength
        // taken from his distance to entry 50; they differ in the animations and the delays. The
        // blow may set 523 in HitHero, and that changes the door's later answers.
        if (KzScript* script = hero != nullptr ? room->NewScript(args->condition == 6 ? 10 : 30) : nullptr) {
            script->AddBlockInput(kKzFromStart, args->condition == 6 ? 0 : 1);
            if (args->condition == 6) {
                script->AddAnimate(kKzAfterPrevious, 500, hero, 54, 2);
            } else {
                script->AddAnimate(kKzAfterPrevious, 10, hero, 28, 2);
                script->AddAnimate(kKzWithPrevious, 2000, hero, 80, 0);
            }
            room->AddCode(script, kKzAfterPrevious, 0, kBlastAtDoor, nullptr, 1);
            // LockGameDone reads 521 as the sign of the trap, so the mark is cleared once the
            // blast has gone off.
            script->AddClearFlag(kKzAfterPrevious, 0, 521);
            script->AddUnblockInput(kKzAfterPrevious, args->condition == 6 ? 250 : 0, 1);
            script->Start();
        }
        return 1;
    case 8:
        room->PickSideDoorLock();
        return 1;
    case 23: {
        room->services->CloseTopPage();
        KzScript* script = hero != nullptr ? room->NewScript(30) : nullptr;
        if (script == nullptr) {
            return 1;
        }
        int32_t result = 0;
        script->AddBlockInput(kKzFromStart, 1);
        script->AddAnimate(kKzAfterPrevious, 10, hero, 28, 2);
        script->AddAnimate(kKzWithPrevious, 2000, hero, 80, 0);
        if (room->UseSkill(0, 425)) {
            // unblock is false because the script is ended and started below, for success and
            // failure alike.
            room->AddOpenDoorSteps(script, false, 0);
        } else if (room->ClassBit(1)) {
            room->Say(room->tree235, 6, 8, 27);
        } else if (room->Class3()) {
            room->Say(room->tree235, 6, 8, 28);
        } else {
            result = 1;
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        return result;
    }
    case 26:
        if (KzScript* script = room->NewScript(30)) {
            script->AddBlockInput(kKzFromStart, 1);
            room->SayIn(script, kKzAfterPrevious, 0, room->tree235, 6, 49, 0);
            // This attempt at 350 is settled by the skill alone: no lock game, and so no trap. The
            // delay of 500 keeps the door's sound behind that of the lock.
            if (room->UseSkill(13, 350)) {
                script->AddPlaySample(kKzAfterPrevious, 0, kLockOpens, 1.0, 0);
                room->AddOpenDoorSteps(script, false, 500);
            } else {
                script->AddPlaySample(kKzAfterPrevious, 0, kLockFails, 1.0, 0);
                room->SayIn(script, kKzAfterPrevious, 1000, room->tree235, 6, 8, 11);
            }
            script->AddUnblockInput(kKzAfterPrevious, 250, 1);
            script->Start();
        }
        return 1;
    default:
        return 1;
    }
}

int32_t KzStage230Room::HouseDoorConversation(KzConversationHookArgs* args, int32_t kind) {
    KzStage230Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (kind == kKzTalkOffer) {
        if (args->condition == 8) {
            return room->Skills12And13() ? 1 : 0;
        }
        if (args->condition == 52) {
            return room->HasItem(kHouseKey) ? 1 : 0;
        }
        return 1;
    }
    // The three choices below all move the hero, so without him the conversation just goes on.
    if (kind != kKzTalkChosen || room->hero == nullptr) {
        return 1;
    }
    KzCharacter* hero = room->hero;
    if (args->condition == 6) {
        if (KzScript* script = room->NewScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 500, hero, 54, 2);
            // Detached, so the unblock step need not wait for the line to end.
            room->SayIn(script, kKzAfterPrevious | kKzDetached, 1, room->tree235, 55, 8, 6);
            script->AddUnblockInput(kKzAfterPrevious, 250, 1);
            script->Start();
        }
    } else if (args->condition == 8) {
        room->PickHouseLock();
    } else if (args->condition == 52) {
        // The key needs no skill test, and nothing here removes it, so it stays with the hero for
        // the next visit.
        if (KzScript* script = room->NewScript(20)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 4, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 48, -1);
            script->AddPlaySample(kKzWithPrevious, 300, kLockClick, 1.0, 0);
            if (room->houseDoor != nullptr) {
                script->AddAnimateToFrame(kKzAfterPrevious, 0, room->houseDoor, 1, 0, 0);
            }
            script->AddPlaySample(kKzWithPrevious, 500, kGuildDoorSound, 1.0, 0);
            script->AddRoomChange(kKzAfterPrevious, 0, kHouse, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    return 1;
}

int32_t KzStage230Room::WatchDoorConversation(KzConversationHookArgs* args, int32_t kind) {
    KzStage230Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (kind == kKzTalkOffer) {
        // The side door reads skill 13 itself for its lock lines; this door goes by Skills12And13,
        // so the two can offer different lines to the same hero.
        const bool lockLine = args->noun == 4 && args->verb == 4 && args->condition == 8;
        return lockLine && !room->Skills12And13() ? 0 : 1;
    }
    if (kind != kKzTalkChosen || args->noun != 4 || args->verb != 4) {
        return 1;
    }
    if (args->condition == 6) {
        // The page is closed before the knock script is built and started, so the scene at the
        // door is not played behind an open conversation.
        room->services->CloseTopPage();
        room->KnockAtWatchDoor();
        return 0;
    }
    if (args->condition == 8) {
        room->PickWatchDoorLock();
    }
    return 1;
}

void KzStage230Room::KnockAtWatchDoor() {
    KzCharacter* guard = doorGuard;
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 100);
    script->AddAnimate(kKzAfterPrevious, 1, hero, 54, 2);
    script->AddPlaySample(kKzAfterPrevious, 1, kKnock, 1.0, 0);
    if (watchDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 1000, watchDoor, 1, 0, 0);
    }
    if (guard != nullptr) {
        script->AddShowModel(kKzAfterPrevious, 0, guard);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 100, guard, 5);
    }
    // Adds its steps at the point where it is called, while the script is being built. The two
    // branches that lead to the hall leave it out, as the room change ends the scene there.
    auto closeAgain = [&] {
        if (guard != nullptr) {
            script->AddWalkToEntryPosition(kKzAfterPrevious, 1500, guard, 6);
        }
        if (watchDoor != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, watchDoor, 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 1, kKnock, 1.0, 0);
    };
    // The order of the tests matters. Flag 312 without 395 goes before all else. 546 means the
    // delay after the murder has run out: 5 points and the hall. With 550, or without 547, there
    // is nothing to report and the door closes again. What remains is 547 alone: 50 points and
    // flag 550, which also keeps the waiting LoseStanding from taking anything.
    if (Flag(312) && !Flag(395)) {
        AwardFlag(642);
        SayIn(script, kKzAfterPrevious, 10, tree235, 57, 8, 46);
        closeAgain();
    } else if (Flag(546)) {
        // The standing changes while the script is built; flag 190 waits for its step, behind the
        // guard's line.
        AdjustStanding(5);
        SayIn(script, kKzAfterPrevious, 10, tree230, 3, 28, 11);
        script->AddSetFlag(kKzAfterPrevious, 1, 190);
        script->AddRoomChange(kKzAfterPrevious, 0, kHall, 0, 0, 0);
    } else if (Flag(550) || !Flag(547)) {
        SayIn(script, kKzAfterPrevious, 100, tree235, 4, 8, 6);
        closeAgain();
    } else {
        // The murder seen and not reported.
        AdjustStanding(50);
        AwardFlag(550);
        SayIn(script, kKzAfterPrevious, 10, tree230, 3, 28, 10);
        script->AddRoomChange(kKzAfterPrevious, 0, kHall, 0, 0, 0);
    }
    if (guard != nullptr) {
        script->AddHideModel(kKzAfterPrevious, 0, guard);
    }
    script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    script->Start();
}

// The fight.

void KzStage230Room::FightStarts() {
    words->fightBegun = 1;
    // OnDefeat opens the street again with UnsealStreet when the assailant falls.
    SealStreet();
    if (KzScript* script = NewScript(30)) {
        AddCode(script, kKzFromStart, 0, kAssailantTakesPlace);
        if (assailant != nullptr) {
            // The 4 must follow kAssailantTakesPlace, because that code sends 0 to the same
            // property and would undo it.
            script->AddSendProperty17(kKzAfterPrevious, 0, assailant, 4);
        }
        script->Start();
    }
}

void KzStage230Room::RefreshMaxHealth() {
    KzHeroStats* stats = services->heroStats;
    if (stats != nullptr && stats->maxHealthOverride <= 0) {
        stats->MaxHealth();
    }
}

int32_t KzStage230Room::AssailantAttackFilter(KzCharacter* target, KzAttackRecord* attack, int32_t*) {
    KzStage230Room* room = Current();
    if (room == nullptr || target == nullptr || attack == nullptr) {
        return 1;
    }
    KzCharacter* assailant = room->assailant;
    if (target == assailant && assailant != nullptr) {
        // The first blow against him sends the 4 again; the mark is cleared so that later blows do
        // not repeat it.
        if (room->firstAssailantHit != 0) {
            room->firstAssailantHit = 0;
            assailant->SendProperty17(4);
        }
        if (room->words->scene == kNightFight && attack->attacker == room->hero) {
            // Works out what the blow will leave. With a maximum of 200 the line comes at 1 to
            // 150: health 160 and strength 20 leave 140, and it plays. Strength 160 leaves 0,
            // which is outside the range, and OnDefeat has its own line for that.
            const int32_t remaining = Health(assailant) - attack->strength;
            KzStats* stats = assailant->GetStats();
            // Without stats the maximum is 0 and the range from 1 to 0 is empty, so the line
            // cannot come.
            const int32_t most = stats != nullptr ? stats->MaxHealth() : 0;
            if (remaining >= 1 && remaining <= (3 * most) / 4 && room->words->yieldShown == 0) {
                room->words->yieldShown = 1;
                if (KzScript* script = room->NewScript(20, false)) {
                    script->AddStopAction(kKzFromStart, 0, assailant);
                    script->AddCommand(kKzAfterPrevious, 0, assailant, 285, nullptr);
                    room->SayIn(script, kKzAfterPrevious, 0, room->tree230, 6, 8, 23);
                    script->AddStopAction(kKzAfterPrevious, 0, assailant);
                    script->Start();
                }
            }
        }
        return 1;
    }
    // The first blow the assailant aims at the hero in the fight starts the poison. firstHeroHit
    // is cleared at once, so the next blow does not start a second row of ticks.
    if (target == room->hero && assailant != nullptr && attack->attacker == assailant &&
        room->firstHeroHit != 0 && room->fightActive != 0) {
        room->firstHeroHit = 0;
        if (KzScript* script = room->NewScript(20)) {
            script->AddStopAction(kKzFromStart, 0, assailant);
            script->AddCommand(kKzAfterPrevious, 0, assailant, 285, nullptr);
            if (room->words->scene == kNetworkFight && room->words->tauntShown == 0) {
                room->words->tauntShown = 1;
                room->SayIn(script, kKzAfterPrevious, 0, room->tree230, 6, 8, 14);
            }
            if (room->words->scene == kNightFight) {
                room->SayIn(script, kKzAfterPrevious, 0, room->tree230, 5, 8, 14);
                room->SayIn(script, kKzAfterPrevious, 0, room->tree230, 6, 8, 15);
            }
            script->AddStopAction(kKzAfterPrevious, 0, assailant);
            // The poison must be in place before the ticks start: OnPoisonTick returns without
            // counting when Poison(0, 5) answers 0.
            room->AddCode(script, kKzAfterPrevious, 0, kPoisonHero);
            room->StartPoisonTicks(script);
            script->Start();
        }
    }
    return 1;
}

uint32_t KzStage230Room::OnPoisonTick(KzScriptAtom* atom) {
    KzStage230Room* room = Current();
    KzHeroStats* stats = room != nullptr ? room->services->heroStats : nullptr;
    if (stats == nullptr) {
        return kKzAtomFinished;
    }
    room->RefreshMaxHealth();
    if (stats->Poison(0, 5) == 0) {
        return kKzAtomFinished;
    }
    const int32_t old = room->poisonCounter;
    room->poisonCounter = old + 3;
    if (old == 12 && !room->Flag(94)) {
        if (KzScript* script = room->NewScript(10, false)) {
            room->SayIn(script, kKzFromStart, 0, room->tree235, 57, 8, 40);
            script->Start();
        }
    } else if (room->poisonCounter > 24 && !room->Flag(94)) {
        if (KzScript* script = room->NewScript(10, false)) {
            room->SayIn(script, kKzFromStart, 0, room->tree230, 5, 8, 17);
            script->Start();
        }
    }
    // A tick that goes on and one that ends return the same value, so the repeat is stopped in the
    // atom itself. The counter goes back to 0 for a later poisoning.
    if (room->cured != 0 || stats->value[KzStats::kHealth] <= 0 || room->poisonCounter > 30) {
        room->poisonCounter = 0;
        if (atom != nullptr) {
            atom->repeatMode = 0;
            atom->repeatValue = 0;
        }
    }
    return kKzAtomFinished;
}

int32_t KzStage230Room::OnDefeat(KzCharacter* fallen) {
    KzStage230Room* room = Current();
    // For anyone else who falls the answer is 1 and the fight goes on; it ends with the assailant
    // alone.
    if (room == nullptr || fallen == nullptr || fallen != room->assailant.Get()) {
        return 1;
    }
    KzCharacter* assailant = fallen;
    room->assailantDefeated = 1;
    room->UnsealStreet();
    // The street has been opened for both fights, but this scene belongs to the night fight. In
    // the network fight the item and the flags wait for AssailantAct.
    if (room->words->scene == kNightFight) {
        if (KzScript* script = room->NewScript(20)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddSendProperty17(kKzFromStart, 0, assailant, 0);
            room->SayIn(script, kKzAfterPrevious, 0, room->tree230, 6, 8, 16);
            script->AddCommand(kKzAfterPrevious, 200, assailant, 18, nullptr);
            // The contact region and the back lane are opened before the rescuer is shown and
            // walks up to the hero.
            script->AddUnblockRegion(kKzAfterPrevious, 0, kContactRegion);
            script->AddUnblockRegion(kKzAfterPrevious, 0, kBackLane);
            KzCharacter* rescuer = room->rescuer;
            if (rescuer != nullptr && room->hero != nullptr) {
                room->AddCode(script, kKzAfterPrevious, 0, kComesIntoView, rescuer);
                script->AddApproach(kKzAfterPrevious, 2500, rescuer, room->hero);
                script->AddFaceObject(kKzAfterPrevious, 0, rescuer, room->hero);
                script->AddFaceObject(kKzAfterPrevious, 0, room->hero, rescuer);
            }
            room->AddCode(script, kKzAfterPrevious, 0, kHeroWeak);
            room->AddCode(script, kKzAfterPrevious, 0, kVictoryItem);
            room->SayIn(script, kKzAfterPrevious, 200, room->tree230, 8, 8, 24);
            if (room->hero != nullptr) {
                script->AddAnimate(kKzAfterPrevious, 800, room->hero, 22, 1);
            }
            room->AddCode(script, kKzAfterPrevious, 0, kFadeOutView);
            script->AddRoomChange(kKzAfterPrevious, 2000, kHall, 0, 0, 0);
            script->AddSoftBlockRegion(kKzWithPrevious, 0, kContactRegion);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    // Awarded in both fights, even if no script could be made. OnPoisonTick reads flag 94 and
    // speaks no more lines from then on.
    room->AwardFlag(94);
    return 0;
}

// The room's script codes.

uint32_t KzStage230Room::ScriptStep(KzScriptAtom* atom) {
    KzStage230Room* room = Current();
    // The test relies on the room's codes lying between kThrowAtContact and kFadeOutView; a new
    // code outside these bounds would go to Execute and never reach RunCode. With no current room,
    // Execute takes the room's codes too.
    if (room == nullptr || atom == nullptr || atom->code < kThrowAtContact || atom->code > kFadeOutView) {
        return atom != nullptr ? atom->Execute() : kKzAtomFinished;
    }
    return room->RunCode(atom);
}

void KzStage230Room::PlaceAtEntry(KzCharacter* c, int32_t entry) {
    if (c != nullptr) {
        c->PlaceAt(entry, 0);
    }
}

void KzStage230Room::HitHero(int32_t strength, int32_t sayKind) {
    KzCharacter* h = hero;
    if (h == nullptr) {
        return;
    }
    KzAttackRecord attack;
    attack.kind = kAttackKind;
    attack.strength = strength;
    attack.third = kAttackThird;
    // The blow points along the hero's own heading, in radians, as a unit vector: heading 0 gives
    // (1, 0).
    attack.direction[0] = std::cos(h->heading);
    attack.direction[1] = std::sin(h->heading);
    // An answer of 0 ends it here, with neither a line nor an animation.
    if (h->ReceiveAttack(attack, 10) == 0) {
        return;
    }
    if (sayKind == 0) {
        Say(tree235, 57, 8, 15);
        return;
    }
    KzScript* script = NewScript(15, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 150);
    // Above 50 the hero also plays animation 18 and then 0; a blow of exactly 50 leaves them out.
    if (strength > 50) {
        script->AddAnimate(kKzAfterPrevious, 1, h, 18, -1);
        script->AddAnimate(kKzWithPrevious, 1250, h, 0, -1);
    }
    if (Skills12And13()) {
        SayIn(script, kKzAfterPrevious | kKzDetached, 0, tree235, 57, 8, 13);
    } else if (ClassBit(1)) {
        SayIn(script, kKzAfterPrevious | kKzDetached, 0, tree235, 57, 8, 18);
        script->AddSetFlag(kKzAfterPrevious, 0, 523);
    }
    if (Class3()) {
        SayIn(script, kKzAfterPrevious | kKzDetached, 0, tree235, 57, 8, 19);
        script->AddSetFlag(kKzAfterPrevious, 0, 523);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage230Room::Blast(int32_t hitHero) {
    KzVector point{};
    // Sound, explosion and distance all start from entry 50, the explosion 5 units higher.
    KzEntryPosition(services, kBlastEntry, point);
    if (Sound* bang = services->CreateSound(kBlast, 0)) {
        bang->SetPosition(&point, 0, 0, 0);
        bang->Play();
    }
    if (services->spells != nullptr) {
        services->spells->Explosion(KzVector{point.x, point.y, point.z + 5.0}, KzVector{1.0, 1.0, 0.0});
    }
    // Callers pass 0 for the trap, 1 for choices 6 and 9 of SideDoorConversation and 2 for the
    // force spell. 1 alone goes on to the hero; 0 and 2 end after the sound and the explosion.
    if (hitHero != 1 || hero == nullptr) {
        return;
    }
    // The distance sets the strength, and through it whether HitHero adds the animations for more
    // than 50.
    HitHero(BlastStrength(services->Distance(hero->position, point)), 1);
}

uint32_t KzStage230Room::RunCode(KzScriptAtom* atom) {
    KzCharacter* a = assailant;
    // The codes that name a character carry it as the atom's target.
    auto* object = static_cast<KzCharacter*>(atom->target.p);
    // The codes test the pointers they need and all end with kKzAtomFinished, so a missing figure
    // or service skips its own part and the script goes on.
    switch (atom->code) {
    case kThrowAtContact:
    case kThrowAtHero: {
        // One launch serves both codes; the code picks the target, and the assailant is the
        // thrower in either case.
        KzCharacter* at = atom->code == kThrowAtContact ? contact.Get() : hero;
        if (a != nullptr && at != nullptr && services->spells != nullptr) {
            services->spells->LaunchProjectile(a, 101110, &at->position.x, 0, 0);
        }
        break;
    }
    case kAssailantTakesPlace:
        // Set even without an assailant. HeroFilter needs this flag to refuse its two items during
        // the night fight.
        SetFlag(267, true);
        if (a != nullptr) {
            PlaceAtEntry(a, 27);
            a->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
            a->SendProperty17(0);
            a->notifyHook = AssailantFilter;
        }
        break;
    case kAssailantToAmbush:
        if (a != nullptr) {
            PlaceAtEntry(a, 59);
            a->SendProperty17(0);
            a->notifyHook = AssailantFilter;
        }
        break;
    case kHeroHurt:
        if (services->heroStats != nullptr) {
            KzAttackRecord hurt;
            hurt.kind = 16;
            hurt.strength = 40;
            hurt.third = kAttackThird;
            services->heroStats->TakeDamage(hurt);
        }
        break;
    case kHeroWeak:
        if (KzHeroStats* stats = services->heroStats) {
            const int32_t most = stats->MaxHealth();
            // The product is 20 percent, cut to a whole number: a maximum of 137 gives 27.4 and so
            // 27.
            stats->SetHealth(static_cast<int32_t>(most * 0.01 * 20));
        }
        break;
    case kFocus:
        if (object != nullptr && services->game != nullptr) {
            services->game->focus = object;
        }
        break;
    case kBlastAtDoor:
        Blast(atom->value[0].i);
        break;
    case kVictoryFlag:
        if (services->heroStats != nullptr) {
            services->heroStats->AwardFlagAndSend(405);
        }
        break;
    case kVictoryItem:
        if (services->inventory != nullptr) {
            services->inventory->Add(101112, 1, KzInventoryMgr::kHero);
        }
        AwardFlag(669);
        break;
    case kWatchTuneCode:
        services->StopAmbience(1000);
        if (Sound* music = services->CreateSound(kWatchTune, 1)) {
            music->SetVolume(1.0);
            music->Play();
        }
        break;
    case kTrapSound: {
        KzVector point{};
        KzEntryPosition(services, kBlastEntry, point);
        if (Sound* bang = services->CreateSound(kBlast, 0)) {
            bang->SetPosition(&point, 0, 0, 0);
            bang->Play();
        }
        break;
    }
    case kTrapHit:
        SetFlag(521, false);
        HitHero(100, 0);
        break;
    case kPoisonHero:
        if (KzHeroStats* stats = services->heroStats) {
            stats->Poison(stats->value[KzStats::kHealth], 12);
        }
        break;
    case kLightsOn:
        StartLights();
        break;
    case kLightsOff:
        FadeLights();
        break;
    case kAssailantLeaves:
        if (a != nullptr) {
            // He is moved to entry 19 and hidden there, and property 17 goes back to 0. The
            // interface is reset below even when there is no assailant.
            PlaceAtEntry(a, 19);
            Show(a, false);
            a->SendProperty17(0);
        }
        services->ResetInterface();
        break;
    case kAssailantGoes:
        if (a != nullptr) {
            // Hides him where he stands. Murder follows with kAssailantLeaves after a delay of
            // 1000, which moves the hidden figure to entry 19.
            a->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
            Show(a, false);
        }
        break;
    case kComesIntoView:
        if (object != nullptr) {
            // Showing the figure and making it an obstacle belong together, so the scripts use
            // this code before the contact, the guard or the rescuer walks into the scene.
            Show(object, true);
            object->SetObstacle(1);
        }
        break;
    case kAmbience:
        // Murder passes 0 to silence the street; any other value starts the ambience.
        if (atom->value[0].i != 0) {
            services->StartAmbience(0, 1000, 1000);
        } else {
            services->StopAmbience(1000);
        }
        break;
    case kFadeOutView:
        services->StartFadeSteps(2000, nullptr, 0);
        break;
    default:
        break;
    }
    return kKzAtomFinished;
}
