/*
 * Provides a dialog opener for hosts without windows; it answers null.
 */
#include "PlatDialogs.h"

std::unique_ptr<PlatDialogs> PlatOpenWindowDialogs() {
    return nullptr;
}
