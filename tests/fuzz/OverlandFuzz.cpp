// The overland map's three readers behind a selector byte: 0 the region file
// (then searches by point and id, crossings, borders and the scan
// conversion of what was loaded), 1 the map picture (opened from a file,
// centred and drawn into a surface), 2 the map's saved state (checked, then
// read into a map of its own).
#include "game/frame/KzFile.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/overland/KzBitmap.h"
#include "game/rooms/overland/KzOverlandMap.h"
#include "game/rooms/overland/KzPolygon.h"
#include "game/rooms/overland/KzSpanList.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Regions(const uint8_t* data, size_t size) {
    KzPolygonSet set;
    std::string error;
    if (!set.LoadBlock(data, size, error)) {
        return;
    }
    for (const KzPolygon& p : set.Polygons()) {
        if (p.PointCount() == 0) {
            continue;
        }
        const KzPolygonPoint a = p.Points()[0];
        const KzPolygonPoint b = p.Points().back();
        set.FindFirst(a.x, a.y, 0, 0);
        set.FindNext();
        set.Find(p.Id());
        const int from[2] = {a.x - 3, a.y + 2};
        const int to[2] = {b.x + 1, b.y - 5};
        double bounce[2];
        p.SegmentCrossing(from, to, bounce);
        p.DistanceToBorder(a.x + 1, a.y + 1);
        p.Contains((a.x + b.x) / 2, (a.y + b.y) / 2);
        // Rows only as many as a map picture may have.
        KzSpanList spans(std::min(static_cast<int>(p.y1) + 1, 4096));
        spans.Lock();
        BuildPolygonSpans(&spans, &p, nullptr);
        spans.Unlock();
    }
}

void Picture(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_overland_" + std::to_string(getpid()) + ".bmp";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto file = std::make_unique<KzFile>();
    if (file->OpenHost(path, 0, 0) != 0) {
        return;
    }
    std::vector<uint16_t> pixels(160 * 120);
    KzSurface surface;
    surface.width = 160;
    surface.height = 120;
    surface.pitch = 320;
    surface.pixels = pixels.data();
    surface.lockCount = 1;
    const int view[4] = {8, 8, 136, 104};
    KzBitmap bitmap;
    if (!bitmap.Open(std::move(file), &surface, view, 1)) {
        return;
    }
    bitmap.CenterOn(0, 0);
    bitmap.CenterOn(bitmap.Width() / 2, bitmap.Height() / 2);
    bitmap.CenterOn(bitmap.Width(), bitmap.Height());
}

void State(const uint8_t* data, size_t size) {
    std::string error;
    if (!KzOverlandMap::CheckState(data, size, error)) {
        return;
    }
    KzOverlandMap map;
    map.ReadState(data, size, error);
    std::vector<uint8_t> again;
    map.SaveState(2, &again, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        Regions(data + 1, size - 1);
        break;
    case 1:
        Picture(data + 1, size - 1);
        break;
    default:
        State(data + 1, size - 1);
        break;
    }
    return 0;
}
