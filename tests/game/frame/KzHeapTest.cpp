// The global operators over TheHeap, and blocks crossing between the program
// and a module that carries its own copy of the heap.
#include "game/frame/KzExceptions.h"
#include "game/frame/KzHeap.h"
#include "platform/modules/PlatModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// Only the address of this function matters: it lies in the program's own image, so
// PlatModuleFolder can tell which folder to load the module from.
int LocalMarker() {
    return 1;
}

struct HeapModule {
    HeapModule() {
        const std::string path =
            PlatModuleFolder(reinterpret_cast<const void*>(&LocalMarker)) + "/KZHEAPTEST.so";
        // A fatal ASSERT cannot be used in a constructor, so a failed load is only recorded here
        // and the tests check a pointer before they call through it.
        EXPECT_TRUE(module.Open(path)) << module.LastError();
        New = module.Function<void* (*)(std::size_t)>("HeapTestNew");
        Delete = module.Function<void (*)(void*)>("HeapTestDelete");
        Owns = module.Function<bool (*)(const void*)>("HeapTestOwns");
        Heap = module.Function<const void* (*)()>("HeapTestHeap");
        Exhaust = module.Function<void (*)()>("HeapTestExhaust");
        EXPECT_NE(Exhaust, nullptr);
    }
    PlatModule module;
    void* (*New)(std::size_t) = nullptr;
    void (*Delete)(void*) = nullptr;
    bool (*Owns)(const void*) = nullptr;
    const void* (*Heap)() = nullptr;
    void (*Exhaust)() = nullptr;
};

TEST(KzHeap, GlobalNewTakesBlocksFromTheHeap) {
    auto* small = new std::int64_t[4]{1, 2, 3, 4};
    EXPECT_TRUE(TheHeap().Owns(small));
    // 0x4001 is 16385 bytes, one more than 0x4000. Such a block gets an allocation of its own, so
    // no page of the heap contains it and Owns says no.
    void* large = ::operator new(0x4001);
    EXPECT_FALSE(TheHeap().Owns(large)) << "more than a quarter page";
    EXPECT_EQ(KzBlockHeader::Of(large)->ownFlags, KzBlockHeader::kOwnAllocation);
    delete[] small;
    ::operator delete(large);
    delete static_cast<int*>(nullptr);
}

TEST(KzHeap, OverAlignedNewIsAligned) {
    // An alignment of 128 is above what plain new promises, so this expression goes through the
    // operator new overload that takes an alignment.
    struct alignas(128) Wide {
        char bytes[128];
    };
    auto* w = new Wide;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 128, 0u);
    delete w;
}

TEST(KzHeap, ExhaustedNewThrowsMemoryException) {
    // With 0 the very next system allocation fails. The size 0x8000 is too large for a page, so no
    // free block already in the heap can serve it instead.
    KzPool::FailSystemAllocationsAfter(0);
    bool thrown = false;
    // Called as functions: new-expressions whose result goes unused may be
    // left out by the optimiser.
    try {
        ::operator delete(::operator new(0x8000));
    } catch (const Kz::MemoryException&) {
        thrown = true;
    }
    void* none = ::operator new(0x8000, std::nothrow);
    // Allocation is restored before the expectations run, since a failing one builds its message
    // through the same global new.
    KzPool::FailSystemAllocationsAfter(-1);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(none, nullptr);
}

TEST(KzHeap, ModuleCarriesItsOwnHeap) {
    HeapModule m;
    ASSERT_NE(m.Heap, nullptr);
    EXPECT_NE(m.Heap(), static_cast<const void*>(&TheHeap()));
    void* block = m.New(64);
    EXPECT_TRUE(m.Owns(block));
    EXPECT_FALSE(TheHeap().Owns(block));
    m.Delete(block);
}

TEST(KzHeap, HostReleasesModuleBlocks) {
    HeapModule m;
    ASSERT_NE(m.New, nullptr);
    // 13 bytes come from a page of the module's heap and 0x8000 bytes from an allocation of their
    // own, so both ways of releasing are covered.
    for (const std::size_t size : {std::size_t{13}, std::size_t{0x8000}}) {
        auto* block = static_cast<char*>(m.New(size));
        std::memset(block, 7, size);
        delete[] block;
    }
    void* a = m.New(100);
    // While b is in use the module's heap cannot become empty, so a waits there for the next
    // request of its size.
    void* b = m.New(100);
    delete[] static_cast<char*>(a);
    EXPECT_EQ(m.New(100), a) << "the freed block went back to the module's page";
    delete[] static_cast<char*>(a);
    m.Delete(b);
}

TEST(KzHeap, ModuleReleasesHostBlocks) {
    HeapModule m;
    ASSERT_NE(m.Delete, nullptr);
    auto* small = new char[40];
    auto* large = new char[0x8000];
    m.Delete(small);
    m.Delete(large);
    auto* again = new char[40];
    EXPECT_EQ(again, small) << "the freed block went back to the host's page";
    delete[] again;
}

TEST(KzHeap, BlockOutlivesItsModule) {
    // Declared outside the scope so that the block is still in use when the module's heap closes;
    // its page must stay valid until the delete below.
    void* kept;
    {
        HeapModule m;
        ASSERT_NE(m.New, nullptr);
        kept = m.New(48);
        std::memset(kept, 1, 48);
    } // module unloaded, its heap closed
    delete[] static_cast<char*>(kept);
}

TEST(KzHeap, ModuleMemoryExceptionReachesTheHost) {
    // The module stays loaded until the exception has been caught and destroyed, because m
    // outlives the EXPECT_THROW statement.
    HeapModule m;
    ASSERT_NE(m.Exhaust, nullptr);
    EXPECT_THROW(m.Exhaust(), Kz::MemoryException);
}

} // namespace
