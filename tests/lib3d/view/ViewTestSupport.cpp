// The counting draw context class, test pixmaps and the test camera.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiSceneLeaf.h"

#include <numbers>

namespace {

// Registers a draw context class whose four methods count their calls, and supplies guarded
// pixmaps and a camera for the view tests. The handlers are plain functions, so they find the
// counts and the failure switches through one file-wide pointer that the class object sets and
// clears.
constexpr TVxObjectType kTestDrawContextType = VxFourCC("tdcx");
constexpr TVxUns8 kGuardByte = 0xA5;
// Holds one class object at a time, and the handlers use it without a null check, so contexts must
// be disposed before that object is destroyed.
TestDrawContextClass* gDrawContextClass = nullptr;

TVxStatus iUpdate(Object*) {
    // Counted before the failure switch is read, so refused calls show in the counts too.
    ++gDrawContextClass->counts.update;
    return gDrawContextClass->counts.failUpdate ? kVxFailure : kVxSuccess;
}

TVxStatus iValidate(Object* drawContext) {
    ++gDrawContextClass->counts.validate;
    if (gDrawContextClass->counts.failValidate) {
        return kVxFailure;
    }
    EiDrawContextData* data = EiDrawContext_GetData(drawContext);
    // The region is made by the first successful validation and reused by later ones.
    if (data->regions == nullptr) {
        data->regions = EiDrawRegion_New(drawContext);
        if (data->regions == nullptr) {
            return kVxFailure;
        }
        data->regions->isActive = kVxTrue;
        data->regions->clipFlags = kVxXDrawRegionClipNone;
        // The region has no image memory, so clearing it just reports success.
        data->regions->clearHook = [](VxXDrawRegion*, const ColorARGB*) -> TVxStatus { return kVxSuccess; };
    }
    return kVxSuccess;
}

TVxStatus iSync(Object*) {
    ++gDrawContextClass->counts.sync;
    return kVxSuccess;
}

TVxStatus iEndFrame(Object* drawContext) {
    ++gDrawContextClass->counts.endFrame;
    EiDrawContext_ClearValidationFlags(drawContext);
    return kVxSuccess;
}

TVxFunctionPointer iMetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeDrawContextUpdate:
        return EiMethod_From(&iUpdate);
    case kEiMethodTypeDrawContextValidate:
        return EiMethod_From(&iValidate);
    case kEiMethodTypeDrawContextSync:
        return EiMethod_From(&iSync);
    case kEiMethodTypeDrawContextEndFrame:
        return EiMethod_From(&iEndFrame);
    default:
        return nullptr;
    }
}

} // namespace

TestDrawContextClass::TestDrawContextClass() {
    gDrawContextClass = this;
    theClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeDrawContext, kTestDrawContextType,
                                                     "TestDrawContext", iMetaHandler, nullptr, 0, 0);
    // This check does not stop the test, which is why the destructor looks for null before
    // unregistering.
    EXPECT_NE(theClass, nullptr);
}

TestDrawContextClass::~TestDrawContextClass() {
    if (theClass != nullptr) {
        EiObjectHierarchy_UnregisterClass(theClass);
    }
    gDrawContextClass = nullptr;
}

Object* TestDrawContextClass::New() {
    const DrawContextData data = TestDrawContextData();
    return EiObjectHierarchy_NewObject(theClass, &data);
}

// Without a given row size the rows are packed: 4 pixels of 32 bits take 16 bytes, and four rows
// with 64 guard bytes on each side make 192 bytes.
TestPixmap::TestPixmap(TVxUns32 w, TVxUns32 h, TVxPixelType pixelType, TVxUns32 size, TVxUns32 bytes)
    : width(w), height(h), rowBytes(bytes != 0 ? bytes : w * size / 8), pixelSize(size), type(pixelType),
      memory(2 * kGuard + size_t{h} * rowBytes, kGuardByte) {}

bool TestPixmap::GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
        // Each step checks one byte from the front and its mirror from the back, so 64 steps cover
        // both guards.
        if (memory[i] != kGuardByte || memory[memory.size() - 1 - i] != kGuardByte) {
            return false;
        }
    }
    return true;
}

Object* TestPixmap::NewDrawContext(const DrawContextData& data) {
    // The record points into this object's memory, so the pixmap has to outlive the context.
    const PixmapDrawContextData record{data, Record()};
    return VxPixmapDrawContext_New(&record);
}

Object* TestNewCamera() {
    const TVxViewAngleAspectCameraData data = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, std::numbers::pi_v<float> / 2, 1};
    return VxViewAngleAspectCamera_New(&data);
}
