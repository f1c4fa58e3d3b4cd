/*
 * Runs the interface's page stack, input routing and per-frame work. ShowPage and ShowTop keep
 * currentPage, the stack and the game mode in step; the closing paths clear currentPage first,
 * because ShowPage does nothing more for a page that is already current. A press goes through
 * speech skip, page, merchant portrait, room and icon bar, while drags and releases follow the
 * captured element. Update then draws from the state that input left behind. Nearly everything
 * here reads gKzGame without a test, so the game object must exist by then; only the constructor
 * copes without one.
 */
#include "game/ui/KzInterfaceMgr.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"

#include "platform/input/PlatInput.h"

#include <algorithm>

KzInterfaceMgr* gKzInterfaceMgr = nullptr;
// The manager owns these three although they are global: its constructor makes them and
// FreeSprites deletes and nulls them. A second manager alive at the same time would overwrite the
// pointers.
KzGraphic* gKzFrameTiles = nullptr;
KzGraphic* gKzPortraitFrame = nullptr;
KzGraphic* gKzGaugeFrame = nullptr;

namespace {

constexpr int32_t kFrameTilePicture = 120063;
constexpr int32_t kPortraitFramePicture = 100006;
constexpr int32_t kGaugeFramePicture = 100005;
constexpr int32_t kUiTextFile = 160;
constexpr int32_t kInventoryIconDelay = 40; // ms per frame
constexpr int32_t kModeIconDelay = 50;

// One sprite of the manager: where its pointer lives, its picture, its
// frame delay (0: the cel's own) and the place it is put at (when given).
struct iSprite {
    KzGraphic* KzInterfaceMgr::*field;
    int32_t picture;
    int32_t delay;
    bool placed;
    KzPoint at;
};

// Both the constructor and FreeSprites walk this table, so a row is all a sprite needs to be made
// and deleted. Only compassB and clockPanel have a fixed place here.
constexpr iSprite kSprites[] = {
    {&KzInterfaceMgr::panelA, 121003, 0, false, {}},
    {&KzInterfaceMgr::inventoryIconA, 121004, kInventoryIconDelay, false, {}},
    {&KzInterfaceMgr::modeIconA, 100004, kModeIconDelay, false, {}},
    {&KzInterfaceMgr::characterIconA, 121007, 0, false, {}},
    {&KzInterfaceMgr::panelB, 121000, 0, false, {}},
    {&KzInterfaceMgr::inventoryIconB, 121001, kInventoryIconDelay, false, {}},
    {&KzInterfaceMgr::modeIconB, 121002, kModeIconDelay, false, {}},
    {&KzInterfaceMgr::characterIconB, 121006, 0, false, {}},
    {&KzInterfaceMgr::compassA, 121005, 0, false, {}},
    {&KzInterfaceMgr::compassB, 121008, 0, true, {556, 2}},
    {&KzInterfaceMgr::clockPanel, 120077, 0, true, {563, 88}},
};

} // namespace

void KzFadeMusic(double level) {
    constexpr int32_t kMusicFade = 500;
    if (gKzSoundMgr != nullptr) {
        gKzSoundMgr->FadeChannel(0, 0, level, kMusicFade);
        gKzSoundMgr->FadeChannel(1, 0, level, kMusicFade);
    }
}

int32_t FormatDecimal(int32_t value, char* buffer, size_t size) {
    return IntToText(value, buffer, size);
}

KzInterfaceMgr::KzInterfaceMgr() {
    // A missing picture leaves nothing made behind.
    try {
        for (const iSprite& s : kSprites) {
            KzGraphic* sprite = new KzGraphic(s.picture);
            // Stored at once, before anything else can throw: the destructor does not run for an
            // object whose constructor threw, so FreeSprites in the catch block finds by these
            // fields what was already made. Fields not reached yet are still null, which delete
            // accepts.
            this->*s.field = sprite;
            if (s.delay != 0) {
                sprite->delay = s.delay;
            }
            if (s.placed) {
                sprite->x = s.at.x;
                sprite->y = s.at.y;
            }
        }
        gKzFrameTiles = new KzGraphic(kFrameTilePicture);
        gKzPortraitFrame = new KzGraphic(kPortraitFramePicture);
        gKzGaugeFrame = new KzGraphic(kGaugeFramePicture);
        uiTree = new KzMessageTree(kUiTextFile);
    } catch (...) {
        FreeSprites();
        throw;
    }
    inventoryIconA->Set(OpenInventoryCallback, 0);
    inventoryIconB->Set(OpenInventoryCallback, 0);
    // Needs uiTree, made above; without it UiText would give only empty texts.
    hotSpotText = UiText(10);
    dayText = UiText(103);
    afternoonText = UiText(202);
    morningText = UiText(201);
    // Without a game or an input device the field defaults stay: compass shown, 500 ms for a
    // double click.
    if (gKzGame != nullptr) {
        compassShown = gKzGame->profile.settings[KzProfile::kCompass];
        if (gKzGame->Platform().input != nullptr) {
            doubleClickTime = gKzGame->Platform().input->DoubleClickTime();
        }
    }
}

KzInterfaceMgr::~KzInterfaceMgr() {
    currentPage = nullptr;
    capture = 0;
    capturing = nullptr;
    // The talkers first: they restore what they covered from the panel.
    talkers.DeleteAll();
    // Pages go before FreeSprites, so the shared frame tiles and the message tree still exist
    // while page destructors run.
    pageStack.DeleteAll();
    FreeSprites();
}

void KzInterfaceMgr::FreeSprites() {
    // The list only links icons that the fields own, so they are unlinked before they are deleted.
    iconAnimations.UnlinkAll();
    for (const iSprite& s : kSprites) {
        delete (this->*s.field);
        this->*s.field = nullptr;
    }
    // These are second pointers to icons just deleted in the loop, so they are cleared and not
    // deleted again.
    inventoryIcon = modeIcon = characterIcon = nullptr;
    for (KzGraphic** shared : {&gKzFrameTiles, &gKzPortraitFrame, &gKzGaugeFrame}) {
        delete *shared;
        *shared = nullptr;
    }
    delete uiTree;
    uiTree = nullptr;
}

// Never returns null, so callers can use the result without a test.
const char* KzInterfaceMgr::UiText(int32_t n) const {
    const char* text = uiTree != nullptr ? uiTree->GetText(n, 0, 0, 1) : nullptr;
    return text != nullptr ? text : "";
}

void KzInterfaceMgr::DebugText(const char*) {}

// Open pages, talkers, the mouse capture and the move mode are left as they are.
void KzInterfaceMgr::Reset() {
    inventoryIcon = modeIcon = characterIcon = nullptr;
    iconAnimations.UnlinkAll();
    for (int32_t i = 0; i < kQuickSlots; ++i) {
        quickSlots[i] = nullptr;
        quickSlotPulse[i].flags = 0;
    }
    std::fill(std::begin(gaugeDropClock), std::end(gaugeDropClock), 0);
    std::fill(std::begin(lastGaugeValue), std::end(lastGaugeValue), 0);
    narrationShown = narrationNeedsDrawing = captionShown = 0;
    pendingNarration[0] = '\0';
    selectedSlot = -1;
    chosenItem = nullptr;
    carriedItemShown = 0;
}

void KzInterfaceMgr::ClearDoubleClick() {
    doubleClick = 0;
    // Zero stands for no first click; OnMouseDown tests for it before it compares times.
    lastClickTime = 0;
}

void KzInterfaceMgr::SetCursor(int32_t index) {
    gKzGame->SetCursor(index);
    cursorShown = index;
}

void KzInterfaceMgr::ShowPage(KzPage* page, int32_t viewFlag) {
    // Done even when the call returns early below, and before the page is drawn: restoring the
    // covered pixels later would paint over the page.
    if (carriedItemShown != 0) {
        EraseCursorItem();
    }
    ClearDoubleClick();
    if (page == nullptr || page == currentPage) {
        return;
    }
    capture = 0; // a press on the page before does not go on to this one
    currentPage = page;
    // A page already on the stack keeps its place and its flag. If P was opened with flag 1 and Q
    // over it is closed, ShowTop passes P again with its own flag; this block is skipped, and P is
    // only made current and redrawn.
    if (page->Owner() != &pageStack) {
        pageStack.Prepend(page);
        pageTrace.Opened(*page);
        page->viewFlag = viewFlag;
        if (viewFlag != 0 && gKzGame->viewRect.left == 0) {
            gKzGame->ClearRect(gKzGame->viewRect);
        }
    }
    gKzGame->gameMode = kKzModePage;
    page->Draw();
    if (cursorShown != kKzCursorDefault) {
        SetCursor(kKzCursorDefault);
    }
}

// Leaves currentPage alone when the stack is empty, so callers must have cleared it before.
void KzInterfaceMgr::ShowTop() {
    if (auto* top = static_cast<KzPage*>(pageStack.First())) {
        ShowPage(top, top->viewFlag);
    } else {
        gKzGame->gameMode = kKzModePlay;
    }
}

void KzInterfaceMgr::CloseTopPage() {
    if (currentPage != nullptr) {
        ClosePage(currentPage);
    }
}

void KzInterfaceMgr::ClosePage(KzPage* page) {
    ClearDoubleClick();
    capture = 0;
    // Picked before currentPage is cleared. With currentPage null, ShowTop really draws the page
    // beneath instead of returning early.
    KzPage* const going = page != nullptr ? page : currentPage;
    currentPage = nullptr;
    delete going; // its destructor takes it off the stack
    ShowTop();
}

void KzInterfaceMgr::RemovePage(KzPage* page) {
    if (page == nullptr) {
        return;
    }
    pageTrace.Closed(page);
    page->Unlink();
    if (page == currentPage) {
        capture = 0;
        ClearDoubleClick();
        currentPage = nullptr;
    }
    // If a page further down was removed, the top one is still current and ShowPage returns
    // without redrawing it.
    ShowTop();
}

// Does not go through ShowTop, which would draw each page beneath only to delete it next.
void KzInterfaceMgr::CloseAllPages() {
    capture = 0;
    currentPage = nullptr;
    pageStack.DeleteAll();
    gKzGame->gameMode = kKzModePlay;
}

// Looks at the whole stack: an unflagged page on top of a flagged one still counts as covering the
// view.
int32_t KzInterfaceMgr::IsViewCovered() const {
    for (const KzListNode* node = pageStack.First(); node != nullptr; node = node->Next()) {
        if (static_cast<const KzPage*>(node)->viewFlag != 0) {
            return 1;
        }
    }
    return 0;
}

// The area grows with each page redrawn. If it spans x 0 to 100 and the bottom page 50 to 200, a
// page above at 150 to 300 is redrawn too, although it never touched the original area.
void KzInterfaceMgr::RedrawPagesOver(const KzRect& area) {
    KzRect over = area;
    for (KzListNode* node = pageStack.Last(); node != nullptr; node = node->Previous()) {
        auto* page = static_cast<KzPage*>(node);
        if (!page->rect.Intersection(over).IsEmpty()) {
            page->Draw();
            over = over.Union(page->rect); // the pages above it lie over it too
        }
    }
}

int32_t KzInterfaceMgr::IsOnStack(const KzPage* page) const {
    return page != nullptr && page->Owner() == &pageStack ? 1 : 0;
}

// Neither unlinks the page nor shows another. It reads capturing->page, so the captured element
// must still exist when this is called.
void KzInterfaceMgr::Forget(const KzPage* page) {
    pageTrace.Closed(page);
    if (page == currentPage) {
        currentPage = nullptr;
    }
    if (capturing != nullptr && capturing->page == page) {
        capture = 0;
        capturing = nullptr;
    }
}

void KzInterfaceMgr::Forget(const KzElement* element) {
    if (element == capturing) {
        capture = 0;
        capturing = nullptr;
    }
}

// A hit with nothing to stop gives 0, and the press goes on as if speech had not been tried.
int32_t KzInterfaceMgr::SkipSpeechAt(const KzPoint& point) {
    if (speechSkip == 0 || (currentPage != nullptr && currentPage->PageType() == kKzPageConversation)) {
        return 0;
    }
    bool hit = narrationShown != 0 && narrationBox.Contains(point);
    if (!hit) {
        const KzTalker* talker = SpeakingTalker();
        hit = talker != nullptr && talker->portrait != nullptr &&
              talker->portrait->HitTest(point.x, point.y) != 0;
    }
    return hit ? StopSpeech(1) : 0;
}

int32_t KzInterfaceMgr::OnMouseDown(const KzPoint& point) {
    mousePos = point; // a press is where the mouse is, whatever moves came before
    // Two presses within the double-click time and a few pixels make a double
    // click; after one, the next press starts afresh.
    const int32_t now = gKzGame->gameClock;
    const int32_t dx = point.x - lastClickPos.x;
    const int32_t dy = point.y - lastClickPos.y;
    // The offset may be -4 to 3 pixels on each axis. With a limit of 500 ms, presses at clock 1000
    // on (100, 100) and 1300 on (103, 96) give dx 3 and dy -4, a double click; x 104 would start a
    // new first click.
    if (lastClickTime != 0 && now - lastClickTime <= doubleClickTime && dx >= -4 && dx <= 3 && dy >= -4 &&
        dy <= 3) {
        doubleClick = 1;
        lastClickTime = 0;
    } else {
        doubleClick = 0;
        lastClickPos = point;
        lastClickTime = now;
    }
    // Tried for every press, but the result counts only without a page: an open page still gets
    // the press that skipped speech.
    const int32_t skipped = SkipSpeechAt(point);
    const bool inView = gKzGame->viewRect.Contains(point);
    if (currentPage != nullptr) {
        if (currentPage->rect.Contains(point)) {
            currentPage->OnMouseDown(point); // may close the page
            return 1;
        }
        // The merchant's portrait beside a goods or trade page.
        const auto* first = static_cast<const KzTalker*>(talkers.First());
        if (currentPage->PageType() == kKzPageItem && itemPortraitClicked != nullptr && first != nullptr &&
            point.x >= first->x && point.x < first->x + KzTalker::kWidth && point.y >= first->y &&
            point.y < first->y + KzTalker::kHeight) {
            itemPortraitClicked(currentPage);
            return 1;
        }
        if (inView) {
            return 1; // swallowed while a page is open
        }
    } else if (skipped != 0) {
        return 1;
    } else if (inView) {
        return 0; // the room's
    }
    // The icon bar's, which uses every press that reaches it.
    IconBarClick(point);
    return 1;
}

int32_t KzInterfaceMgr::OnMouseUp(const KzPoint& point) {
    mousePos = point;
    if (capture == 0 || capturing == nullptr) {
        capture = 0;
        return 0;
    }
    // The capture ends before the element and page are called, as OnCommand may delete both. A
    // click counts only if the release is still on the element.
    capture = 0;
    KzElement* const element = capturing;
    if (element->MouseUp(point) != 0 && element->HitTest(point) != 0 && currentPage != nullptr) {
        return currentPage->OnCommand(element); // the page may be gone afterwards
    }
    return 0;
}

void KzInterfaceMgr::TrackMouse() {
    if (capture != 0 && capturing != nullptr) {
        const KzPoint at = mousePos;
        capturing->MouseDrag(at);
    }
}

int32_t KzInterfaceMgr::OnKey(int32_t key) {
    if (currentPage == nullptr) {
        // Only the low byte is compared, so 0x3920 counts as a space (0x20).
        return (key & 0xFF) == ' ' && speechSkip != 0 && StopSpeech(1) != 0 ? 1 : 0;
    }
    currentPage->OnKey(key);
    return 1;
}

void KzInterfaceMgr::RestoreCursor() {
    SetCursor(kKzCursorDefault);
}

void KzInterfaceMgr::ChooseCursor() {
    int32_t index = kKzCursorDefault;
    if (gKzGame->viewRect.Contains(mousePos)) {
        const KzHero* hero = gKzGame->hero;
        // Busy wins over talking, and a scene word of 0 gives the busy cursor even without a hero.
        if ((hero != nullptr && hero->busy > 0) || sceneWord == 0) {
            index = kKzCursorBusy;
        } else if (hero != nullptr && hero->speaking > 0) {
            index = kKzCursorTalk;
        } else {
            index = cursorMode;
            KzInventoryItem* item = moveMode == 1 ? SelectedItem() : nullptr;
            if (item != nullptr && canUseItemHere != nullptr && canUseItemHere(item) != 0) {
                index = kKzCursorUseItem;
            }
        }
    }
    if (index != cursorShown) {
        SetCursor(index);
    }
}

void KzInterfaceMgr::Update() {
    const KzSurfaceLock lock(gKzGame->surface);
    // When the page closes itself in its update, the play branch still waits for the next frame.
    if (currentPage != nullptr) {
        currentPage->Update(); // may close the page
    } else if (gKzGame->gameMode == kKzModePlay) {
        ChooseCursor();
        if (gKzGame->viewRect.Contains(mousePos)) {
            if (moveMode == 1 && SelectedItem() != nullptr) {
                DrawCarriedItem();
            } else if (moveMode == 1) {
                DrawHotSpotLabel();
            }
        } else {
            DrawQuickSlotLabel();
        }
    }
    StepQuickSlotPulses();
    StepIconAnimations();
    KzForEach<KzTalker>(talkers, [](KzTalker* talker) { talker->Update(); });
    if (gKzGame->hero != nullptr && IsViewCovered() == 0) {
        DrawCompassAndClock();
    }
    UpdateNarration();
    UpdateCaption();
    if (gKzGame->hero != nullptr) {
        StepGaugeClocks();
    }
}
