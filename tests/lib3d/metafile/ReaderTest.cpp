// Reading hand-written files: headers in both byte orders and in text, and
// how objects, containers and groups become object trees.
#include "MetafileReadFixture.h"

#include "lib3d/core/VxX.h"

namespace {

MfBytes Triangle(const MfBytes& order, float x = 0) {
    return MfMesh(order, 3, 1, false, x);
}

TVxUns32 CountOf(TVxObject group) {
    TVxUns32 count = 0;
    EXPECT_EQ(VxGroup_CountObjects(group, &count), 1);
    return count;
}

TVxObject Member(TVxObject group, TVxUns32 index) {
    TVxGroupPosition position = nullptr;
    VxGroup_GetFirstPosition(group, &position);
    for (TVxUns32 i = 0; i < index && position != nullptr; ++i)
        VxGroup_GetNextPosition(group, &position);
    TVxObject object = nullptr;
    if (position != nullptr)
        VxGroup_GetPositionObject(group, position, &object);
    return object;
}

using Headers = MetafileRead;

TEST_F(Headers, BothByteOrdersAndTextOpenWithTheirVersionAndMode) {
    const std::string big =
        std::string("3DMF") + std::string("\0\0\0\x10\0\x01\0\x05", 8) + std::string(12, '\0');
    const std::string little =
        std::string("FMD3") + std::string("\x10\0\0\0\x01\0\x05\0", 8) + std::string(12, '\0');
    const struct {
        const char* name;
        std::string bytes;
        TVxUns32 mode;
    } cases[] = {
        {"big-endian", big, 0},
        {"little-endian", little, 0},
        {"text", "3DMetafile ( 1 5 Normal tableofcontents0> )\n", kVxFileModeText},
        {"text stream", "3DMetafile(1 5 Stream | Database toc>)", kVxFileModeText | 3},
    };
    for (const auto& c : cases) {
        TVxUns32 mode = 99;
        ASSERT_NE(Open(c.bytes, &mode), nullptr) << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
        TVxUns32 version = 0;
        EXPECT_EQ(VxFile_GetVersion(file, &version), 1);
        EXPECT_EQ(version, 0x10005u) << c.name;
        EXPECT_EQ(VxFile_IsEndOfFile(file), 1) << c.name;
        EXPECT_EQ(VxError_Get(nullptr), 0) << c.name;
    }
}

TEST_F(Headers, ANewerHeaderWithExtraBytesIsAcceptedWithAWarning) {
    MfBytes bytes = BigEndian();
    bytes.Object("3DMF", bytes.Data().U16(1).U16(6).U32(0).U32(0).U32(0).U32(0xDEADBEEF));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(WarningText(), "Skipping for safety!");
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningObjectSkipped);
    TVxUns32 version = 0;
    VxFile_GetVersion(file, &version);
    EXPECT_EQ(version, 0x10006u);
}

TEST_F(Headers, AFileThatDoesNotStartWithAHeaderIsRefused) {
    const std::string cases[] = {
        BigEndian().Object("kdif", BigEndian().Floats({1, 0, 0})).bytes,
        "DiffuseColor ( 1 0 0 )",
        "3DM",
        "",
        BigEndian().Object("3DMF", BigEndian().U16(1)).bytes,
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(Open(bytes), nullptr) << bytes;
        EXPECT_EQ(ErrorText(), "No header") << bytes;
        EXPECT_EQ(VxError_Get(nullptr), kVxErrorNoFileHeader) << bytes;
        TVxBoolean isOpen = 1;
        VxFile_IsOpen(file, &isOpen);
        EXPECT_EQ(isOpen, 0);
    }
}

using Structure = MetafileRead;

MfBytes GroupOfThree(const MfBytes& order) {
    MfBytes bytes = order.Data();
    return bytes.Header().Raw(MfGroupOfThree(order).bytes);
}

TEST_F(Structure, AGroupIsReadWholeByOneRead) {
    for (const MfBytes& order : {BigEndian(), LittleEndian()}) {
        ASSERT_NE(Open(GroupOfThree(order).bytes), nullptr);
        const std::vector<TVxObject> read = ReadAll();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(VxObject_GetLeafType(read[0]), VxFourCC("dspg"));
        EXPECT_EQ(CountOf(read[0]), 3u);
        for (TVxUns32 i = 0; i < 3; ++i) {
            TVxObject member = Member(read[0], i);
            ASSERT_NE(member, nullptr);
            TVxTriMeshData data{};
            ASSERT_EQ(VxTriMesh_GetData(member, &data), 1);
            EXPECT_EQ(data.points[0].x, float(i + 1));
            VxTriMesh_EmptyData(&data);
            VxObject_Dispose(member);
        }
        EXPECT_EQ(VxError_Get(nullptr), 0);
    }
}

TEST_F(Structure, AGroupReadOneByOneComesAsTheGroupItsMembersAndTheEndGroup) {
    ASSERT_NE(Open(GroupOfThree(BigEndian()).bytes), nullptr);
    ASSERT_EQ(VxFile_SetReadInGroup(file, kVxReadGroupOneByOne), 1);
    const TVxObjectType expected[] = {VxFourCC("dspg"), VxFourCC("tmsh"), VxFourCC("tmsh"), VxFourCC("tmsh"),
                                      VxFourCC("endg")};
    TVxUns32 setting = 0;
    for (size_t i = 0; i < std::size(expected); ++i) {
        TVxObject object = Keep(VxFile_ReadObject(file));
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(VxObject_GetLeafType(object), expected[i]) << i;
        if (i == 0) {
            EXPECT_EQ(CountOf(object), 0u);
            VxFile_GetReadInGroup(file, &setting);
            EXPECT_EQ(setting, 3u);
        }
    }
    VxFile_GetReadInGroup(file, &setting);
    EXPECT_EQ(setting, 1u);
    EXPECT_EQ(VxFile_IsEndOfFile(file), 1);
}

TEST_F(Structure, NestedGroupsEndUpInsideTheOuterGroup) {
    MfBytes bytes = BigEndian();
    bytes.Header();
    bytes.Object("bgng", bytes.Data().Object("grup"));
    bytes.Raw(Triangle(BigEndian()).bytes);
    bytes.Object("bgng", bytes.Data().Object("dspg"));
    bytes.Raw(Triangle(BigEndian()).bytes).Raw(Triangle(BigEndian()).bytes);
    bytes.Object("endg");
    bytes.Object("endg");
    bytes.Raw(Triangle(BigEndian()).bytes);
    ASSERT_NE(Open(bytes.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), VxFourCC("grup"));
    ASSERT_EQ(CountOf(read[0]), 2u);
    TVxObject inner = Member(read[0], 1);
    EXPECT_EQ(VxObject_GetLeafType(inner), VxFourCC("dspg"));
    EXPECT_EQ(CountOf(inner), 2u);
    VxObject_Dispose(inner);
    EXPECT_EQ(VxObject_GetLeafType(read[1]), VxFourCC("tmsh"));
}

TEST_F(Structure, AnAttributeSetContainerSetsItsAttributes) {
    MfBytes bytes = BigEndian();
    bytes.Header();
    bytes.Object("cntr", bytes.Data().Object("attr").Object("kdif", bytes.Data().Floats({0.5f, 0.25f, 1})));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), kVxSetTypeAttribute);
    ColorRGB color{};
    ASSERT_EQ(VxAttributeSet_Get(read[0], kVxAttributeTypeDiffuseColor, &color), 1);
    EXPECT_EQ(color.r, 0.5f);
    EXPECT_EQ(color.g, 0.25f);
    EXPECT_EQ(color.b, 1.0f);
}

TEST_F(Structure, AGeometryTakesTheAttributeSetOfItsContainer) {
    MfBytes bytes = BigEndian();
    bytes.Header();
    MfBytes set = bytes.Data();
    set.Object("cntr", set.Data().Object("attr").Object("kdif", set.Data().Floats({1, 0, 0})));
    bytes.Object("cntr", bytes.Data().Raw(Triangle(BigEndian()).bytes).Raw(set.bytes));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxTriMeshData data{};
    ASSERT_EQ(VxTriMesh_GetData(read[0], &data), 1);
    ASSERT_NE(data.triMeshAttributeSet, nullptr);
    EXPECT_EQ(VxAttributeSet_Contains(data.triMeshAttributeSet, kVxAttributeTypeDiffuseColor), 1);
    VxTriMesh_EmptyData(&data);
}

TEST_F(Structure, ADamagedObjectIsSkippedAndTheNextOneRead) {
    ASSERT_NE(Open("3DMetafile ( 1 5 Normal toc> )\n"
                   "PickIDStyle ( )\n"
                   "PickIDStyle ( 7 )\n"),
              nullptr);
    TVxObject first = Keep(VxFile_ReadObject(file));
    EXPECT_EQ(WarningText(), "Skipped for safety");
    EXPECT_EQ(VxError_Get(nullptr), 0);
    const std::vector<TVxObject> read = {first};
    ASSERT_NE(first, nullptr);
    TVxUns32 id = 0;
    EXPECT_EQ(VxPickIDStyle_Get(read[0], &id), 1);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

TEST_F(Structure, AnEndGroupWithoutBeginGroupIsReturnedWithAWarning) {
    MfBytes bytes = BigEndian();
    bytes.Header().Object("endg");
    ASSERT_NE(Open(bytes.bytes), nullptr);
    TVxObject object = Keep(VxFile_ReadObject(file));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(WarningText(), "EndGroup without BeginGroup");
    EXPECT_EQ(VxObject_GetLeafType(object), VxFourCC("endg"));
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnbalancedGroups);
}

TEST_F(Structure, DataLeftByAReadMethodIsSkippedWithAWarning) {
    MfBytes bytes = BigEndian();
    bytes.Header().Object("rset", bytes.Data().U32(1)).Object("rset");
    ASSERT_NE(Open(bytes.bytes), nullptr);
    TVxObject first = Keep(VxFile_ReadObject(file));
    EXPECT_EQ(WarningText(), "Skipping for safety!");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(first), kVxTransformTypeReset);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningObjectSkipped);
    EXPECT_EQ(ReadAll().size(), 1u);
}

TEST_F(Structure, AFileOfDeclarationsOnlyReadsAsEmpty) {
    MfBytes bytes = BigEndian();
    bytes.Header().Object("type", bytes.Data().U32(uint32_t(-5)).Raw(std::string("Nothing\0", 8)));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(VxFile_IsEndOfFile(file), 1);
    EXPECT_EQ(VxFile_GetNextObjectType(file), 0);
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(Structure, JunkIsPassedOverAndUnknownObjectsAreKept) {
    MfBytes bytes = BigEndian();
    bytes.Header().Object("junk", bytes.Data().U32(1)).Object("zzzz", bytes.Data().U32(2));
    bytes.Object("rset");
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(VxFile_GetNextObjectType(file), VxFourCC("zzzz"));
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), VxFourCC("ukbn"));
    EXPECT_EQ(VxObject_GetLeafType(read[1]), kVxTransformTypeReset);
}

TEST_F(Structure, SkippingABeginGroupSkipsTheWholeGroup) {
    MfBytes bytes = GroupOfThree(BigEndian());
    bytes.Object("rset");
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(VxFile_IsNextObjectOfType(file, VxFourCC("dspg")), 1);
    EXPECT_EQ(VxFile_SkipObject(file), 1);
    EXPECT_EQ(VxFile_GetNextObjectType(file), kVxTransformTypeReset);
}

} // namespace
