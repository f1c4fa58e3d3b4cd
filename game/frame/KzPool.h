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
// Pools lock internally, so any thread may allocate and release; a pool must
// not be closed while another thread still uses it.
//
// When a pool is closed (its destructor, e.g. when the scene module holding it
// is unloaded) its empty pages go back to the system and pages that still hold
// blocks are cut loose: they are freed when their last block is released.
//
// Under AddressSanitizer the pool poisons headers, free space and the slack
// between a block's size and its capacity, so overruns and use after release
// of pooled blocks are still reported; blocks of their own are plain system
// allocations that the sanitizer watches as usual. A double release aborts in
// every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

struct KzPoolPage;

struct KzBlockHeader {
    enum : std::uint32_t {
        kOwnAllocation = 1, // the block has its own system allocation
        kLocked = 2,        // the block was asked to be locked in memory
    };

    union {
        KzPoolPage* page; // owning pool page (pool blocks)
        void* systemBase; // start of the system allocation (own blocks)
    };
    KzBlockHeader* previous; // ring of the page's blocks in address order
    KzBlockHeader* next;
    std::int32_t inUse;     // 1 while in use, 0 once released
    std::uint32_t size;     // size the caller asked for
    std::uint32_t capacity; // usable bytes after the header (pool blocks)
    std::uint32_t ownFlags; // kOwnAllocation, kLocked
    std::uint64_t unused;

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

    // Returns empty pages to the system and cuts loose the pages that still
    // hold blocks. The pool stays usable afterwards.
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
    // Pages currently held, and blocks in use in them (own blocks not counted).
    std::uint32_t PageCount() const;
    std::uint32_t BlocksInUse() const;
    // Whether block lies in one of this pool's pages.
    bool Owns(const void* block) const;

private:
    void* AllocInPages(std::uint32_t need, std::size_t size);
    static void* TakeFromPage(KzPoolPage* page, std::uint32_t need, std::size_t size);
    KzPoolPage* NewPage();
    static void ReleaseInPage(KzBlockHeader* header);
    void DropPage(KzPoolPage* page);

    const char* name;
    std::uint32_t pageSize;
    KzPoolPage* firstPage = nullptr;
    KzPoolPage* lastPage = nullptr;
    mutable std::mutex lock;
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
