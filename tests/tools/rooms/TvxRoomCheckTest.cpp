// The completeness run, one case a room: every room of the sample data set's
// manifests whose module is built, on the sample data set; and the tests'
// street and interior rooms, on a data set of their own made here (the
// sample package with theirs beside it, searched first, and the test scene
// module as their modules).
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/roomcheck/TvxRoomCheck.h"
#include "tools/rooms/TvxRoomSet.h"

#include "game/frame/KzPackageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kSampleRooms = std::string(TVX_SOURCE_DIR) + "/tools/sampledata/rooms";
const std::string kTestRooms = std::string(TVX_SOURCE_DIR) + "/tests/tools/rooms/manifests";

struct iRoomCase {
    bool sample = true;
    TvxRoomVisit visit;
};

void PrintTo(const iRoomCase& c, std::ostream* out) {
    *out << (c.sample ? "sample room " : "test room ") << c.visit.room << " (" << TvxPlaceText(c.visit.at)
         << ")";
}

std::vector<iRoomCase> iCases() {
    std::vector<iRoomCase> cases;
    for (const bool sample : {true, false}) {
        std::vector<TvxRoomManifest> manifests;
        std::vector<std::string> errors;
        TvxReadRoomManifests({sample ? kSampleRooms : kTestRooms}, manifests, errors);
        for (const TvxRoomVisit& v : TvxRoomVisits(manifests)) {
            cases.push_back({sample, v});
        }
    }
    return cases;
}

// The sample package without what the test rooms' package holds too: the
// test rooms reuse numbers of the game's own rooms, whose resources would
// otherwise stand in for the ones a test leaves out.
void iCopySampleWithout(const fs::path& from, const fs::path& to, const std::vector<TvxResourceItem>& own) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxReadFile(from.string(), bytes, &error)) << error;
    std::vector<KzPackageEntry> entries;
    ASSERT_TRUE(KzParsePackageDirectory(bytes.data(), bytes.size(), bytes.size(), entries, error)) << error;
    std::vector<TvxResourceItem> kept;
    for (const KzPackageEntry& e : entries) {
        const bool shadowed = std::any_of(own.begin(), own.end(), [&](const TvxResourceItem& i) {
            std::string name = i.name;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            return i.type == e.type && i.number == e.number && name == e.name;
        });
        if (!shadowed) {
            kept.push_back(
                {e.type, e.number, e.name,
                 std::vector<uint8_t>(bytes.begin() + e.offset, bytes.begin() + e.offset + e.length)});
        }
    }
    std::vector<uint8_t> package;
    ASSERT_TRUE(TvxWritePackage(std::move(kept), package, error)) << error;
    ASSERT_TRUE(TvxWriteFile(to.string(), package));
}

// The test rooms' data set: the sample package (less what the test rooms
// hold) and the sample's own files, the test rooms' package (its name comes
// first, so it is searched first) and the test module under each test
// room's module.
void iMakeTestData(const std::string& root, const std::vector<std::string>& leftOut = {}) {
    const fs::path sample = TVX_SAMPLE_DATA_DIR;
    fs::create_directories(fs::path(root) / "DATA");
    fs::create_directories(fs::path(root) / "WDATA/ROOMS");
    fs::copy_file(sample / "Tvx5.CFG", fs::path(root) / "Tvx5.CFG");
    fs::copy_file(sample / "WDATA/Tvx5.PRF", fs::path(root) / "WDATA/Tvx5.PRF");
    TvxMessageFiles messages;
    std::string error;
    ASSERT_TRUE(
        TvxCompileMessageFolder(std::string(TVX_SOURCE_DIR) + "/tools/sampledata/messages", messages, error))
        << error;
    std::vector<TvxRoomManifest> manifests;
    std::vector<std::string> errors;
    std::vector<TvxResourceItem> items;
    ASSERT_TRUE(TvxReadRoomManifests({kTestRooms}, manifests, errors) &&
                TvxAddRoomResources(manifests, &messages, items, errors))
        << errors.front();
    iCopySampleWithout(sample / "DATA/SAMPLE.SPK", fs::path(root) / "DATA/SAMPLE.SPK", items);
    std::erase_if(items, [&](const TvxResourceItem& i) {
        return std::find(leftOut.begin(), leftOut.end(), KzResourceLoosePath(i.type, i.number)) !=
               leftOut.end();
    });
    std::vector<uint8_t> package;
    ASSERT_TRUE(TvxWritePackage(items, package, error)) << error;
    ASSERT_TRUE(TvxWriteFile(root + "/DATA/ROOMTEST.SPK", package));
    for (const TvxRoomManifest& m : manifests) {
        char name[32];
        std::snprintf(name, sizeof name, "STAGE%03d.DLL", m.module);
        fs::copy_file(TVX_TEST_MODULE, fs::path(root) / "WDATA/ROOMS" / name);
    }
}

class TvxCompleteness : public ::testing::TestWithParam<iRoomCase> {};

TEST_P(TvxCompleteness, TheRoomIsVisitedWithoutAMissingResourceOrAFault) {
    const iRoomCase& c = GetParam();
    ScratchFolder dir;
    TvxRoomCheckSetup setup;
    setup.tvx5 = TVX_TVX5;
    setup.scratch = dir / "runs";
    setup.dataRoot = TVX_SAMPLE_DATA_DIR;
    if (!c.sample) {
        setup.dataRoot = dir / "data";
        iMakeTestData(setup.dataRoot);
    }
    if (!TvxModuleBuilt(setup.dataRoot, c.visit.module)) {
        GTEST_SKIP() << "module " << c.visit.module << " of room " << c.visit.room << " is not built";
    }
    for (const std::string& fault : TvxCheckRoom(setup, c.visit)) {
        ADD_FAILURE() << fault;
    }
}

// A resource the game cannot build a view without ends the run; one it goes
// on without is traced; both are named with the room.
TEST(TvxCompletenessFaults, AMissingResourceIsNamedWithItsRoom) {
    ScratchFolder dir;
    TvxRoomCheckSetup setup;
    setup.tvx5 = TVX_TVX5;
    setup.scratch = dir / "runs";
    setup.dataRoot = dir / "data";
    iMakeTestData(setup.dataRoot, {"DATA\\CAM\\002301.CAM", "DATA\\TWK\\007600.TWK"});
    std::vector<TvxRoomManifest> manifests;
    std::vector<std::string> errors;
    ASSERT_TRUE(TvxReadRoomManifests({kTestRooms}, manifests, errors));
    struct Case {
        int room;
        const char* says;
    };
    for (const Case c : {Case{230, "room 230: resource not found: DATA\\CAM\\002301.CAM"},
                         Case{760, "room 760: resource not found: DATA\\TWK\\007600.TWK"}}) {
        TvxRoomVisit visit;
        for (const TvxRoomVisit& v : TvxRoomVisits(manifests)) {
            if (v.room == c.room) {
                visit = v;
            }
        }
        std::string all;
        for (const std::string& f : TvxCheckRoom(setup, visit)) {
            all += f + "\n";
        }
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, TvxCompleteness, ::testing::ValuesIn(iCases()),
                         [](const ::testing::TestParamInfo<iRoomCase>& info) {
                             return std::string(info.param.sample ? "sample" : "test") +
                                    std::to_string(info.param.visit.room);
                         });

} // namespace
