// The 640 x 480 display with 16-bit pixels. The display owns the frame
// surface the game draws into (locked around drawing) and the screen: the
// picture last presented, which the real back end shows in its window and the
// headless back end keeps for tests. Presentation copies dirty rectangles, or
// the whole frame, from the frame surface to the screen.
#pragma once

#include "platform/cursors/PlatCursors.h"
#include "platform/geometry/PlatRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class PlatPixelFormat {
    RGB555, // red bits 10-14, green 5-9, blue 0-4
    RGB565, // red bits 11-15, green 5-10, blue 0-4
};

class PlatDisplay {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kPitch = kWidth * 2;

    explicit PlatDisplay(PlatPixelFormat format);
    virtual ~PlatDisplay() = default;
    PlatDisplay(const PlatDisplay&) = delete;
    PlatDisplay& operator=(const PlatDisplay&) = delete;

    PlatPixelFormat Format() const { return format; }

    // The frame surface: pixels and bytes per row.
    uint16_t* LockFrame(int32_t& pitchBytes);
    void UnlockFrame() {}
    const uint16_t* Frame() const { return frame.data(); }

    // Copies the rectangles (clipped to the screen) of the frame to the screen
    // and shows them. Nothing happens while the display is suspended.
    void Present(const PlatRect* rects, int count);
    // The whole frame.
    void Flip();
    // The picture presented last, kPitch bytes per row.
    const uint16_t* Screen() const { return screen.data(); }
    int PresentCount() const { return presents; }

    // Lets go of the display so that other windows and dialogs can show, and
    // takes it back.
    virtual void Suspend() { suspended = true; }
    virtual void Resume() { suspended = false; }
    bool Suspended() const { return suspended; }

    // Cursor shape (null: none) and visibility.
    virtual void SetCursor(const PlatCursorImage* image) { cursor = image; }
    virtual void ShowCursor(bool show) { cursorShown = show; }
    const PlatCursorImage* Cursor() const { return cursor; }
    bool CursorShown() const { return cursorShown; }

    // Window services of the real back end.
    virtual void ToggleFullScreen() {}
    // Shows the screen again (after the window was uncovered or resized).
    virtual void Refresh() {}

protected:
    // Hands the updated screen rectangles to the back end.
    virtual void Show(const PlatRect* rects, int count) = 0;

private:
    PlatPixelFormat format;
    std::vector<uint16_t> frame;
    std::vector<uint16_t> screen;
    std::vector<PlatRect> clipped; // kept between presentations to spare the allocation
    int presents = 0;
    bool suspended = false;
    const PlatCursorImage* cursor = nullptr;
    bool cursorShown = true;
};

// The memory display of tests and of --headless.
std::unique_ptr<PlatDisplay> PlatOpenHeadlessDisplay(PlatPixelFormat format);

// A window of the host (SDL2) that shows the screen scaled to its size with
// the aspect kept; resizable, Alt+Enter toggles full screen. Null with the
// reason in error when there is no window system or no SDL2 in this build.
std::unique_ptr<PlatDisplay> PlatOpenWindowDisplay(PlatPixelFormat format, const std::string& title,
                                                   std::string& error);

// Clips a rectangle to the screen; false when nothing is left.
bool PlatClipToScreen(PlatRect& rect);
