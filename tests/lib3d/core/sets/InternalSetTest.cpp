// The internal side of attribute sets, styles, shaders and image records:
// slot layout and pointer stability, interpolation, the view-state methods,
// the default sets, bitmap and pixmap copies, and allocation failures.
#include "../TestSupport.h"

#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/core/EiString.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/metafile/StorageKinds.h"

#include <cstring>
#include <vector>

namespace {

// Calls the library's inner Ei functions directly and compares masks, slot pointers, change bits,
// error codes and reference counts with worked values. An object passed through Keep belongs to
// the fixture, which disposes it while the library member is still alive. The view-state tests
// fetch a class table with Table and call its function pointers on local storage with a null view:
// init first, then submit, push or get, and delete last. The image tests use small buffers sized
// to sit on or past a limit. The closing tests run chains of calls under failing allocations and
// check what is left.
class Internal : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a library
    // that did not start.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    // Disposes newest first, because a later object may hold a reference to an earlier one.
    // GoogleTest calls TearDown before it destroys the fixture, so the library is still up here.
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            EiObject_Dispose(*it);
        }
    }
    // Takes over the caller's reference and hands the same pointer back, so a creation can be
    // wrapped in place. The check is EXPECT because ASSERT contains a bare return and does not
    // compile in a function that returns a value.
    Object* Keep(Object* object) {
        EXPECT_NE(object, nullptr);
        owned.push_back(object);
        return object;
    }
    Object* NewSet() { return Keep(EiAttributeSet_New()); }
    TestLibrary library;
    std::vector<Object*> owned;
};

// Goes from an object type to its class and then to the container data of that class, where the
// state size, the slot index and the state functions used below are kept.
EiElementContainerClassData* Table(TVxObjectType type) {
    return EiElementContainer_GetClassData(EiObjectHierarchy_FindClassByType(type));
}

// ---------------------------------------------------------------------------
// Slots

TEST_F(Internal, StandardSlotsLieAtTheirFixedOffsets) {
    // Offsets and sizes are indexed by type - 1. The slots lie end to end in type order: each
    // offset is the one before plus its size, as in 16 + 12 = 28 and 72 + 24 = 96, and the last
    // slot ends at byte 100.
    const TVxUns32 offsets[] = {0, 8, 16, 28, 32, 44, 56, 60, 72, 96};
    const TVxUns32 sizes[] = {8, 8, 12, 4, 12, 12, 4, 12, 24, 4};
    for (TVxAttributeType type = 1; type <= 10; ++type) {
        EXPECT_EQ(EiAttributeType_SlotOffset(type), offsets[type - 1]);
        EXPECT_EQ(EiAttributeType_SlotSize(type), sizes[type - 1]);
    }
    Object* set = NewSet();
    const TVxUns32 value = 1;
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeHighlightState, &value), kVxSuccess);
    // The highlight state is type 10 and lies at offset 96, so stepping back 96 bytes from its
    // pointer gives the start of the slot block. The diffuse color, type 5, must then be found 32
    // bytes after that start.
    const auto* base =
        static_cast<TVxUns8*>(EiAttributeSet_GetPointer(set, kVxAttributeTypeHighlightState)) - 96;
    const ColorRGB color{0.1f, 0.2f, 0.3f};
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &color), kVxSuccess);
    EXPECT_EQ(static_cast<TVxUns8*>(EiAttributeSet_GetPointer(set, kVxAttributeTypeDiffuseColor)), base + 32);
}

// Code may hold a pointer into a set across edits, so the set must not reallocate its slots. One
// pointer is taken at the start and compared again after each kind of edit.
TEST_F(Internal, PointersIntoASetStayWhereTheyAre) {
    Object* set = NewSet();
    const Param2D uv{0.25f, 0.75f};
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeSurfaceUV, &uv), kVxSuccess);
    auto* held = static_cast<Param2D*>(EiAttributeSet_GetPointer(set, kVxAttributeTypeSurfaceUV));
    ASSERT_NE(held, nullptr);
    // Adding the highest types, clearing and inheriting do not move the slots.
    const TVxFloat32 tangent[6] = {1, 2, 3, 4, 5, 6};
    const TVxUns32 highlight = 1;
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeSurfaceTangent, tangent), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeHighlightState, &highlight), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Clear(set, kVxAttributeTypeHighlightState), kVxSuccess);
    Object* parent = NewSet();
    const ColorRGB color{1, 1, 1};
    ASSERT_EQ(EiAttributeSet_Add(parent, kVxAttributeTypeSpecularColor, &color), kVxSuccess);
    // The set is both child and result here, so inheritance writes into the set it reads from. The
    // child's own UV must survive that, at the same address.
    ASSERT_EQ(EiAttributeSet_Inherit(parent, set, set, nullptr, 0), kVxSuccess);
    EXPECT_EQ(EiAttributeSet_GetPointer(set, kVxAttributeTypeSurfaceUV), held);
    EXPECT_EQ(held->u, 0.25f);
    // Emptied and refilled, the slot is the same memory again.
    ASSERT_EQ(EiAttributeSet_Empty(set), kVxSuccess);
    // An emptied set reports null for the type although the memory stays in place, so callers must
    // ask again to learn whether the value is present.
    EXPECT_EQ(EiAttributeSet_GetPointer(set, kVxAttributeTypeSurfaceUV), nullptr);
    ASSERT_EQ(EiAttributeSet_Add(set, kVxAttributeTypeSurfaceUV, &uv), kVxSuccess);
    EXPECT_EQ(EiAttributeSet_GetPointer(set, kVxAttributeTypeSurfaceUV), held);
    EXPECT_GT(EiAttributeSet_GetLastEditIndex(), 0u);
    // The refill was the last edit made, so the library-wide edit index and the index stored in
    // this set must be the same number.
    EXPECT_EQ(EiAttributeSet_GetLastEditIndex(), EiShared_GetData(set)->editIndex);
}

// GetPointer also gives null for an attribute that the set lacks, as after Empty above, so the
// test reads the error code as well as the pointer.
TEST_F(Internal, PointerOfTypeNoneIsAnError) {
    Object* set = NewSet();
    EXPECT_EQ(EiAttributeSet_GetPointer(set, kVxAttributeTypeNone), nullptr);
    EXPECT_EQ(EiError_Get(), kVxErrorAttributeTypeNone);
}

TEST_F(Internal, ViewStateSlotsOfAttributeClasses) {
    for (TVxAttributeType type = 1; type <= 10; ++type) {
        const ObjectClass* attributeClass = EiElementClass_LookUp(type);
        ASSERT_NE(attributeClass, nullptr);
        // A standard attribute's slot is its type less one, giving slots 0 to 9, and the two
        // lookups must be inverses of each other.
        EXPECT_EQ(EiAttributeType_ToSlot(attributeClass), type - 1);
        EXPECT_EQ(EiAttributeClass_FromSlot(type - 1), attributeClass);
    }
    const ObjectClass* shader = EiElementClass_LookUp(kVxAttributeTypeSurfaceShader);
    // The surface shader sits in the second word of change bits: slot 42 is bit 42 - 32 = 10 of
    // dirty[1], which the inheritance test below relies on.
    EXPECT_EQ(EiAttributeType_ToSlot(shader), 42);
    EXPECT_EQ(EiAttributeClass_FromSlot(42), shader);
    // Being a registered attribute class is not enough to own a slot; a class without one answers
    // -1, so a caller must test the sign before using the result as an index.
    EXPECT_EQ(EiAttributeType_ToSlot(EiElementClass_LookUp(kVxAttributeTypeEdited)), -1);
}

// Answers only the inherit query. The flag travels inside the function pointer itself, so the
// returned value is data and must not be called.
TVxFunctionPointer InheritableMeta(TVxMethodType method) {
    return method == kVxXMethodTypeAttributeInherit ? EiMethod_FromValue(kVxTrue) : nullptr;
}

TEST_F(Internal, InheritableCustomAttributeGetsASlotAndIsInherited) {
    const TVxAttributeType type = VxFourCC("cust");
    ObjectClass* custom =
        EiElementClass_Register(kVxElementTypeAttribute, type, "Inheritable", 4, InheritableMeta);
    ASSERT_NE(custom, nullptr);
    const TVxInt32 slot = EiAttributeType_ToSlot(custom);
    // Slots for custom attributes are counted from 32 by the class's place among its siblings, so
    // the number depends on what else is registered and is computed here rather than written as a
    // constant.
    EXPECT_EQ(slot, 32 + custom->siblingIndex);
    EXPECT_EQ(EiAttributeClass_FromSlot(slot), custom);
    Object* parent = NewSet();
    Object* result = NewSet();
    const TVxUns32 value = 77;
    ASSERT_EQ(EiAttributeSet_Add(parent, type, &value), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Inherit(parent, nullptr, result, nullptr, 0), kVxSuccess);
    TVxUns32 got = 0;
    ASSERT_EQ(EiAttributeSet_Get(result, type, &got), kVxSuccess);
    EXPECT_EQ(got, 77u);
    // The value came through from the parent although the child is null. The set's mask shows a
    // custom attribute by the shared custom bit, not by a bit of its own.
    EXPECT_EQ(EiAttributeSet_GetMask(result), kEiAttributeMaskCustom);
    // Both sets hold an element of the custom class, so they go before the class is unregistered.
    // These are the last two entries in owned, result and then parent, and the resize keeps
    // TearDown from disposing them again.
    EiObject_Dispose(owned.back());
    EiObject_Dispose(owned[owned.size() - 2]);
    owned.resize(owned.size() - 2);
    ASSERT_EQ(EiObjectHierarchy_UnregisterClass(custom), kVxSuccess);
    // Once the class is gone its slot must resolve to null, not to the old class pointer.
    EXPECT_EQ(EiAttributeClass_FromSlot(slot), nullptr);
}

TEST_F(Internal, InheritanceMarksTheSlotsTakenFromTheChild) {
    Object* parent = NewSet();
    Object* child = NewSet();
    Object* result = NewSet();
    const ColorRGB color{1, 0, 0};
    const TVxFloat32 one = 1.0f;
    Object* shader = Keep(EiTextureShader_New(nullptr));
    ASSERT_EQ(EiAttributeSet_Add(parent, kVxAttributeTypeDiffuseColor, &color), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(child, kVxAttributeTypeAmbientCoefficient, &one), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(child, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
    // Two words cover 64 slots, 0 to 31 in the first and 32 to 63 in the second. Only values taken
    // from the child set a bit: ambient is slot 3, the shader slot 42, while the parent's diffuse
    // color marks nothing.
    TVxUns32 dirty[2] = {};
    ASSERT_EQ(EiAttributeSet_Inherit(parent, child, result, dirty, 2), kVxSuccess);
    EXPECT_EQ(dirty[0], 1u << 3);
    EXPECT_EQ(dirty[1], 1u << 10);
    // The result's mask does include the parent's value: 0x418 is ambient 0x8, diffuse 0x10 and
    // shader 0x400. The shader is bit 10 of this mask but slot 42 in the change bits, so the two
    // numberings must not be mixed.
    EXPECT_EQ(EiAttributeSet_GetMask(result), 0x418u);
}

// ---------------------------------------------------------------------------
// Interpolation

TEST_F(Internal, InterpolationBetweenVertexSets) {
    Object* b = NewSet();
    Object* c = NewSet();
    const Param2D zero{0, 0};
    const Param2D one{1, 1};
    ASSERT_EQ(EiAttributeSet_Add(b, kVxAttributeTypeSurfaceUV, &zero), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(c, kVxAttributeTypeSurfaceUV, &one), kVxSuccess);
    // No face set is needed when both vertex sets have the attribute; at t = 0.5 each coordinate
    // is halfway from 0 to 1.
    Object* middle = Keep(EiAttributeSet_Interpolate(nullptr, b, c, 0.5f));
    Param2D got{};
    ASSERT_EQ(EiAttributeSet_Get(middle, kVxAttributeTypeSurfaceUV, &got), kVxSuccess);
    EXPECT_EQ(got.u, 0.5f);
    EXPECT_EQ(got.v, 0.5f);
}

TEST_F(Internal, InterpolationFallsBackOnTheFaceSet) {
    Object* a = NewSet();
    Object* b = NewSet();
    Object* c = NewSet();
    const TVxFloat32 faceValue = 10.0f;
    const TVxFloat32 bValue = 2.0f;
    const TVxFloat32 cValue = 4.0f;
    ASSERT_EQ(EiAttributeSet_Add(a, kVxAttributeTypeSpecularControl, &faceValue), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(b, kVxAttributeTypeSpecularControl, &bValue), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(a, kVxAttributeTypeAmbientCoefficient, &faceValue), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(c, kVxAttributeTypeAmbientCoefficient, &cValue), kVxSuccess);
    struct Case {
        TVxAttributeType type;
        TVxFloat32 expected; // at t = 0.25
    };
    // B has it and C lacks it: from B towards A; B lacks it: from A towards C.
    const Case cases[] = {{kVxAttributeTypeSpecularControl, 4.0f},
                          {kVxAttributeTypeAmbientCoefficient, 8.5f}};
    Object* result = Keep(EiAttributeSet_Interpolate(a, b, c, 0.25f));
    for (const Case& entry : cases) {
        TVxFloat32 got = 0.0f;
        ASSERT_EQ(EiAttributeSet_Get(result, entry.type, &got), kVxSuccess);
        EXPECT_EQ(got, entry.expected) << entry.type;
    }
    // Nothing beyond the two interpolated attributes may appear: ambient is 0x8 and specular
    // control 0x40.
    EXPECT_EQ(EiAttributeSet_GetMask(result), 0x48u);
}

TEST_F(Internal, InterpolationWithNothingSharedGivesNoSet) {
    Object* a = NewSet();
    Object* b = NewSet();
    Object* c = NewSet();
    const Vector3D normal{0, 0, 1};
    const Param2D uv{1, 0};
    ASSERT_EQ(EiAttributeSet_Add(b, kVxAttributeTypeNormal, &normal), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(c, kVxAttributeTypeSurfaceUV, &uv), kVxSuccess);
    // An attribute needs a value at two ends. Here the normal is in B alone and the UV in C alone,
    // and A is still empty, so no attribute qualifies and the answer is null instead of an empty
    // set.
    EXPECT_EQ(EiAttributeSet_Interpolate(a, b, c, 0.5f), nullptr);
    EXPECT_EQ(EiAttributeSet_Interpolate(nullptr, b, nullptr, 0.5f), nullptr);
    EXPECT_EQ(EiAttributeSet_Interpolate(a, nullptr, nullptr, 0.5f), nullptr);
    // One vertex set and the face set: from the vertex towards the face.
    const Vector3D faceNormal{0, 1, 1};
    // Now the normal has a second end in A. Halfway from (0, 0, 1) to (0, 1, 1) is (0, 0.5, 1),
    // which also shows that the result is not scaled back to unit length.
    ASSERT_EQ(EiAttributeSet_Add(a, kVxAttributeTypeNormal, &faceNormal), kVxSuccess);
    Object* result = Keep(EiAttributeSet_Interpolate(a, b, nullptr, 0.5f));
    Vector3D got{};
    ASSERT_EQ(EiAttributeSet_Get(result, kVxAttributeTypeNormal, &got), kVxSuccess);
    EXPECT_EQ(got.y, 0.5f);
    EXPECT_EQ(got.z, 1.0f);
}

// ---------------------------------------------------------------------------
// Default sets and view-state methods

TEST_F(Internal, DefaultAttributeSetHoldsTheSurfaceDefaults) {
    Object* set = Keep(EiAttributeSet_NewDefault());
    // 0x2F8 is bits 3 to 7 plus bit 9. The normal, bit 2, and the tangent, bit 8, are left out of
    // the defaults.
    EXPECT_EQ(EiAttributeSet_GetMask(set), 0x2F8u);
    struct Case {
        TVxAttributeType type;
        TVxFloat32 first;
    };
    const Case cases[] = {
        {kVxAttributeTypeTransparencyColor, 1.0f}, {kVxAttributeTypeAmbientCoefficient, 1.0f},
        {kVxAttributeTypeDiffuseColor, 0.5f},      {kVxAttributeTypeSpecularColor, 0.5f},
        {kVxAttributeTypeSpecularControl, 4.0f},   {kVxAttributeTypeHighlightState, 0.0f}};
    for (const Case& c : cases) {
        // Three floats have room for a color, and the -1 fill exposes a Get that reports success
        // but writes nothing. The highlight state is an integer, but its zero word also reads as
        // 0.0f.
        TVxFloat32 value[3] = {-1, -1, -1};
        ASSERT_EQ(EiAttributeSet_Get(set, c.type, value), kVxSuccess);
        EXPECT_EQ(value[0], c.first) << c.type;
    }
}

TEST_F(Internal, DefaultHighlightSetIsRed) {
    // The set is not passed to Keep, since this getter hands out the library's own set without
    // adding a reference for the caller.
    Object* set = EiHighlightStyle_GetDefaultSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(EiAttributeSet_GetMask(set), 0x10u);
    ColorRGB color{};
    ASSERT_EQ(EiAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &color), kVxSuccess);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
}

TEST_F(Internal, StylesStartAViewPassAtTheirDefaults) {
    struct Case {
        TVxObjectType type;
        std::vector<TVxUns32> words;
    };
    // Copies the bits of a float into a word, so states that mix integers and floats can be
    // compared as one list of words.
    const auto f = [](TVxFloat32 value) {
        TVxUns32 word = 0;
        memcpy(&word, &value, 4);
        return word;
    };
    const Case cases[] = {
        {kVxStyleTypeBackfacing, {0}},
        {kVxStyleTypeSubdivision, {2, f(20.0f), f(20.0f)}},
        {kVxStyleTypePickID, {0}},
        {kVxStyleTypePickParts, {0}},
        {kVxStyleTypeReceiveShadows, {1}},
        {kVxStyleTypeFill, {0}},
        {kVxStyleTypeInterpolation, {0}},
        {kVxStyleTypeOrientation, {0}},
        {kVxStyleTypeAntiAlias, {0, 3, f(0.5f)}},
    };
    for (const Case& c : cases) {
        EiElementContainerClassData* table = Table(c.type);
        ASSERT_NE(table, nullptr);
        // The size is asserted before the entry is allocated from the expected list; with a larger
        // state, stateInit would write past the end of the vector.
        ASSERT_EQ(table->stateSize, c.words.size() * 4);
        ASSERT_NE(table->stateInit, nullptr);
        // The nonzero fill makes a word that stateInit leaves unwritten show up as a mismatch,
        // which matters for the many states that start at zero.
        std::vector<TVxUns32> entry(c.words.size(), 0xDEADBEEFu);
        ASSERT_EQ(table->stateInit(nullptr, entry.data()), kVxSuccess);
        EXPECT_EQ(entry, c.words);
    }
    // The highlight state is a set pointer, not plain words, so it is tested apart from the table
    // above.
    EiElementContainerClassData* highlight = Table(kVxStyleTypeHighlight);
    Object* held = nullptr;
    ASSERT_EQ(highlight->stateInit(nullptr, &held), kVxSuccess);
    EXPECT_EQ(held, EiHighlightStyle_GetDefaultSet());
    // A submit without an object passes the set's handle.
    Object* none = nullptr;
    ASSERT_EQ(highlight->stateSubmit(nullptr, &held, nullptr, nullptr, &none), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    highlight->stateDelete(nullptr, &held);
}

TEST_F(Internal, IlluminationSlotStartsWithANullShader) {
    EiElementContainerClassData* table = Table(kVxShaderTypeIllumination);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->stateSize, sizeof(Object*));
    Object* level = nullptr;
    ASSERT_EQ(table->stateInit(nullptr, &level), kVxSuccess);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(EiObjectClass_GetLeafType(level->theClass), kVxIlluminationTypeNULL);
    Object* phong = Keep(EiPhongIllumination_New());
    // The level takes its own reference to the submitted shader. The count of phong goes from 1 to
    // 2 here, to 3 through stateGet, and back to 1 after the dispose of got and the delete of the
    // level.
    ASSERT_EQ(table->stateSubmit(nullptr, &level, phong->theClass, phong, nullptr), kVxSuccess);
    EXPECT_EQ(level, phong);
    Object* above = nullptr;
    // A push without an object leaves the new level null rather than copying the shader from
    // below, and deleting such a level must work.
    ASSERT_EQ(table->statePush(nullptr, &level, &above, nullptr, nullptr, nullptr), kVxSuccess);
    EXPECT_EQ(above, nullptr);
    Object* got = nullptr;
    ASSERT_EQ(table->stateGet(nullptr, &level, &got), kVxSuccess);
    EXPECT_EQ(got, phong);
    EiObject_Dispose(got);
    table->stateDelete(nullptr, &above);
    table->stateDelete(nullptr, &level);
    EXPECT_EQ(EiShared_GetData(phong)->referenceCount, 1);
    // Subclasses declare no state of their own and share the family's slot.
    EXPECT_TRUE(Table(kVxIlluminationTypePhong)->slotShared);
    EXPECT_EQ(Table(kVxIlluminationTypePhong)->slotIndex, table->slotIndex);
    // The surface family starts with no shader at all, unlike illumination, which starts with a
    // null-type object.
    EiElementContainerClassData* surface = Table(kVxShaderTypeSurface);
    ASSERT_EQ(surface->stateInit(nullptr, &level), kVxSuccess);
    EXPECT_EQ(level, nullptr);
}

TEST_F(Internal, AttributeStateInheritsEachSubmittedSet) {
    EiElementContainerClassData* table = Table(kVxSetTypeAttribute);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->stateSize, sizeof(EiAttributeSetState));
    EiAttributeSetState bottom{};
    ASSERT_EQ(table->stateInit(nullptr, &bottom), kVxSuccess);
    // A new bottom level reports everything as changed. The second word has 11 bits set, for slots
    // 32 to 42, so the surface shader's slot is the last one marked.
    EXPECT_EQ(bottom.dirty[0], 0xFFFFFFFFu);
    EXPECT_EQ(bottom.dirty[1], (1u << 11) - 1);
    EXPECT_EQ(EiAttributeSet_GetMask(bottom.set), 0x2F8u);
    // The renderer of no view asks for nothing: the bits are cleared.
    ASSERT_EQ(table->stateUpdate(nullptr, &bottom), kVxSuccess);
    EXPECT_EQ(bottom.dirty[0], 0u);
    Object* submitted = NewSet();
    const Vector3D normal{0, 0, 1};
    ASSERT_EQ(EiAttributeSet_Add(submitted, kVxAttributeTypeNormal, &normal), kVxSuccess);
    EiAttributeSetState above{};
    // The new level gets a set of its own, built from the set below and the submitted one: 0x2F8
    // plus the normal's 0x4 is 0x2FC. Only the normal is marked changed, at slot 2.
    ASSERT_EQ(table->statePush(nullptr, &bottom, &above, submitted->theClass, submitted, nullptr),
              kVxSuccess);
    EXPECT_EQ(above.below, &bottom);
    EXPECT_EQ(above.dirty[0], 1u << 2);
    EXPECT_EQ(EiAttributeSet_GetMask(above.set), 0x2FCu);
    Object* current = nullptr;
    ASSERT_EQ(table->stateGet(nullptr, &above, &current), kVxSuccess);
    EXPECT_EQ(current, above.set);
    // stateGet returned a reference of its own, so it is released here and the level keeps the one
    // it holds.
    EiObject_Dispose(current);
    // The level below hears of the changed slots when the level goes.
    table->stateDelete(nullptr, &above);
    // Removing the level changes the normal back for whatever is drawn next, so its bit is passed
    // down. The earlier update had cleared the bottom's bits, so only this one is seen.
    EXPECT_EQ(bottom.dirty[0], 1u << 2);
    EXPECT_EQ(EiAttributeSet_GetMask(bottom.set), 0x2F8u);
    // A submit, unlike a push, changes the level in place, so the bottom's own set now gains the
    // normal.
    ASSERT_EQ(table->stateSubmit(nullptr, &bottom, submitted->theClass, submitted, nullptr), kVxSuccess);
    EXPECT_EQ(EiAttributeSet_GetMask(bottom.set), 0x2FCu);
    table->stateDelete(nullptr, &bottom);
    // The default set itself was not changed by the submit into the bottom.
    Object* defaults = Keep(EiAttributeSet_NewDefault());
    EXPECT_EQ(EiAttributeSet_GetMask(defaults), 0x2F8u);
}

// ---------------------------------------------------------------------------
// Image records

TEST_F(Internal, BitmapCopyPacksRowsAndEndsWithTheGuard) {
    TVxUns8 rows[3 * 8];
    for (TVxUns32 i = 0; i < sizeof(rows); ++i) {
        rows[i] = static_cast<TVxUns8>(i);
    }
    // Nine pixels need two bytes, but the source rows are 8 bytes apart. The copy keeps bytes 0
    // and 1 of each row and drops the other six.
    const Bitmap source{rows, 9, 3, 8, kVxEndianLittle};
    Bitmap copy{};
    ASSERT_EQ(EiBitmap_Copy(&source, &copy), kVxSuccess);
    EXPECT_EQ(copy.rowBytes, 2u);
    EXPECT_EQ(copy.width, 9u);
    EXPECT_EQ(copy.bitOrder, kVxEndianLittle);
    // Three rows of two bytes make 6, padded with zeros to 8 so that the 4-byte guard starts on a
    // word boundary.
    const TVxUns8 expected[8] = {0, 1, 8, 9, 16, 17, 0, 0};
    EXPECT_EQ(memcmp(copy.image, expected, 8), 0);
    TVxUns32 guard = 0;
    memcpy(&guard, copy.image + 8, 4);
    EXPECT_EQ(guard, kVxBitmapGuard);
    ASSERT_EQ(EiBitmap_Empty(&copy), kVxSuccess);
    EXPECT_EQ(copy.image, nullptr);
}

TEST_F(Internal, CallersBitmapIsNeverFreed) {
    // The caller's image even ends with what looks like the guard word.
    TVxUns8 image[12] = {};
    const TVxUns32 guard = kVxBitmapGuard;
    memcpy(image + 8, &guard, 4);
    // The layout matches a library copy exactly: 2 * 3 = 6 bytes, padded to 8, then the guard. So
    // the guard word alone cannot be what decides that an image may be freed.
    Bitmap bitmap{image, 9, 3, 2, kVxEndianBig};
    ASSERT_EQ(EiBitmap_Empty(&bitmap), kVxSuccess);
    EXPECT_EQ(bitmap.image, image);
    EXPECT_EQ(EiWarning_Get(), kVxWarningPossibleLeak);
    Bitmap none{};
    EXPECT_EQ(EiBitmap_Empty(&none), kVxSuccess);
    // The destination starts with a pointer that can be neither read nor freed. Copying an empty
    // bitmap must simply overwrite it and reset the other fields.
    Bitmap copy{reinterpret_cast<TVxUns8*>(1), 1, 1, 1, 0};
    ASSERT_EQ(EiBitmap_Copy(&none, &copy), kVxSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(copy.width, 0u);
}

TEST_F(Internal, BitmapWithRowsShorterThanItsWidthIsRefused) {
    TVxUns8 rows[4] = {};
    struct Case {
        TVxUns32 width;
        TVxUns32 height;
        TVxUns32 rowBytes;
    };
    // Nine pixels need 2 bytes and 64 need 8, so the first two strides are one byte short. In the
    // third the stride is long enough, but 0x20000000 bytes times 0xFFFFFFFF rows does not fit in
    // 32 bits.
    const Case cases[] = {{9, 2, 1}, {64, 1, 7}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        const Bitmap source{rows, c.width, c.height, c.rowBytes, kVxEndianBig};
        Bitmap result{};
        EXPECT_EQ(EiBitmap_Copy(&source, &result), kVxFailure);
        EXPECT_EQ(EiError_Get(), kVxErrorInvalidParameter);
        EXPECT_EQ(result.image, nullptr);
    }
}

TEST_F(Internal, PixmapRowsWidenToFourBytesPerPixel) {
    // A 16-bit pixmap of width 10: 20 source bytes at the start of each row.
    TVxUns8 block[2 * 20];
    for (TVxUns32 i = 0; i < sizeof(block); ++i) {
        // Counting from 1 keeps every source byte nonzero, so a copied byte cannot be mistaken for
        // the cleared destination.
        block[i] = static_cast<TVxUns8>(i + 1);
    }
    const StoragePixmap source{nullptr, 10, 2, 20, 16, kVxPixelTypeRGB16, kVxEndianBig, kVxEndianBig};
    TVxUns8 rows[2 * 40] = {};
    // The pixels are not converted: each destination row is 10 * 4 = 40 bytes, the 20 source bytes
    // go to its start, and the second row begins at 40.
    ASSERT_EQ(EiStoragePixmap_CopyRows(&source, block, sizeof(block), rows, sizeof(rows)), kVxSuccess);
    EXPECT_EQ(memcmp(rows, block, 20), 0);
    EXPECT_EQ(memcmp(rows + 40, block + 20, 20), 0);
    EXPECT_EQ(rows[20], 0);
}

TEST_F(Internal, PixmapLargerThanItsStorageIsRefused) {
    TVxUns8 block[64] = {};
    TVxUns8 rows[256] = {};
    struct Case {
        TVxUns32 width;
        TVxUns32 height;
        TVxUns32 rowBytes;
        TVxUns32 validSize;
        TVxUns32 destinationSize;
    };
    // The first case needs 3 * 16 + 16 = 64 bytes of a 63-byte storage; in the second, row two
    // starts at 60 and would end at 76. In the last, 0x40000000 * 4 is 2 to the power 32, which
    // wraps to 0 in 32 bits.
    const Case cases[] = {
        {4, 4, 16, 63, 256},                     // the last row runs one byte past the storage
        {4, 2, 60, 64, 256},                     // the stride takes the second row outside
        {8, 8, 32, 64, 256},                     // the copy needs more than the destination
        {0x40000000u, 0x40000000u, 16, 64, 256}, // sizes that wrap 32 bits
    };
    for (const Case& c : cases) {
        const StoragePixmap source{nullptr, c.width, c.height, c.rowBytes, 32, kVxPixelTypeRGB32, 0, 0};
        EXPECT_EQ(EiStoragePixmap_CopyRows(&source, block, c.validSize, rows, c.destinationSize), kVxFailure)
            << c.width << "x" << c.height;
        EXPECT_EQ(EiError_Get(), kVxErrorInvalidParameter);
    }
    // The exact fit must pass: the last row ends at byte 64, which is the size of both the storage
    // and the destination.
    const StoragePixmap fits{nullptr, 4, 4, 16, 32, kVxPixelTypeRGB32, 0, 0};
    EXPECT_EQ(EiStoragePixmap_CopyRows(&fits, block, 64, rows, 64), kVxSuccess);
}

TEST_F(Internal, PixmapCopyOverAMemoryStorageMakesItsOwnStorage) {
    TVxUns8 bytes[40];
    for (TVxUns32 i = 0; i < sizeof(bytes); ++i) {
        bytes[i] = static_cast<TVxUns8>(0xA0 + i);
    }
    Object* storage = Keep(EiMemoryStorage_New(bytes, sizeof(bytes)));
    const StoragePixmap source{storage, 10, 2, 20, 16, kVxPixelTypeRGB16, kVxEndianLittle, kVxEndianBig};
    StoragePixmap result{};
    ASSERT_EQ(EiStoragePixmap_ToPixmap(&source, &result), kVxSuccess);
    // The result must not share the caller's storage, because its rows are laid out differently:
    // 40 bytes apart instead of 20, for 80 bytes in all. The pixel size stays at 16 bits.
    EXPECT_NE(result.image, storage);
    EXPECT_EQ(result.rowBytes, 40u);
    EXPECT_EQ(result.pixelSize, 16u);
    EXPECT_EQ(result.bitOrder, kVxEndianLittle);
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    ASSERT_EQ(EiMemoryStorage_GetBuffer(result.image, &block, &validSize, nullptr), kVxSuccess);
    ASSERT_EQ(validSize, 80u);
    EXPECT_EQ(memcmp(block, bytes, 20), 0);
    EXPECT_EQ(memcmp(block + 40, bytes + 20, 20), 0);
    EXPECT_EQ(EiStoragePixmap_Empty(&result), kVxSuccess);
    // One byte short of the last row: refused, and nothing is made.
    Object* shortStorage = Keep(EiMemoryStorage_New(bytes, sizeof(bytes) - 1));
    const StoragePixmap tooLarge{shortStorage, 10, 2, 20, 16, kVxPixelTypeRGB16, 0, 0};
    StoragePixmap untouched{};
    EXPECT_EQ(EiStoragePixmap_ToPixmap(&tooLarge, &untouched), kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorInvalidParameter);
    EXPECT_EQ(untouched.image, nullptr);
}

TEST_F(Internal, PixmapCopyNeedsAMemoryStorage) {
    Object* notMemory = Keep(EiSet_New());
    const StoragePixmap source{notMemory, 1, 1, 4, 32, kVxPixelTypeRGB32, 0, 0};
    StoragePixmap result{};
    EXPECT_EQ(EiStoragePixmap_ToPixmap(&source, &result), kVxFailure);
    EXPECT_EQ(EiError_Get(), kVxErrorInvalidObject);
    const StoragePixmap empty{nullptr, 1, 1, 4, 32, kVxPixelTypeRGB32, 0, 0};
    EXPECT_EQ(EiStoragePixmap_ToPixmap(&empty, &result), kVxFailure);
    // Emptying, unlike copying, does not need a memory storage: it gives up the reference that the
    // pixmap holds, here the extra one taken on this line, and clears the pointer.
    StoragePixmap held{EiShared_GetReference(notMemory), 1, 1, 4, 32, 0, 0, 0};
    EXPECT_EQ(EiStoragePixmap_Empty(&held), kVxSuccess);
    EXPECT_EQ(held.image, nullptr);
    EXPECT_EQ(EiShared_GetData(notMemory)->referenceCount, 1);
}

// ---------------------------------------------------------------------------
// Allocation failure: each failed allocation leaves the sets as they were

TEST_F(Internal, FailedInheritanceLeavesTheResultAsItWas) {
    Object* parent = NewSet();
    Object* child = NewSet();
    Object* shader = Keep(EiTextureShader_New(nullptr));
    const ColorRGB color{0, 1, 0};
    ASSERT_EQ(EiAttributeSet_Add(parent, kVxAttributeTypeSurfaceShader, &shader), kVxSuccess);
    ASSERT_EQ(EiAttributeSet_Add(child, kVxAttributeTypeDiffuseColor, &color), kVxSuccess);
    // The lambda returns false for a run cut short by a failed allocation and true for a complete
    // one. It disposes what it made on both paths, so that nothing carries over into the next run.
    TestSweepAllocationFailures([&] {
        Object* result = EiAttributeSet_New();
        if (result == nullptr) {
            return false;
        }
        const bool ok = EiAttributeSet_Inherit(parent, child, result, nullptr, 0) != 0;
        const TVxUns32 mask = EiAttributeSet_GetMask(result);
        // Inheritance is all or nothing: either both attributes arrive, diffuse 0x10 and shader
        // 0x400, or the result is still empty.
        EXPECT_TRUE(ok ? mask == 0x410u : mask == 0u) << std::hex << mask;
        EiObject_Dispose(result);
        return ok;
    });
    // One reference is the fixture's and one the parent set's. A higher count would mean that a
    // failed run kept the shader.
    EXPECT_EQ(EiShared_GetData(shader)->referenceCount, 2);
}

TEST_F(Internal, FailedAddLeavesTheSetAsItWas) {
    TVxElementType dynamic = 0;
    ASSERT_NE(EiObjectHierarchy_RegisterExtensionClass(kVxElementTypeAttribute, &dynamic, "SweepAttribute",
                                                       nullptr, EiElement_VirtualMetaHandler, 0, 4),
              nullptr);
    TestSweepAllocationFailures([&] {
        Object* set = EiAttributeSet_New();
        if (set == nullptr) {
            return false;
        }
        const TVxUns32 value = 3;
        const Vector3D normal{1, 0, 0};
        // The dynamic attribute goes in first, so a run that fails has either nothing, or the
        // custom bit 0x80000000 without the normal's 0x4.
        bool ok = EiAttributeSet_Add(set, dynamic, &value) != 0;
        ok = ok && EiAttributeSet_Add(set, kVxAttributeTypeNormal, &normal) != 0;
        const TVxUns32 mask = EiAttributeSet_GetMask(set);
        EXPECT_TRUE(ok ? mask == 0x80000004u : (mask == 0u || mask == 0x80000000u)) << std::hex << mask;
        Object* copy = ok ? EiObjectHierarchy_DuplicateObject(set) : nullptr;
        ok = ok && copy != nullptr;
        if (copy != nullptr) {
            EXPECT_EQ(EiAttributeSet_GetMask(copy), 0x80000004u);
            EiObject_Dispose(copy);
        }
        EiObject_Dispose(set);
        return ok;
    });
}

TEST_F(Internal, FailedLeafOperationsLeaveNothingBehind) {
    // A plain set stands in as the pixmap's image, since this test only needs a counted object
    // whose references can be checked at the end.
    Object* storage = Keep(EiSet_New());
    TestSweepAllocationFailures([&] {
        const StoragePixmap pixmap{storage, 4, 4, 16, 32, kVxPixelTypeRGB32, 0, 0};
        Object* texture = EiPixmapTexture_New(&pixmap);
        Object* shader = texture != nullptr ? EiTextureShader_New(texture) : nullptr;
        Matrix3x3 matrix{};
        VxMatrix3x3_SetIdentity(&matrix);
        matrix.value[0][0] = 2.0f;
        // Each step runs only if the one before it succeeded, so after a failure the later
        // pointers are null and the cleanup loop passes over them.
        bool ok = shader != nullptr && VxShader_SetUVTransform(shader, &matrix) != 0;
        Object* copy = ok ? EiObjectHierarchy_DuplicateObject(shader) : nullptr;
        ok = ok && copy != nullptr;
        Object* style = ok ? EiHighlightStyle_New(EiHighlightStyle_GetDefaultSet()) : nullptr;
        ok = ok && style != nullptr;
        Object* string = ok ? EiCString_New("label") : nullptr;
        ok = ok && string != nullptr;
        // Users go before what they use: the shaders are disposed before the texture they were
        // made with.
        for (Object* object : {string, style, copy, shader, texture}) {
            if (object != nullptr) {
                EiObject_Dispose(object);
            }
        }
        return ok;
    });
    // After the sweep only the original references may remain, the fixture's on the storage and
    // the library's on the default highlight set.
    EXPECT_EQ(EiShared_GetData(storage)->referenceCount, 1);
    EXPECT_EQ(EiShared_GetData(EiHighlightStyle_GetDefaultSet())->referenceCount, 1);
}

} // namespace
