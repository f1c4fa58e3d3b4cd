/*
 * Checks what the game's exception types carry to a handler and how the frame clock measures time
 * between frames. The exception tests build or throw a type and read its texts and numbers back.
 * The clock test drives KzFrameClock from a manual clock, so each expected time follows from the
 * steps given to Advance.
 */
#include "game/frame/KzClock.h"
#include "game/frame/KzExceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KzFatal, ThrowsFatalWithMessageAndDetail) {
    try {
        KzFatal("KzCharacter::ExecuteCommand", "Undefined command");
        FAIL();
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), "KzCharacter::ExecuteCommand");
        EXPECT_STREQ(fatal.Detail(), "Undefined command");
    }
    // 1000 characters go in and the first 255 come out; a null detail reads back as an empty
    // string, not as null.
    const std::string longText(1000, 'x');
    const Kz::Fatal cut(longText.c_str(), nullptr);
    EXPECT_EQ(std::string(cut.Message()), longText.substr(0, 255));
    EXPECT_STREQ(cut.Detail(), "");
}

TEST(KzExceptions, CarryWhatTheTopLevelShows) {
    const Kz::MemoryException memory;
    EXPECT_EQ(memory.word0, 0);
    EXPECT_EQ(memory.word1, 0);
    EXPECT_STREQ(memory.what(), "Memory Exception.");
    EXPECT_THROW(throw Kz::MemoryException(), std::bad_alloc);
    EXPECT_STREQ(Kz::ResNotFound("DATA\\MOV\\01.MOV").Path(), "DATA\\MOV\\01.MOV");
    EXPECT_STREQ(Kz::BadRoomNumber(7).what(), "Bad room number.");
    EXPECT_EQ(Kz::BadRoomNumber(7).Room(), 7);
    EXPECT_THROW(throw G2::TooManySounds(), std::exception);
    EXPECT_THROW(throw KzNoSound(), std::exception);
}

TEST(KzFrameClock, FrameTimeIsTheClockStepBetweenFrames) {
    // Starts 0x100 below the 32-bit wrap. A step of 0x140 lands on 0x40, yet the frame time must
    // still come out as 0x140, which is 320.
    KzManualClock clock(0xFFFFFF00u);
    KzFrameClock frame(clock);
    frame.BeginFrame();
    EXPECT_EQ(frame.FrameTime(), 0);
    EXPECT_EQ(frame.GameClock(), static_cast<std::int32_t>(0xFFFFFF00u));
    clock.Advance(0x140); // across the wrap
    frame.BeginFrame();
    EXPECT_EQ(frame.FrameTime(), 0x140);
    EXPECT_EQ(frame.FrameTimeD(), 320.0);
    EXPECT_EQ(frame.GameClock(), 0x40);
    clock.Advance(5000);
    // After a restart the next frame counts as a first one, so the 5000 just passed is not taken
    // for one long frame.
    frame.Restart();
    frame.BeginFrame();
    EXPECT_EQ(frame.FrameTime(), 0);
}

} // namespace
