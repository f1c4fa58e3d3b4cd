// Shaders and textures through the exported interface: their data, their
// type queries and the references they hold.
#include "../TestSupport.h"

#include "lib3d/core/math/VxMath.h"

namespace {

// Checks shaders and textures by calling the exported functions and reading back what they stored.
// Each test builds its objects, changes them through setters, reads them through getters or from a
// duplicate, and then disposes of them. Ownership runs through the whole file: a shader holds its
// texture and a texture holds its image storage, while the test keeps the reference it got on
// creation. VxShared_IsReferenced therefore answers true while someone besides the test holds the
// object, and a test must first dispose of what the getters handed out. Refusals are checked in
// pairs, first the failing result and then the last error.
class Shaders : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps googletest from running the test body, so no test works on
    // a library that did not come up.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// Any shared object stands in for the image storage: the textures only count
// references to it.
TVxStorageObject NewStorage() {
    // The caller owns the one reference that comes back and must dispose of it after its last
    // reference check.
    return VxSet_New();
}

TEST_F(Shaders, NewShaderHasIdentityTransformAndWrapBoundaries) {
    TVxShaderObject shader = VxPhongIllumination_New();
    ASSERT_NE(shader, nullptr);
    Matrix3x3 matrix{};
    ASSERT_EQ(VxShader_GetUVTransform(shader, &matrix), kVxSuccess);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(matrix.value[row][column], row == column ? 1.0f : 0.0f);
        }
    }
    // A start value other than zero shows up a getter that reports success without writing
    // anything.
    TVxShaderUVBoundary u = 9;
    TVxShaderUVBoundary v = 9;
    ASSERT_EQ(VxShader_GetUBoundary(shader, &u), kVxSuccess);
    ASSERT_EQ(VxShader_GetVBoundary(shader, &v), kVxSuccess);
    EXPECT_EQ(u, kVxShaderUVBoundaryWrap);
    EXPECT_EQ(v, kVxShaderUVBoundaryWrap);
    VxObject_Dispose(shader);
}

TEST_F(Shaders, SettersStoreAndMarkTheShaderEdited) {
    TVxShaderObject shader = VxLambertIllumination_New();
    ASSERT_NE(shader, nullptr);
    // Three setters run before the index is read again, so the test asks for a larger value and
    // not for a fixed step.
    const TVxUns32 before = VxShared_GetEditIndex(shader);
    Matrix3x3 matrix{};
    VxMatrix3x3_SetIdentity(&matrix);
    // One element is moved off the identity, so that 0.5 in the copy cannot come from the default
    // transform, which has 0 there.
    matrix.value[2][0] = 0.5f;
    ASSERT_EQ(VxShader_SetUVTransform(shader, &matrix), kVxSuccess);
    ASSERT_EQ(VxShader_SetUBoundary(shader, kVxShaderUVBoundaryClamp), kVxSuccess);
    // The plain number 7 is accepted and comes back as 7 from the copy.
    ASSERT_EQ(VxShader_SetVBoundary(shader, 7), kVxSuccess);
    EXPECT_GT(VxShared_GetEditIndex(shader), before);
    // Reading from the duplicate tests two things at once: that the setters stored their values
    // and that duplication carries them over.
    TVxObject copy = VxObject_Duplicate(shader);
    ASSERT_NE(copy, nullptr);
    Matrix3x3 got{};
    ASSERT_EQ(VxShader_GetUVTransform(copy, &got), kVxSuccess);
    EXPECT_EQ(got.value[2][0], 0.5f);
    TVxShaderUVBoundary u = 0;
    TVxShaderUVBoundary v = 0;
    ASSERT_EQ(VxShader_GetUBoundary(copy, &u), kVxSuccess);
    ASSERT_EQ(VxShader_GetVBoundary(copy, &v), kVxSuccess);
    EXPECT_EQ(u, kVxShaderUVBoundaryClamp);
    EXPECT_EQ(v, 7u);
    VxObject_Dispose(copy);
    VxObject_Dispose(shader);
}

TEST_F(Shaders, TypeQueriesNameTheFamilyAndTheKind) {
    struct Case {
        // The row holds the constructor and not an object, so a shader exists only while its own
        // row is being checked.
        TVxShaderObject (*make)();
        TVxObjectType family;
        TVxObjectType kind;
    };
    const Case cases[] = {
        {VxPhongIllumination_New, kVxShaderTypeIllumination, kVxIlluminationTypePhong},
        {VxLambertIllumination_New, kVxShaderTypeIllumination, kVxIlluminationTypeLambert},
        {VxNULLIllumination_New, kVxShaderTypeIllumination, kVxIlluminationTypeNULL},
    };
    for (const Case& c : cases) {
        TVxShaderObject shader = c.make();
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(VxShader_GetType(shader), c.family);
        EXPECT_EQ(VxIlluminationShader_GetType(shader), c.kind);
        // The same object answers at three levels: shape, shader family and kind within the
        // family.
        EXPECT_EQ(VxShape_GetType(shader), kVxShapeTypeShader);
        EXPECT_EQ(VxObject_IsDrawable(shader), kVxTrue);
        // A query from another family returns 0 and posts an error. The error is read straight
        // away, before another call can replace it.
        EXPECT_EQ(VxSurfaceShader_GetType(shader), 0);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
        VxObject_Dispose(shader);
    }
    // A null texture is a valid argument here: it makes a texture shader with an empty slot.
    TVxShaderObject texture = VxTextureShader_New(nullptr);
    EXPECT_EQ(VxShader_GetType(texture), kVxShaderTypeSurface);
    EXPECT_EQ(VxSurfaceShader_GetType(texture), kVxSurfaceShaderTypeTexture);
    VxObject_Dispose(texture);
}

TEST_F(Shaders, TextureShaderCountsItsTexture) {
    TVxShaderObject shader = VxTextureShader_New(nullptr);
    ASSERT_NE(shader, nullptr);
    // The address 1 is never followed. It marks the variable as unwritten, so the null read below
    // must have come from the getter.
    TVxTextureObject texture = reinterpret_cast<TVxTextureObject>(1);
    ASSERT_EQ(VxTextureShader_GetTexture(shader, &texture), kVxSuccess);
    EXPECT_EQ(texture, nullptr);
    TVxStorageObject storage = NewStorage();
    // The row length fits the pixels: 4 pixels of 32 bits take 16 bytes. The record itself holds a
    // bare pointer and counts nothing.
    const StoragePixmap pixmap{storage, 4, 2, 16, 32, kVxPixelTypeRGB32, kVxEndianBig, kVxEndianLittle};
    texture = VxPixmapTexture_New(&pixmap);
    ASSERT_NE(texture, nullptr);
    const TVxUns32 before = VxShared_GetEditIndex(shader);
    ASSERT_EQ(VxTextureShader_SetTexture(shader, texture), kVxSuccess);
    EXPECT_GT(VxShared_GetEditIndex(shader), before);
    EXPECT_EQ(VxShared_IsReferenced(texture), kVxTrue);
    TVxTextureObject got = nullptr;
    ASSERT_EQ(VxTextureShader_GetTexture(shader, &got), kVxSuccess);
    EXPECT_EQ(got, texture);
    // The getter handed out a reference of its own. Without this call the texture would still
    // count as referenced after the shader lets it go.
    VxObject_Dispose(got);
    // Setting null empties the slot and gives up the shader's reference, which leaves the test as
    // the one holder.
    ASSERT_EQ(VxTextureShader_SetTexture(shader, nullptr), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(texture), kVxFalse);
    // A shader is not a texture.
    EXPECT_EQ(VxTextureShader_SetTexture(shader, shader), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(texture);
    VxObject_Dispose(shader);
    // The storage must outlive this check, so the test gives up its own reference last.
    EXPECT_EQ(VxShared_IsReferenced(storage), kVxFalse);
    VxObject_Dispose(storage);
}

TEST_F(Shaders, DuplicateTextureShaderHasANewTextureOverTheSameStorage) {
    TVxStorageObject storage = NewStorage();
    const StoragePixmap pixmap{storage, 8, 8, 32, 32, kVxPixelTypeARGB32, kVxEndianBig, kVxEndianBig};
    TVxTextureObject texture = VxPixmapTexture_New(&pixmap);
    TVxShaderObject shader = VxTextureShader_New(texture);
    ASSERT_NE(shader, nullptr);
    TVxObject copy = VxObject_Duplicate(shader);
    ASSERT_NE(copy, nullptr);
    TVxTextureObject copied = nullptr;
    ASSERT_EQ(VxTextureShader_GetTexture(copy, &copied), kVxSuccess);
    // Duplication goes one level down and stops there: the copy has another texture object, but
    // that texture points at the same storage.
    EXPECT_NE(copied, texture);
    StoragePixmap got{};
    ASSERT_EQ(VxPixmapTexture_GetPixmap(copied, &got), kVxSuccess);
    EXPECT_EQ(got.image, storage);
    EXPECT_EQ(got.width, 8u);
    // GetPixmap also hands out a reference to the image. This one, the two textures and the two
    // shaders must all go before the storage can read as unreferenced.
    VxObject_Dispose(got.image);
    VxObject_Dispose(copied);
    VxObject_Dispose(copy);
    VxObject_Dispose(shader);
    VxObject_Dispose(texture);
    EXPECT_EQ(VxShared_IsReferenced(storage), kVxFalse);
    VxObject_Dispose(storage);
}

TEST_F(Shaders, PixmapTextureTakesItsSizeFromThePixmap) {
    // Two storages make the exchange visible: the first must be let go and the second taken up by
    // the same call.
    TVxStorageObject first = NewStorage();
    TVxStorageObject second = NewStorage();
    const StoragePixmap small{first, 2, 2, 8, 32, kVxPixelTypeRGB32, kVxEndianBig, kVxEndianBig};
    TVxTextureObject texture = VxPixmapTexture_New(&small);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(VxShared_IsReferenced(first), kVxTrue);
    // Every field checked below differs from the small pixmap. A row of 64 pixels at 16 bits takes
    // 128 bytes.
    const StoragePixmap large{second, 64, 32, 128, 16, kVxPixelTypeRGB16, kVxEndianLittle, kVxEndianLittle};
    ASSERT_EQ(VxPixmapTexture_SetPixmap(texture, &large), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(first), kVxFalse);
    EXPECT_EQ(VxShared_IsReferenced(second), kVxTrue);
    TVxUns32 width = 0;
    TVxUns32 height = 0;
    ASSERT_EQ(VxTexture_GetWidth(texture, &width), kVxSuccess);
    ASSERT_EQ(VxTexture_GetHeight(texture, &height), kVxSuccess);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 32u);
    EXPECT_EQ(VxTexture_GetType(texture), kVxTextureTypePixmap);
    StoragePixmap got{};
    ASSERT_EQ(VxPixmapTexture_GetPixmap(texture, &got), kVxSuccess);
    EXPECT_EQ(got.rowBytes, 128u);
    EXPECT_EQ(got.pixelType, kVxPixelTypeRGB16);
    EXPECT_EQ(got.byteOrder, kVxEndianLittle);
    VxObject_Dispose(got.image);
    VxObject_Dispose(texture);
    EXPECT_EQ(VxShared_IsReferenced(second), kVxFalse);
    VxObject_Dispose(first);
    VxObject_Dispose(second);
}

TEST_F(Shaders, MipmapTextureTakesItsSizeFromLevelZero) {
    TVxStorageObject storage = NewStorage();
    Mipmap mipmap{};
    mipmap.image = storage;
    mipmap.useMipmapping = kVxTrue;
    // A row of 64 bytes times 8 rows is 512 bytes, which is the offset where level 1 starts.
    mipmap.mipmaps[0] = MipmapImage{16, 8, 64, 0};
    mipmap.mipmaps[1] = MipmapImage{8, 4, 32, 512};
    TVxTextureObject texture = VxMipmapTexture_New(&mipmap);
    ASSERT_NE(texture, nullptr);
    TVxUns32 width = 0;
    TVxUns32 height = 0;
    ASSERT_EQ(VxTexture_GetWidth(texture, &width), kVxSuccess);
    ASSERT_EQ(VxTexture_GetHeight(texture, &height), kVxSuccess);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 8u);
    EXPECT_EQ(VxTexture_GetType(texture), kVxTextureTypeMipmap);
    Mipmap got{};
    ASSERT_EQ(VxMipmapTexture_GetMipmap(texture, &got), kVxSuccess);
    EXPECT_EQ(got.mipmaps[1].offset, 512u);
    VxObject_Dispose(got.image);
    // Level 1 stays 8 wide, so a width of 32 can come only from level 0.
    mipmap.mipmaps[0].width = 32;
    ASSERT_EQ(VxMipmapTexture_SetMipmap(texture, &mipmap), kVxSuccess);
    ASSERT_EQ(VxTexture_GetWidth(texture, &width), kVxSuccess);
    EXPECT_EQ(width, 32u);
    // A pixmap getter does not read a mipmap texture.
    StoragePixmap wrong{};
    EXPECT_EQ(VxPixmapTexture_GetPixmap(texture, &wrong), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(texture);
    VxObject_Dispose(storage);
}

TEST_F(Shaders, TextureNeedsAnImageRecordWithASharedStorage) {
    // A missing record and a record with a bad image are told apart by their errors: null
    // parameter here, invalid object below.
    EXPECT_EQ(VxPixmapTexture_New(nullptr), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    // A zeroed local gives the image check real memory to look at that is still no object.
    Bitmap notAnObject{};
    const StoragePixmap pixmap{reinterpret_cast<TVxStorageObject>(&notAnObject),
                               1,
                               1,
                               4,
                               32,
                               kVxPixelTypeRGB32,
                               kVxEndianBig,
                               kVxEndianBig};
    EXPECT_EQ(VxPixmapTexture_New(&pixmap), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

} // namespace
