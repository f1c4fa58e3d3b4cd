// Shaders and textures against hand-written files: shader data and UV
// transforms only when not the defaults, texture shaders with their
// textures, and pixmap and mipmap images checked before they are kept.
#include "MetafileWriteFixture.h"

#include "lib3d/core/EiShader.h"
#include "lib3d/core/VxShader.h"
#include "lib3d/metafile/StorageKinds.h"

#include <array>
#include <chrono>

namespace {

MfBytes Be() {
    return BigEndian();
}

MfBytes Wrapped(const MfBytes& order, const MfBytes& object, std::initializer_list<MfBytes> children) {
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

// A pixmap of 32-bit pixels, width x height with rowBytes, bytes 0, 1, 2 ...
MfBytes Pixmap(const MfBytes& o, uint32_t width, uint32_t height, uint32_t rowBytes, uint32_t type = 0,
               uint32_t byteOrder = 1) {
    MfBytes data = o.Data();
    data.U32(width).U32(height).U32(rowBytes).U32(type < 2 ? 32 : 16).U32(type).U32(0).U32(byteOrder);
    std::string image;
    for (uint32_t i = 0; i < height * rowBytes; ++i)
        image.push_back(char(i));
    image.resize((image.size() + 3) & ~size_t(3), '\0');
    return o.Data().Object("txpm", data.Raw(image));
}

MfBytes Mipmap(const MfBytes& o, std::initializer_list<std::array<uint32_t, 4>> levels) {
    MfBytes data = o.Data();
    data.U32(1).U32(0).U32(0).U32(1);
    uint32_t size = 0;
    for (const auto& level : levels) {
        data.U32(level[0]).U32(level[1]).U32(level[2]).U32(level[3]);
        size += level[1] * level[2];
    }
    std::string image(size, '\x5A');
    image.resize((image.size() + 3) & ~size_t(3), '\0');
    return o.Data().Object("txmm", data.Raw(image));
}

std::vector<MfBytes> Layouts(const MfBytes& o) {
    const MfBytes d = o.Data();
    return {
        Wrapped(o, d.Data().Object("phil"), {d.Data().Object("shdr", d.Data().U32(0).U32(1))}),
        Wrapped(o, d.Data().Object("lmil"),
                {d.Data().Object("sduv", d.Data().Floats({2, 0, 0, 0, 2, 0, 0.5f, 0, 1}))}),
        d.Data().Object("nuil"),
        Wrapped(o, d.Data().Object("txsu"), {Pixmap(o, 2, 2, 8)}),
        Pixmap(o, 5, 3, 20),
        Mipmap(o, {{{8, 2, 32, 0}}, {{4, 1, 16, 64}}, {{2, 1, 8, 80}}, {{1, 1, 4, 88}}}),
    };
}

class ShaderFormats : public MetafileWrite {
public:
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        EXPECT_EQ(VxError_Get(nullptr), 0) << ErrorText();
        return Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
    }
    static std::string FileOf(const MfBytes& order, const MfBytes& object) {
        MfBytes file = order.Data();
        return file.Header().Raw(object.bytes).bytes;
    }
    TVxObject ReadOne(const MfBytes& object) {
        if (Open(FileOf(Be(), object)) == nullptr)
            return nullptr;
        return Keep(VxFile_ReadObject(file));
    }
};

TEST_F(ShaderFormats, EachLayoutRoundTripsThroughBinaryAndText) {
    const std::vector<MfBytes> big = Layouts(Be());
    for (size_t i = 0; i < big.size(); ++i) {
        const std::string bytes = FileOf(Be(), big[i]);
        EXPECT_EQ(Rewrite(bytes), bytes) << i;
        const std::string text = Rewrite(bytes, kVxFileModeText);
        EXPECT_EQ(Rewrite(text), bytes) << i << "\n" << text;
    }
    // A 5 x 3 pixmap with rowBytes 20: 28 + 60 bytes.
    EXPECT_EQ(Pixmap(Be(), 5, 3, 20).bytes.size(), 8 + 88u);
}

TEST_F(ShaderFormats, DefaultsWriteNothingAndBigEndianPixelsAreSwappedWithinTheirRows) {
    TVxObject shader = Keep(VxPhongIllumination_New());
    const Matrix3x3 identity{{{1, 0, 0}, {-0.0f, 1, 0}, {0, 0, 1}}};
    VxShader_SetUVTransform(shader, &identity);
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(shader, v); }),
              Be().Object("phil").bytes);

    // 16-bit pixels 3 wide in rows of 8 bytes: the first 6 bytes of each row swap.
    TVxObject texture = ReadOne(Pixmap(Be(), 3, 2, 8, 2, 0));
    StoragePixmap pixmap{};
    ASSERT_EQ(VxPixmapTexture_GetPixmap(texture, &pixmap), 1);
    EXPECT_EQ(pixmap.byteOrder, kVxEndianLittle);
    unsigned char* block = nullptr;
    TVxUns32 valid = 0;
    VxMemoryStorage_GetBuffer(pixmap.image, &block, &valid, nullptr);
    ASSERT_EQ(valid, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16),
              std::string("\x01\x00\x03\x02\x05\x04\x06\x07\x09\x08\x0B\x0A\x0D\x0C\x0E\x0F", 16));
    VxObject_Dispose(pixmap.image);
}

// A big-endian pixmap of rows without pixels holds no byte to swap: read at
// once however many rows it claims (four thousand million took seconds).
TEST_F(ShaderFormats, ABigEndianImageOfEmptyRowsIsReadWithoutWalkingThem) {
    const auto start = std::chrono::steady_clock::now();
    TVxObject texture = ReadOne(Pixmap(Be(), 0, 0xFFFFFFFFu, 0, 0, kVxEndianBig));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_NE(texture, nullptr);
    StoragePixmap pixmap{};
    ASSERT_EQ(VxPixmapTexture_GetPixmap(texture, &pixmap), 1);
    EXPECT_EQ(pixmap.height, 0xFFFFFFFFu);
    EXPECT_EQ(pixmap.byteOrder, kVxEndianLittle);
    VxObject_Dispose(pixmap.image);
    EXPECT_LT(took, std::chrono::milliseconds(500));
}

// The lights of an illumination shader's container go into its light group,
// which is not written; another object there stays on the shader where it
// was read and is written back there.
TEST_F(ShaderFormats, AnIlluminationShaderKeepsTheLightsOfItsContainerAndWritesNone) {
    const MfBytes light = Be().Object("pntl", Be().Floats({1, 2, 3, 0, 0, 0}).U32(0));
    const MfBytes other = Be().Object("vana", Be().Floats({1, 1}));
    TVxObject shader = ReadOne(Wrapped(Be(), Be().Object("phil"), {light, other, light}));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningNone);
    TVxObject group = EiIlluminationShader_GetLightGroup(shader);
    ASSERT_NE(group, nullptr);
    TVxUns32 count = 0;
    VxGroup_CountObjects(group, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(shader, v); }),
              Wrapped(Be(), Be().Object("phil"), {other}).bytes);
    TVxObject copy = Keep(VxObject_Duplicate(shader));
    EXPECT_EQ(EiIlluminationShader_GetLightGroup(copy), group);
}

TEST_F(ShaderFormats, TexturesThatDoNotFitTheirImagesAreRefused) {
    const struct {
        const char* name;
        MfBytes object;
    } cases[] = {
        {"rows narrower than their pixels", Pixmap(Be(), 6, 2, 20)},
        {"a mipmap level of the wrong size",
         Mipmap(Be(), {{{8, 2, 32, 0}}, {{4, 2, 16, 64}}, {{2, 1, 8, 96}}, {{1, 1, 4, 104}}})},
        {"a mipmap level past the image",
         Mipmap(Be(), {{{8, 2, 32, 0}}, {{4, 1, 16, 64}}, {{2, 1, 8, 80}}, {{1, 1, 4, 4000}}})},
        {"a mipmap without a first level", Mipmap(Be(), {{{0, 2, 32, 0}}})},
        {"a texture shader without a texture", Wrapped(Be(), Be().Object("txsu"), {Be().Object("attr")})},
        {"an image larger than the file",
         Be().Object("txpm", Be().U32(1).U32(0x10000).U32(0x10000).U32(32).U32(0).U32(0).U32(0).U32(0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOne(c.object), nullptr) << c.name;
    for (const MfBytes& layout : Layouts(Be())) {
        const std::string bytes = FileOf(Be(), layout);
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            if (Open(bytes.substr(0, cut)) != nullptr)
                ReadAll();
            Release();
        }
    }
}

// An object before a texture shader's texture stays on the shader where it
// was read and is written back after the texture, where it reads back the
// same.
TEST_F(ShaderFormats, ATextureShaderKeepsAnObjectBeforeItsTexture) {
    const MfBytes reset = Be().Object("rset");
    const std::string written =
        Rewrite(FileOf(Be(), Wrapped(Be(), Be().Object("txsu"), {reset, Pixmap(Be(), 2, 2, 8)})));
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningNone);
    EXPECT_EQ(written, FileOf(Be(), Wrapped(Be(), Be().Object("txsu"), {Pixmap(Be(), 2, 2, 8), reset})));
    EXPECT_EQ(Rewrite(written), written);
}

} // namespace
