// The plug-in's library entry and string resources.
#include "irplugin/IRLibrary.h"

#include "irplugin/IRRenderer.h"

namespace {

// Set on attach and cleared on detach. Null therefore means that no attach has happened since the
// last detach.
const void* gModule = nullptr;

// The string table of the module, in UTF-8.
struct iStringResource {
    TVxUns32 id;
    const char* text;
};
constexpr iStringResource kiStrings[] = {
    {kIRStringNickname, "Vexel 3D インタラクティブ"},
};

// The module's address serves as its library id, so attach and detach reach the same id without
// storing it separately.
TVxLibraryId iLibraryId(const void* module) {
    return reinterpret_cast<TVxLibraryId>(module);
}

} // namespace

TVxBoolean IRLibraryMain(const void* module, TVxUns32 reason) {
    switch (reason) {
    case kIRLibraryProcessAttach: {
        gModule = module;
        const TVxXSharedLibraryInfo info{IRRenderer_Register, iLibraryId(module)};
        return VxXSharedLibrary_Register(&info) == kVxSuccess ? kVxTrue : kVxFalse;
    }
    case kIRLibraryProcessDetach:
        // The id comes from the module kept at attach, not from this call's argument, so gModule
        // must be cleared only after the withdrawal.
        VxXSharedLibrary_Unregister(iLibraryId(gModule));
        gModule = nullptr;
        return kVxTrue;
    default:
        return kVxTrue;
    }
}

const void* IRLibrary_GetModule() {
    return gModule;
}

const char* IRLibrary_LoadString(TVxUns32 id) {
    for (const iStringResource& resource : kiStrings) {
        if (resource.id == id) {
            return resource.text;
        }
    }
    return nullptr;
}
