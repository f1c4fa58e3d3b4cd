// The two text-entry fields: KzTextField, one line on the bottom edge of its
// rectangle (names of saved games and characters, numbers, with a digits-only
// mode), and KzPlainTextField, whose text wraps over up to 10 lines (the
// message line of network play). Both take the focus, edit their text with
// the keys the page passes on (printable characters 32-126, 8 backspace, 127
// delete, 28 and 29 the arrows) and show a caret that blinks at the system's
// caret blink rate.
//
// The text holds at most 255 characters; a maximum length above that is
// taken as 255. The page reads the text directly.
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzTextEntry : public KzPlainElement {
public:
    using KzElement::SetText; // the hover text
    void Draw() override = 0;
    // The rectangle.
    int32_t HitTest(const KzPoint& point) override;
    int32_t AcceptsFocus() override;
    void SetFocus(int32_t on) override;
    void OnKey(int32_t key) override;
    void Update() override;
    // Slot 14: the text's printable characters (32-126), at most the
    // field's maximum length of them, the caret at its end.
    virtual void SetText(const char* text);

    static constexpr int32_t kMaxText = 255;

    KzRect rect{};
    int32_t style = 0;
    int32_t blinkPeriod = 530; // ms
    int32_t blinkCountdown = 0;
    int32_t caret = 0;
    int32_t caretX = 0;
    int32_t caretY = 2; // the wrapping field's caret row offset
    int32_t caretShown = 0;
    int32_t focused = 0;
    int32_t maxLength = 0;
    int32_t length = 0;
    int32_t digitsOnly = 0;
    KzVector colour;
    KzVector borderColour; // (0, 0, 0): no border
    char text[256] = {};

protected:
    KzTextEntry(const KzRect& rect, int32_t maxLength, int32_t digitsOnly, int32_t style,
                const KzVector& colour, bool wraps);
    // The black box and its border.
    void DrawBox();
    // A white caret line of a height from a row down, at a column.
    void DrawCaret(int32_t x, int32_t top, int32_t height);

private:
    // Whether the text, as it stands, fits the field's lines.
    bool Fits() const;
    void Insert(char c);
    void MeasureCaret();
    bool wraps;
};

class KzTextField : public KzTextEntry {
public:
    KzTextField(const KzRect& rect, int32_t maxLength, int32_t digitsOnly, int32_t style,
                const KzVector& colour);
    void Draw() override;
};

class KzPlainTextField : public KzTextEntry {
public:
    static constexpr int32_t kMaxLines = 10;

    KzPlainTextField(const KzRect& rect, int32_t maxLength, int32_t style, const KzVector& colour);
    // Draws the first 10 lines; a key that would need an eleventh is refused.
    void Draw() override;
};
