// The rooms' ambience, light and clock through the engine interface in the
// running game: the daylight curve, the clock's fields, the day and night
// ambience's schedule and pools, and the random variations.
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs the tests against a started game. The services are borrowed from gKzRoomServices once the
// new game is under way and are not deleted here; tests write their public state directly to
// choose a time or a daytime before calling them.
class KzAmbienceInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        NewGame(0);
        services = gKzRoomServices;
    }
    void TearDown() override { game.reset(); }

    KzSoundChannel::State StateOf(Sound* sound) { return sound->Channel().state; }

    KzRoomServices* services = nullptr;
};

TEST_F(KzAmbienceInGame, TheDaylightFollowsItsCurve) {
    struct Case {
        double t;
        KzVector light;
    };
    // Light rises between 16200 (4:30) and 23400 (6:30) and falls between 64800 (18:00) and 72000
    // (20:00). Halfway, at 19800 and 68400, it is the mean of night and full light: (0.3 + 1) / 2
    // = 0.65 and (0.45 + 1) / 2 = 0.725.
    const KzVector night{0.3, 0.3, 0.45};
    const Case cases[] = {
        {0.0, night},
        {16199.0, night},
        {16200.0, night},
        {19800.0, {0.65, 0.65, 0.725}},
        {23400.0, {1.0, 1.0, 1.0}},
        {40000.0, {1.0, 1.0, 1.0}},
        {64800.0, {1.0, 1.0, 1.0}},
        {68400.0, {0.65, 0.65, 0.725}},
        {72000.0, night},
        {80000.0, night},
    };
    for (const Case& c : cases) {
        services->state.timeOfDay = c.t;
        KzVector light;
        // The call fills the caller's vector and returns that same pointer.
        ASSERT_EQ(services->GetAmbientLight(&light), &light);
        EXPECT_NEAR(light.x, c.light.x, 1e-12) << c.t;
        EXPECT_NEAR(light.y, c.light.y, 1e-12) << c.t;
        EXPECT_NEAR(light.z, c.light.z, 1e-12) << c.t;
    }
}

TEST_F(KzAmbienceInGame, TheClockReadsAndSetsItsFields) {
    services->state.day = 12;
    // This is 14:25:09.75; reading drops the fraction, so the second is 9.
    services->state.timeOfDay = 3600.0 * 14 + 60.0 * 25 + 9.75;
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    EXPECT_EQ(day, 12);
    EXPECT_EQ(hour, 14);
    EXPECT_EQ(minute, 25);
    EXPECT_EQ(second, 9);
    // A null pointer skips a field the caller does not want.
    services->GetTime(nullptr, &hour, nullptr, nullptr);
    // -1 keeps a field. The time is rebuilt from whole seconds, so the .75 is lost: 28800 + 1500 +
    // 9 = 30309.
    services->SetTime(-1, 8, -1, -1);
    EXPECT_EQ(services->state.day, 12);
    EXPECT_DOUBLE_EQ(services->state.timeOfDay, 3600.0 * 8 + 60.0 * 25 + 9);
    // 25 hours and 70 minutes make 94200 seconds, past the 86400 of a day, yet the day stays at 3.
    services->SetTime(3, 25, 70, 0);
    EXPECT_EQ(services->state.day, 3);
    EXPECT_DOUBLE_EQ(services->state.timeOfDay, 3600.0 * 25 + 60.0 * 70) << "not normalised";
}

TEST_F(KzAmbienceInGame, AStreetRoomBeforeMorningSchedulesTheMorningCall) {
    game->roomHost->room = 210; // a street room, as the ambience sees it
    // 600 game seconds before 17400 (4:50), when the call is due.
    services->state.timeOfDay = 16800.0;
    services->daytime = 0;
    services->StartAmbience(0, 0, 0);
    Sound* morning = services->ambienceSound;
    ASSERT_NE(morning, nullptr);
    EXPECT_EQ(services->daytime, 1);
    EXPECT_EQ(services->IsAmbiencePlaying(), 1) << "waiting counts as playing";
    // 600 game seconds of 13.88888 ms: 8333 ms.
    Frames(8300 / KzGame::kFrameTime);
    EXPECT_EQ(StateOf(morning), KzSoundChannel::State::Waiting);
    Frames(100 / KzGame::kFrameTime);
    EXPECT_EQ(StateOf(morning), KzSoundChannel::State::Playing);
    services->StopAmbience(0);
    EXPECT_EQ(services->ambienceSound, nullptr);
    game->roomHost->room = kStartRoom;
}

TEST_F(KzAmbienceInGame, InsideRoomsPickFromTheTwoPoolsWithoutRepeating) {
    services->state.timeOfDay = 40000.0;
    services->daytime = 0;
    services->StartAmbience(0, 0, 0);
    std::vector<int32_t> poolA, poolB;
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(services->ambienceSound, nullptr);
        // The step tells which pool the current sound came from, and the last pick of that pool is
        // then the current number.
        if (services->ambienceStep == 0) {
            poolA.push_back(services->ambienceLastA);
        } else {
            poolB.push_back(services->ambienceLastB);
        }
        Sound* sound = services->ambienceSound;
        // Calling the end-of-sound callback by hand moves on to the next sound without playing
        // this one out. The services travel as the callback argument.
        KzRoomServices::AmbienceDone(sound, reinterpret_cast<KzCallbackArg>(services));
        EXPECT_NE(services->ambienceSound, sound);
    }
    EXPECT_EQ(poolA.size(), 20u) << "the pools alternate";
    // Starts at 1 because a pick is compared with the previous one of its own pool; the sound
    // heard in between came from the other pool.
    for (size_t i = 1; i < poolA.size(); ++i) {
        EXPECT_NE(poolA[i], poolA[i - 1]);
        EXPECT_GE(poolA[i], 70027);
        EXPECT_LE(poolA[i], 70039);
    }
    for (size_t i = 1; i < poolB.size(); ++i) {
        EXPECT_NE(poolB[i], poolB[i - 1]);
        EXPECT_GE(poolB[i], 70040);
        EXPECT_LE(poolB[i], 70045);
    }
    EXPECT_EQ(services->daytime, 1) << "never the morning call, which only streets have";
    services->StopAmbience(0);
}

TEST_F(KzAmbienceInGame, TheSameKindPlayingIsLeftAndAnotherReplacesIt) {
    services->StartAmbience(14, 0, 0);
    Sound* first = services->ambienceSound;
    ASSERT_NE(first, nullptr);
    const int32_t a = services->ambienceLastA;
    EXPECT_GE(a, 70211);
    EXPECT_LE(a, 70219);
    // Asking again for the kind already playing must not restart it, so the pointer stays the
    // same.
    services->StartAmbience(14, 0, 0);
    EXPECT_EQ(services->ambienceSound, first);
    services->StartAmbience(99, 0, 0);
    EXPECT_EQ(services->ambienceSound, nullptr) << "an unknown kind is silence";
    EXPECT_EQ(services->IsAmbiencePlaying(), 0);
    // The reference is the address of the slot holding the sound, so it remains usable and reads
    // null during silence.
    EXPECT_EQ(*services->GetAmbienceSoundRef(), nullptr);
}

} // namespace
