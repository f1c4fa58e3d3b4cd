// The texture cache of the interactive renderer.
#include "irplugin/IRTextureCache.h"

#include "irplugin/IRMemory.h"
#include "irplugin/IRRenderer.h"

#include "lib3d/metafile/StorageKinds.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

// The library's pixmap pixel types 0 to 3 as the rasteriser takes them.
struct iTexelFormat {
    TVxUns32 rasterType;
    // Bytes per texel; the same for the library's pixel type and the rasteriser's, so row lengths
    // on both sides use it.
    TVxUns32 bytes;
    IRTexelResampler resample;
};
// Indexed directly by the library's pixel type, so the order of the rows matters. The two RGB
// resamplers write the bits outside their three channels as zero, while a level that is copied or
// pointed to keeps whatever the source has there.
constexpr iTexelFormat kiFormats[] = {
    {kAxPixel_RGB32, 4, IRTexel_ResampleRGB32},
    {kAxPixel_ARGB32, 4, IRTexel_ResampleARGB32},
    {kAxPixel_RGB555, 2, IRTexel_ResampleRGB16},
    {kAxPixel_ARGB1555, 2, IRTexel_ResampleARGB16},
};

const iTexelFormat* iFormat(TVxPixelType type) {
    return type < std::size(kiFormats) ? &kiFormats[type] : nullptr;
}

// The largest image the cache converts: its bytes and row bytes must fit
// the rasteriser's 32-bit signed sizes.
constexpr uint64_t kiMaxImageBytes = 0x7FFFFFFF;

// The pointer holds only until the array grows, so fetch it again after an append.
IRTextureEntry* iEntries(IRRendererState* state) {
    return IRArray_Data<IRTextureEntry>(state->textureCache);
}

// Nulls the caller's variable after the dispose, so releasing the same field twice does nothing
// the second time.
void iRelease(TVxObject* reference) {
    if (*reference != nullptr) {
        VxObject_Dispose(*reference);
        *reference = nullptr;
    }
}

// 300 gives 256 and 256 stays 256. 0 gives 0, which is why the builders reject empty images.
TVxUns32 iFloorPowerOfTwo(TVxUns32 value) {
    return std::bit_floor(value);
}

TVxUns32 iEditIndex(TVxObject object) {
    return VxShared_GetEditIndex(object);
}

// Whether a width x height image of row bytes at offset lies inside the
// valid bytes of the buffer.
bool iFits(uint64_t offset, TVxUns32 width, TVxUns32 height, TVxUns32 rowBytes, TVxUns32 texelBytes,
           TVxUns32 validSize) {
    // The last row needs only its texels, not its padding: 3 x 2 texels of 4 bytes with 16 row
    // bytes at offset 0 need 16 + 12 = 28 valid bytes, not 32. The arithmetic is 64-bit, so large
    // 32-bit sizes don't wrap round and pass.
    const uint64_t rowLength = uint64_t{width} * texelBytes;
    return width != 0 && height != 0 && rowBytes >= rowLength &&
           offset + uint64_t{height - 1} * rowBytes + rowLength <= validSize;
}

// The chain of levels from width x height down to 1 x 1 (one level without
// mipmapping), each dimension halved and kept at 1 or more, packed at
// texelBytes a texel from pixels on.
struct iChain {
    TVxUns32 count;
    // Kept in 64 bits so that an oversized chain is noticed before the total is narrowed to the
    // entry's 32-bit pixelBytes.
    uint64_t bytes;
};
// With null levels it only measures; with levels it also fills them in, each starting where the
// one before ends. An 8 x 2 image of 4-byte texels gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1: 4 levels
// of 64 + 16 + 8 + 4 = 92 bytes. The largest 32-bit power of two, 2^31, gives 32 levels, exactly
// what an entry's level array holds.
iChain iPackedChain(TVxUns32 width, TVxUns32 height, TVxUns32 texelBytes, bool mipmapped, TAxImage* levels,
                    unsigned char* pixels) {
    iChain chain{0, 0};
    for (;;) {
        if (levels != nullptr) {
            levels[chain.count] = {static_cast<int32_t>(width), static_cast<int32_t>(height),
                                   static_cast<int32_t>(width * texelBytes),
                                   pixels != nullptr ? pixels + chain.bytes : nullptr};
        }
        ++chain.count;
        chain.bytes += uint64_t{width} * height * texelBytes;
        // Both dimensions must reach 1: a long, thin image goes on halving its longer side while
        // the other stays at 1.
        if (!mipmapped || (width == 1 && height == 1)) {
            return chain;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
}

// Allocates the entry's own chain of levels w2 x h2 down.
bool iAllocateChain(IRTextureEntry* entry, TVxUns32 w2, TVxUns32 h2, TVxUns32 texelBytes) {
    // First pass measures, second pass (after the allocation) sets the level pointers. Both must
    // get the same sizes and the same mipmapped flag, so the caller sets entry->mipmapped before
    // calling.
    const iChain chain = iPackedChain(w2, h2, texelBytes, entry->mipmapped != 0, nullptr, nullptr);
    if (chain.bytes > kiMaxImageBytes || uint64_t{w2} * texelBytes > kiMaxImageBytes) {
        return false;
    }
    auto* pixels = static_cast<unsigned char*>(IRMem_Allocate(chain.bytes));
    if (pixels == nullptr) {
        return false;
    }
    // The entry is touched only once the block exists; after a failure it still owns no pixels,
    // and releasing it frees none.
    entry->pixels = pixels;
    entry->ownsPixels = kVxTrue;
    entry->levelCount = iPackedChain(w2, h2, texelBytes, entry->mipmapped != 0, entry->levels, pixels).count;
    entry->pixelBytes = static_cast<TVxUns32>(chain.bytes);
    return true;
}

void iResampleInto(const iTexelFormat& format, const TAxImage& level, TVxUns32 width, TVxUns32 height,
                   TVxUns32 rowBytes, const void* source) {
    format.resample(width, height, rowBytes, source, static_cast<TVxUns32>(level.width),
                    static_cast<TVxUns32>(level.height), static_cast<TVxUns32>(level.rowBytes), level.pixels);
}

// The image of a mipmap texture; false when it cannot be drawn with.
bool iBuildFromMipmap(IRTextureEntry* entry, const Mipmap& mipmap, unsigned char* buffer,
                      TVxUns32 validSize) {
    // Reads the levels the mipmap brings along instead of deriving them from level 0. They are
    // either pointed to in the storage's buffer or resampled into a chain of the entry's own.
    const iTexelFormat* format = iFormat(mipmap.pixelType);
    const MipmapImage& first = mipmap.mipmaps[0];
    if (format == nullptr || first.width == 0 || first.height == 0) {
        return false;
    }
    const TVxUns32 w2 = iFloorPowerOfTwo(first.width);
    const TVxUns32 h2 = iFloorPowerOfTwo(first.height);
    entry->pixelType = format->rasterType;
    entry->ownsPixels = kVxFalse;
    entry->mipmapped = mipmap.useMipmapping ? kVxTrue : kVxFalse;
    // The count follows from the sizes cut to powers of two, not from the mipmap's record: 300 x
    // 200 is cut to 256 x 128 and needs 9 levels, while without mipmapping only level 0 is read.
    const TVxUns32 levelCount =
        iPackedChain(w2, h2, format->bytes, entry->mipmapped != 0, nullptr, nullptr).count;
    // Every level read, taken as it is or resampled, must lie in the buffer.
    for (TVxUns32 k = 0; k < levelCount; ++k) {
        const MipmapImage& level = mipmap.mipmaps[k];
        if (!iFits(level.offset, level.width, level.height, level.rowBytes, format->bytes, validSize) ||
            uint64_t{level.height} * level.rowBytes > kiMaxImageBytes) {
            return false;
        }
    }
    if (first.width == w2 || first.height == h2) {
        uint64_t bytes = 0;
        for (TVxUns32 k = 0; k < levelCount; ++k) {
            const MipmapImage& level = mipmap.mipmaps[k];
            // Points into the storage's buffer and copies nothing. ownsPixels stays false and
            // entry->pixels null, so releasing the entry leaves this memory alone; the entry's
            // reference to the storage keeps that object alive meanwhile.
            entry->levels[k] = {static_cast<int32_t>(level.width), static_cast<int32_t>(level.height),
                                static_cast<int32_t>(level.rowBytes), buffer + level.offset};
            // Counts whole rows with their padding, unlike the packed chains, so pixelBytes of
            // such an entry can exceed that of a converted one with the same sizes.
            bytes += uint64_t{level.height} * level.rowBytes;
        }
        if (bytes > kiMaxImageBytes) {
            return false;
        }
        entry->levelCount = levelCount;
        entry->pixelBytes = static_cast<TVxUns32>(bytes);
        return true;
    }
    if (!iAllocateChain(entry, w2, h2, format->bytes)) {
        return false;
    }
    // Level k comes from the mipmap's own level k, so smaller levels drawn by hand survive the
    // conversion.
    for (TVxUns32 k = 0; k < entry->levelCount; ++k) {
        const MipmapImage& level = mipmap.mipmaps[k];
        iResampleInto(*format, entry->levels[k], level.width, level.height, level.rowBytes,
                      buffer + level.offset);
    }
    return true;
}

// The image of a pixmap texture: level 0 copied when its sizes are powers
// of two, else resampled; every further level resampled from the one before.
bool iBuildFromPixmap(IRTextureEntry* entry, const StoragePixmap& pixmap, const unsigned char* buffer,
                      TVxUns32 validSize) {
    // A pixmap has a single image at offset 0 of its storage, so its chain is always generated and
    // always belongs to the entry; the storage's buffer is not needed for drawing afterwards.
    const iTexelFormat* format = iFormat(pixmap.pixelType);
    if (format == nullptr ||
        !iFits(0, pixmap.width, pixmap.height, pixmap.rowBytes, format->bytes, validSize)) {
        return false;
    }
    const TVxUns32 w2 = iFloorPowerOfTwo(pixmap.width);
    const TVxUns32 h2 = iFloorPowerOfTwo(pixmap.height);
    entry->pixelType = format->rasterType;
    entry->mipmapped = kVxTrue;
    if (!iAllocateChain(entry, w2, h2, format->bytes)) {
        return false;
    }
    const TAxImage& top = entry->levels[0];
    if (pixmap.width == w2 && pixmap.height == h2) {
        // Row by row, because source rows may carry padding while the rows of level 0 are packed.
        for (TVxUns32 row = 0; row < h2; ++row) {
            memcpy(static_cast<unsigned char*>(top.pixels) + size_t{row} * top.rowBytes,
                   buffer + size_t{row} * pixmap.rowBytes, size_t{w2} * format->bytes);
        }
    } else {
        // For 300 columns cut to 256 the step is 299 x 65536 / 256 = 76544: texel 0 averages
        // columns 0 and 1, and texel 255 averages columns 297 to 299, so the last box ends on the
        // last column.
        iResampleInto(*format, top, pixmap.width, pixmap.height, pixmap.rowBytes, buffer);
    }
    // Goes down in order, since each level must be complete before the next is read from it. From
    // 256 to 128 columns the step is 130560, so texel 1 averages columns 1 to 3; a dimension
    // already at 1 has step 0 and reads its single row or column.
    for (TVxUns32 k = 1; k < entry->levelCount; ++k) {
        const TAxImage& above = entry->levels[k - 1];
        iResampleInto(*format, entry->levels[k], static_cast<TVxUns32>(above.width),
                      static_cast<TVxUns32>(above.height), static_cast<TVxUns32>(above.rowBytes),
                      above.pixels);
    }
    return true;
}

// What a texture shader's texture holds: its kind, record and storage (a
// new reference the caller releases).
struct iSource {
    // Tells which of the two records below is filled in; the other stays as the caller initialised
    // it.
    TVxObjectType kind;
    Mipmap mipmap;
    StoragePixmap pixmap;
    TVxStorageObject storage;
};

// Returns false without a storage reference when the texture is of another kind or its getter
// fails. True does not promise a storage: the caller still checks it for null.
bool iReadSource(TVxTextureObject texture, iSource* source) {
    source->kind = VxTexture_GetType(texture);
    if (source->kind == kVxTextureTypeMipmap && VxMipmapTexture_GetMipmap(texture, &source->mipmap)) {
        source->storage = source->mipmap.image;
        return true;
    }
    if (source->kind == kVxTextureTypePixmap && VxPixmapTexture_GetPixmap(texture, &source->pixmap)) {
        source->storage = source->pixmap.image;
        return true;
    }
    return false;
}

// Compares bit patterns: the diagonal must be exactly 1.0f, and elsewhere the sign bit is masked
// off so that -0.0f counts as zero. Any other value, however small, and any NaN make it a real
// transform.
bool iIsIdentity(const Matrix3x3& m) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const TVxUns32 bits = std::bit_cast<TVxUns32>(m.value[i][j]);
            if (i == j ? bits != std::bit_cast<TVxUns32>(1.0f) : (bits & 0x7FFFFFFFu) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The entry's shader becomes the one bound, with its boundary modes; the
// entry keeps a reference to the last shader that bound it.
void iTakeShader(IRTextureEntry* entry, TVxShaderObject shader) {
    // The edit index is compared as well, because the same shader may have been given other
    // boundary modes since it was last bound.
    if (entry->shader == shader && entry->shaderEditIndex == iEditIndex(shader)) {
        return;
    }
    if (entry->shader != shader) {
        TVxShaderObject old = entry->shader;
        // The new reference is taken before the old one is released. The old one may be null, when
        // the start of a frame dropped the shader.
        entry->shader = VxShared_GetReference(shader);
        iRelease(&old);
    }
    entry->shaderEditIndex = iEditIndex(shader);
    VxShader_GetUBoundary(shader, &entry->uBoundary);
    VxShader_GetVBoundary(shader, &entry->vBoundary);
}

// Fills a free slot with the shader's image; false (the slot released) when
// it cannot be drawn with.
bool iBuild(IRRendererState* state, IRTextureEntry* entry, TVxShaderObject shader, TVxTextureObject texture,
            const iSource& source, unsigned char* buffer, TVxUns32 validSize) {
    // A free slot holds no block: releasing an entry frees them all.
    *entry = IRTextureEntry{};
    IRArray_Init(&entry->engineTextures, sizeof(IREngineTexture));
    // Set before anything can fail: IRTextureCache_ReleaseEntry returns at once for a slot not in
    // use, and the references taken below would then never be released.
    entry->inUse = kVxTrue;
    entry->usedThisFrame = kVxTrue;
    entry->shader = VxShared_GetReference(shader);
    entry->shaderEditIndex = iEditIndex(shader);
    entry->texture = VxShared_GetReference(texture);
    entry->textureEditIndex = iEditIndex(texture);
    // The caller has already disposed of the references its getters returned, so the entry needs
    // its own for shader, texture and storage.
    entry->storage = VxShared_GetReference(source.storage);
    entry->storageEditIndex = iEditIndex(source.storage);
    VxShader_GetUBoundary(shader, &entry->uBoundary);
    VxShader_GetVBoundary(shader, &entry->vBoundary);
    entry->uMin = 0.0f;
    entry->vMin = 0.0f;
    entry->uMax = 1.0f;
    entry->vMax = 1.0f;
    const bool built = source.kind == kVxTextureTypeMipmap
                           ? iBuildFromMipmap(entry, source.mipmap, buffer, validSize)
                           : iBuildFromPixmap(entry, source.pixmap, buffer, validSize);
    if (!built || !IRArray_Reserve(&entry->engineTextures, state->engines.count)) {
        IRTextureCache_ReleaseEntry(entry);
        return false;
    }
    // One record per engine, in the order of the engine list, which IRTexture_SetOnContexts relies
    // on to pair them by index. The textures themselves are created later, by IRTexture_Bind.
    for (TVxUns32 e = 0; e < state->engines.count; ++e) {
        IRArray_Data<IREngineTexture>(entry->engineTextures)[e] = {
            IRArray_Data<IREngineEntry>(state->engines)[e].engine, nullptr};
    }
    // Raised only after the records are written, so a release on the failure path above finds a
    // count of 0 and walks no unset record.
    entry->engineTextures.count = state->engines.count;
    return true;
}

} // namespace

void IRTextureCache_New(IRRendererState* state) {
    IRArray_Init(&state->textureCache, sizeof(IRTextureEntry));
    state->currentTexture = nullptr;
}

void IRTextureCache_Delete(IRRendererState* state) {
    // The entries must go first, while the array that holds their references and textures can
    // still be read.
    IRTextureCache_ReleaseAll(state);
    IRArray_Free(&state->textureCache);
}

void IRTextureCache_ReleaseAll(IRRendererState* state) {
    for (TVxUns32 i = 0; i < state->textureCache.count; ++i) {
        // Slots are emptied, not removed: the count stays, and IRTextureCache_Lookup fills them
        // again.
        IRTextureCache_ReleaseEntry(&iEntries(state)[i]);
    }
    // currentTexture points into the array, at an entry that has just been released.
    state->currentTexture = nullptr;
}

void IRTextureCache_StartFrame(IRRendererState* state) {
    for (TVxUns32 i = 0; i < state->textureCache.count; ++i) {
        IRTextureEntry& entry = iEntries(state)[i];
        if (!entry.inUse) {
            continue;
        }
        // A shader held by the cache alone goes; the entry stays while
        // another shader may still bind its texture, and goes once nobody
        // but the cache holds the texture either.
        if (entry.shader != nullptr && !VxShared_IsReferenced(entry.shader)) {
            iRelease(&entry.shader);
        }
        // The shader may have been dropped just now or in an earlier frame. An entry that still
        // has one is kept even if the texture has no other holder.
        if (entry.shader == nullptr && !VxShared_IsReferenced(entry.texture)) {
            IRTextureCache_ReleaseEntry(&entry);
        } else {
            // Only the mark is cleared; idlePasses goes on counting until IRTextureCache_Lookup
            // finds the entry again.
            entry.usedThisFrame = kVxFalse;
        }
    }
    state->currentTexture = nullptr;
}

// Runs per pass, while the mark is cleared per frame: an entry left unused through a frame of
// three passes ages by 3, and one used in the first pass doesn't age in the later ones.
void IRTextureCache_EndPass(IRRendererState* state) {
    for (TVxUns32 i = 0; i < state->textureCache.count; ++i) {
        IRTextureEntry& entry = iEntries(state)[i];
        if (!entry.usedThisFrame) {
            ++entry.idlePasses;
        }
    }
}

TVxStatus IRTexture_BindShader(IRRendererState* state, TVxShaderObject shader) {
    IRTextureEntry* entry = nullptr;
    // A null entry after success means the image was built but no rasteriser texture could be
    // made; for drawing, both cases mean untextured.
    if (!IRTextureCache_Lookup(state, shader, &entry) || entry == nullptr) {
        state->currentTexture = nullptr;
        return kVxFailure;
    }
    // Replaced on both paths, which matters because the lookup may have appended to the array and
    // moved the entry the old pointer referred to.
    state->currentTexture = entry;
    Matrix3x3 uvTransform{};
    // An identity matrix, or none at all, counts as no transform.
    state->uvTransformInEffect =
        VxShader_GetUVTransform(shader, &uvTransform) && !iIsIdentity(uvTransform) ? kVxTrue : kVxFalse;
    state->uvTransform = uvTransform;
    return kVxSuccess;
}

TVxStatus IRTextureCache_Lookup(IRRendererState* state, TVxShaderObject shader, IRTextureEntry** found) {
    *found = nullptr;
    // Works in three steps: read the texture's record and buffer, search the slots for an entry of
    // this texture, then reuse it, rebuild it in place or build it in a free or new slot. Entries
    // are built nowhere else, so a texture has one entry at most.
    TVxTextureObject texture = nullptr;
    if (!VxTextureShader_GetTexture(shader, &texture) || texture == nullptr) {
        return kVxFailure;
    }
    // The shader keeps the texture alive; the getter's reference goes at once.
    VxObject_Dispose(texture);
    iSource source{};
    if (!iReadSource(texture, &source)) {
        return kVxFailure;
    }
    unsigned char* buffer = nullptr;
    TVxUns32 validSize = 0;
    const TVxStatus haveBuffer =
        source.storage != nullptr && VxMemoryStorage_GetBuffer(source.storage, &buffer, &validSize, nullptr);
    if (source.storage != nullptr) {
        // The pointer is still used below, to compare with the entries and for the entry to take
        // its reference from.
        VxObject_Dispose(source.storage); // the entry takes its own
    }
    if (!haveBuffer || buffer == nullptr) {
        return kVxFailure;
    }

    // Slots are kept by index: appending may move the array.
    TVxUns32 slot = UINT32_MAX;
    for (TVxUns32 i = 0; i < state->textureCache.count; ++i) {
        IRTextureEntry& entry = iEntries(state)[i];
        if (!entry.inUse) {
            // Remembers a free slot but goes on searching, since the texture's entry may sit
            // further along. With several free slots the last one seen is used.
            slot = i;
            continue;
        }
        if (entry.texture != texture) {
            continue;
        }
        // The image belongs to the texture: shaders that share it share the
        // entry, which takes the boundary modes of the shader bound.
        if (entry.storage == source.storage && entry.storageEditIndex == iEditIndex(source.storage) &&
            entry.textureEditIndex == iEditIndex(texture)) {
            iTakeShader(&entry, shader);
            // Must be set before realizing: it keeps this entry from being chosen for eviction
            // while room is made for it.
            entry.usedThisFrame = kVxTrue;
            entry.idlePasses = 0;
            if (!IRTextureCache_Realize(state, &entry)) {
                return kVxFailure;
            }
            *found = &entry;
            return kVxSuccess;
        }
        // The same texture, changed since or reached otherwise: rebuilt in place.
        IRTextureCache_ReleaseEntry(&entry);
        // The slot just released takes precedence over a free one noted earlier.
        slot = i;
        break;
    }
    if (slot == UINT32_MAX) {
        if (IRArray_Append(&state->textureCache) == nullptr) {
            return kVxFailure;
        }
        slot = state->textureCache.count - 1;
    }
    // Fetched only now, after the append that may have moved the array.
    IRTextureEntry* entry = &iEntries(state)[slot];
    if (!iBuild(state, entry, shader, texture, source, buffer, validSize)) {
        return kVxFailure;
    }
    // On failure the entry stays in its slot with its image converted, so a later lookup only has
    // to try the rasteriser textures again.
    if (IRTextureCache_Realize(state, entry)) {
        *found = entry;
    }
    return kVxSuccess;
}

// The loop ends: each eviction takes the textures of one realized entry, and only realized entries
// qualify, so it runs out of candidates if binding keeps failing. Any failure of IRTexture_Bind
// leads to an eviction, whatever its cause.
TVxStatus IRTextureCache_Realize(IRRendererState* state, IRTextureEntry* entry) {
    while (!IRTexture_Bind(state, entry)) {
        if (!IRTextureCache_EvictOne(state, entry)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus IRTexture_Bind(IRRendererState* state, IRTextureEntry* entry) {
    if (!entry->realized) {
        const TVxUns32 flags = entry->mipmapped ? TVxUns32{kAxTexture_MipLevels} : 0u;
        // All engines or none: if one texture fails, those already made for the entry are deleted,
        // which gives their memory back before the next attempt and leaves the entry plainly
        // unrealized.
        for (TVxUns32 e = 0; e < entry->engineTextures.count; ++e) {
            IREngineTexture& texture = IRArray_Data<IREngineTexture>(entry->engineTextures)[e];
            if (texture.texture == nullptr && AxTextureNew(texture.engine, flags, entry->pixelType,
                                                           entry->levels, &texture.texture) != kAxErr_None) {
                texture.texture = nullptr;
                IRTextureCache_DeleteEngineTextures(entry);
                return kVxFailure;
            }
        }
    }
    entry->realized = kVxTrue;
    // Done for an entry already realized too, because the contexts may hold the texture of another
    // entry bound in between.
    IRTexture_SetOnContexts(state, entry);
    return kVxSuccess;
}

TVxStatus IRTextureCache_EvictOne(IRRendererState* state, const IRTextureEntry* requester) {
    // The kinds in order of preference: the same size, larger, any size.
    IRTextureEntry* best[3] = {nullptr, nullptr, nullptr};
    for (TVxUns32 i = 0; i < state->textureCache.count; ++i) {
        IRTextureEntry& entry = iEntries(state)[i];
        // Passed over: entries this frame has drawn with, entries with no rasteriser textures to
        // give up, and entries that haven't yet sat out a full pass.
        if (entry.usedThisFrame || !entry.realized || entry.idlePasses == 0) {
            continue;
        }
        const int kind = entry.pixelBytes == requester->pixelBytes  ? 0
                         : entry.pixelBytes > requester->pixelBytes ? 1
                                                                    : 2;
        // Each candidate competes in its own kind and in the last one, which takes any size. If
        // 1000 bytes are wanted and the idle entries are 1000 bytes (2 passes), 4000 bytes (5) and
        // 500 bytes (9), the first goes, though it has been idle for the shortest time.
        for (const int k : {kind, 2}) {
            // Strictly greater, so among equally idle entries the one in the lower slot is kept as
            // the choice.
            if (best[k] == nullptr || entry.idlePasses > best[k]->idlePasses) {
                best[k] = &entry;
            }
        }
    }
    for (IRTextureEntry* pick : best) {
        if (pick != nullptr) {
            // Only the rasteriser textures go. The entry keeps its slot and its image, and when it
            // is needed again its textures are made without another conversion.
            IRTextureCache_DeleteEngineTextures(pick);
            return kVxSuccess;
        }
    }
    return kVxFailure;
}

void IRTexture_SetOnContexts(IRRendererState* state, IRTextureEntry* entry) {
    for (TVxUns32 e = 0; e < entry->engineTextures.count; ++e) {
        const IREngineTexture& texture = IRArray_Data<IREngineTexture>(entry->engineTextures)[e];
        const IREngineEntry* engine = IRDrawRegion_GetEngineEntry(state, e);
        // A texture belongs to the engine that made it, so it is set only on that engine's
        // contexts. If the engine list no longer has this engine at the same position, the record
        // is skipped.
        if (engine == nullptr || engine->engine != texture.engine) {
            continue;
        }
        for (TVxUns32 i = 0; i < engine->regionContexts.count; ++i) {
            TAxDrawContext* context = IRArray_Data<IRRegionContext>(engine->regionContexts)[i].drawContext;
            context->setPointerState(context, kAxState_Texture, texture.texture);
        }
    }
}

void IRTextureCache_ReleaseEntry(IRTextureEntry* entry) {
    if (!entry->inUse) {
        return;
    }
    entry->inUse = kVxFalse;
    // Comes before the frees below: it walks engineTextures, and the textures were made from
    // levels that may lie in pixels.
    IRTextureCache_DeleteEngineTextures(entry);
    if (entry->ownsPixels) {
        IRMem_Free(entry->pixels);
    }
    entry->pixels = nullptr;
    entry->ownsPixels = kVxFalse;
    IRArray_Free(&entry->engineTextures);
    iRelease(&entry->texture);
    iRelease(&entry->storage);
    iRelease(&entry->shader);
}

void IRTextureCache_DeleteEngineTextures(IRTextureEntry* entry) {
    for (TVxUns32 e = 0; e < entry->engineTextures.count; ++e) {
        IREngineTexture& texture = IRArray_Data<IREngineTexture>(entry->engineTextures)[e];
        if (texture.texture != nullptr) {
            AxTextureDelete(texture.engine, texture.texture);
            texture.texture = nullptr;
        }
    }
    // The next IRTexture_Bind sees this and creates the textures again. Calling this on an entry
    // without textures changes nothing else.
    entry->realized = kVxFalse;
}
