// The format methods of the library's own classes, gathered by family.
#include "lib3d/metafile/Formats.h"

namespace {

// Codes outside this list end the lookup with null before any family is asked, so a new metafile
// method code has to be added here as well as to a family's table.
bool iIsMetafileMethod(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeRead:
    case kEiMethodTypeReadData:
    case kEiMethodTypeAttach:
    case kEiMethodTypeTraverse:
    case kEiMethodTypeTraverseData:
    case kEiMethodTypeWrite:
        return true;
    default:
        return false;
    }
}

using iFamilyFind = TVxFunctionPointer (*)(TVxObjectType, TVxMethodType);

// The order matters if two families answer the same pair, because the first non-null function
// wins.
constexpr iFamilyFind kFamilies[] = {
    EiStyleFormat_GetMethod,       EiTransformFormat_GetMethod, EiGroupFormat_GetMethod,
    EiAttributeFormat_GetMethod,   EiSetFormat_GetMethod,       EiRendererFormat_GetMethod,
    EiLightCameraFormat_GetMethod, EiShaderFormat_GetMethod,
};

} // namespace

TVxFunctionPointer EiClassIO_GetFormatMethod(TVxObjectType type, TVxMethodType method) {
    if (!iIsMetafileMethod(method))
        return nullptr;
    for (const iFamilyFind find : kFamilies)
        if (TVxFunctionPointer found = find(type, method))
            return found;
    return nullptr;
}

// The shader attach methods are not registered when the style ones fail.
TVxStatus EiFormat_RegisterAttachMethods() {
    return EiStyleFormat_RegisterAttachMethods() && EiShaderFormat_RegisterAttachMethods();
}
