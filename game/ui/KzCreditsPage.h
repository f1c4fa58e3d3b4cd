// The scrolling credits: the rows of the credits script, whose texts are
// messages of file 997, rise 20 pixels every 550 ms over a black screen,
// fading in at the bottom and out at the top, to the credits music. When the
// script is used up the credits stand still; the music's end, a key or a
// click goes back to the start screen.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzPage.h"

#include <cstdint>
#include <string>

class KzMessageTree;
class Sound;

// A row of the credits script: a left and a right text, each message
// (noun, 0, 0, sequence) of file 997, a noun of 0 for none. A left condition
// of 0 or less is a heading (-1 the main colour); a right condition above 0
// (with both texts) leaves a blank line before the row. All zero: an empty
// line.
struct KzCreditsRow {
    uint16_t leftNoun;
    int16_t leftCondition;
    uint16_t rightNoun;
    int16_t rightCondition;
};
static_assert(sizeof(KzCreditsRow) == 8);

class KzCreditsPage : public KzPage {
public:
    static constexpr int32_t kMessageFile = 997;
    static constexpr int32_t kMusic = 70205;
    static constexpr int32_t kRows = 25;
    static constexpr int32_t kRowHeight = 20;              // pixels
    static constexpr int32_t kStepTime = 550;              // ms per row
    static constexpr int32_t kRowFixed = kRowHeight << 16; // 16.16
    static constexpr int32_t kScriptLength = 426;

    KzCreditsPage();
    // The music fades out (its end no longer leads anywhere); the texts go.
    ~KzCreditsPage() override;

    // The black screen and the rows shown.
    void Draw() override;
    // The scroll, then the drawing.
    void Update() override;
    // Any key or command goes back to the start screen.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;
    // The music's end: back to the start screen.
    static void BackToScreen(void* music, KzCallbackArg page);

    // The credits script of the program (kScriptLength rows).
    static const KzCreditsRow kScript[kScriptLength];

    struct Row {
        std::string left;
        std::string right;
        int32_t style = 0;
        int32_t yOffset = 0;
        KzVector leftColour;
        KzVector rightColour;
    };

    KzMessageTree* tree = nullptr;
    Sound* music = nullptr;
    int32_t entryCount = kScriptLength;
    int32_t currentEntry = -1;
    int32_t stepsToWait = 0;
    int32_t scroll = 0; // 16.16 pixels
    const KzCreditsRow* script = kScript;
    Row rows[kRows];

private:
    // One row up; then the next script entry that yields a line.
    void Advance();
    // Places the entry at its row; false when it has no text to show.
    bool Place(const KzCreditsRow& entry);
    const char* Text(int32_t noun, int32_t sequence) const;
};
