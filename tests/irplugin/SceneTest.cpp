// A small scene of lit, textured and untextured triangles and polygons,
// some facing away, some across the frustum and one across a clamped
// texture's square: drawn by the software engine into 5-6-5 and 32-bit
// pixmaps and compared with stored pictures, and drawn into a spy engine
// whose calls are compared with a stored log (TVX_GOLDEN_DIR; both are
// written afresh with TVX_UPDATE_GOLDEN set).
#include "tests/irplugin/IRTestSupport.h"
#include "tests/platform/TestGolden.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr TVxUns32 kSize = 80;

Object* Set(std::initializer_list<std::pair<TVxAttributeType, const void*>> attributes) {
    Object* set = VxAttributeSet_New();
    for (const auto& [type, data] : attributes) {
        EXPECT_EQ(VxAttributeSet_Add(set, type, data), kVxSuccess);
    }
    return set;
}

// Squares of two texels in orange and white.
TVxUns32 Checker(TVxUns32 x, TVxUns32 y) {
    return ((x / 2 + y / 2) & 1) != 0 ? 0xFFFF8020u : 0xFFF0F0F0u;
}

// The scene's objects, made once and released at the end.
class Scene {
public:
    Scene()
        : wrapped(TestTexture::Pixmap(16, 16, kVxPixelTypeARGB32, 0, 0, Checker)),
          clamped(TestTexture::Pixmap(8, 8, kVxPixelTypeARGB32, 0, 0, Checker)),
          lambert(VxLambertIllumination_New()), phong(VxPhongIllumination_New()), lights(VxLightGroup_New()) {
        EXPECT_EQ(VxShader_SetUBoundary(clamped.shader, kVxShaderUVBoundaryClamp), kVxSuccess);
        EXPECT_EQ(VxShader_SetVBoundary(clamped.shader, kVxShaderUVBoundaryClamp), kVxSuccess);
        const TVxLightData ambient{kVxTrue, 0.25f, {1, 1, 1}};
        const TVxDirectionalLightData directional{{kVxTrue, 0.8f, {1, 1, 0.9f}}, kVxFalse, {-1, -1, -2}};
        const TVxPointLightData point{
            {kVxTrue, 0.5f, {0.6f, 0.8f, 1}}, kVxFalse, kVxAttenuationTypeNone, {-2, 3, 6}};
        for (Object* light :
             {VxAmbientLight_New(&ambient), VxDirectionalLight_New(&directional), VxPointLight_New(&point)}) {
            VxGroup_AddObject(lights, light);
            VxObject_Dispose(light);
        }
        const ColorRGB red = {0.9f, 0.2f, 0.2f}, green = {0.2f, 0.8f, 0.3f}, blue = {0.3f, 0.4f, 0.9f};
        const ColorRGB yellow = {0.9f, 0.8f, 0.2f};
        redSet = Set({{kVxAttributeTypeDiffuseColor, &red}});
        greenSet = Set({{kVxAttributeTypeDiffuseColor, &green}});
        blueSet = Set({{kVxAttributeTypeDiffuseColor, &blue}});
        yellowSet = Set({{kVxAttributeTypeDiffuseColor, &yellow}});
        wrappedSet = wrapped.NewSet();
        clampedSet = clamped.NewSet();
    }
    ~Scene() {
        for (Object* o :
             {lambert, phong, lights, redSet, greenSet, blueSet, yellowSet, wrappedSet, clampedSet}) {
            VxObject_Dispose(o);
        }
        for (Object* o : uvSets) {
            VxObject_Dispose(o);
        }
    }
    Object* Lights() const { return lights; }

    void Submit(Object* view) {
        uvSets.clear();
        VxShader_Submit(lambert, view);
        // A red triangle facing the eye, lit flat.
        Triangle(view, redSet, {-8, -8, 0}, {-2, -8, 0}, {-5, -2, 0});
        // A green pentagon lit at each vertex, its normals leaning outwards.
        VxInterpolationStyle_Submit(kVxInterpolationStyleVertex, view);
        std::vector<TVxVertex3D> pentagon;
        for (int k = 0; k < 5; ++k) {
            const float a = 0.4f + 1.2566371f * float(k);
            const Vector3D normal = {0.6f * std::cos(a), 0.6f * std::sin(a), 0.8f};
            pentagon.push_back(
                {{5 + 3 * std::cos(a), -5 + 3 * std::sin(a), 0}, Keep({{kVxAttributeTypeNormal, &normal}})});
        }
        Polygon(view, greenSet, pentagon);
        VxInterpolationStyle_Submit(kVxInterpolationStyleNone, view);
        // A textured square under Phong, and a blue triangle beyond the right
        // and top planes.
        VxShader_Submit(phong, view);
        Polygon(view, wrappedSet, {UV(-8, 2, 0, 0), UV(-2, 2, 1, 0), UV(-2, 8, 1, 1), UV(-8, 8, 0, 1)});
        Triangle(view, blueSet, {6, 6, 0}, {14, 9, -2}, {9, 14, 1});
        // Two triangles facing away: flipped, and removed.
        VxBackfacingStyle_Submit(kVxBackfacingStyleFlipped, view);
        Triangle(view, yellowSet, {2, 1, 0}, {2, 5, 0}, {5, 1, 0});
        VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, view);
        Triangle(view, redSet, {-1, -6, 0}, {-1, -1, 0}, {2, -6, 0});
        VxBackfacingStyle_Submit(kVxBackfacingStyleBoth, view);
        // A triangle reaching behind the eye, across the hither plane.
        VxShader_Submit(lambert, view);
        Triangle(view, yellowSet, {-3, -9, -2}, {3, -9, -2}, {0, -7, 14});
        // A triangle across the clamped texture's square.
        Polygon(view, clampedSet, {UV(-1, 2, -0.5f, 0), UV(4, 2, 1.5f, 0), UV(1.5f, 7, 0.5f, 1.25f)});
    }

private:
    TVxAttributeSet Keep(std::initializer_list<std::pair<TVxAttributeType, const void*>> attributes) {
        uvSets.push_back(Set(attributes));
        return uvSets.back();
    }
    TVxVertex3D UV(float x, float y, float u, float v) {
        const Param2D uv = {u, v};
        return {{x, y, 0}, Keep({{kVxAttributeTypeSurfaceUV, &uv}})};
    }
    static void Triangle(Object* view, Object* set, Point3D a, Point3D b, Point3D c) {
        const TVxTriangleData data = {{{a, nullptr}, {b, nullptr}, {c, nullptr}}, set};
        EXPECT_EQ(VxTriangle_Submit(&data, view), kVxSuccess);
    }
    static void Polygon(Object* view, Object* set, std::vector<TVxVertex3D> vertices) {
        const TVxPolygonData data = {static_cast<TVxUns32>(vertices.size()), vertices.data(), set};
        EXPECT_EQ(VxPolygon_Submit(&data, view), kVxSuccess);
    }

    TestTexture wrapped, clamped;
    Object *lambert, *phong, *lights;
    Object *redSet, *greenSet, *blueSet, *yellowSet, *wrappedSet, *clampedSet;
    std::vector<Object*> uvSets;
};

class SceneTest : public IRTest {
protected:
    // One frame of the scene into a region of the given pixels.
    static std::vector<uint32_t> Render(TVxXDevicePixelType type, TVxUns32 bits) {
        Scene scene;
        return TestRenderFrame(type, bits, kSize, scene.Lights(), [&](Object* view) { scene.Submit(view); });
    }
};

TEST_F(SceneTest, TheSoftwareEngineDrawsTheSceneInto565Pixels) {
    TestExpectGoldenRgb("scene-565", Render(kVxXDevicePixelTypeRGB16_565, 16), int(kSize), int(kSize));
}

TEST_F(SceneTest, TheSoftwareEngineDrawsTheSceneInto32BitPixels) {
    TestExpectGoldenRgb("scene-32", Render(kVxXDevicePixelTypeARGB32, 32), int(kSize), int(kSize));
}

// The calls of the scene's frame, every value written out exactly (the
// vertices of the drawing slots in full); addresses are left out.
std::string CallLog() {
    std::string log;
    char line[160];
    for (const SpyCall& call : SpyEngines::calls) {
        snprintf(line, sizeof line, "slot %d tag %d value %u number %.9g\n", call.slot, call.tag, call.value,
                 double{call.number});
        log += line;
        for (const TAxTexturedVertex& v : call.vertices) {
            const float* f = &v.x;
            const int fields = call.slot == kAxSlot_FillTexturedTriangle ? 16 : 8;
            log += " ";
            for (int i = 0; i < fields; ++i) {
                snprintf(line, sizeof line, " %.9g", double{f[i]});
                log += line;
            }
            log += "\n";
        }
    }
    return log;
}

TEST_F(SceneTest, TheSpyEngineReceivesTheStoredCalls) {
    SpyEngines::AcceptMemory(0);
    Render(kVxXDevicePixelTypeARGB32, 32);
    const std::string log = CallLog();
    // The drawing reaches every triangle slot and both facings.
    EXPECT_NE(log.find("slot 8 tag 0 value 1"), std::string::npos);
    EXPECT_NE(log.find("slot 9 tag 0 value 0"), std::string::npos);
    TestExpectGoldenText("scene-calls.txt", log);
}

} // namespace
