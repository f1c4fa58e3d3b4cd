// Shared objects through the library's internal interface: the counted
// reference an object keeps to its external reference.
#include "lib3d/core/EiShared.h"

#include <gtest/gtest.h>

namespace {

class SharedReferences : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(VxInitialize(), kVxSuccess);
        sharedClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, VxFourCC("tsho"),
                                                            "TestHolder", nullptr, nullptr, 0, 0);
        ASSERT_NE(sharedClass, nullptr);
    }
    void TearDown() override { VxExit(); }
    ObjectClass* sharedClass = nullptr;
};

// The setter takes over the reference it is given, also when the object is
// the one already held, and disposal releases it.
TEST_F(SharedReferences, ExternalReferenceSetAgainKeepsOneCount) {
    Object* holder = EiObjectHierarchy_NewObject(sharedClass, nullptr);
    Object* held = EiObjectHierarchy_NewObject(sharedClass, nullptr);
    ASSERT_NE(held, nullptr);
    EiShared_SetExternalReference(holder, held);
    EiShared_SetExternalReference(holder, EiShared_GetReference(held));
    EXPECT_EQ(EiShared_GetExternalReference(holder), held);
    EXPECT_EQ(EiShared_GetData(held)->referenceCount, 1);
    ASSERT_EQ(EiObject_Dispose(holder), kVxSuccess);
    EXPECT_FALSE(EiObject_IsLive(held));
}

TEST_F(SharedReferences, ExternalReferenceReplacedReleasesTheOldOne) {
    Object* holder = EiObjectHierarchy_NewObject(sharedClass, nullptr);
    Object* first = EiObjectHierarchy_NewObject(sharedClass, nullptr);
    Object* second = EiObjectHierarchy_NewObject(sharedClass, nullptr);
    ASSERT_NE(second, nullptr);
    EiShared_SetExternalReference(holder, first);
    EiShared_SetExternalReference(holder, second);
    EXPECT_FALSE(EiObject_IsLive(first));
    EiShared_SetExternalReference(holder, nullptr);
    EXPECT_FALSE(EiObject_IsLive(second));
    EXPECT_EQ(EiShared_HasExternalReference(holder), kVxFalse);
    EXPECT_EQ(EiObject_Dispose(holder), kVxSuccess);
}

} // namespace
