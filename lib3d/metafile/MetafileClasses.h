// The structural classes of the metafile: MetafileData, the header classes,
// Container, the group markers BeginGroup and EndGroup, and Junk.
#pragma once

#include "lib3d/metafile/MfCore.h"

enum : TVxObjectType {
    kEiTypeHeader = VxFourCC("3DMF"),
    kEiTypeSwappedHeader = VxFourCC("FMD3"),
    kEiTypeContainer = VxFourCC("cntr"),
    kEiTypeBeginGroup = VxFourCC("bgng"),
    kEiTypeEndGroup = VxFourCC("endg"),
    kEiTypeJunk = VxFourCC("junk"),
    kEiTypeType = VxFourCC("type"),
};

ObjectClass* EiContainer_GetClass();
ObjectClass* EiBeginGroup_GetClass();
ObjectClass* EiEndGroup_GetClass();
Object* EiEndGroup_New();

// Whether a class is a group (its path has 'grup' at the third level).
inline bool EiClass_IsGroup(const ObjectClass* objectClass) {
    return objectClass != nullptr && objectClass->depth >= 3 && objectClass->typePath[2] == VxFourCC("grup");
}
