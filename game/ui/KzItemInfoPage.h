// The item information page: one inventory entry (an item or a spell) with
// its picture, name, description and figures, and what the hero can do with
// it: equip or take off, use, cast, open, drop. Dropping part of a stack asks
// for the amount first. Built by its second constructor, the same page is the
// amount chooser that scene modules open to let the player hand over some of
// an entry; its completion callback then receives the entry that leaves.
//
// Scene modules call the page's operations by slot and set the completion
// callback on the page they get back, so the fields keep their order.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzFramePage.h"

#include <cstdint>

class KzButton;
class KzInventoryItem;
class KzLabel;
class KzNumberField;
class KzPicture;
class KzTextBox;
class Sound;

class KzItemInfoPage : public KzFramePage {
public:
    static constexpr int32_t kFromInventory = -2;
    static constexpr int32_t kAmountMode = -1;
    // The figure rows' labels: captions and values of count, weights and
    // value, two rows of what the item adds to statistics, and the enchanted
    // line.
    static constexpr int32_t kRows = 13;
    // What the action button does.
    enum Action : int32_t { kNone = 0, kEquip = 1, kTakeOff = 2, kCast = 3, kUse = 4, kOpen = 5 };

    // The information page for quick slot 0-8 (the entry is the slot's) or,
    // with -2, for an entry of the inventory page (a quick slot that holds it
    // takes the place of -2).
    KzItemInfoPage(int32_t quickSlot, KzInventoryItem* entry);
    // The amount chooser for an entry.
    explicit KzItemInfoPage(KzInventoryItem* entry);
    // The item's sound fades out and the music comes back.
    ~KzItemInfoPage() override;

    int32_t PageType() override { return kKzPageItemInfo; }
    // The item picture is drawn without advancing, then the elements update
    // (the picture animates through its own update).
    void Update() override;
    // Esc closes the page.
    void OnKey(int32_t key) override;
    // May close the page (every action does).
    int32_t OnCommand(KzElement* element) override;

    // The arrows' repeat step: 1, or 10 after 2 s and 100 after 4 s of
    // holding, on amounts that are multiples of those.
    static void ArrowStep(KzButton* arrow);

    KzCallback completion;
    int32_t quickSlot = kAmountMode;
    int32_t itemId = 0;
    int32_t action = kNone;
    int32_t equipSlot = -1;
    KzInventoryItem* entry = nullptr;
    KzLabel* nameLabel = nullptr;
    KzTextBox* descriptionBox = nullptr;
    KzLabel* rowLabels[kRows] = {};
    KzButton* closeButton = nullptr;
    KzButton* actionButton = nullptr;
    KzButton* dropButton = nullptr;
    KzButton* upArrow = nullptr;
    KzButton* downArrow = nullptr;
    KzNumberField* amountField = nullptr;
    KzPicture* itemPicture = nullptr;
    Sound* itemSound = nullptr;
    int32_t arrowClickTime = 0;

private:
    // What both constructors begin with: the frame picture and the name.
    void AddHeader();
    // The item's picture and its sound (fading up to level).
    void AddItemPicture(double soundLevel);
    void AddFigures();
    void AddActionButton();
    void AddDropButton();
    // The amount choice: drop and cancel buttons, arrows, field.
    void AddAmountChoice();
    void RunAction();
    // The chosen amount leaves the inventory: it is thrown to the floor or
    // handed to the completion callback.
    void Drop();
    void AddRow(int32_t& row, const KzPoint& at, const char* text, int32_t alignment);
};
