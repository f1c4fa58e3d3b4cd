// Over random valid conics of every class: each tessellated point lies on
// the analytic surface, each vertex normal is a unit vector pointing out of
// it, and the bounds found through the decomposition lie inside the
// surface's analytic box. Points are checked in the conic's own frame
// (coordinates along majorRadius, minorRadius and the axis), where every
// surface has a plain equation.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

#include <cmath>
#include <random>
#include <string>

namespace {

using ConicProperties = TestGeometryFixture;

using Vec = std::array<double, 3>;

// Allowed error in the frame's own units, where a radius or axis has length 1. The normal and
// bounds checks scale it to their own quantities.
constexpr double kSurfaceTolerance = 1e-5;

Vec Of(const Vector3D& v) {
    return {v.x, v.y, v.z};
}
Vec Of(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}
// Narrows to the floats that the conic data takes. Of widens them back without loss, so
// Of(ToVector(v)) is the value the library really received.
Vector3D ToVector(const Vec& v) {
    return {float(v[0]), float(v[1]), float(v[2])};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The frame of columns (u, v, w) and the solution of frame x = d.
struct Frame {
    Vec u, v, w;
    // Cramer's rule: each coordinate is det with one column replaced by d. Plain dot products with
    // u, v and w would be wrong here, because the columns need not be square to each other or of
    // unit length. The columns must be independent, or det is 0. With u = (2, 0, 0) and unit v and
    // w along y and z, d = (1, 0, 0) gives 1 / 2 = 0.5 for the first coordinate.
    Vec Local(const Vec& d) const {
        const double det = Dot(u, Cross(v, w));
        return {Dot(d, Cross(v, w)) / det, Dot(u, Cross(d, w)) / det, Dot(u, Cross(v, d)) / det};
    }
};

// What a piece of a conic is, in its own frame.
enum class Part { kEllipsoid, kConeSide, kCylinderSide, kBase, kTop, kDisk, kEllipse, kTorus };

// One random conic with what the test expects of it. The parts stand in the order in which the
// pieces must arrive, since the test pairs them by index. The test that asked for the sample
// disposes of the object.
struct Sample {
    const char* name;
    Object* object;
    Vec origin;
    Frame frame;
    double k; // the Torus tube's half-width over its ring radius
    std::vector<Part> parts;
    Vec boxLow, boxHigh;
};

// Every draw comes from one engine, so adding, removing or reordering a draw changes all the
// conics after it. Draws that share a statement sit in braced lists, which are evaluated left to
// right; as arguments of an ordinary call their order would be unspecified.
class RandomConics {
public:
    explicit RandomConics(unsigned seed) : random(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }

    // A rotation of axes of random lengths, the second and third a little
    // sheared: right-handed and well conditioned.
    Frame NewFrame(bool ring) {
        Vec q{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        const double angle = Uniform(0, 6.283);
        // The small term keeps the division below finite if all three draws are almost 0.
        const double length = std::sqrt(Dot(q, q)) + 1e-9;
        q = {q[0] / length, q[1] / length, q[2] / length};
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // Rodrigues' formula: turns p by the angle around the unit vector q. Lengths and the
        // angles between the axes are kept, so the shear and handedness chosen below survive.
        const auto rotate = [&](const Vec& p) {
            const Vec cross = Cross(q, p);
            const double along = Dot(q, p) * (1 - c);
            return Vec{p[0] * c + cross[0] * s + q[0] * along, p[1] * c + cross[1] * s + q[1] * along,
                       p[2] * c + cross[2] * s + q[2] * along};
        };
        const double s1 = Uniform(0.3, 3);
        // A ring gets three perpendicular axes, with the second radius 0.8 to 1.25 times the
        // first.
        if (ring) {
            return {rotate({s1, 0, 0}), rotate({0, s1 * Uniform(0.8, 1.25), 0}),
                    rotate({0, 0, Uniform(0.1, 1)})};
        }
        const double s2 = Uniform(0.3, 3);
        const double s3 = Uniform(0.3, 3);
        // Before the rotation the columns form a triangular matrix, so its determinant is s1 * s2
        // * s3, whatever the shear. That is at least 0.027, which keeps Local's division well away
        // from 0.
        return {rotate({s1, 0, 0}), rotate({Uniform(-0.3, 0.3) * s2, s2, 0}),
                rotate({Uniform(-0.3, 0.3) * s3, Uniform(-0.3, 0.3) * s3, s3})};
    }

    Sample New(TVxObjectType type) {
        Sample sample{};
        const Point3D o{float(Uniform(-5, 5)), float(Uniform(-5, 5)), float(Uniform(-5, 5))};
        Frame frame = NewFrame(type == kVxGeometryTypeTorus);
        // The data of these two flat types has no axis. The cross product stands in for it, so
        // that the third local coordinate measures the distance off the plane and a Disk's outward
        // side is that of major x minor.
        if (type == kVxGeometryTypeDisk || type == kVxGeometryTypeEllipse) {
            frame.w = Cross(frame.u, frame.v);
        }
        const Vector3D major = ToVector(frame.u);
        const Vector3D minor = ToVector(frame.v);
        const Vector3D axis = ToVector(frame.w);
        // The frame and origin as the floats hold them.
        sample.frame = {Of(major), Of(minor), Of(axis)};
        sample.origin = {o.x, o.y, o.z};
        // Every combination of the three low bits. Only the Cone and Cylinder cases below turn
        // bits into expected pieces; the Ellipsoid and Torus pass them on and still expect one
        // piece.
        const auto caps = static_cast<TVxCaps>(std::uniform_int_distribution<int>(0, 7)(random));
        switch (type) {
        case kVxGeometryTypeCone: {
            const TVxConeData data{o, axis, major,   minor,   0,       1,      0,
                                   1, caps, nullptr, nullptr, nullptr, nullptr};
            sample.name = "Cone";
            sample.object = VxCone_New(&data);
            sample.parts = {Part::kConeSide};
            if (caps & kVxCapsBottom) {
                sample.parts.push_back(Part::kBase);
            }
            break;
        }
        case kVxGeometryTypeCylinder: {
            const TVxCylinderData data{o, axis, major,   minor,   0,       1,       0,
                                       1, caps, nullptr, nullptr, nullptr, nullptr, nullptr};
            sample.name = "Cylinder";
            sample.object = VxCylinder_New(&data);
            // The order top, side, base is part of the expectation: swapping two of these pushes
            // would hold a piece against the wrong equation.
            if (caps & kVxCapsTop) {
                sample.parts.push_back(Part::kTop);
            }
            sample.parts.push_back(Part::kCylinderSide);
            if (caps & kVxCapsBottom) {
                sample.parts.push_back(Part::kBase);
            }
            break;
        }
        case kVxGeometryTypeDisk: {
            const TVxDiskData data{o, major, minor, 0, 1, 0, 1, nullptr};
            sample.name = "Disk";
            sample.object = VxDisk_New(&data);
            sample.parts = {Part::kDisk};
            break;
        }
        case kVxGeometryTypeEllipse: {
            // Two independent draws, so uMin may be the larger. The test accepts an Ellipse that
            // yields no piece at all.
            const auto uMin = static_cast<float>(Uniform(0, 1));
            const auto uMax = static_cast<float>(Uniform(0, 1));
            const TVxEllipseData data{o, major, minor, uMin, uMax, nullptr};
            sample.name = "Ellipse";
            sample.object = VxEllipse_New(&data);
            sample.parts = {Part::kEllipse};
            break;
        }
        case kVxGeometryTypeEllipsoid: {
            const TVxEllipsoidData data{o, axis, major, minor, 0, 1, 0, 1, caps, nullptr, nullptr};
            sample.name = "Ellipsoid";
            sample.object = VxEllipsoid_New(&data);
            sample.parts = {Part::kEllipsoid};
            break;
        }
        default: {
            const double axisOverRing =
                std::sqrt(Dot(sample.frame.w, sample.frame.w) / Dot(sample.frame.u, sample.frame.u));
            // Dividing by axisOverRing makes the tube's half-width 0.1 to 0.8 of the ring radius
            // whatever the axis length. With an axis of 0.5 and a ring radius of 2, axisOverRing
            // is 0.25; a draw of 0.4 gives ratio 1.6, and k comes back as 1.6 * 0.25 = 0.4.
            // Staying below 1 keeps the tube clear of the centre.
            const auto ratio = static_cast<float>(Uniform(0.1, 0.8) / axisOverRing);
            const TVxTorusData data{o, axis, major, minor, ratio, 0, 1, 0, 1, caps, nullptr, nullptr};
            sample.name = "Torus";
            sample.object = VxTorus_New(&data);
            sample.parts = {Part::kTorus};
            // Computed back from the float ratio, so that k describes the torus as stored and not
            // as drawn.
            sample.k = double(ratio) * axisOverRing;
            break;
        }
        }
        // The analytic box: along each of x, y and z, the reach of the
        // frame's axes from the origin.
        const Frame& f = sample.frame;
        for (int i = 0; i < 3; ++i) {
            // The largest value of u cos t + v sin t along this coordinate, which holds for
            // sheared radii too: components 3 and 4 reach 5.
            const double ellipse = std::hypot(f.u[i], f.v[i]);
            double low = -ellipse;
            double high = ellipse;
            if (type == kVxGeometryTypeEllipsoid) {
                high = std::hypot(f.u[i], f.v[i], f.w[i]);
                low = -high;
            } else if (type == kVxGeometryTypeCone) {
                // The cone spans its base ellipse and its apex at the axis tip, so the tip counts
                // only where it passes the ellipse. A reach of 5 and an axis component of 7 give
                // -5 to 7.
                low = std::min(low, f.w[i]);
                high = std::max(high, f.w[i]);
            } else if (type == kVxGeometryTypeCylinder) {
                // The cylinder is the ellipse swept along the axis, so here the axis adds to the
                // reach: 5 and 7 give -5 to 12.
                low += std::min(0.0, f.w[i]);
                high += std::max(0.0, f.w[i]);
            } else if (type == kVxGeometryTypeTorus) {
                // An upper limit and not a tight fit: the tube is widest at local height 0 and
                // highest at ring radius 1, so no point has both reaches in full.
                high = (1 + sample.k) * ellipse + std::fabs(f.w[i]);
                low = -high;
            }
            sample.boxLow[i] = sample.origin[i] + low;
            sample.boxHigh[i] = sample.origin[i] + high;
        }
        return sample;
    }

private:
    std::mt19937 random;
};

// The surface's equation at local point l (0 on the surface) and its
// outward gradient there; theta is the point's angle around the axis.
struct Surface {
    double residual;
    Vec gradient;
};

// Only the gradient's direction matters to the callers, so constant factors are dropped where
// convenient. The residual may be negative inside a surface; callers take its absolute value.
Surface SurfaceAt(Part part, const Vec& l, double theta, double k) {
    const double rho = std::sqrt(l[0] * l[0] + l[1] * l[1]);
    // How far a value lies outside its range, or 0 within the tolerance. For 0 to 1, a value of
    // 1.3 gives 0.3 and 1.000005 gives 0. It bounds the finite pieces, whose plain equations go on
    // for ever.
    const auto within = [](double value, double low, double high) {
        return value < low - kSurfaceTolerance    ? low - value
               : value > high + kSurfaceTolerance ? value - high
                                                  : 0;
    };
    switch (part) {
    case Part::kEllipsoid:
        return {Dot(l, l) - 1, l};
    case Part::kConeSide:
        // The radius shrinks from 1 at the base to 0 at the apex. There l has no direction around
        // the axis, so the gradient takes it from theta instead.
        return {rho - (1 - l[2]) + within(l[2], 0, 1), {std::cos(theta), std::sin(theta), 1}};
    case Part::kCylinderSide:
        return {rho - 1 + within(l[2], 0, 1), {l[0], l[1], 0}};
    case Part::kBase:
        return {l[2] + within(rho, 0, 1), {0, 0, -1}};
    case Part::kTop:
        return {l[2] - 1 + within(rho, 0, 1), {0, 0, 1}};
    case Part::kDisk:
        return {l[2] + within(rho, 0, 1), {0, 0, 1}};
    case Part::kEllipse:
        // A curve has no outward side. With a zero gradient, any normal that came with it would
        // fail the strict comparison in ExpectOnTheSurface.
        return {std::fabs(l[2]) + std::fabs(rho - 1), {0, 0, 0}};
    default: {
        const double tube = (rho - 1) / k;
        // The chain rule through rho. The division holds on the surface because rho is at least 1
        // - k there, which is 0.2 or more for the ratios drawn here. With k = 0.5, the point at
        // rho 1.5 and height 0 has tube 1 and residual 0, and its gradient points away from the
        // axis.
        const double scale = 2 * tube / (k * rho);
        return {tube * tube + l[2] * l[2] - 1, {scale * l[0], scale * l[1], 2 * l[2]}};
    }
    }
}

// normals and uvs may each be empty; otherwise they must run parallel to points. A failed ASSERT
// leaves only this function, and the calling test goes on with its next piece.
void ExpectOnTheSurface(const Sample& sample, Part part, const std::vector<std::array<float, 3>>& points,
                        const std::vector<std::array<float, 3>>& normals,
                        const std::vector<std::array<float, 2>>& uvs) {
    for (size_t p = 0; p < points.size(); ++p) {
        const Vec world = Of(points[p]);
        const Vec l = sample.frame.Local(
            {world[0] - sample.origin[0], world[1] - sample.origin[1], world[2] - sample.origin[2]});
        const double theta = uvs.empty() ? 0 : 6.283185307 * uvs[p][0];
        const Surface surface = SurfaceAt(part, l, theta, sample.k);
        ASSERT_LT(std::fabs(surface.residual), kSurfaceTolerance) << "point " << p;
        if (normals.empty()) {
            continue;
        }
        const Vec n = Of(normals[p]);
        // This is the squared length, whose error is about twice that of the length, hence the
        // doubled tolerance.
        ASSERT_NEAR(Dot(n, n), 1, 2 * kSurfaceTolerance) << "normal " << p;
        // Outwards: along the world gradient, the frame's inverse transpose
        // of the local one.
        ASSERT_GT(Dot(sample.frame.Local(n), surface.gradient), 0) << "normal " << p;
    }
}

TEST_F(ConicProperties, PointsNormalsAndBoundsOfRandomConicsFitTheirSurfaces) {
    RandomConics random(29);
    const TVxObjectType types[] = {kVxGeometryTypeCone,    kVxGeometryTypeCylinder,  kVxGeometryTypeDisk,
                                   kVxGeometryTypeEllipse, kVxGeometryTypeEllipsoid, kVxGeometryTypeTorus};
    for (int round = 0; round < 40; ++round) {
        for (const TVxObjectType type : types) {
            Sample sample = random.New(type);
            ASSERT_NE(sample.object, nullptr);
            SCOPED_TRACE(std::string(sample.name) + " " + std::to_string(round));
            const SubdivisionStyleData style{kVxSubdivisionMethodConstant, float(random.Uniform(3, 40)),
                                             float(random.Uniform(1, 40))};
            TestGeometryView view({kVxGeometryTypeTriMesh, kVxGeometryTypePolyLine});
            ASSERT_EQ(VxSubdivisionStyle_Submit(&style, view.View()), kVxSuccess);
            ASSERT_EQ(TestSubmitObject(sample.object, view), kVxSuccess);
            // Leaves before the bounds check, which demands a box that is not empty.
            if (type == kVxGeometryTypeEllipse && view.received.empty()) {
                VxObject_Dispose(sample.object);
                continue;
            }
            // Must come before the loop, which indexes both lists with the same k.
            ASSERT_EQ(view.received.size(), sample.parts.size());
            for (size_t k = 0; k < sample.parts.size(); ++k) {
                const TestReceived& piece = view.received[k];
                std::vector<std::array<float, 3>> points = piece.mesh.points;
                // Polyline vertices go after the mesh points, so the indices of the mesh's normals
                // and uvs still match.
                for (const TestReceivedVertex& vertex : piece.vertices) {
                    points.push_back(vertex.point);
                }
                // Without this, a piece with no points would pass, as the loop over them would
                // check nothing.
                ASSERT_FALSE(points.empty());
                ExpectOnTheSurface(sample, sample.parts[k], points, piece.mesh.normals, piece.mesh.uvs);
            }
            const BoundingBox bounds = TestBoundObject(sample.object);
            ASSERT_FALSE(bounds.isEmpty);
            const Vec low = Of(Vector3D{bounds.min.x, bounds.min.y, bounds.min.z});
            const Vec high = Of(Vector3D{bounds.max.x, bounds.max.y, bounds.max.z});
            for (int i = 0; i < 3; ++i) {
                // Float rounding grows with the coordinates, so the slack does too: a box 10 wide
                // around an origin at 5 allows 1e-5 * 16 = 1.6e-4.
                const double slack =
                    kSurfaceTolerance *
                    (1 + std::fabs(sample.boxHigh[i] - sample.boxLow[i]) + std::fabs(sample.origin[i]));
                // The box is held to the limits from one side only: tessellated points lie on the
                // surface but need not hit its extremes.
                EXPECT_GE(low[i], sample.boxLow[i] - slack) << i;
                EXPECT_LE(high[i], sample.boxHigh[i] + slack) << i;
            }
            VxObject_Dispose(sample.object);
        }
    }
}

// Tori over rings whose radius vectors differ in length and are not square
// to each other or to a tilted axis: every point lies on the torus of the
// ring's own frame and every normal stands on the surface there, pointing
// out of the tube.
TEST_F(ConicProperties, NormalsOfEllipticAndSkewedToriStandOnTheirSurfaces) {
    RandomConics random(31);
    for (int round = 0; round < 60; ++round) {
        const Vec u{random.Uniform(0.3, 3), random.Uniform(-0.5, 0.5), random.Uniform(-0.5, 0.5)};
        const Vec v{random.Uniform(-1.5, 1.5), random.Uniform(0.3, 3), random.Uniform(-0.5, 0.5)};
        const Vec w{random.Uniform(-0.4, 0.4), random.Uniform(-0.4, 0.4), random.Uniform(0.1, 1)};
        // Rounded through float like the data below, so the equation is that of the torus actually
        // built.
        const Frame frame{Of(ToVector(u)), Of(ToVector(v)), Of(ToVector(w))};
        const double k = random.Uniform(0.1, 0.8);
        const double axisOverRing = std::sqrt(Dot(frame.w, frame.w) / Dot(frame.u, frame.u));
        const auto ratio = static_cast<float>(k / axisOverRing);
        const Point3D o{float(random.Uniform(-5, 5)), float(random.Uniform(-5, 5)),
                        float(random.Uniform(-5, 5))};
        const TVxTorusData data{o, ToVector(w), ToVector(u), ToVector(v), ratio,   0,
                                1, 0,           1,           0,           nullptr, nullptr};
        Object* torus = VxTorus_New(&data);
        ASSERT_NE(torus, nullptr);
        SCOPED_TRACE(round);
        const SubdivisionStyleData style{kVxSubdivisionMethodConstant, float(random.Uniform(4, 30)),
                                         float(random.Uniform(4, 30))};
        TestGeometryView view({kVxGeometryTypeTriMesh});
        ASSERT_EQ(VxSubdivisionStyle_Submit(&style, view.View()), kVxSuccess);
        ASSERT_EQ(TestSubmitObject(torus, view), kVxSuccess);
        ASSERT_EQ(view.received.size(), 1u);
        const TestReceived& piece = view.received[0];
        // Every point needs its own normal here, since the loop reads both lists at p.
        ASSERT_EQ(piece.mesh.normals.size(), piece.mesh.points.size());
        // The world gradient is the local one through the frame's dual basis.
        const double det = Dot(frame.u, Cross(frame.v, frame.w));
        // Over det, these are the dual basis: du / det has product 1 with u and 0 with v and w.
        // These random axes can be left-handed, and dividing by the signed det keeps the gradient
        // outward then too.
        const Vec du = Cross(frame.v, frame.w), dv = Cross(frame.w, frame.u), dw = Cross(frame.u, frame.v);
        const double effectiveK = double(ratio) * axisOverRing;
        for (size_t p = 0; p < piece.mesh.points.size(); ++p) {
            const Vec world = Of(piece.mesh.points[p]);
            const Vec l = frame.Local({world[0] - o.x, world[1] - o.y, world[2] - o.z});
            // The torus equation does not use theta, so 0 will do.
            const Surface surface = SurfaceAt(Part::kTorus, l, 0, effectiveK);
            // Looser than kSurfaceTolerance: the more skewed the frame, the more Local magnifies
            // the rounding of the float points.
            ASSERT_LT(std::fabs(surface.residual), 1e-4) << "point " << p;
            const Vec& g = surface.gradient;
            Vec gradient{};
            for (int i = 0; i < 3; ++i)
                gradient[i] = (g[0] * du[i] + g[1] * dv[i] + g[2] * dw[i]) / det;
            const Vec n = Of(piece.mesh.normals[p]);
            // Both lengths are divided out, so this judges direction alone. A cosine above 0.9999
            // means within about 0.8 degrees, far stricter than the positive product asked for in
            // ExpectOnTheSurface.
            const double cosine = Dot(n, gradient) / std::sqrt(Dot(n, n) * Dot(gradient, gradient));
            ASSERT_GT(cosine, 1 - 1e-4) << "normal " << p;
        }
        VxObject_Dispose(torus);
    }
}

} // namespace
