/*
 * Runs the start screen: the title, the credits button, one of two menus and the music behind
 * them. Either menu or subMenu holds buttons while the other holds nulls, and OnCommand finds the
 * chosen entry by comparing pointers. A choice that leaves the screen first fades the sounds; all
 * but intro and quit then wait for the packages before the interface manager takes over and closes
 * the page. Meanwhile Update records recent frame times, from which the destructor may turn off
 * the large view on a first run.
 */
#include "game/ui/KzScreenPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMoviePlayer.h"
#include "game/frame/KzProfile.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSurface.h"
#include "game/frame/Sound.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPicture.h"

#include "platform/display/PlatDisplay.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int32_t kBackground = 120075;
constexpr int32_t kTitlePicture = 120074;
constexpr int32_t kCreditsPicture = 120066;
constexpr int32_t kMenuPicture = 120001;
constexpr int32_t kMenuPressSound = 60870;
constexpr int32_t kMenuReleaseSound = 60871;
constexpr int32_t kEnterPressSound = 60347;
constexpr int32_t kEnterReleaseSound = 60346;
constexpr int32_t kIntroMovie = 1;

struct iEntry {
    int32_t text;
    KzPoint at;
};
// Main: new game, the hidden network entry, restore, intro, quit.
constexpr iEntry kMainEntries[KzScreenPage::kMainEntries] = {
    {26, {244, 236}}, {25, {244, 270}}, {27, {244, 270}}, {28, {244, 304}}, {9, {244, 338}}};
// Network: lobby, host, join, back.
constexpr iEntry kSubEntries[KzScreenPage::kSubEntries] = {
    {57, {244, 222}}, {29, {244, 256}}, {30, {244, 290}}, {2, {244, 324}}};
// These index menu, so their order must be that of kMainEntries, from which the buttons are built.
enum : int32_t { kNewGame, kNetwork, kRestore, kIntro, kQuit };
enum : int32_t { kLobby, kHost, kJoin, kBack };
// The screen actions of new game, restore and the three network entries.
constexpr int32_t kNewGameAction = 0;
constexpr int32_t kRestoreAction = 4;
// Indexed from kLobby: lobby gives action 3, host 1 and join 2, the numbers ScreenAction switches
// on.
constexpr int32_t kNetworkActions[3] = {3, 1, 2};

KzButton* iMenuButton(const iEntry& entry) {
    auto* button = new KzButton(entry.at, gKzInterfaceMgr->UiText(entry.text), kMenuPicture, 1, 3);
    button->pressSound = kMenuPressSound;
    button->releaseSound = kMenuReleaseSound;
    button->hoverSound = 0;
    return button;
}

PlatDisplay* iDisplay() {
    return gKzGame->Platform().display;
}

// The intro's end: the cursor again and start screen 1.
void iIntroDone(void*, KzCallbackArg) {
    if (PlatDisplay* display = iDisplay()) {
        display->ShowCursor(true);
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->SwitchScreen(1);
    }
}

} // namespace

KzScreenPage::KzScreenPage(int32_t screen) {
    LoadBackground(kBackground);
    rect = KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};
    title = new KzPicture(KzPoint{103, 81}, kTitlePicture);
    AddElement(title);
    creditsButton = new KzButton(KzPoint{290, 410}, nullptr, kCreditsPicture, 1, 3);
    creditsButton->keepBackground = 1;
    AddElement(creditsButton);
    StartMusic(screen);
    // Makes the first Update replace the 20s below with a real frame time.
    fill = 1;
    std::fill(std::begin(frameTimes), std::end(frameTimes), 20);
    if (openOnNetworkMenu) {
        BuildSubMenu();
    } else {
        BuildMainMenu();
    }
}

KzScreenPage::~KzScreenPage() {
    delete ambience;
    delete music;
    KzGame& game = *gKzGame;
    const int32_t firstRun = game.firstRun;
    // Slow frames turn the large view off only on a first run; later the stored setting stands.
    // firstRun is copied above because the flag is cleared before the save below.
    if (firstRun != 0 && std::accumulate(std::begin(frameTimes), std::end(frameTimes), 0) >= kSlowFrames) {
        game.profile.settings[KzProfile::kLargeView] = 0;
    }
    game.firstRun = 0;
    game.SetViewSize(game.profile.settings[KzProfile::kLargeView], 0);
    if (firstRun != 0) {
        KzSaveProfile(game.profile); // the choice holds for the next runs
    }
}

void KzScreenPage::StartMusic(int32_t screen) {
    ambience = KzStartHeldSound(kAmbience, 0, -1, 250);
    // Each track plays once; its end brings the next.
    music = KzStartHeldSound(screen != 0 ? kTracks[2] : kTracks[0], 1, 0, 0);
    if (music != nullptr) {
        music->Set(NextTrack, reinterpret_cast<KzCallbackArg>(this));
    }
    track = 0;
}

// Runs when a track ends. The ended sound is deleted, and its successor, being a new object, needs
// the callback set again. The track number wraps round, so the music goes on from track to track;
// if a sound cannot be started, the chain stops there.
void KzScreenPage::NextTrack(void*, KzCallbackArg argument) {
    auto* page = reinterpret_cast<KzScreenPage*>(argument);
    page->track = (page->track + 1) % kTrackCount;
    delete page->music;
    page->music = KzStartHeldSound(kTracks[page->track], 1, 0, 1500);
    if (page->music != nullptr) {
        page->music->Set(NextTrack, argument);
    }
}

void KzScreenPage::FadeSounds(int32_t ambienceMs, int32_t musicMs) {
    KzFadeOutHeldSound(ambience, ambienceMs);
    KzFadeOutHeldSound(music, musicMs);
    // Cleared so that the destructor does not delete sounds that are still fading.
    ambience = nullptr;
    music = nullptr;
}

bool KzScreenPage::PackagesReady() {
    if (gKzResourceMgr == nullptr || gKzResourceMgr->Packages().WaitForPackages() != 0) {
        return true;
    }
    // The callers have already faded the sounds, so a page that stays open needs them started
    // again.
    StartMusic(1);
    return false;
}

void KzScreenPage::DeleteMenus() {
    for (KzButton*& button : menu) {
        delete button;
        // Null tells OnKey and OnCommand that this menu is not up.
        button = nullptr;
    }
    for (KzButton*& button : subMenu) {
        delete button;
        button = nullptr;
    }
}

void KzScreenPage::BuildMainMenu() {
    DeleteMenus();
    for (int32_t i = 0; i < kMainEntries; ++i) {
        // The :: picks the table above; the bare name is the class's count.
        menu[i] = iMenuButton(::kMainEntries[i]);
        AddElement(menu[i]);
    }
    // This entry shares its place, (244, 270), with the restore entry.
    menu[kNetwork]->visible = 0;
}

void KzScreenPage::BuildSubMenu() {
    DeleteMenus();
    for (int32_t i = 0; i < kSubEntries; ++i) {
        subMenu[i] = iMenuButton(::kSubEntries[i]);
        AddElement(subMenu[i]);
    }
}

void KzScreenPage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    // Frozen while the whole page is redrawn, so that a redraw does not advance the title's
    // animation; its own Update does that.
    title->freeze = 1;
    KzPage::Draw();
    title->freeze = 0;
}

void KzScreenPage::Update() {
    UpdateElements();
    const int32_t frameTime = gKzGame->frameTime;
    if (fill != 0) {
        std::fill(std::begin(frameTimes), std::end(frameTimes), frameTime);
        fill = 0;
        return;
    }
    // Drops the oldest time and appends the newest, so the array holds the last kFrameHistory
    // frames.
    std::copy(std::begin(frameTimes) + 1, std::end(frameTimes), std::begin(frameTimes));
    frameTimes[kFrameHistory - 1] = frameTime;
}

void KzScreenPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    if (low == 27 && subMenu[kBack] != nullptr) {
        OnCommand(subMenu[kBack]);
    } else if (low == 13) {
        KzElement::PlaySound(kEnterPressSound);
        // Null while the network menu is up: Enter then only makes its two sounds.
        if (menu[kNewGame] != nullptr) {
            OnCommand(menu[kNewGame]); // the page may be gone afterwards
        }
        KzElement::PlaySound(kEnterReleaseSound);
    }
}

int32_t KzScreenPage::OnCommand(KzElement* element) {
    // This test must come first: the menu that is not up holds nulls, and a null element would
    // match its entries.
    if (element == nullptr || element == KzNoElement()) {
        return 0;
    }
    // The menus swap in place.
    if (element == menu[kNetwork] || element == subMenu[kBack]) {
        // The rebuild deletes the pressed button, so element is not used after it.
        if (element == menu[kNetwork]) {
            BuildSubMenu();
        } else {
            BuildMainMenu();
        }
        Draw();
        return 1;
    }
    // -1 stands for no action, because 0 is the new game.
    int32_t action = -1;
    if (element == menu[kNewGame]) {
        action = kNewGameAction;
    } else if (element == menu[kRestore]) {
        action = kRestoreAction;
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (element == subMenu[kLobby + i]) {
            action = kNetworkActions[i];
        }
    }
    if (action >= 0) {
        FadeSounds(500, 300);
        if (PackagesReady()) {
            gKzInterfaceMgr->ScreenAction(action); // closes this page
        }
        return 1;
    }
    if (element == menu[kIntro]) {
        FadeSounds(800, 800);
        gKzInterfaceMgr->ClosePage(this); // gone from here on
        if (gKzSoundMgr != nullptr) {
            gKzSoundMgr->Mixer().ReleaseAll();
        }
        if (PlatDisplay* display = iDisplay()) {
            display->ShowCursor(false);
        }
        if (gKzMoviePlayer != nullptr) {
            gKzMoviePlayer->Play(kIntroMovie, iIntroDone, 0);
        } else {
            // Without a movie player the end is reached at once, so the cursor and the start
            // screen still come back.
            iIntroDone(nullptr, 0);
        }
        return 1;
    }
    if (element == menu[kQuit]) {
        FadeSounds(1000, 1000);
        // The page is not closed here; only the flag is set.
        gKzGame->quit = 1;
        return 1;
    }
    if (element == creditsButton) {
        FadeSounds(500, 300);
        if (PackagesReady()) {
            gKzInterfaceMgr->ClosePage(this);
            gKzInterfaceMgr->ShowPage(new KzCreditsPage(), 1);
        }
        return 1;
    }
    return 0;
}
