// The edge road of a mesh: the Edges and Points fill styles drawn from the
// mesh's edge list, every edge once. Each edge gathers the face normals of
// its two triangles and the material of its two ends (the ends' own
// values, the edge's, its first triangle's, the geometry's, and the
// highlight's where a highlight state asks), then is culled by its faces,
// lit and drawn as one line or as its two end points.
#include "irplugin/IRClip.h"
#include "irplugin/IRCornerLight.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRTriMesh.h"

namespace {

// The attributes of one end as they are gathered; null pointers and a
// coefficient or control of +0 or -0 are unset.
struct iEnd {
    // The pointers borrow elements of the mesh's attribute arrays, or of the renderer record for
    // highlight colours; an end owns nothing and lives for one edge.
    const Vector3D* normal;
    TVxFloat32 ambient;
    // Since zero stands for unset, a coefficient or control of 0 given for a vertex does not hold:
    // the edge's, the triangle's or finally the geometry's value can take its place.
    TVxFloat32 control;
    const ColorRGB* diffuse;
    const ColorRGB* specular;
    const ColorRGB* transparency;
    TVxUns32 highlight; // the end's own vertex HighlightState
};

// The entries of one attribute list by type, and element i of each.
struct iList {
    // Each pointer is the base of an array indexed by vertex, edge or triangle, depending on the
    // list; null when the list has no entry of that type with data.
    const void* normal;
    const void* ambient;
    const void* control;
    const void* diffuse;
    const void* specular;
    const void* transparency;
    const void* highlight;
};

// With first set, the search stops at the earliest match; otherwise it runs to the end and the
// last match wins. An entry without data never hides another, and a null list gives null.
const void* iFind(const TVxTriMeshAttributeData* entries, TVxUns32 count, TVxAttributeType type, bool first) {
    const void* found = nullptr;
    for (TVxUns32 i = 0; entries != nullptr && i < count; ++i) {
        if (entries[i].attributeType == type && entries[i].data != nullptr) {
            found = entries[i].data;
            if (first) {
                break;
            }
        }
    }
    return found;
}

// Where a type occurs twice in a list, the last entry with data is the one used.
iList iListOf(const TVxTriMeshAttributeData* entries, TVxUns32 count) {
    return {iFind(entries, count, kVxAttributeTypeNormal, false),
            iFind(entries, count, kVxAttributeTypeAmbientCoefficient, false),
            iFind(entries, count, kVxAttributeTypeSpecularControl, false),
            iFind(entries, count, kVxAttributeTypeDiffuseColor, false),
            iFind(entries, count, kVxAttributeTypeSpecularColor, false),
            iFind(entries, count, kVxAttributeTypeTransparencyColor, false),
            iFind(entries, count, kVxAttributeTypeHighlightState, false)};
}

// The index is not checked here, so the caller must have tested it against the element count of
// the list.
template <typename T> const T* iAt(const void* data, TVxUns32 i) {
    return data != nullptr ? static_cast<const T*>(data) + i : nullptr;
}

// What an end still lacks, from element i of a list.
void iFill(iEnd* end, const iList& list, TVxUns32 i) {
    // A value already set is kept, so the order of the calls is the order of precedence: the list
    // passed first wins.
    end->normal = end->normal != nullptr ? end->normal : iAt<Vector3D>(list.normal, i);
    // An element of 0 read here leaves the field unset, and a later call with another list may
    // still fill it.
    if (end->ambient == 0.0f && list.ambient != nullptr) {
        end->ambient = IRMesh_Read<TVxFloat32>(list.ambient, i);
    }
    if (end->control == 0.0f && list.control != nullptr) {
        end->control = IRMesh_Read<TVxFloat32>(list.control, i);
    }
    end->diffuse = end->diffuse != nullptr ? end->diffuse : iAt<ColorRGB>(list.diffuse, i);
    end->specular = end->specular != nullptr ? end->specular : iAt<ColorRGB>(list.specular, i);
    end->transparency =
        end->transparency != nullptr ? end->transparency : iAt<ColorRGB>(list.transparency, i);
}

// The five highlight values in place of an end's.
void iHighlight(iEnd* end, const IRRendererState* state) {
    // The normal and the end's own highlight flag stay as they are, so the end is still lit by its
    // own direction and its flag can be tested afterwards.
    end->ambient = state->highlightAmbientCoefficient;
    end->control = state->highlightSpecularControl;
    end->diffuse = state->highlightDiffuseColor;
    end->specular = state->highlightSpecularColor;
    end->transparency = state->highlightTransparencyColor;
}

// Last step of the precedence: each field falls back on the geometry's by itself, so an end with
// just a diffuse colour still takes its other four values from the geometry.
IRMaterial iMaterialOf(const iEnd& end, const IRMaterial& geometry) {
    return {end.ambient != 0.0f ? end.ambient : geometry.ambient,
            end.control != 0.0f ? end.control : geometry.control,
            end.diffuse != nullptr ? *end.diffuse : geometry.diffuse,
            end.specular != nullptr ? *end.specular : geometry.specular,
            end.transparency != nullptr ? *end.transparency : geometry.transparency};
}

// A face looks away from the eye (a missing one does too).
bool iLooksAway(const IRRendererState* state, const Vector3D* local, const Point3D& p0) {
    // Counting a missing face as turned away lets an edge with one triangle be judged by that
    // triangle alone.
    if (local == nullptr) {
        return true;
    }
    Vector3D n = IRVector_Normalised(IRNormal_Transform(state->localToWorldInverseTranspose, *local));
    n = state->orientationStyle == kVxOrientationStyleClockwise ? IRVector_Negated(n) : n;
    // Any point of the face's plane gives the same sign, so the edge's first end serves for both
    // of its triangles. With n (0, 0, 1), p0 at the origin and the eye at (0, 0, 5) the product is
    // 5, and the face is towards the eye. Both comparisons are strict, so a face seen exactly
    // edge-on does not count as looking away.
    if (state->perspective) {
        const Point3D& e = state->cameraLocation;
        return IRVector_Dot(n, {e.x - p0.x, e.y - p0.y, e.z - p0.z}) < 0.0f;
    }
    return IRVector_Dot(n, state->viewDirection) > 0.0f;
}

void iDrawEdge(IRRendererState* state, const Point3D (&at)[2], const iEnd (&end)[2], const Vector3D* faceA,
               const Vector3D* faceB, bool perVertex, const IRMaterial& geometry) {
    if (!IRArray_Reserve(&state->workVertices, 2)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return;
    }
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    const TVxVertex3D vertices[2] = {{at[0], nullptr}, {at[1], nullptr}};
    IRWorkVertex_ClipCodes(state, 2, vertices, work, kVxTrue);
    // A plane bit common to both ends means the whole line lies beyond that plane. Ends beyond
    // different planes, such as codes 01 and 10, give 0 and go on to the clipper.
    if ((work[0].outcode & work[1].outcode) != 0) {
        return;
    }
    IRWorkVertex_ToWorld(2, vertices, &state->localToWorld, work);
    const Point3D& p0 = work[0].world;
    const Point3D& p1 = work[1].world;
    Vector3D normal[2];
    // End 0 decides for both: if it has a normal, an end 1 without one borrows it; if it has none,
    // both ends get the computed normal, even when end 1 has its own.
    if (end[0].normal != nullptr) {
        for (TVxUns32 k = 0; k < 2; ++k) {
            const Vector3D* own = end[k].normal != nullptr ? end[k].normal : end[0].normal;
            normal[k] = IRVector_Normalised(IRNormal_Transform(state->localToWorldInverseTranspose, *own));
        }
    } else {
        // Square to the edge, towards the eye.
        const Vector3D d = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const Point3D& eye = state->cameraLocation;
        const Vector3D e = {eye.x - p0.x, eye.y - p0.y, eye.z - p0.z};
        // Taking away from e its part along d leaves the part square to the edge. For p0 (0, 0,
        // 0), p1 (2, 0, 0) and the eye at (1, 3, 0), s is 2 / 4 = 0.5, the remainder is (0, 3, 0)
        // and the normal (0, 1, 0).
        const TVxFloat32 dd = IRVector_Dot(d, d);
        // An edge of no length would divide by zero; with s at 0 its normal points straight from
        // p0 to the eye.
        const TVxFloat32 s = dd != 0.0f ? IRVector_Dot(e, d) / dd : 0.0f;
        normal[0] = normal[1] = IRVector_Normalised({e.x - s * d.x, e.y - s * d.y, e.z - s * d.z});
    }
    const TVxBackfacingStyle style = state->backfacingStyle;
    if (style == kVxBackfacingStyleCulled || style == kVxBackfacingStyleFlipped) {
        // Both sides must look away, so an outline edge between a front and a back face is kept.
        // An edge with no triangle on either side counts as looking away.
        if (iLooksAway(state, faceA, p0) && iLooksAway(state, faceB, p0)) {
            if (style == kVxBackfacingStyleCulled) {
                return;
            }
            normal[0] = IRVector_Negated(normal[0]);
            normal[1] = IRVector_Negated(normal[1]);
        }
    }
    const bool blend = IRLight_Blends(state->currentRegionContext->engineFeatures);
    // A flat edge lights its first end alone and copies the colours to the second below. The
    // Points style arrives here with perVertex set, so each point has its own colours.
    for (TVxUns32 k = 0; k < (perVertex ? 2u : 1u); ++k) {
        const IRMaterial m = iMaterialOf(end[k], geometry);
        if (state->illumination == kIRIlluminationNone) {
            IRLight_UnlitCorner(m, blend, &work[k].device);
        } else {
            IRLight_Corner(state, work[k].world, normal[k], m, false, blend, &work[k].device);
        }
    }
    if (!perVertex) {
        IRCorner_CopyColours(work[0].device, &work[1].device);
    }
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    // The cast relies on the textured record starting with the same fields as the shaded one.
    const auto* a = reinterpret_cast<const TAxShadedVertex*>(&work[0].device);
    const auto* b = reinterpret_cast<const TAxShadedVertex*>(&work[1].device);
    if (state->fillStyle == kVxFillStylePoints) {
        // Each point is tested by its own code, so one end is still drawn when the other lies
        // outside. A mesh point is plotted once for each edge that ends in it.
        if (work[0].outcode == 0) {
            context->plotPoint(context, a);
        }
        if (work[1].outcode == 0) {
            context->plotPoint(context, b);
        }
    } else if ((work[0].outcode | work[1].outcode) != 0) {
        IRLine_DrawClipped(state, &work[0], &work[1]);
    } else {
        context->plotLine(context, a, b);
    }
}

} // namespace

TVxStatus IRTriMesh_DrawEdges(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 t = mesh->numTriangles;
    // The normals of all triangles are made before the edge loop, because an edge may name any two
    // triangles of the mesh.
    if (!IRArray_Reserve(&state->faceNormals, t)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    // Local face normals: the first triangle Normal entry's, else the
    // normalised cross product of the triangle's edges.
    auto* faceNormals = IRArray_Data<Vector3D>(state->faceNormals);
    // Here the first Normal entry counts, while the attribute lists below take the last one. These
    // normals serve the facing test alone.
    const void* given =
        iFind(mesh->triangleAttributeTypes, mesh->numTriangleAttributeTypes, kVxAttributeTypeNormal, true);
    for (TVxUns32 i = 0; i < t; ++i) {
        if (given != nullptr) {
            faceNormals[i] = IRMesh_Read<Vector3D>(given, i);
            continue;
        }
        const TVxUns32* c = mesh->triangles[i].pointIndices;
        Vector3D n;
        VxPoint3D_CrossProductTri(&mesh->points[c[0]], &mesh->points[c[1]], &mesh->points[c[2]], &n);
        VxVector3D_Normalize(&n, &faceNormals[i]);
    }
    // Points need values for each end even without interpolation, as every end is drawn by itself.
    const bool perVertex =
        state->interpolationStyle != kVxInterpolationStyleNone || state->fillStyle == kVxFillStylePoints;
    const iList vertexList = iListOf(mesh->vertexAttributeTypes, mesh->numVertexAttributeTypes);
    const iList edgeList = iListOf(mesh->edgeAttributeTypes, mesh->numEdgeAttributeTypes);
    iList triangleList = iListOf(mesh->triangleAttributeTypes, mesh->numTriangleAttributeTypes);
    triangleList.highlight = nullptr;
    const IRMaterial geometry = IRMaterial_InEffect(state);
    for (TVxUns32 e = 0; e < mesh->numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = mesh->edges[e];
        // This test guards every later read by point index, of the points as well as of the vertex
        // lists. The edge is dropped and the rest are drawn.
        if (edge.pointIndices[0] >= mesh->numPoints || edge.pointIndices[1] >= mesh->numPoints) {
            continue;
        }
        // A side whose triangle is neither -1 nor in the mesh counts as missing.
        const Vector3D* faces[2];
        for (TVxUns32 k = 0; k < 2; ++k) {
            // The cast turns -1 into 0xFFFFFFFF, so the one unsigned comparison with t rejects
            // both -1 and indices past the last triangle.
            const auto tri = static_cast<TVxUns32>(edge.triangleIndices[k]);
            faces[k] = tri < t ? &faceNormals[tri] : nullptr;
        }
        iEnd end[2]{};
        // Without per-vertex colours the ends stay wholly unset, and the values of the edge and
        // its triangle come first.
        if (perVertex) {
            for (TVxUns32 k = 0; k < 2; ++k) {
                iFill(&end[k], vertexList, edge.pointIndices[k]);
                end[k].highlight = vertexList.highlight != nullptr
                                       ? IRMesh_Read<TVxUns32>(vertexList.highlight, edge.pointIndices[k])
                                       : 0;
            }
        }
        // The edge's and then its first triangle's values go to both ends
        // where end 0 still lacks them.
        const iEnd before = end[0];
        iEnd shared{};
        // The edge's list is read before the triangle's, so the triangle supplies just what the
        // edge leaves unset.
        iFill(&shared, edgeList, e);
        const auto first = static_cast<TVxUns32>(edge.triangleIndices[0]);
        if (first < t) {
            iFill(&shared, triangleList, first);
        }
        // The tests use the copy of end 0 taken before this loop, since the first pass may fill
        // end 0 and would then hide from end 1 that it had been lacking. If end 0 lacks a diffuse
        // colour and end 1 has one, end 0 takes the shared one and end 1 keeps its own. If end 0
        // has one and end 1 does not, end 1 stays unset and falls back on the geometry's.
        for (iEnd& each : end) {
            each.normal = before.normal == nullptr && each.normal == nullptr ? shared.normal : each.normal;
            each.ambient = before.ambient == 0.0f && each.ambient == 0.0f ? shared.ambient : each.ambient;
            each.control = before.control == 0.0f && each.control == 0.0f ? shared.control : each.control;
            each.diffuse =
                before.diffuse == nullptr && each.diffuse == nullptr ? shared.diffuse : each.diffuse;
            each.specular =
                before.specular == nullptr && each.specular == nullptr ? shared.specular : each.specular;
            each.transparency = before.transparency == nullptr && each.transparency == nullptr
                                    ? shared.transparency
                                    : each.transparency;
        }
        const bool edgeHighlight =
            edgeList.highlight != nullptr && IRMesh_Read<TVxUns32>(edgeList.highlight, e) == 1;
        for (iEnd& each : end) {
            if (edgeHighlight) {
                iHighlight(&each, state);
            }
            // A highlighted geometry drops everything gathered, an edge's highlight included, so
            // that the ends fall back on the geometry's material. The normal is kept for lighting
            // and the end's flag for the test below.
            if (state->highlightState == 1) {
                const Vector3D* normal = each.normal;
                const TVxUns32 own = each.highlight;
                each = {};
                each.normal = normal;
                each.highlight = own;
            }
            // This comes last, after the clearing above, so a vertex's own highlight holds in
            // every case.
            if (each.highlight == 1) {
                iHighlight(&each, state);
            }
        }
        const Point3D at[2] = {mesh->points[edge.pointIndices[0]], mesh->points[edge.pointIndices[1]]};
        iDrawEdge(state, at, end, faces[0], faces[1], perVertex, geometry);
    }
    return kVxSuccess;
}
