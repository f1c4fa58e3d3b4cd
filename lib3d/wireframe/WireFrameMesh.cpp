// TriMesh and Polyhedron wireframes: every vertex is transformed and
// classified once into the renderer's vertex records, then the mesh's edge
// list (or, without one, each triangle's edges) is drawn edge by edge, each
// edge clipped on its own, culled by its adjacent triangles, in the colour
// its edge or triangle data gives. In the Points fill style the same walk
// draws the edges' endpoints as pixels.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/wireframe/EiClip.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"

namespace {

// The colours of one mesh: its colour (the mesh's DiffuseColor or the
// current colour, or the highlight colour for a highlighted mesh), the
// highlight colour, and whether the mesh as a whole is highlighted.
struct iMeshColors {
    ColorRGB color;
    ColorRGB highlight;
    bool meshHighlighted;

    iMeshColors(const TVxWireFramePrivate* wireFrame, Object* set) {
        color = wireFrame->currentColor;
        TVxUns32 highlightState = wireFrame->highlightState;
        if (set != nullptr) {
            EiAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &color);
            EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlightState);
        }
        highlight = color;
        EiWireFrame_HighlightColor(wireFrame, 1, &highlight);
        meshHighlighted = highlightState == 1;
        if (meshHighlighted) {
            color = highlight;
        }
    }
    // A part's colour: highlighted part, highlighted mesh, the part's own.
    const ColorRGB* Of(bool partHighlighted, const ColorRGB* own) const {
        return partHighlighted ? &highlight : meshHighlighted || own == nullptr ? &color : own;
    }
};

// The last entry of an attribute type in a TriMesh attribute list.
const void* iAttributeData(const TVxTriMeshAttributeData* types, TVxUns32 count, TVxAttributeType type) {
    const void* data = nullptr;
    for (TVxUns32 i = 0; i < count; ++i) {
        if (types[i].attributeType == type) {
            data = types[i].data;
        }
    }
    return data;
}

// The TriMesh side of the walk.
class iTriMesh {
public:
    explicit iTriMesh(const TVxTriMeshData* data)
        : d(data),
          triangleNormals(static_cast<const Vector3D*>(iAttributeData(
              data->triangleAttributeTypes, data->numTriangleAttributeTypes, kVxAttributeTypeNormal))),
          triangleColors(static_cast<const ColorRGB*>(iAttributeData(
              data->triangleAttributeTypes, data->numTriangleAttributeTypes, kVxAttributeTypeDiffuseColor))),
          triangleHighlights(static_cast<const TVxUns32*>(iAttributeData(data->triangleAttributeTypes,
                                                                         data->numTriangleAttributeTypes,
                                                                         kVxAttributeTypeHighlightState))),
          edgeColors(static_cast<const ColorRGB*>(iAttributeData(
              data->edgeAttributeTypes, data->numEdgeAttributeTypes, kVxAttributeTypeDiffuseColor))),
          edgeHighlights(static_cast<const TVxUns32*>(iAttributeData(
              data->edgeAttributeTypes, data->numEdgeAttributeTypes, kVxAttributeTypeHighlightState))) {}

    Object* Set() const { return d->triMeshAttributeSet; }
    TVxUns32 PointCount() const { return d->numPoints; }
    const Point3D& Point(TVxUns32 i) const { return d->points[i]; }
    TVxUns32 TriangleCount() const { return d->numTriangles; }
    const TVxUns32* Corners(TVxUns32 t) const { return d->triangles[t].pointIndices; }
    // Every edge of a triangle is drawn.
    TVxUns32 EdgeMask(TVxUns32) const { return 0x7; }
    // A count of edges without their array is no edge list.
    TVxUns32 EdgeCount() const { return d->edges != nullptr ? d->numEdges : 0; }
    const TVxUns32* EdgePoints(TVxUns32 e) const { return d->edges[e].pointIndices; }
    const TVxInt32* EdgeTriangles(TVxUns32 e) const { return d->edges[e].triangleIndices; }

    // A given normal through the normal matrix, made unit; else the
    // (unnormalised) cross product of the triangle's edges.
    void Normal(const TVxWireFrameState* state, TVxUns32 t, Vector3D* normal) const {
        if (triangleNormals != nullptr) {
            EiNormal_TransformArray(&state->normalMatrix, &triangleNormals[t], normal, 1, sizeof(Vector3D),
                                    sizeof(Vector3D));
        } else {
            const TVxUns32* c = Corners(t);
            EiPoint3D_CrossProductTri(&Point(c[0]), &Point(c[1]), &Point(c[2]), normal);
        }
    }
    const ColorRGB* TriangleColor(const iMeshColors& colors, TVxUns32 t) const {
        const bool lit = triangleHighlights != nullptr && triangleHighlights[t] == 1;
        return colors.Of(lit, triangleColors != nullptr ? &triangleColors[t] : nullptr);
    }
    // The edge's highlight: its triangles' (the second wins), then its own;
    // its colour: its own, else its first triangle's.
    const ColorRGB* EdgeColor(const iMeshColors& colors, TVxUns32 e) const {
        const TVxInt32* t = EdgeTriangles(e);
        TVxUns32 highlight = 0;
        if (triangleHighlights != nullptr) {
            highlight = t[0] != -1 ? triangleHighlights[t[0]] : highlight;
            highlight = t[1] != -1 ? triangleHighlights[t[1]] : highlight;
        }
        if (edgeHighlights != nullptr) {
            highlight = edgeHighlights[e];
        }
        const ColorRGB* own = nullptr;
        if (edgeColors != nullptr) {
            own = &edgeColors[e];
        } else if (triangleColors != nullptr) {
            own = t[0] != -1 ? &triangleColors[t[0]] : t[1] != -1 ? &triangleColors[t[1]] : nullptr;
        }
        return colors.Of(highlight == 1, own);
    }

private:
    const TVxTriMeshData* d;
    const Vector3D* triangleNormals;
    const ColorRGB* triangleColors;
    const TVxUns32* triangleHighlights;
    const ColorRGB* edgeColors;
    const TVxUns32* edgeHighlights;
};

// A set's HighlightState is 1.
bool iHighlighted(Object* set) {
    TVxUns32 highlight = 0;
    return set != nullptr && EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight) &&
           highlight == 1;
}

// A set's DiffuseColor, or none.
const ColorRGB* iDiffuse(Object* set) {
    return set != nullptr
               ? static_cast<const ColorRGB*>(EiAttributeSet_GetPointer(set, kVxAttributeTypeDiffuseColor))
               : nullptr;
}

// The Polyhedron side of the walk: normals and colours from the sets of
// its triangles and edges, and each triangle's own edge flag.
class iPolyhedron {
public:
    explicit iPolyhedron(const TVxPolyhedronData* data) : d(data) {}

    Object* Set() const { return d->polyhedronAttributeSet; }
    TVxUns32 PointCount() const { return d->numVertices; }
    const Point3D& Point(TVxUns32 i) const { return d->vertices[i].point; }
    TVxUns32 TriangleCount() const { return d->numTriangles; }
    const TVxUns32* Corners(TVxUns32 t) const { return d->triangles[t].vertexIndices; }
    TVxUns32 EdgeMask(TVxUns32 t) const { return d->triangles[t].edgeFlag; }
    TVxUns32 EdgeCount() const { return d->numEdges; }
    const TVxUns32* EdgePoints(TVxUns32 e) const { return d->edges[e].vertexIndices; }
    const TVxInt32* EdgeTriangles(TVxUns32 e) const { return d->edges[e].triangleIndices; }

    void Normal(const TVxWireFrameState* state, TVxUns32 t, Vector3D* normal) const {
        Vector3D given;
        if (Object* set = d->triangles[t].triangleAttributeSet;
            set != nullptr && EiAttributeSet_Get(set, kVxAttributeTypeNormal, &given)) {
            EiNormal_TransformArray(&state->normalMatrix, &given, normal, 1, sizeof(Vector3D),
                                    sizeof(Vector3D));
        } else {
            const TVxUns32* c = Corners(t);
            EiPoint3D_CrossProductTri(&Point(c[0]), &Point(c[1]), &Point(c[2]), normal);
        }
    }
    const ColorRGB* TriangleColor(const iMeshColors& colors, TVxUns32 t) const {
        Object* set = d->triangles[t].triangleAttributeSet;
        return colors.Of(iHighlighted(set), iDiffuse(set));
    }
    // The first DiffuseColor of the edge's set, then of its triangles'.
    const ColorRGB* EdgeColor(const iMeshColors& colors, TVxUns32 e) const {
        const TVxPolyhedronEdgeData& edge = d->edges[e];
        const ColorRGB* own = iDiffuse(edge.edgeAttributeSet);
        for (TVxUns32 side = 0; side < 2 && own == nullptr; ++side) {
            if (edge.triangleIndices[side] != -1) {
                own = iDiffuse(d->triangles[edge.triangleIndices[side]].triangleAttributeSet);
            }
        }
        return colors.Of(iHighlighted(edge.edgeAttributeSet), own);
    }

private:
    const TVxPolyhedronData* d;
};

// Grows the vertex records to exactly count; false (the old records kept)
// when they cannot grow.
bool iReserveRecords(TVxWireFramePrivate* wireFrame, TVxUns32 count) {
    if (wireFrame->vertexRecordCapacity >= count) {
        return true;
    }
    void* grown = EiMem_Reallocate(wireFrame->vertexRecords, size_t{count} * sizeof(TVxWireFrameVertex));
    if (grown == nullptr) {
        return false;
    }
    wireFrame->vertexRecords = static_cast<TVxWireFrameVertex*>(grown);
    wireFrame->vertexRecordCapacity = count;
    return true;
}

// Draws edges as segments or as their endpoints, each clipped on its own.
class iEdgeDrawer {
public:
    iEdgeDrawer(TVxWireFramePrivate* wireFrame)
        : state(&wireFrame->state), records(wireFrame->vertexRecords),
          points(wireFrame->fillStyle == kVxFillStylePoints) {}

    // Both ends beyond one plane: nothing of the edge shows.
    bool Rejected(TVxUns32 from, TVxUns32 to) const {
        return (records[from].outcode & records[to].outcode) != 0;
    }

    void Draw(TVxUns32 from, TVxUns32 to, const ColorRGB* color) {
        const TVxWireFrameVertex& a = records[from];
        const TVxWireFrameVertex& b = records[to];
        if (((a.outcode | b.outcode) & kEiClipUnusable) != 0) {
            return;
        }
        RationalPoint4D p = a.position;
        RationalPoint4D q = b.position;
        if ((a.outcode | b.outcode) != 0 &&
            EiClip_ClipSegment(&p, &q, state->clipBounds) != kEiClipSegmentVisible) {
            return;
        }
        const RationalPoint4D pd = iDivided(p);
        const RationalPoint4D qd = iDivided(q);
        if (!points) {
            EiWireFrame_DrawSegment(state, &pd, &qd, color);
            return;
        }
        // An endpoint the clip moved lies on the boundary: not a vertex.
        if (iSame(p, a.position)) {
            EiWireFrame_DrawPixel(state, &pd, color);
        }
        if (iSame(q, b.position)) {
            EiWireFrame_DrawPixel(state, &qd, color);
        }
    }

private:
    static RationalPoint4D iDivided(const RationalPoint4D& p) { return {p.x / p.w, p.y / p.w, p.z / p.w, 1}; }
    static bool iSame(const RationalPoint4D& p, const RationalPoint4D& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
    }

    TVxWireFrameState* state;
    const TVxWireFrameVertex* records;
    bool points;
};

template <class Mesh> class iMeshWalk {
public:
    iMeshWalk(TVxWireFramePrivate* wireFrame, const Mesh& mesh)
        : wireFrame(wireFrame), state(&wireFrame->state), mesh(mesh), colors(wireFrame, mesh.Set()),
          culling(EiWireFrame_Culling(&wireFrame->state)), drawer(wireFrame) {}

    void Run() {
        if (mesh.EdgeCount() != 0) {
            for (TVxUns32 e = 0; e < mesh.EdgeCount(); ++e) {
                const TVxUns32* p = mesh.EdgePoints(e);
                if (drawer.Rejected(p[0], p[1]) || (culling && EdgeFacesAway(e))) {
                    continue;
                }
                drawer.Draw(p[0], p[1], mesh.EdgeColor(colors, e));
            }
            return;
        }
        for (TVxUns32 t = 0; t < mesh.TriangleCount(); ++t) {
            const TVxUns32* c = mesh.Corners(t);
            if (culling && FacesAway(t, mesh.Point(c[0]))) {
                continue;
            }
            const ColorRGB* color = mesh.TriangleColor(colors, t);
            const TVxUns32 drawn = mesh.EdgeMask(t);
            for (TVxUns32 k = 0; k < 3; ++k) {
                const TVxUns32 from = c[k];
                const TVxUns32 to = c[(k + 1) % 3];
                if ((drawn & (1u << k)) != 0 && !drawer.Rejected(from, to)) {
                    drawer.Draw(from, to, color);
                }
            }
        }
    }

private:
    bool FacesAway(TVxUns32 t, const Point3D& point) const {
        Vector3D normal;
        mesh.Normal(state, t, &normal);
        return EiWireFrame_FacesAway(state, &normal, &point, kVxFalse);
    }
    // Culled when every triangle beside it faces away; an edge with no
    // triangle beside it is culled too.
    bool EdgeFacesAway(TVxUns32 e) const {
        const Point3D& first = mesh.Point(mesh.EdgePoints(e)[0]);
        for (TVxUns32 side = 0; side < 2; ++side) {
            const TVxInt32 t = mesh.EdgeTriangles(e)[side];
            if (t != -1 && !FacesAway(static_cast<TVxUns32>(t), first)) {
                return false;
            }
        }
        return true;
    }

    TVxWireFramePrivate* wireFrame;
    const TVxWireFrameState* state;
    const Mesh& mesh;
    iMeshColors colors;
    bool culling;
    iEdgeDrawer drawer;
};

template <class Mesh> TVxStatus iDrawMesh(Object* view, TVxWireFramePrivate* wireFrame, const Mesh& mesh) {
    if (!EiWireFrame_IdleCheck(view, wireFrame) || wireFrame->state.region == nullptr) {
        return kVxSuccess;
    }
    const TVxUns32 count = mesh.PointCount();
    if (!iReserveRecords(wireFrame, count)) {
        return kVxFailure;
    }
    // Each vertex once, however many edges share it.
    TVxUns32 andCodes = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        TVxWireFrameVertex& record = wireFrame->vertexRecords[i];
        const Point3D& p = mesh.Point(i);
        const RationalPoint4D location = {p.x, p.y, p.z, 1};
        EiRationalPoint4D_TransformCopy(&location, &wireFrame->state.localToDevice, &record.position);
        record.outcode =
            static_cast<TVxUns16>(EiClip_ComputeOutcode(&record.position, wireFrame->state.clipBounds));
        andCodes = i == 0 ? record.outcode : andCodes & record.outcode;
    }
    if (andCodes != 0) {
        return kVxSuccess;
    }
    if (wireFrame->fillStyle == kVxFillStyleFilled || wireFrame->fillStyle == kVxFillStyleEdges ||
        wireFrame->fillStyle == kVxFillStylePoints) {
        iMeshWalk<Mesh>(wireFrame, mesh).Run();
    }
    return kVxSuccess;
}

} // namespace

TVxStatus EiWireFrame_DrawTriMesh(Object* view, void* rendererPrivate, Object*, const void* data) {
    return iDrawMesh(view, static_cast<TVxWireFramePrivate*>(rendererPrivate),
                     iTriMesh(static_cast<const TVxTriMeshData*>(data)));
}

TVxStatus EiWireFrame_DrawPolyhedron(Object* view, void* rendererPrivate, Object*, const void* data) {
    return iDrawMesh(view, static_cast<TVxWireFramePrivate*>(rendererPrivate),
                     iPolyhedron(static_cast<const TVxPolyhedronData*>(data)));
}
