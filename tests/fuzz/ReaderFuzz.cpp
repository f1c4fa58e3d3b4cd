// The 3DMF reader over a Memory storage: the input is a whole metafile, in
// either binary byte order or in text (the reader finds the form), read to
// its end once with whole groups and once with the objects of groups one by one.
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"

namespace {

// Enough objects for every seed; a file of more is read no further.
constexpr int kMaxObjects = 2000;

void ReadAll(const uint8_t* data, size_t size, TVxUns32 readInGroup) {
    TVxStorageObject storage = VxMemoryStorage_New(data, TVxUns32(size));
    TVxFileObject file = VxFile_New();
    if (storage != nullptr && file != nullptr && VxFile_SetStorage(file, storage) == 1 &&
        VxFile_OpenRead(file, nullptr) == 1) {
        VxFile_SetReadInGroup(file, readInGroup);
        for (int i = 0; i < kMaxObjects && !VxFile_IsEndOfFile(file); ++i) {
            TVxObject object = VxFile_ReadObject(file);
            if (object == nullptr)
                break;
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
    ReadAll(data, size, kVxReadGroupWhole);
    ReadAll(data, size, kVxReadGroupOneByOne);
    return 0;
}
