// Keeps one model object (the follower) at a fixed offset from another (the
// leader): each Update turns the follower with the leader and, when the
// leader has moved since the last step, puts the follower at the leader's
// position plus the offset. With a radius (an offset not straight above or
// below the leader) the offset turns with the leader's heading.
//
// The attachment keeps both objects by plain pointer: the room deletes it
// before either of them.
#pragma once

#include "game/frame/KzVector.h"

class KzModelObject;

class KzAttachment {
public:
    KzAttachment(KzModelObject* leader, KzModelObject* follower, double ox, double oy, double oz,
                 double heading, double pitch, double roll);

    // The offset and the three angle offsets (radians). The radius is the
    // offset's length in x and y; its angle, less 1.5, is kept with it. The
    // leader counts as moved afterwards, so the next Update places the
    // follower.
    void SetOffsets(double ox, double oy, double oz, double heading, double pitch, double roll);
    void Update();

    KzModelObject* leader;
    KzVector lastLeaderPosition;
    KzModelObject* follower;
    KzVector offset;
    double pitchOffset = 0.0;   // about y
    double rollOffset = 0.0;    // about x
    double headingOffset = 0.0; // about z
    double radius = 0.0;
    double angle = 0.0;
};
