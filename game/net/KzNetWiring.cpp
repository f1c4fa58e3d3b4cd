/*
 * Makes the game's one network manager and fills its table of callbacks, through which the manager
 * opens notice and session pages, enters the world and asks for a carrier or a lobby link when it
 * needs one. The lobby link adapts a KzLobby to the interface the manager drives, turning fixed
 * name buffers into strings. Ports and the loss setting wait in file variables that are read when
 * a carrier or link is made, so the setters have to run before that; a later call does not touch
 * the port of an existing link.
 */
#include "game/net/KzNetWiring.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzTrace.h"
#include "game/net/KzLobby.h"
#include "game/net/KzNetHostPage.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "platform/carrier/PlatCarrier.h"

#include <cstring>

namespace {

uint16_t gCarrierPort = kPlatCarrierDefaultPort;
PlatCarrierLoss gCarrierLoss;
uint16_t gLobbyPort = KzUdpTransport::kDefaultPort;

// The lobby's glue as the manager drives it.
class iLobbyLink final : public KzNetLobbyLink {
public:
    explicit iLobbyLink(PlatClock& clock) : lobby(clock) {
        lobby.Transport().SetPort(gLobbyPort);
        // Lobby chat arrives without a player record, hence the null. The manager is looked up at
        // each call, so a line that comes while there is none is dropped.
        lobby.showChatLine = [](const char* text) {
            if (gKzNetMgr != nullptr) {
                gKzNetMgr->ShowChatLine(nullptr, text);
            }
        };
        // The transport's reports of failed socket calls.
        lobby.Transport().narrate = [](const char* text, const KzVector& colour) {
            if (gKzInterfaceMgr != nullptr) {
                gKzInterfaceMgr->ShowNarration(text, colour);
            }
        };
    }
    int32_t Start(int32_t& isHost) override { return lobby.Start(isHost); }
    int32_t EndGame(int32_t& isHost) override { return lobby.EndGame(isHost); }
    void GetOwnPlayer(int32_t& id, std::string& name) override {
        // The buffer starts zeroed, and its size goes along as the limit for the name.
        char own[KzLobbyPlayer::kNameBytes] = {};
        lobby.GetOwnPlayer(id, own, sizeof own);
        name = own;
    }
    std::vector<Player> Players() override {
        std::vector<Player> out;
        for (const KzLobby::Player& player : lobby.Players()) {
            // strnlen stops at the array's end, so a name that fills the whole array with no
            // terminating zero is still copied correctly.
            out.push_back(
                {player.playerId, std::string(player.name, strnlen(player.name, sizeof player.name))});
        }
        return out;
    }
    int32_t Receive(int32_t& sender, uint8_t* buffer, int32_t size, int32_t& length) override {
        return lobby.Receive(sender, buffer, size, &length);
    }
    void FreeName(const char* name) override { KzLobby::FreeName(name); }
    void Send(int32_t to, int32_t reliable, const uint8_t* buffer, int32_t length) override {
        lobby.Send(to, reliable, buffer, length, 0);
    }
    void Service() override { lobby.Service(); }

private:
    KzLobby lobby;
};

// The table holds plain function pointers, so these lambdas capture nothing and find the manager
// and the interface through the globals when called. The interface manager need not exist yet
// here, but must by the first call that shows a page.
void iCreate(KzGame&) {
    gKzNetMgr = new KzNetMgr;
    KzNetFront& front = gKzNetMgr->front;
    front.showHostLeft = [] {
        gKzInterfaceMgr->ShowPage(new KzHostLeftPage(), 0);
        KzTrace("page host-left");
    };
    front.showConnectionLost = [] {
        gKzInterfaceMgr->ShowPage(new KzHostLeftPage("Connection lost."), 0);
        KzTrace("page connection-lost");
    };
    front.showVersionPage = [](const char* text) {
        gKzInterfaceMgr->ShowPage(new KzVersionPage(text), 0);
        KzTrace("page version %s", text);
    };
    front.startPlay = [] {
        // The cast gives null when no screen is open or the open one is the host's; then nothing
        // is closed and only the world is entered.
        if (auto* screen = dynamic_cast<KzJoinSessionPage*>(gKzNetMgr->screen)) {
            gKzInterfaceMgr->ClosePage(screen);
        }
        EnterGameWorld(0);
    };
    front.makeCarrier = [] { return PlatMakeNetworkCarrier(gCarrierPort, gCarrierLoss); };
    // Gives null without a game or a platform clock, so the caller has to expect no link.
    front.makeLobby = []() -> std::unique_ptr<KzNetLobbyLink> {
        PlatClock* clock = gKzGame != nullptr ? gKzGame->Platform().clock : nullptr;
        if (clock == nullptr) {
            return nullptr;
        }
        return std::make_unique<iLobbyLink>(*clock);
    };
    // A lobby game has its session and players from the lobby already, so
    // its heroes go straight to the session screens; otherwise the host and
    // join pages open or find a session on the carrier first.
    front.showSessionPage = [](int32_t mode) {
        const bool lobby = gKzNetMgr->lobbyMode != 0;
        if (mode == 1) {
            // One branch is cast to KzPage* because the two page classes are different pointer
            // types and the conditional needs a common one.
            gKzInterfaceMgr->ShowPage(
                lobby ? static_cast<KzPage*>(new KzHostSessionPage()) : new KzNetHostPage(), 0);
        } else if (mode == 2) {
            gKzInterfaceMgr->ShowPage(
                lobby ? static_cast<KzPage*>(new KzJoinSessionPage()) : new KzNetJoinPage(), 0);
        }
        return mode == 1 || mode == 2 ? 1 : 0;
    };
}

void iDestroy(KzGame&) {
    // The global is cleared only after the delete, so code reached from the manager's destructor
    // still finds it set; pages destroyed later see null and skip their clean-up in it.
    delete gKzNetMgr;
    gKzNetMgr = nullptr;
}

} // namespace

void KzWireNet(KzGameHooks& hooks) {
    hooks.factories[kKzNetMgr] = {iCreate, iDestroy};
    hooks.networkAlone = [](KzGame&) {
        if (gKzNetMgr != nullptr) {
            gKzNetMgr->BeginLoneHost();
        }
    };
}

void KzSetCarrierPort(uint16_t port) {
    gCarrierPort = port;
}

void KzSetLobbyPort(uint16_t port) {
    gLobbyPort = port;
}

void KzSetCarrierLoss(double share, uint32_t seed) {
    gCarrierLoss = PlatCarrierLoss{share, seed};
}
