// The completeness run of the room data: a room of the manifests whose scene
// module is built is entered in tvx5, headless on the data set and on the
// frame-by-frame clock of an input script without steps, by --room, and
// visited (--visit: every view, every hot spot and every character
// clicked in look and act mode, at least 600 frames, then left by its first
// exit). The run fails on a resource not found (also one the game goes on
// without: the trace names every one), a fatal error, a sanitizer report or
// a visit that does not come to its end; each fault names the room.
#pragma once

#include "tools/rooms/TvxRoomManifest.h"

#include <string>
#include <vector>

struct TvxRoomVisit {
    int room = 0;
    int module = 0;
    TvxManifestExit exit; // room 0: none; a room that takes another's record leaves by its first exit
    TvxManifestPlace at;
};

// Every room number the manifests describe, in their order.
std::vector<TvxRoomVisit> TvxRoomVisits(const std::vector<TvxRoomManifest>& manifests);

// Whether the data set holds the module's file (WDATA/ROOMS/STAGEnnn.DLL).
bool TvxModuleBuilt(const std::string& dataRoot, int module);

struct TvxRoomCheckSetup {
    std::string tvx5;     // the program
    std::string dataRoot; // the install folder of the data set
    std::string scratch;  // a folder for the runs' own files (user folder, trace)
    int seconds = 240;    // the longest a room's run may take
};

// The faults of the room's run ("room R: ..."); none when it passed.
std::vector<std::string> TvxCheckRoom(const TvxRoomCheckSetup& setup, const TvxRoomVisit& visit);
