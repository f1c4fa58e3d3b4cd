// vxsample OUT.3dmf: writes the sample model that vxview shows, a small
// building of triangle-mesh boxes in text 3DMF.
#include <cstdio>
#include <string>

namespace {

struct Box {
    float x0, y0, z0, x1, y1, z1;
};

// One box as a triangle mesh: 8 corners, 12 triangles facing out.
std::string MeshOf(const Box& b) {
    static const int kTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    const float corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0},
                                 {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1},
                                 {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    std::string text = "TriMesh ( 12 0 0 0 8 0\n";
    char line[128];
    for (const auto& t : kTriangles) {
        std::snprintf(line, sizeof line, " %d %d %d\n", t[0], t[1], t[2]);
        text += line;
    }
    for (const auto& c : corners) {
        std::snprintf(line, sizeof line, " %g %g %g\n", c[0], c[1], c[2]);
        text += line;
    }
    std::snprintf(line, sizeof line, " %g %g %g %g %g %g False )\n", b.x0, b.y0, b.z0, b.x1, b.y1, b.z1);
    return text + line;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxsample OUT.3dmf\n");
        return 2;
    }
    const Box boxes[] = {
        {-2, -1, -1.5f, 2, 0.5f, 1.5f},         // the house
        {-2.2f, 0.5f, -1.7f, 2.2f, 0.8f, 1.7f}, // its roof
        {-0.4f, -1, 1.5f, 0.4f, 0, 1.6f},       // the door
        {1.2f, 0.8f, -0.5f, 1.6f, 1.8f, -0.1f}, // the chimney
        {-4, -1.1f, -4, 4, -1, 4},              // the ground
    };
    std::string text = "3DMetafile ( 1 6 Normal tableofcontents0> )\n";
    for (const Box& b : boxes) {
        text += MeshOf(b);
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "vxsample: %s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
