// Every 32-bit, 24-bit and 8-bit member draws the same on every span path.
#include <gtest/gtest.h>

#include "raster/sw/AxSwDrawRoutines.h"
#include "tests/raster/sw/PathsAgree.h"

namespace {

constexpr int32_t k32 = kAxSwPixel_RGB32, k24 = kAxSwPixel_RGB24, k8 = kAxSwPixel_Indexed8;

// The label and the function come from the same token, so a failure message cannot name a
// different member from the one that ran.
#define AX_SW_PATH_MEMBER(name, target, depth)                                                               \
    { #name, AxSwRaster##name, target, depth }
// With depth true the cases vary between 0, 2 and 4 depth bytes; with false they keep to 0.
const struct {
    const char* name;
    AxSwRasterTriFn fn;
    int32_t target;
    bool depth;
} kMembers[] = {
    AX_SW_PATH_MEMBER(ShadedTri32Z, k32, true),       AX_SW_PATH_MEMBER(ShadedTri32NoZ, k32, false),
    AX_SW_PATH_MEMBER(ShadedTri24Z, k24, true),       AX_SW_PATH_MEMBER(ShadedTri24NoZ, k24, false),
    AX_SW_PATH_MEMBER(ShadedTri8Z, k8, true),         AX_SW_PATH_MEMBER(ShadedTri8NdZ, k8, true),
    AX_SW_PATH_MEMBER(TexTri32Z, k32, true),          AX_SW_PATH_MEMBER(TexTri32NoZ, k32, false),
    AX_SW_PATH_MEMBER(TexTri24Z, k24, true),          AX_SW_PATH_MEMBER(TexTri8Z, k8, true),
    AX_SW_PATH_MEMBER(LitTexTri32Z, k32, true),       AX_SW_PATH_MEMBER(LitTexTri32NoZ, k32, false),
    AX_SW_PATH_MEMBER(LitTexTri8NoZ, k8, false),      AX_SW_PATH_MEMBER(CutoutTexTri32Z, k32, true),
    AX_SW_PATH_MEMBER(CutoutTexTri32NoZ, k32, false), AX_SW_PATH_MEMBER(CutoutTexTri24Z, k24, true),
};
#undef AX_SW_PATH_MEMBER

TEST(AxSwTri, EveryPathDrawsWhatTheScalarPathDraws) {
    // Incremented before each use, so the first member runs with 33 and no two share a seed. A row
    // inserted in the table shifts the seeds, and so the cases, of the rows below it.
    uint32_t seed = 32;
    for (const auto& m : kMembers)
        EXPECT_TRUE(PathsAgree(m.fn, m.target, m.depth, ++seed, 150)) << m.name;
}

} // namespace
