// sampledata OUT-ROOT MESSAGE-FOLDER FONT-FOLDER [ROOMS-FOLDER ...]: writes
// the sample data set into OUT-ROOT, laid out as an install folder:
//   DATA/SAMPLE.SPK      one package with every resource below
//   DATA/<EXT>/...       the same resources as loose files: message files,
//                        the eight fonts, the sounds, the spoken lines with
//                        their lip-sync tracks, the region map of the test
//                        room 999, the points table, the interface, play and
//                        demo pictures and the hot spots of view 9990, the
//                        sample models and their animations, the overland
//                        map (regions, picture, hot spots and the places'
//                        pictures), and everything the room manifests of
//                        the ROOMS-FOLDERs describe (docs/formats/
//                        room-manifest.md)
//   WDATA/Tvx5.PRF       a profile with the default keys and settings
//   Imports/Wanderer.CH5 a character to import in hero creation
//   Tvx5.CFG             the one-byte configuration
// The message files are compiled from MESSAGE-FOLDER/*.txt and the eight fonts
// rendered from the DejaVu fonts in FONT-FOLDER. A manifest that does not fit
// stops the tool with its file and line, and nothing is written.
#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzProfile.h"
#include "game/frame/KzResourceNames.h"
#include "tools/fontgen/TvxFontGen.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxFontWriter.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/modelc/TvxSampleModels.h"
#include "tools/picc/TvxSampleOverland.h"
#include "tools/picc/TvxSamplePictures.h"
#include "tools/formats/TvxPointsWriter.h"
#include "tools/regiongen/TvxTestRooms.h"
#include "tools/rooms/TvxRoomSet.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "sampledata: %s\n", text.c_str());
    return 1;
}

int Fail(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        Fail(text);
    }
    return 1;
}

bool AddMessages(const std::string& folder, std::vector<TvxResourceItem>& items, TvxMessageFiles& files,
                 std::string& error) {
    if (!TvxCompileMessageFolder(folder, files, error)) {
        return false;
    }
    for (const auto& [number, bytes] : files) {
        items.push_back(TvxResourceItem{kKzResMessages, number, "", bytes});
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

// The points table of the sample game: the deeds that give points, for
// which classes (1 fighter, 2 magic user, 4 thief, 8 paladin), and the
// condition of their line on the score page (beyond the page's own texts).
TvxResourceItem PointsTable() {
    const std::vector<TvxPointsRow> rows = {
        {234, 25, 15, 21}, {245, 25, 15, 22}, {312, 25, 15, 23}, {333, 25, 15, 24}, {515, 25, 15, 25},
        {627, 30, 15, 26}, {641, 10, 15, 27}, {661, 20, 8, 28},  {663, 30, 15, 29}, {700, 20, 2, 30},
        {708, 30, 15, 31}, {712, 40, 15, 32}, {101, 15, 1, 33},  {102, 15, 4, 34},  {103, 15, 2, 35},
        {104, 15, 8, 36},  {349, 50, 15, 37},
    };
    return TvxResourceItem{kKzResPoints, 0, "", TvxWritePointsTable(rows)};
}

// The profile a first run writes: the default keys and settings.
std::vector<uint8_t> DefaultProfile() {
    KzProfile profile;
    profile.SetDefaults();
    std::vector<uint8_t> bytes(KzProfile::kFileSize);
    profile.Encode(bytes.data());
    return bytes;
}

// A fighter of our character format with a few of the sample items.
std::vector<uint8_t> SampleCharacter() {
    KzCharacterRecord hero;
    std::snprintf(hero.name, sizeof hero.name, "%s", "Wanderer");
    hero.classFlags = 1;
    for (int32_t s = 0; s < 16; ++s) {
        hero.statistics[s] = s < 5 ? 360 : s % 3 == 0 ? 300 : 0;
    }
    hero.items = {{101110, 1}, {101143, 3}, {101191, 120}};
    return KzCharacterFile::Encode(hero);
}

int Run(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sampledata OUT-ROOT MESSAGE-FOLDER FONT-FOLDER [ROOMS-FOLDER ...]\n");
        return 2;
    }
    const std::string root = argv[1];
    std::vector<TvxResourceItem> items;
    TvxMessageFiles messages;
    std::string error;
    // The manifests are read first, so a broken one stops the tool at once.
    std::vector<TvxRoomManifest> manifests;
    std::vector<std::string> errors;
    if (!AddMessages(argv[2], items, messages, error)) {
        return Fail(error);
    }
    if (!TvxReadRoomManifests(std::vector<std::string>(argv + 4, argv + argc), manifests, errors)) {
        return Fail(errors);
    }
    if (!AddFonts(argv[3], items, error)) {
        return Fail(error);
    }
    items.push_back(PointsTable());
    for (auto* sounds : {TvxSampleSounds, TvxSampleSpeech}) {
        for (TvxResourceItem& sound : sounds()) {
            items.push_back(std::move(sound));
        }
    }
    items.push_back(TvxResourceItem{kKzResRegionMap, kTvxTestRoom, "", TvxWriteRegionMap(TvxTestRoom())});
    if (!TvxSamplePictures(items, error) || !TvxSampleModelResources(items, error) ||
        !TvxSampleOverlandResources(items, error)) {
        return Fail(error);
    }
    if (!TvxAddRoomResources(manifests, &messages, items, errors)) {
        return Fail(errors);
    }
    std::vector<uint8_t> package;
    if (!TvxWriteLooseFiles(root + "/DATA", items, error) || !TvxWritePackage(items, package, error)) {
        return Fail(error);
    }
    if (!TvxWriteFile(root + "/DATA/SAMPLE.SPK", package) ||
        !TvxWriteFile(root + "/WDATA/Tvx5.PRF", DefaultProfile()) ||
        !TvxWriteFile(root + "/Imports/Wanderer.CH5", SampleCharacter()) ||
        !TvxWriteFile(root + "/Tvx5.CFG", std::vector<uint8_t>{0})) {
        return Fail("cannot write into " + root);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return TvxRunTool("sampledata", Run, argc, argv);
}
