/*
 * Runs the talk at a hut door and what follows from it: the hero talks his way in, forces the door
 * or picks its lock. Start opens a conversation page and records this object in gTalk, because the
 * page's hook is a static function; OnHutTalk passes its calls on to Reply. Reply makes the skill
 * checks and starts the matching door script. The scripts that open the door finish with a room
 * change, while a failed pick gives control back. The page pointer is held only for the length of
 * the talk, and End closes a page that is still showing.
 */
#include "scenes/islands/common/KzHutDoorTalk.h"

#include "scenes/framework/KzModule.h"

namespace {

// The talk the page's callback answers for (one room, one talk at a time).
KzHutDoorTalk* gTalk = nullptr;

constexpr int32_t kPageClose = 1;
constexpr int32_t kPageBackground = 120042;
constexpr int32_t kPageScrollBar = 120045;
constexpr int32_t kTalkStatistic = 13; // the talk needs it above 0 and checks it
constexpr int32_t kTalkDifficulty = 320;
constexpr int32_t kPickStatistic = 0;
constexpr int32_t kPickDifficulty = 400;
constexpr int32_t kForceAnimation = 54;
constexpr int32_t kForceParam = 2;
constexpr int32_t kPickAnimation = 50;
constexpr int32_t kPickHold = -1;
constexpr int32_t kFailedPickParam = 3;
constexpr int32_t kFrameOpen = -1;

} // namespace

// Leaves neither gTalk nor the hook of an open page pointing at a destroyed object.
KzHutDoorTalk::~KzHutDoorTalk() {
    End();
}

// A talk still open is ended first, so a second Start replaces it. The tree is borrowed and never
// deleted here; it must outlive the talk and any script that speaks from it. Answers 0 when no
// page could be made.
int32_t KzHutDoorTalk::Start(KzMessageTree* islandTree, const Door& at) {
    End();
    tree = islandTree;
    door = at;
    services->ResetInterface();
    page = services->CreateConversationPage(tree, kPageClose, kPageBackground, kPageScrollBar);
    if (page == nullptr) {
        return 0;
    }
    // Set before the conversation starts, so that a hook call made during the start already finds
    // its object.
    gTalk = this;
    page->hook = &KzHutDoorTalk::OnHutTalk;
    services->StartConversation(page, kTalkNoun, kTalkVerb, kOpening);
    return 1;
}

void KzHutDoorTalk::End() {
    // Another talk may have registered since; only our own entry is cleared.
    if (gTalk == this) {
        gTalk = nullptr;
    }
    if (page == nullptr) {
        return;
    }
    KzConversationPage* open = page;
    page = nullptr;
    // A room change and the game's shut-down close every page before the
    // room goes, and a page deleted that way calls no hook: only a page the
    // interface still holds is ours to end.
    if (!Shown(open)) {
        return;
    }
    // With the hook gone, ending the page does not come back into Reply.
    open->hook = nullptr;
    services->EndConversation(open);
}

// Looks for the page by address alone and reads nothing through the pointer, because the page may
// already have been deleted. Without an interface manager it counts as not shown.
bool KzHutDoorTalk::Shown(const KzConversationPage* open) const {
    const KzInterfaceMgr* pages = services->interfaceMgr;
    if (pages == nullptr) {
        return false;
    }
    for (const KzListNode* node = pages->pageStack.First(); node != nullptr; node = node->Next()) {
        if (static_cast<const KzPage*>(node) == open) {
            return true;
        }
    }
    return false;
}

// A late call, after the talk has been dropped, answers 1 and changes nothing.
int32_t KzHutDoorTalk::OnHutTalk(KzConversationHookArgs* reply, int32_t phase) {
    if (gTalk == nullptr || reply == nullptr) {
        return 1;
    }
    return gTalk->Reply(*reply, phase);
}

int32_t KzHutDoorTalk::Reply(const KzConversationHookArgs& reply, int32_t phase) {
    // Tested before noun and verb, so the page is forgotten whichever reply ended it. End then
    // finds null and has nothing to close.
    if (phase == kKzTalkEnds) {
        services->ResetInterface();
        page = nullptr;
        return 1;
    }
    if (reply.noun != kTalkNoun || reply.verb != kTalkVerb) {
        return 1;
    }
    KzCharacter* hero = services->game->hero;
    KzHeroStats* stats = services->heroStats;
    if (phase == kKzTalkOffer) {
        if (reply.condition != kTalkIn) {
            return 1;
        }
        // The offer reads the hero's own stats and needs a value other than 0; the checks further
        // down use the services' hero stats. Without a hero or stats the answer is 0.
        KzStats* own = hero != nullptr ? hero->GetStats() : nullptr;
        return own != nullptr && own->GetValue(kTalkStatistic) != 0 ? 1 : 0;
    }
    if (phase != kKzTalkChosen) {
        return 1;
    }
    // The conversation page ends itself inside EndConversation; nothing of
    // it is touched afterwards.
    KzConversationPage* open = page;
    switch (reply.condition) {
    case kTalkIn:
        // Missing stats count as a failed check. A failure only speaks its line and leaves the
        // page open.
        if (stats != nullptr && stats->SkillCheck(kTalkStatistic, kTalkDifficulty, 0) != 0) {
            Say(kPassedLine);
            TalkedIn();
            services->EndConversation(open);
        } else {
            Say(kFailedLine);
        }
        return 0;
    case kForce:
        // Ended before the script is made, so the interface reset that belongs to the ending comes
        // before the script blocks input.
        services->EndConversation(open);
        ForceDoor();
        return 0;
    case kPickLock:
        services->EndConversation(open);
        if (stats != nullptr && stats->SkillCheck(kPickStatistic, kPickDifficulty, 0) != 0) {
            PickLock();
        } else {
            FailPick();
        }
        return 0;
    default:
        return 1;
    }
}

void KzHutDoorTalk::Say(int32_t condition) {
    services->Say(tree, 1, 8, condition, nullptr, 0, nullptr, -1, nullptr);
}

// Opens the matching door in the far room, so that both sides agree when the hero arrives.
void KzHutDoorTalk::OpenFarDoor() {
    KzPlayDoor(services, door.farRoom, door.farId, kFrameOpen, KzPickDoorOpenSound(services));
}

void KzHutDoorTalk::TalkedIn() {
    // True means the owner has taken over the entry, and nothing more is done here.
    if (owner.enterAfterTalk()) {
        return;
    }
    // Through an inner door: the far side opens with its own sound.
    KzPlayDoor(services, door.farRoom, door.farId, kFrameOpen, kKzSoundForcedDoor);
    KzScript* script = owner.newScript(8);
    if (script == nullptr) {
        return;
    }
    KzPushCode(script, kKzFromStart, 0, door.doorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimateToFrame(kKzAfterPrevious, 100, KzFindDoor(services, -1, door.doorId), kFrameOpen,
                              kKzSoundForcedDoor, 0);
    // This script never unblocks input; it ends by leaving the room.
    script->AddRoomChange(kKzAfterPrevious, 500, door.targetRoom, 0, 0, 0);
    script->Start();
}

void KzHutDoorTalk::ForceDoor() {
    KzScript* script = owner.newScript(8);
    if (script == nullptr) {
        return;
    }
    KzCharacter* hero = services->game->hero;
    KzPushCode(script, kKzFromStart, 0, door.doorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, kForceAnimation, kForceParam);
    // An inner door waits 1000 after the hero's animation before it opens; any other opens
    // straight after it.
    script->AddAnimateToFrame(kKzAfterPrevious, door.inner ? 1000 : 0, KzFindDoor(services, -1, door.doorId),
                              kFrameOpen, 0, 0);
    script->AddPlaySample(kKzWithPrevious, 800, KzPickDoorOpenSound(services), 1.0, kKzPlayOnce);
    script->AddRoomChange(kKzAfterPrevious, 500, door.targetRoom, 0, 0, 0);
    script->Start();
    OpenFarDoor();
}

void KzHutDoorTalk::PickLock() {
    // A null script leaves both doors shut, since the far door is opened only after this one has
    // started.
    KzScript* script = owner.newScript(9);
    if (script == nullptr) {
        return;
    }
    KzCharacter* hero = services->game->hero;
    KzPushCode(script, kKzFromStart, 0, door.doorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, kPickAnimation, kPickHold);
    // Timed from the start of the hero's animation, not its end, so the lock is heard while he
    // works.
    script->AddPlaySample(kKzWithPrevious, 250, kKzSoundLock, 1.0, kKzPlayOnce);
    script->AddAnimateToFrame(kKzAfterPrevious, 0, KzFindDoor(services, -1, door.doorId), kFrameOpen, 0, 0);
    script->AddPlaySample(kKzWithPrevious, 800, KzPickDoorOpenSound(services), 1.0, kKzPlayOnce);
    script->AddRoomChange(kKzAfterPrevious, 500, door.targetRoom, 0, 0, 0);
    script->Start();
    OpenFarDoor();
}

void KzHutDoorTalk::FailPick() {
    KzScript* script = owner.newScript(9);
    if (script == nullptr) {
        return;
    }
    KzCharacter* hero = services->game->hero;
    KzPushCode(script, kKzFromStart, 0, door.doorOn);
    script->AddBlockInput(kKzAfterPrevious, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, kPickAnimation, kFailedPickParam);
    script->AddPlaySample(kKzWithPrevious, 250, kKzSoundLock, 1.0, kKzPlayOnce);
    // The hero stays in this room, so the script has to undo its own start: input comes back, then
    // doorOff answers the doorOn pushed first. The failure line follows 500 later, when the player
    // already has control.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    KzPushCode(script, kKzAfterPrevious, 0, door.doorOff);
    script->AddSay(kKzAfterPrevious, 500, tree, 1, 8, kFailedPickLine, nullptr);
    script->Start();
}
