/*
 * These tests check the class registry through its public calls: registering, versioning,
 * replacing, looking up and unregistering classes. The fixture starts the library through a
 * TestLibrary before the test body, and classes are registered parent first, because the child
 * needs the parent's type code. Small metahandler functions stand in for real class code: they
 * answer one method code each, and the value that comes back through CallProbe shows which handler
 * was used. Refused calls are checked twice, by their return value and by the error or warning
 * they leave behind.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr TVxMethodType kProbe = VxFourCC("prob");

// Each source of the probe method returns its own number, so a test can tell who answered: 2 for a
// class's own metahandler, 3 for a virtual one. CallProbe adds 0 for no method at all.
int FromMetaHandler() {
    return 2;
}
int FromVirtual() {
    return 3;
}

// The cast only changes the pointer's type for transport. A caller must cast back to int (*)()
// before the call, as CallProbe does; calling through any other type is undefined behaviour.
TVxFunctionPointer Fn(int (*f)()) {
    return reinterpret_cast<TVxFunctionPointer>(f);
}

TVxFunctionPointer ProbeMeta(TVxMethodType m) {
    return m == kProbe ? Fn(FromMetaHandler) : nullptr;
}
// Answers the dispose code with a function that does not have a dispose method's signature. Its
// address may therefore be compared but not called, so no object of a class using this handler is
// created here.
TVxFunctionPointer OwnDispose(TVxMethodType m) {
    return m == kVxXMethodTypeObjectDispose ? Fn(FromMetaHandler) : nullptr;
}
TVxFunctionPointer ProbeVirtual(TVxMethodType m) {
    return m == kProbe ? Fn(FromVirtual) : nullptr;
}

// The version travels as the value of the pointer itself, not as a function that returns it:
// VersionMeta<2> gives a pointer whose bits are 2. Such a pointer must not be called. Every other
// code gets null.
template <TVxUns32 Version> TVxFunctionPointer VersionMeta(TVxMethodType m) {
    return m == kVxXMethodTypeObjectClassVersion ? reinterpret_cast<TVxFunctionPointer>(uintptr_t{Version})
                                                 : nullptr;
}

// Asks the class itself, so no object is needed. A class that finds no method for the code gives 0
// instead of a call through null.
int CallProbe(TVxObjectClass objectClass) {
    TVxFunctionPointer method = VxXObjectClass_GetMethod(objectClass, kProbe);
    return method != nullptr ? reinterpret_cast<int (*)()>(method)() : 0;
}

class ObjectHierarchy : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a running
    // library.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// Names are matched without regard to case, but the string handed back has the registered
// spelling. A failed lookup also overwrites its output, with an empty string or type 0, so a stale
// result from an earlier call cannot be mistaken for an answer.
TEST_F(ObjectHierarchy, StartUpRegistersSharedObject) {
    EXPECT_EQ(VxObjectHierarchy_IsTypeRegistered(kVxObjectTypeShared), kVxTrue);
    TVxObjectType type = 0;
    ASSERT_EQ(VxObjectHierarchy_GetTypeFromString("sHaReDoBjEcT", &type), kVxSuccess);
    EXPECT_EQ(type, kVxObjectTypeShared);
    char name[kVxClassNameMaxLength + 1];
    ASSERT_EQ(VxObjectHierarchy_GetStringFromType(kVxObjectTypeShared, name), kVxSuccess);
    EXPECT_STREQ(name, "SharedObject");
    EXPECT_EQ(VxObjectHierarchy_GetStringFromType(VxFourCC("none"), name), kVxFailure);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(VxObjectHierarchy_GetTypeFromString("NoSuchClass", &type), kVxFailure);
    EXPECT_EQ(type, 0);
}

// A parent code that is not registered is an error, unlike parent 0, which other tests use to make
// a root class. The refused class must leave no trace under its own type.
TEST_F(ObjectHierarchy, UnknownParentIsRefused) {
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(VxFourCC("nope"), VxFourCC("tst1"), "Orphan", nullptr,
                                                    nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectType);
    EXPECT_EQ(VxObjectHierarchy_IsTypeRegistered(VxFourCC("tst1")), kVxFalse);
}

// Registering a type again succeeds only with a higher version: 1 over 1 is refused, 2 over 1
// replaces the class, and then 1 over 2 is refused with a different warning.
TEST_F(ObjectHierarchy, SameVersionIsRefusedAndHigherReplaces) {
    TVxObjectClass first = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tver"),
                                                                 "Versioned", VersionMeta<1>, nullptr, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tver"), "Versioned",
                                                    VersionMeta<1>, nullptr, 0, 0),
              nullptr);
    // One refusal leaves two warnings. The call returns one of them, the specific reason, and
    // stores the other, the general refusal, through the pointer, so both need checking.
    TVxWarning firstWarning = 0;
    EXPECT_EQ(VxWarning_Get(&firstWarning), kVxWarningSameClassVersion);
    EXPECT_EQ(firstWarning, kVxWarningRegistrationRefused);
    TVxObjectClass second = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tver"),
                                                                  "Versioned", VersionMeta<2>, nullptr, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VxXObjectHierarchy_FindClassByType(VxFourCC("tver")), second);
    TVxXClassVersion version = 0;
    ASSERT_EQ(VxXObjectHierarchy_GetClassVersion(VxFourCC("tver"), &version), kVxSuccess);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tver"), "Versioned",
                                                    VersionMeta<1>, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(TestLastWarning(), kVxWarningNewerClassVersion);
}

// The newer version alone would be enough to replace the class, but a live object still belongs to
// the old one. The refusal must keep the same class handle registered, otherwise the object could
// no longer be typed or disposed of.
TEST_F(ObjectHierarchy, ReplacingAClassWithInstancesIsRefused) {
    TVxObjectClass old = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tins"),
                                                               "WithObjects", VersionMeta<1>, nullptr, 0, 0);
    ASSERT_NE(old, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(old, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tins"), "WithObjects",
                                                    VersionMeta<2>, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorClassHasInstances);
    // The old class is back in place and still works.
    EXPECT_EQ(VxXObjectHierarchy_FindClassByType(VxFourCC("tins")), old);
    EXPECT_EQ(VxObject_GetLeafType(object), VxFourCC("tins"));
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
}

// With parent 0 and a type variable to fill in, the registry picks the type itself, counting down
// from -1 after each start.
TEST_F(ObjectHierarchy, ExtensionClassesGetDynamicTypes) {
    TVxObjectType first = 0;
    TVxObjectType second = 0;
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &first, "ExtensionA", nullptr, nullptr, 0, 0), nullptr);
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &second, "ExtensionB", nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -2);
    // Same name again with a newer version: replaces it under a new type.
    TVxObjectType third = 0;
    // The name matches ExtensionA despite its case, and version 3 beats a class that reports no
    // version. The replacement takes the next free number, -3, instead of inheriting -1, so a type
    // code kept from before the replacement is no longer valid.
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &third, "extensiona", VersionMeta<3>, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(third, -3);
    EXPECT_EQ(VxObjectHierarchy_IsTypeRegistered(-1), kVxFalse);
    TVxObjectType found = 0;
    ASSERT_EQ(VxObjectHierarchy_GetTypeFromString("ExtensionA", &found), kVxSuccess);
    EXPECT_EQ(found, -3);
}

// The last two arguments are sizes of private data, per class and then per object. A size other
// than zero needs a metahandler, so 8 bytes in either place without one is refused and the name
// stays free.
TEST_F(ObjectHierarchy, ClassPrivateDataNeedsRegisterMethod) {
    EXPECT_EQ(
        EiObjectHierarchy_RegisterClassByType(0, VxFourCC("tcpd"), "NoRegister", nullptr, nullptr, 8, 0),
        nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorMetaHandlerRequired);
    EXPECT_EQ(EiObjectHierarchy_RegisterClassByType(0, VxFourCC("tinn"), "NoNew", nullptr, nullptr, 0, 8),
              nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorMetaHandlerRequired);
    EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("NoRegister"), kVxFalse);
}

// Builds root, then mid, then leaf and plain as two children of mid. Only root has a virtual
// metahandler; mid and leaf have ordinary ones, and plain has none, so each probe result reveals
// one step of the search.
TEST_F(ObjectHierarchy, LookupOrderIsOverrideThenOwnThenNearestVirtual) {
    TVxObjectType rootType = 0;
    TVxObjectType midType = 0;
    TVxObjectType leafType = 0;
    TVxObjectClass root =
        VxXObjectHierarchy_RegisterClass(0, &rootType, "LookupRoot", nullptr, ProbeVirtual, 0, 0);
    ASSERT_NE(root, nullptr);
    TVxObjectClass mid =
        VxXObjectHierarchy_RegisterClass(rootType, &midType, "LookupMid", ProbeMeta, nullptr, 0, 0);
    ASSERT_NE(mid, nullptr);
    TVxObjectClass leaf =
        VxXObjectHierarchy_RegisterClass(midType, &leafType, "LookupLeaf", ProbeMeta, nullptr, 0, 0);
    ASSERT_NE(leaf, nullptr);
    TVxObjectType plainType = 0;
    TVxObjectClass plain =
        VxXObjectHierarchy_RegisterClass(midType, &plainType, "LookupPlain", nullptr, nullptr, 0, 0);
    ASSERT_NE(plain, nullptr);
    // A plain metahandler answers only for its own class.
    EXPECT_EQ(CallProbe(root), 3);
    EXPECT_EQ(CallProbe(mid), 2);
    // The search for plain passes over mid, whose ordinary handler would have given 2, and reaches
    // root's virtual handler, which gives 3.
    EXPECT_EQ(CallProbe(plain), 3);
    EXPECT_EQ(CallProbe(leaf), 2);
    // The shared-object class overrides 'disp' for its whole subtree, even
    // against a class's own metahandler.
    TVxObjectType sharedChild = 0;
    TVxObjectClass child = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &sharedChild, "SharedChild",
                                                            OwnDispose, nullptr, 0, 0);
    ASSERT_NE(child, nullptr);
    TVxFunctionPointer dispose = VxXObjectClass_GetMethod(child, kVxXMethodTypeObjectDispose);
    EXPECT_NE(dispose, nullptr);
    // Some dispose method must be found, but not the child's own. Comparing addresses shows this
    // without calling either function.
    EXPECT_NE(dispose, Fn(FromMetaHandler));
    // LookupRoot lies outside the shared-object branch and its virtual handler knows only the
    // probe code, so nothing answers here.
    EXPECT_EQ(VxXObjectClass_GetMethod(root, kVxXMethodTypeObjectDispose), nullptr);
}

// The grandchild is registered to show that the list stops one level down: only ChildA and ChildB
// may appear.
TEST_F(ObjectHierarchy, SubClassDataListsDirectSubclasses) {
    TVxObjectType parentType = 0;
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &parentType, "Parent", nullptr, nullptr, 0, 0), nullptr);
    TVxObjectType a = 0;
    TVxObjectType b = 0;
    TVxObjectType grandChild = 0;
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(parentType, &a, "ChildA", nullptr, nullptr, 0, 0), nullptr);
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(parentType, &b, "ChildB", nullptr, nullptr, 0, 0), nullptr);
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(a, &grandChild, "GrandChild", nullptr, nullptr, 0, 0),
              nullptr);
    TVxSubClassData data{};
    ASSERT_EQ(VxObjectHierarchy_GetSubClassData(parentType, &data), kVxSuccess);
    ASSERT_EQ(data.numClasses, 2u);
    std::vector<TVxObjectType> types(data.classTypes, data.classTypes + data.numClasses);
    // Sorting makes the check independent of the order in which the registry lists subclasses.
    // Dynamic types count down, so ChildB, registered after ChildA, has the lower code and comes
    // first.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<TVxObjectType>{b, a}));
    // The array in the record belongs to the library's allocation, so it is given back through
    // this call, which also resets the count and the pointer.
    EXPECT_EQ(VxObjectHierarchy_EmptySubClassData(&data), kVxSuccess);
    EXPECT_EQ(data.numClasses, 0u);
    EXPECT_EQ(data.classTypes, nullptr);
    // A record naming a type that is not registered is refused, not freed.
    TVxObjectType bogus[1] = {VxFourCC("bogu")};
    // The array is a local one, so an attempt to free it would corrupt memory. The call fails, yet
    // it still sets the count to zero.
    TVxSubClassData bad{1, bogus};
    EXPECT_EQ(VxObjectHierarchy_EmptySubClassData(&bad), kVxFailure);
    EXPECT_EQ(TestLastWarning(), kVxWarningValueCorrected);
    EXPECT_EQ(bad.numClasses, 0u);
}

// The same unregister call fails while an object lives and succeeds once it is disposed of, so the
// refusal must leave the class intact.
TEST_F(ObjectHierarchy, UnregisteringAClassWithObjectsIsRefused) {
    TVxObjectType type = 0;
    TVxObjectClass objectClass =
        VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &type, "Busy", nullptr, nullptr, 0, 0);
    ASSERT_NE(objectClass, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(objectClass, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VxObjectClass_Unregister(objectClass), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorObjectClassInUse);
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
    EXPECT_EQ(VxObjectClass_Unregister(objectClass), kVxSuccess);
    EXPECT_EQ(VxObjectHierarchy_IsNameRegistered("Busy"), kVxFalse);
    EXPECT_EQ(VxXObjectHierarchy_UnregisterClass(nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
}

// Classes have to go child first: the parent is refused while Held exists and accepted right after
// it is gone.
TEST_F(ObjectHierarchy, ClassWithSubclassesCannotBeUnregistered) {
    TVxObjectType parentType = 0;
    TVxObjectType childType = 0;
    TVxObjectClass parent =
        VxXObjectHierarchy_RegisterClass(0, &parentType, "Holder", nullptr, nullptr, 0, 0);
    TVxObjectClass child =
        VxXObjectHierarchy_RegisterClass(parentType, &childType, "Held", nullptr, nullptr, 0, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(VxObjectClass_Unregister(parent), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorClassHasChildren);
    EXPECT_EQ(VxObjectClass_Unregister(child), kVxSuccess);
    EXPECT_EQ(VxObjectClass_Unregister(parent), kVxSuccess);
}

// Tests both sides of the limit: one character over is refused, exactly the limit is accepted.
// Reading the longest name back also shows that nothing is cut off in a buffer with one extra byte
// for the terminator.
TEST_F(ObjectHierarchy, OverlongNameIsRefused) {
    const std::string longName(kVxClassNameMaxLength + 1, 'n');
    TVxObjectType type = 0;
    EXPECT_EQ(VxXObjectHierarchy_RegisterClass(0, &type, longName.c_str(), nullptr, nullptr, 0, 0), nullptr);
    const std::string fits(kVxClassNameMaxLength, 'm');
    ASSERT_NE(VxXObjectHierarchy_RegisterClass(0, &type, fits.c_str(), nullptr, nullptr, 0, 0), nullptr);
    char buffer[kVxClassNameMaxLength + 1];
    ASSERT_EQ(VxObjectHierarchy_GetStringFromType(type, buffer), kVxSuccess);
    EXPECT_EQ(std::string(buffer), fits);
}

// Each new class becomes the parent of the next, so level 1 hangs under type 0 and level 16 ends
// the longest path allowed. One more level must fail.
TEST_F(ObjectHierarchy, ClassPathHoldsSixteenLevels) {
    TVxObjectType parent = 0;
    for (int level = 1; level <= 16; ++level) {
        TVxObjectType type = 0;
        const std::string name = "Level" + std::to_string(level);
        ASSERT_NE(VxXObjectHierarchy_RegisterClass(parent, &type, name.c_str(), nullptr, nullptr, 0, 0),
                  nullptr);
        parent = type;
    }
    TVxObjectType tooDeep = 0;
    EXPECT_EQ(VxXObjectHierarchy_RegisterClass(parent, &tooDeep, "Level17", nullptr, nullptr, 0, 0), nullptr);
}

} // namespace
