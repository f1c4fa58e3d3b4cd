// The full decomposition ('fldc', class "fullDecomp"): the cached, fully
// triangulated form of a complex geometry with the attribute values of
// every triangle corner resolved to pointers, which renderers draw directly
// and which decomposes into Triangles, bounds and picks itself.
//
// A maker (the Mesh, for one) creates the object with its counts, fills the
// geometry set, the triangles, the vertices' point pointers and sets, the
// edges, extra points and extra sets, then builds and stamps it. The
// resolved pointers point into the attribute sets' own slots, which never
// move while a set lives (see EiAttributeSet.h), or at the record's
// defaults; the record holds a reference on every set they point into.
#pragma once

#include "lib3d/geometry/EiGeometry.h"

struct TVxFullDecompTriangle {
    TVxUns32 vertexIndices[3];
    Object* faceAttributeSet; // counted reference, or null
    TVxUns32 faceStart;       // non-zero on the first triangle of each face
};

// A corner's vertex: where its values are. diffuseColor null means the
// vertex is not resolved yet.
struct TVxFullDecompVertex {
    const Point3D* point;
    const Vector3D* normal;
    const ColorRGB* diffuseColor;
    const ColorRGB* specularColor;
    const ColorRGB* transparencyColor;
    const Param2D* surfaceUV;
    const TVxFloat32* ambientCoefficient;
    const TVxFloat32* specularControl;
    const TVxUns32* highlightState;
    Object* vertexAttributeSet; // counted reference, or null
};

// Filled by the maker; the record releases the set.
struct TVxFullDecompEdge {
    Object* edgeAttributeSet;
    TVxUns32 flags;
    TVxUns32 vertexIndices[2];
    TVxInt32 triangleIndices[2]; // -1: none
    TVxInt32 faceIndices[2];     // -1: none
};

struct TVxFullDecompData {
    Object* geometryAttributeSet; // counted reference, or null
    TVxUns32 stamp;               // attribute-set edit index of the last build or refresh
    TVxUns32 numTriangles;
    TVxFullDecompTriangle* triangles;
    TVxUns32 numVertices;
    TVxFullDecompVertex* vertices;
    TVxUns32 numEdges;
    TVxFullDecompEdge* edges;
    TVxUns32 numExtraPoints;
    Point3D* extraPoints; // points the maker makes; vertex points may point here
    TVxUns32 numFaces;
    TVxPlaneEquation* facePlanes; // unit normal and constant per face
    TVxUns32 numExtraSets;
    Object** extraSets;
    // What a corner points at when neither its vertex nor its face has the
    // value: the library's default attribute values.
    ColorRGB defaultDiffuseColor;
    ColorRGB defaultSpecularColor;
    ColorRGB defaultTransparencyColor;
    TVxFloat32 defaultAmbientCoefficient;
    TVxFloat32 defaultSpecularControl;
    TVxUns32 defaultHighlightState;
    TVxUns32 vertexNormalsPresent; // 1 when a vertex set carries a Normal
    TVxUns32 built;
    // The box of the vertices: (min x, min y, min z), (min x, min y, max z),
    // (min x, max y, min z), ... (max x, max y, max z).
    Point3D boundingCorners[8];
};

struct TVxFullDecompCounts {
    TVxUns32 numTriangles;
    TVxUns32 numVertices;
    TVxUns32 numExtraPoints;
    TVxUns32 numEdges;
    TVxUns32 numFaces;
    TVxUns32 numExtraSets;
};

// A record with zeroed arrays for the non-zero counts, the defaults filled
// in; null when memory runs out.
TVxFullDecompData* EiFullDecompData_New(const TVxFullDecompCounts* counts);
// Releases every set the record holds and frees it with its arrays.
void EiFullDecompData_Dispose(TVxFullDecompData* data);
// A new fullDecomp object with a new record; null when it cannot be made.
Object* EiFullDecomp_New(const TVxFullDecompCounts* counts);
TVxFullDecompData* EiFullDecomp_GetData(Object* fullDecomp);
// The further object the fullDecomp owns (its reference is taken over; the
// one held before is released).
void EiFullDecomp_SetExtraObject(Object* fullDecomp, Object* object);
ObjectClass* EiFullDecomp_GetClass();

TVxStatus EiFullDecompVertex_Invalidate(TVxFullDecompVertex* vertex);
// Face planes (when the maker gave none), vertex splitting so that every
// corner resolves with its own face's values, resolution, and the box. 0
// after a failed allocation (the record keeps what was done) or, with
// -28479, a vertex index or face count that does not fit the record.
TVxStatus EiFullDecomp_Build(TVxFullDecompData* data);
// The library's latest attribute-set edit index becomes the stamp.
TVxStatus EiFullDecomp_Stamp(Object* fullDecomp);
// Takes the geometry's new set (a reference; null clears) and resolves
// again the corners of faces and vertices whose sets were edited since the
// stamp, splitting a changed face's vertices from the faces that share
// them; then stamps. 0 when the object has no record or memory runs out.
TVxStatus EiFullDecomp_Refresh(Object* fullDecomp, Object* geometryAttributeSet);
