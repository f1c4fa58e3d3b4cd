#include "KzTopLevel.h"

#include "KzExceptions.h"

#include "platform/dialogs/PlatDialogs.h"
#include "platform/display/PlatDisplay.h"
#include "platform/instance/PlatInstance.h"

namespace {

int iShow(const KzPlatform& platform, const std::string& text) {
    if (platform.display != nullptr) {
        platform.display->Suspend();
    }
    if (platform.dialogs != nullptr) {
        platform.dialogs->MessageBox(text, kKzCaption, PlatButtons::Ok);
    }
    return 1;
}

} // namespace

std::string KzFatalText(const std::exception& error) {
    if (const auto* fatal = dynamic_cast<const Kz::Fatal*>(&error)) {
        const std::string detail = fatal->Detail();
        return detail.empty() ? std::string(fatal->Message()) : std::string(fatal->Message()) + "\n" + detail;
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "Memory Exception.";
    }
    return error.what();
}

int KzMain(const KzPlatform& platform, const KzGameHooks& hooks, const KzStartOptions& options) {
    const std::string locks = platform.lockFolder != nullptr ? platform.lockFolder : "";
    if (PlatInstanceExists(locks, "Tvx5AutorunMutex")) {
        return 0;
    }
    PlatInstanceLock instance;
    if (!instance.Acquire(locks, "Tvx5Mutex")) {
        return iShow(platform, "Thornvale V is already running.");
    }
    uint8_t config = 0;
    switch (KzReadConfig(config)) {
    case KzConfigState::Missing:
        return iShow(platform, "Config file missing.");
    case KzConfigState::Unreadable:
        return iShow(platform, "Error reading config file.");
    case KzConfigState::Loaded:
        break;
    }
    try {
        KzGame game(platform, hooks);
        game.Run(options);
    } catch (const std::exception& error) {
        return iShow(platform, KzFatalText(error));
    }
    return 0;
}
