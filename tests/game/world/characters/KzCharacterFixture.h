// A headless test room: the region map of the sample test room, the combat
// manager, rules with a seeded generator and a room that records what
// reaches it. Frame() steps scripts, then the characters, then the fights.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzRandom.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "tests/game/world/KzScriptFixture.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Cell (c, r) of the sample test room.
constexpr int32_t TestCellRegion(int c, int r) {
    // Regions are numbered row by row from zero: cell (1, 2) is two full rows plus 1. Nothing
    // checks the range, and a column past the last one lands in the next row.
    return r * kTvxTestRoomCols + c;
}

// Stands in for the game's rules. The fixed seed gives each new instance the same random sequence,
// so fights run the same way every time; sounds and messages are kept in call order, messages
// without their last two arguments.
class KzSeededRules : public KzRulesHost {
public:
    int32_t Random(int32_t n) override { return random.Random(n); }
    GameStateBlock* GameState() override { return &state; }
    void PlaySound(int32_t sound, double volume) override { sounds.push_back({sound, volume}); }
    void ShowMessage(int32_t noun, int32_t verb, int32_t cond, int32_t, int32_t) override {
        messages.push_back({noun, verb, cond});
    }
    KzRandom random{1234};
    GameStateBlock state{};
    std::vector<std::pair<int32_t, double>> sounds;
    std::vector<std::vector<int32_t>> messages;
};

class KzRecordingRoom : public KzRegionEvents, public KzCombatRoom {
public:
    void OnObjectEvent(KzWorldObject* mover, int32_t value) override {
        objectEvents.push_back({mover, value});
    }
    void RequestView(int32_t view) override { views.push_back(view); }
    void OnCombatStart() override { ++starts; }
    void OnCombatEnd(int32_t reason) override { ends.push_back(reason); }
    // The movers are plain pointers and are not cleared when an object is deleted; after that they
    // must not be followed.
    std::vector<std::pair<KzWorldObject*, int32_t>> objectEvents;
    std::vector<int32_t> views;
    int starts = 0;
    std::vector<int32_t> ends;
};

class KzCharacterRoom : public ::testing::Test {
protected:
    KzCharacterRoom() {
        // Zeroes every byte of the block, padding included, before the rules are installed.
        std::memset(&rules.state, 0, sizeof rules.state);
        previousRules = KzSetRules(&rules);
        const std::vector<uint8_t> block = TvxWriteRegionMap(TvxTestRoom());
        std::string error;
        EXPECT_TRUE(regions.LoadBlock(block.data(), block.size(), error)) << error;
        regions.SetEvents(&room);
        combat.room = &room;
        gKzRegionManager = &regions;
        gKzCombatMgr = &combat;
        KzInstallCharacterActions();
    }
    // Scripts go first, while the rules and both managers are still in place. The joined
    // characters are not touched here: members of a derived test have already been destroyed by
    // now.
    ~KzCharacterRoom() override {
        KzDeleteScripts(runner.running);
        gKzCombatMgr = nullptr;
        gKzRegionManager = nullptr;
        KzSetRules(previousRules);
    }
    void Frame() {
        runner.Frame();
        // Holds borrowed pointers, so a test must take a character out of the list before deleting
        // it, and the list must not change during a step.
        for (KzCharacter* c : characters) {
            c->Step(runner.frameTime);
        }
        combat.Update(runner.frameTime);
    }
    // Frames until the predicate holds (at most limit); the count run.
    template <typename Done> int FramesUntil(Done done, int limit = 2000) {
        // The predicate is asked before the first frame, so 0 means it held already. A result
        // equal to the limit may mean it never held, which is why callers check for less than the
        // limit.
        int frames = 0;
        while (!done() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    void Join(KzCharacter& c, int32_t entry) {
        c.PlaceAt(entry, 0);
        characters.push_back(&c);
    }

    KzSeededRules rules;
    KzRulesHost* previousRules = nullptr;
    KzRegionManager regions;
    KzCombatMgr combat;
    KzRecordingRoom room;
    KzManualRunner runner;
    std::vector<KzCharacter*> characters;
};
