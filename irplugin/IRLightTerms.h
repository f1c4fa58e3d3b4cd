// The terms every lighting routine of the renderer shares: the light
// vector of one light record at a point (point and spot lights from their
// location, a spot's cone and fall-off, directional lights as they are),
// the attenuation codes, the sum of the diffuse and highlight terms over the
// light list, the reflection vector of the highlight, and the alpha of a
// transparency colour. Mesh points, polygons, lines and points are lit
// with them; only what they write differs.
#pragma once

#include "irplugin/IRPipeline.h"
#include "irplugin/IRScene.h"

#include <cmath>

// An engine blends when its optional-feature word has either blending bit.
inline bool IRLight_Blends(TVxUns32 engineFeatures) {
    return (engineFeatures & 0x30) != 0;
}

// Colour products and sums, component by component.
inline ColorRGB IRColor_Times(const ColorRGB& a, const ColorRGB& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline ColorRGB IRColor_Scale(const ColorRGB& a, TVxFloat32 s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline ColorRGB IRColor_Plus(const ColorRGB& a, const ColorRGB& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

inline TVxFloat32 IRColor_Alpha(const ColorRGB& transparency) {
    return 0.33f * transparency.r + 0.33f * transparency.g + 0.34f * transparency.b;
}

// The unit vector from p towards the eye (table inverse square root).
inline Vector3D IRLight_ViewVector(const Point3D& eye, const Point3D& p) {
    return IRVector_Normalised({eye.x - p.x, eye.y - p.y, eye.z - p.z});
}

// The unit reflection of the view vector w about the unit normal n.
inline Vector3D IRLight_Reflection(const Vector3D& n, const Vector3D& w) {
    const TVxFloat32 b = 2.0f * IRVector_Dot(n, w);
    return IRVector_Normalised({b * n.x - w.x, b * n.y - w.y, b * n.z - w.z});
}

// The light vector of a record at p, scaled by a spot's fall-off, and the
// inverse distance to a point or spot light; false when the light gives p
// nothing (outside a spot's cone, or a cone value that is not a number, as
// for a spot light at p itself). A spot's vector is normalised exactly,
// the others with the table inverse square root, so that a point light at
// p gives a zero vector.
inline bool IRLight_Vector(const IRLightRecord& light, const Point3D& p, Vector3D* ln, TVxFloat32* r) {
    if (light.kind == kVxLightTypePoint || light.kind == kVxLightTypeSpot) {
        const Vector3D l = {light.vector.x - p.x, light.vector.y - p.y, light.vector.z - p.z};
        const TVxFloat32 lengthSquared = IRVector_Dot(l, l);
        if (light.kind == kVxLightTypePoint) {
            *r = IRMath_InvSqrt(lengthSquared);
            *ln = {l.x * *r, l.y * *r, l.z * *r};
            return true;
        }
        *r = 1.0f / std::sqrt(lengthSquared);
        *ln = {l.x * *r, l.y * *r, l.z * *r};
        const TVxFloat32 c = -IRVector_Dot(light.spotDirection, *ln);
        if (!(c >= light.cosOuter)) {
            return false;
        }
        if (light.cosHot > c && light.fallOff != kVxFallOffTypeNone) {
            const TVxFloat32 f = c * (c * light.spotScale + light.spotOffset);
            *ln = {ln->x * f, ln->y * f, ln->z * f};
        }
        return true;
    }
    *ln = light.vector;
    *r = 1.0f;
    return true;
}

inline TVxFloat32 IRLight_Attenuate(TVxAttenuationType attenuation, TVxFloat32 value, TVxFloat32 r) {
    switch (attenuation) {
    case kVxAttenuationTypeInverseDistance:
        return value * r;
    case kVxAttenuationTypeInverseDistanceSquared:
        return value * r * r;
    default:
        return value;
    }
}

// Adds every light's diffuse term d x colour to id, and with kHighlight its
// highlight term pow(Ln . rn, shininess) x colour to is, at p with unit
// normal n. A light at or behind the surface adds neither. A shininess of
// +0 or -0 turns the highlight off, on meshes as on polygons, lines and
// points (pow(h, 0) would be 1 for every light in front).
template <bool kHighlight>
inline void IRLight_Sum(const IRLightRecord* lights, TVxUns32 count, const Point3D& p, const Vector3D& n,
                        const Vector3D& rn, TVxFloat32 shininess, ColorRGB* id, ColorRGB* is) {
    for (TVxUns32 k = 0; k < count; ++k) {
        const IRLightRecord& light = lights[k];
        Vector3D ln;
        TVxFloat32 r;
        if (!IRLight_Vector(light, p, &ln, &r)) {
            continue;
        }
        const TVxFloat32 d = IRVector_Dot(n, ln);
        if (!(d > 0.0f)) {
            continue;
        }
        const TVxFloat32 diffuse = IRLight_Attenuate(light.attenuation, d, r);
        id->r += diffuse * light.color.r;
        id->g += diffuse * light.color.g;
        id->b += diffuse * light.color.b;
        if constexpr (kHighlight) {
            if (shininess == 0.0f) {
                continue;
            }
            const TVxFloat32 h = IRVector_Dot(ln, rn);
            if (h > 0.0f) {
                const TVxFloat32 power = IRLight_Attenuate(light.attenuation, IRMath_Pow(h, shininess), r);
                is->r += power * light.color.r;
                is->g += power * light.color.g;
                is->b += power * light.color.b;
            }
        }
    }
}
