// The groups in a metafile: a group object has no data of its own (its
// members follow it between BeginGroup and EndGroup, and the reader adds
// them); a display group's state goes with it as a DisplayGroupState element.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Writer.h"

namespace {

// The type code under which EiDisplayGroupState_RegisterClass enters the state class in the object
// hierarchy.
constexpr TVxObjectType kDisplayGroupStateType = VxFourCC("dgst");

// File flags of the display group state.
enum : TVxUns32 {
    // These numbers go into files and are also the values of the DisplayGroupState labels, so
    // changing one would change the meaning of metafiles already written.
    kFlagInline = 1,
    kFlagDoNotDraw = 2,
    kFlagNoBoundingBox = 4,
    kFlagNoBoundingSphere = 8,
    kFlagDoNotPick = 16,
    kFlagDoNotWrite = 32,
};

// The state bits whose flag is set when the bit is clear.
struct iNegatedBit {
    TVxUns32 state;
    TVxUns32 flag;
};
// Inline is not listed because its flag has the same sense as its state bit. Both conversions
// below walk this table, so a row added here serves reading and writing alike; its flag also needs
// a label in kStateLabels.
constexpr iNegatedBit kNegated[] = {
    {kVxDisplayGroupStateMaskIsDrawn, kFlagDoNotDraw},
    {kVxDisplayGroupStateMaskUseBoundingBox, kFlagNoBoundingBox},
    {kVxDisplayGroupStateMaskUseBoundingSphere, kFlagNoBoundingSphere},
    {kVxDisplayGroupStateMaskIsPicked, kFlagDoNotPick},
    {kVxDisplayGroupStateMaskIsWritten, kFlagDoNotWrite},
};

// A state with all five bits of kNegated set and Inline clear gives 0. With Inline set and the
// IsPicked bit clear, the result is 1 | 16 = 17.
TVxUns32 iFlagsOfState(TVxDisplayGroupState state) {
    TVxUns32 flags = (state & kVxDisplayGroupStateMaskIsInline) != 0 ? TVxUns32(kFlagInline) : 0u;
    for (const iNegatedBit& bit : kNegated)
        if (!(state & bit.state))
            flags |= bit.flag;
    return flags;
}

// Inverse of iFlagsOfState. Flags 18 (DoNotDraw and DoNotPick) give a state with the bounding box,
// bounding sphere and written bits set; flag bits that are not in the enum are ignored.
TVxDisplayGroupState iStateOfFlags(TVxUns32 flags) {
    TVxDisplayGroupState state = (flags & kFlagInline) != 0 ? TVxUns32(kVxDisplayGroupStateMaskIsInline) : 0u;
    for (const iNegatedBit& bit : kNegated)
        if (!(flags & bit.flag))
            state |= bit.state;
    return state;
}

// The constructor is a template argument, so each group type gets its own function with the plain
// reader signature the format table needs.
template <Object* (*New)()> Object* iGroup_Read(TVxFileObject file) {
    EiFile_BeginGroupObject(file);
    return New();
}

// Set by EiDisplayGroupState_RegisterClass and passed on by iGroup_Traverse, so the class must be
// registered before a display group is written.
ObjectClass* gStateClass = nullptr;

// A group has no data of its own; a display group's state follows it.
TVxStatus iGroup_Traverse(Object* group, const void*, Object* view) {
    // The empty submission stands for the group itself and has to precede the state, which belongs
    // to it.
    if (!EiView_SubmitWriteData(view, 0, nullptr, nullptr))
        return 0;
    // The chain stops at the first true term: a null group or one that is not a display group
    // succeeds with nothing more submitted. Otherwise the group itself is passed as the data of
    // the state element.
    return group == nullptr || EiGroup_GetGroupType(group) != kVxGroupTypeDisplay ||
           EiView_SubmitSubObject(view, gStateClass, group);
}

// The state element of a display group: nothing at all when every flag is clear.
TVxStatus iState_Traverse(Object*, const void* data, Object* view) {
    // Here data is the group that iGroup_Traverse handed over, not a state record; the cast only
    // drops the const that EiDisplayGroup_GetState does not accept.
    TVxDisplayGroupState state = 0;
    EiDisplayGroup_GetState(static_cast<Object*>(const_cast<void*>(data)), &state);
    const TVxUns32 flags = iFlagsOfState(state);
    // With flags 0 no element is written and iState_ReadData has nothing to apply, so a new
    // display group must start in the state iStateOfFlags(0) gives. Otherwise the 4-byte value
    // goes out through EiFormat_ValueRecord with no delete routine, and iState_Write unwraps it
    // with EiFormat_RecordValue.
    return flags == 0 || EiView_SubmitWriteData(view, 4, EiFormat_ValueRecord(flags), nullptr);
}

TVxStatus iState_ReadData(Object* parent, TVxFileObject file) {
    // The class is checked first because a group type can be asked only of a group.
    if (!EiObjectClass_IsType(parent->theClass, kVxShapeTypeGroup) ||
        EiGroup_GetGroupType(parent) != kVxGroupTypeDisplay) {
        EiError_Post(kVxErrorSubObjectUnattached, "DisplayGroupState");
        return 0;
    }
    TVxInt32 flags;
    if (!EiLabel_ReadValue(kEiLabelDisplayGroupState | kVxLabelType_BitField, &flags, file))
        return 0;
    return EiDisplayGroup_SetState(parent, iStateOfFlags(TVxUns32(flags)));
}

TVxStatus iState_Write(const void* record, TVxFileObject file) {
    return EiLabel_WriteValue(kEiLabelDisplayGroupState | kVxLabelType_BitField,
                              TVxInt32(EiFormat_RecordValue(record)), file);
}

// There is no Read method: the element makes no object of its own, and ReadData changes the
// display group it is found in.
TVxFunctionPointer iState_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iState_ReadData);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iState_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iState_Write);
    default:
        return nullptr;
    }
}

struct iStateLabel {
    TVxInt32 value;
    const char* name;
};
constexpr iStateLabel kStateLabels[] = {
    {0, "None"},
    {kFlagInline, "Inline"},
    {kFlagDoNotDraw, "DoNotDraw"},
    {kFlagNoBoundingBox, "NoBoundingBox"},
    {kFlagNoBoundingSphere, "NoBoundingSphere"},
    {kFlagDoNotPick, "DoNotPick"},
    {kFlagDoNotWrite, "DoNotWrite"},
};

// Each group type has a Read row with its own constructor and a Traverse row that shares
// iGroup_Traverse. There is no Write row, as the traversal submits zero bytes for the group.
const EiFormatMethod kGroupFormats[] = {
    {kVxShapeTypeGroup, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiGroup_New>)},
    {kVxShapeTypeGroup, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxGroupTypeDisplay, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxDisplayGroupTypeOrdered, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxDisplayGroupTypeIOProxy, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxGroupTypeLight, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxGroupTypeInfo, kEiMethodTypeTraverse, EiMethod_From(iGroup_Traverse)},
    {kVxGroupTypeDisplay, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiDisplayGroup_New>)},
    {kVxDisplayGroupTypeOrdered, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiOrderedDisplayGroup_New>)},
    {kVxDisplayGroupTypeIOProxy, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiIOProxyDisplayGroup_New>)},
    {kVxGroupTypeLight, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiLightGroup_New>)},
    {kVxGroupTypeInfo, kEiMethodTypeRead, EiMethod_From(iGroup_Read<EiInfoGroup_New>)},
};

} // namespace

// The labels go in before the class. EiLabel_Register refuses duplicates, so a second call fails
// unless EiLabel_Exit has emptied the registry in between.
TVxStatus EiDisplayGroupState_RegisterClass() {
    for (const iStateLabel& label : kStateLabels)
        if (!EiLabel_Register(kEiLabelDisplayGroupState, label.value, label.name))
            return 0;
    gStateClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, kDisplayGroupStateType,
                                              "DisplayGroupState", iState_MetaHandler, nullptr, 0, 0);
    return gStateClass != nullptr;
}

TVxFunctionPointer EiGroupFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kGroupFormats, type, method);
}
