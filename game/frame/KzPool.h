// Named memory pools of fixed pages, one pool per class, and "TheHeap" behind
// the global allocation operators.
//
// Every block, whether it lies in a pool page or has its own system
// allocation, follows a KzBlockHeader. The header keeps the same fields in the
// same order everywhere; with 64-bit pointers it is 48 bytes, which also keeps
// every block 16-byte aligned. Because a block describes itself, one release
// routine (KzPool::PoolFree) frees any block, whichever copy of the pool code
// made it: the game and each scene module link their own copy of the pools
// (and of TheHeap), and either side may release the other's blocks.
//
// A pool hands out first fit from its pages; a block of more than a quarter
// page gets its own system allocation. Exhaustion, or a request the system
// refuses, throws Kz::MemoryException.
//
// The common small sizes stay out of any search. A released block of up to
// kSmallHole bytes is not merged at once: it waits in a list of its exact
// size, and a small request takes the latest released block of the smallest
// listed size that fits, touching nothing but that block. Everything else is
// merged with its free neighbours at once, into holes between blocks. Holes
// of up to kSmallHole bytes sit in lists by size as well. One hole, the rest
// of the newest page at first, is being cut from the front: a small request
// that no listed block or hole serves takes its block from there. The other
// holes sit in a tree ordered by address that knows the largest hole below
// each node: any other request takes the lowest-addressed hole that fits (the
// one being cut included), found in logarithmic time. Before a pool asks for
// a new page it merges the released blocks still waiting and looks again.
// Lists and tree keep their links in the blocks' own free space.
//
// A page with no block in use is kept as a spare for the next page the pool
// needs, and a pool never holds more pages than at its busiest. Up to
// kIdlePages pages whose last block in use was released keep their released
// blocks listed for reuse instead (a small pool that empties and fills again
// then reads nothing else); any further such page is set aside, and becomes a
// spare before the pool next hands out a block. Pages set aside one by one
// have their blocks taken out of the lists and the tree; once as many are set
// aside as the pool has pages with blocks in use, the pool files again what
// those pages hold instead, and every other page becomes a spare as it
// stands, without being read. When the pool's last block in use is released,
// every page becomes a spare the same way, and the next blocks are cut from
// whole pages again. None of this shows: blocks in use, pages in use and the
// double-release check are the same whether a released block waits or not.
// When a pool is closed (its destructor, e.g. when the scene module holding
// it is unloaded) the pages without blocks in use go back to the system and
// pages that still hold blocks are cut loose: they are freed when their last
// block is released.
//
// Pools lock internally, so any thread may allocate and release; a pool must
// not be closed while another thread still uses it. While the process has a
// single thread, the small requests and releases that need no search, merge
// or change of page are done without the lock in a few instructions.
//
// Under AddressSanitizer the pool poisons headers, free space and the slack
// between a block's size and its capacity, so overruns and use after release
// of pooled blocks are still reported; blocks of their own are plain system
// allocations that the sanitizer watches as usual. A double release aborts in
// every build.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define KZ_KNOWS_SINGLE_THREADED 1
#endif

struct KzPoolPage;

// The lock of a pool, held for a few dozen instructions at a time: one atomic
// exchange takes it and a plain store releases it; a waiter spins briefly,
// then yields its time slice between tries. While the process has a single
// thread nothing can contend, and the lock is left alone: only that thread
// can start a second one, and never while it holds the lock.
class KzPoolLock {
public:
    void lock() noexcept {
        if (!OnlyThread() && held.exchange(true, std::memory_order_acquire))
            Wait();
    }
    void unlock() noexcept {
        if (!OnlyThread())
            held.store(false, std::memory_order_release);
    }
    // Whether the process has a single thread.
    static bool OnlyThread() noexcept {
#if KZ_KNOWS_SINGLE_THREADED
        return __libc_single_threaded != 0;
#else
        return false;
#endif
    }

private:
    void Wait() noexcept;
    std::atomic<bool> held{false};
};

struct KzBlockHeader {
    enum : std::uint32_t {
        kOwnAllocation = 1, // the block has its own system allocation
        kLocked = 2,        // the block was asked to be locked in memory
    };
    enum : std::int32_t {
        kFree = 0,     // a hole, or part of one
        kInUse = 1,    // a caller's
        kReleased = 2, // released, waiting unmerged in its pool's lists
    };

    union {
        KzPoolPage* page; // owning pool page (pool blocks)
        void* systemBase; // start of the system allocation (own blocks)
    };
    KzBlockHeader* previous; // ring of the page's blocks in address order
    KzBlockHeader* next;
    std::int32_t inUse;     // kInUse while a caller has it, else kFree or kReleased
    std::uint32_t size;     // size the caller asked for
    std::uint32_t capacity; // usable bytes after the header (pool blocks)
    std::uint32_t ownFlags; // kOwnAllocation, kLocked
    // Pool blocks: whether the neighbours in the page's address order are
    // holes (0 where the ring wraps), so that a merge next to blocks in use
    // need not read their headers.
    std::uint8_t previousFree;
    std::uint8_t nextFree;
    std::uint8_t reserved[6];

    void* Data() { return this + 1; }
    // The header of a block handed out by a pool or AllocateOwnBlock.
    static KzBlockHeader* Of(void* block);
};
static_assert(sizeof(KzBlockHeader) % 16 == 0, "blocks stay 16-byte aligned");

class KzPool {
public:
    // name is kept by pointer and must outlive the pool (a literal).
    constexpr KzPool(const char* name, std::uint32_t pageSize) noexcept
        : name(name), pageSize(pageSize & ~std::uint32_t{15}) {}
    ~KzPool();
    KzPool(const KzPool&) = delete;
    KzPool& operator=(const KzPool&) = delete;

    // A block of at least size bytes, not cleared unless zero is set.
    // Throws Kz::MemoryException.
    void* PoolAlloc(std::size_t size, bool zero = false);

    // The one release routine: frees a pool block (into whichever pool page
    // it came from) or a block of its own. Null is ignored. Releasing a block
    // twice is a program fault and aborts.
    static void PoolFree(void* block) noexcept;

    // A block with its own system allocation and the standard header (flags
    // kOwnAllocation, plus kLocked when lock is set; locking is advisory and
    // not performed). The system is asked for the size rounded up to 8 plus
    // the header: 64 bytes for 13. alignment is a power of two from 16 to
    // 4096. Throws Kz::MemoryException.
    static void* AllocateOwnBlock(std::size_t size, bool zero, bool lock, std::size_t alignment = 16);

    // Returns the spare pages to the system and cuts loose the pages that
    // still hold blocks. The pool stays usable afterwards.
    void Close() noexcept;

    // Test seam: after n more successful system allocations (pages and own
    // blocks) the next one fails as if memory were exhausted: only that one
    // (transient), or it and every one after it (persistent, the default); a
    // negative n switches failures off. SystemFailureFired tells whether an
    // injected failure has happened since the seam was last set.
    static void FailSystemAllocationsAfter(int n, bool persistent = true);
    static bool SystemFailureFired();

    const char* Name() const { return name; }
    std::uint32_t PageSize() const { return pageSize; }
    // Requests above this many bytes get their own allocation.
    std::uint32_t LargeBlockLimit() const { return pageSize / 4; }
    // Pages holding blocks in use, and those blocks (own blocks not counted).
    std::uint32_t PageCount() const;
    std::uint32_t BlocksInUse() const;
    // Whether block lies in one of this pool's pages (pages set aside to
    // become spares are none of them).
    bool Owns(const void* block) const;
    // Test seam: whether every hole and every released block is filed once,
    // where its size says; the tree keeps its order, priorities, parents and
    // largest capacities; every block knows which neighbours are free; and
    // the pages' counts of blocks in use are right.
    bool FilingIsConsistent() const;

    // Released blocks and holes up to this capacity are listed by size.
    static constexpr std::uint32_t kSmallHole = 1024;
    // Pages left with released blocks but none in use that keep them listed.
    static constexpr std::uint32_t kIdlePages = 4;

private:
    static constexpr int kSmallSizes = kSmallHole / 16;

    // Blocks listed by exact capacity, 16 to kSmallHole, the latest first.
    struct SizeLists {
        KzBlockHeader* heads[kSmallSizes] = {}; // capacity 16 (i + 1)
        std::uint64_t listed = 0;               // bit i: heads[i] is not empty
        void Push(KzBlockHeader* block, std::uint32_t capacity);
        void Remove(KzBlockHeader* block, std::uint32_t capacity);
        // Takes the head of list i, which is not empty.
        KzBlockHeader* Pop(int i);
        // The list of the smallest listed capacity of at least need, or -1.
        int Fitting(std::uint32_t need) const;
    };

    void* AllocSmall(std::uint32_t need, std::size_t size);
    void* AllocLocked(std::uint32_t need, std::size_t size);
    void* AllocInPages(std::uint32_t need, std::size_t size);
    bool CutsFront(std::uint32_t need) const;
    KzBlockHeader* TakeReleased(int list);
    void* AllocSearched(std::uint32_t need, std::size_t size);
    void* HandOut(KzBlockHeader* h, std::size_t size);
    void* Reuse(int list, std::uint32_t need, std::size_t size);
    void* Carve(KzBlockHeader* hole, bool filed, std::uint32_t need, std::size_t size);
    void* CutFront(std::uint32_t need, std::size_t size);
    void MergeReleased();
    // The filing of holes in the lists and the tree, by the capacity each was
    // or is to be filed with.
    KzBlockHeader* FindHole(std::uint32_t need) const;
    void File(KzBlockHeader* hole, std::uint32_t capacity);
    void Unfile(KzBlockHeader* hole, std::uint32_t capacity);
    void Refile(KzBlockHeader* from, std::uint32_t fromCapacity, KzBlockHeader* to, std::uint32_t capacity);
    KzPoolPage* NewPage();
    static void FreeOwnBlock(KzBlockHeader* header, void* systemBase) noexcept;
    static void ReleaseLocked(KzBlockHeader* header, KzPoolPage* page) noexcept;
    static void ReleaseInPage(KzBlockHeader* header);
    bool Park(KzBlockHeader* block, KzPoolPage* page);
    void Wait(KzBlockHeader* block, std::uint32_t capacity);
    static void Merge(KzBlockHeader* header);
    void BecomeIdle(KzPoolPage* page);
    void LeaveIdle(KzPoolPage* page);
    void Reclaim(KzPoolPage* page);
    void Unlist(KzPoolPage* page);
    void Settle();
    void FileAfresh();
    void Restart();
    void Forget();
    void DropPage(KzPoolPage* page);

    const char* name;
    std::uint32_t pageSize;
    KzPoolPage* firstPage = nullptr;
    KzPoolPage* lastPage = nullptr;
    KzPoolPage* sparePages = nullptr;    // emptied pages, linked through next
    SizeLists released;                  // released small blocks, not merged yet
    SizeLists smallHoles;                // holes of up to kSmallHole bytes
    KzBlockHeader* largeHoles = nullptr; // root of the tree of larger holes
    KzBlockHeader* carve = nullptr;      // the hole being cut, in neither
    KzPoolPage* setAside = nullptr;      // emptied pages beyond kIdlePages, linked through next
    std::uint32_t setAsideCount = 0;     // pages set aside
    std::uint32_t pageCount = 0;         // pages in the page list
    std::uint32_t idlePages = 0;         // pages with released blocks and none in use
    mutable KzPoolLock lock;
};

// The pool behind the global operators: "TheHeap", page 0x10000. This copy of
// the game frame's own; it lives until program exit or module unload.
KzPool& TheHeap();

// Allocation through TheHeap; used by the global operators (see KzHeap.h).
// Still works after TheHeap has closed at exit (blocks of their own then).
void* KzHeapAlloc(std::size_t size, std::size_t alignment = 16);

// Gives a class the allocation operators of a pool: its objects are made in
// the pool and released by the one release routine.
#define KZ_POOL_OPERATORS(pool)                                                                              \
    static void* operator new(std::size_t size) {                                                            \
        return (pool).PoolAlloc(size);                                                                       \
    }                                                                                                        \
    static void operator delete(void* block) noexcept {                                                      \
        KzPool::PoolFree(block);                                                                             \
    }
