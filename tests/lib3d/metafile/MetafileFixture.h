// A File over a Memory storage, opened for reading hand-written bytes or for
// writing, for the primitive tests; the library is initialised around each test.
#pragma once

#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"

#include <gtest/gtest.h>

#include <string>

class MetafileTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_EQ(VxInitialize(), 1); }
    void TearDown() override {
        Release();
        VxExit();
    }

    // Opens a File in the given form over a copy of bytes.
    void OpenRead(const std::string& bytes, TVxUns32 form, TVxUns32 bytesLeft = 0xFFFFFFFFu) {
        Release();
        storage =
            EiMemoryStorage_New(reinterpret_cast<const unsigned char*>(bytes.data()), TVxUns32(bytes.size()));
        Attach(form, bytesLeft);
        ASSERT_EQ(EiStorage_Open(storage, form == kVxFileForm_Text ? 9 : 1), 1);
        EiError_Clear();
        EiWarning_Clear();
    }

    // Opens a File in the given form over an empty Memory storage that grows.
    void OpenWrite(TVxUns32 form, TVxUns32 bytesLeft = 0xFFFFFFFFu) {
        Release();
        storage = EiMemoryStorage_New(nullptr, 0);
        Attach(form, bytesLeft);
        ASSERT_EQ(EiStorage_Open(storage, form == kVxFileForm_Text ? 10 : 2), 1);
        EiError_Clear();
        EiWarning_Clear();
    }

    // Opens a File in the given form over a storage of any kind, which the
    // File takes over; false when the storage does not open.
    bool OpenOn(TVxStorageObject medium, TVxUns32 form, bool write) {
        Release();
        storage = medium;
        Attach(form, 0xFFFFFFFFu);
        const TVxUns32 mode =
            write ? (form == kVxFileForm_Text ? 10 : 2) : (form == kVxFileForm_Text ? 9 : 1);
        const bool opened = EiStorage_Open(storage, mode) == 1;
        EiError_Clear();
        EiWarning_Clear();
        return opened;
    }

    // Closes the storage and answers every byte written.
    std::string Written() {
        EXPECT_EQ(EiStorage_Close(storage), 1);
        unsigned char* block;
        TVxUns32 size;
        EiMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
        return std::string(reinterpret_cast<const char*>(block), size);
    }

    // The bytes a write produces in a form.
    template <typename F> std::string WrittenBy(TVxUns32 form, F write) {
        OpenWrite(form);
        EXPECT_EQ(write(file), 1);
        return Written();
    }

    // The next byte the storage would hand to a reader.
    char NextChar() { return char(EiStorage_ReadByte(storage)); }

    TVxFileData* Data() { return EiFile_Private(file); }

    TVxStorageObject storage = nullptr;
    TVxFileObject file = nullptr;

    // Disposes the File, which releases the storage (closing it when open).
    void Release() {
        if (file != nullptr)
            EiObject_Dispose(file);
        file = nullptr;
        storage = nullptr;
    }

private:
    void Attach(TVxUns32 form, TVxUns32 bytesLeft) {
        ASSERT_NE(storage, nullptr);
        file = EiFile_New();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(EiStorage_AttachFile(storage, file), 1);
        Data()->storage = storage; // the File takes the creation reference
        Data()->form = form;
        Data()->bytesLeft = bytesLeft;
    }
};

inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}
