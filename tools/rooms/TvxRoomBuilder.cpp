/*
 * Turns a parsed manifest into resource items: for the views camera records, pictures, depth maps,
 * hot spots, graphics and twinkles, then the module's own pictures, models, sounds and speech.
 * TvxBuildManifest walks the whole manifest and calls TvxBuildRoom for each room, which sets up
 * one iRoom whose scene and palette all its views share. Errors are gathered with their place in
 * the manifest while the build goes on, and success means that the list of errors has not grown.
 * Items appended before a failure stay in the output, so a caller must look at the result before
 * using them.
 */
#include "tools/rooms/TvxRoomBuilder.h"

#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxLipSyncWriter.h"
#include "tools/formats/TvxModelWriter.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/formats/TvxRegionWriter.h"
#include "tools/formats/TvxRoomWriter.h"
#include "tools/rooms/TvxRoomRegions.h"
#include "tools/rooms/TvxRoomScene.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Palette entries per surface: shade 10 of surface 2 is index 2 * 32 + 10 = 74, so a byte has room
// for surfaces 0 to 7. The scene's palette must be laid out the same way, or graphics take the
// wrong colours.
constexpr int kShades = 32;
// How far beyond a view's range geometry may reach and still count as seen
// (a hot spot or graphic is then cut by the picture's edge).
constexpr double kSeenMargin = 0.35;
// A speech sound is silence at the lower rate, so the lines cost little.
constexpr int kSpeechRate = 11025;
constexpr int kMsPerWord = 240;
constexpr int kTicksPerSecond = 60;
// The most twinkle points the game takes for a view.
constexpr size_t kMostTwinkles = 4096;

using iPoint = std::array<double, 2>;
using iPalette = std::array<std::array<uint8_t, 3>, 256>;

void iFail(std::vector<std::string>& errors, const TvxManifestPlace& at, const std::string& why) {
    errors.push_back(TvxPlaceText(at) + ": " + why);
}

// Keeps the top five bits of each channel, the first channel highest: (255, 128, 0) becomes 31 <<
// 10 | 16 << 5 = 32256.
std::array<uint16_t, 256> iPack555(const iPalette& palette) {
    std::array<uint16_t, 256> out{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const auto& c = palette[i];
        out[i] = static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3));
    }
    return out;
}

// Twice the signed area of the triangle o, a, b: (0, 0), (1, 0), (0, 1) gives 1, the last two
// swapped give -1, and three points on a line give 0. The hull reads the sign as the direction of
// the turn.
double iCross(const iPoint& o, const iPoint& a, const iPoint& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The convex hull of projected corners (a box seen from anywhere).
std::vector<iPoint> iHull(std::vector<iPoint> p) {
    // Both sweeps below need the points ordered by x, then y. Fewer than three different points
    // have no area and are returned as they are.
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) {
        return p;
    }
    std::vector<iPoint> hull(2 * p.size());
    size_t k = 0;
    // The lower chain drops a point as soon as the next one makes the turn zero or negative. For
    // (0, 0), (0, 4), (2, 2), (4, 0), (4, 4) it keeps (0, 0), (4, 0), (4, 4).
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && iCross(hull[k - 2], hull[k - 1], p[i]) <= 0.0) {
            --k;
        }
        hull[k++] = p[i];
    }
    // The upper chain runs back to the first point. The bound lower keeps it from removing points
    // of the finished lower chain; in the example it adds (0, 4) and then (0, 0) again.
    for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && iCross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0.0) {
            --k;
        }
        hull[k++] = p[i - 1];
    }
    // The last point repeats the first, so it is cut off; the example leaves the four corners of
    // the square.
    hull.resize(k - 1);
    return hull;
}

// Everything one room's views are cast from.
struct iRoom {
    // Both rooms are held by reference, so the manifest they belong to must outlive this object.
    const TvxManifestRoom& room;
    const TvxManifestRoom& regions; // the room itself, or the one whose regions it takes
    TvxRoomScene scene;
    // Must stay declared after scene: members are set up in order of declaration, and this one is
    // read from the scene.
    iPalette palette;

    iRoom(const TvxManifestRoom& r, const TvxManifestRoom& g)
        : room(r), regions(g), scene(r, g), palette(scene.Palette()) {}

    // The corners of geometry, a wall or panel drawn in by an inset.
    std::vector<KzVector> Outline(int geometry, double insetAlong, double insetZ) const {
        const TvxManifestGeometry& g = room.geometry[static_cast<size_t>(geometry)];
        if (g.kind == TvxGeometryKind::Panel || g.kind == TvxGeometryKind::Wall) {
            // Distances run along the wall: a panel has its own start and end on it, a wall runs
            // from 0 to its length. A wall from (0, 0) to (3, 4) is 5 long, so an inset of 0.5
            // leaves 0.5 to 4.5.
            const double u0 = g.kind == TvxGeometryKind::Panel ? g.u0 : 0.0;
            const double u1 = g.kind == TvxGeometryKind::Panel ? g.u1 : std::hypot(g.x1 - g.x0, g.y1 - g.y0);
            const double lo = u0 + insetAlong;
            const double hi = u1 - insetAlong;
            const double bottom = g.z0 + insetZ;
            const double top = g.z1 - insetZ;
            // The order is bottom start, bottom end, top end, top start; the twinkle points rely
            // on it to find the lower and upper edges.
            return {scene.WallPoint(geometry, lo, bottom), scene.WallPoint(geometry, hi, bottom),
                    scene.WallPoint(geometry, hi, top), scene.WallPoint(geometry, lo, top)};
        }
        // Any other kind gives the scene's corners as they are, and the insets have no effect on
        // it.
        return scene.Corners(geometry);
    }
    int SurfaceOf(int geometry) const {
        const TvxManifestGeometry& g = room.geometry[static_cast<size_t>(geometry)];
        // A negative surface means that the geometry takes the surface of the wall it is on.
        return g.surface >= 0 ? g.surface : room.geometry[static_cast<size_t>(g.wall)].surface;
    }
};

// The outline of geometry in a view's picture as the game reads hot spots
// and graphics; false when the view does not see all of it.
bool iProjectOutline(const TvxViewGeometry& view, const std::vector<KzVector>& corners, bool box,
                     std::vector<iPoint>& out) {
    out.clear();
    for (const KzVector& c : corners) {
        double x = 0.0;
        double y = 0.0;
        // One corner out of sight refuses the whole outline. The points gathered so far stay in
        // out, so it must not be used after false.
        if (!view.Sees(c, kSeenMargin) || !view.SpotPoint(c, x, y)) {
            return false;
        }
        out.push_back({x, y});
    }
    // Some of a box's corners fall inside its outline and come in no useful order, hence the hull.
    // A flat piece keeps the order of its corners.
    if (box) {
        out = iHull(out);
    }
    return true;
}

struct iBounds {
    // The limits start reversed, so that the first point sets all four. An empty outline keeps
    // them reversed and so never counts as on the picture.
    double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
};

iBounds iBoundsOf(const std::vector<iPoint>& outline) {
    iBounds b;
    for (const iPoint& p : outline) {
        b.left = std::min(b.left, p[0]);
        b.right = std::max(b.right, p[0]);
        b.top = std::min(b.top, p[1]);
        b.bottom = std::max(b.bottom, p[1]);
    }
    return b;
}

// The place of a cel over an outline: its corner, its sides rounded up to
// multiples of 4 as stored graphics need.
void iCelOver(const std::vector<iPoint>& outline, TvxCelDesc& cel) {
    const iBounds b = iBoundsOf(outline);
    cel.x = static_cast<int32_t>(std::lround(b.left));
    cel.y = static_cast<int32_t>(std::lround(b.top));
    // Adding 3 and clearing the two low bits rounds up: an outline from 10.4 to 21.6 starts at 10
    // and is 11 wide, which becomes 12, while a width of 12 stays 12.
    cel.width = (static_cast<int32_t>(std::lround(b.right - b.left)) + 3) & ~3;
    cel.height = (static_cast<int32_t>(std::lround(b.bottom - b.top)) + 3) & ~3;
}

bool iOnPicture(const TvxViewGeometry& view, const std::vector<iPoint>& outline) {
    const iBounds b = iBoundsOf(outline);
    // An overlap with the picture is enough here; only an outline wholly past one of the four
    // sides is refused.
    return b.right >= 0.0 && b.left < view.Columns() && b.bottom >= 0.0 && b.top < view.Rows();
}

// A graphic of the view's picture over an outline: one looping cel whose
// frames light the surface's colour in turn, a rim of the darker shade
// round each.
bool iGraphicPicture(const std::vector<iPoint>& outline, const iPalette& palette, int surface,
                     const std::vector<int>& shades, int delay, std::vector<uint8_t>& out, TvxCelDesc& placed,
                     std::string& error) {
    TvxPictureDesc picture;
    picture.palette = iPack555(palette);
    TvxCelDesc cel;
    iCelOver(outline, cel);
    cel.delay = delay;
    cel.flags = shades.size() > 1 ? 0x02 : 0;
    // The sides are multiples of 4 by now, so this catches a side of 0, from an outline less than
    // half a pixel wide or high.
    if (cel.width < 4 || cel.height < 4) {
        error = "lies too small in the picture for a graphic";
        return false;
    }
    for (size_t f = 0; f < shades.size(); ++f) {
        const int shade = shades[f];
        std::vector<uint8_t> frame(static_cast<size_t>(cel.width) * cel.height);
        for (int32_t y = 0; y < cel.height; ++y) {
            for (int32_t x = 0; x < cel.width; ++x) {
                const bool rim = x < 2 || y < 2 || x >= cel.width - 2 || y >= cel.height - 2;
                // The rim is two pixels wide. With surface 3 and shade 20 the inside is 3 * 32 +
                // 20 = 116 and the rim 3 * 32 + 10 = 106.
                frame[static_cast<size_t>(y) * cel.width + x] =
                    static_cast<uint8_t>(surface * kShades + (rim ? shade / 2 : shade));
            }
        }
        cel.frames.push_back(std::move(frame));
    }
    // Copied before the cel is moved into the picture, since the caller still tests its place and
    // size against the view.
    placed = cel;
    picture.cels.push_back(std::move(cel));
    return TvxWriteTurnedPicture(picture, out, error);
}

// The distances a view zooms between and the depth its map reaches, from
// the floor's corners and the geometry, where the view leaves them out.
void iDistances(const iRoom& r, const TvxManifestView& v, TvxCameraDesc& desc) {
    double nearest = 1e30;
    double farthest = 0.0;
    double reach = 0.0;
    // The zoom distances are measured in space and from floor corners alone, whereas the reach is
    // measured flat, without height, and takes in the geometry as well.
    const auto flatTo = [&](const KzVector& p) { return std::hypot(p.x - v.position.x, p.y - v.position.y); };
    for (size_t i = 0; i < r.regions.regions.size(); ++i) {
        for (const auto& p : r.regions.regions[i].points) {
            const KzVector at(p[0], p[1], r.scene.FloorAt(static_cast<int>(i), p[0], p[1]));
            const double d = at.Subtract(v.position).Length();
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            reach = std::max(reach, flatTo(at));
        }
    }
    for (size_t g = 0; g < r.room.geometry.size(); ++g) {
        for (const KzVector& c : r.scene.Corners(static_cast<int>(g))) {
            reach = std::max(reach, flatTo(c));
        }
    }
    // A negative distance in the manifest asks for one worked out here, rounded outwards: floor
    // corners between 3.7 and 12.2 away give 3 and 13.
    desc.nearDistance = v.nearDistance >= 0.0 ? v.nearDistance : std::floor(nearest);
    desc.farDistance = v.farDistance >= 0.0 ? v.farDistance : std::ceil(farthest);
    // Keeps the zoom range from being empty: near and far both at 5 become 5 and 6.
    if (desc.farDistance <= desc.nearDistance) {
        desc.farDistance = desc.nearDistance + 1.0;
    }
    // A fifth is added to the reach, with 10 as the least: a reach of 21 gives 25.2 and so 26, a
    // reach of 5 gives 10.
    desc.depthScale = v.depthScale > 0.0 ? v.depthScale : std::max(10.0, std::ceil(reach * 1.2));
}

bool iBuildView(const iRoom& r, const TvxManifestView& v, int32_t number, std::vector<int32_t> objectPictures,
                std::vector<TvxRoomItem>& out, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const TvxViewGeometry view(v);
    // Camera 1 of room 250 has the number 2501, shared by all the view's resources but its
    // graphics. Cameras must stay within 0 to 9, or the numbers run into those of the next room.
    const int32_t viewNumber = number * 10 + v.camera;
    TvxCameraDesc desc;
    desc.room = number;
    desc.camera = v.camera;
    desc.wave = v.wave ? 1 : 0;
    desc.autoTint = v.tint ? 1 : 0;
    desc.backgroundModel = v.backgroundModel;
    desc.position = v.position;
    desc.palette = r.palette;
    // Counts the graphics marked missing too, although no resource is written for them further
    // down.
    desc.graphics = static_cast<int32_t>(v.graphics.size());
    // Tested before anything is appended, so a view refused here leaves no items behind.
    if (objectPictures.size() > 20) {
        iFail(errors, v.at,
              "view " + std::to_string(v.camera) + " has " + std::to_string(objectPictures.size()) +
                  " 2D objects over it; a camera record lists at most 20");
        return false;
    }
    desc.objectPictures = std::move(objectPictures);
    // Has to come before the record is written and the depth map is cast: the same depthScale goes
    // into the record and divides the distances below.
    iDistances(r, v, desc);
    out.push_back({{kKzResCamera, viewNumber, "", TvxWriteCameraRecord(desc)}, v.at});

    TvxPanoramaDesc pano;
    pano.columns = view.Columns();
    pano.rows = view.Rows();
    pano.upper = view.Upper();
    pano.lower = view.Lower();
    pano.flags = v.allRound ? 1u : 0u;
    pano.indices.resize(static_cast<size_t>(pano.columns) * pano.rows);
    // Depth bytes row by row, as the depth writer takes them.
    std::vector<uint8_t> depth(pano.indices.size());
    // The picture is stored column after column and the depth map row after row, so the two
    // indices differ. With 1000 columns and 400 rows, column 2 of row 5 is 2 * 400 + 5 = 805 in
    // the picture and 5 * 1000 + 2 = 5002 in the depth map.
    for (int32_t c = 0; c < pano.columns; ++c) {
        const double angle = view.ColumnAngle(c);
        for (int32_t row = 0; row < pano.rows; ++row) {
            const TvxRayHit hit = r.scene.Cast(v.position, angle, view.RowTangent(row));
            pano.indices[static_cast<size_t>(c) * pano.rows + row] = TvxRoomScene::Colour(hit, r.room.sky);
            // A distance beyond the scale is cut to it, so the byte ends at 255 and cannot wrap.
            // At a scale of 40, a hit 10 away gives 63.75, stored as 64.
            const double d = std::min(hit.distance, desc.depthScale);
            depth[static_cast<size_t>(row) * pano.columns + c] =
                static_cast<uint8_t>(std::lround(d / desc.depthScale * 255.0));
        }
    }
    TvxRoomItem picture{{kKzResPicture, viewNumber, "", {}}, v.at};
    std::string error;
    if (!TvxWritePanorama(pano, picture.item.bytes, error)) {
        iFail(errors, v.at, error);
        return false;
    }
    out.push_back(std::move(picture));
    out.push_back(
        {{kKzResDepthMap, viewNumber, "", TvxWriteDepthColumns(depth, pano.columns, pano.rows)}, v.at});

    std::vector<TvxHotSpotDesc> spots;
    for (const TvxManifestSpot& s : r.room.spots) {
        // A spot without a list of views is tried in each one and quietly left out where it cannot
        // be seen. A view that the spot names must see it, otherwise that is an error.
        const bool named = std::find(s.views.begin(), s.views.end(), v.camera) != s.views.end();
        if (!s.views.empty() && !named) {
            continue;
        }
        const bool box = r.room.geometry[static_cast<size_t>(s.on)].kind == TvxGeometryKind::Box;
        std::vector<iPoint> outline;
        if (!iProjectOutline(view, r.Outline(s.on, 0.0, 0.0), box, outline) || !iOnPicture(view, outline)) {
            if (named) {
                iFail(errors, s.at,
                      "view " + std::to_string(v.camera) + " does not see \"" +
                          r.room.geometry[static_cast<size_t>(s.on)].name + "\"");
            }
            continue;
        }
        TvxHotSpotDesc spot;
        spot.key = static_cast<int16_t>(s.noun);
        spot.flags = s.enabled ? 1 : 0;
        for (const iPoint& p : outline) {
            // The margin lets points lie outside the picture, so they are held within what 16 bits
            // can store.
            spot.points.push_back({static_cast<int16_t>(std::clamp<long>(std::lround(p[0]), -30000, 30000)),
                                   static_cast<int16_t>(std::clamp<long>(std::lround(p[1]), -30000, 30000))});
        }
        spots.push_back(std::move(spot));
    }
    // Written even when the view has no spots, so the resource exists for each view that gets this
    // far.
    out.push_back({{kKzResHotSpots, viewNumber, "", TvxWriteHotSpots(spots)}, v.at});

    for (const TvxManifestGraphic& g : v.graphics) {
        if (g.missing) {
            continue;
        }
        const bool box = r.room.geometry[static_cast<size_t>(g.on)].kind == TvxGeometryKind::Box;
        std::vector<iPoint> outline;
        // Graphic 2 of view 2501 has the number 250102, which leaves each view the indices 0 to
        // 99.
        TvxRoomItem graphic{{kKzResSprite, viewNumber * 100 + g.index, "", {}}, g.at};
        TvxCelDesc cel;
        if (!iProjectOutline(view, r.Outline(g.on, g.insetAlong, g.insetZ), box, outline)) {
            iFail(errors, g.at,
                  "view " + std::to_string(v.camera) + " does not see \"" +
                      r.room.geometry[static_cast<size_t>(g.on)].name + "\"");
            // Goes on with the next graphic, so that one run reports the faults of all of them.
            continue;
        }
        if (!iGraphicPicture(outline, r.palette, r.SurfaceOf(g.on), g.shades, g.delay, graphic.item.bytes,
                             cel, error)) {
            iFail(errors, g.at, "graphic " + std::to_string(g.index) + " " + error);
            continue;
        }
        // Rounding up to a multiple of 4 can carry a cel up to 3 pixels past its outline, so the
        // cel itself is tested and not the outline.
        if (cel.x < 0 || cel.y < 0 || cel.x + cel.width > view.Columns() ||
            cel.y + cel.height > view.Rows()) {
            iFail(errors, g.at,
                  "graphic " + std::to_string(g.index) + " reaches beyond view " + std::to_string(v.camera) +
                      "'s picture");
            continue;
        }
        out.push_back(std::move(graphic));
    }

    if (v.twinkleResource) {
        std::vector<TvxTwinklePoint> points;
        for (const TvxManifestTwinkle& t : v.twinkles) {
            std::vector<KzVector> face;
            if (t.on >= 0) {
                face = r.Outline(t.on, 0.0, 0.0);
                // Eight corners mean a box. Dropping the first four leaves a face of four, the
                // count and order that the walk below reads.
                if (face.size() == 8) {
                    face.erase(face.begin(), face.begin() + 4); // a box twinkles on its top
                }
            }
            for (int i = 0; i < t.count; ++i) {
                // Without geometry, all of the entry's points fall on the one point the manifest
                // gives.
                KzVector p = t.point;
                if (t.on >= 0) {
                    // Spread evenly: a golden-ratio walk across, steps up.
                    const double a = std::fmod((i + 0.5) * 0.6180339887498949, 1.0);
                    // The half step keeps points off the lower and upper edges: a count of 4 gives
                    // heights of 0.125, 0.375, 0.625 and 0.875, while the first three lie 0.309,
                    // 0.927 and 0.545 of the way across.
                    const double b = (i + 0.5) / t.count;
                    const KzVector lowEdge = face[0].Add(face[1].Subtract(face[0]).ScaledBy(a));
                    const KzVector highEdge = face[3].Add(face[2].Subtract(face[3]).ScaledBy(a));
                    p = lowEdge.Add(highEdge.Subtract(lowEdge).ScaledBy(b));
                }
                TvxTwinklePoint point;
                if (!view.Sees(p, 0.0) || !view.Pixel(p, point.column, point.row)) {
                    iFail(errors, t.at,
                          "a twinkle point lies outside view " + std::to_string(v.camera) + "'s picture");
                    // Ends this entry after its first bad point, so a large count does not repeat
                    // the same error; the next entry is still tried.
                    break;
                }
                points.push_back(point);
            }
        }
        if (points.size() > kMostTwinkles) {
            iFail(errors, v.at, "view " + std::to_string(v.camera) + " has more than 4096 twinkle points");
        }
        out.push_back({{kKzResTwinkles, viewNumber, "", TvxWriteTwinkles(points)}, v.at});
    }
    // Spots, graphics and twinkles report and carry on, so only the growth of the list tells
    // whether one of them failed.
    return errors.size() == before;
}

// ---- the module's pictures, models, sounds and spoken lines ----------------

// The colours the module's pictures are drawn in.
std::array<uint16_t, 256> iPictureColours() {
    // Only the first 16 entries get a colour and the rest stay 0. The odd factors 7, 11 and 13
    // keep the 16 values of each channel different; entry 1 is 12, 20, 16.
    std::array<uint16_t, 256> palette{};
    for (int i = 0; i < 16; ++i) {
        const int r = (i * 7 + 5) % 32;
        const int g = (i * 11 + 9) % 32;
        const int b = (i * 13 + 3) % 32;
        palette[static_cast<size_t>(i)] = static_cast<uint16_t>((r << 10) | (g << 5) | b);
    }
    return palette;
}

bool iPicture(const TvxRoomManifest& m, const TvxManifestPicture& p, std::vector<TvxRoomItem>& out,
              std::vector<std::string>& errors) {
    TvxPictureDesc desc;
    // An object picture has format 0 whatever the manifest says, and goes through the same writer
    // as a view's graphics at the end.
    desc.format = p.kind == TvxPictureKind::Object ? 0 : p.format;
    desc.palette = iPictureColours();
    int32_t x = p.x;
    int32_t y = p.y;
    int32_t width = p.width;
    int32_t height = p.height;
    if (p.on >= 0) {
        // Over geometry of a room's view, where a background graphic would lie.
        const TvxManifestRoom* room = m.FindRoom(p.room);
        const TvxManifestRoom* regions = room->regionsOf != 0 ? m.FindRoom(room->regionsOf) : room;
        // The view is an index into the list here but is compared with the camera number in
        // TvxBuildRoom, so a view's place in the list and its camera must agree.
        if (p.view >= static_cast<int>(room->views.size()) || regions == nullptr) {
            iFail(errors, p.at, "room " + std::to_string(p.room) + " has no view " + std::to_string(p.view));
            return false;
        }
        const iRoom r(*room, *regions);
        const TvxViewGeometry view(room->views[static_cast<size_t>(p.view)]);
        std::vector<iPoint> outline;
        if (!iProjectOutline(view, r.Outline(p.on, 0.0, 0.0),
                             room->geometry[static_cast<size_t>(p.on)].kind == TvxGeometryKind::Box,
                             outline)) {
            iFail(errors, p.at,
                  "view " + std::to_string(p.view) + " does not see \"" +
                      room->geometry[static_cast<size_t>(p.on)].name + "\"");
            return false;
        }
        // Place and size come from the outline and replace those of the manifest.
        TvxCelDesc over;
        iCelOver(outline, over);
        x = over.x;
        y = over.y;
        // A very thin outline is widened to 4 pixels here, whereas a view's graphic of that size
        // is refused.
        width = std::max(4, over.width);
        height = std::max(4, over.height);
    }
    // Overlays are keyed: their rim is transparent.
    const uint8_t rimIndex = desc.format >= 3 ? 255 : 15;
    for (int c = 0; c < p.cels; ++c) {
        TvxCelDesc cel;
        cel.x = x;
        cel.y = y;
        cel.width = width;
        cel.height = height;
        cel.delay = p.delay;
        cel.flags = p.flags;
        for (int f = 0; f < p.frames; ++f) {
            // Runs through 1 to 14 and so never meets 0 or the rim's index. With 3 frames a cel,
            // frame 2 of cel 1 gets 1 + 5 % 14 = 6.
            const auto fill = static_cast<uint8_t>(1 + (c * p.frames + f) % 14);
            // Format 1 takes two bytes a pixel, the index and then a fixed 128; the others take
            // one.
            std::vector<uint8_t> frame(static_cast<size_t>(width) * height * (desc.format == 1 ? 2 : 1));
            for (int32_t row = 0; row < height; ++row) {
                for (int32_t col = 0; col < width; ++col) {
                    const bool rim = col < 2 || row < 2 || col >= width - 2 || row >= height - 2;
                    const size_t at = static_cast<size_t>(row) * width + col;
                    const uint8_t index = rim ? rimIndex : fill;
                    if (desc.format == 1) {
                        frame[2 * at] = index;
                        frame[2 * at + 1] = 128;
                    } else {
                        frame[at] = index;
                    }
                }
            }
            cel.frames.push_back(std::move(frame));
        }
        desc.cels.push_back(std::move(cel));
    }
    TvxRoomItem item{{kKzResSprite, p.number, "", {}}, p.at};
    std::string error;
    const bool written = p.kind == TvxPictureKind::Object
                             ? TvxWriteTurnedPicture(desc, item.item.bytes, error)
                             : TvxWritePicture(desc, item.item.bytes, error);
    if (!written) {
        iFail(errors, p.at, "picture " + std::to_string(p.number) + ": " + error);
        return false;
    }
    out.push_back(std::move(item));
    return true;
}

// The model in the model description form: a box per part, stacked, and
// rest poses for every frame of its animations.
std::string iModelSource(const TvxManifestModel& m) {
    std::string s = "model " + std::to_string(m.number) + " base " + std::to_string(m.base) + "\n";
    // The colour follows from the number, so that models differ: model 100 gives 180, 160, 140.
    // The remainders keep each part below 256.
    s += "colour 1 " + std::to_string(80 + m.number % 150) + " " + std::to_string(60 + m.number * 7 % 150) +
         " " + std::to_string(40 + m.number * 13 % 150) + "\n";
    s += "colour 2 200 200 190\ntexture 4 4\nchecker 1 2 2\n";
    for (size_t i = 0; i < m.parts.size(); ++i) {
        // Each part stands on the one before: part 0 reaches from 0 to 2, part 2 from 4 to 6.
        const std::string low = std::to_string(i * 2);
        const std::string high = std::to_string(i * 2 + 2);
        s += "mesh " + std::to_string(m.parts[i]) + " " + std::to_string(i) + "\n";
        s += "cube -1 -1 " + low + " 1 1 " + high + " 0\n";
    }
    for (const auto& [index, frames] : m.animations) {
        s += "animation " + std::to_string(m.base + index) + " " + std::to_string(m.parts.size()) + " 100\n";
        for (int f = 0; f < frames; ++f) {
            s += "frame\n";
            for (size_t slot = 0; slot < m.parts.size(); ++slot) {
                // Odd frames move each pose by 0.1 and even ones by 0, so neighbouring frames
                // differ slightly.
                s += "pose " + std::to_string(slot) + " 0 0 " + std::to_string(f % 2 == 0 ? 0 : 0.1) + "\n";
            }
        }
    }
    return s;
}

bool iModel(const TvxManifestModel& m, std::vector<TvxRoomItem>& out, std::vector<std::string>& errors) {
    TvxModelSource model;
    std::vector<TvxAnimationSource> animations;
    std::string error;
    TvxRoomItem item{{kKzResModel, m.number, "", {}}, m.at, true};
    // The text made above goes through the ordinary parser, which yields the model and its
    // animations together; the number, meshes and poses must therefore follow that form exactly.
    if (!TvxParseModelSource(iModelSource(m), model, animations, error) ||
        !TvxWriteModel(model, item.item.bytes, error)) {
        iFail(errors, m.at, "model " + std::to_string(m.number) + ": " + error);
        return false;
    }
    out.push_back(std::move(item));
    for (const TvxAnimationSource& a : animations) {
        TvxRoomItem animation{{kKzResAnimation, a.number, "", {}}, m.at, true};
        if (!TvxWriteAnimation(a, animation.item.bytes, error)) {
            iFail(errors, m.at, "animation " + std::to_string(a.number) + ": " + error);
            return false;
        }
        out.push_back(std::move(animation));
    }
    return true;
}

// A tone of the sound's own pitch; a loop is whole cycles long, without an
// envelope, so that it repeats without a click.
TvxRoomItem iSound(const TvxManifestSound& s) {
    const double seconds = s.ms / 1000.0;
    // Gives 97 pitches in steps of 12 from 300: sound 100 has remainder 3 and so 336.
    double pitch = 300.0 + (s.number % 97) * 12.0;
    if (s.loop) {
        // Rounds the cycles to a whole number, at least one, and works back to the pitch. At 336
        // for 130 ms there are 43.68 cycles, which become 44 and a pitch of about 338.5.
        pitch = std::max(1.0, std::round(pitch * seconds)) / seconds;
    }
    TvxRoomItem item{{kKzResSound, s.number, "", {}}, s.at, true};
    std::string error;
    TvxWriteSound(TvxTone(1, 8, 11025, s.ms, {{pitch, 0.25}}, {}, s.loop ? 0 : 5, s.loop ? 0 : s.ms / 3),
                  item.item.bytes, error);
    return item;
}

// A spoken line's silent speech sound, as long as its words take, and its
// lip-sync track: the mouth opens for each word, in a frame that turns with
// the talker, and closes between words.
void iSpeech(const KzMessageFileView& file, const KzMessageFileRecord& r, const TvxManifestPlace& at,
             std::vector<TvxRoomItem>& out) {
    const char* text = file.Text(r);
    std::vector<TvxMouthChange> mouth;
    int words = 0;
    for (size_t i = 0; i < r.textLength; ++i) {
        // A word starts at a character other than a space that is first in the text or follows a
        // space, so several spaces in a row count once.
        const bool starts = text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
        if (starts) {
            // Worked out from the word count each time, so rounding does not add up: word 3 starts
            // at 720 ms, which is 43.2 and so tick 43.
            const int tick = words * kMsPerWord * kTicksPerSecond / 1000;
            // The open frames are 1 to 3 and turn with each word: talker 2 begins with 3, then 1,
            // then 2. Frame 0 is the closed mouth, set 7 ticks later, about half a word.
            mouth.push_back({static_cast<int16_t>(tick), static_cast<int16_t>(1 + (words + r.talker) % 3)});
            mouth.push_back({static_cast<int16_t>(tick + kMsPerWord * kTicksPerSecond / 2000), 0});
            ++words;
        }
        if (words >= 64) {
            break;
        }
    }
    // One word is raised to 300 ms, five take 1200, and from ten words on the sound stays at 2400.
    const int ms = std::clamp(words * kMsPerWord, 300, 2400);
    char name[kKzSpeechNameLength + 1];
    KzMakeSpeechName(name, 's', file.fileNumber, r.noun, r.verb, r.condition, r.sequence);
    out.push_back({{kKzResLipSync, 0, name, TvxWriteLipSync(mouth)}, at, true});
    // The sound takes the name of its lip-sync track with another first letter, so the two stay
    // paired by the rest of the name.
    name[0] = 'a';
    TvxPcm silence;
    silence.channels = 1;
    silence.bits = 8;
    silence.rate = kSpeechRate;
    // 128 is the middle level of unsigned 8-bit sound and therefore silence; 300 ms take 3307
    // samples.
    silence.data.assign(static_cast<size_t>(kSpeechRate) * ms / 1000, 128);
    TvxRoomItem speech{{kKzResSpeech, 0, name, {}}, at, true};
    std::string error;
    TvxWriteSound(silence, speech.item.bytes, error);
    out.push_back(std::move(speech));
}

bool iMessages(const TvxMessageUse& use, const TvxMessageFiles& files, std::vector<TvxRoomItem>& out,
               std::vector<std::string>& errors) {
    const auto found = files.find(use.file);
    if (found == files.end()) {
        iFail(errors, use.at,
              "message file " + std::to_string(use.file) + " is missing from the message sources");
        return false;
    }
    KzMessageFileView file;
    std::string error;
    if (!KzParseMessageFile(found->second.data(), found->second.size(), file, error)) {
        iFail(errors, use.at, "message file " + std::to_string(use.file) + ": " + error);
        return false;
    }
    // Each talker listed must have at least one line. This is settled before any speech is made,
    // so a use that fails here adds no items.
    for (const int talker : use.talkers) {
        const bool speaks =
            std::any_of(file.records.begin(), file.records.end(),
                        [talker](const KzMessageFileRecord& r) { return r.talker == talker; });
        if (!speaks) {
            iFail(errors, use.at,
                  "talker " + std::to_string(talker) + " says nothing in message file " +
                      std::to_string(use.file));
            return false;
        }
    }
    for (const KzMessageFileRecord& r : file.records) {
        // Lines of talkers that the use does not list get neither a sound nor a lip-sync track.
        if (std::find(use.talkers.begin(), use.talkers.end(), r.talker) != use.talkers.end()) {
            iSpeech(file, r, use.at, out);
        }
    }
    return true;
}

} // namespace

bool TvxBuildRoom(const TvxRoomManifest& manifest, const TvxManifestRoom& room, int32_t number, bool withMap,
                  std::vector<TvxRoomItem>& out, std::vector<std::string>& errors) {
    if (room.uses != 0) {
        return true; // the game takes another room's record, views and regions
    }
    const TvxManifestRoom* regions = room.regionsOf != 0 ? manifest.FindRoom(room.regionsOf) : &room;
    if (regions == nullptr) {
        iFail(errors, room.at, "no room " + std::to_string(room.regionsOf) + " in the manifest");
        return false;
    }
    const size_t before = errors.size();
    const auto r = std::make_unique<iRoom>(room, *regions);
    out.push_back(
        {{kKzResRoom, number, "",
          TvxWriteRoomRecord(static_cast<int32_t>(room.views.size()), static_cast<float>(room.compass))},
         room.at});
    // A room that takes its regions from another gets no region map of its own; that room's
    // regions still shape the scene its views are cast from.
    if (room.regionsOf == 0) {
        TvxRegionMapDesc map;
        // The regions are assembled even when no map is wanted, so their errors are reported
        // either way.
        if (TvxAssembleRegions(room, r->scene, map, errors) && withMap) {
            out.push_back({{kKzResRegionMap, number, "", TvxWriteRegionMap(map)}, room.at});
        }
    }
    for (const TvxManifestView& v : room.views) {
        // The 2D objects placed over this view name it in its camera record.
        std::vector<int32_t> objects;
        for (const TvxManifestPicture& p : manifest.pictures) {
            // Compared with the room's number in the manifest, not the number it is built under,
            // so the objects are still found when the room is built under another one.
            if (p.kind == TvxPictureKind::Object && p.on >= 0 && p.room == room.number &&
                p.view == v.camera) {
                objects.push_back(p.number);
            }
        }
        // The result is not needed: a failed view shows in the list of errors, and the remaining
        // views are still built.
        iBuildView(*r, v, number, std::move(objects), out, errors);
    }
    return errors.size() == before;
}

bool TvxBuildManifest(const TvxRoomManifest& manifest, const TvxMessageFiles* messages,
                      std::vector<TvxRoomItem>& out, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    // Results are passed over here and in the loops below, so one run gathers the errors of all
    // rooms, pictures, models and messages.
    for (const TvxManifestRoom& room : manifest.rooms) {
        TvxBuildRoom(manifest, room, room.number, true, out, errors);
    }
    for (const TvxManifestPicture& p : manifest.pictures) {
        iPicture(manifest, p, out, errors);
    }
    for (const TvxManifestModel& m : manifest.models) {
        iModel(m, out, errors);
    }
    for (const TvxManifestSound& s : manifest.sounds) {
        out.push_back(iSound(s));
    }
    // Without message files the speech is left out and counts as no error; an empty set, by
    // contrast, makes each use of a file fail.
    if (messages != nullptr) {
        for (const TvxMessageUse& use : manifest.messages) {
            iMessages(use, *messages, out, errors);
        }
    }
    return errors.size() == before;
}
