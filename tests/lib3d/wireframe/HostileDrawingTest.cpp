// Hostile geometry never makes the wireframe renderer write outside its
// region: random points, lines, polylines, triangles and meshes with NaN,
// infinite, huge and w = 0 coordinates (under matrices that make them), and
// markers of any size over short storages, drawn into small regions of every
// pixel type.
#include "tests/lib3d/wireframe/WireFrameTestSupport.h"

#include "lib3d/core/EiError.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

// One seeded generator feeds every choice, so a run repeats with the same seed and library. Adding
// or removing a draw anywhere shifts the values that follow.
class Hostile {
public:
    explicit Hostile(unsigned seed) : rng(seed) {}

    // Half of the twelve outcomes, 6 to 11, are ordinary values; without them hardly a primitive
    // would have a piece inside the view.
    TVxFloat32 Coordinate() {
        switch (Pick(12)) {
        case 0:
            return std::numeric_limits<TVxFloat32>::quiet_NaN();
        case 1:
            return Pick(2) != 0 ? INFINITY : -INFINITY;
        case 2:
            // Close to the largest float, about 3.4e38, so adding two of them overflows.
            return Pick(2) != 0 ? 3e38f : -3e38f;
        case 3:
            // The magnitude stays below 2 to the 119th, which still fits a float.
            return static_cast<TVxFloat32>(std::ldexp(Uniform(-1, 1), static_cast<int>(Pick(120))));
        case 4:
            return 10; // the camera's plane: w = 0
        case 5:
            return 0;
        default:
            return static_cast<TVxFloat32>(Uniform(-30, 30));
        }
    }
    // Braces evaluate their elements left to right, so x, y and z take their draws in a fixed
    // order; arguments of a function call would not promise that.
    Point3D Point() { return {Coordinate(), Coordinate(), Coordinate()}; }
    TVxVertex3D Vertex() { return {Point(), nullptr}; }
    // Gives 0 to n - 1. n must not be 0: n - 1 would wrap and the result could be any 32-bit
    // value.
    TVxUns32 Pick(TVxUns32 n) { return std::uniform_int_distribution<TVxUns32>(0, n - 1)(rng); }
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
    // A matrix that is the identity most of the time, else anything,
    // a zero w column among them.
    Matrix4x4 Matrix() {
        // Three in four stay the identity. Half of the rest get a zero last column, one in eight
        // overall, which makes w 0 for finite points.
        Matrix4x4 m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        if (Pick(4) == 0) {
            for (auto& row : m.value) {
                for (TVxFloat32& v : row) {
                    v = Pick(3) == 0 ? Coordinate() : static_cast<TVxFloat32>(Uniform(-2, 2));
                }
            }
            if (Pick(2) == 0) {
                m.value[0][3] = m.value[1][3] = m.value[2][3] = m.value[3][3] = 0;
            }
        }
        return m;
    }

private:
    std::mt19937 rng;
};

// Every pixel place of a row past the region's width keeps the fill.
bool RowEndsIntact(const TestRegion& region) {
    // The fill byte repeated over a word: 0x5A gives 0x5A5A5A5A.
    const TVxUns32 fillWord = region.fill * 0x01010101u;
    for (TVxUns32 y = 0; y < region.height; ++y) {
        // Has no condition of its own; the break ends the loop at the first pixel whose unit would
        // run past the row's bytes.
        for (TVxUns32 x = region.width;; ++x) {
            const EiWireFramePixelAddress address = EiWireFrame_PixelAddress(x, region.type);
            if (address.byteOffset + EiWireFrame_PixelUnit(region.type).bytes > region.RowBytes()) {
                break;
            }
            // Compares pixel by pixel, not byte by byte, since packed pixels can share a unit with
            // the last ones inside the region. Mask and shift cut the same pixel out of the fill
            // word.
            if (region.Pixel(x, y) != (fillWord & address.mask) >> address.shift) {
                return false;
            }
        }
    }
    return true;
}

// Markers straight to the renderer's methods, past the geometry's checks:
// any sizes, zero among them, and offsets. A bitmap's image is the host's
// and holds what its sizes claim; a pixmap's row lengths are anything, over
// a storage whose valid bytes are anything up to its block.
void DrawHostileMarker(Hostile& h, TestRegion& region, Object* storage, std::vector<unsigned char>& pixels) {
    // The order matters: Pick(8) reaches the small sizes alone, 8 + Pick(2) the two huge ones, and
    // Pick(10) the whole table.
    static const TVxUns32 kSizes[] = {0, 1, 2, 3, 7, 8, 9, 16, 0xFFFFFFFFu, 0x80000000u};
    // Half of the locations lie within 8 of the centre at z 0. The view reaches 10 to either side
    // there, so many of these markers do get drawn.
    const Point3D location = h.Pick(2) == 0 ? h.Point()
                                            : Point3D{static_cast<TVxFloat32>(h.Uniform(-8, 8)),
                                                      static_cast<TVxFloat32>(h.Uniform(-8, 8)), 0};
    // The small offsets are made in unsigned arithmetic: a pick of 5 minus 20 wraps, and the cast
    // turns it into -15. The other half covers nearly the whole 32-bit range.
    const auto xOffset = static_cast<TVxInt32>(h.Pick(2) == 0 ? h.Pick(40) - 20 : h.Pick(0xFFFFFFFFu));
    const auto yOffset = static_cast<TVxInt32>(h.Pick(40)) - 20;
    // The methods below are called directly, without a Submit call around them, so the guard is
    // taken here.
    EiAPIGuard guard;
    if (h.Pick(2) == 0) {
        // Up to 16 x 16 pixels in rows of 2 to 4 bytes, or a huge width
        // over no rows.
        TVxUns32 width = kSizes[h.Pick(8)];
        TVxUns32 height = kSizes[h.Pick(8)];
        // Two bytes already hold the widest row of 16 pixels, and 16 rows of 4 bytes take 64 of
        // the buffer's 256. The bitmap therefore stays inside its image.
        const TVxUns32 rowBytes = 2 + h.Pick(3);
        if (h.Pick(8) == 0) {
            // The huge width comes with a height of 0, so the image still claims no bytes.
            width = kSizes[8 + h.Pick(2)];
            height = 0;
        }
        const TVxMarkerData marker = {
            location, xOffset, yOffset, {pixels.data(), width, height, rowBytes, 0}, nullptr};
        reinterpret_cast<TVxXRendererDrawGeometryMethod>(EiWireFrame_GeometryMetaHandler(
            kVxGeometryTypeMarker))(region.View(), region.Private(), nullptr, &marker);
        return;
    }
    // The valid size is 0 to 256 inclusive, while the block stays at 256. The pixmap below may
    // claim far more than is valid.
    EiMemoryStorage_SetBuffer(storage, pixels.data(), h.Pick(static_cast<TVxUns32>(pixels.size()) + 1),
                              static_cast<TVxUns32>(pixels.size()));
    const StoragePixmap pixmap = {
        storage, kSizes[h.Pick(10)], kSizes[h.Pick(10)], kSizes[h.Pick(10)], 32, h.Pick(6), 0, 0};
    const TVxPixmapMarkerData marker = {location, xOffset, yOffset, pixmap, nullptr};
    reinterpret_cast<TVxXRendererDrawGeometryMethod>(EiWireFrame_GeometryMetaHandler(
        kVxGeometryTypePixmapMarker))(region.View(), region.Private(), nullptr, &marker);
}

TEST(WireFrameHostile, HundredThousandPrimitivesStayInsideTheirRegion) {
    // Shared by the ten types, so each draws different geometry. To repeat what happens at a later
    // type, the earlier ones have to run too.
    Hostile h(4242);
    constexpr int kPerType = 10000;
    for (TVxXDevicePixelType type = 1; type <= 10; ++type) {
        SCOPED_TRACE(type);
        // 13 is not a multiple of 2, 4 or 8, so where pixels are packed in such groups the
        // region's edge falls inside a group.
        TestRegion region(type, 13, 11, 0x5A);
        const TVxViewAngleAspectCameraData cameraData = {
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
            std::numbers::pi_v<float> / 2,
            1};
        Object* camera = VxViewAngleAspectCamera_New(&cameraData);
        ASSERT_EQ(VxView_SetCamera(region.View(), camera), kVxSuccess);
        ASSERT_NE(region.Start(), nullptr);
        Object* view = region.View();
        // All bits set, so the bitmaps have no empty pixels that would hide a misplaced write.
        std::vector<unsigned char> pixels(64 * 4, 0xFF);
        Object* storage = EiMemoryStorage_NewBuffer(pixels.data(), 0, static_cast<TVxUns32>(pixels.size()));
        // At most one push is open at a time. It is recorded only when the push succeeded, so the
        // pops stay balanced.
        bool pushed = false;
        for (int n = 0; n < kPerType; ++n) {
            // 14 and 15 have no case of their own and reach the default, the mesh.
            switch (h.Pick(18)) {
            case 0: {
                // Each matrix replaces the one before.
                if (pushed) {
                    VxPop_Submit(view);
                }
                pushed = VxPush_Submit(view) == kVxSuccess;
                const Matrix4x4 m = h.Matrix();
                VxMatrixTransform_Submit(&m, view);
                break;
            }
            case 1:
                // Draws nothing itself; the styles apply to the primitives that follow.
                VxFillStyle_Submit(static_cast<TVxFillStyle>(h.Pick(4)), view);
                VxBackfacingStyle_Submit(static_cast<TVxBackfacingStyle>(h.Pick(3)), view);
                break;
            case 2:
            case 3:
            case 4: {
                const TVxPointData point = {h.Point(), nullptr};
                // The status is ignored here and for the other primitives: such input may be
                // refused, and what counts is the memory checked at the end.
                VxPoint_Submit(&point, view);
                break;
            }
            case 5:
            case 6:
            case 7: {
                const TVxLineData line = {{h.Vertex(), h.Vertex()}, nullptr};
                VxLine_Submit(&line, view);
                break;
            }
            case 8:
            case 9:
            case 10: {
                // Two to seven vertices, used for a polyline and then a polygon, so polygons of
                // two vertices occur.
                std::vector<TVxVertex3D> vertices(2 + h.Pick(6));
                for (TVxVertex3D& v : vertices) {
                    v = h.Vertex();
                }
                const TVxPolyLineData polyLine = {static_cast<TVxUns32>(vertices.size()), vertices.data(),
                                                  nullptr, nullptr};
                VxPolyLine_Submit(&polyLine, view);
                const TVxPolygonData polygon = {static_cast<TVxUns32>(vertices.size()), vertices.data(),
                                                nullptr};
                VxPolygon_Submit(&polygon, view);
                break;
            }
            case 11:
            case 12:
            case 13: {
                const TVxTriangleData triangle = {{h.Vertex(), h.Vertex(), h.Vertex()}, nullptr};
                VxTriangle_Submit(&triangle, view);
                break;
            }
            case 16:
            case 17:
                DrawHostileMarker(h, region, storage, pixels);
                break;
            default: {
                Point3D points[4] = {h.Point(), h.Point(), h.Point(), h.Point()};
                TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
                TVxTriMeshEdgeData edges[2] = {{{0, 2}, {0, 1}}, {{1, 3}, {-1, -1}}};
                // Two triangles share the edge 0-2. The edge 1-3 has no triangle beside it.
                TVxTriMeshData mesh{};
                mesh.numTriangles = 2;
                mesh.triangles = triangles;
                // Either no edges or both, so drawing from the triangles and from the list are
                // both reached. The bounding box stays zeroed and does not describe the points.
                mesh.numEdges = h.Pick(2) * 2;
                mesh.edges = mesh.numEdges != 0 ? edges : nullptr;
                mesh.numPoints = 4;
                mesh.points = points;
                VxTriMesh_Submit(&mesh, view);
                break;
            }
            }
        }
        if (pushed) {
            VxPop_Submit(view);
        }
        EXPECT_EQ(region.End(), kVxViewStatusDone);
        // Checked after the pass has ended, so writes made while ending it count too.
        EXPECT_TRUE(region.GuardsIntact());
        EXPECT_TRUE(RowEndsIntact(region));
        EXPECT_FALSE(region.Changed().empty()); // something was drawn
        VxObject_Dispose(storage);
        VxObject_Dispose(camera);
    }
}

} // namespace
