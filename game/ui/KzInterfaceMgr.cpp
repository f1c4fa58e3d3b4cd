#include "game/ui/KzInterfaceMgr.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPage.h"
#include "game/world/KzHero.h"

#include "platform/input/PlatInput.h"

KzInterfaceMgr* gKzInterfaceMgr = nullptr;
KzGraphic* gKzFrameTiles = nullptr;

namespace {

constexpr int32_t kFrameTilePicture = 120063;

} // namespace

KzInterfaceMgr::KzInterfaceMgr() {
    gKzFrameTiles = new KzGraphic(kFrameTilePicture);
    if (gKzGame != nullptr && gKzGame->Platform().input != nullptr) {
        doubleClickTime = gKzGame->Platform().input->DoubleClickTime();
    }
}

KzInterfaceMgr::~KzInterfaceMgr() {
    delete gKzFrameTiles;
    gKzFrameTiles = nullptr;
    currentPage = nullptr;
    capture = 0;
    capturing = nullptr;
    pageStack.DeleteAll();
}

// The operations of the icon bar, gauges, quick slots, narration and talkers.
void KzInterfaceMgr::ActivatePanel() {}
void KzInterfaceMgr::UpdateHealthGauge(KzCharacter*) {}
void KzInterfaceMgr::UpdateStaminaGauge(KzCharacter*) {}
void KzInterfaceMgr::UpdateMagicGauge(KzCharacter*) {}
void KzInterfaceMgr::UpdateGauges(KzCharacter*) {}
void KzInterfaceMgr::ShowNarration(const char*, const KzVector&) {}
void KzInterfaceMgr::ShowCaption(const char*, const KzVector&) {}
void KzInterfaceMgr::DebugText(const char*) {}
void KzInterfaceMgr::EraseNarration() {}
void KzInterfaceMgr::RemoveFromQuickSlots(KzInventoryItem*) {}
void KzInterfaceMgr::Deselect() {}
void KzInterfaceMgr::ClearTalkers(int32_t) {}

KzInventoryItem* KzInterfaceMgr::SelectedItem() {
    return chosenItem;
}

void KzInterfaceMgr::Reset() {
    chosenItem = nullptr;
}

void KzInterfaceMgr::ClearDoubleClick() {
    doubleClick = 0;
    lastClickTime = 0;
}

void KzInterfaceMgr::SetCursor(int32_t index) {
    gKzGame->SetCursor(index);
    cursorShown = index;
}

void KzInterfaceMgr::ShowPage(KzPage* page, int32_t viewFlag) {
    ClearDoubleClick();
    if (page == nullptr || page == currentPage) {
        return;
    }
    capture = 0; // a press on the page before does not go on to this one
    currentPage = page;
    if (page->Owner() != &pageStack) {
        pageStack.Prepend(page);
        page->viewFlag = viewFlag;
        if (viewFlag != 0 && gKzGame->viewRect.left == 0) {
            gKzGame->ClearRect(gKzGame->viewRect);
        }
    }
    gKzGame->gameMode = kKzModePage;
    page->Draw();
    if (cursorShown != kKzCursorDefault) {
        SetCursor(kKzCursorDefault);
    }
}

void KzInterfaceMgr::ShowTop() {
    if (auto* top = static_cast<KzPage*>(pageStack.First())) {
        ShowPage(top, top->viewFlag);
    } else {
        gKzGame->gameMode = kKzModePlay;
    }
}

void KzInterfaceMgr::CloseTopPage() {
    if (currentPage != nullptr) {
        ClosePage(currentPage);
    }
}

void KzInterfaceMgr::ClosePage(KzPage* page) {
    ClearDoubleClick();
    capture = 0;
    KzPage* const going = page != nullptr ? page : currentPage;
    currentPage = nullptr;
    delete going; // its destructor takes it off the stack
    ShowTop();
}

void KzInterfaceMgr::RemovePage(KzPage* page) {
    if (page == nullptr) {
        return;
    }
    page->Unlink();
    if (page == currentPage) {
        capture = 0;
        ClearDoubleClick();
        currentPage = nullptr;
    }
    ShowTop();
}

void KzInterfaceMgr::CloseAllPages() {
    capture = 0;
    currentPage = nullptr;
    pageStack.DeleteAll();
    gKzGame->gameMode = kKzModePlay;
}

int32_t KzInterfaceMgr::IsViewCovered() const {
    for (const KzListNode* node = pageStack.First(); node != nullptr; node = node->Next()) {
        if (static_cast<const KzPage*>(node)->viewFlag != 0) {
            return 1;
        }
    }
    return 0;
}

void KzInterfaceMgr::Forget(const KzPage* page) {
    if (page == currentPage) {
        currentPage = nullptr;
    }
    if (capturing != nullptr && capturing->page == page) {
        capture = 0;
        capturing = nullptr;
    }
}

void KzInterfaceMgr::Forget(const KzElement* element) {
    if (element == capturing) {
        capture = 0;
        capturing = nullptr;
    }
}

int32_t KzInterfaceMgr::OnMouseDown(const KzPoint& point) {
    // Two presses within the double-click time and a few pixels make a double
    // click; after one, the next press starts afresh.
    const int32_t now = gKzGame->gameClock;
    const int32_t dx = point.x - lastClickPos.x;
    const int32_t dy = point.y - lastClickPos.y;
    if (lastClickTime != 0 && now - lastClickTime <= doubleClickTime && dx >= -4 && dx <= 3 && dy >= -4 &&
        dy <= 3) {
        doubleClick = 1;
        lastClickTime = 0;
    } else {
        doubleClick = 0;
        lastClickPos = point;
        lastClickTime = now;
    }
    const bool inView = gKzGame->viewRect.Contains(point);
    if (currentPage != nullptr) {
        if (currentPage->rect.Contains(point)) {
            currentPage->OnMouseDown(point); // may close the page
            return 1;
        }
        if (inView) {
            return 1; // swallowed while a page is open
        }
    } else if (inView) {
        return 0; // the room's
    }
    // The icon bar's, which uses every press that reaches it.
    return 1;
}

int32_t KzInterfaceMgr::OnMouseUp(const KzPoint& point) {
    if (capture == 0 || capturing == nullptr) {
        capture = 0;
        return 0;
    }
    capture = 0;
    KzElement* const element = capturing;
    if (element->MouseUp(point) != 0 && element->HitTest(point) != 0 && currentPage != nullptr) {
        return currentPage->OnCommand(element); // the page may be gone afterwards
    }
    return 0;
}

void KzInterfaceMgr::TrackMouse() {
    if (capture != 0 && capturing != nullptr) {
        const KzPoint at = mousePos;
        capturing->MouseDrag(at);
    }
}

int32_t KzInterfaceMgr::OnKey(int32_t key) {
    if (currentPage == nullptr) {
        return 0;
    }
    currentPage->OnKey(key);
    return 1;
}

void KzInterfaceMgr::RestoreCursor() {
    SetCursor(kKzCursorDefault);
}

void KzInterfaceMgr::ChooseCursor() {
    int32_t index = kKzCursorDefault;
    if (gKzGame->viewRect.Contains(mousePos)) {
        const KzHero* hero = gKzGame->hero;
        if (hero != nullptr && hero->busy > 0) {
            index = kKzCursorBusy;
        } else if (hero != nullptr && hero->speaking > 0) {
            index = kKzCursorTalk;
        } else {
            index = cursorMode;
            KzInventoryItem* item = moveMode == 1 ? SelectedItem() : nullptr;
            if (item != nullptr && canUseItemHere != nullptr && canUseItemHere(item) != 0) {
                index = kKzCursorUseItem;
            }
        }
    }
    if (index != cursorShown) {
        SetCursor(index);
    }
}

void KzInterfaceMgr::Update() {
    if (currentPage != nullptr) {
        currentPage->Update();
    } else if (gKzGame->gameMode == kKzModePlay) {
        ChooseCursor();
    }
}
