// Growable table of pointers by small index.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiMemory.h"

// Keeps pointers in an array that grows to reach the highest index stored, with null marking a
// vacant slot. A slot accepts a pointer only while vacant, so replacing one means clearing it
// first. Deleting frees the array and the table, but not what the pointers refer to.
EiIndexTable* EiIndexTable_New() {
    return static_cast<EiIndexTable*>(EiMem_AllocateClear(sizeof(EiIndexTable)));
}

TVxStatus EiIndexTable_Set(EiIndexTable* table, TVxUns32 index, void* pointer) {
    if (table == nullptr || index == 0xFFFFFFFFu) {
        return kVxFailure;
    }
    if (index >= table->count) {
        auto* slots =
            static_cast<void**>(EiMem_Reallocate(table->slots, sizeof(void*) * (size_t{index} + 1)));
        // The old array is still attached and valid here, so a failed growth leaves the table as
        // it was.
        if (slots == nullptr) {
            return kVxFailure;
        }
        // Reallocation leaves the added slots undefined: storing at index 5 with a count of 2
        // nulls slots 2 to 5.
        for (TVxUns32 i = table->count; i <= index; ++i) {
            slots[i] = nullptr;
        }
        table->slots = slots;
        table->count = index + 1;
    } else if (table->slots[index] != nullptr) {
        return kVxFailure;
    }
    table->slots[index] = pointer;
    return kVxSuccess;
}

void* EiIndexTable_Get(const EiIndexTable* table, TVxUns32 index) {
    return table != nullptr && index < table->count ? table->slots[index] : nullptr;
}

TVxBoolean EiIndexTable_Clear(EiIndexTable* table, TVxUns32 index) {
    if (table == nullptr || index >= table->count || table->slots[index] == nullptr) {
        return kVxFalse;
    }
    table->slots[index] = nullptr;
    return kVxTrue;
}

TVxUns32 EiIndexTable_GetCount(const EiIndexTable* table) {
    return table != nullptr ? table->count : 0;
}

void EiIndexTable_Delete(EiIndexTable* table) {
    if (table != nullptr) {
        EiMem_Free(table->slots);
        EiMem_Free(table);
    }
}
