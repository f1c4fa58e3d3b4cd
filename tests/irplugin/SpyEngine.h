// A spy rasteriser engine for the plug-in tests: registered through
// AxRegisterEngine like any engine, it records every call its draw
// contexts' slots receive, and what it is asked to make. Three spies exist
// (engines are registered for the life of the process); each test sets up
// the ones it uses, and a spy that accepts no device is out of the way.
#pragma once

#include "raster/Ax.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SpyCall {
    uint32_t engine;  // spy index
    uint32_t context; // serial of the draw context, in creation order from 0
    int32_t slot;
    int32_t tag = 0; // state tag, notice number or vertex count
    uint32_t value = 0;
    float number = 0;
    const void* pointer = nullptr;
    // Copies of the vertices handed to the point, line, triangle and bitmap slots
    // (a shaded vertex fills the leading fields).
    std::vector<TAxTexturedVertex> vertices;
};

struct SpyContextRecord {
    uint32_t engine;
    uint32_t serial;
    TAxDevice device;
    TAxRect rect;
    uint32_t flags;
    bool deleted;
    TAxNoticeMethod notices[5];
    void* noticeData[5];
};

struct SpyTextureRecord {
    uint32_t engine;
    uint32_t flags;
    uint32_t pixelType;
    uint32_t levels;
    int32_t width; // of level 0
    int32_t height;
    uint64_t bytes;
    uint32_t checksum; // of every texel the levels describe
    bool deleted;
};

// A bitmap the spies were asked to make, with a copy of its rows.
struct SpyBitmapRecord {
    uint32_t pixelType;
    TAxImage image;
    std::vector<uint8_t> pixels; // height x row bytes
    bool deleted;
};

struct SpyEngineSetup {
    uint32_t optional = 0x1E003; // what the software engine answers
    uint32_t fast = 1;           // one more than the software engine: the spy is chosen first
    std::function<bool(const TAxDevice&)> accepts;
    bool refuseContexts = false;
    uint32_t contextVersion = kAxDrawContextVersion;
    uint64_t textureMemory = UINT64_MAX; // bytes of texels the spy holds at once
    TAxErr finishResult = kAxErr_None;
};

enum : uint32_t { kSpyEngineCount = 3, kSpyVendor = 0x5350 };

class SpyEngines {
public:
    // Registers the spies once and resets them all: no device accepted, no
    // record kept.
    static void Reset();
    static SpyEngineSetup& Setup(uint32_t spy);
    // Every spy accepts every memory device from now on (spy 0 is then
    // chosen: it comes first among equals).
    static void AcceptMemory(uint32_t spy);
    static TAxEngine* Engine(uint32_t spy);
    static uint32_t EngineId(uint32_t spy) { return spy + 1; }

    static std::vector<SpyCall> calls;
    static std::vector<SpyContextRecord*> contexts; // in creation order; kept after deletion
    static std::vector<SpyTextureRecord*> textures;
    static std::vector<SpyBitmapRecord*> bitmaps; // in creation order; kept after deletion

    // The calls of one slot, in order (any context).
    static std::vector<SpyCall> Calls(int32_t slot);
    // The values sent with setIntState for tag, in order.
    static std::vector<uint32_t> IntStates(int32_t tag);
    static size_t LiveContexts();
    static size_t LiveTextures();
    static void ClearCalls() { calls.clear(); }
};
