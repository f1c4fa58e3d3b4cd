// The engine interface in the running game: its resets of the game's one
// state block, and the operations built so far, called by the test module
// through the slots it was built against.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzTimer.h"
#include "game/rooms/money/KzAccountPage.h"
#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/money/KzBettingPage.h"
#include "game/rooms/casino/KzCasinoPages.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/rooms/pages/KzKeypadPage.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/rooms/pages/KzQuizPage.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/rooms/pages/KzStage420Page.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/rooms/pages/KzStatusTextPage.h"
#include "game/rooms/pages/KzSwingPicturePage.h"
#include "game/rooms/pages/KzTopicPage.h"
#include "game/rooms/pages/KzTrialPage.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzLootPage.h"
#include "game/frame/KzValueAnimator.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRegionManager.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "tests/game/main/KzLiveGame.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls the room services of a running game, some by slot number through a test module and some
// directly, and compares the results with the game's own state, pages and object lists. SetUp has
// to start the game before it can fetch the services, and makes the hero before the module is
// constructed on them. TearDown drops the module while the game still stands. Pages that a slot
// shows are closed through the interface or their own keys, while pages made unshown belong to the
// test, which deletes them.
class KzServicesInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        services = gKzRoomServices;
        ASSERT_NE(services, nullptr);
        hero = NewGame();
        m = std::make_unique<KzTestModule>();
        m->Construct(services);
    }
    void TearDown() override { m.reset(); }

    KzRoomServices* services = nullptr;
    KzHero* hero = nullptr;
    std::unique_ptr<KzTestModule> m;
};

TEST_F(KzServicesInGame, TheResetsReachTheGamesOneBlock) {
    GameStateBlock& state = *game->gameState;
    EXPECT_EQ(&state, &services->state);
    auto* bytes = reinterpret_cast<uint8_t*>(&state);
    // With every byte at 0x5A, a byte the reset writes can be told from one it leaves alone.
    std::memset(bytes, 0x5A, sizeof state);
    services->ResetGameState();
    uint32_t word16 = 0;
    std::memcpy(&word16, bytes + 16, 4);
    // The word at byte 16 starts at flag 16 * 8 = 128, and 0x1000 is its bit 12, which gives flag
    // 140.
    EXPECT_EQ(word16, 0x1000u) << "only flag 140";
    EXPECT_EQ(state.day, 1);
    EXPECT_EQ(state.timeOfDay, 43200.0);
    // The difficulty is taken from the profile's settings, not from a fixed starting value.
    EXPECT_EQ(state.difficulty, game->profile.settings[KzProfile::kDifficulty]);
    // Samples of bytes that must survive a reset; they still hold the fill pattern.
    for (const size_t kept : {1224u, 1264u, 1283u, 1532u, 1535u}) {
        EXPECT_EQ(bytes[kept], 0x5A) << kept;
    }
    services->savePermit = 0;
    // Not a real timer: the reset may only overwrite this pointer, as following or deleting it
    // would crash.
    services->itemUseBlock = reinterpret_cast<KzTimer*>(0x10);
    services->ResetForRoom();
    EXPECT_EQ(services->savePermit, 1);
    EXPECT_EQ(services->itemUseBlock, nullptr);
    // A room change does it for every new room, and takes the view.
    services->savePermit = 0;
    KzRoomTarget elsewhere{kOtherRoom, 1, 0};
    game->ChangeRoom(&elsewhere, 0, 0);
    EXPECT_EQ(services->savePermit, 1);
    EXPECT_EQ(services->currentView, 1);
    // The services point at the hero's own stats, so a change made through either is seen by both.
    EXPECT_EQ(services->heroStats, &hero->stats);

    // The game's own reset is the same reset.
    state.day = 9;
    // Day 9 going back to 1 in services->state shows that the game's reset works on the same
    // block.
    game->ResetGame();
    EXPECT_EQ(services->state.day, 1);
}

TEST_F(KzServicesInGame, RegionBlocking) {
    KzRegionManager& regions = *gKzRegionManager;
    const int32_t count = regions.RegionCount();
    // The cases use region 2, so it has to exist.
    ASSERT_GT(count, 3);
    struct Case {
        int32_t slot;
        int32_t region;
        uint32_t flagsBefore;
        uint32_t flagsAfter; // of bits 0 and 12
    };
    // Slot 8 sets bit 0 and clears bit 12, turning 0x1000 into 0x0001. Slot 9 clears both. Slot 10
    // sets bit 12 and leaves bit 0, turning 0x0001 into 0x1001.
    const Case cases[] = {
        {8, 2, 0x0000, 0x0001},  {8, 2, 0x1000, 0x0001},  {9, 2, 0x1001, 0x0000},
        {10, 2, 0x0000, 0x1000}, {10, 2, 0x0001, 0x1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " from " << c.flagsBefore);
        KzRegion& record = *regions.Region(c.region);
        // Both tested bits are cleared before the case's own are put in, and 0x40 goes along as a
        // bystander that no slot may touch.
        record.flags = (record.flags & ~0x1001u) | c.flagsBefore | 0x40u;
        const intptr_t result = m->Slot(c.slot, {c.region}).result;
        // A valid index gives back the address of the region's record; an index out of range comes
        // back as itself.
        EXPECT_EQ(result, KzWord(&record));
        EXPECT_EQ(record.flags, c.flagsAfter | 0x40u) << "other bits stay";
    }
    // An index at the count (or below 0) comes back and touches nothing.
    std::vector<uint32_t> before;
    // All regions are recorded, so a write that a bad index sends to another region would show as
    // well.
    for (int32_t r = 0; r < count; ++r) {
        before.push_back(regions.Region(r)->flags);
    }
    for (const int32_t slot : {8, 9, 10}) {
        EXPECT_EQ(m->Slot(slot, {count}).result, count);
        EXPECT_EQ(m->Slot(slot, {-3}).result, -3);
    }
    for (int32_t r = 0; r < count; ++r) {
        EXPECT_EQ(regions.Region(r)->flags, before[static_cast<size_t>(r)]);
    }
}

TEST_F(KzServicesInGame, Distances) {
    auto* other = new KzFreeModel(-1, 5, 0, 0);
    gKzWorldMgr->AddObject(kStartRoom, other, 0);
    // The offsets are 3, 4 and 0, which makes the distance of 5 that slot 122 must give.
    hero->position = {1, 2, 3};
    other->position = {4, 6, 3};
    // The request is filled by hand because slot 123 takes vectors, which travel in v. a[0] is the
    // slot number and the slot's own words start at a[1]. The same request is used again below, so
    // whatever differs must be set anew.
    KzTestRequest r;
    r.command = kKzTestSlot;
    r.a[0] = 123;
    r.v[0] = {0, 0, 0};
    r.v[1] = {3, 4, 12};
    EXPECT_DOUBLE_EQ(m->Send(r).resultD, 13.0);
    EXPECT_DOUBLE_EQ(m->Slot(122, {KzWord(hero), KzWord(other)}).resultD, 5.0);
    r.a[0] = 121;
    r.a[1] = KzWord(hero);
    r.a[2] = 0;
    // Straight above the hero, so only height counts: 10.5 - 3 = 7.5. With the last word at 1 the
    // hero's point is raised by 4.5, leaving 10.5 - 7.5 = 3.
    r.v[0] = {1, 2, 10.5};
    EXPECT_DOUBLE_EQ(m->Send(r).resultD, 7.5);
    r.a[2] = 1;
    EXPECT_DOUBLE_EQ(m->Send(r).resultD, 3.0) << "raised by 4.5";
    // A key the room's table does not hold.
    EXPECT_EQ(m->Slot(120, {KzWord(hero), 77, 0}).resultD, 5280.0);
    // When there is nothing to measure to, the answer is 5280 and not 0, which would read as being
    // on the spot.
    EXPECT_EQ(m->Slot(122, {KzWord(hero), 0}).resultD, 5280.0) << "no second object";
}

TEST_F(KzServicesInGame, ZeroMemoryClearsExactlyTheCount) {
    uint8_t buffer[11];
    std::memset(buffer, 0xFF, sizeof buffer);
    // Seven is no multiple of four, so a routine that cleared whole words would miss bytes or
    // spill into the last four, which must stay 0xFF.
    EXPECT_EQ(m->Slot(114, {KzWord(buffer), 7}).result, 0);
    for (size_t i = 0; i < sizeof buffer; ++i) {
        EXPECT_EQ(buffer[i], i < 7 ? 0 : 0xFF) << i;
    }
    EXPECT_EQ(m->Slot(114, {KzWord(buffer), 0}).result, 0);
    EXPECT_EQ(buffer[0], 0);
}

// A buffer with guard bytes after its capacity.
struct Guarded {
    // An overrun of up to eight bytes stays inside the vector, where Intact can report it, instead
    // of damaging other memory.
    static constexpr size_t kGuard = 8;
    explicit Guarded(size_t capacity) : capacity(capacity), bytes(capacity + kGuard, '#') {}
    intptr_t Word() { return KzWord(bytes.data()); }
    // Reads up to the first zero, so the routine under test must have ended its text. Output
    // without a terminator has to be read by length, as the check of slot 90 does.
    std::string Text() const { return std::string(bytes.data()); }
    // Looks only at the bytes past the capacity; a terminator written one byte too far is caught
    // too.
    bool Intact() const {
        for (size_t i = capacity; i < bytes.size(); ++i) {
            if (bytes[i] != '#') {
                return false;
            }
        }
        return true;
    }
    size_t capacity;
    std::vector<char> bytes;
};

TEST_F(KzServicesInGame, TextRoutinesStopAtTheirCapacity) {
    struct Case {
        int32_t slot;
        const char* text;
        intptr_t value; // the character, value or count
        size_t capacity;
        intptr_t result;
        const char* written;
    };
    // Slot 89 copies what stands before a character and returns its position, even if the copy is
    // cut: "key=value" at '=' with capacity 3 gives 3 but writes "ke". A missing character gives
    // -1 and the whole text. Slots 91 and 92 return the length written, so "Thornvale" with
    // capacity 5 gives 4 and "Thor", the fifth byte being the terminator.
    const Case cases[] = {
        {89, "key=value", '=', 16, 3, "key"}, {89, "key=value", ';', 16, -1, "key=value"},
        {89, "key=value", '=', 3, 3, "ke"},   {91, "Thornvale", 0, 16, 9, "Thornvale"},
        {91, "Thornvale", 0, 5, 4, "Thor"},   {91, "Thornvale", 0, 1, 0, ""},
        {92, nullptr, -1234, 16, 5, "-1234"}, {92, nullptr, -1234, 3, 2, "-1"},
        {92, nullptr, 0, 2, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " capacity " << c.capacity);
        Guarded out(c.capacity);
        KzTestRequest r;
        // The slots take their words in different orders; only 89 has the character between text
        // and buffer, and 92 has no text at all.
        if (c.slot == 89) {
            r = m->Slot(89, {KzWord(c.text), c.value, out.Word(), intptr_t(c.capacity)});
        } else if (c.slot == 91) {
            r = m->Slot(91, {KzWord(c.text), out.Word(), intptr_t(c.capacity)});
        } else {
            r = m->Slot(92, {c.value, out.Word(), intptr_t(c.capacity)});
        }
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(out.Text(), c.written);
        EXPECT_TRUE(out.Intact());
    }
    // Bytes: no terminator, at most the capacity.
    Guarded bytes(4);
    // Ten bytes are asked for and four fit, so four are copied. A negative count below copies
    // none.
    EXPECT_EQ(m->Slot(90, {KzWord("abcdefgh"), bytes.Word(), 4, 10}).result, 4);
    EXPECT_EQ(std::string(bytes.bytes.data(), 4), "abcd");
    EXPECT_TRUE(bytes.Intact());
    EXPECT_EQ(m->Slot(90, {KzWord("abcdefgh"), bytes.Word(), 4, -2}).result, 0);

    EXPECT_EQ(m->Slot(86, {KzWord("abc")}).result, 3);
    // A null text has length 0.
    EXPECT_EQ(m->Slot(86, {0}).result, 0);
    EXPECT_EQ(m->Slot(88, {KzWord("a:b"), ':'}).result, 1);
    EXPECT_EQ(m->Slot(88, {KzWord("a:b"), ';'}).result, -1);
    EXPECT_EQ(m->Slot(93, {KzWord("-42")}).result, -42);
    EXPECT_EQ(m->Slot(93, {KzWord("--7")}).result, 7) << "each minus sign negates";

    Guarded real(16);
    // Slot 94 takes a real number, which travels in d, so this request is built by hand as well.
    KzTestRequest r;
    r.command = kKzTestSlot;
    r.a[0] = 94;
    r.d[0] = 0.5;
    r.a[1] = real.Word();
    r.a[2] = 16;
    EXPECT_EQ(m->Send(r).result, 3);
    EXPECT_EQ(real.Text(), "0.5");
    // Three bytes hold two characters and the terminator, so 12.25 is cut to "12".
    Guarded shortReal(3);
    r.d[0] = 12.25;
    r.a[1] = shortReal.Word();
    r.a[2] = 3;
    m->Send(r);
    EXPECT_EQ(shortReal.Text(), "12");
    EXPECT_TRUE(shortReal.Intact());
}

TEST_F(KzServicesInGame, FormatIntAndFormatTextReplaceTheFirstPlaceholder) {
    struct Case {
        int32_t slot;
        const char* format;
        intptr_t argument; // the value, or the text
        size_t capacity;
        const char* written;
    };
    const char* name = "Ilvane";
    // A cut text keeps room for its terminator: capacity 10 leaves the nine characters of "You
    // have ", and capacity 8 leaves "Hello I". The smallest int is written as a subtraction
    // because 2147483648 does not fit an int. A null text is put in as an empty one.
    const Case cases[] = {
        {95, "You have %d coins", 250, 64, "You have 250 coins"},
        {95, "%d and %d", -2147483647 - 1, 64, "-2147483648 and %d"},
        {95, "You have %d coins", 250, 10, "You have "},
        {96, "Hello %s!", KzWord(name), 64, "Hello Ilvane!"},
        {96, "Hello %s!", KzWord(name), 8, "Hello I"},
        {96, "No placeholder", KzWord(name), 64, "No placeholder"},
        {96, "%s", 0, 64, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Guarded out(c.capacity);
        // Both slots take the argument last, so one call serves for numbers and for texts, the
        // latter passed as an address.
        const KzTestRequest r =
            m->Slot(c.slot, {KzWord(c.format), out.Word(), intptr_t(c.capacity), c.argument});
        EXPECT_EQ(r.result, out.Word()) << "the buffer comes back";
        EXPECT_EQ(out.Text(), c.written);
        EXPECT_TRUE(out.Intact());
    }
}

TEST_F(KzServicesInGame, ARoomChangeIsOnlyRecorded) {
    const KzRoomTarget target{kOtherRoom, 1, 3};
    // The second word is what the game later holds as its arrival command. The hero stays in the
    // starting room until a frame runs.
    m->Slot(14, {KzWord(&target), 1});
    EXPECT_EQ(game->roomHost->room, kStartRoom);
    EXPECT_EQ(game->roomChangePending, 1);
    EXPECT_EQ(game->pendingTarget.room, kOtherRoom);
    EXPECT_EQ(game->pendingTarget.entry, 3);
    EXPECT_EQ(game->arrivalCommand, 1);
    m.reset(); // the room goes before its module, as at a real change
    // One frame is enough to carry out the recorded change.
    Frames(1);
    EXPECT_EQ(game->roomHost->room, kOtherRoom);
}

TEST_F(KzServicesInGame, ObjectsOfTheRoom) {
    EXPECT_EQ(m->Slot(1, {hero->id}).result, KzWord(hero));
    EXPECT_EQ(m->Slot(0, {-1, hero->id}).result, KzWord(hero)) << "every room";
    // The hero is in the starting room, so a search limited to room 260 finds nothing.
    EXPECT_EQ(m->Slot(0, {260, hero->id}).result, 0);
    EXPECT_EQ(m->Slot(1, {-1}).result, 0);

    // Kept in a variable so that the same function pointer can be compared with what the objects
    // store.
    int32_t (*hook)(KzCharacter*, int32_t, KzRoomEvent*) = [](KzCharacter*, int32_t, KzRoomEvent*) {
        return 0;
    };
    KzNpc* npc = services->CreateNpc(12, "Ilvane", 1, hook);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->typeCode, 12);
    EXPECT_EQ(npc->modelNumber, 12) << "the kind is the model the character is drawn with";
    EXPECT_EQ(npc->name, "Ilvane");
    EXPECT_EQ(npc->notifyHook, hook);
    EXPECT_EQ(npc->Owner(), &gKzWorldMgr->Objects(kStartRoom));
    EXPECT_EQ(npc->active, 1);
    KzLocation entry;
    // The third argument of CreateNpc was 1, and the character must stand exactly at the region
    // manager's location 1.
    ASSERT_TRUE(gKzRegionManager->GetLocation(1, entry));
    EXPECT_EQ(npc->position, entry.position);

    // Read before the monster is made, because the new object takes this number as its id.
    const int32_t next = gKzWorldMgr->nextObjectId;
    KzMonster* monster = services->CreateMonster(3, "Rat", 0, nullptr);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->id, next);
    // The id already exists, so the monster itself comes back and none is made, but its null hook
    // is replaced by the one in the setup.
    EXPECT_EQ(services->FindOrCreateMonster(KzMonsterSetup{next, 3, "Rat", 0, hook}), monster);
    EXPECT_EQ(monster->notifyHook, hook) << "the found one gets the hook";
    // Nothing has id 40 yet, so a monster is made under that id instead of the next free one.
    KzMonster* fixed = services->FindOrCreateMonster(KzMonsterSetup{40, 4, "Bat", 1, nullptr});
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->id, 40);

    EXPECT_EQ(services->SendCreateItem(101197, 0, 5, 0), 1);
    KzItemObject* pile = services->FindItemObject(101197);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->quantity, 5);
    // Here 12 is the id that the placed object gets, by which it is found and deleted below; in
    // CreateNpc it was the kind.
    EXPECT_EQ(services->SendPlaceItem(12, 101145, 1, 1, 0), 1);
    EXPECT_NE(services->FindRoomObject(12), nullptr);
    const KzVector point{2.5, 3.5, 8.0};
    EXPECT_EQ(services->SendCreateItemAtPoint(101150, point, 0.5, 0, 0), 1);
    KzItemObject* placed = services->FindItemObject(101150);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->position, point) << "where it was asked, in the air";
    EXPECT_EQ(placed->quantity, 1);
    EXPECT_EQ(services->SendDeleteObject(12, 2), 1);
    EXPECT_EQ(services->FindRoomObject(12), nullptr);
    KzFreeModel* model = services->CreateFreeModel(636, 0, 3, 4);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->v, 3);
    EXPECT_EQ(model->Owner(), &gKzWorldMgr->Objects(kStartRoom));

    services->ResetObjectState(npc);
    EXPECT_EQ(npc->stateWord, -1);
    services->KickObject(npc);

    // The four pointers have different types, so the list names their common base and one loop can
    // remove them all.
    for (KzWorldObject* made : std::vector<KzWorldObject*>{npc, monster, fixed, model}) {
        gKzWorldMgr->DeleteObject(made, 0);
    }
}

TEST_F(KzServicesInGame, OnTheOverlandMapTheRoomsOperationsFindAndMakeNothing) {
    // The room's module has to go before its room does.
    m.reset();
    KzRoomTarget map{900, 0, 0};
    game->ChangeRoom(&map, 0, 0);
    // The checks below mean something only without a room host: calls that return pointers must
    // give null and the sends 0, where they gave 1 in a room.
    ASSERT_EQ(game->roomHost, nullptr);
    EXPECT_EQ(services->FindRoomObject(hero->id), nullptr);
    EXPECT_EQ(services->CreateNpc(1, "x", 0, nullptr), nullptr);
    EXPECT_EQ(services->CreateMonster(1, "x", 0, nullptr), nullptr);
    EXPECT_EQ(services->FindItemObject(101191), nullptr);
    EXPECT_EQ(services->SendCreateItem(101191, 0, 1, 0), 0);
    EXPECT_EQ(services->SendCreateItemAtPoint(101191, KzVector{}, 0.0, 0, 0), 0);
    EXPECT_EQ(services->CreateFreeModel(1, 0, 0, 0), nullptr);
}

TEST_F(KzServicesInGame, TimersAnimatorsAndScripts) {
    static int fired = 0;
    // The callbacks capture nothing and so need a static to count in. It keeps its value if the
    // test is run again in one process, hence the reset.
    fired = 0;
    KzTimer* timer = services->CreateTimer([](void*, KzCallbackArg a) { fired += static_cast<int>(a); }, 3);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Owner(), &game->timers);
    EXPECT_FALSE(timer->IsRunning()) << "made stopped";
    timer->Start(30);
    Frames(3);
    // The timer passes on the 3 it was made with, so a sum of 3 means it fired once.
    EXPECT_EQ(fired, 3);
    delete timer;

    KzValueAnimator* animator = services->CreateValueAnimator(
        0.0, 1.0, 0.01, KzValueAnimator::kRun, [](void*, KzCallbackArg a) { fired += static_cast<int>(a); },
        10);
    // A step this long runs past the end; the value must stop at exactly 1.0 and the callback add
    // its 10 once, making 13.
    animator->Step(200.0);
    EXPECT_EQ(animator->Value(), 1.0);
    EXPECT_EQ(fired, 13);
    delete animator;

    KzScript* script = services->CreateScript(2);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Capacity(), 2);
    // A script not started is in no list, so the test has to delete it.
    EXPECT_EQ(script->Owner(), nullptr) << "not started";
    delete script;
}

TEST_F(KzServicesInGame, TheSheetAndTheCreditsAreMadeUnshownAndTheMessageListOpens) {
    for (const int32_t slot : {30, 31}) {
        SCOPED_TRACE(slot);
        // The slot returns the page as a KzPage address. It must be cast back to that type first;
        // only then can dynamic_cast tell which page it is.
        auto* page = reinterpret_cast<KzPage*>(m->Slot(slot, {}).result);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->PageType(), slot == 30 ? kKzPageCharacterSheet : kKzPagePlain);
        EXPECT_EQ(slot == 30 ? dynamic_cast<KzCharacterSheetPage*>(page) != nullptr
                             : dynamic_cast<KzCreditsPage*>(page) != nullptr,
                  true);
        EXPECT_EQ(gKzInterfaceMgr->IsOnStack(page), 0);
        delete page;
    }
    // Unlike the two pages above, this one is shown at once, so it is closed through the interface
    // and not deleted here.
    m->Slot(159, {0});
    ASSERT_NE(KzMessageListPage::open, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, KzMessageListPage::open);
    gKzInterfaceMgr->CloseAllPages();
    EXPECT_EQ(KzMessageListPage::open, nullptr);
}

TEST_F(KzServicesInGame, TheRoomPagesOpenThroughTheirSlotsAndReportToTheModule) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    m->Slot(147);
    EXPECT_EQ(ui.currentPage, KzTopicPage::open);
    ASSERT_NE(KzTopicPage::open, nullptr);
    ui.CloseAllPages();
    m->Slot(152);
    ASSERT_NE(KzTopicPage2::open, nullptr);
    ui.CloseAllPages();
    game->gameState->difficulty = 70;
    EXPECT_EQ(m->Slot(153).result, 1) << "ready";
    ASSERT_NE(KzStatusTextPage::open, nullptr);
    ui.CloseAllPages();
    const intptr_t next = m->Slot(154).result;
    ASSERT_NE(KzQuizPage::open, nullptr);
    // Slot 154 returns the address of the function that continues the quiz, not the page as slots
    // 155, 26 and 158 do.
    EXPECT_EQ(next, reinterpret_cast<intptr_t>(&KzQuizPage::Continue));
    KzQuizPage::Exit();
    EXPECT_NE(m->Log().find("Quiz(3);"), std::string::npos);
    const intptr_t swinging = m->Slot(155, {2}).result;
    ASSERT_NE(KzSwingPicturePage::open, nullptr);
    EXPECT_EQ(swinging, reinterpret_cast<intptr_t>(KzSwingPicturePage::open));
    // The 2 passed to slot 155 shows up in the page as set 1.
    EXPECT_EQ(KzSwingPicturePage::open->Set(), 1);
    ui.CloseAllPages();
    m->Slot(156);
    ASSERT_NE(KzKeypadPage::open, nullptr);
    KzKeypadPage::Enter(); // the empty code, entered at once
    EXPECT_NE(m->Log().find("Keypad(1);"), std::string::npos);
    Frames(120); // the hero's line ends and takes the keypad's texts along
    EXPECT_EQ(m->Slot(157).result, 1);
    ASSERT_NE(KzTrialPage::open, nullptr);
    ui.CloseAllPages();
    hero->stats.score = 20;
    EXPECT_EQ(m->Slot(160).result, 1);
    ASSERT_NE(KzScorePage::open, nullptr);
    EXPECT_NE(KzScorePage::open->done, nullptr);
    ui.CloseAllPages();
    // The quiz and the keypad have already written to the log, and the check of the staged game
    // compares all of it.
    m->Ask(kKzTestClearLog);
    game->gameState->stagedGameLevel = 2;
    const intptr_t staged = m->Slot(26, {2}).result;
    ASSERT_NE(KzStagedGamePage::open, nullptr);
    EXPECT_EQ(staged, reinterpret_cast<intptr_t>(KzStagedGamePage::open));
    EXPECT_EQ(ui.currentPage, KzStagedGamePage::open);
    EXPECT_EQ(KzStagedGamePage::open->level, 2);
    ui.CloseAllPages();
    EXPECT_EQ(m->Log(), "Staged(2);") << "the room hears the page go";
    const intptr_t picture = m->Slot(158).result;
    ASSERT_NE(KzStage420Page::open, nullptr);
    EXPECT_EQ(picture, reinterpret_cast<intptr_t>(KzStage420Page::open));
    EXPECT_EQ(ui.currentPage, KzStage420Page::open);
    ui.CloseAllPages();
    EXPECT_EQ(KzStage420Page::open, nullptr);
}

// The slot answers 1 when it opens the page and 0 while one is open. The module hears of the
// closing through its callback.
TEST_F(KzServicesInGame, TheAmountSlotOpensTheBankPageWhichCallsBackWhenItCloses) {
    EXPECT_EQ(m->Slot(151, {0, 0}).result, 1);
    KzBankPage* page = KzBankPage::open;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_EQ(m->Slot(151, {0, 0}).result, 0) << "one at a time";
    // Cleared just before the key, so that the log can hold only what the closing reports.
    m->Ask(kKzTestClearLog);
    // Key 27 is Escape. From here on the test asks the static pointer whether the page is open and
    // no longer uses its own.
    page->OnKey(27);
    EXPECT_EQ(KzBankPage::open, nullptr);
    EXPECT_EQ(m->Log(), "BankDone(0);");
}

// Slot 148 returns the menu's address where the bank and account slots return 1; all three return
// 0 while their page is open.
TEST_F(KzServicesInGame, TheCasinoSlotOpensTheMenu) {
    auto* menu = reinterpret_cast<KzPage*>(m->Slot(148, {}).result);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, KzCasinoMenuPage::open);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, menu);
    EXPECT_EQ(m->Slot(148, {}).result, 0) << "one at a time";
    menu->OnKey(27);
    EXPECT_EQ(KzCasinoMenuPage::open, nullptr);
}

TEST_F(KzServicesInGame, TheBettingSlotOpensTheBoard) {
    m->Slot(149, {});
    ASSERT_NE(KzBettingPage::open, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, KzBettingPage::open);
    // Escape must both close the board and clear its static pointer, or the class would still
    // count as open.
    KzBettingPage::open->OnKey(27);
    EXPECT_EQ(KzBettingPage::open, nullptr);
}

TEST_F(KzServicesInGame, TheAccountSlotOpensTheWeeklyAccount) {
    // The result is only a yes or no, so the page itself is reached through its static pointer.
    EXPECT_EQ(m->Slot(150, {}).result, 1);
    ASSERT_NE(KzAccountPage::open, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, KzAccountPage::open);
    EXPECT_EQ(m->Slot(150, {}).result, 0) << "one at a time";
    KzAccountPage::open->OnKey(27);
    EXPECT_EQ(KzAccountPage::open, nullptr);
}

TEST_F(KzServicesInGame, TheSpecialSlotMakesAnUnshownLaunchPage) {
    // The word holds a KzPage address, so it passes through that type before the check for the
    // launch page.
    auto* page = dynamic_cast<KzLaunchPage*>(reinterpret_cast<KzPage*>(m->Slot(29, {}).result));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->IsOnStack(page), 0);
    EXPECT_EQ(page->choice, 1);
    // The page never went on the interface's stack, so closing all pages would not reach it.
    delete page;
}

TEST_F(KzServicesInGame, TheItemSlotsOpenTheLootInventoryAndAmountPages) {
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    // 27: the loot of a holder, shown; its own entries go to the hero.
    KzFreeModel chest(gKzWorldMgr->TakeObjectId(), 500, 0, 0);
    // The chest starts with one entry, so the page must show one row although the chest is empty
    // by then.
    chest.heldItems.Append(new KzInventoryItem(101110, 1, 0));
    auto* loot = dynamic_cast<KzLootPage*>(reinterpret_cast<KzPage*>(m->Slot(27, {KzWord(&chest)}).result));
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, loot);
    EXPECT_EQ(loot->rowCount, 1);
    // The entry has moved to the hero as soon as the page opens, before any key is pressed.
    EXPECT_TRUE(chest.heldItems.IsEmpty());
    EXPECT_NE(inventory.Find(101110, 0), nullptr);
    // Key 13 is Enter, which closes the loot page and leaves no page current.
    loot->OnKey(13);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    // 28: a holder's inventory page, not shown.
    auto* holder = dynamic_cast<KzInventoryPage*>(reinterpret_cast<KzPage*>(m->Slot(28, {1, 1}).result));
    ASSERT_NE(holder, nullptr);
    // The two words of slot 28 arrive as the page's owner and its quiet setting.
    EXPECT_EQ(holder->owner, 1);
    EXPECT_EQ(holder->quiet, 1);
    EXPECT_EQ(gKzInterfaceMgr->IsOnStack(holder), 0);
    delete holder;
    // 146: the amount chooser of an entry of the inventory, shown.
    KzInventoryItem* coins = inventory.Add(KzInventoryMgr::kMoney, 40, 0);
    auto* amount =
        dynamic_cast<KzItemInfoPage*>(reinterpret_cast<KzPage*>(m->Slot(146, {KzWord(coins)}).result));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, amount);
    EXPECT_EQ(amount->quickSlot, KzItemInfoPage::kAmountMode);
    // The page works on the inventory's own entry, not on a copy of it.
    EXPECT_EQ(amount->entry, coins);
    // Without an entry there is nothing to choose an amount of, and the slot answers 0.
    EXPECT_EQ(m->Slot(146, {0}).result, 0);
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzServicesInGame, ScreenToPanoramaCountsColumnsFromThePicturesOrigin) {
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    KzPanoramaPicture& picture = view->Picture();
    // With the origin at 30 the right edge comes to 10 - 30 = -20, and adding the columns must
    // bring it back inside the picture.
    ASSERT_GT(picture.columns, 40);
    const int32_t origin = picture.originColumn;
    // A known origin makes both cases happen in one rectangle: 50 - 30 = 20 needs no wrapping,
    // while 10 - 30 does. The heights 7 and 9 must not change.
    picture.originColumn = 30;
    KzRect rect{50, 7, 10, 9};
    // Through the module, by slot.
    ASSERT_EQ(m->Slot(6, {KzWord(&rect)}).result, KzWord(&rect));
    EXPECT_EQ(rect, (KzRect{20, 7, 10 - 30 + picture.columns, 9})) << "left of the origin wraps round";
    EXPECT_EQ(services->ScreenToPanorama(nullptr), nullptr);
    // The picture belongs to the running game's view, so its own origin is put back.
    picture.originColumn = origin;
}

} // namespace
