// Lights and cameras in a metafile. The part every light or camera shares
// goes into the light's or camera's container as an object of its own, only
// when it differs from the defaults, and is read into the parent in place.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

#include <cstring>

namespace {

// The row of None, Linear, Exponential and Cosine in the start-up labels of Label.cpp;
// iFallOff_Read uses it for the fall-off of a spot light.
constexpr TVxUns32 kLabelAttenuation = 15;
// The bits of 1.0f.
constexpr TVxUns32 kOne = 0x3F800000u;

// These three are set by EiCameraParts_RegisterClasses and used by iCamera_Traverse, so
// registration must come before a camera is written.
ObjectClass* gPlacementClass = nullptr;
ObjectClass* gRangeClass = nullptr;
ObjectClass* gViewPortClass = nullptr;

// Copies the bytes, since reading a float through an integer pointer would break the aliasing
// rules.
TVxUns32 iBits(TVxFloat32 value) {
    TVxUns32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Masks off the sign bit, so -0.0 (0x80000000) counts as zero while the smallest denormal does
// not.
bool iIsZero(TVxFloat32 value) {
    return (iBits(value) & 0x7FFFFFFFu) == 0;
}

// Zero matches with either sign; other values must match bit for bit, so a number one step away
// from 1 is not taken for 1.
bool iIs(TVxFloat32 value, TVxFloat32 wanted) {
    return wanted == 0 ? iIsZero(value) : iBits(value) == iBits(wanted);
}

bool iIsPoint(const Point3D& p, TVxFloat32 x, TVxFloat32 y, TVxFloat32 z) {
    return iIs(p.x, x) && iIs(p.y, y) && iIs(p.z, z);
}

// Gives EiMem_Free the form of the delete routine that the view takes along with a record.
void iFree(void* record) {
    EiMem_Free(record);
}

// A heap copy of a record declared as the object's data, freed once written.
template <typename T> TVxStatus iDeclareCopy(const T& record, TVxUns32 size, Object* view) {
    // The copy is sizeof(T) bytes, but size is the length of the data in the file, which differs
    // because the shared light data is left out and attenuation is written as a vector. Once the
    // submission is accepted the copy belongs to the view; if it is refused, it is freed here.
    auto* copy = static_cast<T*>(EiMem_Allocate(sizeof(T)));
    if (copy == nullptr)
        return 0;
    *copy = record;
    if (EiView_SubmitWriteData(view, size, copy, iFree))
        return 1;
    EiMem_Free(copy);
    return 0;
}

// ---------------------------------------------------------------------------
// Light data

const TVxLightData kDefaultLight{kVxTrue, 1, {1, 1, 1}};

// Asks for the private data at the level of the light class, so it serves each kind of light. The
// pointer leads into the object itself, and iLightData_ReadData changes the light through it.
TVxLightData* iLightData(Object* light) {
    return static_cast<TVxLightData*>(
        EiObject_GetPrivate(light, EiObjectHierarchy_FindClassByType(kVxShapeTypeLight)));
}

TVxStatus iLightData_TraverseData(Object* light, const void*, Object* view) {
    const TVxLightData& data = *iLightData(light);
    // These values must stay equal to kDefaultLight: a light at its defaults gets no LightData
    // element, and the readers below build it from that constant. The floats are compared by bits,
    // so any other value, however close, is written.
    if (data.isOn == 1 && iBits(data.brightness) == kOne && iBits(data.color.r) == kOne &&
        iBits(data.color.g) == kOne && iBits(data.color.b) == kOne)
        return 1;
    auto* copy = static_cast<TVxLightData*>(EiMem_Allocate(sizeof(TVxLightData)));
    if (copy == nullptr)
        return 0;
    *copy = data;
    // 20 bytes are 4 for isOn, 4 for brightness and 12 for the color. The class passed is the
    // light class, whose Write row is iLightData_Write.
    if (EiView_SubmitSubObjectData(view, EiObjectHierarchy_FindClassByType(kVxShapeTypeLight), 20, copy,
                                   iFree))
        return 1;
    EiMem_Free(copy);
    return 0;
}

// Runs after the light has been made from kDefaultLight and overwrites its data in place. The
// order isOn, brightness, color must match iLightData_Write.
TVxStatus iLightData_ReadData(Object* parent, TVxFileObject file) {
    if (parent == nullptr || !EiObjectClass_IsType(parent->theClass, kVxShapeTypeLight)) {
        EiError_Post(kVxErrorSubObjectUnattached, "LightData not attached to light");
        return 0;
    }
    TVxLightData* data = iLightData(parent);
    // The label reader delivers a signed integer, so the value goes through a local before it
    // becomes a TVxBoolean.
    TVxInt32 isOn;
    if (!EiLabel_ReadValue(kEiLabelBoolean, &isOn, file))
        return 0;
    data->isOn = TVxBoolean(isOn);
    return EiFloat32_Read(&data->brightness, file) && EiColorRGB_Read(&data->color, file);
}

TVxStatus iLightData_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxLightData*>(record);
    return EiLabel_WriteValue(kEiLabelBoolean, data->isOn, file) && EiComment_Write("isOn", file) &&
           EiFloat32_Write(data->brightness, file) && EiComment_Write("brightness", file) &&
           EiColorRGB_Write(&data->color, file) && EiComment_Write("color", file);
}

// The attenuation of a light as a vector of coefficients.
TVxStatus iAttenuation_Read(TVxAttenuationType* attenuation, TVxFileObject file) {
    // Only which coefficients are nonzero counts, and x is looked at first: (1, 0, 0) and (0.5, 1,
    // 0) both give inverse distance, (0, 1, 0) and (0, 0, 1) give inverse distance squared, and
    // (0, 0, 0) gives none. The magnitudes are not kept, so (0.5, 0, 0) is written back as (1, 0,
    // 0).
    Vector3D v;
    if (!EiVector3D_Read(&v, file))
        return 0;
    *attenuation = !iIsZero(v.x)                    ? kVxAttenuationTypeInverseDistance
                   : !iIsZero(v.y) || !iIsZero(v.z) ? kVxAttenuationTypeInverseDistanceSquared
                                                    : kVxAttenuationTypeNone;
    return 1;
}

TVxStatus iAttenuation_Write(TVxAttenuationType attenuation, TVxFileObject file) {
    // Refuses a type that has no vector, before anything is written for it.
    if (attenuation > kVxAttenuationTypeInverseDistanceSquared) {
        EiError_Post(kVxErrorInvalidParameter, "Unknown attenuation");
        return 0;
    }
    // Type 1 becomes (1, 0, 0), type 2 becomes (0, 1, 0) and type 0 becomes the zero vector, each
    // of which iAttenuation_Read maps back to the same type.
    const Vector3D v{attenuation == 1 ? 1.0f : 0.0f, attenuation == 2 ? 1.0f : 0.0f, 0};
    return EiVector3D_Write(&v, file) && EiComment_Write("attenuation", file);
}

// Leaves the caller's value as it was when the read fails.
TVxStatus iBoolean_Read(TVxBoolean* value, TVxFileObject file) {
    TVxInt32 read;
    if (!EiLabel_ReadValue(kEiLabelBoolean, &read, file))
        return 0;
    *value = TVxBoolean(read);
    return 1;
}

TVxStatus iBoolean_Write(TVxBoolean value, const char* comment, TVxFileObject file) {
    return EiLabel_WriteValue(kEiLabelBoolean, TVxInt32(value), file) && EiComment_Write(comment, file);
}

// ---------------------------------------------------------------------------
// Lights

Object* iAmbient_Read(TVxFileObject) {
    // An ambient light has no fields of its own, so nothing is read here; a LightData element in
    // its container changes the defaults afterwards.
    return EiAmbientLight_New(&kDefaultLight);
}

// Zero bytes for the light itself. Its shared part is submitted by iLightData_TraverseData, listed
// under the light class.
TVxStatus iAmbient_Traverse(Object*, const void*, Object* view) {
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
}

Object* iPoint_Read(TVxFileObject file) {
    // The shared part starts as kDefaultLight because the file holds it apart, in a LightData
    // element that may be missing.
    TVxPointLightData light{kDefaultLight, 0, 0, {}};
    if (!EiPoint3D_Read(&light.location, file) || !iAttenuation_Read(&light.attenuation, file) ||
        !iBoolean_Read(&light.castsShadows, file))
        return nullptr;
    return EiPointLight_New(&light);
}

TVxStatus iPoint_Traverse(Object* light, const void*, Object* view) {
    TVxPointLightData data{};
    // 28 bytes are the location (12), the attenuation as a vector (12) and castsShadows (4). The
    // count must follow what iPoint_Write puts out, not the size of the struct.
    return VxPointLight_GetData(light, &data) && iDeclareCopy(data, 28, view);
}

// The fields go out in the order iPoint_Read takes them; a binary file has no names to tell them
// apart.
TVxStatus iPoint_Write(const void* record, TVxFileObject file) {
    const auto* light = static_cast<const TVxPointLightData*>(record);
    return EiPoint3D_Write(&light->location, file) && EiComment_Write("location", file) &&
           iAttenuation_Write(light->attenuation, file) &&
           iBoolean_Write(light->castsShadows, "castsShadows", file);
}

// The direction comes before castsShadows, as iDirectional_Write puts them, and the shared part
// again starts from kDefaultLight.
Object* iDirectional_Read(TVxFileObject file) {
    TVxDirectionalLightData light{kDefaultLight, 0, {}};
    if (!EiVector3D_Read(&light.direction, file) || !iBoolean_Read(&light.castsShadows, file))
        return nullptr;
    return EiDirectionalLight_New(&light);
}

TVxStatus iDirectional_Traverse(Object* light, const void*, Object* view) {
    TVxDirectionalLightData data{};
    // 16 bytes are the direction (12) and castsShadows (4).
    return VxDirectionalLight_GetData(light, &data) && iDeclareCopy(data, 16, view);
}

TVxStatus iDirectional_Write(const void* record, TVxFileObject file) {
    const auto* light = static_cast<const TVxDirectionalLightData*>(record);
    return EiVector3D_Write(&light->direction, file) && EiComment_Write("direction", file) &&
           iBoolean_Write(light->castsShadows, "castsShadows", file);
}

// The fall-off goes out as a number, whatever value a binary file gave it;
// in text that number is read back as it stands, and a name of the
// attenuation labels as its value.
TVxStatus iFallOff_Read(TVxInt32* fallOff, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text) {
        // The first character after the blanks decides the form: a digit starts a number, anything
        // else is left to the label reader. So "2" and "Exponential" both give 2.
        const TVxUns8 next = EiText_SkipBlanks(data->storage);
        if (next >= '0' && next <= '9') {
            TVxUns32 value = 0;
            if (!EiUns32_Read(&value, file))
                return 0;
            *fallOff = TVxInt32(value);
            return 1;
        }
    }
    // Binary files come here directly, as does a word in a text file.
    return EiLabel_ReadValue(kLabelAttenuation, fallOff, file);
}

// castsShadows comes before the attenuation here, the reverse of a point light, so the two readers
// cannot share that part. The order must match iSpot_Write.
Object* iSpot_Read(TVxFileObject file) {
    TVxSpotLightData light{kDefaultLight, 0, 0, {}, {}, 0, 0, 0};
    TVxInt32 fallOff;
    if (!EiPoint3D_Read(&light.location, file) || !EiVector3D_Read(&light.direction, file) ||
        !iBoolean_Read(&light.castsShadows, file) || !iAttenuation_Read(&light.attenuation, file) ||
        !EiFloat32_Read(&light.hotAngle, file) || !EiFloat32_Read(&light.outerAngle, file) ||
        !iFallOff_Read(&fallOff, file))
        return nullptr;
    // Read as a plain integer and converted only now, since iFallOff_Read fills a TVxInt32.
    light.fallOff = TVxFallOffType(fallOff);
    return EiSpotLight_New(&light);
}

TVxStatus iSpot_Traverse(Object* light, const void*, Object* view) {
    TVxSpotLightData data{};
    // 52 bytes are the location and direction (24), castsShadows (4), the attenuation vector (12),
    // the two angles (8) and the fall-off (4).
    return VxSpotLight_GetData(light, &data) && iDeclareCopy(data, 52, view);
}

// The fall-off is written as an unsigned number and not as a label, which is why iFallOff_Read
// accepts digits in text.
TVxStatus iSpot_Write(const void* record, TVxFileObject file) {
    const auto* light = static_cast<const TVxSpotLightData*>(record);
    return EiPoint3D_Write(&light->location, file) && EiComment_Write("location", file) &&
           EiVector3D_Write(&light->direction, file) && EiComment_Write("direction", file) &&
           iBoolean_Write(light->castsShadows, "castsShadowns", file) &&
           iAttenuation_Write(light->attenuation, file) && EiFloat32_Write(light->hotAngle, file) &&
           EiComment_Write("hotAngle", file) && EiFloat32_Write(light->outerAngle, file) &&
           EiComment_Write("outerAngle", file) && EiUns32_Write(light->fallOff, file) &&
           EiComment_Write("fallOff", file);
}

// ---------------------------------------------------------------------------
// Cameras

// A camera written without a CameraViewPort shows the whole projected
// square: the view port whose upper left corner is (-1, 1), 2 wide and 2
// high, as the camera class takes it (an origin of (-1, -1) would show the
// square below the view, an empty picture).
const TVxCameraData kDefaultCamera{
    {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1.0f / 8388608.0f, 3.40282347e+38f}, {{-1, 1}, 2, 2}};

// Puts in the defaults for placement, range and view port before the camera is made.
// CameraPlacement, CameraRange and CameraViewPort elements found in its container then replace
// them one by one, so these defaults must be the ones iCamera_Traverse leaves out.
template <typename T> Object* iCamera_Make(T* record, Object* (*make)(const T*)) {
    record->cameraData = kDefaultCamera;
    return make(record);
}

// A failed read returns null before any camera is made, here and in the two readers below.
Object* iViewAngle_Read(TVxFileObject file) {
    TVxViewAngleAspectCameraData camera{};
    if (!EiFloat32_Read(&camera.fov, file) || !EiFloat32_Read(&camera.aspectRatioXToY, file))
        return nullptr;
    return iCamera_Make(&camera, EiViewAngleAspectCamera_New);
}

// The file order is left, top, right, bottom. iCamera_Write puts out the floats as they lie in the
// record, so the members of the struct must be declared in this same order.
Object* iOrthographic_Read(TVxFileObject file) {
    TVxOrthographicCameraData camera{};
    if (!EiFloat32_Read(&camera.left, file) || !EiFloat32_Read(&camera.top, file) ||
        !EiFloat32_Read(&camera.right, file) || !EiFloat32_Read(&camera.bottom, file))
        return nullptr;
    return iCamera_Make(&camera, EiOrthographicCamera_New);
}

// Takes five floats: the plane's distance, its half width and half height, then its center. The
// count must agree with iViewPlane_Traverse and with iCamera_Write<5>.
Object* iViewPlane_Read(TVxFileObject file) {
    TVxViewPlaneCameraData camera{};
    if (!EiFloat32_Read(&camera.viewPlane, file) || !EiFloat32_Read(&camera.halfWidthAtViewPlane, file) ||
        !EiFloat32_Read(&camera.halfHeightAtViewPlane, file) ||
        !EiFloat32_Read(&camera.horizontalCenterAtViewPlane, file) ||
        !EiFloat32_Read(&camera.verticalCenterAtViewPlane, file))
        return nullptr;
    return iCamera_Make(&camera, EiViewPlaneCamera_New);
}

// The camera's own floats after its shared data, then the shared parts
// that differ from their defaults.
TVxStatus iCamera_Traverse(TVxUns32 floats, const void* record, Object* view) {
    // The cast relies on the shared camera data being the first member of each camera record.
    const auto* camera = static_cast<const TVxCameraData*>(record);
    // Four bytes for each float, so a view plane camera declares 5 * 4 = 20. The record is lent
    // and not copied, with no delete routine, so it must stay in place until it is written; the
    // same goes for the parts below.
    if (!EiView_SubmitWriteData(view, 4 * floats, record, nullptr))
        return 0;
    const TVxCameraPlacement& p = camera->placement;
    // The default looks from (0, 0, 1) at the origin with y up; a zero of either sign matches. 36
    // bytes are three triples of floats.
    if (!(iIsPoint(p.cameraLocation, 0, 0, 1) && iIsPoint(p.pointOfInterest, 0, 0, 0) &&
          iIs(p.upVector.x, 0) && iIs(p.upVector.y, 1) && iIs(p.upVector.z, 0)) &&
        !EiView_SubmitSubObjectData(view, gPlacementClass, 36, &camera->placement, nullptr))
        return 0;
    // Positive floats sort like their bits, so integers can be compared. 0x34000000 is 2 to the
    // power -23, the default hither. The signed test also passes zero and values with the sign bit
    // set, and the yon test passes the largest float and infinity. A hither of 0 is therefore left
    // out and reads back as the default, while a range of 0.1 to 1000 is written.
    if (!(TVxInt32(iBits(camera->range.hither)) <= 0x34000000 && iBits(camera->range.yon) >= 0x7F7FFFFFu) &&
        !EiView_SubmitSubObjectData(view, gRangeClass, 8, &camera->range, nullptr))
        return 0;
    const TVxCameraViewPort& v = camera->viewPort;
    // The patterns are -1, 1, 2 and 2, the view port of kDefaultCamera, and they must match
    // exactly. 16 bytes are its four floats.
    if (!(iBits(v.origin.x) == 0xBF800000u && iBits(v.origin.y) == 0x3F800000u &&
          iBits(v.width) == 0x40000000u && iBits(v.height) == 0x40000000u) &&
        !EiView_SubmitSubObjectData(view, gViewPortClass, 16, &camera->viewPort, nullptr))
        return 0;
    return 1;
}

// The count passed here and in the next two functions must equal the template argument of
// iCamera_Write for the same camera type, since one declares the size and the other writes the
// data.
TVxStatus iViewAngle_Traverse(Object*, const void* record, Object* view) {
    return iCamera_Traverse(2, record, view);
}
TVxStatus iOrthographic_Traverse(Object*, const void* record, Object* view) {
    return iCamera_Traverse(4, record, view);
}
TVxStatus iViewPlane_Traverse(Object*, const void* record, Object* view) {
    return iCamera_Traverse(5, record, view);
}

// The floats that follow the shared data of a camera record.
template <TVxUns32 kFloats> TVxStatus iCamera_Write(const void* record, TVxFileObject file) {
    // The camera's own floats must follow the shared data directly and lie next to each other; a
    // member of another size placed among them would shift the rest.
    const auto* floats =
        reinterpret_cast<const TVxFloat32*>(static_cast<const char*>(record) + sizeof(TVxCameraData));
    for (TVxUns32 i = 0; i < kFloats; ++i)
        if (!EiFloat32_Write(floats[i], file))
            return 0;
    return 1;
}

// Camera parts: read into the camera they are found with.
bool iIsCamera(Object* parent, const char* refusal) {
    // Tests for null before looking at the class, so a part found with no parent is refused with
    // the caller's message.
    if (parent != nullptr && EiObjectClass_IsType(parent->theClass, kVxShapeTypeCamera))
        return true;
    EiError_Post(kVxErrorSubObjectUnattached, refusal);
    return false;
}

TVxStatus iPlacement_ReadData(Object* parent, TVxFileObject file) {
    if (!iIsCamera(parent, "Camera Placement not attached to camera!"))
        return 0;
    TVxCameraPlacement placement;
    // The chain sets the placement last, after all three fields have been read, so a failed read
    // leaves the camera with the placement it had. The range and view port readers work in the
    // same way.
    return EiPoint3D_Read(&placement.cameraLocation, file) &&
           EiPoint3D_Read(&placement.pointOfInterest, file) && EiVector3D_Read(&placement.upVector, file) &&
           VxCamera_SetPlacement(parent, &placement);
}

// Location, point of interest and up vector, in the order iPlacement_ReadData expects.
TVxStatus iPlacement_Write(const void* record, TVxFileObject file) {
    const auto* placement = static_cast<const TVxCameraPlacement*>(record);
    return EiPoint3D_Write(&placement->cameraLocation, file) && EiComment_Write("location", file) &&
           EiPoint3D_Write(&placement->pointOfInterest, file) && EiComment_Write("point of interest", file) &&
           EiVector3D_Write(&placement->upVector, file) && EiComment_Write("up vector", file);
}

// Hither comes before yon, as iRange_Write puts them; both must be read before VxCamera_SetRange
// is called.
TVxStatus iRange_ReadData(Object* parent, TVxFileObject file) {
    if (!iIsCamera(parent, "Camera Range not attached to camera!"))
        return 0;
    TVxCameraRange range;
    return EiFloat32_Read(&range.hither, file) && EiFloat32_Read(&range.yon, file) &&
           VxCamera_SetRange(parent, &range);
}

TVxStatus iRange_Write(const void* record, TVxFileObject file) {
    const auto* range = static_cast<const TVxCameraRange*>(record);
    return EiFloat32_Write(range->hither, file) && EiFloat32_Write(range->yon, file);
}

TVxStatus iViewPort_ReadData(Object* parent, TVxFileObject file) {
    if (!iIsCamera(parent, "Camera ViewPort not attached to camera!"))
        return 0;
    TVxCameraViewPort port;
    // The origin is the upper left corner, followed by the width and the height.
    return EiPoint2D_Read(&port.origin, file) && EiFloat32_Read(&port.width, file) &&
           EiFloat32_Read(&port.height, file) && VxCamera_SetViewPort(parent, &port);
}

// Writes two floats for the origin and one each for width and height, the 16 bytes
// iCamera_Traverse declares.
TVxStatus iViewPort_Write(const void* record, TVxFileObject file) {
    const auto* port = static_cast<const TVxCameraViewPort*>(record);
    return EiPoint2D_Write(&port->origin, file) && EiFloat32_Write(port->width, file) &&
           EiFloat32_Write(port->height, file);
}

// The two methods are template arguments, so each part gets its own handler from one body. There
// is no Traverse method, as iCamera_Traverse submits the parts with their data at hand.
template <EiReadDataMethod kRead, EiWriteMethod kWrite>
TVxFunctionPointer iPart_MetaHandler(TVxMethodType method) {
    return method == kEiMethodTypeReadData ? EiMethod_From(kRead)
           : method == kEiMethodTypeWrite  ? EiMethod_From(kWrite)
                                           : nullptr;
}

// The light class has the rows for the shared light data, and each kind of light has rows for its
// own fields. Ambient has no Write row because it submits zero bytes. The camera parts are missing
// here since their classes carry their own handlers.
const EiFormatMethod kFormats[] = {
    {kVxShapeTypeLight, kEiMethodTypeReadData, EiMethod_From(iLightData_ReadData)},
    {kVxShapeTypeLight, kEiMethodTypeTraverseData, EiMethod_From(iLightData_TraverseData)},
    {kVxShapeTypeLight, kEiMethodTypeWrite, EiMethod_From(iLightData_Write)},
    {kVxLightTypeAmbient, kEiMethodTypeRead, EiMethod_From(iAmbient_Read)},
    {kVxLightTypeAmbient, kEiMethodTypeTraverse, EiMethod_From(iAmbient_Traverse)},
    {kVxLightTypePoint, kEiMethodTypeRead, EiMethod_From(iPoint_Read)},
    {kVxLightTypePoint, kEiMethodTypeTraverse, EiMethod_From(iPoint_Traverse)},
    {kVxLightTypePoint, kEiMethodTypeWrite, EiMethod_From(iPoint_Write)},
    {kVxLightTypeDirectional, kEiMethodTypeRead, EiMethod_From(iDirectional_Read)},
    {kVxLightTypeDirectional, kEiMethodTypeTraverse, EiMethod_From(iDirectional_Traverse)},
    {kVxLightTypeDirectional, kEiMethodTypeWrite, EiMethod_From(iDirectional_Write)},
    {kVxLightTypeSpot, kEiMethodTypeRead, EiMethod_From(iSpot_Read)},
    {kVxLightTypeSpot, kEiMethodTypeTraverse, EiMethod_From(iSpot_Traverse)},
    {kVxLightTypeSpot, kEiMethodTypeWrite, EiMethod_From(iSpot_Write)},
    {kVxCameraTypeViewAngleAspect, kEiMethodTypeRead, EiMethod_From(iViewAngle_Read)},
    {kVxCameraTypeViewAngleAspect, kEiMethodTypeTraverse, EiMethod_From(iViewAngle_Traverse)},
    {kVxCameraTypeViewAngleAspect, kEiMethodTypeWrite, EiMethod_From(iCamera_Write<2>)},
    {kVxCameraTypeOrthographic, kEiMethodTypeRead, EiMethod_From(iOrthographic_Read)},
    {kVxCameraTypeOrthographic, kEiMethodTypeTraverse, EiMethod_From(iOrthographic_Traverse)},
    {kVxCameraTypeOrthographic, kEiMethodTypeWrite, EiMethod_From(iCamera_Write<4>)},
    {kVxCameraTypeViewPlane, kEiMethodTypeRead, EiMethod_From(iViewPlane_Read)},
    {kVxCameraTypeViewPlane, kEiMethodTypeTraverse, EiMethod_From(iViewPlane_Traverse)},
    {kVxCameraTypeViewPlane, kEiMethodTypeWrite, EiMethod_From(iCamera_Write<5>)},
};

} // namespace

TVxFunctionPointer EiLightCameraFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kFormats, type, method);
}

TVxStatus EiCameraParts_RegisterClasses() {
    // Registers each part under the metafile data type, with neither a parent-specific setup nor
    // instance data; the parts differ in type code, name and handler.
    const auto reg = [](TVxObjectType type, const char* name, TVxMetaHandler handler) {
        return EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, type, name, handler, nullptr,
                                                     0, 0);
    };
    // The registrations run in order and stop at the first that returns null, so the class
    // pointers after it stay unset and the call returns 0.
    return (gPlacementClass = reg(VxFourCC("cmpl"), "CameraPlacement",
                                  iPart_MetaHandler<iPlacement_ReadData, iPlacement_Write>)) != nullptr &&
           (gRangeClass = reg(VxFourCC("cmrg"), "CameraRange",
                              iPart_MetaHandler<iRange_ReadData, iRange_Write>)) != nullptr &&
           (gViewPortClass = reg(VxFourCC("cmvp"), "CameraViewPort",
                                 iPart_MetaHandler<iViewPort_ReadData, iViewPort_Write>)) != nullptr;
}
