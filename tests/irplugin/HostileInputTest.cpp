// Random triangles, polygons and small meshes (by every road of the mesh
// submission) with coordinates that are not numbers, infinite, huge, on the
// eye plane (W = 0) or exactly on a plane, drawn with every style: nothing
// faults, and every vertex the rasteriser is handed is finite and inside
// the region.
#include "tests/irplugin/IRTestSupport.h"
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRPolygon.h"
#include "irplugin/IRTextureCache.h"
#include "irplugin/IRTriMesh.h"
#include "tests/irplugin/TestMeshes.h"

#include "lib3d/core/EiError.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

// The size of the region in pixels, given to every rig and used as the upper bound in every check;
// both ends are allowed, so x may be exactly 40.
constexpr int32_t kWidth = 40, kHeight = 30;

// W = -z, Z = z + 1: a frustum from the eye at the origin, hither at z = -1.
constexpr Matrix4x4 kPerspective = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 1, 0}}};

// A seeded source of awkward numbers. One seed repeats the same run with the same standard
// library, but every draw moves the sequence on, so adding or reordering a call changes all the
// input after it.
class Hostile {
public:
    explicit Hostile(uint32_t seed) : rng(seed) {}
    // Of seven draws on average one is a special value, one lies on a plane, one is large and four
    // are ordinary. The ordinary ones matter too: input made only of bad values would seldom leave
    // anything to draw.
    float Coordinate(float z) {
        static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::max(),
                                         -std::numeric_limits<float>::max(),
                                         1e30f,
                                         -1e30f,
                                         0.0f,
                                         -0.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         1e-30f};
        switch (Pick(7)) {
        case 0:
            return kSpecial[Pick(std::size(kSpecial))];
        case 1:
            // The side planes lie where x or y equals W or -W, and W is -z: for z = -2 the result
            // is 2 or -2. A z that is NaN fails the test for zero and is passed on as NaN.
            return z == 0 ? 0.0f : (Pick(2) ? -z : z); // on a side plane (or the eye's)
        case 2:
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
        default:
            return std::uniform_real_distribution<float>(-3, 3)(rng);
        }
    }
    Point3D Point() {
        // z = 0 puts the point on the eye plane (W = 0), z = -1 on the hither plane.
        const float zs[] = {0.0f, -1.0f, -0.0f};
        const float z = Pick(5) == 0 ? zs[Pick(3)] : Coordinate(-2);
        // A braced list is evaluated from left to right, so x is drawn before y on every compiler
        // and a seed stays repeatable.
        return {Coordinate(z), Coordinate(z), z};
    }
    // Returns 0 to n - 1. The count must be at least 1, because n - 1 would wrap for zero and give
    // the full 32-bit range.
    uint32_t Pick(size_t n) { return std::uniform_int_distribution<uint32_t>(0, uint32_t(n - 1))(rng); }

private:
    std::mt19937 rng;
};

bool Finite(float v) {
    return std::isfinite(v);
}

// Every vertex handed to a drawing slot since the last check.
void ExpectDrawableCalls(int64_t* checked) {
    // An ASSERT leaves only this function, and the log then stays uncleared. Callers therefore ask
    // HasFatalFailure afterwards and stop their own loop.
    for (const SpyCall& call : SpyEngines::calls) {
        for (const TAxTexturedVertex& v : call.vertices) {
            ++*checked;
            // A NaN fails both comparisons and an infinity one of them, so x, y and z need no
            // separate test for being finite. The reciprocal of W has no range here and does need
            // it.
            ASSERT_TRUE(v.x >= 0 && v.x <= kWidth && v.y >= 0 && v.y <= kHeight) << v.x << ", " << v.y;
            ASSERT_TRUE(v.z >= 0 && v.z <= 1 && Finite(v.wInverse)) << v.z << ", " << v.wInverse;
            ASSERT_TRUE(Finite(v.red) && Finite(v.green) && Finite(v.blue) && Finite(v.alpha));
            // Texture coordinates are checked only for the slot that draws with them.
            if (call.slot == kAxSlot_FillTexturedTriangle) {
                ASSERT_TRUE(Finite(v.uDivW) && Finite(v.vDivW)) << v.uDivW << ", " << v.vDivW;
            }
        }
    }
    // Keeps the log from growing over many thousand rounds and makes each vertex count once.
    SpyEngines::ClearCalls();
}

using HostileInputTest = IRTest;

TEST_F(HostileInputTest, PolygonsReachTheRasteriserFiniteAndInsideTheRegion) {
    PipelineRig rig(kWidth, kHeight, 0x1E033);
    IRRendererState* state = rig.State();
    state->localToFrustum = state->worldToFrustum = kPerspective;
    IRLightRecord directional{};
    directional.kind = kVxLightTypeDirectional;
    directional.color = {1, 1, 1};
    directional.vector = {0, 0, 1};
    IRLightRecord point = directional;
    point.kind = kVxLightTypePoint;
    // The point light stands in the midst of the vertices, so its distance can be tiny or zero and
    // the inverse square can overflow. The colours must come out finite all the same.
    point.vector = {0, 0, -2};
    point.attenuation = kVxAttenuationTypeInverseDistanceSquared;
    rig.SetLights({directional, point}, {0.2f, 0.2f, 0.2f});
    IRTextureEntry texture{};
    texture.uMax = texture.vMax = 1;

    EiAPIGuard call;
    Hostile hostile(27);
    std::vector<Object*> sets;
    // Coordinates inside the texture, outside it on both axes, far too large to wrap with any
    // precision, and exactly on its ends. The vertices only point at these shared sets, which are
    // disposed of after the last polygon.
    for (const Param2D uv : {Param2D{0.5f, 0.5f}, Param2D{-0.5f, 2}, Param2D{1e30f, -1e30f}, Param2D{1, 0}}) {
        sets.push_back(VxAttributeSet_New());
        VxAttributeSet_Add(sets.back(), kVxAttributeTypeSurfaceUV, &uv);
    }
    int64_t checked = 0;
    for (int i = 0; i < 100000; ++i) {
        // One round in eight picks any of the three fill styles; the rest are filled, the style
        // that sends whole triangles through the clipper.
        state->fillStyle = hostile.Pick(8) == 0 ? hostile.Pick(3) : kVxFillStyleFilled;
        state->backfacingStyle = hostile.Pick(3);
        state->illumination = hostile.Pick(3);
        state->interpolationStyle = hostile.Pick(2);
        texture.uBoundary = hostile.Pick(2);
        texture.vBoundary = hostile.Pick(2);
        state->currentTexture = hostile.Pick(2) ? &texture : nullptr;
        // Three to eight corners, drawn independently, so the polygon need be neither flat nor
        // convex and may cross itself.
        const TVxUns32 n = 3 + hostile.Pick(6);
        std::vector<TVxVertex3D> vertices(n);
        for (TVxVertex3D& v : vertices) {
            v = {hostile.Point(), sets[hostile.Pick(sets.size())]};
        }
        const Vector3D normal = {hostile.Coordinate(1), hostile.Coordinate(1), hostile.Coordinate(1)};
        // Bad numbers are no error to the caller: the draw must succeed even when nothing of the
        // polygon is left.
        ASSERT_EQ(IRPolygon_Draw(state, n, vertices.data(), &normal), kVxSuccess);
        ExpectDrawableCalls(&checked);
        if (HasFatalFailure()) {
            return;
        }
    }
    // Guards against a run that passes because everything was thrown away and no vertex was ever
    // checked.
    EXPECT_GT(checked, 100000);
    for (Object* set : sets) {
        VxObject_Dispose(set);
    }
}

TEST_F(HostileInputTest, ClippedMeshesNameOnlyFiniteRecordsInsideTheRegion) {
    Hostile hostile(28);
    int64_t triangles = 0;
    for (int i = 0; i < 20000; ++i) {
        PipelineRig rig(kWidth, kHeight);
        IRRendererState* state = rig.State();
        state->localToFrustum = kPerspective;
        const TVxUns32 n = 3 + hostile.Pick(4);
        std::vector<Point3D> points(n);
        for (Point3D& p : points) {
            p = hostile.Point();
        }
        std::vector<TVxTriMeshTriangleData> faces;
        // A fan around point 0: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4), so
        // neighbouring triangles share an edge and the vertices on it.
        for (TVxUns32 k = 2; k < n; ++k) {
            faces.push_back({{0, k - 1, k}});
        }
        rig.SetMesh(points, faces);
        // Each stage reads what the one before it wrote: codes give classes, classes decide which
        // vertices get slots, and slots give the inside triangles their indices. The order cannot
        // be changed.
        IRStage_ClipCodesProject(state, 0, n);
        IRStage_ClassifyTriangles(state, 0, rig.Mesh().numTriangles);
        IRStage_AssignSlots(state, 0, n);
        IRStage_FlagEmitInside(state, 0, rig.Mesh().numTriangles);
        // The counts must stand before the clipping runs. It adds its triangles behind those that
        // lie wholly inside, and the loop below then covers both kinds.
        state->shadedVertices.count = state->emitVertexCount;
        state->shadedClipVertices.count = state->clipVertexCount;
        state->triangles.count = state->insideTriangleCount;
        IRStage_ClipCrossing(state, 0, rig.Mesh().numTriangles);
        // Fetched after the last stage that adds records, since a pointer taken earlier would be
        // stale if the array had moved while growing.
        const auto* records = IRArray_Data<TAxShadedVertex>(state->shadedVertices);
        for (TVxUns32 t = 0; t < state->triangles.count; ++t) {
            const TAxIndexedTriangle& entry = IRArray_Data<TAxIndexedTriangle>(state->triangles)[t];
            for (const TVxUns32 index : {entry.index0, entry.index1, entry.index2}) {
                ASSERT_LT(index, state->shadedVertices.count);
                const TAxShadedVertex& v = records[index];
                ASSERT_TRUE(v.x >= 0 && v.x <= kWidth && v.y >= 0 && v.y <= kHeight) << v.x << ", " << v.y;
                ASSERT_TRUE(v.z >= 0 && v.z <= 1 && Finite(v.wInverse));
            }
            ++triangles;
        }
    }
    EXPECT_GT(triangles, 1000);
}

// The records a mesh call names: every entry's indices below the bound
// count, and each record's position finite and inside the region.
void ExpectDrawableMeshes(int64_t* checked) {
    // A mesh call carries only its triangle list; its vertices are those of the latest bind call.
    // The walk therefore follows the order of the log and remembers that bind. It reads the
    // plugin's own arrays through logged pointers, so it must run before the next draw or the end
    // of the rig.
    const void* bound = nullptr;
    TVxUns32 count = 0;
    for (const SpyCall& call : SpyEngines::calls) {
        if (call.slot == kAxSlot_BindShadedVertices || call.slot == kAxSlot_BindTexturedVertices) {
            bound = call.pointer;
            // The tag has two meanings: the number of vertices in a bind call, the number of
            // triangles in a mesh call.
            count = static_cast<TVxUns32>(call.tag);
            continue;
        }
        if (call.slot != kAxSlot_FillShadedMesh && call.slot != kAxSlot_FillTexturedMesh) {
            continue;
        }
        const bool textured = call.slot == kAxSlot_FillTexturedMesh;
        const auto* list = static_cast<const TAxIndexedTriangle*>(call.pointer);
        for (int32_t t = 0; t < call.tag; ++t) {
            for (const TVxUns32 index : {list[t].index0, list[t].index1, list[t].index2}) {
                // Before any bind the count is 0, so this fails on every index and the null
                // pointer below is not followed.
                ASSERT_LT(index, count);
                // Both vertex types are read through a pointer to x as four floats in a row: x, y,
                // z and the reciprocal of W. The check relies on both types starting that run in
                // the same order.
                const auto* v = textured ? &static_cast<const TAxTexturedVertex*>(bound)[index].x
                                         : &static_cast<const TAxShadedVertex*>(bound)[index].x;
                ASSERT_TRUE(v[0] >= 0 && v[0] <= kWidth && v[1] >= 0 && v[1] <= kHeight)
                    << v[0] << ", " << v[1];
                ASSERT_TRUE(v[2] >= 0 && v[2] <= 1 && Finite(v[3])) << v[2] << ", " << v[3];
                ++*checked;
            }
        }
    }
}

TEST_F(HostileInputTest, MeshesByEveryRoadReachTheRasteriserFiniteAndInsideTheRegion) {
    Hostile hostile(29);
    int64_t checked = 0;
    IRTextureEntry texture{};
    texture.uMax = texture.vMax = 1;
    int shaderStandIn = 0;
    for (int i = 0; i < 4000; ++i) {
        // The engine's features vary by the bits 0x30, so that roads which depend on them are
        // taken as well as left.
        PipelineRig rig(kWidth, kHeight, hostile.Pick(2) ? 0x1E033 : 0x1E003);
        IRRendererState* state = rig.State();
        state->localToFrustum = kPerspective;
        IRLightRecord light{};
        light.kind = hostile.Pick(2) ? kVxLightTypeDirectional : kVxLightTypePoint;
        light.color = {1, 1, 1};
        light.vector = {hostile.Coordinate(1), hostile.Coordinate(1), hostile.Coordinate(1)};
        light.attenuation = hostile.Pick(3);
        rig.SetLights({light}, {0.2f, 0.2f, 0.2f});
        // Must agree with the light just set, as the rig is filled in by hand and nothing else
        // here derives it.
        state->singleDirectional = light.kind == kVxLightTypeDirectional;
        state->fillStyle = hostile.Pick(6) == 0 ? hostile.Pick(3) : kVxFillStyleFilled;
        state->backfacingStyle = hostile.Pick(3);
        state->illumination = hostile.Pick(3);
        state->interpolationStyle = hostile.Pick(3);
        texture.uBoundary = hostile.Pick(2);
        texture.vBoundary = hostile.Pick(2);
        const bool textured = hostile.Pick(2) != 0;
        state->currentTexture = textured ? &texture : nullptr;
        // Texture and shader are set together or not at all, both from the same draw.
        state->activeTextureShader = textured ? reinterpret_cast<TVxShaderObject>(&shaderStandIn) : nullptr;
        TestMesh m;
        const TVxUns32 n = 3 + hostile.Pick(6);
        std::vector<Vector3D> normals;
        std::vector<Param2D> uvs;
        for (TVxUns32 k = 0; k < n; ++k) {
            m.points.push_back(hostile.Point());
            normals.push_back({hostile.Coordinate(1), hostile.Coordinate(1), hostile.Coordinate(1)});
            uvs.push_back({hostile.Coordinate(1), hostile.Coordinate(1)});
        }
        // Corners are picked independently, so a triangle may name one point twice or three times
        // and has no area then, and one point may serve many triangles.
        for (TVxUns32 k = 0; k < 2 * n; ++k) {
            m.triangles.push_back({{hostile.Pick(n), hostile.Pick(n), hostile.Pick(n)}});
        }
        m.AddVertex(kVxAttributeTypeNormal, normals);
        m.AddVertex(kVxAttributeTypeSurfaceUV, uvs);
        m.Bound();
        if (hostile.Pick(2)) {
            m.MakeEdges();
        }
        // The edge road has the highest number, so this draws from all roads, 0 up to and
        // including it. The road is forced on the mesh, whether or not the plugin would have
        // chosen it.
        const auto path = static_cast<IRTriMeshPath>(hostile.Pick(kIRTriMeshEdges + 1));
        EiAPIGuard call;
        IRTriMesh_Prepare(state, &m.Data());
        // The edge road works from the mesh's edge list, which only about half the meshes have;
        // without one the round is skipped.
        if (path == kIRTriMeshEdges && m.Data().edges == nullptr) {
            continue;
        }
        ASSERT_EQ(IRTriMesh_Draw(state, &m.Data(), path), kVxSuccess);
        // The mesh check comes first because the second check clears the log that both of them
        // read.
        ExpectDrawableMeshes(&checked);
        ExpectDrawableCalls(&checked);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(checked, 10000);
}

} // namespace
