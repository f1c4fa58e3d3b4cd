// Internal side of renderer classes: the method record every class below
// Renderer carries, filled once from the codes its metahandler answers, the
// registry of renderer classes and the base defaults.
#pragma once

#include "lib3d/core/EiObject.h"
#include "lib3d/view/VxXView.h"

enum : TVxUns32 { kEiRendererNickNameSize = 256 };

// The method record of a renderer class (its Renderer-level class data).
// The view calls a renderer only through it: one load and one indirect call
// per method; update and draw methods are found by index.
struct TVxRendererClassData {
    TVxBoolean isInteractive;
    TVxXRendererModalConfigureMethod modalConfigure;
    TVxXRendererGetConfigurationDataMethod getConfigurationData;
    TVxXRendererSetConfigurationDataMethod setConfigurationData;
    TVxXRendererStartFrameMethod startFrame;
    TVxXRendererStartPassMethod startPass;
    TVxXRendererFlushFrameMethod flushFrame;
    TVxXRendererEndPassMethod endPass;
    TVxXRendererSyncMethod sync;
    TVxXRendererCancelMethod cancel;
    TVxXRendererPushMethod push;
    TVxXRendererPopMethod pop;
    TVxXRendererIsBoundingBoxVisibleMethod isBoundingBoxVisible;
    TVxXRendererNickNameStringMethod nickNameString;
    char nickName[kEiRendererNickNameSize];
    TVxXRendererSubmitObjectMethod submitObject;
    TVxXRendererBeginGroupMethod beginGroup;
    TVxXRendererEndGroupMethod endGroup;
    TVxXRendererSubmitMethod submitStyle;
    TVxXRendererSubmitMethod submitAttributeSet;
    TVxXRendererSubmitMethod submitShader;
    TVxXRendererSubmitMethod submitTransform;
    TVxXRendererSubmitMethod submitCamera;
    TVxXRendererSubmitMethod submitLight;
    TVxXRendererSubmitGeometryMethod submitGeometry;
    // View-state slots the renderer updates, with their methods by slot.
    TVxUns32 stateUpdateBitCount;
    TVxUns32* stateUpdateBits;
    EiIndexTable* stateUpdateTable;
    TVxMetaHandler styleUpdate;
    TVxMetaHandler shaderUpdate;
    // Attributes the renderer updates, by attribute index.
    TVxUns32 attributeUpdateBitCount;
    TVxUns32* attributeUpdateBits;
    TVxMetaHandler attributeUpdate;
    EiIndexTable* attributeUpdateTable;
    // Bit i: the renderer updates matrix i.
    TVxUns32 matrixUpdateMask;
    TVxMetaHandler matrixUpdate;
    TVxXRendererUpdateMatrixMethod matrixUpdateTable[kVxMatrixIndexCount];
    // Draw methods by the subclass index of a camera, light or geometry class.
    TVxMetaHandler cameraMetaHandler;
    EiIndexTable* cameraTable;
    TVxMetaHandler lightMetaHandler;
    EiIndexTable* lightTable;
    TVxMetaHandler geometryMetaHandler;
    EiIndexTable* geometryTable;
};

// Instance data of the Renderer level.
struct EiRendererData {
    Object* view; // the view that last took the renderer; not a reference
};

// Registers Renderer and the built-in renderer classes, in order.
TVxStatus EiRenderer_RegisterClass();
ObjectClass* EiRenderer_GetClass();
TVxRendererClassData* EiRendererClass_GetData(const ObjectClass* rendererClass);
// The instance data of the renderer's leaf class (null when it has none).
void* EiRenderer_GetLeafData(Object* renderer);
// The caller owns the new renderer; null (nothing posted) for an unknown type.
Object* EiRenderer_NewFromType(TVxObjectType type);
TVxObjectType EiRenderer_GetType(const Object* renderer);
void EiRenderer_SetView(Object* renderer, Object* view);

TVxStatus EiRendererClass_Register(TVxObjectClass rendererClass, void* record);
void EiRendererClass_Unregister(TVxObjectClass rendererClass, void* record);
TVxStatus EiRendererClass_BuildUpdateTables(ObjectClass* rendererClass);
void EiRendererClass_FreeUpdateTables(ObjectClass* rendererClass);
// The draw method for a geometry class in a record, or null.
TVxXRendererDrawGeometryMethod EiRendererClass_GetGeometryMethod(const TVxRendererClassData* record,
                                                                 const ObjectClass* geometryClass);

// The defaults of the base class, answered by Renderer's virtual metahandler.
TVxBoolean EiRenderer_IsBoundingBoxVisibleDefault(TVxViewObject view, void* rendererPrivate,
                                                  const BoundingBox* box);
TVxStatus EiRenderer_SubmitObjectDefault(TVxViewObject view, void* rendererPrivate, TVxObject object);
TVxStatus EiRenderer_BeginGroupDefault(TVxViewObject view, void* rendererPrivate, TVxGroupObject group,
                                       TVxGroupPosition* position, TVxObject* firstChild);
TVxStatus EiRenderer_EndGroupDefault(TVxViewObject view, void* rendererPrivate, TVxGroupObject group,
                                     TVxGroupPosition* position, TVxObject* child);
TVxStatus EiRenderer_SubmitGeometryDefault(TVxViewObject view, void* rendererPrivate,
                                           TVxObjectClass geometryClass, TVxObject geometry,
                                           const void* publicData);

// The built-in renderer classes, in registration order.
TVxStatus EiWireFrame_RegisterClass();
TVxStatus EiGenericRenderer_RegisterClass();
TVxStatus EiBoundingRenderer_RegisterClass();
// Picking and writing loops register their renderers through these; their
// own parts define them.
TVxStatus EiPickRenderer_RegisterClass();
TVxStatus EiWritingRenderer_RegisterClass();
