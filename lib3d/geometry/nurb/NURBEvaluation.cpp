// The numerical kernel of the NURB tessellators: knot search, de Boor
// evaluation of spans with the points that give their derivatives, patch
// points with unit normals, Bézier extraction and the segment counts a
// subdivision tolerance asks for.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/nurb/EiNURB.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The largest order any routine here takes, and so its working buffers.
constexpr TVxUns32 kiMaxOrder = kEiNURBCurveMaxOrder;
// A tangent with every component below this has vanished.
constexpr TVxFloat32 kiVanishingTangent = 0.00001f;

bool iCurveOrder(TVxUns32 order) {
    return order >= kEiNURBMinOrder && order <= kEiNURBCurveMaxOrder;
}
bool iPatchOrder(TVxUns32 order) {
    return order >= kEiNURBMinOrder && order <= kEiNURBPatchMaxOrder;
}

// (1 - alpha) p + alpha q over all four coordinates.
RationalPoint4D iLerp(const RationalPoint4D& p, const RationalPoint4D& q, TVxFloat32 alpha) {
    const TVxFloat32 beta = 1 - alpha;
    return {beta * p.x + alpha * q.x, beta * p.y + alpha * q.y, beta * p.z + alpha * q.z,
            beta * p.w + alpha * q.w};
}

// (t - from) / (to - from), or 0 where the knots coincide.
TVxFloat32 iAlpha(TVxFloat32 t, TVxFloat32 from, TVxFloat32 to) {
    const TVxFloat32 length = to - from;
    return length != 0 ? (t - from) / length : 0;
}

// Levels first .. last of the recursion over the n points in work, in place,
// level r taking its parameter from args[r]: with one t for every level it is
// de Boor's evaluation, with other arguments the span's blossom.
void iRecurse(RationalPoint4D* work, TVxUns32 n, const TVxFloat32* k, const TVxFloat32* args, TVxUns32 first,
              TVxUns32 last) {
    for (TVxUns32 r = first; r <= last; ++r) {
        for (TVxUns32 j = 0; j + r + 1 < n; ++j) {
            work[j] = iLerp(work[j], work[j + 1], iAlpha(args[r], k[r + j], k[n - 1 + j]));
        }
    }
}

void iCopyPoints(const RationalPoint4D* points, TVxUns32 n, TVxUns32 stride, RationalPoint4D* work) {
    for (TVxUns32 i = 0; i < n; ++i) {
        work[i] = points[size_t{i} * stride];
    }
}

struct iSameArgument {
    TVxFloat32 args[kiMaxOrder];
    explicit iSameArgument(TVxFloat32 t) { std::fill(args, args + kiMaxOrder, t); }
};

// The n - 1 levels of de Boor down to the two points before the last.
void iTwoBeforeLast(const RationalPoint4D* points, TVxUns32 n, const TVxFloat32* k, TVxFloat32 t,
                    RationalPoint4D* work) {
    iCopyPoints(points, n, 1, work);
    if (n > 2) {
        iRecurse(work, n, k, iSameArgument(t).args, 0, n - 3);
    }
}

// Homogeneous arithmetic of the derivative forms.
RationalPoint4D iSub(const RationalPoint4D& p, const RationalPoint4D& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w};
}
RationalPoint4D iScale(const RationalPoint4D& p, TVxFloat32 s) {
    return {p.x * s, p.y * s, p.z * s, p.w * s};
}
RationalPoint4D iSecondDifference(const RationalPoint4D& far, const RationalPoint4D& near,
                                  const RationalPoint4D& x) {
    return {far.x - 2 * near.x + x.x, far.y - 2 * near.y + x.y, far.z - 2 * near.z + x.z,
            far.w - 2 * near.w + x.w};
}

// The one-sided de Boor forms of a span of order n over [a, b] at t: forward
// (towards b) when t lies in the first half, else backward, so that the
// step h is never the shorter one.
struct iSide {
    bool forward;
    TVxFloat32 h;
};
iSide iSideOf(TVxFloat32 a, TVxFloat32 b, TVxFloat32 t) {
    return t - a < b - t ? iSide{true, b - t} : iSide{false, t - a};
}
RationalPoint4D iFirst(TVxUns32 n, const iSide& side, const RationalPoint4D& a, const RationalPoint4D& x,
                       const RationalPoint4D& b) {
    const TVxFloat32 factor = TVxFloat32(n - 1) / side.h;
    return side.forward ? iScale(iSub(b, x), factor) : iScale(iSub(x, a), factor);
}
RationalPoint4D iSecond(TVxUns32 n, const iSide& side, const RationalPoint4D& a1, const RationalPoint4D& a,
                        const RationalPoint4D& x, const RationalPoint4D& b, const RationalPoint4D& b1) {
    const TVxFloat32 factor = TVxFloat32((n - 1) * (n - 2)) / (side.h * side.h);
    return side.forward ? iScale(iSecondDifference(b1, b, x), factor)
                        : iScale(iSecondDifference(a1, a, x), factor);
}

Vector3D iXyz(const RationalPoint4D& p) {
    return {p.x, p.y, p.z};
}
Vector3D iCombine(const Vector3D& a, TVxFloat32 ka, const Vector3D& b, TVxFloat32 kb) {
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}
bool iVanished(const Vector3D& v) {
    return std::fabs(v.x) < kiVanishingTangent && std::fabs(v.y) < kiVanishingTangent &&
           std::fabs(v.z) < kiVanishingTangent;
}

// The unsigned ceiling of a ratio: 0 for not a number, saturated beyond the
// range.
TVxUns32 iCeilCount(TVxFloat32 ratio) {
    if (!(ratio == ratio)) {
        return 0;
    }
    const double ceiling = std::ceil(double(ratio));
    if (ceiling <= 0) {
        return 0;
    }
    return ceiling >= double(UINT32_MAX) ? UINT32_MAX : static_cast<TVxUns32>(ceiling);
}

Point3D iEuclidean(const RationalPoint4D& p) {
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// The longest leg between consecutive Euclidean points of a run.
TVxFloat32 iLongestLeg(const RationalPoint4D* points, TVxUns32 count, TVxUns32 stride) {
    TVxFloat32 longest = 0;
    for (TVxUns32 i = 0; i + 1 < count; ++i) {
        const Point3D p = iEuclidean(points[size_t{i} * stride]);
        const Point3D q = iEuclidean(points[size_t{i + 1} * stride]);
        Vector3D leg;
        EiPoint3D_Subtract(&q, &p, &leg);
        longest = std::max(longest, EiVector3D_Length(&leg));
    }
    return longest;
}

// The longest legs along the rows (u) and along the columns (v) of a net.
void iNetLegs(const RationalPoint4D* net, TVxUns32 uOrder, TVxUns32 vOrder, TVxFloat32* uLeg,
              TVxFloat32* vLeg) {
    *uLeg = 0;
    *vLeg = 0;
    for (TVxUns32 j = 0; j < vOrder; ++j) {
        *uLeg = std::max(*uLeg, iLongestLeg(net + size_t{j} * uOrder, uOrder, 1));
    }
    for (TVxUns32 i = 0; i < uOrder; ++i) {
        *vLeg = std::max(*vLeg, iLongestLeg(net + i, vOrder, uOrder));
    }
}

// The frustum's 2 units in pixels of the smaller side.
TVxFloat32 iScreenTolerance(TVxUns32 width, TVxUns32 height, TVxFloat32 c1) {
    return 2 * c1 / static_cast<TVxFloat32>(std::min(width, height));
}

} // namespace

TVxInt32 EiNURB_FindKnotSpan(const TVxFloat32* knots, TVxUns32 numKnots, TVxFloat32 t) {
    if (numKnots < 2) {
        return -1;
    }
    // Over non-decreasing knots the interval holding t is the one that
    // starts at the last knot not above t.
    const TVxFloat32* after = std::upper_bound(knots, knots + numKnots, t);
    const auto i = static_cast<TVxInt64>(after - knots) - 1;
    if (i < 0 || i > TVxInt64{numKnots} - 2 || !(knots[i] <= t && t < knots[i + 1])) {
        return -1;
    }
    return static_cast<TVxInt32>(i);
}

TVxStatus EiNURB_EvaluateCurvePoint(const RationalPoint4D* points, TVxUns32 order, const TVxFloat32* knots,
                                    TVxFloat32 t, RationalPoint4D* point) {
    if (!iCurveOrder(order)) {
        return kVxFailure;
    }
    RationalPoint4D work[kiMaxOrder];
    iCopyPoints(points, order, 1, work);
    iRecurse(work, order, knots, iSameArgument(t).args, 0, order - 2);
    *point = work[0];
    return kVxSuccess;
}

TVxStatus EiNURB_EvaluateSpan(const RationalPoint4D* points, TVxUns32 order, const TVxFloat32* knots,
                              TVxFloat32 t, RationalPoint4D* a, RationalPoint4D* point, RationalPoint4D* b) {
    if (!iCurveOrder(order)) {
        return kVxFailure;
    }
    RationalPoint4D work[kiMaxOrder];
    iTwoBeforeLast(points, order, knots, t, work);
    *a = work[0];
    *b = work[1];
    *point = iLerp(work[0], work[1], iAlpha(t, knots[order - 2], knots[order - 1]));
    return kVxSuccess;
}

TVxStatus EiNURB_EvaluateSpanSecondOrder(const RationalPoint4D* points, TVxUns32 order,
                                         const TVxFloat32* knots, TVxFloat32 t, RationalPoint4D* a1,
                                         RationalPoint4D* a, RationalPoint4D* point, RationalPoint4D* b,
                                         RationalPoint4D* b1) {
    if (!iCurveOrder(order)) {
        return kVxFailure;
    }
    const TVxUns32 n = order;
    if (n == 2) {
        *a = *a1 = points[0];
        *b = *b1 = points[1];
        *point = iLerp(points[0], points[1], iAlpha(t, knots[0], knots[1]));
        return kVxSuccess;
    }
    // Down to the three points Q0, Q1, Q2 of the level before A and B.
    RationalPoint4D work[kiMaxOrder];
    iCopyPoints(points, n, 1, work);
    if (n > 3) {
        iRecurse(work, n, knots, iSameArgument(t).args, 0, n - 4);
    }
    const TVxFloat32* k = knots;
    *a = iLerp(work[0], work[1], iAlpha(t, k[n - 3], k[n - 1]));
    *b = iLerp(work[1], work[2], iAlpha(t, k[n - 2], k[n]));
    *point = iLerp(*a, *b, iAlpha(t, k[n - 2], k[n - 1]));
    // The legs Q0 -> Q1 and Q1 -> Q2 at the span's start and end knots.
    *a1 = iLerp(work[0], work[1], iAlpha(k[n - 2], k[n - 3], k[n - 1]));
    *b1 = iLerp(work[1], work[2], iAlpha(k[n - 1], k[n - 2], k[n]));
    return kVxSuccess;
}

TVxStatus EiNURBPatch_EvaluateDerivatives(const EiNURBPatchPiece* piece, TVxFloat32 u, TVxFloat32 v,
                                          EiNURBPatchDerivatives* derivatives) {
    const TVxUns32 nu = piece->uOrder;
    const TVxUns32 nv = piece->vOrder;
    if (!iPatchOrder(nu) || !iPatchOrder(nv)) {
        return kVxFailure;
    }
    // Five columns from the rows at u: A1, A, X, B, B1.
    RationalPoint4D columns[5][kEiNURBPatchMaxOrder];
    for (TVxUns32 j = 0; j < nv; ++j) {
        EiNURB_EvaluateSpanSecondOrder(piece->points + size_t{j} * piece->stride, nu, piece->uKnots, u,
                                       &columns[0][j], &columns[1][j], &columns[2][j], &columns[3][j],
                                       &columns[4][j]);
    }
    // The columns at v: the point column with its second-order points, A and
    // B with their derivative pairs, A1 and B1 as points.
    RationalPoint4D x[5];
    EiNURB_EvaluateSpanSecondOrder(columns[2], nv, piece->vKnots, v, &x[0], &x[1], &x[2], &x[3], &x[4]);
    RationalPoint4D a[3];
    RationalPoint4D b[3];
    RationalPoint4D a1[3];
    RationalPoint4D b1[3];
    EiNURB_EvaluateSpan(columns[1], nv, piece->vKnots, v, &a[0], &a[1], &a[2]);
    EiNURB_EvaluateSpan(columns[3], nv, piece->vKnots, v, &b[0], &b[1], &b[2]);
    EiNURB_EvaluateSpan(columns[0], nv, piece->vKnots, v, &a1[0], &a1[1], &a1[2]);
    EiNURB_EvaluateSpan(columns[4], nv, piece->vKnots, v, &b1[0], &b1[1], &b1[2]);

    const iSide uSide = iSideOf(piece->uKnots[nu - 2], piece->uKnots[nu - 1], u);
    const iSide vSide = iSideOf(piece->vKnots[nv - 2], piece->vKnots[nv - 1], v);
    const RationalPoint4D& point = x[2];
    const RationalPoint4D xu = iFirst(nu, uSide, a[1], point, b[1]);
    const RationalPoint4D xuu = iSecond(nu, uSide, a1[1], a[1], point, b[1], b1[1]);
    const RationalPoint4D xv = iFirst(nv, vSide, x[1], point, x[3]);
    const RationalPoint4D xvv = iSecond(nv, vSide, x[0], x[1], point, x[3], x[4]);
    // The v derivative of the u form: of B - X forward, of X - A backward.
    const RationalPoint4D av = iFirst(nv, vSide, a[0], a[1], a[2]);
    const RationalPoint4D bv = iFirst(nv, vSide, b[0], b[1], b[2]);
    const RationalPoint4D xuv =
        iScale(uSide.forward ? iSub(bv, xv) : iSub(xv, av), TVxFloat32(nu - 1) / uSide.h);

    // S = X / w by the quotient rule.
    const TVxFloat32 w = point.w;
    const Vector3D s = iCombine(iXyz(point), 1 / w, {0, 0, 0}, 0);
    const Vector3D su = iCombine(iXyz(xu), 1 / w, s, -xu.w / w);
    const Vector3D sv = iCombine(iXyz(xv), 1 / w, s, -xv.w / w);
    derivatives->u = su;
    derivatives->v = sv;
    derivatives->uu = iCombine(iCombine(iXyz(xuu), 1, s, -xuu.w), 1 / w, su, -2 * xu.w / w);
    derivatives->vv = iCombine(iCombine(iXyz(xvv), 1, s, -xvv.w), 1 / w, sv, -2 * xv.w / w);
    derivatives->uv =
        iCombine(iCombine(iCombine(iXyz(xuv), 1, s, -xuv.w), 1, sv, -xu.w), 1 / w, su, -xv.w / w);
    return kVxSuccess;
}

TVxStatus EiNURBPatch_EvaluatePointsAndNormals(const EiNURBPatchPiece* piece, TVxFloat32 u, TVxFloat32 v,
                                               TVxFloat32 dv, TVxUns32 count, EiNURBPatchSample* samples) {
    const TVxUns32 nu = piece->uOrder;
    const TVxUns32 nv = piece->vOrder;
    if (!iPatchOrder(nu) || !iPatchOrder(nv)) {
        return kVxFailure;
    }
    // The rows at u once, for every v of the batch: columns A, P, B.
    RationalPoint4D columnA[kEiNURBPatchMaxOrder];
    RationalPoint4D columnP[kEiNURBPatchMaxOrder];
    RationalPoint4D columnB[kEiNURBPatchMaxOrder];
    for (TVxUns32 j = 0; j < nv; ++j) {
        EiNURB_EvaluateSpan(piece->points + size_t{j} * piece->stride, nu, piece->uKnots, u, &columnA[j],
                            &columnP[j], &columnB[j]);
    }
    const TVxFloat32 uEnd = piece->uKnots[nu - 1];
    const TVxFloat32 vEnd = piece->vKnots[nv - 1];
    for (TVxUns32 k = 0; k < count; ++k, v += dv) {
        RationalPoint4D av;
        RationalPoint4D s;
        RationalPoint4D bv;
        RationalPoint4D a;
        RationalPoint4D b;
        EiNURB_EvaluateSpan(columnP, nv, piece->vKnots, v, &av, &s, &bv);
        EiNURB_EvaluateCurvePoint(columnA, nv, piece->vKnots, v, &a);
        EiNURB_EvaluateCurvePoint(columnB, nv, piece->vKnots, v, &b);
        EiNURBPatchSample& sample = samples[k];
        sample.position = iEuclidean(s);
        const Vector3D p{sample.position.x, sample.position.y, sample.position.z};
        const Vector3D tu = iCombine(iXyz(iSub(b, a)), 1, p, -(b.w - a.w));
        const Vector3D tv = iCombine(iXyz(iSub(bv, av)), 1, p, -(bv.w - av.w));
        Vector3D normal;
        if (iVanished(tu) || iVanished(tv)) {
            EiNURBPatchDerivatives d{};
            EiNURBPatch_EvaluateDerivatives(piece, u, v, &d);
            if (iVanished(tu)) {
                // Along a collapsed u edge S_u grows as S_uv times the
                // distance from it, whose sign flips at the span's end.
                EiVector3D_Cross(v == vEnd ? &d.v : &d.uv, v == vEnd ? &d.uv : &d.v, &normal);
            } else {
                EiVector3D_Cross(u == uEnd ? &d.uv : &d.u, u == uEnd ? &d.u : &d.uv, &normal);
            }
        } else {
            EiVector3D_Cross(&tu, &tv, &normal);
        }
        EiVector3D_Normalize(&normal, &sample.normal);
    }
    return kVxSuccess;
}

TVxStatus EiNURB_ExtractBezierSpan(RationalPoint4D* points, const TVxFloat32* knots, TVxUns32 order,
                                   TVxUns32 stride) {
    if (!iCurveOrder(order)) {
        return kVxFailure;
    }
    // Bézier point i of the span [a, b] is the blossom at (a^(n-1-i), b^i).
    const TVxUns32 n = order;
    const TVxFloat32 a = knots[n - 2];
    const TVxFloat32 b = knots[n - 1];
    RationalPoint4D source[kiMaxOrder];
    iCopyPoints(points, n, stride, source);
    for (TVxUns32 i = 0; i < n; ++i) {
        TVxFloat32 args[kiMaxOrder];
        std::fill(args, args + (n - 1 - i), a);
        std::fill(args + (n - 1 - i), args + (n - 1), b);
        RationalPoint4D work[kiMaxOrder];
        std::copy(source, source + n, work);
        iRecurse(work, n, knots, args, 0, n - 2);
        points[size_t{i} * stride] = work[0];
    }
    return kVxSuccess;
}

TVxStatus EiNURBPatch_ExtractBezierNet(const EiNURBPatchPiece* piece,
                                       RationalPoint4D net[kEiNURBPatchMaxNet]) {
    const TVxUns32 nu = piece->uOrder;
    const TVxUns32 nv = piece->vOrder;
    if (!iPatchOrder(nu) || !iPatchOrder(nv)) {
        return kVxFailure;
    }
    for (TVxUns32 j = 0; j < nv; ++j) {
        iCopyPoints(piece->points + size_t{j} * piece->stride, nu, 1, net + j * nu);
        EiNURB_ExtractBezierSpan(net + j * nu, piece->uKnots, nu, 1);
    }
    for (TVxUns32 i = 0; i < nu; ++i) {
        EiNURB_ExtractBezierSpan(net + i, piece->vKnots, nv, nu);
    }
    return kVxSuccess;
}

TVxUns32 EiNURBCurve_WorldSegmentCount(const RationalPoint4D* points, TVxUns32 order, TVxFloat32 c1) {
    const TVxFloat32 length = TVxFloat32(order - 1) * iLongestLeg(points, order, 1);
    return iCeilCount(length / c1);
}

TVxUns32 EiNURBCurve_ScreenSegmentCount(const RationalPoint4D* points, TVxUns32 width, TVxUns32 height,
                                        TVxUns32 order, TVxFloat32 c1) {
    const TVxFloat32 length = TVxFloat32(order - 1) * iLongestLeg(points, order, 1);
    return iCeilCount(length / iScreenTolerance(width, height, c1));
}

void EiNURBPatch_WorldSegmentCounts(const RationalPoint4D* net, TVxUns32 uOrder, TVxUns32 vOrder,
                                    TVxFloat32 uTolerance, TVxFloat32 vTolerance, TVxUns32* uCount,
                                    TVxUns32* vCount) {
    TVxFloat32 uLeg = 0;
    TVxFloat32 vLeg = 0;
    iNetLegs(net, uOrder, vOrder, &uLeg, &vLeg);
    *uCount = iCeilCount(uLeg / uTolerance);
    *vCount = iCeilCount(vLeg / vTolerance);
}

void EiNURBPatch_ScreenSegmentCounts(const RationalPoint4D* net, TVxUns32 width, TVxUns32 height,
                                     TVxUns32 uOrder, TVxUns32 vOrder, TVxFloat32 uTolerance,
                                     TVxFloat32 vTolerance, TVxUns32* uCount, TVxUns32* vCount) {
    TVxFloat32 uLeg = 0;
    TVxFloat32 vLeg = 0;
    iNetLegs(net, uOrder, vOrder, &uLeg, &vLeg);
    *uCount = iCeilCount(uLeg / iScreenTolerance(width, height, uTolerance));
    *vCount = iCeilCount(vLeg / iScreenTolerance(width, height, vTolerance));
}
