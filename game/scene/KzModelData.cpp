/*
 * Decodes little-endian model and animation blocks with a few byte readers, testing a range with
 * iFits before reading from it. KzModelData::Read takes the header, then the meshes, then the
 * textures, and last checks the scaled texture coordinates. That order is needed: the number of
 * textures comes from the triangles, and the last check needs both the texture scales and the
 * corner indices. The first failure ends the read with its reason in error and leaves partly
 * filled members, so the data may be used only after true. KzAnimationData::Read checks the shown
 * poses once, which lets Entry decode without tests of its own.
 */
#include "game/scene/KzModelData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Joins single bytes, so p needs no alignment and the host's byte order does not matter: 10 27 00
// 00 (hex) gives 10000. The caller must already know that four bytes are there.
uint32_t iU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int32_t iI32(const uint8_t* p) {
    return static_cast<int32_t>(iU32(p));
}

// The bits are copied rather than the pointer cast, which would break the aliasing and alignment
// rules. The result can be NaN or infinite, so callers test it where that matters.
float iF32(const uint8_t* p) {
    const uint32_t bits = iU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Whether count records of stride bytes from offset lie inside size bytes.
bool iFits(uint64_t offset, uint64_t count, uint64_t stride, uint64_t size) {
    // Dividing the room left, instead of multiplying count by stride, cannot overflow, and the
    // first test keeps size - offset from wrapping. With offset 1068, stride 4 and size 1080 there
    // is room for 3 records, so a count of 4 fails. The stride must not be 0.
    return offset <= size && count <= (size - offset) / stride;
}

// A mask of the form 2^k - 1.
bool iIsMask(int32_t mask) {
    const auto bits = static_cast<uint32_t>(mask);
    // Adding 1 to 2^k - 1 carries through all the set bits: 7 & 8 is 0, while 5 & 6 is 4 and is
    // refused. Zero passes, as a single row or column. The sign test is needed because -1 would
    // wrap to 0 and pass too.
    return mask >= 0 && (bits & (bits + 1)) == 0;
}

std::string iAt(const char* what, size_t index) {
    return std::string(what) + " " + std::to_string(index);
}

bool iReadTexture(const uint8_t* block, size_t size, size_t table, size_t index, KzModelTexture& out,
                  std::string& error) {
    const std::string name = iAt("texture", index);
    if (!iFits(table, index + 1, 4, size)) {
        error = name + ": outside the texture table";
        return false;
    }
    // Record offsets count from the start of the texture table, not of the block. The sum is made
    // in 64 bits, so a large offset cannot wrap back into range.
    const uint64_t record = static_cast<uint64_t>(table) + iU32(block + table + 4 * index);
    if (!iFits(record, 1, KzModelData::kTextureHeaderSize, size)) {
        error = name + ": record outside the model";
        return false;
    }
    const uint8_t* r = block + record;
    out.uScale = iF32(r);
    out.vScale = iF32(r + 4);
    out.rowShift = iI32(r + 8);
    out.uMask = iI32(r + 16);
    out.vMask = iI32(r + 20);
    if (!std::isfinite(out.uScale) || !std::isfinite(out.vScale)) {
        error = name + ": scale is not a finite number";
        return false;
    }
    // The shift is tested first because 1 << rowShift is evaluated later in the same condition.
    // Keeping uMask below the row length stops a column from reaching into the next row and lets
    // the row and column parts be joined with an OR.
    if (out.rowShift < 0 || out.rowShift > 15 || !iIsMask(out.uMask) || !iIsMask(out.vMask) ||
        out.uMask >= (1 << out.rowShift) || out.vMask > 32767) {
        error = name + ": row shift or masks out of range";
        return false;
    }
    // The highest texel the masks can address must lie in the block.
    const uint64_t texels = record + KzModelData::kTextureHeaderSize;
    // With rowShift 6, uMask 63 and vMask 31 this is 31 << 6 | 63 = 2047, so 2048 bytes must
    // follow the header. When uMask is narrower than the row, the unused tail of the last row need
    // not be present.
    const uint64_t last =
        (static_cast<uint64_t>(out.vMask) << out.rowShift) | static_cast<uint64_t>(out.uMask);
    if (!iFits(texels, last + 1, 1, size)) {
        error = name + ": texels run past the end";
        return false;
    }
    out.texels = block + texels;
    return true;
}

bool iReadMesh(const uint8_t* block, size_t size, size_t index, uint64_t at, KzModelMesh& mesh,
               int32_t& highestTexture, std::string& error) {
    const std::string name = iAt("mesh", index);
    if (!iFits(at, 1, KzModelData::kMeshHeaderSize, size)) {
        error = name + ": record outside the model";
        return false;
    }
    const uint8_t* m = block + at;
    mesh.partId = iI32(m + 16);
    mesh.animationSlot = iI32(m + 20);
    for (int i = 0; i < 3; ++i) {
        mesh.boxMin[i] = iF32(m + 24 + 4 * i);
        mesh.boxExtent[i] = iF32(m + 36 + 4 * i);
        if (!std::isfinite(mesh.boxMin[i]) || !std::isfinite(mesh.boxExtent[i])) {
            error = name + ": bounding box is not finite";
            return false;
        }
    }
    const int32_t vertexCount = iI32(m + 96);
    const int32_t triangleCount = iI32(m + 104);
    // The four table offsets count from this mesh's own record, while the record's position counts
    // from the start of the block.
    const uint64_t vertexAt = at + iU32(m + 108);
    const uint64_t texCoordAt = at + iU32(m + 112);
    const uint64_t triangleAt = at + iU32(m + 116);
    const uint64_t normalAt = at + iU32(m + 120);
    // Negative counts must go before iFits, which takes them as unsigned 64-bit numbers. A vertex
    // count of 0 passes here, but the mesh still fails below, since it has at least one triangle
    // and no vertex index can then be in range.
    if (vertexCount < 0 || triangleCount < 1) {
        error = name + ": vertex or triangle count out of range";
        return false;
    }
    if (!iFits(vertexAt, vertexCount, 12, size) || !iFits(normalAt, vertexCount, 16, size) ||
        !iFits(triangleAt, triangleCount, KzModelData::kTriangleSize, size)) {
        error = name + ": vertex, normal or triangle table runs past the end";
        return false;
    }
    // Sized only after the tables were found to fit, so a false count cannot cause a huge
    // allocation.
    mesh.vertices.resize(vertexCount);
    mesh.normals.resize(vertexCount);
    for (int32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* p = block + vertexAt + 12 * static_cast<uint64_t>(v);
        mesh.vertices[v] = {iF32(p), iF32(p + 4), iF32(p + 8)};
        if (!std::isfinite(mesh.vertices[v].x) || !std::isfinite(mesh.vertices[v].y) ||
            !std::isfinite(mesh.vertices[v].z)) {
            error = name + ": " + iAt("vertex", v) + " is not finite";
            return false;
        }
        const uint8_t* n = block + normalAt + 16 * static_cast<uint64_t>(v);
        mesh.normals[v] = {iI32(n), iI32(n + 4), iI32(n + 8)};
    }
    // The block's texture-coordinate count is not read; the table is taken to end at the highest
    // index the triangles use. A highest index of 11 gives 12 pairs, or 96 bytes.
    int32_t highestTexCoord = -1;
    mesh.triangles.resize(triangleCount);
    for (int32_t t = 0; t < triangleCount; ++t) {
        const uint8_t* p = block + triangleAt + KzModelData::kTriangleSize * static_cast<uint64_t>(t);
        KzModelTriangle& tri = mesh.triangles[t];
        for (int c = 0; c < 3; ++c) {
            tri.vertex[c] = iI32(p + 4 * c);
            tri.texCoord[c] = iI32(p + 12 + 4 * c);
            tri.normal[c] = iF32(p + 28 + 4 * c);
            // Only the lower bound of a texture coordinate can be tested here. Its upper bound
            // follows after the loop, when the table length worked out from these indices is held
            // against the block.
            if (tri.vertex[c] < 0 || tri.vertex[c] >= vertexCount || tri.texCoord[c] < 0) {
                error =
                    name + ": " + iAt("triangle", t) + " names a vertex or texture coordinate out of range";
                return false;
            }
            // Must come before the conversion below: std::clamp lets a NaN through, and converting
            // that to an integer is undefined. A component of 0.6 becomes 38 (38.4 truncated) and
            // -0.6 becomes -38.
            if (!std::isfinite(tri.normal[c])) {
                error = name + ": " + iAt("triangle", t) + " normal is not finite";
                return false;
            }
            // A unit normal gives -64..64; anything longer is held there.
            tri.normal64[c] = static_cast<int32_t>(64.0 * std::clamp(tri.normal[c], -1.0f, 1.0f));
            highestTexCoord = std::max(highestTexCoord, tri.texCoord[c]);
        }
        tri.texture = iI32(p + 24);
        if (tri.texture < 0) {
            error = name + ": " + iAt("triangle", t) + " names a negative texture";
            return false;
        }
        // Carried from mesh to mesh by reference; Read sizes the texture list from the final
        // value, which is what makes tri.texture a valid index later.
        highestTexture = std::max(highestTexture, tri.texture);
    }
    const uint64_t texCoordCount = static_cast<uint64_t>(highestTexCoord) + 1;
    if (!iFits(texCoordAt, texCoordCount, 8, size)) {
        error = name + ": texture-coordinate table runs past the end";
        return false;
    }
    mesh.texCoords.resize(texCoordCount);
    // Values are stored without a finite test. iCheckTexCoords tests the pairs that triangles use;
    // a pair that no triangle names may still be NaN.
    for (uint64_t i = 0; i < texCoordCount; ++i) {
        const uint8_t* p = block + texCoordAt + 8 * i;
        mesh.texCoords[i] = {iF32(p), iF32(p + 4)};
    }
    return true;
}

// Every corner's scaled texture coordinates stay finite and within the limit.
bool iCheckTexCoords(const KzModelData& model, size_t index, const KzModelMesh& mesh, std::string& error) {
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const KzModelTriangle& tri = mesh.triangles[t];
        const KzModelTexture& texture = model.textures[tri.texture];
        for (int c = 0; c < 3; ++c) {
            const KzModelTexCoord& uv = mesh.texCoords[tri.texCoord[c]];
            const double u = texture.uScale * uv.u;
            const double v = texture.vScale * uv.v;
            // Written as a negated <= so that NaN, for which every comparison is false, is refused
            // along with infinity. A scale of 256 and a coordinate of 4194304 give exactly 2^30,
            // which still passes.
            if (!(std::fabs(u) <= KzModelData::kTexCoordLimit) ||
                !(std::fabs(v) <= KzModelData::kTexCoordLimit)) {
                error = iAt("mesh", index) + ": " + iAt("triangle", t) + " texture coordinates out of range";
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool KzModelData::Read(const uint8_t* block, size_t size, std::string& error) {
    textures.clear();
    meshes.clear();
    // This one test covers the fixed header reads below: the palette fills bytes 40 to 1063 and
    // the texture table offset bytes 1064 to 1067.
    if (block == nullptr || size < kMeshTableAt) {
        error = "shorter than a model header";
        return false;
    }
    storedId = iI32(block + kIdAt);
    baseAnimation = iI32(block + kBaseAnimationAt);
    std::memcpy(palette, block + kPaletteAt, sizeof palette);
    const int32_t meshCount = iI32(block + kMeshCountAt);
    if (meshCount < 0 || !iFits(kMeshTableAt, meshCount, 4, size)) {
        error = "mesh count out of range";
        return false;
    }
    meshes.resize(meshCount);
    int32_t highestTexture = -1;
    // Meshes may not share their tables: what they read together must fit in
    // the block, so that a small block cannot make the model large.
    uint64_t claimed = kMeshTableAt + 4 * static_cast<uint64_t>(meshCount);
    for (int32_t i = 0; i < meshCount; ++i) {
        const uint64_t at = iU32(block + kMeshTableAt + 4 * static_cast<size_t>(i));
        if (!iReadMesh(block, size, i, at, meshes[i], highestTexture, error)) {
            return false;
        }
        const KzModelMesh& mesh = meshes[i];
        // The 28 bytes per vertex are 12 for the position and 16 for the normal. A mesh of 3
        // vertices, 1 triangle and 3 texture coordinates claims 124 + 84 + 40 + 24 = 272 bytes.
        claimed += kMeshHeaderSize + 28 * mesh.vertices.size() + kTriangleSize * mesh.triangles.size() +
                   8 * mesh.texCoords.size();
        if (claimed > size) {
            error = iAt("mesh", i) + ": tables overlap those of other meshes";
            return false;
        }
    }
    const size_t table = iU32(block + kTextureTableAt);
    const size_t textureCount = static_cast<size_t>(highestTexture + 1);
    if (!iFits(table, textureCount, 4, size)) {
        error = iAt("texture", textureCount - 1) + ": outside the texture table";
        return false;
    }
    textures.resize(textureCount);
    for (size_t i = 0; i < textures.size(); ++i) {
        if (!iReadTexture(block, size, table, i, textures[i], error)) {
            return false;
        }
    }
    // Needs both lists complete, as it looks up textures by the indices stored in the triangles.
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (!iCheckTexCoords(*this, i, meshes[i], error)) {
            return false;
        }
    }
    return true;
}

bool KzAnimationData::Read(const uint8_t* block, size_t size, std::string& error) {
    // Cleared first and set only at the very end, so a failed read leaves it null even though
    // slots, frames and frameMs may already hold new values.
    frameData = nullptr;
    if (block == nullptr || size < kHeaderSize) {
        error = "shorter than an animation header";
        return false;
    }
    const uint64_t at = iU32(block + 4);
    slots = iI32(block + 24);
    frames = iI32(block + 28);
    frameMs = iI32(block + 32);
    if (slots < 1 || frames < 1) {
        error = "slot or frame count out of range";
        return false;
    }
    if (at < kHeaderSize) {
        error = "frame data overlaps the header";
        return false;
    }
    // Frames, and the size the cache charges, must both fit in the block.
    const uint64_t entries = static_cast<uint64_t>(slots) * static_cast<uint64_t>(frames);
    if (!iFits(at, entries, kEntrySize, size) || !iFits(kHeaderSize, entries, kEntrySize, size)) {
        error = "frames run past the end";
        return false;
    }
    // Entries lie frame by frame, one per slot. With 20 slots, entry 45 is frame 2, slot 5, which
    // is how the error text below names it.
    for (uint64_t e = 0; e < entries; ++e) {
        const uint8_t* p = block + at + kEntrySize * e;
        if (iI32(p) == 0) {
            continue; // a hidden entry's pose is never read
        }
        // Twelve floats from byte 8, three for the position and nine for the matrix, end exactly
        // at the entry size of 56.
        for (int i = 0; i < 12; ++i) {
            if (!std::isfinite(iF32(p + 8 + 4 * i))) {
                error = "frame " + std::to_string(e / slots) + " slot " + std::to_string(e % slots) +
                        ": pose is not finite";
                return false;
            }
        }
    }
    frameData = block + at;
    return true;
}

// Does no range check and needs a successful Read first. With 20 slots, frame 2 and slot 5 lead to
// entry 45, 2520 bytes into the frame data. The pose is decoded even when shown is 0, and Read has
// not checked such a pose, so callers must test shown before using it.
KzAnimationEntry KzAnimationData::Entry(int32_t frame, int32_t slot) const {
    KzAnimationEntry entry;
    const uint8_t* p =
        frameData +
        (static_cast<size_t>(frame) * static_cast<size_t>(slots) + static_cast<size_t>(slot)) * kEntrySize;
    entry.shown = iI32(p);
    for (int i = 0; i < 3; ++i) {
        entry.position[i] = iF32(p + 8 + 4 * i);
    }
    for (int i = 0; i < 9; ++i) {
        entry.matrix[i] = iF32(p + 20 + 4 * i);
    }
    return entry;
}
