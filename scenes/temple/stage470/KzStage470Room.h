// Room 470, the dryad woods: seven spots, each shown by an animated
// picture, and the Dancer. The counting item played at a spot for the first
// time in the visit sounds one note of a seven-note melody; the seventh
// note ends the puzzle with the dance's points and, for a magic user, the
// wood at the Dancer's feet. A weapon used at a spot brings down a
// punishment that ends the game. Nothing of the puzzle is saved.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzEffect;
class KzGraphic;
class KzHero;
class KzInventoryItem;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

// The saved state block: one word, always 0.
struct KzStage470State {
    int32_t reserved; // 0: 0
};
static_assert(sizeof(KzStage470State) == 4);

class KzStage470Room : public KzRoom {
public:
    static constexpr int32_t kSpots = 7;

    explicit KzStage470Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage470Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnMessage(int32_t id, void* data) override;

    static KzStage470Room* Current();

    // What the visit holds (read by the room's tests).
    KzStage470State state{};
    int32_t offeringCount = 0;
    int32_t offered[kSpots] = {};
    KzScript* busyScript = nullptr;
    int32_t ambienceId = 0;
    int32_t ambienceGap = 0;
    int32_t pendingMessage = 0;
    int32_t punished = 0;
    // The punishment's four lights: the room's script makes them, movers
    // circle them round the hero; the room deletes them.
    static constexpr int32_t kPunishLights = 4;
    KzWorldObject* punishLights[kPunishLights] = {};
    KzEffect* dancerEffect = nullptr;
    KzEffect* heroEffect = nullptr;

private:
    static int32_t SpotOf(int32_t noun);
    bool Flag(int32_t flag) const;
    KzHero* Hero() const;
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code);

    // The ambience chain.
    void PlayAmbience(int32_t id, int32_t gap);
    static void NextAmbience(void* source, intptr_t argument);
    static uint32_t RestartAmbience(KzScriptAtom* atom);
    void ContinueAmbience();
    static void ReleaseSound(Sound*& sound, int32_t fadeMs);

    // Offerings, the end of the melody and the punishment.
    void Offer(int32_t spot, KzRoomEvent* event);
    void AddPunishmentLights(KzScript* script);
    void AddRepeatedOffering(KzScript* script, int32_t spot, KzRoomEvent* event);
    void AddCountedOffering(KzScript* script, int32_t spot);
    void AddMelodyEnd(KzScript* script);
    static uint32_t EndMelody(KzScriptAtom* atom);
    void Punish();

    // Handlers and codes.
    static int32_t OnHeroEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnDancerEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    void DeleteEffect(KzEffect*& effect);

    KzMessageTree* roomTree = nullptr;
    KzMessageTree* spareTree = nullptr;
    KzObjectRef<KzHero> hero;
    KzObjectRef<KzCharacter> dancer;
    KzGraphic* spotPictures[kSpots] = {};
    KzVector spotPoints[kSpots];
    KzInventoryItem* heldEntry = nullptr;
    Sound* ambienceSound = nullptr;
    Sound* loopSound = nullptr;
    Sound* playSound = nullptr;   // the pipes of an offering (60439)
    Sound* punishMusic = nullptr; // 70101
    Sound* danceMusic = nullptr;
    int32_t arrived = 0; // set by the entry script; nothing reads it
    int32_t giftLanded = 0;
    int32_t sparkleOn = 0;
};
