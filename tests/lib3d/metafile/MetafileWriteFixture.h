// Writing through a view's writing loop into a Memory storage, for tests
// that compare what is written with hand-written bytes.
#pragma once

#include "MetafileReadFixture.h"

#include "lib3d/view/VxView.h"

#include <functional>

class MetafileWrite : public MetafileRead {
public:
    void TearDown() override {
        if (view != nullptr)
            VxObject_Dispose(view);
        view = nullptr;
        MetafileRead::TearDown();
    }

    // The bytes of a file of a mode whose writing pass submits what the
    // function submits; the pass result and each submission's go to status.
    std::string Write(TVxUns32 mode, const std::function<TVxStatus(TVxViewObject)>& submit) {
        ReleaseFile();
        TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
        file = VxFile_New();
        EXPECT_EQ(VxFile_SetStorage(file, storage), 1);
        VxObject_Dispose(storage);
        EXPECT_EQ(VxFile_OpenWrite(file, mode), 1);
        if (view == nullptr)
            view = VxView_New();
        submitted = 1;
        EXPECT_EQ(VxView_StartWriting(view, file), 1);
        do {
            if (!submit(view))
                submitted = 0;
        } while ((status = VxView_EndWriting(view)) == kVxViewStatusRetraverse);
        EXPECT_EQ(VxFile_Close(file), 1);
        TVxStorageObject held = nullptr;
        VxFile_GetStorage(file, &held);
        unsigned char* block = nullptr;
        TVxUns32 size = 0;
        VxMemoryStorage_GetBuffer(held, &block, &size, nullptr);
        VxObject_Dispose(held);
        return std::string(reinterpret_cast<const char*>(block), size);
    }

    // The same in binary, without the header every file starts with.
    std::string WriteObjects(const std::function<TVxStatus(TVxViewObject)>& submit) {
        const std::string bytes = Write(kVxFileModeNormal, submit);
        return bytes.size() >= 24 ? bytes.substr(24) : bytes;
    }

    TVxViewObject view = nullptr;
    TVxViewStatus status = kVxViewStatusError;
    TVxStatus submitted = 0;
};
