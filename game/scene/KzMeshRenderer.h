// Draws one KzModelInstance into a 16-bit target with a depth test against a
// 16-bit depth map of the same layout. The owner binds the instance, the
// target and the depth record, sets the camera, builds the lighting table and
// sets the light direction; each frame it calls ProjectParts, takes
// ScreenBounds as its dirty rectangle and calls Draw with the target locked.
//
// Everything per part is worked out once per frame in ProjectParts, in
// doubles; the draw routines (KzMeshDraw.cpp) then step integers and a few
// doubles per pixel.
#pragma once

#include "game/frame/KzMatrix.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzMeshRenderer;
class KzModelInstance;

// A 16-bit picture: pixel pointer, bytes per row, width (even) and height. A
// depth record has the same form, its pixels being depth values.
struct KzDrawTarget {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

using KzMeshDrawRoutine = void (*)(KzMeshRenderer& renderer);

// The six routines, chosen by draw modes 0 to 5.
void DrawTexturedFlat(KzMeshRenderer& renderer);
void DrawTexturedSmooth(KzMeshRenderer& renderer);
void DrawBlended555(KzMeshRenderer& renderer);
void DrawBlended565(KzMeshRenderer& renderer);
void DrawTexelAlpha555(KzMeshRenderer& renderer);
void DrawTexelAlpha565(KzMeshRenderer& renderer);

class KzMeshRenderer {
public:
    // Light levels of the table, each a row of 256 palette colours.
    static constexpr int kLevels = 17;
    static constexpr int kTableSize = kLevels * 256;
    // Screen positions beyond this (pixels from the target's centre) cannot
    // be stepped in 16.16 fixed point; triangles reaching them are dropped.
    static constexpr int32_t kScreenLimit = 16383;
    // Depth values must stay below this so that d << 14 fits an int32.
    static constexpr int32_t kDepthLimit = 131072;

    KzMeshRenderer();
    KzMeshRenderer(const KzMeshRenderer&) = delete;
    KzMeshRenderer& operator=(const KzMeshRenderer&) = delete;

    // Binds the instance and points every part at the renderer's table.
    void SetModel(KzModelInstance* instance);
    // Camera at eye looking along direction with up roughly upwards; rows of
    // the camera matrix are right, down and forward. A zero direction, or an
    // up along it, leaves the camera unchanged.
    void SetCamera(const KzVector& eye, const KzVector& direction, const KzVector& up, double focal);
    // Fills the table (the renderer's own when null) from the palette of the
    // bound instance's model: levels 0-8 ambient only, 9-16 each adding an
    // eighth more of the light. Entries are 5-5-5.
    void BuildLightTable(const KzVector& ambient, const KzVector& light, uint16_t* table);
    // The direction the light shines in, from the light towards the scene. A
    // zero or non-finite vector is refused (false) and changes nothing.
    bool SetLightDirection(const KzVector& direction);
    // Modes 0-5 select a draw routine; any other leaves it.
    void SetDrawMode(int32_t mode);
    // Camera-space pose, light vector, visible flag and screen bounds of
    // every part. A part that lies wholly at or behind the eye plane, or
    // whose pose is not finite, is not visible; one reaching across the eye
    // plane gets the whole target as its bounds (its triangles behind the
    // eye are dropped when drawn).
    void ProjectParts();
    // The union of the visible parts' bounds in target pixels (origin at the
    // top-left), or (0, 0, 0, 0).
    KzRect& ScreenBounds(KzRect& out) const;
    // Calls the current draw routine (the target must be locked).
    void Draw() { routine(*this); }

    // Sets the reference distance and the depth scale that goes with it.
    void SetReferenceDistance(double distance);

    KzMeshDrawRoutine routine = DrawTexturedFlat;
    uint32_t stamp = 0; // frame stamp; each draw moves it on
    KzModelInstance* instance = nullptr;
    KzDrawTarget* target = nullptr;
    KzDrawTarget* depth = nullptr; // its pixels are the depth map
    KzMatrix cameraMatrix;
    KzVector cameraPosition;
    double focal = 1.0;
    double referenceDistance = 5000.0;
    double depthScale = 65535.0 / 5000.0;
    KzVector lightDirection{0.0, 0.0, 1.0}; // L: from the surfaces towards the light
    KzVector perpendicular{1.0, 0.0, 0.0};  // P
    KzVector perpendicular2{0.0, 1.0, 0.0}; // Q = L x P
    uint16_t table[kTableSize] = {};
};
