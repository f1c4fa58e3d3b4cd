// Lights: the Light level keeps whether the light is on, its brightness and
// colour; each leaf keeps the fields after those as its own data.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSceneSeams.h"
#include "lib3d/core/math/EiMath.h"

#include <cstring>

namespace {

// Implements the light family as two levels of plain data: a shared light part, reached through
// this class pointer, and a leaf part for directional, point and spot lights. The public records
// hold the two parts back to back, so creation, reading and writing split or join them with plain
// memory copies. Registration must come first, since the pointer set there is what finds the
// shared part. Exported calls go through scene helpers that receive the expected type, and the
// work is then done by member accessors or small lambdas. Directional and spot lights also test
// their direction, but at different moments relative to storing it.
ObjectClass* gLightClass = nullptr;

// The shortest direction that can still be normalised.
constexpr TVxFloat32 kiMinimumDirectionLength = 1.0f / 8388608.0f; // 2^-23

// The leaves' own data: the record after its light data.
struct iDirectionalFields {
    TVxBoolean castsShadows;
    Vector3D direction;
};
// Field order and types must mirror the public point light record after its light data, since
// whole-record calls copy this struct as raw bytes.
struct iPointFields {
    TVxBoolean castsShadows;
    TVxAttenuationType attenuation;
    Point3D location;
};
struct iSpotFields {
    TVxBoolean castsShadows;
    TVxAttenuationType attenuation;
    Point3D location;
    Vector3D direction;
    TVxFloat32 hotAngle;
    TVxFloat32 outerAngle;
    TVxFallOffType fallOff;
};
// These checks guard the raw copies: if a leaf struct and the tail of its public record differed
// in size, a copy would cut fields off or run past the end.
static_assert(sizeof(TVxDirectionalLightData) == sizeof(TVxLightData) + sizeof(iDirectionalFields));
static_assert(sizeof(TVxPointLightData) == sizeof(TVxLightData) + sizeof(iPointFields));
static_assert(sizeof(TVxSpotLightData) == sizeof(TVxLightData) + sizeof(iSpotFields));
// Equal sizes alone could hide shifted padding, so the last field's offset is compared as well.
static_assert(offsetof(TVxSpotLightData, fallOff) == sizeof(TVxLightData) + offsetof(iSpotFields, fallOff));

// Posts the error itself, so callers just stop or pass the result on. Some return it directly as a
// TVxStatus, which relies on the boolean and status values agreeing. A length of 0.001 passes, as
// the vector need not be normalised, while (0, 0, 0) is refused.
TVxBoolean iDirectionUsable(const Vector3D& direction) {
    if (EiVector3D_Length(&direction) < kiMinimumDirectionLength) {
        EiError_Post(kVxErrorZeroLengthVector, "Zero length light direction");
        return kVxFalse;
    }
    return kVxTrue;
}

// Works for a light of any leaf type because it asks for the data of the shared class, not of the
// leaf. It depends on gLightClass having been set by EiLight_RegisterClass.
TVxLightData* iLightData(Object* light) {
    return static_cast<TVxLightData*>(EiObject_GetPrivate(light, gLightClass));
}

// The part of a whole leaf record that follows its light data.
const void* iTail(const void* record) {
    return static_cast<const unsigned char*>(record) + sizeof(TVxLightData);
}

// Copies only the front of the creation record. For a leaf with data of its own, the rest of that
// same record is taken by iLeafNew. Without creation data the private data stays as it was handed
// in.
TVxStatus iLightNew(TVxObject, void* privateData, const void* initData) {
    if (initData != nullptr) {
        memcpy(privateData, initData, sizeof(TVxLightData));
    }
    return kVxSuccess;
}

// Every light level is plain data of a fixed size.
template <TVxUns32 Size>
TVxStatus iCopyLevel(TVxObject, const void* fromPrivate, TVxObject, void* toPrivate) {
    // A byte copy is a full duplicate because these levels hold no pointers or references. A field
    // that owned something would need its own duplicate method.
    memcpy(toPrivate, fromPrivate, Size);
    return kVxSuccess;
}

// Supplied once by the shared level's virtual handler, so the leaf handlers here name no submit
// method of their own. The class is passed along with the light, which lets the view tell the
// light types apart.
TVxStatus iLightSubmit(TVxObject light, TVxObject view) {
    return EiView_SubmitLight(view, light->theClass, light, nullptr);
}

TVxFunctionPointer iLightMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iLightNew);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iCopyLevel<sizeof(TVxLightData)>);
    default:
        // Methods not handled here are looked up among the class's format methods, under the
        // shared light type rather than a leaf type.
        return EiClassIO_GetFormatMethod(kVxShapeTypeLight, method);
    }
}

TVxFunctionPointer iLightVirtualMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectSubmit ? EiMethod_From(&iLightSubmit) : nullptr;
}

// A leaf takes its fields from the creation data, the whole leaf record.
template <typename T> TVxStatus iLeafNew(TVxObject, void* privateData, const void* initData) {
    if (initData != nullptr) {
        // The light data at the front must be skipped; copying from the start of the record would
        // put brightness and colour bytes into the leaf's fields.
        memcpy(privateData, iTail(initData), sizeof(T));
    }
    return kVxSuccess;
}

// The fields are copied first and the check then reads the stored direction, so it does not have
// to look into initData, which may be null. The status of iLeafNew can be dropped because it
// returns success on every path.
TVxStatus iDirectionalNew(TVxObject object, void* privateData, const void* initData) {
    iLeafNew<iDirectionalFields>(object, privateData, initData);
    return iDirectionUsable(static_cast<iDirectionalFields*>(privateData)->direction);
}

// New defaults to the plain field copy, and a leaf that must validate its data passes its own
// method, as the directional light does. T sets the number of bytes duplicated, so it must be the
// same struct whose size is registered for the leaf.
template <TVxObjectType kType, typename T, TVxXObjectNewMethod New = &iLeafNew<T>>
TVxFunctionPointer iLeafMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(New);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iCopyLevel<sizeof(T)>);
    default:
        return EiClassIO_GetFormatMethod(kType, method);
    }
}

// An ambient light adds no fields to the shared light data, so there is nothing to create or
// duplicate at this level, and its registered size is 0.
TVxFunctionPointer iAmbientMetaHandler(TVxMethodType method) {
    return EiClassIO_GetFormatMethod(kVxLightTypeAmbient, method);
}

// Each size must equal that of the struct named in the handler beside it, because the new and
// duplicate methods write that many bytes into the leaf's private data.
constexpr EiSceneLeafClass kLeaves[] = {
    {kVxLightTypeAmbient, "AmbientLight", iAmbientMetaHandler, 0},
    {kVxLightTypeDirectional, "DirectionalLight",
     iLeafMetaHandler<kVxLightTypeDirectional, iDirectionalFields, &iDirectionalNew>,
     sizeof(iDirectionalFields)},
    {kVxLightTypePoint, "PointLight", iLeafMetaHandler<kVxLightTypePoint, iPointFields>,
     sizeof(iPointFields)},
    {kVxLightTypeSpot, "SpotLight", iLeafMetaHandler<kVxLightTypeSpot, iSpotFields>, sizeof(iSpotFields)},
};

// Used by the ambient, directional and point constructors. The spot light goes through
// EiSpotLight_New instead, so that its direction is tested before an object exists.
template <typename T> Object* iNewExported(TVxObjectType type, const T* record) {
    return EiSceneNew(record, [&] { return EiScene_NewOfType(type, record); });
}

// A member of a leaf's own data: set marks the light edited.
using iFieldData = EiSceneData<EiSceneLeafAccess<&EiScene_Edited>>;

// The light data every light keeps; setting it leaves the light unedited.
struct iLightAccess {
    template <typename R> static R* Data(Object* light) { return iLightData(light); }
    // No step runs after a store, whereas iFieldData names EiScene_Edited for that place. This is
    // the only thing that makes shared setters skip the edited mark.
    static constexpr TVxStatus (*kDone)(Object*) = nullptr;
};
using iBaseData = EiSceneData<iLightAccess>;

// Joins the two levels back into one public record: the shared part is copied to the front and the
// leaf's fields directly behind it. R must be the record type that belongs to T, as the assertions
// above pair them, or the second copy would not fit.
template <typename R, typename T> TVxStatus iGetRecord(Object* light, TVxObjectType type, R* record) {
    return EiScene_FieldCall(light, type, record, &EiScene_LeafData<T>, [&](const T& fields) {
        memcpy(record, iLightData(light), sizeof(TVxLightData));
        memcpy(reinterpret_cast<unsigned char*>(record) + sizeof(TVxLightData), &fields, sizeof(T));
    });
}

// Splits a record over the two levels, the reverse of iGetRecord. It neither checks values nor
// marks the light edited; both are left to the caller, which decides their order.
template <typename R, typename T> void iStoreRecord(Object* light, const R* record) {
    memcpy(iLightData(light), record, sizeof(TVxLightData));
    memcpy(EiScene_LeafData<T>(light), iTail(record), sizeof(T));
}

} // namespace

// ---------------------------------------------------------------------------
// Registration and internal operations

TVxStatus EiLight_RegisterClass() {
    // The pointer is kept for iLightData, so lights cannot be read or written before this has
    // succeeded.
    gLightClass = EiScene_RegisterFamily(kVxShapeTypeLight, "Light", iLightMetaHandler,
                                         iLightVirtualMetaHandler, 0, sizeof(TVxLightData), kLeaves);
    return gLightClass != nullptr ? kVxSuccess : kVxFailure;
}

Object* EiAmbientLight_New(const TVxLightData* data) {
    return EiScene_NewOfType(kVxLightTypeAmbient, data);
}
// The direction is not tested here but in iDirectionalNew, while the object is being created.
Object* EiDirectionalLight_New(const TVxDirectionalLightData* data) {
    return EiScene_NewOfType(kVxLightTypeDirectional, data);
}
Object* EiPointLight_New(const TVxPointLightData* data) {
    return EiScene_NewOfType(kVxLightTypePoint, data);
}
Object* EiSpotLight_New(const TVxSpotLightData* data) {
    // Tested up front, so an unusable direction creates no object at all. The data is dereferenced
    // at once and must not be null.
    return iDirectionUsable(data->direction) ? EiScene_NewOfType(kVxLightTypeSpot, data) : nullptr;
}

// ---------------------------------------------------------------------------
// Exported light interface

VX_API TVxObjectType VxLight_GetType(TVxLightObject light) {
    // The type is read from the light's class, since no type is stored in the light data.
    return EiSceneCall<TVxObjectType>(0, light, kVxShapeTypeLight,
                                      [&] { return EiClass_TypeAt(light->theClass, 3); });
}

VX_API TVxStatus VxLight_GetState(TVxLightObject light, TVxBoolean* isOn) {
    return iBaseData::GetMember(light, kVxShapeTypeLight, &TVxLightData::isOn, isOn);
}
VX_API TVxStatus VxLight_SetState(TVxLightObject light, TVxBoolean isOn) {
    // The address of the by-value parameter is passed because the accessor takes a pointer; this
    // lets scalar and structure members share one path.
    return iBaseData::SetMember(light, kVxShapeTypeLight, &TVxLightData::isOn, &isOn);
}
VX_API TVxStatus VxLight_GetBrightness(TVxLightObject light, TVxFloat32* brightness) {
    return iBaseData::GetMember(light, kVxShapeTypeLight, &TVxLightData::brightness, brightness);
}
VX_API TVxStatus VxLight_SetBrightness(TVxLightObject light, TVxFloat32 brightness) {
    return iBaseData::SetMember(light, kVxShapeTypeLight, &TVxLightData::brightness, &brightness);
}
VX_API TVxStatus VxLight_GetColor(TVxLightObject light, ColorRGB* color) {
    return iBaseData::GetMember(light, kVxShapeTypeLight, &TVxLightData::color, color);
}
VX_API TVxStatus VxLight_SetColor(TVxLightObject light, const ColorRGB* color) {
    return iBaseData::SetMember(light, kVxShapeTypeLight, &TVxLightData::color, color);
}
// Accepts any light and returns just the shared part; a leaf's own fields need the GetData call of
// that leaf.
VX_API TVxStatus VxLight_GetData(TVxLightObject light, TVxLightData* data) {
    return iBaseData::GetRecord(light, kVxShapeTypeLight, data);
}
// Replaces state, brightness and colour together and leaves the leaf's fields alone, so a spot
// light keeps its location and angles.
VX_API TVxStatus VxLight_SetData(TVxLightObject light, const TVxLightData* data) {
    return iBaseData::SetRecord(light, kVxShapeTypeLight, data);
}

VX_API TVxLightObject VxAmbientLight_New(const TVxLightData* data) {
    return iNewExported(kVxLightTypeAmbient, data);
}
VX_API TVxStatus VxAmbientLight_GetData(TVxLightObject light, TVxLightData* data) {
    return iBaseData::GetRecord(light, kVxLightTypeAmbient, data);
}
// The ambient record is the shared light data itself, so this stores the same bytes as
// VxLight_SetData but asks for an ambient light. It likewise sets no edited mark.
VX_API TVxStatus VxAmbientLight_SetData(TVxLightObject light, const TVxLightData* data) {
    return iBaseData::SetRecord(light, kVxLightTypeAmbient, data);
}

using iDir = iDirectionalFields;
VX_API TVxLightObject VxDirectionalLight_New(const TVxDirectionalLightData* data) {
    return iNewExported(kVxLightTypeDirectional, data);
}
VX_API TVxStatus VxDirectionalLight_GetData(TVxLightObject light, TVxDirectionalLightData* data) {
    return iGetRecord<TVxDirectionalLightData, iDir>(light, kVxLightTypeDirectional, data);
}
// The new values are stored before the direction is checked.
VX_API TVxStatus VxDirectionalLight_SetData(TVxLightObject light, const TVxDirectionalLightData* data) {
    return EiSceneCallWith(light, kVxLightTypeDirectional, data, [&] {
        // Marked before the check, because the record is stored whatever the check says. A call
        // with direction (0, 0, 0) returns failure, yet the light has changed and counts as
        // edited.
        EiShared_Edited(light);
        iStoreRecord<TVxDirectionalLightData, iDir>(light, data);
        return iDirectionUsable(data->direction);
    });
}
VX_API TVxStatus VxDirectionalLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows) {
    return iFieldData::GetMember(light, kVxLightTypeDirectional, &iDir::castsShadows, castsShadows);
}
VX_API TVxStatus VxDirectionalLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows) {
    return iFieldData::SetMember(light, kVxLightTypeDirectional, &iDir::castsShadows, &castsShadows);
}
VX_API TVxStatus VxDirectionalLight_GetDirection(TVxLightObject light, Vector3D* direction) {
    return iFieldData::GetMember(light, kVxLightTypeDirectional, &iDir::direction, direction);
}
VX_API TVxStatus VxDirectionalLight_SetDirection(TVxLightObject light, const Vector3D* direction) {
    return EiSceneCallWith(light, kVxLightTypeDirectional, direction, [&] {
        // Same order as in VxDirectionalLight_SetData: the mark and the store come first, and the
        // check decides only the returned status.
        EiShared_Edited(light);
        EiScene_LeafData<iDir>(light)->direction = *direction;
        return iDirectionUsable(*direction);
    });
}

using iPoint = iPointFields;
VX_API TVxLightObject VxPointLight_New(const TVxPointLightData* data) {
    return iNewExported(kVxLightTypePoint, data);
}
VX_API TVxStatus VxPointLight_GetData(TVxLightObject light, TVxPointLightData* data) {
    return iGetRecord<TVxPointLightData, iPoint>(light, kVxLightTypePoint, data);
}
// A point light has no direction, so no value is refused here and the store is followed directly
// by the edited mark.
VX_API TVxStatus VxPointLight_SetData(TVxLightObject light, const TVxPointLightData* data) {
    return EiSceneCallWith(light, kVxLightTypePoint, data, [&] {
        iStoreRecord<TVxPointLightData, iPoint>(light, data);
        return EiScene_Edited(light);
    });
}
VX_API TVxStatus VxPointLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows) {
    return iFieldData::GetMember(light, kVxLightTypePoint, &iPoint::castsShadows, castsShadows);
}
VX_API TVxStatus VxPointLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows) {
    return iFieldData::SetMember(light, kVxLightTypePoint, &iPoint::castsShadows, &castsShadows);
}
VX_API TVxStatus VxPointLight_GetAttenuation(TVxLightObject light, TVxAttenuationType* attenuation) {
    return iFieldData::GetMember(light, kVxLightTypePoint, &iPoint::attenuation, attenuation);
}
VX_API TVxStatus VxPointLight_SetAttenuation(TVxLightObject light, TVxAttenuationType attenuation) {
    return iFieldData::SetMember(light, kVxLightTypePoint, &iPoint::attenuation, &attenuation);
}
VX_API TVxStatus VxPointLight_GetLocation(TVxLightObject light, Point3D* location) {
    return iFieldData::GetMember(light, kVxLightTypePoint, &iPoint::location, location);
}
VX_API TVxStatus VxPointLight_SetLocation(TVxLightObject light, const Point3D* location) {
    return iFieldData::SetMember(light, kVxLightTypePoint, &iPoint::location, location);
}

using iSpot = iSpotFields;
VX_API TVxLightObject VxSpotLight_New(const TVxSpotLightData* data) {
    // Goes through the internal constructor for its direction check; iNewExported would create the
    // object without one, as the spot leaf uses the plain iLeafNew.
    return EiSceneNew(data, [&] { return EiSpotLight_New(data); });
}
VX_API TVxStatus VxSpotLight_GetData(TVxLightObject light, TVxSpotLightData* data) {
    return iGetRecord<TVxSpotLightData, iSpot>(light, kVxLightTypeSpot, data);
}
// The direction is checked before anything is stored.
VX_API TVxStatus VxSpotLight_SetData(TVxLightObject light, const TVxSpotLightData* data) {
    return EiSceneCallWith(light, kVxLightTypeSpot, data, [&]() -> TVxStatus {
        // Returning here leaves both levels as they were and the light unedited, unlike the
        // directional setter.
        if (!iDirectionUsable(data->direction)) {
            return kVxFailure;
        }
        iStoreRecord<TVxSpotLightData, iSpot>(light, data);
        return EiScene_Edited(light);
    });
}
VX_API TVxStatus VxSpotLight_GetCastShadowsState(TVxLightObject light, TVxBoolean* castsShadows) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::castsShadows, castsShadows);
}
VX_API TVxStatus VxSpotLight_SetCastShadowsState(TVxLightObject light, TVxBoolean castsShadows) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::castsShadows, &castsShadows);
}
VX_API TVxStatus VxSpotLight_GetAttenuation(TVxLightObject light, TVxAttenuationType* attenuation) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::attenuation, attenuation);
}
VX_API TVxStatus VxSpotLight_SetAttenuation(TVxLightObject light, TVxAttenuationType attenuation) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::attenuation, &attenuation);
}
VX_API TVxStatus VxSpotLight_GetLocation(TVxLightObject light, Point3D* location) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::location, location);
}
VX_API TVxStatus VxSpotLight_SetLocation(TVxLightObject light, const Point3D* location) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::location, location);
}
VX_API TVxStatus VxSpotLight_GetDirection(TVxLightObject light, Vector3D* direction) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::direction, direction);
}
// Cannot use iFieldData::SetMember like the other spot setters, because the direction has to be
// tested before it replaces the old one.
VX_API TVxStatus VxSpotLight_SetDirection(TVxLightObject light, const Vector3D* direction) {
    return EiSceneCallWith(light, kVxLightTypeSpot, direction, [&]() -> TVxStatus {
        if (!iDirectionUsable(*direction)) {
            return kVxFailure;
        }
        EiScene_LeafData<iSpot>(light)->direction = *direction;
        return EiScene_Edited(light);
    });
}
VX_API TVxStatus VxSpotLight_GetHotAngle(TVxLightObject light, TVxFloat32* hotAngle) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::hotAngle, hotAngle);
}
// Writes the hot angle alone. The outer angle is a separate field and is not adjusted to match.
VX_API TVxStatus VxSpotLight_SetHotAngle(TVxLightObject light, TVxFloat32 hotAngle) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::hotAngle, &hotAngle);
}
VX_API TVxStatus VxSpotLight_GetOuterAngle(TVxLightObject light, TVxFloat32* outerAngle) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::outerAngle, outerAngle);
}
VX_API TVxStatus VxSpotLight_SetOuterAngle(TVxLightObject light, TVxFloat32 outerAngle) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::outerAngle, &outerAngle);
}
VX_API TVxStatus VxSpotLight_GetFallOff(TVxLightObject light, TVxFallOffType* fallOff) {
    return iFieldData::GetMember(light, kVxLightTypeSpot, &iSpot::fallOff, fallOff);
}
VX_API TVxStatus VxSpotLight_SetFallOff(TVxLightObject light, TVxFallOffType fallOff) {
    return iFieldData::SetMember(light, kVxLightTypeSpot, &iSpot::fallOff, &fallOff);
}
