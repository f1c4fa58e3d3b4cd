// Internal side of the view: its record, the loop that every consumer of a
// scene runs (rendering, picking, bounding, writing), the view state stack
// and the dispatch of submitted objects to the loop's renderer.
#pragma once

#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiSceneSeams.h"
#include "lib3d/view/EiRenderer.h"

struct EiViewState;

// The camera and light group of a view, with the matrices it keeps.
struct EiViewCameraRecord {
    Object* camera;
    Object* lightGroup;
    Object* passCamera; // taken at the start of a loop's first pass
    Object* passLightGroup;
    TVxUns32 cameraEditIndex; // of the camera when the last loop started
    TVxUns32 matrixValid;     // kEiViewMatrix... bits
    Matrix4x4 worldToCamera;
    Matrix4x4 worldToFrustum;
    Matrix4x4 frustumToWorld;
};

enum : TVxUns32 {
    kEiViewMatrixWorldToCamera = 1,
    kEiViewMatrixWorldToFrustum = 4,
    kEiViewMatrixFrustumToWorld = 8,
};

// Progress phases of the idle-progress callback.
enum : TVxUns32 { kEiProgressNone = 0, kEiProgressReporting = 1, kEiProgressDone = 2 };

// Instance data of a View.
struct EiViewData {
    EiViewState* state;
    Object* loopRenderer; // a reference, held from the loop's start to its end
    TVxRendererClassData* loopMethods;
    void* loopRendererData;
    TVxBoolean inLoop;
    TVxBoolean framePending;
    TVxBoolean cancelled;
    TVxUns32 passCount;
    EiViewCameraRecord* cameraRecord;
    TVxViewIdleMethod idleMethod;
    const void* idleData;
    TVxUns32 progressPhase;
    TVxViewIdleProgressMethod progressMethod;
    const void* progressData;
    TVxViewEndFrameMethod endFrameMethod;
    void* endFrameData;
    Object* drawContext;
    Object* renderer;
    Object* defaultAttributeSet;
};

TVxStatus EiView_RegisterClass();
ObjectClass* EiView_GetClass();
EiViewData* EiView_GetData(Object* view);
// A live view; else -28474 posted.
TVxBoolean EiView_Check(Object* view);

// ---------------------------------------------------------------------------
// Loops

// Starts a loop with any renderer; the view takes its own reference.
TVxStatus EiView_StartLoop(Object* view, Object* renderer);
// Ends a pass. When the loop ends (any status but 1) the loop renderer's
// reference moves to *renderer when it is given; outside a loop *renderer is
// not written.
TVxViewStatus EiView_End(Object* view, Object** renderer);
TVxStatus EiView_StartRendering(Object* view);
TVxViewStatus EiView_EndRendering(Object* view);
TVxStatus EiView_Cancel(Object* view);
TVxStatus EiView_Flush(Object* view);
TVxStatus EiView_Sync(Object* view);
TVxStatus EiView_EndFrame(Object* view);
TVxStatus EiView_IdleProgress(Object* view, TVxUns32 current, TVxUns32 completed);

// The loop renderer (no new reference), its leaf instance data and its
// class's method record (null outside a loop and for no view).
Object* EiView_GetLoopRenderer(Object* view);
void* EiView_GetLoopRendererPrivate(Object* view);
const TVxRendererClassData* EiView_GetLoopMethods(Object* view);

TVxStatus EiView_SetRenderer(Object* view, Object* renderer);
TVxStatus EiView_SetRendererByType(Object* view, TVxObjectType type);
TVxStatus EiView_SetDrawContext(Object* view, Object* drawContext);
TVxStatus EiView_SetIdleMethod(Object* view, TVxViewIdleMethod method, const void* idleData);
TVxStatus EiView_SetIdleProgressMethod(Object* view, TVxViewIdleProgressMethod method, const void* idleData);
TVxStatus EiView_SetEndFrameMethod(Object* view, TVxViewEndFrameMethod method, void* endFrameData);
TVxStatus EiView_SetCamera(Object* view, Object* camera);
TVxStatus EiView_SetLightGroup(Object* view, Object* lightGroup);
TVxStatus EiView_SetDefaultAttributeSet(Object* view, Object* set);
// Each hands out a new reference or null, and answers 1.
TVxStatus EiView_GetRenderer(Object* view, Object** renderer);
TVxStatus EiView_GetDrawContext(Object* view, Object** drawContext);
TVxStatus EiView_GetCamera(Object* view, Object** camera);
TVxStatus EiView_GetLightGroup(Object* view, Object** lightGroup);
TVxStatus EiView_GetDefaultAttributeSet(Object* view, Object** set);

TVxStatus EiView_GetFrustumToWorld(Object* view, Matrix4x4* matrix);
TVxStatus EiView_GetFrustumToWindow(Object* view, Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// View state

// The library-wide slot table, kept by class observers on Shape and Set.
TVxStatus EiViewState_InitSlots(ObjectClass* viewClass);
void EiViewState_ExitSlots();
TVxUns32 EiViewState_GetSlotCount();
ObjectClass* EiViewState_GetSlotClass(TVxUns32 slot);

TVxStatus EiViewState_New(Object* view);
void EiViewState_Delete(Object* view);
TVxStatus EiViewState_Push(Object* view);
void EiViewState_Pop(Object* view);
void EiViewState_Reset(Object* view);
TVxUns32 EiViewState_GetDepth(Object* view);

TVxStatus EiView_SetState(Object* view, ObjectClass* stateClass, Object* object, const void* data);
TVxStatus EiView_FlushDirtyState(Object* view);

// ---------------------------------------------------------------------------
// Dispatch

TVxStatus EiView_SubmitAttribute(Object* view, TVxAttributeType type, const void* data);
TVxBoolean EiView_IsBoundingBoxVisible(Object* view, const BoundingBox* box);
TVxBoolean EiView_RendererSupportsGeometry(Object* view, ObjectClass* geometryClass);
TVxStatus EiView_SubmitGeometry(Object* view, ObjectClass* geometryClass, Object* geometry, const void* data);

// ---------------------------------------------------------------------------
// Bounding loops

TVxStatus EiView_StartBoundingBox(Object* view, TVxComputeBounds mode);
TVxViewStatus EiView_EndBoundingBox(Object* view, BoundingBox* result);
TVxStatus EiView_StartBoundingSphere(Object* view, TVxComputeBounds mode);
TVxViewStatus EiView_EndBoundingSphere(Object* view, BoundingSphere* result);
TVxStatus EiView_AddBoundingPoints(Object* view, TVxUns32 count, const Point3D* points, TVxUns32 stride);
