/*
 * Moves, draws and saves a token on a map picture, with its speed, size, colour and permitted
 * ground taken from a fixed table of kinds. Each Update takes its movement from a scripted journey
 * first, then from the keys, then from a target set by MoveTo. Keys and targets go through Step,
 * which asks CanStandAt about the ground, while a journey moves without asking. Positions are in
 * picture coordinates and headings in radians from 0 up to a full turn. An attached token is given
 * the position, heading and frame of its carrier at the end of Update and is drawn along with it.
 */
#include "game/rooms/KzMapToken.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/KzBitmap.h"
#include "game/rooms/KzPolygon.h"
#include "game/ui/KzKeyboard.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Steering by the keys: radians per second of turning.
constexpr double kTurnRate = 2.5;
// The movement keys the token reads: forward, back, turn left, turn right.
constexpr int32_t kForwardKey = 0;
constexpr int32_t kBackKey = 1;
constexpr int32_t kLeftKey = 3;
constexpr int32_t kRightKey = 4;
// Animation frames 0-9, one every 100 ms.
constexpr int32_t kFrames = 10;
constexpr int32_t kFrameMs = 100;
// The farthest FindFreeSpot looks.
constexpr int32_t kMostSearch = 200;
// A frame's time when there is no game (tests of the token alone).
constexpr int32_t kDefaultFrameMs = 50;
// Tokens far off the picture are refused in saved blocks.
constexpr double kMostCoordinate = 32767.0;

// Models, scales, speeds and ground of every kind: three parties on foot,
// the ship (with the harbour's token attached), two boats and the mount.
constexpr KzMapTokenKind kKinds[8] = {
    {10, 9100, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xF800},
    {20, 9100, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xFBE0},
    {25, 9100, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xF81F},
    {11, 9101, 1.0, 50.0, 16, 0, false, 0, 0xFFFF},
    {115, 9101, 1.0, 50.0, 24, 0, true, 226, 0x8410},
    {126, 9101, 1.0, 70.0, 16, KzMapToken::kWater, true, 427, 0x001F},
    {127, 9101, 1.0, 70.0, 16, KzMapToken::kWater, true, 71, 0x07FF},
    {128, 9101, 1.0, 120.0, 20, 0, true, 40, 0xFFE0},
};

// fmod keeps the sign of its argument, so a negative angle needs one more turn: -0.5 becomes about
// 5.78.
double iWrap(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

int32_t iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTime : kDefaultFrameMs;
}

} // namespace

// An unknown kind falls back to the first row of the table, so entry is set once construction is
// done.
KzMapToken::KzMapToken(int32_t kind, int32_t player, KzBitmap* picture, KzPolygonSet* regions)
    : player(player), picture(picture), regions(regions) {
    if (!SetKind(kind)) {
        SetKind(kKinds[0].kind);
    }
}

// The result points into the static table and stays valid for the whole run; null means an unknown
// kind.
const KzMapTokenKind* KzMapToken::FindKind(int32_t kind) {
    for (const KzMapTokenKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

// Looks the kind up before it writes anything, so an unknown value leaves the token as it was.
bool KzMapToken::SetKind(int32_t value) {
    const KzMapTokenKind* found = FindKind(value);
    if (found == nullptr) {
        return false;
    }
    entry = found;
    kind = found->kind;
    scale = found->scale;
    return true;
}

void KzMapToken::SetPosition(const int point[2]) {
    SetPosition(point[0], point[1]);
}

void KzMapToken::SetPosition(double px, double py) {
    x = px;
    y = py;
}

// Only sets the goal and turns the token; the walking is done by later calls of Update.
void KzMapToken::MoveTo(int px, int py) {
    targetX = px;
    targetY = py;
    state = kToTarget;
    FacePoint(px, py);
}

void KzMapToken::FacePoint(int px, int py) {
    const double dx = px - x;
    const double dy = py - y;
    // A point equal to the position has no direction, so the old heading stays.
    if (dx != 0.0 || dy != 0.0) {
        // Render draws growing y downward, so a heading of a quarter turn faces down the picture.
        targetHeading = iWrap(std::atan2(dy, dx));
        heading = targetHeading;
    }
}

void KzMapToken::SetHeading(double value) {
    // An infinite or undefined angle would spoil every later sine and cosine, so it becomes 0.
    heading = std::isfinite(value) ? iWrap(value) : 0.0;
    targetHeading = heading;
}

void KzMapToken::StartJourney(int32_t frames, int32_t turn, int32_t animate) {
    journeyFrames = std::max(frames, 0);
    // The turn is given in thousandths of a radian for each Update: 50 over 20 frames turns the
    // token by 1 radian in all.
    journeyTurn = turn / 1000.0;
    journeyAnimates = animate;
    scripted = journeyFrames > 0 ? 1 : 0;
    // Drops any target, so the token does not walk back to it once the journey ends.
    state = kStopped;
    frame = 0;
    animationClock = 0;
}

// The far edges do not belong to the picture: at a width of 640, 639.9 is inside and 640 is not.
// Without a loaded picture only the lower bounds hold.
bool KzMapToken::CanStandAt(double px, double py, int32_t terrainClass) const {
    if (!std::isfinite(px) || !std::isfinite(py) || px < 0.0 || py < 0.0) {
        return false;
    }
    if (picture != nullptr && picture->IsLoaded() && (px >= picture->Width() || py >= picture->Height())) {
        return false;
    }
    // Class 0 means no demand on the ground; any other class needs regions, and without them every
    // point is refused.
    if (terrainClass == 0) {
        return true;
    }
    if (regions == nullptr) {
        return false;
    }
    // Ground of a class is every region with that bit of the flag word.
    return regions->FindFirst(static_cast<int>(px), static_cast<int>(py), terrainClass, terrainClass) !=
           nullptr;
}

bool KzMapToken::Step(double a, double d) {
    const int32_t ground = entry != nullptr ? entry->terrainClass : 0;
    // Straight on, then ever wider to either side.
    static constexpr double kTurns[] = {0.0, 0.4, -0.4, 0.8, -0.8, 1.2, -1.2};
    // The first free turn wins, so +0.4 is preferred to -0.4. The widest, 1.2 radians, is about 69
    // degrees, so a step never leads backward. The position changes only on success and the
    // heading not at all.
    for (const double t : kTurns) {
        const double nx = x + std::cos(a + t) * d;
        const double ny = y + std::sin(a + t) * d;
        if (CanStandAt(nx, ny, ground)) {
            x = nx;
            y = ny;
            return true;
        }
    }
    return false;
}

void KzMapToken::Update() {
    const int32_t ms = iFrameMs();
    const double speed = entry != nullptr ? entry->speed : 40.0;
    // At speed 40 a frame of 50 ms gives a step of 2 pixels.
    const double step = speed * ms / 1000.0;
    bool moved = false;
    bool stuck = false;
    if (scripted != 0) {
        heading = iWrap(heading + journeyTurn);
        targetHeading = heading;
        // A journey does not ask CanStandAt, so it can cross ground closed to the kind or leave
        // the picture.
        x += std::cos(heading) * step;
        y += std::sin(heading) * step;
        moved = true;
        if (--journeyFrames <= 0) {
            scripted = 0;
        }
    } else if (steered != 0 && gKzKeyboard != nullptr &&
               (gKzGame == nullptr || gKzGame->hero == nullptr || gKzGame->hero->busy < 1)) {
        const uint8_t* keys = gKzKeyboard->actionPressed;
        const double turn = kTurnRate * ms / 1000.0;
        // Turning cancels a MoveTo target. With both turn keys down the two turns cancel out, but
        // the target is still dropped.
        if (keys[kLeftKey] != 0) {
            SetHeading(heading - turn);
            state = kStopped;
        }
        if (keys[kRightKey] != 0) {
            SetHeading(heading + turn);
            state = kStopped;
        }
        if (keys[kForwardKey] != 0 || keys[kBackKey] != 0) {
            state = kStopped;
            moved = true;
            // Backing adds half a turn to the direction only, so the token keeps facing forward.
            // Forward wins if both keys are down.
            stuck = !Step(keys[kForwardKey] != 0 ? heading : heading + std::numbers::pi, step);
        }
    }
    if (!moved && state == kToTarget) {
        const double dx = targetX - x;
        const double dy = targetY - y;
        const double left = std::hypot(dx, dy);
        moved = true;
        // The last stretch is covered in one go, since a full step would overshoot and swing
        // around the target. If the target cannot be stood on, the token stops where it is.
        if (left <= step) {
            if (CanStandAt(targetX, targetY, entry != nullptr ? entry->terrainClass : 0)) {
                x = targetX;
                y = targetY;
            }
            state = kStopped;
        } else {
            // Taken anew each frame, because Step may have swerved around an obstacle.
            const double a = std::atan2(dy, dx);
            stuck = !Step(a, step);
            if (stuck) {
                state = kStopped;
            }
        }
    }
    blocked = stuck ? 1 : 0;
    if (moved && (scripted != 0 || journeyAnimates != 0 || !stuck)) {
        animationClock += ms;
        if (animationClock >= kFrameMs) {
            // The remainder carries over, but one call advances at most one frame: 250 ms moves
            // one frame on and keeps 50.
            animationClock %= kFrameMs;
            frame = (frame + 1) % kFrames;
        }
    }
    if (scripted == 0) {
        journeyAnimates = 0;
    }
    if (attached != nullptr) {
        attached->x = x;
        attached->y = y;
        attached->heading = heading;
        attached->frame = frame;
    }
}

void KzMapToken::Render(KzSurface& surface) {
    if (picture == nullptr || !picture->IsLoaded() || surface.pixels == nullptr) {
        return;
    }
    const KzRect& screen = picture->ScreenRect();
    // The radius is half the scaled side, 8 for a side of 16, and at least 1 so that a tiny token
    // still shows.
    const double half = std::max(1.0, (entry != nullptr ? entry->side : width) * scale / 2.0);
    // From picture to screen: take off the view's origin, then add the corner of the screen
    // rectangle.
    const double cx = x - picture->ViewLeft() + screen.left;
    const double cy = y - picture->ViewTop() + screen.top;
    // The nearest of three limits: the screen rectangle, the surface and the part of the picture
    // in view.
    const int32_t right = std::min({screen.right, surface.width, screen.left + picture->ViewWidth()});
    const int32_t bottom = std::min({screen.bottom, surface.height, screen.top + picture->ViewHeight()});
    const int32_t x0 = std::max(screen.left, static_cast<int32_t>(std::floor(cx - half)));
    const int32_t x1 = std::min(right, static_cast<int32_t>(std::ceil(cx + half)));
    const int32_t y0 = std::max(screen.top, static_cast<int32_t>(std::floor(cy - half)));
    const int32_t y1 = std::min(bottom, static_cast<int32_t>(std::ceil(cy + half)));
    const uint16_t colour = entry != nullptr ? entry->colour : 0xFFFF;
    const bool is555 = gKzGame != nullptr && gKzGame->is555 != 0;
    // 5-6-5 to 5-5-5: green loses its lowest bit.
    const uint16_t shown =
        is555 ? static_cast<uint16_t>(((colour >> 11) << 10) | (((colour >> 6) & 31) << 5) | (colour & 31))
              : colour;
    const double ux = std::cos(heading);
    const double uy = std::sin(heading);
    // The pitch is in bytes and a pixel takes two, so half of it is the distance between rows in
    // pixels.
    const int32_t stride = surface.pitch / 2;
    // A disc with a dark notch toward the heading.
    for (int32_t py = y0; py < y1; ++py) {
        for (int32_t px = x0; px < x1; ++px) {
            const double dx = px + 0.5 - cx;
            const double dy = py + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            if (r > half) {
                continue;
            }
            // The dot product exceeds 0.9 r within about 26 degrees of the heading; the inner 30
            // percent of the radius stays plain.
            const bool notch = r > half * 0.3 && (dx * ux + dy * uy) > r * 0.9;
            surface.pixels[static_cast<ptrdiff_t>(py) * stride + px] = notch ? 0 : shown;
        }
    }
    // Only a token that carries none itself is drawn from here, so two tokens attached to each
    // other cannot call Render without end.
    if (attached != nullptr && attached != this && attached->attached == nullptr) {
        attached->Render(surface);
    }
}

double KzMapToken::DistanceTo(const KzMapToken& other) const {
    return std::hypot(other.x - x, other.y - y);
}

// Keeps a position that is already allowed. If no ring up to the search limit has a free point,
// the token stays where it was.
void KzMapToken::FindFreeSpot() {
    const int32_t ground = entry != nullptr ? entry->terrainClass : 0;
    if (CanStandAt(x, y, ground)) {
        return;
    }
    // Rings of growing radius, each walked in 16 directions.
    for (int32_t r = 2; r <= kMostSearch; r += 2) {
        for (int i = 0; i < 16; ++i) {
            const double a = i * kTwoPi / 16.0;
            const double nx = x + r * std::cos(a);
            const double ny = y + r * std::sin(a);
            if (CanStandAt(nx, ny, ground)) {
                x = std::round(nx);
                y = std::round(ny);
                return;
            }
        }
    }
}

bool KzMapToken::IsNear(const int point[2]) const {
    // A square, not a circle: a point 25 off both ways counts as near though it is about 35 away.
    return std::fabs(point[0] - x) <= 25.0 && std::fabs(point[1] - y) <= 25.0;
}

// The order and widths must match Load field by field; they add up to 44 bytes with the leading
// size word.
void KzMapToken::Save(KzByteWriter& out) const {
    out.U16(kSaveSize);
    out.I16(kind);
    out.I32(player);
    out.I32(room);
    out.F64(x);
    out.F64(y);
    out.F64(heading);
    out.U8(static_cast<uint8_t>(occupied != 0));
    out.U8(static_cast<uint8_t>(state));
    out.U8(static_cast<uint8_t>(scripted != 0));
    out.U8(static_cast<uint8_t>(blocked != 0));
    out.I16(attached != nullptr ? attached->kind : 0);
    out.I16(0);
}

bool KzMapToken::Load(KzByteReader& in) {
    if (!in.Has(kSaveSize) || in.U16() != kSaveSize) {
        return false;
    }
    // Everything is read into locals and checked before any member is set, so a refused block
    // leaves the token unchanged.
    const int16_t k = in.I16();
    const int32_t p = in.I32();
    const int32_t r = in.I32();
    const double px = in.F64();
    const double py = in.F64();
    const double h = in.F64();
    const uint8_t occ = in.U8();
    const uint8_t st = in.U8();
    const uint8_t scr = in.U8();
    const uint8_t blk = in.U8();
    in.I16(); // the attached token's kind: the map attaches it again
    in.I16();
    const auto fits = [](double v) { return std::isfinite(v) && std::fabs(v) <= kMostCoordinate; };
    if (FindKind(k) == nullptr || !fits(px) || !fits(py) || !std::isfinite(h) || occ > 1 || st > kHeld ||
        scr > 1 || blk > 1) {
        return false;
    }
    SetKind(k);
    player = p;
    room = r;
    x = px;
    y = py;
    SetHeading(h);
    occupied = occ;
    state = kStopped; // its target is not kept
    // The frames left of a journey are not in the block, so a loaded token cannot resume one.
    scripted = 0;
    blocked = blk;
    return true;
}
