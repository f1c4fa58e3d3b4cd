// The registry of rasteriser engines: registration, engine choice for a device,
// gestalt, enable and disable, and the library entry that fills the registry
// with the software engine and the engine files beside the library.
#include "raster/layer/AxEngineRecord.h"

#include "platform/modules/PlatModule.h"
#include "platform/prefs/PlatPrefs.h"
#include "raster/sw/AxSwEngine.h"

#include <bit>
#include <new>
#include <string>

namespace {

constexpr const char* kPrefsKey = "Software\\Orvane\\Vexel3D Velt\\1.5";

enum : uint32_t { kLayerProcessDetach = 0, kLayerProcessAttach = 1 };

// Process-wide state of the layer (plain words: it is used from the library's
// start-up, before and after dynamic initialisation of other files).
TAxEngine* gHead = nullptr;
TAxEngine* gTail = nullptr;
const void* gLayerModule = nullptr;
int32_t gLoading = 0;
std::shared_ptr<PlatModule>* gLoadingFile = nullptr; // the engine file being loaded

struct iIdentity {
    uint32_t vendor;
    uint32_t engine;
    int32_t revision;
};

bool iQueryWord(TAxGestaltMethod gestalt, uint32_t selector, uint32_t& out) {
    return gestalt != nullptr && gestalt(selector, &out) == kAxErr_None;
}

bool iHasIds(const TAxEngine* e, uint32_t vendor, uint32_t engine) {
    uint32_t v = 0, id = 0;
    return iQueryWord(e->methods.gestalt, kAxQuery_VendorId, v) &&
           iQueryWord(e->methods.gestalt, kAxQuery_EngineId, id) && v == vendor && id == engine;
}

TAxErr iCheck(const TAxEngine* e, const TAxDevice* device) {
    return e->methods.checkDevice != nullptr ? e->methods.checkDevice(device) : kAxErr_Unsupported;
}

void iReleaseMaker(AxEngineMaker* maker) {
    if (maker != nullptr && !maker->current && maker->liveObjects <= 0) {
        delete maker; // drops its hold on the engine file
    }
}

// The engine file that holds a getter registered outside a load: one that a
// live maker already keeps, so a later registration from it keeps it too.
std::shared_ptr<PlatModule> iFileHolding(TAxEngineMethodGetter getter) {
    const std::string path = PlatModuleFile(reinterpret_cast<const void*>(getter));
    if (path.empty()) {
        return nullptr;
    }
    for (TAxEngine* e = gHead; e != nullptr; e = e->next) {
        AxEngineMaker* m = e->maker;
        if (m != nullptr && m->file && m->file->Path() == path) {
            return m->file;
        }
    }
    return nullptr;
}

template <typename F> bool iGet(TAxEngineMethodGetter getter, uint32_t index, F& out) {
    TAxMethod f = nullptr;
    if (getter(index, &f) != kAxErr_None) {
        out = nullptr;
        return false;
    }
    out = reinterpret_cast<F>(f);
    return true;
}

// The preferred engine's ids from the preference store, read anew each time.
bool iPreference(uint32_t& vendor, uint32_t& engine) {
    const PlatPrefs prefs = PlatPrefs::System();
    const auto v = prefs.ReadWord(kPrefsKey, "VendorID");
    if (!v) {
        return false;
    }
    const auto e = prefs.ReadWord(kPrefsKey, "EngineID");
    if (!e) {
        return false;
    }
    vendor = *v;
    engine = *e;
    return true;
}

TAxEngine* iFirstEngine(const TAxDevice* device) {
    uint32_t vendor = 0, engineId = 0;
    if (iPreference(vendor, engineId)) {
        for (TAxEngine* e = gHead; e != nullptr; e = e->next) {
            if (iHasIds(e, vendor, engineId)) {
                if (e->enabled == 1 && iCheck(e, device) == kAxErr_None) {
                    return e;
                }
                break;
            }
        }
    }
    TAxEngine* best = nullptr;
    int bestScore = -1;
    for (TAxEngine* e = gHead; e != nullptr; e = e->next) {
        if (e->enabled != 1) {
            continue;
        }
        if (device != nullptr) {
            if (iCheck(e, device) != kAxErr_None) {
                continue;
            }
            uint32_t optional = 0;
            if (device->kind == kAxDevice_Kind1 &&
                iQueryWord(e->methods.gestalt, kAxQuery_OptionalFeatures, optional) &&
                (optional & kAxFeature_ImmediateForKind1) != 0) {
                return e;
            }
        }
        uint32_t fast = 0;
        const int score =
            iQueryWord(e->methods.gestalt, kAxQuery_FastFeatures, fast) ? std::popcount(fast) : 0;
        if (score > bestScore) {
            best = e;
            bestScore = score;
        }
    }
    return best;
}

void iLoadEngineFiles() {
    const std::string folder = PlatModuleFolder(gLayerModule);
    if (folder.empty()) {
        return;
    }
    for (const std::string& path : PlatListFilesWithExtension(folder, ".VLT")) {
        auto file = std::make_shared<PlatModule>();
        gLoading = 1;
        gLoadingFile = &file;
        file->Open(path);
        gLoading = 0;
        gLoadingFile = nullptr;
        // Every engine registered from the file holds it; with none, it closes here.
    }
}

} // namespace

void AxLayerObjectMade(AxEngineMaker* maker) {
    if (maker != nullptr) {
        ++maker->liveObjects;
    }
}

void AxLayerObjectGone(AxEngineMaker* maker) {
    if (maker != nullptr) {
        --maker->liveObjects;
        iReleaseMaker(maker);
    }
}

AX_API TAxErr AxRegisterEngine(TAxEngineMethodGetter getter) {
    if (getter == nullptr) {
        return kAxErr_BadParameter;
    }
    TAxGestaltMethod gestalt = nullptr;
    TAxMethod f = nullptr;
    if (const TAxErr err = getter(kAxEngineMethod_Gestalt, &f); err != kAxErr_None) {
        return err;
    }
    gestalt = reinterpret_cast<TAxGestaltMethod>(f);
    if (gestalt == nullptr) {
        return kAxErr_BadParameter;
    }
    iIdentity id{};
    uint32_t revision = 0;
    for (const auto& [selector, out] :
         {std::pair{kAxQuery_VendorId, &id.vendor}, std::pair{kAxQuery_EngineId, &id.engine},
          std::pair{kAxQuery_Revision, &revision}}) {
        if (const TAxErr err = gestalt(selector, out); err != kAxErr_None) {
            return err;
        }
    }
    id.revision = static_cast<int32_t>(revision);

    TAxEngine* record = nullptr;
    for (TAxEngine* e = gHead; e != nullptr; e = e->next) {
        uint32_t v = 0, en = 0, r = 0;
        if (!iQueryWord(e->methods.gestalt, kAxQuery_VendorId, v) ||
            !iQueryWord(e->methods.gestalt, kAxQuery_EngineId, en) ||
            !iQueryWord(e->methods.gestalt, kAxQuery_Revision, r) || v != id.vendor || en != id.engine) {
            continue;
        }
        if (static_cast<int32_t>(r) >= id.revision) {
            return kAxErr_NotNewer;
        }
        record = e;
        break;
    }

    auto* maker = new (std::nothrow) AxEngineMaker{};
    if (maker == nullptr) {
        return kAxErr_NoMemory;
    }
    if (record == nullptr) {
        record = new (std::nothrow) TAxEngine{};
        if (record == nullptr) {
            delete maker;
            return kAxErr_NoMemory;
        }
        if (gTail != nullptr) {
            gTail->next = record;
        } else {
            gHead = record;
        }
        gTail = record;
    } else {
        // The replaced registration stays alive while objects it made live.
        AxEngineMaker* old = record->maker;
        record->maker = nullptr;
        if (old != nullptr) {
            old->current = false;
            iReleaseMaker(old);
        }
    }

    AxEngineMethods m{};
    m.gestalt = gestalt;
    const bool required = iGet(getter, kAxEngineMethod_DrawContextNew, m.drawContextNew) &&
                          iGet(getter, kAxEngineMethod_DrawContextDelete, m.drawContextDelete) &&
                          iGet(getter, kAxEngineMethod_CheckDevice, m.checkDevice) &&
                          iGet(getter, kAxEngineMethod_TextureNew, m.textureNew) &&
                          iGet(getter, kAxEngineMethod_TextureDetach, m.textureDetach) &&
                          iGet(getter, kAxEngineMethod_TextureDelete, m.textureDelete) &&
                          iGet(getter, kAxEngineMethod_BitmapNew, m.bitmapNew) &&
                          iGet(getter, kAxEngineMethod_BitmapDetach, m.bitmapDetach) &&
                          iGet(getter, kAxEngineMethod_BitmapDelete, m.bitmapDelete);
    int32_t enabled = required ? 1 : 0;
    if (enabled == 1) {
        if (!iGet(getter, kAxEngineMethod_ColorTableNew, m.colorTableNew)) {
            m.colorTableDelete = nullptr;
            m.textureBindColorTable = nullptr;
            m.bitmapBindColorTable = nullptr;
        } else if (!iGet(getter, kAxEngineMethod_ColorTableDelete, m.colorTableDelete) ||
                   !iGet(getter, kAxEngineMethod_TextureBindColorTable, m.textureBindColorTable) ||
                   !iGet(getter, kAxEngineMethod_BitmapBindColorTable, m.bitmapBindColorTable)) {
            enabled = 0;
        }
    }

    maker->record = record;
    maker->methods = m;
    maker->current = true;
    maker->file = gLoading != 0 && gLoadingFile != nullptr ? *gLoadingFile : iFileHolding(getter);

    record->methodGetter = getter;
    record->methods = m;
    record->enabled = enabled;
    record->loadedFromFile = gLoading;
    record->module = maker->file.get();
    record->maker = maker;
    return kAxErr_None;
}

AX_API TAxEngine* AxDeviceGetFirstEngine(const TAxDevice* device) {
    return iFirstEngine(device);
}

AX_API TAxEngine* AxDeviceGetNextEngine(const TAxDevice* device, TAxEngine* engine) {
    TAxEngine* first = iFirstEngine(device);
    if (engine == nullptr && engine != first) {
        return nullptr;
    }
    for (TAxEngine* e = engine == first ? gHead : engine->next; e != nullptr; e = e->next) {
        if (e != first && e->enabled == 1 && (device == nullptr || iCheck(e, device) == kAxErr_None)) {
            return e;
        }
    }
    return nullptr;
}

AX_API TAxErr AxEngineCheckDevice(TAxEngine* engine, const TAxDevice* device) {
    return engine != nullptr ? iCheck(engine, device) : kAxErr_BadParameter;
}

AX_API TAxErr AxEngineGestalt(TAxEngine* engine, uint32_t selector, void* response) {
    if (engine == nullptr || engine->methods.gestalt == nullptr) {
        return kAxErr_BadParameter;
    }
    return engine->methods.gestalt(selector, response);
}

namespace {

TAxErr iSetEnabled(uint32_t vendor, uint32_t engine, int32_t enabled) {
    for (TAxEngine* e = gHead; e != nullptr; e = e->next) {
        if (iHasIds(e, vendor, engine)) {
            e->enabled = enabled;
            return kAxErr_None;
        }
    }
    return kAxErr_Failed;
}

} // namespace

AX_API TAxErr AxEngineEnable(uint32_t vendorId, uint32_t engineId) {
    return iSetEnabled(vendorId, engineId, 1);
}

AX_API TAxErr AxEngineDisable(uint32_t vendorId, uint32_t engineId) {
    return iSetEnabled(vendorId, engineId, 0);
}

// The library entry: on attach the software engine registers first, then every
// engine file beside the library. On detach the registry stays as it is.
int AxLayerMain(const void* module, uint32_t reason, void*) {
    if (reason == kLayerProcessAttach) {
        gLayerModule = module;
        AxSwRegister();
        iLoadEngineFiles();
    } else if (reason == kLayerProcessDetach) {
        gLayerModule = nullptr;
    }
    return 1;
}

namespace {

// The loader's attach and detach calls.
__attribute__((constructor)) void iLayerAttach() {
    AxLayerMain(reinterpret_cast<const void*>(&AxLayerMain), kLayerProcessAttach, nullptr);
}
__attribute__((destructor)) void iLayerDetach() {
    AxLayerMain(nullptr, kLayerProcessDetach, nullptr);
}

} // namespace
