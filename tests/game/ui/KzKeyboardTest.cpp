// The polled keyboard and the keys page on the headless input: key names
// from the built-in table, the capture of a new binding (its quiet time,
// Enter held, digits, a duplicate, Esc) and the profile written by OK.
#include "KzUiFixture.h"

#include "game/frame/KzProfile.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzKeyBindingField.h"
#include "game/ui/KzKeyboard.h"
#include "game/ui/KzKeysPage.h"
#include "game/ui/KzLabel.h"

#include <algorithm>

namespace {

class KzKeyboardTest : public ::testing::Test {
protected:
    KzKeyboardTest() : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface) {
        world.Frame(20);
    }
    KzKeysPage* Open() {
        auto* page = new KzKeysPage();
        gKzInterfaceMgr->ShowPage(page, 1);
        return page;
    }
    // A key held from now on, with the key event it sends.
    void Press(int vk, int key) {
        world.host.input.SetKeyDown(vk, true);
        if (key != 0) {
            world.game->OnKey(key);
        }
    }
    void Release(int vk) { world.host.input.SetKeyDown(vk, false); }
    void Wait(int32_t ms) {
        for (int32_t t = 0; t < ms; t += 20) {
            world.Frame(20);
        }
    }
    void Click(const KzKeyBindingField* field) {
        const KzPoint at{(field->rect.left + field->rect.right) / 2,
                         (field->rect.top + field->rect.bottom) / 2};
        world.game->OnMouseDown(at);
        world.game->OnMouseUp(at);
    }

    KzUiWorld world;
};

TEST_F(KzKeyboardTest, KeyNamesComeFromTheTableAndCodesOutsideItHaveNone) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{13, "Enter"}, {65, "A"},   {48, "0"},   {96, "Pad 0"}, {111, "Pad /"}, {123, "F12"},
                 {186, ";"},    {220, "\\"}, {3, "003"},  {255, "255"},  {0, ""},        {-1, ""},
                 {256, ""},     {257, ""},   {32767, ""}, {-32768, ""}};
    for (const auto& c : cases) {
        EXPECT_STREQ(KzKeyboard::KeyName(c.code), c.name) << c.code;
    }
}

TEST_F(KzKeyboardTest, PollReadsBothCodesOfEachActionAndTheDigits) {
    KzKeyboard& keyboard = *gKzKeyboard;
    // The profile's codes, one of them out of range as a damaged file might
    // give: it is never held.
    keyboard.codes[2] = 999;
    Press(104, 0); // Pad 8: action 0's alternative
    Press('7', 0);
    keyboard.Poll();
    EXPECT_EQ(keyboard.actionPressed[0], 1);
    EXPECT_EQ(keyboard.actionPressed[1], 0);
    EXPECT_EQ(keyboard.actionPressed[2], 0);
    EXPECT_EQ(keyboard.digitPressed[7], 1);
    EXPECT_EQ(keyboard.digitPressed[8], 0);
    Release(104);
    keyboard.Poll();
    EXPECT_EQ(keyboard.actionPressed[0], 0);
}

TEST_F(KzKeyboardTest, ACaptureTakesTheFirstChangedKeyAfterItsQuietTime) {
    KzKeysPage* page = Open();
    KzKeyBindingField* field = page->codeFields[0];
    ASSERT_EQ(page->focus, field);
    EXPECT_EQ(page->rowCount, 22); // the chat action only in network play

    // Enter starts the capture; held past 250 ms it is the key bound.
    Press(13, 13);
    EXPECT_EQ(page->capturing, 1);
    EXPECT_EQ(field->capturing, 1);
    EXPECT_EQ(field->code, -1);
    Wait(240);
    EXPECT_EQ(page->capturing, 1) << "nothing counts in the first 250 ms";
    Wait(40);
    EXPECT_EQ(page->capturing, 0);
    EXPECT_EQ(field->code, 13);
    Release(13);

    // A quick press and release of Enter keeps waiting; digits are not
    // taken; the next key is, and leaves the place that had it.
    Wait(300);
    Press(13, 13);
    Wait(20);
    Release(13);
    Wait(400);
    EXPECT_EQ(page->capturing, 1);
    Press('5', '5');
    Wait(40);
    EXPECT_EQ(page->capturing, 1);
    Release('5');
    Press(65, 'a'); // A, action 7's code
    Wait(20);
    EXPECT_EQ(page->capturing, 0);
    EXPECT_EQ(field->code, 65);
    EXPECT_EQ(page->codeFields[7]->code, -1);
    Release(65);

    // Esc ends a capture with no key; the Esc the page then gets within its
    // quiet time does not close it.
    Wait(300);
    Press(13, 13);
    Release(13);
    Wait(300);
    Press(27, 27);
    Wait(20);
    EXPECT_EQ(page->capturing, 0);
    EXPECT_EQ(field->code, -1);
    world.game->OnKey(27);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    Release(27);
    Wait(300);
    world.game->OnKey(27); // now it closes, without saving
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_EQ(gKzKeyboard->codes[0], KzProfile::kDefaultKeys[0]);
}

TEST_F(KzKeyboardTest, ArrowsAndClicksMoveTheFocusAndLightTheRow) {
    KzKeysPage* page = Open();
    world.game->OnKey(29); // right: the alternative of row 0
    EXPECT_EQ(page->focus, page->altFields[0]);
    world.game->OnKey(31); // down
    EXPECT_EQ(page->focus, page->altFields[1]);
    EXPECT_EQ(page->labels[1]->colour, (KzVector{1.0, 1.0, 0.5}));
    EXPECT_EQ(page->labels[0]->colour, (KzVector{0.0, 0.0, 0.0}));
    world.game->OnKey(28); // left
    EXPECT_EQ(page->focus, page->codeFields[1]);
    world.game->OnKey(30);
    world.game->OnKey(30); // no row above row 0
    EXPECT_EQ(page->focus, page->codeFields[0]);
    Click(page->altFields[15]);
    EXPECT_EQ(page->focus, page->altFields[15]);
    EXPECT_EQ(page->altFields[15]->focused, 1);
    EXPECT_EQ(page->codeFields[0]->focused, 0);
    EXPECT_EQ(page->labels[15]->colour, (KzVector{1.0, 1.0, 0.5}));
    world.game->OnKey(8); // Backspace clears the binding
    EXPECT_EQ(page->altFields[15]->code, -1);
}

TEST_F(KzKeyboardTest, OkWritesBothSetsIntoTheProfileAndCancelChangesNothing) {
    const auto readBack = [] {
        KzProfile profile{};
        EXPECT_EQ(KzLoadProfile(profile), KzProfileState::Loaded);
        return profile;
    };
    // Defaults then Cancel: nothing changes.
    KzKeysPage* page = Open();
    page->codeFields[3]->code = 71;
    page->OnCommand(page->cancelButton);
    EXPECT_EQ(gKzKeyboard->codes[3], KzProfile::kDefaultKeys[3]);

    // A change, then OK: the keyboard and the profile file hold it.
    page = Open();
    page->codeFields[3]->code = 71;
    page->altFields[9]->code = 200;
    page->OnCommand(page->okButton);
    EXPECT_EQ(gKzKeyboard->codes[3], 71);
    KzProfile written = readBack();
    EXPECT_EQ(written.keys[3], 71);
    EXPECT_EQ(written.altKeys[9], 200);
    EXPECT_TRUE(std::equal(std::begin(written.keys), std::end(written.keys), gKzKeyboard->codes));
    EXPECT_TRUE(std::equal(std::begin(written.altKeys), std::end(written.altKeys), gKzKeyboard->altCodes));

    // Defaults, then OK: the default sets again, the chat action untouched
    // outside network play.
    gKzKeyboard->codes[22] = 88;
    page = Open();
    page->OnCommand(page->defaultsButton);
    EXPECT_EQ(page->codeFields[3]->code, KzProfile::kDefaultKeys[3]);
    page->OnCommand(page->okButton);
    written = readBack();
    for (int32_t i = 0; i < 22; ++i) {
        EXPECT_EQ(written.keys[i], KzProfile::kDefaultKeys[i]) << i;
        EXPECT_EQ(written.altKeys[i], KzProfile::kDefaultAltKeys[i]) << i;
    }
    EXPECT_EQ(written.keys[22], 88);
}

} // namespace
