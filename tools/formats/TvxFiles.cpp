/*
 * Gives the data tools whole-file reading and writing on top of the platform layer, strict number
 * parsing and a last catch for exceptions. Failures come back as false or an exit status.
 */
#include "tools/formats/TvxByteWriter.h"

#include "platform/files/PlatFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>

bool TvxReadFile(const std::string& path, std::vector<uint8_t>& out, std::string* why) {
    // Nothing the tools read can be larger than a game file.
    return PlatReadWholeFile(path, out, std::numeric_limits<int32_t>::max(), why);
}

bool TvxWriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // An error here is dropped; the result is that of the write alone.
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    return PlatWriteFileAtomically(path, data.data(), static_cast<int64_t>(data.size()));
}

bool TvxParseNumber(const char* text, long long min, long long max, long long& value) {
    // strtoll would skip leading spaces and take a plus sign, so " 5" and "+5" are refused first.
    if (text == nullptr || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
        return false;
    }
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || parsed < min || parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

int TvxRunTool(const char* tool, int (*body)(int argc, char** argv), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
        return 1;
    }
}
