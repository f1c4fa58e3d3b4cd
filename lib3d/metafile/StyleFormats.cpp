// The styles in a metafile: most are one label or integer value; the
// anti-alias and subdivision styles are small records; a highlight style
// carries its attribute set as a sub-object. No style writes a comment.
#include "lib3d/core/EiStyle.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"

#include <cstring>

namespace {

// A style of one label value.
template <TVxUns32 kLabel, auto New> Object* iLabelStyle_Read(TVxFileObject file) {
    TVxInt32 value;
    return EiLabel_ReadValue(kLabel, &value, file) ? New(value) : nullptr;
}

template <TVxUns32 kLabel> TVxStatus iLabelStyle_Write(const void* record, TVxFileObject file) {
    return EiLabel_WriteValue(kLabel, TVxInt32(EiFormat_RecordValue(record)), file);
}

// The pick ID is read signed and written unsigned: the same 32 bits in binary.
Object* iPickID_Read(TVxFileObject file) {
    TVxInt32 value;
    return EiInt32_Read(&value, file) ? EiPickIDStyle_New(TVxUns32(value)) : nullptr;
}

TVxStatus iPickID_Write(const void* record, TVxFileObject file) {
    return EiUns32_Write(EiFormat_RecordValue(record), file);
}

Object* iAntiAlias_Read(TVxFileObject file) {
    TVxInt32 state, mode;
    AntiAliasStyleData data{};
    if (!EiLabel_ReadValue(kEiLabelOnOff, &state, file) ||
        !EiLabel_ReadValue(kEiLabelAntiAliasMode | kVxLabelType_BitField, &mode, file) ||
        !EiFloat32_Read(&data.quality, file))
        return nullptr;
    data.state = TVxUns32(state);
    data.mode = TVxUns32(mode);
    return EiAntiAliasStyle_New(&data);
}

TVxStatus iAntiAlias_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const AntiAliasStyleData*>(record);
    return EiLabel_WriteValue(kEiLabelOnOff, TVxInt32(data->state), file) &&
           EiLabel_WriteValue(kEiLabelAntiAliasMode | kVxLabelType_BitField, TVxInt32(data->mode), file) &&
           EiFloat32_Write(data->quality, file);
}

TVxInt32 iBits(TVxFloat32 value) {
    TVxInt32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Constant subdivision counts are whole numbers; the space methods a length.
Object* iSubdivision_Read(TVxFileObject file) {
    TVxInt32 method;
    if (!EiLabel_ReadValue(kEiLabelSubdivision, &method, file))
        return nullptr;
    SubdivisionStyleData data{TVxUns32(method), 0, 0};
    if (method != kVxSubdivisionMethodConstant) {
        if (method != kVxSubdivisionMethodWorldSpace && method != kVxSubdivisionMethodScreenSpace) {
            EiError_Post(kVxErrorTextParse, "Subdivision Style Method");
            return nullptr;
        }
        if (!EiFloat32_Read(&data.c1, file))
            return nullptr;
        // The patterns compare as integers: no negative value, NaN or zero passes.
        if (iBits(data.c1) <= 0) {
            EiError_Post(kVxErrorValueNotComputable, "c1 must be > 0.");
            return nullptr;
        }
        return EiSubdivisionStyle_New(&data);
    }
    TVxUns32 c1, c2;
    if (!EiUns32_Read(&c1, file) || !EiUns32_Read(&c2, file))
        return nullptr;
    data.c1 = TVxFloat32(c1);
    data.c2 = TVxFloat32(c2);
    if (iBits(data.c1) < 0x3F800000 || iBits(data.c2) < 0x3F800000) {
        EiError_Post(kVxErrorValueNotComputable, "c1 and c2 must be >= 1.");
        return nullptr;
    }
    return EiSubdivisionStyle_New(&data);
}

// A count truncated toward zero; values outside the 32-bit range stop at its ends.
TVxUns32 iCount(TVxFloat32 value) {
    if (!(value >= 0.0f))
        return 0;
    return value >= 4294967296.0f ? 0xFFFFFFFFu : TVxUns32(value);
}

TVxStatus iSubdivision_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const SubdivisionStyleData*>(record);
    if (!EiLabel_WriteValue(kEiLabelSubdivision, TVxInt32(data->method), file))
        return 0;
    switch (data->method) {
    case kVxSubdivisionMethodConstant:
        return EiUns32_Write(iCount(data->c1), file) && EiUns32_Write(iCount(data->c2), file);
    case kVxSubdivisionMethodWorldSpace:
    case kVxSubdivisionMethodScreenSpace:
        return EiFloat32_Write(data->c1, file);
    default:
        return 0;
    }
}

bool iIsAttributeSet(const Object* object) {
    return object->theClass->depth > 2 && object->theClass->typePath[2] == kVxSetTypeAttribute;
}

// The first attribute set among the objects of the style's container is
// its highlight set; other objects are let go with a warning.
Object* iHighlight_Read(TVxFileObject file) {
    Object* style = EiHighlightStyle_New(nullptr);
    if (style == nullptr)
        return nullptr;
    while (!EiFile_IsEndOfContainer(file, nullptr)) {
        Object* object = nullptr;
        if (!EiFile_ReadNext(file, kEiReadSkipTableOfContents, &object)) {
            EiObject_Dispose(style);
            return nullptr;
        }
        if (object == nullptr)
            break;
        if (iIsAttributeSet(object)) {
            const TVxStatus set = EiHighlightStyle_Set(style, object);
            EiObject_Dispose(object);
            if (!set) {
                EiObject_Dispose(style);
                return nullptr;
            }
            break;
        }
        EiObject_Dispose(object);
        EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "HighlightStyle");
    }
    return style;
}

const EiFormatMethod kStyleFormats[] = {
    {kVxStyleTypeBackfacing, kEiMethodTypeRead,
     EiMethod_From(iLabelStyle_Read<kEiLabelBackfacing, EiBackfacingStyle_New>)},
    {kVxStyleTypeBackfacing, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelBackfacing>)},
    {kVxStyleTypeFill, kEiMethodTypeRead, EiMethod_From(iLabelStyle_Read<kEiLabelFill, EiFillStyle_New>)},
    {kVxStyleTypeFill, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelFill>)},
    {kVxStyleTypeInterpolation, kEiMethodTypeRead,
     EiMethod_From(iLabelStyle_Read<kEiLabelInterpolation, EiInterpolationStyle_New>)},
    {kVxStyleTypeInterpolation, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelInterpolation>)},
    {kVxStyleTypeOrientation, kEiMethodTypeRead,
     EiMethod_From(iLabelStyle_Read<kEiLabelOrientation, EiOrientationStyle_New>)},
    {kVxStyleTypeOrientation, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelOrientation>)},
    {kVxStyleTypeReceiveShadows, kEiMethodTypeRead,
     EiMethod_From(iLabelStyle_Read<kEiLabelBoolean, EiReceiveShadowsStyle_New>)},
    {kVxStyleTypeReceiveShadows, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelBoolean>)},
    {kVxStyleTypePickParts, kEiMethodTypeRead,
     EiMethod_From(iLabelStyle_Read<kEiLabelPickParts, EiPickPartsStyle_New>)},
    {kVxStyleTypePickParts, kEiMethodTypeWrite, EiMethod_From(iLabelStyle_Write<kEiLabelPickParts>)},
    {kVxStyleTypePickID, kEiMethodTypeRead, EiMethod_From(iPickID_Read)},
    {kVxStyleTypePickID, kEiMethodTypeWrite, EiMethod_From(iPickID_Write)},
    {kVxStyleTypeAntiAlias, kEiMethodTypeRead, EiMethod_From(iAntiAlias_Read)},
    {kVxStyleTypeAntiAlias, kEiMethodTypeWrite, EiMethod_From(iAntiAlias_Write)},
    {kVxStyleTypeSubdivision, kEiMethodTypeRead, EiMethod_From(iSubdivision_Read)},
    {kVxStyleTypeSubdivision, kEiMethodTypeWrite, EiMethod_From(iSubdivision_Write)},
    {kVxStyleTypeHighlight, kEiMethodTypeRead, EiMethod_From(iHighlight_Read)},
};

} // namespace

TVxFunctionPointer EiStyleFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kStyleFormats, type, method);
}
