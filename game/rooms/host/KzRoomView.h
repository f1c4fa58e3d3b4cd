// One camera view of a room: the room's pre-rendered background as a
// cylindrical panorama that turns and zooms to follow the hero, its depth map
// for depth-testing models and for turning screen points back into world
// points, the light tint of the background and the room's models, the shake,
// the twinkling points, and the room's drawing in its fixed order each frame.
//
// The first two slots are the list node's (destructor, unlink); scene modules
// call slots 2-7 in the order below.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/rooms/host/KzPanoramaView.h"
#include "game/scene/KzWorldView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KzBackgroundModel;
class KzGraphic;
class KzHotSpot;
class KzHotSpotList;
class KzRoomHost;
class KzTalkerAnimator;
class KzViewTalkerPlace;

// The camera record of a view (resource type 3, docs/formats/camera-record.md).
struct KzCameraRecord {
    static constexpr size_t kSize = 1192;
    static constexpr int32_t kMostGraphics = 64;
    static constexpr int32_t kMostObjectPictures = 20;

    int32_t room = 0;
    int32_t camera = 0;
    int32_t graphics = 0; // background graphics, view number x 100 + k
    int32_t wave = 0;
    int32_t autoTint = 0;        // non-zero: the daylight of the time of day tints the view
    int32_t backgroundModel = 0; // the view's 3D background model (0: none)
    // The pictures of the room's 2D objects that lie over this view.
    int32_t objectPictures[kMostObjectPictures] = {};
    int32_t objectPictureCount = 0;
    KzVector position;
    double depthScale = 0.0; // world distance = sample x scale / 65535
    double nearDistance = 0.0;
    double farDistance = 0.0;
    uint8_t palette[256][4] = {};
};

// Reads a camera record; false with the reason when it is short, has the
// wrong magic or version, or holds a field out of range.
bool KzParseCameraRecord(const uint8_t* data, size_t size, KzCameraRecord& out, std::string& error);
// Whether a 2D object's picture lies over the view of the record.
bool KzCameraShowsPicture(const KzCameraRecord& record, int32_t picture);
// The palette's 16-bit colours in the display's format.
void KzPackPalette(const uint8_t palette[256][4], int32_t is555, uint16_t out[256]);
// The colour lookup entry of a pixel under a tint: each channel
// min(31, (c x factor x 65536 + 32768) >> 16); 5-6-5 green by its upper five
// bits with the lowest bit cleared.
uint16_t KzTintPixel(uint16_t pixel, const KzVector& colour, int32_t is555);

class KzRoomView : public KzListNode, public KzWorldView {
public:
    // The focal constant of the pictures.
    static const double kFocalK;

    // Loads the camera record, the panorama with its depth map, the twinkle
    // points of the views that have them and the hot spots of view number v.
    KzRoomView(KzRoomHost* host, int32_t viewNumber);
    ~KzRoomView() override;
    KzRoomView(const KzRoomView&) = delete;
    KzRoomView& operator=(const KzRoomView&) = delete;

    // Slot 2: picture coordinates (column, row) of a world point.
    virtual int32_t* WorldToScreen(int32_t out[2], const KzVector& point);
    // Slot 3: the world point of a picture point (row, column) through the
    // background's depth.
    virtual KzVector& ScreenToWorldByDepth(KzVector& out, const int32_t point[2]);
    // Slot 4: tints the background and the room's models.
    virtual void SetLightColour(const KzVector& colour);
    // Slot 5: shakes the view, the amplitude falling to 0 over ms.
    virtual void Shake(int32_t ms, double amplitude);
    // Slot 6: marks a picture rectangle for restoring from the background;
    // returns its bottom.
    virtual int32_t RedrawRect(const KzRect& rect);
    // Slot 7: makes a graphic draw into the view's picture.
    virtual void AttachGraphic(KzGraphic* graphic);
    // The view's brightness from 0 to the target in 8 steps over ms.
    virtual void Fade(int32_t ms, double target);
    // The view's 3D background model, or null when it has none.
    virtual KzBackgroundModel* BackgroundModel();
    // Slot 10: AttachGraphic, the graphic then taken to the head of the
    // view's list, so that it draws before (under) the view's own graphics.
    virtual void AttachGraphicFirst(KzGraphic* graphic);
    // Slot 11: the world point under a point of the play area (view coordinates, as
    // the mouse shows it less the play area's corner) through the
    // background's depth: the picture point the panorama shows there, with
    // its pan and zoom, looked up in the depth map.
    virtual KzVector& PlayPointToWorldByDepth(KzVector& out, const KzPoint& point);

    // The names other rooms use for the slots above.
    void SetTint(double r, double g, double b) { SetLightColour(KzVector{r, g, b}); }
    void AdoptGraphic(KzGraphic* graphic) { AttachGraphic(graphic); }

    void Activate();
    void Deactivate();
    // The panorama's draw mode from the detail setting, the pixel format and
    // the camera's wave flag.
    void ApplyDetailSetting();
    // Once a frame while current; 1 when the frame was drawn.
    int32_t Update();
    // The world point under a point of the play area (view coordinates):
    // through the frame's depth where a model is nearer, else the background.
    KzVector& ScreenToWorld(KzVector& out, const KzPoint& point);
    // The point of the play area (view coordinates) that a click on the hot
    // spot of a noun uses: of the points, every step-th column and row, that
    // show it, the one nearest their middle; false when the view does not
    // show it.
    bool HotSpotPoint(int32_t noun, KzPoint& point, int32_t step = 2);
    void RestoreBackground();
    void FillDepthBuffer();
    // A hot spot's points turned like the pictures: (x, y) becomes (y,
    // columns - x - 1), that is (row, column); the box is made anew.
    void TransposePolygon(KzHotSpot& polygon) const;

    // Brightness from 0 up to target over ms, in 8 steps (the fade effect).

    int32_t Number() const { return number; }
    int32_t CameraIndex() const { return number % 10; }
    const KzCameraRecord& Camera() const { return record; }
    // Rooms clear and set the automatic tint word while they fade the tint.
    KzCameraRecord& Camera() { return record; }
    KzPanoramaView& Panorama() { return *panorama; }
    KzPanoramaPicture& Picture() { return *picture; }
    // The picture column's angle (column i spans up to upper - (i + 1) x step).
    double ColumnAngle(int32_t column) const;
    double Heading() const { return heading; }
    double VerticalScale() const { return verticalScale; }
    bool Tinted() const { return tinted; }
    bool Shaking() const { return shaking; }
    const std::vector<int32_t>& Twinkles() const { return twinkles; }
    KzHotSpotList* HotSpots() const { return hotSpots.get(); }
    const uint16_t* Palette() const { return palette; }
    // Set while items may not be dropped in this view (the item page holds
    // its drop button).
    int32_t noDrop = 0;
    // Whether a picture column waits for restoring, and its span of rows.
    bool ColumnSpan(int32_t column, int32_t& top, int32_t& bottom) const {
        if (column < 0 || column >= static_cast<int32_t>(columnDirty.size()) || columnDirty[column] == 0) {
            return false;
        }
        top = spanTop[column];
        bottom = spanBottom[column];
        return true;
    }

    KzRoomHost* host;
    KzList graphics; // background graphics (KzGraphic), owned
    // The pictures of the room's 2D objects drawn into this view
    // (KzObjectPicture), owned by their objects.
    KzList objectPictures;

    // Makes a graphic draw into the view's picture, as AttachGraphic does,
    // without taking it into the graphics the view steps; false, with a
    // debug line, when it does not fit the turned picture.
    bool PreparePicture(KzGraphic* graphic);

    // The picture rectangle (columns left to right, rows top to bottom) of a
    // graphic drawn into the turned picture.
    static KzRect GraphicRect(const KzGraphic& graphic);

    // The place that shows a stand-alone talker portrait in this view's
    // picture (KzViewTalkerPlace), made on first use; it goes first when
    // the view goes.
    KzTalkerAnimator* TalkerPlace();

private:
    void Follow(const KzVector& target, bool first);
    void StepShake();
    void Orient();
    void MarkVisible(const KzRect& visible);
    // Steps the graphics that the picture shows and marks what they redrew.
    void AnimateGraphics(const KzRect& visible);

    int32_t number;
    KzCameraRecord record;
    double zoomFactor = 0.0;
    std::unique_ptr<KzPanoramaView> panorama;
    std::unique_ptr<KzBackgroundModel> background; // as the camera record names it
    KzPanoramaPicture* picture = nullptr;          // the cache's
    // The background picture as the surface that graphics draw into: one
    // surface row per picture column, held locked for the view's life; and
    // the depth map's pixels, which depth-coded graphics write.
    KzSurface pictureSurface;
    uint16_t* depthPixels = nullptr;
    double heading = 0.0;
    double verticalScale = 1.0;
    KzRect visibleRect;
    KzRect previousRect;
    std::unique_ptr<KzHotSpotList> hotSpots;
    KzValueAnimator shake;
    bool shaking = false;
    double shakeAmplitude = 0.0;
    int32_t lastShake = 0;
    int32_t shakeStep = 0;
    std::vector<uint8_t> columnDirty;
    std::vector<int16_t> spanTop;
    std::vector<int16_t> spanBottom;
    std::vector<float> columnSin;
    std::vector<float> columnCos;
    bool tinted = false;
    std::vector<uint16_t> lookup;
    std::vector<int32_t> twinkles; // x, y pairs of picture points
    bool firstFrame = true;
    // What the panorama showed when it was last drawn, and the rows of each
    // screen column that the models covered then (redrawn to erase them).
    bool drawnWhole = false;
    int32_t drawnPan = 0;
    int32_t drawnTilt = 0;
    double drawnZoom = 0.0;
    int32_t modelTop[kColumns];
    int32_t modelBottom[kColumns];
    int32_t redrawTop[kColumns];
    int32_t redrawBottom[kColumns];
    uint16_t palette[256] = {};
    int32_t is555 = 0;
    double zoom = 1.0;
    int32_t pan = 0;
    // The fade: brightness steps left and the time of the next.
    int32_t fadeSteps = 0;
    int32_t fadeEvery = 0;
    int32_t fadeNext = 0;
    double fadeTarget = 1.0;
    std::unique_ptr<KzViewTalkerPlace> talkerPlace;
};
