// The decoded panorama pictures and depth maps of the current room's views,
// by view number. The cache owns them so that a view's decoded picture is
// made once per visit however often the room switches between its cameras;
// the room host empties it when the room goes.
#pragma once

#include "game/rooms/host/KzPanoramaView.h"

#include <cstdint>
#include <map>
#include <memory>

class KzGame;

class KzPanoramaCache {
public:
    // The picture of a view (resource type 4 through the 256-colour palette,
    // with the depth map of type 5), decoded on first use. Kz::ResNotFound
    // when either is missing; Kz::Fatal "Damaged panorama" with the view
    // number and the reason when either does not fit.
    KzPanoramaPicture& Load(int32_t view, const uint16_t* palette);
    void Clear() { pictures.clear(); }
    size_t Count() const { return pictures.size(); }

private:
    std::map<int32_t, std::unique_ptr<KzPanoramaPicture>> pictures;
};

extern KzPanoramaCache* gKzPanoramaCache;

void KzCreatePanoramaCache(KzGame& game);
void KzDestroyPanoramaCache(KzGame& game);
