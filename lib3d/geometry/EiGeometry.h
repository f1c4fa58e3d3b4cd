// Internal side of the geometry classes: the geometry protocol that every
// geometry class answers, the class data the view and its renderers read,
// the reference routines of the data records, the checks of counts and
// indices, and the internal forms of each class that decompositions use.
#pragma once

#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/geometry/VxGeometry.h"

// ---------------------------------------------------------------------------
// The geometry protocol

enum : TVxMethodType {
    kEiMethodTypeGeometryDecompose = VxFourCC("gdcp"),
    kEiMethodTypeGeometryDiscardDecomposition = VxFourCC("ddcp"),
    kEiMethodTypeGeometryBoundingBox = VxFourCC("gmbx"),
    kEiMethodTypeGeometryBoundingSphere = VxFourCC("gmsp"),
    kEiMethodTypeGeometryGetAttributeSet = VxFourCC("ggat"),
    kEiMethodTypeGeometrySetAttributeSet = VxFourCC("gsat"),
    kEiMethodTypeGeometryPickMethodFinder = VxFourCC("gpmh"),
    kEiMethodTypePickWindowPoint = VxFourCC("pkwp"),
    kEiMethodTypePickWindowRect = VxFourCC("pkwr"),
};

// "object" is null when bare data is submitted in immediate mode.
typedef TVxStatus (*EiGeometryDecomposeMethod)(Object* object, const void* data, Object* view);
typedef TVxStatus (*EiGeometryDiscardMethod)(Object* object);
typedef TVxStatus (*EiGeometryBoundMethod)(Object* object, const void* data, Object* view);
typedef TVxStatus (*EiGeometryPickMethod)(Object* object, const void* data, Object* view);
typedef TVxStatus (*EiGeometryGetAttributeSetMethod)(Object* object, Object** attributeSet);
typedef TVxStatus (*EiGeometrySetAttributeSetMethod)(Object* object, Object* attributeSet);

// The Geometry level's class data; every geometry class holds its own copy.
struct TVxGeometryClassData {
    EiGeometryDecomposeMethod decompose;
    EiGeometryDiscardMethod discardDecomposition;
    EiGeometryBoundMethod boundingBox;
    EiGeometryBoundMethod boundingSphere;
    // Called with a pick class's type; answers the pick method or null.
    TVxMetaHandler pickMethodFinder;
    // Pick methods by the sibling index of each pick class; null until the
    // first entry.
    EiIndexTable* pickMethods;
    EiGeometryGetAttributeSetMethod getAttributeSet;
    EiGeometrySetAttributeSetMethod setAttributeSet;
};

TVxStatus EiGeometry_RegisterClass();
ObjectClass* EiGeometry_GetClass();
TVxGeometryClassData* EiGeometryClass_GetData(const ObjectClass* geometryClass);
// The class record of a geometry type among the subclasses of Geometry.
ObjectClass* EiGeometry_FindClass(TVxObjectType type);
// The geometry class's pick method for a pick class, or null.
EiGeometryPickMethod EiGeometryClass_GetPickMethod(const ObjectClass* geometryClass,
                                                   const ObjectClass* pickClass);

TVxObjectType EiGeometry_GetType(Object* geometry);
TVxStatus EiGeometry_GetAttributeSet(Object* geometry, Object** attributeSet);
TVxStatus EiGeometry_SetAttributeSet(Object* geometry, Object* attributeSet);

// The fallback for a geometry the renderer does not draw: the class's
// decomposition, or -28488 and 1 when the class has none.
TVxStatus EiGeometry_SubmitDecomposition(ObjectClass* geometryClass, Object* object, const void* data,
                                         Object* view);
TVxStatus EiGeometry_AddBoundingBox(ObjectClass* geometryClass, Object* object, const void* data,
                                    Object* view);
TVxStatus EiGeometry_AddBoundingSphere(ObjectClass* geometryClass, Object* object, const void* data,
                                       Object* view);
// Submits a geometry object with its class and public data.
TVxStatus EiGeometry_SubmitObject(Object* geometry, Object* view);

// ---------------------------------------------------------------------------
// Services of the view, of picking and of the metafile layer that geometry
// calls; their own parts define them.

TVxStatus EiView_SubmitGeometry(Object* view, ObjectClass* geometryClass, Object* geometry, const void* data);
TVxStatus EiView_AddBoundingPoints(Object* view, TVxUns32 count, const Point3D* points, TVxUns32 stride);
TVxBoolean EiView_RendererSupportsGeometry(Object* view, ObjectClass* geometryClass);
// The pick object of the running picking loop, and the hits it holds.
TVxStatus EiView_GetPick(Object* view, Object** pick);
TVxStatus EiPick_GetNumHits(Object* pick, TVxUns32* count);
// A geometry class's pick method for a pick type ('pkwp', 'pkwr'), or null.
TVxFunctionPointer EiGeometryPick_GetMethod(TVxObjectType geometryType, TVxObjectType pickType);
// A geometry class's metafile method ('read', 'trvs', 'writ'), or null.
TVxFunctionPointer EiGeometryIO_GetMethod(TVxObjectType geometryType, TVxMethodType method);
// Registers the metafile side of a geometry class (its attribute-set attach).
TVxStatus EiGeometryIO_RegisterClass(ObjectClass* geometryClass);

// A Mesh being read from a metafile: the number of its vertices (kind 0) or
// faces (kind 1) and the set slot of one by file position (0 and null when
// it is not being read); the next child of its container that belongs to its
// corners or edges (1 when taken); the end of its container.
TVxUns32 EiMesh_ReadCount(Object* mesh, TVxUns32 kind);
TVxBoolean EiMesh_IsBeingRead(Object* mesh);
TVxAttributeSet* EiMesh_ReadSetSlot(Object* mesh, TVxUns32 kind, TVxUns32 position);
TVxStatus EiMesh_TakeChild(Object* child, Object* parent);
void EiMesh_EndOfRead(Object* object);

// The geometry classes in the order Geometry registers them, each defined
// with its class (the Mesh and NURB classes in their own folders).
TVxStatus EiBox_RegisterClass();
TVxStatus EiFullDecomp_RegisterClass();
TVxStatus EiGeneralPolygon_RegisterClass();
TVxStatus EiGeometryBundle_RegisterClass();
TVxStatus EiLine_RegisterClass();
TVxStatus EiMarker_RegisterClass();
TVxStatus EiPixmapMarker_RegisterClass();
TVxStatus EiMesh_RegisterClass();
TVxStatus EiNURBCurve_RegisterClass();
TVxStatus EiNURBPatch_RegisterClass();
TVxStatus EiPoint_RegisterClass();
TVxStatus EiPolygon_RegisterClass();
TVxStatus EiTriangle_RegisterClass();
TVxStatus EiTriGrid_RegisterClass();
TVxStatus EiPolyLine_RegisterClass();
TVxStatus EiCone_RegisterClass();
TVxStatus EiCylinder_RegisterClass();
TVxStatus EiDisk_RegisterClass();
TVxStatus EiEllipse_RegisterClass();
TVxStatus EiEllipsoid_RegisterClass();
TVxStatus EiPolyhedron_RegisterClass();
TVxStatus EiTorus_RegisterClass();
TVxStatus EiTriMesh_RegisterClass();

// ---------------------------------------------------------------------------
// Attribute-set and vertex-array references. Null entries stay null; when
// any entry fails, the entries already made are released and nulled and
// the result is 0.

typedef TVxStatus (*EiAttributeSetCopyFunction)(Object* set, Object** result);

TVxStatus EiAttributeSet_Share(Object* set, Object** result);
TVxStatus EiAttributeSet_DuplicateOrNull(Object* set, Object** result);
TVxStatus EiAttributeSetArray_Share(Object* const* source, Object** destination, TVxUns32 count);
TVxStatus EiAttributeSetArray_Duplicate(Object* const* source, Object** destination, TVxUns32 count);
TVxStatus EiAttributeSetArray_Release(Object** sets, TVxUns32 count);
TVxStatus EiVertexArray_Share(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count);
TVxStatus EiVertexArray_Duplicate(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count);
TVxStatus EiVertexArray_Release(TVxVertex3D* vertices, TVxUns32 count);
// The same with the per-set copy chosen by the caller (share or duplicate).
TVxStatus EiAttributeSetArray_Copy(Object* const* source, Object** destination, TVxUns32 count,
                                   EiAttributeSetCopyFunction copy);
TVxStatus EiVertexArray_Copy(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count,
                             EiAttributeSetCopyFunction copy);
// A new array with a copy of count vertex records (none for count 0).
TVxStatus EiVertexArray_NewCopy(const TVxVertex3D* source, TVxUns32 count, EiAttributeSetCopyFunction copy,
                                TVxVertex3D** destination);
// Releases the records' sets, frees the array and zeroes the count.
void EiVertexArray_Free(TVxVertex3D** vertices, TVxUns32* count);
// Releases a set when there is one and nulls the holder.
void EiAttributeSet_Release(Object** set);
// Replaces a held set with a new reference on another (or null).
TVxStatus EiAttributeSet_Replace(Object** held, Object* set);

// Null for both, a new reference when only one is there, else a new set of
// the part set inherited from the geometry set (part values win); 0 only
// when the new set cannot be made.
TVxStatus EiGeneralConic_InheritAttributeSet(Object* geometrySet, Object* partSet, Object** result);

// ---------------------------------------------------------------------------
// Checks of public data: 1, or 0 after posting why the data does not fit.

TVxStatus EiGeometry_CheckPointer(const void* pointer);
TVxStatus EiGeometry_CheckIndex(TVxUns32 index, TVxUns32 count);
// An array of count entries must be there when count is not zero.
TVxStatus EiGeometry_CheckArray(const void* array, TVxUns32 count);
// Null, or a live attribute set (-28474 otherwise).
TVxStatus EiGeometry_CheckSet(const Object* set);
// The vertex array of count entries and each vertex's set.
TVxStatus EiGeometry_CheckVertices(const TVxVertex3D* vertices, TVxUns32 count);

// ---------------------------------------------------------------------------
// Point, Line, Triangle

Object* EiPoint_New(const TVxPointData* data);
TVxStatus EiPoint_EmptyData(TVxPointData* data);

Object* EiLine_New(const TVxLineData* data);
TVxStatus EiLine_Submit(const TVxLineData* data, Object* view);
TVxStatus EiLine_EmptyData(TVxLineData* data);

Object* EiTriangle_New(const TVxTriangleData* data);
TVxStatus EiTriangle_Submit(Object* view, const TVxTriangleData* data);
TVxStatus EiTriangle_EmptyData(TVxTriangleData* data);
// The plane of a triangle: the triangle set's Normal when it has one, else
// the normalised cross product of its edges; the constant is -(n . p0).
TVxStatus EiTriangle_GetPlaneEquation(Object* triangle, const TVxTriangleData* data, TVxPlaneEquation* plane);

// ---------------------------------------------------------------------------
// Polygon and PolyLine

Object* EiPolygon_New(const TVxPolygonData* data);
TVxStatus EiPolygon_CopyData(const TVxPolygonData* data, TVxPolygonData* copy);
TVxStatus EiPolygon_EmptyData(TVxPolygonData* data);
// The polygon set's Normal when it has one, else the normalised Newell
// normal; 0 for a polygon without vertices.
TVxStatus EiPolygon_GetPlaneEquation(Object* polygon, const TVxPolygonData* data, TVxPlaneEquation* plane);
// The fan of triangles (0, i, i + 1): gathered into a new bundle, or
// submitted one by one in immediate mode; 0 for fewer than three vertices.
TVxStatus EiPolygon_EmitFanTriangles(Object* polygon, const TVxPolygonData* data, TVxBoolean gather,
                                     Object** bundle, Object* view);

Object* EiPolyLine_New(const TVxPolyLineData* data);
TVxStatus EiPolyLine_EmptyData(TVxPolyLineData* data);

// ---------------------------------------------------------------------------
// GeneralPolygon (its triangulator is EiTriangulator.h)

Object* EiGeneralPolygon_New(const TVxGeneralPolygonData* data);
TVxStatus EiGeneralPolygon_EmptyData(TVxGeneralPolygonData* data);
// Releases one contour's vertex sets and frees its vertex array.
TVxStatus EiGeneralPolygon_EmptyContour(TVxGeneralPolygonContourData* contour);
// The polygon set's Normal with d = -(n . first vertex of contour 0), else
// the unit Newell plane of contour 0; cached per object until it changes. 0
// (and a zero plane) when there is none: no vertex, or a first contour
// without a Newell normal.
TVxStatus EiGeneralPolygon_GetPlaneEquation(Object* generalPolygon, const TVxGeneralPolygonData* data,
                                            TVxPlaneEquation* plane);

// ---------------------------------------------------------------------------
// Polyhedron

TVxStatus EiPolyhedron_Submit(const TVxPolyhedronData* data, Object* view);
TVxStatus EiPolyhedron_EmptyData(TVxPolyhedronData* data);
// Copy flag 1: a copy of the record; 0: the object adopts the record (which
// stays with the caller when it does not fit or the object cannot be made).
Object* EiPolyhedron_NewFromData(TVxPolyhedronData* data, TVxBoolean copy);
// Counts and zeroed arrays of a record allocated with EiMem_Allocate; on
// failure the record is emptied and freed.
TVxStatus EiPolyhedronData_Allocate(TVxUns32 numVertices, TVxUns32 numEdges, TVxUns32 numTriangles,
                                    TVxPolyhedronData* data);

// ---------------------------------------------------------------------------
// TriGrid

Object* EiTriGrid_New(const TVxTriGridData* data);
TVxStatus EiTriGrid_EmptyData(TVxTriGridData* data);
// The 'trig' layout's 'read', 'trvs' and 'writ'.
TVxFunctionPointer EiTriGridFormat_GetMethod(TVxMethodType method);

// ---------------------------------------------------------------------------
// Marker and PixmapMarker

Object* EiMarker_New(const TVxMarkerData* data);
TVxStatus EiMarker_EmptyData(TVxMarkerData* data);
Object* EiPixmapMarker_New(const TVxPixmapMarkerData* data);
TVxStatus EiPixmapMarker_EmptyData(TVxPixmapMarkerData* data);
// A pixmap a marker can hold: a memory storage of at least height x
// rowBytes bytes ("Texture image isn't big enough." otherwise), rows wide
// enough for its pixels, known pixel type and orders; 0 after posting why.
TVxStatus EiPixmapMarker_CheckPixmap(const StoragePixmap* pixmap);
// The pixel bytes of a pixmap: a live Memory storage whose valid bytes hold
// every row of rows wide enough for its pixels; none otherwise.
const TVxUns8* EiStoragePixmap_GetBytes(const StoragePixmap* pixmap, TVxUns32 bytesPerPixel);
// The 'mrkr' and 'mrkp' layouts' 'read', 'trvs' and 'writ'.
TVxFunctionPointer EiMarkerFormat_GetMethod(TVxMethodType method);
TVxFunctionPointer EiPixmapMarkerFormat_GetMethod(TVxMethodType method);

// ---------------------------------------------------------------------------
// TriMesh

// Copy flag 1: a copy of the record; 0: the object adopts the record (which
// stays with the caller when the object cannot be made).
Object* EiTriMesh_NewFromData(TVxTriMeshData* data, TVxBoolean copy);
// The same without the copy, for data whose every index a reader has
// already checked against the counts: the index check is not made again.
Object* EiTriMesh_NewFromCheckedIndices(TVxTriMeshData* data);
TVxStatus EiTriMesh_Submit(const TVxTriMeshData* data, Object* view);
TVxStatus EiTriMeshData_Empty(TVxTriMeshData* data);
// Counts and arrays of a record allocated with EiMem_Allocate; on failure
// the record is emptied and freed.
TVxStatus EiTriMeshData_Allocate(TVxUns32 numPoints, TVxUns32 numEdges, TVxUns32 numTriangles,
                                 TVxTriMeshData* data);
// The bounding box of the points; the record must hold at least one.
void EiTriMeshData_ComputeBounds(TVxTriMeshData* data);
// Every count, array and index of the record against the others.
TVxStatus EiTriMeshData_Check(const TVxTriMeshData* data);

// ---------------------------------------------------------------------------
// GeometryBundle

struct TVxGeometryBundleData {
    TVxUns32 numMembers;
    Object** members;
};

Object* EiGeometryBundle_New();
TVxStatus EiGeometryBundle_Add(Object* bundle, Object* geometry);
ObjectClass* EiGeometryBundle_GetClass();
// The bundle's pick method: a window-point pick meets every member, a
// window-rectangle pick stops at the first member that adds a hit.
TVxStatus EiGeometryBundle_Pick(Object* bundle, const void* data, Object* view);
