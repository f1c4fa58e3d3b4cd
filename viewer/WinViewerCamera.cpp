// The model's bounds and orbit sphere, the camera the viewer starts with, the
// fit and the six standard views, the model's camera list, and the one-level
// undo of camera changes and cuts.
#include "viewer/WinViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Places the view's camera from the bounding box of the model and keeps what is needed to step
// back once. After a model change WinViewer_ModelChanged measures the model in a separate view,
// sets the orbit sphere and installs a first camera. Later commands copy the current camera into
// undoCamera, then make, duplicate or edit a camera and hand it to the view. undoKind, undoCamera
// and the undo-ready bit are one record shared by these paths, so the copy has to come before the
// change. Cameras returned by the functions here are references that the caller disposes.
constexpr float kEpsilon = 1.1920929e-7f;

// Undo texts by undo kind; 0 where a kind has none.
constexpr uint32_t kUndoText[16] = {40023, 40017, 40018, 40019, 40020, 40021, 0,     40022,
                                    40023, 40024, 40025, 40026, 40027, 40028, 40029, 40030};

// The angle of a camera whose hither plane is `hither` away and whose
// half-extent is `half`: 1.25 times the angle, through degrees and back.
float iFieldOfView(float half, float hither) {
    // The factors 57.29..., 3.14... and 0.0055... cancel out, so the result is in radians. With
    // half 2 and hither 6 it is atan(1/3) * 1.25, about 0.40; with half equal to hither about
    // 0.98. hither must not be 0.
    return static_cast<float>(std::atan(half / hither) * 1.25 * 57.295779513082195 * 3.1415927f *
                              0.005555555555555556);
}

// Made on first use and kept in the object for later measurements. It is separate from the view
// that draws, so measuring leaves that view's camera and renderer alone. After a failure
// boundsView stays null and the next call tries again.
TVxViewObject iBoundsView(VxWinViewerObject* object) {
    if (object->boundsView != nullptr) {
        return object->boundsView;
    }
    TVxViewObject view = VxView_New();
    if (view == nullptr) {
        return nullptr;
    }
    const TVxViewAngleAspectCameraData data{
        {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 1.5f}, {{-1, 1}, 2, 2}}, 0.17453292f, 1.0f};
    TVxCameraObject camera = VxViewAngleAspectCamera_New(&data);
    const bool ok = VxView_SetRendererByType(view, VxFourCC("gnrr")) == kVxSuccess && camera != nullptr &&
                    VxView_SetCamera(view, camera) == kVxSuccess;
    // The view holds its own reference once the camera is set, so the local one is given up
    // whether or not the setup worked.
    if (camera != nullptr) {
        VxObject_Dispose(camera);
    }
    if (!ok) {
        VxObject_Dispose(view);
        return nullptr;
    }
    object->boundsView = view;
    return view;
}

// Fills the box by submitting the group until the view asks for no further pass. The box counts
// only when the result is 1.
int iComputeBounds(VxWinViewerObject* object, TVxGroupObject group, BoundingBox* box) {
    TVxViewObject view = iBoundsView(object);
    if (view == nullptr || VxView_StartBoundingBox(view, 0) != kVxSuccess) {
        return 0;
    }
    TVxViewStatus status = kVxViewStatusDone;
    do {
        // A failed submit cancels the view but still goes on to the End call, which closes the
        // pass begun by the Start call. Any final status other than done gives 0.
        if (VxDisplayGroup_Submit(group, view) != kVxSuccess) {
            VxView_Cancel(view);
        }
        status = VxView_EndBoundingBox(view, box);
    } while (status == kVxViewStatusRetraverse);
    return status == kVxViewStatusDone ? 1 : 0;
}

// The centre of the box; a box of no size is first widened a little on every side.
Point3D iBoxCentre(BoundingBox* box) {
    // All three extents must be tiny for the widening: a flat or thin model keeps its box. The
    // caller's box itself is changed, so a diagonal taken after this call sees the widened size. A
    // single point at the origin becomes a cube with sides of 0.0002.
    if (box->max.x - box->min.x <= kEpsilon && box->max.y - box->min.y <= kEpsilon &&
        box->max.z - box->min.z <= kEpsilon) {
        box->min = {box->min.x - 0.0001f, box->min.y - 0.0001f, box->min.z - 0.0001f};
        box->max = {box->max.x + 0.0001f, box->max.y + 0.0001f, box->max.z + 0.0001f};
    }
    return {(box->min.x + box->max.x) * 0.5f, (box->min.y + box->max.y) * 0.5f,
            (box->min.z + box->max.z) * 0.5f};
}

// An orientation element of the model's set (or of its first subgroup's).
bool iModelVector(TVxGroupObject model, TVxElementType type, Vector3D* vector) {
    // The vector is written only when the element is found, so a caller can put its default there
    // beforehand.
    if (model == nullptr || (VxObject_IsType(model, VxFourCC("gmtr")) != kVxTrue &&
                             VxObject_IsType(model, VxFourCC("grup")) != kVxTrue)) {
        return false;
    }
    TVxSetObject set = nullptr;
    VxShape_GetSet(model, &set);
    // The first subgroup is asked only when the model has no set at all; a set that merely lacks
    // the element ends the search.
    if (set == nullptr && VxObject_IsType(model, VxFourCC("grup")) == kVxTrue) {
        TVxGroupPosition position = nullptr;
        TVxObject first = nullptr;
        if (VxGroup_GetFirstPositionOfType(model, VxFourCC("grup"), &position) == kVxSuccess &&
            position != nullptr && VxGroup_GetPositionObject(model, position, &first) == kVxSuccess &&
            first != nullptr) {
            VxShape_GetSet(first, &set);
            VxObject_Dispose(first);
        }
    }
    if (set == nullptr) {
        return false;
    }
    const bool found = VxSet_Contains(set, type) == kVxTrue && VxSet_Get(set, type, vector) == kVxSuccess;
    VxObject_Dispose(set);
    return found;
}

// Gives a new reference to the very camera the view uses, not a copy: setting data on it changes
// the view at once. Null when there is no view or it has no camera.
TVxCameraObject iViewCamera(VxWinViewerObject* object) {
    TVxCameraObject camera = nullptr;
    if (object->viewState == nullptr || object->viewState->view == nullptr ||
        VxView_GetCamera(object->viewState->view, &camera) != kVxSuccess) {
        return nullptr;
    }
    return camera;
}

// Only raises the bit and tells the parent; undoKind and undoCamera are filled in by the callers.
void iUndoSaved(VxWinViewerObject* object) {
    object->stateBits |= kWinViewerStateUndoReady;
    WinViewer_Notify(object, kVxWinViewerNotifyUndoSaved);
}

// The view's own camera moved to show the whole model from where it looks.
TVxCameraObject iFitCamera(VxWinViewerObject* object) {
    WinViewerViewState* state = object->viewState;
    BoundingBox box{};
    if (state->model == nullptr || object->paneRect.Height() == 0 ||
        !iComputeBounds(object, state->model, &box)) {
        return nullptr;
    }
    const Point3D centre = iBoxCentre(&box);
    TVxCameraObject camera = iViewCamera(object);
    TVxViewAngleAspectCameraData data{};
    if (camera == nullptr || VxViewAngleAspectCamera_GetData(camera, &data) != kVxSuccess) {
        if (camera != nullptr) {
            VxObject_Dispose(camera);
        }
        return nullptr;
    }
    TVxCameraPlacement& p = data.cameraData.placement;
    // The direction from the centre to the camera is kept and only the distance changes, so the
    // model is still seen from the same side. The up vector and the aspect ratio stay as they
    // were.
    const Vector3D dir = WvNormalize(WvSub(p.cameraLocation, centre));
    float d = WvLength(WvSub(box.max, box.min));
    // The widening in iBoxCentre can vanish in float rounding when the coordinates are large, such
    // as 1000000, so a diagonal of 0 is still possible here and is taken as 1.
    d = d == 0.0f ? 1.0f : d;
    const float f = d * 1.1428571428571428f;
    p.cameraLocation = WvAdd(centre, WvScale(dir, f));
    p.pointOfInterest = centre;
    const float dist = WvLength(WvSub(centre, p.cameraLocation));
    const Vector3D u = WvNormalize(WvSub(centre, p.cameraLocation));
    const float half = f * 0.5f;
    // The clip planes lie half of f before and behind the centre. A diagonal of 7 gives f = 8, a
    // camera 8 away, hither 4, yon 12 and an angle of about 0.98 radians.
    data.cameraData.range.hither = WvLength(WvScale(u, dist - half));
    data.cameraData.range.yon = WvLength(WvScale(u, dist + half));
    data.fov = iFieldOfView(half, data.cameraData.range.hither);
    // This edits the view's own camera in place, so the caller must have copied the old data for
    // undo before calling.
    VxViewAngleAspectCamera_SetData(camera, &data);
    return camera;
}

// A duplicate of camera `number` (1-based) of the list, with the pane's aspect.
TVxCameraObject iModelCamera(VxWinViewerObject* object, uint32_t number) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr || number == 0 || number > state->cameraCount ||
        state->cameras[number - 1] == nullptr) {
        return nullptr;
    }
    if (TVxCameraObject current = iViewCamera(object)) {
        iUndoSaved(object);
        VxViewAngleAspectCamera_GetData(current, &object->undoCamera);
        object->undoKind = 8;
        VxObject_Dispose(current);
    }
    // A duplicate goes to the view, so that later turning or zooming does not alter the camera in
    // the list.
    TVxCameraObject camera = VxObject_Duplicate(state->cameras[number - 1]);
    if (camera != nullptr) {
        WinViewer_SetAspect(object, camera);
    }
    return camera;
}

} // namespace

// Disposes the cameras but keeps the array and its capacity, which the next model's cameras fill
// again.
void WinViewer_EmptyCameras(WinViewerViewState* state) {
    for (uint32_t i = 0; i < state->cameraCount; ++i) {
        if (state->cameras[i] != nullptr) {
            VxObject_Dispose(state->cameras[i]);
            state->cameras[i] = nullptr;
        }
    }
    state->cameraCount = 0;
}

// On 1 the list takes over the caller's reference, and WinViewer_EmptyCameras disposes it later.
// On 0 (full) or -1 (no memory) the reference remains the caller's.
int WinViewer_AppendCamera(WinViewerViewState* state, TVxCameraObject camera) {
    if (state->cameraCount >= kWinViewerMaxCameras) {
        return 0; // the list is full: the camera is not kept
    }
    if (state->cameraCount == state->cameraCapacity) {
        // Grows by 3 up to the limit of 255, so the capacity always fits its 8-bit field: 0, 3, 6
        // and so on to 255.
        const int32_t capacity = std::min<int32_t>(state->cameraCapacity + 3, kWinViewerMaxCameras);
        auto* grown = static_cast<TVxCameraObject*>(
            std::realloc(state->cameras, static_cast<size_t>(capacity) * sizeof(TVxCameraObject)));
        if (grown == nullptr) {
            return -1;
        }
        // Stored only after the null check: a failed realloc leaves the old array valid and still
        // owned by the state.
        state->cameras = grown;
        state->cameraCapacity = static_cast<uint8_t>(capacity);
    }
    state->cameras[state->cameraCount++] = camera;
    return 1;
}

// Sets width over height, 640 x 480 giving about 1.33. A pane of no height would divide by zero,
// so the camera is then left as it is and the result is 0.
int WinViewer_SetAspect(VxWinViewerObject* object, TVxCameraObject camera) {
    const int32_t h = object->paneRect.Height();
    if (h == 0) {
        return 0;
    }
    return VxViewAngleAspectCamera_SetAspectRatio(camera, static_cast<float>(object->paneRect.Width()) /
                                                              static_cast<float>(h));
}

// Expects the camera list to hold just the new model's cameras, since any entry found here is
// taken for the model's own. Having no model counts as success and changes nothing.
int WinViewer_ModelChanged(VxWinViewerObject* object) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr) {
        return 0;
    }
    if (state->model == nullptr) {
        return 1;
    }
    BoundingBox box{};
    if (!iComputeBounds(object, state->model, &box)) {
        return 0;
    }
    object->modelBox = box;
    object->modelCentre = iBoxCentre(&object->modelBox);
    object->orbitCentre = object->modelCentre;
    // Half the diagonal of the box, so the sphere passes through its corners. iBoxCentre has
    // already widened modelBox if it had no size, which keeps the radius from being 0 for a point
    // near the origin.
    object->orbitRadius = WvLength(WvSub(object->orbitCentre, object->modelBox.min));
    if (state->view == nullptr) {
        return 1;
    }
    TVxCameraObject camera = nullptr;
    if (state->cameraCount > 0) {
        object->stateBits |= kWinViewerStateModelCameras;
        camera = VxObject_Duplicate(state->cameras[0]);
    } else {
        object->stateBits &= ~kWinViewerStateModelCameras;
        camera = WinViewer_StandardViewCamera(object, 2);
        if (camera == nullptr) {
            return 0;
        }
        // The made front camera also goes into the list, so that view 0 has something to return
        // to. The cleared state bit keeps it from being counted as a camera of the model.
        TVxCameraObject kept = VxObject_Duplicate(camera);
        if (kept != nullptr) {
            WinViewer_AppendCamera(state, kept);
        }
    }
    if (camera == nullptr) {
        return 0;
    }
    WinViewer_SetAspect(object, camera);
    VxView_SetCamera(state->view, camera);
    VxObject_Dispose(camera);
    return 1;
}

// Besides making the camera this sets undoKind, 9 to 14 for views 2 to 7, so callers set no kind
// of their own for these views. The undo bit and undoCamera are left to them.
TVxCameraObject WinViewer_StandardViewCamera(VxWinViewerObject* object, uint32_t view) {
    WinViewerViewState* state = object->viewState;
    if (view < 2 || view > 7 || state == nullptr || state->model == nullptr ||
        object->paneRect.Height() == 0) {
        return nullptr;
    }
    const float aspect =
        static_cast<float>(object->paneRect.Width()) / static_cast<float>(object->paneRect.Height());
    BoundingBox box{};
    if (!iComputeBounds(object, state->model, &box)) {
        return nullptr;
    }
    const Point3D centre = iBoxCentre(&box);
    float g = WvLength(WvSub(box.max, box.min));
    // A diagonal of 3 gives g = 4: the camera stands 8 from the centre with half 2, hither 6, yon
    // 10 and an angle of about 0.40 radians, when the direction vectors have unit length.
    g = (g == 0.0f ? 1.0f : g) * 1.3333333333333333f;
    Vector3D forward{0, 0, 1}, up{0, 1, 0};
    const bool hasForward = iModelVector(state->model, VxFourCC("fwrd"), &forward);
    const bool hasUp = iModelVector(state->model, VxFourCC("upvt"), &up);
    if (hasForward) {
        forward = WvNormalize(forward);
        if (!hasUp) {
            up = WvCross(forward, up);
        }
    }
    // A forward along the default up leaves no up: the standard view's own serves.
    if (WvLength(up) == 0.0f) {
        // The second axis is chosen so that it is not parallel to forward. A forward of (0, 1, 0)
        // has z = 0 and gives the up (1, 0, 0); one close to the z axis is crossed with x instead.
        up = std::fabs(forward.z) < 0.9f ? WvNormalize(WvCross(forward, Vector3D{0, 0, 1}))
                                         : WvNormalize(WvCross(forward, Vector3D{1, 0, 0}));
    }
    Point3D location{};
    switch (view) {
    case 2:
        location = WvAdd(centre, WvScale(forward, 2 * g));
        object->undoKind = 9;
        break;
    case 3:
        location = WvAdd(centre, WvScale(forward, -2 * g));
        object->undoKind = 10;
        break;
    case 4:
        // With the default vectors forward x up is (-1, 0, 0), so the left view looks from
        // negative x; the right view swaps the operands and looks from positive x.
        location = WvAdd(centre, WvScale(WvCross(forward, up), 2 * g));
        object->undoKind = 11;
        break;
    case 5:
        location = WvAdd(centre, WvScale(WvCross(up, forward), 2 * g));
        object->undoKind = 12;
        break;
    case 6:
        location = WvAdd(centre, WvScale(up, 2 * g));
        // From above or below, the old up lies along the line of sight and cannot orient the
        // picture, so the reversed forward takes its place. The location must be worked out first,
        // as it needs the old up.
        up = WvScale(forward, -1);
        object->undoKind = 13;
        break;
    default:
        location = WvAdd(centre, WvScale(up, -2 * g));
        up = WvScale(forward, -1);
        object->undoKind = 14;
        break;
    }
    const float d = WvLength(WvSub(centre, location));
    const Vector3D e = WvNormalize(WvSub(centre, location));
    const float half = g * 0.5f;
    const float hither = WvLength(WvScale(e, d - half));
    const float yon = WvLength(WvScale(e, d + half));
    const TVxViewAngleAspectCameraData data{
        {{location, centre, WvNormalize(up)}, {hither, yon}, {{-1, 1}, 2, 2}},
        iFieldOfView(half, hither),
        aspect};
    return VxViewAngleAspectCamera_New(&data);
}

// View 1 is refused, as the fit exists only as a menu command. Nothing is redrawn here.
int WinViewer_SetCameraView(VxWinViewerObject* object, uint32_t view) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr || (view != 0 && (view < 2 || view > 7))) {
        return 0;
    }
    TVxCameraObject current = iViewCamera(object);
    if (current != nullptr) {
        VxViewAngleAspectCamera_GetData(current, &object->undoCamera);
        VxObject_Dispose(current);
    }
    TVxCameraObject camera = nullptr;
    if (view == 0) {
        if (state->cameraCount > 0 && state->cameras[0] != nullptr) {
            camera = VxObject_Duplicate(state->cameras[0]);
            object->undoKind = 5;
        }
    } else {
        camera = WinViewer_StandardViewCamera(object, view);
    }
    if (camera == nullptr) {
        return 0;
    }
    VxView_SetCamera(state->view, camera);
    WinViewer_SetAspect(object, camera);
    VxObject_Dispose(camera);
    // The reference was released above; the pointer is only tested to see whether undoCamera was
    // filled. Undo is announced once the new camera is in place.
    if (current != nullptr) {
        iUndoSaved(object);
    }
    return 1;
}

// Ids map to 10000 for the fit, 10001 to 10006 for views 2 to 7 and from 10007 on for model
// cameras 1, 2 and so on. The edit menu's commands start at 10007 too, so only picks from the
// camera menu may come here.
int WinViewer_CameraMenuCommand(VxWinViewerObject* object, uint32_t id) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr) {
        return 0;
    }
    // Copied before the branches below, because iFitCamera changes the view's camera in place and
    // the old position would be lost.
    if (TVxCameraObject current = iViewCamera(object)) {
        iUndoSaved(object);
        VxViewAngleAspectCamera_GetData(current, &object->undoCamera);
        VxObject_Dispose(current);
    }
    TVxCameraObject camera = nullptr;
    int32_t notice = kVxWinViewerNotifyViewChosen;
    uint32_t value = 0;
    if (id == kWinViewerCmdFit) {
        camera = iFitCamera(object);
        object->undoKind = 7;
        value = 1;
    } else if (id <= kWinViewerCmdFit + 6) {
        // An id below 10000 ends up here as well, but its value falls outside 2 to 7, so no camera
        // is made and the command fails.
        value = id - kWinViewerCmdFit + 1;
        camera = WinViewer_StandardViewCamera(object, value);
    } else {
        value = id - (kWinViewerCmdFit + 6);
        camera = iModelCamera(object, value);
        object->undoKind = 8;
        notice = kVxWinViewerNotifyCameraChosen;
    }
    if (camera == nullptr) {
        return 0;
    }
    VxView_SetCamera(state->view, camera);
    VxObject_Dispose(camera);
    WinViewer_NotifyValue(object, notice, value);
    return WinViewer_Redraw(object, WinViewer_BadgeFlags(object));
}

void WinViewer_SaveUndo(VxWinViewerObject* object) {
    iUndoSaved(object);
}

// Numbers start at 1. iModelCamera does the range check, the undo record and the aspect; drawing
// is left to the caller.
VXV_API TVxStatus VxWinViewerSetCameraNumber(TVxWinViewerObject viewer, TVxUns32 number) {
    if (viewer == nullptr) {
        return kVxFailure;
    }
    TVxCameraObject camera = iModelCamera(viewer, number);
    if (camera == nullptr) {
        return kVxFailure;
    }
    VxView_SetCamera(viewer->viewState->view, camera);
    VxObject_Dispose(camera);
    return kVxSuccess;
}

// Gives 0 when the list holds only the front camera made by WinViewer_ModelChanged.
VXV_API TVxStatus VxWinViewerGetCameraCount(TVxWinViewerObject viewer, TVxUns32* count) {
    if (viewer == nullptr || count == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    *count = (viewer->stateBits & kWinViewerStateModelCameras) != 0 ? viewer->viewState->cameraCount : 0;
    return kVxSuccess;
}

// View 0 is refused here and is reached through VxWinViewerRestoreView.
VXV_API TVxStatus VxWinViewerSetCameraView(TVxWinViewerObject viewer, TVxUns32 view) {
    return viewer != nullptr && view != 0 ? WinViewer_SetCameraView(viewer, view) : kVxFailure;
}

VXV_API TVxStatus VxWinViewerRestoreView(TVxWinViewerObject viewer) {
    return viewer != nullptr ? WinViewer_SetCameraView(viewer, 0) : kVxFailure;
}

// Kind 15 is a cut, which is read back from the kept stream; other kinds put the saved camera data
// into the view's current camera without a redraw. The bit is cleared afterwards, so a second call
// fails until something new is saved.
VXV_API TVxStatus VxWinViewerUndo(TVxWinViewerObject viewer) {
    if (viewer == nullptr || (viewer->stateBits & kWinViewerStateUndoReady) == 0) {
        return kVxFailure;
    }
    WinViewerViewState* state = viewer->viewState;
    if (viewer->undoKind == 15) {
        // The cut model comes back as it was, whatever the clipboard holds now.
        if (state != nullptr && WinViewer_ReadMemory(viewer, viewer->cutStream, viewer->cutSize) == 1 &&
            WinViewer_ApplyModel(viewer) == 1) {
            WinViewer_Redraw(viewer, WinViewer_BadgeFlags(viewer));
        }
        // The stream is dropped even if reading it failed, since the undo is used up either way.
        WinViewer_ForgetCut(viewer);
    } else if (TVxCameraObject camera = iViewCamera(viewer)) {
        VxViewAngleAspectCamera_SetData(camera, &viewer->undoCamera);
        VxObject_Dispose(camera);
    }
    viewer->stateBits &= ~kWinViewerStateUndoReady;
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerGetUndoString(TVxWinViewerObject viewer, char* buffer, TVxUns32 length,
                                           TVxUns32* needed) {
    if (viewer == nullptr || needed == nullptr || (viewer->stateBits & kWinViewerStateUndoReady) == 0 ||
        viewer->undoKind >= 16 || kUndoText[viewer->undoKind] == 0) {
        return kVxFailure;
    }
    const char* text = WinViewer_String(kUndoText[viewer->undoKind]);
    const auto size = static_cast<TVxUns32>(std::strlen(text) + 1);
    *needed = size;
    if (buffer == nullptr) {
        return kVxSuccess;
    }
    if (length > 0) {
        // A short buffer gets as many whole characters as fit, terminated.
        TVxUns32 n = std::min(size, length) - 1;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so a cut before it would split
        // that character. For a text of one letter and one two-byte character (size 4) and a
        // length of 3, n goes from 2 to 1 and only the letter is copied.
        while (n > 0 && n < size - 1 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    // Success needs a length of exactly the size reported through needed, so ask with a null
    // buffer first and pass that value on.
    return length == size ? kVxSuccess : kVxFailure;
}
