// A recording stand-in for the view: it keeps the transform slot of a view
// state stack, a camera and a renderer's matrix-update mask, walks groups as
// a renderer's default group start and end do, and records the calls that
// transforms, lights, cameras and groups make of a view.
#pragma once

#include "lib3d/core/EiSceneLeaf.h"

#include <optional>
#include <string>
#include <vector>

class RecordingView {
public:
    enum Loop { kDrawing, kPicking };

    struct MatrixUpdate {
        TVxUns32 index;
        std::optional<Matrix4x4> matrix;
    };

    RecordingView();
    ~RecordingView();
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    // The handle the library's calls carry.
    Object* Handle() { return reinterpret_cast<Object*>(this); }
    static RecordingView* From(Object* view) { return reinterpret_cast<RecordingView*>(view); }

    // Starts a pass: one level, initialised by the transform slot.
    void StartPass();
    // The view holds a reference to its camera (null: none).
    void SetCamera(Object* camera);

    // The current local-to-world matrix, or identity outside a pass.
    Matrix4x4 LocalToWorld();
    size_t Depth() const { return levels.size(); }

    bool inLoop = true;
    Loop loop = kDrawing;
    TVxUns32 matrixMask = 0;
    int failPushAfter = -1; // pushes that succeed before one fails
    int failSubmitAfter = -1;
    Object* camera = nullptr;

    std::vector<std::string> calls;
    std::vector<Object*> submitted; // non-group objects handed to the view
    std::vector<MatrixUpdate> matrixUpdates;
    std::vector<Object*> lights;
    std::vector<Object*> cameras;
    int pushes = 0;
    int pops = 0;
    int worldToFrustumRequests = 0;
    size_t deepest = 0;

    struct Level {
        EiTransformState state;
        bool opened;
    };
    std::vector<Level> levels;
};
