// Public interface of picking: pick objects that describe a query (a window
// point with tolerances, or a window rectangle), the hits a picking loop
// leaves in them, and the shape parts that mesh hits carry.
//
// A host picks as it renders: VxView_StartPicking, one submission of the
// scene, VxView_EndPicking. Hits accumulate in the pick across loops until
// VxPick_EmptyHitList. A hit read out with VxPick_GetHitData or
// VxPick_GetPickDetailData owns its references and positions until
// VxHit_EmptyData or VxHitPath_EmptyData.
//
// Read with VxView.h, at its end, once the view records exist.
#include "lib3d/view/VxView.h"

#if defined(VX_VIEW_H) && !defined(VX_PICK_H)
#define VX_PICK_H 1

typedef TVxObject TVxPickObject;
typedef TVxSharedObject TVxShapePartObject;
typedef TVxSharedObject TVxMeshPartObject;

// Handles of a mesh's components, faces, edges and vertices.
typedef struct VxMeshComponentRecord* TVxMeshComponent;
typedef struct VxMeshFaceRecord* TVxMeshFace;
typedef struct VxMeshEdgeRecord* TVxMeshEdge;
typedef struct VxMeshVertexRecord* TVxMeshVertex;

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxPickTypeWindowPoint = VX_FOURCC('p', 'k', 'w', 'p'),
    kVxPickTypeWindowRect = VX_FOURCC('p', 'k', 'w', 'r'),
    kVxSharedTypeShapePart = VX_FOURCC('s', 'p', 'r', 't'),
    kVxShapePartTypeMeshShapePart = VX_FOURCC('s', 'p', 'm', 'h'),
    kVxMeshPartTypeMeshFacePart = VX_FOURCC('m', 'f', 'a', 'c'),
    kVxMeshPartTypeMeshEdgePart = VX_FOURCC('m', 'e', 'd', 'g'),
    kVxMeshPartTypeMeshVertexPart = VX_FOURCC('m', 'v', 't', 'x'),
};

// The order of the hit list.
typedef TVxUns32 TVxPickSort;
enum VX_ENUM_TYPE(TVxPickSort) { kVxPickSortNone = 0, kVxPickSortNearToFar = 1, kVxPickSortFarToNear = 2 };

// Facts a hit carries: the pick asks with its detail mask, a hit says which
// it holds with its valid mask.
typedef TVxUns32 TVxPickDetail;
enum VX_ENUM_TYPE(TVxPickDetail) {
    kVxPickDetailNone = 0,
    kVxPickDetailMaskPickID = 0x1,
    kVxPickDetailMaskPath = 0x2,
    kVxPickDetailMaskObject = 0x4,
    kVxPickDetailMaskLocalToWorldMatrix = 0x8,
    kVxPickDetailMaskXYZ = 0x10,
    kVxPickDetailMaskDistance = 0x20,
    kVxPickDetailMaskNormal = 0x40,
    kVxPickDetailMaskShapePart = 0x80,
    kVxPickDetailMaskPickPart = 0x100,
    kVxPickDetailMaskUV = 0x200,
};

typedef struct TVxPickData {
    TVxPickSort sort;
    TVxPickDetail mask;
    TVxUns32 numHitsToKeep; // 0 keeps every hit
} TVxPickData;
typedef struct TVxWindowPointPickData {
    TVxPickData data;
    Point2D point; // window pixels
    TVxFloat32 vertexTolerance;
    TVxFloat32 edgeTolerance;
} TVxWindowPointPickData;
typedef struct TVxWindowRectPickData {
    TVxPickData data;
    Area rect; // window pixels
} TVxWindowRectPickData;

// The groups from the outermost one to the geometry's own.
typedef struct TVxHitPath {
    TVxGroupObject rootGroup;
    TVxUns32 depth;
    TVxGroupPosition* positions;
} TVxHitPath;
typedef struct TVxHitData {
    TVxUns32 part;
    TVxPickDetail validMask;
    TVxUns32 pickID;
    TVxHitPath path;
    TVxObject object;
    Matrix4x4 localToWorldMatrix;
    Point3D xyzPosition;
    TVxFloat32 distance;
    Vector3D normal;
    TVxShapePartObject shapePart;
    Param2D uv;
} TVxHitData;

// A pick belongs to no view; it is released with VxObject_Dispose.
VX_API TVxObjectType VxPick_GetType(TVxPickObject pick);
VX_API TVxStatus VxPick_GetData(TVxPickObject pick, TVxPickData* data);
// Neither re-sorts nor trims the hits already held.
VX_API TVxStatus VxPick_SetData(TVxPickObject pick, const TVxPickData* data);
// Window-point picks only; -28464 for other kinds.
VX_API TVxStatus VxPick_GetVertexTolerance(TVxPickObject pick, TVxFloat32* tolerance);
VX_API TVxStatus VxPick_SetVertexTolerance(TVxPickObject pick, TVxFloat32 tolerance);
VX_API TVxStatus VxPick_GetEdgeTolerance(TVxPickObject pick, TVxFloat32* tolerance);
VX_API TVxStatus VxPick_SetEdgeTolerance(TVxPickObject pick, TVxFloat32 tolerance);

// An index at or beyond the hit count answers 0, posts nothing and leaves
// the output as it was.
VX_API TVxStatus VxPick_GetNumHits(TVxPickObject pick, TVxUns32* numHits);
VX_API TVxStatus VxPick_GetHitData(TVxPickObject pick, TVxUns32 index, TVxHitData* hitData);
VX_API TVxStatus VxPick_GetPickDetailValidMask(TVxPickObject pick, TVxUns32 index, TVxPickDetail* mask);
// One fact of a hit (a single detail bit): 1 when the hit holds it.
VX_API TVxStatus VxPick_GetPickDetailData(TVxPickObject pick, TVxUns32 index, TVxPickDetail detail,
                                          void* data);
VX_API TVxStatus VxPick_EmptyHitList(TVxPickObject pick);
VX_API TVxStatus VxHit_EmptyData(TVxHitData* hitData);
VX_API TVxStatus VxHitPath_EmptyData(TVxHitPath* hitPath);

VX_API TVxPickObject VxWindowPointPick_New(const TVxWindowPointPickData* data);
VX_API TVxStatus VxWindowPointPick_GetPoint(TVxPickObject pick, Point2D* point);
VX_API TVxStatus VxWindowPointPick_SetPoint(TVxPickObject pick, const Point2D* point);
VX_API TVxStatus VxWindowPointPick_GetData(TVxPickObject pick, TVxWindowPointPickData* data);
VX_API TVxStatus VxWindowPointPick_SetData(TVxPickObject pick, const TVxWindowPointPickData* data);

// The stored rectangle is put in order at the start of every picking pass.
VX_API TVxPickObject VxWindowRectPick_New(const TVxWindowRectPickData* data);
VX_API TVxStatus VxWindowRectPick_GetRect(TVxPickObject pick, Area* rect);
VX_API TVxStatus VxWindowRectPick_SetRect(TVxPickObject pick, const Area* rect);
VX_API TVxStatus VxWindowRectPick_GetData(TVxPickObject pick, TVxWindowRectPickData* data);
VX_API TVxStatus VxWindowRectPick_SetData(TVxPickObject pick, const TVxWindowRectPickData* data);

// A picking loop over the view's camera and draw context; the end answers
// done, error or cancelled (a picking loop has one pass).
VX_API TVxStatus VxView_StartPicking(TVxViewObject view, TVxPickObject pick);
VX_API TVxViewStatus VxView_EndPicking(TVxViewObject view);

// Shape parts: which element of a mesh a hit found. The getters hand out
// new references.
VX_API TVxObjectType VxShapePart_GetType(TVxShapePartObject part);
VX_API TVxStatus VxShapePart_GetShape(TVxShapePartObject part, TVxShapeObject* shape);
VX_API TVxObjectType VxMeshPart_GetType(TVxMeshPartObject part);
VX_API TVxStatus VxMeshPart_GetComponent(TVxMeshPartObject part, TVxMeshComponent* component);
VX_API TVxStatus VxMeshFacePart_GetFace(TVxMeshPartObject part, TVxMeshFace* face);
VX_API TVxStatus VxMeshEdgePart_GetEdge(TVxMeshPartObject part, TVxMeshEdge* edge);
VX_API TVxStatus VxMeshVertexPart_GetVertex(TVxMeshPartObject part, TVxMeshVertex* vertex);

#endif
