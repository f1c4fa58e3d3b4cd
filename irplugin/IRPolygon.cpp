// Triangle and polygon submission: one pass over the vertices for clip
// space, one for world positions, one for colours and texture coordinates,
// then the emission. A polygon wholly beyond one plane is rejected before
// any lighting, and triangles wholly inside go straight to the rasteriser.
#include "irplugin/IRPolygon.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRGeometry.h"
#include "irplugin/IRLightTerms.h"
#include "irplugin/IRRenderer.h"

#include <bit>

namespace {

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// A standard attribute of a set, or null when the set has none.
template <typename T> const T* iAttribute(TVxAttributeSet set, TVxUns32 mask, TVxAttributeType type) {
    return (mask & (1u << (type - 1))) != 0 ? static_cast<const T*>(VxXAttributeSet_GetPointer(set, type))
                                            : nullptr;
}

TVxUns32 iMask(TVxAttributeSet set) {
    return set != nullptr ? VxXAttributeSet_GetMask(set) : 0;
}

// The face normal of a submitted geometry: its own Normal attribute, else
// the cross product of its first three points (none for fewer points).
Vector3D iFaceNormal(TVxAttributeSet set, TVxUns32 n, const TVxVertex3D* vertices) {
    if (const auto* normal = iAttribute<Vector3D>(set, iMask(set), kVxAttributeTypeNormal)) {
        return *normal;
    }
    Vector3D normal = {0, 0, 0};
    if (n >= 3 && vertices != nullptr) {
        VxPoint3D_CrossProductTri(&vertices[0].point, &vertices[1].point, &vertices[2].point, &normal);
    }
    return normal;
}

TVxStatus iSubmit(TVxViewObject view, IRRendererState* state, TVxAttributeSet set, TVxUns32 n,
                  const TVxVertex3D* vertices) {
    TVxBoolean draw = kVxFalse;
    if (!IRGeometry_Begin(view, state, set, kVxFalse, &draw)) {
        return kVxFailure;
    }
    if (!draw || vertices == nullptr) {
        return kVxSuccess;
    }
    const Vector3D normal = iFaceNormal(set, n, vertices);
    return IRPolygon_Draw(state, n, vertices, &normal);
}

// A local normal in world space, of unit length.
Vector3D iNormalToWorld(const Matrix4x4& m, const Vector3D& n) {
    return IRVector_Normalised(IRNormal_Transform(m, n));
}

Vector3D iNegated(const Vector3D& v) {
    return {-v.x, -v.y, -v.z};
}

// [0, 1] by bit pattern: above 1.0 (and positive infinity and not-a-number
// patterns) 1.0, negative (but -0) 0.
TVxFloat32 iClamp01(TVxFloat32 value) {
    const auto bits = std::bit_cast<TVxInt32>(value);
    if (bits > std::bit_cast<TVxInt32>(1.0f)) {
        return 1.0f;
    }
    return bits < 0 && bits != std::bit_cast<TVxInt32>(-0.0f) ? 0.0f : value;
}

ColorRGB iClamp01(const ColorRGB& c) {
    return {iClamp01(c.r), iClamp01(c.g), iClamp01(c.b)};
}

// The material one lighting runs with.
struct iMaterial {
    TVxFloat32 ambient;
    TVxFloat32 control;
    ColorRGB diffuse;
    ColorRGB specular;
    ColorRGB transparency;
};

iMaterial iMaterialInEffect(const IRRendererState* state) {
    return {state->ambientCoefficient, state->specularControl, *state->diffuseColor, *state->specularColor,
            *state->transparencyColor};
}

// The vertex's own material attributes in place of those in effect.
iMaterial iMaterialOf(const iMaterial& inEffect, TVxAttributeSet set) {
    iMaterial m = inEffect;
    const TVxUns32 mask = iMask(set);
    if (mask == 0) {
        return m;
    }
    if (const auto* v = iAttribute<ColorRGB>(set, mask, kVxAttributeTypeDiffuseColor)) {
        m.diffuse = *v;
    }
    if (const auto* v = iAttribute<ColorRGB>(set, mask, kVxAttributeTypeSpecularColor)) {
        m.specular = *v;
    }
    if (const auto* v = iAttribute<ColorRGB>(set, mask, kVxAttributeTypeTransparencyColor)) {
        m.transparency = *v;
    }
    if (const auto* v = iAttribute<TVxFloat32>(set, mask, kVxAttributeTypeAmbientCoefficient)) {
        m.ambient = *v;
    }
    if (const auto* v = iAttribute<TVxFloat32>(set, mask, kVxAttributeTypeSpecularControl)) {
        m.control = *v;
    }
    return m;
}

// One lighting at p with unit normal n into the device record: the ambient
// light times the ambient coefficient (with or without lights), the lights'
// diffuse terms, and with Phong and a specular control the highlight.
// Colours are clamped to [0, 1], and so is alpha, the transparency's when
// the engine blends, else 0.
void iLight(const IRRendererState* state, const Point3D& p, const Vector3D& n, const iMaterial& m,
            bool textured, bool blend, TAxTexturedVertex* out) {
    const bool highlight = state->illumination == kIRIlluminationPhong && m.control != 0.0f;
    ColorRGB id = IRColor_Scale(state->ambientColor, m.ambient);
    ColorRGB is = {0, 0, 0};
    const auto* lights = IRArray_Data<IRLightRecord>(state->lightList);
    if (highlight) {
        const Vector3D rn = IRLight_Reflection(n, IRLight_ViewVector(state->cameraLocation, p));
        IRLight_Sum<true>(lights, state->lightList.count, p, n, rn, m.control, &id, &is);
    } else {
        IRLight_Sum<false>(lights, state->lightList.count, p, n, {}, m.control, &id, &is);
    }
    out->alpha = 0.0f;
    if (blend) {
        const TVxFloat32 alpha = IRColor_Alpha(m.transparency);
        id = IRColor_Scale(id, alpha);
        out->alpha = iClamp01(alpha);
    }
    ColorRGB colour;
    if (textured) {
        const ColorRGB diffuse = iClamp01(id);
        const ColorRGB specular = highlight ? iClamp01(IRColor_Times(m.specular, is)) : ColorRGB{0, 0, 0};
        out->diffuseRed = diffuse.r, out->diffuseGreen = diffuse.g, out->diffuseBlue = diffuse.b;
        out->highlightRed = specular.r, out->highlightGreen = specular.g, out->highlightBlue = specular.b;
        colour = iClamp01(IRColor_Plus(IRColor_Times(m.diffuse, diffuse), specular));
    } else {
        const ColorRGB lit = IRColor_Times(m.diffuse, id);
        colour = iClamp01(highlight ? IRColor_Plus(lit, IRColor_Times(m.specular, is)) : lit);
    }
    out->red = colour.r, out->green = colour.g, out->blue = colour.b;
}

void iCopyColours(const TAxTexturedVertex& from, TAxTexturedVertex* to) {
    to->red = from.red, to->green = from.green, to->blue = from.blue, to->alpha = from.alpha;
    to->diffuseRed = from.diffuseRed, to->diffuseGreen = from.diffuseGreen,
    to->diffuseBlue = from.diffuseBlue;
    to->highlightRed = from.highlightRed, to->highlightGreen = from.highlightGreen;
    to->highlightBlue = from.highlightBlue;
}

// The texture coordinates of a vertex: ShadingUV, else SurfaceUV, or null.
const Param2D* iUVOf(TVxAttributeSet set) {
    const TVxUns32 mask = iMask(set);
    if (const auto* uv = iAttribute<Param2D>(set, mask, kVxAttributeTypeShadingUV)) {
        return uv;
    }
    return iAttribute<Param2D>(set, mask, kVxAttributeTypeSurfaceUV);
}

// One axis of IRWorkVertex_SetUV: the outside and on-edge bits of a
// clamped axis, and the coordinate (held to the bounds) over W.
void iSetAxis(TVxFloat32 c, TVxFloat32 low, TVxFloat32 high, bool clamp, TVxUns8 above, TVxUns8 below,
              TVxFloat32 invW, IRWorkVertex* vertex, TVxFloat32* over) {
    if (clamp) {
        if (c > high) {
            vertex->uvOutcode |= above;
            c = high;
        } else if (c < low) {
            vertex->uvOutcode |= below;
            c = low;
        } else {
            vertex->uvOnEdge |= c == high ? above : c == low ? below : 0;
        }
    }
    *over = IRPipeline_Finite(c * invW);
}

} // namespace

TVxStatus IRGeometry_SubmitTriangle(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* triangle = static_cast<const TVxTriangleData*>(data);
    return iSubmit(view, iState(rendererPrivate), triangle->triangleAttributeSet, 3, triangle->vertices);
}

TVxStatus IRGeometry_SubmitPolygon(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* polygon = static_cast<const TVxPolygonData*>(data);
    return iSubmit(view, iState(rendererPrivate), polygon->polygonAttributeSet, polygon->numVertices,
                   polygon->vertices);
}

void IRWorkVertex_SetUV(IRWorkVertex* vertex, const IRTextureEntry* entry, TVxFloat32 u, TVxFloat32 v) {
    vertex->u = u;
    vertex->v = v;
    const TVxFloat32 invW = 1.0f / vertex->w;
    iSetAxis(u, entry->uMin, entry->uMax, entry->uBoundary == kVxShaderUVBoundaryClamp, kIRUVAboveU,
             kIRUVBelowU, invW, vertex, &vertex->device.uDivW);
    iSetAxis(v, entry->vMin, entry->vMax, entry->vBoundary == kVxShaderUVBoundaryClamp, kIRUVAboveV,
             kIRUVBelowV, invW, vertex, &vertex->device.vDivW);
}

TVxStatus IRPolygon_Draw(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                         const Vector3D* normal) {
    if (!IRArray_Reserve(&state->workVertices, n)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    if (n == 0 || IRWorkVertex_ClipCodes(state, n, vertices, work, kVxTrue) == 1) {
        return kVxSuccess;
    }
    TVxUns8 outside = 0;
    for (TVxUns32 k = 0; k < n; ++k) {
        outside |= work[k].outcode;
        work[k].uvOutcode = work[k].uvOnEdge = 0;
    }

    // Textured only when every vertex has texture coordinates (kept in the
    // work vertices, transformed): one without them draws the whole polygon
    // shaded.
    const IRTextureEntry* texture = state->highlightState == 0 ? state->currentTexture : nullptr;
    for (TVxUns32 k = 0; texture != nullptr && k < n; ++k) {
        const Param2D* uv = iUVOf(vertices[k].attributeSet);
        if (uv == nullptr) {
            texture = nullptr;
        } else if (state->uvTransformInEffect) {
            const auto& m = state->uvTransform.value;
            work[k].u = uv->u * m[0][0] + uv->v * m[1][0] + m[2][0];
            work[k].v = uv->u * m[0][1] + uv->v * m[1][1] + m[2][1];
        } else {
            work[k].u = uv->u;
            work[k].v = uv->v;
        }
    }
    const bool textured = texture != nullptr;

    Vector3D face = iNormalToWorld(state->localToWorldInverseTranspose, *normal);
    if (state->orientationStyle == kVxOrientationStyleClockwise) {
        face = iNegated(face);
    }
    IRWorkVertex_ToWorld(n, vertices, &state->localToWorld, work);

    TVxUns32 flags = 0;
    if (state->backfacingStyle != kVxBackfacingStyleBoth) {
        bool away;
        if (state->perspective) {
            const Point3D& p = work[0].world;
            const Point3D& e = state->cameraLocation;
            away = !(IRVector_Dot(face, {e.x - p.x, e.y - p.y, e.z - p.z}) >= 0.0f);
        } else {
            away = IRVector_Dot(face, state->viewDirection) > 0.0f;
        }
        if (away && state->backfacingStyle == kVxBackfacingStyleCulled) {
            return kVxSuccess;
        }
        if (away) {
            face = iNegated(face);
            flags = 1;
        }
    }

    // Colours.
    const bool blend = IRLight_Blends(state->currentRegionContext->engineFeatures);
    const iMaterial inEffect = iMaterialInEffect(state);
    if (state->illumination == kIRIlluminationNone) {
        const TVxFloat32 alpha = IRColor_Alpha(inEffect.transparency);
        const ColorRGB& d = inEffect.diffuse;
        const ColorRGB colour = blend ? IRColor_Scale(d, alpha) : d;
        for (TVxUns32 k = 0; k < n; ++k) {
            TAxTexturedVertex& out = work[k].device;
            out.red = colour.r, out.green = colour.g, out.blue = colour.b;
            out.alpha = blend ? alpha : 0.0f;
            out.diffuseRed = colour.r, out.diffuseGreen = colour.g, out.diffuseBlue = colour.b;
            out.highlightRed = out.highlightGreen = out.highlightBlue = 0.0f;
        }
    } else if (state->interpolationStyle == kVxInterpolationStyleNone) {
        iLight(state, work[0].world, face, inEffect, textured, blend, &work[0].device);
        for (TVxUns32 k = 1; k < n; ++k) {
            iCopyColours(work[0].device, &work[k].device);
        }
    } else {
        const bool ownMaterial = state->highlightState == 0;
        for (TVxUns32 k = 0; k < n; ++k) {
            const TVxAttributeSet set = vertices[k].attributeSet;
            Vector3D vertexNormal = face;
            if (const auto* own = iAttribute<Vector3D>(set, iMask(set), kVxAttributeTypeNormal)) {
                vertexNormal = iNormalToWorld(state->localToWorldInverseTranspose, *own);
                if (flags != 0 && IRVector_Dot(vertexNormal, IRLight_ViewVector(state->cameraLocation,
                                                                                work[k].world)) < 0.0f) {
                    vertexNormal = iNegated(vertexNormal);
                }
            }
            iLight(state, work[k].world, vertexNormal, ownMaterial ? iMaterialOf(inEffect, set) : inEffect,
                   textured, blend, &work[k].device);
        }
    }

    // Texture coordinates.
    TVxUns8 uvAny = 0;
    TVxUns8 uvAll = textured ? 0xFF : 0;
    for (TVxUns32 k = 0; textured && k < n; ++k) {
        IRWorkVertex_SetUV(&work[k], texture, work[k].u, work[k].v);
        uvAny |= work[k].uvOutcode;
        uvAll &= work[k].uvOutcode;
    }

    // Emission.
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    if (state->fillStyle == kVxFillStyleFilled) {
        for (TVxUns32 i = 2; i < n; ++i) {
            const IRWorkVertex* p = &work[0];
            const IRWorkVertex* q = &work[i - 1];
            const IRWorkVertex* r = &work[i];
            if (uvAny != 0 && uvAll == 0) {
                IRClip_DrawTexturedTriangle(state, p, q, r, flags);
            } else if (outside != 0) {
                IRClip_DrawTriangle(state, p, q, r, flags, textured && uvAny == 0);
            } else if (textured && uvAny == 0) {
                context->fillTexturedTriangle(context, &p->device, &q->device, &r->device, flags);
            } else {
                context->fillShadedTriangle(context, reinterpret_cast<const TAxShadedVertex*>(&p->device),
                                            reinterpret_cast<const TAxShadedVertex*>(&q->device),
                                            reinterpret_cast<const TAxShadedVertex*>(&r->device), flags);
            }
        }
    } else if (state->fillStyle == kVxFillStyleEdges) {
        for (TVxUns32 k = 0; k < n; ++k) {
            const IRWorkVertex* a = &work[k];
            const IRWorkVertex* b = &work[k + 1 < n ? k + 1 : 0];
            if ((a->outcode | b->outcode) == 0) {
                context->plotLine(context, reinterpret_cast<const TAxShadedVertex*>(&a->device),
                                  reinterpret_cast<const TAxShadedVertex*>(&b->device));
            } else {
                IRLine_DrawClipped(state, a, b);
            }
        }
    } else {
        for (TVxUns32 k = 0; k < n; ++k) {
            if (work[k].outcode == 0) {
                context->plotPoint(context, reinterpret_cast<const TAxShadedVertex*>(&work[k].device));
            }
        }
    }
    return kVxSuccess;
}
