// The library's internal containers, built into this test together with the
// allocator and the error manager they post through.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiTrie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the addresses of these ints matter: each is a distinct, non-null pointer that a container
// can store and a test can compare. The contents are never read.
int gValues[64];
// The index must stay within 0 to 63. Loops that use more keys pass key % 64, so far-apart keys
// may share a pointer but none points outside the array.
void* Value(int i) {
    return &gValues[i];
}

// ---------------------------------------------------------------------------
// Hash table

TEST(EiHashTable, CapacityIsSmallestPrimeNotBelowRequest) {
    const struct {
        TVxUns32 requested;
        // The expected capacities come from a fixed progression, not from the next prime in every
        // case: 250 gives 257 although 251 is prime, and a request of 0 gives 7 while 1 gives 1. A
        // request that is itself in the progression, such as 63901, is kept as it is.
        TVxUns32 capacity;
    } cases[] = {{0, 7}, {1, 1}, {3, 3}, {4, 5}, {250, 257}, {63901, 63901}};
    for (const auto& c : cases) {
        EiHashTable* table = EiHashTable_New(c.requested, nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->capacity, c.capacity) << c.requested;
        EiHashTable_Delete(table);
    }
}

// A small table may use its last slot. Three keys fill capacity 3 without growth, and the fourth
// insert moves everything to 5 slots. The lookups afterwards show that the old entries were
// carried over.
TEST(EiHashTable, SmallTableGrowsWhenFull) {
    EiHashTable* table = EiHashTable_New(3, nullptr);
    for (TVxUns32 key = 0; key < 3; ++key) {
        ASSERT_EQ(EiHashTable_Insert(table, key, Value(key), nullptr), kVxSuccess);
    }
    EXPECT_EQ(table->capacity, 3u);
    ASSERT_EQ(EiHashTable_Insert(table, 3, Value(3), nullptr), kVxSuccess);
    EXPECT_EQ(table->capacity, 5u);
    for (TVxUns32 key = 0; key < 4; ++key) {
        EXPECT_EQ(EiHashTable_Find(table, key), Value(key));
    }
    EiHashTable_Delete(table);
}

TEST(EiHashTable, LargeTableGrowsBeforeItFills) {
    // The request for 250 yields 257 slots. After 241 inserts 16 slots are still free and the
    // capacity is unchanged; the 242nd insert already moves the table to 277. Unlike a small
    // table, it never gets to use its last slot.
    EiHashTable* table = EiHashTable_New(250, nullptr);
    for (TVxUns32 key = 0; key < 241; ++key) {
        ASSERT_EQ(EiHashTable_Insert(table, key * 7, Value(key % 64), nullptr), kVxSuccess);
    }
    EXPECT_EQ(table->capacity, 257u);
    ASSERT_EQ(EiHashTable_Insert(table, 241 * 7, Value(0), nullptr), kVxSuccess);
    EXPECT_EQ(table->capacity, 277u);
    EiHashTable_Delete(table);
}

// The exists flag separates a duplicate key from other causes of failure. Insert never overwrites,
// so 42 keeps Value(1) after the second attempt. Replace is the counterpart: it changes a present
// key and fails for an absent one such as 43.
TEST(EiHashTable, DuplicateKeyIsReportedAndChangesNothing) {
    EiHashTable* table = EiHashTable_New(7, nullptr);
    TVxBoolean exists = kVxFalse;
    ASSERT_EQ(EiHashTable_Insert(table, 42, Value(1), &exists), kVxSuccess);
    EXPECT_EQ(exists, kVxFalse);
    EXPECT_EQ(EiHashTable_Insert(table, 42, Value(2), &exists), kVxFailure);
    EXPECT_EQ(exists, kVxTrue);
    EXPECT_EQ(EiHashTable_Find(table, 42), Value(1));
    EXPECT_EQ(EiHashTable_Replace(table, 42, Value(3)), kVxSuccess);
    EXPECT_EQ(EiHashTable_Find(table, 42), Value(3));
    EXPECT_EQ(EiHashTable_Replace(table, 43, Value(3)), kVxFailure);
    EiHashTable_Delete(table);
}

TEST(EiHashTable, RemovingFromACollisionChainKeepsTheOthers) {
    EiHashTable* table = EiHashTable_New(7, nullptr);
    // 3, 10, 17, 24 all start probing at slot 3.
    const TVxUns32 keys[] = {3, 10, 17, 24, 4};
    // Key 4 belongs to slot 4 (4 mod 7), which the keys that collide at slot 3 compete for, so it
    // takes part in the same run although its hash differs.
    for (TVxUns32 i = 0; i < 5; ++i) {
        ASSERT_EQ(EiHashTable_Insert(table, keys[i], Value(i), nullptr), kVxSuccess);
    }
    // Key 10 sits in the middle of the run. If its slot were merely emptied, a search that stops
    // at the first empty slot would no longer reach the keys placed after it.
    ASSERT_EQ(EiHashTable_RemoveNode(table, 10), kVxSuccess);
    EXPECT_EQ(EiHashTable_Find(table, 10), nullptr);
    EXPECT_EQ(EiHashTable_Find(table, 3), Value(0));
    EXPECT_EQ(EiHashTable_Find(table, 17), Value(2));
    EXPECT_EQ(EiHashTable_Find(table, 24), Value(3));
    EXPECT_EQ(EiHashTable_Find(table, 4), Value(4));
    EXPECT_EQ(EiHashTable_RemoveNode(table, 10), kVxFailure);
    EXPECT_EQ(EiHashTable_Count(table), 4u);
    EiHashTable_Delete(table);
}

TEST(EiHashTable, ShrinksWithALagButNotBelowSeven) {
    EiHashTable* table = EiHashTable_New(7, nullptr);
    for (TVxUns32 key = 0; key < 200; ++key) {
        ASSERT_EQ(EiHashTable_Insert(table, key, Value(key % 64), nullptr), kVxSuccess);
    }
    const TVxUns32 grown = table->capacity;
    // Strictly more than 200 slots for 200 entries, so at least one slot is free when the removals
    // start.
    EXPECT_GT(grown, 200u);
    for (TVxUns32 key = 0; key < 200; ++key) {
        ASSERT_EQ(EiHashTable_RemoveNode(table, key), kVxSuccess) << key;
        // Stepping by 37 samples the survivors instead of checking all of them after each removal.
        // For key 0 it looks up 1, 38, 75, 112, 149 and 186. This catches entries lost when a
        // removal shrinks the table.
        for (TVxUns32 rest = key + 1; rest < 200; rest += 37) {
            ASSERT_EQ(EiHashTable_Find(table, rest), Value(rest % 64)) << key << " " << rest;
        }
    }
    // Even with no entries left the capacity stays at 7, the floor for shrinking.
    EXPECT_EQ(table->capacity, 7u);
    EiHashTable_Delete(table);
}

// The release callback receives only the value and no context pointer, so the count has to live in
// a global that the test resets before use.
int gReleased = 0;
void CountRelease(void*) {
    ++gReleased;
}

TEST(EiHashTable, ReleaseFunctionSeesRemovedAndDeletedValues) {
    gReleased = 0;
    EiHashTable* table = EiHashTable_New(7, CountRelease);
    for (TVxUns32 key = 0; key < 5; ++key) {
        EiHashTable_Insert(table, key, Value(key), nullptr);
    }
    EiHashTable_RemoveNode(table, 2);
    EXPECT_EQ(gReleased, 1);
    // Four values remain after the removal, so deletion brings the count from 1 to 5. A higher
    // count would mean that the removed value had been released twice.
    EiHashTable_Delete(table);
    EXPECT_EQ(gReleased, 5);
}

TEST(EiHashTable, AllocationFailureLeavesTableIntact) {
    EiHashTable* table = EiHashTable_New(3, nullptr);
    for (TVxUns32 key = 0; key < 3; ++key) {
        EiHashTable_Insert(table, key, Value(key), nullptr);
    }
    // Zero lets no further allocation succeed, and -1 switches the injection off again. The table
    // is full at capacity 3, so the insert must allocate a larger one and hits the failure.
    EiMem_FailAllocationAfter(0);
    // Starting from true shows that the insert writes the flag itself: a failure for lack of
    // memory must not look like a duplicate key.
    TVxBoolean exists = kVxTrue;
    EXPECT_EQ(EiHashTable_Insert(table, 9, Value(9), &exists), kVxFailure);
    EiMem_FailAllocationAfter(-1);
    EXPECT_EQ(exists, kVxFalse);
    EXPECT_EQ(EiErrorManager_GetLast(kEiErrorChannelError), kVxErrorOutOfMemory);
    EXPECT_EQ(table->capacity, 3u);
    EXPECT_EQ(EiHashTable_Find(table, 1), Value(1));
    // The posted error lives in the error manager and not in the table, so it is cleared here to
    // keep it from reaching later tests.
    EiErrorManager_Reset();
    EiHashTable_Delete(table);
}

// ---------------------------------------------------------------------------
// Name dictionary

class EiTrieTest : public ::testing::Test {
protected:
    void TearDown() override { EiTrie_Delete(&trie, nullptr); }
    // Folds every kind of failure, duplicate key or lack of memory, into false. The length passed
    // excludes the terminator. Tests that need to tell the causes apart call EiTrie_Insert
    // directly.
    bool Insert(const char* key, int value) {
        return EiTrie_Insert(&trie, key, static_cast<TVxUns32>(strlen(key)), Value(value), nullptr) ==
               kVxSuccess;
    }
    // Null can stand for "absent" because Value never returns null.
    void* Find(const char* key) {
        void* value = nullptr;
        return EiTrie_Find(&trie, key, static_cast<TVxUns32>(strlen(key)), &value) ? value : nullptr;
    }
    bool Remove(const char* key) {
        return EiTrie_Remove(&trie, key, static_cast<TVxUns32>(strlen(key)), nullptr) == kVxSuccess;
    }
    // The length bounds the copy, so the characters need no terminator.
    static std::string Text(const EiTrieString* node) {
        return std::string(reinterpret_cast<const char*>(node->characters), node->length);
    }
    // The root as a string node, or null when it is another kind.
    const EiTrieString* RootString() const {
        return trie.root.kind == kEiTrieString ? static_cast<const EiTrieString*>(trie.root.pointer)
                                               : nullptr;
    }
    // Value-initialised to zeros, which is the empty dictionary; no separate initialising call
    // comes before the first insert.
    EiTrie trie{};
};

TEST_F(EiTrieTest, LongerKeyTurnsLeafIntoBranchWithValue) {
    ASSERT_TRUE(Insert("point", 1));
    ASSERT_TRUE(Insert("pointlight", 2));
    const EiTrieString* head = RootString();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Text(head), "point");
    // "point" ends exactly where "light" begins, so the node after the shared text must hold a
    // value of its own and also lead onward. Removing "point" later takes that value away but must
    // leave the path to "pointlight".
    ASSERT_EQ(head->child.kind, kEiTrieBranchWithValue);
    EXPECT_EQ(static_cast<const EiTrieBranch*>(head->child.pointer)->value, Value(1));
    ASSERT_TRUE(Remove("point"));
    EXPECT_EQ(Find("pointlight"), Value(2));
    EXPECT_EQ(Find("point"), nullptr);
}

TEST_F(EiTrieTest, PartingKeysCutTheStringNode) {
    // Both keys share "bo" and part at the third character, 'x' against 't'. The head string is
    // therefore cut to "bo" and followed by a branch with two entries.
    ASSERT_TRUE(Insert("box", 1));
    ASSERT_TRUE(Insert("bottomcapattributeset", 2));
    const EiTrieString* head = RootString();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Text(head), "bo");
    ASSERT_EQ(head->child.kind, kEiTrieBranch);
    const auto* branch = static_cast<const EiTrieBranch*>(head->child.pointer);
    ASSERT_EQ(branch->count, 2);
    // Entries are ordered by character, not by insertion: 't' comes first although its key was
    // added second. "box" ends with its branch character, so its entry leads directly to a leaf.
    EXPECT_EQ(branch->entries[0].character, 't');
    EXPECT_EQ(branch->entries[1].character, 'x');
    EXPECT_EQ(branch->entries[1].child.kind, kEiTrieLeaf);
    EXPECT_EQ(Find("box"), Value(1));
    EXPECT_EQ(Find("bottomcapattributeset"), Value(2));
    // "bo" is a path through the nodes but was never stored, and "boxes" runs on past the leaf of
    // "box". Neither may be reported as found.
    EXPECT_EQ(Find("bo"), nullptr);
    EXPECT_EQ(Find("boxes"), nullptr);
}

TEST_F(EiTrieTest, ManyKeysInsertFindAndRemoveInAnyOrder) {
    // Many keys are prefixes of others, such as "s", "sh", "shape" and "shapepart", so inserting
    // and removing them splits and joins nodes in many positions. Each key's value is its index.
    const std::vector<std::string> keys = {
        "sharedobject", "shape", "set",  "attributeset", "box",  "boxes",     "b", "element",
        "elementlist",  "el",    "view", "viewhints",    "pick", "shapepart", "s", "sh"};
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(Insert(keys[i].c_str(), static_cast<int>(i))) << keys[i];
    }
    TVxBoolean exists = kVxFalse;
    // No key has index 60, so the loop below would notice if the refused insert had overwritten
    // the value of "shape".
    EXPECT_EQ(EiTrie_Insert(&trie, "shape", 5, Value(60), &exists), kVxFailure);
    EXPECT_EQ(exists, kVxTrue);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(Find(keys[i].c_str()), Value(static_cast<int>(i))) << keys[i];
    }
    // Remove every other key, then the rest, checking all survivors each time.
    std::vector<bool> present(keys.size(), true);
    // The first pass removes the even indices and the second the odd ones. After each removal all
    // 16 keys are looked up, the removed ones included, so both a lost survivor and a lingering
    // key show up.
    for (size_t pass = 0; pass < 2; ++pass) {
        for (size_t i = pass; i < keys.size(); i += 2) {
            ASSERT_TRUE(Remove(keys[i].c_str())) << keys[i];
            present[i] = false;
            for (size_t j = 0; j < keys.size(); ++j) {
                EXPECT_EQ(Find(keys[j].c_str()), present[j] ? Value(static_cast<int>(j)) : nullptr)
                    << "after removing " << keys[i] << ": " << keys[j];
            }
        }
    }
    // Removing the last key must take the remaining nodes with it and return the dictionary to its
    // empty state, where a further removal fails.
    EXPECT_EQ(trie.root.pointer, nullptr);
    EXPECT_FALSE(Remove("shape"));
}

TEST_F(EiTrieTest, AllocationFailureLeavesDictionaryIntact) {
    ASSERT_TRUE(Insert("box", 1));
    // Each round lets n allocations pass before one fails, so every allocation that the insert
    // makes is failed in turn. The loop ends once the insert finishes without reaching the
    // injected failure; eight rounds are the upper limit, and the final lookup fails if that was
    // not enough.
    for (TVxInt32 n = 0; n < 8; ++n) {
        EiMem_FailAllocationAfter(n);
        const bool inserted = Insert("bottom", 2);
        // The loop depends on this flag and not on the insert's result. An insert that claimed
        // success although an allocation had failed is thus caught below.
        const bool fired = EiMem_InjectedFailureFired() != 0;
        EiMem_FailAllocationAfter(-1);
        EXPECT_EQ(Find("box"), Value(1));
        if (!fired) {
            EXPECT_TRUE(inserted);
            break;
        }
        EXPECT_FALSE(inserted);
        EXPECT_EQ(Find("bottom"), nullptr);
    }
    EXPECT_EQ(Find("bottom"), Value(2));
    EiErrorManager_Reset();
}

// ---------------------------------------------------------------------------
// Item pool

TEST(EiPool, ItemsPerBlockFollowItemSize) {
    // The count is 64 divided by the item size rounded down to a power of two, and at least 1.
    // Size 24 counts as 16 and gives 4, size 63 counts as 32 and gives 2, and 500 still gets one
    // item per block.
    const struct {
        TVxUns32 size;
        TVxUns32 perBlock;
    } cases[] = {{1, 64}, {2, 32}, {3, 32}, {4, 16}, {7, 16}, {8, 8},
                 {16, 4}, {24, 4}, {32, 2}, {63, 2}, {64, 1}, {500, 1}};
    for (const auto& c : cases) {
        EiPool* pool = EiPool_New(c.size);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->itemsPerBlock, c.perBlock) << c.size;
        EiPool_Delete(pool, nullptr);
    }
}

// An item size that its alignment would carry past 32 bits is refused
// rather than rounded down to a stride that overlaps the items.
TEST(EiPool, ItemSizeThatOverflowsItsStrideIsRefused) {
    // Rounding 0xFFFFFFFF up to any even multiple would wrap to 0. The second size is already a
    // multiple of 8 and must be refused too.
    EXPECT_EQ(EiPool_NewSized(1, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(EiPool_New(0xFFFFFFF8u), nullptr);
}

TEST(EiPool, FifthItemTakesABlockThatGoesWhenPopped) {
    // Items of 24 bytes come four to a block, so the fifth push is the first to need a second
    // block.
    EiPool* pool = EiPool_New(24);
    void* items[5];
    for (int i = 0; i < 4; ++i) {
        items[i] = EiPool_Push(pool);
        memset(items[i], i, 24);
    }
    EXPECT_EQ(pool->currentBlock, pool->firstBlock);
    items[4] = EiPool_Push(pool);
    EXPECT_NE(pool->currentBlock, pool->firstBlock);
    EXPECT_EQ(EiPool_Top(pool), items[4]);
    EiPool_Pop(pool);
    EXPECT_EQ(pool->currentBlock, pool->firstBlock);
    EXPECT_EQ(EiPool_Top(pool), items[3]);
    // Item 3 was filled with 3s before the second block came and went, so its first byte shows
    // that the older block was left untouched.
    EXPECT_EQ(static_cast<unsigned char*>(items[3])[0], 3);
    for (int i = 0; i < 4; ++i) {
        EiPool_Pop(pool);
    }
    EXPECT_EQ(EiPool_Top(pool), nullptr);
    // The pool is already empty here; a further pop must be tolerated.
    EiPool_Pop(pool);
    EiPool_Delete(pool, nullptr);
}

// The visitor gets only the item, so the order of visits is collected in a global that is cleared
// before use.
std::vector<int> gVisited;
void Visit(void* item) {
    gVisited.push_back(*static_cast<int*>(item));
}

TEST(EiPool, EmptyVisitsCurrentBlockFirstThenOlderOnes) {
    EiPool* pool = EiPool_NewSized(2, sizeof(int));
    for (int i = 0; i < 5; ++i) {
        *static_cast<int*>(EiPool_Push(pool)) = i;
    }
    gVisited.clear();
    EiPool_Empty(pool, Visit);
    // Two items per block give the blocks {0, 1}, {2, 3} and {4}. Blocks are visited from newest
    // to oldest, but the items within each one in the order they were pushed.
    EXPECT_EQ(gVisited, (std::vector<int>{4, 2, 3, 0, 1}));
    EXPECT_EQ(EiPool_Top(pool), nullptr);
    EiPool_Delete(pool, nullptr);
}

// ---------------------------------------------------------------------------
// Circular list

struct IntNode {
    // The links must stay the first member: the list hands out EiListNode pointers, which the
    // tests cast straight back to IntNode.
    EiListNode links;
    int value;
};

EiListNode* NewIntNode(int value) {
    // The size of the whole IntNode is requested, so that there is room for the value behind the
    // links.
    EiListNode* node = EiList_NewNode(sizeof(IntNode));
    reinterpret_cast<IntNode*>(node)->value = value;
    return node;
}

std::vector<int> Values(const EiList& list) {
    std::vector<int> values;
    // The nodes form a ring, yet EiList_Next returns null after the last one, which is what ends
    // this walk.
    for (EiListNode* node = EiList_First(&list); node != nullptr; node = EiList_Next(&list, node)) {
        values.push_back(reinterpret_cast<IntNode*>(node)->value);
    }
    return values;
}

TEST(EiList, InsertionsKeepTheRingAndTheTail) {
    EiList list{};
    EiList_Append(&list, NewIntNode(2));
    EiList_Prepend(&list, NewIntNode(1));
    EiList_Append(&list, NewIntNode(4));
    // The list is 1, 2, 4 at this point, so inserting before the last node puts 3 in its place.
    // The next insert goes after the tail and must make 5 the new tail.
    EiList_InsertBefore(&list, EiList_Last(&list), NewIntNode(3));
    EiList_InsertAfter(&list, EiList_Last(&list), NewIntNode(5));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(EiList_Count(&list), 5u);
    EXPECT_EQ(reinterpret_cast<IntNode*>(EiList_Last(&list))->value, 5);
    EXPECT_EQ(EiList_Next(&list, EiList_Last(&list)), nullptr);
    EXPECT_EQ(EiList_Previous(&list, EiList_First(&list)), nullptr);
    // Removing either end must move that end: the tail goes back to 4, and then the head moves on
    // to 2.
    EiList_RemoveNode(&list, EiList_Last(&list), nullptr);
    EXPECT_EQ(reinterpret_cast<IntNode*>(EiList_Last(&list))->value, 4);
    EiList_RemoveNode(&list, EiList_First(&list), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4}));
    EiList_Empty(&list, nullptr);
    EXPECT_EQ(EiList_First(&list), nullptr);
    EXPECT_EQ(EiList_Count(&list), 0u);
}

TEST(EiList, InitWithNodesFailsCleanly) {
    EiList list{};
    ASSERT_EQ(EiList_InitWithNodes(&list, 3, sizeof(IntNode)), &list);
    EXPECT_EQ(EiList_Count(&list), 3u);
    EiList_Empty(&list, nullptr);
    // Two allocations pass and the next one fails, so the call breaks off partway. The count of 0
    // shows that no partly built list is left behind.
    EiMem_FailAllocationAfter(2);
    EXPECT_EQ(EiList_InitWithNodes(&list, 3, sizeof(IntNode)), nullptr);
    EiMem_FailAllocationAfter(-1);
    EXPECT_EQ(EiList_Count(&list), 0u);
    EiErrorManager_Reset();
}

// ---------------------------------------------------------------------------
// Index table and strings

TEST(EiIndexTable, OccupiedSlotKeepsItsPointer) {
    EiIndexTable* table = EiIndexTable_New();
    EXPECT_EQ(EiIndexTable_Set(table, 5, Value(1)), kVxSuccess);
    // The count is the highest used index plus one, not the number of occupied slots: a single
    // pointer at 5 gives 6.
    EXPECT_EQ(EiIndexTable_GetCount(table), 6u);
    EXPECT_EQ(EiIndexTable_Set(table, 5, Value(2)), kVxFailure);
    EXPECT_EQ(EiIndexTable_Get(table, 5), Value(1));
    // A gap below the count and an index far beyond it both read as null.
    EXPECT_EQ(EiIndexTable_Get(table, 4), nullptr);
    EXPECT_EQ(EiIndexTable_Get(table, 99), nullptr);
    // The result tells whether the slot held anything, so the second clear returns false. Once
    // cleared, the slot accepts a new pointer.
    EXPECT_EQ(EiIndexTable_Clear(table, 5), kVxTrue);
    EXPECT_EQ(EiIndexTable_Clear(table, 5), kVxFalse);
    EXPECT_EQ(EiIndexTable_Set(table, 5, Value(2)), kVxSuccess);
    EiIndexTable_Delete(table);
}

TEST(EiString, Helpers) {
    EXPECT_EQ(EiString_BoundedLength("abc", 10), 3u);
    EXPECT_EQ(EiString_BoundedLength("abc", 3), 3u);
    // A string longer than the limit yields limit + 1, here 4, which a caller can tell apart from
    // one that fits exactly.
    EXPECT_EQ(EiString_BoundedLength("abcdef", 3), 4u);
    char buffer[16];
    EXPECT_EQ(EiString_ToLower("AttributeSet", buffer), 12u);
    EXPECT_STREQ(buffer, "attributeset");
    EXPECT_EQ(EiString_CompareNoCase("PointLight", "pointlight"), 0);
    // The sign depends on ignoring case: in ASCII 'b' (98) is above 'C' (67), so a plain
    // comparison would give the opposite order.
    EXPECT_LT(EiString_CompareNoCase("box", "Cone"), 0);
    EXPECT_GT(EiString_CompareNoCase("boxes", "box"), 0);
}

// ---------------------------------------------------------------------------
// Error channels (internal side)

TEST(EiErrorManager, ClearingAnErrorTakesItsDetailChannel) {
    EiErrorManager_Reset();
    // This one post fills two channels, the general error and the Windows code 5 as its detail.
    EiWin32Error_Post(5, "ReadFile");
    EXPECT_EQ(EiErrorManager_GetLast(kEiErrorChannelWin32), 5);
    EiErrorManager_Clear(kEiErrorChannelError);
    EXPECT_EQ(EiErrorManager_GetLast(kEiErrorChannelWin32), 0);
    EiUnixError_Post(2, "open");
    // The error channel keeps its first error, so clearing it takes only the detail belonging to
    // that error.
    EiWin32Error_Post(6, "WriteFile");
    // The first error is the errno one: the Windows channel stays.
    EiErrorManager_Clear(kEiErrorChannelError);
    EXPECT_EQ(EiErrorManager_GetLast(kEiErrorChannelUnix), 0);
    EXPECT_EQ(EiErrorManager_GetLast(kEiErrorChannelWin32), 6);
    EiErrorManager_Reset();
}

TEST(EiErrorManager, FormatIsBoundedToItsBuffer) {
    const std::string longText(2000, 'x');
    const char* text = EiError_Format("%s: %s", "EiTest", longText.c_str());
    // The full text would be 8 + 2000 characters; it is cut so that 511 remain before the
    // terminator.
    EXPECT_EQ(strlen(text), 511u);
    const EiTypeText type = EiType_ToText(VxFourCC("shrd"));
    // The precision of 4 stops the output after the four characters of the type code.
    EXPECT_STREQ(EiError_Format("'%.4s'", type.text), "'shrd'");
}

TEST(EiErrorManager, FatalPostReportsItself) {
    // The result tells the caller whether the code is a fatal one. The second post shows that the
    // detail text may be null.
    EXPECT_EQ(EiError_Post(kVxErrorInternalError, "Edit index wrapped"), kVxTrue);
    EXPECT_EQ(EiError_Post(kVxErrorInvalidParameter, nullptr), kVxFalse);
    EiErrorManager_Reset();
}

} // namespace
