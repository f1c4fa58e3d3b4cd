// The conversation at the door of an island's chest hut. While the first
// rite is under way and guards are still inside, acting on that door opens
// a conversation instead of the door: the hero may talk his way in (a check
// of statistic 13, offered only when he has it), pick the lock (a check of
// statistic 0) or force the door. Its texts are the island tree's.
//
// The room that owns the door owns the talk: it gives the door and the far
// side's door, the room behind them and the codes its script callback takes
// for the door-script flag, and says how the hero goes in after a passed
// talk (an exterior opens the door as its own door scripts do).
#pragma once

#include "scenes/islands/common/KzIslands.h"

#include <cstdint>

class KzConversationPage;
class KzMessageTree;
class KzScript;
struct KzConversationHookArgs;

class KzHutDoorTalk {
public:
    // What the owning room lends the talk: a new script with the room's step
    // callback, and the hero's way in after a passed talk (false leaves it to
    // the talk's own inner-door entry).
    struct Owner {
        KzScript* (*newScript)(int32_t capacity);
        bool (*enterAfterTalk)();
    };

    struct Door {
        int32_t targetRoom = 0; // the chest hut
        int32_t doorId = 0;     // the door the hero stands at, in the current room
        int32_t farRoom = 0;    // the room and id of the door on its far side
        int32_t farId = 0;
        int32_t doorOn = kKzCodeDoorOn; // the owner's codes of the door-script flag
        int32_t doorOff = kKzCodeDoorOff;
        bool inner = false; // an inner door between two huts (its own passed entry and timing)
    };

    KzHutDoorTalk(KzRoomServices* services, Owner owner) : services(services), owner(owner) {}
    KzHutDoorTalk(const KzHutDoorTalk&) = delete;
    KzHutDoorTalk& operator=(const KzHutDoorTalk&) = delete;
    ~KzHutDoorTalk();

    // Starts the conversation at the door (the interface reset first);
    // 1 when it started.
    int32_t Start(KzMessageTree* islandTree, const Door& door);
    // The room goes: a page still open loses its hook and is closed; a page
    // the interface has already deleted is only forgotten.
    void End();
    bool Open() const { return page != nullptr; }

    // The page's reply callback.
    static int32_t OnHutTalk(KzConversationHookArgs* reply, int32_t phase);

    // The keys of the talk (noun 3, verb 4, by condition) and the island
    // tree's lines it says.
    static constexpr int16_t kTalkNoun = 3;
    static constexpr int16_t kTalkVerb = 4;
    static constexpr int16_t kOpening = 0;
    static constexpr int16_t kForce = 6;
    static constexpr int16_t kTalkIn = 8;
    static constexpr int16_t kPickLock = 9;
    static constexpr int32_t kPassedLine = 10;
    static constexpr int32_t kFailedLine = 11;
    static constexpr int32_t kFailedPickLine = 12;

private:
    int32_t Reply(const KzConversationHookArgs& reply, int32_t phase);
    void TalkedIn();
    void ForceDoor();
    void PickLock();
    void FailPick();
    void OpenFarDoor();
    void Say(int32_t condition);
    // Whether the interface still holds the page.
    bool Shown(const KzConversationPage* open) const;

    KzRoomServices* services;
    Owner owner;
    KzMessageTree* tree = nullptr;
    KzConversationPage* page = nullptr;
    Door door;
};
