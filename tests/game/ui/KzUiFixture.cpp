/*
 * Builds a headless game for a test, feeds it resources and steps it frame by frame. The
 * constructor fills the hooks according to the manager flags and then creates the managers from
 * them. Test resources are written as loose files under the host's install/DATA, and the free
 * functions make the palettes and pictures that go into them. The destructor takes the game down
 * and points the install volume away from the sample data.
 */
#include "KzUiFixture.h"

#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzStateSlots.h"
#include "game/ui/KzInterfaceWiring.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldWiring.h"

#include "platform/display/PlatPng.h"

#include <cstdlib>
#include <filesystem>

KzUiWorld::KzUiWorld(PlatPixelFormat format, int managers, KzGameHooks hooks) : host(format) {
    PlatFileSystem::Current().SetVolume("KZ5_INSTALL", TVX_SAMPLE_DATA_DIR);
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    // A caller's own script hook is kept; the default fills in only when there is none.
    if (hooks.scripts == nullptr) {
        hooks.scripts = KzStepScripts;
    }
    if ((managers & kFonts) != 0) {
        hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
    }
    if ((managers & kInterface) != 0) {
        KzWireInterface(hooks);
    }
    if ((managers & kSound) != 0) {
        hooks.factories[kKzSoundMgr] = {KzCreateSoundMgr, KzDestroySoundMgr};
        hooks.soundService = KzSoundService;
    }
    if ((managers & kSlots) != 0) {
        hooks.factories[kKzStateSlots] = {KzCreateStateSlots, KzDestroyStateSlots};
    }
    if ((managers & kWorld) != 0) {
        hooks.factories[kKzWorldMgr] = {KzCreateWorldMgr, KzDestroyWorldMgr};
    }
    // The game receives the finished hooks, so a factory has to be entered above this line for
    // CreateManagers to use it.
    game = std::make_unique<KzGame>(host.platform, hooks);
    game->CreateManagers();
}

KzUiWorld::~KzUiWorld() {
    // Needs the game's script list, so it runs before the game is destroyed.
    KzDeleteScripts(game->scripts);
    game.reset();
    // PlatFileSystem::Current() is reached outside this object, so its volume is moved off the
    // sample data before the next test.
    PlatFileSystem::Current().SetVolume("KZ5_INSTALL", host.dir / "absent");
}

void KzUiWorld::AddResource(int type, int32_t number, std::vector<uint8_t> bytes) {
    std::string error;
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA",
                                   {TvxResourceItem{type, number, "", std::move(bytes)}}, error))
        << error;
}

void KzUiWorld::AddNamedResource(int type, const std::string& name, std::vector<uint8_t> bytes) {
    std::string error;
    ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA",
                                   {TvxResourceItem{type, 0, name, std::move(bytes)}}, error))
        << error;
}

void KzUiWorld::AddPicture(int32_t number, const TvxPictureDesc& picture) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWritePicture(picture, bytes, error)) << error;
    AddResource(kKzResSprite, number, std::move(bytes));
}

void KzUiWorld::Frame(uint32_t ms) {
    // The clock moves first, so that the frame sees ms as elapsed time.
    host.clock.Advance(ms);
    game->Frame();
}

std::array<uint16_t, 256> KzTestPalette() {
    std::array<uint16_t, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        // Mixes the index into three 5-bit channels. Entry 10 gives 18, 14 and 5, which pack to
        // 0x49C5.
        palette[i] = static_cast<uint16_t>(((i * 5) % 32) << 10 | ((i * 11) % 32) << 5 | ((i * 3 + 7) % 32));
    }
    palette[1] = 0x7FFF;
    return palette;
}

TvxPictureDesc KzTestPicture(int32_t format, int32_t width, int32_t height, int32_t frames,
                             const std::function<uint8_t(int32_t, int32_t, int32_t)>& pixel) {
    TvxPictureDesc picture;
    picture.format = format;
    picture.palette = KzTestPalette();
    TvxCelDesc cel;
    cel.width = width;
    cel.height = height;
    for (int32_t f = 0; f < frames; ++f) {
        std::vector<uint8_t> data;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                data.push_back(pixel(f, x, y));
                // Format 1 takes two bytes a pixel; the second is x * 16 + y cut to eight bits, so
                // pixel (2, 3) gets 35.
                if (format == 1) {
                    data.push_back(static_cast<uint8_t>(x * 16 + y));
                }
            }
        }
        cel.frames.push_back(std::move(data));
    }
    picture.cels.push_back(std::move(cel));
    return picture;
}

uint16_t KzDisplayColour(uint16_t c, bool is555) {
    // Moves red and green up one bit and leaves green's new lowest bit at 0, so white 0x7FFF
    // becomes 0xFFDF, not 0xFFFF.
    return is555 ? c : static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
}
