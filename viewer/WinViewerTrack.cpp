// Camera manipulation: the press, drag and release of the mouse and the
// arrow-key steps, in the dolly, orbit (trackball or one axis), zoom and pan
// modes, with the mapping of pane pixels to rays through the camera.
#include "viewer/WinViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kDegree = 0.017453292519943334f;

// The direction runs the full length from near to far point and is not a unit vector, so near + t
// * dir is the hither plane at t = 0 and the yon plane at t = 1.
struct iRay {
    Point3D near;
    Vector3D dir;
};

// The ray through the last mouse point, from the hither to the yon plane.
bool iPixelRay(VxWinViewerObject* object, iRay& ray) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr) {
        return false;
    }
    const WinViewerPane& p = object->paneRect;
    const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
    // Both sizes become divisors of the mapping below, so an empty pane yields no ray.
    if (w == 0.0f || h == 0.0f) {
        return false;
    }
    const float x = static_cast<float>(object->lastX), y = static_cast<float>(object->lastY);
    // Maps the pane's left edge to -1 and a point one pane width further to +1. With left 100 and
    // width 200, x = 150 gives 1.5 - 2 = -0.5.
    const float ndcX = x * (2.0f / w) + (-1.0f - (2.0f / w) * static_cast<float>(p.left));
    // With top above bottom in window coordinates this is negative, which flips y. With top 0 and
    // bottom 100, c is -0.02, so y = 0 gives +1 and y = 100 gives -1.
    const float c = 2.0f / static_cast<float>(p.top - p.bottom);
    const float ndcY = y * c + (1.0f - c * static_cast<float>(p.top));
    TVxCameraObject camera = nullptr;
    if (VxView_GetCamera(state->view, &camera) != kVxSuccess || camera == nullptr) {
        return false;
    }
    Matrix4x4 toFrustum{}, fromFrustum{};
    const bool ok = VxCamera_GetWorldToFrustum(camera, &toFrustum) == kVxSuccess &&
                    VxMatrix4x4_Invert(&toFrustum, &fromFrustum) != nullptr;
    // The reference is released before ok is tested, so the failure path gives it up too.
    VxObject_Dispose(camera);
    if (!ok) {
        return false;
    }
    // In frustum space z = 0 is the hither plane and z = -1 the yon plane; the same pixel on both
    // planes fixes the ray.
    RationalPoint4D n{ndcX, ndcY, 0, 1}, f{ndcX, ndcY, -1, 1};
    VxRationalPoint4D_Transform(&n, &fromFrustum, &n);
    VxRationalPoint4D_Transform(&f, &fromFrustum, &f);
    // The conversion to 3D divides by w.
    if (n.w == 0.0f || f.w == 0.0f) {
        return false;
    }
    Point3D far{};
    VxRationalPoint4D_To3D(&n, &ray.near);
    VxRationalPoint4D_To3D(&f, &far);
    ray.dir = WvSub(far, ray.near);
    return true;
}

// F (frame to world) and its inverse for a frame at centre whose z looks at the camera.
void iOrbitFrame(const TVxViewAngleAspectCameraData& data, const Point3D& centre, Matrix4x4& f,
                 Matrix4x4& inverse) {
    const TVxCameraPlacement& p = data.cameraData.placement;
    const Vector3D z = WvNormalize(WvSub(p.cameraLocation, centre));
    const Vector3D x = WvNormalize(WvCross(p.upVector, z));
    const Vector3D y = WvCross(z, x);
    VxMatrix4x4_SetIdentity(&f);
    // Points are row vectors here, so the axes go into the rows and the centre into the last row.
    // Callers multiply inverse * step * f, which performs the step in the frame's own coordinates.
    const Vector3D rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        f.value[r][0] = rows[r].x;
        f.value[r][1] = rows[r].y;
        f.value[r][2] = rows[r].z;
    }
    f.value[3][0] = centre.x;
    f.value[3][1] = centre.y;
    f.value[3][2] = centre.z;
    VxMatrix4x4_Invert(&f, &inverse);
}

struct iAxes {
    Vector3D up;
    Vector3D right;
    Vector3D back;
    float distance;
};

// Builds the camera's axes by removing from the up vector its part along the view line. With back
// (0,0,1) and up vector (0,1,1) the dot product is 1, leaving up (0,1,0) and right (1,0,0).
iAxes iCameraAxes(const TVxViewAngleAspectCameraData& data) {
    const TVxCameraPlacement& p = data.cameraData.placement;
    const Vector3D v = WvSub(p.cameraLocation, p.pointOfInterest);
    iAxes axes{};
    axes.distance = WvLength(v);
    // A camera sitting on its point of interest has no view line; back then stays the zero vector
    // instead of dividing by zero.
    axes.back = axes.distance > 0.0f ? WvScale(v, 1.0f / axes.distance) : v;
    axes.up = WvNormalize(WvPlus(p.upVector, WvScale(axes.back, -WvDot(p.upVector, axes.back))));
    axes.right = WvCross(axes.up, axes.back);
    return axes;
}

// With row vectors the left operand acts first: a point sent through iMultiply(a, b) goes through
// a, then b.
Matrix4x4 iMultiply(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.value[r][k] * b.value[k][c];
            }
            m.value[r][c] = sum;
        }
    }
    return m;
}

// Applies one rigid motion to the whole placement. Up is a direction, so it goes through the
// vector transform, which ignores the translation, and is normalized so that rounding does not
// build up over many steps.
void iMovePlacement(TVxCameraPlacement& p, const Matrix4x4& m, bool turnUp) {
    VxPoint3D_Transform(&p.cameraLocation, &m, &p.cameraLocation);
    VxPoint3D_Transform(&p.pointOfInterest, &m, &p.pointOfInterest);
    if (turnUp) {
        Vector3D up{};
        VxVector3D_Transform(&p.upVector, &m, &up);
        p.upVector = WvNormalize(up);
    }
}

// Moves the camera along the frame's z by d (1 - 0.991^-dy); the step is
// taken only while the camera stays outside the orbit sphere and within 100 radii.
bool iSlide(VxWinViewerObject* object, TVxViewAngleAspectCameraData& data, const Point3D& about, int32_t dy,
            bool movePointOfInterest) {
    // The new distance is d (2 - 0.991^-dy). At dy = 50 that is about 0.43 d and at dy = -50 about
    // 1.36 d. Unclamped, a dy of 77 would already carry the camera through the centre.
    dy = std::clamp(dy, -50, 50);
    Matrix4x4 f{}, inverse{}, t{};
    iOrbitFrame(data, about, f, inverse);
    TVxCameraPlacement& p = data.cameraData.placement;
    const float d = WvLength(WvSub(about, p.cameraLocation));
    // The frame's z points at the camera, so a positive dy gives a negative s and brings the
    // camera closer. A dy of 10 moves it in by about 0.095 d.
    const float s = d * (1.0f - std::pow(0.991f, static_cast<float>(-dy)));
    VxMatrix4x4_SetTranslate(&t, 0, 0, s);
    const Matrix4x4 m = iMultiply(iMultiply(inverse, t), f);
    Point3D moved{};
    VxPoint3D_Transform(&p.cameraLocation, &m, &moved);
    // The limits are measured from the model centre even when the slide is about another point, as
    // in zoom mode.
    const float reach = WvLength(WvSub(moved, object->modelCentre));
    // The negated form also refuses a reach that is not a number. Nothing has been written to the
    // placement yet, so a refused step leaves the data as it was.
    if (!(object->orbitRadius < reach && reach < 100.0f * object->orbitRadius)) {
        return false;
    }
    p.cameraLocation = moved;
    // Dolly carries the point of interest along with the camera; zoom slides towards that point
    // and must leave it in place.
    if (movePointOfInterest) {
        VxPoint3D_Transform(&p.pointOfInterest, &m, &p.pointOfInterest);
    }
    return true;
}

// The number of hits under the pixel (at most one is kept) and the world
// point of the nearest; 0 when nothing is there or the pick fails.
int32_t iPickPoint(VxWinViewerObject* object, Point3D* point) {
    WinViewerViewState* state = object->viewState;
    if (state == nullptr || state->view == nullptr || state->model == nullptr ||
        !WinViewer_InPane(object, object->lastX, object->lastY)) {
        return 0;
    }
    const Point2D pixel{static_cast<float>(object->lastX), static_cast<float>(object->lastY)};
    // The pick object is created once and kept on the viewer; later picks only move its point.
    if (object->pickObject == nullptr) {
        const TVxWindowPointPickData data{
            {kVxPickSortNearToFar, kVxPickDetailMaskObject | kVxPickDetailMaskXYZ, 1}, pixel, 0.01f, 0.01f};
        object->pickObject = VxWindowPointPick_New(&data);
        if (object->pickObject == nullptr) {
            return 0;
        }
    } else {
        VxWindowPointPick_SetPoint(object->pickObject, &pixel);
    }
    // The model must be submitted between start and end, and submitted again for as long as ending
    // the pick asks for another traversal.
    if (VxView_StartPicking(state->view, object->pickObject) != kVxSuccess) {
        return 0;
    }
    TVxViewStatus status = kVxViewStatusDone;
    do {
        if ((state->subdivisionStyle != nullptr &&
             VxStyle_Submit(state->subdivisionStyle, state->view) != kVxSuccess) ||
            VxDisplayGroup_Submit(state->model, state->view) != kVxSuccess) {
            // After a failed submit the pick is cancelled, yet VxView_EndPicking still runs to
            // close it; a status other than done then counts as no hit.
            VxView_Cancel(state->view);
        }
        status = VxView_EndPicking(state->view);
    } while (status == kVxViewStatusRetraverse);
    TVxUns32 count = 0;
    if (status != kVxViewStatusDone || VxPick_GetNumHits(object->pickObject, &count) != kVxSuccess) {
        count = 0;
    }
    // Hits are sorted near to far, so index 0 is the nearest. A hit whose world point cannot be
    // read is treated as no hit.
    if (count != 0 &&
        VxPick_GetPickDetailData(object->pickObject, 0, kVxPickDetailMaskXYZ, point) != kVxSuccess) {
        count = 0;
    }
    // The list is emptied only after the point has been read, so the next use of the kept pick
    // object starts without old hits.
    VxPick_EmptyHitList(object->pickObject);
    return static_cast<int32_t>(count);
}

// Writes the stepped data to the camera, then saves the undo state and records which mode made the
// change. A mode beyond pan is recorded as 0. It runs at the end of each iTrackStep, even when the
// step was refused.
void iStoreAndNotify(VxWinViewerObject* object, TVxCameraObject camera,
                     const TVxViewAngleAspectCameraData& data) {
    VxViewAngleAspectCamera_SetData(camera, &data);
    WinViewer_SaveUndo(object);
    object->undoKind = object->currentMode <= kWinViewerModePan ? object->currentMode : 0;
}

// Prepares the per-drag values that iTrackStep reads. It returns 0 only when the record cannot be
// allocated; the record is then reused by later drags.
int iBeginTrack(VxWinViewerObject* object, const TVxViewAngleAspectCameraData& data) {
    if (object->trackRecord == nullptr) {
        object->trackRecord = static_cast<WinViewerTrack*>(std::calloc(1, sizeof(WinViewerTrack)));
        if (object->trackRecord == nullptr) {
            return 0;
        }
    }
    WinViewerTrack& track = *object->trackRecord;
    // This is the camera as it was before the first step of the drag.
    object->undoCamera = data;
    track.drawFlags = 0;
    if (object->currentMode == kWinViewerModePan) {
        // The picked point sets the depth at which a pan matches the pointer. With nothing under
        // the pointer the world origin supplies that depth.
        if (iPickPoint(object, &track.pickedPoint) == 0) {
            track.pickedPoint = {0, 0, 0};
        }
        // The pane size is taken at the press, so the scale of the pan stays the same for the
        // whole drag.
        track.panWidth = static_cast<float>(object->paneRect.Width());
        track.panHeight = static_cast<float>(object->paneRect.Height());
        return 1;
    }
    // One-axis orbit works from dx and dy alone and needs no grabbed point; arrow-key steps set
    // the constrained bit beforehand and skip this part.
    if (object->currentMode == kWinViewerModeOrbit && (object->stateBits & kWinViewerStateConstrained) == 0) {
        track.planeMode = 0;
        track.sphereSide = 0;
        WinViewer_Redraw(object, kWinViewerDrawCircle);
        Point3D q{};
        // A press on the sphere grabs its surface. A press beside it switches to the plane through
        // the model centre that faces the camera, and planeMode keeps that choice until the next
        // press that sets up the trackball.
        if (WinViewer_RaySphere(object, object->orbitCentre, object->orbitRadius, &q) == 1) {
            WinViewer_SetCursor(WinViewerCursor::Grab);
        } else {
            WinViewer_SetCursor(WinViewerCursor::OffSphere);
            track.planeNormal = WvSub(object->modelCentre, data.cameraData.placement.cameraLocation);
            WinViewer_RayPlane(object, object->modelCentre, track.planeNormal, &q);
            track.planeMode = 1;
        }
        // Unit vector from the orbit centre to the grabbed point; each step turns the camera by
        // the angle between it and its successor.
        track.lastVector = WvNormalize(WvSub(q, object->orbitCentre));
        // Together with toOrigin this lets a rotation about the origin act about the orbit centre:
        // shift there, turn, shift back.
        VxMatrix4x4_SetTranslate(&track.fromOrigin, object->orbitCentre.x, object->orbitCentre.y,
                                 object->orbitCentre.z);
        VxMatrix4x4_SetTranslate(&track.toOrigin, -object->orbitCentre.x, -object->orbitCentre.y,
                                 -object->orbitCentre.z);
        track.drawFlags |= kWinViewerDrawCircle;
    }
    return 1;
}

// The trackball point under the mouse: on the drag plane, or on the sphere (false on a miss).
bool iTrackballPoint(VxWinViewerObject* object, Point3D& q) {
    const WinViewerTrack& track = *object->trackRecord;
    if (track.planeMode == 1) {
        return WinViewer_RayPlane(object, object->modelCentre, track.planeNormal, &q) == 1;
    }
    return WinViewer_RaySphere(object, object->orbitCentre, object->orbitRadius, &q) == 1;
}

// Changes data according to the mode, then stores it in the camera and redraws. Note the order of
// the last two parameters: dy comes before dx.
int iTrackStep(VxWinViewerObject* object, TVxCameraObject camera, TVxViewAngleAspectCameraData& data,
               int32_t dy, int32_t dx) {
    // A mouse drag samples the Shift key on each step, so the constraint can change in mid-drag. A
    // negative state means the key is down. Key steps set the bit themselves and must not have it
    // overwritten.
    if ((object->stateBits & kWinViewerStateKeyStep) == 0) {
        if (PlatGetAsyncKeyState(16) < 0) {
            object->stateBits |= kWinViewerStateConstrained;
        } else {
            object->stateBits &= ~kWinViewerStateConstrained;
        }
    }
    const bool constrained = (object->stateBits & kWinViewerStateConstrained) != 0;
    TVxCameraPlacement& p = data.cameraData.placement;
    switch (object->currentMode) {
    case kWinViewerModeOrbit:
        if (constrained) {
            const float half = static_cast<float>(object->paneRect.Width()) * 0.5f;
            WinViewer_SetCursor(WinViewerCursor::Move);
            Matrix4x4 f{}, inverse{}, rx{}, ry{};
            iOrbitFrame(data, object->modelCentre, f, inverse);
            // Only the larger movement survives, and a tie keeps dy: dx = 5 with dy = -5 sets dx
            // to 0.
            if (dx != 0 && dy != 0) {
                (std::abs(dy) >= std::abs(dx) ? dx : dy) = 0;
            }
            // Half a pane width of movement is a quarter turn, vertically as well. In a pane 400
            // wide, 20 pixels give 20 / 200 * -90 = -9 degrees.
            const float ax = static_cast<float>(dy) / half * -90.0f * kDegree;
            const float ay = static_cast<float>(dx) / half * -90.0f * kDegree;
            VxMatrix4x4_SetRotate_X(&rx, ax);
            VxMatrix4x4_SetRotate_Y(&ry, ay);
            // At most one of the two angles is nonzero here, so the order of rx and ry does not
            // affect the result.
            iMovePlacement(p, iMultiply(iMultiply(inverse, iMultiply(ry, rx)), f), true);
        } else if (object->trackRecord != nullptr) {
            WinViewerTrack& track = *object->trackRecord;
            Point3D q{};
            // When no point is found the step leaves both the camera and lastVector alone, so the
            // next point found is compared with the last good one.
            if (iTrackballPoint(object, q)) {
                const Vector3D v = WvNormalize(WvSub(q, object->orbitCentre));
                Matrix4x4 r{};
                // The rotation takes the new vector back to the old one, because it is the camera
                // that turns and not the model; the grabbed point thus stays under the pointer.
                VxMatrix4x4_SetRotateVectorToVector(&r, &v, &track.lastVector);
                iMovePlacement(p, iMultiply(iMultiply(track.toOrigin, r), track.fromOrigin), true);
                // The rays are built from the view's camera, so it must receive the new data
                // before the point under the mouse is measured again.
                VxViewAngleAspectCamera_SetData(camera, &data);
                // The point under the mouse again, seen from the moved camera.
                if (!iTrackballPoint(object, q) && track.planeMode == 0) {
                    WinViewer_RaySphere(object, object->orbitCentre, object->orbitRadius, &q);
                }
                // The next step compares against this vector, so it has to belong to the camera as
                // it now stands.
                track.lastVector = WvNormalize(WvSub(q, object->orbitCentre));
            }
        }
        break;
    case kWinViewerModeDolly:
        WinViewer_SetCursor(WinViewerCursor::Dolly);
        // The result can be ignored: a refused slide leaves data unchanged.
        iSlide(object, data, object->modelCentre, dy, true);
        break;
    case kWinViewerModeZoom: {
        WinViewer_SetCursor(WinViewerCursor::Dolly);
        const iAxes axes = iCameraAxes(data);
        const float depth = WvDot(axes.back, WvSub(p.cameraLocation, object->modelCentre));
        // Half the extent seen at the model centre's depth, taken before the slide. The new field
        // of view is chosen to preserve it: 60 degrees at depth 10 gives 5.77, and at depth 20
        // that needs about 32 degrees.
        const float size = std::tan(data.fov * 0.5f) * depth;
        if (iSlide(object, data, p.pointOfInterest, dy, false)) {
            const float newDepth = WvDot(axes.back, WvSub(p.cameraLocation, object->modelCentre));
            if (newDepth != 0.0f) {
                data.fov = 2.0f * std::atan(size / newDepth);
            }
            // The angle turns negative when the depth changes sign across the slide; it is then
            // replaced by one radian.
            if (data.fov < 0.0f) {
                data.fov = 1.0f;
            }
        }
        break;
    }
    case kWinViewerModePan: {
        WinViewer_SetCursor(WinViewerCursor::Grab);
        if (object->trackRecord == nullptr) {
            break; // the press could not start the pan
        }
        const WinViewerTrack& track = *object->trackRecord;
        const iAxes axes = iCameraAxes(data);
        // Depth is measured along the view axis, not straight to the point, because the extent of
        // the view depends on it alone.
        const float depth = WvDot(axes.back, WvSub(p.cameraLocation, track.pickedPoint));
        const float t = std::tan(data.fov * 0.5f) * depth;
        const float aspect = data.aspectRatioXToY;
        // The field of view spans the shorter side of the pane. With t = 5, aspect 2 gives half
        // sizes 10 by 5, and aspect 0.5 gives 5 by 10.
        const float halfW = aspect < 1.0f ? t : t * aspect;
        const float halfH = aspect < 1.0f ? t / aspect : t;
        if (track.panWidth != 0.0f && track.panHeight != 0.0f) {
            // The camera moves against the drag so the picked point follows the pointer; dy has
            // the opposite sign because window y grows downwards. With halfW 10 and a pane 400
            // wide, dx = 20 moves the camera 1 unit to the left.
            const Vector3D delta =
                WvPlus(WvScale(axes.right, -2.0f * halfW * static_cast<float>(dx) / track.panWidth),
                       WvScale(axes.up, 2.0f * halfH * static_cast<float>(dy) / track.panHeight));
            // Camera and point of interest shift by the same amount, so the view direction is
            // kept.
            p.cameraLocation = WvAdd(p.cameraLocation, delta);
            p.pointOfInterest = WvAdd(p.pointOfInterest, delta);
        }
        break;
    }
    default:
        break;
    }
    iStoreAndNotify(object, camera, data);
    return WinViewer_Redraw(object, object->trackRecord != nullptr ? object->trackRecord->drawFlags : 0);
}

// Clears the flags first so later steps do not draw the drag circle, then redraws without it. The
// record itself stays allocated.
void iEndTrack(VxWinViewerObject* object) {
    if (object->trackRecord != nullptr) {
        object->trackRecord->drawFlags = 0;
    }
    WinViewer_Redraw(object, WinViewer_BadgeFlags(object));
}

bool iActive(const VxWinViewerObject* object) {
    return (object->viewerFlags & kVxWinViewerFlagActive) != 0;
}

} // namespace

// Solves (near + t * dir - onPlane) . normal = 0 for t. The normal may have any length, since it
// cancels out, and t is not limited to the span between the clipping planes. On a 0 return hit is
// left untouched.
int WinViewer_RayPlane(VxWinViewerObject* object, const Point3D& onPlane, const Vector3D& normal,
                       Point3D* hit) {
    iRay ray{};
    if (!iPixelRay(object, ray)) {
        return 0;
    }
    const float along = WvDot(ray.dir, normal);
    if (along == 0.0f) {
        return 0; // a ray parallel to the plane meets nothing
    }
    *hit = WvAdd(ray.near, WvScale(ray.dir, WvDot(WvSub(onPlane, ray.near), normal) / along));
    return 1;
}

// Returns 1 with the near-side intersection. A 0 has two meanings: a miss, which still writes hit,
// or no usable ray, which leaves it untouched.
int WinViewer_RaySphere(VxWinViewerObject* object, const Point3D& centre, float radius, Point3D* hit) {
    iRay ray{};
    if (!iPixelRay(object, ray)) {
        return 0;
    }
    const Vector3D m = WvSub(ray.near, centre);
    const float a = WvDot(ray.dir, ray.dir);
    if (a == 0.0f) {
        return 0; // no direction: nothing is met
    }
    const float b = 2.0f * WvDot(ray.dir, m);
    const float k = WvDot(m, m) - radius * radius;
    // The smaller root is the side facing the viewer. For near (0,0,10), dir (0,0,-20) and radius
    // 2 at the origin: a = 400, b = -400, k = 96, disc = 6400, so t = 320 / 800 = 0.4 and z = 2.
    const float disc = b * b - 4.0f * a * k;
    if (disc >= 0.0f) {
        *hit = WvAdd(ray.near, WvScale(ray.dir, (-b - std::sqrt(disc)) * (0.5f / a)));
        return 1;
    }
    // A miss gives the point of the sphere nearest to the ray.
    const Point3D nearest = WvAdd(ray.near, WvScale(ray.dir, -b * (0.5f / a)));
    // The closest point of the ray is pulled in to the surface: at distance 5 from the centre with
    // radius 2 it is scaled by 0.4.
    const Vector3D out = WvSub(nearest, centre);
    const float length = WvLength(out);
    *hit = length > 0.0f ? WvAdd(centre, WvScale(out, radius / length)) : centre;
    return 0;
}

// Runs a whole press, step and release for one arrow key. It returns 1 once a camera was obtained,
// even if the step itself could not start.
int WinViewer_KeyStep(VxWinViewerObject* object, uint32_t key, int32_t step) {
    // Left and up give negative steps, right and down positive ones; any other key gives zero for
    // both.
    const int32_t dx = key == 0x25 ? -step : key == 0x27 ? step : 0;
    const int32_t dy = key == 0x26 ? -step : key == 0x28 ? step : 0;
    // The first bit restricts orbit to one axis; the second stops iTrackStep from replacing it
    // with the state of the Shift key.
    object->stateBits |= kWinViewerStateConstrained | kWinViewerStateKeyStep;
    int result = 0;
    WinViewerViewState* state = object->viewState;
    TVxCameraObject camera = nullptr;
    if (state != nullptr && state->view != nullptr && (object->stateBits & kWinViewerStateHasModel) != 0 &&
        VxView_GetCamera(state->view, &camera) == kVxSuccess && camera != nullptr) {
        TVxViewAngleAspectCameraData data{};
        if (VxViewAngleAspectCamera_GetData(camera, &data) == kVxSuccess && iBeginTrack(object, data) == 1) {
            iTrackStep(object, camera, data, dy, dx);
            iEndTrack(object);
        }
        VxObject_Dispose(camera);
        result = 1;
    }
    object->stateBits &= ~(kWinViewerStateConstrained | kWinViewerStateKeyStep);
    // The remembered mouse point moves with the step, after the tracking and even without a
    // camera, so the next key step in pan mode picks from the shifted place.
    object->lastX += dx;
    object->lastY += dy;
    return result;
}

VXV_API TVxStatus VxWinViewerMouseDown(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y) {
    if (viewer == nullptr || !iActive(viewer)) {
        return kVxFailure;
    }
    if (viewer->grabRecord == nullptr) {
        viewer->grabRecord = static_cast<WinViewerGrab*>(std::calloc(1, sizeof(WinViewerGrab)));
        if (viewer->grabRecord == nullptr) {
            return kVxFailure;
        }
    }
    // Set before the tests below, so VxWinViewerMouseUp also accepts the release of a press that
    // started no drag.
    viewer->stateBits |= kWinViewerStateTracking;
    viewer->lastX = x;
    viewer->lastY = y;
    // The badge is tested before the mode, so it responds even when no mode is chosen. A trackKind
    // of 0 marks a badge press and 2 a camera drag.
    if ((viewer->viewerFlags & kVxWinViewerFlagBadge) != 0 && WinViewer_InBadge(viewer, x, y)) {
        viewer->trackKind = 0;
        return kVxSuccess;
    }
    if (viewer->currentMode == kWinViewerModeNone || !WinViewer_InPane(viewer, x, y)) {
        return kVxFailure;
    }
    viewer->trackKind = 2;
    WinViewerViewState* state = viewer->viewState;
    if (state == nullptr || state->view == nullptr || (viewer->stateBits & kWinViewerStateHasModel) == 0) {
        return kVxFailure;
    }
    WinViewerGrab& grab = *viewer->grabRecord;
    // A second press without a release in between still holds the earlier camera reference, which
    // must be given up before it is overwritten.
    if (grab.camera != nullptr) {
        VxObject_Dispose(grab.camera);
        grab.camera = nullptr;
    }
    // This reference is held until the release, and grab.data is the working copy that each step
    // changes and writes back.
    if (VxView_GetCamera(state->view, &grab.camera) != kVxSuccess || grab.camera == nullptr) {
        return kVxFailure;
    }
    VxViewAngleAspectCamera_GetData(grab.camera, &grab.data);
    return iBeginTrack(viewer, grab.data) != 0 ? kVxSuccess : kVxFailure;
}

VXV_API TVxStatus VxWinViewerContinueTracking(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y) {
    if (viewer == nullptr || !iActive(viewer) || viewer->currentMode == kWinViewerModeNone ||
        viewer->grabRecord == nullptr) {
        return kVxFailure;
    }
    // The movement is relative to the previous call, so it is taken before the last point is
    // replaced. That point must in turn be updated before iTrackStep, whose rays start from it.
    const int32_t dx = x - viewer->lastX, dy = y - viewer->lastY;
    viewer->lastX = x;
    viewer->lastY = y;
    // After a release the camera is null, so moves without a button only update the last point.
    if (viewer->trackKind == 2 && viewer->grabRecord->camera != nullptr) {
        iTrackStep(viewer, viewer->grabRecord->camera, viewer->grabRecord->data, dy, dx);
    }
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerMouseUp(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y) {
    if (viewer == nullptr || !iActive(viewer) || (viewer->stateBits & kWinViewerStateTracking) == 0) {
        return kVxFailure;
    }
    viewer->stateBits &= ~kWinViewerStateTracking;
    if (viewer->grabRecord == nullptr) {
        return kVxFailure;
    }
    // Released ahead of the mode and pane tests, so each of the returns below leaves no camera
    // held.
    if (viewer->grabRecord->camera != nullptr) {
        VxObject_Dispose(viewer->grabRecord->camera);
        viewer->grabRecord->camera = nullptr;
    }
    viewer->lastX = x;
    viewer->lastY = y;
    // Releasing a badge press swaps the badge for the strip wherever the pointer now is; trackKind
    // then returns to its camera-drag value.
    if (viewer->trackKind == 0) {
        WinViewer_SetFlags(viewer, (viewer->viewerFlags & ~kVxWinViewerFlagBadge) | kVxWinViewerFlagStrip);
        WinViewer_Redraw(viewer, kWinViewerDrawStrip);
        WinViewer_Notify(viewer, kVxWinViewerNotifyStripShown);
        viewer->trackKind = 2;
        return kVxSuccess;
    }
    if (viewer->currentMode == kWinViewerModeNone) {
        return kVxFailure;
    }
    // A release outside the pane still ends the drag and redraws, but reports failure.
    if (!WinViewer_InPane(viewer, x, y)) {
        iEndTrack(viewer);
        return kVxFailure;
    }
    // Clearing the constraint lets the next orbit press set up the trackball again.
    viewer->stateBits &= ~kWinViewerStateConstrained;
    iEndTrack(viewer);
    WinViewer_AfterDraw(viewer, kWinViewerDrawBadge);
    return kVxSuccess;
}
