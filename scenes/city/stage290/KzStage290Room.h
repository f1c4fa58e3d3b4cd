// Room 290, the inn's common room, kept by the innkeeper Fiddock. Each fresh
// entry chooses one visit event from the story flags, the clock and the room
// the hero came from; the event decides who is present (the innkeeper, the
// guests Snuffet and Venna, the hero's dancing double Strutwell), whether the
// inn shows itself painted, which music plays and what the innkeeper says.
// The innkeeper greets the hero once a visit, talks through her page, serves
// meals at the table, hands over the key of the hero's bedroom, sews him a
// sheet and stages an evening dance. Door 54 leads to the street (230), door
// 55 up the stairs to the bedroom (300).
//
// The room object holds the saved state block first; everything after it
// lives for one visit. The plain callbacks the engine calls (script calls,
// event filters, conversation hooks) are static members that find the room
// through the module's gKzRoom.
#pragma once

#include "game/ui/KzConversationPage.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class Kz2DObject;
class KzFreeModel;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

// The saved state block: 32 bytes at the offsets saved games hold.
struct KzStage290State {
    int32_t visitEvent;         // 0: the visit event 1-10
    int16_t mealCondition;      // 4: the meal line's condition (60, or 3-8 by the day)
    int16_t daySequence;        // 6: (day mod 6) + 1, the meal remark
    int32_t danceAccepted;      // 8: the hero took up the dance
    int32_t arrivalTalkStarted; // 12: the evening's arrival talk has run
    int32_t greetingPending;    // 16: the innkeeper still greets the hero this visit
    int32_t reserved20;         // 20
    int32_t reserved24;         // 24
    int32_t freeMealTaken;      // 28: the free meal of visit event 7 is taken
};
static_assert(sizeof(KzStage290State) == 32);
static_assert(offsetof(KzStage290State, daySequence) == 6);
static_assert(offsetof(KzStage290State, greetingPending) == 16);
static_assert(offsetof(KzStage290State, freeMealTaken) == 28);

class KzStage290Room : public KzRoom {
public:
    static constexpr int32_t kEvents = 10;
    static constexpr int32_t kMostRemarks = 12;

    explicit KzStage290Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage290Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage290Room* Current();
    // The visit event the rules choose for the game state now; with mark set
    // the flag of the chosen event is set too.
    int32_t ChooseEvent(bool mark);
    // Whether a meal request now is served.
    bool MealServed() const;

    KzStage290State state{};

private:
    // Entry, hot spots, the key, the meal (KzStage290Room.cpp).
    void ValidateRestoredState();
    void ClampGameWords();
    bool FiddockPresentNow() const;
    void StartAmbience();
    void PaintInn();
    void CreateCast();
    void StartArrival();
    void AddSheetHandover(KzScript* script, KzHero* hero, bool unblockBetween);
    void StartKeyHandover();
    void GoUpstairs(int32_t verb, bool say);
    void Leave();
    void Knock();
    static int32_t OnInnChoice(KzConversationHookArgs* reply, int32_t kind);
    static uint32_t OnMealEaten(KzScriptAtom* atom, int32_t value);
    static uint32_t OnKeyGiven(KzScriptAtom* atom, int32_t value);
    static uint32_t ShowMealDish(KzScriptAtom* atom, int32_t value);
    static uint32_t OnSheetGiven(KzScriptAtom* atom, int32_t value);
    static uint32_t SetHeroParticleContact(KzScriptAtom* atom, int32_t value);
    static uint32_t RemoveTalkers(KzScriptAtom* atom, int32_t value);
    static uint32_t DoNothing(KzScriptAtom* atom, int32_t value);
    void GiveKey();

public:
    // The innkeeper, the performance and the guests (KzStage290People.cpp).
    void StartMeal();
    void TalkToFiddock();
    void AfterGreeting(int32_t value);
    void StartArrivalTalk();
    void StartPerformance();
    int32_t GreetingLine(int32_t* sequence);

private:
    void OpenFiddockPage(int32_t verb, int32_t condition, bool keep, int32_t closeButton = 1);
    void OpenGuestPage(int32_t noun, int32_t condition);
    int32_t GiveToFiddock();
    int32_t PickPocket(bool venna);
    void BringDanceGuests();
    static int32_t OnFiddockEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnSnuffetEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnVennaEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t GuestEvent(bool venna, int32_t type, KzRoomEvent* event);
    static int32_t OnFiddockChoice(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnGuestChoice(KzConversationHookArgs* reply, int32_t kind);
    static uint32_t AfterFiddockGreeting(KzScriptAtom* atom, int32_t value);
    static uint32_t StartArrivalTalkAtom(KzScriptAtom* atom, int32_t value);
    static uint32_t BringDanceGuestsAtom(KzScriptAtom* atom, int32_t value);

    // Rules shared by the room's parts.
    Kz2DObject* Door(int32_t id) const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    int32_t Day() const;
    int32_t SecondsOfDay() const;
    bool NetworkGame() const;
    KzHero* Hero() const;
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void EndPage(KzConversationPage*& held);

public:
    // The visit (not saved).
    KzMessageTree* tree295 = nullptr; // the room's hot spots
    KzMessageTree* tree290 = nullptr; // the inn's people
    Sound* ambience[2] = {};
    Sound* knock = nullptr;
    Sound* music = nullptr;
    KzGraphic* stage = nullptr;    // 290097, animated during the performance
    KzGraphic* counter = nullptr;  // 290011
    KzGraphic* walls = nullptr;    // 290012 or 290013 (painted)
    KzGraphic* shutters = nullptr; // 290015 or 290016
    int32_t keyScriptRunning = 0;
    KzConversationPage* roomPage = nullptr;
    KzObjectRef<KzCharacter> fiddock;
    KzObjectRef<KzCharacter> snuffet;
    KzObjectRef<KzCharacter> venna;
    KzObjectRef<KzCharacter> townPerson;
    KzObjectRef<KzCharacter> strutwell;
    KzConversationPage* fiddockPage = nullptr;
    KzObjectRef<KzFreeModel> dish;
    int32_t performancePending = 0;
    int32_t fiddockPresent = 0;
    int32_t sheetHandover = 0;
};
