/*
 * Drives the single-line and the wrapping text field with key codes, then checks the text, the
 * caret and how often the field drew. The fixture starts a game with fonts and the interface
 * manager and shows a page; a test then adds a focused field with its draw count at zero. Keys go
 * straight to the field's OnKey, while blinking is reached through whole game frames. The counter
 * forwards to the real Draw, so the field still does its own drawing work.
 */
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/ui/KzTextField.h"

#include <cstring>

namespace {

// Counts its draws.
template <typename Field> class Counted : public Field {
public:
    using Field::Field;
    void Draw() override {
        ++draws;
        Field::Draw();
    }
    int draws = 0;
};

class KzTextFieldTest : public ::testing::Test {
protected:
    KzTextFieldTest() : world(PlatPixelFormat::RGB555, KzUiWorld::kFonts | KzUiWorld::kInterface) {
        // The 400 comes back as the field's blinkPeriod and as the value its countdown restarts
        // from, so it is set before a test builds a field.
        world.host.input.SetTimes(500, 400);
        page = new KzTestPage(nullptr);
        gKzInterfaceMgr->ShowPage(page, 0);
    }
    template <typename F> F* Add(F* field) {
        page->AddElement(field);
        field->SetFocus(1);
        // Zeroed last, so that draws caused by adding or focusing the field do not count.
        field->draws = 0;
        return field;
    }
    void Type(KzTextEntry* field, const char* keys) {
        for (const char* k = keys; *k != 0; ++k) {
            // Going through unsigned char keeps a byte above 127 a positive key code where plain
            // char is signed.
            field->OnKey(static_cast<unsigned char>(*k));
        }
    }

    KzUiWorld world;
    KzTestPage* page = nullptr;
};

using Line = Counted<KzTextField>;
using Wrapping = Counted<KzPlainTextField>;

TEST_F(KzTextFieldTest, KeysEditAtTheCaret) {
    auto* field = Add(new Line(KzRect{100, 100, 300, 120}, 20, 0, 2, KzVector{1, 1, 1}));
    EXPECT_EQ(field->blinkPeriod, 400);
    Type(field, "hello");
    // Code 28 steps the caret left, here from 5 to 3, so the X goes in at index 3 and the caret
    // moves to 4. Code 127 then removes the l at index 4, and code 8 removes the X, which brings
    // the caret back to 3.
    field->OnKey(28);
    field->OnKey(28);
    Type(field, "X");
    EXPECT_STREQ(field->text, "helXlo");
    field->OnKey(127); // delete after the caret
    EXPECT_STREQ(field->text, "helXo");
    field->OnKey(8);
    EXPECT_STREQ(field->text, "helo");
    EXPECT_EQ(field->caret, 3);
    EXPECT_EQ(field->caretX, gKzFontMgr->TextWidthN("helo", 3, 2));
    field->OnKey(29);
    field->OnKey(29); // at the end: nothing
    EXPECT_EQ(field->caret, 4);
    EXPECT_EQ(field->length, 4);
}

TEST_F(KzTextFieldTest, RefusedKeysAndNoOpEdits) {
    struct Case {
        const char* what;
        int32_t digits;
        const char* before; // with the caret at the end, or at 0 after a '^'
        int32_t key;
        const char* after;
        int draws;
    };
    // The draw count separates a key that is dropped outright (0) from one that leaves the text
    // alone but still redraws and restarts the blink (1), such as code 200 or a letter typed into
    // a full field.
    const Case cases[] = {
        {"backspace at the start", 0, "^abc", 8, "abc", 0},
        {"delete at the end", 0, "abc", 127, "abc", 0},
        {"left at the start", 0, "^abc", 28, "abc", 0},
        {"a letter in a digits field", 1, "12", 'a', "12", 0},
        {"a digit in a digits field", 1, "12", '7', "127", 1},
        {"code 200", 0, "ab", 200, "ab", 1},
        {"code 200 in a digits field", 1, "12", 200, "12", 0},
        {"a control code", 0, "ab", 13, "ab", 1},
        {"at the maximum", 0, "abcde", 'f', "abcde", 1},
    };
    for (const Case& c : cases) {
        auto* field = Add(new Line(KzRect{100, 100, 300, 120}, 5, c.digits, 2, KzVector{1, 1, 1}));
        const bool atStart = c.before[0] == '^';
        field->SetText(atStart ? c.before + 1 : c.before);
        if (atStart) {
            field->caret = 0;
        }
        // Starts hidden with a countdown of 1, so a restarted blink shows as 0 becoming 1 and 1
        // becoming 400.
        field->caretShown = 0;
        field->blinkCountdown = 1;
        field->draws = 0;
        field->OnKey(c.key);
        EXPECT_STREQ(field->text, c.after) << c.what;
        EXPECT_EQ(field->draws, c.draws) << c.what;
        if (c.draws != 0) {
            EXPECT_EQ(field->caretShown, 1) << c.what; // shown and the blink restarted
            EXPECT_EQ(field->blinkCountdown, 400) << c.what;
        }
    }
}

TEST_F(KzTextFieldTest, LengthsAreHeldTo255) {
    auto* field = Add(new Line(KzRect{100, 100, 300, 120}, 1000, 0, 2, KzVector{1, 1, 1}));
    EXPECT_EQ(field->maxLength, 255);
    const std::string longText(300, 'w');
    field->SetText(longText.c_str());
    EXPECT_EQ(field->length, 255);
    EXPECT_EQ(std::strlen(field->text), 255u);
    EXPECT_EQ(field->caret, 255);
    field->OnKey('w');
    EXPECT_EQ(field->length, 255);
}

TEST_F(KzTextFieldTest, TheCaretBlinksWhileFocused) {
    auto* field = Add(new Line(KzRect{100, 100, 300, 120}, 20, 0, 2, KzVector{1, 1, 1}));
    EXPECT_EQ(field->caretShown, 1);
    // Twenty timed frames of 20 ms make exactly one blink period of 400 ms, so the caret flips
    // once and causes one draw.
    for (int i = 0; i < 21; ++i) {
        world.Frame(20); // 400 ms after the first frame, which has no frame time
    }
    EXPECT_EQ(field->caretShown, 0);
    EXPECT_EQ(field->draws, 1);
    field->SetFocus(0);
    field->draws = 0;
    // 800 ms, two full blink periods, pass without a draw once focus is gone.
    for (int i = 0; i < 40; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(field->draws, 0);
}

TEST_F(KzTextFieldTest, TheWrappingFieldsCaretStaysOnTheLineItEnds) {
    auto* field = Add(new Wrapping(KzRect{100, 100, 200, 300}, 255, 2, KzVector{1, 1, 1}));
    field->Draw();
    EXPECT_EQ(field->caretY, 2);
    EXPECT_EQ(field->caretX, 0);
    // A text exactly one line long, without a break: the caret at its end
    // stays on line 0.
    std::string line;
    // Grows the longest run of m that still fits the field's width of 100 pixels; one more m must
    // overflow it.
    while (gKzFontMgr->TextWidth((line + "m").c_str(), 2) <= 100) {
        line += "m";
    }
    field->SetText(line.c_str());
    EXPECT_EQ(gKzFontMgr->FitLine(field->text, 100, 2), field->length);
    EXPECT_EQ(field->caretY, 2);
    EXPECT_EQ(field->caretX, gKzFontMgr->TextWidth(line.c_str(), 2));
    field->OnKey('m'); // now on the second line
    const int32_t h = gKzFontMgr->LineHeight(2);
    EXPECT_EQ(field->caretY, h + 2);
    field->SetText("");
    field->caret = 0;
    field->Draw();
    EXPECT_EQ(field->caretY, 2);
}

TEST_F(KzTextFieldTest, TheWrappingFieldRefusesAnEleventhLine) {
    auto* field = Add(new Wrapping(KzRect{100, 100, 140, 400}, 255, 2, KzVector{1, 1, 1}));
    // Types "mmm " over and over into a field 40 pixels wide. 200 keys stay below the maximum of
    // 255, so a length under 200 shows that the line limit refused some of them.
    for (int i = 0; i < 200; ++i) {
        field->OnKey(i % 4 == 3 ? ' ' : 'm');
    }
    EXPECT_LE(gKzFontMgr->CountLines(field->text, 40, 2), 10);
    EXPECT_LT(field->length, 200);
    EXPECT_GT(field->length, 20);
}

} // namespace
