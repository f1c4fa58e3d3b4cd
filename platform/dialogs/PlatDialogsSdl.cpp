/*
 * Shows message boxes through SDL and writes the text to stderr when no box can be shown, so the
 * caller gets a usable choice either way.
 */
#include "PlatDialogs.h"

#include <SDL.h>

#include <cstdio>

namespace {

class iSdlDialogs : public PlatDialogs {
public:
    int MessageBox(const std::string& text, const std::string& caption, PlatButtons buttons) override {
        const SDL_MessageBoxButtonData okButton[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kPlatChoiceOk,
             "OK"}};
        const SDL_MessageBoxButtonData retryButtons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kPlatChoiceCancel, "Cancel"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kPlatChoiceRetry, "Retry"}};
        const bool ok = buttons == PlatButtons::Ok;
        const SDL_MessageBoxData data{
            SDL_MESSAGEBOX_INFORMATION,   nullptr, caption.c_str(), text.c_str(), ok ? 1 : 2,
            ok ? okButton : retryButtons, nullptr};
        int choice = 0;
        // A negative choice means the box was closed without a button. That counts like a failed
        // call: the text goes to stderr, and the answer is OK for the one-button box and Cancel
        // for the other.
        if (SDL_ShowMessageBox(&data, &choice) != 0 || choice < 0) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return ok ? kPlatChoiceOk : kPlatChoiceCancel;
        }
        return choice;
    }
};

} // namespace

std::unique_ptr<PlatDialogs> PlatOpenWindowDialogs() {
    return std::make_unique<iSdlDialogs>();
}
