// The engine interface's messages and speech: Say with its modes and the
// choice of speaker, the chaining of an in-order group, TalkerSay, the
// message line and the caption, message boxes, conversations, the hero's
// reaction, the end-of-game notices and the hero's name in message texts.
//
// One message is said at a time. Whatever says it (a speech sound, a
// talker, a timed text or a message box) ends in MessageDone, which goes on
// with the next message of an in-order group or ends the message and runs
// the caller's completion once.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzPlayTrace.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzText.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"

#include <algorithm>

namespace {

constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr size_t kFormattedText = 2048;
constexpr int32_t kSpoken = 0;
constexpr int32_t kTextOnly = -1;
constexpr int32_t kNarrator = 2;
constexpr int32_t kMsPerCharacter = 60;
constexpr double kSpeechMusic = 0.3;
constexpr int32_t kOkText = 1;
constexpr int32_t kReaction = 52;   // the hero's animation before his line
constexpr int32_t kKnockedOut = 18; // the hero's command before a notice
// What ends a line said: the speech sound or the talker played it through,
// the timed text ran out.
constexpr int32_t kLineSaid = 1;

KzRoomServices* iServices(KzCallbackArg argument) {
    return reinterpret_cast<KzRoomServices*>(argument);
}

// The completions of what says a message of Say.
void iLineDone(void*, KzCallbackArg services) {
    iServices(services)->MessageDone(kLineSaid);
}
int32_t iSaidByTalker(int32_t result, KzCallbackArg services) {
    return iServices(services)->MessageDone(result);
}
void iBoxDone(void* page, KzCallbackArg services) {
    iServices(services)->MessageDone(static_cast<KzMessageBoxPage*>(page)->result);
}
// ... and of TalkerSay.
void iTalkerSayText(void*, KzCallbackArg argument) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->TalkerSayDone(0, argument);
    }
}
void iTalkerSayLine(void*, KzCallbackArg argument) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->TalkerSayDone(kLineSaid, argument);
    }
}

// The text shown for a line: the caller's, else the message's.
const char* iLineText(const char* given, const char* own) {
    return given != nullptr ? given : own != nullptr ? own : "";
}

// A character's talker, made when it has none (on the side of its flag).
KzTalker* iTalkerOf(KzCharacter& speaker) {
    return speaker.talker != nullptr ? speaker.talker : new KzTalker(&speaker, speaker.side != 0 ? 2 : 0);
}

} // namespace

// 71-75: message trees, the message line and the caption.

namespace {

// The text of a message on one of the interface's lines, in white.
int32_t iShowText(KzInterfaceMgr* interfaceMgr, void (KzInterfaceMgr::*line)(const char*, const KzVector&),
                  KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    const char* text = tree != nullptr ? tree->GetText(noun, verb, condition, sequence) : nullptr;
    if (text == nullptr || interfaceMgr == nullptr) {
        return 0;
    }
    (interfaceMgr->*line)(text, kWhite);
    KzTraceSaid(tree, noun, verb, condition, sequence);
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

// 76-77: TalkerSay and Say.

KzCharacter* KzRoomServices::ChooseSpeaker(int32_t talker) const {
    const int32_t first = talker == 72 ? 103 : talker == 73 ? 104 : talker;
    const int32_t second = first == 70 ? 72 : first == 71 ? 73 : first;
    const KzRoomHost* host = game != nullptr ? game->roomHost : nullptr;
    if (host == nullptr || host->objects == nullptr) {
        return nullptr; // the overland map's party speaks for itself there
    }
    for (KzListNode* node = host->objects->First(); node != nullptr; node = node->Next()) {
        auto* object = static_cast<KzWorldObject*>(node);
        if (object->type != kKzCharacterType) {
            continue;
        }
        const int32_t number = static_cast<KzCharacter*>(object)->modelNumber;
        if (number == first || number == second) {
            return static_cast<KzCharacter*>(object);
        }
    }
    return nullptr;
}

void KzRoomServices::ShowLine(const char* text) {
    if (text[0] != 0 && interfaceMgr != nullptr) {
        interfaceMgr->ShowNarration(text, kWhite);
    }
}

void KzRoomServices::SayAsText(const char* text, KzCallbackFn done, KzCallbackArg argument) {
    // An empty line still takes a moment: it ends with the next frame. The
    // time stays in the delay's 24 bits of milliseconds.
    const intptr_t time =
        std::clamp<intptr_t>(static_cast<intptr_t>(kMsPerCharacter) * TextLength(text), 1, 0xFFFFFF);
    textScript = new KzScript(2);
    textScript->AddNoOp(kKzFromStart, time);
    textScript->completion.Set(done, argument);
    textScript->Start(); // it may have ended (and be gone) already
}

void KzRoomServices::TalkerSay(KzCharacter* character, KzMessageTree* tree, int32_t noun, int32_t verb,
                               int32_t condition, int32_t sequence, const char* text, KzSayFn fn,
                               KzCallbackArg argument) {
    if (interfaceMgr != nullptr) {
        interfaceMgr->StopSpeech(0);
    }
    const char* line =
        iLineText(text, tree != nullptr ? tree->GetText(noun, verb, condition, sequence) : nullptr);
    ShowLine(line);
    KzCharacter* speaker = character;
    if (speaker == nullptr && tree != nullptr) {
        if (const KzMessage* record = tree->Find(noun, verb, condition, sequence)) {
            speaker = ChooseSpeaker(record->talker);
        }
    }
    if (tree != nullptr && sayTrace != nullptr) {
        sayTrace(tree->FileNumber(), noun, verb, condition, sequence);
    }
    KzTraceSaid(tree, noun, verb, condition, sequence);
    talkerTextCallback = fn;
    if (speaker != nullptr && tree != nullptr) {
        char name[13];
        tree->SpeechName(name, noun, verb, condition, sequence);
        KzTalker* talker = iTalkerOf(*speaker);
        talker->endCallback.Set(iTalkerSayLine, argument);
        try {
            talker->Speak(name);
            return;
        } catch (const Kz::ResNotFound&) {
            // A line without its recording is shown as timed text.
            talker->endCallback.Set(nullptr, 0);
        }
    }
    SayAsText(line, iTalkerSayText, argument);
}

void KzRoomServices::TalkerSayDone(int32_t result, KzCallbackArg argument) {
    textScript = nullptr;
    const KzSayFn fn = talkerTextCallback;
    talkerTextCallback = nullptr;
    if (fn != nullptr) {
        fn(result, argument);
    }
}

int32_t KzRoomServices::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, KzSayFn fn,
                            KzCallbackArg argument, const char* text, int32_t mode, KzTalkerAnimator* place) {
    // The message said until now ends first; its stop mark keeps its group
    // from going on.
    if (interfaceMgr != nullptr) {
        interfaceMgr->StopSpeech(0);
    }
    sayCallback = {fn, argument};
    sayMode = {mode, place};
    currentMessage = {nullptr, nullptr};
    return tree != nullptr ? ShowMessage(tree, noun, verb, condition, text) : 0;
}

int32_t KzRoomServices::ShowMessage(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                    const char* text) {
    // A message that is not there says nothing and calls nothing back; a
    // group that has run out ends the message.
    if (tree->Find(noun, verb, condition, 1) == nullptr) {
        return 0;
    }
    const int32_t sequence = tree->NextSequence(noun, verb, condition, nullptr);
    if (sequence <= 0) {
        EndMessage(0);
        return 0;
    }
    KzMessage* record = tree->Find(noun, verb, condition, sequence);
    if (record == nullptr) {
        return 0;
    }
    KzCharacter* speaker = ChooseSpeaker(record->talker);
    currentMessage = {record, tree};
    record->interrupted = 0;
    FormatMessageText(record);
    if (interfaceMgr != nullptr) {
        interfaceMgr->SetUtterance(tree, record);
    }
    record->chainStopped = 0;
    const int32_t mode = sayMode.mode;
    // A talker's line goes through TalkerSay, which traces it.
    if (mode == kSpoken || speaker == nullptr) {
        if (sayTrace != nullptr) {
            sayTrace(tree->FileNumber(), noun, verb, condition, sequence);
        }
        KzTraceSaid(tree, noun, verb, condition, sequence);
    }
    const char* line = iLineText(text, record->text);
    char name[13];
    tree->SpeechName(name, *record);

    if (mode == kSpoken) {
        delete speechSound;
        speechSound = nullptr;
        ShowLine(line);
        // The line's recording: its speech name with the letter of speech
        // sounds ('a'; 's' names its lip-sync track), as talkers play it.
        char sound[13];
        CopyText(name, sound, sizeof sound);
        sound[0] = 'a';
        try {
            speechSound = Sound::SoundNamed(sound);
        } catch (const Kz::ResNotFound&) {
        } catch (const G2::TooManySounds&) {
        } catch (const KzNoSound&) {
        }
        if (speechSound == nullptr) {
            // Nothing to play: the line is shown for its time instead.
            SayAsText(line, iLineDone, reinterpret_cast<KzCallbackArg>(this));
            return 1;
        }
        speechSound->Channel().keep = 1; // this object lets it go when the line ends
        speechSound->Set(iLineDone, reinterpret_cast<KzCallbackArg>(this));
        KzFadeMusic(kSpeechMusic);
        speechSound->Play();
        return 1;
    }
    if (speaker != nullptr) {
        iTalkerOf(*speaker)->SetCel(record->portraitCel);
        TalkerSay(speaker, tree, noun, verb, condition, sequence, text, iSaidByTalker,
                  reinterpret_cast<KzCallbackArg>(this));
        return 1;
    }
    if (mode == kTextOnly || sayMode.place == nullptr) {
        if (mode == kTextOnly && record->talker == kNarrator && text == nullptr && interfaceMgr != nullptr) {
            auto* box = new KzMessageBoxPage(line, interfaceMgr->UiText(kOkText), nullptr, nullptr);
            box->Set(iBoxDone, reinterpret_cast<KzCallbackArg>(this));
            interfaceMgr->ShowPage(box, 0);
            return 1;
        }
        ShowLine(line);
        SayAsText(line, iLineDone, reinterpret_cast<KzCallbackArg>(this));
        return 1;
    }
    // A portrait of its own (picture `mode`), shown by the place's animator;
    // without its picture the line is shown as timed text.
    KzTalker* talker = nullptr;
    try {
        talker = new KzTalker(mode, sayMode.place);
    } catch (const Kz::ResNotFound&) {
        ShowLine(line);
        SayAsText(line, iLineDone, reinterpret_cast<KzCallbackArg>(this));
        return 1;
    }
    talker->endCallback.Set(iLineDone, reinterpret_cast<KzCallbackArg>(this));
    talker->SetCel(record->portraitCel);
    ShowLine(line);
    try {
        talker->Speak(name);
    } catch (const Kz::ResNotFound&) {
        talker->endCallback.Set(nullptr, 0);
        SayAsText(line, iLineDone, reinterpret_cast<KzCallbackArg>(this));
    }
    return 1;
}

int32_t KzRoomServices::MessageDone(int32_t result) {
    textScript = nullptr;
    if (interfaceMgr != nullptr) {
        interfaceMgr->SetUtterance(nullptr, nullptr);
    }
    if (sayMode.mode == kSpoken && speechSound != nullptr) {
        delete speechSound;
        speechSound = nullptr;
        KzFadeMusic(1.0);
    }
    KzMessage* record = currentMessage.message;
    KzMessageTree* tree = currentMessage.tree;
    if (record != nullptr && tree != nullptr) {
        const int32_t stopped = record->chainStopped;
        record->chainStopped = 0;
        const KzMessage* first = tree->Find(record->noun, record->verb, record->condition, 1);
        if (stopped == 0 && first != nullptr && first->groupKind == 0) {
            return ShowMessage(tree, record->noun, record->verb, record->condition, nullptr);
        }
    }
    return EndMessage(result);
}

int32_t KzRoomServices::EndMessage(int32_t result) {
    if (interfaceMgr != nullptr) {
        interfaceMgr->ClearTalkers(0);
    }
    // Cleared before the call: the completion may say the next message.
    const KzSayCallback callback = sayCallback;
    sayCallback = {nullptr, 0};
    currentMessage = {nullptr, nullptr};
    return callback.function != nullptr ? callback.function(result, callback.argument) : 0;
}

KzTalker* KzRoomServices::CreateTalker(KzCharacter* character, int32_t mode) {
    if (character == nullptr) {
        return nullptr;
    }
    auto* talker = new KzTalker(character, mode);
    if (interfaceMgr != nullptr) {
        interfaceMgr->UpdateGauges(character);
    }
    return talker;
}

// 78-85: conversations, the hero's name, the hero's reaction, message boxes.

KzConversationPage* KzRoomServices::CreateConversationPage(KzMessageTree* tree, int32_t closeButton,
                                                           int32_t background, int32_t scrollBar) {
    return new KzConversationPage(tree, closeButton, background, scrollBar);
}

void KzRoomServices::StartConversation(KzConversationPage* page, int32_t noun, int32_t verb,
                                       int32_t condition) {
    if (page != nullptr) {
        page->Start(noun, verb, condition);
    }
}

int32_t KzRoomServices::EndConversation(KzConversationPage* page) {
    if (page == nullptr) {
        return 0;
    }
    RemovePage(page);
    page->End();
    return 1;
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

int32_t KzRoomServices::HeroReactAndSay(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                        KzCallbackFn fn, KzCallbackArg argument) {
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (hero == nullptr) {
        return 0;
    }
    KzScript* script = CreateScript(4);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, kReaction, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (tree != nullptr && noun != 0) {
        script->AddSay(kKzAfterPrevious, 250, tree, noun, verb, condition, nullptr);
    }
    script->completion.Set(fn, argument);
    script->Start();
    return 1;
}

KzPage* KzRoomServices::ShowMessageBoxFromTree(KzMessageTree* tree, int32_t noun, int32_t verb,
                                               int32_t condition, int32_t sequence, KzCallbackFn fn,
                                               KzCallbackArg argument) {
    const char* text = tree != nullptr ? tree->GetText(noun, verb, condition, sequence) : nullptr;
    KzPage* box = text != nullptr ? ShowMessageBox3(text, nullptr, nullptr, nullptr, fn, argument) : nullptr;
    if (box != nullptr) {
        KzTraceSaid(tree, noun, verb, condition, sequence);
    }
    return box;
}

KzPage* KzRoomServices::ShowMessageBox3(const char* text, const char* button1, const char* button2,
                                        const char* button3, KzCallbackFn fn, KzCallbackArg argument) {
    if (interfaceMgr == nullptr) {
        return nullptr;
    }
    auto* box = new KzMessageBoxPage(text, button1, button2, button3);
    box->Set(fn, argument);
    interfaceMgr->ShowPage(box, 0);
    return box;
}

KzPage* KzRoomServices::ShowMessageBox(const char* text, KzCallbackFn fn, KzCallbackArg argument) {
    return ShowMessageBox3(text, nullptr, nullptr, nullptr, fn, argument);
}

// 125-126: the end-of-game notices.

KzPage* KzRoomServices::ShowNotice(const char* text, int32_t background, int32_t) {
    if (game == nullptr) {
        return nullptr;
    }
    auto* page = new KzNoticePage(text, background);
    delete game->endPage; // a notice not shown yet gives way to the newer one
    game->endPage = page;
    return page;
}

KzPage* KzRoomServices::ShowNoticeMessage(int32_t message, int32_t background, int32_t motion) {
    if (game == nullptr) {
        return nullptr;
    }
    if (motion < 0 || game->hero == nullptr) {
        auto* page = new KzNoticePage(message, background);
        delete game->endPage;
        game->endPage = page;
        return page;
    }
    // The hero is knocked out first; the notice comes when he lies.
    KzScript* script = CreateScript(2);
    script->AddCommand(kKzFromStart, 0, game->hero, kKnockedOut, nullptr);
    script->AddNoticeMessage(kKzAfterPrevious, 0, message, background, -1);
    script->Start();
    return nullptr;
}
