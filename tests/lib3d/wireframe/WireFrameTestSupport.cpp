/*
 * Sets up a view, camera and draw context over an image of a chosen region pixel type, runs
 * wireframe frames on it and reads the pixels back as plain values. The constructor puts the image
 * in a pixmap or in a memory surface, and Row and RowBytes hide which one it is from the rest.
 * Pixel and Changed find pixels with the renderer's own EiWireFrame_PixelAddress, so a mistake
 * there would not show up through them. Changed compares against the fill byte, so it relies on
 * frames that do not clear the image.
 */
#include "tests/lib3d/wireframe/WireFrameTestSupport.h"

#include "lib3d/view/EiDeviceDrawContext.h"
#include "platform/surface/PlatSurface.h"

namespace {

// The pixmap type and pixel size of region types 1 to 6.
struct iPixmapFormat {
    TVxPixelType type;
    TVxUns32 size;
};
iPixmapFormat iPixmapFormatOf(TVxXDevicePixelType type) {
    switch (type) {
    case kVxXDevicePixelTypeRGB32:
        return {kVxPixelTypeRGB32, 32};
    case kVxXDevicePixelTypeARGB32:
        return {kVxPixelTypeARGB32, 32};
    case kVxXDevicePixelTypeRGB24:
        return {kVxPixelTypeRGB24, 24};
    case kVxXDevicePixelTypeRGB16:
        return {kVxPixelTypeRGB16, 16};
    case kVxXDevicePixelTypeARGB16:
        return {kVxPixelTypeARGB16, 16};
    // The constructor asks only for types up to RGB16_565, so this is the case for that type.
    default:
        return {kVxPixelTypeRGB16_565, 16};
    }
}

PlatPixelFormat iSurfaceFormatOf(TVxXDevicePixelType type) {
    switch (type) {
    case kVxXDevicePixelTypeIndexed8:
        return PlatMemorySurface::Format8();
    case kVxXDevicePixelTypeIndexed4:
        return PlatMemorySurface::Format4();
    case kVxXDevicePixelTypeIndexed2:
        return PlatMemorySurface::Format2();
    default:
        return PlatMemorySurface::Format1();
    }
}

} // namespace

// The view plane spans 0 to width - 1, not width, because its edges map onto the centres of the
// first and last pixels. For a width of 8 it spans 0 to 7, and local x = 3 lands on pixel 3.
Object* TestNewPixelCamera(TVxUns32 width, TVxUns32 height) {
    const TVxOrthographicCameraData data = {{{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
                                            0,
                                            0,
                                            static_cast<TVxFloat32>(width - 1),
                                            static_cast<TVxFloat32>(height - 1)};
    return VxOrthographicCamera_New(&data);
}

TestRegion::TestRegion(TVxXDevicePixelType regionType, TVxUns32 w, TVxUns32 h, TVxUns8 fillByte)
    : type(regionType), width(w), height(h), fill(fillByte) {
    // Without a clear method the fill bytes survive the start of a frame, which Changed needs.
    const DrawContextData contextData = TestDrawContextData({1, 0, 0, 0}, kVxClearMethodNone);
    if (type <= kVxXDevicePixelTypeRGB16_565) {
        const iPixmapFormat format = iPixmapFormatOf(type);
        pixmap = std::make_unique<TestPixmap>(w, h, format.type, format.size);
        drawContext = pixmap->NewDrawContext(contextData);
    } else {
        surface = std::make_unique<PlatMemorySurface>(w, h, iSurfaceFormatOf(type));
        // The record takes a bare pointer. The surface stays owned by this object and must outlive
        // the draw context.
        const DDSurfaceDrawContextData record = {contextData, {1, nullptr, 1, surface.get()}};
        drawContext = VxDDSurfaceDrawContext_New(&record);
    }
    Refill();
    view = VxView_New();
    camera = TestNewPixelCamera(w, h);
    VxView_SetRendererByType(view, kVxRendererTypeWireFrame);
    VxView_SetCamera(view, camera);
    VxView_SetDrawContext(view, drawContext);
}

// This body runs before the members are destroyed, so the view and draw context go while their
// pixels and the library still exist.
TestRegion::~TestRegion() {
    VxObject_Dispose(view);
    VxObject_Dispose(camera);
    VxObject_Dispose(drawContext);
}

VxXDrawRegion* TestRegion::Region() {
    TVxUns32 w = 0;
    TVxUns32 h = 0;
    EiDrawContext_GetWindowSize(drawContext, &w, &h);
    EiDrawContext_ClearValidationFlags(drawContext);
    return EiDrawContext_GetDrawRegion(drawContext);
}

TVxWireFramePrivate* TestRegion::Start() {
    // Null tells the test that the frame did not start; End is then not due.
    return VxView_StartRendering(view) == kVxSuccess ? Private() : nullptr;
}

TVxStatus TestRegion::End() {
    return VxView_EndRendering(view);
}

TVxWireFramePrivate* TestRegion::Private() const {
    return static_cast<TVxWireFramePrivate*>(EiView_GetLoopRendererPrivate(view));
}

TVxUns8* TestRegion::Row(TVxUns32 y) const {
    return pixmap != nullptr ? pixmap->Row(y) : surface->Pixels() + size_t{y} * surface->Pitch();
}

void TestRegion::Refill() {
    // Fills whole rows, including any padding after the last pixel.
    std::fill(Row(0), Row(0) + size_t{height} * RowBytes(), fill);
}

TVxUns32 TestRegion::RowBytes() const {
    return pixmap != nullptr ? pixmap->rowBytes : static_cast<TVxUns32>(surface->Pitch());
}

TVxUns32 TestRegion::Pixel(TVxUns32 x, TVxUns32 y) const {
    const EiWireFramePixelAddress address = EiWireFrame_PixelAddress(x, type);
    const TVxUns8* unit = Row(y) + address.byteOffset;
    TVxUns32 word = 0;
    switch (type) {
    case kVxXDevicePixelTypeRGB24:
        // The three bytes are joined in memory order, first byte highest, to match the low 24 bits
        // of the packed colour.
        return TVxUns32{unit[0]} << 16 | TVxUns32{unit[1]} << 8 | unit[2];
    case kVxXDevicePixelTypeIndexed8:
        return unit[0];
    case kVxXDevicePixelTypeRGB16:
    case kVxXDevicePixelTypeARGB16:
    case kVxXDevicePixelTypeRGB16_565:
        return TVxUns32{unit[0]} | TVxUns32{unit[1]} << 8;
    default:
        std::memcpy(&word, unit, 4);
        // For the 32-bit types the mask is all ones and the shift 0. Pixel 33 of type 10 has mask
        // 0x40000000 and shift 30, which leaves 0 or 1.
        return (word & address.mask) >> address.shift;
    }
}

std::vector<std::pair<TVxUns32, TVxUns32>> TestRegion::Changed() const {
    // Repeats the fill byte in all four bytes, so each pixel's mask picks its own expected value.
    // With fill 0x0F and 4-bit pixels, even x expects 0 and odd x 0xF. A pixel drawn in its fill
    // value is not reported.
    const TVxUns32 fillWord = fill * 0x01010101u;
    std::vector<std::pair<TVxUns32, TVxUns32>> changed;
    for (TVxUns32 y = 0; y < height; ++y) {
        for (TVxUns32 x = 0; x < width; ++x) {
            const EiWireFramePixelAddress address = EiWireFrame_PixelAddress(x, type);
            if (Pixel(x, y) != (fillWord & address.mask) >> address.shift) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

TVxUns32 TestPacked(const ColorRGB& color, TVxXDevicePixelType type) {
    const TVxUns32 packed = EiWireFrame_PackColor(&color, type);
    // Packing sets the byte above the 24 bits as well, while Pixel returns three bytes only.
    return type == kVxXDevicePixelTypeRGB24 ? packed & 0xFFFFFF : packed;
}
