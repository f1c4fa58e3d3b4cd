/*
 * Answers each request for a window with null and a reason.
 */
#include "PlatDisplay.h"

std::unique_ptr<PlatDisplay> PlatOpenWindowDisplay(PlatPixelFormat, const std::string&, std::string& error) {
    error = "this build has no window system";
    return nullptr;
}
