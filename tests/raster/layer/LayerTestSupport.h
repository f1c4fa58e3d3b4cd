// Helpers of the layer tests: a preference folder per test, engine identities,
// and engines registered from inside the test program.
#pragma once

#include "platform/prefs/PlatPrefs.h"
#include "raster/Ax.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

// Points the user's preference root at an empty folder of its own, so no
// preference of the machine running the tests leaks in.
inline std::string UseFreshPreferences() {
    // Null outside a running test, so this must be called from a test body or SetUp.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder =
        std::string(TVX_TEST_DIR) + "/velt-prefs-" + info->test_suite_name() + "-" + info->name();
    // Clears what an earlier run of the same test left behind; mkdir would not empty an existing
    // folder, and old preferences would still count.
    std::system(("rm -rf '" + folder + "'").c_str());
    mkdir(folder.c_str(), 0755);
    // The last argument replaces a value already set. The change holds for the whole process until
    // the next call.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

struct EngineIds {
    uint32_t vendor;
    uint32_t engine;
    // Compares both ids, which lets EXPECT_EQ work on single identities and on vectors of them.
    bool operator==(const EngineIds&) const = default;
};

// A null engine gives all ones in both ids. Zeros would not do, since 0 and 0 are the software
// engine's ids and a failed choice would look like that engine.
inline EngineIds IdsOf(TAxEngine* e) {
    EngineIds ids{0xFFFFFFFF, 0xFFFFFFFF};
    if (e != nullptr) {
        AxEngineGestalt(e, kAxQuery_VendorId, &ids.vendor);
        AxEngineGestalt(e, kAxQuery_EngineId, &ids.engine);
    }
    return ids;
}

constexpr EngineIds kSoftwareIds{0, 0};
// Must match what iGestalt in TestEngine.cpp answers.
constexpr EngineIds kFileEngineIds{0x7E57, 1};

// The device only points at the pixels; the caller keeps them alive while it is in use.
inline TAxDevice MemoryDevice(uint32_t pixelType, void* pixels, int32_t width, int32_t height,
                              int32_t rowBytes) {
    TAxDevice d{};
    d.kind = kAxDevice_Memory;
    d.memory = {rowBytes, pixelType, width, height, pixels};
    return d;
}

// Everything but the kind stays zero, which suffices for the file engine: its check reads nothing
// else.
inline TAxDevice Kind1Device() {
    TAxDevice d{};
    d.kind = kAxDevice_Kind1;
    return d;
}

// An engine registered by the test program itself; slot N of a small table
// gives each its own getter and gestalt.
struct FakeEngine {
    uint32_t vendor = 0;
    uint32_t engine = 0;
    int32_t revision = 1;
    uint32_t optional = 0;
    // The number of bits set here is the engine's score in the ranking.
    uint32_t fast = 0;
    bool acceptsDevices = true;
    uint32_t providedMethods = 0x3FFF; // bit i: the getter hands out method i
    int checkCalls = 0;
    // Once set it stays set until a test clears it or the slot is filled again.
    bool checkSawNull = false;
};

// The fakes' functions read their slot at each call, so a write here changes an engine that is
// already registered, and reusing a slot changes the identity of the one registered through it
// before.
inline FakeEngine gFakes[8];

inline TAxErr FakeContextNew(TAxDrawContext*, const TAxDevice*, const TAxRect*, const TAxClip*, uint32_t) {
    return kAxErr_None;
}
inline TAxErr FakeContextDelete(void*) {
    return kAxErr_None;
}
// Fails without touching the out handle, so a fake never issues an image.
inline TAxErr FakeTextureNew(uint32_t, uint32_t, const TAxImage*, TAxTexture*) {
    return kAxErr_Unsupported;
}
inline TAxErr FakeTextureDetach(TAxTexture) {
    return kAxErr_None;
}
inline void FakeTextureDelete(TAxTexture) {}
inline TAxErr FakeBitmapNew(uint32_t, uint32_t, const TAxImage*, TAxBitmap*) {
    return kAxErr_Unsupported;
}
inline TAxErr FakeBitmapDetach(TAxBitmap) {
    return kAxErr_None;
}
inline void FakeBitmapDelete(TAxBitmap) {}
inline TAxErr FakeColorTableNew(uint32_t, const uint32_t*, int32_t, TAxColorTable*) {
    return kAxErr_Unsupported;
}
inline void FakeColorTableDelete(TAxColorTable) {}
inline TAxErr FakeTextureBind(TAxTexture, TAxColorTable) {
    return kAxErr_None;
}
inline TAxErr FakeBitmapBind(TAxBitmap, TAxColorTable) {
    return kAxErr_None;
}

// The method signature has no room for a context argument, so the slot number is a template
// parameter and each slot gets a function of its own.
template <int N> TAxErr FakeGestalt(uint32_t selector, void* response) {
    const FakeEngine& f = gFakes[N];
    uint32_t word = 0;
    switch (selector) {
    case kAxQuery_OptionalFeatures:
        word = f.optional;
        break;
    case kAxQuery_FastFeatures:
        word = f.fast;
        break;
    case kAxQuery_VendorId:
        word = f.vendor;
        break;
    case kAxQuery_EngineId:
        word = f.engine;
        break;
    case kAxQuery_Revision:
        word = static_cast<uint32_t>(f.revision);
        break;
    default:
        // Selectors such as the vendor name end here, with the response unwritten.
        return kAxErr_BadSelector;
    }
    *static_cast<uint32_t*>(response) = word;
    return kAxErr_None;
}

// Records the call before answering, so a refused device is counted too.
template <int N> TAxErr FakeCheck(const TAxDevice* device) {
    ++gFakes[N].checkCalls;
    gFakes[N].checkSawNull = gFakes[N].checkSawNull || device == nullptr;
    return gFakes[N].acceptsDevices ? kAxErr_None : kAxErr_BadParameter;
}

template <int N> TAxErr FakeGetter(uint32_t index, TAxMethod* f) {
    // The range test comes first: it keeps both the shift and the table index below within 0 to
    // 13.
    if (index > 13 || (gFakes[N].providedMethods & (1u << index)) == 0) {
        return kAxErr_Unsupported;
    }
    // The position is the method number the layer asks for and the bit in providedMethods: 0 to 3
    // context, check and gestalt, 4 to 9 textures and bitmaps, 10 to 13 colour tables. Reordering
    // would hand out functions of the wrong type, which the casts hide from the compiler.
    const TAxMethod methods[] = {
        reinterpret_cast<TAxMethod>(&FakeContextNew),    reinterpret_cast<TAxMethod>(&FakeContextDelete),
        reinterpret_cast<TAxMethod>(&FakeCheck<N>),      reinterpret_cast<TAxMethod>(&FakeGestalt<N>),
        reinterpret_cast<TAxMethod>(&FakeTextureNew),    reinterpret_cast<TAxMethod>(&FakeTextureDetach),
        reinterpret_cast<TAxMethod>(&FakeTextureDelete), reinterpret_cast<TAxMethod>(&FakeBitmapNew),
        reinterpret_cast<TAxMethod>(&FakeBitmapDetach),  reinterpret_cast<TAxMethod>(&FakeBitmapDelete),
        reinterpret_cast<TAxMethod>(&FakeColorTableNew), reinterpret_cast<TAxMethod>(&FakeColorTableDelete),
        reinterpret_cast<TAxMethod>(&FakeTextureBind),   reinterpret_cast<TAxMethod>(&FakeBitmapBind),
    };
    *f = methods[index];
    return kAxErr_None;
}

// n must be 0 to 7; there is no check.
inline TAxEngineMethodGetter FakeGetterOf(int n) {
    static const TAxEngineMethodGetter getters[8] = {&FakeGetter<0>, &FakeGetter<1>, &FakeGetter<2>,
                                                     &FakeGetter<3>, &FakeGetter<4>, &FakeGetter<5>,
                                                     &FakeGetter<6>, &FakeGetter<7>};
    return getters[n];
}

// Registers fake n with the given description.
inline TAxErr RegisterFake(int n, const FakeEngine& f) {
    // Filled before registering, because the registry queries the getter and gestalt during that
    // call.
    gFakes[n] = f;
    return AxRegisterEngine(FakeGetterOf(n));
}

// The enabled engine with these ids, found by walking the engine choice.
inline TAxEngine* FindEngine(const EngineIds& ids) {
    // The first choice is compared separately, since the walk that follows starts at the list head
    // and leaves it out. A disabled engine is not found.
    TAxEngine* first = AxDeviceGetFirstEngine(nullptr);
    if (IdsOf(first) == ids) {
        return first;
    }
    for (TAxEngine* e = AxDeviceGetNextEngine(nullptr, first); e != nullptr;
         e = AxDeviceGetNextEngine(nullptr, e)) {
        if (IdsOf(e) == ids) {
            return e;
        }
    }
    return nullptr;
}
