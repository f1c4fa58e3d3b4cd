#include "PlatAudio.h"

#include <SDL.h>

#include <cstring>

namespace {

class iSdlAudio : public PlatAudioOutput {
public:
    ~iSdlAudio() override {
        Stop();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    bool Start(Callback callback) override {
        Stop();
        pull = std::move(callback);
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
            return false;
        }
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Stop() override {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
            device = 0;
        }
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<iSdlAudio>();
}
