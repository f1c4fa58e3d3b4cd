#include "tools/formats/TvxByteWriter.h"

#include <filesystem>
#include <fstream>

bool TvxReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool TvxWriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // The buffered bytes go out only at the close; a failure there counts too.
    out.close();
    return !out.fail();
}
