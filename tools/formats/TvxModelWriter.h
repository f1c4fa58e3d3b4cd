// Writes 'MODL' models (resource type 0) and 'ANIM' animations (type 1)
// from a description, and reads that description from the text form of
// docs/formats/model-source.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TvxModelTexture {
    int32_t columns = 1; // a power of two, up to 32768
    int32_t rows = 1;    // a power of two, up to 32768
    float uScale = 1.0f; // texture coordinate u times this gives the column
    float vScale = 1.0f;
    std::vector<uint8_t> texels; // columns x rows colour indices, row after row
};

struct TvxModelVertex {
    float x = 0, y = 0, z = 0;
    // The vertex normal, length 64; all zero: worked out from the faces.
    int32_t nx = 0, ny = 0, nz = 0;
};

struct TvxModelTriangle {
    // Corners counter-clockwise when seen from the front (right-handed).
    int32_t vertex[3] = {0, 0, 0};
    int32_t texCoord[3] = {0, 0, 0};
    int32_t texture = 0;
};

struct TvxModelMesh {
    int32_t partId = 0;
    int32_t slot = 0; // its entry in each animation frame
    std::vector<TvxModelVertex> vertices;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<TvxModelTriangle> triangles;
    // The bounding box; when not given, that of the vertices.
    bool hasBox = false;
    float boxMin[3] = {0, 0, 0};
    float boxExtent[3] = {0, 0, 0};
};

struct TvxModelSource {
    int32_t id = 0;            // the model number
    int32_t baseAnimation = 0; // animation index i is 'ANIM' base + i
    uint8_t palette[256][3] = {};
    std::vector<TvxModelTexture> textures;
    std::vector<TvxModelMesh> meshes;
};

struct TvxAnimationPose {
    int32_t shown = 0;
    float position[3] = {0, 0, 0};
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row by row
};

struct TvxAnimationSource {
    int32_t number = 0; // its resource number
    int32_t slots = 1;
    int32_t frameMs = 100;
    std::vector<std::vector<TvxAnimationPose>> frames; // frames x slots
};

// The 'MODL' block. False (with a reason) for a description the format
// cannot hold: a texture side that is not a power of two, texels that do not
// fill it, an index out of range, a mesh without triangles.
bool TvxWriteModel(const TvxModelSource& model, std::vector<uint8_t>& out, std::string& error);
// The 'ANIM' block; false when a frame does not have one pose per slot.
bool TvxWriteAnimation(const TvxAnimationSource& animation, std::vector<uint8_t>& out, std::string& error);

// Reads a model and its animations from the text form; false with the line
// and the reason.
bool TvxParseModelSource(std::string_view text, TvxModelSource& model,
                         std::vector<TvxAnimationSource>& animations, std::string& error);

// Builders for generated models.
// A box from min to max as 12 triangles on its own 8 corners with the
// texture's full square on every face.
void TvxAddBox(TvxModelMesh& mesh, const float min[3], const float max[3], int32_t texture);
// The identity pose of every slot, shown.
std::vector<TvxAnimationPose> TvxRestPose(int32_t slots);
