/*
 * Writes the records for rooms, cameras, panoramas and twinkle points, each into a fresh byte
 * writer. The camera record has fixed positions, kept by zero padding, while the panorama and the
 * twinkle list grow with their content. Only the panorama writer can refuse its input.
 */
#include "tools/formats/TvxRoomWriter.h"

#include "game/frame/KzByteWriter.h"
#include "tools/formats/TvxPictureWriter.h"

#include <bit>

std::vector<uint8_t> TvxWriteRoomRecord(int32_t views, float compassAngle) {
    KzByteWriter out;
    out.Bytes("KZRM", 4);
    out.U32(1);
    out.I32(views);
    out.U32(std::bit_cast<uint32_t>(compassAngle));
    return out.Data();
}

std::vector<uint8_t> TvxWriteCameraRecord(const TvxCameraDesc& c) {
    KzByteWriter out;
    out.Bytes("KZCM", 4);
    out.U32(1);
    // Up to 20 pictures fill bytes 8 to 87 and further ones are dropped. With 3 pictures the list
    // ends at 20 and zeros follow up to 88.
    for (size_t k = 0; k < c.objectPictures.size() && k < 20; ++k) {
        out.I32(c.objectPictures[k]);
    }
    while (out.Size() < 88) {
        out.U8(0);
    }
    out.I32(c.room);
    out.I32(c.camera);
    out.I32(c.graphics);
    out.I32(c.backgroundModel);
    // The four fields end at byte 104; the next one belongs at 112.
    while (out.Size() < 112) {
        out.U8(0);
    }
    out.I32(c.wave);
    out.I32(c.autoTint);
    out.F64(c.position.x);
    out.F64(c.position.y);
    out.F64(c.position.z);
    out.F64(c.depthScale);
    out.F64(c.nearDistance);
    out.F64(c.farDistance);
    for (const auto& rgb : c.palette) {
        out.U8(rgb[0]);
        out.U8(rgb[1]);
        out.U8(rgb[2]);
        out.U8(0);
    }
    return out.Data();
}

bool TvxWritePanorama(const TvxPanoramaDesc& p, std::vector<uint8_t>& bytes, std::string& error) {
    if (p.columns < 1 || p.rows < 1 || p.indices.size() != static_cast<size_t>(p.columns) * p.rows) {
        error = "panorama indices do not fill its columns and rows";
        return false;
    }
    KzByteWriter out;
    out.Bytes("KZPN", 4);
    out.U32(1);
    out.U32(static_cast<uint32_t>(p.columns));
    out.U32(static_cast<uint32_t>(p.rows));
    out.F64(p.upper);
    out.F64(p.lower);
    out.U32(p.flags);
    out.I32(p.originColumn);
    std::vector<uint8_t> runs;
    // Each column is coded as one row with its own end count, so a reader finds column c by
    // passing over c end counts.
    for (int32_t c = 0; c < p.columns; ++c) {
        TvxEncodeRleRow(p.indices.data() + static_cast<size_t>(c) * p.rows, static_cast<size_t>(p.rows),
                        runs);
    }
    out.Bytes(runs.data(), runs.size());
    bytes = out.Data();
    return true;
}

std::vector<uint8_t> TvxWriteTwinkles(const std::vector<TvxTwinklePoint>& points) {
    KzByteWriter out;
    out.I32(static_cast<int32_t>(points.size()));
    for (const TvxTwinklePoint& p : points) {
        out.I32(p.column);
        out.I32(p.row);
    }
    return out.Data();
}
