#include "lib3d/metafile/SplayTree.h"
#include "MetafileFixture.h"

#include <vector>

namespace {

struct Entry {
    TVxTreeNode node;
    int key;
};

int CompareEntry(const void* key, const TVxTreeNode* node) {
    const int a = static_cast<const Entry*>(key)->key;
    const int b = reinterpret_cast<const Entry*>(node)->key;
    return a < b ? -1 : a > b ? 1 : 0;
}

int gFreed = 0;
void CountFree(void*) {
    ++gFreed;
}

void Collect(void* record, void* context) {
    static_cast<std::vector<int>*>(context)->push_back(static_cast<Entry*>(record)->key);
}

class SplayTree : public MetafileTest {
protected:
    void SetUp() override {
        MetafileTest::SetUp();
        gFreed = 0;
        tree = EiTree_New(sizeof(Entry), CompareEntry, CountFree);
        for (int key : {50, 20, 80, 10, 30, 70, 90, 25})
            Insert(key);
    }
    void TearDown() override {
        if (tree != nullptr)
            EiTree_Delete(tree);
        MetafileTest::TearDown();
    }
    Entry* Insert(int key, TVxBoolean* found = nullptr) {
        Entry e{{}, key};
        TVxBoolean f;
        auto* r = static_cast<Entry*>(EiTree_Insert(tree, &e, 1, found ? found : &f));
        return r;
    }
    std::vector<int> Walk() {
        std::vector<int> keys;
        EiTree_Walk(tree, &keys, Collect);
        return keys;
    }
    TVxTree* tree = nullptr;
};

TEST_F(SplayTree, InsertingAnExistingKeyAnswersTheExistingRecord) {
    Entry probe{{}, 30};
    auto* existing = EiTree_Find(tree, &probe);
    TVxBoolean found = 0;
    EXPECT_EQ(Insert(30, &found), existing);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Walk().size(), 8u);
}

TEST_F(SplayTree, FoundRecordBecomesTheRootAndNewRecordsAreMarked) {
    for (int key : {25, 90, 10, 50}) {
        Entry probe{{}, key};
        auto* r = static_cast<Entry*>(EiTree_Find(tree, &probe));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(&r->node, tree->root);
        EXPECT_EQ(r->node.parent, nullptr);
        EXPECT_EQ(r->node.marker, kVxTreeNodeMarker);
    }
    Entry missing{{}, 55};
    EXPECT_EQ(EiTree_Find(tree, &missing), nullptr);
}

TEST_F(SplayTree, WalkVisitsAscendingAfterRemovals) {
    EXPECT_EQ(Walk(), (std::vector<int>{10, 20, 25, 30, 50, 70, 80, 90}));
    for (int key : {50, 10, 90}) {
        Entry probe{{}, key};
        auto* r = static_cast<Entry*>(EiTree_Remove(tree, EiTree_Find(tree, &probe)));
        EXPECT_EQ(r->key, key);
        EXPECT_EQ(r->node.left, nullptr);
        EXPECT_EQ(r->node.right, nullptr);
        EXPECT_EQ(r->node.parent, nullptr);
        EiMem_Free(r);
    }
    EXPECT_EQ(Walk(), (std::vector<int>{20, 25, 30, 70, 80}));
    Entry probe{{}, 70};
    EXPECT_NE(EiTree_Find(tree, &probe), nullptr);
}

TEST_F(SplayTree, EmptyTreeWalksNothingAndDeletesOnlyItsHeader) {
    EiTree_Delete(tree);
    EXPECT_EQ(gFreed, 8);
    gFreed = 0;
    tree = EiTree_New(sizeof(Entry), CompareEntry, CountFree);
    EXPECT_EQ(EiTree_IsEmpty(tree), 1);
    EXPECT_TRUE(Walk().empty());
    EiTree_Delete(tree);
    tree = nullptr;
    EXPECT_EQ(gFreed, 0);
}
} // namespace
