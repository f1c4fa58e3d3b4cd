// Message boxes. The real back end shows a window-system dialog; the scripted
// one records every text and answers from a queue, so that the fatal paths
// of the game can run in tests without waiting for a person.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

enum class PlatButtons {
    Ok,
    RetryCancel,
};

// Answers, numbered as the game's callers expect them.
enum PlatChoice : int {
    kPlatChoiceOk = 1,
    kPlatChoiceCancel = 2,
    kPlatChoiceRetry = 4,
};

class PlatDialogs {
public:
    virtual ~PlatDialogs() = default;
    // Shows the text and waits for the choice.
    virtual int MessageBox(const std::string& text, const std::string& caption, PlatButtons buttons) = 0;
};

class PlatScriptedDialogs : public PlatDialogs {
public:
    struct Shown {
        std::string text;
        std::string caption;
        PlatButtons buttons;
    };

    // echo: also write each text to the standard error stream.
    explicit PlatScriptedDialogs(bool echo = false) : echo(echo) {}

    // Queued answers are used in order; with none left a box is answered with
    // OK, or Cancel when it offers Retry and Cancel, so nothing waits forever.
    int MessageBox(const std::string& text, const std::string& caption, PlatButtons buttons) override;
    void QueueAnswer(int choice) { answers.push_back(choice); }
    const std::vector<Shown>& ShownBoxes() const { return shown; }

private:
    bool echo;
    std::deque<int> answers;
    std::vector<Shown> shown;
};

// Dialogs of the window system (SDL2); null in a build without one.
std::unique_ptr<PlatDialogs> PlatOpenWindowDialogs();
