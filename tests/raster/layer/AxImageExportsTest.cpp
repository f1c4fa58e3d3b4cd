/*
 * Runs the texture, bitmap and colour-table calls against two engines: the file engine, which has
 * no colour tables, and the software engine, which has them. The tests cover refused requests,
 * handles that are deleted, foreign or never issued, and a full cycle of creating, binding and
 * deleting indexed images. The fixture looks up both engines before each test and relies on the
 * software engine being the choice when no device is given, so no better-scoring fake may be
 * registered in the process.
 */
#include "LayerTestSupport.h"

namespace {

class AxImageExports : public testing::Test {
protected:
    void SetUp() override {
        UseFreshPreferences();
        const TAxDevice kind1 = Kind1Device();
        fileEngine = AxDeviceGetFirstEngine(&kind1);
        ASSERT_EQ(IdsOf(fileEngine), kFileEngineIds);
        software = AxDeviceGetFirstEngine(nullptr);
        ASSERT_EQ(IdsOf(software), kSoftwareIds);
    }
    TAxEngine* fileEngine = nullptr;
    TAxEngine* software = nullptr;
    // Image data, and also a convenient non-null address for handles that no engine issued.
    uint8_t pixels[64] = {};
};

// The out handles start as a recognisable address to show what a refusal does to them: the texture
// call clears its handle to null, while the bitmap and colour-table calls leave theirs alone.
TEST_F(AxImageExports, EngineWithoutColourTablesRefusesIndexedImages) {
    const TAxImage image{4, 4, 4, pixels};
    TAxTexture texture = reinterpret_cast<TAxTexture>(pixels);
    EXPECT_EQ(AxTextureNew(fileEngine, 0, kAxPixel_Indexed8, &image, &texture), kAxErr_Unsupported);
    EXPECT_EQ(texture, nullptr);
    TAxBitmap bitmap = reinterpret_cast<TAxBitmap>(pixels);
    EXPECT_EQ(AxBitmapNew(fileEngine, 0, kAxPixel_Indexed4, &image, &bitmap), kAxErr_Unsupported);
    EXPECT_EQ(bitmap, reinterpret_cast<TAxBitmap>(pixels));
    TAxColorTable table = reinterpret_cast<TAxColorTable>(pixels);
    const uint32_t entries[256] = {};
    EXPECT_EQ(AxColorTableNew(fileEngine, kAxColorTable_Indexed8, entries, 0, &table), kAxErr_Unsupported);
    EXPECT_EQ(table, reinterpret_cast<TAxColorTable>(pixels));
    TAxTexture direct = nullptr;
    ASSERT_EQ(AxTextureNew(fileEngine, 0, kAxPixel_ARGB32, &image, &direct), kAxErr_None);
    // The table was never issued either, yet the answer is the unsupported binding, not a bad
    // parameter.
    EXPECT_EQ(AxTextureBindColorTable(fileEngine, direct, table), kAxErr_Unsupported);
    AxTextureDelete(fileEngine, direct);
}

TEST_F(AxImageExports, UnknownOrDeletedHandlesNeverReachTheEngine) {
    const TAxImage image{2, 2, 8, pixels};
    TAxTexture texture = nullptr;
    ASSERT_EQ(AxTextureNew(software, 0, kAxPixel_ARGB32, &image, &texture), kAxErr_None);
    AxTextureDelete(software, texture);
    EXPECT_EQ(AxTextureDetach(software, texture), kAxErr_BadParameter);
    // A second delete has no result to check; it has to be ignored.
    AxTextureDelete(software, texture);
    TAxBitmap bitmap = nullptr;
    ASSERT_EQ(AxBitmapNew(software, 0, kAxPixel_ARGB32, &image, &bitmap), kAxErr_None);
    // A handle of one engine is not the other engine's.
    EXPECT_EQ(AxBitmapDetach(fileEngine, bitmap), kAxErr_BadParameter);
    // The file engine's delete frees whatever pointer it is given, so a foreign handle must be
    // stopped before it gets there. The detach that follows shows the bitmap is still alive.
    AxBitmapDelete(fileEngine, bitmap);
    EXPECT_EQ(AxBitmapDetach(software, bitmap), kAxErr_None);
    AxBitmapDelete(software, bitmap);
    AxBitmapDelete(software, bitmap);
    EXPECT_EQ(AxBitmapDetach(software, reinterpret_cast<TAxBitmap>(pixels)), kAxErr_BadParameter);
}

TEST_F(AxImageExports, SoftwareEngineImagesRoundTrip) {
    uint32_t entries[16];
    for (uint32_t i = 0; i < 16; ++i) {
        entries[i] = i * 0x111111;
    }
    TAxColorTable table = nullptr;
    ASSERT_EQ(AxColorTableNew(software, kAxColorTable_Indexed4, entries, 1, &table), kAxErr_None);
    // Two four-bit pixels, 1 and 2, in one byte, which is why a row two pixels wide has a rowBytes
    // of 1.
    pixels[0] = 0x12;
    const TAxImage image{2, 1, 1, pixels};
    TAxBitmap bitmap = nullptr;
    ASSERT_EQ(AxBitmapNew(software, 0, kAxPixel_Indexed4, &image, &bitmap), kAxErr_None);
    EXPECT_EQ(AxBitmapBindColorTable(software, bitmap, table), kAxErr_None);
    EXPECT_EQ(AxBitmapDetach(software, bitmap), kAxErr_None);
    TAxTexture texture = nullptr;
    // A chain of two levels, 2x1 and then 1x1, the second with its own pixel address.
    const TAxImage levels[2] = {image, {1, 1, 1, pixels + 8}};
    ASSERT_EQ(AxTextureNew(software, kAxTexture_MipLevels, kAxPixel_Indexed4, levels, &texture), kAxErr_None);
    EXPECT_EQ(AxTextureBindColorTable(software, texture, table), kAxErr_None);
    // Deleted while the bitmap and the texture are still bound to it. Binding it again is refused,
    // and both images can still be deleted.
    AxColorTableDelete(software, table);
    EXPECT_EQ(AxTextureBindColorTable(software, texture, table), kAxErr_BadParameter);
    AxTextureDelete(software, texture);
    AxBitmapDelete(software, bitmap);
}

} // namespace
