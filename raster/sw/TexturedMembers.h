// The textured members with vector paths, as lists X(name, family, store,
// depth, repeatedHalf) by pixel layout: the units that define the members
// and the units that build their vector paths name the same members.
// repeatedHalf as for AxSwTexturedTriangle.
#pragma once

// clang-format off
#define AX_SW_PLAIN555(X)                                                                                    \
    X(TexTri555Z, Plain, AxSwStore555, true, true) X(TexTri555NoZ, Plain, AxSwStore555, false, true)         \
    X(TexTri555NdZ, Plain, AxSwStore555Nd, true, false) X(TexTri555NdNoZ, Plain, AxSwStore555Nd, false, true)
// The depth flag of the undithered member with depth is true here and false in the 5-5-5 list, so
// neither list can be made from the other by swapping the store. On the entries without depth
// repeatedHalf changes nothing, as AxSwWithDepth then picks the loop that has no test.
#define AX_SW_PLAIN565(X)                                                                                    \
    X(TexTri565Z, Plain, AxSwStore565, true, true) X(TexTri565NoZ, Plain, AxSwStore565, false, true)         \
    X(TexTri565NdZ, Plain, AxSwStore565Nd, true, true) X(TexTri565NdNoZ, Plain, AxSwStore565Nd, false, true)
// For plain and lit members repeatedHalf matters only with 32-bit texels over 2-byte depth: 16-bit
// texels take the four-pixel path, which drops the flag, and the always-pass state tests nothing.
#define AX_SW_LIT555(X)                                                                                      \
    X(LitTexTri555Z, Lit, AxSwStore555, true, true) X(LitTexTri555NoZ, Lit, AxSwStore555, false, true)       \
    X(LitTexTri555NdZ, Lit, AxSwStore555Nd, true, true) X(LitTexTri555NdNoZ, Lit, AxSwStore555Nd, false, true)
// With false, a pixel at depth 0x12340000 over a stored half of 0x1234 fails, since the high
// halves are equal; with true it would pass from the second pixel on, being below 0x12341234.
#define AX_SW_LIT565(X)                                                                                      \
    X(LitTexTri565Z, Lit, AxSwStore565, true, false) X(LitTexTri565NoZ, Lit, AxSwStore565, false, false)     \
    X(LitTexTri565NdZ, Lit, AxSwStore565Nd, true, false)                                                     \
    X(LitTexTri565NdNoZ, Lit, AxSwStore565Nd, false, false)
// Cutout members walk per pixel for every texel kind, so here the flag governs 16-bit texels too.
// That path writes depth before it fetches the texel, so a transparent texel also updates the
// depth buffer.
#define AX_SW_CUTOUT555(X)                                                                                   \
    X(CutoutTexTri555Z, Cutout, AxSwStore555, true, false)                                                   \
    X(CutoutTexTri555NoZ, Cutout, AxSwStore555, false, false)                                                \
    X(CutoutTexTri555NdZ, Cutout, AxSwStore555Nd, true, false)                                               \
    X(CutoutTexTri555NdNoZ, Cutout, AxSwStore555Nd, false, false)
// Entries follow one another without separators, so whatever X expands to must be complete in
// itself, as a function definition or a declaration with its own semicolon.
#define AX_SW_CUTOUT565(X)                                                                                   \
    X(CutoutTexTri565Z, Cutout, AxSwStore565, true, false)                                                   \
    X(CutoutTexTri565NoZ, Cutout, AxSwStore565, false, false)                                                \
    X(CutoutTexTri565NdZ, Cutout, AxSwStore565Nd, true, false)                                               \
    X(CutoutTexTri565NdNoZ, Cutout, AxSwStore565Nd, false, false)
// The 32-bit members: plain and lit, and cutout.
#define AX_SW_TEXTURED32(X)                                                                                  \
    X(TexTri32Z, Plain, AxSwStore32, true, true) X(TexTri32NoZ, Plain, AxSwStore32, false, true)             \
    X(LitTexTri32Z, Lit, AxSwStore32, true, true) X(LitTexTri32NoZ, Lit, AxSwStore32, false, true)
// Unlike the 16-bit cutout lists, these set repeatedHalf, so over 2-byte depth a span's first
// pixel is tested more strictly than the rest; 4-byte depth compares whole words either way.
#define AX_SW_CUTOUT32(X)                                                                                    \
    X(CutoutTexTri32Z, Cutout, AxSwStore32, true, true) X(CutoutTexTri32NoZ, Cutout, AxSwStore32, false, true)
// clang-format on

// Defines a member of the lists.
#define AX_SW_TEXTURED_MEMBER(name, family, store, depth, repeatedHalf)                                      \
    void AxSwRaster##name(const AxSwRaster& r, const AxSwVertexIn& a, const AxSwVertexIn& b,                 \
                          const AxSwVertexIn& c, uint32_t flags) {                                           \
        AxSwTexturedTriangle<store, AxSwTexFamily::family, depth, repeatedHalf>(r, a, b, c, flags);          \
    }
