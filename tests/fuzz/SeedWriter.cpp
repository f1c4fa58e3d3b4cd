// Writes small valid files of the formats that have no tool of their own
// (saved games, character files, profiles, metafile values and metafiles, PNG,
// preferences)
// into seed folders under the given one: <out>/<harness>/<n>.
#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzProfile.h"
#include "game/frame/KzSaveGame.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"
#include "platform/display/PlatPng.h"
#include "tests/lib3d/metafile/MetafileBytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Set once by main before any writer runs. Put makes its folders beneath it, and Png also keeps a
// scratch file directly in it.
std::filesystem::path gOut;

// Makes the harness folder on demand, so writers can run into an empty tree. A file of the same
// name is replaced, so a second run refreshes the seeds.
void Put(const std::string& harness, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(gOut / harness);
    std::ofstream(gOut / harness / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Both seeds come from one image: "empty" is encoded before any field is set, so new fields belong
// below that first Put.
void SaveGames() {
    KzSaveImage image;
    Put("savegame", "empty", KzSaveGame::Encode(image));
    image.heroStats.assign(KzSaveImage::kHeroStatsSize, 0);
    image.heroStats[0] = 9;
    image.slots.Reserve(3, 5);
    image.world = {1, 2, 3, 4};
    image.roomState.assign(40, 9);
    image.inventory.entries = {{5, 1, 0, 0}, {6, 3, 1, 1}};
    // The quick slot holds 5, the first number of the first entry above, so it refers to something
    // the list has.
    image.inventory.quick[0] = 5;
    image.overland = {0, 1};
    image.place.room = 250;
    Put("savegame", "full", KzSaveGame::Encode(image));
}

void Characters() {
    KzCharacterRecord r;
    std::snprintf(r.name, sizeof r.name, "Aldric");
    r.classFlags = 3;
    r.statistics[0] = 14;
    Put("character", "plain", KzCharacterFile::Encode(r));
    // Added only after "plain" is encoded, so that seed has neither these statistics nor items.
    r.heroStats.assign(KzCharacterRecord::kHeroStatsSize, 2);
    r.items = {{100, 1}, {101, 20}};
    Put("character", "items", KzCharacterFile::Encode(r));
}

void Profiles() {
    KzProfile p;
    p.SetDefaults();
    // Encode receives a bare pointer, so the buffer must already have its full size.
    std::vector<uint8_t> bytes(KzProfile::kFileSize);
    p.Encode(bytes.data());
    Put("profile", "defaults", bytes);
    Put("config", "profile", bytes);
    Put("config", "one-byte", {1});
}

// A path or pattern and a name, split by a zero byte.
void DosPaths() {
    const std::pair<std::string, std::string> pairs[] = {
        {"WDATA\\Tvx5.PRF", "*.PRF"},
        {"Saved Games\\a.SAV", "A.sav"},
        {"..\\..\\x", "STAGE???.DLL"},
        {"tvx5.cfg", "*5.C?G"},
    };
    int n = 0;
    for (const auto& [path, name] : pairs) {
        // Adding the zero as a char keeps it inside the string, and the iterators below carry it
        // into the seed: "tvx5.cfg" and "*5.C?G" give 8 + 1 + 6 = 15 bytes.
        const std::string both = path + '\0' + name;
        Put("dospath", "pair" + std::to_string(n++), {both.begin(), both.end()});
    }
}

// Metafile values in one form, behind the two selector bytes of the harness.
void Metafile(TVxUns32 form, uint8_t order) {
    // The file is tied to a memory storage by hand, and its form is set before the storage opens
    // and the values are written.
    TVxStorageObject storage = EiMemoryStorage_New(nullptr, 0);
    TVxFileObject file = EiFile_New();
    EiStorage_AttachFile(storage, file);
    EiFile_Private(file)->storage = storage;
    EiFile_Private(file)->form = form;
    EiFile_Private(file)->bytesLeft = 0xFFFFFFFFu;
    EiStorage_Open(storage, form == kVxFileForm_Text ? 10 : 2);
    EiUns8_Write(7, file);
    EiInt16_Write(-300, file);
    EiUns32_Write(123456, file);
    EiInt64_Write(-5, file);
    EiFloat32_Write(1.5f, file);
    EiFloat64_Write(-2.25, file);
    EiString_Write("a \"quoted\" string", file);
    const unsigned char raw[7] = {1, 2, 3, 4, 5, 6, 7};
    EiRawData_Write(raw, sizeof raw, file);
    Matrix4x4 m{};
    EiMatrix4x4_Write(&m, file);
    unsigned char pixels[8] = {0xF0, 0x0F, 0xAA, 0x55, 1, 2, 3, 4};
    // Sixteen one-bit pixels fill 2 bytes, but a row takes 4, so the two rows use all 8 bytes and
    // each ends in 2 spare ones.
    Bitmap b{pixels, 16, 2, 4, kVxEndianBig};
    EiBitmap_Write(&b, file);
    EiStorage_Close(storage);
    unsigned char* block = nullptr;
    TVxUns32 size = 0;
    EiMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
    // The block is copied behind the selector bytes before the file is disposed of below.
    std::vector<uint8_t> bytes{uint8_t(form), order};
    bytes.insert(bytes.end(), block, block + size);
    Put("metafile", "form" + std::to_string(form) + "_" + std::to_string(order), bytes);
    // The file-backed storages take a third header byte: descriptor or stream.
    for (uint8_t kind = 0; kind < 2; ++kind) {
        std::vector<uint8_t> backed = bytes;
        // Each kind starts from a fresh copy, giving form, order, kind, then the values.
        backed.insert(backed.begin() + 2, kind);
        Put("storage", "form" + std::to_string(form) + "_kind" + std::to_string(kind), backed);
    }
    EiObject_Dispose(file);
}

// The hand-written metafiles of the reader's tests, in both forms.
void Metafiles() {
    for (const MfFixture& fixture : MetafileCorpus())
        Put("3dmf", fixture.name, std::vector<uint8_t>(fixture.bytes.begin(), fixture.bytes.end()));
}

// PlatWritePng writes to a path, so the picture passes through a scratch file. The output folder
// must exist by then; earlier Put calls in main create it. Each row is 3 pixels of 2 bytes, hence
// the 6.
void Png() {
    const uint16_t pixels[6] = {0x7C00, 0x03E0, 0x001F, 0xFFFF, 0, 0x1234};
    const auto path = gOut / "png.tmp";
    PlatWritePng(path.string(), pixels, 3, 2, 6, PlatPixelFormat::RGB555);
    std::ifstream in(path, std::ios::binary);
    Put("png", "small", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove(path);
}

void Prefs() {
    // Covers a comment, a blank line, decimal, hexadecimal (0x1E0 is 480) and the largest 32-bit
    // number, under names PrefsFuzz reads.
    const std::string text = "# a comment\nWidth=640\n\nHeight=0x1E0\nMode=4294967295\n";
    Put("prefs", "plain", std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    gOut = argv[1];
    SaveGames();
    Characters();
    Profiles();
    // Only the Metafile seeds depend on this; if the library does not start, the others are still
    // written and the exit code stays 0.
    if (VxInitialize() == 1) {
        for (TVxUns32 form = 0; form < 3; ++form) {
            Metafile(form, 0);
        }
        VxExit();
    }
    Metafiles();
    Png();
    Prefs();
    DosPaths();
    return 0;
}
