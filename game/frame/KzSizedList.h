// A byte-budgeted intrusive list: each node carries its size in bytes, the
// list keeps the total of its nodes and a budget for its owner to enforce
// (the sound sample cache and the animation cache).
#pragma once

#include "game/frame/KzList.h"

#include <cstdint>

class KzSizedList;

class KzSizedListNode : public KzListNode {
public:
    explicit KzSizedListNode(std::int32_t byteSize = 0) : byteSize(byteSize) {}
    ~KzSizedListNode() override;
    // Subtracts the node's size from its owner's total, then unlinks it.
    void Unlink() override;

    std::int32_t ByteSize() const { return byteSize; }

protected:
    // For a node whose size is known only once it is built; it must not be
    // in a list yet.
    void SetByteSize(std::int32_t bytes) {
        if (Owner() == nullptr) {
            byteSize = bytes;
        }
    }

private:
    friend class KzSizedList;
    std::int32_t byteSize;
};

class KzSizedList : public KzList {
public:
    explicit KzSizedList(std::int32_t budget = 0) : budget(budget) {}

    // Adds the node at the end (most recently used) and its size to the total.
    void Append(KzSizedListNode* node);
    // Moves a member to the end.
    void Touch(KzSizedListNode* node);

    std::int32_t Budget() const { return budget; }
    void SetBudget(std::int32_t bytes) { budget = bytes; }
    std::int32_t Total() const { return total; }
    bool OverBudget() const { return total > budget; }

private:
    friend class KzSizedListNode;
    std::int32_t budget;
    std::int32_t total = 0;
};
