// The page on which a host names its session and chooses the number of
// players, and the page on which a joiner finds a session at the address it
// types and joins it.
#pragma once

#include "game/net/KzNetConnectPage.h"

class KzNetHostPage final : public KzNetConnectPage {
public:
    KzNetHostPage();

    KzTextField* sessionName = nullptr;
    KzCheckBox* playerCounts[3] = {}; // 2, 3 and 4 players

private:
    bool CanAccept() const override;
    void Accept() override;
    void OnChoice(KzElement* element) override;
};

class KzNetJoinPage final : public KzNetConnectPage {
public:
    KzNetJoinPage();
    ~KzNetJoinPage() override;
    void Draw() override;
    // Rebuilds the session list from the chosen connection.
    void EnumSessions();

    KzButton* findButton = nullptr;
    KzLabel* addressCaption = nullptr;
    KzTextField* addressField = nullptr;
    KzLabel* phoneCaption = nullptr;
    KzTextField* phoneField = nullptr;
    std::vector<KzSessionEntry> sessions;

private:
    bool CanAccept() const override;
    void Accept() override;
    void OnChoice(KzElement* element) override;
    void DropSessions();
    void DropAddress();
    void DropPhone();
    const KzSessionEntry* CheckedSession() const;
    // Below the sessions listed.
    KzRect NoticeArea() const;
};
