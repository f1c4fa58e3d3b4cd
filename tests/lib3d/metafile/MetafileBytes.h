// Hand-written 3DMF fixtures: the bytes of binary objects in either byte
// order, spelt out value by value, and a corpus of small files in both
// binary orders and in text for the tests and the fuzzer's seeds.
#pragma once

#include "lib3d/core/Vx.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Values in one byte order; a four-character type is a 32-bit value.
struct MfBytes {
    // Chosen once and handed on by Data(), so an object and the data nested in it agree. Raw()
    // does not check that appended bytes were made in the same order.
    bool little;
    std::string bytes;

    // Writes the low size bytes of value: 0x0105 in two bytes gives 01 05 big-endian and 05 01
    // little-endian. Higher bits are dropped, which is how 0xFFFFFFFF becomes FF or FFFF in a
    // narrow field. Keep size within 1 to 4, because a shift of 32 or more is undefined.
    MfBytes& Word(uint32_t value, int size = 4) {
        for (int i = 0; i < size; ++i) {
            const int shift = little ? 8 * i : 8 * (size - 1 - i);
            bytes.push_back(char((value >> shift) & 0xFF));
        }
        return *this;
    }
    MfBytes& U8(uint32_t value) { return Word(value, 1); }
    MfBytes& U16(uint32_t value) { return Word(value, 2); }
    MfBytes& U32(uint32_t value) { return Word(value); }
    // The parameter is a reference to five chars, four letters and the terminator, so a literal of
    // another length does not compile. Short codes therefore carry a space, as in "box ".
    MfBytes& Type(const char (&code)[5]) { return Word(uint32_t(VxFourCC(code))); }
    MfBytes& F32(float value) {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number, so 1.0f goes out as 3F 80 00 00
        // in big-endian order.
        std::memcpy(&bits, &value, 4);
        return Word(bits);
    }
    MfBytes& Floats(std::initializer_list<float> values) {
        for (float v : values)
            F32(v);
        return *this;
    }
    // Adds no size and no padding; the caller must pass whole objects or whole values.
    MfBytes& Raw(const std::string& raw) {
        bytes += raw;
        return *this;
    }
    // An object: its type, the size of its data, the data.
    MfBytes& Object(const char (&type)[5], const MfBytes& data = {}) {
        // The size counts the data alone, not the eight bytes of type and size, so an empty object
        // takes eight bytes with size 0. Only data.bytes is read, so the byte order of the default
        // argument has no effect.
        Type(type);
        U32(uint32_t(data.bytes.size()));
        return Raw(data.bytes);
    }
    // The header of version 1.5 in Normal mode with no table of contents.
    MfBytes& Header(uint32_t flags = 0) {
        // The data is 2 + 2 + 4 + 4 + 4 = 16 bytes, which makes the whole header 24 bytes;
        // MfShared relies on that figure for its positions. The last two words are a 64-bit
        // pointer of zero, which reads the same in either order.
        return Object("3DMF", Data().U16(1).U16(5).U32(flags).U32(0).U32(0));
    }
    // An empty value list in the same byte order, for an object's data.
    MfBytes Data() const { return MfBytes{little, {}}; }
};

inline MfBytes BigEndian() {
    return MfBytes{false, {}};
}
inline MfBytes LittleEndian() {
    return MfBytes{true, {}};
}

// A TriMesh of numPoints points at x = 0, 1, 2 ..., a triangle per three
// indices (wrapping round), and with edge one edge from point 0 to point 1
// with no triangle on either side; indices as wide as the counts ask.
inline MfBytes MfMesh(const MfBytes& order, TVxUns32 numPoints, TVxUns32 numTriangles, bool edge,
                      float firstX = 0) {
    // The width grows at 255, not 256, which keeps the all-ones value free: 254 items have indices
    // 0 to 253, and FF can still mean none.
    const int pointSize = numPoints <= 254 ? 1 : numPoints <= 65534 ? 2 : 4;
    // Used only for the edge's two triangle fields, and chosen apart from the point width, so one
    // edge can mix widths.
    const int triangleSize = numTriangles <= 254 ? 1 : numTriangles <= 65534 ? 2 : 4;
    MfBytes data = order.Data();
    // Counts of triangles, triangle attribute types, edges, edge attribute types, points and
    // vertex attribute types. The attribute counts are zero, so the mesh needs no attribute arrays
    // beside it.
    data.U32(numTriangles).U32(0).U32(edge ? 1 : 0).U32(0).U32(numPoints).U32(0);
    // With 4 points and 2 triangles the indices are 0 1 2 and 3 0 1. The test for no points avoids
    // a remainder by zero and writes index 0 instead.
    for (TVxUns32 t = 0; t < numTriangles; ++t)
        for (TVxUns32 k = 0; k < 3; ++k)
            data.Word(numPoints != 0 ? (3 * t + k) % numPoints : 0, pointSize);
    // Word() cuts the all-ones value to the triangle width, FF or FFFF, which marks a missing
    // triangle. Point index 1 is written whatever numPoints is, so an edge wants at least two
    // points.
    if (edge)
        data.Word(0, pointSize)
            .Word(1, pointSize)
            .Word(0xFFFFFFFFu, triangleSize)
            .Word(0xFFFFFFFFu, triangleSize);
    for (TVxUns32 p = 0; p < numPoints; ++p)
        data.Floats({firstX + float(p), 0, 0});
    // The two corners of the bounding box, then its flag, which the text form spells as False.
    data.Floats({0, 0, 0, float(numPoints), 0, 0}).U32(0);
    // Object() returns a reference into the temporary from Data(); returning by value copies it
    // before that temporary ends.
    return order.Data().Object("tmsh", data);
}

// A display group of three one-triangle meshes between BeginGroup and EndGroup.
inline MfBytes MfGroupOfThree(const MfBytes& order) {
    MfBytes bytes = order.Data();
    // The group's class is nested in the opening object, whose size is thus 8. The members are not
    // nested: they follow as siblings until the closing object.
    bytes.Object("bgng", order.Data().Object("dspg"));
    // Each mesh starts at its own x, so the members can be told apart and their order checked.
    for (float x : {1.0f, 2.0f, 3.0f})
        bytes.Raw(MfMesh(order, 3, 1, false, x).bytes);
    return bytes.Object("endg");
}

// A container of an object and its children.
inline MfBytes MfWrapped(const MfBytes& order, const MfBytes& object,
                         std::initializer_list<MfBytes> children) {
    // The object must come first, as the children belong to it. The container's size covers them
    // all with their own headers: an empty object with one child of 8 data bytes gives 8 + 16 =
    // 24.
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

// A header, then one object of nearly every class the formats know, with
// their part lists, caps, shared parts and image elements.
inline MfBytes MfClasses(const MfBytes& o) {
    const MfBytes d = o.Data();
    // Held by value on purpose: the chain ends in a reference to a temporary, so binding a
    // reference here would leave it dangling.
    const MfBytes set =
        d.Data().Object("cntr", d.Data().Object("attr").Object("kdif", d.Data().Floats({1, 0, 0})));
    MfBytes file = o.Data();
    file.Header();
    file.Object("pnt ", d.Data().Floats({1, 2, 3}));
    // The list before the sets reads: 3 vertices, packing 1, one index, 2. Packing 1 lists the
    // vertices left out, so vertex 2 has no set and the two sets go to vertices 0 and 1.
    file.Raw(MfWrapped(o, d.Data().Object("trng", d.Data().Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})),
                       {d.Data().Object("vasl", d.Data().U32(3).U32(1).U32(1).U32(2)), set, set})
                 .bytes);
    file.Object("plyl", d.Data().U32(2).Floats({0, 0, 0, 1, 1, 1}));
    file.Raw(MfWrapped(o, d.Data().Object("gpgn", d.Data().U32(1).U32(3).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})),
                       {d.Data().Object("gplh", d.Data().U32(2))})
                 .bytes);
    // Three counts for points, edges and triangles, then the points. The edge joins points 0 and 1
    // with triangle 0 on one side and none on the other; the triangle's three indices and one more
    // word end the data.
    file.Object("plhd", d.Data()
                            .U32(3)
                            .U32(1)
                            .U32(1)
                            .Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})
                            .U32(0)
                            .U32(1)
                            .U32(0)
                            .U32(0xFFFFFFFFu)
                            .U32(0)
                            .U32(1)
                            .U32(2)
                            .U32(7));
    file.Object("box ");
    // The inner container ties the set to the cap object; placed directly among the children, it
    // would belong to the cylinder.
    file.Raw(
        MfWrapped(o,
                  d.Data().Object("cyln", d.Data().Floats({0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1})),
                  {d.Data().Object("caps", d.Data().U32(3)), MfWrapped(o, d.Data().Object("icas"), {set})})
            .bytes);
    file.Object("elps", d.Data().Floats({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f}));
    file.Raw(MfWrapped(o, d.Data().Object("pntl", d.Data().Floats({1, 2, 3, 1, 0, 0}).U32(1)),
                       {d.Data().Object("lght", d.Data().U32(1).Floats({0.5f, 1, 1, 1}))})
                 .bytes);
    file.Object("spot", d.Data().Floats({0, 0, 5, 0, 0, -1}).U32(0).Floats({0, 1, 0, 0.5f, 0.75f}).U32(3));
    file.Raw(MfWrapped(o, d.Data().Object("vana", d.Data().Floats({1, 1.5f})),
                       {d.Data().Object("cmrg", d.Data().Floats({0.01f, 100}))})
                 .bytes);
    file.Raw(MfWrapped(o, d.Data().Object("phil"), {d.Data().Object("shdr", d.Data().U32(1).U32(0))}).bytes);
    MfBytes pixmap = d.Data();
    // Two pixels of 32 bits make a row of 8 bytes, and the single row is the two words at the end.
    // Being written as words, the image bytes differ between the orders: 01 02 03 04 or 04 03 02
    // 01.
    pixmap.U32(2).U32(1).U32(8).U32(32).U32(0).U32(0).U32(0).U32(0x01020304u).U32(0x05060708u);
    file.Raw(MfWrapped(o, d.Data().Object("txsu"), {d.Data().Object("txpm", pixmap)}).bytes);
    MfBytes mipmap = d.Data();
    // After four leading words come two levels, each a width, height, row bytes and offset: 2 x 1
    // with 8 bytes at offset 0, and 1 x 1 with 4 bytes at offset 8.
    mipmap.U32(1).U32(0).U32(0).U32(0).U32(2).U32(1).U32(8).U32(0).U32(1).U32(1).U32(4).U32(8);
    // The image shared by both levels: 8 + 4 = 12 bytes, so three words.
    mipmap.U32(1).U32(2).U32(3);
    file.Object("txmm", mipmap);
    // Order 2 with 2 points of four coordinates needs 2 + 2 = 4 knots, the closing 0 0 1 1.
    file.Object("nrbc", d.Data().U32(2).U32(2).Floats({0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1}));
    file.Raw(MfWrapped(o, d.Data().Object("vwhn"),
                       {d.Data().Object("ambn"), d.Data().Object("imdm", d.Data().U32(64).U32(48)),
                        d.Data().Object("imcc", d.Data().Floats({1, 0, 0, 0}))})
                 .bytes);
    // The sixth count announces one vertex attribute type; the array beside the mesh in the
    // container supplies it, one float for each of the three points.
    MfBytes mesh = d.Data();
    mesh.U32(1).U32(0).U32(0).U32(0).U32(3).U32(1).U8(0).U8(1).U8(2).U8(0);
    mesh.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0}).U32(0);
    file.Raw(
        MfWrapped(o, d.Data().Object("tmsh", mesh),
                  {d.Data().Object("atar", d.Data().U32(4).U32(0).U32(2).U32(0).U32(0).Floats({1, 2, 3}))})
            .bytes);
    // A code used by none of the objects above; its size still lets a reader step over it.
    file.Object("zzzz", d.Data().U32(5));
    return file;
}

// One attribute set shared by two meshes through a table of contents.
// A file pointer (64 bits) in a byte order.
inline MfBytes MfPointer(const MfBytes& o, uint32_t position) {
    // Word() stops at 32 bits, so the pointer is two words with the high one zero, and their order
    // has to be swapped by hand. Position 24 ends in 18 big-endian and starts with 18
    // little-endian.
    return o.little ? o.Data().U32(position).U32(0) : o.Data().U32(0).U32(position);
}

// The first container holds the set itself and the second only reference 1, which the table
// resolves to a position. Positions are summed from the sizes of what comes before, so anything
// inserted earlier in the file must be added to those sums.
inline MfBytes MfShared(const MfBytes& o) {
    const MfBytes d = o.Data();
    const std::string mesh = MfMesh(o, 3, 1, false).bytes;
    const MfBytes set =
        d.Data().Object("cntr", d.Data().Object("attr").Object("kdif", d.Data().Floats({1, 0, 0})));
    MfBytes body = o.Data();
    body.Object("cntr", d.Data().Raw(mesh).Raw(set.bytes));
    body.Object("cntr", d.Data().Raw(mesh).Object("rfrn", d.Data().U32(1)));
    // File header, the first container's type and size, then the mesh: 24 + 8 + 99 = 131. This is
    // where the set's own container starts, not the attribute set inside it.
    const uint32_t setAt = 24 + 8 + uint32_t(mesh.size());
    MfBytes file = o.Data();
    // Header() writes a zero pointer, so the header is built by hand here. The body must be
    // complete first, as its length gives the table's position: 24 + 262 = 286.
    file.Object("3DMF",
                d.Data().U16(1).U16(5).U32(0).Raw(MfPointer(o, 24 + uint32_t(body.bytes.size())).bytes));
    file.Raw(body.bytes);
    MfBytes table = d.Data();
    // No further table, two seeds, entry type 1, entry size 16 and one entry.
    table.U32(0).U32(0).U32(2).U32(0xFFFFFFFFu).U32(1).U32(16).U32(1);
    // Must match the declared entry size: 4 for the reference, 8 for the position and 4 for the
    // type make 16. The reference number is the one the second container names.
    table.U32(1).Raw(MfPointer(o, setAt).bytes).Type("attr");
    return file.Object("toc ", table);
}

struct MfFixture {
    // Not owned; the corpus fills it with string literals, which outlive every fixture.
    const char* name;
    std::string bytes;
};

// A Mesh: a square of two triangles and a square face with a hole, with a
// vertex list, a face list, a corner and an edge, each with its set.
inline MfBytes MfEditableMesh(const MfBytes& o) {
    const MfBytes d = o.Data();
    // The lambda's deduced return type drops the reference, so each call gives a copy. The red
    // value differs per call, which shows where each set ended up.
    const auto set = [&](float r) {
        return d.Data().Object("cntr", d.Data().Object("attr").Object("kdif", d.Data().Floats({r, 0, 1})));
    };
    MfBytes data = d.Data();
    // Vertices 0 to 3, the first square; the seven on the next line are 4 to 10, which completes
    // the count of 11.
    data.U32(11).Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    data.Floats({2, 0, 0, 6, 0, 0, 6, 4, 0, 2, 4, 0, 3, 1, 0, 3, 3, 0, 5, 3, 0});
    // Three faces and one extra contour, so four index lists follow.
    data.U32(3).U32(1);
    data.U32(3).U32(0).U32(1).U32(2).U32(3).U32(0).U32(2).U32(3);
    // A negative count marks a contour of the face before it: -3 introduces the triangular hole 8
    // 9 10 in the square 4 5 6 7.
    data.U32(4).U32(4).U32(5).U32(6).U32(7).U32(uint32_t(-3)).U32(8).U32(9).U32(10);
    MfBytes body = d.Data();
    body.Object("mesh", data);
    // Packing 0 lists the vertices that do have a set: of 11, only vertex 1.
    body.Object("vasl", d.Data().U32(11).U32(0).U32(1).U32(1)).Raw(set(0.1f).bytes);
    // Packing 1 lists the faces left out, so face 2 has none and the two sets go to faces 0 and 1.
    // The number of sets after a list must agree with it.
    body.Object("fasl", d.Data().U32(3).U32(1).U32(1).U32(2)).Raw(set(0.2f).bytes).Raw(set(0.3f).bytes);
    body.Object("crnr", d.Data().U32(1).U32(0).U32(1).U32(1)).Raw(set(0.4f).bytes);
    // Vertices 2 and 0 are the diagonal shared by the two triangles of the first square.
    body.Object("edge", d.Data().U32(1).U32(2).U32(0)).Raw(set(0.5f).bytes);
    // No list precedes this set, so it belongs to the mesh as a whole.
    body.Raw(set(0.6f).bytes);
    return d.Data().Object("cntr", body);
}

// Small files of every kind of object the reader knows, each in both
// binary byte orders, and their text forms.
inline std::vector<MfFixture> MetafileCorpus() {
    std::vector<MfFixture> corpus;
    for (const MfBytes& order : {MfBytes{false, {}}, MfBytes{true, {}}}) {
        const MfBytes d = order.Data();
        MfBytes set = order.Data();
        set.Object("cntr", d.Data()
                               .Object("attr")
                               .Object("kdif", d.Data().Floats({0.5f, 0.25f, 1}))
                               .Object("nrml", d.Data().Floats({0, 0, 1})));
        MfBytes meshWithSet = order.Data();
        meshWithSet.Object("cntr", d.Data().Raw(MfMesh(order, 4, 2, true).bytes).Raw(set.bytes));
        MfBytes scene = order.Data();
        // This group stays open over everything up to the second closing object; the lights group
        // inside opens and closes at once. The closings must balance, and the final reset lies
        // outside both groups.
        scene.Header().Object("bgng", d.Data().Object("dspg").Object("dgst", d.Data().U32(17)));
        scene.Object("rott", d.Data().U32(1).F32(1.5f)).Object("trns", d.Data().Floats({1, 2, 3}));
        scene.Object("sbdv", d.Data().U32(0).U32(10).U32(12)).Object("pkid", d.Data().U32(7));
        scene.Raw(meshWithSet.bytes);
        scene.Object("cntr", d.Data().Object("high").Raw(set.bytes));
        scene.Object("bgng", d.Data().Object("lghg")).Object("endg");
        scene.Object("endg").Object("rset");
        corpus.push_back({order.little ? "scene-le" : "scene-be", scene.bytes});
        MfBytes group = order.Data();
        group.Header().Raw(MfGroupOfThree(order).bytes);
        corpus.push_back({order.little ? "group-le" : "group-be", group.bytes});
        MfBytes wide = order.Data();
        // 255 is the first count that needs two bytes, so both point indices and the no-triangle
        // marks are wide here. The object after the mesh is found only if the mesh's size is
        // right.
        wide.Header().Raw(MfMesh(order, 255, 255, true).bytes).Object("junk", d.Data().U32(0));
        corpus.push_back({order.little ? "wide-le" : "wide-be", wide.bytes});
        // A grid in a container with its set, a bitmap marker and a pixmap marker.
        MfBytes grid = d.Data();
        grid.U32(2).U32(2).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
        MfBytes bitmap = d.Data();
        // Nine pixels need two bytes a row, so two rows take 4 bytes: FF 80 twice in big-endian
        // order.
        bitmap.Floats({1, 2, 3}).U32(4).U32(5).U32(9).U32(2).U32(2).U32(0).U32(0xFF80FF80u);
        MfBytes pixmap = d.Data();
        pixmap.Floats({0, 0, 0}).U32(0).U32(0).U32(1).U32(2).U32(4).U32(32).U32(0).U32(0).U32(1);
        // Raw bytes, so this image is the same in both orders. The explicit length 8 matches two
        // rows of 4 bytes.
        pixmap.Raw(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        MfBytes polygonal = order.Data();
        polygonal.Header().Object("cntr", d.Data().Object("trig", grid).Raw(set.bytes));
        polygonal.Object("mrkr", bitmap).Object("mrkp", pixmap);
        corpus.push_back({order.little ? "polygonal-le" : "polygonal-be", polygonal.bytes});
        // This and the shared fixture are whole files already, while the editable mesh below still
        // needs a header.
        corpus.push_back({order.little ? "classes-le" : "classes-be", MfClasses(order).bytes});
        corpus.push_back({order.little ? "shared-le" : "shared-be", MfShared(order).bytes});
        MfBytes editable = order.Data();
        editable.Header().Raw(MfEditableMesh(order).bytes);
        corpus.push_back({order.little ? "mesh-le" : "mesh-be", editable.bytes});
    }
    // The mesh refers to the set before the set appears. The table names it SET1> but the label is
    // set1:, so it resolves only when case is ignored.
    corpus.push_back({"shared-text",
                      "3DMetafile ( 1 5 Normal toc> )\n"
                      "Container ( TriMesh ( 1 0 0 0 3 0 0 1 2 0 0 0 1 0 0 2 0 0 0 0 0 2 0 0 False )\n"
                      " Reference ( 1 ) )\n"
                      "set1:\nContainer ( AttributeSet ( ) DiffuseColor ( 0 1 0 ) )\n"
                      "Gadget ( 1 ( 2 \"x\" ) )\n"
                      "toc:\nTableOfContents ( next> 2 -1 1 16 1 1 SET1> AttributeSet )\n"});
    // Covers comments inside an object, flags joined by a bar, a closing parenthesis within quotes
    // and escaped quotes; none of these may end an object early.
    corpus.push_back({"scene-text",
                      "3DMetafile ( 1 5 Normal tableofcontents0> )\n"
                      "BeginGroup ( DisplayGroup ( ) DisplayGroupState ( Inline | DoNotPick ) )\n"
                      "Rotate ( Y # axis\n 1.5 # radians\n )\n"
                      "SubdivisionStyle ( WorldSpace 0.5 )\n"
                      "Container ( AttributeSet ( ) DiffuseColor ( 0.5 0.25 1 ) "
                      "HighlightState ( 1 ) Edited ( 1 ) )\n"
                      "Container ( HighlightStyle ( ) Reset ( ) Container ( AttributeSet ( ) "
                      "SpecularColor ( 1 1 1 ) ) )\n"
                      "label1:\nPickPartsStyle ( Face )\n"
                      "EndGroup ( )\n"
                      "Unknown ( \"a ) b\" 1 2 ( 3 ) )\n"
                      "CString ( \"text \\\"quoted\\\"\" )\n"});
    // The line break after the comment is needed, or the comment would swallow the indices. The
    // edge writes its missing triangles as 255, the one-byte mark.
    corpus.push_back({"mesh-text", "3DMetafile(1 5 Stream toc>)\n"
                                   "Container ( TriMesh ( 1 0 1 0 3 0 # counts\n"
                                   " 0 1 2\n 0 1 255 255\n 0 0 0 1 0 0 0 1 0\n 0 0 0 1 1 0 False )\n"
                                   " AttributeSet ( ) AmbientCoefficient ( 0.5 ) )\n"});
    return corpus;
}

// A TriMesh grid of columns x rows squares, two triangles each, over
// (columns + 1) x (rows + 1) points whose coordinates are not round numbers,
// with vertex normals and UVs in AttributeArray objects when attributes is
// set (the UVs with a use flag for every point). A whole file, in binary of
// either byte order, or in text with numbers that read back exactly.
struct MfGrid {
    TVxUns32 columns;
    TVxUns32 rows;
    bool attributes;

    // Points are numbered row by row: 2 columns and 1 row give 6 points, 0 to 2 in the first row
    // and 3 to 5 in the second.
    TVxUns32 Points() const { return (columns + 1) * (rows + 1); }
    TVxUns32 Triangles() const { return 2 * columns * rows; }
    float X(TVxUns32 p) const { return float(p % (columns + 1)) * 0.1f - 3.3f; }
    float Y(TVxUns32 p) const { return float(p / (columns + 1)) * 0.07f + 1.0f / 3.0f; }
    // Scattered but repeatable, so both forms of a grid hold the same heights. Point 1 gives 7919
    // % 1013 = 828, and 828 / 977 is about 0.847; unsigned wrapping for large p is well defined.
    float Z(TVxUns32 p) const { return float((p * 7919u) % 1013u) / 977.0f; }
    // The three corners of triangle t.
    void Corners(TVxUns32 t, TVxUns32 corner[3]) const {
        // Triangles 2s and 2s + 1 split square s along the diagonal from a to b + 1, both turning
        // the same way. With 2 columns, triangle 2 is 1 2 5 and triangle 3 is 1 5 4. Zero columns
        // would divide by zero, but then there are no triangles to ask for.
        const TVxUns32 square = t / 2, c = square % columns, r = square / columns;
        const TVxUns32 a = r * (columns + 1) + c, b = a + columns + 1;
        const TVxUns32 odd = t % 2;
        corner[0] = a;
        corner[1] = odd ? b + 1 : a + 1;
        corner[2] = odd ? b : b + 1;
    }
    static int Width(TVxUns32 count) { return count <= 254 ? 1 : count <= 65534 ? 2 : 4; }

    std::string Binary(bool little) const {
        const MfBytes order{little, {}};
        const int width = Width(Points());
        MfBytes data = order.Data();
        // The 64 spare bytes cover the counts, box and flag, 24 + 24 + 4 = 52. Widening to size_t
        // before multiplying keeps large grids from overflowing 32 bits.
        data.bytes.reserve(size_t(Triangles()) * 3 * size_t(width) + size_t(Points()) * 12 + 64);
        // The last count must equal the number of attribute arrays added below.
        data.U32(Triangles()).U32(0).U32(0).U32(0).U32(Points()).U32(attributes ? 2 : 0);
        for (TVxUns32 t = 0; t < Triangles(); ++t) {
            TVxUns32 corner[3];
            Corners(t, corner);
            for (const TVxUns32 index : corner)
                data.Word(index, width);
        }
        for (TVxUns32 p = 0; p < Points(); ++p)
            data.Floats({X(p), Y(p), Z(p)});
        data.Floats({X(0), Y(0), 0, X(Points() - 1), Y(Points() - 1), 1}).U32(0);
        MfBytes body = order.Data();
        body.Object("tmsh", data);
        if (attributes) {
            MfBytes normals = order.Data();
            // Attribute type, a zero, 2 for a vertex attribute, the place in the mesh's list and
            // whether use flags are present. The UVs take place 1 and do have flags.
            normals.U32(3).U32(0).U32(2).U32(0).U32(0);
            for (TVxUns32 p = 0; p < Points(); ++p)
                normals.Floats({Z(p), -0.5f, 0.25f});
            MfBytes uvs = order.Data();
            uvs.U32(1).U32(0).U32(2).U32(1).U32(1);
            // Points 0, 3, 6 and so on are flagged unused, yet their values still follow, so the
            // value array keeps one entry per point.
            for (TVxUns32 p = 0; p < Points(); ++p)
                uvs.U8(p % 3 != 0 ? 1 : 0);
            for (TVxUns32 p = 0; p < Points(); ++p)
                uvs.Floats({Y(p), X(p)});
            body.Object("atar", normals).Object("atar", uvs);
        }
        MfBytes file = order.Data();
        // The arrays must share the mesh's container, which is what ties them to it.
        file.Header().Object("cntr", body);
        return file.bytes;
    }

    std::string Text() const {
        std::string text = "3DMetafile ( 1 5 Normal tableofcontents0> )\nContainer (\nTriMesh (\n";
        text.reserve(size_t(Triangles()) * 24 + size_t(Points()) * (attributes ? 90 : 40));
        // The unsigned suffixes matter: a conditional of plain ints would be a narrowing
        // conversion in the braces and would not compile.
        Line({Triangles(), 0, 0, 0, Points(), attributes ? 2u : 0u}, &text);
        for (TVxUns32 t = 0; t < Triangles(); ++t) {
            TVxUns32 corner[3];
            Corners(t, corner);
            Line({corner[0], corner[1], corner[2]}, &text);
        }
        for (TVxUns32 p = 0; p < Points(); ++p)
            Floats({X(p), Y(p), Z(p)}, &text);
        Floats({X(0), Y(0), 0, X(Points() - 1), Y(Points() - 1), 1}, &text);
        text += "False )\n";
        if (attributes) {
            text += "AttributeArray ( 3 0 2 0 0\n";
            for (TVxUns32 p = 0; p < Points(); ++p)
                Floats({Z(p), -0.5f, 0.25f}, &text);
            text += ")\nAttributeArray ( 1 0 2 1 1\n";
            for (TVxUns32 p = 0; p < Points(); ++p)
                text += p % 3 != 0 ? "1 " : "0 ";
            text += '\n';
            for (TVxUns32 p = 0; p < Points(); ++p)
                Floats({Y(p), X(p)}, &text);
            text += ")\n";
        }
        text += ")\n";
        return text;
    }

private:
    static void Line(std::initializer_list<TVxUns32> values, std::string* text) {
        for (const TVxUns32 v : values)
            *text += std::to_string(v) + ' ';
        *text += '\n';
    }
    static void Floats(std::initializer_list<float> values, std::string* text) {
        char buffer[32];
        for (const float v : values) {
            // Nine significant digits bring any finite float back exactly. The longest such text
            // is about 16 characters, well within the buffer.
            std::snprintf(buffer, sizeof buffer, "%.9g ", double(v));
            *text += buffer;
        }
        *text += '\n';
    }
};
