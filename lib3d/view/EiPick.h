// Internal side of picking: the pick classes and their instance data, the
// picking loop's renderer, the hit list, the geometric tests the pick
// methods are built from, and the pick methods of the geometry classes.
#pragma once

#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/view/VxView.h"

struct EiHitNode;

// Instance data of the Pick level.
struct EiPickData {
    TVxPickSort sort;
    TVxPickDetail mask;
    TVxUns32 numHitsToKeep;
    EiHitNode* pendingHit; // the best hit of the geometry being picked
    EiList hitList;
};

// The world-space pick ray of a window point, and that point in the
// camera's viewport coordinates (y up).
struct EiPickRay {
    Point2D viewportPoint;
    Point3D origin;
    Vector3D direction;
};

// Where the pick lies on the draw context's pane, written at a pass start.
struct EiPickPane {
    TVxBoolean paneInUse;
    TVxBoolean valid; // the point or rectangle lies on the pane
    Point2D origin;
    TVxFloat32 extent[2];
};

struct EiWindowPointPickData {
    Point2D point;
    TVxFloat32 vertexTolerance;
    TVxFloat32 edgeTolerance;
    EiPickRay ray;
    EiPickPane pane;
    Point2D paneRelativePoint;
};

struct EiWindowRectPickData {
    Area rect;
    EiPickRay minCornerRay;
    EiPickRay maxCornerRay;
    EiPickPane pane;
    Area paneRelativeRect;
};

// A node of a pick's hit list.
struct EiHitNode {
    EiListNode links;
    TVxFloat32 sortDistance;
    TVxUns32 sortKey; // 0 whole geometries; a mesh part's pick-parts bit
    TVxHitData hit;
};

// ---------------------------------------------------------------------------
// Pick objects

TVxStatus EiPick_RegisterClasses();
ObjectClass* EiPick_GetClass();
TVxBoolean EiPick_Check(Object* pick); // -28473 for anything else
EiPickData* EiPick_GetData(Object* pick);
Object* EiWindowPointPick_New(const TVxWindowPointPickData* data);
Object* EiWindowRectPick_New(const TVxWindowRectPickData* data);
TVxStatus EiPick_Start(Object* pick, Object* view);
TVxStatus EiPick_End(Object* pick, Object* view);
TVxStatus EiPick_GetVertexTolerance(Object* pick, TVxFloat32* tolerance);
TVxStatus EiPick_SetVertexTolerance(Object* pick, TVxFloat32 tolerance);
TVxStatus EiPick_GetEdgeTolerance(Object* pick, TVxFloat32* tolerance);
TVxStatus EiPick_SetEdgeTolerance(Object* pick, TVxFloat32 tolerance);
// The Pick level's data, and the kind's own for 'pkwp' or 'pkwr' (left as
// it was for another type or a pick of another kind).
void EiPick_GetKindData(Object* pick, TVxObjectType kind, EiPickData** pickData, void** kindData);
// 0 when the point or rectangle lies off the pane; else the pane-relative
// one when a pane is in use, the stored one otherwise.
TVxStatus EiPickPrivate_GetWindowPoint(const EiWindowPointPickData* data, Point2D* point);
TVxStatus EiPickPrivate_GetWindowRect(const EiWindowRectPickData* data, Area* rect);
// Maps a window point into the view's camera: the world ray, and where the
// point lies on the draw context's pane.
TVxStatus EiPick_MapWindowPoint(const Point2D* point, Object* view, EiPickRay* ray, EiPickPane* pane);

// ---------------------------------------------------------------------------
// The picking loop

TVxStatus EiView_StartPicking(Object* view, Object* pick);
TVxViewStatus EiView_EndPicking(Object* view);
// The pick of the running picking loop; -28419 outside one.
TVxStatus EiView_GetPick(Object* view, Object** pick);
// A new reference to the outermost geometry being picked, or none.
TVxStatus EiView_GetPickObject(Object* view, Object** object);
TVxStatus EiView_GetPickPath(Object* view, TVxHitPath* path);

// ---------------------------------------------------------------------------
// Hits

TVxBoolean EiPick_HitComesBefore(TVxFloat32 distance, TVxUns32 key, const EiHitNode* node, TVxPickSort sort);
TVxStatus EiPick_SortIntoHitList(EiPickData* pick, EiHitNode* node);
// The best hit of a whole geometry: a record to fill, or none when an
// earlier hit of the same geometry stays better.
TVxStatus EiPick_NewHit(EiPickData* pick, TVxFloat32 distance, TVxUns32 key, TVxHitData** hit);
// A mesh part's hit, sorted into the list at once.
TVxStatus EiPick_NewSortedHit(EiPickData* pick, TVxFloat32 distance, TVxUns32 key, TVxHitData** hit);
TVxStatus EiPick_ClearPendingHit(Object* pick);
TVxStatus EiPick_FlushPendingHit(Object* pick);
TVxStatus EiPick_GetNumHits(Object* pick, TVxUns32* count);
TVxStatus EiPick_GetHitData(const TVxHitData* source, TVxHitData* copy);
TVxStatus EiHitData_Copy(const TVxHitData* source, TVxHitData* copy);
void EiHitData_Empty(TVxHitData* hit);
TVxStatus EiHitData_CopyPickDetail(const TVxHitData* hit, TVxPickDetail detail, void* data);
TVxStatus EiHitPath_Empty(TVxHitPath* path);
TVxStatus EiPick_EmptyHitList(Object* pick);
// The node whose position in the list is index, or none.
EiHitNode* EiPick_GetHitNode(Object* pick, TVxUns32 index);

void EiHitData_FillCommon(EiPickData* pick, TVxHitData* hit, Object* view);
void EiHitData_SetXYZ(EiPickData* pick, TVxHitData* hit, const Point3D* point);
void EiHitData_SetXYZFromLocal(EiPickData* pick, TVxHitData* hit, Object* view, const Point3D* point);
void EiHitData_SetDistance(EiPickData* pick, TVxHitData* hit, TVxFloat32 distance);
void EiHitData_SetNormal(EiPickData* pick, TVxHitData* hit, const Vector3D* normal);
void EiHitData_SetUV(EiPickData* pick, TVxHitData* hit, const Param2D* uv);

TVxStatus EiShapePart_RegisterClasses();
Object* EiMeshFacePart_New(Object* mesh, TVxMeshComponent component, TVxMeshFace face);
Object* EiMeshEdgePart_New(Object* mesh, TVxMeshComponent component, TVxMeshEdge edge);
Object* EiMeshVertexPart_New(Object* mesh, TVxMeshComponent component, TVxMeshVertex vertex);

// ---------------------------------------------------------------------------
// Geometric tests. Frustum space: -w <= x, y <= w and -w <= z <= 0 inside;
// window space: pixels from the top left of the pane, y down.

// A polygon of frustum-space points (x, y, z and a 0), freed by the caller.
struct EiPickClippedPolygon {
    TVxUns32 count;
    RationalPoint4D* points;
};

struct EiPickRayParameter {
    Point3D origin;
    Vector3D direction;
    TVxFloat32 t;
};

// Each output may be none; the local-to-window product is
// local-to-frustum x frustum-to-window.
void EiView_GetMatrices(Object* view, Matrix4x4* worldToFrustum, Matrix4x4* frustumToWindow,
                        Matrix4x4* localToWorld, Matrix4x4* localToFrustum, Matrix4x4* localToWindow);
TVxBoolean EiPick_IsPointOutsideDepth(const Point3D* point, const Matrix4x4* toFrustum);
void EiPick_GetWindowExtent(Object* view, Point2D* paneOrigin, TVxFloat32 extent[2]);
// The triangle is clipped as a polygon, plane by plane, so that a corner of
// the frustum inside it stays a corner of the result: at most 9 points.
enum : TVxUns32 { kEiPickClippedMost = 9 };
TVxStatus EiPick_ClipTriangle(const Point3D* first, TVxUns32 stride, const Matrix4x4* localToFrustum,
                              EiPickClippedPolygon* polygon);
// The same into the caller's array, without allocating; the point count.
TVxUns32 EiPick_ClipTriangleInto(const Point3D* first, TVxUns32 stride, const Matrix4x4* localToFrustum,
                                 RationalPoint4D points[kEiPickClippedMost]);
TVxStatus EiPick_ClipSegment(const Point3D* a, const Point3D* b, const Matrix4x4* localToFrustum,
                             Point3D visible[2]);
TVxBoolean EiPick_SegmentHitsRect(const Point2D* a, const Point2D* b, const Area* rect);
TVxBoolean EiPick_IsPointInTriangle2D(const Point2D* point, const Point2D* a, const Point2D* b,
                                      const Point2D* c);
TVxBoolean EiPick_IsPointInPolygon2D(const Point2D* point, TVxUns32 count, const Point2D* vertices);
void EiPick_GetDominantAxis(const Vector3D* vector, TVxUns32* axis, TVxBoolean* negative);
void EiPick_ProjectPoint(const Point3D* point, TVxUns32 axis, Point2D* projected);
void EiPick_GetTriangleNormal(const Point3D* first, TVxUns32 stride, Vector3D* normal);
void EiPick_GetTrianglePlane(const Point3D* first, TVxUns32 stride, TVxPlaneEquation* plane);
TVxBoolean EiPick_IsPointInTriangle3D(const Point3D* point, const Point3D* first, TVxUns32 stride,
                                      TVxFloat32 weights[3]);
TVxBoolean EiPick_IsPointInPolygon3D(const Point3D* point, const TVxPolygonData* polygon);
TVxStatus EiPick_IntersectRayTriangle(const Point3D points[3], EiPickRayParameter* ray, Point3D* hit);
TVxStatus EiPick_IntersectRayPolygon(const TVxPolygonData* polygon, EiPickRayParameter* ray, Point3D* hit);
TVxStatus EiPick_ClosestPointOnSegmentToRay(const Point3D* origin, const Vector3D* direction,
                                            const Point3D* a, const Point3D* b, Point3D* closest);
TVxFloat32 EiPick_PointToSegmentDistance2D(const Point2D* a, const Point2D* b, const Point2D* point,
                                           TVxFloat32* t);
void EiPick_GetTriangleHitNormal(const Point3D* point, const TVxTriangleData* triangle, Vector3D* normal);
TVxStatus EiPick_GetTriangleHitUV(const Point3D* point, const TVxTriangleData* triangle, Param2D* uv);

// ---------------------------------------------------------------------------
// Pick methods of the geometry classes

// The window-rectangle test of one triangle: its visible part against the
// window rectangle.
TVxBoolean EiPick_TriangleHitsWindowRect(const Area* rect, const Point3D* first, TVxUns32 stride,
                                         const Matrix4x4* localToFrustum, const Matrix4x4* frustumToWindow);
TVxStatus EiPolygon_ComputeTriangles(const TVxPolygonData* polygon, TVxTriangleData** triangles,
                                     TVxUns32* count);
