#include "game/frame/KzResourceNames.h"

#include <cctype>
#include <cstdio>

namespace {

// Types without a known use keep a generic extension so that a package can
// still carry them.
constexpr const char* kExtensions[kKzResTypeCount] = {
    "MDL", "ANM", "ROM", "CAM", "PIC", "DEP", "SPR", "MSG", "HOT",
    "PTS", "RGN", "R11", "R12", "TWK", "SPE", "LIP", "SND", "FNT",
};

// The casts matter: toupper is undefined for a negative char, which a byte above 127 can be.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

const char* KzResourceExtension(int type) {
    if (type < 0 || type >= kKzResTypeCount) {
        return nullptr;
    }
    return kExtensions[type];
}

int KzResourceTypeOfExtension(std::string_view extension) {
    for (int type = 0; type < kKzResTypeCount; ++type) {
        if (SameLetters(extension, kExtensions[type])) {
            return type;
        }
    }
    return -1;
}

bool KzResourceIsNamed(int type) {
    return type == kKzResSpeech || type == kKzResLipSync;
}

// The name is changed even when it is refused: "AB/C" comes back as "ab/C", since the loop stops
// at the first bad character.
bool KzResourceNormaliseName(std::string& name) {
    if (name.empty() || name.size() > kKzResNameLength) {
        return false;
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    // Both pass the character test, but in a path they would mean a directory.
    return name != "." && name != "..";
}

std::string KzResourceLoosePath(int type, int32_t number) {
    const char* extension = KzResourceExtension(type);
    char text[64];
    std::snprintf(text, sizeof text, "DATA\\%s\\%06d.%s", extension ? extension : "???",
                  static_cast<int>(number), extension ? extension : "???");
    return text;
}

std::string KzResourceLoosePathNamed(int type, std::string_view name) {
    const char* extension = KzResourceExtension(type);
    std::string path = "DATA\\";
    path += extension ? extension : "???";
    path += '\\';
    path += name;
    return path;
}

// For "009000.PIC" the dot stands at index 6 and the extension starts at 7; the digits give 9000.
// Six digits reach at most 999999, so the sum cannot overflow.
int32_t KzResourceNumberOfFileName(int type, std::string_view fileName) {
    const char* extension = KzResourceExtension(type);
    if (!extension || KzResourceIsNamed(type) || fileName.size() != 10 || fileName[6] != '.' ||
        !SameLetters(fileName.substr(7), extension)) {
        return -1;
    }
    int32_t number = 0;
    for (size_t i = 0; i < 6; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') {
            return -1;
        }
        number = number * 10 + (fileName[i] - '0');
    }
    return number;
}
