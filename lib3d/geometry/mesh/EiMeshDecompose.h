// The Mesh's decompositions: the TriMesh of the whole mesh, the faces one by
// one, and the full decomposition that picking works on.
#pragma once

#include "lib3d/core/EiMemory.h"
#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/geometry/mesh/EiMesh.h"

// A growing array in library memory (its growth can fail, and is reported).
template <typename T> class EiMeshArray {
public:
    EiMeshArray() = default;
    EiMeshArray(const EiMeshArray&) = delete;
    EiMeshArray& operator=(const EiMeshArray&) = delete;
    ~EiMeshArray() { EiMem_Free(items); }

    // Grows to count entries (new ones zeroed); false when memory runs out.
    bool Resize(TVxUns32 count) {
        if (count > capacity && !Reserve(count)) {
            return false;
        }
        if (count > size) {
            EiMem_Clear(items + size, sizeof(T) * size_t(count - size));
        }
        size = count;
        return true;
    }
    // Room grows by doubling plus 20.
    bool Push(const T& value) {
        if (size == capacity && !Reserve(capacity * 2 + 20)) {
            return false;
        }
        items[size++] = value;
        return true;
    }
    void Clear() { size = 0; }
    TVxUns32 Count() const { return size; }
    T* Data() { return items; }
    T& operator[](TVxUns32 i) { return items[i]; }
    const T& operator[](TVxUns32 i) const { return items[i]; }

private:
    bool Reserve(TVxUns32 count) {
        T* more = static_cast<T*>(EiMem_Reallocate(items, sizeof(T) * size_t(count)));
        if (more == nullptr) {
            return false;
        }
        items = more;
        capacity = count;
        return true;
    }
    T* items = nullptr;
    TVxUns32 size = 0;
    TVxUns32 capacity = 0;
};

struct EiMeshTriangle {
    TVxUns32 points[3];
};

// One face as triangles over point numbers, with the points (and their
// sets) the triangulator made, numbered from the first new point given.
struct EiMeshFaceTriangles {
    TVxPlaneEquation plane;
    EiMeshArray<EiMeshTriangle> triangles;
    EiMeshArray<Point3D> newPoints;
    EiMeshArray<Object*> newSets; // no references
};

// Fan triangles for a convex face of one contour, otherwise the general
// triangulation oriented by the face's plane; no triangles for a face the
// triangulator refuses. 0 when memory runs out. Indices must be numbered.
TVxStatus EiMesh_TriangulateFace(const EiMeshPrivate* mesh, const EiMeshElement* face, TVxUns32 firstNewPoint,
                                 EiMeshFaceTriangles* out);

TVxStatus EiMesh_ConvertToTriMesh(EiMeshPrivate* mesh, TVxBoolean build, Object** slot, Object* view);
TVxStatus EiMesh_StampDecomposition(EiMeshPrivate* mesh);
TVxBoolean EiMesh_IsDecompositionValid(EiMeshPrivate* mesh, Object* view);
// True when a set of the mesh or of one of its elements was edited after the
// given attribute-set edit index.
bool EiMesh_SetsEditedAfter(EiMeshPrivate* mesh, TVxUns32 stamp);
TVxStatus EiMesh_SubmitTriMesh(EiMeshPrivate* mesh, Object* view);
TVxStatus EiMesh_SubmitFaces(EiMeshPrivate* mesh, Object* view);
// The face planes of the kept pick form (the parked decomposition) for the
// faces that vertex moves changed; then the moves are forgotten.
void EiMesh_RefreshFaceNormals(EiMeshPrivate* mesh);
// A new full decomposition of the mesh into *slot (what was there goes).
TVxStatus EiMesh_GetDecomposition(EiMeshPrivate* mesh, Object** slot);
