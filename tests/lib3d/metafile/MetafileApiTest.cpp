// The exported storage and primitive functions, through the shared library.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/core/VxX.h"
#include "lib3d/metafile/StorageKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace {

// Holds only while the library is not initialised, so every test that calls VxInitialize must end
// with VxExit.
TEST(MetafileApi, ExportsRefuseToRunBeforeInitialisation) {
    EXPECT_EQ(VxMemoryStorage_New(nullptr, 0), nullptr);
    // 0 is no padded size of 5, so it can be told from the 8 that the same call gives once the
    // library runs.
    EXPECT_EQ(VxSize_Pad(5), 0u);
}

TEST(MetafileApi, MemoryStorageRoundTripsThroughGetAndSetData) {
    ASSERT_EQ(VxInitialize(), 1);
    const std::string text = "metafile bytes";
    TVxStorageObject s =
        VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(text.data()), TVxUns32(text.size()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(VxStorage_GetType(s), VxFourCC("mems"));
    TVxUns32 n = 0;
    // Four bytes are replaced at offset 0. The write stays within the 14 bytes stored, so the rest
    // of the text and the size must not change.
    EXPECT_EQ(VxStorage_SetData(s, 0, 4, reinterpret_cast<const unsigned char*>("META"), &n), 1);
    unsigned char out[32] = {};
    EXPECT_EQ(VxStorage_GetData(s, 0, TVxUns32(text.size()), out, &n), 1);
    // The length comes from n, the count the call reports, so a wrong count fails the comparison
    // as well.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "METAfile bytes");
    TVxUns32 size = 0;
    EXPECT_EQ(VxStorage_GetSize(s, &size), 1);
    EXPECT_EQ(size, text.size());
    int handle = 0;
    // A memory storage has no descriptor behind it, so asking for one is refused.
    EXPECT_EQ(VxWin32Storage_Get(s, &handle), 0);
    // Sizes are padded to a multiple of 4, so 5 becomes 8.
    EXPECT_EQ(VxSize_Pad(5), 8u);
    EXPECT_EQ(VxObject_Dispose(s), 1);
    EXPECT_EQ(VxExit(), 1);
}
} // namespace

namespace {

// Each export is handed an object of another class; it must refuse it before
// reading that object's data as its own.
TEST(MetafileApi, HandlesOfAnotherClassAreRefused) {
    ASSERT_EQ(VxInitialize(), 1);
    TVxObject text = VxCString_New("x");
    TVxObject set = VxAttributeSet_New();
    // Two objects that are no storage and one storage of another kind are enough to test both
    // mistakes: a handle from outside the family, and a memory storage given to the path, stream
    // or descriptor calls.
    TVxStorageObject memory = VxMemoryStorage_New(nullptr, 0);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(memory, nullptr);
    const std::string bytes = "abcd";
    const auto* block = reinterpret_cast<const unsigned char*>(bytes.data());
    TVxUns32 n = 0;
    char path[1024] = {};
    unsigned char raw[4] = {};
    FILE* stream = nullptr;
    int handle = 0;
    unsigned char* buffer = nullptr;
    TVxUns32 value = 0;
    // Wrapping the calls lets one loop check them all. The type query is cast to a status, since
    // its refusal is 0 as well.
    const std::function<TVxStatus()> calls[] = {
        [&] { return VxStorage_GetSize(text, &n); },
        [&] { return VxStorage_GetData(text, 0, 1, raw, &n); },
        [&] { return VxMemoryStorage_Set(set, block, 4); },
        [&] { return VxMemoryStorage_SetBuffer(text, nullptr, 0, 0); },
        [&] { return VxMemoryStorage_GetBuffer(set, &buffer, &n, nullptr); },
        [&] { return TVxStatus(VxMemoryStorage_GetType(text)); },
        [&] { return VxUnixPathStorage_Get(memory, path); },
        [&] { return VxUnixPathStorage_Set(memory, "x"); },
        [&] { return VxUnixStorage_Get(memory, &stream); },
        [&] { return VxUnixStorage_Set(set, stdin); },
        [&] { return VxWin32Storage_Set(text, 3); },
        [&] { return VxWin32Storage_Get(memory, &handle); },
        [&] { return VxUns32_Write(1, text); },
        [&] { return VxUns32_Read(&value, memory); },
        [&] { return VxString_Write("x", set); },
        [&] { return VxNewLine_Write(text); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), 0) << i;
        EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject) << i;
    }
    // The objects must have come through the refused calls intact, so each can still be disposed
    // of.
    for (TVxObject object : {text, set, memory})
        EXPECT_EQ(VxObject_Dispose(object), 1);
    EXPECT_EQ(VxExit(), 1);
}

// A File made through the class hierarchy has no storage: the primitives
// refuse it as a file that is not open.
TEST(MetafileApi, PrimitivesRefuseAFileWithoutStorage) {
    ASSERT_EQ(VxInitialize(), 1);
    // The class is looked up by its type and gets no data, so the object is a genuine File and
    // passes the check of its class. The refusal therefore has to come from the missing storage.
    TVxObject file =
        VxXObjectHierarchy_NewObject(VxXObjectHierarchy_FindClassByType(VxFourCC("file")), nullptr);
    ASSERT_NE(file, nullptr);
    TVxUns32 value = 0;
    EXPECT_EQ(VxUns32_Write(1, file), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorFileNotOpen);
    EXPECT_EQ(VxUns32_Read(&value, file), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorFileNotOpen);
    // The comment writer is held to the refusal alone. Its error code is not checked.
    EXPECT_EQ(VxComment_Write("note", file), 0);
    EXPECT_EQ(VxObject_Dispose(file), 1);
    EXPECT_EQ(VxExit(), 1);
}

TEST(MetafileApi, NullOrDisposedHandlesAreRefused) {
    ASSERT_EQ(VxInitialize(), 1);
    EXPECT_EQ(VxStorage_GetType(nullptr), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject);
    TVxUns32 size = 0;
    TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(VxObject_Dispose(s), 1);
    // The handle was valid until the line above, so this tests that disposed objects are
    // recognised and not just null ones.
    EXPECT_EQ(VxStorage_GetSize(s, &size), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject);
    EXPECT_EQ(VxUns32_Write(1, nullptr), 0);
    EXPECT_EQ(VxExit(), 1);
}
} // namespace
