// The plug-in manager: plug-ins found beside the library register
// themselves while they load, then register their classes; a plug-in stays
// loaded while it has classes.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSharedLibrary.h"
#include "lib3d/core/EiStartUp.h"

#include "platform/modules/PlatModule.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct EiRegistration {
    TVxXSharedLibraryRegister registerFunction;
    TVxLibraryId sharedLibrary;
};

// A plug-in library that has classes: its id, its class count and the
// module that holds its code (none for an extension linked into the host).
struct EiSharedLibraryRecord {
    TVxUns32 libraryId;
    TVxUns32 classCount;
    PlatModule* module;
    TVxLibraryId sharedLibrary; // what the plug-in registered itself under
};

// A module loaded by the scan that registered itself but has no classes
// yet, waiting for its register function.
struct EiPendingModule {
    TVxLibraryId sharedLibrary;
    std::unique_ptr<PlatModule> module;
};

EiRegistration gRegistrations[kVxXSharedLibraryMaxRegistrations];
TVxUns32 gRegistrationCount = 0;
EiHashTable* gLibraries = nullptr;
TVxUns32 gCurrentLibraryId = 0;
std::vector<EiPendingModule>* gPendingModules = nullptr;
// Modules whose last class went during a call; they are closed once no
// library call (and so no code of theirs) is running.
std::vector<std::unique_ptr<PlatModule>>* gRetiredModules = nullptr;

void iRemoveRegistrations(TVxLibraryId sharedLibrary) {
    TVxUns32 kept = 0;
    for (TVxUns32 i = 0; i < gRegistrationCount; ++i) {
        if (gRegistrations[i].sharedLibrary != sharedLibrary) {
            gRegistrations[kept++] = gRegistrations[i];
        }
    }
    gRegistrationCount = kept;
}

// Closes a plug-in's module and forgets its registrations with it, so that
// no entry outlives the file it points into.
void iUnload(std::unique_ptr<PlatModule> module, TVxLibraryId sharedLibrary) {
    if (module != nullptr) {
        module->Close();
    }
    if (sharedLibrary != 0) {
        iRemoveRegistrations(sharedLibrary);
    }
}

void iReleaseRecord(void* value) {
    auto* record = static_cast<EiSharedLibraryRecord*>(value);
    std::unique_ptr<PlatModule> module(record->module);
    if (module != nullptr && EiAPI_GetDepth() > 0 && gRetiredModules != nullptr) {
        gRetiredModules->push_back(std::move(module));
        iRemoveRegistrations(record->sharedLibrary);
    } else {
        iUnload(std::move(module), record->sharedLibrary);
    }
    EiMem_Free(record);
}

EiSharedLibraryRecord* iRecord(TVxUns32 libraryId) {
    return static_cast<EiSharedLibraryRecord*>(EiHashTable_Find(gLibraries, libraryId));
}

std::unique_ptr<PlatModule> iTakePending(TVxLibraryId sharedLibrary) {
    if (gPendingModules == nullptr) {
        return nullptr;
    }
    for (auto it = gPendingModules->begin(); it != gPendingModules->end(); ++it) {
        if (it->sharedLibrary == sharedLibrary) {
            std::unique_ptr<PlatModule> module = std::move(it->module);
            gPendingModules->erase(it);
            return module;
        }
    }
    return nullptr;
}

// The record of the plug-in being loaded takes its module and the id moves on.
void iClaim(EiSharedLibraryRecord* record, std::unique_ptr<PlatModule> module, TVxLibraryId sharedLibrary) {
    if (record->module == nullptr) {
        record->module = module.release();
    } else {
        iUnload(std::move(module), 0);
    }
    record->sharedLibrary = sharedLibrary;
    ++gCurrentLibraryId;
}

} // namespace

void EiSharedLibrary_CloseRetired() {
    if (gRetiredModules != nullptr) {
        gRetiredModules->clear();
    }
}

TVxStatus EiSharedLibrary_InitRegistry() {
    gLibraries = EiHashTable_New(7, iReleaseRecord);
    if (gLibraries == nullptr) {
        return kVxFailure;
    }
    gPendingModules = new std::vector<EiPendingModule>();
    gRetiredModules = new std::vector<std::unique_ptr<PlatModule>>();
    EiAPI_SetOutermostExitHook(EiSharedLibrary_CloseRetired);
    EiSharedLibrary_Scan();
    EiSharedLibrary_CallRegisterFunctions();
    return kVxSuccess;
}

void EiSharedLibrary_Scan() {
    gCurrentLibraryId = 1;
    // The library's own folder, never the current directory.
    const void* self = EiDllMain_GetModuleHandle();
    const std::string folder = self != nullptr ? PlatModuleFolder(self) : std::string();
    if (folder.empty()) {
        return;
    }
    for (const std::string& file : PlatListFilesWithExtension(folder, ".vxx")) {
        const TVxUns32 entriesBefore = gRegistrationCount;
        auto module = std::make_unique<PlatModule>();
        if (!module->Open(file)) {
            continue;
        }
        const TVxLibraryId registered =
            gRegistrationCount > entriesBefore ? gRegistrations[entriesBefore].sharedLibrary : 0;
        if (EiSharedLibraryRecord* record = iRecord(gCurrentLibraryId)) {
            iClaim(record, std::move(module), registered);
        } else if (registered == 0) {
            module->Close();
        } else {
            gPendingModules->push_back(EiPendingModule{registered, std::move(module)});
        }
    }
}

void EiSharedLibrary_CallRegisterFunctions() {
    if (gCurrentLibraryId == 0) {
        gCurrentLibraryId = 1;
    }
    // Work on a copy: an unloaded plug-in takes its entries out of the table.
    EiRegistration entries[kVxXSharedLibraryMaxRegistrations];
    const TVxUns32 count = gRegistrationCount;
    for (TVxUns32 i = 0; i < count; ++i) {
        entries[i] = gRegistrations[i];
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        bool stillRegistered = false;
        for (TVxUns32 j = 0; j < gRegistrationCount && !stillRegistered; ++j) {
            stillRegistered = gRegistrations[j].registerFunction == entries[i].registerFunction &&
                              gRegistrations[j].sharedLibrary == entries[i].sharedLibrary;
        }
        if (!stillRegistered || entries[i].registerFunction() != kVxSuccess) {
            continue;
        }
        if (EiSharedLibraryRecord* record = iRecord(gCurrentLibraryId)) {
            iClaim(record, iTakePending(entries[i].sharedLibrary), entries[i].sharedLibrary);
        } else if (std::unique_ptr<PlatModule> module = iTakePending(entries[i].sharedLibrary)) {
            // A plug-in that registered no class does not stay.
            iUnload(std::move(module), entries[i].sharedLibrary);
        }
    }
    gCurrentLibraryId = 0;
}

void EiSharedLibrary_ExitRegistry() {
    EiHashTable_Delete(gLibraries);
    gLibraries = nullptr;
    if (gPendingModules != nullptr) {
        for (EiPendingModule& pending : *gPendingModules) {
            iUnload(std::move(pending.module), pending.sharedLibrary);
        }
        delete gPendingModules;
        gPendingModules = nullptr;
    }
    EiAPI_SetOutermostExitHook(nullptr);
    delete gRetiredModules;
    gRetiredModules = nullptr;
    gCurrentLibraryId = 0;
}

TVxUns32 EiSharedLibrary_AddClass(ObjectClass* /*objectClass*/) {
    if (gCurrentLibraryId == 0 || gLibraries == nullptr) {
        return 0;
    }
    if (EiSharedLibraryRecord* record = iRecord(gCurrentLibraryId)) {
        ++record->classCount;
        return gCurrentLibraryId;
    }
    auto* record = static_cast<EiSharedLibraryRecord*>(EiMem_AllocateClear(sizeof(EiSharedLibraryRecord)));
    if (record == nullptr) {
        return 0;
    }
    record->libraryId = gCurrentLibraryId;
    record->classCount = 1;
    if (!EiHashTable_Insert(gLibraries, gCurrentLibraryId, record, nullptr)) {
        EiMem_Free(record);
        return 0;
    }
    return gCurrentLibraryId;
}

void EiSharedLibrary_RemoveClass(ObjectClass* objectClass) {
    EiSharedLibraryRecord* record = gLibraries != nullptr ? iRecord(objectClass->libraryId) : nullptr;
    if (record != nullptr && record->classCount > 0 && --record->classCount == 0) {
        EiHashTable_RemoveNode(gLibraries, record->libraryId);
    }
}

VX_API TVxStatus VxXSharedLibrary_Register(const TVxXSharedLibraryInfo* info) {
    if (info == nullptr || info->registerFunction == nullptr || info->sharedLibrary == 0 ||
        gRegistrationCount >= kVxXSharedLibraryMaxRegistrations) {
        return kVxFailure;
    }
    gRegistrations[gRegistrationCount++] = EiRegistration{info->registerFunction, info->sharedLibrary};
    return kVxSuccess;
}

VX_API TVxStatus VxXSharedLibrary_Unregister(TVxLibraryId sharedLibrary) {
    const TVxUns32 before = gRegistrationCount;
    iRemoveRegistrations(sharedLibrary);
    return gRegistrationCount < before ? kVxSuccess : kVxFailure;
}
