// The engine interface's text routines and drawing. The routines that write
// take the capacity of their buffer and never write past it.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "game/ui/KzPage.h"

#include <algorithm>

// Puts the engine interface's text and drawing calls through to the free text functions, the font
// manager, the page and the game. The :: in front of the free functions matters, because without
// it each method would find its own name first and call itself without end. Measuring answers 0
// while there is no font manager, and drawing is skipped without a game, so scenes can call these
// routines early.
int32_t KzRoomServices::TextLength(const char* text) {
    return ::TextLength(text);
}

int32_t KzRoomServices::TextFitLength(const char* text, int32_t width, int32_t font) {
    return fonts != nullptr ? fonts->FitLine(text, width, font) : 0;
}

int32_t KzRoomServices::FindChar(const char* text, int32_t character) {
    return ::FindChar(text, character);
}

int32_t KzRoomServices::CopyUntilChar(const char* text, int32_t character, char* buffer, size_t capacity) {
    return ::CopyUntilChar(text, character, buffer, capacity);
}

int32_t KzRoomServices::CopyBytes(const void* source, void* destination, size_t capacity, int32_t count) {
    // A zero or negative count becomes 0 before it is widened, since -1 as a size_t would be huge
    // and would let the whole capacity through. With a capacity of 16, a count of 20 copies 16
    // bytes and a count of -1 copies none.
    const auto bytes = static_cast<int32_t>(std::min<size_t>(capacity, count > 0 ? size_t(count) : 0));
    return ::CopyBytes(source, destination, bytes);
}

int32_t KzRoomServices::CopyText(const char* source, char* destination, size_t capacity) {
    return ::CopyText(source, destination, capacity);
}

int32_t KzRoomServices::IntToText(int32_t value, char* buffer, size_t capacity) {
    return ::IntToText(value, buffer, capacity);
}

int32_t KzRoomServices::TextToInt(const char* text) {
    return ::TextToInt(text);
}

int32_t KzRoomServices::RealToText(double value, char* buffer, size_t capacity) {
    return ::RealToText(value, buffer, capacity);
}

char* KzRoomServices::FormatInt(const char* format, char* buffer, size_t capacity, int32_t value) {
    return ::FormatInt(format, buffer, capacity, value);
}

char* KzRoomServices::FormatText(const char* format, char* buffer, size_t capacity, const char* text) {
    return ::FormatText(format, buffer, capacity, text);
}

int32_t KzRoomServices::CountTextLines(const char* text, int32_t width, int32_t font) {
    return fonts != nullptr ? fonts->CountLines(text, width, font) : 0;
}

// The page argument is ignored. The result is 1 once the text was handed on for drawing, and 0 if
// the game or the fonts are not there.
int32_t KzRoomServices::DrawText(KzPage*, const char* text, int32_t font, const KzRect& rect,
                                 const KzVector& colour, int32_t flags) {
    if (game == nullptr || fonts == nullptr) {
        return 0;
    }
    KzPage::DrawWrappedText(text, font, rect, colour, flags);
    return 1;
}

int32_t KzRoomServices::FontLineHeight(int32_t font) {
    return fonts != nullptr ? fonts->LineHeight(font) : 0;
}

int32_t KzRoomServices::TextHeight(const char* text, int32_t width, int32_t font) {
    // Three lines of height 12 give 36. Without fonts both factors are 0, so the height is 0 too.
    return CountTextLines(text, width, font) * FontLineHeight(font);
}

int32_t KzRoomServices::TextWidth(const char* text, int32_t font) {
    return fonts != nullptr ? fonts->TextWidth(text, font) : 0;
}

void KzRoomServices::FillRect(KzRect rect, KzVector colour) {
    if (game != nullptr) {
        game->FillRect(rect, colour);
    }
}

void KzRoomServices::FrameRect(KzRect rect, KzVector colour) {
    if (game != nullptr) {
        game->FrameRect(rect, colour);
    }
}
