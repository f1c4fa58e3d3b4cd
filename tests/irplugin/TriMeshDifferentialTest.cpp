// Every fast draw mode of a triangle mesh against the general path: random
// bumpy grids with random normals, colours, cameras, styles and light groups,
// drawn by the road the submission chooses and by the general path into the
// software engine's 5-6-5 pixels, give the same pixels.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"
#include "tests/irplugin/TestMeshes.h"

#include "irplugin/IRTriMesh.h"

#include "lib3d/core/EiError.h"

#include <random>

namespace {

using TriMeshDifferentialTest = IRTest;

constexpr int32_t kSize = 64;

// One random setup that both renders of a round share. Render stores the addresses of diffuse and
// specular in the renderer state, so a Scene has to outlive the draw that uses it.
struct Scene {
    TestMesh mesh;
    Matrix4x4 toFrustum;
    std::vector<IRLightRecord> lights;
    ColorRGB ambient;
    TVxUns32 illumination;
    TVxInterpolationStyle interpolation;
    TVxBackfacingStyle backfacing;
    TVxFloat32 ambientCoefficient, specularControl;
    ColorRGB diffuse, specular;
};

// Builds a scene from the generator alone, so the fixed seed makes a failing round repeatable with
// the same standard library. An extra draw anywhere in here shifts what later rounds get, and with
// it the modes they reach.
Scene RandomScene(std::mt19937& random) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    // Colours small enough that no sum reaches 1, where the two roads'
    // clamps differ (0.99999 and 1).
    auto colour = [&](float high) { return ColorRGB{uniform(0, high), uniform(0, high), uniform(0, high)}; };
    // Both callers pass a zMin above 0 (0.3 and 0.2), so the length cannot be 0 and the division
    // is defined. The result leans towards +z, the side the camera is on.
    auto unit = [&](float zMin) {
        const Vector3D v = {uniform(-1, 1), uniform(-1, 1), uniform(zMin, 1)};
        const float s = 1 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return Vector3D{v.x * s, v.y * s, v.z * s};
    };
    Scene s;
    // Nine points 0.4 apart span 3.2 units, shifted by up to 0.5. At z = -3 the view reaches 3 / f
    // to each side: 3.75 for f = 0.8, but 1.875 for f = 1.6, where a grid edge at 2.1 crosses a
    // side plane. That gives both inside and clipped meshes.
    s.mesh = TestMesh::Grid(9, -1.6f + uniform(-0.5f, 0.5f), -1.6f + uniform(-0.5f, 0.5f), 0.4f, -3);
    for (Point3D& p : s.mesh.points) {
        p.z += uniform(-0.05f, 0.05f);
    }
    // The box is taken after the bumps, because the clip need, and so the path, is judged from it.
    s.mesh.Bound();
    std::vector<Vector3D> normals;
    for (size_t i = 0; i < s.mesh.points.size(); ++i) {
        normals.push_back(unit(0.3f));
    }
    s.mesh.AddVertex(kVxAttributeTypeNormal, normals);
    if (pick(3) == 0) {
        std::vector<ColorRGB> colours(s.mesh.points.size());
        for (ColorRGB& c : colours) {
            c = colour(0.8f);
        }
        s.mesh.AddVertex(kVxAttributeTypeDiffuseColor, colours);
    }
    if (pick(4) == 0) {
        std::vector<ColorRGB> colours(s.mesh.triangles.size());
        for (ColorRGB& c : colours) {
            c = colour(0.8f);
        }
        s.mesh.AddTriangle(kVxAttributeTypeDiffuseColor, colours);
    }
    // A perspective camera at the origin looking down -z: W = -z, Z = z + 1.
    const float f = uniform(0.8f, 1.6f);
    // Points are row vectors: with f = 1, the point (1.5, 0, -3) becomes x = 1.5, Z = -2, W = 3
    // and lands at x / W = 0.5.
    s.toFrustum = {{{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, 1, -1}, {0, 0, 1, 0}}};
    const uint32_t lightCount = 1 + pick(3);
    for (uint32_t k = 0; k < lightCount; ++k) {
        IRLightRecord light{};
        light.color = colour(0.25f);
        switch (pick(3)) {
        case 0:
            light.kind = kVxLightTypeDirectional;
            light.vector = unit(0.2f);
            break;
        case 1:
            light.kind = kVxLightTypePoint;
            // The light stays at z >= -2 and the mesh at z <= -2.95, so they are at least 0.95
            // apart. Inverse square attenuation therefore brightens by at most about 1.11, which
            // keeps the sums below 1.
            light.vector = {uniform(-2, 2), uniform(-2, 2), uniform(-2, 1)};
            light.attenuation = static_cast<TVxAttenuationType>(pick(3));
            break;
        default:
            light.kind = kVxLightTypeSpot;
            light.vector = {uniform(-1, 1), uniform(-1, 1), 0};
            light.spotDirection = {0, 0, -1};
            light.cosHot = 0.95f;
            light.cosOuter = 0.85f;
            // Scale and offset map the cone's cosines onto 0 to 1: here 10 and -8.5, so 0.85 gives
            // 0, 0.9 gives 0.5 and 0.95 gives 1.
            light.spotScale = 1 / (light.cosHot - light.cosOuter);
            light.spotOffset = -light.cosOuter * light.spotScale;
            light.fallOff = static_cast<TVxFallOffType>(pick(2));
            break;
        }
        s.lights.push_back(light);
    }
    s.ambient = colour(0.2f);
    s.illumination = pick(3);
    s.interpolation = static_cast<TVxInterpolationStyle>(pick(3));
    s.backfacing = static_cast<TVxBackfacingStyle>(pick(3));
    s.ambientCoefficient = uniform(0.1f, 1);
    // Starts at 2 because a control of 0 switches the highlight off.
    s.specularControl = uniform(2, 30);
    s.diffuse = colour(0.8f);
    s.specular = colour(0.05f);
    return s;
}

// Draws the scene in a fresh rig, so nothing carries over between the two renders. The choice of
// path is made and reported in either case; general merely overrides it for the draw.
std::vector<uint32_t> Render(Scene& s, bool general, IRTriMeshPath* chosen) {
    std::unique_ptr<PipelineRig> rig = PipelineRig::Software(kSize, kSize, kAxPixel_RGB565);
    IRRendererState* state = rig->State();
    state->localToFrustum = s.toFrustum;
    rig->SetLights(s.lights, s.ambient);
    // Set by hand to agree with the lights just given: true for exactly one light, and that one
    // directional.
    state->singleDirectional = s.lights.size() == 1 && s.lights[0].kind == kVxLightTypeDirectional;
    // The fast modes light flat meshes without a highlight whatever the
    // illumination, as the general path lights them under Lambert.
    const bool flat = s.interpolation == kVxInterpolationStyleNone;
    state->illumination =
        general && flat && s.illumination == kIRIlluminationPhong ? kIRIlluminationLambert : s.illumination;
    state->interpolationStyle = s.interpolation;
    state->backfacingStyle = s.backfacing;
    state->ambientCoefficient = s.ambientCoefficient;
    state->specularControl = s.specularControl;
    state->diffuseColor = &s.diffuse;
    state->specularColor = &s.specular;
    EiAPIGuard call;
    TVxTriMeshData& mesh = s.mesh.Data();
    // Fills the state with the mesh's attributes, which the choice and the draw read, so it comes
    // before both.
    IRTriMesh_Prepare(state, &mesh);
    TVxUns8 clipNeed = 0;
    EXPECT_TRUE(IRTriMesh_BoxClipNeed(state, &mesh, &clipNeed));
    *chosen = IRTriMesh_ChoosePath(state, &mesh, clipNeed);
    EXPECT_EQ(IRTriMesh_Draw(state, &mesh, general ? kIRTriMeshGeneral : *chosen), kVxSuccess);
    return rig->Pixels();
}

TEST_F(TriMeshDifferentialTest, EveryFastModeDrawsTheSamePixelsAsTheGeneralPath) {
    std::mt19937 random(20261227);
    // Indexed by path value, with room up to kIRTriMeshEdges.
    std::vector<uint32_t> modesSeen(kIRTriMeshEdges + 1);
    for (int round = 0; round < 200; ++round) {
        Scene scene = RandomScene(random);
        IRTriMeshPath fast = kIRTriMeshGeneral;
        const std::vector<uint32_t> expected = Render(scene, true, &fast);
        // The second call overwrites fast, so the mode counted below is the one that was really
        // drawn.
        const std::vector<uint32_t> actual = Render(scene, false, &fast);
        ++modesSeen[fast];
        size_t differing = 0;
        // Counts the differences over the 4096 pixels, so a bad round gives one message and not
        // thousands.
        for (size_t i = 0; i < expected.size(); ++i) {
            differing += expected[i] != actual[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "round " << round << ", mode " << fast << ", illumination "
                                 << scene.illumination << ", interpolation " << scene.interpolation
                                 << ", backfacing " << scene.backfacing;
    }
    // The rounds reach every fast mode.
    for (TVxUns32 mode = kIRTriMeshShared; mode <= kIRTriMeshCornersClipped; ++mode) {
        EXPECT_GT(modesSeen[mode], 0u) << mode;
    }
}

} // namespace
