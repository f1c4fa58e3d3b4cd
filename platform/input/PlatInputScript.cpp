/*
 * Turns a text script into steps and plays them, frame by frame, into the event queue and key
 * states of the scripted input. PlatParseInputScript passes each line that is not blank or a
 * comment to iStep, and hands the steps over only when the whole text fits and frame numbers never
 * go back. PlatScriptPlayer relies on that order: each BeginFrame call plays the steps that are
 * due and stops at a wait until Report has marked it met. The members next, nextWait and shift
 * carry the progress from frame to frame.
 */
#include "PlatInputScript.h"

#include "platform/clock/PlatClock.h"
#include "platform/strings/PlatStrings.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// Nine digits, the longest word that iNumber accepts.
constexpr int32_t kMostFrame = 100000000;
constexpr size_t kMostLine = 1024;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMostWaitMs = 3600000;

std::string_view iTrim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) {
        s.remove_suffix(1);
    }
    return s;
}

// The next blank-separated word of s (s moves past it).
std::string_view iWord(std::string_view& s) {
    s = iTrim(s);
    size_t n = 0;
    while (n < s.size() && std::isspace(static_cast<unsigned char>(s[n])) == 0) {
        ++n;
    }
    // The word is empty once the line has run out: iNumber refuses that, while the mouse button
    // reads it as its default.
    const std::string_view word = s.substr(0, n);
    s.remove_prefix(n);
    return word;
}

// Takes a whole decimal number from 0 to most and leaves out unchanged on failure. Nine characters
// cannot overflow an int, and the check of end refuses a tail, as in 12x.
bool iNumber(std::string_view word, int most, int& out) {
    if (word.empty() || word.size() > 9) {
        return false;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0 || value > most) {
        return false;
    }
    out = value;
    return true;
}

// The virtual-key number of a key name of the string table, or 0.
int iKeyOfName(std::string_view name) {
    for (int vk = 1; vk <= 255; ++vk) {
        const char* known = PlatLoadString(vk);
        // name is a piece of the line without a terminating null, so the lengths are compared
        // first; strncasecmp alone would also accept a mere beginning of a longer known name. The
        // lowest number wins if two names are equal.
        if (known != nullptr && name.size() == std::strlen(known) &&
            strncasecmp(name.data(), known, name.size()) == 0) {
            return vk;
        }
    }
    return 0;
}

// True when nothing but blanks is left of the line.
bool iEnded(std::string_view rest, std::string& why) {
    if (!iTrim(rest).empty()) {
        why = "unexpected text after the step";
        return false;
    }
    return true;
}

// Reads one line's step; false with the reason.
bool iStep(std::string_view line, PlatInputStep& step, std::string& why) {
    int frame = 0;
    if (!iNumber(iWord(line), kMostFrame, frame)) {
        why = "a step starts with its frame number (0 to 100000000)";
        return false;
    }
    step.frame = frame;
    const std::string_view command = iWord(line);
    using Kind = PlatInputStep::Kind;
    if (command == "key-down" || command == "key-up") {
        step.kind = command == "key-down" ? Kind::KeyDown : Kind::KeyUp;
        // The whole rest of the line is the name, so a key name may contain blanks and no iEnded
        // check is needed.
        const std::string_view name = iTrim(line);
        step.vk = iKeyOfName(name);
        if (step.vk == 0) {
            why = "no key is named '" + std::string(name) + "'";
            return false;
        }
        return true;
    }
    if (command == "mouse-move" || command == "mouse-down" || command == "mouse-up") {
        step.kind = command == "mouse-move"   ? Kind::MouseMove
                    : command == "mouse-down" ? Kind::MouseDown
                                              : Kind::MouseUp;
        // The limits are inclusive, so 639 479 is the last point accepted. The || also fixes the
        // order: x is taken from the line before y.
        if (!iNumber(iWord(line), kWidth - 1, step.x) || !iNumber(iWord(line), kHeight - 1, step.y)) {
            why = "a mouse step takes a point of the 640 x 480 frame";
            return false;
        }
        if (step.kind == Kind::MouseMove) {
            return iEnded(line, why);
        }
        const std::string_view button = iWord(line);
        if (!(button.empty() || button == "left" || button == "right" || button == "middle")) {
            why = "the button is left, right or middle";
            return false;
        }
        // A missing button counts as left, so "mouse-up 320 200" releases button 0.
        step.button = button == "right" ? 1 : button == "middle" ? 2 : 0;
        return iEnded(line, why);
    }
    if (command == "quit") {
        step.kind = Kind::Quit;
        return iEnded(line, why);
    }
    if (command == "wait") {
        step.kind = Kind::Wait;
        // iNumber lets 0 through, so it is refused here.
        if (!iNumber(iWord(line), kMostWaitMs, step.waitMs) || step.waitMs == 0) {
            why = "a wait takes its longest time in ms (1 to 3600000)";
            return false;
        }
        // Blanks inside the text are kept: "40 wait 20000 room 260" gives waitMs 20000 and the
        // text "room 260".
        step.text = std::string(iTrim(line));
        if (step.text.empty()) {
            why = "a wait takes the text it waits for";
            return false;
        }
        return true;
    }
    why = "unknown step '" + std::string(command) + "'";
    return false;
}

} // namespace

bool PlatParseInputScript(std::string_view text, std::vector<PlatInputStep>& steps, std::string& error) {
    // Collected aside, so that a bad line leaves the caller's steps as they were.
    std::vector<PlatInputStep> read;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; then the rest of the text is taken and the loop
        // ends. Blank and comment lines are counted too, which keeps the reported numbers equal to
        // those of the script.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        std::string why;
        const std::string_view content = iTrim(line);
        // Measured before trimming and before the comment check, so an overlong comment or blank
        // line is an error as well.
        if (line.size() > kMostLine) {
            why = "the line is longer than 1024 characters";
        } else if (content.empty() || content.front() == '#') {
            continue;
        } else {
            PlatInputStep step;
            step.line = lineNumber;
            if (iStep(content, step, why)) {
                // Equal frames are fine and play in script order. A smaller one is refused because
                // BeginFrame stops at the first step not yet due and would hold it back.
                if (!read.empty() && step.frame < read.back().frame) {
                    why = "frame numbers may not go back";
                } else {
                    read.push_back(step);
                    continue;
                }
            }
        }
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    }
    steps = std::move(read);
    return true;
}

// Shift matters for letters alone: 65 gives 'a' (97) without it and 'A' (65) with it, while digits
// and punctuation give the same code either way.
int PlatGameKeyOfVirtualKey(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') {
        return shift ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') {
        return vk;
    }
    if (vk >= 96 && vk <= 105) {
        // The keypad digits: 101 gives '5'.
        return '0' + (vk - 96);
    }
    struct {
        int vk;
        int key;
    } constexpr kKeys[] = {
        {8, kPlatKeyBackspace},
        {9, kPlatKeyTab},
        {13, kPlatKeyEnter},
        {27, kPlatKeyEscape},
        {32, ' '},
        {37, kPlatKeyLeft},
        {38, kPlatKeyUp},
        {39, kPlatKeyRight},
        {40, kPlatKeyDown},
        {46, kPlatKeyDelete},
        {106, '*'},
        {107, '+'},
        {109, '-'},
        {110, '.'},
        {111, '/'},
        {186, ';'},
        {187, '='},
        {188, ','},
        {189, '-'},
        {190, '.'},
        {191, '/'},
        {192, '`'},
        {219, '['},
        {220, '\\'},
        {221, ']'},
        {222, '\''},
    };
    for (const auto& k : kKeys) {
        if (k.vk == vk) {
            return k.key;
        }
    }
    return 0;
}

int PlatScriptPlayer::Modifiers() const {
    return (IsKeyDown(kPlatVkShift) ? kPlatModShift : 0) | (IsKeyDown(kPlatVkControl) ? kPlatModControl : 0) |
           (IsKeyDown(kPlatVkAlt) ? kPlatModAlt : 0);
}

// met takes its size from the member, since the parameter of the same name has already been moved
// from. This needs steps to be declared before met in the class.
PlatScriptPlayer::PlatScriptPlayer(std::vector<PlatInputStep> steps, PlatClock* waitClock)
    : steps(std::move(steps)), met(this->steps.size(), false), clock(waitClock) {
    // Only a clock made here is owned; one passed in must outlive the player.
    if (clock == nullptr) {
        ownClock = PlatMakeSystemClock();
        clock = ownClock.get();
    }
    FindNextWait(0);
}

void PlatScriptPlayer::FindNextWait(size_t from) {
    nextWait = from;
    // Ends at steps.size() when no wait is left, and Report then has nothing to mark.
    while (nextWait < steps.size() && steps[nextWait].kind != PlatInputStep::Kind::Wait) {
        ++nextWait;
    }
}

// Defined here, where PlatClock.h is included, because the unique_ptr needs the full type to
// delete the clock.
PlatScriptPlayer::~PlatScriptPlayer() = default;

bool PlatScriptPlayer::Waits() const {
    for (const PlatInputStep& step : steps) {
        if (step.kind == PlatInputStep::Kind::Wait) {
            return true;
        }
    }
    return false;
}

void PlatScriptPlayer::Report(std::string_view line) {
    // Looks at the unbroken row of waits from nextWait on. One line can meet several of them, and
    // a later one in the row may be met first; a wait behind a key or mouse step is not considered
    // yet. A line also counts before the wait's own frame has come.
    for (size_t i = nextWait; i < steps.size() && steps[i].kind == PlatInputStep::Kind::Wait; ++i) {
        if (line.find(steps[i].text) != std::string_view::npos) {
            met[i] = true;
        }
    }
}

void PlatScriptPlayer::BeginFrame(int32_t frame) {
    using Kind = PlatInputStep::Kind;
    // Indexed by the step's button: 0, 1, 2 become virtual keys 1, 2, 4.
    constexpr int kButtonKeys[3] = {kPlatVkLeftButton, kPlatVkRightButton, kPlatVkMiddleButton};
    // A continue moves on to the next step, while a return leaves next on the wait so that the
    // following frame tests it again.
    for (; next < steps.size() && steps[next].frame + shift <= frame; ++next) {
        const PlatInputStep& step = steps[next];
        if (step.kind == Kind::Wait) {
            if (met[next]) {
                // The steps after it come as much later as the wait took,
                // and the lines from now on count for the next wait.
                timing = false;
                // Set, not added to, since the difference already includes earlier waits. A wait
                // at 40 met in frame 100 gives 60, so the step at 41 plays in frame 101.
                shift = frame - step.frame;
                FindNextWait(next + 1);
                continue;
            }
            // The time runs from the first frame that reaches this wait, not from the start of the
            // script.
            if (!timing) {
                timing = true;
                waitStart = clock->Ticks();
            }
            // Steps behind the wait stay held even if their frames have passed. As met is tested
            // first, a line reported before this check wins over a time that has run out.
            if (clock->Ticks() - waitStart < static_cast<uint32_t>(step.waitMs)) {
                return;
            }
            failure = "line " + std::to_string(step.line) + ": nothing reported '" + step.text + "' within " +
                      std::to_string(step.waitMs) + " ms";
            // Drops the remaining steps, so Finished becomes true; the quit is queued behind
            // events still pending.
            next = steps.size();
            FindNextWait(next);
            PlatEvent quit;
            quit.type = PlatEventType::Quit;
            Push(quit);
            return;
        }
        PlatEvent event;
        switch (step.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            SetKeyDown(step.vk, step.kind == Kind::KeyDown);
            event.key = PlatGameKeyOfVirtualKey(step.vk, IsKeyDown(kPlatVkShift));
            // A key-up changes only the key state, and so does a key-down without a game code,
            // such as Shift; later events show it through Modifiers.
            if (step.kind == Kind::KeyUp || event.key == 0) {
                continue;
            }
            event.type = PlatEventType::Key;
            break;
        case Kind::MouseMove:
        case Kind::MouseDown:
        case Kind::MouseUp:
            event.type = step.kind == Kind::MouseMove   ? PlatEventType::MouseMove
                         : step.kind == Kind::MouseDown ? PlatEventType::MouseDown
                                                        : PlatEventType::MouseUp;
            event.x = step.x;
            event.y = step.y;
            event.button = step.button;
            if (step.kind != Kind::MouseMove) {
                // Keeps IsKeyDown for the mouse buttons in step with the queued events.
                SetKeyDown(kButtonKeys[step.button], step.kind == Kind::MouseDown);
            }
            break;
        case Kind::Quit:
            event.type = PlatEventType::Quit;
            break;
        case Kind::Wait: // taken above
            continue;
        }
        event.modifiers = Modifiers();
        Push(event);
    }
}
