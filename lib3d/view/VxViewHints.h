// View hints: how a scene wants to be viewed (renderer, camera, lights,
// attribute set, image size, clearing and mask), as a metafile may carry
// them beside the scene. The hints hold references and copies; they apply
// nothing by themselves.
#pragma once

#include "lib3d/core/Vx.h"
#include "lib3d/core/VxShader.h"

typedef TVxObject TVxViewHintsObject;

enum VX_ENUM_TYPE(TVxObjectType) { kVxSharedTypeViewHints = VX_FOURCC('v', 'w', 'h', 'n') };

// Hints filled from a view (its renderer, camera, lights, attribute set and
// its draw context's size, clearing and mask), or empty ones (320 x 240,
// dimensions not valid) without a view.
VX_API TVxViewHintsObject VxViewHints_New(TVxObject view);
VX_API TVxStatus VxViewHints_SetRenderer(TVxViewHintsObject hints, TVxObject renderer);
VX_API TVxStatus VxViewHints_GetRenderer(TVxViewHintsObject hints, TVxObject* renderer);
VX_API TVxStatus VxViewHints_SetCamera(TVxViewHintsObject hints, TVxObject camera);
VX_API TVxStatus VxViewHints_GetCamera(TVxViewHintsObject hints, TVxObject* camera);
VX_API TVxStatus VxViewHints_SetLightGroup(TVxViewHintsObject hints, TVxObject lightGroup);
VX_API TVxStatus VxViewHints_GetLightGroup(TVxViewHintsObject hints, TVxObject* lightGroup);
VX_API TVxStatus VxViewHints_SetAttributeSet(TVxViewHintsObject hints, TVxObject attributeSet);
VX_API TVxStatus VxViewHints_GetAttributeSet(TVxViewHintsObject hints, TVxObject* attributeSet);
// The dimensions are valid only after a state of exactly 1 or SetDimensions.
VX_API TVxStatus VxViewHints_SetDimensionsState(TVxViewHintsObject hints, TVxBoolean state);
VX_API TVxStatus VxViewHints_GetDimensionsState(TVxViewHintsObject hints, TVxBoolean* state);
VX_API TVxStatus VxViewHints_SetDimensions(TVxViewHintsObject hints, TVxUns32 width, TVxUns32 height);
VX_API TVxStatus VxViewHints_GetDimensions(TVxViewHintsObject hints, TVxUns32* width, TVxUns32* height);
VX_API TVxStatus VxViewHints_SetMaskState(TVxViewHintsObject hints, TVxBoolean state);
VX_API TVxStatus VxViewHints_GetMaskState(TVxViewHintsObject hints, TVxBoolean* state);
// The hints keep a copy; a mask got is a copy the caller empties.
VX_API TVxStatus VxViewHints_SetMask(TVxViewHintsObject hints, const Bitmap* mask);
VX_API TVxStatus VxViewHints_GetMask(TVxViewHintsObject hints, Bitmap* mask);
VX_API TVxStatus VxViewHints_SetClearImageMethod(TVxViewHintsObject hints, TVxUns32 method);
VX_API TVxStatus VxViewHints_GetClearImageMethod(TVxViewHintsObject hints, TVxUns32* method);
// Setting the colour sets clearing with it (method 1); without that method
// the colour got is opaque black and the answer 0.
VX_API TVxStatus VxViewHints_SetClearImageColor(TVxViewHintsObject hints, const ColorARGB* color);
VX_API TVxStatus VxViewHints_GetClearImageColor(TVxViewHintsObject hints, ColorARGB* color);
