/*
 * Keeps records in a binary tree through links in their own headers and reshapes it with single
 * rotations. Look-up and insertion walk down by the compare function, then rotate the record met
 * or added up to the root. Removal uses the same rotation to bring a record to the top, where its
 * two subtrees can be split off and joined again by an insertion. Walking and deleting follow the
 * parent links, so they need no stack.
 */
#include "lib3d/metafile/SplayTree.h"

#include <cstring>

namespace {

TVxTreeNode* iNode(void* record) {
    return static_cast<TVxTreeNode*>(record);
}

// One rotation of node with its parent: node takes the parent's place, the
// parent becomes its child on the far side and takes node's inner subtree.
void iTree_Rotate(TVxTree* tree, TVxTreeNode* node) {
    // node must have a parent. grand is read now because parent->parent is overwritten before
    // grand is linked to node.
    TVxTreeNode* parent = node->parent;
    TVxTreeNode* grand = parent->parent;
    if (parent->left == node) {
        parent->left = node->right;
        if (node->right != nullptr)
            node->right->parent = parent;
        node->right = parent;
    } else {
        parent->right = node->left;
        if (node->left != nullptr)
            node->left->parent = parent;
        node->left = parent;
    }
    parent->parent = node;
    node->parent = grand;
    if (grand == nullptr)
        tree->root = node;
    else if (grand->left == parent)
        grand->left = node;
    else
        grand->right = node;
}

void iTree_MoveToRoot(TVxTree* tree, TVxTreeNode* node) {
    while (node->parent != nullptr)
        iTree_Rotate(tree, node);
}

TVxTreeNode* iTree_Leftmost(TVxTreeNode* node) {
    while (node->left != nullptr)
        node = node->left;
    return node;
}

TVxTreeNode* iTree_Successor(TVxTreeNode* node) {
    if (node->right != nullptr)
        return iTree_Leftmost(node->right);
    // Without a right subtree, the successor is the first ancestor reached from its left side; for
    // the greatest record the climb ends at null.
    while (node->parent != nullptr && node->parent->right == node)
        node = node->parent;
    return node->parent;
}

} // namespace

TVxTree* EiTree_New(TVxUns32 recordSize, TVxTreeCompare compare, TVxTreeFree free) {
    auto* tree = static_cast<TVxTree*>(EiMem_Allocate(sizeof(TVxTree)));
    if (tree != nullptr)
        *tree = TVxTree{nullptr, recordSize, compare, free};
    return tree;
}

TVxBoolean EiTree_IsEmpty(const TVxTree* tree) {
    return tree->root == nullptr;
}

void* EiTree_Find(TVxTree* tree, const void* key) {
    TVxTreeNode* node = tree->root;
    while (node != nullptr) {
        const int order = tree->compare(key, node);
        if (order == 0) {
            iTree_MoveToRoot(tree, node);
            return node;
        }
        // A miss ends at a null child and leaves the tree's shape as it was.
        node = order < 0 ? node->left : node->right;
    }
    return nullptr;
}

void* EiTree_Insert(TVxTree* tree, void* keyOrRecord, TVxBoolean copy, TVxBoolean* found) {
    TVxTreeNode* parent = nullptr;
    TVxTreeNode* node = tree->root;
    int order = 0;
    while (node != nullptr) {
        order = tree->compare(keyOrRecord, node);
        if (order == 0) {
            *found = 1;
            iTree_MoveToRoot(tree, node);
            return node;
        }
        parent = node;
        node = order < 0 ? node->left : node->right;
    }
    *found = 0;
    TVxTreeNode* record = iNode(keyOrRecord);
    // A copy takes recordSize bytes, so the key must be a full record; the links copied with it
    // are then replaced. Without copy, left and right stay as given, which EiTree_Remove needs to
    // hang in a whole subtree. A null result with *found 0 means the allocation failed.
    if (copy) {
        record = iNode(EiMem_Allocate(tree->recordSize));
        if (record == nullptr)
            return nullptr;
        std::memcpy(record, keyOrRecord, tree->recordSize);
        record->left = record->right = nullptr;
        record->marker = kVxTreeNodeMarker;
    }
    record->parent = parent;
    if (parent == nullptr)
        tree->root = record;
    else if (order < 0)
        parent->left = record;
    else
        parent->right = record;
    iTree_MoveToRoot(tree, record);
    return record;
}

// record must be in this tree. It is unlinked but not freed, so it passes to the caller. With 1,
// 2, 3 and 2 removed, 1 becomes the root, 3 is inserted to its right and then rotated to the top
// with 1 on its left.
void* EiTree_Remove(TVxTree* tree, void* record) {
    TVxTreeNode* node = iNode(record);
    iTree_MoveToRoot(tree, node);
    TVxTreeNode* left = node->left;
    TVxTreeNode* right = node->right;
    if (left != nullptr) {
        left->parent = nullptr;
        tree->root = left;
        if (right != nullptr) {
            // Every key on the right is greater: it hangs below the left subtree's greatest.
            right->parent = nullptr;
            TVxBoolean found;
            EiTree_Insert(tree, right, 0, &found);
        }
    } else {
        tree->root = right;
        if (right != nullptr)
            right->parent = nullptr;
    }
    node->parent = node->left = node->right = nullptr;
    return node;
}

void EiTree_Walk(TVxTree* tree, void* context, TVxTreeVisit visit) {
    TVxTreeNode* node = tree->root != nullptr ? iTree_Leftmost(tree->root) : nullptr;
    while (node != nullptr) {
        // Taken before the visit, so the visit may remove the record it is given: rotations change
        // the shape but not the order, and next stays linked.
        TVxTreeNode* next = iTree_Successor(node);
        visit(node, context);
        node = next;
    }
}

// Frees leaves first: it goes down to a record without children, clears the parent's link to it,
// frees it and resumes at the parent. The callback releases only what a record holds, because the
// record itself is freed right after. Records linked without copy must therefore also be blocks
// that EiMem_Free accepts.
void EiTree_Delete(TVxTree* tree) {
    TVxTreeNode* node = tree->root;
    while (node != nullptr) {
        if (node->left != nullptr) {
            node = node->left;
        } else if (node->right != nullptr) {
            node = node->right;
        } else {
            TVxTreeNode* parent = node->parent;
            if (parent != nullptr)
                (parent->left == node ? parent->left : parent->right) = nullptr;
            if (tree->free != nullptr)
                tree->free(node);
            EiMem_Free(node);
            node = parent;
        }
    }
    EiMem_Free(tree);
}
