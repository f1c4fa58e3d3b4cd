// Texture binds per second: one texture shader bound again and again (every
// bind a hit), and two shaders over one 256 x 256 pixmap texture bound in
// turn, as a scene whose surfaces share an image under different boundary
// modes does.
#include <benchmark/benchmark.h>

#include "irplugin/IRRenderer.h"
#include "irplugin/IRTextureCache.h"

#include "lib3d/metafile/VxStorage.h"

#include <memory>
#include <vector>

namespace {

constexpr TVxUns32 kSide = 256;

struct Library {
    Library() { VxInitialize(); }
    ~Library() { VxExit(); }
};

// A renderer record with its texture cache and no engine: an entry is
// realized as soon as it is built, so a figure measures the cache alone.
class Bench {
public:
    Bench() : state(std::make_unique<IRRendererState>()) {
        IRTextureCache_New(state.get());
        std::vector<TVxUns32> texels(size_t{kSide} * kSide, 0xFF336699u);
        storage = VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(texels.data()),
                                      TVxUns32(texels.size() * 4));
        const StoragePixmap pixmap{storage,         kSide,          kSide, kSide * 4, 32, kVxPixelTypeARGB32,
                                   kVxEndianLittle, kVxEndianLittle};
        texture = VxPixmapTexture_New(&pixmap);
        shaders[0] = VxTextureShader_New(texture);
        shaders[1] = VxTextureShader_New(texture);
        VxShader_SetUBoundary(shaders[1], kVxShaderUVBoundaryClamp);
    }
    ~Bench() {
        IRTextureCache_Delete(state.get());
        for (Object* object : {shaders[0], shaders[1], texture, storage}) {
            VxObject_Dispose(object);
        }
    }
    IRRendererState* State() const { return state.get(); }

    Library library;
    std::unique_ptr<IRRendererState> state;
    Object* storage = nullptr;
    Object* texture = nullptr;
    Object* shaders[2] = {};
};

void BM_TextureBind(benchmark::State& s) {
    Bench bench;
    const bool alternate = s.range(0) != 0;
    TVxUns32 turn = 0;
    for (auto _ : s) {
        const TVxStatus bound =
            IRTexture_BindShader(bench.State(), bench.shaders[alternate ? turn++ & 1 : 0]);
        benchmark::DoNotOptimize(bound);
    }
    s.SetItemsProcessed(s.iterations());
    s.SetLabel(alternate ? "binds/s, two shaders in turn" : "binds/s, one shader");
}

} // namespace

BENCHMARK(BM_TextureBind)->ArgName("alternate")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
