/*
 * Shows the screen picture in an SDL window by way of a streaming texture. Show uploads just the
 * changed rectangles and Refresh the whole screen; both end in Render, which redraws the window
 * from the texture. The opener builds window, renderer and texture in that order and hands them to
 * the display, which owns them from then on. Suspend and Resume keep the wanted full-screen and
 * cursor states and change only what SDL shows.
 */
#include "PlatDisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

class iSdlDisplay : public PlatDisplay {
public:
    iSdlDisplay(PlatPixelFormat format, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
        : PlatDisplay(format), window(window), renderer(renderer), texture(texture) {}

    ~iSdlDisplay() override {
        if (sdlCursor != nullptr) {
            SDL_FreeCursor(sdlCursor);
        }
        // The texture depends on the renderer and the renderer on the window, so they are released
        // in this order.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL as a whole is shut down only when no other subsystem is still in use.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    void Suspend() override {
        PlatDisplay::Suspend();
        // fullScreen keeps its value, which is how Resume knows to restore the mode.
        if (fullScreen) {
            SDL_SetWindowFullscreen(window, 0);
        }
        SDL_ShowCursor(SDL_ENABLE);
    }

    void Resume() override {
        PlatDisplay::Resume();
        if (fullScreen) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        // CursorShown() still holds the last ShowCursor request, because Suspend turned the
        // pointer on through SDL alone.
        SDL_ShowCursor(CursorShown() ? SDL_ENABLE : SDL_DISABLE);
        Refresh();
    }

    void SetCursor(const PlatCursorImage* image) override {
        // Images are compared by address, and the base class keeps the pointer itself, so the
        // image has to stay alive while it is the current shape.
        if (image == Cursor()) {
            return;
        }
        PlatDisplay::SetCursor(image);
        SDL_Cursor* made = nullptr;
        if (image != nullptr) {
            // The surface borrows the image's pixels, width * 4 bytes per row, and is needed only
            // until the colour cursor is made.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(image->argb.data()), image->width, image->height, 32, image->width * 4,
                SDL_PIXELFORMAT_ARGB8888);
            if (surface != nullptr) {
                made = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
                SDL_FreeSurface(surface);
            }
        }
        // The new cursor goes in before the old one is freed, since freeing the active cursor
        // makes SDL fall back to its default. A null image or a failed creation selects that
        // default too.
        SDL_SetCursor(made != nullptr ? made : SDL_GetDefaultCursor());
        if (sdlCursor != nullptr) {
            SDL_FreeCursor(sdlCursor);
        }
        sdlCursor = made;
    }

    void ShowCursor(bool show) override {
        PlatDisplay::ShowCursor(show);
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    void ToggleFullScreen() override {
        fullScreen = !fullScreen;
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Refresh();
    }

    void Refresh() override {
        SDL_UpdateTexture(texture, nullptr, Screen(), kPitch);
        Render();
    }

protected:
    void Show(const PlatRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const SDL_Rect r{rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                             rects[i].bottom - rects[i].top};
            // The offset counts 16-bit pixels, while kPitch is the 1280 bytes between two screen
            // rows, however narrow the rectangle is.
            SDL_UpdateTexture(texture, &r, Screen() + rects[i].top * kWidth + rects[i].left, kPitch);
        }
        Render();
    }

private:
    void Render() {
        // The clear paints the bars black that remain when the window's aspect differs from the
        // picture's.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_Cursor* sdlCursor = nullptr;
    bool fullScreen = false;
};

} // namespace

std::unique_ptr<PlatDisplay> PlatOpenWindowDisplay(PlatPixelFormat format, const std::string& title,
                                                   std::string& error) {
    // Without a display server the window system would fall back to an
    // invisible window; that counts as no display unless it was asked for.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          PlatDisplay::kWidth, PlatDisplay::kHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    const Uint32 pixels = format == PlatPixelFormat::RGB555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, pixels, SDL_TEXTUREACCESS_STREAMING,
                                                   PlatDisplay::kWidth, PlatDisplay::kHeight)
                               : nullptr;
    // Each creation is skipped when the one before it gave null, so a null texture stands for a
    // failure of any of the three.
    if (texture == nullptr) {
        // The message is copied before the cleanup calls, which could replace it.
        error = SDL_GetError();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The renderer scales the 640 x 480 picture to the window, keeping its
    // aspect, and maps mouse positions back to frame pixels.
    SDL_RenderSetLogicalSize(renderer, PlatDisplay::kWidth, PlatDisplay::kHeight);
    auto display = std::make_unique<iSdlDisplay>(format, window, renderer, texture);
    // Fills the new texture; the screen starts as zeros, so the window opens black.
    display->Refresh();
    return display;
}
