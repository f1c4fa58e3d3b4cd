#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Storage.h"

namespace {

ObjectClass* iFileClass = nullptr;

TVxStatus iFile_New(TVxObject, void* privateData, const void*) {
    auto* data = static_cast<TVxFileData*>(privateData);
    *data = TVxFileData{};
    data->bytesLeft = 0xFFFFFFFFu;
    data->atLineStart = 1;
    data->newline = 10;
    data->form = kVxFileForm_BinaryLittle;
    return 1;
}

void iFile_Delete(TVxObject file, void* privateData) {
    auto* data = static_cast<TVxFileData*>(privateData);
    if (data->storage != nullptr) {
        EiStorage_DetachFile(data->storage, file);
        EiObject_Dispose(data->storage);
        data->storage = nullptr;
    }
}

const TVxMethodEntry kFileMethods[] = {
    {VxFourCC("newo"), EiMethod_From(iFile_New)},
    {VxFourCC("dlte"), EiMethod_From(iFile_Delete)},
};

TVxFunctionPointer iFile_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kFileMethods, code);
}

} // namespace

TVxStatus EiFile_RegisterClasses() {
    iFileClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxObjectTypeFile, "File",
                                                       iFile_MetaHandler, nullptr, 0, sizeof(TVxFileData));
    return iFileClass != nullptr;
}

TVxFileObject EiFile_New() {
    return EiObjectHierarchy_NewObject(iFileClass, nullptr);
}

TVxFileData* EiFile_Private(TVxFileObject file) {
    return static_cast<TVxFileData*>(EiObject_GetPrivate(file, iFileClass));
}

TVxStatus EiFile_CheckOpen(TVxFileObject file) {
    if (EiFile_Private(file)->storage == nullptr) {
        EiError_Post(kVxErrorFileNotOpen, "File not open");
        return 0;
    }
    return 1;
}

TVxStatus EiFile_Idle(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->inIdleMethod)
        return 1;
    if (data->cancelled)
        return 0;
    if (data->idleMethod == nullptr)
        return 1;
    data->inIdleMethod = 1;
    const TVxStatus keepGoing = data->idleMethod(file, data->idleData);
    data->inIdleMethod = 0;
    if (keepGoing == 0)
        data->cancelled = 1;
    return data->cancelled ? 0 : 1;
}
