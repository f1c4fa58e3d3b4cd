// The library around a test, and a File over a copy of hand-written bytes.
#pragma once

#include "MetafileBytes.h"

#include "lib3d/core/EiError.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"

#include <gtest/gtest.h>

// The library around a test, and a File over a copy of fixture bytes.
class MetafileRead : public ::testing::Test {
public:
    void SetUp() override { ASSERT_EQ(VxInitialize(), 1); }
    void TearDown() override {
        Release();
        EXPECT_EQ(VxExit(), 1);
    }

    // A File open for reading the bytes; none when the open fails.
    TVxFileObject Open(const std::string& bytes, TVxUns32* mode = nullptr) {
        Release();
        TVxStorageObject storage =
            VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(bytes.data()), TVxUns32(bytes.size()));
        file = VxFile_New();
        const bool attached = storage != nullptr && VxFile_SetStorage(file, storage) == 1;
        if (storage != nullptr)
            VxObject_Dispose(storage);
        opened = attached && VxFile_OpenRead(file, mode) == 1;
        return opened ? file : nullptr;
    }

    // Every object of the file, read until it reports its end or a read fails.
    std::vector<TVxObject> ReadAll() {
        std::vector<TVxObject> read;
        for (int guard = 0; guard < 10000 && !VxFile_IsEndOfFile(file); ++guard) {
            TVxObject object = VxFile_ReadObject(file);
            if (object == nullptr)
                break;
            read.push_back(object);
            kept.push_back(object);
        }
        return read;
    }

    // Keeps an object to release at the end of the test.
    TVxObject Keep(TVxObject object) {
        if (object != nullptr)
            kept.push_back(object);
        return object;
    }

    void Release() {
        for (TVxObject object : kept)
            VxObject_Dispose(object);
        kept.clear();
        ReleaseFile();
    }

    void ReleaseFile() {
        if (file != nullptr) {
            if (opened)
                VxFile_Close(file);
            VxObject_Dispose(file);
        }
        file = nullptr;
        opened = false;
    }

    // The texts of the last error and warning posted.
    static std::string ErrorText() { return EiErrorManager_GetLastText(kEiErrorChannelError); }
    static std::string WarningText() { return EiErrorManager_GetLastText(kEiErrorChannelWarning); }

    TVxFileObject file = nullptr;
    bool opened = false;
    std::vector<TVxObject> kept;
};
