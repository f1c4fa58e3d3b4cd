// Room 420's scenes and magic: the teleport that ends the first visit, the
// moon-rise of state 2, the gift scene of state 3 with its messenger, the
// effect codes of the room's script step, and the random tricks of the
// house (the wisp, the props, the light of the middle of the house,
// Tolberic's crackles, fireworks, spin and ride on a cloud, the companion's
// visitor and ride, and the companion's vanishing).
//
// Every object a scene or trick makes is kept in a slot of the room: the
// script that made it deletes it when it ends (clearing the slot), and
// Shutdown deletes what is left when the room goes first.
#include "scenes/glimmerhold/stage420/KzStage420Room.h"

#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModelObject.h"
#include "scenes/framework/KzAttachment.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"
#include "scenes/glimmerhold/stage420/KzStage420Keys.h"

#include <cmath>

using namespace stage420;

namespace {

// kPathCode, kPitchCode, kAnglesCode and kFollowCode are put into atoms here but have no case in
// Effect. kGiveItem and kScore repeat the values of kGiveItemCode and kScoreCode in the keys
// header, so a change to one must be made to the other as well.
enum Code : int32_t {
    kPathCode = 100,
    kPitchCode = 101,
    kAnglesCode = 106,
    kFollowCode = 111,
    kBoltDown = 105,
    kBoltTo = 109,
    kCloud = 112,
    kDeleteHeld = 113,
    kNewFollower = 114,
    kSmoke = 115,
    kFloatingBurst = 116,
    kStreakFan = 118,
    kFollowingBolt = 119,
    kGiveItem = 123,
    kRipple = 126,
    kTintFlash = 127,
    kScore = 128,
    kIdleHold = 131,
};

// Delays under kStart are all measured from the start of the script, so atoms pushed with it may
// overlap in time whatever their order. kAfter and kWith hang on the atom pushed just before, so
// inserting an atom in front of one of them changes its timing.
constexpr uint32_t kStart = kKzFromStart;
constexpr uint32_t kAfter = kKzAfterPrevious;
constexpr uint32_t kWith = kKzWithPrevious;

constexpr int32_t kLightModel = 690;
constexpr int32_t kMessengerModel = 696;
constexpr int32_t kCloudModel = 820;
constexpr double kModelScale = 1.0 / 12.0;
// MoonriseScene hides and shows parts 0 to 13 one by one, so this must cover the whole of
// Tolberic's model.
constexpr int32_t kTolbericParts = 14;
constexpr int32_t fKnowThief = 263;
// Both reaches are compared with the distance in three dimensions, so height counts, and an object
// at exactly the reach is already too far.
constexpr double kTrickReach = 25.0;
constexpr double kPropReach = 17.0;
constexpr int32_t kTickMs = 10000;
// The glows tint the model's first part; the first of the glow's four
// values, its size, has no place in the engine's tint.
constexpr double kGlowPart = 0.0;

// The cast is unchecked: the caller must know that the object really is a KzModelObject. A null
// pointer stays null.
KzModelObject* iModel(KzWorldObject* object) {
    return static_cast<KzModelObject*>(object);
}

KzSceneModel* iSceneModel(KzWorldObject* object) {
    return object != nullptr ? iModel(object)->SceneModel() : nullptr;
}

// A colour word of an atom: 0xBBGGRR, each byte /255.
KzVector iColour(int32_t word) {
    // Red is the low byte. 0xffebeb gives red 235/255 = 0.92, green 0.92 and blue 1.0. The
    // unsigned copy keeps the shifts free of the sign.
    const auto w = static_cast<uint32_t>(word);
    return KzVector{(w & 0xff) / 255.0, ((w >> 8) & 0xff) / 255.0, ((w >> 16) & 0xff) / 255.0};
}

// A colour in hundredths packed r | g << 8 | b << 16, as the glow and
// particle pushes take it.
int32_t iHundredths(const KzVector& c) {
    // The clamp to 0..2.55 keeps each part within 0..255, so none spills into its neighbour's
    // byte. {0.5, 0.3, 0.0} becomes 50 | 30 << 8 = 7730, and 3.0 is cut to 255.
    auto h = [](double v) {
        return static_cast<int32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 2.55) * 100));
    };
    return h(c.x) | h(c.y) << 8 | h(c.z) << 16;
}

// Returns a reference to the object's own position, so assigning through it moves the object. The
// object must not be null.
KzVector& iAt(KzWorldObject* object) {
    return iModel(object)->position;
}

double iDistance(KzModelObject* a, KzModelObject* b) {
    const KzVector d = a->position.Subtract(b->position);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// v moved toward 0 by step (not past it).
double iToward0(double v, double step) {
    return v > 0.0 ? v - step : v + step;
}

} // namespace

KzVector KzStage420Room::Tint() const {
    // Without a game, a room host or a current view the answer is full white, so a flash still has
    // a colour to fade back to.
    const KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                                 ? services->game->roomHost->currentView
                                 : nullptr;
    return view != nullptr ? view->lightColour : KzVector{1.0, 1.0, 1.0};
}

void KzStage420Room::FadeTintBack(KzScript* script, uint32_t cond, intptr_t delay, int32_t ms) {
    // The colour is read when the atom is pushed, not when the fade runs, so a change of view in
    // between does not alter the fade's goal.
    script->AddViewLightFade(cond, delay, Tint(), ms);
}

KzWorldObject** KzStage420Room::FreeSlot(KzWorldObject** slots, int32_t count) {
    // Gives the address of the first empty slot, or null when all are taken, which the caller must
    // test. count must not exceed the length of the array.
    for (int32_t i = 0; i < count; ++i) {
        if (slots[i] == nullptr) {
            return &slots[i];
        }
    }
    return nullptr;
}

// A light of the house: the small model at an entry point, at the house's
// scale, outside every region and hidden until a fade shows it.
KzType4Object* KzStage420Room::MakeLight(int32_t entry) {
    // The caller owns the light: it has to put it in a slot of the room, as Visit does, or delete
    // it when the rest of its trick can't be made, as ZoneTrick and Fireworks do.
    KzType4Object* light = services->CreateType4ObjectAt(kLightModel, entry, 0, 0);
    if (light == nullptr) {
        return nullptr;
    }
    light->scale = kModelScale;
    light->region = -1;
    if (KzSceneModel* model = light->SceneModel()) {
        model->Hide();
    }
    return light;
}

// A code-100 atom with a path of its own length; no atom when the room's
// table of paths is full.
void KzStage420Room::PushPath(KzScript* script, uint32_t cond, intptr_t delay, KzWorldObject* object,
                              const KzVector& from, const KzVector& to, const KzVector& velocity,
                              const KzVector& acceleration, uint32_t ms) {
    if (KzFlightPath* path = MakePath(from, to, velocity, acceleration, ms)) {
        script->AddAtom(cond, delay, kPathCode, KzScriptPtr(object), KzScriptPtr(path), {}, {}, {});
    } else {
        // The empty atom takes the place and the timing of the path, so a following kAfter or
        // kWith atom still hangs on the right moment and the rest of the script runs on without
        // the flight.
        script->AddNoOp(cond, delay);
    }
}

// The effect and game-state codes of the room's script step.
uint32_t KzStage420Room::Effect(KzScriptAtom* atom) {
    // Each case reads the atom's fields in its own layout, so the AddAtom call that pushes a code
    // has to match its case in order and in type. The game may be null here, and the cases that
    // use it test for that.
    KzGame* game = services->game;
    switch (atom->code) {
    case kBoltDown: {
        // The three numbers are the point struck, in whole units; the bolt starts 40 above it. The
        // first stroke of MoonriseScene, -8, 63, 0, thus runs from (-8, 63, 40) to (-8, 63, 0).
        const KzVector to{static_cast<double>(atom->target.i), static_cast<double>(atom->value[0].i),
                          static_cast<double>(atom->value[1].i)};
        services->CreateBoltEffect(to.Add(KzVector{0.0, 0.0, 40.0}), to, iColour(atom->value[2].i), 1, 1.0,
                                   4.0, 0.8);
        if (KzScript* flash = services->CreateScript(4)) {
            flash->AddViewLightFade(kStart, 0, KzVector{1.0, 1.0, 1.0}, 1000);
            flash->AddViewLightFade(kAfter, 10, KzVector{0.0, 0.0, 0.0}, 1000);
            FadeTintBack(flash, kAfter, 90, 700);
            // The sample is optional, and 0 means none. It is pushed last but timed from the
            // start, so it sounds during the first fade and not after the three of them.
            if (atom->value[3].i != 0) {
                flash->AddPlaySample(kStart, 100, atom->value[3].i, 1.0, 0);
            }
            flash->Start();
        }
        return kKzAtomDone;
    }
    case kBoltTo: {
        auto* object = static_cast<KzWorldObject*>(atom->value[2].p);
        if (object == nullptr) {
            return kKzAtomDone;
        }
        // Unlike kBoltDown, this code reads its point as doubles, so it must be pushed with
        // KzScriptDouble as Crackle does; integers would be read as garbage. The other end is
        // taken from the object's position at the moment the atom runs.
        const KzVector from{atom->target.d, atom->value[0].d, atom->value[1].d};
        services->CreateBoltEffect(from, iAt(object).Add(KzVector{-0.5, 0.0, 2.0}), KzVector{0.4, 0.3, 0.4},
                                   1, 1.0, 4.0, 0.8);
        if (KzScript* flash = services->CreateScript(3)) {
            flash->AddViewLightFade(kStart, 0, KzVector{3.0, 3.0, 3.0}, 1000);
            FadeTintBack(flash, kAfter, 20, 1000);
            if (atom->value[3].i != 0) {
                flash->AddPlaySample(kStart, 30, atom->value[3].i, 1.0, 0);
            }
            flash->Start();
        }
        return kKzAtomDone;
    }
    case kCloud: {
        // value[2] is the address of the slot, not an object, since the cloud does not exist when
        // the atom is pushed. The two middle numbers are divided by 10 as integers and the angle
        // is in thousandths: RideOnACloud's 400, 7000 and 1500 become 40, 700 and 1.5.
        auto** out = static_cast<KzWorldObject**>(atom->value[2].p);
        if (out == nullptr || *out != nullptr) {
            return kKzAtomDone; // one cloud at a time
        }
        KzClusterObject* cloud = services->CreateClusterObjectAt(atom->target.i, 0, 0, atom->value[0].i / 10,
                                                                 atom->value[1].i / 10, kCloudModel);
        if (cloud != nullptr) {
            iModel(cloud)->angleY = atom->value[3].i / 1000.0;
            *out = cloud;
        }
        return kKzAtomDone;
    }
    case kDeleteHeld: {
        // The pointer is cleared too, and so is an attachment's follower
        // that was the object, so that nothing moves a deleted object.
        auto** held = static_cast<KzWorldObject**>(atom->target.p);
        if (held != nullptr && *held != nullptr) {
            if (rideAttachment != nullptr && rideAttachment->follower == iModel(*held)) {
                rideAttachment->follower = nullptr;
            }
            delete *held;
            *held = nullptr;
        }
        return kKzAtomDone;
    }
    case kNewFollower: {
        auto* attachment = static_cast<KzAttachment*>(atom->target.p);
        auto** held = static_cast<KzWorldObject**>(atom->value[0].p);
        // The slot is read when the atom runs, so this must come after the atom that fills it. If
        // the slot is still empty, the attachment keeps the follower it had.
        if (attachment != nullptr && held != nullptr && *held != nullptr) {
            attachment->follower = iModel(*held);
        }
        return kKzAtomDone;
    }
    case kSmoke:
    case kFloatingBurst:
    case kStreakFan: {
        auto* object = static_cast<KzWorldObject*>(atom->target.p);
        KzParticleSystem* particles = services->particles;
        if (object == nullptr || particles == nullptr) {
            return kKzAtomDone;
        }
        const KzVector at = iAt(object);
        if (atom->code == kSmoke) {
            // The drift is in thousandths: -20, 20, 100 from RideOnACloud is {-0.02, 0.02, 0.1}.
            // value[3] goes to the emitter as it stands.
            const KzVector v{atom->value[0].i / 1000.0, atom->value[1].i / 1000.0, atom->value[2].i / 1000.0};
            particles->EmitSmokeTrail(&at, &v, atom->value[3].i);
        } else if (atom->code == kFloatingBurst) {
            // The layout is a colour word, a number in thousandths and a plain integer. Visit's
            // 0xffffff, 3000, 150 arrive as white, 3.0 and 150.
            const KzVector colour = iColour(atom->value[0].i);
            particles->EmitFloatingBurst(&at, &colour, atom->value[1].i / 1000.0, atom->value[2].i);
        } else {
            // The fan takes the vector's x and y.
            const KzVector colour = iColour(atom->value[0].i);
            particles->EmitStreakFan(&at, atom->value[1].i / 1000.0, atom->value[2].i / 1000.0, &colour);
        }
        return kKzAtomDone;
    }
    case kFollowingBolt:
        return FollowBolt(atom);
    case kGiveItem:
        // An item number of 0 or less is passed over, so an atom with an empty target adds
        // nothing.
        if (services->inventory != nullptr && atom->target.i > 0) {
            services->inventory->Add(atom->target.i, atom->value[0].i, atom->value[1].i);
        }
        return kKzAtomDone;
    case kRipple:
        if (KzHero* hero = game != nullptr ? game->hero : nullptr) {
            services->CreateRippleEffect(hero);
        }
        return kKzAtomDone;
    case kTintFlash:
        // The colour is in thousandths, and the last number is passed on unchanged. GiftScene's 0,
        // 0, 600, 2000 gives {0, 0, 0.6} and 2000.
        services->CreateTintFlashEffect(
            KzVector{atom->target.i / 1000.0, atom->value[0].i / 1000.0, atom->value[1].i / 1000.0},
            atom->value[2].i);
        return kKzAtomDone;
    case kScore:
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(atom->target.i);
        }
        return kKzAtomDone;
    case kIdleHold:
        if (KzHero* hero = game != nullptr ? game->hero : nullptr) {
            // idleHeld counts the holds this code has put on the hero, and a release only gives
            // back one of those. With hold 2 and idleHeld 1, the first release leaves 1 and 0; a
            // second one changes nothing, so a hold set by others stays. The floor at 0 covers a
            // hold that was cleared elsewhere meanwhile.
            if (atom->target.i == 1) {
                ++hero->hold;
                ++idleHeld;
            } else if (idleHeld > 0) {
                hero->hold = hero->hold > 0 ? hero->hold - 1 : 0;
                --idleHeld;
            }
        }
        return kKzAtomDone;
    // This code is the one case named by the keys header instead of the enum above, so a new
    // number in the enum must avoid 110 too.
    case kPopCode:
        return Pop(atom);
    // A code without a case ends at once, so the script goes on to its next atom instead of
    // waiting.
    default:
        return kKzAtomDone;
    }
}

// Code 119: a bolt between two objects, its ends 3.0 above them and kept
// there every frame, deleted after the atom's time.
uint32_t KzStage420Room::FollowBolt(KzScriptAtom* atom) {
    auto* a = static_cast<KzWorldObject*>(atom->target.p);
    auto* b = static_cast<KzWorldObject*>(atom->value[0].p);
    const KzVector up{0.0, 0.0, 3.0};
    // The bolt is made on the atom's first call only, and only when no other following bolt is up.
    // Later calls find it through visitorBolt, so two such atoms can't each have a bolt of their
    // own.
    if (atom->t == 0.0 && visitorBolt == nullptr && a != nullptr && b != nullptr &&
        services->game != nullptr) {
        KzGame* game = services->game;
        const KzVector dark{game->Random(128) / 255.0, game->Random(128) / 255.0, game->Random(128) / 255.0};
        visitorBolt = services->CreateBoltEffect(iAt(a).Add(up), iAt(b).Add(up), dark, 0, 1.0, 4.0, 0.8);
        if (visitorBolt != nullptr) {
            // The bolt is told where it is held. The delete below does not reset visitorBolt
            // itself, so the slot's state after it rests on this registration, and the test for an
            // empty slot above depends on that state at the next visit.
            visitorBolt->HeldBy(reinterpret_cast<void**>(&visitorBolt));
        }
    }
    auto* bolt = static_cast<KzBoltEffect*>(visitorBolt);
    // The time is up after value[1] milliseconds, 12000 for Visit. A null end stops the atom too.
    // The bolt may be null here if it could not be created, and deleting null does nothing.
    if (atom->t >= atom->value[1].i || a == nullptr || b == nullptr) {
        delete bolt;
        return kKzAtomDone;
    }
    if (bolt != nullptr) {
        bolt->from = iAt(a).Add(up);
        bolt->to = iAt(b).Add(up);
    }
    return kKzAtomRunning;
}

// Code 110: the popcorn machine pops now and then while it is in sight.
uint32_t KzStage420Room::Pop(KzScriptAtom* atom) {
    auto* machine = static_cast<KzWorldObject*>(atom->target.p);
    KzGame* game = services->game;
    // This is the one way the atom finishes. Otherwise it keeps running for as long as its script
    // does, so no kAfter atom behind it would get its turn.
    if (machine == nullptr || game == nullptr) {
        return kKzAtomDone;
    }
    const int32_t now = game->gameClock;
    if (atom->t == 0.0) {
        // value[2] holds the time from which the next pop is due and is kept in the atom itself.
        // Setting it to now means the first call never pops; the clock has to move on first.
        atom->value[2] = KzScriptInt(now);
    }
    if (now <= atom->value[2].i) {
        return kKzAtomRunning;
    }
    const int32_t late = now - atom->value[2].i;
    // Once due, each call has one chance in ten, until the pop is more than a whole interval late
    // and is forced. With an interval of 5000 and a due time of 20000, the chance runs from 20001
    // to 25000 and the pop is certain at 25001.
    if (late <= atom->value[1].i && game->Random(10) != 0) {
        return kKzAtomRunning;
    }
    // The next due time is set before the test for visibility. A pop that falls while the machine
    // is not drawn is therefore used up in silence, and none pile up for the moment it comes into
    // view.
    atom->value[2] = KzScriptInt(now + atom->value[1].i);
    KzSceneModel* model = iSceneModel(machine);
    if (model == nullptr || model->drawn == 0) {
        return kKzAtomRunning;
    }
    if (Sound* sound = services->CreateSound(atom->value[0].i, 0)) {
        sound->SetPosition(&iAt(machine), 0, 0, 0);
        sound->SetVolume(game->Random(30) / 100.0);
        sound->Play();
    }
    if (services->particles != nullptr) {
        const KzVector at = iAt(machine).Add(KzVector{0.0, 0.0, 3.0});
        const KzVector grey{0.5, 0.5, 0.5};
        services->particles->EmitBurst(&at, &grey, 1.0, game->Random(80) + 10);
    }
    return kKzAtomRunning;
}

// The answer to the first visit's question: the hero dissolves in a
// glow over the teleport's light and is sent to the city (button 1) or
// the sea (button 2).
void KzStage420Room::Teleport(int32_t button) {
    // teleporting is set once the scene's script exists, so a second answer during the scene is
    // ignored, while an answer that failed for want of a script can be given again.
    if (teleporting != 0) {
        return;
    }
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    if (hero == nullptr) {
        return;
    }
    // A light left from an earlier failed attempt is used again. It stays in its slot until
    // ReleaseMagic deletes it.
    if (teleportModel == nullptr) {
        teleportModel = services->CreateType4ObjectAtOffset(kLightModel, 0, KzVector{0.0, 0.0, 3.0}, 0, 0);
        if (teleportModel != nullptr) {
            iModel(teleportModel)->scale = kModelScale;
            if (KzSceneModel* model = iSceneModel(teleportModel)) {
                model->Show();
            }
            iAt(teleportModel) = hero->position.Add(KzVector{0.0, 0.0, 3.0});
        }
    }
    // The light's glow and fade on the model's own mover; the scene on a
    // script of the room's steps beside it.
    KzSceneModelObject* glow = services->CreateModelObject(4, teleportModel);
    KzScript* scene = services->CreateScript(10);
    if (scene == nullptr) {
        // The glow has not been started, so it still belongs to this method and must be deleted
        // here. The reverse is allowed: without a glow the scene goes on, since the room change
        // matters more than the light.
        delete glow;
        return;
    }
    scene->SetCallback(OnScriptStep);
    teleporting = 1;
    if (glow != nullptr) {
        static const KzVector kBlue{0.0, 0.3, 0.8};
        static const KzVector kAmber{0.5, 0.3, 0.0};
        glow->PushFadeOut(kStart, 0, 4000, 1.0);
        glow->PushTint(kStart, 500, &kBlue, kGlowPart, 0.0, 1.0, 1000);
        glow->PushTint(kStart, 500, &kAmber, kGlowPart, 0.0, 1.0, 200);
        glow->StartWith(teleportModel);
    }
    scene->AddBlockInput(kStart, 0);
    scene->AddViewLightFade(kStart, 500, KzVector{0.0, 0.0, 0.0}, 3000);
    scene->AddAnimateModel(kStart, 500, hero, 2500, 1);
    scene->AddAtom(kStart, 500, kRipple, {}, {}, {}, {}, {});
    scene->AddPlaySample(kStart, 500, 60037, 0.4, 0);
    scene->AddUnblockInput(kAfter, 100, 1);
    // Every value but 2 leads to the first visit's city, not only 1.
    const KzRoomTarget target = button == 2 ? KzRoomTarget{704, 0, 0} : KzRoomTarget{220, 0, 26};
    scene->AddRoomChangeTo(kAfter, 0, target, 1);
    // The greeting's hold on the hero, also when the change is refused.
    scene->AddUnblockInput(kAfter, 0, 1);
    scene->Start();
}

// State 2, the hero's first steps into the house: Tolberic vanishes, the
// moon tilts under lightning and coloured light, and he comes back beside
// it.
void KzStage420Room::MoonriseScene() {
    KzNpc* wizard = tolberic;
    KzNpc* moon = props[kMoon];
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    KzScript* s = services->CreateScript(96);
    if (wizard == nullptr || moon == nullptr || hero == nullptr || s == nullptr) {
        // A script that was never started has to be deleted by whoever made it, and null is fine
        // here. Nothing in the room has been changed up to this point, so leaving early has no
        // trace.
        delete s;
        return;
    }
    s->SetCallback(OnScriptStep);
    // While sceneBusy is 1, TolbericTrick and CompanionVisitTrick refuse to start, so no trick
    // moves the actors of the scene. The script clears it in its last step.
    sceneBusy = 1;
    if (KzSceneModel* model = iSceneModel(wizard)) {
        // Every part is hidden, yet the model as a whole is shown. He is invisible for now, but
        // the script can make single parts appear, as it does with 10 and 7 further down.
        for (int32_t part = 0; part < kTolbericParts; ++part) {
            model->HidePart(part);
        }
        model->Show();
    }
    wizard->position.z -= 0.3;
    moon->heading = 0.0;
    moon->angleY = 0.6;
    // The moon is taken off its carrier before the tilt, and the script sets both values back to 1
    // once the tilt and the light are over. Without this the following and the scene would both be
    // steering the moon.
    moonOn = 0;
    attached[kMoonFollower] = 0;

    s->AddAnimate(kStart, 0, wizard, 27, 2);
    s->AddClearRegion(kStart, 0, moon);
    s->AddBlockInput(kStart, 0);
    s->AddWalkToEntryFacing(kAfter, 0, hero, 18, 0);
    s->AddUnblockInput(kAfter, 0, 1);
    s->AddSay(kAfter, 0, roomTree, 2, kLine, 15, nullptr);
    // Takes one hold on the hero, which the matching atom with 0 near the end gives back. Both
    // have to stay, or the hero's hold count is left too high.
    s->AddAtom(kAfter, 0, kIdleHold, KzScriptInt(1), {}, {}, {}, {});
    // Lightning, the hum, and the second stroke.
    s->AddAtom(kStart, 2200, kBoltDown, KzScriptInt(-8), KzScriptInt(63), KzScriptInt(0),
               KzScriptInt(0xffebeb), KzScriptInt(60526));
    s->AddPlaySample(kAfter, 0, 60027, 1.0, 0);
    // The sound does not exist yet while the script is being built, so this atom and the two fades
    // get the address of humSound. The fades must come after this step, and ReleaseMagic deletes a
    // hum that is still held.
    s->AddPlaySound(kWith, 0, 60045, 0.0, 10, reinterpret_cast<void**>(&humSound));
    s->AddFadeSound(kWith, 0, reinterpret_cast<void**>(&humSound), 1.0, 4000);
    s->AddAtom(kWith, 300, kBoltDown, KzScriptInt(9), KzScriptInt(62), KzScriptInt(0), KzScriptInt(0xffe6e6),
               KzScriptInt(60525));
    // The view's light runs through the colours and back.
    static const KzVector kCycle[] = {{1.0, 0.1, 0.1}, {1.0, 0.5, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0},
                                      {0.0, 0.8, 1.0}, {0.0, 0.0, 1.0}, {0.5, 0.0, 1.0}};
    // The first colour starts at 2200 together with the lightning and the tilt. Each later one
    // follows 1000 ms after the one before, which is also the length of a fade, so the seven
    // colours join without a gap.
    for (size_t k = 0; k < std::size(kCycle); ++k) {
        s->AddViewLightFade(k == 0 ? kStart : kWith, k == 0 ? 2200 : 1000, kCycle[k], 1000);
    }
    s->AddFadeSound(kWith, 400, reinterpret_cast<void**>(&humSound), 0.0, 4000);
    s->AddViewLightFade(kWith, 0, KzVector{1.0, 1.0, 1.0}, 4000);
    // The moon tilts from 0.6 to -0.9 in 26 steps of 100 ms.
    for (int32_t k = 0; k < 26; ++k) {
        s->AddAtom(kStart, 2200 + 100 * k, kPitchCode, KzScriptPtr(moon), KzScriptInt(600 - 60 * k), {}, {},
                   {});
    }
    // Then the moon rides with him again and he comes back.
    s->AddSetInt(kAfter, 0, &moonOn, 1);
    s->AddSetInt(kWith, 0, &attached[kMoonFollower], 1);
    s->AddShowPart(kAfter, 5000, wizard, 10);
    s->AddShowPart(kWith, 0, wizard, 7);
    s->AddHidePart(kAfter, 7000, wizard, 10);
    s->AddHidePart(kWith, 0, wizard, 7);
    // The model is hidden while its 14 parts are switched on again, so they don't pop up one by
    // one. The fade of 1 ms makes him transparent before he is shown, and the next one, with 0 as
    // its last value, brings him back over a second.
    s->AddHideModel(kAfter, 0, wizard);
    for (int32_t part = 0; part < kTolbericParts; ++part) {
        s->AddShowPart(kAfter, 0, wizard, part);
    }
    s->AddAnimateModel(kAfter, 0, wizard, 1, 1);
    s->AddShowModel(kAfter, 0, wizard);
    s->AddAnimateModel(kAfter, 0, wizard, 1000, 0);
    s->AddAnimate(kAfter, 0, wizard, 27, 3);
    s->AddSetMotion(kAfter, 0, wizard, 0);
    s->AddPlaySample(kWith, 1000, 60425, 0.5, 0);
    s->AddPlaySample(kWith, 500, 60426, 0.5, 0);
    s->AddWalkToEntryFacing(kAfter, 0, wizard, 17, 0);
    if (KzNpc* friendOf = companion) {
        s->AddFaceObject(kAfter, 0, friendOf, wizard);
    }
    s->AddSay(kAfter, 0, roomTree, 1, kLine, 16, nullptr);
    s->AddUpdateRegion(kAfter, 0, moon);
    s->AddAtom(kAfter, 0, kIdleHold, KzScriptInt(0), {}, {}, {}, {});
    s->AddSetInt(kAfter, 0, &sceneBusy, 0);
    s->Start();
    if (services->heroStats != nullptr) {
        // Scored as soon as the scene has started and not at its end, so leaving the room halfway
        // doesn't lose it. The early return above scores nothing.
        services->heroStats->ScoreFlag(fGlimmerhold2);
    }
}

// State 3, an item shown to Tolberic: he tells of the thief and sends his
// messenger; the hero learns who it is.
int32_t KzStage420Room::GiftScene() {
    KzNpc* wizard = tolberic;
    KzNpc* friendOf = companion;
    // The scene runs once, in state 3 only, and needs both characters. 0 tells the caller that
    // nothing was begun. If the script can't be made, giftSceneStarted is still 0 and the item can
    // be shown again.
    if (state.state != 3 || state.giftSceneStarted != 0 || wizard == nullptr || friendOf == nullptr) {
        return 0;
    }
    KzScript* s = services->CreateScript(24);
    if (s == nullptr) {
        return 0;
    }
    s->SetCallback(OnScriptStep);
    state.giftSceneStarted = 1;
    state.optionsUsed = 0;
    companionOptionsUsed = 0;
    sceneBusy = 1;
    // Both headings are noted before the script turns the two away, and are restored after the
    // messenger has been sent.
    const double wizardHeading = wizard->heading;
    const double friendHeading = friendOf->heading;
    s->AddBlockInput(kStart, 0);
    s->AddSetInterfaceValue(kAfter, 0, 0);
    s->AddSay(kAfter, 0, roomTree, 1, 50, 0, nullptr);
    s->AddFaceHeading(kWith, 14000, wizard, 2.5);
    s->AddFaceHeading(kWith, 0, friendOf, -2.5);
    s->AddAnimate(kAfter, 4000, wizard, 29, -1);
    s->AddAtom(kWith, 2200, kTintFlash, KzScriptInt(0), KzScriptInt(0), KzScriptInt(600), KzScriptInt(2000),
               {});
    s->AddPlaySample(kAfter, 0, 60969, 1.0, 0);
    s->AddSay(kAfter, 0, roomTree, 1, kLine, 1, nullptr);
    // The step captures nothing and asks for the room when it runs, so it does not touch a room
    // that has gone. The delay of 4000 under kWith sends the messenger while he is still speaking.
    s->AddCall(kWith, 4000, [](KzScriptAtom*) -> uint32_t {
        if (KzStage420Room* room = Current()) {
            room->SendMessenger();
        }
        return kKzAtomDone;
    });
    s->AddFaceHeading(kAfter, 0, wizard, wizardHeading);
    s->AddFaceHeading(kWith, 0, friendOf, friendHeading);
    s->AddSetInterfaceValue(kAfter, 0, 1);
    s->AddSay(kAfter, 0, roomTree, 1, kLine, 30, nullptr);
    s->AddSetFlag(kAfter, 0, fKnowThief);
    s->AddAtom(kAfter, 0, kScore, KzScriptInt(fGlimmerhold3), {}, {}, {}, {});
    s->AddSetInt(kAfter, 0, &sceneBusy, 0);
    // giftSceneDone is set after the last line has been said, so it is a different sign from
    // giftSceneStarted, which is already 1 while the scene runs. Input comes back last, when the
    // flags are settled.
    s->AddSetInt(kAfter, 0, &state.giftSceneDone, 1);
    s->AddUnblockInput(kAfter, 0, 1);
    s->Start();
    return 1;
}

// The messenger flies from its perch to Tolberic, hovers there and flies
// back, then goes.
KzScript* KzStage420Room::SendMessenger() {
    KzNpc* wizard = tolberic;
    // Only one messenger can be out, since its script deletes it through this one slot. The caller
    // can't count on a flight: null also comes back when the script or the bird can't be made.
    if (wizard == nullptr || messenger != nullptr) {
        return nullptr;
    }
    KzScript* flight = services->CreateScript(4);
    KzType4Object* bird =
        flight != nullptr ? services->CreateType4ObjectAt(kMessengerModel, 22, 0, 0) : nullptr;
    if (bird == nullptr) {
        delete flight;
        return nullptr;
    }
    flight->SetCallback(OnScriptStep);
    messenger = bird;
    bird->scale = kModelScale;
    bird->heading = 0.8;
    bird->angleX = 1.0;
    bird->region = -1;
    if (KzSceneModel* model = bird->SceneModel()) {
        model->SetLightColour(KzVector{0.75, 0.6, 0.43});
    }
    // Both points are copies taken at departure, so the bird flies to where Tolberic stood then,
    // even if he moves.
    const KzVector perch = bird->position;
    const KzVector there = wizard->position.Add(KzVector{6.0, 0.0, 10.0});
    // Out from 0 to 3000, a hover until 6000, back by 9000, and deleted 100 ms later. The return
    // is timed from the start, so changing the first flight's length changes the hover and not the
    // return.
    PushPath(flight, kStart, 0, bird, perch, there, KzVector{}, KzVector{}, 3000);
    PushPath(flight, kStart, 6000, bird, there, perch, KzVector{}, KzVector{}, 3000);
    flight->AddDeleteObject(kAfter, 100, &messenger);
    flight->Start();
    return flight;
}

// Update's magic: every ten seconds of the game's clock a roll for the
// light of the middle of the house and for Tolberic's or the companion's
// tricks; between the ticks the wisp and the props now and then.
void KzStage420Room::RandomMagic() {
    KzGame* game = services->game;
    if (game == nullptr) {
        return;
    }
    const int32_t now = game->gameClock;
    // A negative lastTick means that no tick has been taken yet. A clock that has gone back also
    // restarts the interval; otherwise the next tick would wait until the old time was reached
    // again.
    if (lastTick < 0 || now < lastTick) {
        lastTick = now;
    }
    // Half the ticks do nothing. On the others the light may start in zone 3, and then either
    // Tolberic or the companion is asked, so each is tried on a quarter of the ticks. The return
    // keeps the wisp and the props out of this call.
    if (now - lastTick > kTickMs) {
        lastTick = now;
        if (game->Random(2) == 0) {
            if (state.zone == 3) {
                ZoneTrick();
            }
            if (game->Random(2) == 0) {
                TolbericTrick();
            } else {
                CompanionVisitTrick();
            }
        }
        return;
    }
    // These rolls are made on every call between ticks, so they come up often: 4% for the wisp and
    // 24/25 of 4%, about 3.8%, for a prop. The busy values inside the two tricks keep them from
    // piling up.
    if (game->Random(25) == 0) {
        WispTrick();
    } else if (game->Random(25) == 0) {
        PropTrick();
    }
}

// State 1: the companion vanishes from under the mouse.
bool KzStage420Room::CompanionUnderTheMouse() {
    KzInterfaceMgr* ui = services->interfaceMgr;
    KzSceneModel* model = iSceneModel(companion);
    if (ui == nullptr || model == nullptr || ui->mousePos.x == -1 || ui->mousePos.y == -1) {
        return false;
    }
    // The right and bottom edges don't belong to the rectangle, and an empty rectangle never
    // matches. True means that a trick was begun; -1 lets CompanionTrick choose the place and also
    // allows the mere walk.
    const KzRect& r = model->screenRect;
    const int32_t x = ui->mousePos.x;
    const int32_t y = ui->mousePos.y;
    if (r.right > r.left && r.bottom > r.top && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        return CompanionTrick(-1) != 0;
    }
    return false;
}

// A glow that wanders about the hero, hopping and circling.
int32_t KzStage420Room::WispTrick() {
    KzGame* game = services->game;
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (wispBusy != 0 || hero == nullptr) {
        return 0;
    }
    // The wisp is made once, hidden, and kept for later turns until ReleaseMagic. If the mover
    // below can't be made, it simply stays for the next try.
    if (wisp == nullptr) {
        KzNpc* glow = services->CreateNpc(kCompanionKind, "nada", 16, nullptr);
        if (glow == nullptr) {
            return 0;
        }
        wisp = glow;
        glow->region = -1;
        glow->solid = 0;
        if (KzSceneModel* model = glow->SceneModel()) {
            model->Hide();
        }
    }
    KzNpc* glow = wisp;
    glow->position = hero->position.Add(KzVector{0.0, 0.0, 4.5});
    const int32_t hops = game->Random(9) + 1;
    KzMultiModelObject* mover = services->CreateMultiModelObject(hops + 5, glow);
    KzScript* done = services->CreateScript(1);
    if (mover == nullptr || done == nullptr) {
        delete mover;
        delete done;
        return 0;
    }
    const KzVector colour{game->Random(125) / 255.0, game->Random(125) / 255.0, game->Random(125) / 255.0};
    const double a = game->Random(100) / 100.0;
    const double b = game->Random(200) / 100.0;
    const int32_t period = game->Random(8000) + 500;
    const int32_t lasting = game->Random(10000) + 8000;
    // The time is shared out in whole milliseconds. With lasting 10000 and 3 hops, a hop takes
    // 3333, they start at 500, 3833 and 7166, and wispBusy is cleared at 10499, just as the last
    // one ends.
    const int32_t hop = lasting / hops;
    mover->PushTint(kStart, 500, &colour, kGlowPart, a, b, period);
    KzVector p = glow->position;
    p.x += game->Random(400) / 100.0 - 2.0;
    p.y += game->Random(400) / 100.0 - 2.0;
    for (int32_t k = 0; k < hops; ++k) {
        const int32_t due = 500 + k * hop;
        if (game->Random(4) != 0) {
            // Each point lies up to 5 from the previous one in x and y, not from the hero, while
            // the height is drawn afresh from 0 to about 20. A circling turn, one in four, leaves
            // p alone, so the next move goes on from the older point.
            p = KzVector{p.x + game->Random(1000) / 100.0 - 5.0, p.y + game->Random(1000) / 100.0 - 5.0,
                         game->Random(2000) / 100.0};
            mover->PushMoveToPoint(kStart, due, &p, hop);
        } else {
            mover->PushCircleObject(kStart, due, 0, hop, hero, 6.0 + game->Random(1000) / 100.0, hop, 1,
                                    -1.0);
        }
    }
    wispBusy = 1;
    // A second script frees the wisp, timed to the same end as the mover. If the hops are retimed,
    // this sum must follow, or a new turn could begin while the old mover is still at work.
    done->AddSetInt(kStart, 500 + hops * hop, &wispBusy, 0);
    mover->StartWith(glow);
    done->Start();
    return 1;
}

// A prop near the hero hops to another place or spins.
int32_t KzStage420Room::PropTrick() {
    KzGame* game = services->game;
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (propTrickBusy != 0 || state.state == 0 || hero == nullptr) {
        return 0;
    }
    KzNpc* chosen = nullptr;
    int32_t which = -1;
    // The first prop that wins its toss and is near enough is taken, so the order matters: with
    // all three in reach the teaset gets 1/2, the vase 1/4, the popcorn machine 1/8, and in 1/8
    // nothing happens.
    for (int32_t index :
         {static_cast<int32_t>(kTeaset), static_cast<int32_t>(kVase), static_cast<int32_t>(kPopcorn)}) {
        KzNpc* prop = props[index];
        if (prop != nullptr && game->Random(2) == 0 && iDistance(prop, hero) < kPropReach) {
            chosen = prop;
            which = index;
            break;
        }
    }
    if (chosen == nullptr) {
        return 0;
    }
    // The teaset is never sent to another place; when chosen it always spins.
    if (game->Random(2) == 0 && which != kTeaset) {
        KzScript* hop = services->CreateScript(4);
        if (hop == nullptr) {
            return 0;
        }
        const KzVector to{iToward0(chosen->position.x, game->Random(1000) / 100.0),
                          iToward0(chosen->position.y, game->Random(1000) / 100.0),
                          game->Random(2000) / 100.0};
        hop->GoToPoint(kStart, 0, chosen, to, -1);
        hop->AddSetInt(kAfter, 0, &propTrickBusy, 0);
        propTrickBusy = 1;
        hop->Start();
        return 1;
    }
    KzMultiModelObject* spin = services->CreateMultiModelObject(10, chosen);
    if (spin == nullptr) {
        return 0;
    }
    const KzVector colour{game->Random(255) / 255.0, game->Random(255) / 255.0, game->Random(255) / 255.0};
    const double a = 0.2 + game->Random(200) / 100.0;
    const double b = 0.5 + game->Random(200) / 100.0;
    spin->PushTint(kStart, 5000, &colour, kGlowPart, a, b, game->Random(500) + 500);
    static constexpr int32_t kTurns[] = {3000, 2000, 1000, 2000, 3000};
    for (size_t k = 0; k < std::size(kTurns); ++k) {
        // The speed is 2π divided by the leg's length, so each leg is exactly one full turn: about
        // 0.0021 radians per ms for 3000 and 0.0063 for 1000. The prop speeds up, slows down and
        // ends facing as it began. New lengths keep this without other changes.
        spin->PushSpin(k == 0 ? kStart : kAfter, 0, 0, kTurns[k], 0.0, 0.0, 2.0 * M_PI / kTurns[k], 0, 1.0);
    }
    spin->AddSetInt(kAfter, 0, &propTrickBusy, 0);
    propTrickBusy = 1;
    spin->StartWith(chosen);
    return 1;
}

// While the hero stands in the middle of the house a light grows there,
// bursts and fades.
int32_t KzStage420Room::ZoneTrick() {
    KzGame* game = services->game;
    if (zoneTrickBusy != 0 || state.state == 2 || zoneLight != nullptr || game == nullptr) {
        return 0;
    }
    KzType4Object* light = MakeLight(16);
    if (light == nullptr) {
        return 0;
    }
    KzSceneModelObject* mover = services->CreateModelObject(8, light);
    KzScript* bursts = services->CreateScript(6);
    // Neither the slot nor the busy value has been set yet, so a failure can delete all three
    // pieces here and the next tick may try again.
    if (mover == nullptr || bursts == nullptr) {
        delete mover;
        delete bursts;
        delete light;
        return 0;
    }
    zoneLight = light;
    light->position.z += 1.5;
    light->position.x += 0.7;
    auto random = [game] {
        return KzVector{game->Random(255) / 255.0, game->Random(255) / 255.0, game->Random(255) / 255.0};
    };
    const KzVector colour = random();
    mover->PushTint(kStart, 500, &colour, kGlowPart, 0.4, 1.0, 1000);
    // The light grows from 4000 to 9000 and fades from 13000 to 18000. The delete at 21000 must
    // stay behind both, because the mover works on the light until then.
    mover->PushFadeIn(kStart, 4000, 5000, 1.0);
    mover->PushFadeOut(kStart, 13000, 5000, 1.0);
    mover->StartWith(light);
    static constexpr struct {
        int32_t at, size, count;
    } kBursts[] = {{7500, 4, 64}, {7700, 9, 32}, {9800, 20, 14}};
    for (const auto& b : kBursts) {
        // The burst is given the address of the light's position, so the light has to be alive
        // when each burst comes. The last one is at 9800, well before the delete.
        bursts->AddParticles(kStart, b.at, &light->position, iHundredths(random()), b.size, 16, b.count);
    }
    bursts->AddDeleteObject(kStart, 21000, &zoneLight);
    // The busy value outlasts the light by 34 seconds, which is the pause before the next light
    // can grow.
    bursts->AddSetInt(kStart, 55000, &zoneTrickBusy, 0);
    zoneTrickBusy = 1;
    bursts->Start();
    return 1;
}

// One of Tolberic's tricks, when he is free and the hero near.
int32_t KzStage420Room::TolbericTrick() {
    KzGame* game = services->game;
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    KzNpc* wizard = tolberic;
    if (tolbericTrickBusy != 0 || state.arrivalDone != 1 || sceneBusy != 0 || state.state == 0 ||
        wizard == nullptr || hero == nullptr || iDistance(wizard, hero) >= kTrickReach) {
        return 0;
    }
    // Of six rolls, 1 and 5 are both fireworks, so they come up twice as often as the others, and
    // in state 2 three times, since the ride is turned into them.
    int32_t roll = game->Random(6);
    if (roll == 4 && state.state == 2) {
        roll = 1; // no ride in state 2: fireworks
    }
    switch (roll) {
    case 0:
        Crackle();
        break;
    case 1:
    case 5:
        Fireworks();
        break;
    case 2:
        Spin();
        break;
    case 3:
        if (KzScript* s = services->CreateScript(3)) {
            s->AddAnimate(kStart, 0, wizard, 8, -1);
            s->AddAnimate(kAfter, 0, wizard, 8, 1);
            s->AddSetInt(kAfter, 0, &tolbericTrickBusy, 0);
            tolbericTrickBusy = 1;
            s->Start();
        }
        break;
    default:
        RideOnACloud();
        break;
    }
    // A trick that really began has set tolbericTrickBusy. Roll 0 counts as well, because Crackle
    // may play its sound alone and leave the value at 0.
    return tolbericTrickBusy != 0 || roll == 0 ? 1 : 0;
}

void KzStage420Room::Crackle() {
    KzGame* game = services->game;
    KzNpc* wizard = tolberic;
    const KzVector at{iToward0(wizard->position.x, 5.0 + game->Random(1000) / 100.0),
                      iToward0(wizard->position.y, 5.0 + game->Random(1000) / 100.0),
                      5.0 + game->Random(1000) / 100.0};
    if (Sound* sound = services->CreateSound(60536 + game->Random(4), 0)) {
        sound->SetPosition(&at, 0, 0, 0);
        sound->SetVolume(0.1);
        sound->Play();
    }
    // Of 15 values, 0 to 7 end with the sound, 8 brings the bolt with two more samples, and 9 to
    // 14 bring the bolt with one of four.
    const int32_t value = game->Random(15);
    if (value < 8) {
        return; // the crackle alone, which holds no other trick back
    }
    KzScript* s = services->CreateScript(6);
    if (s == nullptr) {
        return;
    }
    s->SetCallback(OnScriptStep);
    s->AddAnimate(kStart, 1000, wizard, 29, 0);
    // The three coordinates go in as doubles because kBoltTo reads them so. The bolt leaves from
    // the very point where the crackle was heard.
    s->AddAtom(kStart, 3000, kBoltTo, KzScriptDouble(at.x), KzScriptDouble(at.y), KzScriptDouble(at.z),
               KzScriptPtr(wizard), KzScriptInt(60525));
    if (value == 8) {
        s->AddPlaySample(kWith, 3500, 60542, 0.5 + game->Random(63) / 100.0, 0);
        s->AddPlaySample(kWith, 500, 60536 + game->Random(4), game->Random(33) / 100.0, 0);
    } else {
        static constexpr int32_t kAfterSounds[] = {60541, 60544, 60543, 60542};
        s->AddPlaySample(kWith, 3500, kAfterSounds[game->Random(4)], 0.4 + game->Random(50) / 100.0, 0);
    }
    s->AddSetInt(kAfter, 0, &tolbericTrickBusy, 0);
    tolbericTrickBusy = 1;
    s->Start();
}

// Ten sparks rise from above Tolberic, drifting out and back.
void KzStage420Room::Fireworks() {
    KzGame* game = services->game;
    KzNpc* wizard = tolberic;
    KzScript* s = services->CreateScript(3);
    if (s == nullptr) {
        return;
    }
    s->AddAnimate(kStart, 200, wizard, 29, 1);
    s->AddPlaySample(kStart, 600, 60309, 1.0, 0);
    // Tolberic is free again at 1600, long before the sparks are gone: the last of the ten is
    // deleted at 8500. Another show may therefore begin meanwhile, which is why occupied slots are
    // skipped below.
    s->AddSetInt(kStart, 1600, &tolbericTrickBusy, 0);
    tolbericTrickBusy = 1;
    s->Start();
    for (int32_t k = 0; k < kSparks; ++k) {
        if (sparks[k] != nullptr) {
            continue; // the last show's spark is still up
        }
        KzType4Object* spark = MakeLight(0);
        KzSceneModelObject* glow = spark != nullptr ? services->CreateModelObject(2, spark) : nullptr;
        KzScript* flight = glow != nullptr ? services->CreateScript(2) : nullptr;
        // Each piece is made only if the one before succeeded, so a null flight stands for a
        // failure at any stage. The spark is not in its slot yet and is deleted here; the other
        // sparks go on.
        if (flight == nullptr) {
            delete glow;
            delete spark;
            continue;
        }
        flight->SetCallback(OnScriptStep);
        sparks[k] = spark;
        spark->position = wizard->position.Add(KzVector{0.0, 0.0, 4.5});
        const int32_t d = 600 + 100 * k;
        const KzVector colour{game->Random(225) / 255.0, game->Random(225) / 255.0,
                              game->Random(225) / 255.0};
        const double a = game->Random(100) / 100.0;
        const double b = game->Random(200) / 100.0;
        glow->PushTint(kStart, d, &colour, kGlowPart, a, b, game->Random(8000) + 500);
        glow->StartWith(spark);
        const double vx = -1.0 + game->Random(200) / 100.0;
        const double vy = -1.0 + game->Random(200) / 100.0;
        const KzVector from = spark->position;
        const KzVector velocity{vx, vy, 2.0};
        // The sideways pull is twice the speed and opposite to it. Under constant acceleration the
        // drift is vx·t - vx·t², which is greatest at t = 0.5 and back to zero at t = 1.
        const KzVector acceleration{-2.0 * vx, -2.0 * vy, 3.0};
        PushPath(flight, kStart, d, spark, from, from, velocity, acceleration, 6000);
        // The flight ends at d + 6000, and the extra second keeps the spark alive until the path
        // has let go of it.
        flight->AddDeleteObject(kStart, d + 7000, &sparks[k]);
        flight->Start();
    }
}

// Tolberic whirls round, fades away with the moon and comes back.
void KzStage420Room::Spin() {
    KzNpc* wizard = tolberic;
    KzNpc* moon = props[kMoon];
    KzMultiModelObject* turns = services->CreateMultiModelObject(11, wizard);
    KzScript* s = turns != nullptr ? services->CreateScript(8) : nullptr;
    if (s == nullptr) {
        delete turns;
        return;
    }
    s->SetCallback(OnScriptStep);
    static constexpr int32_t kTurns[] = {3000, 2000, 1500, 2000, 3000};
    int32_t total = 0;
    for (size_t k = 0; k < std::size(kTurns); ++k) {
        turns->PushSpin(k == 0 ? kStart : kAfter, 0, 0, kTurns[k], 0.0, 0.0, 2.0 * M_PI / kTurns[k], 0, 1.0);
        // The five turns add up to 11500 ms, and the script below needs this sum to know when the
        // whirl is over.
        total += kTurns[k];
    }
    turns->StartWith(wizard);
    s->AddAnimateModel(kStart, 1000, wizard, 6000, 1);
    if (moon != nullptr) {
        s->AddAnimateModel(kStart, 1000, moon, 8000, 1);
        s->AddAnimateModel(kStart, 1000 + 17000, moon, 5000, 0);
    }
    s->AddPlaySample(kStart, 3000, 60024, 0.7, 0);
    const int32_t heading = static_cast<int32_t>(std::lround(wizard->heading * 1000.0));
    // Put right once the turns have ended, while he is still faded out, so that the correction
    // isn't seen. The heading travels in thousandths: 1.571 is sent as 1571. Then he waits 4
    // seconds and fades in.
    s->AddAtom(kStart, total, kAnglesCode, KzScriptPtr(wizard), KzScriptInt(heading), KzScriptInt(0),
               KzScriptInt(0), {});
    s->AddAnimateModel(kAfter, 4000, wizard, 2000, 0);
    s->AddSetInt(kAfter, 0, &tolbericTrickBusy, 0);
    tolbericTrickBusy = 1;
    s->Start();
}

// Tolberic rides a cloud up under the dome and back down.
void KzStage420Room::RideOnACloud() {
    KzNpc* wizard = tolberic;
    KzNpc* couch = props[kCouch];
    if (rideCloud != nullptr) {
        return;
    }
    KzScript* s = services->CreateScript(26);
    if (s == nullptr) {
        return;
    }
    // The attachment begins without a follower; the kNewFollower step gives it each ride's cloud.
    // Its runner stays between rides and is switched by rideOn alone, so a second ride must not
    // make another pair.
    if (rideAttachment == nullptr) {
        // Once a visit: the cloud is carried under Tolberic while rideOn
        // is 1, by a runner of its own.
        rideAttachment = new KzAttachment(wizard, nullptr, 0.0, 0.0, 0.5, 0.0, 0.0, 3.2);
        if (KzScript* runner = services->CreateScript(1)) {
            runner->SetCallback(OnScriptStep);
            runner->AddAtom(kStart, 0, kFollowCode, KzScriptPtr(rideAttachment), KzScriptPtr(&rideOn), {}, {},
                            {});
            runner->Start();
        }
    }
    // The carrying is off until the cloud exists. The script makes the cloud at 5800, hands it to
    // the attachment at 5900 and turns rideOn on at 6400; this order must be kept.
    rideOn = 0;
    s->SetCallback(OnScriptStep);
    s->AddClearRegion(kStart, 0, wizard);
    if (couch != nullptr) {
        s->AddClearRegion(kStart, 0, couch);
    }
    s->AddPlaySample(kStart, 0, 60562, 1.0, 0);
    s->AddAtom(kStart, 5800, kCloud, KzScriptInt(12), KzScriptInt(400), KzScriptInt(7000),
               KzScriptPtr(&rideCloud), KzScriptInt(1500));
    s->AddAtom(kStart, 5900, kNewFollower, KzScriptPtr(rideAttachment), KzScriptPtr(&rideCloud), {}, {}, {});
    s->AddSetInt(kStart, 6400, &rideOn, 1);
    s->AddAtom(kStart, 6400, kSmoke, KzScriptPtr(wizard), KzScriptInt(-20), KzScriptInt(20), KzScriptInt(100),
               KzScriptInt(100));
    s->AddAtom(kStart, 6400, kSmoke, KzScriptPtr(wizard), KzScriptInt(20), KzScriptInt(-20), KzScriptInt(100),
               KzScriptInt(200));
    const KzVector before = wizard->position;
    const KzVector top = before.Add(KzVector{0.0, 0.0, 49.0});
    // He rises from 12000 to 19000 and hangs there until 22000. Then rideOn goes to 0 one
    // millisecond before the cloud is deleted, so the carrying has stopped when the object goes.
    PushPath(s, kStart, 12000, wizard, before, top, KzVector{}, KzVector{0.0, 0.0, 2.0}, 7000);
    s->AddSetInt(kStart, 22000, &rideOn, 0);
    s->AddAtom(kStart, 22001, kDeleteHeld, KzScriptPtr(&rideCloud), {}, {}, {}, {});
    s->AddPlaySample(kAfter, 0, 60540, 0.6, 0);
    s->AddPlaySample(kWith, 300, 60540, 0.3, 0);
    s->AddPlaySample(kWith, 300, 60540, 0.1, 0);
    s->AddPlaySample(kWith, 1000, 60435, 0.2, 0);
    // He comes down to the position noted before the ride, so the trick leaves him exactly where
    // it found him. Only then are the regions cleared at the start brought up to date.
    PushPath(s, kWith, 0, wizard, top, before, KzVector{}, KzVector{}, 3500);
    s->AddUpdateRegion(kAfter, 0, wizard);
    if (couch != nullptr) {
        s->AddUpdateRegion(kWith, 0, couch);
    }
    s->AddSetInt(kAfter, 0, &tolbericTrickBusy, 0);
    tolbericTrickBusy = 1;
    s->Start();
}

// The companion's tricks when the hero is near: a visitor conjured
// between them, or a short ride up into the air.
int32_t KzStage420Room::CompanionVisitTrick() {
    KzGame* game = services->game;
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    KzNpc* friendOf = companion;
    // The companion is left alone in states 0 and 1, during a scene and before the arrival is
    // done. The value returned at the end is 1 only if one of the two tricks really started.
    if (companionBusy != 0 || state.arrivalDone != 1 || sceneBusy != 0 || state.state == 0 ||
        state.state == 1 || friendOf == nullptr || hero == nullptr ||
        iDistance(friendOf, hero) >= kTrickReach) {
        return 0;
    }
    if (game->Random(3) != 0) {
        Visit();
    } else {
        CompanionRide();
    }
    return companionBusy;
}

void KzStage420Room::Visit() {
    KzGame* game = services->game;
    KzNpc* friendOf = companion;
    // Both slots must be empty, since the delete steps of the last visit still point at them.
    if (visitor != nullptr || visitorLight != nullptr) {
        return;
    }
    KzScript* s = services->CreateScript(24);
    KzScript* lightScript = s != nullptr ? services->CreateScript(2) : nullptr;
    KzNpc* guest =
        lightScript != nullptr ? services->CreateNpc(kCompanionKind, "Whiskerel", 12, nullptr) : nullptr;
    if (guest == nullptr) {
        delete s;
        delete lightScript;
        return;
    }
    s->SetCallback(OnScriptStep);
    visitor = guest;
    if (KzSceneModel* model = guest->SceneModel()) {
        model->Hide();
    }
    services->ResetObjectState(guest);
    guest->region = -1;
    guest->SetMessageTree(roomTree, 7);
    const KzVector& c = friendOf->position;
    // The guest stands on the way from the companion to the room's origin: {10, 20, 0} gives {4,
    // 12, 0}. The comparison holds when x is 0, where scaling would leave it at 0, and then x
    // becomes -1.
    guest->position = KzVector{0.4 * c.x == c.x ? -1.0 : 0.4 * c.x, 0.6 * c.y, c.z};
    if (KzType4Object* light = MakeLight(12)) {
        visitorLight = light;
        light->position = guest->position.Add(KzVector{0.0, 0.0, 1.7});
        const KzVector colour{game->Random(125) / 255.0, game->Random(125) / 255.0,
                              game->Random(125) / 255.0};
        // The glow's life in ms; its size from the first of its values.
        lightScript->AddMovingEffect(kStart, 1100, light, iHundredths(colour), 15, 10000);
        lightScript->AddDeleteObject(kAfter, 1000, &visitorLight);
        lightScript->Start();
    } else {
        // The visit goes on without its light. This script has not been started, so it must be
        // deleted here.
        delete lightScript;
    }
    const double heading = friendOf->heading;
    s->AddFaceObject(kStart, 5, friendOf, guest);
    s->AddPlaySample(kStart, 100, 60035, 1.0, 0);
    // The atom holds plain pointers to both ends, so it must finish before the guest is deleted.
    // It ends at 1000 + 12000 = 13000, while the guest's fades alone last until about 12500 and
    // the delete waits 2000 more.
    s->AddAtom(kStart, 1000, kFollowingBolt, KzScriptPtr(friendOf), KzScriptPtr(guest), KzScriptInt(12000),
               {}, {});
    s->AddAtom(kStart, 1100, kFloatingBurst, KzScriptPtr(guest), KzScriptInt(0xffffff), KzScriptInt(3000),
               KzScriptInt(150), {});
    for (const auto& [at, volume] : {std::pair{1800, 0.6}, {4800, 0.4}, {7800, 0.3}, {7820, 0.3}}) {
        s->AddPlaySample(kStart, at, 60046, volume, 0);
    }
    // Pushed as a raw atom to carry the extra 0.4, which the AddAnimateModel calls below don't
    // pass. The values are the time, the direction (0 in, 1 out) and this number.
    s->AddAtom(kStart, 3000, kKzActAnimateModel, KzScriptPtr(guest), KzScriptInt(2000), KzScriptInt(0),
               KzScriptDouble(0.4), {});
    s->AddAtom(kAfter, 0, kKzActAnimateModel, KzScriptPtr(guest), KzScriptInt(2000), KzScriptInt(1),
               KzScriptDouble(0.4), {});
    s->AddAnimateModel(kAfter, 0, guest, 2000, 0);
    s->AddAnimateModel(kAfter, 0, guest, 1000, 1);
    s->AddAnimateModel(kAfter, 0, guest, 2000, 0);
    s->AddPlaySample(kAfter, 0, 60407, 0.2, 0);
    s->AddAtom(kWith, 0, kFloatingBurst, KzScriptPtr(guest), KzScriptInt(0xff2d00), KzScriptInt(3000),
               KzScriptInt(150), {});
    s->AddAnimateModel(kWith, 0, guest, 500, 1);
    s->AddDeleteObject(kAfter, 2000, &visitor);
    s->AddFaceHeading(kAfter, 5, friendOf, heading);
    s->AddSetInt(kAfter, 0, &companionBusy, 0);
    companionBusy = 1;
    s->Start();
}

void KzStage420Room::CompanionRide() {
    KzNpc* friendOf = companion;
    KzScript* s = services->CreateScript(20);
    if (s == nullptr) {
        return;
    }
    s->SetCallback(OnScriptStep);
    s->AddClearRegion(kStart, 0, friendOf);
    s->AddPlaySample(kStart, 0, 60029, 1.0, 0);
    static constexpr struct {
        int32_t at, colour, x, y, z;
    } kBursts[] = {{200, 0x808000, 2000, 2000, 900},
                   {1000, 0x800000, 1000, 1000, -300},
                   {1600, 0x800080, 1900, 1200, -900},
                   {2300, 0x800080, 1900, 1200, -900}};
    for (const auto& b : kBursts) {
        // The colour word has blue on top, so 0x808000 is green and blue at half strength with no
        // red. The second and third numbers are in thousandths: 2000 is 2.0.
        s->AddAtom(kStart, b.at, kStreakFan, KzScriptPtr(friendOf), KzScriptInt(b.colour), KzScriptInt(b.x),
                   KzScriptInt(b.y), KzScriptInt(b.z));
        s->AddPlaySample(kWith, 0, 60298, 1.0, 0);
    }
    s->AddPlaySample(kWith, 10, 60298, 0.7, 0);
    const KzVector from = friendOf->position;
    // The climb starts at 0 but is pushed after the bursts, so the kAfter step below waits for its
    // end at 6000. She isn't flown back: she is put down at the starting point 200 ms later, under
    // a burst.
    PushPath(s, kStart, 0, friendOf, from, from.Add(KzVector{0.0, 0.0, 20.0}), KzVector{}, KzVector{}, 6000);
    s->PlaceAtPoint(kAfter, 200, friendOf, from, -1);
    s->AddAtom(kWith, 0, kFloatingBurst, KzScriptPtr(friendOf), KzScriptInt(0x0000ff), KzScriptInt(3000),
               KzScriptInt(150), {});
    s->AddPlaySample(kWith, 0, 60201, 1.0, 0);
    s->AddUpdateRegion(kAfter, 0, friendOf);
    s->AddSetInt(kAfter, 0, &companionBusy, 0);
    companionBusy = 1;
    s->Start();
}

// The companion vanishes and reappears at an entry point (a given one, or
// one of 23-51), or now and then only wanders there.
int32_t KzStage420Room::CompanionTrick(int32_t entry) {
    KzGame* game = services->game;
    KzNpc* friendOf = companion;
    if (friendOf == nullptr || game == nullptr) {
        return 0;
    }
    const bool given = entry >= 0;
    if (!given) {
        entry = game->Random(29) + 23;
    }
    KzScript* s = services->CreateScript(9);
    if (s == nullptr) {
        return 0;
    }
    // A given entry always means vanishing. Without one, the choice between vanishing and walking
    // is even.
    if (given || game->Random(2) != 0) {
        friendOf->ExecuteCommand(KzCommand{}, 0);
        const KzVector colour{game->Random(100) / 100.0, game->Random(100) / 100.0,
                              game->Random(100) / 100.0};
        // The trick waits its turn instead of refusing: the script holds until companionBusy is 0
        // and then takes it, so a visit or ride in progress is finished first. Every path must set
        // it back to 0, or the next one would wait for good.
        s->AddWaitUntil(kStart, 0, &companionBusy, 0, 0);
        s->AddSetInt(kAfter, 0, &companionBusy, 1);
        s->AddActorGlow(kAfter, 0, friendOf, iHundredths(colour), 2000, 0);
        s->AddPlaySample(kWith, 0, 60037, 0.5, 0);
        s->AddAnimateModel(kWith, 0, friendOf, 1500, 1);
        // The move is made between the fade out and the fade in, so the jump from one place to the
        // other isn't seen.
        s->AddPlaceAtEntryPosition(kAfter, 0, friendOf, entry);
        s->AddAnimateModel(kAfter, 0, friendOf, 500, 0);
        s->AddSetInt(kAfter, 0, &companionBusy, 0);
    } else {
        // The walk begins at once and is not tied to the script, which only keeps other tricks
        // away for one second after it gets its turn.
        friendOf->GoToLocation(entry, 0);
        s->AddWaitUntil(kStart, 0, &companionBusy, 0, 0);
        s->AddSetInt(kAfter, 0, &companionBusy, 1);
        s->AddSetInt(kAfter, 1000, &companionBusy, 0);
    }
    s->Start();
    return 1;
}

// The room goes: what the scenes and tricks made and still hold.
void KzStage420Room::ReleaseMagic() {
    // These slots are empty if their scripts have already deleted the objects, and deleting null
    // does nothing. Clearing each one keeps a later look at the slot from finding an object that
    // is gone. A new object kept in a slot has to be added here.
    for (KzWorldObject** slot :
         {&teleportModel, &messenger, &zoneLight, &visitorLight, &rideCloud, &visitor}) {
        delete *slot;
        *slot = nullptr;
    }
    for (KzWorldObject*& spark : sparks) {
        delete spark;
        spark = nullptr;
    }
    delete wisp;
    // Only the attachment itself is freed by this; the cloud it carried has gone with its slot
    // above, and Tolberic is not touched.
    delete rideAttachment;
    rideAttachment = nullptr;
    delete visitorBolt;
    visitorBolt = nullptr;
    delete humSound;
    humSound = nullptr;
    rideOn = 0;
}
