// The attribute, style, shader and matrix state of the interactive
// renderer: what the view's update methods tell it, merged at every
// geometry with the geometry's own attribute set and the highlight style
// into the values in effect, and the rasteriser states still to be sent to
// the current region's context.
#pragma once

#include "lib3d/core/VxX.h"

struct IRRendererState;

// Bits of dirtyFlags: state still to be handled at the next geometry.
enum : TVxUns32 {
    kIRDirtyMatrices = 0x1,           // localToFrustum is recomputed
    kIRDirtyIllumination = 0x8,       // tag 12, texture mode
    kIRDirtyAntiAlias = 0x10,         // tag 8, smoothing
    kIRDirtyCSGObjectId = 0x20,       // tag 14, only while CSG is on
    kIRDirtyCSGEquation = 0x40,       // tag 15
    kIRDirtyTextureFilter = 0x80,     // tag 11
    kIRDirtyInverseTranspose = 0x200, // the inverse transpose is local-to-world itself
};

enum : TVxUns32 { kIRIlluminationPhong = 0, kIRIlluminationLambert = 1, kIRIlluminationNone = 2 };

// The custom attribute that carries a CSG object id.
enum : TVxAttributeType { kIRAttributeTypeCSGId = VxFourCC("csgi") };

// The mask bit of a standard attribute type, the mask of a set (0 for
// none), and the value of an attribute the mask announces (else null).
constexpr TVxUns32 IRAttribute_MaskBit(TVxAttributeType type) {
    return 1u << (type - 1);
}
inline TVxUns32 IRAttribute_Mask(TVxAttributeSet set) {
    return set != nullptr ? VxXAttributeSet_GetMask(set) : 0;
}
template <typename T> const T* IRAttribute_Find(TVxAttributeSet set, TVxUns32 mask, TVxAttributeType type) {
    return (mask & IRAttribute_MaskBit(type)) != 0
               ? static_cast<const T*>(VxXAttributeSet_GetPointer(set, type))
               : nullptr;
}

// Life cycle.
void IRState_InitAttributes(IRRendererState* state);
void IRState_ReleaseAttributes(IRRendererState* state);
void IRState_ResetForFrame(IRRendererState* state);
void IRState_ReleaseFrameObjects(IRRendererState* state);

// What every submit method does before drawing: the values in effect for
// the geometry, its texture, and the states the rasteriser still needs.
// wantCopies asks for the highlight copies (meshes with per-face highlights).
TVxStatus IRState_UpdateForGeometry(IRRendererState* state, TVxViewObject view, TVxAttributeSet set,
                                    TVxBoolean wantCopies);

// The update methods the renderer's class hands out ('rdxu', 'rdsu',
// 'rdyu', 'rdau'); each returns the method for a code, else null.
TVxFunctionPointer IRState_MatrixMethods(TVxMethodType code);
TVxFunctionPointer IRState_ShaderMethods(TVxMethodType code);
TVxFunctionPointer IRState_StyleMethods(TVxMethodType code);
TVxFunctionPointer IRState_AttributeMethods(TVxMethodType code);
