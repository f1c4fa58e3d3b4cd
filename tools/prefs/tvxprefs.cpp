// Writes or reads one value of the user's preference store, for example the
// preferred rasteriser engine:
//   tvxprefs set "Software\Orvane\Vexel3D Velt\1.5" VendorID 0
//   tvxprefs get "Software\Orvane\Vexel3D Velt\1.5" EngineID
#include "platform/prefs/PlatPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "set" && argc == 5) || (command == "get" && argc == 4))) {
        std::fprintf(stderr, "usage: tvxprefs set KEY NAME VALUE | tvxprefs get KEY NAME\n");
        return 2;
    }
    const PlatPrefs prefs = PlatPrefs::System();
    if (command == "get") {
        const auto value = prefs.ReadWord(argv[2], argv[3]);
        if (!value) {
            std::fprintf(stderr, "tvxprefs: no value %s under %s\n", argv[3], argv[2]);
            return 1;
        }
        std::printf("%u\n", *value);
        return 0;
    }
    char* end = nullptr;
    const long long value = std::strtoll(argv[4], &end, 0);
    if (end == argv[4] || *end != '\0' || value < -2147483648LL || value > 4294967295LL) {
        std::fprintf(stderr, "tvxprefs: %s is not a 32-bit number\n", argv[4]);
        return 2;
    }
    if (!prefs.WriteWord(argv[2], argv[3], static_cast<uint32_t>(value))) {
        std::fprintf(stderr, "tvxprefs: cannot write %s under %s\n", argv[3], argv[2]);
        return 1;
    }
    return 0;
}
