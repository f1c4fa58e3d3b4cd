/*
 * Shows one full-screen picture with a close button and keeps at most one such page, held in open.
 * Open builds the elements through a local kit, which puts the button's element number in
 * gCloseNumber. Command compares the pressed element with that number and calls Close, the same
 * way out that Escape and Enter take. Close closes the page and then activates the interface's
 * panel.
 */
#include "game/rooms/pages/KzPicturePage.h"

#include "game/frame/KzExceptions.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPageKit.h"
#include "platform/input/PlatInput.h"
#include "scenes/framework/KzRoomServices.h"

KzPicturePage* KzPicturePage::open = nullptr;

namespace {

constexpr int32_t kButtonPicture = 120008;
constexpr int16_t kCloseText = 154; // (154, 0, 0, 1) of the interface's texts
constexpr int32_t kPress = 60347;
constexpr int32_t kRelease = 60346;
int32_t gCloseNumber = -1; // the close button's element number

} // namespace

KzPicturePage::KzPicturePage() : KzKitPage(Command) {
    rect = KzRect{0, 0, 640, 480};
}

KzPicturePage::~KzPicturePage() {
    if (open == this) {
        open = nullptr;
    }
}

KzPicturePage* KzPicturePage::Open() {
    if (open != nullptr || gKzInterfaceMgr == nullptr || gKzRoomServices == nullptr) {
        return open;
    }
    auto* page = new KzPicturePage;
    KzPageKit kit(gKzRoomServices, gKzInterfaceMgr->uiTree);
    KzKitElement table[] = {
        KzKitElement{.picture = kPicture},
        KzKitElement{.type = kKzKitButton,
                     .placed = 1,
                     .x = 445,
                     .y = 315,
                     .visible = 1,
                     .numberOut = &gCloseNumber,
                     .picture = kButtonPicture,
                     .style = 3,
                     .tree = &gKzInterfaceMgr->uiTree,
                     .noun = kCloseText},
        KzKitElement{.type = kKzKitEnd},
    };
    KzPage* self = page;
    try {
        kit.Build(&self, table, Command, 0);
    } catch (const Kz::ResNotFound&) {
        // open is not set until the build has succeeded, so after this delete the next call starts
        // afresh.
        delete page;
        return nullptr;
    }
    page->rect = KzRect{0, 0, 640, 480};
    open = page;
    gKzInterfaceMgr->ShowPage(page, 1);
    return page;
}

void KzPicturePage::Close() {
    if (KzPicturePage* page = open) {
        // Cleared before ClosePage, so a second Close finds no page and does nothing.
        open = nullptr;
        gKzInterfaceMgr->ClosePage(page);
        gKzInterfaceMgr->ActivatePanel();
    }
}

void KzPicturePage::Command(int32_t element) {
    if (element == gCloseNumber) {
        Close();
    }
}

void KzPicturePage::Draw() {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->narrationNeedsDrawing = 1;
    }
    KzKitPage::Draw();
}

void KzPicturePage::OnKey(int32_t key) {
    if (key == kPlatKeyEscape) {
        Close();
    } else if (key == kPlatKeyEnter) {
        // Both sounds go through free calls, so nothing of the page is needed once Close has run.
        KzPlayOnce(kPress);
        Close();
        KzPlayOnce(kRelease);
    }
}
