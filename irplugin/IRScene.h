// The scene component of the interactive renderer: the camera and the
// lights turned into the renderer's own compact form at every pass start,
// the attribute state (IRState.h) and the vertex pipeline's arrays, and the
// idle-progress countdown that every submit goes through.
#pragma once

#include "lib3d/core/VxX.h"

struct IRRendererState;

// A non-ambient light that is on, in the order of the light group.
struct IRLightRecord {
    TVxObjectType kind; // 'drct', 'pntl' or 'spot'
    ColorRGB color;     // brightness x colour
    // Directional: the unit vector towards the light; point and spot: the location.
    Vector3D vector;
    Vector3D spotDirection; // unit axis of a spot light
    TVxFloat32 cosHot;
    TVxFloat32 cosOuter;
    // The spot factor cos(angle to the axis) x spotScale + spotOffset is 1 at
    // the hot angle and 0 at the outer angle. A cone with equal angles has a
    // hard edge: the lighting never reaches the factor there (it skips a
    // point outside the outer cone and scales only inside the hot one), and
    // the pair is 0 and 1.
    TVxFloat32 spotScale;
    TVxFloat32 spotOffset;
    TVxFallOffType fallOff;
    TVxAttenuationType attenuation;
};

enum : TVxInt32 { kIRIdleInterval = 1000 }; // submits between two idle-progress reports

void IRCamera_New(IRRendererState* state);
// Reads the camera only when it is not the one held, unedited.
TVxStatus IRCamera_Update(IRRendererState* state, TVxCameraObject camera);

void IRLights_New(IRRendererState* state);
void IRLights_Delete(IRRendererState* state);
TVxStatus IRLights_Update(IRRendererState* state, TVxGroupObject lightGroup);

void IRScene_New(IRRendererState* state);
void IRScene_Delete(IRRendererState* state);
TVxStatus IRScene_StartFrame(IRRendererState* state);
TVxStatus IRScene_StartPass(IRRendererState* state, TVxCameraObject camera, TVxGroupObject lightGroup);
TVxViewStatus IRScene_EndPass(IRRendererState* state);
// 1 go on; 0 the view's idle method cancelled the loop during this report.
TVxStatus IRScene_IdleProgress(TVxViewObject view, IRRendererState* state);
