// The box and the quadrics in a metafile, with the cap elements that end
// cylinders, cones, ellipsoids and tori. An object whose data equals its
// class's defaults is written empty; files below version 1.1 have no u and
// v ranges.
#include "lib3d/geometry/EiConic.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/ConicFormats.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Writer.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

// Major version 1, minor 1. A file of 0x10000 is below it, so iReadFields skips the Range fields
// there.
constexpr TVxUns32 kVersionWithRanges = 0x10001u;
// Reader and writer of the caps pass this same value, so both use one set of labels.
constexpr TVxUns32 kLabelCaps = 2 | kVxLabelType_BitField;

// Point and Vector are three floats, Float and Range one. Range differs from Float only in being
// absent from files below kVersionWithRanges.
enum class iKind { Point, Vector, Float, Range };

// One value of a data record: where it lies, how it is read, and the comment written after it.
struct iField {
    size_t offset;
    iKind kind;
    const char* comment;
};

// The order of the fields is their order in the file, which need not be that of the record. The
// defaults must be a record of the type that the offsets were taken from.
struct iLayout {
    TVxObjectType type;
    const iField* fields;
    size_t count;
    const void* defaults;
};

constexpr Vector3D kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// The defaults serve twice: iIsDefault compares against them to write an object empty, and
// iReadRecord fills an empty object from them. Changing a value changes what empty objects in
// existing files mean.
const TVxBoxData kBoxDefaults{{0, 0, 0}, kX, kY, kZ, nullptr, nullptr};
const TVxEllipsoidData kEllipsoidDefaults{{0, 0, 0}, kX, kY, kZ, 0, 1, 0, 1, 0, nullptr, nullptr};
const TVxCylinderData kCylinderDefaults{{0, 0, 0}, kX, kY,      kZ,      0,       1,       0,
                                        1,         0,  nullptr, nullptr, nullptr, nullptr, nullptr};
const TVxConeData kConeDefaults{{0, 0, 0}, kX, kY, kZ, 0, 1, 0, 1, 0, nullptr, nullptr, nullptr, nullptr};
// The 1 after the axes is the ratio, which the other solids lack; the u and v ranges from 0 to 1
// and the caps of 0 follow it.
const TVxTorusData kTorusDefaults{{0, 0, 0}, kX, kY, kZ, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
// Ellipse and disk are flat and have no orientation, so only the two radius vectors follow the
// origin.
const TVxEllipseData kEllipseDefaults{{0, 0, 0}, kY, kZ, 0, 1, nullptr};
const TVxDiskData kDiskDefaults{{0, 0, 0}, kY, kZ, 0, 1, 0, 1, nullptr};

// Takes the offset from the record type, so a field keeps its place when members of the record
// move.
#define iF(record, member, kind, comment)                                                                    \
    { offsetof(record, member), iKind::kind, comment }

// The origin comes first in the record but last in the file, so this order must stay as it is.
const iField kBoxFields[] = {
    iF(TVxBoxData, orientation, Vector, "orientation"),
    iF(TVxBoxData, majorAxis, Vector, "majorAxis"),
    iF(TVxBoxData, minorAxis, Vector, "minorAxis"),
    iF(TVxBoxData, origin, Point, "origin"),
};

// The four fields shared by the round solids, in file order. The box has its own list, as its axes
// bear other names.
#define iSOLID(record)                                                                                       \
    iF(record, orientation, Vector, "orientation"), iF(record, majorRadius, Vector, "majorRadius"),          \
        iF(record, minorRadius, Vector, "minorRadius"), iF(record, origin, Point, "origin")
#define iRANGES(record)                                                                                      \
    iF(record, uMin, Range, "uMin"), iF(record, uMax, Range, "uMax"), iF(record, vMin, Range, "vMin"),       \
        iF(record, vMax, Range, "vMax")

const iField kEllipsoidFields[] = {iSOLID(TVxEllipsoidData), iRANGES(TVxEllipsoidData)};
const iField kCylinderFields[] = {iSOLID(TVxCylinderData), iRANGES(TVxCylinderData)};
const iField kConeFields[] = {iSOLID(TVxConeData), iRANGES(TVxConeData)};
// The ratio sits between origin and ranges. Being a Float and not a Range, it is read from files
// of every version.
const iField kTorusFields[] = {iSOLID(TVxTorusData), iF(TVxTorusData, ratio, Float, "ratio"),
                               iRANGES(TVxTorusData)};
// Has a u range only, which makes 11 floats or 44 bytes; the disk adds a v range and comes to 13
// floats or 52 bytes.
const iField kEllipseFields[] = {
    iF(TVxEllipseData, majorRadius, Vector, "major radius"),
    iF(TVxEllipseData, minorRadius, Vector, "minor radius"),
    iF(TVxEllipseData, origin, Point, "origin"),
    iF(TVxEllipseData, uMin, Range, "uMin"),
    iF(TVxEllipseData, uMax, Range, "uMax"),
};
const iField kDiskFields[] = {
    iF(TVxDiskData, majorRadius, Vector, "major radius"),
    iF(TVxDiskData, minorRadius, Vector, "minor radius"),
    iF(TVxDiskData, origin, Point, "origin"),
    iRANGES(TVxDiskData),
};

#undef iRANGES
#undef iSOLID
#undef iF

// The count comes from sizeof, so fields must be a real array and not a pointer.
#define iL(type, fields, defaults)                                                                           \
    { type, fields, sizeof fields / sizeof fields[0], &defaults }
// Each type that iConic_Read, iDeclare or iConic_Write is used with needs a row here, because they
// use the layout without a null test.
const iLayout kLayouts[] = {
    iL(kVxGeometryTypeBox, kBoxFields, kBoxDefaults),
    iL(kVxGeometryTypeEllipsoid, kEllipsoidFields, kEllipsoidDefaults),
    iL(kVxGeometryTypeCylinder, kCylinderFields, kCylinderDefaults),
    iL(kVxGeometryTypeCone, kConeFields, kConeDefaults),
    iL(kVxGeometryTypeTorus, kTorusFields, kTorusDefaults),
    iL(kVxGeometryTypeEllipse, kEllipseFields, kEllipseDefaults),
    iL(kVxGeometryTypeDisk, kDiskFields, kDiskDefaults),
};
#undef iL

const iLayout* iLayoutOf(TVxObjectType type) {
    for (const iLayout& layout : kLayouts)
        if (layout.type == type)
            return &layout;
    return nullptr;
}

size_t iFloats(iKind kind) {
    return kind == iKind::Point || kind == iKind::Vector ? 3 : 1;
}

// Bytes of the listed fields only; caps and attribute sets travel as objects of their own. An
// ellipsoid has 12 floats for vectors and origin and 4 for ranges, so 64 bytes; a torus with its
// ratio has 68.
uint64_t iSize(const iLayout& layout) {
    uint64_t size = 0;
    for (size_t f = 0; f < layout.count; ++f)
        size += 4 * iFloats(layout.fields[f].kind);
    return size;
}

// Equal to the defaults by bit pattern, where a 0 may also be -0.
bool iIsDefault(const iLayout& layout, const void* record) {
    // Only listed fields are compared. A cone with default fields but caps or sets is still
    // written with empty data, and those follow as sub-objects.
    for (size_t f = 0; f < layout.count; ++f) {
        const auto* a = reinterpret_cast<const char*>(record) + layout.fields[f].offset;
        const auto* b = reinterpret_cast<const char*>(layout.defaults) + layout.fields[f].offset;
        for (size_t i = 0; i < iFloats(layout.fields[f].kind); ++i) {
            TVxUns32 x, y;
            std::memcpy(&x, a + 4 * i, 4);
            std::memcpy(&y, b + 4 * i, 4);
            // A value of -0, bits 0x80000000, passes where the default is 0 and is read back as 0.
            // A NaN matches no default here, so it forces the data to be written.
            if (x != y && !(y == 0 && x == 0x80000000u))
                return false;
        }
    }
    return true;
}

TVxStatus iReadFields(const iLayout& layout, void* record, TVxFileObject file) {
    const bool ranges = EiFile_GetVersion(file) >= kVersionWithRanges;
    for (size_t f = 0; f < layout.count; ++f) {
        const iField& field = layout.fields[f];
        auto* at = reinterpret_cast<char*>(record) + field.offset;
        // A skipped range keeps what iReadRecord put there, 0 to 1. A torus in a file of 0x10000
        // thus takes 13 floats instead of 17.
        if (field.kind == iKind::Range && !ranges)
            continue;
        // Float and Range share the last branch, as both are a single Float32.
        const TVxStatus read =
            field.kind == iKind::Point    ? EiPoint3D_Read(reinterpret_cast<Point3D*>(at), file)
            : field.kind == iKind::Vector ? EiVector3D_Read(reinterpret_cast<Vector3D*>(at), file)
                                          : EiFloat32_Read(reinterpret_cast<TVxFloat32*>(at), file);
        if (!read)
            return 0;
    }
    return 1;
}

// Writes the ranges with the rest, so the bytes agree with the size that iSize gave when the data
// was declared.
TVxStatus iWriteFields(const iLayout& layout, const void* record, TVxFileObject file) {
    for (size_t f = 0; f < layout.count; ++f) {
        const iField& field = layout.fields[f];
        const auto* at = reinterpret_cast<const char*>(record) + field.offset;
        const TVxStatus written =
            field.kind == iKind::Point    ? EiPoint3D_Write(reinterpret_cast<const Point3D*>(at), file)
            : field.kind == iKind::Vector ? EiVector3D_Write(reinterpret_cast<const Vector3D*>(at), file)
                                          : EiFloat32_Write(*reinterpret_cast<const TVxFloat32*>(at), file);
        if (!written || !EiComment_Write(field.comment, file))
            return 0;
    }
    return 1;
}

// The record of a class read: the defaults, then the fields when the object has data.
template <typename Data> TVxStatus iReadRecord(TVxObjectType type, Data* record, TVxFileObject file) {
    const iLayout* layout = iLayoutOf(type);
    // Copies the whole record, so caps and attribute sets start at zero and null too. Data must
    // therefore be the record type of the layout for this type.
    std::memcpy(record, layout->defaults, sizeof(Data));
    // An object without data is a success and leaves the pure defaults.
    return EiFile_IsEndOfData(file) || iReadFields(*layout, record, file);
}

// Makes the geometry from its fields alone. Caps and cap sets are elements of the container and
// are filled in afterwards by iCaps_ReadData and iCapSet_ReadData.
template <typename Data, Object* (*kNew)(const Data*), TVxObjectType kType>
Object* iConic_Read(TVxFileObject file) {
    Data record;
    return iReadRecord(kType, &record, file) ? EiGeometryFormat_Made(kNew(&record)) : nullptr;
}

// Builds its record on the heap, unlike iConic_Read, so the ellipsoid has a read method of its
// own.
Object* iEllipsoid_Read(TVxFileObject file) {
    auto* record = static_cast<TVxEllipsoidData*>(EiMem_Allocate(sizeof(TVxEllipsoidData)));
    if (record == nullptr)
        return nullptr;
    Object* made = iReadRecord(kVxGeometryTypeEllipsoid, record, file)
                       ? EiGeometryFormat_Made(EiEllipsoid_New(record))
                       : nullptr;
    // Covers a failed read and a failed creation alike. Once an object was made, the record is not
    // freed here.
    if (made == nullptr)
        EiMem_Free(record);
    return made;
}

// The data, or no data when it equals the defaults.
TVxStatus iDeclare(TVxObjectType type, const void* record, Object* view) {
    const iLayout& layout = *iLayoutOf(type);
    // The object is still declared, with size 0 and a null record; without this call it would not
    // appear as an empty object.
    if (iIsDefault(layout, record))
        return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
    return EiView_SubmitWriteData(view, TVxUns32(iSize(layout)), record, nullptr);
}

template <TVxObjectType kType> TVxStatus iConic_Write(const void* record, TVxFileObject file) {
    // A null record is the empty form that iDeclare submits for default data, so there is nothing
    // to write and that is a success.
    return record == nullptr || iWriteFields(*iLayoutOf(kType), record, file);
}

// These classes are set by EiCaps_RegisterClasses, which must have run before a solid with caps is
// traversed.
ObjectClass* gCapsClass = nullptr;
ObjectClass* gCapSetClasses[4] = {};
// The index into gCapSetClasses, kCapMisplaced and every sets array. It is not the order in which
// the caps are written.
enum iCap { kInterior, kTop, kBottom, kFace };

// An entry of sets is null where the solid has no such cap; otherwise it points to the slot, which
// may itself be empty. Both cases are passed over.
TVxStatus iSubmitCaps(TVxCaps caps, const TVxAttributeSet* sets[4], Object* set, Object* view) {
    // Submitted even for caps of 0, where iCaps_Traverse then declares nothing. The value itself
    // travels as the record and comes back through EiFormat_RecordValue.
    if (!EiView_SubmitSubObject(view, gCapsClass, EiFormat_ValueRecord(caps)))
        return 0;
    // The caps elements in their order: interior, top, face, bottom.
    for (const iCap cap : {kInterior, kTop, kFace, kBottom})
        if (sets[cap] != nullptr && *sets[cap] != nullptr &&
            !EiView_SubmitSubObject(view, gCapSetClasses[cap], *sets[cap]))
            return 0;
    // The set of the whole solid comes after the cap elements and is submitted directly, not
    // wrapped in an element.
    return set == nullptr || EiView_SubmitWriteObject(view, set);
}

// Order: the data, the list of face sets, then the set of the whole box. When faceAttributeSet is
// not null it must hold six entries, of which some may be null.
TVxStatus iBox_Traverse(Object*, const void* record, Object* view) {
    const auto* box = static_cast<const TVxBoxData*>(record);
    return iDeclare(kVxGeometryTypeBox, record, view) &&
           (box->faceAttributeSet == nullptr ||
            EiAttributeSetList_SubmitWrite(kEiTypeFaceAttributeSetList, 6, box->faceAttributeSet,
                                           sizeof(TVxAttributeSet), view)) &&
           (box->boxAttributeSet == nullptr || EiView_SubmitWriteObject(view, box->boxAttributeSet));
}

TVxStatus iEllipsoid_Traverse(Object*, const void* record, Object* view) {
    const auto* d = static_cast<const TVxEllipsoidData*>(record);
    const TVxAttributeSet* sets[4] = {&d->interiorAttributeSet, nullptr, nullptr, nullptr};
    return iDeclare(kVxGeometryTypeEllipsoid, record, view) &&
           iSubmitCaps(d->caps, sets, d->ellipsoidAttributeSet, view);
}

TVxStatus iCylinder_Traverse(Object*, const void* record, Object* view) {
    const auto* d = static_cast<const TVxCylinderData*>(record);
    // The positions follow iCap: interior, top, bottom, face. The same order is used in iSlotsOf,
    // and the two must agree or a set returns on another cap.
    const TVxAttributeSet* sets[4] = {&d->interiorAttributeSet, &d->topAttributeSet, &d->bottomAttributeSet,
                                      &d->faceAttributeSet};
    return iDeclare(kVxGeometryTypeCylinder, record, view) &&
           iSubmitCaps(d->caps, sets, d->cylinderAttributeSet, view);
}

TVxStatus iCone_Traverse(Object*, const void* record, Object* view) {
    const auto* d = static_cast<const TVxConeData*>(record);
    // A cone has no top cap, so the entry at kTop stays null and no TopCapAttributeSet is
    // submitted.
    const TVxAttributeSet* sets[4] = {&d->interiorAttributeSet, nullptr, &d->bottomAttributeSet,
                                      &d->faceAttributeSet};
    return iDeclare(kVxGeometryTypeCone, record, view) &&
           iSubmitCaps(d->caps, sets, d->coneAttributeSet, view);
}

TVxStatus iTorus_Traverse(Object*, const void* record, Object* view) {
    const auto* d = static_cast<const TVxTorusData*>(record);
    // Ellipsoid and torus offer only the interior set; their caps value is written like that of
    // the other solids.
    const TVxAttributeSet* sets[4] = {&d->interiorAttributeSet, nullptr, nullptr, nullptr};
    return iDeclare(kVxGeometryTypeTorus, record, view) &&
           iSubmitCaps(d->caps, sets, d->torusAttributeSet, view);
}

TVxStatus iEllipse_Traverse(Object*, const void* record, Object* view) {
    Object* set = static_cast<const TVxEllipseData*>(record)->ellipseAttributeSet;
    return iDeclare(kVxGeometryTypeEllipse, record, view) &&
           (set == nullptr || EiView_SubmitWriteObject(view, set));
}

// No caps element here: a disk, like an ellipse, has just one set, submitted after the data.
TVxStatus iDisk_Traverse(Object*, const void* record, Object* view) {
    Object* set = static_cast<const TVxDiskData*>(record)->diskAttributeSet;
    return iDeclare(kVxGeometryTypeDisk, record, view) &&
           (set == nullptr || EiView_SubmitWriteObject(view, set));
}

// ---------------------------------------------------------------------------
// Caps and the cap sets

// The caps field and the cap set slots of a parent; none for another class.
struct iCapSlots {
    TVxCaps* caps;
    TVxAttributeSet* sets[4];
};

// Gives pointers into the parent's own data, so a write through them changes the geometry at once.
// They hold only as long as that data stays in place.
iCapSlots iSlotsOf(Object* parent) {
    iCapSlots slots{};
    if (parent == nullptr || !EiObjectClass_IsType(parent->theClass, kVxShapeTypeGeometry))
        return slots;
    void* data = const_cast<void*>(EiObject_Peek(parent));
    // A null slot tells the readers below that the element does not belong there. For a cone,
    // sets[kTop] is null, so a TopCapAttributeSet inside it is refused.
    switch (EiObjectClass_GetLeafType(parent->theClass)) {
    case kVxGeometryTypeCone: {
        auto* d = static_cast<TVxConeData*>(data);
        slots = {&d->caps, {&d->interiorAttributeSet, nullptr, &d->bottomAttributeSet, &d->faceAttributeSet}};
        break;
    }
    case kVxGeometryTypeCylinder: {
        auto* d = static_cast<TVxCylinderData*>(data);
        slots = {
            &d->caps,
            {&d->interiorAttributeSet, &d->topAttributeSet, &d->bottomAttributeSet, &d->faceAttributeSet}};
        break;
    }
    case kVxGeometryTypeEllipsoid: {
        auto* d = static_cast<TVxEllipsoidData*>(data);
        slots = {&d->caps, {&d->interiorAttributeSet, nullptr, nullptr, nullptr}};
        break;
    }
    case kVxGeometryTypeTorus: {
        auto* d = static_cast<TVxTorusData*>(data);
        slots = {&d->caps, {&d->interiorAttributeSet, nullptr, nullptr, nullptr}};
        break;
    }
    // Box, ellipse and disk end here with all slots null, as they have no caps.
    default:
        break;
    }
    return slots;
}

// Needed after each write through a slot, since that write does not itself tell the geometry. A
// class without the method has nothing to discard.
void iChanged(Object* parent) {
    if (auto discard = EiMethod_As<EiGeometryDiscardMethod>(
            EiObjectClass_GetMethod(parent->theClass, kEiMethodTypeGeometryDiscardDecomposition)))
        discard(parent);
}

TVxStatus iCaps_ReadData(Object* parent, TVxFileObject file) {
    const iCapSlots slots = iSlotsOf(parent);
    if (slots.caps == nullptr) {
        EiError_Post(kVxErrorObjectMisplaced, "Caps belong on cylinder, cone, torus, or ellipsoid.");
        return 0;
    }
    // Read into a local first, so a failed read leaves the parent's caps as they were.
    TVxInt32 caps;
    if (!EiLabel_ReadValue(kLabelCaps, &caps, file))
        return 0;
    *slots.caps = TVxCaps(caps);
    iChanged(parent);
    return 1;
}

// Caps of 0 succeed without declaring anything. Reading gives the same result, because the
// defaults start with caps of 0.
TVxStatus iCaps_Traverse(Object*, const void* record, Object* view) {
    return EiFormat_RecordValue(record) == 0 || EiView_SubmitWriteData(view, 4, record, nullptr);
}

TVxStatus iCaps_Write(const void* record, TVxFileObject file) {
    return EiLabel_WriteValue(kLabelCaps, TVxInt32(EiFormat_RecordValue(record)), file);
}

// In the order of iCap, with face last, since iCapSet_ReadData picks the text by kCap.
const char* const kCapMisplaced[4] = {
    "InteriorCapAttributeSet belongs on cone, cylinder, ellipsoid, or torus",
    "TopCapAttributeSet belong on cylinder",
    "BottomCapAttributeSet belongs on cylinder or cone",
    "FaceCapAttributeSet belongs on cylinder or cone",
};

template <iCap kCap> TVxStatus iCapSet_ReadData(Object* parent, TVxFileObject file) {
    TVxAttributeSet* slot = iSlotsOf(parent).sets[kCap];
    // Tested before anything is read: the parent is no geometry, or its type has no such cap.
    if (slot == nullptr) {
        EiError_Post(kVxErrorObjectMisplaced, kCapMisplaced[kCap]);
        return 0;
    }
    // The first AttributeSet of the element's container is the cap's set.
    while (!EiFile_IsEndOfContainer(file, nullptr)) {
        // A failed read ends the element with an error, unlike an object of the wrong type, which
        // is dropped before the loop goes on.
        Object* read = EiFile_ReadObject(file);
        if (read == nullptr)
            return 0;
        if (!EiObjectClass_IsType(read->theClass, kVxSetTypeAttribute)) {
            EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "A CapAttributeSet has bad subobject");
            EiObject_Dispose(read);
            continue;
        }
        // The slot is already filled when an earlier element of the same kind was read. The old
        // set is disposed of and the new one takes its place, so the last element wins.
        if (*slot != nullptr) {
            EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Duplicate CapAttributeSet");
            EiObject_Dispose(*slot);
        }
        *slot = read;
        iChanged(parent);
        // Stops at the first set and does not read the objects after it. A container without a set
        // also ends in success, and the slot keeps its value.
        break;
    }
    return 1;
}

TVxStatus iCapSet_Traverse(Object*, const void* record, Object* view) {
    // The record is the attribute set itself, as iSubmitCaps passed it, and not a struct that
    // holds one.
    auto* set = static_cast<Object*>(const_cast<void*>(record));
    return set == nullptr ||
           (EiView_SubmitWriteData(view, 0, nullptr, nullptr) && EiView_SubmitWriteObject(view, set));
}

// With no read method here, EiClassIO_Register marks the class as not shared and takes its
// readData method. With no version answer, it records kDefaultVersion.
TVxFunctionPointer iCaps_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iCaps_ReadData);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iCaps_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iCaps_Write);
    default:
        return nullptr;
    }
}

// Offers no write method, because the element is declared with size 0 and its content is a
// separate object.
template <iCap kCap> TVxFunctionPointer iCapSet_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iCapSet_ReadData<kCap>);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iCapSet_Traverse);
    default:
        return nullptr;
    }
}

// Expands to three table rows: read, traverse and write. The same type picks the row and the
// layout, so the two cannot drift apart.
#define iCONIC(type, Data, New, Traverse)                                                                    \
    {type, kEiMethodTypeRead, EiMethod_From(iConic_Read<Data, New, type>)},                                  \
        {type, kEiMethodTypeTraverse, EiMethod_From(Traverse)}, {                                            \
        type, kEiMethodTypeWrite, EiMethod_From(iConic_Write<type>)                                          \
    }

// The ellipsoid is spelled out because it needs iEllipsoid_Read; its write method is the common
// template.
const EiFormatMethod kConicFormats[] = {
    iCONIC(kVxGeometryTypeBox, TVxBoxData, EiBox_New, iBox_Traverse),
    iCONIC(kVxGeometryTypeCylinder, TVxCylinderData, EiCylinder_New, iCylinder_Traverse),
    iCONIC(kVxGeometryTypeCone, TVxConeData, EiCone_New, iCone_Traverse),
    iCONIC(kVxGeometryTypeTorus, TVxTorusData, EiTorus_New, iTorus_Traverse),
    iCONIC(kVxGeometryTypeEllipse, TVxEllipseData, EiEllipse_New, iEllipse_Traverse),
    iCONIC(kVxGeometryTypeDisk, TVxDiskData, EiDisk_New, iDisk_Traverse),
    {kVxGeometryTypeEllipsoid, kEiMethodTypeRead, EiMethod_From(iEllipsoid_Read)},
    {kVxGeometryTypeEllipsoid, kEiMethodTypeTraverse, EiMethod_From(iEllipsoid_Traverse)},
    {kVxGeometryTypeEllipsoid, kEiMethodTypeWrite, EiMethod_From(iConic_Write<kVxGeometryTypeEllipsoid>)},
};

#undef iCONIC

} // namespace

// Answers for the geometries only. The caps and cap set classes bring their methods through their
// own handlers.
TVxFunctionPointer EiConicFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kConicFormats, type, method);
}

// Stops at the first class that fails and returns 0; classes registered before it stay registered,
// and the globals after it stay unset.
TVxStatus EiCaps_RegisterClasses() {
    const auto reg = [](TVxObjectType type, const char* name, TVxMetaHandler handler) {
        // All five go under the metafile data type, with sizes of 0 for the last two arguments.
        return EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, type, name, handler, nullptr,
                                                     0, 0);
    };
    return (gCapsClass = reg(VxFourCC("caps"), "Caps", iCaps_MetaHandler)) != nullptr &&
           (gCapSetClasses[kInterior] = reg(VxFourCC("icas"), "InteriorCapAttributeSet",
                                            iCapSet_MetaHandler<kInterior>)) != nullptr &&
           (gCapSetClasses[kTop] = reg(VxFourCC("tcas"), "TopCapAttributeSet", iCapSet_MetaHandler<kTop>)) !=
               nullptr &&
           (gCapSetClasses[kBottom] =
                reg(VxFourCC("bcas"), "BottomCapAttributeSet", iCapSet_MetaHandler<kBottom>)) != nullptr &&
           (gCapSetClasses[kFace] =
                reg(VxFourCC("fcas"), "FaceCapAttributeSet", iCapSet_MetaHandler<kFace>)) != nullptr;
}
