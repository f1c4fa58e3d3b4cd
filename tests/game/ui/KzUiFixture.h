// A headless game for the interface tests: a scratch install folder for the
// test's own resources, the sample data set behind it as the Install CD (its
// fonts and interface pictures), and the resource manager, with the font
// manager and the interface manager when asked.
#pragma once

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "tests/game/KzGolden.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/formats/TvxPictureWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct KzUiWorld {
    // The managers to make: always the resource manager; fonts from the
    // sample data; the interface manager and the inventory with their hooks;
    // the sound manager (on its on-demand sink); the state slots; the world
    // manager (without its rules).
    enum : int { kFonts = 1, kInterface = 2, kSound = 4, kSlots = 8, kWorld = 16 };

    explicit KzUiWorld(PlatPixelFormat format = PlatPixelFormat::RGB565, int managers = 0,
                       KzGameHooks hooks = KzGameHooks{});
    ~KzUiWorld();

    void AddResource(int type, int32_t number, std::vector<uint8_t> bytes);
    void AddNamedResource(int type, const std::string& name, std::vector<uint8_t> bytes);
    void AddPicture(int32_t number, const TvxPictureDesc& picture);
    // Runs one frame of the game, ms after the previous one.
    void Frame(uint32_t ms = 20);

    KzHeadless host;
    std::unique_ptr<KzGame> game;
};

// A palette whose entry i is a distinct 5-5-5 colour, entry 1 white.
std::array<uint16_t, 256> KzTestPalette();
// A picture of one cel, frames made by pixel(frame, x, y).
TvxPictureDesc KzTestPicture(int32_t format, int32_t width, int32_t height, int32_t frames,
                             const std::function<uint8_t(int32_t, int32_t, int32_t)>& pixel);
// The 5-5-5 colour in the display's format, as the sprite converts it.
uint16_t KzDisplayColour(uint16_t c555, bool is555);
