// The spy rasteriser engines.
#include "tests/irplugin/SpyEngine.h"

#include "raster/sw/AxSwEngine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

// Provides three raster engines that draw nothing and instead record what they are asked to do. A
// new context receives the slot table and a SpyContextRecord, and later slot calls find that
// record through the context and append to one shared log. Texture and bitmap handles are pointers
// to records too; deleting one sets a flag, so tests can still inspect it until Reset frees it.
// How an engine answers comes from its SpyEngineSetup. Reset must run first, as it registers the
// engines and restores their setups, and tests adjust the setups after that.
std::vector<SpyCall> SpyEngines::calls;
std::vector<SpyContextRecord*> SpyEngines::contexts;
std::vector<SpyTextureRecord*> SpyEngines::textures;
std::vector<SpyBitmapRecord*> SpyEngines::bitmaps;

namespace {

// One setup per spy, indexed by the spy's number. The callbacks read it when they are called, so a
// changed finishResult or memory limit also affects contexts that already exist.
std::array<SpyEngineSetup, kSpyEngineCount> gSetups;
// Outlives Reset, so that the engines are registered once in the process however many tests call
// it.
bool gRegistered = false;

// Valid once iContextNew has stored the record in the context, and until Reset deletes it.
SpyContextRecord* iRecord(TAxDrawContext* context) {
    return static_cast<SpyContextRecord*>(context->engineContext);
}

void iLog(TAxDrawContext* context, int32_t slot, int32_t tag = 0, uint32_t value = 0, float number = 0,
          const void* pointer = nullptr) {
    // The engine number and serial are copied into the entry, which tells apart calls of several
    // contexts in the one log and stays readable after the record is gone.
    const SpyContextRecord* record = iRecord(context);
    SpyEngines::calls.push_back({record->engine, record->serial, slot, tag, value, number, pointer, {}});
}

// ---------------------------------------------------------------------------
// Slots

void iSetFloatState(TAxDrawContext* c, int32_t tag, float value) {
    iLog(c, kAxSlot_SetFloatState, tag, 0, value);
}
void iSetIntState(TAxDrawContext* c, int32_t tag, uint32_t value) {
    iLog(c, kAxSlot_SetIntState, tag, value);
}
void iSetPointerState(TAxDrawContext* c, int32_t tag, void* value) {
    iLog(c, kAxSlot_SetPointerState, tag, 0, 0, value);
}
float iGetFloatState(TAxDrawContext* c, int32_t tag) {
    iLog(c, kAxSlot_GetFloatState, tag);
    // States are logged but not stored, so the getters answer zero or null whatever was set
    // before.
    return 0;
}
uint32_t iGetIntState(TAxDrawContext* c, int32_t tag) {
    iLog(c, kAxSlot_GetIntState, tag);
    return 0;
}
void* iGetPointerState(TAxDrawContext* c, int32_t tag) {
    iLog(c, kAxSlot_GetPointerState, tag);
    return nullptr;
}
// The call of a drawing slot with copies of its vertices.
template <typename Vertex>
void iLogVertices(TAxDrawContext* c, int32_t slot, uint32_t flags,
                  std::initializer_list<const Vertex*> vertices) {
    // The entry first keeps the address of the first vertex. That address serves for identity,
    // while the values to compare are in the copies added below.
    iLog(c, slot, 0, flags, 0, *vertices.begin());
    for (const Vertex* v : vertices) {
        // Shaded and textured vertices share one log type. The copy starts zeroed and takes just
        // the size of the source vertex, so for a shaded one the remaining texture fields read as
        // 0. This needs the shaded layout to be the front part of the textured one.
        TAxTexturedVertex copy{};
        memcpy(&copy, v, sizeof *v);
        SpyEngines::calls.back().vertices.push_back(copy);
    }
}

void iPlotPoint(TAxDrawContext* c, const TAxShadedVertex* v) {
    iLogVertices(c, kAxSlot_PlotPoint, 0, {v});
}
void iPlotLine(TAxDrawContext* c, const TAxShadedVertex* a, const TAxShadedVertex* b) {
    iLogVertices(c, kAxSlot_PlotLine, 0, {a, b});
}
void iShadedTriangle(TAxDrawContext* c, const TAxShadedVertex* a, const TAxShadedVertex* b,
                     const TAxShadedVertex* v, uint32_t flags) {
    iLogVertices(c, kAxSlot_FillShadedTriangle, flags, {a, b, v});
}
void iTexturedTriangle(TAxDrawContext* c, const TAxTexturedVertex* a, const TAxTexturedVertex* b,
                       const TAxTexturedVertex* v, uint32_t flags) {
    iLogVertices(c, kAxSlot_FillTexturedTriangle, flags, {a, b, v});
}
void iShadedList(TAxDrawContext* c, uint32_t count, uint32_t mode, const TAxShadedVertex* v,
                 const uint32_t*) {
    // The list, bind and mesh slots put the count in the tag field and keep the array's address
    // without copying its elements. The mode goes in the value, and the last argument is not
    // logged.
    iLog(c, kAxSlot_DrawShadedVertexList, static_cast<int32_t>(count), mode, 0, v);
}
void iTexturedList(TAxDrawContext* c, uint32_t count, uint32_t mode, const TAxTexturedVertex* v,
                   const uint32_t*) {
    iLog(c, kAxSlot_DrawTexturedVertexList, static_cast<int32_t>(count), mode, 0, v);
}
void iBlit(TAxDrawContext* c, const TAxShadedVertex* at, TAxBitmap bitmap) {
    iLogVertices(c, kAxSlot_BlitBitmap, 0, {at});
    // Replaces the vertex address that iLogVertices stored, so the entry identifies the bitmap;
    // the position is still there as the copied vertex.
    SpyEngines::calls.back().pointer = bitmap;
}
TAxErr iBeginFrame(TAxDrawContext* c, const TAxRect* dirty, TAxDrawContext* initial) {
    // There is one pointer field for two arguments: the initial context is logged if given,
    // otherwise the dirty rectangle, which may be null.
    iLog(c, kAxSlot_BeginFrame, 0, 0, 0, initial != nullptr ? static_cast<const void*>(initial) : dirty);
    return kAxErr_None;
}
TAxErr iFinishFrame(TAxDrawContext* c, const TAxRect* dirty) {
    iLog(c, kAxSlot_FinishFrame, 0, 0, 0, dirty);
    // Lets a test make the end of a frame fail. The result belongs to the engine, so it is shared
    // by all contexts of that spy.
    return gSetups[iRecord(c)->engine].finishResult;
}
TAxErr iAbandonFrame(TAxDrawContext* c) {
    iLog(c, kAxSlot_AbandonFrame);
    return kAxErr_None;
}
TAxErr iPresentNow(TAxDrawContext* c) {
    iLog(c, kAxSlot_PresentNow);
    return kAxErr_None;
}
TAxErr iWaitIdle(TAxDrawContext* c) {
    iLog(c, kAxSlot_WaitIdle);
    return kAxErr_None;
}
void iBindShaded(TAxDrawContext* c, uint32_t count, const TAxShadedVertex* v) {
    iLog(c, kAxSlot_BindShadedVertices, static_cast<int32_t>(count), 0, 0, v);
}
void iBindTextured(TAxDrawContext* c, uint32_t count, const TAxTexturedVertex* v) {
    iLog(c, kAxSlot_BindTexturedVertices, static_cast<int32_t>(count), 0, 0, v);
}
void iShadedMesh(TAxDrawContext* c, uint32_t count, const TAxIndexedTriangle* t) {
    iLog(c, kAxSlot_FillShadedMesh, static_cast<int32_t>(count), 0, 0, t);
}
void iTexturedMesh(TAxDrawContext* c, uint32_t count, const TAxIndexedTriangle* t) {
    iLog(c, kAxSlot_FillTexturedMesh, static_cast<int32_t>(count), 0, 0, t);
}
TAxErr iSetNotice(TAxDrawContext* c, int32_t notice, TAxNoticeMethod callback, void* data) {
    // Logged before the range check, so a refused request also appears. The callback's address is
    // recorded here, its data pointer just in the context's record.
    iLog(c, kAxSlot_SetNotice, notice, 0, 0, reinterpret_cast<const void*>(callback));
    // Notices 0 to 4 have a place in the record; anything else is refused before the arrays are
    // indexed.
    if (notice < 0 || notice > 4) {
        return kAxErr_BadParameter;
    }
    iRecord(c)->notices[notice] = callback;
    iRecord(c)->noticeData[notice] = data;
    return kAxErr_None;
}
TAxErr iGetNotice(TAxDrawContext* c, int32_t notice, TAxNoticeMethod* callback, void** data) {
    iLog(c, kAxSlot_GetNotice, notice);
    // On a refused notice neither output is written.
    if (notice < 0 || notice > 4) {
        return kAxErr_BadParameter;
    }
    *callback = iRecord(c)->notices[notice];
    *data = iRecord(c)->noticeData[notice];
    return kAxErr_None;
}

// Casts a function to the one pointer type the tables hold. The compiler no longer checks the
// signature, so each function must match exactly what the caller of its slot casts it back to.
template <typename F> TAxMethod iSlot(F f) {
    return reinterpret_cast<TAxMethod>(f);
}

// The position in this table is the slot number, because iContextNew registers entry by entry. The
// order must follow the kAxSlot constants: entry 8 is the shaded triangle and entry 9 the textured
// one. A function out of place would be called with the wrong arguments.
const TAxMethod kiSlots[kAxSlotCount] = {
    iSlot(&iSetFloatState),  iSlot(&iSetIntState),      iSlot(&iSetPointerState), iSlot(&iGetFloatState),
    iSlot(&iGetIntState),    iSlot(&iGetPointerState),  iSlot(&iPlotPoint),       iSlot(&iPlotLine),
    iSlot(&iShadedTriangle), iSlot(&iTexturedTriangle), iSlot(&iShadedList),      iSlot(&iTexturedList),
    iSlot(&iBlit),           iSlot(&iBeginFrame),       iSlot(&iFinishFrame),     iSlot(&iAbandonFrame),
    iSlot(&iPresentNow),     iSlot(&iWaitIdle),         iSlot(&iBindShaded),      iSlot(&iBindTextured),
    iSlot(&iShadedMesh),     iSlot(&iTexturedMesh),     iSlot(&iSetNotice),       iSlot(&iGetNotice),
};

// ---------------------------------------------------------------------------
// Engine methods

uint32_t iFloorLog2(int32_t v) {
    uint32_t log = 0;
    // Counts halvings: 8 goes to 4, 2 and 1 and gives 3, while 5 gives 2. For 1, 0 and negative
    // values the loop does not run and the result is 0.
    while (v > 1) {
        v >>= 1;
        ++log;
    }
    return log;
}

// Adds up the textures of one spy that are not marked deleted. Deleting a texture therefore gives
// its bytes back to the limit at once, although the record remains.
uint64_t iLiveBytes(uint32_t engine) {
    uint64_t bytes = 0;
    for (const SpyTextureRecord* t : SpyEngines::textures) {
        if (!t->deleted && t->engine == engine) {
            bytes += t->bytes;
        }
    }
    return bytes;
}

template <uint32_t I>
TAxErr iContextNew(TAxDrawContext* context, const TAxDevice* device, const TAxRect* rect, const TAxClip*,
                   uint32_t flags) {
    // The callbacks are not told which engine they belong to, so the template argument picks the
    // setup.
    const SpyEngineSetup& setup = gSetups[I];
    // Refuses before a record exists, so a failed creation leaves no trace in the list of
    // contexts.
    if (setup.refuseContexts) {
        return kAxErr_Unsupported;
    }
    // The serial is the list's size before the push, so the first context after a Reset gets 0 and
    // a serial is also the index into contexts. Device and rectangle are copied and can be
    // inspected later.
    auto* record = new SpyContextRecord{
        I, static_cast<uint32_t>(SpyEngines::contexts.size()), *device, *rect, flags, false, {}, {}};
    SpyEngines::contexts.push_back(record);
    context->engineContext = record;
    for (int32_t slot = 0; slot < kAxSlotCount; ++slot) {
        AxRegisterDrawMethod(context, slot, kiSlots[slot]);
    }
    context->version = setup.contextVersion;
    return kAxErr_None;
}

TAxErr iContextDelete(void* engineContext) {
    // The record is kept because tests count live contexts and look at closed ones; Reset frees
    // it.
    static_cast<SpyContextRecord*>(engineContext)->deleted = true;
    return kAxErr_None;
}

template <uint32_t I> TAxErr iCheckDevice(const TAxDevice* device) {
    const SpyEngineSetup& setup = gSetups[I];
    // A null device or an empty accepts function means refusal, so a spy without an accepts
    // function takes no device.
    return device != nullptr && setup.accepts && setup.accepts(*device) ? kAxErr_None : kAxErr_BadParameter;
}

template <uint32_t I> TAxErr iGestalt(uint32_t selector, void* response) {
    const SpyEngineSetup& setup = gSetups[I];
    uint32_t word = 0;
    switch (selector) {
    case kAxQuery_OptionalFeatures:
        word = setup.optional;
        break;
    case kAxQuery_FastFeatures:
        word = setup.fast;
        break;
    case kAxQuery_VendorId:
        word = kSpyVendor;
        break;
    case kAxQuery_EngineId:
        word = SpyEngines::EngineId(I);
        break;
    case kAxQuery_Revision:
        word = 1;
        break;
    // These three selectors are known but have nothing to report, so they answer with the zero
    // that word starts with.
    case kAxQuery_VendorNameLength:
    case kAxQuery_FreeMemory:
    case kAxQuery_Selector8:
        break;
    // The name is empty: one terminating byte is written, and the early return keeps the four-byte
    // copy below from running over a buffer sized for it.
    case kAxQuery_VendorName:
        *static_cast<char*>(response) = 0;
        return kAxErr_None;
    default:
        // An unknown selector leaves the response untouched.
        return kAxErr_BadSelector;
    }
    memcpy(response, &word, sizeof word);
    return kAxErr_None;
}

// Reads every texel the levels describe, so that the sanitizers see a
// level that reaches outside its memory.
template <uint32_t I>
TAxErr iTextureNew(uint32_t flags, uint32_t pixelType, const TAxImage* levels, TAxTexture* out) {
    // The size of a texel comes from the software engine's own table of pixel types, so the spy
    // reads the same span of each row as that format needs.
    const auto bytesPerTexel = static_cast<uint32_t>(AxSwPixelBytes(pixelType));
    // With mip levels the chain runs down to 1 by 1 and its length follows the larger side: 8 by 2
    // gives max(3, 1) + 1 = 4 levels. The levels array must hold that many images.
    const uint32_t count = (flags & kAxTexture_MipLevels) != 0
                               ? std::max(iFloorLog2(levels[0].width), iFloorLog2(levels[0].height)) + 1
                               : 1;
    uint64_t bytes = 0;
    uint32_t checksum = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const TAxImage& level = levels[k];
        // Counts the texels without row padding, in 64 bits so that large levels do not overflow
        // the product.
        bytes += uint64_t(level.width) * level.height * bytesPerTexel;
        for (int32_t y = 0; y < level.height; ++y) {
            const auto* row = static_cast<const unsigned char*>(level.pixels) + size_t(y) * level.rowBytes;
            for (size_t x = 0; x < size_t(level.width) * bytesPerTexel; ++x) {
                // Depends on the order of the bytes, so swapped texels change it as well. The
                // unsigned arithmetic wraps on overflow, which is well defined, and row padding
                // does not enter.
                checksum = checksum * 31 + row[x];
            }
        }
    }
    // Textures that fill the limit exactly still fit. On failure no record is made and the output
    // handle is not written.
    if (iLiveBytes(I) + bytes > gSetups[I].textureMemory) {
        return kAxErr_NoMemory;
    }
    auto* record = new SpyTextureRecord{I,     flags,    pixelType, count, levels[0].width, levels[0].height,
                                        bytes, checksum, false};
    SpyEngines::textures.push_back(record);
    *out = reinterpret_cast<TAxTexture>(record);
    return kAxErr_None;
}

TAxErr iTextureDetach(TAxTexture) {
    return kAxErr_None;
}
void iTextureDelete(TAxTexture texture) {
    // Keeps the record for inspection, but from now on its bytes no longer count towards the
    // engine's limit.
    reinterpret_cast<SpyTextureRecord*>(texture)->deleted = true;
}
TAxErr iBitmapNew(uint32_t, uint32_t pixelType, const TAxImage* image, TAxBitmap* bitmap) {
    auto* record = new SpyBitmapRecord{pixelType, *image, {}, false};
    // Copies whole rows, padding included, since the caller may reuse its memory. An image without
    // pixels, height or positive row length leaves the copy empty. The stored TAxImage still holds
    // the caller's address, so later checks should read the copied pixels.
    if (image->pixels != nullptr && image->height > 0 && image->rowBytes > 0) {
        const auto* bytes = static_cast<const uint8_t*>(image->pixels);
        record->pixels.assign(bytes, bytes + size_t(image->height) * size_t(image->rowBytes));
    }
    SpyEngines::bitmaps.push_back(record);
    *bitmap = reinterpret_cast<TAxBitmap>(record);
    return kAxErr_None;
}
TAxErr iBitmapDetach(TAxBitmap) {
    return kAxErr_None;
}
void iBitmapDelete(TAxBitmap bitmap) {
    reinterpret_cast<SpyBitmapRecord*>(bitmap)->deleted = true;
}

// Hands out the engine's methods by number, so the order of this array is part of the interface,
// just as in the slot table. Methods that depend on the setup are instantiated for spy I; the
// others find what they need in the record.
template <uint32_t I> TAxErr iGetter(uint32_t index, TAxMethod* function) {
    const TAxMethod methods[] = {
        iSlot(&iContextNew<I>), iSlot(&iContextDelete), iSlot(&iCheckDevice<I>), iSlot(&iGestalt<I>),
        iSlot(&iTextureNew<I>), iSlot(&iTextureDetach), iSlot(&iTextureDelete),  iSlot(&iBitmapNew),
        iSlot(&iBitmapDetach),  iSlot(&iBitmapDelete),
    };
    // Numbers past the last method are refused, and the output is left as it was.
    if (index >= std::size(methods)) {
        return kAxErr_Unsupported;
    }
    *function = methods[index];
    return kAxErr_None;
}

// The getter at position i must be the one for spy i, with one entry for each of kSpyEngineCount.
// Having separate functions is what makes them separate engines.
constexpr TAxEngineMethodGetter kiGetters[kSpyEngineCount] = {iGetter<0>, iGetter<1>, iGetter<2>};

} // namespace

// Brings the spies back to a known state between tests. Contexts, textures and bitmaps made
// earlier must no longer be used afterwards, as their handles point at the records deleted here.
void SpyEngines::Reset() {
    if (!gRegistered) {
        for (TAxEngineMethodGetter getter : kiGetters) {
            AxRegisterEngine(getter);
        }
        gRegistered = true;
    }
    for (SpyEngineSetup& setup : gSetups) {
        // Drops the accepts functions, limits and results that the previous test chose.
        setup = SpyEngineSetup{};
    }
    calls.clear();
    for (SpyContextRecord* record : contexts) {
        delete record;
    }
    contexts.clear();
    for (SpyTextureRecord* record : textures) {
        delete record;
    }
    textures.clear();
    for (SpyBitmapRecord* record : bitmaps) {
        delete record;
    }
    bitmaps.clear();
}

// Returns the live setup, so changes through the reference count from the next call on. The index
// is not checked and must be below kSpyEngineCount.
SpyEngineSetup& SpyEngines::Setup(uint32_t spy) {
    return gSetups[spy];
}

void SpyEngines::AcceptMemory(uint32_t spy) {
    // Replaces whatever the spy accepted before; it now takes memory devices and refuses the other
    // kinds.
    gSetups[spy].accepts = [](const TAxDevice& device) { return device.kind == kAxDevice_Memory; };
}

// Finds the engine handle of a spy by probing: it makes just that spy accept a special device,
// walks the engines offered for it and then puts the old setups back. Returns null if the spy is
// not among them.
TAxEngine* SpyEngines::Engine(uint32_t spy) {
    // The one engine that accepts a device no other takes.
    static char marker;
    TAxDevice device{};
    device.kind = kAxDevice_Kind1;
    // The address of a local static is unique in the process, so no real device can have it. Being
    // static, it can also be used in the lambda below without a capture.
    device.memory.baseAddress = &marker;
    std::array<std::function<bool(const TAxDevice&)>, kSpyEngineCount> saved;
    for (uint32_t i = 0; i < kSpyEngineCount; ++i) {
        saved[i] = gSetups[i].accepts;
        // Silences the other spies for the search, since they share one vendor number and could
        // not be told apart by it.
        gSetups[i].accepts = nullptr;
    }
    gSetups[spy].accepts = [](const TAxDevice& d) {
        return d.kind == kAxDevice_Kind1 && d.memory.baseAddress == &marker;
    };
    TAxEngine* engine = nullptr;
    for (TAxEngine* e = AxDeviceGetFirstEngine(&device); e != nullptr;
         e = AxDeviceGetNextEngine(&device, e)) {
        uint32_t vendor = 0;
        AxEngineGestalt(e, kAxQuery_VendorId, &vendor);
        // An engine that is not a spy might take the device too, so the vendor number decides.
        if (vendor == kSpyVendor) {
            engine = e;
            break;
        }
    }
    // Puts back what all the spies accepted, including the one searched for, so the probe leaves
    // their setups unchanged.
    for (uint32_t i = 0; i < kSpyEngineCount; ++i) {
        gSetups[i].accepts = saved[i];
    }
    return engine;
}

std::vector<SpyCall> SpyEngines::Calls(int32_t slot) {
    std::vector<SpyCall> found;
    // Copies the matching entries in call order, from all spies and contexts; the result stays
    // valid when the log is cleared.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [slot](const SpyCall& call) { return call.slot == slot; });
    return found;
}

std::vector<uint32_t> SpyEngines::IntStates(int32_t tag) {
    std::vector<uint32_t> values;
    for (const SpyCall& call : calls) {
        // Returns the values set for one tag in order, repeats included, so a test can see
        // redundant state changes as well as the final value.
        if (call.slot == kAxSlot_SetIntState && call.tag == tag) {
            values.push_back(call.value);
        }
    }
    return values;
}

// Counts contexts of all spies together that were created since the last Reset and not yet
// deleted; zero at the end of a test shows that they were all closed.
size_t SpyEngines::LiveContexts() {
    return static_cast<size_t>(
        std::count_if(contexts.begin(), contexts.end(), [](auto* r) { return !r->deleted; }));
}

size_t SpyEngines::LiveTextures() {
    return static_cast<size_t>(
        std::count_if(textures.begin(), textures.end(), [](auto* r) { return !r->deleted; }));
}
