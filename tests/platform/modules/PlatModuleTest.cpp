/*
 * Checks finding the folder of running code, listing files there by extension and loading a module
 * from it. The listing and loading tests need PLATTEST.VLT to lie beside the test program.
 */
#include "platform/modules/PlatModule.h"

#include <gtest/gtest.h>

namespace {

// Only its address matters: it lies inside the test program, so the folder found from it is the
// program's.
int LocalMarker() {
    return 1;
}

std::string TestFolder() {
    return PlatModuleFolder(reinterpret_cast<const void*>(&LocalMarker));
}

TEST(PlatModule, FindsFolderOfRunningProgram) {
    const std::string folder = TestFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
}

TEST(PlatModule, ListsFilesByExtensionIgnoringCase) {
    const auto lower = PlatListFilesWithExtension(TestFolder(), ".vlt");
    // Exactly one file may match, so a second .vlt beside the program would fail this.
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_NE(lower[0].find("PLATTEST.VLT"), std::string::npos);
    EXPECT_TRUE(PlatListFilesWithExtension(TestFolder(), ".nothing").empty());
    EXPECT_TRUE(PlatListFilesWithExtension("/no/such/folder", ".vlt").empty());
}

TEST(PlatModule, LoadsModuleAndFindsItsExport) {
    PlatModule module;
    ASSERT_TRUE(module.Open(TestFolder() + "/PLATTEST.VLT")) << module.LastError();
    auto answer = module.Function<int (*)()>("PlatTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(module.Symbol("NoSuchSymbol"), nullptr);
    // Moving hands the loaded module over and leaves the source closed, so one object owns it at a
    // time.
    PlatModule moved = std::move(module);
    EXPECT_FALSE(module.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
}

TEST(PlatModule, MissingFileIsAnErrorNotACrash) {
    PlatModule module;
    EXPECT_FALSE(module.Open("/no/such/module.so"));
    EXPECT_FALSE(module.LastError().empty());
    EXPECT_EQ(module.Symbol("x"), nullptr);
}

} // namespace
