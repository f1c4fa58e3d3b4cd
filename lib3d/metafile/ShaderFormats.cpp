// Shaders and textures in a metafile: the boundaries and UV transform every
// shader shares (written only when not the defaults), the illumination
// shaders, the texture shader with its texture, and the pixmap and mipmap
// textures, whose images are checked against their rows and levels before
// a byte of them is swapped or kept.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/core/VxShader.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/Unknown.h"
#include "lib3d/metafile/Writer.h"

#include <cstring>

namespace {

constexpr TVxUns32 kLabelBoundary = 17;
constexpr TVxUns32 kLabelPixelType = 18;
// One label table serves both the bit order and the byte order, which the textures below store in
// that sequence, bit order first.
constexpr TVxUns32 kLabelOrder = 19;

// Null until EiShaderUVTransform_RegisterClass has run, which must therefore happen before any
// shader is traversed, since iShaderData_TraverseData submits this class.
ObjectClass* gUVTransformClass = nullptr;

// The private data is looked up at the level of the shader class, so the same call serves
// illumination and texture shaders alike. The object must be a shader; the read methods test that
// with iIsShader first.
EiShaderData* iShaderData(Object* shader) {
    return static_cast<EiShaderData*>(
        EiObject_GetPrivate(shader, EiObjectHierarchy_FindClassByType(kVxShapeTypeShader)));
}

// A null parent counts as no shader, so shader data met outside any object is refused by the read
// methods instead of being dereferenced.
bool iIsShader(Object* parent) {
    return parent != nullptr && EiObjectClass_IsType(parent->theClass, kVxShapeTypeShader);
}

// The bits are copied with memcpy because reading a float through an integer pointer would break
// the aliasing rules of C++.
TVxUns32 iBits(TVxFloat32 value) {
    TVxUns32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// ---------------------------------------------------------------------------
// Shader data and the UV transform

TVxStatus iShaderData_TraverseData(Object* shader, const void*, Object* view) {
    EiShaderData* data = iShaderData(shader);
    if ((data->uBoundary != kVxShaderUVBoundaryWrap || data->vBoundary != kVxShaderUVBoundaryWrap) &&
        !EiView_SubmitSubObjectData(view, EiObjectHierarchy_FindClassByType(kVxShapeTypeShader), 8, data,
                                    nullptr))
        return 0;
    // The whole shader data is passed on, not the matrix: iUVTransform_Traverse picks the matrix
    // out of it and decides whether there is anything to write.
    return EiView_SubmitSubObject(view, gUVTransformClass, data);
}

TVxStatus iShaderData_ReadData(Object* parent, TVxFileObject file) {
    if (!iIsShader(parent)) {
        EiError_Post(kVxErrorSubObjectUnattached, "Shader data not attached to shader.");
        return 0;
    }
    // Both values are read, u before v, ahead of any store, so a failure on the second leaves the
    // shader's boundaries as they were.
    TVxInt32 u, v;
    if (!EiLabel_ReadValue(kLabelBoundary, &u, file) || !EiLabel_ReadValue(kLabelBoundary, &v, file))
        return 0;
    EiShaderData* data = iShaderData(parent);
    data->uBoundary = TVxShaderUVBoundary(u);
    data->vBoundary = TVxShaderUVBoundary(v);
    return 1;
}

// Writes two label values in the order iShaderData_ReadData expects them. They are the 8 bytes
// announced by iShaderData_TraverseData, so a value added here must change that size and the
// reader too.
TVxStatus iShaderData_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const EiShaderData*>(record);
    return EiLabel_WriteValue(kLabelBoundary, TVxInt32(data->uBoundary), file) &&
           EiLabel_WriteValue(kLabelBoundary, TVxInt32(data->vBoundary), file);
}

// Compares bit patterns, not values. The diagonal must be exactly 1.0 (0x3F800000). Elsewhere the
// sign bit is masked off, so both 0.0 and -0.0 pass. A NaN, or a diagonal one step away from 1.0,
// makes the matrix count as a transform to be written.
bool iIsIdentity(const Matrix3x3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r == c ? iBits(m.value[r][c]) != 0x3F800000u : (iBits(m.value[r][c]) & 0x7FFFFFFFu) != 0)
                return false;
    return true;
}

// Receives the shader data but hands on the matrix, which is why iUVTransform_Write casts its
// record to a Matrix3x3. With no matrix, or an identity, it succeeds without submitting anything.
// The 36 bytes are nine 4-byte floats.
TVxStatus iUVTransform_Traverse(Object*, const void* record, Object* view) {
    const Matrix3x3* transform = static_cast<const EiShaderData*>(record)->uvTransform;
    return transform == nullptr || iIsIdentity(*transform) ||
           EiView_SubmitWriteData(view, 36, transform, nullptr);
}

TVxStatus iUVTransform_ReadData(Object* parent, TVxFileObject file) {
    if (!iIsShader(parent)) {
        EiError_Post(kVxErrorSubObjectUnattached, "ShaderUVTransform not attached to shader.");
        return 0;
    }
    // Read into a local first, so that a failed read neither allocates a matrix nor disturbs one
    // the shader already has.
    Matrix3x3 matrix;
    if (!EiMatrix3x3_Read(&matrix, file))
        return 0;
    EiShaderData* data = iShaderData(parent);
    // A matrix is allocated only when the shader has none; a second transform in the same shader
    // overwrites the first in place, without a leak.
    if (data->uvTransform == nullptr &&
        (data->uvTransform = static_cast<Matrix3x3*>(EiMem_Allocate(sizeof(Matrix3x3)))) == nullptr)
        return 0;
    *data->uvTransform = matrix;
    return 1;
}

TVxStatus iUVTransform_Write(const void* record, TVxFileObject file) {
    return EiMatrix3x3_Write(static_cast<const Matrix3x3*>(record), file);
}

// There is a ReadData method and no Read method because a transform is never an object of its own:
// it is read straight into the shader that contains it.
TVxFunctionPointer iUVTransform_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iUVTransform_ReadData);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iUVTransform_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iUVTransform_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Illumination shaders and the texture shader

// A light read in an illumination shader's container goes into the
// shader's light group of its own; any other object there is kept on the
// shader (element 32), known or unknown, as the reader keeps what any
// shape's container holds that the shape does not take, so that it is
// written back where it was read and reads back the same.
TVxStatus iIllumination_Take(Object* object, Object* shader) {
    // The caller keeps its own reference to the object on either path; iIllumination_Read disposes
    // of it after this returns, whatever the result.
    if (!EiObjectClass_IsType(object->theClass, kVxShapeTypeLight))
        return EiUnknown_Attach(object, shader);
    // The light group is created only when the first light arrives, so a shader read without
    // lights gets none here.
    Object* group = EiIlluminationShader_GetLightGroup(shader);
    if (group == nullptr && (group = EiLightGroup_New()) != nullptr) {
        EiIlluminationShader_SetLightGroup(shader, group);
        // Gives up the reference from EiLightGroup_New. The pointer is still used below, which
        // relies on the shader holding a reference of its own since
        // EiIlluminationShader_SetLightGroup.
        EiObject_Dispose(group);
    }
    return group != nullptr && EiGroup_AddObject(group, object) != nullptr;
}

// One read method for the three illumination shaders, which differ only in the constructor given
// as kNew. The shader is made before its contents are read, because the end of its container is
// judged against it and each object read is given to it at once.
template <Object* (*kNew)()> Object* iIllumination_Read(TVxFileObject file) {
    Object* shader = kNew();
    if (shader == nullptr)
        return nullptr;
    while (!EiFile_IsEndOfContainer(file, shader)) {
        Object* read = EiFile_ReadObject(file);
        // An object that could not be read counts as not taken, so it ends the loop and fails the
        // whole shader, just as a failed attachment does.
        const TVxStatus taken = read != nullptr && iIllumination_Take(read, shader);
        if (read != nullptr)
            EiObject_Dispose(read);
        if (!taken) {
            EiObject_Dispose(shader);
            return nullptr;
        }
    }
    return shader;
}

// Submits data of size zero for the illumination shaders, which have no fields of their own, so
// they need no Write method in kFormats.
TVxStatus iNoData_Traverse(Object*, const void*, Object* view) {
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
}

// Reads until the first texture and returns there; objects after it are not read by this method.
// Every way of leaving the loop without a texture set, whether the container ended, a read failed
// or an attachment failed, reaches the common end, which posts the error and disposes of the
// shader.
Object* iTextureShader_Read(TVxFileObject file) {
    Object* shader = EiTextureShader_New(nullptr);
    if (shader == nullptr)
        return nullptr;
    while (!EiFile_IsEndOfContainer(file, shader)) {
        Object* read = EiFile_ReadObject(file);
        if (read == nullptr)
            break;
        if (EiObjectClass_IsType(read->theClass, kVxSharedTypeTexture)) {
            // The local reference is dropped before the result is tested, so both outcomes release
            // it.
            const TVxStatus set = VxTextureShader_SetTexture(shader, read);
            EiObject_Dispose(read);
            if (!set)
                break;
            return shader;
        }
        // Kept where it was read, as an illumination shader keeps it.
        const TVxStatus kept = EiUnknown_Attach(read, shader);
        EiObject_Dispose(read);
        if (!kept)
            break;
    }
    EiError_Post(kVxErrorInvalidFileData, "No texture in texture shader");
    EiObject_Dispose(shader);
    return nullptr;
}

// The shader has no data, so an empty block is submitted first and the texture follows as an
// object in its container, which is where iTextureShader_Read looks for it.
TVxStatus iTextureShader_Traverse(Object* shader, const void*, Object* view) {
    Object* texture = nullptr;
    if (!EiView_SubmitWriteData(view, 0, nullptr, nullptr) || !VxTextureShader_GetTexture(shader, &texture))
        return 0;
    const TVxStatus written = texture == nullptr || EiView_SubmitWriteObject(view, texture);
    // VxTextureShader_GetTexture hands out a reference, which is given back whether or not the
    // write succeeded.
    if (texture != nullptr)
        EiObject_Dispose(texture);
    return written;
}

// ---------------------------------------------------------------------------
// Textures

TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return 0;
}

// Bytes of a pixel of a pixel type, 0 for an unknown type.
TVxUns32 iPixelBytes(TVxInt32 type) {
    // A type that yields 0 makes both texture readers refuse the file, so supporting another pixel
    // type starts here.
    return type == kVxPixelTypeRGB32 || type == kVxPixelTypeARGB32   ? 4
           : type == kVxPixelTypeRGB16 || type == kVxPixelTypeARGB16 ? 2
                                                                     : 0;
}

// Puts the pixels of rows of a big-endian image into the host's order. Rows
// of no pixel, or pixels of one byte, have nothing to swap: however many such
// rows a file claims, none is walked.
void iSwapRows(unsigned char* image, TVxUns32 rows, TVxUns32 rowBytes, TVxUns32 pixels, TVxUns32 pixelBytes) {
    if (pixels == 0 || pixelBytes < 2)
        return;
    for (TVxUns32 r = 0; r < rows; ++r) {
        // Each row starts at its own multiple of rowBytes, so bytes beyond the given pixel count
        // are stepped over. The index is widened before multiplying so that large images do not
        // wrap at 32 bits.
        unsigned char* p = image + size_t(r) * rowBytes;
        for (TVxUns32 i = 0; i < pixels; ++i, p += pixelBytes)
            for (TVxUns32 a = 0, b = pixelBytes - 1; a < b; ++a, --b) {
                // Bytes are exchanged from the two ends inwards: a 4-byte pixel swaps bytes 0 and
                // 3, then 1 and 2; a 2-byte pixel swaps 0 and 1.
                const unsigned char t = p[a];
                p[a] = p[b];
                p[b] = t;
            }
    }
}

// The image of size bytes read into a block that a new Memory storage owns.
bool iReadImage(uint64_t size, unsigned char** block, TVxFileObject file) {
    *block = nullptr;
    // The 32-bit limit is tested first, because the callers and the read below narrow the size to
    // TVxUns32. Both tests come before the allocation, so a size claimed by the file is checked
    // before memory is requested for it.
    if (size > 0xFFFFFFFFu || !EiRawData_CheckSize(size, file)) {
        if (size > 0xFFFFFFFFu)
            EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return false;
    }
    // The block has room for the padded size, and the extra byte keeps the request above zero for
    // an image with no bytes.
    auto* image = static_cast<unsigned char*>(EiMem_Allocate(size_t(EiSize_Pad64(size)) + 1));
    if (image == nullptr)
        return false;
    if (!EiRawData_Read(image, TVxUns32(size), file)) {
        EiMem_Free(image);
        return false;
    }
    *block = image;
    return true;
}

// Takes over the image in either case: on success the storage owns it, on failure it is freed
// here. Callers must not free it after this call.
TVxStorageObject iStorageOver(unsigned char* image, TVxUns32 size) {
    const TVxMemoryStorageParams params{image, kVxFalse, kVxTrue, size, size};
    TVxStorageObject storage = EiMemoryStorage_NewWithBuffer(&params);
    if (storage == nullptr)
        EiMem_Free(image);
    return storage;
}

Object* iPixmap_Read(TVxFileObject file) {
    StoragePixmap pixmap{};
    TVxInt32 type, bitOrder, byteOrder;
    // The seven fields are read in the order in which iPixmap_Write puts them out; changing one
    // means changing the other, and the 28 in iPixmap_Traverse.
    if (!EiUns32_Read(&pixmap.width, file) || !EiUns32_Read(&pixmap.height, file) ||
        !EiUns32_Read(&pixmap.rowBytes, file) || !EiUns32_Read(&pixmap.pixelSize, file) ||
        !EiLabel_ReadValue(kLabelPixelType, &type, file) ||
        !EiLabel_ReadValue(kLabelOrder, &bitOrder, file) || !EiLabel_ReadValue(kLabelOrder, &byteOrder, file))
        return nullptr;
    // Example: a width of 5 with 4-byte pixels needs rows of at least 20 bytes, so rowBytes of 18
    // is refused and 24 is accepted with 4 bytes of padding. The product is taken in 64 bits, so a
    // huge width cannot wrap round and pass.
    const TVxUns32 pixelBytes = iPixelBytes(type);
    // The rows must hold their pixels before any is swapped or kept.
    if (pixelBytes == 0 || uint64_t(pixmap.width) * pixelBytes > pixmap.rowBytes) {
        iRefuse("Texture rows do not hold their width");
        return nullptr;
    }
    const uint64_t size = uint64_t(pixmap.height) * pixmap.rowBytes;
    unsigned char* image;
    if (!iReadImage(size, &image, file))
        return nullptr;
    if (byteOrder == kVxEndianBig)
        iSwapRows(image, pixmap.height, pixmap.rowBytes, pixmap.width, pixelBytes);
    pixmap.pixelType = TVxPixelType(type);
    pixmap.bitOrder = TVxEndian(bitOrder);
    // A big-endian image has just been swapped, so the record must say little-endian, or the
    // pixels would later be taken in the wrong order.
    pixmap.byteOrder = kVxEndianLittle;
    if ((pixmap.image = iStorageOver(image, TVxUns32(size))) == nullptr)
        return nullptr;
    Object* texture = EiPixmapTexture_New(&pixmap);
    // Drops the reference made by iStorageOver, whether or not the texture was created.
    EiObject_Dispose(pixmap.image);
    return texture;
}

// The block and valid size of a texture image, which must be a Memory
// storage holding at least size bytes.
TVxStatus iImageOf(TVxStorageObject image, uint64_t size, unsigned char** block) {
    TVxUns32 valid = 0;
    // The order matters: null and the storage type are ruled out before the buffer is asked for.
    // As valid has 32 bits, passing the last test also means size fits in 32 bits, which the write
    // methods rely on when they narrow it.
    if (image == nullptr || !EiObject_IsType(image, kVxStorageTypeMemory) ||
        !EiMemoryStorage_GetBuffer(image, block, &valid, nullptr) || valid < size) {
        EiError_Post(kVxErrorSubObjectIncomplete, "Texture image isn't big enough.");
        return 0;
    }
    return 1;
}

TVxStatus iPixmap_Traverse(Object*, const void* record, Object* view) {
    const auto* pixmap = static_cast<const StoragePixmap*>(record);
    // The 28 bytes are seven 4-byte fields. A 4 by 4 image with rows of 16 bytes adds 64 bytes of
    // pixels, before any padding. The sum is kept in 64 bits so that the limit below sees the true
    // size.
    const uint64_t size = 28 + EiSize_Pad64(uint64_t(pixmap->height) * pixmap->rowBytes);
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr);
}

TVxStatus iPixmap_Write(const void* record, TVxFileObject file) {
    const auto* pixmap = static_cast<const StoragePixmap*>(record);
    const uint64_t size = uint64_t(pixmap->height) * pixmap->rowBytes;
    unsigned char* block;
    // The image is checked before the first field goes out, so a missing or short one fails
    // without leaving half a texture in the file.
    return iImageOf(pixmap->image, size, &block) && EiUns32_Write(pixmap->width, file) &&
           EiUns32_Write(pixmap->height, file) && EiUns32_Write(pixmap->rowBytes, file) &&
           EiUns32_Write(pixmap->pixelSize, file) &&
           EiLabel_WriteValue(kLabelPixelType, TVxInt32(pixmap->pixelType), file) &&
           EiLabel_WriteValue(kLabelOrder, TVxInt32(pixmap->bitOrder), file) &&
           EiLabel_WriteValue(kLabelOrder, TVxInt32(pixmap->byteOrder), file) &&
           EiRawData_Write(block, TVxUns32(size), file);
}

// The position of the highest set bit, counted from 0: 256 gives 8 and 1 gives 0. Zero also gives
// 0.
TVxUns32 iHighestBit(TVxUns32 value) {
    TVxUns32 bit = 0;
    while (value >>= 1)
        ++bit;
    return bit;
}

// The number of levels is not stored in the file; it follows from the first level, and reading,
// sizing and writing all use this function so that they agree. Without mipmapping it is 1. For 256
// by 64 the highest bits are 8 and 6, so there are 9 levels, down to 1 by 1.
TVxUns32 iLevels(const Mipmap& mipmap) {
    if (mipmap.useMipmapping != 1)
        return 1;
    const TVxUns32 w = iHighestBit(mipmap.mipmaps[0].width), h = iHighestBit(mipmap.mipmaps[0].height);
    return 1 + (w > h ? w : h);
}

// The unpadded size of all levels together, each being its height times its rowBytes, with each
// product taken in 64 bits.
uint64_t iImageSize(const Mipmap& mipmap, TVxUns32 levels) {
    uint64_t size = 0;
    for (TVxUns32 l = 0; l < levels; ++l)
        size += uint64_t(mipmap.mipmaps[l].height) * mipmap.mipmaps[l].rowBytes;
    return size;
}

TVxStatus iLevel_Read(MipmapImage* level, TVxFileObject file) {
    return EiUns32_Read(&level->width, file) && EiUns32_Read(&level->height, file) &&
           EiUns32_Read(&level->rowBytes, file) && EiUns32_Read(&level->offset, file);
}

Object* iMipmap_Read(TVxFileObject file) {
    Mipmap mipmap{};
    TVxInt32 use, type, bitOrder, byteOrder;
    // The first level is read along with the labels because its width and height decide how many
    // more levels follow.
    if (!EiLabel_ReadValue(kEiLabelBoolean, &use, file) || !EiLabel_ReadValue(kLabelPixelType, &type, file) ||
        !EiLabel_ReadValue(kLabelOrder, &bitOrder, file) ||
        !EiLabel_ReadValue(kLabelOrder, &byteOrder, file) || !iLevel_Read(&mipmap.mipmaps[0], file))
        return nullptr;
    mipmap.useMipmapping = TVxBoolean(use);
    const MipmapImage& first = mipmap.mipmaps[0];
    // A mipmapped texture needs both sides of its first level, as the level count and the expected
    // sizes derive from them. Without mipmapping a zero side is let through.
    if (mipmap.useMipmapping == 1 && (first.width == 0 || first.height == 0)) {
        iRefuse("Mipmap without a first level");
        return nullptr;
    }
    const TVxUns32 levels = iLevels(mipmap);
    TVxUns32 width = first.width >> 1, height = first.height >> 1;
    for (TVxUns32 l = 1; l < levels; ++l) {
        if (!iLevel_Read(&mipmap.mipmaps[l], file))
            return nullptr;
        // Sizes in the file must match those derived from the level before: after 256 by 64 come
        // 128 by 32, 64 by 16 and so on.
        if (mipmap.mipmaps[l].width != width || mipmap.mipmaps[l].height != height) {
            iRefuse("Mipmap level of the wrong size");
            return nullptr;
        }
        // A side that has come down to 1 stays there while the other goes on halving: 8 by 2 is
        // followed by 4 by 1, 2 by 1 and 1 by 1.
        width = width > 1 ? width >> 1 : width;
        height = height > 1 ? height >> 1 : height;
    }
    // Every level's rows hold its pixels and lie inside the image.
    const TVxUns32 pixelBytes = iPixelBytes(type);
    const uint64_t size = iImageSize(mipmap, levels);
    for (TVxUns32 l = 0; l < levels; ++l) {
        const MipmapImage& level = mipmap.mipmaps[l];
        // Testing pixelBytes here also protects the division by it further down. Offset and extent
        // are added in 64 bits, where two 32-bit factors plus a 32-bit offset cannot overflow.
        if (pixelBytes == 0 || uint64_t(level.width) * pixelBytes > level.rowBytes ||
            uint64_t(level.offset) + uint64_t(level.height) * level.rowBytes > size) {
            iRefuse("Mipmap level outside its image");
            return nullptr;
        }
    }
    unsigned char* image;
    if (!iReadImage(size, &image, file))
        return nullptr;
    if (byteOrder == kVxEndianBig) {
        unsigned char* rows = image;
        for (TVxUns32 l = 0; l < levels; ++l) {
            const MipmapImage& level = mipmap.mipmaps[l];
            // The pixel count comes from rowBytes, not from the width, so whole pixels in the row
            // padding are swapped as well. The steps from level to level add up to exactly the
            // size that was read, so the walk ends with the image.
            iSwapRows(rows, level.height, level.rowBytes, level.rowBytes / pixelBytes, pixelBytes);
            rows += size_t(level.height) * level.rowBytes;
        }
    }
    mipmap.pixelType = TVxPixelType(type);
    mipmap.bitOrder = TVxEndian(bitOrder);
    mipmap.byteOrder = kVxEndianLittle;
    if ((mipmap.image = iStorageOver(image, TVxUns32(size))) == nullptr)
        return nullptr;
    Object* texture = EiMipmapTexture_New(&mipmap);
    EiObject_Dispose(mipmap.image);
    return texture;
}

TVxStatus iMipmap_Traverse(Object*, const void* record, Object* view) {
    const auto* mipmap = static_cast<const Mipmap*>(record);
    const TVxUns32 levels = iLevels(*mipmap);
    // Four label values take 16 bytes and each level's four fields another 16, so 9 levels need
    // 160 bytes ahead of the image.
    const uint64_t size = 16 + 16 * uint64_t(levels) + EiSize_Pad64(iImageSize(*mipmap, levels));
    if (levels > kVxMipmapMaxLevels || size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr);
}

TVxStatus iMipmap_Write(const void* record, TVxFileObject file) {
    const auto* mipmap = static_cast<const Mipmap*>(record);
    const TVxUns32 levels = iLevels(*mipmap);
    const uint64_t size = iImageSize(*mipmap, levels);
    unsigned char* block;
    // As for a pixmap, the image is checked before anything is written. The labels and levels then
    // follow in the order iMipmap_Read takes them.
    if (!iImageOf(mipmap->image, size, &block) ||
        !EiLabel_WriteValue(kEiLabelBoolean, TVxInt32(mipmap->useMipmapping), file) ||
        !EiLabel_WriteValue(kLabelPixelType, TVxInt32(mipmap->pixelType), file) ||
        !EiLabel_WriteValue(kLabelOrder, TVxInt32(mipmap->bitOrder), file) ||
        !EiLabel_WriteValue(kLabelOrder, TVxInt32(mipmap->byteOrder), file))
        return 0;
    for (TVxUns32 l = 0; l < levels; ++l) {
        const MipmapImage& level = mipmap->mipmaps[l];
        if (!EiUns32_Write(level.width, file) || !EiUns32_Write(level.height, file) ||
            !EiUns32_Write(level.rowBytes, file) || !EiUns32_Write(level.offset, file))
            return 0;
    }
    return EiRawData_Write(block, TVxUns32(size), file);
}

// Where a type has both, its Traverse method announces the size and hands over the record, and its
// Write method must put out that much data. The shader rows use ReadData and TraverseData because
// boundaries belong to a shader of any kind and are read into an existing one.
const EiFormatMethod kFormats[] = {
    {kVxShapeTypeShader, kEiMethodTypeReadData, EiMethod_From(iShaderData_ReadData)},
    {kVxShapeTypeShader, kEiMethodTypeTraverseData, EiMethod_From(iShaderData_TraverseData)},
    {kVxShapeTypeShader, kEiMethodTypeWrite, EiMethod_From(iShaderData_Write)},
    {kVxIlluminationTypePhong, kEiMethodTypeRead, EiMethod_From(iIllumination_Read<EiPhongIllumination_New>)},
    {kVxIlluminationTypePhong, kEiMethodTypeTraverse, EiMethod_From(iNoData_Traverse)},
    {kVxIlluminationTypeLambert, kEiMethodTypeRead,
     EiMethod_From(iIllumination_Read<EiLambertIllumination_New>)},
    {kVxIlluminationTypeLambert, kEiMethodTypeTraverse, EiMethod_From(iNoData_Traverse)},
    {kVxIlluminationTypeNULL, kEiMethodTypeRead, EiMethod_From(iIllumination_Read<EiNULLIllumination_New>)},
    {kVxIlluminationTypeNULL, kEiMethodTypeTraverse, EiMethod_From(iNoData_Traverse)},
    {kVxSurfaceShaderTypeTexture, kEiMethodTypeRead, EiMethod_From(iTextureShader_Read)},
    {kVxSurfaceShaderTypeTexture, kEiMethodTypeTraverse, EiMethod_From(iTextureShader_Traverse)},
    {kVxTextureTypePixmap, kEiMethodTypeRead, EiMethod_From(iPixmap_Read)},
    {kVxTextureTypePixmap, kEiMethodTypeTraverse, EiMethod_From(iPixmap_Traverse)},
    {kVxTextureTypePixmap, kEiMethodTypeWrite, EiMethod_From(iPixmap_Write)},
    {kVxTextureTypeMipmap, kEiMethodTypeRead, EiMethod_From(iMipmap_Read)},
    {kVxTextureTypeMipmap, kEiMethodTypeTraverse, EiMethod_From(iMipmap_Traverse)},
    {kVxTextureTypeMipmap, kEiMethodTypeWrite, EiMethod_From(iMipmap_Write)},
};

} // namespace

TVxFunctionPointer EiShaderFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kFormats, type, method);
}

// Lets lights be attached to an illumination shader through iIllumination_Take outside
// iIllumination_Read too, so they end up in the same light group. The three classes must already
// be registered; the first one missing, or a failed addition, stops the loop and returns 0.
TVxStatus EiShaderFormat_RegisterAttachMethods() {
    const TVxObjectType types[] = {kVxIlluminationTypePhong, kVxIlluminationTypeLambert,
                                   kVxIlluminationTypeNULL};
    for (const TVxObjectType type : types) {
        ObjectClass* shader = EiObjectHierarchy_FindClassByType(type);
        if (shader == nullptr || !EiClassIO_AddAttachMethod(shader, kVxShapeTypeLight, iIllumination_Take))
            return 0;
    }
    return 1;
}

// Registers the transform as metafile data, with iUVTransform_MetaHandler supplying its methods,
// and keeps the class for iShaderData_TraverseData to submit.
TVxStatus EiShaderUVTransform_RegisterClass() {
    gUVTransformClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, VxFourCC("sduv"),
                                              "ShaderUVTransform", iUVTransform_MetaHandler, nullptr, 0, 0);
    return gUVTransformClass != nullptr;
}
