/*
 * Shows one of two picture views with its labels and moves one picture of that view back and forth
 * along a diagonal, one unit per update, until a command or key closes the page. Both views are
 * built from one table, and Set() picks the one that is visible and moves. The page is entered in
 * open only once it is fully built.
 */
#include "game/rooms/pages/KzSwingPicturePage.h"

#include "game/frame/KzExceptions.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPicture.h"
#include "scenes/framework/KzRoomServices.h"

KzSwingPicturePage* KzSwingPicturePage::open = nullptr;
// Static, so it outlives the page: a new page starts at kSwingStart again but moves off in the
// direction the last one had.
uint8_t KzSwingPicturePage::direction = 1;

namespace {

constexpr int32_t kFile = 405;
constexpr int16_t kNoun = 41;
constexpr int32_t kWhite = 11;
constexpr KzPoint kSwingStart{84, 58};
constexpr int32_t kTurnLeft = 72;   // below this it moves right again
constexpr int32_t kTurnRight = 107; // above this it moves left again

// The elements of one view.
struct iSet {
    int32_t picture, swinging;
    int16_t title;
    int16_t first;
    KzPoint firstAt;
    int16_t second;
    KzPoint secondAt;
    int16_t caption;
};
constexpr iSet kViews[KzSwingPicturePage::kSets] = {
    {157001, 157002, 75, 81, {240, 284}, 79, {295, 266}, 85},
    {156001, 156002, 76, 80, {235, 275}, 78, {291, 265}, 86},
};
// Records each view adds to the table. It sizes the table and locates the swinging pictures, so it
// must match what the loop in MakeElements writes.
constexpr int32_t kSetSize = 6;

} // namespace

KzSwingPicturePage::KzSwingPicturePage() : KzRoomPage(Command, kFile, kNoun) {}

KzSwingPicturePage::~KzSwingPicturePage() {
    if (open == this) {
        open = nullptr;
    }
}

KzSwingPicturePage* KzSwingPicturePage::Open(int32_t variant) {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    KzSwingPicturePage* page = nullptr;
    try {
        page = new KzSwingPicturePage;
        page->variant = variant;
        page->MakeElements();
    } catch (const Kz::ResNotFound&) {
        // The pointer is still null if the constructor threw, and deleting null does nothing. If
        // MakeElements threw, open is not set yet, so the destructor leaves it alone.
        delete page;
        return nullptr;
    } catch (const Kz::Fatal&) {
        delete page;
        return nullptr;
    }
    open = page;
    services->ShowPage(page);
    return page;
}

void KzSwingPicturePage::MakeElements() {
    KzKitElement table[2 + kSets * kSetSize + 1];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120030};
    table[n++] =
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 80, .y = 80, .visible = 1, .picture = 120058};
    for (int32_t s = 0; s < kSets; ++s) {
        const iSet& set = kViews[s];
        const int32_t first = n;
        table[n++] =
            KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 80, .y = 50, .picture = set.picture};
        table[n++] = KzKitElement{.type = kKzKitPicture,
                                  .placed = 1,
                                  .x = kSwingStart.x,
                                  .y = kSwingStart.y,
                                  .picture = set.swinging};
        table[n++] = TextRecord(kKzKitLabel, 320, 115, 1, 1, 1, kWhite, set.title);
        table[n++] = TextRecord(kKzKitLabel, set.firstAt.x, set.firstAt.y, 1, 6, 0, kWhite, set.first);
        table[n++] = TextRecord(kKzKitLabel, set.secondAt.x, set.secondAt.y, 1, 6, 0, kWhite, set.second);
        table[n] = TextRecord(kKzKitTextBox, 0, 0, 1, 3, 1, kWhite, set.caption);
        table[n].left = 275;
        table[n].top = 350;
        table[n].right = 545;
        table[n++].bottom = 400;
        const int32_t shown = s == Set() ? 1 : 0;
        for (int32_t i = first; i < n; ++i) {
            table[i].visible = shown;
        }
    }
    table[n++].type = kKzKitEnd;
    BuildTable(table);
    for (int32_t s = 0; s < kSets; ++s) {
        // The swinging picture is the second record of its view, which gives rows 3 and 9.
        swinging[s] = static_cast<KzPicture*>(table[2 + s * kSetSize + 1].element);
    }
}

void KzSwingPicturePage::Update() {
    if (KzPicture* picture = swinging[Set()]) {
        KzGraphic& g = *picture->graphic;
        // The turn is tested before the step, so x swings between 71 and 108: at 108 the direction
        // flips and the same update moves it back to 107. y takes the opposite step, so x + y
        // keeps its starting sum, 84 + 58 = 142.
        if (g.x < kTurnLeft) {
            direction = 1;
        } else if (g.x > kTurnRight) {
            direction = 0;
        }
        const int32_t step = direction != 0 ? 1 : -1;
        g.x += step;
        g.y -= step;
    }
    KzRoomPage::Update();
}

void KzSwingPicturePage::Close() {
    if (open != nullptr) {
        gKzInterfaceMgr->ClosePage(open);
    }
}

// The element number is ignored: whatever command arrives closes the page.
void KzSwingPicturePage::Command(int32_t) {
    Close();
}

void KzSwingPicturePage::OnKey(int32_t key) {
    KeyCommands(key, Close, Close);
}
