// What a scene read from a metafile holds, as one line of text per object
// tree: every object's class, the elements of every shape and set (the sets
// and unknown objects they hold described in turn, standard attribute
// values by their bytes), the members of groups, the attribute sets of
// geometries and of their vertices, faces and edges, the counts and
// attribute types of meshes, and the contents of unknown objects. Two
// readings of a scene are the same scene when their descriptions are equal;
// the values of the objects' own data are compared through what the writer
// makes of them. Shared by the tests and the 3DMF round-trip fuzzer.
#pragma once

#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/VxGeometry.h"
#include "lib3d/geometry/mesh/VxMesh.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/Unknown.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class MfSceneText {
public:
    // Sets reached through more than one path are described each time, to
    // a depth that bounds a hostile file's nesting.
    // With sevenDigits the numbers of the standard attributes are described
    // as seven significant digits, all that the text form carries of them.
    static std::string Of(const std::vector<TVxObject>& objects, bool sevenDigits = false) {
        MfSceneText text;
        text.sevenDigits = sevenDigits;
        for (TVxObject object : objects) {
            if (IsNothing(object))
                continue;
            text.Object(object, 0);
            text.out += '\n';
        }
        return text.out;
    }

private:
    static constexpr int kMaxDepth = 64;
    // Objects that hold one another through their elements and groups give
    // a description that doubles at each level; it ends at this length.
    static constexpr size_t kMaxLength = size_t(1) << 18;

    void Put(const char* format, unsigned long long value) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, format, value);
        out += buffer;
    }
    void Signed(long long value) { out += std::to_string(value); }
    void Bytes(const void* data, size_t size) {
        static const char kDigits[] = "0123456789abcdef";
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            out += kDigits[p[i] >> 4];
            out += kDigits[p[i] & 15];
        }
    }

    // An unknown binary object of type 0 is written as nothing.
    static bool IsNothing(TVxObject object) {
        if (object == nullptr || !EiObjectClass_IsType(object->theClass, kEiTypeUnknownBinary))
            return false;
        const auto* data = static_cast<const TVxUnknownBinaryData*>(EiObject_Peek(object));
        return data != nullptr && data->objectType == 0;
    }
    // Element 32 holds one object that is no group, or a group gathering
    // several; either may be nothing when written.
    static bool GathersNothing(TVxObject held) {
        if (held == nullptr || !EiObjectClass_IsType(held->theClass, kVxShapeTypeGroup))
            return IsNothing(held);
        bool nothing = true;
        TVxGroupPosition position = nullptr;
        VxGroup_GetFirstPosition(held, &position);
        while (nothing && position != nullptr) {
            TVxObject member = nullptr;
            if (VxGroup_GetPositionObject(held, position, &member) == 1) {
                nothing = IsNothing(member);
                VxObject_Dispose(member);
            }
            VxGroup_GetNextPosition(held, &position);
        }
        return nothing;
    }
    static bool IsShared(TVxObject object) { return object->theClass->typePath[0] == kVxObjectTypeShared; }
    static bool IsA(TVxObject object, TVxObjectType type) {
        return EiObjectClass_IsType(object->theClass, type);
    }

    void Object(TVxObject object, int depth) {
        if (out.size() > kMaxLength)
            return;
        if (object == nullptr) {
            out += "none";
            return;
        }
        out += object->theClass->name;
        if (depth > kMaxDepth || !IsShared(object))
            return;
        out += '(';
        if (IsA(object, kEiTypeUnknownBinary))
            UnknownBinary(object);
        else if (IsA(object, kEiTypeUnknownText))
            UnknownText(object);
        if (IsA(object, kVxSharedTypeShape) || IsA(object, kVxSharedTypeSet))
            Elements(object, depth);
        if (IsA(object, kVxShapeTypeGroup))
            Members(object, depth);
        if (IsA(object, kVxShapeTypeGeometry))
            Geometry(object, depth);
        if (IsA(object, kVxStyleTypeHighlight))
            HighlightSet(object, depth);
        out += ')';
    }

    // A binary frame records neither the byte order of an unknown object's
    // bytes nor a size that is not a multiple of 4: the bytes are described
    // as a binary file carries them, padded with zeros.
    void UnknownBinary(TVxObject object) {
        TVxUnknownBinaryData data{};
        if (VxUnknownBinary_GetData(object, &data) != 1)
            return;
        out += "type ";
        Signed(data.objectType);
        out += ' ';
        Bytes(data.contents, data.size);
        for (TVxUns32 pad = data.size; pad % 4 != 0; ++pad)
            out += "00";
        const TVxInt32 type = data.objectType;
        VxUnknownBinary_EmptyData(&data);
        // A type read without a declaration goes out under the name the
        // writer makes of its number, which is no name of its own.
        char* name = nullptr;
        const std::string made = "Unknown" + std::to_string(std::llabs(static_cast<long long>(type))) + "Bin";
        if (VxUnknownBinary_GetTypeString(object, &name) == 1 && name != nullptr && made != name)
            out += std::string(" named ") + name;
        VxUnknownBinary_EmptyTypeString(&name);
        out += ' ';
    }

    void UnknownText(TVxObject object) {
        TVxUnknownTextData data{};
        if (VxUnknownText_GetData(object, &data) != 1)
            return;
        out += std::string(data.objectName != nullptr ? data.objectName : "") + " [" +
               (data.contents != nullptr ? data.contents : "") + "] ";
        VxUnknownText_EmptyData(&data);
    }

    // The element list; objects held by an element are described in turn,
    // the standard attribute values by their bytes.
    void Elements(TVxObject owner, int depth) {
        TVxElementType type = 0;
        while (EiSet_GetNextType(owner, &type) == 1 && type != 0) {
            void* data = EiSet_GetPointer(owner, type);
            if (type == kVxElementTypeUnknown && data != nullptr &&
                GathersNothing(*static_cast<TVxObject*>(data)))
                continue;
            out += 'e';
            Signed(type);
            out += ':';
            if (type == kVxElementTypeUnknown) {
                Gathered(data != nullptr ? *static_cast<TVxObject*>(data) : nullptr, depth);
            } else if (type == kVxAttributeTypeSurfaceShader || type == kVxElementTypeSet) {
                Object(data != nullptr ? *static_cast<TVxObject*>(data) : nullptr, depth + 1);
            } else if (type >= kVxAttributeTypeSurfaceUV && type < kVxAttributeTypeSurfaceShader) {
                TVxUns32 size = 0;
                if (data != nullptr && EiElementType_GetElementSize(type, &size) == 1)
                    Value(type, data, size);
            }
            out += ' ';
        }
    }

    // The objects element 32 gathers, whether one or a group of them.
    void Gathered(TVxObject held, int depth) {
        out += '{';
        if (held == nullptr || !EiObjectClass_IsType(held->theClass, kVxShapeTypeGroup)) {
            Object(held, depth + 1);
            out += ' ';
        } else {
            MemberList(held, depth);
        }
        out += '}';
    }

    void Value(TVxElementType type, const void* data, TVxUns32 size) {
        if (!sevenDigits || type == kVxAttributeTypeHighlightState) {
            Bytes(data, size);
            return;
        }
        for (TVxUns32 i = 0; i + 4 <= size; i += 4) {
            float value;
            std::memcpy(&value, static_cast<const char*>(data) + i, 4);
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.7g,", double(value));
            out += digits;
        }
    }

    void Members(TVxObject group, int depth) {
        out += '{';
        MemberList(group, depth);
        out += '}';
    }

    void MemberList(TVxObject group, int depth) {
        TVxGroupPosition position = nullptr;
        VxGroup_GetFirstPosition(group, &position);
        while (position != nullptr) {
            TVxObject member = nullptr;
            if (VxGroup_GetPositionObject(group, position, &member) == 1) {
                if (!IsNothing(member)) {
                    Object(member, depth + 1);
                    out += ' ';
                }
                VxObject_Dispose(member);
            }
            VxGroup_GetNextPosition(group, &position);
        }
    }

    // A highlight style's set, which the style writes as its sub-object.
    void HighlightSet(TVxObject style, int depth) {
        TVxAttributeSet set = nullptr;
        if (VxHighlightStyle_Get(style, &set) != 1 || set == nullptr)
            return;
        out += "hl:";
        Set(set, depth);
        VxObject_Dispose(set);
    }

    void Set(TVxAttributeSet set, int depth) {
        Object(set, depth + 1);
        out += ' ';
    }
    void Vertices(const TVxVertex3D* vertices, TVxUns32 count, int depth) {
        Put("v%llu[", count);
        for (TVxUns32 i = 0; vertices != nullptr && i < count; ++i)
            if (vertices[i].attributeSet != nullptr) {
                Put("%llu:", i);
                Set(vertices[i].attributeSet, depth);
            }
        out += ']';
    }
    // An array of parts' sets that holds none is the same as no array.
    void Sets(const TVxAttributeSet* sets, TVxUns32 count, int depth) {
        out += "s[";
        for (TVxUns32 i = 0; sets != nullptr && i < count; ++i)
            if (sets[i] != nullptr) {
                Put("%llu:", i);
                Set(sets[i], depth);
            }
        out += ']';
    }

    void Geometry(TVxObject geometry, int depth) {
        TVxAttributeSet set = nullptr;
        if (VxGeometry_GetAttributeSet(geometry, &set) == 1 && set != nullptr) {
            out += "set:";
            Set(set, depth);
            VxObject_Dispose(set);
        }
        const void* record = EiObject_Peek(geometry);
        if (record == nullptr)
            return;
        switch (VxGeometry_GetType(geometry)) {
        case kVxGeometryTypeLine:
            Vertices(static_cast<const TVxLineData*>(record)->vertices, 2, depth);
            break;
        case kVxGeometryTypeTriangle:
            Vertices(static_cast<const TVxTriangleData*>(record)->vertices, 3, depth);
            break;
        case kVxGeometryTypePolygon: {
            const auto* polygon = static_cast<const TVxPolygonData*>(record);
            Vertices(polygon->vertices, polygon->numVertices, depth);
            break;
        }
        case kVxGeometryTypePolyLine: {
            const auto* line = static_cast<const TVxPolyLineData*>(record);
            Vertices(line->vertices, line->numVertices, depth);
            Sets(line->segmentAttributeSet, line->numVertices > 0 ? line->numVertices - 1 : 0, depth);
            break;
        }
        case kVxGeometryTypeGeneralPolygon: {
            const auto* polygon = static_cast<const TVxGeneralPolygonData*>(record);
            Put("hint %llu ", polygon->shapeHint);
            for (TVxUns32 c = 0; c < polygon->numContours; ++c)
                Vertices(polygon->contours[c].vertices, polygon->contours[c].numVertices, depth);
            break;
        }
        case kVxGeometryTypePolyhedron: {
            const auto* polyhedron = static_cast<const TVxPolyhedronData*>(record);
            Vertices(polyhedron->vertices, polyhedron->numVertices, depth);
            for (TVxUns32 e = 0; polyhedron->edges != nullptr && e < polyhedron->numEdges; ++e)
                if (polyhedron->edges[e].edgeAttributeSet != nullptr) {
                    Put("edge %llu:", e);
                    Set(polyhedron->edges[e].edgeAttributeSet, depth);
                }
            for (TVxUns32 t = 0; t < polyhedron->numTriangles; ++t)
                if (polyhedron->triangles[t].triangleAttributeSet != nullptr) {
                    Put("triangle %llu:", t);
                    Set(polyhedron->triangles[t].triangleAttributeSet, depth);
                }
            break;
        }
        case kVxGeometryTypeTriGrid: {
            const auto* grid = static_cast<const TVxTriGridData*>(record);
            const uint64_t cells = uint64_t(grid->numRows > 0 ? grid->numRows - 1 : 0) *
                                   (grid->numColumns > 0 ? grid->numColumns - 1 : 0);
            Vertices(grid->vertices, grid->numRows * grid->numColumns, depth);
            Sets(grid->facetAttributeSet, TVxUns32(2 * cells), depth);
            break;
        }
        case kVxGeometryTypeTriMesh:
            TriMesh(*static_cast<const TVxTriMeshData*>(record), depth);
            break;
        case kVxGeometryTypeMesh:
            Mesh(geometry, depth);
            break;
        default:
            break;
        }
    }

    void AttributeTypes(const char* position, const TVxTriMeshAttributeData* entries, TVxUns32 count,
                        TVxUns32 values, int depth) {
        for (TVxUns32 i = 0; entries != nullptr && i < count; ++i) {
            const TVxTriMeshAttributeData& entry = entries[i];
            out += position;
            Signed(entry.attributeType);
            out += entry.attributeUseArray != nullptr ? "u " : " ";
            if (entry.attributeType == kVxAttributeTypeSurfaceShader && entry.data != nullptr)
                for (TVxUns32 v = 0; v < values; ++v)
                    Object(static_cast<TVxObject*>(entry.data)[v], depth + 1);
        }
    }

    void TriMesh(const TVxTriMeshData& mesh, int depth) {
        Put("t%llu ", mesh.numTriangles);
        Put("e%llu ", mesh.edges != nullptr ? mesh.numEdges : 0);
        Put("p%llu ", mesh.numPoints);
        AttributeTypes("ta", mesh.triangleAttributeTypes, mesh.numTriangleAttributeTypes, mesh.numTriangles,
                       depth);
        AttributeTypes("ea", mesh.edgeAttributeTypes, mesh.edges != nullptr ? mesh.numEdgeAttributeTypes : 0,
                       0, depth);
        AttributeTypes("va", mesh.vertexAttributeTypes, mesh.numVertexAttributeTypes, 0, depth);
    }

    // The label and the set of a mesh's vertex, face, corner or edge that holds one.
    template <typename Get> void MeshSet(const std::string& label, Get get, int depth) {
        TVxAttributeSet set = nullptr;
        if (get(&set) == 1 && set != nullptr) {
            out += label;
            out += ':';
            Set(set, depth);
            VxObject_Dispose(set);
        }
    }

    // A mesh as the file says it, whatever order the mesh keeps it in:
    // vertices by their position, each face's contours as rings of vertex
    // positions started at their least rotation (the orientation kept), the
    // corners of a face by their vertex, and the edges that hold a set by
    // their two vertices, in the order of those names.
    void Mesh(TVxObject mesh, int depth) {
        TVxUns32 counts[4] = {};
        VxMesh_GetNumVertices(mesh, &counts[0]);
        VxMesh_GetNumFaces(mesh, &counts[1]);
        VxMesh_GetNumEdges(mesh, &counts[2]);
        VxMesh_GetNumCorners(mesh, &counts[3]);
        for (TVxUns32 count : counts)
            Put("%llu ", count);
        std::map<TVxMeshVertex, TVxUns32> positions;
        TVxMeshIterator it;
        TVxUns32 i = 0;
        for (TVxMeshVertex v = VxMesh_FirstMeshVertex(mesh, &it); v != nullptr;
             v = VxMesh_NextMeshVertex(&it)) {
            positions.emplace(v, i);
            MeshSet(
                "mv" + std::to_string(i++),
                [&](TVxAttributeSet* s) { return VxMesh_GetVertexAttributeSet(mesh, v, s); }, depth);
        }
        const auto position = [&](TVxMeshVertex v) {
            const auto found = positions.find(v);
            return found != positions.end() ? found->second : kNoVertex;
        };
        for (TVxMeshFace f = VxMesh_FirstMeshFace(mesh, &it); f != nullptr; f = VxMesh_NextMeshFace(&it)) {
            TVxUns32 sides = 0;
            VxMesh_GetFaceNumVertices(mesh, f, &sides);
            Put("f%llu ", sides);
            MeshSet(
                "mf", [&](TVxAttributeSet* s) { return VxMesh_GetFaceAttributeSet(mesh, f, s); }, depth);
            std::vector<TVxMeshVertex> cornered;
            TVxMeshIterator contours;
            for (TVxMeshContour c = VxMesh_FirstFaceContour(f, &contours); c != nullptr;
                 c = VxMesh_NextFaceContour(&contours)) {
                std::vector<TVxMeshVertex> ring;
                TVxMeshIterator walk;
                for (TVxMeshVertex v = VxMesh_FirstContourVertex(c, &walk); v != nullptr;
                     v = VxMesh_NextContourVertex(&walk))
                    ring.push_back(v);
                std::vector<TVxUns32> named(ring.size());
                for (size_t k = 0; k < ring.size(); ++k)
                    named[k] = position(ring[k]);
                const size_t first = LeastRotation(named);
                out += '(';
                for (size_t k = 0; k < ring.size(); ++k) {
                    const TVxMeshVertex v = ring[(first + k) % ring.size()];
                    Vertex(named[(first + k) % ring.size()]);
                    out += ' ';
                    // A corner is one per vertex and face, however often the
                    // face passes through the vertex.
                    if (std::find(cornered.begin(), cornered.end(), v) != cornered.end())
                        continue;
                    cornered.push_back(v);
                    MeshSet(
                        "mc" + std::to_string(named[(first + k) % ring.size()]),
                        [&](TVxAttributeSet* s) { return VxMesh_GetCornerAttributeSet(mesh, v, f, s); },
                        depth);
                }
                out += ')';
            }
        }
        std::vector<std::string> edges;
        for (TVxMeshEdge e = VxMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = VxMesh_NextMeshEdge(&it)) {
            TVxMeshVertex ends[2] = {};
            VxMesh_GetEdgeVertices(mesh, e, &ends[0], &ends[1]);
            TVxUns32 named[2] = {position(ends[0]), position(ends[1])};
            if (named[1] < named[0])
                std::swap(named[0], named[1]);
            const size_t before = out.size();
            out += "me";
            Vertex(named[0]);
            out += '-';
            Vertex(named[1]);
            const size_t namedEnd = out.size();
            MeshSet(
                "", [&](TVxAttributeSet* s) { return VxMesh_GetEdgeAttributeSet(mesh, e, s); }, depth);
            if (out.size() != namedEnd)
                edges.push_back(out.substr(before));
            out.resize(before);
        }
        std::sort(edges.begin(), edges.end());
        for (const std::string& edge : edges)
            out += edge;
    }

    static constexpr TVxUns32 kNoVertex = ~TVxUns32(0);
    void Vertex(TVxUns32 position) {
        if (position == kNoVertex)
            out += '?';
        else
            Put("%llu", position);
    }
    // Where the least of a ring's rotations starts (the least vertex; of
    // several passages through it, the one the rest of the ring makes
    // least), in time linear in the ring's length.
    static size_t LeastRotation(const std::vector<TVxUns32>& ring) {
        const size_t n = ring.size();
        size_t a = 0, b = 1, k = 0;
        while (a < n && b < n && k < n) {
            const TVxUns32 x = ring[(a + k) % n], y = ring[(b + k) % n];
            if (x == y) {
                ++k;
                continue;
            }
            if (x > y)
                a += k + 1;
            else
                b += k + 1;
            if (a == b)
                ++b;
            k = 0;
        }
        return n == 0 ? 0 : std::min(a, b);
    }

    std::string out;
    bool sevenDigits = false;
};

// A scene through the writer and the reader and back: the bytes a writing
// loop of a mode makes of the objects, and the objects a reading of bytes
// gives (a new reference each, which the caller releases). A failed open
// gives no objects; ok tells whether every step succeeded.
struct MfRoundTrip {
    // The writing loop of a mode over the objects into storage, closed:
    // whether every step succeeded. The bytes stay in the storage.
    static bool WriteInto(TVxStorageObject storage, const std::vector<TVxObject>& objects, TVxUns32 mode) {
        TVxFileObject file = VxFile_New();
        TVxViewObject view = VxView_New();
        bool done = storage != nullptr && file != nullptr && view != nullptr &&
                    VxFile_SetStorage(file, storage) == 1 && VxFile_OpenWrite(file, mode) == 1;
        if (done) {
            done = VxView_StartWriting(view, file) == 1;
            TVxViewStatus status = kVxViewStatusRetraverse;
            for (int pass = 0; done && pass < 4 && status == kVxViewStatusRetraverse; ++pass) {
                for (TVxObject object : objects)
                    done = VxObject_Submit(object, view) == 1 && done;
                status = VxView_EndWriting(view);
            }
            done = VxFile_Close(file) == 1 && done && status == kVxViewStatusDone;
        }
        for (TVxObject object : {file, view})
            if (object != nullptr)
                VxObject_Dispose(object);
        return done;
    }

    static std::string Write(const std::vector<TVxObject>& objects, TVxUns32 mode, bool* ok) {
        TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
        std::string bytes;
        *ok = WriteInto(storage, objects, mode);
        unsigned char* block = nullptr;
        TVxUns32 size = 0;
        if (storage != nullptr && VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr) == 1 &&
            block != nullptr)
            bytes.assign(reinterpret_cast<const char*>(block), size);
        if (storage != nullptr)
            VxObject_Dispose(storage);
        return bytes;
    }

    // version, when given, receives the file's version (0 when it does not open).
    static std::vector<TVxObject> Read(const std::string& bytes, TVxUns32 readInGroup, size_t limit, bool* ok,
                                       TVxUns32* version = nullptr) {
        std::vector<TVxObject> objects;
        TVxStorageObject storage =
            VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(bytes.data()), TVxUns32(bytes.size()));
        TVxFileObject file = VxFile_New();
        bool done = storage != nullptr && file != nullptr && VxFile_SetStorage(file, storage) == 1 &&
                    VxFile_OpenRead(file, nullptr) == 1;
        if (version != nullptr && (!done || VxFile_GetVersion(file, version) != 1))
            *version = 0;
        if (done) {
            VxFile_SetReadInGroup(file, readInGroup);
            while (objects.size() < limit && !VxFile_IsEndOfFile(file)) {
                TVxObject object = VxFile_ReadObject(file);
                if (object == nullptr) {
                    done = false;
                    break;
                }
                objects.push_back(object);
            }
            VxFile_Close(file);
        }
        for (TVxObject object : {storage, file})
            if (object != nullptr)
                VxObject_Dispose(object);
        *ok = done;
        return objects;
    }

    static void Release(std::vector<TVxObject>* objects) {
        for (TVxObject object : *objects)
            VxObject_Dispose(object);
        objects->clear();
    }
};
