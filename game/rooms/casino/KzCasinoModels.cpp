/*
 * Moves and draws the casino's 3D models. KzCasinoModel turns itself or its parts from spin
 * records, steps its animation in Update, and draws in Render once SetTarget has given it both
 * buffers. The board turns its rings about x and the arm swings about y, both through record 0. A
 * thrown piece follows its path with one model and changes to another where it lands. Owners set
 * position and rates first, then call Update with the elapsed milliseconds, then Render.
 */
#include "game/rooms/casino/KzCasinoModels.h"

#include "game/frame/KzExceptions.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelData.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzElement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2.0 * kPi;
// The camera looks along negative x with z up, so the board centre at x = -1000 lies 1500 units in
// front of it.
const KzVector kEye{500.0, -4.0, -3.0};
constexpr double kFocal = 40.0;
constexpr double kReferenceDistance = 5000.0;
const KzVector kLightDirection{-1.0, 1.0, -1.0};
const KzVector kAmbient{0.6, 0.6, 0.6};
const KzVector kLight{1.0, 1.0, 1.0};
const KzVector kBoardCentre{-1000.0, 0.0, 0.0};
constexpr double kBoardScale = 5.0;
// The arm's rates are in radians per ms. Returning from 0 to 20 degrees takes about 779 ms,
// raising from 20 to 55 degrees 1500 ms, and the swing from 55 to 0 about 295 ms, with the release
// after about 214 ms.
constexpr double kRestRate = 0.00044796788666666675;
constexpr double kRaiseRate = 0.0004072435333333334;
constexpr double kSwingRate = -0.003257948266666667;
constexpr double kPieceSpin = 0.00942478;

KzMatrix iRotation(int axis, double angle) {
    return axis == 0   ? KzMatrix::RotationX(angle)
           : axis == 1 ? KzMatrix::RotationY(angle)
                       : KzMatrix::RotationZ(angle);
}

} // namespace

KzCasinoModel::KzCasinoModel(int32_t model)
    : instance(std::make_unique<KzModelInstance>(model)), renderer(std::make_unique<KzMeshRenderer>()) {
    renderer->SetCamera(kEye, KzVector{-1.0, 0.0, 0.0}, KzVector{0.0, 0.0, 1.0}, kFocal);
    KzLightOneModel(*renderer, *instance, kReferenceDistance, kLightDirection, kAmbient, kLight);
    spins.resize(instance->Data().meshes.size() + 1);
    // The orientation to go back to. KzThrownPiece replaces it after its own first turns;
    // KzCasinoArm keeps it and repeats its first turn in Rebuild.
    base = instance->matrix;
}

KzCasinoModel::~KzCasinoModel() = default;

void KzCasinoModel::SetTarget(KzDrawTarget* colour, KzDrawTarget* depth) {
    renderer->target = colour;
    renderer->depth = depth;
}

void KzCasinoModel::SetAnimation(int32_t index) {
    instance->SetAnimation(index);
    instance->SetFrame(0);
    frame = 0;
    // The index of the last frame: 10 frames give 9. An animation without frames gives 0 and not
    // -1.
    last = std::max(instance->FrameCount(index) - 1, 0);
}

int32_t KzCasinoModel::FrameCount() const {
    return instance->CurrentFrame();
}

void KzCasinoModel::SetAnimationMode(int32_t m) {
    mode = m;
    // Playing counts from the frame shown now, so changing direction halfway does not jump.
    start = frame;
    elapsed = 0.0;
    const KzAnimationData* data = instance->AnimationData();
    // A missing animation or a frame time of 0 gives rate 0, which avoids the division and holds
    // the frame where it is.
    framesPerMs = data != nullptr && data->frameMs > 0 ? 1.0 / data->frameMs : 0.0;
}

KzSpinRecord& KzCasinoModel::Spin(int32_t partId) {
    // Widened before adding, so the largest 32-bit id cannot overflow. Id -1 gives record 0 and id
    // 2 gives record 3.
    const int64_t i = int64_t{partId} + 1;
    return i >= 0 && i < static_cast<int64_t>(spins.size()) ? spins[static_cast<size_t>(i)] : spins[0];
}

void KzCasinoModel::ClearSpins() {
    std::fill(spins.begin(), spins.end(), KzSpinRecord{});
}

void KzCasinoModel::TurnPart(double angle, int32_t partId) {
    Spin(partId).angle[1] += angle;
    TurnY(angle);
}

void KzCasinoModel::TurnY(double angle) {
    instance->matrix = KzMatrix::RotationY(angle) * instance->matrix;
}

void KzCasinoModel::TurnZ(double angle) {
    instance->matrix = KzMatrix::RotationZ(angle) * instance->matrix;
}

void KzCasinoModel::Update(double dt) {
    if (moving != 0) {
        position = position.Add(velocity.Multiply(dt));
    }
    // The model is drawn at the instance's position, so a change to position shows only after the
    // next Update.
    instance->position = position;
    for (size_t i = 0; i < spins.size(); ++i) {
        KzSpinRecord& record = spins[i];
        if (record.active == 0) {
            continue;
        }
        KzMatrix* m = &instance->matrix;
        // Record 0 turns the whole model; record i turns part i - 1, and is skipped if the model
        // has no such part.
        if (i > 0) {
            KzMeshPart* part = instance->FindPart(static_cast<int32_t>(i) - 1);
            if (part == nullptr) {
                continue;
            }
            m = &part->pose.matrix;
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Only this step's angle is multiplied onto the matrix; the total is kept beside it in
            // the record, for reading back.
            const double e = record.rate[axis] * dt;
            if (e == 0.0) {
                continue;
            }
            double& a = record.angle[axis];
            a += e;
            // Takes off one full turn when the total passes two pi: 6.5 becomes about 0.217. The
            // sign is kept, so backward turns stay negative.
            a = a > kTurn ? a - kTurn : a < -kTurn ? a + kTurn : a;
            *m = iRotation(axis, e) * *m;
        }
    }
    if (mode == 1 || mode == 2) {
        elapsed += dt;
        // Counted from the whole elapsed time, so fractions of a frame are not lost. At 40 ms a
        // frame, updates of 16 ms give 0, 0 and then 1 at 48 ms.
        const auto n = static_cast<int64_t>(elapsed * framesPerMs);
        const int64_t next = mode == 1 ? start + n : start - n;
        // Animations play once. Forward from frame 3 with last 9, the seventh step would be 10, so
        // the frame stays at 9 and the mode returns to 0.
        if (next > last || next < 0) {
            frame = mode == 1 ? last : 0;
            mode = 0;
        } else {
            frame = static_cast<int32_t>(next);
        }
        instance->SetFrame(frame);
    }
}

void KzCasinoModel::Render() {
    if (renderer->target == nullptr || renderer->depth == nullptr) {
        return;
    }
    renderer->ProjectParts();
    renderer->Draw();
}

KzCasinoBoard::KzCasinoBoard() {
    const int32_t models[3] = {kKzCasinoOuterRing, kKzCasinoMiddleRing, kKzCasinoInnerRing};
    for (int32_t r = 0; r < 3; ++r) {
        rings[r] = std::make_unique<KzCasinoModel>(models[r]);
        KzCasinoModel& ring = *rings[r];
        ring.Instance().ShowAll();
        ring.position = kBoardCentre;
        // Set on the instance as well, so the ring is in place even if it is rendered before its
        // first Update.
        ring.Instance().position = kBoardCentre;
        // The scale lives in the matrix, and spinning only multiplies rotations onto it. base was
        // copied before this, so resetting a ring to base would lose the scale.
        ring.Instance().matrix.Scale(kBoardScale);
    }
}

void KzCasinoBoard::SetTarget(KzDrawTarget* colour, KzDrawTarget* depth) {
    for (auto& ring : rings) {
        ring->SetTarget(colour, depth);
    }
}

// Changes the rate about x and leaves the angle alone, so RingAngle still tells where a stopped
// ring came to rest.
void KzCasinoBoard::SetRingRate(int32_t ring, double rate) {
    if (ring < 0 || ring > 2) {
        return;
    }
    KzSpinRecord& record = rings[ring]->Spin(-1);
    record.rate[0] = rate;
    record.spinning[0] = rate != 0.0 ? 1 : 0;
    // The record stays in use while any axis spins, not just the one changed here.
    record.active = record.spinning[0] != 0 || record.spinning[1] != 0 || record.spinning[2] != 0 ? 1 : 0;
}

bool KzCasinoBoard::Spinning(int32_t ring) {
    return ring >= 0 && ring <= 2 && rings[ring]->Spin(-1).spinning[0] != 0;
}

double KzCasinoBoard::RingAngle(int32_t ring) {
    return ring >= 0 && ring <= 2 ? rings[ring]->Spin(-1).angle[0] : 0.0;
}

void KzCasinoBoard::Update(double dt) {
    for (auto& ring : rings) {
        ring->Update(dt);
    }
}

void KzCasinoBoard::Render() {
    for (auto& ring : rings) {
        ring->Render();
    }
}

KzCasinoArm::KzCasinoArm() : model(std::make_unique<KzCasinoModel>(kKzCasinoArmModel)) {
    // This quarter turn is not entered in the spin record, so Heading starts at 0; Rebuild has to
    // apply it again.
    model->TurnZ(-kPi / 2);
    model->position = KzVector{0.0, 0.0, -20.0};
    model->Instance().HidePart(0);
    model->Instance().HidePart(1);
}

double KzCasinoArm::Angle() {
    return model->Spin(-1).angle[1];
}

double KzCasinoArm::Heading() {
    return model->Spin(-1).angle[2];
}

// Clears the three motion flags before setting one, so at most one motion runs. The angle is not
// touched: a motion starts from wherever the arm is, and the sign of the rate must lead to its
// limit.
void KzCasinoArm::Move(double rate, int32_t KzCasinoArm::*motion) {
    KzSpinRecord& record = model->Spin(-1);
    record.rate[1] = rate;
    record.spinning[1] = 1;
    record.active = 1;
    raising = swinging = returning = 0;
    this->*motion = 1;
}

// Meant to start below 20 degrees. From above, such as 55 degrees, the first Update puts the arm
// at 20 and reports kAtRest.
void KzCasinoArm::Rest() {
    Move(kRestRate, &KzCasinoArm::returning);
}

void KzCasinoArm::Raise() {
    Move(kRaiseRate, &KzCasinoArm::raising);
}

void KzCasinoArm::Swing() {
    Move(kSwingRate, &KzCasinoArm::swinging);
    // Arms the release again, so that each swing reports kReleased once.
    released = 0;
}

void KzCasinoArm::Aim(const KzVector& point) {
    const KzVector& at = model->position;
    // atan2 gives -pi to pi, so the heading runs from 0 to two pi. For points beyond the arm on
    // the negative x side it jumps between those ends as y crosses the arm's own, which is the
    // same orientation.
    const double heading = std::atan2(point.y - at.y, point.x - at.x - 40.0) + kPi;
    KzSpinRecord& record = model->Spin(-1);
    // Turns by the difference only, since the matrix already holds the old heading: from 3.0 to
    // 3.2 it turns by 0.2.
    model->TurnZ(heading - record.angle[2]);
    record.angle[2] = heading;
}

void KzCasinoArm::SetPosition(const KzVector& point) {
    model->position = point;
}

void KzCasinoArm::Rebuild() {
    // A copy, not a reference, because ClearSpins wipes the record below.
    KzSpinRecord kept = model->Spin(-1);
    KzModelInstance& instance = model->Instance();
    instance.matrix = model->base;
    instance.SetFrame(0);
    model->ClearSpins();
    model->SetAnimationMode(0);
    // Rotations do not commute, so the order is fixed: the quarter turn, the swing about y, then
    // the heading about z.
    model->TurnZ(-kPi / 2);
    // TurnPart also writes the angle into the cleared record. TurnZ does not, which is why the
    // heading is put back by hand below.
    model->TurnPart(kept.angle[1], -1);
    model->TurnZ(kept.angle[2]);
    KzSpinRecord& record = model->Spin(-1);
    record.angle[2] = kept.angle[2];
    record.rate[1] = kept.rate[1];
    record.spinning[1] = kept.spinning[1];
    record.active = kept.active;
}

KzCasinoArm::Event KzCasinoArm::Update(double dt) {
    // The arm turns by its rate; Rebuild puts the orientation together again
    // from the angles, so no rounding piles up over a motion.
    model->Update(dt);
    // An idle arm is not rebuilt; turns made by Aim stay in the matrix until the next motion.
    if (raising == 0 && swinging == 0 && returning == 0) {
        return kNone;
    }
    KzSpinRecord& record = model->Spin(-1);
    double& a = record.angle[1];
    Event event = kNone;
    // The end of a raise has no event; it shows in raising going back to 0.
    if (raising != 0 && a >= kRaised) {
        a = kRaised;
        raising = 0;
    } else if (swinging != 0) {
        // With steps of 16 ms from 55 degrees, each about 0.052 radians, the angle is 0.282 after
        // 13 updates and 0.230 after 14, so the piece is released on the 14th. The swing ends on
        // the 19th.
        if (a <= kRelease && released == 0) {
            model->Instance().HidePart(0);
            model->Instance().HidePart(1);
            model->Instance().ShowPart(2);
            released = 1;
            event = kReleased;
        }
        // Tested apart from the release: one long step may pass both limits, and it still reports
        // kReleased.
        if (a <= 0.0) {
            a = 0.0;
            swinging = 0;
        }
    } else if (returning != 0 && a >= kRest) {
        a = kRest;
        returning = 0;
        event = kAtRest;
    }
    if (raising == 0 && swinging == 0 && returning == 0) {
        record.rate[1] = 0.0;
        record.spinning[1] = 0;
    }
    // Comes after the limits are applied. The model has already turned by the full step, and only
    // a rebuild brings the matrix back to the clamped angle.
    Rebuild();
    return event;
}

KzThrownPiece::KzThrownPiece()
    : flyingModel(std::make_unique<KzCasinoModel>(kKzCasinoFlyingPiece)),
      landedModel(std::make_unique<KzCasinoModel>(kKzCasinoLandedPiece)) {
    flyingModel->TurnZ(-kPi / 2);
    flyingModel->TurnY(kPi / 6);
    landedModel->TurnZ(-kPi / 4);
    // A new game starts the models from these orientations.
    flyingModel->base = flyingModel->Instance().matrix;
    landedModel->base = landedModel->Instance().matrix;
    Reset();
}

// Makes the piece ready for another throw by restoring base, so turns from the last throw do not
// add up.
void KzThrownPiece::Reset() {
    for (KzCasinoModel* m : {flyingModel.get(), landedModel.get()}) {
        m->Instance().HideAll();
        m->Instance().matrix = m->base;
        m->ClearSpins();
    }
    thrown = onRing = flying = 0;
    ring = -1;
    current = flyingModel.get();
}

void KzThrownPiece::Launch(const KzVector& from, const KzVector& target, const KzVector& ballistic,
                           const KzVector& uniform, int32_t durationAtFull, int32_t durationAtNone,
                           double power, int32_t draw) {
    // One degree for each step of the draw: 30 gives 30 + 30 = 60 degrees.
    launchAngle = std::clamp(draw, 0, 59) / 180.0 * kPi + kPi / 6;
    landingHeight = KzLandingHeight(launchAngle);
    // The path ends landingHeight above the target, for the landed model to stand at; Position
    // takes the same height off again.
    path.Set(from, target.Add(KzVector{0.0, 0.0, landingHeight}), ballistic, uniform, durationAtFull,
             durationAtNone);
    path.Plan(std::clamp(power, 0.0, 1.0));
    flyingModel->position = from;
    KzSpinRecord& spin = flyingModel->Spin(-1);
    // At power 0 the piece turns once in about 667 ms, at power 1 once in about 333 ms.
    spin.rate[1] = -(power + 1.0) * kPieceSpin;
    spin.spinning[1] = 1;
    spin.active = 1;
    flyingModel->Instance().ShowAll();
    current = flyingModel.get();
    flying = 1;
    thrown = 1;
}

bool KzThrownPiece::Update(double dt) {
    bool landed = false;
    if (flying != 0) {
        KzVector at;
        landed = path.Position(dt, at);
        flyingModel->position = at;
        if (landed) {
            // A one-shot sound the data lacks is not worth ending the throw.
            try {
                KzElement::PlaySound(kLandingSound);
            } catch (const Kz::ResNotFound&) {
            }
            // The flying model need not be hidden, because Render draws only the current one.
            landedModel->Instance().ShowAll();
            landedModel->TurnPart(launchAngle, -1);
            landedModel->position = at;
            current = landedModel.get();
            flying = 0;
        }
    }
    // Runs in the landing frame too, and carries the landed model's new position to its instance
    // before it is drawn.
    current->Update(dt);
    return landed;
}

KzVector KzThrownPiece::Position() const {
    KzVector at = current->position;
    if (current == landedModel.get()) {
        at.z -= landingHeight;
    }
    return at;
}

// Turns only the flying model, by the difference from its last heading; the landed model keeps its
// own orientation.
void KzThrownPiece::SetHeading(double angle) {
    KzSpinRecord& record = flyingModel->Spin(-1);
    flyingModel->TurnZ(angle - record.angle[2]);
    record.angle[2] = angle;
}

// Both models need the buffers, since the current one changes in the middle of a throw.
void KzThrownPiece::SetTarget(KzDrawTarget* colour, KzDrawTarget* depth) {
    flyingModel->SetTarget(colour, depth);
    landedModel->SetTarget(colour, depth);
}

void KzThrownPiece::Render() {
    if (thrown != 0) {
        current->Render();
    }
}
