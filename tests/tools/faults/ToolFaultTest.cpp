#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include "platform/files/PlatFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> data;
    PlatReadWholeFile(path, data);
    return data;
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below folder, relative, sorted.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A short PCM WAVE file: 8 bits, mono, 11025 Hz.
std::string Wave() {
    std::string data(200, '\x40');
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(11025) +
           u32(11025) + u16(1) + u16(8) + "data" + u32(uint32_t(data.size())) + data;
}

// Offsets at which a full disk is tried for an output of size bytes: the
// first 64 one by one, then about 64 more spread to the last byte.
std::vector<long long> Offsets(size_t size) {
    std::vector<long long> at;
    for (long long n = 0; n < 64 && n < static_cast<long long>(size); ++n) {
        at.push_back(n);
    }
    const long long step = std::max<long long>(1, static_cast<long long>(size) / 64);
    for (long long n = 64; n < static_cast<long long>(size); n += step) {
        at.push_back(n);
    }
    if (size > 0) {
        at.push_back(static_cast<long long>(size) - 1);
    }
    return at;
}

class ToolFaults : public ::testing::Test {
protected:
    std::string messages = std::string(TVX_SOURCE_DIR) + "/tools/sampledata/messages";
    std::string sample = TVX_SAMPLE_DATA_DIR;
    ScratchFolder dir;
};

// Each tool writes its output over an old file while the disk fills at
// every offset in turn: the tool fails with status 1, the old file is still
// whole and no temporary file stays beside it.
TEST_F(ToolFaults, FullDiskAtAnyOffsetKeepsTheOldOutput) {
    Put(dir / "in.wav", Wave());
    Put(dir / "spots.txt", "1 0 0,0 10,0 10,10\n2 1 5,5 6,5 6,6\n");
    fs::create_directories(dir / "pack/MSG");
    fs::create_directories(dir / "pack/FNT");
    fs::copy_file(sample + "/DATA/MSG/000101.MSG", dir / "pack/MSG/000101.MSG");
    fs::copy_file(sample + "/DATA/FNT/000005.FNT", dir / "pack/FNT/000005.FNT");
    struct Case {
        const char* name;
        std::vector<std::string> argv; // the output is dir/out/OUT
    };
    const std::string out = dir / "out/OUT";
    const Case cases[] = {
        {"msgc", {TestProgram("msgc"), messages + "/101-items.txt", out}},
        {"sndc", {TestProgram("sndc"), dir / "in.wav", out}},
        {"regiongen", {TestProgram("regiongen"), out, "3", "2"}},
        {"spk build", {TestProgram("spk"), "build", out, dir / "pack"}},
        {"picc hotspots", {TestProgram("picc"), "hotspots", out, dir / "spots.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        const TestRun whole = RunTestProgram(c.argv);
        ASSERT_EQ(whole.status, 0) << whole.output;
        const size_t size = fs::file_size(out);
        const std::string old = "the old output, which must survive";
        for (const long long limit : Offsets(size)) {
            SCOPED_TRACE(limit);
            Put(out, old);
            const TestRun run = RunTestProgram(c.argv, limit);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
            const std::vector<uint8_t> kept = Bytes(out);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), old);
            EXPECT_EQ(Tree(dir / "out"), std::vector<std::string>{"OUT"});
        }
    }
}

// The preference tool on a full disk at every offset of its file keeps the
// old preferences whole.
TEST_F(ToolFaults, FullDiskKeepsTheOldPreferences) {
    const std::string config = dir / "config";
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
    const std::vector<std::string> argv = {TestProgram("tvxprefs"), "set",
                                           "Software\\Orvane\\Vexel3D Velt\\1.5", "VendorID", "123456"};
    ASSERT_EQ(RunTestProgram(argv, -1, env).status, 0);
    const std::string file = config + "/Orvane/Vexel3D Velt/1.5.conf";
    const size_t size = fs::file_size(file);
    for (const long long limit : Offsets(size)) {
        SCOPED_TRACE(limit);
        Put(file, "EngineID=1\n");
        const TestRun run = RunTestProgram(argv, limit, env);
        EXPECT_EQ(run.status, 1) << run.output;
        const std::vector<uint8_t> kept = Bytes(file);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "EngineID=1\n");
        EXPECT_EQ(Tree(config + "/Orvane/Vexel3D Velt"), std::vector<std::string>{"1.5.conf"});
    }
}

// The tools that write many files stop at the first that does not fit and
// leave no temporary file: extract, the font maker, the sample data set and
// the model compiler.
TEST_F(ToolFaults, FullDiskInAToolOfManyFilesLeavesNoTemporary) {
    const std::string out = dir / "out";
    const std::vector<std::vector<std::string>> commands = {
        {TestProgram("spk"), "extract", sample + "/DATA/SAMPLE.SPK", out},
        {TestProgram("fontgen"), TVX_FONT_DIR, out},
        {TestProgram("sampledata"), out, messages, TVX_FONT_DIR},
        {TestProgram("modelc"), std::string(TVX_SOURCE_DIR) + "/tests/tools/modelc/lantern.txt", out},
    };
    for (const auto& argv : commands) {
        SCOPED_TRACE(argv[0]);
        for (const long long limit : {0LL, 1LL, 100LL, 1000LL}) {
            fs::remove_all(out);
            const TestRun run = RunTestProgram(argv, limit);
            EXPECT_EQ(run.status, 1) << run.output;
            for (const std::string& name : fs::exists(out) ? Tree(out) : std::vector<std::string>{}) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            }
        }
    }
}

// Inputs that are no file, or too large to be one, are refused with a reason
// and status 1: no tool crashes, blocks or reads without end.
TEST_F(ToolFaults, OddInputsAreRefusedWithAReason) {
    fs::create_directories(dir / "loop");
    fs::create_directory_symlink(dir / "loop/self", dir / "loop/self");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> argv;
        const char* reason;
    };
    const Case cases[] = {
        {{TestProgram("spk"), "list", dir.Str()}, "a folder"},
        {{TestProgram("spk"), "list", "/dev/zero"}, "not a regular file"},
        {{TestProgram("spk"), "list", dir / "fifo"}, "not a regular file"},
        {{TestProgram("msgc"), dir.Str(), dir / "x"}, "a folder"},
        {{TestProgram("sndc"), dir.Str(), dir / "x"}, "a folder"},
        {{TestProgram("sndc"), dir / "fifo", dir / "x"}, "not a regular file"},
        {{TestProgram("spk"), "build", dir / "p.spk", dir / "loop"}, "symbolic links"},
        {{TestProgram("picc"), "hotspots", dir / "x", "/dev/zero"}, "not a regular file"},
        {{TestProgram("modelc"), dir.Str(), dir / "x"}, "a folder"},
        {{TestProgram("picc"), "depth", dir / "x", dir / "fifo"}, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[1] + " " + c.argv[2]);
        const TestRun run = RunTestProgram(c.argv);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// Extraction replaces what is planted at a target name and refuses a type
// folder that is a link: nothing outside the output folder changes.
TEST_F(ToolFaults, ExtractDoesNotWriteThroughPlantedLinks) {
    Put(dir / "outside.txt", "precious");
    fs::create_directories(dir / "out/MSG");
    fs::create_symlink(dir / "outside.txt", dir / "out/MSG/000101.MSG");
    TestRun run = RunTestProgram({TestProgram("spk"), "extract", sample + "/DATA/SAMPLE.SPK", dir / "out"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::is_symlink(dir / "out/MSG/000101.MSG"));
    EXPECT_EQ(Bytes(dir / "out/MSG/000101.MSG"), Bytes(sample + "/DATA/MSG/000101.MSG"));

    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "out2");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out2/FNT");
    run = RunTestProgram({TestProgram("spk"), "extract", sample + "/DATA/SAMPLE.SPK", dir / "out2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("symbolic link"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    std::vector<uint8_t> kept = Bytes(dir / "outside.txt");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "precious");
}

// Numbers on the command line are whole numbers in range, or refused.
TEST_F(ToolFaults, GridSizesAreParsedStrictly) {
    for (const char* bad : {"4294967297", "2x", "", "-1", "0", " 3", "+3", "4097", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        const TestRun run = RunTestProgram({TestProgram("regiongen"), dir / "g.RGN", bad, "1"});
        EXPECT_EQ(run.status, 2) << run.output;
        const TestRun swapped = RunTestProgram({TestProgram("regiongen"), dir / "g.RGN", "1", bad});
        EXPECT_EQ(swapped.status, 2) << swapped.output;
    }
    EXPECT_FALSE(fs::exists(dir / "g.RGN"));
    EXPECT_EQ(RunTestProgram({TestProgram("regiongen"), dir / "g.RGN", "64", "64"}).status, 0);
}

} // namespace
