// The model description, written by the model writer and read back by the
// game's reader.
#include "game/scene/KzModelData.h"
#include "tools/formats/TvxModelWriter.h"
#include "tools/modelc/TvxSampleModels.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Covers both forms of the optional parts: a texture with and without scales, a vertex with and
// without a normal, a mesh with and without a box, and a pose with and without a matrix. Line
// breaks matter, as each line is one statement; "#" starts a comment even after a statement.
const char* const kSource = R"(# a post with a flag: two meshes, one animation
model 321 base 4000
colour 1 255 0 0
colour 2 0 0 255
colour 200 10 20 30
texture 2 2          # u and v scale default to the sides
texels 1 2 2 1
texture 4 2 8 0.5
checker 1 2 1
mesh 5 0
vertex 0 0 0 0 0 64
vertex 10 0 0
vertex 0 10 0
uv 0 0
uv 1 0
uv 0 1
triangle 0 1 2 0 1 2 1
mesh 6 1
box -1 -1 -1 2 2 2
cube 0 0 0 1 2 3 0
animation 4000 2 80
frame
pose 0 1 2 3
pose 1 0 0 5 0 -1 0 1 0 0 0 0 1
frame
pose 1 4 5 6
)";

TEST(ModelFormat, ADescriptionRoundTripsThroughTheGamesReader) {
    TvxModelSource source;
    std::vector<TvxAnimationSource> animations;
    std::string error;
    ASSERT_TRUE(TvxParseModelSource(kSource, source, animations, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TvxWriteModel(source, bytes, error)) << error;
    KzModelData model;
    ASSERT_TRUE(model.Read(bytes.data(), bytes.size(), error)) << error;

    EXPECT_EQ(model.storedId, 321);
    EXPECT_EQ(model.baseAnimation, 4000);
    // The colour channels sit at elements 1 to 3 of a palette entry, so red is at 1 and blue at 3.
    EXPECT_EQ(model.palette[1][1], 255);
    EXPECT_EQ(model.palette[2][3], 255);
    EXPECT_EQ(model.palette[200][1], 10);
    EXPECT_EQ(model.palette[200][3], 30);
    ASSERT_EQ(model.textures.size(), 2u);
    const KzModelTexture& t0 = model.textures[0];
    EXPECT_EQ(t0.uScale, 2.0);
    // Sides are powers of two, so a row is found by shifting and a coordinate wraps by masking:
    // side 2 gives shift 1 and mask 1, side 4 gives shift 2.
    EXPECT_EQ(t0.rowShift, 1);
    EXPECT_EQ(t0.uMask, 1);
    EXPECT_EQ(t0.vMask, 1);
    EXPECT_EQ(t0.texels[1], 2);
    EXPECT_EQ(t0.texels[3], 1);
    const KzModelTexture& t1 = model.textures[1];
    EXPECT_EQ(t1.uScale, 8.0);
    EXPECT_EQ(t1.vScale, 0.5);
    EXPECT_EQ(t1.rowShift, 2);
    EXPECT_EQ(t1.vMask, 1);
    EXPECT_EQ(t1.texels[1], 2); // checks of one texel
    // Texel 4 is the first of the second row, as a row is four wide; the checks start there with
    // colour 2 instead of 1.
    EXPECT_EQ(t1.texels[4], 2);

    ASSERT_EQ(model.meshes.size(), 2u);
    const KzModelMesh& post = model.meshes[0];
    EXPECT_EQ(post.partId, 5);
    EXPECT_EQ(post.animationSlot, 0);
    ASSERT_EQ(post.VertexCount(), 3);
    EXPECT_EQ(post.vertices[1].x, 10.0f);
    EXPECT_EQ(post.normals[0].z, 64);
    EXPECT_EQ(post.normals[1].z, 64); // worked out from the face
    // No box is given for this mesh, so it is taken from the vertices, whose x runs from 0 to 10.
    EXPECT_EQ(post.boxExtent[0], 10.0f);
    ASSERT_EQ(post.triangles.size(), 1u);
    EXPECT_EQ(post.triangles[0].texture, 1);
    EXPECT_EQ(post.triangles[0].texCoord[2], 2);
    EXPECT_EQ(post.triangles[0].normal[2], 1.0f);
    // The same normal is kept twice, as a unit vector and scaled so that 1.0 is 64.
    EXPECT_EQ(post.triangles[0].normal64[2], 64);
    EXPECT_EQ(post.texCoords[2].v, 1.0f);
    const KzModelMesh& flag = model.meshes[1];
    EXPECT_EQ(flag.partId, 6);
    EXPECT_EQ(flag.boxMin[0], -1.0f);
    // The last three numbers of a box are its extent, not its far corner, which would have made
    // this 3.
    EXPECT_EQ(flag.boxExtent[2], 2.0f);
    EXPECT_EQ(flag.VertexCount(), 8);
    EXPECT_EQ(flag.triangles.size(), 12u);
    EXPECT_EQ(flag.vertices[7].z, 3.0f);

    ASSERT_EQ(animations.size(), 1u);
    // The byte buffer is used again here, after the last check on the model read from it.
    ASSERT_TRUE(TvxWriteAnimation(animations[0], bytes, error)) << error;
    KzAnimationData anim;
    ASSERT_TRUE(anim.Read(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(anim.slots, 2);
    EXPECT_EQ(anim.frames, 2);
    EXPECT_EQ(anim.frameMs, 80);
    // Two frames of two slots at 56 each, plus 36, make 260. Every slot counts, even the one that
    // the second frame leaves out.
    EXPECT_EQ(anim.ChargedSize(), 2 * 2 * 56 + 36);
    const KzAnimationEntry a = anim.Entry(0, 0);
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(a.position[2], 3.0);
    // Entry takes the frame first, then the slot. This pose gave no matrix, so it gets the
    // identity, whose middle element is 1.
    EXPECT_EQ(a.matrix[4], 1.0);
    EXPECT_EQ(anim.Entry(0, 1).matrix[1], -1.0);
    EXPECT_EQ(anim.Entry(1, 0).shown, 0); // not listed in the frame
    EXPECT_EQ(anim.Entry(1, 1).position[0], 4.0);
}

TEST(ModelFormat, FaultsInADescriptionNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"model 1\nvertex 0 0 0\n", "line 2: vertex before any mesh"},
        {"model 1\nmesh 1 0\nvertex 0 0\n", "line 3: vertex X Y Z"},
        {"model 1\nmesh 1 0\nvertex 0 0 0 1\n", "line 3: vertex X Y Z"},
        {"colour 300 0 0 0\n", "line 1: colour INDEX"},
        {"texture 4 4 2\n", "line 1: texture COLUMNS ROWS"},
        {"fill 3\n", "line 1: fill before any texture"},
        {"model 1 basis 3\n", "line 1: expected 'base NUMBER'"},
        {"frame\n", "line 1: frame before any animation"},
        {"animation 5 2 100\nframe\npose 2 0 0 0\n", "line 3: pose SLOT"},
        {"animation 5 2 100\nframe\npose 0 0 0 0 1 0 0\n", "line 3: pose SLOT X Y Z [M00 .. M22]: nine"},
        {"model 1\nspin 3\n", "line 2: unknown keyword 'spin'"},
        {"model 1 base 2 extra\n", "line 1: unexpected 'extra'"},
        // Sizes are refused where they are given, before anything that large is made.
        {"texture 48 8\n", "line 1: texture sides are powers of two"},
        {"texture 32768 32768\ntexture 32768 32768\n", "line 2: the textures make the model larger"},
        {"animation 5 40000000 100\n", "line 1: animation 5: more slots than a resource can hold"},
    };
    for (const Case& c : cases) {
        TvxModelSource model;
        std::vector<TvxAnimationSource> animations;
        std::string error;
        EXPECT_FALSE(TvxParseModelSource(c.text, model, animations, error)) << c.text;
        // Finding the text at position 0 means the message has to begin with it; what follows is
        // left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ModelFormat, TheWriterRefusesWhatTheFormatCannotHold) {
    std::string error;
    std::vector<uint8_t> bytes;
    // Each fault goes into a fresh quad, so a refusal cannot come from the fault before it. A
    // model built in code never passes the parser, which is why the writer has to check sides and
    // indices itself.
    TvxModelSource model = TvxQuadModel();
    model.textures[0].columns = 48;
    EXPECT_FALSE(TvxWriteModel(model, bytes, error));
    model = TvxQuadModel();
    model.meshes[0].triangles[1].vertex[2] = 4;
    EXPECT_FALSE(TvxWriteModel(model, bytes, error));
    model = TvxQuadModel();
    model.meshes[0].triangles[0].texture = 1;
    EXPECT_FALSE(TvxWriteModel(model, bytes, error));
    model = TvxQuadModel();
    model.meshes[0].triangles.clear();
    EXPECT_FALSE(TvxWriteModel(model, bytes, error));
    TvxAnimationSource animation;
    animation.slots = 2;
    // The animation declares two slots while its only frame holds a pose for one.
    animation.frames.push_back(TvxRestPose(1));
    EXPECT_FALSE(TvxWriteAnimation(animation, bytes, error));
}

TEST(ModelFormat, EverySampleModelAndAnimationReadsBack) {
    std::vector<TvxResourceItem> items;
    std::string error;
    ASSERT_TRUE(TvxSampleModelResources(items, error)) << error;
    int models = 0, animations = 0;
    for (const TvxResourceItem& item : items) {
        SCOPED_TRACE(item.number);
        // Type 0 is a model and anything else in the list is read as an animation, so a sample of
        // a third type would fail here.
        if (item.type == 0) {
            KzModelData data;
            ASSERT_TRUE(data.Read(item.bytes.data(), item.bytes.size(), error)) << error;
            EXPECT_EQ(data.storedId, item.number);
            ++models;
        } else {
            KzAnimationData data;
            ASSERT_TRUE(data.Read(item.bytes.data(), item.bytes.size(), error)) << error;
            ++animations;
        }
    }
    // The bodies (seven animations each), the characters, items, held
    // items, the casino's, effects, map tokens and the two flat models (one
    // animation each).
    const int others = static_cast<int>(std::size(kTvxCharacterModels) + std::size(kTvxItemModels) +
                                        std::size(kTvxHeldModels) + std::size(kTvxCasinoModels) +
                                        std::size(kTvxEffectModels) + std::size(kTvxMapTokenModels)) +
                       2;
    const int bodies = static_cast<int>(std::size(kTvxHeroBodies));
    // The counts follow the sample tables by themselves when an entry is added. A new table, or
    // another flat model, has to be added to the sum in others by hand.
    EXPECT_EQ(models, bodies + others);
    EXPECT_EQ(animations, bodies * static_cast<int>(std::size(kTvxBodyAnimations)) + others);
}

} // namespace
