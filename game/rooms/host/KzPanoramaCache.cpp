/*
 * Loads, decodes and keeps each view's panorama picture with its depth map, behind one global
 * cache that the create and destroy functions set up and delete. Both resources come through
 * iLoad, and a failed decoding ends in iDamaged.
 */
#include "game/rooms/host/KzPanoramaCache.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"

#include <string>

KzPanoramaCache* gKzPanoramaCache = nullptr;

namespace {

// A 2048 x 8192 picture of literal runs is about 33 MB of stream.
constexpr KzResourceLimit kPanoramaLimit{48 << 20, "Damaged panorama"};

using iBlock = std::unique_ptr<uint8_t, KzResourceBlockFree>;

iBlock iLoad(int type, int32_t view, int32_t& size) {
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound("no resources");
    }
    return iBlock(static_cast<uint8_t*>(gKzResourceMgr->Load(type, view, &size, kPanoramaLimit)));
}

[[noreturn]] void iDamaged(int32_t view, const std::string& why) {
    const std::string detail = "view " + std::to_string(view) + ": " + why;
    KzFatal("Damaged panorama", detail.c_str());
}

} // namespace

// The palette counts only on the first load; a picture already kept is returned in the colours it
// was decoded with. The reference stays good while other views are added, until Clear.
KzPanoramaPicture& KzPanoramaCache::Load(int32_t view, const uint16_t* palette) {
    if (const auto found = pictures.find(view); found != pictures.end()) {
        return *found->second;
    }
    auto picture = std::make_unique<KzPanoramaPicture>();
    std::string error;
    int32_t size = 0;
    {
        const iBlock bytes = iLoad(kKzResPicture, view, size);
        if (!KzDecodePanorama(bytes.get(), static_cast<size_t>(size), palette, *picture, error)) {
            iDamaged(view, error);
        }
    }
    const iBlock depth = iLoad(kKzResDepthMap, view, size);
    if (!KzDecodePanoramaDepth(depth.get(), static_cast<size_t>(size), *picture, error)) {
        iDamaged(view, error);
    }
    KzPanoramaPicture& kept = *picture;
    // Entered only when both parts have decoded, so a failed load leaves no half-made picture and
    // the next call tries again.
    pictures[view] = std::move(picture);
    return kept;
}

void KzCreatePanoramaCache(KzGame&) {
    gKzPanoramaCache = new KzPanoramaCache;
}

void KzDestroyPanoramaCache(KzGame&) {
    delete gKzPanoramaCache;
    gKzPanoramaCache = nullptr;
}
