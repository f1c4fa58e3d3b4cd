// Start-up steps and class families that other parts of the library supply.
// Each is called at its place in start-up, shut-down or class registration
// and defined by the part that implements it.
#pragma once

#include "lib3d/core/EiObjectClass.h"

// Metafile label tables and the controller core (start-up steps).
TVxStatus EiLabel_InitAll();
void EiLabel_ExitAll();
TVxStatus EiController_Init();
TVxStatus EiController_Exit();
// Decommissions every controller a driver left registered, releasing its
// tracker, while the classes are still there (the last exit, before the
// classes go).
void EiController_DecommissionAll();

// Root class families registered by start-up besides SharedObject.
TVxStatus EiView_RegisterClass();
TVxStatus EiElement_RegisterClasses();
TVxStatus EiPick_RegisterClasses();

// The families below SharedObject, in the order SharedObject registers them.
TVxStatus EiMetafileData_RegisterClasses();
TVxStatus EiSet_RegisterClasses();
TVxStatus EiShape_RegisterClasses();
TVxStatus EiRenderer_RegisterClasses();
TVxStatus EiStorage_RegisterClasses();
TVxStatus EiFile_RegisterClasses();
TVxStatus EiDrawContext_RegisterClasses();
TVxStatus EiControllerState_RegisterClasses();
TVxStatus EiTracker_RegisterClasses();
TVxStatus EiString_RegisterClasses();
TVxStatus EiUnknown_RegisterClasses();
TVxStatus EiShapePart_RegisterClasses();
TVxStatus EiViewHints_RegisterClasses();
TVxStatus EiType_RegisterClasses();
// The metafile layer's attach methods of the library's own owners, after
// every family above.
TVxStatus EiFormat_RegisterAttachMethods();

// The shape families that Shape registers, in its order, around its own
// Style, Shader and Texture families.
TVxStatus EiCamera_RegisterClass();
TVxStatus EiGeometry_RegisterClass();
TVxStatus EiGroup_RegisterClass();
TVxStatus EiLight_RegisterClass();
TVxStatus EiTransform_RegisterClass();
TVxStatus EiReference_RegisterClass();
TVxStatus EiExternalReference_RegisterClass();

// The metafile layer's part of every class: its I/O methods, gathered when
// the class registers and released when it is freed.
TVxStatus EiClassIO_Register(ObjectClass* objectClass);
void EiClassIO_Release(ObjectClass* objectClass);
// Whether the metafile layer can write the object to the file.
TVxBoolean EiClassIO_GetObjectMethods(Object* object, Object* file);
// The metafile methods ('read', 'rddt', 'attc', 'trvs', 'trvd', 'writ') of
// the library's own classes, which the metafile layer keeps with the object
// formats; a class's metahandler answers them by its type. Null otherwise.
TVxFunctionPointer EiClassIO_GetFormatMethod(TVxObjectType type, TVxMethodType method);
// The display groups' state element, registered after the display groups.
TVxStatus EiDisplayGroupState_RegisterClass();
