// A game object on the headless platform, with its files in a scratch folder.
#pragma once

#include "game/frame/KzGame.h"

#include "platform/clock/PlatClock.h"
#include "platform/dialogs/PlatDialogs.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

// Owns the clock, input, dialogs and display that its platform points at, so it must outlive a
// game made on that platform.
class KzHeadless {
public:
    explicit KzHeadless(PlatPixelFormat format = PlatPixelFormat::RGB565) {
        OpenDisplay(format);
        PlatFileSystem::Current().SetInstallRoot(dir / "install");
        PlatFileSystem::Current().SetUserRoot(dir / "user");
        std::filesystem::create_directories(dir / "install");
        std::filesystem::create_directories(dir / "user");
        locks = dir / "user";
        platform.clock = &clock;
        platform.input = &input;
        platform.dialogs = &dialogs;
        // The text is kept in a member so that the pointer from c_str() stays valid as long as
        // this object does.
        platform.lockFolder = locks.c_str();
    }
    // A fresh headless display in the format, which the game will draw into.
    void OpenDisplay(PlatPixelFormat format) {
        display = PlatOpenHeadlessDisplay(format);
        // The platform holds a plain pointer, so it has to be set again whenever the display is
        // replaced.
        platform.display = display.get();
    }
    void WriteConfig() const { std::ofstream(dir / "install/Tvx5.CFG", std::ios::binary) << '\x01'; }
    // Reads the frame being drawn, not the presented screen. Rows are 640 pixels long, so (2, 3)
    // is index 1922; x must be below 640 and y below 480.
    uint16_t FramePixel(int x, int y) const { return display->Frame()[y * 640 + x]; }

    ScratchFolder dir;
    PlatManualClock clock{1000};
    std::unique_ptr<PlatDisplay> display;
    PlatScriptedInput input;
    PlatScriptedDialogs dialogs;
    std::string locks;
    KzPlatform platform;
};
