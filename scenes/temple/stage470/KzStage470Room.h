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
class KzMultiModelObject;
class KzScript;
class KzSceneModelObject;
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
    // The dance of the seven lights: the lights (the room's script makes
    // them, the room deletes them), their glow trails, the trail in which
    // lights 2-7 follow light 1, the Dancer's sparks and the gift.
    static constexpr int32_t kLights = 7;
    static const KzVector kLightColour[kLights]; // the glow and light colour of each
    // The scale of the lights and the gift object (the engine keeps the
    // creation's value as a plain word): their movers set it first.
    static constexpr double kLightScale = 1.0 / 12.0;
    KzWorldObject* lights[kLights] = {};
    int32_t glowOn[kLights] = {};
    int32_t trailOn = 0;
    int32_t sparkleOn = 0;
    int32_t giftLanded = 0;
    KzWorldObject* giftObject = nullptr;
    int32_t dancing = 0; // from the seventh note to the dance's end

private:
    // The room's own script codes.
    enum Code : int32_t {
        kMarker = 110,
        kTrailOn = 111,
        kTrailOff = 112,
        kSparkle = 113,
        kDancerGlowOn = 114,
        kDancerGlowOff = 115,
        kFollowDancer = 116,
        kFirstBlessing = 117, // 117-120: a burst at the Dancer, stronger each time
        kGift = 121,
        kHold = 123,
        kRelease = 124,
        kTakeBack = 125,
        kHeroGlowOn = 126,
        kHeroGlowOff = 127,
        kPenalty = 128,
        kBigPenalty = 129,
        kIdleAgain = 132,
    };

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
    void AddPunishmentLights(KzScript* script, int32_t spot);
    void AddRepeatedOffering(KzScript* script, int32_t spot, KzRoomEvent* event);
    void AddCountedOffering(KzScript* script, int32_t spot);
    void AddDance(KzScript* script);
    void AddDanceStart(KzScript* script, bool gift);
    void AddDanceTimeline(KzScript* script);
    void AddGift(KzScript* script);
    void AddDanceEnd(KzScript* script);
    KzSceneModelObject* NewLightMover(int32_t k);
    void AddLightDance(KzSceneModelObject* mover, int32_t k, bool gift);
    KzMultiModelObject* NewMotionPuppet(bool gift);
    KzMultiModelObject* NewModelPuppet();
    KzSceneModelObject* NewFigureMover();
    KzSceneModelObject* NewGiftMover();
    static uint32_t EndDance(KzScriptAtom* atom);
    void DeleteLights();
    void MoveTrail();
    void EmitGlows();
    void EmitSparks();
    void Burst(const KzVector& colour, double speed, int32_t count);
    void Punish(int32_t spot);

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
    int32_t arrived = 0;                 // set by the entry script; nothing reads it
    Sound* giftSound = nullptr;          // 70176
    KzWorldObject* dancerSlot = nullptr; // the Dancer, for the puppets to bind
    KzVector trailPrevious[kLights];
    KzVector trailOlder[kLights];
};
