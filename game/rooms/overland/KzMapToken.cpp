#include "game/rooms/overland/KzMapToken.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzPixel.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/overland/KzBitmap.h"
#include "game/rooms/overland/KzPolygon.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzKeyboard.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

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

// Models of the kinds: the party on foot (also aboard the ship, kind 11),
// the boat, the ship and the mount.
constexpr int32_t kPartyModel = 9100;
constexpr int32_t kBoatModel = 9101;
constexpr int32_t kShipModel = 9102;
constexpr int32_t kMountModel = 9103;

// Models, scales, speeds and ground of every kind: three parties on foot,
// the party aboard the ship (with the harbour's ship token attached), the
// ship, two boats and the mount.
constexpr KzMapTokenKind kKinds[8] = {
    {10, kPartyModel, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xF800},
    {20, kPartyModel, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xFBE0},
    {25, kPartyModel, 1.0, 40.0, 16, KzMapToken::kLand, false, 0, 0xF81F},
    {11, kPartyModel, 1.0, 50.0, 16, 0, false, 0, 0xFFFF},
    {115, kShipModel, 1.0, 50.0, 24, 0, true, 226, 0x8410},
    {126, kBoatModel, 1.0, 70.0, 16, KzMapToken::kWater, true, 427, 0x001F},
    {127, kBoatModel, 1.0, 70.0, 16, KzMapToken::kWater, true, 71, 0x07FF},
    {128, kMountModel, 1.0, 120.0, 20, 0, true, 40, 0xFFE0},
};

// The camera above a token: far enough up that the view is close to
// straight down everywhere on the model, the depth reference beyond it.
constexpr double kEyeHeight = 1000.0;
constexpr double kDepthReference = 2000.0;
// Depth record entries nothing has been drawn on.
constexpr uint16_t kFarDepth = 0xFFFF;
const KzVector kAmbient{0.55, 0.55, 0.55};
const KzVector kLight{0.9, 0.9, 0.9};
// The light shines down from the map's upper left.
const KzVector kLightDirection{0.4, -0.4, -1.0};

// Model numbers that failed to load, each reported once.
std::vector<int32_t>& iReportedModels() {
    static std::vector<int32_t> reported;
    return reported;
}

void iReportMissingModel(int32_t number, const char* reason) {
    std::vector<int32_t>& reported = iReportedModels();
    if (std::find(reported.begin(), reported.end(), number) != reported.end()) {
        return;
    }
    reported.push_back(number);
    if (gKzInterfaceMgr != nullptr) {
        const std::string text = "Map token model " + std::to_string(number) + " not drawn: " + reason;
        gKzInterfaceMgr->DebugText(text.c_str());
    }
}

double iWrap(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

int32_t iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTime : kDefaultFrameMs;
}

} // namespace

KzMapToken::KzMapToken(int32_t kind, int32_t player, KzBitmap* picture, KzPolygonSet* regions)
    : player(player), picture(picture), regions(regions) {
    if (!SetKind(kind)) {
        SetKind(kKinds[0].kind);
    }
}

KzMapToken::~KzMapToken() = default;

const KzMapTokenKind* KzMapToken::FindKind(int32_t kind) {
    for (const KzMapTokenKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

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

void KzMapToken::MoveTo(int px, int py) {
    targetX = px;
    targetY = py;
    state = kToTarget;
    FacePoint(px, py);
}

void KzMapToken::FacePoint(int px, int py) {
    const double dx = px - x;
    const double dy = py - y;
    if (dx != 0.0 || dy != 0.0) {
        targetHeading = iWrap(std::atan2(dy, dx));
        heading = targetHeading;
    }
}

void KzMapToken::SetHeading(double value) {
    heading = std::isfinite(value) ? iWrap(value) : 0.0;
    targetHeading = heading;
}

void KzMapToken::StartJourney(int32_t frames, int32_t turn, int32_t animate) {
    journeyFrames = std::max(frames, 0);
    journeyTurn = turn / 1000.0;
    journeyAnimates = animate;
    scripted = journeyFrames > 0 ? 1 : 0;
    state = kStopped;
    frame = 0;
    animationClock = 0;
}

bool KzMapToken::CanStandAt(double px, double py, int32_t terrainClass) const {
    if (!std::isfinite(px) || !std::isfinite(py) || px < 0.0 || py < 0.0) {
        return false;
    }
    if (picture != nullptr && picture->IsLoaded() && (px >= picture->Width() || py >= picture->Height())) {
        return false;
    }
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
    const double step = speed * ms / 1000.0;
    bool moved = false;
    bool stuck = false;
    if (scripted != 0) {
        heading = iWrap(heading + journeyTurn);
        targetHeading = heading;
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
            stuck = !Step(keys[kForwardKey] != 0 ? heading : heading + std::numbers::pi, step);
        }
    }
    if (!moved && state == kToTarget) {
        const double dx = targetX - x;
        const double dy = targetY - y;
        const double left = std::hypot(dx, dy);
        moved = true;
        if (left <= step) {
            if (CanStandAt(targetX, targetY, entry != nullptr ? entry->terrainClass : 0)) {
                x = targetX;
                y = targetY;
            }
            state = kStopped;
        } else {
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
    // The party stands on the vehicle it is attached to.
    if (attached != nullptr && attached != this && attached->attached == nullptr) {
        attached->Render(surface);
    }
    const KzRect& screen = picture->ScreenRect();
    const double cx = x - picture->ViewLeft() + screen.left;
    const double cy = y - picture->ViewTop() + screen.top;
    const KzRect clip{screen.left, screen.top,
                      std::min({screen.right, surface.width, screen.left + picture->ViewWidth()}),
                      std::min({screen.bottom, surface.height, screen.top + picture->ViewHeight()})};
    if (LoadModel()) {
        DrawModel(surface, cx, cy, clip);
    } else {
        DrawMarker(surface, cx, cy, clip);
    }
}

bool KzMapToken::DrawsModel() {
    return LoadModel();
}

bool KzMapToken::LoadModel() {
    const int32_t wanted = entry != nullptr ? entry->model : 0;
    if (wanted == 0 || gKzModelLibrary == nullptr) {
        return false;
    }
    if (modelNumber == wanted) {
        return model != nullptr;
    }
    if (modelNumber == -wanted) {
        return false;
    }
    renderer.reset();
    model.reset();
    modelNumber = -wanted;
    try {
        auto instance = std::make_unique<KzModelInstance>(wanted);
        auto r = std::make_unique<KzMeshRenderer>();
        KzLightOneModel(*r, *instance, kDepthReference, kLightDirection, kAmbient, kLight);
        model = std::move(instance);
        renderer = std::move(r);
        modelNumber = wanted;
        return true;
    } catch (const Kz::ResNotFound&) {
        iReportMissingModel(wanted, "missing");
    } catch (const Kz::Fatal&) {
        iReportMissingModel(wanted, "damaged");
    }
    return false;
}

void KzMapToken::DrawModel(KzSurface& surface, double cx, double cy, const KzRect& clip) {
    // A square reaching 1.25 free squares from the token every way, so that a
    // model larger than its marker still shows whole at any heading.
    const double side = (entry != nullptr ? entry->side : width) * scale;
    const int32_t box = 2 * std::max(2, static_cast<int32_t>(std::ceil(side * 1.25)));
    colourBox.assign(static_cast<size_t>(box) * box, 0);
    depthBox.assign(static_cast<size_t>(box) * box, kFarDepth);
    KzDrawTarget colour{colourBox.data(), box * 2, box, box};
    KzDrawTarget depth{depthBox.data(), box * 2, box, box};
    // Straight down onto the map: world x is the map's x, world y its up
    // and z the height, so the map heading turns the model the other way
    // about z. One model unit is one map pixel at scale 1.
    renderer->SetCamera(KzVector{0.0, 0.0, kEyeHeight}, KzVector{0.0, 0.0, -1.0}, KzVector{0.0, 1.0, 0.0},
                        2.0 * kEyeHeight / box);
    // Posed in its walking frame (0-9; a model with fewer frames holds its
    // last).
    model->SetFrame(frame);
    model->position = KzVector{0.0, 0.0, 0.0};
    model->matrix = KzMatrix::RotationZ(-heading);
    model->matrix.Scale(scale);
    renderer->target = &colour;
    renderer->depth = &depth;
    renderer->ProjectParts();
    renderer->Draw();
    renderer->target = nullptr;
    renderer->depth = nullptr;
    // Only what the model covered goes onto the map.
    const int32_t left = static_cast<int32_t>(std::lround(cx)) - box / 2;
    const int32_t top = static_cast<int32_t>(std::lround(cy)) - box / 2;
    const int32_t stride = surface.pitch / 2;
    for (int32_t row = std::max(0, clip.top - top); row < box && top + row < clip.bottom; ++row) {
        for (int32_t col = std::max(0, clip.left - left); col < box && left + col < clip.right; ++col) {
            const size_t at = static_cast<size_t>(row) * box + col;
            if (depthBox[at] != kFarDepth) {
                surface.pixels[static_cast<ptrdiff_t>(top + row) * stride + left + col] = colourBox[at];
            }
        }
    }
}

void KzMapToken::DrawMarker(KzSurface& surface, double cx, double cy, const KzRect& clip) {
    const double half = std::max(1.0, (entry != nullptr ? entry->side : width) * scale / 2.0);
    const int32_t x0 = std::max(clip.left, static_cast<int32_t>(std::floor(cx - half)));
    const int32_t x1 = std::min(clip.right, static_cast<int32_t>(std::ceil(cx + half)));
    const int32_t y0 = std::max(clip.top, static_cast<int32_t>(std::floor(cy - half)));
    const int32_t y1 = std::min(clip.bottom, static_cast<int32_t>(std::ceil(cy + half)));
    const uint16_t colour = entry != nullptr ? entry->colour : 0xFFFF;
    const bool is555 = gKzGame != nullptr && gKzGame->is555 != 0;
    const uint16_t shown = is555 ? KzPackPixel<KzPixel555>(KzRedOf<KzPixel565>(colour),
                                                           KzGreenOf<KzPixel565>(colour), KzBlueOf(colour))
                                 : colour;
    const double ux = std::cos(heading);
    const double uy = std::sin(heading);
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
            const bool notch = r > half * 0.3 && (dx * ux + dy * uy) > r * 0.9;
            surface.pixels[static_cast<ptrdiff_t>(py) * stride + px] = notch ? 0 : shown;
        }
    }
}

double KzMapToken::DistanceTo(const KzMapToken& other) const {
    return std::hypot(other.x - x, other.y - y);
}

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
    return std::fabs(point[0] - x) <= 25.0 && std::fabs(point[1] - y) <= 25.0;
}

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
    scripted = 0;
    blocked = blk;
    return true;
}
