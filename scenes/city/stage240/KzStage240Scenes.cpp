// Room 240's scenes: the audiences, the rites and the network chain.
#include "scenes/city/stage240/KzStage240Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;
// The five items that RiteItemsCarried counts and TakeRiteItems removes. Scene 3 and network scene
// 25 both judge the hero by them.
constexpr int32_t kRiteItems[] = {101164, 101165, 101166, 101167, 101168};
// Flags counted in scene 3 when flag 399 is clear. Two of them, together with two of the items
// above, earn the extra speech and the bonus.
constexpr int32_t kDeeds[] = {234, 245, 312, 333, 515};

// The six rites: kind, message condition d of (1, 28, d), whether the first
// sequence is told first, fanfare and the flag set at the end.
struct Rite {
    int32_t kind;
    int32_t speech;
    bool tellsFirst;
    int32_t fanfare;
    int32_t flag;
};
// BeginRite finds its row by kind, not by position. The kinds are the very scene numbers that
// SetUpScene refuses to start directly (6, 8, 12, 14, 16, 18), so a new rite needs a row here, a
// message in kIllegal and a case in that switch.
constexpr Rite kRites[] = {
    {6, 47, true, 70070, 411},   {8, 52, true, 70069, 406},   {12, 59, true, 70070, 386},
    {14, 62, false, 70069, 382}, {16, 65, false, 70070, 403}, {18, 70, false, 70069, 401},
};
// Same order as kRites; SetUpScene works out the index from the scene number.
const char* const kIllegal[] = {"conquestBegin is an illegal event", "valorBegin is an illegal event",
                                "destinyBegin is an illegal event",  "courageBegin is an illegal event",
                                "peaceBegin is an illegal event",    "justiceBegin is an illegal event"};

// Wraps a conversation hook in the general callback type that AddConversation takes. The pointer
// must be cast back to KzConversationHook before it is called, since calling a function through
// another type is undefined.
KzCallbackFn Hook(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

// Scripts are given the address of a music field, not the sound, because the sound does not exist
// yet while the script is being built. A play step fills the field and a later fade step of the
// same script finds the sound there.
void** Out(Sound*& sound) {
    return reinterpret_cast<void**>(&sound);
}

} // namespace

KzScript* KzStage240Room::NewScript(int32_t capacity) {
    return services->CreateScript(capacity);
}

void KzStage240Room::SayIn(KzScript* script, uint32_t cond, int32_t delay, KzMessageTree* tree, int32_t noun,
                           int32_t verb, int32_t condition) {
    script->AddSay(cond, delay, tree, noun, verb, condition, nullptr);
}

// The count never drops below 0. Scene 4, for example, enters with Engage(0), yet its
// ClosingAudience hook calls Engage(-1): a count of 0 gives max(0, -1) and stays 0.
void KzStage240Room::Engage(int32_t by) {
    if (hero != nullptr) {
        hero->engaged = std::max(0, hero->engaged + by);
    }
}

void KzStage240Room::AdjustStanding(int32_t n) {
    if (services->heroStats != nullptr) {
        services->heroStats->AdjustStanding(n);
    }
}

// Counts kinds of item, not pieces: two copies of one item add 1, so the result lies between 0 and
// 5. Without an inventory it is 0.
int32_t KzStage240Room::RiteItemsCarried() const {
    if (services->inventory == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(
        std::count_if(std::begin(kRiteItems), std::end(kRiteItems), [this](int32_t item) {
            return services->inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
        }));
}

// A null tree means tree240. The hook is set before the conversation starts, so that it is in
// place for the first event the page reports.
void KzStage240Room::Talk(int32_t noun, int32_t verb, int32_t condition,
                          int32_t (*hook)(KzConversationHookArgs*, int32_t), KzMessageTree* tree) {
    KzMessageTree* t = tree != nullptr ? tree : tree240;
    KzConversationPage* page = services->CreateConversationPage(t, 0, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
}

// Only the first audience cares whether the room was restored; the other scenes are built the same
// way either time. The cases cover 1 to 23, so the default branch passes 24 and up to the network
// chain and does nothing for 0.
void KzStage240Room::SetUpScene(int32_t restored) {
    switch (scene) {
    case 1:
        SceneFirstAudience(restored);
        break;
    case 2:
        SceneSecondAudience();
        break;
    case 3:
    case 7:
    case 11:
    case 13:
    case 15:
        SceneBeforeRite(scene);
        break;
    case 4:
    case 9:
    case 10:
        SceneClosingAudience(scene);
        break;
    case 5:
        SceneSent(scene);
        break;
    case 6:
    case 8:
    case 12:
    case 14:
    case 16:
    case 18:
        // Rites only begin from the scene before them.
        if (services->interfaceMgr != nullptr) {
            // Scene 10 is no rite, so the even numbers have a gap that the subtraction closes: 6
            // gives 0, 8 gives 1, 12 gives 3 - 1 = 2 and 18 gives 6 - 1 = 5, the last message.
            services->interfaceMgr->DebugText(kIllegal[(scene - 6) / 2 - (scene >= 12 ? 1 : 0)]);
        }
        break;
    case 17:
        SceneBeforeJustice();
        break;
    case 19:
    case 20:
    case 21:
    case 22:
        SceneLater(scene);
        break;
    case 23:
        SceneFinalCeremony();
        break;
    default:
        if (scene >= 24) {
            SceneNetwork(scene);
        }
        break;
    }
}

void KzStage240Room::SceneFirstAudience(int32_t restored) {
    CreateActor(kA, 7, FirstAudienceFilterA);
    services->state.words1252[1] = services->state.day;
    services->SoftBlockRegion(52);
    services->SoftBlockRegion(51);
    if (KzScript* script = NewScript(3)) {
        if (restored == 0) {
            // Only a fresh entry sets the view and places the hero; a restored room must not have
            // its saved position overwritten.
            services->currentView = 1;
            PlaceHero(18);
            script->AddPlaySound(kKzFromStart, 1500, 70116, 1.0, 0, nullptr);
        } else {
            // The music below starts after the previous step, so a restored room, which skips the
            // opening sound, still needs a first step for it to follow.
            script->AddNoOp(kKzFromStart, 0);
        }
        script->AddPlaySound(kKzAfterPrevious, 0, 70057, 1.0, -1, Out(music[0]));
        script->Start();
    }
    openingStarted = 0;
}

// Static hooks get no room pointer, so they look it up through Current() and also check the scene,
// as the actor may outlive the scene that set the hook. A result of 1 leaves the event to the
// usual handling; 0 says that the turn and the conversation queued here replace it.
int32_t KzStage240Room::FirstAudienceFilterA(KzCharacter* actor, int32_t type, KzRoomEvent*) {
    KzStage240Room* room = Current();
    if (room == nullptr || room->scene != 1 || type != KzQueryOf(kKzEventAct) || room->hero == nullptr) {
        return 1;
    }
    if (KzScript* script = room->NewScript(5)) {
        script->AddFaceObject(kKzFromStart, 0, room->hero, actor);
        script->AddConversation(kKzAfterPrevious, 250, room->tree240, 15, 8, 113, nullptr, 1);
        script->Start();
    }
    return 0;
}

int32_t KzStage240Room::FirstAudienceFilterB(KzCharacter* actor, int32_t type, KzRoomEvent*) {
    KzStage240Room* room = Current();
    if (room == nullptr || room->scene != 1 || type != KzQueryOf(kKzEventAct) || room->hero == nullptr) {
        return 1;
    }
    if (KzScript* script = room->NewScript(5)) {
        script->AddFaceObject(kKzFromStart, 0, room->hero, actor);
        // Unlike the A filter, this one speaks for noun 1 and passes FirstAudience along, without
        // which the reply could not earn its bonus.
        script->AddConversation(kKzAfterPrevious, 250, room->tree240, 1, 8, 113, Hook(FirstAudience), 1);
        script->Start();
    }
    return 0;
}

int32_t KzStage240Room::FirstAudience(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room != nullptr && args != nullptr && kind == kKzTalkChosen && args->noun == 1 && args->verb == 29 &&
        args->condition == 23 && room->state.firstBonusGiven == 0) {
        // The mark lies in the saved state block, so the 100 points are given once even if the
        // reply is chosen again or the room is restored. The hook returns 1 either way and the
        // conversation goes on.
        room->state.firstBonusGiven = 1;
        room->AdjustStanding(100);
    }
    return 1;
}

void KzStage240Room::SceneSecondAudience() {
    // The two words work as a pair: an audience that leads up to something writes the day into
    // word 1, and the scene that fulfils it clears word 1 and writes the day into word 0.
    // BeginRite does the same for every kind but 18.
    services->state.words1252[1] = 0;
    services->state.words1252[0] = services->state.day;
    Engage(1);
    const std::pair<Actor, int32_t> placed[] = {{kD, 3}, {kH, 13}, {kJ, 14}, {kE, 4},
                                                {kA, 7}, {kG, 8},  {kC, 6}};
    for (const auto& [actor, entry] : placed) {
        CreateActor(actor, entry);
    }
    if (KzScript* script = NewScript(8)) {
        script->AddPlaySound(kKzFromStart, 1500, 70069, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70056, 1.0, -1, Out(music[0]));
        // The speech starts with the music, not after it: the music plays with a count of -1, so a
        // step waiting for its end could wait forever. The fade then follows the speech.
        SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 26);
        script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 2000);
        // The flags come after the speech in the script, so a visit broken off earlier does not
        // count as done. LeaveHall runs once the last step has finished.
        script->AddSetFlag(kKzAfterPrevious, 0, 394);
        script->AddSetFlag(kKzAfterPrevious, 0, 252);
        script->completion.Set(LeaveHall, 0);
        script->Start();
    }
}

// Builds one script with input blocked: opening sound, speech, removal of the items asked for,
// flags, and last the call that starts the rite. Actors, standing and some flags are settled at
// once while the script is being built; only the queued steps wait their turn.
void KzStage240Room::SceneBeforeRite(int32_t s) {
    services->state.words1252[1] = services->state.day;
    KzScript* script = NewScript(40);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // These defaults belong to scene 3. The other scenes replace both from their row in the table
    // below.
    int32_t rite = 6;
    int32_t doneFlag = 395;
    if (s == 3) {
        script->AddPlaySound(kKzFromStart, 1500, 70070, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70063, 1.0, 0, Out(music[0]));
        if (Flag(399)) {
            for (const auto& [a, e] : {std::pair{kD, 3}, {kH, 13}, {kE, 4}, {kA, 7}, {kF, 8}, {kC, 6}}) {
                CreateActor(a, e);
            }
            AdjustStanding(100);
            PlaceHero(15);
            SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 27);
        } else {
            for (const auto& [a, e] : {std::pair{kD, 3}, {kH, 13}, {kA, 7}, {kF, 8}, {kC, 9}, {kE, 6}}) {
                CreateActor(a, e);
            }
            const auto deeds =
                std::count_if(std::begin(kDeeds), std::end(kDeeds), [this](int32_t f) { return Flag(f); });
            SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 29);
            // With flags 234 and 312 set and items 101164 and 101168 carried, both counts are 2
            // and the hero gets speech 30, 100 points and flag 398. With a single item only speech
            // 29 is heard. The items must be counted here, before the script reaches
            // TakeRiteItems.
            if (deeds >= 2 && RiteItemsCarried() >= 2) {
                AdjustStanding(100);
                SayIn(script, kKzAfterPrevious, 0, tree240, 1, 28, 30);
                SetFlag(398, true);
            }
        }
        // Frees the sound in slot 0 before the next step puts another there. Otherwise the field
        // would be overwritten and the first sound could no longer be reached to stop or delete
        // it.
        script->AddCallWithValue(kKzAfterPrevious, 0, ReleaseMusic, 0);
        script->AddPlaySound(kKzAfterPrevious, 0, 70103, 1.0, 0, Out(music[0]));
        SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 28);
        script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 1);
        script->AddCallWithValue(kKzAfterPrevious, 0, TakeRiteItems, 0);
    } else {
        CreateActor(kE, 4);
        CreateActor(kF, 8);
        CreateActor(kC, 6);
        // One row for each audience before a rite. A bonus flag selects speech bonus instead of
        // plain, and item 0 means nothing is taken. Scene 15 has zeros for its speeches because
        // PeaceSpeech chooses for it. The rite is the scene number plus one, so scene 11 leads to
        // rite 12.
        const struct {
            int32_t scene, opening, loop, bonusFlag, bonus, plain, rite, done, item;
        } kinds[] = {
            {7, 70071, 70103, 414, 48, 51, 8, 412, 0},
            {11, 70069, 70057, 410, 55, 57, 12, 407, 101192},
            {13, 70070, 70073, 389, 60, 61, 14, 387, 101196},
            {15, 70068, 70101, 385, 0, 0, 16, 383, 101140},
        };
        for (const auto& k : kinds) {
            if (k.scene != s) {
                continue;
            }
            rite = k.rite;
            doneFlag = k.done;
            script->AddPlaySound(kKzFromStart, 1500, k.opening, 1.0, 0, nullptr);
            script->AddPlaySound(kKzAfterPrevious, 0, k.loop, s == 13 ? 0.3 : 1.0, s == 7 || s == 13 ? -1 : 0,
                                 Out(music[0]));
            if (s == 15) {
                // The rite of peace: who speaks follows flags 385 and 384;
                // with neither the hall's own speech (64) is given.
                const int32_t d = PeaceSpeech();
                if (d == 63) {
                    AdjustStanding(100);
                    PlaceHero(15);
                }
                // Entry 15 belongs to either the hero or kD, never both. When the hero is placed
                // there, kD goes to entry 3; otherwise kD takes 15. The two branches below keep
                // the same rule.
                CreateActor(kD, d == 63 ? 3 : 15, nullptr, "Ilvane");
                script->AddTalkerSay(kKzWithPrevious, 0, nullptr, tree240, 1, 28, d, 1, nullptr);
                if (d == 63) {
                    script->AddMessagePage(kKzAfterPrevious, 0, tree240, 1, 28, 63, 2);
                } else {
                    script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, tree240, 1, 28, d, 2, nullptr);
                }
                SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, d);
            } else if (Flag(k.bonusFlag)) {
                PlaceHero(15);
                CreateActor(kD, 3);
                AdjustStanding(100);
                SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, k.bonus);
            } else {
                CreateActor(kD, 15);
                SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, k.plain);
            }
            if (k.item != 0) {
                // Queued behind the speech, so the hero still carries the item while it is being
                // asked for.
                script->AddCallWithValue(kKzAfterPrevious, 0, TakeOneItem, k.item);
            }
        }
        script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 2000);
    }
    // This flag marks only the audience as done. The rite has a flag of its own, which BeginRite's
    // script sets after the rite's speech.
    script->AddSetFlag(kKzAfterPrevious, 0, doneFlag);
    script->AddClearFlag(kKzAfterPrevious, 0, 400);
    script->AddCallWithValue(kKzAfterPrevious, 0, BeginRite, rite);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Two scripts run side by side, one for the music and one for the speech, so the length of the
// opening sound does not hold the speech back. Scene 9 waits 5000 before speaking, scenes 4 and 10
// wait 3000.
void KzStage240Room::SceneClosingAudience(int32_t s) {
    Engage(s == 9 ? 1 : 0);
    const bool four = s == 4;
    if (KzScript* script = NewScript(4)) {
        script->AddPlaySound(kKzFromStart, s == 9 ? 0 : 1000, s == 9 ? 70072 : 70070, 1.0, 0, nullptr);
        // Starts at volume 0 and is raised by the fade that runs with it, so the music swells in
        // instead of breaking in.
        script->AddPlaySound(kKzAfterPrevious, 0, s == 9 ? 70103 : 70056, 0.0, -1, Out(music[0]));
        script->AddFadeSound(kKzWithPrevious, 0, Out(music[0]), s == 9 ? 0.7 : 0.5, s == 9 ? 3000 : 2000);
        script->Start();
    }
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    const int32_t speech = four ? 31 : s == 9 ? 53 : 54;
    SayIn(script, kKzFromStart, s == 9 ? 5000 : 3000, tree240, 1, 28, speech);
    script->AddSetFlag(kKzAfterPrevious, 0, four ? 253 : s == 9 ? 255 : 256);
    // Scene 4 goes on into a conversation, so input must be released first or the player could not
    // choose a reply. Scenes 9 and 10 leave through LeaveHall, which releases input itself.
    if (four) {
        script->AddSetFlag(kKzAfterPrevious, 0, 548);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->completion.Set(CloseAudience, 114);
    } else {
        script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 2000);
        script->completion.Set(LeaveHall, 0);
    }
    script->Start();
}

// Flag 190 decides the course: set, speech 40 and conversation 115 follow; clear, the guards step
// in, and speech 43 leads to conversation 116, whose Sentence hook can cost standing.
void KzStage240Room::SceneSent(int32_t) {
    Engage(1);
    if (KzScript* script = NewScript(4)) {
        script->AddPlaySound(kKzFromStart, 1000, 70072, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70103, 0.0, -1, Out(music[0]));
        script->AddFadeSound(kKzWithPrevious, 0, Out(music[0]), 0.7, 3000);
        script->Start();
    }
    const bool reported = Flag(190);
    if (!reported) {
        for (const auto& [g, e] : {std::pair{kGuard1, 16}, {kGuard2, 17}}) {
            // The guards are only moved here, not created; one that does not exist is passed over.
            if (actors[g] != nullptr) {
                actors[g]->PlaceAt(e, 0);
            }
        }
    }
    if (KzScript* script = NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        SayIn(script, kKzFromStart, 5000, tree240, 1, 28, reported ? 40 : 43);
        script->AddSetFlag(kKzAfterPrevious, 0, 254);
        script->AddSetFlag(kKzAfterPrevious, 0, 548);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->completion.Set(CloseAudience, reported ? 115 : 116);
        script->Start();
    }
}

// Completion callback whose argument is the conversation's message condition: 114 from scene 4,
// 115 or 116 from scene 5. Only 116 contains the reply that Sentence punishes.
void KzStage240Room::CloseAudience(void*, KzCallbackArg conversation) {
    KzStage240Room* room = Current();
    if (room != nullptr) {
        room->Talk(1, 8, static_cast<int32_t>(conversation),
                   conversation == 116 ? Sentence : ClosingAudience);
    }
}

// Acts only when the conversation ends, whichever reply led there. The music fades in a script of
// its own while the room change is requested straight away, without the dark screen and page of
// LeaveHall.
int32_t KzStage240Room::ClosingAudience(KzConversationHookArgs*, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || kind != kKzTalkEnds) {
        return 1;
    }
    if (KzScript* script = room->NewScript(2)) {
        script->AddFadeSound(kKzFromStart, 0, Out(room->music[0]), 0.0, 2000);
        script->Start();
    }
    room->Engage(-1);
    const KzRoomTarget out{220, 0, 13};
    room->services->RequestRoomChange(&out, 0);
    return 1;
}

int32_t KzStage240Room::Sentence(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room != nullptr && args != nullptr && kind == kKzTalkChosen && args->noun == 1 && args->verb == 29 &&
        args->condition == 45) {
        room->AdjustStanding(-15);
    }
    // Every event is passed on, the punished reply included; without this the end of the
    // conversation would not lead out of the hall.
    return ClosingAudience(args, kind);
}

// Runs as the last call of an audience's script. It builds a second script for the rite and
// reports itself finished at once, so the calling script does not wait for the rite. An unknown
// kind, or no script to be had, simply ends the step.
uint32_t KzStage240Room::BeginRite(KzScriptAtom*, int32_t kind) {
    KzStage240Room* room = Current();
    const Rite* rite =
        std::find_if(std::begin(kRites), std::end(kRites), [kind](const Rite& r) { return r.kind == kind; });
    if (room == nullptr || rite == std::end(kRites)) {
        return kKzAtomFinished;
    }
    KzScript* script = room->NewScript(40);
    if (script == nullptr) {
        return kKzAtomFinished;
    }
    // The view goes dark first, so that the moves, the swap of actors and the jump in time happen
    // unseen; the fade to full light further down must stay behind them.
    script->AddViewLightFade(kKzFromStart, 500, KzVector{0.0, 0.0, 0.0}, 1000);
    if (room->hero != nullptr) {
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, room->hero, 0, 0);
    }
    if (room->actors[kD] != nullptr) {
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, room->actors[kD], 3, 0);
    }
    if (room->actors[kE] != nullptr) {
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, room->actors[kE], 4, 0);
    }
    script->AddClearFlag(kKzAfterPrevious, 0, 224);
    script->AddClearFlag(kKzAfterPrevious, 0, 491);
    script->AddClearFlag(kKzAfterPrevious, 0, 370);
    script->AddSetFlag(kKzAfterPrevious, 0, 216);
    script->AddCallWithValue(kKzAfterPrevious, 500, RiteTimeStep, 0);
    script->AddMessagePage(kKzAfterPrevious, 1000, room->tree245, 69, 8, 3, 1);
    // Done immediately, not as a script step. It undoes the word 1 entry that SceneBeforeRite made
    // for the same day.
    if (kind != 18) {
        room->services->state.words1252[0] = room->services->state.day;
        room->services->state.words1252[1] = 0;
    }
    // Kind 12 exchanges kF for kG while the view is dark. Each half is skipped if its actor is
    // absent.
    if (kind == 12) {
        if (room->actors[kF] != nullptr) {
            script->AddHideModel(kKzAfterPrevious, 0, room->actors[kF]);
        }
        if (room->actors[kG] != nullptr) {
            script->AddShowModel(kKzAfterPrevious, 0, room->actors[kG]);
        }
    }
    script->AddViewLightFade(kKzAfterPrevious, 0, KzVector{1.0, 1.0, 1.0}, 1000);
    script->AddPlaySound(kKzWithPrevious, 0, rite->fanfare, 1.0, 0, nullptr);
    script->AddNoOp(kKzAfterPrevious, 0);
    // Kinds 6, 8 and 12 have sequence 1 told before the music begins; kinds 14, 16 and 18 go
    // straight to the music and the speech.
    if (rite->tellsFirst) {
        script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, room->tree240, 1, 28, rite->speech, 1, nullptr);
    }
    // Uses the second slot, so the audience's sound in music[0] is not overwritten while something
    // may still refer to it.
    script->AddPlaySound(kKzAfterPrevious, 0, 70056, 1.0, -1, Out(room->music[1]));
    script->AddNoOp(kKzWithPrevious, 0);
    script->AddNoOp(kKzAfterPrevious, 0);
    room->SayIn(script, kKzWithPrevious, 500, room->tree240, 1, 28, rite->speech);
    script->AddFadeSound(kKzAfterPrevious, 0, Out(room->music[1]), 0.0, 2000);
    script->AddSetFlag(kKzWithPrevious, 0, rite->flag);
    script->completion.Set(LeaveHall, 0);
    script->Start();
    return kKzAtomFinished;
}

// Called from the dark part of BeginRite's script, so the change of time does not show on screen.
uint32_t KzStage240Room::RiteTimeStep(KzScriptAtom*, int32_t) {
    if (KzStage240Room* room = Current()) {
        room->SetFlag(224, false);
        room->SetFlag(216, true);
        room->services->state.timeOfDay += 7200.0;
    }
    return kKzAtomFinished;
}

// The common way out, used as a script's completion and also called directly by ItemJudgement with
// empty arguments, so neither parameter may be relied on. The page is delayed by 1000, the length
// of the fade that starts with it, and appears as the view turns black.
void KzStage240Room::LeaveHall(void*, KzCallbackArg) {
    KzStage240Room* room = Current();
    KzScript* script = room != nullptr ? room->NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddViewLightFade(kKzFromStart, 0, KzVector{0.0, 0.0, 0.0}, 1000);
    script->AddMessagePage(kKzWithPrevious, 1000, room->tree245, 69, 8, 2, 1);
    // Callers such as scenes 9, 10 and 28 arrive with input still blocked, so it has to be
    // released here before the hero reaches the next room.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChange(kKzAfterPrevious, 0, 220, 0, 13, 0);
    script->Start();
}

// Handles slots 0 and 1 only; another index or an empty slot does nothing, so a second call is
// harmless. The field is cleared before the sound is stopped and deleted, so that nothing run in
// between finds a dying sound in it.
uint32_t KzStage240Room::ReleaseMusic(KzScriptAtom*, int32_t index) {
    KzStage240Room* room = Current();
    if (room != nullptr && index >= 0 && index < 2 && room->music[index] != nullptr) {
        Sound* sound = room->music[index];
        room->music[index] = nullptr;
        sound->Stop();
        sound->Call(sound);
        delete sound;
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::TakeRiteItems(KzScriptAtom* atom, int32_t) {
    for (int32_t item : kRiteItems) {
        TakeOneItem(atom, item);
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::TakeOneItem(KzScriptAtom*, int32_t item) {
    KzStage240Room* room = Current();
    if (room != nullptr && room->services->inventory != nullptr) {
        // Removes at most one piece for each call. When the hero lacks the item, Find yields null
        // and the delete does nothing, which lets TakeRiteItems go through its whole list
        // unchecked.
        delete room->services->inventory->Find(item, KzInventoryMgr::kHero);
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::EndTalkers(KzScriptAtom*, int32_t) {
    KzStage240Room* room = Current();
    if (room != nullptr && room->services->interfaceMgr != nullptr) {
        room->services->interfaceMgr->ClearTalkers(0);
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::SetFlagStep(KzScriptAtom*, int32_t flag) {
    if (KzStage240Room* room = Current()) {
        room->SetFlag(flag, true);
    }
    return kKzAtomFinished;
}

// The network chain.

void KzStage240Room::SceneNetwork(int32_t s) {
    if (s >= 25) {
        CreateActor(kC, 6);
    }
    if (s >= 25 && s <= 30) {
        PlaceHero(15);
        if (hero != nullptr) {
            hero->ExecuteCommand(KzCommand{0, 0, 0, nullptr}, 0);
        }
    }
    // Finds the own player's counter among three in a row: with own index 2, first 46 gives object
    // 48 and first 49 gives 51. The type is checked before the cast, and an index outside 0 to 2
    // gives null, so callers must test the result.
    auto counter = [this](int32_t first) -> KzStateObject* {
        const int32_t id = CounterObject(first);
        KzWorldObject* o = id >= 0 ? services->FindRoomObject(id) : nullptr;
        return o != nullptr && o->type == kKzStateType ? static_cast<KzStateObject*>(o) : nullptr;
    };
    KzScript* script = nullptr;
    switch (s) {
    case 24:
        if ((script = NewScript(5)) != nullptr) {
            SayIn(script, kKzFromStart, 5300, tree241, 1, 28, 1);
            script->AddSetFlag(kKzAfterPrevious, 0, 394);
        }
        break;
    case 25:
        if (KzStateObject* mine = counter(46)) {
            // Each player writes only the own counter, but ItemJudgement compares all three. The
            // value is therefore set on entry, well before the speech ends and the judgement is
            // called.
            mine->SetValue(RiteItemsCarried());
        }
        if ((script = NewScript(10)) != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            SayIn(script, kKzAfterPrevious, 5300, tree241, 1, 28, 2);
            if (hero != nullptr) {
                script->AddAnimate(kKzAfterPrevious, 250, hero, 33, 1);
            }
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddCallWithValue(kKzAfterPrevious, 0, ItemJudgement, 0);
        }
        break;
    case 26:
    case 27:
    case 28:
    case 29: {
        // Both arrays are indexed by scene minus 26, so scene 27 has speech 7 and flag 382. The
        // flags are those of rites 8, 14, 16 and 18, which means later checks see the same result
        // in either kind of game.
        const int32_t speech[] = {6, 7, 8, 15};
        const int32_t flag[] = {406, 382, 403, 401};
        if (s == 28) {
            services->state.words1252[0] = services->state.day;
        }
        if ((script = NewScript(10)) != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            SayIn(script, kKzAfterPrevious, 5300, tree241, 1, 28, speech[s - 26]);
            if (s == 28) {
                SayIn(script, kKzAfterPrevious, 0, tree241, 1, 28, 14);
            }
            script->AddSetFlag(kKzAfterPrevious, 0, flag[s - 26]);
            // Scene 28 keeps input blocked to the end and leaves the release to LeaveHall.
            if (s != 28) {
                script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
            }
            script->completion.Set(LeaveHall, 0);
        }
        break;
    }
    case 30:
        // The audience starts its own speech, so script stays null and the shared Start below is
        // skipped.
        SceneNetworkAudience();
        break;
    case 31:
        if (KzStateObject* mine = counter(49)) {
            mine->SetValue(services->heroStats != nullptr ? services->heroStats->GetScore() : 0);
        }
        if ((script = NewScript(10)) != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            SayIn(script, kKzAfterPrevious, 5300, tree241, 1, 28, 30);
            if (hero != nullptr) {
                // The hero turns aside for the animation and its sample, then turns to 1.57 before
                // input is released.
                script->AddFaceHeading(kKzAfterPrevious, 0, hero, 2.355);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 33, 1);
                script->AddPlaySample(kKzWithPrevious, 0, 60195, 1.0, 0);
                script->AddFaceHeading(kKzAfterPrevious, 0, hero, 1.57);
            }
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddCallWithValue(kKzAfterPrevious, 0, ScoreJudgement, 0);
        }
        break;
    default:
        break;
    }
    if (script != nullptr) {
        script->Start();
    }
}

// Tells a line with the hero's name in it, then opens a conversation from NetworkAudienceSaid. The
// text is kept in a field rather than a local buffer, because the line is still being told after
// this function returns.
void KzStage240Room::SceneNetworkAudience() {
    const char* format = tree241 != nullptr ? tree241->GetText(1, 28, 16, 1) : nullptr;
    const char* name = hero != nullptr ? hero->name.c_str() : "";
    if (format != nullptr) {
        // The hero's name may be another player's choice of any length: the
        // buffer holds the format and the whole name.
        const size_t size = static_cast<size_t>(services->TextLength(format)) +
                            static_cast<size_t>(services->TextLength(name)) + 1;
        delete[] networkText;
        networkText = new char[size];
        services->FormatText(format, networkText, size, name);
    }
    Engage(1);
    services->Say(tree241, 1, 28, 16, NetworkAudienceSaid, 0, networkText, -1, nullptr);
}

int32_t KzStage240Room::NetworkAudienceSaid(int32_t, KzCallbackArg) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return 0;
    }
    if (KzHeroStats* stats = room->services->heroStats) {
        stats->Rest(1.0);
    }
    KzConversationPage* page =
        room->services->CreateConversationPage(room->tree241, 0, kTalkBackground, kTalkScrollBar);
    // Stored before the conversation starts, since the NetworkAudience hook needs the page in
    // order to end it.
    room->networkPage = page;
    if (page != nullptr) {
        page->hook = NetworkAudience;
        room->services->StartConversation(page, 1, 8, 35);
    }
    return 0;
}

// Only the reply with condition 17 matters; any other event returns 1 and the conversation
// continues. The page is ended and forgotten first, then two closing speeches are told, flag 402
// is set and the hall is left.
int32_t KzStage240Room::NetworkAudience(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || args == nullptr || kind != kKzTalkChosen || args->condition != 17) {
        return 1;
    }
    if (room->networkPage != nullptr) {
        room->services->EndConversation(room->networkPage);
        room->networkPage = nullptr;
    }
    if (KzScript* script = room->NewScript(20)) {
        room->SayIn(script, kKzFromStart, 0, room->tree241, 8, 28, 27);
        room->SayIn(script, kKzAfterPrevious, 2000, room->tree240, 1, 28, 28);
        script->AddSetFlag(kKzAfterPrevious, 0, 402);
        script->completion.Set(LeaveHall, 0);
        script->Start();
    }
    return 1;
}

// Compares the three item counters, 46 to 48, and lets the hero hear whether he won. Each player's
// game works out the winner for itself, so they agree only as long as they see the same counter
// values.
uint32_t KzStage240Room::ItemJudgement(KzScriptAtom*, int32_t) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return kKzAtomFinished;
    }
    int32_t values[kPlayers] = {};
    for (int32_t i = 0; i < kPlayers; ++i) {
        KzWorldObject* o = room->services->FindRoomObject(46 + i);
        // A missing object, or one of another type, counts as 0 items.
        values[i] = o != nullptr && o->type == kKzStateType ? static_cast<KzStateObject*>(o)->value : 0;
    }
    // At least one player must have brought two kinds of item. Otherwise everybody leaves with
    // nothing decided: flag 411 stays as it is and no items are taken.
    if (*std::max_element(values, values + kPlayers) <= 1) {
        LeaveHall(nullptr, 0);
        return kKzAtomFinished;
    }
    // Player 0 wins unless one counter is above both others.
    int32_t winner = 0;
    for (int32_t i = 1; i < kPlayers; ++i) {
        // The remainders pick the other two players: for i = 2 they are 0 and 1. With counters 2,
        // 4, 3 player 1 beats both and wins; with 1, 3, 3 neither 3 is above the other, so player
        // 0 remains the winner.
        if (values[i] > values[(i + 1) % kPlayers] && values[i] > values[(i + 2) % kPlayers]) {
            winner = i;
        }
    }
    // A winner's place with no player in it becomes -1, so that no stale id is compared with the
    // hero's.
    const int32_t winnerId = winner < room->playerCount ? room->playerIds[winner] : -1;
    const bool mine = room->hero != nullptr && winnerId == room->hero->id;
    if (KzScript* script = room->NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        room->SayIn(script, kKzAfterPrevious, 0, room->tree241, 1, 28, mine ? 3 : 4);
        script->AddSetFlag(kKzAfterPrevious, 0, 411);
        // Winner or not, the hero gives up the rite items here; only the speech and the award
        // below depend on the outcome.
        script->AddCallWithValue(kKzAfterPrevious, 0, TakeRiteItems, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->completion.Set(LeaveHall, 0);
        script->Start();
    }
    if (mine && room->services->heroStats != nullptr) {
        room->services->heroStats->AwardFlag(680);
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::ScoreJudgement(KzScriptAtom*, int32_t) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return kKzAtomFinished;
    }
    if (KzScript* script = room->NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        room->SayIn(script, kKzAfterPrevious, 0, room->tree241, 1, 28, 29);
        script->AddPlaySample(kKzAfterPrevious, 100, 60195, 1.0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        // The room change is a step of this script, so no LeaveHall completion is set, and input
        // is released just before it.
        script->AddRoomChange(kKzAfterPrevious, 0, -2, 0, 0, 0);
        script->Start();
    }
    return kKzAtomFinished;
}
