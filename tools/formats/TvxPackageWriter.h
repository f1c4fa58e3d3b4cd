// Writes resource packages ("*.spk") from a list of resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TvxResourceItem {
    int type = 0;
    int32_t number = 0; // numbered types
    std::string name;   // named types
    std::vector<uint8_t> bytes;
};

// Sorts the items into directory order and lays out the package. False (with
// a reason) for a bad type, number or name, a duplicate, or a package over 4 GB.
bool TvxWritePackage(std::vector<TvxResourceItem> items, std::vector<uint8_t>& out, std::string& error);

// The items of a loose-file folder laid out as "<EXT>/<file>" (the layout of
// "DATA\"); files of unknown form are skipped and named in `skipped`.
bool TvxCollectLooseFiles(const std::string& folder, std::vector<TvxResourceItem>& items,
                          std::vector<std::string>& skipped, std::string& error);

// Writes the items as loose files under folder.
bool TvxWriteLooseFiles(const std::string& folder, const std::vector<TvxResourceItem>& items,
                        std::string& error);
