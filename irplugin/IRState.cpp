// The attribute, style, shader and matrix state of the interactive renderer.
#include "irplugin/IRState.h"

#include "irplugin/IRRenderer.h"

#include <bit>
#include <initializer_list>

namespace {

// Tracks what the view has in effect and turns it into the values one geometry is drawn with. The
// update methods, handed out by the lookup functions at the end, store what the view reports in
// the record and mark dirty bits where a matrix or context state depends on it.
// IRState_UpdateForGeometry then lays the geometry's own set and the highlight set over those
// values, picks a texture and sends the dirty state to the current region's context. Shaders and
// the highlight set are held as counted references, whereas colours and the anti-alias style are
// borrowed pointers.
IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// The field is null afterwards, so releasing it again does nothing. Pass end, frame reset and
// deletion can therefore all release the same fields.
void iRelease(TVxObject* reference) {
    if (*reference != nullptr) {
        VxObject_Dispose(*reference);
        *reference = nullptr;
    }
}

// Replaces a held reference with a new one to object (or none).
void iHold(TVxObject* reference, TVxObject object) {
    // The new reference is taken before the old one is dropped. If both are the same object, its
    // count would otherwise reach zero in between and the object would be gone.
    TVxObject held = object != nullptr ? VxShared_GetReference(object) : nullptr;
    iRelease(reference);
    *reference = held;
}

TVxBoolean iIsTextureShader(TVxShaderObject shader) {
    return shader != nullptr && VxSurfaceShader_GetType(shader) == kVxSurfaceShaderTypeTexture ? kVxTrue
                                                                                               : kVxFalse;
}

// The object handle a view-state value holds, or null.
TVxObject iHandleAt(const void* data) {
    // The data points at a handle and is not the handle itself, hence the extra level of
    // indirection.
    return data != nullptr ? *static_cast<TVxObject const*>(data) : nullptr;
}

// T must be the type the view stores for that value, since the bytes are read as they are.
template <typename T> T iValueAt(const void* data, T otherwise) {
    return data != nullptr ? *static_cast<const T*>(data) : otherwise;
}

constexpr Matrix4x4 kiIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

constexpr TVxUns32 kiCustomAttributes = 0x80000000u;

// The surface shader of a set that has one, or null.
TVxShaderObject iSurfaceShader(TVxAttributeSet set, TVxUns32 mask) {
    // The value found is itself a handle. No reference is taken here, so a caller that keeps the
    // shader has to go through iHold.
    const auto* shader = IRAttribute_Find<TVxShaderObject>(set, mask, kVxAttributeTypeSurfaceShader);
    return shader != nullptr ? *shader : nullptr;
}

// ---------------------------------------------------------------------------
// Update methods

TVxStatus iUpdateLocalToWorld(TVxViewObject, void* p, const Matrix4x4* matrix) {
    IRRendererState* state = iState(p);
    // No matrix means identity. The product with the camera matrix is not formed here but once, at
    // the next geometry, however many matrices arrive before it.
    state->localToWorld = matrix != nullptr ? *matrix : kiIdentity;
    state->dirtyFlags |= kIRDirtyMatrices;
    return kVxSuccess;
}

TVxStatus iUpdateInverseTranspose(TVxViewObject, void* p, const Matrix4x4* matrix) {
    IRRendererState* state = iState(p);
    if (matrix != nullptr) {
        state->localToWorldInverseTranspose = *matrix;
    } else {
        // Without a matrix, this bit tells iSendDirtyState to use localToWorld instead. For a pure
        // rotation the two are equal.
        state->dirtyFlags |= kIRDirtyInverseTranspose;
    }
    // Needed in both cases: iSendDirtyState looks at the inverse-transpose bit only inside its
    // branch for this one.
    state->dirtyFlags |= kIRDirtyMatrices;
    return kVxSuccess;
}

TVxStatus iUpdateIllumination(TVxViewObject, void* p, const void* data) {
    IRRendererState* state = iState(p);
    const TVxShaderObject shader = iHandleAt(data);
    // Type 0 stands for no shader and, like any type other than Lambert and Phong, ends as
    // kIRIlluminationNone.
    const TVxObjectType type = shader != nullptr ? VxIlluminationShader_GetType(shader) : 0;
    state->illumination = type == kVxIlluminationTypeLambert ? kIRIlluminationLambert
                          : type == kVxIlluminationTypePhong ? kIRIlluminationPhong
                                                             : kIRIlluminationNone;
    state->dirtyFlags |= kIRDirtyIllumination;
    return kVxSuccess;
}

// Keeps a texture shader the view holds (any other shader leaves none).
void iHoldTextureShader(TVxObject* reference, const void* data) {
    const TVxShaderObject shader = iHandleAt(data);
    // Passing null for another kind of shader also releases the texture shader held before, so an
    // old texture does not stay in effect.
    iHold(reference, iIsTextureShader(shader) ? shader : nullptr);
}

TVxStatus iUpdateSurfaceShader(TVxViewObject, void* p, const void* data) {
    iHoldTextureShader(&iState(p)->surfaceTextureShader, data);
    return kVxSuccess;
}

// One function is made for each style field named as the template argument. Null data keeps the
// present value, because the field is its own default.
template <TVxUns32 IRRendererState::*Field> TVxStatus iUpdateStyle(TVxViewObject, void* p, const void* data) {
    iState(p)->*Field = iValueAt<TVxUns32>(data, iState(p)->*Field);
    return kVxSuccess;
}

TVxStatus iUpdateHighlight(TVxViewObject, void* p, const void* data) {
    // Null data releases the set, and IRState_UpdateForGeometry then skips the highlight step.
    iHold(&iState(p)->highlightSet, iHandleAt(data));
    return kVxSuccess;
}

TVxStatus iUpdateAntiAlias(TVxViewObject, void* p, const void* data) {
    IRRendererState* state = iState(p);
    // Only the pointer is kept, and iSmoothing reads through it later, when the dirty state is
    // sent. Null is allowed and gives smoothing 0.
    state->antiAliasStyle = static_cast<const AntiAliasStyleData*>(data);
    state->dirtyFlags |= kIRDirtyAntiAlias;
    return kVxSuccess;
}

TVxStatus iUpdateAmbientCoefficient(TVxViewObject, void* p, const void* data) {
    // The default matches the start value in IRState_ResetForFrame; the two have to stay equal, as
    // do the 4.0 of the specular control.
    iState(p)->viewAmbientCoefficient = iValueAt<TVxFloat32>(data, 1.0f);
    return kVxSuccess;
}

TVxStatus iUpdateSpecularControl(TVxViewObject, void* p, const void* data) {
    iState(p)->viewSpecularControl = iValueAt<TVxFloat32>(data, 4.0f);
    return kVxSuccess;
}

// Colours are held as pointers into the view's state, valid while it holds them.
template <const ColorRGB* IRRendererState::*Field, ColorRGB IRRendererState::*Fallback>
TVxStatus iUpdateColor(TVxViewObject, void* p, const void* data) {
    IRRendererState* state = iState(p);
    // Null data selects the record's own fallback colour, so the view colour pointers are never
    // null and iTakeValues can pass them on untested.
    state->*Field = data != nullptr ? static_cast<const ColorRGB*>(data) : &(state->*Fallback);
    return kVxSuccess;
}

TVxStatus iUpdateHighlightState(TVxViewObject, void* p, const void* data) {
    iState(p)->viewHighlightState = iValueAt<TVxUns32>(data, 0);
    return kVxSuccess;
}

TVxStatus iUpdateSurfaceShaderAttribute(TVxViewObject, void* p, const void* data) {
    iHoldTextureShader(&iState(p)->attributeTextureShader, data);
    return kVxSuccess;
}

TVxStatus iUpdateCSGId(TVxViewObject, void* p, const void* data) {
    IRRendererState* state = iState(p);
    state->csgObjectId = iValueAt<TVxUns32>(data, kIRNoCSGObject);
    state->dirtyFlags |= kIRDirtyCSGObjectId;
    return kVxSuccess;
}

template <typename F> TVxFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVxFunctionPointer>(f);
}

// ---------------------------------------------------------------------------
// The per-geometry update

// The texture mode of an illumination: diffuse factor, and highlight with Phong.
TVxUns32 iTextureMode(TVxUns32 illumination) {
    switch (illumination) {
    case kIRIlluminationLambert:
        return kAxTextureMode_Diffuse;
    case kIRIlluminationPhong:
        return kAxTextureMode_Diffuse | kAxTextureMode_Highlight;
    default:
        return 0;
    }
}

// Smoothing by the anti-alias quality, compared as the float's bit pattern
// read as a signed integer (so every negative quality counts as below).
TVxUns32 iSmoothing(const AntiAliasStyleData* antiAlias) {
    // A style whose state is not 1 counts the same as no style at all.
    if (antiAlias == nullptr || antiAlias->state != 1) {
        return 0;
    }
    // For floats that are not negative, the bit patterns sort in the same order as the values. A
    // negative one has the sign bit set, as -1.0f with 0xBF800000, and so reads as a negative
    // integer.
    const auto quality = std::bit_cast<TVxInt32>(antiAlias->quality);
    if (quality < std::bit_cast<TVxInt32>(0.25f)) {
        return 1;
    }
    // Both limits belong to the middle step: 0.25 and 0.75 give 2, while 0.2 gives 1 and 0.8 gives
    // 3.
    return quality > std::bit_cast<TVxInt32>(0.75f) ? 3 : 2;
}

// The values in effect from the geometry's own set where it has them, else
// from the view.
void iTakeValues(IRRendererState* state, TVxAttributeSet set, TVxUns32 mask) {
    // Every value is taken from the view again first, so nothing that the previous geometry or its
    // highlight wrote into these fields carries over.
    state->ambientCoefficient = state->viewAmbientCoefficient;
    state->specularControl = state->viewSpecularControl;
    state->diffuseColor = state->viewDiffuseColor;
    state->specularColor = state->viewSpecularColor;
    state->transparencyColor = state->viewTransparencyColor;
    state->highlightState = state->viewHighlightState;
    // A zero mask also stands for a geometry without a set. The shader reference has to go even on
    // this short path, or the previous geometry's texture would be drawn here.
    if (mask == 0) {
        iRelease(&state->geometryTextureShader);
        return;
    }
    if (const auto* v = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeAmbientCoefficient)) {
        state->ambientCoefficient = *v;
    }
    if (const auto* v = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeSpecularControl)) {
        state->specularControl = *v;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeDiffuseColor)) {
        // The pointer is kept, not the colour, so the value must stay in place until this geometry
        // has been drawn.
        state->diffuseColor = v;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeSpecularColor)) {
        state->specularColor = v;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeTransparencyColor)) {
        state->transparencyColor = v;
    }
    if (const auto* v = IRAttribute_Find<TVxUns32>(set, mask, kVxAttributeTypeHighlightState)) {
        state->highlightState = *v;
    }
    // A geometry without a texture shader of its own draws with none of
    // its own, whatever the geometry before it had.
    const TVxShaderObject shader = iSurfaceShader(set, mask);
    iHold(&state->geometryTextureShader, iIsTextureShader(shader) ? shader : nullptr);
    TVxUns32 id = 0;
    // The two cheap tests come first, so the set is asked for an id only when CSG is on and the
    // mask reports custom attributes.
    if (state->csgEnabled && (mask & kiCustomAttributes) != 0 &&
        VxAttributeSet_Get(set, kIRAttributeTypeCSGId, &id)) {
        state->csgObjectId = id;
        state->dirtyFlags |= kIRDirtyCSGObjectId;
    }
}

// Lays the highlight set over the values iTakeValues left, in one of two ways. With highlight
// state 1 the whole geometry is highlighted and the main values are overwritten. Otherwise the
// main values stay, and a second, complete group of highlight values is filled if the caller wants
// it. The highlight set must not be null.
void iApplyHighlight(IRRendererState* state, TVxBoolean wantCopies) {
    const TVxAttributeSet set = state->highlightSet;
    const TVxUns32 mask = VxXAttributeSet_GetMask(set);
    const TVxShaderObject shader = iSurfaceShader(set, mask);
    // Any surface shader counts here, even one that is not a texture shader.
    state->highlightHasShader = shader != nullptr ? kVxTrue : kVxFalse;
    const auto* ambient = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeAmbientCoefficient);
    const auto* control = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeSpecularControl);
    const auto* diffuse = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeDiffuseColor);
    const auto* specular = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeSpecularColor);
    const auto* transparency = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeTransparencyColor);
    if (state->highlightState == 1) {
        // Whatever the highlight set lacks keeps the geometry's value. A set with only a diffuse
        // colour changes that colour and leaves both coefficients and the other colours alone.
        state->ambientCoefficient = ambient != nullptr ? *ambient : state->ambientCoefficient;
        state->specularControl = control != nullptr ? *control : state->specularControl;
        state->diffuseColor = diffuse != nullptr ? diffuse : state->diffuseColor;
        state->specularColor = specular != nullptr ? specular : state->specularColor;
        state->transparencyColor = transparency != nullptr ? transparency : state->transparencyColor;
        // A shader of another kind leaves the geometry's own texture in place on this path.
        if (iIsTextureShader(shader)) {
            iHold(&state->geometryTextureShader, shader);
        }
        return;
    }
    if (!wantCopies) {
        // The highlight fields are left as they were, so a caller that did not ask for copies must
        // not read them as this geometry's values.
        return;
    }
    state->highlightAmbientCoefficient = ambient != nullptr ? *ambient : state->ambientCoefficient;
    state->highlightSpecularControl = control != nullptr ? *control : state->specularControl;
    state->highlightDiffuseColor = diffuse != nullptr ? diffuse : state->diffuseColor;
    state->highlightSpecularColor = specular != nullptr ? specular : state->specularColor;
    state->highlightTransparencyColor = transparency != nullptr ? transparency : state->transparencyColor;
    // Three cases: no shader in the highlight set takes over the geometry's texture shader, a
    // texture shader is used itself, and any other shader means highlighted parts have no texture.
    iHold(&state->highlightTextureShader, shader == nullptr          ? state->geometryTextureShader
                                          : iIsTextureShader(shader) ? shader
                                                                     : nullptr);
}

// The first texture shader held becomes the one drawn with.
void iBindTexture(IRRendererState* state) {
    // Cleared first, so that a geometry without a texture shader, or one whose binding fails, does
    // not keep the texture of the geometry before it.
    state->activeTextureShader = nullptr;
    state->currentTexture = nullptr;
    // The order is the precedence: the geometry's own shader, then one submitted as a shader
    // object, then one from the view's attributes.
    for (const TVxShaderObject shader :
         {state->geometryTextureShader, state->surfaceTextureShader, state->attributeTextureShader}) {
        if (shader != nullptr) {
            // Only the first shader held is tried. If it cannot be bound the search still ends,
            // and the shaders after it are not used in its place.
            if (IRTexture_BindShader(state, shader)) {
                state->activeTextureShader = shader;
            }
            return;
        }
    }
}

// Sends what is dirty to the current region's context, each bit cleared as
// it is handled, in a fixed order; the projection kind goes every time.
void iSendDirtyState(IRRendererState* state) {
    // A reference, so each bit cleared below is cleared in the record itself.
    TVxUns32& dirty = state->dirtyFlags;
    // The matrices come before the context test because they live in the record, and are brought
    // up to date even when the region has no context.
    if (dirty & kIRDirtyMatrices) {
        IRMatrix_Multiply(&state->localToWorld, &state->worldToFrustum, &state->localToFrustum);
        if (dirty & kIRDirtyInverseTranspose) {
            state->localToWorldInverseTranspose = state->localToWorld;
        }
        dirty &= ~(kIRDirtyMatrices | kIRDirtyInverseTranspose);
    }
    // The remaining bits stay set, and go out with a later geometry that has a context unless a
    // frame reset drops them first.
    if (state->currentRegionContext == nullptr) {
        return;
    }
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    if (dirty & kIRDirtyIllumination) {
        context->setIntState(context, kAxState_TextureMode, iTextureMode(state->illumination));
        dirty &= ~kIRDirtyIllumination;
    }
    if (dirty & kIRDirtyAntiAlias) {
        context->setIntState(context, kAxState_Smoothing, iSmoothing(state->antiAliasStyle));
        dirty &= ~kIRDirtyAntiAlias;
    }
    // While CSG is off the bit is left pending, so the current object id still goes out once an
    // equation has been set.
    if ((dirty & kIRDirtyCSGObjectId) && state->csgEnabled) {
        context->setIntState(context, kAxState_CsgObjectId, state->csgObjectId);
        dirty &= ~kIRDirtyCSGObjectId;
    }
    // No test of csgEnabled is needed: this bit is raised only where CSG is on.
    if (dirty & kIRDirtyCSGEquation) {
        context->setIntState(context, kAxState_CsgEquation, state->csgEquation);
        dirty &= ~kIRDirtyCSGEquation;
    }
    if (dirty & kIRDirtyTextureFilter) {
        context->setIntState(context, kAxState_TextureFilter, state->textureFilter);
        dirty &= ~kIRDirtyTextureFilter;
    }
    // No dirty bit records a change of projection, which is why this state is sent
    // unconditionally.
    context->setIntState(context, kAxState_PerspectiveView, state->perspective ? 1u : 0u);
}

void iReleaseTextureShaders(IRRendererState* state) {
    iRelease(&state->surfaceTextureShader);
    iRelease(&state->attributeTextureShader);
    iRelease(&state->geometryTextureShader);
    iRelease(&state->highlightTextureShader);
    // This pointer is not counted and names one of the shaders just released, so it must not
    // outlive them.
    state->activeTextureShader = nullptr;
}

} // namespace

void IRState_InitAttributes(IRRendererState* state) {
    state->fallbackDiffuseColor = {0.5f, 0.5f, 0.5f};
    state->fallbackSpecularColor = {0.5f, 0.5f, 0.5f};
    state->fallbackTransparencyColor = {1, 1, 1};
    state->highlightSet = nullptr;
    // These have to be null before the reset at the end, which disposes of whatever the shader
    // fields hold.
    state->surfaceTextureShader = nullptr;
    state->attributeTextureShader = nullptr;
    // Cleared together with csgEnabled, so that the reset below finds no equation pending and
    // leaves a new record with no dirty bits.
    state->dirtyFlags = 0;
    state->csgEquation = 0;
    state->csgEnabled = kVxFalse;
    state->csgObjectId = kIRNoCSGObject;
    state->localToWorld = kiIdentity;
    state->localToWorldInverseTranspose = kiIdentity;
    state->localToFrustum = kiIdentity;
    IRState_ResetForFrame(state);
}

void IRState_ReleaseAttributes(IRRendererState* state) {
    iReleaseTextureShaders(state);
    iRelease(&state->highlightSet);
}

void IRState_ResetForFrame(IRRendererState* state) {
    // A cancelled frame had no pass end: what it still holds goes here.
    iReleaseTextureShaders(state);
    // The colour pointers the view gave may no longer be valid in a new frame. They now point into
    // the record itself, so a record copied or moved byte by byte would still refer to the old
    // one.
    state->viewDiffuseColor = &state->fallbackDiffuseColor;
    state->viewSpecularColor = &state->fallbackSpecularColor;
    state->viewTransparencyColor = &state->fallbackTransparencyColor;
    state->viewHighlightState = 0;
    state->viewAmbientCoefficient = 1.0f;
    state->viewSpecularControl = 4.0f;
    state->illumination = kIRIlluminationNone;
    state->csgObjectId = kIRNoCSGObject;
    // The equation is the one state carried across frames: if CSG is on, or the bit is still
    // waiting, it is sent again. All other pending bits are dropped with the old frame.
    const bool equationPending = (state->dirtyFlags & kIRDirtyCSGEquation) != 0 || state->csgEnabled;
    state->dirtyFlags = equationPending ? TVxUns32{kIRDirtyCSGEquation} : 0u;
}

// Unlike the frame reset this also lets the highlight set go, and it leaves the view values and
// dirty bits untouched.
void IRState_ReleaseFrameObjects(IRRendererState* state) {
    iReleaseTextureShaders(state);
    iRelease(&state->highlightSet);
}

TVxStatus IRState_UpdateForGeometry(IRRendererState* state, TVxViewObject, TVxAttributeSet set,
                                    TVxBoolean wantCopies) {
    // The order of the steps matters. The highlight is laid over the values taken here, it may
    // replace the geometry's texture shader, and only then can the texture be chosen.
    iTakeValues(state, set, set != nullptr ? VxXAttributeSet_GetMask(set) : 0);
    // iApplyHighlight writes this flag only when there is a highlight set, so it is cleared here
    // for the geometries without one.
    state->highlightHasShader = kVxFalse;
    if (state->highlightSet != nullptr) {
        iApplyHighlight(state, wantCopies);
    }
    iBindTexture(state);
    iSendDirtyState(state);
    return kVxSuccess;
}

TVxFunctionPointer IRState_MatrixMethods(TVxMethodType code) {
    switch (code) {
    case kVxXMethodTypeUpdateLocalToWorld:
        return iMethod(&iUpdateLocalToWorld);
    case kVxXMethodTypeUpdateLocalToWorldInverseTranspose:
        // Both matrix methods take a Matrix4x4 pointer where the other update methods take untyped
        // data; the cast in iMethod hides the difference.
        return iMethod(&iUpdateInverseTranspose);
    default:
        return nullptr;
    }
}

// The codes compared here are shader types, not method codes, so this lookup must not be given
// codes of another group.
TVxFunctionPointer IRState_ShaderMethods(TVxMethodType code) {
    switch (code) {
    case kVxShaderTypeIllumination:
        return iMethod(&iUpdateIllumination);
    case kVxShaderTypeSurface:
        return iMethod(&iUpdateSurfaceShader);
    default:
        return nullptr;
    }
}

TVxFunctionPointer IRState_StyleMethods(TVxMethodType code) {
    switch (code) {
    case kVxStyleTypeAntiAlias:
        return iMethod(&iUpdateAntiAlias);
    case kVxStyleTypeBackfacing:
        // Each instantiation is a function of its own that writes just the field named, so a new
        // style of this kind needs only another case.
        return iMethod(&iUpdateStyle<&IRRendererState::backfacingStyle>);
    case kVxStyleTypeFill:
        return iMethod(&iUpdateStyle<&IRRendererState::fillStyle>);
    case kVxStyleTypeHighlight:
        return iMethod(&iUpdateHighlight);
    case kVxStyleTypeInterpolation:
        return iMethod(&iUpdateStyle<&IRRendererState::interpolationStyle>);
    case kVxStyleTypeOrientation:
        return iMethod(&iUpdateStyle<&IRRendererState::orientationStyle>);
    default:
        return nullptr;
    }
}

TVxFunctionPointer IRState_AttributeMethods(TVxMethodType code) {
    using S = IRRendererState;
    switch (code) {
    case kVxAttributeTypeAmbientCoefficient:
        return iMethod(&iUpdateAmbientCoefficient);
    case kVxAttributeTypeDiffuseColor:
        // The two arguments must name the same colour: the first is the field the view sets, the
        // second the colour it falls back to.
        return iMethod(&iUpdateColor<&S::viewDiffuseColor, &S::fallbackDiffuseColor>);
    case kVxAttributeTypeSpecularColor:
        return iMethod(&iUpdateColor<&S::viewSpecularColor, &S::fallbackSpecularColor>);
    case kVxAttributeTypeSpecularControl:
        return iMethod(&iUpdateSpecularControl);
    case kVxAttributeTypeTransparencyColor:
        return iMethod(&iUpdateColor<&S::viewTransparencyColor, &S::fallbackTransparencyColor>);
    case kVxAttributeTypeHighlightState:
        return iMethod(&iUpdateHighlightState);
    case kVxAttributeTypeSurfaceShader:
        // A shader arriving as an attribute is held apart from one submitted as a shader object,
        // so neither replaces the other and iBindTexture can rank them.
        return iMethod(&iUpdateSurfaceShaderAttribute);
    case kIRAttributeTypeCSGId:
        return iMethod(&iUpdateCSGId);
    default:
        return nullptr;
    }
}
