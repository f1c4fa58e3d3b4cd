#include "game/net/KzNetWiring.h"

#include "game/frame/KzGame.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "platform/carrier/PlatCarrier.h"

namespace {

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
    front.makeCarrier = [] { return PlatMakeNetworkCarrier(); };
}

void iDestroy(KzGame&) {
    delete gKzNetMgr;
    gKzNetMgr = nullptr;
}

} // namespace

void KzWireNet(KzGameHooks& hooks) {
    hooks.factories[kKzNetMgr] = {iCreate, iDestroy};
}
