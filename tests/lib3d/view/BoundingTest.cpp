// The bounding loops against analytic answers.
#include "tests/lib3d/view/ViewTestSupport.h"

#include <cmath>
#include <numbers>
#include <random>

namespace {

// Runs the box and sphere bounding loops over small scenes and compares the results with values
// worked out by hand or by transforming the vertices directly. The fixture holds one started
// library and one view for each test. A test starts a loop on the view, submits its scene and ends
// the loop. A box is expected after one pass, while a sphere may need the same scene again, so
// Sphere() keeps submitting it for as long as the end call asks for another traversal.
class Bounding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view = VxView_New();
    }
    void TearDown() override { VxObject_Dispose(view); }

    void SubmitPoint(Point3D p) {
        const TVxPointData point{p, nullptr};
        // An ASSERT returns only from this helper, so the calling test goes on after a failure
        // here.
        ASSERT_EQ(VxPoint_Submit(&point, view), kVxSuccess);
    }
    // Runs a sphere loop over the scene, counting its passes.
    BoundingSphere Sphere(const std::function<void()>& scene, int* passes) {
        // Starts as a non-empty sphere of nines, so an empty or zero result can only come from the
        // end call having written it.
        BoundingSphere sphere{{9, 9, 9}, 9, kVxFalse};
        EXPECT_EQ(VxView_StartBoundingSphere(view, kVxComputeBoundsExact), kVxSuccess);
        TVxViewStatus status;
        *passes = 0;
        // The scene has to be submitted at least once, and again unchanged in each pass, because
        // only the end call knows whether another pass is needed.
        do {
            scene();
            ++*passes;
        } while ((status = VxView_EndBoundingSphere(view, &sphere)) == kVxViewStatusRetraverse);
        EXPECT_EQ(status, kVxViewStatusDone);
        return sphere;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the view is
    // created and disposed while this object is alive.
    TestLibrary library;
    Object* view = nullptr;
};

TEST_F(Bounding, AnEmptySceneGivesAnEmptyBoxAndSphere) {
    ASSERT_EQ(VxView_StartBoundingBox(view, kVxComputeBoundsExact), kVxSuccess);
    // Starts non-empty, so isEmpty has to be set by the end call.
    BoundingBox box{{1, 1, 1}, {1, 1, 1}, kVxFalse};
    EXPECT_EQ(VxView_EndBoundingBox(view, &box), kVxViewStatusDone);
    EXPECT_TRUE(box.isEmpty);
    int passes = 0;
    EXPECT_TRUE(Sphere([] {}, &passes).isEmpty);
    // With nothing submitted the sphere loop is done after one pass, where even a single point
    // takes two.
    EXPECT_EQ(passes, 1);
}

TEST_F(Bounding, ATranslatedPointIsItsOwnBoxAndSphere) {
    const Vector3D move{1, 2, 3};
    // The translation is submitted inside the loop and must come before the point. Each pass
    // submits it again and still gives (1, 2, 3), not (2, 4, 6), so transforms do not carry over
    // from one pass or loop to the next.
    const auto scene = [&] {
        ASSERT_EQ(VxTranslateTransform_Submit(&move, view), kVxSuccess);
        SubmitPoint({0, 0, 0});
    };
    for (TVxComputeBounds mode : {kVxComputeBoundsExact, kVxComputeBoundsApproximate}) {
        ASSERT_EQ(VxView_StartBoundingBox(view, mode), kVxSuccess);
        scene();
        BoundingBox box{};
        ASSERT_EQ(VxView_EndBoundingBox(view, &box), kVxViewStatusDone);
        EXPECT_FALSE(box.isEmpty);
        EXPECT_EQ(box.min.x, 1);
        EXPECT_EQ(box.min.y, 2);
        EXPECT_EQ(box.max.z, 3);
        EXPECT_EQ(box.max.x, 1);
    }
    int passes = 0;
    const BoundingSphere sphere = Sphere(scene, &passes);
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(sphere.isEmpty);
    // Small whole numbers are exact in float, so plain equality is enough here and in the box
    // checks.
    EXPECT_EQ(sphere.radius, 0);
    EXPECT_EQ(sphere.origin.x, 1);
    EXPECT_EQ(sphere.origin.y, 2);
    EXPECT_EQ(sphere.origin.z, 3);
}

// The approximate box is the world box of the local box: for a rotated
// square it holds the rotated corners of its local box.
TEST_F(Bounding, TheApproximateBoxOfARotatedGeometryHoldsTheExactBox) {
    // Turned by 45 degrees with h = sqrt(0.5), (1, 0) goes to (h, h) and (0, 1) to (-h, h), so the
    // exact box spans -h to h in x and 0 to h in y. The local box also has the corner (1, 1),
    // which goes to (0, 2h); that is why the approximate box reaches 2h in y.
    TVxVertex3D vertices[3] = {{{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}, {{0, 0, 0}, nullptr}};
    const TVxPolyLineData polyLine{3, vertices, nullptr, nullptr};
    const TVxRotateTransformData rotate{kVxAxisZ, std::numbers::pi_v<float> / 4};
    BoundingBox boxes[2];
    for (TVxComputeBounds mode : {kVxComputeBoundsExact, kVxComputeBoundsApproximate}) {
        ASSERT_EQ(VxView_StartBoundingBox(view, mode), kVxSuccess);
        ASSERT_EQ(VxRotateTransform_Submit(&rotate, view), kVxSuccess);
        ASSERT_EQ(VxPolyLine_Submit(&polyLine, view), kVxSuccess);
        // The mode doubles as the array index: the checks below rely on exact being 0 and
        // approximate being 1.
        ASSERT_EQ(VxView_EndBoundingBox(view, &boxes[mode]), kVxViewStatusDone);
    }
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(boxes[0].min.x, -h, 1e-6);
    EXPECT_NEAR(boxes[0].max.x, h, 1e-6);
    EXPECT_NEAR(boxes[0].max.y, h, 1e-6);
    EXPECT_NEAR(boxes[1].min.x, -h, 1e-6);
    EXPECT_NEAR(boxes[1].max.y, 2 * h, 1e-6);
    EXPECT_NEAR(boxes[1].max.x, h, 1e-6);
    EXPECT_NEAR(boxes[1].min.y, 0, 1e-6);
    // No tolerance here: the approximate box has to contain the exact one even after rounding.
    EXPECT_LE(boxes[1].min.x, boxes[0].min.x);
    EXPECT_LE(boxes[1].min.y, boxes[0].min.y);
    EXPECT_GE(boxes[1].max.x, boxes[0].max.x);
    EXPECT_GE(boxes[1].max.y, boxes[0].max.y);
}

// Two points share the least x; the one with the smaller y + z becomes the
// extreme, which makes the first pass's sphere (2, 0, 0) with radius 5, and
// the far point grows it in the second pass to radius 5.5.
TEST_F(Bounding, TheLeastXTieGoesToTheSmallerSumOfTheOthers) {
    const Point3D points[] = {{0, 0, 0}, {0, 4, 4}, {2, -5, 0}, {2, 5, 0}, {2, 0, -5}, {2, 0, 5}, {4, 0, 0}};
    int passes = 0;
    const BoundingSphere sphere = Sphere(
        [&] {
            for (const Point3D& p : points) {
                SubmitPoint(p);
            }
        },
        &passes);
    EXPECT_EQ(passes, 2);
    // The far point (0, 4, 4) lies sqrt(4 + 16 + 16) = 6 from the centre (2, 0, 0). The grown
    // radius is (5 + 6) / 2 = 5.5, and the centre moves 0.5 / 6 of the way along (-2, 4, 4), which
    // gives (11/6, 1/3, 1/3).
    EXPECT_NEAR(sphere.radius, 5.5f, 1e-5);
    EXPECT_NEAR(sphere.origin.x, 11.0f / 6, 1e-5);
    EXPECT_NEAR(sphere.origin.y, 1.0f / 3, 1e-5);
    EXPECT_NEAR(sphere.origin.z, 1.0f / 3, 1e-5);
}

TEST_F(Bounding, ASphereLoopCancelledInItsSecondPassGivesNoSphere) {
    ASSERT_EQ(VxView_StartBoundingSphere(view, kVxComputeBoundsExact), kVxSuccess);
    SubmitPoint({1, 1, 1});
    BoundingSphere sphere{{9, 9, 9}, 9, kVxFalse};
    ASSERT_EQ(VxView_EndBoundingSphere(view, &sphere), kVxViewStatusRetraverse);
    ASSERT_EQ(VxView_Cancel(view), kVxSuccess);
    // Submitting still succeeds after the cancel; the cancellation shows up only in the end call.
    SubmitPoint({1, 1, 1});
    EXPECT_EQ(VxView_EndBoundingSphere(view, &sphere), kVxViewStatusCancelled);
    // Still the starting value: neither the first pass nor the cancelled one wrote the sphere.
    EXPECT_EQ(sphere.radius, 9);
    // The cancelled end call closed the loop, so there is nothing left to end.
    EXPECT_EQ(VxView_EndBoundingSphere(view, &sphere), kVxViewStatusError);
}

// Random point sets under random affine transforms: the exact box is the
// min and max of the transformed points, and the sphere holds every one.
TEST_F(Bounding, RandomPointsUnderRandomTransformsAreBoundedExactly) {
    // The fixed seed repeats the same draws on each run, so a failing round can be reproduced.
    std::mt19937 random(104);
    std::uniform_real_distribution<float> value(-10, 10);
    for (int round = 0; round < 40; ++round) {
        Matrix4x4 m;
        VxMatrix4x4_SetIdentity(&m);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Rows 0 to 2 get values within -2 to 2 and row 3, the translation, within -10 to
                // 10. Column 3 keeps its identity values, so the matrix stays affine.
                m.value[i][j] = value(random) / (i < 3 ? 5 : 1);
            }
        }
        // Between 1 and 50 vertices, so the box and sphere are never empty.
        std::vector<TVxVertex3D> vertices(1 + random() % 50);
        for (TVxVertex3D& v : vertices) {
            v = {{value(random), value(random), value(random)}, nullptr};
        }
        const TVxPolyLineData polyLine{static_cast<TVxUns32>(vertices.size()), vertices.data(), nullptr,
                                       nullptr};
        const auto scene = [&] {
            ASSERT_EQ(VxMatrixTransform_Submit(&m, view), kVxSuccess);
            ASSERT_EQ(VxPolyLine_Submit(&polyLine, view), kVxSuccess);
        };
        ASSERT_EQ(VxView_StartBoundingBox(view, kVxComputeBoundsExact), kVxSuccess);
        scene();
        BoundingBox box{};
        ASSERT_EQ(VxView_EndBoundingBox(view, &box), kVxViewStatusDone);
        int passes = 0;
        const BoundingSphere sphere = Sphere(scene, &passes);
        // Transformed coordinates stay within 3 * 10 * 2 + 10 = 70, so the first vertex replaces
        // these limits.
        Point3D low{1e30f, 1e30f, 1e30f};
        Point3D high{-1e30f, -1e30f, -1e30f};
        for (const TVxVertex3D& v : vertices) {
            Point3D p;
            VxPoint3D_Transform(&v.point, &m, &p);
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            const float d = std::hypot(p.x - sphere.origin.x, p.y - sphere.origin.y, p.z - sphere.origin.z);
            // The absolute part is needed for a set of one point, where the radius may be 0 and a
            // relative allowance alone would be nothing.
            EXPECT_LE(d, sphere.radius * (1 + 1e-5f) + 1e-4f);
        }
        EXPECT_NEAR(box.min.x, low.x, 1e-4);
        EXPECT_NEAR(box.min.y, low.y, 1e-4);
        EXPECT_NEAR(box.min.z, low.z, 1e-4);
        EXPECT_NEAR(box.max.x, high.x, 1e-4);
        EXPECT_NEAR(box.max.y, high.y, 1e-4);
        EXPECT_NEAR(box.max.z, high.z, 1e-4);
    }
}

// Bounding points reached in another kind of loop go nowhere, and a compute
// mode with no points method starts no loop.
TEST_F(Bounding, PointsOutsideABoundingLoopAndUnknownModesAreRefused) {
    // This second view is in a pass that StartPass began, not in a bounding loop, so the points
    // have nowhere to go.
    TestView other;
    other.StartPass();
    const Point3D p{1, 2, 3};
    EXPECT_EQ(EiView_AddBoundingPoints(other.Handle(), 1, &p, sizeof(p)), kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorViewNotInLoop);
    EXPECT_STREQ(TestLastErrorText(), "Add Bounding Points");
    EXPECT_EQ(VxView_StartBoundingBox(view, 2), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxView_StartBoundingSphere(view, 7), kVxFailure);
    // A refused start must not leave the view marked as in a loop.
    EXPECT_FALSE(EiView_GetData(view)->inLoop);
}

} // namespace
