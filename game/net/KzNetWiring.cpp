#include "game/net/KzNetWiring.h"

#include "game/frame/KzGame.h"
#include "game/net/KzNetHostPage.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "platform/carrier/PlatCarrier.h"

namespace {

uint16_t gCarrierPort = kPlatCarrierDefaultPort;

void iCreate(KzGame&) {
    gKzNetMgr = new KzNetMgr;
    KzNetFront& front = gKzNetMgr->front;
    front.showHostLeft = [] { gKzInterfaceMgr->ShowPage(new KzHostLeftPage(), 0); };
    front.showVersionPage = [](const char* text) { gKzInterfaceMgr->ShowPage(new KzVersionPage(text), 0); };
    front.startPlay = [] {
        if (auto* screen = dynamic_cast<KzJoinSessionPage*>(gKzNetMgr->screen)) {
            gKzInterfaceMgr->ClosePage(screen);
        }
        EnterGameWorld(0);
    };
    front.makeCarrier = [] { return PlatMakeNetworkCarrier(gCarrierPort); };
    front.showSessionPage = [](int32_t mode) {
        if (mode == 1) {
            gKzInterfaceMgr->ShowPage(new KzNetHostPage(), 0);
        } else if (mode == 2) {
            gKzInterfaceMgr->ShowPage(new KzNetJoinPage(), 0);
        }
        return mode == 1 || mode == 2 ? 1 : 0;
    };
}

void iDestroy(KzGame&) {
    delete gKzNetMgr;
    gKzNetMgr = nullptr;
}

} // namespace

void KzWireNet(KzGameHooks& hooks) {
    hooks.factories[kKzNetMgr] = {iCreate, iDestroy};
}

void KzSetCarrierPort(uint16_t port) {
    gCarrierPort = port;
}
