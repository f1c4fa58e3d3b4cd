// Files from outside: cut short, sizes beyond what holds them, nesting
// without end, failing allocations and a cancel in the middle. Each is
// refused with a posted error; nothing leaks (LeakSanitizer) and nothing
// reads outside its data (AddressSanitizer).
#include "MetafileReadFixture.h"

#include "lib3d/core/VxX.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

// Puts a whole open, read and release into one call, so that the sweeps below can compare object
// counts between an input and a damaged copy of it.
class HostileInput : public MetafileRead {
public:
    // Reads what the bytes give; the number of objects, or -1 when the open failed.
    int ReadCount(const std::string& bytes, TVxUns32 readInGroup = kVxReadGroupWhole) {
        // A refused open returns before any release. Its -1 is below every real count, so a caller
        // that checks only an upper bound accepts the refusal too.
        if (Open(bytes) == nullptr)
            return -1;
        // The mode belongs to the file that was just opened, so it has to be set after Open and
        // before the first read.
        VxFile_SetReadInGroup(file, readInGroup);
        const int count = int(ReadAll().size());
        Release();
        return count;
    }
};

TEST_F(HostileInput, TheCorpusReadsWithoutErrors) {
    for (const MfFixture& fixture : MetafileCorpus()) {
        ASSERT_NE(Open(fixture.bytes), nullptr) << fixture.name;
        EXPECT_FALSE(ReadAll().empty()) << fixture.name;
        // A non-empty result would also come from reading that stopped early, so the end of the
        // file and the absence of a posted error are checked as well.
        EXPECT_EQ(VxFile_IsEndOfFile(file), 1) << fixture.name;
        EXPECT_EQ(VxError_Get(nullptr), 0) << fixture.name;
    }
}

TEST_F(HostileInput, EveryFixtureCutShortAtEveryOffsetEndsCleanly) {
    for (const MfFixture& fixture : MetafileCorpus()) {
        // The count from the uncut file is the upper bound: a shorter copy may lose objects but
        // must not yield more.
        const int whole = ReadCount(fixture.bytes);
        // Starts with the empty file and stops one byte short of the full size, which was measured
        // above.
        for (size_t cut = 0; cut < fixture.bytes.size(); ++cut) {
            const std::string shorter = fixture.bytes.substr(0, cut);
            EXPECT_LE(ReadCount(shorter), whole) << fixture.name << " cut at " << cut;
            // Read one by one, a group's members are handed out separately, so the count can
            // exceed that of whole groups. A fixed bound stands in for it here.
            EXPECT_LE(ReadCount(shorter, kVxReadGroupOneByOne), 40) << fixture.name << " cut at " << cut;
        }
    }
}

// Inputs the fuzzer found faults with, as they were reduced.
TEST_F(HostileInput, FuzzerFindingsReadCleanly) {
    const std::string findings[] = {
        "3DMetafile(444444444444444444444)", // a number of more digits than 64 bits hold
    };
    for (const std::string& bytes : findings) {
        // Refusing and reading are both accepted. What counts is that the call returns and the
        // sanitizers stay silent.
        if (Open(bytes) != nullptr)
            ReadAll();
    }
}

TEST_F(HostileInput, AnObjectCutShortIsRefusedWithAnError) {
    const std::string full = BigEndian().Header().Raw(MfMesh(BigEndian(), 3, 1, true).bytes).bytes;
    // From 25 bytes on the open itself must succeed, so the refusal has to come from the read. The
    // last cut lacks a single byte of the mesh.
    for (size_t cut = 25; cut < full.size(); ++cut) {
        ASSERT_NE(Open(full.substr(0, cut)), nullptr) << cut;
        EXPECT_EQ(VxFile_ReadObject(file), nullptr) << cut;
        EXPECT_NE(VxError_Get(nullptr), 0) << cut;
        // After the refusal the file must report its end, otherwise a loop that reads until then
        // would not finish.
        EXPECT_EQ(VxFile_IsEndOfFile(file), 1) << cut;
    }
}

TEST_F(HostileInput, SizesBeyondTheirContainerOrTheFileAreRefused) {
    const MfBytes d = BigEndian();
    // A top-level object that claims almost 4 GB of a file of a few bytes.
    MfBytes huge = d.Data();
    // Only 12 bytes follow the claimed size. The size is also 16 short of 2^32, so a 32-bit sum
    // wraps: 0xFFFFFFF0 + 16 = 0, and a bounds check on such a sum would let it through.
    huge.Header().Type("tmsh").U32(0xFFFFFFF0u).U32(1).U32(0).U32(0);
    ASSERT_NE(Open(huge.bytes), nullptr);
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorReadBeyondObjectData);
    // A container larger than the file.
    MfBytes container = d.Data();
    // The container claims 1000 bytes but holds one empty object of 8, its type and its size.
    container.Header().Type("cntr").U32(1000).Object("attr");
    ASSERT_NE(Open(container.bytes), nullptr);
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorReadBeyondObjectData);
    // A child larger than its container is refused; the container's root stays.
    MfBytes child = d.Data();
    // The container's 28 bytes are right: 8 for the empty attribute set, 8 for the child's type
    // and size, 12 for three floats. The child claims 100 where 12 remain. The object behind the
    // container shows whether reading resumes at the right place.
    child.Header().Type("cntr").U32(28).Object("attr").Type("kdif").U32(100).Floats({1, 0, 0}).Object("rset");
    ASSERT_NE(Open(child.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), kVxSetTypeAttribute);
    // The oversized child must leave no trace in the root, although its three floats are present
    // in the file.
    EXPECT_EQ(VxAttributeSet_Contains(read[0], kVxAttributeTypeDiffuseColor), 0);
    EXPECT_EQ(VxObject_GetLeafType(read[1]), kVxTransformTypeReset);
    // Here the damage stays inside one container, so it is posted as a warning and reading goes
    // on, unlike the two cases above, which end in an error.
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

TEST_F(HostileInput, NestingBeyondTheLimitIsRefused) {
    const int depth = 300;
    // Built from the inside out: each turn wraps the bytes so far in a new container, behind an
    // attribute set that serves as its root.
    MfBytes containers = BigEndian().Object("attr");
    for (int i = 0; i < depth; ++i)
        containers = BigEndian().Object("cntr", BigEndian().Object("attr").Raw(containers.bytes));
    // These groups are nested by begin and end markers that follow one another in the file, not by
    // sizes that enclose them, so a limit on enclosing sizes alone would miss them.
    MfBytes groups = BigEndian();
    for (int i = 0; i < depth; ++i)
        groups.Object("bgng", BigEndian().Object("grup"));
    for (int i = 0; i < depth; ++i)
        groups.Object("endg");
    std::string text = "3DMetafile ( 1 5 Normal toc> )\n";
    for (int i = 0; i < depth; ++i)
        text += "Container ( AttributeSet ( ) ";
    // The attribute sets and the colour close their own parentheses, which leaves one open per
    // container, so 300 closing ones balance the text. The depth is then its sole defect.
    text += "DiffuseColor ( 1 0 0 )" + std::string(depth, ')');
    const std::string cases[] = {BigEndian().Header().bytes + containers.bytes,
                                 BigEndian().Header().bytes + groups.bytes, text};
    for (const std::string& bytes : cases) {
        ASSERT_NE(Open(bytes), nullptr);
        EXPECT_EQ(VxFile_ReadObject(file), nullptr);
        // The three forms of nesting must end alike: no object, the same error and the file at its
        // end.
        EXPECT_EQ(VxError_Get(nullptr), kVxErrorNoFileHeader);
        EXPECT_EQ(VxFile_IsEndOfFile(file), 1);
    }
}

TEST_F(HostileInput, AGroupLeftOpenAtTheEndOfTheFileEndsReading) {
    // The group begins and gets a mesh, but no end marker follows.
    MfBytes open = BigEndian();
    open.Header()
        .Object("rset")
        .Object("bgng", BigEndian().Object("dspg"))
        .Raw(MfMesh(BigEndian(), 3, 1, false).bytes);
    for (TVxUns32 mode : {kVxReadGroupWhole, kVxReadGroupOneByOne}) {
        ASSERT_NE(Open(open.bytes), nullptr);
        VxFile_SetReadInGroup(file, mode);
        const std::vector<TVxObject> read = ReadAll();
        // Read whole, the unfinished group is not handed out and its mesh goes with it, which
        // leaves the first object. Read one by one, that object, the group and the mesh come
        // separately, which makes three.
        EXPECT_EQ(read.size(), mode == kVxReadGroupWhole ? 1u : 3u) << mode;
        EXPECT_EQ(VxFile_IsEndOfFile(file), 1);
        EXPECT_EQ(VxFile_GetNextObjectType(file), 0);
    }
}

TEST_F(HostileInput, ReadingFailsCleanlyWhenAllocationsFail) {
    std::vector<MfFixture> sweep;
    for (const MfFixture& fixture : MetafileCorpus())
        if (fixture.name == std::string("scene-be") || fixture.name == std::string("scene-text") ||
            fixture.name == std::string("classes-be") || fixture.name == std::string("shared-le") ||
            fixture.name == std::string("shared-text"))
            sweep.push_back(fixture);
    // The fixtures are picked by name, so a renamed one would silently drop out of the sweep
    // without this check.
    ASSERT_EQ(sweep.size(), 5u);
    for (const MfFixture& fixture : sweep) {
        ASSERT_NE(Open(fixture.bytes), nullptr);
        // Taken while allocations still succeed, as the measure of a complete read.
        const size_t expected = ReadAll().size();
        Release();
        // A run counts as complete only when the file opened and the full number of objects came
        // back. Release is called on both paths, so that a failed run leaves nothing for the next
        // one.
        TestSweepAllocationFailures([&] {
            const bool opened = Open(fixture.bytes) != nullptr;
            const size_t count = opened ? ReadAll().size() : 0;
            Release();
            return opened && count == expected;
        });
    }
}

// The idle method is a plain function and cannot capture anything, so its count is kept here. The
// test resets it before installing the method.
int gIdleCalls = 0;
TVxStatus CancelOnSecondCall(TVxFileObject, TVxUns32) {
    // The first call gives 1 < 2 and lets reading go on. The second gives 2 < 2, which is 0 and
    // cancels.
    return ++gIdleCalls < 2;
}

TEST_F(HostileInput, ACancelledReadLeavesTheStorageAndTheObjectsReadIntact) {
    MfBytes many = BigEndian();
    many.Header();
    // The x of each mesh is its index, so the first one can be recognised by x = 0 after the
    // cancel.
    for (int i = 0; i < 100; ++i)
        many.Raw(MfMesh(BigEndian(), 3, 1, false, float(i)).bytes);
    ASSERT_NE(Open(many.bytes), nullptr);
    // Read before the idle method is installed, so the cancel cannot touch this read. At most 99
    // meshes are left for the loop below.
    TVxObject first = Keep(VxFile_ReadObject(file));
    ASSERT_NE(first, nullptr);
    gIdleCalls = 0;
    VxFile_SetIdleMethod(file, CancelOnSecondCall, 0);
    std::vector<TVxObject> read = ReadAll();
    // The two bounds place the cancel in the middle: some objects were read after the first one,
    // yet not all 99 that remained.
    EXPECT_GT(read.size(), 10u);
    EXPECT_LT(read.size(), 99u);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorFileCancelled);
    TVxTriMeshData data{};
    ASSERT_EQ(VxTriMesh_GetData(first, &data), 1);
    EXPECT_EQ(data.points[0].x, 0.0f);
    VxTriMesh_EmptyData(&data);
    // The cancel lasts: a later read gives nothing, and cancelling once more still reports
    // success.
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(VxFile_Cancel(file), 1);
    TVxStorageObject storage = nullptr;
    ASSERT_EQ(VxFile_GetStorage(file, &storage), 1);
    TVxUns32 size = 0;
    EXPECT_EQ(VxStorage_GetSize(storage, &size), 1);
    EXPECT_EQ(size, many.bytes.size());
    // VxFile_GetStorage hands out a reference of the caller's own, which has to be disposed here.
    VxObject_Dispose(storage);
}

} // namespace
