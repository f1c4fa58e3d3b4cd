// The 'mesh' layout with its 'crnr' and 'edge' objects and attribute-set
// lists: hand-written files read into the expected meshes, written back and
// read again to the same assignments, and hostile records refused.
#include "MeshTestSupport.h"

#include "tests/lib3d/metafile/MetafileBytes.h"
#include "tests/lib3d/metafile/MetafileFixture.h"
#include "tests/lib3d/metafile/MetafileWriteFixture.h"

#include "lib3d/core/EiError.h"
#include "lib3d/metafile/ClassIO.h"

#include <climits>
#include <map>
#include <sstream>

namespace {

// Builds a container holding an attribute set whose one element is a diffuse colour. The order
// argument serves for its byte order; the bytes go into fresh buffers started with Data().
MfBytes Set(const MfBytes& order, float r, float g, float b) {
    return order.Data().Object("cntr",
                               order.Data().Object("attr").Object("kdif", order.Data().Floats({r, g, b})));
}

// The layout is the number of elements the list covers, the packing, the number of indices and the
// indices. Packing 0 means the listed elements have sets, packing 1 that the unlisted ones do. The
// sets are not part of the list: the caller appends them after it.
MfBytes List(const MfBytes& order, uint32_t entries, uint32_t packing,
             std::initializer_list<uint32_t> indices) {
    MfBytes data = order.Data();
    data.U32(entries).U32(packing).U32(uint32_t(indices.size()));
    for (uint32_t i : indices) {
        data.U32(i);
    }
    return data;
}

// A unit square of vertices 0-3 as two triangles (0 1 2) and (0 2 3).
MfBytes SquareData(const MfBytes& order, std::initializer_list<int32_t> faces = {3, 0, 1, 2, 3, 0, 2, 3},
                   uint32_t numFaces = 2, uint32_t contours = 0, uint32_t vertices = 4) {
    MfBytes data = order.Data();
    data.U32(vertices);
    const float points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // At most four points are written whatever the vertex count says. A test can so claim
    // 0x40000000 vertices over an almost empty body without the buffer growing to match.
    for (uint32_t v = 0; v < vertices && v < 4; ++v) {
        data.Floats({points[v][0], points[v][1], points[v][2]});
    }
    // The counts go out as given and are not derived from the records, which lets a test make the
    // two disagree.
    data.U32(numFaces).U32(contours);
    for (int32_t value : faces) {
        // A record is a vertex count followed by that many indices. A negative count marks a hole:
        // -3 becomes the bit pattern 0xFFFFFFFD and is followed by three indices.
        data.U32(uint32_t(value));
    }
    return data;
}

// The square with a red vertex 1 (include list), a face list excluding face
// 1 (face 0 green), a corner of vertex 0 in face 1 (blue), the edge 0-2
// (grey) and the mesh's own set.
MfBytes FullSquare(const MfBytes& order, uint32_t facePacking = 1) {
    // The mesh comes first, then each list with its sets directly behind it. That order ties a set
    // to its element, and a set with no list before it goes to the mesh itself.
    MfBytes body = order.Data();
    body.Object("mesh", SquareData(order));
    body.Object("vasl", List(order, 4, 0, {1})).Raw(Set(order, 1, 0, 0).bytes);
    // The packing doubles as the listed index so that both forms mean the same. Packing 1 lists
    // face 1 as excluded, packing 0 lists face 0 as included; either way face 0 is green.
    body.Object("fasl", List(order, 2, facePacking, {facePacking})).Raw(Set(order, 0, 1, 0).bytes);
    // One corner entry: vertex 0, one face, and that face is 1.
    body.Object("crnr", order.Data().U32(1).U32(0).U32(1).U32(1)).Raw(Set(order, 0, 0, 1).bytes);
    // The edge is named from 2 to 0, against the order in which a description prints it.
    body.Object("edge", order.Data().U32(1).U32(2).U32(0)).Raw(Set(order, 0.5f, 0.5f, 0.5f).bytes);
    body.Raw(Set(order, 1, 1, 1).bytes);
    return order.Data().Object("cntr", body);
}

MfBytes File(const MfBytes& order, std::initializer_list<MfBytes> objects) {
    MfBytes file = order.Data();
    file.Header();
    for (const MfBytes& object : objects) {
        file.Raw(object.bytes);
    }
    return file;
}

// Turns a set into text and disposes of it, so a caller passes a reference it owns and must not
// use the set afterwards. "-" means no set, "?" a set without a diffuse colour, and red reads
// "1,0,0".
std::string Colour(Object* set) {
    if (set == nullptr) {
        return "-";
    }
    ColorRGB c{};
    std::ostringstream out;
    if (VxAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &c)) {
        out << c.r << "," << c.g << "," << c.b;
    } else {
        out << "?";
    }
    VxObject_Dispose(set);
    return out.str();
}

// Everything of a mesh by index: positions and sets, faces by their vertex
// indices, corners, edges with sets, and the mesh set.
std::string Describe(Object* mesh) {
    std::ostringstream out;
    TVxMeshIterator it;
    // Vertex handles differ from one mesh to the next, so they are mapped to indices, and the text
    // of two meshes can be compared.
    std::map<TVxMeshVertex, TVxUns32> index;
    for (TVxMeshVertex v = VxMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = VxMesh_NextMeshVertex(&it)) {
        TVxUns32 i = 0;
        VxMesh_GetVertexIndex(mesh, v, &i);
        index[v] = i;
    }
    // The first map is ordered by handle; this second one puts the vertex lines in index order.
    std::map<TVxUns32, std::string> vertices;
    for (const auto& [v, i] : index) {
        Point3D p{};
        VxMesh_GetVertexCoordinates(mesh, v, &p);
        Object* set = nullptr;
        VxMesh_GetVertexAttributeSet(mesh, v, &set);
        std::ostringstream line;
        line << "v " << p.x << " " << p.y << " " << p.z << " " << Colour(set);
        vertices[i] = line.str();
    }
    for (const auto& [i, line] : vertices) {
        out << line << "\n";
    }
    // Faces keep their walk order, so two descriptions are equal only if the faces also come in
    // the same sequence.
    for (TVxMeshFace f = VxMesh_FirstMeshFace(mesh, &it); f != nullptr; f = VxMesh_NextMeshFace(&it)) {
        out << "f";
        // The walk around a face runs inside the walk over the faces, so it needs an iterator of
        // its own.
        TVxMeshIterator around;
        for (TVxMeshVertex v = VxMesh_FirstFaceVertex(f, &around); v != nullptr;
             v = VxMesh_NextFaceVertex(&around)) {
            out << " " << index[v];
            Object* corner = nullptr;
            // The corner is looked up at each pass through a vertex, so a face that meets vertex 0
            // twice prints its corner twice, as in "f 0(0,0,1) 2 0(0,0,1)".
            if (VxMesh_GetCornerAttributeSet(mesh, v, f, &corner) && corner != nullptr) {
                out << "(" << Colour(corner) << ")";
            }
        }
        Object* set = nullptr;
        VxMesh_GetFaceAttributeSet(mesh, f, &set);
        // The count includes the outer contour: 1 for a plain face, 3 for a face with two holes.
        out << " " << Colour(set) << " contours " << TestFaceNumContours(mesh, f) << "\n";
    }
    for (TVxMeshEdge e = VxMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = VxMesh_NextMeshEdge(&it)) {
        Object* set = nullptr;
        VxMesh_GetEdgeAttributeSet(mesh, e, &set);
        // Edges without a set are left out. The lower index is printed first, so an edge stored as
        // 2-0 still reads "e 0 2".
        if (set != nullptr) {
            TVxMeshVertex a = nullptr, b = nullptr;
            VxMesh_GetEdgeVertices(mesh, e, &a, &b);
            out << "e " << std::min(index[a], index[b]) << " " << std::max(index[a], index[b]) << " "
                << Colour(set) << "\n";
        }
    }
    Object* set = nullptr;
    VxGeometry_GetAttributeSet(mesh, &set);
    out << "mesh " << Colour(set) << "\n";
    return out.str();
}

class MeshFormat : public MetafileWrite {
public:
    // The first object of a file, with the errors and warnings of its read.
    Object* ReadOne(const std::string& bytes) {
        // When the file does not open, the members below keep what the previous read left in them.
        if (Open(bytes) == nullptr) {
            return nullptr;
        }
        Object* read = Keep(VxFile_ReadObject(file));
        // The status is copied into members straight after the read, so that later calls, such as
        // writing the mesh, cannot change what a test checks or prints. The return value is the
        // last error; the argument receives the first.
        error = VxError_Get(&firstError);
        errorText = ErrorText();
        warning = VxWarning_Get(&firstWarning);
        return read;
    }
    TVxError error = 0, firstError = 0;
    TVxWarning warning = 0, firstWarning = 0;
    std::string errorText;
    std::string WriteOne(Object* mesh, TVxUns32 mode = kVxFileModeNormal) {
        // The lambda is what Write calls to submit the mesh to its view; the bytes written come
        // back as a string.
        return Write(mode, [&](TVxViewObject v) { return VxObject_Submit(mesh, v); });
    }
};

TEST_F(MeshFormat, AFullSquareReadsIntoTheExpectedMeshInBothByteOrders) {
    // Both byte orders must give the same mesh, so the expectations are shared.
    for (const MfBytes& order : {BigEndian(), LittleEndian()}) {
        Object* mesh = ReadOne(File(order, {FullSquare(order)}).bytes);
        ASSERT_NE(mesh, nullptr) << errorText;
        EXPECT_EQ(error, 0) << errorText;
        EXPECT_EQ(warning, 0) << WarningText();
        // An empty string from the checker means it found nothing wrong in the mesh's structure.
        EXPECT_EQ(TestCheckMesh(mesh), "");
        TVxUns32 n = 0;
        VxMesh_GetNumCorners(mesh, &n);
        EXPECT_EQ(n, 1u);
        // Read positions are the indices: vertex 1 red, face 0 green, the
        // corner of vertex 0 in face 1 blue, edge 0-2 grey.
        const std::string d = Describe(mesh);
        // The first three numbers are the position of vertex 1, the comma-separated ones its
        // colour.
        EXPECT_NE(d.find("v 1 0 0 1,0,0"), std::string::npos) << d;
        EXPECT_NE(d.find("v 0 0 0 -"), std::string::npos) << d;
        EXPECT_NE(d.find("0,1,0 contours 1"), std::string::npos) << d;
        // Parentheses are printed around corner sets alone, so this cannot match a face or a
        // vertex.
        EXPECT_NE(d.find("(0,0,1)"), std::string::npos) << d;
        EXPECT_NE(d.find("e 0 2 0.5,0.5,0.5"), std::string::npos) << d;
        EXPECT_NE(d.find("mesh 1,1,1"), std::string::npos) << d;
    }
}

TEST_F(MeshFormat, WritingAndReadingBackKeepsEveryAssignmentAndIsStable) {
    // The default packing is used here, so the face list is read in its excluding form.
    Object* mesh = ReadOne(File(BigEndian(), {FullSquare(BigEndian())}).bytes);
    ASSERT_NE(mesh, nullptr);
    const std::string described = Describe(mesh);
    const std::string written = WriteOne(mesh);
    Object* again = ReadOne(written);
    ASSERT_NE(again, nullptr) << ErrorText();
    EXPECT_EQ(Describe(again), described);
    EXPECT_EQ(TestCheckMesh(again), "");
    // The text form is written from the mesh already read back, so the description has to survive
    // two round trips in a row.
    const std::string text = WriteOne(again, kVxFileModeText);
    Object* fromText = ReadOne(text);
    ASSERT_NE(fromText, nullptr) << ErrorText() << text;
    EXPECT_EQ(Describe(fromText), described);
}

TEST_F(MeshFormat, AFullSquareIsWrittenBackByteForByte) {
    for (const MfBytes& order : {BigEndian(), LittleEndian()}) {
        // Packing 0 matters: the single face set comes back as an including list, so a file with
        // the excluding form would hold the same mesh and still differ in its bytes.
        const std::string original = File(order, {FullSquare(order, 0)}).bytes;
        Object* mesh = ReadOne(original);
        ASSERT_NE(mesh, nullptr) << errorText;
        const std::string written = WriteOne(mesh);
        // The writer's output is big-endian whichever order was read, so the little-endian file is
        // compared with the big-endian form and not with itself.
        const std::string big = File(BigEndian(), {FullSquare(BigEndian(), 0)}).bytes;
        EXPECT_EQ(written, big);
        if (written != big) {
            std::ostringstream dump;
            // The unsigned type keeps bytes of 0x80 and above from turning negative, which would
            // print them as long runs of f.
            for (unsigned char ch : written) {
                dump << std::hex << int(ch) << " ";
            }
            ADD_FAILURE() << dump.str();
        }
    }
}

TEST_F(MeshFormat, TheCorpusMeshReadsAndIsWrittenBackByteForByte) {
    const std::string original = [] {
        MfBytes file = BigEndian();
        file.Header().Raw(MfEditableMesh(BigEndian()).bytes);
        return file.bytes;
    }();
    Object* mesh = ReadOne(original);
    ASSERT_NE(mesh, nullptr) << errorText;
    EXPECT_EQ(error, 0) << errorText;
    EXPECT_EQ(warning, 0) << WarningText();
    EXPECT_EQ(TestCheckMesh(mesh), "");
    TVxUns32 faces = 0, vertices = 0;
    VxMesh_GetNumFaces(mesh, &faces);
    VxMesh_GetNumVertices(mesh, &vertices);
    EXPECT_EQ(faces, 3u);
    EXPECT_EQ(vertices, 11u);
    // The file was built big-endian, as the writer writes, so it can be compared directly.
    EXPECT_EQ(WriteOne(mesh), original);
}

TEST_F(MeshFormat, AFaceWithTwoHolesIsWrittenWithNegativeHoleCountsAndCommented) {
    TestMesh mesh;
    // Vertices 0-3 make the outer square, 4-6 and 7-9 the two triangular holes.
    mesh.Vertex(0, 0), mesh.Vertex(9, 0), mesh.Vertex(9, 9), mesh.Vertex(0, 9);
    mesh.Vertex(1, 1), mesh.Vertex(1, 3), mesh.Vertex(3, 3);
    mesh.Vertex(5, 5), mesh.Vertex(5, 7), mesh.Vertex(7, 7);
    TVxMeshFace outer = mesh.Face({0, 1, 2, 3});
    VxMesh_FaceToContour(mesh.Handle(), outer, mesh.Face({4, 5, 6}));
    VxMesh_FaceToContour(mesh.Handle(), outer, mesh.Face({7, 8, 9}));
    const std::string text = WriteOne(mesh.Handle(), kVxFileModeText);
    EXPECT_NE(text.find("# 0 contour"), std::string::npos) << text;
    EXPECT_NE(text.find("# nContours"), std::string::npos) << text;
    // A hole of three vertices is recorded with the count -3, which is how a reader tells it from
    // a new face.
    EXPECT_NE(text.find("-3"), std::string::npos) << text;
    const std::string binary = WriteOne(mesh.Handle());
    Object* again = ReadOne(binary);
    ASSERT_NE(again, nullptr) << ErrorText();
    TVxUns32 faces = 0;
    VxMesh_GetNumFaces(again, &faces);
    // The holes must come back as contours, not as faces: one face with 1 + 2 contours.
    EXPECT_EQ(faces, 1u);
    TVxMeshIterator it;
    EXPECT_EQ(TestFaceNumContours(again, VxMesh_FirstMeshFace(again, &it)), 3u);
    EXPECT_EQ(Describe(again), Describe(mesh.Handle()));
}

TEST_F(MeshFormat, AFirstFaceThatIsAHoleIsPostedAndStillRead) {
    const MfBytes order = BigEndian();
    Object* mesh = ReadOne(
        File(order, {order.Data().Object("mesh", SquareData(order, {-3, 0, 1, 2, 3, 0, 2, 3}))}).bytes);
    // The leading record of -3 has no face before it to belong to. The error is posted, but the
    // record is taken as a face, so the mesh still arrives with two.
    EXPECT_EQ(error, kVxErrorInvalidFileData);
    EXPECT_EQ(errorText, "First face in Mesh is a hole");
    ASSERT_NE(mesh, nullptr);
    TVxUns32 faces = 0;
    VxMesh_GetNumFaces(mesh, &faces);
    EXPECT_EQ(faces, 2u);
}

TEST_F(MeshFormat, AMeshEdgesEntryOfUnconnectedVerticesConsumesItsSet) {
    const MfBytes order = BigEndian();
    MfBytes body = order.Data();
    body.Object("mesh", SquareData(order));
    // Two entries, 1-3 and 0-1. The square is split along 0-2, so no edge joins 1 and 3, while 0-1
    // is a side of face 0.
    body.Object("edge", order.Data().U32(2).U32(1).U32(3).U32(0).U32(1));
    body.Raw(Set(order, 1, 0, 0).bytes).Raw(Set(order, 0, 1, 0).bytes);
    Object* mesh = ReadOne(File(order, {order.Data().Object("cntr", body)}).bytes);
    ASSERT_NE(mesh, nullptr) << ErrorText();
    const std::string d = Describe(mesh);
    // The red set belongs to the entry that fails and must be used up with it. Otherwise edge 0-1
    // would take red, and green would be left over as the mesh's own set; the next two checks rule
    // that out.
    EXPECT_NE(d.find("e 0 1 0,1,0"), std::string::npos) << d;
    EXPECT_EQ(d.find("1,0,0"), std::string::npos) << d;
    EXPECT_NE(d.find("mesh -"), std::string::npos) << d;
}

TEST_F(MeshFormat, AListPositionBeyondTheVerticesIsRefused) {
    const MfBytes order = BigEndian();
    MfBytes body = order.Data();
    body.Object("mesh", SquareData(order));
    // The list claims five vertices where the mesh has four, and its index 4 is the first one past
    // the end.
    body.Object("vasl", List(order, 5, 0, {4})).Raw(Set(order, 1, 0, 0).bytes);
    Object* mesh = ReadOne(File(order, {order.Data().Object("cntr", body)}).bytes);
    EXPECT_EQ(firstWarning, kVxWarningListCountWrong);
    // No vertex took the set.
    if (mesh != nullptr) {
        std::istringstream lines(Describe(mesh));
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 tests how the line starts. The expectation is met by any line
            // that is not a vertex line, so red is ruled out on vertices alone.
            EXPECT_TRUE(line.rfind("v ", 0) != 0 || line.find("1,0,0") == std::string::npos) << line;
        }
    }
}

// A face that passes through a vertex twice, (0 2 0), with a corner of
// that vertex in that face: the corner is kept where every reader of it
// looks, so it is seen when read and written back in both forms. Its set
// is coloured, or empty (a damaged colour inside it reads as nothing).
TEST_F(MeshFormat, ACornerInAFacePassingTwiceThroughItsVertexIsKeptAndWritten) {
    const MfBytes order = BigEndian();
    // The damaged set has one float where a colour needs three. The set itself survives without a
    // colour, which is why its corner is expected as "?" and not as missing.
    const struct {
        const char* name;
        MfBytes set;
        const char* seen;
    } cases[] = {
        {"a coloured set", Set(order, 0, 0, 1), "f 0(0,0,1) 2 0(0,0,1)"},
        {"a set whose only element is damaged",
         order.Data().Object("cntr", order.Data().Object("attr").Object("kdif", order.Data().Floats({1}))),
         "f 0(?) 2 0(?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MfBytes body = order.Data();
        body.Object("mesh", SquareData(order, {3, 0, 1, 2, 3, 0, 2, 0}));
        body.Object("crnr", order.Data().U32(1).U32(0).U32(1).U32(1)).Raw(c.set.bytes);
        const std::string original = File(order, {order.Data().Object("cntr", body)}).bytes;
        for (TVxUns32 mode : {kVxFileModeNormal, kVxFileModeText}) {
            // The original is read afresh for each mode, so neither form starts from a mesh that
            // has already been written.
            Object* mesh = ReadOne(original);
            ASSERT_NE(mesh, nullptr) << errorText;
            const std::string described = Describe(mesh);
            EXPECT_NE(described.find(c.seen), std::string::npos) << described;
            const std::string written = WriteOne(mesh, mode);
            Object* again = ReadOne(written);
            ASSERT_NE(again, nullptr) << ErrorText() << written;
            TVxUns32 corners = 0;
            VxMesh_GetNumCorners(again, &corners);
            // The description shows the corner at both passes through vertex 0, but it is one
            // corner and must be written as one.
            EXPECT_EQ(corners, 1u) << written;
            EXPECT_EQ(Describe(again), described) << written;
        }
    }
}

// A face that passes twice through a vertex, (0 2 0) or (0 2 0 2), makes
// more than one edge between vertices 0 and 2. An edge with a set, named
// either way round, is written so that reading it back finds the same edge:
// the mesh read back writes the same bytes again, in both forms.
TEST_F(MeshFormat, AnEdgeAmongSeveralJoiningTheSameVerticesIsWrittenAsFound) {
    const MfBytes order = BigEndian();
    // The second record becomes (0 2 0), which runs 0-2 and back 2-0, beside the side 2-0 of face
    // 0.
    const MfBytes twiceThroughOne = SquareData(order, {3, 0, 1, 2, 3, 0, 2, 0});
    const MfBytes twiceThroughBoth = SquareData(order, {3, 0, 1, 2, 4, 0, 2, 0, 2});
    const struct {
        const char* name;
        // A reference, bound to one of the two byte buffers above; they outlive the table.
        const MfBytes& mesh;
        uint32_t from, to;
    } cases[] = {
        {"(0 2 0), edge 2-0", twiceThroughOne, 2, 0},
        {"(0 2 0), edge 0-2", twiceThroughOne, 0, 2},
        {"(0 2 0 2), edge 2-0", twiceThroughBoth, 2, 0},
        {"(0 2 0 2), edge 0-2", twiceThroughBoth, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MfBytes body = order.Data();
        body.Object("mesh", c.mesh);
        body.Object("edge", order.Data().U32(1).U32(c.from).U32(c.to))
            .Raw(Set(order, 0.5f, 0.5f, 0.5f).bytes);
        const std::string original = File(order, {order.Data().Object("cntr", body)}).bytes;
        for (TVxUns32 mode : {kVxFileModeNormal, kVxFileModeText}) {
            Object* mesh = ReadOne(original);
            ASSERT_NE(mesh, nullptr) << ErrorText();
            const std::string described = Describe(mesh);
            // Both directions print as "e 0 2", so this shows that some edge between the two
            // vertices has the set, not which one.
            EXPECT_NE(described.find("e 0 2 0.5,0.5,0.5"), std::string::npos) << described;
            const std::string written = WriteOne(mesh, mode);
            Object* again = ReadOne(written);
            ASSERT_NE(again, nullptr) << ErrorText() << written;
            EXPECT_EQ(Describe(again), described) << written;
            // The description cannot tell parallel edges apart, so the bytes decide: had the set
            // moved to another edge between 0 and 2, a second write could name it differently.
            EXPECT_EQ(WriteOne(again, mode), written);
        }
    }
}

// The mesh's own read method over an object's data, to see what it refuses
// and why.
class MeshFormatData : public MetafileTest {
public:
    TVxStatus Read(const MfBytes& data) {
        // The bytes are the bare object data with no file header, read as big-endian. The size is
        // handed over as the end of the object, the limit that the claimed counts are checked
        // against.
        OpenRead(data.bytes, kVxFileForm_BinaryBig, TVxUns32(data.bytes.size()));
        // Calls the mesh class's read method directly, so a refusal is seen as a null result
        // instead of passing through the file reader.
        TVxObject made = EiClassIO_CallRead(EiObjectHierarchy_FindClassByType(kVxGeometryTypeMesh), file);
        if (made != nullptr) {
            // The end-of-read step is run on a mesh that was made, before it is disposed of.
            EiMesh_EndOfRead(made);
            EiObject_Dispose(made);
        }
        return made != nullptr;
    }
};

TEST_F(MeshFormatData, HostileRecordsAreRefusedWithTheirReason) {
    const MfBytes order = BigEndian();
    // The cases sit at the edge of what is valid. Index 4 with four vertices is the first out of
    // range, and INT_MIN has no positive counterpart in 32 bits. One face and no contours allow a
    // single record, so the -3 record is one too many; one face and two contours need three
    // records where one is given.
    const struct {
        const char* name;
        // The huge counts test the size check itself: 0x40000000 points of 12 bytes come to 3 ×
        // 2^32 bytes, which is 0 in 32-bit arithmetic, so a wrapped product would look as if it
        // fitted.
        MfBytes data;
        const char* text;
    } cases[] = {
        {"an index equal to the vertex count", SquareData(order, {3, 0, 1, 4, 3, 0, 2, 3}),
         "Mesh face index out of range"},
        {"a record of the most negative count", SquareData(order, {INT_MIN}, 1, 0),
         "Mesh face record of too many vertices"},
        {"more holes than the contour count", SquareData(order, {3, 0, 1, 2, -3, 0, 2, 3}, 1, 0),
         "Mesh has more face records than its counts"},
        {"a hole count the records do not meet", SquareData(order, {3, 0, 1, 2}, 1, 2),
         "Mesh face records end before its faces and contours"},
        {"a vertex count beyond the data", SquareData(order, {}, 0, 0, 0x40000000),
         "Mesh counts beyond the object's data"},
        {"a face count beyond the data", SquareData(order, {}, 0x7FFFFFFF, 0),
         "Mesh counts beyond the object's data"},
        {"a face of more vertices than the data holds", SquareData(order, {0x7FFFFFFF, 0, 1, 2}, 1, 0),
         "Mesh counts beyond the object's data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.data), 0);
        EXPECT_EQ(EiError_Get(), kVxErrorInvalidFileData);
        // The error code is the same for all the cases, so the text is what shows that the
        // intended check refused the record.
        EXPECT_STREQ(EiErrorManager_GetLastText(kEiErrorChannelError), c.text);
    }
    // A sound record reads.
    EXPECT_EQ(Read(SquareData(order)), 1);
}

} // namespace
