// The label registry: the words that stand for enumerated values in text
// metafiles, kept per label type sorted by name (ignoring case) and by value.
// Also the escape table of text strings.
#pragma once

#include "lib3d/metafile/MfCore.h"

// Bit 0x10000 of a label type marks a bit field whose values combine several labels.
constexpr TVxUns32 kVxLabelType_BitField = 0x10000u;

TVxStatus EiLabel_Register(TVxUns32 labelType, TVxInt32 value, const char* name);
// 1 and the value of a registered name; else 0 and value 0.
TVxStatus EiLabel_FindValue(TVxUns32 labelType, const char* name, TVxInt32* value);
// The name of a registered value, or none.
const char* EiLabel_FindName(TVxUns32 labelType, TVxInt32 value);
TVxBoolean EiLabel_IsRegistered(TVxUns32 labelType, TVxInt32 value);
TVxStatus EiLabel_Exit();

TVxStatus EiTextFormat_Init();
void EiTextFormat_Exit();
// The letter that follows a backslash for a character of a text string, or 0.
TVxUns8 EiTextFormat_Escape(TVxUns8 character);
