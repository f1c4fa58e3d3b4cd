// View hints: made empty or from a view, their setters and getters, and
// their metafile form with the lights gathered into one light group.
#include "MetafileWriteFixture.h"

#include "lib3d/core/VxLight.h"
#include "lib3d/view/VxViewHints.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

class ViewHints : public MetafileWrite {
public:
    // Without a view the hints start out empty; with one they take over the settings of its draw
    // context.
    TVxViewHintsObject Hints(TVxObject view = nullptr) { return Keep(VxViewHints_New(view)); }
};

TEST_F(ViewHints, EmptyHintsHaveNoValidDimensionsUntilTheyAreSet) {
    TVxViewHintsObject hints = Hints();
    ASSERT_NE(hints, nullptr);
    TVxUns32 width = 0, height = 0;
    EXPECT_EQ(VxViewHints_GetDimensions(hints, &width, &height), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidDrawContextPane);
    // 2 is neither true nor false: the call returns 1, yet the state stays 0. The variable below
    // starts at 1 to show that the getter really writes it.
    EXPECT_EQ(VxViewHints_SetDimensionsState(hints, 2), 1);
    TVxBoolean state = 1;
    VxViewHints_GetDimensionsState(hints, &state);
    EXPECT_EQ(state, 0);
    // Turning the state on is enough to make the dimensions readable; as none were set, the
    // defaults 320 x 240 appear.
    EXPECT_EQ(VxViewHints_SetDimensionsState(hints, 1), 1);
    EXPECT_EQ(VxViewHints_GetDimensions(hints, &width, &height), 1);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);

    const ColorARGB blue{1, 0, 0, 1};
    VxViewHints_SetClearImageColor(hints, &blue);
    // With method 0 the getter returns 0 but still fills the colour: alpha 1 and blue 0, not the
    // blue stored just before.
    VxViewHints_SetClearImageMethod(hints, 0);
    ColorARGB colour{};
    EXPECT_EQ(VxViewHints_GetClearImageColor(hints, &colour), 0);
    EXPECT_EQ(colour.a, 1.0f);
    EXPECT_EQ(colour.b, 0.0f);

    // A duplicate has a mask of its own.
    unsigned char image[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    // A row of 10 one-bit pixels needs 2 bytes, and 4 rows of 2 fill the 8 bytes of the image
    // exactly.
    const Bitmap mask{image, 10, 4, 2, kVxEndianBig};
    ASSERT_EQ(VxViewHints_SetMask(hints, &mask), 1);
    TVxObject copy = Keep(VxObject_Duplicate(hints));
    ASSERT_NE(copy, nullptr);
    Bitmap a{}, b{};
    ASSERT_EQ(VxViewHints_GetMask(copy, &a), 1);
    ASSERT_EQ(VxViewHints_GetMask(hints, &b), 1);
    EXPECT_NE(a.image, b.image);
    EXPECT_EQ(a.width, 10u);
    // Both bitmaps were filled by GetMask, and the caller has to empty each of them.
    VxBitmap_Empty(&a);
    VxBitmap_Empty(&b);
}

TEST_F(ViewHints, HintsFromAViewTakeItsDrawContextsSizeAndClearing) {
    std::vector<TVxUns16> memory(6 * 4, 0);
    PixmapDrawContextData data{};
    data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
    data.drawContextData.clearImageColor = {1, 0.25f, 0.5f, 0.75f};
    // 6 pixels of 16 bits make rows of 12 bytes; 4 such rows are the 24 values in memory.
    data.pixmap = {memory.data(), 6, 4, 12, 16, kVxPixelTypeRGB16_565, kVxEndianLittle, kVxEndianLittle};
    TVxObject context = Keep(VxPixmapDrawContext_New(&data));
    TVxViewObject withContext = Keep(VxView_New());
    ASSERT_EQ(VxView_SetDrawContext(withContext, context), 1);
    TVxViewHintsObject hints = Hints(withContext);
    ASSERT_NE(hints, nullptr);
    TVxUns32 width = 0, height = 0;
    // No dimensions were set on the hints, so 6 x 4 can come from the pixmap alone.
    EXPECT_EQ(VxViewHints_GetDimensions(hints, &width, &height), 1);
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 4u);
    ColorARGB colour{};
    EXPECT_EQ(VxViewHints_GetClearImageColor(hints, &colour), 1);
    EXPECT_EQ(colour.r, 0.25f);
    // Starts at 1, so the 0 below is the getter's answer: this draw context was given no mask.
    TVxBoolean mask = 1;
    VxViewHints_GetMaskState(hints, &mask);
    EXPECT_EQ(mask, 0);
}

TEST_F(ViewHints, HintsTakeTheirLightsCameraAndImageThroughTheMetafile) {
    TVxViewHintsObject hints = Hints();
    TVxObject group = Keep(VxLightGroup_New());
    for (float x : {1.0f, 2.0f, 3.0f}) {
        const TVxPointLightData data{{kVxTrue, 1, {1, 1, 1}}, kVxFalse, kVxAttenuationTypeNone, {x, 0, 0}};
        VxGroup_AddObject(group, Keep(VxPointLight_New(&data)));
    }
    VxViewHints_SetLightGroup(hints, group);
    // Setting the dimensions also makes them valid. No state is switched on here, and the hints
    // read back still report them.
    VxViewHints_SetDimensions(hints, 640, 480);
    const ColorARGB grey{1, 0.5f, 0.5f, 0.5f};
    VxViewHints_SetClearImageColor(hints, &grey);
    // Rows are 4 bytes apart, but 10 pixels use the first 2; the other two bytes of each row are
    // padding and are zero.
    unsigned char image[16] = {0xFF, 0xC0, 0, 0, 0x80, 0x40, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0};
    const Bitmap mask{image, 10, 4, 4, kVxEndianBig};
    VxViewHints_SetMask(hints, &mask);
    const std::string bytes =
        Write(kVxFileModeNormal, [&](TVxViewObject v) { return VxObject_Submit(hints, v); });
    // Lights are written without a light group object around them. Reading has to gather the three
    // into a group again, which the count below checks.
    EXPECT_EQ(bytes.find("lghg"), std::string::npos);
    // Four floats make the 16 bytes; the dimensions after it are two words, 8 bytes.
    EXPECT_NE(bytes.find(Be().Type("imcc").U32(16).bytes), std::string::npos);
    EXPECT_NE(bytes.find(Be().Type("imdm").U32(8).U32(640).U32(480).bytes), std::string::npos);
    // The hints keep the mask packed: rows of 2 bytes, 16 + 8 bytes.
    EXPECT_NE(bytes.find(Be().Type("immk").U32(24).bytes), std::string::npos);

    for (const std::string& file :
         {bytes, Write(kVxFileModeText, [&](TVxViewObject v) { return VxObject_Submit(hints, v); })}) {
        ASSERT_NE(Open(file), nullptr);
        const std::vector<TVxObject> read = ReadAll();
        // One object means that lights, colour and mask came back inside the hints and not as
        // loose objects beside them.
        ASSERT_EQ(read.size(), 1u);
        TVxObject lights = nullptr;
        ASSERT_EQ(VxViewHints_GetLightGroup(read[0], &lights), 1);
        TVxUns32 count = 0;
        VxGroup_CountObjects(lights, &count);
        EXPECT_EQ(count, 3u);
        // GetLightGroup hands out a reference, which is given back here; the objects from ReadAll
        // are not disposed by the test.
        VxObject_Dispose(lights);
        TVxUns32 width = 0, height = 0;
        EXPECT_EQ(VxViewHints_GetDimensions(read[0], &width, &height), 1);
        EXPECT_EQ(width, 640u);
        ColorARGB colour{};
        EXPECT_EQ(VxViewHints_GetClearImageColor(read[0], &colour), 1);
        EXPECT_EQ(colour.r, 0.5f);
        Bitmap back{};
        ASSERT_EQ(VxViewHints_GetMask(read[0], &back), 1);
        EXPECT_EQ(back.height, 4u);
        VxBitmap_Empty(&back);
    }
}

TEST_F(ViewHints, TwoLightGroupsAndTwoMasksMergeAndReplace) {
    const MfBytes light = Be().Object("pntl", Be().Floats({1, 2, 3, 0, 0, 0}).U32(0));
    const MfBytes group = Be().Object("bgng", Be().Object("lghg")).Raw(light.bytes).Object("endg");
    MfBytes mask = Be();
    // Four words (width 10, height 4, rowBytes 4, bit order 0) come before four rows of one word
    // each. The rows hold the same bytes as the image in the test above.
    mask.U32(10).U32(4).U32(4).U32(0).U32(0xFFC00000u).U32(0x80400000u).U32(0x01020000u).U32(0x03040000u);
    MfBytes body = Be();
    // The hints object comes first in the container, and everything after it is taken as its
    // element. Each group holds one light.
    body.Object("vwhn").Raw(group.bytes).Raw(group.bytes).Object("immk", mask).Object("immk", mask);
    MfBytes bytes = Be();
    bytes.Header().Object("cntr", body);
    ASSERT_NE(Open(bytes.bytes), nullptr);
    TVxObject hints = Keep(VxFile_ReadObject(file));
    ASSERT_NE(hints, nullptr);
    // A second mask costs a warning, not the hints.
    EXPECT_EQ(WarningText(), "Contains multiple image masks");
    TVxObject lights = nullptr;
    ASSERT_EQ(VxViewHints_GetLightGroup(hints, &lights), 1);
    TVxUns32 count = 0;
    VxGroup_CountObjects(lights, &count);
    // 1 + 1 lights: the second group adds to the first and does not replace it.
    EXPECT_EQ(count, 2u);
    VxObject_Dispose(lights);
    // Written back, the 10 x 4 mask of rowBytes 4 is 16 + 16 bytes.
    const std::string written =
        Write(kVxFileModeNormal, [&](TVxViewObject v) { return VxObject_Submit(hints, v); });
    // A mask read from a file keeps its row size of 4, while one passed to SetMask in the test
    // above was packed to 2 and took 24 bytes.
    EXPECT_NE(written.find(Be().Type("immk").U32(32).bytes), std::string::npos);
    // An image element outside view hints is refused.
    MfBytes stray = Be();
    stray.Header().Object("cntr", Be().Object("rset").Object("imdm", Be().U32(1).U32(2)));
    ASSERT_NE(Open(stray.bytes), nullptr);
    // Only the stray element is dropped; the transform that opens the container is still read.
    EXPECT_NE(Keep(VxFile_ReadObject(file)), nullptr);
    EXPECT_EQ(WarningText(), "Skipped for safety");
}

} // namespace
