/*
 * Checks how the software engine creates, binds, detaches and deletes textures, bitmaps and colour
 * tables. The fixture goes through the public calls, hands back the internal structs so that a
 * test can look at levels, row sizes and ownership, and deletes the collected handles in TearDown.
 * An image normally borrows the caller's pixels, and ownsPixels becomes 1 once it holds a packed
 * copy. Indexed images keep their indices apart from the 32-bit pixels that binding a table
 * produces. Pixel buffers are locals of the test bodies, so deletion in TearDown runs after the
 * borrowed memory has gone.
 */
#include "SwTestSupport.h"

#include "raster/sw/AxSwImages.h"

#include <memory>
#include <array>
#include <numeric>

// Huge allocations in the tests below must fail cleanly instead of stopping the sanitizer.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    // The AddressSanitizer runtime looks this function up by name, so it must stay exported and
    // must not be dropped as unused. With the option set an oversized request yields null, which
    // the test of the failed first binding depends on.
    return "allocator_may_return_null=1";
}

namespace {

// Pixels in a heap block of exactly the described size, so any read outside shows.
struct Pixels {
    explicit Pixels(size_t n) : data(new uint8_t[n]), size(n) {
        // Bytes run 1, 2, 3 and wrap to 0 after 255, so a buffer shorter than 256 bytes holds no
        // zero and a zero texel in a copy cannot have come from it.
        std::iota(data.get(), data.get() + n, uint8_t{1});
    }
    std::unique_ptr<uint8_t[]> data;
    size_t size;
};

class AxSwImages : public testing::Test {
protected:
    void TearDown() override {
        // Tables go last, after the images they may have been bound to. A test that deletes an
        // object itself must also take its handle off the list, or it would be deleted a second
        // time here.
        for (TAxTexture t : textures) {
            AxTextureDelete(engine, t);
        }
        for (TAxBitmap b : bitmaps) {
            AxBitmapDelete(engine, b);
        }
        for (TAxColorTable c : tables) {
            AxColorTableDelete(engine, c);
        }
    }
    // levels must point to as many images as the flags call for: one without kAxTexture_MipLevels,
    // otherwise one for each halving of the larger side down to 1, so a 4 x 4 texture needs three.
    AxSwTexture* NewTexture(uint32_t flags, uint32_t type, const TAxImage* levels) {
        TAxTexture t = nullptr;
        EXPECT_EQ(AxTextureNew(engine, flags, type, levels, &t), kAxErr_None);
        textures.push_back(t);
        return AxSwTextureOf(t);
    }
    AxSwBitmap* NewBitmap(uint32_t type, const TAxImage& image) {
        TAxBitmap b = nullptr;
        EXPECT_EQ(AxBitmapNew(engine, 0, type, &image, &b), kAxErr_None);
        bitmaps.push_back(b);
        return AxSwBitmapOf(b);
    }
    TAxColorTable NewTable(uint32_t kind, int32_t transparentFirst) {
        // Both kinds of table are offered 256 entries, so the array need not depend on kind. Entry
        // 9 is 0x0009121B with alpha 0, while entry 255 is 0x010100FD with alpha 1; a forced alpha
        // must replace both.
        uint32_t entries[256];
        for (uint32_t i = 0; i < 256; ++i) {
            entries[i] = 0x00010203u * i; // alpha bytes of all kinds
        }
        TAxColorTable c = nullptr;
        EXPECT_EQ(AxColorTableNew(engine, kind, entries, transparentFirst, &c), kAxErr_None);
        tables.push_back(c);
        return c;
    }
    // Turns the internal struct back into the public handle; T and B undo AxSwTextureOf and
    // AxSwBitmapOf on the same address.
    static TAxTexture T(AxSwTexture* t) { return reinterpret_cast<TAxTexture>(t); }
    static TAxBitmap B(AxSwBitmap* b) { return reinterpret_cast<TAxBitmap>(b); }
    // Works only for levels of 4 bytes per pixel and checks no bounds. memcpy keeps the read valid
    // whatever the alignment of the pixels.
    static uint32_t Texel(const TAxImage& level, int x, int y) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(level.pixels) + y * level.rowBytes + x * 4, 4);
        return v;
    }

    TAxEngine* engine = SoftwareEngine();
    std::vector<TAxTexture> textures;
    std::vector<TAxBitmap> bitmaps;
    std::vector<TAxColorTable> tables;
};

TEST_F(AxSwImages, MipLevelCountFollowsTheLargerSide) {
    Pixels p(256 * 64 * 4);
    std::vector<TAxImage> levels;
    for (int k = 0; k < 9; ++k) {
        // The shorter side reaches 1 at k = 6 and has to stay there, since 64 >> 7 would give a
        // height of 0. All levels share one buffer, which is large enough because none exceeds the
        // first.
        levels.push_back(
            {std::max(256 >> k, 1), std::max(64 >> k, 1), std::max(256 >> k, 1) * 4, p.data.get()});
    }
    const AxSwTexture* mipped = NewTexture(kAxTexture_MipLevels, kAxPixel_ARGB32, levels.data());
    EXPECT_EQ(mipped->levelCount, 9);
    EXPECT_EQ(mipped->log2Width, 8);
    EXPECT_EQ(mipped->log2Height, 6);
    EXPECT_EQ(mipped->ownsPixels, 0);
    EXPECT_EQ(NewTexture(0, kAxPixel_ARGB32, levels.data())->levelCount, 1);
}

TEST_F(AxSwImages, DetachPacksThePowerOfTwoPart) {
    Pixels p(100 * 4 * 4);
    const TAxImage level{100, 4, 400, p.data.get()};
    AxSwTexture* t = NewTexture(0, kAxPixel_RGB32, &level);
    // 100 is not a power of two, so 64 texels, or 2 to the 6th, are addressable in a row. The
    // packed row is therefore 64 * 4 = 256 bytes, although width still says 100.
    EXPECT_EQ(t->log2Width, 6);
    EXPECT_EQ(t->ownsPixels, 0);
    ASSERT_EQ(AxTextureDetach(engine, T(t)), kAxErr_None);
    EXPECT_EQ(t->ownsPixels, 1);
    EXPECT_EQ(t->levels[0].rowBytes, 256);
    EXPECT_EQ(t->levels[0].width, 100);
    // The last row starts at 3 * 256 in the copy but at 3 * 400 in the source, so a copy made with
    // the wrong stride would differ here.
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(t->levels[0].pixels) + 256 * 3, p.data.get() + 400 * 3, 256),
              0);
    void* copy = t->levels[0].pixels;
    // A second detach succeeds without a new copy, so pointers into the first one stay valid.
    EXPECT_EQ(AxTextureDetach(engine, T(t)), kAxErr_None);
    EXPECT_EQ(t->levels[0].pixels, copy);
}

TEST_F(AxSwImages, PaddedRowsAreDetachedAtCreation) {
    Pixels p((4 * 2 + 8) * 4);
    // Four 16-bit pixels need 8 bytes, but the rows are 16 bytes apart. Packing happens during
    // creation, without a call to detach.
    const TAxImage level{4, 4, 4 * 2 + 8, p.data.get()};
    AxSwTexture* t = NewTexture(0, kAxPixel_ARGB1555, &level);
    EXPECT_EQ(t->ownsPixels, 1);
    EXPECT_EQ(t->levels[0].rowBytes, 8);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(t->levels[0].pixels) + 8, p.data.get() + 16, 8), 0);
    // Types 7 and 8 get no row check.
    EXPECT_EQ(NewTexture(0, kAxPixel_RGB565, &level)->ownsPixels, 0);
    EXPECT_EQ(NewTexture(0, kAxPixel_RGB24, &level)->ownsPixels, 0);
}

TEST_F(AxSwImages, LevelsSmallerThanTheirPackedSizeAreNeverReadOutside) {
    // A chain whose second level does not halve: 1 x 1 where 2 x 2 is addressed.
    Pixels big(4 * 4 * 4), small(4);
    const TAxImage levels[3] = {
        {4, 4, 16, big.data.get()}, {1, 1, 4, small.data.get()}, {1, 1, 4, small.data.get()}};
    AxSwTexture* t = NewTexture(kAxTexture_MipLevels, kAxPixel_ARGB32, levels);
    ASSERT_EQ(t->levelCount, 3);
    EXPECT_EQ(t->ownsPixels, 1);
    // The one real texel is kept, its bytes 1, 2, 3, 4 read as a little-endian word; the places
    // the small image does not cover are zero.
    EXPECT_EQ(Texel(t->levels[1], 0, 0), 0x04030201u);
    EXPECT_EQ(Texel(t->levels[1], 1, 1), 0u);
}

TEST_F(AxSwImages, ImagesWithoutPixelsAreRefused) {
    const TAxImage none{0, 4, 0, nullptr};
    TAxTexture t = nullptr;
    EXPECT_EQ(AxTextureNew(engine, 0, kAxPixel_ARGB32, &none, &t), kAxErr_BadParameter);
    EXPECT_EQ(t, nullptr);
    Pixels p(4);
    // Size, stride and buffer agree here (8 bits in 1 byte, four rows), which leaves the pixel
    // type as the ground for refusal. Bitmaps do accept kAxPixel_Mask1.
    const TAxImage mask{8, 4, 1, p.data.get()};
    EXPECT_EQ(AxTextureNew(engine, 0, kAxPixel_Mask1, &mask, &t), kAxErr_BadParameter);
    TAxBitmap b = nullptr;
    const TAxImage negative{-1, 4, 4, p.data.get()};
    EXPECT_EQ(AxBitmapNew(engine, 0, kAxPixel_ARGB32, &negative, &b), kAxErr_BadParameter);
    const uint32_t entries[16] = {};
    TAxColorTable c = nullptr;
    EXPECT_EQ(AxColorTableNew(engine, 2, entries, 0, &c), kAxErr_BadParameter);
}

TEST_F(AxSwImages, ColourTablesForceAlphaAndClearTheFirstEntry) {
    const AxSwColorTable* opaque = AxSwColorTableOf(NewTable(kAxColorTable_Indexed8, 0));
    const AxSwColorTable* transparent = AxSwColorTableOf(NewTable(kAxColorTable_Indexed4, 1));
    EXPECT_EQ(opaque->entries[0], 0xFF000000u);
    EXPECT_EQ(opaque->entries[255], 0xFF000000u | (0x00010203u * 255));
    EXPECT_EQ(transparent->entries[0], 0u);
    EXPECT_EQ(transparent->entries[15], 0xFF000000u | (0x00010203u * 15));
}

TEST_F(AxSwImages, BindingConvertsIndexedTextures) {
    Pixels p(4 * 4);
    p.data[0] = 0;
    // Byte 5 is texel (1, 1) in rows of 4, so after binding that texel shows entry 9 with full
    // alpha: 0xFF09121B.
    p.data[5] = 9;
    const TAxImage level{4, 4, 4, p.data.get()};
    AxSwTexture* t = NewTexture(0, kAxPixel_Indexed8, &level);
    // No levels exist until a table is bound, so code that samples an indexed texture must check
    // for null first.
    EXPECT_EQ(t->levels, nullptr);
    ASSERT_EQ(AxTextureBindColorTable(engine, T(t), NewTable(kAxColorTable_Indexed8, 1)), kAxErr_None);
    EXPECT_EQ(t->pixelType, kAxPixel_ARGB32);
    EXPECT_EQ(Texel(t->levels[0], 0, 0), 0u);
    EXPECT_EQ(Texel(t->levels[0], 1, 1), 0xFF000000u | 0x00010203u * 9);
    // Binding again converts into the same levels; the type follows the last table.
    void* converted = t->levels[0].pixels;
    const TAxColorTable opaque = NewTable(kAxColorTable_Indexed8, 0);
    ASSERT_EQ(AxTextureBindColorTable(engine, T(t), opaque), kAxErr_None);
    EXPECT_EQ(t->levels[0].pixels, converted);
    EXPECT_EQ(t->pixelType, kAxPixel_RGB32);
    EXPECT_EQ(Texel(t->levels[0], 0, 0), 0xFF000000u);
    // The table is read only while binding.
    AxColorTableDelete(engine, opaque);
    tables.pop_back();
    EXPECT_EQ(Texel(t->levels[0], 1, 1), 0xFF000000u | 0x00010203u * 9);
}

TEST_F(AxSwImages, FourBitBitmapRowsGiveExactlyTheirWidth) {
    Pixels p(3 * 2);
    p.data[0] = 0x12;
    p.data[1] = 0x34;
    // Pixels are taken high nibble first, so these bytes give the indices 1, 2, 3, 4, 5. An odd
    // width needs (5 + 1) / 2 = 3 bytes per row, and the converted row is exactly 5 * 4 = 20
    // bytes.
    p.data[2] = 0x5F; // the low nibble of the last byte is not a pixel
    AxSwBitmap* b = NewBitmap(kAxPixel_Indexed4, {5, 2, 3, p.data.get()});
    ASSERT_EQ(AxBitmapBindColorTable(engine, B(b), NewTable(kAxColorTable_Indexed4, 0)), kAxErr_None);
    EXPECT_EQ(b->pixelType, kAxPixel_RGB32);
    EXPECT_EQ(b->image.width, 5);
    EXPECT_EQ(b->image.rowBytes, 20);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(Texel(b->image, x, 0), 0xFF000000u | 0x00010203u * (x + 1)) << x;
    }
}

TEST_F(AxSwImages, TablesMustMatchTheIndexedLayout) {
    Pixels p(16);
    // The array of levels is a temporary that ends with this statement; only the pixels in p live
    // on.
    AxSwTexture* t =
        NewTexture(0, kAxPixel_Indexed4, std::array<TAxImage, 1>{{{4, 4, 2, p.data.get()}}}.data());
    EXPECT_EQ(AxTextureBindColorTable(engine, T(t), NewTable(kAxColorTable_Indexed8, 0)),
              kAxErr_BadParameter);
    EXPECT_EQ(t->levels, nullptr);
    const TAxImage direct{2, 2, 8, p.data.get()};
    AxSwTexture* d = NewTexture(0, kAxPixel_ARGB32, &direct);
    EXPECT_EQ(AxTextureBindColorTable(engine, T(d), NewTable(kAxColorTable_Indexed4, 0)),
              kAxErr_BadParameter);
    // A refused binding leaves the level pointing at the caller's pixels.
    EXPECT_EQ(d->levels[0].pixels, p.data.get());
    AxSwBitmap* b = NewBitmap(kAxPixel_ARGB32, direct);
    EXPECT_EQ(AxBitmapBindColorTable(engine, B(b), tables.back()), kAxErr_BadParameter);
}

TEST_F(AxSwImages, DetachAfterBindCopiesTheIndexedPixels) {
    auto indices = std::make_unique<uint8_t[]>(4);
    indices[0] = 1;
    indices[3] = 2;
    const TAxImage level{2, 2, 2, indices.get()};
    AxSwTexture* t = NewTexture(0, kAxPixel_Indexed8, &level);
    const TAxColorTable table = NewTable(kAxColorTable_Indexed8, 0);
    // Binding comes before detaching on purpose: the texture already has converted pixels, yet
    // detach must still copy the indices, because the next binding converts from them again.
    ASSERT_EQ(AxTextureBindColorTable(engine, T(t), table), kAxErr_None);
    ASSERT_EQ(AxTextureDetach(engine, T(t)), kAxErr_None);
    indices.reset(); // the caller's pixels may go now
    ASSERT_EQ(AxTextureBindColorTable(engine, T(t), table), kAxErr_None);
    EXPECT_EQ(Texel(t->levels[0], 1, 1), 0xFF000000u | 0x00010203u * 2);

    auto bitmapIndices = std::make_unique<uint8_t[]>(4);
    bitmapIndices[1] = 7;
    AxSwBitmap* b = NewBitmap(kAxPixel_Indexed8, {2, 2, 2, bitmapIndices.get()});
    ASSERT_EQ(AxBitmapBindColorTable(engine, B(b), table), kAxErr_None);
    ASSERT_EQ(AxBitmapDetach(engine, B(b)), kAxErr_None);
    bitmapIndices.reset();
    ASSERT_EQ(AxBitmapBindColorTable(engine, B(b), table), kAxErr_None);
    EXPECT_EQ(Texel(b->image, 1, 0), 0xFF000000u | 0x00010203u * 7);
}

TEST_F(AxSwImages, BitmapDetachPacksRows) {
    Pixels mask(5 * 3);
    AxSwBitmap* m = NewBitmap(kAxPixel_Mask1, {33, 3, 5, mask.data.get()});
    ASSERT_EQ(AxBitmapDetach(engine, B(m)), kAxErr_None);
    // 33 one-bit pixels fill 5 bytes, but the packed row takes 8. Row 2 thus starts at 16 in the
    // copy and at 10 in the source, and only its 5 meaningful bytes are compared.
    EXPECT_EQ(m->image.rowBytes, 8);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(m->image.pixels) + 16, mask.data.get() + 10, 5), 0);
    Pixels wide(2 * 10 * 3);
    AxSwBitmap* w = NewBitmap(kAxPixel_RGB565, {3, 2, 10, wide.data.get()});
    EXPECT_EQ(AxBitmapDetach(engine, B(w)), kAxErr_BadParameter);
    EXPECT_EQ(w->ownsPixels, 0);
    Pixels four(3 * 2);
    // Detaching works without a bound table too; the indices keep their 3-byte rows, and repeating
    // the call is harmless.
    AxSwBitmap* f = NewBitmap(kAxPixel_Indexed4, {5, 2, 3, four.data.get()});
    ASSERT_EQ(AxBitmapDetach(engine, B(f)), kAxErr_None);
    EXPECT_EQ(f->indexedImage.rowBytes, 3);
    EXPECT_EQ(AxBitmapDetach(engine, B(f)), kAxErr_None);
}

TEST_F(AxSwImages, FailedFirstBindingLeavesTheTextureDeletable) {
    Pixels p(16);
    // Two levels are needed for a width of 2. The second would take about 2 to the 62nd bytes at 4
    // bytes per pixel, so its allocation fails before the 16-byte buffer could be read.
    const TAxImage levels[2] = {{2, 1, 2, p.data.get()}, {0x1FFFFFFF, 0x7FFFFFFF, 1, p.data.get()}};
    AxSwTexture* t = NewTexture(kAxTexture_MipLevels, kAxPixel_Indexed8, levels);
    ASSERT_EQ(t->levelCount, 2);
    EXPECT_EQ(AxTextureBindColorTable(engine, T(t), NewTable(kAxColorTable_Indexed8, 0)), kAxErr_NoMemory);
    EXPECT_EQ(t->pixelType, kAxPixel_Indexed8);
    // The level array survives the failure with a null pixel pointer in the second level, a state
    // that the delete in TearDown must cope with.
    ASSERT_NE(t->levels, nullptr);
    EXPECT_EQ(t->levels[1].pixels, nullptr);
}

} // namespace
