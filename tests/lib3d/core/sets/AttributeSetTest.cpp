// Attribute sets through the exported interface: the standard attributes in
// their slots with the presence mask, the walk, inheritance and references.
#include "../TestSupport.h"

#include "lib3d/core/math/VxMath.h"

#include <vector>

namespace {

// Holds the library and the objects a test creates. Whatever is in owned is disposed of in
// TearDown, so a test must either put an object there or dispose of it itself, not both.
class AttributeSets : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a library
    // that did not start.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TVxAttributeSet New() {
        TVxAttributeSet set = VxAttributeSet_New();
        EXPECT_NE(set, nullptr);
        owned.push_back(set);
        return set;
    }
    void TearDown() override {
        // Newest objects go first. TearDown runs before the fixture's members are destroyed, so
        // the library object still exists while they are released.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            VxObject_Dispose(*it);
        }
    }
    // Collects the attribute types in walk order. The type passed in is replaced by the one that
    // follows it; 0 both starts the walk and marks its end. A failed call also ends it, returning
    // what was found so far, and the limit of 20 stops a walk that does not advance.
    std::vector<TVxAttributeType> Walk(TVxAttributeSet set) {
        std::vector<TVxAttributeType> types;
        TVxAttributeType type = 0;
        while (VxAttributeSet_GetNextAttributeType(set, &type) == kVxSuccess && type != 0 &&
               types.size() < 20) {
            types.push_back(type);
        }
        return types;
    }
    TestLibrary library;
    std::vector<TVxObject> owned;
};

TEST_F(AttributeSets, StandardAttributesSetTheirMaskBits) {
    TVxAttributeSet set = New();
    const ColorRGB diffuse{0.25f, 0.5f, 0.75f};
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &diffuse), kVxSuccess);
    // Type n has bit n - 1: the diffuse colour is type 5, so 1 << 4 = 0x10. The normal, type 3,
    // then adds 0x04 to make 0x14.
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x10u);
    const Vector3D normal{0.0f, 0.0f, 1.0f};
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeNormal, &normal), kVxSuccess);
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x14u);
    ColorRGB got{};
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &got), kVxSuccess);
    EXPECT_EQ(got.r, 0.25f);
    EXPECT_EQ(got.g, 0.5f);
    EXPECT_EQ(got.b, 0.75f);
    EXPECT_EQ(VxAttributeSet_Contains(set, kVxAttributeTypeNormal), kVxTrue);
    EXPECT_EQ(VxAttributeSet_Contains(set, kVxAttributeTypeSurfaceUV), kVxFalse);
    // For a type the set lacks, Contains answers kVxFalse, whereas Get reports a failure.
    EXPECT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeSurfaceUV, nullptr), kVxFailure);
    EXPECT_EQ(VxSet_GetType(set), kVxSetTypeAttribute);
}

TEST_F(AttributeSets, EverySlotKeepsItsOwnValue) {
    TVxAttributeSet set = New();
    struct Case {
        TVxAttributeType type;
        TVxUns32 floats;
    };
    // Each standard type with the number of floats in its value, from one for a coefficient to six
    // for type 9.
    const Case cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 1}, {5, 3}, {6, 3}, {7, 1}, {8, 3}, {9, 6}, {10, 1}};
    for (const Case& c : cases) {
        TVxFloat32 value[6];
        for (TVxUns32 i = 0; i < c.floats; ++i) {
            // Every float gets a number of its own, 90 to 95 for type 9 and 100 for type 10, so a
            // value read from the wrong slot can be recognised.
            value[i] = static_cast<TVxFloat32>(c.type * 10 + i);
        }
        ASSERT_EQ(VxAttributeSet_Add(set, c.type, value), kVxSuccess) << c.type;
    }
    // Ten types fill the ten lowest bits: 2^10 - 1 = 0x3FF. Reading back starts only after all the
    // adds, so that a later one overwriting an earlier slot is noticed.
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x3FFu);
    for (const Case& c : cases) {
        TVxFloat32 value[7] = {};
        // A guard right behind the expected floats, which is why the buffer has seven elements for
        // at most six. Get has to leave it at -1.
        value[c.floats] = -1.0f;
        ASSERT_EQ(VxAttributeSet_Get(set, c.type, value), kVxSuccess);
        for (TVxUns32 i = 0; i < c.floats; ++i) {
            EXPECT_EQ(value[i], static_cast<TVxFloat32>(c.type * 10 + i)) << c.type;
        }
        EXPECT_EQ(value[c.floats], -1.0f) << "copied past the attribute " << c.type;
    }
}

TEST_F(AttributeSets, ClearingTheLastStandardAttributeKeepsTheCustomBit) {
    TVxAttributeSet set = New();
    TVxAttributeType custom = 0;
    ASSERT_NE(VxXAttributeClass_Register(&custom, "CustomAttribute", 4, nullptr), nullptr);
    const TVxFloat32 value = 2.0f;
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSpecularControl, &value), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Add(set, custom, &value), kVxSuccess);
    // The specular control is type 7 and has bit 0x40. The custom type does not get a bit from its
    // number; its presence shows in the top bit, 0x80000000, which has to outlast the clearing of
    // the standard attribute.
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x80000040u);
    ASSERT_EQ(VxAttributeSet_Clear(set, kVxAttributeTypeSpecularControl), kVxSuccess);
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x80000000u);
    ASSERT_EQ(VxAttributeSet_Clear(set, custom), kVxSuccess);
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0u);
    // Clearing an attribute that is not in the set counts as success.
    EXPECT_EQ(VxAttributeSet_Clear(set, kVxAttributeTypeNormal), kVxSuccess);
}

TEST_F(AttributeSets, WalkGivesStandardTypesThenShaderThenCustom) {
    TVxAttributeSet set = New();
    TVxAttributeType custom = 0;
    ASSERT_NE(VxXAttributeClass_Register(&custom, "CustomAttribute", 4, nullptr), nullptr);
    TVxShaderObject shader = VxTextureShader_New(nullptr);
    ASSERT_NE(shader, nullptr);
    owned.push_back(shader);
    const Vector3D normal{1.0f, 0.0f, 0.0f};
    const TVxUns32 value = 5;
    // The three are added in the reverse of the expected order, so the walk cannot pass by
    // following the order of insertion.
    ASSERT_EQ(VxAttributeSet_Add(set, custom, &value), kVxSuccess);
    // The attribute's data is the shader handle, so Add takes the address of the variable that
    // holds it, not the handle itself.
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeNormal, &normal), kVxSuccess);
    EXPECT_EQ(Walk(set), (std::vector<TVxAttributeType>{3, 11, custom}));
    // Normal 0x04, surface shader as type 11 with 0x400, and the top bit for the custom type.
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0x80000404u);
    // A walk from a type the set lacks goes on from there.
    TVxAttributeType type = kVxAttributeTypeSurfaceUV;
    ASSERT_EQ(VxAttributeSet_GetNextAttributeType(set, &type), kVxSuccess);
    EXPECT_EQ(type, 3);
}

TEST_F(AttributeSets, SurfaceShaderIsACountedReference) {
    TVxAttributeSet set = New();
    TVxShaderObject shader = VxTextureShader_New(nullptr);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
    // Both the test and the set now hold the shader, which is what makes it count as referenced.
    EXPECT_EQ(VxShared_IsReferenced(shader), kVxTrue);
    TVxShaderObject got = nullptr;
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeSurfaceShader, &got), kVxSuccess);
    EXPECT_EQ(got, shader);
    // Get hands out a reference of its own, which the caller has to dispose of. Without this the
    // shader would still count as referenced after the set lets go of it below.
    VxObject_Dispose(got);
    ASSERT_EQ(VxAttributeSet_Clear(set, kVxAttributeTypeSurfaceShader), kVxSuccess);
    // Only the reference from VxTextureShader_New is left. The shader is not in owned, so the test
    // disposes of it at the end.
    EXPECT_EQ(VxShared_IsReferenced(shader), kVxFalse);
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0u);
    // A set is not a surface shader.
    TVxAttributeSet other = New();
    // The type of the object is checked on Add, and a wrong one is refused with an error.
    EXPECT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSurfaceShader, &other), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    VxObject_Dispose(shader);
}

TEST_F(AttributeSets, ChildOverridesParentInInheritance) {
    TVxAttributeSet parent = New();
    TVxAttributeSet child = New();
    TVxAttributeSet result = New();
    const ColorRGB red{1.0f, 0.0f, 0.0f};
    const ColorRGB blue{0.0f, 0.0f, 1.0f};
    const Vector3D normal{0.0f, 1.0f, 0.0f};
    const TVxFloat32 control = 8.0f;
    ASSERT_EQ(VxAttributeSet_Add(parent, kVxAttributeTypeDiffuseColor, &red), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Add(parent, kVxAttributeTypeSpecularControl, &control), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Add(child, kVxAttributeTypeDiffuseColor, &blue), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Add(child, kVxAttributeTypeNormal, &normal), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Inherit(parent, child, result), kVxSuccess);
    ColorRGB color{};
    ASSERT_EQ(VxAttributeSet_Get(result, kVxAttributeTypeDiffuseColor, &color), kVxSuccess);
    // Blue at 1 and red at 0 show that the child's colour replaces the parent's and is not blended
    // with it.
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(color.r, 0.0f);
    Vector3D gotNormal{};
    ASSERT_EQ(VxAttributeSet_Get(result, kVxAttributeTypeNormal, &gotNormal), kVxSuccess);
    EXPECT_EQ(gotNormal.y, 1.0f);
    TVxFloat32 gotControl = 0.0f;
    ASSERT_EQ(VxAttributeSet_Get(result, kVxAttributeTypeSpecularControl, &gotControl), kVxSuccess);
    EXPECT_EQ(gotControl, 8.0f);
    // The union of both sets: normal 0x04 from the child, diffuse 0x10 in both, specular control
    // 0x40 from the parent.
    EXPECT_EQ(VxXAttributeSet_GetMask(result), 0x54u);
}

TEST_F(AttributeSets, InheritancePassesOnlyInheritableElements) {
    TVxAttributeSet parent = New();
    TVxAttributeSet child = New();
    TVxAttributeSet result = New();
    TVxAttributeType custom = 0;
    ASSERT_NE(VxXAttributeClass_Register(&custom, "PlainCustom", 4, nullptr), nullptr);
    TVxShaderObject shader = VxTextureShader_New(nullptr);
    owned.push_back(shader);
    const TVxUns32 value = 1;
    ASSERT_EQ(VxAttributeSet_Add(parent, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
    // The custom attribute is put in the child, whose values normally win, yet it is still left
    // out: inheritance depends on the attribute's class, and this one was registered with nothing
    // to mark it as inheritable.
    ASSERT_EQ(VxAttributeSet_Add(child, custom, &value), kVxSuccess);
    ASSERT_EQ(VxAttributeSet_Inherit(parent, child, result), kVxSuccess);
    EXPECT_EQ(VxAttributeSet_Contains(result, kVxAttributeTypeSurfaceShader), kVxTrue);
    EXPECT_EQ(VxAttributeSet_Contains(result, custom), kVxFalse);
    EXPECT_EQ(VxXAttributeSet_GetMask(result), 0x400u);
    // Inheriting into the parent itself replaces its shader by the merge.
    ASSERT_EQ(VxAttributeSet_Inherit(parent, nullptr, parent), kVxSuccess);
    // The parent is source and destination at once, so emptying it before the merge was read would
    // lose the shader.
    EXPECT_EQ(VxAttributeSet_Contains(parent, kVxAttributeTypeSurfaceShader), kVxTrue);
    // Neither set empties the result.
    ASSERT_EQ(VxAttributeSet_Inherit(nullptr, nullptr, result), kVxSuccess);
    EXPECT_EQ(VxXAttributeSet_GetMask(result), 0u);
}

TEST_F(AttributeSets, DuplicateHasSlotsOfItsOwn) {
    TVxAttributeSet set = New();
    const TVxFloat32 ambient = 0.5f;
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeAmbientCoefficient, &ambient), kVxSuccess);
    // The duplicate is a new object that the test owns, so it goes into owned like the sets from
    // New.
    TVxAttributeSet copy = VxObject_Duplicate(set);
    ASSERT_NE(copy, nullptr);
    owned.push_back(copy);
    const TVxFloat32 changed = 0.25f;
    ASSERT_EQ(VxAttributeSet_Add(copy, kVxAttributeTypeAmbientCoefficient, &changed), kVxSuccess);
    TVxFloat32 got = 0.0f;
    ASSERT_EQ(VxAttributeSet_Get(set, kVxAttributeTypeAmbientCoefficient, &got), kVxSuccess);
    // The original keeps 0.5 after the copy changes to 0.25, so the two do not share storage. The
    // copy's mask stays at the single bit 0x8, as a second Add of the same type replaces the
    // value.
    EXPECT_EQ(got, 0.5f);
    EXPECT_EQ(VxXAttributeSet_GetMask(copy), 0x8u);
}

TEST_F(AttributeSets, EveryChangeRaisesTheEditIndex) {
    TVxAttributeSet set = New();
    const TVxUns32 before = VxShared_GetEditIndex(set);
    const TVxFloat32 value = 1.0f;
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeSpecularControl, &value), kVxSuccess);
    const TVxUns32 added = VxShared_GetEditIndex(set);
    // Only growth is checked, not the size of the step, so a change may raise the index by more
    // than one.
    EXPECT_GT(added, before);
    ASSERT_EQ(VxAttributeSet_Clear(set, kVxAttributeTypeSpecularControl), kVxSuccess);
    EXPECT_GT(VxShared_GetEditIndex(set), added);
}

TEST_F(AttributeSets, PointerQueryIsForExtensionsOnly) {
    TVxAttributeSet set = New();
    const TVxFloat32 value = 1.0f;
    ASSERT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeAmbientCoefficient, &value), kVxSuccess);
    // The attribute is present, so the null comes from its being a standard type, and the error
    // code tells this apart from a missing attribute.
    EXPECT_EQ(VxXAttributeSet_GetPointer(set, kVxAttributeTypeAmbientCoefficient), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorAccessRestricted);
}

TEST_F(AttributeSets, StandardAttributeNeedsItsData) {
    TVxAttributeSet set = New();
    EXPECT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeNormal, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    // The refused Add must not leave a mask bit behind for a value that was never stored.
    EXPECT_EQ(VxXAttributeSet_GetMask(set), 0u);
    // Type None carries no data, so here a null pointer is accepted.
    EXPECT_EQ(VxAttributeSet_Add(set, kVxAttributeTypeNone, nullptr), kVxSuccess);
}

} // namespace
