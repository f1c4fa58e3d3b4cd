/*
 * Moves a list of text rows up the screen. Update turns frame time into a scroll offset, and at
 * each full row Advance shifts the rows array up by one and has Place fill in the next entry below
 * the part that Draw paints. Place adds to stepsToWait when an entry needs more than one line, and
 * Advance uses that up before it reads on. A key, a command and the end of the music all meet in
 * BackToScreen, which closes the page, so no field may be used after it.
 */
#include "game/ui/KzCreditsPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSurface.h"
#include "game/frame/Sound.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr KzVector kMain{0.4, 0.8, 1.0};
constexpr KzVector kGrey{0.8, 0.8, 0.8};
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr int32_t kHeadingStyle = 0;
constexpr int32_t kTextStyle = 2;
constexpr int32_t kSecondLineStyle = 5;
// Draw paints rows 0 to 21. An entry goes to row 22, or to 23 after a blank line, and its second
// line one lower, so row 24 is the last one needed and kRows must stay at least 25.
constexpr int32_t kTargetRow = 22;
constexpr int32_t kTop = 44;          // y of row 0 at scroll 0
constexpr int32_t kShownBottom = 440; // rows i with 20 i below it are drawn
constexpr int32_t kFadeBottom = 444;

// The text up to a line feed into first, the rest (when there is one) into
// rest; true when there was a line feed.
bool iSplitLine(const char* text, std::string& first, std::string& rest) {
    const std::string all = text != nullptr ? text : "";
    const size_t feed = all.find('\n');
    first = all.substr(0, feed);
    rest = feed == std::string::npos ? std::string() : all.substr(feed + 1);
    return feed != std::string::npos;
}

KzVector iScaled(const KzVector& c, double f) {
    return KzVector{c.x * f, c.y * f, c.z * f};
}

} // namespace

KzCreditsPage::KzCreditsPage() {
    rect = KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};
    tree = new KzMessageTree(kMessageFile);
    // It plays once: its end takes the credits back to the start screen.
    music = KzStartHeldSound(kMusic, 1, 0, 0);
    if (music != nullptr) {
        music->Set(BackToScreen, reinterpret_cast<KzCallbackArg>(this));
    }
}

KzCreditsPage::~KzCreditsPage() {
    KzFadeOutHeldSound(music, 500);
    delete tree;
}

const char* KzCreditsPage::Text(int32_t noun, int32_t sequence) const {
    const char* text = noun != 0 ? tree->GetText(noun, 0, 0, sequence) : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

bool KzCreditsPage::Place(const KzCreditsRow& entry) {
    const char* left =
        Text(entry.leftNoun, entry.leftCondition <= 0 ? -entry.leftCondition : entry.leftCondition);
    const char* right = Text(entry.rightNoun, std::abs(entry.rightCondition));
    // An entry with both nouns 0 uses up a step as an empty line, while one whose texts are
    // missing is passed over within the same step and leaves no gap.
    const bool empty = entry.leftNoun == 0 && entry.rightNoun == 0;
    if (!empty && left == nullptr && right == nullptr) {
        return false; // nothing of it to show: the next entry comes now
    }
    int32_t at = kTargetRow;
    // Example: an entry placed here that also has a second line on the right fills rows 23 and 24
    // and leaves stepsToWait at 2. Three steps later these are rows 20 and 21, and the next entry
    // goes to 22, right below.
    if (entry.leftNoun != 0 && entry.rightNoun != 0 && entry.rightCondition > 0) {
        at = kTargetRow + 1;
        ++stepsToWait;
    }
    Row& row = rows[at];
    Row& next = rows[at + 1];
    row = Row{};
    if (left != nullptr) {
        if (entry.leftCondition <= 0) {
            row.left = left;
            row.style = kHeadingStyle;
            row.leftColour = entry.leftCondition == -1 ? kMain : kGrey;
        } else {
            std::string rest;
            if (iSplitLine(left, row.left, rest)) {
                next.left = rest;
                next.style = kTextStyle;
                next.leftColour = kMain;
            }
            row.style = kTextStyle;
            row.leftColour = kMain;
        }
    }
    if (right != nullptr) {
        std::string rest;
        if (iSplitLine(right, row.right, rest)) {
            ++stepsToWait;
            next.right = rest;
            next.style = kSecondLineStyle;
            next.yOffset = -4;
            next.rightColour = kGrey;
        }
        // Both sides of a row share one style, so a right text replaces the heading style set
        // above.
        row.style = kTextStyle;
        row.rightColour = kWhite;
    }
    return true;
}

void KzCreditsPage::Advance() {
    std::move(std::begin(rows) + 1, std::end(rows), std::begin(rows));
    // The move leaves the strings of the last row unspecified, so they are emptied by hand.
    rows[kRows - 1].left.clear();
    rows[kRows - 1].right.clear();
    if (stepsToWait > 0) {
        --stepsToWait;
        return;
    }
    while (++currentEntry < entryCount) {
        if (Place(script[currentEntry])) {
            return;
        }
    }
    currentEntry = entryCount; // the script is used up: the credits stand
}

void KzCreditsPage::Update() {
    if (currentEntry < entryCount) {
        // Example: 55 ms gives 55 * 1310720 / 550 = 131072, which is two pixels. The product needs
        // 64 bits: from 1639 ms on it would overflow 32.
        scroll +=
            static_cast<int32_t>(static_cast<int64_t>(gKzGame->frameTime) * kRowHeight * 65536 / kStepTime);
        if (scroll >= kRowFixed) {
            // The remainder carries over so that the motion does not jump; a frame longer than a
            // step still advances one row.
            scroll %= kRowFixed;
            Advance();
        }
    }
    Draw();
}

void KzCreditsPage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    gKzGame->ClearRect(rect);
    const int32_t shift = (scroll + 0x8000) >> 16;
    for (int32_t i = 0; kRowHeight * i < kShownBottom; ++i) {
        const Row& row = rows[i];
        if (row.left.empty() && row.right.empty()) {
            continue;
        }
        const int32_t p = kRowHeight * i - shift;
        // Only the outermost rows fade, by 0.05 for each of the 20 pixels. Example: at a shift of
        // 5, row 0 has p = -5 and fade 0.75, and row 21 has p = 415 and fade 0.25.
        double fade = 1.0;
        if (p < 0) {
            fade = std::max(p + kRowHeight, 0) * 0.05;
        } else if (p + kTop > kFadeBottom) {
            fade = std::max(kFadeBottom + kRowHeight - (p + kTop), 0) * 0.05;
        }
        const int32_t y = p + kTop + row.yOffset;
        if (row.right.empty()) {
            DrawText(row.left.c_str(), row.style, KzPoint{320, y}, iScaled(row.leftColour, fade), 1);
        } else if (row.left.empty()) {
            DrawText(row.right.c_str(), row.style, KzPoint{332, y}, iScaled(row.rightColour, fade), 0);
        } else {
            DrawText(row.left.c_str(), row.style, KzPoint{308, y}, iScaled(row.leftColour, fade), 2);
            DrawText(row.right.c_str(), row.style, KzPoint{332, y}, iScaled(row.rightColour, fade), 0);
        }
    }
}

void KzCreditsPage::OnKey(int32_t) {
    BackToScreen(nullptr, reinterpret_cast<KzCallbackArg>(this));
}

int32_t KzCreditsPage::OnCommand(KzElement*) {
    BackToScreen(nullptr, reinterpret_cast<KzCallbackArg>(this));
    return 1;
}

void KzCreditsPage::BackToScreen(void*, KzCallbackArg argument) {
    gKzInterfaceMgr->ClosePage(reinterpret_cast<KzCreditsPage*>(argument)); // gone from here on
    gKzInterfaceMgr->ShowPage(new KzScreenPage(0), 1);
    gKzInterfaceMgr->panelActive = 0;
}
