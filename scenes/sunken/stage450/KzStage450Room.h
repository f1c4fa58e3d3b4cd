// Room 450, the main entrance of the sunken city: an underwater square. The
// temple door (nouns 10 and 11, object 109) and the gate (noun 53, object
// 107) lead into the temple (room 460), noun 26 back to the dock entrance
// (room 440); a passage (object 106) joins the square's two parts (nouns 39
// and 51), and object 108 (noun 25) opens and closes. Nine tritons (world
// ids 110-118) and a shark (124) of the world list guard the square: the
// room looks them up and never makes or deletes them.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block: the room keeps nothing in it (what lasts lies in
// the flags and the world objects), but saved games hold its 40 bytes.
struct KzStage450State {
    int32_t words[10];
};
static_assert(sizeof(KzStage450State) == 40);

class KzStage450Room : public KzRoom {
public:
    static constexpr int32_t kTritons = 9;

    explicit KzStage450Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage450Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage450Room* Current();

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    bool NetworkGame() const;
    KzScript* NewScript(int32_t capacity);
    double EntryHeading(int32_t entry) const;

    // Set-up.
    void SetUpHero();
    void ArriveFrom(int32_t previous, int32_t restored);
    void SoftBlockPassages();

    // The doors, the gate and the passage.
    void TempleDoorByHand();
    void TempleDoorSpell();
    void Object108(bool spell);
    void WayBack();
    void PassageFirstSide();
    void PassageSecondSide(bool spell);
    void AddGatePassage(KzScript* script, bool toTheEnd);
    void GatePassage();
    void GateByHand();
    void GateWithItem();
    void GateSpell();
    void SayGateRefusal(int32_t condition, int32_t later);
    static int32_t OnDoorTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnGateTalk(KzConversationHookArgs* reply, int32_t kind);
    void DoorTalkChosen();
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static void OnDoorScriptDone(void* script, KzCallbackArg argument);

    // The tritons and the shark (KzStage450Guards.cpp).
    void SetUpGuards(int32_t restored);
    void SetTritonsCombatState(int32_t mode);
    void SetTritonsProperty(int32_t value);
    KzCharacter* FindMonster(int32_t id) const;
    static bool Alive(KzCharacter* character);
    static int32_t OnTritonEvent(KzCharacter* triton, int32_t type, KzRoomEvent* event);
    static int32_t OnTritonDied(KzCharacter* triton);
    static int32_t OnSharkDied(KzCharacter* shark);
    int32_t TritonUsedItem(KzCharacter* triton, int32_t verb);

    KzStage450State state{};

    Sound* ambientLoop = nullptr;
    KzObjectRef<KzCharacter> shark;
    KzObjectRef<KzCharacter> tritons[kTritons];
    KzObjectRef<KzWorldObject> passage; // 106
    KzObjectRef<KzWorldObject> gate;    // 107
    KzObjectRef<KzWorldObject> door108; // 108
    KzObjectRef<KzWorldObject> temple;  // 109
    KzScript* doorScript = nullptr;     // the temple-door spell's script while it runs
    int32_t templeDoorOpen = 0;
    int32_t doorTriedOnce = 0;
    int32_t doorTriedTwice = 0;
    KzVector roomPoint;
    KzMessageTree* tree450 = nullptr;
    KzHero* hero = nullptr;
};
