// The software engine's textures, bitmaps and colour tables. Creation only
// describes the caller's pixels; detach takes a packed private copy; binding a
// colour table turns indexed pixels into 32-bit pixels the engine owns. No
// operation reads outside the pixels a caller described, frees the caller's
// memory or frees a block twice.
#include "raster/sw/AxSwEngine.h"
#include "raster/sw/AxSwImages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Membership in these lists is what makes an object live: the delete functions free only what
// iUnlink finds, and binding looks a colour table up before reading it.
AxSwTexture* gTextures = nullptr; // newest first
AxSwBitmap* gBitmaps = nullptr;
AxSwColorTable* gColorTables = nullptr;

// Walks the links rather than the items, so the head needs no special case. Item is read only once
// its address has been found; a pointer already deleted or never made returns false without being
// dereferenced.
template <typename T> bool iUnlink(T*& head, T* item) {
    for (T** link = &head; *link != nullptr; link = &(*link)->next) {
        if (*link == item) {
            *link = item->next;
            return true;
        }
    }
    return false;
}

template <typename T> bool iListed(T* head, const T* item) {
    for (; head != nullptr; head = head->next) {
        if (head == item) {
            return true;
        }
    }
    return false;
}

// The texture last asked about by AxSwTextureIsLive and the answer, forgotten
// whenever a texture is made or deleted.
struct iTextureAnswer {
    // The empty state pairs null with false, which is also the right answer for null, so no
    // separate flag for "nothing asked yet" is needed.
    const AxSwTexture* texture;
    bool live;
} gLastAsked{nullptr, false};

bool iIndexed(uint32_t pixelType) {
    return pixelType == kAxPixel_Indexed4 || pixelType == kAxPixel_Indexed8;
}

// Bytes of one texel of a direct-colour texture (2 where the type has no direct colour).
int32_t iTexelBytes(uint32_t pixelType) {
    const int32_t bytes = AxSwPixelBytes(pixelType);
    return bytes != 0 ? bytes : 2;
}

// Bytes of a row of `width` pixels that hold pixel data.
size_t iUsedRowBytes(uint32_t pixelType, int32_t width) {
    // Negative widths count as 0. Partial bytes round up: 10 mask pixels use 2 bytes and five
    // 4-bit indices use 3.
    const auto w = static_cast<size_t>(std::max(width, 0));
    switch (pixelType) {
    case kAxPixel_Mask1:
        return (w + 7) / 8;
    case kAxPixel_Indexed4:
        return (w + 1) / 2;
    case kAxPixel_Indexed8:
        return w;
    default:
        return w * static_cast<size_t>(iTexelBytes(pixelType));
    }
}

// Gives 9 for 640, 0 for 1 and -1 for 0; AxSwTextureNew rejects sizes below 1 before calling it.
int32_t iFloorLog2(int32_t w) {
    int32_t log = -1;
    for (; w > 0; w >>= 1) {
        ++log;
    }
    return log;
}

// The packed size of level k as the drawing routines address it.
int32_t iLevelSide(int32_t log2, int32_t k) {
    // Starts from the power of two, not the real size: a width of 640 has log2 9, so level 0 is
    // 512, level 3 is 64 and level 10 is held at 1.
    return std::max((int32_t{1} << log2) >> k, int32_t{1});
}

// Copies `rows` rows of `used` bytes from the caller's rows into packed rows
// of `packed` bytes; the rest of each packed row and any missing rows are zero.
void iPackRows(uint8_t* to, size_t packed, size_t packedRows, const TAxImage& from, size_t used,
               size_t rows) {
    std::memset(to, 0, packed * packedRows);
    const auto* source = static_cast<const uint8_t*>(from.pixels);
    for (size_t y = 0; y < std::min(rows, packedRows); ++y) {
        // Reads just the used bytes of a row, so the caller's padding is not touched, even after
        // the last row. Source bytes beyond the packed width are dropped.
        std::memcpy(to + y * packed, source + static_cast<ptrdiff_t>(y) * from.rowBytes,
                    std::min(used, packed));
    }
}

// Indices to colours, read by the table's kind: `width` pixels a row.
void iConvert(const TAxImage& indexed, const TAxImage& out, const AxSwColorTable& table) {
    const auto* source = static_cast<const uint8_t*>(indexed.pixels);
    auto* target = static_cast<uint8_t*>(out.pixels);
    const int32_t width = std::min(indexed.width, out.width), height = std::min(indexed.height, out.height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = source + static_cast<ptrdiff_t>(y) * indexed.rowBytes;
        auto* d = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * out.rowBytes);
        for (int32_t x = 0; x < width; ++x) {
            // In 4-bit rows the even pixel is the high half: byte 0xA3 gives index 10, then 3.
            // Indices cannot exceed 255 or 15, which matches the table's entry count for its kind.
            const uint32_t index = table.kind == kAxColorTable_Indexed8
                                       ? s[x]
                                       : ((x & 1) == 0 ? s[x >> 1] >> 4 : s[x >> 1] & 15);
            std::memcpy(d + x, &table.entries[index], 4);
        }
    }
}

// The 32-bit image a first binding converts into: the indexed image's size,
// with room for at least minWidth x minHeight texels so packed addressing stays inside.
bool iNewConverted(const TAxImage& indexed, TAxImage& out, int32_t minWidth, int32_t minHeight) {
    const int32_t width = std::max(indexed.width, 0), height = std::max(indexed.height, 0);
    // The largest width whose row size fits in int32_t: 0x1FFFFFFF * 4 is 0x7FFFFFFC.
    if (width > 0x1FFFFFFF) {
        return false;
    }
    // The larger of the two areas wins: a 1 x 1 level that must hold 4 x 4 texels gets 64 bytes.
    const size_t bytes =
        std::max(static_cast<size_t>(width) * height, static_cast<size_t>(minWidth) * minHeight) * 4;
    // Zeroed, so texels that no index covers read as 0. At least one byte is requested because the
    // binding functions take non-null pixels to mean the image has been made, even for an empty
    // one.
    void* pixels = std::calloc(std::max<size_t>(bytes, 1), 1);
    if (pixels == nullptr) {
        return false;
    }
    out = {width, height, width * 4, pixels};
    return true;
}

// A table whose kind reads the indexed pixels as they are laid out.
bool iTableFits(const AxSwColorTable* table, uint32_t indexedType) {
    // The match is needed because iConvert chooses its reading by the table's kind alone: an 8-bit
    // table on 4-bit rows would read twice as many bytes as they hold.
    return (table->kind == kAxColorTable_Indexed8 && indexedType == kAxPixel_Indexed8) ||
           (table->kind == kAxColorTable_Indexed4 && indexedType == kAxPixel_Indexed4);
}

// Alpha matters only when entry 0 is transparent; otherwise every entry is opaque.
uint32_t iBoundType(const AxSwColorTable* table) {
    return table->transparentFirst != 0 ? kAxPixel_ARGB32 : kAxPixel_RGB32;
}

} // namespace

// ---------------------------------------------------------------- colour tables

TAxErr AxSwColorTableNew(uint32_t kind, const uint32_t* entries, int32_t transparentFirst,
                         TAxColorTable* table) {
    if (table == nullptr || entries == nullptr ||
        (kind != kAxColorTable_Indexed8 && kind != kAxColorTable_Indexed4)) {
        return kAxErr_BadParameter;
    }
    auto* t = new (std::nothrow) AxSwColorTable{};
    if (t == nullptr) {
        return kAxErr_NoMemory;
    }
    // The caller's array must hold this many entries; its length cannot be checked here.
    const size_t count = kind == kAxColorTable_Indexed8 ? 256 : 16;
    t->kind = kind;
    t->transparentFirst = transparentFirst;
    t->entries = new (std::nothrow) uint32_t[count];
    if (t->entries == nullptr) {
        delete t;
        return kAxErr_NoMemory;
    }
    for (size_t i = 0; i < count; ++i) {
        // Whatever the caller left in the top byte is overridden: 0x00102030 becomes 0xFF102030.
        t->entries[i] = entries[i] | 0xFF000000u;
    }
    if (transparentFirst != 0) {
        // Must follow the loop, which would otherwise make entry 0 opaque again.
        t->entries[0] = 0;
    }
    t->next = gColorTables;
    gColorTables = t;
    *table = reinterpret_cast<TAxColorTable>(t);
    return kAxErr_None;
}

void AxSwColorTableDelete(TAxColorTable table) {
    AxSwColorTable* t = AxSwColorTableOf(table);
    // Textures and bitmaps bound to the table are unaffected, because binding copies the colours
    // and keeps no pointer to it.
    if (t != nullptr && iUnlink(gColorTables, t)) {
        delete[] t->entries;
        delete t;
    }
}

// ---------------------------------------------------------------- textures

TAxErr AxSwTextureNew(uint32_t flags, uint32_t pixelType, const TAxImage* levels, TAxTexture* texture) {
    if (texture == nullptr) {
        return kAxErr_BadParameter;
    }
    *texture = nullptr;
    if (levels == nullptr || pixelType == kAxPixel_Mask1 || pixelType > kAxPixel_RGB24 ||
        levels[0].width < 1 || levels[0].height < 1) {
        return kAxErr_BadParameter;
    }
    const int32_t log2Width = iFloorLog2(levels[0].width), log2Height = iFloorLog2(levels[0].height);
    // A full chain runs down to 1 x 1, counted by the longer side: 640 x 480 gives logs 9 and 8,
    // hence 10 levels. With the mip flag set, the caller must supply that many images.
    const int32_t levelCount = (flags & kAxTexture_MipLevels) != 0 ? std::max(log2Width, log2Height) + 1 : 1;
    for (int32_t k = 0; k < levelCount; ++k) {
        if (levels[k].pixels == nullptr || levels[k].width < 0 || levels[k].height < 0) {
            return kAxErr_BadParameter;
        }
    }
    auto* t = new (std::nothrow) AxSwTexture{};
    auto* array = new (std::nothrow) TAxImage[static_cast<size_t>(levelCount)];
    // Both allocations are tested together; deleting the null one has no effect.
    if (t == nullptr || array == nullptr) {
        delete t;
        delete[] array;
        return kAxErr_NoMemory;
    }
    t->flags = flags;
    t->log2Width = log2Width;
    t->log2Height = log2Height;
    t->levelCount = levelCount;
    t->pixelType = pixelType;
    // Copies the descriptions, not the pixels. The caller's pixels must stay valid until the
    // texture is detached or deleted.
    std::copy(levels, levels + levelCount, array);
    // Which array is set tells the two sorts of texture apart from here on: indexedLevels is
    // non-null exactly for an indexed texture, and its levels stay null until the first binding.
    if (iIndexed(pixelType)) {
        t->indexedLevels = array;
        t->indexedPixelType = pixelType;
    } else {
        t->levels = array;
    }
    t->next = gTextures;
    gTextures = t;
    // The allocator may reuse the address of a deleted texture, for which a "not live" answer
    // could have been remembered since.
    gLastAsked = {};
    *texture = reinterpret_cast<TAxTexture>(t);
    if (pixelType >= kAxPixel_RGB555 && pixelType <= kAxPixel_ARGB32) {
        // The drawing routines address texels by shifts: padded rows, or levels
        // smaller than their packed size, are packed into a copy at once.
        const int32_t bytes = iTexelBytes(pixelType);
        bool pack = false;
        for (int32_t k = levelCount - 1; k >= 0; --k) {
            const TAxImage& level = array[k];
            // For example, 256 texels of 2 bytes with rowBytes 520 instead of 512 force a copy.
            // The product is taken in 64 bits so that a large width cannot overflow it.
            pack = pack ||
                   static_cast<int64_t>(level.rowBytes) != static_cast<int64_t>(level.width) * bytes ||
                   level.width < iLevelSide(log2Width, k) || level.height < iLevelSide(log2Height, k);
        }
        // AxSwTextureDetach changes nothing when it fails, so ownsPixels is still 0 and the delete
        // leaves the caller's pixels alone.
        if (pack && AxSwTextureDetach(*texture) != kAxErr_None) {
            AxSwTextureDelete(*texture);
            *texture = nullptr;
            return kAxErr_NoMemory;
        }
    }
    return kAxErr_None;
}

bool AxSwTextureIsLive(const AxSwTexture* t) {
    if (t != gLastAsked.texture) {
        gLastAsked = {t, iListed(gTextures, t)};
    }
    return gLastAsked.live;
}

TAxErr AxSwTextureDetach(TAxTexture texture) {
    AxSwTexture* t = AxSwTextureOf(texture);
    if (t == nullptr) {
        return kAxErr_BadParameter;
    }
    // Repeated calls do nothing, as do calls on a texture that AxSwTextureNew already had to pack.
    if (t->ownsPixels != 0) {
        return kAxErr_None;
    }
    const int32_t n = t->levelCount;
    if (t->indexedLevels != nullptr) {
        // Indexed levels keep every index a later binding reads: each row whole, as many rows as given.
        size_t total = 0;
        for (int32_t k = 0; k < n; ++k) {
            total += iUsedRowBytes(t->indexedPixelType, t->indexedLevels[k].width) *
                     static_cast<size_t>(std::max(t->indexedLevels[k].height, 0));
        }
        // Allocated before any level is changed, so a failure leaves the texture as it was. The
        // minimum of one byte keeps a null result from meaning anything but failure.
        auto* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(total, 1)));
        if (block == nullptr) {
            return kAxErr_NoMemory;
        }
        // All levels share one block and level 0 sits at its start; AxSwTextureDelete depends on
        // this when it frees only level 0's pixels.
        uint8_t* at = block;
        for (int32_t k = 0; k < n; ++k) {
            TAxImage& level = t->indexedLevels[k];
            const size_t used = iUsedRowBytes(t->indexedPixelType, level.width);
            const auto rows = static_cast<size_t>(std::max(level.height, 0));
            iPackRows(at, used, rows, level, used, rows);
            level.rowBytes = static_cast<int32_t>(used);
            level.pixels = at;
            at += used * rows;
        }
        t->ownsPixels = 1;
        return kAxErr_None;
    }
    const int32_t bytes = iTexelBytes(t->pixelType);
    size_t total = 0;
    for (int32_t k = 0; k < n; ++k) {
        // Sized by the power-of-two sides: a 4 x 2 texture of 2-byte texels with 3 levels needs 8
        // + 2 + 1 = 11 texels, 22 bytes.
        total += static_cast<size_t>(iLevelSide(t->log2Width, k)) * iLevelSide(t->log2Height, k) * bytes;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(total));
    if (block == nullptr) {
        return kAxErr_NoMemory;
    }
    uint8_t* at = block;
    for (int32_t k = 0; k < n; ++k) {
        TAxImage& level = t->levels[k];
        const auto wk = static_cast<size_t>(iLevelSide(t->log2Width, k));
        const auto hk = static_cast<size_t>(iLevelSide(t->log2Height, k));
        // Cuts or zero-pads each level to its packed size. Only rowBytes and pixels are updated
        // afterwards; width and height keep the caller's values.
        iPackRows(at, wk * bytes, hk, level, iUsedRowBytes(t->pixelType, level.width),
                  static_cast<size_t>(level.height));
        level.rowBytes = static_cast<int32_t>(wk * bytes);
        level.pixels = at;
        at += wk * hk * bytes;
    }
    t->ownsPixels = 1;
    return kAxErr_None;
}

void AxSwTextureDelete(TAxTexture texture) {
    AxSwTexture* t = AxSwTextureOf(texture);
    // Null, unknown and already deleted handles end here.
    if (t == nullptr || !iUnlink(gTextures, t)) {
        return;
    }
    gLastAsked = {};
    // Detached pixels are one block, freed through level 0, while converted levels were allocated
    // one by one and are freed whether or not the texture was detached. A level that was never
    // made is null, which free accepts.
    if (t->indexedLevels != nullptr) {
        if (t->ownsPixels != 0) {
            std::free(t->indexedLevels[0].pixels);
        }
        if (t->levels != nullptr) {
            for (int32_t k = t->levelCount - 1; k >= 0; --k) {
                std::free(t->levels[k].pixels);
            }
            delete[] t->levels;
        }
        delete[] t->indexedLevels;
    } else {
        if (t->ownsPixels != 0) {
            std::free(t->levels[0].pixels);
        }
        delete[] t->levels;
    }
    delete t;
}

TAxErr AxSwTextureBindColorTable(TAxTexture texture, TAxColorTable table) {
    AxSwTexture* t = AxSwTextureOf(texture);
    const AxSwColorTable* c = AxSwColorTableOf(table);
    // The list lookup must stay ahead of iTableFits, which reads the table's fields.
    if (t == nullptr || c == nullptr || t->indexedLevels == nullptr || !iListed(gColorTables, c) ||
        !iTableFits(c, t->indexedPixelType)) {
        return kAxErr_BadParameter;
    }
    if (t->levels == nullptr) {
        // The trailing parentheses zero the array, so each level starts with null pixels and
        // counts as not yet made.
        t->levels = new (std::nothrow) TAxImage[static_cast<size_t>(t->levelCount)]();
        if (t->levels == nullptr) {
            return kAxErr_NoMemory;
        }
    }
    // A level whose allocation failed before stays absent (null) and is made on the next binding.
    for (int32_t k = t->levelCount - 1; k >= 0; --k) {
        // Every level is allocated before any is converted, so running out of memory leaves
        // earlier colours and pixelType unchanged. A later binding reuses these images.
        if (t->levels[k].pixels == nullptr &&
            !iNewConverted(t->indexedLevels[k], t->levels[k], iLevelSide(t->log2Width, k),
                           iLevelSide(t->log2Height, k))) {
            return kAxErr_NoMemory;
        }
    }
    // Converts from the indices each time, not from earlier colours, so another table can be bound
    // at any point.
    for (int32_t k = t->levelCount - 1; k >= 0; --k) {
        iConvert(t->indexedLevels[k], t->levels[k], *c);
    }
    t->pixelType = iBoundType(c);
    return kAxErr_None;
}

// ---------------------------------------------------------------- bitmaps

TAxErr AxSwBitmapNew(uint32_t, uint32_t pixelType, const TAxImage* image, TAxBitmap* bitmap) {
    if (bitmap == nullptr) {
        return kAxErr_BadParameter;
    }
    *bitmap = nullptr;
    // An empty image may come without pixels; a non-empty one may not.
    if (image == nullptr || pixelType > kAxPixel_RGB24 || image->width < 0 || image->height < 0 ||
        (image->pixels == nullptr && image->width > 0 && image->height > 0)) {
        return kAxErr_BadParameter;
    }
    auto* b = new (std::nothrow) AxSwBitmap{};
    if (b == nullptr) {
        return kAxErr_NoMemory;
    }
    b->pixelType = pixelType;
    if (iIndexed(pixelType)) {
        b->indexedImage = *image;
        b->indexedPixelType = pixelType;
    } else {
        b->image = *image;
    }
    b->next = gBitmaps;
    gBitmaps = b;
    *bitmap = reinterpret_cast<TAxBitmap>(b);
    return kAxErr_None;
}

TAxErr AxSwBitmapDetach(TAxBitmap bitmap) {
    AxSwBitmap* b = AxSwBitmapOf(bitmap);
    if (b == nullptr) {
        return kAxErr_BadParameter;
    }
    if (b->ownsPixels != 0) {
        return kAxErr_None;
    }
    // After a binding the caller's pixels are still the indexed ones: those are copied.
    const bool indexed = b->indexedImage.pixels != nullptr;
    const uint32_t type = indexed ? b->indexedPixelType : b->pixelType;
    // Refused before anything is allocated, so the bitmap goes on using the caller's pixels.
    if (type > kAxPixel_Indexed8) {
        return kAxErr_BadParameter;
    }
    TAxImage& image = indexed ? b->indexedImage : b->image;
    const auto w = static_cast<size_t>(image.width);
    // Mask rows are padded to whole 4-byte units: 33 pixels use 5 bytes and are stored in 8, the
    // last 3 zero. Other types are packed without padding.
    const size_t packed = type == kAxPixel_Mask1 ? (w + 31) / 32 * 4 : iUsedRowBytes(type, image.width);
    const auto rows = static_cast<size_t>(image.height);
    auto* copy = static_cast<uint8_t*>(std::malloc(std::max<size_t>(packed * rows, 1)));
    if (copy == nullptr) {
        return kAxErr_NoMemory;
    }
    // An empty bitmap may have null pixels; it still gets a one-byte block to own.
    if (image.pixels != nullptr) {
        iPackRows(copy, packed, rows, image, iUsedRowBytes(type, image.width), rows);
    }
    image.pixels = copy;
    image.rowBytes = static_cast<int32_t>(packed);
    b->ownsPixels = 1;
    return kAxErr_None;
}

void AxSwBitmapDelete(TAxBitmap bitmap) {
    AxSwBitmap* b = AxSwBitmapOf(bitmap);
    if (b == nullptr || !iUnlink(gBitmaps, b)) {
        return;
    }
    // For an indexed bitmap, ownsPixels speaks of the indices only. The converted image is the
    // engine's own allocation, so it is freed regardless, and is null if no table was ever bound.
    if (b->indexedImage.pixels != nullptr) {
        std::free(b->image.pixels);
        if (b->ownsPixels != 0) {
            std::free(b->indexedImage.pixels);
        }
    } else if (b->ownsPixels != 0) {
        std::free(b->image.pixels);
    }
    delete b;
}

TAxErr AxSwBitmapBindColorTable(TAxBitmap bitmap, TAxColorTable table) {
    AxSwBitmap* b = AxSwBitmapOf(bitmap);
    const AxSwColorTable* c = AxSwColorTableOf(table);
    if (b == nullptr || c == nullptr || b->indexedImage.pixels == nullptr || !iListed(gColorTables, c) ||
        !iTableFits(c, b->indexedPixelType)) {
        return kAxErr_BadParameter;
    }
    // No minimum size is passed, unlike for textures, because the image is used at its own width
    // and height. It is made once and overwritten by later bindings.
    if (b->image.pixels == nullptr && !iNewConverted(b->indexedImage, b->image, 0, 0)) {
        return kAxErr_NoMemory;
    }
    iConvert(b->indexedImage, b->image, *c);
    b->pixelType = iBoundType(c);
    return kAxErr_None;
}
