// WireFrame: the renderer class the library carries in itself. A frame is
// one pass per active draw region of the view's draw context, in list
// order; each region start maps frustum coordinates to the region's pixels,
// sets the clip bounds and picks the raster routines for its pixel type.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiView.h"
#include "lib3d/wireframe/EiWireFrame.h"
#include "lib3d/wireframe/EiWireFrameRaster.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until EiWireFrame_RegisterClass succeeds; EiWireFrame_GetClass hands it out unchecked.
ObjectClass* gWireFrameClass = nullptr;

// String resource 1 of the library: the renderer's nickname.
constexpr char kiNickName[] = "Vexel 3D Wireframe";

// Translation belongs in row 3 (iMapDevice puts the region's offset there), so points are row
// vectors and matrix products read left to right: local, world, frustum, device.
const Matrix4x4 kiIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TVxWireFramePrivate* iPrivate(void* rendererPrivate) {
    return static_cast<TVxWireFramePrivate*>(rendererPrivate);
}

// Empty functions stand in for null pointers, because the drawing code calls through
// state->routines without testing the entries.
constexpr TVxWireFrameRoutines kiNoRoutines = {EiWireFrame_NoLine, EiWireFrame_NoPoint,
                                               EiWireFrame_NoBitmapMarker, EiWireFrame_NoPixmapMarker};

// The plain and masked routines of each region pixel type 1 to 10.
struct iRoutineChoice {
    TVxWireFrameRoutines plain;
    TVxWireFrameRoutines masked;
};
#define EI_WIREFRAME_ROUTINES(suffix)                                                                        \
    {                                                                                                        \
        {EiWireFrame_Line##suffix, EiWireFrame_Point##suffix, EiWireFrame_BitmapMarker##suffix,              \
         EiWireFrame_PixmapMarker##suffix},                                                                  \
        {                                                                                                    \
            EiWireFrame_Line##suffix##Masked, EiWireFrame_Point##suffix##Masked,                             \
                EiWireFrame_BitmapMarker##suffix##Masked, EiWireFrame_PixmapMarker##suffix##Masked           \
        }                                                                                                    \
    }
// Indexed directly by the pixel type's value, so the entries must stay in the order of the type
// constants. Entry 0 only fills the gap below the first type. Types 1 and 2 share the 32-bit
// routines, type 3 takes the 24-bit ones, 4 to 6 the 16-bit ones, and 7 to 10 those of 8, 4, 2 and
// 1 bits.
constexpr iRoutineChoice kiRoutinesByType[kVxXDevicePixelTypeIndexed1 + 1] = {
    {kiNoRoutines, kiNoRoutines}, EI_WIREFRAME_ROUTINES(32), EI_WIREFRAME_ROUTINES(32),
    EI_WIREFRAME_ROUTINES(24),    EI_WIREFRAME_ROUTINES(16), EI_WIREFRAME_ROUTINES(16),
    EI_WIREFRAME_ROUTINES(16),    EI_WIREFRAME_ROUTINES(8),  EI_WIREFRAME_ROUTINES(4),
    EI_WIREFRAME_ROUTINES(2),     EI_WIREFRAME_ROUTINES(1),
};
#undef EI_WIREFRAME_ROUTINES

// Clears both sets, so that no routine of an earlier region can run whichever set is chosen.
// state.routines points into this same record, so a copy of the record would still refer to the
// sets of the original.
void iNoDrawing(TVxWireFramePrivate* wireFrame) {
    wireFrame->plain = kiNoRoutines;
    wireFrame->masked = kiNoRoutines;
    wireFrame->state.routines = &wireFrame->plain;
}

// Runs after the last pass, on cancel and on deletion, so one frame's objects can come through
// here twice. That works because each pointer is cleared as its reference is given up.
void iReleaseFrameObjects(TVxWireFramePrivate* wireFrame) {
    EiObject_DisposeAndClear(&wireFrame->highlightStyle);
    EiObject_DisposeAndClear(&wireFrame->camera);
    EiObject_DisposeAndClear(&wireFrame->state.drawContext);
}

// outcodes lies inside the block that starts at points4D (see EiWireFrame_ReserveVertexBuffers),
// so there is a single block to free. A capacity of 0 makes the next non-zero reservation allocate
// again.
void iFreeBuffers(TVxWireFrameVertexBuffers* buffers) {
    EiMem_Free(buffers->points4D);
    buffers->points4D = nullptr;
    buffers->outcodes = nullptr;
    buffers->capacity = 0;
}

// R of the clip bounds: half away from zero, then toward zero.
TVxFloat32 iRoundAway(TVxFloat32 value) {
    // For example 2.5 becomes 3, 2.4 becomes 2 and -2.5 becomes -3.
    return static_cast<TVxFloat32>(value >= 0 ? EiFloat_Truncate(value + 0.5f)
                                              : EiFloat_Truncate(value - 0.5f));
}

// Frustum x -1..1 maps to the region's first to last pixel column, y 1..-1
// to its first to last row; z passes unchanged.
void iMapDevice(TVxWireFrameState* state) {
    VxXDrawRegion* region = state->region;
    const TVxFloat32 offsetX = EiDrawRegion_GetDeviceOffsetX(region);
    const TVxFloat32 offsetY = EiDrawRegion_GetDeviceOffsetY(region);
    const TVxFloat32 scaleX = EiDrawRegion_GetWindowScaleX(region);
    const TVxFloat32 scaleY = EiDrawRegion_GetWindowScaleY(region);
    Matrix4x4& m = state->frustumToDevice;
    m = kiIdentity;
    // With a window scale of 640 by 480 and no offset, the x scale is 319.5 and the y scale
    // -239.5. Frustum x -1 then lands on 0 and x 1 on 639, while y 1 lands on row 0 and y -1 on
    // row 479. The scale less 1 is what makes the far edge hit the last pixel and not the one
    // after it.
    m.value[0][0] = (scaleX - 1) * 0.5f;
    m.value[1][1] = -(scaleY - 1) * 0.5f;
    m.value[2][2] = 1;
    m.value[3][0] = m.value[0][0] + offsetX;
    m.value[3][1] = offsetY - m.value[1][1];
    m.value[3][2] = 0;
    // The region's mapping has just changed while localToFrustum has not, so the combined matrix
    // must be rebuilt here. Otherwise geometry drawn before the next matrix update would be placed
    // with the previous region's mapping.
    EiMatrix4x4_Multiply(&state->localToFrustum, &state->frustumToDevice, &state->localToDevice);
}

// The corners (-1, -1, -1) and (1, 1, 0) of the frustum through the region's
// device transform give the inclusive pixel bounds.
void iClipBounds(TVxWireFrameState* state) {
    // Bounds are stored as first and last x, first and last y, then the two z values. Device y
    // grows downwards, so the first row comes from the high corner b and the last row from the low
    // corner a.
    const Matrix4x4* device = EiDrawRegion_GetDeviceTransform(state->region);
    const RationalPoint4D low = {-1, -1, -1, 1};
    const RationalPoint4D high = {1, 1, 0, 1};
    RationalPoint4D a;
    RationalPoint4D b;
    EiRationalPoint4D_Transform(&low, device, &a);
    EiRationalPoint4D_Transform(&high, device, &b);
    TVxFloat32* bounds = state->clipBounds;
    bounds[0] = iRoundAway(a.x);
    // Taking 1 off turns the edge after the last pixel into the last pixel itself: an edge at 640
    // gives 639. The last row is treated the same way.
    bounds[1] = iRoundAway(b.x - 1);
    bounds[2] = iRoundAway(b.y);
    bounds[3] = iRoundAway(a.y - 1);
    bounds[4] = a.z;
    bounds[5] = b.z;
    // Held to the pixels the image has, whole units of its rows included,
    // so that nothing drawn inside the bounds can land outside the image.
    const TVxXDrawRegionDescriptor* descriptor = state->descriptor;
    const EiWireFramePixelUnit unit = EiWireFrame_PixelUnit(descriptor->pixelType);
    // The division comes first so that a partly filled unit at the end of a row is dropped. For a
    // unit of 4 bytes holding 32 pixels, a row of 10 bytes gives 10 / 4 * 32 = 64 pixels.
    const TVxUns32 rowPixels = unit.bytes != 0 ? descriptor->rowBytes / unit.bytes * unit.pixels : 0;
    const auto width = static_cast<TVxFloat32>(std::min(descriptor->width, rowPixels));
    bounds[0] = std::max(bounds[0], 0.0f);
    // A pixel type without a unit has width 0, so the last column is at most -1 while the first is
    // at least 0, and the bounds are empty.
    bounds[1] = std::min(bounds[1], width - 1);
    bounds[2] = std::max(bounds[2], 0.0f);
    bounds[3] = std::min(bounds[3], static_cast<TVxFloat32>(descriptor->height) - 1);
}

// Starts the current region with a clear and access to its pixels, and
// sets up drawing into it; a region that cannot be drawn gets routines that
// draw nothing.
void iStartRegion(TVxWireFramePrivate* wireFrame) {
    TVxWireFrameState* state = &wireFrame->state;
    VxXDrawRegion* region = state->region;
    // The routines stay as they were here. Draw methods that go through EiWireFrame_Prologue are
    // stopped there by the null region.
    if (region == nullptr) {
        return;
    }
    void* image = nullptr;
    if (EiDrawRegion_IsActive(region) &&
        EiDrawRegion_Start(region, kVxXDrawRegionServicesClearBuffer, &state->descriptor, &image)) {
        state->imageBase = static_cast<TVxUns8*>(image);
        // A fully clipped region has been started all the same, so that iEndPass can end it and
        // move on to the next one; it merely gets the empty routines.
        if (EiDrawRegion_GetClipFlags(region) != kVxXDrawRegionClipAll && state->imageBase != nullptr) {
            // The order matters: iMapDevice needs the localToFrustum that iStartPass has already
            // loaded, and both the clip bounds and the choice of routines read the descriptor that
            // EiDrawRegion_Start filled in.
            iMapDevice(state);
            iClipBounds(state);
            wireFrame->chooseRoutines(wireFrame);
            return;
        }
    }
    iNoDrawing(wireFrame);
}

// The region passed in is itself a candidate, so iStartFrame passes the head of the list and
// iEndPass the successor of the region it has finished. The result is null when no active region
// is left or the argument is null.
VxXDrawRegion* iFirstActive(VxXDrawRegion* region) {
    while (region != nullptr && !EiDrawRegion_IsActive(region)) {
        region = EiDrawRegion_GetNextRegion(region);
    }
    return region;
}

// The local-to-world matrix's upper 3x3, factored: rank 2 gives the plane
// everything is flattened into and the direction towards the viewer in it.
void iComputeFlatLandView(TVxWireFrameState* state, TVxBoolean orthographic) {
    // The factoring works on a copy, since localToWorld is still needed unchanged by
    // EiMatrix_ComputeFlatLand, which takes both the matrix and its factors.
    Matrix3x3 factor;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            factor.value[i][j] = state->localToWorld.value[i][j];
        }
    }
    TVxInt32 permutation[3];
    TVxFloat32 sign = 0;
    TVxInt32 rank = 0;
    EiMatrix3x3_Factor(&factor, permutation, &sign, &rank);
    // The rank itself becomes the back-facing mode. Callers come here only when localToWorld
    // cannot be inverted; the invertible case sets kEiWireFrameBackFacingFull instead.
    state->backFacingMode = static_cast<TVxUns32>(rank);
    if (rank == 2 &&
        EiMatrix_ComputeFlatLand(&state->localToWorld, &factor, orthographic, &state->viewDirection,
                                 &state->cameraLocation, &state->viewVector, &state->flatLandPlane)) {
        return;
    }
    // Without a usable flat plane, the view vector and plane fall back to the z axis and the plane
    // z = 0, so that no values of an earlier matrix remain.
    state->viewVector = {0, 0, 1, 0};
    state->flatLandPlane = {{0, 0, 1}, 0};
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iNew(TVxObject, void* privateData, const void*) {
    auto* wireFrame = static_cast<TVxWireFramePrivate*>(privateData);
    *wireFrame = TVxWireFramePrivate{};
    // Makes state.routines valid before any region has started, since iStartRegion returns without
    // choosing routines when there is no region.
    iNoDrawing(wireFrame);
    wireFrame->chooseRoutines = EiWireFrame_SelectRasterRoutines;
    return kVxSuccess;
}

// Also gives up the frame's objects, because a renderer can be deleted in a frame that neither
// finished nor was cancelled. The vertex buffers and records outlive single frames and are freed
// here.
void iDelete(TVxObject, void* privateData) {
    TVxWireFramePrivate* wireFrame = iPrivate(privateData);
    iReleaseFrameObjects(wireFrame);
    EiMem_Free(wireFrame->vertexRecords);
    wireFrame->vertexRecords = nullptr;
    wireFrame->vertexRecordCapacity = 0;
    iFreeBuffers(&wireFrame->buffers);
}

// Puts the renderer back to its defaults, takes references to the camera and draw context, and
// finds the first region to draw. Pixels are not touched until iStartPass. The references are held
// until iReleaseFrameObjects.
TVxStatus iStartFrame(TVxViewObject view, void* rendererPrivate, TVxDrawContextObject drawContext) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    TVxWireFrameState* state = &wireFrame->state;
    wireFrame->fillStyle = kVxFillStyleFilled;
    EiObject_DisposeAndClear(&wireFrame->highlightStyle);
    wireFrame->highlightState = 0;
    wireFrame->currentColor = {0.5f, 0.5f, 0.5f};
    Object* camera = nullptr;
    EiView_GetCamera(view, &camera);
    // A view without a camera fails here, when the fill style, highlight and colour are already
    // reset but the matrices, draw context and region still hold their earlier values.
    if (camera == nullptr) {
        return kVxFailure;
    }
    EiObject_DisposeAndClear(&wireFrame->camera);
    wireFrame->camera = camera; // the reference the view handed out
    state->cameraKind = EiObjectClass_GetLeafType(camera->theClass);
    EiCamera_GetPlacement(camera, &state->cameraPlacement);
    // Culling off and not clockwise, until the style updates of the traversal set the bits.
    state->flags = 0;
    state->localToWorld = kiIdentity;
    state->localToFrustum = kiIdentity;
    state->worldToFrustum = kiIdentity;
    state->localToDevice = kiIdentity;
    state->frustumToDevice = kiIdentity;
    EiMatrix3x3_SetIdentity(&state->normalMatrix);
    EiObject_DisposeAndClear(&state->drawContext);
    state->drawContext = EiShared_ShareOrNull(drawContext);
    state->region = nullptr;
    if (drawContext != nullptr) {
        EiDrawContext_ClearValidationFlags(drawContext);
        state->region = iFirstActive(EiDrawContext_GetDrawRegion(drawContext));
    }
    state->descriptor = nullptr;
    state->imageBase = nullptr;
    // Makes the first iStartPass of the frame replace the identity matrices above with those of
    // the view.
    wireFrame->matricesStale = kVxTrue;
    return kVxSuccess;
}

// Runs once for each region drawn. The matrices have to be in place before iStartRegion, which
// combines localToFrustum with the region's own mapping.
TVxStatus iStartPass(TVxViewObject view, void* rendererPrivate, TVxCameraObject, TVxGroupObject) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    TVxWireFrameState* state = &wireFrame->state;
    wireFrame->idleCountdown = kEiWireFrameIdleInterval;
    // Only the first pass of a frame fetches the matrices; later passes keep
    // what the update methods left.
    if (wireFrame->matricesStale) {
        EiView_GetLocalToWorldMatrixState(view, &state->localToWorld);
        EiView_GetWorldToFrustum(view, &state->worldToFrustum);
        EiView_GetLocalToFrustumMatrixState(view, &state->localToFrustum);
        wireFrame->matricesStale = kVxFalse;
    }
    iStartRegion(wireFrame);
    return kVxSuccess;
}

// Ends the current region and makes the next active one current, asking for another traversal as
// long as there is one. With three regions of which the second is inactive, the first call returns
// Retraverse with the third region current, and the second call returns Done.
TVxViewStatus iEndPass(TVxViewObject, void* rendererPrivate) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    TVxWireFrameState* state = &wireFrame->state;
    if (VxXDrawRegion* region = state->region) {
        if (EiDrawRegion_IsActive(region)) {
            EiDrawRegion_End(region);
        }
        state->region = iFirstActive(EiDrawRegion_GetNextRegion(region));
        if (state->region != nullptr) {
            return kVxViewStatusRetraverse;
        }
    }
    // Reached only after the last region. Giving these up between passes would leave the later
    // passes without their camera and highlight style.
    iReleaseFrameObjects(wireFrame);
    return kVxViewStatusDone;
}

// Gives up only the references the frame holds; the vertex buffers keep their capacity for the
// next frame.
void iCancel(TVxViewObject, void* rendererPrivate) {
    iReleaseFrameObjects(iPrivate(rendererPrivate));
}

// ---------------------------------------------------------------------------
// Update methods

TVxStatus iUpdateDiffuseColor(TVxViewObject, void* rendererPrivate, const void* value) {
    // A null value keeps the current colour, whereas iUpdateHighlightState takes null as a reset
    // to 0.
    if (value != nullptr) {
        iPrivate(rendererPrivate)->currentColor = *static_cast<const ColorRGB*>(value);
    }
    return kVxSuccess;
}

TVxStatus iUpdateHighlightState(TVxViewObject, void* rendererPrivate, const void* value) {
    iPrivate(rendererPrivate)->highlightState = value != nullptr ? *static_cast<const TVxUns32*>(value) : 0;
    return kVxSuccess;
}

// Bit 0 of the flags asks for culling. It is set for the culled style and cleared for the others,
// leaving the orientation bit alone. Unlike the attribute updates, the style updates need a value
// that is not null.
TVxStatus iUpdateBackfacingStyle(TVxViewObject, void* rendererPrivate, const void* value) {
    TVxUns32& flags = iPrivate(rendererPrivate)->state.flags;
    flags =
        *static_cast<const TVxBackfacingStyle*>(value) == kVxBackfacingStyleCulled ? flags | 1u : flags & ~1u;
    return kVxSuccess;
}

TVxStatus iUpdateOrientationStyle(TVxViewObject, void* rendererPrivate, const void* value) {
    TVxUns32& flags = iPrivate(rendererPrivate)->state.flags;
    flags = *static_cast<const TVxOrientationStyle*>(value) == kVxOrientationStyleClockwise
                ? flags | kEiWireFrameClockwise
                : flags & ~kEiWireFrameClockwise;
    return kVxSuccess;
}

TVxStatus iUpdateFillStyle(TVxViewObject, void* rendererPrivate, const void* value) {
    iPrivate(rendererPrivate)->fillStyle = *static_cast<const TVxFillStyle*>(value);
    return kVxSuccess;
}

TVxStatus iUpdateHighlightStyle(TVxViewObject, void* rendererPrivate, const void* value) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    // The new reference is taken before the old one is given up. In the reverse order, setting the
    // same style again could free it in between.
    Object* set = EiShared_ShareOrNull(*static_cast<Object* const*>(value));
    EiObject_DisposeAndClear(&wireFrame->highlightStyle);
    wireFrame->highlightStyle = set;
    return kVxSuccess;
}

// Frustum matrix updates need no work here: EiWireFrame_UpdateLocalToWorld rebuilds localToFrustum
// itself, from the worldToFrustum that iStartPass fetched.
TVxStatus iUpdateNothing(TVxViewObject, void*, const Matrix4x4*) {
    return kVxSuccess;
}

TVxFunctionPointer iAttributeMetaHandler(TVxMethodType type) {
    switch (type) {
    case kVxAttributeTypeDiffuseColor:
        return EiMethod_From(&iUpdateDiffuseColor);
    case kVxAttributeTypeHighlightState:
        return EiMethod_From(&iUpdateHighlightState);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iStyleMetaHandler(TVxMethodType type) {
    switch (type) {
    case kVxStyleTypeBackfacing:
        return EiMethod_From(&iUpdateBackfacingStyle);
    case kVxStyleTypeOrientation:
        return EiMethod_From(&iUpdateOrientationStyle);
    case kVxStyleTypeFill:
        return EiMethod_From(&iUpdateFillStyle);
    case kVxStyleTypeHighlight:
        return EiMethod_From(&iUpdateHighlightStyle);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iMatrixMetaHandler(TVxMethodType code) {
    switch (code) {
    case kVxXMethodTypeUpdateLocalToWorld:
        return EiMethod_From(&EiWireFrame_UpdateLocalToWorld);
    case kVxXMethodTypeUpdateLocalToFrustum:
    case kVxXMethodTypeUpdateWorldToFrustum:
        return EiMethod_From(&iUpdateNothing);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iNew);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iDelete);
    case kVxXMethodTypeRendererIsInteractive:
        // This method is a plain value stored in the place of a function pointer, not a function
        // that returns true.
        return EiMethod_FromValue(kVxTrue);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iStartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iStartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iEndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iCancel);
    case kVxXMethodTypeRendererGeometryMetaHandler:
        return EiMethod_From(&EiWireFrame_GeometryMetaHandler);
    case kVxXMethodTypeRendererUpdateAttribute:
        return EiMethod_From(&iAttributeMetaHandler);
    case kVxXMethodTypeRendererUpdateMatrix:
        return EiMethod_From(&iMatrixMetaHandler);
    case kVxXMethodTypeRendererUpdateStyle:
        return EiMethod_From(&iStyleMetaHandler);
    case kVxXMethodTypeRendererNickNameString:
        return EiMethod_From(&EiWireFrame_GetNickNameString);
    default:
        // Methods not listed above are looked up among the object file format methods for the type
        // code wrfr.
        return EiClassIO_GetFormatMethod(VxFourCC("wrfr"), method);
    }
}

} // namespace

TVxStatus EiWireFrame_RegisterClass() {
    // The size given here is that of the private data iNew receives, so the record and the
    // registration must agree.
    gWireFrameClass =
        EiObjectHierarchy_RegisterClassByType(kVxSharedTypeRenderer, kVxRendererTypeWireFrame, "WireFrame",
                                              iMetaHandler, nullptr, 0, sizeof(TVxWireFramePrivate));
    return gWireFrameClass != nullptr ? kVxSuccess : kVxFailure;
}

ObjectClass* EiWireFrame_GetClass() {
    return gWireFrameClass;
}

// Rebuilds what depends on the local-to-world matrix: the products down to device pixels, and the
// viewer's position or direction used to tell front faces from back faces. An orthographic camera
// has one direction for the whole scene, while other cameras have an eye point.
TVxStatus EiWireFrame_UpdateLocalToWorld(Object* view, void* rendererPrivate, const Matrix4x4* matrix) {
    TVxWireFrameState* state = &iPrivate(rendererPrivate)->state;
    EiView_GetLocalToFrustumMatrixState(view, &state->localToFrustum);
    state->localToWorld = *matrix;
    EiMatrix4x4_Multiply(&state->localToWorld, &state->worldToFrustum, &state->localToFrustum);
    // Uses the mapping of the current region, so iMapDevice must have run in this pass for the
    // device matrix to be right.
    EiMatrix4x4_Multiply(&state->localToFrustum, &state->frustumToDevice, &state->localToDevice);
    const Point3D& location = state->cameraPlacement.cameraLocation;
    Matrix4x4 inverse;
    if (state->cameraKind == kVxCameraTypeOrthographic) {
        const Point3D& interest = state->cameraPlacement.pointOfInterest;
        // The direction runs from the point of interest to the camera, thus towards the viewer.
        const RationalPoint4D v = {location.x - interest.x, location.y - interest.y, location.z - interest.z,
                                   1};
        EiVector4_Normalize(&v, &state->viewDirection);
        // The inverse is not used further on this branch; the call only tells whether the matrix
        // is singular, in which case the geometry is flattened and iComputeFlatLandView takes
        // over.
        if (EiMatrix4x4_Invert(&state->localToWorld, &inverse) != nullptr) {
            Matrix4x4 transpose;
            EiMatrix4x4_Transpose(&state->localToWorld, &transpose);
            RationalPoint4D toViewer;
            EiRationalPoint4D_Transform(&v, &transpose, &toViewer);
            EiVector4_Normalize(&toViewer, &state->viewVector);
            state->backFacingMode = kEiWireFrameBackFacingFull;
        } else {
            iComputeFlatLandView(state, kVxTrue);
        }
        return kVxSuccess;
    }
    state->cameraLocation = {location.x, location.y, location.z, 1};
    if (EiMatrix4x4_Invert(&state->localToWorld, &inverse) != nullptr) {
        RationalPoint4D e;
        EiRationalPoint4D_Transform(&state->cameraLocation, &inverse, &e);
        // The eye point is brought into the geometry's local space, and the division makes its w
        // equal to 1: (2, 4, 6, 2) becomes (1, 2, 3, 1).
        state->eyePoint = {e.x / e.w, e.y / e.w, e.z / e.w, 1};
        state->backFacingMode = kEiWireFrameBackFacingFull;
    } else {
        iComputeFlatLandView(state, kVxFalse);
    }
    return kVxSuccess;
}

// Keeps the cost of idle calls low: all but one call in kEiWireFrameIdleInterval just count down
// and return true. The call that reaches 0 restarts the count and returns the view's answer, where
// false stops the drawing.
TVxBoolean EiWireFrame_IdleCheck(Object* view, TVxWireFramePrivate* wireFrame) {
    if (--wireFrame->idleCountdown != 0) {
        return kVxTrue;
    }
    wireFrame->idleCountdown = kEiWireFrameIdleInterval;
    return EiView_IdleProgress(view, 0, 0);
}

// Grows the buffers but does not shrink them. Growing frees the old block first, so earlier
// contents are lost and pointers taken from the buffers before the call are no longer valid. A
// count of 0 succeeds without allocating.
TVxStatus EiWireFrame_ReserveVertexBuffers(TVxWireFrameVertexBuffers* buffers, TVxUns32 count) {
    if (buffers->capacity >= count) {
        return kVxSuccess;
    }
    iFreeBuffers(buffers);
    // One block: the 4D points first, so that every array stays aligned.
    constexpr size_t kPerVertex = sizeof(RationalPoint4D) + sizeof(TVxUns32);
    // Keeps the byte size within 32 bits. With points of 16 bytes and outcodes of 4, a vertex
    // takes 20 bytes and counts above 214748364 are refused.
    if (count > 0xFFFFFFFFu / kPerVertex) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
        return kVxFailure;
    }
    auto* block = static_cast<TVxUns8*>(EiMem_Allocate(size_t{count} * kPerVertex));
    if (block == nullptr) {
        return kVxFailure;
    }
    buffers->points4D = reinterpret_cast<RationalPoint4D*>(block);
    // The outcodes start right behind the last point, so with points of 16 bytes a reservation for
    // 100 vertices places them at byte 1600.
    buffers->outcodes = reinterpret_cast<TVxUns32*>(block + size_t{count} * sizeof(RationalPoint4D));
    buffers->capacity = count;
    return kVxSuccess;
}

void EiWireFrame_SelectRasterRoutines(TVxWireFramePrivate* wireFrame) {
    if (wireFrame == nullptr) {
        return;
    }
    TVxWireFrameState* state = &wireFrame->state;
    // A missing descriptor counts as type 0, which lies below the supported range and so ends in
    // the warning and the empty routines.
    const TVxXDevicePixelType type = state->descriptor != nullptr ? state->descriptor->pixelType : 0;
    if (type < kVxXDevicePixelTypeRGB32 || type > kVxXDevicePixelTypeIndexed1) {
        EiWarning_Post(kVxWarningUnsupportedPixelType, "unsupported pixel depth/type");
        iNoDrawing(wireFrame);
        return;
    }
    wireFrame->plain = kiRoutinesByType[type].plain;
    wireFrame->masked = kiRoutinesByType[type].masked;
    // Partly clipped regions take the masked routines, which test the clip mask at each pixel. The
    // pointer refers to the copies made just above, so later code need not know the pixel type.
    state->routines = EiDrawRegion_GetClipFlags(state->region) != kVxXDrawRegionClipNone ? &wireFrame->masked
                                                                                         : &wireFrame->plain;
}

// Cuts the name to the given size and reports the length used without the terminating zero, 18 for
// the full name. With a null buffer only the length is reported.
TVxStatus EiWireFrame_GetNickNameString(unsigned char* buffer, TVxUns32 size, TVxUns32* count) {
    const TVxUns32 length = sizeof(kiNickName) - 1;
    *count = size < length ? size : length;
    if (buffer != nullptr) {
        memcpy(buffer, kiNickName, *count);
        buffer[*count] = '\0';
    }
    return kVxSuccess;
}

// The empty routines read none of their arguments, so they can be called while the image or
// descriptor is null.
void EiWireFrame_NoLine(TVxWireFrameState*, const RationalPoint4D*, const RationalPoint4D*, const ColorRGB*) {
}
void EiWireFrame_NoPoint(TVxWireFrameState*, const RationalPoint4D*, const ColorRGB*) {}
void EiWireFrame_NoBitmapMarker(TVxWireFrameState*, const RationalPoint4D*, const TVxWireFrameMarkerClip*,
                                const ColorRGB*) {}
void EiWireFrame_NoPixmapMarker(TVxWireFrameState*, const RationalPoint4D*, const TVxWireFrameMarkerClip*,
                                const ColorRGB*) {}
