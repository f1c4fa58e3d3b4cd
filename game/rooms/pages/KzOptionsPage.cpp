/*
 * Lets the player change eight settings, sliders first and two-box choices after them, on a
 * working copy in values. Open fills the copy from the profile, or takes the difficulty of a
 * network game from a shared object when there is one. The handlers then change values and the
 * widgets together. Settings reach the profile and the running game in Accept, so Cancel has only
 * to close the page. The arrays count rows from 0, but row, ChooseRow and Choose count from 1.
 */
#include "game/rooms/pages/KzOptionsPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzSlider.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzCombatMgr.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <tuple>

KzOptionsPage* KzOptionsPage::open = nullptr;

namespace {

constexpr int32_t kCurrentColour = 10; // yellow
constexpr int32_t kOtherColour = 0;    // black
constexpr int32_t kNoChangeText = 160;
constexpr int32_t kPressSound = 60347;
constexpr int32_t kReleaseSound = 60346;

// Each row: its heading text, the setting's default, the sound of choosing
// it, and for a slider its captions, for a choice its two boxes' texts and
// the values they stand for.
struct iRow {
    int16_t heading;
    int32_t standard;
    int32_t sound;
    int16_t left, right; // captions, or the boxes' texts
    // What the first and the second box store, which differs by row: the first box means 1 under
    // heading 198 but 0 under heading 186.
    int32_t leftValue, rightValue;
};
// The index is also the index into the profile's settings, so the order here is tied to the saved
// profile. Slider rows have to come before the choices, since r < kSliderRows tells them apart.
constexpr iRow kRowTable[KzOptionsPage::kRows] = {
    {121, 50, 60940, 126, 125, 0, 0},  {119, 100, 60940, 168, 123, 0, 0}, {206, 100, 60940, 168, 123, 0, 0},
    {120, 100, 60940, 168, 123, 0, 0}, {169, 50, 60940, 171, 170, 0, 0},  {198, 1, 60944, 199, 200, 1, 0},
    {186, 0, 60943, 197, 187, 0, 1},   {205, 0, 60944, 133, 134, 1, 0},
};
constexpr int32_t kHeadingY[KzOptionsPage::kRows] = {137, 169, 201, 233, 265, 297, 324, 351};

// Elements in table order: the picture and the title, per slider row the
// heading, the slider and its two captions, per choice row the heading and
// its two boxes, then Cancel, Defaults and OK.
constexpr int32_t kTableSize =
    1 + 2 + KzOptionsPage::kSliderRows * 4 + (KzOptionsPage::kRows - KzOptionsPage::kSliderRows) * 3 + 3 + 1;

// With placed 0 the x and y are offsets, which is why some are negative; with 1 they are an
// absolute place.
KzKitElement iText(int32_t type, int32_t x, int32_t y, int32_t placed, int32_t style, int32_t alignment,
                   int16_t noun) {
    return KzKitElement{.type = type,
                        .placed = placed,
                        .x = x,
                        .y = y,
                        .visible = 1,
                        .style = style,
                        .alignment = alignment,
                        .tree = &gKzInterfaceMgr->uiTree,
                        .noun = noun};
}

} // namespace

KzOptionsPage::KzOptionsPage() : KzKitPage(Command), kit(gKzRoomServices) {}

KzOptionsPage::~KzOptionsPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzOptionsPage* KzOptionsPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    auto* page = new KzOptionsPage;
    // Set before the widgets are built, as Command and SliderMoved find the page through it.
    open = page;
    page->kit.interfaceTree = gKzInterfaceMgr->uiTree;
    page->MakeElements();
    // Comes after the widgets and before the two calls that show its results: it sets values for
    // ShowValues and may move row, which Recolour reads.
    page->LoadValues();
    page->ShowValues();
    page->Recolour();
    services->ShowPage(page);
    return page;
}

void KzOptionsPage::MakeElements() {
    KzKitElement table[kTableSize];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120044};
    table[n++] =
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 120, .y = 81, .visible = 1, .picture = 120016};
    table[n++] = iText(kKzKitLabel, 200, 22, 0, 1, 1, 115);
    for (int32_t r = 0; r < kRows; ++r) {
        const iRow& row = kRowTable[r];
        table[n] = iText(kKzKitLabel, 270, kHeadingY[r], 1, 3, 2, row.heading);
        table[n++].numberOut = &numbers.headings[r];
        if (r < kSliderRows) {
            table[n++] = KzKitElement{.type = kKzKitSlider,
                                      .x = 73,
                                      .y = -14,
                                      .visible = 1,
                                      .numberOut = &numbers.sliders[r],
                                      .picture = 120060};
            table[n++] = iText(kKzKitLabel, -4, 11, 0, 6, 2, row.left);
            table[n++] = iText(kKzKitLabel, 128, 0, 0, 6, 0, row.right);
        } else {
            const int32_t c = r - kSliderRows;
            table[n] = iText(kKzKitCheckBox, 25, 0, 0, 6, 0, row.left);
            table[n++].numberOut = &numbers.boxes[c][0];
            table[n] = iText(kKzKitCheckBox, 105, 0, 0, 6, 0, row.right);
            table[n++].numberOut = &numbers.boxes[c][1];
        }
    }
    // Cancel alone has an absolute place; Defaults and OK follow at offsets of 140.
    for (const auto& [text, out, x, placed] :
         {std::tuple{int16_t{2}, &numbers.cancel, 135, 1}, std::tuple{int16_t{3}, &numbers.defaults, 140, 0},
          std::tuple{int16_t{1}, &numbers.ok, 140, 0}}) {
        table[n] = iText(kKzKitButton, x, placed != 0 ? 362 : 0, placed, 3, 1, text);
        table[n].picture = 120000;
        table[n++].numberOut = out;
    }
    table[n++].type = kKzKitEnd;

    KzPage* self = this;
    kit.Build(&self, table, Command, 0);
    // Pick the widgets out of the table.
    int32_t at = 3;
    // Counting starts past the page, the picture and the title and has to match the loops above.
    // Row 0 has its heading at 3, its slider at 4 and its captions at 5 and 6, so row 1 starts at
    // 7.
    for (int32_t r = 0; r < kRows; ++r) {
        headings[r] = static_cast<KzLabel*>(table[at++].element);
        if (r < kSliderRows) {
            sliders[r] = static_cast<KzSlider*>(table[at].element);
            sliders[r]->change = SliderMoved;
            at += 3;
        } else {
            boxes[r - kSliderRows][0] = static_cast<KzCheckBox*>(table[at++].element);
            boxes[r - kSliderRows][1] = static_cast<KzCheckBox*>(table[at++].element);
        }
    }
    cancelButton = static_cast<KzButton*>(table[at++].element);
    defaultsButton = static_cast<KzButton*>(table[at++].element);
    okButton = static_cast<KzButton*>(table[at].element);
}

void KzOptionsPage::LoadValues() {
    const KzProfile& profile = gKzGame->profile;
    for (int32_t r = 0; r < kRows; ++r) {
        values[r] = profile.settings[r];
    }
    if (KzNetworkGame()) {
        // In a network game the host alone may set the difficulty. For the others the page starts
        // on row 2, as row 1 is locked.
        canChangeDifficulty = gKzNetMgr->isHost != 0 ? 1 : 0;
        if (canChangeDifficulty == 0) {
            row = 2;
        }
        // The type is tested before the cast. Without such an object shared is null, and the
        // profile's difficulty stays in values.
        KzWorldObject* object = gKzWorldMgr != nullptr ? gKzWorldMgr->FindObject(0, 0) : nullptr;
        shared =
            object != nullptr && object->type == kKzStateType ? static_cast<KzStateObject*>(object) : nullptr;
        if (shared != nullptr) {
            values[0] = shared->value;
        }
    }
}

void KzOptionsPage::ShowValues() {
    for (int32_t r = 0; r < kSliderRows; ++r) {
        sliders[r]->SetValue(values[r]);
    }
    for (int32_t r = kSliderRows; r < kRows; ++r) {
        const iRow& row = kRowTable[r];
        // A value that matches neither box leaves both unticked.
        boxes[r - kSliderRows][0]->SetValue(values[r] == row.leftValue ? 1 : 0);
        boxes[r - kSliderRows][1]->SetValue(values[r] == row.rightValue ? 1 : 0);
    }
}

void KzOptionsPage::Recolour() {
    for (int32_t r = 0; r < kRows; ++r) {
        headings[r]->colour = KzPageKit::Colour(r + 1 == row ? kCurrentColour : kOtherColour);
    }
    Draw();
}

// Headings and Tab pass no slider, which moves the highlight alone; a slider also hands over its
// value.
void KzOptionsPage::ChooseRow(int32_t chosen, const KzSlider* moved) {
    KzElement::PlaySound(kRowTable[chosen - 1].sound);
    // When the difficulty is locked, the slider goes back to the kept value and row stays where it
    // was, so the highlight does not move.
    if (chosen == 1 && canChangeDifficulty == 0) {
        sliders[0]->SetValue(values[0]); // it does not move here
        KzInterfaceMgr& ui = *gKzInterfaceMgr;
        kit.services->ShowMessageBox3(ui.UiText(kNoChangeText), ui.UiText(1), nullptr, nullptr, nullptr, 0);
        return;
    }
    row = chosen;
    if (moved != nullptr) {
        values[chosen - 1] = moved->value;
    }
    Recolour();
}

void KzOptionsPage::Choose(int32_t chosen, int32_t box) {
    const iRow& r = kRowTable[chosen - 1];
    row = chosen;
    values[chosen - 1] = box == 0 ? r.leftValue : r.rightValue;
    // The two boxes act as a pair, the other one being 1 - box. Setting both also keeps a box
    // ticked when it is pressed a second time.
    boxes[chosen - 1 - kSliderRows][box]->SetValue(1);
    boxes[chosen - 1 - kSliderRows][1 - box]->SetValue(0);
    Recolour();
}

void KzOptionsPage::Defaults() {
    // Leaves out a locked difficulty. The standards go into the page's copy, so Cancel still drops
    // them.
    for (int32_t r = canChangeDifficulty != 0 ? 0 : 1; r < kRows; ++r) {
        values[r] = kRowTable[r].standard;
    }
    ShowValues();
    Recolour();
}

void KzOptionsPage::Cancel() {
    gKzInterfaceMgr->ClosePage(this);
}

void KzOptionsPage::Accept() {
    KzGame& game = *gKzGame;
    // A player who may not change the difficulty neither sends it nor touches the game state.
    if (canChangeDifficulty != 0) {
        if (KzNetworkGame() && shared != nullptr) {
            shared->SendValue(values[0]);
        }
        game.gameState->difficulty = values[0];
    }
    KzProfile& profile = game.profile;
    profile.settings[KzProfile::kDifficulty] = values[0];
    // Comes after the new difficulty has been stored in the game state and the profile.
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->RescaleCombatants();
    }
    for (int32_t r = 1; r < kRows; ++r) {
        profile.settings[r] = values[r];
    }
    gKzInterfaceMgr->compassShown = values[KzProfile::kCompass];
    KzSaveProfile(profile); // the choices hold for the next runs
    // Copied out because values goes with the page. What follows ClosePage works on the game and
    // the managers, and must not read a member of the page.
    const int32_t large = values[KzProfile::kLargeView];
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    if (gKzSoundMgr != nullptr) {
        // The profile holds the new settings by now, so the refresh has to stay behind the loop
        // that stores them.
        gKzSoundMgr->Mixer().RefreshVolumes();
    }
    game.SetViewSize(large, 1);
    if (game.roomHost != nullptr) {
        game.roomHost->ApplyDetailSetting();
    }
}

void KzOptionsPage::Command(int32_t element) {
    KzOptionsPage* const page = open;
    if (page == nullptr) {
        return;
    }
    const Numbers& numbers = page->numbers;
    for (int32_t r = 0; r < kRows; ++r) {
        if (element == numbers.headings[r]) {
            page->ChooseRow(r + 1, nullptr);
            return;
        }
    }
    for (int32_t r = 0; r < kSliderRows; ++r) {
        if (element == numbers.sliders[r]) {
            page->ChooseRow(r + 1, page->sliders[r]);
            return;
        }
    }
    for (int32_t c = 0; c < kRows - kSliderRows; ++c) {
        for (int32_t box = 0; box < 2; ++box) {
            if (element == numbers.boxes[c][box]) {
                page->Choose(kSliderRows + c + 1, box);
                return;
            }
        }
    }
    // Cancel and Accept end the page, so neither page nor numbers, which refers into it, may be
    // read after this chain.
    if (element == numbers.defaults) {
        page->Defaults();
    } else if (element == numbers.cancel) {
        page->Cancel();
    } else if (element == numbers.ok) {
        page->Accept();
    }
}

void KzOptionsPage::SliderMoved(KzSlider* slider) {
    KzOptionsPage* const page = open;
    // The slider hands over itself and no element number, so its row is found by comparing
    // pointers. With no page open the loop does not start.
    for (int32_t r = 0; page != nullptr && r < kSliderRows; ++r) {
        if (page->sliders[r] == slider) {
            page->ChooseRow(r + 1, slider);
        }
    }
}

void KzOptionsPage::OnKey(int32_t key) {
    switch (key & 0xFF) {
    case 27:
        Cancel();
        break;
    case 13:
        KzElement::PlaySound(kPressSound);
        Accept();
        // Accept has closed the page, but the sound is played through the class and needs no
        // member.
        KzElement::PlaySound(kReleaseSound);
        break;
    case 9: {
        const bool back = (gKzGame->modifiers & 1) != 0;
        // row is made to count from 0, moved, wrapped and turned back: from row 8, (7 + 1) % 8 + 1
        // = 1. Going back adds 7 instead of taking away 1, so the sum cannot fall below 0: from
        // row 1, (0 + 7) % 8 + 1 = 8.
        ChooseRow((row - 1 + (back ? kRows - 1 : 1)) % kRows + 1, nullptr);
        break;
    }
    default:
        KzPage::OnKey(key);
        break;
    }
}
