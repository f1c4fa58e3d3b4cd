/*
 * Finds, starts and ends movies, switching the game's mode for as long as one runs. A movie that
 * ends by itself, is stopped or cannot start goes through Finish, which runs the end callback. The
 * free functions pass the main loop's calls to the one global player and do nothing, or go
 * straight on, when there is none.
 */
#include "KzMoviePlayer.h"

#include "KzGame.h"
#include "KzPackageIndex.h"

#include "platform/files/PlatFileSystem.h"
#include "platform/media/PlatMedia.h"

#include <cstdio>

KzMoviePlayer* gKzMoviePlayer = nullptr;

namespace {

// The ordinary search comes first, then the game volume, then the install volume; the first hit
// wins, and an empty result means not found.
std::string iFindMovie(const std::string& dosPath) {
    const PlatFileSystem& files = PlatFileSystem::Current();
    std::string host = files.FindForRead(dosPath);
    for (const char* volume : {KzPackageIndex::kGameVolume, KzPackageIndex::kInstallVolume}) {
        if (host.empty()) {
            host = files.FindOnVolume(volume, dosPath);
        }
    }
    return host;
}

void iOpeningDone(void* source, KzCallbackArg argument) {
    (void)source;
    reinterpret_cast<KzGame*>(argument)->StartScreen(0);
}

} // namespace

KzMoviePlayer::KzMoviePlayer(KzGame* game, std::unique_ptr<PlatMedia> media)
    : game(game), media(std::move(media)) {}

// Unlike Stop, this restores the mode without running the end callback.
KzMoviePlayer::~KzMoviePlayer() {
    if (movie) {
        movie->Stop();
        movie.reset();
        if (game != nullptr) {
            game->gameMode = previousMode;
        }
    }
    if (gKzMoviePlayer == this) {
        gKzMoviePlayer = nullptr;
    }
}

std::string KzMoviePlayer::MoviePath(int32_t number) {
    if (number < 0 || number > 99) {
        return {};
    }
    char path[32];
    std::snprintf(path, sizeof path, "DATA\\MOV\\%02d.MOV", static_cast<int>(number));
    return path;
}

int32_t KzMoviePlayer::Play(int32_t number, KzCallbackFn function, KzCallbackArg argument) {
    if (movie) {
        // The old movie must end before the new callback is recorded, because Finish runs whatever
        // end holds.
        Stop();
    }
    end.Set(function, argument);
    const std::string dosPath = MoviePath(number);
    const std::string host = dosPath.empty() ? std::string() : iFindMovie(dosPath);
    std::string error;
    if (media && !host.empty()) {
        movie = media->Open(host, error);
    }
    if (!movie) {
        // No movie is set here, so Finish leaves the game mode alone and only runs the callback.
        Finish();
        return 0;
    }
    if (game != nullptr) {
        previousMode = game->gameMode;
        game->gameMode = kKzModeMovie;
    }
    return 1;
}

void KzMoviePlayer::Service() {
    if (movie && !movie->Step()) {
        Finish();
    }
}

void KzMoviePlayer::Stop() {
    if (movie) {
        movie->Stop();
        Finish();
    }
}

void KzMoviePlayer::Finish() {
    if (movie) {
        // The movie is gone and the mode restored before the callback runs, so a Play from inside
        // it neither stops the old movie again nor saves the movie mode as the previous one.
        movie.reset();
        if (game != nullptr) {
            game->gameMode = previousMode;
        }
    }
    // The record is cleared before the call, so that the callback may start
    // the next movie.
    const KzCallback done = end;
    end.Set(nullptr, 0);
    done.Call(this);
}

void KzCreateMoviePlayer(KzGame& game) {
    std::string error;
    gKzMoviePlayer = new KzMoviePlayer(&game, PlatOpenMediaPlatform(error));
}

void KzDestroyMoviePlayer(KzGame&) {
    // The destructor clears the global pointer itself.
    delete gKzMoviePlayer;
}

void KzMovieService(KzGame&) {
    if (gKzMoviePlayer != nullptr) {
        gKzMoviePlayer->Service();
    }
}

void KzStopMovie(KzGame&) {
    if (gKzMoviePlayer != nullptr) {
        gKzMoviePlayer->Stop();
    }
}

void KzPlayOpeningMovie(KzGame& game) {
    if (gKzMoviePlayer == nullptr) {
        game.StartScreen(0);
        return;
    }
    // The result can be ignored: if the movie cannot play, iOpeningDone has already opened the
    // start screen.
    gKzMoviePlayer->Play(1, iOpeningDone, reinterpret_cast<KzCallbackArg>(&game));
}
