/*
 * Runs the two pages on which a player opens a network session or finds and joins one. OnChoice
 * turns each click into a change of connection, fields and lists, and CanAccept decides from these
 * whether Accept may go ahead. Accept opens the session on the carrier of gKzNetMgr, creates this
 * player there, writes the ids and the role into the manager and replaces the page with a session
 * page. If the carrier refuses, the page stays open and shows a notice. The pages keep plain
 * pointers to elements they have added, so a removed element's pointer has to be cleared along
 * with it.
 */
#include "game/net/KzNetHostPage.h"

#include "game/frame/KzGame.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHero.h"
#include "game/world/KzRemoteHero.h"

#include <cstring>

namespace {

constexpr int32_t kHostTitle = 29;
constexpr int32_t kJoinTitle = 30;
constexpr int32_t kFindText = 67;
constexpr int32_t kDialText = 79;
constexpr int32_t kSessionFlags = 64;
constexpr int32_t kSessionTop = 192;
constexpr int32_t kSessionBottom = 431;
// Limits the names that come from the carrier, for sessions and players alike, before they are
// copied.
constexpr size_t kSessionNameMax = 63;
// Where the host page says why its session was not opened.
const KzRect kHostNotice{360, 256, 610, 420};
const KzVector kYellow{1.0, 1.0, 0.0};
const KzVector kWhite{1.0, 1.0, 1.0};
const KzVector kBrown{0.7, 0.5, 0.3};
const char* const kCounts[3] = {"2", "3", "4"};

const char* iText(int32_t noun) {
    return gKzInterfaceMgr->UiText(noun);
}

// The caller must hand the new field to AddElement; nothing here keeps hold of it.
KzTextField* iField(const KzRect& rect, int32_t most) {
    return new KzTextField(rect, most, 0, 2, kWhite);
}

} // namespace

KzNetHostPage::KzNetHostPage() : KzNetConnectPage(kHostTitle) {
    AddElement(new KzLabel(KzPoint{360, 100}, iText(55), 2, kWhite, 0));
    AddElement(new KzLabel(KzPoint{360, 140}, iText(56), 2, kWhite, 0));
    sessionName = iField(KzRect{360, 104, 560, 123}, 16);
    playerName = iField(KzRect{360, 144, 560, 163}, 16);
    AddElement(sessionName);
    AddElement(playerName);
    AddElement(new KzLabel(KzPoint{360, 186}, iText(63), 2, kWhite, 0));
    for (int32_t i = 0; i < 3; ++i) {
        // Box i stands for i + 2 players, an order that Accept relies on when it works out
        // maxPlayers.
        playerCounts[i] = new KzCheckBox(KzPoint{470, 186 + 20 * i}, kCounts[i], 2, kWhite);
        AddElement(playerCounts[i]);
    }
    playerCounts[2]->SetValue(1);
    if (gKzGame->hero != nullptr) {
        playerName->SetText(gKzGame->hero->name.c_str());
    }
    focus = sessionName;
    sessionName->SetFocus(1);
    UpdateOk();
}

// Both names must be filled in, and a modem connection also needs at least one modem that was
// found.
bool KzNetHostPage::CanAccept() const {
    return sessionName->text[0] != 0 && playerName->text[0] != 0 && (chosen != kModem || !modems.empty());
}

// The player count boxes need no code of their own: CheckAmong does the work in the condition, and
// its true result ends the chain. Whatever no branch claims is tried as a modem box.
void KzNetHostPage::OnChoice(KzElement* element) {
    if (element == sessionName || element == playerName) {
        focus = element;
    } else if (CheckAmong(element, {playerCounts[0], playerCounts[1], playerCounts[2]})) {
    } else if (element == connections[kTcpIp] || element == connections[kIpx]) {
        // Leaving the modem connection takes its caption and its list away. The caption's pointer
        // is cleared by hand, because RemoveElement is given a local copy.
        Check(element == connections[kTcpIp] ? kTcpIp : kIpx);
        KzElement* caption = modemCaption;
        RemoveElement(caption);
        modemCaption = nullptr;
        DropModems();
    } else if (element == connections[kModem] && chosen != kModem) {
        Check(kModem);
        modemCaption = new KzLabel(KzPoint{140, 320}, iText(77), 2, kWhite, 0);
        AddElement(modemCaption);
        FindModems();
    } else {
        CheckAmong(element, ModemBoxes());
    }
}

void KzNetHostPage::Accept() {
    if (!CanAccept()) {
        return;
    }
    // The provider comes first, and the checked modem follows only for a modem connection. The
    // sizes count the terminator, so a modem name of 5 letters gives 6. The elements point into
    // the modem's name, which must therefore stay unchanged until Connect has returned.
    std::vector<PlatAddressElement> address{ProviderElement()};
    const KzModemEntry* modem = CheckedModem();
    if (chosen == kModem && modem != nullptr) {
        address.push_back(
            {kPlatAddressModem, static_cast<uint32_t>(modem->name.size() + 1), modem->name.c_str()});
    }
    if (!Connect(address)) {
        ShowNotice(kHostNotice, FailureLines(kPlatCarrierUnavailable));
        return;
    }
    KzNetMgr& net = *gKzNetMgr;
    PlatSessionDesc desc;
    desc.flags = kSessionFlags;
    desc.application = kKzNetApplication;
    // The third box gives 4 and the second gives 3; if neither is checked the limit is 2, the
    // value of the first box.
    desc.maxPlayers = playerCounts[1]->value != 0 ? 3 : playerCounts[2]->value != 0 ? 4 : 2;
    desc.name = sessionName->text;
    PlatPlayerName name;
    name.shortName = name.longName = playerName->text;
    int32_t id = 0;
    // The player is created only in a session that did open, so result holds the first failure and
    // the notice names the step that went wrong.
    int32_t result = net.carrier->Open(desc, kPlatOpenCreate);
    if (result == kPlatCarrierOk) {
        result = net.carrier->CreatePlayer(&id, name, kPlatPlayerServer);
    }
    if (result != kPlatCarrierOk) {
        // A session that opened without its player must not stay behind, so it is closed and the
        // carrier is given up. The next try starts again with Connect.
        net.carrier->Close();
        net.carrier.reset();
        ShowNotice(kHostNotice, FailureLines(result));
        Draw();
        return; // the page stays open for another try
    }
    // The two ids are set apart: ownPlayerId is what the carrier gave out, hostPlayerId is a fixed
    // number. The message checks accept either of them as the host on this machine.
    net.ownPlayerId = id;
    net.hostPlayerId = KzNetMgr::kHostPlayer;
    net.sessionRunning = 1;
    net.lobbyMode = 0;
    net.isHost = 1;
    if (gKzGame->hero != nullptr) {
        gKzGame->hero->playerId = id;
    }
    // Made only now, so the session page starts with the ids and the host role already in place.
    gKzInterfaceMgr->ShowPage(new KzHostSessionPage(), 0);
    gKzInterfaceMgr->ClosePage(this); // gone from here on
}

KzNetJoinPage::KzNetJoinPage() : KzNetConnectPage(kJoinTitle) {
    AddElement(new KzLabel(KzPoint{360, 100}, iText(56), 2, kWhite, 0));
    playerName = iField(KzRect{360, 104, 560, 123}, 16);
    AddElement(playerName);
    findButton = new KzButton(KzPoint{154, 212}, iText(kFindText), 120000, 0, 3);
    AddElement(findButton);
    AddElement(new KzLabel(KzPoint{360, 166}, iText(64), 2, kWhite, 0));
    AddElement(new KzLabel(KzPoint{550, 166}, iText(65), 2, kWhite, 1));
    if (gKzGame->hero != nullptr) {
        playerName->SetText(gKzGame->hero->name.c_str());
    }
    focus = playerName;
    playerName->SetFocus(1);
    // The first search runs as the page opens, without a click. It comes last because the page's
    // name field and button have to exist before the list is filled and the OK state is worked
    // out.
    EnumSessions();
}

KzNetJoinPage::~KzNetJoinPage() = default;

// The rule under the list's captions is painted after the base page, which would otherwise cover
// it.
void KzNetJoinPage::Draw() {
    KzNetConnectPage::Draw();
    gKzGame->FillRect(KzRect{358, 171, 590, 174}, kBrown);
}

// The result points into sessions, so it is valid only until DropSessions or EnumSessions empties
// the list. Sessions that found no row on the page have no box and cannot be chosen.
const KzSessionEntry* KzNetJoinPage::CheckedSession() const {
    for (const KzSessionEntry& session : sessions) {
        if (session.box != nullptr && session.box->value != 0) {
            return &session;
        }
    }
    return nullptr;
}

// A modem connection needs a number and a modem besides the player's name. A session at 3 of 4
// players can be joined, one at 4 of 4 cannot.
bool KzNetJoinPage::CanAccept() const {
    if (playerName->text[0] == 0) {
        return false;
    }
    if (chosen == kModem && (phoneField == nullptr || phoneField->text[0] == 0 || modems.empty())) {
        return false;
    }
    // Without a checked session there is nothing to join.
    const KzSessionEntry* session = CheckedSession();
    return session != nullptr && session->current < session->maximum;
}

// The elements go before the entries, because the boxes point to names stored in those entries.
void KzNetJoinPage::DropSessions() {
    DropNotice(); // it told of the list
    for (KzSessionEntry& session : sessions) {
        KzElement* box = session.box;
        KzElement* players = session.players;
        RemoveElement(box);
        RemoveElement(players);
    }
    sessions.clear();
}

// The pointers are cleared because EnumSessions and OnChoice use them to tell whether the field is
// on the page.
void KzNetJoinPage::DropAddress() {
    KzElement* caption = addressCaption;
    KzElement* field = addressField;
    RemoveElement(caption);
    RemoveElement(field);
    addressCaption = nullptr;
    addressField = nullptr;
}

// The modem caption goes too, since it appears together with the phone field; the modem boxes are
// left to DropModems.
void KzNetJoinPage::DropPhone() {
    KzElement* caption = phoneCaption;
    KzElement* field = phoneField;
    KzElement* modem = modemCaption;
    RemoveElement(caption);
    RemoveElement(field);
    RemoveElement(modem);
    phoneCaption = nullptr;
    phoneField = nullptr;
    modemCaption = nullptr;
}

// Empties the list, connects with the address for the chosen connection, collects the sessions and
// only then builds their rows. When Connect fails the list simply stays empty, and the page shows
// the same notice as after a search without results.
void KzNetJoinPage::EnumSessions() {
    DropSessions();
    std::vector<PlatAddressElement> address{ProviderElement()};
    const char* typed = addressField != nullptr ? addressField->text : "";
    const KzModemEntry* modem = CheckedModem();
    if (chosen == kTcpIp) {
        address.push_back({kPlatAddressInternet, static_cast<uint32_t>(std::strlen(typed) + 1), typed});
    } else if (chosen == kModem && modem != nullptr && phoneField != nullptr) {
        // The modem and the number both point to text held elsewhere, in the modem entry and the
        // phone field, so neither may be changed before Connect returns.
        address.push_back(
            {kPlatAddressModem, static_cast<uint32_t>(modem->name.size() + 1), modem->name.c_str()});
        address.push_back(
            {kPlatAddressPhone, static_cast<uint32_t>(std::strlen(phoneField->text) + 1), phoneField->text});
    }
    if (Connect(address)) {
        PlatSessionDesc query;
        query.application = kKzNetApplication;
        // The callback captures nothing and gets the list through its context pointer. It copies
        // name and numbers into an entry of its own, cuts the name at kSessionNameMax and treats a
        // null name as empty.
        auto each = [](const PlatSessionDesc& desc, void* context) {
            auto& found = *static_cast<std::vector<KzSessionEntry>*>(context);
            KzSessionEntry entry;
            entry.instance = desc.instance;
            const char* name = desc.name != nullptr ? desc.name : "";
            entry.name.assign(name, strnlen(name, kSessionNameMax));
            entry.current = static_cast<int32_t>(desc.currentPlayers);
            entry.maximum = static_cast<int32_t>(desc.maxPlayers);
            found.push_back(std::move(entry));
            return true;
        };
        gKzNetMgr->carrier->EnumSessions(query, each, &sessions);
    }
    // The boxes keep the names by pointer: they are made once the list is
    // complete.
    for (size_t i = 0; i < sessions.size(); ++i) {
        // Rows are 20 apart from 192 down: row 11 lies at 412 and still fits, while row 12 would
        // lie at 432, beyond 431. So at most 12 sessions are shown; later ones stay in the list
        // with a null box.
        const int32_t y = kSessionTop + 20 * static_cast<int32_t>(i);
        if (y > kSessionBottom) {
            break;
        }
        KzSessionEntry& entry = sessions[i];
        // One digit on each side of the slash: 2 players of 4 read "2/4".
        entry.count[0] = static_cast<char>('0' + entry.current);
        entry.count[1] = '/';
        entry.count[2] = static_cast<char>('0' + entry.maximum);
        entry.box = new KzCheckBox(KzPoint{360, y}, entry.name.c_str(), 2, kWhite);
        entry.players = new KzLabel(KzPoint{550, y}, entry.count, 2, kWhite, 1);
        AddElement(entry.box);
        AddElement(entry.players);
    }
    // The first session is checked from the start, so the page can be accepted without a further
    // click if that session has room.
    if (!sessions.empty() && sessions[0].box != nullptr) {
        sessions[0].box->SetValue(1);
    }
    if (sessions.empty()) {
        ShowNotice(NoticeArea(), {{"No game was found.", kYellow}});
    }
    UpdateOk();
}

// The notice starts right below the rows that are shown: three rows put its top at 192 + 60 = 252,
// an empty list puts it at 192.
KzRect KzNetJoinPage::NoticeArea() const {
    int32_t rows = 0;
    for (const KzSessionEntry& session : sessions) {
        rows += session.box != nullptr ? 1 : 0;
    }
    return KzRect{360, kSessionTop + 20 * rows, 600, kSessionBottom + 20};
}

// Handles the click first and then brings the find button in line with the result, since a change
// of connection or typed text can alter its caption and whether it may be pressed.
void KzNetJoinPage::OnChoice(KzElement* element) {
    std::vector<KzCheckBox*> sessionBoxes;
    for (const KzSessionEntry& session : sessions) {
        if (session.box != nullptr) {
            sessionBoxes.push_back(session.box);
        }
    }
    if (element == findButton) {
        EnumSessions();
    } else if (element == playerName || element == addressField || element == phoneField) {
        focus = element;
    } else if (element == connections[kTcpIp] && chosen != kTcpIp) {
        // No search starts here, because the address still has to be typed; the find button starts
        // it. The old sessions go, as they were found over another connection.
        Check(kTcpIp);
        DropPhone();
        DropModems();
        DropSessions();
        addressCaption = new KzLabel(KzPoint{140, 300}, iText(68), 2, kWhite, 0);
        addressField = iField(KzRect{140, 304, 340, 320}, 30);
        AddElement(addressCaption);
        AddElement(addressField);
    } else if (element == connections[kIpx] && chosen != kIpx) {
        Check(kIpx);
        DropAddress();
        DropPhone();
        DropModems();
        // This connection has no address to type, so the search can run at once.
        EnumSessions();
    } else if (element == connections[kModem] && chosen != kModem) {
        // The fields are made before FindModems runs, and here too the search waits for the
        // button, as a number must be entered first.
        Check(kModem);
        DropAddress();
        DropSessions();
        phoneCaption = new KzLabel(KzPoint{140, 270}, iText(76), 2, kWhite, 0);
        phoneField = iField(KzRect{140, 274, 300, 290}, 30);
        modemCaption = new KzLabel(KzPoint{140, 320}, iText(77), 2, kWhite, 0);
        AddElement(phoneCaption);
        AddElement(phoneField);
        AddElement(modemCaption);
        FindModems();
    } else if (!CheckAmong(element, sessionBoxes)) {
        CheckAmong(element, ModemBoxes());
    }
    // Find sessions says Dial while modem is chosen, and needs a number and
    // a modem then.
    const char* findName = iText(chosen == kModem ? kDialText : kFindText);
    // Only as much is compared as the button's name array can hold besides its terminator. A
    // longer caption that was cut short in the button would otherwise look different on each call
    // and have the button rebuilt every time.
    if (std::strncmp(findButton->name, findName, sizeof findButton->name - 1) != 0) {
        KzElement* old = findButton;
        RemoveElement(old);
        findButton = new KzButton(KzPoint{154, 212}, findName, 120000, 0, 3);
        AddElement(findButton);
    }
    const bool canFind =
        chosen != kModem || (phoneField != nullptr && phoneField->text[0] != 0 && !modems.empty());
    // The button is touched only when its state has to change, so repeated calls with the same
    // input leave it alone.
    if (canFind && findButton->held != 0) {
        findButton->Release();
    } else if (!canFind && findButton->held == 0) {
        findButton->Hold();
    }
}

// Opens the session on the carrier that the last search left connected, which is why there is no
// Connect here and why a null carrier ends the call.
void KzNetJoinPage::Accept() {
    const KzSessionEntry* session = CheckedSession();
    KzNetMgr& net = *gKzNetMgr;
    if (!CanAccept() || session == nullptr || net.carrier == nullptr) {
        return;
    }
    PlatSessionDesc desc;
    // The instance tells the carrier which of the sessions found is meant; the name is not needed
    // for that.
    desc.instance = session->instance;
    desc.application = kKzNetApplication;
    PlatPlayerName name;
    name.shortName = name.longName = playerName->text;
    int32_t id = 0;
    int32_t result = net.carrier->Open(desc, kPlatOpenJoin);
    if (result == kPlatCarrierOk) {
        result = net.carrier->CreatePlayer(&id, name, 0);
    }
    if (result != kPlatCarrierOk) {
        // Full, gone or not answering: the list is found again, the page
        // says why and stays open.
        net.carrier->Close();
        // This empties the list, so the session pointer must not be used from here on. The notice
        // follows the search because the search removes notices and may put up its own, and
        // because NoticeArea needs the new number of rows.
        EnumSessions();
        ShowNotice(NoticeArea(), FailureLines(result));
        Draw();
        return;
    }
    net.ownPlayerId = id;
    net.hostPlayerId = KzNetMgr::kHostPlayer;
    // Set before the players are listed below, so that FindPlayer recognises this player's own id
    // and no remote hero is made for it.
    if (gKzGame->hero != nullptr) {
        gKzGame->hero->playerId = id;
    }
    auto each = [](int32_t player, const PlatPlayerName& who, void*) {
        // Players who already have a record are skipped, so nobody gets a second hero. The others
        // receive one with a name that is limited in length and may be empty.
        if (gKzNetMgr->FindPlayer(player) == nullptr) {
            auto* hero = new KzRemoteHero(player);
            const char* text = who.shortName != nullptr ? who.shortName : "";
            hero->name.assign(text, strnlen(text, kSessionNameMax));
        }
        return true;
    };
    net.carrier->EnumPlayers(each, nullptr);
    net.sessionRunning = 1;
    net.lobbyMode = 0;
    net.isHost = 0;
    gKzInterfaceMgr->ShowPage(new KzJoinSessionPage(), 0);
    gKzInterfaceMgr->ClosePage(this); // gone from here on
}
