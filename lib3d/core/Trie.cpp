// The name dictionary: insertion splits string nodes where keys part ways,
// removal folds branches with a single entry back into string nodes.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiTrie.h"

#include <cstring>

namespace {

using Bytes = const TVxUns8*;

// The value pointer sits in the reference itself, and no node is allocated. This is why making a
// leaf cannot fail and why freeing one means at most releasing the value.
EiTrieRef iLeaf(void* value) {
    return EiTrieRef{value, kEiTrieLeaf};
}

// Plain casts: the caller must have looked at the reference's kind first, since a leaf's pointer
// is the user's value and not a node.
EiTrieString* iString(const EiTrieRef& ref) {
    return static_cast<EiTrieString*>(ref.pointer);
}
EiTrieBranch* iBranch(const EiTrieRef& ref) {
    return static_cast<EiTrieBranch*>(ref.pointer);
}

bool iIsBranch(const EiTrieRef& ref) {
    return ref.kind == kEiTrieBranch || ref.kind == kEiTrieBranchWithValue;
}

// A string node of the given characters over child; false on lack of memory.
bool iNewString(Bytes characters, TVxUns32 length, const EiTrieRef& child, EiTrieRef* out) {
    // The characters follow the node in the same block, so the size is the offset of the array
    // plus the run. The length is kept in 16 bits, which is enough because EiTrie_Insert refuses
    // keys longer than 0xFFFF.
    auto* node = static_cast<EiTrieString*>(EiMem_Allocate(offsetof(EiTrieString, characters) + length));
    if (node == nullptr) {
        return false;
    }
    node->length = static_cast<TVxUns16>(length);
    node->child = child;
    memcpy(node->characters, characters, length);
    *out = EiTrieRef{node, kEiTrieString};
    return true;
}

// What hangs below a new entry: a leaf, or a string node of the rest over one.
bool iNewTail(Bytes rest, TVxUns32 length, void* value, EiTrieRef* out) {
    if (length == 0) {
        *out = iLeaf(value);
        return true;
    }
    return iNewString(rest, length, iLeaf(value), out);
}

// The kind tells whether the value counts, so a plain branch gets null. If the entry array cannot
// be had, the node is freed again and out stays unset.
bool iNewBranch(TVxInt32 kind, void* value, TVxUns16 capacity, EiTrieRef* out) {
    auto* branch = static_cast<EiTrieBranch*>(EiMem_Allocate(sizeof(EiTrieBranch)));
    if (branch == nullptr) {
        return false;
    }
    branch->entries = static_cast<EiTrieEntry*>(EiMem_Allocate(sizeof(EiTrieEntry) * capacity));
    if (branch->entries == nullptr) {
        EiMem_Free(branch);
        return false;
    }
    branch->count = 0;
    branch->capacity = capacity;
    branch->value = value;
    *out = EiTrieRef{branch, kind};
    return true;
}

// Frees the node and its array but not what the entries refer to. Callers must have moved or
// deleted the children before.
void iFreeBranch(EiTrieBranch* branch) {
    EiMem_Free(branch->entries);
    EiMem_Free(branch);
}

// Where an entry for character c is or belongs in a sorted branch.
TVxUns32 iEntryIndex(const EiTrieBranch* branch, TVxUns8 c) {
    // Characters are compared as unsigned bytes. The result may equal count, so callers check the
    // bound before reading the entry, and then compare the character to tell a match from an
    // insertion point.
    TVxUns32 i = 0;
    while (i < branch->count && branch->entries[i].character < c) {
        ++i;
    }
    return i;
}

// The position must come from iEntryIndex and the character must not be present yet, or the order
// that lookups rely on is lost. A full array doubles, 2, 4, 8 and so on up to 256. If it cannot
// grow, count and capacity stay unchanged.
bool iInsertEntry(EiTrieBranch* branch, TVxUns32 at, TVxUns8 c, const EiTrieRef& child) {
    if (branch->count == branch->capacity) {
        // 256 entries at most: one per byte value.
        const TVxUns16 capacity =
            static_cast<TVxUns16>(branch->capacity * 2 > 256 ? 256 : branch->capacity * 2);
        auto* grown =
            static_cast<EiTrieEntry*>(EiMem_Reallocate(branch->entries, sizeof(EiTrieEntry) * capacity));
        if (grown == nullptr) {
            return false;
        }
        branch->entries = grown;
        branch->capacity = capacity;
    }
    memmove(branch->entries + at + 1, branch->entries + at, sizeof(EiTrieEntry) * (branch->count - at));
    branch->entries[at].character = c;
    branch->entries[at].child = child;
    ++branch->count;
    return true;
}

// Undoes iNewTail. A leaf has no node, and its value still belongs to the caller of the failed
// insertion, so only a string node is freed.
void iFreeTail(EiTrieRef& tail) {
    if (tail.kind == kEiTrieString) {
        EiMem_Free(tail.pointer);
    }
}

TVxStatus iInsert(EiTrieRef& ref, Bytes key, TVxUns32 length, void* value, TVxBoolean* exists);

TVxStatus iInsertAtLeaf(EiTrieRef& ref, Bytes key, TVxUns32 length, void* value, TVxBoolean* exists) {
    // No characters left means that the key is already stored. Its old value is kept.
    if (length == 0) {
        *exists = kVxTrue;
        return kVxFailure;
    }
    EiTrieRef tail{};
    EiTrieRef branch{};
    // The stored key is a prefix of the new one. With "ab" stored, adding "abcd" arrives here with
    // "cd": the old value moves into a branch, under entry 'c' hangs a string node "d", and below
    // that the new leaf.
    if (!iNewTail(key + 1, length - 1, value, &tail)) {
        return kVxFailure;
    }
    if (!iNewBranch(kEiTrieBranchWithValue, ref.pointer, 2, &branch)) {
        iFreeTail(tail);
        return kVxFailure;
    }
    // The result needs no check: the branch was just made with room for two entries, so nothing
    // has to be allocated.
    iInsertEntry(iBranch(branch), 0, key[0], tail);
    ref = branch;
    return kVxSuccess;
}

TVxStatus iInsertAtBranch(EiTrieRef& ref, Bytes key, TVxUns32 length, void* value, TVxBoolean* exists) {
    EiTrieBranch* branch = iBranch(ref);
    if (length == 0) {
        if (ref.kind == kEiTrieBranchWithValue) {
            *exists = kVxTrue;
            return kVxFailure;
        }
        // The key ends at an existing branch, so only the value and the kind change. The kind
        // lives in the reference, which is why it is passed by reference.
        branch->value = value;
        ref.kind = kEiTrieBranchWithValue;
        return kVxSuccess;
    }
    const TVxUns32 at = iEntryIndex(branch, key[0]);
    if (at < branch->count && branch->entries[at].character == key[0]) {
        return iInsert(branch->entries[at].child, key + 1, length - 1, value, exists);
    }
    EiTrieRef tail{};
    if (!iNewTail(key + 1, length - 1, value, &tail)) {
        return kVxFailure;
    }
    if (!iInsertEntry(branch, at, key[0], tail)) {
        iFreeTail(tail);
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus iInsertAtString(EiTrieRef& ref, Bytes key, TVxUns32 length, void* value, TVxBoolean* exists) {
    EiTrieString* node = iString(ref);
    TVxUns32 shared = 0;
    while (shared < node->length && shared < length && node->characters[shared] == key[shared]) {
        ++shared;
    }
    // The whole run matches, so insertion goes on below this node. The child is passed by
    // reference and may be replaced in place.
    if (shared == node->length) {
        return iInsert(node->child, key + shared, length - shared, value, exists);
    }
    if (shared > 0) {
        // Cut the run where the keys part ways and go on below the cut.
        EiTrieRef rest{};
        if (!iNewString(node->characters + shared, node->length - shared, node->child, &rest)) {
            return kVxFailure;
        }
        EiTrieRef head{};
        if (!iNewString(node->characters, shared, rest, &head)) {
            EiMem_Free(rest.pointer);
            return kVxFailure;
        }
        // With "render" stored and "rest" added, the head is "re" and the rest "nder", and this
        // call splits "nder" against "st" into a branch. On success that call has already freed
        // the rest node, so only the old node is freed here. On failure both new nodes go, and the
        // old one, still in ref, remains in use.
        if (!iInsert(iString(head)->child, key + shared, length - shared, value, exists)) {
            EiMem_Free(rest.pointer);
            EiMem_Free(head.pointer);
            return kVxFailure;
        }
        EiMem_Free(node);
        ref = head;
        return kVxSuccess;
    }
    // Nothing shared: the run's first character and the key's become the two
    // entries of a branch (or the key ends here and the branch holds it).
    EiTrieRef oldChild = node->child;
    bool newRest = false;
    // The first character moves into the branch entry, so only a longer run needs a new string
    // node. newRest records whether oldChild is such a node: if not, it is the existing subtree
    // and must survive a failure.
    if (node->length > 1) {
        if (!iNewString(node->characters + 1, node->length - 1, node->child, &oldChild)) {
            return kVxFailure;
        }
        newRest = true;
    }
    EiTrieRef branch{};
    EiTrieRef tail{};
    const bool keyEnds = length == 0;
    bool ok =
        iNewBranch(keyEnds ? kEiTrieBranchWithValue : kEiTrieBranch, keyEnds ? value : nullptr, 2, &branch);
    if (ok && !keyEnds) {
        ok = iNewTail(key + 1, length - 1, value, &tail);
        if (!ok) {
            iFreeBranch(iBranch(branch));
        }
    }
    if (!ok) {
        if (newRest) {
            EiMem_Free(oldChild.pointer);
        }
        return kVxFailure;
    }
    EiTrieBranch* b = iBranch(branch);
    // From here on nothing can fail, as the branch has room for both entries. iEntryIndex then
    // puts the key's character before or after the existing one, which keeps the order.
    iInsertEntry(b, 0, node->characters[0], oldChild);
    if (!keyEnds) {
        iInsertEntry(b, iEntryIndex(b, key[0]), key[0], tail);
    }
    EiMem_Free(node);
    ref = branch;
    return kVxSuccess;
}

TVxStatus iInsert(EiTrieRef& ref, Bytes key, TVxUns32 length, void* value, TVxBoolean* exists) {
    switch (ref.kind) {
    case kEiTrieLeaf:
        return iInsertAtLeaf(ref, key, length, value, exists);
    case kEiTrieString:
        return iInsertAtString(ref, key, length, value, exists);
    default:
        return iInsertAtBranch(ref, key, length, value, exists);
    }
}

// Merges a string node with a child that is a string node too.
void iMergeString(EiTrieRef& ref) {
    EiTrieString* node = iString(ref);
    if (node->child.kind != kEiTrieString) {
        return;
    }
    EiTrieString* child = iString(node->child);
    EiTrieRef merged{};
    const TVxUns32 length = node->length + child->length;
    // Both runs lie on the path of one key, so their joint length stays within the 16-bit limit.
    // The new node is filled before the old ones are freed.
    auto* joined = static_cast<EiTrieString*>(EiMem_Allocate(offsetof(EiTrieString, characters) + length));
    if (joined == nullptr) {
        return; // the two runs work as they are, only less compact
    }
    joined->length = static_cast<TVxUns16>(length);
    joined->child = child->child;
    memcpy(joined->characters, node->characters, node->length);
    memcpy(joined->characters + node->length, child->characters, child->length);
    merged = EiTrieRef{joined, kEiTrieString};
    EiMem_Free(child);
    EiMem_Free(node);
    ref = merged;
}

// A plain branch left with one entry becomes a string node in front of it.
void iFoldBranch(EiTrieRef& ref) {
    EiTrieBranch* branch = iBranch(ref);
    EiTrieRef folded{};
    // If memory is short the branch simply stays with its single entry, and lookups still work.
    // Otherwise the new one-character node is joined with a string node below it, if there is one.
    if (!iNewString(&branch->entries[0].character, 1, branch->entries[0].child, &folded)) {
        return;
    }
    iFreeBranch(branch);
    ref = folded;
    iMergeString(ref);
}

TVxStatus iRemove(EiTrieRef& ref, Bytes key, TVxUns32 length, EiReleaseFunction release) {
    if (ref.kind == kEiTrieLeaf) {
        if (length != 0) {
            return kVxFailure;
        }
        if (release != nullptr) {
            release(ref.pointer);
        }
        // The marker tells the caller one level up to unlink this reference. It is not left in the
        // finished trie: string nodes, branches and EiTrie_Remove each take it out.
        ref = EiTrieRef{nullptr, kEiTrieRemoved};
        return kVxSuccess;
    }
    if (ref.kind == kEiTrieString) {
        EiTrieString* node = iString(ref);
        if (length < node->length || memcmp(node->characters, key, node->length) != 0) {
            return kVxFailure;
        }
        if (!iRemove(node->child, key + node->length, length - node->length, release)) {
            return kVxFailure;
        }
        if (node->child.kind == kEiTrieRemoved) {
            EiMem_Free(node);
            ref = EiTrieRef{nullptr, kEiTrieRemoved};
        } else {
            // The child may have just folded into a string node. Removing "rest" beside "render"
            // folds the branch into "nder", and this call joins it with "re" to give "render"
            // again.
            iMergeString(ref);
        }
        return kVxSuccess;
    }
    EiTrieBranch* branch = iBranch(ref);
    if (length == 0) {
        if (ref.kind != kEiTrieBranchWithValue) {
            return kVxFailure;
        }
        if (release != nullptr) {
            release(branch->value);
        }
        // Longer keys still pass through this branch, so it stays and only gives up its value.
        branch->value = nullptr;
        ref.kind = kEiTrieBranch;
        return kVxSuccess;
    }
    const TVxUns32 at = iEntryIndex(branch, key[0]);
    if (at >= branch->count || branch->entries[at].character != key[0]) {
        return kVxFailure;
    }
    if (!iRemove(branch->entries[at].child, key + 1, length - 1, release)) {
        return kVxFailure;
    }
    if (branch->entries[at].child.kind != kEiTrieRemoved) {
        return kVxSuccess;
    }
    memmove(branch->entries + at, branch->entries + at + 1, sizeof(EiTrieEntry) * (branch->count - at - 1));
    --branch->count;
    if (branch->count == 0) {
        // A branch with a value but no entries left is no longer than a key's end, so it shrinks
        // to a leaf holding that value. Without a value nothing remains, and the parent is told to
        // unlink it.
        if (ref.kind == kEiTrieBranchWithValue) {
            void* value = branch->value;
            iFreeBranch(branch);
            ref = iLeaf(value);
        } else {
            iFreeBranch(branch);
            ref = EiTrieRef{nullptr, kEiTrieRemoved};
        }
    } else if (branch->count == 1 && ref.kind == kEiTrieBranch) {
        // Only a plain branch is folded, since a string node has no place for a value.
        iFoldBranch(ref);
    }
    return kVxSuccess;
}

void iDelete(EiTrieRef& ref, EiReleaseFunction release) {
    switch (ref.kind) {
    case kEiTrieLeaf:
        if (release != nullptr) {
            release(ref.pointer);
        }
        break;
    case kEiTrieString:
        // The child goes first, because the reference to it is inside the node that is freed next.
        iDelete(iString(ref)->child, release);
        EiMem_Free(ref.pointer);
        break;
    case kEiTrieBranch:
    case kEiTrieBranchWithValue: {
        EiTrieBranch* branch = iBranch(ref);
        if (ref.kind == kEiTrieBranchWithValue && release != nullptr) {
            release(branch->value);
        }
        for (TVxUns32 i = 0; i < branch->count; ++i) {
            iDelete(branch->entries[i].child, release);
        }
        iFreeBranch(branch);
        break;
    }
    default:
        break;
    }
    // Leaves an empty reference, so a deleted root reads as an empty trie that can be filled
    // again.
    ref = EiTrieRef{};
}

} // namespace

TVxStatus EiTrie_Find(const EiTrie* trie, const char* key, TVxUns32 length, void** value) {
    if (trie == nullptr || trie->root.pointer == nullptr || key == nullptr) {
        return kVxFailure;
    }
    auto bytes = reinterpret_cast<Bytes>(key);
    // Walks on a copy of the reference and consumes the key as it goes. The key needs no
    // terminator, as length alone says where it ends. The caller's value is written only on
    // success.
    EiTrieRef ref = trie->root;
    for (;;) {
        if (ref.kind == kEiTrieLeaf) {
            if (length != 0) {
                return kVxFailure;
            }
            if (value != nullptr) {
                *value = ref.pointer;
            }
            return kVxSuccess;
        }
        if (ref.kind == kEiTrieString) {
            const EiTrieString* node = iString(ref);
            // The length test comes first, so memcmp never reads beyond the end of the key.
            if (length < node->length || memcmp(node->characters, bytes, node->length) != 0) {
                return kVxFailure;
            }
            bytes += node->length;
            length -= node->length;
            ref = node->child;
            continue;
        }
        if (!iIsBranch(ref)) {
            return kVxFailure;
        }
        const EiTrieBranch* branch = iBranch(ref);
        if (length == 0) {
            if (ref.kind != kEiTrieBranchWithValue) {
                return kVxFailure;
            }
            if (value != nullptr) {
                *value = branch->value;
            }
            return kVxSuccess;
        }
        const TVxUns32 at = iEntryIndex(branch, bytes[0]);
        if (at >= branch->count || branch->entries[at].character != bytes[0]) {
            return kVxFailure;
        }
        ref = branch->entries[at].child;
        ++bytes;
        --length;
    }
}

TVxStatus EiTrie_Insert(EiTrie* trie, const char* key, TVxUns32 length, void* value, TVxBoolean* exists) {
    TVxBoolean found = kVxFalse;
    TVxStatus status = kVxFailure;
    // A null value is refused because a leaf at the root would then have a null pointer, which is
    // how an empty trie is recognised.
    if (trie != nullptr && key != nullptr && value != nullptr && length <= 0xFFFF) {
        auto bytes = reinterpret_cast<Bytes>(key);
        if (trie->root.pointer == nullptr) {
            EiTrieRef root{};
            status = iNewTail(bytes, length, value, &root) ? kVxSuccess : kVxFailure;
            if (status) {
                trie->root = root;
            }
        } else {
            status = iInsert(trie->root, bytes, length, value, &found);
        }
    }
    // Written on success and failure alike, so a caller can tell a key that was already there from
    // a refused argument or a lack of memory.
    if (exists != nullptr) {
        *exists = found;
    }
    return status;
}

TVxStatus EiTrie_Remove(EiTrie* trie, const char* key, TVxUns32 length, EiReleaseFunction release) {
    if (trie == nullptr || trie->root.pointer == nullptr || key == nullptr) {
        return kVxFailure;
    }
    if (!iRemove(trie->root, reinterpret_cast<Bytes>(key), length, release)) {
        return kVxFailure;
    }
    if (trie->root.kind == kEiTrieRemoved) {
        // Turns the removal marker back into the empty state, so the next insertion starts with a
        // new root.
        trie->root = EiTrieRef{};
    }
    return kVxSuccess;
}

void EiTrie_Delete(EiTrie* trie, EiReleaseFunction release) {
    if (trie == nullptr || trie->root.pointer == nullptr) {
        return;
    }
    // Releases the values and frees the nodes, but not the EiTrie structure itself, which stays
    // with the caller.
    iDelete(trie->root, release);
}
