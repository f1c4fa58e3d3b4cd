// A picture resource as a sprite loads it (through a loose file, the way the
// resource manager hands it out), then every cel and frame drawn in every
// mode, hit-tested and saved beneath, on a small surface; and the same bytes
// as a hot-spot resource and as run-length image and depth streams.
#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzRunLength.h"
#include "platform/files/PlatFileSystem.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Rig {
    Rig() : root("/tmp/tvx_fuzz_sprite_" + std::to_string(getpid())) {
        std::filesystem::create_directories(root + "/DATA/SPR");
        std::filesystem::create_directories(root + "/DATA/HOT");
        files.SetInstallRoot(root);
        resources = std::make_unique<KzResourceMgr>(files, nullptr, nullptr);
        gKzResourceMgr = resources.get();
    }
    void Put(const char* path, const uint8_t* data, size_t size) const {
        FILE* f = std::fopen((root + path).c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    std::string root;
    PlatFileSystem files;
    std::unique_ptr<KzResourceMgr> resources;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    rig.Put("/DATA/SPR/000001.SPR", data, size);
    rig.Put("/DATA/HOT/000001.HOT", data, size);
    std::vector<uint16_t> pixels(48 * 32), depth(48 * 32);
    KzSurface surface;
    surface.pixels = pixels.data();
    surface.pitch = 96;
    surface.width = 48;
    surface.height = 32;
    surface.lockCount = 1;
    uint16_t* depthPixels = depth.data();
    try {
        KzGraphic sprite(1, &surface, &depthPixels);
        for (int32_t cel = -1; cel <= sprite.CelCount(); ++cel) {
            for (int32_t frame = -1; frame <= sprite.FrameCount(); ++frame) {
                sprite.SetCel(cel, frame);
                sprite.SaveBackground();
                sprite.Draw(1);
                sprite.Animate();
                sprite.DrawBlended(0.4);
                sprite.DrawShaded(1.5);
                sprite.DrawClipped(KzRect{-8, 4, 30, 20});
                sprite.HitTest(sprite.x + 1, sprite.y + 1);
                sprite.RestoreBackground();
            }
        }
    } catch (const Kz::Fatal&) {
    }
    try {
        KzHotSpotList spots(1);
        spots.FindAt(KzPoint{5, 5});
        spots.AnyEnabledAt(KzPoint{40, 40});
    } catch (const Kz::Fatal&) {
    }
    uint16_t palette[256] = {};
    DecodeRleImage16(data, size, KzRleTarget{pixels.data(), 96, 48, 32}, palette);
    DecodeRleDepthColumns(data, size, KzRleTarget{depth.data(), 96, 48, 32});
    return 0;
}
