// The geometry the interactive renderer draws: its table of submit methods
// by geometry type ('rdgm'), and the start every submit method shares.
#pragma once

#include "lib3d/core/VxX.h"

struct IRRendererState;

// What every submit method does first. With no region to draw into, or
// when the view's idle method cancels during this submit's report, *draw
// is 0 and the submit answers 1 having drawn nothing. Otherwise the values
// in effect for the geometry are set up from its attribute set (and the
// highlight copies, when asked for) and *draw is 1.
TVxStatus IRGeometry_Begin(TVxViewObject view, IRRendererState* state, TVxAttributeSet set,
                           TVxBoolean wantCopies, TVxBoolean* draw);

// The submit method of a geometry type, or null for a type the renderer
// leaves to the library's decomposition.
TVxFunctionPointer IRGeometry_Methods(TVxMethodType geometryType);
