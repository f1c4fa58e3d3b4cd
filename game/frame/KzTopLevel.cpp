/*
 * Start-up is a chain of checks in fixed order: the autorun lock, the program's own lock, then the
 * configuration. Only when all have passed is a game made and run. Failures and exceptions end in
 * the same message box helper, whose result becomes the exit status; a held autorun lock ends the
 * run silently.
 */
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
    // The pointer form of dynamic_cast gives null for another type instead of throwing, so the
    // tests can follow one another down to the plain what() text.
    if (const auto* fatal = dynamic_cast<const Kz::Fatal*>(&error)) {
        const std::string detail = fatal->Detail();
        return detail.empty() ? std::string(fatal->Message()) : std::string(fatal->Message()) + "\n" + detail;
    }
    if (const auto* missing = dynamic_cast<const Kz::ResNotFound*>(&error)) {
        return std::string("Resource not found: ") + missing->Path() +
               "\nIt is in no resource package and no loose file of the user folder, the install folder or a "
               "CD.";
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "Memory Exception.";
    }
    return error.what();
}

int KzMain(const KzPlatform& platform, const KzGameHooks& hooks, const KzStartOptions& options) {
    // A std::string must not be built from a null pointer.
    const std::string locks = platform.lockFolder != nullptr ? platform.lockFolder : "";
    std::string why;
    switch (PlatInstanceState(locks, "Tvx5AutorunMutex", &why)) {
    case PlatLockState::Held:
        return 0;
    case PlatLockState::Unusable:
        return iShow(platform, "Thornvale V cannot start: " + why + ".");
    case PlatLockState::Free:
        break;
    }
    // Declared at function scope, so it outlives the game and the message boxes shown below.
    PlatInstanceLock instance;
    switch (instance.Acquire(locks, "Tvx5Mutex", &why)) {
    case PlatLockState::Held:
        return iShow(platform, "Thornvale V is already running.");
    case PlatLockState::Unusable:
        return iShow(platform, "Thornvale V cannot start: " + why + ".");
    case PlatLockState::Free:
        break;
    }
    uint8_t config = 0;
    // Drops text left by the lock checks, which would otherwise appear as the reason for a
    // configuration error.
    why.clear();
    switch (KzReadConfig(config, &why)) {
    case KzConfigState::Missing:
        return iShow(platform, "Config file missing.");
    case KzConfigState::Unreadable:
        return iShow(platform,
                     why.empty() ? "Error reading config file." : "Error reading config file.\n" + why);
    case KzConfigState::Loaded:
        break;
    }
    // The constructor is inside the try too, so its exceptions are reported the same way.
    // Unwinding destroys the game before the box is shown.
    try {
        KzGame game(platform, hooks);
        game.Run(options);
    } catch (const std::exception& error) {
        return iShow(platform, KzFatalText(error));
    }
    return 0;
}
