/*
 * Turns manifests into one visit per room, and runs a visit as a child process whose output and
 * trace are then searched for faults. TvxRoomVisits settles the exit to leave by, TvxModuleBuilt
 * lets the caller pass over rooms without a module file, and TvxCheckRoom runs the program with a
 * folder of its own for the room. One run can give several faults, and an empty list means that it
 * passed.
 */
#include "tools/roomcheck/TvxRoomCheck.h"

#include "platform/process/PlatProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A run ends itself once the visit is over; this only stops one that hangs.
constexpr int kMostFrames = 100000;
// What a sanitizer writes when it reports.
constexpr const char* kSanitizerMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                           "runtime error:", "ERROR: UndefinedBehaviorSanitizer"};

// Room 0 stands for no exit and gives "-"; an exit to room 250, view 1, entry 0 gives "250,1,0".
std::string iTarget(const TvxManifestExit& exit) {
    return exit.room == 0 ? "-"
                          : std::to_string(exit.room) + "," + std::to_string(exit.view) + "," +
                                std::to_string(exit.entry);
}

std::vector<std::string> iLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::vector<TvxRoomVisit> TvxRoomVisits(const std::vector<TvxRoomManifest>& manifests) {
    std::vector<TvxRoomVisit> visits;
    for (const TvxRoomManifest& m : manifests) {
        for (const TvxManifestRoom& r : m.rooms) {
            TvxRoomVisit v;
            v.room = r.number;
            v.module = m.module;
            v.at = r.at;
            // A room that uses another's record takes that room's exits. If that room is not found
            // or has no exits, the visit keeps the default exit, room 0.
            const TvxManifestRoom* exits = r.uses != 0 ? m.FindRoom(r.uses) : &r;
            if (exits != nullptr && !exits->exits.empty()) {
                v.exit = exits->exits.front();
            }
            visits.push_back(v);
        }
    }
    return visits;
}

bool TvxModuleBuilt(const std::string& dataRoot, int module) {
    char name[32];
    // The number is padded to three digits: module 7 is STAGE007.DLL.
    std::snprintf(name, sizeof name, "STAGE%03d.DLL", module);
    std::error_code ec;
    // With the error code passed in, an absent folder counts as not built instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(dataRoot) / "WDATA" / "ROOMS" / name, ec);
}

std::vector<std::string> TvxCheckRoom(const TvxRoomCheckSetup& setup, const TvxRoomVisit& visit) {
    const std::string room = std::to_string(visit.room);
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& why) { faults.push_back("room " + room + ": " + why); };
    const std::filesystem::path folder = std::filesystem::path(setup.scratch) / ("room-" + room);
    std::error_code ec;
    // What an earlier run left goes first, so that an old trace cannot be taken for this run's.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder / "user", ec);
    const std::string trace = (folder / "trace.txt").string();
    // An input script without steps: the run goes by the clock that moves
    // one frame at a time, as fast as the frames are made and the same
    // every time, rather than at the pace of real time.
    const std::string input = (folder / "input.txt").string();
    std::ofstream(input).close();
    PlatProcessRun run;
    std::string error;
    const std::vector<std::string> argv = {setup.tvx5, "--headless",
                                           "--data",   setup.dataRoot,
                                           "--room",   room,
                                           "--visit",  iTarget(visit.exit),
                                           "--frames", std::to_string(kMostFrames),
                                           "--input",  input,
                                           "--trace",  trace};
    if (!PlatRunProcess(argv, {"XDG_DATA_HOME=" + (folder / "user").string()}, setup.seconds, run, error)) {
        fault(error);
        return faults;
    }
    const std::vector<std::string> output = iLines(run.output);
    for (const std::string& line : output) {
        for (const char* mark : kSanitizerMarks) {
            if (line.find(mark) != std::string::npos) {
                fault("sanitizer report: " + line);
            }
        }
        if (line.find("Resource not found") != std::string::npos) {
            fault(line);
        }
    }
    // A trace that was never written reads as empty text; done then stays false and the last check
    // reports the visit.
    std::ifstream in(trace);
    std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool done = false;
    std::string last = "none";
    for (const std::string& line : iLines(traced)) {
        if (line.compare(0, 8, "missing ") == 0) {
            fault("resource not found: " + line.substr(8));
        } else if (line == "visit done " + room) {
            done = true;
        } else if (line.compare(0, 6, "visit ") == 0) {
            last = line;
        }
        // A "visit lost" line also begins with "visit ", so it is tested apart from the chain
        // above and is kept as the last step too.
        if (line == "visit lost " + room) {
            fault("the room changed under the visit");
        }
    }
    if (run.timedOut) {
        fault("the run took longer than " + std::to_string(setup.seconds) + " s");
    } else if (run.status != 0) {
        // The last lines hold the fatal error's text.
        std::string tail;
        for (size_t i = output.size() > 4 ? output.size() - 4 : 0; i < output.size(); ++i) {
            tail += (tail.empty() ? "" : " | ") + output[i];
        }
        fault("tvx5 ended with status " + std::to_string(run.status) + ": " + tail);
    }
    // A timeout or a crash also leaves the visit unfinished, so this is reported only when nothing
    // else explains it.
    if (!done && faults.empty()) {
        fault("the visit did not come to its end (last step: " + last + ")");
    }
    return faults;
}
