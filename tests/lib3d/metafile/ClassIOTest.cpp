// Class I/O registration: the version record a class's metafile methods make,
// which file versions it serves, and the order of attach methods.
#include "MetafileReadFixture.h"

#include "lib3d/metafile/ClassIO.h"
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"

namespace {

constexpr TVxObjectType kThing = VxFourCC("Thg1");
constexpr TVxObjectType kHolder = VxFourCC("Hld1");

// What the Thing class reports as its version. The tests set it before Register, so that the
// record made for the class carries it.
TVxUns32 gVersion = 0;
// The numbers of the attach methods in the order of their calls.
std::vector<int> gAttached;

// An object made without initial data holds 0. The data is the one TVxUns32 that Register's
// default size provides for.
TVxStatus iThing_New(TVxObject, void* data, const void* init) {
    *static_cast<TVxUns32*>(data) = init != nullptr ? *static_cast<const TVxUns32*>(init) : 0;
    return 1;
}

TVxObject iThing_Read(TVxFileObject file) {
    TVxUns32 value;
    // The value goes to iThing_New as initial data. If it can't be read, no object is made and the
    // result is null.
    return EiUns32_Read(&value, file)
               ? EiObjectHierarchy_NewObject(EiObjectHierarchy_FindClassByType(kThing), &value)
               : nullptr;
}

TVxFunctionPointer iThing_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iThing_New);
    case kEiMethodTypeRead:
        return EiMethod_From(iThing_Read);
    case kEiMethodTypeVersion:
        // The version is a number, not a function: it travels in the pointer's bits.
        return EiMethod_FromValue<uintptr_t>(gVersion);
    default:
        return nullptr;
    }
}

// Counts the children that iHolder_Read had to read itself. A test that uses it resets it first.
int gOthers = 0;

// A holder reads the children its class attaches through the end-of-container
// test with itself as the root, and every other child itself.
TVxObject iHolder_Read(TVxFileObject file) {
    TVxObject holder = EiObjectHierarchy_NewObject(EiObjectHierarchy_FindClassByType(kHolder), nullptr);
    // The test for the end does work as well: it attaches the children it has a method for, and
    // returns false at the first one it can't attach. The loop then reads that child and asks
    // again.
    while (holder != nullptr && !VxFile_IsEndOfContainer(file, holder)) {
        TVxObject other = EiFile_ReadObject(file);
        // A child that can't be read ends the loop, which otherwise might not get any further in
        // the file.
        if (other == nullptr)
            break;
        ++gOthers;
        // The holder doesn't keep these children, so the reference is given up once they are
        // counted.
        VxObject_Dispose(other);
    }
    return holder;
}

// Reads the element that follows it into an attribute set of its own making.
TVxObject iSetMaker_Read(TVxFileObject file) {
    TVxObject set = EiAttributeSet_New();
    if (set != nullptr && !EiFile_ReadElementInto(set, file)) {
        // On failure the set has no other owner yet, so it is disposed before null is returned.
        EiObject_Dispose(set);
        return nullptr;
    }
    return set;
}

TVxFunctionPointer iSetMaker_MetaHandler(TVxMethodType method) {
    return method == kEiMethodTypeRead ? EiMethod_From(iSetMaker_Read) : nullptr;
}

TVxFunctionPointer iHolder_MetaHandler(TVxMethodType method) {
    return method == kEiMethodTypeRead ? EiMethod_From(iHolder_Read) : nullptr;
}

// Each N makes a function of its own, so the recorded number tells which registration was called.
// Returning 1 reports the child as attached, though nothing is stored.
template <int N> TVxStatus iAttach(TVxObject, TVxObject) {
    gAttached.push_back(N);
    return 1;
}

class ClassIO : public MetafileRead {
public:
    void SetUp() override {
        MetafileRead::SetUp();
        // The list is global and would otherwise still hold the calls of an earlier test.
        gAttached.clear();
    }
    // The default size fits the TVxUns32 of a Thing. Classes without data of their own pass 0.
    ObjectClass* Register(TVxObjectType type, const char* name, TVxMetaHandler metaHandler,
                          TVxUns32 size = 4) {
        return EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, type, name, metaHandler, nullptr, 0,
                                                     size);
    }
    // A file of a version holding one Thing.
    std::string FileOfVersion(TVxUns32 major, TVxUns32 minor) {
        MfBytes bytes = BigEndian();
        bytes.Object("3DMF", bytes.Data().U16(major).U16(minor).U32(0).U32(0).U32(0));
        return bytes.Object("Thg1", bytes.Data().U32(42)).bytes;
    }
};

TEST_F(ClassIO, AClassServesFilesUpToItsVersionAndOfItsMajorVersion) {
    // A class version has the major number in its upper 16 bits: 0x20000 is 2.0 and 0x10003 is
    // 1.3. Class 1.3 reads files 1.4 and 1.9 but not 3.0, and class 2.0 reads 2.1 and also 1.5, so
    // a higher minor number does no harm while a higher major number does. Version 0 acts like
    // major version 1: it reads 1.0 to 1.6 and not 2.0.
    const struct {
        TVxUns32 classVersion, major, minor;
        bool read;
    } cases[] = {
        {0, 1, 5, true},       {0, 1, 6, true},       {0, 1, 0, true},
        {0, 2, 0, false},      {0x20000, 2, 1, true}, {0x20000, 1, 5, true},
        {0x10003, 1, 4, true}, {0x10003, 1, 9, true}, {0x10003, 3, 0, false},
    };
    for (const auto& c : cases) {
        // Set before Register, and the class is registered anew in each round, because the version
        // is part of its record.
        gVersion = c.classVersion;
        ObjectClass* thing = Register(kThing, "Thing", iThing_MetaHandler);
        ASSERT_NE(thing, nullptr);
        ASSERT_NE(Open(FileOfVersion(c.major, c.minor)), nullptr);
        const std::vector<TVxObject> read = ReadAll();
        // An object the class cannot read comes back as an unknown object.
        ASSERT_EQ(read.size(), 1u) << c.classVersion << " " << c.major << "." << c.minor;
        if (c.read) {
            // 42 is the value FileOfVersion wrote, so the class's own read method has run.
            EXPECT_EQ(*static_cast<const TVxUns32*>(EiObject_GetPrivate(read[0], thing)), 42u);
        } else {
            EXPECT_EQ(VxObject_GetLeafType(read[0]), VxFourCC("ukbn"));
        }
        // The objects go before their class is unregistered, as they depend on it.
        Release();
        EXPECT_EQ(VxObjectClass_Unregister(thing), 1);
    }
}

TEST_F(ClassIO, TheAttachMethodAddedLastIsTriedFirst) {
    gVersion = 0;
    ObjectClass* thing = Register(kThing, "Thing", iThing_MetaHandler);
    ObjectClass* holder = Register(kHolder, "Holder", iHolder_MetaHandler, 0);
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(EiClassIO_AddAttachMethod(holder, kThing, iAttach<1>), 1);
    ASSERT_EQ(EiClassIO_AddAttachMethod(holder, kThing, iAttach<2>), 1);
    // The container class has no class I/O record to hold an attach method, so adding one is
    // refused.
    EXPECT_EQ(
        EiClassIO_AddAttachMethod(EiObjectHierarchy_FindClassByType(VxFourCC("cntr")), kThing, iAttach<3>),
        0);
    MfBytes bytes = BigEndian();
    bytes.Header().Object("cntr", bytes.Data().Object("Hld1").Object("Thg1", bytes.Data().U32(1)));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(VxObject_GetLeafType(read[0]), kHolder);
    // Method 2 was added last, is tried first and reports success, so method 1 isn't called at
    // all.
    EXPECT_EQ(gAttached, std::vector<int>{2});
    Release();
    EXPECT_EQ(VxObjectClass_Unregister(holder), 1);
    EXPECT_EQ(VxObjectClass_Unregister(thing), 1);
}

TEST_F(ClassIO, ARootTakesTheChildrenItsClassAttachesAndLeavesTheRest) {
    gVersion = 0;
    gOthers = 0;
    ObjectClass* thing = Register(kThing, "Thing", iThing_MetaHandler);
    ObjectClass* holder = Register(kHolder, "Holder", iHolder_MetaHandler, 0);
    ASSERT_EQ(EiClassIO_AddAttachMethod(holder, kThing, iAttach<7>), 1);
    MfBytes bytes = BigEndian();
    // The rset in the middle has no attach method, so the holder must read it itself and then go
    // on to the second Thing.
    bytes.Header().Object("cntr", bytes.Data()
                                      .Object("Hld1")
                                      .Object("Thg1", bytes.Data().U32(1))
                                      .Object("rset")
                                      .Object("Thg1", bytes.Data().U32(2)));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    EXPECT_EQ(ReadAll().size(), 1u);
    // Both Things are attached, one before and one after the foreign child, which is the single
    // one counted in gOthers.
    EXPECT_EQ(gAttached, (std::vector<int>{7, 7}));
    EXPECT_EQ(gOthers, 1);
    Release();
    EXPECT_EQ(VxObjectClass_Unregister(holder), 1);
    EXPECT_EQ(VxObjectClass_Unregister(thing), 1);
}

TEST_F(ClassIO, AReadMethodReadsAnElementIntoAnObjectOfItsChoice) {
    // The maker has no instances: its read method returns an attribute set, so the object read
    // isn't of the registered class.
    ObjectClass* maker = Register(VxFourCC("Stm1"), "SetMaker", iSetMaker_MetaHandler, 0);
    MfBytes bytes = BigEndian();
    bytes.Header().Object("cntr", bytes.Data().Object("Stm1").Object("kdif", bytes.Data().Floats({1, 0, 0})));
    ASSERT_NE(Open(bytes.bytes), nullptr);
    const std::vector<TVxObject> read = ReadAll();
    ASSERT_EQ(read.size(), 1u);
    // The colour element that followed in the container was read into that set.
    EXPECT_EQ(VxAttributeSet_Contains(read[0], kVxAttributeTypeDiffuseColor), 1);
    Release();
    EXPECT_EQ(VxObjectClass_Unregister(maker), 1);
}

TEST_F(ClassIO, OnlyClassesWithMetafileMethodsGetARecord) {
    EXPECT_EQ(EiClassIO_IsRegistered(EiObjectHierarchy_FindClassByType(kVxStyleTypeFill)), 1);
    EXPECT_EQ(EiClassIO_IsRegistered(EiObjectHierarchy_FindClassByType(VxFourCC("cntr"))), 0);
    EXPECT_EQ(EiClassIO_IsRegistered(EiObjectHierarchy_FindClassByType(VxFourCC("file"))), 0);
    ObjectClass* color = EiObjectHierarchy_FindClassByType(VxFourCC("kdif"));
    EXPECT_EQ(color->notSharedInMetafile, kVxTrue);
    // 0x10005 is version 1.5 in the same packing.
    EXPECT_EQ(EiClassIO_CanRead(color, 0x10005), 1);
    EXPECT_EQ(EiObjectHierarchy_FindClassByType(VxFourCC("endg"))->notSharedInMetafile, kVxFalse);
}

} // namespace
