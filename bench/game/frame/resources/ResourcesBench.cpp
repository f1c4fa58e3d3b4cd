// Resource lookup in a package of 10,000 entries, and text drawing.
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSurface.h"
#include "platform/files/PlatFileSystem.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Times resource access at three depths over the same generated package: finding an entry in a
// parsed directory, parsing the directory, and loading through KzResourceMgr from a file on disk.
// A fourth benchmark draws wrapped text into a 16-bit surface in memory. BigPackage and the
// lookups both derive an entry's type from TypeOf and its id as 1000 plus its index, so the two
// sides must change together.
constexpr int kEntries = 10000;
constexpr int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 16, 17};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

// Cycles through the 13 listed types: entry 9 has type 10, entry 12 type 17, and entry 13 starts
// again with type 0.
int TypeOf(int n) {
    return kTypes[n % kTypeCount];
}

// Ids run from 1000 to 10999 without repeats. The 16 bytes of an entry all hold the low byte of
// its index, so entry 257 is filled with 1.
std::vector<uint8_t> BigPackage() {
    std::vector<TvxResourceItem> items;
    for (int i = 0; i < kEntries; ++i) {
        items.push_back(
            TvxResourceItem{TypeOf(i), 1000 + i, "", std::vector<uint8_t>(16, static_cast<uint8_t>(i))});
    }
    std::vector<uint8_t> bytes;
    std::string error;
    TvxWritePackage(std::move(items), bytes, error);
    return bytes;
}

void BM_DirectoryLookup(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BigPackage();
    std::vector<KzPackageEntry> entries;
    std::string error;
    // Parsed once before the loop, so only the search is timed.
    KzParsePackageDirectory(bytes.data(), bytes.size(), bytes.size(), entries, error);
    int i = 0;
    for (auto _ : state) {
        const int n = (i++ * 7919) % kEntries;
        benchmark::DoNotOptimize(KzFindPackageEntry(entries, TypeOf(n), 1000 + n, nullptr));
    }
}
BENCHMARK(BM_DirectoryLookup);

void BM_DirectoryRead(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BigPackage();
    for (auto _ : state) {
        // A fresh vector per iteration keeps the cost of growing the entry list in the
        // measurement.
        std::vector<KzPackageEntry> entries;
        std::string error;
        benchmark::DoNotOptimize(
            KzParsePackageDirectory(bytes.data(), bytes.size(), bytes.size(), entries, error));
    }
}
BENCHMARK(BM_DirectoryRead)->Unit(benchmark::kMicrosecond);

void BM_LoadFromPackage(benchmark::State& state) {
    const std::string root = (std::filesystem::temp_directory_path() / "tvx-resources-bench").string();
    // The package must be on disk under the install root before the manager is asked to load from
    // it.
    TvxWriteFile(root + "/DATA/BIG.SPK", BigPackage());
    PlatFileSystem files;
    files.SetInstallRoot(root);
    KzResourceMgr mgr(files, nullptr, nullptr);
    int i = 0;
    for (auto _ : state) {
        const int n = (i++ * 7919) % kEntries;
        // The caller owns the returned block and releases it with the plain operator delete; that
        // release is timed too.
        void* block = mgr.Load(TypeOf(n), 1000 + n);
        ::operator delete(block);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadFromPackage)->Unit(benchmark::kMicrosecond);

void BM_DrawWrappedText(benchmark::State& state) {
    PlatFileSystem files;
    files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
    KzResourceMgr resources(files, nullptr, nullptr);
    KzFontMgr fonts(resources);
    std::vector<uint16_t> frame(640 * 480);
    KzSurface surface;
    surface.pixels = frame.data();
    // The pitch is in bytes: 640 pixels of 2 bytes.
    surface.pitch = 1280;
    KzTextTarget target;
    target.surface = &surface;
    fonts.SetTarget(target);
    const char* text = "The quick brown fox jumps over the lazy dog, then rests in the shade of the old oak "
                       "by the river while the sun goes down behind the hills.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(fonts.DrawWrapped(text, static_cast<int32_t>(state.range(0)),
                                                   KzRect{80, 80, 560, 400}, KzVector(1, 1, 1), 1));
    }
}
// The argument goes to DrawWrapped as its second parameter, so the same text and rectangle are
// timed with 2 and with 7.
BENCHMARK(BM_DrawWrappedText)->Arg(2)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace
