// The Ax interface of the Velt rasteriser layer: the twenty exported functions,
// the draw-context record with its 24 method slots that callers call directly,
// and the records that cross between callers, the layer and its engines.
//
// Records without pointers keep their exact sizes (vertices, rectangles,
// indexed triangles). Records with pointers keep their field order; their
// 32-bit address words are pointer-sized here.
//
// The header is C as well as C++. Constants are anonymous enums of the given
// type in C++ (AX_ENUM_TYPE) and plain int enums in C, with the same values.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#define AX_API extern "C" __attribute__((visibility("default")))
#define AX_ENUM_TYPE(type) : type
#else
#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#define AX_API extern __attribute__((visibility("default")))
#define AX_ENUM_TYPE(type)
#endif

// Platform objects a caller hands in for window and surface targets.
typedef struct PlatDC PlatDC;
typedef struct PlatRegion PlatRegion;
typedef struct PlatSurface PlatSurface;
typedef struct PlatDirectDraw PlatDirectDraw;

// ---------------------------------------------------------------- results

typedef int32_t TAxErr;

enum AX_ENUM_TYPE(TAxErr) {
    kAxErr_None = 0,
    kAxErr_Failed = 1, // no engine with the given ids
    kAxErr_NoMemory = 2,
    kAxErr_Unsupported = 3,  // the engine or context does not offer the operation
    kAxErr_NotNewer = 4,     // an engine with the same ids and an equal or higher revision is registered
    kAxErr_BadParameter = 5, // bad argument, device, pixel type, clip kind or surface format
    kAxErr_BadSelector = 6,  // a gestalt selector the engine does not know
    kAxErr_Palette = 7,      // the palette of an 8-bit surface cannot be read
};

// ---------------------------------------------------------------- pixels

enum AX_ENUM_TYPE(uint32_t) {
    kAxPixel_Mask1 = 0, // 1 bit a pixel, bitmaps only; bit 7 is the leftmost pixel
    kAxPixel_RGB555 = 1,
    kAxPixel_ARGB1555 = 2,
    kAxPixel_RGB32 = 3,
    kAxPixel_ARGB32 = 4,
    kAxPixel_Indexed4 = 5, // textures and bitmaps only
    kAxPixel_Indexed8 = 6,
    kAxPixel_RGB565 = 7,
    kAxPixel_RGB24 = 8, // bytes blue, green, red
};

// ---------------------------------------------------------------- geometry records

typedef struct TAxRect {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
} TAxRect;
static_assert(sizeof(TAxRect) == 16, "fixed layout");

// x, y in pixels relative to the context's rectangle (rows grow downwards),
// z depth 0 near to 1 far, colours 0 to 1.
typedef struct TAxShadedVertex {
    float x;
    float y;
    float z;
    float wInverse;
    float red;
    float green;
    float blue;
    float alpha;
} TAxShadedVertex;
static_assert(sizeof(TAxShadedVertex) == 32, "fixed layout");

// Its first 32 bytes are a TAxShadedVertex, so a pointer to it serves the shaded slots.
typedef struct TAxTexturedVertex {
    float x;
    float y;
    float z;
    float wInverse;
    float red;
    float green;
    float blue;
    float alpha;
    float uDivW;
    float vDivW;
    float diffuseRed;
    float diffuseGreen;
    float diffuseBlue;
    float highlightRed;
    float highlightGreen;
    float highlightBlue;
} TAxTexturedVertex;
static_assert(sizeof(TAxTexturedVertex) == 64, "fixed layout");

typedef struct TAxIndexedTriangle {
    uint32_t triangleFlags;
    uint32_t index0;
    uint32_t index1;
    uint32_t index2;
} TAxIndexedTriangle;
static_assert(sizeof(TAxIndexedTriangle) == 16, "fixed layout");

enum AX_ENUM_TYPE(uint32_t) {
    kAxTriangle_DepthBias = 0x1, // moves the triangle's depth back by one step
};

enum AX_ENUM_TYPE(uint32_t) {
    kAxVertexMode_Points = 0,
    kAxVertexMode_Lines = 1,
    kAxVertexMode_Polyline = 2,
    kAxVertexMode_Triangles = 3,
    kAxVertexMode_Strip = 4,
    kAxVertexMode_Fan = 5,
};

// One image, or one mip level of a texture (an array holds level after level).
typedef struct TAxImage {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    void* pixels; // top-left pixel
} TAxImage;

// ---------------------------------------------------------------- devices

enum AX_ENUM_TYPE(uint32_t) {
    kAxDevice_Memory = 0,
    kAxDevice_Kind1 = 1,
    kAxDevice_Win32DC = 2,
    kAxDevice_DirectDrawSurface = 3,
};

typedef struct TAxMemoryDevice {
    int32_t rowBytes;
    uint32_t pixelType;
    int32_t width;
    int32_t height;
    void* baseAddress; // first pixel of the pixmap
} TAxMemoryDevice;

typedef struct TAxDCDevice {
    PlatDC* deviceContext;
} TAxDCDevice;

typedef struct TAxSurfaceDevice {
    int32_t objectKind; // 1 or 2
    PlatDirectDraw* directDraw;
    int32_t surfaceKind; // 1 or 2
    PlatSurface* surface;
} TAxSurfaceDevice;

typedef struct TAxDevice {
    uint32_t kind;
    union {
        TAxMemoryDevice memory;
        TAxDCDevice dc;
        TAxSurfaceDevice surface;
    };
} TAxDevice;

enum AX_ENUM_TYPE(uint32_t) {
    kAxClip_Region = 1, // the only clip kind
};

typedef struct TAxClip {
    uint32_t kind;
    PlatRegion* region;
} TAxClip;

// Context flags of AxDrawContextNew, handed to the engine unchanged.
enum AX_ENUM_TYPE(uint32_t) {
    kAxContext_NoDepthBuffer = 0x1,
    kAxContext_WideDepth = 0x2, // 4-byte depth elements
    kAxContext_DoubleBuffer = 0x4,
    kAxContext_Cache = 0x8,
    kAxContext_NoDither = 0x10,
};

// ---------------------------------------------------------------- handles

typedef struct TAxEngine TAxEngine; // the layer's record of one registered engine, opaque to callers
typedef struct TAxTextureObject TAxTextureObject;
typedef struct TAxBitmapObject TAxBitmapObject;
typedef struct TAxColorTableObject TAxColorTableObject;
typedef TAxTextureObject* TAxTexture;
typedef TAxBitmapObject* TAxBitmap;
typedef TAxColorTableObject* TAxColorTable;

// ---------------------------------------------------------------- states and notices

enum AX_ENUM_TYPE(int32_t) {
    kAxState_DepthTest = 0,
    kAxState_BackgroundAlpha = 1,
    kAxState_BackgroundRed = 2,
    kAxState_BackgroundGreen = 3,
    kAxState_BackgroundBlue = 4,
    kAxState_Float5 = 5,
    kAxState_Float6 = 6,
    kAxState_Float7 = 7,
    kAxState_Smoothing = 8,
    kAxState_Int9 = 9,
    kAxState_PerspectiveView = 10,
    kAxState_TextureFilter = 11,
    kAxState_TextureMode = 12,
    kAxState_Texture = 13,
    kAxState_CsgObjectId = 14,
    kAxState_CsgEquation = 15,
};

// Depth-test value that lets every pixel pass (others test less-than).
enum AX_ENUM_TYPE(uint32_t) { kAxDepthTest_Always = 7 };

// Texture-mode bits.
enum AX_ENUM_TYPE(uint32_t) {
    kAxTextureMode_Diffuse = 0x1,
    kAxTextureMode_Highlight = 0x2,
    kAxTextureMode_Cutout = 0x4,
    kAxTextureMode_Inset = 0x8,
};

enum AX_ENUM_TYPE(int32_t) {
    kAxNotice_FrameDone = 0,
    kAxNotice_Rebuild1 = 1,
    kAxNotice_Rebuild2 = 2,
    kAxNotice_BufferSetup = 3,
    kAxNotice_BufferFinish = 4,
};

typedef struct TAxDrawContext TAxDrawContext;

// A notice is stored as a generic function address; it is called with the
// form of its number: notices 0 to 2 as TAxContextNotice, 3 and 4 as
// TAxBufferNotice (the buffer description is a memory device). Results are ignored.
typedef void (*TAxNoticeMethod)(void);
typedef TAxErr (*TAxContextNotice)(TAxDrawContext* context, void* userData);
typedef TAxErr (*TAxBufferNotice)(TAxDrawContext* context, const TAxDevice* buffer, const TAxRect* dirty,
                                  void* userData);

// ---------------------------------------------------------------- draw context

typedef void (*TAxMethod)(void); // a slot's function address before it is given its type

typedef void (*TAxSetFloatStateMethod)(TAxDrawContext*, int32_t tag, float value);
typedef void (*TAxSetIntStateMethod)(TAxDrawContext*, int32_t tag, uint32_t value);
typedef void (*TAxSetPointerStateMethod)(TAxDrawContext*, int32_t tag, void* value);
typedef float (*TAxGetFloatStateMethod)(TAxDrawContext*, int32_t tag);
typedef uint32_t (*TAxGetIntStateMethod)(TAxDrawContext*, int32_t tag);
typedef void* (*TAxGetPointerStateMethod)(TAxDrawContext*, int32_t tag);
typedef void (*TAxPlotPointMethod)(TAxDrawContext*, const TAxShadedVertex*);
typedef void (*TAxPlotLineMethod)(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*);
typedef void (*TAxShadedTriangleMethod)(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*,
                                        const TAxShadedVertex*, uint32_t triangleFlags);
typedef void (*TAxTexturedTriangleMethod)(TAxDrawContext*, const TAxTexturedVertex*, const TAxTexturedVertex*,
                                          const TAxTexturedVertex*, uint32_t triangleFlags);
typedef void (*TAxShadedVertexListMethod)(TAxDrawContext*, uint32_t count, uint32_t mode,
                                          const TAxShadedVertex* vertices, const uint32_t* triangleFlags);
typedef void (*TAxTexturedVertexListMethod)(TAxDrawContext*, uint32_t count, uint32_t mode,
                                            const TAxTexturedVertex* vertices, const uint32_t* triangleFlags);
typedef void (*TAxBlitBitmapMethod)(TAxDrawContext*, const TAxShadedVertex* position, TAxBitmap bitmap);
typedef TAxErr (*TAxBeginFrameMethod)(TAxDrawContext*, const TAxRect* dirty, TAxDrawContext* initial);
typedef TAxErr (*TAxFinishFrameMethod)(TAxDrawContext*, const TAxRect* dirty);
typedef TAxErr (*TAxFrameMethod)(TAxDrawContext*); // abandonFrame, presentNow, waitIdle
typedef void (*TAxBindShadedVerticesMethod)(TAxDrawContext*, uint32_t count, const TAxShadedVertex* vertices);
typedef void (*TAxBindTexturedVerticesMethod)(TAxDrawContext*, uint32_t count,
                                              const TAxTexturedVertex* vertices);
typedef void (*TAxMeshMethod)(TAxDrawContext*, uint32_t count, const TAxIndexedTriangle* triangles);
typedef TAxErr (*TAxSetNoticeMethod)(TAxDrawContext*, int32_t notice, TAxNoticeMethod callback,
                                     void* userData);
typedef TAxErr (*TAxGetNoticeMethod)(TAxDrawContext*, int32_t notice, TAxNoticeMethod* callback,
                                     void** userData);

enum AX_ENUM_TYPE(int32_t) {
    kAxSlot_SetFloatState = 0,
    kAxSlot_SetIntState = 1,
    kAxSlot_SetPointerState = 2,
    kAxSlot_GetFloatState = 3,
    kAxSlot_GetIntState = 4,
    kAxSlot_GetPointerState = 5,
    kAxSlot_PlotPoint = 6,
    kAxSlot_PlotLine = 7,
    kAxSlot_FillShadedTriangle = 8,
    kAxSlot_FillTexturedTriangle = 9,
    kAxSlot_DrawShadedVertexList = 10,
    kAxSlot_DrawTexturedVertexList = 11,
    kAxSlot_BlitBitmap = 12,
    kAxSlot_BeginFrame = 13,
    kAxSlot_FinishFrame = 14,
    kAxSlot_AbandonFrame = 15,
    kAxSlot_PresentNow = 16,
    kAxSlot_WaitIdle = 17,
    kAxSlot_BindShadedVertices = 18,
    kAxSlot_BindTexturedVertices = 19,
    kAxSlot_FillShadedMesh = 20,
    kAxSlot_FillTexturedMesh = 21,
    kAxSlot_SetNotice = 22,
    kAxSlot_GetNotice = 23,
    kAxSlotCount = 24,
};

enum AX_ENUM_TYPE(uint32_t) { kAxDrawContextVersion = 3 };

typedef struct TAxDrawContext {
    void* engineContext; // the engine's private record
    uint32_t version;    // 3
    TAxSetFloatStateMethod setFloatState;
    TAxSetIntStateMethod setIntState;
    TAxSetPointerStateMethod setPointerState;
    TAxGetFloatStateMethod getFloatState;
    TAxGetIntStateMethod getIntState;
    TAxGetPointerStateMethod getPointerState;
    TAxPlotPointMethod plotPoint;
    TAxPlotLineMethod plotLine;
    TAxShadedTriangleMethod fillShadedTriangle;
    TAxTexturedTriangleMethod fillTexturedTriangle;
    TAxShadedVertexListMethod drawShadedVertexList;
    TAxTexturedVertexListMethod drawTexturedVertexList;
    TAxBlitBitmapMethod blitBitmap;
    TAxBeginFrameMethod beginFrame;
    TAxFinishFrameMethod finishFrame;
    TAxFrameMethod abandonFrame;
    TAxFrameMethod presentNow;
    TAxFrameMethod waitIdle;
    TAxBindShadedVerticesMethod bindShadedVertices;
    TAxBindTexturedVerticesMethod bindTexturedVertices;
    TAxMeshMethod fillShadedMesh;
    TAxMeshMethod fillTexturedMesh;
    TAxSetNoticeMethod setNotice;
    TAxGetNoticeMethod getNotice;
    TAxDrawContext* next; // the layer's list of draw contexts, newest first
    TAxEngine* engine;    // the engine that made the context
    const TAxShadedVertex* shadedVertexBase;
    const TAxTexturedVertex* texturedVertexBase;
} TAxDrawContext;
// The 24 slots lie one after another, so slot i sits at setFloatState + i words.
static_assert(offsetof(TAxDrawContext, getNotice) ==
                  offsetof(TAxDrawContext, setFloatState) + (kAxSlotCount - 1) * sizeof(TAxMethod),
              "fixed layout");
static_assert(offsetof(TAxDrawContext, next) ==
                  offsetof(TAxDrawContext, setFloatState) + kAxSlotCount * sizeof(TAxMethod),
              "fixed layout");

// ---------------------------------------------------------------- engines

enum AX_ENUM_TYPE(uint32_t) {
    kAxEngineMethod_DrawContextNew = 0,
    kAxEngineMethod_DrawContextDelete = 1,
    kAxEngineMethod_CheckDevice = 2,
    kAxEngineMethod_Gestalt = 3,
    kAxEngineMethod_TextureNew = 4,
    kAxEngineMethod_TextureDetach = 5,
    kAxEngineMethod_TextureDelete = 6,
    kAxEngineMethod_BitmapNew = 7,
    kAxEngineMethod_BitmapDetach = 8,
    kAxEngineMethod_BitmapDelete = 9,
    kAxEngineMethod_ColorTableNew = 10,
    kAxEngineMethod_ColorTableDelete = 11,
    kAxEngineMethod_TextureBindColorTable = 12,
    kAxEngineMethod_BitmapBindColorTable = 13,
    kAxEngineMethodCount = 14,
};

// An engine's one entry point: writes the address of method `index` and returns 0, or returns an error.
typedef TAxErr (*TAxEngineMethodGetter)(uint32_t index, TAxMethod* function);

typedef TAxErr (*TAxDrawContextNewMethod)(TAxDrawContext* context, const TAxDevice* device,
                                          const TAxRect* rect, const TAxClip* clip, uint32_t flags);
typedef TAxErr (*TAxDrawContextDeleteMethod)(void* engineContext);
typedef TAxErr (*TAxCheckDeviceMethod)(const TAxDevice* device); // 0 accepts
typedef TAxErr (*TAxGestaltMethod)(uint32_t selector, void* response);
typedef TAxErr (*TAxTextureNewMethod)(uint32_t flags, uint32_t pixelType, const TAxImage* levels,
                                      TAxTexture* texture);
typedef TAxErr (*TAxTextureDetachMethod)(TAxTexture texture);
typedef void (*TAxTextureDeleteMethod)(TAxTexture texture);
typedef TAxErr (*TAxBitmapNewMethod)(uint32_t flags, uint32_t pixelType, const TAxImage* image,
                                     TAxBitmap* bitmap);
typedef TAxErr (*TAxBitmapDetachMethod)(TAxBitmap bitmap);
typedef void (*TAxBitmapDeleteMethod)(TAxBitmap bitmap);
typedef TAxErr (*TAxColorTableNewMethod)(uint32_t kind, const uint32_t* entries, int32_t transparentFirst,
                                         TAxColorTable* table);
typedef void (*TAxColorTableDeleteMethod)(TAxColorTable table);
typedef TAxErr (*TAxTextureBindColorTableMethod)(TAxTexture texture, TAxColorTable table);
typedef TAxErr (*TAxBitmapBindColorTableMethod)(TAxBitmap bitmap, TAxColorTable table);

// Gestalt selectors; each answer is one 32-bit word unless said otherwise.
enum AX_ENUM_TYPE(uint32_t) {
    kAxQuery_OptionalFeatures = 0,
    kAxQuery_FastFeatures = 1,
    kAxQuery_VendorId = 2,
    kAxQuery_EngineId = 3,
    kAxQuery_Revision = 4, // signed
    kAxQuery_VendorNameLength = 5,
    kAxQuery_VendorName = 6, // the name with its terminator, into the caller's buffer
    kAxQuery_FreeMemory = 7,
    kAxQuery_Selector8 = 8,
};

enum AX_ENUM_TYPE(uint32_t) {
    kAxFeature_ImmediateForKind1 = 0x1000, // the immediate choice for a device of kind 1
    kAxFeature_NoDither = 0x10000,         // honours kAxContext_NoDither
};

// ---------------------------------------------------------------- images

enum AX_ENUM_TYPE(uint32_t) {
    kAxTexture_MipLevels = 0x2,
};

enum AX_ENUM_TYPE(uint32_t) {
    kAxColorTable_Indexed8 = 0, // 256 entries
    kAxColorTable_Indexed4 = 1, // 16 entries
};

// ---------------------------------------------------------------- exports

// Registers an engine by its method getter; an engine file's start-up calls it.
// kAxErr_NotNewer when an engine with the same vendor and engine id and an equal
// or higher revision is registered. Returns 0 also when the engine lacks a
// required method and stays registered but disabled.
AX_API TAxErr AxRegisterEngine(TAxEngineMethodGetter getter);

// The engine that should draw into `device` (or any device when null): the
// preference store's engine when it is enabled and accepts the device, else
// the enabled, accepting engine with most fast features. Null when none.
AX_API TAxEngine* AxDeviceGetFirstEngine(const TAxDevice* device);
// The next enabled engine after `engine` that accepts the device, skipping the
// first choice; null at the end of the list. `engine` must come from this layer.
AX_API TAxEngine* AxDeviceGetNextEngine(const TAxDevice* device, TAxEngine* engine);
AX_API TAxErr AxEngineCheckDevice(TAxEngine* engine, const TAxDevice* device);
AX_API TAxErr AxEngineGestalt(TAxEngine* engine, uint32_t selector, void* response);
// kAxErr_Failed when no engine answers exactly these ids.
AX_API TAxErr AxEngineEnable(uint32_t vendorId, uint32_t engineId);
AX_API TAxErr AxEngineDisable(uint32_t vendorId, uint32_t engineId);

// Makes a draw context of `engine` for one rectangle of a device. The out
// context is null on every failure. Every slot the engine leaves empty gets the
// layer's default, so every slot is callable.
AX_API TAxErr AxDrawContextNew(const TAxDevice* device, const TAxRect* rect, const TAxClip* clip,
                               TAxEngine* engine, uint32_t flags, TAxDrawContext** context);
// Ignores a context the layer does not know (already deleted or never made).
AX_API void AxDrawContextDelete(TAxDrawContext* context);
// kAxErr_BadParameter for a slot outside 0 to 23; engines fill slots with it.
AX_API TAxErr AxRegisterDrawMethod(TAxDrawContext* context, int32_t slot, TAxMethod function);

// Image objects belong to the engine that made them and are freed through the
// matching delete. Creation describes the caller's pixels (no copy) unless the
// engine has to pack them; detach makes the engine keep its own copy; binding a
// colour table turns indexed pixels into 32-bit ones owned by the engine.
AX_API TAxErr AxColorTableNew(TAxEngine* engine, uint32_t kind, const uint32_t* entries,
                              int32_t transparentFirst, TAxColorTable* table);
AX_API void AxColorTableDelete(TAxEngine* engine, TAxColorTable table);
AX_API TAxErr AxTextureNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* levels,
                           TAxTexture* texture);
AX_API TAxErr AxTextureDetach(TAxEngine* engine, TAxTexture texture);
AX_API void AxTextureDelete(TAxEngine* engine, TAxTexture texture);
AX_API TAxErr AxTextureBindColorTable(TAxEngine* engine, TAxTexture texture, TAxColorTable table);
AX_API TAxErr AxBitmapNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* image,
                          TAxBitmap* bitmap);
AX_API TAxErr AxBitmapDetach(TAxEngine* engine, TAxBitmap bitmap);
AX_API void AxBitmapDelete(TAxEngine* engine, TAxBitmap bitmap);
AX_API TAxErr AxBitmapBindColorTable(TAxEngine* engine, TAxBitmap bitmap, TAxColorTable table);
