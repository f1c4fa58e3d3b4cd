// Support of the NURB tests: a view in a loop whose renderer draws Triangles
// and PolyLines (recording what the tessellators hand it), the test patches
// and curves, and an evaluator of rational B-splines in double precision that
// the tests compare the library's floats with.
#pragma once

#include "lib3d/geometry/nurb/EiNURB.h"
#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/view/RecordingRenderer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

struct TestNurbVertex {
    Point3D position;
    std::optional<Vector3D> normal;
    std::optional<Param2D> surfaceUV;
    std::optional<Param2D> shadingUV;
};

struct TestNurbTriangle {
    std::array<TestNurbVertex, 3> vertices;
    Object* set; // the triangle's set (no reference; only compared)
};

struct TestNurbPolyLine {
    std::vector<Point3D> points;
    Object* object; // the kept PolyLine, with a reference the view holds
};

// A view in a loop with a renderer that draws Triangles and PolyLines, and
// optionally a draw context and a camera.
class TestNurbView {
public:
    explicit TestNurbView(Object* drawContext = nullptr, Object* camera = nullptr);
    ~TestNurbView();
    Object* View() { return view.Handle(); }
    TestView& Test() { return view; }

    // A SubdivisionStyle submitted as a host would.
    void Style(TVxSubdivisionMethod method, TVxFloat32 c1, TVxFloat32 c2 = 0);
    // Submits an object inside a library call; its result.
    TVxStatus Submit(Object* geometry);
    void Clear();

    std::vector<TestNurbTriangle> triangles;
    std::vector<TestNurbPolyLine> polyLines;

private:
    TestView view;
};

// The bounds of an object as an exact bounding-box loop finds them.
BoundingBox TestBoundingBox(Object* geometry);

// A patch record over arrays the test owns.
struct TestPatch {
    TVxUns32 uOrder = 0;
    TVxUns32 vOrder = 0;
    TVxUns32 rows = 0;
    TVxUns32 columns = 0;
    std::vector<RationalPoint4D> points; // row by row
    std::vector<TVxFloat32> uKnots;
    std::vector<TVxFloat32> vKnots;
    TVxNURBPatchData Data(Object* set = nullptr);
};

// A clamped patch over [0, 1] x [0, 1] with its control points on a flat grid
// z = 0 (x = column, y = row), all weights 1.
TestPatch TestFlatPatch(TVxUns32 uOrder, TVxUns32 vOrder, TVxUns32 columns, TVxUns32 rows);
// Clamped knots: order times the first and the last value, the interior
// values between.
std::vector<TVxFloat32> TestClampedKnots(TVxUns32 order, std::vector<TVxFloat32> interior,
                                         TVxFloat32 first = 0, TVxFloat32 last = 1);

struct TestCurve {
    TVxUns32 order = 0;
    std::vector<RationalPoint4D> points;
    std::vector<TVxFloat32> knots;
    TVxNURBCurveData Data(Object* set = nullptr);
};

// ---------------------------------------------------------------------------
// Double-precision reference

struct TestPoint4 {
    double x, y, z, w;
};
struct TestVec3 {
    double x, y, z;
};

// The homogeneous point of a span (de Boor over its local knots), in double.
TestPoint4 TestDeBoor(const RationalPoint4D* points, TVxUns32 stride, TVxUns32 order, const TVxFloat32* knots,
                      double t);
// The Euclidean point of a patch piece at (u, v), in double.
TestVec3 TestPiecePoint(const EiNURBPatchPiece& piece, double u, double v);
// The piece of the patch whose cell holds (u, v) (u on the span that starts
// at or below it, the last span at the end of the domain).
EiNURBPatchPiece TestPieceAt(const TVxNURBPatchData& data, double u, double v);

inline double TestLength(const TestVec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
inline TestVec3 TestMinus(const TestVec3& a, const TestVec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline TestVec3 TestVec(const Point3D& p) {
    return {p.x, p.y, p.z};
}
inline TestVec3 TestVec(const Vector3D& p) {
    return {p.x, p.y, p.z};
}

// A small deterministic generator for the property tests.
class TestRandom {
public:
    explicit TestRandom(uint64_t seed) : state(seed) {}
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    // Uniform in [low, high).
    float Uniform(float low, float high) { return low + (high - low) * float(Next() % 1000000) / 1000000.0f; }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint64_t state;
};
