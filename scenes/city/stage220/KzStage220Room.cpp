/*
 * Runs a street that changes with flags, time of day and the room the hero came from. Init either
 * accepts a restored state block or chooses a street scene and a visitor afresh, then sets up the
 * characters, ambience and blocked regions. From then on Update compares the clock and flags with
 * the remembered state of the gate, the arena door and the sound loops, and acts only when they
 * differ. Region events arrive through OnObjectEvent in pairs, where the first arms a member and
 * the second uses it up. Static callbacks find the room again through Current, so Shutdown has to
 * detach them from characters that outlive it.
 */
#include "scenes/city/stage220/KzStage220Room.h"

#include "scenes/city/stage220/KzStage220Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

KZ_SCENE_MODULE(KzStage220Room)

using namespace kz220;

namespace {

constexpr int32_t kLightEntry = 26;
constexpr int32_t kGatePictureNumber = 220093;
constexpr int32_t kHouseDoorPictureNumber = 220097;
constexpr int32_t kStreetObject = 22;
constexpr int32_t kArenaDoorObject = 23;
constexpr int32_t kCountObject = 21;
constexpr int32_t kDayLoop = 60062;
constexpr int32_t kNightLoop = 60249;
constexpr int32_t kSpotLoop = 60679;
constexpr int32_t kGateSound = 60772;
constexpr int32_t kDoorOpens = 60883;
constexpr int32_t kDoorCloses = 60714;
constexpr int32_t kHouseSound = 60584;
// Milliseconds. The full minute is counted again whenever the timer is started.
constexpr int32_t kVisitorMinute = 60000;
// Highest value either rule table can give, and also the network fallback. Init rejects a restored
// scene above it, so a new higher result needs this raised too.
constexpr int32_t kLastScene = 10;
constexpr int32_t kLastStage = 7;
constexpr double kAmbienceAfter = 75.0; // game seconds after entry

// The approach table: (entry point, noun).
constexpr KzRoomTableEntry kApproach[] = {
    {1, 4},   {2, 5},   {3, 2},   {26, 14}, {9, 21},  {9, 7},   {27, 52},
    {28, 22}, {29, 23}, {32, 20}, {36, 38}, {33, 50}, {35, 72}, {34, 41},
    {9, 24},  {11, 31}, {12, 34}, {12, 36}, {12, 64}, {40, 9},  {40, 37},
};

// The regions the room's script soft-blocks on entry (552 a second later).
constexpr int32_t kEntryBlocks[] = {471, 338, 289, 290, 287, 288, 551, 372, 466};
constexpr int32_t kLateBlock = 552;

// Kind numbers handed to FindOrCreateMonster and CreateNpc when SetUpCharacters has to make a
// character itself.
enum Kind : int32_t {
    kObject20Kind = 42,
    kObject19Kind = 45,
    kWatchKind = 69,
    kVisitorKind = 55,
};

// A flag rule: every listed set flag set and every listed clear flag clear.
struct Rule {
    // Slots left over hold kNone and place no condition on the rule.
    int32_t set[3];
    int32_t clear[3];
    int32_t result;
};
constexpr int32_t kNone = -1;

// Tried from the top and the first match wins, so the order is part of the meaning. With 383 set
// and 403 clear the result is 6 whatever the lower rows say. With only 390 and 394 set no row
// matches, since 394 spoils the row for 1 and 390 the row for 0, and the scene becomes kLastScene.
constexpr Rule kNetworkScenes[] = {
    {{383, kNone, kNone}, {403, kNone, kNone}, 6}, {{387, kNone, kNone}, {382, kNone, kNone}, 5},
    {{407, kNone, kNone}, {386, kNone, kNone}, 4}, {{412, kNone, kNone}, {406, kNone, kNone}, 3},
    {{395, kNone, kNone}, {411, kNone, kNone}, 2}, {{390, kNone, kNone}, {394, kNone, kNone}, 1},
    {{kNone, kNone, kNone}, {390, 252, 223}, 0},
};
// Also first match wins, with 0 when no row fits. Flag 252 alone gives 10; once 390 is set as well
// that row fails and the search falls through to the last row, giving 1. The 247 row must stay
// above the 390 row, or 247 would lose to it when both are set.
constexpr Rule kSingleScenes[] = {
    {{371, kNone, kNone}, {259, 406, kNone}, 8},      {{252, kNone, kNone}, {390, kNone, kNone}, 10},
    {{403, kNone, kNone}, {kNone, kNone, kNone}, 7},  {{382, kNone, kNone}, {kNone, kNone, kNone}, 6},
    {{386, kNone, kNone}, {kNone, kNone, kNone}, 5},  {{406, kNone, kNone}, {kNone, kNone, kNone}, 4},
    {{411, kNone, kNone}, {kNone, kNone, kNone}, 3},  {{394, kNone, kNone}, {kNone, kNone, kNone}, 2},
    {{247, kNone, kNone}, {kNone, kNone, kNone}, 10}, {{390, kNone, kNone}, {kNone, kNone, kNone}, 1},
};

} // namespace

KzStage220Room::KzStage220Room(KzRoomServices* services) : KzRoom(services) {
    stage = 0;
    state.savedStage = 0;
    // The door counts as open until told otherwise. Init keeps this value when the hero comes out
    // of the arena, so the first UpdateArenaDoor can close the door visibly if it should be shut.
    arenaDoorOpen = 1;
    firstBlow = 1;
}

// The cast is unchecked, so this may be used only while this room is the current one. It gives
// null when there is no room, which the static callbacks test for.
KzStage220Room* KzStage220Room::Current() {
    return static_cast<KzStage220Room*>(gKzRoom);
}

// Hands out the address of the live member, not a copy, so whatever is written there is what Init
// reads and checks.
void KzStage220Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage220Room::Flag(int32_t n) const {
    return services->state.Flag(n);
}

void KzStage220Room::SetFlag(int32_t n, bool on) {
    services->state.SetFlag(n, on);
}

// A missing network service counts as single player. A false result therefore also guarantees that
// services->network is not null, which GateStop relies on.
bool KzStage220Room::SinglePlayer() const {
    return services->network == nullptr || !services->network->IsNetworkGame();
}

double KzStage220Room::Time() const {
    return services->state.timeOfDay;
}

// Times are in seconds from midnight: 16200 is 04:30 and 64800 is 18:00, both included.
bool KzStage220Room::IsDay() const {
    return Time() >= 16200.0 && Time() <= 64800.0;
}

bool KzStage220Room::IsWakingHours() const {
    return Time() >= 16200.0 && Time() <= 72000.0;
}

// The span crosses midnight, hence "or" instead of "and": after 21:00 or up to 04:30. At exactly
// 16200 both this and IsDay hold, so callers that use both must mind the order of their tests.
bool KzStage220Room::IsNight() const {
    return Time() > 75600.0 || Time() <= 16200.0;
}

// From 18:00 to 06:00, so it overlaps IsDay between 04:30 and 06:00. It decides whether object 19
// is about.
bool KzStage220Room::IsDarkHours() const {
    return Time() >= 64800.0 || Time() <= 21600.0;
}

// Keeps the working stage and the one in the state block equal. Changing stage directly would lose
// the change on a restore.
void KzStage220Room::SetStage(int32_t s) {
    stage = s;
    state.savedStage = s;
}

// Walks the table for the kind of game and returns the first rule that holds. The result depends
// on flags alone, not on the hour; UpdateGate adds the time of day itself.
int32_t KzStage220Room::ChooseStreetScene() const {
    auto holds = [this](const Rule& r) {
        for (int32_t i = 0; i < 3; ++i) {
            if ((r.set[i] != kNone && !Flag(r.set[i])) || (r.clear[i] != kNone && Flag(r.clear[i]))) {
                return false;
            }
        }
        return true;
    };
    if (!SinglePlayer()) {
        for (const Rule& r : kNetworkScenes) {
            if (holds(r)) {
                return r.result;
            }
        }
        return kLastScene;
    }
    for (const Rule& r : kSingleScenes) {
        if (holds(r)) {
            return r.result;
        }
    }
    return 0;
}

// Gives 0 for no visitor, otherwise a code from 1 to 7. The conditions are ordered from the
// furthest progress back to the least, so a later step hides an earlier one: with 394 and 395 set
// and 375 and 376 clear the answer is 4, not 3. It reads state.visitorGone, which must be settled
// before the call.
int32_t KzStage220Room::ChooseVisitor() const {
    if (state.visitorGone != 0 || !SinglePlayer() || !Flag(252) || !IsWakingHours()) {
        return 0;
    }
    const KzHeroStats* stats = services->heroStats;
    if (Flag(379) || Flag(380) || Flag(381)) {
        return 0;
    }
    // This comes before the progress flags, so such a hero gets visitor 2 first, until flag 374 is
    // set.
    if (stats != nullptr && stats->IsClass3() != 0 && !Flag(374)) {
        return 2;
    }
    if (Flag(406)) {
        return 7;
    }
    if (Flag(157) && Flag(377) && !Flag(378)) {
        return 6;
    }
    if (Flag(376) && !Flag(377)) {
        return 5;
    }
    if (Flag(395) && !Flag(376)) {
        return 4;
    }
    if (Flag(394) && !Flag(375)) {
        return 3;
    }
    return Flag(373) ? 0 : 1;
}

// Never returns null: a missing tree or text gives an empty name. SetUpCharacters has to load
// tree199 before the first call, or every name comes out empty.
const char* KzStage220Room::Name(int32_t noun) const {
    const char* name = tree199 != nullptr ? tree199->GetText(noun, 4, 1, 1) : nullptr;
    return name != nullptr ? name : "";
}

int32_t KzStage220Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The hook is put on the page before the conversation starts, so it is in place from the first
// moment. Returns null, with nothing started, when the page can't be made.
KzConversationPage* KzStage220Room::Talk(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                         int32_t (*hook)(KzConversationHookArgs*, int32_t), int32_t talker) {
    KzConversationPage* page =
        services->CreateConversationPage(tree, talker, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
    return page;
}

// For scripts whose atoms need OnStreetAtom. Scripts without room codes are made directly through
// services. May return null, so callers test it.
KzScript* KzStage220Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnStreetAtom);
    }
    return script;
}

void KzStage220Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                             const void* object) {
    script->AddAtom(cond, delay, code, KzScriptPtr(object), {}, {}, {}, {});
}

// An absent character counts as not hostile, so the gate code can ask about guards that aren't
// there.
bool KzStage220Room::Hostile(const KzCharacter* c) const {
    return c != nullptr && c->combatMode == kAttitudeHostile;
}

// The order matters: the hero and the message trees must exist before SetUpCharacters and the
// visitor's script use them, and the scene and visitor must be known before the characters are
// made. A nonzero argument asks to keep the restored state; it is turned to 0 when that state
// fails its check.
void KzStage220Room::Init(int32_t restored) {
    services->GetEntryPoint(kLightEntry, &lightPoint, nullptr, nullptr);
    entryTime = Time();
    houseDoorPicture = services->CreateGraphic(kHouseDoorPictureNumber);
    hero = services->game != nullptr ? services->game->hero : nullptr;
    tree225 = services->CreateMessageTree(kRoomFile);
    tree221 = services->CreateMessageTree(kUnusedFile);
    tree220 = services->CreateMessageTree(kPeopleFile);
    tree200 = services->CreateMessageTree(kWatchFile);
    gatePicture = services->CreateGraphic(kGatePictureNumber);
    previousRoom = services->game != nullptr ? services->game->previousRoom : -1;
    // From the second day on flag 26 is set, which keeps the arena door shut by day except for a
    // hero coming from the arena side.
    if (services->state.day > 1) {
        SetFlag(26, true);
    }
    // The type is tested before the downcast, so an id that belongs to another sort of object
    // gives null, as a missing one does.
    auto door = [this](int32_t id) -> Kz2DObject* {
        KzWorldObject* o = services->FindRoomObject(id);
        return o != nullptr && o->type == kKz2DType ? static_cast<Kz2DObject*>(o) : nullptr;
    };
    streetObject = door(kStreetObject);
    arenaDoor = door(kArenaDoorObject);
    object21 = services->FindRoomObject(kCountObject);
    if (streetObject != nullptr) {
        streetObject->SetTargetFrame(Kz2DObject::kPlayContinuously);
    }

    // A saved block is outside input: codes beyond their tables and a stage
    // off the roofs' route give the entry's choice.
    const bool valid = restored != 0 && state.visitor >= 0 && state.visitor <= kLastVisitor &&
                       state.streetScene >= 0 && state.streetScene <= kLastScene && state.savedStage >= 0 &&
                       state.savedStage <= kLastStage;
    // The two switches are reduced to 0 or 1 because any other number may have been in the block.
    // The stage is taken from savedStage directly, as SetStage would only write the same value
    // back.
    if (valid) {
        state.visitorTimerOn = state.visitorTimerOn != 0 ? 1 : 0;
        state.visitorGone = state.visitorGone != 0 ? 1 : 0;
        SetUpCharacters(1);
        stage = state.savedStage;
    } else {
        // From here on the entry counts as a fresh one, so the arrival code below may set the
        // stage. The visitorGone switch is cleared before ChooseVisitor reads it.
        restored = 0;
        state.visitorTimerOn = 0;
        state.visitorGone = 0;
        state.streetScene = ChooseStreetScene();
        state.visitor = ChooseVisitor();
        SetUpCharacters(0);
        // Visitor 7 speaks first, without waiting for the player: input is blocked, the hero is
        // placed, a line is said and the conversation follows. Only a fresh entry does this, so a
        // restore doesn't repeat the scene.
        if (state.visitor == 7 && !Flag(380) && !Flag(381)) {
            if (KzScript* script = NewScript(6)) {
                if (hero != nullptr) {
                    script->AddPlaceAtEntry(kKzFromStart, 0, hero, 38, 0);
                }
                script->AddBlockInput(kKzAfterPrevious, 0);
                script->AddSay(kKzAfterPrevious, 500, tree220, 3, kLine, 58, nullptr);
                script->AddConversation(kKzAfterPrevious, 1000, tree220, 3, kLine, 90,
                                        TalkHook(OnVisitorTalk), 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        }
    }
    // Entry point the hero arrives at, or -1, which matches none of the cases below.
    const int32_t arrival = services->game != nullptr ? services->game->pendingTarget.entry : -1;
    switch (previousRoom) {
    // Coming from the house, entry 24 means stage 1 and entry 11 stage 2. With another entry the
    // stage stays as it was.
    case kHouse:
        if (restored == 0) {
            if (arrival == 24) {
                SetStage(1);
            } else if (arrival == 11) {
                SetStage(2);
            }
        }
        services->StartAmbience(0, 1000, 1000);
        ambienceStarted = 1;
        break;
    case kRooftops:
        if (arrival == 44) {
            if (restored == 0) {
                SetStage(7);
            }
            // Done on a restored entry too. It must come after SetUpCharacters, which sends this
            // character 0 as property 17 and would undo the hostile value.
            if (object20 != nullptr && object20Defeated == 0) {
                object20->SendProperty17(kAttitudeHostile);
                object20->SetTarget(hero);
            }
        }
        services->StartAmbience(0, 1000, 1000);
        ambienceStarted = 1;
        break;
    // These two arrivals stop the ambience and leave it off; Update starts it once kAmbienceAfter
    // has passed.
    case kPassage:
    case kPicture:
        services->StopAmbience(3000);
        ambienceStarted = 0;
        if (restored == 0) {
            SetStage(1);
        }
        break;
    default:
        services->StartAmbience(0, 1000, 1000);
        ambienceStarted = 1;
        if (restored == 0) {
            SetStage(1);
        }
        break;
    }
    const bool fromArena = previousRoom == kAntechamber || previousRoom == kGrounds;
    // A hero from elsewhere finds the door already in position, without animation or sound: the
    // last frame is shut, frame 0 is open. For a hero from the arena the pose is left alone, and
    // nearArenaDoor makes the following change audible.
    if (!fromArena && SinglePlayer() && arenaDoor != nullptr) {
        arenaDoor->SetTargetFrame(Flag(26) ? Kz2DObject::kLastFrame : 0);
        arenaDoorOpen = Flag(26) ? 0 : 1;
    }
    if (fromArena) {
        nearArenaDoor = 1;
    }
    // Uses 12 of its 14 places: block, nine regions, the late region and unblock. A longer
    // kEntryBlocks needs a larger script.
    if (KzScript* script = services->CreateScript(14)) {
        script->AddBlockInput(kKzFromStart, 0);
        for (int32_t region : kEntryBlocks) {
            script->AddSoftBlockRegion(kKzAfterPrevious, 0, region);
        }
        script->AddSoftBlockRegion(kKzAfterPrevious, 1000, kLateBlock);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    services->SetRoomMessages(tree225, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    greetingPending = 1;
    StartStreetLoops(kDayLoop, kNightLoop);
    // Only created, not played, which is why Shutdown has a separate branch for a loop that isn't
    // running.
    spotLoop = services->CreateSound(kSpotLoop, 0);
}

// Finds or makes the street's characters and hangs the room's callbacks on them. On a fresh entry
// it also decides who is present, visible or defeated; on a restored one it mostly reattaches the
// callbacks. Watchmen, guards and visitor are handled the same way for both, after that split.
void KzStage220Room::SetUpCharacters(int32_t restored) {
    auto character = [this](int32_t id) -> KzCharacter* {
        KzWorldObject* o = services->FindRoomObject(id);
        return o != nullptr && o->type == kKzCharacterType ? static_cast<KzCharacter*>(o) : nullptr;
    };
    guard17 = character(17);
    guard18 = character(18);
    object19 = character(19);
    object20 = character(20);
    tree199 = services->CreateMessageTree(kNamesFile);
    // A missing character or missing stats count as health 1, so absence is never mistaken for
    // defeat.
    auto health = [](KzCharacter* c) {
        KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
        return stats != nullptr ? stats->GetStat(KzStats::kHealth) : 1;
    };
    auto show = [](KzCharacter* c, bool on, int32_t& visible) {
        if (KzSceneModel* model = c->SceneModel()) {
            on ? model->Show() : model->Hide();
        }
        visible = on ? 1 : 0;
    };
    if (restored == 0) {
        // Made only when flag 169 is set. If the world already holds the character, it is kept and
        // merely shown or hidden by that flag, while a defeated one is marked and its visibility
        // left untouched.
        if (object20 == nullptr && Flag(169)) {
            object20 = services->FindOrCreateMonster({20, kObject20Kind, Name(1), 5, Object20Filter});
            if (object20 != nullptr) {
                object20->SendProperty17(0);
            }
        }
        if (object20 != nullptr) {
            object20->notifyHook = Object20Filter;
            object20->attackCallback = Object20Attacked;
            object20->SetMessageTree(tree220, 10);
            if (health(object20) <= 0) {
                object20Defeated = 1;
            } else {
                show(object20, Flag(169), visible20);
            }
        }
        // Made only in the dark hours. One that already exists is hidden and marked inactive by
        // daylight, so at 12:00 (43200) it stays in the world but takes no part.
        if (object19 == nullptr && IsDarkHours() && object19Inactive == 0) {
            object19 = services->FindOrCreateMonster({19, kObject19Kind, Name(4), 4, Object19Filter});
            if (object19 != nullptr) {
                object19->SendProperty17(0);
                object19->deathCallback = OnStreetDefeat;
                object19->SetMessageTree(tree220, 8);
                if (auto* combatant = static_cast<KzCombatant*>(object19)) {
                    combatant->SendProperty12(105);
                }
                object19->SendProperty2(1);
                object19->attackCallback = Object19Attacked;
                visible19 = 1;
            }
        } else if (object19 != nullptr) {
            object19->notifyHook = Object19Filter;
            object19->deathCallback = OnStreetDefeat;
            object19->SetMessageTree(tree220, 8);
            object19->attackCallback = Object19Attacked;
            if (health(object19) <= 0) {
                object19Inactive = 1;
            } else {
                show(object19, IsDarkHours(), visible19);
                object19Inactive = IsDarkHours() ? 0 : 1;
            }
        }
        guard17Defeated = guard17 != nullptr && health(guard17) <= 0 ? 1 : 0;
        guard18Defeated = guard18 != nullptr && health(guard18) <= 0 ? 1 : 0;
    } else {
        if (object20 != nullptr) {
            object20->notifyHook = Object20Filter;
            object20->SendProperty17(0);
            object20->deathCallback = OnStreetDefeat;
            object20->SetMessageTree(tree220, 10);
            object20->attackCallback = Object20Attacked;
        }
        // A defeated one gets no callbacks back, so its death can't be reported to the room again.
        if (object19 != nullptr) {
            object19Inactive = health(object19) <= 0 ? 1 : 0;
            if (object19Inactive == 0) {
                object19->notifyHook = Object19Filter;
                object19->SendProperty17(0);
                object19->deathCallback = OnStreetDefeat;
                object19->SetMessageTree(tree220, 8);
                object19->attackCallback = Object19Attacked;
            }
        }
    }
    // Flag 247 puts five watchmen with ids 24 to 28 in the street, each made with the value id +
    // 34, which is 58 to 62. Guards 17 and 18 then get no callbacks from this room.
    if (Flag(247)) {
        const char* name = Name(34);
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t id = 24 + i;
            KzCharacter* watchman = character(id);
            if (watchman == nullptr) {
                watchman = services->FindOrCreateMonster({id, kWatchKind, name, id + 34, nullptr});
            }
            watchmen[i] = watchman;
            if (watchman != nullptr) {
                watchman->SendProperty17(3);
                static_cast<KzCombatant*>(watchman)->SendProperty12(53);
                watchman->SetMessageTree(tree220, 2);
            }
        }
    } else {
        for (KzCharacter* guard : {guard17, guard18}) {
            if (guard != nullptr) {
                guard->notifyHook = GuardFilter;
                guard->deathCallback = OnStreetDefeat;
                guard->attackCallback = GuardAttacked;
                guard->SetMessageTree(tree220, 2);
            }
        }
    }
    // Made anew on a restored entry too, because Shutdown deletes the visitor, unlike the
    // characters the world keeps.
    if (state.visitor != 0) {
        visitor = services->CreateNpc(kVisitorKind, Name(27), 6, VisitorFilter);
        if (visitor != nullptr) {
            visitor->SetMessageTree(tree220, 3);
            // Puts visitor 7 back into the pose instead of replaying the opening scene. When the
            // timer was running it starts over with a full minute, since only the fact that it ran
            // is read from the state.
            if (state.visitor == 7 && restored != 0 && (state.visitorTimerOn != 0 || Flag(380))) {
                if (KzScript* script = NewScript(5)) {
                    script->AddAnimate(kKzFromStart, 0, visitor, 22, 1);
                    script->AddCommand(kKzAfterPrevious, 0, visitor, 285, nullptr);
                    script->Start();
                }
                if (state.visitorTimerOn != 0) {
                    StartVisitorTimer();
                }
            }
        }
    }
}

void KzStage220Room::StartVisitorTimer() {
    // One timer: started again, it counts the minute from now.
    if (visitorTimer == nullptr) {
        visitorTimer = services->CreateTimer(OnVisitorTimer, 0);
    }
    // Without a timer the switch must be off, or a restore would take a countdown to be running
    // that never began.
    if (visitorTimer == nullptr) {
        state.visitorTimerOn = 0;
        return;
    }
    visitorTimer->Start(kVisitorMinute);
    state.visitorTimerOn = 1;
}

// The timer is deleted here in every case, even with no room or a different timer in it. The
// room's pointer is cleared first, but only if it is this timer, so Shutdown won't delete it a
// second time.
void KzStage220Room::OnVisitorTimer(void* timer, KzCallbackArg) {
    KzStage220Room* room = Current();
    if (room != nullptr && room->visitorTimer == timer) {
        room->visitorTimer = nullptr;
        room->state.visitorTimerOn = 0;
    }
    delete static_cast<KzTimer*>(timer);
}

// Starts at volume 0 before Play, so the loop is never heard at full strength ahead of its fade.
// Returns null when the sound can't be made.
Sound* KzStage220Room::NewLoop(int32_t sound, double volume, int32_t fade) {
    Sound* loop = services->CreateSound(sound, 1);
    if (loop != nullptr) {
        loop->Channel().keep = 1;
        loop->SetLoops(-1);
        loop->SetVolume(0.0);
        loop->Play();
        loop->FadeTo(volume, fade, 0);
    }
    return loop;
}

// Starts the day loop only between 06:30 and 18:00. The switch in UpdateStreetLoops goes by 04:30
// instead, so a hero entering at 05:00 (18000) hears the night loop begin and the first update
// fade it over to day.
void KzStage220Room::StartStreetLoops(int32_t day, int32_t night) {
    daySound = day;
    nightSound = night;
    dayLoopOn = nightLoopOn = 0;
    if (Time() > 23400.0 && Time() < 64800.0) {
        dayLoop = NewLoop(day, 0.5, 12000);
        dayLoopOn = 1;
    } else {
        nightLoop = NewLoop(night, 0.5, 12000);
        nightLoopOn = 1;
    }
}

// Crosses the loops over 144 seconds at 04:30 and just after 18:00. The two time tests exclude
// each other, so one call can't switch there and back. The On members decide, not the pointers, so
// a loop that couldn't be made isn't tried again on every update.
void KzStage220Room::UpdateStreetLoops() {
    auto fadeOut = [](Sound*& loop, int32_t ms) {
        if (loop != nullptr) {
            loop->Channel().keep = 0;
            loop->FadeTo(0.0, ms, 1);
            loop = nullptr;
        }
    };
    if (dayLoopOn != 0 && (Time() > 64800.0 || Time() < 16200.0)) {
        fadeOut(dayLoop, 144000);
        nightLoop = NewLoop(nightSound, 0.5, 144000);
        dayLoopOn = 0;
        nightLoopOn = 1;
    }
    if (nightLoopOn != 0 && Time() >= 16200.0 && Time() <= 64800.0) {
        fadeOut(nightLoop, 144000);
        dayLoop = NewLoop(daySound, 0.5, 144000);
        nightLoopOn = 0;
        dayLoopOn = 1;
    }
}

// Run from a script atom. It reports done even when there is no room or picture, so the script
// goes on to its next atom.
uint32_t KzStage220Room::OpenGate(KzScriptAtom*, int32_t) {
    KzStage220Room* room = Current();
    if (room != nullptr && room->gatePicture != nullptr) {
        room->gatePicture->framePos = 0;
        room->gatePicture->Draw(1);
    }
    return kKzAtomDone;
}

// The shut gate is at frame position 1 << 16, the open one at 0; Draw makes the new position
// visible.
uint32_t KzStage220Room::CloseGate(KzScriptAtom*, int32_t) {
    KzStage220Room* room = Current();
    if (room != nullptr && room->gatePicture != nullptr) {
        room->gatePicture->framePos = 1 << 16;
        room->gatePicture->Draw(1);
    }
    return kKzAtomDone;
}

// The gate is open only in scenes 0 and 1 and between 04:30 and 20:00. Since gateClosed remembers
// the last outcome, a script runs only when the answer changes. It is updated even if no script
// could be made, so the attempt isn't repeated each time.
void KzStage220Room::UpdateGate() {
    const bool open = (state.streetScene == 0 || state.streetScene == 1) && IsWakingHours();
    if (open && gateClosed == 1) {
        if (KzScript* script = services->CreateScript(5)) {
            script->AddPreloadSound(kKzFromStart, 0, kGateSound);
            script->AddCallWithValue(kKzAfterPrevious, 0, OpenGate, 0);
            script->AddPlaySample(kKzWithPrevious, 500, kGateSound, 1.0, 0);
            script->Start();
        }
        gateClosed = 0;
    } else if (!open && gateClosed == 0) {
        if (KzScript* script = services->CreateScript(5)) {
            // The gate is heard closing only when the hero has come through it from the halls;
            // otherwise it is simply set shut.
            if (previousRoom == kHalls) {
                script->AddPreloadSound(kKzFromStart, 0, kGateSound);
                script->AddCallWithValue(kKzAfterPrevious, 0, CloseGate, 0);
                script->AddPlaySample(kKzWithPrevious, 500, kGateSound, 1.0, 0);
            } else {
                script->AddCallWithValue(kKzFromStart, 0, CloseGate, 0);
            }
            script->Start();
        }
        gateClosed = 1;
    }
}

// Flag 105, or word1224 equal to today's day number, shuts the arena at any hour. By day it is
// open to a hero from the arena side, or to anyone while flag 26 is clear. In the evening flag 26
// doesn't matter: at 19:00 (68400) the door is open, at 22:00 (79200) it is shut. Day is tested
// first, so 04:30 sharp counts as day.
bool KzStage220Room::ArenaOpen() const {
    if (Flag(105) || services->state.word1224 == services->state.day) {
        return false;
    }
    if (IsDay()) {
        return previousRoom == kAntechamber || previousRoom == kGrounds || !Flag(26);
    }
    return !IsNight(); // the evening
}

// Works for single player only and stops once enteringArena is set, so the door isn't moved under
// a hero on the way in. Opening is animated with sound only when the hero is near; closing also
// when the hero came from the arena side.
void KzStage220Room::UpdateArenaDoor() {
    if (!SinglePlayer() || enteringArena != 0 || arenaDoor == nullptr) {
        return;
    }
    const bool open = ArenaOpen();
    if (open && arenaDoorOpen == 0) {
        if (nearArenaDoor == 1) {
            if (KzScript* script = services->CreateScript(3)) {
                script->AddPreloadSound(kKzFromStart, 0, kDoorOpens);
                script->AddAnimateToFrame(kKzAfterPrevious, 0, arenaDoor, 0, 0, 0);
                script->AddPlaySample(kKzWithPrevious, 0, kDoorOpens, 1.0, 0);
                script->Start();
            }
        } else {
            arenaDoor->SetTargetFrame(0);
        }
        arenaDoorOpen = 1;
    } else if (!open && arenaDoorOpen == 1) {
        if (KzScript* script = services->CreateScript(3)) {
            if (previousRoom == kAntechamber || previousRoom == kGrounds || nearArenaDoor == 1) {
                script->AddPreloadSound(kKzFromStart, 0, kDoorCloses);
                script->AddAnimateToFrame(kKzAfterPrevious, 0, arenaDoor, Kz2DObject::kLastFrame, 0, 0);
                script->AddPlaySample(kKzWithPrevious, 800, kDoorCloses, 1.0, 0);
            } else {
                script->AddAnimateToFrame(kKzFromStart, 0, arenaDoor, Kz2DObject::kLastFrame, 0, 0);
            }
            script->Start();
        }
        arenaDoorOpen = 0;
    }
}

void KzStage220Room::Update() {
    UpdateStreetLoops();
    // Tried on each update until a current view exists, then done once.
    if (viewPictureAttached == 0) {
        KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                               ? services->game->roomHost->currentView
                               : nullptr;
        if (view != nullptr && houseDoorPicture != nullptr) {
            view->AttachGraphic(houseDoorPicture);
            viewPictureAttached = 1;
        }
    }
    UpdateGate();
    UpdateArenaDoor();
    if (ambienceStarted == 0 && Time() - entryTime > kAmbienceAfter) {
        services->StartAmbience(0, 1000, 1000);
        ambienceStarted = 1;
    }
}

// The spells get the address of the light point, and Shutdown withdraws it by passing a count of
// 0.
void KzStage220Room::OnViewChanged(int32_t) {
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(1, &lightPoint);
    }
    KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                           ? services->game->roomHost->currentView
                           : nullptr;
    if (gatePicture != nullptr && view != nullptr) {
        gatePicture->framePos = 0;
        view->AttachGraphic(gatePicture);
        gatePicture->Draw(1);
    }
}

// Codes 1 and then 0 or 7 belong to the arena door, 2 and then 3 to the gate. Code 1 looks at the
// door and sets either doorWalkOpen, acted on at code 0, or doorWalkClosed, acted on at code 7.
// The flags are cleared on use, so one approach leads to one attempt.
void KzStage220Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    switch (code) {
    case 0:
        if (SinglePlayer() && doorWalkOpen != 0) {
            TryEnterArena();
        }
        doorWalkOpen = 0;
        break;
    case 1:
        if (SinglePlayer()) {
            if (arenaDoorOpen != 0) {
                doorWalkOpen = 1;
                services->UnblockRegion(471);
            } else {
                doorWalkClosed = 1;
                services->SoftBlockRegion(471);
            }
        }
        break;
    case 2:
        GateWatch();
        break;
    case 3:
        GateStop();
        break;
    case 7:
        // In a network game the state of the door isn't asked. Region 471 has been blocked since
        // entry, so it must be freed before the hero can walk to entry 45 and change rooms.
        if (!SinglePlayer()) {
            if (KzScript* script = services->CreateScript(20)) {
                script->AddBlockInput(kKzFromStart, 0);
                if (hero != nullptr) {
                    script->AddStopAction(kKzAfterPrevious, 0, hero);
                }
                script->AddUnblockRegion(kKzAfterPrevious, 0, 471);
                if (hero != nullptr) {
                    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 45, 0);
                }
                script->AddRoomChange(kKzAfterPrevious, 1000, kAntechamber, 0, 0, 0);
                script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
                script->Start();
            }
        } else if (doorWalkClosed != 0) {
            TryEnterArena();
            doorWalkClosed = 0;
        }
        break;
    // Faded to silence but kept, since spotLoop still belongs to the room until Shutdown.
    case 8:
        if (spotSoundOn != 0 && spotLoop != nullptr) {
            spotLoop->FadeTo(0.0, 2000, 0);
        }
        spotSoundOn = 0;
        break;
    case 9:
        nearArenaDoor = 1;
        break;
    case 10:
        nearArenaDoor = 0;
        break;
    case 11:
        IntoTheHouseOverTheRoof();
        break;
    default:
        break;
    }
}

// Decides whether the guards will stop the hero at the gate, by setting gateWatched for GateStop.
// A defeated or hostile guard, a pending query or an hour outside 04:30 to 20:00 leaves it off,
// and so does a stop that has already happened.
void KzStage220Room::GateWatch() {
    if (guard17Defeated != 0 || guard18Defeated != 0 || gateStopped != 0) {
        gateWatched = 0;
        if (Flag(247)) {
            Say(tree225, 18, kAct, 45);
        }
    } else if (Hostile(guard17) || Hostile(guard18) || guardQueryPending == 1 || !IsWakingHours()) {
        gateWatched = 0;
    } else if (Flag(247)) {
        Say(tree225, 18, kAct, 45);
    } else {
        gateWatched = 1;
    }
}

// Acts only when GateWatch has set gateWatched to 1. A hostile guard 17 marks the stop as done
// with no words spoken. gateStopped is set before the scene is looked at, so the stop counts even
// when no line is said.
void KzStage220Room::GateStop() {
    if (Hostile(guard17)) {
        gateStopped = 1;
        return;
    }
    if (guard17Defeated != 0 || guard18Defeated != 0 || gateWatched != 1) {
        return;
    }
    gateStopped = 1;
    const int32_t scene = state.streetScene;
    const bool single = SinglePlayer();
    // The hero is let in. Region 338 was blocked on entry and has to be freed before the walk to
    // entry 48, which ends in the change to the halls.
    if ((single && (scene == 0 || scene == 1)) || (!single && scene == 0)) {
        if (KzScript* script = services->CreateScript(15)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (hero != nullptr) {
                script->AddStopAction(kKzAfterPrevious, 0, hero);
            }
            script->AddUnblockRegion(kKzAfterPrevious, 0, 338);
            script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 73, nullptr);
            if (hero != nullptr) {
                script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 48);
            }
            script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    } else if (!single && scene == 1) {
        int32_t players = 0;
        for (KzListNode* n = services->network->players.First(); n != nullptr; n = n->Next()) {
            ++players;
        }
        const int32_t counted = object21 != nullptr && object21->type == kKzStateType
                                    ? static_cast<KzStateObject*>(object21)->value
                                    : -1;
        if (KzScript* script = services->CreateScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (hero != nullptr) {
                script->AddStopAction(kKzAfterPrevious, 0, hero);
            }
            if (players != counted) {
                script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 74, nullptr);
            } else if (players == 2 || players == 3) {
                script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 72, nullptr);
                script->AddSay(kKzAfterPrevious, 0, tree225, 61, 28, 38, nullptr);
            }
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    } else if (single && !Flag(390)) {
        // Reached by a single player in scenes above 1. With flag 390 set the guards stay silent.
        if (KzScript* script = services->CreateScript(5)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (hero != nullptr) {
                script->AddStopAction(kKzAfterPrevious, 0, hero);
            }
            script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 74, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    gateWatched = 0;
}

// Deletes what the room made for itself and only lets go of what the world or the game keeps.
// Pointers are set to null as they go.
void KzStage220Room::Shutdown() {
    delete houseDoorPicture;
    houseDoorPicture = nullptr;
    delete escort;
    escort = nullptr;
    for (KzMessageTree** tree : {&tree200, &tree221, &tree225, &tree220, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
    delete visitor;
    visitor = nullptr;
    delete attacker;
    attacker = nullptr;
    if (spotLoop != nullptr) {
        // A loop that plays stops at once and goes by itself; one never
        // started goes here.
        if (spotLoop->IsPlaying() != 0) {
            spotLoop->Channel().keep = 0;
            spotLoop->FadeTo(0.0, 0, 1);
        } else {
            delete spotLoop;
        }
        spotLoop = nullptr;
    }
    // The street loops fade over half a second and so outlast the room briefly; with keep at 0 the
    // room drops its pointers at once.
    for (Sound** loop : {&dayLoop, &nightLoop}) {
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 0;
            (*loop)->FadeTo(0.0, 500, 1);
            *loop = nullptr;
        }
    }
    delete gatePicture;
    gatePicture = nullptr;
    delete visitorTimer;
    visitorTimer = nullptr;
    state.visitorTimerOn = 0;
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    // The characters the world keeps lose the room's callbacks.
    for (KzCharacter* c : {guard17, guard18, object19, object20}) {
        // This has to happen before the pointers are dropped, as the room has no other hold on
        // these characters, and a callback left behind would call into a room that is gone.
        if (c != nullptr) {
            c->notifyHook = nullptr;
            c->attackCallback = nullptr;
            c->deathCallback = nullptr;
        }
    }
    guard17 = guard18 = object19 = object20 = nullptr;
    // The watchmen were given no callbacks, so forgetting the pointers is enough.
    for (KzCharacter*& w : watchmen) {
        w = nullptr;
    }
    // The page is the interface's: it may have deleted it already.
    visitorPage = nullptr;
    hero = nullptr;
}
