// The texture cache: the images it makes of pixmap and mipmap textures, the
// box resampling, reuse and rebuilding of entries, one rasteriser texture
// per engine, eviction when an engine's memory runs out, and textures that
// do not fit their storage.
#include "tests/irplugin/IRTestSupport.h"

#include "irplugin/IRMemory.h"

#include <cstring>

namespace {

// Draws points with textured attribute sets and checks the renderer's cache entries against the
// textures the spies were asked to make. Start and End bracket a frame and keep inLoop in step
// with it; Draw needs an open frame, while Frame does the whole round. Entry reads the cache by
// position, and tests that use it count on entries lying in the order in which their textures were
// first drawn. The resampling tests call the texel functions directly, without a view. TearDown
// releases the view and then expects no live rasteriser texture, so each test of the fixture is
// also a leak check.
class TextureCacheTest : public IRTest {
protected:
    void SetUp() override {
        IRTest::SetUp();
        SpyEngines::AcceptMemory(0);
        context = std::make_unique<TestRegionsContext>(std::vector<TestRegion>{TestRegion{}});
        view = std::make_unique<TestIRView>(context->Handle());
    }
    void TearDown() override {
        // Some tests stop with the frame open, others have closed it, so the flag decides whether
        // there is a loop to end.
        if (inLoop) {
            VxView_EndRendering(view->Handle());
        }
        view.reset();
        context.reset();
        // Holds after any test of the fixture: releasing the view must have deleted the textures
        // that were still cached.
        EXPECT_EQ(SpyEngines::LiveTextures(), 0u);
    }
    void Start() {
        ASSERT_EQ(VxView_StartRendering(view->Handle()), kVxSuccess);
        // Set after the assertion, so that a start that fails does not make TearDown end a loop
        // that was not begun.
        inLoop = true;
    }
    void End() {
        ASSERT_EQ(VxView_EndRendering(view->Handle()), kVxViewStatusDone);
        inLoop = false;
    }
    // Draws one geometry with the texture; the entry it was drawn with, or null.
    const IRTextureEntry* Draw(const TestTexture& texture) {
        Object* set = texture.NewSet();
        // The submit has to succeed even when the texture is refused: the geometry is then drawn
        // without one.
        EXPECT_EQ(TestSubmitPoint(view->Handle(), set), kVxSuccess);
        VxObject_Dispose(set);
        const IRRendererState* state = view->State();
        // The two go together: a texture that was refused must leave no active shader behind.
        EXPECT_EQ(state->activeTextureShader != nullptr, state->currentTexture != nullptr);
        // Points into the renderer's cache, so the caller does not release it.
        return state->currentTexture;
    }
    // A whole frame that draws each texture once.
    void Frame(const std::vector<const TestTexture*>& textures) {
        Start();
        // With an empty list the frame still starts and ends, which is how tests let entries grow
        // idle or be dropped. The result of Draw is ignored; callers look at Entry afterwards.
        for (const TestTexture* texture : textures) {
            Draw(*texture);
        }
        End();
    }
    const IRTextureEntry& Entry(TVxUns32 i) const {
        return IRArray_Data<IRTextureEntry>(view->State()->textureCache)[i];
    }

    std::unique_ptr<TestRegionsContext> context;
    std::unique_ptr<TestIRView> view;
    bool inLoop = false;
};

// Each side goes down to the nearest power of two, 100 to 64 and 60 to 32, and then halves until
// both are 1, with the shorter side held at 1. From 64 down to 1 that makes seven levels.
TEST_F(TextureCacheTest, APixmapBecomesAChainOfPowerOfTwoLevels) {
    const TestTexture texture = TestTexture::Pixmap(100, 60, kVxPixelTypeARGB32);
    Start();
    const IRTextureEntry* entry = Draw(texture);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pixelType, kAxPixel_ARGB32);
    EXPECT_EQ(entry->mipmapped, kVxTrue);
    EXPECT_EQ(entry->ownsPixels, kVxTrue);
    ASSERT_EQ(entry->levelCount, 7u);
    const int32_t sizes[7][2] = {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (TVxUns32 k = 0; k < 7; ++k) {
        EXPECT_EQ(entry->levels[k].width, sizes[k][0]);
        EXPECT_EQ(entry->levels[k].height, sizes[k][1]);
        // Rows of a cached image are packed, 4 bytes a texel with no padding.
        EXPECT_EQ(entry->levels[k].rowBytes, sizes[k][0] * 4);
    }
    // The levels have 2048 + 512 + 128 + 32 + 8 + 2 + 1 = 2731 texels, times 4 bytes.
    EXPECT_EQ(entry->pixelBytes, 10924u);
    EXPECT_EQ(entry->uMin, 0.0f);
    EXPECT_EQ(entry->vMax, 1.0f);
    ASSERT_EQ(SpyEngines::textures.size(), 1u);
    const SpyTextureRecord& made = *SpyEngines::textures[0];
    EXPECT_EQ(made.flags, TVxUns32{kAxTexture_MipLevels});
    EXPECT_EQ(made.levels, 7u);
    EXPECT_EQ(made.width, 64);
    EXPECT_EQ(made.height, 32);
    EXPECT_EQ(made.bytes, 10924u);
    // Its region's context draws with it.
    const std::vector<SpyCall> set = SpyEngines::Calls(kAxSlot_SetPointerState);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back().tag, kAxState_Texture);
    // The spy's record doubles as the texture handle, so comparing addresses shows which texture
    // was bound.
    EXPECT_EQ(set.back().pointer, static_cast<const void*>(&made));
}

TEST_F(TextureCacheTest, APowerOfTwoPixmapIsCopiedAndItsLevelsResampled) {
    // The source rows have 12 bytes of padding, 268 in all. Copying the block as a whole would
    // shift each row after the first.
    const TestTexture texture = TestTexture::Pixmap(64, 64, kVxPixelTypeARGB32, 64 * 4 + 12);
    Start();
    const IRTextureEntry* entry = Draw(texture);
    ASSERT_NE(entry, nullptr);
    for (TVxUns32 y = 0; y < 64; ++y) {
        for (TVxUns32 x = 0; x < 64; ++x) {
            TVxUns32 texel = 0;
            // The cached rows are 256 bytes apart, without the source's padding. Copying the 4
            // bytes out avoids reading them through a pointer of the wrong type.
            memcpy(&texel, static_cast<const TVxUns8*>(entry->levels[0].pixels) + y * 256 + x * 4, 4);
            ASSERT_EQ(texel, Texel(x, y)) << x << ", " << y;
        }
    }
    // Level 1 texel (1, 0) averages source columns 1 to 3 of rows 0 and 1.
    TVxUns32 texel = 0;
    // The box runs from 1 * 63 / 32 = 1 to 2 * 63 / 32 = 3 across and from 0 to 63 / 32 = 1 down,
    // so six source texels are averaged, not four.
    memcpy(&texel, static_cast<const TVxUns8*>(entry->levels[1].pixels) + 4, 4);
    EXPECT_EQ(texel, 0xFF000000u | 2u << 16 | 0u << 8 | 2u);
}

// Channels are averaged apart and rounded down. In the first case blue is (0x30 + 0x40 + 0x50 +
// 0x61) / 4 = 289 / 4 = 72, or 0x48, and alpha is 511 / 4 = 127, or 0x7F. The RGB32 form gives an
// alpha of 0. In the 16-bit cases each colour is (1 + 2 + 3 + 4) / 4 = 2, and two alpha bits set
// out of four round down to 0.
TEST(TexelResampling, TwoByTwoIntoOneAveragesAllFourTexels) {
    struct Case {
        IRTexelResampler resample;
        TVxUns32 bytes;
        TVxUns32 texels[4];
        TVxUns32 expected;
    };
    const Case cases[] = {
        {IRTexel_ResampleARGB32, 4, {0xFF102030, 0x00203040, 0xFF304050, 0x01405061}, 0x7F283848},
        {IRTexel_ResampleRGB32, 4, {0xFF102030, 0x00203040, 0xFF304050, 0x01405061}, 0x00283848},
        {IRTexel_ResampleARGB16, 2, {0x8421, 0x8842, 0x0C63, 0x1084}, 0x0842},
        {IRTexel_ResampleRGB16, 2, {0x8421, 0x8842, 0x0C63, 0x1084}, 0x0842},
    };
    for (const Case& c : cases) {
        TVxUns8 source[16] = {};
        for (int i = 0; i < 4; ++i) {
            // Copies the low bytes of the 32-bit constant, which come first on a little-endian
            // machine. This packs the 16-bit texels without gaps.
            memcpy(source + i * c.bytes, &c.texels[i], c.bytes);
        }
        // Zeroed because the 16-bit resamplers write just two of the four bytes that are compared.
        TVxUns32 out = 0;
        c.resample(2, 2, 2 * c.bytes, source, 1, 1, c.bytes, &out);
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

TEST(TexelResampling, HalvingUsesBoxesOfTwoOrThreeTexelsWithSharedEdges) {
    std::vector<TVxUns32> row(256);
    for (TVxUns32 x = 0; x < 256; ++x) {
        // Red holds the column and blue its complement, so an average tells which columns went
        // into it.
        row[x] = x << 16 | (255 - x);
    }
    std::vector<TVxUns32> half(128);
    IRTexel_ResampleRGB32(256, 1, 256 * 4, row.data(), 128, 1, 128 * 4, half.data());
    TVxUns32 previousLast = 0;
    for (TVxUns32 x = 0; x < 128; ++x) {
        // Both ends belong to the box. Texel 0 covers columns 0 to 1 and texel 1 covers 1 to 3,
        // which gives red (1 + 2 + 3) / 3 = 2 and blue (254 + 253 + 252) / 3 = 253. The last texel
        // ends at 128 * 255 / 128 = 255, the final column.
        const TVxUns32 first = x * 255 / 128;
        const TVxUns32 last = (x + 1) * 255 / 128;
        ASSERT_TRUE(last - first == 1 || last - first == 2) << x;
        if (x > 0) {
            // Neighbouring boxes share a column, so no source texel is skipped.
            EXPECT_EQ(first, previousLast) << x;
        }
        previousLast = last;
        TVxUns32 red = 0, blue = 0;
        for (TVxUns32 i = first; i <= last; ++i) {
            red += i;
            blue += 255 - i;
        }
        const TVxUns32 count = last - first + 1;
        EXPECT_EQ(half[x], (red / count) << 16 | (blue / count)) << x;
    }
}

TEST(TexelResampling, LargeBoxesDoNotOverflowTheirSums) {
    // Each channel adds up to 40000 * 255 = 10,200,000, far beyond 16 bits. A sum that wrapped
    // would not average back to white.
    std::vector<TVxUns32> row(40000, 0xFFFFFFFFu);
    TVxUns32 out = 0;
    IRTexel_ResampleARGB32(40000, 1, 40000 * 4, row.data(), 1, 1, 4, &out);
    EXPECT_EQ(out, 0xFFFFFFFFu);
}

TEST_F(TextureCacheTest, TheSameShaderTwiceInAFrameIsOneEntry) {
    const TestTexture texture = TestTexture::Pixmap(16, 16);
    Start();
    const IRTextureEntry* first = Draw(texture);
    const IRTextureEntry* second = Draw(texture);
    EXPECT_EQ(first, second);
    EXPECT_EQ(view->State()->textureCache.count, 1u);
    EXPECT_EQ(SpyEngines::textures.size(), 1u);
    // Set by drawing; the cache goes by it when it looks for textures to evict.
    EXPECT_EQ(first->usedThisFrame, kVxTrue);
}

// Two shaders over one texture, bound in turn as the surfaces of a scene
// that share an image under different boundary modes: one entry and one
// rasteriser texture, made once, with the boundary modes of the shader
// bound last.
TEST_F(TextureCacheTest, ShadersSharingATextureShareItsEntry) {
    const TestTexture texture = TestTexture::Pixmap(16, 16);
    Object* clamped = VxTextureShader_New(texture.texture);
    ASSERT_NE(clamped, nullptr);
    // Just U is clamped. V keeps wrapping, which the loop checks, so that a boundary copied to the
    // wrong axis would show.
    ASSERT_EQ(VxShader_SetUBoundary(clamped, kVxShaderUVBoundaryClamp), kVxSuccess);
    Object* clampedSet = VxAttributeSet_New();
    // The value of a shader attribute is the object reference itself, so its address is passed.
    ASSERT_EQ(VxAttributeSet_Add(clampedSet, kVxAttributeTypeSurfaceShader, &clamped), kVxSuccess);
    const auto drawClamped = [&] {
        EXPECT_EQ(TestSubmitPoint(view->Handle(), clampedSet), kVxSuccess);
        return view->State()->currentTexture;
    };
    const void* pixels = nullptr;
    // Two frames of three turns alternate the shaders both within a frame and across a frame
    // start, where unused entries are dropped.
    for (int frame = 0; frame < 2; ++frame) {
        Start();
        for (int turn = 0; turn < 3; ++turn) {
            const IRTextureEntry* plain = Draw(texture);
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->uBoundary, kVxShaderUVBoundaryWrap);
            // Remembers the image of the very first draw. The same address later on means the
            // entry was not rebuilt when the shader changed.
            pixels = pixels == nullptr ? plain->pixels : pixels;
            EXPECT_EQ(plain->pixels, pixels);
            const IRTextureEntry* shared = drawClamped();
            EXPECT_EQ(shared, plain);
            ASSERT_NE(shared, nullptr);
            // Entry and plain are the same object, so binding the second shader has rewritten the
            // mode that was read as wrapping a moment ago.
            EXPECT_EQ(shared->uBoundary, kVxShaderUVBoundaryClamp);
            EXPECT_EQ(shared->vBoundary, kVxShaderUVBoundaryWrap);
        }
        End();
    }
    EXPECT_EQ(view->State()->textureCache.count, 1u);
    // Deleted textures stay in the spies' list, so a size of 1 rules out one that was deleted and
    // made again.
    EXPECT_EQ(SpyEngines::textures.size(), 1u);
    // Either shader alone keeps the entry alive from frame to frame.
    VxObject_Dispose(clampedSet);
    VxObject_Dispose(clamped);
    // The clamped shader was the last one bound and is now gone. The entry must survive the frame
    // start because the plain shader's side still holds the texture.
    Frame({&texture});
    EXPECT_EQ(view->State()->textureCache.count, 1u);
    EXPECT_EQ(Entry(0).pixels, pixels);
}

TEST_F(TextureCacheTest, AnEditedTextureIsRebuiltInPlace) {
    const TestTexture texture = TestTexture::Pixmap(16, 16);
    const TestTexture other = TestTexture::Pixmap(8, 8);
    Frame({&texture});
    StoragePixmap pixmap{};
    ASSERT_EQ(VxPixmapTexture_GetPixmap(other.texture, &pixmap), kVxSuccess);
    ASSERT_EQ(VxPixmapTexture_SetPixmap(texture.texture, &pixmap), kVxSuccess);
    // Getting the pixmap hands out a new reference to its storage, which the test has to give
    // back.
    VxObject_Dispose(pixmap.image);
    // No one tells the cache about the edit; it has to notice it when the texture is next drawn.
    Frame({&texture});
    EXPECT_EQ(view->State()->textureCache.count, 1u);
    EXPECT_EQ(Entry(0).levels[0].width, 8);
    // Two textures were made in all: the old one was deleted and its 8 x 8 successor took over the
    // same entry.
    ASSERT_EQ(SpyEngines::textures.size(), 2u);
    EXPECT_TRUE(SpyEngines::textures[0]->deleted);
    EXPECT_FALSE(SpyEngines::textures[1]->deleted);
}

TEST_F(TextureCacheTest, MipmapsOfTheirOwnLevelsOrResampled) {
    // 16 x 8 in five levels, one after another.
    std::vector<MipmapImage> levels;
    TVxUns32 offset = 0;
    // Gives 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, each starting where the one before ends. Height
    // is held at 1 while width goes on, and the loop stops when width halves to 0.
    for (TVxUns32 w = 16, h = 8; w >= 1; w /= 2, h = h > 1 ? h / 2 : 1) {
        levels.push_back({w, h, w * 4, offset});
        offset += w * h * 4;
    }
    struct Case {
        std::vector<MipmapImage> levels;
        TVxBoolean mipmapping;
        TVxBoolean owns;
        TVxUns32 levelCount;
        TVxUns32 pixelBytes;
    };
    // Levels with power of two sizes are used where they lie; the others are resampled into memory
    // the entry owns. 16 x 8 with its levels has 128 + 32 + 8 + 2 + 1 = 171 texels, or 684 bytes,
    // and 512 bytes without mipmapping. The 20 x 12 image becomes 16 x 8 and so ends up with the
    // same sizes.
    const Case cases[] = {
        {levels, kVxTrue, kVxFalse, 5, 684},
        {levels, kVxFalse, kVxFalse, 1, 512},
        {{{20, 12, 80, 0}, {10, 6, 40, 960}, {5, 3, 20, 1200}, {2, 1, 8, 1260}, {1, 1, 4, 1268}},
         kVxTrue,
         kVxTrue,
         5,
         684},
        {{{20, 12, 80, 0}}, kVxFalse, kVxTrue, 1, 16 * 8 * 4},
    };
    for (const Case& c : cases) {
        const TestTexture texture = TestTexture::Mipmap(c.levels, kVxPixelTypeRGB32, c.mipmapping, 2048);
        Start();
        const IRTextureEntry* entry = Draw(texture);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->ownsPixels, c.owns);
        EXPECT_EQ(entry->levelCount, c.levelCount);
        EXPECT_EQ(entry->pixelBytes, c.pixelBytes);
        EXPECT_EQ(entry->pixelType, kAxPixel_RGB32);
        EXPECT_EQ(entry->mipmapped, c.mipmapping);
        if (!c.owns) {
            unsigned char* buffer = nullptr;
            TVxUns32 size = 0;
            ASSERT_EQ(VxMemoryStorage_GetBuffer(texture.storage, &buffer, &size, nullptr), kVxSuccess);
            // The remainder picks level 1 when there is one and level 0 otherwise. The pointer
            // must lie in the storage's own buffer at the level's offset, which shows that nothing
            // was copied.
            EXPECT_EQ(entry->levels[1 % c.levelCount].pixels, buffer + c.levels[1 % c.levelCount].offset);
        }
        End();
    }
}

TEST_F(TextureCacheTest, TexturesTheRasteriserCannotTakeAreDrawnWithout) {
    const std::vector<MipmapImage> level{{8, 8, 16, 0}};
    const TestTexture cases[] = {
        TestTexture::Mipmap(level, kVxPixelTypeRGB16_565, kVxFalse, 512),
        TestTexture::Mipmap(level, kVxPixelTypeRGB24, kVxFalse, 512),
        TestTexture::Pixmap(8, 8, 7),
    };
    Start();
    for (const TestTexture& texture : cases) {
        // Draw also expects the submit to succeed, so a refused texture costs the geometry its
        // texture and nothing else.
        EXPECT_EQ(Draw(texture), nullptr);
        EXPECT_EQ(view->State()->activeTextureShader, nullptr);
    }
    // The textures were turned down before any engine was asked to make one.
    EXPECT_TRUE(SpyEngines::textures.empty());
}

TEST_F(TextureCacheTest, TexturesThatDoNotFitTheirStorageAreDrawnWithout) {
    std::vector<TestTexture> cases;
    // Rows shorter than their texels, an image longer than its storage, and sizes of nothing.
    cases.push_back(TestTexture::Pixmap(16, 16, kVxPixelTypeARGB32, 60));
    // The storage has 1020 bytes where 16 rows of 64 need 1024, so the last texel is the one that
    // does not fit.
    cases.push_back(TestTexture::Pixmap(16, 16, kVxPixelTypeARGB32, 0, 16 * 15 * 4 + 60));
    cases.push_back(TestTexture::Pixmap(0, 16));
    cases.push_back(TestTexture::Pixmap(16, 0));
    // Levels whose offset, rows or count reach past the storage.
    cases.push_back(TestTexture::Mipmap({{8, 8, 32, 300}}, kVxPixelTypeARGB32, kVxFalse, 512));
    // The level starts inside the storage, but eight rows 64 bytes apart run past its 256 bytes.
    cases.push_back(TestTexture::Mipmap({{8, 8, 64, 0}}, kVxPixelTypeARGB32, kVxFalse, 256));
    // The third level's offset plus its 16 bytes is exactly 2 to the power of 32. Added in 32 bits
    // the end would come out as 0 and seem to fit, so the check has to survive the wrap.
    cases.push_back(
        TestTexture::Mipmap({{8, 8, 32, 0}, {4, 4, 16, 256}, {2, 2, 8, 0xFFFFFFF0u}, {1, 1, 4, 0}},
                            kVxPixelTypeARGB32, kVxTrue, 512));
    // Mipmapping down from 8 x 8 takes four levels, and just two are given.
    cases.push_back(TestTexture::Mipmap({{8, 8, 32, 0}, {4, 4, 16, 256}}, kVxPixelTypeARGB32, kVxTrue, 512));
    // Sizes that call for resampling must pass the same test: 12 rows of 48 bytes are 576, and the
    // second level ends at 400 + 144 = 544, both over 512.
    cases.push_back(
        TestTexture::Mipmap({{12, 12, 48, 0}, {6, 6, 24, 400}}, kVxPixelTypeARGB32, kVxTrue, 512));
    Start();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Draw(cases[i]), nullptr) << i;
    }
    EXPECT_TRUE(SpyEngines::textures.empty());
    // The released half-built entries hold nothing.
    for (TVxUns32 i = 0; i < view->State()->textureCache.count; ++i) {
        // Slots may remain in the cache array after a refusal, but they must be marked free and
        // hold no shader.
        EXPECT_EQ(Entry(i).inUse, kVxFalse);
        EXPECT_EQ(Entry(i).shader, nullptr);
    }
}

TEST_F(TextureCacheTest, EachEngineInUseHasItsOwnTexture) {
    TestRegionsContext two({TestRegion{}, TestRegion{}});
    // The two conditions are opposites, so each region's device is accepted by exactly one of
    // these two spies. They refer to the local context and are valid while it lives.
    SpyEngines::Setup(1).accepts = [&](const TAxDevice& d) { return d.memory.baseAddress == two.Pixels(1); };
    SpyEngines::Setup(0).accepts = [&](const TAxDevice& d) { return d.memory.baseAddress != two.Pixels(1); };
    ASSERT_EQ(VxView_SetDrawContext(view->Handle(), two.Handle()), kVxSuccess);
    const TestTexture texture = TestTexture::Pixmap(8, 8);
    Start();
    const IRTextureEntry* entry = Draw(texture);
    ASSERT_NE(entry, nullptr);
    // One entry holds one image and a rasteriser texture for each engine that draws with it.
    ASSERT_EQ(entry->engineTextures.count, 2u);
    ASSERT_EQ(SpyEngines::textures.size(), 2u);
    EXPECT_EQ(SpyEngines::textures[0]->engine, 0u);
    EXPECT_EQ(SpyEngines::textures[1]->engine, 1u);
    std::vector<std::pair<uint32_t, const void*>> set;
    for (const SpyCall& call : SpyEngines::Calls(kAxSlot_SetPointerState)) {
        set.emplace_back(call.engine, call.pointer);
    }
    // Each context must be given the texture of its own engine, as one engine cannot draw with
    // another's.
    EXPECT_EQ(set, (std::vector<std::pair<uint32_t, const void*>>{{0, SpyEngines::textures[0]},
                                                                  {1, SpyEngines::textures[1]}}));
    // Here the first pass ends with a request to traverse again, so End closes the second pass, in
    // which nothing is drawn.
    ASSERT_EQ(VxView_EndRendering(view->Handle()), kVxViewStatusRetraverse);
    End();
    // The local context is destroyed when the test returns, before TearDown releases the view, so
    // the view is moved back to the fixture's own.
    ASSERT_EQ(VxView_SetDrawContext(view->Handle(), context->Handle()), kVxSuccess);
}

TEST_F(TextureCacheTest, AnEngineOutOfMemoryLosesTexturesNotUsedThisFrame) {
    // Room for two 8 x 8 textures of 4 bytes a texel, levels and all.
    SpyEngines::Setup(0).textureMemory = 2 * 340;
    const TestTexture a = TestTexture::Pixmap(8, 8), b = TestTexture::Pixmap(8, 8),
                      c = TestTexture::Pixmap(8, 8);
    Frame({&a, &b});
    // A frame that draws nothing leaves both textures unused for a pass, which makes them
    // candidates for eviction.
    Frame({});
    Frame({&c});
    // The oldest of the same size goes: a and b are equally idle, a comes first.
    ASSERT_EQ(SpyEngines::textures.size(), 3u);
    EXPECT_TRUE(SpyEngines::textures[0]->deleted);
    EXPECT_FALSE(SpyEngines::textures[1]->deleted);
    // Losing the rasteriser's texture does not free the entry: the image is kept, so coming back
    // does not mean resampling.
    EXPECT_EQ(Entry(0).realized, kVxFalse);
    EXPECT_EQ(Entry(0).inUse, kVxTrue); // its image stays for its return
    // Nothing left that was idle: a texture that does not fit is drawn without.
    const TestTexture d = TestTexture::Pixmap(8, 8);
    Start();
    // Touches b in this frame. With c drawn in the frame before, the two fill the memory, and
    // neither is given up for d.
    EXPECT_NE(Draw(b), nullptr);
    EXPECT_EQ(Draw(d), nullptr);
    EXPECT_EQ(view->State()->activeTextureShader, nullptr);
    End();
}

// For the 8 x 8 requester the other 8 x 8 entries go first, the longest idle before the rest: 0,
// then 1. The larger ones follow as 2, then 5. The 4 x 4 ones come last although they are the
// idlest, with their tie settled by position.
TEST_F(TextureCacheTest, EvictionPrefersTheSameSizeThenLargerThenAny) {
    const TestTexture t[] = {TestTexture::Pixmap(8, 8),   TestTexture::Pixmap(8, 8),
                             TestTexture::Pixmap(16, 16), TestTexture::Pixmap(4, 4),
                             TestTexture::Pixmap(4, 4),   TestTexture::Pixmap(16, 16),
                             TestTexture::Pixmap(8, 8)};
    Frame({&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]});
    IRRendererState* state = view->State();
    // idle passes: 8 x 8 ones 3, 1 and 0 (used); 16 x 16 ones 5 and 2; 4 x 4 ones 9 and 9.
    const TVxUns32 idle[] = {3, 1, 5, 9, 9, 2, 0};
    for (TVxUns32 i = 0; i < 7; ++i) {
        auto& entry = IRArray_Data<IRTextureEntry>(state->textureCache)[i];
        // The ages are written straight into the entries, which spares the test the frames that
        // would produce them.
        entry.idlePasses = idle[i];
        entry.usedThisFrame = i == 6 ? kVxTrue : kVxFalse;
    }
    const IRTextureEntry& requester = Entry(6);
    std::vector<TVxUns32> order;
    // Each successful call takes one texture away, and the scan notes the entry that is newly
    // without one. The loop ends when there is nothing left to evict; the requester, marked as
    // used, is not among the victims.
    while (IRTextureCache_EvictOne(state, &requester)) {
        for (TVxUns32 i = 0; i < 7; ++i) {
            if (!Entry(i).realized && std::find(order.begin(), order.end(), i) == order.end()) {
                order.push_back(i);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<TVxUns32>{0, 1, 2, 5, 3, 4}));
}

TEST_F(TextureCacheTest, EntriesNobodyElseHoldsGoAtTheFrameStart) {
    const TestTexture kept = TestTexture::Pixmap(8, 8);
    TestTexture dropped = TestTexture::Pixmap(8, 8);
    Frame({&kept, &dropped});
    { const TestTexture gone = std::move(dropped); }
    // By now nothing but the cache holds the dropped shader, so the start of this frame lets its
    // entry go.
    Frame({});
    EXPECT_EQ(Entry(0).inUse, kVxTrue);
    // The slot stays in the array and is marked free, so position 1 can still be read.
    EXPECT_EQ(Entry(1).inUse, kVxFalse);
    EXPECT_TRUE(SpyEngines::textures[1]->deleted);
    // A rebuild of the contexts empties the cache.
    ASSERT_EQ(VxInteractiveRenderer_SetVeltTextureFilter(view->Renderer(), 1), kVxSuccess);
    Frame({});
    // This time the test still holds the texture: a rebuild drops entries whoever else refers to
    // them.
    EXPECT_EQ(Entry(0).inUse, kVxFalse);
    EXPECT_EQ(SpyEngines::LiveTextures(), 0u);
}

TEST_F(TextureCacheTest, TheUVTransformIsInEffectUnlessItIsTheIdentity) {
    const TestTexture texture = TestTexture::Pixmap(8, 8);
    struct Case {
        Matrix3x3 transform;
        TVxBoolean inEffect;
    };
    // A negative zero equals zero as a number but not as bytes, so the identity has to be
    // recognised by comparing values. The last case is a pure translation, which must count as a
    // change as well.
    const Case cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kVxFalse},
        {{{{1, -0.0f, 0}, {0, 1, -0.0f}, {0, 0, 1}}}, kVxFalse},
        {{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kVxTrue},
        {{{{1, 0, 0}, {0, 1, 0}, {0.5f, 0, 1}}}, kVxTrue},
    };
    Start();
    for (const Case& c : cases) {
        // The shader is edited in the middle of a frame, and the next draw has to pick the new
        // matrix up.
        ASSERT_EQ(VxShader_SetUVTransform(texture.shader, &c.transform), kVxSuccess);
        ASSERT_NE(Draw(texture), nullptr);
        EXPECT_EQ(view->State()->uvTransformInEffect, c.inEffect);
        // The matrix is stored byte for byte, negative zeros included, even when it is not in
        // effect.
        EXPECT_EQ(memcmp(&view->State()->uvTransform, &c.transform, sizeof c.transform), 0);
    }
}

TEST_F(TextureCacheTest, RunningOutOfPluginMemoryDrawsWithoutTexture) {
    const TestTexture texture = TestTexture::Pixmap(100, 60);
    // Each turn moves the injected failure one allocation further on, until a draw finishes
    // without reaching it. So each allocation made while the entry is built fails once.
    for (int32_t n = 0;; ++n) {
        // Ends the loop if the failure fires on every turn.
        ASSERT_LT(n, 100);
        Start();
        // Armed just around the draw and switched off before End, so that the start and end of the
        // frame are not hit.
        IRMem_FailAllocationAfter(n);
        const IRTextureEntry* entry = Draw(texture);
        const bool fired = IRMem_InjectedFailureFired();
        IRMem_FailAllocationAfter(-1);
        End();
        if (!fired) {
            // When no failure fired, the draw must have its texture; a null entry here would mean
            // an earlier failure had left lasting damage.
            EXPECT_NE(entry, nullptr);
            break;
        }
        EXPECT_EQ(entry, nullptr) << n;
        // The next frame's rebuild starts afresh.
        ASSERT_EQ(VxInteractiveRenderer_SetVeltTextureFilter(view->Renderer(), 2), kVxSuccess);
    }
}

} // namespace
