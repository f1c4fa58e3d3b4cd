/*
 * Copies the leader's angles plus offsets to the follower at each Update, and places it only when
 * the leader's position differs from the one stored last time.
 */
#include "scenes/framework/KzAttachment.h"

#include "game/world/KzModelObject.h"

#include <cmath>

KzAttachment::KzAttachment(KzModelObject* leader, KzModelObject* follower, double ox, double oy, double oz,
                           double heading, double pitch, double roll)
    : leader(leader), lastLeaderPosition(leader->position), follower(follower) {
    SetOffsets(ox, oy, oz, heading, pitch, roll);
}

void KzAttachment::SetOffsets(double ox, double oy, double oz, double heading, double pitch, double roll) {
    offset = {ox, oy, oz};
    headingOffset = heading;
    pitchOffset = pitch;
    rollOffset = roll;
    radius = std::sqrt(ox * ox + oy * oy);
    angle = radius != 0.0 ? std::atan2(oy, ox) - 1.5 : 0.0;
    // A shift of 0.1 in z makes the != test in Update succeed even for a leader standing still;
    // Update then stores the true position.
    lastLeaderPosition.z += 0.1;
}

void KzAttachment::Update() {
    follower->heading = leader->heading + headingOffset;
    follower->angleY = leader->angleY + pitchOffset;
    follower->angleX = leader->angleX + rollOffset;
    const KzVector& at = leader->position;
    if (at != lastLeaderPosition) {
        KzVector by = offset;
        // Without an x or y offset there is no direction to turn, so (0, 0, oz) is added as it is.
        if (radius != 0.0) {
            by.x = radius * std::cos(leader->heading + angle);
            by.y = radius * std::sin(leader->heading + angle);
        }
        follower->position = at.Add(by);
    }
    lastLeaderPosition = at;
}
