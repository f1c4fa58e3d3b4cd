// The layer's record of a registered engine and the bookkeeping that keeps an
// engine's code loaded while anything it made is alive.
#pragma once

#include "raster/Ax.h"

#include <cstdint>
#include <memory>

class PlatModule;

// The methods an engine registered with, in the record's field order.
struct AxEngineMethods {
    TAxDrawContextNewMethod drawContextNew;
    TAxDrawContextDeleteMethod drawContextDelete;
    TAxCheckDeviceMethod checkDevice;
    TAxGestaltMethod gestalt;
    TAxColorTableNewMethod colorTableNew;
    TAxColorTableDeleteMethod colorTableDelete;
    TAxTextureNewMethod textureNew;
    TAxTextureDetachMethod textureDetach;
    TAxTextureDeleteMethod textureDelete;
    TAxTextureBindColorTableMethod textureBindColorTable;
    TAxBitmapNewMethod bitmapNew;
    TAxBitmapDetachMethod bitmapDetach;
    TAxBitmapDeleteMethod bitmapDelete;
    TAxBitmapBindColorTableMethod bitmapBindColorTable;
};

struct AxEngineMaker;

struct TAxEngine {
    TAxEngine* next;
    TAxEngineMethodGetter methodGetter;
    AxEngineMethods methods;
    int32_t enabled;
    int32_t loadedFromFile; // registered while an engine file was being loaded
    PlatModule* module;     // that engine file
    AxEngineMaker* maker;   // the registration the record holds now
};

// One successful registration: the methods objects were made with and the
// engine file their code lives in. A record replaced by a newer revision keeps
// its maker until the last object made by it is deleted, so that object is
// freed by its own engine and the file stays loaded meanwhile.
struct AxEngineMaker {
    TAxEngine* record;
    AxEngineMethods methods;
    std::shared_ptr<PlatModule> file; // null for the built-in engine and engines not from a file of ours
    int64_t liveObjects;
    bool current; // still the record's registration
};

// Counts an object made by the maker; AxLayerObjectGone releases a retired
// maker (and with it, possibly, its engine file) after its last object.
void AxLayerObjectMade(AxEngineMaker* maker);
void AxLayerObjectGone(AxEngineMaker* maker);

// The library entry, run by the loader on attach (reason 1) and detach (0).
int AxLayerMain(const void* module, uint32_t reason, void* reserved);
