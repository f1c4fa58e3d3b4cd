/*
 * Copies the text into the box's own buffer, so the caller need not keep it, and wraps it into the
 * rectangle anew on each draw.
 */
#include "game/ui/KzTextBox.h"

#include "game/frame/KzText.h"
#include "game/ui/KzPage.h"

KzTextBox::KzTextBox(const KzRect& r, const char* content, int32_t textStyle, const KzVector& textColour,
                     int32_t align)
    : rect(r), style(textStyle), alignment(align), colour(textColour) {
    CopyText(content, text, sizeof text);
}

void KzTextBox::Draw() {
    KzPage::DrawWrappedText(text, style, rect, colour, alignment);
}

int32_t KzTextBox::HitTest(const KzPoint&) {
    return 0;
}
