// The 3D half of the casino game: a model with spinning records and its own
// renderer drawing into the table page's buffers, the board of three rings,
// the arm that follows the mouse and throws, and the pieces that fly on a
// ballistic path and land. Coordinates are those of KzCasinoRules.h.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzVector.h"
#include "game/rooms/casino/KzCasinoRules.h"

#include <cstdint>
#include <memory>
#include <vector>

class KzMeshRenderer;
class KzModelInstance;
struct KzDrawTarget;

// Turning of the whole model (record 0) or of one part (record id + 1):
// rates in radians per ms about x, y and z, the angles reached (kept within
// plus or minus two pi), which axes spin, and whether the record is used.
struct KzSpinRecord {
    double rate[3] = {};
    double angle[3] = {};
    int32_t spinning[3] = {};
    int32_t active = 0;
};

class KzCasinoModel {
public:
    // Animation 0 at frame 0, its own camera and light, nothing spinning.
    explicit KzCasinoModel(int32_t model);
    ~KzCasinoModel();
    KzCasinoModel(const KzCasinoModel&) = delete;
    KzCasinoModel& operator=(const KzCasinoModel&) = delete;

    void SetTarget(KzDrawTarget* colour, KzDrawTarget* depth);
    void SetAnimation(int32_t index);
    int32_t FrameCount() const; // the current frame
    // 0 stopped, 1 forward, 2 backward, from the current frame.
    void SetAnimationMode(int32_t mode);
    // Adds the angle about y to the record of the part (-1: the whole model)
    // and turns the model by it.
    void TurnPart(double angle, int32_t partId);
    void TurnY(double angle);
    void TurnZ(double angle);
    // The record of a part id (-1 the whole model); record 0 for an id the
    // model does not have.
    KzSpinRecord& Spin(int32_t partId);
    void ClearSpins();
    // Moves, spins and animates by dt ms.
    void Update(double dt);
    void Render();

    KzModelInstance& Instance() { return *instance; }

    KzVector position;
    KzVector velocity; // units per ms, while moving
    int32_t moving = 0;
    KzMatrix base; // the orientation right after construction

private:
    std::unique_ptr<KzModelInstance> instance;
    std::unique_ptr<KzMeshRenderer> renderer;
    std::vector<KzSpinRecord> spins; // part count + 1
    int32_t mode = 0;
    int32_t start = 0, last = 0;
    double framesPerMs = 0.0;
    double elapsed = 0.0;
    int32_t frame = 0;
};

// The three rings of the board: outer, middle and inner.
class KzCasinoBoard {
public:
    KzCasinoBoard();
    void SetTarget(KzDrawTarget* colour, KzDrawTarget* depth);
    // Spins ring r about its axis; a rate of 0 stops it.
    void SetRingRate(int32_t ring, double rate);
    bool Spinning(int32_t ring);
    double RingAngle(int32_t ring);
    void Update(double dt);
    void Render();

    std::unique_ptr<KzCasinoModel> rings[3];
};

// The throwing arm: raised, swung (releasing the piece on the way) and
// brought back to rest by turns about its y axis.
class KzCasinoArm {
public:
    enum Event : int32_t { kNone = 0, kReleased = 1, kAtRest = 2 };
    static constexpr double kRaised = 0.9599311;  // 55 degrees
    static constexpr double kRelease = 0.2617994; // 15 degrees
    static constexpr double kRest = 0.3490658;    // 20 degrees

    KzCasinoArm();
    void Rest();
    void Raise();
    void Swing();
    // Turns the arm about z towards the aim point.
    void Aim(const KzVector& point);
    void SetPosition(const KzVector& point);
    Event Update(double dt);
    double Angle();   // about y
    double Heading(); // about z

    std::unique_ptr<KzCasinoModel> model;
    int32_t raising = 0, swinging = 0, returning = 0;
    int32_t released = 0;

private:
    // Starts one motion at a rate about y; the others end.
    void Move(double rate, int32_t KzCasinoArm::*motion);
    // The orientation rebuilt from the angles, the rate kept.
    void Rebuild();
};

// One piece: hidden until thrown, a flying model on its path, a landed one
// at its end.
class KzThrownPiece : public KzListNode {
public:
    static constexpr int32_t kLandingSound = 60324;

    KzThrownPiece();
    // Both models hidden, the flags cleared, the flying model current.
    void Reset();
    // Thrown at power 0..1 from start to target, at a launch angle of 30 to
    // 89 degrees drawn from `draw` (0..59).
    void Launch(const KzVector& from, const KzVector& target, const KzVector& ballistic,
                const KzVector& uniform, int32_t durationAtFull, int32_t durationAtNone, double power,
                int32_t draw);
    // True in the frame it lands.
    bool Update(double dt);
    // Where it is; once landed, the point it landed on.
    KzVector Position() const;
    void SetHeading(double angle);
    void SetTarget(KzDrawTarget* colour, KzDrawTarget* depth);
    void Render();

    int32_t thrown = 0;
    int32_t onRing = 0;
    int32_t ring = -1;
    int32_t flying = 0;
    KzThrowPath path;
    std::unique_ptr<KzCasinoModel> flyingModel;
    std::unique_ptr<KzCasinoModel> landedModel;
    KzCasinoModel* current = nullptr;
    double launchAngle = 0.0;
    double landingHeight = 0.0;
};

// Model numbers of the casino.
enum : int32_t {
    kKzCasinoInnerRing = 649,
    kKzCasinoFlyingPiece = 650,
    kKzCasinoLandedPiece = 651,
    kKzCasinoArmModel = 655,
    kKzCasinoMiddleRing = 658,
    kKzCasinoOuterRing = 659,
};
