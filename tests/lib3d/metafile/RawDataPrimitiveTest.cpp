// Raw data, composites and bitmaps against hand-written bytes and text.
#include "lib3d/core/EiShader.h"
#include "lib3d/metafile/Label.h"
#include "MetafileFixture.h"

#include <cstring>

namespace {

// Pins down the exact bytes and text that raw data, float composites and bitmaps produce, and what
// their readers accept, in little-endian, big-endian and text form. Write checks mostly compare
// the output of WrittenBy with a literal, while read checks load input with OpenRead, whose
// optional last argument limits the bytes the object may use. Both work through the fixture's
// file, and NextChar or bytesLeft shows how far a read advanced. The bitmap tests also share a
// Bitmap member that has to be emptied between successful reads.
constexpr TVxUns32 kLE = kVxFileForm_BinaryLittle;
constexpr TVxUns32 kText = kVxFileForm_Text;
constexpr TVxUns32 kBE = kVxFileForm_BinaryBig;

const unsigned char kSeventeen[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                      0x09, 0x0A, 0xAB, 0xCD, 0xEF, 0x10, 0xFF, 0x7E};

class RawDataPrimitive : public MetafileTest {};

// Raw bytes keep their order in both binary forms; only zero padding up to a multiple of four is
// added, so 5 bytes occupy 8. Text has no padding.
TEST_F(RawDataPrimitive, BinaryIsPaddedAndTextIsHexLinesOfSixteen) {
    auto five = [](TVxFileObject f) { return EiRawData_Write(kSeventeen, 5, f); };
    EXPECT_EQ(WrittenBy(kBE, five), Bytes({0, 1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(WrittenBy(kLE, five), Bytes({0, 1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(WrittenBy(kText, five), "0x0001020304\n\t");
    // Seventeen bytes split as 16 + 1, and the second line gets its own 0x prefix.
    EXPECT_EQ(WrittenBy(kText, [](TVxFileObject f) { return EiRawData_Write(kSeventeen, 17, f); }),
              "0x000102030405060708090AABCDEF10FF\n\t0x7E\n\t");
    OpenWrite(kText);
    ASSERT_EQ(EiUns32_Write(17, file), 1);
    ASSERT_EQ(EiRawData_Write(kSeventeen, 2, file), 1); // starts its own line
    EXPECT_EQ(Written(), "17 \n\t0x0001\n\t");
}

TEST_F(RawDataPrimitive, ReadsBackFromBinaryAndHex) {
    unsigned char out[17] = {};
    // The limit of 8 covers the 5 bytes plus 3 of padding. The read must consume the padding too,
    // which leaves bytesLeft at 0 and the 9 as the next character.
    OpenRead(Bytes({0, 1, 2, 3, 4, 0, 0, 0, 9}), kBE, 8);
    ASSERT_EQ(EiRawData_Read(out, 5, file), 1);
    EXPECT_EQ(std::memcmp(out, kSeventeen, 5), 0);
    EXPECT_EQ(Data()->bytesLeft, 0u);
    EXPECT_EQ(NextChar(), 9);
    // One read spans two hex tokens, skipping the comment between them and accepting lower-case
    // digits and a 0X prefix. The 17th byte comes from the second token, so 0x99 stays unread.
    OpenRead("0x000102030405060708090aabcdef10FF # first\n 0X7E 0x99", kText);
    ASSERT_EQ(EiRawData_Read(out, 17, file), 1);
    EXPECT_EQ(std::memcmp(out, kSeventeen, 17), 0);
    EXPECT_EQ(NextChar(), ' '); // nothing after the last byte is consumed
}

// A lone last digit fills the upper four bits: 0xABC read as two bytes gives AB and C0, with a
// warning instead of an error.
TEST_F(RawDataPrimitive, OddHexDigitBeforeParenthesisIsAHighNibble) {
    unsigned char out[3] = {};
    OpenRead("0xABC)", kText);
    EXPECT_EQ(EiRawData_Read(out, 2, file), 1);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0xC0);
    EXPECT_EQ(EiWarning_Get(), kVxWarningOddHexDigits);
    // Only one of the three requested bytes is present, so this is a parse error, not a case for
    // filling up with zeros.
    OpenRead("0xAB)", kText);
    EXPECT_EQ(EiRawData_Read(out, 3, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorTextParse);
    // Without the 0x prefix the read fails and leaves the A unconsumed.
    OpenRead("AB ", kText);
    EXPECT_EQ(EiRawData_Read(out, 1, file), 0);
    EXPECT_EQ(NextChar(), 'A');
}

TEST_F(RawDataPrimitive, CountsBeyondTheObjectOrTheDataAreRefused) {
    unsigned char out[8];
    OpenRead(Bytes({1, 2, 3, 4, 5, 6, 7, 8}), kBE, 4);
    EXPECT_EQ(EiRawData_Read(out, 5, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    // The refusal comes before anything is consumed, so the count is still 4.
    EXPECT_EQ(Data()->bytesLeft, 4u);
    // No object limit is passed here, so the failure comes from the storage running out and
    // carries a different error.
    OpenRead(Bytes({1, 2, 3}), kLE);
    EXPECT_EQ(EiRawData_Read(out, 8, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
    // Five bytes would fit in 7, but the padded size of 8 does not.
    OpenWrite(kBE, 7);
    EXPECT_EQ(EiRawData_Write(out, 5, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWriteBeyondObjectSize);
    OpenRead(std::string(20, '\0'), kBE);
    EXPECT_EQ(EiRawData_CheckSize(0xFFFFFFF0u, file), 0);
    EXPECT_EQ(EiRawData_CheckSize(20, file), 1);
}

TEST_F(RawDataPrimitive, CompositesFollowTheirTextLayout) {
    Matrix4x4 identity{};
    for (int i = 0; i < 4; ++i)
        identity.value[i][i] = 1;
    // Matrix rows are separated by a newline and tab, with none after the last row; the tangent
    // below ends every line with a comment and a line break instead.
    EXPECT_EQ(WrittenBy(kText, [&](TVxFileObject f) { return EiMatrix4x4_Write(&identity, f); }),
              "1 0 0 0 \n\t0 1 0 0 \n\t0 0 1 0 \n\t0 0 0 1 ");
    const Matrix3x3 m3{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    EXPECT_EQ(WrittenBy(kText, [&](TVxFileObject f) { return EiMatrix3x3_Write(&m3, f); }),
              "1 2 3 \n\t4 5 6 \n\t7 8 9 ");
    const Tangent2D t{{1, 0, 0}, {0, 1, 0.5f}};
    EXPECT_EQ(WrittenBy(kText, [&](TVxFileObject f) { return EiTangent2D_Write(&t, f); }),
              "1 0 0 # u tangent\n\t0 1 0.5 # v tangent\n\t");
    EXPECT_EQ(WrittenBy(kBE, [&](TVxFileObject f) { return EiTangent2D_Write(&t, f); }).size(), 24u);
    const Point3D p{1, -2, 0.25f};
    // These are big-endian IEEE singles: 1 is 3F800000, -2 is C0000000 and 0.25 is 3E800000.
    EXPECT_EQ(WrittenBy(kBE, [&](TVxFileObject f) { return EiPoint3D_Write(&p, f); }),
              Bytes({0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3E, 0x80, 0, 0}));
    EXPECT_EQ(WrittenBy(kText, [&](TVxFileObject f) { return EiPoint3D_Write(&p, f); }), "1 -2 0.25 ");
    const Quaternion q{1, 0, 0, 0};
    EXPECT_EQ(WrittenBy(kLE, [&](TVxFileObject f) { return EiQuaternion_Write(&q, f); }),
              Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RawDataPrimitive, CompositeReadStopsAtTheFirstFailingFloat) {
    Point3D p{9, 9, 9};
    // All 12 bytes are present, but the limit of 8 admits only two floats. A failed read can
    // therefore leave a partly updated value: x and y are new, z keeps its 9.
    OpenRead(Bytes({0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3E, 0x80, 0, 0}), kBE, 8);
    EXPECT_EQ(EiPoint3D_Read(&p, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, -2.0f);
    EXPECT_EQ(p.z, 9.0f);
    ColorARGB c{};
    // Alpha comes first in the stream, so 0.5 lands in a and the last number, 0.25, in b.
    OpenRead("# colour\n 0.5 1 0 0.25 )", kText);
    ASSERT_EQ(EiColorARGB_Read(&c, file), 1);
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_EQ(c.b, 0.25f);
}

// Writes a value with the library's writer and reads it back in the same form.
template <typename T, typename W, typename R>
void ExpectRoundTrip(MetafileTest& test, const T& value, W write, R read, TVxUns32 form) {
    const std::string bytes = test.WrittenBy(form, [&](TVxFileObject f) { return write(&value, f); });
    // The added newline ends the last number in text form; in the binary forms it is just an extra
    // byte after the value.
    test.OpenRead(bytes + "\n", form);
    T back{};
    // A failed ASSERT returns from this helper only, so the caller carries on with its next type.
    ASSERT_EQ(read(&back, test.file), 1) << "form " << form;
    // The comparison is bitwise, so text output must carry enough digits to restore the same
    // float, which can take nine for a single. A type with padding bytes could fail here despite
    // equal fields.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(T)), 0) << "form " << form;
}

TEST_F(RawDataPrimitive, EveryCompositeRoundTripsInEveryForm) {
    for (TVxUns32 form : {kLE, kText, kBE}) {
        ExpectRoundTrip(*this, Point2D{1.5f, -2}, EiPoint2D_Write, EiPoint2D_Read, form);
        ExpectRoundTrip(*this, Vector2D{0.1f, 3e-7f}, EiVector2D_Write, EiVector2D_Read, form);
        ExpectRoundTrip(*this, Point3D{1, 2, 3}, EiPoint3D_Write, EiPoint3D_Read, form);
        ExpectRoundTrip(*this, Vector3D{-1, 0.25f, 1e20f}, EiVector3D_Write, EiVector3D_Read, form);
        ExpectRoundTrip(*this, RationalPoint3D{1, 2, 0.5f}, EiRationalPoint3D_Write, EiRationalPoint3D_Read,
                        form);
        ExpectRoundTrip(*this, RationalPoint4D{1, 2, 3, 0.5f}, EiRationalPoint4D_Write,
                        EiRationalPoint4D_Read, form);
        ExpectRoundTrip(*this, ColorRGB{0.2f, 0.4f, 0.6f}, EiColorRGB_Write, EiColorRGB_Read, form);
        ExpectRoundTrip(*this, ColorARGB{1, 0.2f, 0.4f, 0.6f}, EiColorARGB_Write, EiColorARGB_Read, form);
        ExpectRoundTrip(*this, Quaternion{0.7071068f, 0, 0.7071068f, 0}, EiQuaternion_Write,
                        EiQuaternion_Read, form);
        ExpectRoundTrip(*this, Matrix3x3{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5f}}}, EiMatrix3x3_Write,
                        EiMatrix3x3_Read, form);
        ExpectRoundTrip(*this, Matrix4x4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}},
                        EiMatrix4x4_Write, EiMatrix4x4_Read, form);
        ExpectRoundTrip(*this, Tangent2D{{1, 0, 0}, {0, 1, 0}}, EiTangent2D_Write, EiTangent2D_Read, form);
        ExpectRoundTrip(*this, Tangent3D{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, EiTangent3D_Write,
                        EiTangent3D_Read, form);
    }
}

class BitmapPrimitive : public MetafileTest {
protected:
    // Runs even when an ASSERT ends a test early, so an image that was read is still released. In
    // tests that never read, EiBitmap_Empty gets the zero-initialised member.
    void TearDown() override {
        EiBitmap_Empty(&bitmap);
        MetafileTest::TearDown();
    }
    Bitmap bitmap{};
};

TEST_F(BitmapPrimitive, WritesFieldsWithCommentsAndTheImageAsHex) {
    unsigned char image[2] = {0xFF, 0x00};
    const Bitmap b{image, 8, 2, 1, 0};
    EXPECT_EQ(WrittenBy(kText, [&](TVxFileObject f) { return EiBitmap_Write(&b, f); }),
              "8 # width\n\t2 # height\n\t1 # rowBytes\n\tBigEndian # bitOrder\n\t0xFF00\n\t");
    // Four 32-bit fields make 16 bytes, then rowBytes * height = 2 image bytes and 2 of padding,
    // 20 in total.
    EXPECT_EQ(WrittenBy(kBE, [&](TVxFileObject f) { return EiBitmap_Write(&b, f); }),
              Bytes({0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0, 0, 0}));
}

TEST_F(BitmapPrimitive, RoundTripsInEveryForm) {
    unsigned char image[6] = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00};
    const Bitmap b{image, 12, 3, 2, 1};
    for (TVxUns32 form : {kLE, kText, kBE}) {
        const std::string bytes = WrittenBy(form, [&](TVxFileObject f) { return EiBitmap_Write(&b, f); });
        OpenRead(bytes + ")", form);
        ASSERT_EQ(EiBitmap_Read(&bitmap, file), 1) << form;
        EXPECT_EQ(bitmap.width, 12u);
        EXPECT_EQ(bitmap.height, 3u);
        EXPECT_EQ(bitmap.rowBytes, 2u);
        EXPECT_EQ(bitmap.bitOrder, 1u);
        EXPECT_EQ(std::memcmp(bitmap.image, image, 6), 0);
        EiBitmap_Empty(&bitmap);
        // Clearing the pointer keeps the next read and the EiBitmap_Empty in TearDown from meeting
        // the old image.
        bitmap.image = nullptr;
    }
}

TEST_F(BitmapPrimitive, ZeroWidthBecomesTheRowBitsWithAWarning) {
    // The header holds width 0, height 2, rowBytes 4 and bitOrder 1. Width becomes 4 * 8 = 32, and
    // the object is 16 + 2 * 4 = 24 bytes long.
    OpenRead(Bytes({0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}), kBE, 24);
    ASSERT_EQ(EiBitmap_Read(&bitmap, file), 1);
    EXPECT_EQ(EiWarning_Get(), kVxWarningListCountMismatch);
    EXPECT_EQ(bitmap.width, 32u);
    EXPECT_EQ(bitmap.height, 2u);
    EXPECT_EQ(bitmap.bitOrder, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bitmap.image), 8), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    TVxUns32 mark;
    // The reader places a four-byte mark directly after the 8 image bytes, so the allocation is
    // larger than rowBytes * height.
    std::memcpy(&mark, bitmap.image + 8, 4);
    EXPECT_EQ(mark, TVxUns32(VxFourCC("bmap")));
    EiBitmap_Empty(&bitmap);
    bitmap.image = nullptr;
    // A width of 9 does not fit in a one-byte row either, and is cut to 8.
    OpenRead("9 1 1 LittleEndian\n 0x80\n)", kText);
    ASSERT_EQ(EiBitmap_Read(&bitmap, file), 1);
    EXPECT_EQ(bitmap.width, 8u);
    EXPECT_EQ(bitmap.image[0], 0x80);
}

TEST_F(BitmapPrimitive, ZeroSizedOrOversizedBitmapsAreRefusedBeforeAllocating) {
    // Height 0 is reported as an invalid object, not as a size error.
    OpenRead(Bytes({0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), kBE, 16);
    EXPECT_EQ(EiBitmap_Read(&bitmap, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorInvalidObject);
    // 65536 rows of 65536 bytes claimed in 20 bytes: refused at once, in every form.
    const std::string huge = Bytes({0, 0, 0, 8, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD});
    // The result must be the same whether the limit matches the 20 real bytes or is the largest
    // 32-bit value.
    for (TVxUns32 bytesLeft : {20u, 0xFFFFFFFFu}) {
        OpenRead(huge, kBE, bytesLeft);
        EXPECT_EQ(EiBitmap_Read(&bitmap, file), 0);
        EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
        EXPECT_EQ(bitmap.image, nullptr);
    }
    OpenRead("8 65536 65536 BigEndian 0xAABBCCDD )", kText);
    EXPECT_EQ(EiBitmap_Read(&bitmap, file), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData);
    EXPECT_EQ(bitmap.image, nullptr);
    OpenRead(Bytes({0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0xAA}), kBE); // one image byte missing
    EXPECT_EQ(EiBitmap_Read(&bitmap, file), 0);
    // A read that fails after a plausible header must not leave an image pointer behind either.
    EXPECT_EQ(bitmap.image, nullptr);
}
} // namespace
