// The style classes and the view's style-state getters.
#pragma once

#include "lib3d/core/EiSet.h"

TVxStatus EiStyle_RegisterClass();

Object* EiBackfacingStyle_New(TVxBackfacingStyle value);
Object* EiSubdivisionStyle_New(const SubdivisionStyleData* data);
Object* EiHighlightStyle_New(Object* highlight);
Object* EiPickIDStyle_New(TVxUns32 value);
Object* EiPickPartsStyle_New(TVxPickParts value);
Object* EiReceiveShadowsStyle_New(TVxBoolean value);
Object* EiFillStyle_New(TVxFillStyle value);
Object* EiInterpolationStyle_New(TVxInterpolationStyle value);
Object* EiOrientationStyle_New(TVxOrientationStyle value);
Object* EiAntiAliasStyle_New(const AntiAliasStyleData* data);
TVxStatus EiHighlightStyle_Set(Object* style, Object* highlight);

// The default highlight set: an attribute set with DiffuseColor (1, 0, 0);
// null while the AttributeSet class is not registered. No new reference.
Object* EiHighlightStyle_GetDefaultSet();

// The current value of each style in the view; the highlight getter hands
// out a new reference (or null).
TVxStatus EiView_GetBackfacingStyleState(Object* view, TVxBackfacingStyle* value);
TVxStatus EiView_GetSubdivisionStyleState(Object* view, SubdivisionStyleData* value);
TVxStatus EiView_GetHighlightStyleState(Object* view, Object** value);
TVxStatus EiView_GetPickIDStyleState(Object* view, TVxUns32* value);
TVxStatus EiView_GetPickPartsStyleState(Object* view, TVxPickParts* value);
TVxStatus EiView_GetReceiveShadowsStyleState(Object* view, TVxBoolean* value);
TVxStatus EiView_GetFillStyleState(Object* view, TVxFillStyle* value);
TVxStatus EiView_GetInterpolationStyleState(Object* view, TVxInterpolationStyle* value);
TVxStatus EiView_GetOrientationStyleState(Object* view, TVxOrientationStyle* value);
TVxStatus EiView_GetAntiAliasStyleState(Object* view, AntiAliasStyleData* value);
