// Triangle and polygon submission: one pass over the vertices for clip
// space, one for world positions, one for colours and texture coordinates,
// then the emission. A polygon wholly beyond one plane is rejected before
// any lighting, and triangles wholly inside go straight to the rasteriser.
#include "irplugin/IRPolygon.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRCornerLight.h"
#include "irplugin/IRGeometry.h"
#include "irplugin/IRRenderer.h"

namespace {

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// The face normal of a submitted geometry: its own Normal attribute, else
// the cross product of its first three points (none for fewer points).
Vector3D iFaceNormal(TVxAttributeSet set, TVxUns32 n, const TVxVertex3D* vertices) {
    // The normal is copied out of the set and taken as it stands. It is not scaled here, since
    // iNormalToWorld gives it unit length later.
    if (const auto* normal = IRAttribute_Find<Vector3D>(set, IRAttribute_Mask(set), kVxAttributeTypeNormal)) {
        return *normal;
    }
    Vector3D normal = {0, 0, 0};
    // With fewer than three points there is no plane to derive, so the zero vector goes on to the
    // draw. Edges and points can still be drawn from such a polygon.
    if (n >= 3 && vertices != nullptr) {
        VxPoint3D_CrossProductTri(&vertices[0].point, &vertices[1].point, &vertices[2].point, &normal);
    }
    return normal;
}

// Shared by both submit methods. IRGeometry_Begin has two outcomes to tell apart: a false return
// fails the submission, while a true return with draw left false means there is nothing to draw,
// which counts as success. The normal handed on is in local coordinates, as IRPolygon_Draw
// expects.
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

// The vertex's own material attributes in place of those in effect.
IRMaterial iMaterialOf(const IRMaterial& inEffect, TVxAttributeSet set) {
    // Works on a copy, so one vertex's attributes do not leak into the next. An attribute the
    // vertex lacks keeps the value in effect: a vertex with just a diffuse colour still takes
    // specular, transparency, ambient and control from inEffect.
    IRMaterial m = inEffect;
    const TVxUns32 mask = IRAttribute_Mask(set);
    if (mask == 0) {
        return m;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeDiffuseColor)) {
        m.diffuse = *v;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeSpecularColor)) {
        m.specular = *v;
    }
    if (const auto* v = IRAttribute_Find<ColorRGB>(set, mask, kVxAttributeTypeTransparencyColor)) {
        m.transparency = *v;
    }
    if (const auto* v = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeAmbientCoefficient)) {
        m.ambient = *v;
    }
    if (const auto* v = IRAttribute_Find<TVxFloat32>(set, mask, kVxAttributeTypeSpecularControl)) {
        m.control = *v;
    }
    return m;
}

// The texture coordinates of a vertex: ShadingUV, else SurfaceUV, or null.
const Param2D* iUVOf(TVxAttributeSet set) {
    // The result points at the attribute found for this set, so it is read at once and not kept.
    const TVxUns32 mask = IRAttribute_Mask(set);
    if (const auto* uv = IRAttribute_Find<Param2D>(set, mask, kVxAttributeTypeShadingUV)) {
        return uv;
    }
    return IRAttribute_Find<Param2D>(set, mask, kVxAttributeTypeSurfaceUV);
}

// One axis of IRUV_Codes: the outside and on-edge bits of a clamped axis,
// and the coordinate (held to the bounds) over W.
void iAxis(TVxFloat32 c, TVxFloat32 low, TVxFloat32 high, bool clamp, TVxUns8 above, TVxUns8 below,
           TVxFloat32 invW, IRUVCodes* codes, TVxFloat32* over) {
    // With bounds 0 and 1, c = 1.25 and invW = 0.5, the above bit goes into outcode, c is held to
    // 1 and 0.5 is stored. A c of exactly 1 sets the above bit in onEdge instead. An unclamped
    // axis sets no bits and may run past the bounds. Bits are OR-ed in because both axes share the
    // same codes.
    if (clamp) {
        if (c > high) {
            codes->outcode |= above;
            c = high;
        } else if (c < low) {
            codes->outcode |= below;
            c = low;
        } else {
            codes->onEdge |= c == high ? above : c == low ? below : 0;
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

IRUVCodes IRUV_Codes(const IRTextureEntry* entry, TVxFloat32 u, TVxFloat32 v, TVxFloat32 invW) {
    // Zeroed first because iAxis adds bits and never clears them.
    IRUVCodes codes{};
    iAxis(u, entry->uMin, entry->uMax, entry->uBoundary == kVxShaderUVBoundaryClamp, kIRUVAboveU, kIRUVBelowU,
          invW, &codes, &codes.uDivW);
    iAxis(v, entry->vMin, entry->vMax, entry->vBoundary == kVxShaderUVBoundaryClamp, kIRUVAboveV, kIRUVBelowV,
          invW, &codes, &codes.vDivW);
    return codes;
}

// The vertex keeps u and v unclamped; the held values go into the device vertex alone. Its w must
// already be set, so this comes after the clip-space pass.
void IRWorkVertex_SetUV(IRWorkVertex* vertex, const IRTextureEntry* entry, TVxFloat32 u, TVxFloat32 v) {
    vertex->u = u;
    vertex->v = v;
    const IRUVCodes codes = IRUV_Codes(entry, u, v, 1.0f / vertex->w);
    vertex->uvOutcode = codes.outcode;
    vertex->uvOnEdge = codes.onEdge;
    vertex->device.uDivW = codes.uDivW;
    vertex->device.vDivW = codes.vDivW;
}

TVxStatus IRPolygon_Draw(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                         const Vector3D* normal) {
    // The work array belongs to the state and is reused from draw to draw, so its contents must be
    // treated as stale until written below.
    if (!IRArray_Reserve(&state->workVertices, n)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    // The test for no vertices comes first, so the clip pass is not run on an empty array. A
    // result of 1 ends the draw as a success, before any lighting is paid for.
    if (n == 0 || IRWorkVertex_ClipCodes(state, n, vertices, work, kVxTrue) == 1) {
        return kVxSuccess;
    }
    // The union of the vertex outcodes: 0 means that all vertices are inside, which lets the fan
    // skip the clipper.
    TVxUns8 outside = 0;
    for (TVxUns32 k = 0; k < n; ++k) {
        outside |= work[k].outcode;
        // Cleared here because IRWorkVertex_SetUV runs for textured polygons only, and the array
        // may hold codes from an earlier draw.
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
            // Row-vector convention, with the translation in the third row. With an identity
            // matrix but for m[2][0] = 0.5, a u of 0.25 becomes 0.75.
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
        face = IRVector_Negated(face);
    }
    // Must come before the backfacing test and the lighting, as both read the world positions.
    IRWorkVertex_ToWorld(n, vertices, &state->localToWorld, work);

    TVxUns32 flags = 0;
    if (state->backfacingStyle != kVxBackfacingStyleBoth) {
        bool away;
        // In perspective the line of sight differs from point to point, so the test uses the
        // vector from vertex 0 to the camera. For a face of (0, 0, 1) at the origin and a camera
        // at (0, 0, 5) the product is 5, so it faces the camera. In the parallel case one
        // direction serves for the whole view. A product of exactly 0 counts as facing in both.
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
        // The remaining style draws the far side with its normal turned round. The flag also tells
        // the vertex loop to turn the vertices' own normals, and goes with each triangle of the
        // fan.
        if (away) {
            face = IRVector_Negated(face);
            flags = 1;
        }
    }

    // Colours.
    const bool blend = IRLight_Blends(state->currentRegionContext->engineFeatures);
    const IRMaterial inEffect = IRMaterial_InEffect(state);
    // Without illumination neither position nor normal matters, so one corner is computed and its
    // colours copied to the rest.
    if (state->illumination == kIRIlluminationNone) {
        IRLight_UnlitCorner(inEffect, blend, &work[0].device);
        for (TVxUns32 k = 1; k < n; ++k) {
            IRCorner_CopyColours(work[0].device, &work[k].device);
        }
    } else if (state->interpolationStyle == kVxInterpolationStyleNone) {
        // Flat shading: the light is worked out at vertex 0 with the face normal and the material
        // in effect. The vertices' own normals and materials are not consulted.
        IRLight_Corner(state, work[0].world, face, inEffect, textured, blend, &work[0].device);
        for (TVxUns32 k = 1; k < n; ++k) {
            IRCorner_CopyColours(work[0].device, &work[k].device);
        }
    } else {
        // While a highlight is in effect the vertices' own materials are ignored, so the
        // highlight's look is not overridden.
        const bool ownMaterial = state->highlightState == 0;
        for (TVxUns32 k = 0; k < n; ++k) {
            const TVxAttributeSet set = vertices[k].attributeSet;
            Vector3D vertexNormal = face;
            if (const auto* own =
                    IRAttribute_Find<Vector3D>(set, IRAttribute_Mask(set), kVxAttributeTypeNormal)) {
                vertexNormal = iNormalToWorld(state->localToWorldInverseTranspose, *own);
                // On a flipped face, an own normal is turned when it points away from the viewer.
                // One that already points towards the viewer is left alone, so the test is made
                // per vertex.
                if (flags != 0 && IRVector_Dot(vertexNormal, IRLight_ViewVector(state->cameraLocation,
                                                                                work[k].world)) < 0.0f) {
                    vertexNormal = IRVector_Negated(vertexNormal);
                }
            }
            IRLight_Corner(state, work[k].world, vertexNormal,
                           ownMaterial ? iMaterialOf(inEffect, set) : inEffect, textured, blend,
                           &work[k].device);
        }
    }

    // Texture coordinates.
    TVxUns8 uvAny = 0;
    // Starts with all bits set so that the AND keeps those common to all vertices; untextured
    // polygons need 0 to stay out of the first branch of the fan.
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
            // The order of the tests matters. Codes of above-u, 0, 0 give a non-zero uvAny and a
            // zero uvAll, so the texture's edge crosses the polygon and the textured clipper takes
            // it. If all vertices share above-u, uvAll is non-zero and the polygon is drawn
            // shaded, without texture. The fan suits convex polygons: five vertices give (0,1,2),
            // (0,2,3) and (0,3,4), and fewer than three give nothing.
            if (uvAny != 0 && uvAll == 0) {
                IRClip_DrawTexturedTriangle(state, p, q, r, flags);
            } else if (outside != 0) {
                IRClip_DrawTriangle(state, p, q, r, flags, textured && uvAny == 0);
            } else if (textured && uvAny == 0) {
                context->fillTexturedTriangle(context, &p->device, &q->device, &r->device, flags);
            } else {
                // The cast relies on the device vertex starting with the layout of a
                // TAxShadedVertex.
                context->fillShadedTriangle(context, reinterpret_cast<const TAxShadedVertex*>(&p->device),
                                            reinterpret_cast<const TAxShadedVertex*>(&q->device),
                                            reinterpret_cast<const TAxShadedVertex*>(&r->device), flags);
            }
        }
    } else if (state->fillStyle == kVxFillStyleEdges) {
        for (TVxUns32 k = 0; k < n; ++k) {
            const IRWorkVertex* a = &work[k];
            // The last vertex joins back to the first: for n = 4 the edges are 0-1, 1-2, 2-3 and
            // 3-0.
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
            // A point has no extent to clip, so one with any outcode bit set is dropped.
            if (work[k].outcode == 0) {
                context->plotPoint(context, reinterpret_cast<const TAxShadedVertex*>(&work[k].device));
            }
        }
    }
    return kVxSuccess;
}
