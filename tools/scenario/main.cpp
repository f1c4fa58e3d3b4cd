// tvxscenario [--data DIR] SCENARIO NAME: writes the saved game of a room
// scenario (docs/formats/scenario.md) as "Saved Games\NAME.SAV" under the
// user folder tvx5 uses ($XDG_DATA_HOME/tvx5), so that
//   tvx5 --data DIR --load NAME
// enters the scenario's room from it (Init with 1). The game runs headless
// over the install root DIR (default: the current folder) to set the
// scenario up, enter the room and save, as the room bench does. What a saved
// game does not hold, the previous room and the network flag, is printed as
// the tvx5 options that give it.
#include "tools/scenario/TvxScenario.h"
#include "tools/scenario/TvxScenarioGame.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSaveGame.h"
#include "game/frame/KzTopLevel.h"
#include "game/main/KzGameWiring.h"
#include "platform/audio/PlatAudio.h"
#include "platform/clock/PlatClock.h"
#include "platform/dialogs/PlatDialogs.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"
#include "tools/formats/TvxByteWriter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

int iUsage() {
    std::fprintf(stderr, "usage: tvxscenario [--data DIR] SCENARIO NAME\n");
    return 2;
}

// The game over the install root, headless and on a clock of its own.
int iWrite(const std::string& data, const TvxScenario& scenario, const std::string& name) {
    PlatFileSystem& files = PlatFileSystem::Current();
    const std::string userRoot = PlatFileSystem::DefaultUserRoot();
    if (userRoot.empty()) {
        std::fprintf(stderr, "tvxscenario: no folder for saved games: set HOME or XDG_DATA_HOME\n");
        return 1;
    }
    files.SetInstallRoot(data);
    files.SetUserRoot(userRoot);
    PlatManualClock clock(1000);
    const std::unique_ptr<PlatDisplay> display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    PlatScriptedInput input;
    PlatScriptedDialogs dialogs(true);
    PlatNullAudio audio;
    KzPlatform platform;
    platform.clock = &clock;
    platform.display = display.get();
    platform.input = &input;
    platform.dialogs = &dialogs;
    platform.audio = &audio;
    platform.lockFolder = userRoot.c_str();
    const std::string path = KzSaveGame::SavePath(name);
    std::string error;
    try {
        KzGame game(platform, KzGameWiring());
        game.CreateManagers();
        const bool written = TvxScenarioSave(game, scenario, path, error);
        game.Shutdown();
        if (!written) {
            std::fprintf(stderr, "tvxscenario: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "tvxscenario: %s\n", KzFatalText(fault).c_str());
        return 1;
    }
    std::printf("wrote %s; run it with tvx5 --data %s --load %s", files.FindForRead(path).c_str(),
                data.c_str(), name.c_str());
    if (scenario.previousRoom >= 0) {
        std::printf(" --previous-room %d", scenario.previousRoom);
    }
    std::printf("%s\n", scenario.network ? " --network-game" : "");
    return 0;
}

int Run(int argc, char** argv) {
    std::string data = ".";
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--data") == 0) {
        data = argv[i + 1];
        i += 2;
    }
    if (argc - i != 2) {
        return iUsage();
    }
    if (!PlatIsDirectory(data)) {
        std::fprintf(stderr, "tvxscenario: --data %s is not a folder\n", data.c_str());
        return 2;
    }
    const std::string name = argv[i + 1];
    if (KzSaveGame::SavePath(name).empty()) {
        std::fprintf(stderr, "tvxscenario: %s is no name for a saved game\n", name.c_str());
        return 2;
    }
    TvxScenario scenario;
    std::string error;
    if (!TvxReadScenario(argv[i], scenario, error)) {
        std::fprintf(stderr, "tvxscenario: %s\n", error.c_str());
        return 1;
    }
    return iWrite(data, scenario, name);
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("tvxscenario", Run, argc, argv);
}
