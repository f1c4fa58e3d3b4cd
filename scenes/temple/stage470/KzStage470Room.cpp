// Room 470: set-up and tear-down, the spots' pictures, the ambience chain,
// the frame's work, the events, the offerings at the spots with their
// melody and its end, the punishment, the two characters' handlers and the
// room's script codes.
#include "scenes/temple/stage470/KzStage470Room.h"

#include "game/scene/KzGlowEffects.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <iterator>

namespace {

// Runs the room from entry to exit: it builds the ambience, the hidden Dancer and the spot
// pictures, and turns events at the seven spots into scripts. A use-item query leads through Offer
// to a repeated or a counted offering, and the seventh counted one appends the dance to its own
// script; a weapon leads to Punish. The scripts reach back into the room through numbered codes
// that OnScriptStep routes to RunCode. busyScript, offeringCount and ambienceId are shared by all
// of these paths: they decide whether new input is taken and whether the ambience may go on.
constexpr int32_t kRoomFile = 470;
constexpr int32_t kSpareFile = 475;
constexpr int32_t kDancerKind = 98;

constexpr int32_t kCountingItem = 101139;
constexpr int32_t kCountingVerb = 57;
constexpr int32_t kLentItem = 101216;
constexpr int32_t kWood = 101198;
constexpr int32_t fGotWood = 200;
constexpr int32_t pfMagicWood = 651;
constexpr int16_t kWeaponKind = 2;

// The seven spots: noun, picture and point (the entry point of spot k is k).
struct iSpot {
    // SpotOf turns this noun into a row index, and the same index serves offered, spotPictures and
    // spotPoints, so the order of the rows matters well beyond this table.
    int32_t noun;
    int32_t picture;
    KzVector point;
};
const iSpot kSpotTable[KzStage470Room::kSpots] = {
    {1, 470092, {-14, -24, 5}}, {2, 470091, {-13, -4, 5}}, {3, 470090, {-2, 9, 6}},
    {6, 470089, {27, 12, 4}},   {8, 470088, {49, 4, 3}},   {10, 470087, {57, -20, 4}},
    {11, 470086, {52, -41, 7}},
};
// Pairs of entry point and noun, which must agree with the row order above: noun 8 is row 4 of
// kSpotTable, Offer walks the hero to entry 4 + 1 = 5, and the pair here is {5, 8}.
constexpr KzRoomTableEntry kApproach[] = {{1, 1}, {2, 2}, {3, 3}, {4, 6}, {5, 8}, {6, 10}, {7, 11}};

// The melody, note by note in the order of play.
constexpr int32_t kNotes[KzStage470Room::kSpots] = {70046, 70047, 70052, 70050, 70051, 70053, 70055};

// The ambience chain: after a piece, the next and the gap before it.
struct iAmbience {
    int32_t ended, next, gap;
};
// Only six pieces have a successor. 70167 has no row, so ContinueAmbience falls back to its
// defaults and the chain begins again with 70161.
constexpr iAmbience kAmbience[] = {{70161, 70162, 7000},  {70162, 70163, 10000}, {70163, 70164, 13000},
                                   {70164, 70165, 15000}, {70165, 70166, 11000}, {70166, 70167, 8000}};

constexpr int32_t kPipes = 60439;
constexpr int32_t kLoop = 60441;
constexpr int32_t kPunishMusic = 70101;

const KzVector kDancerGlow{0.68, 0.58, 0.35};
const KzVector kHeroGlow{0.0, 0.15, 0.5};

} // namespace

// The static hooks and script calls have no object of their own and find the room here. The cast
// is unchecked, so it holds only while gKzRoom is this room; callers still test for null.
KzStage470Room* KzStage470Room::Current() {
    return static_cast<KzStage470Room*>(gKzRoom);
}

// Hands out the address of the member itself, not a copy, so the block is valid only as long as
// the room object lives.
void KzStage470Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Gives the zero-based row for a noun, or -1 for a noun that is no spot: 6 gives 3, while 4 gives
// -1. Callers must rule out -1 before they index an array with it.
int32_t KzStage470Room::SpotOf(int32_t noun) {
    for (int32_t k = 0; k < kSpots; ++k) {
        if (kSpotTable[k].noun == noun) {
            return k;
        }
    }
    return -1;
}

// Reads the game-wide flags in services->state, which are not the room's own state member of the
// same name.
bool KzStage470Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

KzHero* KzStage470Room::Hero() const {
    return hero;
}

// A script that carries room codes has to come from here: without the OnScriptStep callback its
// codes would never reach RunCode. The result may be null, and the callers give up in that case.
KzScript* KzStage470Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// The atom carries nothing but its code, so whatever the code works on (heldEntry, the effects,
// the lights) must be in the room's members by the time the atom runs, not just when it is added.
void KzStage470Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), {}, {}, {}, {});
}

// Clears the run-time marks before anything can call back into the room, then starts the ambience
// and the loop, walks the hero in and makes the Dancer. Pointers are set to null here, not
// deleted, so a second call without Shutdown between would lose what they held.
void KzStage470Room::Init(int32_t) {
    state.reserved = 0;
    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    spareTree = services->CreateMessageTree(kSpareFile);
    offeringCount = 0;
    for (int32_t& mark : offered) {
        mark = 0;
    }
    pendingMessage = 0;
    busyScript = nullptr;
    dancerEffect = nullptr;
    for (int32_t k = 0; k < kLights; ++k) {
        glowOn[k] = 0;
        lights[k] = nullptr;
    }
    trailOn = 0;
    sparkleOn = 0;
    giftLanded = 0;
    giftObject = nullptr;
    dancing = 0;
    danceMusic = nullptr;
    hero = services->game != nullptr ? services->game->hero : nullptr;
    if (KzHero* h = Hero()) {
        // The hook is a plain static function and outlives the room's interest in the hero, so
        // Shutdown takes it off again.
        h->notifyHook = OnHeroEvent;
    }
    services->StopAmbience(1000);
    PlayAmbience(70161, 5000);
    loopSound = services->CreateSound(kLoop, 1);
    if (loopSound != nullptr) {
        // The loop plays without end beside the ambience chain. The dance later fades it to 0.5
        // and back to 1.0 instead of stopping it, which is why the room keeps the pointer.
        loopSound->Channel().keep = 1;
        loopSound->SetLoops(-1);
        loopSound->PlayAfter(1500, 0);
    }
    // Made directly and not by NewScript, as it holds no room codes. Input stays blocked until the
    // walk is done and arrived is set; without a hero the remaining steps still run, so input
    // comes back either way.
    if (KzScript* script = services->CreateScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        if (KzHero* h = Hero()) {
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, h, 8);
        }
        script->AddSetInt(kKzAfterPrevious, 100, &arrived, 1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    dancer = services->CreateNpc(kDancerKind, "Dancer", 0, OnDancerEvent);
    if (KzCharacter* d = dancer) {
        // The Dancer exists from the start but is neither solid nor visible; the dance's puppets
        // work on this same character and only fade her model in.
        d->solid = 0;
        if (KzSceneModel* model = d->SceneModel()) {
            model->Hide();
        }
    }
}

// The pictures are attached to a view, so each change of view replaces all seven and attaches the
// new ones to the current view. On the first call the old pointers must be null, which delete
// accepts. A picture that cannot be made leaves a null slot, and the users of spotPictures test
// for that.
void KzStage470Room::OnViewChanged(int32_t) {
    KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
    KzRoomView* view = host != nullptr ? host->currentView : nullptr;
    for (int32_t k = 0; k < kSpots; ++k) {
        delete spotPictures[k];
        spotPictures[k] = services->CreateGraphic(kSpotTable[k].picture);
        if (view != nullptr && spotPictures[k] != nullptr) {
            view->AttachGraphic(spotPictures[k]);
        }
        spotPoints[k] = kSpotTable[k].point;
    }
    if (services->spells != nullptr) {
        // Passes the member array itself, so spotPoints has to stay in place until Shutdown
        // withdraws it.
        services->spells->SetLightPoints(kSpots, spotPoints);
    }
}

// Lets a sound fade out on its own while the room forgets it. The callback is removed first, so an
// ambience piece that ends through the fade cannot start the next one. The pointer is taken by
// reference and set to null, which makes a second call harmless.
void KzStage470Room::ReleaseSound(Sound*& sound, int32_t fadeMs) {
    if (sound == nullptr) {
        return;
    }
    sound->Set(nullptr, 0);
    sound->Channel().keep = 0;
    sound->FadeTo(0.0, fadeMs, 1);
    sound = nullptr;
}

// Hooks and borrowed pointers are withdrawn before the objects behind them are deleted. Each owned
// pointer is set to null after its delete, apart from the Dancer's handle, which is only read
// here.
void KzStage470Room::Shutdown() {
    ReleaseSound(danceMusic, 1000);
    ReleaseSound(ambienceSound, 1000);
    ReleaseSound(loopSound, 1000);
    // The sounds the scripts held were let go with them.
    playSound = nullptr;
    punishMusic = nullptr;
    giftSound = nullptr;
    // The spell manager holds the room's points: it is told they are gone.
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    // The hook is cleared only if it is still the room's own, so one that has been put in its
    // place since is left alone.
    if (KzHero* h = Hero(); h != nullptr && h->notifyHook == OnHeroEvent) {
        h->notifyHook = nullptr;
    }
    // A dance cut short by leaving gives the hero his idle moves back.
    if (KzHero* h = Hero(); h != nullptr && dancing != 0) {
        // Must come before dancing is cleared below. AddDance set the idle timing to 0, and a
        // dance that is cut short never reaches the code kIdleAgain that would restore 7500.
        h->SetIdleTiming(7500);
    }
    dancing = 0;
    DeleteLights();
    // The effects are the spell manager's and go with the room's effects.
    dancerEffect = nullptr;
    heroEffect = nullptr;
    busyScript = nullptr;
    if (KzCharacter* d = dancer) {
        delete d;
    }
    delete roomTree;
    roomTree = nullptr;
    delete spareTree;
    spareTree = nullptr;
    for (KzGraphic*& picture : spotPictures) {
        delete picture;
        picture = nullptr;
    }
    for (KzWorldObject*& light : punishLights) {
        delete light;
        light = nullptr;
    }
}

// The ambience chain.

void KzStage470Room::PlayAmbience(int32_t id, int32_t gap) {
    ambienceId = id;
    ambienceGap = gap;
    ambienceSound = services->CreateSound(id, 1);
    if (ambienceSound == nullptr) {
        return;
    }
    ambienceSound->Channel().keep = 1;
    ambienceSound->SetLoops(0);
    ambienceSound->Set(NextAmbience, 0);
    ambienceSound->PlayAfter(gap, 0);
}

void KzStage470Room::NextAmbience(void* source, intptr_t) {
    KzStage470Room* room = Current();
    // A piece the room let go of (faded out for an offering) ends nothing.
    if (room == nullptr || (source != nullptr && source != room->ambienceSound)) {
        return;
    }
    room->ContinueAmbience();
}

uint32_t KzStage470Room::RestartAmbience(KzScriptAtom*) {
    if (KzStage470Room* room = Current()) {
        room->ContinueAmbience();
    }
    return kKzAtomDone;
}

// Disposes of the finished piece, then picks the next unless an offering or the dance holds the
// room. After 70163, for example, the row {70163, 70164, 13000} starts 70164 following a gap of 13
// seconds. An ambienceId of 0 matches no row and gives 70161 after 5 seconds.
void KzStage470Room::ContinueAmbience() {
    // With ambienceId 0 the piece has not come to its own end, so it is not deleted at once but
    // left to ReleaseSound below, which fades it.
    if (ambienceId != 0 && ambienceSound != nullptr) {
        Sound* ended = ambienceSound;
        ambienceSound = nullptr;
        ended->Set(nullptr, 0);
        delete ended;
    }
    // Once a counted offering has been made, offeringCount keeps the woods silent even between
    // scripts. EndDance sets it back to 0 before RestartAmbience comes here, so that order in the
    // dance's end matters.
    if (busyScript != nullptr || offeringCount > 0) {
        return;
    }
    int32_t next = 70161;
    int32_t gap = 5000;
    for (const iAmbience& row : kAmbience) {
        if (row.ended == ambienceId) {
            next = row.next;
            gap = row.gap;
        }
    }
    ReleaseSound(ambienceSound, 500);
    PlayAmbience(next, gap);
}

// The frame: the lights' trail and glow trails, the Dancer's sparks, and
// her glow, which follows her 3.0 above her feet.
void KzStage470Room::Update() {
    MoveTrail();
    EmitGlows();
    EmitSparks();
    KzCharacter* d = dancer;
    if (dancerEffect != nullptr && d != nullptr) {
        static_cast<KzParticleEffect*>(dancerEffect)->point = d->position.Add(KzVector{0.0, 0.0, 3.0});
    }
}

namespace {

// A light of the dance: a free-standing model, or none.
KzMobileObject* iLight(KzWorldObject* object) {
    return object != nullptr && object->type == kKzFreeModelType ? static_cast<KzMobileObject*>(object)
                                                                 : nullptr;
}

// Gives the frame's length in milliseconds, or 0 without a game or a positive frame time; the
// emitters then produce no particles.
int32_t iFrameMs(const KzRoomServices* services) {
    return services->game != nullptr && services->game->frameTime > 0 ? services->game->frameTime : 0;
}

} // namespace

const KzVector KzStage470Room::kLightColour[kLights] = {
    {0.35, 0.65, 0.55}, {0.68, 0.8, 0.13},  {0.98, 0.58, 0.25}, {0.28, 0.58, 0.95},
    {0.68, 0.15, 0.5},  {0.55, 0.35, 0.65}, {0.58, 0.58, 0.55},
};

// Lights 2-7 each go where the light before it was two frames ago.
void KzStage470Room::MoveTrail() {
    if (trailOn == 0) {
        return;
    }
    // Runs from the back so that each light's position is stored before the light is itself moved.
    // At k = 5 light 6 is moved and the position of light 5 stored; at k = 4 light 5 is moved.
    // Going upwards would store positions the trail had just written. Light 0 is never moved here
    // and leads by its own mover.
    for (int32_t k = kLights - 2; k >= 0; --k) {
        if (KzMobileObject* next = iLight(lights[k + 1])) {
            next->position = trailOlder[k];
        }
        trailOlder[k] = trailPrevious[k];
        if (KzMobileObject* light = iLight(lights[k])) {
            trailPrevious[k] = light->position;
        }
    }
}

void KzStage470Room::EmitGlows() {
    KzParticleSystem* particles = services->particles;
    // One particle for every full 10 ms keeps the density even at different frame rates: a frame
    // of 33 ms gives 3, and one under 10 ms gives none.
    const int32_t count = iFrameMs(services) / 10;
    if (particles == nullptr || count <= 0) {
        return;
    }
    for (int32_t k = 0; k < kLights; ++k) {
        KzMobileObject* light = iLight(lights[k]);
        if (glowOn[k] != 0 && light != nullptr) {
            particles->EmitTintedDrips(&light->position, &light->velocity, &kLightColour[k], count);
        }
    }
}

// The sparks rise and fall over the Dancer with the clock's seconds.
void KzStage470Room::EmitSparks() {
    KzCharacter* d = dancer;
    KzParticleSystem* particles = services->particles;
    if (sparkleOn == 0 || d == nullptr || particles == nullptr) {
        return;
    }
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // The double remainder keeps the result between 1 and 5 even for a negative second. At second
    // 37 the remainder is 2 and the sparks start 3.0 above her position; after 5.0 they drop back
    // to 1.0.
    const double lift = (second % 5 + 5) % 5 + 1;
    KzVector at = d->position;
    at.z += lift;
    particles->EmitRedDrips(&at, &d->velocity, 2 * iFrameMs(services) / 10);
}

void KzStage470Room::Burst(const KzVector& colour, double speed, int32_t count) {
    KzCharacter* d = dancer;
    if (d != nullptr && services->particles != nullptr) {
        services->particles->EmitBurst(&d->position, &colour, speed, count);
    }
}

// Events.

int32_t KzStage470Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t verb = event->verb;
    const int32_t spot = SpotOf(event->noun);
    if (type == KzQueryOf(kKzEventUseItem)) {
        const bool offering = verb == kCountingVerb || verb == 92 || verb == 93 || verb == 95 || verb == 139;
        // An offering is refused while a counted one or the dance is running, and for good once a
        // weapon has been raised here.
        if (!offering || spot < 0 || busyScript != nullptr || punished != 0) {
            return 1;
        }
        Offer(spot, event);
        return 0;
    }
    if (type == kKzEventQueryReach) {
        return verb == kCountingVerb ? 0 : 1;
    }
    // Noun 0 with an object id means an item lying in the room. Only the wood scores, and the
    // event still returns 1 so that the usual handling goes on.
    if (type == kKzEventAct && event->noun == 0 && event->itemObjectId >= 0) {
        KzWorldObject* object = services->FindRoomObject(event->itemObjectId);
        if (object != nullptr && object->type == kKzItemType &&
            static_cast<KzItemObject*>(object)->item == kWood && services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfMagicWood);
        }
        return 1;
    }
    if (type != kKzEventThrow && type != kKzEventAttack && type != kKzEventAct && type != kKzEventUseItem) {
        return 1;
    }
    KzInventoryItem* item =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (busyScript != nullptr || item == nullptr || spot < 0) {
        return 1;
    }
    if (type == kKzEventThrow) {
        // Only notes that a reply is due; OnMessage speaks it later and clears the mark, so
        // several throws before that message lead to one line.
        pendingMessage = 1;
        return 1;
    }
    const KzItemRecord* record =
        services->inventory != nullptr ? services->inventory->ItemInfo(item->item) : nullptr;
    if (record != nullptr && record->kind == kWeaponKind) {
        Punish(spot);
    }
    return 1;
}

void KzStage470Room::OnMessage(int32_t, void*) {
    if (pendingMessage != 0) {
        pendingMessage = 0;
        services->Say(roomTree, 25, 8, 2, nullptr, 0, nullptr, -1, nullptr);
    }
}

// An offering at a spot: the hero walks there and plays.
void KzStage470Room::Offer(int32_t spot, KzRoomEvent* event) {
    const bool counted = event->verb == kCountingVerb && offered[spot] == 0;
    // The capacity has to cover the offering and, on the seventh, the whole room script of the
    // dance as well.
    KzScript* script = NewScript(150);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (KzHero* h = Hero()) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, h, spot + 1, 0);
    }
    if (!counted) {
        AddRepeatedOffering(script, spot, event);
        script->Start();
        return;
    }
    offered[spot] = 1;
    // Set while the script is still being built, so that no second offering or weapon can slip in
    // before it starts. The call at the script's end clears it again.
    busyScript = script;
    AddCountedOffering(script, spot);
    ++offeringCount;
    if (offeringCount >= kSpots) {
        AddDance(script);
    }
    // Tells ContinueAmbience that no piece is current, so the chain will later begin with its
    // first piece and not carry on from where the offering broke in.
    script->AddSetInt(kKzAfterPrevious, 0, &ambienceId, 0);
    script->AddCall(kKzAfterPrevious, 0, [](KzScriptAtom*) -> uint32_t {
        if (KzStage470Room* room = Current()) {
            room->busyScript = nullptr;
        }
        return kKzAtomDone;
    });
    script->Start();
}

// Plays the pipes without a note or a change to the count. For the counting verb the hero holds
// his own item; for the others he is lent one, which must be released before kTakeBack removes it.
void KzStage470Room::AddRepeatedOffering(KzScript* script, int32_t spot, KzRoomEvent* event) {
    if (event->verb == 95) {
        // Changes the event itself, so the message below and whoever reads the event afterwards
        // see 93 as well.
        event->verb = 93;
    }
    const int32_t verb = event->verb;
    KzInventoryMgr* inventory = services->inventory;
    if (inventory != nullptr) {
        if (verb == kCountingVerb) {
            heldEntry = inventory->Find(kCountingItem, KzInventoryMgr::kHero);
        } else {
            inventory->Add(kLentItem, 1, KzInventoryMgr::kHero);
            heldEntry = inventory->Find(kLentItem, KzInventoryMgr::kHero);
        }
    }
    KzHero* h = Hero();
    AddCode(script, kKzAfterPrevious, 0, kHold);
    if (h != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, h, 53, 1);
    }
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 700, kPipes, 1.0, 100,
                         reinterpret_cast<void**>(&playSound));
    AddCode(script, kKzWithPrevious, 900, kHeroGlowOn);
    if (h != nullptr) {
        script->AddAnimate(kKzWithPrevious, 2000, h, 53, 2);
    }
    AddCode(script, kKzWithPrevious | kKzDetached, 0, kHeroGlowOff);
    script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, reinterpret_cast<void**>(&playSound), 0.0, 100);
    AddCode(script, kKzAfterPrevious, 0, kRelease);
    if (verb != kCountingVerb) {
        AddCode(script, kKzAfterPrevious, 0, kTakeBack);
    }
    script->AddSay(kKzAfterPrevious | kKzDetached, 0, roomTree, kSpotTable[spot].noun, verb, 0, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
}

// The first animation is the anchor: the detached steps at 900, 1200, 2400, 3400 and 4600 ms are
// timed from it without holding up the script, and the second animation follows at 4000 ms.
// heldEntry is looked up now, while kHold and kRelease use it only when the script gets there.
void KzStage470Room::AddCountedOffering(KzScript* script, int32_t spot) {
    KzInventoryMgr* inventory = services->inventory;
    heldEntry = inventory != nullptr ? inventory->Find(kCountingItem, KzInventoryMgr::kHero) : nullptr;
    // Only the first offering of a round has ambience to fade; from then on ContinueAmbience
    // starts no new piece until the dance is over.
    if (ambienceSound != nullptr && offeringCount == 0) {
        script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, reinterpret_cast<void**>(&ambienceSound), 0.0,
                             1000);
    }
    KzHero* h = Hero();
    KzGraphic* picture = spotPictures[spot];
    // The note depends on how many offerings have been made, not on the spot, so the melody comes
    // out in order whichever way the hero goes round. A count outside 0 to 6 falls back to the
    // first note.
    const int32_t note = kNotes[offeringCount >= 0 && offeringCount < kSpots ? offeringCount : 0];
    AddCode(script, kKzAfterPrevious, 0, kHold);
    if (h != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, h, 53, 1);
    } else {
        // Keeps the anchor in place when there is no hero, as the delays that follow are counted
        // from this step.
        script->AddNoOp(kKzAfterPrevious, 0);
    }
    AddCode(script, kKzWithPrevious | kKzDetached, 900, kHeroGlowOn);
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 1200, kPipes, 1.0, 100,
                         reinterpret_cast<void**>(&playSound));
    if (picture != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 2400, picture, 18);
    }
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 3400, note, 1.0, 0, nullptr);
    if (picture != nullptr) {
        script->SetFrameRange(kKzWithPrevious | kKzDetached, 4600, picture, 9, 15);
    }
    if (h != nullptr) {
        script->AddAnimate(kKzWithPrevious, 4000, h, 53, 2);
    } else {
        script->AddNoOp(kKzWithPrevious, 4000);
    }
    AddCode(script, kKzWithPrevious | kKzDetached, 0, kHeroGlowOff);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (picture != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 1000, picture, 1);
    }
    script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, reinterpret_cast<void**>(&playSound), 0.0, 100);
    AddCode(script, kKzWithPrevious, 200, kRelease);
    script->AddSay(kKzAfterPrevious, 100, roomTree, kSpotTable[spot].noun, kCountingVerb, 0, nullptr);
}

// A weapon raised at a spot: the woods strike the hero down.
void KzStage470Room::Punish(int32_t spot) {
    // These are the samples AddPunishmentLights plays as 60892 + k when the lights fly off; they
    // are asked for before the script is built.
    for (int32_t sound : {60892, 60893, 60894, 60895}) {
        services->GetSoundControl(sound);
    }
    KzScript* script = NewScript(40);
    if (script == nullptr) {
        return;
    }
    // No step of this script clears busyScript, so afterwards the ambience stays silent and a
    // second weapon is ignored for as long as the room lasts.
    busyScript = script;
    punished = 1;
    KzHero* h = Hero();
    script->AddBlockInput(kKzFromStart, 0);
    if (ambienceSound != nullptr) {
        script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, reinterpret_cast<void**>(&ambienceSound), 0.0,
                             3000);
    }
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 0, kPunishMusic, 1.0, -1,
                         reinterpret_cast<void**>(&punishMusic));
    AddPunishmentLights(script, spot);
    for (int32_t strike = 0; strike < 3; ++strike) {
        // Timed from the start and not from the step before, so the blows keep their 4 second beat
        // however long the hero's animations take.
        script->AddViewLightFadeScalar(kKzFromStart, 4000 + 4000 * strike, 2.0, 2);
        if (strike > 0) {
            AddCode(script, kKzAfterPrevious, 0, kPenalty);
        }
        if (h != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 0, h, 16, -1);
            script->AddAnimate(kKzWithPrevious, 1000, h, 19, -1);
            script->AddAnimate(kKzAfterPrevious, 500, h, 19, -1);
        }
    }
    script->AddViewLightFadeScalar(kKzFromStart, 16000, 10.0, 2);
    AddCode(script, kKzAfterPrevious, 0, kBigPenalty);
    if (h != nullptr) {
        script->AddAnimate(kKzAfterPrevious | kKzDetached, 0, h, 73, -1);
    }
    script->AddViewLightFadeScalar(kKzAfterPrevious, 500, 20.0, 2);
    if (h != nullptr) {
        script->AddStopAction(kKzAfterPrevious, 500, h);
        script->AddAnimate(kKzAfterPrevious, 0, h, 69, -1);
        script->AddAnimateModel(kKzAfterPrevious, 250, h, 1500, 0);
    }
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&punishMusic), 0.0, 2000);
    script->AddNoticeMessage(kKzAfterPrevious, 500, 58, 0, -1);
    script->Start();
}

// Handlers.

int32_t KzStage470Room::OnHeroEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage470Room* room = Current();
    if (room == nullptr || type != kKzEventAct) {
        return 1;
    }
    if (KzScript* script = room->NewScript(5)) {
        AddCode(script, kKzFromStart, 0, kDancerGlowOn);
        AddCode(script, kKzFromStart, 5000, kDancerGlowOff);
        script->Start();
    }
    return 0;
}

// Answers a type 1 event and the query for an act with two different lines; all other events
// return 1 and are left to the usual handling.
int32_t KzStage470Room::OnDancerEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage470Room* room = Current();
    if (room == nullptr || (type != 1 && type != KzQueryOf(kKzEventAct))) {
        return 1;
    }
    room->services->Say(room->roomTree, 28, type == 1 ? 1 : 4, 0, nullptr, 0, nullptr, -1, nullptr);
    return 0;
}

// Script codes.

uint32_t KzStage470Room::OnScriptStep(KzScriptAtom* atom) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    KzStage470Room* room = Current();
    if (room == nullptr || atom->code < kMarker || atom->code > kIdleAgain) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

void KzStage470Room::DeleteEffect(KzEffect*& effect) {
    delete effect;
    effect = nullptr;
}

// Called for an atom until it returns kKzAtomDone; only kGift ever asks to be run again. The hero,
// the Dancer and the services may be missing, so each case tests what it uses and is still done
// without it.
uint32_t KzStage470Room::RunCode(KzScriptAtom* atom) {
    KzHero* h = Hero();
    KzCharacter* d = dancer;
    KzInventoryMgr* inventory = services->inventory;
    switch (atom->code) {
    case kTrailOn:
        for (int32_t k = 0; k < kLights; ++k) {
            if (KzMobileObject* light = iLight(lights[k])) {
                // Fills both steps of the history with the present positions; otherwise the first
                // two frames would throw the lights to places left from an earlier trail.
                trailPrevious[k] = trailOlder[k] = light->position;
            }
        }
        trailOn = 1;
        break;
    case kTrailOff:
        trailOn = 0;
        break;
    case kSparkle: {
        struct iBurst {
            KzVector colour;
            double speed;
            int32_t count;
        };
        static const iBurst kBursts[] = {{{0.5, 0.5, 0.5}, 3.0, 300},
                                         {{0.4, 0.5, 0.6}, 5.0, 350},
                                         {{0.6, 0.5, 0.4}, 7.0, 400},
                                         {{1.0, 1.0, 1.0}, 10.0, 450}};
        for (const iBurst& b : kBursts) {
            Burst(b.colour, b.speed, b.count);
        }
        sparkleOn = 1;
        break;
    }
    case kFollowDancer:
        if (services->game != nullptr && d != nullptr) {
            services->game->focus = d;
        }
        break;
    case kFirstBlessing:
    case kFirstBlessing + 1:
    case kFirstBlessing + 2:
    case kFirstBlessing + 3: {
        // Numbers the four blessings from 1, each stronger than the last: the first bursts in grey
        // 0.6 at speed 1 with 100 particles, the fourth in 0.9 at speed 4 with 400. The hero turns
        // to the Dancer only on the first.
        const int32_t n = atom->code - kFirstBlessing + 1;
        if (n == 1 && h != nullptr && d != nullptr) {
            h->FaceTarget(d);
        }
        const double grey = 0.5 + 0.1 * n;
        Burst(KzVector{grey, grey, grey}, n, 100 * n);
        break;
    }
    case kDancerGlowOn:
        if (h != nullptr) {
            h->SetMotion(10);
        }
        // The test for null keeps a second call from losing the first effect. Update then moves
        // the effect's point with the Dancer, so the position given here is only the start.
        if (d != nullptr && dancerEffect == nullptr) {
            dancerEffect = services->CreateParticleEffectAt(
                KzParticleEffectSetup{&d->position, &kDancerGlow, 2.5, 0.0, 0.0, 1.0 / 3000.0});
        }
        break;
    case kDancerGlowOff:
        if (h != nullptr) {
            h->SetMotion(0);
        }
        DeleteEffect(dancerEffect);
        // Ends the sparks that kSparkle began, as they have no off code of their own.
        sparkleOn = 0;
        break;
    case kGift:
        // Holds the script at this step frame after frame until the gift's mover sets giftLanded
        // at the end of its fall, so the wood never appears before the gift is down.
        if (giftLanded == 0) {
            return kKzAtomRunning;
        }
        // The wood is the hero's once it lies at the Dancer's feet: a dance
        // cut short gives it on the next one.
        if (d != nullptr) {
            services->SendCreateItemAt(kWood, d, 0.0, 0, 1);
        }
        services->state.SetFlag(fGotWood, true);
        if (services->game != nullptr) {
            services->game->focus = h;
        }
        delete giftObject;
        giftObject = nullptr;
        break;
    case kHold:
        if (inventory != nullptr && heldEntry != nullptr) {
            inventory->Equip(heldEntry, 1);
        }
        break;
    case kRelease:
        if (inventory != nullptr && heldEntry != nullptr) {
            inventory->Unequip(heldEntry);
        }
        // Forgotten even when nothing could be unequipped, so that a later hold cannot use an
        // entry from an earlier offering.
        heldEntry = nullptr;
        break;
    case kTakeBack:
        if (inventory != nullptr) {
            inventory->Add(kLentItem, -1, KzInventoryMgr::kHero);
        }
        break;
    case kHeroGlowOn:
        if (heroEffect == nullptr) {
            heroEffect = services->CreateHeroEmitterEffect(kHeroGlow, 100000);
        }
        break;
    case kHeroGlowOff:
        DeleteEffect(heroEffect);
        break;
    case kPenalty:
        if (services->heroStats != nullptr) {
            services->heroStats->AddExperience(-100);
        }
        break;
    case kBigPenalty:
        if (services->heroStats != nullptr) {
            services->heroStats->AddExperience(-10000);
        }
        break;
    // Undoes what AddDance switched off: the hero's idle moves and area 5 of the view.
    case kIdleAgain:
        if (h != nullptr) {
            h->SetIdleTiming(7500);
        }
        services->SetViewAnimationFrame(5, 1);
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

KZ_SCENE_MODULE(KzStage470Room)
