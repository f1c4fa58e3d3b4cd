// The points table as the game reads it at start; a table that reads must
// come back the same through the writer.
#include "game/world/KzPointsTable.h"
#include "tools/formats/TvxPointsWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<KzScoreEntry> rows;
    std::string error;
    if (!KzParsePointsTable(data, size, rows, error)) {
        return 0;
    }
    std::vector<TvxPointsRow> written;
    for (const KzScoreEntry& r : rows) {
        written.push_back({r.flag, r.points, r.classMask, r.condition});
    }
    const std::vector<uint8_t> bytes = TvxWritePointsTable(written);
    std::vector<KzScoreEntry> again;
    if (!KzParsePointsTable(bytes.data(), bytes.size(), again, error) || again.size() != rows.size()) {
        std::abort();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (again[i].flag != rows[i].flag || again[i].points != rows[i].points ||
            again[i].classMask != rows[i].classMask || again[i].condition != rows[i].condition) {
            std::abort();
        }
    }
    return 0;
}
