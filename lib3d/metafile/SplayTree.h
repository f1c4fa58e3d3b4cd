// A self-adjusting binary search tree of caller-defined records: every record
// found or inserted moves to the root, which keeps the repeated look-ups of one
// file shallow. Nothing is recursive.
#pragma once

#include "lib3d/metafile/MfCore.h"

constexpr TVxUns32 kVxTreeNodeMarker = 0xF00DFEEDu;

// The header every record begins with; a key record has the same layout.
struct TVxTreeNode {
    TVxTreeNode* parent;
    TVxTreeNode* left;
    TVxTreeNode* right;
    TVxUns32 marker;
};

using TVxTreeCompare = int (*)(const void* key, const TVxTreeNode* node);
using TVxTreeFree = void (*)(void* record);
using TVxTreeVisit = void (*)(void* record, void* context);

struct TVxTree {
    TVxTreeNode* root;
    TVxUns32 recordSize; // node header included
    TVxTreeCompare compare;
    TVxTreeFree free;
};

TVxTree* EiTree_New(TVxUns32 recordSize, TVxTreeCompare compare, TVxTreeFree free);
TVxBoolean EiTree_IsEmpty(const TVxTree* tree);
void* EiTree_Find(TVxTree* tree, const void* key);
// With copy, a new record is allocated and the key copied into it; without,
// the record given is linked in with its subtrees. found tells which happened.
void* EiTree_Insert(TVxTree* tree, void* keyOrRecord, TVxBoolean copy, TVxBoolean* found);
void* EiTree_Remove(TVxTree* tree, void* record);
void EiTree_Walk(TVxTree* tree, void* context, TVxTreeVisit visit);
void EiTree_Delete(TVxTree* tree);
