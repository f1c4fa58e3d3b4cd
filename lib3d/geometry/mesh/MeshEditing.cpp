// Editing a Mesh: creating and deleting vertices and faces, turning faces
// into contours and back, and the coordinate and attribute-set setters.
// Every operation that changes the topology first makes the records it may
// need (see EiMeshReserve), so that it either changes nothing or completes.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/mesh/EiMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The text buffer holds 159 characters and the terminator; snprintf cuts a longer message instead
// of writing past the end.
void iPostInvalid(const char* function, const char* complaint) {
    char text[160];
    snprintf(text, sizeof(text), "%s: %s", function, complaint);
    EiError_Post(kVxErrorInvalidParameter, text);
}

// An edge side is open when its ring belongs to no real element, as with the component's
// voidElement. A new face can be attached to an existing edge only on an open side.
bool iOpen(const EiMeshElement* element) {
    return !EiMesh_IsReal(element);
}

// A small array on the stack that moves to the heap past its capacity.
template <typename T, TVxUns32 N> class iScratch {
public:
    // Call this once per object, because data is overwritten without releasing an earlier block.
    // Heap elements are raw memory with no constructor run, so each one must be written before it
    // is read.
    bool Reserve(TVxUns32 count) {
        if (count <= N) {
            data = local;
            return true;
        }
        data = static_cast<T*>(EiMem_Allocate(sizeof(T) * size_t(count)));
        return data != nullptr;
    }
    // Frees the block without running element destructors, so T has to be a plain type.
    ~iScratch() {
        if (data != local) {
            EiMem_Free(data);
        }
    }
    T& operator[](TVxUns32 i) { return data[i]; }

private:
    T local[N];
    T* data = local;
};

// ---------------------------------------------------------------------------
// Gluing a new face onto the edges there are

enum : TVxUns32 { kPairOneOpen = 0, kPairNone = 1, kPairSame = 2, kPairFull = 3, kPairSeveral = 4 };

// Tells iPlanFace whether the pair u, w is a clear place to start gluing. The walk stops at the
// first edge with both sides taken (kPairFull) or at the second edge with an open side
// (kPairSeveral), whichever the orbit reaches first.
TVxUns32 iClassifyVertexPair(const EiMeshElement* u, const EiMeshElement* w) {
    if (u == w) {
        return kPairSame;
    }
    TVxUns32 open = 0;
    TVxUns32 result = kPairNone;
    // The callback returns true to go on to the next edge at u and false to stop the walk.
    EiMesh_ForElementRefs(u, [&](const EiMeshRing*, EiMeshRef e) {
        if (EiMesh_DestRing(e)->owner != w) {
            return true;
        }
        if (!iOpen(EiMesh_RotOwner(e)) && !iOpen(EiMesh_InvRotOwner(e))) {
            result = kPairFull;
            return false;
        }
        if (++open == 2) {
            result = kPairSeveral;
            return false;
        }
        return true;
    });
    // The result is still kPairNone here if the walk met at most one open edge and no full one, so
    // the count separates "no edge at all" from "exactly one, with room".
    if (result == kPairNone && open == 1) {
        result = kPairOneOpen;
    }
    return result;
}

bool iRealRing(const EiMeshRing* ring) {
    return EiMesh_IsReal(ring->owner);
}

// The best existing edge from u to w for the next side of a new face.
bool iFindFaceEdge(const EiMeshElement* u, const EiMeshElement* w, const EiMeshRing* previousDest,
                   const EiMeshRing* target, EiMeshRef* best) {
    // Zero stands for "nothing chosen yet". *best has meaning only when the function returns true,
    // since a cancelled choice leaves its old value behind.
    TVxUns32 bestScore = 0;
    EiMesh_ForElementRefs(u, [&](const EiMeshRing* ring, EiMeshRef e) {
        if (EiMesh_DestRing(e)->owner != w) {
            return true;
        }
        // If the best edge so far and this one border the same real contour on facing sides, a
        // face already lies between them. Both are then dropped, and the search goes on as if
        // neither had been seen.
        if (bestScore > 0) {
            EiMeshRing* bestRot = EiMesh_Ring(EiMesh_Rot(*best));
            EiMeshRing* bestInvRot = EiMesh_Ring(EiMesh_InvRot(*best));
            if ((bestRot == EiMesh_Ring(EiMesh_InvRot(e)) && iRealRing(bestRot)) ||
                (bestInvRot == EiMesh_Ring(EiMesh_Rot(e)) && iRealRing(bestInvRot))) {
                bestScore = 0;
                return true;
            }
        }
        // An open side counts 4, ending in the target ring 2 and leaving from previousDest 1. An
        // open edge from an unrelated ring (4) therefore beats a full edge that fits at both ends
        // (3). A full edge can still win when no open one exists, so the caller has to check the
        // sides again.
        TVxUns32 score = iOpen(EiMesh_RotOwner(e)) || iOpen(EiMesh_InvRotOwner(e)) ? 4 : 0;
        score += ring == previousDest ? 1 : 0;
        score += EiMesh_DestRing(e) == target ? 2 : 0;
        // The strict comparison keeps the first edge met when scores are equal.
        if (score > bestScore) {
            bestScore = score;
            *best = e;
        }
        return true;
    });
    return bestScore > 0;
}

// The outcome of planning: n is the number of sides left after repeats are dropped. With separate
// set, every existing entry below n is false, so the face shares no edge with its neighbours.
struct iFacePlan {
    TVxUns32 n;
    bool separate;
};

// Steps of face creation before anything changes: repeated vertices, the
// start pair, and the existing edge of every pair oriented with its open
// side to the new face.
iFacePlan iPlanFace(EiMeshElement** v, TVxUns32 n, EiMeshRef* refs, bool* existing) {
    bool separate = false;
    // Drops neighbouring repeats: a, a, b, c becomes a, b, c. At three entries the list stops
    // shrinking, so a, a, b stays a three-sided face and gets edges of its own.
    for (TVxUns32 i = 1; i < n;) {
        if (v[i] != v[i - 1]) {
            ++i;
        } else if (n == 3) {
            separate = true;
            break;
        } else {
            // The ranges overlap, which std::copy allows here because the destination starts
            // before the source. i stays put so that the vertex moved into its place is compared
            // with the same predecessor.
            std::copy(v + i + 1, v + n, v + i);
            --n;
        }
    }
    // The last vertex also neighbours the first, so a, b, c, a becomes a, b, c. One removal is
    // enough, because the loop above has already made the remaining neighbours differ. A single
    // vertex is left alone by n > 1.
    if (!separate && n > 1 && v[0] == v[n - 1]) {
        if (n == 3) {
            separate = true;
        } else {
            --n;
        }
    }
    // Clears the entries only once n is final, so that each early return below hands back a plan
    // made entirely of new edges.
    for (TVxUns32 i = 0; i < n; ++i) {
        existing[i] = false;
        refs[i] = EiMeshRef{};
    }
    if (separate) {
        return {n, true};
    }
    TVxUns32 start = 0;
    bool found = false;
    // A pair with exactly one open edge is taken at once, since the match is unambiguous. Failing
    // that, the last pair without any edge serves as the start.
    for (TVxUns32 i = 0; i < n; ++i) {
        const TVxUns32 c = iClassifyVertexPair(v[i], v[(i + 1) % n]);
        if (c == kPairOneOpen) {
            start = i;
            found = true;
            break;
        }
        if (c == kPairNone) {
            start = i;
            found = true;
        }
    }
    // Each pair is full, ambiguous or a vertex with itself, so nothing fixes where the face should
    // attach. A face with one vertex ends here too, its single pair being v[0] with v[0].
    if (!found) {
        return {n, true};
    }
    const EiMeshRing* previousDest = nullptr;
    const EiMeshRing* startOrg = nullptr;
    // Goes once round the face from the start pair, with i wrapping modulo n. With start 2 and n 4
    // the sides are visited as 2, 3, 0, 1. The last side is also steered towards the ring where
    // the first existing edge began.
    for (TVxUns32 j = 0; j < n; ++j) {
        const TVxUns32 i = (start + j) % n;
        EiMeshRef e;
        const bool have =
            iFindFaceEdge(v[i], v[(i + 1) % n], previousDest, j == n - 1 ? startOrg : nullptr, &e);
        // Reset after the search has used it: a side that gets a new edge gives the next side no
        // ring to continue from.
        previousDest = nullptr;
        if (!have) {
            continue;
        }
        // Edges are compared without their orientation, because one edge cannot serve two sides of
        // the face. The face a, b with a single open edge between its vertices meets that edge
        // again on the way back, and the whole plan falls back to new edges.
        for (TVxUns32 k = 0; k < n; ++k) {
            if (existing[k] && refs[k].edge == e.edge) {
                for (TVxUns32 m = 0; m < n; ++m) {
                    existing[m] = false;
                    refs[m] = EiMeshRef{};
                }
                return {n, true};
            }
        }
        // iBuildFace puts the new face on the InvRot side, so that side must be open. If only the
        // Rot side is, flipping the reference swaps them; if neither is, this side of the face
        // gets a new edge.
        if (!iOpen(EiMesh_InvRotOwner(e))) {
            if (!iOpen(EiMesh_RotOwner(e))) {
                continue;
            }
            e = EiMesh_Flip(e);
        }
        refs[i] = e;
        existing[i] = true;
        // Read after a possible flip, so that it describes the reference actually stored in refs.
        previousDest = EiMesh_DestRing(e);
        if (j == 0) {
            startOrg = EiMesh_Ring(e);
        }
    }
    return {n, false};
}

// Links the sides of the new face into the orbits at its vertices; the
// records it needs are in the mesh's reserve.
TVxStatus iBuildFace(EiMeshElement** v, TVxUns32 n, EiMeshRef* refs, const bool* existing,
                     EiMeshComponent* component, EiMeshElement* face) {
    // Starts with the last side as predecessor of the first. If that side is new its reference is
    // still empty, so the joint at v[0] is left until after the loop.
    EiMeshRef previous = refs[n - 1];
    bool previousNew = !existing[n - 1];
    for (TVxUns32 k = 0; k < n; ++k) {
        EiMeshRef current;
        if (!existing[k]) {
            EiMeshEdge* edge = EiMesh_MakeEdge(component->voidElement);
            if (edge == nullptr) {
                return kVxFailure;
            }
            current = refs[k] = EiMesh_MakeRef(edge, 0, 0);
            // Between two new edges, the origin ring of the current edge is first given to v[k],
            // and then the far end of the previous edge is spliced into it.
            if (previousNew) {
                EiMesh_MoveRing(current, v[k]);
                if (k > 0 && !EiMesh_Splice(current, EiMesh_Sym(previous))) {
                    return kVxFailure;
                }
            } else if (!EiMesh_Splice(EiMesh_Oprev(EiMesh_Sym(previous)), current)) {
                return kVxFailure;
            }
        } else {
            // An existing edge already sits in a ring of v[k], so no ring is moved. A new
            // predecessor is spliced into that ring; an existing one needs a splice only if it
            // ends in a different ring of the same vertex.
            current = refs[k];
            if (previousNew) {
                if (k > 0 && !EiMesh_Splice(current, EiMesh_Sym(previous))) {
                    return kVxFailure;
                }
            } else if (EiMesh_DestRing(previous) != EiMesh_Ring(current) &&
                       !EiMesh_Splice(EiMesh_Oprev(EiMesh_Sym(previous)), current)) {
                return kVxFailure;
            }
        }
        previous = current;
        previousNew = !existing[k];
    }
    // Makes the joint at v[0] that was put off, now that the last edge exists. For a face with one
    // vertex this ties both ends of the same edge together and forms a loop.
    if (previousNew && !EiMesh_Splice(refs[0], EiMesh_Sym(previous))) {
        return kVxFailure;
    }
    // The sides now share one ring on their InvRot side, so giving that ring to the face through
    // refs[0] covers the whole boundary.
    EiMesh_MoveRing(EiMesh_InvRot(refs[0]), face);
    return kVxSuccess;
}

} // namespace

// ---------------------------------------------------------------------------
// Vertices and faces

EiMeshElement* EiMesh_VertexNew(EiMeshPrivate* mesh, const TVxMeshVertexData* data) {
    if (data == nullptr || !EiGeometry_CheckSet(data->attributeSet)) {
        if (data == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
        }
        return nullptr;
    }
    // From here each way out has to resume updates. EiMesh_ResumeNewVertex does so on the last
    // path.
    EiMesh_DelayUpdates(mesh);
    EiMesh_StartDirtyLog(mesh);
    EiMeshComponent* component = EiMesh_GetCurrentComponent(mesh, kEiMeshKindVertex);
    EiMeshElement* vertex = component != nullptr ? EiMesh_NewElement(component, kEiMeshKindVertex) : nullptr;
    if (vertex == nullptr) {
        EiMesh_ResumeUpdates(mesh);
        return nullptr;
    }
    EiMesh_MakeDirty(component);
    vertex->coordinates = data->point;
    vertex->index = TVxInt32(mesh->nextVertexIndex++);
    ++mesh->numVertices;
    vertex->attributeSet = EiShared_ShareOrNull(data->attributeSet);
    EiMesh_DisposeDecomposition(mesh);
    // The vertex is fully counted by now, so taking it back goes through EiMesh_VertexDelete,
    // which restores numVertices and runs its own delay and resume. The index number it used is
    // not given out again here.
    if (!EiMesh_ResumeNewVertex(mesh, vertex)) {
        EiMesh_VertexDelete(mesh, vertex);
        return nullptr;
    }
    return vertex;
}

// Plans on a private copy of the vertex list, reserves all records, and only then links the edges.
// Existing edges with an open side are reused where the plan finds a clear match, which is how
// neighbouring faces come to share edges.
EiMeshElement* EiMesh_FaceNew(EiMeshPrivate* mesh, TVxUns32 numVertices, EiMeshElement* const* vertices,
                              Object* attributeSet) {
    if (numVertices == 0 || vertices == nullptr) {
        EiError_Post(kVxErrorInvalidParameter, "EiMesh_FaceNew: A face needs at least one vertex");
        return nullptr;
    }
    if (!EiGeometry_CheckSet(attributeSet)) {
        return nullptr;
    }
    for (TVxUns32 i = 0; i < numVertices; ++i) {
        if (!EiMesh_CheckElement(mesh, vertices[i], kEiMeshKindVertex, "EiMesh_FaceNew")) {
            return nullptr;
        }
    }
    // The caller's array is never changed.
    auto* v = static_cast<EiMeshElement**>(EiMem_Allocate(sizeof(EiMeshElement*) * size_t(numVertices)));
    if (v == nullptr) {
        return nullptr;
    }
    std::copy(vertices, vertices + numVertices, v);
    // Faces of up to ten vertices need no heap memory for these two arrays. Their destructors
    // clean up on every return, while v is freed by hand.
    iScratch<EiMeshRef, 10> refs;
    iScratch<bool, 10> existing;
    if (!refs.Reserve(numVertices) || !existing.Reserve(numVertices)) {
        EiMem_Free(v);
        return nullptr;
    }
    // May shorten the list in v, so from here on n replaces numVertices.
    const iFacePlan plan = iPlanFace(v, numVertices, &refs[0], &existing[0]);
    const TVxUns32 n = plan.n;
    // A square glued on along one edge has n = 4 and three new edges, so the reserve below asks
    // for 3 * 3 + 2 * 5 = 19 rings and 3 edges.
    TVxUns32 newEdges = 0;
    for (TVxUns32 i = 0; i < n; ++i) {
        newEdges += existing[i] ? 0 : 1;
    }

    EiMesh_DelayUpdates(mesh);
    EiMesh_StartDirtyLog(mesh);
    EiMeshComponent* component = EiMesh_GetCurrentComponent(mesh, kEiMeshKindFace);
    EiMeshElement* face = component != nullptr ? EiMesh_NewElement(component, kEiMeshKindFace) : nullptr;
    // Three rings per new edge, two per splice at most.
    if (face == nullptr || !EiMesh_Reserve(mesh, 3 * newEdges + 2 * (n + 1), newEdges)) {
        if (face != nullptr) {
            EiMesh_DeleteElement(face);
        }
        EiMem_Free(v);
        EiMesh_ResumeUpdates(mesh);
        return nullptr;
    }
    // The face is numbered and counted only after the reserve is granted, so the failure path
    // above has no counters to restore.
    EiMesh_MakeDirty(component);
    face->index = TVxInt32(mesh->nextFaceIndex++);
    ++mesh->numFaces;
    // Stores the side count above the flag bits. The OR relies on the count bits still being zero.
    face->flags |= n << kEiMeshElementCountShift;
    const TVxStatus built = iBuildFace(v, n, &refs[0], &existing[0], component, face);
    // Whatever the build left unused goes back, whether it succeeded or not.
    EiMesh_ReleaseReserve(mesh);
    EiMem_Free(v);
    if (!built) {
        // Not reached while the reserve holds: what was linked is taken out
        // again as far as it goes.
        for (TVxUns32 i = 0; i < n; ++i) {
            // An empty reference marks a side that iBuildFace had not reached. Edges that existed
            // before belong to other faces too and stay.
            if (!existing[i] && refs[i].edge != nullptr) {
                EiMesh_DeleteEdge(refs[i]);
            }
        }
        --mesh->numFaces;
        EiMesh_DeleteElement(face);
        mesh->flags |= kEiMeshUnsettled;
        EiMesh_ResumeUpdates(mesh);
        return nullptr;
    }
    face->attributeSet = EiShared_ShareOrNull(attributeSet);
    // Reads the points of the finished contour, so it has to follow a successful iBuildFace.
    EiMesh_UpdateFaceConvexity(face);
    EiMesh_DisposeDecomposition(mesh);
    // A face completed before a failed rebuild stays: its components stay
    // dirty and the next resume rebuilds them.
    return EiMesh_ResumeNewFace(mesh, face) ? face : nullptr;
}

// Recomputes the non-convex flag and returns whether it changed, not whether the face is convex.
// The test leans towards non-convex: several contours, a straight corner or too much bend all set
// the flag. A single contour with three vertices or fewer leaves it clear.
TVxBoolean EiMesh_UpdateFaceConvexity(EiMeshElement* face) {
    const TVxUns32 old = face->flags & kEiMeshElementNonConvex;
    face->flags &= ~kEiMeshElementNonConvex;
    bool nonConvex = false;
    if (face->rings != nullptr && face->rings->next != nullptr) {
        nonConvex = true;
    } else if (face->rings != nullptr && EiMesh_FaceVertexCount(face) >= 4) {
        Point3D* points;
        TVxUns32 m;
        if (!EiMesh_GatherFacePoints(face, &points, &m)) {
            // Without room to look, the face is treated as needing the
            // general triangulation, which is always right.
            nonConvex = true;
        } else {
            // The unit normal of the first turn is the reference for the others. For (0,0), (4,0),
            // (1,1), (0,4) in a plane, the turn at (4,0) has z = 4 and the one at (1,1) has z =
            // -8. Their unit normals give a product of -1, so the face is non-convex.
            Vector3D reference{};
            for (TVxUns32 t = 0; t < m && !nonConvex; ++t) {
                // Turns at 1 .. m - 1, then the one wrapping to 0.
                const TVxUns32 i = (t + 1) % m;
                // Adding m before subtracting 1 keeps the unsigned index from wrapping below zero.
                // With m = 4 and t = 3, i is 0 and its neighbours are 3 and 1.
                const Point3D& p0 = points[(i + m - 1) % m];
                const Point3D& p1 = points[i];
                const Point3D& p2 = points[(i + 1) % m];
                const Vector3D a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
                const Vector3D b{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
                Vector3D c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
                const TVxFloat32 length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                // The cross product vanishes at a repeated point or a straight corner, so a square
                // with an extra point halfway along a side counts as non-convex. Written as a
                // negation, the test also catches NaN.
                if (!(length > 0)) {
                    nonConvex = true;
                    break;
                }
                c = {c.x / length, c.y / length, c.z / length};
                if (t == 0) {
                    reference = c;
                } else if (c.x * reference.x + c.y * reference.y + c.z * reference.z < 0.984f) {
                    nonConvex = true;
                }
            }
            EiMem_Free(points);
        }
    }
    if (nonConvex) {
        face->flags |= kEiMeshElementNonConvex;
    }
    return (face->flags & kEiMeshElementNonConvex) != old ? kVxTrue : kVxFalse;
}

// First turns each contour of the face into an open ring, then removes the edges left with no face
// on either side. Edges still used by a neighbour stay, and the vertices are kept even when
// nothing is attached to them any more.
TVxStatus EiMesh_FaceDelete(EiMeshPrivate* mesh, EiMeshElement* face) {
    if (!EiMesh_CheckElement(mesh, face, kEiMeshKindFace, "EiMesh_FaceDelete")) {
        return kVxFailure;
    }
    mesh->flags |= kEiMeshUnsettled;
    TVxUns32 contours = 0;
    TVxUns32 m = 0;
    for (const EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next) {
        ++contours;
        // m counts sides, so an edge with the face on both sides adds two. A triangle gives
        // contours = 1 and m = 3, hence 1 + 6 * 3 = 19 reserved rings. The extra element in each
        // array keeps the sizes above zero for a face without contours.
        m += EiMesh_OrbitLength(ring);
    }
    EiMesh_DelayUpdates(mesh);
    // The primal views of the contours, and their edges sorted so that an
    // edge met twice (a face on both its sides) is deleted only once.
    auto* primal = static_cast<EiMeshRef*>(EiMem_Allocate(sizeof(EiMeshRef) * (size_t(m) + 1)));
    auto* edges = static_cast<EiMeshEdge**>(EiMem_Allocate(sizeof(EiMeshEdge*) * (size_t(m) + 1)));
    auto* gone = static_cast<bool*>(EiMem_AllocateClear(sizeof(bool) * (size_t(m) + 1)));
    // A new open ring per contour; per edge end, a split splice and the
    // two detachings of a deletion.
    if (primal == nullptr || edges == nullptr || gone == nullptr ||
        !EiMesh_Reserve(mesh, contours + 6 * m, 0)) {
        EiMem_Free(primal);
        EiMem_Free(edges);
        EiMem_Free(gone);
        EiMesh_ResumeUpdates(mesh);
        return kVxFailure;
    }
    EiMeshElement* voidElement = face->component->voidElement;
    TVxUns32 count = 0;
    // Each pass hands one contour over to the void element, which takes it off face->rings and so
    // ends the loop. All contours are opened before any edge goes, so that an edge between two
    // sides of this face is seen as open on both.
    while (EiMeshRing* contour = face->rings) {
        EiMesh_ForRing(contour, [&](EiMeshRef e) {
            const EiMeshRef p = EiMesh_Rot(e);
            primal[count] = p;
            edges[count++] = p.edge;
            // Both slots of a corner refer to one record with a single use counted for the pair,
            // so it is released once and both are cleared.
            EiMeshCorner** first = EiMesh_CornerSlot(p);
            EiMeshCorner** second = EiMesh_NextCornerSlot(p);
            EiMesh_ReleaseCorner(mesh, *first);
            *first = nullptr;
            *second = nullptr;
            return true;
        });
        const EiMeshRef anchor = EiMesh_Anchor(contour);
        EiMesh_SetRing(anchor, EiMesh_NewRing(anchor, voidElement), true);
    }
    std::sort(edges, edges + count);
    // Finds the first entry for an edge, so both entries of a doubled edge share one mark: in A,
    // B, B each B gives 1. Only addresses are compared, which lets the lookup work after the edge
    // has been deleted.
    const auto slot = [&](const EiMeshEdge* edge) {
        return TVxUns32(std::lower_bound(edges, edges + count, edge) - edges);
    };
    bool ok = true;
    for (TVxUns32 i = 0; ok && i < count; ++i) {
        const EiMeshRef p = primal[i];
        // Has to come before any other use of p, whose edge may already be deleted.
        if (gone[slot(p.edge)]) {
            continue;
        }
        // A neighbour still holds this edge, so it stays. If the orbit at its origin has a second
        // open gap, the faces there meet only in the point, and the splice splits the orbit into
        // two rings.
        if (!iOpen(EiMesh_RotOwner(p))) {
            for (EiMeshRef d = EiMesh_Onext(p); !(d == p); d = EiMesh_Onext(d)) {
                if (iOpen(EiMesh_InvRotOwner(d))) {
                    ok = EiMesh_Splice(d, p);
                    break;
                }
            }
        }
        if (ok && iOpen(EiMesh_RotOwner(p)) && iOpen(EiMesh_InvRotOwner(p))) {
            ok = EiMesh_DeleteEdge(p);
            gone[slot(p.edge)] = true;
        }
    }
    EiMesh_ReleaseReserve(mesh);
    EiMem_Free(primal);
    EiMem_Free(edges);
    EiMem_Free(gone);
    if (ok) {
        --mesh->numFaces;
        EiMesh_DeleteElement(face);
        EiMesh_DisposeDecomposition(mesh);
        mesh->flags |= kEiMeshIndicesStale;
    }
    // The resume stands first in the condition so that it runs even when ok is false.
    return EiMesh_ResumeUpdates(mesh) && ok ? kVxSuccess : kVxFailure;
}

// Removes the faces around the vertex first, since their edges go with them, and then the vertex
// itself once no ring is left on it.
TVxStatus EiMesh_VertexDelete(EiMeshPrivate* mesh, EiMeshElement* vertex) {
    if (!EiMesh_CheckElement(mesh, vertex, kEiMeshKindVertex, "EiMesh_VertexDelete")) {
        return kVxFailure;
    }
    mesh->flags |= kEiMeshUnsettled;
    EiMesh_DelayUpdates(mesh);
    EiMeshElement** faces = nullptr;
    TVxUns32 count = 0;
    TVxUns32 capacity = 0;
    bool ok = true;
    // The faces are gathered before any is deleted, because deletion changes the rings being
    // walked. A face that passes the vertex twice is entered once.
    EiMesh_ForElementRefs(vertex, [&](const EiMeshRing*, EiMeshRef e) {
        EiMeshElement* face = EiMesh_RotOwner(e);
        if (!EiMesh_IsReal(face) || std::find(faces, faces + count, face) != faces + count) {
            return true;
        }
        if (count == capacity) {
            auto* more = static_cast<EiMeshElement**>(
                EiMem_Reallocate(faces, sizeof(EiMeshElement*) * (size_t(capacity) + 4)));
            if (more == nullptr) {
                // Assigns false to ok and returns it, which also stops the walk.
                return ok = false;
            }
            faces = more;
            capacity += 4;
        }
        faces[count++] = face;
        return true;
    });
    for (TVxUns32 i = 0; ok && i < count; ++i) {
        // The result is not looked at here; the check for remaining rings below decides.
        EiMesh_FaceDelete(mesh, faces[i]);
    }
    EiMem_Free(faces);
    // A face that could not go keeps the vertex.
    ok = ok && vertex->rings == nullptr;
    if (ok) {
        --mesh->numVertices;
        EiMesh_DeleteElement(vertex);
        EiMesh_DisposeDecomposition(mesh);
        mesh->flags |= kEiMeshIndicesStale;
    }
    return EiMesh_ResumeUpdates(mesh) && ok ? kVxSuccess : kVxFailure;
}

// Moves the rings of face to the end of the container's list and deletes the emptied element;
// edges and vertices are untouched. Returns the first ring moved, which EiMesh_ContourToFace
// accepts to turn that contour back into a face.
EiMeshRing* EiMesh_FaceToContour(EiMeshPrivate* mesh, EiMeshElement* container, EiMeshElement* face) {
    if (face == nullptr || EiMesh_Kind(face) != kEiMeshKindFace) {
        iPostInvalid("EiMesh_FaceToContour", "A face was not passed into this routine");
        return nullptr;
    }
    if (!EiMesh_CheckElement(mesh, face, kEiMeshKindFace, "EiMesh_FaceToContour") ||
        !EiMesh_CheckElement(mesh, container, kEiMeshKindFace, "EiMesh_FaceToContour")) {
        return nullptr;
    }
    if (container == face) {
        iPostInvalid("EiMesh_FaceToContour", "A face cannot become a contour of itself");
        return nullptr;
    }
    EiMesh_DelayUpdates(mesh);
    mesh->flags |= kEiMeshUnsettled;
    --mesh->numFaces;
    EiMeshRing* first = face->rings;
    // Points at the link to fill rather than at a ring, so a container without rings needs no
    // special case.
    EiMeshRing** tail = &container->rings;
    while (*tail != nullptr) {
        tail = &(*tail)->next;
    }
    *tail = face->rings;
    for (EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next) {
        ring->owner = container;
    }
    // The rings now belong to the container, so the face must let go of them before it is deleted.
    face->rings = nullptr;
    EiMesh_MakeDirty(container->component);
    EiMesh_MakeDirty(face->component);
    EiMesh_DeleteElement(face);
    EiMesh_UpdateFaceConvexity(container);
    EiMesh_DisposeDecomposition(mesh);
    mesh->flags |= kEiMeshIndicesStale;
    return EiMesh_ResumeUpdates(mesh) ? first : nullptr;
}

// Takes one contour out of its face and makes it the boundary of a new face, reusing its edges and
// vertices.
EiMeshElement* EiMesh_ContourToFace(EiMeshPrivate* mesh, EiMeshRing* contour) {
    if (contour == nullptr) {
        iPostInvalid("EiMesh_ContourToFace", "No contour given");
        return nullptr;
    }
    if (!EiMesh_CheckElement(mesh, contour->owner, kEiMeshKindFace, "EiMesh_ContourToFace")) {
        return nullptr;
    }
    EiMesh_DelayUpdates(mesh);
    mesh->flags |= kEiMeshUnsettled;
    EiMeshComponent* component = EiMesh_GetCurrentComponent(mesh, kEiMeshKindFace);
    EiMeshElement* face = component != nullptr ? EiMesh_NewElement(component, kEiMeshKindFace) : nullptr;
    if (face == nullptr) {
        EiMesh_ResumeUpdates(mesh);
        return nullptr;
    }
    EiMesh_MakeDirty(component);
    face->index = TVxInt32(mesh->nextFaceIndex++);
    ++mesh->numFaces;
    face->flags |= EiMesh_OrbitLength(contour) << kEiMeshElementCountShift;
    // Must precede the move, after which contour->owner is the new face and the old component
    // could no longer be reached this way.
    EiMesh_MakeDirty(contour->owner->component);
    EiMesh_MoveRing(EiMesh_Anchor(contour), face);
    EiMesh_UpdateFaceConvexity(face);
    if (!EiMesh_ResumeUpdates(mesh)) {
        return nullptr;
    }
    EiMesh_DisposeDecomposition(mesh);
    return face;
}

// ---------------------------------------------------------------------------
// Setters

TVxStatus EiMesh_SetVertexCoordinates(EiMeshPrivate* mesh, EiMeshElement* vertex, const Point3D* point) {
    // Nothing is checked here, so the caller must pass a valid vertex and point. The new position
    // is stored first because the convexity tests below read it.
    vertex->coordinates = *point;
    // The component's box stays as it was until a rebuild.
    mesh->flags |= kEiMeshUnsettled;
    vertex->flags |= kEiMeshElementMoved;
    vertex->component->flags |= kEiMeshComponentMoved;
    mesh->flags |= kEiMeshCoordinatesChanged;
    EiMesh_ForElementRefs(vertex, [&](const EiMeshRing*, EiMeshRef e) {
        EiMeshElement* face = EiMesh_RotOwner(e);
        if (EiMesh_IsReal(face)) {
            face->flags |= kEiMeshElementMoved;
            face->component->flags |= kEiMeshComponentMoved;
            // A face that meets the vertex several times is tested again at each passage. The
            // repeat reports no change, but the first call has already recorded it.
            if (EiMesh_UpdateFaceConvexity(face)) {
                // The face now triangulates another way.
                mesh->flags |= kEiMeshDecompositionStale;
                EiObject_DisposeAndClear(&mesh->parkedDecomposition);
            } else if ((face->flags & kEiMeshElementNonConvex) != 0) {
                // A general triangulation depends on where the points are
                // and may have made points of its own.
                EiObject_DisposeAndClear(&mesh->parkedDecomposition);
            }
        }
        return true;
    });
    // The TriMesh holds copies of the coordinates; the pick form kept in the
    // parked slot points at the mesh's own and only needs fresh face planes.
    if (mesh->decomposition != nullptr && EiObject_IsType(mesh->decomposition, kVxGeometryTypeTriMesh)) {
        // The stale mark refers to the decomposition, so it is cleared along with it.
        EiObject_DisposeAndClear(&mesh->decomposition);
        mesh->flags &= ~kEiMeshDecompositionStale;
    }
    return kVxSuccess;
}

// The set is checked before it replaces the old one, so a rejected set leaves the element as it
// was. The element itself is not checked.
TVxStatus EiMesh_SetElementAttributeSet(EiMeshPrivate* mesh, EiMeshElement* element, Object* set) {
    if (!EiGeometry_CheckSet(set)) {
        return kVxFailure;
    }
    if (!EiAttributeSet_Replace(&element->attributeSet, set)) {
        return kVxFailure;
    }
    return EiMesh_DisposeDecomposition(mesh);
}

TVxStatus EiMesh_SetEdgeAttributeSet(EiMeshPrivate* mesh, EiMeshEdge* edge, Object* set) {
    if (edge == nullptr || !EiGeometry_CheckSet(set)) {
        return kVxFailure;
    }
    if (!EiAttributeSet_Replace(&edge->attributeSet, set)) {
        return kVxFailure;
    }
    return EiMesh_DisposeDecomposition(mesh);
}

// Success with *set null means the corner exists but has no attributes. On failure *set is not
// written.
TVxStatus EiMesh_GetCornerAttributeSet(const EiMeshElement* vertex, const EiMeshElement* face, Object** set) {
    EiMeshCorner** first;
    EiMeshCorner** second;
    if (!EiMesh_FindCornerSlots(vertex, face, &first, &second)) {
        return kVxFailure;
    }
    *set = *first != nullptr ? EiShared_ShareOrNull((*first)->attributeSet) : nullptr;
    return kVxSuccess;
}

// Corners of a vertex that carry the same set share one counted record. Giving six faces around a
// vertex the same set makes one record and then adds five uses to it. A null set clears the
// corner.
TVxStatus EiMesh_SetCornerAttributeSet(EiMeshPrivate* mesh, EiMeshElement* vertex, EiMeshElement* face,
                                       Object* set) {
    if (!EiGeometry_CheckSet(set)) {
        return kVxFailure;
    }
    bool haveTarget = false;
    EiMeshRef target{};
    EiMeshCorner* candidate = nullptr;
    // A face that passes through the vertex more than once has a corner at
    // each passage; the corner named by (vertex, face) is the first one met,
    // as EiMesh_FindCornerSlots finds it, so that what is set here is what
    // every reader of the corner (drawing, writing, the getter) sees.
    EiMesh_ForElementRefs(vertex, [&](const EiMeshRing*, EiMeshRef e) {
        if (!haveTarget && EiMesh_InvRotOwner(e) == face) {
            target = e;
            haveTarget = true;
        }
        // The walk goes on after the target is found, because a record to share may sit at a later
        // corner.
        EiMeshCorner* corner = *EiMesh_CornerSlot(e);
        if (corner != nullptr && set != nullptr && corner->attributeSet == set) {
            candidate = corner;
        }
        return true;
    });
    // The face does not touch this vertex, and nothing has been changed yet.
    if (!haveTarget) {
        return kVxFailure;
    }
    EiMeshCorner** first = EiMesh_CornerSlot(target);
    EiMeshCorner** second = EiMesh_NextCornerSlot(target);
    if (*first != nullptr && (*first)->attributeSet == set) {
        return EiMesh_DisposeDecomposition(mesh);
    }
    // The new record is made before the old one goes, so that a failure
    // changes nothing.
    EiMeshCorner* corner = nullptr;
    if (set != nullptr) {
        if (candidate != nullptr) {
            corner = candidate;
            // The candidate cannot be the record released below, since a target already holding
            // this set has returned above.
            ++corner->useCount;
        } else if ((corner = EiMesh_NewCorner(mesh, vertex)) == nullptr) {
            return kVxFailure;
        } else {
            corner->attributeSet = EiShared_GetReference(set);
        }
    }
    EiMesh_ReleaseCorner(mesh, *first);
    *first = corner;
    *second = corner;
    return EiMesh_DisposeDecomposition(mesh);
}
