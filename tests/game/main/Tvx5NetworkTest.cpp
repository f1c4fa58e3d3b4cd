// Three tvx5 programs on loopback play one network game: each with its own
// user root and an input script that clicks as a player would, one hosting
// over TCP/IP and two joining it by address.
#include "platform/files/PlatFile.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"
#include "tests/platform/carrier/TestForgedRequests.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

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

constexpr int kHostEntryY = 266;
constexpr int kJoinEntryY = 300;
// The yard's door and window in its first view, as the hero enters. The
// door is clicked at two places, so that two clicks in a row are never
// taken for a double click.
constexpr int kDoorX = 354;
constexpr int kDoorY = 289;
constexpr int kOtherDoorX = 364;
constexpr int kOtherDoorY = 310;
constexpr int kWindowX = 504;
constexpr int kWindowY = 298;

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
    void Type(int32_t frame, const std::string& letters) {
        for (const char letter : letters) {
            Key(frame, std::string(1, letter).c_str());
            frame += 2;
        }
    }
    void Quit(int32_t frame) { out << frame << " quit\n"; }
    // Holds the steps after it until the program traces a line with text.
    void Wait(int32_t frame, const std::string& text) {
        out << frame << " wait " << kWaitMs << ' ' << text << '\n';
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
    // The host names its game and opens it.
    void OpenGame() {
        HeroFor(kHostEntryY);
        Click(64, 460, 114);
        Key(68, "E");
        Key(70, "Enter");
    }
    // A joiner asks loopback (the empty address) for games and joins the
    // first.
    void JoinGame() {
        HeroFor(kJoinEntryY);
        Click(64, 204, 227);
        Key(70, "Enter");
    }
    // From the bedroom through the door into the start room, where all three
    // players wait for each other.
    void MeetInStartRoom(int32_t frame) {
        Wait(frame, "room 26");
        Click(frame + 1, kDoorX, kDoorY);
        Wait(frame + 10, "room 250");
        Wait(frame + 10, "players 250 3");
    }
    // The host opens its game, presses Start once the world has reached
    // both joiners and meets them in the start room.
    void HostIntoStartRoom() {
        OpenGame();
        Wait(80, "session 3 usable");
        Click(81, 580, 455);
        MeetInStartRoom(90);
    }
    // A chat line in play: Enter opens the chat line, Enter sends it; the key
    // still held opens it once more, which Esc closes.
    void Say(int32_t frame, const std::string& letters) {
        Key(frame, "Enter");
        Type(frame + 10, letters);
        Key(frame + 30, "Enter");
        Key(frame + 40, "Esc");
    }
    std::string Text() const { return out.str(); }

    // Long enough for a loaded machine; a wait that runs out ends the
    // program with status 3.
    static constexpr int kWaitMs = 30000;

private:
    std::ostringstream out;
};

// A lobby game: the lobby connects at its first poll, a second into the run,
// and hero creation opens.
constexpr int32_t kLobbyHeroFrame = 100;
constexpr int32_t kLobbyFrames = 100000; // the waits end the runs

std::vector<std::string> iLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool iStarts(const std::string& line, const std::string& start) {
    return line.compare(0, start.size(), start) == 0;
}

// The lines that start so, in order.
std::vector<std::string> iWith(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (iStarts(line, start)) {
            out.push_back(line);
        }
    }
    return out;
}

bool iHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The progress bars of a session-screen line ("session N START NAME V/M
// ..."): value and maximum of each row.
std::vector<std::pair<int, int>> iBars(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::pair<int, int>> bars;
    std::string word;
    for (int i = 0; words >> word; ++i) {
        const size_t slash = word.find('/');
        if (i >= 3 && i % 2 == 0 && slash != std::string::npos) {
            bars.emplace_back(std::stoi(word.substr(0, slash)), std::stoi(word.substr(slash + 1)));
        }
    }
    return bars;
}

class Tvx5NetworkTest : public ::testing::Test {
protected:
    // Runs one player with its trace; the result comes when it has ended.
    // Extra words go before the game's command line, the environment
    // entries with it.
    std::future<TestRun> Start(const std::string& name, const iScript& script, int32_t frames,
                               std::vector<std::string> argv = {TestProgram("tvx5"), "--network-menu"},
                               std::vector<std::string> env = {}) {
        const std::filesystem::path root = dir / name;
        std::filesystem::create_directories(root);
        std::ofstream(root / "input.txt") << script.Text();
        argv.insert(argv.begin() + 1,
                    {"--headless", "--data", TVX_YARD_DATA_DIR, "--net-port", std::to_string(port), "--input",
                     (root / "input.txt").string(), "--trace", (root / "trace.txt").string(), "--frames",
                     std::to_string(frames)});
        env.push_back("XDG_DATA_HOME=" + (root / "xdg").string());
        return std::async(std::launch::async, [argv, env] { return RunTestProgram(argv, -1, env); });
    }
    bool EnteredPlay(const std::string& name) const {
        return std::filesystem::exists(std::filesystem::path(dir / name) / "xdg/tvx5/DATA/Autosave.KZ5");
    }
    std::vector<std::string> Trace(const std::string& name) const {
        return iLines(std::filesystem::path(dir / name) / "trace.txt");
    }

    ScratchFolder dir;
    uint16_t port = iFreePort();
};

TEST_F(Tvx5NetworkTest, AHostAndTwoJoinersPlayTogetherUntilTheHostQuits) {
    ASSERT_NE(port, 0);
    // The host names its game and opens it, and presses Start once the world
    // has reached both joiners.
    // Every player goes from its bedroom through the door into the start
    // room and waits for the other two there.
    iScript host;
    host.HostIntoStartRoom();
    // The players page (game menu, Players) until it shows a ping time.
    host.Key(110, "Esc");
    host.Click(120, 265, 188);
    host.Wait(130, "ping ");
    host.Key(131, "Esc");
    // A chat line (Enter opens the chat line in play, Enter sends it; the
    // key still held opens it once more, which Esc closes).
    host.Key(140, "Enter");
    host.Type(150, "HELLO");
    host.Key(170, "Enter");
    // The item a joiner made and the hero that left; then the host quits.
    host.Wait(171, "object 250 ");
    host.Wait(171, "left ");
    host.Key(180, "Esc");
    host.Quit(190);

    // A joiner asks loopback (the empty address) for games and joins the
    // first, goes into the start room, and once all three stand there and
    // the host's chat line came, either makes an item through the window
    // (the room's module calls SendCreateItem) or, once that item is there,
    // walks out through the door. When the host has gone it answers the
    // host-left page.
    const auto joiner = [](bool makesItem) {
        iScript script;
        script.JoinGame();
        script.MeetInStartRoom(80);
        script.Wait(90, "chat ");
        if (makesItem) {
            script.Click(100, kWindowX, kWindowY);
        } else {
            script.Wait(100, "object 250 ");
            script.Click(101, kOtherDoorX, kOtherDoorY);
        }
        script.Wait(110, "page host-left");
        script.Key(111, "Enter");
        return script;
    };
    constexpr int32_t kMostFrames = 100000;
    auto hosting = Start("host", host, kMostFrames);
    auto first = Start("first", joiner(false), kMostFrames);
    auto second = Start("second", joiner(true), kMostFrames);
    const TestRun runs[3] = {hosting.get(), first.get(), second.get()};
    for (const TestRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    for (const char* name : {"host", "first", "second"}) {
        EXPECT_TRUE(EnteredPlay(name)) << name;
    }
    const std::vector<std::string> hostLines = Trace("host");
    const std::vector<std::string> walker = Trace("first");
    const std::vector<std::string> maker = Trace("second");

    // The host's session screen: its own row and both joiners' with their
    // bars, Start held while the world was still being sent and usable
    // with every bar full before it was pressed.
    const std::vector<std::string> screen = iWith(hostLines, "session ");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(iStarts(screen.back(), "session 3 usable")) << screen.back();
    for (const auto& [value, most] : iBars(screen.back())) {
        EXPECT_EQ(value, most) << screen.back();
    }
    bool heldWhileSending = false;
    for (const std::string& line : screen) {
        const auto bars = iBars(line);
        const bool sending =
            std::any_of(bars.begin(), bars.end(), [](const auto& bar) { return bar.first < bar.second; });
        if (sending) {
            EXPECT_NE(line.find(" held "), std::string::npos) << line;
            heldWhileSending = heldWhileSending || iStarts(line, "session 3 ");
        }
    }
    EXPECT_TRUE(heldWhileSending);

    // Start's message 6 took each joiner from its screen into its bedroom.
    for (const auto* lines : {&walker, &maker}) {
        const auto six = std::find(lines->begin(), lines->end(), "net 6 from 1");
        ASSERT_NE(six, lines->end());
        EXPECT_NE(std::find_if(six, lines->end(), [](const std::string& l) { return iStarts(l, "room 26"); }),
                  lines->end());
    }
    // All three stood in the start room together; the host's chat line
    // reached the other two.
    for (const auto* lines : {&hostLines, &walker, &maker}) {
        EXPECT_TRUE(iHas(*lines, "players 250 3"));
    }
    const std::vector<std::string> chat = iWith(hostLines, "chat ");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_NE(chat[0].find(":  hello"), std::string::npos) << chat[0];
    EXPECT_TRUE(iHas(walker, chat[0]));
    EXPECT_TRUE(iHas(maker, chat[0]));

    // The item: made on the host at a joiner's request (message 15), and
    // the same object with the same id on both joiners (message 10).
    const std::vector<std::string> made = iWith(hostLines, "object ");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(iWith(hostLines, "net 15 from ").size(), 1u);
    EXPECT_TRUE(iHas(walker, made[0])) << made[0];
    EXPECT_TRUE(iHas(maker, made[0])) << made[0];

    // The walker's room change (message 9): the host and the other joiner
    // saw its hero leave the start room for its bedroom.
    const std::vector<std::string> walked = iWith(walker, "room ");
    ASSERT_FALSE(walked.empty());
    const std::string bedroom = walked.back().substr(5);
    const std::vector<std::string> leftHost = iWith(hostLines, "left ");
    ASSERT_EQ(leftHost.size(), 1u);
    EXPECT_EQ(leftHost[0].substr(leftHost[0].rfind(' ') + 1), bedroom) << leftHost[0];
    EXPECT_EQ(iWith(maker, "left "), leftHost);
    EXPECT_TRUE(iWith(walker, "left ").empty());

    // A ping on the players page showed a time.
    const std::vector<std::string> pings = iWith(hostLines, "ping ");
    ASSERT_FALSE(pings.empty());
    EXPECT_GT(std::stoi(pings[0].substr(pings[0].rfind(' ') + 1)), 0) << pings[0];

    // The host quit, and both joiners showed the host-left page.
    EXPECT_TRUE(iHas(walker, "page host-left"));
    EXPECT_TRUE(iHas(maker, "page host-left"));
}

// A host and two joiners over a link that loses a fifth of the datagrams
// each way (every program loses that share of what it receives, from its
// own seed): the session, a chat line, the room changes and the host's quit
// all arrive.
class Tvx5LossyNetworkTest : public Tvx5NetworkTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    std::vector<std::string> Lossy(uint32_t n) const {
        return {TestProgram("tvx5"), "--network-menu", "--net-loss",
                "20," + std::to_string(GetParam() * 3 + n)};
    }
};

TEST_P(Tvx5LossyNetworkTest, ASessionChatRoomChangesAndTheHostsQuitAllArrive) {
    ASSERT_NE(port, 0);
    // The host opens its game, starts it once the world has reached both
    // joiners, walks into the start room, says hello there once all three
    // stand in it, and quits once both have answered.
    iScript host;
    host.HostIntoStartRoom();
    host.Say(140, "HELLO");
    host.Wait(190, "chat Aric:  one");
    host.Wait(190, "chat Aric:  two");
    host.Quit(191);
    // Each joiner joins, walks into the start room, answers the hello, and
    // answers the host-left page.
    const auto joiner = [](const char* answer) {
        iScript script;
        script.JoinGame();
        script.MeetInStartRoom(80);
        script.Wait(90, "chat Aric:  hello");
        script.Say(100, answer);
        script.Wait(150, "page host-left");
        script.Key(151, "Enter");
        return script;
    };
    constexpr int32_t kMostFrames = 100000;
    auto hosting = Start("host", host, kMostFrames, Lossy(0));
    auto first = Start("first", joiner("ONE"), kMostFrames, Lossy(1));
    auto second = Start("second", joiner("TWO"), kMostFrames, Lossy(2));
    const TestRun runs[3] = {hosting.get(), first.get(), second.get()};
    const char* names[3] = {"host", "first", "second"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].status, 0) << names[i] << '\n' << runs[i].output;
    }
    // The host's quit reached both as the host leaving, not as a lost
    // connection.
    for (const char* name : {"first", "second"}) {
        EXPECT_TRUE(iHas(Trace(name), "gone 1")) << name;
        EXPECT_FALSE(iHas(Trace(name), "connection lost")) << name;
    }
    if (HasFailure()) {
        for (const char* name : names) {
            std::string trace;
            for (const std::string& line : Trace(name)) {
                trace += line + '\n';
            }
            ADD_FAILURE() << "the trace of " << name << ":\n" << trace;
        }
    }
}

// Only in the optimised build, for the reason the carrier's loss cases give.
#if !defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Seeds, Tvx5LossyNetworkTest, ::testing::Range(1u, 11u));
#else
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Tvx5LossyNetworkTest);
#endif

// A UDP port of loopback that another program holds.
class iHeldPort {
public:
    iHeldPort() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        socklen_t size = sizeof at;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
            port = ntohs(at.sin_port);
        }
    }
    ~iHeldPort() {
        if (fd >= 0) {
            close(fd);
        }
    }
    uint16_t port = 0;

private:
    int fd = -1;
};

// What was traced once hero creation closed for the host or join page,
// without the sounds of its clicks and the pages that opened and closed.
std::vector<std::string> iOnThePage(const std::vector<std::string>& lines) {
    auto from = std::find(lines.begin(), lines.end(), "page close 2 KzHeroCreatePage");
    std::vector<std::string> out;
    for (auto at = from == lines.end() ? from : from + 1; at != lines.end(); ++at) {
        if (!iStarts(*at, "sound ") && !iStarts(*at, "page open ") && !iStarts(*at, "page close ")) {
            out.push_back(*at);
        }
    }
    return out;
}

TEST_F(Tvx5NetworkTest, OnAPortAnotherProgramHoldsTheHostAndJoinPagesSaySoAndPlayGoesOn) {
    const iHeldPort held;
    ASSERT_NE(held.port, 0);
    port = held.port;
    iScript host;
    host.OpenGame();
    host.Wait(80, "notice In Plain English: Can not establish a listen socket");
    host.Quit(2000); // long enough to see that nothing goes on behind the page
    iScript joiner;
    joiner.HeroFor(kJoinEntryY);
    joiner.Click(64, 204, 227);
    joiner.Wait(70, "notice No game was found.");
    joiner.Quit(2000);
    auto hosting = Start("host", host, 100000);
    auto joining = Start("joiner", joiner, 100000);
    const TestRun runs[2] = {hosting.get(), joining.get()};
    for (const TestRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    EXPECT_EQ(
        iOnThePage(Trace("host")),
        (std::vector<std::string>{"notice Internet Messaging Error: WSAEADDRINUSE   Winsock Call: bind()",
                                  "notice In Plain English: Can not establish a listen socket, because the "
                                  "address/port is in use."}));
    EXPECT_EQ(iOnThePage(Trace("joiner")),
              (std::vector<std::string>{"notice No game was found.", "notice No game was found."}))
        << "once as the page opens, once for the search";
}

TEST_F(Tvx5NetworkTest, AHundredForgedConnectionRequestsDoNotKeepAJoinerOut) {
    ASSERT_NE(port, 0);
    iScript host;
    host.OpenGame();
    host.Wait(80, "session 2 ");
    host.Quit(81);
    iScript joiner;
    joiner.JoinGame();
    joiner.Wait(80, "session 2 ");
    joiner.Wait(80, "gone 1");
    joiner.Quit(81);
    auto hosting = Start("host", host, 100000);
    // Once the host's session is open, the requests; then the joiner.
    const auto opened = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < opened && iWith(Trace("host"), "session 1 ").empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(iWith(Trace("host"), "session 1 ").empty());
    const TestForgedRequests elsewhere(port, 50, "127.0.0.2");
    const TestForgedRequests here(port, 50, "127.0.0.1");
    auto joining = Start("joiner", joiner, 100000);
    const TestRun runs[2] = {hosting.get(), joining.get()};
    for (const TestRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.output;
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
    // The host quits once the joiner's room change (message 9) tells it that
    // Start reached it; the joiner once it stands in its bedroom.
    iScript lobbyHost;
    lobbyHost.Click(kLobbyHeroFrame, 487, 383);
    lobbyHost.Click(kLobbyHeroFrame + 10, 325, 289);
    lobbyHost.Wait(kLobbyHeroFrame + 20, "session 2 usable");
    lobbyHost.Click(kLobbyHeroFrame + 21, 580, 455);
    lobbyHost.Wait(kLobbyHeroFrame + 30, "net 9 from ");
    lobbyHost.Quit(kLobbyHeroFrame + 60);
    iScript lobbyJoiner;
    lobbyJoiner.Click(kLobbyHeroFrame, 487, 383);
    lobbyJoiner.Click(kLobbyHeroFrame + 10, 325, 289);
    lobbyJoiner.Wait(kLobbyHeroFrame + 20, "room 26");
    lobbyJoiner.Quit(kLobbyHeroFrame + 50);
    const std::string lobbyPort = std::to_string(port);
    auto hosting =
        Start("ann", lobbyHost, kLobbyFrames, {(bin / "tvx5").string(), "--lobby-port", lobbyPort, "nexa"},
              {"TVX_TEST_LOBBY=me=0" + players});
    auto joining =
        Start("bob", lobbyJoiner, kLobbyFrames, {(bin / "tvx5").string(), "--lobby-port", lobbyPort, "nexa"},
              {"TVX_TEST_LOBBY=me=1" + players});
    const TestRun runs[2] = {hosting.get(), joining.get()};
    const char* names[2] = {"ann", "bob"};
    for (int i = 0; i < 2; ++i) {
        std::string trace;
        for (const std::string& line : Trace(names[i])) {
            trace += line + '\n';
        }
        EXPECT_EQ(runs[i].status, 0) << runs[i].output << trace;
        EXPECT_TRUE(EnteredPlay(names[i])) << names[i];
    }
}

} // namespace
