// The other players of a network game with their ping times: a ping goes to
// each of them every five seconds, and each reply's measured time shows in
// the player's row ("--" until the first one).
#pragma once

#include "game/ui/KzPage.h"

class KzButton;
class KzLabel;

class KzPlayersPage : public KzPage {
public:
    // Rows shown; further players are not listed.
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kPingPeriod = 5000; // ms

    KzPlayersPage();
    // The network manager's players-page flag goes back to 0.
    ~KzPlayersPage() override;

    // The pings and their times, then the page with its header lines.
    void Update() override;
    // Enter and Esc close.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // The rows anew from the network manager's remote heroes.
    void BuildRows();

    KzLabel* nameLabels[kRows] = {};
    KzLabel* timeLabels[kRows] = {};
    KzButton* closeButton = nullptr;
    int32_t lastPingTime = 0;
};
