// The update and draw tables of a renderer class's method record. Each is
// kept by class observers, so that it covers the style, shader, attribute,
// camera, light and geometry classes that exist when the renderer registers
// and those that register later, and loses a class that goes.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiRenderer.h"

namespace {

// The record is looked up from the class at each use. The observer functions get just the renderer
// class and the class that came or went, so this is their way to the tables.
TVxRendererClassData* iRecord(ObjectClass* rendererClass) {
    return EiRendererClass_GetData(rendererClass);
}

// Sets or clears one bit of a growable bit set.
TVxStatus iSetBit(TVxUns32** bits, TVxUns32* count, TVxUns32 bit) {
    // The set grows to just the bit asked for. Setting bit 37 in a set of 10 makes the count 38
    // and then sets bit 5 of word 1. When the set cannot grow, pointer and count stay unchanged.
    if (bit >= *count) {
        TVxUns32* grown = EiBitMask_Resize(*bits, *count, bit + 1);
        if (grown == nullptr) {
            return kVxFailure;
        }
        *bits = grown;
        *count = bit + 1;
    }
    (*bits)[bit / 32] |= 1u << (bit % 32);
    return kVxSuccess;
}

void iClearBit(TVxUns32* bits, TVxUns32 count, TVxUns32 bit) {
    // A bit beyond the count was not set, so there is nothing to clear, and the set is not grown
    // for it.
    if (bits != nullptr && bit < count) {
        bits[bit / 32] &= ~(1u << (bit % 32));
    }
}

TVxStatus iTableSet(EiIndexTable** table, TVxUns32 index, TVxFunctionPointer method) {
    // The table is created with its first method. A null table therefore means that no method has
    // been entered, and code that reads or clears one has to allow for that.
    if (*table == nullptr && (*table = EiIndexTable_New()) == nullptr) {
        return kVxFailure;
    }
    return EiIndexTable_Set(*table, index, reinterpret_cast<void*>(method));
}

void iTableClear(EiIndexTable* table, TVxUns32 index) {
    if (table != nullptr) {
        EiIndexTable_Clear(table, index);
    }
}

// The index of a camera, light or geometry class among the subclasses of its
// family; -1 for the family itself and for classes further down, whose
// indices would collide with those of the family's children.
TVxInt32 iFamilyIndex(const ObjectClass* objectClass, TVxObjectType family) {
    const ObjectClass* parent = objectClass->parent;
    // With the geometry family, a direct subclass gives its sibling index, while a class derived
    // from that subclass has a different parent type and gives -1.
    return parent != nullptr && EiObjectClass_GetLeafType(parent) == family ? objectClass->siblingIndex : -1;
}

// ---------------------------------------------------------------------------
// Styles and shaders: the state update table, by view-state slot

TVxStatus iSlotAdd(ObjectClass* rendererClass, ObjectClass* stateClass, TVxMetaHandler handler) {
    TVxRendererClassData* record = iRecord(rendererClass);
    const EiElementContainerClassData* table = EiElementContainer_GetClassData(stateClass);
    // A state class without a slot in the view state cannot be tracked by slot. This is success
    // and not failure, since the observer must not make registration fail over a class that does
    // not concern it.
    if (handler == nullptr || table == nullptr || table->slotIndex < 0) {
        return kVxSuccess;
    }
    const TVxFunctionPointer method = handler(EiObjectClass_GetLeafType(stateClass));
    const auto slot = static_cast<TVxUns32>(table->slotIndex);
    // No method means that the renderer does not want updates for this state. When several classes
    // share one slot, the first method entered stays and the later ones are passed over.
    if (method == nullptr ||
        (table->slotShared && EiIndexTable_Get(record->stateUpdateTable, slot) != nullptr)) {
        return kVxSuccess;
    }
    // The table holds the method and the bit marks the slot as one to update, so the two have to
    // be set together.
    return iTableSet(&record->stateUpdateTable, slot, method) &&
                   iSetBit(&record->stateUpdateBits, &record->stateUpdateBitCount, slot)
               ? kVxSuccess
               : kVxFailure;
}

void iSlotRemove(ObjectClass* rendererClass, ObjectClass* stateClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    const EiElementContainerClassData* table = EiElementContainer_GetClassData(stateClass);
    // A shared slot keeps its method when one of its classes goes, because another class may still
    // depend on it.
    if (table == nullptr || table->slotIndex < 0 || table->slotShared ||
        record->stateUpdateTable == nullptr) {
        return;
    }
    const auto slot = static_cast<TVxUns32>(table->slotIndex);
    iTableClear(record->stateUpdateTable, slot);
    iClearBit(record->stateUpdateBits, record->stateUpdateBitCount, slot);
}

// The style and shader observers differ in the metahandler they ask; both write to the same state
// table, and iSlotRemove serves both.
TVxStatus iStyleAdd(ObjectClass* rendererClass, ObjectClass* styleClass) {
    return iSlotAdd(rendererClass, styleClass, iRecord(rendererClass)->styleUpdate);
}

TVxStatus iShaderAdd(ObjectClass* rendererClass, ObjectClass* shaderClass) {
    return iSlotAdd(rendererClass, shaderClass, iRecord(rendererClass)->shaderUpdate);
}

// ---------------------------------------------------------------------------
// Attributes, by attribute index

TVxStatus iAttributeAdd(ObjectClass* rendererClass, ObjectClass* attributeClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    // A negative index means the attribute class has no slot, and it is skipped.
    const TVxInt32 index = EiAttributeType_ToSlot(attributeClass);
    if (index < 0) {
        return kVxSuccess;
    }
    const auto slot = static_cast<TVxUns32>(index);
    // The bit set covers the index even when the renderer does not update it.
    if (slot >= record->attributeUpdateBitCount) {
        TVxUns32* grown =
            EiBitMask_Resize(record->attributeUpdateBits, record->attributeUpdateBitCount, slot + 1);
        if (grown == nullptr) {
            return kVxFailure;
        }
        record->attributeUpdateBits = grown;
        record->attributeUpdateBitCount = slot + 1;
    }
    // The handler is called without a null check because this observer is installed just for
    // classes that have an attributeUpdate. By now the bit set reaches the slot: for slot 9 and an
    // old count of 4 the count has become 10, with the bit still clear if no method comes back.
    const TVxFunctionPointer method = record->attributeUpdate(EiElementClass_GetData(attributeClass)->type);
    if (method == nullptr) {
        return kVxSuccess;
    }
    return iTableSet(&record->attributeUpdateTable, slot, method) &&
                   iSetBit(&record->attributeUpdateBits, &record->attributeUpdateBitCount, slot)
               ? kVxSuccess
               : kVxFailure;
}

void iAttributeRemove(ObjectClass* rendererClass, ObjectClass* attributeClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    const TVxInt32 index = EiAttributeType_ToSlot(attributeClass);
    // The bit set keeps its length when an attribute class goes, so its count still covers the
    // index.
    if (index >= 0) {
        iTableClear(record->attributeUpdateTable, static_cast<TVxUns32>(index));
        iClearBit(record->attributeUpdateBits, record->attributeUpdateBitCount, static_cast<TVxUns32>(index));
    }
}

// ---------------------------------------------------------------------------
// Transform and attribute-set states, which send their values themselves

bool iSendsItself(const TVxRendererClassData* record, const ObjectClass* stateClass) {
    // Transforms count when the renderer takes matrix updates and attribute sets when it takes
    // attribute updates. These states need no method in the state table, just their bit.
    const TVxObjectType type = EiObjectClass_GetLeafType(stateClass);
    return (type == kVxShapeTypeTransform && record->matrixUpdate != nullptr) ||
           (type == kVxSetTypeAttribute && record->attributeUpdate != nullptr);
}

TVxStatus iStateAdd(ObjectClass* rendererClass, ObjectClass* stateClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    const EiElementContainerClassData* table = EiElementContainer_GetClassData(stateClass);
    // The observers for sets and shapes watch whole families, so most of the filtering happens
    // here; other classes are passed over with success.
    if (!iSendsItself(record, stateClass) || table == nullptr || table->slotIndex < 0) {
        return kVxSuccess;
    }
    return iSetBit(&record->stateUpdateBits, &record->stateUpdateBitCount,
                   static_cast<TVxUns32>(table->slotIndex));
}

void iStateRemove(ObjectClass* rendererClass, ObjectClass* stateClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    const EiElementContainerClassData* table = EiElementContainer_GetClassData(stateClass);
    // The same test as in iStateAdd. Without it, the removal of some other shape class could clear
    // a bit that iSlotAdd had set for its slot.
    if (iSendsItself(record, stateClass) && table != nullptr && table->slotIndex >= 0) {
        iClearBit(record->stateUpdateBits, record->stateUpdateBitCount,
                  static_cast<TVxUns32>(table->slotIndex));
    }
}

// ---------------------------------------------------------------------------
// Cameras, lights and geometry, by subclass index

template <TVxMetaHandler TVxRendererClassData::*Handler, EiIndexTable* TVxRendererClassData::*Table,
          TVxObjectType Family>
TVxStatus iDrawnAdd(ObjectClass* rendererClass, ObjectClass* drawnClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    // Classes further down the family have no entry of their own, and a draw lookup for them finds
    // nothing.
    const TVxInt32 index = iFamilyIndex(drawnClass, Family);
    if (index < 0) {
        return kVxSuccess;
    }
    // The template arguments choose the handler and the table in the record, so one body serves
    // cameras, lights and geometry. The handler is not null, because the observer is installed
    // just when the class has one.
    const TVxFunctionPointer method = (record->*Handler)(EiObjectClass_GetLeafType(drawnClass));
    return method != nullptr ? iTableSet(&(record->*Table), static_cast<TVxUns32>(index), method)
                             : kVxSuccess;
}

template <EiIndexTable* TVxRendererClassData::*Table, TVxObjectType Family>
void iDrawnRemove(ObjectClass* rendererClass, ObjectClass* drawnClass) {
    const TVxInt32 index = iFamilyIndex(drawnClass, Family);
    if (index >= 0) {
        iTableClear(iRecord(rendererClass)->*Table, static_cast<TVxUns32>(index));
    }
}

// A class type to watch, with the functions to call when a class of that kind comes or goes. The
// members are passed on one by one, so the structure itself can be a local variable.
struct iObserver {
    TVxObjectType target;
    EiClassAddFunction add;
    EiClassRemoveFunction remove;
};

TVxStatus iObserve(ObjectClass* rendererClass, const iObserver& observer) {
    return EiObjectHierarchy_AddClassUpdateMethods(rendererClass, observer.target, observer.add,
                                                   observer.remove);
}

} // namespace

TVxStatus EiRendererClass_BuildUpdateTables(ObjectClass* rendererClass) {
    // Needs a record whose metahandlers are filled in and whose tables are still empty, as
    // EiRendererClass_Register leaves it.
    TVxRendererClassData* record = iRecord(rendererClass);
    using R = TVxRendererClassData;
    const iObserver styles = {kVxShapeTypeStyle, iStyleAdd, iSlotRemove};
    const iObserver shaders = {kVxShapeTypeShader, iShaderAdd, iSlotRemove};
    const iObserver attributes = {kVxElementTypeAttribute, iAttributeAdd, iAttributeRemove};
    const iObserver sets = {kVxSharedTypeSet, iStateAdd, iStateRemove};
    const iObserver shapes = {kVxSharedTypeShape, iStateAdd, iStateRemove};
    const iObserver cameras = {kVxShapeTypeCamera,
                               iDrawnAdd<&R::cameraMetaHandler, &R::cameraTable, kVxShapeTypeCamera>,
                               iDrawnRemove<&R::cameraTable, kVxShapeTypeCamera>};
    const iObserver lights = {kVxShapeTypeLight,
                              iDrawnAdd<&R::lightMetaHandler, &R::lightTable, kVxShapeTypeLight>,
                              iDrawnRemove<&R::lightTable, kVxShapeTypeLight>};
    const iObserver geometry = {kVxShapeTypeGeometry,
                                iDrawnAdd<&R::geometryMetaHandler, &R::geometryTable, kVxShapeTypeGeometry>,
                                iDrawnRemove<&R::geometryTable, kVxShapeTypeGeometry>};
    // A family is observed just when the renderer has a handler for it, which is why the add
    // functions can call the handler unchecked. The first failure skips the rest.
    bool ok = (record->styleUpdate == nullptr || iObserve(rendererClass, styles)) &&
              (record->shaderUpdate == nullptr || iObserve(rendererClass, shaders)) &&
              (record->attributeUpdate == nullptr || iObserve(rendererClass, attributes));
    if (ok && record->matrixUpdate != nullptr) {
        // The matrix methods are a fixed list, so they are fetched once here without an observer.
        // Bit i of the mask says that entry i has a method: one at index 2 adds 4 to the mask.
        for (TVxUns32 i = 0; i < kVxMatrixIndexCount; ++i) {
            record->matrixUpdateTable[i] =
                EiMethod_As<TVxXRendererUpdateMatrixMethod>(record->matrixUpdate(kVxXMatrixUpdateCodes[i]));
            if (record->matrixUpdateTable[i] != nullptr) {
                record->matrixUpdateMask |= 1u << i;
            }
        }
    }
    // Either handler calls for both observers; iSendsItself then decides which state classes
    // matter for the handlers that are present.
    if (ok && (record->attributeUpdate != nullptr || record->matrixUpdate != nullptr)) {
        ok = iObserve(rendererClass, sets) && iObserve(rendererClass, shapes);
    }
    ok = ok && (record->cameraMetaHandler == nullptr || iObserve(rendererClass, cameras)) &&
         (record->lightMetaHandler == nullptr || iObserve(rendererClass, lights)) &&
         (record->geometryMetaHandler == nullptr || iObserve(rendererClass, geometry));
    // The tables may be partly filled by now, so they are released here and the caller has no
    // tables to clean up after a failure.
    if (!ok) {
        EiRendererClass_FreeUpdateTables(rendererClass);
        return kVxFailure;
    }
    return kVxSuccess;
}

// Releases what the observers built up but leaves the methods and metahandlers in the record
// alone.
void EiRendererClass_FreeUpdateTables(ObjectClass* rendererClass) {
    TVxRendererClassData* record = iRecord(rendererClass);
    EiMem_Free(record->stateUpdateBits);
    EiIndexTable_Delete(record->stateUpdateTable);
    EiMem_Free(record->attributeUpdateBits);
    EiIndexTable_Delete(record->attributeUpdateTable);
    EiIndexTable_Delete(record->cameraTable);
    EiIndexTable_Delete(record->lightTable);
    EiIndexTable_Delete(record->geometryTable);
    // Pointers and counts are reset so that a second call, or a remove function that runs later,
    // finds empty tables and not freed memory.
    record->stateUpdateBits = nullptr;
    record->stateUpdateBitCount = 0;
    record->stateUpdateTable = nullptr;
    record->attributeUpdateBits = nullptr;
    record->attributeUpdateBitCount = 0;
    record->attributeUpdateTable = nullptr;
    record->matrixUpdateMask = 0;
    for (TVxXRendererUpdateMatrixMethod& method : record->matrixUpdateTable) {
        method = nullptr;
    }
    record->cameraTable = nullptr;
    record->lightTable = nullptr;
    record->geometryTable = nullptr;
}

TVxXRendererDrawGeometryMethod EiRendererClass_GetGeometryMethod(const TVxRendererClassData* record,
                                                                 const ObjectClass* geometryClass) {
    // Gives null when the renderer entered no geometry methods, when the class is not a direct
    // subclass of geometry, or when it has no entry. EiRenderer_SubmitGeometryDefault takes null
    // as the sign to decompose the geometry.
    const TVxInt32 index = iFamilyIndex(geometryClass, kVxShapeTypeGeometry);
    if (record->geometryTable == nullptr || index < 0) {
        return nullptr;
    }
    // Turns the stored pointer back into the type it is called as; iTableSet had stored it as a
    // plain void pointer.
    return reinterpret_cast<TVxXRendererDrawGeometryMethod>(
        EiIndexTable_Get(record->geometryTable, static_cast<TVxUns32>(index)));
}
