#include "game/frame/KzPool.h"

#include "game/frame/KzExceptions.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KZ_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KZ_POISON(p, n) ((void)(p), (void)(n))
#define KZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// A page: this record, then pageSize bytes of blocks, each after its header.
struct alignas(16) KzPoolPage {
    KzPool* pool;         // null once the pool has closed and cut it loose
    KzPoolPage* previous; // the pool's page list
    KzPoolPage* next;
    KzBlockHeader* first;      // lowest block of the ring
    KzBlockHeader* firstFree;  // lowest free block, null when none
    std::uint32_t largestFree; // no free block is larger (exact after a failed search)
    std::uint32_t used;        // blocks in use
};

namespace {

constexpr std::uint32_t kHeader = sizeof(KzBlockHeader);
constexpr std::uint32_t kMinimum = 16;
// Larger requests are refused: the header records sizes in 32 bits.
constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max() - 4096;

std::uint32_t RoundUp16(std::size_t n) {
    return static_cast<std::uint32_t>((n + 15) & ~std::size_t{15});
}

// Headers stay poisoned while no pool operation is looking at them.
KzBlockHeader* Open(KzBlockHeader* h) {
    KZ_UNPOISON(h, kHeader);
    return h;
}
void Seal(KzBlockHeader* h) {
    KZ_POISON(h, kHeader);
}

// A copy of a header read without opening it. Another thread's merge may open
// and seal a neighbour's header under its pool's lock at any moment, so a
// release must not change the poisoning before it holds that lock; the fields
// it reads first belong to the released block alone while it is in use.
#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address")))
#endif
KzBlockHeader
Peek(const KzBlockHeader* h) {
    KzBlockHeader copy;
    const volatile unsigned char* from = reinterpret_cast<const volatile unsigned char*>(h);
    unsigned char* to = reinterpret_cast<unsigned char*>(&copy);
    for (std::uint32_t i = 0; i < kHeader; ++i) {
        to[i] = from[i];
    }
    return copy;
}

// The payload a caller may touch is [0, size); the rest of the capacity and
// all free space are poisoned.
void ShowPayload(KzBlockHeader* h) {
    KZ_UNPOISON(h->Data(), h->size);
    KZ_POISON(static_cast<char*>(h->Data()) + h->size, h->capacity - h->size);
}
void HidePayload(KzBlockHeader* h) {
    KZ_POISON(h->Data(), h->capacity);
}

// The failure seam: allocations left before the injected failure (negative:
// none armed), whether it stays, and whether it has happened.
std::atomic<int> allocationsLeft{-1};
std::atomic<bool> failuresPersist{true};
std::atomic<bool> failureFired{false};

bool InjectFailure() {
    int left = allocationsLeft.load();
    while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left != 0) {
        return false;
    }
    failureFired.store(true);
    if (!failuresPersist.load()) {
        int zero = 0;
        allocationsLeft.compare_exchange_strong(zero, -1);
    }
    return true;
}

// Memory from the system, or a Kz::MemoryException.
void* SystemAlloc(std::size_t bytes, std::size_t alignment) {
    void* memory = InjectFailure() ? nullptr
                   : alignment > 16
                       ? std::aligned_alloc(alignment, (bytes + alignment - 1) & ~(alignment - 1))
                       : std::malloc(bytes);
    if (memory == nullptr) {
        throw Kz::MemoryException();
    }
    return memory;
}

[[noreturn]] void Abort(const char* why) {
    std::fprintf(stderr, "KzPool: %s\n", why);
    std::abort();
}

} // namespace

KzBlockHeader* KzBlockHeader::Of(void* block) {
    return static_cast<KzBlockHeader*>(block) - 1;
}

KzPool::~KzPool() {
    Close();
}

void* KzPool::PoolAlloc(std::size_t size, bool zero) {
    if (size > LargeBlockLimit() || pageSize < kHeader + kMinimum) {
        return AllocateOwnBlock(size, zero, false);
    }
    const std::uint32_t need = size == 0 ? kMinimum : RoundUp16(size);
    void* block;
    {
        const std::lock_guard<std::mutex> guard(lock);
        block = AllocInPages(need, size);
    }
    if (zero) {
        std::memset(block, 0, size);
    }
    return block;
}

void* KzPool::AllocInPages(std::uint32_t need, std::size_t size) {
    for (KzPoolPage* page = firstPage;; page = page->next) {
        if (page == nullptr) {
            page = NewPage();
        }
        if (void* block = TakeFromPage(page, need, size)) {
            return block;
        }
    }
}

namespace {

// The lowest free block at or after from in the page, or null.
KzBlockHeader* NextFree(KzPoolPage* page, KzBlockHeader* from) {
    for (KzBlockHeader* h = from;;) {
        Open(h);
        KzBlockHeader* const following = h->next;
        const bool free = h->inUse == 0;
        Seal(h);
        if (free)
            return h;
        if (following == page->first)
            return nullptr;
        h = following;
    }
}

} // namespace

void* KzPool::TakeFromPage(KzPoolPage* page, std::uint32_t need, std::size_t size) {
    if (page->largestFree < need) {
        return nullptr;
    }
    // First fit, starting at the page's lowest free block.
    std::uint32_t largest = 0;
    for (KzBlockHeader* h = page->firstFree; h != nullptr;) {
        Open(h);
        if (h->inUse == 0 && h->capacity > largest)
            largest = h->capacity;
        if (h->inUse == 0 && h->capacity >= need) {
            if (h->capacity - need >= kHeader + kMinimum) {
                // Split: the rest becomes a free block after this one.
                auto* rest = reinterpret_cast<KzBlockHeader*>(static_cast<char*>(h->Data()) + need);
                KZ_UNPOISON(rest, kHeader);
                *rest = KzBlockHeader{};
                rest->page = page;
                rest->capacity = h->capacity - need - kHeader;
                rest->previous = h;
                rest->next = Open(h->next);
                h->next->previous = rest;
                if (h->next != h)
                    Seal(h->next);
                h->next = rest;
                h->capacity = need;
                Seal(rest);
            }
            h->inUse = 1;
            h->size = static_cast<std::uint32_t>(size);
            h->ownFlags = 0;
            ++page->used;
            ShowPayload(h);
            KzBlockHeader* const following = h->next;
            Seal(h);
            if (page->firstFree == h) {
                page->firstFree = following == page->first ? nullptr : NextFree(page, following);
            }
            return h->Data();
        }
        KzBlockHeader* const following = h->next;
        Seal(h);
        h = following == page->first ? nullptr : following;
    }
    page->largestFree = largest;
    return nullptr;
}

KzPoolPage* KzPool::NewPage() {
    void* memory = SystemAlloc(sizeof(KzPoolPage) + pageSize, 16);
    auto* page = new (memory) KzPoolPage{this, lastPage, nullptr, nullptr, nullptr, pageSize - kHeader, 0};
    auto* h = reinterpret_cast<KzBlockHeader*>(page + 1);
    *h = KzBlockHeader{};
    h->page = page;
    h->previous = h;
    h->next = h;
    h->capacity = pageSize - kHeader;
    page->first = h;
    page->firstFree = h;
    HidePayload(h);
    Seal(h);
    (lastPage != nullptr ? lastPage->next : firstPage) = page;
    lastPage = page;
    return page;
}

void KzPool::DropPage(KzPoolPage* page) {
    (page->previous != nullptr ? page->previous->next : firstPage) = page->next;
    (page->next != nullptr ? page->next->previous : lastPage) = page->previous;
    page->previous = page->next = nullptr;
}

void* KzPool::AllocateOwnBlock(std::size_t size, bool zero, bool lock, std::size_t alignment) {
    if (alignment < 16 || (alignment & (alignment - 1)) != 0 || size > kLargest || alignment > 4096) {
        throw Kz::MemoryException();
    }
    // The header sits right before the aligned payload.
    const std::size_t lead = (kHeader + alignment - 1) & ~(alignment - 1);
    const std::size_t rounded = (size + 7) & ~std::size_t{7};
    void* base = SystemAlloc(lead + rounded, alignment);
    auto* h = reinterpret_cast<KzBlockHeader*>(static_cast<char*>(base) + lead - kHeader);
    *h = KzBlockHeader{};
    h->systemBase = base;
    h->inUse = 1;
    h->size = static_cast<std::uint32_t>(size);
    h->capacity = static_cast<std::uint32_t>(rounded);
    h->ownFlags = KzBlockHeader::kOwnAllocation | (lock ? KzBlockHeader::kLocked : 0u);
    if (zero) {
        std::memset(h->Data(), 0, size);
    }
    return h->Data();
}

void KzPool::FailSystemAllocationsAfter(int n, bool persistent) {
    failuresPersist.store(persistent);
    failureFired.store(false);
    allocationsLeft.store(n < 0 ? -1 : n);
}

bool KzPool::SystemFailureFired() {
    return failureFired.load();
}

void KzPool::PoolFree(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    KzBlockHeader* const h = KzBlockHeader::Of(block);
    const KzBlockHeader seen = Peek(h);
    if (seen.inUse != 1) {
        Abort("block released twice or not from a pool");
    }
    if ((seen.ownFlags & KzBlockHeader::kOwnAllocation) != 0) {
        // Locking is advisory and never done, so there is nothing to unlock.
        Open(h)->inUse = 0;
        std::free(seen.systemBase);
        return;
    }
    // Pages cut loose by their closed pool share one lock: blocks on them may
    // still be released from several threads.
    KzPool* const pool = seen.page->pool;
    if (pool == nullptr) {
        static std::mutex loosePages;
        const std::lock_guard<std::mutex> guard(loosePages);
        ReleaseInPage(Open(h));
        return;
    }
    const std::lock_guard<std::mutex> guard(pool->lock);
    ReleaseInPage(Open(h));
}

namespace {

bool IsFree(KzBlockHeader* h) {
    const bool free = Open(h)->inUse == 0;
    Seal(h);
    return free;
}

// low (free, header open) takes in its free successor high, whose header
// becomes part of low's free space.
void Absorb(KzBlockHeader* low, KzBlockHeader* high) {
    KzBlockHeader* const after = Open(high)->next;
    low->capacity += kHeader + high->capacity;
    low->next = after;
    if (after == low) {
        low->previous = low;
    } else {
        Open(after)->previous = low;
        Seal(after);
    }
    Seal(high);
}

} // namespace

void KzPool::ReleaseInPage(KzBlockHeader* block) {
    KzPoolPage* const page = block->page;
    block->inUse = 0;
    HidePayload(block);
    // Merge with the free neighbours in address order; the ring wraps at first.
    if (block->next != page->first && IsFree(block->next)) {
        Absorb(block, block->next);
    }
    if (block != page->first && IsFree(block->previous)) {
        KzBlockHeader* const previous = Open(block->previous);
        Absorb(previous, block);
        block = previous;
    }
    if (block->capacity > page->largestFree) {
        page->largestFree = block->capacity;
    }
    if (page->firstFree == nullptr || block < page->firstFree) {
        page->firstFree = block;
    }
    Seal(block);
    if (--page->used == 0) {
        if (page->pool != nullptr) {
            page->pool->DropPage(page);
        }
        std::free(page);
    }
}

void KzPool::Close() noexcept {
    const std::lock_guard<std::mutex> guard(lock);
    for (KzPoolPage* page = firstPage; page != nullptr;) {
        KzPoolPage* const following = page->next;
        page->previous = page->next = nullptr;
        if (page->used == 0) {
            std::free(page);
        } else {
            page->pool = nullptr;
        }
        page = following;
    }
    firstPage = lastPage = nullptr;
}

std::uint32_t KzPool::PageCount() const {
    const std::lock_guard<std::mutex> guard(lock);
    std::uint32_t n = 0;
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next)
        ++n;
    return n;
}

std::uint32_t KzPool::BlocksInUse() const {
    const std::lock_guard<std::mutex> guard(lock);
    std::uint32_t n = 0;
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next)
        n += page->used;
    return n;
}

bool KzPool::Owns(const void* block) const {
    const std::lock_guard<std::mutex> guard(lock);
    const char* const p = static_cast<const char*>(block);
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next) {
        const char* const start = reinterpret_cast<const char*>(page + 1);
        if (p > start && p < start + pageSize)
            return true;
    }
    return false;
}
