// The pictures of the rooms' own pages: the full-screen picture page's
// picture (161000, an old map on parchment) and its close button (120008).
#include "tools/picc/TvxSamplePictures.h"

#include <cmath>

bool TvxRoomPictures(std::vector<TvxResourceItem>& items, std::string& error) {
    const TvxRgb parchment{214, 190, 140};
    const TvxRgb ink{92, 60, 34};
    TvxCanvas map(640, 480, 0);
    map.Each([&](int32_t x, int32_t y, uint32_t) {
        // A coast line, a river and a grid of faint lines on the parchment.
        const double coast = 240.0 + 60.0 * std::sin(x / 70.0) + 25.0 * std::sin(x / 23.0);
        const double river = 320.0 + 40.0 * std::sin(y / 50.0);
        const bool line = std::fabs(y - coast) < 1.5 || (y < coast && std::fabs(x - river) < 2.0);
        const bool grid = x % 80 == 0 || y % 80 == 0;
        const double shade = 0.85 + 0.15 * std::sin((x + y) / 97.0);
        if (line) {
            return ink.Word();
        }
        return (grid ? parchment.Scaled(0.8) : parchment.Scaled(y > coast ? shade * 0.85 : shade)).Word();
    });
    return TvxAddPicture(items, 161000, 2, {TvxCel(0, 0, {map})}, error) &&
           TvxAddPicture(items, 120008, 3, {TvxCel(0, 0, TvxButtonFrames(100, 30, parchment.Scaled(0.9)))},
                         error);
}
