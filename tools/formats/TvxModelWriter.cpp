/*
 * Turns the line-based text form of a model into structs and turns those structs into binary
 * 'MODL' and 'ANIM' blocks. TvxParseModelSource feeds one line at a time to iSourceReader, whose
 * lines act on the last texture, mesh or animation begun, so the order of lines matters. The
 * parser limits sizes but leaves index ranges and texel counts to TvxWriteModel, which checks the
 * whole description before it writes a byte. The writers build in a local TvxByteWriter and move
 * the bytes to the caller at the end, so a refused description leaves the output as it was.
 */
#include "tools/formats/TvxModelWriter.h"

#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Bytes before the mesh offsets: 40 of leading fields, 256 palette entries of 4 bytes, and the
// 4-byte texture table offset, 40 + 1024 + 4 = 1068. TvxWriteModel patches at positions worked out
// from this, so it must change along with the fields written there.
constexpr size_t kHeaderSize = 1068;
// Bytes iWriteMesh puts out before the first vertex. The offsets inside a mesh are counted from
// it, so a field added to or taken from that header must change this too.
constexpr size_t kMeshHeaderSize = 124;

struct iVec {
    double x, y, z;
};

// Widens to double before subtracting, so that the cross products and squared lengths built on the
// result keep their precision and do not overflow the float range.
iVec iSub(const TvxModelVertex& a, const TvxModelVertex& b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}

iVec iCross(const iVec& a, const iVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double iLength(const iVec& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A power of two has a single bit set, so clearing its lowest bit leaves nothing: 64 & 63 is 0,
// while 96 & 95 is 64. The lower bound comes first because 0 would pass the bit test.
bool iPowerOfTwo(int32_t n) {
    return n >= 1 && n <= 32768 && (n & (n - 1)) == 0;
}

// Nothing the game loads is larger than a game file; a description that
// would make a larger resource is refused before its texels or poses are made.
constexpr uint64_t kMostResourceBytes = INT32_MAX;
// Both sizes must match what TvxWriteAnimation emits: nine 4-byte fields ahead of the poses, then
// for each pose two 4-byte fields, 3 position floats and 9 matrix floats, 8 + 12 + 36 = 56. The
// reader's limits on slots and frames rest on them.
constexpr uint64_t kAnimationHeaderBytes = 36;
constexpr uint64_t kAnimationEntryBytes = 56;

// The smallest shift whose power of two reaches n: 1 gives 0, 256 gives 8. Exact for the sides
// iPowerOfTwo accepts, where the largest result is 15; the shift would overflow for n above 2^30.
int32_t iLog2(int32_t n) {
    int32_t shift = 0;
    while ((1 << shift) < n) {
        ++shift;
    }
    return shift;
}

// Copies the bit pattern through memcpy, since reading a float through an integer pointer is
// undefined behaviour.
void iF32(TvxByteWriter& w, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    w.U32(bits);
}

// Texel data can have any power of two as its length, so a 1 x 1 texture needs three zero bytes
// here to put the next texture or mesh back on a multiple of four.
void iPad4(TvxByteWriter& w) {
    while (w.Size() % 4 != 0) {
        w.U8(0);
    }
}

// Must pass before iWriteMesh runs: iNormals indexes the vertices by these numbers without a check
// of its own. A mesh without vertices or texture coordinates is refused here as well, because no
// index fits an empty list.
bool iCheckMesh(const TvxModelSource& model, size_t index, const TvxModelMesh& mesh, std::string& error) {
    const std::string name = "mesh " + std::to_string(index);
    if (mesh.triangles.empty()) {
        error = name + " has no triangles";
        return false;
    }
    for (const TvxModelTriangle& tri : mesh.triangles) {
        for (int c = 0; c < 3; ++c) {
            if (tri.vertex[c] < 0 || static_cast<size_t>(tri.vertex[c]) >= mesh.vertices.size() ||
                tri.texCoord[c] < 0 || static_cast<size_t>(tri.texCoord[c]) >= mesh.texCoords.size()) {
                error = name + ": a triangle names a vertex or texture coordinate it does not have";
                return false;
            }
        }
        if (tri.texture < 0 || static_cast<size_t>(tri.texture) >= model.textures.size()) {
            error = name + ": a triangle names a texture the model does not have";
            return false;
        }
    }
    return true;
}

// The face normal (unit, or zero for a degenerate triangle) and the normals
// of vertices left at zero: the faces around them, weighted by area.
void iNormals(const TvxModelMesh& mesh, std::vector<iVec>& faces, std::vector<TvxModelVertex>& vertices) {
    // Works on a copy, so the caller's mesh keeps its zero normals and only the written vertices
    // get computed ones.
    vertices = mesh.vertices;
    std::vector<iVec> sums(vertices.size(), iVec{0, 0, 0});
    faces.clear();
    for (const TvxModelTriangle& tri : mesh.triangles) {
        const TvxModelVertex& a = vertices[tri.vertex[0]];
        // The cross product is left unscaled for the sums: its length is twice the triangle's
        // area, which is what gives larger faces more weight. Its direction follows the
        // counter-clockwise corner order, so reversed corners turn the normal round.
        const iVec n = iCross(iSub(vertices[tri.vertex[1]], a), iSub(vertices[tri.vertex[2]], a));
        const double length = iLength(n);
        // Pushed for degenerate triangles too, since iWriteMesh pairs faces[t] with triangle t.
        faces.push_back(length > 0.0 ? iVec{n.x / length, n.y / length, n.z / length} : iVec{0, 0, 0});
        for (int c = 0; c < 3; ++c) {
            iVec& s = sums[tri.vertex[c]];
            s = {s.x + n.x, s.y + n.y, s.z + n.z};
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        TvxModelVertex& v = vertices[i];
        // One non-zero component is enough to count as a given normal, which is kept as it stands
        // and not rescaled to length 64.
        if (v.nx != 0 || v.ny != 0 || v.nz != 0) {
            continue;
        }
        const double length = iLength(sums[i]);
        if (length > 0.0) {
            // Scales the summed direction to length 64 and rounds each component: a sum of (1, 1,
            // 0) has length 1.414 and becomes (45, 45, 0).
            v.nx = static_cast<int32_t>(std::lround(64.0 * sums[i].x / length));
            v.ny = static_cast<int32_t>(std::lround(64.0 * sums[i].y / length));
            v.nz = static_cast<int32_t>(std::lround(64.0 * sums[i].z / length));
        } else {
            // No direction to take, because the vertex is in no triangle, its triangles are
            // degenerate or their normals cancel out. It gets (0, 0, 64) so that the written
            // normal still has length 64.
            v.nz = 64;
        }
    }
}

// Appends one mesh: header, vertices, texture coordinates, triangles, normals. The offsets in the
// header are worked out from the element counts before anything is written, so the order and the
// size of the elements below must agree with them.
void iWriteMesh(TvxByteWriter& w, const TvxModelMesh& mesh) {
    std::vector<iVec> faces;
    std::vector<TvxModelVertex> vertices;
    iNormals(mesh, faces, vertices);
    float lo[3], ex[3];
    if (mesh.hasBox) {
        std::copy(mesh.boxMin, mesh.boxMin + 3, lo);
        std::copy(mesh.boxExtent, mesh.boxExtent + 3, ex);
    } else {
        float hi[3];
        for (int i = 0; i < 3; ++i) {
            // Starts each axis with the bounds inside out so that the first vertex replaces both;
            // without vertices the box is zero instead. The box is stored as minimum and extent,
            // so vertices from -2 to 3 give -2 and 5.
            lo[i] = vertices.empty() ? 0.0f : 3.4e38f;
            hi[i] = vertices.empty() ? 0.0f : -3.4e38f;
        }
        for (const TvxModelVertex& v : vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
        for (int i = 0; i < 3; ++i) {
            ex[i] = hi[i] - lo[i];
        }
    }
    // Offsets count from the start of this mesh, not of the block. For one cube with 8 vertices, 4
    // texture coordinates and 12 triangles they are 124, 124 + 96 = 220, 220 + 32 = 252 and 252 +
    // 480 = 732.
    const uint32_t vertexAt = kMeshHeaderSize;
    const uint32_t texCoordAt = vertexAt + 12 * static_cast<uint32_t>(vertices.size());
    const uint32_t triangleAt = texCoordAt + 8 * static_cast<uint32_t>(mesh.texCoords.size());
    const uint32_t normalAt = triangleAt + 40 * static_cast<uint32_t>(mesh.triangles.size());
    w.Bytes("MESH", 4);
    for (int i = 0; i < 3; ++i) {
        w.U32(0);
    }
    w.I32(mesh.partId);
    w.I32(mesh.slot);
    for (float f : lo) {
        iF32(w, f);
    }
    for (float f : ex) {
        iF32(w, f);
    }
    for (int i = 0; i < 12; ++i) {
        w.U32(0);
    }
    w.I32(static_cast<int32_t>(vertices.size()));
    w.U32(0);
    w.I32(static_cast<int32_t>(mesh.triangles.size()));
    w.U32(vertexAt);
    w.U32(texCoordAt);
    w.U32(triangleAt);
    w.U32(normalAt);
    for (const TvxModelVertex& v : vertices) {
        iF32(w, v.x);
        iF32(w, v.y);
        iF32(w, v.z);
    }
    for (const auto& uv : mesh.texCoords) {
        iF32(w, uv[0]);
        iF32(w, uv[1]);
    }
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const TvxModelTriangle& tri = mesh.triangles[t];
        for (int32_t v : tri.vertex) {
            w.I32(v);
        }
        for (int32_t c : tri.texCoord) {
            w.I32(c);
        }
        // Seven integers and the three floats of the face normal make up the 40 bytes that
        // normalAt counts for each triangle.
        w.I32(tri.texture);
        iF32(w, static_cast<float>(faces[t].x));
        iF32(w, static_cast<float>(faces[t].y));
        iF32(w, static_cast<float>(faces[t].z));
    }
    for (const TvxModelVertex& v : vertices) {
        w.I32(v.nx);
        w.I32(v.ny);
        w.I32(v.nz);
        w.U32(0);
    }
}

} // namespace

// Writes header, mesh offsets, texture table, textures and meshes in that order. Offsets that are
// not known yet go out as zeros and are patched once the writer has reached their target.
bool TvxWriteModel(const TvxModelSource& model, std::vector<uint8_t>& out, std::string& error) {
    for (size_t i = 0; i < model.textures.size(); ++i) {
        const TvxModelTexture& t = model.textures[i];
        // The sides are tested first, so the product is taken only of positive numbers no larger
        // than 32768.
        if (!iPowerOfTwo(t.columns) || !iPowerOfTwo(t.rows) ||
            t.texels.size() != static_cast<size_t>(t.columns) * t.rows) {
            error = "texture " + std::to_string(i) +
                    ": sides must be powers of two up to 32768, filled with texels";
            return false;
        }
    }
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (!iCheckMesh(model, i, model.meshes[i], error)) {
            return false;
        }
    }
    TvxByteWriter w;
    w.Bytes("MODL", 4);
    w.U32(1); // our writer's version, in bytes the game does not read
    w.I32(model.id);
    for (int i = 0; i < 4; ++i) {
        w.U32(0);
    }
    w.I32(static_cast<int32_t>(model.meshes.size()));
    w.U32(0);
    w.I32(model.baseAnimation);
    // Four bytes per colour, a zero followed by the three palette bytes in their stored order.
    for (const auto& colour : model.palette) {
        w.U8(0);
        w.Bytes(colour, 3);
    }
    w.U32(0); // the texture table, patched below
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        w.U32(0);
    }
    const size_t table = w.Size();
    // The table follows the mesh offsets, so its place depends on their number: with 2 meshes it
    // starts at 1068 + 8 = 1076.
    w.PatchU32(kHeaderSize - 4, static_cast<uint32_t>(table));
    for (size_t i = 0; i < model.textures.size(); ++i) {
        w.U32(0);
    }
    for (size_t i = 0; i < model.textures.size(); ++i) {
        const TvxModelTexture& t = model.textures[i];
        // Relative to the table, unlike the mesh offsets below, which count from the start of the
        // block. With 3 textures the first entry is 12, the size of the table itself.
        w.PatchU32(table + 4 * i, static_cast<uint32_t>(w.Size() - table));
        iF32(w, t.uScale);
        iF32(w, t.vScale);
        // Since both sides are powers of two, the writer can store a shift and two masks: 64
        // columns and 32 rows give shift 6 and masks 63 and 31.
        w.I32(iLog2(t.columns));
        w.U32(0);
        w.I32(t.columns - 1);
        w.I32(t.rows - 1);
        w.Bytes(t.texels.data(), t.texels.size());
        iPad4(w);
    }
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        w.PatchU32(kHeaderSize + 4 * i, static_cast<uint32_t>(w.Size()));
        iWriteMesh(w, model.meshes[i]);
    }
    out = std::move(w.bytes);
    return true;
}

// Poses go out frame by frame and, within a frame, slot by slot, with no index of their own. That
// is why a frame with too few or too many poses is refused: it would shift the poses after it.
// With 3 slots and 2 frames the block is 36 + 6 * 56 = 372 bytes.
bool TvxWriteAnimation(const TvxAnimationSource& animation, std::vector<uint8_t>& out, std::string& error) {
    if (animation.slots < 1 || animation.frames.empty()) {
        error = "animation " + std::to_string(animation.number) + ": needs a slot and a frame";
        return false;
    }
    TvxByteWriter w;
    w.Bytes("ANIM", 4);
    w.U32(36);
    for (int i = 0; i < 4; ++i) {
        w.U32(0);
    }
    w.I32(animation.slots);
    w.I32(static_cast<int32_t>(animation.frames.size()));
    w.I32(animation.frameMs);
    for (size_t f = 0; f < animation.frames.size(); ++f) {
        const auto& frame = animation.frames[f];
        if (frame.size() != static_cast<size_t>(animation.slots)) {
            error = "animation " + std::to_string(animation.number) + " frame " + std::to_string(f) +
                    ": one pose per slot";
            return false;
        }
        for (const TvxAnimationPose& pose : frame) {
            w.I32(pose.shown);
            w.U32(0);
            for (float p : pose.position) {
                iF32(w, p);
            }
            for (float m : pose.matrix) {
                iF32(w, m);
            }
        }
    }
    out = std::move(w.bytes);
    return true;
}

// Appends to what the mesh already holds, so several boxes can share one mesh: a second box starts
// at vertex 8 and texture coordinate 4. Each min must lie below its max, as swapping one axis
// turns the faces inward. The texture index is not checked until TvxWriteModel.
void TvxAddBox(TvxModelMesh& mesh, const float min[3], const float max[3], int32_t texture) {
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    const int32_t uv = static_cast<int32_t>(mesh.texCoords.size());
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the corner number choose max over min: bit 0 for x, bit 1 for y, bit 2 for
        // z. Corner 5 is thus max x, min y, max z, and kFaces relies on this numbering. Three
        // faces share each corner, so normals computed for it blend their directions.
        mesh.vertices.push_back({(corner & 1) != 0 ? max[0] : min[0], (corner & 2) != 0 ? max[1] : min[1],
                                 (corner & 4) != 0 ? max[2] : min[2]});
    }
    mesh.texCoords.push_back({0.0f, 0.0f});
    mesh.texCoords.push_back({1.0f, 0.0f});
    mesh.texCoords.push_back({1.0f, 1.0f});
    mesh.texCoords.push_back({0.0f, 1.0f});
    // Each face as four corners, counter-clockwise seen from outside.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        // Splits the face along the diagonal from its first to its third corner; both halves keep
        // the winding of the four corners.
        mesh.triangles.push_back({{base + f[0], base + f[1], base + f[2]}, {uv, uv + 1, uv + 2}, texture});
        mesh.triangles.push_back({{base + f[0], base + f[2], base + f[3]}, {uv, uv + 2, uv + 3}, texture});
    }
}

// Position and identity matrix come from the struct's defaults; shown has to be set because it
// defaults to 0. Zero or negative slots give an empty list.
std::vector<TvxAnimationPose> TvxRestPose(int32_t slots) {
    std::vector<TvxAnimationPose> poses(static_cast<size_t>(std::max(slots, 0)));
    for (TvxAnimationPose& pose : poses) {
        pose.shown = 1;
    }
    return poses;
}

namespace {

// Applies single lines to the model and the animations, which it holds by reference and which must
// outlive it. What a line refers to is the back of the matching list, so a new "texture", "mesh"
// or "animation" line ends work on the one before.
class iSourceReader {
public:
    iSourceReader(TvxModelSource& model, std::vector<TvxAnimationSource>& animations)
        : model(model), animations(animations) {}

    // Carries out one line whose keyword has already been taken from the stream. On false, error
    // holds the reason without a line number, which the caller adds. Words left over on the line
    // are also the caller's to refuse.
    bool Line(std::istringstream& in, const std::string& word, std::string& error) {
        if (word == "model") {
            if (!Ints(in, {&model.id})) {
                error = "model NUMBER [base NUMBER]";
                return false;
            }
            return Optional(in, "base", &model.baseAnimation, error);
        }
        if (word == "colour") {
            // The values stay uninitialised until Ints has succeeded, so that test has to stay
            // first, and the index range must be tested before the palette is touched.
            int32_t index, r, g, b;
            if (!Ints(in, {&index, &r, &g, &b}) || index < 0 || index > 255 || !Byte(r) || !Byte(g) ||
                !Byte(b)) {
                error = "colour INDEX RED GREEN BLUE, each 0-255";
                return false;
            }
            model.palette[index][0] = static_cast<uint8_t>(r);
            model.palette[index][1] = static_cast<uint8_t>(g);
            model.palette[index][2] = static_cast<uint8_t>(b);
            return true;
        }
        if (word == "texture") {
            TvxModelTexture t;
            if (!Ints(in, {&t.columns, &t.rows})) {
                error = "texture COLUMNS ROWS [USCALE VSCALE]";
                return false;
            }
            if (!iPowerOfTwo(t.columns) || !iPowerOfTwo(t.rows)) {
                error = "texture sides are powers of two up to 32768";
                return false;
            }
            // Adds up over all textures and is checked before "fill" or "checker" can allocate the
            // texels. One texture of 32768 x 32768 is 2^30 bytes and passes; a second brings the
            // total to 2^31, one more than INT32_MAX.
            texelTotal += static_cast<uint64_t>(t.columns) * static_cast<uint64_t>(t.rows);
            if (texelTotal > kMostResourceBytes) {
                error = "the textures make the model larger than a resource can be";
                return false;
            }
            // By default a texture coordinate of 1 spans the whole texture: with 64 columns, u =
            // 0.5 gives column 32.
            t.uScale = static_cast<float>(t.columns);
            t.vScale = static_cast<float>(t.rows);
            // Skips blanks and looks for more input, so that missing scales are accepted but a
            // single or malformed one is an error.
            if (in >> std::ws && in.peek() != EOF) {
                float scales[2];
                if (!Floats(in, scales, 2)) {
                    error = "texture COLUMNS ROWS [USCALE VSCALE]";
                    return false;
                }
                t.uScale = scales[0];
                t.vScale = scales[1];
            }
            model.textures.push_back(std::move(t));
            return true;
        }
        if (word == "texels" || word == "fill" || word == "checker") {
            return Texels(in, word, error);
        }
        if (word == "mesh") {
            TvxModelMesh mesh;
            if (!Ints(in, {&mesh.partId, &mesh.slot})) {
                error = "mesh PART SLOT";
                return false;
            }
            model.meshes.push_back(std::move(mesh));
            return true;
        }
        if (word == "vertex" || word == "uv" || word == "triangle" || word == "box" || word == "cube") {
            return MeshLine(in, word, error);
        }
        if (word == "animation") {
            TvxAnimationSource a;
            if (!Ints(in, {&a.number, &a.slots, &a.frameMs}) || a.slots < 1) {
                error = "animation NUMBER SLOTS MS";
                return false;
            }
            // Refuses a slot count for which not even one frame would fit, at most 38347921 slots.
            // The slots >= 1 test above makes the casts to unsigned here and in FrameLine sound.
            if (kAnimationHeaderBytes + kAnimationEntryBytes * static_cast<uint64_t>(a.slots) >
                kMostResourceBytes) {
                error = "animation " + std::to_string(a.number) + ": more slots than a resource can hold";
                return false;
            }
            animations.push_back(std::move(a));
            return true;
        }
        if (word == "frame" || word == "pose") {
            return FrameLine(in, word, error);
        }
        error = "unknown keyword '" + word + "'";
        return false;
    }

private:
    static bool Byte(int32_t v) { return v >= 0 && v <= 255; }

    static bool Ints(std::istringstream& in, std::initializer_list<int32_t*> out) {
        for (int32_t* p : out) {
            if (!(in >> *p)) {
                return false;
            }
        }
        return true;
    }

    // Infinities and NaN are refused along with malformed numbers, because they would spread into
    // the box and the normals.
    static bool Floats(std::istringstream& in, float* out, int count) {
        for (int i = 0; i < count; ++i) {
            if (!(in >> out[i]) || !std::isfinite(out[i])) {
                return false;
            }
        }
        return true;
    }

    // Accepts a line that ends here and leaves the value alone; once a word follows, it must be
    // the key with a number after it.
    static bool Optional(std::istringstream& in, const char* key, int32_t* value, std::string& error) {
        std::string word;
        if (!(in >> word)) {
            return true;
        }
        if (word != key || !(in >> *value)) {
            error = std::string("expected '") + key + " NUMBER'";
            return false;
        }
        return true;
    }

    // "fill" and "checker" set the whole texture at once, replacing earlier texels, while "texels"
    // appends, so a picture can be spread over many lines. The total is not compared with the
    // sides here; TvxWriteModel refuses a texture with too few or too many.
    bool Texels(std::istringstream& in, const std::string& word, std::string& error) {
        if (model.textures.empty()) {
            error = word + " before any texture";
            return false;
        }
        TvxModelTexture& t = model.textures.back();
        const size_t full = static_cast<size_t>(std::max(t.columns, 0)) * std::max(t.rows, 0);
        if (word == "fill") {
            int32_t index;
            if (!Ints(in, {&index}) || !Byte(index)) {
                error = "fill INDEX";
                return false;
            }
            t.texels.assign(full, static_cast<uint8_t>(index));
            return true;
        }
        if (word == "checker") {
            int32_t a, b, size;
            if (!Ints(in, {&a, &b, &size}) || !Byte(a) || !Byte(b) || size < 1) {
                error = "checker INDEX INDEX SIZE";
                return false;
            }
            t.texels.resize(full);
            for (size_t i = 0; i < full; ++i) {
                const size_t col = i % t.columns, row = i / t.columns;
                // Counts whole squares across and down and alternates on their sum. With 8 columns
                // and size 2, texel 10 is at column 2, row 1, so 1 + 0 is odd and it gets the
                // second index.
                t.texels[i] = static_cast<uint8_t>(((col / size + row / size) % 2) == 0 ? a : b);
            }
            return true;
        }
        int32_t index;
        // Stops at the end of the line or at something that is not a number. The latter stays in
        // the stream, and TvxParseModelSource reports it as unexpected.
        while (in >> index) {
            if (!Byte(index)) {
                error = "texel indices are 0-255";
                return false;
            }
            t.texels.push_back(static_cast<uint8_t>(index));
        }
        return true;
    }

    bool MeshLine(std::istringstream& in, const std::string& word, std::string& error) {
        if (model.meshes.empty()) {
            error = word + " before any mesh";
            return false;
        }
        TvxModelMesh& mesh = model.meshes.back();
        if (word == "vertex") {
            float p[3];
            TvxModelVertex v;
            if (!Floats(in, p, 3)) {
                error = "vertex X Y Z [NX NY NZ]";
                return false;
            }
            v.x = p[0];
            v.y = p[1];
            v.z = p[2];
            // Three zeros written out mean the same as no normal at all: iNormals computes one.
            if (in >> std::ws && in.peek() != EOF && !Ints(in, {&v.nx, &v.ny, &v.nz})) {
                error = "vertex X Y Z [NX NY NZ]";
                return false;
            }
            mesh.vertices.push_back(v);
            return true;
        }
        if (word == "uv") {
            float uv[2];
            if (!Floats(in, uv, 2)) {
                error = "uv U V";
                return false;
            }
            mesh.texCoords.push_back({uv[0], uv[1]});
            return true;
        }
        if (word == "triangle") {
            TvxModelTriangle t;
            if (!Ints(in, {&t.vertex[0], &t.vertex[1], &t.vertex[2], &t.texCoord[0], &t.texCoord[1],
                           &t.texCoord[2], &t.texture})) {
                error = "triangle A B C UVA UVB UVC TEXTURE";
                return false;
            }
            // Indices are stored unchecked, so a triangle may come before the vertices,
            // coordinates or texture it names.
            mesh.triangles.push_back(t);
            return true;
        }
        // "box" and "cube" both start with six numbers but read the last three differently: an
        // extent for "box", the opposite corner for "cube". The region from 1 to 3 on each axis is
        // "box 1 1 1 2 2 2" but "cube 1 1 1 3 3 3".
        float v[6];
        if (!Floats(in, v, 6)) {
            error = word == "box" ? "box MINX MINY MINZ EXTX EXTY EXTZ"
                                  : "cube MINX MINY MINZ MAXX MAXY MAXZ TEXTURE";
            return false;
        }
        if (word == "box") {
            mesh.hasBox = true;
            std::copy(v, v + 3, mesh.boxMin);
            std::copy(v + 3, v + 6, mesh.boxExtent);
            return true;
        }
        int32_t texture;
        if (!Ints(in, {&texture})) {
            error = "cube MINX MINY MINZ MAXX MAXY MAXZ TEXTURE";
            return false;
        }
        TvxAddBox(mesh, v, v + 3, texture);
        return true;
    }

    bool FrameLine(std::istringstream& in, const std::string& word, std::string& error) {
        if (animations.empty()) {
            error = word + " before any animation";
            return false;
        }
        TvxAnimationSource& a = animations.back();
        if (word == "frame") {
            // Counts the frame about to be added and is tested before its poses are allocated.
            // With 1000 slots, 38347 frames fit and the next is refused.
            const uint64_t entries =
                static_cast<uint64_t>(a.frames.size() + 1) * static_cast<uint64_t>(a.slots);
            if (kAnimationHeaderBytes + kAnimationEntryBytes * entries > kMostResourceBytes) {
                error = "animation " + std::to_string(a.number) + ": more frames than a resource can hold";
                return false;
            }
            // The new poses keep shown at 0, so a slot without a "pose" line in this frame is
            // written as not shown.
            a.frames.emplace_back(static_cast<size_t>(a.slots));
            return true;
        }
        int32_t slot;
        TvxAnimationPose pose;
        pose.shown = 1;
        // The frame and slot tests guard the indexing below. A second "pose" line for the same
        // slot replaces the first.
        if (a.frames.empty() || !Ints(in, {&slot}) || slot < 0 || slot >= a.slots ||
            !Floats(in, pose.position, 3)) {
            error = "pose SLOT X Y Z [M00 .. M22] inside a frame";
            return false;
        }
        if (in >> std::ws && in.peek() != EOF) {
            if (!Floats(in, pose.matrix, 9)) {
                error = "pose SLOT X Y Z [M00 .. M22]: nine matrix elements";
                return false;
            }
        }
        a.frames.back()[slot] = pose;
        return true;
    }

    TvxModelSource& model;
    std::vector<TvxAnimationSource>& animations;
    uint64_t texelTotal = 0; // of every texture so far
};

} // namespace

// Clears both outputs first and fills them as it goes, so after a failure they hold whatever the
// lines up to the error produced. Success means that the lines were well formed, not that
// TvxWriteModel will accept the model.
bool TvxParseModelSource(std::string_view text, TvxModelSource& model,
                         std::vector<TvxAnimationSource>& animations, std::string& error) {
    model = TvxModelSource{};
    animations.clear();
    iSourceReader reader(model, animations);
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Cuts a comment off; without a '#', find gives npos and the line stays whole. Blank and
        // comment lines still count, which keeps the reported numbers in step with the text.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) {
            continue;
        }
        std::string reason;
        if (!reader.Line(in, word, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        std::string extra;
        // Reading optional values or texels up to the end leaves the stream in a failed state, in
        // which nothing more could be read, so it is cleared before looking for leftovers. "texels
        // 3 z" is caught here as unexpected 'z'.
        if (in.clear(), in >> extra) {
            error = "line " + std::to_string(number) + ": unexpected '" + extra + "'";
            return false;
        }
    }
    return true;
}
