// The picking loop: a PickRenderer made for one loop follows the group path
// of the submitted scene, hands every geometry to its class's pick method
// for the pick's kind (or picks it through its decomposition), and after
// each outermost geometry moves that geometry's best hit into the list.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/view/EiPick.h"
#include "lib3d/view/EiView.h"

namespace {

// Tracks where a picking traversal stands, so that pick methods and callers can ask which group
// path and geometry are current. A view loop drives the renderer through its method table: a pass
// starts the pick, group calls push, update and pop path positions, and geometry calls collect
// hits. That state sits in one iPickRendererData, which the EiView_GetPick functions look up
// through the view and read while the loop runs. The class must be registered before picking can
// start, and frame start, cancel, pass end and deletion reset the path.
enum : TVxObjectType { kiTypePickRenderer = VxFourCC("Rdpk"), kiTypeDisplayGroup = VxFourCC("dspg") };
enum : TVxUns32 { kiFirstPathCapacity = 8, kiPathGrowth = 8 };

// Instance data of a PickRenderer.
struct iPickRendererData {
    Object* pick; // not a reference
    TVxInt32 pickClassIndex;
    // Counted reference to the outermost group on the path; null means that no path is open.
    Object* pathRoot;
    // Index of the innermost open group's position, not a count: with one group open it is 0, and
    // the path has pathDepth + 1 entries.
    TVxUns32 pathDepth;
    TVxUns32 positionCapacity;
    TVxGroupPosition* positions;
    // Number of geometry calls in progress; above 0, a further call is part of the decomposition
    // of the recorded geometry.
    TVxUns32 geometryNesting;
    ObjectClass* geometryClass;
    // Counted reference held only while the outermost geometry is being picked; null if that
    // geometry was submitted without an object.
    Object* geometry;
    // Borrowed from the submit call, so it is cleared as soon as that call is finished.
    const void* geometryData;
};

ObjectClass* gPickRendererClass = nullptr;

// Zeroing the nesting matters after an abandoned traversal: with a leftover count, the next
// geometry would not be seen as outermost and its hits would never be flushed.
void iClearGeometry(iPickRendererData* data) {
    data->geometryNesting = 0;
    data->geometryClass = nullptr;
    EiObject_DisposeAndClear(&data->geometry);
    data->geometryData = nullptr;
}

// Keeps the positions array and its capacity, so later frames reuse the allocation; only deletion
// frees it.
void iClearPath(iPickRendererData* data) {
    EiObject_DisposeAndClear(&data->pathRoot);
    data->pathDepth = 0;
    iClearGeometry(data);
}

TVxStatus iRenderer_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    *data = iPickRendererData{};
    auto* pick = static_cast<Object*>(const_cast<void*>(initData));
    // The order counts: theClass may only be read once the pointer is known to be non-null and
    // live. The exported start function leaves checking the pick to this test.
    if (pick == nullptr || !EiObject_IsLive(pick) ||
        !EiObjectClass_IsType(pick->theClass, kVxObjectTypePick)) {
        EiError_Post(kVxErrorInvalidObjectType, "Pick renderer requires a pick object.");
        return kVxFailure;
    }
    data->pick = pick;
    data->pickClassIndex = pick->theClass->siblingIndex;
    data->positionCapacity = kiFirstPathCapacity;
    data->positions = static_cast<TVxGroupPosition*>(
        EiMem_Allocate(sizeof(TVxGroupPosition) * size_t{kiFirstPathCapacity}));
    return data->positions != nullptr ? kVxSuccess : kVxFailure;
}

void iRenderer_Delete(TVxObject, void* privateData) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    // Drops the counted references to root and geometry first. The pick is merely forgotten,
    // because no reference was taken on it.
    iClearPath(data);
    EiMem_Free(data->positions);
    data->positions = nullptr;
    data->pick = nullptr;
    data->pickClassIndex = -1;
}

TVxStatus iRenderer_StartFrame(TVxViewObject, void* privateData, TVxDrawContextObject) {
    iClearPath(static_cast<iPickRendererData*>(privateData));
    return kVxSuccess;
}

void iRenderer_Cancel(TVxViewObject, void* privateData) {
    iClearPath(static_cast<iPickRendererData*>(privateData));
}

TVxStatus iRenderer_StartPass(TVxViewObject view, void* privateData, TVxCameraObject, TVxGroupObject) {
    return EiPick_Start(static_cast<iPickRendererData*>(privateData)->pick, view);
}

TVxViewStatus iRenderer_EndPass(TVxViewObject view, void* privateData) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    if (!EiPick_End(data->pick, view)) {
        return kVxViewStatusError;
    }
    // The path is no longer needed once the pick has ended. The result is either an error or done,
    // so this renderer never asks for another traversal.
    iClearPath(data);
    return kVxViewStatusDone;
}

// Stores the group's position at the current depth, growing the array.
TVxStatus iStorePosition(iPickRendererData* data, TVxGroupPosition position) {
    // Depth is an index, so equality already means the array is full: at depth 8 with capacity 8
    // it grows to 16 entries.
    if (data->pathDepth >= data->positionCapacity) {
        const TVxUns32 capacity = data->pathDepth + kiPathGrowth;
        auto* grown = static_cast<TVxGroupPosition*>(
            EiMem_Reallocate(data->positions, sizeof(TVxGroupPosition) * size_t{capacity}));
        // The result is kept in a local until it is known to be good, so a failed growth does not
        // overwrite the recorded array with null.
        if (grown == nullptr) {
            return kVxFailure;
        }
        data->positions = grown;
        data->positionCapacity = capacity;
    }
    data->positions[data->pathDepth] = position;
    return kVxSuccess;
}

TVxStatus iRenderer_BeginGroup(TVxViewObject view, void* privateData, TVxGroupObject group,
                               TVxGroupPosition* position, TVxObject* firstChild) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    *firstChild = nullptr;
    // Only display groups carry a state to query. One whose picked bit is off returns success with
    // no first child, before the path is touched, so its contents are skipped without an error.
    if (EiObjectClass_IsType(group->theClass, kiTypeDisplayGroup)) {
        TVxDisplayGroupState state = 0;
        EiDisplayGroup_GetState(group, &state);
        if (!(state & kVxDisplayGroupStateMaskIsPicked)) {
            return kVxSuccess;
        }
    }
    const TVxStatus status = EiRenderer_BeginGroupDefault(view, privateData, group, position, firstChild);
    // A group without children adds no path level, so the depth moves only for groups that have
    // something to traverse.
    if (status != kVxSuccess || *firstChild == nullptr) {
        return status;
    }
    // The first group entered becomes the root at depth 0; each group nested in it goes one
    // deeper. Root, child and grandchild get the indices 0, 1 and 2.
    if (data->pathRoot == nullptr) {
        data->pathRoot = EiShared_GetReference(group);
        data->pathDepth = 0;
    } else {
        ++data->pathDepth;
    }
    if (!iStorePosition(data, *position)) {
        // Without its position the root would leave a path with an invalid first entry, so the
        // path is closed again.
        if (data->pathDepth == 0) {
            EiObject_DisposeAndClear(&data->pathRoot);
        }
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus iRenderer_EndGroup(TVxViewObject view, void* privateData, TVxGroupObject group,
                             TVxGroupPosition* position, TVxObject* child) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    // The default method advances position and child to the next member, so this runs after each
    // child and not just once per group.
    const TVxStatus status = EiRenderer_EndGroupDefault(view, privateData, group, position, child);
    if (status != kVxSuccess) {
        iClearPath(data);
        return status;
    }
    if (data->pathRoot == nullptr) {
        return kVxSuccess;
    }
    // Overwrites the entry at the same depth, so that the path names the child about to be
    // visited.
    if (!iStorePosition(data, *position)) {
        return kVxFailure;
    }
    // A further child means the group is still open and its level must stay; only a null child
    // lets the code below pop it.
    if (*child != nullptr) {
        return kVxSuccess;
    }
    if (group == data->pathRoot) {
        EiObject_DisposeAndClear(&data->pathRoot);
        data->pathDepth = 0;
    } else if (data->pathDepth > 0) {
        --data->pathDepth;
    }
    return kVxSuccess;
}

TVxStatus iRenderer_Geometry(TVxViewObject view, void* privateData, TVxObjectClass geometryClass,
                             TVxObject geometry, const void* publicData) {
    auto* data = static_cast<iPickRendererData*>(privateData);
    // Taken before the counter rises. If a geometry decomposes into two parts that are submitted
    // back here, the counter goes 1, 2, 1, 2, 1, 0, and only the first call records the geometry
    // and flushes, so hits on the parts count for the whole.
    const bool outermost = data->geometryNesting == 0;
    if (outermost) {
        data->geometryClass = geometryClass;
        data->geometry = EiShared_ShareOrNull(geometry);
        data->geometryData = publicData;
        // Hits compete within one outermost geometry, so nothing pending from earlier may take
        // part.
        EiPick_ClearPendingHit(data->pick);
    }
    ++data->geometryNesting;
    const EiGeometryPickMethod method = EiGeometryClass_GetPickMethod(geometryClass, data->pick->theClass);
    // A class without a pick method for this kind of pick is broken down into simpler geometry
    // instead.
    TVxStatus status = method != nullptr
                           ? method(geometry, publicData, view)
                           : EiGeometry_SubmitDecomposition(geometryClass, geometry, publicData, view);
    --data->geometryNesting;
    if (outermost) {
        EiObject_DisposeAndClear(&data->geometry);
        data->geometryClass = nullptr;
        data->geometryData = nullptr;
        // Runs even if the pick method failed, and its own failure replaces an earlier success.
        if (!EiPick_FlushPendingHit(data->pick)) {
            status = kVxFailure;
        }
    }
    return status;
}

TVxFunctionPointer iRenderer_MetaHandler(TVxMethodType method) {
    // The conversion to TVxFunctionPointer drops the signature, so the compiler cannot check that
    // a function fits its method type; keep the parameter lists in step by hand.
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iRenderer_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iRenderer_Delete);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iRenderer_StartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iRenderer_StartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iRenderer_EndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iRenderer_Cancel);
    case kVxXMethodTypeRendererBeginGroup:
        return EiMethod_From(&iRenderer_BeginGroup);
    case kVxXMethodTypeRendererEndGroup:
        return EiMethod_From(&iRenderer_EndGroup);
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(&iRenderer_Geometry);
    default:
        return nullptr;
    }
}

// The pick renderer's data while a picking loop runs, else none.
iPickRendererData* iRunning(Object* view) {
    Object* renderer = EiView_GetLoopRenderer(view);
    // The private data may be cast only if the loop's renderer is exactly this class; another
    // renderer's data has a different layout.
    if (renderer == nullptr || gPickRendererClass == nullptr || renderer->theClass != gPickRendererClass) {
        return nullptr;
    }
    return static_cast<iPickRendererData*>(EiView_GetLoopRendererPrivate(view));
}

} // namespace

TVxStatus EiPickRenderer_RegisterClass() {
    gPickRendererClass =
        EiObjectHierarchy_RegisterClassByType(kVxSharedTypeRenderer, kiTypePickRenderer, "PickRenderer",
                                              iRenderer_MetaHandler, nullptr, 0, sizeof(iPickRendererData));
    return gPickRendererClass != nullptr ? kVxSuccess : kVxFailure;
}

TVxStatus EiView_StartPicking(Object* view, Object* pick) {
    // The pick travels as the init data and is validated in iRenderer_New, so a wrong object shows
    // up here as a null renderer.
    Object* renderer = EiObjectHierarchy_NewObject(gPickRendererClass, pick);
    if (renderer == nullptr) {
        return kVxFailure;
    }
    const TVxStatus status = EiView_StartLoop(view, renderer);
    // Released whether or not the loop started; later lookups reach the renderer through the view,
    // not through this reference.
    EiObject_Dispose(renderer);
    return status;
}

TVxViewStatus EiView_EndPicking(Object* view) {
    return EiView_End(view, nullptr);
}

// Hands out the pick without adding a reference, so the caller must not dispose of it. Outside a
// picking loop it is an error, unlike in the two getters below.
TVxStatus EiView_GetPick(Object* view, Object** pick) {
    const iPickRendererData* data = iRunning(view);
    if (data == nullptr) {
        *pick = nullptr;
        EiError_Post(kVxErrorViewNotInLoop, "EiView_GetPick");
        return kVxFailure;
    }
    *pick = data->pick;
    return kVxSuccess;
}

// The caller receives its own reference. Null with success means no picking loop, no geometry in
// progress, or one submitted without an object.
TVxStatus EiView_GetPickObject(Object* view, Object** object) {
    const iPickRendererData* data = iRunning(view);
    *object = data != nullptr ? EiShared_ShareOrNull(data->geometry) : nullptr;
    return kVxSuccess;
}

TVxStatus EiView_GetPickPath(Object* view, TVxHitPath* path) {
    *path = TVxHitPath{nullptr, 0, nullptr};
    const iPickRendererData* data = iRunning(view);
    if (data == nullptr || data->pathRoot == nullptr) {
        return kVxSuccess;
    }
    // Turns the index into a count: a pathDepth of 2 means three open groups and three positions.
    const TVxUns32 depth = data->pathDepth + 1;
    auto* positions =
        static_cast<TVxGroupPosition*>(EiMem_Allocate(sizeof(TVxGroupPosition) * size_t{depth}));
    if (positions == nullptr) {
        return kVxFailure;
    }
    // A copy is needed because the traversal keeps overwriting the renderer's array. The caller
    // owns both this array and the root reference put in the path.
    for (TVxUns32 i = 0; i < depth; ++i) {
        positions[i] = data->positions[i];
    }
    *path = TVxHitPath{EiShared_GetReference(data->pathRoot), depth, positions};
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exports

VX_API TVxStatus VxView_StartPicking(TVxViewObject view, TVxPickObject pick) {
    EiAPIGuard guard;
    if (!guard || !EiView_Check(view)) {
        return kVxFailure;
    }
    return EiView_StartPicking(view, pick);
}

VX_API TVxViewStatus VxView_EndPicking(TVxViewObject view) {
    EiAPIGuard guard;
    if (!guard || !EiView_Check(view)) {
        return kVxViewStatusError;
    }
    return EiView_EndPicking(view);
}
