// Support of the plug-in tests that build the plug-in into themselves: the
// plug-in attached and the library started for one test, draw contexts
// with any draw regions, views that render with the interactive renderer,
// and a point submit that does what every submit method does first and
// then plots one point.
#pragma once

#include "irplugin/IRRenderer.h"
#include "tests/irplugin/SpyEngine.h"
#include "tests/lib3d/core/TestSupport.h"

#include "lib3d/view/EiDrawContext.h"

#include <memory>
#include <vector>

// The plug-in attached as its load hook would, the library started and the
// spies reset, for the life of a test; no machine preference reaches the
// engine choice.
class IRTestLibrary {
public:
    IRTestLibrary();
    ~IRTestLibrary();
    IRTestLibrary(const IRTestLibrary&) = delete;
    IRTestLibrary& operator=(const IRTestLibrary&) = delete;
    bool Ok() const { return library != nullptr && library->Ok(); }

private:
    std::unique_ptr<TestLibrary> library;
};

class IRTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    IRTestLibrary library;
};

// One draw region of a test draw context: where it lies on its device and
// how its memory is described.
struct TestRegion {
    TVxBoolean active = kVxTrue;
    TVxUns32 clipFlags = kVxXDrawRegionClipNone;
    TVxFloat32 offsetX = 0, offsetY = 0;
    TVxFloat32 scaleX = 8, scaleY = 8;
    TVxXDevicePixelType pixelType = kVxXDevicePixelTypeARGB32;
    TVxUns32 pixelSize = 32;
    TVxUns32 width = 8, height = 8;
};

// A pixmap draw context (its type answers 'dpxp') whose regions the test
// lays out; each region has memory of its own.
class TestRegionsContext {
public:
    explicit TestRegionsContext(const std::vector<TestRegion>& regions,
                                TVxDrawContextClearImageMethod clearMethod = kVxClearMethodWithColor);
    ~TestRegionsContext();
    Object* Handle() const { return drawContext; }
    VxXDrawRegion* Region(size_t i) const { return regions[i]; }
    void* Pixels(size_t i) { return memory[i].data(); }

private:
    Object* drawContext = nullptr;
    std::vector<VxXDrawRegion*> regions;
    std::vector<std::vector<TVxUns8>> memory;
};

// Every start of a test context's region, with the services asked for.
struct TestRegionStart {
    VxXDrawRegion* region;
    TVxUns32 services;
    bool operator==(const TestRegionStart&) const = default;
};
std::vector<TestRegionStart>& TestRegionStarts();

// A view rendering with the interactive renderer into a draw context, with
// a camera at (0, 0, 10) looking at the origin.
class TestIRView {
public:
    explicit TestIRView(Object* drawContext);
    ~TestIRView();
    Object* Handle() const { return view; }
    Object* Renderer() const { return renderer; }
    IRRendererState* State() const;
    // One frame: the loop started, each pass given `submits` point submits,
    // the loop ended; the statuses the passes ended with.
    std::vector<TVxViewStatus> Frame(int submits = 0);

private:
    Object* view = nullptr;
    Object* renderer = nullptr;
};

// Submits one point (with the attribute set or none) in a running loop.
TVxStatus TestSubmitPoint(Object* view, TVxAttributeSet set = nullptr);
// The point submits that drew (plotted their point) since the last reset.
int TestPointsDrawn();
void TestResetPointsDrawn();
