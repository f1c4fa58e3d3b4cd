// Extension interface of groups: the group methods a group class answers
// and the private blocks that a class may keep in each of its positions.
#pragma once

#include "lib3d/core/VxGroup.h"
#include "lib3d/core/VxX.h"

// Gives the codes under which a group class offers its methods, and the signatures to which
// callers cast the answers. A metahandler hands out one generic function pointer type, so the
// compiler cannot check that a code and a signature belong together; a wrong pairing shows only
// when the call is made. The size code is answered with a number, not a function. Codes share one
// type with those of the object system and of sets, so a new one must differ from theirs too.
enum VX_ENUM_TYPE(TVxMethodType) {
    kVxXMethodTypeGroupAcceptObject = VX_FOURCC('g', 'a', 'c', 'o'),
    kVxXMethodTypeGroupAddObject = VX_FOURCC('g', 'a', 'd', 'o'),
    kVxXMethodTypeGroupAddObjectBefore = VX_FOURCC('g', 'a', 'o', 'b'),
    kVxXMethodTypeGroupAddObjectAfter = VX_FOURCC('g', 'a', 'o', 'a'),
    kVxXMethodTypeGroupSetPositionObject = VX_FOURCC('g', 's', 'p', 'o'),
    kVxXMethodTypeGroupRemovePosition = VX_FOURCC('g', 'r', 'm', 'p'),
    kVxXMethodTypeGroupPositionSize = VX_FOURCC('g', 'g', 'p',
                                                'z'), // value: bytes of the class's private block
    kVxXMethodTypeGroupPositionNew = VX_FOURCC('g', 'g', 'p', 'n'),
    kVxXMethodTypeGroupPositionCopy = VX_FOURCC('g', 'g', 'p', 'c'),
    kVxXMethodTypeGroupPositionDelete = VX_FOURCC('g', 'g', 'p', 'd'),
    kVxXMethodTypeGroupGetFirstPositionOfType = VX_FOURCC('g', 'f', 'r', 't'),
    kVxXMethodTypeGroupGetLastPositionOfType = VX_FOURCC('g', 'l', 's', 't'),
    kVxXMethodTypeGroupGetNextPositionOfType = VX_FOURCC('g', 'n', 'x', 't'),
    kVxXMethodTypeGroupGetPrevPositionOfType = VX_FOURCC('g', 'p', 'v', 't'),
    kVxXMethodTypeGroupCountObjectsOfType = VX_FOURCC('g', 'c', 'n', 't'),
    kVxXMethodTypeGroupEmptyObjectsOfType = VX_FOURCC('g', 'e', 'o', 't'),
    kVxXMethodTypeGroupGetFirstObjectPosition = VX_FOURCC('g', 'f', 'o', 'p'),
    kVxXMethodTypeGroupGetLastObjectPosition = VX_FOURCC('g', 'l', 'o', 'p'),
    kVxXMethodTypeGroupGetNextObjectPosition = VX_FOURCC('g', 'n', 'o', 'p'),
    kVxXMethodTypeGroupGetPrevObjectPosition = VX_FOURCC('g', 'p', 'o', 'p'),
    kVxXMethodTypeGroupStartIterate = VX_FOURCC('g', 's', 't', 'd'),
    kVxXMethodTypeGroupEndIterate = VX_FOURCC('g', 'i', 't', 'd'),
    kVxXMethodTypeGroupEndRead = VX_FOURCC('g', 'e', 'r', 'd'),
};

typedef TVxBoolean (*TVxXGroupAcceptObjectMethod)(TVxGroupObject group, TVxObject object);
typedef TVxGroupPosition (*TVxXGroupAddObjectMethod)(TVxGroupObject group, TVxObject object);
// The signature does not tell on which side of the position the object goes; the code under which
// the function was fetched does, so the before and after methods must not be swapped.
typedef TVxGroupPosition (*TVxXGroupAddObjectAtMethod)(TVxGroupObject group, TVxGroupPosition position,
                                                       TVxObject object);
typedef TVxStatus (*TVxXGroupSetPositionObjectMethod)(TVxGroupObject group, TVxGroupPosition position,
                                                      TVxObject object);
typedef TVxObject (*TVxXGroupRemovePositionMethod)(TVxGroupObject group, TVxGroupPosition position);
// The block methods receive no group, so whatever a class needs later for copying or deleting has
// to be kept in the block itself.
typedef TVxStatus (*TVxXGroupPositionNewMethod)(void* block, TVxObject object, const void* from);
// The source comes first here, while the method above takes the new block first. Both are untyped
// pointers, so a swap of two writable blocks would compile.
typedef TVxStatus (*TVxXGroupPositionCopyMethod)(const void* fromBlock, void* toBlock);
typedef void (*TVxXGroupPositionDeleteMethod)(void* block);
// The next and previous forms have no other argument that says where to start, so the position
// carries the start in and the answer out.
typedef TVxStatus (*TVxXGroupPositionOfTypeMethod)(TVxGroupObject group, TVxObjectType type,
                                                   TVxGroupPosition* position);
typedef TVxStatus (*TVxXGroupCountObjectsOfTypeMethod)(TVxGroupObject group, TVxObjectType type,
                                                       TVxUns32* count);
typedef TVxStatus (*TVxXGroupEmptyObjectsOfTypeMethod)(TVxGroupObject group, TVxObjectType type);
// Works as the search by type does, with the position as start and answer, but looks for one given
// object.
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
