// Full-screen movies "DATA\MOV\NN.MOV" (NN the movie number, two digits),
// played through the outside media platform. Playing is asynchronous: while
// a movie runs the game is in mode 2 and the main loop services only the
// player; at its end (or a mouse press) the previous mode comes back and the
// end callback runs. A movie that cannot play (no media platform, no file)
// runs the end callback at once, and the game goes on.
#pragma once

#include "game/frame/KzCallback.h"

#include <cstdint>
#include <memory>
#include <string>

class KzGame;
class PlatMedia;
class PlatMovie;

class KzMoviePlayer {
public:
    // game may be null (no mode to set); media null plays nothing.
    KzMoviePlayer(KzGame* game, std::unique_ptr<PlatMedia> media);
    ~KzMoviePlayer();
    KzMoviePlayer(const KzMoviePlayer&) = delete;
    KzMoviePlayer& operator=(const KzMoviePlayer&) = delete;

    // Non-zero when the movie started; 0 when it cannot play, and then the
    // callback has already run. A movie that is playing is ended first
    // (with its own callback).
    int32_t Play(int32_t movie, KzCallbackFn end, KzCallbackArg argument);
    // One pass of the main loop in mode 2.
    void Service();
    // Ends the movie now (a mouse press).
    void Stop();
    bool IsPlaying() const { return movie != nullptr; }

    // "DATA\MOV\01.MOV" for 1; empty outside 0-99.
    static std::string MoviePath(int32_t movie);

private:
    void Finish();

    KzGame* game;
    std::unique_ptr<PlatMedia> media;
    std::unique_ptr<PlatMovie> movie;
    KzCallback end;
    int32_t previousMode = 0;
};

// The game's movie player while it exists.
extern KzMoviePlayer* gKzMoviePlayer;

// Its place in the game: made on the host's media platform; the main loop's
// movie service and the mouse press that stops a movie; the opening movie
// (movie 1), after which the start screen opens.
void KzCreateMoviePlayer(KzGame& game);
void KzDestroyMoviePlayer(KzGame& game);
void KzMovieService(KzGame& game);
void KzStopMovie(KzGame& game);
void KzPlayOpeningMovie(KzGame& game);
