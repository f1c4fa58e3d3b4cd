// Picking: the window mapping against rays worked by hand, the geometric
// tests, the hit list, the pick methods of the geometry classes, and a
// brute-force oracle over random scenes.
#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMesh.h"
#include "lib3d/geometry/mesh/VxMesh.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/view/EiPick.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

// A 400 x 300 pixmap view, with a camera at (0, 0, 10) looking at the origin.
class Picking : public ::testing::Test {
protected:
    // The draw context and the camera are set on the view, so the view has to exist before either
    // helper runs. Tests that want a pane call UseDrawContext(true) again and replace the context
    // made here.
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view = VxView_New();
        UseDrawContext(false);
        UseCamera(TestNewCamera());
    }
    // gtest runs TearDown before it destroys the fixture, so library and pixmap still exist while
    // these handles are released. The pick is still null in a test that made none.
    void TearDown() override {
        VxObject_Dispose(pick);
        VxObject_Dispose(view);
        VxObject_Dispose(drawContext);
    }

    // With a pane at (100, 50) of the window's own size.
    void UseDrawContext(bool withPane) {
        DrawContextData data = TestDrawContextData();
        if (withPane) {
            data.paneState = kVxTrue;
            // Pane corners name pixels and both belong to the pane: 499 - 100 + 1 = 400 wide and
            // 349 - 50 + 1 = 300 high. The mapping tests divide by those 400 and 300.
            data.pane = {{100, 50}, {499, 349}};
        }
        // The member is null on the first call, from SetUp. Later calls drop the fixture's handle
        // to the old context first, so TearDown has just one to release.
        if (drawContext != nullptr) {
            VxObject_Dispose(drawContext);
        }
        drawContext = pixmap.NewDrawContext(data);
        ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    }
    // Takes over the caller's handle, which is why a freshly made camera can be passed straight
    // in. The view goes on using the camera after this handle is gone.
    void UseCamera(Object* camera) {
        ASSERT_EQ(VxView_SetCamera(view, camera), kVxSuccess);
        VxObject_Dispose(camera);
    }
    // Replaces the current pick, so the new one starts with an empty hit list. A keep of 0 sets no
    // limit on the number of hits, and the default mask requests all ten low detail bits.
    void NewPointPick(Point2D point, float vertexTolerance = 0, float edgeTolerance = 0,
                      TVxPickSort sort = kVxPickSortNearToFar, TVxUns32 mask = 0x3FF, TVxUns32 keep = 0) {
        VxObject_Dispose(pick);
        const TVxWindowPointPickData data{{sort, mask, keep}, point, vertexTolerance, edgeTolerance};
        pick = VxWindowPointPick_New(&data);
        ASSERT_NE(pick, nullptr);
    }
    // The rectangle is passed on as given, even with its corners swapped. Rectangle picks have no
    // tolerances, so there is no argument for them.
    void NewRectPick(Area rect, TVxPickSort sort = kVxPickSortNearToFar, TVxUns32 mask = 0x3FF) {
        VxObject_Dispose(pick);
        const TVxWindowRectPickData data{{sort, mask, 0}, rect};
        pick = VxWindowRectPick_New(&data);
        ASSERT_NE(pick, nullptr);
    }
    // One picking loop over a scene; the number of hits the pick then holds.
    TVxUns32 Pick(const std::function<void()>& scene) {
        // One pass is enough, as the end of the loop is expected to report done and not ask for
        // another. The checks are EXPECT and not ASSERT because ASSERT can't be used in a function
        // that returns a value. The hit list isn't cleared here: a test that picks again with the
        // same pick, after a hit, empties it first.
        EXPECT_EQ(VxView_StartPicking(view, pick), kVxSuccess);
        scene();
        EXPECT_EQ(VxView_EndPicking(view), kVxViewStatusDone);
        TVxUns32 hits = 0;
        EXPECT_EQ(VxPick_GetNumHits(pick, &hits), kVxSuccess);
        return hits;
    }
    // The submit itself has to succeed even when the object is missed; a miss shows only in the
    // returned count.
    TVxUns32 PickObject(Object* object) {
        return Pick([&] { EXPECT_EQ(VxObject_Submit(object, view), kVxSuccess); });
    }
    // T must be the type the detail is written as, for example float for the distance or Vector3D
    // for the normal, since only the address of value is passed. An object or a hit path obtained
    // this way has to be released by the caller.
    template <typename T> T Detail(TVxUns32 index, TVxPickDetail detail) {
        T value{};
        EXPECT_EQ(VxPick_GetPickDetailData(pick, index, detail, &value), kVxSuccess);
        return value;
    }

    // Declared first so that it is constructed before the pixmap and destroyed after it.
    TestLibrary library;
    TestPixmap pixmap{400, 300, kVxPixelTypeRGB32, 32};
    Object* drawContext = nullptr;
    Object* view = nullptr;
    Object* pick = nullptr;
};

// The corners and the triangle have no attribute sets, so a hit's normal can only come from the
// plane. The caller owns the returned object.
Object* NewTriangle(Point3D a, Point3D b, Point3D c) {
    const TVxTriangleData data{{{a, nullptr}, {b, nullptr}, {c, nullptr}}, nullptr};
    return VxTriangle_New(&data);
}

// ---------------------------------------------------------------------------
// The window mapping

struct CameraCase {
    const char* name;
    // Makes a new camera on each call. Both tests that use the cases pass it to UseCamera, which
    // releases it.
    std::function<Object*()> make;
    // The ray of a viewport point (x, y), worked out from the camera data.
    std::function<void(float x, float y, Point3D* origin, Vector3D* direction)> ray;
};

// Divides without a check, so a zero vector would give NaN. The ray lambdas pass a z of -1 or -10,
// which keeps the length above zero.
Vector3D Normalized(Vector3D v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

std::vector<CameraCase> CameraCases() {
    // Shared by the three kinds: the eye at (0, 0, 10) looks down -z with y up, the depth range is
    // 1 to 100, and the viewport covers -1 to 1 both ways. View x and y therefore equal world x
    // and y, and the expected rays need no rotation.
    const TVxCameraData common{{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}};
    return {
        {"view angle",
         [common] {
             // A 90 degree angle has a half-angle tangent of 1, so with aspect 1 the view reaches
             // 1 sideways for each unit of depth. Viewport point (1, 1) gives the direction (1, 1,
             // -1) before normalizing.
             const TVxViewAngleAspectCameraData data{common, std::numbers::pi_v<float> / 2, 1};
             return VxViewAngleAspectCamera_New(&data);
         },
         [](float x, float y, Point3D* o, Vector3D* d) {
             *o = {0, 0, 10};
             *d = Normalized({x, y, -1});
         }},
        {"orthographic",
         [common] {
             // The sides are given as left, top, right and bottom. Here the origin moves and the
             // direction stays: viewport point (1, 1) starts at (2, 1.5, 10) and runs along -z.
             const TVxOrthographicCameraData data{common, -2, 1.5f, 2, -1.5f};
             return VxOrthographicCamera_New(&data);
         },
         [](float x, float y, Point3D* o, Vector3D* d) {
             *o = {x * 2, y * 1.5f, 10};
             *d = {0, 0, -1};
         }},
        {"view plane",
         [common] {
             // The plane lies 10 in front of the eye, with half sizes 4 and 3 and its centre at
             // (0.5, -0.5). Viewport point (1, 1) runs from the eye towards (4.5, 2.5, -10), so a
             // swapped size or a lost centre offset shows in the direction.
             const TVxViewPlaneCameraData data{common, 10, 4, 3, 0.5f, -0.5f};
             return VxViewPlaneCamera_New(&data);
         },
         [](float x, float y, Point3D* o, Vector3D* d) {
             *o = {0, 0, 10};
             *d = Normalized({x * 4 + 0.5f, y * 3 - 0.5f, -10});
         }},
    };
}

TEST_F(Picking, WindowPointsMapToTheRaysOfEachCameraKind) {
    UseDrawContext(true);
    // The fixed seed gives the same 200 points per camera in each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(100, 500);
    std::uniform_real_distribution<float> y(50, 350);
    for (const CameraCase& c : CameraCases()) {
        SCOPED_TRACE(c.name);
        UseCamera(c.make());
        EiAPIGuard guard;
        for (int i = 0; i < 200; ++i) {
            const Point2D p{x(random), y(random)};
            EiPickRay ray;
            EiPickPane pane;
            ASSERT_EQ(EiPick_MapWindowPoint(&p, view, &ray, &pane), kVxSuccess);
            // Window x from 100 to 500 becomes -1 to 1. Window y grows downwards and viewport y
            // upwards, hence the reversed sign: the point (300, 125) maps to (0, 1 - 75 / 300 * 2)
            // = (0, 0.5).
            const float vx = (p.x - 100) / 400 * 2 - 1;
            const float vy = 1 - (p.y - 50) / 300 * 2;
            Point3D origin;
            Vector3D direction;
            c.ray(vx, vy, &origin, &direction);
            EXPECT_NEAR(ray.viewportPoint.x, vx, 1e-5);
            EXPECT_NEAR(ray.viewportPoint.y, vy, 1e-5);
            EXPECT_NEAR(ray.origin.x, origin.x, 1e-5);
            EXPECT_NEAR(ray.origin.y, origin.y, 1e-5);
            EXPECT_NEAR(ray.origin.z, origin.z, 1e-5);
            EXPECT_NEAR(ray.direction.x, direction.x, 1e-5);
            EXPECT_NEAR(ray.direction.y, direction.y, 1e-5);
            EXPECT_NEAR(ray.direction.z, direction.z, 1e-5);
            EXPECT_EQ(pane.paneInUse, kVxTrue);
        }
    }
}

// A window point on the pane's corners and just past its far edge.
TEST_F(Picking, APointOffThePaneWarnsAndFindsNothing) {
    UseDrawContext(true);
    // Large enough to cover the whole view: at y = 10, the top of what the camera sees at z = 0,
    // it is still 45 wide on each side. A miss below can only come from the pane test.
    Object* triangle = NewTriangle({-100, -100, 0}, {100, -100, 0}, {0, 100, 0});
    const struct {
        Point2D point;
        // Both ends of the pane count. (500, 350) is one past the last pixel (499, 349) but maps
        // to the viewport's edge, 400 / 400 * 2 - 1 = 1, and still hits. Half a pixel further out,
        // or half a pixel before 100, is off the pane.
        bool onPane;
    } cases[] = {{{100, 50}, true}, {{500, 350}, true}, {{500.5f, 100}, false}, {{99.5f, 100}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x);
        NewPointPick(c.point);
        // Takes away any earlier warning, so that the one compared below comes from this pick.
        VxWarning_Get(nullptr);
        EXPECT_EQ(PickObject(triangle), c.onPane ? 1u : 0u);
        EXPECT_EQ(TestLastWarning(), c.onPane ? kVxWarningNone : kVxWarningPickRectOutsidePane);
    }
    NewPointPick({100, 50});
    // The loop is opened by hand and not through Pick, because the pane-relative point is read
    // while picking is under way.
    EXPECT_EQ(VxView_StartPicking(view, pick), kVxSuccess);
    {
        EiAPIGuard guard;
        void* kind = nullptr;
        EiPick_GetKindData(pick, kVxPickTypeWindowPoint, nullptr, &kind);
        Point2D relative;
        ASSERT_EQ(EiPickPrivate_GetWindowPoint(static_cast<EiWindowPointPickData*>(kind), &relative),
                  kVxSuccess);
        // The window point (100, 50) less the pane's corner (100, 50). The numbers are whole, so
        // an exact comparison holds.
        EXPECT_EQ(relative.x, 0);
        EXPECT_EQ(relative.y, 0);
    }
    EXPECT_EQ(VxView_EndPicking(view), kVxViewStatusDone);
    VxObject_Dispose(triangle);
}

TEST_F(Picking, RectanglesArePutInOrderAndPlacedOnThePane) {
    UseDrawContext(true);
    // The corners are given the wrong way round in both directions: x runs from 300 to 150 and y
    // from 200 to 80.
    NewRectPick({{300, 200}, {150, 80}});
    Area rect;
    ASSERT_EQ(VxWindowRectPick_GetRect(pick, &rect), kVxSuccess);
    // Before any picking loop the pick returns the rectangle just as it was given.
    EXPECT_EQ(rect.min.x, 300);
    // An empty scene is enough: the loop itself sorts the corners and stores them back in the
    // pick, without a submit. x and y are sorted separately, giving (150, 80) to (300, 200).
    Pick([] {});
    ASSERT_EQ(VxWindowRectPick_GetRect(pick, &rect), kVxSuccess);
    EXPECT_EQ(rect.min.x, 150);
    EXPECT_EQ(rect.min.y, 80);
    EXPECT_EQ(rect.max.x, 300);
    EXPECT_EQ(rect.max.y, 200);

    // The pane starts at (100, 50). The first rectangle ends at x = 90, to the left of it, and the
    // second at y = 40, above it. The third reaches from x = 50 to 150 and is cut at the edge. A
    // null warning marks the rectangle that stays usable.
    const struct {
        Area rect;
        const char* warning;
    } cases[] = {
        {{{10, 60}, {90, 100}},
         "iWindowRectPick_Start: pick rect has no width and falls outside pane bounds"},
        {{{150, 10}, {200, 40}},
         "iWindowRectPick_Start: pick rect has no height and falls outside pane bounds"},
        {{{50, 60}, {150, 100}}, nullptr},
    };
    for (const auto& c : cases) {
        NewRectPick(c.rect);
        VxWarning_Get(nullptr);
        // Starting succeeds even with a rectangle off the pane. What reports it is the warning and
        // the failed GetWindowRect below, and the loop must still be ended.
        EXPECT_EQ(VxView_StartPicking(view, pick), kVxSuccess);
        EiAPIGuard guard;
        void* kind = nullptr;
        EiPick_GetKindData(pick, kVxPickTypeWindowRect, nullptr, &kind);
        Area relative;
        const TVxStatus valid =
            EiPickPrivate_GetWindowRect(static_cast<EiWindowRectPickData*>(kind), &relative);
        if (c.warning != nullptr) {
            EXPECT_EQ(valid, kVxFailure);
            EXPECT_STREQ(TestLastWarningText(), c.warning);
        } else {
            ASSERT_EQ(valid, kVxSuccess);
            EXPECT_EQ(relative.min.x, 0); // straddles the left edge
            // Window x = 150 less the pane's 100. The cut affects only the left side, so the right
            // one keeps its place.
            EXPECT_EQ(relative.max.x, 50);
        }
        EXPECT_EQ(VxView_EndPicking(view), kVxViewStatusDone);
    }
}

// A pane or camera without size maps to no ray: the pick finds nothing and
// no value is NaN.
TEST_F(Picking, DegenerateMappingsFindNothing) {
    Object* triangle = NewTriangle({-100, -100, 0}, {100, -100, 0}, {0, 100, 0});
    // The last field, the aspect, is 0, so the view has no width and viewport x can't be turned
    // into a direction.
    const TVxViewAngleAspectCameraData flat{
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, std::numbers::pi_v<float> / 2, 0};
    UseCamera(VxViewAngleAspectCamera_New(&flat));
    NewPointPick({200, 150});
    EXPECT_EQ(PickObject(triangle), 0u);
    UseCamera(TestNewCamera());
    DrawContextData data = TestDrawContextData();
    data.paneState = kVxTrue;
    // Because both corners belong to the pane, its width is 9 - 10 + 1 = 0, and the mapping would
    // divide by that.
    data.pane = {{10, 10}, {9, 9}}; // no pixel wide
    VxObject_Dispose(drawContext);
    drawContext = pixmap.NewDrawContext(data);
    ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    // The pick of the first half is used again without emptying it. It held no hits, so a count of
    // 0 still says that this loop added none.
    EXPECT_EQ(PickObject(triangle), 0u);
    VxObject_Dispose(triangle);
}

// ---------------------------------------------------------------------------
// The geometric tests

TEST(PickGeometry, DepthAndClipping) {
    Matrix4x4 identity;
    EiMatrix4x4_SetIdentity(&identity);
    // With the last diagonal entry cleared, the origin is transformed to w = 0. Such a point has
    // to count as outside before anything is divided by w.
    Matrix4x4 zeroW = identity;
    zeroW.value[3][3] = 0;
    const Point3D origin{0, 0, 0};
    EXPECT_TRUE(EiPick_IsPointOutsideDepth(&origin, &zeroW));
    // The visible depth runs from -1 to 0 with both ends included. -1.0001 and 0.001 lie just
    // beyond each end.
    const struct {
        Point3D p;
        bool outside;
    } depth[] = {{{0, 0, -1}, false}, {{0, 0, -1.0001f}, true}, {{0, 0, 0}, false}, {{0, 0, 0.001f}, true}};
    for (const auto& c : depth) {
        EXPECT_EQ(EiPick_IsPointOutsideDepth(&c.p, &identity) != 0, c.outside) << c.p.z;
    }
    // w = 1 - z: the end at z = 2 lies behind the eye.
    Matrix4x4 perspective = identity;
    // Points are row vectors, so this entry multiplies z into w. The front point gets w = 1.5 and
    // the far one w = -1; dividing by the latter would mirror it back into view.
    perspective.value[2][3] = -1;
    const Point3D front{0, 0, -0.5f};
    const Point3D behind{0, 0, 2};
    Point3D visible[2];
    // The results are in the coordinates of the input, not projected. The front end is visible and
    // stays at z = -0.5, while the other is pulled back to z = 0, a fifth of the way along the
    // segment, where the visible depth ends.
    ASSERT_EQ(EiPick_ClipSegment(&front, &behind, &perspective, visible), kVxSuccess);
    EXPECT_FLOAT_EQ(visible[0].z, -0.5f);
    EXPECT_NEAR(visible[1].z, 0, 1e-6);
    const Point3D left0{-3, 0, -0.5f};
    const Point3D left1{-2, 0.5f, -0.5f};
    // The whole segment has x at or below -2, left of the visible -1 to 1, so nothing remains and
    // the call fails.
    EXPECT_EQ(EiPick_ClipSegment(&left0, &left1, &identity, visible), kVxFailure);
    // A triangle holding the whole frustum keeps its corners when clipped.
    const Point3D big[3] = {{-10, -10, -0.5f}, {10, -10, -0.5f}, {0, 10, -0.5f}};
    EiPickClippedPolygon clipped;
    // All three corners lie outside, yet the triangle covers the view: at y = 1 it still reaches
    // 4.5 to each side. What is left is the square cross-section of the frustum, hence four points
    // and not three.
    ASSERT_EQ(EiPick_ClipTriangle(big, sizeof(Point3D), &identity, &clipped), kVxSuccess);
    EXPECT_EQ(clipped.count, 4u);
    // The clipped points are allocated by the call, and the caller has to free them.
    EiMem_Free(clipped.points);
}

TEST(PickGeometry, WindowSpaceTests) {
    // The first segment only runs along the rectangle's edge and counts. The second crosses it
    // with both ends outside, so testing the end points alone would miss it. The last two stay
    // entirely left and right of it.
    const Area rect{{0, 0}, {10, 10}};
    const struct {
        Point2D a, b;
        bool hits;
    } segments[] = {{{0, 0}, {10, 0}, true},
                    {{-5, 5}, {15, 5}, true},
                    {{-5, -5}, {-1, 20}, false},
                    {{11, 0}, {20, 20}, false}};
    for (const auto& c : segments) {
        EXPECT_EQ(EiPick_SegmentHitsRect(&c.a, &c.b, &rect) != 0, c.hits) << c.a.x << "," << c.a.y;
    }
    const Point2D a{0, 0};
    const Point2D b{10, 0};
    const Point2D c{0, 10};
    // Corners and edges count as inside, with a small slack for rounding: 1e-7 beyond the edge is
    // accepted and 2e-6 is not. (6, 6) is beyond the slanted edge, since 6 + 6 is more than 10.
    const struct {
        Point2D p;
        bool inside;
    } triangle[] = {{{5, 0}, true},      {{0, 0}, true},       {{10, 0}, true},
                    {{-1e-7f, 5}, true}, {{-2e-6f, 5}, false}, {{6, 6}, false}};
    for (const auto& t : triangle) {
        EXPECT_EQ(EiPick_IsPointInTriangle2D(&t.p, &a, &b, &c) != 0, t.inside) << t.p.x << "," << t.p.y;
    }
    const Point2D square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Points on the outline don't all count alike: the edges y = 0 and x = 10 are in, while y = 10
    // is out. Code that relies on a hit exactly on a polygon's outline has to allow for this.
    const struct {
        Point2D p;
        bool inside;
    } polygon[] = {{{5, 5}, true}, {{10, 5}, true}, {{5, 0}, true}, {{5, 10}, false}, {{-1, 5}, false}};
    for (const auto& t : polygon) {
        EXPECT_EQ(EiPick_IsPointInPolygon2D(&t.p, 4, square) != 0, t.inside) << t.p.x << "," << t.p.y;
    }
    // A polygon with no points holds nothing, even at the position of a stored corner.
    EXPECT_FALSE(EiPick_IsPointInPolygon2D(&square[0], 0, square));
    float t = -1;
    const Point2D p1{5, 3};
    const Point2D p2{-4, 3};
    // The foot of (5, 3) is halfway along the segment, so t = 0.5 and the distance is 3. For (-4,
    // 3) the foot would lie before the start: t is held at 0 and the distance is that to the end
    // point, sqrt(16 + 9) = 5.
    EXPECT_FLOAT_EQ(EiPick_PointToSegmentDistance2D(&a, &b, &p1, &t), 3);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(EiPick_PointToSegmentDistance2D(&a, &b, &p2, &t), 5);
    EXPECT_FLOAT_EQ(t, 0);
    // A segment of length zero is treated as a point, sqrt(25 + 9) away, where finding t by
    // division would give 0 / 0.
    EXPECT_FLOAT_EQ(EiPick_PointToSegmentDistance2D(&a, &a, &p1, &t), std::sqrt(34.0f));
}

TEST(PickGeometry, AxesRaysAndSurfaceValues) {
    // The component of largest size wins, whatever its sign, and on a tie the later axis does: (1,
    // 1, 1) gives z and (1, 1, 0) gives y. (-2, 1, 1) gives x, marked negative.
    const struct {
        Vector3D v;
        TVxUns32 axis;
        bool negative;
    } axes[] = {{{1, 1, 1}, 2, false}, {{1, 1, 0}, 1, false}, {{-2, 1, 1}, 0, true}};
    for (const auto& c : axes) {
        // 9 is no axis, so an output left unwritten would fail the comparison.
        TVxUns32 axis = 9;
        TVxBoolean negative = kVxTrue;
        EiPick_GetDominantAxis(&c.v, &axis, &negative);
        EXPECT_EQ(axis, c.axis);
        EXPECT_EQ(negative != 0, c.negative);
    }
    // A ray meeting the plane at its origin: no hit on a triangle, a hit on
    // a polygon whose outline holds the origin.
    const Point3D triangle[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    EiPickRayParameter ray{{0, 0, 0}, {0, 0, -1}, 0};
    Point3D hit;
    EXPECT_EQ(EiPick_IntersectRayTriangle(triangle, &ray, &hit), kVxFailure);
    TVxVertex3D vertices[3] = {{triangle[0], nullptr}, {triangle[1], nullptr}, {triangle[2], nullptr}};
    const TVxPolygonData polygon{3, vertices, nullptr};
    EXPECT_EQ(EiPick_IntersectRayPolygon(&polygon, &ray, &hit), kVxSuccess);
    // Runs along x at a height of 1 above the triangle, so it never meets the plane and there is
    // no distance to compute.
    EiPickRayParameter parallel{{0, 0, 1}, {1, 0, 0}, 0};
    EXPECT_EQ(EiPick_IntersectRayTriangle(triangle, &parallel, &hit), kVxFailure);
    // The nearest point of a segment to a ray; none for a parallel ray.
    const Point3D s0{0, 0, 0};
    const Point3D s1{10, 0, 0};
    // Looking down from (4, 5, 1), the ray passes the segment at x = 4, so the nearest point is
    // (4, 0, 0), although ray and segment never touch. A ray along x keeps the same distance from
    // the whole line, so no single point is nearest.
    const Point3D o{4, 5, 1};
    const Vector3D down{0, 0, -1};
    const Vector3D along{1, 0, 0};
    Point3D closest;
    ASSERT_EQ(EiPick_ClosestPointOnSegmentToRay(&o, &down, &s0, &s1, &closest), kVxSuccess);
    EXPECT_NEAR(closest.x, 4, 1e-5);
    EXPECT_EQ(EiPick_ClosestPointOnSegmentToRay(&o, &along, &s0, &s1, &closest), kVxFailure);
    // With both ends equal, the answer is that one point and not a failure as for parallel lines.
    ASSERT_EQ(EiPick_ClosestPointOnSegmentToRay(&o, &down, &s0, &s0, &closest), kVxSuccess);
    EXPECT_EQ(closest.x, 0);

    // The calls above ran without the library. The attribute sets below are library objects, so it
    // is started here.
    TestLibrary library;
    EiAPIGuard guard;
    const Param2D uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    TVxTriangleData data{{{triangle[0], nullptr}, {triangle[1], nullptr}, {triangle[2], nullptr}}, nullptr};
    // The third corner gets a set too, but an empty one. A hit's uv needs a value at all three
    // corners, so the first request fails and succeeds only after the missing one is added.
    for (int k = 0; k < 3; ++k) {
        data.vertices[k].attributeSet = EiAttributeSet_New();
        if (k < 2) {
            EiAttributeSet_Add(data.vertices[k].attributeSet, kVxAttributeTypeSurfaceUV, &uv[k]);
        }
    }
    // The mean of the three corners, so each has weight 1/3. The uv is then ((0 + 1 + 0) / 3, (0 +
    // 0 + 1) / 3) = (1/3, 1/3).
    const Point3D centre{0, -1.0f / 3, 0};
    Param2D value;
    EXPECT_EQ(EiPick_GetTriangleHitUV(&centre, &data, &value), kVxFailure);
    EiAttributeSet_Add(data.vertices[2].attributeSet, kVxAttributeTypeSurfaceUV, &uv[2]);
    ASSERT_EQ(EiPick_GetTriangleHitUV(&centre, &data, &value), kVxSuccess);
    EXPECT_NEAR(value.u, 1.0f / 3, 1e-5);
    EXPECT_NEAR(value.v, 1.0f / 3, 1e-5);
    for (auto& vertex : data.vertices) {
        EiObject_Dispose(vertex.attributeSet);
    }
}

// ---------------------------------------------------------------------------
// The hit list

TEST(HitList, SortsLimitsAndIllegalValues) {
    TestLibrary library;
    EiAPIGuard guard;
    // In the first case 3 and 3.000001 are different floats but close enough to tie, and the later
    // arrival goes in front. With a limit of one, 5 is stored, 1 takes its place and 3 is dropped.
    // Without a sort the first two to arrive stay, even though 3 is nearer than 5.
    const struct {
        const char* name;
        TVxPickSort sort;
        TVxUns32 keep;
        std::vector<float> arriving;
        std::vector<float> listed;
    } cases[] = {
        {"near ties put later first", kVxPickSortNearToFar, 0, {5, 3, 3.000001f}, {3.000001f, 3, 5}},
        {"far keeps arrival order", kVxPickSortFarToNear, 0, {2, 4, 4}, {4, 4, 2}},
        {"nearest one kept", kVxPickSortNearToFar, 1, {5, 1, 3}, {1}},
        {"first two kept", kVxPickSortNone, 2, {5, 1, 3}, {5, 1}},
        {"illegal sort stores nothing", 3, 0, {5, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TVxWindowPointPickData data{{c.sort, kVxPickDetailMaskDistance, c.keep}, {0, 0}, 0, 0};
        Object* pick = EiWindowPointPick_New(&data);
        EiPickData* common = EiPick_GetData(pick);
        for (const float d : c.arriving) {
            // A hit is built in steps: the pending one is cleared, a new record is handed out, its
            // distance is filled in, and the flush decides whether and where it is listed. The
            // record comes back non-null even when the hit isn't kept, so a caller can't tell from
            // it whether the hit was stored.
            EiPick_ClearPendingHit(pick);
            TVxHitData* hit = nullptr;
            ASSERT_EQ(EiPick_NewHit(common, d, 0, &hit), kVxSuccess);
            ASSERT_NE(hit, nullptr);
            EiHitData_SetDistance(common, hit, d);
            EiPick_FlushPendingHit(pick);
            // The record is still handed out under the illegal sort, and the error is read only
            // after the flush.
            if (c.sort == 3) {
                EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
            }
        }
        TVxUns32 count = 0;
        EiPick_GetNumHits(pick, &count);
        ASSERT_EQ(count, c.listed.size());
        for (TVxUns32 i = 0; i < count; ++i) {
            EXPECT_EQ(EiPick_GetHitNode(pick, i)->hit.distance, c.listed[i]) << i;
        }
        EiObject_Dispose(pick);
    }
}

// Under a sort, mesh parts come first by their bits whatever their distances.
TEST(HitList, PartKeysOrderBeforeDistances) {
    TestLibrary library;
    EiAPIGuard guard;
    // The detail mask is 0, so the order can't depend on a detail being requested: the distance
    // and key to sort by are passed to EiPick_NewSortedHit separately.
    const TVxWindowPointPickData data{{kVxPickSortNearToFar, 0, 0}, {0, 0}, 0, 0};
    Object* pick = EiWindowPointPick_New(&data);
    EiPickData* common = EiPick_GetData(pick);
    const struct {
        float distance;
        TVxUns32 key;
    } hits[] = {{1, 0}, {9, 1}, {5, 2}, {7, 4}, {2, 1}};
    for (const auto& h : hits) {
        TVxHitData* hit = nullptr;
        ASSERT_EQ(EiPick_NewSortedHit(common, h.distance, h.key, &hit), kVxSuccess);
        EXPECT_NE(hit, nullptr);
    }
    // A higher key comes first, so the hit at distance 1 ends up last with its key of 0. Only the
    // two hits with key 1 are ordered by distance, 2 before 9, which puts distance 2 at index 2.
    const TVxUns32 keys[] = {4, 2, 1, 1, 0};
    for (TVxUns32 i = 0; i < 5; ++i) {
        EXPECT_EQ(EiPick_GetHitNode(pick, i)->sortKey, keys[i]) << i;
    }
    EXPECT_EQ(EiPick_GetHitNode(pick, 2)->sortDistance, 2);
    EiObject_Dispose(pick);
}

TEST_F(Picking, HitDetailsAndTheirErrors) {
    Object* triangle = NewTriangle({-100, -100, 0}, {100, -100, 0}, {0, 100, 0});
    NewPointPick({200, 150}, 0, 0, kVxPickSortNearToFar,
                 kVxPickDetailMaskObject | kVxPickDetailMaskXYZ | kVxPickDetailMaskDistance |
                     kVxPickDetailMaskNormal);
    ASSERT_EQ(PickObject(triangle), 1u);
    TVxPickDetail valid = 0;
    ASSERT_EQ(VxPick_GetPickDetailValidMask(pick, 0, &valid), kVxSuccess);
    // Five bits for the four details requested: the pick part is valid without being in the mask,
    // as the request for it below confirms.
    EXPECT_EQ(valid, 0x100u | 0x4 | 0x10 | 0x20 | 0x40);
    EXPECT_NEAR(Detail<TVxFloat32>(0, kVxPickDetailMaskDistance), 10, 1e-4);
    EXPECT_NEAR(Detail<Vector3D>(0, kVxPickDetailMaskNormal).z, 1, 1e-5);
    Object* object = Detail<Object*>(0, kVxPickDetailMaskObject);
    EXPECT_EQ(object, triangle);
    // The object detail gives the caller a reference of its own. Releasing it leaves the triangle
    // usable for the rest of the test.
    VxObject_Dispose(object);
    EXPECT_EQ(Detail<TVxUns32>(0, kVxPickDetailMaskPickPart), 0u);
    TVxUns32 value = 0;
    // 0x3 combines two bits, neither of them valid for this hit, so there is no value to return.
    EXPECT_EQ(VxPick_GetPickDetailData(pick, 0, 0x3, &value), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorValueNotComputable);
    // Clears the error just checked. The next call asks for hit 1 of a list of one, and has to
    // fail without raising an error of its own.
    VxError_Get(nullptr);
    TVxHitData hit{};
    EXPECT_EQ(VxPick_GetHitData(pick, 1, &hit), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNone);
    ASSERT_EQ(VxPick_GetHitData(pick, 0, &hit), kVxSuccess);
    EXPECT_EQ(hit.object, triangle);
    // The hit data was filled with references for the caller, and this releases them.
    VxHit_EmptyData(&hit);

    // Immediate-mode geometry has no object to give.
    VxPick_EmptyHitList(pick);
    const TVxTriangleData data{
        {{{-100, -100, 0}, nullptr}, {{100, -100, 0}, nullptr}, {{0, 100, 0}, nullptr}}, nullptr};
    ASSERT_EQ(Pick([&] { VxTriangle_Submit(&data, view); }), 1u);
    ASSERT_EQ(VxPick_GetPickDetailValidMask(pick, 0, &valid), kVxSuccess);
    EXPECT_EQ(valid & kVxPickDetailMaskObject, 0u);
    // Objects of another class are refused.
    EXPECT_EQ(VxPick_GetNumHits(triangle, &value), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
    float tolerance = 0;
    NewRectPick({{0, 0}, {1, 1}});
    // Tolerances belong to point picks. On a rectangle pick both the setter and the getter fail,
    // the setter with a not-supported error.
    EXPECT_EQ(VxPick_SetVertexTolerance(pick, 1), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNotSupported);
    EXPECT_EQ(VxPick_GetEdgeTolerance(pick, &tolerance), kVxFailure);
    EXPECT_EQ(VxPick_GetType(pick), kVxPickTypeWindowRect);
    NewPointPick({0, 0});
    // The value is stored as given: -2 comes back unchanged.
    EXPECT_EQ(VxPick_SetVertexTolerance(pick, -2), kVxSuccess);
    EXPECT_EQ(VxPick_GetVertexTolerance(pick, &tolerance), kVxSuccess);
    EXPECT_EQ(tolerance, -2);
    EXPECT_EQ(VxPick_GetType(pick), kVxPickTypeWindowPoint);
    EXPECT_EQ(VxView_StartPicking(view, triangle), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorInvalidObjectType, "Pick renderer requires a pick object."));
    VxObject_Dispose(triangle);
}

// ---------------------------------------------------------------------------
// Geometry pick methods. The camera sees x and y from -10 to 10 at z = 0:
// window x = 200 + 20 x and y = 150 - 15 y.

TEST_F(Picking, PointsAreHitWithinTheVertexTolerance) {
    const TVxPointData data{{0.15f, 0, 0}, nullptr}; // 3 pixels right of the centre
    Object* point = VxPoint_New(&data);
    // The point is at window x = 200 + 20 * 0.15 = 203. A tolerance equal to the distance of 3
    // hits, and 2.9 doesn't.
    for (const auto& c : {std::pair{3.0f, 1u}, std::pair{2.9f, 0u}}) {
        NewPointPick({200, 150}, c.first);
        EXPECT_EQ(PickObject(point), c.second) << c.first;
    }
    // Rectangle picks need no tolerance: (203, 150) simply lies between (202, 149) and (204, 151).
    NewRectPick({{202, 149}, {204, 151}});
    ASSERT_EQ(PickObject(point), 1u);
    EXPECT_NEAR(Detail<Point3D>(0, kVxPickDetailMaskXYZ).x, 0.15f, 1e-5);
    VxObject_Dispose(point);
}

TEST_F(Picking, LinesArePickedOnTheirVisiblePart) {
    // From the origin out behind the eye at z = 20: only its visible part
    // projects, and the hit lies on it.
    const TVxLineData data{{{{0, 0, 0}, nullptr}, {{0, 0, 20}, nullptr}}, nullptr};
    Object* line = VxLine_New(&data);
    // The line runs along the view axis, so all that is visible of it projects to the pixel (200,
    // 150). With no length in the window, the usual place along the segment can't be computed
    // there.
    NewPointPick({200, 150}, 0, 1);
    ASSERT_EQ(PickObject(line), 1u);
    const Point3D hit = Detail<Point3D>(0, kVxPickDetailMaskXYZ);
    EXPECT_TRUE(std::isfinite(hit.z));
    EXPECT_LT(hit.z, 10);
    VxObject_Dispose(line);

    // A polyline crossing the centre twice, at z = 0 and z = -5.
    TVxVertex3D vertices[4] = {
        {{-1, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 0, -5}, nullptr}, {{-1, 0, -5}, nullptr}};
    const TVxPolyLineData polyData{4, vertices, nullptr, nullptr};
    Object* polyLine = VxPolyLine_New(&polyData);
    // A polyline gives one hit, and the sort chooses which crossing: 10 - 0 = 10 for near to far,
    // 10 + 5 = 15 for far to near. The segment joining the two crossings lies at x = 1, more than
    // 10 pixels away, and can't interfere.
    for (const auto& c : {std::pair{kVxPickSortNearToFar, 10.0f}, std::pair{kVxPickSortFarToNear, 15.0f}}) {
        NewPointPick({200, 150}, 0, 1, c.first);
        ASSERT_EQ(PickObject(polyLine), 1u);
        EXPECT_NEAR(Detail<TVxFloat32>(0, kVxPickDetailMaskDistance), c.second, 1e-3);
    }
    VxObject_Dispose(polyLine);
}

TEST_F(Picking, TrianglesSeenEdgeOnAreNotHit) {
    // All corners have x = 0, so the plane holds the eye and the ray itself. The triangle has no
    // area in the window and the ray no single point of intersection.
    Object* edgeOn = NewTriangle({0, -1, 5}, {0, 1, 5}, {0, 0, -5});
    NewPointPick({200, 150});
    EXPECT_EQ(PickObject(edgeOn), 0u);
    VxObject_Dispose(edgeOn);
}

TEST_F(Picking, PolygonsArePickedInsideTheirOutlineOnly) {
    // A U: its notch lies between x = -1 and 1 above y = 0.
    TVxVertex3D vertices[8] = {{{-3, -3, 0}, nullptr}, {{3, -3, 0}, nullptr}, {{3, 3, 0}, nullptr},
                               {{1, 3, 0}, nullptr},   {{1, 0, 0}, nullptr},  {{-1, 0, 0}, nullptr},
                               {{-1, 3, 0}, nullptr},  {{-3, 3, 0}, nullptr}};
    const TVxPolygonData data{8, vertices, nullptr};
    Object* polygon = VxPolygon_New(&data);
    NewPointPick({200, 150 - 15 * 2}); // (0, 2): in the notch
    EXPECT_EQ(PickObject(polygon), 0u);
    NewPointPick({200 + 20 * 2, 150 - 15 * 2}); // (2, 2): on an arm
    ASSERT_EQ(PickObject(polygon), 1u);
    // From the eye at (0, 0, 10) to the point (2, 2, 0): 4 + 4 + 100 = 108 under the root.
    EXPECT_NEAR(Detail<TVxFloat32>(0, kVxPickDetailMaskDistance), std::sqrt(108.0f), 1e-4);
    VxObject_Dispose(polygon);
}

TEST_F(Picking, TriMeshRectanglesFindLaterAndPartlyHiddenTriangles) {
    // The second triangle's apex lies behind the eye; the ray through
    // (200, 170) meets it at (0, -0.8, 4).
    Point3D points[6] = {{100, 100, 0}, {101, 100, 0}, {100, 101, 0}, {-1, -1, 0}, {1, -1, 0}, {0, 0, 20}};
    TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{3, 4, 5}}};
    TVxTriMeshData data{};
    data.numTriangles = 2;
    data.triangles = triangles;
    data.numPoints = 6;
    data.points = points;
    // The box is written by hand and has to hold all six points, including the apex at z = 20
    // behind the eye.
    data.bBox = {{-1, -1, 0}, {101, 101, 20}, kVxFalse};
    Object* mesh = VxTriMesh_New(&data);
    ASSERT_NE(mesh, nullptr);
    // No corner falls in this rectangle: the base corners project to (180, 165) and (220, 165),
    // and the apex doesn't project at all. The hit depends on clipping the triangle first and
    // testing the area that is left. The first triangle, far outside the view, mustn't end the
    // search.
    NewRectPick({{195, 166}, {205, 176}});
    EXPECT_EQ(PickObject(mesh), 1u);
    NewPointPick({200, 170});
    ASSERT_EQ(PickObject(mesh), 1u);
    EXPECT_NEAR(Detail<Point3D>(0, kVxPickDetailMaskXYZ).z, 4, 1e-3);
    VxObject_Dispose(mesh);
}

// A 1-pixel marker placed exactly at the centre pixel.
TEST_F(Picking, MarkersAreHitOnTheirSetBitsOnly) {
    // One byte per row with the leftmost pixel in the top bit: 0x80 sets the pixel of row 0, at
    // window y = 150, and 0x00 leaves row 1, at y = 151, clear.
    TVxUns8 bits[2] = {0x80, 0x00};
    const TVxMarkerData data{{0, 0, 0}, 0, 0, {bits, 1, 2, 1, kVxEndianBig}, nullptr};
    Object* marker = VxMarker_New(&data);
    ASSERT_NE(marker, nullptr);
    NewPointPick({200, 150});
    EXPECT_EQ(PickObject(marker), 1u);
    NewPointPick({200, 151}, 5); // on the marker, its bit clear; the set bit within reach
    EXPECT_EQ(PickObject(marker), 1u);
    // The point is one pixel from the set bit and the tolerance is 5, yet it misses. The point
    // itself has to be on the marker's box; the tolerance only widens the search among the bits
    // within.
    NewPointPick({199, 150}, 5); // left of the marker
    EXPECT_EQ(PickObject(marker), 0u);
    // The rectangle touches the box but only its clear row, so overlapping the box isn't enough.
    NewRectPick({{200, 151}, {200.5f, 151.5f}});
    EXPECT_EQ(PickObject(marker), 0u);
    NewRectPick({{200, 150}, {200.5f, 150.5f}});
    EXPECT_EQ(PickObject(marker), 1u);
    VxObject_Dispose(marker);
}

TEST_F(Picking, PixmapMarkersTestTheirAlpha) {
    // 4 x 4 pixels; only the one at (1, 1) is opaque in ARGB.
    std::vector<TVxUns8> pixels(4 * 4 * 4, 0);
    // Row 1, column 1 at four bytes per pixel starts at byte 20, and its alpha in little-endian
    // ARGB is the last of the four, byte 23. Every other byte is 0.
    pixels[(1 * 4 + 1) * 4 + 3] = 255;
    Object* storage = EiMemoryStorage_New(pixels.data(), static_cast<TVxUns32>(pixels.size()));
    // With ARGB the corner pixel is transparent and the tolerance of 0.5 doesn't reach (201, 151),
    // so it misses. Under RGB the same bytes have no alpha, and every pixel of the box counts.
    const struct {
        TVxPixelType type;
        TVxUns32 size;
        Point2D at;
        TVxUns32 hits;
    } cases[] = {{kVxPixelTypeARGB32, 32, {200, 150}, 0},
                 {kVxPixelTypeRGB32, 32, {200, 150}, 1},
                 {kVxPixelTypeARGB32, 32, {201, 151}, 1}};
    // The rectangle lies inside the box, touching none of its edges, and
    // holds the pixels (201, 151) and (202, 152).
    for (const auto& c : cases) {
        const TVxPixmapMarkerData data{
            {0, 0, 0}, 0, 0, {storage, 4, 4, 16, c.size, c.type, kVxEndianLittle, kVxEndianLittle}, nullptr};
        Object* marker = VxPixmapMarker_New(&data);
        ASSERT_NE(marker, nullptr);
        NewPointPick(c.at, 0.5f);
        EXPECT_EQ(PickObject(marker), c.hits) << c.type << " at " << c.at.x;
        NewRectPick({{200.5f, 150.5f}, {202.5f, 152.5f}});
        EXPECT_EQ(PickObject(marker), 1u);
        NewRectPick({{201.5f, 151.5f}, {202.5f, 152.5f}}); // only (202, 152), clear in ARGB
        EXPECT_EQ(PickObject(marker), c.type == kVxPixelTypeRGB32 ? 1u : 0u);
        VxObject_Dispose(marker);
    }
    VxObject_Dispose(storage);
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(Picking, GroupsGiveThePathAndDisplayGroupsTheirPickBit) {
    Object* triangle = NewTriangle({-100, -100, 0}, {100, -100, 0}, {0, 100, 0});
    Object* outer = VxDisplayGroup_New();
    Object* inner = VxDisplayGroup_New();
    VxGroup_AddObject(inner, triangle);
    VxGroup_AddObject(outer, inner);
    NewPointPick({200, 150}, 0, 0, kVxPickSortNearToFar, kVxPickDetailMaskPath);
    // Two levels of groups give a path of depth 2: the position of inner in outer, then that of
    // the triangle in inner. The root is the group that was submitted, not the triangle's own
    // parent.
    ASSERT_EQ(PickObject(outer), 1u);
    TVxHitPath path = Detail<TVxHitPath>(0, kVxPickDetailMaskPath);
    EXPECT_EQ(path.rootGroup, outer);
    ASSERT_EQ(path.depth, 2u);
    TVxGroupPosition first = nullptr;
    VxGroup_GetFirstPosition(outer, &first);
    EXPECT_EQ(path.positions[0], first);
    // The path detail holds data that the caller has to release, like the object detail.
    VxHitPath_EmptyData(&path);

    // Each state has one of the two bits and lacks the other. Both have to be set for the contents
    // of a display group to be picked, so either state hides the triangle.
    for (const TVxDisplayGroupState state : {TVxDisplayGroupState{kVxDisplayGroupStateMaskIsDrawn},
                                             TVxDisplayGroupState{kVxDisplayGroupStateMaskIsPicked}}) {
        VxDisplayGroup_SetState(inner, state);
        VxPick_EmptyHitList(pick);
        EXPECT_EQ(PickObject(outer), 0u) << state;
    }
    VxObject_Dispose(outer);
    VxObject_Dispose(inner);
    VxObject_Dispose(triangle);
}

// A bundle: a point meets every member, a rectangle stops at the first.
TEST_F(Picking, BundlesArePickedMemberByMember) {
    Object* bundle = nullptr;
    {
        EiAPIGuard guard;
        bundle = EiGeometryBundle_New();
        // Three triangles at z = 0, 1 and 2, which are 10, 9 and 8 from the eye. The bundle gives
        // a single hit, so the expected 8 shows that the members after the first were tested too.
        for (int i = 0; i < 3; ++i) {
            Object* triangle = NewTriangle({-5, -5, static_cast<float>(i)}, {5, -5, static_cast<float>(i)},
                                           {0, 5, static_cast<float>(i)});
            EiGeometryBundle_Add(bundle, triangle);
            EiObject_Dispose(triangle);
        }
    }
    NewPointPick({200, 150});
    ASSERT_EQ(PickObject(bundle), 1u);
    EXPECT_NEAR(Detail<TVxFloat32>(0, kVxPickDetailMaskDistance), 8, 1e-4); // the nearest member
    NewRectPick({{190, 140}, {210, 160}}, kVxPickSortFarToNear);
    ASSERT_EQ(PickObject(bundle), 1u);
    VxObject_Dispose(bundle);
}

// ---------------------------------------------------------------------------
// The oracle: random triangles and meshes under random transforms, each
// camera kind, against double-precision ray casts.

struct OracleTriangle {
    // The corners after the group's transform, so the oracle works in the same space as the rays.
    std::array<Point3D, 3> world;
};

// margin > 0 keeps clear of the edges, margin < 0 reaches past them.
bool RayHits(const Point3D& o, const Vector3D& d, const OracleTriangle& t, double margin, double* distance) {
    // Solves o + along * d = corner 0 + u * e1 + v * e2 in double precision. Each operand is
    // widened before subtracting, so the differences aren't rounded to float first.
    const auto sub = [](const Point3D& a, const Point3D& b) {
        return std::array<double, 3>{double{a.x} - b.x, double{a.y} - b.y, double{a.z} - b.z};
    };
    const std::array<double, 3> dir{d.x, d.y, d.z};
    const auto e1 = sub(t.world[1], t.world[0]);
    const auto e2 = sub(t.world[2], t.world[0]);
    const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                     a[0] * b[1] - a[1] * b[0]};
    };
    const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const auto p = cross(dir, e2);
    const double det = dot(e1, p);
    // The determinant vanishes when the ray runs parallel to the triangle's plane, or when the
    // triangle has no area. Both count as a miss before anything is divided by it.
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    const auto s = sub(o, t.world[0]);
    const double u = dot(s, p) / det;
    const auto q = cross(s, e1);
    const double v = dot(dir, q) / det;
    // Counted in lengths of d. The result is multiplied by that length, so the distance stays
    // right if d isn't exactly of unit length.
    const double along = dot(e2, q) / det;
    // u, v and 1 - u - v are the corner weights, each of which has to be at least margin. With
    // 0.01 a strip along every edge is left out, with -0.01 one is added outside. An along of 0 or
    // less is at or behind the ray's origin.
    if (u < margin || v < margin || u + v > 1 - margin || along <= 0) {
        return false;
    }
    *distance = along * std::sqrt(dot(dir, dir));
    return true;
}

TEST_F(Picking, NearestHitsAgreeWithARayCastOracle) {
    std::mt19937 random(2027);
    // Everything stays in front of the eye and inside the depth range.
    std::uniform_real_distribution<float> coordinate(-4, 4);
    // A corner is at most sqrt(3 * 16) = 6.93 from the origin, and the rotation about the origin
    // keeps that length. The nearest z to the eye is then 3.07 in front of it, beyond the near
    // limit of 1.
    std::uniform_real_distribution<float> depth(-4, 4);
    std::uniform_real_distribution<float> angle(0, 6.28f);
    for (const CameraCase& c : CameraCases()) {
        SCOPED_TRACE(c.name);
        UseCamera(c.make());
        std::vector<OracleTriangle> oracle;
        std::vector<Object*> scene;
        for (int i = 0; i < 12; ++i) {
            Point3D local[3];
            for (Point3D& p : local) {
                p = {coordinate(random), coordinate(random), depth(random)};
            }
            const Vector3D axis =
                Normalized({coordinate(random), coordinate(random), coordinate(random) + 0.1f});
            const TVxRotateAboutAxisTransformData turn{{0, 0, 0}, axis, angle(random)};
            Object* transform = VxRotateAboutAxisTransform_New(&turn);
            Matrix4x4 matrix;
            VxTransform_GetMatrix(transform, &matrix);
            OracleTriangle t;
            for (int k = 0; k < 3; ++k) {
                // The oracle gets its corners through the same matrix as the scene, while the
                // geometry below is built from the untransformed ones. The pick therefore has to
                // apply the transform itself to agree.
                EiPoint3D_Transform(&local[k], &matrix, &t.world[k]);
            }
            oracle.push_back(t);
            Object* group = VxOrderedDisplayGroup_New();
            VxGroup_AddObject(group, transform);
            Object* geometry = nullptr;
            // Triangles and one-triangle meshes alternate, six of each, so both pick methods are
            // held to the same oracle.
            if (i % 2 == 0) {
                geometry = NewTriangle(local[0], local[1], local[2]);
            } else {
                TVxTriMeshTriangleData triangle{{0, 1, 2}};
                TVxTriMeshData data{};
                data.numTriangles = 1;
                data.triangles = &triangle;
                data.numPoints = 3;
                data.points = local;
                // The box is taken from the untransformed points, matching those given to the
                // mesh.
                VxBoundingBox_SetFromPoints3D(&data.bBox, local, 3, sizeof(Point3D));
                geometry = VxTriMesh_New(&data);
            }
            VxGroup_AddObject(group, geometry);
            VxObject_Dispose(geometry);
            VxObject_Dispose(transform);
            scene.push_back(group);
        }
        std::uniform_real_distribution<float> wx(0, 400);
        std::uniform_real_distribution<float> wy(0, 300);
        // One pick serves all the points of a camera; the loop changes its point and empties its
        // list each time. With a limit of one kept hit and a near-to-far sort, the count is 0 or 1
        // and the hit is the nearest.
        NewPointPick({0, 0}, 0, 0, kVxPickSortNearToFar, kVxPickDetailMaskXYZ | kVxPickDetailMaskDistance, 1);
        int agreed = 0;
        for (int n = 0; n < 3000; ++n) {
            const Point2D p{wx(random), wy(random)};
            VxPick_EmptyHitList(pick);
            VxWindowPointPick_SetPoint(pick, &p);
            const TVxUns32 hits = Pick([&] {
                for (Object* group : scene) {
                    VxObject_Submit(group, view);
                }
            });
            EiPickRay ray;
            {
                EiAPIGuard guard;
                // The ray comes from the mapping that is checked by hand above. This comparison
                // therefore covers the intersection and the choice of the nearest hit, not the
                // mapping itself.
                EiPick_MapWindowPoint(&p, view, &ray, nullptr);
            }
            // The nearest clear hit, and the nearest of any near an edge: only
            // where the two agree is the answer beyond rounding.
            double clear = INFINITY;
            double loose = INFINITY;
            for (const OracleTriangle& t : oracle) {
                double d = 0;
                if (RayHits(ray.origin, ray.direction, t, 0.01, &d)) {
                    clear = std::min(clear, d);
                }
                if (RayHits(ray.origin, ray.direction, t, -0.01, &d)) {
                    loose = std::min(loose, d);
                }
            }
            // Not even the enlarged triangles are met, so the point is clearly beside them all and
            // a hit would be wrong.
            if (!std::isfinite(loose)) {
                EXPECT_EQ(hits, 0u) << "at " << p.x << "," << p.y;
                ++agreed;
                continue;
            }
            // The enlarged triangles hold the reduced ones, so loose is never larger than clear.
            // If it is smaller, say 8.5 against 9, an edge strip of some triangle lies in front
            // and rounding decides which is hit. Such points are skipped, as are those that meet
            // only strips.
            if (!std::isfinite(clear) || loose < clear - 1e-6) {
                continue;
            }
            ASSERT_EQ(hits, 1u) << "at " << p.x << "," << p.y;
            const float distance = Detail<TVxFloat32>(0, kVxPickDetailMaskDistance);
            // The allowed error grows with the distance: 1e-4 up to a distance of 1, and 0.0012 at
            // 12.
            EXPECT_NEAR(distance, clear, 1e-4 * std::max(1.0, clear)) << "at " << p.x << "," << p.y;
            ++agreed;
        }
        // Skipped points prove nothing. Requiring more than 2000 of the 3000 to be decided keeps
        // the test from passing by skipping nearly everything.
        EXPECT_GT(agreed, 2000);
        for (Object* group : scene) {
            VxObject_Dispose(group);
        }
    }
}

// ---------------------------------------------------------------------------
// Mesh parts. The cube's front face (z = 2) is 8 from the eye: there window
// x = 200 + 25 x and y = 150 - 18.75 y; at its back (z = -2) the scale is
// 200 / 12 and 150 / 12.

Object* NewCubeMesh() {
    Object* mesh = VxMesh_New();
    TVxMeshVertex v[8];
    for (TVxUns32 b = 0; b < 8; ++b) {
        // The bits of b choose the signs: 4 for x, 2 for y and 1 for z. Vertex 5 is therefore (2,
        // -2, 2) and vertex 7 is (2, 2, 2).
        const TVxMeshVertexData data{{(b & 4) ? 2.0f : -2.0f, (b & 2) ? 2.0f : -2.0f, (b & 1) ? 2.0f : -2.0f},
                                     nullptr};
        v[b] = VxMesh_VertexNew(mesh, &data);
    }
    // Each face lists its corners counterclockwise as seen from outside, so the normals point
    // outwards. In the last one, the front, vertices 1, 5, 7 and 3 give +z, which the normal test
    // relies on. Changing the order within a row can turn its normal around.
    const TVxUns32 faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : faces) {
        const TVxMeshVertex corners[4] = {v[face[0]], v[face[1]], v[face[2]], v[face[3]]};
        EXPECT_NE(VxMesh_FaceNew(mesh, 4, corners, nullptr), nullptr);
    }
    return mesh;
}

class MeshPicking : public Picking {
protected:
    void SetUp() override {
        Picking::SetUp();
        cube = NewCubeMesh();
    }
    void TearDown() override {
        // The cube goes first, while the view and the library of the base fixture are still there.
        VxObject_Dispose(cube);
        Picking::TearDown();
    }
    // The parts are bits: 1 for faces, 2 for edges, 4 for vertices, and 0 for the mesh as a whole.
    // The style has to be submitted in the same loop and before the mesh, since it applies to what
    // follows it.
    TVxUns32 PickParts(Object* mesh, TVxPickParts parts) {
        Object* style = VxPickPartsStyle_New(parts);
        const TVxUns32 hits = Pick([&] {
            EXPECT_EQ(VxStyle_Submit(style, view), kVxSuccess);
            EXPECT_EQ(VxObject_Submit(mesh, view), kVxSuccess);
        });
        VxObject_Dispose(style);
        return hits;
    }
    // The part kind of hit i (0 for a hit without a part) and its sort key.
    TVxObjectType PartType(TVxUns32 i) {
        EiAPIGuard guard;
        // Reads the part straight from the list without taking a reference, so there is nothing to
        // release here.
        Object* part = EiPick_GetHitNode(pick, i)->hit.shapePart;
        return part != nullptr ? VxMeshPart_GetType(part) : 0;
    }
    Object* cube = nullptr;
};

constexpr TVxObjectType kVertex = kVxMeshPartTypeMeshVertexPart;
constexpr TVxObjectType kEdge = kVxMeshPartTypeMeshEdgePart;
constexpr TVxObjectType kFace = kVxMeshPartTypeMeshFacePart;

TEST_F(MeshPicking, WindowPointsFindTheirParts) {
    const float front = 8;
    // From the eye at (0, 0, 10): 4 + 4 + 64 = 72 for the front corner and 4 + 4 + 144 = 152 for
    // the back one.
    const float corner = std::sqrt(72.0f);      // (2, 2, 2)
    const float backCorner = std::sqrt(152.0f); // (2, 2, -2)
    // The front corner projects to (250, 112.5) and the back one to (233.3, 125). From (241, 119)
    // the back one is closer in the window, 9.7 pixels against 11.1, yet the front one is listed
    // first because depth decides. (252, 110) is only 3.2 pixels from the corner, but every edge
    // there has its nearest point at an end, and that doesn't count as an edge hit.
    const struct {
        const char* name;
        TVxPickParts parts;
        Point2D point;
        float vertexTolerance;
        float edgeTolerance;
        std::vector<std::pair<TVxObjectType, float>> hits;
    } cases[] = {
        {"whole: the nearest face only", 0, {200, 150}, 0, 0, {{kFace, front}}},
        {"faces: front and back", 1, {200, 150}, 0, 0, {{kFace, front}, {kFace, 12}}},
        {"two vertices by distance", 4, {241, 119}, 15, 15, {{kVertex, corner}, {kVertex, backCorner}}},
        {"beside a vertex", 4, {252, 110}, 5, 5, {{kVertex, corner}}},
        {"edges past their ends", 2, {252, 110}, 5, 5, {}},
        {"an edge's middle", 2, {200, 113}, 0, 3, {{kEdge, std::sqrt(68.0f)}}},
        // 5 pixels is sqrt(0.0008) of the viewport: 5.66 pixels across.
        {"tolerance inside", 4, {255.5f, 112.5f}, 5, 0, {{kVertex, corner}}},
        {"tolerance outside", 4, {255.8f, 112.5f}, 5, 0, {}},
        // Just below the top front edge: the edge, then the front and top faces.
        {"edges before faces",
         7,
         {200, 113},
         0,
         3,
         {{kEdge, std::sqrt(68.0f)}, {kFace, 8.2398f}, {kFace, 8.3511f}}},
    };
    for (const auto& c : cases) {
        NewPointPick(c.point, c.vertexTolerance, c.edgeTolerance);
        ASSERT_EQ(PickParts(cube, c.parts), c.hits.size()) << c.name;
        // Type and distance are compared by index, so the order is tested too: in the last case
        // the edge comes first at sqrt(68) = 8.246, although the front face is nearer at 8.2398.
        for (TVxUns32 i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(PartType(i), c.hits[i].first) << c.name << " " << i;
            EXPECT_NEAR(Detail<float>(i, kVxPickDetailMaskDistance), c.hits[i].second, 1e-2)
                << c.name << " " << i;
        }
    }
}

TEST_F(MeshPicking, NormalsAndUVBelongToTheirPart) {
    NewPointPick({200, 150});
    ASSERT_EQ(PickParts(cube, 0), 1u);
    const Vector3D normal = Detail<Vector3D>(0, kVxPickDetailMaskNormal);
    EXPECT_NEAR(normal.z, 1, 1e-5);
    // A vertex hit has the summed face normals, and never a uv.
    NewPointPick({249, 113.5f}, 3);
    ASSERT_GE(PickParts(cube, 5), 2u);
    EXPECT_EQ(PartType(0), kVertex);
    const Vector3D vertexNormal = Detail<Vector3D>(0, kVxPickDetailMaskNormal);
    // Three faces meet at this corner, with the normals +x, +y and +z. Their sum (1, 1, 1) has
    // length sqrt(3), so each component becomes 1 / sqrt(3).
    EXPECT_NEAR(vertexNormal.x, vertexNormal.z, 1e-5);
    EXPECT_NEAR(vertexNormal.x, 1 / std::sqrt(3.0f), 1e-5);
    EiAPIGuard guard;
    EXPECT_EQ(EiPick_GetHitNode(pick, 0)->hit.validMask & kVxPickDetailMaskUV, 0u);
}

TEST_F(MeshPicking, RectanglesFindEveryPartInOrder) {
    NewRectPick({{0, 0}, {399, 299}});
    // 8 vertices, 12 edges and 6 faces. A rectangle finds the hidden ones at the back as well, and
    // lists vertices before edges before faces.
    ASSERT_EQ(PickParts(cube, 7), 26u);
    for (TVxUns32 i = 0; i < 26; ++i) {
        EXPECT_EQ(PartType(i), i < 8 ? kVertex : i < 20 ? kEdge : kFace) << i;
    }
    NewRectPick({{0, 0}, {399, 299}});
    // With no parts requested, the same rectangle gives one hit for the whole mesh, and the part
    // it names is a face.
    ASSERT_EQ(PickParts(cube, 0), 1u);
    EXPECT_EQ(PartType(0), kFace);
    // Holds the front corner at (250, 112.5) but not the back one at (233.3, 125), so exactly one
    // vertex is found.
    NewRectPick({{247, 110}, {253, 115}});
    ASSERT_EQ(PickParts(cube, 4), 1u);
    // A rectangle off the cube finds nothing.
    NewRectPick({{0, 0}, {20, 20}});
    EXPECT_EQ(PickParts(cube, 7), 0u);
}

TEST_F(MeshPicking, EmptyMeshesAndPartsWithoutObjectsFindNothing) {
    Object* empty = VxMesh_New();
    NewPointPick({200, 150}, 5, 5);
    EXPECT_EQ(PickParts(empty, 0), 0u);
    EXPECT_EQ(PickParts(empty, 7), 0u);
    NewRectPick({{0, 0}, {399, 299}});
    EXPECT_EQ(PickParts(empty, 0), 0u);
    VxObject_Dispose(empty);
    // Without the shape-part detail no part object is made.
    NewPointPick({200, 150}, 0, 0, kVxPickSortNearToFar, kVxPickDetailMaskDistance);
    // Both faces are still hit, front and back; only their part objects are left out.
    ASSERT_EQ(PickParts(cube, 1), 2u);
    EXPECT_EQ(PartType(0), 0u);
}

// A face hit carries the uv of its point; a vertex hit next to it none.
TEST_F(MeshPicking, OnlyFaceHitsCarryTheirUV) {
    Object* mesh = VxMesh_New();
    TVxMeshVertex v[4];
    const Point3D corners[4] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    for (TVxUns32 i = 0; i < 4; ++i) {
        Object* set = VxAttributeSet_New();
        // Maps the square from -2 to 2 onto uv 0 to 1, so the expected uv can be read off a
        // position: (1.95 + 2) / 4 = 0.9875 and (1.9333 + 2) / 4 = 0.98333.
        const Param2D uv{(corners[i].x + 2) / 4, (corners[i].y + 2) / 4};
        VxAttributeSet_Add(set, kVxAttributeTypeSurfaceUV, &uv);
        const TVxMeshVertexData data{corners[i], set};
        v[i] = VxMesh_VertexNew(mesh, &data);
        VxObject_Dispose(set);
    }
    ASSERT_NE(VxMesh_FaceNew(mesh, 4, v, nullptr), nullptr);
    // (1.95, 1.9333) on the plane z = 0, beside the corner (2, 2).
    NewPointPick({239, 121}, 3);
    // The corner (2, 2) projects to (240, 120), 1.4 pixels from the point and within the tolerance
    // of 3. The vertex is therefore hit together with the face.
    ASSERT_EQ(PickParts(mesh, 5), 2u);
    EXPECT_EQ(PartType(0), kVertex);
    EXPECT_EQ(PartType(1), kFace);
    {
        EiAPIGuard guard;
        EXPECT_EQ(EiPick_GetHitNode(pick, 0)->hit.validMask & kVxPickDetailMaskUV, 0u);
    }
    const Param2D uv = Detail<Param2D>(1, kVxPickDetailMaskUV);
    EXPECT_NEAR(uv.u, 0.9875f, 1e-3);
    EXPECT_NEAR(uv.v, 0.98333f, 1e-3);
    VxObject_Dispose(mesh);
}

// The triangulated form a pick works on is kept with the mesh: picks of an
// unchanged mesh share it, a vertex move of a convex face keeps it with
// fresh face planes, and a set edited in place or a new face gives a new one.
TEST_F(MeshPicking, PicksShareTheMeshsTriangulatedFormUntilTheMeshChanges) {
    Object* mesh = VxMesh_New();
    const Point3D corners[3] = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
    // The handles are kept after the vertices are made, because the test later edits the sets
    // directly, without going through a mesh call.
    Object* sets[3];
    TVxMeshVertex v[3];
    for (TVxUns32 i = 0; i < 3; ++i) {
        sets[i] = VxAttributeSet_New();
        const TVxMeshVertexData data{corners[i], sets[i]};
        v[i] = VxMesh_VertexNew(mesh, &data);
    }
    ASSERT_NE(VxMesh_FaceNew(mesh, 3, v, nullptr), nullptr);
    // Gives the address of the stored form for comparison only. No reference is taken, so the form
    // mustn't be used after the mesh has replaced it.
    const auto kept = [&] {
        EiAPIGuard guard;
        return EiMesh_GetPrivate(mesh)->parkedDecomposition;
    };
    // Makes a new pick for each call, so that the hits of earlier ones can't be counted. An ASSERT
    // in here leaves only the lambda, and the test goes on.
    const auto expectHit = [&](float distance, Vector3D normal, const char* what) {
        NewPointPick({200, 150});
        ASSERT_EQ(PickParts(mesh, 0), 1u) << what;
        EXPECT_NEAR(Detail<float>(0, kVxPickDetailMaskDistance), distance, 1e-4) << what;
        const Vector3D n = Detail<Vector3D>(0, kVxPickDetailMaskNormal);
        EXPECT_NEAR(n.x, normal.x, 1e-4) << what;
        EXPECT_NEAR(n.y, normal.y, 1e-4) << what;
        EXPECT_NEAR(n.z, normal.z, 1e-4) << what;
    };
    expectHit(10, {0, 0, 1}, "first pick");
    Object* const form = kept();
    ASSERT_NE(form, nullptr);
    expectHit(10, {0, 0, 1}, "second pick");
    // The same address after a second pick shows that the form was reused and not built again.
    EXPECT_EQ(kept(), form);

    // The apex lifted to z = 2: the plane z = (y + 2) / 2.
    const Point3D lifted{corners[2].x, corners[2].y, 2};
    ASSERT_EQ(VxMesh_SetVertexCoordinates(mesh, v[2], &lifted), kVxSuccess);
    // The plane z = (y + 2) / 2 has the normal (0, -1, 2) / sqrt(5). On the centre ray y = 0, so z
    // = 1 and the distance drops from 10 to 9.
    const float s = 1 / std::sqrt(5.0f);
    expectHit(9, {0, -s, 2 * s}, "after a move");
    // The form is still the same one although distance and normal have changed, so its face planes
    // were renewed in place.
    EXPECT_EQ(kept(), form);

    // Normals added to the vertices' own sets.
    const Vector3D along{1, 0, 0};
    for (Object* set : sets) {
        ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeNormal, &along), kVxSuccess);
    }
    // The distance stays at 9, as no point moved, but the normal now comes from the vertices. A
    // form still holding the old attributes would give the tilted plane normal instead.
    expectHit(9, along, "after the sets changed");

    // A triangle in front of the quad.
    const TVxMeshVertexData front[3] = {{{-1, -1, 5}, nullptr}, {{1, -1, 5}, nullptr}, {{0, 1, 5}, nullptr}};
    TVxMeshVertex w[3];
    for (TVxUns32 i = 0; i < 3; ++i) {
        w[i] = VxMesh_VertexNew(mesh, &front[i]);
    }
    ASSERT_NE(VxMesh_FaceNew(mesh, 3, w, nullptr), nullptr);
    // The new face at z = 5 is 10 - 5 = 5 from the eye and has no attribute sets, so its normal is
    // the plane's +z. A form from before the change would still answer 9.
    expectHit(5, {0, 0, 1}, "after a new face");
    for (Object* set : sets) {
        VxObject_Dispose(set);
    }
    VxObject_Dispose(mesh);
}

// An edge seen end-on projects to a point and is never an edge part.
TEST_F(MeshPicking, EdgesSeenEndOnAreNotParts) {
    Object* mesh = VxMesh_New();
    // The edge between the first two vertices lies on the view axis and projects to the pixel
    // (200, 150), right under the pick point.
    const TVxMeshVertexData data[3] = {{{0, 0, 1}, nullptr}, {{0, 0, -1}, nullptr}, {{3, 0, 0}, nullptr}};
    TVxMeshVertex v[3];
    for (TVxUns32 i = 0; i < 3; ++i) {
        v[i] = VxMesh_VertexNew(mesh, &data[i]);
    }
    ASSERT_NE(VxMesh_FaceNew(mesh, 3, v, nullptr), nullptr);
    NewPointPick({200, 150}, 0, 5);
    // The 0 covers the two other edges as well. Both run from the pick point itself to (260, 150),
    // so their nearest point is an end, which doesn't count as an edge hit.
    EXPECT_EQ(PickParts(mesh, 2), 0u);
    VxObject_Dispose(mesh);
}

} // namespace
