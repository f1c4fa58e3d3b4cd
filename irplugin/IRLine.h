// Lines, polylines and points: drawn segment by segment through the line
// and point slots of the current region, each segment coloured unlit or
// lit at one end (flat) or at both (interpolated), a segment that leaves
// the frustum going through the line clipper.
#pragma once

#include "lib3d/core/VxX.h"

struct IRRendererState;

// The submit methods of 'line', 'plyl' and 'pnt ' in the renderer's
// geometry table. 0, with -28482 posted, when the work vertices cannot be
// reserved; a failing attribute update fails too. Everything else, drawn
// or not, gives 1.
TVxStatus IRGeometry_SubmitLine(TVxViewObject view, void* rendererPrivate, TVxObject line,
                                const void* lineData);
TVxStatus IRGeometry_SubmitPolyLine(TVxViewObject view, void* rendererPrivate, TVxObject polyLine,
                                    const void* polyLineData);
TVxStatus IRGeometry_SubmitPoint(TVxViewObject view, void* rendererPrivate, TVxObject point,
                                 const void* pointData);

// The segment emitters over n vertex records and their work vertices (the
// lit ones with world positions already set), with the segments' attribute
// sets (n - 1 of them, entries may be null) or none.
void IRLine_EmitUnlitFlat(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                          const TVxAttributeSet* segments);
void IRLine_EmitUnlitInterpolated(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                                  const TVxAttributeSet* segments);
void IRLine_EmitLitFlat(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                        const TVxAttributeSet* segments);
void IRLine_EmitLitInterpolated(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                                const TVxAttributeSet* segments);
