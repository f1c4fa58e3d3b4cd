// A plug-in for the tests of the plug-in manager. VX3DTEST_PLUGIN selects
// what it does: unset, it registers itself but no class; "class", its
// register function registers "VxTestPluginClass"; "attach", it registers
// that class while it is being loaded; "refuse", its register function fails;
// "forgetful", as "class" but it does not unregister itself when unloaded.
#include "lib3d/core/VxX.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr TVxMethodType kAnswerMethod = VxFourCC("tans");

int iTheAnswer() {
    return 42;
}

TVxFunctionPointer iMetaHandler(TVxMethodType method) {
    return method == kAnswerMethod ? reinterpret_cast<TVxFunctionPointer>(&iTheAnswer) : nullptr;
}

bool iMode(const char* mode) {
    const char* value = getenv("VX3DTEST_PLUGIN");
    return value != nullptr && strcmp(value, mode) == 0;
}

TVxStatus iRegisterClass() {
    TVxObjectType type = 0;
    return VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &type, "VxTestPluginClass", iMetaHandler,
                                            nullptr, 0, 0) != nullptr
               ? kVxSuccess
               : kVxFailure;
}

TVxStatus iRegister() {
    if (iMode("refuse")) {
        return kVxFailure;
    }
    return iMode("class") || iMode("forgetful") ? iRegisterClass() : kVxSuccess;
}

// Unique to this plug-in: the library only compares it.
const char gLibraryId = 0;

__attribute__((constructor)) void iAttach() {
    const TVxXSharedLibraryInfo info{iRegister, reinterpret_cast<TVxLibraryId>(&gLibraryId)};
    VxXSharedLibrary_Register(&info);
    if (iMode("attach")) {
        iRegisterClass();
    }
}

__attribute__((destructor)) void iDetach() {
    if (!iMode("forgetful")) {
        VxXSharedLibrary_Unregister(reinterpret_cast<TVxLibraryId>(&gLibraryId));
    }
}

} // namespace
