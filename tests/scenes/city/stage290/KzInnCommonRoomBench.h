// What the tests of the inn's common room (room 290) share: a day at the
// inn as a scenario, the saved block read back as the room's struct, the
// people by kind, the conversation page shown and a choice taken on it as
// the player would take it.
#pragma once

#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "scenes/city/stage290/KzStage290Room.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <functional>
#include <string>

class KzInnCommonRoom : public KzCityRoomBench {
protected:
    static constexpr int32_t kLook = 9;
    static constexpr int32_t kAct = 13;
    static constexpr int32_t kUseItem = 14;
    static constexpr int32_t kQueryAct = 5;
    static constexpr int32_t kQueryReach = 19;
    static constexpr int32_t kKey = 101208;
    static constexpr int32_t kKnife = 101153;

    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {290, 0, 0};
        scenario.day = 10;
        scenario.timeOfDay = 43200;
    }

    // A later visit: the first one is over.
    void Visited() { scenario.flags.push_back({227, true}); }

    // The inn's words of the game state as a new game of the scenario holds
    // them, then the entry (as Enter).
    struct Words {
        int32_t w1212 = 0, w1216 = 0, w1220 = -1;
        int32_t remarks = 0;
    };
    void EnterWith(const Words& words) {
        TvxScenarioNewGame(*game, scenario);
        State().word1212 = words.w1212;
        State().word1216 = words.w1216;
        State().word1220 = words.w1220;
        State().byte1492 = static_cast<uint8_t>(words.remarks);
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
    }

    KzStage290State Block() const { return BlockAs<KzStage290State>(); }

    KzCharacter* OfKind(int32_t kind) const {
        for (KzCharacter* person : People()) {
            if (person->modelNumber == kind) {
                return person;
            }
        }
        return nullptr;
    }
    KzCharacter* Fiddock() const { return OfKind(52); }

    // "FILE NOUN VERB CONDITION" of the conversation shown ("": none).
    std::string Talk() const { return KzOpenTalk(Pages()); }
    void EndTalks() { KzEndTalks(Pages()); }
    // A reply of the conversation shown taken (kind 2), or its page's end
    // (kind 0), through the page's own hook; its answer.
    int32_t Choose(int32_t noun, int32_t verb, int32_t condition, int32_t kind = kKzTalkChosen) {
        return TalkReply(kind, noun, verb, condition, 0);
    }
    // Frames of 100 ms until done (at most ms of game time): the long
    // scripts' waits at a tenth of the frames (a frame of a full room is
    // the bench's main cost).
    bool Until(const std::function<bool()>& done, int32_t ms) {
        for (int32_t t = 0; t < ms; t += 100) {
            if (done()) {
                return true;
            }
            Pass(100);
        }
        return done();
    }

    // Frames until the room asks for the change to the target (at most
    // `most`), which is then dropped: the neighbours are other rooms'.
    bool LeavesFor(const KzRoomTarget& target, int most) {
        const bool asked = FramesUntil([&] { return PendingRoomChange() == target; }, most);
        game->roomChangePending = 0;
        return asked;
    }
    bool SaidKey(const std::string& key) const {
        for (const std::string& said : Said()) {
            if (said == key) {
                return true;
            }
        }
        return false;
    }
};
