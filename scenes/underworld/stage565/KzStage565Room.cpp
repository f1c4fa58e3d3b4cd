/*
 * Runs a two-level room in which the hero starts on a ledge and has three ways down: the rope
 * (Climb), the ferryman's crossing (OnCrossingReply) and the floating spell (OnHeroAttack, then
 * BeginGlide and Glide). Init works out where the hero stands, then hangs static callbacks on the
 * hero, Cerberus and the spirits; most of these reach the room again through Current(). The words
 * heroBelow and heroAtEdge in the saved state decide which of the ways is open and how HandleEvent
 * answers. The longer actions are scripts that block input at their start, so each has to reach
 * the step that gives it back. Shutdown takes the hooks off again and frees what Init made.
 */
#include "scenes/underworld/stage565/KzStage565Room.h"

#include "game/world/KzProximityTrigger.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzUnderworldHalls.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int32_t kRoomFile = 565;
// The hall's text file is loaded here too, because the warnings, the climb and the crossing speak
// lines out of it under kHallLines.
constexpr int32_t kHallFile = 560;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fBribeCerberus = 93;
constexpr int32_t fDefeatedCerberus = 112;
constexpr int32_t fDoneHades = 115;
constexpr int32_t pfGhostie = 630;
constexpr int32_t pfStyxWater = 709;

// Rooms.
constexpr int32_t kIsland = 550;
constexpr int32_t kHall = 560;

// Nouns and lines.
constexpr int16_t kSkulls = 3;
constexpr int16_t kFloorNoun = 14;
constexpr int16_t kFerryman = 15;
constexpr int16_t kBones = 22;
constexpr int16_t kRockA = 23;
constexpr int16_t kRockB = 24;
constexpr int16_t kRoomLines = 28;
// The same number as kRockA, but the two never meet: this one is looked up in tree560, while
// kRockA is compared with the nouns of this room's events.
constexpr int16_t kHallLines = 23;

// Items and the spell.
constexpr int32_t kRope = 101157;
constexpr int32_t kLine = 101155;
constexpr int32_t kFloatSpell = 101512;
constexpr int32_t kFloatSkill = 84;
// Spell items count from here, and PrepareSpell takes the index: 101512 - 101500 = 12 for the
// floating spell.
constexpr int32_t kFirstSpell = 101500;

// Entry points.
constexpr int32_t kEdgeEntry = 10;
constexpr int32_t kFloorEntry = 14;
constexpr int32_t kFootEntry = 15;
constexpr int32_t kGlideTarget = 33;
constexpr int32_t kGlideStart = 34;

constexpr int32_t kCerberusId = 227;
constexpr int32_t kCerberusProperty = 59;
constexpr int32_t kLieDown = 285;
constexpr int32_t kCrossingRegions[] = {657, 658, 659};

// Tells the two levels apart when Init looks at the hero's height. The rope's landing place at
// -34.42 lies below it, while the last climb step at -12.0 still lies above.
constexpr double kBelowHeight = -20.0;
// Shared by the trigger in OnViewChanged and the test in AtEdge, so that both agree on what counts
// as the edge.
constexpr double kEdgeRadius = 12.0;
constexpr double kWarnDistance = 15.0;
// Stands in for the distance of an empty slot or a spirit of another kind. It has to stay above
// kWarnDistance, or Warn would speak with nobody near.
constexpr double kFarAway = 99.0;
constexpr KzVector kTint{0.8, 0.5, 0.4};

// The climb: where the rope is thrown, where it holds once the hero hangs on
// it, and the heights he lets himself down through.
constexpr KzVector kRopeThrown{201.53, -37.99, -34.42};
constexpr KzVector kRopeHeld{201.6, -38.99, -5.06};
// Climb runs through these in order, one interpolation for each height, so they must keep falling.
constexpr double kClimbSteps[] = {-7.0, -8.0, -9.0, -10.0, -11.0, -12.0};
constexpr int32_t kLetDownMs = 1000;
// The height is given in tenths. The let-down ends at kRopeThrown.z, -34.42, which is past -32.0;
// a throwing point above -32.0 would leave Climb's script waiting with input blocked.
constexpr intptr_t kLandedWord = -320; // below -32.0

// Script codes of the room.
enum Code : int32_t {
    // These codes mean something only to OnScriptStep, so atoms that carry them belong in scripts
    // made by NewScript, which sets that callback.
    kCrossed = 110,
    kRopeTaut = 111,
};

// Ids run from 217 to 226 for the ten slots. The hall's six spirits end at 216 and Cerberus is
// 227, so the range cannot grow at either end without a clash.
constexpr int32_t kFirstSpirit = 217;
// Matched by slot with the columns of kRows: slot 7 in the first row is a spirit of kind 83 at
// entry point 25.
constexpr int32_t kEntries[KzStage565Room::kSpirits] = {23, 26, 27, 30, 24, 28, 29, 25, 31, 32};

// The spirits' kinds by the difficulty's row, in slot order.
constexpr int32_t kRows[][KzStage565Room::kSpirits] = {
    {84, 84, 84, 84, 84, 84, 84, 83, 85, 85},
    {84, 84, 84, 84, 83, 83, 83, 85, 85, 85},
    {83, 83, 83, 83, 85, 85, 85, 85, 85, 85},
};

// The row of a difficulty (0-100 in the game state; anything else is
// clamped to it first). A network game always has the hardest.
int32_t RowOf(int32_t difficulty, bool network) {
    // For a single player 33 gives row 0, 34 and 66 give row 1, and 67 gives row 2. A value of 150
    // is cut to 100 and also lands in row 2, so the result can always index kRows.
    const int32_t d = std::clamp(difficulty, 0, 100);
    return network ? 2 : (d < 34 ? 0 : (d < 67 ? 1 : 2));
}

// A kind's name noun (file 199), translucency, property 12 and message key.
struct KindRow {
    int32_t kind;
    int32_t name;
    bool translucent;
    int32_t property;
    int32_t key;
};
constexpr KindRow kKinds[] = {
    {84, 50, false, 76, 25},
    {83, 49, true, 77, 26},
    {85, 51, true, 79, 27},
};
// The table is searched by kind and is not in numeric order. The pointer returned is into the
// constant table, so it stays valid; a kind that is not listed gives null, which the callers test
// for.
const KindRow* KindOf(int32_t kind) {
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// The clusters of light: entry point and size (hundredths); spread 0.5.
struct Cluster {
    int32_t entry;
    int32_t size;
};
constexpr int32_t kClusterModel = 822;
constexpr int32_t kClusterSpread = 50;
constexpr Cluster kClusterTable[KzStage565Room::kClusters] = {{17, 1400}, {18, 1200}, {19, 1200}, {22, 1000}};
constexpr KzVector kClusterColour{50.0, 1.0, 50.0};

constexpr KzRoomTableEntry kRoomTable[] = {{11, kFloorNoun}};

// An entry point of the room (the services answer 0 when they found it).
bool EntryPoint(KzRoomServices* services, int32_t entry, KzVector& position, double& heading,
                int32_t& region) {
    // Turns the service's 0 for success into true, so callers can use it directly as a condition.
    return services->GetEntryPoint(entry, &position, &heading, &region) == 0;
}

// Gives null for an object outside the three spirit kinds. A restored id that now belongs to
// something else therefore leaves its slot empty.
KzMonster* Spirit(KzWorldObject* object) {
    return KzAsMonsterOfKinds(object, {83, 84, 85});
}

// The kind is compared before the cast because static_cast itself checks nothing.
KzMonster* AsMonster(KzCharacter* character) {
    return character != nullptr && character->kind == kKzMonsterCharacterKind
               ? static_cast<KzMonster*>(character)
               : nullptr;
}

bool IsClimbItem(int32_t item) {
    return item == kRope || item == kLine;
}

} // namespace

// Clears the global only while it still points here, so a room that has already taken over is left
// alone. Callbacks that arrive later get null from Current() and do nothing with the room.
KzStage565Room::~KzStage565Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked: the result is meaningful only while the current room is of this class.
KzStage565Room* KzStage565Room::Current() {
    return static_cast<KzStage565Room*>(gKzRoom);
}

// Hands out the address of the live member, not a copy, so a write through it changes the room at
// once. Init brings restored words back to 0 or 1 for this reason.
void KzStage565Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage565Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Scripts that use the room's own codes come from here. The glide's scripts call CreateScript
// directly, since they hold none of those codes. Null is passed on for the caller to test.
KzScript* KzStage565Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// The cave's dim red light on a model.
void KzStage565Room::Tint(KzCharacter* object) const {
    // The tint scales the factors the model has now, so a second call would start from whatever
    // the first one left there. A null object or one without a model is passed over.
    if (KzSceneModel* model = object != nullptr ? object->SceneModel() : nullptr) {
        model->SetLightColours(model->ambientFactor.MultiplyComponents(kTint),
                               model->diffuseFactor.MultiplyComponents(kTint), 1);
    }
}

void KzStage565Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    cerberus = nullptr;
    // A glide is not resumed: after a restore the hero is simply wherever his saved position puts
    // him.
    levitateState = kIdle;
    tree565 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree565, static_cast<int32_t>(std::size(kRoomTable)), kRoomTable, 0);
    tree199 = services->CreateMessageTree(kNameFile);
    tree560 = services->CreateMessageTree(kHallFile);
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
    }
    if (restored == 0) {
        // A fresh visit clears the words but keeps the reserved one. It also rearms both warnings,
        // whereas a restore keeps them as they were, so a warning already given is not repeated
        // after a load.
        state = KzStage565State{state.reserved, 0, 0, 0, 0, 0, 0};
        services->StartAmbience(7, 8000, 8000);
    } else {
        // A saved block's words are yes or no.
        for (int32_t* word : {&state.heroBelow, &state.heroAtEdge, &state.warnedKind84, &state.warnedKind85,
                              &state.crossing, &state.inCombat}) {
            *word = *word != 0 ? 1 : 0;
        }
        services->StartAmbience(state.inCombat != 0 ? 17 : 7, 8000, 8000);
    }
    // Where the hero stands decides the ledge's words, not what a saved
    // block claims; and no crossing runs on after a load (its script is not
    // saved), so a saved one would leave the hero unable to die for good.
    state.heroBelow = hero != nullptr && hero->position.z < kBelowHeight ? 1 : 0;
    // AtEdge ignores height, so a hero standing below the ledge could pass it. That is why
    // heroBelow is worked out first and rules the edge out.
    state.heroAtEdge = state.heroBelow == 0 && AtEdge() ? 1 : 0;
    state.crossing = 0;
    const GameStateBlock& s = services->state;
    const int32_t previous = services->game != nullptr ? services->game->previousRoom : -1;
    // Spoken only on a fresh entry from the hall, with neither of the two flags set; a restored
    // game stays silent.
    if (restored == 0 && previous == kHall && !s.Flag(fDoneHades) && !s.Flag(pfStyxWater)) {
        Say(tree565, kRoomLines, 8, 5);
    }
    Tint(hero);
    if (hero != nullptr) {
        hero->deathCallback = OnHeroDied;
        hero->attackCallback = OnHeroAttack;
    }
    // Needs the hero looked up above, since he is handed over as the target.
    SetUpCerberus();
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    // Comes after the message trees are made: the spirits take their names from tree199 and their
    // messages from tree565.
    PlaceSpirits(restored, network);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    if (services->game != nullptr) {
        services->game->Autosave();
    }
    // The clusters are made on every Init, restored or not, and Shutdown deletes them. An entry
    // point that yields no object leaves a null in its slot.
    for (int32_t k = 0; k < kClusters; ++k) {
        const Cluster& c = kClusterTable[k];
        clusters[k] = services->CreateClusterObjectAt(c.entry, 0, 0, c.size, kClusterSpread, kClusterModel);
        if (KzSceneModel* model = clusters[k] != nullptr ? clusters[k]->SceneModel() : nullptr) {
            model->SetLightColours(kClusterColour, KzVector{0.0, 0.0, 0.0}, 1);
        }
    }
}

// Cerberus, unless he has been beaten or bribed up on the island: he
// cannot be hurt and goes for the hero.
void KzStage565Room::SetUpCerberus() {
    const GameStateBlock& s = services->state;
    // Either flag is enough. The reference stays null, as Init set it, so HoldGuards and Shutdown
    // pass Cerberus over.
    if (s.Flag(fDefeatedCerberus) || s.Flag(fBribeCerberus)) {
        services->SendDeleteObject(kCerberusId, 0);
        return;
    }
    KzMonster* monster = AsMonster(KzFindRoomCharacter(services, kCerberusId));
    cerberus = monster;
    if (monster == nullptr) {
        return;
    }
    monster->SetProperty12(kCerberusProperty);
    // Shutdown takes this hook off again, and does so only if it is still this one.
    monster->attackCallback = OnCerberusHit;
    monster->SetTarget(hero);
}

// The ten spirits: made for a single player's fresh visit, looked up by id
// after a restore, and in a network game found in the world (where they
// stay), the player who leads the room making those not there yet.
void KzStage565Room::PlaceSpirits(int32_t restored, bool network) {
    const int32_t row = RowOf(services->state.difficulty, network);
    const bool leads = network && KzLeadsHall(services, hero, kRoomFile);
    deleteMonstersOnExit = network ? 0 : 1;
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        monsterKind[slot] = kRows[row][slot];
        // Every slot starts out dead and TakeSpirit marks it living. A spirit that was not found,
        // or in a network game has not arrived yet, is therefore left out of the crossing's
        // script. This loop has to finish before the next one begins filling slots.
        monsterDead[slot] = 1;
    }
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        // Slot 4 has id 221 and entry point 24. The id depends on the slot alone, which is how a
        // restore finds the same spirit again.
        const int32_t id = kFirstSpirit + slot;
        const KindRow* kind = KindOf(monsterKind[slot]);
        const char* name =
            tree199 != nullptr && kind != nullptr ? tree199->GetText(kind->name, 4, 1, 1) : nullptr;
        KzMonster* spirit = nullptr;
        if (network) {
            spirit = Spirit(KzNetworkSpirit(services, leads, id, monsterKind[slot], name, kEntries[slot]));
        } else if (restored == 0) {
            spirit = services->FindOrCreateMonster(
                KzMonsterSetup{id, monsterKind[slot], name != nullptr ? name : "", kEntries[slot], nullptr});
        } else {
            spirit = Spirit(services->FindRoomObject(id));
        }
        // Called with null too, when nothing was found or made; TakeSpirit turns that away.
        TakeSpirit(slot, spirit);
    }
}

// A spirit into its slot (once), prepared, tinted and given the death hook.
void KzStage565Room::TakeSpirit(int32_t slot, KzCharacter* spirit) {
    // The last test makes the call repeatable: a spirit already in its slot is not prepared or
    // tinted a second time.
    if (slot < 0 || slot >= kSpirits || spirit == nullptr || spirits[slot].Get() == spirit) {
        return;
    }
    // The reference must be stored before PrepareSpirit, which reads the spirit back out of the
    // slot.
    spirits[slot] = spirit;
    monsterDead[slot] = 0;
    PrepareSpirit(slot);
    Tint(spirit);
    spirit->deathCallback = OnMonsterDied;
}

// A spirit of a network game made by the message of the player who leads
// the room comes after the entry: it takes its slot then.
void KzStage565Room::OnNetCharacterCreated(KzCharacter* character) {
    // The slot is worked out from the spirit's id, and the kind is tested as well, so other
    // characters made in the room are ignored.
    if (const int32_t slot = KzSpiritSlot(character, kFirstSpirit, kSpirits);
        slot >= 0 && Spirit(character)) {
        TakeSpirit(slot, character);
    }
}

// A spirit is prepared by the kind it is (a saved game's may differ from
// the row's).
void KzStage565Room::PrepareSpirit(int32_t slot) {
    // The lookup uses typeCode and not monsterKind, so look, property and messages fit the actual
    // spirit even where the row says otherwise. Kind 84 is the one that stays opaque and skips the
    // state reset.
    KzMonster* spirit = Spirit(spirits[slot].Get());
    const KindRow* kind = spirit != nullptr ? KindOf(spirit->typeCode) : nullptr;
    if (kind == nullptr) {
        return;
    }
    if (kind->translucent) {
        if (KzSceneModel* model = spirit->SceneModel()) {
            model->SetTranslucency(0.5);
        }
        services->ResetObjectState(spirit);
    }
    spirit->SetProperty12(kind->property);
    spirit->SetMessageTree(tree565, kind->key);
}

void KzStage565Room::OnCombatStart() {
    KzUnderworldFight(services, state.inCombat, true);
}

void KzStage565Room::OnCombatEnd(int32_t) {
    KzUnderworldFight(services, state.inCombat, false);
}

// The ledge's edge: a trigger round entry point 10 (horizontal); a view
// shown again replaces it.
void KzStage565Room::OnViewChanged(int32_t) {
    // The old trigger goes first, and the pointer is cleared so that edge is null if there is no
    // host or the entry point is not found.
    delete edge;
    edge = nullptr;
    KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
    KzVector point{};
    double heading = 0.0;
    int32_t region = -1;
    if (host != nullptr && EntryPoint(services, kEdgeEntry, point, heading, region)) {
        edge = host->AddProximityTrigger(OnEdgeTrigger, &point, kEdgeRadius, 1);
    }
}

bool KzStage565Room::AtEdge() const {
    KzVector point{};
    double heading = 0.0;
    int32_t region = -1;
    if (hero == nullptr || !EntryPoint(services, kEdgeEntry, point, heading, region)) {
        return false;
    }
    // Squares are compared, which saves the root. With an offset of (6, 10) the sum is 136, within
    // 144, so the hero is at the edge; with (9, 9) it is 162 and he is not.
    const double dx = hero->position.x - point.x;
    const double dy = hero->position.y - point.y;
    return dx * dx + dy * dy <= kEdgeRadius * kEdgeRadius;
}

void KzStage565Room::OnEdgeTrigger(KzProximityTrigger* trigger, int32_t inside) {
    KzStage565Room* room = Current();
    // A call from a trigger that has since been replaced is ignored.
    if (room == nullptr || trigger != room->edge) {
        return;
    }
    // A hero who has gone down never counts as at the edge, even when he passes within the
    // trigger's circle, which takes no account of height.
    room->state.heroAtEdge = inside != 0 && room->state.heroBelow == 0 ? 1 : 0;
}

void KzStage565Room::Update() {
    // kStarting lasts a single update: it switches the spell's effect off and falls back to kIdle
    // while OnHeroAttack's script walks the hero to the start. That script then writes kBegin,
    // BeginGlide moves on to kGliding, and Glide ends in kIdle.
    switch (levitateState) {
    case kStarting:
        if (hero != nullptr) {
            hero->SetSpellEffect(kFloatSpell, 0);
        }
        levitateState = kIdle;
        break;
    case kBegin:
        BeginGlide();
        break;
    case kGliding:
        Glide();
        break;
    default:
        break;
    }
    // Asked on every update, but each kind speaks once, as its word stays set. Kind 83 has no
    // warning.
    Warn(84, state.warnedKind84, 12);
    Warn(85, state.warnedKind85, 13);
}

// The glide: straight down to the target's height below the hero, and
// across to the target.
void KzStage565Room::BeginGlide() {
    double heading = 0.0;
    int32_t region = -1;
    KzScript* script = hero != nullptr ? services->CreateScript(3) : nullptr;
    // When the script is missing the entry point is not looked up; when the entry point is missing
    // the script exists but was never started, so it is deleted here. Deleting null is harmless.
    if (script == nullptr || !EntryPoint(services, levitateEntry, levitateTarget, heading, region)) {
        // No way down: the hero is let go where he stands.
        delete script;
        if (hero != nullptr) {
            hero->SetSpellEffect(kFloatSpell, 0);
        }
        levitateState = kIdle;
        return;
    }
    const KzVector p = hero->position;
    // q lies under the hero at the target's height, which splits the way into a vertical part and
    // a level one. From (0, 0, 10) to (30, 40, 0), down is (0, 0, -10) and across is (30, 40, 0),
    // 50 long. That gives a sink velocity of (0, 0, -0.005), a glide velocity of (0.006, 0.008, 0)
    // and a duration of 500.
    const KzVector q{p.x, p.y, levitateTarget.z};
    const KzVector down = q.Subtract(p);
    const KzVector across = levitateTarget.Subtract(q);
    const double downLength = std::sqrt(down.x * down.x + down.y * down.y + down.z * down.z);
    const double acrossLength = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
    // A length of zero would divide by zero, so a hero already at that height or over that spot
    // gets a zero velocity.
    sinkVelocity = downLength > 0.0 ? down.Multiply(0.005 / downLength) : KzVector{};
    glideVelocity = acrossLength > 0.0 ? across.Multiply(0.01 / acrossLength) : KzVector{};
    glideDuration = 10.0 * acrossLength;
    glideElapsed = 0.0;
    sinkElapsed = 0.0;
    nextMark = 2000.0;
    // The hero's region is cleared while he is in the air, and Glide's closing script updates it
    // once he has landed.
    script->AddClearRegion(kKzFromStart, 0, hero);
    script->AddSetMotion(kKzAfterPrevious, 0, hero, 9);
    script->Start();
    hero->SetSpellEffect(kFloatSpell, 1);
    levitateState = kGliding;
}

void KzStage565Room::Glide() {
    if (hero == nullptr) {
        levitateState = kIdle;
        return;
    }
    // Without a game, or with a negative frame time, the step is zero and the hero hangs still for
    // that frame instead of moving backwards.
    const double dt = services->game != nullptr ? std::max(services->game->frameTimeD, 0.0) : 0.0;
    // The level part comes first and the sinking after it. While he sinks, x and y are pinned to
    // the target, so only the height still changes.
    if (glideElapsed <= glideDuration) {
        hero->position = hero->position.Add(glideVelocity.Multiply(dt));
    } else if (hero->position.z > levitateTarget.z) {
        hero->position = hero->position.Add(sinkVelocity.Multiply(dt));
        hero->position.x = levitateTarget.x;
        hero->position.y = levitateTarget.y;
    }
    glideElapsed += dt;
    sinkElapsed += dt;
    // The marks fall at 2000, 4000 and so on, at most one in a frame.
    if (sinkElapsed > nextMark) {
        nextMark += 2000.0;
        if (services->heroStats != nullptr) {
            // The spell's upkeep: its known value asked again (by its index).
            services->heroStats->PrepareSpell(kFloatSpell - kFirstSpell, nullptr, 1);
        }
    }
    // Both parts must be over. A hero who began at or below the target's height has no sinking to
    // do and finishes as soon as the level part ends.
    if (glideElapsed <= glideDuration || hero->position.z > levitateTarget.z) {
        return;
    }
    // The last step may carry him past the target's height, so he is set exactly on it before his
    // region is updated.
    hero->position = levitateTarget;
    if (KzScript* script = services->CreateScript(6)) {
        script->AddNoOp(kKzFromStart, 0);
        script->AddSetMotion(kKzAfterPrevious, 0, hero, 0);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        // Gives back the hold that OnHeroAttack's script took with -1; the input blocked there is
        // released in the next step. The two scripts form a pair, so a change to one has to be
        // matched in the other.
        script->AddHoldRoom(kKzAfterPrevious, 0, 1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    hero->SetSpellEffect(kFloatSpell, 0);
    levitateState = kIdle;
}

// A warning, once a visit, when a spirit of the kind comes near.
void KzStage565Room::Warn(int32_t kind, int32_t& warned, int32_t condition) {
    if (warned != 0 || hero == nullptr) {
        return;
    }
    // Starts at 99, so with no spirit of the kind present the test below fails. A nearest distance
    // of 14.9 sets off the warning, while exactly 15 does not.
    double nearest = kFarAway;
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        KzCharacter* spirit = monsterKind[slot] == kind ? spirits[slot].Get() : nullptr;
        nearest = std::min(nearest, spirit != nullptr ? services->ObjectDistance(hero, spirit) : kFarAway);
    }
    if (nearest < kWarnDistance) {
        // The caller's state word is set through the reference, which stops the next update from
        // speaking again.
        warned = 1;
        Say(tree560, kHallLines, 8, condition);
    }
}

void KzStage565Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != hero) {
        return;
    }
    static constexpr KzRoomTarget kWays[] = {{kIsland, 0, 2}, {kHall, 0, 0}, {kHall, 0, 1}};
    // The code is the index: 0 leads to the island at entry 2, while 1 and 2 lead to the hall at
    // entries 0 and 1. Other codes are ignored.
    if (code >= 0 && code < static_cast<int32_t>(std::size(kWays))) {
        services->RequestRoomChange(&kWays[code], 0);
    }
}

int32_t KzStage565Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool below = state.heroBelow != 0;
    if (type == kKzEventQueryReach &&
        (noun == kFloorNoun || noun == kFerryman || noun == kRockA || noun == kRockB)) {
        return 0;
    }
    // Fills in where the hero goes to act. From the ledge the four nouns listed use entry point
    // 10, and from below the others use 14. In the two remaining cases the event keeps its own
    // entry point.
    if (type == KzQueryOf(kKzEventAct)) {
        const bool upper = noun == kSkulls || noun == kFloorNoun || noun == kFerryman || noun == kBones;
        if (upper && !below) {
            event->entryPoint = kEdgeEntry;
        } else if (!upper && below) {
            event->entryPoint = kFloorEntry;
        }
        return 1;
    }
    if (type == kKzEventAct && noun == kFerryman) {
        // Once the hero is down there is no crossing left to offer, so the event is passed on with
        // 1.
        if (below) {
            return 1;
        }
        if (state.heroAtEdge == 0) {
            Say(tree560, kHallLines, 8, 8);
            return 0;
        }
        // A page that is still open is not opened a second time. The hook goes on before the
        // conversation starts, so that OnCrossingReply hears the first choice.
        if (!KzPageIsOpen(services, page)) {
            page = services->CreateConversationPage(tree565, 1, 120042, 120045);
            if (page != nullptr) {
                page->hook = OnCrossingReply;
                services->StartConversation(page, kFerryman, 4, 0);
            }
        }
        return 0;
    }
    const KzInventoryItem* selected =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    // With the rope or the line selected the event is always answered with 0, even on a noun that
    // gets no reaction here. Only the two rocks, used from above, start the climb.
    if (type == kKzEventUseItem && selected != nullptr && IsClimbItem(selected->item)) {
        if (noun == kRockA || noun == kRockB) {
            if (below) {
                Say(tree565, kRoomLines, 8, 4);
            } else {
                Climb();
            }
        } else if (noun == kFloorNoun && below) {
            Say(tree565, kRoomLines, 8, 4);
        }
        return 0;
    }
    return 1;
}

// The climb down the rope from the ledge's foot of the rocks (entry point
// 15). The region map has no free fall: after the hero's last step down
// the rope he is let down along it to where it was thrown, so that the wait
// for his landing height ends (without it the hero would hang held for
// ever).
void KzStage565Room::Climb() {
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kFootEntry, 1);
    script->AddSay(kKzAfterPrevious, 0, tree560, kHallLines, 8, 5, nullptr);
    script->AddAnimate(kKzWithPrevious, 500, hero, 56, -1);
    script->Projectile(kKzAfterPrevious, 500, kRopeThrown, 0, 3.0);
    // Not an engine action: OnScriptStep catches this code and draws the line anew, from the hero
    // to where it holds above.
    script->AddAtom(kKzAfterPrevious, 100, kRopeTaut, {}, {}, {}, {}, {});
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
    // The first height starts at once and each later one after a delay of 100.
    for (size_t k = 0; k < std::size(kClimbSteps); ++k) {
        script->AddAtom(kKzWithPrevious, k == 0 ? 0 : 100, kKzActInterpolateHeight, KzScriptInt(0),
                        KzScriptDouble(kClimbSteps[k]), KzScriptPtr(hero), KzScriptInt(0), KzScriptInt(0));
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, 37, 1);
    // The script writes straight into the hero's position. Both coordinates and the height below
    // run over the same 1000 ms, so he slides along the rope to its foot instead of dropping
    // beside it.
    script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &hero->position.x, kRopeThrown.x, 0, kLetDownMs);
    script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &hero->position.y, kRopeThrown.y, 0, kLetDownMs);
    script->AddAtom(kKzWithPrevious, 0, kKzActInterpolateHeight, KzScriptInt(1),
                    KzScriptDouble(kRopeThrown.z), KzScriptPtr(hero), KzScriptInt(0),
                    KzScriptInt(kLetDownMs));
    script->AddAnimate(kKzOnHeightCrossed, kLandedWord, hero, 0, -1);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 1000, hero, 39, -1);
    script->AddEndLineEffect(kKzAfterPrevious, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSay(kKzAfterPrevious, 0, tree560, kHallLines, 8, 6, nullptr);
    script->Start();
    // Set as the script starts, not when the hero lands. Using the rope again then gets a spoken
    // line instead of a second climb, and the edge trigger can no longer mark him as at the edge.
    state.heroBelow = 1;
    state.heroAtEdge = 0;
}

// The crossing's hold on every living spirit and on Cerberus: stopped, then
// lying down (or, the second time, stopped again).
void KzStage565Room::HoldGuards(KzScript* script) {
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        // Both tests are needed: a slot can be marked dead while its reference still holds the
        // spirit, and a reference can be empty although no death was reported.
        if (monsterDead[slot] == 0 && spirits[slot].Get() != nullptr) {
            script->AddStopAction(kKzWithPrevious, 0, spirits[slot].Get());
            script->AddCommand(kKzWithPrevious, 0, spirits[slot].Get(), kLieDown, nullptr);
        }
    }
    if (KzCharacter* dog = cerberus.Get()) {
        script->AddStopAction(kKzWithPrevious, 0, dog);
        script->AddCommand(kKzWithPrevious, 0, dog, kLieDown, nullptr);
    }
}

int32_t KzStage565Room::OnCrossingReply(KzConversationHookArgs* args, int32_t reason) {
    KzStage565Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    // The page must be forgotten when the talk ends, or HandleEvent and Shutdown would go on using
    // the old pointer.
    if (reason == kKzTalkEnds) {
        room->page = nullptr;
        return 1;
    }
    // Just one reply starts the crossing: noun 15, verb 4, condition 3. A crossing already under
    // way turns a second one down.
    if (reason != kKzTalkChosen || args->noun != kFerryman || args->verb != 4 || args->condition != 3 ||
        room->state.crossing != 0 || room->hero == nullptr) {
        return 1;
    }
    // With all ten spirits and Cerberus alive the steps below come to 44 calls, so 50 leaves
    // little to spare. More spirits or more steps need a larger capacity.
    KzScript* script = room->NewScript(50);
    if (script == nullptr) {
        return 1;
    }
    // Set before the script starts, so OnHeroDied already shields the hero on the first step. The
    // kCrossed atom at the script's end clears it.
    room->state.crossing = 1;
    script->AddBlockInput(kKzFromStart, 0);
    room->HoldGuards(script);
    // The regions are opened before the walk, which leads through to entry point 15, and blocked
    // again behind the hero once he is across.
    for (int32_t region : kCrossingRegions) {
        script->AddUnblockRegion(kKzWithPrevious, 0, region);
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, room->hero, kFootEntry);
    script->AddAnimate(kKzAfterPrevious, 0, room->hero, 8, 3);
    for (int32_t region : kCrossingRegions) {
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, region);
    }
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        if (room->monsterDead[slot] == 0 && room->spirits[slot].Get() != nullptr) {
            script->AddStopAction(kKzAfterPrevious, 0, room->spirits[slot].Get());
        }
    }
    if (KzCharacter* dog = room->cerberus.Get()) {
        script->AddStopAction(kKzAfterPrevious, 0, dog);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddAtom(kKzAfterPrevious, 0, kCrossed, {}, {}, {}, {}, {});
    script->Start();
    return 1;
}

uint32_t KzStage565Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage565Room* room = Current();
    if (room == nullptr || (atom->code != kCrossed && atom->code != kRopeTaut)) {
        // Ordinary atoms run as usual. So do the room's own if the room is gone, since there is
        // then nothing to act on.
        return atom->Execute();
    }
    KzHero* hero = room->hero;
    if (atom->code == kRopeTaut) {
        // The line now runs from the hero's hand to where it holds above.
        if (room->services->spells != nullptr && hero != nullptr) {
            // Starts 3.5 above the hero's position and ends at the fixed point kRopeHeld.
            room->services->spells->SendCastStart(hero->position.Add({0.0, 0.0, 3.5}), kRopeHeld, 0, 3.0);
        }
        return kKzAtomDone;
    }
    const KzStats* stats = hero != nullptr ? hero->GetStats() : nullptr;
    // A living hero is now down and the shield is lifted. With no health left, OnHeroDied is
    // called while crossing is still 1, which is what makes it show the notice; clearing the word
    // first would make it return 1 without one.
    if (stats != nullptr && stats->value[KzStats::kHealth] != 0) {
        room->state.heroBelow = 1;
        room->state.heroAtEdge = 0;
        room->state.crossing = 0;
        room->Say(room->tree560, kHallLines, 8, 9);
    } else {
        OnHeroDied(hero);
    }
    return kKzAtomDone;
}

// The floating descent: the spell cast on the hero at the edge, by a hero
// skilled enough, carries him down to entry point 33.
int32_t KzStage565Room::OnHeroAttack(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    KzStage565Room* room = Current();
    // All of these must hold for the room to take the spell over and return 0; otherwise 1 lets it
    // go on. The skill limit is inclusive: 84 is enough, 83 is not. With heroBelow set further
    // down, a second cast during the walk is refused although levitateState is back at kIdle.
    if (room == nullptr || attack == nullptr || attack->kind != kKzAttackSpell ||
        attack->item != kFloatSpell || room->state.heroAtEdge != 1 || room->state.heroBelow != 0 ||
        room->hero == nullptr || room->levitateState != kIdle || room->services->heroStats == nullptr ||
        room->services->heroStats->GetStat19() < kFloatSkill) {
        return 1;
    }
    KzScript* script = room->services->CreateScript(6);
    if (script == nullptr) {
        return 1;
    }
    room->levitateEntry = kGlideTarget;
    room->levitateState = kStarting;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddHoldRoom(kKzAfterPrevious, 0, -1);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, room->hero, kGlideStart, 0);
    // The script writes through this pointer when the walk is done, so the room must outlive it.
    // The value kBegin is what the next Update picks up.
    script->AddSetInt(kKzAfterPrevious, 0, &room->levitateState, kBegin);
    script->Start();
    room->state.heroBelow = 1;
    room->state.heroAtEdge = 0;
    return 0;
}

// While crossing, the hero cannot die: the notice is shown instead.
int32_t KzStage565Room::OnHeroDied(KzCharacter*) {
    KzStage565Room* room = Current();
    // Returning 1 lets the death take its course; returning 0 holds it back.
    if (room == nullptr || room->state.crossing != 1) {
        return 1;
    }
    room->services->ShowNoticeMessage(80, 0, 0);
    return 0;
}

int32_t KzStage565Room::OnHeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage565Room* room = Current();
    if (room == nullptr || event == nullptr || type != kKzEventUseItem ||
        (event->verb != 124 && event->verb != 125)) {
        // Just the item verbs 124 and 125 are answered here, with a spoken line and 0.
        return 1;
    }
    room->Say(room->tree565, kRoomLines, 8, 6);
    return 0;
}

int32_t KzStage565Room::OnMonsterDied(KzCharacter* character) {
    KzStage565Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfGhostie);
    }
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        if (character != nullptr && room->spirits[slot].Get() == character) {
            // From here on the crossing's script leaves this spirit out. The score above is asked
            // for on each death, whether or not the character is found in a slot.
            room->monsterDead[slot] = 1;
        }
    }
    return 1;
}

// Cerberus cannot be hurt.
int32_t KzStage565Room::OnCerberusHit(KzCharacter*, KzAttackRecord* attack, int32_t* value) {
    // Both the attack's strength and the value passed along are zeroed, each only if it was given.
    // No room is needed, so this works without Current().
    if (attack != nullptr) {
        attack->strength = 0;
    }
    if (value != nullptr) {
        *value = 0;
    }
    return 0;
}

void KzStage565Room::Shutdown() {
    if (KzPageIsOpen(services, page)) {
        // The hook comes off first, so that ending the conversation does not call back into a room
        // that is being taken down.
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    delete edge;
    edge = nullptr;
    if (hero != nullptr) {
        // Each hook is cleared only if it is still this room's own, so one set by somebody else in
        // the meantime survives.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->deathCallback == OnHeroDied) {
            hero->deathCallback = nullptr;
        }
        if (hero->attackCallback == OnHeroAttack) {
            hero->attackCallback = nullptr;
        }
        // Leaving in the middle of a glide would otherwise keep the spell's effect on the hero in
        // the next room.
        if (levitateState != kIdle) {
            hero->SetSpellEffect(kFloatSpell, 0);
        }
    }
    levitateState = kIdle;
    // Cerberus stays in the world: his hook would point into the module.
    if (KzCharacter* dog = cerberus.Get(); dog != nullptr && dog->attackCallback == OnCerberusHit) {
        dog->attackCallback = nullptr;
    }
    cerberus = nullptr;
    KzDeleteClusters(clusters);
    // The flag is 0 in a network game, where the spirits stay for the other players.
    KzLetGoOfSpirits(spirits, deleteMonstersOnExit);
    const KzGame* game = services->game;
    const int32_t next = game != nullptr ? game->pendingTarget.room : -1;
    // The two neighbouring rooms keep the ambience running. For another target, or -1 when there
    // is no game, it is stopped.
    if (next != kHall && next != kIsland) {
        services->StopAmbience(5000);
    }
    // The trees go last, after the conversation page built on tree565 has been ended.
    delete tree565;
    tree565 = nullptr;
    delete tree560;
    tree560 = nullptr;
    delete tree199;
    tree199 = nullptr;
}

KZ_SCENE_MODULE(KzStage565Room)
