// The engine interface: the one object through which a scene module reaches
// the game. The game hands it to the module's Constructor; the module calls
// its virtual operations and reads and writes its fields, and nothing else
// of the game (it links none of it). Both the operations, in slot order, and
// the fields, in order, are the interface between the game and modules built
// apart from it, so neither order may change; a new operation goes after the
// last slot.
//
// The object is created once, as the last manager of the game, and lives
// until shut-down; the operations run on the main thread while a room exists.
// Factories allocate from the pools, which throw Kz::MemoryException when
// memory runs out; lookups give null or -1; where an operation needs the
// current room and none is shown (the overland map), lookups find nothing and
// factories make nothing.
//
// Operations whose service arrives with a later part of the game are here
// already: until then each returns its failure value (null, 0 or -1) and
// writes a debug text naming itself.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzCallback.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzRoomTarget.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzKitPage.h"
#include "game/world/KzCharacter.h"

#include <cstddef>
#include <cstdint>

class KzButton;
class KzCharacterScript;
class KzCheckBox;
class KzClusterObject;
class KzCombatMgr;
class KzConversationPage;
class KzEffect;
class KzElement;
class KzFontMgr;
class KzFragmentObject;
class KzFreeModel;
class KzGame;
class KzGraphic;
class KzHeroStats;
class KzHotSpotList;
class KzInterfaceMgr;
class KzInventoryItem;
class KzInventoryMgr;
class KzItemObject;
class KzLabel;
class KzMessageTree;
class KzMonster;
class KzMultiModelObject;
class KzMoviePlayer;
class KzNetMgr;
class KzNpc;
class KzNumberField;
class KzPage;
class KzParticleSystem;
class KzPartTint;
class KzPicture;
class KzPlainTextField;
class KzRegionManager;
class KzResourceMgr;
class KzSceneModelObject;
class KzScript;
class KzScrollBar;
class KzSlider;
class KzSoundMgr;
class KzSoundSample;
class KzSpellMgr;
class KzTalker;
class KzTalkerAnimator;
class KzTextBox;
class KzTextField;
class KzTimer;
class KzTradeController;
class KzType4Object;
class KzValueAnimator;
class KzWorldMgr;
class KzWorldObject;
class Sound;
struct KzMessage;
struct KzParticle;
struct KzRoomEvent;

// The completion of a message said: (result of the last step, argument);
// what it answers is handed back by the end of the message.
using KzSayFn = int32_t (*)(int32_t result, KzCallbackArg argument);

// One entry of a room's key table (SetRoomMessages): an entry point and the
// key (a noun) it answers to.
struct KzRoomTableEntry {
    int32_t entry;
    int32_t key;
};

// The monster FindOrCreateMonster finds by id or makes.
struct KzMonsterSetup {
    int32_t id;
    int32_t kind;
    const char* name;
    int32_t entry;
    KzCharacter::NotifyHookFn hook;
};

// Where FindEquippedItem found an item: slot 0-4, or found 0 with slot 5.
struct KzEquippedSlot {
    int32_t found;
    int32_t slot;
};

// The record AddCombatEventRecord inserts: sorted by its two keys.
struct KzCombatEventRecord {
    KzWorldObject* object;
    double key[2];
    int32_t flag;
};

// DistanceToTableEntry's question: from the object to the entry point of the
// room-table entry with the key (raised: from 4.5 above the object).
struct KzTableDistance {
    KzWorldObject* object;
    int32_t key;
    int32_t raised;
};

// StartParticleEmitter's emitter: at an entry point's position plus the
// offset, a burst of d particles whose colour is (a, b, c) in hundredths.
struct KzEmitterSetup {
    int32_t entry;
    int32_t a, b, c, d;
    KzVector offset;
};

// What CreateParticleEffect and CreateParticleEffectAt make a particle effect
// of: where it is (a point, or an object it follows), its colour, its size,
// and the swing of its size between low and high at rate per ms.
struct KzParticleEffectSetup {
    const void* where; // a KzVector point, or a KzWorldObject the effect follows
    const KzVector* colour;
    double size;
    double low;
    double high;
    double rate;
};

// The callback record of Say: function and argument.
struct KzSayCallback {
    KzSayFn function;
    KzCallbackArg argument;
};

// The message being said and the tree it belongs to.
struct KzCurrentMessage {
    KzMessage* message;
    KzMessageTree* tree;
};

// Say's mode and, for a stand-alone portrait, the object it is shown by.
struct KzSayMode {
    int32_t mode;
    KzTalkerAnimator* place;
};

class KzRoomServices {
public:
    // Copies the manager pointers from their globals, points the game at
    // the game state and the hold count held here (keeping their values)
    // and takes the difficulty from the profile.
    KzRoomServices();
    KzRoomServices(const KzRoomServices&) = delete;
    KzRoomServices& operator=(const KzRoomServices&) = delete;

    // Before each new room host: saving allowed again, no item-use block,
    // the spell manager's light points of the old room forgotten.
    void ResetForRoom();
    // A new game, or before a load: the game state's defaults.
    void ResetGameState();

    // The operations, in slot order.

    // Objects and the region map.
    virtual KzWorldObject* FindObject(int32_t room, int32_t id);                                        // 0
    virtual KzWorldObject* FindRoomObject(int32_t id);                                                  // 1
    virtual KzVector* GetAmbientLight(KzVector* out);                                                   // 2
    virtual void StartFadeSteps(int32_t duration, KzCallbackFn fn, KzCallbackArg argument);             // 3
    virtual void StartFade(int32_t duration, KzCallbackFn fn, KzCallbackArg argument);                  // 4
    virtual KzGraphic* CreateGraphic(int32_t graphic);                                                  // 5
    virtual KzRect* ScreenToPanorama(KzRect* rect);                                                     // 6
    virtual int32_t GetEntryPoint(int32_t entry, KzVector* position, double* heading, int32_t* region); // 7
    // Region blocking: the record's address, or the index itself (as a word)
    // when the map has no such region, which changes nothing.
    virtual intptr_t SoftBlockRegion(int32_t region); // 8: bit 0 set, bit 12 cleared
    virtual intptr_t UnblockRegion(int32_t region);   // 9: bits 0 and 12 cleared
    virtual intptr_t BlockRegion(int32_t region);     // 10: bit 12 set
    virtual KzScript* CreateScript(int32_t capacity); // 11: not started
    virtual KzSceneModelObject* CreateModelObject(int32_t capacity, KzWorldObject* model);          // 12
    virtual KzMultiModelObject* CreateMultiModelObject(int32_t capacity, KzWorldObject* character); // 13
    // Only records the change; the game carries it out at the start of the
    // next frame.
    virtual void RequestRoomChange(const KzRoomTarget* target, int32_t arrival);           // 14
    virtual void SetCombatOption(int32_t value);                                           // 15
    virtual int32_t AddCombatEvent(KzWorldObject* object, int32_t location, int32_t flag); // 16
    virtual int32_t AddCombatEventRecord(const KzCombatEventRecord* record);               // 17
    virtual void Reserved18(int32_t value);                                                // 18
    virtual void Reserved19(int32_t value);                                                // 19
    virtual int32_t DoCursorAction(KzRoomEvent* event);                                    // 20

    // Pages and elements. Elements are not added to a page; the module adds
    // them (KzPage::AddElement), and the page owns them from then on.
    virtual KzPage* CreateSmallPage(KzKitCommandFn command);           // 21: a KzKitPage, not shown
    virtual KzPage* ShowPage(KzPage* page);                            // 22: with the view flag
    virtual KzPage* CloseTopPage();                                    // 23: the page then on top
    virtual void RemovePage(KzPage* page);                             // 24: not deleted
    virtual int32_t ResetInterface();                                  // 25
    virtual KzPage* CreateStagedGamePage();                            // 26
    virtual KzPage* OpenItemListPage(KzWorldObject* holder);           // 27
    virtual KzPage* CreateInventoryPage(int32_t owner, int32_t quiet); // 28
    virtual KzPage* CreateSpecialPage();                               // 29
    virtual KzPage* CreateCharacterSheetPage();                        // 30
    virtual KzPage* CreateCreditsPage();                               // 31
    virtual KzTradeController* CreateTradeController(KzWorldObject* merchant, int32_t mode); // 32
    virtual KzPage* CreateItemPage(KzTradeController* controller);                           // 33
    virtual KzButton* CreateButton(const KzPoint& point, const char* name, int32_t picture,
                                   int32_t style);                                  // 34
    virtual KzPicture* CreateGraphicElement(const KzPoint& point, int32_t picture); // 35
    virtual KzLabel* CreateTextLabel(const KzPoint& point, const char* text, int32_t style,
                                     const KzVector& colour,
                                     int32_t alignment); // 36
    virtual KzTextBox* CreateTextBox(const KzRect& rect, const char* text, int32_t style,
                                     const KzVector& colour,
                                     int32_t alignment); // 37
    virtual KzNumberField* CreateNumberField(const KzRect& rect, int32_t value, int32_t style,
                                             const KzVector& colour, int32_t alignment); // 38
    virtual KzTextField* CreateTextField(const KzRect& rect, int32_t maxLength, int32_t digitsOnly,
                                         int32_t style,
                                         const KzVector& colour); // 39
    virtual KzPlainTextField* CreatePlainTextField(const KzRect& rect, int32_t maxLength, int32_t style,
                                                   const KzVector& colour); // 40
    virtual KzCheckBox* CreateCheckBox(const KzPoint& point, const char* text, int32_t style,
                                       const KzVector& colour);                                   // 41
    virtual KzSlider* CreateSlider(const KzPoint& point, int32_t maximum, int32_t picture);       // 42
    virtual KzScrollBar* CreateScrollBar(const KzPoint& point, int32_t maximum, int32_t picture); // 43
    virtual KzTalker* CreateTalker(KzCharacter* character, int32_t mode);                         // 44

    // Sounds and ambience.
    virtual Sound* CreateSound(int32_t sound, int32_t streamed);               // 45: not started
    virtual void PreloadSounds(const int32_t* sounds, int32_t count);          // 46
    virtual KzSoundSample* GetSoundControl(int32_t sound);                     // 47
    virtual void StartAmbience(int32_t kind, int32_t fadeIn, int32_t fadeOut); // 48
    virtual void StopAmbience(int32_t fadeOut);                                // 49
    virtual int32_t IsAmbiencePlaying();                                       // 50
    virtual void NoOperation();                                                // 51
    virtual Sound** GetAmbienceSoundRef();                                     // 52

    // Characters, items and the world manager's senders (each sender applies
    // its message at once outside a network game).
    virtual KzNpc* CreateNpc(int32_t kind, const char* name, int32_t entry,
                             KzCharacter::NotifyHookFn hook);       // 53
    virtual KzMonster* FindOrCreateMonster(KzMonsterSetup monster); // 54
    virtual KzMonster* CreateMonster(int32_t kind, const char* name, int32_t entry,
                                     KzCharacter::NotifyHookFn hook); // 55: with the world's next id
    virtual int32_t SendCreateCharacterWithId(int32_t id, const char* name, int32_t kind, int32_t entry,
                                              int32_t arrival); // 56: message 14
    virtual int32_t SendCreateCharacter(int32_t kind, const char* name, int32_t entry,
                                        int32_t arrival);  // 57: 13
    virtual int32_t CanUseItemHere(KzInventoryItem* item); // 58
    virtual int32_t IsFirstEquippedSpecial();              // 59: item 101237 in slot 0
    virtual KzEquippedSlot FindEquippedItem(int32_t item); // 60
    virtual int32_t PlayItemSound(int32_t item);           // 61
    virtual int32_t SendCreateItemAt(int32_t item, KzWorldObject* object, double heading, int32_t pitch,
                                     int32_t roll); // 62: message 16 at the object's position
    virtual int32_t SendCreateItem(int32_t item, int32_t entry, int32_t quantity, int32_t arrival); // 63: 15
    virtual int32_t SendPlaceItem(int32_t id, int32_t item, int32_t entry, int32_t quantity,
                                  int32_t arrival);             // 64: message 17
    virtual KzItemObject* FindItemObject(int32_t item);         // 65
    virtual int32_t SendDeleteObject(int32_t id, int32_t kind); // 66: message 12
    virtual KzFreeModel* CreateFreeModel(int32_t model, int32_t entry, int32_t v, int32_t w); // 67
    virtual KzType4Object* CreateType4Object(int32_t kind, const KzVector& position, int32_t v,
                                             int32_t w); // 68
    virtual KzType4Object* CreateType4ObjectAtOffset(int32_t kind, int32_t location, const KzVector& offset,
                                                     int32_t v, int32_t w);                           // 69
    virtual KzType4Object* CreateType4ObjectAt(int32_t kind, int32_t location, int32_t v, int32_t w); // 70

    // Messages, speech and conversations.
    virtual KzMessageTree* CreateMessageTree(int32_t file); // 71
    virtual KzMessageTree* GetDefaultMessageTree();         // 72: file 0, kept here
    virtual KzMessage* FindMessage(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                   int32_t sequence); // 73
    virtual int32_t ShowMessageText(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                    int32_t sequence); // 74: the message line
    virtual int32_t ShowMessageText2(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                     int32_t sequence); // 75: the lower caption
    virtual void TalkerSay(KzCharacter* character, KzMessageTree* tree, int32_t noun, int32_t verb,
                           int32_t condition, int32_t sequence, const char* text, KzSayFn fn,
                           KzCallbackArg argument); // 76
    // 1 when something is being said. mode 0 speech, -1 a talker or timed
    // text (or a message box for the narrator), otherwise a talker or a
    // stand-alone portrait of picture `mode` shown by `place`.
    virtual int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, KzSayFn fn,
                        KzCallbackArg argument, const char* text, int32_t mode,
                        KzTalkerAnimator* place); // 77
    virtual KzConversationPage* CreateConversationPage(KzMessageTree* tree, int32_t closeButton,
                                                       int32_t background,
                                                       int32_t scrollBar); // 78
    virtual void StartConversation(KzConversationPage* page, int32_t noun, int32_t verb,
                                   int32_t condition);         // 79
    virtual int32_t EndConversation(KzConversationPage* page); // 80
    virtual void FormatMessageText(KzMessage* message);        // 81
    virtual int32_t HeroReactAndSay(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                    KzCallbackFn fn, KzCallbackArg argument); // 82
    virtual KzPage* ShowMessageBoxFromTree(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                           int32_t sequence, KzCallbackFn fn, KzCallbackArg argument); // 83
    virtual KzPage* ShowMessageBox3(const char* text, const char* button1, const char* button2,
                                    const char* button3, KzCallbackFn fn, KzCallbackArg argument); // 84
    virtual KzPage* ShowMessageBox(const char* text, KzCallbackFn fn, KzCallbackArg argument);     // 85

    // Text routines. Every one that writes takes its buffer's capacity in
    // bytes right after the buffer and never writes past it: a text that
    // does not fit is cut and still terminated.
    virtual int32_t TextLength(const char* text);                                                      // 86
    virtual int32_t TextFitLength(const char* text, int32_t width, int32_t font);                      // 87
    virtual int32_t FindChar(const char* text, int32_t character);                                     // 88
    virtual int32_t CopyUntilChar(const char* text, int32_t character, char* buffer, size_t capacity); // 89
    virtual int32_t CopyBytes(const void* source, void* destination, size_t capacity, int32_t count);  // 90
    virtual int32_t CopyText(const char* source, char* destination, size_t capacity);                  // 91
    virtual int32_t IntToText(int32_t value, char* buffer, size_t capacity);                           // 92
    virtual int32_t TextToInt(const char* text);                                                       // 93
    virtual int32_t RealToText(double value, char* buffer, size_t capacity);                           // 94
    virtual char* FormatInt(const char* format, char* buffer, size_t capacity, int32_t value);         // 95
    virtual char* FormatText(const char* format, char* buffer, size_t capacity, const char* text);     // 96

    // The room's messages and the view's hot spots.
    virtual int32_t SetRoomMessages(KzMessageTree* tree, int32_t count, const KzRoomTableEntry* table,
                                    int32_t status);                 // 97
    virtual const KzRoomTableEntry* FindRoomTableEntry(int32_t key); // 98
    virtual KzHotSpotList* GetViewAnimation();                       // 99
    virtual void SetViewAnimationFrame(int32_t key, int32_t on);     // 100

    // Text and drawing.
    virtual int32_t CountTextLines(const char* text, int32_t width, int32_t font); // 101
    // The text wrapped into the rectangle, flags its alignment; the target
    // is the frame surface whatever is given.
    virtual int32_t DrawText(KzPage* target, const char* text, int32_t font, const KzRect& rect,
                             const KzVector& colour, int32_t flags);           // 102
    virtual int32_t FontLineHeight(int32_t font);                              // 103
    virtual int32_t TextHeight(const char* text, int32_t width, int32_t font); // 104
    virtual int32_t TextWidth(const char* text, int32_t font);                 // 105
    virtual void FillRect(KzRect rect, KzVector colour);                       // 106
    virtual void FrameRect(KzRect rect, KzVector colour);                      // 107

    // The overland map.
    virtual int32_t PickOverlandEncounter(int32_t a, int32_t b, int32_t c);            // 108
    virtual int32_t SendOverlandMessage4096(int32_t terrainClass, int32_t arenaClass); // 109
    virtual int32_t SendOverlandMessage4098(int32_t previousRoom, int32_t room);       // 110
    virtual void NoOperation111();                                                     // 111: as 51

    // Timers, animators, memory, particles, time and money.
    virtual KzTimer* CreateTimer(KzCallbackFn fn, KzCallbackArg argument); // 112: stopped
    virtual KzValueAnimator* CreateValueAnimator(double value, double high, double rate, uint32_t flags,
                                                 KzCallbackFn fn, KzCallbackArg argument); // 113
    virtual int32_t ZeroMemory(void* block, uint32_t count);                               // 114
    virtual KzParticle* AllocateParticle(int32_t kind);                                    // 115
    virtual void GetTime(int32_t* day, int32_t* hour, int32_t* minute, int32_t* second);   // 116
    virtual void SetTime(int32_t day, int32_t hour, int32_t minute, int32_t second);       // 117
    // Takes money (item 101191) from the hero: 0 when he has less than the
    // amount (with the remark when asked); a negative amount pays out.
    virtual int32_t PayMoney(int32_t amount, int32_t sayIfShort, int32_t coinSound); // 118
    virtual int32_t GetMoney();                                                      // 119

    // Distances between object positions and points; 5280.0 for a table
    // entry or entry point that is not there.
    virtual double DistanceToTableEntry(KzTableDistance query);                                    // 120
    virtual double DistanceToObject(KzWorldObject* object, const KzVector& point, int32_t raised); // 121
    virtual double ObjectDistance(KzWorldObject* a, KzWorldObject* b);                             // 122
    virtual double Distance(const KzVector& a, const KzVector& b);                                 // 123
    virtual double GetFloorHeight(const KzVector& position);                                       // 124

    // Notices: the page the next frame shows after resetting the game, over
    // a background picture (0: the notice's own).
    virtual KzPage* ShowNotice(const char* text, int32_t background, int32_t unused); // 125
    // A notice of a message of the notices' file; with a motion of 0 or more
    // the hero is knocked out first (a script), and the notice follows.
    virtual KzPage* ShowNoticeMessage(int32_t message, int32_t background, int32_t motion); // 126

    // Effects and particles.
    virtual KzEffect* CreateOverlayEffect(int32_t graphic);                                        // 127
    virtual KzEffect* CreateSpriteEffect(int32_t graphic, double a, double b, double c, double d); // 128
    virtual int32_t StartParticleEmitter(KzEmitterSetup emitter);                                  // 129
    virtual KzEffect* CreateBoltEffect(const KzVector& from, const KzVector& to, const KzVector& light,
                                       int32_t a, double b, double c, double d); // 130
    virtual KzEffect* CreateLightEffect(const KzVector& position, const KzVector& colour,
                                        double radius);                                             // 131
    virtual KzEffect* CreateMoveToEffect(KzWorldObject* object, int32_t delay);                     // 132
    virtual KzEffect* CreateRippleEffect(KzWorldObject* object);                                    // 133
    virtual KzEffect* CreateHeroEmitterEffect(const KzVector& colour, int32_t lifetime);            // 134
    virtual KzEffect* CreateActorGlowEffect(KzCharacter* actor, const KzVector& colour, int32_t a); // 135
    virtual KzEffect* CreateObjectGlowEffect(KzWorldObject* object, const KzVector& colour,
                                             int32_t lifetime);                   // 136
    virtual KzEffect* CreateParticleEffectAt(const KzParticleEffectSetup& setup); // 137
    virtual KzEffect* CreateParticleEffect(const KzParticleEffectSetup& setup);   // 138
    virtual KzClusterObject* CreateClusterObject(const KzVector& position, double heading, int32_t v,
                                                 int32_t w, int32_t a, int32_t b, int32_t c); // 139
    virtual KzClusterObject* CreateClusterObjectAt(int32_t entry, int32_t v, int32_t w, int32_t a, int32_t b,
                                                   int32_t c);                        // 140
    virtual KzFragmentObject* CreateFragmentObject(KzCharacter* actor, int32_t part); // 141

    // The game.
    virtual int32_t PlayMovie(int32_t movie, KzCallbackFn end);     // 142
    virtual void QuitGame();                                        // 143
    virtual KzWorldObject* ResetObjectState(KzWorldObject* object); // 144: state word -1
    virtual void KickObject(KzWorldObject* object);                 // 145: a pending placement taken up

    // Item, trade and room pages.
    virtual KzPage* OpenCountPage(KzInventoryItem* entry);                                           // 146
    virtual void OpenStage220Page();                                                                 // 147
    virtual KzPage* OpenCasinoMenu();                                                                // 148
    virtual void OpenStage720Page();                                                                 // 149
    virtual int32_t OpenStage280Page();                                                              // 150
    virtual int32_t OpenAmountPage(KzCallbackFn done, KzMessageTree* remarks, KzMessageTree* texts); // 151
    virtual void OpenStage380Page();                                                                 // 152
    virtual int32_t OpenStage390Page();                                                              // 153
    virtual intptr_t OpenStage390Page2(intptr_t a);                                                  // 154
    virtual intptr_t OpenStage400Page(intptr_t a);                                                   // 155
    virtual intptr_t OpenStage400Page2(intptr_t a);                                                  // 156
    virtual int32_t OpenStage400Page3();                                                             // 157
    virtual KzPage* OpenStage420Page();                                                              // 158
    virtual void OpenMessageListPage(int32_t mode);                                                  // 159
    virtual int32_t OpenFizBangGame(KzCallbackFn done);                                              // 160
    // A tint of one part of the object's scene model (see KzPartTint).
    virtual KzPartTint* AddPartTint(KzWorldObject* object, const KzVector& colour, int32_t part, double start,
                                    double end, double rate, uint32_t flags); // 161
    virtual KzEffect* CreateTintFlashEffect(const KzVector& colour,
                                            int32_t ms); // 162: after the original set
    // Message 16 at a point of the current room (SendCreateItemAt takes an
    // object's position): a new object of the item there for every player.
    virtual int32_t SendCreateItemAtPoint(int32_t item, const KzVector& point, double heading, int32_t pitch,
                                          int32_t roll); // 163

    // Gives the game state and the hold count back to the game object and
    // deletes the default message tree. Declared after the operations, so
    // that they keep their slots; modules never delete the object.
    virtual ~KzRoomServices();

    // The fields, in order.
    int32_t savePermit = 0; // the Save button is enabled while above 0 (the rooms' hold count)
    int32_t ambienceKind = 0;
    int32_t ambienceStep = 1;
    int32_t ambienceLastA = 0;
    int32_t ambienceLastB = 0;
    int32_t daytime = 0;
    Sound* ambienceSound = nullptr;
    int32_t roomMessageCount = 0;
    KzMessageTree* defaultMessages = nullptr; // file 0, made on first use
    const KzRoomTableEntry* roomMessageTable = nullptr;
    KzSayFn talkerTextCallback = nullptr; // of a text-only TalkerSay
    KzSayCallback sayCallback{nullptr, 0};
    KzCurrentMessage currentMessage{nullptr, nullptr};
    KzSayMode sayMode{0, nullptr};
    KzGame* game = nullptr;
    KzResourceMgr* resources = nullptr;
    KzInterfaceMgr* interfaceMgr = nullptr;
    KzInventoryMgr* inventory = nullptr;
    KzNetMgr* network = nullptr;
    KzFontMgr* fonts = nullptr;
    KzParticleSystem* particles = nullptr;
    KzSpellMgr* spells = nullptr;
    KzSoundMgr* sounds = nullptr;
    KzMoviePlayer* movies = nullptr;
    KzWorldMgr* world = nullptr;
    KzHeroStats* heroStats = nullptr; // set when a hero is created or loaded
    KzRegionManager* regions = nullptr;
    KzCombatMgr* combat = nullptr;
    GameStateBlock state{};
    int32_t currentView = 0; // the camera view the room host shows or is about to show
    Sound* speechSound = nullptr;
    KzScript* textScript = nullptr;
    KzMessageTree* roomMessageTree = nullptr;
    KzTimer* itemUseBlock = nullptr;

    // A press in the play area at point (x, y of the play area), or a room's
    // event replayed (source; point unused then): finds the target, asks the
    // room or the character with the query, and turns or walks the hero
    // there; the action ends in FinishCursorAction.
    void DoCursorActionAt(const int32_t point[2], KzRoomEvent* source);
    // The arrival of a cursor action (and the end of an immediate one): the
    // reach, the room's or the character's answer, then the engine's own.
    int32_t FinishCursorAction(int32_t ignored, KzRoomEvent* event);
    // The pending action forgets its character and object (the room goes).
    void DropPendingCursorAction();
    // No spell for a moment after a cast (250 ms; 2000 for 101526; 1000 for
    // 101508, 101604 and 101607).
    void StartItemUseBlock(int32_t spell);
    // A cast at the event's target: the checks, the spell prepared into the
    // event and the block started; false when the cast is refused.
    bool PrepareCast(KzRoomEvent& event, KzInventoryItem* item);
    // The item in use thrown toward the hero's cursor target, within reach.
    void Throw(KzRoomEvent& event);
    // The procedural ambience's next sound (first: the start of a kind), and
    // the completion of each of its sounds: the finished sound goes, the
    // next is made.
    void UpdateAmbience(int32_t first);
    static void AmbienceDone(void* sound, KzCallbackArg services);
    // The engine's answer to an event aimed at the hero himself.
    int32_t HandleDefaultEvent(KzRoomEvent* event);
    // 1 when the spell of that message key may be cast now (else the reason
    // is said).
    int32_t CheckItemUse(int16_t key);
    // An event aimed at the hero by the icon-bar mode and the item in use.
    void GetCursorState(KzRoomEvent* out);

    // The ends of what says a message (a speech sound, a talker, a timed
    // text or a message box) with the result of the step: the next message
    // of an in-order group, or the end of the message.
    int32_t MessageDone(int32_t result);
    // The talkers go; the completion of Say runs once (its result returned).
    int32_t EndMessage(int32_t result);
    // The end of a TalkerSay: its completion with the step's result.
    void TalkerSayDone(int32_t result, KzCallbackArg argument);

    // The game's own; not read by scene modules. Where the operations that
    // have no service yet write their debug text (the platform's by default),
    // and every message line said, as (file, noun, verb, condition,
    // sequence), when a trace is set.
    void (*debugText)(const char* text);
    void (*sayTrace)(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) = nullptr;

private:
    // Says that an operation has no service yet.
    void Unwired(const char* operation);
    // The current room's number, or -1 without a room host.
    int32_t CurrentRoom() const;
    // Adds an object the factories made to the current room.
    void AddToRoom(KzWorldObject* object);
    // A new character of the room at an entry point, with its hook.
    KzCharacter* PlaceCharacter(KzCharacter* character, int32_t entry, KzCharacter::NotifyHookFn hook);
    // Says the group's next message with the stored mode; 1 when something
    // is being said.
    int32_t ShowMessage(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, const char* text);
    // The first character of the room whose talker number is the message's
    // (72 and 73 are said by 103 and 104, 70 and 71 by 70/72 and 71/73).
    KzCharacter* ChooseSpeaker(int32_t talker) const;
    // A line on the message line in white; an empty one is not shown.
    void ShowLine(const char* text);
    // A line's time as a text: 60 ms a character, then the completion
    // (function, argument) of the script.
    void SayAsText(const char* text, KzCallbackFn done, KzCallbackArg argument);
};

// The game's engine interface while it exists.
extern KzRoomServices* gKzRoomServices;
