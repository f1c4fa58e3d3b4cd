// A preference file through a scratch root: a few names are read from it,
// then one is written over it.
#include "platform/prefs/PlatPrefs.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = "/tmp/tvx_fuzz_prefs_" + std::to_string(getpid());
    static const bool made = (mkdir(root.c_str(), 0700), mkdir((root + "/Vendor").c_str(), 0700), true);
    (void)made;
    const std::string key = "Software\\Vendor\\1.0";
    FILE* f = std::fopen(PlatPrefs::KeyFile(root, key).c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    PlatPrefs prefs({root});
    for (const char* name : {"Width", "Height", "Mode", "", "A"}) {
        prefs.ReadWord(key, name);
    }
    // A value written over the file reads back.
    if (prefs.WriteWord(key, "Width", 1234) && prefs.ReadWord(key, "Width") != 1234u) {
        __builtin_trap();
    }
    return 0;
}
