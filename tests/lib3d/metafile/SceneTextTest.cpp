// The description of a scene, which the round-trip tests and fuzzer compare:
// two files that say the same describe equal, two that differ do not.
#include "MetafileReadFixture.h"
#include "MetafileScene.h"

namespace {

class SceneText : public MetafileRead {};

// A text file of one square mesh cut into two triangles, with a set on
// one face, one corner and one edge.
struct MeshFile {
    const char* faces = "3 3 1 2 3 0 2 3";
    const char* corner = "2 1 1";
    const char* edge = "0 2";
    const char* edgeColour = "0 1 0";

    std::string Text() const {
        return std::string("3DMetafile ( 1 5 Normal > )\nContainer ( Mesh ( 4 0 0 0 1 0 0 1 1 0 0 1 0 2 0 ") +
               faces +
               " )\nFaceAttributeSetList ( 2 Include 1 0 ) Container ( AttributeSet ( ) DiffuseColor ( 0 0 1 "
               ") )\n"
               "MeshCorners ( 1 " +
               corner + " ) Container ( AttributeSet ( ) DiffuseColor ( 1 0 0 ) )\nMeshEdges ( 1 " + edge +
               " ) Container ( AttributeSet ( ) DiffuseColor ( " + edgeColour + " ) ) )\n";
    }
};

std::string Described(const MeshFile& file) {
    bool ok = false;
    std::vector<TVxObject> read = MfRoundTrip::Read(file.Text(), kVxReadGroupWhole, 10, &ok);
    EXPECT_TRUE(ok) << file.Text();
    EXPECT_EQ(read.size(), 1u) << file.Text();
    std::string text = MfSceneText::Of(read);
    MfRoundTrip::Release(&read);
    return text;
}

// A mesh describes alike when its file says the same in another order,
// and apart when a face, corner or edge differs.
TEST_F(SceneText, AMeshDescribesAlikeExactlyWhenItsFileSaysTheSame) {
    const std::string plain = Described(MeshFile{});
    // Every set is seen: the face's, the corner's and the edge's.
    EXPECT_NE(plain.find("mf:"), std::string::npos) << plain;
    EXPECT_NE(plain.find("mc2:"), std::string::npos) << plain;
    EXPECT_NE(plain.find("me0-2:"), std::string::npos) << plain;
    const struct {
        const char* name;
        MeshFile file;
        bool alike;
    } cases[] = {
        {"faces started from another vertex", {.faces = "3 1 2 3 3 2 3 0"}, true},
        {"faces started from their last vertex", {.faces = "3 2 3 1 3 3 0 2"}, true},
        // The mesh turns the second face to agree with the first, and then
        // writes it from another vertex.
        {"the second face as written back", {.faces = "3 3 1 2 3 2 0 3"}, true},
        {"the edge named from its other end", {.edge = "2 0"}, true},
        {"both faces turned the other way", {.faces = "3 2 1 3 3 0 3 2"}, false},
        {"a face through another vertex", {.faces = "3 3 1 2 3 0 2 1"}, false},
        {"the corner at another vertex of its face", {.corner = "3 1 1"}, false},
        {"the corner in the other face", {.corner = "2 1 0"}, false},
        {"the set on another edge", {.edge = "2 3"}, false},
        {"another colour on the edge", {.edgeColour = "0 1 1"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Described(c.file) == plain, c.alike) << c.name << "\n" << plain;
}

} // namespace
