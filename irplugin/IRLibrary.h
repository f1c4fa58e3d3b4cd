// The plug-in's library entry: what its shared object does when it is
// loaded and unloaded, and its string resources.
#pragma once

#include "lib3d/core/VxX.h"

enum : TVxUns32 { kIRLibraryProcessDetach = 0, kIRLibraryProcessAttach = 1 };

// Attach hands the scene library the plug-in's registration record (its
// register routine, and the module as its id) and succeeds exactly when the
// library takes it; detach withdraws it. Other reasons do nothing.
TVxBoolean IRLibraryMain(const void* module, TVxUns32 reason);
// The module kept from attach to detach, or null.
const void* IRLibrary_GetModule();

enum : TVxUns32 { kIRStringNickname = 1 };
// A string resource of the module, or null when it has none of that id.
const char* IRLibrary_LoadString(TVxUns32 id);
