// Frames and passes over draw regions, against the spy engines: which
// contexts are made for which regions and devices, what each pass sends
// them, and when they are rebuilt.
#include "tests/irplugin/IRTestSupport.h"

#include "lib3d/core/EiError.h"

#include "platform/gdi/PlatWindow.h"
#include "platform/surface/PlatSurface.h"

namespace {

using FrameTest = IRTest;

// Reads the private pointer as a number and keeps its low 32 bits. The tests below expect the
// index of the engine entry in the upper half of that word and the index of the context within the
// entry in the lower half.
TVxUns32 WordOf(VxXDrawRegion* region) {
    return static_cast<TVxUns32>(reinterpret_cast<uintptr_t>(region->rendererPrivate));
}

// The serials of the contexts that received a slot, in order.
std::vector<uint32_t> ContextsOf(int32_t slot) {
    // A context appears once for each call it received, so a comparison with this list checks the
    // number of calls as well as their order.
    std::vector<uint32_t> serials;
    for (const SpyCall& call : SpyEngines::Calls(slot)) {
        serials.push_back(call.context);
    }
    return serials;
}

// Accepts memory devices whose pixels start at base.
std::function<bool(const TAxDevice&)> AcceptsPixels(const void* base) {
    // The kind is tested first, so the memory fields are read for memory devices only. The address
    // is captured by value and merely compared, never followed.
    return [base](const TAxDevice& device) {
        return device.kind == kAxDevice_Memory && device.memory.baseAddress == base;
    };
}

TEST_F(FrameTest, WithoutAnActiveRegionEverySubmitDoesNothing) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{.active = kVxFalse}});
    TestIRView view(context.Handle());
    // With no region to draw there is still one status, and it is Done, so a host's traversal loop
    // comes to an end.
    EXPECT_EQ(view.Frame(3), std::vector<TVxViewStatus>{kVxViewStatusDone});
    EXPECT_EQ(TestPointsDrawn(), 0);
    EXPECT_TRUE(SpyEngines::contexts.empty());
    EXPECT_EQ(WordOf(context.Region(0)), kIRRegionWordNone);
}

// A pass that has another one after it ends with Retraverse and the last with Done. The inactive
// region in the middle costs neither a pass nor a context index, which is why the third region
// gets word 1 and not 2.
TEST_F(FrameTest, EachActiveRegionIsAPassIntoItsOwnContext) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{}, TestRegion{.active = kVxFalse}, TestRegion{}});
    TestIRView view(context.Handle());
    EXPECT_EQ(view.Frame(1), (std::vector<TVxViewStatus>{kVxViewStatusRetraverse, kVxViewStatusDone}));
    ASSERT_EQ(SpyEngines::contexts.size(), 2u);
    EXPECT_EQ(ContextsOf(kAxSlot_PlotPoint), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(ContextsOf(kAxSlot_BeginFrame), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(ContextsOf(kAxSlot_FinishFrame), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(WordOf(context.Region(0)), 0u);
    EXPECT_EQ(WordOf(context.Region(1)), kIRRegionWordNone);
    EXPECT_EQ(WordOf(context.Region(2)), 1u);
    // Each pass clears to the draw context's colour first.
    const std::vector<SpyCall> colour = SpyEngines::Calls(kAxSlot_SetFloatState);
    // Eight calls are four colour components for each of two contexts, so entries 0 to 3 belong to
    // context 0 and entry 4 is the first of context 1.
    ASSERT_EQ(colour.size(), 8u);
    EXPECT_EQ(colour[0].tag, kAxState_BackgroundAlpha);
    EXPECT_EQ(colour[0].number, 1.0f);
    EXPECT_EQ(colour[3].tag, kAxState_BackgroundBlue);
    EXPECT_EQ(colour[4].context, 1u);
}

TEST_F(FrameTest, RegionsOfOneEngineShareAnEntry) {
    TestRegionsContext context({TestRegion{}, TestRegion{}, TestRegion{}});
    // The two engines split the regions between them: engine 0 takes everything but the pixels of
    // region 2, and engine 1 takes only those. The lambda holds context by reference, so it may be
    // called only while context exists.
    SpyEngines::Setup(0).accepts = [&](const TAxDevice& d) { return !AcceptsPixels(context.Pixels(2))(d); };
    SpyEngines::Setup(1).accepts = AcceptsPixels(context.Pixels(2));
    TestIRView view(context.Handle());
    EXPECT_EQ(view.Frame(1).size(), 3u);
    EXPECT_EQ(WordOf(context.Region(0)), 0u);
    EXPECT_EQ(WordOf(context.Region(1)), 1u);
    // 65536 is 1 << 16: entry 1 in the upper half and its context 0 in the lower. Regions 0 and 1
    // share entry 0 and differ only in the lower half.
    EXPECT_EQ(WordOf(context.Region(2)), 65536u);
    const IRRendererState* state = view.State();
    ASSERT_EQ(state->engines.count, 2u);
    EXPECT_EQ(IRArray_Data<IREngineEntry>(state->engines)[0].regionContexts.count, 2u);
    EXPECT_EQ(IRArray_Data<IREngineEntry>(state->engines)[1].engine, SpyEngines::Engine(1));
    // The spy numbers contexts across all engines in the order they are made, so the third one,
    // serial 2, is the first context of engine 1.
    EXPECT_EQ(SpyEngines::contexts[2]->engine, 1u);
}

// One pixel layout of a region and what must come of it. The bits are given to the region as its
// pixel size and also yield the expected row length.
struct PixelCase {
    TVxXDevicePixelType type;
    TVxUns32 bits;
    TVxUns32 rasterType; // 0: refused
};

class PixelTypes : public IRTest, public testing::WithParamInterface<PixelCase> {};

TEST_P(PixelTypes, APixmapRegionGetsTheRasteriserTypeOfItsPixels) {
    const PixelCase& c = GetParam();
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{.pixelType = c.type, .pixelSize = c.bits}});
    TestIRView view(context.Handle());
    ASSERT_EQ(VxInteractiveRenderer_SetVeltContextHints(view.Renderer(), 0x1F), kVxSuccess);
    const std::vector<TVxViewStatus> statuses = view.Frame(1);
    // A refused layout stops the frame before its first pass: no status comes back at all, the
    // error is posted and no engine has made a context.
    if (c.rasterType == 0) {
        EXPECT_TRUE(statuses.empty());
        EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectType);
        EXPECT_TRUE(SpyEngines::contexts.empty());
        return;
    }
    ASSERT_EQ(SpyEngines::contexts.size(), 1u);
    const SpyContextRecord& made = *SpyEngines::contexts[0];
    EXPECT_EQ(made.device.kind, kAxDevice_Memory);
    EXPECT_EQ(made.device.memory.pixelType, c.rasterType);
    EXPECT_EQ(made.device.memory.baseAddress, context.Pixels(0));
    EXPECT_EQ(made.device.memory.width, 8);
    // The region is 8 pixels wide, so a row takes 16 bytes at 16 bits, 24 at 24 bits and 32 at 32
    // bits.
    EXPECT_EQ(made.device.memory.rowBytes, static_cast<int32_t>(8 * c.bits / 8));
    // Memory is never double-buffered; hints 0x1F keep 0x13.
    EXPECT_EQ(made.flags, 0x13u);
}

// Type and size must agree: RGB32 is taken with 32 bits and refused with 24, and RGB16_565 is
// taken with 16 and refused with 32. The 16-bit types with and without alpha share one rasteriser
// type, as do the 32-bit ones.
INSTANTIATE_TEST_SUITE_P(Cases, PixelTypes,
                         testing::Values(PixelCase{kVxXDevicePixelTypeRGB16, 16, kAxPixel_ARGB1555},
                                         PixelCase{kVxXDevicePixelTypeARGB16, 16, kAxPixel_ARGB1555},
                                         PixelCase{kVxXDevicePixelTypeRGB32, 32, kAxPixel_ARGB32},
                                         PixelCase{kVxXDevicePixelTypeARGB32, 32, kAxPixel_ARGB32},
                                         PixelCase{kVxXDevicePixelTypeRGB24, 24, kAxPixel_RGB24},
                                         PixelCase{kVxXDevicePixelTypeRGB16_565, 16, kAxPixel_RGB565},
                                         PixelCase{kVxXDevicePixelTypeRGB32, 24, 0},
                                         PixelCase{kVxXDevicePixelTypeRGB16_565, 32, 0},
                                         PixelCase{kVxXDevicePixelTypeIndexed8, 8, 0}));

TEST_F(FrameTest, ThePreferredEngineIsChosenWhenOneMatchesIt) {
    struct Case {
        TVxInt32 vendor;
        TVxInt32 engine;
        uint32_t spy;
    };
    // Vendor and engine must both match for a preference to count. The spy vendor with engine 2
    // picks spy 1; an unknown engine 9 or the other vendor 1 falls back to spy 0, the same result
    // as the pair -1, 0.
    for (const Case c : {Case{-1, 0, 0}, Case{kSpyVendor, 2, 1}, Case{kSpyVendor, 9, 0}, Case{1, 2, 0}}) {
        // The records of the last round must go, or contexts[0] below would still be the context
        // of an earlier case.
        SpyEngines::Reset();
        // Both spies accept the device, so nothing but the preference can decide between them.
        SpyEngines::AcceptMemory(0);
        SpyEngines::AcceptMemory(1);
        TestRegionsContext context({TestRegion{}});
        TestIRView view(context.Handle());
        ASSERT_EQ(VxInteractiveRenderer_SetPreferences(view.Renderer(), c.vendor, c.engine), kVxSuccess);
        view.Frame();
        ASSERT_EQ(SpyEngines::contexts.size(), 1u);
        EXPECT_EQ(SpyEngines::contexts[0]->engine, c.spy) << c.vendor << ", " << c.engine;
    }
}

TEST_F(FrameTest, ADrawContextThatClearsNothingReplacesTheEnginesClear) {
    for (const TVxDrawContextClearImageMethod method : {kVxClearMethodNone, kVxClearMethodWithColor}) {
        SpyEngines::Reset();
        SpyEngines::AcceptMemory(0);
        TestRegionsContext context({TestRegion{}}, method);
        TestIRView view(context.Handle());
        view.Frame();
        ASSERT_EQ(SpyEngines::contexts.size(), 1u);
        const SpyContextRecord& made = *SpyEngines::contexts[0];
        EXPECT_NE(made.notices[kAxNotice_Rebuild1], nullptr);
        EXPECT_NE(made.notices[kAxNotice_Rebuild2], nullptr);
        // The buffer setup notice is installed only when the draw context clears nothing, since it
        // takes the place of the engine's own clear; the two rebuild notices are there with either
        // method.
        EXPECT_EQ(made.notices[kAxNotice_BufferSetup] != nullptr, method == kVxClearMethodNone);
    }
}

TEST_F(FrameTest, TheDeviceRectangleTruncatesOffsetAndScale) {
    SpyEngines::AcceptMemory(0);
    // Offset and size are truncated separately and then added: right is 10 + 100 = 110, whereas
    // truncating the sum 10.7 + 100.9 = 111.6 would give 111.
    TestRegionsContext context(
        {TestRegion{.offsetX = 10.7f, .offsetY = 3.2f, .scaleX = 100.9f, .scaleY = 50.5f}});
    TestIRView view(context.Handle());
    view.Frame();
    ASSERT_EQ(SpyEngines::contexts.size(), 1u);
    const TAxRect& rect = SpyEngines::contexts[0]->rect;
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.bottom, 53);
    const IRRegionContext* made = IRDrawRegion_GetContext(view.State(), 0);
    ASSERT_NE(made, nullptr);
    // The scales keep the fractions that the rectangle drops: x is (100.9 - 0.01) / 2, about
    // 50.445, and y about -25.245, negative to turn the axis round. The comparison is exact, so
    // the code under test must compute in the same order and in float.
    EXPECT_EQ(made->scaleX, (100.9f - 0.01f) * 0.5f);
    EXPECT_EQ(made->scaleY, (50.5f - 0.01f) * -0.5f);
    EXPECT_EQ(made->engineFeatures, 0x1E003u);
}

// A change between frames: a setting, a rasteriser notice, or none.
struct ChangeCase {
    const char* name;
    // Runs between two frames, when the contexts of the first are still alive. Settings use the
    // renderer; the notice cases ignore it and go through the spy's records.
    std::function<void(Object* renderer)> change;
    bool rebuilds;
};

class Rebuilds : public IRTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(Rebuilds, ContextsAreRebuiltAtTheFrameStartAfterAChange) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{}, TestRegion{}});
    TestIRView view(context.Handle());
    view.Frame();
    ASSERT_EQ(SpyEngines::LiveContexts(), 2u);
    // The change comes before the logs are cleared, so whatever it sets off at once is not counted
    // and the checks below see the second frame alone.
    GetParam().change(view.Renderer());
    // Clearing the calls leaves the list of contexts as it is. Serials therefore run on: two
    // rebuilt contexts are numbers 2 and 3, and the list grows to four.
    SpyEngines::ClearCalls();
    TestRegionStarts().clear();
    view.Frame();
    if (GetParam().rebuilds) {
        EXPECT_EQ(SpyEngines::contexts.size(), 4u);
        EXPECT_TRUE(SpyEngines::contexts[0]->deleted && SpyEngines::contexts[1]->deleted);
        EXPECT_EQ(ContextsOf(kAxSlot_BeginFrame), (std::vector<uint32_t>{2, 3}));
        // The old contexts finished what they had before they went.
        EXPECT_EQ(ContextsOf(kAxSlot_WaitIdle), (std::vector<uint32_t>{0, 1}));
        // A pixmap region is started with access to its memory.
        const TVxUns32 access = kEiDrawRegionServicesImageAccess;
        // The services asked for tell the two cases apart: making a context needs the address of
        // the pixels, while a region that keeps its context is started without a lock.
        EXPECT_EQ(TestRegionStarts(),
                  (std::vector<TestRegionStart>{{context.Region(0), access}, {context.Region(1), access}}));
    } else {
        EXPECT_EQ(SpyEngines::contexts.size(), 2u);
        EXPECT_EQ(ContextsOf(kAxSlot_BeginFrame), (std::vector<uint32_t>{0, 1}));
        // The regions are only started again.
        EXPECT_EQ(TestRegionStarts(),
                  (std::vector<TestRegionStart>{{context.Region(0), kIRRegionServicesDontLock},
                                                {context.Region(1), kIRRegionServicesDontLock}}));
    }
    // Holds in both cases: a rebuild gives up as many contexts as it makes, and without one the
    // first two stay.
    EXPECT_EQ(SpyEngines::LiveContexts(), 2u);
}

// Plays the rasteriser's part by calling a notice that the plugin registered, with the data
// registered beside it. A frame must have run before, since neither the context nor the notice is
// checked. Only context 0 is told, yet the rebuild cases expect the contexts of both regions to be
// replaced.
void Notice(int32_t notice) {
    SpyContextRecord& made = *SpyEngines::contexts[0];
    reinterpret_cast<TAxContextNotice>(made.notices[notice])(nullptr, made.noticeData[notice]);
}

// The name of each case ends up in the name of its gtest test, so it must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, Rebuilds,
    testing::Values(
        ChangeCase{"Preferences", [](Object* r) { VxInteractiveRenderer_SetPreferences(r, -1, 0); }, true},
        ChangeCase{"Bypass", [](Object* r) { VxInteractiveRenderer_SetDoubleBufferBypass(r, kVxFalse); },
                   true},
        ChangeCase{"Hints", [](Object* r) { VxInteractiveRenderer_SetVeltContextHints(r, 2); }, true},
        ChangeCase{"Filter", [](Object* r) { VxInteractiveRenderer_SetVeltTextureFilter(r, 2); }, true},
        ChangeCase{"Notice1", [](Object*) { Notice(kAxNotice_Rebuild1); }, true},
        ChangeCase{"Notice2", [](Object*) { Notice(kAxNotice_Rebuild2); }, true},
        ChangeCase{"Equation", [](Object* r) { VxInteractiveRenderer_SetCSGEquation(r, 3); }, false},
        ChangeCase{"None", [](Object*) {}, false}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A region clipped away entirely is active but gets no context, and it costs no pass either: the
// single status is Done, and region 1 takes context index 0 as if it were the first.
TEST_F(FrameTest, ARegionWithoutAContextIsPassedOver) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{.clipFlags = kVxXDrawRegionClipAll}, TestRegion{}});
    TestIRView view(context.Handle());
    EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
    EXPECT_EQ(WordOf(context.Region(0)), kIRRegionWordNone);
    EXPECT_EQ(WordOf(context.Region(1)), 0u);
    ASSERT_EQ(SpyEngines::contexts.size(), 1u);
    EXPECT_EQ(ContextsOf(kAxSlot_PlotPoint), std::vector<uint32_t>{0});
    EXPECT_EQ(SpyEngines::contexts[0]->device.memory.baseAddress, context.Pixels(1));
}

TEST_F(FrameTest, AWordThatNamesNoContextDrawsNothing) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{}});
    TestIRView view(context.Handle());
    view.Frame();
    // The only valid word is 0. The first value names engine entry 5, the second context 3 of
    // entry 0, and the third no context. The last has 32 zero bits at its lower end, so cutting it
    // to 32 bits before the check would turn it into the valid word 0.
    for (const uintptr_t foreign : {uintptr_t{0x00050000}, uintptr_t{0x00000003},
                                    uintptr_t{kIRRegionWordNone}, uintptr_t{0x123400000000}}) {
        // The word is a number and not an allocation, so the callback that goes with it has
        // nothing to release.
        const auto keep = [](void*) {};
        ASSERT_EQ(VxXDrawRegion_SetRendererPrivate(context.Region(0), reinterpret_cast<void*>(foreign), keep),
                  kVxSuccess);
        // Without this the BeginFrame of the first, valid frame would still be in the log and fail
        // the check below.
        SpyEngines::ClearCalls();
        TestResetPointsDrawn();
        EXPECT_EQ(view.Frame(2), std::vector<TVxViewStatus>{kVxViewStatusDone}) << foreign;
        EXPECT_EQ(TestPointsDrawn(), 0) << foreign;
        EXPECT_TRUE(SpyEngines::Calls(kAxSlot_BeginFrame).empty()) << foreign;
    }
}

// Contexts belong to the draw context they were made for and are not kept for a return to it:
// first, second and first again make three, the last one for the same pixels as the first.
TEST_F(FrameTest, AnotherDrawContextInBetweenRebuildsTheContexts) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext first({TestRegion{}});
    TestRegionsContext second({TestRegion{}});
    TestIRView view(first.Handle());
    view.Frame();
    ASSERT_EQ(VxView_SetDrawContext(view.Handle(), second.Handle()), kVxSuccess);
    view.Frame();
    ASSERT_EQ(VxView_SetDrawContext(view.Handle(), first.Handle()), kVxSuccess);
    // Clears the log so that the PlotPoint check covers only the frame after the switch back.
    SpyEngines::ClearCalls();
    view.Frame(1);
    ASSERT_EQ(SpyEngines::contexts.size(), 3u);
    EXPECT_EQ(SpyEngines::contexts[2]->device.memory.baseAddress, first.Pixels(0));
    EXPECT_EQ(ContextsOf(kAxSlot_PlotPoint), std::vector<uint32_t>{2});
}

// By the time the engine fails to finish, the pass has begun, so the failure comes back as the
// status of that pass. A failure at the frame start, as in the next two tests, returns no status.
TEST_F(FrameTest, AFailedFinishEndsThePassWithAnError) {
    SpyEngines::AcceptMemory(0);
    SpyEngines::Setup(0).finishResult = kAxErr_Unsupported;
    TestRegionsContext context({TestRegion{}});
    TestIRView view(context.Handle());
    EXPECT_EQ(view.Frame(), std::vector<TVxViewStatus>{kVxViewStatusError});
}

// The version can be read only from a context that exists. One is therefore made, found too old
// and deleted again, and the frame must not leave it behind alive.
TEST_F(FrameTest, AnOldContextIsRefused) {
    SpyEngines::AcceptMemory(0);
    SpyEngines::Setup(0).contextVersion = 2;
    TestRegionsContext context({TestRegion{}});
    TestIRView view(context.Handle());
    EXPECT_TRUE(view.Frame().empty());
    EXPECT_EQ(TestLastError(), kVxErrorNoRasterContext);
    ASSERT_EQ(SpyEngines::contexts.size(), 1u);
    EXPECT_TRUE(SpyEngines::contexts[0]->deleted);
}

TEST_F(FrameTest, EveryEngineRefusingTheDeviceFailsTheFrameStart) {
    // The software engine would otherwise be free to take the device that the spies refuse. The
    // setting outlives the renderer, so it is undone at the end for the tests that follow.
    ASSERT_EQ(AxEngineDisable(0, 0), kAxErr_None); // the software engine
    // Two ways to end without a context: in the first round no spy accepts the device, in the
    // second both accept it but fail to make a context. The error is the same.
    for (const bool refuse : {false, true}) {
        SpyEngines::Reset();
        if (refuse) {
            SpyEngines::AcceptMemory(0);
            SpyEngines::AcceptMemory(1);
            SpyEngines::Setup(0).refuseContexts = true;
            SpyEngines::Setup(1).refuseContexts = true;
        }
        TestRegionsContext context({TestRegion{}});
        TestIRView view(context.Handle());
        EXPECT_TRUE(view.Frame().empty());
        EXPECT_EQ(TestLastError(), kVxErrorNoRasterContext);
        // The next frame tries again.
        SpyEngines::Setup(0).refuseContexts = false;
        // Accepting memory is what helps the first round and lifting the refusal above is what
        // helps the second. The view stays the same, so a failed start must not keep it from
        // trying again.
        SpyEngines::AcceptMemory(0);
        EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
        EXPECT_EQ(TestPointsDrawn(), 1);
        // The count runs on from round to round, and the second round also expects exactly one
        // point.
        TestResetPointsDrawn();
    }
    ASSERT_EQ(AxEngineEnable(0, 0), kAxErr_None);
}

TEST_F(FrameTest, FlushSyncAndCancelReachTheCurrentContexts) {
    SpyEngines::AcceptMemory(0);
    TestRegionsContext context({TestRegion{}, TestRegion{}});
    TestIRView view(context.Handle());
    // The frame is left open in its first pass, so context 0 is the current one and the flush and
    // the cancel must reach it alone, though two regions are active.
    ASSERT_EQ(VxView_StartRendering(view.Handle()), kVxSuccess);
    ASSERT_EQ(VxView_Flush(view.Handle()), kVxSuccess);
    EXPECT_EQ(ContextsOf(kAxSlot_PresentNow), std::vector<uint32_t>{0});
    ASSERT_EQ(VxView_Cancel(view.Handle()), kVxSuccess);
    EXPECT_EQ(ContextsOf(kAxSlot_AbandonFrame), std::vector<uint32_t>{0});
    // The cancel shows up only here, as the status that ends the rendering.
    EXPECT_EQ(VxView_EndRendering(view.Handle()), kVxViewStatusCancelled);
    // A frame that ran to its end waits for every region's context.
    view.Frame();
    // Drops any waits logged by the frames before, so both entries below come from the sync.
    SpyEngines::ClearCalls();
    ASSERT_EQ(VxRenderer_Sync(view.Renderer(), view.Handle()), kVxSuccess);
    EXPECT_EQ(ContextsOf(kAxSlot_WaitIdle), (std::vector<uint32_t>{0, 1}));
}

// One frame into a host device's draw context; the context the spy made.
SpyContextRecord FrameInto(Object* drawContext, TVxBoolean bypass = kVxFalse, TVxUns32 hints = 2) {
    // The settings go in before the first frame, because a later change would make the contexts
    // anew and break the count of one. A caller that comes here again must reset the spies first.
    TestIRView view(drawContext);
    EXPECT_EQ(VxInteractiveRenderer_SetDoubleBufferBypass(view.Renderer(), bypass), kVxSuccess);
    EXPECT_EQ(VxInteractiveRenderer_SetVeltContextHints(view.Renderer(), hints), kVxSuccess);
    EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
    EXPECT_EQ(SpyEngines::contexts.size(), 1u);
    // The record is copied out while the view still exists, so the caller sees the context as the
    // frame left it. If none was made, an empty record comes back and the caller's checks fail
    // without reading past the list.
    return SpyEngines::contexts.empty() ? SpyContextRecord{} : *SpyEngines::contexts.back();
}

TEST_F(FrameTest, AWindowRegionDrawsIntoTheWindowsOwnDeviceContext) {
    // The handle in the record is compared with a later PlatGetDC, so every call must return the
    // same one for the window; the own-DC class style provides for that.
    ASSERT_TRUE(PlatRegisterClass("IRWindow", kPlatClassStyle_OwnDC));
    PlatWindow* window = PlatCreateWindow("IRWindow", 8, 6, PlatPixelLayout::RGB32);
    const Win32DCDrawContextData record = {
        {kVxClearMethodWithColor, {1, 0, 0, 0}, {}, kVxFalse, {}, kVxFalse, kVxFalse}, PlatGetDC(window)};
    Object* drawContext = VxWin32DCDrawContext_New(&record);
    ASSERT_NE(drawContext, nullptr);
    // What the engine offers, what the renderer asks for and the context flags that must follow
    // from the two.
    struct Case {
        uint32_t optional; // of the spy
        TVxBoolean bypass;
        TVxUns32 hints;
        uint32_t flags;
    };
    // A window always double-buffers, unless the bypass meets an engine that
    // offers it; the no-dither hint stays only with an engine that honours it.
    for (const Case c :
         {Case{0x1E003, kVxFalse, 2, 0x6}, Case{0x1E003, kVxTrue, 2, 0x6}, Case{0x400, kVxTrue, 2, 0x2},
          Case{0x400, kVxFalse, 0x12, 0x6}, Case{0x10000, kVxFalse, 0x13, 0x17}}) {
        SpyEngines::Reset();
        SpyEngines::Setup(0).accepts = [](const TAxDevice& d) { return d.kind == kAxDevice_Win32DC; };
        SpyEngines::Setup(0).optional = c.optional;
        const SpyContextRecord made = FrameInto(drawContext, c.bypass, c.hints);
        EXPECT_EQ(made.device.kind, kAxDevice_Win32DC);
        EXPECT_EQ(made.device.dc.deviceContext, PlatGetDC(window));
        // Bit 4 is double-buffering and 0x10 the no-dither hint. Hints 0x12 with 0x400 on offer
        // lose 0x10 and gain 4, giving 6; hints 0x13 with 0x10000 on offer keep it and give 0x17.
        // The bypass leaves out the 4 only where 0x400 is offered.
        EXPECT_EQ(made.flags, c.flags) << c.optional << " " << c.bypass << " " << c.hints;
        EXPECT_EQ(made.rect.right, 8);
        EXPECT_EQ(made.rect.bottom, 6);
    }
    // Taken down in reverse order: the draw context holds the window's device context, and the
    // window still uses its class.
    VxObject_Dispose(drawContext);
    PlatDestroyWindow(window);
    PlatUnregisterClass("IRWindow");
}

TEST_F(FrameTest, ASurfaceRegionDrawsIntoTheSurface) {
    // Nothing but a surface is accepted, so a frame that locked the surface and passed its memory
    // instead would find no spy to take it.
    SpyEngines::Setup(0).accepts = [](const TAxDevice& d) { return d.kind == kAxDevice_DirectDrawSurface; };
    PlatMemorySurface surface(8, 6, PlatMemorySurface::Format565());
    const DDSurfaceDrawContextData record = {
        {kVxClearMethodWithColor, {1, 0, 0, 0}, {}, kVxFalse, {}, kVxFalse, kVxFalse},
        {2, nullptr, 2, &surface}};
    Object* drawContext = VxDDSurfaceDrawContext_New(&record);
    ASSERT_NE(drawContext, nullptr);
    const SpyContextRecord made = FrameInto(drawContext);
    EXPECT_EQ(made.device.kind, kAxDevice_DirectDrawSurface);
    EXPECT_EQ(made.device.surface.objectKind, 1);
    EXPECT_EQ(made.device.surface.surfaceKind, 1);
    EXPECT_EQ(made.device.surface.surface, &surface);
    // The hint 2 comes through alone: unlike a window, a surface does not get the double-buffering
    // bit 4 added.
    EXPECT_EQ(made.flags, 2u);
    // The surface belongs to the host, which could not use it if the frame kept a lock on it.
    EXPECT_FALSE(surface.IsLocked());
    VxObject_Dispose(drawContext);
}

// A surface that comes back in another pixel format behind the same
// descriptor: the next frame makes the region's rasteriser context anew for
// it, instead of drawing the old format's bytes.
TEST_F(FrameTest, ASurfaceInAnotherFormatGetsANewContext) {
    SpyEngines::Setup(0).accepts = [](const TAxDevice& d) { return d.kind == kAxDevice_DirectDrawSurface; };
    PlatMemorySurface first(8, 6, PlatMemorySurface::Format565());
    PlatMemorySurface other(8, 6, PlatMemorySurface::Format32());
    const DDSurfaceDrawContextData record = {
        {kVxClearMethodWithColor, {1, 0, 0, 0}, {}, kVxFalse, {}, kVxFalse, kVxFalse},
        {2, nullptr, 2, &first}};
    Object* drawContext = VxDDSurfaceDrawContext_New(&record);
    ASSERT_NE(drawContext, nullptr);
    {
        // The view lives in a block of its own, so it is gone before the draw context it renders
        // into is disposed of.
        TestIRView view(drawContext);
        EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
        // A second frame with nothing changed must keep the context. This shows that the new one
        // further down is due to the swap and not made on every frame.
        EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
        ASSERT_EQ(SpyEngines::contexts.size(), 1u);
        // The host swaps the surface in place; only its format tells.
        const DDSurfaceDescriptor swapped = {2, nullptr, 2, &other};
        ASSERT_EQ(VxDDSurfaceDrawContext_SetDirectDrawSurface(drawContext, &swapped), kVxSuccess);
        // Setting the surface marks the draw context as changed. With the marks cleared, the next
        // frame has to notice the new format by itself.
        VxXDrawContext_ClearValidationFlags(drawContext);
        EXPECT_EQ(view.Frame(1), std::vector<TVxViewStatus>{kVxViewStatusDone});
        ASSERT_EQ(SpyEngines::contexts.size(), 2u);
        EXPECT_TRUE(SpyEngines::contexts[0]->deleted);
        EXPECT_EQ(SpyEngines::contexts[1]->device.surface.surface, &other);
    }
    VxObject_Dispose(drawContext);
}

} // namespace
