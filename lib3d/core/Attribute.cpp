// Attribute: the element classes of surface properties, with the eleven
// standard attributes and Edited registered at start-up.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

#include <cstring>

namespace {

// Set while Attribute itself is registered and null otherwise; EiAttributeClass_GetData needs it
// to find the class data.
ObjectClass* gAttributeClass = nullptr;

// Classes below Attribute come through here too, so the depth test picks out Attribute itself.
// Looking the methods up once here spares a search each time an attribute is inherited.
TVxStatus iAttributeClass_Register(TVxObjectClass objectClass, void* classPrivate) {
    auto* data = static_cast<EiAttributeClassData*>(classPrivate);
    if (objectClass->depth == 2) {
        gAttributeClass = objectClass;
    }
    data->copyInherit = EiMethod_As<TVxXAttributeCopyInheritMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeAttributeCopyInherit));
    // Only the presence of the method counts; it is never called. That is why a handler can answer
    // with a plain true value in place of a function.
    data->inherit =
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeAttributeInherit) != nullptr ? kVxTrue : kVxFalse;
    return kVxSuccess;
}

// Removing a class below Attribute must leave the pointer alone, as the other attribute classes
// still need it.
void iAttributeClass_Unregister(TVxObjectClass objectClass, void* /*classPrivate*/) {
    if (objectClass == gAttributeClass) {
        gAttributeClass = nullptr;
    }
}

TVxFunctionPointer iAttribute_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iAttributeClass_Register);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iAttributeClass_Unregister);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iAttribute_VirtualMetaHandler(TVxMethodType method) {
    if (method == kVxXMethodTypeObjectIsDrawable) {
        return EiMethod_FromValue(kVxTrue);
    }
    return nullptr;
}

// One template serves the plain attributes: the element type is answered from kType, and every
// other request goes to the format methods of kClassType.
template <TVxAttributeType kType, TVxObjectType kClassType>
TVxFunctionPointer iStandard_MetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeElementAccessType ? EiMethod_FromValue(kType)
                                                     : EiClassIO_GetFormatMethod(kClassType, method);
}

// The surface-shader attribute holds one counted shader reference.
TVxFunctionPointer iSurfaceShader_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeElementAccessType:
        return EiMethod_FromValue(kVxAttributeTypeSurfaceShader);
    case kVxXMethodTypeAttributeInherit:
        return EiMethod_FromValue(kVxTrue);
    default:
        // The reference methods are asked first, so they take precedence over the format methods,
        // which see only what is left unanswered.
        if (TVxFunctionPointer found = EiReferenceElement_Method(method, VxFourCC("sush")))
            return found;
        return EiClassIO_GetFormatMethod(VxFourCC("ssat"), method);
    }
}

// The size is the number of bytes in one element's data, such as 12 for a colour of three floats.
// iInheritInit depends on it when it copies an element without a method of its own.
struct iStandardAttribute {
    TVxObjectType classType;
    const char* name;
    TVxUns32 size;
    TVxMetaHandler metaHandler;
};

// In registration order: the surface shader is the eleventh class below
// Attribute, which gives it view-state slot 42.
const iStandardAttribute kStandard[] = {
    {VxFourCC("sruv"), "SurfaceUV", 8, iStandard_MetaHandler<kVxAttributeTypeSurfaceUV, VxFourCC("sruv")>},
    {VxFourCC("shuv"), "ShadingUV", 8, iStandard_MetaHandler<kVxAttributeTypeShadingUV, VxFourCC("shuv")>},
    {VxFourCC("nrml"), "Normal", 12, iStandard_MetaHandler<kVxAttributeTypeNormal, VxFourCC("nrml")>},
    {VxFourCC("camb"), "AmbientCoefficient", 4,
     iStandard_MetaHandler<kVxAttributeTypeAmbientCoefficient, VxFourCC("camb")>},
    {VxFourCC("kdif"), "DiffuseColor", 12,
     iStandard_MetaHandler<kVxAttributeTypeDiffuseColor, VxFourCC("kdif")>},
    {VxFourCC("kspc"), "SpecularColor", 12,
     iStandard_MetaHandler<kVxAttributeTypeSpecularColor, VxFourCC("kspc")>},
    {VxFourCC("cspc"), "SpecularControl", 4,
     iStandard_MetaHandler<kVxAttributeTypeSpecularControl, VxFourCC("cspc")>},
    {VxFourCC("kxpr"), "TransparencyColor", 12,
     iStandard_MetaHandler<kVxAttributeTypeTransparencyColor, VxFourCC("kxpr")>},
    {VxFourCC("srtn"), "SurfaceTangent", 24,
     iStandard_MetaHandler<kVxAttributeTypeSurfaceTangent, VxFourCC("srtn")>},
    {VxFourCC("hlst"), "HighlightState", 4,
     iStandard_MetaHandler<kVxAttributeTypeHighlightState, VxFourCC("hlst")>},
    {VxFourCC("ssat"), "SurfaceShaderAttribute", sizeof(Object*), iSurfaceShader_MetaHandler},
    {VxFourCC("edit"), "Edited", 4, iStandard_MetaHandler<kVxAttributeTypeEdited, VxFourCC("edit")>},
};

// Fills the private data of a new object from the source element. A class's own copy method comes
// first, since copying the bytes of a counted reference would duplicate the pointer without
// counting it. Its status is passed on, so a failed copy fails the initialisation. Plain data is
// copied whole, 12 bytes for a DiffuseColor.
TVxStatus iInheritInit(TVxObject object, void* privateData, const void* source) {
    const EiAttributeClassData* data = EiAttributeClass_GetData(object->theClass);
    if (data != nullptr && data->copyInherit != nullptr) {
        return data->copyInherit(source, privateData);
    }
    memcpy(privateData, source, object->theClass->instanceSize);
    return kVxSuccess;
}

} // namespace

// Attribute has to exist before the table is walked, as each entry names it as parent. The table
// order matters too, because EiAttributeType_ToSlot derives slots from sibling indices; inserting
// an entry would shift those after it. The first failure ends the walk, and classes registered so
// far are not removed here.
TVxStatus EiAttributeClass_RegisterStandard() {
    if (EiObjectHierarchy_RegisterClassByType(kVxObjectTypeElement, kVxElementTypeAttribute, "Attribute",
                                              iAttribute_MetaHandler, iAttribute_VirtualMetaHandler,
                                              sizeof(EiAttributeClassData), 0) == nullptr) {
        return kVxFailure;
    }
    for (const iStandardAttribute& entry : kStandard) {
        if (EiElementClass_Register(kVxElementTypeAttribute, entry.classType, entry.name, entry.size,
                                    entry.metaHandler) == nullptr) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

ObjectClass* EiAttribute_GetClass() {
    return gAttributeClass;
}

// Gives null both before Attribute is registered and for a class that does not descend from it, so
// callers test the result before reading it.
EiAttributeClassData* EiAttributeClass_GetData(const ObjectClass* objectClass) {
    if (gAttributeClass == nullptr || !EiObjectClass_IsType(objectClass, kVxElementTypeAttribute)) {
        return nullptr;
    }
    return static_cast<EiAttributeClassData*>(EiObjectClass_GetClassPrivate(objectClass, gAttributeClass));
}

TVxBoolean EiAttributeClass_IsInheritable(const ObjectClass* objectClass) {
    const EiAttributeClassData* data = EiAttributeClass_GetData(objectClass);
    return data != nullptr && data->inherit ? kVxTrue : kVxFalse;
}

// The class must be an element class, since its data is read without a test. Types from SurfaceUV
// to HighlightState map straight to type - 1, so a type of 3 in that range gives slot 2. Other
// classes get a slot after the fixed ones, by sibling index, only if they are inheritable. A
// result of -1 means no slot and must not be used as an index.
TVxInt32 EiAttributeType_ToSlot(const ObjectClass* attributeClass) {
    const TVxElementType type = EiElementClass_GetData(attributeClass)->type;
    if (type >= kVxAttributeTypeSurfaceUV && type <= kVxAttributeTypeHighlightState) {
        return type - 1;
    }
    if (EiAttributeClass_IsInheritable(attributeClass) && attributeClass->siblingIndex >= 0) {
        return kEiAttributeFirstElementSlot + attributeClass->siblingIndex;
    }
    return -1;
}

// Creates a separate object of the element's own class, with the element's data handed to
// iInheritInit as the source. The original is only read, unless the class's copy method does more.
Object* EiAttribute_NewInherited(Object* element) {
    return EiObjectHierarchy_NewObjectWithInit(element->theClass, iInheritInit, EiElement_GetData(element));
}
