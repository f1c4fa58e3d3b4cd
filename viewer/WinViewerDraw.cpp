// The viewer's view: its default camera, lights, shaders, styles and
// renderer; one draw with the trackball circle and the adaptive subdivision;
// the clip planes fitted to the model; what follows a draw (strip, badge); the
// background colour and the light keys; and the capture into a bitmap.
#include "viewer/WinViewer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An absolute tolerance, not scaled to the values compared. Between large coordinates, where
// neighbouring floats lie further apart than this, the test amounts to exact equality.
constexpr float kEpsilon = 1.1920929e-7f;

// Installed as the view's idle method by WinViewer_NewViewState. It returns success whatever it is
// passed, so it never asks for a frame to stop.
TVxStatus iKeepGoing(TVxViewObject, const void*) {
    return kVxSuccess;
}

// Builds three directional lights and one ambient light into a new group, which the caller must
// dispose. It is all or nothing: if one light can't be made or added, the group is released and
// null comes back.
TVxGroupObject iNewDefaultLights() {
    TVxGroupObject lights = VxLightGroup_New();
    if (lights == nullptr) {
        return nullptr;
    }
    // With the default camera on the positive z axis looking at the origin, the first light shines
    // along the view, the second comes from behind the model and the third shines straight down.
    const Vector3D directions[3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}};
    bool ok = true;
    for (const Vector3D& direction : directions) {
        const TVxDirectionalLightData data{{kVxTrue, 0.6f, {1, 1, 1}}, kVxFalse, direction};
        TVxLightObject light = VxDirectionalLight_New(&data);
        // Once ok is false the short circuit stops further additions, but the loop still runs, so
        // a light created after a failure must also reach the dispose below.
        ok = ok && light != nullptr && VxGroup_AddObject(lights, light) != nullptr;
        // The creation reference is given up whether or not the light was added; a light in the
        // group lives on through the group's own reference.
        if (light != nullptr) {
            VxObject_Dispose(light);
        }
    }
    const TVxLightData ambientData{kVxTrue, 0.3f, {0.5f, 0.5f, 0.5f}};
    TVxLightObject ambient = VxAmbientLight_New(&ambientData);
    ok = ok && ambient != nullptr && VxGroup_AddObject(lights, ambient) != nullptr;
    if (ambient != nullptr) {
        VxObject_Dispose(ambient);
    }
    if (!ok) {
        VxObject_Dispose(lights);
        return nullptr;
    }
    return lights;
}

// The 24 lines of the orbit sphere's outline as the camera sees it; no
// outline when the camera is inside the sphere.
TVxStatus iSubmitCircle(VxWinViewerObject* object, TVxViewObject view) {
    TVxCameraObject camera = nullptr;
    if (VxView_GetCamera(view, &camera) != kVxSuccess || camera == nullptr) {
        return kVxFailure;
    }
    TVxCameraPlacement placement{};
    const TVxStatus got = VxCamera_GetPlacement(camera, &placement);
    VxObject_Dispose(camera);
    if (got != kVxSuccess) {
        return kVxFailure;
    }
    const Point3D& eye = placement.cameraLocation;
    const Vector3D v = WvSub(placement.pointOfInterest, eye);
    // The helper axis must not be parallel to v, or perp would become zero. When x is the largest
    // component of v the z axis is taken, otherwise the x axis: v = (0, 0, -45) gives (1, 0, 0).
    const Vector3D axis =
        v.x * v.x > v.y * v.y && v.x * v.x > v.z * v.z ? Vector3D{0, 0, 1} : Vector3D{1, 0, 0};
    const float vv = WvDot(v, v);
    // The eye lies on the point of interest, so there is no view direction and the division by vv
    // below would fail.
    if (vv == 0.0f) {
        return kVxFailure;
    }
    // Taking away the part of axis that lies along v leaves a vector at right angles to v. The
    // cross product with v then gives the second direction of the circle's plane.
    const Vector3D perp = WvPlus(axis, WvScale(v, -(WvDot(v, axis) / vv)));
    const Vector3D w = WvCross(v, perp);
    const Vector3D c = WvSub(object->orbitCentre, eye);
    const float dist = WvLength(c);
    if (dist == 0.0f) {
        return kVxFailure;
    }
    const float r2 = object->orbitRadius * object->orbitRadius;
    // The outline is where sight lines touch the sphere. Its plane lies r2 / dist from the
    // sphere's centre towards the eye, and Pythagoras gives its squared radius. For radius 3 at
    // distance 5: 9 - 1.8 * 1.8 = 5.76, so s is 2.4.
    const float under = r2 - (r2 / dist) * (r2 / dist);
    // Written as a negated comparison so that a NaN also ends here and never reaches the square
    // root.
    if (!(under > 0.0f)) {
        return kVxSuccess; // inside the sphere, or on it: no outline to draw
    }
    const float s = std::sqrt(under);
    // Moves from the eye towards the sphere's centre, stopping r2 / dist short of it. With radius
    // 3 and distance 5 the factor is 1 - 9 / 25 = 0.64, which puts the circle 3.2 from the eye.
    const Point3D centre = WvAdd(eye, WvScale(c, 1.0f - r2 / (dist * dist)));
    const Vector3D a = WvScale(WvNormalize(perp), s);
    const Vector3D b = WvScale(WvNormalize(w), s);
    Point3D points[24];
    float t = 0.0f;
    for (Point3D& p : points) {
        p = WvAdd(WvAdd(centre, WvScale(a, std::cos(t))), WvScale(b, std::sin(t)));
        // The step is a full turn divided by 24, in radians; it must change together with the
        // number of points.
        t += 0.2617994f;
    }
    for (int k = 0; k < 24; ++k) {
        TVxLineData line{};
        line.vertices[0].point = points[k];
        // The modulo closes the ring: the last line, k = 23, runs from point 23 back to point 0.
        line.vertices[1].point = points[(k + 1) % 24];
        if (VxLine_Submit(&line, view) != kVxSuccess) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Submits the whole scene once. WinViewer_RenderFrame may call it several times for one frame, so
// it must submit the same content on each pass and change no state of its own.
TVxStatus iSubmitPass(VxWinViewerObject* object, uint32_t flags) {
    WinViewerViewState* state = object->viewState;
    TVxViewObject view = state->view;
    // Shader and styles go in ahead of the model so that they are in force when it is drawn. Null
    // members are skipped, so a view without a model still renders an empty frame.
    if ((state->phongShader != nullptr && VxShader_Submit(state->phongShader, view) != kVxSuccess) ||
        (state->interpStyle != nullptr && VxStyle_Submit(state->interpStyle, view) != kVxSuccess) ||
        (state->subdivisionStyle != nullptr && VxStyle_Submit(state->subdivisionStyle, view) != kVxSuccess) ||
        (state->model != nullptr && VxDisplayGroup_Submit(state->model, view) != kVxSuccess)) {
        return kVxFailure;
    }
    // The circle is left out while the constrained bit is set, even if the caller asked for it.
    if ((flags & kWinViewerDrawCircle) != 0 && (object->stateBits & kWinViewerStateConstrained) == 0) {
        // The null shader comes after the model, so it replaces the Phong shader for the circle's
        // lines and leaves the model's shading alone.
        if ((state->nullShader != nullptr && VxShader_Submit(state->nullShader, view) != kVxSuccess) ||
            iSubmitCircle(object, view) != kVxSuccess) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Refines the subdivision after a fast frame and coarsens it after a very
// slow one; true when the style changed and another frame is due.
bool iAdaptSubdivision(WinViewerViewState* state, uint32_t start) {
    if (state->subdivisionStyle == nullptr) {
        return false;
    }
    TVxRendererObject renderer = nullptr;
    if (VxView_GetRenderer(state->view, &renderer) != kVxSuccess || renderer == nullptr) {
        return false;
    }
    const bool interactive = VxRenderer_IsInteractive(renderer) == kVxTrue;
    VxObject_Dispose(renderer);
    // Other renderers keep their subdivision however long they take, so their frames are never
    // repeated for this reason.
    if (!interactive) {
        return false;
    }
    SubdivisionStyleData data{};
    if (VxSubdivisionStyle_GetData(state->subdivisionStyle, &data) != kVxSuccess) {
        return false;
    }
    const bool constant = data.method == kVxSubdivisionMethodConstant;
    bool changed = false;
    // From 66 to 1000 ticks nothing changes. The gap between the two limits gives the subdivision
    // a range of frame times in which it settles.
    if (PlatGetTickCount() - start < 66) {
        // For the constant method larger numbers are finer. Starting at 8 the values go 12, 18,
        // 27, 40.5, 60.75, 91.125 and 136.6875; there the test against 100 fails and refinement
        // ends.
        if (constant && data.c1 < 100.0f && data.c2 < 100.0f) {
            data.c1 *= 1.5f;
            data.c2 *= 1.5f;
            changed = true;
        } else if (!constant && data.c1 > 2.0f) {
            // For the other methods a smaller c1 is finer, so it is halved: 24, 12, 6, 3, 1.5, and
            // then the test against 2 stops it.
            data.c1 *= 0.5f;
            changed = true;
        }
    } else if (PlatGetTickCount() - start > 1000) {
        // A slow frame drops straight to the coarse setting instead of stepping down. If the
        // values are already there, changed stays false, so a model that is slow even at its
        // coarsest doesn't keep the frame loop going.
        if (constant && (data.c1 > 2.0f || data.c2 > 2.0f)) {
            data.c1 = data.c2 = 2.0f;
            changed = true;
        } else if (!constant && data.c1 < 24.0f) {
            data.c1 = 24.0f;
            changed = true;
        }
    }
    // True makes WinViewer_RenderFrame draw again, so a failed set must give false; otherwise the
    // same frame would be repeated with the old style.
    return changed && VxSubdivisionStyle_SetData(state->subdivisionStyle, &data) == kVxSuccess;
}

// Copies the badge into the pane's lower left corner with an AND copy.
int iDrawBadge(VxWinViewerObject* object) {
    if ((object->viewerFlags & kVxWinViewerFlagBadge) == 0) {
        return 1;
    }
    PlatDC* dc = PlatGetDC(object->viewerWindow);
    PlatDC* memory = dc != nullptr ? PlatCreateCompatibleDC(dc) : nullptr;
    // Covers both a missing window context and a failed memory context, as memory is null in
    // either case.
    if (memory == nullptr) {
        return 0;
    }
    const WinViewerImage badge = WinViewer_BadgeBitmap();
    PlatBitmapInfo info{};
    // The negative height makes the bitmap top-down, so its row 0 is the badge's top row, matching
    // the order in which badge.rgb is read.
    info.header = {
        sizeof(PlatBitmapInfoHeader), badge.width, -badge.height, 1, 32, kPlatCompression_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    PlatBitmap* bitmap = PlatCreateDIBSection(dc, &info, kPlatDibColors_RGB, &bits);
    int result = 0;
    if (bitmap != nullptr) {
        for (int32_t y = 0; y < badge.height; ++y) {
            for (int32_t x = 0; x < badge.width; ++x) {
                bitmap->SetRGB(x, y, badge.rgb[static_cast<size_t>(y * badge.width + x)]);
            }
        }
        PlatBitmap* previous = PlatSelectBitmap(memory, bitmap);
        if (previous != nullptr) {
            // Only the bitmap's own 16 x 20 pixels are copied.
            result = PlatBitBlt(dc, object->paneRect.left + 20, object->paneRect.bottom - 40, badge.width,
                                badge.height, memory, 0, 0, kPlatRop_SourceAnd)
                         ? 1
                         : 0;
            // The earlier bitmap must go back into the memory context before the delete below,
            // because GDI doesn't delete a bitmap that is still selected.
            PlatSelectBitmap(memory, previous);
        }
        PlatDeleteObject(bitmap);
    }
    PlatDeleteDC(memory);
    return result;
}

} // namespace

float WvLength(const Vector3D& v) {
    return std::sqrt(WvDot(v, v));
}

// A zero vector comes back unchanged instead of being divided by zero, so callers can't count on a
// result of length 1.
Vector3D WvNormalize(const Vector3D& v) {
    const float length = WvLength(v);
    return length > 0.0f ? WvScale(v, 1.0f / length) : v;
}

// Builds the view with everything a first frame needs except a model. The steps are chained
// through ok: after a failure the later ones are skipped, local references are still released, and
// WinViewer_FreeViewState takes down what exists. A null drawContext is allowed and leaves the
// view without one. The caller owns the result.
WinViewerViewState* WinViewer_NewViewState(TVxDrawContextObject drawContext, TVxObjectType type) {
    auto* state = new (std::nothrow) WinViewerViewState;
    if (state == nullptr) {
        return nullptr;
    }
    state->rendererType = VxFourCC("irnd");
    state->cameras = static_cast<TVxCameraObject*>(std::calloc(3, sizeof(TVxCameraObject)));
    state->cameraCapacity = 3;
    state->view = VxView_New();
    TVxGroupObject lights = nullptr;
    bool ok = state->cameras != nullptr && state->view != nullptr;
    if (ok) {
        // The eye is 45 units out on the z axis, looks at the origin with y up, and has a narrow
        // angle of 0.1309 radians, or 7.5 degrees.
        const TVxViewAngleAspectCameraData data{
            {{{0, 0, 45}, {0, 0, 0}, {0, 1, 0}}, {0.1f, 10000.0f}, {{-1, 1}, 2, 2}}, 0.13089970f, 1.0f};
        TVxCameraObject camera = VxViewAngleAspectCamera_New(&data);
        ok = camera != nullptr && VxView_SetCamera(state->view, camera) == kVxSuccess;
        if (camera != nullptr) {
            VxObject_Dispose(camera);
        }
    }
    if (ok) {
        lights = iNewDefaultLights();
        state->phongShader = VxPhongIllumination_New();
        state->nullShader = VxNULLIllumination_New();
        state->interpStyle = VxInterpolationStyle_New(kVxInterpolationStyleVertex);
        const SubdivisionStyleData subdivision{kVxSubdivisionMethodConstant, 8.0f, 8.0f};
        state->subdivisionStyle = VxSubdivisionStyle_New(&subdivision);
        ok = lights != nullptr && state->phongShader != nullptr && state->nullShader != nullptr &&
             state->interpStyle != nullptr && state->subdivisionStyle != nullptr;
    }
    TVxRendererObject renderer = nullptr;
    if (ok) {
        renderer = VxRenderer_NewFromType(type);
        // Only the "irnd" type has a fallback. Changing type as well keeps the preference calls
        // below away from the substitute and makes rendererType record what was really created.
        if (renderer == nullptr && type == VxFourCC("irnd")) {
            renderer = VxRenderer_NewFromType(VxFourCC("wrfr"));
            type = VxFourCC("wrfr");
        }
        ok = renderer != nullptr;
    }
    if (ok) {
        if (type == VxFourCC("irnd")) {
            VxInteractiveRenderer_SetPreferences(renderer, -1, -1);
            VxInteractiveRenderer_SetDoubleBufferBypass(renderer, kVxTrue);
        }
        ok = VxView_SetRenderer(state->view, renderer) == kVxSuccess;
        state->rendererType = type;
    }
    if (renderer != nullptr) {
        // The view holds its own reference once the renderer is set, so this gives up the local
        // one; on failure it frees the renderer.
        VxObject_Dispose(renderer);
    }
    if (ok && drawContext != nullptr) {
        ok = VxView_SetDrawContext(state->view, drawContext) == kVxSuccess;
    }
    ok = ok && VxView_SetLightGroup(state->view, lights) == kVxSuccess &&
         VxView_SetIdleMethod(state->view, iKeepGoing, nullptr) == kVxSuccess;
    if (lights != nullptr) {
        VxObject_Dispose(lights);
    }
    if (!ok) {
        WinViewer_FreeViewState(state);
        return nullptr;
    }
    return state;
}

// Accepts null and skips null members, so WinViewer_NewViewState can use it on a half-built state.
void WinViewer_FreeViewState(WinViewerViewState* state) {
    if (state == nullptr) {
        return;
    }
    // The camera slots must be emptied before their array is freed below.
    WinViewer_EmptyCameras(state);
    for (TVxObject held : {state->view, state->phongShader, state->nullShader, state->interpStyle,
                           state->subdivisionStyle, state->model}) {
        if (held != nullptr) {
            VxObject_Dispose(held);
        }
    }
    std::free(state->cameras);
    delete state;
}

// Draws a complete frame and returns 1, or 0 if it can't start or a submit fails. It leaves the
// clip planes, strip and badge alone, which is why the bitmap capture can use it directly. One
// call may render several times while the subdivision adapts.
int WinViewer_RenderFrame(VxWinViewerObject* object, uint32_t flags) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr) {
        return 0;
    }
    for (;;) {
        // The clock restarts for each round and covers all passes of that round, so
        // iAdaptSubdivision judges the full cost of the current setting.
        const uint32_t start = PlatGetTickCount();
        if (VxView_StartRendering(state->view) != kVxSuccess) {
            return 0;
        }
        TVxViewStatus status = kVxViewStatusDone;
        do {
            if (iSubmitPass(object, flags) != kVxSuccess) {
                // The rendering has been started, so it must also be ended on this path;
                // cancelling first marks the frame as abandoned.
                VxView_Cancel(state->view);
                VxView_EndRendering(state->view);
                return 0;
            }
            // The renderer may need the scene more than once; as long as it answers with
            // retraverse, the same content is submitted again.
            status = VxView_EndRendering(state->view);
        } while (status == kVxViewStatusRetraverse);
        if (!iAdaptSubdivision(state, start)) {
            return 1;
        }
    }
}

// Sets the near and far planes around the box as seen from the camera's present position. It
// returns 1 for a usable range and 0 otherwise. Both arguments are written to, even when the
// result is 0.
int WinViewer_FitClipPlanes(TVxViewAngleAspectCameraData* data, BoundingBox* box) {
    float* mins[3] = {&box->min.x, &box->min.y, &box->min.z};
    float* maxs[3] = {&box->max.x, &box->max.y, &box->max.z};
    for (int i = 0; i < 3; ++i) {
        // A flat side is widened by 1 each way, so a plane at z = 0 becomes -1 to 1. The centre
        // stays put, and because the box is the caller's, the wider side lasts; a second call
        // finds it wide enough.
        if (std::fabs(*mins[i] - *maxs[i]) < kEpsilon) {
            *mins[i] -= 1.0f;
            *maxs[i] += 1.0f;
        }
    }
    const Point3D centre{(box->min.x + box->max.x) * 0.5f, (box->min.y + box->max.y) * 0.5f,
                         (box->min.z + box->max.z) * 0.5f};
    const float d = WvLength(WvSub(box->min, box->max));
    const float dist = WvLength(WvSub(data->cameraData.placement.cameraLocation, centre));
    // The near plane needs a small positive distance when the camera is in or close to the model.
    // With a diagonal of 2 it is 0.002.
    float hither = 0.001f * d;
    if (dist > d) {
        // Slightly more than two diagonals of room is kept before and behind the centre. With d =
        // 2, a distance of 10 gives 5.9 to 14.1; a distance of 3 would give -1.1, so the near
        // plane falls back to 0.002 and the far one is 7.1.
        hither = dist - 2.05f * d;
        if (hither < 0.0f) {
            hither = 0.001f * d;
        }
    }
    const float yon = dist + 2.05f * d;
    data->cameraData.range = {hither, yon};
    // A NaN in the box or the camera makes these comparisons false, so it is reported as 0 too.
    return std::fabs(hither - yon) >= kEpsilon && hither <= yon ? 1 : 0;
}

// The full draw: fit the clip planes, render, then do what follows a draw. If the camera's data
// can't be read as a view angle camera, the fitting is skipped and the frame is still drawn.
int WinViewer_Redraw(VxWinViewerObject* object, uint32_t flags) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr) {
        return 0;
    }
    TVxCameraObject camera = nullptr;
    if (VxView_GetCamera(state->view, &camera) != kVxSuccess || camera == nullptr) {
        return 0;
    }
    TVxViewAngleAspectCameraData data{};
    if (VxViewAngleAspectCamera_GetData(camera, &data) == kVxSuccess) {
        // Before the first model the box means nothing: the planes stay.
        if ((object->stateBits & kWinViewerStateHasModel) != 0 && state->model != nullptr) {
            // This passes the stored model box itself, so the widening of flat sides stays in the
            // viewer. If no usable range results, the view's camera takes over all the data of a
            // standard camera, placement included.
            if (WinViewer_FitClipPlanes(&data, &object->modelBox) == 1) {
                VxViewAngleAspectCamera_SetData(camera, &data);
            } else if (TVxCameraObject front = WinViewer_StandardViewCamera(object, 2)) {
                TVxViewAngleAspectCameraData frontData{};
                if (VxViewAngleAspectCamera_GetData(front, &frontData) == kVxSuccess) {
                    VxViewAngleAspectCamera_SetData(camera, &frontData);
                }
                VxObject_Dispose(front);
            }
        }
    }
    VxObject_Dispose(camera);
    // The badge is combined with the pixels already in the window, so it has to come after the
    // frame; a failed frame skips it and the strip.
    return WinViewer_RenderFrame(object, flags) == 1 ? WinViewer_AfterDraw(object, flags) : 0;
}

// Needs the viewer's window and returns 0 without one. A badge that can't be drawn doesn't change
// the result, so it never turns a good frame into a failed one.
int WinViewer_AfterDraw(VxWinViewerObject* object, uint32_t flags) {
    if (object->viewerWindow == nullptr) {
        return 0;
    }
    if ((flags & kWinViewerDrawStrip) != 0 && object->stripWindow != nullptr) {
        PlatUpdateWindow(object->stripWindow);
    }
    if ((flags & kWinViewerDrawBadge) != 0) {
        iDrawBadge(object);
    }
    return 1;
}

// Moves the brightness of the view's lights by 0.05, ambient light included. A light that can't be
// read is passed over and the rest still change.
int WinViewer_ChangeBrightness(WinViewerViewState* state, bool brighter) {
    if (state == nullptr || state->view == nullptr) {
        return 0;
    }
    TVxGroupObject lights = nullptr;
    if (VxView_GetLightGroup(state->view, &lights) != kVxSuccess || lights == nullptr) {
        return 0;
    }
    TVxGroupPosition position = nullptr;
    for (VxGroup_GetFirstPosition(lights, &position); position != nullptr;
         VxGroup_GetNextPosition(lights, &position)) {
        TVxObject light = nullptr;
        if (VxGroup_GetPositionObject(lights, position, &light) != kVxSuccess || light == nullptr) {
            continue;
        }
        float brightness = 0.0f;
        if (VxLight_GetBrightness(light, &brightness) == kVxSuccess) {
            brightness = brighter ? brightness + 0.05f : brightness - 0.05f;
            // Each light is held within 0 to 1 by itself, so a long run of steps loses the
            // difference between them: ten steps down take 0.6 and 0.3 to about 0.1 and 0, and ten
            // steps up then give 0.6 and 0.5.
            brightness = brighter ? (brightness >= 1.0f ? 1.0f : brightness)
                                  : (brightness <= 0.0f ? 0.0f : brightness);
            VxLight_SetBrightness(light, brightness);
        }
        VxObject_Dispose(light);
    }
    // Handing the group back makes the new values reach the view whether it gave out its own group
    // or a copy.
    VxView_SetLightGroup(state->view, lights);
    VxObject_Dispose(lights);
    return 1;
}

VXV_API TVxStatus VxWinViewerDraw(TVxWinViewerObject viewer) {
    return viewer != nullptr ? WinViewer_Redraw(viewer, kWinViewerDrawStrip | WinViewer_BadgeFlags(viewer))
                             : 0;
}

// Renders with the clip planes as they stand, without the fitting that VxWinViewerDraw does, and
// leaves the strip alone. The notification goes out after the badge, and only if the frame
// succeeded.
VXV_API TVxStatus VxWinViewerDrawContent(TVxWinViewerObject viewer) {
    if (viewer == nullptr || WinViewer_RenderFrame(viewer, 0) != 1) {
        return kVxFailure;
    }
    WinViewer_AfterDraw(viewer, kWinViewerDrawBadge);
    WinViewer_Notify(viewer, kVxWinViewerNotifyDrawn);
    return kVxSuccess;
}

// Renders nothing: it updates the strip's window and sends the same notification as a content
// draw. A viewer without a view is still refused.
VXV_API TVxStatus VxWinViewerDrawControlStrip(TVxWinViewerObject viewer) {
    if (viewer == nullptr || viewer->viewState == nullptr || viewer->viewState->view == nullptr) {
        return kVxFailure;
    }
    WinViewer_AfterDraw(viewer, kWinViewerDrawStrip);
    WinViewer_Notify(viewer, kVxWinViewerNotifyDrawn);
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerSetBackgroundColor(TVxWinViewerObject viewer, const ColorARGB* color) {
    if (viewer == nullptr || color == nullptr) {
        return kVxFailure;
    }
    // The colour is stored even when there is no window draw context yet, and that case counts as
    // success.
    viewer->backgroundColor = *color;
    return viewer->windowDrawContext != nullptr
               ? VxDrawContext_SetClearImageColor(viewer->windowDrawContext, color)
               : kVxSuccess;
}

// Reads from the window's draw context, not from the stored field, so without a context it fails
// and leaves the output colour untouched.
VXV_API TVxStatus VxWinViewerGetBackgroundColor(TVxWinViewerObject viewer, ColorARGB* color) {
    if (viewer == nullptr || color == nullptr || viewer->windowDrawContext == nullptr) {
        return kVxFailure;
    }
    return VxDrawContext_GetClearImageColor(viewer->windowDrawContext, color);
}

// Renders the view at pane size into a new 32-bit bitmap that the caller must delete. The view's
// draw context is swapped for one that writes into the bitmap's memory and put back afterwards.
// Passing no flags keeps the circle out, and strip and badge aren't drawn. Null is returned on
// failure or for an empty pane.
VXV_API PlatBitmap* VxWinViewerGetBitmap(TVxWinViewerObject viewer) {
    if (viewer == nullptr || viewer->viewState == nullptr || viewer->viewState->view == nullptr) {
        return nullptr;
    }
    const int32_t w = viewer->paneRect.Width(), h = viewer->paneRect.Height();
    PlatDC* dc = PlatGetDC(viewer->viewerWindow);
    PlatDC* memory = dc != nullptr ? PlatCreateCompatibleDC(dc) : nullptr;
    if (memory == nullptr || w <= 0 || h <= 0) {
        if (memory != nullptr) {
            PlatDeleteDC(memory);
        }
        return nullptr;
    }
    PlatBitmapInfo info{};
    info.header = {sizeof(PlatBitmapInfoHeader), w, h, 1, 32, kPlatCompression_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    PlatBitmap* bitmap = PlatCreateDIBSection(dc, &info, kPlatDibColors_RGB, &bits);
    PlatBitmap* previous = bitmap != nullptr ? PlatSelectBitmap(memory, bitmap) : nullptr;
    TVxViewObject view = viewer->viewState->view;
    TVxDrawContextObject old = nullptr;
    bool ok = previous != nullptr && VxView_GetDrawContext(view, &old) == kVxSuccess;
    if (ok) {
        PixmapDrawContextData data{};
        data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
        data.drawContextData.clearImageColor = {1, 1, 1, 1};
        // A row is exactly w * 4 bytes. With 32-bit pixels that is already a multiple of four, so
        // the bitmap has no padding and both sides agree on where rows start.
        data.pixmap = {bits,
                       static_cast<TVxUns32>(w),
                       static_cast<TVxUns32>(h),
                       static_cast<TVxUns32>(w) * 4,
                       32,
                       kVxPixelTypeRGB32,
                       kVxEndianBig,
                       kVxEndianLittle};
        TVxDrawContextObject pixmap = VxPixmapDrawContext_New(&data);
        ok = pixmap != nullptr && VxView_SetDrawContext(view, pixmap) == kVxSuccess;
        if (pixmap != nullptr) {
            VxObject_Dispose(pixmap);
        }
        ok = ok && WinViewer_RenderFrame(viewer, 0) == 1;
        // The old context returns even if rendering failed. This must come before the bitmap can
        // be deleted below, or the view would keep a target whose memory is gone.
        VxView_SetDrawContext(view, old);
    }
    if (old != nullptr) {
        VxObject_Dispose(old);
    }
    if (previous != nullptr) {
        PlatSelectBitmap(memory, previous);
    }
    PlatDeleteDC(memory);
    if (!ok) {
        if (bitmap != nullptr) {
            PlatDeleteObject(bitmap);
        }
        return nullptr;
    }
    // The pixmap context wrote the top row first; the bitmap keeps its rows
    // bottom-up, as its header says, so the rows are put in that order.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    auto* base = static_cast<uint8_t*>(bits);
    // Swaps rows from the outside in, up to half the height. With h = 5, rows 0 and 4 and then 1
    // and 3 change places, and the middle row stays where it is.
    for (int32_t y = 0; y < h / 2; ++y) {
        uint8_t* a = base + static_cast<size_t>(y) * row.size();
        uint8_t* b = base + static_cast<size_t>(h - 1 - y) * row.size();
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return bitmap;
}
