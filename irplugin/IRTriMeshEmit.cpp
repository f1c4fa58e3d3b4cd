// The emitters of the corner modes: one loop over the triangles of a mesh,
// instantiated for textured or shaded records, flipped back faces or not,
// and six lighting kinds, chosen once per mesh, so that the loop tests no
// style, illumination or output kind. Every kept triangle gets three emit
// records of its own; a crossing one is built aside and drawn at once by
// the clipper.
//
// Fields these emitters do not compute still get defined values, so that
// no engine reads what the arrays held before: the red, green and blue of
// textured records are white but under smooth Phong, and alpha is opaque
// when the engine does not blend.
#include "irplugin/IRClip.h"
#include "irplugin/IRCornerLight.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRTriMesh.h"
#include "irplugin/IRVertexLight.h"

#include <type_traits>

namespace {

enum class iKind { FlatUnlit, FlatOneLight, FlatLit, SmoothUnlit, SmoothLambert, SmoothPhong };

constexpr bool iSmooth(iKind k) {
    return k == iKind::SmoothUnlit || k == iKind::SmoothLambert || k == iKind::SmoothPhong;
}
constexpr bool iUnlit(iKind k) {
    return k == iKind::FlatUnlit || k == iKind::SmoothUnlit;
}

// What every triangle of one mesh reads, gathered once.
struct iMesh {
    const TVxTriMeshTriangleData* triangles;
    const TVxUns8* classes;
    const Vector3D* faceNormals;
    const IRDeviceVertex* device;
    const IRWorldVertex* world;
    const IRLightRecord* lights;
    TVxUns32 lightCount;
    ColorRGB ambient;
    Point3D eye;
    bool vertexNormals;
    IRMeshMaterial material;
};

// The colours of one lighting, before they are written.
struct iColours {
    ColorRGB diffuse; // D
    ColorRGB lit;     // I, the light times the alpha in force
    ColorRGB highlight;
    TVxFloat32 alpha;
};

template <iKind K, bool kBlend>
iColours iLight(const iMesh& m, const IRMaterial& material, const Point3D& x, const Vector3D& n) {
    iColours c{material.diffuse, {1, 1, 1}, {0, 0, 0}, 1.0f};
    if constexpr (kBlend) {
        c.alpha = IRColor_Alpha(material.transparency);
    }
    if constexpr (!iUnlit(K)) {
        c.lit = IRColor_Scale(m.ambient, material.ambient);
        if constexpr (K == iKind::FlatOneLight) {
            const TVxFloat32 d = IRVector_Dot(n, m.lights[0].vector);
            if (d > 0.0f) {
                c.lit = IRColor_Plus(c.lit, IRColor_Scale(m.lights[0].color, d));
            }
        } else if constexpr (K == iKind::SmoothPhong) {
            ColorRGB s = {0, 0, 0};
            const Vector3D r = IRLight_Reflection(n, IRLight_ViewVector(m.eye, x));
            IRLight_Sum<true>(m.lights, m.lightCount, x, n, r, material.control, &c.lit, &s);
            c.highlight = IRColor_Times(material.specular, s);
        } else {
            ColorRGB unused;
            IRLight_Sum<false>(m.lights, m.lightCount, x, n, {}, 0.0f, &c.lit, &unused);
        }
        if constexpr (kBlend) {
            c.lit = IRColor_Scale(c.lit, c.alpha);
        }
    }
    return c;
}

template <bool kTextured, iKind K> void iWrite(const iColours& c, const IRDeviceVertex& at, void* out) {
    if constexpr (kTextured) {
        auto* r = static_cast<TAxTexturedVertex*>(out);
        r->x = at.x, r->y = at.y, r->z = at.z, r->wInverse = at.wInverse;
        r->uDivW = at.uDivW, r->vDivW = at.vDivW;
        const ColorRGB factor = iUnlit(K) ? c.diffuse : c.lit;
        r->diffuseRed = factor.r, r->diffuseGreen = factor.g, r->diffuseBlue = factor.b;
        r->highlightRed = c.highlight.r, r->highlightGreen = c.highlight.g, r->highlightBlue = c.highlight.b;
        const ColorRGB colour = K == iKind::SmoothPhong
                                    ? IRColor_Plus(IRColor_Times(c.diffuse, c.lit), c.highlight)
                                    : ColorRGB{1, 1, 1};
        r->red = colour.r, r->green = colour.g, r->blue = colour.b;
        r->alpha = c.alpha;
    } else {
        auto* r = static_cast<TAxShadedVertex*>(out);
        r->x = at.x, r->y = at.y, r->z = at.z, r->wInverse = at.wInverse;
        const ColorRGB colour =
            iUnlit(K) ? c.diffuse : IRColor_Plus(IRColor_Times(c.diffuse, c.lit), c.highlight);
        r->red = colour.r, r->green = colour.g, r->blue = colour.b;
        r->alpha = c.alpha;
    }
}

template <bool kTextured, bool kFlip, iKind K, bool kBlend>
void iEmit(IRRendererState* state, const TVxTriMeshData* mesh, const iMesh& m) {
    typedef std::conditional_t<kTextured, TAxTexturedVertex, TAxShadedVertex> Record;
    Record* emit = IRArray_Data<Record>(kTextured ? state->texturedVertices : state->shadedVertices);
    auto* list = IRArray_Data<TAxIndexedTriangle>(state->triangles);
    TVxUns32 t = 0;
    for (TVxUns32 i = 0; i < mesh->numTriangles; ++i) {
        const TVxUns8 cls = m.classes[i];
        if (cls & kIRFaceDiscard) {
            continue;
        }
        const TVxUns32* corner = m.triangles[i].pointIndices;
        const bool crossing = (cls & kIRFaceCrossing) != 0;
        Record aside[3];
        Record* out = crossing ? aside : emit + 3 * t;
        const bool flip = kFlip && (cls & kIRFaceBack) != 0;
        Vector3D face = m.faceNormals[i];
        if (flip) {
            face = {-face.x, -face.y, -face.z};
        }
        if constexpr (iSmooth(K)) {
            for (TVxUns32 k = 0; k < 3; ++k) {
                const TVxUns32 p = corner[k];
                Vector3D n = face;
                if (m.vertexNormals) {
                    n = m.world[p].normal;
                    if (flip) {
                        n = {-n.x, -n.y, -n.z};
                    }
                }
                iWrite<kTextured, K>(iLight<K, kBlend>(m, m.material.At(p, i), m.world[p].position, n),
                                     m.device[p], &out[k]);
            }
        } else {
            const iColours c =
                iLight<K, kBlend>(m, m.material.At(corner[0], i), m.world[corner[0]].position, face);
            for (TVxUns32 k = 0; k < 3; ++k) {
                iWrite<kTextured, K>(c, m.device[corner[k]], &out[k]);
            }
        }
        const TVxUns32 flags = (cls & kIRFaceBack) != 0 ? 1u : 0u;
        if (crossing) {
            IRClip_EmitTriangle(state, corner[0], corner[1], corner[2], &aside[0], &aside[1], &aside[2],
                                kTextured, flags);
        } else {
            list[t] = {flags, 3 * t, 3 * t + 1, 3 * t + 2};
            ++t;
        }
    }
    state->insideTriangleCount = t;
    state->emitVertexCount = 3 * t;
}

template <bool kTextured, bool kFlip, iKind K>
void iEmitKind(IRRendererState* state, const TVxTriMeshData* mesh, const iMesh& m) {
    if (IRLight_Blends(state->currentRegionContext->engineFeatures)) {
        iEmit<kTextured, kFlip, K, true>(state, mesh, m);
    } else {
        iEmit<kTextured, kFlip, K, false>(state, mesh, m);
    }
}

// The selector of a family: the lighting kind by interpolation, highlight,
// illumination and the single directional light.
template <bool kTextured, bool kFlip>
void iSelect(IRRendererState* state, const TVxTriMeshData* mesh, const iMesh& m) {
    const bool smooth = state->interpolationStyle != kVxInterpolationStyleNone && state->highlightState != 1;
    switch (state->illumination) {
    case kIRIlluminationNone:
        return smooth ? iEmitKind<kTextured, kFlip, iKind::SmoothUnlit>(state, mesh, m)
                      : iEmitKind<kTextured, kFlip, iKind::FlatUnlit>(state, mesh, m);
    case kIRIlluminationLambert:
        if (smooth) {
            return iEmitKind<kTextured, kFlip, iKind::SmoothLambert>(state, mesh, m);
        }
        break;
    default:
        if (smooth) {
            return iEmitKind<kTextured, kFlip, iKind::SmoothPhong>(state, mesh, m);
        }
        break;
    }
    if (state->singleDirectional && state->lightList.count != 0) {
        iEmitKind<kTextured, kFlip, iKind::FlatOneLight>(state, mesh, m);
    } else {
        iEmitKind<kTextured, kFlip, iKind::FlatLit>(state, mesh, m);
    }
}

} // namespace

void IRTriMesh_EmitTriangles(IRRendererState* state, const TVxTriMeshData* mesh) {
    const bool smooth = state->interpolationStyle != kVxInterpolationStyleNone && state->highlightState != 1;
    // A highlighted mesh takes the values in effect, which are the
    // highlight's; flat kinds read no point's values.
    const bool own = state->highlightState != 1;
    const iMesh m = {mesh->triangles,
                     IRArray_Data<TVxUns8>(state->faceClasses),
                     IRArray_Data<Vector3D>(state->faceNormals),
                     IRArray_Data<IRDeviceVertex>(state->deviceVertices),
                     IRArray_Data<IRWorldVertex>(state->worldVertices),
                     IRArray_Data<IRLightRecord>(state->lightList),
                     state->lightList.count,
                     state->ambientColor,
                     state->cameraLocation,
                     state->vertexNormals != 0,
                     IRMeshMaterial_Of(state, mesh, own && smooth, own)};
    const bool flip = state->backfacingStyle == kVxBackfacingStyleFlipped;
    if (state->textured) {
        flip ? iSelect<true, true>(state, mesh, m) : iSelect<true, false>(state, mesh, m);
        IRColor_ClampTextured(IRArray_Data<TAxTexturedVertex>(state->texturedVertices),
                              state->emitVertexCount);
    } else {
        flip ? iSelect<false, true>(state, mesh, m) : iSelect<false, false>(state, mesh, m);
        IRColor_ClampShaded(IRArray_Data<TAxShadedVertex>(state->shadedVertices), state->emitVertexCount);
    }
}
