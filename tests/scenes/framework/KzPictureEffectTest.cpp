// One frame of the effects together, the waving sprite among them, in both
// pixel formats: a headless game over a small room view, with the spell
// manager's two lists drawn in the room view's order.
#include "game/rooms/host/KzPictureEffects.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzWorldView.h"
#include "game/ui/KzGraphic.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/KzGolden.h"
#include "tests/game/ui/KzUiFixture.h"

#include <gtest/gtest.h>

namespace {

// The world point seen at camera depth z, x pixels right of and y below
// the middle of the view (the camera at (0, 0, 40) looking along +x).
KzVector iAt(double z, double x, double y) {
    return {z, -x * z / 320.0, 40.0 - y * z / 320.0};
}

TEST(KzPictureEffects, OneFrameOfLightBoltGlowParticleAndSprite) {
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        SCOPED_TRACE(format == PlatPixelFormat::RGB555 ? "5-5-5" : "5-6-5");
        KzUiWorld world(format);
        // Stripes of four colours, 96 x 48.
        world.AddPicture(121000, KzTestPicture(0, 96, 48, 1, [](int32_t, int32_t x, int32_t y) {
                             return 2 + (x / 8 + y / 8) % 4;
                         }));
        KzGame& game = *world.game;
        KzRoomHost host(999, 0, 0);
        KzWorldView view;
        KzMeshRenderer camera;
        camera.SetCamera({0, 0, 40}, {1, 0, 0}, {0, 0, 1}, 1.0);
        view.rotation = camera.cameraMatrix;
        view.camera.eye = {0, 0, 40};
        host.roomView = &view;
        game.frameTime = 20;
        game.frameTimeD = 20.0;
        KzParticleSystem particles;
        gKzParticleSystem = &particles;
        KzSpellMgr spells;
        gKzSpellMgr = &spells;

        KzModelObject stone(kKzFreeModelType, 5, 820);
        stone.position = iAt(120, 150, 40);
        auto* sprite = new KzSpriteEffect(121000, 0.0, 4.0, 16.0, 0.0005);
        sprite->picture->x = 420;
        sprite->picture->y = 300;
        spells.AddUnderlay(sprite);
        spells.AddEffect(new KzLightEffect(iAt(100, -200, -80), {1.0, 0.6, 0.2}, 60.0));
        spells.AddEffect(
            new KzBoltEffect(iAt(80, -250, 100), iAt(80, 50, 60), {0.4, 0.6, 1.0}, 0, 1.0, 4.0, 0.8));
        spells.AddEffect(new KzObjectGlowEffect(&stone, {0.2, 1.0, 0.4}, 0));
        spells.AddEffect(new KzParticleEffect(iAt(90, 250, -120), {0.9, 0.1, 0.9}, 3.0, 0.5, 1.0, 0.001));

        spells.UpdateEffects();
        particles.Update();
        game.ClearDepthMap();
        game.surface.Lock();
        for (int32_t y = 0; y < 480; ++y) {
            std::fill(game.surface.pixels + y * (game.surface.pitch / 2),
                      game.surface.pixels + y * (game.surface.pitch / 2) + 640, uint16_t{0});
        }
        spells.DrawUnderlayEffects();
        spells.DrawEffects();
        particles.Draw();
        KzExpectGolden(std::string("effects-frame-") + KzFormatName(format), game.surface.pixels, 640, 416,
                       game.surface.pitch, format);
        game.surface.Unlock();
        EXPECT_EQ(view.dirtyTop[430], 300) << "the sprite marked what it drew";
        EXPECT_EQ(view.dirtyBottom[430], 348);

        // Only while its camera view is shown.
        host.SetView(1);
        game.surface.Lock();
        const uint16_t before = game.surface.pixels[320 * (game.surface.pitch / 2) + 460];
        game.surface.pixels[320 * (game.surface.pitch / 2) + 460] = 0;
        spells.DrawUnderlayEffects();
        EXPECT_EQ(game.surface.pixels[320 * (game.surface.pitch / 2) + 460], 0);
        EXPECT_NE(before, 0);
        game.surface.Unlock();
        spells.ClearAll();
        gKzSpellMgr = nullptr;
        gKzParticleSystem = nullptr;
    }
}

} // namespace
