/*
 * Checks the network messages from both ends with a single manager that plays client and host in
 * turn. Builders write to a recording carrier, the bytes are compared with fixed layouts, and the
 * same bytes go back through Dispatch after the fixture has switched roles. Further tests feed
 * Dispatch malformed messages, which must stop before a receiver, and well-formed ones with random
 * content. Player records, world and carrier are shared by all steps of a test, so each step
 * rebuilds the session before it sends or dispatches.
 */
#include "tests/game/net/KzNetFixture.h"

#include "game/world/KzCharacter.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzStateObject.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// This machine is client 2 in room 300; the host (1) is there too.
class KzNetMessages : public KzNetFixture {
public:
    // The room is shown and the session set up before a test sends anything, because builders such
    // as the property one take the room from this state. The factory gives the world a way to make
    // characters for messages 13 and 14.
    void SetUp() override {
        InRoom(300);
        Session(0, 2, 300);
        Player(KzNetMgr::kHostPlayer, 300);
        world.SetCharacterFactory([](int32_t id, int32_t kind, const char* name) -> KzWorldObject* {
            return new KzCharacter(id, kind, name);
        });
    }
    // The same machine as the host, with the client 2 in the room.
    void BecomeHost() {
        // The old records go first, since ids 1 and 2 are handed out again with their roles
        // swapped. Clearing the sent list means that SentTo and LastSent then show only what the
        // host sends.
        records.clear();
        carrier->sent.clear();
        Session(1, 1, 300);
        Player(2, 300);
    }
    // Returns a copy, so the bytes outlive a later clearing of the sent list. With nothing sent it
    // is empty, and a comparison fails instead of reading a missing element.
    Bytes LastSent() const { return carrier->sent.empty() ? Bytes{} : carrier->sent.back().bytes; }
};

// One message type: the call that builds it on the client, the exact bytes expected, and a check
// that runs after the other side has dispatched them. A null check means that only the layout is
// compared.
struct iBuilt {
    const char* what;
    std::function<void(KzNetMgr&)> build;
    Bytes golden;
    // What the host (or, for the host's own messages, a client) makes of it.
    std::function<void(KzNetMessages&)> received;
};

// Numbers travel low byte first: 300 is 0x012C, so 2C comes before 01.
constexpr uint8_t k300[2] = {0x2C, 0x01};

TEST_F(KzNetMessages, EachBuilderWritesItsLayoutAndTheReceiverReadsItBack) {
    // Static, so that the hooks can write to it without capturing anything. The loop below resets
    // it, as it does changedTo, or a case could pass on an earlier case's value.
    static std::string caption;
    net.front.showCaption = [](const char* text, const KzVector&) { caption = text; };
    static int32_t changedTo = 0;
    net.front.requestRoomChange = [](int32_t room, int32_t, int32_t, int32_t) { changedTo = room; };
    game.gameState->timeOfDay = 43200.0;
    game.gameState->day = 7;
    const iBuilt cases[] = {
        {"ping",
         [](KzNetMgr& n) { n.SendPing(1); },
         {0, 0, 0, 0},
         [](KzNetMessages& t) { EXPECT_EQ(t.SentTo(kKzMsgPingAnswer), (std::vector<int32_t>{2})); }},
        {"text",
         [](KzNetMgr& n) { n.SendText("hi", 1); },
         {3, 0, 0, 0, 'h', 'i', 0},
         [](KzNetMessages&) { EXPECT_EQ(caption, "P2:  hi"); }},
        {"delete object",
         [](KzNetMgr& n) { n.SendWorld12(300, 1234, 1); },
         {12, 0, 0, 0, k300[0], k300[1], 0xD2, 0x04, 1, 0, 0, 0},
         [](KzNetMessages& t) {
             // Object 1234 was put into the room just before the dispatch, so its absence shows
             // that the request was carried out.
             EXPECT_EQ(t.world.FindObject(300, 1234), nullptr) << "the host's own message 11 took it";
             ASSERT_EQ(t.SentTo(kKzMsgTakeObject), (std::vector<int32_t>{2}));
             // 8A 13 is 0x138A, or 5002: the fixture numbers heroes 5000 plus the player id. D2 04
             // is 0x04D2, or 1234.
             EXPECT_EQ(t.LastSent(), (Bytes{11, 0, 0, 0, k300[0], k300[1], 0x8A, 0x13, 0xD2, 0x04, 1, 0}))
                 << "room, the requester's hero 5002, the object, the mode";
         }},
        {"create character",
         [](KzNetMgr& n) { n.SendWorld13(300, 3, "Guard", 2, 1); },
         {13, 0, 0, 0, 'G', 'u', 'a',     'r',     'd', 0, 0, 0, 0, 0,
          0,  0, 0, 0, 0,   0,   k300[0], k300[1], 3,   0, 2, 0, 1, 0},
         [](KzNetMessages& t) {
             // Message 13 carries no object id. The host gives out the next one while creating, so
             // the newest object is one below the counter.
             const int32_t id = t.world.nextObjectId - 1;
             auto* made = dynamic_cast<KzCharacter*>(t.world.FindObject(300, id));
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->name, "Guard");
             ASSERT_EQ(t.SentTo(kKzMsgObject), (std::vector<int32_t>{2})) << "the requester hears of it too";
             const Bytes m = t.LastSent();
             EXPECT_EQ(KzGetI16(m.data(), 4), 300);
             EXPECT_EQ(KzGetU16(m.data(), 6), kKzCharacterType);
             EXPECT_EQ(KzGetI16(m.data(), 8), id);
             EXPECT_EQ(KzGetI16(m.data(), 10), 1);
         }},
        {"create character with id",
         [](KzNetMgr& n) { n.SendWorld14(1500, 300, 3, "SixteenLetters!!", 2, 0); },
         {14,  0,   0,   0, 'S',     'i',     'x',  't',  'e', 'e', 'n', 'L', 'e', 't', 't', 'e',
          'r', 's', '!', 0, k300[0], k300[1], 0xDC, 0x05, 3,   0,   2,   0,   0,   0,   0,   0},
         [](KzNetMessages& t) {
             // Unlike 13, this message brings its own id, DC 05 or 1500, and the object must be
             // found under exactly that number.
             auto* made = dynamic_cast<KzCharacter*>(t.world.FindObject(300, 1500));
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->name, "SixteenLetters!") << "the name keeps its terminator in 16 bytes";
         }},
        {"create item",
         [](KzNetMgr& n) { n.SendWorld15(300, 101191, 2, 5, 1); },
         {15, 0, 0, 0, k300[0], k300[1], 0x23, 0x01, 2, 0, 5, 0, 1, 0, 0, 0},
         [](KzNetMessages& t) {
             auto* pile = dynamic_cast<KzItemObject*>(t.world.FindObject(300, t.world.nextObjectId - 1));
             ASSERT_NE(pile, nullptr);
             EXPECT_EQ(pile->item, 101191) << "291 + 100900";
             EXPECT_EQ(pile->quantity, 5);
             EXPECT_EQ(t.SentTo(kKzMsgObject), (std::vector<int32_t>{2}));
         }},
        {"create item at",
         [](KzNetMgr& n) {
             // The vector and the heading travel as 32-bit floats. Values such as 2 and 0.5 are
             // exact in that format, so the receiver's doubles can be compared for equality below.
             n.SendWorld16(300, 101191, KzVector{1, 2, 3}, 0.5, 0, -1, 5, 1);
         },
         {16, 0,    0, 0, 0, 0, 0x80, 0x3F, 0,    0,    0,       0x40,    0,    0,    0x40, 0x40, 0, 0,
          0,  0x3F, 0, 0, 0, 0, 0,    0,    0x80, 0xBF, k300[0], k300[1], 0x23, 0x01, 5,    0,    1, 0},
         [](KzNetMessages& t) {
             auto* pile = dynamic_cast<KzItemObject*>(t.world.FindObject(300, t.world.nextObjectId - 1));
             ASSERT_NE(pile, nullptr);
             EXPECT_EQ(pile->item, 101191);
             EXPECT_EQ(pile->position.y, 2.0);
             EXPECT_EQ(pile->heading, 0.5);
         }},
        {"place item",
         [](KzNetMgr& n) { n.SendWorld17(300, 1500, 101191, 2, 5, 0); },
         {17, 0, 0, 0, k300[0], k300[1], 0xDC, 0x05, 0x23, 0x01, 2, 0, 5, 0, 0, 0},
         [](KzNetMessages& t) {
             auto* pile = dynamic_cast<KzItemObject*>(t.world.FindObject(300, 1500));
             ASSERT_NE(pile, nullptr);
             EXPECT_EQ(pile->item, 101191);
         }},
        {"effect object",
         [](KzNetMgr& n) {
             n.SendWorld18(300, KzVector{1, 2, 3}, 77);
         },
         {18, 0, 0,    0,    0,  0, 0x80, 0x3F, 0,       0,       0, 0x40,
          0,  0, 0x40, 0x40, 77, 0, 0,    0,    k300[0], k300[1], 0, 0},
         nullptr},
        {"property",
         [](KzNetMgr& n) { n.SendObjectMessage(1501, 0, 4, "\x09\0\0\0"); },
         {19, 0, 0, 0, k300[0], k300[1], 0xDD, 0x05, 0, 0, 4, 0, 9, 0, 0, 0},
         [](KzNetMessages& t) {
             // State object 1501 starts at 0 in the loop below. The four data bytes 09 00 00 00
             // are copied into it as the number 9.
             auto* state = dynamic_cast<KzStateObject*>(t.world.FindObject(300, 1501));
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->value, 9);
             EXPECT_EQ(t.SentTo(kKzMsgProperty), (std::vector<int32_t>{2})) << "back to the sender as well";
         }},
        {"stats",
         [](KzNetMgr& n) { n.SendStats(); },
         {28, 0, 0, 0, 0x8A, 0x13, k300[0], k300[1]},
         [](KzNetMessages&) { EXPECT_EQ(changedTo, 240); }},
    };
    // Each round has two halves: the client builds and the bytes are compared, then the machine
    // turns host and dispatches them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.Clear();
        caption.clear();
        changedTo = 0;
        // The previous round ended as host, so the client's session is set up anew before
        // building.
        records.clear();
        carrier->sent.clear();
        Session(0, 2, 300);
        Player(KzNetMgr::kHostPlayer, 300);
        c.build(net);
        ASSERT_FALSE(carrier->sent.empty());
        EXPECT_EQ(carrier->sent.back().to, KzNetMgr::kHostPlayer);
        // Copied now, because BecomeHost empties the carrier's list.
        const Bytes built = LastSent();
        EXPECT_EQ(built, c.golden);
        if (c.received == nullptr) {
            continue;
        }
        BecomeHost();
        caption.clear();
        changedTo = 0;
        // The host starts from a known world: item 1234 for the delete case and state object 1501
        // for the property case.
        world.Clear();
        world.CreateItem(300, 1234, 101191, 0, 1, 0);
        world.AddObject(300, new KzStateObject(1501, 0), 0);
        // Sender 2 is the client that built the message. The type is read from the bytes
        // themselves, so a wrong type number would also end up at the wrong receiver.
        net.Dispatch(2, KzGetI32(built.data(), 0), built.data(), static_cast<int32_t>(built.size()));
        c.received(*this);
    }
}

TEST_F(KzNetMessages, SpellAndItemNumbersTravelInSixteenBits) {
    // Item numbers of 15-17 are carried less 100900; spell numbers of 20 as
    // int16 less 101000.
    net.SendWorld15(300, 101191, 0, 1, 0);
    // The item number sits right behind the room at offset 6 here. In 16 it follows six floats and
    // the room, 4 + 24 + 2 = 30, and in 17 the object id comes between, which gives 8.
    EXPECT_EQ(KzGetU16(LastSent().data(), 6), 291);
    net.SendWorld16(300, 101191, KzVector{}, 0, 0, 0, 1, 0);
    EXPECT_EQ(KzGetU16(LastSent().data(), 30), 291);
    net.SendWorld17(300, 1, 101191, 0, 1, 0);
    EXPECT_EQ(KzGetU16(LastSent().data(), 8), 291);
}

TEST_F(KzNetMessages, TheHostsStatusAndWelcomeSetTheClientsClockAndHero) {
    // The bytes 00 C0 28 47 are the float 43200, and the day follows at offset 8.
    const Bytes status{4, 0, 0, 0, 0, 0xC0, 0x28, 0x47, 9, 0, 0, 0};
    net.Dispatch(1, 4, status.data(), static_cast<int32_t>(status.size()));
    EXPECT_EQ(game.gameState->timeOfDay, 43200.0);
    EXPECT_EQ(game.gameState->day, 9);
    // The day is at offset 8, the version at 10, the hero id at 12 (E8 03 is 1000) and the slot at
    // 14.
    const Bytes welcome{5, 0, 0, 0, 0, 0, 0x80, 0x3F, 3, 0, 0, 1, 0xE8, 0x03, 2, 0};
    net.Dispatch(1, 5, welcome.data(), static_cast<int32_t>(welcome.size()));
    EXPECT_EQ(net.ownHeroId, 1000);
    EXPECT_EQ(net.ownSlot, 2);
    EXPECT_EQ(game.gameState->day, 3);
}

// The version is a 16-bit number at offset 10. The welcome accepted in the test above has 00 01,
// or 256. Here 01 01 is 257, a newer host, and FF 00 is 255, an older one.
TEST_F(KzNetMessages, AnotherVersionOfTheHostShowsTheVersionPage) {
    static std::string shown;
    net.front.showVersionPage = [](const char* text) { shown = text; };
    const struct {
        uint8_t version[2];
        const char* text;
    } cases[] = {{{1, 1}, "You are running an older version of the game than the host is."},
                 {{0xFF, 0}, "You are running a newer version of the game than the host is."}};
    for (const auto& c : cases) {
        shown.clear();
        const Bytes welcome{5, 0, 0, 0, 0, 0, 0, 0, 3, 0, c.version[0], c.version[1], 0xE8, 0x03, 2, 0};
        net.Dispatch(1, 5, welcome.data(), static_cast<int32_t>(welcome.size()));
        EXPECT_EQ(shown, c.text);
        // The message names slot 2, so a slot still at 0 shows that the version is checked before
        // anything is stored.
        EXPECT_EQ(net.ownSlot, 0) << "nothing of the message is applied";
    }
}

// Every message type in a form its gate accepts: the fixed length, rooms
// of the table, a terminated text, a counted tail that fits.
Bytes iValid(int32_t type) {
    const KzNetLayout& layout = kKzNetLayouts[type];
    // Types with a state tail get six extra bytes behind the fixed part. The zero fill also ends
    // the text message, whose last byte must be 0.
    Bytes m(static_cast<size_t>(layout.length) + (layout.tail == KzNetTail::State ? 6u : 0u), 0);
    KzPut32(m.data(), 0, type);
    if (layout.roomAt >= 0) {
        KzPut16(m.data(), layout.roomAt, 300);
    }
    if (type == kKzMsgProperty) {
        // Twelve bytes of header and three of data, matching the count of 3 at offset 10.
        m.resize(15);
        KzPut16(m.data(), 10, 3);
    }
    return m;
}

TEST_F(KzNetMessages, TruncatedOversizedMisaddressedAndStrayMessagesNeverReachAReceiver) {
    static std::vector<int32_t> reached;
    for (int32_t type = 0; type < KzNetMgr::kMessageTypes; ++type) {
        // Every receiver is replaced by one that only notes the type, so whatever is noted got
        // through Dispatch's checks, and no real handler can hide or add a result.
        net.SetReceiver(type, [](int32_t, const uint8_t* m, int32_t) { reached.push_back(KzGetI32(m, 0)); });
    }
    struct Variant {
        const char* what;
        int32_t host;   // this machine is the host
        int32_t sender; // 1 the host, 2 a client, 3 no record
        Bytes bytes;
    };
    for (int32_t type = 0; type < KzNetMgr::kMessageTypes; ++type) {
        const KzNetLayout& layout = kKzNetLayouts[type];
        const Bytes valid = iValid(type);
        std::vector<Variant> bad;
        Bytes shorter(valid.begin(), valid.end() - 1);
        // A state tail that is one byte shorter could still be acceptable, so the cut goes into
        // the fixed part instead. For the same reason such types get no oversized variant below.
        if (layout.tail == KzNetTail::State) {
            shorter.resize(static_cast<size_t>(layout.length) - 1);
        }
        bad.push_back({"truncated", 1, 2, shorter});
        bad.push_back({"truncated", 0, 1, shorter});
        if (layout.tail != KzNetTail::State) {
            Bytes longer = valid;
            longer.push_back(0x55);
            bad.push_back({"oversized", 1, 2, longer});
            bad.push_back({"oversized", 0, 1, longer});
        }
        // The session holds players 1 and 2, so sender 3 has no record in either role.
        bad.push_back({"from no player", 1, 3, valid});
        bad.push_back({"from no player", 0, 3, valid});
        if (layout.roomAt >= 0) {
            for (const int32_t room : {1, -1, 901, 32767}) {
                // For these types -1 means no room and is allowed, so it is not a bad value there.
                if (room == -1 && layout.rooms == KzNetRooms::TableMapOrNone) {
                    continue;
                }
                Bytes elsewhere = valid;
                KzPut16(elsewhere.data(), layout.roomAt, room);
                bad.push_back({"a room outside the table", 1, 2, elsewhere});
                bad.push_back({"a room outside the table", 0, 1, elsewhere});
            }
        }
        // Refused from a client whichever role this machine has, while the next group is tried
        // only with this machine as a client.
        if (layout.from == KzNetFrom::Host) {
            bad.push_back({"not from the host", 0, 2, valid});
            bad.push_back({"not from the host, on the host", 1, 2, valid});
        }
        if (layout.from == KzNetFrom::HostOnClient) {
            bad.push_back({"not from the host", 0, 2, valid});
        }
        // These are requests to the host, so a client must refuse them even when the host is the
        // sender.
        if (layout.hostHandles) {
            bad.push_back({"on a client", 0, 1, valid});
        }
        switch (type) {
        case kKzMsgText: {
            Bytes open = valid;
            open.back() = 'x';
            bad.push_back({"unterminated text", 0, 1, open});
            break;
        }
        case kKzMsgWelcome: {
            Bytes slot = valid;
            KzPut16(slot.data(), 14, 8);
            bad.push_back({"slot 8", 0, 1, slot});
            break;
        }
        case kKzMsgObject: {
            Bytes kind = valid;
            KzPut16(kind.data(), 6, 8);
            bad.push_back({"object type 8", 0, 1, kind});
            break;
        }
        case kKzMsgProperty: {
            // The count says 900 where three bytes follow. A receiver that trusted it would read
            // far past the message.
            Bytes claims = valid;
            KzPut16(claims.data(), 10, 900);
            bad.push_back({"more data claimed than came", 1, 2, claims});
            break;
        }
        default:
            break;
        }
        for (const Variant& v : bad) {
            // Each variant gets a fresh session in its own role, with the other player beside it,
            // so that the named defect is the only reason for a refusal.
            records.clear();
            Session(v.host, v.host != 0 ? 1 : 2, 300);
            Player(v.host != 0 ? 2 : 1, 300);
            reached.clear();
            net.Dispatch(v.sender, type, v.bytes.data(), static_cast<int32_t>(v.bytes.size()));
            EXPECT_TRUE(reached.empty()) << "type " << type << ": " << v.what;
        }
        // The valid form gets through where the type is handled.
        records.clear();
        // The counterpart to the refusals: a gate that let nothing through would pass everything
        // above. The message goes to the side that handles it, from the other player.
        const int32_t host = layout.hostHandles ? 1 : 0;
        Session(host, host != 0 ? 1 : 2, 300);
        Player(host != 0 ? 2 : 1, 300);
        reached.clear();
        net.Dispatch(host != 0 ? 2 : 1, type, valid.data(), static_cast<int32_t>(valid.size()));
        EXPECT_EQ(reached, (std::vector<int32_t>{type})) << "type " << type;
    }
}

// The shared settings are object 0 in room 0. The message names room 300, yet the object number 0
// is enough for it to be treated as a change to them.
TEST_F(KzNetMessages, OnlyTheHostChangesTheSharedSettings) {
    BecomeHost();
    auto* settings = new KzStateObject(0, 50);
    world.AddObject(0, settings, 0);
    const Bytes change{19, 0, 0, 0, k300[0], k300[1], 0, 0, 0, 0, 4, 0, 20, 0, 0, 0};
    net.Dispatch(2, 19, change.data(), static_cast<int32_t>(change.size()));
    EXPECT_EQ(settings->value, 50) << "a client's change is refused";
    EXPECT_TRUE(carrier->sent.empty());
    Bytes own = change;
    // Offset 12 is where the value starts, so the host sends the same 20 that was refused from the
    // client, and only the origin differs.
    net.SendObjectMessage(0, 0, 4, own.data() + 12);
    EXPECT_EQ(settings->value, 20) << "the host's own goes through, from any room";
    EXPECT_EQ(SentTo(kKzMsgProperty), (std::vector<int32_t>{2}));
}

// Real receivers on well-formed messages of random content: the sanitizers
// watch that no field read reaches past what arrived and no room number
// reaches the world unchecked.
TEST_F(KzNetMessages, RandomContentsInValidShapesAreHandledSafely) {
    // The seed is fixed, so each run produces the same messages and a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    // Room numbers for both outcomes: 300 is accepted and 1 is refused, while -1 depends on
    // whether the type allows no room.
    const int32_t rooms[] = {0, 250, 300, 900, 1, -1};
    for (int round = 0; round < 60; ++round) {
        for (int32_t type = 0; type < KzNetMgr::kMessageTypes; ++type) {
            if (type == kKzMsgLeave || type == kKzMsgWelcome) {
                continue; // end the session or change the own hero: run above
            }
            // Odd rounds run as host and even ones as client, 30 of each, so every type included
            // is tried in both roles.
            const int32_t host = round % 2;
            records.clear();
            world.Clear();
            Session(host, host != 0 ? 1 : 2, 300);
            Player(host != 0 ? 2 : 1, 300);
            world.CreateItem(300, 1234, 101191, 0, 1, 0);
            Bytes m = iValid(type);
            // Starts behind the type number. The fields the gate checks are repaired after the
            // fill, because in the other order the random bytes would overwrite them and most
            // messages would not reach a receiver.
            for (size_t i = 4; i < m.size(); ++i) {
                m[i] = next();
            }
            const KzNetLayout& layout = kKzNetLayouts[type];
            if (layout.roomAt >= 0) {
                KzPut16(m.data(), layout.roomAt, rooms[next() % 6]);
            }
            if (type == kKzMsgText) {
                m.back() = 0;
            }
            if (type == kKzMsgProperty) {
                KzPut16(m.data(), 10, 3);
            }
            // Points at the item created above, so the receiver works on an object that exists
            // rather than giving up at the lookup.
            if (type == kKzMsgObject || type == kKzMsgTakeObject) {
                KzPut16(m.data(), 8, 1234);
            }
            // Nothing is compared afterwards: the test passes when all rounds finish without a
            // crash or a sanitizer report.
            net.Dispatch(host != 0 ? 2 : 1, type, m.data(), static_cast<int32_t>(m.size()));
        }
    }
}

} // namespace
