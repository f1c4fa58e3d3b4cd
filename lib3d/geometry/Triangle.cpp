// Triangle: three vertices and a triangle set; the end point of every
// decomposition into surfaces.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// Binds the geometry type, so the finder that goes into the kind below needs only the pick type.
TVxFunctionPointer iTriangle_PickMethodFinder(TVxMethodType pickType) {
    return EiGeometryPick_GetMethod(kVxGeometryTypeTriangle, pickType);
}

struct iTriangleKind : EiFixedVertexKind<TVxTriangleData, 3, &TVxTriangleData::triangleAttributeSet> {
    static constexpr TVxObjectType kType = kVxGeometryTypeTriangle;
    static constexpr const char* kName = "Triangle";
    static constexpr EiGeometryDecomposeMethod kDecompose = nullptr;
    static constexpr TVxMetaHandler kPickFinder = iTriangle_PickMethodFinder;
};

using iTriangle = EiGeometryKind<iTriangleKind>;

} // namespace

TVxStatus EiTriangle_RegisterClass() {
    return iTriangle::Register();
}
Object* EiTriangle_New(const TVxTriangleData* data) {
    return iTriangle::NewObject(data);
}
TVxStatus EiTriangle_Submit(Object* view, const TVxTriangleData* data) {
    // The template takes the data first and the view second, the reverse of this function.
    return iTriangle::Submit(data, view);
}
TVxStatus EiTriangle_EmptyData(TVxTriangleData* data) {
    return iTriangle::EmptyData(data);
}

// The plane holds the points where normal · point + constant = 0. Only the triangle's own set can
// supply the normal; normals in the vertices' sets are not consulted.
TVxStatus EiTriangle_GetPlaneEquation(Object* /*triangle*/, const TVxTriangleData* data,
                                      TVxPlaneEquation* plane) {
    // The null test must come first, so that the lookup runs only on an existing set. A normal
    // found here is used as stored, without normalizing.
    if (data->triangleAttributeSet == nullptr ||
        !EiAttributeSet_Get(data->triangleAttributeSet, kVxAttributeTypeNormal, &plane->normal)) {
        const Point3D& p0 = data->vertices[0].point;
        // Vertex order decides the side the normal faces: swapping two vertices negates it.
        EiPoint3D_CrossProductTri(&p0, &data->vertices[1].point, &data->vertices[2].point, &plane->normal);
        EiVector3D_Normalize(&plane->normal, &plane->normal);
    }
    const Point3D& p0 = data->vertices[0].point;
    // Puts vertex 0 on the plane: normal (0, 0, 1) and p0 (2, 3, 5) give -5, hence z = 5.
    plane->constant = -(plane->normal.x * p0.x + plane->normal.y * p0.y + plane->normal.z * p0.z);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exported triangle interface

EI_GEOMETRY_DATA_EXPORTS(Triangle, iTriangle, TVxTriangleData)
EI_GEOMETRY_VERTEX_EXPORTS(Triangle, iTriangle)
