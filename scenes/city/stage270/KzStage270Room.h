// Room 270, the correspondence school: a teacher who gives the hero one
// lesson a visit, chosen from the game flags and marked as given when the
// hero leaves; a desk whose talk offers a test of skill with a gift once a
// game (flag 198); and the door back to the docks (room 210).
//
// The room object holds the saved state block first; the rest lives for one
// visit. The plain callbacks the engine calls (script steps, the teacher's
// event filter, the conversation hooks) are static members that find the
// room through the module's gKzRoom.
#pragma once

#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzHero;
class KzMessageTree;
class KzNpc;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

// The saved state block.
struct KzStage270State {
    int32_t lesson;    // 0: the lesson 1-9 of this visit
    int32_t lessonDue; // 4: 1 until the lesson has been given in this visit
};
static_assert(sizeof(KzStage270State) == 8);

class KzStage270Room : public KzRoom {
public:
    explicit KzStage270Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage270Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage270Room* Current();

    // The lesson rule: the first of its rows that holds gives the lesson;
    // with mark, the row's flag is set.
    int32_t ChooseLesson(bool mark);

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    bool ThiefSkills() const;
    int32_t ClassMask() const;
    void Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code);
    void Give(int32_t item);
    void PlayArrival();

    void GiveLesson();
    void StartLessonTalk();
    void GiveReport();
    void StartGiftScene(int32_t kind);
    void Leave();
    void StartMusic();
    void OpenPage(KzMessageTree* tree, int32_t closeButton, KzConversationHook hook, int32_t noun,
                  int32_t verb, int32_t condition);

    static uint32_t OnSchoolAtom(KzScriptAtom* atom);
    static uint32_t OnLessonTalkDue(KzScriptAtom* atom);
    static int32_t OnTeacherEvent(KzCharacter* teacher, int32_t type, KzRoomEvent* event);
    static int32_t OnLessonTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnDeskTalk(KzConversationHookArgs* reply, int32_t kind);

    KzStage270State state{};

    Sound* music = nullptr;
    KzNpc* teacher = nullptr;
    KzMessageTree* tree270 = nullptr; // the teacher's texts
    KzMessageTree* tree275 = nullptr; // the room's texts
    KzMessageTree* tree199 = nullptr; // the names
    Kz2DObject* door = nullptr;       // room object 53
    KzHero* hero = nullptr;
    KzConversationPage* page = nullptr; // the page open, until its end
};
