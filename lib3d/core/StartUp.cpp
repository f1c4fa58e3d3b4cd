// VxInitialize and VxExit: the first initialisation builds the library's
// state and loads the plug-ins, the last exit tears it down in reverse order.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/EiSharedLibrary.h"
#include "lib3d/core/EiStartUp.h"

namespace {

// Counts nested starts so that only the first VxInitialize builds state and only the last VxExit
// destroys it. Building goes through errors, labels, controllers, classes and plug-ins, and a step
// that fails undoes those before it. A flag marks the final teardown and refuses calls to start or
// exit that come from inside it. The module handle is set when the library is loaded, because the
// plug-in scan later derives its folder from it.
enum : TVxUns32 {
    kVxMajorVersion = 1,
    kVxMinorVersion = 5,
    kVxReleaseVersion = 0x01548000u,
};

enum : TVxInt32 { kEiDllProcessDetach = 0, kEiDllProcessAttach = 1 };

bool gShuttingDown = false;
// An address inside the library. While it is null the plug-in scan has no folder and loads
// nothing.
const void* gModuleHandle = nullptr;

TVxStatus iClassInitAll() {
    if (!EiObjectHierarchy_InitClassTables()) {
        return kVxFailure;
    }
    // Runs left to right and stops at the first failure. The SharedObject step also registers all
    // its families, so a failure deep among shapes or strings ends up here and the tables are
    // dropped as a whole.
    if (EiView_RegisterClass() && EiElement_RegisterClasses() && EiPick_RegisterClasses() &&
        EiSharedObject_RegisterClass()) {
        return kVxSuccess;
    }
    EiObjectHierarchy_ExitClassTables();
    EiObject_ForgetAll();
    return kVxFailure;
}

TVxStatus iClassExitAll() {
    // The tables go first; the status tells how that went and is kept while the remaining objects
    // are forgotten.
    const TVxStatus status = EiObjectHierarchy_ExitClassTables();
    // Objects left alive lost their classes; their handles are dead now.
    EiObject_ForgetAll();
    return status;
}

TVxStatus iControllerInit() {
    if (!EiController_Init()) {
        EiError_Post(kVxErrorControllerCoreFailed, "EiController_Init: CrLibrary_Init failed.");
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus iControllerExit() {
    if (!EiController_Exit()) {
        EiError_Post(kVxErrorControllerCoreFailed, "EiController_Exit: CrLibrary_Exit failed.");
        return kVxFailure;
    }
    return kVxSuccess;
}

// Never needs to run: only its address is used, as a location known to lie in this library.
void iAttachAnchor() {}

} // namespace

TVxBoolean EiStartUp_IsShuttingDown() {
    return gShuttingDown ? kVxTrue : kVxFalse;
}

TVxStatus EiDllMain_Attach(const void* moduleHandle, TVxInt32 reason) {
    if (reason == kEiDllProcessAttach) {
        gModuleHandle = moduleHandle;
    } else if (reason == kEiDllProcessDetach) {
        gModuleHandle = nullptr;
    }
    return kVxSuccess;
}

const void* EiDllMain_GetModuleHandle() {
    return gModuleHandle;
}

// Runs when the library is loaded, ahead of a client's VxInitialize, so the handle is ready for
// the scan.
__attribute__((constructor)) static void iLibraryAttach() {
    EiDllMain_Attach(reinterpret_cast<const void*>(&iAttachAnchor), kEiDllProcessAttach);
}

__attribute__((destructor)) static void iLibraryDetach() {
    EiDllMain_Attach(nullptr, kEiDllProcessDetach);
}

VX_API TVxStatus VxInitialize(void) {
    // Refused while the last exit tears down, even though the count has not
    // reached 0 yet: a nested start would be torn down under its caller.
    if (gShuttingDown) {
        EiError_Post(kVxErrorAlreadyShuttingDown, "Vexel3D is shutting down now");
        return kVxFailure;
    }
    // Further starts only count. After two starts the first VxExit takes the count from 2 to 1 and
    // the second tears down.
    if (EiStartUp_GetCount() > 0) {
        EiStartUp_SetCount(EiStartUp_GetCount() + 1);
        return kVxSuccess;
    }
    // Clears errors and call depth left from an earlier run before the first step that can post or
    // count anew.
    EiErrorManager_Reset();
    EiAPI_ResetDepth();
    if (!EiLabel_InitAll()) {
        EiErrorManager_Reset();
        return kVxFailure;
    }
    if (!iControllerInit()) {
        EiLabel_ExitAll();
        EiErrorManager_Reset();
        return kVxFailure;
    }
    // iClassInitAll has cleaned up after itself when it fails, so only controllers and labels
    // remain to be undone here.
    if (!iClassInitAll()) {
        EiController_Exit();
        EiLabel_ExitAll();
        EiErrorManager_Reset();
        return kVxFailure;
    }
    // Set before the plug-ins load, so that code of theirs calling back finds the library
    // initialised; taken back to 0 if the registry fails.
    EiStartUp_SetCount(1);
    if (!EiSharedLibrary_InitRegistry()) {
        EiStartUp_SetCount(0);
        iClassExitAll();
        EiController_Exit();
        EiLabel_ExitAll();
        EiErrorManager_Reset();
        return kVxFailure;
    }
    return kVxSuccess;
}

VX_API TVxBoolean VxIsInitialized(void) {
    return EiStartUp_GetCount() != 0 ? kVxTrue : kVxFalse;
}

VX_API TVxStatus VxExit(void) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    if (gShuttingDown) {
        EiError_Post(kVxErrorNotInitialized, "Vexel 3D is shutting down now");
        return kVxFailure;
    }
    if (EiStartUp_GetCount() > 1) {
        EiStartUp_SetCount(EiStartUp_GetCount() - 1);
        return kVxSuccess;
    }
    // Raised before anything is torn down, since the steps below may call out to code that tries
    // to start or exit the library again.
    gShuttingDown = true;
    // Controllers a driver never decommissioned would outlive the library.
    EiController_DecommissionAll();
    // Classes go before the plug-in registry, because a plug-in's classes may still need its code
    // while they are removed.
    TVxStatus status = iClassExitAll();
    EiSharedLibrary_ExitRegistry();
    // A failure is remembered but does not stop the teardown; the steps after it still run.
    if (!iControllerExit()) {
        status = kVxFailure;
    }
    EiLabel_ExitAll();
    EiErrorManager_Reset();
    gShuttingDown = false;
    // The count stays at 1 until here, so VxIsInitialized answers kVxTrue throughout the teardown.
    EiStartUp_SetCount(0);
    return status;
}

// Either pointer may be null when the caller wants just the other number.
VX_API TVxStatus VxGetVersion(TVxUns32* majorVersion, TVxUns32* minorVersion) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    if (majorVersion != nullptr) {
        *majorVersion = kVxMajorVersion;
    }
    if (minorVersion != nullptr) {
        *minorVersion = kVxMinorVersion;
    }
    return kVxSuccess;
}

VX_API TVxStatus VxGetReleaseVersion(TVxUns32* releaseVersion) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    if (releaseVersion != nullptr) {
        *releaseVersion = kVxReleaseVersion;
    }
    return kVxSuccess;
}
