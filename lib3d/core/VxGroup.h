// Groups: shapes holding an ordered sequence of objects, each at a group
// position that belongs to the group. Display groups hold what views draw;
// an ordered display group keeps its objects sorted by category; an IO proxy
// shows a view only its first object that is not an unknown object.
#include "lib3d/core/Vx.h" // when read first, the parent reads this header in its place

#ifndef VX_GROUP_H
#define VX_GROUP_H

typedef TVxSharedObject TVxGroupObject;
typedef TVxObject TVxViewObject;

// A position: valid until it is removed or its group is disposed.
typedef struct GroupPosition GroupPosition;
typedef GroupPosition* TVxGroupPosition;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeGroup = VX_FOURCC('g', 'r', 'u', 'p'),
    kVxGroupTypeDisplay = VX_FOURCC('d', 's', 'p', 'g'),
    kVxGroupTypeLight = VX_FOURCC('l', 'g', 'h', 'g'),
    kVxGroupTypeInfo = VX_FOURCC('i', 'n', 'f', 'o'),
    kVxDisplayGroupTypeOrdered = VX_FOURCC('o', 'r', 'd', 'g'),
    kVxDisplayGroupTypeIOProxy = VX_FOURCC('i', 'o', 'p', 'x'),
};

// State word of a display group; a new one has every bit but inline (61).
typedef TVxUns32 TVxDisplayGroupState;
enum VX_ENUM_TYPE(TVxDisplayGroupState) {
    kVxDisplayGroupStateNone = 0,
    kVxDisplayGroupStateMaskIsDrawn = 1,
    kVxDisplayGroupStateMaskIsInline = 2, // iterating neither pushes nor pops the view state
    kVxDisplayGroupStateMaskUseBoundingBox = 4,
    kVxDisplayGroupStateMaskUseBoundingSphere = 8,
    kVxDisplayGroupStateMaskIsPicked = 16,
    kVxDisplayGroupStateMaskIsWritten = 32,
};

VX_API TVxGroupObject VxGroup_New(void);
// 'grup' for a plain group, else the type of its class directly below it.
VX_API TVxObjectType VxGroup_GetType(TVxGroupObject group);
// The group takes its own reference to an object it adds.
VX_API TVxGroupPosition VxGroup_AddObject(TVxGroupObject group, TVxObject object);
VX_API TVxGroupPosition VxGroup_AddObjectBefore(TVxGroupObject group, TVxGroupPosition position,
                                                TVxObject object);
VX_API TVxGroupPosition VxGroup_AddObjectAfter(TVxGroupObject group, TVxGroupPosition position,
                                               TVxObject object);
// A new reference to the object at the position.
VX_API TVxStatus VxGroup_GetPositionObject(TVxGroupObject group, TVxGroupPosition position,
                                           TVxObject* object);
VX_API TVxStatus VxGroup_SetPositionObject(TVxGroupObject group, TVxGroupPosition position, TVxObject object);
// The caller receives the group's reference to the object.
VX_API TVxObject VxGroup_RemovePosition(TVxGroupObject group, TVxGroupPosition position);
VX_API TVxStatus VxGroup_GetFirstPosition(TVxGroupObject group, TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetLastPosition(TVxGroupObject group, TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetNextPosition(TVxGroupObject group, TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetPreviousPosition(TVxGroupObject group, TVxGroupPosition* position);
VX_API TVxStatus VxGroup_CountObjects(TVxGroupObject group, TVxUns32* count);
VX_API TVxStatus VxGroup_EmptyObjects(TVxGroupObject group);
// A type matches anywhere on the object's class path.
VX_API TVxStatus VxGroup_GetFirstPositionOfType(TVxGroupObject group, TVxObjectType type,
                                                TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetLastPositionOfType(TVxGroupObject group, TVxObjectType type,
                                               TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetNextPositionOfType(TVxGroupObject group, TVxObjectType type,
                                               TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetPreviousPositionOfType(TVxGroupObject group, TVxObjectType type,
                                                   TVxGroupPosition* position);
VX_API TVxStatus VxGroup_CountObjectsOfType(TVxGroupObject group, TVxObjectType type, TVxUns32* count);
VX_API TVxStatus VxGroup_EmptyObjectsOfType(TVxGroupObject group, TVxObjectType type);
VX_API TVxStatus VxGroup_GetFirstObjectPosition(TVxGroupObject group, TVxObject object,
                                                TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetLastObjectPosition(TVxGroupObject group, TVxObject object,
                                               TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetNextObjectPosition(TVxGroupObject group, TVxObject object,
                                               TVxGroupPosition* position);
VX_API TVxStatus VxGroup_GetPreviousObjectPosition(TVxGroupObject group, TVxObject object,
                                                   TVxGroupPosition* position);

VX_API TVxGroupObject VxLightGroup_New(void);
VX_API TVxGroupObject VxInfoGroup_New(void);

VX_API TVxGroupObject VxDisplayGroup_New(void);
VX_API TVxObjectType VxDisplayGroup_GetType(TVxGroupObject group);
VX_API TVxStatus VxDisplayGroup_GetState(TVxGroupObject group, TVxDisplayGroupState* state);
// Stores the word as given and marks the group edited.
VX_API TVxStatus VxDisplayGroup_SetState(TVxGroupObject group, TVxDisplayGroupState state);
VX_API TVxStatus VxDisplayGroup_Submit(TVxGroupObject group, TVxViewObject view);
VX_API TVxGroupObject VxOrderedDisplayGroup_New(void);
VX_API TVxGroupObject VxIOProxyDisplayGroup_New(void);

#endif
