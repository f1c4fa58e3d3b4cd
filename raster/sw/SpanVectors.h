// The vectors the span loops of the triangle members are written in: one set
// of small operations for SSE2 (namespace AxSwSse2) and one for AVX2
// (namespace AxSwAvx2, compiled for AVX2 and run only where the processor has
// it). A step of a span loop takes Vec::kGroup pixels: each value as two
// vectors of 32-bit lanes, `lo` and `hi`, which pack into one vector of 16-bit
// lanes in pixel order.
#pragma once

#if defined(__x86_64__)
#define AX_SW_VECTORS 1

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <new>

// Opens and closes a stretch of code compiled for AVX2.
#if defined(__clang__)
#define AX_SW_AVX2_BEGIN                                                                                     \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define AX_SW_AVX2_END _Pragma("clang attribute pop")
#else
#define AX_SW_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define AX_SW_AVX2_END _Pragma("GCC pop_options")
#endif

namespace AxSwSse2 {

struct Vec {
    using I = __m128i;
    static constexpr int kLanes = 4;
    static constexpr int kGroup = 8;

    static I Zero() { return _mm_setzero_si128(); }
    static I Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int32_t>(v)); }
    static I Set16(uint32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
    static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
    static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); } // ~a & b
    // Lanes of a where mask is set, else of b.
    static I Select(I mask, I a, I b) { return Or(And(mask, a), AndNot(mask, b)); }

    static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm_sub_epi32(a, b); }
    template <int k> static I Srl32(I a) { return _mm_srli_epi32(a, k); }
    template <int k> static I Sra32(I a) { return _mm_srai_epi32(a, k); }
    template <int k> static I Sll32(I a) { return _mm_slli_epi32(a, k); }
    static I CmpGt32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static I CmpEq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static I MulLo32(I a, I b) {
        const I even = _mm_mul_epu32(a, b);
        const I odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }

    static I AddSat16(I a, I b) { return _mm_adds_epi16(a, b); }
    static I SubSatU16(I a, I b) { return _mm_subs_epu16(a, b); }
    static I Max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I Min16(I a, I b) { return _mm_min_epi16(a, b); }
    static I CmpEq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
    static I CmpGt16(I a, I b) { return _mm_cmpgt_epi16(a, b); }
    static I MulLo16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I MulHi16(I a, I b) { return _mm_mulhi_epi16(a, b); } // signed
    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    // The signed products of each pair of 16-bit lanes, added in their 32-bit lane.
    static I MulAdd16(I a, I b) { return _mm_madd_epi16(a, b); }
    // The low 16 bits of lo's lanes and of hi's, hi's above.
    static I Pairs16(I lo, I hi) { return Or(And(lo, Set32(0xFFFF)), Sll32<16>(hi)); }
    template <int k> static I Srl16(I a) { return _mm_srli_epi16(a, k); }
    template <int k> static I Sll16(I a) { return _mm_slli_epi16(a, k); }

    // Signed 16-bit lanes clamped to 0 to 255 as bytes, of a then of b in
    // each 128-bit half; and the bytes of each half's first eight
    // (UnpackLo8) or last eight (UnpackHi8) lanes interleaved, a's the low
    // byte of each 16-bit lane.
    static I PackU8(I a, I b) { return _mm_packus_epi16(a, b); }
    static I UnpackLo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
    static I UnpackHi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
    // The same for 16-bit lanes into 32-bit lanes.
    static I UnpackLo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }

    // 32-bit lanes to 16-bit lanes in pixel order: signed with saturation,
    // and exact for values of 0 to 65535.
    static I PackS16(I lo, I hi) { return _mm_packs_epi32(lo, hi); }
    static I PackU16(I lo, I hi) {
        const I bias = Set32(0x8000);
        return Xor(PackS16(Sub32(lo, bias), Sub32(hi, bias)), Set16(0x8000));
    }
    // The upper eight bytes moved down to the lower eight.
    static I UpperBytesDown(I a) { return _mm_srli_si128(a, 8); }
    // The first four 16-bit lanes, zero-extended into 32-bit lanes.
    static I WidenFirstU16(I a) { return UnpackLo16(a, Zero()); }
    // Lane k of four 32-bit lanes in every lane.
    template <int k> static I BroadcastLane(__m128i v) { return _mm_shuffle_epi32(v, k * 0x55); }
    // The first 32-bit lane.
    static uint32_t First32(I v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(v)); }
    // 16-bit lanes sign-extended back into the lo and hi arrangement.
    static I WidenLo16(I v) { return Sra32<16>(_mm_unpacklo_epi16(v, v)); }
    static I WidenHi16(I v) { return Sra32<16>(_mm_unpackhi_epi16(v, v)); }
    // The pixel of each lane: in lo and hi, and in 16-bit lanes.
    static I PixelsLo() { return _mm_setr_epi32(0, 1, 2, 3); }
    static I PixelsHi() { return _mm_setr_epi32(4, 5, 6, 7); }
    static I Pixels16() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
    // lo and hi to and from two vectors in pixel order (32-bit pixels).
    static void Ordered(I lo, I hi, I& first, I& second) {
        first = lo;
        second = hi;
    }
    // Four vectors of four lanes transposed: lane j of vector k becomes lane
    // k of vector j.
    static void Transpose(I& a, I& b, I& c, I& d) {
        const I ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
        const I cd0 = _mm_unpacklo_epi32(c, d), cd1 = _mm_unpackhi_epi32(c, d);
        a = _mm_unpacklo_epi64(ab0, cd0);
        b = _mm_unpackhi_epi64(ab0, cd0);
        c = _mm_unpacklo_epi64(ab1, cd1);
        d = _mm_unpackhi_epi64(ab1, cd1);
    }
    // Stores four transposed vectors of four groups' four values each in order.
    static void StoreGroups(uint32_t* out, I a, I b, I c, I d) {
        Store(out, a);
        Store(out + 4, b);
        Store(out + 8, c);
        Store(out + 12, d);
    }
    // The first two groups (kGroup values) of the same.
    static void StoreWindowGroups(uint32_t* out, I a, I b, I, I) {
        Store(out, a);
        Store(out + 4, b);
    }
    // kLanes 16-bit words, zero-extended into 32-bit lanes in pixel order, and
    // back from lanes of 0 to 65535.
    static I LoadWords(const void* p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(static_cast<const __m128i*>(p)), Zero());
    }
    static void StoreWords(void* p, I v) { _mm_storel_epi64(static_cast<__m128i*>(p), PackU16(v, v)); }
    // A vector from its 128-bit halves, the first in the low lanes.
    static I FromHalves(const __m128i (&h)[1]) { return h[0]; }

    // Single-precision lanes, for the texel walk.
    using F = __m128;
    static F SetF(float v) { return _mm_set1_ps(v); }
    static F MulF(F a, F b) { return _mm_mul_ps(a, b); }
    static F DivF(F a, F b) { return _mm_div_ps(a, b); }
    static I TruncF(F a) { return _mm_cvttps_epi32(a); }
    static void StoreF(float* p, F a) { _mm_storeu_ps(p, a); }
    // The lanes of four vectors of S, R, Q (and a spare) of four steps, as
    // one vector of each value with a step a lane.
    static void Values(__m128 (&g)[4], F& S, F& R, F& Q) {
        _MM_TRANSPOSE4_PS(g[0], g[1], g[2], g[3]);
        S = g[0], R = g[1], Q = g[2];
    }
    static I Sll32(I a, __m128i k) { return _mm_sll_epi32(a, k); }
    // No lane has a bit set.
    static bool None(I a) { return _mm_movemask_epi8(a) == 0; }
    // v in the first lane, then the lanes of rest but its first.
    static F FirstF(F rest, float v) { return _mm_move_ss(rest, _mm_set_ss(v)); }
    // The last lane of `last`, then the lanes of v but its last.
    static I After(I v, I last) { return Or(_mm_slli_si128(v, 4), _mm_srli_si128(last, 12)); }
    // The lanes of v from its second on, then its last once more.
    static I Following(I v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 2, 1)); }

    // lo and hi from the four-lane quarters of a window in pixel order.
    static void FromQuads(const __m128i (&q)[2], I& lo, I& hi) {
        lo = q[0];
        hi = q[1];
    }
};

} // namespace AxSwSse2

AX_SW_AVX2_BEGIN
namespace AxSwAvx2 {

struct Vec {
    using I = __m256i;
    static constexpr int kLanes = 8;
    static constexpr int kGroup = 16;

    static I Zero() { return _mm256_setzero_si256(); }
    // Broadcast from a 32-bit move: a constant takes one broadcast from
    // memory, where the compiler builds a set1 of it in three instructions.
    static I Set32(uint32_t v) { return _mm256_broadcastd_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(v))); }
    static I Set16(uint32_t v) { return _mm256_broadcastw_epi16(_mm_cvtsi32_si128(static_cast<int32_t>(v))); }
    static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, I v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

    static I And(I a, I b) { return _mm256_and_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
    static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }
    static I Select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }

    static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
    template <int k> static I Srl32(I a) { return _mm256_srli_epi32(a, k); }
    template <int k> static I Sra32(I a) { return _mm256_srai_epi32(a, k); }
    template <int k> static I Sll32(I a) { return _mm256_slli_epi32(a, k); }
    static I CmpGt32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static I CmpEq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    static I MulLo32(I a, I b) { return _mm256_mullo_epi32(a, b); }

    static I AddSat16(I a, I b) { return _mm256_adds_epi16(a, b); }
    static I SubSatU16(I a, I b) { return _mm256_subs_epu16(a, b); }
    static I Max16(I a, I b) { return _mm256_max_epi16(a, b); }
    static I Min16(I a, I b) { return _mm256_min_epi16(a, b); }
    static I CmpEq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
    static I CmpGt16(I a, I b) { return _mm256_cmpgt_epi16(a, b); }
    static I MulLo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    static I MulHi16(I a, I b) { return _mm256_mulhi_epi16(a, b); }
    static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I MulAdd16(I a, I b) { return _mm256_madd_epi16(a, b); }
    static I Pairs16(I lo, I hi) { return _mm256_blend_epi16(lo, Sll32<16>(hi), 0xAA); }
    template <int k> static I Srl16(I a) { return _mm256_srli_epi16(a, k); }
    template <int k> static I Sll16(I a) { return _mm256_slli_epi16(a, k); }

    static I PackU8(I a, I b) { return _mm256_packus_epi16(a, b); }
    static I UnpackLo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
    static I UnpackHi8(I a, I b) { return _mm256_unpackhi_epi8(a, b); }
    static I UnpackLo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }

    // Packing works within each 128-bit half, so lo holds pixels 0-3 and 8-11,
    // hi pixels 4-7 and 12-15: packed, they come out in pixel order.
    static I PackS16(I lo, I hi) { return _mm256_packs_epi32(lo, hi); }
    static I PackU16(I lo, I hi) { return _mm256_packus_epi32(lo, hi); }
    // These two work within each half as well: a half's upper bytes move
    // down, its first four lanes widen.
    static I UpperBytesDown(I a) { return _mm256_srli_si256(a, 8); }
    static I WidenFirstU16(I a) { return UnpackLo16(a, Zero()); }
    template <int k> static I BroadcastLane(__m128i v) {
        return _mm256_broadcastd_epi32(k == 0 ? v : _mm_shuffle_epi32(v, k * 0x55));
    }
    // The first 32-bit lane.
    static uint32_t First32(I v) {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(v)));
    }
    static I WidenLo16(I v) { return Sra32<16>(_mm256_unpacklo_epi16(v, v)); }
    static I WidenHi16(I v) { return Sra32<16>(_mm256_unpackhi_epi16(v, v)); }
    static I PixelsLo() { return _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11); }
    static I PixelsHi() { return _mm256_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15); }
    static I Pixels16() { return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
    // The same exchange of halves turns lo and hi into pixel order and back.
    static void Ordered(I lo, I hi, I& first, I& second) {
        first = _mm256_permute2x128_si256(lo, hi, 0x20);
        second = _mm256_permute2x128_si256(lo, hi, 0x31);
    }
    static I LoadWords(const void* p) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(static_cast<const __m128i*>(p)));
    }
    // Packing repeats each half's four words; the first and third quarters
    // hold the eight in order.
    static void StoreWords(void* p, I v) {
        const I packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
        _mm_storeu_si128(static_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    }

    static I FromHalves(const __m128i (&h)[2]) { return _mm256_set_m128i(h[1], h[0]); }

    // lo (pixels 0-3 and 8-11) and hi (4-7 and 12-15) from the four-lane
    // quarters of a window in pixel order.
    static void FromQuads(const __m128i (&q)[4], I& lo, I& hi) {
        lo = _mm256_set_m128i(q[2], q[0]);
        hi = _mm256_set_m128i(q[3], q[1]);
    }

    using F = __m256;
    static F SetF(float v) { return _mm256_set1_ps(v); }
    static F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
    static F DivF(F a, F b) { return _mm256_div_ps(a, b); }
    static I TruncF(F a) { return _mm256_cvttps_epi32(a); }
    static void StoreF(float* p, F a) { _mm256_storeu_ps(p, a); }
    // Eight steps: the first four in the low half, the next four in the
    // high. Steps k and k + 4 share a vector first, so that one transpose
    // within the halves, of the three values only, serves both.
    static void Values(__m128 (&g)[8], F& S, F& R, F& Q) {
        const F a0 = _mm256_set_m128(g[4], g[0]), a1 = _mm256_set_m128(g[5], g[1]),
                a2 = _mm256_set_m128(g[6], g[2]), a3 = _mm256_set_m128(g[7], g[3]);
        // S and R of steps 0, 1 (and 4, 5), of 2, 3 (6, 7); then their Q.
        const __m256d sr01 = _mm256_castps_pd(_mm256_unpacklo_ps(a0, a1)),
                      sr23 = _mm256_castps_pd(_mm256_unpacklo_ps(a2, a3)),
                      q01 = _mm256_castps_pd(_mm256_unpackhi_ps(a0, a1)),
                      q23 = _mm256_castps_pd(_mm256_unpackhi_ps(a2, a3));
        S = _mm256_castpd_ps(_mm256_unpacklo_pd(sr01, sr23));
        R = _mm256_castpd_ps(_mm256_unpackhi_pd(sr01, sr23));
        Q = _mm256_castpd_ps(_mm256_unpacklo_pd(q01, q23));
    }
    static I Sll32(I a, __m128i k) { return _mm256_sll_epi32(a, k); }
    static bool None(I a) { return _mm256_testz_si256(a, a) != 0; }
    static F FirstF(F rest, float v) { return _mm256_blend_ps(rest, _mm256_set1_ps(v), 1); }
    static I After(I v, I last) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(last, v, 0x21), 12);
    }
    static I Following(I v) {
        return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7));
    }
    // Four vectors transposed within each half: the low halves as the SSE2
    // transpose, and the high halves alike.
    static void Transpose(I& a, I& b, I& c, I& d) {
        const I ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
        const I cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
        a = _mm256_unpacklo_epi64(ab0, cd0);
        b = _mm256_unpackhi_epi64(ab0, cd0);
        c = _mm256_unpacklo_epi64(ab1, cd1);
        d = _mm256_unpackhi_epi64(ab1, cd1);
    }
    // Eight groups' four values in order: the low halves hold groups 0-3,
    // the high halves groups 4-7.
    static void StoreGroups(uint32_t* out, I a, I b, I c, I d) {
        Store(out, _mm256_permute2x128_si256(a, b, 0x20));
        Store(out + 8, _mm256_permute2x128_si256(c, d, 0x20));
        Store(out + 16, _mm256_permute2x128_si256(a, b, 0x31));
        Store(out + 24, _mm256_permute2x128_si256(c, d, 0x31));
    }
    // The first four groups (kGroup values): the low halves.
    static void StoreWindowGroups(uint32_t* out, I a, I b, I c, I d) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm256_castsi256_si128(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm256_castsi256_si128(c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_castsi256_si128(d));
    }
};

} // namespace AxSwAvx2
AX_SW_AVX2_END

#endif
