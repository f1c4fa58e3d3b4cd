// The conversation pages a room's test sees on the interface's stack: the
// opening of the one shown, and the ending of all of them.
#pragma once

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

#include <string>
#include <vector>

// "FILE NOUN VERB CONDITION" of the opening of the conversation shown ("":
// none).
inline std::string KzOpenTalk(const std::vector<KzPage*>& pages) {
    for (KzPage* page : pages) {
        auto* talk = dynamic_cast<KzConversationPage*>(page);
        if (talk != nullptr && talk->replyTree != nullptr && talk->replyTree->message != nullptr) {
            const KzMessage& m = *talk->replyTree->message;
            return std::to_string(talk->tree != nullptr ? talk->tree->FileNumber() : -1) + " " +
                   std::to_string(m.noun) + " " + std::to_string(m.verb) + " " + std::to_string(m.condition);
        }
    }
    return "";
}

// Every conversation shown ends, as its close button would end it: off the
// interface's stack first (play comes back when no page is left), then ended.
inline void KzEndTalks(const std::vector<KzPage*>& pages) {
    for (KzPage* page : pages) {
        if (auto* talk = dynamic_cast<KzConversationPage*>(page)) {
            gKzInterfaceMgr->RemovePage(talk);
            talk->End();
        }
    }
}
