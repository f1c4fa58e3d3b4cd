// Support of the plug-in tests that build the plug-in into themselves: the
// plug-in attached and the library started for one test, draw contexts
// with any draw regions, views that render with the interactive renderer,
// and a point submit that does what every submit method does first and
// then plots one point.
#pragma once

#include "irplugin/IRRenderer.h"
#include "tests/irplugin/SpyEngine.h"
#include "tests/lib3d/core/TestSupport.h"

#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/view/EiDrawContext.h"

#include <cstring>

#include <functional>
#include <string>

#include <memory>
#include <vector>

// The plug-in attached as its load hook would, the library started and the
// spies reset, for the life of a test; no machine preference reaches the
// engine choice.
class IRTestLibrary {
public:
    IRTestLibrary();
    ~IRTestLibrary();
    IRTestLibrary(const IRTestLibrary&) = delete;
    IRTestLibrary& operator=(const IRTestLibrary&) = delete;
    bool Ok() const { return library != nullptr && library->Ok(); }

private:
    std::unique_ptr<TestLibrary> library;
};

class IRTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    IRTestLibrary library;
};

// One draw region of a test draw context: where it lies on its device and
// how its memory is described.
struct TestRegion {
    TVxBoolean active = kVxTrue;
    TVxUns32 clipFlags = kVxXDrawRegionClipNone;
    TVxFloat32 offsetX = 0, offsetY = 0;
    TVxFloat32 scaleX = 8, scaleY = 8;
    TVxXDevicePixelType pixelType = kVxXDevicePixelTypeARGB32;
    TVxUns32 pixelSize = 32;
    TVxUns32 width = 8, height = 8;
};

// A pixmap draw context (its type answers 'dpxp') whose regions the test
// lays out; each region has memory of its own.
class TestRegionsContext {
public:
    explicit TestRegionsContext(const std::vector<TestRegion>& regions,
                                TVxDrawContextClearImageMethod clearMethod = kVxClearMethodWithColor);
    ~TestRegionsContext();
    Object* Handle() const { return drawContext; }
    VxXDrawRegion* Region(size_t i) const { return regions[i]; }
    void* Pixels(size_t i) { return memory[i].data(); }

private:
    Object* drawContext = nullptr;
    std::vector<VxXDrawRegion*> regions;
    std::vector<std::vector<TVxUns8>> memory;
};

// Every start of a test context's region, with the services asked for.
struct TestRegionStart {
    VxXDrawRegion* region;
    TVxUns32 services;
    bool operator==(const TestRegionStart&) const = default;
};
std::vector<TestRegionStart>& TestRegionStarts();

// A view rendering with the interactive renderer into a draw context, with
// a camera at (0, 0, 10) looking at the origin.
class TestIRView {
public:
    explicit TestIRView(Object* drawContext);
    ~TestIRView();
    Object* Handle() const { return view; }
    Object* Renderer() const { return renderer; }
    IRRendererState* State() const;
    // One frame: the loop started, each pass given `submits` point submits,
    // the loop ended; the statuses the passes ended with.
    std::vector<TVxViewStatus> Frame(int submits = 0);

private:
    Object* view = nullptr;
    Object* renderer = nullptr;
};

// One frame of a view rendering with the interactive renderer into a spy
// region of 64 x 64 pixels (spy 0), its passes making the given submits;
// the spy's calls of that frame.
std::vector<SpyCall> TestSubmitFrame(const std::function<void(Object*)>& submit);

// One frame of a view with the light group into a region of size x size
// pixels of the type, its passes making the submits: the region's pixels
// as 0x00RRGGBB words (empty when the frame did not end done).
std::vector<uint32_t> TestRenderFrame(TVxXDevicePixelType type, TVxUns32 bits, TVxUns32 size, Object* lights,
                                      const std::function<void(Object*)>& submit);

// Attribute sets of one standard attribute each, released at the end of a test.
class TestSets {
public:
    TVxAttributeSet With(TVxAttributeType type, const void* value) {
        Object* set = VxAttributeSet_New();
        EXPECT_EQ(VxAttributeSet_Add(set, type, value), kVxSuccess);
        sets.push_back(set);
        return set;
    }
    TVxAttributeSet Diffuse(const ColorRGB& c) { return With(kVxAttributeTypeDiffuseColor, &c); }
    TVxAttributeSet UV(float u, float v) {
        const Param2D uv = {u, v};
        return With(kVxAttributeTypeSurfaceUV, &uv);
    }
    TestSets() = default;
    TestSets(const TestSets&) = delete;
    TestSets& operator=(const TestSets&) = delete;
    ~TestSets() {
        for (Object* set : sets) {
            VxObject_Dispose(set);
        }
    }

private:
    std::vector<Object*> sets;
};

// The 0x00RRGGBB words of a region's pixels of a 16-bit (5-5-5 or 5-6-5)
// or 32-bit type.
std::vector<uint32_t> TestRegionRgb(TVxXDevicePixelType type, const void* pixels, size_t count);

// Submits one point (with the attribute set or none) in a running loop.
TVxStatus TestSubmitPoint(Object* view, TVxAttributeSet set = nullptr);
// The point submits that drew (plotted their point) since the last reset.
int TestPointsDrawn();
void TestResetPointsDrawn();

// A texel of a 32-bit ARGB image that tells where it is.
inline TVxUns32 Texel(TVxUns32 x, TVxUns32 y) {
    return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF);
}

// A texture shader over an image in a memory storage, and the handles that
// make it up.
class TestTexture {
public:
    // A pixmap texture; bytes caps the storage's size (0: the whole image).
    static TestTexture Pixmap(TVxUns32 width, TVxUns32 height, TVxPixelType type = kVxPixelTypeARGB32,
                              TVxUns32 rowBytes = 0, size_t bytes = 0,
                              TVxUns32 (*texelAt)(TVxUns32 x, TVxUns32 y) = Texel) {
        const TVxUns32 texel = type <= kVxPixelTypeARGB32 ? 4 : 2;
        rowBytes = rowBytes != 0 ? rowBytes : width * texel;
        std::vector<TVxUns8> image(size_t{rowBytes} * height);
        for (TVxUns32 y = 0; y < height; ++y) {
            for (TVxUns32 x = 0; x < width && (x + 1) * texel <= rowBytes; ++x) {
                const TVxUns32 value = texelAt(x, y);
                memcpy(image.data() + size_t{y} * rowBytes + x * texel, &value, texel);
            }
        }
        TestTexture t(image, bytes);
        const StoragePixmap pixmap{t.storage, width, height,          rowBytes,
                                   texel * 8, type,  kVxEndianLittle, kVxEndianLittle};
        t.Finish(VxPixmapTexture_New(&pixmap));
        return t;
    }
    // A mipmap texture over levels laid out one after another (or as given).
    static TestTexture Mipmap(const std::vector<MipmapImage>& levels, TVxPixelType type,
                              TVxBoolean mipmapping, size_t bytes) {
        std::vector<TVxUns8> image(bytes);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<TVxUns8>(i * 7);
        }
        TestTexture t(image, bytes);
        ::Mipmap mipmap{};
        mipmap.image = t.storage;
        mipmap.useMipmapping = mipmapping;
        mipmap.pixelType = type;
        for (size_t k = 0; k < levels.size(); ++k) {
            mipmap.mipmaps[k] = levels[k];
        }
        t.Finish(VxMipmapTexture_New(&mipmap));
        return t;
    }
    TestTexture(TestTexture&& other) noexcept
        : storage(std::exchange(other.storage, nullptr)), texture(std::exchange(other.texture, nullptr)),
          shader(std::exchange(other.shader, nullptr)) {}
    ~TestTexture() {
        for (Object* object : {shader, texture, storage}) {
            if (object != nullptr) {
                VxObject_Dispose(object);
            }
        }
    }
    // An attribute set whose surface shader is this texture's.
    Object* NewSet() const {
        Object* set = VxAttributeSet_New();
        EXPECT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
        return set;
    }

    Object* storage = nullptr;
    Object* texture = nullptr;
    Object* shader = nullptr;

private:
    TestTexture(const std::vector<TVxUns8>& image, size_t bytes) {
        storage = VxMemoryStorage_New(image.data(), static_cast<TVxUns32>(bytes != 0 ? bytes : image.size()));
        EXPECT_NE(storage, nullptr);
    }
    void Finish(Object* made) {
        texture = made;
        EXPECT_NE(texture, nullptr);
        shader = VxTextureShader_New(texture);
        EXPECT_NE(shader, nullptr);
    }
};
