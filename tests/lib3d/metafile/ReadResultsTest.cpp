// What the reader makes of a file stays what it made of it before its bulk
// and buffered paths: for the committed fuzz inputs, the hand-written corpus
// and TriMesh grids of every index width, in both byte orders and in text,
// a digest of the scene read (its description, the bytes the binary writer
// makes of it, how many objects read and the first error posted) is
// compared with the digest the per-value reader gave.
#include "MetafileReadFixture.h"
#include "MetafileScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

uint64_t Fnv(const std::string& bytes, uint64_t hash = 0xcbf29ce484222325ull) {
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// The digest of reading a whole file and writing back what it gave.
uint64_t ReadDigest(const std::string& bytes) {
    VxError_Get(nullptr);
    bool read = false;
    std::vector<TVxObject> objects = MfRoundTrip::Read(bytes, kVxReadGroupWhole, 2000, &read);
    TVxError first = kVxErrorNone;
    VxError_Get(&first);
    bool wrote = false;
    const std::string written = MfRoundTrip::Write(objects, kVxFileModeNormal, &wrote);
    const std::string status = std::to_string(read) + ' ' + std::to_string(objects.size()) + ' ' +
                               std::to_string(first) + ' ' + std::to_string(wrote) + '\n';
    const uint64_t digest = Fnv(written, Fnv(MfSceneText::Of(objects), Fnv(status)));
    MfRoundTrip::Release(&objects);
    return digest;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
    std::string name;
    std::string bytes;
};

struct Expected {
    const char* name;
    uint64_t digest;
};

class ReadResults : public MetafileRead {
public:
    // A case missing from the table, or whose digest differs, is reported
    // with its line for the table.
    void Check(const std::vector<Case>& cases, const std::vector<Expected>& expected) {
        EXPECT_EQ(cases.size(), expected.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const uint64_t digest = ReadDigest(cases[i].bytes);
            const bool listed = i < expected.size() && cases[i].name == expected[i].name;
            EXPECT_TRUE(listed && digest == expected[i].digest)
                << "{\"" << cases[i].name << "\", 0x" << std::hex << digest << "ull},";
        }
    }
};

TEST_F(ReadResults, CommittedFuzzInputsReadAsBefore) {
    std::vector<Case> cases;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(MF_CORPUS_DIR))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
        cases.push_back({path.filename().string(), Contents(path)});
    Check(cases,
          {
              {"attribute-set-holding-references-to-itself", 0x58efc00e06e88dadull},
              {"begin-group-around-an-object-of-an-unknown-class", 0x6b6dffc69dcd2fdbull},
              {"begin-group-holding-a-begin-group-whose-group-size-is-refused", 0xad32406258ff5c1eull},
              {"big-endian-pixmap-of-many-empty-rows", 0x1f6a23ac403c872full},
              {"box-and-quadrics-be", 0x57ced0d5b121ab46ull},
              {"box-and-quadrics-text", 0x57ced0d5b121ab46ull},
              {"ellipses-and-torus-be", 0x21b4f37d334fe6dbull},
              {"ellipses-and-torus-text", 0x21b4f37d334fe6dbull},
              {"groups-be", 0x2e345e3b232909c3ull},
              {"groups-text", 0x2e345e3b232909c3ull},
              {"highlight-style-holding-a-set-read-after-a-nul", 0xbd173126cff52156ull},
              {"highlight-style-holding-an-unknown-object", 0xf65fe48a8ee0b1a6ull},
              {"highlight-style-with-an-element-before-its-set", 0x969155e174efe8a0ull},
              {"illumination-shader-holding-an-unknown-object", 0xb7286d390019fb37ull},
              {"marker-of-width-zero-and-many-rows", 0x8acff61f7c7b9b13ull},
              {"mesh-corner-in-a-face-passing-twice-through-its-vertex", 0xfe4f1211149ad5b0ull},
              {"mesh-edge-among-several-joining-the-same-two-vertices", 0x48510e7703ad7e12ull},
              {"meshes-be", 0x36ce7656f46ae6bull},
              {"meshes-text", 0x36ce7656f46ae6bull},
              {"nurbs-be", 0xdd01a65096733015ull},
              {"nurbs-text", 0xdd01a65096733015ull},
              {"object-of-type-zero-met-twice", 0x72a72af960c3a837ull},
              {"ordered-group-with-an-unknown-object-edited-since-read", 0xbeddf1a2834e7d47ull},
              {"points-and-lines-be", 0x1f266fc44e6f725dull},
              {"points-and-lines-text", 0x1f266fc44e6f725dull},
              {"polygons-be", 0xe235c0336d7aa9a1ull},
              {"polygons-text", 0xe235c0336d7aa9a1ull},
              {"polyhedron-and-grid-be", 0x78ea21a6bd4d7d46ull},
              {"polyhedron-and-grid-text", 0x78ea21a6bd4d7d46ull},
              {"reference-in-a-group-to-the-container-around-it", 0x3d3f2fe7de4ffc72ull},
              {"shaders-be", 0xc8c2706be68fe6e6ull},
              {"shaders-text", 0xc8c2706be68fe6e6ull},
              {"spot-lights-of-fall-offs-no-label-names", 0x283fbdb2bc84293bull},
              {"styles-be", 0xfb667ad83c07f80dull},
              {"styles-text", 0xfb667ad83c07f80dull},
              {"table-of-contents-whose-next-pointer-leads-back-to-itself", 0x271985bffecef2e9ull},
              {"transforms-be", 0x9fd62f64761e9874ull},
              {"transforms-text", 0x9fd62f64761e9874ull},
              {"trimesh-array-of-an-unregistered-type-from-a-little-endian-file", 0x56bcf0141b5434e9ull},
              {"unknown-text-longer-than-a-string", 0xe93db6513fc5ac04ull},
              {"unknown-texts-whose-names-or-bodies-are-no-text-tokens", 0x7ed80b22949e7afbull},
              {"unresolved-reference-beside-a-shared-set", 0x9eda1d2ddcef0cf7ull},
          });
}

TEST_F(ReadResults, HandWrittenCorpusReadsAsBefore) {
    std::vector<Case> cases;
    for (const MfFixture& fixture : MetafileCorpus())
        cases.push_back({fixture.name, fixture.bytes});
    Check(cases, {
                     {"scene-be", 0xa2864a4944ac457cull},
                     {"group-be", 0x9fa0cfcee8409a2bull},
                     {"wide-be", 0x1706a27e5be99859ull},
                     {"polygonal-be", 0x1618425a98adb309ull},
                     {"classes-be", 0xd9504f84124c02f3ull},
                     {"shared-be", 0x8b587f8906c7be6full},
                     {"mesh-be", 0x5477dde747980bbull},
                     {"scene-le", 0xa2864a4944ac457cull},
                     {"group-le", 0x9fa0cfcee8409a2bull},
                     {"wide-le", 0x1706a27e5be99859ull},
                     {"polygonal-le", 0x6459941232b80fb9ull},
                     {"classes-le", 0x25d199721d689c01ull},
                     {"shared-le", 0x8b587f8906c7be6full},
                     {"mesh-le", 0x5477dde747980bbull},
                     {"shared-text", 0x73bb1ba1b77a86f9ull},
                     {"scene-text", 0x94ce2794a2896be1ull},
                     {"mesh-text", 0xcc37ba9285f102ebull},
                 });
}

TEST_F(ReadResults, GridsOfEveryIndexWidthReadAsBefore) {
    std::vector<Case> cases;
    TVxTriMeshData data{};
    for (const MfGrid& grid : {MfGrid{10, 10, true}, MfGrid{150, 150, true}, MfGrid{256, 256, false}}) {
        const std::string name = std::to_string(grid.columns) + "x" + std::to_string(grid.rows);
        cases.push_back({name + "-be", grid.Binary(false)});
        cases.push_back({name + "-le", grid.Binary(true)});
        cases.push_back({name + "-text", grid.Text()});
        // Each form of a grid reads as one whole mesh.
        bool read = false;
        std::vector<TVxObject> objects = MfRoundTrip::Read(cases.back().bytes, kVxReadGroupWhole, 2, &read);
        EXPECT_TRUE(read && objects.size() == 1 && VxTriMesh_GetData(objects[0], &data) == 1 &&
                    data.numTriangles == grid.Triangles() && data.numPoints == grid.Points())
            << name;
        VxTriMesh_EmptyData(&data);
        MfRoundTrip::Release(&objects);
    }
    Check(cases, {
                     {"10x10-be", 0xe3000dd294584d18ull},
                     {"10x10-le", 0xe3000dd294584d18ull},
                     {"10x10-text", 0xe3000dd294584d18ull},
                     {"150x150-be", 0x411e797b586345f9ull},
                     {"150x150-le", 0x411e797b586345f9ull},
                     {"150x150-text", 0x411e797b586345f9ull},
                     {"256x256-be", 0x77173395560d721eull},
                     {"256x256-le", 0x77173395560d721eull},
                     {"256x256-text", 0x77173395560d721eull},
                 });
}

// Text written by the library reads back to the very floats it was written
// from, also those that seven digits do not carry: a grid read from binary,
// written as text and read again writes the same binary bytes.
TEST_F(ReadResults, GridWrittenAsTextReadsBackToTheSameFloats) {
    bool read = false, wrote = false;
    std::vector<TVxObject> first =
        MfRoundTrip::Read(MfGrid{40, 30, true}.Binary(false), kVxReadGroupWhole, 2, &read);
    ASSERT_TRUE(read);
    const std::string text = MfRoundTrip::Write(first, kVxFileModeText, &wrote);
    ASSERT_TRUE(wrote);
    const std::string binary = MfRoundTrip::Write(first, kVxFileModeNormal, &wrote);
    std::vector<TVxObject> again = MfRoundTrip::Read(text, kVxReadGroupWhole, 2, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(MfRoundTrip::Write(again, kVxFileModeNormal, &wrote), binary);
    MfRoundTrip::Release(&first);
    MfRoundTrip::Release(&again);
}

// What the text writer makes of grids of every index width stays as it is.
TEST_F(ReadResults, GridsWrittenAsTextGiveTheSameBytes) {
    const std::pair<MfGrid, uint64_t> cases[] = {
        {MfGrid{10, 10, true}, 0xf1a2dbf6cda58850ull},
        {MfGrid{150, 150, true}, 0x270567973abbbac0ull},
        {MfGrid{256, 256, false}, 0x8bdeeda212d49f25ull},
    };
    for (const auto& [grid, expected] : cases) {
        bool read = false, wrote = false;
        std::vector<TVxObject> objects = MfRoundTrip::Read(grid.Binary(false), kVxReadGroupWhole, 2, &read);
        const uint64_t digest = Fnv(MfRoundTrip::Write(objects, kVxFileModeText, &wrote));
        EXPECT_TRUE(read && wrote);
        EXPECT_EQ(digest, expected) << grid.columns << ": 0x" << std::hex << digest << "ull";
        MfRoundTrip::Release(&objects);
    }
}

} // namespace
