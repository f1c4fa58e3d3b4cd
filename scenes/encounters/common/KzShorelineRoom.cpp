/*
 * Runs a shoreline arena whose details come from a design record: it picks the encounter, brings
 * the hero in from the sea or the map, and sends him off again. Init either spawns a fresh group
 * and plays the arrival or rebuilds the set from the saved ids, then starts the music in both
 * cases. Arrivals and departures are scripts; the room's own step codes come back through
 * OnScriptStep to RunCode, which pauses and resumes the monsters and moves the journey on. The
 * move-on step sets leftByExit, which Shutdown reads to decide whether to send its overland
 * message.
 */
#include "scenes/encounters/common/KzShorelineRoom.h"

#include "game/world/KzStateObject.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstring>

namespace {

constexpr int32_t kArenaMusic = 70101;
constexpr int32_t kDaySurf = 60012;
constexpr int32_t kNightSurf = 60014;
constexpr int32_t kSurfFade = 20000;
constexpr int32_t kLeavingFade = 2000;
constexpr int32_t kFightFade = 6000;
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;

constexpr int32_t kMap = 900;
constexpr int32_t kSeaRooms[] = {795, 805, 806};
constexpr int32_t kStateObjectOffset = 204; // rooms 760-762 keep their code in object room - 204
constexpr int32_t kBeachClass = 2;
constexpr int32_t kEntryListSize = 19;
constexpr uint32_t kMovesOnAtOnce = 16 | 32; // hero class bits that leave the first beach at once
constexpr int32_t kBasket = 101199;

constexpr int32_t fRiteFiveDone = 383;
constexpr int32_t fRiteFourDone = 387;
constexpr int32_t fGotBasket = 194;

constexpr int32_t kClimbOut = 56;
constexpr int32_t kVanish = 12;
constexpr int32_t kDepartMotion = 2;

KzShorelineRoom* gShoreline = nullptr;

} // namespace

KzShorelineRoom::KzShorelineRoom(KzRoomServices* services, const KzShorelineDesign& design)
    : KzRoom(services), design(design), encounter(services) {
    gShoreline = this;
}

// Null while gKzRoom is null, whatever gShoreline holds; the script and music callbacks test for
// this before they touch the room.
KzShorelineRoom* KzShorelineRoom::Current() {
    return gKzRoom != nullptr ? gShoreline : nullptr;
}

// The block holds the set's ids as they were when it was built or rebuilt
// (they change nowhere else), so that the block the game saves is the set's.
void KzShorelineRoom::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzShorelineRoom::Day() const {
    const double t = services->state.timeOfDay;
    return t > kDayStart && t < kDayEnd;
}

void KzShorelineRoom::Init(int32_t restored) {
    hero = services->game->hero;
    roomNumber = services->game->roomHost != nullptr ? services->game->roomHost->room : 0;
    roomTree = services->CreateMessageTree(design.roomFile);
    services->SetRoomMessages(roomTree, 0, nullptr, 0);
    leftByExit = 0;
    for (const int32_t sprite : design.sprites) {
        if (sprite != 0) {
            services->CreateSpriteEffect(sprite, 0.0, design.amplitude, 40.0, 0.0004);
        }
    }
    if (OtherRoom() && design.pillarEntry != 0) {
        CreatePillar();
    }
    // The flag is set to the opposite of what the hour calls for, so that the UpdateAmbience call
    // below sees a change and starts the first surf loop at once.
    dayAmbience = Day() ? 0 : 1;
    UpdateAmbience();
    if (restored == 0) {
        // Entry n starts out as n, meaning free; Spawn writes -1 over the ones it takes. The list
        // has 19 places, but only 0 to 17 are drawn for monsters.
        int32_t entries[kEntryListSize];
        for (int32_t i = 0; i < kEntryListSize; ++i) {
            entries[i] = i;
        }
        encounter.Spawn(entries, EncounterCode());
        encounter.SetWayPoint(design.wayPoint);
        Arrive();
        services->game->Autosave();
        if (OtherRoom()) {
            OfferItem();
        }
    } else {
        encounter.Restore(state.monsterIds);
    }
    // After a restore this also drops the saved ids that matched no monster, since their slots
    // read 0.
    std::memcpy(state.monsterIds, encounter.Ids(), sizeof state.monsterIds);
    services->StopAmbience(kLeavingFade);
    arenaMusic = services->CreateSound(kArenaMusic, 1);
    if (arenaMusic != nullptr) {
        arenaMusic->Channel().keep = 1;
        arenaMusic->SetLoop(-1);
        arenaMusic->Play();
    }
    if (services->combat != nullptr) {
        services->combat->musicHook = OnBattleMusicHook;
    }
    if (services->heroStats != nullptr && services->heroStats->IsPaladin() != 0) {
        encounter.Announce();
    }
}

// The first design looks at flag 387 in every game; the others look at 387 in a network game and
// at 383 otherwise.
bool KzShorelineRoom::PillarSunk() const {
    if (design.kind == KzShorelineDesign::kFirst) {
        return services->state.Flag(fRiteFourDone);
    }
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    return network ? services->state.Flag(fRiteFourDone) : services->state.Flag(fRiteFiveDone);
}

void KzShorelineRoom::CreatePillar() {
    const bool sunk = PillarSunk();
    pillar = services->CreateNpc(sunk ? 130 : 129, "Pillar", design.pillarEntry, nullptr);
    if (pillar != nullptr) {
        pillar->SetMessageTree(roomTree, static_cast<int16_t>(sunk ? 21 : 20));
    }
    double heading = 0.0;
    int32_t region = 0;
    services->GetEntryPoint(design.pillarEntry, &pillarPosition, &heading, &region);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(1, &pillarPosition);
    }
}

// The beaches fight what their state object holds; the other rooms meet a
// fresh group once a game day.
uint32_t KzShorelineRoom::EncounterCode() {
    if (roomNumber == design.roomFile) {
        KzWorldObject* object = services->FindRoomObject(roomNumber - kStateObjectOffset);
        // Without a state object of that number the code is 0, which decodes to three empty
        // groups, so the beach has no monsters. Room 760 looks for object 556.
        if (object == nullptr || object->type != kKzStateType) {
            return 0;
        }
        return static_cast<uint32_t>(static_cast<KzStateObject*>(object)->value);
    }
    // Rooms 765, 766 and 767 use stamps 0, 1 and 2; any other number is refused before it can
    // index the stored days.
    const int32_t stamp = roomNumber - 765;
    if (!OtherRoom() || stamp < 0 || stamp > 2) {
        return 0;
    }
    // A reference into the game state, so writing the day below marks the room as used. A second
    // fresh visit on the same day gets code 0 and meets no monsters.
    int32_t& lastDay = services->state.words1504[stamp];
    if (lastDay == services->state.day) {
        return 0;
    }
    lastDay = services->state.day;
    return static_cast<uint32_t>(services->PickOverlandEncounter(roomNumber, design.terrain, kBeachClass));
}

void KzShorelineRoom::OfferItem() {
    if (design.item == 0) {
        return;
    }
    // The basket is judged by its flag, so once taken it is not offered again even if the hero no
    // longer carries it. Any other item is judged by the inventory and is offered on each fresh
    // visit while it is not there.
    const bool had = design.item == kBasket ? services->state.Flag(fGotBasket)
                                            : services->inventory != nullptr &&
                                                  services->inventory->Find(design.item, 0) != nullptr;
    if (!had) {
        services->SendCreateItem(design.item, design.itemEntry, 1, 0);
    }
}

void KzShorelineRoom::Arrive() {
    if (hero == nullptr) {
        return;
    }
    const int32_t previous = services->game->previousRoom;
    bool fromSea = false;
    for (const int32_t room : kSeaRooms) {
        fromSea = fromSea || previous == room;
    }
    const bool first = design.kind == KzShorelineDesign::kFirst;
    // The number must cover the atoms added to the script: from the sea the second design adds 6
    // and the third 4, and a placement from the map is 1. A step added for either of those designs
    // needs its number raised too.
    const int32_t capacity = fromSea ? (first                                       ? 7
                                        : design.kind == KzShorelineDesign::kSecond ? 6
                                                                                    : 4)
                                     : (first ? 7 : 1);
    KzScript* script = services->CreateScript(capacity);
    if (script == nullptr) {
        return;
    }
    // Only the first design's arrival uses the room's own codes, the pause and the resume; without
    // the callback they would not reach RunCode.
    if (first) {
        script->SetCallback(OnScriptStep);
    }
    if (fromSea) {
        ArriveFromSea(script);
    } else {
        const int32_t entry = design.mapEntry + services->game->Random(design.mapSpread);
        script->AddPlaceAtEntry(kKzFromStart, 0, hero, entry, 0);
    }
    script->Start();
}

// Climbing out of the sea: the first beach pauses the monsters meanwhile;
// the others walk the hero on up the sand.
void KzShorelineRoom::ArriveFromSea(KzScript* script) {
    int32_t r = services->game->Random(design.seaSpread);
    // An out-of-range draw becomes 0, because r is used as an index into seaFrom and seaTo. The
    // first design instead adds it to a single entry number, so its entries are consecutive.
    r = r < 0 || r >= design.seaSpread ? 0 : r;
    switch (design.kind) {
    case KzShorelineDesign::kFirst:
        script->AddPlaceAtEntry(kKzFromStart, 0, hero, design.seaFrom[0] + r, 0);
        script->AddBlockInput(kKzAfterPrevious, 0);
        AddCode(script, kKzAfterPrevious, 0, PauseCode());
        script->AddAnimate(kKzAfterPrevious, 0, hero, kClimbOut, 2);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        AddCode(script, kKzAfterPrevious, 0, ResumeCode());
        break;
    case KzShorelineDesign::kSecond:
        script->AddBlockInput(kKzFromStart, 0);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, design.seaFrom[r], 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, kClimbOut, 1);
        script->AddAnimate(kKzWithPrevious, 1000, hero, kClimbOut, 2);
        script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, hero, design.seaTo[r]);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        break;
    case KzShorelineDesign::kThird:
        script->AddPlaceAtEntry(kKzFromStart, 0, hero, design.seaFrom[r], 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, kClimbOut, 1);
        script->AddAnimate(kKzWithPrevious, 500, hero, kClimbOut, 2);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 200, hero, design.seaTo[r]);
        break;
    }
}

void KzShorelineRoom::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t value) {
    script->AddAtom(cond, delay, code, KzScriptPtr(hero), KzScriptInt(value), {}, {}, {});
}

void KzShorelineRoom::Update() {
    UpdateAmbience();
}

void KzShorelineRoom::UpdateAmbience() {
    const bool day = Day();
    // A dayAmbience of 0 means the day loop is not the chosen one. By day with 0 the two sides
    // match and the day surf starts; the flag becomes 1 and later calls return here. At nightfall
    // the sides match again and the night surf takes over.
    if (day != (dayAmbience == 0)) {
        return;
    }
    FadeOut(ambience, kSurfFade);
    ambience = services->CreateSound(day ? kDaySurf : kNightSurf, 1);
    if (ambience != nullptr) {
        ambience->Channel().keep = 1;
        ambience->SetLoop(-1);
        ambience->SetVolume(0.0);
        ambience->Play();
        ambience->FadeTo(1.0, kSurfFade, 0);
    }
    // Turned even when no sound could be made, so a failed creation is not tried again at each
    // update but waits for the next change between day and night.
    dayAmbience = dayAmbience != 0 ? 0 : 1;
}

// A sound the room holds fades out and goes by itself.
void KzShorelineRoom::FadeOut(Sound*& sound, int32_t ms) {
    if (sound != nullptr) {
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, ms, 1);
        // Clearing the holder makes a second call do nothing, as when the battle hook has faded
        // the arena music and Shutdown comes to it later.
        sound = nullptr;
    }
}

// Measures from the hero to each entry point from firstExit to lastExit, both included. Entry
// points that GetEntryPoint fails to find are skipped, the lower number wins a tie, and 0 comes
// back with no hero or no entry found.
int32_t KzShorelineRoom::NearestExit() const {
    if (hero == nullptr) {
        return 0;
    }
    int32_t nearest = 0;
    double best = 9999999999.9;
    for (int32_t entry = design.firstExit; entry <= design.lastExit; ++entry) {
        KzVector at;
        double heading = 0.0;
        int32_t region = 0;
        if (services->GetEntryPoint(entry, &at, &heading, &region) != 0) {
            continue;
        }
        const double d = hero->DistanceToPoint(at);
        if (d < best) {
            best = d;
            nearest = entry;
        }
    }
    return nearest;
}

bool KzShorelineRoom::IsExit(int32_t noun) const {
    // Noun 0 is refused first, so a design with an unused exit slot of 0 does not turn events
    // without a noun into exits.
    return noun != 0 && (noun == design.exitNouns[0] || noun == design.exitNouns[1]);
}

// An act the room carries out itself returns 0; 1 leaves it to the engine, as the basket's branch
// does by setting its flag and still returning 1.
int32_t KzShorelineRoom::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (IsExit(noun)) {
            event->entryPoint = NearestExit();
        }
        return 1;
    case kKzEventAct:
        if (IsExit(noun)) {
            const int32_t classes = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
            // These classes skip the departure script, so this path leaves leftByExit at 0 and
            // Shutdown sends no message 4098. With no hero statistics the mask is 0 and the hero
            // departs by script.
            if (design.kind == KzShorelineDesign::kFirst &&
                (static_cast<uint32_t>(classes) & kMovesOnAtOnce) != 0) {
                services->SendOverlandMessage4096(0, 3);
            } else {
                Depart();
            }
            return 0;
        }
        if (noun != 0 && noun == design.mapNoun) {
            const KzRoomTarget map{kMap, 0, 0};
            services->RequestRoomChange(&map, 0);
            return 0;
        }
        if (noun != 0 && noun == design.walkOutNoun) {
            WalkOut();
            return 0;
        }
        // The basket lying on the sand: taking it is the engine's part.
        if (design.item == kBasket && !services->state.Flag(fGotBasket)) {
            const KzItemObject* basket = services->FindItemObject(kBasket);
            if (basket != nullptr && event->itemObjectId == basket->id) {
                services->state.SetFlag(fGotBasket, true);
            }
        }
        return 1;
    case kKzEventQueryReach:
        return IsExit(noun) || (noun != 0 && noun == design.reachNoun) ? 0 : 1;
    default:
        return 1;
    }
}

void KzShorelineRoom::Depart() {
    if (hero == nullptr) {
        return;
    }
    const bool first = design.kind == KzShorelineDesign::kFirst;
    // Room for the atoms below: the first and second designs add 12, the third 13 because of its
    // extra walk, which fills its script.
    KzScript* script = services->CreateScript(first                                       ? 13
                                              : design.kind == KzShorelineDesign::kSecond ? 14
                                                                                          : 13);
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnScriptStep);
    script->AddBlockInput(kKzFromStart, 0);
    // The monsters stay paused for the whole scene. The matching resume comes before the move-on
    // step, so their saved modes and motions are back before the journey message goes out.
    AddCode(script, kKzAfterPrevious, 0, PauseCode());
    AddCode(script, kKzAfterPrevious, 0, PartnerCode(), 1);
    if (first) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, NearestExit(), 0);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddAnimate(kKzAfterPrevious, 0, hero, kVanish, 1);
        AddCode(script, kKzWithPrevious, 2600, kSparkleCode);
        script->AddHideModel(kKzAfterPrevious, 600, hero);
        AddCode(script, kKzAfterPrevious, 1000, PartnerCode(), 0);
        AddCode(script, kKzAfterPrevious, 0, ResumeCode());
        AddCode(script, kKzAfterPrevious, 0, kMoveOnCode);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    } else {
        script->AddSetMotion(kKzAfterPrevious, 0, hero, kDepartMotion);
        if (design.kind == KzShorelineDesign::kThird) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, NearestExit(), 0);
        }
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddAnimate(kKzAfterPrevious, 0, hero, kVanish,
                           design.kind == KzShorelineDesign::kThird ? 3 : 2);
        AddCode(script, kKzWithPrevious, 1000, kSparkleCode);
        script->AddHideModel(kKzWithPrevious, 300, hero);
        AddCode(script, kKzAfterPrevious, 1000, PartnerCode(), 0);
        AddCode(script, kKzAfterPrevious, 0, ResumeCode());
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        AddCode(script, kKzAfterPrevious, 0, kMoveOnCode);
    }
    script->Start();
}

// The second beach's path inland: out to the map without moving the journey on.
void KzShorelineRoom::WalkOut() {
    // All 8 places are used. No move-on step is among them, so leftByExit stays 0; the room change
    // alone takes the hero to the map.
    KzScript* script = hero != nullptr ? services->CreateScript(8) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnScriptStep);
    script->AddBlockInput(kKzFromStart, 0);
    AddCode(script, kKzAfterPrevious, 0, PauseCode());
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, NearestExit(), 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, design.walkOutEntry);
    AddCode(script, kKzAfterPrevious, 0, ResumeCode());
    script->AddRoomChangeTo(kKzAfterPrevious, 0, KzRoomTarget{kMap, 0, 0}, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzShorelineRoom::OnScriptStep(KzScriptAtom* atom) {
    KzShorelineRoom* room = Current();
    // Codes outside the range from kSparkleCode to 106 are not the room's and run as ordinary
    // atoms, as does every atom when no shoreline room is current.
    if (room == nullptr || atom->code < kSparkleCode || atom->code > 106) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzShorelineRoom::RunCode(KzScriptAtom* atom) {
    const int32_t code = atom->code;
    if (code == kSparkleCode) {
        if (hero != nullptr && services->particles != nullptr) {
            const KzVector at = hero->position.Add(design.sparkleOffset);
            const KzVector colour{0.0, 0.5, 1.0};
            services->particles->EmitRisingSpray(&at, design.sparkles, &colour);
        }
    } else if (code == kMoveOnCode) {
        leftByExit = 1;
        services->SendOverlandMessage4096(OtherRoom() ? design.otherRoomKey : services->game->Random(3), 3);
    } else if (code == PartnerCode()) {
        if (auto* target = static_cast<KzCharacter*>(atom->target.p)) {
            target->SetGravityPartner(atom->value[0].i);
        }
    } else if (code == ResumeCode()) {
        encounter.Resume();
    } else if (code == PauseCode()) {
        encounter.Pause();
    } else {
        return atom->Execute();
    }
    return kKzAtomFinished;
}

void KzShorelineRoom::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (code == 0 && object != nullptr && object == hero) {
        const KzRoomTarget map{kMap, 0, 0};
        services->RequestRoomChange(&map, 0);
    }
}

// The fight's own track replaces the arena music, which is not started again
// after the fight.
void KzShorelineRoom::OnBattleMusicHook(int32_t phase, int32_t) {
    KzShorelineRoom* room = Current();
    if (room != nullptr && phase == 0) {
        FadeOut(room->arenaMusic, kFightFade);
    }
}

void KzShorelineRoom::Shutdown() {
    delete roomTree;
    roomTree = nullptr;
    KzCharacter* p = pillar;
    pillar = nullptr;
    delete p;
    // The same condition under which Init called CreatePillar, so the light point set there is
    // taken away again even if the character itself could not be created.
    if (OtherRoom() && design.pillarEntry != 0 && services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    FadeOut(ambience, kLeavingFade);
    encounter.DeleteAll();
    FadeOut(arenaMusic, kLeavingFade);
    // Another owner may have put its own hook here since Init; then it is left alone.
    if (services->combat != nullptr && services->combat->musicHook == OnBattleMusicHook) {
        services->combat->musicHook = nullptr;
    }
    // Set by the move-on step, so leaving through the map noun or the inland path sends nothing
    // here.
    if (leftByExit != 0) {
        services->SendOverlandMessage4098(roomNumber, services->game->pendingTarget.room);
    }
    if (design.kind == KzShorelineDesign::kSecond && services->interfaceMgr != nullptr) {
        services->interfaceMgr->DebugText("Exit room of 530.\n");
    }
}
