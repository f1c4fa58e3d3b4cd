// Mouse and keyboard. Events come in order from a queue; key events carry the
// game's key codes, and IsKeyDown answers for the virtual-key numbering that
// the game, its profile and its key names use.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class PlatDisplay;

enum class PlatEventType {
    MouseMove,
    MouseDown,
    MouseUp,
    Key,        // key holds a game key code
    Quit,       // the window's close button, or the host asks the program to end
    Activate,   // the window got the input focus
    Deactivate, // the window lost it
};

// Game key codes besides the printable characters 32-126.
enum PlatGameKey : int {
    kPlatKeyBackspace = 8,
    kPlatKeyTab = 9,
    kPlatKeyEnter = 13,
    kPlatKeyEscape = 27,
    kPlatKeyLeft = 28,
    kPlatKeyRight = 29,
    kPlatKeyUp = 30,
    kPlatKeyDown = 31,
    kPlatKeyDelete = 127,
};

// Virtual-key numbers that the platform itself needs to name.
enum PlatVirtualKey : int {
    kPlatVkLeftButton = 1,
    kPlatVkRightButton = 2,
    kPlatVkMiddleButton = 4,
    kPlatVkShift = 16,
    kPlatVkControl = 17,
    kPlatVkAlt = 18,
};

// Modifier bits of an event.
enum : int { kPlatModShift = 1, kPlatModControl = 2, kPlatModAlt = 4 };

struct PlatEvent {
    PlatEventType type = PlatEventType::MouseMove;
    int x = 0; // frame pixels, for the mouse events
    int y = 0;
    int button = 0; // 0 left, 1 right, 2 middle
    int key = 0;
    int modifiers = 0;
};

class PlatInput {
public:
    virtual ~PlatInput() = default;
    // The next pending event; false when none is pending.
    virtual bool Poll(PlatEvent& event) = 0;
    // Waits up to timeoutMs for an event.
    virtual bool Wait(PlatEvent& event, int timeoutMs) = 0;
    // Whether the key of a virtual-key number (0-255) is held now.
    virtual bool IsKeyDown(int vk) const = 0;
    virtual int DoubleClickTime() const { return 500; }
    virtual int CaretBlinkTime() const { return 530; }
    // The game's main loop is about to take the messages of a frame (0 the
    // first); scripted input plays what is due by then.
    virtual void BeginFrame(int32_t frame) { (void)frame; }
};

// Input driven by the test: queued events and set key states.
class PlatScriptedInput : public PlatInput {
public:
    bool Poll(PlatEvent& event) override;
    bool Wait(PlatEvent& event, int /*timeoutMs*/) override { return Poll(event); }
    bool IsKeyDown(int vk) const override { return vk >= 0 && vk < 256 && down[static_cast<size_t>(vk)]; }
    int DoubleClickTime() const override { return doubleClick; }
    int CaretBlinkTime() const override { return caretBlink; }

    void Push(const PlatEvent& event) { queue.push_back(event); }
    void SetKeyDown(int vk, bool isDown);
    void SetTimes(int doubleClickMs, int caretBlinkMs) {
        doubleClick = doubleClickMs;
        caretBlink = caretBlinkMs;
    }
    size_t Pending() const { return queue.size(); }

private:
    std::deque<PlatEvent> queue;
    std::vector<bool> down = std::vector<bool>(256, false);
    int doubleClick = 500;
    int caretBlink = 530;
};

// The keyboard and mouse of the display's window (SDL2). Window events that
// concern the display (uncovered, resized, Alt+Enter) are handled on the way
// through. Null in a build without a window system.
std::unique_ptr<PlatInput> PlatOpenWindowInput(PlatDisplay* display);
