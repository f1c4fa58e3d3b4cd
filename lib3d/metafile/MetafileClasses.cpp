// The structural classes, registered at start-up in this order: MetafileData,
// the header class and its byte-swapped twin, Container, EndGroup and
// BeginGroup, and Junk.
#include "lib3d/metafile/MetafileClasses.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/ConicFormats.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/GeometryFormats.h"
#include "lib3d/metafile/TableOfContents.h"
#include "lib3d/metafile/Writer.h"

namespace {

// Registers the structural classes through one wrapper and keeps the Container, BeginGroup and
// EndGroup class pointers for the getters below. EiMetafileData_RegisterClasses has to run first:
// before it the getters return null and EiEndGroup_New has no class to build from. The two group
// markers carry no data, so their read method takes nothing from the file and their traverse
// method submits zero bytes.
ObjectClass* gContainerClass = nullptr;
ObjectClass* gBeginGroupClass = nullptr;
ObjectClass* gEndGroupClass = nullptr;

Object* iEndGroup_Read(TVxFileObject) {
    return EiEndGroup_New();
}

TVxStatus iGroupMarker_Traverse(Object*, const void*, Object* view) {
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
}

// EndGroup and BeginGroup share one metahandler.
TVxFunctionPointer iGroupMarker_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeRead:
        return EiMethod_From(iEndGroup_Read);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iGroupMarker_Traverse);
    default:
        return nullptr;
    }
}

ObjectClass* iRegister(TVxObjectType parent, TVxObjectType type, const char* name,
                       TVxMetaHandler metaHandler = nullptr) {
    return EiObjectHierarchy_RegisterClassByType(parent, type, name, metaHandler, nullptr, 0, 0);
}

} // namespace

TVxStatus EiMetafileData_RegisterClasses() {
    // MetafileData has to come first, because the classes after it name it as their parent and
    // registration refuses a parent it cannot find. A failure in this group returns 0 at once,
    // while classes registered before it stay in the table.
    if (iRegister(0, kVxObjectTypeMetafileData, "MetafileData") == nullptr ||
        iRegister(kVxObjectTypeMetafileData, kEiTypeHeader, "3DMetafile") == nullptr ||
        iRegister(kVxObjectTypeMetafileData, kEiTypeSwappedHeader, "#elifateMD3") == nullptr ||
        !EiTableOfContents_RegisterClass())
        return 0;
    gContainerClass = iRegister(kVxObjectTypeMetafileData, kEiTypeContainer, "Container");
    // EndGroup hangs under Shared rather than MetafileData, so a type test against MetafileData
    // turns it down, while BeginGroup passes.
    gEndGroupClass = iRegister(kVxObjectTypeShared, kEiTypeEndGroup, "EndGroup", iGroupMarker_MetaHandler);
    gBeginGroupClass =
        iRegister(kVxObjectTypeMetafileData, kEiTypeBeginGroup, "BeginGroup", iGroupMarker_MetaHandler);
    return gContainerClass != nullptr && gEndGroupClass != nullptr && gBeginGroupClass != nullptr &&
           EiShaderUVTransform_RegisterClass() && EiGeneralPolygonHint_RegisterClass() &&
           EiAttributeSetList_RegisterClasses() && EiAttributeArray_RegisterClass() &&
           EiCaps_RegisterClasses() && EiCameraParts_RegisterClasses() &&
           iRegister(kVxObjectTypeMetafileData, kEiTypeJunk, "Junk") != nullptr;
}

ObjectClass* EiContainer_GetClass() {
    return gContainerClass;
}

ObjectClass* EiBeginGroup_GetClass() {
    return gBeginGroupClass;
}

ObjectClass* EiEndGroup_GetClass() {
    return gEndGroupClass;
}

Object* EiEndGroup_New() {
    return EiObjectHierarchy_NewObject(gEndGroupClass, nullptr);
}
