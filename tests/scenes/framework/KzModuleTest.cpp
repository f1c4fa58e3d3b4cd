// A scene module as the game meets it: loaded through the platform's module
// service, its one export, the room its Constructor makes, its globals at
// every load, its allocator and blocks crossing the boundary, and its
// exceptions reaching the game's top level.
#include "tests/scenes/framework/KzModuleSymbols.h"
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzPool.h"
#include "game/frame/KzTopLevel.h"
#include "scenes/framework/KzAllocateBlock.h"
#include "tests/game/main/KzLiveGame.h"

#include <cstring>
#include <set>

namespace {

// A block's header as it stands (the pools keep their headers poisoned for
// the address sanitizer while they are not looking at them).
#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address")))
#endif
KzBlockHeader
iHeader(const void* block) {
    // The header lies directly before the block. It is copied byte by byte through a volatile
    // pointer because a memcpy, written or put in by the compiler, would be checked by the address
    // sanitizer even in a function exempt from it.
    KzBlockHeader copy;
    const volatile auto* from = reinterpret_cast<const volatile uint8_t*>(block) - sizeof(KzBlockHeader);
    auto* to = reinterpret_cast<uint8_t*>(&copy);
    for (size_t i = 0; i < sizeof copy; ++i) {
        to[i] = from[i];
    }
    return copy;
}

TEST(KzSceneModule, ExportsOnlyConstructorAndImportsNothingOfTheGame) {
    const std::set<std::string> exported = KzDynamicSymbols(TVX_TEST_MODULE, true);
    // An empty set means that the symbols could not be listed, which says nothing about the
    // module, so the test is skipped.
    if (exported.empty()) {
        GTEST_SKIP() << "nm is not there";
    }
    EXPECT_EQ(exported, std::set<std::string>{"Constructor"});
    const std::set<std::string> game = KzDynamicSymbols(TVX_TVX5, true);
    // _Znwm is the mangled name of operator new(unsigned long). KzIsGamesOwn recognises allocation
    // operators only by finding them among the game's exports, so without this name there the loop
    // below could not notice a module that borrows the game's operator new.
    ASSERT_NE(game.count("_Znwm"), 0u) << "tvx5 exports its operator new";
    const std::set<std::string> imported = KzDynamicSymbols(TVX_TEST_MODULE, false);
    // Shows that the list of imports was really read; over an empty set the loop would pass
    // without checking a name.
    EXPECT_NE(imported.count("memset"), 0u) << "the run time's, as any module";
    for (const std::string& name : imported) {
        EXPECT_FALSE(KzIsGamesOwn(name, game)) << name << " would come from tvx5";
    }
}

// Provides the running game and its services but no module. The tests make their own KzTestModule,
// because when it is loaded, unloaded and destroyed is part of what they check.
class KzModuleInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        services = gKzRoomServices;
        ASSERT_NE(services, nullptr);
    }
    KzRoomServices* services = nullptr;
};

TEST_F(KzModuleInGame, ConstructorGivesAZeroFilledRoomHoldingTheServices) {
    KzTestModule m;
    KzRoom* room = m.Construct(services);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->services, services);
    // The game knows the room only as a KzRoom, so the full size of the derived object has to come
    // from the module. It must be larger than the base, or the loop below would look at nothing.
    const auto size = static_cast<size_t>(m.Ask(kKzTestObjectSize).result);
    ASSERT_GT(size, sizeof(KzRoom));
    const auto* bytes = reinterpret_cast<const uint8_t*>(room);
    size_t nonZero = 0;
    // Counting starts behind the KzRoom part, which already holds the services pointer. The rest
    // must still be zero, as Init has not run yet.
    for (size_t i = sizeof(KzRoom); i < size; ++i) {
        nonZero += bytes[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 0u);
    // The room's block is its own: kind 1, the object's size.
    const KzBlockHeader header = iHeader(room);
    EXPECT_EQ(header.size, size);
    EXPECT_EQ(header.ownFlags, KzBlockHeader::kOwnAllocation);

    void* data = nullptr;
    int32_t length = 0;
    room->GetStateBlock(&data, &length);
    // The address the room reports through the virtual call must be the one the module itself
    // gives for its state.
    EXPECT_EQ(data, reinterpret_cast<const void*>(m.Ask(kKzTestStateBlock).result));
    EXPECT_EQ(length, 176);
    room->Init(0);
    m.Unload();
}

TEST_F(KzModuleInGame, EveryCallOfTheGameReachesTheRoomInItsSlot) {
    KzTestModule m;
    KzRoom* room = m.Construct(services);
    ASSERT_NE(room, nullptr);
    room->Init(1);
    room->OnViewChanged(2);
    room->Update();
    room->OnCombatStart();
    room->OnCombatEnd(3);
    EXPECT_EQ(room->HandleEvent(12, nullptr), 1) << "the default handling follows";
    room->OnObjectEvent(nullptr, 4);
    room->OnItemTaken(101191);
    room->OnMessage(101503, nullptr);
    room->OnNetCharacterCreated(nullptr);
    room->OnRoomLead();
    room->Shutdown();
    // The log keeps the calls in order with their arguments, beginning with the constructor. A
    // virtual function that sat in another slot on the two sides of the boundary would show up
    // here under a wrong name.
    EXPECT_EQ(m.Log(), "KzStage999Room();Init(1);OnViewChanged(2);Update();OnCombatStart();OnCombatEnd(3);"
                       "HandleEvent(12) -> 1;"
                       "OnObjectEvent(4);OnItemTaken(101191);OnMessage(101503);OnNetCharacterCreated(0);"
                       "OnRoomLead();Shutdown();");
}

TEST_F(KzModuleInGame, ARoomOfOnlyItsStateAndInitLeavesTheRestToTheEngine) {
    KzTestModule m;
    m.Construct(services);
    // A second room, made by the same module beside the recording one. Its calls must end in the
    // engine's defaults.
    auto* plain = reinterpret_cast<KzRoom*>(m.Ask(kKzTestPlainRoom).result);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->services, services);
    plain->Init(0);
    for (int32_t type = 0; type <= 32; ++type) {
        EXPECT_EQ(plain->HandleEvent(type, nullptr), 1) << type;
    }
    void* data = nullptr;
    int32_t size = 0;
    plain->GetStateBlock(&data, &size);
    ASSERT_EQ(size, 16);
    // A copy, not a pointer, so that the state can be compared after the calls that follow.
    const std::vector<uint8_t> before(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    EXPECT_EQ(before, std::vector<uint8_t>(16, 0));
    plain->Shutdown();
    plain->OnCombatStart();
    plain->OnCombatEnd(1);
    plain->OnViewChanged(2);
    plain->Update();
    plain->OnObjectEvent(nullptr, 3);
    plain->OnItemTaken(101191);
    plain->OnMessage(101503, nullptr);
    plain->OnNetCharacterCreated(nullptr);
    plain->OnRoomLead();
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size), before);
    EXPECT_EQ(m.Log(), "KzStage999Room();") << "the recording room heard none of it";
    // The test owns this room. It must go while the module is still loaded, because the room's
    // virtual functions live there.
    delete plain;
}

TEST_F(KzModuleInGame, TheModulesGlobalsStartAfreshAtEveryLoad) {
    KzTestModule m;
    m.Construct(services);
    // Each of the three loads constructs one room. The count of constructions and the log are
    // globals of the module, so they can only read 1 and a single entry if unloading really
    // removed the module.
    m.Unload(); // the room goes (logged), then the module
    m.Load();
    m.Construct(services);
    m.Unload();
    m.Load();
    m.Construct(services);
    EXPECT_EQ(m.Ask(kKzTestConstructed).result, 1) << "a module kept loaded would count 3";
    EXPECT_EQ(m.Log(), "KzStage999Room();") << "only the last room's";
}

TEST_F(KzModuleInGame, ExceptionsOfAModuleReachTheTopLevelAsTheGamesOwn) {
    KzTestModule m;
    m.Construct(services);
    try {
        m.Ask(kKzTestExhaust, {64, 2});
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        // The module imports no Kz name from the game and so brings its own type information for
        // the exception. The cast succeeds only if the run time matches the two types across the
        // boundary.
        EXPECT_NE(dynamic_cast<const Kz::MemoryException*>(&error), nullptr);
        EXPECT_EQ(KzFatalText(error), "Memory Exception.");
    }
    try {
        m.Ask(kKzTestFatal);
        ADD_FAILURE() << "no exception";
    } catch (const Kz::Fatal& error) {
        // For a Kz::Fatal the text has two lines, the place and then the message.
        EXPECT_EQ(KzFatalText(error), "KzTestRoom\na module gave up");
    }
    // The module goes on working afterwards.
    void* block = reinterpret_cast<void*>(m.Ask(kKzTestAllocate, {64, 1}).result);
    EXPECT_NE(block, nullptr);
    KzPool::PoolFree(block);
}

// AllocateBlock of the module, each block released by the game.
TEST_F(KzModuleInGame, AllocateBlockKinds) {
    // What is expected of one request. Where made is false the result must be null and the other
    // expectations are not looked at. A false cleared means only that the contents are left
    // unchecked.
    struct Case {
        int64_t size;
        uint32_t kind;
        bool made;
        bool cleared;
        uint32_t ownFlags;
    };
    // Kind 0 comes from the pool unless the size is too large for it. Kinds 1 to 4 are allocations
    // of their own: 2 and 4 are cleared, 3 and 4 are locked. Other kinds, negative sizes and sizes
    // above kKzMostBlock are refused. The limit is widened to 64 bits before 1 is added, so the
    // sum cannot overflow.
    const Case cases[] = {
        {13, 0, true, true, 0},
        {13, 1, true, false, KzBlockHeader::kOwnAllocation},
        {13, 2, true, true, KzBlockHeader::kOwnAllocation},
        {13, 3, true, false, KzBlockHeader::kOwnAllocation | KzBlockHeader::kLocked},
        {13, 4, true, true, KzBlockHeader::kOwnAllocation | KzBlockHeader::kLocked},
        {0, 2, true, true, KzBlockHeader::kOwnAllocation},
        {40000, 0, true, true, KzBlockHeader::kOwnAllocation}, // more than a quarter of TheHeap's page
        {13, 5, false, false, 0},
        {13, 0xFFFFFFFFu, false, false, 0},
        {-1, 1, false, false, 0},
        {-1, 0, false, false, 0},
        {int64_t{kKzMostBlock} + 1, 2, false, false, 0},
    };
    KzTestModule m;
    m.Construct(services);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " kind " << c.kind);
        // A block of the same kind was there before and left bytes behind.
        if (c.made) {
            // Fresh memory is often zero anyway. Filling a block with 0xA5 and freeing it makes it
            // likely that the next request gets used memory, so that a missing clear is noticed.
            auto* used =
                reinterpret_cast<uint8_t*>(m.Ask(kKzTestAllocate, {intptr_t(c.size), c.kind}).result);
            std::memset(used, 0xA5, static_cast<size_t>(c.size));
            KzPool::PoolFree(used);
        }
        auto* block = reinterpret_cast<uint8_t*>(m.Ask(kKzTestAllocate, {intptr_t(c.size), c.kind}).result);
        EXPECT_EQ(block != nullptr, c.made);
        if (block == nullptr) {
            continue;
        }
        const KzBlockHeader header = iHeader(block);
        EXPECT_EQ(header.inUse, 1);
        // The header keeps the size as asked for, 13 and not a rounded 16.
        EXPECT_EQ(header.size, c.size);
        EXPECT_EQ(header.ownFlags, c.ownFlags);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        if (c.cleared) {
            size_t nonZero = 0;
            for (int64_t i = 0; i < c.size; ++i) {
                nonZero += block[i] != 0 ? 1 : 0;
            }
            EXPECT_EQ(nonZero, 0u);
        }
        // 13 rounds up to 16, and with 48 bytes of header that makes 64.
        if (c.kind >= 1 && c.size == 13) {
            // The system is asked for the size rounded up to 8 and the header.
            EXPECT_EQ(sizeof(KzBlockHeader) + header.capacity, 64u);
        }
        // The game frees blocks of every kind with this one call, the locked ones too.
        KzPool::PoolFree(block);
    }
}

TEST_F(KzModuleInGame, BlocksCrossBothWaysAndOutliveTheModule) {
    // Declared outside the inner scope, because these blocks have to outlast the module.
    std::vector<uint8_t*> kept;
    {
        KzTestModule m;
        m.Construct(services);
        // The game's blocks, released by the module.
        for (void* block :
             {::operator new(40), ::operator new(0x8000), KzPool::AllocateOwnBlock(24, true, true)}) {
            // 24 bytes is the smallest of the three sizes, so the fill stays inside each block.
            std::memset(block, 3, 24);
            m.Ask(kKzTestRelease, {KzWord(block)});
        }
        // The module's blocks of every kind, small and large: some released
        // by the game now, the others after the module is gone.
        for (uint32_t kind = 0; kind <= 4; ++kind) {
            for (const intptr_t size : {intptr_t{24}, intptr_t{0x6000}, intptr_t{100}}) {
                auto* block = reinterpret_cast<uint8_t*>(m.Ask(kKzTestAllocate, {size, kind}).result);
                ASSERT_NE(block, nullptr);
                std::memset(block, 7, static_cast<size_t>(size));
                if (size == 24) {
                    KzPool::PoolFree(block);
                } else {
                    kept.push_back(block);
                }
            }
        }
    } // the room, then the module and its heap, are gone
    for (uint8_t* block : kept) {
        // The fill must still be readable with the module gone, so no block may lie in memory that
        // went with it.
        EXPECT_EQ(block[0], 7);
        KzPool::PoolFree(block);
    }
}

} // namespace
