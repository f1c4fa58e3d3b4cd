/*
 * Runs whole frames on memory, window and surface contexts and checks the bytes they leave behind.
 * A test sets the background, calls beginFrame, which prepares the pixels and depth, and usually
 * calls finishFrame, which presents or unlocks the target and fires the closing notices. Notices
 * are recorded in a NoticeLog handed to the callbacks as their data pointer, so tests can compare
 * the order of calls. The frameBegun and lockFailed fields carry the frame's state from one call
 * to the next, and several tests read or set them directly. The window and surface fixtures each
 * own their target and one context.
 */
#include "SwTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(AxSwFrames, BeginFrameClearsToTheBackground) {
    struct Case {
        const char* what;
        uint32_t type;
        int32_t bytes;
        float a, r, g, b;
        uint32_t expected;
    };
    // States are clamped to 0..1 and scaled to a byte with the fraction dropped: 0.25 gives 0x3F,
    // 0.5 gives 0x7F and 0.75 gives 0xBF. In 5-6-5 the lowest green bit stays clear, so white is
    // 0xFFDF and not 0xFFFF. The 5-5-5 alpha bit is the top bit of the alpha byte: 0.5 gives 127
    // and leaves it clear, 0.51 gives 130 and sets it.
    const Case cases[] = {
        {"32-bit white", kAxPixel_ARGB32, 4, 1, 1, 1, 1, 0xFFFFFFFF},
        {"32-bit colour", kAxPixel_ARGB32, 4, 0.5f, 0.25f, 0.5f, 0.75f, 0x7F3F7FBF},
        {"565 white", kAxPixel_RGB565, 2, 1, 1, 1, 1, 0xFFDF},
        {"555 white", kAxPixel_ARGB1555, 2, 1, 1, 1, 1, 0xFFFF},
        {"555 alpha 0.5 keeps the top bit clear", kAxPixel_ARGB1555, 2, 0.5f, 0, 0, 0, 0x0000},
        {"555 alpha 0.51 sets it", kAxPixel_ARGB1555, 2, 0.51f, 0, 0, 0, 0x8000},
        {"555 red", kAxPixel_RGB555, 2, 0, 1, 0, 0, 0x7C00},
        {"out-of-range states are held to 0..255", kAxPixel_ARGB32, 4, -1, 7, -0.0f, 0.0f, 0x00FF0000},
    };
    for (const Case& c : cases) {
        // Five 2-byte pixels fill 10 bytes, so a row is not a whole number of 4-byte patterns and
        // its last pixel needs separate care.
        MemoryTarget t(c.type, 5, 3, c.bytes);
        SetBackground(t.context, c.a, c.r, c.g, c.b);
        EXPECT_EQ(t.context->beginFrame(t.context, nullptr, nullptr), kAxErr_None);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const uint32_t got = c.bytes == 4 ? t.Word32(x, y) : t.Word16(x, y);
                ASSERT_EQ(got, c.expected) << c.what << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(t.GuardsIntact()) << c.what;
    }
}

TEST(AxSwFrames, TwentyFourBitClearWritesBlueGreenRed) {
    MemoryTarget t(kAxPixel_RGB24, 3, 2, 3);
    // The arguments are alpha, red, green, blue, the reverse of the byte order in memory.
    SetBackground(t.context, 0, 1.0f, 0.5f, 0.0f);
    t.context->beginFrame(t.context, nullptr, nullptr);
    // One index can run through both rows because the rows are 9 bytes long with no padding.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.Pixels()[i * 3 + 0], 0x00);
        EXPECT_EQ(t.Pixels()[i * 3 + 1], 0x7F);
        EXPECT_EQ(t.Pixels()[i * 3 + 2], 0xFF);
    }
    EXPECT_TRUE(t.GuardsIntact());
}

TEST(AxSwFrames, DepthIsClearedToTheFarthestValue) {
    for (const uint32_t flags : {0u, static_cast<uint32_t>(kAxContext_WideDepth)}) {
        MemoryTarget t(kAxPixel_ARGB32, 3, 3, 4, flags);
        const AxSwContext* sw = t.Sw();
        // Marks the nine depth elements and 4 bytes on either side of them, so the depth
        // allocation must extend at least that far past both ends. The clear must then replace the
        // 18 or 36 bytes of the elements and leave the margins at 0x11.
        std::memset(sw->depthBuffer - 4, 0x11, static_cast<size_t>(sw->depthBytes) * 9 + 8);
        t.context->beginFrame(t.context, nullptr, nullptr);
        for (int i = 0; i < sw->depthBytes * 9; ++i) {
            ASSERT_EQ(sw->depthBuffer[i], 0xFF);
        }
        EXPECT_EQ(sw->depthBuffer[-1], 0x11);
        EXPECT_EQ(sw->depthBuffer[sw->depthBytes * 9], 0x11);
    }
}

TEST(AxSwFrames, DirtyRectangleIsClippedToTheContext) {
    const TAxRect rect{1, 5, 1, 4}; // 4 x 3 inside a 6 x 5 pixmap
    MemoryTarget t(kAxPixel_ARGB32, 6, 5, 4, 0, &rect);
    std::memset(t.Pixels(), 0, 6 * 5 * 4);
    SetBackground(t.context, 1, 1, 1, 1);
    // The rectangle is relative to the context and reaches past it on two sides. Clipped to 4 x 3
    // it becomes columns 2 and 3 and rows 0 and 1.
    const TAxRect dirty{2, 100, -7, 2}; // columns 2.., rows ..1 of the context
    ASSERT_EQ(t.context->beginFrame(t.context, &dirty, nullptr), kAxErr_None);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Adding the context's corner at 1,1 gives columns 3 and 4 and rows 1 and 2 of the
            // pixmap.
            const bool inside = x >= 3 && x < 5 && y >= 1 && y < 3;
            ASSERT_EQ(t.Word32(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
    // The stored rectangle is in pixmap coordinates, already clipped and moved by the context's
    // corner.
    EXPECT_EQ(t.Sw()->dirtyRect.left, 3);
    EXPECT_EQ(t.Sw()->dirtyRect.right, 5);
    EXPECT_EQ(t.Sw()->dirtyRect.top, 1);
    EXPECT_EQ(t.Sw()->dirtyRect.bottom, 3);
    EXPECT_TRUE(t.GuardsIntact());
}

// What the notice callbacks saw, in call order. Each buffer description is copied so that it can
// be read after the callback has returned. lastDirty keeps only the pointer from the latest buffer
// notice, so it is fit for comparing with null and not for reading through.
struct NoticeLog {
    std::vector<std::string> calls;
    std::vector<TAxDevice> buffers;
    const TAxRect* lastDirty = nullptr;
};

// Notices 3 and 4 log themselves under their own name.
template <int Notice>
TAxErr OnBuffer(TAxDrawContext*, const TAxDevice* buffer, const TAxRect* dirty, void* data) {
    auto* log = static_cast<NoticeLog*>(data);
    log->calls.push_back(Notice == kAxNotice_BufferSetup ? "setup" : "finish");
    log->buffers.push_back(*buffer);
    log->lastDirty = dirty;
    return kAxErr_None;
}
TAxErr OnDone(TAxDrawContext*, void* data) {
    static_cast<NoticeLog*>(data)->calls.push_back("done");
    return kAxErr_None;
}

// Installs the logging callbacks. Pass setup as false when the test looks at cleared pixels,
// because a setup notice takes the place of the clear. The callbacks have two different
// signatures, so each is cast to the common method type and must be registered under the notice
// that calls it with its own arguments. A failed ASSERT here leaves this helper but not the test
// that called it.
void SetNotices(TAxDrawContext* c, NoticeLog* log, bool setup = true) {
    if (setup) {
        ASSERT_EQ(c->setNotice(c, kAxNotice_BufferSetup,
                               reinterpret_cast<TAxNoticeMethod>(&OnBuffer<kAxNotice_BufferSetup>), log),
                  0);
    }
    ASSERT_EQ(c->setNotice(c, kAxNotice_BufferFinish,
                           reinterpret_cast<TAxNoticeMethod>(&OnBuffer<kAxNotice_BufferFinish>), log),
              0);
    ASSERT_EQ(c->setNotice(c, kAxNotice_FrameDone, reinterpret_cast<TAxNoticeMethod>(&OnDone), log), 0);
}

TEST(AxSwFrames, NoticesFireInOrderWithTheBufferDescription) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 2, 4);
    std::memset(t.Pixels(), 0x33, 4 * 2 * 4);
    NoticeLog log;
    SetNotices(t.context, &log);
    SetBackground(t.context, 1, 1, 1, 1);
    // beginFrame gets a dirty rectangle and finishFrame gets none. The null lastDirty checked
    // below shows that the finish notice receives finishFrame's own argument and not the one the
    // frame began with.
    const TAxRect dirty{0, 1, 0, 1};
    t.context->beginFrame(t.context, &dirty, nullptr);
    EXPECT_EQ(t.Word32(0, 0), 0x33333333u);  // the notice replaces the clear
    EXPECT_EQ(t.Sw()->depthBuffer[0], 0xFF); // the depth is still cleared
    EXPECT_EQ(t.context->finishFrame(t.context, nullptr), kAxErr_None);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"setup", "finish", "done"}));
    ASSERT_EQ(log.buffers.size(), 2u);
    const TAxMemoryDevice& m = log.buffers[0].memory;
    EXPECT_EQ(log.buffers[0].kind, kAxDevice_Memory);
    // Four pixels of 4 bytes each.
    EXPECT_EQ(m.rowBytes, 16);
    EXPECT_EQ(m.pixelType, kAxPixel_ARGB32);
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.baseAddress, t.Pixels());
    EXPECT_EQ(log.lastDirty, nullptr);
    EXPECT_EQ(t.Sw()->frameBegun, 0);
}

TEST(AxSwFrames, InitialContextGivesTheStartingPixelsAndDepth) {
    MemoryTarget source(kAxPixel_ARGB32, 3, 2, 4);
    MemoryTarget target(kAxPixel_ARGB32, 3, 2, 4);
    SetBackground(source.context, 0, 0, 0, 1.0f);
    source.context->beginFrame(source.context, nullptr, nullptr);
    // Six depth elements of 2 bytes. Byte 11, checked in the target below, is the last of them, so
    // the whole depth buffer has to be copied along with the pixels.
    std::memset(source.Sw()->depthBuffer, 0x42, 2 * 6);
    std::memset(target.Pixels(), 0, 3 * 2 * 4);
    ASSERT_EQ(target.context->beginFrame(target.context, nullptr, source.context), kAxErr_None);
    // The source's background was blue with alpha 0, and the target's own pixels had been zeroed.
    EXPECT_EQ(target.Word32(2, 1), 0x000000FFu);
    EXPECT_EQ(target.Sw()->depthBuffer[11], 0x42);
    // The context as its own initial context leaves everything as it is.
    std::memset(target.Pixels(), 0x5A, 3 * 2 * 4);
    // Cleared by hand because the first beginFrame set it. It must still be 0 afterwards: naming
    // the context as its own initial context returns without starting a frame.
    target.Sw()->frameBegun = 0;
    EXPECT_EQ(target.context->beginFrame(target.context, nullptr, target.context), kAxErr_None);
    EXPECT_EQ(target.Word32(0, 0), 0x5A5A5A5Au);
    EXPECT_EQ(target.Sw()->frameBegun, 0);
}

// Covers each even length from 0 to 24 at four even offsets. No byte of the pattern is zero, so a
// nonzero byte in the zeroed buffer means it was written. The furthest fill ends at 6 + 24 = 30,
// leaving 10 bytes to reveal an overrun.
TEST(AxSwFrames, FillPatternStoresWholePatternsAtAnyAlignment) {
    alignas(16) uint8_t buffer[40];
    for (size_t offset = 0; offset < 8; offset += 2) {
        for (size_t n = 0; n <= 24; n += 2) {
            std::memset(buffer, 0, sizeof buffer);
            AxSwFillPattern(buffer + offset, n, 0xAABBCCDD);
            for (size_t i = 0; i < sizeof buffer; ++i) {
                const bool inside = i >= offset && i < offset + n;
                // The pattern is laid on the destination's 4-byte grid from its own start.
                ASSERT_EQ(buffer[i] != 0, inside) << offset << " " << n << " " << i;
            }
        }
    }
    uint32_t words[3] = {};
    AxSwFillPattern(words, 12, 0x12345678);
    EXPECT_EQ(words[0], 0x12345678u);
    EXPECT_EQ(words[2], 0x12345678u);
}

struct PlatDCDeleter {
    void operator()(PlatDC* dc) const { PlatDeleteDC(dc); }
};

// An 8 x 6 window with a context over columns 2 to 5 and rows 1 to 3, whose background is red. A
// full present therefore shows exactly 4 * 3 = 12 red pixels. TearDown deletes the context before
// the window member is destroyed.
class AxSwWindowFrames : public testing::Test {
protected:
    void Make(uint32_t flags, const PlatRegion* region = nullptr) {
        window.reset(PlatCreateWindowDC(8, 6, PlatPixelLayout::RGB32));
        const TAxDevice d = DCDevice(window.get());
        const TAxRect rect{2, 6, 1, 4};
        // TAxClip holds a pointer to non-const, hence the cast. The clip is passed on only when a
        // region was given.
        const TAxClip clip{kAxClip_Region, const_cast<PlatRegion*>(region)};
        ASSERT_EQ(AxDrawContextNew(&d, &rect, region != nullptr ? &clip : nullptr, SoftwareEngine(), flags,
                                   &context),
                  kAxErr_None);
        SetBackground(context, 0, 1, 0, 0);
    }
    void TearDown() override { AxDrawContextDelete(context); }
    uint32_t Shown(int x, int y) { return PlatWindowBitmap(window.get())->GetRGB(x, y); }
    int RedPixels() {
        int n = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                n += Shown(x, y) == 0xFF0000 ? 1 : 0;
            }
        }
        return n;
    }
    std::unique_ptr<PlatDC, PlatDCDeleter> window;
    TAxDrawContext* context = nullptr;
};

TEST_F(AxSwWindowFrames, SingleBufferedContextPresentsAtFinish) {
    Make(0);
    context->beginFrame(context, nullptr, nullptr);
    // The clear went to the context's own buffer, and the window has not changed yet.
    EXPECT_EQ(RedPixels(), 0);
    context->finishFrame(context, nullptr);
    EXPECT_EQ(RedPixels(), 12);
    // The first and last pixels of the context, followed by the one just right of it.
    EXPECT_EQ(Shown(2, 1), 0xFF0000u);
    EXPECT_EQ(Shown(5, 3), 0xFF0000u);
    EXPECT_EQ(Shown(6, 3), 0u);
}

TEST_F(AxSwWindowFrames, PresentNowShowsTheFrameBeforeItEnds) {
    Make(0);
    context->beginFrame(context, nullptr, nullptr);
    EXPECT_EQ(context->presentNow(context), kAxErr_None);
    EXPECT_EQ(RedPixels(), 12);
}

TEST_F(AxSwWindowFrames, DoubleBufferedContextPresentsAfterNotice4Only) {
    // In this mode presentNow leaves the window alone, and the picture appears only through
    // finishFrame.
    Make(kAxContext_DoubleBuffer);
    NoticeLog log;
    SetNotices(context, &log, false);
    context->beginFrame(context, nullptr, nullptr);
    context->presentNow(context);
    EXPECT_EQ(RedPixels(), 0);
    context->finishFrame(context, nullptr);
    EXPECT_EQ(RedPixels(), 12);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"finish", "done"}));
}

TEST_F(AxSwWindowFrames, CacheContextNeverPresents) {
    // This flag also brings double buffering, but finishFrame does not present either. The closing
    // notices still fire, so they are no sign that anything was shown.
    Make(kAxContext_Cache);
    NoticeLog log;
    SetNotices(context, &log, false);
    context->beginFrame(context, nullptr, nullptr);
    context->finishFrame(context, nullptr);
    EXPECT_EQ(RedPixels(), 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"finish", "done"}));
}

TEST_F(AxSwWindowFrames, FinishWithoutABegunFramePresentsNothing) {
    Make(0);
    context->beginFrame(context, nullptr, nullptr);
    context->finishFrame(context, nullptr);
    // One shown pixel is set to black. The second finishFrame would turn it red again if it
    // presented, but the first one has already ended the frame.
    PlatWindowBitmap(window.get())->SetRGB(2, 1, 0);
    context->finishFrame(context, nullptr);
    EXPECT_EQ(Shown(2, 1), 0u);
}

TEST_F(AxSwWindowFrames, PresentKeepsToTheClipRegion) {
    // PlatRect is written left, top, right, bottom, unlike TAxRect. The region covers window
    // columns 0 to 3, which meet the context in two columns.
    const PlatRegion region(PlatRect{0, 0, 4, 6});
    Make(0, &region);
    context->beginFrame(context, nullptr, nullptr);
    context->finishFrame(context, nullptr);
    EXPECT_EQ(RedPixels(), 6); // columns 2 and 3 of rows 1 to 3
}

// A context over columns 1 to 4 and rows 2 to 4 of an 8 x 8 surface, with opaque blue as
// background. The surface is a member, so it is still there when TearDown deletes the context.
class AxSwSurfaceFrames : public testing::Test {
protected:
    void SetUp() override {
        const TAxDevice d = SurfaceDevice(&surface);
        const TAxRect rect{1, 5, 2, 5};
        ASSERT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &context), kAxErr_None);
        SetBackground(context, 1, 0, 0, 1);
    }
    void TearDown() override { AxDrawContextDelete(context); }
    uint32_t Pixel(int x, int y) {
        uint32_t v;
        // Rows are stepped by the surface's pitch, which need not equal the width times 4.
        std::memcpy(&v, surface.Pixels() + y * surface.Pitch() + x * 4, 4);
        return v;
    }
    PlatMemorySurface surface{8, 8, PlatMemorySurface::Format32()};
    TAxDrawContext* context = nullptr;
};

TEST_F(AxSwSurfaceFrames, FrameLocksClearsAndUnlocks) {
    NoticeLog log;
    SetNotices(context, &log, false);
    ASSERT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    EXPECT_TRUE(surface.IsLocked());
    // Row 2, and 4 bytes in for column 1. The address is valid only while the surface is locked,
    // and finishFrame sets it back to null.
    EXPECT_EQ(AxSwContextOf(context)->pixels, surface.Pixels() + 2 * surface.Pitch() + 4);
    EXPECT_EQ(Pixel(1, 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
    EXPECT_EQ(Pixel(0, 2), 0u);
    EXPECT_EQ(Pixel(5, 4), 0u);
    context->finishFrame(context, nullptr);
    EXPECT_FALSE(surface.IsLocked());
    EXPECT_EQ(AxSwContextOf(context)->pixels, nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"finish", "done"}));
}

TEST_F(AxSwSurfaceFrames, DirtyLockStillAddressesTheContextCorner) {
    // Context columns 1 and 2 of row 1, which are surface columns 2 and 3 of row 3.
    const TAxRect dirty{1, 3, 1, 2};
    ASSERT_EQ(context->beginFrame(context, &dirty, nullptr), kAxErr_None);
    EXPECT_EQ(surface.LastLockRect().left, 2);
    EXPECT_EQ(surface.LastLockRect().top, 3);
    // Drawing coordinates count from the context's corner, so pixels must point there and not at
    // the locked corner, which lies one row down and one pixel to the right.
    EXPECT_EQ(AxSwContextOf(context)->pixels, surface.Pixels() + 2 * surface.Pitch() + 4);
    EXPECT_EQ(Pixel(2, 3), 0xFF0000FFu);
    EXPECT_EQ(Pixel(1, 2), 0u);
    context->finishFrame(context, &dirty);
}

TEST_F(AxSwSurfaceFrames, FailedLockTouchesNoPixelAndSkipsTheUnlock) {
    NoticeLog log;
    SetNotices(context, &log, false);
    surface.FailLocks(kPlatErr_SurfaceLost);
    // The platform's error comes back unchanged, unlike at creation, where a failed description
    // becomes a bad parameter.
    EXPECT_EQ(context->beginFrame(context, nullptr, nullptr), kPlatErr_SurfaceLost);
    const AxSwContext* sw = AxSwContextOf(context);
    EXPECT_EQ(sw->lockFailed, 1);
    EXPECT_FALSE(AxSwCanDraw(sw));
    TAxShadedVertex v{};
    // Drawing calls are still allowed after a failed lock and must do nothing, which the pixel
    // loop below confirms.
    context->plotPoint(context, &v);
    context->fillShadedTriangle(context, &v, &v, &v, 0);
    const int locks = surface.LockCount();
    // The frame ends without an error, without another lock and without any notice, since there is
    // no buffer to describe.
    EXPECT_EQ(context->finishFrame(context, nullptr), kAxErr_None);
    EXPECT_EQ(surface.LockCount(), locks);
    EXPECT_TRUE(log.calls.empty());
    for (int i = 0; i < 8 * 8; ++i) {
        ASSERT_EQ(Pixel(i % 8, i / 8), 0u);
    }
    // The next frame locks again.
    surface.FailLocks(kPlat_Ok);
    EXPECT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    EXPECT_EQ(sw->lockFailed, 0);
    context->finishFrame(context, nullptr);
}

TEST_F(AxSwSurfaceFrames, FailedUnlockSkipsNoticeZero) {
    NoticeLog log;
    SetNotices(context, &log, false);
    context->beginFrame(context, nullptr, nullptr);
    surface.FailUnlocks(kPlatErr_SurfaceLost);
    // The finish notice runs before the unlock and the done notice after it, so a failed unlock
    // drops only the latter. The return value does not report the failure.
    EXPECT_EQ(context->finishFrame(context, nullptr), kAxErr_None);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"finish"}));
}

TEST_F(AxSwSurfaceFrames, DeletingMidFrameUnlocksTheSurface) {
    ASSERT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    AxDrawContextDelete(context);
    // Keeps TearDown from deleting the context a second time.
    context = nullptr;
    EXPECT_FALSE(surface.IsLocked());
}

TEST_F(AxSwSurfaceFrames, BeginningAgainReleasesTheEarlierLock) {
    ASSERT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    ASSERT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    // A single finishFrame answers two beginFrame calls, so the second beginFrame must have let go
    // of the first lock.
    context->finishFrame(context, nullptr);
    EXPECT_FALSE(surface.IsLocked());
}

TEST(AxSwFrames, EightBitSurfaceClearsToTheNearestPaletteIndex) {
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format8());
    PlatMemoryPalette palette;
    // The background set below is this same pure green, so its nearest entry is 200.
    palette.SetEntry(200, 0, 255, 0);
    surface.AttachPalette(&palette);
    const TAxDevice d = SurfaceDevice(&surface);
    const TAxRect rect{0, 4, 0, 4};
    TAxDrawContext* c = nullptr;
    ASSERT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), 0, &c), kAxErr_None);
    SetBackground(c, 0, 0, 1, 0);
    c->beginFrame(c, nullptr, nullptr);
    EXPECT_EQ(surface.Pixels()[0], 200);
    // The last pixel: one byte per pixel, with rows stepped by the pitch.
    EXPECT_EQ(surface.Pixels()[3 * surface.Pitch() + 3], 200);
    c->finishFrame(c, nullptr);
    // With no fixture here, the context must be deleted before the surface and palette go out of
    // scope.
    AxDrawContextDelete(c);
}

} // namespace
