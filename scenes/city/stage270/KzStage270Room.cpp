/*
 * Runs one stay in a schoolroom: Init derives a lesson number from the game flags, events on the
 * teacher, desk and door start scripts or talks, and Shutdown marks a lesson flag and frees what
 * the room holds. Control moves through timed scripts, whose steps come back to static callbacks,
 * and through conversation hooks that see the replies; both find the live room with Current. They
 * share state.lessonDue, which decides between gift, offer and plain talk, and page, the open
 * conversation that must be forgotten once it ends. Init has to run before the handlers, because
 * they use the message trees, hero and teacher it fetches.
 */
#include "scenes/city/stage270/KzStage270Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;
constexpr int32_t kDocks = 210;

constexpr int32_t kTeacherModel = 50;
constexpr int32_t kTeacherName = 36;
constexpr int32_t kTeacherPlace = 13;
constexpr int32_t kBeforeTeacher = 12;
constexpr int32_t kDoorObject = 53;

// A noun, a verb and a condition together select a text in a message tree. The same keys come back
// in a conversation reply, so the hooks compare against these values too.
enum Noun : int16_t {
    kTeacherNoun = 2,
    kSkillTopic = 11,
    kDeskNoun = 15,
    kDoorNoun = 22,
    kGiftLines = 27,
};

enum Verb : int16_t {
    kLook = 1,
    kAct = 4,
    kLine = 8,
    kReply = 29,
};

// Room codes of the school's scripts.
enum Code : int32_t {
    // OnSchoolAtom claims the whole range from kPause to kGiftDesk, so the codes must stay
    // contiguous with these two at the ends, and a new code needs its own case there.
    kPause = 110,
    kMusic = 111,
    kGiftTools = 112,
    kGiftBook = 113,
    kGiftPurse = 114,
    kGiftDesk = 115,
};

// ChooseLesson writes 181 and 196 as plain numbers; they are fReported and fLessonEight here, so a
// change to either must be made in both places.
enum Flag : int32_t {
    fDeskGift = 198,
    fReported = 181,
    fLessonEight = 196,
    fTold262 = 262,
    fRefused = 533,
    fAward649 = 649,
    fAward711 = 711,
};

constexpr int32_t kMusicLoop = 70012;
constexpr int32_t kDoorCloses = 60357;
constexpr int32_t kDoorOpens = 60237;
constexpr int32_t kPickUp = 60214;

constexpr int32_t kReportItem = 101139;

// The lesson rule, in order: the lesson holds when its flag `first` is set
// and `unless` clear, or its own flag `also` is set. Rows 1, 2 and 8 have
// rules of their own (ChooseLesson).
struct iLessonRow {
    int32_t first;
    int32_t unless;
    int32_t also;
    int32_t lesson;
};
// In the first row, 401 set with 402 clear gives lesson 6, and so does 166 alone even after 402 is
// set. The `also` column equals kLessonMarks for the same lesson, so a marked lesson keeps
// holding. The first match wins: with 401 and 403 both open, lesson 6 comes before 5.
constexpr iLessonRow kLessonRows[] = {
    {401, 402, 166, 6}, {403, 404, 165, 5}, {382, 383, 164, 4}, {386, 387, 163, 3}, {406, 407, 162, 2},
};
// The flag lesson n marks, n = 1-8.
constexpr int32_t kLessonMarks[] = {0, 161, 162, 163, 164, 165, 166, 167, 168};

// The hot spots of the room and the entry points the hero walks to for them.
constexpr KzRoomTableEntry kApproach[] = {{14, kDeskNoun}, {0, kDoorNoun}, {12, 16}, {12, 17}, {14, 18},
                                          {12, 19},        {14, 20},       {12, 21}, {14, 23}};
static_assert(std::size(kApproach) == 9);

} // namespace

// The cast is valid only while gKzRoom holds this module's room or null. Null stays null through
// the cast, and the callbacks test for it.
KzStage270Room* KzStage270Room::Current() {
    return static_cast<KzStage270Room*>(gKzRoom);
}

// Hands out the address of the live member and not of a copy, so a write through the pointer
// changes the running room at once.
void KzStage270Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage270Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage270Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

// Without hero stats the answer is no, which leads to the plain lesson talk and away from the
// tools gift.
bool KzStage270Room::ThiefSkills() const {
    return services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
}

int32_t KzStage270Room::ClassMask() const {
    return services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
}

void KzStage270Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Scripts that carry one of the room codes must be made here, since the callback is what routes
// those codes to OnSchoolAtom. The result can be null, so callers check it before adding steps.
KzScript* KzStage270Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnSchoolAtom);
    }
    return script;
}

// The handler looks at nothing but the code of such a step, so the remaining arguments stay empty.
void KzStage270Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, {}, {}, {}, {}, {});
}

void KzStage270Room::Give(int32_t item) {
    if (services->inventory != nullptr) {
        services->inventory->Add(item, 1, KzInventoryMgr::kHero);
    }
}

// The order of the tests is the priority, and 9 means that no rule held. The table is reached only
// with 181 and 196 both set, or with 161, 167 and 181 all clear. With no flags set the result is
// 1; marking it sets 161, so the next call gives 7 for as long as 181 stays clear.
int32_t KzStage270Room::ChooseLesson(bool mark) {
    int32_t lesson = 9;
    if (Flag(181) && !Flag(196)) {
        lesson = 8;
    } else if ((Flag(161) || Flag(167)) && !Flag(181)) {
        lesson = 7;
    } else {
        for (const iLessonRow& row : kLessonRows) {
            if ((Flag(row.first) && !Flag(row.unless)) || Flag(row.also)) {
                lesson = row.lesson;
                break;
            }
        }
        // The test for 9 keeps a lesson found in the table from being overwritten by lesson 1.
        if (lesson == 9 && !Flag(161)) {
            lesson = 1;
        }
    }
    // Lesson 9 has no flag, and the test also keeps the index within kLessonMarks, whose last
    // entry is 8.
    if (mark && lesson < 9) {
        SetFlag(kLessonMarks[lesson]);
    }
    return lesson;
}

void KzStage270Room::Init(int32_t restored) {
    hero = services->game->hero;
    tree275 = services->CreateMessageTree(275);
    services->SetRoomMessages(tree275, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    tree199 = services->CreateMessageTree(199);
    music = nullptr;
    // The lesson is worked out anew even after a restore, so the saved number does not decide. It
    // is not marked yet, because that waits for Shutdown.
    state.lesson = ChooseLesson(false);
    // A saved block's due word is a yes or no.
    state.lessonDue = state.lessonDue != 0 ? 1 : 0;

    tree270 = services->CreateMessageTree(270);
    // The name comes from tree199, so that tree must exist by now; a missing tree or text gives an
    // empty name.
    const char* name = tree199 != nullptr ? tree199->GetText(kTeacherName, 4, 1, 1) : nullptr;
    teacher = services->CreateNpc(kTeacherModel, name != nullptr ? name : "", kTeacherPlace, OnTeacherEvent);
    if (teacher != nullptr) {
        teacher->SetMessageTree(tree270, kTeacherNoun);
    }
    KzWorldObject* found = services->FindRoomObject(kDoorObject);
    // The object is cast only after its type has been checked. With any other type, or no object,
    // door stays null and the door animations are left out while the sounds still play.
    door = found != nullptr && found->type == kKz2DType ? static_cast<Kz2DObject*>(found) : nullptr;

    if (services->game->previousRoom == kDocks) {
        PlayArrival();
    }
    // The music after a pause.
    if (KzScript* script = NewScript(1)) {
        // First half of a chain: kPause at 1000 stops the ambience and starts a second script
        // whose kMusic step follows 2500 later, so the music begins about 3500 after this script
        // starts.
        AddCode(script, kKzFromStart, 1000, kPause);
        script->Start();
    }
    // Only a fresh entry makes a lesson due. A restored visit keeps its saved yes or no, so
    // loading a game after the lesson talk brings no second gift.
    if (restored == 0) {
        state.lessonDue = 1;
    }
}

void KzStage270Room::PlayArrival() {
    // The door swings open and shuts behind the hero.
    if (door != nullptr) {
        door->SetTargetFrame(1);
    }
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    // The block must be paired with the unblock step at the end of this same script, or the player
    // would stay without input.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzFromStart, 250, kDoorCloses, 1.0, 0);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzFromStart, 100, door, 0, 0, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 0);
    script->Start();
}

void KzStage270Room::StartMusic() {
    // A sound that already exists is left alone, so a second call neither restarts nor replaces
    // it.
    if (music != nullptr) {
        return;
    }
    music = services->CreateSound(kMusicLoop, 1);
    if (music == nullptr) {
        return;
    }
    // Kept until Shutdown deletes it, also once its last fade has ended.
    music->Channel().keep = 1;
    music->SetLoops(-1);
    // The volume goes to zero before Play, so the fade to 1.0 starts from silence.
    music->SetVolume(0.0);
    music->Play();
    music->FadeTo(1.0, 750, 0);
}

// Sits in front of the normal execution of every step in a script from NewScript. Codes 110 to 115
// are carried out here; all others go on to Execute, without which speech, animation and sound
// steps would do nothing.
uint32_t KzStage270Room::OnSchoolAtom(KzScriptAtom* atom) {
    KzStage270Room* room = Current();
    if (room == nullptr || atom->code < kPause || atom->code > kGiftDesk) {
        return atom->Execute();
    }
    KzRoomServices* services = room->services;
    switch (atom->code) {
    case kPause:
        services->StopAmbience(1000);
        if (KzScript* script = room->NewScript(1)) {
            room->AddCode(script, kKzFromStart, 2500, kMusic);
            script->Start();
        }
        break;
    case kMusic:
        room->StartMusic();
        break;
    case kGiftTools:
        room->Give(101182);
        break;
    case kGiftBook:
        room->Give(101226);
        if (services->heroStats != nullptr) {
            services->heroStats->AwardFlag(fAward711);
        }
        break;
    case kGiftPurse:
        if (services->heroStats != nullptr) {
            services->heroStats->AwardFlag(fAward649);
        }
        room->Give(101109);
        break;
    default: // kGiftDesk
        // This script holds one ordinary animation and no room code, so it does without the
        // callback that NewScript sets.
        if (KzScript* script = services->CreateScript(1); script != nullptr && room->hero != nullptr) {
            script->AddAnimate(kKzFromStart, 0, room->hero, 56, 2);
            script->Start();
        } else {
            // Reached when either the script or the hero is null. An unstarted script is deleted,
            // and deleting null does nothing.
            delete script;
        }
        if (Sound* sound = services->CreateSound(kPickUp, 0)) {
            sound->Play();
        }
        room->Give(101190);
        break;
    }
    return kKzAtomFinished;
}

int32_t KzStage270Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (type != kKzEventAct || event == nullptr) {
        return 1;
    }
    if (event->noun == kDeskNoun) {
        // StartGiftScene sets flag 198, and from then on the desk answers with a single line and
        // opens no talk.
        if (!Flag(fDeskGift)) {
            OpenPage(tree275, 1, OnDeskTalk, kDeskNoun, kAct, 0);
            return 0;
        }
        Say(event->messageTree, kDeskNoun, kAct, 8);
        return 1;
    }
    if (event->noun == kDoorNoun) {
        Leave();
        return 0;
    }
    return 1;
}

// The steps turn the hero, open the door with its sound, give input back and then change to room
// 210. If no script can be made, the hero simply stays.
void KzStage270Room::Leave() {
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (hero != nullptr) {
        script->AddFaceHeading(kKzFromStart, 0, hero, 1.5);
    }
    script->AddPlaySample(kKzFromStart, 400, kDoorOpens, 2.0, 0);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, door, 1, 0, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddRoomChange(kKzAfterPrevious, 500, kDocks, 5, 0, 0);
    script->Start();
}

void KzStage270Room::OpenPage(KzMessageTree* tree, int32_t closeButton, KzConversationHook hook, int32_t noun,
                              int32_t verb, int32_t condition) {
    // One talk at a time: a talk begun again from its own reply ends first.
    if (page != nullptr) {
        services->EndConversation(page);
        page = nullptr;
    }
    page = services->CreateConversationPage(tree, closeButton, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        // The hook is set before the talk starts, so that the first offers and replies already
        // pass through it.
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
}

// The teacher.

int32_t KzStage270Room::OnTeacherEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage270Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    switch (type) {
    // The query that belongs to an act only names the place where the hero should stand; the
    // lesson itself waits for the act event.
    case KzQueryOf(kKzEventAct):
        event->entryPoint = kBeforeTeacher;
        return 1;
    case kKzEventLook:
        room->Say(room->tree270, kTeacherNoun, kLook, room->Flag(fReported) ? 0 : 79);
        return 0;
    case kKzEventAct:
        room->GiveLesson();
        return 0;
    case kKzEventUseItem: {
        KzInventoryItem* item =
            room->services->interfaceMgr != nullptr ? room->services->interfaceMgr->SelectedItem() : nullptr;
        // A missing interface or an empty selection counts as item 0, which no case matches, so
        // the event returns 1.
        switch (item != nullptr ? item->item : 0) {
        case kReportItem:
            room->GiveReport();
            return 0;
        case 101151:
            room->Say(room->tree270, kTeacherNoun, 16, 0);
            return 0;
        case 101199:
            room->Say(room->tree270, kTeacherNoun, 18, 0);
            return 0;
        case 101605:
            room->Say(room->tree270, kTeacherNoun, 21, room->Flag(fReported) ? 0 : 79);
            return 0;
        default:
            return 1;
        }
    }
    default:
        return 1;
    }
}

// Lessons 2, 8 and 9 come with a gift while the lesson is still due; the others, and a second talk
// in the same visit, go straight to StartLessonTalk. If no script can be made, the talk still
// opens, without the gift.
void KzStage270Room::GiveLesson() {
    const int32_t lesson = std::clamp(state.lesson, 1, 9);
    if (state.lessonDue == 0 || (lesson != 2 && lesson != 8 && lesson != 9)) {
        StartLessonTalk();
        return;
    }
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        StartLessonTalk();
        return;
    }
    const int32_t intro = lesson == 2 ? 34 : lesson == 9 ? 27 : 26;
    script->AddSay(kKzFromStart, 0, tree270, kTeacherNoun, kLine, intro, nullptr);
    int32_t line = 13;
    int32_t gift = kGiftPurse;
    // Thief skills are tested first, so a hero who also has class bit 2 gets the tools and not the
    // book. The shift binds before the &, making the tested mask 2.
    if (ThiefSkills()) {
        line = 14;
        gift = kGiftTools;
    } else if ((ClassMask() & 1 << 1) != 0) {
        line = 15;
        gift = kGiftBook;
    }
    script->AddSay(kKzAfterPrevious, 0, tree270, kTeacherNoun, kLine, line, nullptr);
    AddCode(script, kKzAfterPrevious, 0, gift);
    // The talk is the last step, so it opens after the gift. lessonDue is still 1 then, which
    // StartLessonTalk needs to choose its offer.
    script->AddCall(kKzAfterPrevious, 0, OnLessonTalkDue);
    if (lesson == 8) {
        SetFlag(fLessonEight);
    }
    script->Start();
}

uint32_t KzStage270Room::OnLessonTalkDue(KzScriptAtom*) {
    if (KzStage270Room* room = Current()) {
        room->StartLessonTalk();
    }
    return kKzAtomDone;
}

void KzStage270Room::StartLessonTalk() {
    const int32_t lesson = std::clamp(state.lesson, 1, 9);
    // A hero with thief skills who has not refused first gets the offer page (kAct, 0). Its reply
    // 77 calls this method again; lessonDue is 0 by then, so the second call opens the lesson.
    // Lesson 1 uses condition 68 and lesson 9 uses 76.
    if (!ThiefSkills() || Flag(fRefused) || state.lessonDue == 0) {
        OpenPage(tree270, lesson == 5 ? 0 : 1, OnLessonTalk, kTeacherNoun, kLine, 67 + lesson);
    } else {
        OpenPage(tree270, 1, OnLessonTalk, kTeacherNoun, kAct, 0);
    }
    // Cleared after the choice above; clearing it earlier would skip the offer each time.
    state.lessonDue = 0;
}

int32_t KzStage270Room::OnLessonTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage270Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        // The page is ending, so the pointer is dropped before a later OpenPage could try to end
        // it again.
        room->page = nullptr;
        return 1;
    }
    if (kind != kKzTalkChosen || reply->noun != kTeacherNoun) {
        return 1;
    }
    if (reply->verb == kReply && reply->condition == 60) {
        room->SetFlag(fTold262);
    } else if (reply->verb == kAct && reply->condition == 77) {
        room->StartLessonTalk();
    } else if (reply->verb == kAct && reply->condition == 78) {
        // Flag 533 makes StartLessonTalk pass over the offer from now on.
        room->SetFlag(fRefused);
        KzScript* script = room->NewScript(5);
        if (script != nullptr && room->hero != nullptr) {
            script->AddStopAction(kKzFromStart, 0, room->hero);
            script->AddAnimate(kKzAfterPrevious, 500, room->hero, 52, 0);
            script->AddSay(kKzAfterPrevious, 500, room->tree270, kTeacherNoun, 38, 0, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        } else {
            delete script;
        }
    }
    return 1;
}

void KzStage270Room::GiveReport() {
    if (KzHeroStats* stats = services->heroStats) {
        stats->AdjustStanding(50);
        stats->AwardFlag(fReported);
    }
    if (services->inventory != nullptr) {
        // Adding -1 takes one report away from the hero.
        services->inventory->Add(kReportItem, -1, KzInventoryMgr::kHero);
    }
    if (KzScript* script = NewScript(6)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddSay(kKzAfterPrevious, 0, tree270, kTeacherNoun, 57, 0, nullptr);
        // This talk gets a null hook and is not kept in page, so OnLessonTalk does not see its
        // replies.
        script->AddConversation(kKzAfterPrevious, 200, tree270, kTeacherNoun, kLine, 67, nullptr, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

// The desk.

int32_t KzStage270Room::OnDeskTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage270Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->page = nullptr;
        return 1;
    }
    const bool skillTopic = reply->noun == kSkillTopic && reply->verb == kAct;
    if (kind == kKzTalkOffer) {
        // The test of skill, condition 2, is offered only to a hero with thief skills; other
        // replies are let through with 1.
        return skillTopic && reply->condition == 2 ? (room->ThiefSkills() ? 1 : 0) : 1;
    }
    if (kind != kKzTalkChosen || !skillTopic) {
        return 1;
    }
    switch (reply->condition) {
    case 2: {
        KzHeroStats* stats = room->services->heroStats;
        // Without hero stats the test counts as failed. A failure leaves flag 198 clear and the
        // talk open, so the hero can try again.
        const bool passed = stats != nullptr && stats->UseSkill(14, 250, 0) != 0;
        room->Say(room->tree275, kGiftLines, 179, passed ? 5 : 6);
        if (passed) {
            room->StartGiftScene(2);
        }
        return 0;
    }
    case 3:
    case 7:
        room->StartGiftScene(reply->condition);
        return 0;
    default:
        return 1;
    }
}

void KzStage270Room::StartGiftScene(int32_t kind) {
    if (Flag(fDeskGift) || hero == nullptr) {
        return;
    }
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    // Set only once the script exists, so a failed creation does not use up the gift, and before
    // it starts, so another reply cannot begin a second scene.
    SetFlag(fDeskGift);
    // The scene takes over from the talk.
    if (page != nullptr) {
        services->EndConversation(page);
        page = nullptr;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 56, 0);
    AddCode(script, kKzAfterPrevious, 500, kGiftDesk);
    if (kind == 3) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 750, hero, kBeforeTeacher, 0);
        script->AddAnimate(kKzAfterPrevious, 500, hero, 48, 1);
        script->AddAnimate(kKzAfterPrevious, 1500, hero, 48, 2);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // Kind 2 ends on text (179, 5), kind 3 on (29, 3) and kind 7 on (29, 7).
    const int32_t verb = kind == 2 ? 179 : 29;
    const int32_t condition = kind == 2 ? 5 : kind;
    script->AddSay(kKzAfterPrevious, 0, tree275, kGiftLines, verb, condition, nullptr);
    script->Start();
}

void KzStage270Room::Shutdown() {
    if (music != nullptr) {
        // Fade, wait, then delete: the sound object has to live until the fade is over.
        music->FadeTo(0.0, 500, 1);
        if (services->sounds != nullptr) {
            services->sounds->WaitForSound(music);
        }
        delete music;
        music = nullptr;
    }
    // The rule runs again on the flags as they now stand and does not read state.lesson. If 181
    // was set in this visit and 196 is clear, it picks lesson 8 and marks 168.
    ChooseLesson(true);
    // The game has closed every page before the room goes.
    page = nullptr;
    // The teacher was given tree270 in Init, so it goes before the trees do.
    delete teacher;
    teacher = nullptr;
    for (KzMessageTree** tree : {&tree270, &tree275, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
}

KZ_SCENE_MODULE(KzStage270Room)
