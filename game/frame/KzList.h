// Intrusive doubly linked lists. Almost every object of the game starts with
// a KzListNode (previous, next, owning list); its second virtual operation
// unlinks it. A KzOwnedList deletes its members when it goes.
#pragma once

#include <cstdint>

class KzList;

class KzListNode {
public:
    KzListNode() = default;
    KzListNode(const KzListNode&) = delete;
    KzListNode& operator=(const KzListNode&) = delete;
    // Unlinks the node from its list first.
    virtual ~KzListNode();
    // Removes the node from its owning list (moving the list's first and last
    // on when they pointed at it) and clears its links and owner. Nothing when
    // the node has no owner.
    virtual void Unlink();

    KzListNode* Previous() const { return previous; }
    KzListNode* Next() const { return next; }
    KzList* Owner() const { return owner; }

protected:
    // The links alone, for overrides of Unlink.
    void UnlinkLinks();

private:
    friend class KzList;
    KzListNode* previous = nullptr;
    KzListNode* next = nullptr;
    KzList* owner = nullptr;
};

// A list that only links its members: destroying it cuts them loose.
class KzList {
public:
    KzList() = default;
    KzList(const KzList&) = delete;
    KzList& operator=(const KzList&) = delete;
    ~KzList();

    KzListNode* First() const { return first; }
    KzListNode* Last() const { return last; }
    bool IsEmpty() const { return first == nullptr; }
    std::int32_t Count() const;

    // Each of these first unlinks the node from any list it is in.
    void Append(KzListNode* node);
    void Prepend(KzListNode* node);
    // Links node after position (a member of this list; null prepends).
    void InsertAfter(KzListNode* node, KzListNode* position);

    // Unlinks every member (through their Unlink operations) without deleting.
    void UnlinkAll();

private:
    friend class KzListNode;
    KzListNode* first = nullptr;
    KzListNode* last = nullptr;
};

// A list that owns its members: destroying it deletes every member through
// its virtual destructor.
class KzOwnedList : public KzList {
public:
    KzOwnedList() = default;
    ~KzOwnedList();
    // Deletes every member, first to last. A member's destructor may delete
    // or unlink other members.
    void DeleteAll();
};

// Iterates the members of a list as T (the members' class); the next member is
// fetched before the body runs, so the body may unlink or delete the current one.
template <typename T, typename F> void KzForEach(const KzList& list, F&& body) {
    for (KzListNode* node = list.First(); node != nullptr;) {
        KzListNode* following = node->Next();
        body(static_cast<T*>(node));
        node = following;
    }
}
