// Room 415, the cloud entrance to Glimmerhold: a gate in the clouds and its
// guardian, who speaks to the hero when he walks into the gate's zone. By
// the story so far (the visit's mode) the guardian asks his riddle, lets
// the hero ride the cloud up to the house's ground (room 410), or sends him
// back down to the upper town (room 220).
#pragma once

#include "scenes/glimmerhold/common/KzApproachRoom.h"

class KzMessageTree;
class Sound;
struct KzConversationHookArgs;

class KzStage415Room : public KzApproachRoom {
public:
    // The visit's modes, by the story so far.
    enum Mode : int32_t { kDone = 0, kRiddle = 1, kRide = 2, kDrugged = 3, kNetwork = 4, kModes = 5 };

    explicit KzStage415Room(KzRoomServices* services) : KzApproachRoom(services, kGateId) {}

    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage415Room* Current();

private:
    static constexpr int32_t kGateId = 85;

    int32_t ChooseMode() const;
    bool Flag(int32_t flag) const;
    void SendToIsland(int32_t condition);
    void GuardianLine(KzScript* script, uint32_t cond, int32_t delay, int32_t condition);
    void WalkDown(int32_t viaEntry, bool fade);
    void SendDownAfterWrongAnswer();
    static uint32_t GuardianSpeaks(KzScriptAtom* atom, int32_t value);
    static int32_t OnGuardianConversation(KzConversationHookArgs* args, int32_t reason);

    KzMessageTree* tree415 = nullptr;
    KzMessageTree* tree416 = nullptr;
    Sound* music = nullptr; // the ride's music, stored by its script
    int32_t wrongAnswer = 0;
    int32_t triggerPaused = 0;
};
