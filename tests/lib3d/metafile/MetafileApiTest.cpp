// The exported storage and primitive functions, through the shared library.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/StorageKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MetafileApi, ExportsRefuseToRunBeforeInitialisation) {
    EXPECT_EQ(VxMemoryStorage_New(nullptr, 0), nullptr);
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
    EXPECT_EQ(VxStorage_SetData(s, 0, 4, reinterpret_cast<const unsigned char*>("META"), &n), 1);
    unsigned char out[32] = {};
    EXPECT_EQ(VxStorage_GetData(s, 0, TVxUns32(text.size()), out, &n), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "METAfile bytes");
    TVxUns32 size = 0;
    EXPECT_EQ(VxStorage_GetSize(s, &size), 1);
    EXPECT_EQ(size, text.size());
    int handle = 0;
    EXPECT_EQ(VxWin32Storage_Get(s, &handle), 0);
    EXPECT_EQ(VxSize_Pad(5), 8u);
    EXPECT_EQ(VxObject_Dispose(s), 1);
    EXPECT_EQ(VxExit(), 1);
}
} // namespace

namespace {

TEST(MetafileApi, NullOrDisposedHandlesAreRefused) {
    ASSERT_EQ(VxInitialize(), 1);
    EXPECT_EQ(VxStorage_GetType(nullptr), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject);
    TVxUns32 size = 0;
    TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(VxObject_Dispose(s), 1);
    EXPECT_EQ(VxStorage_GetSize(s, &size), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorInvalidObject);
    EXPECT_EQ(VxUns32_Write(1, nullptr), 0);
    EXPECT_EQ(VxExit(), 1);
}
} // namespace
