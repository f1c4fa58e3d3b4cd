// Draw contexts and their regions: the validation flags, the checks of the
// exports, the region life cycle, the word-array bit masks, and the memory
// clear of pixmaps compared byte for byte.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiShader.h"

namespace {

// Exercises draw contexts and their regions against small pixmaps in memory. A test typically
// builds a pixmap, makes a context for it and runs Clear, which takes the path of a renderer's
// pass start: validate, fetch the region, start it with the clear flag, end it. The result is then
// read straight from the pixmap's rows and the guard bytes around them. Other tests stop short of
// the clear and look at flags, errors or the region's fields. The library object is a member, so
// it outlives the contexts that a test body makes and disposes.
class DrawContexts : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a library
    // that did not come up.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }

    // Validates the context and starts and ends its region with the clear
    // flag, as a renderer does at the start of a pass.
    static void Clear(Object* drawContext) {
        // The two sizes go unused; asking for them runs the validation that creates the region,
        // and without it there would be no region to fetch. The ASSERTs below return from this
        // helper only, so the calling test carries on after a failure.
        TVxUns32 width = 0;
        TVxUns32 height = 0;
        ASSERT_EQ(EiDrawContext_GetWindowSize(drawContext, &width, &height), kVxSuccess);
        // The region is borrowed from the context and is not freed here.
        VxXDrawRegion* region = EiDrawContext_GetDrawRegion(drawContext);
        ASSERT_NE(region, nullptr);
        TVxXDrawRegionDescriptor* descriptor = nullptr;
        void* image = nullptr;
        ASSERT_EQ(EiDrawRegion_Start(region, kVxXDrawRegionServicesClearBuffer, &descriptor, &image),
                  kVxSuccess);
        EXPECT_EQ(EiDrawRegion_End(region), kVxSuccess);
    }

    // Counts x in units of T, so T must have the pixmap's pixel size. Copying the bytes avoids
    // reading a byte buffer through a pointer of another type or alignment.
    template <typename T> static T At(TestPixmap& pixmap, TVxUns32 x, TVxUns32 y) {
        T value;
        memcpy(&value, pixmap.Row(y) + x * sizeof(T), sizeof(T));
        return value;
    }

    TestLibrary library;
};

TVxXDrawContextValidation Flags(Object* drawContext) {
    // Starts at 0 because a failed query is only recorded by the EXPECT, and the value is returned
    // regardless.
    TVxXDrawContextValidation flags = 0;
    EXPECT_EQ(VxXDrawContext_GetValidationFlags(drawContext, &flags), kVxSuccess);
    return flags;
}

// What each setter marks for the renderer, starting from cleared flags.
TEST_F(DrawContexts, SettersSetTheirValidationFlags) {
    TestPixmap pixels(4, 4, kVxPixelTypeRGB32, 32);
    Object* dc = pixels.NewDrawContext(TestDrawContextData({1, 0.5f, 0.5f, 0.5f}));
    // A fresh context has the full set of flags, which is why the loop below clears them before
    // each change.
    EXPECT_EQ(Flags(dc), kVxXDrawContextValidationAll);
    Bitmap mask{nullptr, 0, 0, 0, 0};
    TVxUns8 bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Four rows of one byte each, of which a width of 4 uses half.
    const Bitmap given{bits, 4, 4, 1, 0};
    // The cases share one context and run in order, each on the state the previous one left, so
    // moving one can change the flags it should expect. Setting an equal colour marks nothing,
    // while setting an equal clear method or the same pixmap still marks its flags.
    const struct {
        const char* name;
        std::function<void()> change;
        TVxXDrawContextValidation flags;
    } cases[] = {
        {"same colour",
         [&] {
             const ColorARGB c{1, 0.5f, 0.5f, 0.5f};
             VxDrawContext_SetClearImageColor(dc, &c);
         },
         0},
        {"other colour",
         [&] {
             const ColorARGB c{1, 0.5f, 0.5f, 0.4f};
             VxDrawContext_SetClearImageColor(dc, &c);
         },
         kVxXDrawContextValidationClearColor},
        {"same clear method", [&] { VxDrawContext_SetClearImageMethod(dc, kVxClearMethodWithColor); },
         kVxXDrawContextValidationClearMethod | kVxXDrawContextValidationClearColor},
        {"pane while not in use",
         [&] {
             const Area a{{0, 0}, {2, 2}};
             VxDrawContext_SetPane(dc, &a);
         },
         0},
        {"pane state 2", [&] { VxDrawContext_SetPaneState(dc, 2); }, kVxXDrawContextValidationPane},
        {"pane in use",
         [&] {
             VxDrawContext_SetPaneState(dc, 1);
             // Drops the flag that the state change itself has just set, so that what remains
             // comes from setting a pane that is in use.
             VxXDrawContext_ClearValidationFlags(dc);
             const Area a{{0, 0}, {3, 3}};
             VxDrawContext_SetPane(dc, &a);
         },
         kVxXDrawContextValidationPane},
        {"mask state 5", [&] { VxDrawContext_SetMaskState(dc, 5); }, kVxXDrawContextValidationMask},
        {"mask", [&] { VxDrawContext_SetMask(dc, &given); }, kVxXDrawContextValidationMask},
        {"double buffering on a pixmap", [&] { VxDrawContext_SetDoubleBufferState(dc, 1); }, 0},
        {"pixmap",
         [&] {
             const Pixmap p = pixels.Record();
             VxPixmapDrawContext_SetPixmap(dc, &p);
         },
         kVxXDrawContextValidationDevice | kVxXDrawContextValidationDeviceSize},
        {"pixmap of another pixel type",
         [&] {
             Pixmap p = pixels.Record();
             p.pixelType = kVxPixelTypeARGB32;
             VxPixmapDrawContext_SetPixmap(dc, &p);
         },
         kVxXDrawContextValidationDevice | kVxXDrawContextValidationDeviceSize |
             kVxXDrawContextValidationDeviceFormat},
        {"pixmap of other row bytes",
         [&] {
             Pixmap p = pixels.Record();
             // Repeats the type of the previous case, so the format flag stays out and the layout
             // flag comes from the row bytes alone: 4 pixels of 4 bytes need 16, and 20 adds
             // padding.
             p.pixelType = kVxPixelTypeARGB32;
             p.rowBytes = 20;
             VxPixmapDrawContext_SetPixmap(dc, &p);
         },
         kVxXDrawContextValidationDevice | kVxXDrawContextValidationDeviceSize |
             kVxXDrawContextValidationDeviceLayout},
        {"all data",
         [&] {
             const DrawContextData data = TestDrawContextData();
             VxDrawContext_SetData(dc, &data);
         },
         kVxXDrawContextValidationAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(VxXDrawContext_ClearValidationFlags(dc), kVxSuccess);
        c.change();
        EXPECT_EQ(Flags(dc), c.flags);
    }
    // A value that no getter below should return, so a getter that leaves its output alone is
    // noticed.
    TVxBoolean state = 9;
    ASSERT_EQ(VxDrawContext_SetPaneState(dc, 2), kVxSuccess);
    ASSERT_EQ(VxDrawContext_GetPaneState(dc, &state), kVxSuccess);
    // A pane state of 2 reads back as 0, whereas the mask state below keeps its 5 unchanged.
    EXPECT_EQ(state, 0);
    ASSERT_EQ(VxDrawContext_SetMaskState(dc, 5), kVxSuccess);
    ASSERT_EQ(VxDrawContext_GetMaskState(dc, &state), kVxSuccess);
    EXPECT_EQ(state, 5);
    ASSERT_EQ(VxDrawContext_SetDoubleBufferState(dc, 1), kVxSuccess);
    ASSERT_EQ(VxDrawContext_GetDoubleBufferState(dc, &state), kVxSuccess);
    // The setter reports success on a pixmap context, yet the state stays 0.
    EXPECT_EQ(state, 0);
    ASSERT_EQ(VxDrawContext_SetMask(dc, &given), kVxSuccess);
    ASSERT_EQ(VxDrawContext_GetMask(dc, &mask), kVxSuccess);
    // The context holds its own copy of the image, so the caller's bits are not what comes back.
    // The bitmap handed out has to be emptied by the caller.
    EXPECT_NE(mask.image, bits);
    EXPECT_EQ(mask.width, 4u);
    EXPECT_EQ(VxBitmap_Empty(&mask), kVxSuccess);
    EXPECT_EQ(VxDrawContext_GetType(dc), kVxDrawContextTypePixmap);
    VxObject_Dispose(dc);
}

// The exports refuse an object of another class and a region they did not
// hand out, instead of reading it.
TEST_F(DrawContexts, ExportsRefuseObjectsOfOtherClasses) {
    Object* set = VxAttributeSet_New();
    TVxBoolean state = 0;
    Area pane{};
    TVxDrawRegion region = nullptr;
    // A braced list is evaluated from left to right, so the error read after the loop is the one
    // left by the last of these calls.
    const TVxStatus answers[] = {VxDrawContext_GetPaneState(set, &state), VxDrawContext_SetPane(set, &pane),
                                 VxXDrawContext_GetDrawRegion(set, &region),
                                 VxXDrawContext_ClearValidationFlags(set)};
    for (TVxStatus answer : answers) {
        EXPECT_EQ(answer, kVxFailure);
    }
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
    EXPECT_STREQ(TestLastErrorText(), "Invalid Object Class");
    EXPECT_EQ(VxDrawContext_GetType(set), 0);
    TVxBoolean active = 0;
    // The cast passes a valid object that is no region, which the export has to recognise before
    // it uses region fields.
    EXPECT_EQ(VxXDrawRegion_IsActive(reinterpret_cast<TVxDrawRegion>(set), &active), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
    EXPECT_EQ(VxXDrawRegion_End(nullptr), kVxFailure);
    const Pixmap none{};
    EXPECT_EQ(VxPixmapDrawContext_SetPixmap(set, &none), kVxFailure);
    VxObject_Dispose(set);
}

TEST_F(DrawContexts, ARegionComesWithTheFirstValidation) {
    TestPixmap pixels(8, 4, kVxPixelTypeRGB32, 32);
    Object* dc = pixels.NewDrawContext(TestDrawContextData());
    // A non-null start value shows that the refused call writes null to its output. The refusal
    // posts no error, as having no region yet is an ordinary state.
    TVxDrawRegion region = reinterpret_cast<TVxDrawRegion>(1);
    EXPECT_EQ(VxXDrawContext_GetDrawRegion(dc, &region), kVxFailure);
    EXPECT_EQ(region, nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNone);
    Matrix4x4 toWindow;
    // Computing the matrix validates the context, and that creates the region. For 8 by 4 pixels
    // the x scale is 8 / 2 = 4, the y scale is -(4 / 2) = -2 because window rows run downwards,
    // and the y offset is 2.
    ASSERT_EQ(EiDrawContext_GetFrustumToWindow(dc, &toWindow), kVxSuccess);
    EXPECT_EQ(toWindow.value[0][0], 4);
    EXPECT_EQ(toWindow.value[1][1], -2);
    EXPECT_EQ(toWindow.value[3][1], 2);
    ASSERT_EQ(VxXDrawContext_GetDrawRegion(dc, &region), kVxSuccess);
    TVxFloat32 scale = 0;
    ASSERT_EQ(VxXDrawRegion_GetDeviceScaleX(region, &scale), kVxSuccess);
    EXPECT_EQ(scale, 8);
    TVxUns32 clip = 9;
    ASSERT_EQ(VxXDrawRegion_GetClipFlags(region, &clip), kVxSuccess);
    EXPECT_EQ(clip, 0u);
    // A pane gives the frustum-to-window matrix its size plus one.
    const Area pane{{0, 0}, {3, 1}};
    // With the pane from (0, 0) to (3, 1) the matrix uses 4 by 2: x scale 4 / 2 = 2 and y offset 2
    // / 2 = 1. The region's device scale keeps the plain pane width of 3, so the two must not be
    // derived from each other.
    ASSERT_EQ(VxDrawContext_SetPane(dc, &pane), kVxSuccess);
    ASSERT_EQ(VxDrawContext_SetPaneState(dc, 1), kVxSuccess);
    ASSERT_EQ(EiDrawContext_GetFrustumToWindow(dc, &toWindow), kVxSuccess);
    EXPECT_EQ(toWindow.value[0][0], 2);
    EXPECT_EQ(toWindow.value[3][1], 1);
    // The region fetched before the pane was set is read again here: revalidation updates it in
    // place.
    ASSERT_EQ(VxXDrawRegion_GetDeviceScaleX(region, &scale), kVxSuccess);
    EXPECT_EQ(scale, 3);
    VxObject_Dispose(dc);
}

// A start on a context in use is refused; a failed validation does not keep
// the context taken.
TEST_F(DrawContexts, AContextServesOneViewAtATime) {
    // Pixel type 6 is not accepted, so the first start fails in its validation.
    TestPixmap pixels(4, 4, 6, 16);
    Object* dc = pixels.NewDrawContext(TestDrawContextData());
    Object* view = VxView_New();
    EXPECT_EQ(EiDrawContext_Start(dc, view), kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorDrawContextTargetInvalid);
    EXPECT_STREQ(TestLastErrorText(), "PixmapDrawContext: Unsupported bitmap depth");
    // Describes the same memory with a supported type; 4 pixels of 2 bytes fill the 8 bytes of a
    // row.
    const Pixmap fixed{pixels.Record().image, 4, 4, 8, 16, kVxPixelTypeRGB16, 1, 1};
    ASSERT_EQ(VxPixmapDrawContext_SetPixmap(dc, &fixed), kVxSuccess);
    // Succeeds only because the failed start above released the context. The second start is then
    // refused even for the same view, until the end of the frame or a cancel lets the context go.
    EXPECT_EQ(EiDrawContext_Start(dc, view), kVxSuccess);
    EXPECT_EQ(EiDrawContext_Start(dc, view), kVxFailure);
    EXPECT_EQ(EiDrawContext_EndFrame(dc, view), kVxSuccess);
    EXPECT_EQ(Flags(dc), 0u);
    EXPECT_EQ(EiDrawContext_Start(dc, view), kVxSuccess);
    EXPECT_EQ(EiDrawContext_Cancel(dc, view), kVxSuccess);
    VxObject_Dispose(view);
    VxObject_Dispose(dc);
}

// A region without image memory cannot be started with access to it, but
// is presented on its next end from then on; a sync presents only a region
// that was ended after a start with image access.
TEST_F(DrawContexts, RegionsArePresentedOnlyAfterAccessToTheirImage) {
    TestDrawContextClass contexts;
    Object* dc = contexts.New();
    // Static because the hook is a plain function pointer, so its lambda cannot capture. The reset
    // on the next line matters when the test is repeated in one process.
    static int presented;
    presented = 0;
    VxXDrawRegion* bare = EiDrawRegion_New(dc);
    VxXDrawRegion* imaged = EiDrawRegion_New(dc);
    TVxUns8 memory[4];
    for (VxXDrawRegion* region : {bare, imaged}) {
        // Region fields are filled in by hand, since these regions do not come from a validation.
        region->isActive = kVxTrue;
        region->flushHook = [](VxXDrawRegion*) -> TVxStatus {
            ++presented;
            return kVxSuccess;
        };
    }
    imaged->image = memory;
    // The sync follows these links, so starting it at the first region reaches both.
    bare->next = imaged;
    EiDrawContext_GetData(dc)->regions = bare;
    TVxXDrawRegionDescriptor* descriptor = nullptr;
    // Any non-null address will do; the failed start must overwrite it with null.
    void* image = &descriptor;
    EXPECT_EQ(EiDrawRegion_Start(bare, 0, &descriptor, &image), kVxFailure);
    EXPECT_EQ(image, nullptr);
    EXPECT_FALSE(bare->started);
    EXPECT_TRUE(bare->flushPending);
    // Passing null for the image asks for no memory access, which a region without an image can
    // grant.
    ASSERT_EQ(EiDrawRegion_Start(bare, 0, &descriptor, nullptr), kVxSuccess);
    EXPECT_EQ(descriptor, &bare->descriptor);
    ASSERT_EQ(EiDrawRegion_End(bare), kVxSuccess);
    ASSERT_EQ(EiDrawRegion_Start(imaged, 0, &descriptor, &image), kVxSuccess);
    EXPECT_EQ(image, memory);
    ASSERT_EQ(EiDrawRegion_End(imaged), kVxSuccess);
    EXPECT_EQ(presented, 0); // not double-buffered
    ASSERT_EQ(EiDrawRegion_SyncAll(bare), kVxSuccess);
    // The count is 1 because the first region was ended without image access and is passed over,
    // while the second had both. Syncing also resets the second region's two marks, so it would
    // not be presented again without a new start and end.
    EXPECT_EQ(presented, 1);
    EXPECT_FALSE(imaged->ended);
    EXPECT_FALSE(imaged->imageAccess);
    VxObject_Dispose(dc);
}

TEST_F(DrawContexts, RendererPrivateValuesAreDisposedWithTheRegionsResources) {
    TestPixmap pixels(4, 4, kVxPixelTypeRGB32, 32);
    Object* dc = pixels.NewDrawContext(TestDrawContextData());
    // Run for its validation, which gives the context the region fetched next.
    Clear(dc);
    TVxDrawRegion region = EiDrawContext_GetDrawRegion(dc);
    static int disposed;
    disposed = 0;
    int value = 3;
    // A value without a dispose method is refused, as nothing could release it later.
    EXPECT_EQ(VxXDrawRegion_SetRendererPrivate(region, &value, nullptr), kVxFailure);
    ASSERT_EQ(VxXDrawRegion_SetRendererPrivate(region, &value, [](void*) { ++disposed; }), kVxSuccess);
    void* held = nullptr;
    ASSERT_EQ(VxXDrawRegion_GetRendererPrivate(region, &held), kVxSuccess);
    EXPECT_EQ(held, &value);
    // Invalidating releases the region's resources and with them the private value, exactly once,
    // and marks the full set of flags so that the next use validates from scratch.
    ASSERT_EQ(EiDrawContext_Invalidate(dc), kVxSuccess);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(region->rendererPrivate, nullptr);
    EXPECT_EQ(Flags(dc), kVxXDrawContextValidationAll);
    VxObject_Dispose(dc);
}

// ---------------------------------------------------------------------------
// Bit masks

TEST_F(DrawContexts, BitMasksSetAndCopyTheirLowBits) {
    // Counts 0 to 32 write one word and 33 to 64 write two; the 0xAA pattern shows which words
    // were left alone. A count of 0 still zeroes the first word. In the last word written, the
    // bits above the count become 0: 31 gives 0x7FFFFFFF, and 33 leaves just bit 0 of the second
    // word.
    const struct {
        TVxUns32 count;
        TVxUns32 word0, word1;
    } cases[] = {{0, 0, 0xAAAAAAAAu},
                 {1, 1, 0xAAAAAAAAu},
                 {31, 0x7FFFFFFFu, 0xAAAAAAAAu},
                 {32, 0xFFFFFFFFu, 0xAAAAAAAAu},
                 {33, 0xFFFFFFFFu, 1},
                 {64, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TVxUns32 mask[2] = {0xAAAAAAAAu, 0xAAAAAAAAu};
        EiBitMask_SetLowBits(mask, c.count);
        EXPECT_EQ(mask[0], c.word0);
        EXPECT_EQ(mask[1], c.word1);
        // With a source of ones the copy must give the same words as setting the bits, including
        // zeros above the count.
        const TVxUns32 source[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        TVxUns32 copy[2] = {0xAAAAAAAAu, 0xAAAAAAAAu};
        EiBitMask_CopyBits(source, copy, c.count);
        EXPECT_EQ(copy[0], c.word0);
        EXPECT_EQ(copy[1], c.word1);
    }
}

TEST_F(DrawContexts, BitMasksGrowByWholeWords) {
    // Comes from the library's allocator because the resize may replace the block. After a
    // successful resize only the returned pointer may be used.
    auto* mask = static_cast<TVxUns32*>(EiMem_Allocate(sizeof(TVxUns32)));
    mask[0] = 0xFFFFFFFFu;
    TVxUns32* grown = EiBitMask_Resize(mask, 32, 33);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 0xFFFFFFFFu);
    EXPECT_EQ(grown[1], 0u);
    // 33 and 64 bits both take two words, so the block is returned as it is.
    EXPECT_EQ(EiBitMask_Resize(grown, 33, 64), grown);
    // Makes the next allocation fail; 65 bits need a third word. On null the old block still
    // belongs to the caller, which is why it is freed below. The -1 switches the failure off
    // again.
    EiMem_FailAllocationAfter(0);
    EXPECT_EQ(EiBitMask_Resize(grown, 64, 65), nullptr);
    EiMem_FailAllocationAfter(-1);
    EiMem_Free(grown);
}

// ---------------------------------------------------------------------------
// Memory clear

// One row of each pixel size cleared to a colour, with the words that
// result.
TEST_F(DrawContexts, ClearsWriteTheColourOfEachPixelType) {
    // Bytes are listed lowest address first, so 32-bit pixels read blue, green, red, alpha.
    // Channels round: 0.5 * 255 = 127.5 gives 0x80 and 0.25 * 255 = 63.75 gives 0x40. White in
    // 5-6-5 is 0xFFDF, as the lowest green bit stays 0. For the single alpha bit, 0.001 * 255 =
    // 0.255 rounds to 0, but 0.003 * 255 = 0.765 rounds to 1, which is enough to set bit 15.
    const struct {
        const char* name;
        TVxPixelType type;
        TVxUns32 size;
        ColorARGB color;
        std::vector<TVxUns8> pixel;
    } cases[] = {
        {"32-bit", kVxPixelTypeARGB32, 32, {0.5f, 1, 0.5f, 0}, {0x00, 0x80, 0xFF, 0x80}},
        {"24-bit", kVxPixelTypeRGB24, 24, {0, 1, 0.5f, 0.25f}, {0x40, 0x80, 0xFF}},
        {"5-6-5 white", kVxPixelTypeRGB16_565, 16, {1, 1, 1, 1}, {0xDF, 0xFF}},
        {"5-5-5 white without alpha", kVxPixelTypeRGB16, 16, {0, 1, 1, 1}, {0xFF, 0x7F}},
        {"1-5-5-5 alpha rounding to 0", kVxPixelTypeARGB16, 16, {0.001f, 0, 0, 0}, {0x00, 0x00}},
        {"1-5-5-5 alpha rounding to 1", kVxPixelTypeARGB16, 16, {0.003f, 0, 0, 0}, {0x00, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Widths 1 and 5 give rows whose length is not a multiple of four bytes in the 16-bit and
        // 24-bit formats, so a clear that writes whole words would show up in the neighbouring
        // bytes.
        for (TVxUns32 width : {1u, 4u, 5u}) {
            TestPixmap pixels(width, 2, c.type, c.size);
            Object* dc = pixels.NewDrawContext(TestDrawContextData(c.color));
            Clear(dc);
            for (TVxUns32 y = 0; y < 2; ++y) {
                for (TVxUns32 x = 0; x < width; ++x) {
                    EXPECT_EQ(memcmp(pixels.Row(y) + x * c.size / 8, c.pixel.data(), c.pixel.size()), 0)
                        << "pixel " << x << ", " << y;
                }
            }
            EXPECT_TRUE(pixels.GuardsIntact());
            VxObject_Dispose(dc);
        }
    }
}

// A 24-bit pane from x = 10 starts 30 bytes into each row; a pane that
// reaches beyond the pixmap is clipped to it.
TEST_F(DrawContexts, PanesClearOnlyTheirRectangle) {
    // A row size of 0 leaves the choice to the test pixmap. The padded case has 80 bytes per row
    // for 16 * 4 = 64 bytes of pixels, and the last 16 must stay untouched. A pane starting at x =
    // 20 misses the 16 columns altogether, so its expected rectangle is empty.
    const struct {
        const char* name;
        TVxPixelType type;
        TVxUns32 size;
        TVxUns32 rowBytes;
        Area pane;
        TVxUns32 x0, y0, x1, y1; // the cleared rectangle, exclusive
    } cases[] = {
        {"24-bit at x 10", kVxPixelTypeRGB24, 24, 0, {{10, 1}, {12, 3}}, 10, 1, 12, 3},
        {"beyond every edge", kVxPixelTypeRGB32, 32, 0, {{-5, -5}, {100, 100}}, 0, 0, 16, 4},
        {"unpadded 16-bit rows", kVxPixelTypeRGB16_565, 16, 0, {{2, 1}, {5, 3}}, 2, 1, 5, 3},
        {"padded rows", kVxPixelTypeRGB32, 32, 80, {{0, 0}, {16, 4}}, 0, 0, 16, 4},
        {"outside the pixmap", kVxPixelTypeRGB32, 32, 0, {{20, 0}, {30, 4}}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPixmap pixels(16, 4, c.type, c.size, c.rowBytes);
        DrawContextData data = TestDrawContextData({1, 1, 1, 1});
        data.pane = c.pane;
        data.paneState = kVxTrue;
        // Zeroes the pixels and padding but leaves the guard bytes at both ends, which are checked
        // after the clear.
        std::fill(pixels.memory.begin() + TestPixmap::kGuard, pixels.memory.end() - TestPixmap::kGuard, 0);
        Object* dc = pixels.NewDrawContext(data);
        Clear(dc);
        const TVxUns32 bytes = c.size / 8;
        for (TVxUns32 y = 0; y < 4; ++y) {
            // Walks bytes rather than pixels so that the padding is compared too; the test against
            // 16 * bytes keeps padding from counting as a column.
            for (TVxUns32 x = 0; x < pixels.rowBytes; ++x) {
                const TVxUns32 column = x / bytes;
                const bool inside =
                    x < 16 * bytes && column >= c.x0 && column < c.x1 && y >= c.y0 && y < c.y1;
                // White in 5-6-5 is 0xFFDF, stored as 0xDF at even offsets and 0xFF at odd ones;
                // in the other formats here each byte of white is 0xFF.
                const TVxUns8 expected = !inside                                         ? 0
                                         : c.type == kVxPixelTypeRGB16_565 && x % 2 == 0 ? 0xDF
                                                                                         : 0xFF;
                ASSERT_EQ(pixels.Row(y)[x], expected) << "byte " << x << " of row " << y;
            }
        }
        EXPECT_TRUE(pixels.GuardsIntact());
        VxObject_Dispose(dc);
    }
}

// The mask admits a pixel where its bit is set, and everything beyond its
// own width and height.
TEST_F(DrawContexts, AMaskNarrowerThanTheRectangleClearsBeyondItsWidth) {
    TestPixmap pixels(8, 2, kVxPixelTypeRGB32, 32);
    std::fill(pixels.memory.begin() + TestPixmap::kGuard, pixels.memory.end() - TestPixmap::kGuard, 0);
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, and the lower four bits lie
    // outside the mask's width of 4.
    TVxUns8 bits[2] = {0xA0, 0x00}; // row 0: pixels 0 and 2
    DrawContextData data = TestDrawContextData({1, 1, 1, 1});
    data.mask = Bitmap{bits, 4, 2, 1, 0};
    data.maskState = kVxTrue;
    Object* dc = pixels.NewDrawContext(data);
    Clear(dc);
    // Columns 4 to 7 are beyond the mask and are cleared in both rows, even in row 1, where the
    // mask admits nothing.
    const bool expected[2][8] = {{1, 0, 1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
    for (TVxUns32 y = 0; y < 2; ++y) {
        for (TVxUns32 x = 0; x < 8; ++x) {
            EXPECT_EQ(At<TVxUns32>(pixels, x, y), expected[y][x] ? 0xFFFFFFFFu : 0u) << x << ", " << y;
        }
    }
    EXPECT_TRUE(pixels.GuardsIntact());
    VxObject_Dispose(dc);
}

TEST_F(DrawContexts, OtherClearMethodsAndPixelSizesClearNothing) {
    TestPixmap pixels(4, 1, kVxPixelTypeRGB32, 32);
    std::fill(pixels.memory.begin() + TestPixmap::kGuard, pixels.memory.end() - TestPixmap::kGuard, 7);
    // Clear method 2 is not the colour method, so the region starts and ends normally while the
    // pixels keep their 7s.
    Object* dc = pixels.NewDrawContext(TestDrawContextData({1, 1, 1, 1}, 2));
    Clear(dc);
    EXPECT_EQ(At<TVxUns32>(pixels, 0, 0), 0x07070707u);
    // A region of 8-bit indices gets index 0; an unknown size gets nothing.
    VxXDrawRegion* region = EiDrawContext_GetDrawRegion(dc);
    // Edits the region's own descriptor to drive the clear directly with other pixel sizes. At 8
    // bits the 4 pixels of the row take 4 bytes, which is exactly the first 32-bit pixel; the
    // second keeps its 7s.
    region->descriptor.pixelSize = 8;
    const ColorARGB white{1, 1, 1, 1};
    EiMemoryRegion_ClearToColor(region, &white);
    EXPECT_EQ(At<TVxUns32>(pixels, 0, 0), 0u);
    EXPECT_EQ(At<TVxUns32>(pixels, 1, 0), 0x07070707u);
    region->descriptor.pixelSize = 12;
    EiMemoryRegion_ClearToColor(region, &white);
    // The unknown size shows up through the posted error, since the clear's own result is not
    // looked at.
    EXPECT_EQ(EiError_Get(), kVxErrorDrawContextTargetInvalid);
    EXPECT_STREQ(TestLastErrorText(), "EiMemoryRegion_Clear: Unsupported bitmap depth");
    EXPECT_TRUE(pixels.GuardsIntact());
    VxObject_Dispose(dc);
}

// Pixel types 6 and above, and pixel sizes or rows too short for the type,
// fail the validation and so the start.
TEST_F(DrawContexts, PixmapsThatDoNotFitTheirTypeAreRefused) {
    const struct {
        TVxPixelType type;
        TVxUns32 pixelSize;
        TVxUns32 rowBytes;
    } cases[] = {{6, 16, 16}, {11, 32, 32}, {kVxPixelTypeRGB32, 16, 32}, {kVxPixelTypeRGB24, 24, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TestPixmap pixels(8, 2, c.type, c.pixelSize, c.rowBytes);
        Object* dc = pixels.NewDrawContext(TestDrawContextData());
        TVxUns32 width = 0;
        TVxUns32 height = 0;
        // Called directly because the Clear helper asserts that this validation succeeds.
        EXPECT_EQ(EiDrawContext_GetWindowSize(dc, &width, &height), kVxFailure);
        EXPECT_EQ(EiError_Get(), kVxErrorDrawContextTargetInvalid);
        VxObject_Dispose(dc);
    }
}

} // namespace
