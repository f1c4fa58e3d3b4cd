// One small scene rendered by the WireFrame renderer into a 64 x 48 region
// of each of the ten pixel types, compared with its stored picture: a PNG
// for types 1 to 6, a table of the rows' 32-bit words for the palette types
// 7 to 10 (TVX_UPDATE_GOLDEN=1 writes them afresh).
#include "tests/lib3d/wireframe/WireFrameTestSupport.h"
#include "tests/platform/TestGolden.h"

#include "lib3d/metafile/StorageKinds.h"
#include "platform/display/PlatPng.h"

#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

namespace {

// 64 to 48 is the same 4 to 3 as the camera's aspect ratio below; change the two together to keep
// shapes undistorted.
constexpr TVxUns32 kWidth = 64;
constexpr TVxUns32 kHeight = 48;

// Carries no attribute set, so colour comes from the primitive, its segments or edges, or the
// current state.
TVxVertex3D V(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z = 0) {
    return {{x, y, z}, nullptr};
}

// The caller owns the returned set and disposes of it once the last geometry naming it has been
// submitted.
Object* ColorSet(const ColorRGB& color) {
    Object* set = VxAttributeSet_New();
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &color);
    return set;
}

// The cube of side 2 about the origin, its triangles turning outward.
void SubmitCube(Object* view) {
    Point3D points[8];
    // The bits of the index choose the signs of x, y and z: corner 5, binary 101, is (1, -1, 1).
    // The triangle list below depends on this numbering.
    for (TVxUns32 i = 0; i < 8; ++i) {
        points[i] = {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
    }
    // The winding decides what culling keeps. For 0, 2, 3 the cross product of the first two sides
    // points to -z, out of the face at z = -1; swapping two indices would turn that triangle
    // inward.
    TVxTriMeshTriangleData triangles[12] = {
        {{0, 2, 3}}, {{0, 3, 1}}, {{4, 5, 7}}, {{4, 7, 6}}, {{0, 1, 5}}, {{0, 5, 4}},
        {{2, 6, 7}}, {{2, 7, 3}}, {{0, 4, 6}}, {{0, 6, 2}}, {{1, 3, 7}}, {{1, 7, 5}},
    };
    // Zeroed, so there is no edge list and the outlines come from the triangles, with the
    // diagonals of the faces among them.
    TVxTriMeshData mesh{};
    mesh.numTriangles = 12;
    mesh.triangles = triangles;
    mesh.numPoints = 8;
    mesh.points = points;
    mesh.bBox = {{-1, -1, -1}, {1, 1, 1}, kVxFalse};
    Object* set = ColorSet({0, 1, 1});
    mesh.triMeshAttributeSet = set;
    // The push and pop confine the transforms and the culling style to the cube; without them the
    // markers and the long polyline submitted later would be moved too.
    VxPush_Submit(view);
    const Vector3D at = {-1.6f, -2.3f, 0};
    const Vector3D size = {0.8f, 0.8f, 0.8f};
    const TVxRotateTransformData aroundY = {kVxAxisY, 0.6f};
    const TVxRotateTransformData aroundX = {kVxAxisX, 0.5f};
    VxTranslateTransform_Submit(&at, view);
    VxRotateTransform_Submit(&aroundY, view);
    VxRotateTransform_Submit(&aroundX, view);
    VxScaleTransform_Submit(&size, view);
    VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, view);
    VxTriMesh_Submit(&mesh, view);
    VxPop_Submit(view);
    VxObject_Dispose(set);
}

void SubmitScene(Object* view) {
    Object* red = ColorSet({1, 0, 0});
    Object* green = ColorSet({0, 1, 0});
    Object* blue = ColorSet({0, 0, 1});
    Object* yellow = ColorSet({1, 1, 0});
    Object* white = ColorSet({1, 1, 1});

    // Points and lines.
    for (int i = 0; i < 5; ++i) {
        // Five points at x -3.6, -3.1, -2.6, -2.1 and -1.6.
        const TVxPointData point = {{-3.6f + 0.5f * i, 2.4f, 0}, white};
        VxPoint_Submit(&point, view);
    }
    const TVxLineData line = {{V(-3.6f, 2.0f), V(-1.8f, 1.2f)}, yellow};
    VxLine_Submit(&line, view);

    // A polyline whose segments have colours of their own.
    TVxVertex3D polyLine[] = {V(-1.4f, 2.4f), V(-0.6f, 1.4f), V(0.2f, 2.4f), V(1.0f, 1.4f)};
    Object* segments[] = {red, nullptr, green};
    // Four vertices make three segments, so the array has three entries. The middle one is null
    // and the polyline has no set of its own, which leaves that segment the current colour.
    const TVxPolyLineData polyLineData = {4, polyLine, segments, nullptr};
    VxPolyLine_Submit(&polyLineData, view);

    // Triangles, one of them turned away (culling is off here).
    const TVxTriangleData front = {{V(1.4f, 1.2f), V(2.6f, 1.2f), V(2.0f, 2.5f)}, green};
    VxTriangle_Submit(&front, view);
    // Clockwise as the camera sees it, unlike the triangle before it.
    const TVxTriangleData back = {{V(2.8f, 1.2f), V(3.4f, 2.5f), V(3.9f, 1.2f)}, blue};
    VxTriangle_Submit(&back, view);

    // A concave polygon.
    TVxVertex3D concave[] = {V(0.2f, -0.6f), V(2.0f, -0.6f), V(2.0f, 0.8f), V(1.1f, 0.0f), V(0.2f, 0.8f)};
    const TVxPolygonData polygon = {5, concave, yellow};
    VxPolygon_Submit(&polygon, view);

    // A general polygon with a hole.
    TVxVertex3D outer[] = {V(2.4f, -0.6f), V(3.9f, -0.6f), V(3.9f, 0.8f), V(2.4f, 0.8f)};
    TVxVertex3D hole[] = {V(2.8f, -0.2f), V(2.8f, 0.4f), V(3.5f, 0.4f), V(3.5f, -0.2f)};
    TVxGeneralPolygonContourData contours[] = {{4, outer}, {4, hole}};
    // The second contour turns the opposite way to the first. Both are drawn as outlines, so the
    // hole shows as a smaller rectangle inside the larger.
    const TVxGeneralPolygonData generalPolygon = {2, contours, kVxGeneralPolygonShapeHintComplex, blue};
    VxGeneralPolygon_Submit(&generalPolygon, view);

    // A Polyhedron: a square pyramid with its edge list.
    TVxVertex3D apexes[] = {V(-3.6f, -0.6f), V(-2.0f, -0.6f), V(-2.0f, 0.9f), V(-3.6f, 0.9f),
                            V(-2.8f, 0.15f, 1)};
    TVxPolyhedronTriangleData sides[] = {{{0, 1, 4}, kVxPolyhedronEdgeAll, nullptr},
                                         {{1, 2, 4}, kVxPolyhedronEdgeAll, nullptr},
                                         {{2, 3, 4}, kVxPolyhedronEdgeAll, nullptr},
                                         {{3, 0, 4}, kVxPolyhedronEdgeAll, nullptr}};
    // An entry names two vertices, then the triangles beside the edge, with -1 where there is
    // none, then a set. The base has no triangles, so its four edges have a single neighbour,
    // while edge 0-4 lies between sides 0 and 3. The first edge is red; the others leave the
    // pyramid's green.
    TVxPolyhedronEdgeData pyramidEdges[] = {{{0, 1}, {0, -1}, red},     {{1, 2}, {1, -1}, nullptr},
                                            {{2, 3}, {2, -1}, nullptr}, {{3, 0}, {3, -1}, nullptr},
                                            {{0, 4}, {0, 3}, nullptr},  {{1, 4}, {0, 1}, nullptr},
                                            {{2, 4}, {1, 2}, nullptr},  {{3, 4}, {2, 3}, nullptr}};
    const TVxPolyhedronData pyramid = {5, apexes, 8, pyramidEdges, 4, sides, green};
    VxPolyhedron_Submit(&pyramid, view);

    // A TriMesh cube with culling.
    SubmitCube(view);

    // A bitmap marker (a ring) and a pixmap marker (four colours).
    static const TVxUns8 ring[5] = {0x70, 0x88, 0x88, 0x88, 0x70};
    // A row is one byte with the leftmost pixel in the top bit: 0x70 sets pixels 1 to 3 of five
    // and 0x88 sets 0 and 4. The offsets of -2 put the middle of the 5 x 5 image on the location.
    const TVxMarkerData marker = {{0.4f, -2.4f, 0}, -2, -2, {const_cast<TVxUns8*>(ring), 5, 5, 1, 0}, yellow};
    VxMarker_Submit(&marker, view);
    // Four rows of four 32-bit pixels, 16 bytes a row: red and green in the first two rows, blue
    // and white in the last two.
    const TVxUns32 colours[16] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000,
                                  0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF,
                                  0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
    Object* storage = VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(colours), sizeof colours);
    const TVxPixmapMarkerData pixmapMarker = {
        {1.4f, -2.4f, 0}, -2, -2, {storage, 4, 4, 16, 32, kVxPixelTypeRGB32, 0, 0}, nullptr};
    VxPixmapMarker_Submit(&pixmapMarker, view);
    // Disposed of after the submit, since the marker refers to the storage for its pixels.
    VxObject_Dispose(storage);

    // Through every clip plane: out at the sides, behind the eye and past
    // the far plane.
    TVxVertex3D crossing[] = {V(-7, -1.6f), V(0.5f, -6),     V(7, -1),
                              V(4.5f, 6),   V(3.5f, -2, 20), V(2.5f, -1.5f, -300)};
    // The eye is at z 8. The vertex at z 20 is behind it, and the one at z -300 is 308 away, past
    // the far distance of 50.
    const TVxPolyLineData crossingData = {6, crossing, nullptr, white};
    VxPolyLine_Submit(&crossingData, view);

    for (Object* set : {red, green, blue, yellow, white}) {
        VxObject_Dispose(set);
    }
}

// The region as 0x00RRGGBB words, for types 1 to 6.
std::vector<uint32_t> Rgb(const TestRegion& region) {
    std::vector<uint32_t> rgb;
    for (TVxUns32 y = 0; y < kHeight; ++y) {
        for (TVxUns32 x = 0; x < kWidth; ++x) {
            const TVxUns32 v = region.Pixel(x, y);
            switch (region.type) {
            case kVxXDevicePixelTypeRGB24: // blue, green, red in memory
                // Swaps the outer bytes and keeps the middle one: 0x112233 becomes 0x332211.
                rgb.push_back((v & 0xFF) << 16 | (v & 0xFF00) | v >> 16);
                break;
            case kVxXDevicePixelTypeRGB16:
            case kVxXDevicePixelTypeARGB16:
                rgb.push_back(PlatPixelToRgb(static_cast<uint16_t>(v), PlatPixelFormat::RGB555));
                break;
            case kVxXDevicePixelTypeRGB16_565:
                rgb.push_back(PlatPixelToRgb(static_cast<uint16_t>(v), PlatPixelFormat::RGB565));
                break;
            default:
                // Drops the top byte, so it is not part of the picture.
                rgb.push_back(v & 0xFFFFFF);
                break;
            }
        }
    }
    return rgb;
}

// The rows of the region as hexadecimal 32-bit words, one row a line.
std::string WordTable(const TestRegion& region) {
    std::ostringstream out;
    // Counts the words of the whole row, so bytes beyond the region's width are compared as well.
    const TVxUns32 words = region.RowBytes() / 4;
    for (TVxUns32 y = 0; y < kHeight; ++y) {
        for (TVxUns32 i = 0; i < words; ++i) {
            TVxUns32 word = 0;
            // Copies the bytes instead of casting the pointer, which avoids an unaligned read. The
            // word is in the machine's byte order, and so is the stored table.
            std::memcpy(&word, region.Row(y) + 4 * i, 4);
            // The longest text is a space and eight digits; with the terminator that is 10.
            char text[10];
            std::snprintf(text, sizeof text, i == 0 ? "%08X" : " %08X", word);
            out << text;
        }
        out << "\n";
    }
    return out.str();
}

class WireFrameGolden : public ::testing::TestWithParam<TVxXDevicePixelType> {};

TEST_P(WireFrameGolden, TheSceneMatchesItsPicture) {
    const TVxXDevicePixelType type = GetParam();
    TestRegion region(type, kWidth, kHeight, 0);
    // The eye is 8 in front of the plane z = 0, where most of the scene lies, with a field of view
    // of 60 degrees given in radians.
    const TVxViewAngleAspectCameraData cameraData = {
        {{{0, 0, 8}, {0, 0, 0}, {0, 1, 0}}, {1, 50}, {{-1, 1}, 2, 2}},
        std::numbers::pi_v<float> / 3,
        4.0f / 3};
    Object* camera = VxViewAngleAspectCamera_New(&cameraData);
    ASSERT_EQ(VxView_SetCamera(region.View(), camera), kVxSuccess);
    ASSERT_NE(region.Start(), nullptr);
    SubmitScene(region.View());
    ASSERT_EQ(region.End(), kVxViewStatusDone);
    VxObject_Dispose(camera);
    EXPECT_TRUE(region.GuardsIntact());
    const std::string name = "scene-type" + std::to_string(type);
    // Relies on the numbering of the types: those up to RGB16_565 hold colours and can become a
    // picture, the later ones hold palette indices.
    if (type <= kVxXDevicePixelTypeRGB16_565) {
        TestExpectGoldenRgb(name, Rgb(region), int(kWidth), int(kHeight));
        return;
    }
    TestExpectGoldenText(name + ".txt", WordTable(region));
}

// The end of the range is excluded, so this runs types 1 to 10.
INSTANTIATE_TEST_SUITE_P(EveryPixelType, WireFrameGolden, ::testing::Range<TVxXDevicePixelType>(1, 11));

} // namespace
