/*
 * Formats each event in a stack buffer and passes the one sink a view of it that is valid only
 * during the call.
 */
#include "KzTrace.h"

#include <cstdarg>
#include <cstdio>

namespace {

KzTraceSink gSink = nullptr;

} // namespace

void KzSetTraceSink(KzTraceSink sink) {
    gSink = sink;
}

bool KzTracing() {
    return gSink != nullptr;
}

void KzTrace(const char* format, ...) {
    if (gSink == nullptr) {
        return;
    }
    char line[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (written < 0) {
        return;
    }
    // vsnprintf returns the uncut length, so a result of 600 must be brought down to 511.
    const size_t length =
        static_cast<size_t>(written) < sizeof line ? static_cast<size_t>(written) : sizeof line - 1;
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(line[i]) < 32) {
            line[i] = '?';
        }
    }
    gSink(std::string_view(line, length));
}
