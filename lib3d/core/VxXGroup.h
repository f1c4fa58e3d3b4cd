// Extension interface of groups: the group methods a group class answers
// and the private blocks that a class may keep in each of its positions.
#pragma once

#include "lib3d/core/VxGroup.h"
#include "lib3d/core/VxX.h"

enum : TVxMethodType {
    kVxXMethodTypeGroupAcceptObject = VxFourCC("gaco"),
    kVxXMethodTypeGroupAddObject = VxFourCC("gado"),
    kVxXMethodTypeGroupAddObjectBefore = VxFourCC("gaob"),
    kVxXMethodTypeGroupAddObjectAfter = VxFourCC("gaoa"),
    kVxXMethodTypeGroupSetPositionObject = VxFourCC("gspo"),
    kVxXMethodTypeGroupRemovePosition = VxFourCC("grmp"),
    kVxXMethodTypeGroupPositionSize = VxFourCC("ggpz"), // value: bytes of the class's private block
    kVxXMethodTypeGroupPositionNew = VxFourCC("ggpn"),
    kVxXMethodTypeGroupPositionCopy = VxFourCC("ggpc"),
    kVxXMethodTypeGroupPositionDelete = VxFourCC("ggpd"),
    kVxXMethodTypeGroupGetFirstPositionOfType = VxFourCC("gfrt"),
    kVxXMethodTypeGroupGetLastPositionOfType = VxFourCC("glst"),
    kVxXMethodTypeGroupGetNextPositionOfType = VxFourCC("gnxt"),
    kVxXMethodTypeGroupGetPrevPositionOfType = VxFourCC("gpvt"),
    kVxXMethodTypeGroupCountObjectsOfType = VxFourCC("gcnt"),
    kVxXMethodTypeGroupEmptyObjectsOfType = VxFourCC("geot"),
    kVxXMethodTypeGroupGetFirstObjectPosition = VxFourCC("gfop"),
    kVxXMethodTypeGroupGetLastObjectPosition = VxFourCC("glop"),
    kVxXMethodTypeGroupGetNextObjectPosition = VxFourCC("gnop"),
    kVxXMethodTypeGroupGetPrevObjectPosition = VxFourCC("gpop"),
    kVxXMethodTypeGroupStartIterate = VxFourCC("gstd"),
    kVxXMethodTypeGroupEndIterate = VxFourCC("gitd"),
    kVxXMethodTypeGroupEndRead = VxFourCC("gerd"),
};

typedef TVxBoolean (*TVxXGroupAcceptObjectMethod)(TVxGroupObject group, TVxObject object);
typedef TVxGroupPosition (*TVxXGroupAddObjectMethod)(TVxGroupObject group, TVxObject object);
typedef TVxGroupPosition (*TVxXGroupAddObjectAtMethod)(TVxGroupObject group, TVxGroupPosition position,
                                                       TVxObject object);
typedef TVxStatus (*TVxXGroupSetPositionObjectMethod)(TVxGroupObject group, TVxGroupPosition position,
                                                      TVxObject object);
typedef TVxObject (*TVxXGroupRemovePositionMethod)(TVxGroupObject group, TVxGroupPosition position);
typedef TVxStatus (*TVxXGroupPositionNewMethod)(void* block, TVxObject object, const void* from);
typedef TVxStatus (*TVxXGroupPositionCopyMethod)(const void* fromBlock, void* toBlock);
typedef void (*TVxXGroupPositionDeleteMethod)(void* block);
typedef TVxStatus (*TVxXGroupPositionOfTypeMethod)(TVxGroupObject group, TVxObjectType type,
                                                   TVxGroupPosition* position);
typedef TVxStatus (*TVxXGroupCountObjectsOfTypeMethod)(TVxGroupObject group, TVxObjectType type,
                                                       TVxUns32* count);
typedef TVxStatus (*TVxXGroupEmptyObjectsOfTypeMethod)(TVxGroupObject group, TVxObjectType type);
typedef TVxStatus (*TVxXGroupObjectPositionMethod)(TVxGroupObject group, TVxObject object,
                                                   TVxGroupPosition* position);
typedef TVxStatus (*TVxXGroupStartIterateMethod)(TVxGroupObject group, TVxGroupPosition* position,
                                                 TVxObject* object, TVxViewObject view);
typedef TVxStatus (*TVxXGroupEndIterateMethod)(TVxGroupObject group, TVxGroupPosition* position,
                                               TVxObject* object, TVxViewObject view);
typedef TVxStatus (*TVxXGroupEndReadMethod)(TVxGroupObject group);

// The private block of the group's own class inside the position; null when
// that class keeps none.
VX_API void* VxXGroup_GetPositionPrivate(TVxGroupObject group, TVxGroupPosition position);
