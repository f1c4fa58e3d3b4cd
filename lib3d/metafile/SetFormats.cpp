// Sets, attribute sets and strings in a metafile. A set has no data of its
// own: its elements follow it inside its container, and are read into it.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiString.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Primitives.h"

namespace {

Object* iSet_Read(TVxFileObject) {
    return EiSet_New();
}

Object* iAttributeSet_Read(TVxFileObject) {
    return EiAttributeSet_New();
}

Object* iCString_Read(TVxFileObject file) {
    char text[kVxStringBufferSize];
    return EiString_Read(text, nullptr, file) ? EiCString_New(text) : nullptr;
}

TVxStatus iCString_Write(const void* record, TVxFileObject file) {
    return EiString_Write(static_cast<const char*>(record), file);
}

const EiFormatMethod kSetFormats[] = {
    {kVxSharedTypeSet, kEiMethodTypeRead, EiMethod_From(iSet_Read)},
    {kVxSetTypeAttribute, kEiMethodTypeRead, EiMethod_From(iAttributeSet_Read)},
    {kVxStringTypeCString, kEiMethodTypeRead, EiMethod_From(iCString_Read)},
    {kVxStringTypeCString, kEiMethodTypeWrite, EiMethod_From(iCString_Write)},
};

} // namespace

TVxFunctionPointer EiSetFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kSetFormats, type, method);
}
