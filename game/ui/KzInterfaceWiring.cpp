#include "game/ui/KzInterfaceWiring.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzGraphicAction.h"
#include "game/ui/KzInterfaceMgr.h"

namespace {

int iMouseDown(KzGame&, const KzPoint& point) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnMouseDown(point) : 0;
}

int iMouseUp(KzGame&, const KzPoint& point) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnMouseUp(point) : 0;
}

int iKey(KzGame&, int32_t key) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnKey(key) : 0;
}

void iSetMousePos(KzGame&, const KzPoint& point) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->SetMousePos(point);
    }
}

void iTrackMouse(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->TrackMouse();
    }
}

void iUpdate(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->Update();
    }
}

// Before a room change every page goes.
void iClosePages(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->CloseAllPages();
    }
}

} // namespace

void KzCreateInterfaceMgr(KzGame&) {
    gKzInterfaceMgr = new KzInterfaceMgr();
    KzInstallGraphicActions();
}

void KzDestroyInterfaceMgr(KzGame&) {
    delete gKzInterfaceMgr;
    gKzInterfaceMgr = nullptr;
}

void KzWireInterface(KzGameHooks& hooks) {
    hooks.factories[kKzInterfaceMgr] = {KzCreateInterfaceMgr, KzDestroyInterfaceMgr};
    hooks.interfaceMouseDown = iMouseDown;
    hooks.interfaceMouseUp = iMouseUp;
    hooks.interfaceKey = iKey;
    hooks.setMousePos = iSetMousePos;
    hooks.trackMouse = iTrackMouse;
    hooks.interfaceUpdate = iUpdate;
    hooks.stopSpeechAndClosePages = iClosePages;
}
