// The rooms of a data set: every manifest ("*.txt") of the rooms folders,
// read, built and checked against each other and against the resources the
// set holds already. A new manifest in a folder needs nothing else.
#pragma once

#include "tools/formats/TvxPackageWriter.h"
#include "tools/rooms/TvxRoomBuilder.h"
#include "tools/rooms/TvxRoomManifest.h"

#include <string>
#include <vector>

// The manifests of the folders, in the order of their file names within
// each folder; false with one "file:line: reason" per fault, also when two
// manifests serve one module or name one room.
bool TvxReadRoomManifests(const std::vector<std::string>& folders, std::vector<TvxRoomManifest>& out,
                          std::vector<std::string>& errors);

// Builds the manifests and adds their resources to items, which holds the
// set's other resources. A resource that two manifests write, or that the
// set holds already, is a fault naming both places; a request (a sound, a
// spoken line, a model with its animations) is met by any one writer: two
// that agree are one, and one the set holds already (a recorded line, a
// sound or model of its own) stands. A sound asked for by several rooms is
// made as long as the longest request, and looping when any request loops.
bool TvxAddRoomResources(const std::vector<TvxRoomManifest>& manifests, const TvxMessageFiles* messages,
                         std::vector<TvxResourceItem>& items, std::vector<std::string>& errors);
