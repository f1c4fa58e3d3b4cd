/*
 * Gives pages over one message file their texts, records, key handling and question talks. The
 * constructor loads the file into tree, which the page owns until the destructor deletes it or
 * ReleaseTree hands it on; Text and the records use it in between. A subclass makes its records
 * with TextRecord and ButtonRecord and passes the table to BuildTable. The free functions at the
 * end need no page.
 */
#include "game/rooms/pages/KzRoomPage.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzInterfaceMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <memory>
#include <string>

KzRoomPage::KzRoomPage(KzKitCommandFn command, int32_t file, int16_t noun)
    : KzKitPage(command), kit(gKzRoomServices), noun(noun) {
    tree = new KzMessageTree(file);
}

KzRoomPage::~KzRoomPage() {
    KzStopSpeechOf(tree); // a line of the page's file ends with it
    delete tree;
}

void KzRoomPage::Update() {
    Draw();
    KzPage::Update();
}

// The noun here is the question's and hides the page's own. The hook and the flags are set before
// the conversation starts, so they hold from its first line.
KzConversationPage* KzRoomPage::AskQuestion(KzConversationHook hook, int32_t noun, int32_t verb,
                                            int32_t condition) {
    KzRoomServices* services = kit.services;
    KzConversationPage* talk = services->CreateConversationPage(tree, 0, 120032, 120035);
    if (talk != nullptr) {
        talk->hook = hook;
        talk->translucent = 0;
        talk->showAll = 1;
        services->StartConversation(talk, noun, verb, condition);
    }
    return talk;
}

KzMessageTree* KzRoomPage::ReleaseTree() {
    KzMessageTree* const taken = tree;
    // With the pointer cleared the destructor has nothing to delete, and Text gives "" from here
    // on.
    tree = nullptr;
    return taken;
}

const char* KzRoomPage::Text(int32_t c) const {
    const char* text = tree != nullptr ? tree->GetText(noun, kVerb, c, 1) : nullptr;
    return text != nullptr ? text : "";
}

// The record holds the address of the page's tree member, not the tree, so it must not outlive the
// page.
KzKitElement KzRoomPage::TextRecord(int32_t type, int32_t x, int32_t y, int32_t placed, int32_t style,
                                    int32_t alignment, int32_t colour, int32_t c) {
    return KzKitElement{.type = type,
                        .placed = placed,
                        .x = x,
                        .y = y,
                        .visible = 1,
                        .style = style,
                        .alignment = alignment,
                        .colour = colour,
                        .tree = &tree,
                        .noun = noun,
                        .verb = kVerb,
                        .condition = static_cast<int16_t>(c)};
}

KzKitElement KzRoomPage::ButtonRecord(int32_t x, int32_t y, int32_t placed, int32_t c) {
    KzKitElement record = TextRecord(kKzKitButton, x, y, placed, 3, 1, 0, c);
    record.picture = 120000;
    return record;
}

void KzRoomPage::BuildTable(KzKitElement* table) {
    KzPage* self = this;
    kit.Build(&self, table, command, 0);
}

void KzRoomPage::KeyCommands(int32_t key, void (*escape)(), void (*enter)()) {
    // Only the low byte picks the command, but the base page gets the whole key.
    switch (key & 0xFF) {
    case 27:
        escape();
        break;
    case 13:
        Confirm(enter);
        break;
    default:
        KzPage::OnKey(key);
        break;
    }
}

void KzRoomPage::Confirm(void (*run)()) {
    KzElement::PlaySound(kPressSound);
    run();
    KzElement::PlaySound(kReleaseSound);
}

void KzStopSpeechOf(const KzMessageTree* tree) {
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr || tree == nullptr || services->currentMessage.tree != tree) {
        return;
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->StopSpeech(0);
    }
    // StopSpeech may itself have changed the current message, so it is cleared only if it still
    // belongs to the tree. Left there, it would point to a tree that the destructor deletes next.
    if (services->currentMessage.tree == tree) {
        services->currentMessage = KzCurrentMessage{nullptr, nullptr};
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->SetUtterance(nullptr, nullptr);
        }
    }
}

void KzPageUnavailable(const char* page, const char* why) {
    KzRoomServices* services = gKzRoomServices;
    if (services != nullptr && services->debugText != nullptr) {
        services->debugText(
            (std::string(page) + " cannot open: " + (why != nullptr ? why : "") + "\n").c_str());
    }
}
