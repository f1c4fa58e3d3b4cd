/*
 * Loads a picture of one or more cels, steps its animation, draws it in several modes, and saves
 * and restores the pixels beneath it. The constructor checks the data once, and later code walks
 * cels and frames without checking them again, so whatever replaces the picture must pass the same
 * check. SetCel points cel into the picture and resets position, timing and loop range. Advance
 * moves framePos, a 16.16 frame number, and only reports completion; Draw and Animate run the
 * callback afterwards.
 */
#include "game/ui/KzGraphic.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzSpritePicture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t kOneFrame = 1 << 16;
constexpr int32_t kLongestStep = 1000; // ms of frame time one step may cover

// Byte address of pixel (x, y) of a surface.
uint16_t* iPixelAt(const KzSurface& s, int32_t x, int32_t y) {
    // The pitch counts bytes, so rows are stepped through a byte pointer and only x is counted in
    // pixels.
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s.pixels) +
                                       static_cast<ptrdiff_t>(y) * s.pitch) +
           x;
}

int32_t iRoundUp4(int32_t w) {
    // 13 becomes 16, and 16 stays 16.
    return (w + 3) & ~3;
}

// The rectangle of a size at a corner; positions come from pictures and
// owners, so the far edges saturate instead of overflowing.
KzRect iRectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto edge = [](int32_t from, int32_t length) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + length, INT32_MAX));
    };
    return KzRect{x, y, edge(x, width), edge(y, height)};
}

} // namespace

KzGraphic::KzGraphic(int32_t number, KzSurface* target, uint16_t* const* depth)
    : target(target != nullptr    ? target
             : gKzGame != nullptr ? &gKzGame->surface
                                  : nullptr),
      depth(depth) {
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound(KzResourceLoosePath(kKzResSprite, number).c_str());
    }
    int32_t size = 0;
    // The block is owned here until release below, so it is freed if something throws before the
    // graphic takes it over.
    std::unique_ptr<void, KzResourceBlockFree> block(gKzResourceMgr->Load(kKzResSprite, number, &size));
    auto* bytes = static_cast<uint8_t*>(block.get());
    std::string why;
    if (!KzCheckPicture(bytes, static_cast<size_t>(std::max(size, 0)), celCount, why)) {
        KzFatal("Damaged picture", ("picture " + std::to_string(number) + ": " + why).c_str());
    }
    // The palette is kept in the display's format: 5-6-5 moves red and green
    // up one bit, leaving the lowest green bit 0.
    if (gKzGame != nullptr && gKzGame->is555 == 0) {
        auto* palette = reinterpret_cast<uint16_t*>(bytes + KzPictureLayout::kPalette);
        for (int i = 0; i < 256; ++i) {
            const uint16_t c = palette[i];
            // The five blue bits stay where they are: 0x7FFF becomes 0xFFC0 | 0x1F = 0xFFDF.
            palette[i] = static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
        }
    }
    picture = static_cast<const uint8_t*>(block.release());
    pictureSize = static_cast<size_t>(size);
    format = KzReadI32(picture);
    // Comes last because it reads both picture and celCount.
    SetCel(0, 0);
}

KzGraphic::~KzGraphic() {
    // A script step still waiting for this sprite's animation goes on.
    if (Function() == KzGraphicAnimationDone) {
        RunCompletion();
    }
    delete[] saved;
    ::operator delete(const_cast<uint8_t*>(picture));
    Unlink();
}

// Besides the frame, this resets x and y to the cel's own position, so a caller that places the
// graphic must do so afterwards. A number out of range leaves no cel: drawing state is cleared and
// x and y keep their values. The frame is not checked here; CurrentFrame returns null for one
// outside the cel.
void KzGraphic::SetCel(int32_t number, int32_t frame) {
    celNumber = number;
    framePos = static_cast<int32_t>(static_cast<uint32_t>(frame) << 16);
    loopStart = 0;
    if (number < 0 || number >= celCount) {
        cel = nullptr;
        delay = flags = loopEnd = 0;
        return;
    }
    cel = picture + KzReadI32(picture + KzPictureLayout::kCelTable + 4 * static_cast<size_t>(number));
    const KzCelView view(cel);
    x = view.X();
    y = view.Y();
    delay = view.Delay();
    flags = view.Flags();
    // The loop covers the whole cel until someone narrows it; loopStart was set to 0 above.
    loopEnd = static_cast<int32_t>(static_cast<uint32_t>(view.FrameCount()) << 16);
}

// Turns each cel's box by a quarter: the old y becomes x, the new y counts back from the right end
// of the columns, and width and height change places. With origin 100 and 640 columns, a 50 by 80
// cel at (130, 20) has shifted 30 and lands at (20, 560) as 80 by 50. It happens once; later calls
// return true and change nothing. On failure the picture is left as it was.
bool KzGraphic::TurnCels(int32_t origin, int32_t columns) {
    if (turned) {
        return true;
    }
    if (columns <= 0) {
        return false;
    }
    // The records are rewritten in a copy, which must pass the whole check
    // before it replaces the picture: its frames are walked by the new sizes.
    auto* copy = static_cast<uint8_t*>(::operator new(pictureSize));
    std::memcpy(copy, picture, pictureSize);
    const auto put = [](uint8_t* at, int64_t v) {
        const auto word = static_cast<int32_t>(v);
        std::memcpy(at, &word, 4);
    };
    bool fits = true;
    for (int32_t n = 0; n < celCount && fits; ++n) {
        uint8_t* record = copy + KzReadI32(copy + KzPictureLayout::kCelTable + 4 * static_cast<size_t>(n));
        const KzCelView view(record);
        int64_t shifted = int64_t{view.X()} - origin;
        if (shifted < 0) {
            shifted += columns;
        }
        const int64_t column = int64_t{columns} - (shifted + view.Width());
        fits = column >= INT32_MIN && column <= INT32_MAX;
        // Read before the height is written over the width's place in the record.
        const int32_t w = view.Width();
        put(record, view.Y());
        put(record + 4, column);
        put(record + 8, view.Height());
        put(record + 12, w);
    }
    int32_t cels = 0;
    std::string why;
    if (!fits || !KzCheckPicture(copy, pictureSize, cels, why) || cels != celCount) {
        ::operator delete(copy);
        return false;
    }
    const int32_t frame = framePos;
    const int32_t shownFlags = flags;
    ::operator delete(const_cast<uint8_t*>(picture));
    picture = copy;
    turned = true;
    // cel still points into the freed picture, so it must be set again at once. SetCel also clears
    // the frame and takes the flags from the record, which is why both were put aside and are
    // restored; position and loop range come from the turned record.
    SetCel(celNumber, 0);
    framePos = frame;
    flags = shownFlags;
    return true;
}

void KzGraphic::SetPalette(const uint16_t palette[256]) {
    // Copies 256 two-byte colours as they are. The constructor's conversion is not repeated, so
    // the caller passes colours already in the display's format.
    std::memcpy(const_cast<uint8_t*>(picture) + KzPictureLayout::kPalette, palette, 512);
}

int32_t KzGraphic::FrameCount() const {
    return cel != nullptr ? KzCelView(cel).FrameCount() : 0;
}

int32_t KzGraphic::CelWidth(int32_t number) const {
    if (number < 0 || number >= celCount) {
        return 0;
    }
    return KzCelView(picture +
                     KzReadI32(picture + KzPictureLayout::kCelTable + 4 * static_cast<size_t>(number)))
        .Width();
}

int32_t KzGraphic::CelHeight(int32_t number) const {
    if (number < 0 || number >= celCount) {
        return 0;
    }
    return KzCelView(picture +
                     KzReadI32(picture + KzPictureLayout::kCelTable + 4 * static_cast<size_t>(number)))
        .Height();
}

const uint8_t* KzGraphic::CurrentFrame() const {
    if (cel == nullptr) {
        return nullptr;
    }
    const KzCelView view(cel);
    const int32_t frame = framePos >> 16;
    return frame >= 0 && frame < view.FrameCount() ? view.Frame(frame) : nullptr;
}

// Without a target or pixels this is an empty rectangle, so code that clips to it covers no rows
// and does not reach the target pointer.
KzRect KzGraphic::TargetBounds() const {
    if (target == nullptr || target->pixels == nullptr) {
        return KzRect{};
    }
    return KzRect{0, 0, target->width, target->height};
}

int32_t KzGraphic::Advance(bool& complete) {
    complete = false;
    // A delay of 0 cannot time frames: such a cel stands still.
    if (flags == 0 || cel == nullptr || delay <= 0) {
        return 0;
    }
    const int32_t dt = std::clamp(gKzGame != nullptr ? gKzGame->frameTime : 0, 0, kLongestStep);
    // With a delay of 100 ms, a frame time of 50 ms gives 50 * 65536 / 100 = 32768, half a frame.
    // Fractions stay in framePos, so short frame times add up.
    const int64_t step = (static_cast<int64_t>(dt) << 16) / delay;
    const int32_t before = framePos >> 16;
    // Taken before the first-pass bit is cleared below, so the step that ends the first pass still
    // wraps round instead of ending the animation.
    const bool looping = (flags & (kKzAnimLoop | kKzAnimFirstPass)) != 0;
    bool ended = false;
    int64_t pos = framePos;
    if ((flags & kKzAnimBackward) == 0) {
        const int64_t end =
            (flags & kKzAnimFirstPass) != 0 ? static_cast<int64_t>(FrameCount()) << 16 : int64_t{loopEnd};
        pos += step;
        if (pos >= end) {
            flags &= ~kKzAnimFirstPass;
            if (looping && (flags & kKzAnimPingPong) == 0) {
                const int64_t span = end - loopStart;
                // Keeps the overshoot: in a loop from frame 4 to 8, position 8.25 becomes 4 + 4.25
                // % 4 = 4.25. An empty loop range stays at its start instead of dividing by 0.
                pos = span > 0 ? loopStart + (pos - loopStart) % span : loopStart;
            } else {
                pos = end - kOneFrame;
                if ((flags & kKzAnimPingPong) != 0) {
                    // Ping-pong turns back at the last frame even without the loop flag; it then
                    // plays back to the start once and ends there.
                    flags |= kKzAnimBackward;
                } else {
                    ended = true;
                }
            }
        }
    } else {
        const int64_t start = (flags & kKzAnimFirstPass) != 0 ? 0 : int64_t{loopStart};
        pos -= step;
        if (pos < start) {
            flags &= ~kKzAnimFirstPass;
            if (looping && (flags & kKzAnimPingPong) != 0) {
                flags &= ~kKzAnimBackward;
                pos = start;
            } else if (looping) {
                const int64_t span = loopEnd - start;
                pos = span > 0 ? loopEnd - (loopStart - pos) % span - kOneFrame : start;
            } else {
                pos = start;
                ended = true;
            }
        }
    }
    framePos = static_cast<int32_t>(pos);
    const int32_t changed = (framePos >> 16) != before ? 1 : 0;
    if (ended) {
        complete = (flags & kKzAnimCallback) != 0 && IsSet();
        // With the flags at 0 the next Advance returns at once, so completion is reported a single
        // time.
        flags = 0;
        Unlink();
    }
    return changed;
}

void KzGraphic::RunCompletion() {
    // Function and argument are copied before the call, and neither Animate nor Draw touches a
    // member after it, so the callback may start a new animation on the graphic.
    const KzCallbackFn fn = Function();
    const KzCallbackArg arg = Argument();
    if (fn != nullptr) {
        fn(this, arg);
    }
}

int32_t KzGraphic::Animate() {
    bool complete = false;
    const int32_t changed = Advance(complete);
    if (complete) {
        RunCompletion();
    }
    return changed;
}

int32_t KzGraphic::Draw(int32_t force) {
    bool complete = false;
    const int32_t changed = Advance(complete);
    if (changed == 0 && force == 0) {
        // The last step can end the animation without changing the frame, so the callback has to
        // run on this path too.
        if (complete) {
            RunCompletion();
        }
        return 0;
    }
    if (linked != nullptr) {
        // The linked graphic is forced to draw, and drawn first, so this one lies on top of it.
        linked->Draw(1);
    }
    DrawFrame(TargetBounds(), Mode::Draw, 0);
    if (complete) {
        RunCompletion();
    }
    return 1;
}

void KzGraphic::DrawBlended(double factor) {
    // k thirty-seconds of the target show through; NaN counts as 0.
    const double k = factor > 0.0 ? factor * 32.0 : 0.0;
    // Factor 0.5 gives 16; 1.0 would give 32 and is held at 31. The animation does not advance
    // here, nor in the shaded and clipped forms.
    DrawFrame(TargetBounds(), Mode::Blended, static_cast<int32_t>(std::min(k, 31.0)));
}

void KzGraphic::DrawShaded(double factor) {
    // 16.16 scale, limited so that a 5-bit channel times it stays in range.
    const double f = factor > 0.0 ? factor * 65536.0 : 0.0;
    DrawFrame(TargetBounds(), Mode::Shaded, static_cast<int32_t>(std::min(f, 32.0 * 65536.0)));
}

void KzGraphic::DrawClipped(const KzRect& clip) {
    DrawFrame(TargetBounds().Intersection(clip), Mode::Clipped, 0);
}

int32_t KzGraphic::HitTest(int32_t px, int32_t py) {
    if (cel == nullptr) {
        return 0;
    }
    const KzCelView view(cel);
    // Unsigned differences let one comparison cover both edges: a point one pixel left of the cel
    // gives 4294967295, which is beyond any width.
    const uint32_t cx = static_cast<uint32_t>(px) - static_cast<uint32_t>(x);
    const uint32_t cy = static_cast<uint32_t>(py) - static_cast<uint32_t>(y);
    if (cx >= static_cast<uint32_t>(view.Width()) || cy >= static_cast<uint32_t>(view.Height())) {
        return 0;
    }
    if (format != kKzPictureRleKeyed && format != kKzPictureRleSaved) {
        return 1;
    }
    const uint8_t* p = CurrentFrame();
    if (p == nullptr) {
        return 0;
    }
    for (uint32_t row = 0; row < cy; ++row) {
        p = KzSkipRleRow(p);
    }
    uint32_t column = 0;
    for (;;) {
        // A positive count repeats the one index after it, a negative count is followed by that
        // many single indexes, and 0 ends the row. After a run of 5, a count of -3 covers columns
        // 5 to 7, so column 6 reads p[1]. The key index, or a row that ends early, is a miss.
        const int8_t count = static_cast<int8_t>(*p++);
        if (count == 0) {
            return 0;
        }
        const uint32_t n = count < 0 ? static_cast<uint32_t>(-count) : static_cast<uint32_t>(count);
        if (cx < column + n) {
            const uint8_t index = count < 0 ? p[cx - column] : *p;
            return index != KzPictureLayout::kKeyIndex ? 1 : 0;
        }
        column += n;
        p += count < 0 ? n : 1;
    }
}

void KzGraphic::SaveBackground() {
    if (cel == nullptr) {
        return;
    }
    const KzCelView view(cel);
    const int32_t width = iRoundUp4(view.Width());
    const int32_t height = view.Height();
    // The buffer grows for a larger cel; pixels off the target stay 0.
    if (saved == nullptr || width * height > savedCapacity) {
        delete[] saved;
        // Cleared before the allocation, so that if new throws the destructor does not free the
        // old buffer twice.
        saved = nullptr;
        saved = new uint16_t[static_cast<size_t>(std::max(width * height, 1))]();
        savedCapacity = width * height;
    }
    savedWidth = width;
    savedHeight = height;
    const KzRect area = iRectAt(x, y, width, height).Intersection(TargetBounds());
    for (int32_t row = area.top; row < area.bottom; ++row) {
        // Rows lie savedWidth apart from the cel's own corner, so a cel at x -5 starts its copy 5
        // pixels into the row.
        std::memcpy(saved + static_cast<size_t>(row - y) * width + (area.left - x),
                    iPixelAt(*target, area.left, row), static_cast<size_t>(area.Width()) * 2);
    }
}

void KzGraphic::RestoreBackground() {
    if (saved == nullptr) {
        return;
    }
    // Uses the size noted when saving but the current x and y, so it must run before the graphic
    // is moved or SetCel changes its position.
    const KzRect area = iRectAt(x, y, savedWidth, savedHeight).Intersection(TargetBounds());
    for (int32_t row = area.top; row < area.bottom; ++row) {
        std::memcpy(iPixelAt(*target, area.left, row),
                    saved + static_cast<size_t>(row - y) * savedWidth + (area.left - x),
                    static_cast<size_t>(area.Width()) * 2);
    }
}
