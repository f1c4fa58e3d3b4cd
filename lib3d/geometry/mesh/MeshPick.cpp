// The Mesh's own pick methods: picked whole (the nearest face under the
// point) or by parts, as the view's pick-parts style asks. Every vertex,
// edge or face part found becomes a hit of its own, sorted at once, with
// its part object when the pick asks for shape parts.
//
// The scan state lives in the running method's frame, so a pick started
// from inside another (an idle callback, say) cannot disturb it.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMeshDecompose.h"
#include "lib3d/view/EiPick.h"

#include <cmath>

namespace {

// Bound for nearly zero in the scan: a ray along a triangle's plane, a hit behind the ray's origin
// and an edge seen end-on are told by it.
constexpr TVxFloat32 kiTiny = 1.1920929e-7f; // 2^-23

enum : TVxUns32 { kiPartVertex = 1, kiPartFace = 2, kiPartEdge = 3 };

// element is an EiMeshElement for a vertex or face and an EiMeshEdge for an edge; kind says which,
// and iNewHitShapePart casts by it, so the two must be set together.
struct iPart {
    TVxUns32 kind;
    EiMeshComponent* component;
    void* element;
    TVxUns32 bit; // the pick-parts bit, the hit's sort key
};

// The mesh's triangulated form, kept in the mesh's parked slot between
// picks: the first pick after an edit builds it, the picks after it use it
// while the mesh keeps its topology and sets. Every such edit disposes it
// (EiMesh_DisposeDecomposition), and a set edited in place is caught by its
// stamp. A vertex move keeps it, as its points are the mesh's own
// coordinates; only the planes of the faces moved are made afresh. The
// build numbers the faces that have triangles first; the mesh's own
// numbering is put back at once.
class iPickForm {
public:
    explicit iPickForm(EiMeshPrivate* mesh) : mesh_(mesh) {}
    bool Build() {
        Object*& kept = mesh_->parkedDecomposition;
        // The last edit index takes no mesh and is compared first; only when some set was edited
        // after the stamp are this mesh's own sets looked through.
        if (kept != nullptr && EiAttributeSet_GetLastEditIndex() > EiFullDecomp_GetData(kept)->stamp &&
            EiMesh_SetsEditedAfter(mesh_, EiFullDecomp_GetData(kept)->stamp)) {
            EiObject_DisposeAndClear(&kept);
        }
        if (kept == nullptr) {
            const bool built = EiMesh_GetDecomposition(mesh_, &kept) != kVxFailure;
            // Runs on failure too, since the build may already have given the faces its own
            // numbers. It leaves scratchIndex alone, which iFaceTriangles needs for as long as the
            // form is kept.
            EiMesh_RenumberAll(mesh_);
            if (!built) {
                return false;
            }
        }
        EiMesh_RefreshFaceNormals(mesh_); // gives the form up when memory runs out
        return kept != nullptr;
    }
    const TVxFullDecompData* Data() const { return EiFullDecomp_GetData(mesh_->parkedDecomposition); }

private:
    EiMeshPrivate* mesh_;
};

// Answers the zero vector for a face that is not real or has no plane, so that the sums below can
// add it without a test.
Vector3D iFaceNormal(const EiMeshElement* face) {
    TVxPlaneEquation plane{};
    if (EiMesh_IsReal(face) && EiMesh_GetFacePlaneEquation(face, &plane)) {
        return plane.normal;
    }
    return {0, 0, 0};
}

Vector3D iAdd(const Vector3D& a, const Vector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// A normal in the vertex's set wins; otherwise the normals of the faces around it are summed.
// Normals (1, 0, 0), (0, 1, 0) and (0, 0, 1) give (1, 1, 1). The length is left as it comes: the
// point pick normalizes after its transform and sets no normal when the sum is zero.
Vector3D iVertexNormal(EiMeshElement* vertex) {
    Vector3D normal{0, 0, 0};
    if (vertex->attributeSet != nullptr &&
        EiAttributeSet_Get(vertex->attributeSet, kVxAttributeTypeNormal, &normal)) {
        return normal;
    }
    TVxMeshIterator it;
    for (EiMeshElement* f = EiMesh_FirstVertexFace(vertex, &it); f != nullptr;
         f = EiMesh_NextVertexFace(&it)) {
        normal = iAdd(normal, iFaceNormal(f));
    }
    return normal;
}

Vector3D iEdgeNormal(const EiMeshEdge* edge) {
    // A side without a face (the open side of a boundary edge) adds nothing.
    return iAdd(iFaceNormal(edge->rings[1]->owner), iFaceNormal(edge->rings[3]->owner));
}

Point3D iFrustum(const Point3D& p, const Matrix4x4& m) {
    Point3D f;
    EiPoint3D_Transform(&p, &m, &f);
    return f;
}

TVxFloat32 iDistance2(TVxFloat32 x, TVxFloat32 y, const Point2D& v) {
    return (x - v.x) * (x - v.x) + (y - v.y) * (y - v.y);
}

// The visible part of an edge in frustum space; false when none shows.
bool iVisibleEdge(const EiMeshEdge* edge, const Matrix4x4& localToFrustum, Point3D frustum[2]) {
    Point3D visible[2];
    if (!EiPick_ClipSegment(&edge->rings[0]->owner->coordinates, &edge->rings[2]->owner->coordinates,
                            &localToFrustum, visible)) {
        return false;
    }
    // The clipped ends come back in local space and still need the transform.
    frustum[0] = iFrustum(visible[0], localToFrustum);
    frustum[1] = iFrustum(visible[1], localToFrustum);
    return true;
}

// The triangles of a face in the triangulated form: [first, end).
void iFaceTriangles(const TVxFullDecompData* form, const EiMeshElement* face, TVxUns32* first,
                    TVxUns32* end) {
    *first = *end = 0;
    // A face without triangles has -1 here and gets the empty range [0, 0).
    if (face->scratchIndex < 0 || TVxUns32(face->scratchIndex) >= form->numTriangles) {
        return;
    }
    *first = TVxUns32(face->scratchIndex);
    *end = *first + 1;
    // With faceStart values 1, 0, 1 a face starting at 0 gets [0, 2) and one starting at 2 gets
    // [2, 3), where the array's end stops the walk.
    while (*end < form->numTriangles && form->triangles[*end].faceStart == 0) {
        ++*end;
    }
}

// What the point scan reports with each part.
struct iPointPart {
    iPart part;
    Point3D local;
    Vector3D normal;
    Param2D uv;
    bool uvValid;
};

// What the scan needs for one pick: v and the squared tolerances are measured in the x and y of
// frustum space, the ray in the mesh's local space, with its direction brought to unit length
// before the scan starts.
struct iPointScan {
    Point2D v;
    TVxFloat32 vertexTolerance2;
    TVxFloat32 edgeTolerance2;
    Matrix4x4 localToFrustum;
    Point3D origin; // local ray
    Vector3D direction;
    TVxPickParts parts;
    bool wantsUV;
};

// The ray against one triangle of the form: the hit point and its weights.
bool iRayHitsTriangle(const iPointScan& scan, const Point3D p[3], Point3D* h, TVxFloat32 w[3]) {
    Vector3D e1;
    Vector3D e2;
    Vector3D n;
    EiPoint3D_Subtract(&p[1], &p[0], &e1);
    EiPoint3D_Subtract(&p[2], &p[0], &e2);
    // n keeps its raw length, twice the triangle's area, so a triangle without area gives nd = 0
    // and is refused before the division.
    EiVector3D_Cross(&e1, &e2, &n);
    const TVxFloat32 nd = EiVector3D_Dot(&n, &scan.direction);
    if (std::fabs(nd) <= kiTiny) {
        return false;
    }
    // Solves n . (origin + t * direction) = n . p[0] for t. A triangle in the plane z = 0 with n =
    // (0, 0, 1), seen from z = 5 along (0, 0, -1), gives nd = -1 and t = (0 - 5) / -1 = 5.
    const TVxFloat32 t = ((n.x * p[0].x + n.y * p[0].y + n.z * p[0].z) -
                          (n.x * scan.origin.x + n.y * scan.origin.y + n.z * scan.origin.z)) /
                         nd;
    if (t <= -kiTiny) {
        return false;
    }
    *h = {scan.origin.x + t * scan.direction.x, scan.origin.y + t * scan.direction.y,
          scan.origin.z + t * scan.direction.z};
    // Picks the axis along which n is longest, the later one on a tie, so that the projected
    // triangle keeps as much area as it can; (0, 0, 1) gives 2, (1, 1, 0) gives 1.
    TVxUns32 axis = 0;
    if (std::fabs(n.x) <= std::fabs(n.y)) {
        axis = std::fabs(n.y) <= std::fabs(n.z) ? 2 : 1;
    } else {
        axis = std::fabs(n.x) <= std::fabs(n.z) ? 2 : 0;
    }
    Point2D q[3];
    Point2D hq;
    for (TVxUns32 k = 0; k < 3; ++k) {
        EiPick_ProjectPoint(&p[k], axis, &q[k]);
    }
    EiPick_ProjectPoint(h, axis, &hq);
    const TVxFloat32 det = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
    if (det == 0) {
        return false;
    }
    // Weights by Cramer's rule in the projected plane. For q = (0, 0), (4, 0), (0, 4) and hq = (1,
    // 2), det is 16, w[1] = 4 / 16 = 0.25, w[2] = 8 / 16 = 0.5 and w[0] = 0.25.
    w[1] = ((hq.x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (hq.y - q[0].y)) / det;
    w[2] = ((q[1].x - q[0].x) * (hq.y - q[0].y) - (hq.x - q[0].x) * (q[1].y - q[0].y)) / det;
    w[0] = 1 - w[1] - w[2];
    return w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
}

// Calls found(part) for every part under the point: vertices, then edges,
// then faces, each in the mesh's own order; found answers false to stop.
template <typename Found>
bool iScanPoint(EiMeshPrivate* mesh, const TVxFullDecompData* form, const iPointScan& scan, Found found) {
    TVxMeshIterator it;
    if (scan.parts & kVxPickPartsMaskVertex) {
        for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr;
             v = EiMesh_NextMeshVertex(&it)) {
            if (EiPick_IsPointOutsideDepth(&v->coordinates, &scan.localToFrustum)) {
                continue;
            }
            const Point3D f = iFrustum(v->coordinates, scan.localToFrustum);
            // The bound itself is outside, so a tolerance of 0 finds no vertex at all.
            if (iDistance2(f.x, f.y, scan.v) >= scan.vertexTolerance2) {
                continue;
            }
            const iPointPart part{{kiPartVertex, v->component, v, kVxPickPartsMaskVertex},
                                  v->coordinates,
                                  iVertexNormal(v),
                                  {0, 0},
                                  false};
            if (!found(part)) {
                return false;
            }
        }
    }
    if (scan.parts & kVxPickPartsMaskEdge) {
        for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
            Point3D f[2];
            if (!iVisibleEdge(e, scan.localToFrustum, f)) {
                continue;
            }
            const TVxFloat32 ex = f[0].x - f[1].x;
            const TVxFloat32 ey = f[0].y - f[1].y;
            const TVxFloat32 ee = ex * ex + ey * ey;
            if (std::fabs(ee) <= kiTiny) {
                continue; // seen end-on
            }
            // t is the weight of f[0]. With f[0] = (0.5, 0), f[1] = (-0.5, 0) and v = (0.25,
            // 0.01), t is 0.75 and the nearest point is (0.25, 0), at a squared distance of
            // 0.0001. A t of 0 or 1 is refused, so the nearest point has to lie between the ends.
            const TVxFloat32 t = ((scan.v.x - f[1].x) * ex + (scan.v.y - f[1].y) * ey) / ee;
            if (!(t > 0 && t < 1) || iDistance2(t * f[0].x + (1 - t) * f[1].x, t * f[0].y + (1 - t) * f[1].y,
                                                scan.v) >= scan.edgeTolerance2) {
                continue;
            }
            // The point of the edge's line nearest to the ray.
            const Point3D& a = e->rings[0]->owner->coordinates;
            const Point3D& b = e->rings[2]->owner->coordinates;
            Vector3D ab;
            Vector3D w;
            Vector3D c;
            Vector3D dw;
            EiPoint3D_Subtract(&b, &a, &ab);
            EiPoint3D_Subtract(&a, &scan.origin, &w);
            // The point a + s * ab is nearest to the ray's line where direction x (w + s * ab) =
            // dw + s * c is shortest, which gives s = -(dw . c) / cc. For a = (0, 0, 0), b = (4,
            // 0, 0) and a ray from (1, 1, 5) along (0, 0, -1), s = 4 / 16 and the point is (1, 0,
            // 0).
            EiVector3D_Cross(&scan.direction, &ab, &c);
            EiVector3D_Cross(&scan.direction, &w, &dw);
            const TVxFloat32 cc = EiVector3D_Dot(&c, &c);
            // An edge parallel to the ray has cc = 0 and takes a itself. s is not held to the
            // visible part; the callback in EiMesh_PickWindowPoint tests the point's depth again.
            const TVxFloat32 s = cc > 0 ? -EiVector3D_Dot(&dw, &c) / cc : 0;
            const iPointPart part{{kiPartEdge, e->rings[0]->owner->component, e, kVxPickPartsMaskEdge},
                                  {a.x + ab.x * s, a.y + ab.y * s, a.z + ab.z * s},
                                  iEdgeNormal(e),
                                  {0, 0},
                                  false};
            if (!found(part)) {
                return false;
            }
        }
    }
    if ((scan.parts & kVxPickPartsMaskFace) || scan.parts == kVxPickPartsObject) {
        // Counts the faces with triangles, because the form's planes are in that order while
        // face->index is back to the mesh's own numbering.
        TVxUns32 numbered = 0;
        for (EiMeshElement* face = EiMesh_FirstMeshFace(mesh, &it); face != nullptr;
             face = EiMesh_NextMeshFace(&it)) {
            TVxUns32 first = 0;
            TVxUns32 end = 0;
            iFaceTriangles(form, face, &first, &end);
            // The form numbers the faces that have triangles in walk order.
            const TVxUns32 number = first < end ? numbered++ : form->numFaces;
            for (TVxUns32 i = first; i < end; ++i) {
                const TVxFullDecompTriangle& triangle = form->triangles[i];
                const TVxFullDecompVertex* corner[3];
                Point3D p[3];
                bool inRange = true;
                // Once an index is out of range, inRange stays false and the later corners are
                // null, so the test below must come before any use of corner.
                for (TVxUns32 k = 0; k < 3; ++k) {
                    inRange = inRange && triangle.vertexIndices[k] < form->numVertices;
                    corner[k] = inRange ? &form->vertices[triangle.vertexIndices[k]] : nullptr;
                    p[k] = inRange ? *corner[k]->point : Point3D{0, 0, 0};
                }
                Point3D h;
                TVxFloat32 w[3];
                if (!inRange || !iRayHitsTriangle(scan, p, &h, w)) {
                    continue;
                }
                const Vector3D faceNormal =
                    number < form->numFaces ? form->facePlanes[number].normal : iFaceNormal(face);
                // Blends the corners' normals by the weights of the hit; a corner without a normal
                // of its own takes the face's. Each is brought to unit length first, so that only
                // the weights decide its share.
                Vector3D normal{0, 0, 0};
                for (TVxUns32 k = 0; k < 3; ++k) {
                    Vector3D n = corner[k]->normal != nullptr ? *corner[k]->normal : faceNormal;
                    EiVector3D_Normalize(&n, &n);
                    normal = {normal.x + w[k] * n.x, normal.y + w[k] * n.y, normal.z + w[k] * n.z};
                }
                iPointPart part{
                    {kiPartFace, face->component, face, kVxPickPartsMaskFace}, h, normal, {0, 0}, false};
                if (scan.wantsUV) {
                    TVxTriangleData data{};
                    for (TVxUns32 k = 0; k < 3; ++k) {
                        data.vertices[k] = {p[k], corner[k]->vertexAttributeSet};
                    }
                    part.uvValid = EiPick_GetTriangleHitUV(&h, &data, &part.uv) != kVxFailure;
                }
                if (!found(part)) {
                    return false;
                }
                break; // one part per face
            }
        }
    }
    return true;
}

// Makes the part object for a hit when the pick's mask asks for it and does nothing, with success,
// when it does not. The hit takes over the new object, and its valid bit is set only once the
// object is there.
TVxStatus iNewHitShapePart(EiPickData* pick, TVxHitData* hit, Object* mesh, const iPart& part) {
    if ((pick->mask & kVxPickDetailMaskShapePart) == 0) {
        return kVxSuccess;
    }
    const auto component = reinterpret_cast<TVxMeshComponent>(part.component);
    Object* made = nullptr;
    switch (part.kind) {
    case kiPartVertex:
        made = EiMeshVertexPart_New(mesh, component, reinterpret_cast<TVxMeshVertex>(part.element));
        break;
    case kiPartFace:
        made = EiMeshFacePart_New(mesh, component, reinterpret_cast<TVxMeshFace>(part.element));
        break;
    case kiPartEdge:
        made = EiMeshEdgePart_New(mesh, component, reinterpret_cast<TVxMeshEdge>(part.element));
        break;
    default:
        EiError_Post(kVxErrorInternalError, nullptr);
        return kVxFailure;
    }
    if (made == nullptr) {
        return kVxFailure;
    }
    hit->shapePart = made;
    hit->validMask |= kVxPickDetailMaskShapePart;
    return kVxSuccess;
}

// The pick of the running loop and its kind's data; false with result set
// when there is nothing to do.
bool iKindData(Object* view, TVxObjectType kind, EiPickData** pick, void** data, TVxStatus* result) {
    Object* object = nullptr;
    if (!EiView_GetPick(view, &object) || object == nullptr) {
        *result = kVxFailure;
        return false;
    }
    *pick = nullptr;
    *data = nullptr;
    // If either pointer is still null after the call, the method answers false with success, and
    // the caller returns without hits and without an error.
    EiPick_GetKindData(object, kind, pick, data);
    *result = kVxSuccess;
    return *pick != nullptr && *data != nullptr;
}

} // namespace

// Sets up the scan with the ray in local space, then lets iScanPoint call back for each part
// found. By parts, the callback makes a hit at once; for the whole mesh it only remembers the
// nearest face, and one hit is made after the scan. Nothing under the point is a success without
// hits.
TVxStatus EiMesh_PickWindowPoint(Object* object, const void* /*data*/, Object* view) {
    EiPickData* pick = nullptr;
    void* kindData = nullptr;
    TVxStatus result = kVxSuccess;
    if (!iKindData(view, kVxPickTypeWindowPoint, &pick, &kindData, &result)) {
        return result;
    }
    const auto* kind = static_cast<const EiWindowPointPickData*>(kindData);
    Point2D windowPoint;
    if (!EiPickPrivate_GetWindowPoint(kind, &windowPoint)) {
        return kVxSuccess;
    }
    iPointScan scan{};
    Matrix4x4 localToWorld;
    Matrix4x4 worldToLocal;
    Matrix4x4 normalMatrix;
    EiView_GetMatrices(view, nullptr, nullptr, &localToWorld, &scan.localToFrustum, nullptr);
    if (!EiView_GetWorldToLocalMatrixState(view, &worldToLocal) ||
        !EiView_GetLocalToWorldInverseTransposeMatrixState(view, &normalMatrix)) {
        return kVxFailure;
    }
    Point2D paneOrigin;
    TVxFloat32 extent[2];
    EiPick_GetWindowExtent(view, &paneOrigin, extent);
    const TVxFloat32 area = extent[0] * extent[0] + extent[1] * extent[1];
    // For an extent of 800 by 600, area is 1000000 and s is 0.000008, so a tolerance of 5 becomes
    // 25 * s = 0.0002, already squared. Without an extent s is 0 and no vertex or edge can be
    // found, while faces still can.
    const TVxFloat32 s = area > 0 ? 8 / area : 0;
    scan.v = kind->ray.viewportPoint;
    scan.vertexTolerance2 = kind->vertexTolerance * kind->vertexTolerance * s;
    scan.edgeTolerance2 = kind->edgeTolerance * kind->edgeTolerance * s;
    EiPoint3D_Transform(&kind->ray.origin, &worldToLocal, &scan.origin);
    EiVector3D_Transform(&kind->ray.direction, &worldToLocal, &scan.direction);
    if (!(EiVector3D_Length(&scan.direction) > 0)) {
        return kVxSuccess; // a degenerate transform: no ray, no hit
    }
    EiVector3D_Normalize(&scan.direction, &scan.direction);
    scan.wantsUV = (pick->mask & kVxPickDetailMaskUV) != 0;
    if (!EiView_GetPickPartsStyleState(view, &scan.parts)) {
        return kVxFailure;
    }
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    iPickForm form(mesh);
    if (!form.Build()) {
        return kVxFailure;
    }
    const Point3D& origin = kind->ray.origin;
    // Fills a hit of a part found at world point x.
    const auto fill = [&](TVxHitData* hit, const iPointPart& part, const Point3D& x, TVxFloat32 d) {
        EiHitData_FillCommon(pick, hit, view);
        EiHitData_SetXYZ(pick, hit, &x);
        EiHitData_SetDistance(pick, hit, d);
        Vector3D normal;
        // Normals go by the inverse transpose to stay at right angles to the surface under uneven
        // scaling: with x doubled, (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the
        // direction (1, -1, 0) that became (2, -1, 0).
        EiVector3D_Transform(&part.normal, &normalMatrix, &normal);
        if (EiVector3D_Length(&normal) > 0) {
            EiVector3D_Normalize(&normal, &normal);
            EiHitData_SetNormal(pick, hit, &normal);
        }
        if (part.uvValid) {
            EiHitData_SetUV(pick, hit, &part.uv);
        }
        return iNewHitShapePart(pick, hit, object, part.part);
    };
    bool ok = true;
    bool kept = false;
    iPointPart best{};
    Point3D bestX{};
    TVxFloat32 bestD = 0;
    iScanPoint(mesh, form.Data(), scan, [&](const iPointPart& part) {
        // The scan has tested only the vertices at their final point; the points worked out on
        // edges and faces get their depth test here.
        if (EiPick_IsPointOutsideDepth(&part.local, &scan.localToFrustum)) {
            return true;
        }
        Point3D x;
        EiPoint3D_Transform(&part.local, &localToWorld, &x);
        // Measured in world space, since local lengths may be scaled.
        const TVxFloat32 d = EiPoint3D_Distance(&origin, &x);
        if (scan.parts == kVxPickPartsObject) {
            // Strictly nearer, so of faces at the same distance the first one walked stays.
            if (!kept || d < bestD) {
                kept = true;
                best = part;
                bestX = x;
                bestD = d;
            }
            return true;
        }
        TVxHitData* hit = nullptr;
        // A null hit with ok set is no failure: there is nothing to fill and the scan goes on.
        ok = EiPick_NewSortedHit(pick, d, part.part.bit, &hit) && (hit == nullptr || fill(hit, part, x, d));
        return ok;
    });
    if (ok && kept) {
        TVxHitData* hit = nullptr;
        ok = EiPick_NewHit(pick, bestD, 0, &hit) && (hit == nullptr || fill(hit, best, bestX, bestD));
    }
    return ok ? kVxSuccess : kVxFailure;
}

// Tests parts against a rectangle without a ray, so hits are made at distance 0 and get no point,
// normal or UV here. By parts, each part that touches the rectangle is offered; for the whole mesh
// the first face found ends the scan.
TVxStatus EiMesh_PickWindowRect(Object* object, const void* /*data*/, Object* view) {
    EiPickData* pick = nullptr;
    void* kindData = nullptr;
    TVxStatus result = kVxSuccess;
    if (!iKindData(view, kVxPickTypeWindowRect, &pick, &kindData, &result)) {
        return result;
    }
    const auto* kind = static_cast<const EiWindowRectPickData*>(kindData);
    Area windowRect;
    if (!EiPickPrivate_GetWindowRect(kind, &windowRect)) {
        return kVxSuccess;
    }
    // Viewport y runs upwards: the min corner's ray gives the top.
    const Area rect{{kind->minCornerRay.viewportPoint.x, kind->maxCornerRay.viewportPoint.y},
                    {kind->maxCornerRay.viewportPoint.x, kind->minCornerRay.viewportPoint.y}};
    // frustumToWindow serves the triangles, which are tested against windowRect; vertices and
    // edges are tested against rect, before that transform.
    Matrix4x4 frustumToWindow;
    Matrix4x4 localToFrustum;
    EiView_GetMatrices(view, nullptr, &frustumToWindow, nullptr, &localToFrustum, nullptr);
    TVxPickParts parts = 0;
    if (!EiView_GetPickPartsStyleState(view, &parts)) {
        return kVxFailure;
    }
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    iPickForm form(mesh);
    if (!form.Build()) {
        return kVxFailure;
    }
    const TVxFullDecompData* data = form.Data();
    // Offers a part; false ends the scan (a failure, or the whole mesh hit).
    bool ok = true;
    const auto offer = [&](const iPart& part) {
        TVxHitData* hit = nullptr;
        ok = EiPick_NewSortedHit(pick, 0, parts == kVxPickPartsObject ? 0 : part.bit, &hit);
        if (ok && hit != nullptr) {
            EiHitData_FillCommon(pick, hit, view);
            ok = iNewHitShapePart(pick, hit, object, part);
        }
        // For the whole mesh ok stays true when the scan is ended after one hit, which is how the
        // loops tell a finished scan from a failed one when offer answers false.
        return ok && parts != kVxPickPartsObject;
    };
    const auto inside = [&rect](const Point3D& f) {
        return f.x >= rect.min.x && f.x <= rect.max.x && f.y >= rect.min.y && f.y <= rect.max.y;
    };
    TVxMeshIterator it;
    if (parts & kVxPickPartsMaskVertex) {
        for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr;
             v = EiMesh_NextMeshVertex(&it)) {
            if (!EiPick_IsPointOutsideDepth(&v->coordinates, &localToFrustum) &&
                inside(iFrustum(v->coordinates, localToFrustum)) &&
                !offer({kiPartVertex, v->component, v, kVxPickPartsMaskVertex})) {
                return ok ? kVxSuccess : kVxFailure;
            }
        }
    }
    if (parts & kVxPickPartsMaskEdge) {
        for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
            Point3D f[2];
            if (!iVisibleEdge(e, localToFrustum, f)) {
                continue;
            }
            const Point2D a{f[0].x, f[0].y};
            const Point2D b{f[1].x, f[1].y};
            if (EiPick_SegmentHitsRect(&a, &b, &rect) &&
                !offer({kiPartEdge, e->rings[0]->owner->component, e, kVxPickPartsMaskEdge})) {
                return ok ? kVxSuccess : kVxFailure;
            }
        }
    }
    if ((parts & kVxPickPartsMaskFace) || parts == kVxPickPartsObject) {
        for (EiMeshElement* face = EiMesh_FirstMeshFace(mesh, &it); face != nullptr;
             face = EiMesh_NextMeshFace(&it)) {
            TVxUns32 first = 0;
            TVxUns32 end = 0;
            iFaceTriangles(data, face, &first, &end);
            for (TVxUns32 i = first; i < end; ++i) {
                Point3D p[3];
                bool inRange = true;
                // Stops at the first index out of range, leaving the rest of p unset; the inRange
                // test below keeps such a triangle from being used.
                for (TVxUns32 k = 0; k < 3 && inRange; ++k) {
                    const TVxUns32 index = data->triangles[i].vertexIndices[k];
                    inRange = index < data->numVertices;
                    p[k] = inRange ? *data->vertices[index].point : Point3D{0, 0, 0};
                }
                if (inRange && EiPick_TriangleHitsWindowRect(&windowRect, p, sizeof(Point3D), &localToFrustum,
                                                             &frustumToWindow)) {
                    if (!offer({kiPartFace, face->component, face, kVxPickPartsMaskFace})) {
                        return ok ? kVxSuccess : kVxFailure;
                    }
                    break;
                }
            }
        }
    }
    return kVxSuccess;
}
