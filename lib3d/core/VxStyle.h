// Public interface of the style classes: one small value each, made the
// view's current value for its class when submitted. Included by Vx.h.
#include "lib3d/core/Vx.h" // when read first, the parent reads this header in its place

#ifndef VX_STYLE_H
#define VX_STYLE_H

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeStyle = VX_FOURCC('s', 't', 'y', 'l'),
    kVxStyleTypeBackfacing = VX_FOURCC('b', 'c', 'k', 'f'),
    kVxStyleTypeSubdivision = VX_FOURCC('s', 'b', 'd', 'v'),
    kVxStyleTypeHighlight = VX_FOURCC('h', 'i', 'g', 'h'),
    kVxStyleTypePickID = VX_FOURCC('p', 'k', 'i', 'd'),
    kVxStyleTypePickParts = VX_FOURCC('p', 'k', 'p', 't'),
    kVxStyleTypeReceiveShadows = VX_FOURCC('r', 'c', 's', 'h'),
    kVxStyleTypeFill = VX_FOURCC('f', 'i', 's', 't'),
    kVxStyleTypeInterpolation = VX_FOURCC('i', 'n', 't', 'p'),
    kVxStyleTypeOrientation = VX_FOURCC('o', 'f', 'd', 'r'),
    kVxStyleTypeAntiAlias = VX_FOURCC('a', 'n', 't', 'i'),
};

typedef TVxUns32 TVxBackfacingStyle;
enum VX_ENUM_TYPE(TVxBackfacingStyle) {
    kVxBackfacingStyleBoth = 0,
    kVxBackfacingStyleCulled = 1,
    kVxBackfacingStyleFlipped = 2
};

typedef TVxUns32 TVxFillStyle;
enum VX_ENUM_TYPE(TVxFillStyle) { kVxFillStyleFilled = 0, kVxFillStyleEdges = 1, kVxFillStylePoints = 2 };

typedef TVxUns32 TVxInterpolationStyle;
enum VX_ENUM_TYPE(TVxInterpolationStyle) {
    kVxInterpolationStyleNone = 0,
    kVxInterpolationStyleVertex = 1,
    kVxInterpolationStylePixel = 2,
};

typedef TVxUns32 TVxOrientationStyle;
enum VX_ENUM_TYPE(TVxOrientationStyle) {
    kVxOrientationStyleCounterClockwise = 0,
    kVxOrientationStyleClockwise = 1
};

typedef TVxUns32 TVxPickParts;
enum VX_ENUM_TYPE(TVxPickParts) {
    kVxPickPartsObject = 0,
    kVxPickPartsMaskFace = 1,
    kVxPickPartsMaskEdge = 2,
    kVxPickPartsMaskVertex = 4
};

typedef TVxUns32 TVxSubdivisionMethod;
enum VX_ENUM_TYPE(TVxSubdivisionMethod) {
    kVxSubdivisionMethodConstant = 0,
    kVxSubdivisionMethodWorldSpace = 1,
    kVxSubdivisionMethodScreenSpace = 2,
};

typedef struct SubdivisionStyleData {
    TVxSubdivisionMethod method;
    TVxFloat32 c1;
    TVxFloat32 c2;
} SubdivisionStyleData;

typedef TVxUns32 TVxAntiAliasMode;
enum VX_ENUM_TYPE(TVxAntiAliasMode) { kVxAntiAliasModeMaskEdges = 1, kVxAntiAliasModeMaskFilled = 2 };

typedef struct AntiAliasStyleData {
    TVxUns32 state; // 0 off, 1 on
    TVxAntiAliasMode mode;
    TVxFloat32 quality;
} AntiAliasStyleData;

VX_API TVxObjectType VxStyle_GetType(TVxStyleObject style);

VX_API TVxStyleObject VxBackfacingStyle_New(TVxBackfacingStyle backfacing);
VX_API TVxStatus VxBackfacingStyle_Get(TVxStyleObject style, TVxBackfacingStyle* backfacing);
VX_API TVxStatus VxBackfacingStyle_Set(TVxStyleObject style, TVxBackfacingStyle backfacing);
VX_API TVxStatus VxBackfacingStyle_Submit(TVxBackfacingStyle backfacing, TVxViewObject view);

VX_API TVxStyleObject VxFillStyle_New(TVxFillStyle fill);
VX_API TVxStatus VxFillStyle_Get(TVxStyleObject style, TVxFillStyle* fill);
VX_API TVxStatus VxFillStyle_Set(TVxStyleObject style, TVxFillStyle fill);
VX_API TVxStatus VxFillStyle_Submit(TVxFillStyle fill, TVxViewObject view);

VX_API TVxStyleObject VxInterpolationStyle_New(TVxInterpolationStyle interpolation);
VX_API TVxStatus VxInterpolationStyle_Get(TVxStyleObject style, TVxInterpolationStyle* interpolation);
VX_API TVxStatus VxInterpolationStyle_Set(TVxStyleObject style, TVxInterpolationStyle interpolation);
VX_API TVxStatus VxInterpolationStyle_Submit(TVxInterpolationStyle interpolation, TVxViewObject view);

VX_API TVxStyleObject VxOrientationStyle_New(TVxOrientationStyle frontFacing);
VX_API TVxStatus VxOrientationStyle_Get(TVxStyleObject style, TVxOrientationStyle* frontFacing);
VX_API TVxStatus VxOrientationStyle_Set(TVxStyleObject style, TVxOrientationStyle frontFacing);
VX_API TVxStatus VxOrientationStyle_Submit(TVxOrientationStyle frontFacing, TVxViewObject view);

VX_API TVxStyleObject VxPickIDStyle_New(TVxUns32 id);
VX_API TVxStatus VxPickIDStyle_Get(TVxStyleObject style, TVxUns32* id);
VX_API TVxStatus VxPickIDStyle_Set(TVxStyleObject style, TVxUns32 id);
VX_API TVxStatus VxPickIDStyle_Submit(TVxUns32 id, TVxViewObject view);

VX_API TVxStyleObject VxPickPartsStyle_New(TVxPickParts parts);
VX_API TVxStatus VxPickPartsStyle_Get(TVxStyleObject style, TVxPickParts* parts);
VX_API TVxStatus VxPickPartsStyle_Set(TVxStyleObject style, TVxPickParts parts);
VX_API TVxStatus VxPickPartsStyle_Submit(TVxPickParts parts, TVxViewObject view);

VX_API TVxStyleObject VxReceiveShadowsStyle_New(TVxBoolean receives);
VX_API TVxStatus VxReceiveShadowsStyle_Get(TVxStyleObject style, TVxBoolean* receives);
VX_API TVxStatus VxReceiveShadowsStyle_Set(TVxStyleObject style, TVxBoolean receives);
VX_API TVxStatus VxReceiveShadowsStyle_Submit(TVxBoolean receives, TVxViewObject view);

VX_API TVxStyleObject VxSubdivisionStyle_New(const SubdivisionStyleData* data);
VX_API TVxStatus VxSubdivisionStyle_GetData(TVxStyleObject style, SubdivisionStyleData* data);
VX_API TVxStatus VxSubdivisionStyle_SetData(TVxStyleObject style, const SubdivisionStyleData* data);
VX_API TVxStatus VxSubdivisionStyle_Submit(const SubdivisionStyleData* data, TVxViewObject view);

VX_API TVxStyleObject VxAntiAliasStyle_New(const AntiAliasStyleData* data);
VX_API TVxStatus VxAntiAliasStyle_GetData(TVxStyleObject style, AntiAliasStyleData* data);
VX_API TVxStatus VxAntiAliasStyle_SetData(TVxStyleObject style, const AntiAliasStyleData* data);
VX_API TVxStatus VxAntiAliasStyle_Submit(const AntiAliasStyleData* data, TVxViewObject view);

// The style holds its own reference to the set (null allowed).
VX_API TVxStyleObject VxHighlightStyle_New(TVxAttributeSet highlight);
VX_API TVxStatus VxHighlightStyle_Get(TVxStyleObject style, TVxAttributeSet* highlight);
VX_API TVxStatus VxHighlightStyle_Set(TVxStyleObject style, TVxAttributeSet highlight);
VX_API TVxStatus VxHighlightStyle_Submit(TVxAttributeSet highlight, TVxViewObject view);

#endif
