// The String family: CString holds an owned copy of a text.
#pragma once

#include "lib3d/core/EiObject.h"

TVxStatus EiString_RegisterClasses();
// A new CString with a copy of the text (null: no text).
Object* EiCString_New(const char* text);
// Each refuses another kind of object with -28395.
TVxStatus EiCString_GetLength(Object* string, TVxUns32* length);
TVxStatus EiCString_SetString(Object* string, const char* text);
// A new copy of the text for the caller, who frees it with EiCString_EmptyData.
TVxStatus EiCString_GetString(Object* string, char** text);
TVxStatus EiCString_EmptyData(char** text);
