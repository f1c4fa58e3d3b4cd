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
// A lobby game: the lobby connects at its first poll, a second into the run,
// and hero creation opens.
constexpr int32_t kLobbyHeroFrame = 100;
constexpr int32_t kLobbyFrames = 800;

class Tvx5NetworkTest : public ::testing::Test {
protected:
    // Runs one player; the result comes when it has ended. Extra words go
    // before the game's command line, the environment entries with it.
    std::future<TestRun> Start(const std::string& name, const iScript& script, int32_t frames,
                               std::vector<std::string> argv = {TestProgram("tvx5"), "--network-menu"},
                               std::vector<std::string> env = {}) {
        const std::filesystem::path root = dir / name;
        std::filesystem::create_directories(root);
        std::ofstream(root / "input.txt") << script.Text();
        argv.insert(argv.begin() + 1,
                    {"--headless", "--data", TVX_SAMPLE_DATA_DIR, "--net-port", std::to_string(port),
                     "--input", (root / "input.txt").string(), "--frames", std::to_string(frames)});
        env.push_back("XDG_DATA_HOME=" + (root / "xdg").string());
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
    for (int32_t frame = 400; frame < 600; frame += 10) {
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

TEST_F(Tvx5NetworkTest, TwoLobbyPlayersOnTwoLoopbackAddressesMakeHeroesAndPlay) {
    ASSERT_NE(port, 0);
    // The program beside the test lobby library, which it loads from its own
    // folder.
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(std::string(KZ_TEST_LOBBY_DIR) + "/HalcorNW.DLL", bin / "HalcorNW.DLL");
    std::error_code linked;
    std::filesystem::create_hard_link(TestProgram("tvx5"), bin / "tvx5", linked);
    if (linked) {
        std::filesystem::copy_file(TestProgram("tvx5"), bin / "tvx5");
    }
    const std::string players = ";connect=1;players=Ann@127.0.0.1,Bob@127.0.0.2";
    // Lobby player 0 hosts: hero creation in mode 1, its session screen and
    // Start once the world has reached player 1 (mode 2).
    iScript lobbyHost;
    lobbyHost.Click(kLobbyHeroFrame, 487, 383);
    lobbyHost.Click(kLobbyHeroFrame + 10, 325, 289);
    for (int32_t frame = kLobbyHeroFrame + 200; frame < kLobbyHeroFrame + 400; frame += 10) {
        lobbyHost.Click(frame, 580, 455);
    }
    iScript lobbyJoiner;
    lobbyJoiner.Click(kLobbyHeroFrame, 487, 383);
    lobbyJoiner.Click(kLobbyHeroFrame + 10, 325, 289);
    const std::string lobbyPort = std::to_string(port);
    auto hosting =
        Start("ann", lobbyHost, kLobbyFrames, {(bin / "tvx5").string(), "--lobby-port", lobbyPort, "nexa"},
              {"TVX_TEST_LOBBY=me=0" + players});
    auto joining =
        Start("bob", lobbyJoiner, kLobbyFrames, {(bin / "tvx5").string(), "--lobby-port", lobbyPort, "nexa"},
              {"TVX_TEST_LOBBY=me=1" + players});
    const TestRun runs[2] = {hosting.get(), joining.get()};
    for (const TestRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    for (const char* name : {"ann", "bob"}) {
        EXPECT_TRUE(EnteredPlay(name)) << name;
    }
}

} // namespace
