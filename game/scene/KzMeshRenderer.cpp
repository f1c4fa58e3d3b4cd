/*
 * Prepares a bound model for the mesh draw routines. The setters keep the camera, depth scale,
 * light direction and chosen routine, and BuildLightTable turns the model's palette into lit
 * pixels. ProjectParts combines camera and light with each part's pose into a camera matrix, a
 * part-space light, clipped bounds and a visible flag, which the draw routines and ScreenBounds
 * read. It must therefore run again after the camera, light direction, pose or target changes,
 * before either of them.
 */
#include "game/scene/KzMeshRenderer.h"

#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

bool iFinite(const KzVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool iFinite(const KzMatrix& m) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!std::isfinite(m.At(r, c))) {
                return false;
            }
        }
    }
    return true;
}

KzVector iColumn(const KzMatrix& m, int c) {
    return {m.At(0, c), m.At(1, c), m.At(2, c)};
}

// The unit vector of v, or false when v has no usable length.
bool iUnit(const KzVector& v, KzVector& out) {
    const double length = v.Length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    out = v.Divide(length);
    return true;
}

// One channel of a table entry: the lit colour times the palette byte, as
// five bits. The product is worked out in 8.8 fixed point (7936 = 31 x 256);
// a colour far outside 0..1 is held where the result saturates anyway.
int iChannel(double lit, int paletteByte) {
    // The limit also keeps the product inside int32: 8388608 x 255 is 2139095040. A lit value of
    // 1.0 on a byte of 255 gives 7936 x 255 >> 16 = 30.
    const double f = std::clamp(lit * 7936.0, -8388608.0, 8388608.0);
    const int32_t fixed = std::isnan(f) ? 0 : static_cast<int32_t>(f);
    return std::clamp((fixed * paletteByte) >> 16, 0, 31);
}

} // namespace

KzMeshRenderer::KzMeshRenderer() = default;

// The instance is kept by pointer, so it must stay alive while bound. Table entries come from its
// palette, so BuildLightTable has to follow a change of model.
void KzMeshRenderer::SetModel(KzModelInstance* bound) {
    instance = bound;
    if (instance != nullptr) {
        KzForEachPart(*instance, [this](KzMeshPart* part) { part->lightTable = table; });
    }
}

void KzMeshRenderer::SetCamera(const KzVector& eye, const KzVector& direction, const KzVector& up, double f) {
    KzVector d, a, b;
    // All checks precede the first write, so a zero direction, an up parallel to it or a
    // non-finite eye leaves the previous camera whole, focal factor included.
    if (!iUnit(direction, d) || !iUnit(d.Cross(up), a) || !iUnit(a.Cross(d), b) || !iFinite(eye)) {
        return;
    }
    // The second row is negated so that camera y grows downwards, as screen rows do; z is the
    // distance along the view direction.
    cameraMatrix = KzMatrix(a.x, a.y, a.z, -b.x, -b.y, -b.z, d.x, d.y, d.z);
    cameraPosition = eye;
    focal = f;
}

void KzMeshRenderer::SetReferenceDistance(double distance) {
    referenceDistance = distance;
    // A point at the reference distance gets depth 65535, one at half of it 32767. An unusable
    // distance gives scale 0, so each vertex gets depth 0 and the draw routines drop its
    // triangles.
    depthScale = distance > 0.0 && std::isfinite(distance) ? 65535.0 / distance : 0.0;
}

void KzMeshRenderer::BuildLightTable(const KzVector& ambient, const KzVector& light, uint16_t* out) {
    uint16_t* const into = out != nullptr ? out : table;
    if (instance == nullptr) {
        return;
    }
    const auto& palette = instance->Data().palette;
    for (int level = 0; level < kLevels; ++level) {
        // Levels 0 to 8 hold ambient light only, level 12 adds half the light and level 16 all of
        // it. Level 8 is where the surface is edge-on to the light.
        const double b = std::max(level * 0.125 - 1.0, 0.0);
        const double red = b * light.x + ambient.x;
        const double green = b * light.y + ambient.y;
        const double blue = b * light.z + ambient.z;
        for (int j = 0; j < 256; ++j) {
            const int r = iChannel(red, palette[j][1]);
            const int g = iChannel(green, palette[j][2]);
            const int bl = iChannel(blue, palette[j][3]);
            into[level * 256 + j] = static_cast<uint16_t>(r << 10 | g << 5 | bl);
        }
    }
}

bool KzMeshRenderer::SetLightDirection(const KzVector& direction) {
    KzVector l;
    if (!iFinite(direction) || !iUnit(direction.Negated(), l)) {
        return false;
    }
    KzVector p;
    // This vector is perpendicular to l, as its dot product with l cancels term by term; l = (0,
    // 0, 1) gives (0, 1, 0).
    const KzVector chosen{l.y * l.y - l.x * l.z, l.z * l.z - l.x * l.y, l.x * l.x - l.y * l.z};
    if (!iUnit(chosen, p)) {
        // Three equal components make that choice vanish; any perpendicular
        // carries the direction as well.
        const KzVector axis = std::fabs(l.x) < 0.9 ? KzVector{1.0, 0.0, 0.0} : KzVector{0.0, 1.0, 0.0};
        iUnit(l.Cross(axis), p);
    }
    lightDirection = l;
    perpendicular = p;
    // With this order perpendicular x perpendicular2 gives l again, which ProjectParts relies on
    // to recover the light.
    perpendicular2 = l.Cross(p);
    return true;
}

void KzMeshRenderer::SetDrawMode(int32_t mode) {
    static constexpr KzMeshDrawRoutine kRoutines[] = {DrawTexturedFlat,  DrawTexturedSmooth,
                                                      DrawBlended555,    DrawBlended565,
                                                      DrawTexelAlpha555, DrawTexelAlpha565};
    // The mode is the index into kRoutines, so the order there is fixed by the callers' numbers;
    // any other mode keeps the current routine.
    if (mode >= 0 && mode < 6) {
        routine = kRoutines[mode];
    }
}

void KzMeshRenderer::ProjectParts() {
    if (instance == nullptr || target == nullptr) {
        return;
    }
    const int32_t w2 = target->width / 2;
    const int32_t h2 = target->height / 2;
    const double s = w2 * focal;
    const KzMatrix& placement = instance->matrix;
    KzForEachPart(*instance, [&](KzMeshPart* part) {
        // Cleared first, so that each early return below leaves the part hidden.
        part->visible = 0;
        if (part->showCount <= 0 || part->posed == 0) {
            return;
        }
        const KzMatrix c = placement * part->pose.matrix;
        const KzVector world = placement.Transform(part->pose.position).Add(instance->position);
        part->cameraOrigin = cameraMatrix.Transform(world.Subtract(cameraPosition));
        part->cameraMatrix = cameraMatrix * c;
        if (!iFinite(part->cameraOrigin) || !iFinite(part->cameraMatrix)) {
            return;
        }
        part->cameraInverse = part->cameraMatrix.Inverse();

        // The light in the part's own coordinates: for a rotation c this is
        // the transpose of c times L, whichever perpendiculars carry it.
        const KzMatrix inverse = c.Inverse();
        const KzVector v = inverse.Transform(perpendicular).Cross(inverse.Transform(perpendicular2));
        KzVector unit;
        if (iUnit(v, unit)) {
            const KzMatrix& m = part->cameraMatrix;
            // The triple product is the determinant of the camera matrix. It is negative for a
            // mirrored part, where the cross product above comes out reversed, and the sign turns
            // it back.
            const double sign = iColumn(m, 0).Cross(iColumn(m, 1)).Dot(iColumn(m, 2)) < 0.0 ? -1.0 : 1.0;
            // Against a normal of length 64 the dot product stays within +-4096, which the flat
            // routine maps to levels 0..16: (4096 + 4096) >> 9 = 16.
            part->light[0] = static_cast<int32_t>(sign * 64.0 * unit.x);
            part->light[1] = static_cast<int32_t>(sign * 64.0 * unit.y);
            part->light[2] = static_cast<int32_t>(sign * 64.0 * unit.z);
        } else {
            // A zero light gives (0 + 4096) >> 9 = level 8, so the part shows ambient light only.
            part->light[0] = part->light[1] = part->light[2] = 0;
        }

        // Bounds: the eight corners of the box, projected. Coordinates are
        // held just outside the target before truncation, since the result is
        // clipped to it anyway.
        const float* lo = part->mesh->boxMin;
        const float* ex = part->mesh->boxExtent;
        const double limitX = w2 + 1.0, limitY = h2 + 1.0;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int inFront = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const KzVector local{lo[0] + ((corner & 1) != 0 ? ex[0] : 0.0f),
                                 lo[1] + ((corner & 2) != 0 ? ex[1] : 0.0f),
                                 lo[2] + ((corner & 4) != 0 ? ex[2] : 0.0f)};
            const KzVector p = part->cameraMatrix.Transform(local).Add(part->cameraOrigin);
            // A corner at or behind the eye plane has no screen position; it is left out here and
            // shows up as inFront below 8.
            if (!(p.z > 0.0)) {
                continue;
            }
            const double k = s / p.z;
            const auto sx = static_cast<int32_t>(std::clamp(p.x * k, -limitX, limitX));
            const auto sy = static_cast<int32_t>(std::clamp(p.y * k, -limitY, limitY));
            if (inFront++ == 0) {
                left = right = sx;
                top = bottom = sy;
            } else {
                left = std::min(left, sx);
                right = std::max(right, sx);
                top = std::min(top, sy);
                bottom = std::max(bottom, sy);
            }
        }
        if (inFront == 0) {
            return;
        }
        // A box that crosses the eye plane can reach any edge of the view, so the corners in front
        // do not bound it and the whole target is taken.
        if (inFront < 8) {
            left = -w2;
            top = -h2;
            right = w2;
            bottom = h2;
        } else {
            // Right and bottom are exclusive in the span loops, so the furthest corner's own pixel
            // needs one more.
            ++right;
            ++bottom;
        }
        // The draw routines clip against these bounds alone, so this step is what keeps their
        // writes inside the target.
        part->bounds = {std::max(left, -w2), std::max(top, -h2), std::min(right, w2), std::min(bottom, h2)};
        part->visible = part->bounds.IsEmpty() ? 0 : 1;
    });
}

KzRect& KzMeshRenderer::ScreenBounds(KzRect& out) const {
    out = KzRect{};
    if (instance == nullptr || target == nullptr) {
        return out;
    }
    bool any = false;
    KzForEachPart(*instance, [&](KzMeshPart* part) {
        if (part->visible == 0) {
            return;
        }
        const KzRect& b = part->bounds;
        out = any ? KzRect{std::min(out.left, b.left), std::min(out.top, b.top), std::max(out.right, b.right),
                           std::max(out.bottom, b.bottom)}
                  : b;
        any = true;
    });
    if (any) {
        // Part bounds are relative to the target's centre; on a 640 wide target a left of -320
        // becomes 0. With no visible part the default rectangle is returned unshifted.
        const int32_t w2 = target->width / 2, h2 = target->height / 2;
        out = {out.left + w2, out.top + h2, out.right + w2, out.bottom + h2};
    }
    return out;
}
