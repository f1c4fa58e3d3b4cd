// tvx5: reads the platform's options, opens a window (or runs headless) and
// hands the rest of the command line to the game.
//
//   --headless            no window, no sound; message boxes are written to
//                         the error stream and answered with OK (or Cancel);
//                         also when no window can be opened
//   --data DIR            the install root (default: the current folder)
//   --frames N            stop after N frames
//   --dump-frame FILE.png write the last presented frame
//   --pixel-format 555|565  force a pixel format (default 5-6-5)
//   --volume LABEL=DIR    the folder that stands for the CD of a volume label
//                         ("KZ5_GAME", "KZ5_INSTALL"); may be given again
//   --input FILE          play the timed key and mouse steps of an input
//                         script (docs/formats/input-script.md); runs headless;
//                         a wait of the script that runs out ends the run
//                         with status 3
//   --trace FILE          write a line for each traced event (messages said,
//                         game flags, pages, sounds, room changes, network
//                         messages, chat lines, ...) to FILE
//                         (docs/formats/trace.md)
//   --room N[,VIEW[,ENTRY]]  a new game with the hero in room N (camera view
//                         and entry point 0 unless given) instead of the
//                         start screen
//   --load NAME           the saved game "Saved Games\NAME.SAV" instead of
//                         the start screen
//   --visit EXIT          with --room: visits the room (every view, every
//                         hot spot and character clicked in look and act
//                         mode, at least 600 frames), leaves it for
//                         EXIT = ROOM[,VIEW[,ENTRY]] (or stays for "-") and
//                         ends the run; its steps are traced
//   --previous-room N     the room that the first room entered (by --room or
//                         --load) takes as the one the hero came from
//   --network-game        play as a network game of this player alone, who
//                         hosts it (with --room or --load), so that rooms take
//                         their network paths; saved games hold neither
//   --net-port N          the UDP port on which network games are hosted
//                         and asked for (default 24912)
//   --lobby-port N        the UDP port of every player of a lobby game
//                         (default 4000)
//   --net-loss P[,SEED]   lose P percent of the datagrams the network
//                         game's carrier receives, drawn from a generator
//                         with the seed (default 1): a lossy link for tests
//   --network-menu        the start screen opens on its network sub-menu
//                         (lobby, host, join), whose entry is hidden
//
// The platform's options come first; everything from the first other word
// on is the game's own command line.
#include "KzGameWiring.h"
#include "KzRoomVisit.h"

#include "game/frame/KzTopLevel.h"
#include "game/frame/KzTrace.h"
#include "game/net/KzNetWiring.h"
#include "game/ui/KzScreenPage.h"
#include "game/world/KzWorldMgr.h"

#include "platform/audio/PlatAudio.h"
#include "platform/clock/PlatClock.h"
#include "platform/dialogs/PlatDialogs.h"
#include "platform/display/PlatDisplay.h"
#include "platform/display/PlatPng.h"
#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"
#include "platform/input/PlatInputScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct iOptions {
    bool headless = false;
    std::string data = ".";
    long frames = 0;
    std::string dumpFrame;
    PlatPixelFormat format = PlatPixelFormat::RGB565;
    std::vector<std::pair<std::string, std::string>> volumes;
    std::string input;
    std::string trace;
    KzRoomTarget room{-1, 0, 0};
    bool visit = false;
    KzRoomTarget exit{-1, 0, 0};
    std::string load;
    int32_t previousRoom = -1;
    bool networkGame = false;
    std::string commandLine;
};

// "N", "N,V" or "N,V,E" with each number 0-9999.
bool iParseRoom(const std::string& text, KzRoomTarget& out) {
    int32_t values[3] = {0, 0, 0};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = text.find(',', at);
        const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        char* stop = nullptr;
        const long v = std::strtol(part.c_str(), &stop, 10);
        if (part.empty() || *stop != '\0' || v < 0 || v > 9999) {
            return false;
        }
        values[i] = static_cast<int32_t>(v);
        if (end == std::string::npos) {
            out = KzRoomTarget{values[0], values[1], values[2]};
            return true;
        }
        at = end + 1;
    }
    return false;
}

// "P" or "P,SEED": a percentage 0-100 and a seed.
bool iParseLoss(const std::string& text) {
    const size_t comma = text.find(',');
    const std::string percent = text.substr(0, comma);
    char* stop = nullptr;
    const long share = std::strtol(percent.c_str(), &stop, 10);
    if (percent.empty() || *stop != '\0' || share < 0 || share > 100) {
        return false;
    }
    unsigned long seed = 1;
    if (comma != std::string::npos) {
        const std::string digits = text.substr(comma + 1);
        seed = std::strtoul(digits.c_str(), &stop, 10);
        if (digits.empty() || digits[0] == '-' || *stop != '\0' || seed > UINT32_MAX) {
            return false;
        }
    }
    KzSetCarrierLoss(static_cast<double>(share) / 100.0, static_cast<uint32_t>(seed));
    return true;
}

int iUsage(const char* why) {
    std::fprintf(stderr,
                 "tvx5: %s\nusage: tvx5 [--headless] [--data DIR] [--frames N] [--dump-frame FILE.png] "
                 "[--pixel-format 555|565] [--volume LABEL=DIR] [--input FILE] [--trace FILE] "
                 "[--room N[,VIEW[,ENTRY]]] [--visit EXIT|-] [--load NAME] [--previous-room N] "
                 "[--network-game] "
                 "[--net-port N] [--lobby-port N] [--net-loss P[,SEED]] [--network-menu] "
                 "[game command line]\n",
                 why);
    return 2;
}

// Returns 0 when the options are good, else the exit status.
int iParse(int argc, char** argv, iOptions& options) {
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string name = argv[i];
        if (name == "--") {
            ++i;
            break;
        }
        if (name == "--headless") {
            options.headless = true;
            continue;
        }
        if (name == "--network-menu") {
            KzScreenPage::openOnNetworkMenu = true;
            continue;
        }
        if (name == "--network-game") {
            options.networkGame = true;
            continue;
        }
        if (i + 1 >= argc) {
            return iUsage(("missing value for " + name).c_str());
        }
        const std::string value = argv[++i];
        if (name == "--data") {
            options.data = value;
        } else if (name == "--frames") {
            char* end = nullptr;
            options.frames = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || options.frames < 0 || options.frames > 100000000) {
                return iUsage("--frames takes a count");
            }
        } else if (name == "--dump-frame") {
            options.dumpFrame = value;
        } else if (name == "--pixel-format") {
            if (value != "555" && value != "565") {
                return iUsage("--pixel-format is 555 or 565");
            }
            options.format = value == "555" ? PlatPixelFormat::RGB555 : PlatPixelFormat::RGB565;
        } else if (name == "--volume") {
            const size_t eq = value.find('=');
            if (eq == 0 || eq == std::string::npos || eq + 1 == value.size()) {
                return iUsage("--volume takes LABEL=DIR");
            }
            options.volumes.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "--room") {
            if (!iParseRoom(value, options.room)) {
                return iUsage("--room takes ROOM[,VIEW[,ENTRY]]");
            }
        } else if (name == "--visit") {
            options.visit = true;
            if (value != "-" && !iParseRoom(value, options.exit)) {
                return iUsage("--visit takes ROOM[,VIEW[,ENTRY]] or -");
            }
        } else if (name == "--load") {
            options.load = value;
        } else if (name == "--previous-room") {
            char* end = nullptr;
            const long room = std::strtol(value.c_str(), &end, 10);
            // 0 none, 900 the overland map, else a room of the world's table.
            if (end == value.c_str() || *end != '\0' || room < 0 || room > 9999 ||
                (room != 0 && room != 900 && KzWorldMgr::FindRoomIndex(static_cast<int32_t>(room)) < 0)) {
                return iUsage("--previous-room takes a room of the game");
            }
            options.previousRoom = static_cast<int32_t>(room);
        } else if (name == "--input") {
            options.input = value;
            options.headless = true;
        } else if (name == "--trace") {
            options.trace = value;
        } else if (name == "--net-port" || name == "--lobby-port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || port < 1 || port > 65535) {
                return iUsage((name + " takes a port number").c_str());
            }
            (name == "--net-port" ? KzSetCarrierPort : KzSetLobbyPort)(static_cast<uint16_t>(port));
        } else if (name == "--net-loss") {
            if (!iParseLoss(value)) {
                return iUsage("--net-loss takes PERCENT[,SEED]");
            }
        } else {
            return iUsage(("unknown option " + name).c_str());
        }
    }
    if (options.visit && options.room.room < 0) {
        return iUsage("--visit needs --room");
    }
    for (; i < argc; ++i) {
        if (!options.commandLine.empty()) {
            options.commandLine += ' ';
        }
        options.commandLine += argv[i];
    }
    return 0;
}

// The steps of the input script; 0 when it reads, else the exit status.
int iReadInput(const std::string& path, std::vector<PlatInputStep>& steps) {
    constexpr int64_t kMostScript = 16 << 20;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!PlatReadWholeFile(path, bytes, kMostScript, &why)) {
        std::fprintf(stderr, "tvx5: cannot read the input script %s: %s\n", path.c_str(), why.c_str());
        return 2;
    }
    std::string error;
    if (!PlatParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              steps, error)) {
        std::fprintf(stderr, "tvx5: input script %s, %s\n", path.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

// Where the game's trace lines go: the trace file, and the input script
// whose waits look for them.
struct iTraceTargets {
    std::FILE* file = nullptr;
    PlatScriptPlayer* script = nullptr;
};
iTraceTargets gTrace;

void iTraceLine(std::string_view line) {
    if (gTrace.file != nullptr) {
        // Each line whole on the disk at once, so a run that is stopped
        // leaves what it traced.
        std::fprintf(gTrace.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(gTrace.file);
    }
    if (gTrace.script != nullptr) {
        gTrace.script->Report(line);
    }
}

} // namespace

int main(int argc, char** argv) {
    iOptions options;
    if (const int bad = iParse(argc, argv, options)) {
        return bad;
    }
    if (!PlatIsDirectory(options.data)) {
        return iUsage(("--data " + options.data + " is not a folder").c_str());
    }
    const std::string userRoot = PlatFileSystem::DefaultUserRoot();
    if (userRoot.empty()) {
        std::fprintf(stderr, "tvx5: no folder for saved games: set HOME or XDG_DATA_HOME\n");
        return 1;
    }
    std::vector<PlatInputStep> steps;
    if (!options.input.empty()) {
        if (const int bad = iReadInput(options.input, steps)) {
            return bad;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile(nullptr, std::fclose);
    if (!options.trace.empty()) {
        traceFile.reset(std::fopen(options.trace.c_str(), "w"));
        if (!traceFile) {
            std::fprintf(stderr, "tvx5: cannot write the trace %s: %s\n", options.trace.c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    PlatFileSystem& files = PlatFileSystem::Current();
    files.SetInstallRoot(options.data);
    files.SetUserRoot(userRoot);
    files.MakeDirectory("");
    for (const auto& [label, folder] : options.volumes) {
        files.SetVolume(label, folder);
    }

    std::unique_ptr<PlatClock> clock;
    std::unique_ptr<PlatDisplay> display;
    std::unique_ptr<PlatInput> input;
    std::unique_ptr<PlatDialogs> dialogs;
    std::unique_ptr<PlatAudioOutput> audio;
    if (!options.headless) {
        std::string why;
        display = PlatOpenWindowDisplay(options.format, kKzCaption, why);
        if (!display) {
            std::fprintf(stderr, "tvx5: no window (%s); running headless\n", why.c_str());
            options.headless = true;
        }
    }
    if (options.headless) {
        // A counted or scripted run is timed by a clock that moves one frame
        // at a time, so it gives the same frames on every machine; an
        // open-ended one keeps real time.
        const bool counted = options.frames > 0 || !options.input.empty();
        clock = counted ? std::make_unique<PlatManualClock>() : PlatMakeSystemClock();
        display = PlatOpenHeadlessDisplay(options.format);
        auto script = std::make_unique<PlatScriptPlayer>(std::move(steps));
        if (script->Waits()) {
            gTrace.script = script.get();
        }
        input = std::move(script);
        dialogs = std::make_unique<PlatScriptedDialogs>(true);
        audio = std::make_unique<PlatNullAudio>();
    } else {
        clock = PlatMakeSystemClock();
        input = PlatOpenWindowInput(display.get());
        dialogs = PlatOpenWindowDialogs();
        std::string why;
        audio = PlatOpenHostAudio(why);
        if (!audio) {
            std::fprintf(stderr, "tvx5: no sound device (%s); playing silent\n", why.c_str());
        }
    }
    if (!dialogs) {
        dialogs = std::make_unique<PlatScriptedDialogs>(true);
    }

    KzPlatform platform;
    platform.clock = clock.get();
    platform.display = display.get();
    platform.input = input.get();
    platform.dialogs = dialogs.get();
    platform.audio = audio.get();
    const std::string locks = files.UserRoot();
    platform.lockFolder = locks.c_str();

    KzStartOptions start;
    start.commandLine = options.commandLine.c_str();
    start.maxFrames = static_cast<int32_t>(options.frames);
    start.room = options.room;
    start.load = options.load.empty() ? nullptr : options.load.c_str();
    start.previousRoom = options.previousRoom;
    start.networkGame = options.networkGame ? 1 : 0;
    gTrace.file = traceFile.get();
    if (gTrace.file != nullptr || gTrace.script != nullptr) {
        KzSetTraceSink(iTraceLine);
    }
    KzGameHooks hooks = KzGameWiring();
    if (options.visit) {
        KzAddRoomVisit(hooks, KzVisitPlan{options.exit});
    }
    int status = KzMain(platform, hooks, start);
    KzSetTraceSink(nullptr);
    gTrace = iTraceTargets{};
    if (const auto* script = dynamic_cast<const PlatScriptPlayer*>(input.get());
        script != nullptr && !script->WaitFailure().empty()) {
        std::fprintf(stderr, "tvx5: input script %s, %s\n", options.input.c_str(),
                     script->WaitFailure().c_str());
        status = 3;
    }

    if (!options.dumpFrame.empty() &&
        !PlatWritePng(options.dumpFrame, display->Screen(), PlatDisplay::kWidth, PlatDisplay::kHeight,
                      PlatDisplay::kPitch, display->Format())) {
        std::fprintf(stderr, "tvx5: cannot write %s\n", options.dumpFrame.c_str());
        return status != 0 ? status : 1;
    }
    return status;
}
