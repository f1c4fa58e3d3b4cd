// The entry guards and the exit step that every exported function runs.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiStartUp.h"

namespace {

TVxUns32 gStartUpCount = 0;
// Counts the guarded calls now open, so that work belonging to the outermost call is done once.
TVxUns32 gDepth = 0;
void (*gOutermostExitHook)() = nullptr;

TVxStatus iCheckInitialized() {
    if (gStartUpCount == 0) {
        EiError_Post(kVxErrorNotInitialized, "Vexel 3D is not initialized");
        return kVxFailure;
    }
    return kVxSuccess;
}

} // namespace

TVxUns32 EiStartUp_GetCount() {
    return gStartUpCount;
}
void EiStartUp_SetCount(TVxUns32 count) {
    gStartUpCount = count;
}

// Only the outermost call begins a new error period, so nested calls keep errors already posted. A
// refused entry leaves the depth unchanged and must not be paired with EiAPI_Exit.
TVxStatus EiAPI_Enter() {
    if (!iCheckInitialized()) {
        return kVxFailure;
    }
    if (gDepth == 0) {
        EiErrorManager_BeginCall();
    }
    ++gDepth;
    return kVxSuccess;
}

TVxStatus EiAPI_EnterExtension() {
    if (!iCheckInitialized()) {
        return kVxFailure;
    }
    if (gDepth == 0) {
        EiError_Post(kVxErrorAccessRestricted, "Can only call this function from an extension.");
        return kVxFailure;
    }
    ++gDepth;
    return kVxSuccess;
}

// Raises the depth without EiErrorManager_BeginCall, even when outermost.
TVxStatus EiAPI_EnterErrorAPI() {
    if (!iCheckInitialized()) {
        return kVxFailure;
    }
    ++gDepth;
    return kVxSuccess;
}

void EiAPI_Exit() {
    if (gDepth == 0) {
        return;
    }
    // The hook runs at depth 0 but before EiErrorManager_EndCall: going from 2 to 1 triggers
    // neither.
    if (--gDepth == 0) {
        if (gOutermostExitHook != nullptr) {
            gOutermostExitHook();
        }
        EiErrorManager_EndCall();
    }
}

TVxUns32 EiAPI_GetDepth() {
    return gDepth;
}
void EiAPI_ResetDepth() {
    gDepth = 0;
}

void EiAPI_SetOutermostExitHook(void (*hook)()) {
    gOutermostExitHook = hook;
}
