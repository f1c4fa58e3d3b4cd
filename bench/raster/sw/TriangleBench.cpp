// Pixels per second of the shaded, plain, lit and cutout triangle members
// with and without depth into 32-bit, 5-6-5 and undithered 5-6-5 pixels, for
// small, medium and large triangles, on the scalar span path (0) and on the
// widest one the processor has (1); the plain members also with 32-bit texels,
// which against 2-byte depth take the per-pixel divide instead of the
// four-pixel step of 16-bit texels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/SpanPath.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

struct Frame {
    std::vector<uint32_t> colour = std::vector<uint32_t>(size_t(kWidth) * kHeight); // room for 4-byte pixels
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kWidth) * kHeight);
    std::vector<uint32_t> texels = std::vector<uint32_t>(256 * 256); // room for 4-byte texels
    AxSwTexView tex{};
    AxSwRaster ras;

    Frame(int32_t pixelType, int32_t texelType) {
        const bool wide = texelType == kAxSwPixel_RGB32;
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint32_t v = static_cast<uint32_t>(i * 2654435761u);
            if (wide)
                texels[i] = v >> 8;
            else
                reinterpret_cast<uint16_t*>(texels.data())[i] = static_cast<uint16_t>(v >> 16);
        }
        tex = {0, 8, 8, 1, texelType, this, [](const void* f, int32_t) {
                   const Frame* frame = static_cast<const Frame*>(f);
                   return AxSwImageView{256, 256, frame->tex.pixelType == kAxSwPixel_RGB32 ? 1024 : 512,
                                        reinterpret_cast<const uint8_t*>(frame->texels.data())};
               }};
        ras.pixels = reinterpret_cast<uint8_t*>(colour.data());
        ras.pixelBytes = pixelType == kAxSwPixel_RGB565 ? 2 : 4;
        ras.rowBytes = kWidth * ras.pixelBytes;
        ras.width = kWidth;
        ras.height = kHeight;
        ras.pixelType = pixelType;
        ras.depthBuffer = reinterpret_cast<uint8_t*>(depth.data());
        ras.depthBytes = 2;
        ras.depthTest = 1;
        ras.texture = &tex;
    }
};

AxSwVertexIn Vertex(float x, float y, float u, float v) {
    AxSwVertexIn p{};
    p.x = x, p.y = y, p.z = 0.5f, p.wInverse = 1;
    p.red = u, p.green = v, p.blue = 0.5f;
    p.uDivW = u, p.vDivW = v;
    return p;
}

// A right triangle with legs of `side` pixels: about side^2 / 2 pixels. Each
// call lies one step of the 2-byte depth nearer than the one before, so every
// pixel passes the less-than test.
void Run(benchmark::State& state, AxSwRasterTriFn fn, int32_t pixelType, uint32_t mode,
         int32_t texelType = kAxSwPixel_RGB555) {
    const AxSwSpanPath path =
        AxSwUseSpanPath(state.range(1) != 0 ? AxSwBestSpanPath() : AxSwSpanPath::kScalar);
    state.SetLabel(path == AxSwSpanPath::kAvx2 ? "avx2" : path == AxSwSpanPath::kSse2 ? "sse2" : "scalar");
    Frame f(pixelType, texelType);
    f.ras.textureMode = mode;
    const float side = static_cast<float>(state.range(0));
    AxSwVertexIn a = Vertex(0.3f, 0.4f, 0, 0), b = Vertex(side + 0.3f, 0.4f, 1, 0),
                 c = Vertex(0.3f, std::min(side, float(kHeight) - 1) + 0.4f, 0, 1);
    int32_t step = 0;
    for (auto _ : state) {
        if (step == 0) {
            std::memset(f.depth.data(), 0xFF, f.depth.size() * 2);
            step = 32767;
        }
        a.z = b.z = c.z = static_cast<float>(step--) * (2.0f / 65535.0f);
        fn(f.ras, a, b, c, 0);
        benchmark::ClobberMemory();
    }
    const double pixels = 0.5 * side * std::min(side, float(kHeight) - 1);
    state.counters["pixels/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

constexpr int32_t k32 = kAxSwPixel_ARGB32, k565 = kAxSwPixel_RGB565;

// X(member, pixel type, texture mode) for each family with and without depth.
// clang-format off
#define AX_SW_BENCH_FORMAT(X, f, type)                                                                 \
    X(ShadedTri##f##Z, type, 0) X(ShadedTri##f##NoZ, type, 0) X(TexTri##f##Z, type, 0)                \
    X(TexTri##f##NoZ, type, 0) X(LitTexTri##f##Z, type, 3) X(LitTexTri##f##NoZ, type, 3)              \
    X(CutoutTexTri##f##Z, type, 4) X(CutoutTexTri##f##NoZ, type, 4)
// clang-format on
// clang-format off
#define AX_SW_BENCH_ALL(X) \
    AX_SW_BENCH_FORMAT(X, 32, k32) AX_SW_BENCH_FORMAT(X, 565, k565) AX_SW_BENCH_FORMAT(X, 565Nd, k565)
// clang-format on

#define AX_SW_BENCH_DEFINE(name, type, mode)                                                                 \
    void BM_##name(benchmark::State& s) {                                                                    \
        Run(s, AxSwRaster##name, type, mode);                                                                \
    }
AX_SW_BENCH_ALL(AX_SW_BENCH_DEFINE)

// clang-format off
#define AX_SW_BENCH_TEXELS32(X) X(TexTri32Z, k32) X(TexTri565Z, k565) X(TexTri565NdZ, k565)
// clang-format on
#define AX_SW_BENCH_DEFINE32(name, type)                                                                     \
    void BM_##name##Texels32(benchmark::State& s) {                                                          \
        Run(s, AxSwRaster##name, type, 0, kAxSwPixel_RGB32);                                                 \
    }
AX_SW_BENCH_TEXELS32(AX_SW_BENCH_DEFINE32)

} // namespace

// 10: about 50 pixels; 63: about 2,000; 346: about 60,000.
#define AX_SW_BENCH_REGISTER(name, type, mode) BENCHMARK(BM_##name)->ArgsProduct({{10, 63, 346}, {0, 1}});
AX_SW_BENCH_ALL(AX_SW_BENCH_REGISTER)
#define AX_SW_BENCH_REGISTER32(name, type)                                                                   \
    BENCHMARK(BM_##name##Texels32)->ArgsProduct({{10, 63, 346}, {0, 1}});
AX_SW_BENCH_TEXELS32(AX_SW_BENCH_REGISTER32)
