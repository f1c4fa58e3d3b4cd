#include "PlatAudio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The audio library's back ends (ALSA above all) write their own complaints
// to the error stream while they look for a device, several lines for one
// missing device; the caller reports a failure in one line of its own. The
// stream is set aside for the open only, on the main thread at start.
class iQuietErrors {
public:
    iQuietErrors() {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            ::close(nowhere);
        }
    }
    ~iQuietErrors() {
        std::fflush(stderr);
        if (saved >= 0) {
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    iQuietErrors(const iQuietErrors&) = delete;
    iQuietErrors& operator=(const iQuietErrors&) = delete;

private:
    int saved = -1;
};

// The device is opened (paused, pulling silence) when the output is made, so
// that a machine without one is known at once; Start hands it the callback.
class iSdlAudio : public PlatAudioOutput {
public:
    ~iSdlAudio() override {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    // The default device, paused; false with the reason when there is none.
    bool Open(std::string& error) {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = 1024;
        want.callback = &iSdlAudio::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    bool Start(Callback callback) override {
        SDL_LockAudioDevice(device);
        pull = std::move(callback);
        SDL_UnlockAudioDevice(device);
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Stop() override {
        SDL_PauseAudioDevice(device, 1);
        SDL_LockAudioDevice(device);
        pull = nullptr;
        SDL_UnlockAudioDevice(device);
    }

private:
    static void Fill(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<iSdlAudio*>(self);
        std::memset(stream, 0, static_cast<size_t>(bytes));
        if (audio->pull) {
            audio->pull(reinterpret_cast<int16_t*>(stream), bytes / (2 * kChannels));
        }
    }

    Callback pull;
    SDL_AudioDeviceID device = 0;
};

} // namespace

std::unique_ptr<PlatAudioOutput> PlatOpenHostAudio(std::string& error) {
    const iQuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto audio = std::make_unique<iSdlAudio>();
    if (!audio->Open(error)) {
        return nullptr; // its destructor leaves the subsystem again
    }
    return audio;
}
