// The world objects a new game starts with, room by room. Each room keeps
// its placements in a table of its own, game/world/newgame/NNN.inc (NNN the
// room number in three digits), one placement a line as an initializer of
// KzNewGamePlacement, for example
//
//     {.kind = kKzPlacePicture, .id = 562, .value = 99},
//     {.kind = kKzPlaceCharacter, .id = 563, .value = 34, .entry = 8},
//
// The build gathers every table it finds there (KzNewGameTables.cpp is
// generated), so a room adds its objects by adding its file and nothing else.
// Ids are the fixed ids of the world, below KzWorldMgr::kFirstFreeId, and
// unique across all tables; the tests check every table against that and
// against the world's room table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum KzNewGameKind : int32_t {
    kKzPlacePicture = 0,   // a 2D object (type 3); value: its picture
    kKzPlaceCharacter = 1, // value: the character kind; name; entry: where it stands (-1 none)
    kKzPlaceItem = 2,      // an item pile (type 2); value: the item id; quantity; entry
    kKzPlaceState = 3,     // a state object (type 5); value: its value
    kKzPlaceHeld = 4, // no world object: value, an item id, kept by holder (a chest's contents); quantity
};

struct KzNewGamePlacement {
    KzNewGameKind kind = kKzPlacePicture;
    int32_t id = 0;
    int32_t value = 0;
    int32_t entry = -1;
    int32_t quantity = 1;
    const char* name = "";
    int32_t holder = 0; // kKzPlaceHeld: the inventory holder (1-15) that keeps the item
};

struct KzNewGameTable {
    int32_t room = 0;
    std::span<const KzNewGamePlacement> placements;
};

// Every room's table, in rising room order.
std::span<const KzNewGameTable> KzNewGameTables();
