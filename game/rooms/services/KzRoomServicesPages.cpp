// The engine interface's pages and the element factories.
#include "scenes/framework/KzRoomServices.h"

#include "game/rooms/money/KzAccountPage.h"
#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/money/KzBettingPage.h"
#include "game/rooms/casino/KzCasinoPages.h"
#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzKitPage.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzSlider.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"

namespace {

// The flag ShowPage gives: the page covers the view.
constexpr int32_t kCoverView = 1;

} // namespace

// The command goes to the new page as it is, a null one included. The page is built but not shown
// here, so this works without an interface manager.
KzPage* KzRoomServices::CreateSmallPage(KzKitCommandFn command) {
    return new KzKitPage(command);
}

// The result is the argument itself, handed back even when there is no interface manager, so a
// non-null result does not prove that the page is shown.
KzPage* KzRoomServices::ShowPage(KzPage* page) {
    if (interfaceMgr != nullptr && page != nullptr) {
        // The flag sets these pages apart from the loot, count and message box pages, which this
        // class shows with 0.
        interfaceMgr->ShowPage(page, kCoverView);
    }
    return page;
}

// Gives the page that is current after the closing, not the one closed. Null can also mean that
// there is no interface manager.
KzPage* KzRoomServices::CloseTopPage() {
    if (interfaceMgr == nullptr) {
        return nullptr;
    }
    interfaceMgr->CloseTopPage();
    // Read after the call above; read before it, this would name the page being closed.
    return interfaceMgr->currentPage;
}

// EndConversation still calls End on its page after this, so removing a page must not delete it at
// once.
void KzRoomServices::RemovePage(KzPage* page) {
    if (interfaceMgr != nullptr && page != nullptr) {
        interfaceMgr->RemovePage(page);
    }
}

// Made, not shown: the module shows them.
KzPage* KzRoomServices::CreateSpecialPage() {
    return new KzLaunchPage();
}

KzPage* KzRoomServices::CreateCharacterSheetPage() {
    return new KzCharacterSheetPage();
}

KzPage* KzRoomServices::CreateCreditsPage() {
    return new KzCreditsPage();
}

// Nothing is returned, so the caller cannot learn from this call whether a page opened.
void KzRoomServices::OpenMessageListPage(int32_t mode) {
    KzMessageListPage::Open(mode);
}

// The betting board; none opens while one is shown.
void KzRoomServices::OpenStage720Page() {
    KzBettingPage::Open();
}

// 1 when the weekly account page opened (none opens while one is shown).
int32_t KzRoomServices::OpenStage280Page() {
    // The page pointer is reduced to a flag: null gives 0, any page gives 1. The caller gets no
    // handle on the page.
    return KzAccountPage::Open() != nullptr ? 1 : 0;
}

// The casino's menu; none opens while one is shown.
KzPage* KzRoomServices::OpenCasinoMenu() {
    // Here the result of Open is passed on as a pointer, not as 1 or 0, so the caller must expect
    // null.
    return KzCasinoMenuPage::Open();
}

// 1 when the bank page opened (none opens while one is shown).
int32_t KzRoomServices::OpenAmountPage(KzCallbackFn done, KzMessageTree* remarks, KzMessageTree* texts) {
    return KzBankPage::Open(done, remarks, texts) != nullptr ? 1 : 0;
}

// A shop: mode 1 the merchant sells, 0 he buys. Not started.
KzTradeController* KzRoomServices::CreateTradeController(KzWorldObject* merchant, int32_t mode) {
    // The mode is folded to 0 or 1 before the controller sees it: 5 and -1 both become 1, only 0
    // stays 0. The controller also receives this services object.
    return new KzTradeController(mode != 0 ? 1 : 0, merchant, this);
}

// The buy page of a controller, not shown; one not started becomes a trade
// of this page alone (fixed prices).
KzPage* KzRoomServices::CreateItemPage(KzTradeController* controller) {
    // Without a controller there is no page: null in gives null out, and the caller must check
    // before showing it.
    return controller != nullptr ? new KzBuyPage(controller) : nullptr;
}

// The narration line is all that is erased here. 1 means that an interface manager was there, not
// that a text stood on the line.
int32_t KzRoomServices::ResetInterface() {
    if (interfaceMgr == nullptr) {
        return 0;
    }
    interfaceMgr->EraseNarration();
    return 1;
}

// Like the other element factories below, this needs no interface manager and adds the element to
// no page; the caller gets a bare new object to place.
KzButton* KzRoomServices::CreateButton(const KzPoint& point, const char* name, int32_t picture,
                                       int32_t style) {
    // The fourth argument is fixed at 0, so callers of this factory cannot choose it; style goes
    // in after it.
    return new KzButton(point, name, picture, 0, style);
}

KzPicture* KzRoomServices::CreateGraphicElement(const KzPoint& point, int32_t picture) {
    return new KzPicture(point, picture);
}

KzLabel* KzRoomServices::CreateTextLabel(const KzPoint& point, const char* text, int32_t style,
                                         const KzVector& colour, int32_t alignment) {
    return new KzLabel(point, text, style, colour, alignment);
}

KzTextBox* KzRoomServices::CreateTextBox(const KzRect& rect, const char* text, int32_t style,
                                         const KzVector& colour, int32_t alignment) {
    return new KzTextBox(rect, text, style, colour, alignment);
}

KzNumberField* KzRoomServices::CreateNumberField(const KzRect& rect, int32_t value, int32_t style,
                                                 const KzVector& colour, int32_t alignment) {
    return new KzNumberField(rect, value, style, colour, alignment);
}

KzTextField* KzRoomServices::CreateTextField(const KzRect& rect, int32_t maxLength, int32_t digitsOnly,
                                             int32_t style, const KzVector& colour) {
    return new KzTextField(rect, maxLength, digitsOnly, style, colour);
}

// Takes no digitsOnly, unlike CreateTextField: a caller that needs that switch must use the other
// factory.
KzPlainTextField* KzRoomServices::CreatePlainTextField(const KzRect& rect, int32_t maxLength, int32_t style,
                                                       const KzVector& colour) {
    return new KzPlainTextField(rect, maxLength, style, colour);
}

KzCheckBox* KzRoomServices::CreateCheckBox(const KzPoint& point, const char* text, int32_t style,
                                           const KzVector& colour) {
    return new KzCheckBox(point, text, style, colour);
}

KzSlider* KzRoomServices::CreateSlider(const KzPoint& point, int32_t maximum, int32_t picture) {
    return new KzSlider(point, maximum, picture);
}

// As with the slider, the maximum is passed on without a check or clamp here.
KzScrollBar* KzRoomServices::CreateScrollBar(const KzPoint& point, int32_t maximum, int32_t picture) {
    return new KzScrollBar(point, maximum, picture);
}
