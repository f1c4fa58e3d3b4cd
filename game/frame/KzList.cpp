/*
 * Links and unlinks nodes by rewriting their neighbours' pointers, or the list's first and last at
 * the ends. Append and Prepend both go through InsertAfter, and removal ends in UnlinkLinks.
 */
#include "game/frame/KzList.h"

// Calls UnlinkLinks directly, since an override of Unlink is out of reach once the derived part is
// destroyed.
KzListNode::~KzListNode() {
    UnlinkLinks();
}

void KzListNode::Unlink() {
    UnlinkLinks();
}

void KzListNode::UnlinkLinks() {
    if (owner == nullptr) {
        return;
    }
    (previous != nullptr ? previous->next : owner->first) = next;
    (next != nullptr ? next->previous : owner->last) = previous;
    previous = next = nullptr;
    owner = nullptr;
}

KzList::~KzList() {
    UnlinkAll();
}

std::int32_t KzList::Count() const {
    std::int32_t n = 0;
    for (const KzListNode* node = first; node != nullptr; node = node->next)
        ++n;
    return n;
}

void KzList::Append(KzListNode* node) {
    InsertAfter(node, last);
}

void KzList::Prepend(KzListNode* node) {
    InsertAfter(node, nullptr);
}

void KzList::InsertAfter(KzListNode* node, KzListNode* position) {
    if (node == nullptr || node == position) {
        return;
    }
    // Must come before position->next is read: if node already follows position, it would
    // otherwise become its own successor.
    node->Unlink();
    node->owner = this;
    node->previous = position;
    node->next = position != nullptr ? position->next : first;
    (node->next != nullptr ? node->next->previous : last) = node;
    (position != nullptr ? position->next : first) = node;
}

void KzList::UnlinkAll() {
    while (first != nullptr) {
        first->Unlink();
    }
}

KzOwnedList::~KzOwnedList() {
    DeleteAll();
}

void KzOwnedList::DeleteAll() {
    // Each member unlinks itself as it is destroyed, so first moves on.
    while (KzListNode* node = First()) {
        delete node;
    }
}
