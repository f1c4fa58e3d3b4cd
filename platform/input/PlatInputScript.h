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
//   90 quit
#pragma once

#include "platform/input/PlatInput.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PlatInputStep {
    enum class Kind : uint8_t { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Quit };
    int32_t frame = 0;
    Kind kind = Kind::Quit;
    int vk = 0;     // the keys
    int x = 0;      // the mouse steps, frame pixels
    int y = 0;      //
    int button = 0; // 0 left, 1 right, 2 middle
};

// Reads a script; false with the line and the reason for a line that does
// not fit (nothing is kept then).
bool PlatParseInputScript(std::string_view text, std::vector<PlatInputStep>& steps, std::string& error);

// The game key code a held key sends (its character, or the code of Enter,
// Escape, the arrows ...); 0 for keys that send none.
int PlatGameKeyOfVirtualKey(int vk, bool shift);

// Scripted input that plays a script: at the start of each frame the steps
// due by then are queued (key states change at once, a key-down of a key
// that sends a code also queues that key event).
class PlatScriptPlayer : public PlatScriptedInput {
public:
    explicit PlatScriptPlayer(std::vector<PlatInputStep> steps) : steps(std::move(steps)) {}
    void BeginFrame(int32_t frame) override;
    bool Finished() const { return next >= steps.size(); }

private:
    int Modifiers() const;

    std::vector<PlatInputStep> steps;
    size_t next = 0;
};
