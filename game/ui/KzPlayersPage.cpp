/*
 * Lists the players of a network game with their ping times. BuildRows makes the labels while
 * walking the network manager's players, and Update walks them again, so the row number is the
 * only link between a player and its labels. Update either sends pings or collects the answers
 * left in pingTime, not both in one frame. Outside a network game the page has just its
 * background, headings and close button.
 */
#include "game/ui/KzPlayersPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "game/frame/KzTrace.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzPlayerCharacter.h"

namespace {

constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kGreen{0.0, 1.0, 0.0};
constexpr KzVector kLine{0.7, 0.5, 0.3};
constexpr KzRect kHeaderLines[] = {{178, 193, 260, 196}, {336, 193, 384, 196}, {400, 193, 448, 196}};

} // namespace

KzPlayersPage::KzPlayersPage() {
    KzGraphic* const picture = LoadBackground(120042);
    // The picture is placed before its rectangle is read, as the page takes its own rect from it.
    picture->x = 150;
    picture->y = 150;
    rect = picture->GetRect();
    closeButton = new KzButton(KzPoint{372, 274}, gKzInterfaceMgr->UiText(154), 120000, 0, 3);
    AddElement(closeButton);
    AddElement(new KzLabel(KzPoint{180, 188}, gKzInterfaceMgr->UiText(15), 2, kWhite, 0));
    AddElement(new KzLabel(KzPoint{360, 188}, gKzInterfaceMgr->UiText(4), 2, kWhite, 1));
    AddElement(new KzLabel(KzPoint{424, 188}, gKzInterfaceMgr->UiText(16), 2, kWhite, 1));
    if (KzNetworkGame()) {
        BuildRows();
        gKzNetMgr->playersPage = 1;
    }
}

KzPlayersPage::~KzPlayersPage() {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->playersPage = 0;
    }
}

void KzPlayersPage::BuildRows() {
    for (int32_t row = 0; row < kRows; ++row) {
        delete nameLabels[row];
        delete timeLabels[row];
        // Slots without a player stay null, which Update tests for.
        nameLabels[row] = timeLabels[row] = nullptr;
    }
    int32_t row = 0;
    gKzNetMgr->ForEachPlayer([this, &row](const KzPlayerCharacter* player) {
        if (row >= kRows) {
            return;
        }
        // Rows lie 13 pixels apart: row 2 is at 210 + 26 = 236.
        const int32_t y = 210 + 13 * row;
        nameLabels[row] = new KzLabel(KzPoint{180, y}, player->name.c_str(), 5, kGreen, 0);
        timeLabels[row] = new KzLabel(KzPoint{424, y}, "--", 5, kGreen, 1);
        AddElement(nameLabels[row]);
        AddElement(timeLabels[row]);
        ++row;
    });
}

void KzPlayersPage::Update() {
    if (KzNetworkGame()) {
        const int32_t now = gKzGame->gameClock;
        // lastPingTime starts at 0, so the first ping goes out once the game clock has passed
        // 5000.
        const bool ping = now - lastPingTime > kPingPeriod;
        if (ping) {
            lastPingTime = now;
        }
        int32_t row = 0;
        gKzNetMgr->ForEachPlayer([this, ping, &row](KzPlayerCharacter* player) {
            if (player->playerId != gKzNetMgr->ownPlayerId) {
                if (ping) {
                    gKzNetMgr->SendPing(player->playerId);
                } else if (player->pingTime > 0) {
                    if (row < kRows && timeLabels[row] != nullptr) {
                        char digits[16];
                        IntToText(player->pingTime, digits, sizeof digits);
                        timeLabels[row]->SetLabelText(digits);
                        KzTrace("ping %s %s", player->name.c_str(), digits);
                    }
                    // Zero marks the time as taken, so one answer is shown and traced once;
                    // players past the last row are cleared too.
                    player->pingTime = 0;
                }
            }
            // Counted for each player walked, pinged or not, to stay in step with BuildRows.
            ++row;
        });
    }
    Draw();
    // Drawn after the page, whose background would otherwise cover the lines.
    for (const KzRect& line : kHeaderLines) {
        gKzGame->FillRect(line, kLine);
    }
}

void KzPlayersPage::OnKey(int32_t key) {
    // Only the low byte is compared, so 0x10D also counts as 13.
    const int32_t low = key & 0xFF;
    if (low == 13 || low == 27) {
        gKzInterfaceMgr->CloseTopPage();
    }
}

int32_t KzPlayersPage::OnCommand(KzElement* element) {
    if (element == closeButton) {
        gKzInterfaceMgr->CloseTopPage();
        return 1;
    }
    return 0;
}
