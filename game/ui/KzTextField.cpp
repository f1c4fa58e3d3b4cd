/*
 * Edits a short text in a fixed buffer and draws it with a blinking caret, either on one line or
 * wrapped. OnKey changes text, length and caret together, then measures the caret, shows it and
 * redraws; Update only blinks it while the field has the focus. The code relies on 0 <= caret <=
 * length <= maxLength and on a terminator at text[length]. The one-line field measures its caret
 * after each edit, the wrapping one while it draws.
 */
#include "game/ui/KzTextField.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/ui/KzPage.h"

#include "platform/input/PlatInput.h"

#include <algorithm>
#include <cstring>

namespace {

enum : int32_t { kBackspace = 8, kLeft = 28, kRight = 29, kDelete = 127 };

const KzVector kBlack{0.0, 0.0, 0.0};

} // namespace

KzTextEntry::KzTextEntry(const KzRect& r, int32_t max, int32_t digits, int32_t textStyle,
                         const KzVector& textColour, bool wrapping)
    : rect(r), style(textStyle), maxLength(std::clamp(max, 0, kMaxText)), digitsOnly(digits),
      colour(textColour), wraps(wrapping) {
    if (gKzGame != nullptr && gKzGame->Platform().input != nullptr) {
        blinkPeriod = gKzGame->Platform().input->CaretBlinkTime();
    }
    blinkCountdown = blinkPeriod;
}

int32_t KzTextEntry::HitTest(const KzPoint& point) {
    return rect.Contains(point) ? 1 : 0;
}

int32_t KzTextEntry::AcceptsFocus() {
    return 1;
}

void KzTextEntry::MeasureCaret() {
    // In a wrapping field the column depends on the line breaks, so its Draw works it out.
    if (!wraps && gKzFontMgr != nullptr) {
        caretX = gKzFontMgr->TextWidthN(text, caret, style);
    }
}

void KzTextEntry::SetText(const char* content) {
    // Only what a player could have typed into the field: at most its
    // length, printable characters (a text from a file may hold others).
    length = 0;
    // Skipped characters do not use up the length: with a maximum of 3, "a", tab, "bcd" gives
    // "abc". Null empties the field.
    for (const char* c = content != nullptr ? content : ""; *c != '\0' && length < maxLength; ++c) {
        if (*c >= 32 && *c <= 126) {
            text[length++] = *c;
        }
    }
    text[length] = '\0';
    // Passing the present state on keeps the focus as it was, puts a focused caret at the new end
    // and redraws a visible field.
    SetFocus(focused);
}

void KzTextEntry::SetFocus(int32_t on) {
    if (on != 0) {
        blinkCountdown = blinkPeriod;
        caret = length;
        caretShown = 1;
        focused = 1;
        MeasureCaret();
    } else {
        caretShown = 0;
        focused = 0;
    }
    if (visible != 0) {
        Draw();
    }
}

bool KzTextEntry::Fits() const {
    return !wraps || gKzFontMgr == nullptr ||
           gKzFontMgr->CountLines(text, rect.Width(), style) <= KzPlainTextField::kMaxLines;
}

void KzTextEntry::Insert(char c) {
    if (length >= maxLength || c < 32 || c > 126) {
        return;
    }
    // The extra byte moves the terminator along. Inserting "c" at caret 2 of "abd" shifts "d" and
    // the terminator, giving "abcd" with the caret at 3.
    std::memmove(text + caret + 1, text + caret, static_cast<size_t>(length - caret + 1));
    text[caret] = c;
    ++caret;
    ++length;
    // Fits measures the text as it stands, so the character has to be in place before the test and
    // is removed again on refusal.
    if (!Fits()) {
        // Taken back: the field has no room for another line.
        --caret;
        --length;
        std::memmove(text + caret, text + caret + 1, static_cast<size_t>(length - caret + 1));
    }
}

void KzTextEntry::OnKey(int32_t key) {
    // Codes from 128 to 255 turn negative here and are refused by Insert. Keys that return early,
    // such as left at caret 0, neither redraw nor restart the blink.
    const auto c = static_cast<signed char>(key);
    switch (c) {
    case kBackspace:
        if (caret == 0) {
            return;
        }
        std::memmove(text + caret - 1, text + caret, static_cast<size_t>(length - caret + 1));
        --caret;
        --length;
        break;
    case kDelete:
        if (caret == length) {
            return;
        }
        // In "abc" with the caret at 1, two bytes move, "c" and the terminator, leaving "ac".
        std::memmove(text + caret, text + caret + 1, static_cast<size_t>(length - caret));
        --length;
        break;
    case kLeft:
        if (caret == 0) {
            return;
        }
        --caret;
        break;
    case kRight:
        if (caret == length) {
            return;
        }
        ++caret;
        break;
    default:
        if (digitsOnly != 0 && (c < '0' || c > '9')) {
            return;
        }
        Insert(c);
        break;
    }
    MeasureCaret();
    // The caret stays lit for a full period after a key, so it can be followed while typing.
    blinkCountdown = blinkPeriod;
    caretShown = 1;
    Draw();
}

void KzTextEntry::Update() {
    if (focused != 0) {
        // Time past the period is dropped: at 530 ms and 16 ms frames the caret changes every 34
        // frames.
        blinkCountdown -= gKzGame->frameTime;
        if (blinkCountdown <= 0) {
            blinkCountdown = blinkPeriod;
            caretShown ^= 1;
            Draw();
        }
    }
    KzElement::Update();
}

void KzTextEntry::DrawBox() {
    // The box is one pixel wider than the rectangle on each side, which leaves room for a caret at
    // its left or right edge.
    gKzGame->FillRect(KzRect{rect.left - 1, rect.top, rect.right + 1, rect.bottom}, kBlack);
    if (!(borderColour == kBlack)) {
        gKzGame->FrameRect(KzRect{rect.left - 2, rect.top - 1, rect.right + 2, rect.bottom + 1},
                           borderColour);
    }
}

void KzTextEntry::DrawCaret(int32_t x, int32_t top, int32_t height) {
    KzSurface& s = gKzGame->surface;
    const KzSurfaceLock lock(s);
    // The pixels are written directly, so the caret is cut to the surface first. It is one pixel
    // wide, so a line that is not empty still lies at column x.
    const KzRect line = KzRect{x, top, x + 1, top + height}.Intersection(KzRect{0, 0, s.width, s.height});
    if (s.pixels == nullptr || line.IsEmpty()) {
        return;
    }
    const uint16_t white = gKzGame->is555 != 0 ? 0x7FFF : 0xFFFF;
    for (int32_t row = line.top; row < line.bottom; ++row) {
        // The pitch is in bytes, so the row is found through a byte pointer before the column is
        // counted in 16-bit pixels.
        reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(s.pixels) +
                                    static_cast<ptrdiff_t>(row) * s.pitch)[x] = white;
    }
    gKzGame->AddDirtyRect(line);
}

KzTextField::KzTextField(const KzRect& r, int32_t max, int32_t digits, int32_t textStyle,
                         const KzVector& textColour)
    : KzTextEntry(r, max, digits, textStyle, textColour, false) {}

void KzTextField::Draw() {
    DrawBox();
    KzPage::DrawText(text, style, KzPoint{rect.left, rect.bottom - 4}, colour, 0);
    if (caretShown != 0 && gKzFontMgr != nullptr) {
        const int32_t h = gKzFontMgr->LineHeight(style);
        DrawCaret(rect.left + caretX, rect.bottom - h - 1, std::max(h - 1, 1));
    }
}

KzPlainTextField::KzPlainTextField(const KzRect& r, int32_t max, int32_t textStyle,
                                   const KzVector& textColour)
    : KzTextEntry(r, max, 0, textStyle, textColour, true) {}

void KzPlainTextField::Draw() {
    DrawBox();
    if (gKzFontMgr == nullptr) {
        return;
    }
    const int32_t h = gKzFontMgr->LineHeight(style);
    // With no text the loop below does not run, so the caret is put at the first line here.
    if (length == 0) {
        caretY = 2;
        caretX = 0;
    }
    // Line by line as FitLine breaks them; the caret belongs to the line it
    // ends or lies in, so a caret at the end of a line stays on that line.
    int32_t start = 0;
    for (int32_t line = 0; start < length && line < kMaxLines; ++line) {
        const int32_t count = gKzFontMgr->FitLine(text + start, rect.Width(), style);
        // A line that takes no characters would leave start unchanged, so drawing stops.
        if (count <= 0) {
            break;
        }
        {
            const KzSurfaceLock lock(gKzGame->surface);
            gKzFontMgr->DrawTextN(text + start, count, style, KzPoint{rect.left, rect.top + (line + 1) * h},
                                  colour, 0);
        }
        if (start - (line == 0 ? 1 : 0) < caret && caret <= start + count) {
            caretY = line * h + 2;
            caretX = gKzFontMgr->TextWidthN(text + start, caret - start, style);
        }
        start += count;
    }
    if (caretShown != 0) {
        DrawCaret(rect.left + caretX, rect.top + caretY, h);
    }
}
