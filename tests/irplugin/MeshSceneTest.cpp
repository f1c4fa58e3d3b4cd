// A scene of triangle meshes, lines and markers drawn by the software
// engine into 5-6-5, 5-5-5 and 32-bit pixmaps and compared with stored
// pictures (TVX_GOLDEN_DIR; written afresh with TVX_UPDATE_GOLDEN set): a
// textured sphere with vertex normals (a shared-vertex mode), a torus with
// per-triangle colours (a corner mode), a sphere with one highlighted band
// (the general path), a torus whose triangles carry two textures in turn
// (the by-triangle path), a torus drawn from its edge list, a polyline with
// segment colours, a marker and a pixmap marker.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/TestMeshes.h"
#include "tests/platform/TestGolden.h"

#include <functional>

namespace {

// One scene object holds everything to be drawn, and each test renders it into a different pixel
// format. RenderAndCompare builds the scene, hands its lights and its Submit to the frame helper,
// and compares the pixels with the stored picture of that name. The constructor prepares meshes,
// textures, lights and attribute sets; Submit sends them in a fixed order under the styles in
// force at that moment. This size is both the side of the rendered frame and the side given to the
// comparison, so changing it calls for new stored pictures.
constexpr TVxUns32 kSize = 96;

// Squares of two texels in two colours.
TVxUns32 Checker(TVxUns32 x, TVxUns32 y) {
    return ((x / 2 + y / 2) & 1) != 0 ? 0xFFFF8020u : 0xFFF0F0F0u;
}
TVxUns32 Stripes(TVxUns32 x, TVxUns32) {
    // Bit 1 of x switches every two columns: 0 and 1 are yellow, 2 and 3 blue, 4 and 5 yellow
    // again. The row has no influence.
    return (x & 2) != 0 ? 0xFF2040E0u : 0xFFE0E040u;
}

// Owns the objects it creates directly and keeps all submitted data in members, so that pointers
// passed during Submit stay valid for the whole frame.
class MeshScene {
public:
    MeshScene()
        : checker(TestTexture::Pixmap(16, 16, kVxPixelTypeARGB32, 0, 0, Checker)),
          stripes(TestTexture::Pixmap(8, 8, kVxPixelTypeARGB32, 0, 0, Stripes)),
          phong(VxPhongIllumination_New()), lights(VxLightGroup_New()), textured(checker.NewSet()),
          smooth(TestMesh::Round(10, 16, 3, 0, {-5, 4, 0})),
          banded(TestMesh::Round(12, 16, 2.5f, 0.9f, {4.5f, 4, 0})),
          highlighted(TestMesh::Round(8, 12, 2.5f, 0, {-5, -4, 0})),
          faceShaded(TestMesh::Round(8, 12, 2, 0.8f, {1, -4.5f, 0})),
          edged(TestMesh::Round(6, 10, 1.6f, 0.6f, {6.5f, -4, 0})), pixels(size_t{6} * 6) {
        const TVxLightData ambient{kVxTrue, 0.25f, {1, 1, 1}};
        const TVxDirectionalLightData directional{{kVxTrue, 0.8f, {1, 1, 0.9f}}, kVxFalse, {-1, -1, -2}};
        const TVxPointLightData point{
            {kVxTrue, 0.5f, {0.6f, 0.8f, 1}}, kVxFalse, kVxAttenuationTypeNone, {-2, 3, 6}};
        for (Object* light :
             {VxAmbientLight_New(&ambient), VxDirectionalLight_New(&directional), VxPointLight_New(&point)}) {
            VxGroup_AddObject(lights, light);
            // The group holds the light from here on, so the local reference is given up and the
            // destructor has just the group to dispose of.
            VxObject_Dispose(light);
        }
        std::vector<ColorRGB> colours;
        for (size_t t = 0; t < banded.triangles.size(); ++t) {
            const ColorRGB palette[3] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.8f, 0.3f}, {0.3f, 0.4f, 0.9f}};
            // Triangles change colour in pairs: 0 and 1 are red, 2 and 3 green, 4 and 5 blue, 6
            // and 7 red again. The list must end up with one entry per triangle.
            colours.push_back(palette[(t / 2) % 3]);
        }
        banded.AddTriangle(kVxAttributeTypeDiffuseColor, colours);
        std::vector<TVxUns32> band(highlighted.triangles.size());
        // The flags start at 0, so triangles 48 to 95 alone are highlighted. The second condition
        // keeps a coarser mesh from being written past its end.
        for (size_t t = 48; t < 96 && t < band.size(); ++t) {
            band[t] = 1;
        }
        highlighted.AddTriangle(kVxAttributeTypeHighlightState, band);
        std::vector<TVxShaderObject> shaders;
        for (size_t t = 0; t < faceShaded.triangles.size(); ++t) {
            // Runs of four triangles share a shader: 0 to 3 take stripes, 4 to 7 checker. The
            // change within one mesh is what forces a texture choice per triangle.
            shaders.push_back((t / 4) % 2 != 0 ? checker.shader : stripes.shader);
        }
        faceShaded.AddTriangle(kVxAttributeTypeSurfaceShader, shaders);
        // The edge list has to exist before Submit draws this mesh with the edge fill style.
        edged.MakeEdges();
        const ColorRGB yellow = {1, 0.9f, 0.1f};
        highlight = sets.Diffuse(yellow);
        // Three sets, one for each segment between the polyline's four points.
        for (const ColorRGB& c : {ColorRGB{1, 0, 0}, ColorRGB{0, 1, 0}, ColorRGB{0, 0.5f, 1}}) {
            segments.push_back(sets.Diffuse(c));
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Column plus row divisible by 3 gives a zero pixel, alpha included, so the zeros run
            // along diagonals: pixel 8 is column 2, row 1, sum 3.
            pixels[i] = (i % 6 + i / 6) % 3 == 0 ? 0x00000000u : 0xFF40FF40u;
        }
        pixmapStorage = VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(pixels.data()),
                                            TVxUns32(pixels.size() * 4));
    }
    ~MeshScene() {
        // The storage is disposed of here, before the pixels member it was made from is destroyed.
        // The sets in highlight and segments come from the sets member and are not disposed of
        // here.
        for (Object* o : {phong, lights, textured, pixmapStorage}) {
            VxObject_Dispose(o);
        }
    }
    Object* Lights() const { return lights; }

    // Shader and styles are submitted first because they apply to what follows them. Nothing is
    // used up, so the same scene can be submitted again for another pass.
    void Submit(Object* view) {
        VxShader_Submit(phong, view);
        VxInterpolationStyle_Submit(kVxInterpolationStyleVertex, view);
        VxHighlightStyle_Submit(highlight, view);
        Mesh(view, smooth, textured);
        Mesh(view, banded);
        Mesh(view, highlighted);
        Mesh(view, faceShaded);
        VxFillStyle_Submit(kVxFillStyleEdges, view);
        Mesh(view, edged);
        // Back to filled, so that the edge style covers the one torus and nothing after it.
        VxFillStyle_Submit(kVxFillStyleFilled, view);
        TVxVertex3D zigzag[4] = {{{-9, -8, 1}, nullptr},
                                 {{-6, -9.5f, 1}, nullptr},
                                 {{-3, -8, 1}, nullptr},
                                 {{0, -9.5f, 1}, nullptr}};
        const TVxPolyLineData polyLine = {4, zigzag, segments.data(), nullptr};
        EXPECT_EQ(VxPolyLine_Submit(&polyLine, view), kVxSuccess);
        static const TVxUns8 bits[8] = {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18};
        // The offsets of -4 are half of the 8 by 8 bitmap, which centres it on its point. Each row
        // is one byte, and the cast is needed because the bitmap's pointer is not const.
        const TVxMarkerData marker = {
            {0, 8, 0}, -4, -4, {const_cast<TVxUns8*>(bits), 8, 8, 1, kVxEndianBig}, nullptr};
        EXPECT_EQ(VxMarker_Submit(&marker, view), kVxSuccess);
        // The row length of 24 bytes is 6 pixels of 4 bytes and must agree with how the storage
        // was filled.
        const TVxPixmapMarkerData pixmap = {
            {6, 8, 0},
            0,
            0,
            {pixmapStorage, 6, 6, 24, 32, kVxPixelTypeARGB32, kVxEndianLittle, kVxEndianLittle},
            nullptr};
        EXPECT_EQ(VxPixmapMarker_Submit(&pixmap, view), kVxSuccess);
    }

private:
    static void Mesh(Object* view, TestMesh& mesh, TVxAttributeSet set = nullptr) {
        TVxTriMeshData& data = mesh.Data();
        // Written on every call, null included, so a set from an earlier submission cannot linger
        // in the mesh data.
        data.triMeshAttributeSet = set;
        EXPECT_EQ(VxTriMesh_Submit(&data, view), kVxSuccess);
    }

    // The textures are declared first because members are initialised in this order and textured
    // is made from checker.
    TestTexture checker, stripes;
    Object *phong, *lights, *textured;
    TestMesh smooth, banded, highlighted, faceShaded, edged;
    TestSets sets;
    TVxAttributeSet highlight = nullptr;
    std::vector<TVxAttributeSet> segments;
    std::vector<TVxUns32> pixels;
    Object* pixmapStorage = nullptr;
};

using MeshSceneTest = IRTest;

// The type and the bits must describe the same format. A fresh scene is built per call, so no test
// depends on another.
void RenderAndCompare(TVxXDevicePixelType type, TVxUns32 bits, const std::string& name) {
    MeshScene scene;
    TestExpectGoldenRgb(
        name, TestRenderFrame(type, bits, kSize, scene.Lights(), [&](Object* view) { scene.Submit(view); }),
        int(kSize), int(kSize));
}

TEST_F(MeshSceneTest, TheSoftwareEngineDrawsMeshesLinesAndMarkersInto565Pixels) {
    RenderAndCompare(kVxXDevicePixelTypeRGB16_565, 16, "meshes-565");
}

TEST_F(MeshSceneTest, TheSoftwareEngineDrawsMeshesLinesAndMarkersInto555Pixels) {
    // RGB16 without a suffix is the 5-5-5 layout; the 5-6-5 layout has a constant of its own.
    RenderAndCompare(kVxXDevicePixelTypeRGB16, 16, "meshes-555");
}

TEST_F(MeshSceneTest, TheSoftwareEngineDrawsMeshesLinesAndMarkersInto32BitPixels) {
    RenderAndCompare(kVxXDevicePixelTypeARGB32, 32, "meshes-32");
}

} // namespace
