#include "lib3d/metafile/StorageKinds.h"

#include <algorithm>
#include <cstring>

namespace {

ObjectClass* iMemoryClass = nullptr;

TVxMemoryStorageData* iMemory_Private(TVxStorageObject storage) {
    return static_cast<TVxMemoryStorageData*>(EiObject_GetPrivate(storage, iMemoryClass));
}

void iMemory_Release(TVxMemoryStorageData* data) {
    if (data->owned && data->pages != 0)
        EiMem_FreePages(data->block, data->pages);
    else if (data->owned)
        EiMem_Free(data->block);
    data->block = nullptr;
    data->pages = 0;
}

// A heap block of size bytes in place of the owned one, holding count bytes
// from source (the old block's own or a caller's); false, with nothing
// changed, when the heap has none.
bool iMemory_TakeHeapBlock(TVxMemoryStorageData* data, TVxUns32 size, const void* source, TVxUns32 count) {
    void* block = EiMem_Allocate(size);
    if (block == nullptr)
        return false;
    std::memcpy(block, source, count);
    iMemory_Release(data);
    data->block = static_cast<unsigned char*>(block);
    return true;
}

TVxStatus iMemory_Apply(TVxMemoryStorageData* data, const TVxMemoryStorageParams* params) {
    TVxUns32 validSize = params->validSize;
    TVxUns32 blockSize = params->blockSize;
    if (params->block == nullptr) {
        // No block holds no bytes, whatever sizes came with it.
        iMemory_Release(data);
        validSize = blockSize = 0;
    } else if (params->copy) {
        blockSize = std::max(validSize, blockSize);
        if (data->owned && data->pages != 0) {
            // A block of pages is not the heap's: a new one takes the bytes.
            if (!iMemory_TakeHeapBlock(data, blockSize, params->block, validSize))
                return 0;
        } else {
            void* block = data->owned ? EiMem_Reallocate(data->block, blockSize) : EiMem_Allocate(blockSize);
            if (block == nullptr)
                return 0;
            data->block = static_cast<unsigned char*>(block);
            std::memcpy(data->block, params->block, validSize);
        }
    } else {
        iMemory_Release(data);
        data->block = const_cast<unsigned char*>(params->block);
    }
    data->owned = params->owned;
    data->blockSize = blockSize;
    data->capacity = 0;
    data->position = 0;
    data->validSize = validSize;
    return 1;
}

TVxStatus iMemory_Register(ObjectClass* objectClass, void* classPrivate) {
    static_cast<TVxMemoryStorageClassData*>(classPrivate)->grow =
        EiClass_Method<TVxMemoryGrowMethod>(objectClass, VxFourCC("msra"));
    return 1;
}

TVxStatus iMemory_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<TVxMemoryStorageData*>(privateData);
    *data = TVxMemoryStorageData{};
    return iMemory_Apply(data, static_cast<const TVxMemoryStorageParams*>(initData));
}

// The block goes before the Storage level closes an open storage, so the
// buffered bytes are written out here, while the block still exists.
void iMemory_Delete(TVxObject storage, void* privateData) {
    if (EiStorage_IsOpen(storage))
        EiStorage_Close(storage);
    iMemory_Release(static_cast<TVxMemoryStorageData*>(privateData));
}

TVxStatus iMemory_Open(TVxStorageObject storage, TVxUns32 mode) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    if (mode & kVxStorageMode_Write)
        data->validSize = 0;
    data->position = 0;
    return 1;
}

// A block grown ahead is cut back to the size the growing gave, so that
// the caller gets the block as if it had grown by each write alone.
TVxStatus iMemory_Close(TVxStorageObject storage) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    if (data->owned && data->pages != 0)
        data->pages = TVxUns32(EiMem_ShrinkPages(data->block, data->pages, data->blockSize));
    else if (data->owned && data->capacity > data->blockSize)
        data->block = static_cast<unsigned char*>(EiMem_Shrink(data->block, data->blockSize));
    data->capacity = 0;
    return 1;
}

TVxUns32 iMemory_Read(TVxStorageObject storage, TVxUns32 count, void* destination) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    if (count >= data->validSize - data->position) {
        EiStorage_MarkEndOfMedium(storage);
        count = data->validSize - data->position;
        if (count == 0)
            return 0;
    }
    std::memcpy(destination, data->block + data->position, count);
    data->position += count;
    return count;
}

TVxUns32 iMemory_Write(TVxStorageObject storage, TVxUns32 count, const void* source) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    // Bytes laid out in the block's own window (below) are in place already;
    // a growing of the block keeps them, as it keeps every byte it holds.
    const bool inPlace = source == data->block + data->position;
    if (count > data->blockSize - data->position) {
        auto* table = static_cast<const TVxMemoryStorageClassData*>(
            EiObjectClass_GetClassPrivate(storage->theClass, iMemoryClass));
        if (table->grow == nullptr || table->grow(storage, count) == 0 ||
            count > data->blockSize - data->position) {
            count = data->blockSize - data->position;
            EiStorage_MarkEndOfMedium(storage);
        }
    }
    if (count > 0 && !inPlace)
        std::memcpy(data->block + data->position, source, count);
    data->position += count;
    data->validSize = std::max(data->validSize, data->position);
    return count;
}

TVxStatus iMemory_Grow(TVxStorageObject storage, TVxUns32 count);

// The writing lays its bytes out straight in the block where the block
// already holds size bytes past the end of what it has: only at that end,
// so that nothing written yet shows (nor changes the bytes the block has)
// before the write hands them over; and only with this kind's own write
// and growing, which keep them in place. Else null: the storage's buffer.
TVxUns8* iMemory_Window(TVxStorageObject storage, TVxUns32 size) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    const auto* table = static_cast<const TVxMemoryStorageClassData*>(
        EiObjectClass_GetClassPrivate(storage->theClass, iMemoryClass));
    const TVxUns32 held = std::max(data->capacity, data->blockSize);
    if (!data->owned || data->block == nullptr || table->grow != iMemory_Grow ||
        EiStorage_ClassData(storage)->write != iMemory_Write || data->position != data->validSize ||
        data->position > held || size > held - data->position)
        return nullptr;
    return data->block + data->position;
}

// A block of pages of at least size bytes in place of what the owned block
// holds (held bytes, every one kept, also those laid out past the valid
// size): it doubles, so a long writing moves it a few times, and its pages
// are only touched as they are written. False, with nothing changed, where
// the system gives no such pages.
bool iMemory_GrowPages(TVxMemoryStorageData* data, TVxUns32 size, TVxUns32 held) {
    constexpr uint64_t kLargest = 0xFFFFFFFFu / kEiMemPageBlock * kEiMemPageBlock;
    const uint64_t wanted = std::max<uint64_t>(size, 2 * uint64_t(held));
    const uint64_t length =
        std::min((wanted + kEiMemPageBlock - 1) / kEiMemPageBlock * kEiMemPageBlock, kLargest);
    if (length < size)
        return false;
    void* block = data->pages != 0 ? EiMem_ReallocatePages(data->block, data->pages, size_t(length))
                                   : EiMem_AllocatePages(size_t(length));
    if (block == nullptr)
        return false;
    if (data->pages == 0) {
        if (held > 0)
            std::memcpy(block, data->block, held);
        EiMem_Free(data->block);
    }
    data->block = static_cast<unsigned char*>(block);
    data->pages = data->capacity = TVxUns32(length);
    return true;
}

// The block grows to the valid size and count more bytes. The owned block
// itself grows ahead in steps of 256 KB, so that a run of small writes
// moves it once for every step instead of once for every write, and stays
// near the size that it is (the allocator keeps blocks of that size warm
// for the next storage, where blocks twice as large come from fresh pages);
// the close cuts it back. From 4 MB it is a block of pages of its own
// (above), where the system gives them: larger blocks come from fresh pages
// anyway, and the heap's would be copied as they move.
TVxStatus iMemory_Grow(TVxStorageObject storage, TVxUns32 count) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    if (!data->owned || count > 0xFFFFFFFFu - data->validSize)
        return 0;
    const TVxUns32 size = data->validSize + count;
    const TVxUns32 held = std::max(data->capacity, data->blockSize);
    constexpr TVxUns32 kPagesFrom = 4 * 1024 * 1024;
    if (size > held && !((size >= kPagesFrom || data->pages != 0) && iMemory_GrowPages(data, size, held))) {
        if (data->pages != 0) {
            // The pages did not grow: the heap takes what they hold.
            if (!iMemory_TakeHeapBlock(data, size, data->block, held))
                return 0;
            data->capacity = size;
            data->blockSize = size;
            return 1;
        }
        constexpr uint64_t kStep = 256 * 1024;
        const TVxUns32 capacity =
            TVxUns32(std::min<uint64_t>((uint64_t(size) + kStep - 1) / kStep * kStep, 0xFFFFFFFFu));
        void* block = EiMem_Reallocate(data->block, capacity);
        if (block == nullptr)
            return 0;
        data->block = static_cast<unsigned char*>(block);
        data->capacity = capacity;
    }
    data->blockSize = size;
    return 1;
}

TVxStatus iMemory_Seek(TVxStorageObject storage, TVxUns32 whence, TVxUns32 offset) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    const TVxUns32 target = whence == 0   ? offset
                            : whence == 1 ? data->position + offset
                                          : data->validSize + offset;
    if (target > data->validSize) {
        EiError_Post(kVxErrorStorageIOFailed, "Seeking past EOF");
        return 0;
    }
    data->position = target;
    return 1;
}

TVxStatus iMemory_Truncate(TVxStorageObject storage, TVxUns32 size) {
    TVxMemoryStorageData* data = iMemory_Private(storage);
    data->validSize = std::min(data->validSize, size);
    data->position = std::min(data->position, data->validSize);
    return 1;
}

TVxStatus iMemory_Tell(TVxStorageObject storage, TVxUns32* position) {
    *position = iMemory_Private(storage)->position;
    return 1;
}

TVxStatus iMemory_AtEnd(TVxStorageObject storage, TVxBoolean* atEnd) {
    const TVxMemoryStorageData* data = iMemory_Private(storage);
    *atEnd = data->position == data->validSize;
    return 1;
}

TVxStatus iMemory_Size(TVxStorageObject storage, TVxUns32* size) {
    *size = iMemory_Private(storage)->validSize;
    return 1;
}

const TVxMethodEntry kMemoryMethods[] = {
    {VxFourCC("rgst"), EiMethod_From(iMemory_Register)}, {VxFourCC("newo"), EiMethod_From(iMemory_New)},
    {VxFourCC("dlte"), EiMethod_From(iMemory_Delete)},   {VxFourCC("stop"), EiMethod_From(iMemory_Open)},
    {VxFourCC("stcl"), EiMethod_From(iMemory_Close)},    {VxFourCC("msra"), EiMethod_From(iMemory_Grow)},
};

TVxFunctionPointer iMemory_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kMemoryMethods, code);
}

const TVxMethodEntry kMemoryVirtualMethods[] = {
    {VxFourCC("strd"), EiMethod_From(iMemory_Read)},     {VxFourCC("stwr"), EiMethod_From(iMemory_Write)},
    {VxFourCC("stsk"), EiMethod_From(iMemory_Seek)},     {VxFourCC("sttl"), EiMethod_From(iMemory_Tell)},
    {VxFourCC("stef"), EiMethod_From(iMemory_AtEnd)},    {VxFourCC("stsz"), EiMethod_From(iMemory_Size)},
    {VxFourCC("sttr"), EiMethod_From(iMemory_Truncate)}, {VxFourCC("stwn"), EiMethod_From(iMemory_Window)},
};

TVxFunctionPointer iMemory_VirtualMetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kMemoryVirtualMethods, code);
}

// Set functions refuse a storage that is open.
bool iMemory_RefuseOpen(TVxStorageObject storage, const char* text) {
    if (!EiStorage_IsOpen(storage))
        return false;
    EiError_Post(kVxErrorStorageInUse, text);
    return true;
}

TVxStatus iMemory_Reset(TVxStorageObject storage, const TVxMemoryStorageParams& params) {
    if (iMemory_RefuseOpen(storage, nullptr) || iMemory_Apply(iMemory_Private(storage), &params) == 0)
        return 0;
    EiShared_Edited(storage);
    return 1;
}

} // namespace

TVxStatus EiMemoryStorage_RegisterClass() {
    iMemoryClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeStorage, kVxStorageTypeMemory, "Memory", iMemory_MetaHandler, iMemory_VirtualMetaHandler,
        sizeof(TVxMemoryStorageClassData), sizeof(TVxMemoryStorageData));
    return iMemoryClass != nullptr;
}

TVxStorageObject EiMemoryStorage_NewWithBuffer(const TVxMemoryStorageParams* params) {
    return EiObjectHierarchy_NewObject(iMemoryClass, params);
}

TVxStorageObject EiMemoryStorage_New(const unsigned char* block, TVxUns32 validSize) {
    const TVxMemoryStorageParams params{block, 1, 1, validSize, validSize};
    return EiMemoryStorage_NewWithBuffer(&params);
}

TVxStorageObject EiMemoryStorage_NewBuffer(unsigned char* block, TVxUns32 validSize, TVxUns32 blockSize) {
    const TVxMemoryStorageParams params{block, 0, 0, validSize, blockSize};
    return EiMemoryStorage_NewWithBuffer(&params);
}

TVxStatus EiMemoryStorage_Apply(TVxStorageObject storage, const TVxMemoryStorageParams* params) {
    return iMemory_Apply(iMemory_Private(storage), params);
}

TVxStatus EiMemoryStorage_Set(TVxStorageObject storage, const unsigned char* block, TVxUns32 validSize) {
    return iMemory_Reset(storage, {block, 1, 1, validSize, validSize});
}

TVxStatus EiMemoryStorage_SetBuffer(TVxStorageObject storage, unsigned char* block, TVxUns32 validSize,
                                    TVxUns32 blockSize) {
    return iMemory_Reset(storage, {block, 0, 0, validSize, blockSize});
}

TVxStatus EiMemoryStorage_GetBuffer(TVxStorageObject storage, unsigned char** block, TVxUns32* validSize,
                                    TVxUns32* blockSize) {
    const TVxMemoryStorageData* data = iMemory_Private(storage);
    *block = data->block;
    *validSize = data->validSize;
    if (blockSize != nullptr)
        *blockSize = data->blockSize;
    return 1;
}

VX_API TVxStorageObject VxMemoryStorage_New(const unsigned char* block, TVxUns32 validSize) {
    return EiAPI_Guard<TVxStorageObject>(nullptr, [&] { return EiMemoryStorage_New(block, validSize); });
}

VX_API TVxStorageObject VxMemoryStorage_NewBuffer(unsigned char* block, TVxUns32 validSize,
                                                  TVxUns32 blockSize) {
    return EiAPI_Guard<TVxStorageObject>(
        nullptr, [&] { return EiMemoryStorage_NewBuffer(block, validSize, blockSize); });
}

VX_API TVxStatus VxMemoryStorage_Set(TVxStorageObject storage, const unsigned char* block,
                                     TVxUns32 validSize) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeMemory,
                                       [&] { return EiMemoryStorage_Set(storage, block, validSize); });
}

VX_API TVxStatus VxMemoryStorage_SetBuffer(TVxStorageObject storage, unsigned char* block, TVxUns32 validSize,
                                           TVxUns32 blockSize) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeMemory, [&] {
        return EiMemoryStorage_SetBuffer(storage, block, validSize, blockSize);
    });
}

VX_API TVxStatus VxMemoryStorage_GetBuffer(TVxStorageObject storage, unsigned char** block,
                                           TVxUns32* validSize, TVxUns32* blockSize) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeMemory, [&] {
        if (iMemory_RefuseOpen(storage, "VxMemoryStorage_GetBuffer"))
            return 0;
        return EiMemoryStorage_GetBuffer(storage, block, validSize, blockSize);
    });
}

VX_API TVxObjectType VxMemoryStorage_GetType(TVxStorageObject storage) {
    return EiAPI_WithObject<TVxObjectType>(0, storage, kVxStorageTypeMemory,
                                           [&] { return EiStorage_GetKindBelow(storage, iMemoryClass); });
}
