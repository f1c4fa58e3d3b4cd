/*
 * Writes a points table as a 12-byte header ending in the row count, then 16 bytes per row in the
 * given order, without checking ranges.
 */
#include "tools/formats/TvxPointsWriter.h"

#include "tools/formats/TvxByteWriter.h"

std::vector<uint8_t> TvxWritePointsTable(const std::vector<TvxPointsRow>& rows) {
    TvxByteWriter w;
    w.Bytes("KZPT", 4);
    w.U32(1);
    w.U32(static_cast<uint32_t>(rows.size()));
    for (const TvxPointsRow& row : rows) {
        w.I32(row.flag);
        w.I32(row.points);
        w.I32(row.classMask);
        w.I32(row.condition);
    }
    return std::move(w.bytes);
}
