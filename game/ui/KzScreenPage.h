// The start screen: the title over its background, a menu (new game, restore
// a game, replay the intro, quit; a network sub-menu behind an entry that is
// not shown), a credits button, the start screen's ambience and the title
// music, which goes round four tracks. While it shows it keeps the last 32
// frame times; on the first run a slow machine (21 ms a frame or more) gets
// the framed view when the screen goes.
//
// Also here: what the start screens lead to (KzInterfaceMgr::SwitchScreen
// and ScreenAction, KzScreenActions.cpp) and how play begins.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

class KzButton;
class KzFilePage;
class KzGame;
class KzPicture;
class Sound;

class KzScreenPage : public KzPage {
public:
    static constexpr int32_t kTrackCount = 4;
    static constexpr int32_t kTracks[kTrackCount] = {70000, 70173, 70158, 70008};
    static constexpr int32_t kAmbience = 60986;
    static constexpr int32_t kFrameHistory = 32;
    // 32 frames of 21 ms: the framed view on a first run.
    static constexpr int32_t kSlowFrames = 672;
    enum : int32_t { kMainEntries = 5, kSubEntries = 4 };

    // screen 0 starts the music with its first track, any other with 70158.
    explicit KzScreenPage(int32_t screen);
    // The sounds go; on the first run the view size is chosen (and written
    // with the profile) from the frame times.
    ~KzScreenPage() override;

    int32_t PageType() override { return kKzPageScreen; }
    // The title does not animate while the page is drawn.
    void Draw() override;
    // The elements, then the frame time into the history.
    void Update() override;
    // Esc goes back from the sub-menu; Enter is the first main entry.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    void StartMusic(int32_t screen);
    // The music's end: the next track of the cycle.
    static void NextTrack(void* music, KzCallbackArg page);
    void BuildMainMenu();
    void BuildSubMenu();

    // Set by the program's --network-menu: every start screen opens on the
    // network sub-menu, since the main menu's entry to it is hidden.
    static inline bool openOnNetworkMenu = false;

    KzButton* menu[kMainEntries] = {};
    KzButton* subMenu[kSubEntries] = {};
    KzPicture* title = nullptr;
    KzButton* creditsButton = nullptr;
    Sound* ambience = nullptr;
    Sound* music = nullptr;
    int32_t track = 0;
    int32_t frameTimes[kFrameHistory];
    int32_t fill = 1;

private:
    // The sounds fade (over ms) and are let go of.
    void FadeSounds(int32_t ambienceMs, int32_t musicMs);
    // The packages are there; when the player gives up on them, the music
    // starts again and false comes back.
    bool PackagesReady();
    void DeleteMenus();
};

// The file page's end on the start screen: the chosen saved game is loaded
// and play begins, else the start screen comes back.
void LoadGameCallback(KzFilePage* page, KzCallbackArg argument);
// Play begins: the icon bar shows and the hero goes into its first room (a
// loaded game is in its room already: 1), then the autosave is written.
void EnterGameWorld(int32_t loaded);

// The game's hooks: start screen 0 or 1, and the credits (which the endgame
// leads to); without the interface the game's test pattern shows.
void KzShowStartScreen(KzGame& game, int32_t screen);
void KzShowCredits(KzGame& game);
