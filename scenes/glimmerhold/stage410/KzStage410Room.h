// Room 410, the ground before Tolberic's house on Glimmerhold: the house's
// door (which the hero talks to, or opens with the opening spell), three
// cliff edges that ask whether the hero means to jump, and two lookouts.
// The hero arrives on the cloud from the gate (room 415) or comes out of
// the house (room 420).
#pragma once

#include "game/frame/KzCallback.h"
#include "scenes/glimmerhold/common/KzApproachRoom.h"

class KzMessageTree;
struct KzConversationHookArgs;

class KzStage410Room : public KzApproachRoom {
public:
    explicit KzStage410Room(KzRoomServices* services) : KzApproachRoom(services, kDoorId) {}

    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage410Room* Current();

private:
    static constexpr int32_t kDoorId = 84;

    void OutOfTheHouse();
    void TalkToDoor();
    void Lookout(int32_t noun);
    void ToTheEdge(int32_t noun);
    void OpenBySpell();
    void IntoTheHouse(bool bow);
    static uint32_t AskEdgeQuestion(KzScriptAtom* atom, int32_t value);
    static void OnEdgeAnswer(void* box, KzCallbackArg argument);
    static int32_t OnDoorConversation(KzConversationHookArgs* args, int32_t reason);

    KzMessageTree* tree410 = nullptr;
};
