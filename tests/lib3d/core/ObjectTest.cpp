/*
 * These tests follow objects through creation, duplication, sharing and disposal. One fixture
 * registers a chain of three classes whose methods append to a shared log, so the order in which
 * the library calls the levels can be compared as text. Each level also writes its own number into
 * its private data, which shows that the levels do not overlap. The second fixture uses a bare
 * shared-object class to test reference counts and edit indices.
 */
#include "TestSupport.h"

#include <string>

namespace {

// Three levels (root, middle, leaf) whose methods log what they do; the
// middle level's 'newo' can be told to fail.
std::string gLog;
// Read by MiddleNew at each call. It is global because the methods are plain functions with no
// state of their own, so SetUp has to reset it for every test.
bool gFailMiddle = false;

// The data pointer is this level's own block, whose size was given at registration as sizeof(int).
// The levels store 1, 2 and 3, so a wrong offset would show up as a wrong number.
TVxStatus RootNew(TVxObject, void* data, const void*) {
    gLog += "newo:root ";
    *static_cast<int*>(data) = 1;
    return kVxSuccess;
}
void RootDelete(TVxObject, void*) {
    gLog += "dlte:root ";
}
// Logs and writes before it reports failure. The log therefore shows that the level was tried,
// even though its delete method is not run afterwards.
TVxStatus MiddleNew(TVxObject, void* data, const void*) {
    gLog += "newo:middle ";
    *static_cast<int*>(data) = 2;
    return gFailMiddle ? kVxFailure : kVxSuccess;
}
void MiddleDelete(TVxObject, void*) {
    gLog += "dlte:middle ";
}
TVxStatus LeafNew(TVxObject, void* data, const void*) {
    gLog += "newo:leaf ";
    *static_cast<int*>(data) = 3;
    return kVxSuccess;
}
void LeafDelete(TVxObject, void*) {
    gLog += "dlte:leaf ";
}
// Adds 10 so that a duplicate cannot be confused with the other outcomes: a leaf built by LeafNew
// holds 3, and so would a plain copy, while this gives 3 + 10 = 13.
TVxStatus LeafDuplicate(TVxObject, const void* from, TVxObject, void* to) {
    gLog += "dupl:leaf ";
    *static_cast<int*>(to) = *static_cast<const int*>(from) + 10;
    return kVxSuccess;
}

// A metahandler gets only a method code and cannot carry state, so the methods are template
// arguments and each combination becomes a separate function. A level without a duplicate method
// returns null for that code, which means it has none.
template <TVxXObjectNewMethod New, TVxXObjectDeleteMethod Delete,
          TVxXObjectDuplicateMethod Duplicate = nullptr>
TVxFunctionPointer LevelMeta(TVxMethodType m) {
    switch (m) {
    case kVxXMethodTypeObjectNew:
        return reinterpret_cast<TVxFunctionPointer>(New);
    case kVxXMethodTypeObjectDelete:
        return reinterpret_cast<TVxFunctionPointer>(Delete);
    case kVxXMethodTypeObjectDuplicate:
        return reinterpret_cast<TVxFunctionPointer>(Duplicate);
    default:
        return nullptr;
    }
}

class Objects : public ::testing::Test {
protected:
    // The three registrations must run in this order, since each passes the type filled in by the
    // one before. Checking only leaf is enough for that reason: an unregistered parent makes the
    // child's registration fail.
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        gLog.clear();
        gFailMiddle = false;
        root = VxXObjectHierarchy_RegisterClass(0, &rootType, "LogRoot", LevelMeta<RootNew, RootDelete>,
                                                nullptr, 0, sizeof(int));
        middle = VxXObjectHierarchy_RegisterClass(
            rootType, &middleType, "LogMiddle", LevelMeta<MiddleNew, MiddleDelete>, nullptr, 0, sizeof(int));
        leaf = VxXObjectHierarchy_RegisterClass(middleType, &leafType, "LogLeaf",
                                                LevelMeta<LeafNew, LeafDelete, LeafDuplicate>, nullptr, 0,
                                                sizeof(int));
        ASSERT_NE(leaf, nullptr);
        // Starts the test body with an empty log, whatever the registrations may have written to
        // it.
        gLog.clear();
    }
    TestLibrary library;
    TVxObjectType rootType = 0, middleType = 0, leafType = 0;
    TVxObjectClass root = nullptr, middle = nullptr, leaf = nullptr;
};

TEST_F(Objects, BuiltRootFirstAndTornDownLeafFirst) {
    TVxObject object = VxXObjectHierarchy_NewObject(leaf, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(gLog, "newo:root newo:middle newo:leaf ");
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(root, object)), 1);
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(middle, object)), 2);
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(leaf, object)), 3);
    // The plain type is that of the topmost class in the path, while the leaf type is that of the
    // class the object was made from. Types in between are recognised by VxObject_IsType.
    EXPECT_EQ(VxObject_GetType(object), rootType);
    EXPECT_EQ(VxObject_GetLeafType(object), leafType);
    EXPECT_EQ(VxObject_IsType(object, middleType), kVxTrue);
    EXPECT_EQ(VxObject_IsType(object, kVxObjectTypeShared), kVxFalse);
    EXPECT_EQ(VxXObject_GetClass(object), leaf);
    gLog.clear();
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
    EXPECT_EQ(gLog, "dlte:leaf dlte:middle dlte:root ");
}

// A level the object does not have lies outside its block: no pointer is
// handed out for it.
TEST_F(Objects, PrivateDataOfALevelTheObjectLacksIsRefused) {
    TVxObject object = VxXObjectHierarchy_NewObject(root, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxXObjectClass_GetPrivate(leaf, object), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(root, object)), 1);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

// When a level's new method fails, only the levels already finished are undone. Middle was tried
// but gets no delete call, and leaf is never reached, so a new method must clean up after itself
// before it fails.
TEST_F(Objects, FailingMiddleLevelUndoesTheRootOnly) {
    gFailMiddle = true;
    EXPECT_EQ(VxXObjectHierarchy_NewObject(leaf, nullptr), nullptr);
    EXPECT_EQ(gLog, "newo:root newo:middle dlte:root ");
    // The live count is back: the class can go.
    EXPECT_EQ(VxObjectClass_Unregister(leaf), kVxSuccess);
}

// Levels without a duplicate method are built afresh with their new method, so root and middle log
// newo while leaf logs dupl. One level with a duplicate method is enough for the copy to be
// allowed.
TEST_F(Objects, DuplicateRunsDuplicateOrNewPerLevel) {
    TVxObject object = VxXObjectHierarchy_NewObject(leaf, nullptr);
    ASSERT_NE(object, nullptr);
    gLog.clear();
    TVxObject copy = VxObject_Duplicate(object);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(gLog, "newo:root newo:middle dupl:leaf ");
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(leaf, copy)), 13);
    EXPECT_EQ(VxObject_Dispose(copy), kVxSuccess);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

// Neither middle nor root has a duplicate method, so nothing in the path could carry data over.
// The call returns null and leaves a warning, not an error, and the original stays usable.
TEST_F(Objects, DuplicateWithoutMethodsIsAWarning) {
    TVxObject object = VxXObjectHierarchy_NewObject(middle, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxObject_Duplicate(object), nullptr);
    EXPECT_EQ(TestLastWarning(), kVxWarningNoDuplicateMethod);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

TEST_F(Objects, EmptyClassHoldsOnlyItsClassPointer) {
    TVxObjectType type = 0;
    TVxObjectClass bare = VxXObjectHierarchy_RegisterClass(0, &type, "Bare", nullptr, nullptr, 0, 0);
    ASSERT_NE(bare, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(bare, nullptr);
    ASSERT_NE(object, nullptr);
    // With a private size of zero there is no block to point to, so null here is the normal answer
    // and not a sign of a bad object.
    EXPECT_EQ(VxXObjectClass_GetPrivate(bare, object), nullptr);
    EXPECT_EQ(VxObject_IsDrawable(object), kVxFalse);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

// The shared-object calls read and write the reference count and edit
// index that only shared objects have; any other object is refused untouched.
TEST_F(Objects, SharedCallsRefuseAnObjectThatIsNotShared) {
    // Root belongs to a branch of its own, not to the shared one. Each call answers with its
    // neutral value (null, 0, false or failure), and the private int still being 1 shows that
    // nothing was written into the object.
    TVxObject object = VxXObjectHierarchy_NewObject(root, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxShared_GetReference(object), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    EXPECT_EQ(VxShared_IsReferenced(object), kVxFalse);
    EXPECT_EQ(VxShared_GetEditIndex(object), 0u);
    EXPECT_EQ(VxShared_Edited(object), kVxFailure);
    EXPECT_EQ(VxShared_GetType(object), 0);
    EXPECT_EQ(VxShared_ClearEditTracking(object), kVxFailure);
    EXPECT_EQ(VxShared_GetEditTrackingState(object), kVxFalse);
    EXPECT_EQ(*static_cast<int*>(VxXObjectClass_GetPrivate(root, object)), 1);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

TEST_F(Objects, DisposingTwiceIsCaughtForEveryClass) {
    TVxObjectType sharedType = 0;
    TVxObjectClass shared = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &sharedType, "TwiceShared",
                                                             nullptr, nullptr, 0, 0);
    ASSERT_NE(shared, nullptr);
    // Runs the same steps for a class with delete methods and for a shared class, since both kinds
    // must detect the second dispose.
    for (TVxObjectClass objectClass : {leaf, shared}) {
        // Another live object of the class: its live count alone would not
        // show the second dispose.
        TVxObject other = VxXObjectHierarchy_NewObject(objectClass, nullptr);
        TVxObject object = VxXObjectHierarchy_NewObject(objectClass, nullptr);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(VxObject_Dispose(object), kVxSuccess);
        // The log must still be empty after the second dispose, which proves that no delete method
        // ran on data that was already gone.
        gLog.clear();
        EXPECT_EQ(VxObject_Dispose(object), kVxFailure);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
        EXPECT_EQ(gLog, "");
        EXPECT_EQ(VxObject_Dispose(other), kVxSuccess);
    }
    // Null gives a different error from a disposed object: there is no object at all, as opposed
    // to one whose class is no longer valid.
    EXPECT_EQ(VxObject_Dispose(nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

class SharedObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        TVxObjectType type = 0;
        sharedClass = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &type, "TestShared", nullptr,
                                                       nullptr, 0, 0);
        ASSERT_NE(sharedClass, nullptr);
    }
    TestLibrary library;
    TVxObjectClass sharedClass = nullptr;
};

// A new object counts as unreferenced although its creator holds it: the query is true only when
// there is more than one holder. GetReference returns the same pointer and adds a holder, the
// first dispose merely takes one away, and the second ends the object.
TEST_F(SharedObjects, ReferencesCountUpAndDown) {
    TVxObject object = VxXObjectHierarchy_NewObject(sharedClass, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxShared_IsReferenced(object), kVxFalse);
    EXPECT_EQ(VxShared_GetReference(object), object);
    EXPECT_EQ(VxShared_IsReferenced(object), kVxTrue);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(object), kVxFalse);
    EXPECT_EQ(VxObject_GetType(object), kVxObjectTypeShared);
    EXPECT_EQ(VxShared_GetType(object), VxXObjectClass_GetLeafType(sharedClass));
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
    // After the last dispose the pointer is refused with 0 and an error instead of being read as a
    // live object.
    EXPECT_EQ(VxShared_GetEditIndex(object), 0u);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

// All shared objects draw from one counter. If a gets n at creation, b gets n + 1, and editing a
// moves it past b, so the higher index is always the more recent change.
TEST_F(SharedObjects, EditIndicesFollowOneCounter) {
    TVxObject a = VxXObjectHierarchy_NewObject(sharedClass, nullptr);
    TVxObject b = VxXObjectHierarchy_NewObject(sharedClass, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(VxShared_GetEditIndex(b), VxShared_GetEditIndex(a) + 1);
    EXPECT_EQ(VxShared_Edited(a), kVxSuccess);
    EXPECT_GT(VxShared_GetEditIndex(a), VxShared_GetEditIndex(b));
    EXPECT_EQ(VxShared_GetEditTrackingState(a), kVxFalse);
    EXPECT_EQ(VxShared_ClearEditTracking(a), kVxSuccess);
    EXPECT_EQ(VxObject_Dispose(a), kVxSuccess);
    EXPECT_EQ(VxObject_Dispose(b), kVxSuccess);
}

// Uses no fixture because the library must not be running here. The answer is true even for null,
// so only the error tells the caller that the result means nothing.
TEST(SharedObjectsBeforeInit, IsReferencedAnswersOne) {
    EXPECT_EQ(VxShared_IsReferenced(nullptr), kVxTrue);
    EXPECT_EQ(TestLastError(), kVxErrorNotInitialized);
}

} // namespace
