// Support of the wireframe drawing tests: a view with the WireFrame renderer
// over a draw region of any region pixel type (types 1 to 6 in a pixmap
// draw context with guard bytes, 7 to 10 in a palettised memory surface),
// started so that the renderer's own routines and state can be driven, and
// its pixels read back in the region's own layout.
#pragma once

#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/wireframe/EiWireFrame.h"

#include <memory>
#include <vector>

class PlatMemorySurface;

// An orthographic camera looking down -z on which local (x, y) lands on
// device pixel (x, y) of a width x height region (y grows downward).
Object* TestNewPixelCamera(TVxUns32 width, TVxUns32 height);

class TestRegion {
public:
    // A region of the type, width x height pixels, every byte set to fill.
    TestRegion(TVxXDevicePixelType type, TVxUns32 width, TVxUns32 height, TVxUns8 fill = 0);
    ~TestRegion();
    TestRegion(const TestRegion&) = delete;
    TestRegion& operator=(const TestRegion&) = delete;

    Object* View() const { return view; }
    Object* DrawContext() const { return drawContext; }
    // The region, validated so that changes to it stay for the next start.
    VxXDrawRegion* Region();
    // Starts a frame (the region is not cleared) and answers the renderer.
    TVxWireFramePrivate* Start();
    TVxStatus End();
    TVxWireFramePrivate* Private() const;
    TVxWireFrameState* State() const { return &Private()->state; }

    // The pixel value at (x, y) in the region's layout (type 3: the three
    // bytes as value >> 16, >> 8, value; types 8 to 10: the field).
    TVxUns32 Pixel(TVxUns32 x, TVxUns32 y) const;
    // The pixels whose value is not the fill's, as (x, y) pairs in row order.
    std::vector<std::pair<TVxUns32, TVxUns32>> Changed() const;
    TVxUns8* Row(TVxUns32 y) const;
    // Every byte of the image set to the fill again.
    void Refill();
    TVxUns32 RowBytes() const;
    // Whether no byte outside the image changed (pixmaps only; surfaces
    // are checked by the sanitizers).
    bool GuardsIntact() const { return pixmap == nullptr || pixmap->GuardsIntact(); }

    const TVxXDevicePixelType type;
    const TVxUns32 width;
    const TVxUns32 height;
    const TVxUns8 fill;

private:
    TestLibrary library;
    std::unique_ptr<TestPixmap> pixmap;
    std::unique_ptr<PlatMemorySurface> surface;
    Object* view = nullptr;
    Object* camera = nullptr;
    Object* drawContext = nullptr;
};

// White, and the packed white of a region type (all ones of its field).
inline constexpr ColorRGB kTestWhite = {1, 1, 1};
TVxUns32 TestPacked(const ColorRGB& color, TVxXDevicePixelType type);
