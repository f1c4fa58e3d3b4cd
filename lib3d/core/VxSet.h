// Public interface of sets and elements, attribute sets with the standard
// attributes, the shape base class and strings. Included by Vx.h.
#pragma once

#include "lib3d/core/Vx.h"

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxSharedTypeSet = VX_FOURCC('s', 'e', 't', ' '),
    kVxSharedTypeShape = VX_FOURCC('s', 'h', 'a', 'p'),
    kVxSharedTypeString = VX_FOURCC('s', 't', 'r', 'n'),
    kVxSetTypeAttribute = VX_FOURCC('a', 't', 't', 'r'),
    kVxStringTypeCString = VX_FOURCC('s', 't', 'r', 'c'),
    kVxElementTypeAttribute = VX_FOURCC('e', 'a', 't', 't'),
};

// Element types of the library; other elements use four-character codes or
// the (negative) types of extension classes.
enum VX_ENUM_TYPE(TVxElementType) {
    kVxElementTypeNone = 0,
    kVxElementTypeUnknown = 32,
    kVxElementTypeSet = 33,
};

// The standard attributes; 1 to 10 are plain floats kept in fixed slots.
enum VX_ENUM_TYPE(TVxAttributeType) {
    kVxAttributeTypeNone = 0,
    kVxAttributeTypeSurfaceUV = 1,          // Param2D
    kVxAttributeTypeShadingUV = 2,          // Param2D
    kVxAttributeTypeNormal = 3,             // Vector3D
    kVxAttributeTypeAmbientCoefficient = 4, // float
    kVxAttributeTypeDiffuseColor = 5,       // ColorRGB
    kVxAttributeTypeSpecularColor = 6,      // ColorRGB
    kVxAttributeTypeSpecularControl = 7,    // float
    kVxAttributeTypeTransparencyColor = 8,  // ColorRGB
    kVxAttributeTypeSurfaceTangent = 9,     // two Vector3D
    kVxAttributeTypeHighlightState = 10,    // TVxUns32 switch
    kVxAttributeTypeSurfaceShader = 11,     // reference to a surface shader
    kVxAttributeTypeNumTypes = 12,
    kVxAttributeTypeEdited = 36, // TVxUns32
};

// ---------------------------------------------------------------------------
// Sets

VX_API TVxSetObject VxSet_New(void);
VX_API TVxObjectType VxSet_GetType(TVxSetObject set);
VX_API TVxStatus VxSet_Add(TVxSetObject set, TVxElementType type, const void* data);
VX_API TVxStatus VxSet_Get(TVxSetObject set, TVxElementType type, void* data);
VX_API TVxBoolean VxSet_Contains(TVxSetObject set, TVxElementType type);
VX_API TVxStatus VxSet_Clear(TVxSetObject set, TVxElementType type);
VX_API TVxStatus VxSet_Empty(TVxSetObject set);
// 0 in gives the first type; after the last comes 0. A type the set does not
// hold gives the next higher type it holds, so a walk always ends.
VX_API TVxStatus VxSet_GetNextElementType(TVxSetObject set, TVxElementType* type);

VX_API TVxStatus VxElementType_GetElementSize(TVxElementType type, TVxUns32* size);

// ---------------------------------------------------------------------------
// Attribute sets

VX_API TVxAttributeSet VxAttributeSet_New(void);
VX_API TVxStatus VxAttributeSet_Add(TVxAttributeSet set, TVxAttributeType type, const void* data);
VX_API TVxStatus VxAttributeSet_Get(TVxAttributeSet set, TVxAttributeType type, void* data);
VX_API TVxBoolean VxAttributeSet_Contains(TVxAttributeSet set, TVxAttributeType type);
VX_API TVxStatus VxAttributeSet_Clear(TVxAttributeSet set, TVxAttributeType type);
VX_API TVxStatus VxAttributeSet_Empty(TVxAttributeSet set);
VX_API TVxStatus VxAttributeSet_GetNextAttributeType(TVxAttributeSet set, TVxAttributeType* type);
// result receives the parent's attributes overridden by the child's.
VX_API TVxStatus VxAttributeSet_Inherit(TVxAttributeSet parent, TVxAttributeSet child,
                                        TVxAttributeSet result);

// ---------------------------------------------------------------------------
// Shapes

VX_API TVxObjectType VxShape_GetType(TVxShapeObject shape);
// A new reference to the attached set, or null when there is none.
VX_API TVxStatus VxShape_GetSet(TVxShapeObject shape, TVxSetObject* set);
VX_API TVxStatus VxShape_SetSet(TVxShapeObject shape, TVxSetObject set);
VX_API TVxStatus VxShape_AddElement(TVxShapeObject shape, TVxElementType type, const void* data);
VX_API TVxStatus VxShape_GetElement(TVxShapeObject shape, TVxElementType type, void* data);
VX_API TVxBoolean VxShape_ContainsElement(TVxShapeObject shape, TVxElementType type);
VX_API TVxStatus VxShape_GetNextElementType(TVxShapeObject shape, TVxElementType* type);
VX_API TVxStatus VxShape_EmptyElements(TVxShapeObject shape);
VX_API TVxStatus VxShape_ClearElement(TVxShapeObject shape, TVxElementType type);

// ---------------------------------------------------------------------------
// Strings

VX_API TVxObjectType VxString_GetType(TVxStringObject string);
VX_API TVxStringObject VxCString_New(const char* text);
VX_API TVxStatus VxCString_GetLength(TVxStringObject string, TVxUns32* length);
VX_API TVxStatus VxCString_SetString(TVxStringObject string, const char* text);
// A new copy of the text (null for none) that the caller frees with
// VxCString_EmptyData.
VX_API TVxStatus VxCString_GetString(TVxStringObject string, char** text);
VX_API TVxStatus VxCString_EmptyData(char** text);
