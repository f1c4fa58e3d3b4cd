// The 3DMF reader over a Memory storage: the input is a whole metafile, in
// either binary byte order or in text (the reader finds the form), read to
// its end once with whole groups and once with the objects of groups one by
// one; what the first read gives is written again, in binary and in text.
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxView.h"

#include <vector>

namespace {

// Enough objects for every seed; a file of more is read no further.
constexpr int kMaxObjects = 2000;

void WriteAll(const std::vector<TVxObject>& objects, TVxUns32 mode) {
    TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
    TVxFileObject file = VxFile_New();
    TVxViewObject view = VxView_New();
    if (storage != nullptr && file != nullptr && view != nullptr && VxFile_SetStorage(file, storage) == 1 &&
        VxFile_OpenWrite(file, mode) == 1) {
        if (VxView_StartWriting(view, file) == 1) {
            for (TVxObject object : objects)
                VxObject_Submit(object, view);
            VxView_EndWriting(view);
        }
        VxFile_Close(file);
    }
    for (TVxObject object : {storage, file, view})
        if (object != nullptr)
            VxObject_Dispose(object);
}

void ReadAll(const uint8_t* data, size_t size, TVxUns32 readInGroup, std::vector<TVxObject>* kept) {
    TVxStorageObject storage = VxMemoryStorage_New(data, TVxUns32(size));
    TVxFileObject file = VxFile_New();
    if (storage != nullptr && file != nullptr && VxFile_SetStorage(file, storage) == 1 &&
        VxFile_OpenRead(file, nullptr) == 1) {
        VxFile_SetReadInGroup(file, readInGroup);
        for (int i = 0; i < kMaxObjects && !VxFile_IsEndOfFile(file); ++i) {
            TVxObject object = VxFile_ReadObject(file);
            if (object == nullptr)
                break;
            if (kept != nullptr)
                kept->push_back(object);
            else
                VxObject_Dispose(object);
        }
        VxFile_Close(file);
    }
    if (storage != nullptr)
        VxObject_Dispose(storage);
    if (file != nullptr)
        VxObject_Dispose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return VxInitialize() == 1 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TVxObject> objects;
    ReadAll(data, size, kVxReadGroupWhole, &objects);
    ReadAll(data, size, kVxReadGroupOneByOne, nullptr);
    WriteAll(objects, kVxFileModeNormal);
    WriteAll(objects, kVxFileModeText);
    for (TVxObject object : objects)
        VxObject_Dispose(object);
    return 0;
}
