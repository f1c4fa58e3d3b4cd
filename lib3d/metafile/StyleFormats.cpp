// The styles in a metafile: most are one label or integer value; the
// anti-alias and subdivision styles are small records; a highlight style
// carries its attribute set as a sub-object. No style writes a comment.
#include "lib3d/core/EiStyle.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Unknown.h"
#include "lib3d/metafile/Writer.h"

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

// A one-value style declares its value itself as its data record.
TVxStatus iValueStyle_Traverse(Object*, const void* data, Object* view) {
    return EiView_SubmitWriteData(view, 4, EiFormat_ValueRecord(*static_cast<const TVxUns32*>(data)),
                                  nullptr);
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

TVxStatus iAntiAlias_Traverse(Object*, const void* data, Object* view) {
    return EiView_SubmitWriteData(view, sizeof(AntiAliasStyleData), data, nullptr);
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

// A style submitted as a value has no object to keep its data while it is
// written: the data is copied into a record of the writer's.
TVxStatus iSubdivision_Traverse(Object* object, const void* data, Object* view) {
    const auto* style = static_cast<const SubdivisionStyleData*>(data);
    if (style->method > kVxSubdivisionMethodScreenSpace)
        return 0;
    const TVxUns32 size = style->method == kVxSubdivisionMethodConstant ? 12 : 8;
    if (object != nullptr)
        return EiView_SubmitWriteData(view, size, data, nullptr);
    auto* copy = static_cast<SubdivisionStyleData*>(EiMem_Allocate(sizeof(SubdivisionStyleData)));
    if (copy == nullptr)
        return 0;
    *copy = *style;
    if (!EiView_SubmitWriteData(view, size, copy, EiMem_Free)) {
        EiMem_Free(copy);
        return 0;
    }
    return 1;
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

// An attribute set read in the style's container is its highlight set when
// it has none yet; any other object there is kept on the style (element
// 32), known or unknown, as the reader keeps what any shape's container
// holds that the shape does not take. Written back, those objects go into
// the style's container after its set, and read there they come back as
// they were, whichever road read them the first time.
TVxStatus iHighlight_Take(Object* object, Object* style) {
    if (iIsAttributeSet(object) && *static_cast<Object* const*>(EiObject_Peek(style)) == nullptr)
        return EiHighlightStyle_Set(style, object);
    return EiUnknown_Attach(object, style);
}

// Element data is the style's own; every other object of its container goes
// to the style as above.
Object* iHighlight_Read(TVxFileObject file) {
    Object* style = EiHighlightStyle_New(nullptr);
    if (style == nullptr)
        return nullptr;
    while (!EiFile_IsEndOfContainer(file, style)) {
        Object* object = nullptr;
        if (!EiFile_ReadNext(file, kEiReadSkipTableOfContents, &object)) {
            EiObject_Dispose(style);
            return nullptr;
        }
        if (object == nullptr)
            break;
        const TVxStatus taken = iHighlight_Take(object, style);
        EiObject_Dispose(object);
        if (!taken) {
            EiObject_Dispose(style);
            return nullptr;
        }
    }
    return style;
}

// No data of its own; the highlight set goes with it as a sub-object.
TVxStatus iHighlight_Traverse(Object*, const void* data, Object* view) {
    Object* set = *static_cast<Object* const*>(data);
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr) &&
           (set == nullptr || EiView_SubmitWriteObject(view, set));
}

#define iVALUE_STYLE(Type, Read, Write)                                                                      \
    {Type, kEiMethodTypeRead, EiMethod_From(Read)}, {Type, kEiMethodTypeWrite, EiMethod_From(Write)}, {      \
        Type, kEiMethodTypeTraverse, EiMethod_From(iValueStyle_Traverse)                                     \
    }

const EiFormatMethod kStyleFormats[] = {
    iVALUE_STYLE(kVxStyleTypeBackfacing, (iLabelStyle_Read<kEiLabelBackfacing, EiBackfacingStyle_New>),
                 iLabelStyle_Write<kEiLabelBackfacing>),
    iVALUE_STYLE(kVxStyleTypeFill, (iLabelStyle_Read<kEiLabelFill, EiFillStyle_New>),
                 iLabelStyle_Write<kEiLabelFill>),
    iVALUE_STYLE(kVxStyleTypeInterpolation,
                 (iLabelStyle_Read<kEiLabelInterpolation, EiInterpolationStyle_New>),
                 iLabelStyle_Write<kEiLabelInterpolation>),
    iVALUE_STYLE(kVxStyleTypeOrientation, (iLabelStyle_Read<kEiLabelOrientation, EiOrientationStyle_New>),
                 iLabelStyle_Write<kEiLabelOrientation>),
    iVALUE_STYLE(kVxStyleTypeReceiveShadows, (iLabelStyle_Read<kEiLabelBoolean, EiReceiveShadowsStyle_New>),
                 iLabelStyle_Write<kEiLabelBoolean>),
    iVALUE_STYLE(kVxStyleTypePickParts, (iLabelStyle_Read<kEiLabelPickParts, EiPickPartsStyle_New>),
                 iLabelStyle_Write<kEiLabelPickParts>),
    iVALUE_STYLE(kVxStyleTypePickID, iPickID_Read, iPickID_Write),
    {kVxStyleTypeAntiAlias, kEiMethodTypeRead, EiMethod_From(iAntiAlias_Read)},
    {kVxStyleTypeAntiAlias, kEiMethodTypeTraverse, EiMethod_From(iAntiAlias_Traverse)},
    {kVxStyleTypeAntiAlias, kEiMethodTypeWrite, EiMethod_From(iAntiAlias_Write)},
    {kVxStyleTypeSubdivision, kEiMethodTypeRead, EiMethod_From(iSubdivision_Read)},
    {kVxStyleTypeSubdivision, kEiMethodTypeTraverse, EiMethod_From(iSubdivision_Traverse)},
    {kVxStyleTypeSubdivision, kEiMethodTypeWrite, EiMethod_From(iSubdivision_Write)},
    {kVxStyleTypeHighlight, kEiMethodTypeRead, EiMethod_From(iHighlight_Read)},
    {kVxStyleTypeHighlight, kEiMethodTypeTraverse, EiMethod_From(iHighlight_Traverse)},
};

#undef iVALUE_STYLE

} // namespace

TVxFunctionPointer EiStyleFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kStyleFormats, type, method);
}

TVxStatus EiStyleFormat_RegisterAttachMethods() {
    ObjectClass* highlight = EiObjectHierarchy_FindClassByType(kVxStyleTypeHighlight);
    return highlight != nullptr && EiClassIO_AddAttachMethod(highlight, kVxSetTypeAttribute, iHighlight_Take);
}
