// The test renderer class and the test view.
#include "tests/lib3d/view/RecordingRenderer.h"

#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"

#include <cstring>
#include <utility>

namespace {

// A metahandler cannot know its class, so each registered test renderer
// takes one of a fixed number of slots, and the metahandlers are made per
// slot.
constexpr int kSlots = 8;
// Size of each method table below. An options list may be longer, but iFromList stops at this
// bound, so a seventeenth entry gets no method.
constexpr int kPerList = 16;
// The link from a metahandler to its test renderer. TestRenderer's constructor fills an entry and
// its destructor clears it. The metahandlers read their entry without a null check, so it must be
// set for as long as the class is registered.
TestRenderer* gSlots[kSlots] = {};

// A renderer object's private data is a single pointer, stored there by iNew, hence the double
// indirection. The TestRenderer is borrowed, so it must outlive the objects made from its class.
TestRenderer* iRec(void* rendererPrivate) {
    return *static_cast<TestRenderer**>(rendererPrivate);
}

// Turns the answer of Log into a status, which is how a failure planned in failAfter reaches the
// library.
TVxStatus iResult(bool ok) {
    return ok ? kVxSuccess : kVxFailure;
}

// Keeps the bytes themselves, so that a test can read them after the call whatever becomes of the
// pointer. A larger value is cut to the room in the call. A null pointer leaves hasValue alone,
// while a size of 0 with a non-null pointer copies nothing and still sets it.
void iCopyValue(TestRendererCall* call, const void* value, TVxUns32 size) {
    if (value == nullptr) {
        return;
    }
    memcpy(call->value.data(), value, size < sizeof(call->value) ? size : sizeof(call->value));
    call->hasValue = true;
}

// ---------------------------------------------------------------------------
// Loop methods: the renderer's data is its TestRenderer

TVxStatus iStartFrame(TVxViewObject, void* data, TVxDrawContextObject drawContext) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererStartFrame, 0, drawContext}));
}

// The camera is logged where other calls put their object, and the light group where they put
// their data pointer.
TVxStatus iStartPass(TVxViewObject, void* data, TVxCameraObject camera, TVxGroupObject lights) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererStartPass, 0, camera, lights}));
}

// The test scripts the statuses through endPassResults: each pass takes one from the front, and
// once the queue is empty the answer is done. With two statuses queued, the third pass is the
// first to report done by default. The answer of Log is not used here, so a failAfter entry for
// this code does not change the status.
TVxViewStatus iEndPass(TVxViewObject, void* data) {
    TestRenderer* recorder = iRec(data);
    recorder->Log({kVxXMethodTypeRendererEndPass});
    if (recorder->endPassResults.empty()) {
        return kVxViewStatusDone;
    }
    const TVxViewStatus status = recorder->endPassResults.front();
    recorder->endPassResults.pop_front();
    return status;
}

void iCancel(TVxViewObject, void* data) {
    iRec(data)->Log({kVxXMethodTypeRendererCancel});
}

TVxStatus iFlush(TVxViewObject, void* data, TVxDrawContextObject drawContext) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererFlushFrame, 0, drawContext}));
}

TVxStatus iSync(TVxViewObject, void* data, TVxDrawContextObject drawContext) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererSync, 0, drawContext}));
}

// Logs the state depth the view reports during the call and keeps the largest one seen in deepest.
// Depths 1, 2, 1 leave deepest at 2.
TVxStatus iPush(TVxViewObject view, void* data) {
    TestRenderer* recorder = iRec(data);
    const TVxUns32 depth = EiViewState_GetDepth(view);
    recorder->deepest = depth > recorder->deepest ? depth : recorder->deepest;
    TestRendererCall call{kVxXMethodTypeRendererPush};
    call.index = depth;
    return iResult(recorder->Log(call));
}

TVxStatus iPop(TVxViewObject, void* data) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererPop}));
}

// The logging only observes: the answer comes from the default method, even where failAfter makes
// Log return false.
TVxBoolean iIsBoxVisible(TVxViewObject view, void* data, const BoundingBox* box) {
    iRec(data)->Log({kVxXMethodTypeRendererIsBoundingBoxVisible, 0, nullptr, box});
    return EiRenderer_IsBoundingBoxVisibleDefault(view, data, box);
}

// Logs first and then hands the object to the default method. A planned failure returns before
// that, so the default never sees the object.
TVxStatus iSubmitObject(TVxViewObject view, void* data, TVxObject object) {
    if (!iRec(data)->Log(
            {kVxXMethodTypeRendererSubmitObject, EiObjectClass_GetLeafType(object->theClass), object})) {
        return kVxFailure;
    }
    return EiRenderer_SubmitObjectDefault(view, data, object);
}

// With groupBit 0 the default method chooses the first child. Otherwise the choice is made here,
// and position and first are set to null beforehand so that a skipped group reads as one with
// nothing to traverse.
TVxStatus iBeginGroup(TVxViewObject view, void* data, TVxGroupObject group, TVxGroupPosition* position,
                      TVxObject* first) {
    TestRenderer* recorder = iRec(data);
    recorder->Log({kVxXMethodTypeRendererBeginGroup, EiObjectClass_GetLeafType(group->theClass), group});
    if (recorder->groupBit == 0) {
        return EiRenderer_BeginGroupDefault(view, data, group, position, first);
    }
    *position = nullptr;
    *first = nullptr;
    // Only display groups carry a state to test; other groups go straight to the iteration. With
    // groupBit 4, a state of 3 gives 3 & 4 = 0 and the group is skipped with success, while a
    // state of 6 gives 4 and its children are visited. The state starts at 0, so a group whose
    // state is not filled in is skipped.
    if (EiObjectClass_IsType(group->theClass, kVxGroupTypeDisplay)) {
        TVxDisplayGroupState state = 0;
        EiDisplayGroup_GetState(group, &state);
        if (!(state & recorder->groupBit)) {
            return kVxSuccess;
        }
    }
    return EiGroup_StartIterate(group, position, first, view);
}

// Ending a group goes to the default method whatever groupBit is, unlike the start in iBeginGroup.
TVxStatus iEndGroup(TVxViewObject view, void* data, TVxGroupObject group, TVxGroupPosition* position,
                    TVxObject* child) {
    iRec(data)->Log({kVxXMethodTypeRendererEndGroup, EiObjectClass_GetLeafType(group->theClass), group});
    return EiRenderer_EndGroupDefault(view, data, group, position, child);
}

// One body for six submit codes. The arguments do not say which method was called, so the code is
// fixed at compile time by the instantiation that iMetaHandler returns. The logged type comes from
// the class argument, so the object is not dereferenced.
template <TVxMethodType Code>
TVxStatus iSubmit(TVxViewObject, void* data, TVxObjectClass objectClass, TVxObject object,
                  const void* value) {
    return iResult(iRec(data)->Log({Code, EiObjectClass_GetLeafType(objectClass), object, value}));
}

// Geometries need their own method because, after logging, they go on to the default one; a
// planned failure stops them before it.
TVxStatus iSubmitGeometry(TVxViewObject view, void* data, TVxObjectClass geometryClass, TVxObject geometry,
                          const void* publicData) {
    if (!iRec(data)->Log({kVxXMethodTypeRendererSubmitGeometry, EiObjectClass_GetLeafType(geometryClass),
                          geometry, publicData})) {
        return kVxFailure;
    }
    return EiRenderer_SubmitGeometryDefault(view, data, geometryClass, geometry, publicData);
}

// ---------------------------------------------------------------------------
// Configuration and the interactive settings

TVxStatus iModalConfigure(TVxRendererObject, void*, TVxUns32*, void* data) {
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererModalConfigure}));
}

// The reported length is the smaller of size and 4: a size of 2 gives 2, a size of 100 gives 4.
TVxStatus iGetConfiguration(TVxRendererObject, unsigned char*, TVxUns32 size, TVxUns32* actual, void* data) {
    *actual = size < 4 ? size : 4;
    return iResult(iRec(data)->Log({kVxXMethodTypeRendererGetConfigurationData}));
}

// The index of the call carries the size of the configuration data, not its bytes.
TVxStatus iSetConfiguration(TVxRendererObject, const unsigned char*, TVxUns32 size, void* data) {
    TestRendererCall call{kVxXMethodTypeRendererSetConfigurationData};
    call.index = size;
    return iResult(iRec(data)->Log(call));
}

// The interactive methods receive the renderer object instead of its private data, so the data has
// to be fetched with EiRenderer_GetLeafData before iRec can be used. The new setting is logged in
// index.
template <TVxMethodType Code> TVxStatus iSetting(TVxObject renderer, TVxUns32 value) {
    TestRendererCall call{Code, 0, renderer};
    call.index = value;
    return iResult(iRec(EiRenderer_GetLeafData(renderer))->Log(call));
}

// Every getter answers with the same fixed 7, which a test can compare against. It is written
// before logging, so the caller gets it even when the call is made to fail.
template <TVxMethodType Code> TVxStatus iGetting(TVxObject renderer, TVxUns32* value) {
    *value = 7;
    return iResult(iRec(EiRenderer_GetLeafData(renderer))->Log({Code, 0, renderer}));
}

TVxStatus iSetPreferences(TVxObject renderer, TVxInt32 vendor, TVxInt32 engine) {
    TestRendererCall call{kVxXMethodTypeInteractiveSetPreferences, 0, renderer};
    // Packs both numbers into one index: vendor 3 and engine 12 give 3012. The pair can be read
    // back only while engine lies between 0 and 999. The vendor is widened first, so the
    // multiplication is done in 64 bits.
    call.index = TVxInt64{vendor} * 1000 + engine;
    return iResult(iRec(EiRenderer_GetLeafData(renderer))->Log(call));
}

TVxStatus iGetPreferences(TVxObject renderer, TVxInt32* vendor, TVxInt32* engine) {
    *vendor = 1;
    *engine = 2;
    return iResult(iRec(EiRenderer_GetLeafData(renderer))->Log({kVxXMethodTypeInteractiveGetPreferences}));
}

// ---------------------------------------------------------------------------
// Update and draw methods, one per entry of the options' lists

TVxUns32 iStateSize(TVxObjectType type) {
    // Looks up how many bytes of state the class of this type declares. A type without class data
    // gives 0, and iCopyValue then copies no bytes.
    const EiElementContainerClassData* table =
        EiElementContainer_GetClassData(EiObjectHierarchy_FindClassByType(type));
    return table != nullptr ? table->stateSize : 0;
}

// An update method is not told its type, so K, the position in styleUpdates, is compiled in and
// the type is read back from the list. The list must therefore keep its order after a method has
// been handed out, or calls are logged under another type.
template <int K> TVxStatus iStyleUpdate(TVxViewObject, void* data, const void* value) {
    TestRenderer* recorder = iRec(data);
    TestRendererCall call{kVxXMethodTypeRendererUpdateStyle, recorder->options.styleUpdates[K], nullptr,
                          value};
    iCopyValue(&call, value, iStateSize(call.type));
    return iResult(recorder->Log(call));
}

// Works as iStyleUpdate does, with K as a position in shaderUpdates.
template <int K> TVxStatus iShaderUpdate(TVxViewObject, void* data, const void* value) {
    TestRenderer* recorder = iRec(data);
    TestRendererCall call{kVxXMethodTypeRendererUpdateShader, recorder->options.shaderUpdates[K], nullptr,
                          value};
    iCopyValue(&call, value, iStateSize(call.type));
    return iResult(recorder->Log(call));
}

// Attributes take their size from the element type rather than from a state size. The size starts
// at 0, so nothing is copied if the lookup leaves it unset.
template <int K> TVxStatus iAttributeUpdate(TVxViewObject, void* data, const void* value) {
    TestRenderer* recorder = iRec(data);
    const TVxAttributeType type = recorder->options.attributeUpdates[K];
    TestRendererCall call{kVxXMethodTypeRendererUpdateAttribute, type, nullptr, value};
    TVxUns32 size = 0;
    EiElementType_GetElementSize(type, &size);
    iCopyValue(&call, value, size);
    return iResult(recorder->Log(call));
}

template <int I> TVxStatus iMatrixUpdate(TVxViewObject, void* data, const Matrix4x4* matrix) {
    TestRendererCall call{kVxXMethodTypeRendererUpdateMatrix};
    call.index = I;
    if (matrix != nullptr) {
        call.matrix = *matrix;
    }
    return iResult(iRec(data)->Log(call));
}

// The type comes from position K of geometries. The onGeometry hook runs after logging, while the
// library's pointers are still those of the running call, and is left out when the call is made to
// fail.
template <int K>
TVxStatus iDrawGeometry(TVxViewObject, void* data, TVxObject geometry, const void* publicData) {
    TestRenderer* recorder = iRec(data);
    const TVxObjectType type = recorder->options.geometries[K];
    if (!recorder->Log({kVxXMethodTypeRendererGeometryMetaHandler, type, geometry, publicData})) {
        return kVxFailure;
    }
    if (recorder->onGeometry) {
        recorder->onGeometry(type, geometry, publicData);
    }
    return kVxSuccess;
}

// Expands the sequence 0, 1, 2 and so on into a table whose entry k is iStyleUpdate<k>. The four
// builders after it do the same for their own method templates.
template <int... K> constexpr auto iStyleList(std::integer_sequence<int, K...>) {
    return std::array<TVxXRendererUpdateMethod, sizeof...(K)>{&iStyleUpdate<K>...};
}
template <int... K> constexpr auto iShaderList(std::integer_sequence<int, K...>) {
    return std::array<TVxXRendererUpdateMethod, sizeof...(K)>{&iShaderUpdate<K>...};
}
template <int... K> constexpr auto iAttributeList(std::integer_sequence<int, K...>) {
    return std::array<TVxXRendererUpdateMethod, sizeof...(K)>{&iAttributeUpdate<K>...};
}
template <int... K> constexpr auto iGeometryList(std::integer_sequence<int, K...>) {
    return std::array<TVxXRendererDrawGeometryMethod, sizeof...(K)>{&iDrawGeometry<K>...};
}
template <int... K> constexpr auto iMatrixList(std::integer_sequence<int, K...>) {
    return std::array<TVxXRendererUpdateMatrixMethod, sizeof...(K)>{&iMatrixUpdate<K>...};
}

// The tables are shared by all slots: a method finds its recorder through the private data and
// needs only its list position at compile time.
constexpr auto kiStyleUpdates = iStyleList(std::make_integer_sequence<int, kPerList>());
constexpr auto kiShaderUpdates = iShaderList(std::make_integer_sequence<int, kPerList>());
constexpr auto kiAttributeUpdates = iAttributeList(std::make_integer_sequence<int, kPerList>());
constexpr auto kiGeometryDraws = iGeometryList(std::make_integer_sequence<int, kPerList>());
// Sized by the number of matrix indexes rather than by kPerList, since its entries are picked by
// matrix index and not by a position in an options list.
constexpr auto kiMatrixUpdates = iMatrixList(std::make_integer_sequence<int, kVxMatrixIndexCount>());

// The method of the entry whose key the list holds, or null.
template <typename T, typename M, size_t N>
TVxFunctionPointer iFromList(const std::vector<T>& list, T key, const std::array<M, N>& methods) {
    // Both bounds are needed, as the list can be shorter or longer than the table. For the list
    // {A, B} and key B, k is 1 and methods[1] is returned, which later reads list[1] and so logs
    // B. If a key is listed twice, the first position wins.
    for (size_t k = 0; k < list.size() && k < N; ++k) {
        if (list[k] == key) {
            return EiMethod_From(methods[k]);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The metahandlers of each slot

template <int N> TVxStatus iNew(TVxObject, void* privateData, const void*) {
    *static_cast<TestRenderer**>(privateData) = gSlots[N];
    return kVxSuccess;
}

// There is nothing to release, since the private data only borrows its TestRenderer.
void iDelete(TVxObject, void*) {}

// These inner metahandlers take an object type where the main one takes a method code. The list is
// read at each call, so a type that is not in it gets null.
template <int N> TVxFunctionPointer iStyleMeta(TVxMethodType type) {
    return iFromList(gSlots[N]->options.styleUpdates, type, kiStyleUpdates);
}
template <int N> TVxFunctionPointer iShaderMeta(TVxMethodType type) {
    return iFromList(gSlots[N]->options.shaderUpdates, type, kiShaderUpdates);
}
template <int N> TVxFunctionPointer iAttributeMeta(TVxMethodType type) {
    return iFromList(gSlots[N]->options.attributeUpdates, type, kiAttributeUpdates);
}
template <int N> TVxFunctionPointer iGeometryMeta(TVxMethodType type) {
    return iFromList(gSlots[N]->options.geometries, type, kiGeometryDraws);
}
// An index is offered only if its code matches and its bit in matrixMask is set. A mask of 5,
// binary 101, offers indexes 0 and 2 and answers null for the others.
template <int N> TVxFunctionPointer iMatrixMeta(TVxMethodType code) {
    for (TVxUns32 i = 0; i < kVxMatrixIndexCount; ++i) {
        if (kVxXMatrixUpdateCodes[i] == code && (gSlots[N]->options.matrixMask & (1u << i))) {
            return EiMethod_From(kiMatrixUpdates[i]);
        }
    }
    return nullptr;
}

template <int N> TVxStatus iNickName(unsigned char* buffer, TVxUns32 size, TVxUns32* length) {
    // The name cannot be null here, because iMetaHandler hands out this method only when a
    // nickname is set.
    const char* name = gSlots[N]->options.nickName;
    const size_t n = strlen(name) < size ? strlen(name) : size;
    if (buffer != nullptr) {
        memcpy(buffer, name, n);
        buffer[n] = 0;
    }
    *length = static_cast<TVxUns32>(n);
    return kVxSuccess;
}

// Each slot has its own instantiation, so N leads to the options that decide which methods the
// class appears to have. Null means that it does not offer the method.
template <int N> TVxFunctionPointer iMetaHandler(TVxMethodType code) {
    const TestRendererOptions& options = gSlots[N]->options;
    // Checked ahead of the switch, so a test can take away any method, including those that are
    // otherwise offered unconditionally.
    if (options.without.count(code) != 0) {
        return nullptr;
    }
    switch (code) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iNew<N>);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iDelete);
    case kVxXMethodTypeRendererIsInteractive:
        // This code is answered with a value carried in the pointer, not with a function to call.
        return EiMethod_FromValue(options.interactive);
    case kVxXMethodTypeRendererModalConfigure:
        return EiMethod_From(&iModalConfigure);
    case kVxXMethodTypeRendererGetConfigurationData:
        return EiMethod_From(&iGetConfiguration);
    case kVxXMethodTypeRendererSetConfigurationData:
        return EiMethod_From(&iSetConfiguration);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iStartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iStartPass);
    case kVxXMethodTypeRendererFlushFrame:
        return EiMethod_From(&iFlush);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iEndPass);
    case kVxXMethodTypeRendererSync:
        return EiMethod_From(&iSync);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iCancel);
    case kVxXMethodTypeRendererPush:
        return EiMethod_From(&iPush);
    case kVxXMethodTypeRendererPop:
        return EiMethod_From(&iPop);
    case kVxXMethodTypeRendererIsBoundingBoxVisible:
        return EiMethod_From(&iIsBoxVisible);
    case kVxXMethodTypeRendererNickNameString:
        return options.nickName != nullptr ? EiMethod_From(&iNickName<N>) : nullptr;
    case kVxXMethodTypeRendererSubmitObject:
        return EiMethod_From(&iSubmitObject);
    case kVxXMethodTypeRendererBeginGroup:
        return EiMethod_From(&iBeginGroup);
    case kVxXMethodTypeRendererEndGroup:
        return EiMethod_From(&iEndGroup);
    case kVxXMethodTypeRendererSubmitStyle:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitStyle>);
    case kVxXMethodTypeRendererSubmitAttributeSet:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitAttributeSet>);
    case kVxXMethodTypeRendererSubmitShader:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitShader>);
    case kVxXMethodTypeRendererSubmitTransform:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitTransform>);
    case kVxXMethodTypeRendererSubmitCamera:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitCamera>);
    case kVxXMethodTypeRendererSubmitLight:
        return EiMethod_From(&iSubmit<kVxXMethodTypeRendererSubmitLight>);
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(&iSubmitGeometry);
    case kVxXMethodTypeRendererUpdateStyle:
        // An empty list withholds the whole inner metahandler, so the class looks as if it had no
        // style updates at all, rather than having a metahandler that refuses every type. The
        // shader, attribute, matrix and geometry cases follow the same rule.
        return options.styleUpdates.empty() ? nullptr : EiMethod_From(&iStyleMeta<N>);
    case kVxXMethodTypeRendererUpdateShader:
        return options.shaderUpdates.empty() ? nullptr : EiMethod_From(&iShaderMeta<N>);
    case kVxXMethodTypeRendererUpdateAttribute:
        return options.attributeUpdates.empty() ? nullptr : EiMethod_From(&iAttributeMeta<N>);
    case kVxXMethodTypeRendererUpdateMatrix:
        return options.matrixMask == 0 ? nullptr : EiMethod_From(&iMatrixMeta<N>);
    case kVxXMethodTypeRendererGeometryMetaHandler:
        return options.geometries.empty() ? nullptr : EiMethod_From(&iGeometryMeta<N>);
    case kVxXMethodTypeInteractiveSetPreferences:
        return EiMethod_From(&iSetPreferences);
    case kVxXMethodTypeInteractiveGetPreferences:
        return EiMethod_From(&iGetPreferences);
    case kVxXMethodTypeInteractiveSetDoubleBufferBypass:
        return EiMethod_From(&iSetting<kVxXMethodTypeInteractiveSetDoubleBufferBypass>);
    case kVxXMethodTypeInteractiveGetDoubleBufferBypass:
        return EiMethod_From(&iGetting<kVxXMethodTypeInteractiveGetDoubleBufferBypass>);
    case kVxXMethodTypeInteractiveSetCSGEquation:
        return EiMethod_From(&iSetting<kVxXMethodTypeInteractiveSetCSGEquation>);
    case kVxXMethodTypeInteractiveGetCSGEquation:
        return EiMethod_From(&iGetting<kVxXMethodTypeInteractiveGetCSGEquation>);
    case kVxXMethodTypeInteractiveSetVeltTextureFilter:
        return EiMethod_From(&iSetting<kVxXMethodTypeInteractiveSetVeltTextureFilter>);
    case kVxXMethodTypeInteractiveGetVeltTextureFilter:
        return EiMethod_From(&iGetting<kVxXMethodTypeInteractiveGetVeltTextureFilter>);
    case kVxXMethodTypeInteractiveSetVeltContextHints:
        return EiMethod_From(&iSetting<kVxXMethodTypeInteractiveSetVeltContextHints>);
    case kVxXMethodTypeInteractiveGetVeltContextHints:
        return EiMethod_From(&iGetting<kVxXMethodTypeInteractiveGetVeltContextHints>);
    default:
        return nullptr;
    }
}

// Gives every slot a distinct function address, which is what lets a metahandler know its slot
// without being told.
template <int... N> constexpr auto iMetaList(std::integer_sequence<int, N...>) {
    return std::array<TVxMetaHandler, sizeof...(N)>{&iMetaHandler<N>...};
}
constexpr auto kiMetaHandlers = iMetaList(std::make_integer_sequence<int, kSlots>());

} // namespace

// ---------------------------------------------------------------------------
// TestRenderer

TestRenderer::TestRenderer(TestRendererOptions givenOptions) : options(std::move(givenOptions)) {
    // Takes the lowest free slot, so one given up by a destroyed renderer is used again. If all
    // are taken, slot keeps its initial value, and the test after the loop relies on that being
    // negative.
    for (int i = 0; i < kSlots; ++i) {
        if (gSlots[i] == nullptr) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        // Reached by a ninth renderer alive at the same time. It fails the running test and
        // returns before anything is registered.
        ADD_FAILURE() << "more test renderer classes than slots";
        return;
    }
    // Must come before the registration, because the metahandler dereferences this entry as soon
    // as it is asked for a method.
    gSlots[slot] = this;
    // Adding the slot gives renderers that are alive together different class types.
    type = VxFourCC("rcd0") + slot;
    // The name is built by hand to end in the slot's digit: slot 3 gives TestRenderer3. One
    // character is enough only while kSlots is at most 10.
    const char name[] = {
        'T', 'e', 's', 't', 'R', 'e', 'n', 'd', 'e', 'r', 'e', 'r', static_cast<char>('0' + slot), '\0'};
    // The last argument is the size of the private data, exactly the one pointer that iNew writes
    // and iRec reads.
    theClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeRenderer, type, name, kiMetaHandlers[slot],
                                                     nullptr, 0, sizeof(TestRenderer*));
    // Gives the slot back after a failed registration. Setting slot to -1 keeps the destructor
    // from later clearing an entry that another renderer may have taken since.
    if (theClass == nullptr) {
        gSlots[slot] = nullptr;
        slot = -1;
    }
}

// The class is unregistered before its slot is cleared, since its metahandler reads that slot
// whenever it is called.
TestRenderer::~TestRenderer() {
    if (theClass != nullptr) {
        EiObjectHierarchy_UnregisterClass(theClass);
    }
    if (slot >= 0) {
        gSlots[slot] = nullptr;
    }
}

// Each call makes a new object, and the caller must dispose of it. All of them log into the same
// calls list. Without a registered class the result is null.
Object* TestRenderer::New() const {
    return theClass != nullptr ? EiObjectHierarchy_NewObject(theClass, nullptr) : nullptr;
}

// Records the call before deciding on failure, so failed calls are in the list too. The onCall
// hook runs before the failAfter lookup, so a change it makes there already applies to this call.
bool TestRenderer::Log(TestRendererCall call) {
    calls.push_back(call);
    if (onCall) {
        onCall(call);
    }
    // The number stored for a code is how many more calls succeed. With 2, the first call lowers
    // it to 1, the second to 0, and the third and later ones fail, because a 0 is left in place.
    // Codes without an entry always succeed.
    auto found = failAfter.find(call.code);
    if (found == failAfter.end()) {
        return true;
    }
    if (found->second == 0) {
        return false;
    }
    --found->second;
    return true;
}

// The codes come in call order, which lets a test compare a whole traversal with an expected list.
std::vector<TVxMethodType> TestRenderer::Codes() const {
    std::vector<TVxMethodType> codes;
    for (const TestRendererCall& call : calls) {
        codes.push_back(call.code);
    }
    return codes;
}

size_t TestRenderer::Count(TVxMethodType code) const {
    size_t count = 0;
    for (const TestRendererCall& call : calls) {
        count += call.code == code ? 1 : 0;
    }
    return count;
}

// The result points into calls, so it holds only until the list is cleared or grows.
const TestRendererCall* TestRenderer::Last(TVxMethodType code) const {
    // Tests the index before lowering it, so an empty list ends at once and the unsigned counter
    // is not used after wrapping.
    for (size_t i = calls.size(); i-- > 0;) {
        if (calls[i].code == code) {
            return &calls[i];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TestView

TestView::TestView(TestRendererOptions options)
    : view(EiObjectHierarchy_NewObject(EiView_GetClass(), nullptr)),
      recorder(std::make_unique<TestRenderer>(std::move(options))) {}

// The loop is ended while both the view and the recorder still exist, since ending it can call the
// recorder's methods. The recorder is a member and is destroyed only after this body.
TestView::~TestView() {
    EndLoop();
    if (view != nullptr) {
        EiObject_Dispose(view);
    }
}

// Ends any running loop first, so a test can call it repeatedly.
void TestView::StartPass() {
    EndLoop();
    Object* renderer = recorder->New();
    // Leaves the function on null, so no loop is started without a renderer. The next check is
    // only an expectation, so that the renderer is disposed of even if the loop fails to start.
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(EiView_StartLoop(view, renderer), kVxSuccess);
    // Drops the reference that New returned; the loop goes on with the view's own hold on the
    // renderer.
    EiObject_Dispose(renderer);
}

// Does nothing outside a loop, so the other methods can call it freely. Scripted statuses still
// queued are thrown away first, so that iEndPass answers done and the view is not told to go on
// with another pass.
void TestView::EndLoop() {
    if (view != nullptr && EiView_GetData(view)->inLoop) {
        recorder->endPassResults.clear();
        EiView_End(view, nullptr);
    }
}

// The old recorder is destroyed before the new one is built, which frees its slot and unregisters
// its class first. Its logged calls go with it, so pointers obtained from Last are no longer
// valid.
void TestView::Use(TestRendererOptions options) {
    EndLoop();
    recorder.reset();
    recorder = std::make_unique<TestRenderer>(std::move(options));
}

void TestView::SetCamera(Object* camera) {
    EiView_SetCamera(view, camera);
}

Matrix4x4 TestView::LocalToWorld() {
    Matrix4x4 m;
    // Falls back to the identity when the view gives no matrix, so the result is always
    // initialized.
    if (!EiView_GetLocalToWorldMatrixState(view, &m)) {
        EiMatrix4x4_SetIdentity(&m);
    }
    return m;
}

// Reads the same depth that iPush logs.
TVxUns32 TestView::Depth() {
    return EiViewState_GetDepth(view);
}

bool TestView::InLoop() {
    return EiView_GetData(view)->inLoop != 0;
}
