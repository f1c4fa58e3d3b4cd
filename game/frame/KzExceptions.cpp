/*
 * Fills the exceptions' fixed text buffers through CopyText and provides the one function that
 * throws Kz::Fatal.
 */
#include "game/frame/KzExceptions.h"

#include "game/frame/KzText.h"

namespace Kz {

Fatal::Fatal(const char* message, const char* detail) noexcept {
    // The parameter hides the member; sizeof message alone would give a pointer's size.
    CopyText(message, this->message, sizeof this->message);
    CopyText(detail, this->detail, sizeof this->detail);
}

ResNotFound::ResNotFound(const char* path) noexcept {
    CopyText(path, this->path, sizeof this->path);
}

} // namespace Kz

void KzFatal(const char* message, const char* detail) {
    throw Kz::Fatal(message, detail);
}
