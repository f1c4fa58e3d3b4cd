// Room 470, the dance of the seven lights: when the seventh note has
// sounded, seven coloured lights appear round the hero and dance to the
// music one after the other and together, gather round the Dancer, who
// circles the hero, and fly away. A magic user who has not had it is then
// shown four lights sinking into the Dancer, and a gift flies from her:
// the wood, placed at her feet. Then the woods are idle again.
//
// Every light has a mover of its own that carries all of the light's
// motion on its own script, timed from the dance's start (the movers start
// in the same frame as the music). The room's script holds the moments of
// the room itself, each timed from the creation of the last light.
#include "scenes/temple/stage470/KzStage470Room.h"

#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzSceneModelObject.h"
#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kLightModel = 801;
constexpr int32_t kGiftModel = 298;
constexpr int32_t kDanceMusic = 70150;
constexpr int32_t kGiftMusic = 70176;
constexpr int32_t fGotWood = 200;
constexpr int32_t pfDanceDryads = 606;
constexpr int32_t kCircle = KzSceneModelObject::kCircle;
constexpr uint32_t kAt = kKzFromStart;
constexpr uint32_t kAfter = kKzAfterPrevious;
// Timed from the dance's start on the room's script.
constexpr uint32_t kTimed = kKzWithPrevious | kKzDetached;

// The dance's ends: without the gift, and the moment of the gift's flight.
constexpr int32_t kDanceEnd = 139600;
constexpr int32_t kGiftFlight = 150100;
// The regions the dance keeps the hero out of.
constexpr int32_t kDanceRegions[] = {9, 10, 15};

// The first figure of each light: it circles the hero, turning once every
// period, for a time, and swings up and down meanwhile.
struct iOpening {
    int32_t period;
    int32_t circle;
    int32_t swing;
    KzVector amplitude;
};
const iOpening kOpening[KzStage470Room::kLights] = {
    {300, 85395, 22220, {0, 0, 1.0}},  {350, 60143, 34878, {0, 0, 1.0}}, {400, 60143, 47513, {0, 0, 0}},
    {450, 60143, 53814, {0, 0, 0}},    {500, 60143, 47513, {0, 0, 0}},   {550, 60143, 41209, {0, 0, 0}},
    {600, 60143, 28567, {0, 0, -1.0}},
};

// A light's solo: it glows, dips and rises again (a bob between the two
// when bobMs is not 0); after it, unless restAt is 0, the glow goes out and
// the light swings on its own cycle until the next figure of the whole.
// Every light's solos stand in the order they are pushed.
struct iSolo {
    int32_t light;
    int32_t glowAt;
    int32_t dipAt;
    int32_t dipSign; // the cycle's turning while it dips and rises
    int32_t dipMs;
    int32_t bobMs;
    int32_t riseAt;
    int32_t riseSign; // 0: the cycle is kept
    int32_t riseMs;
    int32_t restAt;
    int32_t cycleAt; // the rest's cycle and swing start
    int32_t period;  // of both
    int32_t restUntil;
    double swing; // the rest swing's height
};
const iSolo kSolos[] = {
    {0, 22220, 22220, 1, 2684, 0, 25404, -1, 2663, 28567, 28567, 300, 53814, 1.0},
    {0, 53814, 53814, -1, 3178, 0, 56992, 0, 3151, 0, 0, 0, 0, 0.0},
    {1, 34878, 34878, 1, 2160, 1000, 38038, -1, 2671, 41209, 41209, 350, 60143, 1.0},
    {2, 47513, 47513, 1, 3158, 0, 50671, 0, 3143, 53814, 53864, 400, 60143, 0.0},
    {3, 53814, 53864, 1, 3128, 0, 57042, 0, 3101, 0, 0, 0, 0, 0.0},
    {4, 47513, 47563, -1, 3108, 0, 50671, 0, 3143, 53814, 53914, 400, 60143, 0.0},
    {5, 41209, 41209, -1, 2143, 1000, 44352, 1, 2661, 47513, 47513, 550, 53814, 0.0},
    {5, 53814, 53914, -1, 3078, 0, 57092, 0, 3051, 0, 0, 0, 0, 0.0},
    {6, 28567, 28567, -1, 2658, 0, 31725, 1, 2653, 34878, 34878, 600, 60143, -1.0},
};

// One timed motion of a light of its own.
enum class iMove : uint8_t { kDip, kRise, kCycle, kLevel, kHeight, kSwing, kCircleHero, kCircleDancer };
struct iStep {
    int32_t light;
    iMove move;
    int32_t at;
    // Dip, Rise: the cycle's sign; Cycle: its period; Level, Height: the
    // value reached; Swing: the amplitude's height; a circle: its radius.
    double value;
    int32_t ms;         // how long (a swing or a circle: for how long)
    int32_t period = 0; // a swing's or a circle's
    double phase = 0.0; // a swing's phase, a circle's angle
};
// Light 1 leads the trail of the whole: two dips and a slow wide swing.
const iStep kLead[] = {
    {0, iMove::kDip, 60143, 1, 2652},
    {0, iMove::kRise, 63295, -1, 2687},
    {0, iMove::kDip, 66482, 1, 1316},
    {0, iMove::kSwing, 66482 + 1316, 2.0, 1316, 700, 1.571},
    {0, iMove::kRise, 69614, -1, 2657},
    {0, iMove::kCycle, 72771, 2000, 0},
    {0, iMove::kLevel, 72771, 10.0, 2000},
    {0, iMove::kHeight, 72771, 7.0, 1000},
    {0, iMove::kSwing, 73271, 1.0, 5785, 500, 1.571},
    {0, iMove::kCycle, 79056, 1000, 1544},
    {0, iMove::kHeight, 79056, 6.5, 1544},
    {0, iMove::kLevel, 79056, 2.0, 1544},
    {0, iMove::kRise, 80600, 0, 4295},
};
// Before the lights fly away: light 1 comes down to circle the Dancer,
// light 4 bobs round the hero.
const iStep kBeforeFlight[] = {
    {0, iMove::kHeight, 110669, 6.5, 0},
    {0, iMove::kCircleDancer, 116986, 2.0, 16259, 1000, -1.0},
    {3, iMove::kCircleHero, 133245, 2.0, 4489, 0, 0.0},
    {3, iMove::kSwing, 133245, 2.0, 4489, 2500, 0.0},
};
// On its way up, light 1's circle narrows again.
const iStep kInFlight[] = {
    {0, iMove::kLevel, 129603, 2.0, 3642},
};

// The timed motions of one light, pushed on its mover in time order (a
// change of level or cycle acts on the light's newest circle).
class iMotion {
public:
    explicit iMotion(KzSceneModelObject* mover) : m(mover) {}

    void Circle(int32_t at, KzWorldObject* centre, double radius, int32_t period, double angle,
                int32_t forMs) {
        m->PushCircleObject(kAt, at, 0, forMs, centre, radius, period, 0, angle);
    }
    void Swing(int32_t at, int32_t forMs, const KzVector& amplitude, int32_t period, double phase) {
        m->PushOscillate(kAt, at, 0, forMs, &amplitude, period, phase);
    }
    void Height(int32_t at, double z, int32_t ms) { m->PushHeightTo(kAt, at, z, 0, ms); }
    void Level(int32_t at, double level, int32_t ms) {
        m->PushTuneLastParam(kAt, at, 0, 0, kCircle, level, 0, ms);
    }
    void Cycle(int32_t at, int32_t period, int32_t ms) {
        m->PushTuneLastPeriod(kAt, at, 0, 0, kCircle, period, 0, ms);
    }
    void Glow(int32_t at, int32_t* word, int32_t on) { m->AddSetInt(kAt, at, word, on); }
    // Down and out: the level swells and falls back while the light sinks.
    void Dip(int32_t at, int32_t sign, int32_t length) {
        Cycle(at, sign * 1000, 0);
        Height(at, 6.5, length);
        Level(at, 10.0, length / 2);
        Level(at + length / 2, 2.0, length / 2);
    }
    // Up again (sign 0 keeps the cycle).
    void Rise(int32_t at, int32_t sign, int32_t length) {
        if (sign != 0) {
            Cycle(at, sign * 1000, 0);
        }
        Height(at, 15.0, length);
        Level(at, 5.0, length / 2);
        Level(at + length / 2, 1.0, length / 2);
    }
    // Circling the hero faster and faster, up and away.
    void FlyAway(int32_t at, KzWorldObject* hero, int32_t length) {
        Circle(at, hero, 0.0, 1000, -1.0, length);
        Level(at, 30.0, length);
        Height(at, 100.0, length);
    }
    // The gift: the light sinks into the Dancer while it circles her, and
    // leaves upwards three seconds later.
    void Sink(int32_t at, KzWorldObject* dancer, int32_t forMs, int32_t ms) {
        Circle(at, dancer, 0.0, 1000, -1.0, forMs);
        Height(at, 3.5, ms);
        Level(at, 0.0, ms);
    }
    void Leave(int32_t at, int32_t ms) {
        Level(at, 100.0, ms);
        Height(at, 100.0, ms);
    }

    // A solo of the light's, its glow in *glow.
    void Solo(const iSolo& s, int32_t* glow) {
        Glow(s.glowAt, glow, 1);
        Dip(s.dipAt, s.dipSign, s.dipMs);
        if (s.bobMs != 0) {
            Swing(s.dipAt + s.dipMs, s.bobMs, KzVector{0, 0, 2.0}, 700, 1.571);
        }
        Rise(s.riseAt, s.riseSign, s.riseMs);
        if (s.restAt != 0) {
            Glow(s.restAt, glow, 0);
            Cycle(s.cycleAt, s.period, 0);
            Swing(s.cycleAt, s.restUntil - s.cycleAt, KzVector{0, 0, s.swing}, s.period, 0.0);
        }
    }
    // The steps of a table that are light k's, in the table's order.
    template <size_t N>
    void Steps(const iStep (&steps)[N], int32_t k, KzWorldObject* hero, KzWorldObject* dancer) {
        for (const iStep& s : steps) {
            if (s.light == k) {
                Step(s, hero, dancer);
            }
        }
    }
    void Step(const iStep& s, KzWorldObject* hero, KzWorldObject* dancer) {
        const auto whole = static_cast<int32_t>(s.value);
        switch (s.move) {
        case iMove::kDip:
            Dip(s.at, whole, s.ms);
            break;
        case iMove::kRise:
            Rise(s.at, whole, s.ms);
            break;
        case iMove::kCycle:
            Cycle(s.at, whole, s.ms);
            break;
        case iMove::kLevel:
            Level(s.at, s.value, s.ms);
            break;
        case iMove::kHeight:
            Height(s.at, s.value, s.ms);
            break;
        case iMove::kSwing:
            Swing(s.at, s.ms, KzVector{0, 0, s.value}, s.period, s.phase);
            break;
        case iMove::kCircleHero:
        case iMove::kCircleDancer:
            Circle(s.at, s.move == iMove::kCircleHero ? hero : dancer, s.value, s.period, s.phase, s.ms);
            break;
        }
    }

private:
    KzSceneModelObject* m;
};

} // namespace

// The seventh note: no idle moves and no hover label of area 5 while the
// dance runs; the dance goes on the offering's script, then its points.
void KzStage470Room::AddDance(KzScript* script) {
    if (KzHero* h = Hero()) {
        h->SetIdleTiming(0);
    }
    services->SetViewAnimationFrame(5, 0);
    const KzHeroStats* stats = services->heroStats;
    const bool gift = stats != nullptr && (stats->GetClassMask() & kKzClassMagicUser) != 0 && !Flag(fGotWood);
    dancing = 1;
    AddDanceStart(script, gift);
    AddDanceTimeline(script);
    if (gift) {
        AddGift(script);
    } else {
        script->AddNoOp(kKzWithPrevious, kDanceEnd);
    }
    AddDanceEnd(script);
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(pfDanceDryads);
    }
}

// Before the dance: saving is held, the hero is kept out of the glade's
// middle, the lights are made and handed to their movers, the Dancer's two
// puppets are bound; the music starts with the last light.
void KzStage470Room::AddDanceStart(KzScript* script, bool gift) {
    script->AddHoldRoom(kAfter, 0, -1);
    for (int32_t region : kDanceRegions) {
        script->AddSoftBlockRegion(kAfter, 0, region);
    }
    for (int32_t k = 0; k < kLights; ++k) {
        script->CreateType4Object(kAfter, 0, &lights[k], kLightModel, KzVector{0.0, 0.0, 15.0}, 1);
        if (KzSceneModelObject* mover = NewLightMover(k)) {
            AddLightDance(mover, k, gift);
            script->AddRunScript(kKzWithPrevious | kKzDetached, 0, mover);
        }
    }
    dancerSlot = dancer.Get();
    if (KzMultiModelObject* puppet = NewModelPuppet()) {
        script->AddRunScript(kTimed, 0, puppet);
    }
    if (KzMultiModelObject* puppet = NewMotionPuppet(gift)) {
        script->AddRunScript(kTimed, 0, puppet);
    }
    script->AddPlaySound(kTimed, 0, kDanceMusic, 1.0, 0, reinterpret_cast<void**>(&danceMusic));
    script->AddFadeSound(kTimed, 0, reinterpret_cast<void**>(&danceMusic), 1.0, 4000);
    script->AddFadeSound(kTimed, 0, reinterpret_cast<void**>(&loopSound), 0.5, 3000);
}

KzSceneModelObject* KzStage470Room::NewLightMover(int32_t k) {
    // Light 1's figures, with the gift, fill 80 atoms; a few more leave room.
    KzSceneModelObject* mover = services->CreateModelObject(88, nullptr);
    if (mover == nullptr) {
        return nullptr;
    }
    mover->PushRetargetFrom(kAt, 0, &lights[k]);
    mover->PushScaleTo(kAfter, 0, 0, 0, kLightScale, 0, 0);
    mover->PushHideModel(kAfter, 0);
    return mover;
}

// The moments of the room itself, timed from the dance's start.
void KzStage470Room::AddDanceTimeline(KzScript* script) {
    KzHero* h = Hero();
    AddCode(script, kTimed, 18243, kMarker);
    for (int32_t k = 0; k < kSpots; ++k) {
        if (spotPictures[k] != nullptr) {
            script->SetFrameRange(kTimed, 47513, spotPictures[k], k == 3 ? 8 : 10, 15);
            script->AddAnimateGraphic(kTimed, 47513, spotPictures[k], 18);
        }
    }
    AddCode(script, kTimed, 60143, kTrailOn);
    AddCode(script, kTimed, 85395, kTrailOff);
    script->AddBlockInput(kTimed, 97256);
    AddCode(script, kTimed, 97256, kSparkle);
    if (h != nullptr) {
        script->AddAnimate(kTimed, 98037, h, 16, -1);
    }
    script->AddUnblockInput(kTimed, 99537, 1);
    AddCode(script, kTimed, 99537, kDancerGlowOn);
    AddCode(script, kTimed, 110669, kTrailOn);
    if (KzSceneModelObject* figure = NewFigureMover()) {
        script->AddRunScript(kTimed, 110669, figure);
    }
    AddCode(script, kTimed, 110669, kTrailOn);
    for (int32_t k = 0; k < kSpots; ++k) {
        if (spotPictures[k] != nullptr) {
            script->SetFrameRange(kTimed, 126437, spotPictures[k], 0, 15);
            script->AddAnimateGraphic(kTimed, 126437, spotPictures[k], 9);
        }
    }
    AddCode(script, kTimed, 126437, kTrailOff);
    AddCode(script, kTimed, 126437, kDancerGlowOff);
    if (h != nullptr) {
        script->AddStopAction(kTimed, 127037, h);
    }
}

// Every motion of light k, timed from the dance's start: the figures of
// the whole here, the light's own from the tables above.
void KzStage470Room::AddLightDance(KzSceneModelObject* mover, int32_t k, bool gift) {
    KzHero* h = Hero();
    KzWorldObject* d = dancer.Get();
    iMotion m(mover);
    const iOpening& o = kOpening[k];
    int32_t* glow = &glowOn[k];
    m.Circle(0, h, 1.0, o.period, -1.0, o.circle);
    m.Swing(0, o.swing, o.amplitude, o.period, 0.0);
    mover->PushTint(kAt, 18243, &kLightColour[k], 0.5, 0.0, 1.0, 200);
    for (const iSolo& solo : kSolos) {
        if (solo.light == k) {
            m.Solo(solo, glow);
        }
    }
    // All together: every light glows; light 1 leads the trail.
    m.Glow(60143, glow, 1);
    m.Steps(kLead, k, h, d);
    // Round the Dancer, spread a quarter radian apart.
    const double angle = k * 0.25;
    m.Circle(85395, d, 1.0, 0, angle, 97256 - 85395);
    m.Level(85395, 6.0, 660);
    m.Cycle(85395, 0, 660);
    m.Height(85395, 6.5, 1321);
    const int32_t narrow = k == 0 ? 94865 : k % 2 == 1 ? 88538 : 91817;
    const int32_t narrowMs = k == 0 ? 500 : k % 2 == 1 ? 819 : 762;
    m.Cycle(narrow, 1000, narrowMs);
    m.Level(narrow, 2.0, narrowMs);
    m.Level(95365, 0.01, 1791);
    m.Height(95365, 2.0, 1791);
    m.Circle(97256, d, 0.0, 0, angle, 116986 - 97256);
    m.Level(97256, 15.0, 195);
    m.Cycle(97256, 0, 781);
    m.Height(97256, 15.0, 781);
    // Away, one after another.
    static constexpr int32_t kFlyAt[KzStage470Room::kLights] = {126437, 129603, 126937, 137734,
                                                                130103, 127437, 130603};
    static constexpr int32_t kFlyMs[KzStage470Room::kLights] = {3166, 3642, 2666, 1866, 3142, 2166, 2642};
    m.Steps(kBeforeFlight, k, h, d);
    m.FlyAway(kFlyAt[k], h, kFlyMs[k]);
    m.Steps(kInFlight, k, h, d);
    // The gift: lights 1-4 sink into the Dancer one after another.
    if (gift && k < 4) {
        static constexpr int32_t kSinkAt[] = {139700, 140600, 143600, 146600};
        if (k == 0) {
            m.Sink(kSinkAt[0], d, 1800, 900);
        } else {
            m.Sink(kSinkAt[k], d, 0, 3000);
        }
        m.Leave(kSinkAt[k] + (k == 0 ? 900 : 3000), k == 3 ? 2000 : 3000);
    }
}

// The Dancer's motion: she leaves her place, circles the hero in front of
// him and turns to him, shows herself, dances round him, and for the gift
// takes her place at entry point 9.
KzMultiModelObject* KzStage470Room::NewMotionPuppet(bool gift) {
    KzHero* h = Hero();
    KzCharacter* d = dancer;
    if (h == nullptr || d == nullptr) {
        return nullptr;
    }
    KzMultiModelObject* puppet = services->CreateMultiModelObject(20, nullptr);
    if (puppet == nullptr) {
        return nullptr;
    }
    puppet->PushAdoptCharacter(kAt, 0, &dancerSlot);
    puppet->PushClearRegion(kAt, 85395);
    puppet->PushCircleObject(kAt, 85395, 0, 98037 - 85395, h, 7.0, 0, 0, 0.0);
    puppet->PushHeightTo(kAt, 85395, h->position.z, 0, 0);
    puppet->PushCommand270(kAt, 85395, h);
    puppet->AddAtom(kAt, 98037, kKzActAnimateModel, KzScriptPtr(d), KzScriptInt(200), KzScriptInt(0),
                    KzScriptDouble(0.5), KzScriptInt(0));
    puppet->PushAnimation(kAt, 98037, 25, -1);
    puppet->PushCircleObject(kAt, 99537, 0, 137734 - 99537, h, 7.0, 9000, 0, -1.0);
    puppet->AddAtom(kAt, 123303, kKzActAnimateModel, KzScriptPtr(d), KzScriptInt(3134), KzScriptInt(1),
                    KzScriptDouble(0.5), KzScriptInt(0));
    if (gift) {
        puppet->PushPlaceAtEntryPoint(kAt, kDanceEnd, 9);
    }
    return puppet;
}

// The Dancer's model: she fades out and in again and again while she
// dances round the hero, until the loop is cut off.
KzMultiModelObject* KzStage470Room::NewModelPuppet() {
    KzCharacter* d = dancer;
    if (d == nullptr) {
        return nullptr;
    }
    KzMultiModelObject* puppet = services->CreateMultiModelObject(10, nullptr);
    if (puppet == nullptr) {
        return nullptr;
    }
    const auto fade = [&](uint32_t cond, intptr_t delay, int32_t ms, int32_t out, double level) {
        return puppet->AddAtom(cond, delay, kKzActAnimateModel, KzScriptPtr(d), KzScriptInt(ms),
                               KzScriptInt(out), KzScriptDouble(level), KzScriptInt(0));
    };
    puppet->PushAdoptCharacter(kAt, 0, &dancerSlot);
    fade(kAt, 99537, 3000, 1, 0.0);
    KzScriptAtom* loop = fade(kAfter, 0, 1000, 0, 0.5);
    fade(kAfter, 0, 3000, 1, 0.5);
    puppet->PushRestart(kAfter, 0, loop);
    puppet->PushCancel(kAt, 123303, 0);
    return puppet;
}

// Light 1 between the two: round the Dancer, round the hero, ten times.
KzSceneModelObject* KzStage470Room::NewFigureMover() {
    KzHero* h = Hero();
    KzCharacter* d = dancer;
    KzSceneModelObject* figure = services->CreateModelObject(30, nullptr);
    if (figure == nullptr) {
        return nullptr;
    }
    figure->PushRetargetFrom(kAt, 0, &lights[0]);
    for (int32_t turn = 0; turn < 10; ++turn) {
        figure->PushCircleObject(kAfter, 0, 0, 1000, d, 2.0, 1000, 0, -1.0);
        figure->PushCircleObject(kAfter, 0, 0, 1000, h, 2.0, 1000, 0, -1.0);
    }
    return figure;
}

// The gift object: it glows over the Dancer and falls to her feet.
KzSceneModelObject* KzStage470Room::NewGiftMover() {
    KzSceneModelObject* mover = services->CreateModelObject(20, nullptr);
    if (mover == nullptr) {
        return nullptr;
    }
    mover->PushRetargetFrom(kAt, 0, &giftObject);
    mover->PushScaleTo(kAfter, 0, 0, 0, kLightScale, 0, 0);
    mover->PushCircleObject(kKzWithPrevious | kKzDetached, 0, 0, 0, dancer.Get(), 0.01, 0, 0, -1.0);
    mover->PushAction36(kAfter, 0, &kLightColour[0], 10000);
    mover->PushHeightTo(kAfter, 100, 1.65, 0, 9000);
    mover->AddSetInt(kAfter, 0, &giftLanded, 1);
    return mover;
}

// The gift: four lights sink into the Dancer one after another, each with
// a burst of light from her, then the gift flies from her and the wood is
// placed at her feet.
void KzStage470Room::AddGift(KzScript* script) {
    KzHero* h = Hero();
    if (h != nullptr) {
        script->AddStopAction(kTimed, kDanceEnd, h);
    }
    script->AddBlockInput(kTimed, kDanceEnd);
    script->AddPlaySound(kTimed, kDanceEnd, kGiftMusic, 1.0, 0, reinterpret_cast<void**>(&giftSound));
    AddCode(script, kTimed, 139700, kFollowDancer);
    AddCode(script, kTimed, 140800, kFirstBlessing);
    AddCode(script, kTimed, 143800, kFirstBlessing + 1);
    AddCode(script, kTimed, 146800, kFirstBlessing + 2);
    AddCode(script, kTimed, 149800, kFirstBlessing + 3);
    script->CreateType4Object(kTimed, kGiftFlight, &giftObject, kGiftModel, KzVector{0.0, 0.0, -7.0}, 1);
    if (KzSceneModelObject* mover = NewGiftMover()) {
        script->AddRunScript(kTimed, kGiftFlight, mover);
    }
    script->AddSetInt(kTimed, kGiftFlight, &giftLanded, 0);
    AddCode(script, kKzWithPrevious, kGiftFlight, kGift);
    script->AddUnblockInput(kAfter, 0, 1);
}

// The end: the puzzle starts again, the glade is open, the lights go, the
// hero's idle moves and area 5 come back, saving is allowed again and the
// ambience starts over.
void KzStage470Room::AddDanceEnd(KzScript* script) {
    script->AddCall(kAfter, 0, EndDance);
    for (int32_t region : kDanceRegions) {
        script->AddUnblockRegion(kAfter, 0, region);
    }
    script->AddFadeSound(kKzAfterPrevious | kKzDetached, 0, reinterpret_cast<void**>(&loopSound), 1.0, 3000);
    AddCode(script, kAfter, 0, kIdleAgain);
    script->AddHoldRoom(kAfter, 0, 1);
    script->AddSetInt(kAfter, 0, &ambienceId, 0);
    script->AddCall(kAfter, 0, [](KzScriptAtom*) -> uint32_t {
        if (KzStage470Room* room = Current()) {
            room->busyScript = nullptr;
        }
        return kKzAtomDone;
    });
    script->AddCall(kAfter, 0, RestartAmbience);
}

uint32_t KzStage470Room::EndDance(KzScriptAtom*) {
    if (KzStage470Room* room = Current()) {
        room->offeringCount = 0;
        for (int32_t& mark : room->offered) {
            mark = 0;
        }
        room->danceMusic = nullptr;
        room->dancing = 0;
        room->DeleteLights();
    }
    return kKzAtomDone;
}

// The lights and the gift object are the room's: their movers let go of
// them when they are deleted.
void KzStage470Room::DeleteLights() {
    trailOn = 0;
    sparkleOn = 0;
    for (int32_t k = 0; k < kLights; ++k) {
        glowOn[k] = 0;
        delete lights[k];
        lights[k] = nullptr;
    }
    delete giftObject;
    giftObject = nullptr;
}
