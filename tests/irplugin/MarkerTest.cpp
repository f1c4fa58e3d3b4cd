// Markers and pixmap markers against the spy engine: where the image goes,
// in which colour, what a highlighted pixmap becomes, and the images that
// are refused. The rig's matrices are the identity (positions are clip
// coordinates with W = 1) on a region of 100 x 100 pixels.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRMarker.h"

#include "lib3d/core/EiError.h"

#include <cmath>

namespace {

using MarkerTest = IRTest;

// The rig as a pass leaves it for a geometry: its engine current.
class MarkerRig {
public:
    // Geometry submits draw through the current engine entry. The state keeps a pointer to this
    // object's member, so the rig has to stay where it was built.
    MarkerRig() {
        entry.engine = SpyEngines::Engine(0);
        rig.State()->currentEngineEntry = &entry;
        // While the countdown runs the submit does not read the view, which is why the helpers
        // below can pass null for it.
        rig.State()->idleCountdown = 1 << 30;
    }
    // Tests put a highlight set straight into the state; it is taken out before the inner rig is
    // destroyed.
    ~MarkerRig() { rig.State()->highlightSet = nullptr; }
    IRRendererState* State() { return rig.State(); }
    float ScaleX() { return rig.State()->currentRegionContext->scaleX; }
    float ScaleY() { return rig.State()->currentRegionContext->scaleY; }

private:
    PipelineRig rig;
    IREngineEntry entry{};
};

// One bit a pixel: an 8 x 2 bitmap.
const TVxUns8 kBits[2] = {0xF0, 0x0F};

TVxStatus SubmitMarker(MarkerRig& rig, Point3D at, TVxInt32 dx, TVxInt32 dy, TVxAttributeSet set = nullptr) {
    EiAPIGuard call;
    // The bitmap is 8 pixels wide and 2 high with 1 byte a row. The cast is needed because the
    // field is not const.
    const TVxMarkerData marker = {at, dx, dy, {const_cast<TVxUns8*>(kBits), 8, 2, 1, kVxEndianBig}, set};
    return IRGeometry_SubmitMarker(nullptr, rig.State(), nullptr, &marker);
}

std::vector<SpyCall> Blits() {
    return SpyEngines::Calls(kAxSlot_BlitBitmap);
}

TEST_F(MarkerTest, AMarkerIsDrawnAtItsProjectedPositionMovedByItsOffsets) {
    struct Case {
        const char* name;
        Point3D at;
        TVxInt32 dx, dy;
        bool drawn;
    };
    // The position is tested against the hither and yon planes but not the sides, because the
    // offsets can bring the image back: x = -1.1 lies about 5 pixels left of the region, and an
    // offset of 10 puts it inside. NaN and infinite positions are dropped.
    const Case cases[] = {
        {"at the centre", {0, 0, -0.5f}, 0, 0, true},
        {"negative offsets", {0, 0, -0.5f}, -7, -3, true},
        {"just left of the view, brought back", {-1.1f, 0, -0.5f}, 10, 0, true},
        {"behind the camera", {0, 0, 0.5f}, 0, 0, false},
        {"beyond yon", {0, 0, -1.5f}, 0, 0, false},
        {"not a number", {NAN, 0, -0.5f}, 0, 0, false},
        {"infinitely far left", {-INFINITY, 0, -0.5f}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SpyEngines::ClearCalls();
        MarkerRig rig;
        // A marker that is not drawn still succeeds; the number of blits is what tells the cases
        // apart.
        ASSERT_EQ(SubmitMarker(rig, c.at, c.dx, c.dy), kVxSuccess) << c.name;
        const std::vector<SpyCall> blits = Blits();
        ASSERT_EQ(blits.size(), c.drawn ? 1u : 0u) << c.name;
        if (c.drawn) {
            const TAxTexturedVertex& v = blits[0].vertices[0];
            EXPECT_FLOAT_EQ(v.x, (c.at.x + 1) * rig.ScaleX() + float(c.dx)) << c.name;
            EXPECT_FLOAT_EQ(v.y, (c.at.y - 1) * rig.ScaleY() + float(c.dy)) << c.name;
            // The spy's record stays readable after the engine's bitmap is deleted, so the image
            // can be checked once the submit is over.
            const auto* bitmap = static_cast<const SpyBitmapRecord*>(blits[0].pointer);
            EXPECT_EQ(bitmap->pixelType, 0u);
            EXPECT_EQ(bitmap->image.width, 8);
            EXPECT_EQ(bitmap->image.rowBytes, 1);
            EXPECT_TRUE(bitmap->deleted); // made, drawn and deleted in the one call
        }
    }
}

TEST_F(MarkerTest, TheColourIsHeldToOneAndAlphaIsTheTransparencys) {
    TestSets sets;
    MarkerRig rig;
    const ColorRGB bright = {1.5f, 0.5f, 0.25f};
    ASSERT_EQ(SubmitMarker(rig, {0, 0, -0.5f}, 0, 0, sets.Diffuse(bright)), kVxSuccess);
    const std::vector<SpyCall> blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    // The diffuse red of 1.5 is limited to 1, while the channels within range pass unchanged.
    EXPECT_EQ(blits[0].vertices[0].red, 1.0f);
    EXPECT_EQ(blits[0].vertices[0].green, 0.5f);
    // The transparency in effect is (1, 1, 1): opaque.
    EXPECT_EQ(blits[0].vertices[0].alpha, 1.0f);
}

// A 4 x 2 pixmap in a memory storage; bytes caps the storage (0: all).
class Pixmap {
public:
    Pixmap(TVxPixelType type, std::vector<TVxUns32> texels, size_t bytes = 0) : type(type) {
        // Relies on the order of the enumeration: types up to ARGB32 are taken as 4 bytes a pixel,
        // the later ones as 2. Drawn uses the same rule.
        const TVxUns32 size = type <= kVxPixelTypeARGB32 ? 4 : 2;
        std::vector<TVxUns8> image(texels.size() * size);
        for (size_t i = 0; i < texels.size(); ++i) {
            // Copies the low bytes of each value, which on a little-endian machine are its first;
            // this matches the little-endian order that Marker declares.
            memcpy(image.data() + i * size, &texels[i], size);
        }
        // A cap of 31 makes the storage one byte short of the 32 that 4 x 2 pixels of 4 bytes
        // need, while the pixmap's dimensions stay the same.
        storage = VxMemoryStorage_New(image.data(), static_cast<TVxUns32>(bytes != 0 ? bytes : image.size()));
        rowBytes = 4 * size;
    }
    ~Pixmap() { VxObject_Dispose(storage); }
    TVxPixmapMarkerData Marker(Point3D at, TVxAttributeSet set = nullptr) const {
        // The marker borrows the storage without a reference of its own, so the Pixmap has to
        // outlive each submit that uses it.
        return {at, 0, 0, {storage, 4, 2, rowBytes, 0, type, kVxEndianLittle, kVxEndianLittle}, set};
    }

    TVxPixelType type;
    TVxUns32 rowBytes;
    Object* storage;
};

TVxStatus Submit(MarkerRig& rig, const TVxPixmapMarkerData& marker) {
    EiAPIGuard call;
    return IRGeometry_SubmitPixmapMarker(nullptr, rig.State(), nullptr, &marker);
}

std::vector<TVxUns32> Drawn(TVxPixelType type) {
    const std::vector<SpyCall> blits = Blits();
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. With a
    // wrong count the list stays empty and the caller's comparison fails too.
    EXPECT_EQ(blits.size(), 1u);
    std::vector<TVxUns32> texels;
    if (blits.size() == 1) {
        const auto* bitmap = static_cast<const SpyBitmapRecord*>(blits[0].pointer);
        const size_t size = type <= kVxPixelTypeARGB32 ? 4 : 2;
        for (size_t i = 0; i + size <= bitmap->pixels.size(); i += size) {
            // Cleared first, so that a 16-bit pixel leaves the upper half zero and compares equal
            // to the value it was made from.
            TVxUns32 texel = 0;
            memcpy(&texel, bitmap->pixels.data() + i, size);
            texels.push_back(texel);
        }
    }
    return texels;
}

TEST_F(MarkerTest, APixmapMarkerDrawsItsImageByItsPixelType) {
    const std::vector<TVxUns32> texels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::pair<TVxPixelType, TVxUns32> types[] = {{kVxPixelTypeRGB32, kAxPixel_RGB32},
                                                       {kVxPixelTypeARGB32, kAxPixel_ARGB32},
                                                       {kVxPixelTypeRGB16, kAxPixel_RGB555},
                                                       {kVxPixelTypeARGB16, kAxPixel_ARGB1555}};
    for (const auto& [type, rasteriser] : types) {
        SpyEngines::ClearCalls();
        MarkerRig rig;
        const Pixmap pixmap(type, texels);
        ASSERT_EQ(Submit(rig, pixmap.Marker({0, 0, -0.5f})), kVxSuccess);
        // Without highlighting the pixels arrive unchanged; just the pixel type is translated to
        // the engine's own.
        EXPECT_EQ(Drawn(type), texels) << type;
        EXPECT_EQ(static_cast<const SpyBitmapRecord*>(Blits()[0].pointer)->pixelType, rasteriser);
    }
}

TEST_F(MarkerTest, AHighlightedPixmapIsACopyInTheHighlightColourKeepingItsTransparentPixels) {
    struct Case {
        TVxPixelType type;
        // Colour bits are replaced and alpha is kept: 0x80000000 becomes 0x80FF7F00, and 0x0123
        // becomes 0x7DE0 with its top bit still clear. Types without alpha come out with those
        // bits set, as in 0xFFFF7F00 and 0xFDE0.
        std::vector<TVxUns32> texels, drawn;
    };
    // Highlight diffuse (1, 0.5, 0): 32 bits 0xFF7F00, 16 bits 0x7DE0.
    const Case cases[] = {
        {kVxPixelTypeARGB32,
         {0xFF123456, 0x00123456, 0x80000000, 0xFFFFFFFF, 0, 0, 0, 0},
         {0xFFFF7F00, 0x00FF7F00, 0x80FF7F00, 0xFFFF7F00, 0xFF7F00, 0xFF7F00, 0xFF7F00, 0xFF7F00}},
        {kVxPixelTypeRGB32, {0x00123456, 0, 0, 0, 0, 0, 0, 0}, std::vector<TVxUns32>(8, 0xFFFF7F00)},
        {kVxPixelTypeARGB16,
         {0x8123, 0x0123, 0x8000, 0, 0, 0, 0, 0},
         {0xFDE0, 0x7DE0, 0xFDE0, 0x7DE0, 0x7DE0, 0x7DE0, 0x7DE0, 0x7DE0}},
        {kVxPixelTypeRGB16, {0x0123, 0, 0, 0, 0, 0, 0, 0}, std::vector<TVxUns32>(8, 0xFDE0)},
    };
    for (const Case& c : cases) {
        SpyEngines::ClearCalls();
        TestSets sets;
        MarkerRig rig;
        // Channels are truncated, not rounded: 0.5 * 255 = 127.5 gives 0x7F, and 0.5 * 31 = 15.5
        // gives 15, which is the 0x1E0 within 0x7DE0.
        const ColorRGB orange = {1, 0.5f, 0};
        rig.State()->highlightSet = sets.Diffuse(orange);
        const TVxUns32 on = 1;
        const Pixmap pixmap(c.type, c.texels);
        // Two things are needed for the highlight: a highlight set in the state and the highlight
        // switched on in the marker's own attributes.
        ASSERT_EQ(Submit(rig, pixmap.Marker({0, 0, -0.5f}, sets.With(kVxAttributeTypeHighlightState, &on))),
                  kVxSuccess);
        EXPECT_EQ(Drawn(c.type), c.drawn) << c.type;
        // The pixmap's own image is left as it was.
        unsigned char* buffer = nullptr;
        TVxUns32 size = 0;
        ASSERT_EQ(VxMemoryStorage_GetBuffer(pixmap.storage, &buffer, &size, nullptr), kVxSuccess);
        TVxUns32 first = 0;
        memcpy(&first, buffer, c.type <= kVxPixelTypeARGB32 ? 4 : 2);
        EXPECT_EQ(first, c.texels[0]);
    }
}

TEST_F(MarkerTest, PixmapsThatCannotBeDrawnPostAnErrorAndDrawNothing) {
    struct Case {
        const char* name;
        TVxPixelType type;
        size_t bytes;
        TVxUns32 rowBytes; // 0: the pixmap's own
    };
    // Each size case breaks a different check: 31 bytes where 32 are needed, 12 bytes a row where
    // four pixels take 16, and 0x80000000 bytes a row, which times two rows wraps to 0 in 32 bits
    // and would then seem to fit any storage.
    const Case cases[] = {
        {"RGB16 5-6-5", kVxPixelTypeARGB16 + 1, 0, 0},
        {"RGB24", kVxPixelTypeARGB16 + 2, 0, 0},
        {"a storage one byte short", kVxPixelTypeARGB32, 31, 0},
        {"rows shorter than their pixels", kVxPixelTypeARGB32, 0, 12},
        {"rows that overflow 32 bits", kVxPixelTypeARGB32, 0, 0x80000000u},
    };
    for (const Case& c : cases) {
        SpyEngines::ClearCalls();
        MarkerRig rig;
        const Pixmap pixmap(c.type, std::vector<TVxUns32>(8, 0xFFFFFFFF), c.bytes);
        TVxPixmapMarkerData marker = pixmap.Marker({0, 0, -0.5f});
        marker.pixmap.rowBytes = c.rowBytes != 0 ? c.rowBytes : marker.pixmap.rowBytes;
        EXPECT_EQ(Submit(rig, marker), kVxFailure) << c.name;
        EXPECT_EQ(TestLastError(), kVxErrorInternalError) << c.name;
        EXPECT_TRUE(Blits().empty()) << c.name;
        // The refusal comes before a bitmap is made in the engine, so there is nothing to clean up
        // on the error path.
        EXPECT_TRUE(SpyEngines::bitmaps.empty()) << c.name;
    }
    // No storage at all.
    MarkerRig rig;
    TVxPixmapMarkerData marker = Pixmap(kVxPixelTypeARGB32, std::vector<TVxUns32>(8)).Marker({0, 0, -0.5f});
    // The temporary Pixmap has already disposed its storage by now, so the pointer it left in the
    // marker must be replaced before the submit.
    marker.pixmap.image = nullptr;
    EXPECT_EQ(Submit(rig, marker), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInternalError);
}

TEST_F(MarkerTest, TheSubmitMethodsDrawMarkersThroughAView) {
    const TVxMarkerData marker = {
        {0, 0, 0}, 0, 0, {const_cast<TVxUns8*>(kBits), 8, 2, 1, kVxEndianBig}, nullptr};
    const std::vector<SpyCall> calls =
        TestSubmitFrame([&](Object* view) { EXPECT_EQ(VxMarker_Submit(&marker, view), kVxSuccess); });
    size_t blits = 0;
    for (const SpyCall& call : calls) {
        // The returned list holds the calls of the whole frame, so the blits are picked out by
        // slot.
        blits += call.slot == kAxSlot_BlitBitmap ? 1 : 0;
    }
    EXPECT_EQ(blits, 1u);
}

} // namespace
