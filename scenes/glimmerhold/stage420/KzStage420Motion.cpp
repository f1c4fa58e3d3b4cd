// Room 420's levitation: the bob that keeps the hero, the two characters
// and the furniture floating (one timed path a bob), the attachments that
// carry the table under the teaset and the seats and the moon with their
// characters, and the motion codes of the room's script step.
#include "scenes/framework/KzAttachment.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/glimmerhold/stage420/KzStage420Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/glimmerhold/stage420/KzStage420Keys.h"

using namespace stage420;

namespace {

// Codes 100 to 131 belong to the room. kPathCode shares the value 100 with kFirstRoomCode, so
// moving one without the other changes which atoms OnScriptStep keeps for itself.
enum Code : int32_t {
    kPathCode = 100,
    kPitchCode = 101,
    kBobCode = 102,
    kAnglesCode = 106,
    kFollowCode = 111,
    kFirstRoomCode = 100,
    kLastRoomCode = 131,
};

constexpr int32_t kBobMs = KzStage420Room::kBobPathMs;
constexpr double kStepMs = 40.0;
// Limits for a bob's target z, measured in world height and not from the floor. A target at or
// beyond either one is replaced in Bob by 6 or 10.
constexpr double kLowest = 4.0;
constexpr double kHighest = 12.0;
constexpr double kRegionMargin = 0.01;

// The cast is unchecked, so the atom's target must really be a KzModelObject or null. Null passes
// through, and callers test for it.
KzModelObject* iModel(KzScriptAtom* atom) {
    return static_cast<KzModelObject*>(atom->target.p);
}

} // namespace

// Serves as the callback of every script made here. It has no object of its own, so it finds the
// room through Current(); with no room, or a code outside the room's range, the atom runs its own
// Execute.
uint32_t KzStage420Room::OnScriptStep(KzScriptAtom* atom) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    KzStage420Room* room = Current();
    if (room == nullptr || atom->code < kFirstRoomCode || atom->code > kLastRoomCode) {
        return atom->Execute();
    }
    switch (atom->code) {
    case kPathCode:
        return room->StepPath(atom);
    case kPitchCode:
        if (KzModelObject* object = iModel(atom)) {
            // Script values hold angles in thousandths: 1500 becomes 1.5. Negative values are
            // accepted here, unlike in kAnglesCode.
            object->angleY = atom->value[0].i / 1000.0;
        }
        return kKzAtomDone;
    case kBobCode:
        room->Bob(atom);
        return kKzAtomDone;
    case kAnglesCode:
        if (KzModelObject* object = iModel(atom)) {
            double* angles[] = {&object->heading, &object->angleY, &object->angleX};
            for (int32_t i = 0; i < 3; ++i) {
                // A negative value means "leave this angle as it is", so values of -1, 500, -1 set
                // only angleY, to 0.5.
                if (atom->value[i].i >= 0) {
                    *angles[i] = atom->value[i].i / 1000.0;
                }
            }
        }
        return kKzAtomDone;
    case kFollowCode: {
        auto* attachment = static_cast<KzAttachment*>(atom->target.p);
        // The value is a pointer to the room's attached flag, not a copy, so the room can switch
        // following on or off while the script runs.
        const auto* on = static_cast<const int32_t*>(atom->value[0].p);
        if (attachment != nullptr && attachment->leader != nullptr && attachment->follower != nullptr &&
            on != nullptr && *on == 1) {
            attachment->Update();
        }
        // Stays running even when the flag is 0; returning done would end the following for good,
        // and a later 1 would have no effect.
        return kKzAtomRunning;
    }
    default:
        return room->Effect(atom);
    }
}

// A path of the room's own table; null when every place is taken (the bob
// is then left out, so that no path is made that nobody frees).
KzFlightPath* KzStage420Room::MakePath(const KzVector& from, const KzVector& to, const KzVector& velocity,
                                       const KzVector& acceleration, uint32_t ms) {
    for (KzFlightPath*& slot : paths) {
        if (slot == nullptr) {
            // The constructor takes the duration third, while MakePath takes it last.
            slot = new KzFlightPath(from, to, ms, velocity, acceleration);
            return slot;
        }
    }
    return nullptr;
}

// Deletes only a path found in the table and empties its place for the next MakePath. Null or an
// unlisted pointer does nothing.
void KzStage420Room::FreePath(KzFlightPath* path) {
    for (KzFlightPath*& slot : paths) {
        if (slot == path && path != nullptr) {
            delete slot;
            slot = nullptr;
        }
    }
}

// Starts one rise or fall. value[1] keeps the last signed lift, so a positive one makes the next
// bob go down and zero or a negative one makes it go up; the first bob, starting from 0, rises.
void KzStage420Room::Bob(KzScriptAtom* atom) {
    KzModelObject* object = iModel(atom);
    KzSceneModel* model = object != nullptr ? object->SceneModel() : nullptr;
    if (model == nullptr || model->drawn == 0 || services->game == nullptr) {
        return;
    }
    KzGame* game = services->game;
    int32_t lift = game->Random(150) + 50;
    if (atom->value[1].i > 0) {
        lift = -lift;
    }
    // Lift is in hundredths. From z 8.0, a draw of 70 gives lift 120 and a target of 9.2.
    double height = object->position.z + lift / 100.0;
    bool springy = true;
    // Near a limit the target is fixed and the lift's sign is turned to point at it. From z 11.5,
    // lift 120 would reach 12.7, so the target becomes 10 and the lift -120; the bob after that
    // goes up again.
    if (height <= kLowest) {
        height = 6.0;
        lift = lift < 0 ? -lift : lift;
        springy = false;
    } else if (height >= kHighest) {
        height = 10.0;
        lift = lift > 0 ? -lift : lift;
        springy = false;
    }
    const double speed = (lift < 0 ? -1.0 : 1.0) * game->Random(250) / 150.0;
    // The acceleration opposes the starting speed, at two or more times its size. Bobs redirected
    // at a limit have none.
    const double rise = springy ? -(2.0 + game->Random(100) / 100.0) * speed : 0.0;
    atom->value[1] = KzScriptInt(lift);
    // No duration is passed, so the default for ms in the class declaration applies.
    KzFlightPath* path = MakePath(object->position, KzVector{object->position.x, object->position.y, height},
                                  KzVector{0.0, 0.0, speed}, KzVector{0.0, 0.0, rise});
    if (path == nullptr) {
        return;
    }
    KzScript* script = services->CreateScript(1);
    if (script == nullptr) {
        // With no script there is no StepPath to free the path, so it must give its place back
        // here.
        FreePath(path);
        return;
    }
    script->SetCallback(OnScriptStep);
    script->AddAtom(kKzFromStart, 0, kPathCode, KzScriptPtr(object), KzScriptPtr(path), {}, {}, {});
    script->Start();
}

// One step of an object along its path, every 40 ms of the game's clock;
// the last one takes it to the path's end.
uint32_t KzStage420Room::StepPath(KzScriptAtom* atom) {
    KzModelObject* object = iModel(atom);
    auto* path = static_cast<KzFlightPath*>(atom->value[0].p);
    if (object == nullptr || path == nullptr) {
        FreePath(path);
        return kKzAtomDone;
    }
    const double now = atom->t;
    const double last = atom->work[0];
    // Between steps the atom just waits: with the last step at 0, a call at 40 does nothing and
    // one at 41 moves the object. Reaching the duration overrides the wait, so the final piece is
    // not lost.
    if (now - last <= kStepMs && now < path->duration) {
        return kKzAtomRunning;
    }
    const bool ends = now >= path->duration;
    // Adds only the displacement since the last step instead of setting a position, so changes
    // made to the object by other code in between are kept. The end is capped at the duration,
    // however late the call comes.
    const KzVector step = path->Displacement(last, ends ? path->duration : now);
    object->position.x += step.x;
    object->position.y += step.y;
    double z = object->position.z + step.z;
    if (object->region >= 0 && services->regions != nullptr) {
        const double top = services->regions->RegionCeiling(object->region, object->position) - kRegionMargin;
        const double bottom =
            services->regions->FloorHeight(object->region, object->position) + kRegionMargin;
        z = z > top ? top : z;
        // The floor is applied after the ceiling, so it wins where the two leave no room between
        // them.
        z = z < bottom ? bottom : z;
    }
    object->position.z = z;
    atom->work[0] = now;
    if (ends) {
        FreePath(path);
        return kKzAtomDone;
    }
    return kKzAtomRunning;
}

// Repeats the bob atom forever, every kBobMs. A null object is ignored, which lets AttachProps
// pass props that may be absent.
void KzStage420Room::StartBobbing(KzWorldObject* object, int32_t firstDelay) {
    if (object == nullptr) {
        return;
    }
    KzScript* script = services->CreateScript(1);
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnScriptStep);
    script->AddAtom(kKzFromStart, firstDelay, kBobCode, KzScriptPtr(object), KzScriptInt(0), KzScriptInt(0),
                    {}, {});
    script->SetRepeat(kKzRepeatForever, kBobMs);
    script->Start();
}

void KzStage420Room::Attach(int32_t index, KzWorldObject* leader, KzWorldObject* follower,
                            const KzVector& offset, double heading, double pitch) {
    if (leader == nullptr || follower == nullptr || index < 0 || index >= kAttachments) {
        return;
    }
    attachments[index] =
        new KzAttachment(static_cast<KzModelObject*>(leader), static_cast<KzModelObject*>(follower), offset.x,
                         offset.y, offset.z, heading, pitch, 0.0);
    // The flag is set before the script starts, and the script receives its address, so it must
    // stay at a fixed place while the script runs.
    attached[index] = 1;
    if (KzScript* script = services->CreateScript(1)) {
        script->SetCallback(OnScriptStep);
        script->AddAtom(kKzFromStart, 0, kFollowCode, KzScriptPtr(attachments[index]),
                        KzScriptPtr(&attached[index]), {}, {}, {});
        script->Start();
    }
}

void KzStage420Room::AttachProps() {
    StartBobbing(props[kSecondChair], 0);
    if (props[kTeaset] != nullptr && props[kTable] != nullptr) {
        StartBobbing(props[kTeaset], 0);
        // Only the teaset bobs; the table follows 3.0 below it. If either is missing, whichever is
        // present bobs alone.
        Attach(kTeasetTable, props[kTeaset], props[kTable], KzVector{0.0, 0.0, -3.0}, 0.0, 0.0);
    } else {
        StartBobbing(props[kTeaset], 0);
        StartBobbing(props[kTable], 0);
    }
    if (KzNpc* chair = props[kChair]) {
        // In state 0 the chair follows the companion and gets no bob of its own, so that two
        // motions don't both drive its position. The couch follows the same pattern, bobbing alone
        // in states 2 and 6.
        if (state.state != 0) {
            StartBobbing(chair, 0);
        } else {
            chair->solid = 0;
            Attach(kChairFollower, companion, chair, KzVector{0.0, -0.2, 0.3}, 0.0, 0.0);
        }
    }
    if (KzNpc* couch = props[kCouch]) {
        if (state.state == 2 || state.state == 6) {
            StartBobbing(couch, 0);
        } else {
            couch->solid = 0;
            Attach(kCouchFollower, tolberic, couch, KzVector{0.0, -2.0, 0.5}, 0.0, 0.0);
        }
    }
    StartBobbing(props[kVase], 0);
    StartBobbing(props[kPopcorn], 0);
    if (KzNpc* machine = props[kPopcorn]) {
        // The machine pops now and then: two sounds at their own pace.
        if (KzScript* popping = services->CreateScript(2)) {
            popping->SetCallback(OnScriptStep);
            popping->AddAtom(kKzFromStart, 0, kPopCode, KzScriptPtr(machine), KzScriptInt(60551),
                             KzScriptInt(2000), KzScriptInt(0), {});
            popping->AddAtom(kKzFromStart, 0, kPopCode, KzScriptPtr(machine), KzScriptInt(60552),
                             KzScriptInt(3000), KzScriptInt(0), {});
            popping->Start();
        }
    }
    if (state.state == 2) {
        Attach(kMoonFollower, tolberic, props[kMoon], KzVector{0.0, 0.0, 3.1}, 1.45, -0.8);
        // Must come after Attach, which sets the flag to 1. With moonOn at 0 the script runs but
        // leaves the moon where it is.
        attached[kMoonFollower] = moonOn;
    }
}

// Frees what MakePath and Attach allocated. Pointers are nulled as they go, so a second call is
// harmless and the path table can be filled again.
void KzStage420Room::ReleaseMotion() {
    for (int32_t i = 0; i < kAttachments; ++i) {
        attached[i] = 0;
        delete attachments[i];
        attachments[i] = nullptr;
    }
    for (KzFlightPath*& slot : paths) {
        delete slot;
        slot = nullptr;
    }
}
