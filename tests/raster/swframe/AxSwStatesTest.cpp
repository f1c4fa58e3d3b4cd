/*
 * Checks the state and notice tables of a draw context and the triangle methods it installs.
 * States are set and read back through the context's own method pointers, and bad tags or notice
 * numbers must leave every byte of the context unchanged. For the selection, a Row lists the
 * methods expected for one pixel layout, and ExpectSelection steps through depth and texture modes
 * and compares the two fill slots with it. Contexts come from a MemoryTarget, or from a palette
 * surface for the 8-bit rows.
 */
#include "SwTestSupport.h"

#include "raster/sw/AxSwTriangles.h"

#include <bit>
#include <string>

namespace {

TEST(AxSwStates, StatesRoundTripThroughTheirSlots) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 4, 4);
    TAxDrawContext* c = t.context;
    c->setFloatState(c, kAxState_BackgroundGreen, 0.25f);
    EXPECT_EQ(c->getFloatState(c, kAxState_BackgroundGreen), 0.25f);
    // The slot keeps the raw bits of the float, with no conversion: 0.25f reads back as
    // 0x3E800000.
    EXPECT_EQ(c->getIntState(c, kAxState_BackgroundGreen), std::bit_cast<uint32_t>(0.25f));
    // Values are stored as given, without a range check, so code that reads this state has to cope
    // with any word.
    c->setIntState(c, kAxState_TextureFilter, 0xDEADBEEF);
    EXPECT_EQ(c->getIntState(c, kAxState_TextureFilter), 0xDEADBEEFu);
    // Only the address matters. The int is no texture, so the pointer may be compared but never
    // followed.
    int marker = 0;
    c->setPointerState(c, kAxState_Texture, &marker);
    EXPECT_EQ(c->getPointerState(c, kAxState_Texture), &marker);
    EXPECT_EQ(AxSwStateTexture(t.Sw()), reinterpret_cast<AxSwTexture*>(&marker));
}

TEST(AxSwStates, TagsOutsideTheTableTouchNothing) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 4, 4);
    TAxDrawContext* c = t.context;
    unsigned char before[sizeof(AxSwContext)];
    std::memcpy(before, t.Sw(), sizeof before);
    // The numbers lie on both sides of the valid range, with 14 as the first one past its end.
    // Getters answer zero or null for them instead of reporting an error.
    for (const int32_t tag : {-1, -100, 14, 15, 1000}) {
        c->setFloatState(c, tag, 3.0f);
        c->setIntState(c, tag, 77);
        c->setPointerState(c, tag, &t);
        EXPECT_EQ(c->getFloatState(c, tag), 0.0f);
        EXPECT_EQ(c->getIntState(c, tag), 0u);
        EXPECT_EQ(c->getPointerState(c, tag), nullptr);
    }
    EXPECT_EQ(std::memcmp(before, t.Sw(), sizeof before), 0);
}

TEST(AxSwNotices, NoticesRoundTripAndNotice1IsRefused) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 4, 4);
    TAxDrawContext* c = t.context;
    int data = 0;
    // The cast only supplies a recognisable address; the test compares it and does not call it
    // through this type.
    const auto callback = reinterpret_cast<TAxNoticeMethod>(&AxSwWaitIdle);
    TAxNoticeMethod got = nullptr;
    void* gotData = nullptr;
    for (const int32_t notice : {0, 2, 3, 4}) {
        EXPECT_EQ(c->setNotice(c, notice, callback, &data), kAxErr_None);
        EXPECT_EQ(c->getNotice(c, notice, &got, &gotData), kAxErr_None);
        EXPECT_EQ(got, callback);
        EXPECT_EQ(gotData, &data);
    }
    EXPECT_EQ(c->setNotice(c, 1, callback, &data), kAxErr_Unsupported);
    // Reading notice 1 succeeds although setting it does not. got and gotData still hold the
    // values from the loop, so the nulls prove that the getter writes its outputs.
    EXPECT_EQ(c->getNotice(c, 1, &got, &gotData), kAxErr_None);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(gotData, nullptr);
    unsigned char before[sizeof(AxSwContext)];
    std::memcpy(before, t.Sw(), sizeof before);
    for (const int32_t notice : {-1, 5, 99}) {
        EXPECT_EQ(c->setNotice(c, notice, callback, &data), kAxErr_BadParameter);
        EXPECT_EQ(c->getNotice(c, notice, &got, &gotData), kAxErr_BadParameter);
    }
    EXPECT_EQ(std::memcmp(before, t.Sw(), sizeof before), 0);
}

// One row of the selection: the eight candidates in the order shaded Z,
// shaded no Z, lit Z, lit no Z, plain Z, plain no Z, cutout Z, cutout no Z.
struct Row {
    const char* name;
    // In each pair index 0 is the method with Z and index 1 the one without, the same order in
    // which ExpectSelection computes z.
    TAxShadedTriangleMethod shaded[2];
    TAxTexturedTriangleMethod lit[2], plain[2], cutout[2];
};

const Row kRow555{"555",
                  {&AxSwShadedTri555Z, &AxSwShadedTri555NoZ},
                  {&AxSwLitTexTri555Z, &AxSwLitTexTri555NoZ},
                  {&AxSwTexTri555Z, &AxSwTexTri555NoZ},
                  {&AxSwCutoutTexTri555Z, &AxSwCutoutTexTri555NoZ}};
const Row kRow555Nd{"555 Nd",
                    {&AxSwShadedTri555NdZ, &AxSwShadedTri555NdNoZ},
                    {&AxSwLitTexTri555NdZ, &AxSwLitTexTri555NdNoZ},
                    {&AxSwTexTri555NdZ, &AxSwTexTri555NdNoZ},
                    {&AxSwCutoutTexTri555NdZ, &AxSwCutoutTexTri555NdNoZ}};
const Row kRow32{"32",
                 {&AxSwShadedTri32Z, &AxSwShadedTri32NoZ},
                 {&AxSwLitTexTri32Z, &AxSwLitTexTri32NoZ},
                 {&AxSwTexTri32Z, &AxSwTexTri32NoZ},
                 {&AxSwCutoutTexTri32Z, &AxSwCutoutTexTri32NoZ}};
const Row kRow8{"8",
                {&AxSwShadedTri8Z, &AxSwShadedTri8NoZ},
                {&AxSwLitTexTri8Z, &AxSwLitTexTri8NoZ},
                {&AxSwTexTri8Z, &AxSwTexTri8NoZ},
                {&AxSwCutoutTexTri8Z, &AxSwCutoutTexTri8NoZ}};
// Only the shaded pair has Nd methods here. The textured entries repeat those of kRow8, so a
// change to one of the two rows usually belongs in the other as well.
const Row kRow8Nd{"8 Nd",
                  {&AxSwShadedTri8NdZ, &AxSwShadedTri8NdNoZ},
                  {&AxSwLitTexTri8Z, &AxSwLitTexTri8NoZ},
                  {&AxSwTexTri8Z, &AxSwTexTri8NoZ},
                  {&AxSwCutoutTexTri8Z, &AxSwCutoutTexTri8NoZ}};
const Row kRow565{"565",
                  {&AxSwShadedTri565Z, &AxSwShadedTri565NoZ},
                  {&AxSwLitTexTri565Z, &AxSwLitTexTri565NoZ},
                  {&AxSwTexTri565Z, &AxSwTexTri565NoZ},
                  {&AxSwCutoutTexTri565Z, &AxSwCutoutTexTri565NoZ}};
const Row kRow565Nd{"565 Nd",
                    {&AxSwShadedTri565NdZ, &AxSwShadedTri565NdNoZ},
                    {&AxSwLitTexTri565NdZ, &AxSwLitTexTri565NdNoZ},
                    {&AxSwTexTri565NdZ, &AxSwTexTri565NdNoZ},
                    {&AxSwCutoutTexTri565NdZ, &AxSwCutoutTexTri565NdNoZ}};
const Row kRow24{"24",
                 {&AxSwShadedTri24Z, &AxSwShadedTri24NoZ},
                 {&AxSwLitTexTri24Z, &AxSwLitTexTri24NoZ},
                 {&AxSwTexTri24Z, &AxSwTexTri24NoZ},
                 {&AxSwCutoutTexTri24Z, &AxSwCutoutTexTri24NoZ}};

// Slots 8 and 9 after setting depth test d and texture mode m.
void ExpectSelection(TAxDrawContext* c, const Row& row, const std::string& what) {
    enum Family { Plain, Lit, Cutout };
    // The listed modes fit one rule: with bit 4 set the method is cutout, otherwise any bit
    // besides 8 makes it lit, and the rest is plain. So 12 = 8 + 4 is cutout, 9 = 8 + 1 is lit, 16
    // is lit and 8 alone stays plain.
    const struct {
        uint32_t mode;
        Family family;
    } modes[] = {{0, Plain}, {8, Plain},  {1, Lit},    {2, Lit},     {3, Lit},   {16, Lit},
                 {9, Lit},   {4, Cutout}, {5, Cutout}, {12, Cutout}, {7, Cutout}};
    // Any nonzero depth value selects the Z methods, not just 1. Placing 0 second makes the choice
    // change in both directions.
    for (const uint32_t depth : {1u, 0u, 7u, 2u}) {
        for (const auto& m : modes) {
            c->setIntState(c, kAxState_DepthTest, depth);
            c->setIntState(c, kAxState_TextureMode, m.mode);
            const int z = depth != 0 ? 0 : 1;
            const TAxTexturedTriangleMethod textured = m.family == Plain ? row.plain[z]
                                                       : m.family == Lit ? row.lit[z]
                                                                         : row.cutout[z];
            // The shaded slot depends on depth alone, so it must stay the same through all the
            // modes of one depth value.
            EXPECT_EQ(c->fillShadedTriangle, row.shaded[z])
                << what << " depth " << depth << " mode " << m.mode;
            EXPECT_EQ(c->fillTexturedTriangle, textured) << what << " depth " << depth << " mode " << m.mode;
        }
    }
}

TEST(AxSwSelection, EveryMemoryRowInstallsItsMethods) {
    // Pairs a pixel type with the rows expected without and with kAxContext_NoDither. The 32-bit
    // and 24-bit types name the same row twice because the flag changes nothing for them.
    struct Case {
        uint32_t type;
        int32_t bytes;
        const Row* dithered;
        const Row* undithered;
    };
    const Case cases[] = {
        {kAxPixel_RGB555, 2, &kRow555, &kRow555Nd}, {kAxPixel_ARGB1555, 2, &kRow555, &kRow555Nd},
        {kAxPixel_RGB32, 4, &kRow32, &kRow32},      {kAxPixel_ARGB32, 4, &kRow32, &kRow32},
        {kAxPixel_RGB565, 2, &kRow565, &kRow565Nd}, {kAxPixel_RGB24, 3, &kRow24, &kRow24},
    };
    for (const Case& c : cases) {
        MemoryTarget dithered(c.type, 4, 4, c.bytes);
        ASSERT_EQ(dithered.result, kAxErr_None);
        // Creation already holds the table's choice for depth 1 and mode 0.
        EXPECT_EQ(dithered.context->fillShadedTriangle, c.dithered->shaded[0]) << c.dithered->name;
        EXPECT_EQ(dithered.context->fillTexturedTriangle, c.dithered->plain[0]) << c.dithered->name;
        ExpectSelection(dithered.context, *c.dithered, c.dithered->name);
        MemoryTarget undithered(c.type, 4, 4, c.bytes, kAxContext_NoDither);
        ExpectSelection(undithered.context, *c.undithered, c.undithered->name);
    }
}

TEST(AxSwSelection, EightBitSurfaceRowsDifferOnlyInTheShadedPair) {
    // Surface and palette are declared outside the loop so that they outlive both contexts, and
    // the palette is attached before the device is made from the surface.
    PlatMemorySurface surface(4, 4, PlatMemorySurface::Format8());
    PlatMemoryPalette palette;
    surface.AttachPalette(&palette);
    const TAxDevice d = SurfaceDevice(&surface);
    const TAxRect rect{0, 4, 0, 4};
    for (const uint32_t flags : {0u, static_cast<uint32_t>(kAxContext_NoDither)}) {
        TAxDrawContext* c = nullptr;
        // Stops the test on failure, since c would still be null. ExpectSelection only records
        // mismatches and returns, so the delete below it is reached even when some are found.
        ASSERT_EQ(AxDrawContextNew(&d, &rect, nullptr, SoftwareEngine(), flags, &c), kAxErr_None);
        ExpectSelection(c, flags != 0 ? kRow8Nd : kRow8, flags != 0 ? "8 Nd" : "8");
        AxDrawContextDelete(c);
    }
}

TEST(AxSwSelection, OtherSettersAndTagsLeaveTheSlotsAlone) {
    MemoryTarget t(kAxPixel_ARGB32, 4, 4, 4);
    TAxDrawContext* c = t.context;
    // 0.0f has all bits zero, so the stored depth word is now 0 while the installed methods are
    // still the Z ones. Only the integer setter makes a new selection.
    c->setFloatState(c, kAxState_DepthTest, 0.0f);
    c->setPointerState(c, kAxState_TextureMode, reinterpret_cast<void*>(4));
    EXPECT_EQ(c->fillShadedTriangle, &AxSwShadedTri32Z);
    EXPECT_EQ(c->fillTexturedTriangle, &AxSwTexTri32Z);
    // These are integer states but not part of the selection. If they triggered one, the stored
    // depth of 0 would already switch the slots to the NoZ methods.
    c->setIntState(c, kAxState_Smoothing, 0);
    c->setIntState(c, kAxState_CsgEquation, 0);
    EXPECT_EQ(c->fillShadedTriangle, &AxSwShadedTri32Z);
    // Slots 8 and 9 follow the stored words once tag 0 or 12 is set again.
    c->setIntState(c, kAxState_DepthTest, 0);
    EXPECT_EQ(c->fillShadedTriangle, &AxSwShadedTri32NoZ);
    // Setting the depth also picks up the mode word 4 that the pointer setter stored earlier, so
    // one call selects from both stored words and moves the textured slot to cutout.
    EXPECT_EQ(c->fillTexturedTriangle, &AxSwCutoutTexTri32NoZ);
}

} // namespace
