/*
 * Drives KzMoviePlayer with a fake media platform whose movies end after a set number of steps, so
 * no real video is decoded. Play opens a movie and switches the game mode, the service step moves
 * it on, and its end or a stop restores the mode and runs the end callback. Where nothing can be
 * played, the callback runs inside Play itself. The fixture joins player and game through the
 * hooks and the global player pointer.
 */
#include "game/frame/KzGame.h"
#include "game/frame/KzMoviePlayer.h"
#include "platform/media/PlatMedia.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tools/formats/TvxByteWriter.h"

#include <gtest/gtest.h>

namespace {

struct Ends {
    int calls = 0;
    int modeSeen = -1;
};

void OnEnd(void*, KzCallbackArg argument) {
    auto* ends = reinterpret_cast<Ends*>(argument);
    ++ends->calls;
    // The mode is read inside the callback, because afterwards a test could no longer tell whether
    // it was restored before or after the call.
    ends->modeSeen = gKzGame != nullptr ? gKzGame->gameMode : -1;
}

KzCallbackArg Arg(Ends& ends) {
    // The address travels as the callback argument, so the Ends must outlive the movie.
    return reinterpret_cast<KzCallbackArg>(&ends);
}

// A media platform whose movies last a given number of steps.
class StepMedia : public PlatMedia {
public:
    class Movie : public PlatMovie {
    public:
        Movie(int steps, StepMedia& media) : steps(steps), media(media) {}
        // With 3 steps the calls count down to 2, 1 and 0, so the third one returns false and ends
        // the movie.
        bool Step() override { return --steps > 0; }
        void Stop() override { ++media.stops; }

    private:
        int steps;
        StepMedia& media;
    };
    std::unique_ptr<PlatMovie> Open(const std::string& hostPath, std::string&) override {
        opened.push_back(hostPath);
        return std::make_unique<Movie>(3, *this);
    }
    std::vector<std::string> opened;
    int stops = 0;
};

TEST(KzMoviePlayer, MoviePathsHaveTwoDigits) {
    EXPECT_EQ(KzMoviePlayer::MoviePath(1), "DATA\\MOV\\01.MOV");
    EXPECT_EQ(KzMoviePlayer::MoviePath(42), "DATA\\MOV\\42.MOV");
    // 100 and -1 do not fit two digits and give an empty path.
    EXPECT_EQ(KzMoviePlayer::MoviePath(100), "");
    EXPECT_EQ(KzMoviePlayer::MoviePath(-1), "");
}

TEST(KzMoviePlayer, WithoutAMediaPlatformTheEndCallbackRunsAtOnce) {
    KzHeadless headless;
    KzGame game(headless.platform, KzGameHooks{});
    std::string why;
    KzMoviePlayer player(&game, PlatOpenMediaPlatform(why));
    EXPECT_FALSE(why.empty());
    Ends ends;
    EXPECT_EQ(player.Play(1, OnEnd, Arg(ends)), 0);
    EXPECT_EQ(ends.calls, 1);
    EXPECT_EQ(game.gameMode, kKzModePlay);
    EXPECT_FALSE(player.IsPlaying());
}

TEST(KzMoviePlayer, AMissingMovieFileRunsTheCallbackAtOnce) {
    KzHeadless headless;
    KzGame game(headless.platform, KzGameHooks{});
    auto media = std::make_unique<StepMedia>();
    StepMedia& seen = *media;
    KzMoviePlayer player(&game, std::move(media));
    Ends ends;
    EXPECT_EQ(player.Play(7, OnEnd, Arg(ends)), 0);
    // 123 has no path at all, while 7 has a path with no file behind it. Neither gets as far as
    // Open.
    EXPECT_EQ(player.Play(123, OnEnd, Arg(ends)), 0);
    EXPECT_EQ(ends.calls, 2);
    EXPECT_TRUE(seen.opened.empty());
}

class KzMoviePlaying : public ::testing::Test {
protected:
    KzMoviePlaying() {
        std::filesystem::create_directories(headless.dir / "install/DATA/MOV");
        // Only the presence of the file matters, since StepMedia does not read its bytes.
        TvxWriteFile(headless.dir / "install/DATA/MOV/01.MOV", {1, 2, 3});
        auto owned = std::make_unique<StepMedia>();
        // The player takes ownership below; this pointer only borrows and is valid until the
        // player is deleted.
        media = owned.get();
        hooks.movieService = KzMovieService;
        hooks.stopMovie = KzStopMovie;
        game = std::make_unique<KzGame>(headless.platform, hooks);
        gKzMoviePlayer = new KzMoviePlayer(game.get(), std::move(owned));
    }
    // Runs before the members are destroyed, so the player goes while its game still exists.
    ~KzMoviePlaying() override { delete gKzMoviePlayer; }

    KzHeadless headless;
    KzGameHooks hooks;
    std::unique_ptr<KzGame> game;
    StepMedia* media = nullptr;
};

TEST_F(KzMoviePlaying, GameModeTwoWhilePlayingThenTheCallback) {
    Ends ends;
    game->gameMode = kKzModePage;
    ASSERT_EQ(gKzMoviePlayer->Play(1, OnEnd, Arg(ends)), 1);
    ASSERT_EQ(media->opened.size(), 1u);
    EXPECT_EQ(game->gameMode, kKzModeMovie);
    KzMovieService(*game);
    KzMovieService(*game);
    EXPECT_EQ(ends.calls, 0);
    KzMovieService(*game);
    EXPECT_EQ(ends.calls, 1);
    EXPECT_EQ(ends.modeSeen, kKzModePage); // the mode is back before the callback runs
    EXPECT_FALSE(gKzMoviePlayer->IsPlaying());
}

TEST_F(KzMoviePlaying, AMousePressStopsTheMovie) {
    Ends ends;
    ASSERT_EQ(gKzMoviePlayer->Play(1, OnEnd, Arg(ends)), 1);
    game->OnMouseDown(KzPoint{100, 100});
    EXPECT_EQ(media->stops, 1);
    EXPECT_EQ(ends.calls, 1);
    EXPECT_EQ(game->gameMode, kKzModePlay);
}

TEST_F(KzMoviePlaying, TheOpeningMovieLeadsToTheStartScreen) {
    int screens = 0;
    // The lambda captures nothing and reaches the local count through this static pointer. A
    // screen other than 0 adds 100, so a total of 1 means exactly one call, for screen 0.
    static int* counter = nullptr;
    counter = &screens;
    game->Hooks().startScreen = [](KzGame&, int32_t screen) { *counter += screen == 0 ? 1 : 100; };
    KzPlayOpeningMovie(*game);
    EXPECT_EQ(game->gameMode, kKzModeMovie);
    EXPECT_EQ(screens, 0);
    gKzMoviePlayer->Stop();
    EXPECT_EQ(screens, 1);
}

} // namespace
