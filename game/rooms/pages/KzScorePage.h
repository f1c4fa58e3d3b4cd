// The score page: the hero's training and score points, their sum, the best
// score reached on this installation (kept in "RezIdiz5.TvX"), the score
// entries achieved and (with game flag 142) those still open, and in a
// network game the other players. Opened without a function (the character
// sheet) it only shows; opened with one (the end of the game) it replaces a
// beaten best score, offers to save on leaving, and then tells the function
// the final score.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/rooms/pages/KzRoomPage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KzButton;
class KzFilePage;
class KzLabel;
class KzPicture;
class KzScrollBar;
class KzSlider;

class KzScorePage : public KzRoomPage {
public:
    static constexpr const char* kBestFile = "RezIdiz5.TvX";
    static constexpr int32_t kBestSize = 100;
    static constexpr int32_t kBestAt = 24;
    static constexpr int32_t kListRows = 8;
    static constexpr int32_t kPlayerRows = 3;
    static constexpr int32_t kSummaryRows = 4;

    // A stored value's four bytes as they lie in the file, and back.
    static std::array<uint8_t, 4> EncodeBest(int32_t value);
    static int32_t DecodeBest(const uint8_t* bytes);
    // The best score of the file: 0 when it is missing, unreadable or not
    // exactly 100 bytes long. The bytes read go to bytes when given.
    static int32_t ReadBest(std::array<uint8_t, kBestSize>* bytes);
    // Stores the score over the read bytes (5 new random ones in front);
    // true when written.
    static bool WriteBest(std::array<uint8_t, kBestSize> bytes, int32_t score);

    // done: none for the plain mode; otherwise called once with 0 and the
    // score when the page closes.
    static KzScorePage* Open(KzCallbackFn done);
    static void Command(int32_t element);
    static void ScrollMoved(KzSlider* slider);

    ~KzScorePage() override;
    void OnKey(int32_t key) override;

    // The commands.
    void ToggleLists();
    void ToggleListKind();
    void TogglePlayers();
    static void Close();

    KzCallbackFn done = nullptr;
    int32_t training = 0; // A
    int32_t points = 0;   // B
    int32_t score = 0;    // S = A + B
    int32_t best = 0;
    int32_t summaryValues[kSummaryRows] = {};   // what the number labels show
    std::vector<std::string> achieved, pending; // built the first time the lists show
    bool listsBuilt = false;
    bool listsShown = false;
    bool playersShown = false;
    bool openListShown = false;
    int32_t firstRow[2] = {}; // of the achieved and the open list

    KzLabel* title = nullptr;
    KzElement* summary[kSummaryRows * 3] = {};
    KzLabel* playerNames[kPlayerRows] = {};
    KzPicture* listFrame = nullptr;
    KzScrollBar* scrollBar = nullptr;
    KzLabel* listRows[kListRows] = {};
    KzButton* listsButton = nullptr;
    KzButton* toggleButton = nullptr;
    KzButton* playersButton = nullptr;
    KzButton* closeButton = nullptr;
    KzPicture* cover = nullptr;

    static KzScorePage* open;

private:
    friend class KzRoomPage; // Make
    KzScorePage();
    void MakeElements();
    void ShowSummary(bool shown);
    void SetTitle(int32_t c);
    void SetCaption(KzButton* button, int32_t c);
    void BuildLists();
    // The rows show the current list from its first shown text.
    void FillRows();
    std::vector<std::string>& ShownList() { return openListShown ? pending : achieved; }
    // The end of an end-of-game page: the function told, the page closed.
    void Finish();
    static void Answered(void* box, KzCallbackArg argument);
    static void Saved(KzFilePage* page, KzCallbackArg argument);

    struct Numbers {
        int32_t lists, toggle, players, close;
    };
    Numbers numbers{};
};

// The texts in the order the score page lists them: neighbours exchanged in
// passes until a pass exchanges nothing, bytes compared as signed characters.
void KzSortScoreTexts(std::vector<std::string>& texts);
