/*
 * Checks the intrusive lists, where the links live in the nodes themselves, and the reference
 * count. Nodes are appended, moved, unlinked or destroyed, and the tests then compare order, ends
 * and totals. Most nodes are locals declared after their list, so they are destroyed first and
 * leave it while it still exists.
 */
#include "game/frame/KzList.h"
#include "game/frame/KzRefCounted.h"
#include "game/frame/KzSizedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Node : KzListNode {
    explicit Node(int id = 0, int* deaths = nullptr) : id(id), deaths(deaths) {}
    // Nodes made without a counter pass null and are not counted. Leaving the list is not done
    // here but is left to the base class.
    ~Node() override {
        if (deaths != nullptr)
            ++*deaths;
    }
    int id;
    int* deaths;
};

std::vector<int> Ids(const KzList& list) {
    std::vector<int> ids;
    KzForEach<Node>(list, [&](Node* n) { ids.push_back(n->id); });
    return ids;
}

TEST(KzListNode, UnlinkMovesFirstAndLastOn) {
    KzList list;
    Node a(1), b(2), c(3);
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    a.Unlink();
    EXPECT_EQ(list.First(), &b);
    c.Unlink();
    EXPECT_EQ(list.Last(), &b);
    EXPECT_EQ(a.Owner(), nullptr);
    EXPECT_EQ(a.Next(), nullptr);
    EXPECT_EQ(a.Previous(), nullptr);
    b.Unlink();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Last(), nullptr);
}

TEST(KzListNode, UnlinkWithoutOwnerDoesNothing) {
    Node a(1);
    a.Unlink();
    EXPECT_EQ(a.Owner(), nullptr);
}

TEST(KzList, InsertingMovesANodeFromItsOldList) {
    KzList one, two;
    Node a(1), b(2), c(3);
    one.Append(&a);
    one.Append(&b);
    two.Append(&c);
    two.Prepend(&b);
    // List two goes from c to b, c and then to b, a, c, while each insertion takes its node out of
    // list one.
    two.InsertAfter(&a, &b);
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_EQ(Ids(two), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(two.Count(), 3);
}

TEST(KzList, DestroyedNodeLeavesItsList) {
    KzList list;
    Node a(1);
    {
        Node b(2);
        list.Append(&a);
        list.Append(&b);
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
}

TEST(KzOwnedList, DeletesEveryMember) {
    int deaths = 0;
    {
        KzOwnedList list;
        // The nodes are never deleted here: the list owns them, and its destructor must raise
        // deaths once for each of the four.
        for (int i = 0; i < 4; ++i)
            list.Append(new Node(i, &deaths));
    }
    EXPECT_EQ(deaths, 4);
}

struct Sized : KzSizedListNode {
    explicit Sized(int bytes) : KzSizedListNode(bytes) {}
};

TEST(KzSizedList, KeepsTheTotalOfItsNodes) {
    KzSizedList list(100);
    Sized a(30), b(50), c(40);
    list.Append(&a);
    list.Append(&b);
    EXPECT_EQ(list.Total(), 80);
    EXPECT_FALSE(list.OverBudget());
    // 80 + 40 = 120 exceeds the budget of 100. The list only reports this and drops nothing, so
    // unlinking b leaves 120 - 50 = 70.
    list.Append(&c);
    EXPECT_TRUE(list.OverBudget());
    b.Unlink();
    EXPECT_EQ(list.Total(), 70);
    b.Unlink();
    EXPECT_EQ(list.Total(), 70) << "a second unlink subtracts nothing";
    list.Touch(&a);
    EXPECT_EQ(list.Last(), &a);
    EXPECT_EQ(list.Total(), 70);
}

TEST(KzSizedList, TouchingTheLastNodeKeepsTheTotal) {
    KzSizedList list(100);
    Sized a(30), b(50);
    list.Append(&a);
    list.Append(&b);
    // Node b is already last. Counting it again on either call would give 130 or more instead of
    // 80.
    list.Touch(&b);
    list.Append(&b);
    EXPECT_EQ(list.Last(), &b);
    EXPECT_EQ(list.Total(), 80);
    b.Unlink();
    a.Unlink();
    EXPECT_EQ(list.Total(), 0);
}

struct Counted : KzRefCounted {
    explicit Counted(bool* gone) : gone(gone) {}
    // The flag lies outside the object, so it can still be read after the last Release has deleted
    // it.
    ~Counted() override { *gone = true; }
    bool* gone;
};

TEST(KzRefCounted, LastReleaseDeletes) {
    bool gone = false;
    auto* c = new Counted(&gone);
    EXPECT_EQ(c->RefCount(), 1);
    // The count starts at 1 for the creator and goes 2, 1, 0; only the step to 0 deletes.
    c->AddRef();
    c->Release();
    EXPECT_FALSE(gone);
    c->Release();
    EXPECT_TRUE(gone);
}

} // namespace
