// What the tests of the city's interiors read of a room on the room bench
// beyond the bench's own checks: the saved block as the room's own struct,
// the people by their message nouns, events handed to the room, to a
// person's or the hero's filter as the cursor would hand them, an item on
// the cursor, a save and load in the middle of the room and a visit
// elsewhere and back.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzFile.h"
#include "game/frame/KzList.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class KzCityRoomBench : public KzRoomBench {
protected:
    // A table's rows each start from a scenario of their own.
    void SetUp() override {
        scenario = TvxScenario{};
        KzRoomBench::SetUp();
    }

    // The room's saved block as it stands, as the room's own struct.
    template <typename Block> Block BlockAs() const {
        Block block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // The state block of a restore from the room's own struct.
    template <typename Block> static std::vector<uint8_t> BytesOf(const Block& block) {
        std::vector<uint8_t> bytes(sizeof block);
        std::memcpy(bytes.data(), &block, sizeof block);
        return bytes;
    }

    // The people of the room other than the hero, and the first of them who
    // answers with a message noun (null: none).
    std::vector<KzCharacter*> People() const {
        std::vector<KzCharacter*> people;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            auto* character = dynamic_cast<KzCharacter*>(object);
            if (character != nullptr && character != game->hero) {
                people.push_back(character);
            }
        });
        return people;
    }
    KzCharacter* PersonOfNoun(int32_t noun) const {
        for (KzCharacter* person : People()) {
            if (person->GetMessageNoun() == noun) {
                return person;
            }
        }
        return nullptr;
    }
    // The message nouns of the people, in the room's list order.
    std::vector<int32_t> Nouns() const {
        std::vector<int32_t> nouns;
        for (KzCharacter* person : People()) {
            nouns.push_back(person->GetMessageNoun());
        }
        return nouns;
    }

    // Whether a page of a class has opened since the trace was last taken,
    // and whether a sound has been played.
    bool PageOpen(const std::string& cls) const {
        const std::vector<std::string> lines = Lines("page open ");
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() >= cls.size() && line.compare(line.size() - cls.size(), cls.size(), cls) == 0;
        });
    }
    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    // An event of a kind on a hot spot handed to the room (HandleEvent's
    // answer); the event as the room left it in *out.
    int32_t Event(int32_t type, int32_t noun, int32_t verb = 4, KzRoomEvent* out = nullptr) {
        KzRoomEvent event;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(verb);
        event.kind = type;
        event.target = game->hero->position;
        const int32_t result = Room()->HandleEvent(type, &event);
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }

    // The same handed to a character's event filter (the hero's too); a
    // character without one answers 1, as the engine goes on.
    int32_t PersonEvent(KzCharacter* person, int32_t type, int32_t verb = 4, KzRoomEvent* out = nullptr) {
        KzRoomEvent event;
        event.character = person;
        event.messageTree = person->GetMessageTree();
        event.noun = static_cast<int16_t>(person->GetMessageNoun());
        event.verb = static_cast<int16_t>(verb);
        event.kind = type;
        event.target = person->position;
        event.distance = KzWeightedDistance(game->hero->position, person->position);
        const int32_t result = person->notifyHook != nullptr ? person->notifyHook(person, type, &event) : 1;
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }

    // The hero put at an entry point of the room, and the view turned after
    // him, so that the graphics there are in sight (and animate).
    void StandAt(int32_t entry) {
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        ASSERT_EQ(services->GetEntryPoint(entry, &at, &heading, &region), 0) << "entry point " << entry;
        game->hero->position = at;
        Frames(10);
        trace.Take();
    }

    // The item carried on the cursor (0: none), given to the hero first.
    KzInventoryItem* Carry(int32_t item, int32_t count = 1) {
        KzInventoryItem* entry = nullptr;
        if (item != 0) {
            entry = gKzInventoryMgr->Find(item, KzInventoryMgr::kHero);
            if (entry == nullptr) {
                entry = gKzInventoryMgr->Add(item, count, KzInventoryMgr::kHero);
            }
        }
        gKzInterfaceMgr->chosenItem = entry;
        return entry;
    }

    // The game saved now and loaded again: the room is built anew and its
    // Init called with 1 and the saved block.
    void SaveAndLoad() {
        constexpr const char* kSave = "Saved Games\\CityRoom.SAV";
        ASSERT_EQ(KzReplaceFile(kSave, [this](KzFile& file) { return game->SaveGame(file); }),
                  KzReplaceResult::Written);
        KzFile file;
        ASSERT_EQ(file.Open(kSave, 0, 0), 0);
        trace.Take();
        ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
    }

    // Out of the room into another by a room change, and back the same way.
    void LeaveAndReturn(int32_t other) {
        const int32_t room = RoomNumber();
        KzRoomTarget out{other, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        ASSERT_EQ(RoomNumber(), other);
        trace.Take();
        KzRoomTarget back{room, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), room);
    }
};
