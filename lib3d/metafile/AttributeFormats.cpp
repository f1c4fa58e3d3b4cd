// The attribute elements in a metafile: each is a small object inside the
// container of its set (or shape) holding the attribute's value. Edited
// carries a shared object's edit-tracking mark.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Writer.h"

namespace {

template <typename T> using iRead = TVxStatus (*)(T*, TVxFileObject);
template <typename T> using iWrite = TVxStatus (*)(const T*, TVxFileObject);

// Elements belong to sets and shapes only.
bool iParentHoldsElements(const Object* parent) {
    const TVxObjectType level = parent->theClass->depth > 1 ? parent->theClass->typePath[1] : 0;
    if (level == kVxSharedTypeSet || level == kVxSharedTypeShape)
        return true;
    EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Reading element of a set");
    return false;
}

// A value added to the parent under the element type of the class being read.
template <typename T, iRead<T> Read> TVxStatus iElement_ReadData(Object* parent, TVxFileObject file) {
    T value;
    if (!iParentHoldsElements(parent) || !Read(&value, file))
        return 0;
    const EiElementClassData* element = EiElementClass_GetData(EiFile_GetReadClass(file));
    return element != nullptr && EiSet_Add(parent, element->type, &value);
}

template <TVxUns32 kSize> TVxStatus iElement_Traverse(Object*, const void* data, Object* view) {
    return EiView_SubmitWriteData(view, kSize, data, nullptr);
}

// The surface shader goes into the file as an object of the set's container.
TVxStatus iShaderElement_Traverse(Object*, const void*, Object*) {
    return 1;
}

template <typename T, iWrite<T> Write> TVxStatus iElement_Write(const void* record, TVxFileObject file) {
    return Write(static_cast<const T*>(record), file);
}

TVxStatus iFloat_Read(TVxFloat32* value, TVxFileObject file) {
    return EiFloat32_Read(value, file);
}
TVxStatus iFloat_Write(const TVxFloat32* value, TVxFileObject file) {
    return EiFloat32_Write(*value, file);
}
TVxStatus iUns32_Read(TVxUns32* value, TVxFileObject file) {
    return EiUns32_Read(value, file);
}
TVxStatus iUns32_Write(const TVxUns32* value, TVxFileObject file) {
    return EiUns32_Write(*value, file);
}

// Edited 1 marks the parent as carrying edited parts; other values change nothing.
TVxStatus iEdited_ReadData(Object* parent, TVxFileObject file) {
    TVxUns32 value;
    if (!iParentHoldsElements(parent) || !EiUns32_Read(&value, file))
        return 0;
    if (value != 1)
        return 1;
    EiEditTracking* tracking;
    if (!EiShared_GetEditTracking(parent, &tracking))
        return 0;
    tracking->state = 1;
    return 1;
}

// clang-format off
#define iELEMENT(Type, Value, Read, Write)                                                  \
    {VxFourCC(Type), kEiMethodTypeReadData, EiMethod_From(iElement_ReadData<Value, Read>)}, \
    {VxFourCC(Type), kEiMethodTypeWrite, EiMethod_From(iElement_Write<Value, Write>)},      \
    {VxFourCC(Type), kEiMethodTypeTraverse, EiMethod_From(iElement_Traverse<sizeof(Value)>)}
// clang-format on

const EiFormatMethod kAttributeFormats[] = {
    iELEMENT("sruv", Point2D, EiPoint2D_Read, EiPoint2D_Write),
    iELEMENT("shuv", Point2D, EiPoint2D_Read, EiPoint2D_Write),
    iELEMENT("nrml", Vector3D, EiVector3D_Read, EiVector3D_Write),
    iELEMENT("camb", TVxFloat32, iFloat_Read, iFloat_Write),
    iELEMENT("kdif", ColorRGB, EiColorRGB_Read, EiColorRGB_Write),
    iELEMENT("kspc", ColorRGB, EiColorRGB_Read, EiColorRGB_Write),
    iELEMENT("cspc", TVxFloat32, iFloat_Read, iFloat_Write),
    iELEMENT("kxpr", ColorRGB, EiColorRGB_Read, EiColorRGB_Write),
    iELEMENT("srtn", Tangent2D, EiTangent2D_Read, EiTangent2D_Write),
    iELEMENT("hlst", TVxUns32, iUns32_Read, iUns32_Write),
    {VxFourCC("edit"), kEiMethodTypeReadData, EiMethod_From(iEdited_ReadData)},
    {VxFourCC("edit"), kEiMethodTypeWrite, EiMethod_From(iElement_Write<TVxUns32, iUns32_Write>)},
    {VxFourCC("edit"), kEiMethodTypeTraverse, EiMethod_From(iElement_Traverse<4>)},
    {VxFourCC("ssat"), kEiMethodTypeTraverse, EiMethod_From(iShaderElement_Traverse)},
};

#undef iELEMENT

} // namespace

TVxFunctionPointer EiAttributeFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kAttributeFormats, type, method);
}
