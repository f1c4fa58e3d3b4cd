// Timed input for a headless run: a text script of key and mouse steps, each
// at a frame number, played through the scripted input so that the game sees
// them the way it sees a player's (layout in docs/formats/input-script.md).
//
//   # a comment
//   10 key-down Esc
//   12 key-up Esc
//   30 mouse-move 320 200
//   31 mouse-down 320 200 left
//   33 mouse-up 320 200
//   40 wait 20000 room 260
//   41 mouse-down 320 200
//   90 quit
#pragma once

#include "platform/input/PlatInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PlatInputStep {
    enum class Kind : uint8_t { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Quit, Wait };
    int32_t frame = 0;
    Kind kind = Kind::Quit;
    int vk = 0;       // the keys
    int x = 0;        // the mouse steps, frame pixels
    int y = 0;        //
    int button = 0;   // 0 left, 1 right, 2 middle
    int waitMs = 0;   // a wait: the longest it holds the script, ms
    std::string text; // a wait: what a reported line must contain
    int32_t line = 0; // the step's line in the script
};

// Reads a script; false with the line and the reason for a line that does
// not fit (nothing is kept then).
bool PlatParseInputScript(std::string_view text, std::vector<PlatInputStep>& steps, std::string& error);

// The game key code a held key sends (its character, or the code of Enter,
// Escape, the arrows ...); 0 for keys that send none.
int PlatGameKeyOfVirtualKey(int vk, bool shift);

class PlatClock;

// Scripted input that plays a script: at the start of each frame the steps
// due by then are queued (key states change at once, a key-down of a key
// that sends a code also queues that key event).
//
// A wait step holds the steps after it until the program reports a line
// that contains its text (Report) after the wait before it was met (from
// the start for the first); waits in a row all count from there, so each is
// met in any order. The steps after it then come as many frames later as
// the wait took. A wait that is not met within its time on the wait clock (real
// time, unlike the frames) ends the run: the player sends a quit and
// WaitFailure tells which wait it was.
class PlatScriptPlayer : public PlatScriptedInput {
public:
    // waitClock times the waits; null: the host's steady clock.
    explicit PlatScriptPlayer(std::vector<PlatInputStep> steps, PlatClock* waitClock = nullptr);
    ~PlatScriptPlayer() override;
    void BeginFrame(int32_t frame) override;
    bool Finished() const { return next >= steps.size(); }
    // True when a step waits for a reported line.
    bool Waits() const;
    // A line the program reports (what it traces).
    void Report(std::string_view line);
    // Empty unless a wait ran out: then its line and text.
    const std::string& WaitFailure() const { return failure; }

private:
    int Modifiers() const;
    // nextWait: the first wait step at or after from.
    void FindNextWait(size_t from);

    std::vector<PlatInputStep> steps;
    size_t next = 0;
    size_t nextWait = 0;
    int32_t shift = 0;     // frames the waits so far took
    std::vector<bool> met; // by step: a wait that has seen its line
    bool timing = false;
    uint32_t waitStart = 0;
    std::unique_ptr<PlatClock> ownClock;
    PlatClock* clock;
    std::string failure;
};
