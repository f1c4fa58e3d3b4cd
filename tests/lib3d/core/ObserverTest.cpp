// Class observers and overrides, reached through the library's internal
// class interface.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObjectClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each callback adds one line such as "add Observer ChildOne", so comparing the whole vector
// checks the calls, their order and the absence of extra ones.
std::vector<std::string> gEvents;
bool gRefuse = false;

// A null name becomes "?", because building a std::string from null is undefined behaviour.
std::string Name(const ObjectClass* objectClass) {
    return objectClass->name != nullptr ? objectClass->name : "?";
}

// The event is recorded before the decision, so a refused class appears in the list too. Only a
// class named Refused is turned down, and only while gRefuse is set, which lets other
// registrations go on.
TVxStatus OnAdd(ObjectClass* observer, ObjectClass* objectClass) {
    gEvents.push_back("add " + Name(observer) + " " + Name(objectClass));
    return gRefuse && Name(objectClass) == "Refused" ? kVxFailure : kVxSuccess;
}

void OnRemove(ObjectClass* observer, ObjectClass* objectClass) {
    gEvents.push_back("remove " + Name(observer) + " " + Name(objectClass));
}

class Observers : public ::testing::Test {
protected:
    // The event list and the refusal flag are globals that outlive a test, so they are reset
    // before the library starts. The observer is a root class of its own, outside the branches the
    // tests watch.
    void SetUp() override {
        gEvents.clear();
        gRefuse = false;
        ASSERT_EQ(VxInitialize(), kVxSuccess);
        observer =
            EiObjectHierarchy_RegisterClassByType(0, VxFourCC("obsv"), "Observer", nullptr, nullptr, 0, 0);
        ASSERT_NE(observer, nullptr);
    }
    void TearDown() override { VxExit(); }
    // Taking the code as an array of exactly five characters, four plus the terminator, makes a
    // literal of the wrong length fail to compile. Short codes are therefore padded with a blank,
    // as in "tgt ".
    ObjectClass* Register(TVxObjectType parent, const char (&type)[5], const char* name) {
        return EiObjectHierarchy_RegisterClassByType(parent, VxFourCC(type), name, nullptr, nullptr, 0, 0);
    }
    ObjectClass* observer = nullptr;
};

// The observer signs up before any class has the target type, and the request is kept until one
// does. Children and deeper descendants are then reported as they are registered, parents first.
TEST_F(Observers, PendingObserverHearsOfClassesRegisteredLater) {
    ASSERT_EQ(EiObjectHierarchy_AddClassUpdateMethods(observer, VxFourCC("tgt "), OnAdd, OnRemove),
              kVxSuccess);
    ASSERT_NE(Register(0, "tgt ", "Target"), nullptr);
    ASSERT_NE(Register(VxFourCC("tgt "), "chd1", "ChildOne"), nullptr);
    ObjectClass* grandChild = Register(VxFourCC("chd1"), "gch1", "GrandChild");
    ASSERT_NE(grandChild, nullptr);
    // The target itself is never passed to its own observers.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"add Observer ChildOne", "add Observer GrandChild"}));
    gEvents.clear();
    ASSERT_EQ(EiObjectHierarchy_UnregisterClass(grandChild), kVxSuccess);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"remove Observer GrandChild"}));
}

// When the branch already exists, signing up reports its classes at once, but from the bottom up:
// GrandChild before ChildOne, the reverse of what an observer sees when it signs up first.
TEST_F(Observers, ExistingDescendantsAreAddedDeepestFirst) {
    ASSERT_NE(Register(0, "tgt ", "Target"), nullptr);
    ASSERT_NE(Register(VxFourCC("tgt "), "chd1", "ChildOne"), nullptr);
    ASSERT_NE(Register(VxFourCC("chd1"), "gch1", "GrandChild"), nullptr);
    ASSERT_EQ(EiObjectHierarchy_AddClassUpdateMethods(observer, VxFourCC("tgt "), OnAdd, OnRemove),
              kVxSuccess);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"add Observer GrandChild", "add Observer ChildOne"}));
}

// An observer can veto a class. The refused registration must be undone completely, so neither
// lookup finds it and the same name and type can be registered once the refusal is lifted.
TEST_F(Observers, RefusedAddFailsTheRegistration) {
    ASSERT_NE(Register(0, "tgt ", "Target"), nullptr);
    ASSERT_EQ(EiObjectHierarchy_AddClassUpdateMethods(observer, VxFourCC("tgt "), OnAdd, OnRemove),
              kVxSuccess);
    gRefuse = true;
    EXPECT_EQ(Register(VxFourCC("tgt "), "rfsd", "Refused"), nullptr);
    EXPECT_EQ(EiObjectHierarchy_FindClassByType(VxFourCC("rfsd")), nullptr);
    EXPECT_EQ(EiObjectHierarchy_FindClassByName("refused"), nullptr);
    // The class's name and type are free again.
    gRefuse = false;
    EXPECT_NE(Register(VxFourCC("tgt "), "rfsd", "Refused"), nullptr);
}

TEST_F(Observers, ClassCannotObserveItself) {
    EXPECT_EQ(EiObjectHierarchy_AddClassUpdateMethods(observer, VxFourCC("obsv"), OnAdd, OnRemove),
              kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorInvalidObjectClass);
}

// Version 2 would normally replace a class that reports no version. The observer is tied to the
// existing target, so the replacement is refused for that reason.
TEST_F(Observers, ObservedClassCannotBeReplaced) {
    auto version2 = [](TVxMethodType m) -> TVxFunctionPointer {
        return m == kVxXMethodTypeObjectClassVersion ? EiMethod_FromValue(2) : nullptr;
    };
    ASSERT_NE(Register(0, "tgt ", "Target"), nullptr);
    ASSERT_EQ(EiObjectHierarchy_AddClassUpdateMethods(observer, VxFourCC("tgt "), OnAdd, OnRemove),
              kVxSuccess);
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(0, VxFourCC("tgt "), "Target", version2, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(EiError_Get(), kVxErrorClassHasObservers);
}

int Overridden() {
    return 7;
}
int Own() {
    return 8;
}

// An override set on an ancestor wins over a descendant's own metahandler, the opposite of
// ordinary lookup. The child offers Own, which returns 8, but gets Overridden.
TEST_F(Observers, AncestorOverrideBeatsOwnMetaHandler) {
    constexpr TVxMethodType kCode = VxFourCC("ovrd");
    ObjectClass* root = Register(0, "ovr0", "OverrideRoot");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(EiObjectClass_AddOverride(root, kCode, EiMethod_From(&Overridden)), kVxSuccess);
    // A code can be overridden once in a class; a second attempt fails and leaves the first in
    // force.
    EXPECT_EQ(EiObjectClass_AddOverride(root, kCode, EiMethod_From(&Own)), kVxFailure);
    auto own = [](TVxMethodType m) -> TVxFunctionPointer {
        return m == VxFourCC("ovrd") ? EiMethod_From(&Own) : nullptr;
    };
    ObjectClass* child = EiObjectHierarchy_RegisterClassByType(VxFourCC("ovr0"), VxFourCC("ovr1"),
                                                               "OverrideChild", own, nullptr, 0, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(EiObjectClass_GetMethod(child, kCode), EiMethod_From(&Overridden));
    // The code is already overridden higher up, so a descendant cannot override it again.
    EXPECT_EQ(EiObjectClass_AddOverride(child, kCode, EiMethod_From(&Own)), kVxFailure);
}

// Given a class and one of its descendants, the function returns the type of the direct child
// through which the path leads: from BranchA to BranchC that is BranchB. For twice the same class
// it is the class's own type.
TEST_F(Observers, SubClassTypeNamesTheBranch) {
    ObjectClass* a = Register(0, "brA ", "BranchA");
    ObjectClass* b = Register(VxFourCC("brA "), "brB ", "BranchB");
    ObjectClass* c = Register(VxFourCC("brB "), "brC ", "BranchC");
    ObjectClass* other = Register(0, "oth ", "Other");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(_GetSubClassType(a, c), VxFourCC("brB "));
    EXPECT_EQ(_GetSubClassType(a, a), VxFourCC("brA "));
    // Both failures return 0, so the error tells them apart: here the arguments are in the wrong
    // order within one branch, while the next pair has no common branch.
    EXPECT_EQ(_GetSubClassType(c, a), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorNeedSubclassNotSibling);
    EXPECT_EQ(_GetSubClassType(other, b), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorInvalidObjectClass);
    EXPECT_EQ(b->siblingIndex, 0);
}

} // namespace
