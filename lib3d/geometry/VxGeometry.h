// Public interface of the geometry classes: the public data records that
// hosts fill and renderers receive, and the exported families of the
// Geometry base class, Point, Line, Triangle, Polygon, PolyLine and TriMesh,
// with Box and the conic classes in VxConic.h and the rational B-splines in
// nurb/VxNURB.h. Included by Vx.h.
//
// Data records cross the interface by copy: New, SetData and GetData copy the
// arrays and take new references on the attribute sets; EmptyData releases
// them. Counts and indices are checked against the arrays they describe
// before anything is copied or read; a record that does not fit is refused
// with kVxErrorInvalidParameter (a null array that the counts need, with
// kVxErrorNullParameter; a set that is no attribute set, with
// kVxErrorInvalidObject) and nothing is changed.
#include "lib3d/core/Vx.h"

// Read in full once the value types exist (see VxMath.h).
#if defined(VX_MATH_RECORDS_DEFINED) && !defined(VX_GEOMETRY_H)
#define VX_GEOMETRY_H 1

typedef TVxSharedObject TVxGeometryObject;

enum : TVxObjectType {
    kVxShapeTypeGeometry = VxFourCC("gmtr"),
    kVxGeometryTypeBox = VxFourCC("box "),
    kVxGeometryTypeCone = VxFourCC("cone"),
    kVxGeometryTypeCylinder = VxFourCC("cyln"),
    kVxGeometryTypeDisk = VxFourCC("disk"),
    kVxGeometryTypeEllipse = VxFourCC("elps"),
    kVxGeometryTypeEllipsoid = VxFourCC("elpd"),
    kVxGeometryTypeTorus = VxFourCC("tors"),
    kVxGeometryTypeGeneralPolygon = VxFourCC("gpgn"),
    kVxGeometryTypeLine = VxFourCC("line"),
    kVxGeometryTypeMarker = VxFourCC("mrkr"),
    kVxGeometryTypePixmapMarker = VxFourCC("mrkp"),
    kVxGeometryTypePoint = VxFourCC("pnt "),
    kVxGeometryTypePolygon = VxFourCC("plyg"),
    kVxGeometryTypePolyhedron = VxFourCC("plhd"),
    kVxGeometryTypePolyLine = VxFourCC("plyl"),
    kVxGeometryTypeTriangle = VxFourCC("trng"),
    kVxGeometryTypeTriGrid = VxFourCC("trig"),
    kVxGeometryTypeTriMesh = VxFourCC("tmsh"),
    kVxGeometryTypeNURBCurve = VxFourCC("nrbc"),
    kVxGeometryTypeNURBPatch = VxFourCC("nrbp"),
    kVxGeometryTypeMesh = VxFourCC("mesh"),
    kVxGeometryTypeGeometryBundle = VxFourCC("gbdl"),
    kVxGeometryTypeFullDecomp = VxFourCC("fldc"),
};

// ---------------------------------------------------------------------------
// Public data records

// A position and its vertex attribute set (a counted reference, or null).
struct TVxVertex3D {
    Point3D point;
    TVxAttributeSet attributeSet;
};

struct TVxPointData {
    Point3D point;
    TVxAttributeSet pointAttributeSet;
};

struct TVxLineData {
    TVxVertex3D vertices[2];
    TVxAttributeSet lineAttributeSet;
};

struct TVxTriangleData {
    TVxVertex3D vertices[3];
    TVxAttributeSet triangleAttributeSet;
};

struct TVxPolygonData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
    TVxAttributeSet polygonAttributeSet;
};

// segmentAttributeSet holds numVertices - 1 entries, or is null.
struct TVxPolyLineData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
    TVxAttributeSet* segmentAttributeSet;
    TVxAttributeSet polyLineAttributeSet;
};

struct TVxTriMeshTriangleData {
    TVxUns32 pointIndices[3];
};

// A triangle index of -1 means no triangle on that side.
struct TVxTriMeshEdgeData {
    TVxUns32 pointIndices[2];
    TVxInt32 triangleIndices[2];
};

// One attribute over every triangle, edge or point of a mesh: the values
// (count of them, each of the attribute type's size) and the optional use
// array (one byte per value, non-zero where the value is present; null when
// all are present).
struct TVxTriMeshAttributeData {
    TVxAttributeType attributeType;
    void* data;
    char* attributeUseArray;
};

struct TVxTriMeshData {
    TVxAttributeSet triMeshAttributeSet;
    TVxUns32 numTriangles;
    TVxTriMeshTriangleData* triangles;
    TVxUns32 numTriangleAttributeTypes;
    TVxTriMeshAttributeData* triangleAttributeTypes;
    TVxUns32 numEdges;
    TVxTriMeshEdgeData* edges;
    TVxUns32 numEdgeAttributeTypes;
    TVxTriMeshAttributeData* edgeAttributeTypes;
    TVxUns32 numPoints;
    Point3D* points;
    TVxUns32 numVertexAttributeTypes;
    TVxTriMeshAttributeData* vertexAttributeTypes;
    BoundingBox bBox;
};

static_assert(sizeof(TVxTriMeshTriangleData) == 12, "three 32-bit point indices");
static_assert(sizeof(TVxTriMeshEdgeData) == 16, "two point and two triangle indices");

// ---------------------------------------------------------------------------
// Geometry

VX_API TVxObjectType VxGeometry_GetType(TVxGeometryObject geometry);
VX_API TVxStatus VxGeometry_GetAttributeSet(TVxGeometryObject geometry, TVxAttributeSet* attributeSet);
VX_API TVxStatus VxGeometry_SetAttributeSet(TVxGeometryObject geometry, TVxAttributeSet attributeSet);

// ---------------------------------------------------------------------------
// Point

VX_API TVxGeometryObject VxPoint_New(const TVxPointData* pointData);
VX_API TVxStatus VxPoint_Submit(const TVxPointData* pointData, TVxViewObject view);
VX_API TVxStatus VxPoint_GetData(TVxGeometryObject point, TVxPointData* pointData);
VX_API TVxStatus VxPoint_SetData(TVxGeometryObject point, const TVxPointData* pointData);
VX_API TVxStatus VxPoint_EmptyData(TVxPointData* pointData);
VX_API TVxStatus VxPoint_SetPosition(TVxGeometryObject point, const Point3D* position);
VX_API TVxStatus VxPoint_GetPosition(TVxGeometryObject point, Point3D* position);

// ---------------------------------------------------------------------------
// Line (vertex index 0 or 1)

VX_API TVxGeometryObject VxLine_New(const TVxLineData* lineData);
VX_API TVxStatus VxLine_Submit(const TVxLineData* lineData, TVxViewObject view);
VX_API TVxStatus VxLine_GetData(TVxGeometryObject line, TVxLineData* lineData);
VX_API TVxStatus VxLine_SetData(TVxGeometryObject line, const TVxLineData* lineData);
VX_API TVxStatus VxLine_EmptyData(TVxLineData* lineData);
VX_API TVxStatus VxLine_GetVertexPosition(TVxGeometryObject line, TVxUns32 index, Point3D* position);
VX_API TVxStatus VxLine_SetVertexPosition(TVxGeometryObject line, TVxUns32 index, const Point3D* position);
VX_API TVxStatus VxLine_GetVertexAttributeSet(TVxGeometryObject line, TVxUns32 index,
                                              TVxAttributeSet* attributeSet);
VX_API TVxStatus VxLine_SetVertexAttributeSet(TVxGeometryObject line, TVxUns32 index,
                                              TVxAttributeSet attributeSet);

// ---------------------------------------------------------------------------
// Triangle (vertex index 0 to 2)

VX_API TVxGeometryObject VxTriangle_New(const TVxTriangleData* triangleData);
VX_API TVxStatus VxTriangle_Submit(const TVxTriangleData* triangleData, TVxViewObject view);
VX_API TVxStatus VxTriangle_SetData(TVxGeometryObject triangle, const TVxTriangleData* triangleData);
VX_API TVxStatus VxTriangle_GetData(TVxGeometryObject triangle, TVxTriangleData* triangleData);
VX_API TVxStatus VxTriangle_EmptyData(TVxTriangleData* triangleData);
VX_API TVxStatus VxTriangle_GetVertexPosition(TVxGeometryObject triangle, TVxUns32 index, Point3D* position);
VX_API TVxStatus VxTriangle_SetVertexPosition(TVxGeometryObject triangle, TVxUns32 index,
                                              const Point3D* position);
VX_API TVxStatus VxTriangle_GetVertexAttributeSet(TVxGeometryObject triangle, TVxUns32 index,
                                                  TVxAttributeSet* attributeSet);
VX_API TVxStatus VxTriangle_SetVertexAttributeSet(TVxGeometryObject triangle, TVxUns32 index,
                                                  TVxAttributeSet attributeSet);

// ---------------------------------------------------------------------------
// Polygon (vertex index below numVertices)

VX_API TVxGeometryObject VxPolygon_New(const TVxPolygonData* polygonData);
VX_API TVxStatus VxPolygon_Submit(const TVxPolygonData* polygonData, TVxViewObject view);
VX_API TVxStatus VxPolygon_SetData(TVxGeometryObject polygon, const TVxPolygonData* polygonData);
VX_API TVxStatus VxPolygon_GetData(TVxGeometryObject polygon, TVxPolygonData* polygonData);
VX_API TVxStatus VxPolygon_EmptyData(TVxPolygonData* polygonData);
VX_API TVxStatus VxPolygon_GetVertexPosition(TVxGeometryObject polygon, TVxUns32 index, Point3D* position);
VX_API TVxStatus VxPolygon_SetVertexPosition(TVxGeometryObject polygon, TVxUns32 index,
                                             const Point3D* position);
VX_API TVxStatus VxPolygon_GetVertexAttributeSet(TVxGeometryObject polygon, TVxUns32 index,
                                                 TVxAttributeSet* attributeSet);
VX_API TVxStatus VxPolygon_SetVertexAttributeSet(TVxGeometryObject polygon, TVxUns32 index,
                                                 TVxAttributeSet attributeSet);

// ---------------------------------------------------------------------------
// PolyLine (vertex index below numVertices, segment index below
// numVertices - 1)

VX_API TVxGeometryObject VxPolyLine_New(const TVxPolyLineData* polyLineData);
VX_API TVxStatus VxPolyLine_Submit(const TVxPolyLineData* polyLineData, TVxViewObject view);
VX_API TVxStatus VxPolyLine_SetData(TVxGeometryObject polyLine, const TVxPolyLineData* polyLineData);
VX_API TVxStatus VxPolyLine_GetData(TVxGeometryObject polyLine, TVxPolyLineData* polyLineData);
VX_API TVxStatus VxPolyLine_EmptyData(TVxPolyLineData* polyLineData);
VX_API TVxStatus VxPolyLine_GetVertexPosition(TVxGeometryObject polyLine, TVxUns32 index, Point3D* position);
VX_API TVxStatus VxPolyLine_SetVertexPosition(TVxGeometryObject polyLine, TVxUns32 index,
                                              const Point3D* position);
VX_API TVxStatus VxPolyLine_GetVertexAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                  TVxAttributeSet* attributeSet);
VX_API TVxStatus VxPolyLine_SetVertexAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                  TVxAttributeSet attributeSet);
VX_API TVxStatus VxPolyLine_GetSegmentAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                   TVxAttributeSet* attributeSet);
VX_API TVxStatus VxPolyLine_SetSegmentAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                   TVxAttributeSet attributeSet);

// ---------------------------------------------------------------------------
// TriMesh. Every point index must lie below numPoints and every triangle
// index of an edge below numTriangles (or be -1); the stored bounding box is
// taken as given.

VX_API TVxGeometryObject VxTriMesh_New(const TVxTriMeshData* triMeshData);
VX_API TVxStatus VxTriMesh_Submit(const TVxTriMeshData* triMeshData, TVxViewObject view);
VX_API TVxStatus VxTriMesh_SetData(TVxGeometryObject triMesh, const TVxTriMeshData* triMeshData);
VX_API TVxStatus VxTriMesh_GetData(TVxGeometryObject triMesh, TVxTriMeshData* triMeshData);
VX_API TVxStatus VxTriMesh_EmptyData(TVxTriMeshData* triMeshData);

#include "lib3d/geometry/VxConic.h"
#include "lib3d/geometry/nurb/VxNURB.h"

#endif
