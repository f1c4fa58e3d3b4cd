// The NURB test view, test records and the double-precision reference.
#include "NurbTestSupport.h"

#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiSet.h"

#include <cmath>

namespace {

// Records the geometry a view's renderer receives and evaluates the same NURB patches in double,
// so tests can set the library's floats against an independent result. A TestNurbView starts its
// pass when built, fills its lists on each submission and gives up its PolyLine references in
// Clear. The patch builders produce arrays that the Data methods lend out as pointers. On the
// reference side, TestPieceAt picks the piece for a parameter point and TestPiecePoint evaluates
// it. A vertex attribute that is absent, unreadable or without a set is recorded as an empty
// optional.
template <typename T> std::optional<T> iAttribute(Object* set, TVxAttributeType type) {
    T value{};
    if (set == nullptr || !EiAttributeSet_Contains(set, type) || !EiAttributeSet_Get(set, type, &value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

namespace {

TestRendererOptions iDrawing() {
    TestRendererOptions options;
    options.geometries = {kVxGeometryTypeTriangle, kVxGeometryTypePolyLine};
    return options;
}

} // namespace

TestNurbView::TestNurbView(Object* drawContext, Object* camera) : view(iDrawing()) {
    // The callback keeps this, so the object must stay at its address for as long as its view can
    // draw.
    view.Recorder().onGeometry = [this](TVxObjectType type, Object* geometry, const void* data) {
        if (type == kVxGeometryTypeTriangle) {
            const auto* triangle = static_cast<const TVxTriangleData*>(data);
            TestNurbTriangle received{};
            for (int k = 0; k < 3; ++k) {
                Object* set = triangle->vertices[k].attributeSet;
                // Values are copied out during the callback, so the record does not depend on the
                // renderer's data afterwards.
                received.vertices[k] = {triangle->vertices[k].point,
                                        iAttribute<Vector3D>(set, kVxAttributeTypeNormal),
                                        iAttribute<Param2D>(set, kVxAttributeTypeSurfaceUV),
                                        iAttribute<Param2D>(set, kVxAttributeTypeShadingUV)};
            }
            received.set = triangle->triangleAttributeSet;
            triangles.push_back(received);
        } else if (type == kVxGeometryTypePolyLine) {
            const auto* polyLine = static_cast<const TVxPolyLineData*>(data);
            // Takes a reference for the record, which Clear gives back; with no geometry object
            // the field stays null.
            TestNurbPolyLine received{{}, geometry != nullptr ? EiShared_ShareOrNull(geometry) : nullptr};
            for (TVxUns32 i = 0; i < polyLine->numVertices; ++i) {
                received.points.push_back(polyLine->vertices[i].point);
            }
            polyLines.push_back(received);
        }
    };
    // The draw context and camera are set before the pass starts, so everything submitted later is
    // tessellated with them in place.
    EXPECT_EQ(EiView_SetDrawContext(view.Handle(), drawContext), kVxSuccess);
    view.SetCamera(camera);
    view.StartPass();
}

TestNurbView::~TestNurbView() {
    Clear();
}

// Disposes the kept references before dropping the records, since the vector holds bare pointers
// and would not release them itself. A test may call it between submissions to start with empty
// lists.
void TestNurbView::Clear() {
    for (TestNurbPolyLine& line : polyLines) {
        if (line.object != nullptr) {
            EiObject_Dispose(line.object);
        }
    }
    polyLines.clear();
    triangles.clear();
}

void TestNurbView::Style(TVxSubdivisionMethod method, TVxFloat32 c1, TVxFloat32 c2) {
    const SubdivisionStyleData style{method, c1, c2};
    EXPECT_EQ(VxSubdivisionStyle_Submit(&style, view.Handle()), kVxSuccess);
}

TVxStatus TestNurbView::Submit(Object* geometry) {
    // The guard stands for the entry into the library that the internal submit call expects; if it
    // does not hold, nothing is submitted and the result is failure.
    EiAPIGuard guard;
    return guard ? EiGeometry_SubmitObject(geometry, view.Handle()) : kVxFailure;
}

BoundingBox TestBoundingBox(Object* geometry) {
    TVxViewObject view = VxView_New();
    BoundingBox box{};
    EXPECT_EQ(VxView_StartBoundingBox(view, kVxComputeBoundsExact), kVxSuccess);
    EXPECT_EQ(VxObject_Submit(geometry, view), kVxSuccess);
    EXPECT_EQ(VxView_EndBoundingBox(view, &box), kVxViewStatusDone);
    VxObject_Dispose(view);
    return box;
}

// The record points into this patch's vectors, so it is valid only while the patch lives and its
// vectors are not resized or replaced.
TVxNURBPatchData TestPatch::Data(Object* set) {
    return {uOrder, vOrder, rows, columns, points.data(), uKnots.data(), vKnots.data(), 0, nullptr, set};
}

TVxNURBCurveData TestCurve::Data(Object* set) {
    return {order, static_cast<TVxUns32>(points.size()), points.data(), knots.data(), set};
}

std::vector<TVxFloat32> TestClampedKnots(TVxUns32 order, std::vector<TVxFloat32> interior, TVxFloat32 first,
                                         TVxFloat32 last) {
    // The result holds 2 * order + interior.size() knots. A curve needs points + order of them, so
    // interior must hold points - order values: order 3 with {0.5} gives 0 0 0 0.5 1 1 1, for 4
    // points.
    std::vector<TVxFloat32> knots(order, first);
    knots.insert(knots.end(), interior.begin(), interior.end());
    knots.insert(knots.end(), order, last);
    return knots;
}

TestPatch TestFlatPatch(TVxUns32 uOrder, TVxUns32 vOrder, TVxUns32 columns, TVxUns32 rows) {
    TestPatch patch{uOrder, vOrder, rows, columns, {}, {}, {}};
    for (TVxUns32 r = 0; r < rows; ++r) {
        for (TVxUns32 c = 0; c < columns; ++c) {
            patch.points.push_back({TVxFloat32(c), TVxFloat32(r), 0, 1});
        }
    }
    // Evenly spaced interior knots, count - order of them: order 3 with 5 points gives 1/3 and
    // 2/3. With count equal to order there are none, which leaves a single Bezier cell.
    const auto interior = [](TVxUns32 order, TVxUns32 count) {
        std::vector<TVxFloat32> values;
        for (TVxUns32 k = 1; k + order <= count; ++k) {
            values.push_back(TVxFloat32(k) / TVxFloat32(count - order + 1));
        }
        return values;
    };
    patch.uKnots = TestClampedKnots(uOrder, interior(uOrder, columns));
    patch.vKnots = TestClampedKnots(vOrder, interior(vOrder, rows));
    return patch;
}

// Takes order points, stride apart, and the 2 * (order - 1) knots around the span. Each round
// blends neighbours and leaves one point fewer, until work[0] is the result. For order 3 with
// knots 0 0 1 1 and t = 0.5, every alpha is 0.5.
TestPoint4 TestDeBoor(const RationalPoint4D* points, TVxUns32 stride, TVxUns32 order, const TVxFloat32* knots,
                      double t) {
    std::vector<TestPoint4> work;
    for (TVxUns32 i = 0; i < order; ++i) {
        const RationalPoint4D& p = points[size_t{i} * stride];
        work.push_back({p.x, p.y, p.z, p.w});
    }
    const TVxUns32 n = order;
    for (TVxUns32 r = 0; r + 1 < n; ++r) {
        for (TVxUns32 j = 0; j + r + 1 < n; ++j) {
            const double from = knots[r + j];
            const double to = knots[n - 1 + j];
            // Equal knots would divide by zero; alpha 0 then keeps the left point.
            const double alpha = to != from ? (t - from) / (to - from) : 0;
            const TestPoint4& p = work[j];
            const TestPoint4& q = work[j + 1];
            // Overwriting in place works because j ascends: work[j + 1] still holds the previous
            // round's value when it is read.
            work[j] = {(1 - alpha) * p.x + alpha * q.x, (1 - alpha) * p.y + alpha * q.y,
                       (1 - alpha) * p.z + alpha * q.z, (1 - alpha) * p.w + alpha * q.w};
        }
    }
    return work[0];
}

TestVec3 TestPiecePoint(const EiNURBPatchPiece& piece, double u, double v) {
    // Rows at u, then the column of results at v.
    std::vector<TestPoint4> rows;
    for (TVxUns32 j = 0; j < piece.vOrder; ++j) {
        rows.push_back(TestDeBoor(piece.points + size_t{j} * piece.stride, 1, piece.uOrder, piece.uKnots, u));
    }
    // The column is evaluated in double through the same recursion.
    const TVxUns32 n = piece.vOrder;
    // TestDeBoor reads float control points, so passing the row results through it would round
    // them; the recursion is repeated here on doubles.
    for (TVxUns32 r = 0; r + 1 < n; ++r) {
        for (TVxUns32 j = 0; j + r + 1 < n; ++j) {
            const double from = piece.vKnots[r + j];
            const double to = piece.vKnots[n - 1 + j];
            const double alpha = to != from ? (v - from) / (to - from) : 0;
            const TestPoint4& p = rows[j];
            const TestPoint4& q = rows[j + 1];
            rows[j] = {(1 - alpha) * p.x + alpha * q.x, (1 - alpha) * p.y + alpha * q.y,
                       (1 - alpha) * p.z + alpha * q.z, (1 - alpha) * p.w + alpha * q.w};
        }
    }
    const TestPoint4& s = rows[0];
    // The division by the weight comes last, because the blends are linear only in homogeneous
    // coordinates.
    return {s.x / s.w, s.y / s.w, s.z / s.w};
}

namespace {

// The index of the knot interval of the domain that holds t, the last one at
// the end of the domain.
TVxUns32 iSpanOf(const TVxFloat32* knots, TVxUns32 order, TVxUns32 count, double t) {
    TVxUns32 found = order - 1;
    for (TVxUns32 i = order - 1; i < count; ++i) {
        // Repeated knots enclose no interval and are skipped. With order 3, 4 points and knots 0 0
        // 0 0.5 1 1 1, t = 0.5 gives 3, and so does t = 1, as the scan stops before the closing
        // knots.
        if (knots[i] < knots[i + 1] && knots[i] <= t) {
            found = i;
        }
    }
    return found;
}

} // namespace

EiNURBPatchPiece TestPieceAt(const TVxNURBPatchData& data, double u, double v) {
    const TVxUns32 su = iSpanOf(data.uKnots, data.uOrder, data.numColumns, u);
    const TVxUns32 sv = iSpanOf(data.vKnots, data.vOrder, data.numRows, v);
    // Turns the knot interval into the first of the order control points that act on it: interval
    // 3 with order 3 uses points 1 to 3.
    const TVxUns32 i = su + 1 - data.uOrder;
    const TVxUns32 j = sv + 1 - data.vOrder;
    // Knots are passed from i + 1 on, because the outermost knot on each side has no part in the
    // recursion. The piece points into the arrays of data and owns nothing.
    return {data.uOrder,         data.vOrder,         data.numColumns,
            data.uKnots + i + 1, data.vKnots + j + 1, data.controlPoints + i + size_t{j} * data.numColumns};
}
