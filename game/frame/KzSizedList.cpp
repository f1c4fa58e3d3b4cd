#include "game/frame/KzSizedList.h"

KzSizedListNode::~KzSizedListNode() {
    KzSizedListNode::Unlink();
}

void KzSizedListNode::Unlink() {
    if (Owner() == nullptr) {
        return;
    }
    static_cast<KzSizedList*>(Owner())->total -= byteSize;
    UnlinkLinks();
}

void KzSizedList::Append(KzSizedListNode* node) {
    // The last member is already where Append would put it, and counted.
    if (node == nullptr || node == Last()) {
        return;
    }
    KzList::Append(node);
    total += node->byteSize;
}

void KzSizedList::Touch(KzSizedListNode* node) {
    if (node != nullptr && node->Owner() == this) {
        Append(node);
    }
}
