/*
 * Picks a text by a counter shared by all calls and shows it in a box with one button.
 */
#include "game/ui/KzGameMenuTips.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"

int32_t KzGameMenuTips::counter = 0;

namespace {

constexpr int32_t kTipNoun = 159;
constexpr int32_t kFirstTip = 80;
constexpr int32_t kLastWord = 120;

} // namespace

void KzGameMenuTips::Show(int32_t flag) {
    const int32_t condition = flag != 0 ? kFirstTip + counter : kLastWord;
    // Counter 7 shows condition 87, then wraps to 0, so the next tip is 80 again. A missing text
    // becomes an empty string.
    counter = (counter + 1) % kTips;
    KzMessageTree* const tree = gKzInterfaceMgr->uiTree;
    const char* text = tree != nullptr ? tree->GetText(kTipNoun, 0, condition, 1) : nullptr;
    KzMessageBoxPage::Show(text != nullptr ? text : "", gKzInterfaceMgr->UiText(1), nullptr, nullptr, nullptr,
                           0);
}
