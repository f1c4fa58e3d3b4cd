// Room 380: the scene of the visit and its cast, the speeches, the items
// for champion 3, the topics, the rest, the exercise, the door and leaving.
#include "scenes/city/stage380/KzStage380Room.h"

#include "game/frame/KzMessageTree.h"
#include "game/frame/KzTimer.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/world/KzMotion.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <iterator>

KZ_SCENE_MODULE(KzStage380Room)

namespace {

constexpr KzRoomTarget kStreet{230, 0, 23};
constexpr int32_t kFrame = 120042;
constexpr int32_t kScrollBar = 120045;
// The count rule of the scene topics: flag 131 once three of the five are set.
constexpr int32_t kTopicRule[] = {131, 3, 31, 495, 496, 493, 494, 0};

constexpr KzRoomTableEntry kSpotEntries[23] = {
    {2, 1},   {2, 2},   {2, 26},  {3, 5},   {3, 6},   {3, 7},   {4, 9},   {23, 8},
    {14, 10}, {6, 13},  {6, 12},  {15, 14}, {8, 16},  {8, 15},  {18, 17}, {10, 19},
    {10, 18}, {11, 20}, {12, 21}, {12, 24}, {12, 25}, {13, 22}, {20, 23},
};
// 60357 and 60584 are the door samples for arriving and leaving, 60421 and 60468 the slow and the
// fast exercise loop. Init calls GetSoundControl once for each entry.
constexpr int32_t kControls[] = {60357, 60584, 60419, 60420, 60421, 60468};

// The scene table: the first row whose condition holds wins.
struct iScene {
    int32_t scene;
    int32_t cast;
    int32_t flag; // set when played (0: none)
};
// The speeches: the member acted on (3, 4 or 2), turning to the hero,
// greeting, the conversation's noun and condition, and whether the scene
// topics' callback goes with it.
struct iSpeech {
    int32_t scene;
    int32_t member;
    bool turn;
    int32_t greeting;
    int32_t noun;
    int32_t condition;
    bool topics;
};
// A scene and member pair may stand here only once, because PlaySpeech scans the whole table and
// keeps the last match. Scene 2 with member 4 gives greeting 9, then the conversation with noun 5
// and condition 100, topics included. Member 3 has a row for each of the 13 scenes; members 2 and
// 4 have rows only where the cast brings them in.
constexpr iSpeech kSpeeches[] = {
    {1, 3, true, 1, 1, 99, false},     {2, 3, false, 9, 1, 100, false},  {2, 4, false, 9, 5, 100, true},
    {3, 3, false, 25, 1, 101, false},  {3, 2, true, 25, 6, 101, false},  {4, 3, true, 35, 1, 103, false},
    {5, 3, false, 39, 1, 104, false},  {5, 4, false, 39, 5, 104, false}, {6, 3, true, 54, 1, 105, false},
    {7, 3, false, 59, 1, 106, false},  {7, 4, false, 59, 5, 106, true},  {8, 3, true, 70, 1, 107, false},
    {9, 3, true, 75, 1, 108, false},   {10, 3, true, 78, 1, 109, false}, {11, 3, true, 82, 1, 110, false},
    {12, 3, false, 86, 1, 111, false}, {13, 3, true, 91, 1, 112, false},
};
// The flag each scene sets when played (index = scene).
constexpr int32_t kSceneFlags[14] = {0, 202, 205, 206, 207, 208, 209, 210, 211, 212, 203, 204, 204, 0};
// The cast each scene needs (index = scene).
constexpr int32_t kSceneCasts[14] = {0, 1, 2, 3, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1};

// Room atom codes.
enum Code : int32_t {
    kAmbienceOn = 110,
    kAmbienceOff = 111,
    kForgetLoopA = 112,
    kOneHour = 113,
    kBusy = 114,
    kUnbusy = 115,
    kLock = 116,
    kUnlock = 117,
    kEndPage24 = 118,
    kMusicOn = 119,
    kMusicOff = 120,
};

// The hook travels as another function type, so whoever receives it must cast it back to
// KzConversationHook before calling it; a call through the changed type is undefined in C++.
KzCallbackFn HookAsCallback(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

} // namespace

// The global is cleared only while it still names this room, so destroying an old room cannot wipe
// out a successor that has already registered itself.
KzStage380Room::~KzStage380Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The static hooks receive no room argument and find it here. The cast is unchecked, so it holds
// only while gKzRoom is a room of this type; the hooks test for null because the destructor clears
// the global.
KzStage380Room* KzStage380Room::Current() {
    return static_cast<KzStage380Room*>(gKzRoom);
}

// The caller gets the address of the member itself, not a copy, so what it writes there is what
// Init reads when the room is restored.
void KzStage380Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// A fresh visit picks its scene from the story flags, a restored one keeps the saved scene. The
// order matters: the trees and the scene must be ready before CreateCast, which reads the names
// from tree199 and chooses the members by state.cast.
void KzStage380Room::Init(int32_t restored) {
    state.restored = restored != 0 ? 1 : 0;
    exercising = 0;
    firstTalk = 1;
    tickInterval = 1000;
    for (int32_t sound : kControls) {
        services->GetSoundControl(sound);
    }
    tree199 = services->CreateMessageTree(199);
    tree300 = services->CreateMessageTree(300);
    tree380 = services->CreateMessageTree(380);
    tree385 = services->CreateMessageTree(385);
    services->SetRoomMessages(tree385, static_cast<int32_t>(std::size(kSpotEntries)), kSpotEntries, 0);
    if (restored == 0) {
        ChooseScene();
    } else if (state.scene < 1 || state.scene > kScenes) {
        // A saved scene outside the table is taken as the quiet one; the cast
        // always follows the scene.
        state.scene = 12;
    }
    // The scene indexes a table of 14 entries. ChooseScene yields 1 to 13, and kScenes must not
    // exceed 13 for a restored value to stay inside as well.
    state.cast = kSceneCasts[state.scene];
    if (KzHero* hero = Hero()) {
        hero->notifyHook = OnHeroEvent;
    }
    CreateCast();
    cluster = services->CreateClusterObjectAt(21, 175, 300, 175, 30, 820);
    ambience = services->CreateSound(60073, 1);
    if (ambience != nullptr) {
        static const KzVector kAt{-19.0, 0.0, 0.5};
        // With keep set the sound object stays with the room after it stops, which is why Shutdown
        // deletes this one itself. The other sounds go through ForgetSound, which clears the mark
        // instead.
        ambience->Channel().keep = 1;
        ambience->SetPosition(&kAt, 0, 0, 0);
        ambience->SetLoops(-1);
        ambience->Play();
    }
}

// The tests run from the latest scene back to the first, and a network game overrides them all.
// Scenes 1 to 11 each require that the flag they set in kSceneFlags is still clear, so a played
// scene is not chosen again. With no flags set the result is 1; with only 202 set it is 12 on day
// 2 and 2 from day 3 on.
void KzStage380Room::ChooseScene() {
    const int32_t day = services->state.day;
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    const auto f = [this](int32_t n) { return Flag(n); };
    int32_t scene = 12;
    if (network) {
        scene = 13;
    } else if (f(401) && f(203) && !f(204)) {
        // Flag 203 is the one scene 10 sets, so this scene follows a scene 10 that has been
        // played, once flag 401 is set too.
        scene = 11;
    } else if (f(404) && !f(203)) {
        scene = 10;
    } else if (f(383) && !f(212)) {
        scene = 9;
    } else if (f(387) && !f(383) && !f(211)) {
        scene = 8;
    } else if (f(407) && !f(387) && !f(210)) {
        scene = 7;
    } else if (f(412) && !f(209)) {
        scene = 6;
    } else if (f(395) && !f(412) && !f(208)) {
        scene = 5;
    } else if (f(394) && !f(207)) {
        // Flag 394 also shuts out scenes 2 and 3 below. Once it and 207 are both set, neither of
        // them can come up, even if it was never played.
        scene = 4;
    } else if (f(205) && day >= 5 && !f(394) && !f(206)) {
        scene = 3;
    } else if (f(202) && day >= 3 && !f(394) && !f(205)) {
        scene = 2;
    } else if (!f(202)) {
        scene = 1;
    }
    state.scene = scene;
}

// The name must be one of the slots of names, since the copy is bounded by the size of names[0]. A
// missing tree or text gives an empty name rather than a failure.
KzCharacter* KzStage380Room::MakeMember(int32_t kind, int32_t nameNoun, int32_t entry,
                                        KzCharacter::NotifyHookFn hook, char* name) {
    const char* text = tree199 != nullptr ? tree199->GetText(nameNoun, 4, 1, 1) : nullptr;
    services->CopyText(text != nullptr ? text : "", name, sizeof names[0]);
    return services->CreateNpc(kind, name, entry, hook);
}

// Champion 3 is there in every cast; cast 2 adds champion 4 and cast 3 adds champion 2. Scene 3,
// for example, has cast 3 and so gets champions 2 and 3. Each member has a hook of his own, as
// that is how MemberEvent learns who was addressed.
void KzStage380Room::CreateCast() {
    if (state.cast == 2) {
        champion4 = MakeMember(20, 5, 24, OnChampion4Event, names[1]);
    } else if (state.cast == 3) {
        champion2 = MakeMember(25, 7, 22, OnChampion2Event, names[2]);
    }
    champion3 = MakeMember(58, 6, 16, OnGuildMasterEvent, names[0]);
}

// The scene's speech by the member acted on: false when it is not his.
bool KzStage380Room::PlaySpeech(KzCharacter* speaker, int32_t member) {
    const iSpeech* speech = nullptr;
    for (const iSpeech& s : kSpeeches) {
        speech = s.scene == state.scene && s.member == member ? &s : speech;
    }
    KzHero* hero = Hero();
    // False tells MemberEvent that there was nothing to say. From here on the result is true even
    // if no script can be made, because the speech did belong to this member.
    if (speech == nullptr || state.cast != kSceneCasts[state.scene] || hero == nullptr ||
        speaker == nullptr) {
        return false;
    }
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return true;
    }
    // Input stays blocked from the first step to the last, so the hero cannot act between the
    // turn, the greeting and the conversation.
    script->AddBlockInput(kKzFromStart, 0);
    if (speech->turn) {
        script->AddFaceObject(kKzAfterPrevious, 1, speaker, hero);
    }
    // The greeting is spoken once a visit, whoever is addressed first. In scene 2 a talk with
    // champion 3 uses up greeting 9, and champion 4 then goes straight to his conversation.
    if (firstTalk != 0) {
        int32_t greeting = speech->greeting;
        if (state.scene == 13) {
            KzHeroStats* stats = services->heroStats;
            const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
            // Bit 16 is tested first, so a mask with both bits gives 92; bit 32 alone gives 93 and
            // anything else, missing stats included, gives 91.
            greeting = (mask & 16) != 0 ? 92 : (mask & 32) != 0 ? 93 : 91;
        }
        script->AddSay(kKzAfterPrevious, 1, tree380, 1, 8, greeting, nullptr);
        // Scenes 5 and 7 add a second line with noun 5, chosen by what has happened: in scene 7
        // flag 408 gives 60, otherwise flag 410 gives 61, and neither gives 62.
        if (state.scene == 5) {
            script->AddSay(kKzAfterPrevious, 1, tree380, 5, 8, Flag(398) || Flag(399) ? 40 : 41, nullptr);
        } else if (state.scene == 7) {
            script->AddSay(kKzAfterPrevious, 1, tree380, 5, 8, Flag(408) ? 60 : Flag(410) ? 61 : 62, nullptr);
        }
        firstTalk = 0;
    }
    script->AddConversation(kKzAfterPrevious, 1, tree380, speech->noun, 8, speech->condition,
                            speech->topics ? HookAsCallback(OnSceneTopic) : nullptr, 1);
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
    // The flag is set as soon as the script starts, not when the talk ends, so breaking off still
    // counts as played. state.scene does not change, so the same conversation can be had again
    // during this visit.
    if (kSceneFlags[state.scene] != 0) {
        SetFlag(kSceneFlags[state.scene], true);
    }
    return true;
}

int32_t KzStage380Room::OnGuildMasterEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage380Room* room = Current();
    return room != nullptr ? room->MemberEvent(3, type, event) : 1;
}

int32_t KzStage380Room::OnChampion4Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage380Room* room = Current();
    return room != nullptr ? room->MemberEvent(4, type, event) : 1;
}

int32_t KzStage380Room::OnChampion2Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage380Room* room = Current();
    return room != nullptr ? room->MemberEvent(2, type, event) : 1;
}

// The result is 0 when the event has been dealt with and 1 when it has not. The member numbers are
// 3, 4 and 2, and any number other than 3 or 4 is taken as champion 2.
int32_t KzStage380Room::MemberEvent(int32_t who, int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    // During the exercise an event on a member only ends the training and is used up by that; it
    // takes a second one to look, talk or give.
    if (exercising != 0) {
        EndExercise();
        return 0;
    }
    KzCharacter* member = who == 3 ? champion3.Get() : who == 4 ? champion4.Get() : champion2.Get();
    switch (type) {
    case kKzEventLook:
        services->Say(tree380, who == 3 ? 1 : who == 4 ? 5 : 6, 1, 0, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    case kKzEventAct:
        if (who == 4) {
            KzHeroStats* stats = services->heroStats;
            // In these scenes a hero with the skills gets a choice of topics before the speech.
            // Flag 532, set when topic 38 is chosen, removes that step, and later talks go
            // straight to PlaySpeech.
            const bool scene = state.cast == 2 && (state.scene == 2 || state.scene == 5 || state.scene == 7);
            if (scene && stats != nullptr && stats->HasSkills12And13() != 0 && !Flag(532)) {
                EndPage(page5);
                page5 = services->CreateConversationPage(tree380, 1, kFrame, kScrollBar);
                if (page5 != nullptr) {
                    // The hook goes in before the conversation starts, so it is in place for the
                    // first notice the page sends.
                    page5->hook = OnChampion4Topic;
                    services->StartConversation(page5, 5, 4, 0);
                }
                return 0;
            }
        }
        return PlaySpeech(member, who) ? 0 : 1;
    case kKzEventUseItem:
        if (who == 3) {
            return GiveToChampion3();
        }
        if (who == 4) {
            return UseItemCommon(tree300, tree380, 5);
        }
        return 1;
    default:
        return 1;
    }
}

// Works on the item selected in the interface and accepts only two kinds. For anything else, or
// with nothing selected (item 0), it returns 1 and changes nothing.
int32_t KzStage380Room::GiveToChampion3() {
    KzInterfaceMgr* ui = services->interfaceMgr;
    KzInventoryMgr* inventory = services->inventory;
    KzInventoryItem* active = ui != nullptr ? ui->SelectedItem() : nullptr;
    const int32_t item = active != nullptr ? active->item : 0;
    if ((item != 101162 && item != 101199) || inventory == nullptr || champion3 == nullptr) {
        return 1;
    }
    // The item is gone and the standing raised before the script is made, so the gift counts even
    // when the spoken thanks cannot be played.
    delete inventory->Find(item, KzInventoryMgr::kHero);
    if (KzHeroStats* stats = services->heroStats) {
        stats->AdjustStanding(20);
    }
    KzHero* hero = Hero();
    KzScript* script = NewScript(5, false);
    if (script == nullptr || hero == nullptr) {
        // A script that was never started still belongs to the caller. This branch is also reached
        // when only the hero is missing, and deleting a null pointer does nothing.
        delete script;
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddFaceObject(kKzAfterPrevious, 1, champion3, hero);
    script->AddSay(kKzAfterPrevious, 250, tree380, 1, item == 101162 ? 9 : 18, 0, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    script->Start();
    return 0;
}

// Events on the hero himself are swallowed during the exercise without ending it, unlike events on
// a member.
int32_t KzStage380Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent*) {
    KzStage380Room* room = Current();
    return room != nullptr && room->exercising != 0 ? 0 : 1;
}

int32_t KzStage380Room::OnChampion4Topic(KzConversationHookArgs* reply, int32_t kind) {
    KzStage380Room* room = Current();
    if (room == nullptr || reply == nullptr || kind != kKzTalkChosen || reply->noun != 5) {
        return 1;
    }
    // This topic leads back to the ordinary speech of the scene, so it is refused outside the
    // three scenes that have a row for champion 4.
    if (reply->verb == 4 && reply->condition == 120) {
        const int32_t scene = room->state.scene;
        if (scene != 2 && scene != 5 && scene != 7) {
            return 1;
        }
        room->PlaySpeech(room->champion4, 4);
        room->EndPage(room->page5);
        return 0;
    }
    if (reply->verb == 38 && reply->condition == 0) {
        // Set before anything that can fail, so this choice closes the topic page for later talks
        // even if the script below cannot be made.
        room->SetFlag(532, true);
        room->EndPage(room->page5);
        KzHero* hero = room->Hero();
        KzScript* script = room->NewScript(6, false);
        if (script == nullptr || hero == nullptr || room->champion4 == nullptr) {
            delete script;
            return 0;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 250, hero, 52, 0);
        script->AddAnimate(kKzAfterPrevious, 500, room->champion4, 52, 0);
        script->AddSay(kKzAfterPrevious, 0, room->tree380, 5, 8, 119, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        return 0;
    }
    return 1;
}

// It returns 1 in every case, so the conversation goes on with its own answer; the hook only adds
// the award. Scene 2 can give flag 31 and scene 7 flag 495, both of them among the five that
// kTopicRule counts.
int32_t KzStage380Room::OnSceneTopic(KzConversationHookArgs* reply, int32_t kind) {
    KzStage380Room* room = Current();
    if (room == nullptr || reply == nullptr || kind != kKzTalkChosen) {
        return 1;
    }
    int32_t award = 0;
    if (room->state.scene == 2 && reply->noun == 5 && reply->verb == 29 && reply->condition == 16) {
        award = 31;
    } else if (room->state.scene == 7 && reply->noun == 5 && reply->verb == 29 && reply->condition == 98) {
        award = 495;
    }
    if (award != 0) {
        // The award must come before the count. With 495 and 496 already set, adding 31 makes
        // three, and the rule is met in this same call.
        AwardFlagWithStanding(award, 50);
        SayWhenFlagsSet(room->tree300, 2, 8, 28, kTopicRule);
    }
    return 1;
}

// held is the address of page19 or page24. EndPage closes a page still open there and clears the
// pointer before the new page is stored, so each noun has at most one page.
void KzStage380Room::OpenTopics(int32_t noun, KzConversationHook hook, KzConversationPage** held) {
    EndPage(*held);
    *held = services->CreateConversationPage(tree385, 1, kFrame, kScrollBar);
    if (*held != nullptr) {
        (*held)->hook = hook;
        services->StartConversation(*held, noun, 4, 0);
    }
}

int32_t KzStage380Room::OnTopic19(KzConversationHookArgs* reply, int32_t kind) {
    KzStage380Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        // The page is ending by itself, so the pointer is dropped here; otherwise EndPage would
        // later go looking for a page that is gone.
        room->page19 = nullptr;
        if (room->musicPlaying != 0) {
            if (KzScript* script = room->NewScript(3, true)) {
                script->AddFadeSound(kKzAfterPrevious, 1000, reinterpret_cast<void**>(&room->music), 0.0,
                                     1000);
                room->AddCode(script, kKzAfterPrevious, 0, kMusicOff);
                script->Start();
            }
        }
        return 1;
    }
    if (reply->noun != 19 || reply->verb != 4) {
        return 1;
    }
    if (kind == kKzTalkOffer && reply->condition == 4) {
        KzHeroStats* stats = room->services->heroStats;
        // Condition 4 is offered only to a hero for whom HasSkills12And13 is not zero; returning 0
        // withholds it.
        return stats != nullptr && stats->HasSkills12And13() != 0 ? 1 : 0;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    const int32_t c = reply->condition;
    KzHero* hero = room->Hero();
    // This topic leaves the page open, and the music it starts plays on until the end of the
    // conversation fades it out above.
    if (c == 1) {
        if (KzScript* script = room->NewScript(5, true)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddSay(kKzAfterPrevious, 0, room->tree385, 19, 8, 1, nullptr);
            script->AddUnblockInput(kKzWithPrevious, 0, 1);
            room->AddCode(script, kKzWithPrevious, 2000, kMusicOn);
            script->Start();
        }
        return 0;
    }
    if ((c == 2 || c == 3) && hero != nullptr) {
        // The page is closed at once here, so this script cannot leave the music to the end of the
        // talk and fades it out itself.
        room->EndPage(room->page19);
        if (KzScript* script = room->NewScript(8, true)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 500, hero, 54, c == 2 ? 4 : 5);
            script->AddSay(kKzAfterPrevious, 2000, room->tree385, 19, 8, c, nullptr);
            script->AddUnblockInput(kKzWithPrevious, 0, 1);
            room->AddCode(script, kKzWithPrevious, 2000, kMusicOn);
            // The script gets the address of room->music, not the sound, because the sound does
            // not exist yet: kMusicOn creates it while the script is running.
            script->AddFadeSound(kKzAfterPrevious, 7500, reinterpret_cast<void**>(&room->music), 0.0, 1000);
            room->AddCode(script, kKzAfterPrevious, 0, kMusicOff);
            script->Start();
        }
        return 0;
    }
    return 1;
}

int32_t KzStage380Room::OnTopic24(KzConversationHookArgs* reply, int32_t kind) {
    KzStage380Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->page24 = nullptr;
        return 1;
    }
    if (kind != kKzTalkChosen || reply->noun != 24 || reply->verb != 4) {
        return 1;
    }
    const auto say = [room](int32_t verb, int32_t condition) {
        room->services->Say(room->tree385, 24, verb, condition, nullptr, 0, nullptr, -1, nullptr);
    };
    if (reply->condition == 8) {
        // Flag 644 records that topic 9 has been done: condition 8 then answers with 7 instead of
        // 6, and choosing 9 again gives only a short reply without the animation or a second
        // award.
        say(8, room->Flag(644) ? 7 : 6);
        return 0;
    }
    if (reply->condition == 9 && room->Flag(644)) {
        say(0, 7);
        return 0;
    }
    if (reply->condition == 9) {
        if (KzHeroStats* stats = room->services->heroStats) {
            stats->AwardFlag(644);
        }
        KzHero* hero = room->Hero();
        KzScript* script = room->NewScript(7, true);
        if (script == nullptr || hero == nullptr) {
            delete script;
            return 0;
        }
        script->AddBlockInput(kKzFromStart, 0);
        // The page stays open until the script reaches this step, after input has been blocked,
        // instead of being closed directly from its own hook.
        room->AddCode(script, kKzAfterPrevious, 0, kEndPage24);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 1);
        script->AddAnimate(kKzAfterPrevious, 1000, hero, 48, 2);
        script->AddSay(kKzAfterPrevious, 0, room->tree385, 24, 8, 9, nullptr);
        script->AddUnblockInput(kKzWithPrevious, 1500, 1);
        script->Start();
        return 0;
    }
    return 1;
}

int32_t KzStage380Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    if (type == kKzEventAct || type == kKzEventUseItem) {
        switch (event->noun) {
        case 19:
            OpenTopics(19, OnTopic19, &page19);
            return 0;
        case 23:
            services->OpenStage380Page();
            return 0;
        case 24:
            OpenTopics(24, OnTopic24, &page24);
            return 0;
        case 17:
            // A second act on the same spot leaves the running exercise alone, so its script and
            // its timer are not started twice.
            if (exercising != 0) {
                return 1;
            }
            StartExercise();
            return 0;
        case 10:
        case 14:
            // While training, these two spots fall through to the check below, so the event ends
            // the exercise instead of starting a rest.
            if (exercising == 0) {
                Rest();
                return 0;
            }
            break;
        default:
            break;
        }
    }
    if (exercising != 0) {
        EndExercise();
        return 0;
    }
    return 1;
}

void KzStage380Room::Rest() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 1, hero, 25, -1);
    // The hour is a step of the script, so the clock moves between the two animations and not at
    // the moment of the click.
    AddCode(script, kKzAfterPrevious, 1000, kOneHour);
    script->AddAnimate(kKzAfterPrevious, 1, hero, 26, -1);
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
}

// The exercise: the hero trains while his stamina lasts, a key is pressed
// or anything reaches the room or a member; the interface stays locked.
void KzStage380Room::StartExercise() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(15, true);
    // The check stands before any change, so a failure leaves exercising at 0 and no hook or timer
    // behind.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    exercising = 1;
    KzInterfaceMgr* ui = services->interfaceMgr;
    // A double click chooses the fast form: ticks every 500 instead of 1000, other loops, another
    // motion and a shorter picture delay. The cost of one tick is the same, so the hero tires and
    // learns twice as fast.
    const bool fast = ui != nullptr && ui->doubleClick != 0;
    // kBusy and kUnbusy enclose only the start of the exercise. kLock, further down, lasts for the
    // whole training until EndExercise queues kUnlock.
    AddCode(script, kKzFromStart, 0, kBusy);
    script->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(services->GetAmbienceSoundRef()), 0.0,
                         2000);
    script->AddSay(kKzWithPrevious, 0, tree385, 17, 4, 0, nullptr);
    script->AddAnimate(kKzWithPrevious, 0, hero, 74, fast ? 1 : 0);
    // Both loops start at volume 0 and are raised by the fades below. Those take the address of
    // the pointer, which is filled only when this step runs.
    script->AddPlaySound(kKzWithPrevious, 0, fast ? 60468 : 60421, 0.0, -1, reinterpret_cast<void**>(&loopA));
    script->AddPlaySound(kKzWithPrevious, 0, fast ? 70179 : 70178, 0.0, -1, reinterpret_cast<void**>(&loopB));
    tickInterval = fast ? 500 : 1000;
    if (exercisePicture != nullptr) {
        exercisePicture->delay = fast ? 40 : 59;
    }
    script->AddFadeSound(kKzWithPrevious, 1, reinterpret_cast<void**>(&loopA), 0.5, 500);
    script->AddFadeSound(kKzWithPrevious | kKzDetached, 1, reinterpret_cast<void**>(&loopB), 0.75, 2000);
    if (exercisePicture != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 1, exercisePicture, 2);
    }
    AddCode(script, kKzWithPrevious, 1, kUnbusy);
    AddCode(script, kKzAfterPrevious, 0, kLock);
    AddCode(script, kKzAfterPrevious, 0, kAmbienceOff);
    script->Start();
    if (exerciseTimer == nullptr) {
        exerciseTimer = services->CreateTimer(OnExerciseTick, 0);
    }
    if (exerciseTimer != nullptr) {
        exerciseTimer->Start(tickInterval);
    }
    hero->keyboardHook = OnExerciseKey;
}

// The timer is stopped and exercising cleared before the closing script is built, so no tick or
// event can end the same exercise a second time while the hero walks back.
void KzStage380Room::EndExercise() {
    KzHero* hero = Hero();
    if (exerciseTimer != nullptr) {
        exerciseTimer->Stop();
    }
    exercising = 0;
    // The hook is removed only if it is still the exercise's own, so one set by other code
    // survives.
    if (hero != nullptr && hero->keyboardHook == OnExerciseKey) {
        hero->keyboardHook = nullptr;
    }
    KzScript* script = NewScript(15, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    AddCode(script, kKzFromStart, 0, kBusy);
    AddCode(script, kKzAfterPrevious, 0, kUnlock);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 0, 0);
    if (exercisePicture != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 0, exercisePicture, 0);
    }
    script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&loopA), 0.0, 500);
    script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&loopB), 0.0, 1500);
    AddCode(script, kKzWithPrevious, 0, kAmbienceOn);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 19, 0);
    // The pointer is dropped only after the walk to entry 19, well after the fade that still needs
    // it has been started.
    AddCode(script, kKzAfterPrevious, 0, kForgetLoopA);
    AddCode(script, kKzAfterPrevious, 0, kUnbusy);
    script->Start();
}

void KzStage380Room::OnExerciseTick(void* timer, KzCallbackArg) {
    KzStage380Room* room = Current();
    // A notice from any timer but the room's current one is ignored.
    if (room == nullptr || timer != room->exerciseTimer) {
        return;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (stats != nullptr && stats->GetStat(17) != 0) {
        stats->UseStamina(10, 0);
        stats->TrainSkill(3, 30);
        stats->TrainSkill(0, 50);
        // The timer is started again on each tick and so runs on only while stat 17 is above zero.
        // Each round costs 10 stamina and trains skill 3 by 30 and skill 0 by 50.
        room->exerciseTimer->Start(room->tickInterval);
        return;
    }
    room->exerciseTimer->Stop();
    // The closing line is spoken only when exhaustion ended the training; if it had already been
    // ended another way, only the timer is stopped.
    if (room->exercising != 0) {
        room->EndExercise();
        room->services->Say(room->tree385, 27, 8, 5, nullptr, 0, nullptr, -1, nullptr);
    }
}

// Any key among the 23 ends the training. The result 1 reports the key as used, 0 that there was
// nothing to do.
int32_t KzStage380Room::OnExerciseKey(const char keys[23]) {
    KzStage380Room* room = Current();
    if (room == nullptr || room->exercising == 0) {
        return 0;
    }
    for (int32_t i = 0; i < 23; ++i) {
        if (keys[i] != 0) {
            if (KzHero* hero = room->Hero()) {
                // Stops the training motion at once instead of waiting for the closing script to
                // reach its own animation step.
                hero->SetMotion(0);
            }
            room->EndExercise();
            return 1;
        }
    }
    return 0;
}

uint32_t KzStage380Room::OnGuildAtom(KzScriptAtom* atom) {
    KzStage380Room* room = Current();
    if (room == nullptr || atom == nullptr) {
        // Even without a room the atom is passed on to its script, so ordinary steps still run;
        // only a null atom is simply reported as finished.
        return atom != nullptr ? atom->script->HandleMessage(atom) : kKzAtomFinished;
    }
    KzHero* hero = room->Hero();
    KzRoomServices* services = room->services;
    switch (atom->code) {
    case kAmbienceOn:
        services->StartAmbience(0, 1000, 1000);
        break;
    case kAmbienceOff:
        services->StopAmbience(1000);
        break;
    case kForgetLoopA:
        room->loopA = nullptr;
        break;
    case kOneHour:
        if (KzHeroStats* stats = services->heroStats) {
            stats->PassHours(1, 1);
        }
        break;
    case kBusy:
        if (hero != nullptr) {
            ++hero->busy;
            // busyHeld and lockHeld count what this room has taken from the hero, so that Shutdown
            // can return exactly that much if the room is left between the two steps of a pair.
            ++room->busyHeld;
        }
        break;
    case kUnbusy:
        if (hero != nullptr && hero->busy > 0 && room->busyHeld > 0) {
            --hero->busy;
            --room->busyHeld;
        }
        break;
    case kLock:
        if (hero != nullptr) {
            ++hero->hold;
            ++room->lockHeld;
            // The lock takes one save permit along with the hold. kUnlock and Shutdown are the two
            // places that give it back.
            --services->savePermit;
        }
        break;
    case kUnlock:
        // Without a lock held nothing is returned. That covers an exercise ended before its kLock
        // step ran, which would otherwise add a permit that was never taken.
        if (hero != nullptr && room->lockHeld > 0) {
            hero->hold = hero->hold > 0 ? hero->hold - 1 : 0;
            --room->lockHeld;
            ++services->savePermit;
        }
        break;
    case kEndPage24:
        room->EndPage(room->page24);
        break;
    case kMusicOn:
        // Several topics can ask for the music; while it plays, a further request is ignored, so a
        // second copy cannot start and overwrite the pointer.
        if (room->musicPlaying == 0) {
            room->music = services->CreateSound(60422, 1);
            if (room->music != nullptr) {
                room->music->SetLoops(-1);
                room->music->SetVolume(0.0);
                room->music->Play();
                room->music->FadeTo(1.0, 1000, 0);
                room->musicPlaying = 1;
            }
        }
        break;
    case kMusicOff:
        if (room->musicPlaying != 0) {
            // Only the pointer and the mark are cleared here; the scripts that use this code place
            // a fade to 0 just before it.
            room->music = nullptr;
            room->musicPlaying = 0;
        }
        break;
    default:
        return atom->script->HandleMessage(atom);
    }
    return kKzAtomFinished;
}

void KzStage380Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    // The pictures are made once, at the first view, and attached again on later calls. They
    // cannot be made in Init without also finding a view to attach them to.
    if (exercisePicture == nullptr) {
        exercisePicture = services->CreateGraphic(380099);
    }
    if (door == nullptr) {
        door = services->CreateGraphic(380098);
    }
    for (KzGraphic* graphic : {exercisePicture, door}) {
        if (graphic != nullptr) {
            view->AttachGraphicFirst(graphic);
            graphic->flags = 0;
            graphic->Draw(1);
        }
    }
    // A restored visit shows the door directly in its resting cel; a fresh one plays the door
    // animation with its sound below.
    if (door != nullptr && state.restored != 0) {
        door->SetCel(0, 1);
        door->Draw(1);
    }
    if (state.restored == 0 && door != nullptr) {
        if (KzScript* script = NewScript(4, false)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimateGraphic(kKzAfterPrevious, 0, door, 1);
            script->AddPlaySample(kKzWithPrevious, 50, 60357, 1.0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
}

// The exit region: out to the low town's streets.
void KzStage380Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code == 2300) {
        Leave();
    }
}

void KzStage380Room::Leave() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, 11, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddPlaySample(kKzAfterPrevious, 0, 60584, 1.0, 0);
    // Without a door picture this step is dropped, and the hero's animation, which runs with the
    // step before it, then goes along with the sample.
    if (door != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 0, door, 9);
    }
    script->AddAnimate(kKzWithPrevious, 0, hero, 48, 0);
    // Input is released before the room change because the change is the script's last step; the
    // block would otherwise be carried into the next room.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, kStreet, 0);
    script->Start();
}

// Undoes what Init, the view and the exercise set up. It must work at any moment, even in the
// middle of a script, so the hooks, counters and sounds are put back here without relying on a
// closing script.
void KzStage380Room::Shutdown() {
    KzHero* hero = Hero();
    if (hero != nullptr) {
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->keyboardHook == OnExerciseKey) {
            hero->keyboardHook = nullptr;
        }
        // What the exercise held of the hero and of saving goes back.
        hero->busy = hero->busy >= busyHeld ? hero->busy - busyHeld : 0;
        // Never goes below zero: a hold of 3 with 1 held by the room leaves 2, while a hold
        // already at 0 stays there.
        hero->hold = hero->hold >= lockHeld ? hero->hold - lockHeld : 0;
    }
    // Done outside the hero check, so the permits come back even if the hero is already gone.
    services->savePermit += lockHeld;
    busyHeld = 0;
    lockHeld = 0;
    exercising = 0;
    page5 = nullptr;
    page19 = nullptr;
    page24 = nullptr;
    delete cluster;
    cluster = nullptr;
    if (ambience != nullptr) {
        ambience->Stop();
        delete ambience;
        ambience = nullptr;
    }
    for (Sound** sound : {&music, &loopA, &loopB}) {
        ForgetSound(*sound);
    }
    musicPlaying = 0;
    for (KzObjectRef<KzCharacter>* member : {&champion3, &champion2, &champion4}) {
        delete member->Get();
        *member = nullptr;
    }
    // The room messages were set to tree385, so they are detached before the loop below deletes
    // that tree.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    for (KzMessageTree** tree : {&tree199, &tree300, &tree380, &tree385}) {
        delete *tree;
        *tree = nullptr;
    }
    delete exerciseTimer;
    exerciseTimer = nullptr;
    delete exercisePicture;
    exercisePicture = nullptr;
    delete door;
    door = nullptr;
}

// A sound the room started and does not keep: stopped (it deletes itself).
void KzStage380Room::ForgetSound(Sound*& sound) {
    if (sound != nullptr) {
        // The mark must be cleared before Stop, since it is what lets the stopped sound delete
        // itself. Deleting it here as well would free it twice.
        sound->Channel().keep = 0;
        sound->Stop();
        sound = nullptr;
    }
}

void KzStage380Room::EndPage(KzConversationPage*& held) {
    KzConversationPage* page = held;
    // The room's pointer is cleared before the page is ended, so a hook that runs during the
    // ending finds it already empty.
    held = nullptr;
    KzInterfaceMgr* ui = services->interfaceMgr;
    for (KzListNode* node = ui != nullptr && page != nullptr ? ui->pageStack.First() : nullptr;
         node != nullptr; node = node->Next()) {
        // The page is ended only if it is still on the interface's stack; one that has already
        // left it is just forgotten. The loop returns at once, because ending the page may change
        // the list being walked.
        if (node == page) {
            services->EndConversation(page);
            return;
        }
    }
}

// A script that uses AddCode needs withCallback, since only OnGuildAtom knows the room's codes.
// The result may be null, and the callers check for that.
KzScript* KzStage380Room::NewScript(int32_t capacity, bool withCallback) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && withCallback) {
        script->SetCallback(OnGuildAtom);
    }
    return script;
}

// OnGuildAtom goes by the code alone, so the remaining arguments are left empty.
void KzStage380Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), KzScriptInt(0), KzScriptInt(0), KzScriptInt(0),
                    KzScriptPtr(nullptr));
}

bool KzStage380Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage380Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

// Null when there is no game or it has no hero, so each caller has to check before using the
// result.
KzHero* KzStage380Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}
