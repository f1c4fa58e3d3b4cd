// The virtual operations of sprites, elements, pages, widgets, hot spots and
// the interface manager keep the slots that scene modules call.
#include "game/ui/KzButton.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzTalker.h"
#include "game/ui/KzTextField.h"
#include "tests/game/KzVtableSlot.h"

#include <cstddef>

namespace {

// For classes with a virtual destructor: the first operation after the destructor counts as 1. The
// two managers without one are checked further down with KzVtableEntry directly, and their numbers
// start at 0.
template <typename F> int32_t iSlot(F member) {
    return KzSlotAfterDestructor(KzVtableEntry(member));
}

// Declaring a new virtual between two of these, or swapping them, shifts the numbers after it and
// fails here. Callers built against the old order would then reach the wrong operation.
TEST(KzUiSlotOrder, Graphic) {
    EXPECT_EQ(iSlot(&KzGraphic::Unlink), 1);
    EXPECT_EQ(iSlot(&KzGraphic::SetCel), 2);
    EXPECT_EQ(iSlot(&KzGraphic::SaveBackground), 3);
    EXPECT_EQ(iSlot(&KzGraphic::RestoreBackground), 4);
    EXPECT_EQ(iSlot(&KzGraphic::Draw), 5);
    EXPECT_EQ(iSlot(&KzGraphic::HitTest), 6);
}

TEST(KzUiSlotOrder, ElementAndWidgets) {
    EXPECT_EQ(iSlot(&KzElement::Unlink), 1);
    EXPECT_EQ(iSlot(&KzElement::SetValue), 2);
    // SetText is overloaded, so the cast names the signature whose slot is meant.
    EXPECT_EQ(iSlot(static_cast<void (KzElement::*)(const char*, const KzPoint&, int32_t, int32_t)>(
                  &KzElement::SetText)),
              3);
    EXPECT_EQ(iSlot(&KzElement::Draw), 4);
    EXPECT_EQ(iSlot(&KzElement::HitTest), 5);
    EXPECT_EQ(iSlot(&KzElement::IsOver), 6);
    EXPECT_EQ(iSlot(&KzElement::AcceptsFocus), 7);
    EXPECT_EQ(iSlot(&KzElement::SetFocus), 8);
    EXPECT_EQ(iSlot(&KzElement::OnKey), 9);
    EXPECT_EQ(iSlot(&KzElement::MouseDown), 10);
    EXPECT_EQ(iSlot(&KzElement::MouseUp), 11);
    EXPECT_EQ(iSlot(&KzElement::MouseDrag), 12);
    EXPECT_EQ(iSlot(&KzElement::Update), 13);
    // KzButton, KzLabel and KzTextEntry each put their own operations right after KzElement's last
    // slot, 13, so 14 means something different in each class. A virtual added to KzElement would
    // push all of them up.
    EXPECT_EQ(iSlot(&KzButton::Release), 14);
    EXPECT_EQ(iSlot(&KzButton::Hold), 15);
    EXPECT_EQ(iSlot(&KzLabel::SetLabelText), 14);
    EXPECT_EQ(iSlot(&KzLabel::Erase), 15);
    // The one-argument SetText is an operation of its own in slot 14; it does not replace the
    // four-argument one in slot 3.
    EXPECT_EQ(iSlot(static_cast<void (KzTextEntry::*)(const char*)>(&KzTextEntry::SetText)), 14);
}

TEST(KzUiSlotOrder, Page) {
    EXPECT_EQ(iSlot(&KzPage::Unlink), 1);
    EXPECT_EQ(iSlot(&KzPage::PageType), 2);
    EXPECT_EQ(iSlot(&KzPage::LoadBackground), 3);
    EXPECT_EQ(iSlot(&KzPage::AddElement), 4);
    EXPECT_EQ(iSlot(&KzPage::Draw), 5);
    EXPECT_EQ(iSlot(&KzPage::Update), 6);
    EXPECT_EQ(iSlot(&KzPage::OnKey), 7);
    EXPECT_EQ(iSlot(&KzPage::OnCommand), 8);
}

TEST(KzUiSlotOrder, HotSpots) {
    EXPECT_EQ(iSlot(&KzHotSpot::Unlink), 1);
    EXPECT_EQ(iSlot(&KzHotSpot::SetEnabled), 2);
    // The list is a separate class with its own table, so its count starts again at 1.
    EXPECT_EQ(iSlot(&KzHotSpotList::Find), 1);
    EXPECT_EQ(iSlot(&KzHotSpotList::FindAt), 2);
    EXPECT_EQ(iSlot(&KzHotSpotList::AnyEnabledAt), 3);
}

TEST(KzUiSlotOrder, InterfaceManagerHasNoDestructorSlot) {
    // Raw table entries. Giving this class a virtual destructor ahead of these operations would
    // move every number below.
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::ActivatePanel), 0);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::UpdateHealthGauge), 1);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::UpdateStaminaGauge), 2);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::UpdateMagicGauge), 3);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::UpdateGauges), 4);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::ShowNarration), 5);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::ShowCaption), 6);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::DebugText), 7);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::EraseNarration), 8);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::RemoveFromQuickSlots), 9);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::SelectedItem), 10);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::Deselect), 11);
    EXPECT_EQ(KzVtableEntry(&KzInterfaceMgr::ClearTalkers), 12);
}

TEST(KzUiSlotOrder, InventoryManagerHasNoDestructorSlot) {
    // Entry 0 is already an operation here too, so the same care applies to a virtual destructor.
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::Equip), 0);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::SetEquipSlot), 1);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::Unequip), 2);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::ItemInfo), 3);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::Add), 4);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::AddWithSound), 5);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::Find), 6);
    EXPECT_EQ(KzVtableEntry(&KzInventoryMgr::Transfer), 7);
}

TEST(KzUiSlotOrder, ConversationPageAndTalkers) {
    // The overrides must stay in the slots KzPage gave them: 2 and 5 to 8. An override whose
    // signature drifted would get a new slot instead. SetTalker is the page's own addition and
    // follows KzPage's last slot, 8.
    EXPECT_EQ(iSlot(&KzConversationPage::PageType), 2);
    EXPECT_EQ(iSlot(&KzConversationPage::Draw), 5);
    EXPECT_EQ(iSlot(&KzConversationPage::Update), 6);
    EXPECT_EQ(iSlot(&KzConversationPage::OnKey), 7);
    EXPECT_EQ(iSlot(&KzConversationPage::OnCommand), 8);
    EXPECT_EQ(iSlot(&KzConversationPage::SetTalker), 9);
    EXPECT_EQ(iSlot(&KzTalker::Unlink), 1);
    // Slots 6 to 8 depend on what is declared before them, so a virtual added earlier in the
    // animator or its bases moves these three.
    EXPECT_EQ(iSlot(&KzTalkerAnimator::DrawFrame), 6);
    EXPECT_EQ(iSlot(&KzTalkerAnimator::AttachGraphic), 7);
    EXPECT_EQ(iSlot(&KzTalkerAnimator::PortraitGone), 8);
}

// The argument block of the conversation hook keeps its field order.
static_assert(offsetof(KzConversationHookArgs, tree) < offsetof(KzConversationHookArgs, character));
// This check and the one before it fix only the order, which leaves the sizes of tree and
// character free.
static_assert(offsetof(KzConversationHookArgs, character) < offsetof(KzConversationHookArgs, reserved));
// From here the distances are exact: noun starts 4 bytes after reserved, and sequence 6 bytes
// after noun, so 10 after reserved. A field inserted or widened in between stops the build.
static_assert(offsetof(KzConversationHookArgs, noun) == offsetof(KzConversationHookArgs, reserved) + 4);
static_assert(offsetof(KzConversationHookArgs, sequence) == offsetof(KzConversationHookArgs, noun) + 6);

} // namespace
