// The plug-in attached in-process, test draw contexts and views.
#include "tests/irplugin/IRTestSupport.h"

#include "platform/display/PlatPng.h"

#include "irplugin/IRGeometry.h"
#include "irplugin/IRLibrary.h"

#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiObjectClass.h"
#include "lib3d/view/EiRenderer.h"

#include <cstdlib>
#include <numbers>

namespace {

// The plug-in's module id while it is attached in-process.
const char gModuleTag = 0;
// Static, so it outlives a test; IRTestLibrary's constructor sets it back to zero.
int gPointsDrawn = 0;
ObjectClass* gRegionsClass = nullptr;

constexpr TVxObjectType kTestRegionsType = VxFourCC("tirg");

// What a point submit would do before its own drawing.
TVxStatus iSubmitPoint(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    // The private pointer belongs to the renderer being submitted to; its currentRegionContext is
    // read only once IRGeometry_Begin has allowed drawing.
    auto* state = static_cast<IRRendererState*>(rendererPrivate);
    TVxBoolean draw = kVxFalse;
    if (!IRGeometry_Begin(view, state, static_cast<const TVxPointData*>(data)->pointAttributeSet, kVxFalse,
                          &draw)) {
        return kVxFailure;
    }
    // A submit can succeed without drawing: after a cancelled idle report Begin still succeeds but
    // leaves draw false, so the caller sees kVxSuccess and the count stays where it was.
    if (draw) {
        TAxDrawContext* context = state->currentRegionContext->drawContext;
        // The vertex is all zeros: the submitted position and attribute set don't reach the plot
        // call, the set only goes to Begin.
        const TAxShadedVertex vertex{};
        context->plotPoint(context, &vertex);
        ++gPointsDrawn;
    }
    return kVxSuccess;
}

// Points are drawn by the submit above: its entry takes the place of the
// renderer's own in the renderer class's draw table.
void iInjectPointSubmit() {
    // The table belongs to the class record, not to one renderer, so the entry has to be in place
    // before a view submits its first point.
    TVxRendererClassData* record = EiRendererClass_GetData(IRRenderer_GetClass());
    const ObjectClass* point = EiObjectHierarchy_FindClassByType(kVxGeometryTypePoint);
    // ASSERT_NE returns from this helper only. It needs a void function, which is why these steps
    // are not written out in the constructor that calls it.
    ASSERT_NE(point, nullptr);
    if (record->geometryTable == nullptr) {
        record->geometryTable = EiIndexTable_New();
    }
    ASSERT_NE(record->geometryTable, nullptr);
    EiIndexTable_Clear(record->geometryTable, static_cast<TVxUns32>(point->siblingIndex));
    ASSERT_TRUE(EiIndexTable_Set(record->geometryTable, static_cast<TVxUns32>(point->siblingIndex),
                                 reinterpret_cast<void*>(&iSubmitPoint)));
}

// The test context's regions are laid out by the test; validation keeps them.
TVxStatus iValidateRegions(Object*) {
    return kVxSuccess;
}

// Set as the clear hook of each test region. It claims success without writing, so this hook
// leaves the 0xA5 fill of the region's memory as it is.
TVxStatus iKeepClear(VxXDrawRegion*, const ColorARGB*) {
    return kVxSuccess;
}

// Nothing has to be prepared here, because TestRegionsContext has already filled in the image and
// descriptor. The list keeps the order in which regions were started.
TVxStatus iStartRegion(VxXDrawRegion* region, TVxUns32 services) {
    TestRegionStarts().push_back({region, services});
    return kVxSuccess;
}

// Null means that this class offers no method of its own for the code.
TVxFunctionPointer iRegionsMetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeDrawContextValidate:
        return EiMethod_From(&iValidateRegions);
    case kEiMethodTypeDrawContextRegionStart:
        return EiMethod_From(&iStartRegion);
    default:
        return nullptr;
    }
}

} // namespace

// The order matters: the preferences directory is redirected before the plug-in attaches, the
// plug-in attaches before the library starts, and classes are looked up only once the library
// reports Ok. An early return leaves Ok() false, so IRTest::SetUp stops the test before its body.
IRTestLibrary::IRTestLibrary() {
    // The final 1 replaces a value already in the environment; the variable stays changed for the
    // rest of the process.
    setenv("XDG_CONFIG_HOME", "/nonexistent-irplugin-test-prefs", 1);
    if (!IRLibraryMain(&gModuleTag, kIRLibraryProcessAttach)) {
        ADD_FAILURE() << "the plug-in's registration was refused";
        return;
    }
    library = std::make_unique<TestLibrary>();
    if (!library->Ok()) {
        return;
    }
    EXPECT_NE(IRRenderer_GetClass(), nullptr);
    // The spies, the point count and the list of region starts are shared by all tests of the
    // process, so each test begins by emptying them.
    SpyEngines::Reset();
    TestResetPointsDrawn();
    TestRegionStarts().clear();
    iInjectPointSubmit();
    // Registered below the pixmap draw context type, so an instance is created from
    // PixmapDrawContextData.
    gRegionsClass =
        EiObjectHierarchy_RegisterClassByType(kVxDrawContextTypePixmap, kTestRegionsType,
                                              "TestRegionsDrawContext", iRegionsMetaHandler, nullptr, 0, 0);
    EXPECT_NE(gRegionsClass, nullptr);
}

// Reverse of the constructor: the library goes down while the plug-in is still attached. The last
// call keeps an allocation failure armed by a test from reaching the next one.
IRTestLibrary::~IRTestLibrary() {
    library.reset();
    IRLibraryMain(&gModuleTag, kIRLibraryProcessDetach);
    SpyEngines::Reset();
    EiMem_FailAllocationAfter(-1);
}

TestRegionsContext::TestRegionsContext(const std::vector<TestRegion>& layouts,
                                       TVxDrawContextClearImageMethod clearMethod) {
    // The pixmap part stays zero; the pixels come from the regions linked in below.
    PixmapDrawContextData data{};
    data.drawContextData.clearImageMethod = clearMethod;
    data.drawContextData.clearImageColor = {1, 0, 0, 0};
    drawContext = EiObjectHierarchy_NewObject(gRegionsClass, &data);
    if (drawContext == nullptr) {
        ADD_FAILURE() << "no test draw context";
        return;
    }
    memory.resize(layouts.size());
    // link is the address of the pointer to fill next, so the list keeps the order of layouts
    // without a special case for the first. With two layouts, region 0 goes into the context's
    // regions and region 1 into region 0's next.
    VxXDrawRegion** link = &EiDrawContext_GetData(drawContext)->regions;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const TestRegion& layout = layouts[i];
        // Bits are rounded up to whole bytes and rows have no padding: 64 pixels of 16 bits give
        // 64 * 2 = 128 bytes.
        const TVxUns32 rowBytes = layout.width * ((layout.pixelSize + 7) / 8);
        // The fill makes untouched pixels recognisable: a 32-bit one reads 0xA5A5A5A5.
        memory[i].assign(size_t{rowBytes} * layout.height, 0xA5);
        VxXDrawRegion* region = EiDrawRegion_New(drawContext);
        if (region == nullptr) {
            ADD_FAILURE() << "no test draw region";
            // Regions linked so far stay with the context, which the destructor still disposes of.
            return;
        }
        region->isActive = layout.active;
        region->clipFlags = layout.clipFlags;
        region->deviceOffsetX = layout.offsetX;
        region->deviceOffsetY = layout.offsetY;
        region->deviceScaleX = region->windowScaleX = layout.scaleX;
        region->deviceScaleY = region->windowScaleY = layout.scaleY;
        // The region only borrows these bytes, so memory[i] must not be resized from here on.
        region->image = memory[i].data();
        region->clearHook = iKeepClear;
        region->descriptor.width = layout.width;
        region->descriptor.height = layout.height;
        region->descriptor.rowBytes = rowBytes;
        region->descriptor.pixelSize = layout.pixelSize;
        region->descriptor.pixelType = layout.pixelType;
        *link = region;
        link = &region->next;
        regions.push_back(region);
    }
}

// The body runs before the members are destroyed, so the context goes while the memory its regions
// point to still exists.
TestRegionsContext::~TestRegionsContext() {
    if (drawContext != nullptr) {
        VxObject_Dispose(drawContext);
    }
}

TestIRView::TestIRView(Object* drawContext) {
    view = VxView_New();
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(VxView_SetRendererByType(view, kVxRendererTypeInteractive), kVxSuccess);
    // The renderer obtained here is a reference of its own, which the destructor releases besides
    // the view.
    EXPECT_EQ(VxView_GetRenderer(view, &renderer), kVxSuccess);
    EXPECT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    // The origin, where TestSubmitPoint puts its point, is 10 units ahead, between the clipping
    // distances 1 and 100. At 90 degrees the view spans 10 units to each side there, so the point
    // falls in the centre.
    const TVxViewAngleAspectCameraData camera = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, std::numbers::pi_v<float> / 2, 1};
    Object* handle = VxViewAngleAspectCamera_New(&camera);
    EXPECT_EQ(VxView_SetCamera(view, handle), kVxSuccess);
    VxObject_Dispose(handle);
}

TestIRView::~TestIRView() {
    if (renderer != nullptr) {
        VxObject_Dispose(renderer);
    }
    if (view != nullptr) {
        VxObject_Dispose(view);
    }
}

// The state lives inside the renderer, so the pointer must not be kept beyond this view.
IRRendererState* TestIRView::State() const {
    return static_cast<IRRendererState*>(VxXObjectClass_GetPrivate(IRRenderer_GetClass(), renderer));
}

std::vector<TVxViewStatus> TestIRView::Frame(int submits) {
    std::vector<TVxViewStatus> statuses;
    // An empty result means the loop never started.
    if (!VxView_StartRendering(view)) {
        return statuses;
    }
    TVxViewStatus status = kVxViewStatusDone;
    // Each pass repeats all submits. A frame of two passes with submits = 3 makes 6 submits and
    // returns two statuses, of which only the last is not a retraverse.
    do {
        for (int i = 0; i < submits; ++i) {
            TestSubmitPoint(view);
        }
        status = VxView_EndRendering(view);
        statuses.push_back(status);
    } while (status == kVxViewStatusRetraverse);
    return statuses;
}

std::vector<uint32_t> TestRegionRgb(TVxXDevicePixelType type, const void* pixels, size_t count) {
    std::vector<uint32_t> rgb(count);
    if (type == kVxXDevicePixelTypeRGB16 || type == kVxXDevicePixelTypeARGB16 ||
        type == kVxXDevicePixelTypeRGB16_565) {
        const auto* p = static_cast<const uint16_t*>(pixels);
        // ARGB16 is converted as 5-5-5, like RGB16.
        const PlatPixelFormat format =
            type == kVxXDevicePixelTypeRGB16_565 ? PlatPixelFormat::RGB565 : PlatPixelFormat::RGB555;
        for (size_t i = 0; i < count; ++i) {
            rgb[i] = PlatPixelToRgb(p[i], format);
        }
    } else {
        const auto* p = static_cast<const uint32_t*>(pixels);
        for (size_t i = 0; i < count; ++i) {
            // Drops the top byte: 0xFF102030 becomes 0x102030.
            rgb[i] = p[i] & 0xFFFFFF;
        }
    }
    return rgb;
}

std::vector<SpyCall> TestSubmitFrame(const std::function<void(Object*)>& submit) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{.scaleX = 64, .scaleY = 64, .width = 64, .height = 64}});
    TestIRView view(context.Handle());
    // Calls made while the view was set up are dropped, so the result starts with the frame.
    SpyEngines::ClearCalls();
    EXPECT_EQ(VxView_StartRendering(view.Handle()), kVxSuccess);
    TVxViewStatus status = kVxViewStatusDone;
    do {
        submit(view.Handle());
        status = VxView_EndRendering(view.Handle());
    } while (status == kVxViewStatusRetraverse);
    // The list is copied before view and context are destroyed, so calls made by their teardown
    // are not in it.
    return SpyEngines::calls;
}

std::vector<uint32_t> TestRenderFrame(TVxXDevicePixelType type, TVxUns32 bits, TVxUns32 size, Object* lights,
                                      const std::function<void(Object*)>& submit) {
    TestRegionsContext context({TestRegion{.scaleX = float(size),
                                           .scaleY = float(size),
                                           .pixelType = type,
                                           .pixelSize = bits,
                                           .width = size,
                                           .height = size}});
    TestIRView view(context.Handle());
    EXPECT_EQ(VxView_SetLightGroup(view.Handle(), lights), kVxSuccess);
    EXPECT_EQ(VxView_StartRendering(view.Handle()), kVxSuccess);
    TVxViewStatus status = kVxViewStatusDone;
    do {
        submit(view.Handle());
        status = VxView_EndRendering(view.Handle());
    } while (status == kVxViewStatusRetraverse);
    EXPECT_EQ(status, kVxViewStatusDone);
    // Rows have no padding, so the region reads as one run of size * size pixels.
    return status == kVxViewStatusDone ? TestRegionRgb(type, context.Pixels(0), size_t{size} * size)
                                       : std::vector<uint32_t>{};
}

TVxStatus TestSubmitPoint(Object* view, TVxAttributeSet set) {
    const TVxPointData point{{0, 0, 0}, set};
    return VxPoint_Submit(&point, view);
}

int TestPointsDrawn() {
    return gPointsDrawn;
}

void TestResetPointsDrawn() {
    gPointsDrawn = 0;
}

// The entries don't own their regions; a pointer is good only while its context lives.
std::vector<TestRegionStart>& TestRegionStarts() {
    static std::vector<TestRegionStart> starts;
    return starts;
}
