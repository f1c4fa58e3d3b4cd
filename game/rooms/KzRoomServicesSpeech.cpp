// The engine interface's messages: the message line and the caption, and
// the hero's name put into message texts.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"

namespace {

constexpr KzVector kWhite{1.0, 1.0, 1.0};
// What a message text may grow to with the hero's name in it.
constexpr size_t kFormattedText = 2048;

} // namespace

namespace {

// The text of a message on one of the interface's lines, in white.
int32_t iShowText(KzInterfaceMgr* interfaceMgr, void (KzInterfaceMgr::*line)(const char*, const KzVector&),
                  KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    const char* text = tree != nullptr ? tree->GetText(noun, verb, condition, sequence) : nullptr;
    if (text == nullptr || interfaceMgr == nullptr) {
        return 0;
    }
    (interfaceMgr->*line)(text, kWhite);
    return 1;
}

} // namespace

int32_t KzRoomServices::ShowMessageText(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                        int32_t sequence) {
    return iShowText(interfaceMgr, &KzInterfaceMgr::ShowNarration, tree, noun, verb, condition, sequence);
}

int32_t KzRoomServices::ShowMessageText2(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                         int32_t sequence) {
    return iShowText(interfaceMgr, &KzInterfaceMgr::ShowCaption, tree, noun, verb, condition, sequence);
}

void KzRoomServices::FormatMessageText(KzMessage* message) {
    if (message == nullptr || message->text == nullptr) {
        return;
    }
    const char* name = game != nullptr && game->hero != nullptr ? game->hero->name.c_str() : "";
    char formatted[kFormattedText];
    ::FormatText(message->text, formatted, sizeof formatted, name);
    KzMessageTree::SetText(*message, formatted);
}
