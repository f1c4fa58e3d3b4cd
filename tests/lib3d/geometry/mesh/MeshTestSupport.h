// Support of the Mesh tests: a checker that walks a whole mesh and reports
// every broken invariant of its records, and a small builder of meshes.
#pragma once

#include "lib3d/geometry/mesh/EiMesh.h"
#include "tests/lib3d/core/TestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

// Every broken invariant, one per line; empty when the mesh is sound.
// Components that are dirty (waiting for a rebuild) are not checked for
// connectivity and orientation.
std::string TestCheckMesh(Object* mesh);

// V - E + F over the whole mesh (faces counted once, whatever their holes).
TVxInt32 TestEulerCharacteristic(Object* mesh);

// A mesh of the test, with its vertices by number; disposed at the end.
class TestMesh {
public:
    TestMesh();
    ~TestMesh();
    TestMesh(const TestMesh&) = delete;
    TestMesh& operator=(const TestMesh&) = delete;

    Object* Handle() const { return mesh; }
    EiMeshPrivate* Private() const { return EiMesh_GetPrivate(mesh); }
    TVxMeshVertex Vertex(float x, float y, float z = 0, Object* set = nullptr);
    // A face over vertices by number (in the order they were made).
    TVxMeshFace Face(std::initializer_list<int> numbers, Object* set = nullptr);
    TVxMeshVertex operator[](int number) const { return vertices[size_t(number)]; }
    // A grid of (columns + 1) x (rows + 1) vertices and columns x rows quads.
    void Grid(int columns, int rows);

    TVxUns32 NumVertices() const;
    TVxUns32 NumFaces() const;
    TVxUns32 NumEdges() const;
    TVxUns32 NumComponents() const;
    TVxUns32 NumCorners() const;
    bool Orientable() const;

    std::vector<TVxMeshVertex> vertices;

private:
    Object* mesh;
};

TVxUns32 TestFaceNumVertices(Object* mesh, TVxMeshFace face);
TVxUns32 TestFaceNumContours(Object* mesh, TVxMeshFace face);
