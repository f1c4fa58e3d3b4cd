// Start-up state shared by the API guard, class registration and plug-in
// loading.
#pragma once

#include "lib3d/core/Vx.h"

// The number of VxInitialize calls not yet matched by VxExit.
TVxUns32 EiStartUp_GetCount();
void EiStartUp_SetCount(TVxUns32 count);
TVxBoolean EiStartUp_IsShuttingDown();
// Keeps the library's own module (an address inside it) at load and clears
// it at unload; the folder of that module is where plug-ins are found.
TVxStatus EiDllMain_Attach(const void* moduleHandle, TVxInt32 reason);
const void* EiDllMain_GetModuleHandle();
