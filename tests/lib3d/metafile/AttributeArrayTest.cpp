// TriMesh attribute arrays: per-triangle, per-edge and per-vertex values in
// AttributeArray objects of the mesh's container, read into the declared
// entries only and written back byte for byte.
#include "MetafileScene.h"
#include "MetafileWriteFixture.h"

#include "lib3d/core/VxX.h"
#include "lib3d/core/VxXSet.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Primitives.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

// A mesh of four points and two triangles declaring its attribute types.
MfBytes Mesh(const MfBytes& o, uint32_t triangleTypes, uint32_t vertexTypes) {
    MfBytes data = o.Data();
    // Two triangles with their attribute types, no edges and no edge attribute types, four points
    // with theirs.
    data.U32(2).U32(triangleTypes).U32(0).U32(0).U32(4).U32(vertexTypes);
    // The triangles (0, 1, 2) and (2, 3, 0). With four points an index takes one byte.
    data.U8(0).U8(1).U8(2).U8(2).U8(3).U8(0);
    // Twelve floats are the four points. The other six are the bounding box from (0, 0, 0) to (1,
    // 1, 0), and the zero after them is its empty flag.
    data.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0}).U32(0);
    return o.Data().Object("tmsh", data);
}

// Builds an array of five 32-bit fields, an optional use array of one byte per vertex and the
// values. The use bytes 1, 0, 1, 1 are fixed, so use fits the four vertices of Mesh. The number of
// values isn't checked, which lets a test pass too few.
MfBytes Array(const MfBytes& o, uint32_t type, uint32_t position, uint32_t index, bool use,
              std::initializer_list<float> values) {
    MfBytes data = o.Data();
    data.U32(type).U32(0).U32(position).U32(index).U32(use ? 1 : 0);
    if (use)
        data.U8(1).U8(0).U8(1).U8(1);
    data.Floats(values);
    return o.Data().Object("atar", data);
}

// The first object in a container is its root and the others belong to it, so object has to be
// written before the children.
MfBytes Wrapped(const MfBytes& order, const MfBytes& object, std::initializer_list<MfBytes> children) {
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

MfBytes Normals(const MfBytes& o) {
    // Entry 0 gets type 5 with three floats per vertex and a use array, entry 1 gets type 1 with
    // two floats and none. The mesh declares two vertex types to match.
    return Wrapped(o, Mesh(o, 0, 2),
                   {Array(o, 5, 2, 0, true, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}),
                    Array(o, 1, 2, 1, false, {0, 0, 1, 0, 1, 1, 0, 1})});
}

// A custom attribute of a host: a wear count of 4 bytes per value.
TVxAttributeType gWear = 0;

// Puts the value into the parent set under gWear, the type that registration assigned. A failed
// read returns 0 without touching the set.
TVxStatus iWear_ReadData(Object* parent, TVxFileObject file) {
    TVxUns32 value;
    return EiUns32_Read(&value, file) && VxAttributeSet_Add(parent, gWear, &value);
}
// Hands the value on with its size, 4, the number of bytes that iWear_Write puts out for it. No
// delete method goes with it, as the data stays with its owner.
TVxStatus iWear_Traverse(Object*, const void* data, Object* view) {
    return VxView_SubmitWriteData(view, 4, const_cast<void*>(data), nullptr);
}
TVxStatus iWear_Write(const void* data, TVxFileObject file) {
    return EiUns32_Write(*static_cast<const TVxUns32*>(data), file);
}
// A method that isn't listed is answered with null.
TVxFunctionPointer iWear_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iWear_ReadData);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iWear_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iWear_Write);
    default:
        return nullptr;
    }
}

class AttributeArrays : public MetafileWrite {
public:
    // Reads every object of the file and submits them in the same order for writing, so that a
    // test can compare the output with the input. The callback returns 0 at the first object that
    // fails. The check on Open is an EXPECT because a fatal assertion can't be used in a function
    // that returns a value.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        return Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
    }
    static std::string FileOf(const MfBytes& order, const MfBytes& object) {
        MfBytes file = order.Data();
        return file.Header().Raw(object.bytes).bytes;
    }
};

TEST_F(AttributeArrays, VertexValuesRoundTripInBothByteOrdersAndThroughText) {
    const std::string bytes = FileOf(Be(), Normals(Be()));
    // Type 5 over four vertices with a use array: 20 + 4 + 48 bytes.
    EXPECT_NE(bytes.find(Be().Type("atar").U32(72).bytes), std::string::npos);
    EXPECT_EQ(Rewrite(bytes), bytes);
    // The little-endian file is compared with the big-endian bytes: the byte order of the input
    // doesn't carry over to the output.
    EXPECT_EQ(Rewrite(FileOf(LittleEndian(), Normals(LittleEndian()))), bytes);
    const std::string text = Rewrite(bytes, kVxFileModeText);
    // Text read back and written in normal mode has to arrive at the same bytes, so text loses
    // neither values nor use flags.
    EXPECT_EQ(Rewrite(text), bytes) << text;

    ASSERT_NE(Open(bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxTriMeshData mesh{};
    ASSERT_EQ(VxTriMesh_GetData(read[0], &mesh), 1);
    ASSERT_EQ(mesh.numVertexAttributeTypes, 2u);
    EXPECT_EQ(mesh.vertexAttributeTypes[0].attributeType, kVxAttributeTypeDiffuseColor);
    // The second use byte of Array is 0.
    EXPECT_EQ(mesh.vertexAttributeTypes[0].attributeUseArray[1], 0);
    // The third colour is (0, 0, 1), and the fourth parameter pair below is (0, 1). Both are
    // picked from the middle or end, where a wrong element size would show.
    EXPECT_EQ(static_cast<const ColorRGB*>(mesh.vertexAttributeTypes[0].data)[2].b, 1.0f);
    EXPECT_EQ(static_cast<const Param2D*>(mesh.vertexAttributeTypes[1].data)[3].v, 1.0f);
    // Gives back what GetData filled in. The same pairing holds wherever mesh data is fetched in
    // these tests.
    VxTriMesh_EmptyData(&mesh);
}

TEST_F(AttributeArrays, SurfaceShadersOfTrianglesAreObjectsOfTheArraysContainer) {
    MfBytes pixmap = Be();
    pixmap.U32(1).U32(1).U32(4).U32(32).U32(0).U32(0).U32(1).U32(0x11223344u);
    const MfBytes shader = Wrapped(Be(), Be().Object("txsu"), {Be().Object("txpm", pixmap)});
    MfBytes head = Be();
    // Position 0 stands for triangles, as in the mesh that declares one triangle type. No values
    // follow the five fields: they come as objects in the array's container.
    head.U32(kVxAttributeTypeSurfaceShader).U32(0).U32(0).U32(0).U32(0);
    const MfBytes array = Be().Object("atar", head);
    // Two shaders, one for each of the mesh's two triangles. The array and its shaders form a
    // container of their own inside that of the mesh.
    const std::string both =
        FileOf(Be(), Wrapped(Be(), Mesh(Be(), 1, 0), {Wrapped(Be(), array, {shader, shader})}));
    // The file header takes 24 bytes, 8 for type and size and 16 for its data, so the first object
    // begins at offset 24.
    EXPECT_EQ(Rewrite(both).substr(24, 4), "cntr");
    ASSERT_NE(Open(both), nullptr);
    TVxObject read = Keep(VxFile_ReadObject(file));
    TVxTriMeshData mesh{};
    ASSERT_EQ(VxTriMesh_GetData(read, &mesh), 1);
    ASSERT_EQ(mesh.numTriangleAttributeTypes, 1u);
    // The second triangle's entry is filled too, not just the first.
    EXPECT_NE(static_cast<TVxObject*>(mesh.triangleAttributeTypes[0].data)[1], nullptr);
    VxTriMesh_EmptyData(&mesh);
    // Two triangles with one shader: the array is refused.
    ASSERT_NE(Open(FileOf(Be(), Wrapped(Be(), Mesh(Be(), 1, 0), {Wrapped(Be(), array, {shader})}))), nullptr);
    read = Keep(VxFile_ReadObject(file));
    ASSERT_EQ(VxTriMesh_GetData(read, &mesh), 1);
    // Refusing the array removes its declared type, while the mesh itself is still read.
    EXPECT_EQ(mesh.numTriangleAttributeTypes, 0u);
    VxTriMesh_EmptyData(&mesh);
}

TEST_F(AttributeArrays, ArraysOutsideTheDeclaredEntriesAreRefused) {
    // Type 4 has one float per vertex, so four values make a full array, while type 5 needs twelve
    // and gets three in the fourth case. In the duplicate case the single entry stays filled. In
    // the last case two types are declared and an array arrives for entry 1 alone, so the count
    // falls from 2 to 1.
    const struct {
        const char* name;
        MfBytes mesh;
        // The number of attribute types the mesh still reports after reading.
        uint32_t kept;
    } cases[] = {
        {"index beyond the declared types",
         Wrapped(Be(), Mesh(Be(), 0, 1), {Array(Be(), 4, 2, 1, false, {1, 2, 3, 4})}), 0},
        {"a second array for one entry",
         Wrapped(Be(), Mesh(Be(), 0, 1),
                 {Array(Be(), 4, 2, 0, false, {1, 2, 3, 4}), Array(Be(), 4, 2, 0, false, {5, 6, 7, 8})}),
         1},
        {"an unknown position", Wrapped(Be(), Mesh(Be(), 0, 1), {Array(Be(), 4, 7, 0, false, {1, 2, 3, 4})}),
         0},
        {"values beyond the object",
         Wrapped(Be(), Mesh(Be(), 0, 1), {Array(Be(), 5, 2, 0, false, {1, 2, 3})}), 0},
        {"a declared type that never arrives",
         Wrapped(Be(), Mesh(Be(), 0, 2), {Array(Be(), 4, 2, 1, false, {1, 2, 3, 4})}), 1},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Open(FileOf(Be(), c.mesh)), nullptr) << c.name;
        TVxObject read = Keep(VxFile_ReadObject(file));
        ASSERT_NE(read, nullptr) << c.name;
        TVxTriMeshData mesh{};
        ASSERT_EQ(VxTriMesh_GetData(read, &mesh), 1);
        // Vertex and triangle types are added up, so an array that ended up at the wrong position
        // would be counted as well.
        EXPECT_EQ(mesh.numVertexAttributeTypes + mesh.numTriangleAttributeTypes, c.kept) << c.name;
        VxTriMesh_EmptyData(&mesh);
    }
    // Counts of attribute types no file could hold are refused at once.
    MfBytes huge = Be();
    huge.U32(1).U32(0x40000000u).U32(0).U32(0).U32(3).U32(0x40000000u).U8(0).U8(1).U8(2);
    huge.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0}).U32(0);
    ASSERT_NE(Open(FileOf(Be(), Be().Object("tmsh", huge))), nullptr);
    // Here the mesh as a whole isn't read, unlike the cases above, where it merely loses an
    // attribute type.
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    const std::string bytes = FileOf(Be(), Normals(Be()));
    // Every shorter prefix of a valid file is read. No result is checked: the reads just have to
    // come to an end, whether or not Open accepts the prefix.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        if (Open(bytes.substr(0, cut)) != nullptr)
            ReadAll();
        Release();
    }
}

// Values of a custom attribute type are elements of its class, one
// sub-object of the array's container per value; read back they fill the
// entry again. Read where the class is not registered, the array stays an
// unknown object of the mesh, written back with its values unchanged.
TEST_F(AttributeArrays, CustomAttributeTypesAreElementsOfTheirClass) {
    ASSERT_NE(VxXAttributeClass_Register(&gWear, "ThornvaleWear", 4, iWear_MetaHandler), nullptr);
    TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{2, 3, 0}}};
    Point3D points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The four bytes of the last value differ, so a swap of byte order can't go unnoticed.
    TVxUns32 wear[4] = {7, 0, 9, 0x01020304u};
    char used[4] = {1, 0, 1, 1};
    TVxTriMeshAttributeData types[1] = {{gWear, wear, used}};
    // Two triangles without attributes, no edges, four points and one vertex attribute type, then
    // the bounding box, which isn't empty.
    const TVxTriMeshData data{
        nullptr, 2,       triangles, 0,      nullptr, 0,     nullptr,
        0,       nullptr, 4,         points, 1,       types, {{0, 0, 0}, {1, 1, 0}, kVxFalse}};
    TVxObject mesh = VxTriMesh_New(&data);
    ASSERT_NE(mesh, nullptr);
    // Writes the mesh built above in the given mode and also checks that the view finished its
    // loop.
    const auto writeOne = [&](TVxUns32 mode) {
        const std::string written = Write(mode, [&](TVxViewObject v) { return VxObject_Submit(mesh, v); });
        EXPECT_EQ(status, kVxViewStatusDone);
        return written;
    };
    // Both forms are written while the mesh exists. After it is disposed, the rest of the test
    // works from these two strings.
    const std::string bytes = writeOne(kVxFileModeNormal);
    const std::string text = writeOne(kVxFileModeText);
    VxObject_Dispose(mesh);
    EXPECT_EQ(Rewrite(bytes), bytes);
    EXPECT_NE(text.find("ThornvaleWear"), std::string::npos) << text;
    EXPECT_EQ(Rewrite(text), bytes) << text;
    // The one mesh of a file and its data, which the caller empties.
    const auto readMesh = [&](const std::string& file, TVxTriMeshData* back) {
        std::vector<TVxObject> read;
        if (Open(file) != nullptr)
            read = ReadAll();
        // GetData is called for exactly one object. With any other number the 0 in its place fails
        // the check, and back stays as the caller initialised it.
        EXPECT_EQ(read.size() == 1 ? VxTriMesh_GetData(read[0], back) : 0, 1);
        return read;
    };
    for (const std::string& file : {bytes, text}) {
        TVxTriMeshData back{};
        ASSERT_EQ(readMesh(file, &back).size(), 1u);
        ASSERT_EQ(back.numVertexAttributeTypes, 1u);
        EXPECT_EQ(back.vertexAttributeTypes[0].attributeType, gWear);
        // The length is given because the use array contains a zero byte, which would end a plain
        // C string after the first flag.
        EXPECT_EQ(std::string(back.vertexAttributeTypes[0].attributeUseArray, 4), std::string(used, 4));
        EXPECT_EQ(static_cast<const TVxUns32*>(back.vertexAttributeTypes[0].data)[3], 0x01020304u);
        EXPECT_EQ(static_cast<const TVxUns32*>(back.vertexAttributeTypes[0].data)[2], 9u);
        VxTriMesh_EmptyData(&back);
    }

    // Without the class: the mesh without the array, which is kept.
    Release();
    VxObject_Dispose(view);
    view = nullptr;
    ASSERT_EQ(VxExit(), 1);
    // The restarted library no longer knows the class registered at the top of the test, which is
    // what the second half needs.
    ASSERT_EQ(VxInitialize(), 1);
    for (const std::string& file : {bytes, text}) {
        TVxTriMeshData back{};
        const std::vector<TVxObject> read = readMesh(file, &back);
        ASSERT_EQ(read.size(), 1u);
        // The declared type is dropped for want of its class, and the array shows up in the scene
        // as an unknown object instead.
        EXPECT_EQ(back.numVertexAttributeTypes, 0u);
        VxTriMesh_EmptyData(&back);
        const std::string scene = MfSceneText::Of(read);
        EXPECT_NE(scene.find(file == bytes ? "ThornvaleWear" : "UnknownText(ThornvaleWear [9]"),
                  std::string::npos)
            << scene;
        bool ok = false;
        // Both originals are written in normal mode here, so the unknown object from the text file
        // has to survive a change of form too.
        const std::string again = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
        ASSERT_TRUE(ok);
        std::vector<TVxObject> reread = MfRoundTrip::Read(again, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok);
        // Reading the rewritten file gives the same scene again, so nothing is lost on a second
        // pass through a library without the class.
        EXPECT_EQ(MfSceneText::Of(reread), scene);
        MfRoundTrip::Release(&reread);
        if (file == bytes) {
            // The array and its values, byte for byte.
            EXPECT_NE(again.find(bytes.substr(bytes.find("atar"))), std::string::npos);
        }
    }
}

} // namespace
