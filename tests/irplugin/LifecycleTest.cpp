// The renderer class: its method table, nickname, idle progress, duplicate
// and a set-up that runs out of memory.
#include "tests/irplugin/IRTestSupport.h"

#include "irplugin/IRLibrary.h"
#include "irplugin/IRMemory.h"
#include "irplugin/IRSettings.h"

#include "lib3d/core/EiError.h"

#include <cstring>

namespace {

using LifecycleTest = IRTest;

// Checks the handler directly by code, without going through a renderer.
TEST_F(LifecycleTest, MetaHandlerAnswersItsCodesAndNothingElse) {
    const TVxMethodType answered[] = {
        VxFourCC("newo"), VxFourCC("dlte"), VxFourCC("dupl"), VxFourCC("rdcl"), VxFourCC("rdst"),
        VxFourCC("rded"), VxFourCC("rdfl"), VxFourCC("rdsy"), VxFourCC("rdab"), VxFourCC("rdns"),
        VxFourCC("rdgm"), VxFourCC("rdxu"), VxFourCC("rdsu"), VxFourCC("rdyu"), VxFourCC("rdau"),
        VxFourCC("read"), VxFourCC("irsc"), VxFourCC("irgc"), VxFourCC("irsp"), VxFourCC("irgp"),
        VxFourCC("irsd"), VxFourCC("irgd"), VxFourCC("irst"), VxFourCC("irgt"), VxFourCC("irsh"),
        VxFourCC("irgh"),
    };
    for (const TVxMethodType code : answered) {
        EXPECT_NE(IRRenderer_MetaHandler(code), nullptr) << code;
    }
    EXPECT_EQ(IRRenderer_MetaHandler(VxFourCC("vrsn")), nullptr);
    EXPECT_EQ(IRRenderer_MetaHandler(VxFourCC("zzzz")), nullptr);
    // The answer to this code is the value 1 carried in a function pointer, not an address to
    // call.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(IRRenderer_MetaHandler(VxFourCC("isin"))), 1u);
    // Starts at -1 so that the 0 expected below must have been written by the call. The handler
    // has no answer for 'vrsn', and the library then reports version 0.
    TVxXClassVersion version = -1;
    ASSERT_EQ(VxXObjectHierarchy_GetClassVersion(kVxRendererTypeInteractive, &version), kVxSuccess);
    EXPECT_EQ(version, 0);
}

TEST_F(LifecycleTest, TheLibraryMakesInteractiveRenderersByType) {
    Object* renderer = VxRenderer_NewFromType(kVxRendererTypeInteractive);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VxRenderer_GetType(renderer), kVxRendererTypeInteractive);
    EXPECT_EQ(VxRenderer_IsInteractive(renderer), kVxTrue);
    char nickName[256] = {};
    ASSERT_EQ(VxRendererClass_GetNickNameString(kVxRendererTypeInteractive, nickName), kVxSuccess);
    EXPECT_STREQ(nickName, "Vexel 3D インタラクティブ");
    // A new renderer has the settings of a new renderer.
    const IRRendererState* state = IRRenderer_GetState(renderer);
    // The state is part of the renderer, so it is read before the renderer is disposed of.
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->preferredVendorId, -1);
    EXPECT_EQ(state->preferredEngineId, 0);
    EXPECT_EQ(state->contextHints, 2u);
    EXPECT_EQ(state->textureFilter, 2u);
    EXPECT_EQ(state->doubleBufferBypass, kVxFalse);
    EXPECT_EQ(state->csgEnabled, kVxFalse);
    EXPECT_EQ(state->csgObjectId, kIRNoCSGObject);
    VxObject_Dispose(renderer);
}

// One call of IRRenderer_CopyNickname and what it must leave behind; length counts bytes without
// the closing zero.
struct NicknameCase {
    const char* text;
    bool withBuffer;
    TVxUns32 size;
    TVxStatus result;
    TVxUns32 length;
    const char* copied; // the buffer afterwards, or null when it is untouched
};

// Built on IRTest because the call needs a running library. IRTest is already a testing::Test, so
// only the parameter interface is added.
class Nickname : public IRTest, public testing::WithParamInterface<NicknameCase> {};

TEST_P(Nickname, CopiesAtMostSizeLessOneBytesAndAZero) {
    const NicknameCase& c = GetParam();
    unsigned char buffer[64];
    // A known fill, so that a buffer the call should leave alone can be told from one it wrote to.
    memset(buffer, 'x', sizeof buffer);
    // A value no case expects, which proves that the length is written even when the call fails or
    // copies nothing.
    TVxUns32 length = 99;
    // Declared outside the block so that the checks, and the reading of the last error, come after
    // the guard has ended.
    TVxStatus result = kVxFailure;
    {
        // Inside a library call, as the library calls 'rdns'.
        EiAPIGuard guard;
        result = IRRenderer_CopyNickname(c.text, c.withBuffer ? buffer : nullptr, c.size, &length);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(length, c.length);
    if (c.copied != nullptr) {
        // The + 1 takes in the closing zero: with size 10, nine characters and the zero are
        // compared.
        EXPECT_EQ(memcmp(buffer, c.copied, strlen(c.copied) + 1), 0);
    } else {
        // One byte is enough, since even an empty copy would have put its zero here.
        EXPECT_EQ(buffer[0], 'x');
    }
    if (c.result == kVxFailure) {
        EXPECT_EQ(TestLastError(), kVxErrorWindowsError);
    }
}

// 33 bytes long in UTF-8: 9 for "Vexel 3D " and 8 katakana of 3 bytes each.
const char* const kNick = "Vexel 3D インタラクティブ";

// Size 10 leaves room for 9 bytes and the zero, which cuts just before the first katakana. Without
// a buffer the length is still that of the cut copy, 9 and not 33. Size 0 succeeds but has no room
// even for the zero, so the buffer stays untouched. A null or empty text fails with length 0.
INSTANTIATE_TEST_SUITE_P(Cases, Nickname,
                         testing::Values(NicknameCase{kNick, true, 10, kVxSuccess, 9, "Vexel 3D "},
                                         NicknameCase{kNick, false, 10, kVxSuccess, 9, nullptr},
                                         NicknameCase{kNick, true, 0, kVxSuccess, 0, nullptr},
                                         NicknameCase{kNick, true, 64, kVxSuccess, 33, kNick},
                                         NicknameCase{nullptr, true, 10, kVxFailure, 0, nullptr},
                                         NicknameCase{"", true, 10, kVxFailure, 0, nullptr}));

TEST_F(LifecycleTest, TheModuleHasItsNicknameAsStringOne) {
    EXPECT_STREQ(IRLibrary_LoadString(kIRStringNickname), kNick);
    // An id without a string answers null.
    EXPECT_EQ(IRLibrary_LoadString(2), nullptr);
}

// An idle method that counts its calls and cancels at the one given.
struct IdleCount {
    int calls = 0;
    // 0 never cancels, because calls is already 1 at the first comparison.
    int cancelAt = 0;
};
TVxStatus CountIdle(TVxViewObject, const void* data) {
    // The library hands the data back as const; the cast is valid because the tests' IdleCount
    // objects are not const themselves.
    auto* count = const_cast<IdleCount*>(static_cast<const IdleCount*>(data));
    // Failure is the idle method's way to ask for a cancel.
    return ++count->calls == count->cancelAt ? kVxFailure : kVxSuccess;
}

// Integer division gives the expected count: 0 up to submit 999, 1 from 1000, 2 from 2000, so 2500
// submits end with two reports.
TEST_F(LifecycleTest, IdleProgressReportsEveryThousandthSubmitOfAPass) {
    TestRegionsContext context({TestRegion{}});
    SpyEngines::AcceptMemory(0);
    TestIRView view(context.Handle());
    IdleCount idle;
    ASSERT_EQ(VxView_SetIdleMethod(view.Handle(), CountIdle, &idle), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view.Handle()), kVxSuccess);
    for (int i = 1; i <= 2500; ++i) {
        ASSERT_EQ(TestSubmitPoint(view.Handle()), kVxSuccess);
        EXPECT_EQ(idle.calls, i / 1000) << "submit " << i;
    }
    // A report doesn't cost its submit the drawing: submits 1000 and 2000 are counted as well.
    EXPECT_EQ(TestPointsDrawn(), 2500);
    EXPECT_EQ(VxView_EndRendering(view.Handle()), kVxViewStatusDone);
}

TEST_F(LifecycleTest, ACancelDuringAReportDrawsNothingForThatSubmit) {
    TestRegionsContext context({TestRegion{}});
    SpyEngines::AcceptMemory(0);
    TestIRView view(context.Handle());
    // No calls yet, and a cancel at the first report, which comes with submit 1000.
    IdleCount idle{0, 1};
    ASSERT_EQ(VxView_SetIdleMethod(view.Handle(), CountIdle, &idle), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view.Handle()), kVxSuccess);
    for (int i = 1; i <= 1200; ++i) {
        // Submits go on succeeding after the cancel; only the end of the pass tells of it.
        EXPECT_EQ(TestSubmitPoint(view.Handle()), kVxSuccess) << "submit " << i;
    }
    // Submits 1 to 999 draw; number 1000, whose report cancels, and the 200 after it don't.
    EXPECT_EQ(TestPointsDrawn(), 999);
    // The engine's frame is abandoned once, not again for each later submit.
    EXPECT_EQ(SpyEngines::Calls(kAxSlot_AbandonFrame).size(), 1u);
    EXPECT_EQ(VxView_EndRendering(view.Handle()), kVxViewStatusCancelled);
}

TEST_F(LifecycleTest, ADuplicateHasTheSettingsThroughTheSetters) {
    Object* renderer = VxRenderer_NewFromType(kVxRendererTypeInteractive);
    ASSERT_NE(renderer, nullptr);
    // The values differ from those of a new renderer, so finding them in the copy shows that they
    // were carried over.
    ASSERT_EQ(VxInteractiveRenderer_SetPreferences(renderer, 7, 8), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_SetVeltContextHints(renderer, 0x11), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_SetVeltTextureFilter(renderer, 1), kVxSuccess);
    ASSERT_EQ(VxInteractiveRenderer_SetDoubleBufferBypass(renderer, kVxTrue), kVxSuccess);
    // The source has CSG off, yet the copy must have it on with equation 0: copying through the
    // setters sets the equation too, and that switches CSG on. A plain copy of the state would
    // leave it off.
    ASSERT_EQ(IRRenderer_GetState(renderer)->csgEnabled, kVxFalse);
    Object* copy = VxObject_Duplicate(renderer);
    ASSERT_NE(copy, nullptr);
    const IRRendererState* state = IRRenderer_GetState(copy);
    EXPECT_EQ(state->csgEnabled, kVxTrue);
    EXPECT_EQ(state->csgEquation, 0u);
    EXPECT_EQ(state->preferredVendorId, 7);
    EXPECT_EQ(state->preferredEngineId, 8);
    EXPECT_EQ(state->contextHints, 0x11u);
    EXPECT_EQ(state->textureFilter, 1u);
    EXPECT_EQ(state->doubleBufferBypass, kVxTrue);
    // The rebuild request and the dirty bits are further traces of the setters. The mask leaves
    // other dirty bits out of the comparison.
    EXPECT_EQ(state->rebuildRequested, kVxTrue);
    EXPECT_EQ(state->dirtyFlags & (kIRDirtyCSGEquation | kIRDirtyTextureFilter),
              TVxUns32{kIRDirtyCSGEquation | kIRDirtyTextureFilter});
    VxObject_Dispose(copy);
    VxObject_Dispose(renderer);
}

// A view that renders one frame into a pixmap with a new interactive
// renderer; true when everything was made and the frame ran.
bool RenderOneFrame() {
    // Declared first, so the pixels outlive the draw context that points to them.
    std::vector<TVxUns8> pixels(8 * 8 * 4);
    PixmapDrawContextData data{};
    data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
    // 8 x 8 pixels of 32 bits, hence rows of 8 * 4 = 32 bytes.
    data.pixmap = {pixels.data(), 8, 8, 32, 32, kVxPixelTypeARGB32, kVxEndianLittle, kVxEndianLittle};
    Object* drawContext = VxPixmapDrawContext_New(&data);
    Object* view = VxView_New();
    // The chain stops at the first step that fails, and the result is returned instead of checked
    // with EXPECT, since the memory tests below make these steps fail on purpose. A failed submit
    // skips VxView_EndRendering, so disposing of the view then also has to clear up a started
    // frame.
    bool done = drawContext != nullptr && view != nullptr &&
                VxView_SetRendererByType(view, kVxRendererTypeInteractive) &&
                VxView_SetDrawContext(view, drawContext) && VxView_StartRendering(view) &&
                TestSubmitPoint(view) && VxView_EndRendering(view) == kVxViewStatusDone;
    if (view != nullptr) {
        VxObject_Dispose(view);
    }
    if (drawContext != nullptr) {
        VxObject_Dispose(drawContext);
    }
    return done;
}

TEST_F(LifecycleTest, RunningOutOfLibraryMemoryLeavesNothingBehind) {
    SpyEngines::AcceptMemory(0);
    // The lambda ignores its argument: no engine context may stay alive, whether the frame came
    // through or not.
    TestSweepAllocationFailures(RenderOneFrame, [](bool) { EXPECT_EQ(SpyEngines::LiveContexts(), 0u); });
    EXPECT_EQ(SpyEngines::LiveContexts(), 0u);
}

TEST_F(LifecycleTest, RunningOutOfPluginMemoryLeavesNothingBehind) {
    SpyEngines::AcceptMemory(0);
    // Each round renders a fresh frame with the failure one allocation further on, until a frame
    // finishes without reaching it.
    for (int32_t n = 0;; ++n) {
        // Bounds the search, which would otherwise never end if the failure fired in every round.
        ASSERT_LT(n, 1000);
        IRMem_FailAllocationAfter(n);
        const bool done = RenderOneFrame();
        // Read before the injection is switched off by the next line, so the answer belongs to
        // this round.
        const bool fired = IRMem_InjectedFailureFired();
        IRMem_FailAllocationAfter(-1);
        EXPECT_EQ(SpyEngines::LiveContexts(), 0u) << "allocation " << n;
        // The frame needed no more allocations than were allowed, so every failure point has been
        // tried and this frame must succeed.
        if (!fired) {
            EXPECT_TRUE(done);
            break;
        }
        // A failed plug-in allocation must show in the result; a frame that reports success in
        // spite of it fails the test.
        EXPECT_FALSE(done) << "allocation " << n;
    }
}

} // namespace
