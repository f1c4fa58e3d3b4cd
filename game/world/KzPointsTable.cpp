/*
 * Reads a points table from bytes and checks it in full before handing it over. The header is
 * checked first, then each row's ranges and its overlap with the rows before it. The first failure
 * stops the reading and gives its reason in error.
 */
#include "game/world/KzPointsTable.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteReader.h"

namespace {

constexpr int32_t kEveryClass = kKzClassFighter | kKzClassMagicUser | kKzClassThief | kKzClassPaladin;
constexpr int32_t kMostCondition = 32767;

bool iFail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

} // namespace

bool KzParsePointsTable(const uint8_t* data, size_t size, std::vector<KzScoreEntry>& rows,
                        std::string& error) {
    if (!KzCheckMagic(data, size, kKzPointsHeaderSize, kKzPointsMagic, "points table", error)) {
        return false;
    }
    KzByteReader in(data + 4, size - 4);
    const uint32_t version = in.U32();
    const uint32_t count = in.U32();
    if (version != kKzPointsVersion) {
        return iFail(error, "unsupported points table version " + std::to_string(version));
    }
    // The limit on count comes before the rows are allocated. The size must match exactly: three
    // rows need 12 + 3 x 16 = 60 bytes.
    if (count > kKzMostPointsRows || size != kKzPointsHeaderSize + count * kKzPointsRowSize) {
        return iFail(error, "row count does not match the size");
    }
    // Rows collect here so that a failure halfway leaves the caller's table unchanged.
    std::vector<KzScoreEntry> read(count);
    for (uint32_t i = 0; i < count; ++i) {
        KzScoreEntry& row = read[i];
        row.flag = in.I32();
        row.points = in.I32();
        row.classMask = in.I32();
        row.condition = in.I32();
        const std::string where = "row " + std::to_string(i) + ": ";
        if (row.flag < 0 || row.flag >= GameStateBlock::kFlagCount) {
            return iFail(error, where + "flag outside 0-735");
        }
        if (row.points < 0 || row.points > KzHeroStats::kMaxScore) {
            return iFail(error, where + "points outside 0-1000");
        }
        // At least one class bit must be set, and none beyond the four.
        if (row.classMask < 1 || (row.classMask & ~kEveryClass) != 0) {
            return iFail(error, where + "classes outside the four");
        }
        if (row.condition < 1 || row.condition > kMostCondition) {
            return iFail(error, where + "condition outside 1-32767");
        }
        // A hero's class finds one row per flag.
        for (uint32_t j = 0; j < i; ++j) {
            // A flag may appear again if the class masks share no bit: one row for fighters and
            // one for thieves pass, but fighters with thieves and then thieves alone fail.
            if (read[j].flag == row.flag && (read[j].classMask & row.classMask) != 0) {
                return iFail(error, where + "flag listed twice for a class");
            }
        }
    }
    rows = std::move(read);
    return true;
}
