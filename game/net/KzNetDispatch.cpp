// KzNetMgr::Dispatch and the receivers of the game messages. Every message
// is held against its layout first (its length, its sender, where it is
// handled and the rooms it names), so a receiver reads only fields that
// arrived and only rooms of the world manager's table.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteReader.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzTrace.h"
#include "game/net/KzNetMessages.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzPlayerCharacter.h"
#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldMgr.h"

#include <cstring>

using enum KzNetTail;
using enum KzNetFrom;
using enum KzNetRooms;

// clang-format off
const KzNetLayout kKzNetLayouts[29] = {
    /*  0 */ {4, None, Anyone, false, -1, Table},
    /*  1 */ {4, None, Anyone, false, -1, Table},
    /*  2 */ {4, None, Host, false, -1, Table},
    /*  3 */ {5, Text, Anyone, false, -1, Table},
    /*  4 */ {12, None, Host, false, -1, Table},
    /*  5 */ {16, None, Host, false, -1, Table},
    /*  6 */ {4, None, Host, false, -1, Table},
    /*  7 */ {8, None, Host, false, -1, Table},
    /*  8 */ {8, State, Anyone, false, 4, TableOrMap},
    /*  9 */ {12, State, Anyone, false, 4, TableOrMap},
    /* 10 */ {12, State, HostOnClient, false, 4, Table},
    /* 11 */ {12, None, HostOnClient, false, 4, Table},
    /* 12 */ {12, None, Anyone, true, 4, Table},
    /* 13 */ {28, None, Anyone, true, 20, Table},
    /* 14 */ {32, None, Anyone, true, 20, Table},
    /* 15 */ {16, None, Anyone, true, 4, Table},
    /* 16 */ {36, None, Anyone, true, 28, Table},
    /* 17 */ {16, None, Anyone, true, 4, Table},
    /* 18 */ {24, None, Anyone, true, 20, Table},
    /* 19 */ {12, Sized, HostOnClient, false, 4, TableMapOrNone},
    /* 20 */ {28, None, Anyone, false, 16, Table},
    /* 21 */ {24, None, Anyone, false, 16, Table},
    /* 22 */ {36, None, Anyone, false, -1, Table},
    /* 23 */ {4, None, Anyone, false, -1, Table},
    /* 24 */ {36, None, Anyone, false, 30, Table},
    /* 25 */ {40, None, Anyone, false, 30, Table},
    /* 26 */ {8, None, Anyone, false, 4, Table},
    /* 27 */ {4, None, Host, false, -1, Table},
    /* 28 */ {8, None, Anyone, false, 6, TableOrMap},
};
// clang-format on

namespace {

// Only Stats uses this room: it asks the front for a change to it.
constexpr int32_t kStatsRoom = 240;

// FindRoomIndex answers with a negative index for a room that the table lacks. It is a static
// member, so this test also works while there is no world manager; iFind therefore tests the
// manager separately.
bool iInTable(int32_t room) {
    return KzWorldMgr::FindRoomIndex(room) >= 0;
}

// A room of the table passes under each rule. TableOrMap adds kKzOverlandRoom, and TableMapOrNone
// adds both that room and -1. Room -1 thus passes for message 19 (Property) but stops message 8
// (HeroState).
bool iRoomAllowed(int32_t room, KzNetRooms rule) {
    return iInTable(room) || (rule != Table && room == kKzOverlandRoom) ||
           (rule == TableMapOrNone && room == -1);
}

// The object of an id in a room of the table; null for any other room.
KzWorldObject* iFind(int32_t room, int32_t id) {
    if (gKzWorldMgr == nullptr || !iInTable(room)) {
        return nullptr;
    }
    return gKzWorldMgr->FindObject(room, id);
}

// Null while there is no game or the game has no hero yet, so callers test the result before they
// use it.
KzPlayerCharacter* iOwnHero() {
    return gKzGame != nullptr ? gKzGame->hero : nullptr;
}

// May be null, which the receivers take to mean that no room is open to add heroes to or remove
// them from.
KzWorldHost* iRoomHost() {
    return KzNetMgr::RoomHost();
}

} // namespace

// The receivers that belong to the manager itself.
struct KzNetReceivers {
    // Not tested for null: the receivers are reached through the manager's own Dispatch, so they
    // count on a manager being there.
    static KzNetMgr& Net() { return *gKzNetMgr; }

    // Four bytes is both the exact length that layout 1 asks for and the least that Dispatch
    // accepts. Here as in the other messages the fields would start at byte 4, so a message
    // without fields is just these four bytes.
    static void Ping(int32_t sender, const uint8_t*, int32_t) {
        uint8_t answer[4] = {};
        Net().Send(sender, kKzMsgPingAnswer, 1, answer, sizeof answer);
    }

    // Adds the clock at arrival to whatever pingTime already holds: a field that stood at -1000
    // ends at 40 when the clock reads 1040. FindPlayer is used without a null test because
    // Dispatch drops a message whose sender has no record; the other receivers rely on the same
    // check.
    static void PingAnswer(int32_t sender, const uint8_t*, int32_t) {
        Net().FindPlayer(sender)->pingTime += gKzGame != nullptr ? gKzGame->gameClock : 0;
    }

    // The hero is marked even when no room is open; the front hears of it only while there is a
    // room host.
    static void RoomLead(int32_t, const uint8_t*, int32_t) {
        if (KzPlayerCharacter* hero = iOwnHero()) {
            hero->roomLead = 1;
        }
        if (iRoomHost() != nullptr && Net().front.roomLead != nullptr) {
            Net().front.roomLead();
        }
    }

    // The text can be used as a C string in place, because iFits has made sure that its terminator
    // is the last byte of the message. While the host or join screen is open the text goes into
    // the sender's row there, otherwise it becomes a chat line.
    static void Text(int32_t sender, const uint8_t* m, int32_t) {
        KzNetMgr& net = Net();
        KzPlayerCharacter* record = net.FindPlayer(sender);
        const char* text = reinterpret_cast<const char*>(m + 4);
        if ((net.hostScreenOpen != 0 || net.joinScreenOpen != 0) && net.screen != nullptr) {
            net.screen->SetRowText(record, text);
        } else {
            net.ShowChatLine(record, text);
        }
    }

    // The host skips this because its own time and day are the ones the clients follow. Welcome
    // calls this method too, so the time at byte 4 and the day at byte 8 must stay at the same
    // offsets in both messages.
    static void Status(int32_t, const uint8_t* m, int32_t) {
        if (Net().isHost != 0 || gKzGame == nullptr) {
            return;
        }
        gKzGame->gameState->timeOfDay = KzGetF32(m, 4);
        gKzGame->gameState->day = KzGetU16(m, 8);
    }

    // The version is compared before anything else is taken over, so after a mismatch the time,
    // the hero id and the slot all stay as they were. A host with a higher version number than
    // kVersion means that this player's game is the older one.
    static void Welcome(int32_t, const uint8_t* m, int32_t) {
        KzNetMgr& net = Net();
        const int32_t version = KzGetU16(m, 10);
        if (version != KzNetMgr::kVersion) {
            if (net.front.showVersionPage != nullptr) {
                net.front.showVersionPage(
                    version > KzNetMgr::kVersion
                        ? "You are running an older version of the game than the host is."
                        : "You are running a newer version of the game than the host is.");
            }
            return;
        }
        // Status reads neither the sender nor the length, so zeros will do for them.
        Status(0, m, 0);
        net.ownHeroId = KzGetI16(m, 12);
        net.ownSlot = KzGetU16(m, 14);
        // The hero must carry the same id as ownHeroId: Property, Place and PlaceAndCommand
        // compare incoming ids with ownHeroId to recognise this player's own hero.
        if (KzPlayerCharacter* hero = iOwnHero()) {
            hero->id = net.ownHeroId;
        }
    }

    // Counts only while the join screen is open, so a repeated message after play has begun does
    // nothing.
    static void StartPlay(int32_t, const uint8_t*, int32_t) {
        if (Net().joinScreenOpen != 0 && Net().front.startPlay != nullptr) {
            Net().front.startPlay();
        }
    }

    // Progress of the transfer rests on two counters: the expected total is kept in the sender's
    // record, while Object counts the arrivals in this player's own hero. With a total of 120 and
    // 30 objects received, the sender's record holds 120 and the own hero 30.
    static void ObjectCount(int32_t sender, const uint8_t* m, int32_t) {
        KzNetMgr& net = Net();
        if (net.joinScreenOpen == 0) {
            return;
        }
        const int32_t total = KzGetU16(m, 4);
        if (net.screen != nullptr) {
            net.screen->SetTotalObjects(total);
        }
        net.FindPlayer(sender)->transferCounter = total;
    }

    // The fields end at byte 8 and the rest is the hero's saved state. The layout's minimum of 8
    // keeps length - 8 from going below zero; a message of exactly 8 bytes gives an empty reader.
    static void HeroState(int32_t sender, const uint8_t* m, int32_t length) {
        KzPlayerCharacter* hero = Net().FindPlayer(sender);
        // An id of -1 means that none has been given yet. An id that is already set is kept here,
        // whereas RoomChange replaces it each time.
        if (hero->id == -1) {
            hero->id = KzGetI16(m, 6);
        }
        KzByteReader state(m + 8, static_cast<size_t>(length - 8));
        hero->Load(state);
        // The state is loaded first, so the hero enters the room with its current values. The own
        // hero is left out, and a hero in another room is only updated, not added.
        KzWorldHost* host = iRoomHost();
        if (host != nullptr && KzGetI16(m, 4) == host->RoomNumber() && hero != iOwnHero()) {
            host->AddObject(hero, 0);
            TracePlayersHere();
        }
    }

    // How many players (this one too) now stand in this player's room.
    static void TracePlayersHere() {
        if (KzTracing()) {
            const int32_t room = KzNetMgr::CurrentRoom();
            KzTrace("players %d %d", room, Net().CountPlayersInRoom(room));
        }
    }

    // Deactivate needs a room host, so it is skipped when no room is open or the hero is not
    // active. Unlink runs in either case, so that the hero can be added to another room
    // afterwards.
    static void TakeOutOfRoom(KzPlayerCharacter& hero) {
        if (hero.active != 0 && iRoomHost() != nullptr) {
            hero.Deactivate(iRoomHost(), 0);
        }
        hero.Unlink();
    }

    // Updates the mover's record, takes heroes out of the room they were in, exchanges states with
    // a newcomer and puts the mover into its new room. The order matters: currentRoom is set first
    // because the player counts further down rely on it, and the mover is taken out before
    // AddObject links it in again.
    static void RoomChange(int32_t sender, const uint8_t* m, int32_t length) {
        KzNetMgr& net = Net();
        KzPlayerCharacter* mover = net.FindPlayer(sender);
        const int32_t room = KzGetI16(m, 4);
        const int32_t arrival = KzGetI16(m, 8);
        mover->currentRoom = room;
        mover->id = KzGetI16(m, 6);
        // The lead passes to another player in the room the leader enters;
        // only the host's word on it counts, so only the host tells them.
        if (mover->roomLead != 0) {
            for (KzListNode* node = net.players.First(); node != nullptr; node = node->Next()) {
                KzPlayerCharacter* other = static_cast<KzNetLink*>(node)->player;
                if (other != mover && other->currentRoom == room) {
                    other->roomLead = 1;
                    if (net.isHost != 0) {
                        uint8_t lead[4] = {};
                        net.Send(other->playerId, kKzMsgRoomLead, 1, lead, sizeof lead);
                    }
                    break;
                }
            }
        }
        // When this player is the one who moves, the whole room is left behind, so each active
        // hero is taken out. The next node is read before the hero is touched, so the walk does
        // not depend on what TakeOutOfRoom does to the current one.
        if (sender == net.ownPlayerId) {
            for (KzListNode* node = net.players.First(); node != nullptr;) {
                KzListNode* next = node->Next();
                KzPlayerCharacter* hero = static_cast<KzNetLink*>(node)->player;
                if (hero->active != 0) {
                    TakeOutOfRoom(*hero);
                }
                node = next;
            }
        } else {
            // Both answers are taken before TakeOutOfRoom, since wasHere depends on the active
            // flag that leaving the room can change.
            const bool wasHere = mover->active != 0 && iRoomHost() != nullptr;
            const bool comesHere = room == KzNetMgr::CurrentRoom();
            TakeOutOfRoom(*mover);
            if (wasHere && !comesHere) {
                KzTrace("left %d %d", sender, room);
            }
            if (wasHere != comesHere) {
                TracePlayersHere();
            }
            // Twelve bytes of fields come before the state, which matches the minimum length in
            // layout 9, so the size cannot wrap round.
            KzByteReader state(m + 12, static_cast<size_t>(length - 12));
            mover->Load(state);
            KzPlayerCharacter* own = iOwnHero();
            // A player who enters this room has not yet been told how this player's hero looks, so
            // the hero's state goes back to that player alone as a HeroState message.
            if (own != nullptr && room == KzNetMgr::CurrentRoom()) {
                KzByteWriter saved;
                own->Save(saved);
                // Eight bytes are kept for the room at 4 and the id at 6, and the state follows at
                // 8. A state that would not fit behind them is not sent at all rather than cut
                // short.
                if (saved.Size() <= static_cast<size_t>(KzNetMgr::kBufferSize - 8)) {
                    uint8_t reply[KzNetMgr::kBufferSize] = {};
                    KzPut16(reply, 4, room);
                    KzPut16(reply, 6, own->id);
                    if (saved.Size() != 0) {
                        std::memcpy(reply + 8, saved.Data().data(), saved.Size());
                    }
                    net.Send(sender, kKzMsgHeroState, 1, reply, 8 + static_cast<int32_t>(saved.Size()));
                }
            }
        }
        // The layout lets the overland room through although it is not a room of the table, so the
        // mover gets a new currentRoom there but is not added to any room's objects.
        if (room != kKzOverlandRoom && gKzWorldMgr != nullptr) {
            gKzWorldMgr->AddObject(room, mover, arrival);
        }
        // currentRoom has already been changed, so a count of 1 is the mover itself: it has
        // entered an empty room and gets the lead. Only the host decides this.
        if (net.isHost != 0 && net.CountPlayersInRoom(room) == 1) {
            mover->roomLead = 1;
            uint8_t lead[4] = {};
            net.Send(sender, kKzMsgRoomLead, 1, lead, sizeof lead);
        }
    }

    // Creates an object from its saved state, or leaves things alone if the room already has one
    // with that id; a repeated message does not load the state again.
    static void Object(int32_t, const uint8_t* m, int32_t length) {
        // Counted before the early return and before the search for a duplicate, so the counter
        // follows the messages that arrive, as the total from ObjectCount does, and not the
        // objects that were made.
        if (KzPlayerCharacter* own = iOwnHero()) {
            ++own->transferCounter;
        }
        if (gKzWorldMgr == nullptr) {
            return;
        }
        const int32_t room = KzGetI16(m, 4);
        const int32_t type = KzGetU16(m, 6);
        const int32_t id = KzGetI16(m, 8);
        KzWorldObject* object = gKzWorldMgr->FindObject(room, id);
        if (object == nullptr) {
            KzByteReader state(m + 12, static_cast<size_t>(length - 12));
            object = gKzWorldMgr->CreateObject(room, type, id, &state, KzGetI16(m, 10));
            if (object != nullptr) {
                KzTrace("object %d %d %d", room, id, type);
            }
        }
        if (type == kKzCharacterType && room == KzNetMgr::CurrentRoom() && Net().front.netCharacterCreated) {
            Net().front.netCharacterCreated(object);
        }
    }

    static void TakeObject(int32_t, const uint8_t* m, int32_t) {
        KzWorldObject* object = iFind(KzGetI16(m, 4), KzGetI16(m, 8));
        if (object == nullptr) {
            return;
        }
        const int32_t mode = KzGetI16(m, 10);
        KzPlayerCharacter* own = iOwnHero();
        auto* item = dynamic_cast<KzItemObject*>(object);
        // The front hears of the item only if the taker's id at byte 6 is this player's hero and
        // the mode is 0 or 1. This must happen before DeleteObject below, while the item still
        // exists.
        if (item != nullptr && (mode == 0 || mode == 1) && own != nullptr && KzGetI16(m, 6) == own->id &&
            Net().front.itemTaken != nullptr) {
            Net().front.itemTaken(item, mode, own);
        }
        // No test of gKzWorldMgr is needed here: iFind gives an object only when there is a
        // manager.
        gKzWorldMgr->DeleteObject(object, mode);
    }

    // The host turns the request into a TakeObject message for all and removes nothing itself at
    // this point. The request holds room, object id and mode at 4, 6 and 8; the answer puts the
    // sender's hero id at 6, which moves the object id to 8 and the mode to 10.
    static void DeleteObject(int32_t sender, const uint8_t* m, int32_t) {
        uint8_t take[12] = {};
        KzPut16(take, 4, KzGetI16(m, 4));
        KzPut16(take, 6, Net().FindPlayer(sender)->id);
        KzPut16(take, 8, KzGetI16(m, 6));
        KzPut16(take, 10, KzGetI16(m, 8));
        Net().Send(KzNetMgr::kToAll, kKzMsgTakeObject, 1, take, sizeof take);
    }

    // Tells every other player of an object the host made.
    static void Announce(KzWorldObject* object, int32_t room, int32_t arrival) {
        if (object != nullptr) {
            KzTrace("object %d %d %d", room, object->id, object->type);
            Net().SendObject(KzNetMgr::kToAll, room, *object, arrival);
        }
    }

    // The name field is 16 bytes long and may be filled to its end without a terminator, so
    // strnlen limits the copy. A name of 16 letters is kept whole.
    static std::string Name(const uint8_t* m) {
        const char* name = reinterpret_cast<const char*>(m + 4);
        return std::string(name, strnlen(name, 16));
    }

    // The host makes a character (13, 14), tells every other player, and
    // the current room learns of it.
    static void MakeCharacter(int32_t room, int32_t id, int32_t kind, const uint8_t* m, int32_t entry,
                              int32_t arrival) {
        // The message itself is passed along only for its name, which stands at byte 4 in both
        // kinds of request. The other fields lie at different offsets, so the callers read them.
        KzWorldObject* character =
            gKzWorldMgr->CreateCharacter(room, id, kind, Name(m).c_str(), entry, arrival);
        if (character == nullptr) {
            return;
        }
        Announce(character, room, arrival);
        if (room == KzNetMgr::CurrentRoom() && Net().front.netCharacterCreated != nullptr) {
            Net().front.netCharacterCreated(character);
        }
    }

    // The host draws a fresh id here, whereas message 14 brings its own id. That extra field at 22
    // moves the kind, entry and arrival two bytes further on in CreateCharacterWithId.
    static void CreateCharacter(int32_t, const uint8_t* m, int32_t) {
        MakeCharacter(KzGetI16(m, 20), gKzWorldMgr->TakeObjectId(), KzGetI16(m, 22), m, KzGetI16(m, 24),
                      KzGetI16(m, 26));
    }

    static void CreateCharacterWithId(int32_t, const uint8_t* m, int32_t) {
        const int32_t room = KzGetI16(m, 20);
        const int32_t id = KzGetI16(m, 22);
        // An id that is already taken in the room makes the request a no-op: nothing is created
        // and nothing is announced.
        if (gKzWorldMgr->FindObject(room, id) == nullptr) {
            MakeCharacter(room, id, KzGetI16(m, 24), m, KzGetI16(m, 26), KzGetI16(m, 28));
        }
    }

    // Item types travel without kKzItemOffset, so it is added back here, as it is in CreateItemAt
    // and PlaceItem. Forgetting it in one of them would create an object of another type.
    static void CreateItem(int32_t, const uint8_t* m, int32_t) {
        const int32_t room = KzGetI16(m, 4);
        const int32_t arrival = KzGetI16(m, 12);
        Announce(gKzWorldMgr->CreateItem(room, gKzWorldMgr->TakeObjectId(), KzGetU16(m, 6) + kKzItemOffset,
                                         KzGetI16(m, 8), KzGetI16(m, 10), arrival),
                 room, arrival);
    }

    static void CreateItemAt(int32_t, const uint8_t* m, int32_t) {
        const int32_t room = KzGetI16(m, 28);
        const int32_t arrival = KzGetI16(m, 34);
        const KzVector position{KzGetF32(m, 4), KzGetF32(m, 8), KzGetF32(m, 12)};
        Announce(gKzWorldMgr->CreateItemAt(room, gKzWorldMgr->TakeObjectId(), KzGetU16(m, 30) + kKzItemOffset,
                                           position, KzGetF32(m, 16), KzGetF32(m, 20), KzGetF32(m, 24),
                                           KzGetI16(m, 32), arrival),
                 room, arrival);
    }

    // Unlike CreateItem, this takes the id from the message, so the fields after it lie two bytes
    // further on: the arrival is at 14 here and at 12 there.
    static void PlaceItem(int32_t, const uint8_t* m, int32_t) {
        const int32_t room = KzGetI16(m, 4);
        const int32_t arrival = KzGetI16(m, 14);
        Announce(gKzWorldMgr->CreateItem(room, KzGetI16(m, 6), KzGetU16(m, 8) + kKzItemOffset,
                                         KzGetI16(m, 10), KzGetI16(m, 12), arrival),
                 room, arrival);
    }

    static void CreateEffectObject(int32_t, const uint8_t* m, int32_t) {
        const int32_t room = KzGetI16(m, 20);
        const KzVector position{KzGetF32(m, 4), KzGetF32(m, 8), KzGetF32(m, 12)};
        Announce(
            gKzWorldMgr->CreateEffectObject(room, gKzWorldMgr->TakeObjectId(), position, KzGetI32(m, 16)),
            room, 0);
    }

    // Looks for the target in a fixed order: this player's own hero by its id, then the named
    // room, then room 0. The host passes a change on to the other players only after it was
    // applied, so a change that finds no target, or that the host refuses, goes no further.
    static void Property(int32_t sender, const uint8_t* m, int32_t length) {
        KzNetMgr& net = Net();
        const int32_t room = KzGetI16(m, 4);
        const int32_t id = KzGetI16(m, 6);
        KzWorldObject* target = nullptr;
        KzPlayerCharacter* own = iOwnHero();
        if (own != nullptr && id == net.ownHeroId) {
            target = own;
        } else if (gKzWorldMgr != nullptr) {
            // The layout also admits the overland room. If the table lacks it, this search is
            // skipped and only room 0 is left to supply the target.
            if (iInTable(room) || room == -1) {
                target = gKzWorldMgr->FindObject(room, id);
            }
            // Room 0 keeps the world's shared objects, which are changed
            // from whatever room the player stands in.
            KzWorldObject* shared = gKzWorldMgr->FindObject(0, id);
            if (target == nullptr) {
                target = shared;
            }
            // The shared settings (id 0) are the host's alone to change.
            if (target == shared && id == 0 && net.isHost != 0 && sender != net.ownPlayerId) {
                return;
            }
        }
        if (target == nullptr) {
            return;
        }
        // The data starts at 12 and its size stands at 10. iFits has already checked that both add
        // up to the length: a size of 4 needs a message of exactly 16 bytes.
        target->ApplyProperty(KzGetU16(m, 8), KzGetU16(m, 10), m + 12);
        // Clients accept this message from the host alone, so a change made by one client reaches
        // the others through this relay. The copy fits because Dispatch drops messages longer than
        // kBufferSize.
        if (net.isHost != 0) {
            uint8_t copy[KzNetMgr::kBufferSize];
            std::memcpy(copy, m, static_cast<size_t>(length));
            net.SendToOthers(kKzMsgProperty, copy, length);
        }
    }

    // The own hero is moved by this player's game, so a message that names it is ignored instead
    // of pulling it back to an older place. Objects that are not KzModelObject are ignored as
    // well.
    static void Place(int32_t, const uint8_t* m, int32_t) {
        if (KzGetI16(m, 32) == Net().ownHeroId) {
            return;
        }
        auto* model = dynamic_cast<KzModelObject*>(iFind(KzGetI16(m, 30), KzGetI16(m, 32)));
        if (model == nullptr) {
            return;
        }
        model->position = KzVector{KzGetF32(m, 4), KzGetF32(m, 8), KzGetF32(m, 12)};
        model->heading = KzGetF32(m, 16);
        model->angleY = KzGetF32(m, 20);
        model->angleX = KzGetF32(m, 24);
        model->region = KzGetI16(m, 28);
    }

    // The place is set first, so the command starts from the new position. An inactive character
    // is still moved but gets no command, and the same goes for a model that is not a KzCharacter.
    static void PlaceAndCommand(int32_t sender, const uint8_t* m, int32_t length) {
        Place(sender, m, length);
        if (KzGetI16(m, 32) == Net().ownHeroId) {
            return;
        }
        auto* character = dynamic_cast<KzCharacter*>(iFind(KzGetI16(m, 30), KzGetI16(m, 32)));
        if (character != nullptr && character->active != 0) {
            KzCommand command;
            command.code = KzGetI16(m, 34);
            command.argument = KzGetI16(m, 36);
            character->ExecuteLowCommand(command);
        }
    }

    static void Leave(int32_t, const uint8_t*, int32_t) { Net().EndSession(); }

    static void Stats(int32_t, const uint8_t* m, int32_t) {
        KzNetMgr& net = Net();
        if (net.front.requestRoomChange != nullptr) {
            net.front.requestRoomChange(kStatsRoom, 0, 0, 1);
        }
        // Set on each Stats message and null if the object is not found, so an object from an
        // earlier message does not linger. Dispatch hands this message on to the listeners
        // afterwards.
        net.lastStatsObject = iFind(KzGetI16(m, 6), KzGetI16(m, 4));
    }
};

namespace {

// The layout rules of a message of type 0-28 that arrived with length bytes.
bool iFits(const KzNetMgr& net, int32_t sender, int32_t type, const uint8_t* m, int32_t length) {
    const KzNetLayout& layout = kKzNetLayouts[type];
    switch (layout.tail) {
    case None:
        if (length != layout.length) {
            return false;
        }
        break;
    case Text: // the text's terminator is the message's last byte
        // The first zero must be the last byte, so an earlier zero fails too. "hi" makes 4 + 2 + 1
        // = 7 bytes with its zero at index 6. The minimum of 5 is tested first, so memchr has at
        // least one byte to search.
        if (length < layout.length ||
            std::memchr(m + 4, 0, static_cast<size_t>(length - 4)) != m + length - 1) {
            return false;
        }
        break;
    case State:
        if (length < layout.length) {
            return false;
        }
        break;
    case Sized:
        // The minimum of 12 is tested first so that the size at byte 10 can be read at all.
        if (length < layout.length || layout.length + KzGetU16(m, 10) != length) {
            return false;
        }
        break;
    }
    // The host is known by hostPlayerId, and on the host's own machine also by ownPlayerId, since
    // the two ids can differ there.
    const bool fromHost = sender == net.hostPlayerId || (net.isHost != 0 && sender == net.ownPlayerId);
    // Host rows demand the host as sender everywhere. HostOnClient rows demand it only on a
    // client; the host itself takes such messages from anyone.
    if ((layout.from == Host && !fromHost) || (layout.from == HostOnClient && net.isHost == 0 && !fromHost)) {
        return false;
    }
    if (layout.hostHandles && net.isHost == 0) {
        return false;
    }
    if (layout.roomAt >= 0 && !iRoomAllowed(KzGetI16(m, layout.roomAt), layout.rooms)) {
        return false;
    }
    // Two messages carry another number with an upper limit, the slot in Welcome and the type in
    // Object. Both are refused here, before a receiver stores or uses them.
    switch (type) {
    case kKzMsgWelcome:
        return KzGetU16(m, 14) < KzNetMgr::kSlots;
    case kKzMsgObject:
        return KzGetU16(m, 6) < kKzWorldTypeCount;
    default:
        return true;
    }
}

} // namespace

// Known types go through iFits to their receiver and stop there, except Stats, which goes on to
// the listeners. Types from kMessageTypes upward have no layout, so listeners get them with only
// the general length and sender checks and must check the fields themselves.
void KzNetMgr::Dispatch(int32_t sender, int32_t type, const uint8_t* buffer, int32_t length) {
    if (buffer == nullptr || length < 4 || length > kBufferSize || FindPlayer(sender) == nullptr) {
        return;
    }
    if (type < 0) {
        return;
    }
    if (type < kMessageTypes) {
        if (!iFits(*this, sender, type, buffer, length)) {
            return;
        }
        KzTrace("net %d from %d", type, sender);
        if (receivers[type] != nullptr) {
            receivers[type](sender, buffer, length);
        }
        if (type != kKzMsgStats) {
            return;
        }
    }
    // The next node is read before the call, so a listener may take itself off the list while it
    // handles the message. The first listener to answer true ends the walk.
    for (KzListNode* node = listeners.First(); node != nullptr;) {
        KzListNode* next = node->Next();
        if (static_cast<KzNetListener*>(node)->OnMessageOfLength(sender, type, buffer, length)) {
            return;
        }
        node = next;
    }
}

// The position in the list is the message type and must match the rows of kKzNetLayouts; a line
// added or dropped in the middle would shift the later receivers to wrong types. Every slot is
// written, the null ones too, so a receiver set from elsewhere has to be installed after this
// call.
void KzNetMgr::InstallReceivers() {
    using R = KzNetReceivers;
    const Receiver own[kMessageTypes] = {
        R::Ping,
        R::PingAnswer,
        R::RoomLead,
        R::Text,
        R::Status,
        R::Welcome,
        R::StartPlay,
        R::ObjectCount,
        R::HeroState,
        R::RoomChange,
        R::Object,
        R::TakeObject,
        R::DeleteObject,
        R::CreateCharacter,
        R::CreateCharacterWithId,
        R::CreateItem,
        R::CreateItemAt,
        R::PlaceItem,
        R::CreateEffectObject,
        R::Property,
        nullptr, // 20-23: the spell manager's
        nullptr,
        nullptr,
        nullptr,
        R::Place,
        R::PlaceAndCommand,
        nullptr,
        R::Leave,
        R::Stats,
    };
    for (int32_t type = 0; type < kMessageTypes; ++type) {
        receivers[type] = own[type];
    }
}
