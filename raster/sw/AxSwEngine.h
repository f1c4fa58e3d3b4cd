// The software engine built into the layer: registration, its engine methods,
// its draw-context methods and the helpers they share.
#pragma once

#include "raster/Ax.h"
#include "raster/sw/AxSwContext.h"

#include <cstddef>
#include <cstdint>

// Registers the engine with the layer; the library entry calls it first.
TAxErr AxSwRegister();
TAxErr AxSwGetMethod(uint32_t index, TAxMethod* function);
TAxErr AxSwGestalt(uint32_t selector, void* response);
TAxErr AxSwCheckDevice(const TAxDevice* device);
TAxErr AxSwDrawContextNew(TAxDrawContext* context, const TAxDevice* device, const TAxRect* rect,
                          const TAxClip* clip, uint32_t flags);
TAxErr AxSwDrawContextDelete(void* record);

// Bytes of a pixel of a direct-colour type (1, 2, 3, 4, 7, 8); 0 for others.
int32_t AxSwPixelBytes(uint32_t pixelType);

// Whether notice 1 can be set (never, once the engine has registered).
bool AxSwNotice1Supported();

// Inverse colour maps of 8-bit palettised targets.
TAxErr AxSwNewInverseMap(AxSwInverseMap** map);
void AxSwDeleteInverseMap(AxSwInverseMap* map);
TAxErr AxSwBuildInverseColorMap(const uint32_t palette[256], AxSwInverseMap* map);

// The 16-bit layout of a device context's display: kAxPixel_ARGB1555 for
// 5-5-5, kAxPixel_RGB565, or kAxPixel_RGB555 when neither is recognised.
uint32_t AxSwProbe16BitFormat(PlatDC* dc);

// States and notices (slots 0 to 5, 22, 23).
void AxSwSetFloatState(TAxDrawContext* context, int32_t tag, float value);
void AxSwSetIntState(TAxDrawContext* context, int32_t tag, uint32_t value);
void AxSwSetPointerState(TAxDrawContext* context, int32_t tag, void* value);
float AxSwGetFloatState(TAxDrawContext* context, int32_t tag);
uint32_t AxSwGetIntState(TAxDrawContext* context, int32_t tag);
void* AxSwGetPointerState(TAxDrawContext* context, int32_t tag);
TAxErr AxSwSetNotice(TAxDrawContext* context, int32_t notice, TAxNoticeMethod callback, void* userData);
TAxErr AxSwGetNotice(TAxDrawContext* context, int32_t notice, TAxNoticeMethod* callback, void** userData);

// Puts the shaded and textured triangle methods that match the context's pixel
// type, no-dither flag, depth test and texture mode into slots 8 and 9; does
// nothing for tags other than kAxState_DepthTest and kAxState_TextureMode.
void AxSwInstallTriangleMethods(TAxDrawContext* context, int32_t tag);

// Frames (slots 13 to 17).
TAxErr AxSwBeginFrame(TAxDrawContext* context, const TAxRect* dirty, TAxDrawContext* initial);
TAxErr AxSwFinishFrame(TAxDrawContext* context, const TAxRect* dirty);
TAxErr AxSwAbandonFrame(TAxDrawContext* context);
TAxErr AxSwPresentNow(TAxDrawContext* context);
TAxErr AxSwWaitIdle(TAxDrawContext* context);
// Fills n bytes (an even count) with the 32-bit pattern, aligned on the destination.
void AxSwFillPattern(void* destination, size_t n, uint32_t pattern);

// Engine methods 4 to 13: textures, bitmaps and colour tables.
TAxErr AxSwTextureNew(uint32_t flags, uint32_t pixelType, const TAxImage* levels, TAxTexture* texture);
TAxErr AxSwTextureDetach(TAxTexture texture);
void AxSwTextureDelete(TAxTexture texture);
TAxErr AxSwBitmapNew(uint32_t flags, uint32_t pixelType, const TAxImage* image, TAxBitmap* bitmap);
TAxErr AxSwBitmapDetach(TAxBitmap bitmap);
void AxSwBitmapDelete(TAxBitmap bitmap);
TAxErr AxSwColorTableNew(uint32_t kind, const uint32_t* entries, int32_t transparentFirst,
                         TAxColorTable* table);
void AxSwColorTableDelete(TAxColorTable table);
TAxErr AxSwTextureBindColorTable(TAxTexture texture, TAxColorTable table);
TAxErr AxSwBitmapBindColorTable(TAxBitmap bitmap, TAxColorTable table);
