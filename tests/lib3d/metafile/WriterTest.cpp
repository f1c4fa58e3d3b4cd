// Writing through a view: what the writing renderer and the writer make of
// objects, values, groups, pushes and pops, compared with hand-written bytes.
#include "MetafileWriteFixture.h"

#include "lib3d/core/EiStyle.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"
#include "lib3d/view/EiRenderer.h"
#include "lib3d/view/EiView.h"

#include <array>
#include <cstring>

namespace {

MfBytes Be() {
    return BigEndian();
}

// The mesh of MfMesh(3, 1): points 0, 1, 2 on the x axis, one triangle.
struct TestMesh {
    TVxTriMeshTriangleData triangle{{0, 1, 2}};
    Point3D points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    TVxTriMeshData data{};
    // The data points at the triangle and points of this same instance. A copied TestMesh would
    // still refer to the arrays of the one it was copied from, so use it where it was made.
    TestMesh() {
        data.numTriangles = 1;
        data.triangles = &triangle;
        data.numPoints = 3;
        data.points = points;
        // The box reaches x = 3 although the last point lies at 2. The written bytes have to equal
        // those of MfMesh(3, 1), so change the two together.
        data.bBox = {{0, 0, 0}, {3, 0, 0}, kVxFalse};
    }
};

// Expected bytes of an attribute set whose one attribute is the diffuse colour (1, 0, 0).
MfBytes SetOfRed() {
    return Be().Object("cntr", Be().Object("attr").Object("kdif", Be().Floats({1, 0, 0})));
}

using Writer = MetafileWrite;

TEST_F(Writer, AGeometryWithAnAttributeSetIsAContainerOfBoth) {
    TestMesh mesh;
    TVxAttributeSet set = Keep(VxAttributeSet_New());
    const ColorRGB red{1, 0, 0};
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red);
    mesh.data.triMeshAttributeSet = set;
    TVxObject object = Keep(VxTriMesh_New(&mesh.data));
    const MfBytes meshBytes = MfMesh(Be(), 3, 1, false);
    const std::string expected = Be().Object("cntr", Be().Raw(meshBytes.bytes).Raw(SetOfRed().bytes)).bytes;
    // A container adds 8 bytes to its contents, a type word and a size word, each of 4 bytes.
    EXPECT_EQ(expected.size(), 8 + meshBytes.bytes.size() + SetOfRed().bytes.size());
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(object, v); }), expected);
    // The fixture keeps what the callback returned in submitted and how the pass ended in status.
    // Both are needed, because a submit can succeed and the pass still fail at its end.
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(status, kVxViewStatusDone);
    // Submitted as data, with no object, the mesh is written the same.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxTriMesh_Submit(&mesh.data, v); }), expected);
}

// The begin group holds an object naming the group's class. Members follow it as siblings, not as
// its contents, and the empty end group closes the run, so a group without members is still a
// pair.
TEST_F(Writer, AGroupIsWrappedInABeginGroupAndClosedByAnEndGroup) {
    TestMesh mesh;
    TVxObject empty = Keep(VxDisplayGroup_New());
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(empty, v); }),
              Be().Object("bgng", Be().Object("dspg")).Object("endg").bytes);
    TVxObject group = Keep(VxGroup_New());
    VxGroup_AddObject(group, Keep(VxTriMesh_New(&mesh.data)));
    VxGroup_AddObject(group, Keep(VxTriMesh_New(&mesh.data)));
    const std::string meshBytes = MfMesh(Be(), 3, 1, false).bytes;
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(group, v); }),
              Be().Object("bgng", Be().Object("grup")).Raw(meshBytes).Raw(meshBytes).Object("endg").bytes);
}

TEST_F(Writer, ADisplayGroupCarriesItsStateUnlessItIsTheDefault) {
    TVxObject group = Keep(VxDisplayGroup_New());
    // The word in the file is not the mask in memory: 1 | 2 | 4 | 8 | 32 is 47, and 17 is written.
    // A group left in its default state, as in the test above, has no "dgst" at all.
    VxDisplayGroup_SetState(group, 1 | 2 | 4 | 8 | 32);
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(group, v); }),
              Be().Object("bgng", Be().Object("dspg").Object("dgst", Be().U32(17))).Object("endg").bytes);
    // A group that is not to be written is left out with its children.
    TestMesh mesh;
    TVxObject member = Keep(VxTriMesh_New(&mesh.data));
    VxGroup_AddObject(group, member);
    // This mask lacks 32, which the one above had. Not even the begin and end group are written,
    // so the mesh cannot turn up as a loose object.
    VxDisplayGroup_SetState(group, 1 | 4 | 8 | 16);
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(group, v); }), "");
}

TEST_F(Writer, APushAndAPopWriteADisplayGroupAroundWhatComesBetween) {
    TestMesh mesh;
    EXPECT_EQ(
        WriteObjects([&](TVxViewObject v) {
            // The chain stops at the first submit that fails, and its result becomes the
            // callback's. No group object exists here: the pair of calls alone yields the begin
            // and end group.
            return VxPush_Submit(v) && VxTriMesh_Submit(&mesh.data, v) && VxPop_Submit(v);
        }),
        Be().Object("bgng", Be().Object("dspg")).Raw(MfMesh(Be(), 3, 1, false).bytes).Object("endg").bytes);
    // A pop with nothing pushed writes nothing.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxPop_Submit(v); }), "");
    EXPECT_EQ(submitted, 0);
    // The output is empty and the callback's result is 0, so the caller learns of the unmatched
    // pop from the return value as well as from the error.
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorStackUnderflow);
}

TEST_F(Writer, TheWritingRenderersPopWithoutPushIsRefused) {
    WriteObjects([&](TVxViewObject v) {
        // Calls the renderer's own pop and goes round VxPop_Submit, so that the renderer's check
        // is what gets tested. The methods and private data are fetched inside the callback, while
        // the view is in its writing loop.
        const TVxRendererClassData* methods = EiView_GetLoopMethods(v);
        EXPECT_EQ(methods->pop(v, EiView_GetLoopRendererPrivate(v)), 0);
        EXPECT_EQ(EiError_Get(), kVxErrorStackUnderflow);
        EXPECT_STREQ(EiErrorManager_GetLastText(kEiErrorChannelError), "Nothing to pop in writing renderer");
        // The failed pop is expected, so the callback itself reports success.
        return 1;
    });
}

TEST_F(Writer, TheViewsDefaultAttributeSetIsNotWritten) {
    // The fixture's view is made here, ahead of WriteObjects, so that the blue default set is in
    // place when writing begins.
    view = VxView_New();
    TVxAttributeSet blue = Keep(VxAttributeSet_New());
    const ColorRGB color{0, 0, 1};
    VxAttributeSet_Add(blue, kVxAttributeTypeDiffuseColor, &color);
    ASSERT_EQ(VxView_SetDefaultAttributeSet(view, blue), 1);
    TVxAttributeSet set = Keep(VxAttributeSet_New());
    const ColorRGB red{1, 0, 0};
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red);
    // Only the submitted red set may appear. Blue bytes here would mean that the view's starting
    // state leaks into files.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxAttributeSet_Submit(set, v); }), SetOfRed().bytes);
}

TEST_F(Writer, StylesAndTransformsAreWrittenAsTheirObjects) {
    // The temporary array lives until the end of the full expression, so the pointer from data()
    // is valid for the whole call to VxRotateTransform_New.
    TVxObject rotate =
        Keep(VxRotateTransform_New(std::array<TVxRotateTransformData, 1>{{{kVxAxisY, 1.5f}}}.data()));
    // The method decides the layout. Constant writes three words and cuts 10.9 down to the integer
    // 10; world space writes its method and one float, leaving out the second value, so that
    // object is 8 bytes and not 12.
    const SubdivisionStyleData constant{kVxSubdivisionMethodConstant, 10.9f, 12};
    const SubdivisionStyleData world{kVxSubdivisionMethodWorldSpace, 0.5f, 0};
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) {
                  return VxObject_Submit(rotate, v) && VxSubdivisionStyle_Submit(&constant, v) &&
                         VxSubdivisionStyle_Submit(&world, v) && VxPickIDStyle_Submit(0xFFFFFFFFu, v) &&
                         VxObject_Submit(Keep(VxResetTransform_New()), v);
              }),
              Be().Object("rott", Be().U32(1).F32(1.5f))
                  .Object("sbdv", Be().U32(0).U32(10).U32(12))
                  .Object("sbdv", Be().U32(1).F32(0.5f))
                  .Object("pkid", Be().U32(0xFFFFFFFFu))
                  .Object("rset")
                  .bytes);
}

TEST_F(Writer, AStringOf1024CharactersIsRefused) {
    // The 1024 characters do not count the closing zero. Nothing is written, not even the object's
    // header.
    TVxObject text = Keep(VxCString_New(std::string(1024, 'a').c_str()));
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(text, v); }), "");
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorStringTooLong);
    TVxObject shorter = Keep(VxCString_New("abcd"));
    // "abcd" and its closing zero are 5 bytes, padded to 8. The expected string needs an explicit
    // length, since its constructor would otherwise stop at the first zero.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(shorter, v); }),
              Be().Object("strc", Be().Raw(std::string("abcd\0\0\0\0", 8))).bytes);
}

TEST_F(Writer, ARendererIsAnObjectOfItsClassWithNoData) {
    for (const TVxObjectType type : {VxFourCC("wrfr"), VxFourCC("gnrr")}) {
        TVxObject renderer = Keep(VxRenderer_NewFromType(type));
        ASSERT_NE(renderer, nullptr) << type;
        const std::string written =
            WriteObjects([&](TVxViewObject v) { return VxObject_Submit(renderer, v); });
        // The expected object is built under one type, and its first 4 bytes are then replaced by
        // the type under test. With no data, the whole object is 8 bytes: type and size 0.
        EXPECT_EQ(written, Be().Object("wrfr").bytes.replace(0, 4, Be().Word(uint32_t(type)).bytes)) << type;
        // WriteObjects returns the objects without a file header, so one has to be put in front
        // before they can be opened.
        ASSERT_NE(Open(Be().Header().bytes + written), nullptr);
        const std::vector<TVxObject> read = ReadAll();
        ASSERT_EQ(read.size(), 1u) << type;
        EXPECT_EQ(VxObject_GetLeafType(read[0]), type);
    }
}

TEST_F(Writer, AWritingRendererNeedsAFile) {
    view = VxView_New();
    TVxStorageObject storage = Keep(VxMemoryStorage_New(nullptr, 0));
    // A storage object alone is refused; the view wants a file object.
    EXPECT_EQ(VxView_StartWriting(view, storage), 0);
    EXPECT_EQ(ErrorText(), "Writing renderer requires a file object.");
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObjectType);
}

// A class of this test with a dynamic type: its 'trvs' does what the test
// sets, its 'writ' writes its 4-byte value.
enum class Traversal { Normal, Nothing, Twice, SubObjectFirst };
// The class methods are plain functions with no access to the fixture, so the test passes its
// choice through this global.
Traversal gTraversal = Traversal::Normal;
// Set by SetUp before any object of the class is made; Peek and Traverse rely on it.
ObjectClass* gCustomClass = nullptr;

// Fills the 4 bytes of private data, with 0 when there is no initial value.
TVxStatus iCustom_New(TVxObject, void* data, const void* init) {
    *static_cast<TVxUns32*>(data) = init != nullptr ? *static_cast<const TVxUns32*>(init) : 0;
    return 1;
}

const void* iCustom_Peek(TVxObject object) {
    return EiObject_GetPrivate(object, gCustomClass);
}

// Tells the view how many bytes the object will take and which data goes to iCustom_Write later.
// Nothing is written here. A 0 from the view is passed on at once, so that a refusal ends the
// submit.
TVxStatus iCustom_Traverse(TVxObject, const void* data, TVxObject view) {
    switch (gTraversal) {
    case Traversal::Nothing:
        return 1;
    case Traversal::Twice: {
        if (!EiView_SubmitWriteData(view, 4, data, nullptr))
            return 0;
        // The second submit is the one to be refused. Handing over EiMem_Free gives the copy away
        // on success alone, so after a refusal it must be freed here or it leaks.
        void* copy = EiMem_Allocate(4);
        if (!EiView_SubmitWriteData(view, 4, copy, EiMem_Free)) {
            EiMem_Free(copy);
            return 0;
        }
        return 1;
    }
    case Traversal::SubObjectFirst:
        // Offers a sub-object before the object has declared its own data, which is the wrong
        // order and is expected to fail.
        if (!EiView_SubmitSubObjectData(view, gCustomClass, 4, data, nullptr))
            return 0;
        return EiView_SubmitWriteData(view, 4, data, nullptr);
    default:
        return EiView_SubmitWriteData(view, 4, data, nullptr);
    }
}

// Must write exactly as many bytes as the traversal declared: one word, 4 bytes.
TVxStatus iCustom_Write(const void* data, TVxFileObject file) {
    return EiUns32_Write(*static_cast<const TVxUns32*>(data), file);
}

// No read method is offered, and this decides how the objects come back: the file's data is kept
// in unknown objects and not in Gadgets. Methods not listed here yield null.
TVxFunctionPointer iCustom_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iCustom_New);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iCustom_Peek);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iCustom_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iCustom_Write);
    default:
        return nullptr;
    }
}

class CustomClass : public Writer {
public:
    void SetUp() override {
        Writer::SetUp();
        // An earlier test may have left another traversal behind, as the global outlives the
        // fixture.
        gTraversal = Traversal::Normal;
        // Registration fills in type and reserves 4 bytes per object, the size that iCustom_New
        // writes. It follows the base SetUp.
        gCustomClass = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &type, "Gadget",
                                                        iCustom_MetaHandler, nullptr, 0, 4);
        ASSERT_NE(gCustomClass, nullptr);
        // Types given out at run time are negative, while a code of four ASCII characters is
        // positive, so the two cannot meet.
        ASSERT_LT(type, 0);
    }
    void TearDown() override { Writer::TearDown(); }
    TVxObject New(TVxUns32 value) { return Keep(EiObjectHierarchy_NewObject(gCustomClass, &value)); }
    TVxObjectType type = 0;
};

TEST_F(CustomClass, OneTypeDeclarationComesBeforeTheFirstObjectOfTheClass) {
    TVxObject first = New(5);
    TVxObject second = New(6);
    MfBytes expected = Be();
    // The declaration holds the type word and the name: "Gadget" and its closing zero are 7 bytes,
    // padded to 8.
    expected.Object("type", Be().U32(uint32_t(type)).Raw(std::string("Gadget\0\0", 8)));
    // A run-time type is no four-letter code, so the headers are laid out by hand: type, size 4,
    // value. The second object follows without another declaration.
    expected.U32(uint32_t(type)).U32(4).U32(5).U32(uint32_t(type)).U32(4).U32(6);
    EXPECT_EQ(WriteObjects(
                  [&](TVxViewObject v) { return VxObject_Submit(first, v) && VxObject_Submit(second, v); }),
              expected.bytes);
    // Read back, the declaration maps the file's type to the class of that name.
    ASSERT_NE(Open(BigEndian().Header().bytes + expected.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    // The class reads nothing: its objects are kept as unknown objects.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), VxFourCC("ukbn"));
}

TEST_F(CustomClass, AClassThatDeclaresNoDataIsNotWritten) {
    gTraversal = Traversal::Nothing;
    TVxObject gadget = New(5);
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(gadget, v); }), "");
    // Declaring no data is a valid choice and not a failure: the submit returns 1 and the file
    // gets neither the object nor its type declaration.
    EXPECT_EQ(submitted, 1);
}

TEST_F(CustomClass, DataSubmittedTwiceOrASubObjectFirstIsRefused) {
    for (Traversal traversal : {Traversal::Twice, Traversal::SubObjectFirst}) {
        gTraversal = traversal;
        TVxObject gadget = New(5);
        const std::string written = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(gadget, v); });
        // Looks for the value 5 as a big-endian word. The length is given because the string
        // begins with zeros. The value must be missing even for Twice, whose first submit was in
        // order.
        EXPECT_EQ(written.find(std::string("\0\0\0\x05", 4)), std::string::npos);
        EXPECT_EQ(submitted, 0);
        // Both mistakes end in the same error.
        EXPECT_EQ(VxError_Get(nullptr), kVxErrorNotInWriteMethod);
    }
}

TEST_F(Writer, AnEndOfPassWhoseFlushFailsIsAnError) {
    // Declared outside the callback, so the colour still exists if the queued pointer is used
    // after the callback has returned.
    const ColorRGB red{1, 0, 0};
    ObjectClass* color = EiObjectHierarchy_FindClassByType(VxFourCC("kdif"));
    WriteObjects([&](TVxViewObject v) {
        // Queued outside any preparation with a size its class does not fill.
        return VxXView_SubmitSubObjectData(v, color, 8, const_cast<ColorRGB*>(&red), nullptr);
    });
    // A diffuse colour is three floats, 12 bytes, which is more than the 8 declared. That shows
    // when the queue is written at the end of the pass, so the status is checked here and not the
    // callback's result.
    EXPECT_EQ(status, kVxViewStatusError);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorWriteBeyondObjectSize);
}

// A text file ends with the line end of its last object: no indentation of
// a line that never comes.
TEST_F(Writer, ATextFileEndsWithTheLineEndOfItsLastObject) {
    TVxObject rotate =
        Keep(VxRotateTransform_New(std::array<TVxRotateTransformData, 1>{{{kVxAxisY, 1.5f}}}.data()));
    // The empty list leaves a file of nothing but its header, which has to end with a line end as
    // well.
    for (const auto& objects : {std::vector<TVxObject>{}, std::vector<TVxObject>{rotate}}) {
        const std::string text = Write(kVxFileModeText, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << text;
    }
}

TEST_F(Writer, TextFilesNameClassesAndLayValuesOut) {
    TVxObject rotate =
        Keep(VxRotateTransform_New(std::array<TVxRotateTransformData, 1>{{{kVxAxisY, 1.5f}}}.data()));
    TVxAttributeSet set = Keep(VxAttributeSet_New());
    // An attribute other than a colour, so that the text below shows a single number by itself.
    const TVxUns32 highlight = 1;
    VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &highlight);
    const std::string text = Write(kVxFileModeText, [&](TVxViewObject v) {
        return VxObject_Submit(rotate, v) && VxAttributeSet_Submit(set, v);
    });
    // The first 24 characters end with the blank after Normal; the rest of the header line is left
    // out of the comparison.
    EXPECT_EQ(text.substr(0, 24), "3DMetafile ( 1 5 Normal ");
    // Text gives the axis by name, where the binary form of the same transform holds the word 1.
    // Each level of nesting adds one tab, and the closing bracket returns to the level of its
    // object.
    EXPECT_NE(text.find("Rotate ( Y # axis\n\t\t1.5 # radians\n\t)\n"), std::string::npos) << text;
    // An object without data closes on its own line, while a container breaks the line after its
    // opening bracket and blank.
    EXPECT_NE(text.find("Container ( \n\t\tAttributeSet ( )\n\t\tHighlightState ( 1 )\n\t)\n"),
              std::string::npos)
        << text;
}

} // namespace
