// ControllerState: a controller's channel settings, saved and reset, then put
// back. The state keeps its controller as a handle, not a reference; the
// core refuses or ignores a handle whose controller is gone.
#include "lib3d/view/EiController.h"
#include "lib3d/view/EiViewCall.h"

#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShared.h"

#include <cstring>

namespace {

// The most channel data that one channel can save.
constexpr TVxUns32 kChannelBufferSize = 256;

// One saved channel in a singly linked list. The record and its bytes share one allocation, so
// data runs past its declared length of 1 and size is the only record of where it ends.
struct iSavedChannel {
    iSavedChannel* next;
    TVxUns32 channel;
    TVxUns32 size;
    unsigned char data[1]; // size bytes
};

// The private data of a state object. first and last are either both null or the two ends of the
// list; the records belong to this object and are freed by iFreeSaved.
struct iStateData {
    CrController* controller;
    iSavedChannel* first;
    iSavedChannel* last;
};

// Set by EiControllerState_RegisterClasses and cleared when the class is unregistered. iData needs
// it to find an object's private data.
ObjectClass* gStateClass = nullptr;

iStateData* iData(Object* state) {
    return static_cast<iStateData*>(EiObject_GetPrivate(state, gStateClass));
}

// Leaves an empty list that iAppend can use again. The next pointer is read before its record is
// freed, and last is cleared too, since iAppend would otherwise write through a pointer to freed
// memory.
void iFreeSaved(iStateData* data) {
    while (data->first != nullptr) {
        iSavedChannel* next = data->first->next;
        EiMem_Free(data->first);
        data->first = next;
    }
    data->last = nullptr;
}

// initData is the controller handle itself, as VxControllerState_New passes it, not a pointer to
// one. The list must start out empty because both saving and deletion walk it.
TVxStatus iState_New(TVxObject /*object*/, void* privateData, const void* initData) {
    auto* data = static_cast<iStateData*>(privateData);
    data->controller = static_cast<CrController*>(const_cast<void*>(initData));
    data->first = nullptr;
    data->last = nullptr;
    return kVxSuccess;
}

void iState_Delete(TVxObject /*object*/, void* privateData) {
    iFreeSaved(static_cast<iStateData*>(privateData));
}

void iState_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    gStateClass = nullptr;
}

TVxFunctionPointer iState_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iState_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iState_Delete);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iState_Unregister);
    default:
        return nullptr;
    }
}

// The allocation is the header up to data plus size bytes: with a header of 16 bytes, 4 bytes of
// channel data take 20. Records go on at the tail, so iRestore replays the channels in the order
// they were saved.
bool iAppend(iStateData* data, TVxUns32 channel, const void* bytes, TVxUns32 size) {
    auto* saved = static_cast<iSavedChannel*>(EiMem_Allocate(offsetof(iSavedChannel, data) + size));
    if (saved == nullptr) {
        return false;
    }
    saved->next = nullptr;
    saved->channel = channel;
    saved->size = size;
    std::memcpy(saved->data, bytes, size);
    if (data->last != nullptr) {
        data->last->next = saved;
    } else {
        data->first = saved;
    }
    data->last = saved;
    return true;
}

// Drops any earlier save first, so a state holds one save at a time. A failure partway returns at
// once but keeps the records made so far: if channel 2 of 3 cannot be read, channels 0 and 1 are
// already reset and iRestore can still put them back.
TVxStatus iSaveAndReset(iStateData* data) {
    iFreeSaved(data);
    TVxUns32 count = 0;
    if (!EiController_GetChannelCount(data->controller, &count)) {
        return kVxFailure;
    }
    for (TVxUns32 channel = 0; channel < count; ++channel) {
        unsigned char buffer[kChannelBufferSize];
        // Goes in as the room in the buffer and comes back as the number of bytes the channel
        // supplied.
        TVxUns32 size = sizeof buffer;
        if (!EiController_GetChannel(data->controller, channel, buffer, &size)) {
            return kVxFailure;
        }
        // The copy must exist before the reset below, which discards the channel's setting. A
        // channel that reports 0 bytes gets no record, so it is reset here but not touched by
        // iRestore.
        if (size != 0 && !iAppend(data, channel, buffer, size)) {
            return kVxFailure;
        }
        if (!EiController_SetChannel(data->controller, channel, nullptr, 0)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// The list is only read, so the same save can be restored more than once. With nothing saved this
// succeeds without calling the controller. The first channel that is refused ends the loop, with
// the earlier ones already put back.
TVxStatus iRestore(iStateData* data) {
    for (const iSavedChannel* saved = data->first; saved != nullptr; saved = saved->next) {
        if (!EiController_SetChannel(data->controller, saved->channel, saved->data, saved->size)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

} // namespace

TVxStatus EiControllerState_RegisterClasses() {
    gStateClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeControllerState,
                                                        "ControllerState", iState_MetaHandler, nullptr, 0,
                                                        sizeof(iStateData));
    return gStateClass != nullptr ? kVxSuccess : kVxFailure;
}

VX_API TVxControllerStateObject VxControllerState_New(TVxControllerRef controller) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_NewObject(gStateClass, controller) : nullptr;
}

VX_API TVxStatus VxControllerState_SaveAndReset(TVxControllerStateObject controllerState) {
    return EiClassCall<TVxStatus>(kVxFailure, controllerState, kVxSharedTypeControllerState,
                                  [&] { return iSaveAndReset(iData(controllerState)); });
}

VX_API TVxStatus VxControllerState_Restore(TVxControllerStateObject controllerState) {
    return EiClassCall<TVxStatus>(kVxFailure, controllerState, kVxSharedTypeControllerState,
                                  [&] { return iRestore(iData(controllerState)); });
}
