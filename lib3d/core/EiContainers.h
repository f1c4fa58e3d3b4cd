// The library's small containers: an open-addressing hash table with prime
// capacities, a last-in first-out item pool, a circular doubly linked list, a
// growable index table, a pointer set, and the text helpers used on class and
// label names.
// The name dictionary (a compressed trie) is in EiTrie.h.
#pragma once

#include "lib3d/core/Vx.h"

// ---------------------------------------------------------------------------
// Hash table from 32-bit keys to non-null values

typedef void (*EiReleaseFunction)(void* value);

struct EiHashSlot {
    TVxUns32 key;
    void* value; // null: empty slot
};

struct EiHashTable {
    TVxUns32 primeIndex;
    TVxUns32 capacity;
    EiHashSlot* slots;
    TVxUns32 freeSlots;
    EiReleaseFunction release;
};

// The capacities a table moves through, ascending.
enum : TVxUns32 { kEiHashPrimeCount = 123 };
extern const TVxUns32 kEiHashPrimes[kEiHashPrimeCount];

EiHashTable* EiHashTable_New(TVxUns32 requestedSize, EiReleaseFunction release);
// 1 inserted; 0 with *exists set when the key is present; 0 when the table
// cannot grow.
TVxStatus EiHashTable_Insert(EiHashTable* table, TVxUns32 key, void* value, TVxBoolean* exists);
void* EiHashTable_Find(const EiHashTable* table, TVxUns32 key);
TVxStatus EiHashTable_Replace(EiHashTable* table, TVxUns32 key, void* value);
TVxStatus EiHashTable_RemoveNode(EiHashTable* table, TVxUns32 key);
typedef TVxInt32 (*EiHashForEachFunction)(TVxUns32 key, void* value, void* data);
TVxInt32 EiHashTable_ForEach(EiHashTable* table, EiHashForEachFunction function, void* data);
TVxUns32 EiHashTable_Count(const EiHashTable* table);
void EiHashTable_Delete(EiHashTable* table);

// ---------------------------------------------------------------------------
// Item pool: a stack of fixed-size items kept in blocks

struct EiPoolBlock {
    EiPoolBlock* previous;
};

struct EiPool {
    TVxUns32 itemSize;   // as asked for
    TVxUns32 itemStride; // itemSize rounded up to keep every item aligned
    TVxUns16 itemsPerBlock;
    TVxUns16 freeInBlock;
    void* top;
    void* nextFree;
    EiPoolBlock* currentBlock;
    EiPoolBlock* firstBlock; // part of the pool's own allocation
};

typedef void (*EiPoolItemFunction)(void* item);

EiPool* EiPool_New(TVxUns32 itemSize);
EiPool* EiPool_NewSized(TVxUns32 itemsPerBlock, TVxUns32 itemSize);
void* EiPool_Push(EiPool* pool);
void* EiPool_Top(const EiPool* pool);
void EiPool_Pop(EiPool* pool);
void EiPool_Empty(EiPool* pool, EiPoolItemFunction function);
void EiPool_Delete(EiPool* pool, EiPoolItemFunction function);

// ---------------------------------------------------------------------------
// Circular doubly linked list; the caller's payload follows the links

struct EiListNode {
    EiListNode* next;
    EiListNode* previous;
};

struct EiList {
    EiListNode* tail; // null when empty; the head is the tail's next
    TVxUns32 count;
};

typedef void (*EiListNodeFunction)(EiListNode* node);

template <typename T> T* EiListNode_Payload(EiListNode* node) {
    return reinterpret_cast<T*>(node + 1);
}

EiList* EiList_InitWithNodes(EiList* list, TVxUns32 nodeCount, TVxUns32 nodeSize);
EiListNode* EiList_NewNode(TVxUns32 nodeSize);
void EiList_Append(EiList* list, EiListNode* node);
void EiList_Prepend(EiList* list, EiListNode* node);
void EiList_InsertAfter(EiList* list, EiListNode* node, EiListNode* newNode);
void EiList_InsertBefore(EiList* list, EiListNode* node, EiListNode* newNode);
void EiList_Unlink(EiList* list, EiListNode* node);
void EiList_RemoveNode(EiList* list, EiListNode* node, EiListNodeFunction function);
EiListNode* EiList_First(const EiList* list);
EiListNode* EiList_Last(const EiList* list);
EiListNode* EiList_Next(const EiList* list, const EiListNode* node);
EiListNode* EiList_Previous(const EiList* list, const EiListNode* node);
TVxUns32 EiList_Count(const EiList* list);
void EiList_Empty(EiList* list, EiListNodeFunction function);

// ---------------------------------------------------------------------------
// Index table: pointers by small index

struct EiIndexTable {
    TVxUns32 count;
    void** slots;
};

EiIndexTable* EiIndexTable_New();
TVxStatus EiIndexTable_Set(EiIndexTable* table, TVxUns32 index, void* pointer);
void* EiIndexTable_Get(const EiIndexTable* table, TVxUns32 index);
TVxBoolean EiIndexTable_Clear(EiIndexTable* table, TVxUns32 index);
TVxUns32 EiIndexTable_GetCount(const EiIndexTable* table);
void EiIndexTable_Delete(EiIndexTable* table);

// ---------------------------------------------------------------------------
// Pointer set: the blocks a part has handed out and not yet taken back, so
// that a handle can be checked before anything reads it. It holds memory
// only while it holds pointers.

class EiPointerSet {
public:
    // False after posting -28482 (out of memory) when it cannot grow.
    bool Insert(const void* pointer);
    // Whether the pointer was there.
    bool Erase(const void* pointer);
    bool Contains(const void* pointer) const;
    void Clear();

private:
    struct Table;
    Table* table = nullptr;
};

// ---------------------------------------------------------------------------
// Text helpers

// The length of text when it is at most bound, else bound + 1; reads at most
// bound + 1 characters.
TVxUns32 EiString_BoundedLength(const char* text, TVxUns32 bound);
// Lower-case copy with terminator; the buffer must hold the text.
TVxUns32 EiString_ToLower(const char* text, char* buffer);
TVxInt32 EiString_CompareNoCase(const char* a, const char* b);
