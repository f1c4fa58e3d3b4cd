// A character file as importing takes it: decoded from memory, and read from
// a scratch file into a small table of item pairs.
#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzFile.h"

#include "SectionFuzz.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzCharacterRecord record;
    std::string error;
    const std::vector<uint8_t> bytes = KzFuzzFramed(data, size);
    if (KzCharacterFile::Decode(bytes.data(), bytes.size(), record, error) == kKzImportOwnFormat) {
        KzCharacterFile::Encode(record);
    }
    static const std::string path = "/tmp/tvx_fuzz_character_" + std::to_string(getpid()) + ".CH5";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        KzFile file;
        if (file.OpenHost(path, 0, 0) == 0) {
            constexpr int32_t kPairs = 4;
            int32_t pairs[2 * kPairs];
            ImportCharacter(file, record, pairs, kPairs);
            file.Close();
        }
    }
    return 0;
}
