// The drawing of each word case (the cases are listed by member family).
#include <gtest/gtest.h>

#include <optional>

#include "tests/raster/sw16/Tri16Test.h"

namespace {

TEST_P(Word16, IsStoredAsTheMemberSays) {
    const WordCase& k = GetParam();
    TestTarget t(8, 8, k.target, k.depthBytes, kClear16);
    t.ras.depthTest = k.depthState;
    t.ras.textureMode = k.mode;
    std::optional<TestTexture> tex;
    if (k.kind != 0) {
        tex.emplace(k.kind, 2, 2, false, k.texel);
        t.ras.texture = &tex->view;
    }
    DrawCover(k.fn, t, k.shade);
    EXPECT_TRUE(FollowsPattern(t, k.expected)) << k.name;
    EXPECT_TRUE(t.GuardsIntact());
}

} // namespace
