// The frame drawing of KzGraphic: one body per frame layout (plain rows,
// plain rows with depth, run-length rows) walking the visible part of the
// frame, and small per-mode stores that put runs of palette indices into the
// target. The 5-5-5 or 5-6-5 choice is made once per call.
#include "game/ui/KzGraphic.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzPixel.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzSpritePicture.h"

#include <algorithm>

namespace {

using L = KzPictureLayout;

// Where a frame goes: rows of the target, the sprite's corner and the part
// of the target that may be written.
struct iPlacement {
    uint8_t* base;
    ptrdiff_t pitch;
    int32_t x, y;
    int32_t width, height;
    KzRect clip;

    uint16_t* Row(int32_t targetRow) const { return reinterpret_cast<uint16_t*>(base + targetRow * pitch); }
};

// A run of source pixels of one cel row: literal indices, or one index
// repeated. column is the cel column of the first pixel, at the target
// column x + column.
struct iRun {
    const uint8_t* literal; // null for a repeat run
    uint8_t repeat;
    int32_t count;
    int32_t column;
};

// Stores: Put writes one run into a target row (pointing at column 0) for
// cel row `row`.

// Opaque or keyed copy through the palette (also the shaded palette).
template <bool Keyed> struct iCopyStore {
    const uint16_t* palette;
    void Put(uint16_t* out, int32_t x, int32_t, const iRun& run) const {
        uint16_t* d = out + (x + run.column);
        if (run.literal == nullptr) {
            if (Keyed && run.repeat == L::kKeyIndex) {
                return;
            }
            std::fill(d, d + run.count, palette[run.repeat]);
            return;
        }
        for (int32_t i = 0; i < run.count; ++i) {
            const uint8_t index = run.literal[i];
            if (!Keyed || index != L::kKeyIndex) {
                d[i] = palette[index];
            }
        }
    }
};

// Index 255 shows the saved background: the pixel at the same place of the
// rectangle SaveBackground copied, where it covers one.
struct iSavedStore {
    const uint16_t* palette;
    const uint16_t* saved; // null: nothing saved, 255 leaves the target
    int32_t savedWidth, savedHeight;
    void Put(uint16_t* out, int32_t x, int32_t row, const iRun& run) const {
        uint16_t* d = out + (x + run.column);
        const bool haveRow = saved != nullptr && row < savedHeight;
        for (int32_t i = 0; i < run.count; ++i) {
            const uint8_t index = run.literal != nullptr ? run.literal[i] : run.repeat;
            if (index != L::kKeyIndex) {
                d[i] = palette[index];
            } else if (haveRow && run.column + i < savedWidth) {
                d[i] = saved[static_cast<size_t>(row) * savedWidth + run.column + i];
            }
        }
    }
};

// Blending: every channel of the result is T[31 - k][source] + T[k][target].
// The weighted source colours are made once per call for the whole palette,
// so a run only splits the target; the two parts of a channel add up to at
// most 31 and never carry into the next channel.
template <typename F, bool Keyed> struct iBlendStore {
    const uint16_t* weighted; // T[31 - k][channel] of each palette entry
    const uint8_t* below;     // T[k]
    void Put(uint16_t* out, int32_t x, int32_t, const iRun& run) const {
        uint16_t* d = out + (x + run.column);
        for (int32_t i = 0; i < run.count; ++i) {
            const uint8_t index = run.literal != nullptr ? run.literal[i] : run.repeat;
            if (Keyed && index == L::kKeyIndex) {
                continue;
            }
            const uint16_t t = d[i];
            d[i] = static_cast<uint16_t>(weighted[index] + KzPackPixel<F>(below[KzRedOf<F>(t)],
                                                                          below[KzGreenOf<F>(t)],
                                                                          below[KzBlueOf(t)]));
        }
    }
};

// The visible columns [from, to) of a run that starts at cel column c.
bool iVisible(const iPlacement& at, iRun& run) {
    const int32_t from = std::max(run.column, at.clip.left - at.x);
    const int32_t to = std::min(run.column + run.count, at.clip.right - at.x);
    if (from >= to) {
        return false;
    }
    if (run.literal != nullptr) {
        run.literal += from - run.column;
    }
    run.count = to - from;
    run.column = from;
    return true;
}

// Plain rows of width indices.
template <typename Store> void iPlainRows(const uint8_t* frame, const iPlacement& at, const Store& store) {
    const int32_t first = std::max(0, at.clip.top - at.y);
    const int32_t last = std::min(at.height, at.clip.bottom - at.y);
    for (int32_t row = first; row < last; ++row) {
        iRun run{frame + static_cast<size_t>(row) * at.width, 0, at.width, 0};
        if (iVisible(at, run)) {
            store.Put(at.Row(at.y + row), at.x, row, run);
        }
    }
}

// Run-length rows; rows above the clip are skipped run by run.
template <typename Store> void iRleRows(const uint8_t* p, const iPlacement& at, const Store& store) {
    const int32_t first = std::max(0, at.clip.top - at.y);
    const int32_t last = std::min(at.height, at.clip.bottom - at.y);
    for (int32_t row = 0; row < first && row < at.height; ++row) {
        p = KzSkipRleRow(p);
    }
    for (int32_t row = first; row < last; ++row) {
        uint16_t* out = at.Row(at.y + row);
        int32_t column = 0;
        for (;;) {
            const int8_t count = static_cast<int8_t>(*p++);
            if (count == 0) {
                break;
            }
            iRun run{nullptr, 0, count < 0 ? -count : count, column};
            if (count < 0) {
                run.literal = p;
                p += run.count;
            } else {
                run.repeat = *p++;
            }
            column += run.count;
            if (iVisible(at, run)) {
                store.Put(out, at.x, row, run);
            }
        }
    }
}

// Plain rows of {index, depth byte} pairs: the colour to the target and the
// depth byte x 257 to the depth buffer, which has the target's layout.
void iPlainDepthRows(const uint8_t* frame, const iPlacement& at, const uint16_t* palette, uint16_t* depth) {
    const int32_t first = std::max(0, at.clip.top - at.y);
    const int32_t last = std::min(at.height, at.clip.bottom - at.y);
    const int32_t from = std::max(0, at.clip.left - at.x);
    const int32_t to = std::min(at.width, at.clip.right - at.x);
    for (int32_t row = first; row < last; ++row) {
        const uint8_t* s = frame + static_cast<size_t>(row) * at.width * 2;
        uint16_t* out = at.Row(at.y + row) + at.x;
        uint16_t* z =
            depth != nullptr
                ? reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(depth) + (at.y + row) * at.pitch) +
                      at.x
                : nullptr;
        for (int32_t c = from; c < to; ++c) {
            out[c] = palette[s[2 * c]];
            if (z != nullptr) {
                z[c] = static_cast<uint16_t>(s[2 * c + 1] * 257);
            }
        }
    }
}

template <typename Store>
void iFrameRows(int32_t format, const uint8_t* frame, const iPlacement& at, const Store& store) {
    if (format == kKzPicturePlain) {
        iPlainRows(frame, at, store);
    } else {
        iRleRows(frame, at, store);
    }
}

template <typename F> void iShadePalette(const uint16_t* palette, int32_t f, uint16_t* out) {
    auto scale = [f](int c) { return std::min(31, static_cast<int>((static_cast<int64_t>(c) * f) >> 16)); };
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = palette[i];
        out[i] = KzPackPixel<F>(scale(KzRedOf<F>(c)), scale(KzGreenOf<F>(c)), scale(KzBlueOf(c)));
    }
}

template <typename F>
void iBlend(int32_t format, const uint8_t* frame, const iPlacement& at, const uint16_t* palette, int32_t k) {
    struct iTable {
        uint8_t t[32][32];
        iTable() { KzFillBlendTable(t); }
    };
    static const iTable fallback; // a sprite drawn without a game (tools, tests)
    const uint8_t(*table)[32] = gKzGame != nullptr ? gKzGame->blend : fallback.t;
    uint16_t weighted[256];
    const uint8_t* above = table[31 - k];
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = palette[i];
        weighted[i] = KzPackPixel<F>(above[KzRedOf<F>(c)], above[KzGreenOf<F>(c)], above[KzBlueOf(c)]);
    }
    if (format == kKzPictureRleKeyed) {
        iRleRows(frame, at, iBlendStore<F, true>{weighted, table[k]});
    } else {
        iFrameRows(format, frame, at, iBlendStore<F, false>{weighted, table[k]});
    }
}

} // namespace

void KzGraphic::DrawFrame(const KzRect& clip, Mode mode, int32_t value) {
    const uint8_t* frame = CurrentFrame();
    // Only a frame that meets the clip is walked; its corner then lies within
    // a cel's size of the clip, so the column and row sums below stay small.
    if (frame == nullptr || GetRect().Intersection(clip).IsEmpty()) {
        return;
    }
    const KzCelView view(cel);
    const iPlacement at{
        reinterpret_cast<uint8_t*>(target->pixels), target->pitch, x, y, view.Width(), view.Height(), clip};
    const auto* palette = reinterpret_cast<const uint16_t*>(picture + L::kPalette);
    const bool is555 = gKzGame == nullptr || gKzGame->is555 != 0;
    const bool keyed = format == kKzPictureRleKeyed;
    switch (mode) {
    case Mode::Draw:
    case Mode::Clipped:
        if (format == kKzPicturePlainDepth) {
            iPlainDepthRows(frame, at, palette, depth != nullptr ? *depth : nullptr);
        } else if (format == kKzPictureRleSaved && mode == Mode::Draw) {
            iRleRows(frame, at, iSavedStore{palette, saved, savedWidth, savedHeight});
        } else if (keyed) {
            iRleRows(frame, at, iCopyStore<true>{palette});
        } else {
            iFrameRows(format, frame, at, iCopyStore<false>{palette});
        }
        break;
    case Mode::Shaded:
        if (format != kKzPicturePlainDepth && format != kKzPictureRleSaved) {
            uint16_t shaded[256];
            is555 ? iShadePalette<KzPixel555>(palette, value, shaded)
                  : iShadePalette<KzPixel565>(palette, value, shaded);
            keyed ? iRleRows(frame, at, iCopyStore<true>{shaded})
                  : iFrameRows(format, frame, at, iCopyStore<false>{shaded});
        }
        break;
    case Mode::Blended:
        if (format != kKzPicturePlainDepth && format != kKzPictureRleSaved) {
            is555 ? iBlend<KzPixel555>(format, frame, at, palette, value)
                  : iBlend<KzPixel565>(format, frame, at, palette, value);
        }
        break;
    }
}
