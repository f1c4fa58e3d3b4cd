/*
 * Two pages that interrupt play: a small box with up to three buttons that reports to a callback,
 * and a full-screen notice with its own music that leads to quitting, restoring or continuing. The
 * box stores its result and then closes; closing deletes it, and the destructor makes the call, so
 * the callback runs however the box goes away. Both notice constructors only choose the text and
 * leave the rest to Build, which quiets the game first and then sets up music, picture and
 * buttons.
 */
#include "game/ui/KzMessageBoxPage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzPlayTrace.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/frame/Sound.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzRoomHost.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kBoxButtonPicture = 120000;
constexpr int32_t kTextStyle = 2;
constexpr int32_t kButtonStyle = 3;
// The places run from right to left, so the first button, the one Enter stands for, is the
// rightmost.
constexpr KzPoint kButtonPoints[3] = {{376, 274}, {276, 274}, {176, 274}};
constexpr double kFrameBlend = 0.3;

constexpr int32_t kNoticeMessage = 57;
constexpr int32_t kMoodMusic = 70092;
constexpr int32_t kArenaMusic = 70091;
constexpr int32_t kArenaRoom = 355;
constexpr int32_t kQuietMusic = 70198;

// Mood rows: the first row whose game flag is set names the rooms where the
// notice plays the mood music.
struct iMoodRow {
    int32_t flag;
    int32_t lowest;
    int32_t highest;
};
constexpr iMoodRow kMoodRows[] = {
    {401, 500, 520}, {403, 440, 460}, {382, 550, 570}, {386, 480, 480},
    {406, 530, 530}, {411, 680, 690}, {394, 580, 629},
};
constexpr int32_t kSunkenFlag = 394;

// The text of a notice message of file 109; a tree made for the call.
std::string iNoticeText(int32_t message) {
    // The tree is destroyed on return, after the text has been copied into the returned string.
    const std::unique_ptr<KzMessageTree> tree(new KzMessageTree(KzNoticePage::kMessageFile));
    const char* text = tree->GetText(2, 8, message, 1);
    if (text == nullptr) {
        return "";
    }
    KzTraceSaid(tree.get(), 2, 8, message, 1);
    return text;
}

} // namespace

KzMessageBoxPage::KzMessageBoxPage(const char* message, const char* name1, const char* name2,
                                   const char* name3) {
    frame = new KzGraphic(kFramePicture);
    frame->x = 150;
    frame->y = 150;
    rect = frame->GetRect();
    const char* names[3] = {name1, name2, name3};
    for (int32_t i = 0; i < 3; ++i) {
        // A null name leaves its place empty and the others do not move up: names 1 and 3 alone
        // give buttons at x 376 and 176 with results 1 and 3.
        if (names[i] != nullptr) {
            buttons[i] = new KzButton(kButtonPoints[i], names[i], kBoxButtonPicture, 0, kButtonStyle);
            AddElement(buttons[i]);
        }
    }
    // The text box is given the page's own copy, so the caller's message need not outlive the
    // call.
    CopyText(message, text, sizeof text);
    textBox = new KzTextBox(KzRect{rect.left + 23, rect.top + 23, rect.right - 23, rect.bottom - 23}, text,
                            kTextStyle, KzVector{0.0, 0.0, 0.0}, 0);
    AddElement(textBox);
}

// The callback is set before the page is shown. The returned pointer holds only until the box
// closes, which deletes it.
KzMessageBoxPage* KzMessageBoxPage::Show(const char* message, const char* name1, const char* name2,
                                         const char* name3, KzCallbackFn fn, KzCallbackArg arg) {
    auto* box = new KzMessageBoxPage(message, name1, name2, name3);
    box->Set(fn, arg);
    gKzInterfaceMgr->ShowPage(box, 0);
    return box;
}

KzMessageBoxPage::~KzMessageBoxPage() {
    // Off the stack before the callback, which may open or close pages; the
    // callback runs once, however often the record is looked at.
    Unlink();
    const KzCallbackFn fn = function;
    function = nullptr;
    if (fn != nullptr) {
        // The callback gets the page while its members still exist and can read result from it;
        // the frame is deleted afterwards for the same reason.
        fn(this, argument);
    }
    delete frame;
    frame = nullptr;
}

void KzMessageBoxPage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    if (frame != nullptr) {
        frame->DrawBlended(kFrameBlend);
    }
    KzPage::Draw();
}

void KzMessageBoxPage::Update() {
    // The whole box, blended frame included, is drawn again at each update, and the base page's
    // update is not called.
    Draw();
}

void KzMessageBoxPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    // Enter counts as the first button. Without that button the box still closes, but result stays
    // as it was, just as with Esc.
    if (low == 13) {
        if (buttons[0] != nullptr) {
            result = 1;
        }
        gKzInterfaceMgr->CloseTopPage(); // the page is gone afterwards
    } else if (low == 27) {
        gKzInterfaceMgr->CloseTopPage();
    }
}

int32_t KzMessageBoxPage::OnCommand(KzElement* element) {
    for (int32_t i = 0; i < 3; ++i) {
        // The null test matters because the slot of a button that was not made is null too, and a
        // press on no element would otherwise match it.
        if (element != nullptr && element == buttons[i]) {
            result = i + 1;
            gKzInterfaceMgr->CloseTopPage(); // the page is gone afterwards
            return 1;
        }
    }
    return 0;
}

KzNoticePage::KzNoticePage(int32_t messageNumber, int32_t picture) {
    Build(iNoticeText(messageNumber).c_str(), picture);
}

KzNoticePage::KzNoticePage(const char* text, int32_t picture) {
    // The string made for a null text lives until Build returns, which is long enough because
    // Build copies it.
    Build(text != nullptr ? text : iNoticeText(kNoticeMessage).c_str(), picture);
}

// Picks the music in order: the mood rows, the rooms tied to no row's range, the arena, a running
// battle's own music, and last the quiet piece. A room of -1 fits none of the room tests and gets
// one of the last two.
int32_t KzNoticePage::MoodMusic(int32_t room) {
    const GameStateBlock& state = *gKzGame->gameState;
    const iMoodRow* row = nullptr;
    for (const iMoodRow& r : kMoodRows) {
        // Only the first set flag counts, so the order of the table matters: with 401 and 403 both
        // set, room 450 gets no mood music, since the row of 401 covers 500 to 520.
        if (state.Flag(r.flag)) {
            row = &r;
            break;
        }
    }
    if (room >= 0 && row != nullptr && room >= row->lowest && room <= row->highest) {
        return kMoodMusic;
    }
    // Rooms 633 and 634 lie outside the 580 to 629 of their row and are added here under the same
    // flag; rooms 731 to 740 need no flag.
    if ((row != nullptr && row->flag == kSunkenFlag && (room == 633 || room == 634)) ||
        (room > 730 && room <= 740)) {
        return kMoodMusic;
    }
    if (room == kArenaRoom) {
        return kArenaMusic;
    }
    return gKzCombatMgr != nullptr && gKzCombatMgr->Running() ? gKzCombatMgr->battleMusic : kQuietMusic;
}

void KzNoticePage::Build(const char* text, int32_t picture) {
    if (gKzSoundMgr != nullptr) {
        // The fade comes before the new music is started below, so that it does not take in that
        // music as well.
        gKzSoundMgr->FadeAll(0.0, 2000);
    }
    if (gKzCombatMgr != nullptr) {
        // The link to the next combatant is read after ClearTarget, so that call must leave the
        // list as it is.
        for (KzCombatant* c = gKzCombatMgr->First(); c != nullptr; c = c->combatNext) {
            if (c->target != nullptr) {
                c->ClearTarget();
            }
        }
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ClearTalkers(0);
    }
    const int32_t room = gKzGame->roomHost != nullptr ? gKzGame->roomHost->RoomNumber() : -1;
    // The battle's music number may be 0, which starts nothing.
    if (const int32_t number = MoodMusic(room); number != 0) {
        music = KzStartHeldSound(number, 1, -1, 1000); // a game without its music still ends
    }
    const size_t length = std::strlen(text);
    // The page keeps its own copy, terminator included, because the text may be a temporary of the
    // constructor; the destructor frees it.
    noticeText = new char[length + 1];
    std::memcpy(noticeText, text, length + 1);
    backgroundPicture = picture != 0 ? picture : kBackground;
    LoadBackground(backgroundPicture);
    // Each row names the member that receives its button, so that OnCommand can tell the buttons
    // apart by pointer.
    const struct {
        KzButton* KzNoticePage::*field;
        KzPoint at;
        int32_t text;
    } buttonsMade[] = {{&KzNoticePage::quitButton, {381, 365}, 9},
                       {&KzNoticePage::startButton, {273, 365}, 27},
                       {&KzNoticePage::continueButton, {165, 365}, 94}};
    for (const auto& b : buttonsMade) {
        const char* name = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->UiText(b.text) : "";
        this->*b.field = new KzButton(b.at, name, kButtonPicture, 0, 3);
        AddElement(this->*b.field);
    }
    AddElement(new KzTextBox(KzRect{160, 190, 480, 400}, noticeText, 2, KzVector{1.0, 1.0, 1.0}, 1));
}

KzNoticePage::~KzNoticePage() {
    // The music is held by this page, so it is faded out here whichever way the page closes.
    KzFadeOutHeldSound(music, 250);
    delete[] noticeText;
}

void KzNoticePage::Draw() {
    KzPage::Draw();
    if (gKzGame->viewRect.left == 0) {
        gKzGame->BevelRect(KzRect{79, 79, 561, 401}, KzVector{0.8, 0.8, 0.8});
    }
}

int32_t KzNoticePage::OnCommand(KzElement* element) {
    if (element == quitButton) {
        // This only sets the flag for the game to act on; the page itself is not closed here.
        gKzGame->quit = 1;
        gKzGame->UpdateDisplay();
    } else if (element == continueButton) {
        gKzGame->UpdateDisplay();
        gKzInterfaceMgr->ClosePage(this); // gone from here on
        // Play goes on from the autosave; without one the start screen opens.
        if (gKzGame->LoadAutosave() == 0) {
            EnterGameWorld(1);
        } else {
            gKzInterfaceMgr->SwitchScreen(0);
        }
    } else if (element == startButton) {
        gKzGame->UpdateDisplay();
        gKzInterfaceMgr->ScreenAction(4); // closes the page: a saved game to restore
    }
    return 0;
}
