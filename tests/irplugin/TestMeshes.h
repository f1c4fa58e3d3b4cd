// Triangle meshes for the plug-in's tests and benchmarks: a record over
// vectors the mesh owns, with attribute lists for its points, triangles and
// edges, and tessellated grids, spheres and tori.
#pragma once

#include "lib3d/geometry/VxGeometry.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

// Collects points, triangles, edges and attribute arrays, and turns them into a trimesh record
// that points into the mesh's own vectors. Bound and MakeEdges derive the box and the edge list
// from what is there at the time, so they are called again after a change, and Data comes last.
// Attribute values are copied as raw bytes, so the caller's arrays may go away. Grid and Round
// return meshes with their box made but without edges, which a caller adds with MakeEdges.
class TestMesh {
public:
    std::vector<Point3D> points;
    std::vector<TVxTriMeshTriangleData> triangles;
    std::vector<TVxTriMeshEdgeData> edges;
    BoundingBox box{};
    bool hasEdges = false;

    // The values are copied byte by byte, so T must be a plain data type. One value per point is
    // expected, in the order of the points; the count is not checked here or in Data.
    template <typename T> void AddVertex(TVxAttributeType type, const std::vector<T>& values) {
        Add(&vertex, type, values.data(), values.size() * sizeof(T));
    }
    template <typename T> void AddTriangle(TVxAttributeType type, const std::vector<T>& values) {
        Add(&triangle, type, values.data(), values.size() * sizeof(T));
    }
    template <typename T> void AddEdge(TVxAttributeType type, const std::vector<T>& values) {
        Add(&edge, type, values.data(), values.size() * sizeof(T));
    }
    // The box around the points.
    void Bound() {
        // Starts from the first point and not from zero, or the box of a mesh away from the origin
        // would stretch back to it. There must be at least one point.
        box = {points[0], points[0], kVxFalse};
        for (const Point3D& p : points) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        }
    }
    // Every edge of the triangles once, with its one or two triangles.
    void MakeEdges() {
        // Cleared first, so that a second call rebuilds the list and does not add to it.
        edges.clear();
        for (TVxUns32 t = 0; t < triangles.size(); ++t) {
            for (int k = 0; k < 3; ++k) {
                // The remainder closes the triangle: k of 2 pairs corner 2 with corner 0.
                const TVxUns32 a = triangles[t].pointIndices[k], b = triangles[t].pointIndices[(k + 1) % 3];
                bool found = false;
                for (TVxTriMeshEdgeData& e : edges) {
                    // Two neighbours with the same winding run along their shared edge in opposite
                    // directions, so both orders have to match. In a 3 x 3 grid, triangle 0 is {0,
                    // 1, 4} and stores the edge 4-0; triangle 1 is {0, 4, 3} and meets it as 0-4.
                    const bool same = (e.pointIndices[0] == b && e.pointIndices[1] == a) ||
                                      (e.pointIndices[0] == a && e.pointIndices[1] == b);
                    // A second index of -1 means that side is still free. An edge with both sides
                    // taken is passed over, so a third triangle on it starts a new entry. The
                    // search is linear, so large meshes take time that grows with the square of
                    // their size.
                    if (same && e.triangleIndices[1] == -1) {
                        e.triangleIndices[1] = static_cast<TVxInt32>(t);
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    // The edge keeps the direction of the triangle that met it first. It stays at
                    // -1 on the other side if it lies on a border.
                    edges.push_back({{a, b}, {static_cast<TVxInt32>(t), -1}});
                }
            }
        }
        // Data hands out the edge pointer on this flag, so code that fills edges by hand must set
        // it too, or the record has a count with a null pointer.
        hasEdges = true;
    }
    // The record, pointing into this object (valid while it is unchanged).
    TVxTriMeshData& Data() {
        // The record is a member that each call overwrites. A copied or moved mesh has to call
        // Data again, because the copied record still holds the pointers made for the mesh it came
        // from.
        data = {};
        data.numPoints = static_cast<TVxUns32>(points.size());
        data.points = points.data();
        data.numTriangles = static_cast<TVxUns32>(triangles.size());
        data.triangles = triangles.data();
        data.numEdges = static_cast<TVxUns32>(edges.size());
        data.edges = hasEdges ? edges.data() : nullptr;
        Link(vertex, &vertexEntries, &data.numVertexAttributeTypes, &data.vertexAttributeTypes);
        Link(triangle, &triangleEntries, &data.numTriangleAttributeTypes, &data.triangleAttributeTypes);
        Link(edge, &edgeEntries, &data.numEdgeAttributeTypes, &data.edgeAttributeTypes);
        // The box is taken as last computed; Data does not call Bound.
        data.bBox = box;
        return data;
    }

    // An n x n grid of points in the plane z, from (x0, y0) with step s,
    // facing +z (two counter-clockwise triangles a cell).
    static TestMesh Grid(TVxUns32 n, float x0, float y0, float s, float z) {
        TestMesh m;
        for (TVxUns32 j = 0; j < n; ++j) {
            for (TVxUns32 i = 0; i < n; ++i) {
                m.points.push_back({x0 + s * float(i), y0 + s * float(j), z});
            }
        }
        // Written as j + 1 < n because n - 1 would wrap for an unsigned 0. With n of 1 there is
        // one point and no triangle.
        for (TVxUns32 j = 0; j + 1 < n; ++j) {
            for (TVxUns32 i = 0; i + 1 < n; ++i) {
                // The cell's lower left point. With n of 3 the first cell gives {0, 1, 4} and {0,
                // 4, 3}, which share the diagonal 0-4.
                const TVxUns32 a = j * n + i;
                m.triangles.push_back({{a, a + 1, a + n + 1}});
                m.triangles.push_back({{a, a + n + 1, a + n}});
            }
        }
        m.Bound();
        return m;
    }
    // A torus (major radius R, minor r) around the z axis at c, or with
    // r of 0 a sphere of radius R, with unit vertex normals and uv in
    // [0, 1]: rings x segments quads, counter-clockwise from outside.
    static TestMesh Round(TVxUns32 rings, TVxUns32 segments, float R, float r, Point3D c) {
        TestMesh m;
        std::vector<Vector3D> normals;
        std::vector<Param2D> uvs;
        const float pi = std::numbers::pi_v<float>;
        // An exact comparison: a minor radius of 0 selects the sphere, and a tiny one still makes
        // a torus.
        const bool sphere = r == 0.0f;
        // Both loops include their end, giving (rings + 1) x (segments + 1) points. The last
        // column repeats the positions of the first with u of 1 in place of 0, so the texture does
        // not run backwards across the seam. MakeEdges compares indices, so seam edges keep a
        // single triangle. Both counts must be at least 1, as they are divisors.
        for (TVxUns32 j = 0; j <= rings; ++j) {
            const float v = float(j) / float(rings);
            // The sphere goes half a turn from pole to pole, the torus a whole turn around its
            // tube.
            const float phi = sphere ? pi * v : 2 * pi * v;
            for (TVxUns32 i = 0; i <= segments; ++i) {
                const float u = float(i) / float(segments);
                const float theta = 2 * pi * u;
                Vector3D n;
                Point3D p;
                if (sphere) {
                    // On a sphere the unit normal is also the direction from the centre, so the
                    // point is the centre plus R times n. All points of a pole row coincide, which
                    // leaves one triangle of each quad there without area.
                    n = {std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
                    p = {c.x + R * n.x, c.y + R * n.y, c.z + R * n.z};
                } else {
                    n = {std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi)};
                    p = {c.x + (R + r * std::cos(phi)) * std::cos(theta),
                         c.y + (R + r * std::cos(phi)) * std::sin(theta), c.z + r * std::sin(phi)};
                }
                m.points.push_back(p);
                normals.push_back(n);
                uvs.push_back({u, v});
            }
        }
        // The index step to the same column one ring on. With 4 segments it is 5, so the quad at
        // ring 1, column 2 starts at 7 and has 12 and 13 on its far side.
        const TVxUns32 row = segments + 1;
        for (TVxUns32 j = 0; j < rings; ++j) {
            for (TVxUns32 i = 0; i < segments; ++i) {
                const TVxUns32 a = j * row + i;
                // The sphere's rings run from +z down, the torus's tube around.
                if (sphere) {
                    // The corner order is the reverse of the torus's because j moves down from the
                    // +z pole here, while on the outside of the torus it moves up. With one order
                    // for both, one of the shapes would face inwards.
                    m.triangles.push_back({{a, a + row, a + row + 1}});
                    m.triangles.push_back({{a, a + row + 1, a + 1}});
                } else {
                    m.triangles.push_back({{a, a + 1, a + row + 1}});
                    m.triangles.push_back({{a, a + row + 1, a + row}});
                }
            }
        }
        m.AddVertex(kVxAttributeTypeNormal, normals);
        m.AddVertex(kVxAttributeTypeSurfaceUV, uvs);
        m.Bound();
        return m;
    }

private:
    struct Attribute {
        TVxAttributeType type;
        std::vector<unsigned char> bytes;
    };
    static void Add(std::vector<Attribute>* list, TVxAttributeType type, const void* values, size_t bytes) {
        Attribute a{type, std::vector<unsigned char>(bytes)};
        // An empty vector may give a null pointer, which memcpy must not receive even for a size
        // of zero.
        if (bytes != 0) {
            memcpy(a.bytes.data(), values, bytes);
        }
        list->push_back(std::move(a));
    }
    static void Link(std::vector<Attribute>& list, std::vector<TVxTriMeshAttributeData>* entries,
                     TVxUns32* count, TVxTriMeshAttributeData** first) {
        // Entries are rebuilt on each call, since the lists may have grown and moved. The first
        // pointer is taken after the loop because push_back can move the array; an empty list
        // gives null.
        entries->clear();
        for (Attribute& a : list) {
            entries->push_back({a.type, a.bytes.data(), nullptr});
        }
        *count = static_cast<TVxUns32>(entries->size());
        *first = entries->empty() ? nullptr : entries->data();
    }
    std::vector<Attribute> vertex, triangle, edge;
    // Members and not locals of Data, because the record goes on pointing at them after Data
    // returns.
    std::vector<TVxTriMeshAttributeData> vertexEntries, triangleEntries, edgeEntries;
    TVxTriMeshData data{};
};
