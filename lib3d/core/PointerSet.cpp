// Pointer set over a hash set that is made on the first insertion and goes
// with the last removal.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"

#include <new>
#include <unordered_set>

struct EiPointerSet::Table {
    std::unordered_set<const void*> pointers;
};

bool EiPointerSet::Insert(const void* pointer) {
    try {
        if (table == nullptr) {
            table = new Table();
        }
        table->pointers.insert(pointer);
        return true;
    } catch (const std::bad_alloc&) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
        return false;
    }
}

bool EiPointerSet::Erase(const void* pointer) {
    if (table == nullptr || table->pointers.erase(pointer) == 0) {
        return false;
    }
    if (table->pointers.empty()) {
        Clear();
    }
    return true;
}

bool EiPointerSet::Contains(const void* pointer) const {
    return table != nullptr && table->pointers.count(pointer) != 0;
}

void EiPointerSet::Clear() {
    delete table;
    table = nullptr;
}
