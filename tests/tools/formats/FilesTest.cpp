/*
 * Checks that writing 64 bytes to /dev/full, where writes fail for lack of space, returns false.
 */
#include "tools/formats/TvxByteWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TvxFiles, WriteFailsWhenTheBytesCannotGoOut) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this host";
    }
    EXPECT_FALSE(TvxWriteFile("/dev/full", std::vector<uint8_t>(64, 7)));
}
