/*
 * Runs the host's and the joiner's waiting screens and the two notices that end or leave a
 * session. A session screen registers itself as the manager's current screen when built; the
 * manager then adds, removes and captions rows through it, while Update copies each record's
 * transfer progress into its bar. Commands go back to the manager as chat, the start message or
 * the end of the session. Closing a page destroys it, so handlers close first and afterwards work
 * only through the manager, never through page members.
 */
#include "game/net/KzSessionPage.h"

#include <vector>

#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzTrace.h"
#include "game/frame/Sound.h"
#include "game/net/KzNetMessages.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzProgressBar.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldMgr.h"

#include <vector>

namespace {

constexpr int32_t kBackground = 160000;
constexpr int32_t kNoticeBackground = 120042;
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kMusic = 70101;
constexpr int32_t kHostTitle = 29;
constexpr int32_t kJoinTitle = 30;
constexpr int32_t kOkText = 1;
constexpr int32_t kCancelText = 2;
constexpr int32_t kSendText = 17;
constexpr int32_t kHostLeftText = 73;
const KzVector kWhite{1.0, 1.0, 1.0};
const KzVector kBrown{0.7, 0.5, 0.3};
const KzRect kBars[] = {{280, 29, 360, 32}, {30, 75, 176, 78}};

// Needs the interface manager, so no page here can be built before it exists.
const char* iText(int32_t noun) {
    return gKzInterfaceMgr->UiText(noun);
}

KzButton* iButton(KzPage& page, const KzPoint& at, const char* name) {
    auto* button = new KzButton(at, name, kButtonPicture, 0, 3);
    page.AddElement(button);
    return button;
}

// A button that takes no presses while it may not be used.
void iUsable(KzButton* button, bool usable) {
    // Acts only on a change of state, since each Update asks again; a button already held is not
    // held a second time.
    if (usable && button->held != 0) {
        button->Release();
    } else if (!usable && button->held == 0) {
        button->Hold();
    }
}

} // namespace

void KzStartNetworkMusic() {
    // The music of the page before goes on (host page, then host screen).
    if (gKzNetMgr == nullptr || gKzNetMgr->music != nullptr) {
        return;
    }
    try {
        auto* music = new Sound(kMusic, 1);
        music->Channel().keep = 1;
        music->SetLoops(-1);
        music->Play();
        music->FadeIn(2000);
        // Stored last, so if making or starting the sound throws, the field stays null and a later
        // call tries again.
        gKzNetMgr->music = music;
    } catch (...) {
        // No sound: the pages work without their music.
    }
}

void KzStopNetworkMusic() {
    if (gKzNetMgr == nullptr || gKzNetMgr->music == nullptr) {
        return;
    }
    Sound* music = gKzNetMgr->music;
    // Cleared before the fade, so a start during the half second of fading makes a new sound
    // instead of taking this one for music that still plays.
    gKzNetMgr->music = nullptr;
    music->Channel().keep = 0;
    music->FadeTo(0.0, 500, 1);
}

KzSessionPage::KzSessionPage(int32_t title) {
    LoadBackground(kBackground);
    rect = KzRect{0, 0, 640, 480};
    AddElement(new KzLabel(KzPoint{320, 24}, iText(title), 2, kWhite, 1));
    cancelButton = iButton(*this, KzPoint{420, 440}, iText(kCancelText));
    AddElement(new KzLabel(KzPoint{32, 70}, "Players in game", 2, kWhite, 0));
    chatField = new KzPlainTextField(KzRect{32, 386, 288, 430}, kMostText, 2, kBrown);
    AddElement(chatField);
    sendButton = iButton(*this, KzPoint{116, 440}, iText(kSendText));
    focus = chatField;
    chatField->SetFocus(1);
}

KzSessionPage::~KzSessionPage() {
    // Another page may have registered itself before this one is destroyed; its registration must
    // survive, so the pointer is cleared only if it is still this page.
    if (gKzNetMgr != nullptr && gKzNetMgr->screen == this) {
        gKzNetMgr->screen = nullptr;
    }
    KzStopNetworkMusic();
}

KzSessionPage::Row* KzSessionPage::RowOf(const KzPlayerCharacter* record) {
    for (Row& row : rows) {
        // Free rows have a null record, so without the second test a null argument would match the
        // first free row.
        if (row.record == record && record != nullptr) {
            return &row;
        }
    }
    return nullptr;
}

// Takes the first free row. A null record, one already listed, or a fourth player changes nothing,
// so callers may offer the same record twice. Rows are 64 pixels apart: the second (i = 1) has its
// name at y 188, its bar at 196 and its chat box from 176 to 192.
void KzSessionPage::AddRow(KzPlayerCharacter* record) {
    if (record == nullptr || RowOf(record) != nullptr) {
        return;
    }
    for (int32_t i = 0; i < kRows; ++i) {
        Row& row = rows[i];
        if (row.record != nullptr) {
            continue;
        }
        row.record = record;
        row.name = new KzLabel(KzPoint{32, 124 + 64 * i}, record->name.c_str(), 2, kWhite, 0);
        row.bar = new KzProgressBar(KzPoint{32, 132 + 64 * i}, total);
        row.chat = new KzTextBox(KzRect{232, 112 + 64 * i, 600, 128 + 64 * i}, "", 2, kWhite, 0);
        AddElement(row.name);
        AddElement(row.bar);
        AddElement(row.chat);
        return;
    }
}

// Frees the row's three elements and resets it, so the next AddRow can reuse the gap; the other
// rows keep their places. It must run before the record itself goes away, because UpdateRows reads
// every listed record.
void KzSessionPage::RemoveRow(KzPlayerCharacter* record) {
    Row* row = RowOf(record);
    if (row == nullptr) {
        return;
    }
    delete row->name;
    delete row->bar;
    delete row->chat;
    *row = Row{};
    Draw();
}

void KzSessionPage::SetRowText(KzPlayerCharacter* record, const char* text) {
    Row* row = RowOf(record);
    if (row == nullptr || text == nullptr) {
        return;
    }
    // Text longer than the box's array is cut and still terminated, and the fixed format keeps
    // percent signs in a chat line from being read as directives.
    snprintf(row->chat->text, sizeof row->chat->text, "%s", text);
    Draw();
}

void KzSessionPage::Draw() {
    // The page draws first, so that the two brown lines under the title and the player heading are
    // not painted over by the background.
    KzPage::Draw();
    for (const KzRect& bar : kBars) {
        gKzGame->FillRect(bar, kBrown);
    }
}

void KzSessionPage::OnKey(int32_t key) {
    // Only the low byte is compared, so bits above it do not stop Enter from being recognised.
    // With an empty field, Enter goes on to the page like other keys.
    if ((key & 0xFF) == 13 && chatField->text[0] != 0) {
        SendChat();
        return;
    }
    KzPage::OnKey(key);
}

void KzSessionPage::SendChat() {
    gKzNetMgr->SendText(chatField->text, KzNetMgr::kToAll);
    // Emptying the field also makes the next Update hold the Send button.
    chatField->SetText("");
    Draw();
}

// On the host, a player still being sent the world shows its counter and everyone else a full bar;
// on a joiner, each row shows the counter. With a total of 400 and a counter of 100, the host's
// bar reads 100/400 during the transfer and 400/400 once worldTransfer is zero.
void KzSessionPage::UpdateRows(bool hostView) {
    for (Row& row : rows) {
        if (row.record == nullptr) {
            continue;
        }
        // Set again each time because SetTotalObjects can change the total after the bar was made.
        row.bar->maximum = total;
        const bool sending = hostView && row.record->worldTransfer != 0;
        row.bar->value = hostView && !sending ? total : row.record->transferCounter;
    }
    iUsable(sendButton, chatField->text[0] != 0);
    UpdateElements();
    Draw();
    if (KzTracing()) {
        TraceRows();
    }
}

// Builds a line such as "session 2 held A 400/400 B 100/400", with "-" in place of the button's
// state on a joiner's screen. It is compared with the last one because Update would otherwise
// trace the same line again and again.
void KzSessionPage::TraceRows() {
    std::string bars;
    int32_t count = 0;
    for (const Row& row : rows) {
        if (row.record != nullptr) {
            bars += " " + row.record->name + " " + std::to_string(row.bar->value) + "/" +
                    std::to_string(row.bar->maximum);
            ++count;
        }
    }
    const auto* host = dynamic_cast<const KzHostSessionPage*>(this);
    const KzButton* start = host != nullptr ? host->startButton : nullptr;
    const std::string line = "session " + std::to_string(count) +
                             (start == nullptr   ? " -"
                              : start->held != 0 ? " held"
                                                 : " usable") +
                             bars;
    if (line != tracedRows) {
        tracedRows = line;
        KzTrace("%s", line.c_str());
    }
}

// The order matters: the open flag and the screen pointer are set before players are welcomed,
// because WelcomePlayer works on the open host screen, and the total is counted before AddRow,
// which gives it to the new bar.
KzHostSessionPage::KzHostSessionPage() : KzSessionPage(kHostTitle) {
    KzNetMgr& net = *gKzNetMgr;
    net.hostScreenOpen = 1;
    net.screen = this;
    total = gKzWorldMgr != nullptr ? gKzWorldMgr->CountObjects() : 0;
    startButton = iButton(*this, KzPoint{530, 440}, "Start");
    KzStartNetworkMusic();
    AddRow(gKzGame->hero);
    // Players the session already has (a lobby's, made while the hero was
    // being created) are welcomed as those that join later.
    std::vector<KzPlayerCharacter*> known;
    // Players are gathered first and welcomed after the walk, because a welcome can end in a
    // player's leave and so may alter the list being walked.
    net.ForEachPlayer([&known, &net](KzPlayerCharacter* record) {
        if (record != gKzGame->hero && record->playerId != net.ownPlayerId) {
            known.push_back(record);
        }
    });
    for (KzPlayerCharacter* record : known) {
        net.WelcomePlayer(record);
    }
}

KzHostSessionPage::~KzHostSessionPage() {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->hostScreenOpen = 0;
    }
}

// Looks at all player records, not just the listed rows, so a transfer to a player without a row
// holds Start too.
void KzHostSessionPage::Update() {
    bool sending = false;
    gKzNetMgr->ForEachPlayer(
        [&sending](const KzPlayerCharacter* record) { sending = sending || record->worldTransfer != 0; });
    iUsable(startButton, !sending);
    UpdateRows(true);
}

int32_t KzHostSessionPage::OnCommand(KzElement* element) {
    KzNetMgr* const net = gKzNetMgr;
    if (element == startButton) {
        gKzInterfaceMgr->ClosePage(this); // gone from here on
        EnterGameWorld(0);
        // The start message is nothing but its type, which Send writes into these four bytes.
        uint8_t start[4] = {};
        net->Send(KzNetMgr::kToAll, kKzMsgStartPlay, 1, start, sizeof start);
        return 1;
    }
    if (element == cancelButton) {
        gKzInterfaceMgr->ClosePage(this);
        net->EndSession();
        return 1;
    }
    if (element == sendButton) {
        SendChat();
        return 1;
    }
    return 0;
}

KzJoinSessionPage::KzJoinSessionPage() : KzSessionPage(kJoinTitle) {
    KzNetMgr& net = *gKzNetMgr;
    net.joinScreenOpen = 1;
    net.screen = this;
    if (gKzGame->hero != nullptr) {
        // The own bar begins empty: the total is 1 until SetTotalObjects gives the real number, so
        // it reads 0/1 at first.
        gKzGame->hero->transferCounter = 0;
    }
    AddRow(gKzGame->hero);
    // Those already in the session (the host first) are listed too.
    net.ForEachPlayer([this](KzPlayerCharacter* record) { AddRow(record); });
}

KzJoinSessionPage::~KzJoinSessionPage() {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->joinScreenOpen = 0;
    }
}

void KzJoinSessionPage::Update() {
    UpdateRows(false);
}

// There is no Start here: the manager's startPlay callback closes this page when play begins.
int32_t KzJoinSessionPage::OnCommand(KzElement* element) {
    if (element == cancelButton) {
        KzNetMgr* const net = gKzNetMgr;
        gKzInterfaceMgr->ClosePage(this);
        net->EndSession();
        return 1;
    }
    if (element == sendButton) {
        SendChat();
        return 1;
    }
    return 0;
}

KzNetNoticePage::KzNetNoticePage() {
    KzGraphic* picture = LoadBackground(kNoticeBackground);
    // Moved before GetRect is read, so the page's rectangle matches the picture's final place.
    picture->x = 150;
    picture->y = 150;
    rect = picture->GetRect();
    okButton = iButton(*this, KzPoint{274, 274}, iText(kOkText));
}

void KzNetNoticePage::OnKey(int32_t key) {
    if ((key & 0xFF) == 13) {
        // Reaches the derived page's handler, which may destroy this page, so nothing of it is
        // touched afterwards.
        OnCommand(okButton);
        return;
    }
    KzPage::OnKey(key);
}

KzHostLeftPage::KzHostLeftPage(const char* text) {
    AddElement(new KzLabel(KzPoint{320, 200}, text != nullptr ? text : iText(kHostLeftText), 2, kWhite, 1));
}

int32_t KzHostLeftPage::OnCommand(KzElement* element) {
    if (element == okButton) {
        // Only sets the quit flag; the page is not closed here.
        gKzGame->quit = 1;
        return 1;
    }
    return 0;
}

KzVersionPage::KzVersionPage(const char* message) {
    AddElement(new KzTextBox(KzRect{200, 180, 440, 250}, message, 2, kWhite, 0));
}

int32_t KzVersionPage::OnCommand(KzElement* element) {
    if (element != okButton) {
        return 0;
    }
    KzNetMgr* const net = gKzNetMgr;
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    // The player id is read from the manager, which outlives the closed page.
    net->LeaveSession(net->ownPlayerId);
    return 1;
}
