// The name dictionary: a compressed trie from byte strings to non-null
// values. Branches hold sorted (character, child) entries, string nodes hold
// a run of characters shared by every key below them, and a leaf reference
// is the value itself.
#pragma once

#include "lib3d/core/EiContainers.h"

enum EiTrieKind : TVxInt32 {
    kEiTrieBranch = 0,
    kEiTrieBranchWithValue = 1,
    kEiTrieString = 2,
    kEiTrieLeaf = 3,
    kEiTrieRemoved = 4,
};

struct EiTrieRef {
    void* pointer; // the node, or for a leaf the value
    TVxInt32 kind;
};

struct EiTrieEntry {
    EiTrieRef child;
    TVxUns8 character;
};

struct EiTrieBranch {
    TVxUns16 count;
    TVxUns16 capacity;
    void* value; // branch with value only
    EiTrieEntry* entries;
};

struct EiTrieString {
    TVxUns16 length;
    EiTrieRef child;
    TVxUns8 characters[1]; // length characters
};

// The holder; root.pointer is null when the dictionary is empty.
struct EiTrie {
    EiTrieRef root;
};

TVxStatus EiTrie_Find(const EiTrie* trie, const char* key, TVxUns32 length, void** value);
TVxStatus EiTrie_Insert(EiTrie* trie, const char* key, TVxUns32 length, void* value, TVxBoolean* exists);
TVxStatus EiTrie_Remove(EiTrie* trie, const char* key, TVxUns32 length, EiReleaseFunction release);
void EiTrie_Delete(EiTrie* trie, EiReleaseFunction release);
