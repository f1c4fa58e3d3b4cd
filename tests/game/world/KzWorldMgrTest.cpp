/*
 * Checks how the world keeps its objects by room: creating, finding and deleting them, setting up
 * a new game, and saving and loading. Loading has two steps: Read parses the bytes into a staged
 * copy, and Commit puts that copy in place, so a refused save leaves the current world as it was.
 * A host attached to the world stands for the room in play, and objects of that room are activated
 * when they are added. Characters, effects and held items come in through functions that a test
 * installs on its own world.
 */
#include "KzWorldFakes.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzExceptions.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzItemEntry.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzNewGame.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

TEST(KzWorldMgr, RoomTableHoldsItsRoomsInOrder) {
    const auto& rooms = KzWorldMgr::kRoomNumbers;
    EXPECT_TRUE(std::is_sorted(rooms.begin(), rooms.end()));
    // Sorted order alone would allow a room to be listed twice; the search for equal neighbours
    // rules that out.
    EXPECT_EQ(std::adjacent_find(rooms.begin(), rooms.end()), rooms.end());
    EXPECT_EQ(rooms.front(), 0);
    EXPECT_EQ(rooms[1], 200);
    EXPECT_EQ(rooms.back(), 806);
    for (int32_t i = 0; i < KzWorldMgr::kRoomCount; ++i) {
        EXPECT_EQ(KzWorldMgr::RoomIndex(rooms[i]), i);
    }
}

TEST(KzWorldMgr, RoomOutsideTheTableIsABadRoomNumber) {
    KzWorldMgr world;
    // Covers a number below the table, gaps inside it and numbers past its last room, 806.
    for (const int32_t room : {-1, 1, 201, 900, 807, 100000}) {
        try {
            world.Objects(room);
            ADD_FAILURE() << room;
        } catch (const Kz::BadRoomNumber& bad) {
            EXPECT_EQ(bad.Room(), room);
            EXPECT_STREQ(bad.what(), "Bad room number.");
        }
    }
}

TEST(KzWorldMgr, CreatesTheBuiltInKindsByType) {
    KzWorldMgr world;
    struct Case {
        int32_t type;
        // Type information cannot be copied, so each case holds a reference to it.
        const std::type_info& kind;
    };
    const Case cases[] = {{kKzMobileType, typeid(KzMobileObject)},
                          {kKzItemType, typeid(KzItemObject)},
                          {kKz2DType, typeid(Kz2DObject)},
                          {kKzFreeModelType, typeid(KzFreeModel)},
                          {kKzStateType, typeid(KzStateObject)}};
    for (const Case& c : cases) {
        KzWorldObject* object = world.CreateObject(250, c.type, 10 + c.type, nullptr, 0);
        ASSERT_NE(object, nullptr);
        // Dereferencing the base pointer gives the type the object was really created with, not
        // that of the pointer.
        EXPECT_EQ(typeid(*object), c.kind);
        EXPECT_EQ(object->type, c.type);
        EXPECT_EQ(world.FindObject(250, 10 + c.type), object);
    }
    EXPECT_EQ(world.CountObjects(), 5);
}

TEST(KzWorldMgr, UnknownTypeIsFatal) {
    KzWorldMgr world;
    // The character type is refused as well, because this world has no factory for it. The cast
    // gives the list a single element type.
    for (const int32_t type : {-1, 8, 99, static_cast<int>(kKzCharacterType)}) {
        try {
            world.CreateObject(250, type, 1, nullptr, 0);
            ADD_FAILURE() << type;
        } catch (const Kz::Fatal& fatal) {
            EXPECT_STREQ(fatal.Message(), "KzWorldMgr::CreateObject");
            EXPECT_EQ(std::string(fatal.Detail()), std::to_string(type));
        }
    }
    EXPECT_EQ(world.CountObjects(), 0);
}

TEST(KzWorldMgr, FindsByRoomOrInEveryRoom) {
    KzWorldMgr world;
    KzWorldObject* a = world.CreateObject(250, kKzStateType, 7, nullptr, 0);
    KzWorldObject* b = world.CreateObject(780, kKzStateType, 8, nullptr, 0);
    EXPECT_EQ(world.FindObject(250, 7), a);
    EXPECT_EQ(world.FindObject(250, 8), nullptr);
    // Room -1 searches every room.
    EXPECT_EQ(world.FindObject(-1, 8), b);
    EXPECT_EQ(world.FindObject(-1, -1), nullptr);
    // An id of -1 does not count as an id: even an object that carries it is not found by it.
    world.CreateObject(250, kKzStateType, -1, nullptr, 0);
    EXPECT_EQ(world.FindObject(250, -1), nullptr);
}

TEST(KzWorldMgr, CurrentRoomActivatesAndDeletionDeactivates) {
    KzWorldMgr world;
    KzFakeHost host(250);
    // Entry 3 exists in room 250, the host's room. The second pile names the same entry in room
    // 780, where it cannot be looked up yet.
    host.entries[3] = KzEntryPoint{{1.0, 2.0, 3.0}, 0.5, 4};
    world.host = &host;
    KzItemObject* pile = world.CreateItem(250, 40, 101191, 3, 12, 0);
    KzItemObject* elsewhere = world.CreateItem(780, 41, 101150, 3, 1, 0);
    ASSERT_EQ(host.added.size(), 1u);
    EXPECT_EQ(host.added[0], pile);
    EXPECT_EQ(pile->active, 1);
    // The model number comes from the item number by subtracting 100900, here 291.
    EXPECT_EQ(pile->modelNumber, 101191 - 100900);
    EXPECT_EQ(pile->quantity, 12);
    EXPECT_EQ(pile->position, (KzVector{1.0, 2.0, 3.0}));
    EXPECT_EQ(pile->region, 4);
    ASSERT_EQ(host.models.size(), 1u);
    // The pile in the other room keeps a marker in its heading until its entry can be resolved,
    // and it stays inactive without a model.
    EXPECT_EQ(elsewhere->heading, KzModelObject::kEntryPending);
    EXPECT_EQ(elsewhere->active, 0);
    world.DeleteObject(pile, 0);
    EXPECT_EQ(host.removed, (std::vector<KzWorldObject*>{pile}));
    // The host's RemoveObject just takes a note, so an empty list shows that the deletion itself
    // got rid of the model.
    EXPECT_TRUE(host.models.empty());
    EXPECT_EQ(world.CountObjects(), 1);
}

TEST(KzWorldMgr, NewGamePlacesThePictureObject) {
    KzWorldMgr world;
    world.CreateObject(250, kKzStateType, 7, nullptr, 0);
    world.SetUpNewGame();
    auto* picture = dynamic_cast<Kz2DObject*>(world.FindObject(780, 562));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picture, 99);
    // The world before is gone; what stands is the pictures, item piles and
    // state objects of the rooms' tables (characters need the game's
    // factory, which this world has not got; held items are no objects).
    EXPECT_EQ(world.FindObject(250, 7), nullptr);
    // The expected number is counted from the tables, so adding a placement does not call for a
    // change here.
    int32_t placed = 0;
    for (const KzNewGameTable& table : KzNewGameTables()) {
        placed += static_cast<int32_t>(
            std::count_if(table.placements.begin(), table.placements.end(), [](const KzNewGamePlacement& p) {
                return p.kind == kKzPlacePicture || p.kind == kKzPlaceItem || p.kind == kKzPlaceState;
            }));
    }
    EXPECT_EQ(world.CountObjects(), placed);
    EXPECT_NE(dynamic_cast<KzStateObject*>(world.FindObject(250, 52)), nullptr) << "the inn's music turn";
}

// Every room's new-game table places objects of fixed ids that no other
// table takes, in a room of the world, with values its kind can hold.
TEST(KzWorldMgr, EveryNewGameTableFitsTheWorld) {
    std::vector<int32_t> ids;
    int32_t previous = -1;
    for (const KzNewGameTable& table : KzNewGameTables()) {
        SCOPED_TRACE(table.room);
        EXPECT_GT(table.room, previous) << "one table a room, in rising order";
        // Remembering the last room makes the check above strict: a second table for the same room
        // fails as well as one out of order.
        previous = table.room;
        EXPECT_GE(KzWorldMgr::FindRoomIndex(table.room), 0);
        EXPECT_FALSE(table.placements.empty());
        for (const KzNewGamePlacement& p : table.placements) {
            SCOPED_TRACE(p.id);
            EXPECT_GE(p.entry, -1);
            // Held items carry id 0 and so must leave the loop before the id checks; otherwise
            // they would fail the range and count as duplicates of each other.
            if (p.kind == kKzPlaceHeld) {
                // No world object: an item a holder (not the hero, not one in
                // flight) keeps.
                EXPECT_EQ(p.id, 0);
                EXPECT_GE(p.value, 101101);
                EXPECT_LE(p.value, 101499);
                EXPECT_GE(p.quantity, 1);
                EXPECT_LE(p.quantity, 65535);
                EXPECT_GT(p.holder, 0);
                EXPECT_LT(p.holder, 16);
                continue;
            }
            EXPECT_GT(p.id, 0);
            // Fixed ids stay below the first id given out at run time, so an object created during
            // play cannot collide with a placed one.
            EXPECT_LT(p.id, KzWorldMgr::kFirstFreeId);
            ids.push_back(p.id);
            switch (p.kind) {
            case kKzPlacePicture:
            case kKzPlaceState:
                break;
            case kKzPlaceCharacter:
                EXPECT_NE(p.name, nullptr);
                break;
            case kKzPlaceItem:
                EXPECT_GE(p.value, 101101);
                EXPECT_LE(p.value, 101607);
                EXPECT_GE(p.quantity, 1);
                EXPECT_LE(p.quantity, 65535);
                break;
            default:
                ADD_FAILURE() << "kind " << p.kind;
            }
        }
    }
    // Sorting brings equal ids together, so comparing neighbours finds a duplicate across all
    // tables.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id taken twice";
}

TEST(KzWorldMgr, ANewGameMakesWhatTheTablesPlaceAndNothingElse) {
    KzWorldMgr world;
    world.SetCharacterFactory([](int32_t id, int32_t, const char*) -> KzWorldObject* {
        return new KzWorldObject(kKzCharacterType, id);
    });
    // The items kept by holders go to the sink, in the tables' order.
    static std::vector<std::vector<int32_t>> held;
    held.clear();
    world.SetHeldItemSink([](int32_t item, int32_t count, int32_t holder) {
        held.push_back({item, count, holder});
    });
    // An object from before the new game. The final count would be one too high if setting up did
    // not remove it.
    world.CreateObject(250, kKzStateType, 7, nullptr, 0);
    world.SetUpNewGame();
    int32_t placed = 0;
    std::vector<std::vector<int32_t>> listed;
    for (const KzNewGameTable& table : KzNewGameTables()) {
        for (const KzNewGamePlacement& p : table.placements) {
            if (p.kind == kKzPlaceHeld) {
                listed.push_back({p.value, p.quantity, p.holder});
                continue;
            }
            const KzWorldObject* object = world.FindObject(table.room, p.id);
            ASSERT_NE(object, nullptr) << table.room << " " << p.id;
            // The object must hang in the list of its table's own room.
            EXPECT_EQ(object->Owner(), &world.Objects(table.room));
            ++placed;
        }
    }
    EXPECT_EQ(world.CountObjects(), placed);
    // Placed objects use their fixed ids, so the counter for new ones has not moved.
    EXPECT_EQ(world.nextObjectId, KzWorldMgr::kFirstFreeId);
    EXPECT_EQ(held, listed);
}

namespace {

// A world with one object of every built-in kind and a few states changed.
void iFill(KzWorldMgr& world) {
    world.CreateItem(250, 40, 101191, 3, 12, 0);
    auto* door = new Kz2DObject(41, 12);
    door->SetFrame(-1);
    door->position = {5.5, -2.25, 1.0};
    world.AddObject(780, door, 0);
    world.AddObject(780, new KzStateObject(524, 3), 0);
    auto* free = new KzFreeModel(42, 77, 5, 6);
    free->talkTopic = 9;
    free->clickable = 0;
    world.AddObject(0, free, 0);
    auto* mobile = new KzMobileObject(kKzMobileType, 43, 8);
    mobile->velocity = {0.5, 0.25, -1.0};
    world.AddObject(806, mobile, 0);
    // Differs from the starting value, so loading has to restore the counter too.
    world.nextObjectId = 1234;
}

std::vector<uint8_t> iSave(const KzWorldMgr& world) {
    KzByteWriter out;
    world.Save(out);
    return out.Data();
}

} // namespace

TEST(KzWorldMgr, SavedListsLoadBackByteForByte) {
    KzWorldMgr world;
    iFill(world);
    const std::vector<uint8_t> first = iSave(world);

    KzWorldMgr loaded;
    KzWorldMgr::Staged staged;
    KzByteReader in(first.data(), first.size());
    std::string error;
    ASSERT_TRUE(loaded.Read(in, staged, error)) << error;
    // Read must use up its bytes exactly; a remainder would mean that reader and writer disagree
    // on the layout.
    EXPECT_EQ(in.Remaining(), 0u);
    loaded.Commit(staged);
    EXPECT_EQ(loaded.CountObjects(), 5);
    EXPECT_EQ(loaded.nextObjectId, 1234);
    auto* door = dynamic_cast<Kz2DObject*>(loaded.FindObject(780, 41));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->targetFrame, -1);
    EXPECT_EQ(door->position, (KzVector{5.5, -2.25, 1.0}));
    // Saving the loaded world again compares every stored field at once, including those not
    // checked by name above.
    EXPECT_EQ(iSave(loaded), first);
}

TEST(KzWorldMgr, DamagedListsAreRefusedAndChangeNothing) {
    KzWorldMgr source;
    iFill(source);
    const std::vector<uint8_t> good = iSave(source);
    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall before the first field, inside it, after eight bytes, in the middle and one
    // byte before the end.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{8}, good.size() / 2, good.size() - 1}) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<uint8_t> longer = good;
    longer.insert(longer.begin() + 24, 4, 0); // a state longer than its kind
    bad.push_back(longer);
    std::vector<uint8_t> huge = good;
    // Three bytes of 0xFF make a count of at least 16777215, which must be refused before anything
    // is sized by it or read in a loop.
    huge[12] = huge[13] = huge[14] = 0xFF; // object count far past the data
    bad.push_back(huge);
    std::vector<uint8_t> type = good;
    type[16] = 0x7F; // the first object's type
    bad.push_back(type);
    std::vector<uint8_t> room = good;
    // The first room saved is 0, and this makes it 1, a number that the room table does not hold.
    room[8] = 0x01; // a room number outside the table
    bad.push_back(room);
    for (const uint8_t top : {uint8_t{0x00}, uint8_t{0x80}}) {
        std::vector<uint8_t> next = good; // a next id among the rooms' fixed ids, or below 0
        // The counter stands first, low byte first. These bytes make it 16, below the first free
        // id, or a negative number when the top byte is 0x80.
        next[0] = 0x10, next[1] = 0x00, next[2] = 0x00, next[3] = top;
        bad.push_back(next);
    }

    KzWorldMgr current;
    current.CreateObject(250, kKzStateType, 7, nullptr, 0);
    const std::vector<uint8_t> before = iSave(current);
    for (const auto& bytes : bad) {
        KzWorldMgr::Staged staged;
        KzByteReader in(bytes.data(), bytes.size());
        std::string error;
        // A save counts as accepted just when Read succeeds and nothing is left over, so either
        // kind of failure is enough.
        EXPECT_FALSE(current.Read(in, staged, error) && in.Remaining() == 0) << bytes.size();
        // Read gets the staged copy to fill, and without a Commit the current world must still
        // save to the same bytes.
        EXPECT_EQ(iSave(current), before);
    }
}

TEST(KzWorldMgr, SendersApplyAtOnceWithoutANetworkGame) {
    KzWorldMgr world;
    // Without a network game the object exists as soon as the call returns. Ids are given out in
    // order from the first free one, so the second object gets the next number although it lies in
    // another room.
    world.SendCreateItem(250, 101191, 2, 30);
    world.SendCreateItemAt(780, 101150, KzVector{1.0, 2.0, 3.0}, 0.5, 0.0, 0.0, 1, 0);
    auto* first = dynamic_cast<KzItemObject*>(world.FindObject(250, KzWorldMgr::kFirstFreeId));
    auto* second = dynamic_cast<KzItemObject*>(world.FindObject(780, KzWorldMgr::kFirstFreeId + 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->quantity, 30);
    EXPECT_EQ(second->position, (KzVector{1.0, 2.0, 3.0}));
    world.SendDeleteObject(250, KzWorldMgr::kFirstFreeId, 0);
    EXPECT_EQ(world.FindObject(250, KzWorldMgr::kFirstFreeId), nullptr);
    EXPECT_EQ(world.CountObjects(), 1);
}

TEST(KzWorldMgr, LaterKindsComeThroughTheirFactories) {
    KzWorldMgr world;
    // An effect without a factory yields null, unlike CreateObject, which raises for a type it
    // does not know.
    EXPECT_EQ(world.CreateEffectObject(250, 5, KzVector{}, 14400), nullptr);
    world.SetFactory(kKzEffectType, [](int32_t type, int32_t id, const KzByteReader*) -> KzWorldObject* {
        return new KzWorldObject(type, id);
    });
    // The setter runs after the factory has made the object and passes on the value, here kept in
    // the state word.
    world.SetEffectSetter(
        [](KzWorldObject* effect, const KzVector&, int32_t value) { effect->stateWord = value; });
    KzWorldObject* effect = world.CreateEffectObject(250, 5, KzVector{}, 14400);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->stateWord, 14400);
    world.SetCharacterFactory([](int32_t id, int32_t kind, const char*) -> KzWorldObject* {
        auto* character = new KzWorldObject(kKzCharacterType, id);
        // Storing the kind lets the test see that the table's value reached the factory.
        character->stateWord = kind;
        return character;
    });
    world.SetUpNewGame();
    KzWorldObject* character = world.FindObject(780, 563);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->stateWord, 34);
}

namespace {

// A chest (a free model) holding a sword and some coins, enchanted sword.
KzFreeModel* iChest(KzWorldMgr& world) {
    auto* chest = new KzFreeModel(44, 305, 0, 0);
    auto* sword = new KzItemEntry(101110, 1, 0);
    sword->enchanted = 1;
    // The chest takes over the entries appended to it, and the order of appending is the order in
    // which they are saved.
    chest->heldItems.Append(sword);
    chest->heldItems.Append(new KzItemEntry(101191, 40, 8));
    world.AddObject(250, chest, 0);
    return chest;
}

// The offset of the first int32 of that value in the bytes.
size_t iOffsetOf(const std::vector<uint8_t>& bytes, int32_t value) {
    // Tries every offset, aligned or not. Writing the bound as i + 4 keeps it from wrapping round
    // when there are fewer than four bytes; a result equal to the size means not found.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (KzByteReader(bytes.data() + i, 4).I32() == value) {
            return i;
        }
    }
    return bytes.size();
}

void iPut(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Writes the low byte first, in the order the reader expects. 70000 is 0x11170 and becomes
        // 70 11 01 00; the unsigned cast gives negative values the same treatment, so -5 becomes
        // FB FF FF FF.
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

} // namespace

TEST(KzWorldMgr, WhatAHolderKeepsIsSavedWithIt) {
    KzWorldMgr world;
    iChest(world);
    const std::vector<uint8_t> saved = iSave(world);
    KzWorldMgr loaded;
    KzWorldMgr::Staged staged;
    KzByteReader in(saved.data(), saved.size());
    std::string error;
    ASSERT_TRUE(loaded.Read(in, staged, error)) << error;
    loaded.Commit(staged);
    auto* chest = dynamic_cast<KzModelObject*>(loaded.FindObject(250, 44));
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->heldItems.Count(), 2);
    const auto* sword = static_cast<const KzItemEntry*>(chest->heldItems.First());
    // The second entry is reached through the first, so this also checks that the loaded entries
    // are linked in their old order.
    const auto* coins = static_cast<const KzItemEntry*>(sword->Next());
    EXPECT_EQ(sword->item, 101110);
    EXPECT_EQ(sword->count, 1);
    EXPECT_EQ(sword->enchanted, 1);
    EXPECT_EQ(coins->item, 101191);
    EXPECT_EQ(coins->count, 40);
    EXPECT_EQ(coins->owner, 8);
    EXPECT_EQ(iSave(loaded), saved);
}

// A holder's entries come from the file: a count past the bytes there, an
// item that is none of the table's, no item at all, a count beyond a stack
// or an enchanted flag other than 0 and 1 refuse the lists, and the world
// that was there keeps what its holders hold.
TEST(KzWorldMgr, DamagedHeldEntriesAreRefusedAndChangeNothing) {
    KzWorldMgr source;
    iChest(source);
    const std::vector<uint8_t> good = iSave(source);
    // The sword's item number serves as the landmark: the number of entries lies 4 bytes before
    // it, its own count 4 bytes after it and the enchanted flag 12 bytes after it.
    const size_t first = iOffsetOf(good, 101110);
    ASSERT_LT(first, good.size());
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"count past the bytes", first - 4, 3},
        {"count far past them", first - 4, 0x7FFFFFFF},
        {"no such item", first, 4711},
        {"no item at all", first, 0},
        {"none of it", first + 4, 0},
        {"less than none", first + 4, -5},
        {"more than a stack", first + 4, 70000},
        {"half enchanted", first + 12, 2},
    };
    KzWorldMgr current;
    // The pointer stays usable throughout the loop because a refused read does not replace the
    // objects of the current world.
    KzFreeModel* kept = iChest(current);
    const std::vector<uint8_t> before = iSave(current);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so exactly one field is wrong at a time.
        std::vector<uint8_t> bad = good;
        iPut(bad, c.at, c.value);
        KzWorldMgr::Staged staged;
        KzByteReader in(bad.data(), bad.size());
        std::string error;
        EXPECT_FALSE(current.Read(in, staged, error) && in.Remaining() == 0);
        EXPECT_EQ(iSave(current), before);
        EXPECT_EQ(kept->heldItems.Count(), 2);
    }
}
