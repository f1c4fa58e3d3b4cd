// The transforms in a metafile: their data fields in order, each followed in
// text by its comment where the format names one.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

namespace {

// A transform declares its data record with the size of its format.
template <TVxUns32 kSize> TVxStatus iTransform_Traverse(Object*, const void* data, Object* view) {
    // The size is what the write method must produce in binary: rotate declares 8, a 4-byte axis
    // and a 4-byte angle. For a format of size 0 null is passed in place of the record, as there
    // are no fields to write. The last argument is null because the record is not a copy to be
    // freed afterwards, unlike the one the attribute arrays submit with iFreeArrayRecord.
    return EiView_SubmitWriteData(view, kSize, kSize != 0 ? data : nullptr, nullptr);
}

// These aliases let a typed read or write function be a template argument, so that each instance
// below has the one untyped signature its method kind needs.
template <typename T> using iRead = TVxStatus (*)(T*, TVxFileObject);
template <typename T> using iWrite = TVxStatus (*)(const T*, TVxFileObject);

// A transform whose data is one value.
template <typename T, iRead<T> Read, Object* (*New)(const T*)> Object* iValue_Read(TVxFileObject file) {
    // The value starts uninitialised, so New may see it only after Read has succeeded; a failed
    // read gives null and makes no object.
    T value;
    return Read(&value, file) ? New(&value) : nullptr;
}

// The record arrives untyped and the cast is unchecked: the table row must pair T with the
// transform type whose record is a T.
template <typename T, iWrite<T> Write> TVxStatus iValue_Write(const void* record, TVxFileObject file) {
    return Write(static_cast<const T*>(record), file);
}

// The label is read into a 32-bit integer and converted afterwards, so the axis is left untouched
// when the read fails.
TVxStatus iAxis_Read(TVxAxis* axis, TVxFileObject file) {
    TVxInt32 value;
    if (!EiLabel_ReadValue(kEiLabelAxis, &value, file))
        return 0;
    *axis = TVxAxis(value);
    return 1;
}

Object* iRotate_Read(TVxFileObject file) {
    TVxRotateTransformData data;
    // The fields carry no tags that could be matched, so this order must stay that of
    // iRotate_Write.
    if (!iAxis_Read(&data.axis, file) || !EiFloat32_Read(&data.radians, file))
        return nullptr;
    return EiRotateTransform_New(&data);
}

TVxStatus iRotate_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxRotateTransformData*>(record);
    // The chain runs in file order and stops at the first failure. In binary EiComment_Write
    // writes nothing and returns 1, so one chain serves both forms; in text it also ends the line,
    // and the reader skips the comment as blank space.
    return EiLabel_WriteValue(kEiLabelAxis, TVxInt32(data->axis), file) && EiComment_Write("axis", file) &&
           EiFloat32_Write(data->radians, file) && EiComment_Write("radians", file);
}

Object* iRotateAboutPoint_Read(TVxFileObject file) {
    TVxRotateAboutPointTransformData data;
    // Axis, angle and point take 4 + 4 + 12 = 20 bytes in binary, the size given to
    // iTransform_Traverse in the table.
    if (!iAxis_Read(&data.axis, file) || !EiFloat32_Read(&data.radians, file) ||
        !EiPoint3D_Read(&data.about, file))
        return nullptr;
    return EiRotateAboutPointTransform_New(&data);
}

TVxStatus iRotateAboutPoint_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxRotateAboutPointTransformData*>(record);
    return EiLabel_WriteValue(kEiLabelAxis, TVxInt32(data->axis), file) && EiComment_Write("axis", file) &&
           EiFloat32_Write(data->radians, file) && EiComment_Write("radians", file) &&
           EiPoint3D_Write(&data->about, file) && EiComment_Write("about point", file);
}

Object* iRotateAboutAxis_Read(TVxFileObject file) {
    TVxRotateAboutAxisTransformData data;
    // Here the angle comes last, after the two triples, unlike in the other rotations: 12 + 12 + 4
    // = 28 bytes.
    if (!EiPoint3D_Read(&data.origin, file) || !EiVector3D_Read(&data.orientation, file) ||
        !EiFloat32_Read(&data.radians, file))
        return nullptr;
    return EiRotateAboutAxisTransform_New(&data);
}

TVxStatus iRotateAboutAxis_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxRotateAboutAxisTransformData*>(record);
    return EiPoint3D_Write(&data->origin, file) && EiComment_Write("origin", file) &&
           EiVector3D_Write(&data->orientation, file) && EiComment_Write("orientation", file) &&
           EiFloat32_Write(data->radians, file) && EiComment_Write("radians", file);
}

// Nothing is taken from the file; the parameter is there only to fit the signature of a read
// method.
Object* iReset_Read(TVxFileObject) {
    return EiResetTransform_New();
}

// A change to a format's fields must be made in its read method, its write method and its traverse
// size together. Reset has no write row, as its format is empty.
const EiFormatMethod kTransformFormats[] = {
    {kVxTransformTypeMatrix, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<64>)},
    {kVxTransformTypeMatrix, kEiMethodTypeRead,
     EiMethod_From(iValue_Read<Matrix4x4, EiMatrix4x4_Read, EiMatrixTransform_New>)},
    {kVxTransformTypeMatrix, kEiMethodTypeWrite, EiMethod_From(iValue_Write<Matrix4x4, EiMatrix4x4_Write>)},
    {kVxTransformTypeRotateAboutAxis, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<28>)},
    {kVxTransformTypeRotateAboutAxis, kEiMethodTypeRead, EiMethod_From(iRotateAboutAxis_Read)},
    {kVxTransformTypeRotateAboutAxis, kEiMethodTypeWrite, EiMethod_From(iRotateAboutAxis_Write)},
    {kVxTransformTypeRotateAboutPoint, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<20>)},
    {kVxTransformTypeRotateAboutPoint, kEiMethodTypeRead, EiMethod_From(iRotateAboutPoint_Read)},
    {kVxTransformTypeRotateAboutPoint, kEiMethodTypeWrite, EiMethod_From(iRotateAboutPoint_Write)},
    {kVxTransformTypeRotate, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<8>)},
    {kVxTransformTypeRotate, kEiMethodTypeRead, EiMethod_From(iRotate_Read)},
    {kVxTransformTypeRotate, kEiMethodTypeWrite, EiMethod_From(iRotate_Write)},
    {kVxTransformTypeTranslate, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<12>)},
    {kVxTransformTypeTranslate, kEiMethodTypeRead,
     EiMethod_From(iValue_Read<Vector3D, EiVector3D_Read, EiTranslateTransform_New>)},
    {kVxTransformTypeTranslate, kEiMethodTypeWrite, EiMethod_From(iValue_Write<Vector3D, EiVector3D_Write>)},
    {kVxTransformTypeScale, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<12>)},
    {kVxTransformTypeScale, kEiMethodTypeRead,
     EiMethod_From(iValue_Read<Vector3D, EiVector3D_Read, EiScaleTransform_New>)},
    {kVxTransformTypeScale, kEiMethodTypeWrite, EiMethod_From(iValue_Write<Vector3D, EiVector3D_Write>)},
    {kVxTransformTypeQuaternion, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<16>)},
    {kVxTransformTypeQuaternion, kEiMethodTypeRead,
     EiMethod_From(iValue_Read<Quaternion, EiQuaternion_Read, EiQuaternionTransform_New>)},
    {kVxTransformTypeQuaternion, kEiMethodTypeWrite,
     EiMethod_From(iValue_Write<Quaternion, EiQuaternion_Write>)},
    {kVxTransformTypeReset, kEiMethodTypeTraverse, EiMethod_From(iTransform_Traverse<0>)},
    {kVxTransformTypeReset, kEiMethodTypeRead, EiMethod_From(iReset_Read)},
};

} // namespace

// A pair without a row, such as reset with the write method, finds no method here.
TVxFunctionPointer EiTransformFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kTransformFormats, type, method);
}
