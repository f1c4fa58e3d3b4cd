// sampledata OUT-ROOT MESSAGE-FOLDER FONT-FOLDER: writes the sample data set
// into OUT-ROOT, laid out as an install folder:
//   DATA/SAMPLE.SPK      one package with every resource below
//   DATA/<EXT>/...       the same resources as loose files
//   WDATA/Tvx5.PRF       a profile with the default keys and settings
//   Tvx5.CFG             the one-byte configuration
// The message files are compiled from MESSAGE-FOLDER/*.txt and the eight fonts
// rendered from the DejaVu fonts in FONT-FOLDER.
#include "game/frame/KzResourceNames.h"
#include "tools/fontgen/TvxFontGen.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxFontWriter.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/formats/TvxPackageWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "sampledata: %s\n", text.c_str());
    return 1;
}

bool AddMessages(const std::string& folder, std::vector<TvxResourceItem>& items, std::string& error) {
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    for (const auto& path : sources) {
        std::vector<uint8_t> text;
        if (!TvxReadFile(path.string(), text)) {
            error = "cannot read " + path.string();
            return false;
        }
        TvxResourceItem item;
        item.type = kKzResMessages;
        int fileNumber = 0;
        if (!TvxCompileMessages(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                item.bytes, fileNumber, error)) {
            error = path.string() + ": " + error;
            return false;
        }
        item.number = fileNumber;
        items.push_back(std::move(item));
    }
    return true;
}

bool AddFonts(const std::string& fontFolder, std::vector<TvxResourceItem>& items, std::string& error) {
    for (int style = 0; style < 8; ++style) {
        const TvxFontStyle& s = TvxFontStyleOf(style);
        KzFontData font;
        if (!TvxRenderFont(fontFolder + "/" + s.file, s.pixelSize, font, error)) {
            return false;
        }
        TvxResourceItem item;
        item.type = kKzResFont;
        item.number = style;
        item.bytes = TvxWriteFont(font);
        items.push_back(std::move(item));
    }
    return true;
}

// 192 bytes: int32 version 18, the 23 key codes and the 23 alternatives
// (int16, -1 none), the eight int32 settings at 96, zeros to the end.
std::vector<uint8_t> DefaultProfile() {
    static const int16_t kKeys[23] = {38, 40, -1, 37, 39, -1, -1, 65, 90, 16, 17, 70,
                                      71, 68, 75, 80, 73, 69, 83, 67, 220, 84, 13};
    static const int16_t kAlternatives[23] = {104, 101, 111, 100, 102, 103, 105, 33, 34, -1, -1, 97,
                                              99,  98,  -1,  -1,  96,  -1,  -1,  110, -1, -1, -1};
    static const int32_t kSettings[8] = {35, 100, 100, 100, 50, 1, 0, 0};
    TvxByteWriter w;
    w.I32(18);
    for (int16_t k : kKeys) {
        w.I16(k);
    }
    for (int16_t k : kAlternatives) {
        w.I16(k);
    }
    for (int32_t s : kSettings) {
        w.I32(s);
    }
    while (w.Size() < 192) {
        w.U8(0);
    }
    return std::move(w.bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sampledata OUT-ROOT MESSAGE-FOLDER FONT-FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    std::vector<TvxResourceItem> items;
    std::string error;
    if (!AddMessages(argv[2], items, error) || !AddFonts(argv[3], items, error)) {
        return Fail(error);
    }
    std::vector<uint8_t> package;
    if (!TvxWriteLooseFiles(root + "/DATA", items, error) || !TvxWritePackage(items, package, error)) {
        return Fail(error);
    }
    if (!TvxWriteFile(root + "/DATA/SAMPLE.SPK", package) ||
        !TvxWriteFile(root + "/WDATA/Tvx5.PRF", DefaultProfile()) ||
        !TvxWriteFile(root + "/Tvx5.CFG", std::vector<uint8_t>{0})) {
        return Fail("cannot write into " + root);
    }
    return 0;
}
