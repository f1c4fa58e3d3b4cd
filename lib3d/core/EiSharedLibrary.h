// The plug-in manager: registrations of plug-in libraries, the scan of the
// library's own folder and the per-plug-in class counts.
#pragma once

#include "lib3d/core/EiObjectClass.h"

TVxStatus EiSharedLibrary_InitRegistry();
void EiSharedLibrary_Scan();
void EiSharedLibrary_CallRegisterFunctions();
void EiSharedLibrary_ExitRegistry();
// The id of the plug-in being loaded (0 outside plug-in loading), counting
// the class for it.
TVxUns32 EiSharedLibrary_AddClass(ObjectClass* objectClass);
void EiSharedLibrary_RemoveClass(ObjectClass* objectClass);
// Closes the modules whose last class went during the call that has just
// ended.
void EiSharedLibrary_CloseRetired();
