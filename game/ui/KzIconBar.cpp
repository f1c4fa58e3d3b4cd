// The interface manager's icon bar: the panel and its icons in the two
// layouts, the hero's gauges, the nine quick item slots with the carried item
// and the labels, the compass and the clock, and the gauges that other
// characters' talkers show.
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGaugeColours.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cmath>

namespace {

// The bar rectangles of both layouts are 64 wide, which leaves one pixel at each side of the 62.
constexpr int32_t kBarWidth = 62;           // inner width of a gauge bar
constexpr int32_t kTalkerGaugeFull = 16128; // 63 pixels in 8.8
constexpr int32_t kHeldMagicItem = 101237;  // turns the magic gauge violet
constexpr int32_t kLabelStyle = 6;
constexpr int32_t kNumberStyle = 5;
constexpr int32_t kBoxStyle = 7;
// One frame for every ten degrees of turn.
constexpr int32_t kCompassFrames = 36;
constexpr int32_t kMovePlain = 0x01; // play the mode icon once
constexpr int32_t kModeSound = 60260;
constexpr int32_t kCharacterSound = 60773;
constexpr int32_t kInventorySound = 60265;
constexpr int32_t kCarriedRight = 608; // the carried item never starts right of it
constexpr double kTranslucent = 0.3;
constexpr KzVector kLabelGrey{0.8, 0.8, 0.8};
constexpr KzVector kFrameGrey{0.3, 0.3, 0.3};
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kBlack{0.0, 0.0, 0.0};

// Where the two layouts put things: A with the framed view, B with the
// full-width view above the bar.
struct iLayout {
    KzPoint panel, inventory, mode, character;
    KzRect firstGauge;
    int32_t labelX;
    KzRect quickSlots;
};
// Both quick slot rows are 360 by 40 pixels and both first gauges 64 by 6, so the drawing and
// click code can share its arithmetic and take just the origin from the layout. Keep these sizes
// equal when moving things.
constexpr iLayout kLayoutA{{0, 0}, {556, 372}, {7, 398}, {3, 5}, {8, 98, 72, 104}, 40, {140, 420, 500, 460}};
constexpr iLayout kLayoutB{{0, 416}, {574, 416},          {501, 419}, {2, 416}, {67, 430, 131, 436},
                           99,       {138, 427, 498, 467}};
constexpr KzPoint kCompassA{572, 24};
constexpr KzPoint kClock{563, 88};

// The labels of the gauges: (noun, condition) of the interface's texts.
constexpr int32_t kGaugeLabel[3] = {24, 25, 26};
constexpr int32_t kHeldMagicLabel = 212;

void iPlace(KzGraphic* sprite, const KzPoint& at) {
    sprite->x = at.x;
    sprite->y = at.y;
}

// A sprite shown at a frame, still (the manager animates it when it wants).
void iShowFrame(KzGraphic* sprite, const KzPoint& at, int32_t frame) {
    iPlace(sprite, at);
    sprite->flags = 0;
    // Frame positions are 16.16 fixed point, so whole frame 13 is stored as 13 << 16.
    sprite->framePos = frame << 16;
    sprite->Draw(1);
}

int32_t iRoundUp4(int32_t v) {
    // 45 becomes 48, while 48 stays 48.
    return (v + 3) & ~3;
}

int32_t iTextWidth(const char* text, int32_t style) {
    return gKzFontMgr != nullptr ? gKzFontMgr->TextWidth(text, style) : 0;
}

int32_t iLineHeight(int32_t style) {
    return gKzFontMgr != nullptr ? gKzFontMgr->LineHeight(style) : 0;
}

// The hero is idle: it exists and neither acts nor speaks.
bool iHeroIdle() {
    const KzHero* hero = gKzGame->hero;
    return hero != nullptr && hero->busy == 0 && hero->speaking == 0;
}

// The character icon's frame: highlight plus the class's offset.
int32_t iCharacterFrame(int32_t highlight) {
    const KzHero* hero = gKzGame->hero;
    const int32_t classCode = hero != nullptr ? hero->classCode : 0;
    // With highlight 1, class code 20 gives frame 5, class code 25 gives frame 3 and any other
    // code, or no hero, gives frame 1.
    return highlight + (classCode == 20 ? 4 : classCode == 25 ? 2 : 0);
}

// A gauge's filled length of W pixels: at least 1 for a value above 0,
// never more than the bar.
int32_t iFilled(int32_t value, int32_t maximum, int32_t width) {
    // Keeps the division below from meeting a zero maximum.
    if (maximum < 1) {
        return 0;
    }
    // Widened to 64 bits before multiplying. At width 62, 250 of 500 fills 31 pixels; 1 of 500
    // divides to 0 and is raised to 1, so a value that is nearly gone still shows; a value above
    // the maximum stops at 62.
    const int64_t n = int64_t{width} * std::max(value, 0) / maximum;
    return static_cast<int32_t>(std::clamp<int64_t>(value > 0 ? std::max<int64_t>(n, 1) : n, 0, width));
}

// The talker gauge of a character's value: 8.8 pixels of 63.
int32_t iTalkerGauge(int32_t value, int32_t maximum) {
    if (maximum <= 0) {
        return 0;
    }
    // 50 of 100 gives 8064, which is 31.5 pixels. A negative value ends at 0 through the clamp.
    const int64_t v = int64_t{kTalkerGaugeFull} * value / maximum;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value > 0 ? std::max<int64_t>(v, 1) : v, 0, kTalkerGaugeFull));
}

// A character's current value and maximum of gauge 0 health, 1 stamina,
// 2 magic, from its statistics.
void iCharacterGauge(const KzCharacter* character, int32_t gauge, int32_t& value, int32_t& maximum) {
    // Set first, so that a null character or one without statistics yields 0 of 0, which the fill
    // functions turn into an empty bar.
    value = maximum = 0;
    // Another player's hero (a character of the hero's type code that is not
    // this machine's hero) shows what its own machine told of it.
    if (const auto* player = dynamic_cast<const KzPlayerCharacter*>(character);
        player != nullptr && player->kind != 0 && player->typeCode == KzHero::kHeroModel) {
        value = player->GaugeValue(gauge);
        maximum = player->GaugeMaximum(gauge);
        return;
    }
    const KzStats* stats = character != nullptr ? const_cast<KzCharacter*>(character)->GetStats() : nullptr;
    if (stats == nullptr) {
        return;
    }
    // Relies on the statistics for health, stamina and magic having consecutive numbers in the
    // order of the gauges.
    value = stats->GetRaw(KzStats::kHealth + gauge);
    maximum = gauge == 0 ? stats->MaxHealth() : gauge == 1 ? stats->MaxStamina() : stats->MaxMagic();
}

// The rectangle of the hero's bar g: three bars 19 pixels apart with magic,
// else two, 6 pixels lower and 23 apart.
KzRect iGaugeRect(const KzRect& first, int32_t g, bool magic) {
    // In layout A, where the first bar's top is 98, the tops are 98, 117 and 136 with magic, and
    // 104 and 127 without.
    const int32_t dy = magic ? 19 * g : 6 + 23 * g;
    return KzRect{first.left, first.top + dy, first.right, first.bottom + dy};
}

} // namespace

// Writes a twelve-hour clock text and returns its length. 48600 seconds become hour 13 and minute
// 30, written as 1:30, a space and the afternoon text. Negative and non-finite times count as
// midnight, and times of a day or more wrap round, which also keeps the conversion to an integer
// in range.
int32_t FormatClock(double timeOfDay, const char* morning, const char* afternoon, char* buffer, size_t size) {
    const int32_t seconds =
        std::isfinite(timeOfDay) ? static_cast<int32_t>(std::fmod(std::max(timeOfDay, 0.0), 86400.0)) : 0;
    const int32_t hour = seconds / 3600;
    const int32_t minutes = seconds / 60 % 60;
    // Hour 0 and hour 12 both read 12; what tells them apart is the morning or afternoon text
    // chosen at the end.
    int32_t n = FormatDecimal(hour == 0 ? 12 : hour > 12 ? hour - 12 : hour, buffer, size);
    const char clock[5] = {':', static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10),
                           ' ', '\0'};
    n += CopyText(clock, buffer + n, size - static_cast<size_t>(n));
    return n + CopyText(hour >= 12 ? afternoon : morning, buffer + n, size - static_cast<size_t>(n));
}

// The layout is worked out from the view rectangle on each call, whereas the icon pointers and
// quickSlotRow keep what the last ActivatePanel chose. After a change that switches layouts,
// ActivatePanel has to run again or the two disagree.
bool KzInterfaceMgr::IsLayoutA() const {
    return gKzGame->viewRect.left != 0;
}

KzGraphic* KzInterfaceMgr::PanelBackground() const {
    return IsLayoutA() ? panelA : panelB;
}

// Redraws the whole bar for the current layout. The order matters: the background goes down before
// the icons and slots that lie on it, and the labels come before the gauges, because
// DrawGaugeLabels sets the state and position of the third label that DrawGauges then uses to swap
// its text.
void KzInterfaceMgr::ActivatePanel() {
    const KzSurfaceLock lock(gKzGame->surface);
    panelActive = 1;
    // An icon of the other layout may still be animating; left in the list, it would go on being
    // drawn over the new panel.
    iconAnimations.UnlinkAll();
    const bool a = IsLayoutA();
    const iLayout& layout = a ? kLayoutA : kLayoutB;
    inventoryIcon = a ? inventoryIconA : inventoryIconB;
    modeIcon = a ? modeIconA : modeIconB;
    characterIcon = a ? characterIconA : characterIconB;
    iShowFrame(PanelBackground(), layout.panel, 0);
    iShowFrame(inventoryIcon, layout.inventory, 0);
    iShowFrame(modeIcon, layout.mode, moveMode == 1 ? 25 : 13);
    iShowFrame(characterIcon, layout.character, iCharacterFrame(0));
    // No real frame is -1, so a comparison with it always asks for a redraw. Layout A draws frame
    // 0 at once and records that instead.
    lastCompassFrame = -1;
    if (a) {
        iShowFrame(compassA, kCompassA, 0);
        lastCompassFrame = 0;
    }
    // Has to be set before DrawQuickSlots, which does nothing while the row is empty.
    quickSlotRow = layout.quickSlots;
    DrawQuickSlots();
    gKzGame->AddDirtyRect(KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight});
    DrawGaugeLabels();
    DrawGauges();
    narrationShown = captionShown = 0;
    // The background saved under the carried item belongs to the old screen; with the flag
    // cleared, EraseCursorItem won't put it back over the new panel.
    carriedItemShown = 0;
}

bool KzInterfaceMgr::HeroHasMagic() const {
    const KzHero* hero = gKzGame->hero;
    // Decided by the magic skill, not by the magic points, so the third bar stays when the points
    // are used up.
    return hero != nullptr && hero->stats.GetRaw(KzStats::kMagicSkill) != 0;
}

void KzInterfaceMgr::HeroGauge(int32_t gauge, int32_t& value, int32_t& maximum) const {
    iCharacterGauge(gKzGame->hero, gauge, value, maximum);
}

void KzInterfaceMgr::DrawGaugeLabel(int32_t noun, int32_t condition, const KzPoint& at) {
    const char* text = uiTree != nullptr ? uiTree->GetText(noun, 0, condition, 1) : nullptr;
    KzPage::DrawText(text != nullptr ? text : "", kLabelStyle, at, kLabelGrey, 1);
}

void KzInterfaceMgr::DrawGaugeLabels() {
    const iLayout& layout = IsLayoutA() ? kLayoutA : kLayoutB;
    const bool magic = HeroHasMagic();
    for (int32_t g = 0; g < (magic ? 3 : 2); ++g) {
        const KzRect bar = iGaugeRect(layout.firstGauge, g, magic);
        const KzPoint at{layout.labelX, bar.top - 2};
        DrawGaugeLabel(101, kGaugeLabel[g], at);
        // The frame lies one pixel outside the bar, so DrawGauges can fill the bar without wiping
        // it.
        gKzGame->FrameRect(KzRect{bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1}, kFrameGrey);
        if (g == 2) {
            // Records that the plain label is showing, and where, for DrawGauges to replace it
            // later.
            thirdLabelState = 1;
            thirdLabelPoint = at;
        }
    }
}

// Works in two passes: the first reads every value and starts the drop clock of each gauge that
// fell since the last draw, the second paints. The bar and label counts both follow HeroHasMagic,
// so a hero who gains or loses the skill needs the labels drawn again too.
void KzInterfaceMgr::DrawGauges() {
    if (gKzGame->hero == nullptr) {
        return;
    }
    const KzSurfaceLock lock(gKzGame->surface);
    const bool magic = HeroHasMagic();
    const int32_t count = magic ? 3 : 2;
    int32_t value[3] = {}, maximum[3] = {};
    for (int32_t g = 0; g < count; ++g) {
        HeroGauge(g, value[g], maximum[g]);
        if (value[g] < lastGaugeValue[g]) {
            gaugeDropClock[g] = kDropTime;
        }
        lastGaugeValue[g] = value[g];
    }
    const bool held = gKzGame->hero->heldItem == kHeldMagicItem;
    if (magic) {
        // The third label names what the held item makes of the magic.
        const int32_t wanted = held ? 0 : 1;
        // The state is 0 for the held item's label and 1 for the plain one, so the text is
        // repainted just when the item is taken up or put away.
        if (thirdLabelState != wanted) {
            const KzPoint at = thirdLabelPoint;
            // Puts the panel's picture back under the old text first; the new label would
            // otherwise be drawn on top of it.
            PanelBackground()->DrawClipped(KzRect{at.x - 36, at.y - 9, at.x + 36, at.y + 2});
            DrawGaugeLabel(held ? kHeldMagicLabel : 101, held ? 0 : kGaugeLabel[2], at);
            thirdLabelState = wanted;
            // The change of label ends a running drop display, so the bar appears at once in the
            // normal colours of its new set.
            gaugeDropClock[2] = 0;
        }
    }
    const iLayout& layout = IsLayoutA() ? kLayoutA : kLayoutB;
    for (int32_t g = 0; g < count; ++g) {
        const KzRect bar = iGaugeRect(layout.firstGauge, g, magic);
        gKzGame->FillRect(bar, kBlack);
        const bool drop = gaugeDropClock[g] > 0;
        if (drop) {
            gaugeDropClock[g] -= gKzGame->frameTime;
        }
        // The held item swaps the colour set of the magic bar alone; health and stamina keep the
        // sets numbered like their gauges.
        const int32_t set = g == 2 && held ? kKzGaugeMagicHeld : g;
        const KzVector* colour = kKzGaugeColours[set][drop ? 1 : 0];
        const int32_t n = iFilled(value[g], maximum[g], kBarWidth);
        // The two outer lines start a pixel further in than the middle ones and, on a full bar,
        // stop a pixel earlier, which rounds the corners. For n = 62 the middle lines run from l +
        // 1 to l + 63 and the outer ones from l + 2 to l + 62; for n = 31 all four end at l + 32.
        const int32_t m = n + 1;
        const int32_t a = std::min(m, kBarWidth);
        const int32_t l = bar.left;
        const int32_t t = bar.top;
        gKzGame->HLine(l + 2, l + a, t + 1, colour[0]);
        gKzGame->HLine(l + 1, l + m, t + 2, colour[1]);
        gKzGame->HLine(l + 1, l + m, t + 3, colour[2]);
        gKzGame->HLine(l + 2, l + a, t + 4, colour[3]);
    }
}

// A character of kind 0 is shown by the bar itself, so all its gauges are redrawn. For others the
// new length is just stored in their talker, with a flash timer started when it shrank; nothing is
// painted here.
void KzInterfaceMgr::UpdateCharacterGauge(KzCharacter* character, int32_t gauge) {
    if (character == nullptr) {
        return;
    }
    if (character->kind == 0) {
        if (panelActive != 0) {
            DrawGauges();
        }
        return;
    }
    KzTalker* talker = character->talker;
    if (panelActive == 0 || talker == nullptr) {
        return;
    }
    int32_t value = 0, maximum = 0;
    iCharacterGauge(character, gauge, value, maximum);
    const int32_t shown = iTalkerGauge(value, maximum);
    // Compares displayed lengths, not raw values, so a loss too small to change the 8.8 length
    // starts no flash.
    if (shown < talker->gauge[gauge]) {
        talker->flashTimer[gauge] = kDropTime;
    }
    talker->gauge[gauge] = shown;
}

void KzInterfaceMgr::UpdateHealthGauge(KzCharacter* character) {
    UpdateCharacterGauge(character, 0);
}

void KzInterfaceMgr::UpdateStaminaGauge(KzCharacter* character) {
    UpdateCharacterGauge(character, 1);
}

void KzInterfaceMgr::UpdateMagicGauge(KzCharacter* character) {
    UpdateCharacterGauge(character, 2);
}

void KzInterfaceMgr::UpdateGauges(KzCharacter* character) {
    if (panelActive == 0 || character == nullptr) {
        return;
    }
    if (character->kind == 0) {
        // One call paints all the hero's bars, so the loop over single gauges is not needed here.
        DrawGauges();
        return;
    }
    if (character->talker == nullptr) {
        return;
    }
    // Bounded by kGauges as well as by the character's own count, whichever is smaller.
    for (int32_t g = 0; g < std::min(character->gaugeCount, kGauges); ++g) {
        UpdateCharacterGauge(character, g);
    }
}

void KzInterfaceMgr::SetMoveMode(int32_t mode) {
    // Happens before the early return, so even a call that changes no mode makes EraseCursorItem
    // skip its next restore.
    carriedItemShown = 0;
    const KzHero* hero = gKzGame->hero;
    if ((hero != nullptr && hero->speaking > 0) || mode == moveMode) {
        return;
    }
    moveMode = mode;
    cursorMode = mode == 0 ? kKzCursorWalk : kKzCursorAction;
    if (modeIcon != nullptr) {
        // Walk runs the icon backwards to rest on frame 13, action forwards
        // to rest on frame 25.
        modeIcon->Unlink();
        // Each run starts at the other mode's resting frame: 25 for walk, 13 for action. The
        // resting frames match those ActivatePanel shows, so both must change together.
        modeIcon->framePos = (mode == 0 ? 25 : 13) << 16;
        modeIcon->loopStart = 13 << 16;
        modeIcon->loopEnd = 26 << 16;
        modeIcon->flags = mode == 0 ? kKzAnimBackward : kMovePlain;
        iconAnimations.Append(modeIcon);
    }
    // A random result of 0 plays sound 60260, a result of 1 plays 60264.
    KzElement::PlaySound(kModeSound + 4 * gKzGame->RandomInclusive(1));
}

void KzInterfaceMgr::SetCharacterIcon(int32_t highlight) {
    if (characterIcon == nullptr) {
        return;
    }
    // Silent when the highlight is taken away.
    if (highlight != 0) {
        KzElement::PlaySound(kCharacterSound);
    }
    const KzSurfaceLock lock(gKzGame->surface);
    characterIcon->framePos = iCharacterFrame(highlight) << 16;
    characterIcon->Draw(1);
    gKzGame->AddDirtyRect(characterIcon->GetRect());
}

int32_t KzInterfaceMgr::FirstEmptyQuickSlot() const {
    for (int32_t slot = 0; slot < kQuickSlots; ++slot) {
        if (quickSlots[slot] == nullptr) {
            return slot;
        }
    }
    return -1;
}

int32_t KzInterfaceMgr::QuickSlotOf(const KzInventoryItem* item) const {
    // The null test matters: empty slots hold null, so searching for null would otherwise return
    // the first empty slot.
    for (int32_t slot = 0; item != nullptr && slot < kQuickSlots; ++slot) {
        if (quickSlots[slot] == item) {
            return slot;
        }
    }
    return -1;
}

void KzInterfaceMgr::DrawSlotNumber(int32_t slot, int32_t x) {
    // A single character is enough because the slots are numbered 1 to 9.
    const char digit[2] = {static_cast<char>('1' + slot), '\0'};
    KzPage::DrawText(digit, kNumberStyle, KzPoint{x + 4, quickSlotRow.top + 36}, kLabelGrey, 0);
}

void KzInterfaceMgr::DrawQuickSlots() {
    // The row is empty until a layout has been chosen, and there is nowhere to draw before that.
    if (quickSlotsFrozen != 0 || quickSlotRow.IsEmpty()) {
        return;
    }
    const KzSurfaceLock lock(gKzGame->surface);
    gKzGame->FillRect(quickSlotRow, kBlack);
    KzGraphic* const selection = gKzInventoryMgr != nullptr ? gKzInventoryMgr->slotPicture : nullptr;
    KzGraphic* const icons = gKzInventoryMgr != nullptr ? gKzInventoryMgr->iconPicture : nullptr;
    for (int32_t slot = 0; slot < kQuickSlots; ++slot) {
        const KzInventoryItem* item = quickSlots[slot];
        if (item == nullptr) {
            continue;
        }
        const int32_t x = quickSlotRow.left + kSlotWidth * slot;
        // Drawn before the icon so that the selection picture lies beneath it.
        if (slot == selectedSlot && selection != nullptr) {
            selection->SetCel(1, 0);
            selection->flags = 0;
            iPlace(selection, KzPoint{x, quickSlotRow.top});
            selection->Draw(1);
        }
        if (icons != nullptr) {
            // One shared sprite serves every item: it is given the item's cel and moved for each
            // draw. Code that uses it must set cel, flags and position itself and not count on
            // what an earlier draw left.
            icons->SetCel(item->item - KzInventoryMgr::kIconBase, 0);
            icons->flags = 0;
            iPlace(icons, KzPoint{x + 4, quickSlotRow.top + 4});
            icons->Draw(1);
        }
        DrawSlotNumber(slot, x);
    }
}

// Keeps an item in at most one slot. A selected item moved from slot 2 to slot 5 empties slot 2,
// replaces what slot 5 held and takes the selection along. A null item is never found on the bar,
// so it takes the second branch and clears the slot. An item already in the target slot causes
// just a redraw.
void KzInterfaceMgr::SetQuickSlot(int32_t slot, KzInventoryItem* item) {
    if (slot < 0 || slot >= kQuickSlots) {
        return;
    }
    const int32_t from = QuickSlotOf(item);
    if (from >= 0 && from != slot) {
        // The entry moves; what lay in the target slot leaves the bar.
        quickSlots[from] = nullptr;
        quickSlots[slot] = item;
        if (selectedSlot == from) {
            selectedSlot = slot;
        }
    } else if (from < 0) {
        quickSlots[slot] = item;
        // The selection belonged to the item that was replaced, so it doesn't pass to the
        // newcomer.
        if (selectedSlot == slot) {
            selectedSlot = -1;
        }
    }
    DrawQuickSlots();
}

void KzInterfaceMgr::RemoveFromQuickSlots(KzInventoryItem* item) {
    const int32_t slot = QuickSlotOf(item);
    if (slot < 0) {
        return;
    }
    quickSlots[slot] = nullptr;
    // Stops the pulse, which would otherwise go on with the next item put into this slot.
    quickSlotPulse[slot].flags = 0;
    if (selectedSlot == slot) {
        selectedSlot = -1;
    }
    DrawQuickSlots();
}

KzInventoryItem* KzInterfaceMgr::SelectedItem() {
    // An explicitly chosen item takes precedence over the selected quick slot.
    if (chosenItem != nullptr) {
        return chosenItem;
    }
    return selectedSlot >= 0 && selectedSlot < kQuickSlots ? quickSlots[selectedSlot] : nullptr;
}

void KzInterfaceMgr::Deselect() {
    selectedSlot = -1;
    DrawQuickSlots();
}

void KzInterfaceMgr::EraseCursorItem() {
    if (carriedItemShown == 0) {
        return;
    }
    carriedItemShown = 0;
    KzGraphic* const icons = gKzInventoryMgr != nullptr ? gKzInventoryMgr->iconPicture : nullptr;
    if (icons == nullptr) {
        return;
    }
    const KzSurfaceLock lock(gKzGame->surface);
    // The shared sprite may have been moved by a slot draw since, so it returns to where the
    // carried item was drawn before the background is restored.
    iPlace(icons, carriedItemPos);
    icons->RestoreBackground();
    gKzGame->AddDirtyRect(icons->GetRect());
}

void KzInterfaceMgr::OpenInventoryCallback(void*, intptr_t) {
    // Checked again here, because another page may have opened while the icon's animation was
    // running.
    if (gKzInterfaceMgr != nullptr && gKzInterfaceMgr->currentPage == nullptr) {
        gKzInterfaceMgr->ShowPage(new KzInventoryPage(KzInventoryMgr::kHero, -1, 0), 1);
    }
}

// The first area that holds the point takes the click, with the slot row tested ahead of the
// icons. The icons may be null before the panel is first activated.
void KzInterfaceMgr::IconBarClick(const KzPoint& point) {
    if (quickSlotRow.Contains(point)) {
        QuickSlotClick((point.x - quickSlotRow.left) / kSlotWidth);
    } else if (inventoryIcon != nullptr && inventoryIcon->HitTest(point.x, point.y) != 0) {
        InventoryIconClick();
    } else if (modeIcon != nullptr && modeIcon->HitTest(point.x, point.y) != 0) {
        SetMoveMode(moveMode == 0 ? 1 : 0);
    } else if (characterIcon != nullptr && characterIcon->HitTest(point.x, point.y) != 0) {
        CharacterIconClick();
    }
}

// A single click toggles the selection and, when it selects, switches to action mode. A double
// click always leaves the slot selected and opens the item's information page, provided the hero
// is idle.
void KzInterfaceMgr::QuickSlotClick(int32_t slot) {
    if (slot < 0 || slot >= kQuickSlots || quickSlots[slot] == nullptr) {
        return;
    }
    if (doubleClick == 0) {
        if (slot == selectedSlot) {
            selectedSlot = -1;
        } else {
            selectedSlot = slot;
            SetMoveMode(1);
        }
        DrawQuickSlots();
        return;
    }
    if (slot != selectedSlot) {
        selectedSlot = slot;
        DrawQuickSlots();
    }
    if (!iHeroIdle()) {
        return;
    }
    // An information page that is already open makes way for the one of this slot.
    if (currentPage != nullptr && currentPage->PageType() == kKzPageItemInfo) {
        ClosePage(currentPage);
    }
    // Looks at currentPage afresh: a page of another kind, or one still open after the close,
    // keeps the new page from appearing.
    if (currentPage == nullptr) {
        ShowPage(new KzItemInfoPage(slot, nullptr), 0);
    }
}

void KzInterfaceMgr::InventoryIconClick() {
    // The icon being in the animation list means an earlier click is still playing out, so a
    // second one is ignored.
    if (!iHeroIdle() || inventoryIcon->Owner() == &iconAnimations) {
        return;
    }
    const int32_t kind = currentPage != nullptr ? currentPage->PageType() : -1;
    if (currentPage == nullptr && gKzGame->gameMode == kKzModePlay) {
        // The inventory opens when the icon's animation ends.
        inventoryIcon->framePos = 0;
        inventoryIcon->flags = kKzAnimCallback;
        iconAnimations.Append(inventoryIcon);
        KzElement::PlaySound(kInventorySound);
    } else if (kind == kKzPageInventory) {
        // A holder's inventory stays.
        const auto* inventory = dynamic_cast<const KzInventoryPage*>(currentPage);
        if (inventory == nullptr || inventory->owner == KzInventoryMgr::kHero) {
            CloseTopPage();
        }
    } else if (kind == kKzPageCharacterSheet) {
        // Here the inventory replaces the sheet at once. The icon animates without the callback
        // flag, since there is no page left for the end of the animation to open.
        ClosePage(currentPage);
        ShowPage(new KzInventoryPage(KzInventoryMgr::kHero, -1, 0), 1);
        inventoryIcon->framePos = 0;
        inventoryIcon->flags = kMovePlain;
        iconAnimations.Append(inventoryIcon);
        KzElement::PlaySound(kInventorySound);
    }
}

// Opens the character sheet, closes it when it is already on top, or swaps the inventory for it.
// With a page of any other kind open the click does nothing.
void KzInterfaceMgr::CharacterIconClick() {
    if (!iHeroIdle()) {
        return;
    }
    if (currentPage == nullptr) {
        ShowPage(new KzCharacterSheetPage(), 1);
        return;
    }
    const int32_t kind = currentPage->PageType();
    if (kind == kKzPageCharacterSheet) {
        KzElement::PlaySound(kCharacterSound);
        CloseTopPage();
    } else if (kind == kKzPageInventory) {
        CloseTopPage();
        ShowPage(new KzCharacterSheetPage(), 1);
    }
}

void KzInterfaceMgr::DrawLabel(KzRect box, const char* text, int32_t baselineAbove) {
    gKzGame->HighlightFrame(box);
    // One pixel in from the box on each side, so that dimming leaves the frame bright.
    const KzRect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    gKzGame->DimRect(inner);
    KzPage::DrawText(text, kBoxStyle, KzPoint{(box.left + box.right) / 2, inner.bottom - baselineAbove},
                     kWhite, 1);
}

void KzInterfaceMgr::DrawCarriedItem() {
    KzInventoryItem* const item = SelectedItem();
    KzGraphic* const icons = gKzInventoryMgr != nullptr ? gKzInventoryMgr->iconPicture : nullptr;
    if (item == nullptr || icons == nullptr || !iHeroIdle()) {
        return;
    }
    // Without a canUseItemHere function the item counts as not accepted.
    const bool accepted = canUseItemHere != nullptr && canUseItemHere(item) != 0;
    // An accepted item moves closer to the pointer, which shows the player that it can be used.
    // With the mouse at (605, 100) it is drawn at (607, 102) when accepted; otherwise x would be
    // 617, is held at 608, and y is 112.
    const int32_t offset = accepted ? 2 : 12;
    carriedItemPos = KzPoint{std::min(mousePos.x + offset, kCarriedRight), mousePos.y + offset};
    icons->SetCel(item->item - KzInventoryMgr::kIconBase, 0);
    icons->flags = 0;
    iPlace(icons, carriedItemPos);
    // The order is fixed: position first, then save what lies there, then draw. Saving after
    // drawing would make EraseCursorItem restore the item itself.
    icons->SaveBackground();
    icons->DrawBlended(kTranslucent);
    gKzGame->AddDirtyRect(icons->GetRect());
    carriedItemShown = 1;
}

void KzInterfaceMgr::DrawHotSpotLabel() {
    const KzRect view = gKzGame->viewRect;
    // The lookup takes view coordinates, while the label below is placed in screen coordinates.
    const KzPoint viewPoint{mousePos.x - view.left, mousePos.y - view.top};
    if (!iHeroIdle() || gKzGame->roomHost == nullptr || hotSpotAt == nullptr || hotSpotAt(viewPoint) == 0) {
        return;
    }
    // Rounded down to an even column: a mouse x of 101 puts the left edge at 116.
    const int32_t left = (mousePos.x & ~1) + 16;
    KzRect box{left, mousePos.y + 16, left + iRoundUp4(iTextWidth(hotSpotText, kBoxStyle)) + 6,
               mousePos.y + iLineHeight(kBoxStyle) + 19};
    // Moved left and up so that it ends inside the view.
    const int32_t dx = std::min(view.right - box.right, 0);
    // Never positive, so the label is moved up but not down. A box ending 10 pixels below the view
    // gives -10.
    const int32_t dy = std::min(view.bottom - box.bottom, 0);
    box = KzRect{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    DrawLabel(box, hotSpotText, 3);
}

void KzInterfaceMgr::DrawQuickSlotLabel() {
    if (!quickSlotRow.Contains(mousePos)) {
        return;
    }
    const int32_t slot = (mousePos.x - quickSlotRow.left) / kSlotWidth;
    const KzInventoryItem* item = slot >= 0 && slot < kQuickSlots ? quickSlots[slot] : nullptr;
    if (item == nullptr || gKzInventoryMgr == nullptr) {
        return;
    }
    // The remaining room is passed to each append, so a long item name cannot push the count past
    // the end of the buffer.
    char text[160];
    int32_t length = CopyText(gKzInventoryMgr->ItemName(item->item), text, sizeof text);
    if (item->count > 1) {
        length += CopyText(" (", text + length, sizeof text - static_cast<size_t>(length));
        length += FormatDecimal(item->count, text + length, sizeof text - static_cast<size_t>(length));
        CopyText(")", text + length, sizeof text - static_cast<size_t>(length));
    }
    const KzRect view = gKzGame->viewRect;
    // The slot's centre, half of its 40 pixels from the left.
    const int32_t middle = quickSlotRow.left + kSlotWidth * slot + 20;
    // A text 50 pixels wide has half 25, rounded up to 28, which makes the box 66 pixels wide with
    // its margins of 5.
    const int32_t half = iRoundUp4(iTextWidth(text, kBoxStyle) / 2);
    KzRect box{middle - half - 5, view.bottom - iLineHeight(kBoxStyle) - 7, middle + half + 5,
               view.bottom - 2};
    // Shifted, not cut: the width is kept when the label of an outer slot would leave the view.
    if (box.left < view.left) {
        box = KzRect{view.left, box.top, view.left + box.Width(), box.bottom};
    } else if (box.right > view.right) {
        box = KzRect{view.right - box.Width(), box.top, view.right, box.bottom};
    }
    DrawLabel(box, text, 4);
}

// Sets the slot's animator going and selects the slot as a click would, but never deselects it. An
// empty slot is ignored. The animator's value is turned into a picture by StepQuickSlotPulses.
void KzInterfaceMgr::PulseQuickSlot(int32_t slot) {
    if (slot < 0 || slot >= kQuickSlots || quickSlots[slot] == nullptr) {
        return;
    }
    quickSlotPulse[slot].Set(1.0, 3.0, 0.012, KzValueAnimator::kRun | KzValueAnimator::kPingPong);
    if (slot != selectedSlot) {
        selectedSlot = slot;
        SetMoveMode(1);
        DrawQuickSlots();
    }
}

void KzInterfaceMgr::StepQuickSlotPulses() {
    KzGraphic* const icons = gKzInventoryMgr != nullptr ? gKzInventoryMgr->iconPicture : nullptr;
    for (int32_t slot = 0; slot < kQuickSlots; ++slot) {
        KzValueAnimator& pulse = quickSlotPulse[slot];
        const KzInventoryItem* item = quickSlots[slot];
        // A skipped slot's animator isn't stepped, so its pulse stands still until it can be
        // drawn.
        if (item == nullptr || !pulse.IsRunning() || icons == nullptr || quickSlotRow.IsEmpty()) {
            continue;
        }
        pulse.Step(gKzGame->frameTimeD);
        const int32_t x = quickSlotRow.left + kSlotWidth * slot;
        icons->SetCel(item->item - KzInventoryMgr::kIconBase, 0);
        icons->flags = 0;
        iPlace(icons, KzPoint{x + 4, quickSlotRow.top + 4});
        icons->DrawShaded(pulse.Value());
        // The number is drawn again after the icon so that it stays on top.
        DrawSlotNumber(slot, x);
        gKzGame->AddDirtyRect(icons->GetRect());
    }
}

void KzInterfaceMgr::StepIconAnimations() {
    KzForEach<KzGraphic>(iconAnimations, [](KzGraphic* icon) {
        // An animation that ends takes the icon out of the list and runs its
        // end callback.
        if (icon->Draw(0) != 0) {
            // Reached just for icons whose Draw reports a nonzero result, so the others cost no
            // screen update.
            gKzGame->AddDirtyRect(icon->GetRect());
        }
    });
}

void KzInterfaceMgr::DrawCompassAndClock() {
    if (panelActive == 0) {
        return;
    }
    const bool a = IsLayoutA();
    // Layout A has its own place for the compass and always shows it; in layout B it lies over the
    // view and can be switched off.
    if (!a && compassShown == 0) {
        return;
    }
    double heading = gKzGame->hero->heading + (gKzGame->roomHost != nullptr ? compassAngle : 0.0);
    // Must come before the conversion to an integer, which is undefined for a NaN or an infinity.
    if (!std::isfinite(heading)) {
        heading = 0.0;
    }
    // Whole 36ths of a turn from the heading; any number of turns round.
    const double turns =
        std::fmod((heading + KzMath::twoPi) * kCompassFrames / KzMath::twoPi, kCompassFrames);
    // A heading of 1.6 gives (1.6 + 6.283) * 36 / 6.283, about 45.17, which fmod brings to 9.17
    // and the cast to frame 9. fmod keeps the sign of a negative heading, so 36 is added before
    // the final remainder to keep the frame within 0 to 35.
    const int32_t frame = (static_cast<int32_t>(turns) + kCompassFrames) % kCompassFrames;
    if (a) {
        // The framed compass stays on screen, so it is drawn again just when its frame changes.
        // The translucent one in the other branch is blended on every call.
        if (frame != lastCompassFrame) {
            lastCompassFrame = frame;
            compassA->framePos = frame << 16;
            compassA->Draw(1);
            gKzGame->AddDirtyRect(compassA->GetRect());
        }
        iPlace(clockPanel, kClock);
        clockPanel->Draw(1);
    } else {
        compassB->framePos = frame << 16;
        compassB->DrawBlended(kTranslucent);
        gKzGame->AddDirtyRect(compassB->GetRect());
        iPlace(clockPanel, kClock);
        clockPanel->DrawBlended(kTranslucent);
    }
    gKzGame->AddDirtyRect(clockPanel->GetRect());
    char line[64];
    FormatClock(gKzGame->gameState->timeOfDay, morningText, afternoonText, line, sizeof line);
    KzPage::DrawText(line, kNumberStyle, KzPoint{600, 109}, kWhite, 1);
    // The buffer is used again for the day line, as the clock text has already been drawn.
    int32_t n = CopyText(dayText, line, sizeof line);
    n += CopyText(" ", line + n, sizeof line - static_cast<size_t>(n));
    FormatDecimal(gKzGame->gameState->day, line + n, sizeof line - static_cast<size_t>(n));
    KzPage::DrawText(line, kNumberStyle, KzPoint{600, 121}, kWhite, 1);
}

// Counts the drop clocks down and redraws the bars when one reaches zero, since that is when a bar
// has to go back from its drop colours to its normal ones. One redraw serves all clocks that run
// out in the same step, and none is made while the panel is inactive.
void KzInterfaceMgr::StepGaugeClocks() {
    bool ranOut = false;
    for (int32_t& clock : gaugeDropClock) {
        if (clock > 0) {
            clock -= gKzGame->frameTime;
            ranOut = ranOut || clock <= 0;
        }
    }
    if (ranOut && panelActive != 0) {
        DrawGauges();
    }
}
