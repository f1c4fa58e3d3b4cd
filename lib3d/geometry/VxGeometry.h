// Public interface of the geometry classes: the public data records that
// hosts fill and renderers receive, and the exported families of the
// Geometry base class, Point, Line, Triangle, Polygon, PolyLine, TriMesh,
// GeneralPolygon, Polyhedron, TriGrid, Marker and PixmapMarker, with Box and
// the conic classes in VxConic.h, the rational B-splines in nurb/VxNURB.h
// and the Mesh in mesh/VxMesh.h.
// Included by Vx.h.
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

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxShapeTypeGeometry = VX_FOURCC('g', 'm', 't', 'r'),
    kVxGeometryTypeBox = VX_FOURCC('b', 'o', 'x', ' '),
    kVxGeometryTypeCone = VX_FOURCC('c', 'o', 'n', 'e'),
    kVxGeometryTypeCylinder = VX_FOURCC('c', 'y', 'l', 'n'),
    kVxGeometryTypeDisk = VX_FOURCC('d', 'i', 's', 'k'),
    kVxGeometryTypeEllipse = VX_FOURCC('e', 'l', 'p', 's'),
    kVxGeometryTypeEllipsoid = VX_FOURCC('e', 'l', 'p', 'd'),
    kVxGeometryTypeTorus = VX_FOURCC('t', 'o', 'r', 's'),
    kVxGeometryTypeGeneralPolygon = VX_FOURCC('g', 'p', 'g', 'n'),
    kVxGeometryTypeLine = VX_FOURCC('l', 'i', 'n', 'e'),
    kVxGeometryTypeMarker = VX_FOURCC('m', 'r', 'k', 'r'),
    kVxGeometryTypePixmapMarker = VX_FOURCC('m', 'r', 'k', 'p'),
    kVxGeometryTypePoint = VX_FOURCC('p', 'n', 't', ' '),
    kVxGeometryTypePolygon = VX_FOURCC('p', 'l', 'y', 'g'),
    kVxGeometryTypePolyhedron = VX_FOURCC('p', 'l', 'h', 'd'),
    kVxGeometryTypePolyLine = VX_FOURCC('p', 'l', 'y', 'l'),
    kVxGeometryTypeTriangle = VX_FOURCC('t', 'r', 'n', 'g'),
    kVxGeometryTypeTriGrid = VX_FOURCC('t', 'r', 'i', 'g'),
    kVxGeometryTypeTriMesh = VX_FOURCC('t', 'm', 's', 'h'),
    kVxGeometryTypeNURBCurve = VX_FOURCC('n', 'r', 'b', 'c'),
    kVxGeometryTypeNURBPatch = VX_FOURCC('n', 'r', 'b', 'p'),
    kVxGeometryTypeMesh = VX_FOURCC('m', 'e', 's', 'h'),
    kVxGeometryTypeGeometryBundle = VX_FOURCC('g', 'b', 'd', 'l'),
    kVxGeometryTypeFullDecomp = VX_FOURCC('f', 'l', 'd', 'c'),
};

// ---------------------------------------------------------------------------
// Public data records

// A position and its vertex attribute set (a counted reference, or null).
typedef struct TVxVertex3D {
    Point3D point;
    TVxAttributeSet attributeSet;
} TVxVertex3D;

typedef struct TVxPointData {
    Point3D point;
    TVxAttributeSet pointAttributeSet;
} TVxPointData;

typedef struct TVxLineData {
    TVxVertex3D vertices[2];
    TVxAttributeSet lineAttributeSet;
} TVxLineData;

typedef struct TVxTriangleData {
    TVxVertex3D vertices[3];
    TVxAttributeSet triangleAttributeSet;
} TVxTriangleData;

typedef struct TVxPolygonData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
    TVxAttributeSet polygonAttributeSet;
} TVxPolygonData;

// segmentAttributeSet holds numVertices - 1 entries, or is null.
typedef struct TVxPolyLineData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
    TVxAttributeSet* segmentAttributeSet;
    TVxAttributeSet polyLineAttributeSet;
} TVxPolyLineData;

typedef struct TVxTriMeshTriangleData {
    TVxUns32 pointIndices[3];
} TVxTriMeshTriangleData;

// A triangle index of -1 means no triangle on that side.
typedef struct TVxTriMeshEdgeData {
    TVxUns32 pointIndices[2];
    TVxInt32 triangleIndices[2];
} TVxTriMeshEdgeData;

// One attribute over every triangle, edge or point of a mesh: the values
// (count of them, each of the attribute type's size) and the optional use
// array (one byte per value, non-zero where the value is present; null when
// all are present).
typedef struct TVxTriMeshAttributeData {
    TVxAttributeType attributeType;
    void* data;
    char* attributeUseArray;
} TVxTriMeshAttributeData;

typedef struct TVxTriMeshData {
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
} TVxTriMeshData;

static_assert(sizeof(TVxTriMeshTriangleData) == 12, "three 32-bit point indices");
static_assert(sizeof(TVxTriMeshEdgeData) == 16, "two point and two triangle indices");

// One outline of a general polygon.
typedef struct TVxGeneralPolygonContourData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
} TVxGeneralPolygonContourData;

// Stored and written with the polygon; the triangulation never consults it.
typedef TVxUns32 TVxGeneralPolygonShapeHint;
enum VX_ENUM_TYPE(TVxGeneralPolygonShapeHint) {
    kVxGeneralPolygonShapeHintComplex = 0,
    kVxGeneralPolygonShapeHintConcave = 1,
    kVxGeneralPolygonShapeHintConvex = 2,
};

// Outer boundaries, holes and islands, which may cross or touch.
typedef struct TVxGeneralPolygonData {
    TVxUns32 numContours;
    TVxGeneralPolygonContourData* contours;
    TVxGeneralPolygonShapeHint shapeHint;
    TVxAttributeSet generalPolygonAttributeSet;
} TVxGeneralPolygonData;

// The edges of a polyhedron triangle that are drawn as edges.
typedef TVxUns32 TVxPolyhedronEdge;
enum VX_ENUM_TYPE(TVxPolyhedronEdge) {
    kVxPolyhedronEdgeNone = 0,
    kVxPolyhedronEdge01 = 1,
    kVxPolyhedronEdge12 = 2,
    kVxPolyhedronEdge20 = 4,
    kVxPolyhedronEdgeAll = 7,
};

// A triangle index of -1 means no triangle on that side.
typedef struct TVxPolyhedronEdgeData {
    TVxUns32 vertexIndices[2];
    TVxInt32 triangleIndices[2];
    TVxAttributeSet edgeAttributeSet;
} TVxPolyhedronEdgeData;

typedef struct TVxPolyhedronTriangleData {
    TVxUns32 vertexIndices[3];
    TVxPolyhedronEdge edgeFlag;
    TVxAttributeSet triangleAttributeSet;
} TVxPolyhedronTriangleData;

// An indexed triangle surface with an optional edge list (numEdges 0).
typedef struct TVxPolyhedronData {
    TVxUns32 numVertices;
    TVxVertex3D* vertices;
    TVxUns32 numEdges;
    TVxPolyhedronEdgeData* edges;
    TVxUns32 numTriangles;
    TVxPolyhedronTriangleData* triangles;
    TVxAttributeSet polyhedronAttributeSet;
} TVxPolyhedronData;

// numRows x numColumns vertices, row-major (vertex (r, c) at c + r x
// numColumns); facetAttributeSet holds 2 x (numRows - 1) x (numColumns - 1)
// sets in triangle order, or is null.
typedef struct TVxTriGridData {
    TVxUns32 numRows;
    TVxUns32 numColumns;
    TVxVertex3D* vertices;
    TVxAttributeSet* facetAttributeSet;
    TVxAttributeSet triGridAttributeSet;
} TVxTriGridData;

// A one-bit image drawn at the projected location, shifted by whole pixels.
typedef struct TVxMarkerData {
    Point3D location;
    TVxInt32 xOffset;
    TVxInt32 yOffset;
    Bitmap bitmap;
    TVxAttributeSet markerAttributeSet;
} TVxMarkerData;

typedef struct TVxPixmapMarkerData {
    Point3D position;
    TVxInt32 xOffset;
    TVxInt32 yOffset;
    StoragePixmap pixmap;
    TVxAttributeSet pixmapMarkerAttributeSet;
} TVxPixmapMarkerData;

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

// ---------------------------------------------------------------------------
// GeneralPolygon. A contour index must lie below numContours and a vertex
// index below that contour's numVertices. Drawn as triangles, a polygon of
// more than 32767 vertices, or with coordinates that are not finite, is
// refused with kVxErrorInvalidParameter.

VX_API TVxGeometryObject VxGeneralPolygon_New(const TVxGeneralPolygonData* generalPolygonData);
VX_API TVxStatus VxGeneralPolygon_Submit(const TVxGeneralPolygonData* generalPolygonData, TVxViewObject view);
VX_API TVxStatus VxGeneralPolygon_SetData(TVxGeometryObject generalPolygon,
                                          const TVxGeneralPolygonData* generalPolygonData);
VX_API TVxStatus VxGeneralPolygon_GetData(TVxGeometryObject generalPolygon,
                                          TVxGeneralPolygonData* generalPolygonData);
VX_API TVxStatus VxGeneralPolygon_EmptyData(TVxGeneralPolygonData* generalPolygonData);
VX_API TVxStatus VxGeneralPolygon_GetVertexPosition(TVxGeometryObject generalPolygon, TVxUns32 contourIndex,
                                                    TVxUns32 pointIndex, Point3D* position);
VX_API TVxStatus VxGeneralPolygon_SetVertexPosition(TVxGeometryObject generalPolygon, TVxUns32 contourIndex,
                                                    TVxUns32 pointIndex, const Point3D* position);
VX_API TVxStatus VxGeneralPolygon_GetVertexAttributeSet(TVxGeometryObject generalPolygon,
                                                        TVxUns32 contourIndex, TVxUns32 pointIndex,
                                                        TVxAttributeSet* attributeSet);
VX_API TVxStatus VxGeneralPolygon_SetVertexAttributeSet(TVxGeometryObject generalPolygon,
                                                        TVxUns32 contourIndex, TVxUns32 pointIndex,
                                                        TVxAttributeSet attributeSet);
VX_API TVxStatus VxGeneralPolygon_SetShapeHint(TVxGeometryObject generalPolygon,
                                               TVxGeneralPolygonShapeHint shapeHint);
VX_API TVxStatus VxGeneralPolygon_GetShapeHint(TVxGeometryObject generalPolygon,
                                               TVxGeneralPolygonShapeHint* shapeHint);

// ---------------------------------------------------------------------------
// Polyhedron. Every vertex index of a triangle or an edge must lie below
// numVertices and every triangle index of an edge below numTriangles (or be
// -1), at New, SetData and in the triangle and edge setters.

VX_API TVxGeometryObject VxPolyhedron_New(const TVxPolyhedronData* polyhedronData);
VX_API TVxStatus VxPolyhedron_Submit(const TVxPolyhedronData* polyhedronData, TVxViewObject view);
VX_API TVxStatus VxPolyhedron_SetData(TVxGeometryObject polyhedron, const TVxPolyhedronData* polyhedronData);
VX_API TVxStatus VxPolyhedron_GetData(TVxGeometryObject polyhedron, TVxPolyhedronData* polyhedronData);
VX_API TVxStatus VxPolyhedron_EmptyData(TVxPolyhedronData* polyhedronData);
VX_API TVxStatus VxPolyhedron_GetVertexPosition(TVxGeometryObject polyhedron, TVxUns32 index,
                                                Point3D* position);
VX_API TVxStatus VxPolyhedron_SetVertexPosition(TVxGeometryObject polyhedron, TVxUns32 index,
                                                const Point3D* position);
VX_API TVxStatus VxPolyhedron_GetVertexAttributeSet(TVxGeometryObject polyhedron, TVxUns32 index,
                                                    TVxAttributeSet* attributeSet);
VX_API TVxStatus VxPolyhedron_SetVertexAttributeSet(TVxGeometryObject polyhedron, TVxUns32 index,
                                                    TVxAttributeSet attributeSet);
// The record with a new reference on its set (released by the caller).
VX_API TVxStatus VxPolyhedron_GetTriangleData(TVxGeometryObject polyhedron, TVxUns32 triangleIndex,
                                              TVxPolyhedronTriangleData* triangleData);
VX_API TVxStatus VxPolyhedron_SetTriangleData(TVxGeometryObject polyhedron, TVxUns32 triangleIndex,
                                              const TVxPolyhedronTriangleData* triangleData);
VX_API TVxStatus VxPolyhedron_GetEdgeData(TVxGeometryObject polyhedron, TVxUns32 edgeIndex,
                                          TVxPolyhedronEdgeData* edgeData);
VX_API TVxStatus VxPolyhedron_SetEdgeData(TVxGeometryObject polyhedron, TVxUns32 edgeIndex,
                                          const TVxPolyhedronEdgeData* edgeData);

// ---------------------------------------------------------------------------
// TriGrid. A grid needs at least two rows and two columns (else
// kVxErrorInvalidFileData, "Degenerate TriGrid"), and rows x columns x 12 + 8
// must fit 32 bits. Rows, columns and facet indices are checked.

VX_API TVxGeometryObject VxTriGrid_New(const TVxTriGridData* triGridData);
VX_API TVxStatus VxTriGrid_Submit(const TVxTriGridData* triGridData, TVxViewObject view);
VX_API TVxStatus VxTriGrid_SetData(TVxGeometryObject triGrid, const TVxTriGridData* triGridData);
VX_API TVxStatus VxTriGrid_GetData(TVxGeometryObject triGrid, TVxTriGridData* triGridData);
VX_API TVxStatus VxTriGrid_EmptyData(TVxTriGridData* triGridData);
VX_API TVxStatus VxTriGrid_GetVertexPosition(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                             TVxUns32 columnIndex, Point3D* position);
VX_API TVxStatus VxTriGrid_SetVertexPosition(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                             TVxUns32 columnIndex, const Point3D* position);
VX_API TVxStatus VxTriGrid_GetVertexAttributeSet(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                                 TVxUns32 columnIndex, TVxAttributeSet* attributeSet);
VX_API TVxStatus VxTriGrid_SetVertexAttributeSet(TVxGeometryObject triGrid, TVxUns32 rowIndex,
                                                 TVxUns32 columnIndex, TVxAttributeSet attributeSet);
// Null without a facet array or a set there.
VX_API TVxStatus VxTriGrid_GetFacetAttributeSet(TVxGeometryObject triGrid, TVxUns32 faceIndex,
                                                TVxAttributeSet* facetAttributeSet);
// Makes the facet array (all null) on first use.
VX_API TVxStatus VxTriGrid_SetFacetAttributeSet(TVxGeometryObject triGrid, TVxUns32 faceIndex,
                                                TVxAttributeSet facetAttributeSet);

// ---------------------------------------------------------------------------
// Marker and PixmapMarker. A marker bitmap needs rowBytes of at least
// (width + 7) / 8 and an image for a non-empty size; a pixmap marker's image
// must be a memory storage holding at least height x rowBytes bytes. The
// image read back (GetBitmap, GetPixmap) is a copy that the caller empties
// (VxBitmap_Empty; the pixmap's storage with VxObject_Dispose).

VX_API TVxGeometryObject VxMarker_New(const TVxMarkerData* markerData);
VX_API TVxStatus VxMarker_Submit(const TVxMarkerData* markerData, TVxViewObject view);
VX_API TVxStatus VxMarker_SetData(TVxGeometryObject marker, const TVxMarkerData* markerData);
VX_API TVxStatus VxMarker_GetData(TVxGeometryObject marker, TVxMarkerData* markerData);
VX_API TVxStatus VxMarker_EmptyData(TVxMarkerData* markerData);
VX_API TVxStatus VxMarker_GetPosition(TVxGeometryObject marker, Point3D* location);
VX_API TVxStatus VxMarker_SetPosition(TVxGeometryObject marker, const Point3D* location);
VX_API TVxStatus VxMarker_GetXOffset(TVxGeometryObject marker, TVxInt32* xOffset);
VX_API TVxStatus VxMarker_SetXOffset(TVxGeometryObject marker, TVxInt32 xOffset);
VX_API TVxStatus VxMarker_GetYOffset(TVxGeometryObject marker, TVxInt32* yOffset);
VX_API TVxStatus VxMarker_SetYOffset(TVxGeometryObject marker, TVxInt32 yOffset);
VX_API TVxStatus VxMarker_GetBitmap(TVxGeometryObject marker, Bitmap* bitmap);
VX_API TVxStatus VxMarker_SetBitmap(TVxGeometryObject marker, const Bitmap* bitmap);

VX_API TVxGeometryObject VxPixmapMarker_New(const TVxPixmapMarkerData* pixmapMarkerData);
VX_API TVxStatus VxPixmapMarker_Submit(const TVxPixmapMarkerData* pixmapMarkerData, TVxViewObject view);
VX_API TVxStatus VxPixmapMarker_SetData(TVxGeometryObject pixmapMarker,
                                        const TVxPixmapMarkerData* pixmapMarkerData);
VX_API TVxStatus VxPixmapMarker_GetData(TVxGeometryObject pixmapMarker,
                                        TVxPixmapMarkerData* pixmapMarkerData);
VX_API TVxStatus VxPixmapMarker_EmptyData(TVxPixmapMarkerData* pixmapMarkerData);
VX_API TVxStatus VxPixmapMarker_GetPosition(TVxGeometryObject pixmapMarker, Point3D* position);
VX_API TVxStatus VxPixmapMarker_SetPosition(TVxGeometryObject pixmapMarker, const Point3D* position);
VX_API TVxStatus VxPixmapMarker_GetXOffset(TVxGeometryObject pixmapMarker, TVxInt32* xOffset);
VX_API TVxStatus VxPixmapMarker_SetXOffset(TVxGeometryObject pixmapMarker, TVxInt32 xOffset);
VX_API TVxStatus VxPixmapMarker_GetYOffset(TVxGeometryObject pixmapMarker, TVxInt32* yOffset);
VX_API TVxStatus VxPixmapMarker_SetYOffset(TVxGeometryObject pixmapMarker, TVxInt32 yOffset);
VX_API TVxStatus VxPixmapMarker_GetPixmap(TVxGeometryObject pixmapMarker, StoragePixmap* pixmap);
VX_API TVxStatus VxPixmapMarker_SetPixmap(TVxGeometryObject pixmapMarker, const StoragePixmap* pixmap);

#include "lib3d/geometry/VxConic.h"
#include "lib3d/geometry/nurb/VxNURB.h"
#include "lib3d/geometry/mesh/VxMesh.h"

#endif
