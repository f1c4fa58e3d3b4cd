// The 'trig', 'mrkr' and 'mrkp' layouts against hand-written files: read from
// either byte order and written back byte for byte, through the text form
// too; truncated, oversized and malformed objects refused with their reason.
#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/metafile/MetafileFixture.h"
#include "tests/lib3d/metafile/MetafileWriteFixture.h"

#include "lib3d/metafile/ClassIO.h"

namespace {

// A 2 x 3 grid of positions (c, r, r + c) in a container with its set.
MfBytes Grid(const MfBytes& order) {
    MfBytes data = order.Data();
    // The row and column counts come first, followed by the positions row by row with the column
    // changing fastest.
    data.U32(2).U32(3);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            data.Floats({float(c), float(r), float(r + c)});
        }
    }
    // The set is not part of the grid's own data. It follows as a nested container beside the
    // 'trig' object, and the reader attaches it to the grid.
    return order.Data().Object("cntr", order.Data()
                                           .Object("trig", data)
                                           .Object("cntr", order.Data().Object("attr").Object(
                                                               "kdif", order.Data().Floats({1, 0, 0}))));
}

// A 5 x 3 bitmap of one byte a row: 36 bytes of description and 4 of image.
MfBytes BitmapMarker(const MfBytes& order) {
    MfBytes data = order.Data();
    // The offsets are signed but written as 32-bit words, so -4 goes out as its two's complement
    // pattern.
    data.Floats({1, 2, 3}).U32(uint32_t(-4)).U32(7);
    // Width, height, bytes a row and bit order, then three rows of image and one byte to pad the
    // data to a multiple of four. The explicit length keeps the zero byte in the string.
    data.U32(5).U32(3).U32(1).U32(0).Raw(std::string("\xF8\x88\xF8\x00", 4));
    return order.Data().Object("mrkr", data);
}

// A 2 x 2 pixmap of ARGB32 pixels: 48 bytes of description and 16 of image.
MfBytes PixmapMarker(const MfBytes& order) {
    MfBytes data = order.Data();
    data.Floats({0, 0.5f, -1}).U32(2).U32(uint32_t(-3));
    // Width, height, bytes a row, pixel size, pixel type, bit order and byte order, in the order
    // of the pixmap record's fields.
    data.U32(2).U32(2).U32(8).U32(32).U32(1).U32(0).U32(1);
    data.Raw(std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\x80\x80\x80\x80", 16));
    return order.Data().Object("mrkp", data);
}

MfBytes File(const MfBytes& order, std::initializer_list<MfBytes> objects) {
    MfBytes file = order.Data();
    file.Header();
    for (const MfBytes& object : objects) {
        file.Raw(object.bytes);
    }
    return file;
}

// Adds a read-then-write pass and a way to get at the first surviving object to the writing
// fixture. Both go through a complete file with its header.
class PolygonalFormats : public MetafileWrite {
public:
    // The objects of a file written again, in binary or text.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        // A clean read is part of the contract: a file that loads with a warning fails here even
        // if it is written back correctly.
        EXPECT_EQ(VxError_Get(nullptr), 0) << ErrorText();
        EXPECT_EQ(VxWarning_Get(nullptr), 0) << WarningText();
        const std::string written = Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects) {
                if (!VxObject_Submit(object, v)) {
                    // Stops at the first object that cannot be submitted and reports failure,
                    // which the check on submitted then picks up.
                    return 0;
                }
            }
            return 1;
        });
        EXPECT_EQ(submitted, 1);
        return written;
    }
    // The first object of a file of one object followed by a Reset.
    TVxObject ReadFirst(const MfBytes& object) {
        // The Reset gives the reader something valid to go on to when the object under test is
        // refused.
        EXPECT_NE(Open(File(BigEndian(), {object, BigEndian().Object("rset")}).bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        return objects.empty() ? nullptr : objects[0];
    }
};

TEST_F(PolygonalFormats, EachLayoutRoundTripsInBothByteOrdersAndThroughText) {
    for (const auto make : {Grid, BitmapMarker, PixmapMarker}) {
        const std::string big = File(BigEndian(), {make(BigEndian())}).bytes;
        EXPECT_EQ(Rewrite(big), big);
        // Little-endian input comes back big-endian, so both byte orders are compared with the
        // same expected bytes.
        EXPECT_EQ(Rewrite(File(LittleEndian(), {make(LittleEndian())}).bytes), big);
        // The text is read again and written in binary. Comparing that result avoids fixing the
        // exact wording of the text form.
        const std::string text = Rewrite(big, kVxFileModeText);
        EXPECT_EQ(Rewrite(text), big) << text;
    }
}

TEST_F(PolygonalFormats, ReadObjectsCarryTheirDataAndSets) {
    ASSERT_NE(
        Open(File(BigEndian(), {Grid(BigEndian()), BitmapMarker(BigEndian()), PixmapMarker(BigEndian())})
                 .bytes),
        nullptr);
    const std::vector<TVxObject> objects = ReadAll();
    ASSERT_EQ(objects.size(), 3u);

    TVxTriGridData grid{};
    ASSERT_EQ(VxTriGrid_GetData(objects[0], &grid), 1);
    EXPECT_EQ(grid.numRows, 2u);
    EXPECT_EQ(grid.numColumns, 3u);
    // Vertex 5 is row 1, column 2, so its z is 1 + 2 = 3.
    EXPECT_EQ(grid.vertices[5].point.z, 3.0f);
    ASSERT_NE(grid.triGridAttributeSet, nullptr);
    ColorRGB colour{};
    EXPECT_EQ(VxAttributeSet_Get(grid.triGridAttributeSet, kVxAttributeTypeDiffuseColor, &colour), 1);
    EXPECT_EQ(colour.r, 1.0f);
    VxTriGrid_EmptyData(&grid);

    TVxMarkerData marker{};
    ASSERT_EQ(VxMarker_GetData(objects[1], &marker), 1);
    EXPECT_EQ(marker.xOffset, -4);
    EXPECT_EQ(marker.bitmap.width, 5u);
    // With one byte a row, index 1 is the start of the second row.
    EXPECT_EQ(marker.bitmap.image[1], 0x88);
    VxMarker_EmptyData(&marker);

    TVxPixmapMarkerData pixmap{};
    ASSERT_EQ(VxPixmapMarker_GetData(objects[2], &pixmap), 1);
    EXPECT_EQ(pixmap.yOffset, -3);
    EXPECT_EQ(pixmap.pixmap.pixelType, kVxPixelTypeARGB32);
    EXPECT_EQ(pixmap.pixmap.byteOrder, kVxEndianLittle);
    VxPixmapMarker_EmptyData(&pixmap);
}

// A class's own read method over an object's data (its bytes after the type
// and size), to see what it refuses and why.
class PolygonalFormatData : public MetafileTest {
public:
    TVxStatus Read(const MfBytes& object) {
        // Drops the four bytes of type and four of size, because the class's read method starts at
        // the data.
        const std::string data = object.bytes.substr(8);
        // The size passed on is that of the data alone, so a read past its end is reported as
        // going beyond the object.
        OpenRead(data, kVxFileForm_BinaryBig, TVxUns32(data.size()));
        // Read as unsigned, or a byte of 0x80 and above would be sign-extended and spoil the type
        // put together below.
        const auto* b = reinterpret_cast<const unsigned char*>(object.bytes.data());
        const auto type =
            TVxObjectType(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
        TVxObject made = EiClassIO_CallRead(EiObjectHierarchy_FindClassByType(type), file);
        if (made != nullptr) {
            EiObject_Dispose(made);
        }
        return made != nullptr;
    }
};

TEST_F(PolygonalFormatData, MalformedObjectsAreRefusedWithTheirReason) {
    const MfBytes be = BigEndian();
    MfBytes oneRow = be.Data();
    // The three positions are all there, so the single row is the only fault.
    oneRow.U32(1).U32(3).Floats({0, 0, 0, 1, 0, 0, 2, 0, 0});
    MfBytes overflowing = be.Data();
    // The product is 2^32, which is 0 in 32 bits. One position is supplied, far fewer than the
    // counts claim, and the counts must be refused first.
    overflowing.U32(0x10000).U32(0x10000).Floats({0, 0, 0});
    MfBytes shortGrid = be.Data();
    // Four vertices take 48 bytes and only 36 follow.
    shortGrid.U32(2).U32(2).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    MfBytes wideBitmap = be.Data();
    // One byte a row holds 8 pixels, one fewer than the width of 9.
    wideBitmap.Floats({0, 0, 0}).U32(0).U32(0).U32(9).U32(1).U32(1).U32(0).U32(0);
    MfBytes hugeBitmap = be.Data();
    // 0x40000000 rows of 0x10 bytes make 2^34, which wraps to 0 in 32 bits. The size must still be
    // seen as larger than the object.
    hugeBitmap.Floats({0, 0, 0}).U32(0).U32(0).U32(8).U32(0x40000000).U32(0x10).U32(0).U32(0);
    MfBytes shortPixmap = be.Data();
    // The pixmap needs 2 * 8 = 16 bytes of image and gets 4.
    shortPixmap.Floats({0, 0, 0}).U32(0).U32(0).U32(2).U32(2).U32(8).U32(32).U32(1).U32(0).U32(1).U32(0);
    MfBytes mismatched = be.Data();
    // The four bytes of image are enough for one row, so only the pixel size of 16 disagrees with
    // the type, which PixmapMarker above pairs with 32.
    mismatched.Floats({0, 0, 0}).U32(0).U32(0).U32(1).U32(1).U32(4).U32(16).U32(1).U32(0).U32(1).U32(0);
    const struct {
        const char* name;
        MfBytes object;
        TVxError error;
        const char* text;
    } cases[] = {
        {"one row", be.Data().Object("trig", oneRow), kVxErrorInvalidFileData, "Degenerate TriGrid"},
        {"rows x columns", be.Data().Object("trig", overflowing), kVxErrorInvalidFileData,
         "TriGrid has too many vertices"},
        {"truncated grid", be.Data().Object("trig", shortGrid), kVxErrorReadBeyondObjectData, ""},
        {"bitmap wider than its rows", be.Data().Object("mrkr", wideBitmap), kVxErrorInvalidFileData,
         "Marker bitmap width is larger than 8 x rowBytes"},
        {"bitmap larger than the object", be.Data().Object("mrkr", hugeBitmap), kVxErrorReadBeyondObjectData,
         ""},
        {"truncated pixmap", be.Data().Object("mrkp", shortPixmap), kVxErrorReadBeyondObjectData, ""},
        {"pixel size of another type", be.Data().Object("mrkp", mismatched), kVxErrorInvalidFileData,
         "Pixmap pixel size does not match its pixel type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.object), 0);
        EXPECT_EQ(EiError_Get(), c.error);
        // An empty text in the table means that only the error code is checked for that case.
        if (c.text[0] != '\0') {
            EXPECT_STREQ(EiErrorManager_GetLastText(kEiErrorChannelError), c.text);
        }
    }
}

TEST_F(PolygonalFormats, ARefusedObjectIsSkippedAndTheNextOneRead) {
    MfBytes mismatched = BigEndian().Data();
    mismatched.Floats({0, 0, 0}).U32(0).U32(0).U32(1).U32(1).U32(4).U32(16).U32(1).U32(0).U32(1).U32(0);
    TVxObject next = ReadFirst(BigEndian().Data().Object("mrkp", mismatched));
    ASSERT_NE(next, nullptr);
    // The refused marker yields no object at all, and reading resumes at the right place behind
    // it, so the Reset is the first in the list.
    EXPECT_EQ(VxObject_GetLeafType(next), kVxTransformTypeReset);
}

TEST_F(PolygonalFormats, PixmapMarkerWithTooShortAStorageIsNotWritten) {
    // One byte short of the 2 * 8 that the pixmap describes.
    unsigned char pixels[15] = {};
    TVxStorageObject storage = VxMemoryStorage_New(pixels, sizeof(pixels));
    const TVxPixmapMarkerData data{
        {0, 0, 0}, 0, 0, {storage, 2, 2, 8, 32, kVxPixelTypeARGB32, 0, 0}, nullptr};
    const std::string written =
        WriteObjects([&](TVxViewObject v) { return VxPixmapMarker_Submit(&data, v); });
    EXPECT_EQ(submitted, 0);
    // The check comes before any output, so not even part of the object is left in the file.
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(ErrorText(), "Texture image isn't big enough.");
    VxObject_Dispose(storage);
}

TEST_F(PolygonalFormats, ReadingUnderFailingAllocationsLeaksNothing) {
    const std::string bytes =
        File(BigEndian(), {Grid(BigEndian()), BitmapMarker(BigEndian()), PixmapMarker(BigEndian())}).bytes;
    // The file's bytes are built beforehand, so a run covers only opening, reading and releasing.
    // It counts as complete only when all three objects were read.
    TestSweepAllocationFailures([&] {
        if (Open(bytes) == nullptr) {
            return false;
        }
        const bool all = ReadAll().size() == 3;
        // Released whether or not every object was read, so the objects of a partial read do not
        // count as leaks.
        Release();
        return all;
    });
}

} // namespace
