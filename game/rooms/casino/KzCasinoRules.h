// The rules of the casino's throwing game, apart from its pages and models:
// the stake paid from purse and casino credit, the difficulty sets and speed
// factors, the screen-to-board mapping and the aim's special zones, the
// ballistic path of a thrown piece, and the reading of a landing as a ring
// and a colour, with the win tests of both games.
//
// One model space: the board lies in the plane x = -1000 facing the
// thrower, y sideways and z up, its centre at (y, z) = (0, 3); the
// thrower's hand plane is x = 0.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzMessageTree;
class KzRoomServices;

// Takes the stake from the purse, else from the casino credit (the game
// state's 1232) topped up with all of the purse; false (nothing taken) when
// the two together fall short. A credit payment says message (1, 8, 151) of
// the tree as text.
bool KzPayStake(KzRoomServices& services, int32_t amount, KzMessageTree* tree);

// The set a difficulty value (0-100) chooses.
struct KzCasinoLevel {
    double ringSpeed;
    double aimError;
    int32_t pieces;
    int32_t level; // 0 pieces in order, 1 and 2 chosen; at 2 the gauge throws by itself
};
KzCasinoLevel KzCasinoLevelOf(int32_t difficulty);

// The rings of the normal game turn 0.1 faster for every third win; those of
// the second game 0.15 faster for every win. The counters come from saved
// games: the wins count from 0 and up to a limit where the rings turn about
// four times as fast as at first, fast enough for any player.
inline constexpr int32_t kKzMostNormalWins = 90;
inline constexpr int32_t kKzMostSecondWins = 20;
double KzNormalSpeedFactor(int32_t normalWins);
double KzSecondSpeedFactor(int32_t secondWins);
// The hero's throwing skill (his statistic 11) narrows the aim's error.
double KzSkillFactor(int32_t statistic11);

// A mouse point on the hand plane (x = 0) or on the board (x = -995).
KzVector KzScreenToBoard(int32_t mx, int32_t my, bool handPlane);
// A target in one of the two special zones beside the board has its height
// snapped to the zone's edge; true for such a throw.
bool KzSnapSpecialZone(KzVector& target);

// The ballistic path of a piece: uniform motion on the uniform axes, a
// throw under gravity on the ballistic ones, from start to end in a time
// between the durations at power 1 and at power 0.
struct KzThrowPath {
    static constexpr double kGravity = 0.000032152; // units per ms squared

    KzVector end, start;
    KzVector uniformMask, ballisticMask;
    KzVector uniformVelocity, ballisticVelocity, gravity;
    double duration = 0.0, elapsed = 0.0;
    int32_t durationAtFull = 0, durationAtNone = 0; // ms at power 1 and 0

    void Set(const KzVector& from, const KzVector& to, const KzVector& ballistic, const KzVector& uniform,
             int32_t full, int32_t none);
    void Plan(double power);
    // Advances by dt; true once the end is reached (the position is then the
    // end point exactly).
    bool Position(double dt, KzVector& out);
};

// How far above the target a piece thrown at the launch angle comes to
// rest.
double KzLandingHeight(double launchAngle);

// The ring under a landing at (y, z): 2 inner, 1 middle, 0 outer, -1 off
// the board.
int32_t KzRingOf(double y, double z);

// The colour (0-2) of a landing on a ring turned by K about its axis, and
// the neighbouring colour that also counts within the border tolerance (-1
// none).
struct KzCasinoColour {
    int32_t colour;
    int32_t alternate;
};
KzCasinoColour KzReadColour(double y, double z, double ringAngle, double borderTolerance);

// The columns of the three rings: two entries (colour, alternate) per piece
// landed on the ring, with its landing point.
class KzCasinoColumns {
public:
    static constexpr int32_t kEntries = 6;
    static constexpr int32_t kNone = -1;

    void Clear();
    // Nothing once the ring's column is full.
    void Add(int32_t ring, const KzCasinoColour& colour, double y, double z);
    // The normal game: one value found on every ring.
    bool NormalWin() const;
    // The second game: one value from every ring, whose landings lie on a
    // line (within 10 degrees).
    bool AlignedWin() const;

private:
    struct Entry {
        int32_t value = kNone;
        double y = 0.0, z = 0.0;
    };
    Entry entries[3][kEntries];
    int32_t filled[3] = {};
};

// Whether three landing points lie on one line, as the second game tests.
bool KzAligned(const double y[3], const double z[3]);
