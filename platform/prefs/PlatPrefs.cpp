/*
 * Maps a key to a file path and treats that file as lines of text. KeyFile relies on iSplitKey to
 * refuse names that would change the shape of the path, and both ReadWord and WriteWord go through
 * it. Reading walks the roots in order and parses the first matching line; writing uses the first
 * root alone, loading the whole file, changing the entry and saving it again. Nothing is cached
 * between calls.
 */
#include "PlatPrefs.h"

#include "platform/files/PlatFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Files larger than this are not preference files.
constexpr int64_t kMaxFileBytes = 64 * 1024;

// The added backslash closes the last part, so it passes the same checks as the others.
// "Software\Vendor\Product\1.0" yields Vendor, Product and 1.0. A doubled or trailing backslash
// makes an empty part and fails, and "Software" alone leaves no parts and fails too.
bool iSplitKey(const std::string& key, std::vector<std::string>& parts) {
    parts.clear();
    std::string part;
    for (const char c : key + '\\') {
        if (c != '\\') {
            part += c;
            continue;
        }
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos) {
            return false;
        }
        parts.push_back(part);
        part.clear();
    }
    if (!parts.empty() && parts.front() == "Software") {
        parts.erase(parts.begin());
    }
    return !parts.empty();
}

// Negative numbers become their two's complement word: "-1" gives 0xFFFFFFFF. The accepted range
// runs from -0x80000000 to 0xFFFFFFFF.
std::optional<uint32_t> iParseWord(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // strtoull would itself take leading blanks or a second sign, so the first character must be a
    // digit.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])))) {
        return std::nullopt;
    }
    // Anything else is read in base 10, so "010" is ten, and a bare "0x" stops at the x and is
    // refused.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    // strtoull does not clear errno on success, so an old value would look like an overflow.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == nullptr || *end != '\0') {
        return std::nullopt;
    }
    if (negative) {
        if (v > 0x80000000ull) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(0u - static_cast<uint32_t>(v));
    }
    if (v > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

// Dropping '\r' lets files with CRLF line ends read the same.
std::string iTrim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return {};
    }
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The lines of a file, or nothing when it cannot be read, is no regular file
// (a pipe would block) or is too large.
std::optional<std::vector<std::string>> iReadLines(const std::string& file) {
    std::vector<uint8_t> bytes;
    if (!PlatReadWholeFile(file, bytes, kMaxFileBytes)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool iMakeFolders(const std::string& file) {
    // Starts past a leading slash and leaves out the file name: "/a/b/c.conf" makes /a and /a/b.
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

} // namespace

PlatPrefs::PlatPrefs(std::vector<std::string> r) : roots(std::move(r)) {}

PlatPrefs PlatPrefs::System() {
    std::vector<std::string> r;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] == '/') {
        r.emplace_back(config);
    } else if (home != nullptr && home[0] == '/') {
        r.push_back(std::string(home) + "/.config");
    }
    // If neither variable holds an absolute path, this is the sole root and so also the one
    // WriteWord uses.
    r.emplace_back("/etc");
    return PlatPrefs(std::move(r));
}

std::string PlatPrefs::KeyFile(const std::string& root, const std::string& key) {
    std::vector<std::string> parts;
    if (root.empty() || !iSplitKey(key, parts)) {
        return {};
    }
    std::string file = root;
    for (const std::string& p : parts) {
        file += '/';
        file += p;
    }
    return file + ".conf";
}

std::optional<uint32_t> PlatPrefs::ReadWord(const std::string& key, const std::string& name) const {
    for (const std::string& root : roots) {
        const std::string file = KeyFile(root, key);
        if (file.empty()) {
            return std::nullopt;
        }
        const auto lines = iReadLines(file);
        if (!lines) {
            continue;
        }
        for (const std::string& raw : *lines) {
            const std::string line = iTrim(raw);
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) {
                continue;
            }
            // The first matching line decides, even when its value does not parse.
            if (iTrim(line.substr(0, eq)) == name) {
                return iParseWord(iTrim(line.substr(eq + 1)));
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool PlatPrefs::WriteWord(const std::string& key, const std::string& name, uint32_t value) const {
    // A name with '=' would be split too early when read back, and a line break would start
    // another entry.
    if (roots.empty() || name.empty() || name.find_first_of("=\n\r#") != std::string::npos) {
        return false;
    }
    const std::string file = KeyFile(roots.front(), key);
    if (file.empty() || !iMakeFolders(file)) {
        return false;
    }
    // A file that is there but cannot be read (or is no preference file) is
    // not replaced by one holding only this value.
    std::optional<std::vector<std::string>> read = iReadLines(file);
    if (!read && PlatFileExists(file)) {
        return false;
    }
    std::vector<std::string> lines = read.value_or(std::vector<std::string>{});
    std::ostringstream entry;
    // Written as unsigned decimal: 0xFFFFFFFF is stored as 4294967295, which iParseWord accepts.
    entry << name << '=' << value;
    bool replaced = false;
    for (std::string& raw : lines) {
        const std::string line = iTrim(raw);
        const size_t eq = line.find('=');
        // Every matching line is rewritten, so duplicates cannot disagree and ReadWord's first
        // match is the new value. Comments and other entries keep their places.
        if (!line.empty() && line[0] != '#' && eq != std::string::npos && iTrim(line.substr(0, eq)) == name) {
            raw = entry.str();
            replaced = true;
        }
    }
    if (!replaced) {
        lines.push_back(entry.str());
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    return PlatWriteFileAtomically(file, text.data(), static_cast<int64_t>(text.size()));
}
