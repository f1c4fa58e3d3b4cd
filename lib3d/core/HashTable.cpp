// Open-addressing hash table with linear probing over prime capacities.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

const TVxUns32 kEiHashPrimes[kEiHashPrimeCount] = {
    1,     2,     3,     5,     7,     11,    13,    17,    19,    23,    29,    31,    37,    41,
    43,    47,    53,    59,    67,    71,    79,    83,    89,    97,    103,   109,   127,   137,
    149,   163,   173,   191,   211,   227,   241,   257,   277,   307,   331,   353,   379,   409,
    439,   467,   499,   541,   577,   613,   653,   701,   751,   797,   853,   907,   967,   1031,
    1097,  1171,  1249,  1327,  1409,  1499,  1597,  1697,  1811,  1931,  2053,  2203,  2341,  2503,
    2659,  2833,  3011,  3203,  3407,  3623,  3851,  4091,  4349,  4621,  4909,  5227,  5557,  5923,
    6299,  6701,  7121,  7573,  8053,  8563,  9103,  9677,  10289, 10937, 11621, 12347, 13121, 13963,
    14843, 15773, 16759, 17807, 18919, 20101, 21377, 22717, 24137, 25657, 27271, 28979, 30803, 32749,
    34807, 36997, 39313, 41771, 44381, 47161, 50111, 53267, 56597, 60139, 63901,
};

namespace {

// Small tables grow only when full and never shrink below this index.
constexpr TVxUns32 kSmallTableIndex = 4;

TVxUns32 iCount(const EiHashTable* table) {
    return table->capacity - table->freeSlots;
}

// The slot holding key, or the empty slot where the probe for it stops.
TVxUns32 iProbe(const EiHashSlot* slots, TVxUns32 capacity, TVxUns32 key) {
    TVxUns32 slot = key % capacity;
    for (TVxUns32 steps = 0; steps < capacity; ++steps) {
        if (slots[slot].value == nullptr || slots[slot].key == key) {
            return slot;
        }
        slot = slot + 1 == capacity ? 0 : slot + 1;
    }
    return capacity; // full and absent
}

TVxStatus iResize(EiHashTable* table, TVxUns32 primeIndex) {
    const TVxUns32 capacity = kEiHashPrimes[primeIndex];
    auto* slots = static_cast<EiHashSlot*>(EiMem_AllocateClear(sizeof(EiHashSlot) * capacity));
    if (slots == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < table->capacity; ++i) {
        if (table->slots[i].value != nullptr) {
            slots[iProbe(slots, capacity, table->slots[i].key)] = table->slots[i];
        }
    }
    const TVxUns32 count = iCount(table);
    EiMem_Free(table->slots);
    table->slots = slots;
    table->primeIndex = primeIndex;
    table->capacity = capacity;
    table->freeSlots = capacity - count;
    return kVxSuccess;
}

// After a slot was emptied, move every entry that a lookup could no longer
// reach across the hole, until a full round moves nothing.
void iReseat(EiHashTable* table, TVxUns32 emptied) {
    bool moved = true;
    while (moved) {
        moved = false;
        for (TVxUns32 step = 1; step <= table->capacity; ++step) {
            const TVxUns32 slot = (emptied + step) % table->capacity;
            if (table->slots[slot].value == nullptr) {
                continue;
            }
            const EiHashSlot entry = table->slots[slot];
            table->slots[slot].value = nullptr;
            const TVxUns32 target = iProbe(table->slots, table->capacity, entry.key);
            table->slots[target] = entry;
            moved = moved || target != slot;
        }
    }
}

} // namespace

EiHashTable* EiHashTable_New(TVxUns32 requestedSize, EiReleaseFunction release) {
    if (requestedSize == 0) {
        requestedSize = 7;
    }
    TVxUns32 primeIndex = 0;
    while (primeIndex + 1 < kEiHashPrimeCount && kEiHashPrimes[primeIndex] < requestedSize) {
        ++primeIndex;
    }
    auto* table = static_cast<EiHashTable*>(EiMem_AllocateClear(sizeof(EiHashTable)));
    if (table == nullptr) {
        return nullptr;
    }
    table->primeIndex = primeIndex;
    table->capacity = kEiHashPrimes[primeIndex];
    table->release = release;
    table->slots = static_cast<EiHashSlot*>(EiMem_AllocateClear(sizeof(EiHashSlot) * table->capacity));
    if (table->slots == nullptr) {
        EiMem_Free(table);
        return nullptr;
    }
    table->freeSlots = table->capacity;
    return table;
}

TVxStatus EiHashTable_Insert(EiHashTable* table, TVxUns32 key, void* value, TVxBoolean* exists) {
    if (exists != nullptr) {
        *exists = kVxFalse;
    }
    if (table == nullptr || value == nullptr) {
        return kVxFailure;
    }
    const TVxUns32 found = iProbe(table->slots, table->capacity, key);
    if (found < table->capacity && table->slots[found].value != nullptr) {
        if (exists != nullptr) {
            *exists = kVxTrue;
        }
        return kVxFailure;
    }
    const bool full = table->freeSlots == 0;
    const bool crowded =
        table->primeIndex > kSmallTableIndex && iCount(table) + 1 > kEiHashPrimes[table->primeIndex - 1];
    if (full || crowded) {
        if (table->primeIndex + 1 >= kEiHashPrimeCount || !iResize(table, table->primeIndex + 1)) {
            return kVxFailure;
        }
    }
    const TVxUns32 slot = iProbe(table->slots, table->capacity, key);
    table->slots[slot].key = key;
    table->slots[slot].value = value;
    --table->freeSlots;
    return kVxSuccess;
}

void* EiHashTable_Find(const EiHashTable* table, TVxUns32 key) {
    if (table == nullptr) {
        return nullptr;
    }
    const TVxUns32 slot = iProbe(table->slots, table->capacity, key);
    return slot < table->capacity ? table->slots[slot].value : nullptr;
}

TVxStatus EiHashTable_Replace(EiHashTable* table, TVxUns32 key, void* value) {
    if (table == nullptr || value == nullptr) {
        return kVxFailure;
    }
    const TVxUns32 slot = iProbe(table->slots, table->capacity, key);
    if (slot >= table->capacity || table->slots[slot].value == nullptr) {
        return kVxFailure;
    }
    table->slots[slot].value = value;
    return kVxSuccess;
}

TVxStatus EiHashTable_RemoveNode(EiHashTable* table, TVxUns32 key) {
    if (table == nullptr) {
        return kVxFailure;
    }
    const TVxUns32 slot = iProbe(table->slots, table->capacity, key);
    if (slot >= table->capacity || table->slots[slot].value == nullptr) {
        return kVxFailure;
    }
    void* value = table->slots[slot].value;
    table->slots[slot].value = nullptr;
    table->slots[slot].key = 0;
    ++table->freeSlots;
    if (table->release != nullptr) {
        table->release(value);
    }
    // Shrink with a lag of three primes so that alternating inserts and
    // removals do not make the table oscillate.
    if (table->primeIndex > kSmallTableIndex && table->primeIndex >= 3 &&
        iCount(table) < kEiHashPrimes[table->primeIndex - 3]) {
        const EiErrorChannelSnapshot before = EiErrorManager_Save(kEiErrorChannelError);
        if (iResize(table, table->primeIndex - 1)) {
            return kVxSuccess;
        }
        EiErrorManager_Restore(kEiErrorChannelError, before);
        iReseat(table, slot);
        return kVxFailure;
    }
    iReseat(table, slot);
    return kVxSuccess;
}

TVxInt32 EiHashTable_ForEach(EiHashTable* table, EiHashForEachFunction function, void* data) {
    if (table == nullptr || function == nullptr) {
        return 0;
    }
    for (TVxUns32 i = 0; i < table->capacity; ++i) {
        if (table->slots[i].value != nullptr) {
            const TVxInt32 result = function(table->slots[i].key, table->slots[i].value, data);
            if (result != 0) {
                return result;
            }
        }
    }
    return 0;
}

TVxUns32 EiHashTable_Count(const EiHashTable* table) {
    return table != nullptr ? iCount(table) : 0;
}

void EiHashTable_Delete(EiHashTable* table) {
    if (table == nullptr) {
        return;
    }
    if (table->release != nullptr) {
        for (TVxUns32 i = 0; i < table->capacity; ++i) {
            if (table->slots[i].value != nullptr) {
                table->release(table->slots[i].value);
            }
        }
    }
    EiMem_Free(table->slots);
    EiMem_Free(table);
}
