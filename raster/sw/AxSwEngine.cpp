// The software engine's registration, method getter, gestalt and device check.
#include "raster/sw/AxSwEngine.h"

#include "platform/system/PlatSystem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kVendorName[] = "Orvane Software";
constexpr uint32_t kOptionalFeatures = 0x1E003;
constexpr uint32_t kRevision = 3;

bool gNotice1Supported = false;

template <typename F> TAxMethod iMethod(F f) {
    return reinterpret_cast<TAxMethod>(f);
}

} // namespace

TAxErr AxSwRegister() {
    // The layer receives only the getter and fetches every other method through it by index.
    const TAxErr err = AxRegisterEngine(&AxSwGetMethod);
    gNotice1Supported = false;
    return err;
}

bool AxSwNotice1Supported() {
    return gNotice1Supported;
}

// A method's position in the table is its index in the layer's numbering, so entries must not be
// reordered. On a bad index or a null pointer nothing is written.
TAxErr AxSwGetMethod(uint32_t index, TAxMethod* function) {
    // Built on first use: the layer asks for the methods from the library's start-up.
    static const TAxMethod kMethods[kAxEngineMethodCount] = {
        iMethod(&AxSwDrawContextNew),
        iMethod(&AxSwDrawContextDelete),
        iMethod(&AxSwCheckDevice),
        iMethod(&AxSwGestalt),
        iMethod(&AxSwTextureNew),
        iMethod(&AxSwTextureDetach),
        iMethod(&AxSwTextureDelete),
        iMethod(&AxSwBitmapNew),
        iMethod(&AxSwBitmapDetach),
        iMethod(&AxSwBitmapDelete),
        iMethod(&AxSwColorTableNew),
        iMethod(&AxSwColorTableDelete),
        iMethod(&AxSwTextureBindColorTable),
        iMethod(&AxSwBitmapBindColorTable),
    };
    if (index >= kAxEngineMethodCount || function == nullptr) {
        return kAxErr_BadParameter;
    }
    *function = kMethods[index];
    return kAxErr_None;
}

TAxErr AxSwGestalt(uint32_t selector, void* response) {
    // The selector is judged before the pointer, so an unknown selector with a null response
    // reports the selector.
    if (selector > kAxQuery_Selector8) {
        return kAxErr_BadSelector;
    }
    if (response == nullptr) {
        return kAxErr_BadParameter;
    }
    uint32_t word = 0;
    switch (selector) {
    case kAxQuery_OptionalFeatures:
        word = kOptionalFeatures;
        break;
    case kAxQuery_Revision:
        word = kRevision;
        break;
    case kAxQuery_VendorNameLength:
        // The length leaves out the terminating zero, but the name query below copies it too: 15
        // is reported and 16 bytes are written, so a caller needs room for one more than the
        // length.
        word = sizeof kVendorName - 1;
        break;
    case kAxQuery_VendorName:
        std::memcpy(response, kVendorName, sizeof kVendorName);
        return kAxErr_None;
    case kAxQuery_FreeMemory:
        // Clamped before narrowing; 8 GiB would otherwise wrap to 0 instead of reading as
        // 0xFFFFFFFF.
        word = static_cast<uint32_t>(std::min<uint64_t>(PlatAvailablePhysicalMemory(), 0xFFFFFFFFu));
        break;
    default: // fast features, vendor id, engine id and selector 8 are 0
        break;
    }
    // Copied bytewise, so the response needs 4 bytes of room but no particular alignment.
    std::memcpy(response, &word, sizeof word);
    return kAxErr_None;
}

TAxErr AxSwCheckDevice(const TAxDevice* device) {
    // Only memory devices are judged here. Other kinds, and even a null device, pass, and
    // AxSwDrawContextNew makes the real checks on them.
    if (device == nullptr || device->kind != kAxDevice_Memory) {
        return kAxErr_None;
    }
    switch (device->memory.pixelType) {
    case kAxPixel_ARGB1555:
    case kAxPixel_ARGB32:
    case kAxPixel_RGB565:
    case kAxPixel_RGB24:
        return kAxErr_None;
    default:
        return kAxErr_BadParameter;
    }
}
