/*
 * Shows one view of a room as a panorama that turns after the hero, and redraws only the changed
 * columns where it can. The constructor reads the camera record, picture, hot spots and graphics;
 * Activate ties the view to the game's surface and forces a whole first frame. Update then moves
 * the camera, animates, updates the objects, restores dirty picture columns and draws. Spans of
 * picture columns (columnDirty) say what to restore, spans of screen columns (dirtyTop, redrawTop)
 * what to draw. The picture is stored column after column, so picture points are mostly written
 * row first.
 */
#include "game/rooms/host/KzRoomView.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/rooms/host/KzBackgroundModel.h"
#include "game/rooms/host/KzObjectPicture.h"
#include "game/rooms/host/KzPanoramaCache.h"
#include "game/rooms/host/KzViewTalkerPlace.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// About 3.484. Multiplied by height over width it gives the focal length in half widths: a 640 by
// 480 area gets 2.613, which is 1 / sin(pi / 8). WorldToScreen and ScreenToWorldByDepth use the
// same factor for the rows, so the three must change together.
const double KzRoomView::kFocalK = 4.0 / (3.0 * std::sin(3.141592653589793 / 8.0));

namespace {

constexpr uint8_t kCameraMagic[4] = {'K', 'Z', 'C', 'M'};
constexpr uint32_t kCameraVersion = 1;
constexpr double kTwoPi = 6.283185307179586;
// The views whose pictures carry twinkling points (resource type 13).
constexpr int32_t kTwinkleViews[] = {2000, 2100, 2200, 2300, 3900, 3901, 3902, 4700, 5002, 5500,
                                     5510, 5800, 5900, 6000, 6100, 6200, 6810, 6811, 6910, 6911,
                                     7000, 7010, 7020, 7030, 7200, 7201, 7203, 7600, 7610, 7620};
constexpr int32_t kMostTwinkles = 4096;
// Detail above this draws the smooth panorama.
constexpr int32_t kDetailSmooth = 66;
// How fast the zoom may follow, per ms.
constexpr double kZoomRate = 0.0006;

using iBlock = std::unique_ptr<uint8_t, KzResourceBlockFree>;

double iDouble(KzByteReader& in) {
    double v = 0.0;
    in.Bytes(&v, sizeof v);
    return v;
}

bool iFinite(const KzVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int32_t iDetail() {
    return gKzGame != nullptr ? gKzGame->profile.settings[KzProfile::kDetail] : 50;
}

// Draw mode of a panorama from the detail setting, the pixel format and the
// wave flag.
int32_t iDrawMode(int32_t is555, int32_t wave) {
    // Gives 0 for the plain panorama, 2 for the smooth one in 555 and 4 in 565, plus 1 with the
    // wave. Update tests that lowest bit to redraw a rippling picture whole, so the wave modes
    // must stay odd.
    const int32_t plain = iDetail() > kDetailSmooth ? (is555 != 0 ? 2 : 4) : 0;
    return plain + (wave != 0 ? 1 : 0);
}

} // namespace

// Reads into a local record and copies it to out only after the last check, so a refused record
// leaves out as it was and error says why.
bool KzParseCameraRecord(const uint8_t* data, size_t size, KzCameraRecord& out, std::string& error) {
    if (!KzCheckMagic(data, size, KzCameraRecord::kSize, kCameraMagic, "camera record", error)) {
        return false;
    }
    KzByteReader in(data, size);
    in.Skip(4);
    const uint32_t version = in.U32();
    if (version != kCameraVersion) {
        error = "camera record version " + std::to_string(version) + " is not 1";
        return false;
    }
    KzCameraRecord r;
    // The 2D objects' pictures over the view, up to the first 0.
    bool listEnded = false;
    // The slots after the first 0 are read but neither checked nor kept: 5, 7, 0, 9 gives two
    // pictures. The list starts at byte 8 and the next field at byte 88, so it can hold 20 slots
    // at most.
    for (int32_t k = 0; k < KzCameraRecord::kMostObjectPictures; ++k) {
        const int32_t picture = in.I32();
        listEnded = listEnded || picture == 0;
        if (listEnded) {
            continue;
        }
        if (picture < 0 || picture > kKzResMaxNumber) {
            error = "camera record with 2D object picture " + std::to_string(picture);
            return false;
        }
        r.objectPictures[r.objectPictureCount++] = picture;
    }
    // The fields lie at fixed offsets. Four numbers from byte 88 end at 104, and the next skip
    // passes over 8 bytes to reach 112.
    in.Skip(88 - in.Position());
    r.room = in.I32();
    r.camera = in.I32();
    r.graphics = in.I32();
    r.backgroundModel = in.I32();
    in.Skip(112 - in.Position());
    r.wave = in.I32();
    r.autoTint = in.I32();
    r.position.x = iDouble(in);
    r.position.y = iDouble(in);
    r.position.z = iDouble(in);
    r.depthScale = iDouble(in);
    r.nearDistance = iDouble(in);
    r.farDistance = iDouble(in);
    in.Bytes(r.palette, sizeof r.palette);
    if (!in.Ok()) {
        error = "camera record cut short";
        return false;
    }
    if (r.graphics < 0 || r.graphics > KzCameraRecord::kMostGraphics) {
        error = "camera record with " + std::to_string(r.graphics) + " background graphics";
        return false;
    }
    if (r.backgroundModel < 0) {
        error = "camera record with background model " + std::to_string(r.backgroundModel);
        return false;
    }
    // The constructor divides by the far distance less the near one, so equal or reversed
    // distances are refused here. Values that are not finite would otherwise spread into the pan,
    // the zoom and the world positions.
    if (!iFinite(r.position) || !std::isfinite(r.depthScale) || r.depthScale <= 0.0 ||
        !std::isfinite(r.nearDistance) || !std::isfinite(r.farDistance) || r.farDistance <= r.nearDistance) {
        error = "camera record with a bad position, depth scale or zoom range";
        return false;
    }
    out = r;
    return true;
}

// Keeps the top bits of the first three bytes of an entry and ignores the fourth. The entry 255,
// 128, 0 becomes 0xFC00 in 565 and 0x7E00 in 555.
void KzPackPalette(const uint8_t palette[256][4], int32_t is555, uint16_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        const uint32_t r = palette[i][0];
        const uint32_t g = palette[i][1];
        const uint32_t b = palette[i][2];
        out[i] = static_cast<uint16_t>(is555 != 0 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                                                  : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

// Scales 5-bit channels in 16.16 fixed point, rounds to the nearest step and holds the result to
// 0..31: 31 at a factor of 0.5 gives 15.5 and so 16. The limit of 4.0e9 keeps a huge factor within
// the integer before the shift. In 565 green is also handled as 5 bits, so its lowest bit comes
// out 0 even at a factor of 1.0.
uint16_t KzTintPixel(uint16_t pixel, const KzVector& colour, int32_t is555) {
    const auto channel = [](uint32_t c, double factor) {
        const double scaled = std::floor(c * factor * 65536.0 + 32768.0);
        const int64_t v = scaled > 0.0 ? static_cast<int64_t>(std::min(scaled, 4.0e9)) >> 16 : 0;
        return static_cast<uint32_t>(std::min<int64_t>(31, v));
    };
    if (is555 != 0) {
        return static_cast<uint16_t>((channel((pixel >> 10) & 31, colour.x) << 10) |
                                     (channel((pixel >> 5) & 31, colour.y) << 5) |
                                     channel(pixel & 31, colour.z));
    }
    return static_cast<uint16_t>((channel((pixel >> 11) & 31, colour.x) << 11) |
                                 (channel((pixel >> 6) & 31, colour.y) << 6) | channel(pixel & 31, colour.z));
}

// Throws Kz::ResNotFound without a resource manager or panorama cache, and ends in KzFatal on
// damaged data. The pixel format has to be known first, because the packed palette, the draw mode
// and the size of the tint table depend on it.
KzRoomView::KzRoomView(KzRoomHost* host, int32_t viewNumber) : host(host), number(viewNumber) {
    if (gKzResourceMgr == nullptr || gKzPanoramaCache == nullptr) {
        throw Kz::ResNotFound("no resources for a room view");
    }
    is555 = gKzGame != nullptr ? gKzGame->is555 : 0;
    std::string error;
    {
        int32_t size = 0;
        const iBlock bytes(static_cast<uint8_t*>(gKzResourceMgr->Load(kKzResCamera, viewNumber, &size)));
        if (!KzParseCameraRecord(bytes.get(), static_cast<size_t>(size), record, error)) {
            const std::string detail = "view " + std::to_string(viewNumber) + ": " + error;
            KzFatal("Damaged camera record", detail.c_str());
        }
    }
    // Makes Follow's zoom run from 1.0 at the near distance to 1.5 at the far one. With 100 and
    // 600 the factor is 0.001, so a hero 350 away gives 1.25 before the limits.
    zoomFactor = 0.5 / (record.farDistance - record.nearDistance);
    KzPackPalette(record.palette, is555, palette);
    picture = &gKzPanoramaCache->Load(viewNumber, palette);
    if (record.backgroundModel > 0) {
        background = std::make_unique<KzBackgroundModel>(record.backgroundModel);
    }

    const KzRect area = gKzGame != nullptr ? gKzGame->viewRect : KzGame::kLargeView;
    const double focal = area.Height() * kFocalK / area.Width();
    panorama = std::make_unique<KzPanoramaView>(picture, gKzGame != nullptr ? &gKzGame->surface : nullptr,
                                                KzRect{area.left, area.top, area.right, area.bottom}, focal);
    if (record.wave != 0) {
        panorama->SetWave(4.0, 2.0, 0.0625);
    }
    ApplyDetailSetting();

    const int32_t w = picture->columns;
    const int32_t h = picture->rows;
    // Presents the background pixels as a surface lying on its side: one surface row is one
    // picture column, hence the swapped width and height and a pitch of two bytes per picture row.
    // Graphics drawn on it change the background itself, and RestoreBackground carries the change
    // to the working picture.
    pictureSurface.pixels = picture->background.data();
    pictureSurface.pitch = h * 2;
    pictureSurface.width = h;
    pictureSurface.height = w;
    pictureSurface.lockCount = 1;
    depthPixels = picture->depth.data();
    columnDirty.assign(static_cast<size_t>(w), 0);
    spanTop.assign(static_cast<size_t>(w), 0);
    spanBottom.assign(static_cast<size_t>(w), 0);
    columnSin.resize(static_cast<size_t>(w));
    columnCos.resize(static_cast<size_t>(w));
    for (int32_t i = 0; i < w; ++i) {
        const double angle = ColumnAngle(i);
        columnSin[i] = static_cast<float>(std::sin(angle));
        columnCos[i] = static_cast<float>(std::cos(angle));
    }
    // One entry per pixel value of the format. The size must stay a power of two, since
    // RestoreBackground masks the pixel with size - 1. The entries are 0 until SetLightColour
    // fills them.
    lookup.assign(is555 != 0 ? 32768 : 65536, 0);

    camera.eye = record.position;
    camera.referenceDistance = record.depthScale;

    if (std::find(std::begin(kTwinkleViews), std::end(kTwinkleViews), viewNumber) !=
        std::end(kTwinkleViews)) {
        int32_t size = 0;
        const iBlock bytes(static_cast<uint8_t*>(gKzResourceMgr->Load(kKzResTwinkles, viewNumber, &size)));
        KzByteReader in(bytes.get(), static_cast<size_t>(size));
        const int32_t count = in.I32();
        // The block is a count followed by 8 bytes per point, so 3 points need exactly 28 bytes.
        // Ok is tested first, so that size - 4 is not worked out for a block too short to hold the
        // count.
        if (!in.Ok() || count < 0 || count > kMostTwinkles ||
            static_cast<size_t>(count) * 8 != static_cast<size_t>(size) - 4) {
            KzFatal("Damaged twinkle points", ("view " + std::to_string(viewNumber)).c_str());
        }
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = in.I32();
            const int32_t y = in.I32();
            // RestoreBackground uses these points as indexes without checking them again, so a
            // point outside the picture must stop here.
            if (x < 0 || x >= w || y < 0 || y >= h) {
                KzFatal("Damaged twinkle points",
                        ("a point outside view " + std::to_string(viewNumber)).c_str());
            }
            twinkles.push_back(x);
            twinkles.push_back(y);
        }
    }

    hotSpots = std::make_unique<KzHotSpotList>(viewNumber);
    KzForEach<KzHotSpot>(hotSpots->spots, [this](KzHotSpot* spot) { TransposePolygon(*spot); });

    for (int32_t k = 0; k < record.graphics; ++k) {
        // The graphics of view 2000 are 200000, 200001 and so on. The file is opened only to see
        // whether it is there, and the temporary closes it again. A missing one is reported and
        // passed over, and the view still opens.
        const int32_t graphic = viewNumber * 100 + k;
        if (std::unique_ptr<KzFile>(gKzResourceMgr->Open(kKzResSprite, graphic)) == nullptr) {
            const std::string text =
                "Background animation missing: " + KzResourceLoosePath(kKzResSprite, graphic);
            if (gKzInterfaceMgr != nullptr) {
                gKzInterfaceMgr->DebugText(text.c_str());
            }
            continue;
        }
        auto* shown = new KzGraphic(graphic, &pictureSurface, &depthPixels);
        AttachGraphic(shown);
        // AttachGraphic returns nothing, so the owner shows whether it took the graphic. One that
        // did not fit is in no list of the view and has to be deleted here.
        if (shown->Owner() != &graphics) {
            delete shown;
            continue;
        }
        shown->Draw(1);
    }
}

KzRoomView::~KzRoomView() {
    // A portrait shown through the view comes off while its picture is here.
    talkerPlace.reset();
    // The object pictures are told and unlinked but not deleted, while the graphics are the view's
    // own and are deleted. That loop asks for the first node again after each deletion and so
    // relies on a deleted graphic leaving its list.
    KzForEach<KzObjectPicture>(objectPictures, [](KzObjectPicture* shown) { shown->ViewGone(); });
    objectPictures.UnlinkAll();
    for (KzListNode* node = graphics.First(); node != nullptr; node = graphics.First()) {
        delete static_cast<KzGraphic*>(node);
    }
    // Another view may already be the current one, and its pointer must then stay.
    if (host != nullptr && host->currentView == this) {
        host->currentView = nullptr;
    }
}

// Angles fall as columns rise, and the result is the angle at the far edge of the column. For a
// full circle from -180 to 180 degrees in 360 columns, column 0 gives 179 and column 359 gives
// -180.
double KzRoomView::ColumnAngle(int32_t column) const {
    return picture->upper - (column + 1) * (picture->upper - picture->lower) / picture->columns;
}

// Turns a point (x, y) into (y, w - x - 1) and rebuilds the box from the turned points: in a
// picture 100 columns wide, (10, 5) becomes (5, 89). Turning twice does not lead back, so it must
// run once per polygon. The point is copied first because its slot is overwritten.
void KzRoomView::TransposePolygon(KzHotSpot& polygon) const {
    const int32_t w = picture->columns;
    for (int32_t i = 0; i < polygon.pointCount; ++i) {
        const KzPoint p = polygon.points[i];
        polygon.points[i] = KzPoint{p.y, w - p.x - 1};
        const KzPoint& q = polygon.points[i];
        if (i == 0) {
            polygon.box = KzRect{q.x, q.y, q.x, q.y};
        } else {
            polygon.box = KzRect{std::min(polygon.box.left, q.x), std::min(polygon.box.top, q.y),
                                 std::max(polygon.box.right, q.x), std::max(polygon.box.bottom, q.y)};
        }
    }
}

// Gives the place in the picture, not on the screen, with the column in out[0] and the row in
// out[1]; ScreenToWorldByDepth takes them the other way round. The result is not held to the
// picture. With angles from -pi to pi in 3600 columns, angle 0 gives column 1799, and a point at
// the camera's height gives the middle row.
int32_t* KzRoomView::WorldToScreen(int32_t out[2], const KzVector& point) {
    const KzVector v = point.Subtract(record.position);
    double angle = std::atan2(v.y, v.x);
    while (angle < picture->lower) {
        angle += kTwoPi;
    }
    // Steps back a turn only if the angle then still lies in the picture's range. For a picture of
    // less than a full circle an angle beyond its edge stays beyond it. The small tolerance keeps
    // rounding from throwing an angle at the upper edge round to the other side.
    while (angle > picture->upper + 1e-12 && angle - kTwoPi >= picture->lower) {
        angle -= kTwoPi;
    }
    const double flat = std::sqrt(v.x * v.x + v.y * v.y);
    const double h2 = picture->rows / 2.0;
    // Column i spans the angles up to upper - (i + 1) x step; its middle is
    // half a column on.
    const double column = (picture->upper - angle) * picture->ColumnsPerRadian() - 1.0;
    const double row = flat > 0.0 ? h2 - h2 * kFocalK * v.z / flat : 0.0;
    out[0] = static_cast<int32_t>(std::lround(column));
    out[1] = static_cast<int32_t>(std::lround(row));
    return out;
}

// Takes the row in point[0] and the column in point[1], both held to the picture. A depth sample
// of 65535 stands for depthScale units of level distance from the camera. The height follows by
// reversing the row formula of WorldToScreen.
KzVector& KzRoomView::ScreenToWorldByDepth(KzVector& out, const int32_t point[2]) {
    const int32_t row = std::clamp(point[0], 0, picture->rows - 1);
    const int32_t column = std::clamp(point[1], 0, picture->columns - 1);
    const double d =
        picture->depth[static_cast<size_t>(column) * picture->rows + row] * record.depthScale / 65535.0;
    const double h2 = picture->rows / 2.0;
    out = record.position.Add(
        KzVector{d * columnCos[column], d * columnSin[column], d * (h2 - row) / (h2 * kFocalK)});
    return out;
}

KzVector& KzRoomView::PlayPointToWorldByDepth(KzVector& out, const KzPoint& point) {
    const KzPoint image = panorama != nullptr ? panorama->ScreenToImage(point) : point;
    // The image point has the column in x and the row in y, so the two change places here.
    const int32_t picturePoint[2] = {image.y, image.x};
    return ScreenToWorldByDepth(out, picturePoint);
}

void KzRoomView::SetLightColour(const KzVector& colour) {
    if (!iFinite(colour)) {
        return;
    }
    // Set before the early return: Deactivate clears the flag but keeps lightColour, so setting
    // the same colour again must still switch the tint on. The table is still filled for that
    // colour.
    tinted = !(colour.x == 1.0 && colour.y == 1.0 && colour.z == 1.0);
    if (colour == lightColour) {
        return;
    }
    lightColour = colour;
    if (background != nullptr) {
        background->SetLight(colour);
    }
    for (size_t pixel = 0; pixel < lookup.size(); ++pixel) {
        lookup[pixel] = KzTintPixel(static_cast<uint16_t>(pixel), colour, is555);
    }
    if (host != nullptr && host->objects != nullptr) {
        KzForEach<KzWorldObject>(*host->objects, [&colour](KzWorldObject* object) {
            if (object->type == kKzCharacterType || object->type == kKzItemType ||
                object->type == kKzFreeModelType) {
                if (KzSceneModel* model = KzSceneModelOf(object)) {
                    model->SetLight(colour);
                }
            }
        });
    }
    // The working picture still holds the old colours. An empty rectangle makes MarkVisible mark
    // the visible columns at full height and makes Update draw the whole view.
    previousRect = KzRect{};
}

// The strength falls by amplitude / ms per millisecond, so it is spent after ms: 0.5 over 1000 ms
// loses 0.0005 each. Setting lastShake to 0 lets StepShake make the first jolt without waiting.
void KzRoomView::Shake(int32_t ms, double amplitude) {
    if (!std::isfinite(amplitude) || ms <= 0) {
        return;
    }
    shaking = true;
    shake.Set(0.0, amplitude, amplitude / ms, KzValueAnimator::kRun | KzValueAnimator::kDescending);
    shake.value = amplitude;
    shakeAmplitude = amplitude;
    lastShake = 0;
}

// Marks picture columns for RestoreBackground, with the rows widened to multiples of 4: rows 5 to
// 10 become 4 to 12. A column holds one span, so rows 4 to 8 and 40 to 44 merge into 4 to 44. The
// return value is the rectangle's bottom, whether or not something was marked.
int32_t KzRoomView::RedrawRect(const KzRect& rect) {
    const int32_t w = picture->columns;
    const int32_t top = std::max(0, rect.top & ~3);
    const int32_t bottom = std::min(picture->rows, (rect.bottom + 3) & ~3);
    if (bottom <= top) {
        return rect.bottom;
    }
    for (int32_t x = rect.left; x < rect.right; ++x) {
        int32_t c = x;
        if (picture->Wraps()) {
            // The remainder of a negative number is negative in C++, hence the second step: with
            // 100 columns, -3 becomes 97.
            c = ((x % w) + w) % w;
        } else if (c < 0 || c >= w) {
            continue;
        }
        if (columnDirty[c] == 0) {
            columnDirty[c] = 1;
            spanTop[c] = static_cast<int16_t>(top);
            spanBottom[c] = static_cast<int16_t>(bottom);
        } else {
            spanTop[c] = static_cast<int16_t>(std::min<int32_t>(spanTop[c], top));
            spanBottom[c] = static_cast<int16_t>(std::max<int32_t>(spanBottom[c], bottom));
        }
    }
    return rect.bottom;
}

bool KzCameraShowsPicture(const KzCameraRecord& record, int32_t picture) {
    // Keeps the search inside the array even for a record whose count was not set by
    // KzParseCameraRecord.
    const int32_t count = std::clamp(record.objectPictureCount, 0, KzCameraRecord::kMostObjectPictures);
    return std::find(record.objectPictures, record.objectPictures + count, picture) !=
           record.objectPictures + count;
}

KzRect KzRoomView::GraphicRect(const KzGraphic& graphic) {
    // On the turned surface x runs down a picture column and y across columns.
    const KzRect r = graphic.GetRect();
    return KzRect{r.top, r.left, r.bottom, r.right};
}

// Made at the first request and owned by the view, so the pointer must not be used once the view
// is gone.
KzTalkerAnimator* KzRoomView::TalkerPlace() {
    if (talkerPlace == nullptr) {
        talkerPlace = std::make_unique<KzViewTalkerPlace>(*this);
    }
    return talkerPlace.get();
}

bool KzRoomView::PreparePicture(KzGraphic* graphic) {
    if (!graphic->TurnCels(picture->originColumn, picture->columns)) {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->DebugText("A graphic does not fit the turned picture of its view");
        }
        return false;
    }
    // The palette, target and depth go in before SaveBackground, which needs to know the picture
    // that the cel lies on.
    graphic->SetPalette(palette);
    graphic->target = &pictureSurface;
    graphic->depth = &depthPixels;
    // What lies beneath the cel, for the frames keyed against it.
    graphic->SaveBackground();
    return true;
}

// A graphic already in the list keeps its place in it; one from another list is unlinked first. A
// null graphic or one that does not fit is not added, and callers learn this only from its owner.
void KzRoomView::AttachGraphic(KzGraphic* graphic) {
    if (graphic == nullptr || !PreparePicture(graphic)) {
        return;
    }
    if (graphic->Owner() != &graphics) {
        graphic->Unlink();
        graphics.Append(graphic);
    }
    graphic->home = &graphics;
}

// AnimateGraphics walks the list from the front, so the first graphic is drawn before the others
// and they lie over it. The owner test leaves out a graphic that AttachGraphic refused.
void KzRoomView::AttachGraphicFirst(KzGraphic* graphic) {
    AttachGraphic(graphic);
    if (graphic != nullptr && graphic->Owner() == &graphics && graphics.First() != graphic) {
        graphics.Prepend(graphic);
    }
}

void KzRoomView::AnimateGraphics(const KzRect& visible) {
    const int32_t w = picture->columns;
    // On a picture that wraps, the rectangle is also tried one picture width to either side. With
    // 1000 columns and columns 900 to 1100 visible, a graphic at 10 to 50 counts as 1010 to 1050
    // and is seen. Graphics out of sight are not drawn, so their animation waits.
    const auto meets = [&visible](const KzRect& r, int32_t shift) {
        return r.left + shift < visible.right && r.right + shift > visible.left && r.top < visible.bottom &&
               r.bottom > visible.top;
    };
    for (KzListNode* node = graphics.First(); node != nullptr;) {
        // Taken before Draw, which may unlink the graphic or lead to its deletion. The rectangle
        // is read early for the same reason, as RedrawRect needs it afterwards.
        KzListNode* const next = node->Next();
        auto* graphic = static_cast<KzGraphic*>(node);
        const KzRect r = GraphicRect(*graphic);
        if (meets(r, 0) || (picture->Wraps() && (meets(r, w) || meets(r, -w)))) {
            // An animation that ends leaves its list: one that tells nobody
            // stays the view's, showing its last frame; one that tells its
            // owner may be deleted by it, so nothing of it is read after.
            const bool told = graphic->IsSet();
            const int32_t drawn = graphic->Draw(0);
            if (!told && graphic->Owner() == nullptr) {
                graphics.Append(graphic);
            }
            if (drawn != 0) {
                RedrawRect(r);
            }
        }
        node = next;
    }
}

void KzRoomView::ApplyDetailSetting() {
    panorama->SetDrawMode(iDrawMode(is555, record.wave));
}

void KzRoomView::Activate() {
    if (gKzGame != nullptr) {
        gKzGame->panoramaPicture[0] = picture->rows * 2;
        gKzGame->panoramaPicture[1] = picture->rows;
        gKzGame->panoramaPicture[2] = picture->columns;
        // The view rectangle may differ from the one the constructor saw, so the area and the
        // focal length are set anew.
        const KzRect& area = gKzGame->viewRect;
        panorama->SetRect(area);
        panorama->SetFocalLength(area.Height() * kFocalK / area.Width());
        panorama->SetTarget(&gKzGame->surface);
    }
    panorama->SetPan(pan, 0);
    if (background != nullptr) {
        background->AttachToView(this);
        background->SetLight(lightColour);
    }
    // The first Follow then jumps to the hero instead of gliding, Update draws the whole area, and
    // MarkVisible restores the visible columns in full. Marks left in columnDirty from an earlier
    // showing are dropped.
    firstFrame = true;
    drawnWhole = false;
    previousRect = KzRect{};
    std::fill(columnDirty.begin(), columnDirty.end(), 0);
}

void KzRoomView::Deactivate() {
    tinted = false;
}

// Sets zoom from the hero's distance and pan from the direction to the hero. With first set both
// take their values at once, without the limits on speed.
void KzRoomView::Follow(const KzVector& target, bool first) {
    const KzVector v = target.Subtract(record.position);
    double angle = std::atan2(v.y, v.x);
    while (angle < picture->lower) {
        angle += kTwoPi;
    }
    const int32_t ms = gKzGame != nullptr ? gKzGame->frameTime : 20;

    double z = (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) - record.nearDistance) * zoomFactor + 1.0;
    if (!first) {
        // In a frame of 20 ms the zoom may change by 0.012. The range below is applied after this
        // limit, so the zoom stays inside it in either case.
        const double most = kZoomRate * ms;
        z = std::clamp(z, zoom - most, zoom + most);
    }
    z = picture->LimitedHeight() ? std::clamp(z, 1.03, 1.2) : std::clamp(z, 1.01, 1.5);
    if (z != zoom) {
        zoom = z;
        panorama->SetZoom(zoom);
    }

    // The pan is a picture column in 16.16 fixed point: column 1800 is 117964800. It is held to
    // the range of 32 bits before the casts.
    const double target16 = (picture->upper - angle) * picture->ColumnsPerRadian() * 65536.0;
    const double limit = 2147483647.0;
    int64_t want = static_cast<int64_t>(std::clamp(target16, -limit, limit));
    // A picture with two ends is panned by at most one column per millisecond, so 20 columns in 20
    // ms. A wrapping picture is set directly, because a limited pan would sweep back round the
    // whole picture when the hero crosses the seam.
    if (!first && !picture->Wraps()) {
        const int64_t most = static_cast<int64_t>(ms) * 65536;
        want = std::clamp<int64_t>(want, static_cast<int64_t>(pan) - most, static_cast<int64_t>(pan) + most);
    }
    pan = static_cast<int32_t>(want);
}

// Jolts are handed to the panorama only; pan keeps the steady value, so Follow does not build on
// them. A new jolt comes at most every 50 ms, and the last one is held in between. At a strength
// of 0.5 the pan moves by up to about two columns either way. When the strength reaches 0, pan and
// tilt return to rest.
void KzRoomView::StepShake() {
    if (!shaking || gKzGame == nullptr) {
        panorama->SetPan(pan, 0);
        return;
    }
    shake.Step(gKzGame->frameTime);
    if (gKzGame->gameClock - lastShake < 50 && lastShake != 0) {
        panorama->SetPan(pan + shakeStep * 16, panorama->Tilt());
        return;
    }
    lastShake = gKzGame->gameClock;
    const int32_t a = static_cast<int32_t>(std::min(32767.0, std::max(0.0, shake.Value()) * 32767.0));
    if (a == 0) {
        shaking = false;
        shakeStep = 0;
        panorama->SetPan(pan, 0);
        return;
    }
    shakeStep = gKzGame->Random(a) - a / 2;
    panorama->SetPan(pan + shakeStep * 16, (gKzGame->Random(a / 2) - a / 4) * 16);
}

// Reads the pan the panorama shows, jolt included, so that the models shake with the picture. It
// must therefore run after StepShake and before the objects are updated and drawn. At heading 0
// the camera looks along x, with right along -y and down along -z.
void KzRoomView::Orient() {
    const int32_t shown = panorama->Pan();
    heading = picture->upper - shown / (picture->ColumnsPerRadian() * 65536.0);
    const double c = std::cos(heading);
    const double s = std::sin(heading);
    // Camera rows: right, down, forward.
    rotation = KzMatrix(s, -c, 0.0, 0.0, 0.0, -1.0, c, s, 0.0);
    verticalScale = panorama->Focal() * panorama->Zoom();
    focalFactor = verticalScale;
    if (gKzSoundMgr != nullptr) {
        // The listener's rows are forward, left and up, unlike the camera's right, down and
        // forward.
        gKzSoundMgr->SetListenerMatrix(record.position, KzMatrix(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0));
    }
}

void KzRoomView::MarkVisible(const KzRect& visible) {
    if (visible == previousRect) {
        return;
    }
    // Only columns that came into sight since the last drawn frame are marked: from 100..740 to
    // 110..750 that is 740..750. After a jump to 2000..2640 the gap from 740 is marked as well. An
    // empty previous rectangle marks all the visible columns.
    if (previousRect.IsEmpty()) {
        RedrawRect(KzRect{visible.left, 0, visible.right, picture->rows});
    } else {
        if (visible.left < previousRect.left) {
            RedrawRect(KzRect{visible.left, 0, previousRect.left, picture->rows});
        }
        if (visible.right > previousRect.right) {
            RedrawRect(KzRect{previousRect.right, 0, visible.right, picture->rows});
        }
    }
}

// Copies the marked spans from the background to the working picture, through the tint table when
// the view is tinted. The spans of an unmarked column are stale and must not be read.
void KzRoomView::RestoreBackground() {
    const int32_t w = picture->columns;
    const int32_t h = picture->rows;
    uint16_t* const working = picture->working.data();
    const uint16_t* const background = picture->background.data();
    for (int32_t c = 0; c < w; ++c) {
        if (columnDirty[c] == 0) {
            continue;
        }
        const size_t base = static_cast<size_t>(c) * h;
        const int32_t bottom = std::min<int32_t>(spanBottom[c], h);
        if (tinted) {
            for (int32_t r = spanTop[c]; r < bottom; ++r) {
                working[base + r] = lookup[background[base + r] & (lookup.size() - 1)];
            }
        } else if (bottom > spanTop[c]) {
            std::memcpy(working + base + spanTop[c], background + base + spanTop[c],
                        static_cast<size_t>(bottom - spanTop[c]) * 2);
        }
    }
    if (!twinkles.empty() && gKzGame != nullptr) {
        // A longer frame makes a flash likelier: about 1 in 80 at 20 ms and 1 in 50 from 50 ms on.
        // The points are written in each call, marked or not, so a point that flashed goes back to
        // its background pixel. A flash adds 8 of 31 to the channels.
        const int32_t chance = 100 - std::min(gKzGame->frameTime, 50);
        for (size_t i = 0; i + 1 < twinkles.size(); i += 2) {
            const size_t at = static_cast<size_t>(twinkles[i]) * h + twinkles[i + 1];
            uint16_t pixel = background[at];
            if (gKzGame->Random(chance) == 0) {
                const uint32_t r = std::min<uint32_t>(((pixel >> (is555 != 0 ? 10 : 11)) & 31) + 8, 31);
                const uint32_t g = is555 != 0 ? std::min<uint32_t>(((pixel >> 5) & 31) + 8, 31)
                                              : std::min<uint32_t>(((pixel >> 6) & 31) + 8, 31);
                const uint32_t b = std::min<uint32_t>((pixel & 31) + 8, 31);
                pixel =
                    static_cast<uint16_t>(is555 != 0 ? (r << 10) | (g << 5) | b : (r << 11) | (g << 6) | b);
            }
            working[at] = pixel;
        }
    }
    // The marks are used up only here. While the interface covers the view Update returns earlier,
    // so marks made meanwhile are kept for the next drawn frame.
    std::fill(columnDirty.begin(), columnDirty.end(), 0);
}

// Writes the picture's depth to the depth map, but only in the screen spans marked this frame;
// elsewhere the map keeps what it had.
void KzRoomView::FillDepthBuffer() {
    if (gKzGame == nullptr || gKzGame->depthMap == nullptr) {
        return;
    }
    const KzRect& area = panorama->Rect();
    const int32_t w = std::min(area.Width(), kColumns);
    const int32_t h = picture->rows;
    // The pitch is in bytes, the map in 16-bit samples.
    const int32_t depthRow = gKzGame->depthPitch / 2;
    for (int32_t x = 0; x < w; ++x) {
        if (dirtyTop[x] == kNoSpan || dirtyBottom[x] <= dirtyTop[x]) {
            continue;
        }
        const int32_t column = panorama->PictureColumn(x);
        if (column < 0 || column >= picture->columns) {
            continue;
        }
        // Distance along the ray to planar depth: x cos of the column's angle.
        const auto factor = static_cast<int64_t>(panorama->ColumnCosine(x) * 65536.0);
        const uint16_t* samples = picture->depth.data() + static_cast<size_t>(column) * h;
        const int32_t top = std::max<int32_t>(dirtyTop[x], 0);
        const int32_t bottom = std::min<int32_t>(dirtyBottom[x], area.Height());
        double row0 = 0.0;
        double step = 0.0;
        panorama->RowMapping(x, row0, step);
        for (int32_t y = top; y < bottom; ++y) {
            const int32_t r = std::clamp(static_cast<int32_t>(row0 + y * step), 0, h - 1);
            gKzGame->depthMap[static_cast<size_t>(y) * depthRow + x] =
                static_cast<uint16_t>((samples[r] * factor) >> 16);
        }
    }
}

// Looks for the noun at every step-th pixel and returns the hit nearest to the middle of all hits.
// The middle itself may lie off a bent or divided spot. A spot smaller than the step can be
// missed; point is then left as it was and the result is false. The point counts from the corner
// of the panorama's area.
bool KzRoomView::HotSpotPoint(int32_t noun, KzPoint& point, int32_t step) {
    if (hotSpots == nullptr || panorama == nullptr || step < 1) {
        return false;
    }
    const KzRect area = panorama->Rect();
    std::vector<KzPoint> on;
    double sx = 0.0;
    double sy = 0.0;
    for (int32_t y = 0; y < area.Height(); y += step) {
        for (int32_t x = 0; x < area.Width(); x += step) {
            // The polygons were turned by TransposePolygon, so the point is looked up with the row
            // first.
            const KzPoint picture{static_cast<int32_t>(panorama->PictureRow(x, y)),
                                  panorama->PictureColumn(x)};
            if (hotSpots->FindAt(picture) == noun) {
                on.push_back(KzPoint{x, y});
                sx += x;
                sy += y;
            }
        }
    }
    if (on.empty()) {
        return false;
    }
    sx /= static_cast<double>(on.size());
    sy /= static_cast<double>(on.size());
    double nearest = 1e30;
    for (const KzPoint& p : on) {
        const double d = (p.x - sx) * (p.x - sx) + (p.y - sy) * (p.y - sy);
        // Of equally near hits the first one found, the upper or left one, is kept.
        if (d < nearest) {
            nearest = d;
            point = p;
        }
    }
    return true;
}

// Works from the rotation and scale that Orient set for the last frame. The point counts from the
// corner of the area and is held inside it.
KzVector& KzRoomView::ScreenToWorld(KzVector& out, const KzPoint& point) {
    const KzRect& area = panorama->Rect();
    const int32_t x = std::clamp(point.x, 0, area.Width() - 1);
    const int32_t y = std::clamp(point.y, 0, area.Height() - 1);
    const int32_t column = std::clamp(panorama->PictureColumn(x), 0, picture->columns - 1);
    const int32_t row = std::clamp(static_cast<int32_t>(panorama->PictureRow(x, y)), 0, picture->rows - 1);
    double sample =
        picture->depth[static_cast<size_t>(column) * picture->rows + row] * panorama->ColumnCosine(x);
    if (gKzGame != nullptr && gKzGame->depthMap != nullptr) {
        // The nearer of the picture and the depth map counts. Both are planar depths here, since
        // the picture's sample was multiplied by the column's cosine.
        sample = std::min<double>(sample,
                                  gKzGame->depthMap[static_cast<size_t>(y) * (gKzGame->depthPitch / 2) + x]);
    }
    const double d = sample * record.depthScale / 65535.0;
    const double cx = area.Width() / 2.0;
    const double cy = area.Height() / 2.0;
    // The focal length in pixels is verticalScale times half the width. With 2.5 and a width of
    // 640 that is 800, so a point 80 pixels right of the middle at depth 100 lies 10 units to the
    // right.
    const double o = d / (verticalScale * cx);
    const KzVector local{o * (x - cx), o * (y - cy), d};
    // The rows of the rotation are the camera's axes in world space.
    const KzVector right{rotation.At(0, 0), rotation.At(0, 1), rotation.At(0, 2)};
    const KzVector down{rotation.At(1, 0), rotation.At(1, 1), rotation.At(1, 2)};
    const KzVector forward{rotation.At(2, 0), rotation.At(2, 1), rotation.At(2, 2)};
    out = record.position.Add(right.Multiply(local.x))
              .Add(down.Multiply(local.y))
              .Add(forward.Multiply(local.z));
    return out;
}

KzBackgroundModel* KzRoomView::BackgroundModel() {
    return background.get();
}

// Turns the view black at once and lets Update raise the light in 8 steps. The first step is due
// at the next Update, so a fade of 800 ms steps every 100 ms and is at its target after about 700.
// A target that is not finite becomes 1.0.
void KzRoomView::Fade(int32_t ms, double target) {
    fadeTarget = std::isfinite(target) ? target : 1.0;
    fadeSteps = 8;
    fadeEvery = std::max(ms / 8, 1);
    fadeNext = gKzGame != nullptr ? gKzGame->gameClock : 0;
    SetLightColour(KzVector{0.0, 0.0, 0.0});
}

// Returns 1 only when the view was drawn, and 0 without a game or while the interface covers the
// view.
int32_t KzRoomView::Update() {
    KzGame* game = gKzGame;
    if (game == nullptr) {
        return 0;
    }
    if (fadeSteps > 0 && game->gameClock - fadeNext >= 0) {
        // With fadeSteps falling from 8 to 1 the level goes from 1/8 of the target to the whole of
        // it.
        const double level = fadeTarget * (9 - fadeSteps) / 8.0;
        --fadeSteps;
        fadeNext = game->gameClock + fadeEvery;
        SetLightColour(KzVector{level, level, level});
    }
    const bool first = firstFrame;
    firstFrame = false;
    if (game->hero != nullptr) {
        Follow(game->hero->position, first);
    }
    StepShake();
    Orient();
    panorama->Advance(game->frameTime);
    const KzRect visible = panorama->VisibleImageRect();
    AnimateGraphics(visible);
    const bool covered = gKzInterfaceMgr != nullptr && gKzInterfaceMgr->IsViewCovered() != 0;
    const bool network = KzNetworkGame();
    // A covered view stops here in a local game, so its objects stand still. In a network game
    // they go on being updated, and only the drawing is left out.
    if (covered && !network) {
        return 0;
    }
    // The spans are read further down before a model is drawn, so the updates that follow this
    // call have to mark them.
    ClearSpans();
    if (background != nullptr) {
        background->Update();
    }
    host->UpdateObjects();
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->UpdateEffects();
    }
    if (gKzParticleSystem != nullptr) {
        gKzParticleSystem->Update();
    }
    if (covered) {
        return 0;
    }
    // The whole view when the picture moved, rippled or changed its colours;
    // else only where the models were and are, and what the interface marked.
    const bool effects =
        (gKzSpellMgr != nullptr && (!gKzSpellMgr->effects.IsEmpty() || !gKzSpellMgr->underlay.IsEmpty())) ||
        (gKzParticleSystem != nullptr && gKzParticleSystem->LiveCount() > 0);
    // Compares with the rectangle, pan, tilt and zoom of the last drawn frame, so it must come
    // before those are overwritten below. MarkVisible needs the old rectangle too.
    const bool whole = !drawnWhole || effects || (panorama->DrawMode() & 1) != 0 || visible != previousRect ||
                       panorama->Pan() != drawnPan || panorama->Tilt() != drawnTilt ||
                       panorama->Zoom() != drawnZoom;
    MarkVisible(visible);
    const KzRect& area = panorama->Rect();
    // Screen columns whose picture column is restored this frame (a graphic
    // or the room redrew it) are drawn whole while the picture stands still.
    bool restored[kColumns] = {};
    // Has to be read before RestoreBackground, which clears columnDirty. A whole draw covers these
    // columns anyway.
    if (!whole) {
        for (int32_t x = 0; x < std::min(area.Width(), kColumns); ++x) {
            const int32_t c = panorama->PictureColumn(x);
            restored[x] = c >= 0 && c < picture->columns && columnDirty[c] != 0;
        }
    }
    RestoreBackground();
    previousRect = visible;
    KzRect drawn = whole ? area : KzRect{};
    for (int32_t x = 0; x < kColumns; ++x) {
        int32_t top = kNoSpan;
        int32_t bottom = 0;
        const auto widen = [&top, &bottom](int32_t t, int32_t b) {
            if (t < b) {
                top = std::min(top, t);
                bottom = std::max(bottom, b);
            }
        };
        if (dirtyTop[x] != kNoSpan) {
            widen(dirtyTop[x], dirtyBottom[x]);
        }
        if (restored[x]) {
            widen(0, area.Height());
        }
        // Where a model stood in the last frame the panorama must cover it again: rows 100 to 200
        // then and 120 to 220 now redraw 100 to 220. Before the first whole frame the old spans
        // mean nothing and are passed over.
        if (drawnWhole && modelTop[x] != kNoSpan) {
            widen(modelTop[x], modelBottom[x]);
        }
        const int32_t sx = x + area.left;
        if (sx < KzGame::kScreenWidth) {
            // The game's spans are in screen coordinates, while the view's count from the top of
            // its area.
            widen(game->dirtyTop[sx] - area.top, game->dirtyBottom[sx] - area.top);
        }
        redrawTop[x] = top;
        redrawBottom[x] = bottom;
        if (top < bottom) {
            drawn = drawn.Union(KzRect{area.left + x, area.top + top, area.left + x + 1, area.top + bottom});
        }
        // Kept for the next frame, and only after the old values were used above.
        modelTop[x] = dirtyTop[x];
        modelBottom[x] = dirtyBottom[x];
    }
    game->ClearDirtySpans();
    drawnWhole = true;
    drawnPan = panorama->Pan();
    drawnTilt = panorama->Tilt();
    drawnZoom = panorama->Zoom();
    {
        // The surface stays locked for all the drawing in this block and is released at its end,
        // before AfterDraw runs.
        KzSurfaceLock lock(game->surface);
        if (whole) {
            panorama->Draw();
        } else {
            panorama->Draw(redrawTop, redrawBottom);
        }
        // The second list's pictures of the room lie on the panorama,
        // beneath the models.
        if (gKzSpellMgr != nullptr) {
            gKzSpellMgr->DrawUnderlayEffects();
        }
        // The picture's depth replaces the last frame's depth in the marked spans, so it must be
        // in place before the background model and the objects are drawn.
        FillDepthBuffer();
        if (background != nullptr) {
            background->Draw();
        }
        if (host->objects != nullptr) {
            KzForEach<KzWorldObject>(*host->objects, [](KzWorldObject* object) {
                if (object->active != 0) {
                    object->Draw();
                }
            });
        }
        if (gKzSpellMgr != nullptr) {
            gKzSpellMgr->DrawEffects();
        }
        if (gKzParticleSystem != nullptr) {
            gKzParticleSystem->Draw();
        }
    }
    if (host->objects != nullptr) {
        // Runs from the last object to the first, the reverse of the drawing order.
        for (KzListNode* node = host->objects->Last(); node != nullptr; node = node->Previous()) {
            auto* object = static_cast<KzWorldObject*>(node);
            if (object->active != 0) {
                object->AfterDraw();
            }
        }
    }
    game->AddDirtyRect(panorama->Rect());
    if (gKzInterfaceMgr != nullptr) {
        // Interface pages over the view were painted over where it was redrawn, so they are drawn
        // again there, and only inside the view's area.
        gKzInterfaceMgr->RedrawPagesOver(drawn.Intersection(area));
    }
    return 1;
}
