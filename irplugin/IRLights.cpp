// The light list in the renderer's own form: directional, point and spot
// lights that are on, in group order, and the sum of the ambient lights.
#include "irplugin/IRRenderer.h"

#include <bit>
#include <cmath>

namespace {

// A negative non-zero float: the sign bit and some other bit set (-0.0 is not).
bool iIsNegative(TVxFloat32 value) {
    const auto bits = std::bit_cast<TVxUns32>(value);
    return (bits & 0x80000000u) != 0 && (bits & 0x7FFFFFFFu) != 0;
}

bool iHasNegative(const ColorRGB& color) {
    return iIsNegative(color.r) || iIsNegative(color.g) || iIsNegative(color.b);
}

ColorRGB iScaled(const TVxLightData& data) {
    return {data.brightness * data.color.r, data.brightness * data.color.g, data.brightness * data.color.b};
}

// The direction divided by its length; false for one that has none (zero,
// or not finite), whose light then adds nothing.
bool iUnit(const Vector3D& v, Vector3D* unit) {
    const TVxFloat32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    *unit = {v.x / length, v.y / length, v.z / length};
    return true;
}

// Fills the spot fields; equal angles give the hard cone edge, with no
// factor to divide for.
void iSetCone(IRLightRecord* record, TVxFloat32 hotAngle, TVxFloat32 outerAngle) {
    record->cosHot = std::cos(hotAngle);
    record->cosOuter = std::cos(outerAngle);
    if (record->cosHot == record->cosOuter) {
        record->spotScale = 0.0f;
        record->spotOffset = 1.0f;
        return;
    }
    record->spotScale = 1.0f / (record->cosHot - record->cosOuter);
    record->spotOffset = -record->cosOuter * record->spotScale;
}

// The record of a non-ambient light that is on, or false when it has none.
bool iRecord(TVxObject light, TVxObjectType kind, IRLightRecord* record) {
    *record = IRLightRecord{};
    record->kind = kind;
    switch (kind) {
    case kVxLightTypeDirectional: {
        TVxDirectionalLightData data{};
        Vector3D toward{};
        if (!VxDirectionalLight_GetData(light, &data) || !data.lightData.isOn ||
            !iUnit(data.direction, &toward)) {
            return false;
        }
        record->color = iScaled(data.lightData);
        record->vector = {-toward.x, -toward.y, -toward.z};
        record->attenuation = kVxAttenuationTypeNone;
        return true;
    }
    case kVxLightTypePoint: {
        TVxPointLightData data{};
        if (!VxPointLight_GetData(light, &data) || !data.lightData.isOn) {
            return false;
        }
        record->color = iScaled(data.lightData);
        record->vector = {data.location.x, data.location.y, data.location.z};
        record->attenuation = data.attenuation;
        return true;
    }
    case kVxLightTypeSpot: {
        TVxSpotLightData data{};
        if (!VxSpotLight_GetData(light, &data) || !data.lightData.isOn ||
            !iUnit(data.direction, &record->spotDirection)) {
            return false;
        }
        record->color = iScaled(data.lightData);
        record->vector = {data.location.x, data.location.y, data.location.z};
        iSetCone(record, data.hotAngle, data.outerAngle);
        record->fallOff = data.fallOff;
        record->attenuation = data.attenuation;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void IRLights_New(IRRendererState* state) {
    IRArray_Init(&state->lightList, sizeof(IRLightRecord));
    state->ambientColor = {0, 0, 0};
    state->singleDirectional = kVxFalse;
    state->hasNegativeLight = kVxFalse;
}

void IRLights_Delete(IRRendererState* state) {
    IRArray_Free(&state->lightList);
}

TVxStatus IRLights_Update(IRRendererState* state, TVxGroupObject lightGroup) {
    state->singleDirectional = kVxFalse;
    state->hasNegativeLight = kVxFalse;
    state->lightList.count = 0;
    // A pass without lights has no ambient light either, as the first pass.
    state->ambientColor = {0, 0, 0};
    if (lightGroup == nullptr) {
        return kVxSuccess;
    }
    TVxGroupPosition position = nullptr;
    TVxUns32 remaining = 0;
    if (!VxGroup_GetFirstPosition(lightGroup, &position) || position == nullptr ||
        !VxGroup_CountObjects(lightGroup, &remaining)) {
        return kVxSuccess;
    }
    if (!IRArray_Reserve(&state->lightList, remaining)) {
        IRArray_Free(&state->lightList);
        return kVxFailure;
    }
    auto* records = IRArray_Data<IRLightRecord>(state->lightList);
    TVxUns32 filled = 0;
    for (; position != nullptr; VxGroup_GetNextPosition(lightGroup, &position)) {
        TVxObject light = nullptr;
        if (!VxGroup_GetPositionObject(lightGroup, position, &light) || light == nullptr) {
            break;
        }
        const TVxObjectType kind = VxLight_GetType(light);
        if (kind == kVxLightTypeAmbient) {
            TVxLightData data{};
            if (VxAmbientLight_GetData(light, &data) && data.isOn) {
                const ColorRGB added = iScaled(data);
                ColorRGB& sum = state->ambientColor;
                sum = {sum.r + added.r, sum.g + added.g, sum.b + added.b};
                state->hasNegativeLight |= iHasNegative(sum) ? kVxTrue : kVxFalse;
                --remaining;
            }
        } else if (filled < state->lightList.capacity && iRecord(light, kind, &records[filled])) {
            // One directional light that is on, after nothing but ambient
            // lights that are on, takes the single-light fast path.
            if (kind == kVxLightTypeDirectional && remaining == 1) {
                state->singleDirectional = kVxTrue;
            }
            state->hasNegativeLight |= iHasNegative(records[filled].color) ? kVxTrue : kVxFalse;
            ++filled;
        }
        VxObject_Dispose(light);
    }
    state->lightList.count = filled;
    return kVxSuccess;
}
