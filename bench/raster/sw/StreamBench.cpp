// Triangles as a renderer hands them over: a stream of different triangles
// scattered over a 640x480 5-6-5 frame with 2-byte depth, each drawn through
// the public draw-context slots of the software engine (the layer's engine
// choice, the context's states and the member it selects). Shaded triangles,
// and plain textured ones with perspective on a 256x256 texture of 5-5-5 or
// 32-bit texels, of about 50, 2,000 and 60,000 pixels. Unlike the members'
// own benchmark, which draws one shape again and again, the rows of the
// frame and of the depth buffer a triangle touches are rarely in the
// nearest caches, and each triangle is set up from vertices read afresh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "raster/Ax.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kTriangles = 4096; // a frame's worth, each nearer than the one before
constexpr int32_t kTextureSide = 256;

// A triangle of about `area` pixels (its exact area is given back) around a
// random point of the frame, in a random orientation, neither thin nor
// regular: its corners lie at jittered angles and distances from its centre.
// It lies wholly inside the frame, so its area is what it covers.
struct Shape {
    float x[3], y[3];
    double area;
};

Shape RandomShape(std::mt19937& rng, double area) {
    std::uniform_real_distribution<float> unit(0, 1);
    Shape s{};
    float reach = kHeight;
    while (reach >= kHeight / 2.0f - 1) {
        const float turn = unit(rng) * 2 * std::numbers::pi_v<float>;
        for (int k = 0; k < 3; ++k) {
            const float a = turn + k * (2 * std::numbers::pi_v<float> / 3) + (unit(rng) - 0.5f);
            const float r = 0.7f + 0.6f * unit(rng);
            s.x[k] = r * std::cos(a);
            s.y[k] = r * std::sin(a);
        }
        s.area = std::fabs((s.x[1] - s.x[0]) * (s.y[2] - s.y[0]) - (s.x[2] - s.x[0]) * (s.y[1] - s.y[0])) / 2;
        const float scale = static_cast<float>(std::sqrt(area / s.area));
        s.area *= double{scale} * scale;
        reach = 0;
        for (int k = 0; k < 3; ++k) {
            s.x[k] *= scale, s.y[k] *= scale;
            reach = std::max({reach, std::fabs(s.x[k]), std::fabs(s.y[k])});
        }
    }
    const float mx = kWidth / 2.0f - reach, my = kHeight / 2.0f - reach;
    const float cx = kWidth / 2.0f + mx * (2 * unit(rng) - 1), cy = kHeight / 2.0f + my * (2 * unit(rng) - 1);
    for (int k = 0; k < 3; ++k)
        s.x[k] += cx, s.y[k] += cy;
    return s;
}

// Triangle k of the stream lies at a depth nearer than every earlier one of
// its frame, so each of its pixels passes the less-than test.
float StreamDepth(int32_t k) {
    return 1.0f - static_cast<float>(k + 1) / (kTriangles + 2);
}

struct Frame {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight);
    TAxEngine* engine = nullptr;
    TAxDrawContext* context = nullptr;
    TAxTexture texture = nullptr;
    std::vector<uint32_t> texels = std::vector<uint32_t>(size_t(kTextureSide) * kTextureSide);

    Frame() {
        TAxDevice device{};
        device.kind = kAxDevice_Memory;
        device.memory = {kWidth * 2, kAxPixel_RGB565, kWidth, kHeight, pixels.data()};
        const TAxRect rect{0, kWidth, 0, kHeight};
        engine = AxDeviceGetFirstEngine(&device);
        if (engine == nullptr ||
            AxDrawContextNew(&device, &rect, nullptr, engine, 0, &context) != kAxErr_None)
            context = nullptr;
        if (context != nullptr)
            context->setIntState(context, kAxState_DepthTest, 1);
    }
    ~Frame() {
        if (context != nullptr)
            AxDrawContextDelete(context);
        if (texture != nullptr)
            AxTextureDelete(engine, texture);
    }
    // A noise texture of 16-bit or 32-bit texels, made the context's.
    bool UseTexture(uint32_t pixelType) {
        const bool wide = pixelType == kAxPixel_RGB32;
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint32_t v = static_cast<uint32_t>(i * 2654435761u);
            if (wide)
                texels[i] = v >> 8;
            else
                reinterpret_cast<uint16_t*>(texels.data())[i] = static_cast<uint16_t>(v >> 16);
        }
        const TAxImage level{kTextureSide, kTextureSide, kTextureSide * (wide ? 4 : 2), texels.data()};
        if (AxTextureNew(engine, 0, pixelType, &level, &texture) != kAxErr_None)
            return false;
        context->setPointerState(context, kAxState_Texture, texture);
        context->setIntState(context, kAxState_TextureMode, 0);
        return true;
    }
};

// Draws the stream, triangle after triangle, starting a new frame (colour
// and depth cleared, outside the timing) after each kTriangles.
template <class Vertex, class Draw>
void Stream(benchmark::State& state, Frame& f, const std::vector<Vertex>& v, double pixels, Draw draw) {
    f.context->beginFrame(f.context, nullptr, nullptr);
    size_t k = 0;
    for (auto _ : state) {
        if (k == v.size()) {
            state.PauseTiming();
            f.context->finishFrame(f.context, nullptr);
            f.context->beginFrame(f.context, nullptr, nullptr);
            k = 0;
            state.ResumeTiming();
        }
        draw(f.context, &v[k], &v[k + 1], &v[k + 2]);
        k += 3;
        benchmark::ClobberMemory();
    }
    f.context->finishFrame(f.context, nullptr);
    state.counters["pixels/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ShadedStream(benchmark::State& state) {
    Frame f;
    if (f.context == nullptr)
        return state.SkipWithError("no software context");
    std::mt19937 rng(79);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<TAxShadedVertex> v;
    double area = 0;
    for (int32_t k = 0; k < kTriangles; ++k) {
        const Shape s = RandomShape(rng, static_cast<double>(state.range(0)));
        area += s.area;
        for (int j = 0; j < 3; ++j)
            v.push_back({s.x[j], s.y[j], StreamDepth(k), 1, unit(rng), unit(rng), unit(rng), 1});
    }
    Stream(state, f, v, area / kTriangles,
           [](TAxDrawContext* c, const TAxShadedVertex* a, const TAxShadedVertex* b,
              const TAxShadedVertex* d) { c->fillShadedTriangle(c, a, b, d, 0); });
}

// Texture coordinates follow the frame at about a texel a pixel, from a
// random place on the texture; 1/w differs at each corner.
void TexturedStream(benchmark::State& state, uint32_t texelType) {
    Frame f;
    if (f.context == nullptr || !f.UseTexture(texelType))
        return state.SkipWithError("no software context or texture");
    std::mt19937 rng(79);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<TAxTexturedVertex> v;
    double area = 0;
    for (int32_t k = 0; k < kTriangles; ++k) {
        const Shape s = RandomShape(rng, static_cast<double>(state.range(0)));
        area += s.area;
        const float u0 = unit(rng), v0 = unit(rng);
        for (int j = 0; j < 3; ++j) {
            const float w = 0.5f + unit(rng);
            const float u = u0 + (s.x[j] - s.x[0]) / kTextureSide, t = v0 + (s.y[j] - s.y[0]) / kTextureSide;
            v.push_back({s.x[j], s.y[j], StreamDepth(k), w, 0, 0, 0, 1, u * w, t * w, 0, 0, 0, 0, 0, 0});
        }
    }
    Stream(state, f, v, area / kTriangles,
           [](TAxDrawContext* c, const TAxTexturedVertex* a, const TAxTexturedVertex* b,
              const TAxTexturedVertex* d) { c->fillTexturedTriangle(c, a, b, d, 0); });
}

void BM_TexturedStream555(benchmark::State& state) {
    TexturedStream(state, kAxPixel_RGB555);
}
void BM_TexturedStream32(benchmark::State& state) {
    TexturedStream(state, kAxPixel_RGB32);
}

} // namespace

BENCHMARK(BM_ShadedStream)->ArgName("pixels")->Arg(50)->Arg(2000)->Arg(60000);
BENCHMARK(BM_TexturedStream555)->ArgName("pixels")->Arg(50)->Arg(2000)->Arg(60000);
BENCHMARK(BM_TexturedStream32)->ArgName("pixels")->Arg(50)->Arg(2000)->Arg(60000);
