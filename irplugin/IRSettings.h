// The five settings of the interactive renderer, behind the library's
// VxInteractiveRenderer_... exports: the preferred rasteriser engine, the
// double-buffer bypass, the CSG equation, the rasteriser context hints and
// the texture filter. Changing any of them but the CSG equation rebuilds
// every rasteriser context at the next frame start.
#pragma once

#include "lib3d/core/VxX.h"

struct IRRendererState;

// The setters on a renderer's record, with their side effects.
void IRSettings_SetCSGEquation(IRRendererState* state, TVxUns32 equation);
void IRSettings_SetPreferences(IRRendererState* state, TVxInt32 vendorId, TVxInt32 engineId);
void IRSettings_SetDoubleBufferBypass(IRRendererState* state, TVxBoolean bypass);
void IRSettings_SetTextureFilter(IRRendererState* state, TVxUns32 filter);
// Bits 0x4 (double buffering) and 0x8 are never kept.
void IRSettings_SetContextHints(IRRendererState* state, TVxUns32 hints);
// All five copied from one record to another through the setters.
void IRSettings_Copy(const IRRendererState* from, IRRendererState* to);

// The extension methods ('irsc', 'irgc', 'irsp', 'irgp', 'irsd', 'irgd',
// 'irst', 'irgt', 'irsh', 'irgh'), or null for another code.
TVxFunctionPointer IRSettings_Method(TVxMethodType code);
