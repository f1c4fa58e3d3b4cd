// The vertex-based geometries and their attribute-set lists against
// hand-written files: read in either byte order and through text, written
// back byte for byte, degenerate and hostile data refused with its reason.
#include "MetafileWriteFixture.h"

#include "lib3d/geometry/VxGeometry.h"

namespace {

// The red component doubles as a marker: a test that reads colour.r back can tell which set ended
// up on which part.
MfBytes Set(const MfBytes& order, float red) {
    return order.Data().Object("cntr",
                               order.Data().Object("attr").Object("kdif", order.Data().Floats({red, 0, 0})));
}

// The number of indices is taken from the list itself, while entries and packing are written as
// given, so a caller can build a list that contradicts its geometry. Packing 0 is Include, 1 is
// Exclude. A "vasl" of 3 entries, Exclude, {2} has the body 3, 1, 1, 2, or 16 bytes.
MfBytes List(const MfBytes& order, const char (&type)[5], uint32_t entries, uint32_t packing,
             std::initializer_list<uint32_t> indices) {
    MfBytes data = order.Data();
    data.U32(entries).U32(packing).U32(uint32_t(indices.size()));
    for (uint32_t index : indices)
        data.U32(index);
    return order.Data().Object(type, data);
}

// Writes coordinates without a count, so callers put one in front where the layout has it. The x
// and y of the first four points are (0,0), (1,1), (2,4) and (3,2), because 9 % 7 is 2; no two
// points coincide.
MfBytes Points(const MfBytes& order, uint32_t count, float z = 0) {
    MfBytes data = order.Data();
    for (uint32_t i = 0; i < count; ++i)
        data.Floats({float(i), float(i * i % 7), z});
    return data;
}

// The geometry goes in first and the children follow in the order given. That order matters,
// because sets carry no index of their own and are matched to the preceding list by position.
MfBytes Wrapped(const MfBytes& order, const MfBytes& object, std::initializer_list<MfBytes> children) {
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

// Every layout of this family, in one byte order.
std::vector<MfBytes> Layouts(const MfBytes& o) {
    const MfBytes d = o.Data();
    // Tests below pick layouts by position: [2] is the triangle, [6] the general polygon and [7]
    // the polyhedron with an edge. Append new layouts at the end, or those tests will look at the
    // wrong geometry.
    std::vector<MfBytes> layouts;
    layouts.push_back(d.Data().Object("pnt ", d.Data().Floats({1, 2, 3})));
    // The list claims one set, for vertex 1. The second set is one more than the list asks for and
    // still has to survive the round trip.
    layouts.push_back(Wrapped(o, d.Data().Object("line", Points(o, 2)),
                              {List(o, "vasl", 2, 0, {1}), Set(o, 0.5f), Set(o, 0.25f)}));
    // Three vertices of which two carry sets: Exclude with the index of the third.
    layouts.push_back(Wrapped(o, d.Data().Object("trng", Points(o, 3)),
                              {List(o, "vasl", 3, 1, {2}), Set(o, 1), Set(o, 0.5f)}));
    // Four with two: Include with both indices.
    layouts.push_back(Wrapped(o, d.Data().Object("plyg", d.Data().U32(4).Raw(Points(o, 4).bytes)),
                              {List(o, "vasl", 4, 0, {1, 3}), Set(o, 1), Set(o, 0.5f)}));
    // Two vertices are the fewest a polygon is accepted with here; the refusal test below uses
    // one.
    layouts.push_back(d.Data().Object("plyg", d.Data().U32(2).Raw(Points(o, 2).bytes)));
    // All three segments with sets: Exclude with no index, 12 bytes.
    layouts.push_back(Wrapped(o, d.Data().Object("plyl", d.Data().U32(4).Raw(Points(o, 4).bytes)),
                              {List(o, "gasl", 3, 1, {}), Set(o, 1), Set(o, 0.5f), Set(o, 0.25f)}));
    MfBytes contours = d.Data();
    // The contours have 4 and 3 vertices, and the list counts through both, hence 7 entries. Index
    // 5 is vertex 5 - 4 = 1 of the second contour.
    contours.U32(2).U32(4).Raw(Points(o, 4).bytes).U32(3).Raw(Points(o, 3, 1).bytes);
    layouts.push_back(
        Wrapped(o, d.Data().Object("gpgn", contours),
                {d.Data().Object("gplh", d.Data().U32(2)), List(o, "vasl", 7, 0, {5}), Set(o, 1)}));
    MfBytes solid = d.Data();
    // Counts come first: 4 vertices, 1 edge, 2 triangles. After the points follow four words for
    // the edge, then four for each triangle: three vertex indices and a last word (1 and 6) that
    // is no index, so it may exceed the vertex count.
    solid.U32(4).U32(1).U32(2).Raw(Points(o, 4).bytes);
    solid.U32(0).U32(1).U32(0).U32(1);
    solid.U32(0).U32(1).U32(2).U32(1).U32(0).U32(2).U32(3).U32(6);
    layouts.push_back(
        Wrapped(o, d.Data().Object("plhd", solid), {List(o, "fasl", 2, 0, {1}), Set(o, 1), Set(o, 0.5f)}));
    MfBytes noEdges = d.Data();
    noEdges.U32(3).U32(0).U32(1).Raw(Points(o, 3).bytes).U32(0).U32(1).U32(2).U32(7);
    layouts.push_back(d.Data().Object("plhd", noEdges));
    MfBytes grid = d.Data();
    // A 2 x 2 grid has one cell, split into two triangles, which is why the face list has 2
    // entries.
    grid.U32(2).U32(2).Raw(Points(o, 4).bytes);
    layouts.push_back(Wrapped(o, d.Data().Object("trig", grid), {List(o, "fasl", 2, 0, {0}), Set(o, 0.75f)}));
    return layouts;
}

class VertexFormats : public MetafileWrite {
public:
    // Reads all objects of the file first and then submits them in the same order, checking for
    // errors in between so that a reading fault is not taken for a writing one. The result is
    // big-endian in normal mode, whatever byte order or text form came in.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        EXPECT_EQ(VxError_Get(nullptr), 0) << ErrorText();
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
    // The first object of a file of one object, or none, with what was posted.
    TVxObject ReadOne(const MfBytes& object) {
        // The header put in front is big-endian, so the object has to be built in that order too.
        if (Open(FileOf(BigEndian(), object)) == nullptr)
            return nullptr;
        return Keep(VxFile_ReadObject(file));
    }
};

TEST_F(VertexFormats, EachLayoutRoundTripsInBothByteOrdersAndThroughText) {
    // Both vectors come from the same function, so equal positions hold the same layout in the two
    // byte orders.
    const std::vector<MfBytes> big = Layouts(BigEndian()), little = Layouts(LittleEndian());
    for (size_t i = 0; i < big.size(); ++i) {
        const std::string bytes = FileOf(BigEndian(), big[i]);
        EXPECT_EQ(Rewrite(bytes), bytes) << i;
        // A little-endian file is compared with the big-endian bytes, since reading must swap
        // every word and writing does not restore the order read.
        EXPECT_EQ(Rewrite(FileOf(LittleEndian(), little[i])), bytes) << i;
        const std::string text = Rewrite(bytes, kVxFileModeText);
        EXPECT_EQ(Rewrite(text), bytes) << i << "\n" << text;
    }
}

TEST_F(VertexFormats, ReadObjectsCarryTheirPartSets) {
    const std::vector<MfBytes> layouts = Layouts(BigEndian());
    TVxObject triangle = ReadOne(layouts[2]);
    TVxTriangleData data{};
    ASSERT_EQ(VxTriangle_GetData(triangle, &data), 1);
    EXPECT_NE(data.vertices[0].attributeSet, nullptr);
    EXPECT_NE(data.vertices[1].attributeSet, nullptr);
    // Exclude names vertex 2, so the two sets fall to vertices 0 and 1 in turn.
    EXPECT_EQ(data.vertices[2].attributeSet, nullptr);
    VxTriangle_EmptyData(&data);

    TVxGeneralPolygonData polygon{};
    ASSERT_EQ(VxGeneralPolygon_GetData(ReadOne(layouts[6]), &polygon), 1);
    EXPECT_EQ(polygon.numContours, 2u);
    EXPECT_EQ(polygon.shapeHint, kVxGeneralPolygonShapeHintConvex);
    // Index 5 of the list, less the 4 vertices of the first contour, is vertex 1 here.
    EXPECT_NE(polygon.contours[1].vertices[1].attributeSet, nullptr);
    EXPECT_EQ(polygon.contours[1].vertices[0].attributeSet, nullptr);
    VxGeneralPolygon_EmptyData(&polygon);

    // An Include list with indices 1 and 3 over five entries.
    MfBytes five = BigEndian();
    five.U32(5).Raw(Points(BigEndian(), 5).bytes);
    TVxObject line = ReadOne(
        Wrapped(BigEndian(), BigEndian().Object("plyl", five),
                {List(BigEndian(), "vasl", 5, 0, {1, 3}), Set(BigEndian(), 1), Set(BigEndian(), 0.5f)}));
    TVxPolyLineData polyLine{};
    ASSERT_EQ(VxPolyLine_GetData(line, &polyLine), 1);
    for (TVxUns32 v = 0; v < 5; ++v)
        EXPECT_EQ(polyLine.vertices[v].attributeSet != nullptr, v == 1 || v == 3) << v;
    // Sets are handed out in index order: the second one, with red 0.5, belongs to the second
    // listed index, 3.
    ColorRGB colour{};
    VxAttributeSet_Get(polyLine.vertices[3].attributeSet, kVxAttributeTypeDiffuseColor, &colour);
    EXPECT_EQ(colour.r, 0.5f);
    VxPolyLine_EmptyData(&polyLine);

    const std::string text = Rewrite(FileOf(BigEndian(), layouts[7]), kVxFileModeText);
    EXPECT_NE(text.find("4 1 2 # numVertices numEdges numTriangles"), std::string::npos) << text;
}

TEST_F(VertexFormats, DegenerateAndHostileDataIsRefusedWithItsReason) {
    const MfBytes b = BigEndian();
    // The last two cases aim at size arithmetic. The polygon claims 0xFFFFFFFF vertices but holds
    // 24 bytes of points. For the polyhedron, 0x40000000 points of 12 bytes make 0x300000000,
    // which is 0 when cut to 32 bits, so a check done in 32 bits would let it pass.
    const struct {
        const char* name;
        MfBytes object;
        const char* error;
    } cases[] = {
        {"polygon of one vertex", b.Data().Object("plyg", b.Data().U32(1).Raw(Points(b, 1).bytes)),
         "Degenerate Polygon"},
        {"second contour of one vertex",
         b.Data().Object("gpgn",
                         b.Data().U32(2).U32(2).Raw(Points(b, 2).bytes).U32(1).Raw(Points(b, 1).bytes)),
         "Degenerate Polygon"},
        {"general polygon without contours", b.Data().Object("gpgn", b.Data().U32(0)),
         "GeneralPolygon has no contours"},
        {"polyhedron of two vertices", b.Data().Object("plhd", b.Data().U32(2).U32(0).U32(1)),
         "Degenerate Polyhedron"},
        {"polyhedron index outside its points",
         b.Data().Object("plhd",
                         b.Data().U32(3).U32(0).U32(1).Raw(Points(b, 3).bytes).U32(0).U32(1).U32(9).U32(0)),
         nullptr},
        {"count beyond the object",
         b.Data().Object("plyg", b.Data().U32(0xFFFFFFFFu).Raw(Points(b, 2).bytes)), nullptr},
        {"counts whose product overflows 32 bits",
         b.Data().Object("plhd", b.Data().U32(0x40000000u).U32(0x40000000u).U32(0x40000000u)), nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadOne(c.object), nullptr) << c.name;
        if (c.error != nullptr) {
            EXPECT_EQ(WarningText(), "Skipped for safety") << c.name;
        }
    }
    // Lists that do not fit their geometry.
    const MfBytes triangle = b.Data().Object("trng", Points(b, 3));
    // Four exclusions for three vertices, one of them index 3, which does not exist. The triangle
    // is still read and no error is posted.
    EXPECT_NE(ReadOne(Wrapped(b, triangle, {List(b, "vasl", 3, 1, {0, 1, 2, 3}), Set(b, 1)})), nullptr);
    EXPECT_EQ(ErrorText(), "");
    TVxTriangleData data{};
    // The indices 2, 1 run backwards and one set follows where two are named. The triangle
    // survives, and vertex 2 is left without a set.
    TVxObject read = ReadOne(Wrapped(b, triangle, {List(b, "vasl", 3, 0, {2, 1}), Set(b, 1)}));
    ASSERT_EQ(VxTriangle_GetData(read, &data), 1);
    EXPECT_EQ(data.vertices[2].attributeSet, nullptr);
    VxTriangle_EmptyData(&data);
    // Too few sets, and a non-set among them.
    read = ReadOne(Wrapped(b, triangle, {List(b, "vasl", 3, 0, {0, 2}), b.Data().Object("rset")}));
    EXPECT_EQ(WarningText(), "Expected more objects in list");
    // A face list inside a general polygon is ignored.
    MfBytes contour = b.Data();
    contour.U32(1).U32(3).Raw(Points(b, 3).bytes);
    // The container is read even so, which keeps a misplaced list from costing the geometry.
    read = ReadOne(Wrapped(b, b.Data().Object("gpgn", contour), {List(b, "fasl", 1, 0, {0}), Set(b, 1)}));
    EXPECT_NE(read, nullptr);
    // Every cut of every layout is read or refused.
    for (const MfBytes& layout : Layouts(b)) {
        const std::string bytes = FileOf(b, layout);
        // A step of 3 is no divisor of the 4-byte words, so the cuts fall at word borders as well
        // as inside words; the first cut leaves an empty file. No result is expected, just that
        // reading comes to an end.
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            if (Open(bytes.substr(0, cut)) != nullptr)
                ReadAll();
            // Runs after a failed Open too, so that each cut starts without the file and objects
            // of the one before.
            Release();
        }
    }
}

} // namespace
