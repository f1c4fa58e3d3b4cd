// Room 400: the two scientists and the third character: where they are
// placed, their hooks, their answers to items and their conversations.
// The scientists are built alike; their numbers differ (kScientists).
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzNpc.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "scenes/cogwright/stage400/KzStage400Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

namespace {

// Puts one scientist up and the other in bed, then answers what the hero does to them through one
// shared handler. Each static hook finds the live room with Current() and passes on an index, 0 or
// 1, which picks the scientist's row of numbers. An act leads, directly or through a short script,
// to Talk, which opens a conversation page; that page's answers come back through OnAnswer, which
// may call Talk again or play a closing script. The saved state ties these together: the scene
// number picks the lines, the up flags keep the placing stable over a restore, and the talked
// flags separate a first talk from later ones.
constexpr int32_t kGaldrick = 0;
constexpr int32_t kTessamar = 1;
constexpr int32_t kAwakeEntry = 17;
constexpr int32_t kBedEntry = 19;
constexpr int32_t kLabEntry = 20;
constexpr int32_t kThirdEntry = 22;
constexpr int32_t kThirdLabEntry = 23;
constexpr int32_t kThirdKind = 32;
constexpr int32_t kThirdName = 10;
constexpr int32_t kFlagPassedTest = 349;
constexpr int16_t kLabLook = 96;

// The items both scientists comment on, by the verb of the answer.
constexpr struct {
    // An item missing from this table gets verb 18, the starting value in OnScientistEvent. The
    // search there does not stop at a match, so if an item were listed twice the later row would
    // win.
    int32_t item;
    int16_t verb;
} kItemAnswers[] = {{101144, 11}, {101146, 13}, {101148, 14}, {101149, 15}, {101150, 17},
                    {101151, 16}, {101179, 44}, {101191, 47}, {101199, 18}, {101205, 23}};

} // namespace

struct KzStage400Room::Scientist {
    int32_t kind;
    int32_t nameNoun;
    KzCharacter::NotifyHookFn hook;
    int32_t noun; // his key in the talk file and his speaking noun
    // Model part hidden when he is placed at entry 17; asleepHidden is used for every other entry,
    // the lab one included.
    int32_t awakeHidden;
    int32_t asleepHidden;
    // The one item that earns experience from this scientist. It differs between the two, and each
    // one's item is also in kItemAnswers, so the other scientist still has a line for it.
    int32_t pizza;
    int16_t pizzaVerb;
    // Awarded when he is given his item; in scenes 2 to 4 he refuses to talk until it is set.
    int32_t pizzaFlag;
    int32_t storyFlag; // of the first conversation's closing
    int32_t closing;   // the code of his closing line
    int32_t cgFlag;    // set with the pizza
    KzConversationHook answer;
    // Script callback that opens his conversation once his opening line is done. It gets no room
    // or index, hence one function per scientist.
    KzScriptValueCallback starter;
};

// Rows are indexed by kGaldrick and kTessamar, so their order must match those constants.
const KzStage400Room::Scientist KzStage400Room::kScientists[2] = {
    {60, 30, OnGaldrickEvent, 1, 4, 5, 101151, 16, 185, 538, 111, 458, OnGaldrickAnswer, TalkToGaldrick},
    {61, 31, OnTessamarEvent, 3, 5, 6, 101148, 14, 184, 536, 110, 474, OnTessamarAnswer, TalkToTessamar},
};

void KzStage400Room::PlaceScientist(int32_t who, int32_t entry) {
    const Scientist& s = kScientists[who];
    const KzMessage* name = services->FindMessage(nameTree, s.nameNoun, 4, 1, 1);
    KzNpc* npc = services->CreateNpc(s.kind, name != nullptr && name->text != nullptr ? name->text : "",
                                     entry, s.hook);
    // Stored before the null check, so a failed creation leaves null here and not an older
    // pointer.
    scientists[who] = npc;
    if (npc == nullptr) {
        return;
    }
    npc->SetMessageTree(talkTree, s.noun);
    KzSceneModel* model = npc->SceneModel();
    // Only entry 17 gets motion 1. The lab entry shares the other branch with the bed, although
    // the scientist placed there counts as up.
    if (entry == kAwakeEntry) {
        if (model != nullptr) {
            model->HidePart(s.awakeHidden);
        }
        npc->SetMotion(1);
    } else {
        npc->SetMotion(0);
        if (model != nullptr) {
            model->HidePart(s.asleepHidden);
        }
    }
}

// On a fresh entry the time of day decides: Galdrick is up by day, Tessamar by night. On a restore
// the saved up flag wins, so a game saved by day with Galdrick up and restored at night still has
// him up and Tessamar in bed.
void KzStage400Room::PlaceCharacters(int32_t restored) {
    const bool day = Day();
    const int32_t upEntry = state.scene == 7 ? kLabEntry : kAwakeEntry;
    lookCondition[kGaldrick] = lookCondition[kTessamar] = 0;

    int32_t galdrickEntry = kBedEntry;
    // Tessamar was up when the game was saved, so Galdrick goes to bed whatever the hour; the
    // second half then finds tessamarUp set and gets Tessamar up.
    if (restored != 0 && state.tessamarUp != 0) {
        galdrickActive = 0;
    } else if (day || state.galdrickUp != 0) {
        galdrickEntry = upEntry;
        galdrickActive = 1;
        state.galdrickUp = 1;
    } else {
        galdrickActive = 0;
    }
    PlaceScientist(kGaldrick, galdrickEntry);

    int32_t tessamarEntry = kBedEntry;
    // Must run after Galdrick's half, which may just have set galdrickUp. That keeps Tessamar in
    // bed on a restore even if neither flag was saved and it is day.
    if (restored != 0 && state.galdrickUp != 0) {
        galdrickActive = 1;
    } else if (!day || state.tessamarUp != 0) {
        tessamarEntry = upEntry;
        galdrickActive = 0;
        state.tessamarUp = 1;
    } else {
        galdrickActive = 1;
    }
    PlaceScientist(kTessamar, tessamarEntry);
    if (state.scene == 7) {
        // Only the scientist standing in the lab gets the special look line; the other keeps
        // condition 0 from the reset above.
        lookCondition[galdrickEntry == kLabEntry ? kGaldrick : kTessamar] = kLabLook;
    }

    const KzMessage* name = services->FindMessage(nameTree, kThirdName, 4, 1, 1);
    KzNpc* third = services->CreateNpc(kThirdKind, name != nullptr && name->text != nullptr ? name->text : "",
                                       state.scene == 7 ? kThirdLabEntry : kThirdEntry, OnThirdNpcEvent);
    thirdNpc = third;
    if (third != nullptr) {
        third->SetMessageTree(talkTree, 6);
        third->solid = 1;
    }
}

int32_t KzStage400Room::OnGaldrickEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage400Room* room = Current();
    return room != nullptr ? room->OnScientistEvent(kGaldrick, type, event) : 1;
}

int32_t KzStage400Room::OnTessamarEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage400Room* room = Current();
    return room != nullptr ? room->OnScientistEvent(kTessamar, type, event) : 1;
}

int32_t KzStage400Room::OnThirdNpcEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage400Room* room = Current();
    if (room == nullptr || type != kKzEventAct) {
        return 1;
    }
    // The line is spoken by whichever scientist is up: nouns 1 and 3 are the scientists' own nouns
    // in kScientists, so these must change together.
    room->Say(room->talkTree, room->galdrickActive != 0 ? 1 : 3, 8, 9);
    return 0;
}

// Returns 0 once an event has been dealt with and 1 for those left to the caller, including the
// reach query, which only adjusts the distance and the verb.
int32_t KzStage400Room::OnScientistEvent(int32_t who, int32_t type, KzRoomEvent* event) {
    const Scientist& s = kScientists[who];
    const int32_t n = s.noun;
    switch (type) {
    case KzQueryOf(kKzEventUseItem):
        services->state.reachDistance = 20.0;
        // Verbs 12 and 19 are folded into 18, the same general answer that unlisted items get.
        if (event != nullptr && (event->verb == 12 || event->verb == 19)) {
            event->verb = 18;
        }
        return 1;
    case kKzEventUseItem: {
        const int32_t item = SelectedItem();
        if (item == 0) {
            return 1;
        }
        // Checked before the table, since the item is listed there too and would otherwise get its
        // line without the reward. Item 101148 given to Tessamar earns experience and is taken;
        // given to Galdrick it only brings verb 14.
        if (item == s.pizza) {
            Say(talkTree, n, s.pizzaVerb, 0);
            if (services->heroStats != nullptr) {
                services->heroStats->AddExperience(50);
            }
            AwardFlag(s.pizzaFlag);
            SetFlag(s.cgFlag);
            TakeOne(item);
            return 0;
        }
        int16_t verb = 18;
        for (const auto& answer : kItemAnswers) {
            if (answer.item == item) {
                verb = answer.verb;
            }
        }
        Say(talkTree, n, verb, 0);
        return 0;
    }
    case kKzEventLook:
        // The look is swallowed: returning 0 without a line counts it as handled.
        if (state.scene == 7 && state.labLocked != 0) {
            return 0;
        }
        Say(talkTree, n, 1, lookCondition[who]);
        return 0;
    case kKzEventAct: {
        const int32_t talked = who == kGaldrick ? state.galdrickTalked : state.tessamarTalked;
        const bool pizza = Flag(s.pizzaFlag);
        switch (state.scene) {
        case 1:
            // First talk in scene 1 without the test flag: he says an opening line, and the script
            // then calls the starter, which runs Talk. The talked flag is set only there, not
            // here.
            if (talked == 0 && !Flag(kFlagPassedTest)) {
                if (KzScript* script = services->CreateScript(4)) {
                    script->AddSay(kKzFromStart, 0, talkTree, n, 8, 1, nullptr);
                    script->AddCallWithValue(kKzAfterPrevious, 0, s.starter, 0);
                    script->Start();
                }
            } else {
                Talk(who);
            }
            break;
        case 2:
        case 3:
        case 4:
            if (!pizza) {
                // Without his item there is no conversation, just a refusal: condition 10 in scene
                // 2, 18 in scenes 3 and 4.
                Say(talkTree, n, 8, state.scene == 2 ? 10 : 18);
            } else {
                Talk(who);
            }
            break;
        default:
            Talk(who);
            break;
        }
        return 0;
    }
    default:
        return 1;
    }
}

void KzStage400Room::Talk(int32_t who) {
    const Scientist& s = kScientists[who];
    // A reference, because the flag is read below to choose the conversation and written at the
    // end. Setting it any earlier would make the special conversation unreachable.
    int32_t& talked = who == kGaldrick ? state.galdrickTalked : state.tessamarTalked;
    KzConversationPage* page = services->CreateConversationPage(talkTree, 1, 120042, 120045);
    if (page != nullptr) {
        page->hook = s.answer;
        // The special conversation, verb 4, can open only on his first talk in scene 1, and only
        // for a hero with both skills while the story flag is unset. In all other cases the scene
        // picks the condition, for example 63 in scene 3.
        const bool special = state.scene == 1 && services->heroStats != nullptr &&
                             services->heroStats->HasSkills12And13() && !Flag(s.storyFlag) && talked == 0;
        if (special) {
            services->StartConversation(page, s.noun, 4, 0);
        } else {
            services->StartConversation(page, s.noun, 8, 60 + state.scene);
        }
    }
    talked = 1;
}

uint32_t KzStage400Room::TalkToGaldrick(KzScriptAtom*, int32_t) {
    if (KzStage400Room* room = Current()) {
        room->Talk(kGaldrick);
    }
    return 1;
}

uint32_t KzStage400Room::TalkToTessamar(KzScriptAtom*, int32_t) {
    if (KzStage400Room* room = Current()) {
        room->Talk(kTessamar);
    }
    return 1;
}

// Reacts only to answers of the special conversation, the one opened with verb 4. The general
// pages carry the same hook, and their verb 8 answers drop out here.
void KzStage400Room::OnAnswer(int32_t who, KzConversationHookArgs* args, int32_t reason) {
    const Scientist& s = kScientists[who];
    if (reason != 2 || args == nullptr || args->noun != s.noun || args->verb != 4) {
        return;
    }
    if (args->condition == 59) {
        // Talk has already set the talked flag, so this second call cannot reopen the special
        // conversation; in scene 1 it opens the general one with condition 61.
        Talk(who);
        return;
    }
    if (args->condition != 60) {
        return;
    }
    KzScript* script = services->CreateScript(6);
    if (script == nullptr || hero == nullptr) {
        // The script may exist while the hero does not. It has not been started, so it is deleted
        // here; deleting null does nothing.
        delete script;
        return;
    }
    script->callback = OnScriptAtom;
    // Input is blocked while the hero's animation plays and must be given back by the matching
    // unblock below. The closing code comes last in the chain, after that unblock.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 52, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    AddCode(script, kKzAfterPrevious, 0, s.closing);
    script->Start();
}

int32_t KzStage400Room::OnGaldrickAnswer(KzConversationHookArgs* args, int32_t reason) {
    if (KzStage400Room* room = Current()) {
        room->OnAnswer(kGaldrick, args, reason);
    }
    return 1;
}

int32_t KzStage400Room::OnTessamarAnswer(KzConversationHookArgs* args, int32_t reason) {
    if (KzStage400Room* room = Current()) {
        room->OnAnswer(kTessamar, args, reason);
    }
    return 1;
}
