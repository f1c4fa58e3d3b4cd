// Pixels per second of the shaded and textured triangle members with depth
// into 32-bit pixels, for small, medium and screen-sized triangles.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "raster/sw/AxSwDrawRoutines.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

struct Frame {
    std::vector<uint32_t> colour = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kWidth) * kHeight);
    std::vector<uint16_t> texels = std::vector<uint16_t>(256 * 256);
    AxSwTexView tex{};
    AxSwRaster ras;

    Frame()
    {
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
        tex = {0, 8, 8, 1, 1, this, [](const void* f, int32_t) {
                   return AxSwImageView{256, 256, 512,
                                        reinterpret_cast<const uint8_t*>(static_cast<const Frame*>(f)->texels.data())};
               }};
        ras.pixels = reinterpret_cast<uint8_t*>(colour.data());
        ras.rowBytes = kWidth * 4;
        ras.width = kWidth;
        ras.height = kHeight;
        ras.pixelBytes = 4;
        ras.pixelType = 4;
        ras.depthBuffer = reinterpret_cast<uint8_t*>(depth.data());
        ras.depthBytes = 2;
        ras.depthTest = 1;
        ras.texture = &tex;
    }
};

AxSwVertexIn Vertex(float x, float y, float u, float v)
{
    AxSwVertexIn p{};
    p.x = x, p.y = y, p.z = 0.5f, p.wInverse = 1;
    p.red = u, p.green = v, p.blue = 0.5f;
    p.uDivW = u, p.vDivW = v;
    return p;
}

// A right triangle with legs of `side` pixels: about side^2 / 2 pixels. Each
// call lies one step of the 2-byte depth nearer than the one before, so every
// pixel passes the less-than test.
void Run(benchmark::State& state, AxSwRasterTriFn fn, uint32_t mode)
{
    Frame f;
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

void BM_ShadedTri32Z(benchmark::State& s) { Run(s, AxSwRasterShadedTri32Z, 0); }
void BM_TexTri32Z(benchmark::State& s) { Run(s, AxSwRasterTexTri32Z, 0); }
void BM_LitTexTri32Z(benchmark::State& s) { Run(s, AxSwRasterLitTexTri32Z, 3); }
void BM_CutoutTexTri32Z(benchmark::State& s) { Run(s, AxSwRasterCutoutTexTri32Z, 4); }

}  // namespace

// 10: about 50 pixels; 63: about 2,000; 640: a screen's half (639 x 479 / 2).
BENCHMARK(BM_ShadedTri32Z)->Arg(10)->Arg(63)->Arg(640);
BENCHMARK(BM_TexTri32Z)->Arg(10)->Arg(63)->Arg(640);
BENCHMARK(BM_LitTexTri32Z)->Arg(10)->Arg(63)->Arg(640);
BENCHMARK(BM_CutoutTexTri32Z)->Arg(10)->Arg(63)->Arg(640);
