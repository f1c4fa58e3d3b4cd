/*
 * Keeps two pictures in memory, the frame being drawn and the screen last shown. Present clips
 * each rectangle, copies its rows from frame to screen and hands the clipped list to Show in one
 * call; Flip takes the same path with the full area. The headless back end adds nothing to this.
 */
#include "PlatDisplay.h"

#include <cstring>

PlatDisplay::PlatDisplay(PlatPixelFormat format)
    : format(format), frame(static_cast<size_t>(kWidth * kHeight)),
      screen(static_cast<size_t>(kWidth * kHeight)) {}

uint16_t* PlatDisplay::LockFrame(int32_t& pitchBytes) {
    pitchBytes = kPitch;
    return frame.data();
}

void PlatDisplay::Present(const PlatRect* rects, int count) {
    if (suspended || rects == nullptr || count <= 0) {
        return;
    }
    std::vector<PlatRect>& shown = clipped;
    shown.clear();
    for (int i = 0; i < count; ++i) {
        PlatRect r = rects[i];
        if (!PlatClipToScreen(r)) {
            continue;
        }
        const size_t bytes = static_cast<size_t>(r.right - r.left) * 2;
        for (int y = r.top; y < r.bottom; ++y) {
            // An index in pixels, not bytes: left 10, top 2 gives 2 * 640 + 10 = 1290.
            const size_t at = static_cast<size_t>(y * kWidth + r.left);
            std::memcpy(&screen[at], &frame[at], bytes);
        }
        shown.push_back(r);
    }
    // Rectangles that all fall off the screen neither count as a presentation nor reach the back
    // end.
    if (!shown.empty()) {
        ++presents;
        Show(shown.data(), static_cast<int>(shown.size()));
    }
}

void PlatDisplay::Flip() {
    const PlatRect all{0, 0, kWidth, kHeight};
    Present(&all, 1);
}

bool PlatClipToScreen(PlatRect& rect) {
    rect = PlatIntersectRect(rect, PlatRect{0, 0, PlatDisplay::kWidth, PlatDisplay::kHeight});
    return !PlatRectIsEmpty(rect);
}

namespace {

class iHeadlessDisplay : public PlatDisplay {
public:
    using PlatDisplay::PlatDisplay;

protected:
    void Show(const PlatRect*, int) override {}
};

} // namespace

std::unique_ptr<PlatDisplay> PlatOpenHeadlessDisplay(PlatPixelFormat format) {
    return std::make_unique<iHeadlessDisplay>(format);
}
