// A headless game showing a room view for particles and effects: the view's
// camera stands at (0, 0, 40) looking along +x with up +z (camera x is world
// -y, camera y world -z, camera z world x), focal factor 1 and reference
// distance 5000, over the large play area (640 x 416, centre (320, 208)).
// The room host is the world's, with the view as its current one; the
// particle system is the fixture's own. The frame surface stays locked.
#pragma once

#include "game/frame/KzGame.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/KzGolden.h"
#include "tests/game/frame/KzGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

class KzLightScene {
public:
    explicit KzLightScene(PlatPixelFormat format = PlatPixelFormat::RGB555)
        : headless(format), game(headless.platform, KzGameHooks{}), host(999, 0, 0) {
        KzMeshRenderer camera;
        camera.SetCamera({0, 0, 40}, {1, 0, 0}, {0, 0, 1}, 1.0);
        view.rotation = camera.cameraMatrix;
        view.camera.eye = {0, 0, 40};
        view.camera.referenceDistance = 5000.0;
        view.focalFactor = 1.0;
        host.roomView = &view;
        game.frameTime = 20;
        game.frameTimeD = 20.0;
        gKzParticleSystem = &particles;
        game.ClearDepthMap();
        // Locked for the whole test, so that the frame can be read and
        // written between the steps.
        game.surface.Lock();
        FillFrame(0);
    }
    ~KzLightScene() {
        game.surface.Unlock();
        gKzParticleSystem = nullptr;
    }
    KzLightScene(const KzLightScene&) = delete;
    KzLightScene& operator=(const KzLightScene&) = delete;

    // The world point seen at camera-space depth z, x pixels right of and y
    // pixels below the centre of the play area.
    static KzVector At(double z, double x = 0.0, double y = 0.0) {
        return {z, -x * z / 320.0, 40.0 - y * z / 320.0};
    }
    // Depth value of a camera-space depth.
    static int32_t DepthOf(double z) { return static_cast<int32_t>(z * 65535.0 / 5000.0); }

    uint16_t* Frame() { return game.surface.pixels; }
    int32_t Pitch() const { return game.surface.pitch; }
    uint16_t& Pixel(int32_t x, int32_t y) { return Frame()[y * (Pitch() / 2) + x]; }
    uint16_t& Depth(int32_t x, int32_t y) { return game.depthMap[y * (game.depthPitch / 2) + x]; }
    void FillFrame(uint16_t value) {
        for (int32_t y = 0; y < 480; ++y) {
            std::fill(&Pixel(0, y), &Pixel(0, y) + 640, value);
        }
    }
    // Update, then Draw with the surface locked.
    void Step() {
        particles.Update();
        Draw();
    }
    void Draw() { particles.Draw(); }
    void ExpectGolden(const std::string& name) {
        KzExpectGolden(name, Frame(), 640, 416, Pitch(),
                       game.is555 != 0 ? PlatPixelFormat::RGB555 : PlatPixelFormat::RGB565);
    }

    KzHeadless headless;
    KzGame game;
    KzRoomHost host;
    KzWorldView view;
    KzParticleSystem particles;
};

// A record with the values an emitter gives, at a point, living a second.
inline KzParticle* KzTakeParticle(KzParticleSystem& particles, int8_t kind, const KzVector& at,
                                  const KzVector& colour = {1, 1, 1}) {
    KzParticle* p = particles.Alloc(kind);
    if (p != nullptr) {
        p->life = 1000;
        p->color = colour;
        p->position = at;
        p->velocity = {};
        p->acceleration = {};
    }
    return p;
}
