/*
 * Drives the network manager through a fake carrier and checks where its messages go and what
 * arriving ones do to its players. A test sets up a session and players with the fixture, calls
 * Send or queues notifications, and runs Poll, one call being one frame, before it reads what the
 * carrier kept. The lambdas hooked into net.front capture nothing, so they pass what they saw
 * through static variables, which a test resets or sets before use. iObject stands for a world
 * object, iLobby for a lobby, and iTraced collects trace lines while it lives.
 */
#include "tests/game/net/KzNetFixture.h"

#include "game/frame/KzTrace.h"
#include "game/world/KzItemObject.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using KzNetRouting = KzNetFixture;

// Each row gives an addressee, how often the message must be dispatched on this machine, and the
// ids it must be sent to. The ids are compared in order, and the expected order is that in which
// the players are made below: the host or client 3 first, then 4, then 5. A room message from a
// client goes to 1 although the host stands in room 210, while 5 in that same room gets nothing.
TEST_F(KzNetRouting, EachAddresseeReachesTheRightPlayers) {
    constexpr int32_t kListened = 4096;
    const struct {
        const char* what;
        int32_t host; // this machine hosts
        int32_t to;
        int32_t dispatched;
        std::vector<int32_t> sent;
    } cases[] = {
        {"to itself", 0, 3, 1, {}},
        {"a client to the host", 0, KzNetMgr::kToHost, 0, {1}},
        {"the host to itself as 1", 1, KzNetMgr::kToHost, 1, {}},
        {"to all", 0, KzNetMgr::kToAll, 1, {1, 4, 5}},
        {"a client to its room and the host", 0, KzNetMgr::kToRoom, 1, {1, 4}},
        {"to one player", 0, 5, 0, {5}},
    };
    for (const auto& c : cases) {
        // Players and sent messages of the row before would otherwise count towards this one.
        records.clear();
        carrier->sent.clear();
        InRoom(300);
        // This machine in room 300; the host in 210; one client in 300 and
        // one in 210. As host, this machine is 1 and 3 is a client in 210.
        Session(c.host, c.host != 0 ? 1 : 3, 300);
        Player(c.host != 0 ? 3 : 1, 210);
        Player(4, 300);
        Player(5, 210);
        // Made inside the loop, so the count of heard messages starts again from nothing for each
        // row.
        KzCountingListener listener;
        uint8_t message[8] = {};
        net.Send(c.to, kListened, 1, message, sizeof message);
        EXPECT_EQ(static_cast<int32_t>(listener.heard.size()), c.dispatched) << c.what;
        std::vector<int32_t> to;
        for (const auto& sent : carrier->sent) {
            to.push_back(sent.to);
            // The message was handed over as all zeros, so a type found at offset 0 can only have
            // been put there by Send.
            EXPECT_EQ(KzGetI32(sent.bytes.data(), 0), kListened) << "the type is written before it leaves";
            EXPECT_EQ(sent.from, net.ownPlayerId);
        }
        EXPECT_EQ(to, c.sent) << c.what;
    }
}

// The counterpart of the client's room row above: the sender is the host itself, so no copy is
// added for a host outside the room and 4 is the only addressee.
TEST_F(KzNetRouting, TheHostsRoomMessagesReachOnlyItsRoom) {
    InRoom(300);
    Session(1, 1, 300);
    Player(4, 300);
    Player(5, 210);
    uint8_t message[4] = {};
    net.Send(KzNetMgr::kToRoom, 4096, 1, message, sizeof message);
    EXPECT_EQ(SentTo(4096), (std::vector<int32_t>{4}));
}

// Poll sends the status when more than 30000 ms have gone by since the last one. The clock values
// sit on both sides of that limit: 30000 is too early, 30001 sends, and 60001 is again exactly
// 30000 after the last sending, so too early.
TEST_F(KzNetRouting, TheHostTellsTheTimeOnlyAfterMoreThanThirtySeconds) {
    Session(1, 1, 250);
    Player(2, 250);
    game.gameState->timeOfDay = 43200.0;
    game.gameState->day = 7;
    game.gameClock = 30000;
    net.Poll();
    EXPECT_TRUE(carrier->sent.empty()) << "not at exactly 30000 ms";
    game.gameClock = 30001;
    net.Poll();
    ASSERT_EQ(SentTo(kKzMsgStatus), (std::vector<int32_t>{2}));
    EXPECT_EQ(carrier->sent[0].flags, 0u) << "the status is not guaranteed";
    // Three little-endian fields of four bytes: the message type, 43200.0 as a float (0x4728C000),
    // and day 7 as an integer.
    EXPECT_EQ(carrier->sent[0].bytes, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0xC0, 0x28, 0x47, 7, 0, 0, 0}));
    game.gameClock = 60001;
    net.Poll();
    // The carrier was not cleared, so the one status counted here is still that of 30001.
    EXPECT_EQ(SentTo(kKzMsgStatus).size(), 1u);
}

// An object the world transfer skips or sends, as asked.
class iObject : public KzWorldObject {
public:
    // The two values decide what the transfer does with the object: an unshared one is kept back,
    // and so is one with a size of 0 or one too large for a message.
    iObject(int32_t id, bool shared, int32_t size)
        : KzWorldObject(kKzStateType, id), shared(shared), size(size) {}
    bool IsShared() const override { return shared; }
    int32_t GetSaveSize() const override { return size; }
    // Writes exactly as many bytes as GetSaveSize announces; the two must stay in step for a
    // sender that reserves room by the announced size.
    void Save(KzByteWriter& out) const override {
        for (int32_t i = 0; i < size; ++i) {
            out.U8(static_cast<uint8_t>(i));
        }
    }
    bool shared;
    int32_t size;
};

// Follows one joining player from AddPlayer to the welcome, a Poll at a time. The room holds 13
// objects, ten to send and three to skip. The skipped ones stand after the fourth, so the second
// frame has to pass over them and still send four: 2000 to 2003, then 2004 to 2007, then 2008 and
// 2009.
TEST_F(KzNetRouting, TheWorldGoesFourObjectsAFrameThenTheWelcome) {
    Session(1, 1, 250);
    net.hostScreenOpen = 1;
    KzList& room = world.Objects(250);
    for (int32_t i = 0; i < 10; ++i) {
        room.Append(new iObject(2000 + i, true, 4));
        if (i == 3) {
            room.Append(new iObject(3000, false, 4));                    // kept from joining players
            room.Append(new iObject(3001, true, 0));                     // nothing to send
            room.Append(new iObject(3002, true, KzNetMgr::kBufferSize)); // would not fit a message
        }
    }
    // Read before the player is added, because the transfer takes an id from this counter for the
    // joiner's hero.
    const int32_t firstId = world.nextObjectId;
    KzRemoteHero* joiner = Player(2, 0);
    net.AddPlayer(joiner);
    // The count goes out from AddPlayer itself, before any Poll, so the joiner knows the total
    // before the first object comes.
    EXPECT_EQ(SentTo(kKzMsgObjectCount), (std::vector<int32_t>{2}));
    EXPECT_EQ(KzGetU16(carrier->sent[0].bytes.data(), 4), world.CountObjects());
    std::vector<int32_t> perFrame;
    int32_t welcomeFrame = 0;
    // The welcome is due in frame 135, so 140 leaves a small margin and still ends the loop if it
    // never comes.
    for (int32_t frame = 1; frame <= 140 && welcomeFrame == 0; ++frame) {
        // Cleared before each Poll so that the objects found afterwards are those of a single
        // frame, and the last message of the final frame is the welcome.
        carrier->sent.clear();
        net.Poll();
        perFrame.push_back(static_cast<int32_t>(SentTo(kKzMsgObject).size()));
        if (!SentTo(kKzMsgWelcome).empty()) {
            welcomeFrame = frame;
        }
    }
    // Rooms 0-240 are empty (a frame each), 250 takes three frames, and the
    // 126 rooms after it one each.
    EXPECT_EQ(std::vector<int32_t>(perFrame.begin() + 6, perFrame.begin() + 9),
              (std::vector<int32_t>{4, 4, 2}));
    EXPECT_EQ(welcomeFrame, 6 + 3 + 126);
    // 10 sent and 3 skipped make 13. Were the skipped ones left out, the progress would stop short
    // of a total that includes them.
    EXPECT_EQ(joiner->transferCounter, 13) << "skipped objects count towards the progress";
    EXPECT_EQ(joiner->worldTransfer, 0);
    const auto& welcome = carrier->sent.back().bytes;
    ASSERT_EQ(welcome.size(), 16u);
    EXPECT_EQ(KzGetU16(welcome.data(), 10), KzNetMgr::kVersion);
    EXPECT_EQ(KzGetI16(welcome.data(), 12), firstId) << "the joiner's hero takes the next id";
    EXPECT_EQ(KzGetU16(welcome.data(), 14), 1) << "the first joiner has slot 1";
    // One id was used, for the joiner's hero; sending the objects themselves must not use up any.
    EXPECT_EQ(world.nextObjectId, firstId + 1);
}

// Slots are given in rising order, and one that was given stays taken after its player leaves.
// Slot 0 is marked by hand here, so the first joiner gets 1.
TEST_F(KzNetRouting, SlotsGoInOrderAreNeverFreedAndRunOut) {
    Session(1, 1, 250);
    net.slotTaken[0] = 1;
    net.hostScreenOpen = 1;
    // Adds a player, polls until its world transfer is over, and returns the slot from the
    // welcome, or -1 when no welcome was sent. The messages are kept across all the polls here,
    // since the welcome comes at the very end. With 200 polls allowed, an empty world, which needs
    // a frame for each room, gets through.
    auto slotOf = [this](KzRemoteHero* joiner) {
        carrier->sent.clear();
        net.AddPlayer(joiner);
        for (int i = 0; i < 200 && joiner->worldTransfer != 0; ++i) {
            net.Poll();
        }
        for (const auto& sent : carrier->sent) {
            if (KzGetI32(sent.bytes.data(), 0) == kKzMsgWelcome) {
                return KzGetU16(sent.bytes.data(), 14);
            }
        }
        return -1;
    };
    EXPECT_EQ(slotOf(Player(2, 0)), 1);
    EXPECT_EQ(slotOf(Player(3, 0)), 2);
    // The fixture's list gives up its ownership before the manager removes the record, so that the
    // fixture does not delete it a second time at the end.
    KzRemoteHero* leaving = records.back().release();
    net.RemovePlayer(leaving);
    EXPECT_EQ(slotOf(Player(4, 0)), 3) << "a player that left keeps its slot";
    // Slots 0 to 3 are taken by now; this fills the rest, so the next player finds none.
    for (int32_t slot = 4; slot < KzNetMgr::kSlots; ++slot) {
        net.slotTaken[slot] = 1;
    }
    KzRemoteHero* ninth = Player(9, 0);
    carrier->sent.clear();
    net.AddPlayer(ninth);
    EXPECT_EQ(SentTo(kKzMsgLeave), (std::vector<int32_t>{9})) << "asked to leave, not given a slot";
    // No transfer was started for the refused player, so later polls have no objects to send it.
    EXPECT_EQ(ninth->worldTransfer, 0);
}

TEST_F(KzNetRouting, NotificationsMakeAndRemovePlayers) {
    Session(0, 3, 250);
    Player(1, 250);
    std::vector<std::string> captions;
    // The callbacks capture nothing, so they reach this run's local list through a static pointer,
    // set anew each time the test runs.
    static std::vector<std::string>* seen = nullptr;
    seen = &captions;
    net.front.showCaption = [](const char* text, const KzVector&) { seen->push_back(text); };
    net.front.interfaceText = [](int32_t noun) { return noun == 52 ? " has left the game." : ""; };
    static int hostLeft = 0;
    hostLeft = 0;
    net.front.showHostLeft = [] { ++hostLeft; };

    carrier->QueuePlayerCreated(7, std::string(200, 'n'));
    // A second notification for an id that is already known must neither add a second record nor
    // change the name; the name and count checks below would show either.
    carrier->QueuePlayerCreated(7, "twice");
    net.Poll();
    KzPlayerCharacter* made = net.FindPlayer(7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, std::string(63, 'n')) << "a remote name is cut to its bound";
    // A player made from a notification starts in room 0, not in the room of this machine.
    EXPECT_EQ(net.CountPlayersInRoom(0), 1);

    carrier->QueuePlayerDestroyed(7);
    net.Poll();
    EXPECT_EQ(net.FindPlayer(7), nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{std::string(63, 'n') + " has left the game."}));

    // The host leaving ends the frame's messages at once.
    carrier->QueuePlayerDestroyed(1);
    // Queued behind the host's leave on purpose: it stays in the queue when that leave ends the
    // poll, and is taken by the next one.
    carrier->QueuePlayerCreated(8, "later");
    net.Poll();
    EXPECT_EQ(hostLeft, 1);
    EXPECT_EQ(net.FindPlayer(8), nullptr);
    net.Poll();
    EXPECT_NE(net.FindPlayer(8), nullptr) << "the rest waits for the next poll";
    // This record was made by the manager and is not in the fixture's list, so the test has to
    // delete it.
    delete net.FindPlayer(8);
}

// The trace lines of a test, while it runs.
class iTraced {
public:
    // The pointer is set before the sink, so a line traced straight away already finds its list.
    // There is one static pointer for the whole class, so no two of these may live at the same
    // time.
    iTraced() {
        lines = &seen;
        KzSetTraceSink([](std::string_view line) { lines->emplace_back(line); });
    }
    // The reverse order of the constructor: the sink goes first, so that no line can arrive after
    // the pointer is null.
    ~iTraced() {
        KzSetTraceSink(nullptr);
        lines = nullptr;
    }
    // Holds copies, since the sink gets a string_view whose text need not outlive the call.
    std::vector<std::string> seen;

private:
    static inline std::vector<std::string>* lines = nullptr;
};

TEST_F(KzNetRouting, LeavesAndALostConnectionAreTracedAndTheLostOneIsToldAsTheHostsLeave) {
    Session(0, 3, 250);
    Player(1, 250);
    carrier->QueuePlayerCreated(7, "Seven"); // the manager's record, which a leave deletes
    net.Poll();
    static std::vector<std::pair<std::string, double>> narrated;
    static int lost = 0;
    static int hostLeft = 0;
    // Statics keep their values when the test is repeated in the same process, so they start again
    // here.
    narrated.clear();
    lost = hostLeft = 0;
    net.front.showNarration = [](const char* text, const KzVector& colour) {
        narrated.emplace_back(text, colour.z);
    };
    net.front.showConnectionLost = [] { ++lost; };
    net.front.showHostLeft = [] { ++hostLeft; };
    iTraced trace;

    carrier->QueuePlayerDestroyed(7);
    carrier->QueuePlayerDestroyed(42); // never in the session: nothing
    net.Poll();
    // Exactly one line: the leave of the unknown player 42 left no trace.
    EXPECT_EQ(trace.seen, std::vector<std::string>{"gone 7"});

    // The connection to the host ended without its leave: the narration,
    // and the notice the host's leave shows; the frame's other messages wait.
    carrier->QueueSessionLost();
    carrier->QueuePlayerCreated(8, "later");
    net.Poll();
    EXPECT_EQ(trace.seen.back(), "connection lost");
    EXPECT_EQ(narrated, (std::vector<std::pair<std::string, double>>{{"Connection lost.", 0.0}}));
    EXPECT_EQ(lost, 1);
    // The lost connection ends the poll just as the host's leave does, so player 8 is made by the
    // next one.
    EXPECT_EQ(net.FindPlayer(8), nullptr);
    net.Poll();
    ASSERT_NE(net.FindPlayer(8), nullptr);
    delete net.FindPlayer(8);

    // After a lost connection the host's own leave is still handled when it comes: it is traced
    // and shows its own notice.
    carrier->QueuePlayerDestroyed(1);
    net.Poll();
    EXPECT_EQ(trace.seen.back(), "gone 1");
    EXPECT_EQ(hostLeft, 1);
}

TEST_F(KzNetRouting, AHostWhoseSessionIsNotOpenYetTellsNobodyTheTime) {
    // Hero creation for a network game makes this machine the host before
    // the host page opens its session (and may never, when the port is
    // taken): there is nobody to tell, and nothing to trace each time.
    net.SetHost(1);
    // Id 0 stands for the own hero and player 2 for somebody who could be told, so an empty player
    // list is not what keeps the manager quiet.
    Player(0, 0); // the own hero, before the session gives it an id
    Player(2, 0);
    iTraced trace;
    // Steps of 30001 ms pass the status limit at every poll, so an open session would send the
    // time on each of the six rounds.
    for (int32_t clock = 30001; clock < 200000; clock += 30001) {
        game.gameClock = clock;
        net.Poll();
    }
    EXPECT_TRUE(carrier->sent.empty());
    // The macro evaluates the streamed part only when the check fails, and then there is a first
    // line to show.
    EXPECT_TRUE(trace.seen.empty()) << trace.seen.front();
}

// The time is the clock when the answer is handled less the clock when the ping was sent: 5042 -
// 5000 = 42.
TEST_F(KzNetRouting, APingMeasuresTheRoundTrip) {
    Session(1, 1, 250);
    Player(2, 250);
    game.gameClock = 5000;
    net.SendPing(2);
    net.SendPing(99); // no such player: nothing
    EXPECT_EQ(SentTo(kKzMsgPing), (std::vector<int32_t>{2}));
    game.gameClock = 5042;
    const uint8_t answer[4] = {1, 0, 0, 0};
    carrier->QueueMessage(2, answer, sizeof answer);
    net.Poll();
    EXPECT_EQ(net.FindPlayer(2)->pingTime, 42);
}

// A lobby that hands out what the test queues and keeps what is sent.
class iLobby : public KzNetLobbyLink {
public:
    int32_t Start(int32_t& isHost) override {
        isHost = host;
        return result;
    }
    // The manager is told 2 at the end of a game, for which it goes on to the start screen; the
    // test checks this through switchScreen.
    int32_t EndGame(int32_t& isHost) override {
        ++ended;
        isHost = host;
        return 2;
    }
    void GetOwnPlayer(int32_t& id, std::string& name) override {
        id = ownId;
        name = "Me";
    }
    std::vector<Player> Players() override { return others; }
    // Returns 0 when nothing waits, or 1 with the sender and the length filled in. A message
    // longer than the buffer is taken off the queue and reported as 0, the same as an empty queue.
    int32_t Receive(int32_t& sender, uint8_t* buffer, int32_t size, int32_t& length) override {
        if (waiting.empty()) {
            return 0;
        }
        // The pair is copied out before the entry is erased; a reference into the vector would not
        // survive that.
        auto [from, bytes] = waiting.front();
        waiting.erase(waiting.begin());
        if (static_cast<int32_t>(bytes.size()) > size) {
            return 0;
        }
        std::memcpy(buffer, bytes.data(), bytes.size());
        sender = from;
        length = static_cast<int32_t>(bytes.size());
        return 1;
    }
    // Keeps the pointer and not the text, so a test can check that the very same address came
    // back.
    void FreeName(const char* name) override { freed.push_back(name); }
    void Send(int32_t to, int32_t reliable, const uint8_t* buffer, int32_t length) override {
        sent.push_back({to, reliable, std::vector<uint8_t>(buffer, buffer + length)});
    }
    void Service() override { ++services; }

    struct Sent {
        int32_t to, reliable;
        std::vector<uint8_t> bytes;
    };
    // By default the lobby starts this machine as a joining player with id 11, not as the host.
    int32_t host = 0, result = 3, ownId = 11, ended = 0, services = 0;
    std::vector<Player> others;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> waiting;
    std::vector<const char*> freed;
    std::vector<Sent> sent;
};

TEST_F(KzNetRouting, ALobbyGameRunsItsMessagesThroughTheLobby) {
    static iLobby* made = nullptr;
    static int32_t creation = -1;
    net.front.makeLobby = [] {
        // The manager becomes the owner, and the test keeps a plain pointer to look inside. That
        // pointer is good only while the manager holds the lobby.
        auto lobby = std::make_unique<iLobby>();
        lobby->others = {{1, "Host"}, {12, std::string(80, 'x')}};
        made = lobby.get();
        return std::unique_ptr<KzNetLobbyLink>(std::move(lobby));
    };
    net.front.showHeroCreation = [](int32_t mode) { creation = mode; };
    Session(0, 11, 250);
    // The fixture's session is marked as not running, so the lobby start begins from a machine
    // without a game.
    net.sessionRunning = 0;
    ASSERT_EQ(net.StartLobbyGame(), 3);
    EXPECT_EQ(net.lobbyMode, 1);
    EXPECT_EQ(net.ownPlayerId, 11);
    EXPECT_EQ(creation, 2) << "a joining player's hero creation";
    ASSERT_NE(net.FindPlayer(1), nullptr);
    ASSERT_NE(net.FindPlayer(12), nullptr);
    EXPECT_EQ(net.FindPlayer(12)->name.size(), 63u);

    uint8_t message[4] = {};
    net.Send(KzNetMgr::kToHost, 4096, 1, message, sizeof message);
    ASSERT_EQ(made->sent.size(), 1u);
    // The addressee kToHost is turned into the host's player id before the lobby sees it.
    EXPECT_EQ(made->sent[0].to, 1);
    EXPECT_TRUE(carrier->sent.empty()) << "nothing on the carrier in a lobby game";

    // A notification's name is the lobby's to free; a ping is answered.
    static char name[] = "Newcomer";
    PlatSysCreatePlayer created;
    created.playerId = 13;
    created.name.shortName = name;
    std::vector<uint8_t> record(sizeof created);
    // The record carries the name's address, not its text, so the array has to outlive the poll.
    // The same address must then come back through FreeName.
    std::memcpy(record.data(), &created, sizeof created);
    // Sender 0 marks a notification of the system and not a player's message; the next entry comes
    // from player 1 and is a ping, type 0.
    made->waiting.push_back({0, record});
    made->waiting.push_back({1, {0, 0, 0, 0}});
    net.Poll();
    ASSERT_NE(net.FindPlayer(13), nullptr);
    EXPECT_EQ(net.FindPlayer(13)->name, "Newcomer");
    EXPECT_EQ(made->freed, (std::vector<const char*>{name}));
    EXPECT_EQ(made->sent.back().to, 1);
    EXPECT_EQ(made->sent.back().bytes[0], kKzMsgPingAnswer);
    EXPECT_EQ(made->services, 1);

    // The lobby's notice of a lost lobby connection leaves the game's own
    // transport running: it is told, and play goes on.
    static int narrations = 0;
    static int lost = 0;
    net.front.showNarration = [](const char*, const KzVector&) { ++narrations; };
    net.front.showConnectionLost = [] { ++lost; };
    made->waiting.push_back({0, {49, 0, 0, 0}});
    net.Poll();
    EXPECT_EQ(narrations, 1);
    EXPECT_EQ(lost, 0);

    // Ending goes back to the lobby, and to the start screen when it has no
    // next game.
    static int32_t screen = -1;
    net.front.switchScreen = [](int32_t n) { screen = n; };
    net.EndSession();
    EXPECT_EQ(made->ended, 1);
    // The screen started at -1, so 0 can only have come from the callback.
    EXPECT_EQ(screen, 0);
    // These three were made by the manager from the lobby's list and the notification, and the
    // fixture does not own them.
    for (int32_t id : {1, 12, 13}) {
        delete net.FindPlayer(id);
    }
}

// No makeLobby is hooked in, so the start returns 2 and the manager stays out of lobby mode.
TEST_F(KzNetRouting, WithoutALobbyTheLobbyEntryFails) {
    EXPECT_EQ(net.StartLobbyGame(), 2);
    EXPECT_EQ(net.lobbyMode, 0);
}

} // namespace
