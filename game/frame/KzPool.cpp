#include "game/frame/KzPool.h"

#include "game/frame/KzExceptions.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KZ_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KZ_POISON(p, n) ((void)(p), (void)(n))
#define KZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// The few steps of the common allocation and release, built into PoolAlloc
// and PoolFree themselves.
#define KZ_HOT [[gnu::always_inline]] inline

// A page: this record, then pageSize bytes of blocks, each after its header.
struct alignas(16) KzPoolPage {
    KzPool* pool;         // null once the pool has closed and cut it loose
    KzPoolPage* previous; // the pool's page list
    KzPoolPage* next;
    KzBlockHeader* first; // lowest block of the ring
    std::uint32_t used;   // blocks in use
    bool idle;            // kept with no block in use and some released blocks waiting
};

namespace {

constexpr std::uint32_t kHeader = sizeof(KzBlockHeader);
constexpr std::uint32_t kMinimum = 16;
// How far ahead of the hole being cut its memory is asked for.
constexpr std::uint32_t kCutAhead = 256;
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

// What a release reads of its block's header before it holds any lock: the
// fields that belong to the block alone while it is in use. Another thread's
// merge may open and seal a neighbour's header under its pool's lock at any
// moment, so under the sanitizer the release must not change the poisoning
// before it holds that lock, and reads the fields without opening them.
struct Seen {
    std::int32_t inUse;
    std::uint32_t ownFlags;
    void* owner; // the page, or the system base of an own block
};
#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address")))
#endif
Seen
Peek(const KzBlockHeader* h) {
    const volatile KzBlockHeader* v = h;
    return {v->inUse, v->ownFlags, v->systemBase};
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

// Writes the header of a new block of a page (open) field by field. Copying a
// cleared header instead compiles into a string store, which a read of that
// header soon after must wait for; the next cut reads it at once.
void Begin(KzBlockHeader* h, KzPoolPage* page, KzBlockHeader* previous, KzBlockHeader* next,
           std::int32_t state, std::uint32_t capacity) {
    h->page = page;
    h->previous = previous;
    h->next = next;
    h->inUse = state;
    h->size = 0;
    h->capacity = capacity;
    h->ownFlags = 0;
    h->previousFree = h->nextFree = 0;
    std::memset(h->reserved, 0, sizeof h->reserved);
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

void KzPoolLock::Wait() noexcept {
    int spins = 0;
    do {
        while (held.load(std::memory_order_relaxed)) {
            if (++spins > 64)
                std::this_thread::yield();
        }
    } while (held.exchange(true, std::memory_order_acquire));
}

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
    // With a single thread nothing else can hold the lock, and the most
    // frequent requests are served here without it in a few instructions,
    // unless pages set aside are to become spares first.
    void* block = KzPoolLock::OnlyThread() && setAside == nullptr ? AllocSmall(need, size) : nullptr;
    if (block == nullptr) [[unlikely]] {
        block = AllocLocked(need, size);
    }
    if (zero) {
        std::memset(block, 0, size);
    }
    return block;
}

namespace {

// The links of a hole, kept at the start of its free space: small holes in a
// doubly linked list of their size, large ones as a node of the tree. Fields
// are 8 bytes wide, each read and written on its own: the sanitizer opens and
// seals exactly the field touched. The head of a list knows it is the head
// by the list itself: its previous link is never written nor read, so that
// taking the head touches nothing but that block.
struct SmallLinks {
    KzBlockHeader* previous;
    KzBlockHeader* next;
};
struct TreeNode {
    KzBlockHeader* left; // lower addresses
    KzBlockHeader* right;
    KzBlockHeader* parent;
    std::uint64_t capacity; // the hole's own
    std::uint64_t largest;  // the largest capacity in this subtree
    std::uint64_t priority; // no child's is higher
};
static_assert(sizeof(SmallLinks) <= kMinimum && sizeof(TreeNode) <= KzPool::kSmallHole);

template <class Links> Links* LinksOf(KzBlockHeader* h) {
    return std::launder(static_cast<Links*>(h->Data()));
}
template <class Links, class Field> Field Get(KzBlockHeader* h, Field Links::*field) {
    Field* const at = &(LinksOf<Links>(h)->*field);
    KZ_UNPOISON(at, sizeof(Field));
    const Field value = *at;
    KZ_POISON(at, sizeof(Field));
    return value;
}
template <class Links, class Field> void Set(KzBlockHeader* h, Field Links::*field, Field value) {
    Field* const at = &(LinksOf<Links>(h)->*field);
    KZ_UNPOISON(at, sizeof(Field));
    *at = value;
    KZ_POISON(at, sizeof(Field));
}
template <class Links> void Make(KzBlockHeader* h, const Links& links) {
    KZ_UNPOISON(h->Data(), sizeof(Links));
    new (h->Data()) Links(links);
    KZ_POISON(h->Data(), sizeof(Links));
}

int SmallIndex(std::uint32_t capacity) {
    return static_cast<int>(capacity / 16) - 1;
}

// Tells block h (header closed) whether a neighbour is free.
void Tell(KzBlockHeader* h, std::uint8_t KzBlockHeader::*side, bool free) {
    Open(h)->*side = free ? 1 : 0;
    Seal(h);
}

std::uint32_t CapacityOf(KzBlockHeader* h) {
    const std::uint32_t capacity = Open(h)->capacity;
    Seal(h);
    return capacity;
}

// The tree of large holes is a treap: ordered by address, and a heap on a
// priority hashed from the address a hole was first filed at, which keeps it
// balanced with high probability whatever the order of releases. A hole that
// shrinks from the front or grows keeps its node's priority and place, and
// only the largest capacities above it that change are worked out again.
std::uint64_t NewPriority(const KzBlockHeader* h) {
    return (reinterpret_cast<std::uintptr_t>(h) >> 4) * 0x9E3779B97F4A7C15u;
}
std::uint64_t Largest(KzBlockHeader* h) {
    return h == nullptr ? 0 : Get(h, &TreeNode::largest);
}
KzBlockHeader* Left(KzBlockHeader* h) {
    return Get(h, &TreeNode::left);
}
KzBlockHeader* Right(KzBlockHeader* h) {
    return Get(h, &TreeNode::right);
}
KzBlockHeader* Parent(KzBlockHeader* h) {
    return Get(h, &TreeNode::parent);
}
// Makes child (or null) the left or right child of t.
void Adopt(KzBlockHeader* t, KzBlockHeader* TreeNode::*side, KzBlockHeader* child) {
    Set(t, side, child);
    if (child != nullptr)
        Set(child, &TreeNode::parent, t);
}
// h's largest capacity from its own and its children's.
std::uint64_t LargestBelow(KzBlockHeader* h) {
    return std::max({Get(h, &TreeNode::capacity), Largest(Left(h)), Largest(Right(h))});
}
void Update(KzBlockHeader* h) {
    Set(h, &TreeNode::largest, LargestBelow(h));
}
// Works out the largest capacities from h up, as far as they change.
void UpdateUpwards(KzBlockHeader* h) {
    for (; h != nullptr; h = Parent(h)) {
        const std::uint64_t largest = LargestBelow(h);
        if (largest == Get(h, &TreeNode::largest))
            return;
        Set(h, &TreeNode::largest, largest);
    }
}
// The same after a capacity at h grew to `capacity`: no sibling need be read.
void RaiseUpwards(KzBlockHeader* h, std::uint64_t capacity) {
    for (; h != nullptr && Get(h, &TreeNode::largest) < capacity; h = Parent(h))
        Set(h, &TreeNode::largest, capacity);
}

// Splits tree t into the holes below `at` and the rest, each with no parent.
void Split(KzBlockHeader* t, const KzBlockHeader* at, KzBlockHeader*& below, KzBlockHeader*& rest) {
    if (t == nullptr) {
        below = rest = nullptr;
        return;
    }
    KzBlockHeader* part;
    if (t < at) {
        Split(Right(t), at, part, rest);
        Adopt(t, &TreeNode::right, part);
        below = t;
    } else {
        Split(Left(t), at, below, part);
        Adopt(t, &TreeNode::left, part);
        rest = t;
    }
    Set(t, &TreeNode::parent, static_cast<KzBlockHeader*>(nullptr));
    Update(t);
}

// Joins two trees whose holes all lie below (low) and above (high) each other.
KzBlockHeader* Join(KzBlockHeader* low, KzBlockHeader* high) {
    if (low == nullptr || high == nullptr) {
        return low != nullptr ? low : high;
    }
    if (Get(low, &TreeNode::priority) > Get(high, &TreeNode::priority)) {
        Adopt(low, &TreeNode::right, Join(Right(low), high));
        Update(low);
        return low;
    }
    Adopt(high, &TreeNode::left, Join(low, Left(high)));
    Update(high);
    return high;
}

// Puts `to` in the place of `from` (itself, or a hole that no other hole in
// the tree lies between) under from's parent.
void Replace(KzBlockHeader*& root, KzBlockHeader* from, KzBlockHeader* to, KzBlockHeader* parent) {
    if (parent == nullptr) {
        root = to;
    } else {
        Set(parent, Left(parent) == from ? &TreeNode::left : &TreeNode::right, to);
    }
    if (to != nullptr)
        Set(to, &TreeNode::parent, parent);
}

// Plants hole, whose node holds its capacity and priority and no children.
KzBlockHeader* Insert(KzBlockHeader* t, KzBlockHeader* hole) {
    if (t == nullptr || Get(hole, &TreeNode::priority) > Get(t, &TreeNode::priority)) {
        KzBlockHeader *below, *rest;
        Split(t, hole, below, rest);
        Adopt(hole, &TreeNode::left, below);
        Adopt(hole, &TreeNode::right, rest);
        Update(hole);
        return hole;
    }
    Adopt(t, hole < t ? &TreeNode::left : &TreeNode::right, Insert(hole < t ? Left(t) : Right(t), hole));
    Set(t, &TreeNode::largest, std::max(Get(t, &TreeNode::largest), Get(hole, &TreeNode::capacity)));
    return t;
}

void Erase(KzBlockHeader*& root, KzBlockHeader* hole) {
    KzBlockHeader* const parent = Parent(hole);
    Replace(root, hole, Join(Left(hole), Right(hole)), parent);
    UpdateUpwards(parent);
}

// Moves the node of `from` to `to` with a new capacity.
void Move(KzBlockHeader*& root, KzBlockHeader* from, KzBlockHeader* to, std::uint32_t capacity) {
    KzBlockHeader* const left = Left(from);
    KzBlockHeader* const right = Right(from);
    KzBlockHeader* const parent = Parent(from);
    const std::uint64_t largest = Get(from, &TreeNode::largest);
    const bool grows = capacity > Get(from, &TreeNode::capacity);
    Make(to, TreeNode{nullptr, nullptr, nullptr, capacity, largest, Get(from, &TreeNode::priority)});
    Adopt(to, &TreeNode::left, left);
    Adopt(to, &TreeNode::right, right);
    Replace(root, from, to, parent);
    if (grows) {
        RaiseUpwards(to, capacity);
    } else {
        UpdateUpwards(to);
    }
}

// The lowest-addressed hole of at least need bytes, or null.
KzBlockHeader* FirstFit(KzBlockHeader* t, std::uint32_t need) {
    if (Largest(t) < need) {
        return nullptr;
    }
    for (;;) {
        KzBlockHeader* const left = Left(t);
        if (Largest(left) >= need) {
            t = left;
        } else if (Get(t, &TreeNode::capacity) >= need) {
            return t;
        } else {
            t = Right(t);
        }
    }
}

} // namespace

void KzPool::SizeLists::Push(KzBlockHeader* block, std::uint32_t capacity) {
    const int i = SmallIndex(capacity);
    KzBlockHeader* const head = heads[i];
    Set(block, &SmallLinks::next, head);
    if (head != nullptr) {
        Set(head, &SmallLinks::previous, block);
    } else {
        listed |= std::uint64_t{1} << i;
    }
    heads[i] = block;
}

void KzPool::SizeLists::Remove(KzBlockHeader* block, std::uint32_t capacity) {
    const int i = SmallIndex(capacity);
    if (block == heads[i]) {
        Pop(i);
        return;
    }
    KzBlockHeader* const next = Get(block, &SmallLinks::next);
    KzBlockHeader* const previous = Get(block, &SmallLinks::previous);
    Set(previous, &SmallLinks::next, next);
    if (next != nullptr) {
        Set(next, &SmallLinks::previous, previous);
    }
}

KzBlockHeader* KzPool::SizeLists::Pop(int i) {
    KzBlockHeader* const block = heads[i];
    KzBlockHeader* const next = Get(block, &SmallLinks::next);
    heads[i] = next;
    if (next == nullptr) {
        listed &= ~(std::uint64_t{1} << i);
    }
    return block;
}

int KzPool::SizeLists::Fitting(std::uint32_t need) const {
    const std::uint64_t fits = listed & (~std::uint64_t{0} << SmallIndex(need));
    return fits != 0 ? std::countr_zero(fits) : -1;
}

void KzPool::File(KzBlockHeader* hole, std::uint32_t capacity) {
    if (capacity > kSmallHole) {
        Make(hole, TreeNode{nullptr, nullptr, nullptr, capacity, capacity, NewPriority(hole)});
        largeHoles = Insert(largeHoles, hole);
        Set(largeHoles, &TreeNode::parent, static_cast<KzBlockHeader*>(nullptr));
    } else {
        smallHoles.Push(hole, capacity);
    }
}

void KzPool::Unfile(KzBlockHeader* hole, std::uint32_t capacity) {
    if (hole == carve) {
        carve = nullptr;
    } else if (capacity > kSmallHole) {
        Erase(largeHoles, hole);
    } else {
        smallHoles.Remove(hole, capacity);
    }
}

void KzPool::Refile(KzBlockHeader* from, std::uint32_t fromCapacity, KzBlockHeader* to,
                    std::uint32_t capacity) {
    if (from == carve) {
        carve = to;
    } else if (capacity > kSmallHole && fromCapacity > kSmallHole) {
        Move(largeHoles, from, to, capacity);
    } else {
        Unfile(from, fromCapacity);
        File(to, capacity);
    }
}

KzBlockHeader* KzPool::FindHole(std::uint32_t need) const {
    const bool carveFits = carve != nullptr && CapacityOf(carve) >= need;
    if (need <= kSmallHole) {
        if (const int list = smallHoles.Fitting(need); list >= 0) {
            return smallHoles.heads[list];
        }
        if (carveFits) {
            return carve;
        }
    }
    KzBlockHeader* const hole = FirstFit(largeHoles, need);
    return carveFits && (hole == nullptr || carve < hole) ? carve : hole;
}

[[gnu::noinline]] void* KzPool::AllocLocked(std::uint32_t need, std::size_t size) {
    const std::lock_guard<KzPoolLock> guard(lock);
    if (setAside != nullptr)
        Settle();
    return AllocInPages(need, size);
}

// A small request served from a released block or the front of the hole
// being cut, without a search; null, with nothing changed, for any other.
KZ_HOT void* KzPool::AllocSmall(std::uint32_t need, std::size_t size) {
    if (need <= kSmallHole) {
        if (const int list = released.Fitting(need); list >= 0) {
            return Reuse(list, need, size);
        }
        if (CutsFront(need)) {
            return CutFront(need, size);
        }
    }
    return nullptr;
}

void* KzPool::AllocInPages(std::uint32_t need, std::size_t size) {
    if (void* const block = AllocSmall(need, size)) {
        return block;
    }
    return AllocSearched(need, size);
}

void* KzPool::AllocSearched(std::uint32_t need, std::size_t size) {
    KzBlockHeader* hole = FindHole(need);
    if (hole == nullptr && released.listed != 0) {
        MergeReleased();
        hole = FindHole(need);
    }
    if (hole != nullptr) {
        return Carve(hole, true, need, size);
    }
    return Carve(NewPage()->first, false, need, size);
}

namespace {

// Cuts a block of need bytes from the front of h (header open) when the rest
// can hold a block of its own: the rest's header is written after h's first
// need bytes, its state given, and h keeps need bytes. Returns the rest or null.
KZ_HOT KzBlockHeader* SplitOff(KzBlockHeader* h, std::uint32_t need, std::int32_t restState) {
    if (h->capacity - need < kHeader + kMinimum) {
        return nullptr;
    }
    auto* rest = reinterpret_cast<KzBlockHeader*>(static_cast<char*>(h->Data()) + need);
    KZ_UNPOISON(rest, kHeader);
    Begin(rest, h->page, h, Open(h->next), restState, h->capacity - need - kHeader);
    h->next->previous = rest;
    if (h->next != h)
        Seal(h->next);
    h->next = rest;
    h->capacity = need;
    return rest;
}

} // namespace

// Hands out block h (header open) of a page: in use, its payload shown.
KZ_HOT void* KzPool::HandOut(KzBlockHeader* h, std::size_t size) {
    h->inUse = KzBlockHeader::kInUse;
    h->size = static_cast<std::uint32_t>(size);
    h->ownFlags = 0;
    KzPoolPage* const page = h->page;
    if (page->idle)
        LeaveIdle(page);
    ++page->used;
    ShowPayload(h);
    Seal(h);
    return h->Data();
}

// Whether a small request is cut from the front of the hole being cut: no
// listed small hole fits it, and the hole keeps a block's worth after it.
bool KzPool::CutsFront(std::uint32_t need) const {
    return smallHoles.Fitting(need) < 0 && carve != nullptr && CapacityOf(carve) >= need + kHeader + kMinimum;
}

// The latest released block of a list leaves it (header open after).
KZ_HOT KzBlockHeader* KzPool::TakeReleased(int list) {
    KzBlockHeader* const block = released.Pop(list);
    // The next request of this size reads the next block's header.
    if (KzBlockHeader* const following = released.heads[list])
        __builtin_prefetch(following, 1);
    return Open(block);
}

// The latest released block of a list goes back into use; what it holds
// beyond need waits as a released block of its own.
KZ_HOT void* KzPool::Reuse(int list, std::uint32_t need, std::size_t size) {
    KzBlockHeader* const block = TakeReleased(list);
    if (KzBlockHeader* const rest = SplitOff(block, need, KzBlockHeader::kReleased)) {
        // Released blocks count as used to their neighbours: only the flags
        // move.
        rest->nextFree = block->nextFree;
        block->nextFree = 0;
        const std::uint32_t restCapacity = rest->capacity;
        Seal(rest);
        released.Push(rest, restCapacity);
    }
    return HandOut(block, size);
}

// Takes a block of need bytes from the front of a hole (header closed): one
// filed, or a new page's only hole. The rest stays a hole, filed in the
// hole's place before its header is written over the start of the hole's
// links; a new page's rest is cut next, and the hole cut so far is filed.
void* KzPool::Carve(KzBlockHeader* hole, bool filed, std::uint32_t need, std::size_t size) {
    const std::uint32_t capacity = CapacityOf(hole);
    const bool splits = capacity - need >= kHeader + kMinimum;
    auto* const restAt = reinterpret_cast<KzBlockHeader*>(static_cast<char*>(hole->Data()) + need);
    const std::uint32_t restCapacity = splits ? capacity - need - kHeader : 0;
    if (!splits) {
        if (filed)
            Unfile(hole, capacity);
    } else if (filed) {
        Refile(hole, capacity, restAt, restCapacity);
    } else {
        if (carve != nullptr)
            File(carve, CapacityOf(carve));
        carve = restAt;
    }
    Open(hole);
    KzPoolPage* const page = hole->page;
    if (KzBlockHeader* const rest = SplitOff(hole, need, KzBlockHeader::kFree)) {
        hole->nextFree = 1;
        Seal(rest);
    } else if (hole->next != page->first) {
        Tell(hole->next, &KzBlockHeader::previousFree, false);
    }
    if (hole != page->first)
        Tell(hole->previous, &KzBlockHeader::nextFree, false);
    return HandOut(hole, size);
}

// Cuts a block of need bytes from the front of the hole being cut, which
// keeps a block's worth after it: what Carve does for it, without the cases
// the most frequent cut never meets. Cuts go forward through the page, each
// writing the header of the rest: the line a few blocks ahead is asked for
// now, so that those writes find it at hand.
KZ_HOT void* KzPool::CutFront(std::uint32_t need, std::size_t size) {
    KzBlockHeader* const block = Open(carve);
    KzBlockHeader* const rest = SplitOff(block, need, KzBlockHeader::kFree);
    block->nextFree = 1;
    if (block != block->page->first)
        Tell(block->previous, &KzBlockHeader::nextFree, false);
    if (rest->capacity > kCutAhead)
        __builtin_prefetch(reinterpret_cast<char*>(rest) + kCutAhead, 1);
    Seal(rest);
    carve = rest;
    return HandOut(block, size);
}

// Merges every released block that waits, so that their space can serve
// requests no listed size fits.
void KzPool::MergeReleased() {
    while (released.listed != 0) {
        Merge(Open(released.Pop(std::countr_zero(released.listed))));
    }
}

KzPoolPage* KzPool::NewPage() {
    void* memory = sparePages;
    if (memory != nullptr) {
        sparePages = sparePages->next;
    } else {
        memory = SystemAlloc(sizeof(KzPoolPage) + pageSize, 16);
    }
    auto* page = new (memory) KzPoolPage{this, lastPage, nullptr, nullptr, 0, false};
    auto* h = reinterpret_cast<KzBlockHeader*>(page + 1);
    KZ_UNPOISON(h, kHeader); // a spare's first header is sealed
    Begin(h, page, h, h, KzBlockHeader::kFree, pageSize - kHeader);
    page->first = h;
    HidePayload(h);
    Seal(h);
    (lastPage != nullptr ? lastPage->next : firstPage) = page;
    lastPage = page;
    ++pageCount;
    return page;
}

void KzPool::DropPage(KzPoolPage* page) {
    (page->previous != nullptr ? page->previous->next : firstPage) = page->next;
    (page->next != nullptr ? page->next->previous : lastPage) = page->previous;
    page->previous = page->next = nullptr;
    --pageCount;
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
    const Seen seen = Peek(h);
    if (seen.inUse != KzBlockHeader::kInUse) [[unlikely]] {
        Abort("block released twice or not from a pool");
    }
    if ((seen.ownFlags & KzBlockHeader::kOwnAllocation) != 0) [[unlikely]] {
        FreeOwnBlock(h, seen.owner);
        return;
    }
    // The most frequent release, a small block of a live pool whose page and
    // pool keep other blocks in use, is done here in a few instructions, so
    // that many releases of uncached blocks can wait on memory at once. With a
    // single thread nothing else can hold the lock, and the header may be
    // opened before it would be taken.
    auto* const page = static_cast<KzPoolPage*>(seen.owner);
    KzPool* const pool = page->pool;
    if (pool != nullptr && KzPoolLock::OnlyThread() && pool->Park(Open(h), page)) [[likely]] {
        return;
    }
    ReleaseLocked(h, page);
}

[[gnu::noinline]] void KzPool::FreeOwnBlock(KzBlockHeader* h, void* systemBase) noexcept {
    // Locking is advisory and never done, so there is nothing to unlock.
    Open(h)->inUse = KzBlockHeader::kFree;
    std::free(systemBase);
}

[[gnu::noinline]] void KzPool::ReleaseLocked(KzBlockHeader* h, KzPoolPage* page) noexcept {
    // Pages cut loose by their closed pool share one lock: blocks on them may
    // still be released from several threads.
    static constinit KzPoolLock loosePages;
    KzPool* const pool = page->pool;
    const std::lock_guard<KzPoolLock> guard(pool != nullptr ? pool->lock : loosePages);
    ReleaseInPage(Open(h));
}

namespace {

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

// The release of a live pool's last block in use (its page's last, with every
// other listed page idle) restarts the pool at once. Otherwise a small block
// waits unmerged; any other is merged at once.
void KzPool::ReleaseInPage(KzBlockHeader* block) {
    KzPoolPage* const page = block->page;
    KzPool* const pool = page->pool; // null on a page cut loose: its holes are filed nowhere
    if (--page->used == 0 && pool != nullptr && pool->pageCount - pool->idlePages == 1) {
        block->inUse = KzBlockHeader::kFree; // a second release still aborts
        HidePayload(block);
        Seal(block);
        pool->Restart();
        return;
    }
    const std::uint32_t capacity = block->capacity;
    if (pool != nullptr && capacity <= kSmallHole) {
        pool->Wait(block, capacity);
        if (page->used == 0)
            pool->BecomeIdle(page);
        return;
    }
    Merge(block);
}

// A small block (header open) that is not its page's last in use (and so not
// its pool's last either) waits unmerged; anything else is left to
// ReleaseInPage untouched.
KZ_HOT bool KzPool::Park(KzBlockHeader* block, KzPoolPage* page) {
    const std::uint32_t capacity = block->capacity;
    if (capacity > kSmallHole || page->used == 1) {
        return false;
    }
    --page->used;
    Wait(block, capacity);
    return true;
}

// Block (header open, in use until now) waits in the list of its capacity.
KZ_HOT void KzPool::Wait(KzBlockHeader* block, std::uint32_t capacity) {
    block->inUse = KzBlockHeader::kReleased;
    HidePayload(block);
    Seal(block);
    released.Push(block, capacity);
}

// A page left with no block in use but released blocks waiting is kept as
// it is while fewer than kIdlePages are, so that a small pool that empties
// and fills again reuses its blocks without reading the rest of the page.
// Any further such page leaves the page list and is set aside, its blocks
// still listed, to become a spare before the next block is handed out: cut
// again from the front, it hands out blocks in address order, where blocks
// reused one by one lie wherever they were released.
void KzPool::BecomeIdle(KzPoolPage* page) {
    if (idlePages == kIdlePages) {
        DropPage(page);
        page->next = setAside;
        setAside = page;
        ++setAsideCount;
        return;
    }
    page->idle = true;
    ++idlePages;
}

void KzPool::LeaveIdle(KzPoolPage* page) {
    page->idle = false;
    --idlePages;
}

// A page of this pool with no block in use becomes a spare.
void KzPool::Reclaim(KzPoolPage* page) {
    if (page->idle)
        LeaveIdle(page);
    Unlist(page);
    DropPage(page);
    page->next = sparePages;
    sparePages = page;
}

// The released blocks and holes of a page with no block in use leave the
// lists, the tree and the hole being cut.
void KzPool::Unlist(KzPoolPage* page) {
    KzBlockHeader* h = page->first;
    do {
        const KzBlockHeader seen = *Open(h);
        Seal(h);
        if (seen.inUse == KzBlockHeader::kReleased) {
            released.Remove(h, seen.capacity);
        } else {
            Unfile(h, seen.capacity);
        }
        h = seen.next;
    } while (h != page->first);
}

// The pages set aside become spares. Taking their blocks out of the lists and
// the tree reads every header of theirs; filing again what the pages still in
// use hold reads every header of those instead, and the pool does whichever
// reads fewer pages. A pool that empties all but a few pages, as a heap that
// keeps a block or two through a burst of releases does, then reads only
// those few, and its idle pages become spares with the rest.
void KzPool::Settle() {
    if (setAsideCount >= pageCount - idlePages) {
        FileAfresh();
    } else {
        for (KzPoolPage* page = setAside; page != nullptr; page = page->next)
            Unlist(page);
    }
    while (setAside != nullptr) {
        KzPoolPage* const following = setAside->next;
        setAside->next = sparePages;
        sparePages = setAside;
        setAside = following;
    }
    setAsideCount = 0;
}

// Files again the released blocks and holes of the pages with blocks in use,
// and nothing else: idle pages become spares as they stand. Each page is read
// from its last block back, so that blocks of a size are reused in address
// order.
void KzPool::FileAfresh() {
    if (carve != nullptr) {
        const KzPoolPage* const page = Open(carve)->page;
        Seal(carve);
        if (page->used == 0)
            carve = nullptr; // on a page idle or set aside
    }
    released = SizeLists{};
    smallHoles = SizeLists{};
    largeHoles = nullptr;
    for (KzPoolPage* page = lastPage; page != nullptr;) {
        KzPoolPage* const preceding = page->previous;
        if (page->used == 0) {
            LeaveIdle(page);
            DropPage(page);
            page->next = sparePages;
            sparePages = page;
            page = preceding;
            continue;
        }
        KzBlockHeader* const first = page->first;
        KzBlockHeader* h = Open(first)->previous;
        Seal(first);
        for (;;) {
            const KzBlockHeader seen = *Open(h);
            Seal(h);
            if (seen.inUse == KzBlockHeader::kReleased) {
                released.Push(h, seen.capacity);
            } else if (seen.inUse == KzBlockHeader::kFree && h != carve) {
                File(h, seen.capacity);
            }
            if (h == first)
                break;
            h = seen.previous;
        }
        page = preceding;
    }
}

// Block (header open, no longer in use and filed nowhere) becomes free and
// merges with the holes beside it; a page left with no block in use becomes a
// spare (or idle, while released blocks wait on it), or, cut loose, goes back
// to the system.
void KzPool::Merge(KzBlockHeader* block) {
    KzPoolPage* const page = block->page;
    KzPool* const pool = page->pool;
    block->inUse = KzBlockHeader::kFree;
    HidePayload(block);
    // The block's header knows which neighbours are holes; the others are
    // only told, never read.
    KzBlockHeader* const next = block->nextFree != 0 ? block->next : nullptr;
    KzBlockHeader* const previous = block->previousFree != 0 ? block->previous : nullptr;
    const std::uint32_t nextCapacity = next != nullptr ? CapacityOf(next) : 0;
    const std::uint32_t previousCapacity = previous != nullptr ? CapacityOf(previous) : 0;
    if (next != nullptr) {
        Absorb(block, next);
    } else if (block->next != page->first) {
        Tell(block->next, &KzBlockHeader::previousFree, true);
    }
    if (previous == nullptr && block != page->first) {
        Tell(block->previous, &KzBlockHeader::nextFree, true);
    }
    KzBlockHeader* hole = block;
    if (previous != nullptr) {
        Absorb(Open(previous), block);
        hole = previous;
    }
    hole->previousFree = hole->nextFree = 0;
    const std::uint32_t capacity = hole->capacity;
    // A hole alone in its ring is the whole page: neither blocks in use nor
    // released ones are left on it.
    const bool whole = hole->next == hole;
    Seal(hole);
    if (pool == nullptr) {
        if (page->used == 0)
            std::free(page);
        return;
    }
    // The merged hole takes over the filing of a neighbour where it can: the
    // previous hole keeps its place, the block takes the next one's.
    if (previous != nullptr) {
        if (next != nullptr)
            pool->Unfile(next, nextCapacity);
        pool->Refile(previous, previousCapacity, previous, capacity);
    } else if (next != nullptr) {
        pool->Refile(next, nextCapacity, block, capacity);
    } else {
        pool->File(block, capacity);
    }
    if (page->used == 0 && whole) {
        pool->Reclaim(page);
    } else if (page->used == 0 && !page->idle) {
        pool->BecomeIdle(page);
    }
}

// With no block in use left, every page becomes a spare as it stands, its
// released blocks and holes forgotten: the pool starts again from whole pages
// and cuts its next blocks in address order, without reading the old ones.
void KzPool::Restart() {
    for (KzPoolPage* list : {firstPage, setAside}) {
        for (KzPoolPage* page = list; page != nullptr;) {
            KzPoolPage* const following = page->next;
            page->next = sparePages;
            sparePages = page;
            page = following;
        }
    }
    Forget();
}

// The pool holds no page and files nothing.
void KzPool::Forget() {
    firstPage = lastPage = nullptr;
    setAside = nullptr;
    setAsideCount = 0;
    pageCount = 0;
    released = SizeLists{};
    smallHoles = SizeLists{};
    largeHoles = nullptr;
    carve = nullptr;
    idlePages = 0;
}

void KzPool::Close() noexcept {
    const std::lock_guard<KzPoolLock> guard(lock);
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
    for (KzPoolPage** list : {&setAside, &sparePages}) {
        while (*list != nullptr) {
            KzPoolPage* const following = (*list)->next;
            std::free(*list);
            *list = following;
        }
    }
    Forget();
}

std::uint32_t KzPool::PageCount() const {
    const std::lock_guard<KzPoolLock> guard(lock);
    std::uint32_t n = 0;
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next)
        n += page->used != 0;
    return n;
}

std::uint32_t KzPool::BlocksInUse() const {
    const std::lock_guard<KzPoolLock> guard(lock);
    std::uint32_t n = 0;
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next)
        n += page->used;
    return n;
}

bool KzPool::Owns(const void* block) const {
    const std::lock_guard<KzPoolLock> guard(lock);
    const char* const p = static_cast<const char*>(block);
    for (const KzPoolPage* page = firstPage; page != nullptr; page = page->next) {
        const char* const start = reinterpret_cast<const char*>(page + 1);
        if (p > start && p < start + pageSize)
            return true;
    }
    return false;
}

namespace {

std::int32_t StateOf(KzBlockHeader* h) {
    const std::int32_t state = Open(h)->inUse;
    Seal(h);
    return state;
}

// Checks the tree below t: address order within (low, high), priorities,
// parents, largest capacities and that each node is a large hole. Counts the
// nodes into n; false on the first fault.
bool TreeIsSound(KzBlockHeader* t, KzBlockHeader* parent, const KzBlockHeader* low, const KzBlockHeader* high,
                 std::uint64_t& n) {
    if (t == nullptr)
        return true;
    ++n;
    KzBlockHeader* const left = Left(t);
    KzBlockHeader* const right = Right(t);
    const std::uint64_t priority = Get(t, &TreeNode::priority);
    const bool sound = Parent(t) == parent && (low == nullptr || t > low) && (high == nullptr || t < high) &&
                       Open(t)->inUse == KzBlockHeader::kFree && t->capacity == Get(t, &TreeNode::capacity) &&
                       t->capacity > KzPool::kSmallHole && Get(t, &TreeNode::largest) == LargestBelow(t) &&
                       (left == nullptr || Get(left, &TreeNode::priority) <= priority) &&
                       (right == nullptr || Get(right, &TreeNode::priority) <= priority);
    Seal(t);
    return sound && TreeIsSound(left, t, low, t, n) && TreeIsSound(right, t, t, high, n);
}

} // namespace

bool KzPool::FilingIsConsistent() const {
    const std::lock_guard<KzPoolLock> guard(lock);
    // What the pages hold: holes by kind, released blocks, blocks in use.
    std::uint64_t smallHoleCount = 0, largeHoleCount = 0, releasedCount = 0;
    std::uint32_t idleCount = 0, listedPages = 0, setAsidePages = 0;
    bool carveFound = carve == nullptr;
    // Pages set aside have no block in use, blocks waiting, and are not idle.
    for (const bool asides : {false, true}) {
        for (const KzPoolPage* page = asides ? setAside : firstPage; page != nullptr; page = page->next) {
            std::uint32_t used = 0, waiting = 0;
            KzBlockHeader* h = page->first;
            do {
                const KzBlockHeader seen = *Open(h);
                Seal(h);
                const bool previousHole = h != page->first && StateOf(seen.previous) == KzBlockHeader::kFree;
                const bool nextHole = seen.next != page->first && StateOf(seen.next) == KzBlockHeader::kFree;
                if (seen.page != page || seen.previousFree != previousHole || seen.nextFree != nextHole ||
                    (seen.inUse == KzBlockHeader::kFree && (previousHole || nextHole)))
                    return false;
                used += seen.inUse == KzBlockHeader::kInUse;
                waiting += seen.inUse == KzBlockHeader::kReleased;
                if (seen.inUse == KzBlockHeader::kFree) {
                    if (h == carve)
                        carveFound = true;
                    else
                        ++(seen.capacity > kSmallHole ? largeHoleCount : smallHoleCount);
                }
                h = seen.next;
            } while (h != page->first);
            // A listed page holds blocks in use or is idle: one that holds
            // neither has become a spare.
            const bool idle = !asides && used == 0 && waiting != 0;
            if (used != page->used || page->idle != idle || (used == 0 && waiting == 0) ||
                (asides && used != 0))
                return false;
            releasedCount += waiting;
            idleCount += page->idle;
            ++(asides ? setAsidePages : listedPages);
        }
    }
    if (idleCount != idlePages || idlePages > kIdlePages || listedPages != pageCount ||
        setAsidePages != setAsideCount)
        return false;
    // What the lists and the tree hold must be the same blocks.
    auto listed = [](const SizeLists& lists, std::int32_t state, std::uint64_t& n) {
        for (int i = 0; i < kSmallSizes; ++i) {
            if (((lists.listed >> i) & 1) != (lists.heads[i] != nullptr))
                return false;
            KzBlockHeader* previous = nullptr;
            for (KzBlockHeader* h = lists.heads[i]; h != nullptr; h = Get(h, &SmallLinks::next)) {
                const bool sound = (previous == nullptr || Get(h, &SmallLinks::previous) == previous) &&
                                   Open(h)->inUse == state &&
                                   h->capacity == static_cast<std::uint32_t>(16 * (i + 1));
                Seal(h);
                if (!sound)
                    return false;
                ++n;
                previous = h;
            }
        }
        return true;
    };
    std::uint64_t smallListed = 0, largeListed = 0, releasedListed = 0;
    return carveFound && listed(smallHoles, KzBlockHeader::kFree, smallListed) &&
           listed(released, KzBlockHeader::kReleased, releasedListed) &&
           TreeIsSound(largeHoles, nullptr, nullptr, nullptr, largeListed) && smallListed == smallHoleCount &&
           largeListed == largeHoleCount && releasedListed == releasedCount;
}
