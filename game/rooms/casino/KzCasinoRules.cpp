/*
 * Holds the arithmetic of the throwing game and keeps no state between calls beyond the path and
 * column objects handed to it. A stake is paid first; difficulty, win counters and skill then
 * become plain factors. A mouse point becomes a target, which a KzThrowPath reaches after Set,
 * then Plan, then repeated calls of Position. The landing point gives a ring through KzRingOf and
 * a colour pair through KzReadColour, and KzCasinoColumns gathers these pairs until one of its two
 * win tests is asked.
 */
#include "game/rooms/casino/KzCasinoRules.h"

#include "game/rooms/money/KzAmountEntry.h"
#include "game/ui/KzElement.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kCoinSound = 60300;
constexpr int32_t kCreditText = 151;
constexpr double kSectorsPerRadian = 1.4323946946392343; // 9 sectors a turn
constexpr double kSector = 0.6981316;                    // 40 degrees
constexpr double kToleranceUnit = 0.034907;              // 2 degrees
constexpr double kAlignment = 0.174532;                  // 10 degrees

} // namespace

bool KzPayStake(KzRoomServices& services, int32_t amount, KzMessageTree* tree) {
    if (amount <= 0) {
        return false;
    }
    if (services.PayMoney(amount, 0, 1) != 0) {
        return true;
    }
    // A reference into the game state: writing to credit changes the saved value at once, so it is
    // written after the payment from the purse has gone through.
    int32_t& credit = services.state.deposit;
    if (credit < amount) {
        const int32_t purse = std::max(services.GetMoney(), 0);
        if (int64_t{purse} + credit < amount) {
            return false;
        }
        if (services.PayMoney(purse, 1, 1) == 0) {
            return false;
        }
        // With a stake of 50, a credit of 25 and a purse of 30, the sum of 55 is enough; the whole
        // purse goes in and a credit of 5 remains. The sum is taken in 64 bits so that it cannot
        // overflow.
        credit = KzSaturate32(int64_t{credit} + purse - amount);
    } else {
        credit -= amount;
        KzElement::PlaySound(kCoinSound);
    }
    if (tree != nullptr) {
        services.Say(tree, 1, 8, kCreditText, nullptr, 0, nullptr, -1, nullptr);
    }
    return true;
}

KzCasinoLevel KzCasinoLevelOf(int32_t difficulty) {
    if (difficulty <= 33) {
        return KzCasinoLevel{0.35, 2.0, 5, 0};
    }
    if (difficulty <= 67) {
        return KzCasinoLevel{0.75, 4.0, 4, 1};
    }
    return KzCasinoLevel{1.0, 8.0, 3, 2};
}

double KzNormalSpeedFactor(int32_t normalWins) {
    // The division is between integers, so the factor moves in steps: 7 wins give 7 / 3 = 2 and a
    // factor of 1.2, and the limit of 90 gives 4.0.
    return 1.0 + 0.1 * (std::clamp(normalWins, 0, kKzMostNormalWins) / 3);
}

double KzSecondSpeedFactor(int32_t secondWins) {
    return 1.0 + 0.15 * std::clamp(secondWins, 0, kKzMostSecondWins);
}

double KzSkillFactor(int32_t statistic11) {
    return 1.2 - 0.002 * std::min(statistic11, 500);
}

KzVector KzScreenToBoard(int32_t mx, int32_t my, bool handPlane) {
    const double s = handPlane ? 12.5 : 37.5;
    // The screen centre (320, 240) maps to y = -4, z = 0 on both planes. At the right edge, mx =
    // 640, the board's y is 37.5 * 320 / 240 - 4 = 46.
    return KzVector{handPlane ? 0.0 : -995.0, s * (mx - 320) / 240.0 - 4.0, s * (240 - my) / 240.0};
}

bool KzSnapSpecialZone(KzVector& target) {
    // The casts cut towards zero, so a y of -32.9 still counts as -32 and falls in the first
    // zone's range.
    const auto y = static_cast<int64_t>(target.y);
    const auto z = static_cast<int64_t>(target.z);
    if (y >= -32 && y <= -24 && z >= -3 && z <= 12) {
        // The height goes to whichever edge is nearer, 4.5 being the middle of -3 and 12: a z of 5
        // becomes 12, a z of 4 becomes -3.
        target.z = target.z >= 4.5 ? 12.0 : -3.0;
        return true;
    }
    if (y >= -37 && y <= -32 && z >= -11 && z <= 6) {
        target.z = target.z >= -2.5 ? 6.0 : -11.0;
        return true;
    }
    return false;
}

void KzThrowPath::Set(const KzVector& from, const KzVector& to, const KzVector& ballistic,
                      const KzVector& uniform, int32_t full, int32_t none) {
    start = from;
    end = to;
    ballisticMask = ballistic;
    uniformMask = uniform;
    gravity = ballistic.Multiply(kGravity);
    durationAtFull = full;
    durationAtNone = none;
}

// Needs the values stored by Set and restarts the clock. Durations of 1000 at full and 2000 at
// none give 1750 at power 0.25.
void KzThrowPath::Plan(double power) {
    const KzVector d = end.Subtract(start);
    const KzVector uniformPart = d.MultiplyComponents(uniformMask);
    const KzVector ballisticPart = d.MultiplyComponents(ballisticMask);
    duration = durationAtNone - (durationAtNone - durationAtFull) * power;
    elapsed = 0.0;
    // A throw of no length lands at once.
    const double t = duration > 0.0 ? duration : 1.0;
    uniformVelocity = uniformPart.Divide(t);
    // Adding the fall of half g t squared beforehand makes Position, which subtracts it again,
    // arrive at the end point when t equals the duration.
    ballisticVelocity = ballisticPart.Add(gravity.Multiply(0.5 * t * t)).Divide(t);
}

bool KzThrowPath::Position(double dt, KzVector& out) {
    elapsed += dt;
    if (elapsed >= duration) {
        out = end;
        return true;
    }
    const double t = elapsed;
    out = start.Add(uniformVelocity.Multiply(t))
              .Add(ballisticVelocity.Multiply(t))
              .Subtract(gravity.Multiply(0.5 * t * t));
    return false;
}

double KzLandingHeight(double launchAngle) {
    return 3.269 * std::cos(launchAngle) - 2.8;
}

int32_t KzRingOf(double y, double z) {
    // The board's centre is at z = 3, so a landing at (0, 12) is 9 from it and lies on the middle
    // ring. A landing exactly on a limit belongs to the inner side.
    const double q = std::sqrt(y * y + (z - 3.0) * (z - 3.0));
    return q <= 6.67 ? 2 : q <= 13.17 ? 1 : q <= 21.7 ? 0 : -1;
}

KzCasinoColour KzReadColour(double y, double z, double ringAngle, double borderTolerance) {
    const double dz = z - 3.0;
    const double length = std::sqrt(y * y + dz * dz);
    const double u = length > 0.0 ? std::atan2(y / length, dz / length) : 0.0;
    const double k = ringAngle < 0.0 ? ringAngle + 2.0 * kPi : ringAngle;
    // Both forms are ring angle plus landing angle, give or take a full turn. As nine sectors hold
    // the three colours three times over, a full turn does not change the colour.
    const double phi = u >= 0.0 ? k - (2.0 * kPi - u) : k + u;
    const double m = phi * kSectorsPerRadian;
    const auto w = static_cast<int64_t>(m);
    // The cast cuts towards zero and the remainder of a negative w is -2 to 0, so 2 is added.
    // Straight above the centre with a ring angle of 1.0, phi is -5.283, m is -7.57, w is -7 and
    // the colour is -1 + 2 = 1.
    const auto colour = static_cast<int32_t>(w % 3 + (phi < 0.0 ? 2 : 0));
    const double b = (m - static_cast<double>(w)) * kSector;
    const double t = borderTolerance * kToleranceUnit;
    const int32_t next = (colour + 1) % 3;
    const int32_t previous = (colour + 2) % 3;
    int32_t alternate = KzCasinoColumns::kNone;
    // The size of b is the distance from the sector border nearer zero. Below zero the sectors
    // count the other way, so the neighbour taken depends on the sign of b.
    if (std::abs(b) > t && std::abs(b) >= kSector - t) {
        alternate = b >= 0.0 ? next : previous;
    } else if (std::abs(b) <= t) {
        alternate = b >= 0.0 ? previous : next;
    }
    return KzCasinoColour{colour, alternate};
}

void KzCasinoColumns::Clear() {
    *this = KzCasinoColumns{};
}

void KzCasinoColumns::Add(int32_t ring, const KzCasinoColour& colour, double y, double z) {
    if (ring < 0 || ring > 2 || filled[ring] + 2 > kEntries) {
        return;
    }
    for (const int32_t value : {colour.colour, colour.alternate}) {
        // An alternate of kNone is stored as well, so a piece takes two places and a column holds
        // three pieces. Heights are kept relative to the board's centre.
        entries[ring][filled[ring]++] = Entry{value, y, z - 3.0};
    }
}

bool KzCasinoColumns::NormalWin() const {
    for (const Entry& a : entries[0]) {
        // Unused places and missing alternates both hold kNone and must not match each other, or
        // empty rings would win.
        if (a.value == kNone) {
            continue;
        }
        auto holds = [&](int32_t ring) {
            return std::any_of(std::begin(entries[ring]), std::end(entries[ring]),
                               [&](const Entry& e) { return e.value == a.value; });
        };
        if (holds(1) && holds(2)) {
            return true;
        }
    }
    return false;
}

bool KzCasinoColumns::AlignedWin() const {
    for (const Entry& a : entries[0]) {
        for (const Entry& b : entries[1]) {
            for (const Entry& c : entries[2]) {
                if (a.value == kNone || a.value != b.value || b.value != c.value) {
                    continue;
                }
                const double y[3] = {a.y, b.y, c.y}, z[3] = {a.z, b.z, c.z};
                if (KzAligned(y, z)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool KzAligned(const double y[3], const double z[3]) {
    auto spread = [](const double* v) {
        return std::max({std::abs(v[0] - v[1]), std::abs(v[1] - v[2]), std::abs(v[2] - v[0])});
    };
    // The points are ordered along the axis on which they spread most, with z taken on a tie, so
    // the last one is an end of the row.
    const bool alongY = spread(y) > spread(z);
    double p[3][2] = {{y[0], z[0]}, {y[1], z[1]}, {y[2], z[2]}};
    const int axis = alongY ? 0 : 1;
    // One exchange pass takes the point lowest on the axis to the end.
    for (int i = 0; i < 2; ++i) {
        if (p[i][axis] < p[i + 1][axis]) {
            std::swap(p[i], p[i + 1]);
        }
    }
    const double ay = p[0][0] - p[2][0], az = p[0][1] - p[2][1];
    const double by = p[1][0] - p[2][0], bz = p[1][1] - p[2][1];
    const double la = std::sqrt(ay * ay + az * az), lb = std::sqrt(by * by + bz * bz);
    if (la == 0.0 || lb == 0.0) {
        return true; // two landings on one point: any third lies on a line with them
    }
    double dot = (ay * by + az * bz) / (la * lb);
    if (dot < 0.0) {
        dot += 1.0;
    }
    // Compares the directions from the end point to the other two. For (0, 0), (1, 5) and (0, 10)
    // they differ by 11.3 degrees: 0.981 is below the cosine 0.985, so the test fails.
    return dot >= std::cos(kAlignment);
}
