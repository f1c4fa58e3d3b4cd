// The formats of styles, transforms, groups, attribute elements and TriMesh,
// read from hand-written binary and text objects.
#include "MetafileReadFixture.h"
#include "MetafileFixture.h"
#include "MetafileScene.h"

#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiString.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Unknown.h"

namespace {

// Reads single objects from hand-built big-endian binary or text and checks the resulting fields,
// error or warning. The Formats tests go through a whole file and VxFile_ReadObject, so they also
// see how a damaged object is skipped and reading goes on. The FormatData tests hand the bytes of
// one object straight to the read method of its class, where the reason for a refusal can still be
// read as text. Be and Mesh build the bytes for both.
class Formats : public MetafileRead {
public:
    // The first object of a file of one header and the objects given.
    TVxObject ReadFirst(const std::string& objects, bool text = false) {
        // Callers write only the objects; the header put in front decides whether the file is read
        // as text or as binary.
        const std::string header =
            text ? std::string("3DMetafile ( 1 5 Normal toc> )\n") : BigEndian().Header().bytes;
        // Null comes back both when the file does not open and when no object could be read, so a
        // test that expects null also checks the error.
        if (Open(header + objects) == nullptr)
            return nullptr;
        return Keep(VxFile_ReadObject(file));
    }
    TVxObject ReadText(const std::string& objects) { return ReadFirst(objects, true); }
};

// Each call starts an empty builder, so nested calls build the contents of an object apart from
// the object around it.
MfBytes Be() {
    return BigEndian();
}

TEST_F(Formats, SubdivisionStylesReadTheirMethodAndCounts) {
    // Method 0 stores c1 and c2 as integers, while methods 1 and 2 store a single float. The c2
    // they lack is expected to be 0.
    const struct {
        const char* name;
        std::string object;
        SubdivisionStyleData expected;
    } cases[] = {
        {"constant", Be().Object("sbdv", Be().U32(0).U32(10).U32(12)).bytes, {0, 10, 12}},
        {"world space", Be().Object("sbdv", Be().U32(1).F32(0.5f)).bytes, {1, 0.5f, 0}},
        {"screen space text", "SubdivisionStyle ( ScreenSpace 20 )", {2, 20, 0}},
    };
    for (const auto& c : cases) {
        // The first letter tells the forms apart: text begins with the capital S of
        // SubdivisionStyle, binary with the small s of sbdv.
        TVxObject style = ReadFirst(c.object, c.object[0] == 'S');
        ASSERT_NE(style, nullptr) << c.name;
        SubdivisionStyleData data{};
        ASSERT_EQ(VxSubdivisionStyle_GetData(style, &data), 1);
        EXPECT_EQ(data.method, c.expected.method) << c.name;
        EXPECT_EQ(data.c1, c.expected.c1) << c.name;
        EXPECT_EQ(data.c2, c.expected.c2) << c.name;
    }
}

TEST_F(Formats, SubdivisionStylesOutsideTheirLimitsAreRefused) {
    // Method 0 needs both counts to be at least 1, the other two need c1 above 0. The cases sit at
    // or just under these limits.
    const struct {
        const char* name;
        std::string object;
        TVxError error;
    } cases[] = {
        {"constant c2 0", Be().Object("sbdv", Be().U32(0).U32(10).U32(0)).bytes, kVxErrorValueNotComputable},
        {"screen space c1 0", Be().Object("sbdv", Be().U32(2).F32(0)).bytes, kVxErrorValueNotComputable},
        {"world space c1 -1", Be().Object("sbdv", Be().U32(1).F32(-1)).bytes, kVxErrorValueNotComputable},
    };
    for (const auto& c : cases) {
        // A value outside the limits ends the read with null and an error, unlike the unknown
        // method below, which costs only a warning.
        EXPECT_EQ(ReadFirst(c.object), nullptr) << c.name;
        EXPECT_EQ(VxError_Get(nullptr), c.error) << c.name;
    }
    // An unknown method is a damaged object: skipped, and the next object read.
    TVxObject next = ReadFirst(Be().Object("sbdv", Be().U32(3).F32(1)).Object("rset").bytes);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(next), kVxTransformTypeReset);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

TEST_F(Formats, OneValueStylesReadTheirValue) {
    // With all 32 bits set, a value passed through a signed or narrower type would not come back
    // the same.
    TVxObject pickID = ReadFirst(Be().Object("pkid", Be().U32(0xFFFFFFFFu)).bytes);
    ASSERT_NE(pickID, nullptr);
    TVxUns32 id = 0;
    VxPickIDStyle_Get(pickID, &id);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    TVxObject parts = ReadText("PickPartsStyle ( Face )");
    ASSERT_NE(parts, nullptr);
    // Starts at 9 so that a getter that writes nothing does not leave a plausible 0 behind.
    TVxPickParts value = 9;
    VxPickPartsStyle_Get(parts, &value);
    EXPECT_EQ(value, kVxPickPartsMaskFace);
    TVxObject fill = ReadText("FillStyle ( Points )");
    ASSERT_NE(fill, nullptr);
    TVxFillStyle filled = 9;
    VxFillStyle_Get(fill, &filled);
    EXPECT_EQ(filled, kVxFillStylePoints);
}

// The first attribute set of a highlight style's container is its highlight
// set; an object the style does not take stays on the style where it was
// read, as a shape keeps such objects.
TEST_F(Formats, AHighlightStyleTakesTheAttributeSetOfItsContainer) {
    MfBytes mesh = Be();
    // The mesh stands before the attribute set in the container, so the style has to find its set
    // behind an object it does not take.
    mesh.Raw(MfMesh(Be(), 3, 1, false).bytes);
    MfBytes set = Be();
    set.Object("cntr", Be().Object("attr").Object("kdif", Be().Floats({1, 0, 0})));
    TVxObject style =
        ReadFirst(Be().Object("cntr", Be().Object("high").Raw(mesh.bytes).Raw(set.bytes)).bytes);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningNone);
    // A find result of 0 means the scene text begins with these words, so the mesh is listed among
    // the style's own elements.
    EXPECT_EQ(MfSceneText::Of({style}).find("HighlightStyle(e32:{TriMesh("), 0u) << MfSceneText::Of({style});
    TVxAttributeSet highlight = nullptr;
    ASSERT_EQ(VxHighlightStyle_Get(style, &highlight), 1);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(VxAttributeSet_Contains(highlight, kVxAttributeTypeDiffuseColor), 1);
    // The getter gives the caller a reference of its own, which has to be given back.
    VxObject_Dispose(highlight);
}

// An unknown object in a highlight style's container stays on the style,
// where a writer puts the unknown objects a style holds.
TEST_F(Formats, AHighlightStyleKeepsTheUnknownObjectsOfItsContainer) {
    TVxObject style = ReadFirst(Be().Object("cntr", Be().Object("high").Object("zzzz", Be().U32(7))).bytes);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(VxWarning_Get(nullptr), 0);
    Object* held = nullptr;
    // The style files the unknown object under one element type meant for such objects, so it is
    // looked up like any other element of a set.
    ASSERT_EQ(EiSet_Get(style, kEiElementTypeUnknown, &held), 1);
    ASSERT_NE(held, nullptr);
    TVxUnknownBinaryData data{};
    EXPECT_EQ(VxUnknownBinary_GetData(held, &data), 1);
    EXPECT_EQ(data.objectType, VxFourCC("zzzz"));
    // Releases what VxUnknownBinary_GetData put into data; held is a separate reference and is
    // disposed on its own.
    VxUnknownBinary_EmptyData(&data);
    VxObject_Dispose(held);
}

// Element data in a highlight style's container, before or after its set,
// is the style's own, and stays so through a binary file.
TEST_F(Formats, AHighlightStyleTakesTheElementsOfItsContainer) {
    // The inner set has a specular colour and the style itself a diffuse one, so the two owners
    // can be told apart.
    const std::string set = "Container ( AttributeSet ( ) SpecularColor ( 1 1 1 ) )";
    for (const std::string& body : {"DiffuseColor ( 1 0 0 ) " + set, set + " DiffuseColor ( 1 0 0 )"}) {
        bool ok = false;
        std::vector<TVxObject> read =
            MfRoundTrip::Read("3DMetafile ( 1 5 Normal > )\nContainer ( HighlightStyle ( ) " + body + " )\n",
                              kVxReadGroupWhole, 10, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(EiSet_Contains(read[0], kVxAttributeTypeDiffuseColor), kVxTrue) << body;
        // The colour must be stored as a real attribute and not be kept as an unknown object as
        // well.
        EXPECT_EQ(EiSet_Contains(read[0], kEiElementTypeUnknown), kVxFalse) << body;
        TVxAttributeSet highlight = nullptr;
        ASSERT_EQ(VxHighlightStyle_Get(read[0], &highlight), 1);
        EXPECT_NE(highlight, nullptr) << body;
        if (highlight != nullptr)
            VxObject_Dispose(highlight);
        // The scene text is taken before writing and compared with that of the objects read back,
        // so a colour lost or moved to the other owner would show.
        const std::string scene = MfSceneText::Of(read);
        const std::string binary = MfRoundTrip::Write(read, kVxFileModeNormal, &ok);
        ASSERT_TRUE(ok);
        std::vector<TVxObject> again = MfRoundTrip::Read(binary, kVxReadGroupWhole, 10, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(MfSceneText::Of(again), scene);
        // Neither list was passed to Keep, so both are released here, in each round of the loop.
        MfRoundTrip::Release(&again);
        MfRoundTrip::Release(&read);
    }
}

TEST_F(Formats, TransformsReadTheirFields) {
    TVxObject rotate = ReadFirst(Be().Object("rott", Be().U32(1).F32(1.5f)).bytes);
    ASSERT_NE(rotate, nullptr);
    TVxRotateTransformData data{};
    ASSERT_EQ(VxRotateTransform_GetData(rotate, &data), 1);
    EXPECT_EQ(data.axis, kVxAxisY);
    EXPECT_EQ(data.radians, 1.5f);
    // A # comment runs to the end of its line, so the line breaks are needed for the value and the
    // closing bracket to be seen.
    TVxObject text = ReadText("Rotate ( Y # axis\n 1.5 # radians\n )");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(VxRotateTransform_GetData(text, &data), 1);
    EXPECT_EQ(data.axis, kVxAxisY);
    TVxObject reset = ReadText("Reset ( )");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(reset), kVxTransformTypeReset);
}

TEST_F(Formats, DisplayGroupStateFlagsBecomeStateBits) {
    // With None the state is 1 | 4 | 8 | 16 | 32. Inline adds 2, DoNotPick takes away 16 and
    // DoNotDraw takes away 1, so two of the flags work by clearing a bit. Inline | DoNotPick thus
    // gives 61 + 2 - 16 = 47.
    const struct {
        const char* flags;
        TVxDisplayGroupState state;
    } cases[] = {
        {"Inline | DoNotPick", 1 | 2 | 4 | 8 | 32},
        {"DoNotDraw", 4 | 8 | 16 | 32},
        {"None", 1 | 4 | 8 | 16 | 32},
    };
    for (const auto& c : cases) {
        TVxObject group = ReadText(std::string("BeginGroup ( DisplayGroup ( ) DisplayGroupState ( ") +
                                   c.flags + " ) )\nEndGroup ( )\n");
        ASSERT_NE(group, nullptr) << c.flags;
        TVxDisplayGroupState state = 0;
        ASSERT_EQ(VxDisplayGroup_GetState(group, &state), 1);
        EXPECT_EQ(state, c.state) << c.flags;
    }
    // Only display groups have a state: the element is refused in a light group.
    TVxObject lights = ReadText("BeginGroup ( LightGroup ( ) DisplayGroupState ( Inline ) )\nEndGroup ( )\n");
    ASSERT_NE(lights, nullptr);
    // The group itself is still delivered; only the element inside it is dropped, with a warning.
    EXPECT_EQ(VxObject_GetLeafType(lights), kVxGroupTypeLight);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

TEST_F(Formats, AttributeElementsGoIntoTheirSet) {
    TVxObject set = ReadText("Container ( AttributeSet ( ) HighlightState ( 1 ) Normal ( 0 0 1 ) "
                             "SurfaceUV ( 0.5 1 ) SpecularControl ( 8 ) )");
    ASSERT_NE(set, nullptr);
    TVxUns32 highlight = 0;
    // The same getter fills an integer, a vector or a float, so the variable passed must have the
    // type that belongs to the attribute.
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight), 1);
    EXPECT_EQ(highlight, 1u);
    Vector3D normal{};
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeNormal, &normal), 1);
    EXPECT_EQ(normal.z, 1.0f);
    TVxFloat32 control = 0;
    // SpecularControl comes last, after SurfaceUV, so finding its value also shows that the
    // elements before it were read to their ends.
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeSpecularControl, &control), 1);
    EXPECT_EQ(control, 8.0f);
}

TEST_F(Formats, EditedOneMarksItsParent) {
    for (TVxUns32 value : {0u, 1u}) {
        TVxObject set =
            ReadFirst(Be().Object("cntr", Be().Object("attr").Object("edit", Be().U32(value))).bytes);
        ASSERT_NE(set, nullptr);
        // The edit object is not an element to look up: its one word becomes the edit tracking
        // state of the set around it, for 0 as well as for 1.
        EXPECT_EQ(VxShared_GetEditTrackingState(set), TVxBoolean(value)) << value;
    }
}

TEST_F(Formats, AnAttributeElementOutsideASetIsRefused) {
    TVxObject text = ReadText("Container ( CString ( \"name\" ) DiffuseColor ( 1 0 0 ) )");
    ASSERT_NE(text, nullptr);
    // The string survives without the colour, since a string is no set and cannot hold an
    // attribute.
    EXPECT_EQ(VxObject_GetLeafType(text), kVxStringTypeCString);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

// Builds a complete TriMesh object, type and size included; with edge set it holds one edge that
// touches no triangle.
MfBytes Mesh(TVxUns32 numPoints, TVxUns32 numTriangles, bool edge) {
    return MfMesh(Be(), numPoints, numTriangles, edge);
}

TEST_F(Formats, TriMeshIndicesAreAsNarrowAsTheirCounts) {
    // The width of a stored index follows from the count it refers to. The points step from 254 to
    // 255 and on to 70000, more than 16 bits can count, and the 255 triangles do the same for the
    // edge's triangle indices.
    const struct {
        TVxUns32 points, triangles;
    } cases[] = {{3, 1}, {254, 2}, {255, 2}, {10, 255}, {70000, 1}};
    for (const auto& c : cases) {
        TVxObject mesh = ReadFirst(Mesh(c.points, c.triangles, true).bytes);
        ASSERT_NE(mesh, nullptr) << c.points << " " << c.triangles;
        TVxTriMeshData data{};
        ASSERT_EQ(VxTriMesh_GetData(mesh, &data), 1);
        EXPECT_EQ(data.numPoints, c.points);
        EXPECT_EQ(data.numTriangles, c.triangles);
        // The corners of the built mesh count upwards and wrap at the number of points. For 10
        // points and 255 triangles the last corner is (765 - 1) % 10 = 4.
        EXPECT_EQ(data.triangles[c.triangles - 1].pointIndices[2], (3 * c.triangles - 1) % c.points);
        ASSERT_EQ(data.numEdges, 1u);
        EXPECT_EQ(data.edges[0].pointIndices[1], 1u);
        // No triangle on this side of the edge: the mark must come back as a full -1, however
        // narrow the stored index was.
        EXPECT_EQ(data.edges[0].triangleIndices[0], -1);
        EXPECT_EQ(data.edges[0].triangleIndices[1], -1);
        // The points follow the index arrays in the data, so reading an index at the wrong width
        // would shift them and change this value.
        EXPECT_EQ(data.points[c.points - 1].x, float(c.points - 1));
        EXPECT_EQ(data.bBox.max.x, float(c.points));
        VxTriMesh_EmptyData(&data);
    }
}

// A class's own read methods over the data of an object (its bytes after
// the type and size), to see what they refuse and how.
class FormatData : public MetafileTest {
public:
    void Over(const MfBytes& object) {
        // Drops the four bytes of the type and the four of the size, which the file reader would
        // otherwise have consumed.
        const std::string data = object.bytes.substr(8);
        // The length of the data is also given as the size of the object, so a read past it counts
        // as reading beyond the object.
        OpenRead(data, kVxFileForm_BinaryBig, TVxUns32(data.size()));
    }
    // The object the class of the object's type reads from its data.
    TVxStatus Read(const MfBytes& object) {
        Over(object);
        // The class is looked up by the type in the bytes, so the registered read method runs and
        // not one picked by the test.
        ObjectClass* read = EiObjectHierarchy_FindClassByType(TVxObjectType(iType(object)));
        TVxObject made = EiClassIO_CallRead(read, file);
        // Only success or failure matters to the callers, so the object made is disposed at once.
        if (made != nullptr)
            EiObject_Dispose(made);
        return made != nullptr;
    }
    // The element data the class of the object's type reads into a parent.
    TVxStatus ReadInto(const MfBytes& object, TVxObject parent) {
        Over(object);
        // No object is made here: the class puts its data into the parent, and the status tells
        // whether the parent took it.
        return EiClassIO_CallReadData(EiObjectHierarchy_FindClassByType(TVxObjectType(iType(object))), parent,
                                      file);
    }
    static std::string ErrorText() { return EiErrorManager_GetLastText(kEiErrorChannelError); }
    static std::string WarningText() { return EiErrorManager_GetLastText(kEiErrorChannelWarning); }

private:
    static uint32_t iType(const MfBytes& object) {
        // Read as unsigned because a plain char may be signed, and a byte above 127 would then
        // spread its sign over the higher bytes. The first letter lands in the top byte, as in
        // kdif, where k becomes 0x6B000000.
        const auto* b = reinterpret_cast<const unsigned char*>(object.bytes.data());
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
};

using TriMeshData = FormatData;

TEST_F(FormatData, RefusalsNameTheirReason) {
    // These are the reasons as the class gives them. For method 3 and the degenerate meshes, a
    // read through a file shows only the warning that an object was skipped.
    const struct {
        MfBytes object;
        TVxError error;
        const char* text;
    } cases[] = {
        {Be().Object("sbdv", Be().U32(0).U32(10).U32(0)), kVxErrorValueNotComputable,
         "c1 and c2 must be >= 1."},
        {Be().Object("sbdv", Be().U32(2).F32(0)), kVxErrorValueNotComputable, "c1 must be > 0."},
        {Be().Object("sbdv", Be().U32(3).F32(1)), kVxErrorTextParse, "Subdivision Style Method"},
        {MfMesh(Be(), 2, 1, false), kVxErrorInvalidFileData, "Degenerate Trimesh"},
        {MfMesh(Be(), 3, 0, false), kVxErrorInvalidFileData, "Degenerate Trimesh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.object), 0) << c.text;
        EXPECT_EQ(EiError_Get(), c.error) << c.text;
        EXPECT_EQ(ErrorText(), c.text);
    }
}

TEST_F(FormatData, ElementsGoOnlyWhereTheyBelong) {
    TVxObject lights = EiLightGroup_New();
    // Both misplaced elements answer 0, but they report differently: the display group state
    // leaves an error, the colour below only a warning.
    EXPECT_EQ(ReadInto(Be().Object("dgst", Be().U32(1)), lights), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorSubObjectUnattached);
    EXPECT_EQ(ErrorText(), "DisplayGroupState");
    TVxObject text = EiCString_New("x");
    EXPECT_EQ(ReadInto(Be().Object("kdif", Be().Floats({1, 0, 0})), text), 0);
    EXPECT_EQ(EiWarning_Get(), kVxWarningUnexpectedObjectSkipped);
    EXPECT_EQ(WarningText(), "Reading element of a set");
    EiObject_Dispose(lights);
    EiObject_Dispose(text);
}

TEST_F(TriMeshData, DegenerateOrOutOfRangeMeshesAreRefused) {
    const auto Read = [this](const MfBytes& object) { return FormatData::Read(object); };
    MfBytes badPoint = Mesh(3, 1, false);
    // Past the 8 bytes of type and size, 24 bytes precede the indices, which take one byte each
    // here. With 3 points the valid indices are 0 to 2, so 3 is the first one outside.
    badPoint.bytes[8 + 24 + 2] = 3; // the third index of the triangle
    MfBytes badTriangle = Mesh(3, 1, true);
    // The added 3 passes the triangle's corners and the 2 passes the edge's two points. With one
    // triangle only index 0 exists, so 1 is out of range.
    badTriangle.bytes[8 + 24 + 3 + 2] = 1; // a triangle index of the edge
    MfBytes huge = Mesh(3, 1, false);
    // Byte 16 of the data is the top byte of the big-endian point count, which turns 3 into
    // 0x10000003.
    huge.bytes[8 + 16] = 0x10; // 0x10000003 points
    const struct {
        const char* name;
        MfBytes object;
        TVxError error;
    } cases[] = {
        {"two points", Mesh(2, 1, false), kVxErrorInvalidFileData},
        {"no triangles", Mesh(3, 0, false), kVxErrorInvalidFileData},
        {"point index", badPoint, kVxErrorInvalidFileData},
        {"triangle index", badTriangle, kVxErrorInvalidFileData},
        {"more points than the data holds", huge, kVxErrorReadBeyondObjectData},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.object), 0) << c.name;
        EXPECT_EQ(EiError_Get(), c.error) << c.name;
    }
    // The undamaged mesh is accepted, so the refusals above come from the changed bytes or counts.
    EXPECT_EQ(Read(Mesh(3, 1, true)), 1);
}

TEST_F(Formats, ABadTriMeshIsSkippedAndTheNextObjectRead) {
    // The class refuses a mesh of two points, yet the reader still finds the start of the object
    // behind it.
    TVxObject next = ReadFirst(Mesh(2, 1, false).bytes + Be().Object("rset").bytes);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(VxObject_GetLeafType(next), kVxTransformTypeReset);
    EXPECT_EQ(VxWarning_Get(nullptr), kVxWarningUnexpectedObjectSkipped);
}

} // namespace
