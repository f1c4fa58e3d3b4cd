// The room bench for the shops, the bank and the school (rooms 270, 310, 320
// and 340): events handed to a room or a character's filter as the engine
// builds them, the item in the hero's hand, the conversation page open and
// its hook, a save and load in the middle of a room, a room change taken,
// and tvx5 itself run headless on a room with a click and the line it says.
// Header only: each room's test executable includes it.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzFile.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class KzShopBench : public KzRoomBench {
protected:
    static constexpr double kNoon = 43200.0;
    static constexpr double kMidnight = 3600.0;

    void TearDown() override {
        Hold(0);
        KzRoomBench::TearDown();
    }

    // The scenario's new game, then prepare on its game state and the hero's
    // statistics (what the scenario has no statement for), then the room
    // entered by a room change.
    void EnterWith(const std::function<void(GameStateBlock&)>& prepare) {
        TvxScenarioNewGame(*game, scenario);
        if (prepare) {
            prepare(State());
        }
        game->flagWatch.Take(State());
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
    }

    // An event of the kind on a noun handed to the room's HandleEvent as the
    // engine builds it (verb 4 act, 1 look, else an item's key); the answer.
    int32_t Handle(int32_t type, int32_t noun, int32_t verb, KzRoomEvent* out = nullptr) {
        KzRoomEvent event;
        event.messageTree = services->roomMessageTree;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(verb);
        event.kind = type >= kKzEventLook ? type : type + 8;
        if (game->hero != nullptr) {
            event.target = game->hero->position;
        }
        const int32_t result = Room() != nullptr ? Room()->HandleEvent(type, &event) : -1;
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }
    // The same handed to a character's event filter (1 without one).
    int32_t Notify(KzCharacter* character, int32_t type, int32_t verb = 4, KzRoomEvent* out = nullptr) {
        if (character == nullptr || character->notifyHook == nullptr) {
            return 1;
        }
        KzRoomEvent event;
        event.character = character;
        event.messageTree = character->GetMessageTree();
        event.noun = static_cast<int16_t>(character->GetMessageNoun());
        event.verb = static_cast<int16_t>(verb);
        event.kind = type >= kKzEventLook ? type : type + 8;
        const int32_t result = character->notifyHook(character, type, &event);
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }
    // The item the hero carries on the cursor (0: none).
    void Hold(int32_t item) {
        if (game == nullptr || services == nullptr || services->interfaceMgr == nullptr) {
            return;
        }
        services->interfaceMgr->chosenItem =
            item != 0 && services->inventory != nullptr ? services->inventory->Find(item, 0) : nullptr;
    }
    // The character of the room made with the model (kind), the one with an
    // event filter first (a loaded game may hold a copy of one).
    KzCharacter* CharacterOfModel(int32_t model) const {
        KzCharacter* found = nullptr;
        for (KzListNode* node = RoomObjects().First(); node != nullptr; node = node->Next()) {
            auto* object = static_cast<KzWorldObject*>(node);
            if (object->type == kKzCharacterType && static_cast<KzCharacter*>(object)->modelNumber == model) {
                auto* character = static_cast<KzCharacter*>(object);
                if (character->notifyHook != nullptr) {
                    return character;
                }
                found = found != nullptr ? found : character;
            }
        }
        return found;
    }
    // The talk open closed by the player.
    void CloseTalk() {
        if (KzConversationPage* page = Talk()) {
            services->EndConversation(page);
        }
    }
    // The game saved as it stands and loaded again: the room is built anew
    // with Init(1) and its saved block.
    void SaveAndLoad() {
        const char* name = "Saved Games\\Shops.SAV";
        ASSERT_EQ(KzReplaceFile(name, [this](KzFile& file) { return game->SaveGame(file); }),
                  KzReplaceResult::Written)
            << game->saves.LastError();
        KzFile file;
        ASSERT_EQ(file.Open(name, 0, 0), 0);
        ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
    }
    // The game's room change carried out at once.
    void ChangeTo(int32_t room, int32_t view, int32_t entry) {
        KzRoomTarget to{room, view, entry};
        game->ChangeRoom(&to, 0, 0);
    }
    // Whether a line was said since the entry.
    bool WasSaid(const std::string& keys) const {
        for (const std::string& said : Said()) {
            if (said == keys) {
                return true;
            }
        }
        return false;
    }

    // The frame pixel a click on the hot spot uses in the view shown.
    bool SpotPoint(int32_t noun, KzPoint& point) {
        KzRoomView* shown = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        KzPoint in{};
        if (shown == nullptr || !shown->HotSpotPoint(noun, in)) {
            return false;
        }
        point = KzPoint{in.x + game->viewRect.left, in.y + game->viewRect.top};
        return true;
    }

    // tvx5 headless in the room (--room, the scenario's network flag): a
    // click at the hot spot's point at the given frame, then a wait on the
    // say line; whether it was said after the room's entry.
    void RunClick(int32_t room, int32_t noun, const std::string& said, int clickFrame) {
        scenario.room = {room, 0, 0};
        Enter();
        Frames(clickFrame);
        KzPoint at{};
        ASSERT_TRUE(SpotPoint(noun, at)) << "hot spot " << noun << " is not in sight";
        ScratchFolder dir;
        std::ostringstream script;
        script << clickFrame << " mouse-move " << at.x << ' ' << at.y << '\n'
               << clickFrame + 1 << " mouse-down " << at.x << ' ' << at.y << " left\n"
               << clickFrame + 2 << " mouse-up " << at.x << ' ' << at.y << '\n'
               << clickFrame + 3 << " wait 20000 say " << said << '\n'
               << clickFrame + 4 << " quit\n";
        std::ofstream(dir / "input.txt") << script.str();
        std::vector<std::string> argv = {TestProgram("tvx5"), "--headless",      "--data",
                                         TVX_SAMPLE_DATA_DIR, "--room",          std::to_string(room),
                                         "--trace",           dir / "trace.txt", "--input",
                                         dir / "input.txt",   "--frames",        "20000"};
        if (scenario.network) {
            argv.push_back("--network-game");
        }
        const TestRun result = RunTestProgram(argv, -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
        ASSERT_EQ(result.status, 0) << script.str() << result.output;
        std::ifstream in(dir / "trace.txt");
        bool entered = false;
        bool found = false;
        for (std::string line; std::getline(in, line);) {
            entered = entered || line == "room " + std::to_string(room);
            found = found || (entered && line == "say " + said);
        }
        EXPECT_TRUE(found) << "say " << said << " after the room's entry";
    }
};
