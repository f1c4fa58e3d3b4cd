// Sets and elements, shapes with their attached sets, and strings, through
// the exported interface.
#include "../TestSupport.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Exercises sets, shapes and strings through the exported Vx functions, checking return codes, the
// last error or warning, and whether an object is still referenced. Sets supplies one empty set
// and registers small element classes on request; Shapes adds a fill style on top of it, to which
// sets and elements are attached. Teardown follows ownership: the shape goes first, then the other
// objects and the set, and the element classes last. The string tests need no fixture and start
// the library themselves.
class Sets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        set = VxSet_New();
        ASSERT_NE(set, nullptr);
    }
    // The objects may hold elements of the registered classes, so they are disposed before any
    // class is unregistered.
    void TearDown() override {
        for (TVxObject object : owned) {
            VxObject_Dispose(object);
        }
        VxObject_Dispose(set);
        for (TVxObjectClass objectClass : classes) {
            VxObjectClass_Unregister(objectClass);
        }
    }
    // An element class with 4 bytes of data under a fixed type.
    TVxElementType Element(TVxElementType type, const char* name) {
        TVxObjectClass objectClass = VxElementClass_Register(type, name, 4, nullptr);
        EXPECT_NE(objectClass, nullptr);
        // Inserting at the front makes TearDown unregister the newest class first.
        classes.insert(classes.begin(), objectClass);
        return type;
    }
    // Starts from type 0 and feeds each answer back in to get the next type; a returned 0 marks
    // the end. The limit of 100 steps keeps a walk that stands still from hanging the test.
    std::vector<TVxElementType> Walk(TVxObject object) {
        std::vector<TVxElementType> types;
        TVxElementType type = 0;
        for (int guard = 0; guard < 100; ++guard) {
            if (VxSet_GetNextElementType(object, &type) != kVxSuccess || type == 0) {
                break;
            }
            types.push_back(type);
        }
        return types;
    }
    TestLibrary library;
    TVxSetObject set = nullptr;
    std::vector<TVxObject> owned;
    std::vector<TVxObjectClass> classes;
};

TEST_F(Sets, AddingATypeTwiceKeepsTheSecondValue) {
    const TVxElementType type = Element(VxFourCC("tst1"), "TestOne");
    const TVxUns32 first = 7;
    const TVxUns32 second = 9;
    ASSERT_EQ(VxSet_Add(set, type, &first), kVxSuccess);
    ASSERT_EQ(VxSet_Add(set, type, &second), kVxSuccess);
    TVxUns32 value = 0;
    EXPECT_EQ(VxSet_Get(set, type, &value), kVxSuccess);
    EXPECT_EQ(value, 9u);
    // The second Add replaces the element in place, so the walk lists the type once.
    EXPECT_EQ(Walk(set), std::vector<TVxElementType>{type});
}

TEST_F(Sets, WalkIsAscendingBySignedTypeAndEndsWithZero) {
    // Types far apart, whose difference does not fit 32 bits.
    const TVxElementType low = Element(INT32_MIN + 7, "FarBelow");
    // The distance from INT32_MIN + 7 to this type, 0x7A7A7A7A, is 0xFA7A7A73, more than a signed
    // 32-bit value can hold. An ordering that subtracted the types would get the sign wrong.
    const TVxElementType high = Element(VxFourCC("zzzz"), "FarAbove");
    const TVxElementType middle = Element(VxFourCC("mmmm"), "Middle");
    TVxElementType dynamic = 0;
    // The library picks the type here and writes it to dynamic. Such types are negative, so the
    // walk has to put them before the four-character ones.
    TVxObjectClass dynamicClass = VxXElementClass_Register(&dynamic, "Dynamic", 4, nullptr);
    ASSERT_NE(dynamicClass, nullptr);
    classes.insert(classes.begin(), dynamicClass);
    ASSERT_LT(dynamic, 0);
    const TVxUns32 value = 1;
    // The types are added in an order that is not ascending, so the sorted walk cannot come from
    // insertion order.
    for (TVxElementType type : {high, dynamic, low, middle}) {
        ASSERT_EQ(VxSet_Add(set, type, &value), kVxSuccess);
    }
    EXPECT_EQ(Walk(set), (std::vector<TVxElementType>{low, dynamic, middle, high}));
    for (TVxElementType type : {high, dynamic, low, middle}) {
        EXPECT_EQ(VxSet_Contains(set, type), kVxTrue);
    }
}

TEST_F(Sets, WalkFromATypeTheSetLacksMovesOn) {
    const TVxElementType a = Element(VxFourCC("aaaa"), "ElementA");
    const TVxElementType b = Element(VxFourCC("bbbb"), "ElementB");
    const TVxElementType c = Element(VxFourCC("cccc"), "ElementC");
    const TVxUns32 value = 1;
    ASSERT_EQ(VxSet_Add(set, a, &value), kVxSuccess);
    ASSERT_EQ(VxSet_Add(set, c, &value), kVxSuccess);
    // b is registered but not in the set. The walk needs only its place in the order, so it goes
    // on to c, the next type above it.
    TVxElementType type = b;
    EXPECT_EQ(VxSet_GetNextElementType(set, &type), kVxSuccess);
    EXPECT_EQ(type, c);
    EXPECT_EQ(VxSet_GetNextElementType(set, &type), kVxSuccess);
    EXPECT_EQ(type, 0);
    // An unregistered type ends the walk instead of standing still.
    type = VxFourCC("none");
    // Without a class the type has no place to continue from. The call fails but still writes 0,
    // so a loop that tests only the type ends too.
    EXPECT_EQ(VxSet_GetNextElementType(set, &type), kVxFailure);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(TestLastWarning(), kVxWarningUnknownElementType);
}

TEST_F(Sets, ClearingAnAbsentTypeSucceeds) {
    const TVxElementType type = Element(VxFourCC("tst1"), "TestOne");
    EXPECT_EQ(VxSet_Clear(set, type), kVxSuccess);
    EXPECT_EQ(VxSet_Clear(set, VxFourCC("none")), kVxSuccess);
    // Type 0 means no element: adding it succeeds, changes nothing and needs no data.
    EXPECT_EQ(VxSet_Add(set, 0, nullptr), kVxSuccess);
    EXPECT_EQ(Walk(set), std::vector<TVxElementType>{});
}

TEST_F(Sets, UnknownTypeIsRefusedWithAWarning) {
    const TVxUns32 value = 1;
    EXPECT_EQ(VxSet_Add(set, VxFourCC("none"), &value), kVxFailure);
    EXPECT_EQ(TestLastWarning(), kVxWarningUnknownElementType);
    // The null destination does no harm, since an unknown type is refused before there is any
    // value to write.
    EXPECT_EQ(VxSet_Get(set, VxFourCC("none"), nullptr), kVxFailure);
    EXPECT_EQ(VxSet_Contains(set, VxFourCC("none")), kVxFalse);
    TVxUns32 size = 5;
    EXPECT_EQ(VxElementType_GetElementSize(VxFourCC("none"), &size), kVxFailure);
    // The size query posts an error for an unknown type, where Add posts only a warning. Type 0 is
    // valid here and has size 0; the starting value 5 shows that the size was really written.
    EXPECT_EQ(TestLastError(), kVxErrorUnknownElementType);
    EXPECT_EQ(VxElementType_GetElementSize(0, &size), kVxSuccess);
    EXPECT_EQ(size, 0u);
}

TEST_F(Sets, ClearAndEmptyRemoveElements) {
    const TVxElementType a = Element(VxFourCC("aaaa"), "ElementA");
    const TVxElementType b = Element(VxFourCC("bbbb"), "ElementB");
    const TVxUns32 value = 3;
    ASSERT_EQ(VxSet_Add(set, a, &value), kVxSuccess);
    ASSERT_EQ(VxSet_Add(set, b, &value), kVxSuccess);
    EXPECT_EQ(VxSet_Clear(set, a), kVxSuccess);
    EXPECT_EQ(Walk(set), std::vector<TVxElementType>{b});
    // Empty is called while b is still present, so it has an element to remove.
    EXPECT_EQ(VxSet_Empty(set), kVxSuccess);
    EXPECT_EQ(Walk(set), std::vector<TVxElementType>{});
    EXPECT_EQ(VxSet_Contains(set, b), kVxFalse);
}

TEST_F(Sets, DuplicateIsIndependentOfTheOriginal) {
    const TVxElementType type = Element(VxFourCC("tst1"), "TestOne");
    const TVxUns32 value = 4;
    ASSERT_EQ(VxSet_Add(set, type, &value), kVxSuccess);
    TVxObject copy = VxObject_Duplicate(set);
    ASSERT_NE(copy, nullptr);
    owned.push_back(copy);
    const TVxUns32 changed = 5;
    // Changing the copy and reading the original shows that the element data is not shared between
    // them.
    ASSERT_EQ(VxSet_Add(copy, type, &changed), kVxSuccess);
    TVxUns32 original = 0;
    ASSERT_EQ(VxSet_Get(set, type, &original), kVxSuccess);
    EXPECT_EQ(original, 4u);
    EXPECT_EQ(VxSet_GetType(set), 0);
    EXPECT_EQ(VxShared_GetType(set), kVxSharedTypeSet);
}

TEST_F(Sets, SetElementRefusesAnObjectThatIsNotASet) {
    TVxObject string = VxCString_New("text");
    ASSERT_NE(string, nullptr);
    owned.push_back(string);
    // The data of a set element is an object handle, so Add receives a pointer to the handle. That
    // lets it tell a wrong object from a null handle, each with its own error.
    EXPECT_EQ(VxSet_Add(set, kVxElementTypeSet, &string), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    TVxObject none = nullptr;
    EXPECT_EQ(VxSet_Add(set, kVxElementTypeSet, &none), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
}

TEST_F(Sets, ExportsRefuseObjectsOfAnotherKind) {
    TVxObject string = VxCString_New("text");
    ASSERT_NE(string, nullptr);
    owned.push_back(string);
    EXPECT_EQ(VxSet_Empty(string), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    EXPECT_EQ(VxSet_Empty(nullptr), kVxFailure);
    // The check works by class and not just for null: a set is a valid object, but it is not a
    // shape.
    EXPECT_EQ(VxShape_EmptyElements(set), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

// ---------------------------------------------------------------------------
// Shapes

class Shapes : public Sets {
protected:
    // The base SetUp runs first because it checks the library, which must be up before a style can
    // be made.
    void SetUp() override {
        Sets::SetUp();
        shape = VxFillStyle_New(kVxFillStyleFilled);
        ASSERT_NE(shape, nullptr);
    }
    // The shape may still hold the set and elements of the test's classes, so it is disposed
    // before the base disposes the set and unregisters those classes.
    void TearDown() override {
        VxObject_Dispose(shape);
        Sets::TearDown();
    }
    TVxShapeObject shape = nullptr;
};

TEST_F(Shapes, WithoutASetGivesNull) {
    // Starts as a real set, so the null below must have been written by the call.
    TVxSetObject attached = set;
    EXPECT_EQ(VxShape_GetSet(shape, &attached), kVxSuccess);
    EXPECT_EQ(attached, nullptr);
    EXPECT_EQ(VxShape_GetType(shape), kVxShapeTypeStyle);
}

TEST_F(Shapes, AttachingAnotherSetReleasesTheFirst) {
    TVxSetObject second = VxSet_New();
    ASSERT_NE(second, nullptr);
    owned.push_back(second);
    ASSERT_EQ(VxShape_SetSet(shape, set), kVxSuccess);
    // Referenced means held by someone besides the test: true while the shape has the set, false
    // as soon as another set takes its place.
    EXPECT_EQ(VxShared_IsReferenced(set), kVxTrue);
    ASSERT_EQ(VxShape_SetSet(shape, second), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(set), kVxFalse);
    TVxSetObject attached = nullptr;
    ASSERT_EQ(VxShape_GetSet(shape, &attached), kVxSuccess);
    EXPECT_EQ(attached, second);
    // GetSet returned a reference of its own. If it were kept, second would still count as
    // referenced at the end of this test.
    VxObject_Dispose(attached);
    ASSERT_EQ(VxShape_SetSet(shape, nullptr), kVxSuccess);
    // The attached set is stored as an ordinary element of type kVxElementTypeSet, so detaching it
    // with null also removes that element.
    EXPECT_EQ(VxShape_ContainsElement(shape, kVxElementTypeSet), kVxFalse);
    EXPECT_EQ(VxShared_IsReferenced(second), kVxFalse);
}

TEST_F(Shapes, ElementWalkListsTheAttachedSet) {
    const TVxElementType type = Element(VxFourCC("tst1"), "TestOne");
    const TVxUns32 value = 2;
    ASSERT_EQ(VxShape_SetSet(shape, set), kVxSuccess);
    ASSERT_EQ(VxShape_AddElement(shape, type, &value), kVxSuccess);
    std::vector<TVxElementType> types;
    TVxElementType next = 0;
    // The size limit ends the loop even if the walk were to repeat a type.
    while (VxShape_GetNextElementType(shape, &next) == kVxSuccess && next != 0 && types.size() < 10) {
        types.push_back(next);
    }
    EXPECT_EQ(types, (std::vector<TVxElementType>{kVxElementTypeSet, type}));
    TVxUns32 got = 0;
    EXPECT_EQ(VxShape_GetElement(shape, type, &got), kVxSuccess);
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(VxShape_ClearElement(shape, type), kVxSuccess);
    // Emptying the elements drops the attached set too, because it is one of them, and its
    // reference is released.
    EXPECT_EQ(VxShape_EmptyElements(shape), kVxSuccess);
    EXPECT_EQ(VxShared_IsReferenced(set), kVxFalse);
}

TEST_F(Shapes, DuplicateTakesItsOwnReferenceToTheSet) {
    ASSERT_EQ(VxShape_SetSet(shape, set), kVxSuccess);
    TVxObject copy = VxObject_Duplicate(shape);
    ASSERT_NE(copy, nullptr);
    VxObject_Dispose(shape);
    // The original is already gone, so the set can only be held by the copy now. Storing the copy
    // in shape lets TearDown dispose it.
    shape = copy;
    EXPECT_EQ(VxShared_IsReferenced(set), kVxTrue);
}

// ---------------------------------------------------------------------------
// Strings

TEST(CStrings, EmptyTextAndNoTextDiffer) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxStringObject empty = VxCString_New("");
    TVxStringObject none = VxCString_New(nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(none, nullptr);
    TVxUns32 length = 9;
    // Length alone cannot tell the two strings apart, since both give 0. GetString can: it gives
    // an allocated empty text for one and null for the other.
    EXPECT_EQ(VxCString_GetLength(empty, &length), kVxSuccess);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(VxCString_GetLength(none, &length), kVxSuccess);
    EXPECT_EQ(length, 0u);
    char* text = nullptr;
    ASSERT_EQ(VxCString_GetString(empty, &text), kVxSuccess);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    VxCString_EmptyData(&text);
    ASSERT_EQ(VxCString_GetString(none, &text), kVxSuccess);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(VxString_GetType(none), kVxStringTypeCString);
    VxObject_Dispose(empty);
    VxObject_Dispose(none);
}

TEST(CStrings, GetStringOverAHeldTextWarnsAndReplacesIt) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxStringObject string = VxCString_New("first");
    ASSERT_NE(string, nullptr);
    char* text = nullptr;
    ASSERT_EQ(VxCString_GetString(string, &text), kVxSuccess);
    // The next GetString overwrites text without freeing the old buffer and warns about it. This
    // second pointer keeps the first buffer reachable so that it can be freed below.
    char* held = text;
    ASSERT_EQ(VxCString_SetString(string, "second text"), kVxSuccess);
    ASSERT_EQ(VxCString_GetString(string, &text), kVxSuccess);
    EXPECT_EQ(TestLastWarning(), kVxWarningPossibleLeak);
    EXPECT_STREQ(text, "second text");
    TVxUns32 length = 0;
    EXPECT_EQ(VxCString_GetLength(string, &length), kVxSuccess);
    EXPECT_EQ(length, 11u);
    VxCString_EmptyData(&held);
    // EmptyData takes the address of the pointer, frees the text and sets the pointer to null.
    VxCString_EmptyData(&text);
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(VxCString_SetString(string, "second text"), kVxSuccess);
    // Setting null drops the text just stored, so the length falls from 11 to 0.
    ASSERT_EQ(VxCString_SetString(string, nullptr), kVxSuccess);
    EXPECT_EQ(VxCString_GetLength(string, &length), kVxSuccess);
    EXPECT_EQ(length, 0u);
    VxObject_Dispose(string);
}

TEST(CStrings, OtherObjectsAreNotCStrings) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxSetObject set = VxSet_New();
    TVxUns32 length = 0;
    // A set is a valid object of another class, so the refusal comes from the class check and has
    // an error of its own.
    EXPECT_EQ(VxCString_GetLength(set, &length), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNotACString);
    EXPECT_EQ(VxCString_SetString(set, "x"), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNotACString);
    VxObject_Dispose(set);
}

TEST(CStrings, DuplicateCopiesTheText) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    TVxStringObject string = VxCString_New("name");
    TVxObject copy = VxObject_Duplicate(string);
    ASSERT_NE(copy, nullptr);
    // The original is changed after the copy is made; the copy still reads the old text, so it
    // must have its own buffer.
    ASSERT_EQ(VxCString_SetString(string, "else"), kVxSuccess);
    char* text = nullptr;
    ASSERT_EQ(VxCString_GetString(copy, &text), kVxSuccess);
    EXPECT_STREQ(text, "name");
    VxCString_EmptyData(&text);
    VxObject_Dispose(copy);
    VxObject_Dispose(string);
}

} // namespace
