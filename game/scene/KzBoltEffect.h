// A bolt of light between two points that its owner may move every frame:
// a zig-zag of segments drawn anew each frame, with side forks. Its values:
// a (kept; the bolt has one look), the zig-zag's reach off the straight line
// in world units, the number of forks and the brightness.
#pragma once

#include "game/frame/KzVector.h"
#include "game/scene/KzEffect.h"

#include <cstdint>

class KzBoltEffect : public KzEffect {
public:
    static constexpr int32_t kSegments = 8;
    static constexpr int32_t kMaxForks = 8;

    KzBoltEffect(const KzVector& from, const KzVector& to, const KzVector& colour, int32_t a, double jag,
                 double forks, double brightness);

    bool Update() override;
    void Draw() override;

    KzVector from;
    KzVector to;
    KzVector colour;
    int32_t a;
    double jag;
    int32_t forks;
    double brightness;
    int32_t lifetime = 0; // ms it lasts; 0: until deleted

private:
    // Where each inner point of the zig-zag lies off the straight line, and
    // where the forks start (a point index) and end (off the bolt).
    KzVector offsets[kSegments + 1];
    int32_t forkStart[kMaxForks] = {};
    KzVector forkEnd[kMaxForks];
};
