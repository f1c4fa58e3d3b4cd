// Lights: ambient, directional, point and spot lights. The library keeps
// their data for renderers; it does no lighting itself.
#pragma once

#include "lib3d/core/Vx.h"

typedef TVxSharedObject TVxLightObject;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeLight = VX_FOURCC('l', 'g', 'h', 't'),
    kVxLightTypeAmbient = VX_FOURCC('a', 'm', 'b', 'n'),
    kVxLightTypeDirectional = VX_FOURCC('d', 'r', 'c', 't'),
    kVxLightTypePoint = VX_FOURCC('p', 'n', 't', 'l'),
    kVxLightTypeSpot = VX_FOURCC('s', 'p', 'o', 't'),
};

// Attenuation and fall-off codes are kept as given; renderers read them.
typedef TVxUns32 TVxAttenuationType;
enum VX_ENUM_TYPE(TVxAttenuationType) {
    kVxAttenuationTypeNone = 0,
    kVxAttenuationTypeInverseDistance = 1,
    kVxAttenuationTypeInverseDistanceSquared = 2
};
typedef TVxUns32 TVxFallOffType;
enum VX_ENUM_TYPE(TVxFallOffType) {
    kVxFallOffTypeNone = 0,
    kVxFallOffTypeLinear = 1,
    kVxFallOffTypeExponential = 2,
    kVxFallOffTypeCosine = 3
};

typedef struct TVxLightData {
    TVxBoolean isOn;
    TVxFloat32 brightness;
    ColorRGB color;
} TVxLightData;
// A direction is kept as given; it must be long enough to be normalised.
typedef struct TVxDirectionalLightData {
    TVxLightData lightData;
    TVxBoolean castsShadows;
    Vector3D direction;
} TVxDirectionalLightData;
typedef struct TVxPointLightData {
    TVxLightData lightData;
    TVxBoolean castsShadows;
    TVxAttenuationType attenuation;
    Point3D location;
} TVxPointLightData;
typedef struct TVxSpotLightData {
    TVxLightData lightData;
    TVxBoolean castsShadows;
    TVxAttenuationType attenuation;
    Point3D location;
    Vector3D direction;
    TVxFloat32 hotAngle;   // radians
    TVxFloat32 outerAngle; // radians
    TVxFallOffType fallOff;
} TVxSpotLightData;
static_assert(sizeof(TVxLightData) == 20, "fixed layout");
static_assert(sizeof(TVxDirectionalLightData) == 36, "fixed layout");
static_assert(sizeof(TVxPointLightData) == 40, "fixed layout");
static_assert(sizeof(TVxSpotLightData) == 64, "fixed layout");

// The light-data setters store without marking the light edited; every
// setter of a directional, point or spot light marks it edited.
VX_API TVxObjectType VxLight_GetType(TVxLightObject light);
VX_API TVxStatus VxLight_GetState(TVxLightObject light, TVxBoolean* isOn);
VX_API TVxStatus VxLight_SetState(TVxLightObject light, TVxBoolean isOn);
VX_API TVxStatus VxLight_GetBrightness(TVxLightObject light, TVxFloat32* brightness);
VX_API TVxStatus VxLight_SetBrightness(TVxLightObject light, TVxFloat32 brightness);
VX_API TVxStatus VxLight_GetColor(TVxLightObject light, ColorRGB* color);
VX_API TVxStatus VxLight_SetColor(TVxLightObject light, const ColorRGB* color);
VX_API TVxStatus VxLight_GetData(TVxLightObject light, TVxLightData* data);
VX_API TVxStatus VxLight_SetData(TVxLightObject light, const TVxLightData* data);

VX_API TVxLightObject VxAmbientLight_New(const TVxLightData* data);
VX_API TVxStatus VxAmbientLight_GetData(TVxLightObject light, TVxLightData* data);
VX_API TVxStatus VxAmbientLight_SetData(TVxLightObject light, const TVxLightData* data);

// Null (-28475) for a direction too short to normalise.
VX_API TVxLightObject VxDirectionalLight_New(const TVxDirectionalLightData* data);
VX_API TVxStatus VxDirectionalLight_GetData(TVxLightObject light, TVxDirectionalLightData* data);
// Stores the new values, then fails (-28475) when the direction is too short.
VX_API TVxStatus VxDirectionalLight_SetData(TVxLightObject light, const TVxDirectionalLightData* data);
VX_API TVxStatus VxDirectionalLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows);
VX_API TVxStatus VxDirectionalLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows);
VX_API TVxStatus VxDirectionalLight_GetDirection(TVxLightObject light, Vector3D* direction);
VX_API TVxStatus VxDirectionalLight_SetDirection(TVxLightObject light, const Vector3D* direction);

VX_API TVxLightObject VxPointLight_New(const TVxPointLightData* data);
VX_API TVxStatus VxPointLight_GetData(TVxLightObject light, TVxPointLightData* data);
VX_API TVxStatus VxPointLight_SetData(TVxLightObject light, const TVxPointLightData* data);
VX_API TVxStatus VxPointLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows);
VX_API TVxStatus VxPointLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows);
VX_API TVxStatus VxPointLight_GetAttenuation(TVxLightObject light, TVxAttenuationType* attenuation);
VX_API TVxStatus VxPointLight_SetAttenuation(TVxLightObject light, TVxAttenuationType attenuation);
VX_API TVxStatus VxPointLight_GetLocation(TVxLightObject light, Point3D* location);
VX_API TVxStatus VxPointLight_SetLocation(TVxLightObject light, const Point3D* location);

// Null (-28475) for a direction too short to normalise; the setters that
// take a direction then store nothing.
VX_API TVxLightObject VxSpotLight_New(const TVxSpotLightData* data);
VX_API TVxStatus VxSpotLight_GetData(TVxLightObject light, TVxSpotLightData* data);
VX_API TVxStatus VxSpotLight_SetData(TVxLightObject light, const TVxSpotLightData* data);
VX_API TVxStatus VxSpotLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows);
VX_API TVxStatus VxSpotLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows);
VX_API TVxStatus VxSpotLight_GetAttenuation(TVxLightObject light, TVxAttenuationType* attenuation);
VX_API TVxStatus VxSpotLight_SetAttenuation(TVxLightObject light, TVxAttenuationType attenuation);
VX_API TVxStatus VxSpotLight_GetLocation(TVxLightObject light, Point3D* location);
VX_API TVxStatus VxSpotLight_SetLocation(TVxLightObject light, const Point3D* location);
VX_API TVxStatus VxSpotLight_GetDirection(TVxLightObject light, Vector3D* direction);
VX_API TVxStatus VxSpotLight_SetDirection(TVxLightObject light, const Vector3D* direction);
VX_API TVxStatus VxSpotLight_GetHotAngle(TVxLightObject light, TVxFloat32* hotAngle);
VX_API TVxStatus VxSpotLight_SetHotAngle(TVxLightObject light, TVxFloat32 hotAngle);
VX_API TVxStatus VxSpotLight_GetOuterAngle(TVxLightObject light, TVxFloat32* outerAngle);
VX_API TVxStatus VxSpotLight_SetOuterAngle(TVxLightObject light, TVxFloat32 outerAngle);
VX_API TVxStatus VxSpotLight_GetFallOff(TVxLightObject light, TVxFallOffType* fallOff);
VX_API TVxStatus VxSpotLight_SetFallOff(TVxLightObject light, TVxFallOffType fallOff);
