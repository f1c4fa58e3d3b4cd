/*
 * Shows a picture page and lets two unseen speakers talk on it. Open builds the elements, makes
 * the speakers, and only then publishes the page in open and hands it to the interface manager.
 * Clicks come to the static Command, which finds the page through open and compares the element
 * with the numbers taken from the element table. A click on the main picture starts a script that
 * stays in scripts until its completion takes it out. The destructor ends the running scripts and
 * the speech before it removes the speakers.
 */
#include "game/rooms/pages/KzStage420Page.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPicture.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldHost.h"
#include "platform/clock/PlatClock.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

KzStage420Page* KzStage420Page::open = nullptr;

namespace {

constexpr int16_t kNoun = 1;
constexpr int16_t kExitText = 9; // (9, 0, 0, 1) of the interface's texts
constexpr int32_t kLineCondition = 68;
constexpr int16_t kLineNouns[2] = {1, 2}; // the first speaker's line, then the second's
constexpr int32_t kPause = 100;           // ms between the two lines
constexpr const char* kSpeakerName = "Tolberic";

// The page's pictures by element, then the exit button.
struct iPictureRecord {
    int32_t x, y, picture, visible;
};
// The order matters: entry 0 is the main picture and entries 6 to 10 are the animated ones, and
// MakeElements picks both out by position.
constexpr iPictureRecord kPictures[] = {
    {80, 80, 143000, 1},   {151, 185, 144001, 0}, {256, 127, 144002, 0}, {269, 194, 144003, 0},
    {449, 186, 144004, 0}, {255, 321, 144005, 0}, {155, 193, 143001, 1}, {263, 130, 143002, 1},
    {276, 204, 143003, 1}, {440, 197, 143004, 1}, {255, 303, 143005, 1},
};
constexpr size_t kFirstAnimated = 6; // elements 7-11

// Whether the object is still one of the current room's (a room change may
// have taken it with its room before the page goes).
bool iInCurrentRoom(const KzWorldObject* object) {
    const KzRoomHost* host = gKzGame != nullptr ? gKzGame->roomHost : nullptr;
    const int32_t room = host != nullptr ? host->room : -1;
    if (object == nullptr || room < 0 || gKzWorldMgr == nullptr) {
        return false;
    }
    // The object is looked for by address only and not read, so a pointer to a speaker that went
    // with its room can still be asked about.
    for (const KzListNode* node = gKzWorldMgr->Objects(room).First(); node != nullptr; node = node->Next()) {
        if (node == object) {
            return true;
        }
    }
    return false;
}

uint32_t iNow() {
    return gKzGame->Platform().clock->Ticks();
}

} // namespace

KzStage420Page::KzStage420Page() : KzRoomPage(Command, kFile, kNoun) {}

KzStage420Page::~KzStage420Page() {
    if (open == this) {
        open = nullptr;
    }
    // The lines end with the page: their scripts, the line being said, and
    // the speakers who say them.
    for (KzScript* script : std::exchange(scripts, {})) {
        // The completion is cleared before the cancelling, so that a script ending here cannot
        // call back into a page that is going.
        script->completion.Set(nullptr, 0);
        script->CancelAll(0);
    }
    KzStopSpeechOf(tree);
    for (KzNpc* speaker : speakers) {
        if (iInCurrentRoom(speaker)) {
            gKzWorldMgr->DeleteObject(speaker, 0);
        }
    }
}

KzStage420Page* KzStage420Page::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    // Declared outside the try so that the handlers can delete a half-built page; it is still null
    // when the constructor itself throws. The speakers come after the try, so a failed load puts
    // none in the room.
    KzStage420Page* page = nullptr;
    try {
        page = new KzStage420Page;
        page->MakeElements();
    } catch (const Kz::ResNotFound& e) {
        delete page;
        KzPageUnavailable("Room 420's page", e.what());
        return nullptr;
    } catch (const Kz::Fatal& e) {
        delete page;
        KzPageUnavailable("Room 420's page", e.what());
        return nullptr;
    }
    page->MakeSpeakers();
    // Without this the first Update would measure from 0 and step the animations at once.
    page->lastStep = iNow();
    open = page;
    gKzInterfaceMgr->ShowPage(page, 1);
    return page;
}

void KzStage420Page::MakeElements() {
    // Entry 0 is the background, entries 1 to 11 are the pictures, then come the button and the
    // end mark: 14 in all. Picture i of kPictures is therefore table[i + 1].
    KzKitElement table[1 + std::size(kPictures) + 2];
    size_t n = 0;
    table[n++] = KzKitElement{.picture = 120044};
    for (const iPictureRecord& p : kPictures) {
        table[n++] = KzKitElement{.type = kKzKitPicture,
                                  .placed = 1,
                                  .x = p.x,
                                  .y = p.y,
                                  .visible = p.visible,
                                  .picture = p.picture};
    }
    table[1].numberOut = &mainNumber;
    table[n++] = KzKitElement{.type = kKzKitButton,
                              .placed = 1,
                              .x = 409,
                              .y = 370,
                              .visible = 1,
                              .numberOut = &exitNumber,
                              .picture = 120000,
                              .style = 3,
                              .alignment = 1,
                              .tree = &gKzInterfaceMgr->uiTree,
                              .noun = kExitText};
    table[n++].type = kKzKitEnd;
    BuildTable(table);
    mainPicture = static_cast<KzPicture*>(table[1].element);
    for (int32_t i = 0; i < kAnimated; ++i) {
        animated[i] = static_cast<KzPicture*>(table[1 + kFirstAnimated + static_cast<size_t>(i)].element);
        if (animated[i] != nullptr) {
            animated[i]->graphic->flags = 0; // stepped by the page alone
        }
    }
}

void KzStage420Page::MakeSpeakers() {
    KzRoomServices* services = kit.services;
    for (int32_t i = 0; i < 2; ++i) {
        KzNpc* speaker = services->CreateNpc(kSpeakerKinds[i], kSpeakerName, i + 1, nullptr);
        if (speaker == nullptr) {
            // The slot stays null, which the destructor's room check turns away.
            continue;
        }
        speakers[i] = speaker;
        // Heard, never seen: only their portraits show.
        speaker->shown = 0;
        if (speaker->model != nullptr) {
            speaker->model->Hide();
        }
    }
}

void KzStage420Page::Update() {
    const uint32_t now = iNow();
    // The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0xC0 is 208 ms,
    // so a step is due. After a long gap the pictures still move one cel only, as lastStep becomes
    // now.
    if (now - lastStep >= static_cast<uint32_t>(kStepMs)) {
        lastStep = now;
        for (KzPicture* picture : animated) {
            if (picture == nullptr) {
                continue;
            }
            KzGraphic& g = *picture->graphic;
            // The cel number is in the upper 16 bits of framePos. With 5 cels, cel 2 becomes 3 <<
            // 16 and cel 4 goes back to 0; the minimum of 1 keeps the remainder from dividing by
            // zero.
            const int32_t frames = std::max(g.FrameCount(), 1);
            g.framePos = ((g.framePos >> 16) + 1) % frames << 16;
        }
    }
    KzRoomPage::Update();
}

void KzStage420Page::SayLines() {
    KzScript* script = kit.services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddSay(kKzFromStart, 0, tree, kLineNouns[0], kVerb, kLineCondition, nullptr);
    script->AddSay(kKzAfterPrevious, kPause, tree, kLineNouns[1], kVerb, kLineCondition, nullptr);
    script->completion.Set(ScriptEnded, 0);
    // Listed before Start, because ScriptEnded must find the script even when it runs inside that
    // call.
    scripts.push_back(script);
    script->Start(); // may end (and so leave the list) at once
}

void KzStage420Page::ScriptEnded(void* script, KzCallbackArg) {
    if (open != nullptr) {
        std::erase(open->scripts, static_cast<KzScript*>(script));
    }
}

void KzStage420Page::Command(int32_t element) {
    KzStage420Page* const page = open;
    if (page == nullptr) {
        return;
    }
    if (element == page->mainNumber) {
        page->SayLines();
    } else if (element == page->exitNumber) {
        Close();
    }
}

void KzStage420Page::Close() {
    if (KzStage420Page* page = open) {
        // Cleared first, so that a command or a script's end arriving during the closing finds no
        // page.
        open = nullptr;
        gKzInterfaceMgr->ClosePage(page);
    }
}

void KzStage420Page::OnKey(int32_t key) {
    // Only the low byte is compared, so 0x11B counts as Esc just as 0x1B does.
    if ((key & 0xFF) == 27) {
        Close();
    } else {
        KzPage::OnKey(key);
    }
}
