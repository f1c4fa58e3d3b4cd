// Objects of classes the library does not know: kept when read, written
// back in the file's form, and gathered on their parents as element 32.
#include "MetafileScene.h"
#include "MetafileWriteFixture.h"

#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/metafile/Unknown.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

class Unknowns : public MetafileWrite {
public:
    // The objects of a file written again in a mode.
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

    // Objects read, written in binary and read back describe the same
    // scene, and write the same bytes again.
    static void ExpectBinaryRoundTrip(const std::vector<TVxObject>& read, const std::string& label) {
        bool ok = false;
        const std::string written = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
        ASSERT_TRUE(ok) << label;
        std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok) << label;
        EXPECT_EQ(MfSceneText::Of(again), MfSceneText::Of(read)) << label;
        EXPECT_EQ(MfRoundTrip::Write(again, kVxFileModeNormal, &ok), written) << label;
        MfRoundTrip::Release(&again);
    }
};

TEST_F(Unknowns, ObjectsOfUnknownTypesSurviveReadingAndWriting) {
    const MfBytes five = Be().Raw(std::string("\x01\x02\x03\x04\x05\0\0\0", 8));
    MfBytes file = Be();
    file.Header();
    file.Object("type", Be().U32(uint32_t(-7)).Raw(std::string("Gizmo\0\0\0", 8)));
    file.U32(uint32_t(-7)).U32(8).Raw(five.bytes);
    file.Object("zzzz", Be().U32(1).U32(2));
    file.U32(uint32_t(-12)).U32(4).U32(9);
    const std::string written = Rewrite(file.bytes);
    // The undeclared type goes out under a declaration of its own.
    MfBytes expected = Be();
    expected.Header();
    expected.Object("type", Be().U32(uint32_t(-7)).Raw(std::string("Gizmo\0\0\0", 8)));
    expected.U32(uint32_t(-7)).U32(8).Raw(five.bytes);
    expected.Object("zzzz", Be().U32(1).U32(2));
    expected.Object("type", Be().U32(uint32_t(-12)).Raw(std::string("Unknown12Bin\0\0\0\0", 16)));
    expected.U32(uint32_t(-12)).U32(4).U32(9);
    EXPECT_EQ(written, expected.bytes);

    ASSERT_NE(Open(file.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(VxUnknown_GetType(read[0]), kEiTypeUnknownBinary);
    char* name = nullptr;
    EXPECT_EQ(VxUnknownBinary_GetTypeString(read[0], &name), 1);
    EXPECT_STREQ(name, "Gizmo");
    VxUnknownBinary_EmptyTypeString(&name);
    EXPECT_EQ(name, nullptr);
    TVxUnknownBinaryData data{};
    ASSERT_EQ(VxUnknownBinary_GetData(read[1], &data), 1);
    EXPECT_EQ(data.objectType, VxFourCC("zzzz"));
    EXPECT_EQ(data.size, 8u);
    EXPECT_EQ(data.byteOrder, 0u);
    EXPECT_EQ(VxUnknownBinary_EmptyData(&data), 1);
    EXPECT_EQ(data.contents, nullptr);
    TVxBoolean dirty = 0;
    EXPECT_EQ(VxUnknown_GetDirtyState(read[2], &dirty), 1);
    EXPECT_EQ(dirty, 1);
}

// An object of type 0 is written as nothing, however often it occurs: no
// Reference and no table entry points at bytes that were never written.
TEST_F(Unknowns, AnObjectOfTypeZeroMetTwiceIsWrittenAsNothingBothTimes) {
    // Read as a child of a box, where a container's padding may stand.
    MfBytes file = Be();
    file.Header().Object(
        "cntr", Be().Object("box ", Be().Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})).U32(0).U32(0));
    ASSERT_NE(Open(file.bytes), nullptr);
    std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxObject nothing = nullptr;
    ASSERT_EQ(EiSet_Get(read[0], kEiElementTypeUnknown, &nothing), 1);
    ASSERT_NE(nothing, nullptr);
    Keep(nothing);
    ASSERT_EQ(VxUnknown_GetType(nothing), kEiTypeUnknownBinary);
    const std::string written = Write(kVxFileModeNormal, [&](TVxViewObject v) {
        return VxObject_Submit(nothing, v) && VxObject_Submit(nothing, v);
    });
    MfBytes expected = Be();
    expected.Header();
    EXPECT_EQ(written, expected.bytes);
}

TEST_F(Unknowns, BytesReadLittleEndianGoOutUnchangedUnderTheirOrder) {
    MfBytes file = LittleEndian();
    file.Header().Object("zzzz", LittleEndian().Raw(std::string("\x01\x02\x03\x04\x05", 5)));
    const std::string big = Rewrite(file.bytes);
    EXPECT_EQ(big.substr(24),
              Be().Object("zzzz", Be().Raw(std::string("\x01\x02\x03\x04\x05\0\0\0", 8))).bytes);
    // In text the type, size and order come first: 12 + 8 bytes.
    const std::string text = Rewrite(file.bytes, kVxFileModeText);
    EXPECT_NE(text.find("UnknownBinary ( 2054847098 5 LittleEndian # byteOrder\n\t\t0x0102030405\n"),
              std::string::npos)
        << text;
    ASSERT_NE(Open(text), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxUnknownBinaryData data{};
    ASSERT_EQ(VxUnknownBinary_GetData(read[0], &data), 1);
    EXPECT_EQ(data.byteOrder, 1u);
    EXPECT_EQ(std::string(data.contents, data.size), std::string("\x01\x02\x03\x04\x05", 5));
    VxUnknownBinary_EmptyData(&data);
    EXPECT_EQ(Rewrite(text).substr(24), big.substr(24));
}

TEST_F(Unknowns, UnknownTextClassesKeepTheirBodies) {
    const std::string text = "3DMetafile ( 1 5 Normal toc> )\n"
                             "Gadget ( \"a ) b\" 1 2 ( 3 ( \"x\\\"y\" ) ) # note\n 4 )\n";
    const std::string written = Rewrite(text, kVxFileModeText);
    EXPECT_NE(written.find("Gadget (\n\t\t\"a ) b\" 1 2 ( 3 ( \"x\\\"y\" ) ) 4 )"), std::string::npos)
        << written;
    ASSERT_NE(Open(written), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxUnknownTextData data{};
    ASSERT_EQ(VxUnknownText_GetData(read[0], &data), 1);
    EXPECT_STREQ(data.objectName, "Gadget");
    EXPECT_STREQ(data.contents, "\"a ) b\" 1 2 ( 3 ( \"x\\\"y\" ) ) 4");
    TVxUnknownTextData foreign{data.objectName, strdup("x")};
    EXPECT_EQ(VxUnknownText_EmptyData(&foreign), 0);
    free(foreign.contents);
    EXPECT_EQ(VxUnknownText_EmptyData(&data), 1);
    // In binary the name and text are strings of an UnknownText object.
    const std::string binary = Rewrite(text);
    EXPECT_NE(binary.find("uktx"), std::string::npos);
    ASSERT_NE(Open(binary), nullptr);
    EXPECT_EQ(ReadAll().size(), 1u);
}

// An unknown text object goes to a binary file as an object of its own and
// reads back as the same object with its elements: one with an empty body
// as its name alone, one whose body is longer than a string's buffer whole.
TEST_F(Unknowns, UnknownTextGoesThroughABinaryFile) {
    std::string longBody;
    for (int i = 0; i < 700; ++i)
        longBody += std::to_string(i) + " ";
    longBody.pop_back();
    const struct {
        std::string text;
        std::string scene;
    } cases[] = {
        {"Container ( Widget ( ) DiffuseColor ( 0 1 0 ) )\n",
         "UnknownText(Widget [] e5:000000000000803f00000000 )\n"},
        {"Gadget ( " + longBody + " )\n", "UnknownText(Gadget [" + longBody + "] )\n"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        std::vector<TVxObject> read =
            MfRoundTrip::Read("3DMetafile ( 1 5 Normal > )\n" + c.text, kVxReadGroupWhole, 10, &ok);
        ASSERT_TRUE(ok);
        const std::string scene = MfSceneText::Of(read);
        EXPECT_EQ(scene, c.scene);
        const std::string binary = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
        ASSERT_TRUE(ok);
        std::vector<TVxObject> again = MfRoundTrip::Read(binary, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(again), scene);
        MfRoundTrip::Release(&again);
        MfRoundTrip::Release(&read);
    }
}

TEST_F(Unknowns, UnknownChildrenOfAShapeAreGatheredInElement32) {
    MfBytes file = Be();
    file.Header().Object("cntr", Be().Object("rset").Object("zzz1", Be().U32(1)).Object("zzz2", Be().U32(2)));
    ASSERT_NE(Open(file.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    TVxObject held = nullptr;
    ASSERT_EQ(EiSet_Get(read[0], kEiElementTypeUnknown, &held), 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(held), VxFourCC("grup"));
    TVxUns32 count = 0;
    VxGroup_CountObjects(held, &count);
    EXPECT_EQ(count, 2u);
    VxObject_Dispose(held);
}

// Several objects a shape does not take, a group among them, are gathered
// on it and go back one by one, each as it was read.
TEST_F(Unknowns, ObjectsGatheredOnAShapeAreWrittenBackOneByOne) {
    const MfBytes d = Be();
    MfBytes file = Be();
    file.Header().Object("cntr", d.Data()
                                     .Object("pnt ", Be().Floats({1, 2, 3}))
                                     .Object("zzz1", Be().U32(1))
                                     .Object("bgng", d.Data().Object("grup"))
                                     .Object("zzz2", Be().U32(2))
                                     .Object("endg")
                                     .Object("zzz3", Be().U32(3)));
    bool ok = false;
    std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 10, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read.size(), 1u);
    const std::string scene = MfSceneText::Of(read);
    EXPECT_NE(scene.find("e32:{UnknownBinary(type 2054847025 00000001 ) Group({UnknownBinary(type "
                         "2054847026 00000002 ) }) UnknownBinary(type 2054847027 00000003 ) }"),
              std::string::npos)
        << scene;
    for (const TVxUns32 mode : {TVxUns32(kVxFileModeNormal), TVxUns32(kVxFileModeText)}) {
        const std::string written = MfRoundTrip::Write(read, mode, &ok);
        ASSERT_TRUE(ok);
        std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(again), scene) << written;
        MfRoundTrip::Release(&again);
    }
    MfRoundTrip::Release(&read);
}

// Unknown objects of every kind in every place: at top level, as an
// explicit UnknownBinary and UnknownText, inside a group's container and
// among its members, beside a shape and inside an attribute set. Written in
// either form and read again, the scene is the same, each unknown where it
// was read.
TEST_F(Unknowns, EveryKindOfUnknownIsWrittenBackWhereItWasRead) {
    const MfBytes d = Be();
    MfBytes file = Be();
    file.Header();
    file.Object("zzz1", Be().U32(1).U32(2));
    file.Object("ukbn",
                Be().U32(VxFourCC("zzz2")).U32(5).U32(1).Raw(std::string("\x01\x02\x03\x04\x05\0\0\0", 8)));
    file.Object("uktx", Be().Raw(std::string("Gadget\0\0", 8)).Raw(std::string("1 2 ( 3 )\0\0\0", 12)));
    file.Object("bgng", d.Data().Object("grup").Object("zzz3", Be().U32(3)));
    file.Object("zzz4", Be().U32(4));
    file.Object("endg");
    file.Object("cntr", d.Data().Object("pnt ", Be().Floats({1, 2, 3})).Object("zzz5", Be().U32(5)));
    const MfBytes set = d.Data().Object(
        "cntr", d.Data().Object("attr").Object("kdif", Be().Floats({1, 0, 0})).Object("zzz6", Be().U32(6)));
    file.Object("cntr", d.Data().Object("trng", Be().Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})).Raw(set.bytes));

    bool ok = false;
    std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 100, &ok);
    ASSERT_TRUE(ok);
    const std::string scene = MfSceneText::Of(read);
    for (const char* kept : {"type 2054847025", "type 2054847026", "Gadget [1 2 ( 3 )]", "type 2054847027",
                             "type 2054847028", "type 2054847029", "type 2054847030"})
        EXPECT_NE(scene.find(kept), std::string::npos) << kept << " in\n" << scene;
    for (const TVxUns32 mode :
         {TVxUns32(kVxFileModeNormal), TVxUns32(kVxFileModeText), kVxFileModeNormal | kVxFileModeDatabase,
          kVxFileModeText | kVxFileModeStream}) {
        SCOPED_TRACE(mode);
        const std::string written = MfRoundTrip::Write(read, mode, &ok);
        ASSERT_TRUE(ok);
        std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 100, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(again), scene) << written;
        MfRoundTrip::Release(&again);
    }
    MfRoundTrip::Release(&read);

    // The same places in a text file, whose unknown classes stay text.
    const std::string text = "3DMetafile ( 1 5 Normal > )\n"
                             "Gizmo ( 1 2 )\n"
                             "BeginGroup ( Group ( ) Widget ( \"x\" ) )\n"
                             "Sprocket ( 3 )\n"
                             "EndGroup ( )\n"
                             "Container ( Point ( 1 2 3 ) Cog ( 4 ( 5 ) ) )\n"
                             "Container ( Triangle ( 0 0 0 1 0 0 0 1 0 ) Container ( AttributeSet ( ) "
                             "DiffuseColor ( 1 0 0 ) Lever ( 6 ) ) )\n";
    read = MfRoundTrip::Read(text, kVxReadGroupWhole, 100, &ok);
    ASSERT_TRUE(ok);
    const std::string textScene = MfSceneText::Of(read);
    for (const char* kept : {"Gizmo [1 2]", "Widget [\"x\"]", "Sprocket [3]", "Cog [4 ( 5 )]", "Lever [6]"})
        EXPECT_NE(textScene.find(kept), std::string::npos) << kept << " in\n" << textScene;
    const std::string written = MfRoundTrip::Write(read, kVxFileModeText, &ok);
    ASSERT_TRUE(ok);
    std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 100, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MfSceneText::Of(again), textScene) << written;
    MfRoundTrip::Release(&again);
    MfRoundTrip::Release(&read);
}

TEST_F(Unknowns, AnObjectClaimingMoreBytesThanTheFileHoldsIsRefusedAtOnce) {
    MfBytes bytes = Be();
    bytes.Header().Type("zzzz").U32(0xFFFFFFF0u).U32(1).U32(2);
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorReadBeyondObjectData);
}

TEST_F(Unknowns, AFileOfAnotherMajorVersionReadsAsUnknownObjects) {
    MfBytes file = Be();
    file.Object("3DMF", Be().U16(2).U16(0).U32(0).U32(0).U32(0)).Object("rset");
    ASSERT_NE(Open(file.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), kEiTypeUnknownBinary);
}

} // namespace

// A shader reads the objects of its container itself; an unknown object
// among them, which a binary file carries as an object of its own class,
// attaches itself to the shader there as it does in text.
TEST_F(Unknowns, AnUnknownTextOnAShaderReadsBackFromBinary) {
    const char* owners[] = {"NULLIllumination ( )", "LambertIllumination ( )", "PhongIllumination ( )"};
    for (const char* owner : owners) {
        bool ok = false;
        std::vector<TVxObject> read =
            MfRoundTrip::Read(std::string("3DMetafile ( 1 5 Normal > )\nContainer ( ") + owner +
                                  " Gadget ( 1 2 ) Gizmo ( ) )\n",
                              kVxReadGroupWhole, 10, &ok);
        ASSERT_TRUE(ok) << owner;
        const std::string scene = MfSceneText::Of(read);
        EXPECT_NE(scene.find("e32:{UnknownText(Gadget [1 2] ) UnknownText(Gizmo [] ) }"), std::string::npos)
            << scene;
        const std::string binary = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
        ASSERT_TRUE(ok) << owner;
        std::vector<TVxObject> again = MfRoundTrip::Read(binary, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok) << owner;
        EXPECT_EQ(MfSceneText::Of(again), scene);
        EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningNone) << owner;
        MfRoundTrip::Release(&again);
        MfRoundTrip::Release(&read);
    }
}

// An ordered group read with an unknown object is changed by the members
// added after it: each writing marks it Edited once, and the mark is not
// kept in the group, whose description the writings leave as read.
TEST_F(Unknowns, AGroupEditedSinceReadIsMarkedOnceInEachWriting) {
    bool ok = false;
    std::vector<TVxObject> read = MfRoundTrip::Read("3DMetafile ( 1 5 Normal > )\n"
                                                    "BeginGroup ( OrderedDisplayGroup ( ) Gadget ( ) )\n"
                                                    "Box ( )\nEndGroup ( )\n",
                                                    kVxReadGroupWhole, 10, &ok);
    ASSERT_TRUE(ok);
    const std::string scene = MfSceneText::Of(read, true);
    EXPECT_EQ(scene, "OrderedDisplayGroup(e32:{UnknownText(Gadget [] ) } {Box() })\n");
    for (TVxUns32 mode : {kVxFileModeNormal, kVxFileModeText, kVxFileModeText}) {
        const std::string written = MfRoundTrip::Write(read, mode, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(read, true), scene) << mode;
        if (mode == kVxFileModeText) {
            const size_t mark = written.find("Edited ( 1 )");
            EXPECT_NE(mark, std::string::npos) << written;
            EXPECT_EQ(written.find("Edited", mark + 1), std::string::npos) << written;
        }
        std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(again, true), scene) << mode;
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(VxShared_GetEditTrackingState(again[0]), kVxTrue) << mode;
        MfRoundTrip::Release(&again);
    }
    MfRoundTrip::Release(&read);
}

// An attribute read alone is kept unknown; held by a set, it goes out in the
// unknown-binary form, so that it reads back as the same unknown object and
// not as the set's own colour, in either byte order of the file it came from.
TEST_F(Unknowns, AnUnknownAttributeHeldByASetReadsBackUnknown) {
    for (MfBytes order : {BigEndian(), LittleEndian()}) {
        MfBytes file = order.Data();
        file.Header();
        file.Object("kdif", order.Data().Floats({0.25f, 0.5f, 1}));
        bool ok = false;
        std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 10, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0]->theClass, EiUnknownBinary_GetClass());
        TVxObject set = EiAttributeSet_New();
        ASSERT_EQ(EiUnknown_Attach(read[0], set), 1);
        const std::vector<TVxObject> held = {set};
        const std::string scene = MfSceneText::Of(held);
        for (TVxUns32 mode : {kVxFileModeNormal, kVxFileModeText}) {
            const std::string written = MfRoundTrip::Write(held, mode, &ok);
            ASSERT_TRUE(ok);
            std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(MfSceneText::Of(again, mode == kVxFileModeText), scene) << mode;
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(VxAttributeSet_Contains(again[0], kVxAttributeTypeDiffuseColor), kVxFalse) << mode;
            EXPECT_EQ(MfRoundTrip::Write(again, mode, &ok), written) << mode;
            MfRoundTrip::Release(&again);
        }
        VxObject_Dispose(set);
        MfRoundTrip::Release(&read);
    }
}

// An attribute array of a type no class registered stays unknown on its
// TriMesh; written into a file of the other byte order it goes out in the
// unknown-binary form, since its type read in that order names a class
// (DiffuseColor) and the array would be refused and lost.
TEST_F(Unknowns, AnUnknownAttributeArrayKeepsItsMeaningInTheOtherByteOrder) {
    const MfBytes le = LittleEndian();
    const MfBytes array =
        le.Data().Object("atar", le.Data().U32(0x05000000u).U32(0).U32(2).U32(0).U32(0).Floats({1, 2, 3}));
    MfBytes file = le.Data();
    file.Header();
    file.Raw(MfWrapped(le, MfMesh(le, 3, 1, false), {array}).bytes);
    bool ok = false;
    std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 10, &ok);
    ASSERT_TRUE(ok);
    const std::string scene = MfSceneText::Of(read);
    EXPECT_NE(scene.find("e32:{UnknownBinary(type 1635017074 "), std::string::npos) << scene;
    const std::string written = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
    ASSERT_TRUE(ok);
    std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MfSceneText::Of(again), scene);
    EXPECT_EQ(MfRoundTrip::Write(again, kVxFileModeNormal, &ok), written);
    MfRoundTrip::Release(&again);
    MfRoundTrip::Release(&read);
}

// An unknown text object read from a binary file may carry any name and
// body. One the text form carries under its own name goes out so; any other
// (a name the text reader would cut, take as a label or as a class of this
// library, a body of unbalanced parentheses or other spacing than a captured
// one) goes out as an UnknownText object of quoted strings, and every one
// reads back with the same name, the same body and its element.
TEST_F(Unknowns, AnUnknownTextOfAnyNameAndBodyComesBackFromText) {
    const auto string = [](const std::string& text) {
        std::string bytes = text + '\0';
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        return bytes;
    };
    const std::string longName(2000, 'x'), longBody(3000, '7');
    const struct {
        std::string name;
        const char* body; // none: the object holds its name alone
        bool plain;
    } cases[] = {
        {"Gadget", "1 2 ( \"a ) b\" )", true},
        {"Gadget Mark", nullptr, true},
        {"a(b", "1 2", false},
        {"a)b", "1 2", false},
        {"a#b", "1 2", false},
        {"a\tb", "1 2", false},
        {"a\nb", "1 2", false},
        {" a", "1 2", false},
        {"a ", "1 2", false},
        {"", "1 2", false},
        {"mark:", "1 2", false},
        {"BeginGroup", "1 2", false},
        {"UnknownText", nullptr, false},
        {longName, "1 2", false},
        {"Gadget", "1 ) 2", false},
        {"Gadget", "( 1", false},
        {"Gadget", "1  2", false},
        {"Gadget", "1 2 ", false},
        {"Gadget", "1(2)", false},
        {"Gadget", "\"a\\\"", false},
        {"Gadget", "# 1", false},
        {"Gadget", "", false},
        {"Gadget", longBody.c_str(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40) + " / " +
                     std::string(c.body != nullptr ? c.body : "-").substr(0, 40));
        const MfBytes d = Be();
        MfBytes file = Be();
        file.Header();
        MfBytes unknown = Be().Raw(string(c.name));
        if (c.body != nullptr)
            unknown.Raw(string(c.body));
        file.Object("cntr", d.Data().Object("uktx", unknown).Object("kdif", Be().Floats({0, 1, 0})));
        bool ok = false;
        std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 10, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(read.size(), 1u);
        const std::string scene = MfSceneText::Of(read, true);
        EXPECT_NE(scene.find("e5:"), std::string::npos) << scene;
        const std::string written = MfRoundTrip::Write(read, kVxFileModeText, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(written.find("UnknownText (") == std::string::npos, c.plain) << written;
        std::vector<TVxObject> again = MfRoundTrip::Read(written, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok) << written;
        EXPECT_EQ(MfSceneText::Of(again, true), scene) << written;
        ASSERT_EQ(again.size(), 1u);
        TVxUnknownTextData data{};
        ASSERT_EQ(VxUnknownText_GetData(again[0], &data), 1);
        EXPECT_EQ(data.objectName, c.name);
        EXPECT_EQ(data.contents != nullptr, c.body != nullptr);
        if (data.contents != nullptr && c.body != nullptr)
            EXPECT_STREQ(data.contents, c.body);
        EXPECT_EQ(VxUnknownText_EmptyData(&data), 1);
        EXPECT_EQ(MfRoundTrip::Write(again, kVxFileModeText, &ok), written);
        MfRoundTrip::Release(&again);
        MfRoundTrip::Release(&read);
    }
}

// An object standing where a class of this library reads none of its type
// (a BeginGroup or Container taken as the object a group opens with, a
// header) is kept unknown; written back under its type its bytes would be
// framed as that class, refused and lost, so it goes out in the
// unknown-binary form and reads back as the same unknown object.
TEST_F(Unknowns, AnObjectOfAClassThatReadsNoneOfItsTypeReadsBackUnknown) {
    struct Case {
        const char* name;
        MfBytes (*held)(const MfBytes& order);
    };
    const Case cases[] = {
        {"a BeginGroup whose group size is refused",
         [](const MfBytes& o) { return o.Data().Object("bgng", o.Data().Type("grup").U32(0x00FFFFFFu)); }},
        {"a Container of an attribute set",
         [](const MfBytes& o) { return o.Data().Object("cntr", o.Data().Object("rset")); }},
        {"a header", [](const MfBytes& o) { return o.Data().Header(); }},
    };
    for (const Case& c : cases) {
        for (const MfBytes& order : {BigEndian(), LittleEndian()}) {
            MfBytes file = order.Data();
            file.Header();
            file.Object("bgng", c.held(order));
            bool ok = false;
            std::vector<TVxObject> read = MfRoundTrip::Read(file.bytes, kVxReadGroupWhole, 10, &ok);
            ASSERT_EQ(read.size(), 1u) << c.name;
            ASSERT_EQ(read[0]->theClass, EiUnknownBinary_GetClass()) << c.name;
            ExpectBinaryRoundTrip(read, c.name);
            MfRoundTrip::Release(&read);
        }
    }
}

// An object an owner does not take stays on the owner (element 32), known or
// unknown, whether the owner's own reading met it or the reader's, as after
// a NUL in a text body; written back into the owner's container, it reads
// back there, and an attribute set or light the owner takes is taken on
// either road.
TEST_F(Unknowns, ObjectsAnOwnerDoesNotTakeReadBackWhereTheyWereRead) {
    using namespace std::string_literals;
    struct Case {
        std::string body;
        const char* scene;
    };
    const Case cases[] = {
        {"HighlightStyle(\x01\0Set())"s, "HighlightStyle(e32:{Set() } )\n"},
        {"HighlightStyle(\x01\0AttributeSet())"s, "HighlightStyle(hl:AttributeSet() )\n"},
        {"Container ( HighlightStyle ( ) Set ( ) AttributeSet ( ) Box ( ) )",
         "HighlightStyle(e32:{Set() Box() } hl:AttributeSet() )\n"},
        {"LambertIllumination(\x01\0Set())"s, "LambertIllumination(e32:{Set() } )\n"},
        {"Container ( PhongIllumination ( ) Box ( ) PointLight ( 0 0 0 1 1 1 1 ) Gadget ( ) )",
         "PhongIllumination(e32:{Box() UnknownText(Gadget [] ) } )\n"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        std::vector<TVxObject> read =
            MfRoundTrip::Read("3DMetafile ( 1 5 Normal > )\n" + c.body + "\n", kVxReadGroupWhole, 10, &ok);
        EXPECT_EQ(MfSceneText::Of(read), c.scene) << c.body;
        ExpectBinaryRoundTrip(read, c.body);
        MfRoundTrip::Release(&read);
    }
}
