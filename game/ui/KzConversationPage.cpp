/*
 * Runs a conversation as a menu of replies taken from a message tree. Start builds the reply tree
 * and asks the hook what to offer, Update lays the shown replies out in rows, and OnCommand turns
 * a click into a choice, plays the answer with Say and offers what follows. Sounds, talkers,
 * message boxes and timers all report the end of a line to EndLine, which says the group's next
 * line or ends the conversation. Hooks and callbacks may delete the page, so methods that call
 * them hold a Watch and return once it reports the page gone.
 */
#include "game/ui/KzConversationPage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzPlayTrace.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzStateSlots.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/frame/Sound.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"

#include <algorithm>

namespace {

constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kCloseText = 154;
constexpr int32_t kOkText = 1;
constexpr int32_t kNarrator = 2;   // a line of talker 2 is shown in a message box
constexpr int32_t kRunCharMs = 50; // per character of a line of a sequence run
constexpr int32_t kLineMs = 250;
constexpr int32_t kTerminal = 0x01;
constexpr double kBackdropBlend = 0.4;
constexpr double kSpeechLevel = 0.3;
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kChosen{1.0, 1.0, 0.3};
constexpr KzVector kBlack{0.0, 0.0, 0.0};

// A missing message counts as not terminal, so the results of Find can be passed in directly.
bool iTerminal(const KzMessage* message) {
    return message != nullptr && (message->flags & kTerminal) != 0;
}

} // namespace

// The timer of a line said as timed text: a script of one wait. The room's
// teardown deletes running scripts, so it lets the page know when it goes.
class KzConversationPage::TextTimer final : public KzScript {
public:
    TextTimer(KzConversationPage* owner, int32_t ms) : KzScript(1), page(owner) {
        AddNoOp(kKzFromStart, ms);
        // The page travels as the callback's argument, which is how the static OnTextTimer reaches
        // it.
        completion.Set(OnTextTimer, reinterpret_cast<KzCallbackArg>(owner));
    }
    ~TextTimer() override {
        // The page may have moved on to another timer by now; its pointer is cleared only if it
        // still means this one.
        if (page != nullptr && page->textTimer == this) {
            page->textTimer = nullptr;
        }
    }

    KzConversationPage* page; // null once the line it times has ended
};

// Watches nest: the page points at the flag of the innermost one, and each watch remembers the
// flag outside it. They must end in the reverse order of their making, as local variables do.
KzConversationPage::Watch::Watch(KzConversationPage* watched) : page(watched), outer(watched->goneFlag) {
    page->goneFlag = &gone;
}

KzConversationPage::Watch::~Watch() {
    // While the page lives, the outer flag is put back. Once it is gone the page must not be
    // touched, and the news is handed outward instead: a page deleted during Say marks Say's
    // watch, which on return marks that of the EndLine that called it.
    if (!gone) {
        page->goneFlag = outer;
    } else if (outer != nullptr) {
        *outer = true;
    }
}

KzConversationPage::KzConversationPage(KzMessageTree* messages, int32_t closeButtonWanted,
                                       int32_t backgroundPicture, int32_t scrollBarPicture)
    : tree(messages), hasCloseButton(closeButtonWanted) {
    rect = gKzGame->viewRect;
    backdrop = new KzGraphic(backgroundPicture);
    const KzRect cel = backdrop->GetRect();
    // The page is centred by the size of its cel. Left and Top read this position, so all placing
    // of elements has to come after it.
    backdrop->x = (KzGame::kScreenWidth - cel.Width()) >> 1;
    backdrop->y = (KzGame::kScreenHeight - cel.Height()) >> 1;
    const int32_t bx = Left();
    const int32_t by = Top();
    const int32_t bw = cel.Width();
    const int32_t bh = cel.Height();
    if (hasCloseButton != 0) {
        const char* name = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->UiText(kCloseText) : "";
        closeButton = new KzButton(KzPoint{bx + bw / 2 - 44, 274}, name, kButtonPicture, 0, 3);
        AddElement(closeButton);
    }
    scrollBar = new KzScrollBar(KzPoint{bx + bw - 23, by + 12}, 0, scrollBarPicture);
    AddElement(scrollBar);
    // The added pixel separates the rows and also keeps the height above 0 without a font manager,
    // as the next line divides by it.
    rowHeight = (gKzFontMgr != nullptr ? gKzFontMgr->LineHeight(kWrapStyle) : 0) + 1;
    // The margins take 46 pixels and the close button 40 more. A cel 200 high with the button and
    // rows of 12 gives 114 / 12, so 9 rows; a cel too small gives none.
    rowCount = std::max((bh - 46 - (hasCloseButton != 0 ? 40 : 0)) / rowHeight, 0);
    rows.resize(static_cast<size_t>(rowCount));
    for (int32_t i = 0; i < rowCount; ++i) {
        // The labels are made once and stay with the page; each layout only changes their text,
        // colour and indent.
        rows[i].label =
            new KzLabel(KzPoint{bx + 23, by + 23 + rowHeight * (i + 1)}, "", kRowStyle, kBlack, 0);
        AddElement(rows[i].label);
    }
}

KzConversationPage::~KzConversationPage() {
    if (goneFlag != nullptr) {
        *goneFlag = true;
    }
    // A page deleted without its end (the interface closing every page) still
    // tells whoever waits for it, once, so that a script's step waiting for
    // the conversation does not keep the page after it.
    RunCompletion();
    CancelTextTimer();
    DeleteSpeechSound();
    FreeReplyTree(replyTree);
    replyTree = nullptr;
    // The interface may still hold a message of this tree as its utterance. One from another tree
    // is left alone.
    if (gKzInterfaceMgr != nullptr && gKzInterfaceMgr->utteranceTree == tree) {
        gKzInterfaceMgr->SetUtterance(nullptr, nullptr);
    }
    delete backdrop;
    backdrop = nullptr;
}

int32_t KzConversationPage::Left() const {
    return backdrop->x;
}

int32_t KzConversationPage::Top() const {
    return backdrop->y;
}

int32_t KzConversationPage::PageType() {
    return kKzPageConversation;
}

// Mode -1 lets the character in the room whose model number matches the line speak, mode 0 plays
// the speech as a plain sound under narration, and any other mode makes a talker of that number
// with the animator. Say and EndLine both read the mode, so change it between lines, not during
// one.
void KzConversationPage::SetTalker(int32_t mode, KzTalkerAnimator* talkerAnimator) {
    talkerMode = mode;
    animator = talkerAnimator;
}

void KzConversationPage::CancelTextTimer() {
    if (KzScript* timer = textTimer) {
        // The pointer is cleared before the cancel, so that a call back into the page from there
        // finds no timer to cancel again.
        textTimer = nullptr;
        timer->CancelAll(0);
    }
}

void KzConversationPage::DeleteSpeechSound() {
    // Does nothing without a sound, so the music is faded back only when a speech sound had
    // lowered it.
    if (Sound* sound = speechSound) {
        speechSound = nullptr;
        delete sound;
        KzFadeMusic(1.0); // the music comes back from the speech level
    }
}

// Null means that no state is kept for the message. LayoutNode shows such a reply, while
// UpdateAvailability asks about it only at the top level.
KzStateEntry* KzConversationPage::StateOf(const KzMessage* message) const {
    return message != nullptr && gKzStateSlots != nullptr ? tree->State(*gKzStateSlots, *message) : nullptr;
}

// The first match in the room's object list wins; null when no room is shown or nobody there has
// the number.
KzCharacter* KzConversationPage::FindTalkerCharacter(int32_t talkerNumber) {
    const KzRoomHost* host = gKzGame->roomHost;
    if (host == nullptr || host->objects == nullptr) {
        return nullptr;
    }
    for (KzListNode* node = host->objects->First(); node != nullptr; node = node->Next()) {
        auto* object = static_cast<KzWorldObject*>(node);
        if (object->type == kKzCharacterType &&
            static_cast<KzCharacter*>(object)->modelNumber == talkerNumber) {
            return static_cast<KzCharacter*>(object);
        }
    }
    return nullptr;
}

int32_t KzConversationPage::CallHook(int32_t reason, KzCharacter* character, const KzMessage* keys,
                                     int32_t sequence) {
    // One argument record serves all calls, so a hook must not count on its contents after a later
    // call. Without keys the noun, verb and condition are 0.
    hookArgs.tree = tree;
    hookArgs.character = character;
    hookArgs.noun = keys != nullptr ? static_cast<int16_t>(keys->noun) : 0;
    hookArgs.verb = keys != nullptr ? static_cast<int16_t>(keys->verb) : 0;
    hookArgs.condition = keys != nullptr ? static_cast<int16_t>(keys->condition) : 0;
    hookArgs.sequence = static_cast<int16_t>(sequence);
    // Without a hook the answer is 1, which offers each reply asked about and lets each choice and
    // line go ahead. The answer is not used when a line or the conversation ends.
    return hook != nullptr ? hook(&hookArgs, reason) : 1;
}

// Always returns a node, with a null message if the keys find nothing. The path holds the messages
// from the root down to here, and the budget is shared by the whole tree. If A refers to B and C,
// and B refers to A and C, then A is dropped under B, but C appears twice, once in each branch.
KzReplyNode* KzConversationPage::BuildReplyTree(int32_t noun, int32_t verb, int32_t condition,
                                                std::vector<KzMessage*>& path, int32_t& budget) {
    auto* node = new KzReplyNode;
    --budget;
    KzMessage* message = tree->Find(noun, verb, condition, 1);
    if (message == nullptr) {
        return node;
    }
    node->message = message;
    // A reference back to a message on the way here would make the tree
    // endless: it is left out, and so is anything beyond the depth or the
    // size a conversation can show.
    if (static_cast<int32_t>(path.size()) >= kMostDepth) {
        return node;
    }
    path.push_back(message);
    KzReplyNode** tail = &node->child;
    const int32_t count = std::min<int32_t>(message->referenceCount, kKzMaxReferences);
    for (int32_t i = 0; i < count && budget > 0; ++i) {
        const char* reference = message->references + static_cast<size_t>(i) * kKzReferenceSize;
        // An empty reference ends the list; a name that is not found is merely skipped.
        if (reference[0] == '\0') {
            break;
        }
        const KzMessage* named = tree->FindByName(reference);
        if (named == nullptr) {
            continue;
        }
        // The path holds first messages of groups, so the named message is replaced by the first
        // of its group before the comparison.
        const KzMessage* first = tree->Find(named->noun, named->verb, named->condition, 1);
        if (first == nullptr || std::find(path.begin(), path.end(), first) != path.end()) {
            continue;
        }
        *tail = BuildReplyTree(named->noun, named->verb, named->condition, path, budget);
        // The tail points at the empty link where the next sibling goes, which keeps the order of
        // the references and leaves no gap for skipped ones.
        tail = &(*tail)->next;
    }
    path.pop_back();
    return node;
}

// Walks along the siblings and recurses only into children, so the recursion goes no deeper than
// the tree.
void KzConversationPage::FreeReplyTree(KzReplyNode* list) {
    while (list != nullptr) {
        KzReplyNode* const next = list->next;
        FreeReplyTree(list->child);
        delete list;
        list = next;
    }
}

void KzConversationPage::Start(int32_t noun, int32_t verb, int32_t condition) {
    Watch watch(this);
    if (gKzInterfaceMgr->StopSpeech(0) != 0) {
        gKzInterfaceMgr->DebugText("Dialog page interrupted talker(s)");
    }
    if (watch.gone) {
        return; // the line it stopped ended the conversation
    }
    // Start may run again on the same page, so the tree of an earlier start goes first.
    FreeReplyTree(replyTree);
    std::vector<KzMessage*> path;
    int32_t budget = kMostReplies;
    replyTree = BuildReplyTree(noun, verb, condition, path, budget);
    gKzInterfaceMgr->ShowPage(this, 0);
    // The root is the message the conversation starts from and is not shown itself; the menu
    // begins with its children.
    UpdateAvailability(replyTree->child, 1, watch);
    if (watch.gone) {
        return;
    }
    // Rows may still point into a freed tree. With no row in use, Update and RowAt do not look at
    // them before the next layout fills them.
    rowsUsed = 0;
    firstLine = 0;
    // Set last, so that Update does nothing while the replies are still being offered.
    active = 1;
}

void KzConversationPage::UpdateAvailability(KzReplyNode* list, int32_t topLevel, Watch& watch) {
    for (KzReplyNode* node = list; node != nullptr && !watch.gone; node = node->next) {
        const KzMessage* message = node->message;
        KzStateEntry* entry = StateOf(message);
        // The hook is asked about every message at the top level, but deeper down only about those
        // already available, which it can withdraw. Other deeper replies wait until OnCommand
        // offers them after their answer.
        if (message != nullptr && (topLevel != 0 || (entry != nullptr && entry->available != 0))) {
            const int32_t offered = CallHook(kKzTalkOffer, FindTalkerCharacter(message->talker), message, 1);
            if (watch.gone) {
                return;
            }
            if (entry != nullptr) {
                entry->available = offered;
            }
        }
        UpdateAvailability(node->child, 0, watch);
    }
}

void KzConversationPage::Update() {
    if (active == 0) {
        return;
    }
    for (int32_t i = 0; i < rowsUsed; ++i) {
        // These are the rows of the previous layout. The colour goes to the node, so a reply
        // wrapped over several rows changes as one, and it must be set before LayoutRows copies it
        // into the labels.
        if (KzReplyNode* node = rows[i].node) {
            const KzStateEntry* entry = StateOf(node->message);
            node->colour = entry != nullptr && entry->chosen != 0 ? kChosen : kBlack;
        }
    }
    // Nothing lights up under the pointer while an element has captured the mouse.
    if (gKzInterfaceMgr->capture == 0) {
        const int32_t row = RowAt(gKzInterfaceMgr->mousePos);
        if (row >= 0 && rows[row].node != nullptr) {
            rows[row].node->colour = kWhite;
        }
    }
    LayoutRows();
    Draw();
    UpdateElements();
}

void KzConversationPage::LayoutRows() {
    if (replyTree == nullptr) {
        return;
    }
    lineCounter = 0;
    depth = 0;
    rowsUsed = 0;
    firstLine = scrollBar->value;
    LayoutNode(replyTree->child);
    scrollBar->maximum = std::max(lineCounter - rowCount, 0);
    for (int32_t i = rowsUsed; i < rowCount; ++i) {
        // Rows left over lose their node as well as their text, so no old reply stays attached to
        // them.
        rows[i].node = nullptr;
        rows[i].label->SetLabelText("");
    }
}

// Lays out a list of siblings and, after each, its children one level deeper. A node that is not
// shown still has its children laid out and indented.
void KzConversationPage::LayoutNode(KzReplyNode* list) {
    const int32_t bx = Left();
    for (KzReplyNode* node = list; node != nullptr; node = node->next) {
        const KzMessage* message = node->message;
        const KzStateEntry* entry = StateOf(message);
        const bool shown = message != nullptr && message->text != nullptr && message->text[0] != '\0' &&
                           (showAll != 0 || entry == nullptr || entry->available != 0);
        if (shown) {
            // Each level costs 10 pixels and the margins 46, so a cel 400 wide leaves 334 at depth
            // 2.
            const int32_t width = backdrop->GetRect().Width() - 10 * depth - 46;
            const char* text = message->text;
            for (int32_t position = 0; text[position] != '\0';) {
                int32_t n =
                    gKzFontMgr != nullptr ? gKzFontMgr->FitLine(text + position, width, kWrapStyle) : 0;
                n = std::max(n, 1); // a line always moves on, however narrow the row
                const int32_t row = lineCounter - firstLine;
                if (row >= 0 && row < rowCount) {
                    char line[256];
                    // The size includes the final zero, hence n + 1; a longer line is cut to what
                    // the buffer holds.
                    CopyText(text + position, line, static_cast<size_t>(std::min(n + 1, 256)));
                    KzLabel* label = rows[row].label;
                    label->anchor.x = bx + 23 + 10 * depth;
                    label->SetLabelText(line);
                    label->colour = node->colour;
                    rows[row].node = node;
                    ++rowsUsed;
                }
                ++lineCounter;
                // Limited by the text that remains, so the position cannot step over the final
                // zero.
                position += std::min(n, TextLength(text + position));
            }
        }
        if (node->child != nullptr) {
            ++depth;
            LayoutNode(node->child);
            --depth;
        }
    }
}

// Returns the row whose text lies under the point, or -1. With the cel's top at 100 and rows of
// 12, y 150 gives 27 / 12, so row 2. The label's own test then rules out the blank part beside a
// short line.
int32_t KzConversationPage::RowAt(const KzPoint& point) {
    const KzRect cel = backdrop->GetRect();
    const int32_t bx = cel.left;
    const int32_t by = cel.top;
    if (!(point.x > bx + 23 && point.x < bx + 23 + cel.Width() && point.y > by + 23 &&
          point.y < by + 23 + cel.Height()) ||
        rowHeight <= 0) {
        return -1;
    }
    const int32_t row = (point.y - by - 23) / rowHeight;
    return row < rowsUsed && row < rowCount && rows[row].label->HitTest(point) != 0 ? row : -1;
}

void KzConversationPage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    if (translucent != 0) {
        backdrop->DrawBlended(kBackdropBlend);
    } else {
        // The backdrop has to be drawn before KzPage::Draw, or it would cover what that puts on
        // the page.
        backdrop->Draw(1);
    }
    KzPage::Draw();
}

void KzConversationPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    // Esc works only where there is a close button, so a page without one cannot be left by key.
    if (low == 27 && closeButton != nullptr) {
        OnCommand(closeButton);
    } else if (low == ' ') {
        gKzInterfaceMgr->StopSpeech(1);
    }
}

int32_t KzConversationPage::OnCommand(KzElement* element) {
    if (element != nullptr && element == closeButton) {
        gKzInterfaceMgr->StopSpeech(0);
        // RemovePage takes the page off the stack without deleting it; End does that, so nothing
        // may touch the page afterwards.
        gKzInterfaceMgr->RemovePage(this);
        End();
        return 0;
    }
    if (element != nullptr && element == scrollBar) {
        return 0; // the next layout shows the new place
    }
    DeleteSpeechSound();
    const int32_t row = RowAt(gKzInterfaceMgr->mousePos);
    Watch watch(this);
    // A click beside the replies only cuts the line being said, as the space key does.
    if (row < 0) {
        gKzInterfaceMgr->StopSpeech(1);
        return 0;
    }
    gKzInterfaceMgr->StopSpeech(0);
    if (watch.gone) {
        return 0;
    }
    KzReplyNode* const reply = rows[row].node;
    if (reply == nullptr || reply->message == nullptr) {
        return 0;
    }
    if (KzStateEntry* entry = StateOf(reply->message)) {
        // Recorded before the hook runs, so the choice is remembered even if the hook closes the
        // page. Update shows such replies in the chosen colour.
        entry->chosen = 1;
    }
    bool terminal = iTerminal(reply->message);
    const int32_t proceed = CallHook(kKzTalkChosen, nullptr, reply->message, 1);
    // A page the hook closed, or took off the stack, says nothing more.
    if (watch.gone || gKzInterfaceMgr->IsOnStack(this) == 0) {
        return 0;
    }
    KzPage* const current = gKzInterfaceMgr->currentPage;
    // The hook has opened another conversation over this one. This one then ends as if the reply
    // were terminal, with a note in the debug text that the mark is missing.
    if (current != this && current != nullptr && current->PageType() == kKzPageConversation && !terminal) {
        char text[320];
        const int32_t n = CopyText(rows[row].label->text, text, sizeof text);
        CopyText(" -- Is not marked with a Terminal Node", text + n, sizeof text - static_cast<size_t>(n));
        gKzInterfaceMgr->DebugText(text);
        terminal = true;
    }
    if (terminal) {
        gKzInterfaceMgr->RemovePage(this);
        End();
        return 0;
    }
    // The hook answered 0: the menu stays as it is and no answer is said.
    if (proceed == 0) {
        return 0;
    }
    // The tree alternates: the child of a reply is its answer, and the children of the answer are
    // the next replies.
    KzReplyNode* const answer = reply->child;
    if (answer == nullptr || answer->message == nullptr) {
        KzFatal("Error: No reply specified for this menu item. Review the message tree.", "");
    }
    const KzMessage* said = answer->message;
    // The last message of the answer's group decides, as the conversation ends after that one.
    if (iTerminal(tree->Find(said->noun, said->verb, said->condition, said->sequenceCount))) {
        gKzInterfaceMgr->RemovePage(this); // the answer plays without the menu
    }
    Say(said->noun, said->verb, said->condition);
    if (watch.gone) {
        return 0;
    }
    // The follow-up replies are offered as soon as the answer has started, without waiting for it
    // to end.
    for (KzReplyNode* child = answer->child; child != nullptr; child = child->next) {
        const int32_t offered = CallHook(kKzTalkOffer, nullptr, child->message, 1);
        if (watch.gone) {
            return 0;
        }
        if (KzStateEntry* entry = StateOf(child->message)) {
            entry->available = offered;
        }
    }
    if (iTerminal(said)) {
        gKzInterfaceMgr->RemovePage(this);
        // The page is off the stack and inactive but still exists, because the line being said
        // reports its end to it.
        active = 0;
        gKzGame->UpdateDisplay();
    }
    return 0;
}

// Says the next line of a group in one of four ways, tried in this order: a plain sound in mode 0,
// a message box for the narrator, a talker, or text shown for a time.
void KzConversationPage::Say(int32_t noun, int32_t verb, int32_t condition) {
    const int32_t sequence = tree->NextSequence(noun, verb, condition, nullptr);
    // Nothing is left to say. This is what stops the chain when EndLine asks for the line after
    // the last.
    if (sequence <= 0) {
        return;
    }
    KzMessage* message = tree->Find(noun, verb, condition, sequence);
    if (message == nullptr) {
        KzFatal("Error: Could not find talker message.", "");
    }
    currentMessage = message;
    int32_t number = message->talker;
    number = number == 72 ? 103 : number == 73 ? 104 : number;
    KzCharacter* const character = FindTalkerCharacter(number);
    KzTalker* talker = nullptr;
    // If the character is not in the room, the talker stays null and the line falls through to
    // timed text.
    if (talkerMode == -1) {
        if (character != nullptr) {
            talker = character->talker != nullptr ? character->talker
                                                  : new KzTalker(character, character->side != 0 ? 2 : 0);
            gKzInterfaceMgr->UpdateGauges(character);
        }
    } else if (talkerMode != 0) {
        talker = new KzTalker(talkerMode, animator);
    }
    // Kept so that EndLine can tell whether the record it gets is the talker of this line.
    lineTalker = talker;
    if (talker != nullptr) {
        talker->endCallback.Set(LineEnded, reinterpret_cast<KzCallbackArg>(this));
    }
    Watch watch(this);
    // On 0 the hook has taken the line over: it is neither shown nor timed here, and no end will
    // be reported by this method.
    if (CallHook(kKzTalkLine, character, message, sequence) == 0 || watch.gone) {
        return;
    }
    KzTraceSaid(tree, noun, verb, condition, sequence);
    gKzInterfaceMgr->SetUtterance(tree, message);
    // Marks left from an earlier playing of the same message would make EndLine break off the
    // chain.
    message->chainStopped = 0;
    message->interrupted = 0;
    const char* text = message->text != nullptr ? message->text : "";
    char name[kKzResNameLength + 1];
    if (talkerMode == 0) {
        DeleteSpeechSound();
        gKzInterfaceMgr->ShowNarration(text, kWhite);
        tree->SpeechName(name, *message);
        Sound* sound = Sound::SoundNamed(name);
        speechSound = sound;
        sound->Channel().keep = 1; // LineEnded lets it go
        // The callback is set before Play, so that even a very short sound reports its end.
        sound->Set(LineEnded, reinterpret_cast<KzCallbackArg>(this));
        KzFadeMusic(kSpeechLevel);
        sound->Play();
        return;
    }
    if (message->talker == kNarrator) {
        KzMessageBoxPage::Show(text, gKzInterfaceMgr->UiText(kOkText), nullptr, nullptr, LineEnded,
                               reinterpret_cast<KzCallbackArg>(this));
        return;
    }
    if (text[0] != '\0') {
        gKzInterfaceMgr->ShowNarration(text, kWhite);
    }
    if (talker != nullptr) {
        tree->SpeechName(name, *message);
        talker->SetCel(message->portraitCel);
        talker->Speak(name);
        return;
    }
    // In a sequence run the time follows the length: 40 characters stay 2000 ms. Any other line
    // without a speaker ends after 250 ms.
    const int32_t ms =
        tree->IsSequenceRun(noun, verb, condition) != 0 ? kRunCharMs * TextLength(text) : kLineMs;
    // Only one timer may run. The new one is stored before Start, so that its end clears the
    // pointer and not the other way round.
    CancelTextTimer();
    auto* timer = new TextTimer(this, ms);
    textTimer = timer;
    timer->Start();
}

void KzConversationPage::OnTextTimer(void* script, KzCallbackArg argument) {
    auto* page = reinterpret_cast<KzConversationPage*>(argument);
    // The timer has done its work; the page may go before the timer does.
    static_cast<TextTimer*>(script)->page = nullptr;
    page->textTimer = nullptr;
    // No record is passed, so the hook is not told of the end of a timed line.
    page->EndLine(nullptr);
}

void KzConversationPage::LineEnded(void* record, KzCallbackArg argument) {
    reinterpret_cast<KzConversationPage*>(argument)->EndLine(record);
}

// Common end of every line. The hook is told first, then the group's next line is said, and only
// then is the end of the conversation considered.
void KzConversationPage::EndLine(void* record) {
    KzMessage* const message = currentMessage;
    if (message == nullptr) {
        return;
    }
    // A stopped chain says no further line and does not end the conversation here, even after a
    // terminal message. The mark is used up by reading it.
    const bool stopped = message->chainStopped != 0;
    message->chainStopped = 0;
    gKzInterfaceMgr->SetUtterance(nullptr, nullptr);
    Watch watch(this);
    if (record != nullptr) {
        KzCharacter* speaker = nullptr;
        // The record is compared with the talker before anything is read from it, since it may
        // just as well be a sound or a message box.
        if (talkerMode == -1 && lineTalker != nullptr && record == lineTalker && lineTalker->ForCharacter()) {
            speaker = lineTalker->character;
        }
        CallHook(kKzTalkLineEnded, speaker, message, message->sequence);
        if (watch.gone) {
            return;
        }
    }
    if (talkerMode == 0) {
        // The sound was marked to be kept when its playing ended, so it has to be deleted here.
        DeleteSpeechSound();
    }
    const KzMessage* first = tree->Find(message->noun, message->verb, message->condition, 1);
    // Only groups of kind 0 play through by themselves; in the others each call of Say gives a
    // single line.
    if (!stopped && first != nullptr && first->groupKind == 0) {
        // Say changes currentMessage, so the test below works on the local message, the line that
        // has just ended.
        Say(message->noun, message->verb, message->condition); // the group's next line
        if (watch.gone) {
            return;
        }
    }
    if (iTerminal(message) && !stopped) {
        if (first == nullptr || message->sequence == first->sequenceCount || first->groupKind != 0) {
            gKzInterfaceMgr->RemovePage(this);
            End();
        } else {
            // The conversation ends when the group's last line has ended.
            message->flags = 0;
            if (KzMessage* last =
                    tree->Find(message->noun, message->verb, message->condition, first->sequenceCount)) {
                last->flags |= kTerminal;
            }
            gKzInterfaceMgr->RemovePage(this);
        }
    }
}

// Deletes the page, so it must be the last thing a caller does with it.
void KzConversationPage::End() {
    active = 0;
    gKzGame->UpdateDisplay();
    gKzInterfaceMgr->ClearTalkers(1);
    // Cleared together with the talkers, so that a late record is not matched against a talker
    // that may no longer exist.
    lineTalker = nullptr;
    Watch watch(this);
    CallHook(kKzTalkEnds, nullptr, nullptr, 0);
    // The hook or the completion may already have deleted the page; it must not be deleted a
    // second time.
    if (watch.gone) {
        return;
    }
    RunCompletion();
    if (watch.gone) {
        return;
    }
    delete this;
}

void KzConversationPage::RunCompletion() {
    const KzCallbackFn done = completion.Function();
    const KzCallbackArg argument = completion.Argument();
    // Cleared before the call, so the completion runs at most once: both End and the destructor
    // come here, and the completion itself may delete the page.
    completion.Set(nullptr, 0);
    if (done != nullptr) {
        done(this, argument);
    }
}
