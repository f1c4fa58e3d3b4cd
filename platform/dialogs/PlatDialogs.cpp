/*
 * Answers message boxes without a window: each call is recorded in shown, then takes the oldest
 * queued answer or a default chosen by the buttons.
 */
#include "PlatDialogs.h"

#include <cstdio>

int PlatScriptedDialogs::MessageBox(const std::string& text, const std::string& caption,
                                    PlatButtons buttons) {
    shown.push_back({text, caption, buttons});
    if (echo) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    if (!answers.empty()) {
        const int choice = answers.front();
        answers.pop_front();
        return choice;
    }
    return buttons == PlatButtons::Ok ? kPlatChoiceOk : kPlatChoiceCancel;
}
