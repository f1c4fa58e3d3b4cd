// Three tvx5 programs on loopback play one network game: each with its own
// user root and an input script that clicks as a player would, one hosting
// over TCP/IP and two joining it by address.
#include "platform/files/PlatFile.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace {

// A UDP port of loopback that nothing holds now: bound to port 0, read back
// and let go.
uint16_t iFreePort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    uint16_t port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
        port = ntohs(at.sin_port);
    }
    if (fd >= 0) {
        close(fd);
    }
    return port;
}

// The steps of one player's input script.
class iScript {
public:
    void Click(int32_t frame, int x, int y) {
        out << frame << " mouse-move " << x << ' ' << y << '\n'
            << frame + 1 << " mouse-down " << x << ' ' << y << " left\n"
            << frame + 2 << " mouse-up " << x << ' ' << y << '\n';
    }
    void Key(int32_t frame, const char* key) {
        out << frame << " key-down " << key << '\n' << frame + 1 << " key-up " << key << '\n';
    }
    // From the start screen's network sub-menu through hero creation: the
    // entry (host or join), Play and Yes to the points left unspent; then
    // TCP/IP on the page that follows.
    void HeroFor(int entryY) {
        Click(30, 300, entryY);
        Click(40, 487, 383);
        Click(50, 325, 289);
        Click(60, 157, 120);
    }
    std::string Text() const { return out.str(); }

private:
    std::ostringstream out;
};

constexpr int kHostEntryY = 266;
constexpr int kJoinEntryY = 300;
// The host plays this many frames and then quits; the joiners play on until
// the host-left page's OK ends them.
constexpr int32_t kHostFrames = 700;

class Tvx5NetworkTest : public ::testing::Test {
protected:
    // Runs one player; the result comes when it has ended.
    std::future<TestRun> Start(const std::string& name, const iScript& script, int32_t frames) {
        const std::filesystem::path root = dir / name;
        std::filesystem::create_directories(root);
        std::ofstream(root / "input.txt") << script.Text();
        const std::vector<std::string> argv = {TestProgram("tvx5"),
                                               "--headless",
                                               "--data",
                                               TVX_SAMPLE_DATA_DIR,
                                               "--network-menu",
                                               "--net-port",
                                               std::to_string(port),
                                               "--input",
                                               (root / "input.txt").string(),
                                               "--frames",
                                               std::to_string(frames)};
        const std::vector<std::string> env = {"XDG_DATA_HOME=" + (root / "xdg").string()};
        return std::async(std::launch::async, [argv, env] { return RunTestProgram(argv, -1, env); });
    }
    bool EnteredPlay(const std::string& name) const {
        return std::filesystem::exists(std::filesystem::path(dir / name) / "xdg/tvx5/DATA/Autosave.KZ5");
    }

    ScratchFolder dir;
    uint16_t port = iFreePort();
};

TEST_F(Tvx5NetworkTest, AHostAndTwoJoinersPlayUntilTheHostQuits) {
    ASSERT_NE(port, 0);
    // The host names its game and opens it, then presses Start until the
    // world has reached both joiners and Start can be used.
    iScript host;
    host.HeroFor(kHostEntryY);
    host.Click(64, 460, 114);
    host.Key(68, "E");
    host.Key(70, "Enter");
    for (int32_t frame = 300; frame < 500; frame += 10) {
        host.Click(frame, 580, 455);
    }
    // A joiner asks loopback (the empty address) for games and joins the
    // first; once the host has gone it answers the host-left page.
    iScript joiner;
    joiner.HeroFor(kJoinEntryY);
    joiner.Click(64, 204, 227);
    joiner.Key(70, "Enter");
    for (int32_t frame = kHostFrames + 100; frame < 20000; frame += 10) {
        joiner.Key(frame, "Enter");
    }
    auto hosting = Start("host", host, kHostFrames);
    auto first = Start("first", joiner, 100000);
    auto second = Start("second", joiner, 100000);
    const TestRun runs[3] = {hosting.get(), first.get(), second.get()};
    for (const TestRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    // Start went only once every joiner had the world, and message 6 took
    // the joiners from their session screens into play.
    for (const char* name : {"host", "first", "second"}) {
        EXPECT_TRUE(EnteredPlay(name)) << name;
    }
}

} // namespace
