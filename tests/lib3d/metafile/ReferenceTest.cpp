// Shared objects written once: References and tables of contents in every
// mode, their resolution when read in binary and text, and the hostile
// tables (duplicate IDs, cycles, locations outside the file).
#include "MetafileScene.h"
#include "MetafileWriteFixture.h"

#include "lib3d/core/EiObject.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/TableOfContents.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

MfBytes Be() {
    return BigEndian();
}

struct TestMesh {
    TVxTriMeshTriangleData triangle{{0, 1, 2}};
    Point3D points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    TVxTriMeshData data{};
    TestMesh() {
        data.numTriangles = 1;
        data.triangles = &triangle;
        data.numPoints = 3;
        data.points = points;
        data.bBox = {{0, 0, 0}, {3, 0, 0}, kVxFalse};
    }
};

MfBytes SetOfRed(const MfBytes& order = Be()) {
    return order.Data().Object("cntr",
                               order.Data().Object("attr").Object("kdif", order.Data().Floats({1, 0, 0})));
}

// A header whose table of contents is at an offset.
MfBytes HeaderAt(const MfBytes& order, uint32_t tableAt, uint32_t flags = 0) {
    return order.Data().Object("3DMF", order.Data().U16(1).U16(5).U32(flags).U32(0).U32(tableAt));
}

struct TocEntry {
    uint32_t id;
    uint32_t location;
    TVxObjectType type;
};

MfBytes Table(const MfBytes& order, uint32_t seed, std::initializer_list<TocEntry> entries) {
    MfBytes data = order.Data();
    data.U32(0).U32(0).U32(seed).U32(uint32_t(-1)).U32(1).U32(16).U32(uint32_t(entries.size()));
    for (const TocEntry& entry : entries)
        data.U32(entry.id).U32(0).U32(entry.location).U32(uint32_t(entry.type));
    return order.Data().Object("toc ", data);
}

class References : public MetafileWrite {
public:
    // Three meshes sharing one attribute set, written in a mode.
    std::string WriteShared(TVxUns32 mode) {
        TestMesh mesh;
        TVxAttributeSet set = Keep(VxAttributeSet_New());
        const ColorRGB red{1, 0, 0};
        VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red);
        mesh.data.triMeshAttributeSet = set;
        TVxObject meshes[3];
        for (TVxObject& m : meshes)
            m = Keep(VxTriMesh_New(&mesh.data));
        return Write(mode, [&](TVxViewObject v) {
            for (TVxObject m : meshes)
                if (!VxObject_Submit(m, v))
                    return 0;
            return 1;
        });
    }

    static TVxAttributeSet SetOf(TVxObject mesh) {
        TVxTriMeshData data{};
        if (VxTriMesh_GetData(mesh, &data) != 1)
            return nullptr;
        TVxAttributeSet set = data.triMeshAttributeSet;
        VxTriMesh_EmptyData(&data);
        return set;
    }
};

TEST_F(References, ASetUsedThreeTimesIsWrittenOnceAndReadBackShared) {
    const std::string bytes = WriteShared(kVxFileModeNormal);
    const std::string mesh = MfMesh(Be(), 3, 1, false).bytes;
    MfBytes objects = Be();
    objects.Object("cntr", Be().Raw(mesh).Raw(SetOfRed().bytes));
    for (int i = 0; i < 2; ++i)
        objects.Object("cntr", Be().Raw(mesh).Object("rfrn", Be().U32(1)));
    const uint32_t setAt = 24 + 8 + uint32_t(mesh.size());
    const uint32_t tableAt = 24 + uint32_t(objects.bytes.size());
    const std::string expected =
        HeaderAt(Be(), tableAt).bytes + objects.bytes + Table(Be(), 2, {{1, setAt, VxFourCC("attr")}}).bytes;
    EXPECT_EQ(bytes, expected);

    ASSERT_NE(Open(bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    TVxAttributeSet first = SetOf(read[0]);
    ASSERT_NE(first, nullptr);
    for (TVxObject m : read) {
        TVxAttributeSet set = SetOf(m);
        EXPECT_EQ(set, first);
        VxObject_Dispose(set);
    }
    ColorRGB colour{};
    EXPECT_EQ(VxAttributeSet_Get(first, kVxAttributeTypeDiffuseColor, &colour), 1);
    EXPECT_EQ(colour.r, 1.0f);
    VxObject_Dispose(first);
    EXPECT_EQ(VxError_Get(nullptr), 0);
}

TEST_F(References, DatabaseModeNumbersEverySharedObjectAndStreamModeWritesNoTable) {
    const std::string database = WriteShared(kVxFileModeDatabase);
    // Three meshes and the set, each with an ID.
    const size_t table = database.rfind("toc ");
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(database.size() - table, 8 + 28 + 4 * 16u);
    ASSERT_NE(Open(database), nullptr);
    EXPECT_EQ(ReadAll().size(), 3u);

    const std::string stream = WriteShared(kVxFileModeStream);
    EXPECT_EQ(stream.find("toc "), std::string::npos);
    EXPECT_EQ(stream.find("rfrn"), std::string::npos);
    EXPECT_EQ(stream.substr(16, 8), std::string(8, '\0'));
    ASSERT_NE(Open(stream), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    TVxAttributeSet a = SetOf(read[0]), b = SetOf(read[1]);
    EXPECT_NE(a, b);
    VxObject_Dispose(a);
    VxObject_Dispose(b);
}

TEST_F(References, AReferenceWithoutAnEntryStaysAnUnresolvedReference) {
    MfBytes file = Be();
    file.Header().Object("rfrn", Be().U32(5)).Object("rfrn", Be().U32(0));
    ASSERT_NE(Open(file.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    for (TVxObject object : read)
        EXPECT_TRUE(EiObject_IsType(object, kEiTypeReference));
    EXPECT_EQ(static_cast<const EiReferenceData*>(EiObject_Peek(read[0]))->referenceID, 5u);
}

// The ID of a Reference read unresolved names nothing in a file written
// from it: it goes out as 0, even where the new file gives that ID to a
// shared object of its own.
TEST_F(References, AnUnresolvedReferenceWrittenNamesNothingInTheNewFile) {
    MfBytes file = Be();
    file.Header().Object("rfrn", Be().U32(1));
    ASSERT_NE(Open(file.bytes), nullptr);
    std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxObject stray = read[0];
    TestMesh mesh;
    TVxAttributeSet set = Keep(VxAttributeSet_New());
    const ColorRGB red{1, 0, 0};
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red);
    mesh.data.triMeshAttributeSet = set;
    TVxObject meshes[2] = {Keep(VxTriMesh_New(&mesh.data)), Keep(VxTriMesh_New(&mesh.data))};
    const std::string bytes = Write(kVxFileModeNormal, [&](TVxViewObject v) {
        return VxObject_Submit(stray, v) && VxObject_Submit(meshes[0], v) && VxObject_Submit(meshes[1], v);
    });
    ASSERT_NE(bytes.find("rfrn"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.find("rfrn") + 8, 4), std::string(4, '\0'));
    ASSERT_NE(Open(bytes), nullptr);
    read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    ASSERT_TRUE(EiObject_IsType(read[0], kEiTypeReference));
    EXPECT_EQ(static_cast<const EiReferenceData*>(EiObject_Peek(read[0]))->referenceID, 0u);
    TVxAttributeSet a = SetOf(read[1]), b = SetOf(read[2]);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    VxObject_Dispose(a);
    VxObject_Dispose(b);
}

TEST_F(References, AnObjectEditedAfterItWasReadIsReadAgain) {
    const std::string bytes = WriteShared(kVxFileModeNormal);
    ASSERT_NE(Open(bytes), nullptr);
    TVxObject first = Keep(VxFile_ReadObject(file));
    TVxAttributeSet set = SetOf(first);
    ASSERT_NE(set, nullptr);
    const Vector3D normal{0, 0, 1};
    VxAttributeSet_Add(set, kVxAttributeTypeNormal, &normal);
    TVxObject second = Keep(VxFile_ReadObject(file));
    TVxAttributeSet again = SetOf(second);
    EXPECT_NE(again, set);
    EXPECT_EQ(VxAttributeSet_Contains(again, kVxAttributeTypeNormal), 0);
    EXPECT_EQ(VxAttributeSet_Contains(again, kVxAttributeTypeDiffuseColor), 1);
    VxObject_Dispose(set);
    VxObject_Dispose(again);
}

TEST_F(References, TextFilesNameTheirTableAndFindLabelsIgnoringCase) {
    const std::string written = WriteShared(kVxFileModeText);
    EXPECT_EQ(written.substr(0, 44), "3DMetafile ( 1 5 Normal tableofcontents0> )\n");
    EXPECT_NE(written.find("Reference ( 1 )"), std::string::npos) << written;
    EXPECT_NE(written.find("tableofcontents0:\n\tTableOfContents ("), std::string::npos) << written;
    ASSERT_NE(Open(written), nullptr);
    std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    TVxAttributeSet a = SetOf(read[0]), c = SetOf(read[2]);
    EXPECT_EQ(a, c);
    VxObject_Dispose(a);
    VxObject_Dispose(c);

    const std::string text = "3DMetafile ( 1 5 Normal TOC> )\n"
                             "Container ( TriMesh ( 1 0 0 0 3 0 0 1 2 0 0 0 1 0 0 2 0 0 0 0 0 2 0 0 False )\n"
                             " Reference ( 1 ) )\n"
                             "set1:\nContainer ( AttributeSet ( ) DiffuseColor ( 0 1 0 ) )\n"
                             "toc:\nTableOfContents ( next> 2 -1 1 16 1 1 SET1> AttributeSet )\n";
    ASSERT_NE(Open(text), nullptr);
    read = ReadAll();
    ASSERT_EQ(read.size(), 2u) << ErrorText();
    TVxAttributeSet set = SetOf(read[0]);
    EXPECT_EQ(set, read[1]);
    ColorRGB colour{};
    EXPECT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &colour), 1);
    EXPECT_EQ(colour.g, 1.0f);
    VxObject_Dispose(set);
}

// The labels a text file defines ("name:" on a line of its own) and the
// pointers it holds ("name>"; a name-less ">" points to nothing).
struct TextLabels {
    std::multiset<std::string> defined;
    std::set<std::string> named;
    int toNothing = 0;

    explicit TextLabels(const std::string& text) {
        const std::regex definition(R"((^|\n)\t*([A-Za-z0-9]+):\n)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), definition);
             it != std::sregex_iterator(); ++it)
            defined.insert((*it)[2]);
        const std::regex pointer(R"(([A-Za-z0-9]*)> )");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pointer); it != std::sregex_iterator();
             ++it)
            if ((*it)[1].length() == 0)
                ++toNothing;
            else
                named.insert((*it)[1]);
    }
    // Every label is referred to once at least, and every name is defined once.
    void ExpectConsistent(const std::string& text) const {
        for (const std::string& label : defined)
            EXPECT_EQ(named.count(label), 1u) << label << " is referred to by nothing in\n" << text;
        for (const std::string& name : named)
            EXPECT_EQ(defined.count(name), 1u) << name << "> points at nothing in\n" << text;
    }
};

// A text file defines only the labels something refers to, its header and
// its last table point at a table only when one follows, and it reads back
// with its sharing.
TEST_F(References, TextFilesLabelOnlyWhatIsReferredTo) {
    // Not kept by the fixture, which lets its objects go at every open.
    TestMesh mesh;
    TVxAttributeSet set = VxAttributeSet_New();
    const ColorRGB red{1, 0, 0};
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red);
    mesh.data.triMeshAttributeSet = set;
    TVxObject shared[2] = {VxTriMesh_New(&mesh.data), VxTriMesh_New(&mesh.data)};
    mesh.data.triMeshAttributeSet = nullptr;
    TVxObject alone = VxTriMesh_New(&mesh.data);
    const struct {
        const char* name;
        TVxUns32 mode;
        std::vector<TVxObject> objects;
        size_t labels; // besides the table's
        bool table;
    } cases[] = {
        {"shared", kVxFileModeText, {shared[0], alone, shared[1]}, 1, true},
        {"nothing shared", kVxFileModeText, {alone, shared[0]}, 0, false},
        {"database", kVxFileModeText | kVxFileModeDatabase, {alone, shared[0]}, 3, true},
        {"stream", kVxFileModeText | kVxFileModeStream, {shared[0], shared[1]}, 0, false},
        {"empty", kVxFileModeText, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Write(c.mode, [&](TVxViewObject v) {
            for (TVxObject object : c.objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
        EXPECT_EQ(submitted, 1);
        const TextLabels labels(text);
        labels.ExpectConsistent(text);
        EXPECT_EQ(labels.defined.size(), c.labels + (c.table ? 1 : 0)) << text;
        EXPECT_EQ(text.find("TableOfContents") != std::string::npos, c.table) << text;
        // The header's pointer, and the last table's next pointer, when
        // nothing follows them.
        EXPECT_EQ(labels.toNothing, 1) << text;
        ASSERT_NE(Open(text), nullptr);
        const std::vector<TVxObject> read = ReadAll();
        ASSERT_EQ(read.size(), c.objects.size()) << ErrorText();
        if (std::string(c.name) == "shared") {
            TVxAttributeSet a = SetOf(read[0]), b = SetOf(read[2]);
            EXPECT_EQ(a, b);
            VxObject_Dispose(a);
            VxObject_Dispose(b);
        }
    }
    for (TVxObject object : {shared[0], shared[1], alone, set})
        VxObject_Dispose(object);
}

TEST_F(References, HostileTablesAreRefusedWithoutFaulting) {
    // A duplicate ID.
    const MfBytes set = SetOfRed();
    MfBytes body = Be();
    body.Raw(set.bytes).Object("rfrn", Be().U32(1));
    const uint32_t tableAt = 24 + uint32_t(body.bytes.size());
    std::string bytes = HeaderAt(Be(), tableAt).bytes + body.bytes +
                        Table(Be(), 3, {{1, 24, VxFourCC("attr")}, {1, 24, VxFourCC("attr")}}).bytes;
    ASSERT_NE(Open(bytes), nullptr);
    Keep(VxFile_ReadObject(file));
    EXPECT_NE(Keep(VxFile_ReadObject(file)), nullptr);
    EXPECT_EQ(ErrorText(), "Duplicate TOC id found in file");

    // A reference to itself, and one to a place outside the file.
    MfBytes cycle = Be();
    cycle.Object("rfrn", Be().U32(1)).Object("rfrn", Be().U32(2));
    const uint32_t cycleTable = 24 + uint32_t(cycle.bytes.size());
    bytes = HeaderAt(Be(), cycleTable).bytes + cycle.bytes +
            Table(Be(), 3, {{1, 24, VxFourCC("rfrn")}, {2, 0x7FFFFFF0u, VxFourCC("attr")}}).bytes;
    ASSERT_NE(Open(bytes), nullptr);
    TVxObject self = Keep(VxFile_ReadObject(file));
    EXPECT_TRUE(self != nullptr && EiObject_IsType(self, kEiTypeReference));
    EXPECT_EQ(WarningText(), "Invalid Reference");
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(WarningText(), "Skipped for safety");

    // Every cut of the shared file is read or refused, never faults.
    const std::string shared = WriteShared(kVxFileModeNormal);
    for (size_t cut = 0; cut < shared.size(); ++cut) {
        if (Open(shared.substr(0, cut)) != nullptr)
            ReadAll();
        Release();
    }
}

// Files in a directory of their own, read through path storages.
class ExternalReferences : public References {
public:
    void SetUp() override {
        References::SetUp();
        std::string pattern = ::testing::TempDir() + "vx3d-external-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern + "/";
    }
    void TearDown() override {
        References::TearDown();
        for (const std::string& name : made)
            std::remove((directory + name).c_str());
        rmdir(directory.c_str());
    }

    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(directory + name, std::ios::binary) << bytes;
        made.push_back(name);
    }

    TVxFileObject OpenPath(const std::string& path) {
        Release();
        TVxStorageObject storage = VxUnixPathStorage_New(path.c_str());
        file = VxFile_New();
        VxFile_SetStorage(file, storage);
        VxObject_Dispose(storage);
        opened = VxFile_OpenRead(file, nullptr) == 1;
        return opened ? file : nullptr;
    }

    // A file of one external reference to ID 1 of a file name.
    static std::string ReferenceTo(const std::string& name) {
        std::string text = name;
        text.resize((name.size() + 4) & ~size_t(3), '\0');
        MfBytes file = Be();
        file.Header().Object("cntr", Be().Object("rfex", Be().U32(1)).Object("strc", Be().Raw(text)));
        return file.bytes;
    }

    std::string directory;
    std::vector<std::string> made;
};

TEST_F(ExternalReferences, AnObjectMarkedInOneFileIsFetchedFromItWhenAnotherIsRead) {
    Put("b.3dmf", WriteShared(kVxFileModeDatabase));
    TVxFileObject b = OpenPath(directory + "b.3dmf");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(VxFile_GetExternalReferences(b), nullptr);
    TVxObject mesh = Keep(VxFile_ReadObject(b));
    TVxAttributeSet set = Keep(SetOf(mesh));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(VxFile_MarkAsExternalReference(b, set), 1);
    // Written into another file, the set is a reference to the first by its full name.
    TestMesh otherMesh;
    TVxObject other = Keep(VxTriMesh_New(&otherMesh.data));
    VxGeometry_SetAttributeSet(other, set);
    TVxFileObject bFile = file;
    file = nullptr;
    const std::string a =
        Write(kVxFileModeNormal, [&](TVxViewObject v) { return VxObject_Submit(other, v); });
    EXPECT_NE(a.find("rfex"), std::string::npos);
    EXPECT_NE(a.find(directory + "b.3dmf"), std::string::npos);
    VxFile_Close(bFile);
    VxObject_Dispose(bFile);
    Put("a.3dmf", a);

    ASSERT_NE(OpenPath(directory + "a.3dmf"), nullptr);
    TVxObject names = VxFile_GetExternalReferences(file);
    ASSERT_NE(names, nullptr);
    TVxUns32 count = 0;
    VxGroup_CountObjects(names, &count);
    EXPECT_EQ(count, 1u);
    VxObject_Dispose(names);
    TVxObject read = Keep(VxFile_ReadObject(file));
    TVxAttributeSet fetched = SetOf(read);
    ColorRGB colour{};
    EXPECT_EQ(VxAttributeSet_Get(fetched, kVxAttributeTypeDiffuseColor, &colour), 1);
    EXPECT_EQ(colour.r, 1.0f);
    VxObject_Dispose(fetched);
}

TEST_F(ExternalReferences, NamesThatLeaveTheDirectoryOrNameNoFileReadAsNothing) {
    // b refers back to a, which refers to b.
    MfBytes back = Be();
    back.Object("cntr",
                Be().Object("rfex", Be().U32(1)).Object("strc", Be().Raw(std::string("a.3dmf\0\0", 8))));
    Put("b.3dmf", HeaderAt(Be(), 24 + uint32_t(back.bytes.size())).bytes + back.bytes +
                      Table(Be(), 2, {{1, 24, VxFourCC("rfex")}}).bytes);
    Put("a.3dmf", ReferenceTo("b.3dmf"));
    mkdir((directory + "sub").c_str(), 0700);
    made.insert(made.begin(), "sub");
    ASSERT_EQ(mkfifo((directory + "fifo").c_str(), 0600), 0);
    made.push_back("fifo");
    const std::string elsewhere = ::testing::TempDir() + "vx3d-elsewhere.3dmf";
    std::ofstream(elsewhere, std::ios::binary) << WriteShared(kVxFileModeDatabase);
    for (const std::string& name : {std::string("b.3dmf"), std::string("../vx3d-elsewhere.3dmf"), elsewhere,
                                    std::string("sub"), std::string("fifo"), std::string("missing")}) {
        if (name != "b.3dmf")
            Put("c.3dmf", ReferenceTo(name));
        ASSERT_NE(OpenPath(directory + (name == "b.3dmf" ? "a.3dmf" : "c.3dmf")), nullptr) << name;
        EXPECT_EQ(Keep(VxFile_ReadObject(file)), nullptr) << name;
        TVxError first = kVxErrorNone;
        VxError_Get(&first);
        EXPECT_EQ(first, kVxErrorFileCannotOpen) << name;
    }
    std::remove(elsewhere.c_str());
    // A path storage opens only regular files: a FIFO or a directory is refused at once.
    EXPECT_EQ(OpenPath(directory + "fifo"), nullptr);
    EXPECT_EQ(OpenPath(directory + "sub"), nullptr);
    // Read from memory, a file has no directory to look in.
    ASSERT_NE(Open(ReferenceTo("b.3dmf")), nullptr);
    EXPECT_EQ(Keep(VxFile_ReadObject(file)), nullptr);
    EXPECT_NE(ErrorText().find("\"b.3dmf\" cannot be resolved"), std::string::npos) << ErrorText();
}

// A Reference that names an object whose reading has begun and not ended
// (the container around it, or the group gathering it) would make that
// object hold itself, which no count ever frees: it stays unresolved.
TEST_F(References, AReferenceToAnObjectEnclosingItStaysUnresolved) {
    const MfBytes group = Be().Object("bgng", Be().Object("dspg"));
    const MfBytes body = Be().Raw(group.bytes).Object("rfrn", Be().U32(1)).Object("endg");
    const auto binary = [](const MfBytes& objects, const char(&type)[5]) {
        const uint32_t tableAt = 24 + uint32_t(objects.bytes.size());
        return HeaderAt(Be(), tableAt).bytes + objects.bytes +
               Table(Be(), 2, {{1, 24, VxFourCC(type)}}).bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* scene;
    } cases[] = {
        {"text, the labelled container around the group",
         "3DMetafile ( 1 5 Normal toc> )\n"
         "Contaer (. ( 12) )\n"
         "set1:\n"
         "Container (\n"
         "\t\xff\xff( 1 ())\n"
         "toc:\n"
         "TableOfContents ( next> 2 -1 1 16 1 1 SET1>\n"
         "\tts0>):\tBeginGroup (Group ( ) )\n"
         "\t\tReference ( 1 )\n"
         "\t)~nGr)\n",
         "UnknownText(Contaer [. ( 12 )] )\nUnknownText(\xFF\xFF [1 ( )] e32:{Group({Reference() }) } )\n"},
        {"text, the group gathering it",
         "3DMetafile ( 1 5 Normal toc> )\ng1:\nBeginGroup ( DisplayGroup ( ) )\nReference ( 1 )\nEndGroup ( "
         ")\n"
         "toc:\nTableOfContents ( next> 2 -1 1 16 1 1 g1> DisplayGroup )\n",
         "DisplayGroup(e32:{Reference() } {})\n"},
        {"binary, the group gathering it", binary(body, "dspg"), "DisplayGroup(e32:{Reference() } {})\n"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Open(c.bytes), nullptr) << c.name;
        const std::vector<TVxObject> read = ReadAll();
        const std::string scene = MfSceneText::Of(read);
        EXPECT_EQ(scene, c.scene) << c.name;
        Release();
    }
}

} // namespace
