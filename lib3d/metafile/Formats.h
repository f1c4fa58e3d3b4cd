// The metafile formats of the library's own classes, by class type and
// method code; each class's metahandler answers them through
// EiClassIO_GetFormatMethod (lib3d/core/EiClassSeams.h).
#pragma once

#include "lib3d/metafile/ClassIO.h"

struct EiFormatMethod {
    TVxObjectType type;
    TVxMethodType method;
    TVxFunctionPointer function;
};

template <size_t N>
TVxFunctionPointer EiFormat_Find(const EiFormatMethod (&table)[N], TVxObjectType type, TVxMethodType method) {
    for (const EiFormatMethod& entry : table)
        if (entry.type == type && entry.method == method)
            return entry.function;
    return nullptr;
}

// A 4-byte value declared as the data record itself, as the one-value
// styles and the display-group state do.
inline const void* EiFormat_ValueRecord(TVxUns32 value) {
    return reinterpret_cast<const void*>(uintptr_t(value));
}
inline TVxUns32 EiFormat_RecordValue(const void* record) {
    return TVxUns32(reinterpret_cast<uintptr_t>(record));
}

// Label types of the formats.
enum : TVxUns32 {
    kEiLabelDisplayGroupState = 4,
    kEiLabelBoolean = 5,
    kEiLabelBackfacing = 6,
    kEiLabelFill = 7,
    kEiLabelInterpolation = 8,
    kEiLabelSubdivision = 9,
    kEiLabelOrientation = 10,
    kEiLabelPickParts = 12,
    kEiLabelAxis = 13,
    kEiLabelAntiAliasMode = 21,
    kEiLabelOnOff = 22,
};

// The formats of each family.
TVxFunctionPointer EiStyleFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiTransformFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiGroupFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiAttributeFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiSetFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiRendererFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiLightCameraFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiShaderFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxStatus EiShaderUVTransform_RegisterClass();
// The attach methods of the owners that take some children of their
// containers themselves (a highlight style its set, an illumination shader
// its lights), so that such a child is taken whichever road of the reader
// reads it; registered once the classes are.
TVxStatus EiStyleFormat_RegisterAttachMethods();
TVxStatus EiShaderFormat_RegisterAttachMethods();
// The camera part classes: CameraPlacement, CameraRange, CameraViewPort.
TVxStatus EiCameraParts_RegisterClasses();
