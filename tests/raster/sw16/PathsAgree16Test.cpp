// Every 16-bit member draws the same on every span path.
#include <gtest/gtest.h>

#include "tests/raster/sw/PathsAgree.h"
#include "tests/raster/sw16/Tri16Test.h"

namespace {

TEST(AxSwTri16, EveryPathDrawsWhatTheScalarPathDraws) {
    uint32_t seed = 16;
    for (const auto* family : {kShaded16, kPlain16, kLit16, kCutout16})
        for (int i = 0; i < 8; ++i) {
            const Member16& m = family[i];
            EXPECT_TRUE(PathsAgree(m.fn, m.target, m.depth, ++seed, 150)) << m.name;
        }
}

} // namespace
