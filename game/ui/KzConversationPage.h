// The page on which the player talks with characters. Its content comes from
// a message tree: the opening message's references name the replies of the
// first menu; each reply's first reference names the answer a character
// says, and the answer's references the replies that follow it. The page
// lists the available replies as rows of wrapped text, says the chosen
// reply's answer through the speaking character's talker, an animator
// talker, a message box, a timed text or a plain speech sound, and reveals
// the next level. Terminal marks end the conversation.
//
// The owner (a scene module through the engine interface, or the trade
// pages) steers it through its hook, which the page calls with the argument
// block below and a reason:
//   0 the conversation ends; 1 is a reply offered (non-zero: yes); 2 the
//   player chose a reply (non-zero: say its answer); 3 a line is about to be
//   said (0 vetoes it); 4 a line has ended.
// The hook may close or delete the page; the page touches nothing of itself
// once it is gone, and says no answer once it is no longer shown.
//
// Which replies were chosen and which are available is kept in the state
// entries of the messages (KzStateSlots), saved with the game.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

#include <cstdint>
#include <vector>

class KzButton;
class KzCharacter;
class KzLabel;
class KzMessageTree;
class KzScript;
class KzScrollBar;
class KzTalker;
class KzTalkerAnimator;
class Sound;
struct KzMessage;
struct KzStateEntry;

// The block the hook receives; scene modules build and read it, so its
// fields keep their order.
struct KzConversationHookArgs {
    KzMessageTree* tree = nullptr;
    KzCharacter* character = nullptr;
    int32_t reserved = 0; // never written
    int16_t noun = 0;
    int16_t verb = 0;
    int16_t condition = 0;
    int16_t sequence = 0;
};

using KzConversationHook = int32_t (*)(KzConversationHookArgs* args, int32_t reason);

enum KzConversationReason : int32_t {
    kKzTalkEnds = 0,
    kKzTalkOffer = 1,
    kKzTalkChosen = 2,
    kKzTalkLine = 3,
    kKzTalkLineEnded = 4,
};

// A reply of the menu (from the general heap): the message of sequence 1 of
// its group, its next sibling, its first child and the colour of its rows.
struct KzReplyNode {
    KzMessage* message = nullptr;
    KzReplyNode* next = nullptr;
    KzReplyNode* child = nullptr;
    KzVector colour;
};

class KzConversationPage : public KzPage {
public:
    static constexpr int32_t kRowStyle = 3;
    static constexpr int32_t kWrapStyle = 2;
    static constexpr int32_t kMostDepth = 64;     // levels of nested replies
    static constexpr int32_t kMostReplies = 4096; // nodes of one reply tree

    // The page over the game view: the background centred on the screen,
    // a close button when asked, the scroll bar and the rows (added in that
    // order). Inactive and not shown until Start.
    KzConversationPage(KzMessageTree* tree, int32_t hasCloseButton, int32_t backgroundPicture,
                       int32_t scrollBarPicture);
    // Cancels the text timer (without its callback), frees the reply tree,
    // the speech sound and the background.
    ~KzConversationPage() override;

    int32_t PageType() override; // 8
    void Draw() override;
    void Update() override;
    // Esc acts as the close button (when there is one), Space cuts the line
    // short.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;
    // Slot 9: talker mode -1 the characters' talkers, 0 none (narration and
    // speech sound), any other the portrait picture of an animator talker.
    virtual void SetTalker(int32_t mode, KzTalkerAnimator* talkerAnimator);

    // Builds the menu of message (noun, verb, condition)'s replies and shows
    // the page.
    void Start(int32_t noun, int32_t verb, int32_t condition);
    // Ends the conversation and deletes the page.
    void End();
    // The completion, once: it is cleared before it runs.
    void RunCompletion();
    // The completion of a line (talker, message box, speech sound); record
    // null for the text timer.
    static void LineEnded(void* record, KzCallbackArg page);
    static void OnTextTimer(void* script, KzCallbackArg page);

    // What StopSpeech reaches while the page is current.
    KzSpeechSlots SpeechSlots() { return KzSpeechSlots{&speechSound, &textTimer}; }
    // The first character of the current room with that talker number.
    static KzCharacter* FindTalkerCharacter(int32_t talkerNumber);
    // The row under a point, or -1.
    int32_t RowAt(const KzPoint& point);

    struct Row {
        KzReplyNode* node = nullptr;
        KzLabel* label = nullptr;
    };

    KzCallback completion; // run once, by End or when the page is deleted, as function(page, argument)
    KzGraphic* backdrop = nullptr;
    KzButton* closeButton = nullptr;
    KzConversationHook hook = nullptr; // the owner writes it after construction
    KzMessageTree* tree = nullptr;
    KzScrollBar* scrollBar = nullptr;
    KzReplyNode* replyTree = nullptr;
    int32_t active = 0;
    int32_t rowHeight = 0;
    int32_t rowCount = 0;
    int32_t firstLine = 0;
    int32_t lineCounter = 0;
    int32_t depth = 0;
    int32_t rowsUsed = 0;
    KzConversationHookArgs hookArgs;
    KzMessage* currentMessage = nullptr;
    std::vector<Row> rows;
    int32_t hasCloseButton = 0;
    int32_t translucent = 1;
    int32_t showAll = 0;
    int32_t talkerMode = -1;
    KzTalkerAnimator* animator = nullptr;
    KzScript* textTimer = nullptr;
    Sound* speechSound = nullptr;

private:
    class TextTimer;

    // Set while a call that may delete the page runs: the destructor marks
    // it (and the marks of calls around it).
    struct Watch {
        explicit Watch(KzConversationPage* page);
        ~Watch();
        KzConversationPage* page;
        bool gone = false;
        bool* outer;
    };

    KzReplyNode* BuildReplyTree(int32_t noun, int32_t verb, int32_t condition, std::vector<KzMessage*>& path,
                                int32_t& budget);
    static void FreeReplyTree(KzReplyNode* list);
    void UpdateAvailability(KzReplyNode* list, int32_t topLevel, Watch& watch);
    void LayoutRows();
    void LayoutNode(KzReplyNode* list);
    // The hook's answer for a reason (1 without a hook), with the arguments
    // filled.
    int32_t CallHook(int32_t reason, KzCharacter* character, const KzMessage* keys, int32_t sequence);
    KzStateEntry* StateOf(const KzMessage* message) const;
    void Say(int32_t noun, int32_t verb, int32_t condition);
    void EndLine(void* record);
    void DeleteSpeechSound();
    void CancelTextTimer();
    int32_t Left() const;
    int32_t Top() const;

    KzTalker* lineTalker = nullptr; // the talker of the line being said
    bool* goneFlag = nullptr;
};
