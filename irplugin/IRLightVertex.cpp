// Lighting of single vertices.
#include "irplugin/IRLightVertex.h"

#include "irplugin/IRCornerLight.h"
#include "irplugin/IRRenderer.h"

namespace {

// Colour and alpha: when the engine blends, alpha is the transparency's
// (at most 1) and the diffuse light is scaled by it; else alpha is 0. The
// highlight is added after the scaling.
void iWrite(const IRRendererState* state, const IRLightVertexInput& in, const ColorRGB& id,
            const ColorRGB* is, TAxTexturedVertex* out) {
    // The ambient light is already in id, so it too takes the diffuse colour here and the alpha
    // scaling below.
    ColorRGB colour = IRColor_Times(id, *in.diffuseColor);
    out->alpha = 0.0f;
    if (IRLight_Blends(state->currentRegionContext->engineFeatures)) {
        const TVxFloat32 a = IRColor_Alpha(*in.transparencyColor);
        out->alpha = a < 1.0f ? a : 1.0f;
        // With transparency (0.5, 0.5, 0.5), a is 0.5: a diffuse part of 0.8 drops to 0.4, and a
        // highlight of 0.3 then adds in full to give 0.7.
        colour = IRColor_Scale(colour, a);
    }
    if (is != nullptr) {
        colour = IRColor_Plus(colour, IRColor_Times(*in.specularColor, *is));
    }
    // Limiting comes last because several lights can add up past 1, and a light of negative colour
    // can pull a component below 0.
    colour = IRColor_Limit01(colour);
    out->red = colour.r, out->green = colour.g, out->blue = colour.b;
}

} // namespace

void IRLightVertex_Lambert(const IRRendererState* state, const IRLightVertexInput* in,
                           TAxTexturedVertex* out) {
    ColorRGB id = IRColor_Scale(state->ambientColor, in->ambientCoefficient);
    // Needed only to fill the parameter: the sum without highlight never writes it, and iWrite
    // gets null in its place.
    ColorRGB is = {0, 0, 0};
    IRLight_Sum<false>(IRArray_Data<IRLightRecord>(state->lightList), state->lightList.count, *in->position,
                       *in->normal, {}, 0.0f, &id, &is);
    iWrite(state, *in, id, nullptr, out);
}

void IRLightVertex_Phong(const IRRendererState* state, const IRLightVertexInput* in, TAxTexturedVertex* out) {
    ColorRGB id = IRColor_Scale(state->ambientColor, in->ambientCoefficient);
    ColorRGB is = {0, 0, 0};
    const auto* lights = IRArray_Data<IRLightRecord>(state->lightList);
    const TVxUns32 count = state->lightList.count;
    // A control of 0 takes the diffuse sum and passes no highlight on, so the result equals that
    // of the Lambert routine.
    const bool highlight = in->specularControl != 0.0f;
    if (highlight) {
        // The view vector is the caller's, not recomputed from the camera.
        const Vector3D rn = count != 0 ? IRLight_Reflection(*in->normal, in->view) : Vector3D{};
        // The reflection rn is worked out once per vertex, as it depends on the normal and view
        // but not on the light. With an empty light list the loop never reads it, so a zero vector
        // will do.
        IRLight_Sum<true>(lights, count, *in->position, *in->normal, rn, in->specularControl, &id, &is);
    } else {
        IRLight_Sum<false>(lights, count, *in->position, *in->normal, {}, 0.0f, &id, &is);
    }
    iWrite(state, *in, id, highlight ? &is : nullptr, out);
}

// Reads only the diffuse and transparency colours. Callers may leave the normal and view zero and
// the world position unset.
void IRLightVertex_Unlit(const IRRendererState*, const IRLightVertexInput* in, TAxTexturedVertex* out) {
    const ColorRGB& d = *in->diffuseColor;
    out->red = d.r, out->green = d.g, out->blue = d.b;
    out->alpha = IRColor_Alpha(*in->transparencyColor);
}

IRLightVertexRoutine IRLightVertex_For(TVxUns32 illumination) {
    switch (illumination) {
    case kIRIlluminationLambert:
        return IRLightVertex_Lambert;
    case kIRIlluminationNone:
        return IRLightVertex_Unlit;
    default:
        return IRLightVertex_Phong;
    }
}
