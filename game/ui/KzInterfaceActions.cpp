// The script actions of the interface. Actions that wait keep what they wait
// for in the atom's target (the page), so that a script cancelled meanwhile
// can let go of it.
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzPlayTrace.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInterfaceWiring.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"

namespace {

constexpr int32_t kOkText = 1;
constexpr int32_t kFramePicture = 120042;
constexpr int32_t kScrollPicture = 120045;
constexpr KzVector kWhite{1.0, 1.0, 1.0};

// The page an atom waits for has closed.
void iPageClosed(void*, KzCallbackArg atom) {
    reinterpret_cast<KzScriptAtom*>(atom)->Complete();
}

// Target: the tree; values: noun, verb, condition, sequence. The message's
// text in a box with an OK button, until the box closes.
uint32_t iMessagePage(KzScriptAtom& atom) {
    auto* tree = static_cast<KzMessageTree*>(atom.target.p);
    const char* text = tree != nullptr
                           ? tree->GetText(atom.value[0].i, atom.value[1].i, atom.value[2].i, atom.value[3].i)
                           : nullptr;
    if (text == nullptr || gKzInterfaceMgr == nullptr) {
        return kKzAtomDone;
    }
    atom.target.p = KzMessageBoxPage::Show(text, gKzInterfaceMgr->UiText(kOkText), nullptr, nullptr,
                                           iPageClosed, reinterpret_cast<KzCallbackArg>(&atom));
    KzTraceSaid(tree, atom.value[0].i, atom.value[1].i, atom.value[2].i, atom.value[3].i);
    return kKzAtomWaiting;
}

void iForgetMessagePage(KzScriptAtom& atom) {
    if (auto* page = static_cast<KzMessageBoxPage*>(atom.target.p)) {
        page->Set(nullptr, 0);
    }
}

// Target: the tree; values: noun, verb, condition and the owner's hook; work
// value 0: whether the page has a close button. The conversation runs until
// its page ends.
uint32_t iConversation(KzScriptAtom& atom) {
    auto* tree = static_cast<KzMessageTree*>(atom.target.p);
    if (tree == nullptr || gKzInterfaceMgr == nullptr) {
        return kKzAtomDone;
    }
    auto* page = new KzConversationPage(tree, atom.work[0] != 0.0 ? 1 : 0, kFramePicture, kScrollPicture);
    page->hook = reinterpret_cast<KzConversationHook>(atom.value[3].p);
    page->completion.Set(iPageClosed, reinterpret_cast<KzCallbackArg>(&atom));
    atom.target.p = page;
    page->Start(atom.value[0].i, atom.value[1].i, atom.value[2].i);
    return atom.IsFinished() ? kKzAtomDone : kKzAtomWaiting;
}

// The interface may have closed the page already without telling the atom
// (a room change and the game's end close every page before the room's
// scripts go), so the page is looked for on the stack, not read, first.
void iForgetConversation(KzScriptAtom& atom) {
    auto* page = static_cast<KzConversationPage*>(atom.target.p);
    atom.target.p = nullptr;
    if (page == nullptr || gKzInterfaceMgr == nullptr) {
        return;
    }
    const KzListNode* const wanted = page;
    for (KzListNode* node = gKzInterfaceMgr->pageStack.First(); node != nullptr; node = node->Next()) {
        if (node == wanted) {
            page->completion.Set(nullptr, 0);
            return;
        }
    }
}

// Value 1: the scene word.
uint32_t iInterfaceValue(KzScriptAtom& atom) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->sceneWord = atom.value[0].i;
    }
    return kKzAtomDone;
}

// Target: the text (copied).
uint32_t iNarration(KzScriptAtom& atom) {
    if (gKzInterfaceMgr != nullptr && atom.target.p != nullptr) {
        gKzInterfaceMgr->ShowNarration(static_cast<const char*>(atom.target.p), kWhite);
    }
    return kKzAtomDone;
}

} // namespace

void KzInstallInterfaceActions() {
    KzScriptAtom::SetAction(kKzActMessagePage, iMessagePage);
    KzScriptAtom::SetCancel(kKzActMessagePage, iForgetMessagePage);
    KzScriptAtom::SetAction(kKzActConversation, iConversation);
    KzScriptAtom::SetCancel(kKzActConversation, iForgetConversation);
    KzScriptAtom::SetAction(kKzActInterfaceValue, iInterfaceValue);
    KzScriptAtom::SetAction(kKzActNarration, iNarration);
}
