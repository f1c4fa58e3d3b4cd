// Random editing: thousands of operations on one mesh against a model of
// the counts they must leave, the invariant checker after each, and
// allocation failures injected into the operations.
#include "MeshTestSupport.h"

#include "lib3d/core/EiMemory.h"

#include <algorithm>
#include <random>

namespace {

// A fresh library is built for each test. The fatal assertion in SetUp keeps the test body from
// running when the library did not come up.
class MeshRandom : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// The vertices are copied into a list first, so that the caller can draw one by position and then
// edit the mesh with no iterator left open on it.
std::vector<TVxMeshVertex> Vertices(Object* mesh) {
    std::vector<TVxMeshVertex> list;
    TVxMeshIterator it;
    for (TVxMeshVertex v = VxMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = VxMesh_NextMeshVertex(&it)) {
        list.push_back(v);
    }
    return list;
}

std::vector<TVxMeshFace> Faces(Object* mesh) {
    std::vector<TVxMeshFace> list;
    TVxMeshIterator it;
    for (TVxMeshFace f = VxMesh_FirstMeshFace(mesh, &it); f != nullptr; f = VxMesh_NextMeshFace(&it)) {
        list.push_back(f);
    }
    return list;
}

// The walk round a vertex can hand out the same face more than once, as when a face touches the
// vertex twice, so each face is counted on its first appearance only. The random run needs
// distinct faces because each one lowers the face count once.
TVxUns32 FacesAround(TVxMeshVertex vertex) {
    std::vector<TVxMeshFace> faces;
    TVxMeshIterator it;
    for (TVxMeshFace f = VxMesh_FirstVertexFace(vertex, &it); f != nullptr; f = VxMesh_NextVertexFace(&it)) {
        if (std::find(faces.begin(), faces.end(), f) == faces.end()) {
            faces.push_back(f);
        }
    }
    return TVxUns32(faces.size());
}

// One run: the operations drawn from the seed; with injection, some of them
// meet a failing allocation, after which only soundness is required and the
// model takes the counts the mesh reports.
void RunRandomEdits(TVxUns32 seed, int operations, bool inject) {
    std::mt19937 random(seed);
    // The remainder needs n above zero, so a caller must know that its list holds something before
    // drawing from it.
    const auto pick = [&](size_t n) { return size_t(random() % n); };
    TestMesh mesh;
    Object* m = mesh.Handle();
    Object* sets[3] = {VxAttributeSet_New(), VxAttributeSet_New(), VxAttributeSet_New()};
    TVxUns32 vertices = 0;
    TVxUns32 faces = 0;
    for (int step = 0; step < operations; ++step) {
        const std::vector<TVxMeshVertex> vs = Vertices(m);
        const std::vector<TVxMeshFace> fs = Faces(m);
        // The mesh is kept between a dozen and a few dozen elements.
        int op = int(pick(vs.size() < 12 ? 4 : 12));
        // With fewer than 12 vertices only operations 0 to 3 are drawn, so the later cases can
        // pick from vs without testing for an empty list. Above the limits a creating operation is
        // exchanged: with 41 vertices, operation 2 becomes one of 7 to 11, none of which adds a
        // vertex.
        if ((op < 4 && vs.size() > 40) || (op >= 4 && op < 7 && fs.size() > 50)) {
            op = 7 + int(pick(5));
        }
        // Without injection the short circuit draws no number here, so the same seed gives
        // different edits with and without it.
        const bool failing = inject && pick(4) == 0;
        if (failing) {
            EiMem_FailAllocations(TVxInt32(pick(12)), pick(2) == 0 ? kVxTrue : kVxFalse);
        }
        bool changed = true;
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const TVxMeshVertexData data{{float(pick(8)), float(pick(8)), float(pick(3))}, sets[pick(3)]};
            // The model moves only when the call reports success, so a refused operation must
            // leave the mesh's own count alone.
            vertices += VxMesh_VertexNew(m, &data) != nullptr ? 1 : 0;
            break;
        }
        case 4:
        case 5:
        case 6: {
            // Mostly neighbours in the list, so that faces glue.
            std::vector<TVxMeshVertex> list;
            const size_t count = 3 + pick(3);
            const size_t start = pick(vs.size());
            for (size_t k = 0; k < count; ++k) {
                // Three draws in four take the next position from start, wrapping at the end: with
                // 12 vertices, start 10 and count 4 the positions are 10, 11, 0 and 1. The other
                // draws may repeat a vertex, and a face that is then refused adds nothing to the
                // model.
                list.push_back(vs[pick(4) == 0 ? pick(vs.size()) : (start + k) % vs.size()]);
            }
            faces += VxMesh_FaceNew(m, TVxUns32(list.size()), list.data(),
                                    pick(2) ? sets[pick(3)] : nullptr) != nullptr
                         ? 1
                         : 0;
            break;
        }
        case 7:
            if (!fs.empty()) {
                faces -= VxMesh_FaceDelete(m, fs[pick(fs.size())]) ? 1 : 0;
            }
            break;
        case 8: {
            TVxMeshVertex v = vs[pick(vs.size())];
            // This has to be counted before the deletion, while v can still be walked. Deleting a
            // vertex is expected to take each face around it along, so the model drops by this
            // number.
            const TVxUns32 around = FacesAround(v);
            if (VxMesh_VertexDelete(m, v)) {
                vertices -= 1;
                faces -= around;
            }
            break;
        }
        case 9:
            if (fs.size() >= 2) {
                TVxMeshFace a = fs[pick(fs.size())];
                TVxMeshFace b = fs[pick(fs.size())];
                if (a != b) {
                    // One of the two faces lives on as a contour of the other, so success costs
                    // exactly one face.
                    faces -= VxMesh_FaceToContour(m, a, b) != nullptr ? 1 : 0;
                }
            }
            break;
        case 10:
            for (TVxMeshFace f : fs) {
                TVxMeshIterator it;
                // The first contour is passed over, and a second one exists only in a face with a
                // hole. The first such hole becomes a face of its own and the search stops, so a
                // step adds at most one face.
                VxMesh_FirstFaceContour(f, &it);
                if (TVxMeshContour hole = VxMesh_NextFaceContour(&it)) {
                    faces += VxMesh_ContourToFace(m, hole) != nullptr ? 1 : 0;
                    break;
                }
            }
            break;
        default: {
            TVxMeshVertex v = vs[pick(vs.size())];
            const Point3D p{float(pick(8)), float(pick(8)), float(pick(3))};
            // Coordinates and attribute sets must not alter either count, so the model stays as it
            // is whatever these calls return.
            VxMesh_SetVertexCoordinates(m, v, &p);
            VxMesh_SetVertexAttributeSet(m, v, pick(2) ? sets[pick(3)] : nullptr);
            TVxMeshIterator it;
            if (TVxMeshFace f = VxMesh_FirstVertexFace(v, &it)) {
                VxMesh_SetCornerAttributeSet(m, v, f, pick(2) ? sets[pick(3)] : nullptr);
                VxMesh_SetFaceAttributeSet(m, f, sets[pick(3)]);
            }
            if (TVxMeshEdge e = VxMesh_FirstVertexEdge(v, &it)) {
                VxMesh_SetEdgeAttributeSet(m, e, pick(2) ? sets[pick(3)] : nullptr);
            }
            changed = false;
            break;
        }
        }
        const bool fired = EiMem_InjectedFailureFired() != 0;
        // Injection is switched off before the walks and the checker below, so that they run with
        // normal allocation.
        EiMem_FailAllocations(-1, kVxFalse);
        // A step that was armed but never reached its failing allocation is still held to the
        // exact counts of the model.
        if (failing && fired) {
            // A failed rebuild leaves its components dirty; the next
            // bracket rebuilds them.
            VxMesh_DelayUpdates(m);
            VxMesh_ResumeUpdates(m);
            vertices = mesh.NumVertices();
            faces = mesh.NumFaces();
        }
        // Every walk of every face ends.
        for (TVxMeshFace f : Faces(m)) {
            TVxMeshIterator it;
            int steps = 0;
            // The cap turns a walk that would never come back to its end into a failed assertion
            // instead of a hanging test.
            for (TVxMeshFace g = VxMesh_FirstFaceFace(f, &it); g != nullptr && steps < 100000;
                 g = VxMesh_NextFaceFace(&it)) {
                ++steps;
            }
            ASSERT_LT(steps, 100000) << "seed " << seed << " step " << step;
        }
        const std::string problems = TestCheckMesh(m);
        ASSERT_EQ(problems, "") << "seed " << seed << " step " << step << " operation " << op;
        // After an injected failure the model was just read from the mesh, so these two
        // comparisons hold by themselves. The checker above still compares the mesh's counts with
        // the elements it finds.
        ASSERT_EQ(mesh.NumVertices(), vertices) << "step " << step << " operation " << op;
        ASSERT_EQ(mesh.NumFaces(), faces) << "step " << step << " operation " << op;
        (void)changed;
    }
    for (Object* set : sets) {
        VxObject_Dispose(set);
    }
}

TEST_F(MeshRandom, TenThousandEditsKeepEveryInvariant) {
    RunRandomEdits(1234, 10000, false);
}

TEST_F(MeshRandom, EditsMeetingFailedAllocationsLeaveASoundMesh) {
    // A fatal assertion leaves only the current call of RunRandomEdits, so the remaining seeds
    // still run.
    for (TVxUns32 seed = 1; seed <= 4; ++seed) {
        RunRandomEdits(seed, 1500, true);
    }
}

TEST_F(MeshRandom, EveryFailedAllocationOfAnEditLeavesASoundMesh) {
    std::string problems;
    TestSweepAllocationFailures(
        [&] {
            // A new mesh for each run makes every attempt start from the same state.
            TestMesh mesh;
            if (mesh.Handle() == nullptr) {
                // The string outlives a run, so text from an earlier one must not be reported for
                // a mesh that was never made.
                problems.clear();
                return false;
            }
            mesh.Grid(2, 2);
            mesh.Vertex(5, 5);
            // Grid(2, 2) makes vertices 0 to 8 and the extra one is number 9. The triangle joins
            // the grid along the border edge from 2 to 5, which the quad 1, 2, 5, 4 runs in the
            // same direction.
            TVxMeshFace f = mesh.Face({2, 5, 9});
            TVxMeshIterator it;
            const bool deleted =
                VxMesh_FaceDelete(mesh.Handle(), VxMesh_FirstMeshFace(mesh.Handle(), &it)) != 0;
            // Both deletions run before the result is formed, so a failure of the first does not
            // skip the second. Vertex 4 is the middle of the grid, a corner of all four quads.
            const bool vertexDeleted = VxMesh_VertexDelete(mesh.Handle(), mesh[4]) != 0;
            problems = TestCheckMesh(mesh.Handle());
            return f != nullptr && deleted && vertexDeleted && problems.empty();
        },
        [&](bool) { EXPECT_EQ(problems, ""); });
}

} // namespace
