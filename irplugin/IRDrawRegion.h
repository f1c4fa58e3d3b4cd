// The region component of the interactive renderer: one rasteriser draw
// context per active draw region of the view's draw context, made for the
// region's device (window device context, DirectDraw surface or memory
// pixmap) with an engine chosen among the registered ones. A frame is one
// pass per region that has a context; every drawing routine draws through
// currentRegionContext.
#pragma once

#include "irplugin/IRArray.h"

#include "lib3d/core/VxX.h"
#include "raster/Ax.h"

struct IRRendererState;

struct IRRegionContext {
    TAxDrawContext* drawContext;
    TVxFloat32 scaleX;       // (device scale x - 0.01) x 0.5
    TVxFloat32 scaleY;       // (device scale y - 0.01) x -0.5
    TVxUns32 engineFeatures; // the engine's optional features when the context was made
};

// One per engine in use, in order of first use.
struct IREngineEntry {
    TAxEngine* engine;
    IRArray regionContexts; // IRRegionContext, in order of creation
};

// The word each draw region keeps: (engine index << 16) | index of its
// context within that engine's entry. The none word names no context (a
// region without one); an index of 0xFFFF is never handed out, so it can
// not collide with a real one.
enum : TVxUns32 {
    kIRRegionWordNone = 0xFFFFFFFFu,
    kIRRegionIndexLimit = 0xFFFFu, // engines, and contexts per engine
};

// Optional-feature bits of an engine that the region component reads.
enum : TVxUns32 {
    kIRFeatureDoubleBufferBypass = 0x400,
    kIRFeatureNoDither = 0x10000,
};

// Draw-context validation bits that make the contexts be rebuilt: double
// buffering, device or pixmap replaced, size, and the two further device bits.
enum : TVxUns32 { kIRValidationRebuildMask = 0xE81 };

// Services bits of a region start.
enum : TVxUns32 { kIRRegionServicesDontLock = 0x2 };

void IRDrawRegion_New(IRRendererState* state);
void IRDrawRegion_ResetCurrent(IRRendererState* state);
void IRDrawRegion_Delete(IRRendererState* state);

// The 'rdcl' half: texture cache frame start, validation (and rebuild) of
// the contexts, the clear colour, and the first region to draw.
TVxStatus IRDrawRegion_StartFrame(IRRendererState* state, TVxDrawContextObject drawContext);
TVxStatus IRDrawRegion_Validate(IRRendererState* state, TVxDrawContextObject drawContext);
// Makes the context of one region and reports its word (the none word for a
// region that gets none).
TVxStatus IRDrawRegion_NewVeltContext(IRRendererState* state, TVxDrawContextObject drawContext,
                                      TVxDrawRegion region, TVxUns32* word);
// The first engine for the device after previous (or the first of all),
// with its optional and fast features; the preferred engine when it comes
// on or after it. Null when none is left.
TAxEngine* IRDrawRegion_ChooseEngine(IRRendererState* state, const TAxDevice* device, TVxUns32* optional,
                                     TVxUns32* fast, TAxEngine* previous);
// The 'rdst' half: the clear colour and the rasteriser frame start.
TVxStatus IRDrawRegion_RenderStart(IRRendererState* state, TVxViewObject view);
// The 'rded' half: 0 frame done, 1 another pass for the next region, 2 error.
TVxViewStatus IRDrawRegion_EndPass(IRRendererState* state, TVxViewObject view);
TVxStatus IRDrawRegion_Flush(IRRendererState* state);
void IRDrawRegion_Cancel(IRRendererState* state);
TVxStatus IRDrawRegion_Sync(IRRendererState* state, TVxDrawContextObject drawContext);

// Lookups; null for an index or word that names nothing, however it came
// about (stale, foreign or none).
IREngineEntry* IRDrawRegion_GetEngineEntry(IRRendererState* state, TVxUns32 engineIndex);
IRRegionContext* IRDrawRegion_GetContext(IRRendererState* state, TVxUns32 word);

// Rasteriser notices: 1 and 2 ask for a rebuild at the next frame start;
// 3 replaces the engine's clear when the draw context clears nothing.
TAxErr IRDrawRegion_OnRebuildNotice(TAxDrawContext* context, void* userData);
TAxErr IRDrawRegion_OnBufferSetup(TAxDrawContext* context, const TAxDevice* buffer, const TAxRect* dirty,
                                  void* userData);
