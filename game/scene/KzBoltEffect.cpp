/*
 * Draws a jagged bolt of light as a chain of straight segments with side forks. Update rolls new
 * random offsets and forks, and Draw joins them into lines, so the shape changes with an Update
 * and not with a Draw. Both read the end points afresh, which lets the owner move them between
 * frames.
 */
#include "game/scene/KzBoltEffect.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzLightDraw.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a game the result is 0, which leaves the bolt straight.
int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

// A random vector across the direction, of length up to reach.
KzVector iAcross(const KzVector& direction, double reach) {
    // The helper axis must not be nearly parallel to the direction, or the cross product vanishes:
    // (0, 0, 5) fails 5 < 4.5 and takes the x axis.
    const KzVector up =
        std::fabs(direction.z) < 0.9 * direction.Length() ? KzVector{0, 0, 1} : KzVector{1, 0, 0};
    KzVector u = direction.Cross(up);
    KzVector v = direction.Cross(u);
    const double lu = u.Length(), lv = v.Length();
    // Coinciding end points give zero lengths; the negated test also catches NaN before the
    // division below.
    if (!(lu > 0.0) || !(lv > 0.0)) {
        return {};
    }
    const double angle = iRandom(255) * KzMath::piOver128;
    const double r = iRandom(255) / 255.0 * reach;
    // u and v differ in length, so each is divided by its own.
    return u.Multiply(std::cos(angle) * r / lu).Add(v.Multiply(std::sin(angle) * r / lv));
}

} // namespace

// The clamp keeps forks within the fork arrays.
KzBoltEffect::KzBoltEffect(const KzVector& from, const KzVector& to, const KzVector& colour, int32_t a,
                           double jag, double forks, double brightness)
    : from(from), to(to), colour(colour), a(a), jag(std::isfinite(jag) ? jag : 0.0),
      forks(std::clamp(KzTruncClamped(forks), 0, kMaxForks)), brightness(brightness) {}

bool KzBoltEffect::Update() {
    // A lifetime of 0 skips the countdown; 30 ms left and a 40 ms frame end the effect.
    if (lifetime > 0 && (lifetime -= gKzGame != nullptr ? gKzGame->frameTime : 0) <= 0) {
        return false;
    }
    const KzVector direction = to.Subtract(from);
    for (int32_t i = 1; i < kSegments; ++i) {
        offsets[i] = iAcross(direction, jag);
    }
    for (int32_t k = 0; k < forks; ++k) {
        // Inner points only, 1 to 7.
        forkStart[k] = 1 + iRandom(kSegments - 2);
        // A quarter of the bolt onward plus a scatter; the 0.5 spreads forks even when jag is 0.
        forkEnd[k] = direction.Multiply(0.25).Add(iAcross(direction, 2.0 * jag + 0.5));
    }
    return true;
}

void KzBoltEffect::Draw() {
    KzLightPainter painter;
    if (!painter.Begin()) {
        return;
    }
    const KzLightColour light(colour, brightness);
    const KzVector step = to.Subtract(from).Divide(kSegments);
    KzVector points[kSegments + 1];
    for (int32_t i = 0; i <= kSegments; ++i) {
        // The two ends stay exactly on from and to.
        points[i] = from.Add(step.Multiply(i)).Add(i == 0 || i == kSegments ? KzVector{} : offsets[i]);
    }
    for (int32_t i = 0; i < kSegments; ++i) {
        painter.Line(points[i], points[i + 1], light);
    }
    for (int32_t k = 0; k < forks; ++k) {
        const KzVector& start = points[forkStart[k]];
        painter.Line(start, start.Add(forkEnd[k]), light);
    }
}
