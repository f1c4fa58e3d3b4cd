// Public interface of the Vexel 3D scene library: the basic value types, the
// status convention, the error, warning and notice codes, and the exported
// functions of the core (errors, start-up, class queries, objects, shared
// objects). Plain functions over opaque handles; every exported function
// returns 1/0, a value, or an object that is null on failure.
//
// The public headers are C as well as C++: a C host sees the same records,
// constants and functions. Constants are anonymous enums of the given type
// in C++ (VX_ENUM_TYPE) and plain int enums in C, with the same values.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define VX_EXTERN_C extern "C"
#define VX_ENUM_TYPE(type) : type
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#define VX_EXTERN_C extern
#define VX_ENUM_TYPE(type)
#endif

#define VX_EXPORT __attribute__((visibility("default")))
#define VX_API VX_EXTERN_C VX_EXPORT

// ---------------------------------------------------------------------------
// Basic types

typedef int8_t TVxInt8;
typedef uint8_t TVxUns8;
typedef int16_t TVxInt16;
typedef uint16_t TVxUns16;
typedef int32_t TVxInt32;
typedef uint32_t TVxUns32;
typedef int64_t TVxInt64;
typedef uint64_t TVxUns64;
typedef float TVxFloat32;
typedef double TVxFloat64;

// Status results: 1 success, 0 failure.
typedef TVxInt32 TVxStatus;
enum VX_ENUM_TYPE(TVxInt32) { kVxFailure = 0, kVxSuccess = 1 };

typedef TVxInt32 TVxBoolean;
enum VX_ENUM_TYPE(TVxInt32) { kVxFalse = 0, kVxTrue = 1 };

// Class types and method codes: four characters, the first in the most
// significant byte; classes registered by extensions get negative types.
typedef TVxInt32 TVxObjectType;
typedef TVxInt32 TVxMethodType;
typedef TVxInt32 TVxElementType;

#define VX_FOURCC(a, b, c, d)                                                                                \
    ((TVxInt32)(((TVxUns32)(TVxUns8)(a) << 24) | ((TVxUns32)(TVxUns8)(b) << 16) |                            \
                ((TVxUns32)(TVxUns8)(c) << 8) | (TVxUns32)(TVxUns8)(d)))

#ifdef __cplusplus
// The same code from a four-character string: VxFourCC("grup").
constexpr TVxInt32 VxFourCC(const char (&code)[5]) {
    return VX_FOURCC(code[0], code[1], code[2], code[3]);
}
#endif

enum VX_ENUM_TYPE(TVxObjectType) {
    kVxObjectTypeInvalid = 0,
    kVxObjectTypeElement = VX_FOURCC('e', 'l', 'm', 'n'),
    kVxObjectTypeMetafileData = VX_FOURCC('m', 't', 'f', 'l'),
    kVxObjectTypePick = VX_FOURCC('p', 'i', 'c', 'k'),
    kVxObjectTypeShared = VX_FOURCC('s', 'h', 'r', 'd'),
    kVxObjectTypeView = VX_FOURCC('v', 'i', 'e', 'w'),
};

// Opaque handles. An Object is one block: its class pointer followed by the
// instance data of every level of its class path.
typedef struct Object* TVxObject;
typedef struct ObjectClass* TVxObjectClass;
typedef TVxObject TVxSharedObject;

// ---------------------------------------------------------------------------
// Error, warning and notice codes

typedef TVxInt32 TVxError;
enum VX_ENUM_TYPE(TVxError) {
    kVxErrorNone = 0,
    kVxErrorInternalError = -28500,
    kVxErrorUnsupportedCase = -28499,
    kVxErrorNotInitialized = -28490,
    kVxErrorAlreadyShuttingDown = -28489,
    kVxErrorUnsupportedFunctionality = -28488,
    kVxErrorClassReplacementLost = -28487,
    kVxErrorUnixError = -28486,
    kVxErrorNoRasterContext = -28485,
    kVxErrorReservedChannel = -28484,
    kVxErrorClassStillReferenced = -28483,
    kVxErrorOutOfMemory = -28482,
    kVxErrorNullParameter = -28481,
    kVxErrorValueNotComputable = -28480,
    kVxErrorInvalidParameter = -28479,
    kVxErrorNotAllocatedByLibrary = -28478,
    kVxErrorZeroLengthVector = -28475,
    kVxErrorInvalidObject = -28474,
    kVxErrorInvalidObjectClass = -28473,
    kVxErrorInvalidObjectType = -28472,
    kVxErrorInvalidObjectName = -28471,
    kVxErrorObjectClassInUse = -28470,
    kVxErrorAccessRestricted = -28469,
    kVxErrorMetaHandlerRequired = -28467,
    kVxErrorNeedSubclassNotSibling = -28466,
    kVxErrorUnknownElementType = -28465,
    kVxErrorNotSupported = -28464,
    kVxErrorFileCannotOpen = -28458,
    kVxErrorStorageIOFailed = -28457,
    kVxErrorFileCancelled = -28456,
    kVxErrorNoFileHeader = -28455,
    kVxErrorTextParse = -28454,
    kVxErrorInvalidFileData = -28452,
    kVxErrorObjectMisplaced = -28451,
    kVxErrorSubObjectUnattached = -28450,
    kVxErrorUnresolvableReference = -28449,
    kVxErrorStorageDataUnavailable = -28447,
    kVxErrorStorageAlreadyOpen = -28446,
    kVxErrorStorageNotOpen = -28445,
    kVxErrorStorageInUse = -28444,
    kVxErrorFileNotOpen = -28442,
    kVxErrorWriteLoopInProgress = -28440,
    kVxErrorWriteLoopNotStarted = -28439,
    kVxErrorFileClosedInWriteLoop = -28438,
    kVxErrorNotInReadMethod = -28437,
    kVxErrorNotInWriteMethod = -28436,
    kVxErrorFileNotOpenForWriting = -28433,
    kVxErrorWriteBeyondObjectSize = -28431,
    kVxErrorObjectDataNotFullyUsed = -28430,
    kVxErrorContainerEndNotTested = -28429,
    kVxErrorReadBeyondObjectData = -28428,
    kVxErrorSubObjectIncomplete = -28426,
    kVxErrorStringTooLong = -28425,
    kVxErrorLabelRegisteredTwice = -28423,
    kVxErrorGroupsStillOpen = -28421,
    kVxErrorIOVersionRegisteredTwice = -28420,
    kVxErrorViewNotInLoop = -28419,
    kVxErrorViewChangedInLoop = -28418,
    kVxErrorRendererMissing = -28417,
    kVxErrorCameraNotSet = -28413,
    kVxErrorDrawContextMissing = -28412,
    kVxErrorInvalidDrawContextPane = -28407,
    kVxErrorStackUnderflow = -28406,
    kVxErrorInvalidGroupPosition = -28399,
    kVxErrorGroupRejectsObject = -28398,
    kVxErrorOrderedGroupViolated = -28397,
    kVxErrorNotACString = -28395,
    kVxErrorAttributeTypeNone = -28393,
    kVxErrorDrawContextDeviceUnavailable = -28389,
    kVxErrorDrawContextTargetInvalid = -28388,
    kVxErrorControllerCoreFailed = -28387,
    kVxErrorTrackerCoreFailed = -28386,
    kVxErrorWindowsError = -28385,
    kVxErrorClassHasChildren = -28384,
    kVxErrorClassHasObservers = -28383,
    kVxErrorClassHasInstances = -28382,
    kVxErrorPickPathAllocation = -28381,
};

typedef TVxInt32 TVxWarning;
enum VX_ENUM_TYPE(TVxWarning) {
    kVxWarningNone = 0,
    kVxWarningInternalInconsistency = -28300,
    kVxWarningNoDuplicateMethod = -28299,
    kVxWarningObjectNotDrawable = -28298,
    kVxWarningUnknownElementType = -28295,
    kVxWarningUnexpectedObjectSkipped = -28290,
    kVxWarningOddHexDigits = -28289,
    kVxWarningNoPlaceForUnknown = -28288,
    kVxWarningListCountWrong = -28287,
    kVxWarningUnbalancedGroups = -28285,
    kVxWarningTOCMismatch = -28284,
    kVxWarningInvalidReference = -28283,
    kVxWarningNoAttachMethod = -28282,
    kVxWarningListCountMismatch = -28281,
    kVxWarningObjectSkipped = -28280,
    kVxWarningCannotBackPatch = -28279,
    kVxWarningFilePointerRedefined = -28278,
    kVxWarningStringTooLong = -28277,
    kVxWarningImmediate = -28276,
    kVxWarningPossibleLeak = -28275,
    kVxWarningViewInUse = -28274,
    kVxWarningNonInvertibleMatrix = -28273,
    kVxWarningZeroQuaternion = -28272,
    kVxWarningUnsupportedPixelType = -28271,
    kVxWarningPickRectOutsidePane = -28269,
    kVxWarningValueCorrected = -28266,
    kVxWarningRegistrationRefused = -28264,
    kVxWarningSameClassVersion = -28263,
    kVxWarningNewerClassVersion = -28262,
    kVxWarningPutInSetNotGroup = -28261,
};

// No notice codes exist; the type keeps the channel's interface complete.
typedef TVxInt32 TVxNotice;
enum VX_ENUM_TYPE(TVxNotice) { kVxNoticeNone = 0 };

// A handler hears (first code, last code, handler data) once per outermost
// call in which its channel received a post.
typedef void (*TVxErrorMethod)(TVxInt32 firstCode, TVxInt32 lastCode, TVxInt32 handlerData);
typedef TVxErrorMethod TVxWarningMethod;
typedef TVxErrorMethod TVxNoticeMethod;

// ---------------------------------------------------------------------------
// Errors, warnings and notices

VX_API TVxStatus VxError_Register(TVxErrorMethod handler, TVxInt32 handlerData);
VX_API TVxStatus VxWarning_Register(TVxWarningMethod handler, TVxInt32 handlerData);
VX_API TVxStatus VxNotice_Register(TVxNoticeMethod handler, TVxInt32 handlerData);
// Last code of the channel (0 when none); the first through firstCode.
VX_API TVxError VxError_Get(TVxError* firstCode);
VX_API TVxWarning VxWarning_Get(TVxWarning* firstCode);
VX_API TVxNotice VxNotice_Get(TVxNotice* firstCode);
VX_API TVxBoolean VxError_IsFatalError(TVxError code);
// The text posted with the channel's last code ("" when none), so that a
// host can say why a call failed; it lasts until the channel is cleared.
VX_API const char* VxError_GetText(void);
VX_API const char* VxWarning_GetText(void);
// A host's own warning on the library's channel, for what it drops of a
// file or a scene; its handler runs as for the library's warnings.
VX_API void VxWarning_Post(TVxWarning code, const char* text);

// ---------------------------------------------------------------------------
// Start-up, shut-down and version

VX_API TVxStatus VxInitialize(void);
VX_API TVxBoolean VxIsInitialized(void);
VX_API TVxStatus VxExit(void);
VX_API TVxStatus VxGetVersion(TVxUns32* majorVersion, TVxUns32* minorVersion);
VX_API TVxStatus VxGetReleaseVersion(TVxUns32* releaseVersion);

// ---------------------------------------------------------------------------
// Class hierarchy queries

// The class names of the library are at most this long.
enum VX_ENUM_TYPE(TVxUns32) { kVxClassNameMaxLength = 1024 };

typedef struct TVxSubClassData {
    TVxUns32 numClasses;
    TVxObjectType* classTypes;
} TVxSubClassData;

VX_API TVxBoolean VxObjectHierarchy_IsTypeRegistered(TVxObjectType type);
VX_API TVxBoolean VxObjectHierarchy_IsNameRegistered(const char* name);
VX_API TVxStatus VxObjectHierarchy_GetTypeFromString(const char* name, TVxObjectType* type);
// The buffer must hold kVxClassNameMaxLength + 1 bytes.
VX_API TVxStatus VxObjectHierarchy_GetStringFromType(TVxObjectType type, char* buffer);
VX_API TVxStatus VxObjectHierarchy_GetSubClassData(TVxObjectType type, TVxSubClassData* data);
VX_API TVxStatus VxObjectHierarchy_EmptySubClassData(TVxSubClassData* data);
VX_API TVxStatus VxObjectClass_Unregister(TVxObjectClass objectClass);

// ---------------------------------------------------------------------------
// Objects

VX_API TVxStatus VxObject_Dispose(TVxObject object);
VX_API TVxObject VxObject_Duplicate(TVxObject object);
VX_API TVxBoolean VxObject_IsDrawable(TVxObject object);
VX_API TVxBoolean VxObject_IsWritable(TVxObject object, TVxObject file);
VX_API TVxObjectType VxObject_GetType(TVxObject object);
VX_API TVxObjectType VxObject_GetLeafType(TVxObject object);
VX_API TVxBoolean VxObject_IsType(TVxObject object, TVxObjectType type);

// ---------------------------------------------------------------------------
// Shared objects

VX_API TVxSharedObject VxShared_GetReference(TVxSharedObject object);
VX_API TVxBoolean VxShared_IsReferenced(TVxSharedObject object);
VX_API TVxUns32 VxShared_GetEditIndex(TVxSharedObject object);
VX_API TVxStatus VxShared_Edited(TVxSharedObject object);
VX_API TVxObjectType VxShared_GetType(TVxSharedObject object);
VX_API TVxStatus VxShared_ClearEditTracking(TVxSharedObject object);
VX_API TVxBoolean VxShared_GetEditTrackingState(TVxSharedObject object);

// The value types and their mathematics.
#include "lib3d/core/math/VxMath.h"

// ---------------------------------------------------------------------------
// Sets and elements, attribute sets, shapes and strings; shaders, textures
// and image records; styles

typedef TVxSharedObject TVxSetObject;
typedef TVxSharedObject TVxAttributeSet;
typedef TVxSharedObject TVxShapeObject;
typedef TVxSharedObject TVxStringObject;
typedef TVxSharedObject TVxShaderObject;
typedef TVxSharedObject TVxTextureObject;
typedef TVxSharedObject TVxStorageObject;
typedef TVxSharedObject TVxStyleObject;
typedef TVxObject TVxViewObject;
typedef TVxInt32 TVxAttributeType;

#include "lib3d/core/VxSet.h"
#include "lib3d/core/VxShader.h"
#include "lib3d/core/VxStyle.h"

// The geometry classes and their public data records.
#include "lib3d/geometry/VxGeometry.h"

// Transforms, lights, cameras, groups and display groups.
#include "lib3d/core/VxScene.h"

// Views and their loops, renderers and draw contexts.
#include "lib3d/view/VxView.h"
