// The session screens between opening a session and the start of play: the
// host's (with Start) and a joining player's. Each shows up to three player
// rows (name, the world transfer's progress, the last chat line the player
// sent) and a chat field with Send. The manager drives the rows through
// KzSessionScreen while the screen is its current one.
#pragma once

#include "game/net/KzNetMgr.h"
#include "game/ui/KzPage.h"

#include <string>

class KzButton;
class KzLabel;
class KzPlainTextField;
class KzProgressBar;
class KzTextBox;

// The network music (70101), kept in the manager while the network pages
// replace one another: started faded in (unless it plays already), or
// faded out and let go.
void KzStartNetworkMusic();
void KzStopNetworkMusic();

class KzSessionPage : public KzPage, public KzSessionScreen {
public:
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kMostText = 128;

    struct Row {
        KzPlayerCharacter* record = nullptr;
        KzLabel* name = nullptr;
        KzProgressBar* bar = nullptr;
        KzTextBox* chat = nullptr;
    };

    ~KzSessionPage() override;

    void AddRow(KzPlayerCharacter* record) override;
    void RemoveRow(KzPlayerCharacter* record) override;
    void SetRowText(KzPlayerCharacter* record, const char* text) override;
    int32_t TotalObjects() const override { return total; }
    void SetTotalObjects(int32_t count) override { total = count; }

    void Draw() override;
    // Enter with a line in the chat field sends it.
    void OnKey(int32_t key) override;

    Row rows[kRows];
    int32_t total = 1;
    KzButton* cancelButton = nullptr;
    KzButton* sendButton = nullptr;
    KzPlainTextField* chatField = nullptr;

protected:
    // The elements both screens share; title is the text of the title.
    explicit KzSessionPage(int32_t title);
    // Send and the bars of the rows, then the elements; each screen says
    // what its bars show.
    void UpdateRows(bool hostView);
    void SendChat();
    Row* RowOf(const KzPlayerCharacter* record);

private:
    // One trace line of the rows' names and bars (and Start), when it is
    // not the line traced last.
    void TraceRows();
    std::string tracedRows;
};

class KzHostSessionPage final : public KzSessionPage {
public:
    // The manager's host screen from now on; the own hero has the first row.
    KzHostSessionPage();
    ~KzHostSessionPage() override;
    // Start is usable once no player is still being sent the world.
    void Update() override;
    int32_t OnCommand(KzElement* element) override;

    KzButton* startButton = nullptr;
};

class KzJoinSessionPage final : public KzSessionPage {
public:
    KzJoinSessionPage();
    ~KzJoinSessionPage() override;
    void Update() override;
    int32_t OnCommand(KzElement* element) override;
};

// A notice of network play on picture 120042 with OK, which Enter presses.
class KzNetNoticePage : public KzPage {
public:
    void OnKey(int32_t key) override;

    KzButton* okButton = nullptr;

protected:
    KzNetNoticePage();
};

// The host has left: OK quits the game. The same notice, with its own
// text, tells of a connection to the host that was lost.
class KzHostLeftPage final : public KzNetNoticePage {
public:
    // The interface's text of the host leaving, or the text given.
    explicit KzHostLeftPage(const char* text = nullptr);
    int32_t OnCommand(KzElement* element) override;
};

// The host runs another version: OK leaves the session.
class KzVersionPage final : public KzNetNoticePage {
public:
    explicit KzVersionPage(const char* message);
    int32_t OnCommand(KzElement* element) override;
};
