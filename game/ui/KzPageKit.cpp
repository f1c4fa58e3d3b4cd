/*
 * Builds a page's widgets from a table of records: record 0 holds the page's own values, the
 * following ones describe a widget each, up to kKzKitEnd. Build numbers the records, makes or
 * reuses the page and hands the records in order to BuildElement, which writes the absolute
 * position, the rectangle and the element back into the table. Order matters, because a position
 * may be relative to the last one and a text field or text box may take its rectangle from the
 * picture of the record before it. Hover texts and number changes later work from what was written
 * back.
 */
#include "game/ui/KzPageKit.h"

#include "scenes/framework/KzModule.h"

#include <cmath>

namespace {

constexpr KzVector kColours[KzPageKit::kColourCount] = {
    {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0},    {0.36, 0.21, 0.05}, {0.0, 1.0, 1.0},
    {0.7, 0.7, 0.7}, {0.0, 0.8, 0.0},    {1.0, 0.5, 0.0},    {1.0, 0.0, 1.0},
    {1.0, 0.0, 0.0}, {0.75, 0.55, 0.35}, {1.0, 1.0, 0.0},    {1.0, 1.0, 1.0},
};
constexpr int32_t kHoverStyle = 5;
constexpr int32_t kSeparatorText = 96;
constexpr int32_t kChoiceVerb = 8;
constexpr int32_t kLimit = 100;       // sliders and scroll bars
constexpr int32_t kNameLength = 14;   // type 1
constexpr int32_t kDigitsLength = 5;  // type 2
constexpr int32_t kCheckBoxLead = 12; // the box left of a check box's text

// The picture a widget keeps as its graphic, by the type that made it.
const KzGraphic* iPictureOf(const KzKitElement& record) {
    if (record.element == nullptr) {
        return nullptr;
    }
    // The casts trust the record's type alone, so type and element must belong together. Scroll
    // bars share the slider's cast.
    switch (record.type) {
    case kKzKitButton:
        return static_cast<const KzButton*>(record.element)->graphic;
    case kKzKitPicture:
        return static_cast<const KzPicture*>(record.element)->graphic;
    case kKzKitCheckBox:
        return static_cast<const KzCheckBox*>(record.element)->graphic;
    case kKzKitSlider:
    case kKzKitScrollBar:
        return static_cast<const KzSlider*>(record.element)->graphic;
    default:
        return nullptr;
    }
}

KzRect iRectOf(const KzKitElement& record) {
    return KzRect{record.left, record.top, record.right, record.bottom};
}

void iSetRect(KzKitElement& record, const KzRect& rect) {
    record.left = rect.left;
    record.top = rect.top;
    record.right = rect.right;
    record.bottom = rect.bottom;
}

// A rectangle given in the table, or the previous element's picture moved
// and shrunk.
KzRect iInnerRect(const KzKitElement& record, const KzKitElement& previous, const KzPoint& move, int32_t dx,
                  int32_t dy) {
    // A left of 0 means that no rectangle was given, so a given one cannot start at column 0.
    // BuildElement writes the result back, and a second build of the table then takes it from
    // here.
    if (record.left != 0) {
        return iRectOf(record);
    }
    const KzGraphic* picture = iPictureOf(previous);
    // When the record before has no picture, the rectangle is empty.
    if (picture == nullptr) {
        return KzRect{};
    }
    // For a text field (no move, 9 and 5), a picture at 100, 50, 300, 90 gives 109, 55, 291, 85.
    const KzRect r = picture->GetRect();
    return KzRect{r.left + move.x + dx, r.top + move.y + dy, r.right + move.x - dx, r.bottom + move.y - dy};
}

} // namespace

// An index out of range, negative ones included, gives the last colour, white.
KzVector KzPageKit::Colour(int32_t index) {
    return index >= 0 && index < kColourCount ? kColours[index] : kColours[kColourCount - 1];
}

// Records are counted whether or not their widget gets made, so the numbers match those of
// AddElement only if the page starts empty and every record yields an element.
void KzPageKit::NumberElements(KzKitElement* table) {
    int32_t n = 0;
    for (KzKitElement* record = table + 1; record->type != kKzKitEnd; ++record) {
        ++n;
        if (record->numberOut != nullptr) {
            *record->numberOut = n;
        }
    }
}

// Without a handler only the numbering is done. A page passed in is kept and its elements stay; a
// new one is stored through the pointer.
void KzPageKit::Build(KzPage** page, KzKitElement* table, KzKitCommandFn handler, intptr_t value) {
    NumberElements(table);
    if (handler == nullptr) {
        return;
    }
    if (*page == nullptr) {
        *page = services->CreateSmallPage(handler);
        if (*page == nullptr) {
            return;
        }
    }
    // Record 0 carries the caller's value in its element field, which must not be followed as a
    // pointer. As record 1 sees it as its previous record, its type must not be one of the picture
    // kinds.
    table[0].element = reinterpret_cast<KzElement*>(value);
    if (table[0].picture != 0) {
        (*page)->LoadBackground(table[0].picture);
    }
    for (KzKitElement* record = table + 1; record->type != kKzKitEnd; ++record) {
        BuildElement(record, *page);
    }
}

// The tree is reached through a pointer to a pointer, so it may be loaded after the table was set
// up. A message wins over the literal text, and the result is never null.
const char* KzPageKit::TextOf(const KzKitElement& record, bool literal) const {
    if (record.tree != nullptr && *record.tree != nullptr) {
        if (const char* text = (*record.tree)->GetText(record.noun, record.verb, record.condition, 1)) {
            return text;
        }
    }
    return literal && record.text.text != nullptr ? record.text.text : "";
}

void KzPageKit::BuildElement(KzKitElement* record, KzPage* page) {
    // A copy, since x and y are overwritten below while the text box still needs the offset as
    // given.
    const KzPoint given{record->x, record->y};
    // After a position of 100, 200, an unplaced record with 0, 24 lands at 100, 224, which is the
    // base for the next. Build does not reset last, so a table's first record should be placed.
    // Marking the record as placed keeps a second build from adding the offset again.
    const KzPoint at = record->placed != 0 ? given : KzPoint{last.x + given.x, last.y + given.y};
    last = at;
    // From here on the record holds the absolute position.
    record->placed = 1;
    record->x = at.x;
    record->y = at.y;
    // Valid for the first widget too, because Build starts at record 1.
    const KzKitElement& previous = record[-1];
    const KzVector colour = Colour(record->colour);
    KzElement* made = nullptr;
    switch (record->type) {
    case kKzKitButton: {
        KzButton* button = services->CreateButton(at, TextOf(*record, true), record->picture, record->style);
        made = button;
        if (button != nullptr) {
            page->AddElement(button);
            RectFromGraphic(record, button->graphic);
        }
        break;
    }
    case kKzKitTextField:
    case kKzKitDigitField: {
        const bool digits = record->type == kKzKitDigitField;
        const KzRect rect = iInnerRect(*record, previous, KzPoint{}, 9, 5);
        made = services->CreateTextField(rect, digits ? kDigitsLength : kNameLength, digits ? 1 : 0,
                                         record->style, colour);
        if (made != nullptr) {
            page->AddElement(made);
            iSetRect(*record, rect);
        }
        break;
    }
    case kKzKitPicture: {
        KzPicture* picture = services->CreateGraphicElement(at, record->picture);
        made = picture;
        if (picture != nullptr) {
            if (picture->graphic != nullptr) {
                picture->graphic->flags = 0;
            }
            page->AddElement(picture);
            RectFromGraphic(record, picture->graphic);
        }
        break;
    }
    case kKzKitNumberLabel: {
        // The variable is read once, here; a later change shows only through SetNumberText. A null
        // pointer counts as 0.
        FormatNumber(record->text.number != nullptr ? *record->text.number : 0, 0, number, sizeof number);
        made = services->CreateTextLabel(at, number, record->style, colour, record->alignment);
        if (made != nullptr) {
            page->AddElement(made);
            RectFromText(record, number, record->style, record->alignment);
        }
        break;
    }
    case kKzKitCheckBox: {
        const char* text = TextOf(*record, true);
        made = services->CreateCheckBox(at, text, record->style, colour);
        if (made != nullptr) {
            page->AddElement(made);
            RectFromText(record, text, record->style, record->alignment);
            // The text's rectangle is widened to take in the box, so a hover text on the left
            // keeps clear of it.
            record->left -= kCheckBoxLead;
        }
        break;
    }
    case kKzKitSlider:
    case kKzKitScrollBar: {
        KzSlider* bar = record->type == kKzKitSlider ? services->CreateSlider(at, kLimit, record->picture)
                                                     : services->CreateScrollBar(at, kLimit, record->picture);
        made = bar;
        if (bar != nullptr) {
            page->AddElement(bar);
            RectFromGraphic(record, bar->graphic);
        }
        break;
    }
    case kKzKitLabel: {
        const char* text = TextOf(*record, true);
        made = services->CreateTextLabel(at, text, record->style, colour, record->alignment);
        if (made != nullptr) {
            page->AddElement(made);
            RectFromText(record, text, record->style, record->alignment);
        }
        break;
    }
    case kKzKitTextBox: {
        // A picture at 100, 50, 300, 250 with an offset of 0, 10 gives the text 123, 80, 277, 240.
        const KzRect rect = iInnerRect(*record, previous, given, 23, 20);
        made =
            services->CreateTextBox(rect, TextOf(*record, false), record->style, colour, record->alignment);
        if (made != nullptr) {
            page->AddElement(made);
            iSetRect(*record, rect);
        }
        break;
    }
    default:
        break;
    }
    // Null is stored as well when the widget could not be made, which SetHoverText and
    // SetNumberText check for.
    record->element = made;
    if (made != nullptr) {
        // The hover text is placed from the record's rectangle, so it must come after the switch.
        // Condition 0 keeps the one in the table.
        SetHoverText(record, 0);
        made->visible = record->visible != 0 ? 1 : 0;
    }
}

void KzPageKit::SetHoverText(KzKitElement* record, int16_t condition) {
    // The new condition is kept even if there is no element or tree yet, so a later build uses it.
    if (condition != 0) {
        record->hoverCondition = condition;
    }
    if (record->element == nullptr || record->hoverTree == nullptr || *record->hoverTree == nullptr) {
        return;
    }
    const char* text =
        (*record->hoverTree)->GetText(record->hoverNoun, record->hoverVerb, record->hoverCondition, 1);
    // Without a message the element keeps the hover text it had.
    if (text == nullptr) {
        return;
    }
    const int32_t h = services->FontLineHeight(kHoverStyle);
    const int32_t w = services->TextWidth(text, kHoverStyle);
    // The wrap width is 1.5 times the side of a square with the area of the text on one line, made
    // even and at least 96: 400 by 16 gives 80, then 120; 100 by 16 gives 40, then 60, raised to
    // 96.
    int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(w) * h) * 1.5) & ~1;
    d = d < 96 ? 96 : d;
    const int32_t n = services->CountTextLines(text, d, kHoverStyle);
    const KzRect r = iRectOf(*record);
    const int32_t middle = (r.left + r.right) / 2;
    KzPoint point{};
    int32_t anchored = 0;
    // In the anchored cases x is the left edge of the text, in the others its middle. Above the
    // widget, 3 lines of height 16 over a top of 200 start at 148, which leaves a gap of 4.
    switch (record->hoverAnchor) {
    case 0:
        point = {r.left - d, r.top};
        anchored = 1;
        break;
    case 1:
        point = {middle, r.top - n * h - 4};
        break;
    case 2:
        point = {r.right, r.top};
        anchored = 1;
        break;
    case 3:
        point = {middle, r.bottom};
        break;
    default:
        point = {middle, (r.top + r.bottom) / 2 - n / 2};
        break;
    }
    record->element->SetText(text, point, anchored, 1);
}

void KzPageKit::RectFromGraphic(KzKitElement* record, const KzGraphic* graphic) {
    // Without a graphic the rectangle in the table stays as it is.
    if (graphic != nullptr) {
        iSetRect(*record, graphic->GetRect());
    }
}

// The record's y is the bottom of the text. Centred at 100, 80 with width 51 and height 16, the
// rectangle is 75, 64, 125, 80, as halving drops the odd pixel.
int32_t KzPageKit::RectFromText(KzKitElement* record, const char* text, int32_t style, int32_t alignment) {
    const int32_t w = services->TextWidth(text, style);
    const int32_t h = services->FontLineHeight(style);
    const KzPoint at{record->x, record->y};
    if (alignment == 0) {
        record->left = at.x;
        record->right = at.x + w;
    } else if (alignment == 1) {
        record->left = at.x - w / 2;
        record->right = at.x + w / 2;
    } else {
        record->left = at.x - w;
        record->right = at.x;
    }
    record->bottom = at.y;
    record->top = at.y - h;
    return h;
}

void KzPageKit::FormatNumber(int32_t value, int32_t width, char* out, size_t capacity) const {
    char separator = 0;
    // With no tree, no message or an empty one the separator stays 0 and the digits are not
    // grouped.
    if (interfaceTree != nullptr) {
        if (const char* text = interfaceTree->GetText(kSeparatorText, 0, 0, 1)) {
            separator = text[0];
        }
    }
    char digits[16];
    const int32_t length = services->IntToText(value, digits, sizeof digits);
    // Written from the end of the buffer backwards.
    char buffer[kNumberBuffer];
    // The longest 32-bit value, -2,147,483,648, takes 14 characters, so kNumberBuffer must hold at
    // least 15.
    int32_t at = kNumberBuffer - 1;
    buffer[at] = 0;
    int32_t inGroup = 0;
    for (int32_t i = length - 1; i >= 0; --i) {
        const char c = digits[i];
        // The sign never gets a separator in front of the digits: with a comma, -123 stays -123
        // and -1234567 becomes -1,234,567.
        if (inGroup == 3 && c != '-' && separator != 0) {
            buffer[--at] = separator;
            inGroup = 0;
        }
        buffer[--at] = c;
        ++inGroup;
    }
    // The sign of width picks the padding: 42 becomes 00042 at -5 and gets three leading spaces at
    // 5. The 64-bit type lets the smallest int32_t be negated, and the cap keeps the loop inside
    // the buffer. A number longer than the width is not cut.
    const int64_t magnitude = width < 0 ? -int64_t{width} : int64_t{width};
    const auto wanted = static_cast<int32_t>(magnitude < kNumberBuffer - 1 ? magnitude : kNumberBuffer - 1);
    const char pad = width < 0 ? '0' : ' ';
    while (kNumberBuffer - 1 - at < wanted) {
        buffer[--at] = pad;
    }
    services->CopyText(buffer + at, out, capacity);
}

void KzPageKit::SetNumberText(KzKitElement* record, int32_t value) {
    char text[40];
    FormatNumber(value, 0, text, sizeof text);
    // Only for records whose element is a KzLabel, as the cast does not check.
    auto* label = static_cast<KzLabel*>(record->element);
    if (label == nullptr) {
        return;
    }
    // The old text is erased before it is replaced, while the label still knows what it drew. The
    // record's rectangle keeps its old width.
    label->Erase();
    label->SetLabelText(text);
    label->Draw();
}

// Question and answers share one noun and the verb 8 and differ only in the condition. Without a
// tree or a question no box opens and fn is not called, so a caller must not wait for it. A
// missing answer is passed on as null.
void KzPageKit::ShowMessageChoice(KzMessageTree* tree, int32_t noun, int32_t prompt, int32_t answer1,
                                  int32_t answer2, int32_t answer3, KzCallbackFn fn, KzCallbackArg argument) {
    if (tree == nullptr) {
        return;
    }
    const char* question = tree->GetText(noun, kChoiceVerb, prompt, 1);
    if (question == nullptr) {
        return;
    }
    services->ShowMessageBox3(question, tree->GetText(noun, kChoiceVerb, answer1, 1),
                              tree->GetText(noun, kChoiceVerb, answer2, 1),
                              tree->GetText(noun, kChoiceVerb, answer3, 1), fn, argument);
}
