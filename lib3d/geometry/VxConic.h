// Public interface of Box and the conic geometry classes (Cone, Cylinder,
// Disk, Ellipse, Ellipsoid, Torus): their data records and exported
// families. Included by VxGeometry.h.
//
// Records cross the interface by copy, as for every geometry class: New,
// SetData and GetData take new references on the attribute sets, EmptyData
// releases them. The field setters store the value and let the cached
// decomposition go; none advances the object's edit index. Every call on an
// object refuses one of another class with kVxErrorInvalidObjectClass, and a
// missing record or out pointer with kVxErrorNullParameter, before anything
// is read.
//
// A renderer that does not draw a class gets its decomposition: a Box as six
// Polygons; an Ellipse as a PolyLine; the others as TriMeshes whose density
// follows the view's SubdivisionStyle. The parameter ranges (uMin to vMax)
// are kept and copied, but only the Ellipse draws a part of its curve.
#include "lib3d/geometry/VxGeometry.h" // when read first, the parent reads this header in its place

#ifndef VX_CONIC_H
#define VX_CONIC_H

typedef TVxUns32 TVxCaps;
enum VX_ENUM_TYPE(TVxCaps) {
    kVxCapsNone = 0,
    kVxCapsTop = 1,
    kVxCapsBottom = 2,
    kVxCapsInterior = 4, // kept, never drawn
};

// A parallelepiped: a corner and three edge vectors. faceAttributeSet is
// null or an array of six sets (each null or a set), faces 0 to 5.
typedef struct TVxBoxData {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorAxis;
    Vector3D minorAxis;
    TVxAttributeSet* faceAttributeSet;
    TVxAttributeSet boxAttributeSet;
} TVxBoxData;

// An elliptic cone: the centre of its base, the axis to the apex and two
// radius vectors of the base. Only the bottom cap is drawn.
typedef struct TVxConeData {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 uMin, uMax, vMin, vMax;
    TVxCaps caps;
    TVxAttributeSet interiorAttributeSet;
    TVxAttributeSet faceAttributeSet;
    TVxAttributeSet bottomAttributeSet;
    TVxAttributeSet coneAttributeSet;
} TVxConeData;

// An elliptic cylinder: the centre of the bottom ellipse, the axis to the
// centre of the top one and two radius vectors.
typedef struct TVxCylinderData {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 uMin, uMax, vMin, vMax;
    TVxCaps caps;
    TVxAttributeSet interiorAttributeSet;
    TVxAttributeSet topAttributeSet;
    TVxAttributeSet faceAttributeSet;
    TVxAttributeSet bottomAttributeSet;
    TVxAttributeSet cylinderAttributeSet;
} TVxCylinderData;

// A filled ellipse; its normal is majorRadius x minorRadius.
typedef struct TVxDiskData {
    Point3D origin;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 uMin, uMax, vMin, vMax;
    TVxAttributeSet diskAttributeSet;
} TVxDiskData;

// An elliptic curve, or the arc from uMin to uMax (in turns; an arc with
// uMin >= uMax runs through parameter 1, which is 0). The point at u is
// origin + majorRadius cos 2 pi u + minorRadius sin 2 pi u.
typedef struct TVxEllipseData {
    Point3D origin;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 uMin, uMax;
    TVxAttributeSet ellipseAttributeSet;
} TVxEllipseData;

// An ellipsoid: the centre, the semi-axis to the north pole and two
// equatorial semi-axes. The caps and the interior set are kept, not drawn.
typedef struct TVxEllipsoidData {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 uMin, uMax, vMin, vMax;
    TVxCaps caps;
    TVxAttributeSet interiorAttributeSet;
    TVxAttributeSet ellipsoidAttributeSet;
} TVxEllipsoidData;

// A ring: the centre, an axis whose length is the tube's half-thickness
// along it, two radius vectors of the ring's centre line, and the tube's
// radial half-width as a ratio of its half-thickness. The caps and the
// interior set are kept, not drawn.
typedef struct TVxTorusData {
    Point3D origin;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    TVxFloat32 ratio;
    TVxFloat32 uMin, uMax, vMin, vMax;
    TVxCaps caps;
    TVxAttributeSet interiorAttributeSet;
    TVxAttributeSet torusAttributeSet;
} TVxTorusData;

// ---------------------------------------------------------------------------
// Box (face index 0 to 5)

VX_API TVxGeometryObject VxBox_New(const TVxBoxData* boxData);
VX_API TVxStatus VxBox_Submit(const TVxBoxData* boxData, TVxViewObject view);
VX_API TVxStatus VxBox_SetData(TVxGeometryObject box, const TVxBoxData* boxData);
VX_API TVxStatus VxBox_GetData(TVxGeometryObject box, TVxBoxData* boxData);
VX_API TVxStatus VxBox_EmptyData(TVxBoxData* boxData);
VX_API TVxStatus VxBox_SetOrigin(TVxGeometryObject box, const Point3D* origin);
VX_API TVxStatus VxBox_GetOrigin(TVxGeometryObject box, Point3D* origin);
VX_API TVxStatus VxBox_SetOrientation(TVxGeometryObject box, const Vector3D* orientation);
VX_API TVxStatus VxBox_GetOrientation(TVxGeometryObject box, Vector3D* orientation);
VX_API TVxStatus VxBox_SetMajorAxis(TVxGeometryObject box, const Vector3D* majorAxis);
VX_API TVxStatus VxBox_GetMajorAxis(TVxGeometryObject box, Vector3D* majorAxis);
VX_API TVxStatus VxBox_SetMinorAxis(TVxGeometryObject box, const Vector3D* minorAxis);
VX_API TVxStatus VxBox_GetMinorAxis(TVxGeometryObject box, Vector3D* minorAxis);
// Setting a face's set on a box without face sets makes the six entries.
VX_API TVxStatus VxBox_SetFaceAttributeSet(TVxGeometryObject box, TVxUns32 faceIndex,
                                           TVxAttributeSet faceAttributeSet);
// A new reference, or null (result 1) when the face has no set.
VX_API TVxStatus VxBox_GetFaceAttributeSet(TVxGeometryObject box, TVxUns32 faceIndex,
                                           TVxAttributeSet* faceAttributeSet);

// ---------------------------------------------------------------------------
// Cone

VX_API TVxGeometryObject VxCone_New(const TVxConeData* coneData);
VX_API TVxStatus VxCone_Submit(const TVxConeData* coneData, TVxViewObject view);
VX_API TVxStatus VxCone_SetData(TVxGeometryObject cone, const TVxConeData* coneData);
VX_API TVxStatus VxCone_GetData(TVxGeometryObject cone, TVxConeData* coneData);
VX_API TVxStatus VxCone_EmptyData(TVxConeData* coneData);
VX_API TVxStatus VxCone_SetOrigin(TVxGeometryObject cone, const Point3D* origin);
VX_API TVxStatus VxCone_GetOrigin(TVxGeometryObject cone, Point3D* origin);
VX_API TVxStatus VxCone_SetOrientation(TVxGeometryObject cone, const Vector3D* orientation);
VX_API TVxStatus VxCone_GetOrientation(TVxGeometryObject cone, Vector3D* orientation);
VX_API TVxStatus VxCone_SetMajorRadius(TVxGeometryObject cone, const Vector3D* majorRadius);
VX_API TVxStatus VxCone_GetMajorRadius(TVxGeometryObject cone, Vector3D* majorRadius);
VX_API TVxStatus VxCone_SetMinorRadius(TVxGeometryObject cone, const Vector3D* minorRadius);
VX_API TVxStatus VxCone_GetMinorRadius(TVxGeometryObject cone, Vector3D* minorRadius);
VX_API TVxStatus VxCone_SetCaps(TVxGeometryObject cone, TVxCaps caps);
VX_API TVxStatus VxCone_GetCaps(TVxGeometryObject cone, TVxCaps* caps);
VX_API TVxStatus VxCone_SetBottomAttributeSet(TVxGeometryObject cone, TVxAttributeSet bottomAttributeSet);
VX_API TVxStatus VxCone_GetBottomAttributeSet(TVxGeometryObject cone, TVxAttributeSet* bottomAttributeSet);
VX_API TVxStatus VxCone_SetFaceAttributeSet(TVxGeometryObject cone, TVxAttributeSet faceAttributeSet);
VX_API TVxStatus VxCone_GetFaceAttributeSet(TVxGeometryObject cone, TVxAttributeSet* faceAttributeSet);

// ---------------------------------------------------------------------------
// Cylinder

VX_API TVxGeometryObject VxCylinder_New(const TVxCylinderData* cylinderData);
VX_API TVxStatus VxCylinder_Submit(const TVxCylinderData* cylinderData, TVxViewObject view);
VX_API TVxStatus VxCylinder_SetData(TVxGeometryObject cylinder, const TVxCylinderData* cylinderData);
VX_API TVxStatus VxCylinder_GetData(TVxGeometryObject cylinder, TVxCylinderData* cylinderData);
VX_API TVxStatus VxCylinder_EmptyData(TVxCylinderData* cylinderData);
VX_API TVxStatus VxCylinder_SetOrigin(TVxGeometryObject cylinder, const Point3D* origin);
VX_API TVxStatus VxCylinder_GetOrigin(TVxGeometryObject cylinder, Point3D* origin);
VX_API TVxStatus VxCylinder_SetOrientation(TVxGeometryObject cylinder, const Vector3D* orientation);
VX_API TVxStatus VxCylinder_GetOrientation(TVxGeometryObject cylinder, Vector3D* orientation);
VX_API TVxStatus VxCylinder_SetMajorRadius(TVxGeometryObject cylinder, const Vector3D* majorRadius);
VX_API TVxStatus VxCylinder_GetMajorRadius(TVxGeometryObject cylinder, Vector3D* majorRadius);
VX_API TVxStatus VxCylinder_SetMinorRadius(TVxGeometryObject cylinder, const Vector3D* minorRadius);
VX_API TVxStatus VxCylinder_GetMinorRadius(TVxGeometryObject cylinder, Vector3D* minorRadius);
VX_API TVxStatus VxCylinder_SetCaps(TVxGeometryObject cylinder, TVxCaps caps);
VX_API TVxStatus VxCylinder_GetCaps(TVxGeometryObject cylinder, TVxCaps* caps);
VX_API TVxStatus VxCylinder_SetTopAttributeSet(TVxGeometryObject cylinder, TVxAttributeSet topAttributeSet);
VX_API TVxStatus VxCylinder_GetTopAttributeSet(TVxGeometryObject cylinder, TVxAttributeSet* topAttributeSet);
VX_API TVxStatus VxCylinder_SetFaceAttributeSet(TVxGeometryObject cylinder, TVxAttributeSet faceAttributeSet);
VX_API TVxStatus VxCylinder_GetFaceAttributeSet(TVxGeometryObject cylinder,
                                                TVxAttributeSet* faceAttributeSet);
VX_API TVxStatus VxCylinder_SetBottomAttributeSet(TVxGeometryObject cylinder,
                                                  TVxAttributeSet bottomAttributeSet);
VX_API TVxStatus VxCylinder_GetBottomAttributeSet(TVxGeometryObject cylinder,
                                                  TVxAttributeSet* bottomAttributeSet);

// ---------------------------------------------------------------------------
// Disk

VX_API TVxGeometryObject VxDisk_New(const TVxDiskData* diskData);
VX_API TVxStatus VxDisk_Submit(const TVxDiskData* diskData, TVxViewObject view);
VX_API TVxStatus VxDisk_SetData(TVxGeometryObject disk, const TVxDiskData* diskData);
VX_API TVxStatus VxDisk_GetData(TVxGeometryObject disk, TVxDiskData* diskData);
VX_API TVxStatus VxDisk_EmptyData(TVxDiskData* diskData);
VX_API TVxStatus VxDisk_SetOrigin(TVxGeometryObject disk, const Point3D* origin);
VX_API TVxStatus VxDisk_GetOrigin(TVxGeometryObject disk, Point3D* origin);
VX_API TVxStatus VxDisk_SetMajorRadius(TVxGeometryObject disk, const Vector3D* majorRadius);
VX_API TVxStatus VxDisk_GetMajorRadius(TVxGeometryObject disk, Vector3D* majorRadius);
VX_API TVxStatus VxDisk_SetMinorRadius(TVxGeometryObject disk, const Vector3D* minorRadius);
VX_API TVxStatus VxDisk_GetMinorRadius(TVxGeometryObject disk, Vector3D* minorRadius);

// ---------------------------------------------------------------------------
// Ellipse (a duplicate shares the attribute set)

VX_API TVxGeometryObject VxEllipse_New(const TVxEllipseData* ellipseData);
VX_API TVxStatus VxEllipse_Submit(const TVxEllipseData* ellipseData, TVxViewObject view);
VX_API TVxStatus VxEllipse_SetData(TVxGeometryObject ellipse, const TVxEllipseData* ellipseData);
VX_API TVxStatus VxEllipse_GetData(TVxGeometryObject ellipse, TVxEllipseData* ellipseData);
VX_API TVxStatus VxEllipse_EmptyData(TVxEllipseData* ellipseData);
VX_API TVxStatus VxEllipse_SetOrigin(TVxGeometryObject ellipse, const Point3D* origin);
VX_API TVxStatus VxEllipse_GetOrigin(TVxGeometryObject ellipse, Point3D* origin);
VX_API TVxStatus VxEllipse_SetMajorRadius(TVxGeometryObject ellipse, const Vector3D* majorRadius);
VX_API TVxStatus VxEllipse_GetMajorRadius(TVxGeometryObject ellipse, Vector3D* majorRadius);
VX_API TVxStatus VxEllipse_SetMinorRadius(TVxGeometryObject ellipse, const Vector3D* minorRadius);
VX_API TVxStatus VxEllipse_GetMinorRadius(TVxGeometryObject ellipse, Vector3D* minorRadius);

// ---------------------------------------------------------------------------
// Ellipsoid

VX_API TVxGeometryObject VxEllipsoid_New(const TVxEllipsoidData* ellipsoidData);
VX_API TVxStatus VxEllipsoid_Submit(const TVxEllipsoidData* ellipsoidData, TVxViewObject view);
VX_API TVxStatus VxEllipsoid_SetData(TVxGeometryObject ellipsoid, const TVxEllipsoidData* ellipsoidData);
VX_API TVxStatus VxEllipsoid_GetData(TVxGeometryObject ellipsoid, TVxEllipsoidData* ellipsoidData);
VX_API TVxStatus VxEllipsoid_EmptyData(TVxEllipsoidData* ellipsoidData);
VX_API TVxStatus VxEllipsoid_SetOrigin(TVxGeometryObject ellipsoid, const Point3D* origin);
VX_API TVxStatus VxEllipsoid_GetOrigin(TVxGeometryObject ellipsoid, Point3D* origin);
VX_API TVxStatus VxEllipsoid_SetOrientation(TVxGeometryObject ellipsoid, const Vector3D* orientation);
VX_API TVxStatus VxEllipsoid_GetOrientation(TVxGeometryObject ellipsoid, Vector3D* orientation);
VX_API TVxStatus VxEllipsoid_SetMajorRadius(TVxGeometryObject ellipsoid, const Vector3D* majorRadius);
VX_API TVxStatus VxEllipsoid_GetMajorRadius(TVxGeometryObject ellipsoid, Vector3D* majorRadius);
VX_API TVxStatus VxEllipsoid_SetMinorRadius(TVxGeometryObject ellipsoid, const Vector3D* minorRadius);
VX_API TVxStatus VxEllipsoid_GetMinorRadius(TVxGeometryObject ellipsoid, Vector3D* minorRadius);

// ---------------------------------------------------------------------------
// Torus

VX_API TVxGeometryObject VxTorus_New(const TVxTorusData* torusData);
VX_API TVxStatus VxTorus_Submit(const TVxTorusData* torusData, TVxViewObject view);
VX_API TVxStatus VxTorus_SetData(TVxGeometryObject torus, const TVxTorusData* torusData);
VX_API TVxStatus VxTorus_GetData(TVxGeometryObject torus, TVxTorusData* torusData);
VX_API TVxStatus VxTorus_EmptyData(TVxTorusData* torusData);
VX_API TVxStatus VxTorus_SetOrigin(TVxGeometryObject torus, const Point3D* origin);
VX_API TVxStatus VxTorus_GetOrigin(TVxGeometryObject torus, Point3D* origin);
VX_API TVxStatus VxTorus_SetOrientation(TVxGeometryObject torus, const Vector3D* orientation);
VX_API TVxStatus VxTorus_GetOrientation(TVxGeometryObject torus, Vector3D* orientation);
VX_API TVxStatus VxTorus_SetMajorRadius(TVxGeometryObject torus, const Vector3D* majorRadius);
VX_API TVxStatus VxTorus_GetMajorRadius(TVxGeometryObject torus, Vector3D* majorRadius);
VX_API TVxStatus VxTorus_SetMinorRadius(TVxGeometryObject torus, const Vector3D* minorRadius);
VX_API TVxStatus VxTorus_GetMinorRadius(TVxGeometryObject torus, Vector3D* minorRadius);
VX_API TVxStatus VxTorus_SetRatio(TVxGeometryObject torus, TVxFloat32 ratio);
VX_API TVxStatus VxTorus_GetRatio(TVxGeometryObject torus, TVxFloat32* ratio);

#endif
