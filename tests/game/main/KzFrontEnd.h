// The running game for the pages before and around play: the live game with
// the sample package as well (the start screens wait for packages), and
// presses on elements, keys and frames as a player gives them.
#pragma once

#include "tests/game/main/KzLiveGame.h"

#include "game/ui/KzButton.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPage.h"

#include <filesystem>
#include <string>

class KzFrontEnd : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        std::filesystem::copy_file(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA/SAMPLE.SPK",
                                   host.dir / "install/DATA/SAMPLE.SPK");
        // The yard's package sorts first, so its rooms win over the sample
        // set's as its loose files do.
        std::filesystem::copy_file(std::string(TVX_YARD_DATA_DIR) + "/DATA/0YARD.SPK",
                                   host.dir / "install/DATA/0YARD.SPK");
    }

    KzInterfaceMgr& Ui() { return *gKzInterfaceMgr; }
    template <typename P> P* Top() { return dynamic_cast<P*>(gKzInterfaceMgr->currentPage); }

    void ClickAt(const KzPoint& at) {
        game->OnMouseDown(at);
        game->OnMouseUp(at);
    }
    static KzPoint Centre(const KzRect& r) { return KzPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void Click(const KzButton* button) { ClickAt(Centre(button->hitRect)); }
    void Click(const KzNumberField* field) { ClickAt(Centre(field->rect)); }
    void Click(const KzLabel* label) { ClickAt(Centre(label->textRect)); }
    void Key(int32_t key) { game->OnKey(key); }
    void Type(const std::string& text) {
        for (const char c : text) {
            game->OnKey(static_cast<unsigned char>(c));
        }
    }
    // Esc in play opens the game menu.
    KzGameMenuPage* OpenMenu() {
        Key(27);
        return Top<KzGameMenuPage>();
    }
    // The hero carries this much money (item 101191).
    void SetPurse(int32_t purse) {
        KzInventoryMgr* inventory = gKzInventoryMgr;
        const KzInventoryItem* money = inventory->Find(KzInventoryMgr::kMoney, KzInventoryMgr::kHero);
        inventory->Add(KzInventoryMgr::kMoney, purse - (money != nullptr ? money->count : 0),
                       KzInventoryMgr::kHero);
    }
    // The interface text (n, 0, 0, 1).
    std::string UiText(int32_t n) { return gKzInterfaceMgr->UiText(n); }
};
