// The sample host vxview as a user runs it: a picture made headless shows
// the background the model's view hints give, as the window does, and a
// file it refuses is named with the reason the library posted.
#include "platform/display/PlatPng.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Runs vxview with the arguments; its status, and what it said on stderr.
int Vxview(const std::string& arguments, std::string* said) {
    const std::string command = std::string("'") + TVX_VXVIEW + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        said->append(chunk, n);
    }
    return pclose(pipe);
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Vxview, APictureShowsTheBackgroundOfTheModelsViewHints) {
    ScratchFolder folder;
    Put(folder / "red.3dmf", "3DMetafile ( 1 5 Normal > )\n"
                             "Container ( ViewHints ( ) ImageClearColor ( 1 1 0 0 ) )\n"
                             "Triangle ( -1 -1 0 1 -1 0 0 1 0 )\n");
    std::string said;
    ASSERT_EQ(Vxview("--png '" + (folder / "red.png") + "' '" + (folder / "red.3dmf") + "'", &said), 0)
        << said;
    std::vector<uint32_t> rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(PlatReadPng(folder / "red.png", rgb, width, height));
    ASSERT_EQ(width, 640);
    EXPECT_EQ(rgb[0], 0xFF0000u);
    EXPECT_EQ(rgb[rgb.size() - 1], 0xFF0000u);
}

TEST(Vxview, AFileItRefusesIsNamedWithTheReason) {
    ScratchFolder folder;
    std::string deep = "3DMetafile ( 1 5 Normal > )\n";
    for (int i = 0; i < 200; ++i) {
        deep += "BeginGroup ( Group ( ) )\n";
    }
    Put(folder / "deep.3dmf", deep);
    Put(folder / "none.3dmf", "just words\n");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"deep.3dmf", "Objects nested too deeply"}, {"none.3dmf", "No header"}};
    for (const auto& c : cases) {
        std::string said;
        EXPECT_NE(Vxview("--png '" + (folder / "out.png") + "' '" + (folder / c.name) + "'", &said), 0);
        EXPECT_NE(said.find(folder / c.name), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
}

} // namespace
