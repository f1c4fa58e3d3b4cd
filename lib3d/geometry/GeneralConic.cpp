// What the conic classes share: the subdivision counts a view's
// SubdivisionStyle asks of a conic, the tables of fractions, sines and
// cosines that each class keeps for its last counts, the grid and fan
// TriMeshes their decompositions build, and their kept pieces.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiConic.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiView.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr const char* kiCountsName = "EiGeneralConic_GetSubdivisionValues";
// The float value of 1 / pi; pi enters the counts as 1 / kiInversePi.
constexpr TVxFloat32 kiInversePi = 0.31830987f;
constexpr TVxFloat32 kiTwoPi = 6.2831855f;
constexpr TVxFloat32 kiPi = 3.1415927f;
// The screen-space count of a view that gives no pixel size.
constexpr TVxUns32 kiCountWithoutPixels = 21;

// nearest(x) = trunc(x + 0.5), kept as the low 32 bits of its 64-bit value
// (so that a negative count wraps to a huge one and is clamped to the
// maximum). A value that is not finite or lies beyond the 64-bit range
// gives 0: the minimum after the clamps.
TVxUns32 iNearest(TVxFloat32 x) {
    const TVxFloat32 t = x + 0.5f;
    constexpr TVxFloat32 kLimit = 9.223372e18f; // 2^63
    if (!(t > -kLimit && t < kLimit)) {
        return 0;
    }
    return static_cast<TVxUns32>(static_cast<uint64_t>(static_cast<int64_t>(t)));
}

// 2 pi n / d and pi n / d.
TVxFloat32 iTwoPiTimes(TVxFloat32 n, TVxFloat32 d) {
    return 2.0f * n / (d * kiInversePi);
}
TVxFloat32 iPiTimes(TVxFloat32 n, TVxFloat32 d) {
    return n / (d * kiInversePi);
}

struct iRange {
    TVxObjectType type;
    TVxUns32 uLow, uHigh, vLow, vHigh;
};

constexpr iRange kiRanges[] = {
    {kVxGeometryTypeCone, 4, 100, 2, 100},      {kVxGeometryTypeCylinder, 4, 100, 2, 2},
    {kVxGeometryTypeDisk, 4, 100, 2, 100},      {kVxGeometryTypeEllipse, 4, 100, 0, UINT32_MAX},
    {kVxGeometryTypeEllipsoid, 4, 100, 3, 100}, {kVxGeometryTypeTorus, 4, 100, 4, 100},
};

TVxFloat32 iSquaredDistance(const Point3D& a, const Point3D& b) {
    const TVxFloat32 x = a.x - b.x;
    const TVxFloat32 y = a.y - b.y;
    const TVxFloat32 z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The width in pixels the geometry is seen through: the pane's when it is
// active, else the draw context's (validated first, so that it is current);
// false when the draw context cannot give it.
bool iPixelWidth(Object* drawContext, TVxFloat32* width) {
    const EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    if (context->paneState) {
        *width = context->pane.max.x - context->pane.min.x + 1.0f;
        return true;
    }
    TVxUns32 deviceWidth = 0;
    TVxUns32 deviceHeight = 0;
    if (!EiDrawContext_GetWindowSize(drawContext, &deviceWidth, &deviceHeight)) {
        return false;
    }
    *width = static_cast<TVxFloat32>(deviceWidth);
    return true;
}

// From the camera's placement: the distance along the line of sight to the
// far side of the geometry (origin at its centre, extent its radius).
TVxFloat32 iBearingDistance(const TVxCameraPlacement& placement, const Point3D& origin, TVxFloat32 extent) {
    Vector3D sight;
    EiPoint3D_Subtract(&placement.pointOfInterest, &placement.cameraLocation, &sight);
    EiVector3D_Normalize(&sight, &sight);
    Vector3D toOrigin;
    EiPoint3D_Subtract(&origin, &placement.cameraLocation, &toOrigin);
    const TVxFloat32 distance = EiVector3D_Dot(&sight, &toOrigin) + extent;
    if (distance < 0) {
        // The counts still follow from the distance, through the clamps.
        EiError_Post(kVxErrorInternalError, EiError_Format("%s: Negative bearing distance", kiCountsName));
    }
    return distance;
}

// The world length of one pixel at the geometry under the view's camera;
// false for a camera of a kind that defines none (or no camera).
bool iPixelLength(Object* view, TVxFloat32 width, const Point3D& origin, TVxFloat32 extent,
                  TVxFloat32* length) {
    Object* camera = nullptr;
    EiView_GetCamera(view, &camera);
    if (camera == nullptr) {
        return false;
    }
    bool known = true;
    const ObjectClass* cameraClass = camera->theClass;
    if (EiObjectClass_IsType(cameraClass, kVxCameraTypeOrthographic)) {
        TVxOrthographicCameraData data{};
        EiOrthographicCamera_GetData(camera, &data);
        *length = (data.top - data.bottom) / width;
    } else if (EiObjectClass_IsType(cameraClass, kVxCameraTypeViewAngleAspect)) {
        TVxViewAngleAspectCameraData data{};
        EiViewAngleAspectCamera_GetData(camera, &data);
        const TVxFloat32 distance = iBearingDistance(data.cameraData.placement, origin, extent);
        *length = 2.0f * distance * std::tan(data.fov / 2.0f) / width;
    } else if (EiObjectClass_IsType(cameraClass, kVxCameraTypeViewPlane)) {
        TVxViewPlaneCameraData data{};
        EiViewPlaneCamera_GetData(camera, &data);
        const TVxFloat32 distance = iBearingDistance(data.cameraData.placement, origin, extent);
        *length = 2.0f * distance * (data.halfHeightAtViewPlane / data.viewPlane) / width;
    } else {
        known = false;
    }
    EiObject_Dispose(camera);
    return known;
}

} // namespace

void EiGeneralConic_ClampSubdivisionValues(TVxObjectType type, TVxUns32* uCount, TVxUns32* vCount) {
    for (const iRange& range : kiRanges) {
        if (range.type == type) {
            *uCount = std::clamp(*uCount, range.uLow, range.uHigh);
            *vCount = std::clamp(*vCount, range.vLow, range.vHigh);
            return;
        }
    }
}

TVxStatus EiGeneralConic_GetSubdivisionValues(Object* view, TVxObjectType type, const void* /*data*/,
                                              const Point3D* origin, const Vector3D* orientation,
                                              const Vector3D* majorRadius, const Vector3D* minorRadius,
                                              TVxFloat32 ratio, TVxUns32* uCount, TVxUns32* vCount) {
    SubdivisionStyleData style{};
    if (!EiView_GetSubdivisionStyleState(view, &style)) {
        return kVxFailure;
    }
    const auto done = [&](TVxUns32 u, TVxUns32 v) {
        *uCount = u;
        *vCount = v;
        EiGeneralConic_ClampSubdivisionValues(type, uCount, vCount);
        return kVxSuccess;
    };
    if (style.method == kVxSubdivisionMethodConstant) {
        return done(iNearest(style.c1) + 1, iNearest(style.c2) + 1);
    }
    TVxFloat32 pixelWidth = 0;
    if (style.method == kVxSubdivisionMethodScreenSpace) {
        Object* drawContext = nullptr;
        EiView_GetDrawContext(view, &drawContext);
        const bool sized = drawContext != nullptr && iPixelWidth(drawContext, &pixelWidth);
        if (drawContext != nullptr) {
            EiObject_Dispose(drawContext);
        }
        if (!sized) {
            return done(kiCountWithoutPixels, kiCountWithoutPixels);
        }
    }
    Matrix4x4 localToWorld;
    if (!EiView_GetLocalToWorldMatrixState(view, &localToWorld)) {
        EiError_Post(kVxErrorInternalError,
                     EiError_Format("%s: Could not get localToWorld matrix", kiCountsName));
        return kVxFailure;
    }

    // The squared world lengths of the three vectors.
    Point3D center;
    EiPoint3D_Transform(origin, &localToWorld, &center);
    const auto squaredLength = [&](const Vector3D* vector) {
        Point3D end;
        EiPoint3D_Vector3D_Add(origin, vector, &end);
        EiPoint3D_Transform(&end, &localToWorld, &end);
        return iSquaredDistance(end, center);
    };
    const TVxFloat32 a2 = squaredLength(orientation);
    const TVxFloat32 major2 = squaredLength(majorRadius);
    const TVxFloat32 minor2 = squaredLength(minorRadius);
    const TVxFloat32 axis = std::sqrt(a2);
    const TVxFloat32 radius = std::sqrt(std::max(major2, minor2));
    const bool axisLongest = std::max({a2, major2, minor2}) == a2;

    TVxFloat32 extent = 0;
    switch (type) {
    case kVxGeometryTypeCone:
    case kVxGeometryTypeEllipsoid:
        extent = std::sqrt(std::max({a2, major2, minor2}));
        break;
    case kVxGeometryTypeTorus:
        extent = std::max({axis, std::sqrt(major2) + ratio * axis, std::sqrt(minor2) + ratio * axis});
        break;
    default: // Cylinder, Disk, Ellipse
        extent = radius;
        break;
    }

    // The angle step: world-space lengths (any method but the two others
    // counts as WorldSpace), or pixels under the camera.
    TVxFloat32 step = style.c1 / extent;
    if (style.method == kVxSubdivisionMethodScreenSpace) {
        TVxFloat32 pixel = 0;
        if (!iPixelLength(view, pixelWidth, center, extent, &pixel)) {
            return done(kiCountWithoutPixels, kiCountWithoutPixels);
        }
        step = style.c1 * pixel / extent;
    }

    const TVxUns32 around = iNearest(iTwoPiTimes(1, step)) + 1;
    switch (type) {
    case kVxGeometryTypeCone:
        return axisLongest ? done(iNearest(iTwoPiTimes(radius, step * axis)) + 1, iNearest(1 / step) + 1)
                           : done(around, iNearest(axis / (radius * step)) + 1);
    case kVxGeometryTypeCylinder:
        return done(around, 2);
    case kVxGeometryTypeEllipsoid:
        return axisLongest
                   ? done(iNearest(iTwoPiTimes(radius, axis * step)) + 1, iNearest(iPiTimes(1, step)) + 1)
                   : done(around, iNearest(iPiTimes(axis, radius * step)) + 1);
    case kVxGeometryTypeTorus:
        return axisLongest ? done(iNearest(iTwoPiTimes(radius, axis * step)) + 1, around)
                           : done(around, iNearest(iTwoPiTimes(axis, radius * step)) + 1);
    default: // Disk, Ellipse
        return done(around, around);
    }
}

// ---------------------------------------------------------------------------
// Tables

void EiConicTables_Free(EiConicTables* tables) {
    EiMem_Free(tables->uFraction);
    *tables = EiConicTables{};
}

TVxStatus EiConicTables_Build(EiConicTables* tables, TVxUns32 uCount, TVxUns32 vCount, EiConicRows rows) {
    if (tables->uFraction != nullptr && tables->uCount == uCount && tables->vCount == vCount) {
        return kVxSuccess;
    }
    EiConicTables_Free(tables);
    const size_t vArrays = rows == kEiConicRowsPlain ? 1 : 3;
    auto* block = static_cast<TVxFloat32*>(
        EiMem_Allocate(sizeof(TVxFloat32) * (3 * size_t{uCount} + vArrays * vCount)));
    if (block == nullptr) {
        return kVxFailure;
    }
    tables->uFraction = block;
    tables->uSin = tables->uFraction + uCount;
    tables->uCos = tables->uSin + uCount;
    tables->vFraction = tables->uCos + uCount;
    if (rows != kEiConicRowsPlain) {
        tables->vSin = tables->vFraction + vCount;
        tables->vCos = tables->vSin + vCount;
    }
    // The angle is the float turn times the float fraction, rounded once.
    const auto fill = [](TVxUns32 count, TVxFloat32 turn, TVxFloat32* fraction, TVxFloat32* sine,
                         TVxFloat32* cosine) {
        for (TVxUns32 i = 0; i < count; ++i) {
            fraction[i] = static_cast<TVxFloat32>(double(i) / double(count - 1));
            if (sine != nullptr) {
                const auto angle = static_cast<TVxFloat32>(double(turn) * double(fraction[i]));
                sine[i] = static_cast<TVxFloat32>(std::sin(double(angle)));
                cosine[i] = static_cast<TVxFloat32>(std::cos(double(angle)));
            }
        }
    };
    fill(uCount, kiTwoPi, tables->uFraction, tables->uSin, tables->uCos);
    fill(vCount, rows == kEiConicRowsHalfTurn ? kiPi : kiTwoPi, tables->vFraction, tables->vSin,
         tables->vCos);
    tables->uCount = uCount;
    tables->vCount = vCount;
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// TriMesh layouts

namespace {

struct iAttributeArray {
    TVxAttributeType type;
    size_t size;
};

// The attribute arrays of one kind; the count is set first, so that an
// emptying after a failure frees what was made.
TVxStatus iNewAttributes(std::initializer_list<iAttributeArray> arrays, TVxUns32 count,
                         TVxTriMeshAttributeData** attributes, TVxUns32* numTypes) {
    *attributes = static_cast<TVxTriMeshAttributeData*>(
        EiMem_AllocateClear(sizeof(TVxTriMeshAttributeData) * arrays.size()));
    if (*attributes == nullptr) {
        return kVxFailure;
    }
    *numTypes = static_cast<TVxUns32>(arrays.size());
    TVxTriMeshAttributeData* attribute = *attributes;
    for (const iAttributeArray& array : arrays) {
        attribute->attributeType = array.type;
        if ((attribute->data = EiMem_Allocate(array.size * count)) == nullptr) {
            return kVxFailure;
        }
        ++attribute;
    }
    return kVxSuccess;
}

TVxTriMeshData* iNewMesh(TVxUns32 numPoints, TVxUns32 numEdges, TVxUns32 numTriangles) {
    auto* mesh = static_cast<TVxTriMeshData*>(EiMem_Allocate(sizeof(TVxTriMeshData)));
    if (mesh == nullptr || !EiGeneralConic_NewTriMeshData(numPoints, numEdges, numTriangles, mesh)) {
        return nullptr;
    }
    return mesh;
}

Vector3D* iVertexNormals(const TVxTriMeshData* mesh) {
    return static_cast<Vector3D*>(mesh->vertexAttributeTypes[0].data);
}
Param2D* iVertexUVs(const TVxTriMeshData* mesh) {
    return static_cast<Param2D*>(mesh->vertexAttributeTypes[1].data);
}
Vector3D* iTriangleNormals(const TVxTriMeshData* mesh) {
    return static_cast<Vector3D*>(mesh->triangleAttributeTypes[0].data);
}

// The unit Newell normals of a cell's quadrilateral (a, b, c, d) and of a
// triangle (a, b, c), in closed form: the Newell sums of a quadrilateral are
// the cross product of its diagonals, those of a triangle that of two edges.
Vector3D iCellNormal(const Point3D* points, TVxUns32 a, TVxUns32 b, TVxUns32 c, TVxUns32 d) {
    return EiConic_Unit(
        EiConic_Cross(EiConic_Difference(points[c], points[a]), EiConic_Difference(points[d], points[b])));
}
Vector3D iTriangleNormal(const Point3D* points, const TVxUns32 corners[3]) {
    const Point3D& a = points[corners[0]];
    return EiConic_Unit(
        EiConic_Cross(EiConic_Difference(points[corners[1]], a), EiConic_Difference(points[corners[2]], a)));
}

} // namespace

TVxStatus EiGeneralConic_NewTriMeshData(TVxUns32 numPoints, TVxUns32 numEdges, TVxUns32 numTriangles,
                                        TVxTriMeshData* data) {
    if (!EiTriMeshData_Allocate(numPoints, numEdges, numTriangles, data)) {
        return kVxFailure;
    }
    if (!iNewAttributes(
            {{kVxAttributeTypeNormal, sizeof(Vector3D)}, {kVxAttributeTypeSurfaceUV, sizeof(Param2D)}},
            numPoints, &data->vertexAttributeTypes, &data->numVertexAttributeTypes) ||
        !iNewAttributes({{kVxAttributeTypeNormal, sizeof(Vector3D)}}, numTriangles,
                        &data->triangleAttributeTypes, &data->numTriangleAttributeTypes)) {
        EiTriMeshData_Empty(data);
        EiMem_Free(data);
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxTriMeshData* EiGeneralConic_NewGrid(const EiConicTables* tables, TVxBoolean wrapsRows,
                                       EiConicVertexRoutine vertex, const void* data) {
    const TVxUns32 nu = tables->uCount;
    const TVxUns32 nv = tables->vCount;
    const TVxUns32 numTriangles = 2 * (nu - 1) * (nv - 1);
    TVxTriMeshData* mesh =
        iNewMesh(nu * nv, wrapsRows ? numTriangles : (nu - 1) * (2 * nv - 1), numTriangles);
    if (mesh == nullptr) {
        return nullptr;
    }
    Point3D* points = mesh->points;
    Vector3D* normals = iVertexNormals(mesh);
    Param2D* uvs = iVertexUVs(mesh);
    for (TVxUns32 j = 0; j < nv; ++j) {
        for (TVxUns32 i = 0; i < nu; ++i) {
            const TVxUns32 p = j * nu + i;
            vertex(data, tables, i, j, &points[p], &normals[p], &uvs[p]);
        }
    }

    // Two triangles per cell between corner A and the corner B above it;
    // the edge left of a cell borders the previous triangle (in column 0
    // the row's last), the edge below it the second triangle of the cell
    // below (in row 0 none, or for a wrapping grid the last row's).
    const auto rowTriangles = static_cast<TVxInt32>(2 * (nu - 1));
    Vector3D* triangleNormals = iTriangleNormals(mesh);
    TVxTriMeshEdgeData* edge = mesh->edges;
    TVxInt32 t = 0;
    for (TVxUns32 j = 0; j + 1 < nv; ++j) {
        for (TVxUns32 i = 0; i + 1 < nu; ++i, t += 2) {
            const TVxUns32 a = j * nu + i;
            const TVxUns32 b = a + nu;
            mesh->triangles[t] = {{a, a + 1, b}};
            mesh->triangles[t + 1] = {{a + 1, b + 1, b}};
            triangleNormals[t] = triangleNormals[t + 1] = iCellNormal(points, a, a + 1, b + 1, b);
            const TVxInt32 left = i == 0 ? t + rowTriangles - 1 : t - 1;
            const TVxInt32 below =
                j > 0       ? t - rowTriangles + 1
                : wrapsRows ? rowTriangles * static_cast<TVxInt32>(nv - 2) + 2 * static_cast<TVxInt32>(i) + 1
                            : -1;
            *edge++ = {{a, b}, {left, t}};
            *edge++ = {{a, a + 1}, {t, below}};
            if (!wrapsRows && j + 2 == nv) {
                *edge++ = {{b + 1, b}, {t + 1, -1}};
            }
        }
    }
    EiTriMeshData_ComputeBounds(mesh);
    return mesh;
}

TVxTriMeshData* EiGeneralConic_NewFan(const EiConicTables* tables, EiConicFan winding,
                                      EiConicVertexRoutine vertex, const void* data) {
    const TVxUns32 n = tables->uCount;
    TVxTriMeshData* mesh = iNewMesh(n, 2 * (n - 1), n - 1);
    if (mesh == nullptr) {
        return nullptr;
    }
    Point3D* points = mesh->points;
    Vector3D* normals = iVertexNormals(mesh);
    Param2D* uvs = iVertexUVs(mesh);
    // The centre, then the rim without its closing duplicate.
    vertex(data, tables, n, 0, &points[0], &normals[0], &uvs[0]);
    for (TVxUns32 k = 0; k + 1 < n; ++k) {
        vertex(data, tables, k, 0, &points[k + 1], &normals[k + 1], &uvs[k + 1]);
    }
    Vector3D* triangleNormals = iTriangleNormals(mesh);
    TVxTriMeshEdgeData* edge = mesh->edges;
    for (TVxUns32 i = 1; i < n; ++i) {
        const TVxUns32 next = i + 1 < n ? i + 1 : 1;
        const auto t = static_cast<TVxInt32>(i - 1);
        const TVxInt32 previous = i == 1 ? static_cast<TVxInt32>(n - 2) : t - 1;
        const bool bottom = winding == kEiConicFanBottom;
        mesh->triangles[t] =
            bottom ? TVxTriMeshTriangleData{{0, next, i}} : TVxTriMeshTriangleData{{0, i, next}};
        triangleNormals[t] = iTriangleNormal(points, mesh->triangles[t].pointIndices);
        *edge++ = {{0, i}, {t, previous}};
        *edge++ = bottom ? TVxTriMeshEdgeData{{next, i}, {t, -1}} : TVxTriMeshEdgeData{{i, next}, {t, -1}};
    }
    EiTriMeshData_ComputeBounds(mesh);
    return mesh;
}

// ---------------------------------------------------------------------------
// Kept pieces

void EiConicPrivate_Discard(EiGeometryPrivate* base) {
    auto* instance = static_cast<EiConicPrivate*>(base);
    for (Object*& piece : instance->pieces) {
        if (piece != nullptr) {
            EiObject_Dispose(piece);
            piece = nullptr;
        }
    }
    instance->uCount = 0;
    instance->vCount = 0;
    EiGeometryPrivate_Discard(base);
}

TVxStatus EiConicPrivate_SubmitPieces(const EiConicPrivate* instance, Object* view) {
    for (Object* piece : instance->pieces) {
        if (piece != nullptr && !EiGeometry_SubmitObject(piece, view)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}
