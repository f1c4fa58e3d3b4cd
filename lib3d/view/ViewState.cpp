// The view state: the library-wide slots that Shape and Set classes with
// view state are given, and each view's stack of levels over them. A value
// is copied only when it changes at a deeper level than it was pushed at;
// dirty bits make each changed value reach the renderer once, just before
// the next camera, light or geometry.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiView.h"

#include <bit>
#include <cstring>

// One pushed level: the slots whose values it pushed, and what is dirty.
struct EiViewStateLevel {
    // How many entries at the top of changedSlots belong to this level. EiViewState_Pop takes
    // exactly that many off again.
    TVxUns32 changedCount;
    // A quick test for EiView_FlushDirtyState, which skips the scan when it is false. It may be
    // true while no bit is set.
    TVxBoolean dirty;
    // The slots that bits covers. This can lag behind the slot table until iCoverBits grows it.
    TVxUns32 bitCount;
    // One bit per slot, owned by the level until EiViewState_Pop hands the array to the spares or
    // frees it.
    TVxUns32* bits;
};

// The bit set of a popped level, kept so that a later EiViewState_Push can reuse its memory
// instead of allocating.
struct EiViewStateSpare {
    TVxUns32 bitCount;
    TVxUns32* bits;
};

// The value stack of one slot; its items are a level stamp followed by the
// value, and stay where they are while others are pushed.
struct EiViewSlotStack {
    ObjectClass* owner; // the slot's class when the stack was made
    TVxUns32 stateSize;
    // The top item is the value in force. The bottom one is the initial value with stamp 0.
    EiPool* values;
};

struct EiViewState {
    // The number of pushed levels, which is also the stamp written on a value copied at the
    // current level.
    TVxUns32 depth;
    EiPool* levels;       // EiViewStateLevel
    // One stack shared by all levels. Each level's changedCount marks off its own run of entries.
    EiPool* changedSlots; // TVxUns32
    // The length of slots. iCoverSlots raises it to the size of the slot table and it is not
    // lowered when the table shrinks.
    TVxUns32 slotCount;
    EiPool* spares; // EiViewStateSpare
    EiViewSlotStack* slots;
};

namespace {

// The value follows its stamp at an offset that keeps it aligned for any
// state record.
constexpr TVxUns32 kiValueOffset = alignof(std::max_align_t);
constexpr TVxUns32 kiValuesPerBlock = 16;

// A slot's index here is also its index in each view's slots array and its bit number in the level
// and renderer bit sets, so a class must keep its index while it is registered.
struct iSlotTable {
    ObjectClass** classes; // a null entry is a free slot
    TVxUns32 count;
    TVxUns32 freeCount;
};
iSlotTable gSlots{};

EiViewState* iState(Object* view) {
    return EiView_GetData(view)->state;
}

// The stamp is the depth at which the item was pushed. EiView_SetState compares it with the
// current depth to choose between copying and overwriting.
TVxUns32& iStamp(void* item) {
    return *static_cast<TVxUns32*>(item);
}

void* iValue(void* item) {
    return static_cast<TVxUns8*>(item) + kiValueOffset;
}

EiElementContainerClassData* iTable(const ObjectClass* objectClass) {
    return EiElementContainer_GetClassData(objectClass);
}

// ---------------------------------------------------------------------------
// Slot assignment

TVxStatus iAssignSlot(ObjectClass* /*viewClass*/, ObjectClass* objectClass) {
    EiElementContainerClassData* table = iTable(objectClass);
    if (table == nullptr) {
        return kVxSuccess;
    }
    if (table->stateSize != 0) {
        table->slotShared = kVxFalse;
        // Freed slots are reused first, lowest index first. With classes {A, null, C} and
        // freeCount 1, a new class gets slot 1. With no free entry it would be appended as slot 3.
        if (gSlots.freeCount != 0) {
            for (TVxUns32 i = 0; i < gSlots.count; ++i) {
                if (gSlots.classes[i] == nullptr) {
                    gSlots.classes[i] = objectClass;
                    table->slotIndex = static_cast<TVxInt32>(i);
                    --gSlots.freeCount;
                    return kVxSuccess;
                }
            }
        }
        // The count is widened before 1 is added, so the size cannot wrap in 32 bits. gSlots is
        // written only after the call succeeds, so a failure leaves its count and pointer as they
        // were.
        auto* grown = static_cast<ObjectClass**>(
            EiMem_Reallocate(gSlots.classes, sizeof(ObjectClass*) * (size_t{gSlots.count} + 1)));
        if (grown == nullptr) {
            return kVxFailure;
        }
        gSlots.classes = grown;
        gSlots.classes[gSlots.count] = objectClass;
        table->slotIndex = static_cast<TVxInt32>(gSlots.count++);
        return kVxSuccess;
    }
    // A class without state of its own shares the slot of its nearest
    // ancestor below Shape that has one, keeping its own set methods.
    for (const ObjectClass* ancestor = objectClass->parent;
         ancestor != nullptr && ancestor->depth > 1 && ancestor->typePath[1] == kVxSharedTypeShape;
         ancestor = ancestor->parent) {
        const EiElementContainerClassData* lender = iTable(ancestor);
        // An ancestor that has no state or no slot is passed over and the search goes on upwards.
        // If none lends a slot, the class is left without one and registration still succeeds.
        if (lender == nullptr || lender->stateSize == 0 || lender->slotIndex < 0) {
            continue;
        }
        const TVxXViewStatePushMethod push = table->statePush;
        const TVxXViewStateSubmitMethod submit = table->stateSubmit;
        // The stored record is the lender's, so its size and the methods that initialise, send,
        // read and dispose it come along. Just statePush and stateSubmit may be the class's own,
        // and they must write the lender's layout.
        table->slotIndex = lender->slotIndex;
        table->stateSize = lender->stateSize;
        table->stateInit = lender->stateInit;
        table->stateSubmit = submit != nullptr ? submit : lender->stateSubmit;
        table->statePush = push != nullptr ? push : lender->statePush;
        table->stateUpdate = lender->stateUpdate;
        table->stateGet = lender->stateGet;
        table->statePop = lender->statePop;
        table->stateDelete = lender->stateDelete;
        // Tells iReleaseSlot that the slot belongs to the lender and must not be freed with this
        // class.
        table->slotShared = kVxTrue;
        break;
    }
    return kVxSuccess;
}

void iReleaseSlot(ObjectClass* /*viewClass*/, ObjectClass* objectClass) {
    EiElementContainerClassData* table = iTable(objectClass);
    if (table == nullptr || table->stateSize == 0 || table->slotShared || table->slotIndex < 0) {
        return;
    }
    const auto slot = static_cast<TVxUns32>(table->slotIndex);
    // The entry is cleared only if it still names this class, as the table may have been emptied
    // or the slot given to another class in the meantime.
    if (slot < gSlots.count && gSlots.classes[slot] == objectClass) {
        gSlots.classes[slot] = nullptr;
        ++gSlots.freeCount;
    }
    table->slotIndex = -1;
    // When each entry is free the array is dropped as well, so the next class to register starts
    // again at slot 0.
    if (gSlots.freeCount == gSlots.count) {
        EiViewState_ExitSlots();
    }
}

// ---------------------------------------------------------------------------
// Value stacks

void iDeleteStack(Object* view, EiViewSlotStack* stack, bool callDelete) {
    if (stack->values == nullptr) {
        return;
    }
    // Without callDelete the owner is not looked at, because its class may no longer exist.
    const EiElementContainerClassData* table = callDelete ? iTable(stack->owner) : nullptr;
    if (table != nullptr && table->stateDelete != nullptr) {
        // Values are disposed from the top down, each while it is still on the stack.
        while (void* item = EiPool_Top(stack->values)) {
            table->stateDelete(view, iValue(item));
            EiPool_Pop(stack->values);
        }
    }
    EiPool_Delete(stack->values, nullptr);
    *stack = EiViewSlotStack{};
}

// A stack holding the slot class's initial value at stamp 0.
TVxStatus iMakeStack(Object* view, EiViewSlotStack* stack, ObjectClass* owner) {
    const EiElementContainerClassData* table = iTable(owner);
    EiPool* values = EiPool_NewSized(kiValuesPerBlock, kiValueOffset + table->stateSize);
    void* item = EiPool_Push(values);
    if (item == nullptr) {
        EiPool_Delete(values, nullptr);
        return kVxFailure;
    }
    // Clears the stamp and the value together: stamp 0 lies below any pushed level, and stateInit
    // receives a zeroed record.
    memset(item, 0, kiValueOffset + table->stateSize);
    // stateInit is called without a null test, so a class with a non-zero stateSize has to supply
    // one.
    if (table->stateInit(view, iValue(item)) != kVxSuccess) {
        EiPool_Delete(values, nullptr);
        return kVxFailure;
    }
    *stack = EiViewSlotStack{owner, table->stateSize, values};
    return kVxSuccess;
}

// Makes the view's block cover the slot table as it is now: a state class
// registered after the view was made gets its stack here, before any of its
// values is set, flushed or read.
TVxStatus iCoverSlots(Object* view) {
    EiViewState* state = iState(view);
    if (state->slotCount < gSlots.count) {
        auto* grown = static_cast<EiViewSlotStack*>(
            EiMem_Reallocate(state->slots, sizeof(EiViewSlotStack) * size_t{gSlots.count}));
        if (grown == nullptr) {
            return kVxFailure;
        }
        // New entries get a null owner, which differs from any registered class, so the loop below
        // builds their stacks. Going from 2 slots to 3, entry 2 is cleared here and filled there.
        memset(grown + state->slotCount, 0, sizeof(EiViewSlotStack) * (gSlots.count - state->slotCount));
        // The array may have moved, so an EiViewSlotStack pointer taken before this call must not
        // be used after it. The values live in their own pools and are not affected.
        state->slots = grown;
        state->slotCount = gSlots.count;
    }
    for (TVxUns32 i = 0; i < gSlots.count; ++i) {
        EiViewSlotStack* stack = &state->slots[i];
        if (stack->owner == gSlots.classes[i]) {
            continue;
        }
        // The slot changed hands: the old class is gone and cannot be asked
        // to dispose its values.
        iDeleteStack(view, stack, false);
        // On failure the entry keeps a null owner, so the next call tries again. A free slot is
        // left without a stack.
        if (gSlots.classes[i] != nullptr && !iMakeStack(view, stack, gSlots.classes[i])) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// The stack of a slot, made when the slot is newer than the view's block.
EiViewSlotStack* iStack(Object* view, TVxUns32 slot) {
    EiViewState* state = iState(view);
    // Comparing owners catches a slot that was released and reused, which the count alone would
    // miss.
    if (slot >= state->slotCount || state->slots[slot].owner != EiViewState_GetSlotClass(slot)) {
        if (!iCoverSlots(view) || slot >= state->slotCount) {
            return nullptr;
        }
    }
    EiViewSlotStack* stack = &state->slots[slot];
    // A free slot has no values and gives null, so callers must test the result.
    return stack->values != nullptr ? stack : nullptr;
}

// ---------------------------------------------------------------------------
// Levels

EiViewStateLevel* iTopLevel(EiViewState* state) {
    return static_cast<EiViewStateLevel*>(EiPool_Top(state->levels));
}

// Every bit set holds at least one word, so that a copy of no bits has a
// word to clear.
TVxUns32 iWords(TVxUns32 bitCount) {
    return bitCount > 32 ? EiBitMask_Words(bitCount) : 1;
}

// Makes a level's bit set hold bitCount bits, for slots newer than it.
TVxStatus iCoverBits(EiViewStateLevel* level, TVxUns32 bitCount) {
    if (bitCount > level->bitCount) {
        // Both sizes are raised to at least 32 to match iWords, under which even an empty set owns
        // one word. Growing from 20 to 40 bits passes 32 and 40.
        TVxUns32* grown = EiBitMask_Resize(level->bits, level->bitCount > 32 ? level->bitCount : 32,
                                           bitCount > 32 ? bitCount : 32);
        if (grown == nullptr) {
            return kVxFailure;
        }
        level->bits = grown;
        level->bitCount = bitCount;
    }
    return kVxSuccess;
}

TVxStatus iSetBit(EiViewStateLevel* level, TVxUns32 bit) {
    // Bit n needs n + 1 bits of room. Bit 37 asks for 38 and is then set in word 1 as 1 << 5.
    if (!iCoverBits(level, bit + 1)) {
        return kVxFailure;
    }
    level->bits[bit / 32] |= 1u << (bit % 32);
    level->dirty = kVxTrue;
    return kVxSuccess;
}

// Without loop methods the answer is no, so a value set then is stored but not marked dirty.
TVxBoolean iRendererUpdates(Object* view, TVxUns32 slot) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    return methods != nullptr && EiBitMask_Test(methods->stateUpdateBits, methods->stateUpdateBitCount, slot);
}

void iFreeSpare(void* item) {
    EiMem_Free(static_cast<EiViewStateSpare*>(item)->bits);
}

// ---------------------------------------------------------------------------
// Slot observers

TVxStatus iObserve(ObjectClass* viewClass, TVxObjectType type) {
    return EiObjectHierarchy_AddClassUpdateMethods(viewClass, type, iAssignSlot, iReleaseSlot);
}

} // namespace

// ---------------------------------------------------------------------------
// Slot table

TVxStatus EiViewState_InitSlots(ObjectClass* viewClass) {
    // Starts from an empty table, so the classes reported to the observers are numbered from 0.
    EiViewState_ExitSlots();
    return iObserve(viewClass, kVxSharedTypeShape) && iObserve(viewClass, kVxSharedTypeSet) ? kVxSuccess
                                                                                            : kVxFailure;
}

void EiViewState_ExitSlots() {
    EiMem_Free(gSlots.classes);
    gSlots = iSlotTable{};
}

TVxUns32 EiViewState_GetSlotCount() {
    return gSlots.count;
}

// Gives null both for a free slot and for an index past the end.
ObjectClass* EiViewState_GetSlotClass(TVxUns32 slot) {
    return slot < gSlots.count ? gSlots.classes[slot] : nullptr;
}

// ---------------------------------------------------------------------------
// The block of a view

TVxStatus EiViewState_New(Object* view) {
    // Cleared memory means depth 0, no slots and null pools, so iCoverSlots can grow from nothing
    // and EiViewState_Delete can take apart a half-built block.
    auto* state = static_cast<EiViewState*>(EiMem_AllocateClear(sizeof(EiViewState)));
    if (state == nullptr) {
        return kVxFailure;
    }
    // Attached before it is filled, because iCoverSlots and EiViewState_Delete both reach the
    // block through the view.
    EiView_GetData(view)->state = state;
    state->levels = EiPool_New(sizeof(EiViewStateLevel));
    state->changedSlots = EiPool_New(sizeof(TVxUns32));
    state->spares = EiPool_New(sizeof(EiViewStateSpare));
    if (state->levels == nullptr || state->changedSlots == nullptr || state->spares == nullptr ||
        !iCoverSlots(view)) {
        EiViewState_Delete(view);
        return kVxFailure;
    }
    return kVxSuccess;
}

void EiViewState_Delete(Object* view) {
    EiViewState* state = iState(view);
    if (state == nullptr) {
        return;
    }
    // The bit sets are freed by hand because the levels pool is deleted without an item callback.
    // The spares use iFreeSpare for the same purpose.
    while (EiViewStateLevel* level = iTopLevel(state)) {
        EiMem_Free(level->bits);
        EiPool_Pop(state->levels);
    }
    EiPool_Delete(state->levels, nullptr);
    EiPool_Delete(state->changedSlots, nullptr);
    EiPool_Delete(state->spares, iFreeSpare);
    for (TVxUns32 i = 0; i < state->slotCount; ++i) {
        // stateDelete runs only if the class that made the stack still holds the slot. Otherwise
        // the memory is released without asking it.
        iDeleteStack(view, &state->slots[i], state->slots[i].owner == EiViewState_GetSlotClass(i));
    }
    EiMem_Free(state->slots);
    EiMem_Free(state);
    EiView_GetData(view)->state = nullptr;
}

TVxUns32 EiViewState_GetDepth(Object* view) {
    return iState(view)->depth;
}

// Pushing copies no values, just the dirty bits. The spare is peeked at first and popped only once
// the level exists, so a failed push leaves the spares intact.
TVxStatus EiViewState_Push(Object* view) {
    EiViewState* state = iState(view);
    const TVxUns32 bitCount = gSlots.count;
    auto* spare = static_cast<EiViewStateSpare*>(EiPool_Top(state->spares));
    TVxUns32* bits = nullptr;
    if (spare != nullptr && spare->bitCount >= bitCount) {
        bits = spare->bits;
    } else {
        bits = static_cast<TVxUns32*>(EiMem_Allocate(sizeof(TVxUns32) * iWords(bitCount)));
        if (bits == nullptr) {
            return kVxFailure;
        }
        spare = nullptr;
    }
    // Whole words are cleared, not just bitCount bits, because iCoverBits may later bring the rest
    // of the last word into use.
    memset(bits, 0, sizeof(TVxUns32) * iWords(bitCount));
    TVxBoolean dirty = kVxTrue;
    if (const EiViewStateLevel* below = iTopLevel(state)) {
        dirty = below->dirty;
        // The smaller count is copied, so slots added since the level below was pushed start
        // clear: with 3 bits below and 5 slots now, bits 3 and 4 stay 0. The levels then hold
        // separate copies, and a flush up here does not clear the bits below.
        EiBitMask_CopyBits(below->bits, bits, below->bitCount < bitCount ? below->bitCount : bitCount);
    } else if (const TVxRendererClassData* methods = EiView_GetLoopMethods(view)) {
        // The pass level: every slot the renderer updates starts dirty.
        const TVxUns32 count =
            methods->stateUpdateBitCount < bitCount ? methods->stateUpdateBitCount : bitCount;
        if (methods->stateUpdateBits != nullptr) {
            EiBitMask_CopyBits(methods->stateUpdateBits, bits, count);
        }
    }
    auto* level = static_cast<EiViewStateLevel*>(EiPool_Push(state->levels));
    if (level == nullptr) {
        // A null spare means the array was allocated above and is still owned here. Otherwise it
        // still belongs to the spares.
        if (spare == nullptr) {
            EiMem_Free(bits);
        }
        return kVxFailure;
    }
    *level = EiViewStateLevel{0, dirty, bitCount, bits};
    // The first level has depth 1, above the stamp 0 of the initial values, so a set at any level
    // copies them instead of overwriting them.
    ++state->depth;
    if (spare != nullptr) {
        EiPool_Pop(state->spares);
    }
    return kVxSuccess;
}

void EiViewState_Pop(Object* view) {
    EiViewState* state = iState(view);
    EiViewStateLevel* top = iTopLevel(state);
    if (top == nullptr) {
        return;
    }
    // Copied out because the level's fields are still needed after its pool item has gone.
    const EiViewStateLevel popped = *top;
    EiPool_Pop(state->levels);
    EiViewStateLevel* below = iTopLevel(state);
    // Changes that were never flushed stay pending below.
    if (below != nullptr && popped.dirty && iCoverBits(below, popped.bitCount)) {
        for (TVxUns32 word = 0; word < EiBitMask_Words(popped.bitCount); ++word) {
            below->bits[word] |= popped.bits[word];
        }
        below->dirty = kVxTrue;
    }
    // The bit set changes owner here, after its bits have been merged below. If the spare cannot
    // be stored, the array is freed.
    auto* spare = static_cast<EiViewStateSpare*>(EiPool_Push(state->spares));
    if (spare != nullptr) {
        *spare = EiViewStateSpare{popped.bitCount, popped.bits};
    } else {
        EiMem_Free(popped.bits);
    }
    // Undoes this level's changes, newest first. Each entry stands for exactly one value pushed by
    // EiView_SetState, so the two stacks must shrink together.
    for (TVxUns32 i = 0; i < popped.changedCount; ++i) {
        const TVxUns32 slot = *static_cast<TVxUns32*>(EiPool_Top(state->changedSlots));
        EiViewSlotStack* stack = slot < state->slotCount ? &state->slots[slot] : nullptr;
        if (stack != nullptr && stack->values != nullptr) {
            const EiElementContainerClassData* table = iTable(stack->owner);
            if (table->stateDelete != nullptr) {
                // Must run before the pop below, while the value is still on its stack.
                table->stateDelete(view, iValue(EiPool_Top(stack->values)));
            }
            // The restored value must reach the renderer again.
            if (below != nullptr && iRendererUpdates(view, slot)) {
                iSetBit(below, slot);
            }
            EiPool_Pop(stack->values);
        }
        EiPool_Pop(state->changedSlots);
    }
    --state->depth;
}

void EiViewState_Reset(Object* view) {
    // Depth is read again each time round, since each pop lowers it by one. At 0 the initial
    // values are back in force.
    while (iState(view)->depth > 0) {
        EiViewState_Pop(view);
    }
}

// ---------------------------------------------------------------------------
// Setting, flushing and reading values

TVxStatus EiView_SetState(Object* view, ObjectClass* stateClass, Object* object, const void* data) {
    const EiElementContainerClassData* table = iTable(stateClass);
    // A class without a slot has nothing to store, which counts as success and not as an error.
    if (table == nullptr || table->slotIndex < 0) {
        return kVxSuccess;
    }
    EiViewState* state = iState(view);
    const auto slot = static_cast<TVxUns32>(table->slotIndex);
    EiViewSlotStack* stack = iStack(view, slot);
    EiViewStateLevel* level = iTopLevel(state);
    // At least one level must be pushed, otherwise the set fails and the initial value is
    // untouched.
    if (stack == nullptr || level == nullptr) {
        return kVxFailure;
    }
    // Marked before the value is written, so running out of memory for the bit leaves the value
    // unchanged.
    if (iRendererUpdates(view, slot) && !iSetBit(level, slot)) {
        return kVxFailure;
    }
    void* top = EiPool_Top(stack->values);
    // At depth 2 with a top stamp of 1, a new item stamped 2 is pushed and changedCount goes up by
    // one. A second set at depth 2 finds stamp 2 and writes in place, so the pop removes just one
    // item.
    if (iStamp(top) < state->depth) {
        // Copy on write: the value in force belongs to an outer level.
        auto* changed = static_cast<TVxUns32*>(EiPool_Push(state->changedSlots));
        // The slot entry and the value are pushed as a pair. Each failure path below takes back
        // whatever was pushed, or EiViewState_Pop would remove the wrong items.
        void* item = changed != nullptr ? EiPool_Push(stack->values) : nullptr;
        if (item == nullptr) {
            if (changed != nullptr) {
                EiPool_Pop(state->changedSlots);
            }
            return kVxFailure;
        }
        *changed = slot;
        iStamp(item) = state->depth;
        // Without a statePush the data is taken as a whole record and must be stateSize bytes
        // long. A statePush also receives the outer value, so it can build the new one from it.
        if (table->statePush == nullptr) {
            memcpy(iValue(item), data, stack->stateSize);
        } else if (!table->statePush(view, iValue(top), iValue(item), stateClass, object, data)) {
            EiPool_Pop(stack->values);
            EiPool_Pop(state->changedSlots);
            return kVxFailure;
        }
        ++level->changedCount;
        return kVxSuccess;
    }
    // The slot is already on this level's changed list, or holds the initial value at depth 0, so
    // nothing is counted here.
    if (table->stateSubmit == nullptr) {
        memcpy(iValue(top), data, stack->stateSize);
        return kVxSuccess;
    }
    return table->stateSubmit(view, iValue(top), stateClass, object, data) ? kVxSuccess : kVxFailure;
}

TVxStatus EiView_FlushDirtyState(Object* view) {
    EiViewStateLevel* level = iTopLevel(iState(view));
    if (level == nullptr || !level->dirty) {
        return kVxSuccess;
    }
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    void* rendererData = EiView_GetLoopRendererPrivate(view);
    // Lowest slot first, so the renderer hears the values in slot order.
    for (TVxUns32 word = 0; word < EiBitMask_Words(level->bitCount); ++word) {
        while (level->bits[word] != 0) {
            const TVxUns32 bit = static_cast<TVxUns32>(std::countr_zero(level->bits[word]));
            // Clears the lowest set bit, the one just found. If word 1 holds 1010 in binary, bit 1
            // gives slot 33 and 1000 remains, then bit 3 gives slot 35 and the loop ends.
            level->bits[word] &= level->bits[word] - 1;
            const TVxUns32 slot = word * 32 + bit;
            EiViewSlotStack* stack = iStack(view, slot);
            if (stack == nullptr) {
                continue; // a slot whose class has gone
            }
            void* value = iValue(EiPool_Top(stack->values));
            const EiElementContainerClassData* table = iTable(stack->owner);
            // The class's own stateUpdate takes precedence over the renderer's table. If neither
            // has a method, the bit is simply dropped.
            if (table->stateUpdate != nullptr) {
                if (!table->stateUpdate(view, value)) {
                    return kVxFailure;
                }
            } else if (methods != nullptr && methods->stateUpdateTable != nullptr) {
                auto update = reinterpret_cast<TVxXRendererUpdateMethod>(
                    EiIndexTable_Get(methods->stateUpdateTable, slot));
                if (update != nullptr && update(view, rendererData, value) != kVxSuccess) {
                    return kVxFailure;
                }
            }
        }
    }
    // Reached only after a full scan. An early return leaves dirty set, so slots not yet visited
    // are still sent by the next flush.
    level->dirty = kVxFalse;
    return kVxSuccess;
}

void* EiView_GetStatePointer(Object* view, ObjectClass* stateClass) {
    const EiElementContainerClassData* table = iTable(stateClass);
    if (table == nullptr || table->slotIndex < 0) {
        return nullptr;
    }
    EiViewSlotStack* stack = iStack(view, static_cast<TVxUns32>(table->slotIndex));
    // Points into the stack itself, so it is good only until that item is popped or the stack
    // deleted. A set at a deeper level goes to a new item, and this pointer then still shows the
    // outer value.
    return stack != nullptr ? iValue(EiPool_Top(stack->values)) : nullptr;
}

TVxStatus EiView_GetState(Object* view, ObjectClass* stateClass, void* destination) {
    void* value = EiView_GetStatePointer(view, stateClass);
    if (value == nullptr) {
        return kVxFailure;
    }
    const EiElementContainerClassData* table = iTable(stateClass);
    if (table->stateGet != nullptr) {
        return table->stateGet(view, value, destination);
    }
    // Without a stateGet the raw record is copied, so the destination must have room for stateSize
    // bytes.
    memcpy(destination, value, table->stateSize);
    return kVxSuccess;
}
