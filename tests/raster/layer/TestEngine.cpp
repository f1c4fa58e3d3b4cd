// A rasteriser engine file for the layer's tests. It takes devices of kind 1
// only, fills no draw-context slot and has no colour tables. Built several
// times with different revisions (TEST_ENGINE_REVISION).
#include "raster/Ax.h"

#include <cstdlib>

namespace {

// One counter per loaded file, so two revisions loaded together count their own contexts.
int gLiveContexts = 0;
// Stays -1 until iStartup stores the real result.
TAxErr gStartupResult = -1;

TAxErr iGestalt(uint32_t selector, void* response) {
    auto* word = static_cast<uint32_t*>(response);
    switch (selector) {
    case kAxQuery_OptionalFeatures:
        *word = kAxFeature_ImmediateForKind1;
        return kAxErr_None;
    case kAxQuery_FastFeatures:
        *word = 0;
        return kAxErr_None;
    case kAxQuery_VendorId:
        *word = 0x7E57;
        return kAxErr_None;
    case kAxQuery_EngineId:
        *word = 1;
        return kAxErr_None;
    case kAxQuery_Revision:
        *word = TEST_ENGINE_REVISION;
        return kAxErr_None;
    default:
        return kAxErr_BadSelector;
    }
}

TAxErr iCheckDevice(const TAxDevice* device) {
    // A null device is refused as well.
    return device != nullptr && device->kind == kAxDevice_Kind1 ? kAxErr_None : kAxErr_BadParameter;
}

TAxErr iContextNew(TAxDrawContext* context, const TAxDevice*, const TAxRect*, const TAxClip*, uint32_t) {
    // Freed by iContextDelete in this same file, which is why the file must stay loaded as long as
    // one of its contexts lives.
    context->engineContext = std::malloc(16);
    ++gLiveContexts;
    return kAxErr_None;
}

TAxErr iContextDelete(void* record) {
    std::free(record);
    --gLiveContexts;
    return kAxErr_None;
}

struct iImage {
    int kind;
};

// The image is not looked at, so any size or pixel format succeeds.
TAxErr iTextureNew(uint32_t, uint32_t, const TAxImage*, TAxTexture* out) {
    *out = reinterpret_cast<TAxTexture>(new iImage{1});
    return kAxErr_None;
}
TAxErr iTextureDetach(TAxTexture) {
    return kAxErr_None;
}
void iTextureDelete(TAxTexture t) {
    delete reinterpret_cast<iImage*>(t);
}
TAxErr iBitmapNew(uint32_t, uint32_t, const TAxImage*, TAxBitmap* out) {
    *out = reinterpret_cast<TAxBitmap>(new iImage{2});
    return kAxErr_None;
}
TAxErr iBitmapDetach(TAxBitmap) {
    return kAxErr_None;
}
void iBitmapDelete(TAxBitmap b) {
    delete reinterpret_cast<iImage*>(b);
}

template <typename F> TAxMethod iM(F f) {
    return reinterpret_cast<TAxMethod>(f);
}

// Ten methods, numbered 0 to 9. The colour-table methods 10 to 13 are refused here, and that is
// how the layer learns that the engine has none.
TAxErr iGetMethod(uint32_t index, TAxMethod* f) {
    const TAxMethod methods[] = {
        iM(&iContextNew),    iM(&iContextDelete), iM(&iCheckDevice), iM(&iGestalt),      iM(&iTextureNew),
        iM(&iTextureDetach), iM(&iTextureDelete), iM(&iBitmapNew),   iM(&iBitmapDetach), iM(&iBitmapDelete)};
    if (index >= sizeof methods / sizeof methods[0]) {
        return kAxErr_Unsupported;
    }
    *f = methods[index];
    return kAxErr_None;
}

// Runs while the file is being loaded, before dlopen returns, so whoever opened it can read the
// result at once.
__attribute__((constructor)) void iStartup() {
    gStartupResult = AxRegisterEngine(&iGetMethod);
}

} // namespace

// C linkage and default visibility let the tests find the exports by plain name with dlsym.
extern "C" __attribute__((visibility("default"))) int TestEngineLiveContexts() {
    return gLiveContexts;
}
extern "C" __attribute__((visibility("default"))) TAxErr TestEngineStartupResult() {
    return gStartupResult;
}
// Same getter, ids and revision as at load, for the test that expects a refusal.
extern "C" __attribute__((visibility("default"))) TAxErr TestEngineRegisterAgain() {
    return AxRegisterEngine(&iGetMethod);
}
