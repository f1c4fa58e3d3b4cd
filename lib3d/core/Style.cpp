// Style and its ten classes: each holds one small value that a submit makes
// the view's current value for its class until the view state is popped.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiStyle.h"
#include "lib3d/core/math/VxMath.h"

#include <cstring>

namespace {

// One reference owned by this file. iOnSetClassAdded fills it and iDropDefaultSet releases it;
// while it is null, views start with no highlight set.
Object* gDefaultHighlightSet = nullptr;

// One style class: its type, name, value and the value a view starts with.
template <typename V, TVxObjectType kT> struct iKind {
    using Value = V;
    static constexpr TVxObjectType kType = kT;
    // Each kind derives from its own instantiation of iKind, because the type constants differ, so
    // each has a separate class pointer. iRegister sets it, and iValue depends on it to find the
    // value inside an object.
    static inline ObjectClass* theClass = nullptr;
};

struct iBackfacing : iKind<TVxBackfacingStyle, kVxStyleTypeBackfacing> {
    static constexpr const char* kName = "BackfacingStyle";
    static Value Default() { return kVxBackfacingStyleBoth; }
};
struct iSubdivision : iKind<SubdivisionStyleData, kVxStyleTypeSubdivision> {
    static constexpr const char* kName = "SubdivisionStyle";
    static Value Default() { return {kVxSubdivisionMethodScreenSpace, 20.0f, 20.0f}; }
};
// There is no Default here because the view slot is filled by iHighlightState_Init, which must
// take a counted reference; iValue_StateInit is not instantiated for this kind.
struct iHighlight : iKind<Object*, kVxStyleTypeHighlight> {
    static constexpr const char* kName = "HighlightStyle";
};
struct iPickID : iKind<TVxUns32, kVxStyleTypePickID> {
    static constexpr const char* kName = "PickIDStyle";
    static Value Default() { return 0; }
};
struct iPickParts : iKind<TVxPickParts, kVxStyleTypePickParts> {
    static constexpr const char* kName = "PickPartsStyle";
    static Value Default() { return kVxPickPartsObject; }
};
struct iReceiveShadows : iKind<TVxBoolean, kVxStyleTypeReceiveShadows> {
    static constexpr const char* kName = "ReceiveShadowsStyle";
    static Value Default() { return kVxTrue; }
};
struct iFill : iKind<TVxFillStyle, kVxStyleTypeFill> {
    static constexpr const char* kName = "FillStyle";
    static Value Default() { return kVxFillStyleFilled; }
};
struct iInterpolation : iKind<TVxInterpolationStyle, kVxStyleTypeInterpolation> {
    static constexpr const char* kName = "InterpolationStyle";
    static Value Default() { return kVxInterpolationStyleNone; }
};
struct iOrientation : iKind<TVxOrientationStyle, kVxStyleTypeOrientation> {
    static constexpr const char* kName = "OrientationStyle";
    static Value Default() { return kVxOrientationStyleCounterClockwise; }
};
struct iAntiAlias : iKind<AntiAliasStyleData, kVxStyleTypeAntiAlias> {
    static constexpr const char* kName = "AntiAliasStyle";
    static Value Default() { return {0, kVxAntiAliasModeMaskEdges | kVxAntiAliasModeMaskFilled, 0.5f}; }
};

// Gives the address of the value inside the style, so a write through it changes the style itself.
// The cast trusts the caller: the object must already be known to be of kind K, and K must be
// registered.
template <typename K> typename K::Value* iValue(Object* style) {
    return static_cast<typename K::Value*>(EiObject_GetPrivate(style, K::theClass));
}

// ---------------------------------------------------------------------------
// Methods of the value styles

template <typename K> TVxStatus iValue_New(TVxObject /*object*/, void* privateData, const void* initData) {
    // Without init data the style gets a value-initialised value, not K::Default(), which serves
    // the view state alone. A ReceiveShadows style made that way holds zero, although a view
    // starts with kVxTrue.
    const typename K::Value value =
        initData != nullptr ? *static_cast<const typename K::Value*>(initData) : typename K::Value{};
    // The private block has exactly this size, because iRegister asks for sizeof(K::Value).
    // Copying bytes needs a value type that is trivially copyable, so a new kind that owns
    // something needs its own methods, as HighlightStyle has.
    memcpy(privateData, &value, sizeof(value));
    return kVxSuccess;
}

// A byte copy is enough because these values own nothing. HighlightStyle holds a counted reference
// and so uses iHighlight_Duplicate instead.
template <typename K>
TVxStatus iValue_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                           void* toPrivate) {
    memcpy(toPrivate, fromPrivate, sizeof(typename K::Value));
    return kVxSuccess;
}

// Returns the address of the stored value rather than a copy. That is the same form of data
// iSubmit hands to the view, so a submitted object and a directly submitted value look alike.
template <typename K> const void* iValue_Peek(TVxObject object) {
    return iValue<K>(object);
}

// Fills a view's first slot for this class with the kind's starting value. The slot has the size
// reported under kVxXMethodTypeViewStateSize, so both must stay tied to K::Value.
template <typename K> TVxStatus iValue_StateInit(TVxObject /*view*/, void* entry) {
    const typename K::Value value = K::Default();
    memcpy(entry, &value, sizeof(value));
    return kVxSuccess;
}

// Value kinds supply a size and a starting value for their view slot and name no push, submit, get
// or delete method. HighlightStyle needs those four because its slot owns a reference.
template <typename K> TVxFunctionPointer iValue_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iValue_New<K>);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iValue_Duplicate<K>);
    case kVxXMethodTypeObjectIsDrawable:
        // A constant travels through the method pointer itself here; no function stands behind it,
        // so the result must be read back as a value and not called.
        return EiMethod_FromValue(kVxTrue);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iValue_Peek<K>);
    case kVxXMethodTypeViewStateSize:
        return EiMethod_FromValue(sizeof(typename K::Value));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(&iValue_StateInit<K>);
    default:
        // Method types not listed above are looked up by the kind's type, so the format methods
        // need no case here.
        return EiClassIO_GetFormatMethod(K::kType, method);
    }
}

// ---------------------------------------------------------------------------
// HighlightStyle: its value and its view-state slot hold a set reference

bool iCheckHighlightSet(Object* set) {
    // Null is a valid choice and means no highlight set; anything else must be an attribute set.
    return set == nullptr || EiObject_CheckType(set, kVxSetTypeAttribute);
}

// The init data is the address of a set handle, not the handle itself. Null data and a null handle
// both store null. The type is checked before anything is written or shared, so a refused set
// leaves no reference behind.
TVxStatus iHighlight_New(TVxObject /*object*/, void* privateData, const void* initData) {
    Object* set = initData != nullptr ? *static_cast<Object* const*>(initData) : nullptr;
    if (!iCheckHighlightSet(set)) {
        return kVxFailure;
    }
    *static_cast<Object**>(privateData) = EiShared_ShareOrNull(set);
    return kVxSuccess;
}

// Both styles end up with the same set, each with its own reference. Without the extra reference,
// deleting the two styles would release the set twice.
TVxStatus iHighlight_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                               void* toPrivate) {
    *static_cast<Object**>(toPrivate) = EiShared_ShareOrNull(*static_cast<Object* const*>(fromPrivate));
    return kVxSuccess;
}

// Gives back the reference taken by iHighlight_New, iHighlight_Duplicate or the latest
// EiHighlightStyle_Set.
void iHighlight_Delete(TVxObject /*object*/, void* privateData) {
    EiObject_DisposeAndClear(static_cast<Object**>(privateData));
}

// The slot takes its own reference, so a view that has begun keeps its set even if iDropDefaultSet
// runs later. If no default set exists, the slot starts as null.
TVxStatus iHighlightState_Init(TVxObject /*view*/, void* entry) {
    *static_cast<Object**>(entry) = EiShared_ShareOrNull(gDefaultHighlightSet);
    return kVxSuccess;
}

// A submit passes the address of the set handle as its data.
Object* iSubmittedSet(TVxObject object, const void* data) {
    // A style object takes precedence and its data is not looked at. The object is null when
    // iSubmit sends a bare value, and then the data is read as the address of a handle.
    if (object != nullptr) {
        return *iValue<iHighlight>(object);
    }
    return data != nullptr ? *static_cast<Object* const*>(data) : nullptr;
}

// The new slot holds nothing yet, so there is no old set to release. The slot below keeps its own
// reference, which is what makes the earlier highlight current again after a pop.
TVxStatus iHighlightState_Push(TVxObject /*view*/, void* /*entryBelow*/, void* newEntry,
                               TVxObjectClass /*objectClass*/, TVxObject object, const void* data) {
    *static_cast<Object**>(newEntry) = EiShared_ShareOrNull(iSubmittedSet(object, data));
    return kVxSuccess;
}

TVxStatus iHighlightState_Submit(TVxObject /*view*/, void* entry, TVxObjectClass /*objectClass*/,
                                 TVxObject object, const void* data) {
    // The new set is shared before the old one is released, since both may be the same object.
    // With one reference left, the count goes 1, 2, 1; in the other order it would reach 0 and the
    // set would be gone before it was stored.
    Object* shared = EiShared_ShareOrNull(iSubmittedSet(object, data));
    EiObject_DisposeAndClear(static_cast<Object**>(entry));
    *static_cast<Object**>(entry) = shared;
    return kVxSuccess;
}

// The caller receives a reference of its own and must release it. The slot keeps its reference,
// and an empty slot gives null with success.
TVxStatus iHighlightState_Get(TVxObject /*view*/, void* entry, void* destination) {
    *static_cast<Object**>(destination) = EiShared_ShareOrNull(*static_cast<Object**>(entry));
    return kVxSuccess;
}

// Balances the reference that init, push or submit left in the slot.
void iHighlightState_Delete(TVxObject /*view*/, void* entry) {
    EiObject_DisposeAndClear(static_cast<Object**>(entry));
}

// Reached both when the style class is unregistered and when the AttributeSet class is removed.
// Clearing the pointer lets the second call find nothing to release, and lets iOnSetClassAdded
// build a new set later.
void iDropDefaultSet() {
    EiObject_DisposeAndClear(&gDefaultHighlightSet);
}

// The default set is a global, not part of any style, so deleting styles does not release it; it
// has to go with the class.
void iHighlight_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    iDropDefaultSet();
}

// The default set follows the AttributeSet class: made when it registers,
// gone when it goes. Other set classes are no concern of the style.
TVxStatus iOnSetClassAdded(ObjectClass* /*observer*/, ObjectClass* setClass) {
    // The observer is told about set classes in general, so others are passed over with success.
    // The null check keeps an existing default set from being overwritten and its reference lost.
    if (EiObjectClass_GetLeafType(setClass) != kVxSetTypeAttribute || gDefaultHighlightSet != nullptr) {
        return kVxSuccess;
    }
    Object* set = EiObjectHierarchy_NewObject(setClass, nullptr);
    const ColorRGB red{1.0f, 0.0f, 0.0f};
    // If creation failed, the short circuit skips the add. Both failures then share one branch,
    // which must test for null before it disposes of the set.
    if (set == nullptr || !EiAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &red)) {
        if (set != nullptr) {
            EiObject_Dispose(set);
        }
        return kVxFailure;
    }
    // Stored only once the colour is in, so the global is never a set that lacks it. The reference
    // from creation passes to the global, so no further share is needed.
    gDefaultHighlightSet = set;
    return kVxSuccess;
}

// The default set is an object of the class being removed, so it has to be released at this point.
// Removal of another set class leaves it alone.
void iOnSetClassRemoved(ObjectClass* /*observer*/, ObjectClass* setClass) {
    if (EiObjectClass_GetLeafType(setClass) == kVxSetTypeAttribute) {
        iDropDefaultSet();
    }
}

// The object methods and the view slot methods form two matching groups: whatever New, Duplicate,
// Init, Push or Submit shares, the Delete of the same group releases. A change to how one of them
// counts references must be matched in the others.
TVxFunctionPointer iHighlight_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iHighlight_New);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iHighlight_Duplicate);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iHighlight_Delete);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    case kVxXMethodTypeObjectPeek:
        // The generic peek fits because the stored value is a plain handle. It yields the address
        // of that handle, the form iSubmittedSet expects, and adds no reference.
        return EiMethod_From(&iValue_Peek<iHighlight>);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iHighlight_Unregister);
    case kVxXMethodTypeViewStateSize:
        return EiMethod_FromValue(sizeof(Object*));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(&iHighlightState_Init);
    case kVxXMethodTypeViewStatePush:
        return EiMethod_From(&iHighlightState_Push);
    case kVxXMethodTypeViewStateSubmit:
        return EiMethod_From(&iHighlightState_Submit);
    case kVxXMethodTypeViewStateGet:
        return EiMethod_From(&iHighlightState_Get);
    case kVxXMethodTypeViewStateDelete:
        return EiMethod_From(&iHighlightState_Delete);
    default:
        return EiClassIO_GetFormatMethod(kVxStyleTypeHighlight, method);
    }
}

// ---------------------------------------------------------------------------
// The Style class

TVxStatus iStyle_Submit(TVxObject object, TVxObject view) {
    // The object's own class tells the view which slot to change, so this one method serves all
    // ten kinds. The peeked address is the same kind of data that iSubmit passes without an
    // object.
    return EiView_SubmitStyle(view, object->theClass, object, EiObject_Peek(object));
}

// Style supplies submit through its virtual handler, so the handlers of the ten kinds list no
// submit case. Every other method type gets null here.
TVxFunctionPointer iStyle_VirtualMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectSubmit ? EiMethod_From(&iStyle_Submit) : nullptr;
}

// Registers a kind below Style and keeps the class pointer that iValue, iNew, iSubmit and
// iViewState use. Style must be registered first. The instance size has to stay sizeof(K::Value),
// as the New methods write that many bytes.
template <typename K> bool iRegister(TVxMetaHandler metaHandler) {
    K::theClass = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeStyle, K::kType, K::kName, metaHandler,
                                                        nullptr, 0, sizeof(typename K::Value));
    return K::theClass != nullptr;
}

template <typename K> bool iRegisterValue() {
    return iRegister<K>(iValue_MetaHandler<K>);
}

bool iRegisterHighlight() {
    // The class comes first because it is passed as the observer of set classes. If its
    // registration fails, the short circuit keeps a null class from being used as observer.
    return iRegister<iHighlight>(iHighlight_MetaHandler) &&
           EiObjectHierarchy_AddClassUpdateMethods(iHighlight::theClass, kVxSharedTypeSet, iOnSetClassAdded,
                                                   iOnSetClassRemoved);
}

// ---------------------------------------------------------------------------
// Bodies of the exported functions

template <typename K> Object* iNew(const typename K::Value* value) {
    // Takes no guard and makes no null check; the value goes to the kind's New method as init
    // data. Exported functions go through iNewGuarded or take the guard themselves.
    return EiObjectHierarchy_NewObject(K::theClass, value);
}

// The type check comes before the lambda runs, which is what makes the cast in iValue valid.
// HighlightStyle does not use this, since a plain copy would hand out its set without a reference.
template <typename K> TVxStatus iGet(Object* style, typename K::Value* value) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, style, K::kType, [&] {
        // The comma expression copies the value and then yields kVxSuccess; a null destination
        // fails without touching the style.
        return value != nullptr ? (*value = *iValue<K>(style), kVxSuccess) : kVxFailure;
    });
}

// Overwrites the value in place, with the same type check as iGet. A highlight set must not be
// stored this way, because the old reference would not be released nor the new one counted.
template <typename K> TVxStatus iSet(Object* style, const typename K::Value* value) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, style, K::kType, [&] {
        return value != nullptr ? (*iValue<K>(style) = *value, kVxSuccess) : kVxFailure;
    });
}

template <typename K> TVxStatus iSubmit(const typename K::Value* value, Object* view) {
    EiAPIGuard guard;
    // The guard is tested first, so the view is not examined when the guard is refused. A null
    // value fails here because the view would have no data to read.
    if (!guard || !EiObject_CheckView(view) || value == nullptr) {
        return kVxFailure;
    }
    // No style object exists on this path, so null stands in its place and K::theClass names the
    // slot.
    return EiView_SubmitStyle(view, K::theClass, nullptr, value);
}

template <typename K> Object* iNewGuarded(const typename K::Value* value) {
    EiAPIGuard guard;
    // A null value gives a null result here, whereas iNew would let it reach the kind's New
    // method, which turns it into an empty value.
    return guard && value != nullptr ? iNew<K>(value) : nullptr;
}

template <typename K> TVxStatus iViewState(Object* view, typename K::Value* value) {
    // The destination must be large enough for one K::Value. For HighlightStyle the Get method
    // fills it with a counted reference instead of a plain copy.
    return EiView_GetState(view, K::theClass, value);
}

} // namespace

// Style is registered before its kinds because each of them names it as parent. Its handler goes
// in the virtual position, which is how the kinds come to share iStyle_Submit.
TVxStatus EiStyle_RegisterClass() {
    if (EiObjectHierarchy_RegisterClassByType(kVxSharedTypeShape, kVxShapeTypeStyle, "Style", nullptr,
                                              iStyle_VirtualMetaHandler, 0, 0) == nullptr) {
        return kVxFailure;
    }
    // The chain stops at the first kind that fails, so kinds after it keep a null class pointer
    // and the caller sees kVxFailure.
    return iRegisterValue<iBackfacing>() && iRegisterValue<iSubdivision>() && iRegisterHighlight() &&
                   iRegisterValue<iPickID>() && iRegisterValue<iPickParts>() &&
                   iRegisterValue<iReceiveShadows>() && iRegisterValue<iFill>() &&
                   iRegisterValue<iInterpolation>() && iRegisterValue<iOrientation>() &&
                   iRegisterValue<iAntiAlias>()
               ? kVxSuccess
               : kVxFailure;
}

// The result is borrowed: no reference is added, so the caller must share it to keep it. It is
// null while no AttributeSet class is registered.
Object* EiHighlightStyle_GetDefaultSet() {
    return gDefaultHighlightSet;
}

// The address of the parameter only has to last for the call, since iValue_New copies the value
// into the object.
Object* EiBackfacingStyle_New(TVxBackfacingStyle value) {
    return iNew<iBackfacing>(&value);
}
// Null data is passed on and leads to a value-initialised record, while VxSubdivisionStyle_New
// refuses null.
Object* EiSubdivisionStyle_New(const SubdivisionStyleData* data) {
    return iNew<iSubdivision>(data);
}
// Passes the address of the handle, as iHighlight_New expects. A null set is accepted, and the
// caller keeps its own reference to any set it gives.
Object* EiHighlightStyle_New(Object* highlight) {
    return iNew<iHighlight>(&highlight);
}
Object* EiPickIDStyle_New(TVxUns32 value) {
    return iNew<iPickID>(&value);
}
Object* EiPickPartsStyle_New(TVxPickParts value) {
    return iNew<iPickParts>(&value);
}
Object* EiReceiveShadowsStyle_New(TVxBoolean value) {
    return iNew<iReceiveShadows>(&value);
}
Object* EiFillStyle_New(TVxFillStyle value) {
    return iNew<iFill>(&value);
}
Object* EiInterpolationStyle_New(TVxInterpolationStyle value) {
    return iNew<iInterpolation>(&value);
}
Object* EiOrientationStyle_New(TVxOrientationStyle value) {
    return iNew<iOrientation>(&value);
}
// As with the subdivision record, null data is passed on here but refused by VxAntiAliasStyle_New.
Object* EiAntiAliasStyle_New(const AntiAliasStyleData* data) {
    return iNew<iAntiAlias>(data);
}

// The caller must have checked that style is a highlight style, as VxHighlightStyle_Set does. A
// wrong set type fails before the held set is touched.
TVxStatus EiHighlightStyle_Set(Object* style, Object* highlight) {
    if (!iCheckHighlightSet(highlight)) {
        return kVxFailure;
    }
    Object** held = iValue<iHighlight>(style);
    // Shared before the release below, so that setting the set the style already holds does not
    // destroy it.
    Object* shared = EiShared_ShareOrNull(highlight);
    EiObject_DisposeAndClear(held);
    *held = shared;
    return kVxSuccess;
}

TVxStatus EiView_GetBackfacingStyleState(Object* view, TVxBackfacingStyle* value) {
    return iViewState<iBackfacing>(view, value);
}
TVxStatus EiView_GetSubdivisionStyleState(Object* view, SubdivisionStyleData* value) {
    return iViewState<iSubdivision>(view, value);
}
// Unlike the other state getters, this one gives the caller a reference to release, and the result
// may be null.
TVxStatus EiView_GetHighlightStyleState(Object* view, Object** value) {
    return iViewState<iHighlight>(view, value);
}
TVxStatus EiView_GetPickIDStyleState(Object* view, TVxUns32* value) {
    return iViewState<iPickID>(view, value);
}
TVxStatus EiView_GetPickPartsStyleState(Object* view, TVxPickParts* value) {
    return iViewState<iPickParts>(view, value);
}
TVxStatus EiView_GetReceiveShadowsStyleState(Object* view, TVxBoolean* value) {
    return iViewState<iReceiveShadows>(view, value);
}
TVxStatus EiView_GetFillStyleState(Object* view, TVxFillStyle* value) {
    return iViewState<iFill>(view, value);
}
TVxStatus EiView_GetInterpolationStyleState(Object* view, TVxInterpolationStyle* value) {
    return iViewState<iInterpolation>(view, value);
}
TVxStatus EiView_GetOrientationStyleState(Object* view, TVxOrientationStyle* value) {
    return iViewState<iOrientation>(view, value);
}
TVxStatus EiView_GetAntiAliasStyleState(Object* view, AntiAliasStyleData* value) {
    return iViewState<iAntiAlias>(view, value);
}

// ---------------------------------------------------------------------------
// Exported style interface

VX_API TVxObjectType VxStyle_GetType(TVxStyleObject style) {
    // The 0 is the answer for an object that is not a style.
    return EiAPI_WithObject<TVxObjectType>(0, style, kVxShapeTypeStyle,
                                           [&] { return EiObject_GetTypeAt(style, 3); });
}

// The seven styles of one 32-bit value share one shape of interface.
#define VX_VALUE_STYLE(Name, Kind, Type)                                                                     \
    VX_API TVxStyleObject Vx##Name##_New(Type value) {                                                       \
        return iNewGuarded<Kind>(&value);                                                                    \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_Get(TVxStyleObject style, Type* value) {                                     \
        return iGet<Kind>(style, value);                                                                     \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_Set(TVxStyleObject style, Type value) {                                      \
        return iSet<Kind>(style, &value);                                                                    \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_Submit(Type value, TVxViewObject view) {                                     \
        return iSubmit<Kind>(&value, view);                                                                  \
    }

// Each line makes four exported functions, here VxBackfacingStyle_New, _Get, _Set and _Submit.
// New, Set and Submit take the value itself and pass its address on, so the null checks behind
// them matter to the record styles, not to these.
VX_VALUE_STYLE(BackfacingStyle, iBackfacing, TVxBackfacingStyle)
VX_VALUE_STYLE(FillStyle, iFill, TVxFillStyle)
VX_VALUE_STYLE(InterpolationStyle, iInterpolation, TVxInterpolationStyle)
VX_VALUE_STYLE(OrientationStyle, iOrientation, TVxOrientationStyle)
VX_VALUE_STYLE(PickIDStyle, iPickID, TVxUns32)
VX_VALUE_STYLE(PickPartsStyle, iPickParts, TVxPickParts)
VX_VALUE_STYLE(ReceiveShadowsStyle, iReceiveShadows, TVxBoolean)

// The two styles of a small record take and give it by address.
#define VX_RECORD_STYLE(Name, Kind, Type)                                                                    \
    VX_API TVxStyleObject Vx##Name##_New(const Type* data) {                                                 \
        return iNewGuarded<Kind>(data);                                                                      \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_GetData(TVxStyleObject style, Type* data) {                                  \
        return iGet<Kind>(style, data);                                                                      \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_SetData(TVxStyleObject style, const Type* data) {                            \
        return iSet<Kind>(style, data);                                                                      \
    }                                                                                                        \
    VX_API TVxStatus Vx##Name##_Submit(const Type* data, TVxViewObject view) {                               \
        return iSubmit<Kind>(data, view);                                                                    \
    }

VX_RECORD_STYLE(SubdivisionStyle, iSubdivision, SubdivisionStyleData)
VX_RECORD_STYLE(AntiAliasStyle, iAntiAlias, AntiAliasStyleData)

VX_API TVxStyleObject VxHighlightStyle_New(TVxAttributeSet highlight) {
    EiAPIGuard guard;
    // The set's type is checked in iHighlight_New, so a wrong set is refused there. A null set is
    // allowed and makes a style without one.
    return guard ? EiHighlightStyle_New(highlight) : nullptr;
}

VX_API TVxStatus VxHighlightStyle_Get(TVxStyleObject style, TVxAttributeSet* highlight) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, style, kVxStyleTypeHighlight, [&] {
        // The caller gets its own reference and must release it. A style without a set still
        // succeeds and gives null.
        return highlight != nullptr
                   ? (*highlight = EiShared_ShareOrNull(*iValue<iHighlight>(style)), kVxSuccess)
                   : kVxFailure;
    });
}

VX_API TVxStatus VxHighlightStyle_Set(TVxStyleObject style, TVxAttributeSet highlight) {
    // Two checks follow one another: the style's type here, then the set's type in
    // EiHighlightStyle_Set.
    return EiAPI_WithObject<TVxStatus>(kVxFailure, style, kVxStyleTypeHighlight,
                                       [&] { return EiHighlightStyle_Set(style, highlight); });
}

VX_API TVxStatus VxHighlightStyle_Submit(TVxAttributeSet highlight, TVxViewObject view) {
    // The address of the parameter is not null even when the set is, so submitting a null set
    // passes the check in iSubmit and makes the view's highlight empty. iSubmittedSet reads the
    // handle back through this address.
    return iSubmit<iHighlight>(&highlight, view);
}
