// The handling of DOS-style paths and names from outside: splitting,
// reduction to a plain name, wildcard matching and the case-blind lookup in
// a scratch folder. The input is split at its first zero byte into a pattern
// (or path) and a name. Each answer is checked against what it promises.
#include "platform/files/PlatFileSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Set once in LLVMFuzzerInitialize and then only read; the process id in it keeps parallel fuzzers
// out of each other's folder.
std::string gFolder;

// The sizes are compared first because std::equal takes b's length on trust. The casts matter too:
// std::tolower is undefined for a negative char.
bool iSameNoCase(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void iCheck(bool promise) {
    if (!promise) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    gFolder = std::string(shm) + "/tvx-dospath-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(gFolder + "/Saved Games");
    // Two of the names differ only in case, so on a case-sensitive disk a lookup of "tvx5.cfg" has
    // two candidates, and the check below accepts either.
    for (const char* name : {"Tvx5.CFG", "TVX5.cfg", "a.SAV", "STAGE210.DLL"}) {
        std::ofstream(gFolder + "/" + name) << "x";
    }
    std::atexit([] { std::filesystem::remove_all(gFolder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    // "*.SAV", a zero byte and "a.SAV" give that pattern and that name. Without a zero byte cut is
    // npos, so first takes the whole input and second stays empty; later zero bytes remain in
    // second.
    const std::string first = input.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    std::vector<std::string> parts;
    if (PlatSplitDosPath(first, parts)) {
        for (const std::string& part : parts) {
            iCheck(!part.empty() && part != "." && part != ".." &&
                   part.find_first_of("/\\:") == std::string::npos);
        }
    }

    const std::string plain = PlatPlainName(first);
    if (!plain.empty()) {
        iCheck(plain.find_first_of("/\\:<>\"|?*") == std::string::npos && plain != "." && plain != "..");
        // Reducing a plain name again must change nothing.
        iCheck(PlatPlainName(plain) == plain);
        iCheck(PlatMatchPattern(plain, plain));
        std::vector<std::string> one;
        iCheck(PlatSplitDosPath(plain, one) && one.size() == 1 && one[0] == plain);
    }

    const bool matched = PlatMatchPattern(first, second);
    // With no wildcard the match must equal case-blind equality; with one, the result itself goes
    // unchecked.
    if (first.find_first_of("*?") == std::string::npos) {
        iCheck(matched == iSameNoCase(first, second));
    }
    iCheck(PlatMatchPattern("*", second));

    if (!plain.empty()) {
        const std::string entry = PlatFindEntry(gFolder, plain);
        // An empty answer means no entry was found, which is allowed.
        iCheck(entry.empty() ||
               (iSameNoCase(entry, plain) && std::filesystem::exists(gFolder + "/" + entry)));
    }
    return 0;
}
