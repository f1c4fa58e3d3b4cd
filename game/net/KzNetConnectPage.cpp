/*
 * Runs the common half of the host and join pages: the connection choice, the modem list, the
 * notices and the state of OK. Keys and clicks come in through OnKey and OnCommand; what is
 * neither OK nor Cancel goes to the fields or to the derived page's OnChoice, and UpdateOk then
 * asks CanAccept again. Connect builds an address from the chosen provider and leaves a new
 * carrier in the manager, which FindModems then questions for its modems.
 */
#include "game/net/KzNetConnectPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzTrace.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzUdpTransport.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"

#include <algorithm>
#include <cstring>

const PlatGuid kKzNetApplication = {
    {0x5A, 0x7E, 0x3C, 0x91, 0x0B, 0x4D, 0x48, 0xE2, 0x9F, 0x16, 0x2C, 0x70, 0xD3, 0x85, 0x41, 0xB6}};

namespace {

constexpr int32_t kBackground = 160000;
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kConnectionTexts[3] = {58, 59, 60};
constexpr int32_t kModemCaptionText = 77;
constexpr int32_t kModemTop = 344;
// Top of the last modem row, not its lower edge: rows at 344, 364 and so on up to 484 make eight
// at most.
constexpr int32_t kModemBottom = 484;
const KzVector kWhite{1.0, 1.0, 1.0};
const KzVector kBrown{0.7, 0.5, 0.3};
const KzVector kYellow{1.0, 1.0, 0.0};
constexpr int32_t kNoticeLineHeight = 48;
// Indexed by Connection, as are the texts above and the check boxes, so all of them must keep the
// enum's order.
const PlatGuid* const kProviders[3] = {&kPlatProviderTcpIp, &kPlatProviderIpx, &kPlatProviderModem};

} // namespace

KzNetConnectPage::KzNetConnectPage(int32_t title) {
    KzGame& game = *gKzGame;
    game.ClearRect(KzRect{0, 0, 640, 480});
    game.UpdateDisplay();
    LoadBackground(kBackground);
    rect = KzRect{0, 0, 640, 480};
    AddElement(new KzLabel(KzPoint{320, 24}, gKzInterfaceMgr->UiText(title), 2, kWhite, 1));
    okButton = new KzButton(KzPoint{530, 440}, gKzInterfaceMgr->UiText(1), kButtonPicture, 0, 3);
    cancelButton = new KzButton(KzPoint{420, 440}, gKzInterfaceMgr->UiText(2), kButtonPicture, 0, 3);
    AddElement(okButton);
    AddElement(cancelButton);
    AddElement(new KzLabel(KzPoint{200, 100}, gKzInterfaceMgr->UiText(62), 2, kWhite, 1));
    for (int32_t i = 0; i < 3; ++i) {
        connections[i] = new KzCheckBox(KzPoint{150, 126 + 20 * i},
                                        gKzInterfaceMgr->UiText(kConnectionTexts[i]), 2, kWhite);
        AddElement(connections[i]);
    }
    // Matches the initial value of chosen; the box is set directly because nothing has called
    // Check yet.
    connections[kIpx]->SetValue(1);
    KzStartNetworkMusic();
}

KzNetConnectPage::~KzNetConnectPage() = default;

void KzNetConnectPage::Draw() {
    KzPage::Draw();
    gKzGame->FillRect(KzRect{280, 29, 360, 32}, kBrown);
    gKzGame->FillRect(KzRect{140, 105, 260, 108}, kBrown);
    // This bar lies just above the first modem row at 344, so it is drawn only while the modem
    // connection is chosen.
    if (chosen == kModem) {
        gKzGame->FillRect(KzRect{140, 325, 265, 328}, kBrown);
    }
}

bool KzNetConnectPage::OkUsable() const {
    return okButton->held == 0;
}

void KzNetConnectPage::OnKey(int32_t key) {
    // Only the low byte is compared, so Enter and Esc are recognised whatever the higher bits of
    // the key hold.
    const int32_t low = key & 0xFF;
    if (low == 13) {
        if (OkUsable()) {
            Accept();
        }
        // Enter is used up even while OK is held. Returning here also keeps members from being
        // touched after Accept, which may have replaced the page.
        return;
    }
    if (low == 27) {
        Cancel();
        return;
    }
    KzPage::OnKey(key);
    UpdateOk();
}

int32_t KzNetConnectPage::OnCommand(KzElement* element) {
    if (element == okButton) {
        Accept();
    } else if (element == cancelButton) {
        Cancel();
    } else {
        // Only this branch goes on using the page; after Cancel it no longer exists, and Accept
        // may have closed it too.
        OnChoice(element);
        UpdateOk();
        Draw();
    }
    return 1;
}

void KzNetConnectPage::Cancel() {
    KzStopNetworkMusic();
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    gKzInterfaceMgr->SwitchScreen(0);
}

void KzNetConnectPage::UpdateOk() {
    const bool usable = CanAccept();
    // Hold and Release are called only when the state changes, so this can run after each key or
    // click without repeating either.
    if (usable && okButton->held != 0) {
        okButton->Release();
    } else if (!usable && okButton->held == 0) {
        okButton->Hold();
    }
}

void KzNetConnectPage::Check(Connection connection) {
    chosen = connection;
    for (int32_t i = 0; i < 3; ++i) {
        connections[i]->SetValue(i == connection ? 1 : 0);
    }
}

PlatAddressElement KzNetConnectPage::ProviderElement() const {
    // The element points at the provider's bytes instead of copying them; those are constants, so
    // it stays valid after this returns.
    return PlatAddressElement{kPlatAddressProvider, 16, kProviders[chosen]->bytes};
}

bool KzNetConnectPage::Connect(const std::vector<PlatAddressElement>& elements) {
    KzNetMgr& net = *gKzNetMgr;
    // The old carrier goes before a new one is made, so a failed attempt does not bring it back:
    // every false return leaves the manager without a carrier.
    net.carrier.reset();
    if (net.front.makeCarrier == nullptr) {
        return false;
    }
    net.carrier = net.front.makeCarrier();
    uint32_t size = 0;
    // With no buffer this call only yields the size; the second one, below, fills a buffer of that
    // size and is the one whose result counts.
    PlatAddressBuilder::CreateCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()),
                                              nullptr, &size);
    std::vector<uint8_t> address(size);
    if (net.carrier == nullptr ||
        PlatAddressBuilder::CreateCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()),
                                                  address.data(), &size) != kPlatCarrierOk ||
        net.carrier->InitializeConnection(address.data(), size, 0) != kPlatCarrierOk) {
        net.carrier.reset();
        return false;
    }
    return true;
}

void KzNetConnectPage::FindModems() {
    // The old rows go first, so a failed connection or address query leaves the list empty.
    DropModems();
    if (!Connect({ProviderElement()})) {
        return;
    }
    PlatCarrier& carrier = *gKzNetMgr->carrier;
    uint32_t size = 0;
    carrier.GetPlayerAddress(0, nullptr, &size);
    std::vector<uint8_t> address(size);
    if (size == 0 || carrier.GetPlayerAddress(0, address.data(), &size) != kPlatCarrierOk) {
        return;
    }
    // The modem element holds zero-terminated names ended by an empty one.
    auto each = [](const PlatGuid& kind, uint32_t length, const void* data, void* context) {
        if (!(kind == kPlatAddressModem)) {
            return true;
        }
        auto& page = *static_cast<KzNetConnectPage*>(context);
        const char* at = static_cast<const char*>(data);
        const char* end = at + length;
        while (at < end && *at != 0) {
            const size_t n = strnlen(at, static_cast<size_t>(end - at));
            const int32_t y = kModemTop + 20 * static_cast<int32_t>(page.modems.size());
            // A name that reaches the end of the data without its zero is dropped, and so is a
            // ninth name, whose row would be at 504. The names already taken stay.
            if (y > kModemBottom || at + n == end) {
                return false;
            }
            KzModemEntry entry{std::string(at, n), nullptr};
            page.modems.push_back(std::move(entry));
            // Steps over the name and its zero: in "AB", zero, "C", zero, zero, the second name is
            // found at offset 3, and the zero at offset 5 ends the loop.
            at += n + 1;
        }
        return false;
    };
    PlatAddressBuilder::EnumAddress(each, address.data(), size, this);
    for (size_t i = 0; i < modems.size(); ++i) {
        modems[i].box = new KzCheckBox(KzPoint{140, kModemTop + 20 * static_cast<int32_t>(i)},
                                       modems[i].name.c_str(), 2, kWhite);
        AddElement(modems[i].box);
    }
    if (!modems.empty()) {
        modems[0].box->SetValue(1);
    }
}

void KzNetConnectPage::DropModems() {
    for (KzModemEntry& modem : modems) {
        // RemoveElement needs a reference to a KzElement pointer, so it clears this copy. The
        // entry keeps a dead pointer until the list is cleared below.
        KzElement* box = modem.box;
        RemoveElement(box);
    }
    modems.clear();
}

const KzModemEntry* KzNetConnectPage::CheckedModem() const {
    for (const KzModemEntry& modem : modems) {
        // An entry has no box between being listed and getting its row. The pointer returned leads
        // into the list and is good only until the modems are next found or dropped.
        if (modem.box != nullptr && modem.box->value != 0) {
            return &modem;
        }
    }
    return nullptr;
}

std::vector<KzCheckBox*> KzNetConnectPage::ModemBoxes() const {
    std::vector<KzCheckBox*> boxes;
    for (const KzModemEntry& modem : modems) {
        boxes.push_back(modem.box);
    }
    return boxes;
}

bool KzNetConnectPage::CheckAmong(KzElement* clicked, const std::vector<KzCheckBox*>& boxes) {
    bool found = false;
    for (KzCheckBox* box : boxes) {
        found = found || box == clicked;
    }
    // Nothing changes unless the clicked element is in the list, so a caller can try several lists
    // in turn. Clicking a box that is already checked leaves it checked.
    if (found) {
        for (KzCheckBox* box : boxes) {
            box->SetValue(box == clicked ? 1 : 0);
        }
    }
    return found;
}

void KzNetConnectPage::RemoveElement(KzElement*& element) {
    if (element == nullptr) {
        return;
    }
    // Focus moves to the player name before the delete; otherwise the next key could go to a
    // deleted element.
    if (focus == element) {
        focus = playerName;
    }
    delete element;
    element = nullptr;
}

void KzNetConnectPage::ShowNotice(const KzRect& area, const std::vector<NoticeLine>& lines) {
    DropNotice();
    int32_t top = area.top;
    for (const NoticeLine& line : lines) {
        // Each line gets 48 pixels, cut off at the area's bottom: in an area from 100 to 180 the
        // boxes span 100 to 148 and 148 to 180, and a third would have no height, though it is
        // still traced.
        const int32_t bottom = std::min(top + kNoticeLineHeight, area.bottom);
        auto* box =
            new KzTextBox(KzRect{area.left, top, area.right, bottom}, line.text.c_str(), 2, line.colour, 0);
        AddElement(box);
        notice.push_back(box);
        KzTrace("notice %s", line.text.c_str());
        top = bottom;
    }
}

void KzNetConnectPage::DropNotice() {
    for (KzTextBox* box : notice) {
        KzElement* element = box;
        RemoveElement(element);
    }
    notice.clear();
}

std::vector<KzNetConnectPage::NoticeLine> KzNetConnectPage::FailureLines(int32_t result) {
    switch (result) {
    case kPlatCarrierPortInUse: {
        // Another program listens on the game's port: the socket layer's
        // own report of it.
        std::vector<NoticeLine> lines;
        for (const KzUdpTransport::ReportLine& line :
             KzUdpTransport::ReportLines(PlatUdpCode::kAddressInUse, "bind()")) {
            lines.push_back({line.text, line.colour});
        }
        return lines;
    }
    case kPlatCarrierSessionFull:
        return {{"That game is full.", kYellow}};
    case kPlatCarrierRefused:
        return {{"That game does not take this player.", kYellow}};
    case kPlatCarrierTimedOut:
    case kPlatCarrierNoSession:
        return {{"The game did not answer.", kYellow}};
    // Any result without a case of its own still gives one line, so the notice is not left empty.
    default:
        return {{"The game cannot be opened on this connection.", kYellow}};
    }
}
