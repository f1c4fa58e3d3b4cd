/*
 * Builds a room's models, sounds and view graphics, then answers the hero's actions in it with
 * spoken lines, scripts or changes of state. Init creates things in a set order, because later
 * builders read pointers and positions that earlier ones leave behind, and Shutdown takes them
 * down again. In between, event handlers mostly record numbers in the state block, pendingWalk and
 * the trigger flags, or queue a script. The static callbacks get no room pointer, so they find the
 * room through gKzRoom and give up quietly when it is null. The rock's place and the plank's angle
 * live in the state block, so a restored room can take them up again.
 */
#include "scenes/endgame/stage720/KzStage720Room.h"

#include "scenes/endgame/stage720/KzStage720Keys.h"
#include "game/scene/KzMultiModelObject.h"
#include "scenes/framework/KzEntryLocation.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cmath>

KZ_SCENE_MODULE(KzStage720Room)

using namespace KzStage720Keys;

KzStage720Room::~KzStage720Room() {
    // The global is cleared only while it still points at this room, so a room that has already
    // registered itself in its place is left alone.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so gKzRoom must hold a room of this class whenever one of these callbacks
// runs. A null global comes back as null, and callers have to test for it.
KzStage720Room* KzStage720Room::Current() {
    return static_cast<KzStage720Room*>(gKzRoom);
}

// Hands out the address of the live block, not a copy, so its bytes can be read or overwritten in
// place. A value that has to outlast the room must be a member of state and must make sense as raw
// bytes, which rules out pointers.
void KzStage720Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

void KzStage720Room::Soft(int32_t region) {
    services->SoftBlockRegion(region);
}

void KzStage720Room::Open(int32_t region) {
    services->UnblockRegion(region);
}

// The vector is written only when the result is true. Callers therefore put this call before any
// test that uses the vector and join the two with &&.
bool KzStage720Room::Hero(KzVector& at) const {
    if (hero == nullptr) {
        return false;
    }
    at = hero->position;
    return true;
}

void KzStage720Room::SayRoom(int32_t noun, int32_t verb, int32_t condition) {
    services->Say(roomTree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

KzScript* KzStage720Room::NewScript(int32_t capacity) {
    // Returning null without a hero lets the script builders get by with one null test, although
    // their steps name the hero directly.
    return hero != nullptr ? services->CreateScript(capacity) : nullptr;
}

bool KzStage720Room::RockOnLanding() const {
    const KzFreeModel* r = rock;
    // The comparison is exact, with no tolerance. The rock counts as landed only if the landing
    // point itself was assigned to it, so a flight has to end by copying that point, not by
    // stopping close to it.
    return r != nullptr && r->position.x == landing.x && r->position.y == landing.y &&
           r->position.z == landing.z;
}

// The catapult is for heroes who cannot fly up by themselves: neither of
// class bit 2, nor of class bit 4 carrying the feather charm.
bool KzStage720Room::HasCatapult() const {
    // Missing stats count as class 0, which passes both tests below, so such a hero gets the
    // catapult.
    const int32_t classes = services->heroStats != nullptr ? services->heroStats->GetClass() : 0;
    if ((classes & 2) != 0) {
        return false;
    }
    const bool charm =
        services->inventory != nullptr && services->inventory->Find(kFlightCharm, 0) != nullptr;
    return !((classes & 4) != 0 && charm);
}

namespace {

void iTint(KzFreeModel* model) {
    if (KzSceneModel* scene = model != nullptr ? model->SceneModel() : nullptr) {
        scene->SetLighting(KzVector(0.6, 0.6, 0.6), KzVector(0.6, 0.6, 0.6), 1);
    }
}

KzVector iRaised(const KzVector& p, double dz) {
    return KzVector(p.x, p.y, p.z + dz);
}

} // namespace

// Moves the visible rock and its hidden marker together, since OnMessage measures hits against the
// marker. It leaves state.rock alone, which is what lets OnViewChanged show the rock elsewhere for
// one view and put it back later.
void KzStage720Room::PlaceRock(const KzVector& at) {
    if (KzFreeModel* r = rock) {
        r->position = at;
    }
    if (KzNpc* m = rockMarker) {
        m->position = at;
    }
}

// The order matters. The trees must exist before models are given them, rockHome before
// BuildCatapult places the rock, the rock and plank before ReadPoints works out their velocities,
// and the arm before BuildHorse centres the circle on it. The sequence numbers are reset even for
// a restored room, so a ride or flight in progress is not resumed, while the rock's place and the
// plank's angle are kept.
void KzStage720Room::Init(int32_t restored) {
    // 1. The first view, the hero's hooks, everything else cleared.
    services->currentView = kFirstView;
    hero = services->game != nullptr ? services->game->hero : nullptr;
    if (hero != nullptr) {
        hero->notifyHook = HeroEvent;
        hero->spellCallback = HeroSpellFilter;
    }
    pendingWalk = 0;
    rideTimer = rockTimer = sequenceTimer = upkeepTimer = 0.0;
    // Zero means that the room still owns the graphics of that slot. OnViewChanged sets the flag
    // when it hands them over, and Shutdown reads it to decide what to delete.
    for (int32_t& a : adopted) {
        a = 0;
    }
    itemObject = nullptr;
    rocking = 0;
    triggerA = triggerB = 0;
    nightFlag = 0;
    flightTarget = 0;

    // 2. The trees.
    roomTree = services->CreateMessageTree(kRoomFile);
    namesTree = services->CreateMessageTree(kNamesFile);
    // Being static, the table stays valid after Init returns, whatever the callee does with the
    // pointer.
    static constexpr KzRoomTableEntry kTable[1] = {{-1, 0}};
    services->SetRoomMessages(roomTree, 1, kTable, 0);

    // A saved block gives doubles that position models: none may be NaN or
    // infinite, and the plank is one of its two angles' sides.
    if (restored != 0) {
        // A bad coordinate is replaced by itself, so the other two keep their saved values.
        for (double& v : state.rock) {
            v = std::isfinite(v) ? v : 0.0;
        }
        if (!std::isfinite(state.plankAngle)) {
            state.plankAngle = kPlankDown;
        }
    }

    // 3. The climb's ends and the rock's home.
    KzLocation at;
    if (KzEntryLocation(services, kClimbUpperEntry, at)) {
        climbUpper = at.position;
    }
    if (KzEntryLocation(services, kRockEntry, at)) {
        entry11 = at.position;
        state.rockHeading = at.heading;
    }
    // The rock's home is 4 below the entry in x and 2 above it in z. OnMessage compares the rock
    // with this point exactly, so a fresh room must copy these same numbers into state.rock.
    rockHome = KzVector(entry11.x - 4.0, entry11.y, entry11.z + 2.0);

    // 4. and 5. The regions and the catapult.
    for (int32_t region : {1641, 1606, 1650, 1651, 1642}) {
        // All five regions are opened first, and BuildCatapult then closes the ones that don't
        // suit the plank's angle. This way a closure from the plank's other position can't linger.
        Open(region);
    }
    // Heroes who need no catapult get no base, plank, rock or marker, so those pointers can be
    // null for the whole visit and other methods have to test them. The two ride regions are
    // closed instead.
    if (HasCatapult()) {
        BuildCatapult(restored);
    } else {
        Soft(kLowerRideRegion);
        Soft(kUpperRideRegion);
    }

    // 6. The arm.
    BuildArm();

    // 7. Every sequence starts idle.
    state.ride = state.rockState = state.sequence = state.armState = 0;

    // 8. and 9. The points and the paths.
    ReadPoints();

    // 10. The view graphics.
    static constexpr int32_t kGraphicNumbers[kGraphics] = {720099, 720198, 720199, 720399};
    // The position in this array matters: OnViewChanged gives index 0 to view 0, indexes 1 and 2
    // to view 1, and index 3 to view 3. Reordering the numbers would put graphics in the wrong
    // view.
    for (int32_t i = 0; i < kGraphics; ++i) {
        graphics[i] = services->CreateGraphic(kGraphicNumbers[i]);
    }

    // 11. and 12. The winged horse and the nest.
    BuildHorse();
    const bool riteBegun = services->state.Flag(fRiteSevenBegun);
    // Both the model and its noun depend on the same flag, read once, so the nest's looks and its
    // messages always agree.
    nest = services->CreateFreeModel(riteBegun ? kNestModelBegun : kNestModel, kNestEntry, 0, 0);
    if (KzFreeModel* n = nest) {
        n->scale = 0.0833;
        n->SetMessageTree(roomTree, riteBegun ? 79 : 78);
    }

    // 13. The sounds.
    for (int32_t sound : {60501, 60502, 60518, 60519, 60520, 60890, 60891}) {
        services->GetSoundControl(sound);
    }
    StartSounds();

    // 14. and 15.
    if (services->game != nullptr) {
        services->game->Autosave();
    }
    if (KzEntryLocation(services, kNestEntry, at)) {
        spellPoints[0] = at.position;
    }
    spellPoints[1] = KzVector(75.0, -46.0, 0.0);
    spellPoints[2] = KzVector(-174.0, -19.0, 0.0);
    spellPoints[3] = KzVector(-147.0, 62.0, 0.0);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(4, spellPoints);
    }
}

// A fresh room writes the starting angle and the rock's home into state, then builds from state. A
// restored room skips the writing, so both take the same path from there on and the saved values
// win.
void KzStage720Room::BuildCatapult(int32_t restored) {
    base = services->CreateFreeModel(kBaseModel, 1, 0, 0);
    if (KzFreeModel* b = base) {
        b->scale = 0.1111;
        b->SetMessageTree(roomTree, 3);
        iTint(b);
    }
    plank = services->CreateFreeModel(kPlankModel, 1, 0, 0);
    if (restored == 0) {
        state.plankAngle = kPlankDown;
    }
    if (KzFreeModel* p = plank) {
        p->scale = 0.125;
        p->height = 5.0;
        p->heading = kPi / 2.0;
        p->angleX = state.plankAngle;
        iTint(p);
    }
    // A quarter turn divides the plank's two positions. At or below it regions 1650, 1651 and 1642
    // are closed, and above it 1641 and 1606; the other group stays open from Init.
    if (state.plankAngle <= kPi / 2.0) {
        Soft(1650);
        Soft(1651);
        Soft(1642);
    } else {
        Soft(1641);
        Soft(1606);
    }
    KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
    KzLocation at;
    if (host != nullptr && KzEntryLocation(services, kRideEntryA, at)) {
        // The callbacks only note whether something is inside, in triggerA and triggerB. The room
        // keeps the returned pointers because Shutdown deletes the triggers.
        rideTriggers[0] = host->AddProximityTrigger(RideTriggerA, &at.position, 3.0, 1);
    }
    if (host != nullptr && KzEntryLocation(services, kRideEntryB, at)) {
        rideTriggers[1] = host->AddProximityTrigger(RideTriggerB, &at.position, 3.0, 1);
    }

    rock = services->CreateFreeModel(kRockModel, 0, 0, 0);
    if (restored == 0) {
        state.rock[0] = rockHome.x;
        state.rock[1] = rockHome.y;
        state.rock[2] = rockHome.z;
    }
    const KzVector resting(state.rock[0], state.rock[1], state.rock[2]);
    if (KzFreeModel* r = rock) {
        r->scale = 0.05;
        r->SetMessageTree(roomTree, 63);
        r->position = resting;
        r->heading = state.rockHeading;
        r->angleY = kPi / 2.0;
        iTint(r);
    }
    // The marker is a hidden character with the rock's own position, heading and tilt. Hits are
    // measured against it, and it is deleted on the first one that counts, so its presence also
    // means that the rock has not yet been struck.
    rockMarker = services->CreateNpc(kRockMarkerKind, "bigRockImage", kRockEntry, nullptr);
    if (KzNpc* m = rockMarker) {
        m->scale = 0.05;
        m->SetRegionMode(0);
        m->position = resting;
        m->heading = state.rockHeading;
        m->angleY = kPi / 2.0;
        if (KzSceneModel* scene = m->SceneModel()) {
            scene->Hide();
        }
    }
    // The item is created only for a fresh room; a second one would otherwise appear on each
    // restore. The lookup below runs in both cases and gives null if the item is no longer there,
    // which later answers treat as an empty place.
    if (restored == 0) {
        services->SendCreateItem(kNestItem, kNestItemEntry, 10, 0);
    }
    KzItemObject* item = services->FindItemObject(kNestItem);
    itemObject = item;
    if (item != nullptr) {
        item->scale = 0.25;
    }
}

void KzStage720Room::BuildArm() {
    arm = services->CreateFreeModel(kArmModel, kArmEntry, 0, 0);
    KzFreeModel* a = arm;
    if (a == nullptr) {
        return;
    }
    a->scale = 0.0833;
    a->SetMessageTree(roomTree, 66);
    a->height = 70.5;
    // The quarter turn is added to the model's own angle, and the limits lie 0.7 radians to either
    // side of the result. A model that starts at 0 gets 1.571 as its middle, 2.271 as the upper
    // limit and 0.871 as the lower, where it comes to rest.
    a->angleY += kPi / 2.0;
    armUpper = a->angleY + 0.7;
    armLower = a->angleY - 0.7;
    a->angleY = armLower;
    iTint(a);
}

// Reads the map's entries into the points used by rides and flights. An entry that isn't found
// leaves its point unchanged. The gravity and the end points have to be settled before the
// velocities at the bottom are computed from them.
void KzStage720Room::ReadPoints() {
    KzLocation at;
    double g = kDefaultGravity;
    if (KzEntryLocation(services, kLandingEntry, at)) {
        landing = iRaised(at.position, 1.5);
        // A negative region number falls back to region 0 before the lookup.
        const int32_t region = at.region >= 0 ? at.region : 0;
        const KzRegion* r = services->regions != nullptr ? services->regions->Region(region) : nullptr;
        // The map's gravity is a magnitude that pulls down; a map without a
        // usable value keeps the map's default, so that every fall ends.
        if (r != nullptr && std::isfinite(r->gravity) && r->gravity > 0.0) {
            g = r->gravity;
        }
    }
    acceleration = KzVector(0.0, 0.0, -g);
    if (KzEntryLocation(services, kRideEntryLow, at)) {
        // The launch starts 1 above the entry, while the height stored next is the entry's own, so
        // the two differ by that 1.
        launchStart = iRaised(at.position, 1.0);
        z8 = at.position.z;
    }
    if (KzEntryLocation(services, kClimbUpperEntry, at)) {
        launchTarget = at.position;
    }
    if (KzEntryLocation(services, kThrowEndEntry, at)) {
        entry13 = at.position;
    }
    if (KzEntryLocation(services, kRideEntryA, at)) {
        z35 = at.position.z;
    }
    if (KzEntryLocation(services, kRideEndA, at)) {
        z34 = at.position.z;
    }
    if (KzEntryLocation(services, kRideEntryB, at)) {
        z36 = at.position.z;
    }
    if (rock != nullptr) {
        // The path starts from the rock's stored place, not from its home, so a restored rock that
        // lies elsewhere gets a velocity that fits where it is.
        const KzVector resting(state.rock[0], state.rock[1], state.rock[2]);
        rockVelocity = LaunchVelocity(resting, landing, acceleration, kRockFlightMs);
    }
    if (plank != nullptr) {
        launchVelocity = LaunchVelocity(launchStart, launchTarget, acceleration, kLaunchMs);
    }
}

void KzStage720Room::BuildHorse() {
    char name[64] = "";
    const char* text = namesTree != nullptr ? namesTree->GetText(kHorseName, 4, 1, 1) : nullptr;
    // The name is copied with the buffer's size as the limit, and a missing tree or text gives an
    // empty name instead of a null pointer.
    services->CopyText(text != nullptr ? text : "", name, sizeof name);
    horse = services->CreateNpc(kHorseKind, name, kArmEntry, nullptr);
    KzNpc* h = horse;
    KzFreeModel* a = arm;
    if (h == nullptr) {
        return;
    }
    h->SetRegionMode(0);
    h->SetMessageTree(roomTree, 75);
    // Without an arm the horse's own position serves as the centre.
    const KzVector armAt = a != nullptr ? a->position : h->position;
    h->position = KzVector(armAt.x, armAt.y + 100.0, 50.0);
    KzMultiModelObject* circling = services->CreateMultiModelObject(5, h);
    if (circling == nullptr) {
        return;
    }
    // The steps below are given the addresses of these two vectors and go on running after this
    // method has returned, so locals would not do. The centre is assigned separately because a
    // static initialiser runs only once, and the arm may stand elsewhere the next time.
    static KzVector bob(0.0, 0.0, 2.0);
    static KzVector centre;
    centre = KzVector(armAt.x, armAt.y, 50.0);
    // The starting bearing comes from where the horse was just put. It stands 100 along y from the
    // centre and 0 along x, so the angle is atan2(100, 0), or 1.571. If the offset above changes,
    // the bearing follows.
    const double bearing = std::atan2(h->position.y - centre.y, h->position.x - centre.x);
    circling->PushClearRegion(kKzFromStart, 0);
    circling->PushAnimation(kKzFromStart, 0, 1, 4);
    circling->PushOscillate(kKzFromStart, 0, 0, 0, &bob, 2000, 0.0);
    circling->PushCircleAround(kKzFromStart, 0, 0, 0, &centre, 150.0, 30000, 1, bearing);
    circling->StartBound(h);
}

void KzStage720Room::StartSounds() {
    loopA = services->CreateSound(kLoopA, 1);
    if (loopA != nullptr) {
        loopA->Channel().keep = 1;
        loopA->SetLoops(-1);
        loopA->Play();
    }
    loopB = services->CreateSound(kLoopB, 1);
    if (loopB != nullptr) {
        loopB->Channel().keep = 1;
        loopB->SetLoops(-1);
        loopB->SetVolume(0.5);
        loopB->Play();
    }
    // Unlike the two loops above, this one is created silent and not yet played. With nightFlag at
    // 0, the first UpdateAmbience outside the day's hours starts it and fades it in.
    nightSound = services->CreateSound(kNightSound, 1);
    if (nightSound != nullptr) {
        nightSound->Channel().keep = 1;
        nightSound->SetLoops(-1);
        nightSound->SetVolume(0.0);
    }
    nightFlag = 0;
    const int32_t now = services->game != nullptr ? services->game->gameClock : 0;
    // Both deadlines are set to the present, so the first UpdateAmbience with a hero's game
    // running plays one sound of each kind at once.
    nextRandomSound = now;
    nextRustle = now;
}

void KzStage720Room::OnViewChanged(int32_t view) {
    KzGame* game = services->game;
    KzRoomView* shown = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // On the first showing the slot's graphics are handed to the view, and on later showings they
    // are only drawn again. With no current view nothing is handed over or drawn, and the flag
    // stays 0 so that the next change of view tries again.
    const auto adopt = [&](int32_t slot, int32_t first, int32_t count) {
        if (adopted[slot] == 0 && shown != nullptr) {
            adopted[slot] = 1;
            for (int32_t i = first; i < first + count; ++i) {
                if (graphics[i] != nullptr) {
                    shown->AdoptGraphic(graphics[i]);
                }
            }
        }
        for (int32_t i = first; i < first + count && adopted[slot] != 0; ++i) {
            if (graphics[i] != nullptr) {
                graphics[i]->Draw(1);
            }
        }
    };
    KzFreeModel* r = rock;
    if (view == 0) {
        adopt(0, 0, 1);
    } else if (view == 1) {
        adopt(1, 1, 2);
        KzLocation at;
        // This view shows the rock at an entry of its own. state.rock isn't updated, so view 3 can
        // put the rock back where it really rests. A rock on its landing is left there in both
        // views.
        if (r != nullptr && !RockOnLanding() && KzEntryLocation(services, kRockViewEntry, at)) {
            PlaceRock(at.position);
        }
    } else if (view == 3) {
        adopt(2, 3, 1);
        if (r != nullptr && !RockOnLanding()) {
            PlaceRock(KzVector(state.rock[0], state.rock[1], state.rock[2]));
        }
    }
}

void KzStage720Room::UpdateAmbience() {
    KzGame* game = services->game;
    if (game == nullptr) {
        return;
    }
    const double t = services->state.timeOfDay;
    // Both limits are exclusive, so a time exactly equal to either one counts as night.
    const bool day = t > kDayBegins && t < kDayEnds;
    // nightFlag remembers which fade was started last, so each change between day and night starts
    // one fade. Without it, every update would restart the 30000 fade.
    if (day && nightFlag != 0) {
        nightFlag = 0;
        if (nightSound != nullptr) {
            nightSound->FadeTo(0.0, 30000, 1);
        }
    } else if (!day && nightFlag == 0) {
        if (nightSound != nullptr) {
            nightSound->Play();
            nightSound->FadeTo(0.5, 30000, 0);
        }
        nightFlag = 1;
    }
    const int32_t now = game->gameClock;
    const auto once = [](Sound* sound) {
        if (sound != nullptr) {
            sound->Channel().keep = 0;
            sound->Play();
        }
    };
    if (now >= nextRandomSound) {
        // The next deadline counts from now, not from the one just passed, so a long gap between
        // updates brings one sound and not a burst of them.
        nextRandomSound = now + game->Random(30000) + 30000;
        if (!day) {
            once(services->CreateSound(60509 + game->Random(2), 1));
        } else {
            const int32_t sound = 60506 + game->Random(3);
            once(services->CreateSound(sound, sound == 60508 ? 1 : 0));
        }
    }
    if (now >= nextRustle) {
        nextRustle = now + game->Random(15000) + 15000;
        int32_t sound = 0;
        // The hero's height picks the pair of sounds: 60514 and up from a height of 60, 60512 and
        // up below that or without a hero.
        if (hero != nullptr && hero->position.z >= 60.0) {
            game->Random(3);
            sound = 60514 + game->Random(2);
        } else {
            sound = 60512 + game->Random(2);
        }
        Sound* rustle = services->CreateSound(sound, 0);
        if (rustle != nullptr) {
            KzNpc* h = horse;
            if (h != nullptr) {
                // The sound is tied to the horse's position, which is why Shutdown removes the
                // sounds following the horse before it deletes the horse.
                rustle->SetPosition(&h->position, 0, 0, 0);
            }
            once(rustle);
        }
    }
}

// A trigger that arrives while a walk is pending or a sequence is running cancels the pending walk
// and starts none. Otherwise the trigger is looked up in kWalks and the matching key is stored; a
// trigger that isn't in the table changes nothing.
void KzStage720Room::OnObjectEvent(KzWorldObject*, int32_t trigger) {
    if (pendingWalk != 0 || state.sequence != kIdle) {
        pendingWalk = 0;
        return;
    }
    for (const KzRoomTableEntry& walk : kWalks) {
        if (walk.entry == trigger) {
            pendingWalk = walk.key;
            return;
        }
    }
}

// Takes the data as a point of impact. A hit made from either ride region gives a thud, and only a
// hit close to the marker, with the rock at home, sets the rock going.
void KzStage720Room::OnMessage(int32_t, void* data) {
    KzFreeModel* r = rock;
    if (data == nullptr || r == nullptr || hero == nullptr) {
        return;
    }
    const KzSceneModel* scene = r->SceneModel();
    if ((scene != nullptr && r->shown == 0) ||
        (hero->region != kLowerRideRegion && hero->region != kUpperRideRegion)) {
        return;
    }
    const KzVector point = *static_cast<const KzVector*>(data);
    if (KzGame* game = services->game) {
        if (Sound* thud = services->CreateSound(60518 + game->Random(3), 0)) {
            thud->SetPosition(&point, 0, 0, 0);
            thud->Channel().keep = 0;
            thud->Play();
        }
    }
    KzNpc* m = rockMarker;
    const bool atHome =
        r->position.x == rockHome.x && r->position.y == rockHome.y && r->position.z == rockHome.z;
    // The null test comes first because the distance reads the marker. A distance equal to
    // kMarkerReach is already too far. The thud has been played by now, so a hit that misses the
    // marker is still heard.
    if (m == nullptr || services->Distance(m->position, point) >= kMarkerReach || !atHome ||
        state.rockState == 1) {
        return;
    }
    // With the marker gone, later hits stop at the test above, so the rock can't be set off twice.
    delete m;
    rockMarker = nullptr;
    state.rockState = 1;
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    // From the lower region the hero walks to the low ride entry and turns to the upper climb, and
    // LaunchRock moves rockState on to 2. From the upper region the hero walks on to the arm's
    // entry, with no such callback. Either way four steps are queued, which is the capacity asked
    // for.
    const bool lower = hero->region == kLowerRideRegion;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 265, nullptr);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, lower ? kRideEntryLow : kRideEntryB);
    if (lower) {
        script->SetCallback(LaunchRock);
        script->AddFaceEntry(kKzAfterPrevious, 0, hero, kClimbUpperEntry, 0);
    } else {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, kArmEntry);
    }
    script->Start();
}

int32_t KzStage720Room::FeatherCount() const {
    KzInventoryItem* entry =
        services->inventory != nullptr ? services->inventory->Find(kFeather, 0) : nullptr;
    return entry != nullptr ? entry->count : 0;
}

KzWorldObject* KzStage720Room::FeatherObject() const {
    return services->FindItemObject(kFeather);
}

// Three nouns and the feather item itself all count as the feathers, so the look of the place and
// the object lead to the same answers.
bool KzStage720Room::FeatherTarget(const KzRoomEvent& event) const {
    if (event.noun == 73 || event.noun == 76 || event.noun == 77) {
        return true;
    }
    const KzWorldObject* feathers = FeatherObject();
    return feathers != nullptr && event.itemObjectId == feathers->id;
}

// The feathers are topped up to at most 100.
void KzStage720Room::FeatherTopUp() {
    if (services->inventory == nullptr) {
        return;
    }
    const int32_t count = FeatherCount();
    // Adds 10, or whatever is missing up to 100. A count of 90 gets 10, 95 gets 5 and 100 gets 0;
    // a count of 120 gives -20, which the test below drops, so feathers are never taken away here.
    const int32_t add = count > 90 ? 100 - count : 10;
    if (add > 0) {
        services->inventory->Add(kFeather, add, 0);
    }
    if (services->heroStats != nullptr) {
        services->heroStats->SolvePuzzle(kFeatherPuzzle);
    }
}

int32_t KzStage720Room::AnswerUseQuery(const KzRoomEvent& event) {
    const int32_t noun = event.noun;
    KzVector at;
    if (noun == 39 || noun == 52) {
        SayRoom(noun, 101, 0);
        return 0;
    }
    // The climbs are tested before the view is looked at, so they work from any view. Going up
    // needs the hero within 15 of the rock's entry, going down within 15 of the climb's upper end,
    // and neither is offered once the rock lies on its landing.
    if ((noun == 16 || noun == 17) && !RockOnLanding() && Hero(at) &&
        services->Distance(at, entry11) < 15.0) {
        StartClimb(1);
        return 0;
    }
    if (noun == 40 && !RockOnLanding() && Hero(at) && services->Distance(at, climbUpper) < 15.0) {
        StartClimb(0);
        return 1;
    }
    switch (services->currentView) {
    case 0:
        switch (noun) {
        case 10:
        case 19:
        case 43:
            SayRoom(67, 8, 4);
            return 0;
        case 13:
        case 21:
            SayRoom(67, 8, 6);
            return 0;
        case 20:
            // The same noun gets another line depending on where the rope starts: condition 6 from
            // a height of 40, condition 4 below it.
            SayRoom(67, 8, ropeStart.z >= 40.0 ? 6 : 4);
            return 0;
        case 12:
            StartRope();
            return 0;
        default:
            return 1;
        }
    case 1:
        switch (noun) {
        case 5:
        case 11:
        case 23:
        case 27:
            SayRoom(67, 8, 4);
            return 0;
        case 6:
        case 26:
            SayRoom(67, 8, 6);
            return 0;
        default:
            return 1;
        }
    case 3:
        SayRoom(67, 8, 4);
        return 0;
    default:
        return 1;
    }
}

// Decides whether a spell may go ahead: 0 after a spoken refusal, 1 otherwise. For the feathers it
// also rewrites the event's object id, so that a cast at one of the three nouns refers to the item
// itself, or to 0 if there is none.
int32_t KzStage720Room::AnswerCastQuery(KzRoomEvent& event) {
    if (event.verb == 30) {
        KzNpc* h = horse;
        if (h != nullptr) {
            services->CreateActorGlowEffect(h, KzVector(0.1, 0.5, 1.0), 5000);
        }
        return 1;
    }
    if (event.verb != 144 || !FeatherTarget(event)) {
        return 1;
    }
    const KzWorldObject* feathers = FeatherObject();
    event.itemObjectId = feathers != nullptr ? feathers->id : 0;
    // A missing hero counts as height 0 and is refused. Below 25 the answer is condition 10, and
    // from 25 up to 69.5 it is 11. Taking feathers by hand needs only 62, so at 65 the hand
    // succeeds where the spell is refused.
    const double z = hero != nullptr ? hero->position.z : 0.0;
    if (z < 25.0) {
        SayRoom(73, 144, 10);
        return 0;
    }
    if (z < 69.5) {
        SayRoom(73, 144, 11);
        return 0;
    }
    if (FeatherCount() >= 100) {
        SayRoom(73, 4, 16);
        return 0;
    }
    return 1;
}

int32_t KzStage720Room::AnswerAct(const KzRoomEvent& event) {
    const KzWorldObject* item = itemObject;
    if (item != nullptr && event.itemObjectId == item->id) {
        // The pointer is dropped as soon as the item is acted on, so later looks and acts on noun
        // 80 find the place empty. The room never deletes the item.
        itemObject = nullptr;
        SayRoom(80, 4, 0);
        return 1;
    }
    if (event.noun == 80) {
        if (item == nullptr) {
            SayRoom(80, 1, 14);
        }
        return 0;
    }
    if (event.noun == 1) {
        RestScript();
        return 1;
    }
    if (FeatherTarget(event)) {
        // The height is tested before the count, so a hero who is too low hears about that even
        // with 100 feathers.
        if (hero != nullptr && hero->position.z < 62.0) {
            SayRoom(73, 4, 4);
        } else if (FeatherCount() >= 100) {
            SayRoom(73, 4, 16);
        } else {
            FeatherTopUp();
            SayRoom(73, 4, 0);
        }
        return 0;
    }
    return 1;
}

// Sorts events by kind and passes the answer back: 0 where the room has dealt with the event, 1
// where it adds nothing of its own, which is also the answer to a null event or an unlisted kind.
int32_t KzStage720Room::HandleEvent(int32_t kind, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    KzFreeModel* a = arm;
    const bool onArm = a != nullptr && event->object == a;
    switch (kind) {
    case 5: {
        KzLocation at;
        if (onArm && hero != nullptr && KzEntryLocation(services, kArmRideEntry, at) &&
            services->DistanceToObject(hero, at.position, 0) < 12.0) {
            // Clears a walk that is still pending, so that it can't start on top of the arm ride.
            pendingWalk = 0;
            ArmRideScript();
            return 0;
        }
        return 1;
    }
    case 6:
        return event->verb == 101 ? AnswerUseQuery(*event) : 1;
    case 7:
        return AnswerCastQuery(*event);
    case kKzEventLook: {
        const KzWorldObject* item = itemObject;
        if (event->noun == 80) {
            if (item != nullptr) {
                return 1;
            }
            SayRoom(80, 4, 14);
            return 0;
        }
        if (item != nullptr && event->itemObjectId == item->id) {
            SayRoom(80, 1, 0);
            return 0;
        }
        return 1;
    }
    case kKzEventAct:
        return AnswerAct(*event);
    case kKzEventUseItem:
        if (event->noun == 1 && (event->verb == kPotionA || event->verb == kPotionB)) {
            DrinkScript(event->verb);
            return 0;
        }
        return 1;
    case kKzEventCastSpell:
        // The height and the full count were already tested when AnswerCastQuery was asked, so
        // only the target is checked again. FeatherTopUp keeps to the limit by itself.
        if (event->verb == 144 && FeatherTarget(*event)) {
            SayRoom(73, 144, 0);
            FeatherTopUp();
            return 0;
        }
        return 1;
    case kKzEventQueryReach:
        if (onArm) {
            return hero != nullptr && services->ObjectDistance(hero, a) < 40.0 ? 0 : 1;
        }
        return event->verb == 101 ? 0 : 1;
    default:
        return 1;
    }
}

// The potion is used up before the script is made, while the reward comes from action 111 inside
// the script, after the drinking animations. Any code other than kPotionA is taken as the second
// potion.
void KzStage720Room::DrinkScript(int32_t code) {
    const int32_t item = code == kPotionA ? kPotionItemA : kPotionItemB;
    if (services->inventory != nullptr && services->inventory->Find(item, 0) != nullptr) {
        services->inventory->Add(item, -1, 0);
    }
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    script->AddAnimate(kKzFromStart, 0, hero, 56, 0);
    script->AddAnimate(kKzAfterPrevious, 1000, hero, 56, 2);
    script->AddCallWithValue(kKzAfterPrevious, 0, RoomAction, 111);
    script->AddSay(kKzAfterPrevious, 0, roomTree, 1, 91, 0, nullptr);
    script->Start();
}

// Input is blocked by the first step and given back by the last, so a new step belongs between
// them. The nine steps fill the capacity asked for, and that number has to grow with them.
void KzStage720Room::RestScript() {
    KzScript* script = NewScript(9);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 0);
    script->AddPlaySample(kKzWithPrevious, 500, 60928, 1.0, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 33, 0);
    script->AddCallWithValue(kKzAfterPrevious | kKzDetached, 500, RoomAction, 113);
    script->AddPlaySample(kKzWithPrevious, 500, 60873, 1.0, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The room's own script actions: the potion's reward, the view change of a
// flight and the rest that refills the second pool.
uint32_t KzStage720Room::RoomAction(KzScriptAtom*, int32_t action) {
    // A script can outlast the room that queued it, so the room is looked up again when the action
    // runs. The result is 1 on every path, including a missing room or an unknown action.
    KzStage720Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    switch (action) {
    case 111:
        if (services->heroStats != nullptr) {
            services->heroStats->SolvePuzzle(kPotionPuzzle);
        }
        if (services->inventory != nullptr) {
            services->inventory->Add(kPotionReward, 1, 0);
        }
        break;
    case 112:
        if (services->game != nullptr) {
            services->game->pendingView = 1;
        }
        break;
    case 113:
        if (KzStats* stats = room->hero != nullptr ? room->hero->GetStats() : nullptr) {
            // Sets the second pool to the mean of two of the hero's values: 30 and 80 give 55.
            stats->SetSecondPool((stats->value[2] + stats->value[3]) / 2);
        }
        break;
    default:
        break;
    }
    return 1;
}

int32_t KzStage720Room::HeroEvent(KzCharacter*, int32_t kind, KzRoomEvent* event) {
    KzStage720Room* room = Current();
    if (room == nullptr || event == nullptr || room->hero == nullptr || kind != kKzEventUseItem ||
        event->verb != kGlideItem) {
        return 1;
    }
    const int32_t s = room->state.sequence;
    const KzVector& at = room->hero->position;
    // A descent starts only above 24 in height and below 90 in y, and not while one is under way.
    // The comparisons are written as negations so that a position that is not a number is refused
    // too.
    if (s == kDescentWalk || s == kDescent || !(at.z > 24.0) || !(at.y < 90.0)) {
        return 1;
    }
    room->StartDescent();
    return 0;
}

// Lets other spells pass with 1 and leaves the answer for the flight spell to ChooseFlight.
int32_t KzStage720Room::HeroSpellFilter(KzCharacter*, KzCharacter*, int32_t spell, int32_t, int32_t,
                                        int32_t) {
    KzStage720Room* room = Current();
    if (room == nullptr || spell != kFlightSpell) {
        return 1;
    }
    return room->ChooseFlight();
}

void KzStage720Room::RideTriggerA(KzProximityTrigger*, int32_t inside) {
    if (KzStage720Room* room = Current()) {
        room->triggerA = inside != 0 ? 1 : 0;
    }
}

void KzStage720Room::RideTriggerB(KzProximityTrigger*, int32_t inside) {
    if (KzStage720Room* room = Current()) {
        room->triggerB = inside != 0 ? 1 : 0;
    }
}

// Runs as a script callback and only sets rockState to 2; the flight itself isn't started here.
uint32_t KzStage720Room::LaunchRock(KzScriptAtom*) {
    if (KzStage720Room* room = Current()) {
        room->state.rockState = 2;
    }
    return 1;
}

void KzStage720Room::Shutdown() {
    for (KzObjectRef<KzFreeModel>* model : {&plank, &rock, &arm, &base, &nest}) {
        if (KzFreeModel* m = *model) {
            delete m;
        }
        *model = nullptr;
    }
    if (KzNpc* m = rockMarker) {
        delete m;
    }
    rockMarker = nullptr;
    KzDeleteSound(loopA);
    KzDeleteSound(loopB);
    KzDeleteSound(rolling);
    for (KzProximityTrigger*& trigger : rideTriggers) {
        delete trigger;
        trigger = nullptr;
    }
    if (hero != nullptr) {
        // The hero comes from the game and isn't deleted here, so hooks into this room must not
        // stay behind. Each is cleared only if it is still this room's own, which spares a hook
        // that someone else has set since.
        if (hero->spellCallback == HeroSpellFilter) {
            hero->spellCallback = nullptr;
        }
        if (hero->notifyHook == HeroEvent) {
            hero->notifyHook = nullptr;
        }
        hero->SetSpellEffect(kFlightSpell, 0);
    }
    if (nightSound != nullptr) {
        // The night sound isn't deleted like the other loops but left to fade over 500. The room
        // gives up its pointer, so keep is cleared first.
        nightSound->Set(nullptr, 0);
        nightSound->Channel().keep = 0;
        nightSound->FadeTo(0.0, 500, 1);
        nightSound = nullptr;
    }
    // The adopted graphics belong to their views now; the others are ours.
    static constexpr int32_t kSlotOf[kGraphics] = {0, 1, 1, 2};
    for (int32_t i = 0; i < kGraphics; ++i) {
        // The slot table mirrors the grouping in OnViewChanged and must change with it. If only
        // view 1 was ever shown, graphics 1 and 2 are left to that view and 0 and 3 are deleted
        // here; deleting an adopted one would free it twice.
        if (adopted[kSlotOf[i]] == 0) {
            delete graphics[i];
        }
        graphics[i] = nullptr;
    }
    // The room's messages are withdrawn before the tree they refer to is deleted.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete roomTree;
    roomTree = nullptr;
    delete namesTree;
    namesTree = nullptr;
    if (KzNpc* h = horse) {
        if (services->sounds != nullptr) {
            services->sounds->DeleteSoundsFollowing(h);
        }
        delete h;
    }
    horse = nullptr;
    if (services->spells != nullptr) {
        // Withdraws the light points given in Init, since the array is a member and goes away with
        // the room.
        services->spells->SetLightPoints(0, nullptr);
    }
    itemObject = nullptr;
}
