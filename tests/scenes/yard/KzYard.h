// The test-only yard: a scene module (KzYardRoom.cpp) that the tests of
// network play, of the running game and of tvx5's trace install as the
// module of the start room 250 and of the players' bedrooms 260-269, over
// rooms of the yard of their own (the sample yard of tools/regiongen), so
// that they do not depend on what the game's rooms 250 and 260 hold.
//
// The yard's first view has a door (hot-spot key 11) and a window (12). In
// a network game the door leads from a bedroom into the start room and from
// the start room into the player's own bedroom, and the window puts a gold
// coin into the room through the world, as the tests of network play need.
// In a game of one player the window is opened and shut: it says message
// (12, 4, 0) of the yard's message file, toggles the yard's flag and counts
// the uses in the room's state block; the door asks for room 200, which has
// no scene module and is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TvxResourceItem;

constexpr int32_t kKzYardDoorKey = 11;
constexpr int32_t kKzYardWindowKey = 12;
constexpr int32_t kKzYardMessages = 998; // the yard's message file
constexpr int32_t kKzYardFlag = 700;     // open while set
constexpr int32_t kKzYardNowhere = 200;  // where the door leads in a game of one player

// The yard's resources: the rooms 250 and 260 of the yard (with their region
// maps) and the yard's message file.
bool KzYardResources(std::vector<TvxResourceItem>& items, std::string& error);
