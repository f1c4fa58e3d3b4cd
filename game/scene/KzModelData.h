// The two model resources as the renderer reads them: a 'MODL' block (meshes
// with their vertices, texture coordinates, triangles and vertex normals, the
// textures and the 256-colour palette) and an 'ANIM' block (per frame, a
// shown flag, a position and a 3 x 3 matrix for every animation slot).
//
// Both come from outside, so every count, offset and index is checked against
// the block's length when it loads (layouts in docs/formats/model.md). A model
// is read into native arrays once; the texels stay in the loaded block. An
// animation is used in place: its frames are read from the block at each
// SetFrame, after the whole block was checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kKzModelFourCC = 0x4D4F444C;     // 'MODL'
inline constexpr int32_t kKzAnimationFourCC = 0x414E494D; // 'ANIM'

struct KzModelTexture {
    double uScale = 0.0; // texture coordinate u times this gives the texel column
    double vScale = 0.0;
    int32_t rowShift = 0;            // a texel row is 1 << rowShift bytes long
    int32_t uMask = 0;               // columns - 1
    int32_t vMask = 0;               // rows - 1
    const uint8_t* texels = nullptr; // colour indices, row after row, inside the block
};

struct KzModelVertex {
    float x, y, z;
};

struct KzModelTexCoord {
    float u, v;
};

// A vertex normal: three ints of length 64.
struct KzModelNormal {
    int32_t x, y, z;
};

struct KzModelTriangle {
    int32_t vertex[3];
    int32_t texCoord[3];
    int32_t texture;
    float normal[3];     // unit face normal, out of the front face
    int32_t normal64[3]; // the face normal times 64, truncated (flat lighting)
};

struct KzModelMesh {
    int32_t partId = 0;
    int32_t animationSlot = 0;
    float boxMin[3] = {0, 0, 0};
    float boxExtent[3] = {0, 0, 0};
    std::vector<KzModelVertex> vertices;
    std::vector<KzModelTexCoord> texCoords;
    std::vector<KzModelTriangle> triangles; // at least one
    std::vector<KzModelNormal> normals;     // one per vertex

    int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
};

class KzModelData {
public:
    // Byte offsets of the 'MODL' header.
    static constexpr size_t kIdAt = 8;
    static constexpr size_t kMeshCountAt = 28;
    static constexpr size_t kBaseAnimationAt = 36;
    static constexpr size_t kPaletteAt = 40;
    static constexpr size_t kTextureTableAt = 1064;
    static constexpr size_t kMeshTableAt = 1068;
    static constexpr size_t kMeshHeaderSize = 124;
    static constexpr size_t kTriangleSize = 40;
    static constexpr size_t kTextureHeaderSize = 24;
    // Texture coordinates times their scales stay within this, so that the
    // per-pixel truncation to int32 is always defined.
    static constexpr double kTexCoordLimit = 1073741824.0; // 2^30

    // Checks the block and reads it; false with the reason in error. The
    // texels are referenced in place, so the block must outlive this.
    bool Read(const uint8_t* block, size_t size, std::string& error);

    int32_t storedId = 0;
    int32_t baseAnimation = 0;
    uint8_t palette[256][4] = {}; // unused byte, red, green, blue
    std::vector<KzModelTexture> textures;
    std::vector<KzModelMesh> meshes;
};

// One animation slot of one frame, as stored.
struct KzAnimationEntry {
    int32_t shown = 0;
    double position[3] = {0, 0, 0};
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row by row
};

class KzAnimationData {
public:
    static constexpr size_t kHeaderSize = 36;
    static constexpr size_t kEntrySize = 56;

    bool Read(const uint8_t* block, size_t size, std::string& error);

    // The entry of a slot in a frame; both must be in range.
    KzAnimationEntry Entry(int32_t frame, int32_t slot) const;
    // The byte size the animation cache charges: slots x frames x 56 + 36.
    int32_t ChargedSize() const { return slots * frames * static_cast<int32_t>(kEntrySize) + 36; }

    int32_t slots = 0;
    int32_t frames = 0;
    // Duration of one frame in ms; animation players may change it.
    int32_t frameMs = 0;

private:
    const uint8_t* frameData = nullptr;
};
