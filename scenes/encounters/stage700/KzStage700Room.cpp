/*
 * Runs one battle ground from entry to exit: it places the hero, pillar, creature and hives, fills
 * a table of up to five monsters and keeps the sounds going. Init sets everything up in a fixed
 * order, since each step reads what an earlier one left in mode, table, total or lastNoun. A new
 * visit decodes an encounter code into the table and spawns from it, while a restored one finds
 * the monsters again by ids saved in the game's state block. The engine then calls static hooks,
 * which reach the room through Current(). Deaths, the end of combat and Shutdown write the kill
 * count, ambush flag and day that shape the next visit.
 */
#include "scenes/encounters/stage700/KzStage700Room.h"

#include "game/world/KzStateObject.h"
#include "scenes/encounters/common/KzEncounterCode.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kRoomFile = 700;
constexpr int32_t kNameFile = 199;
constexpr int32_t kMusic = 70088;
constexpr int32_t kAmbience = 60511;
constexpr int32_t kNightLoop = 60249;
constexpr int32_t kDaySounds[] = {60506, 60507, 60508};
constexpr int32_t kNightSounds[] = {60509, 60510};
constexpr int32_t kHivesSound = 60214;
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;

constexpr int32_t kEastRoom = 704;
constexpr int32_t kWestRoom = 705;
// Room 700 reads object 524 and room 703 reads object 527.
constexpr int32_t kStateObjectOffset = 176;  // rooms 700-703 keep their code in object room - 176
constexpr uint32_t kAmbushCode = 0x328a514a; // two, two and one guards of kind 74
constexpr int32_t kGuard = 74;
constexpr int32_t kDragonling = 114;
constexpr int32_t kMonsterClass = 2; // KzCharacter::kind of every monster (heroes 0 and 1)

constexpr int32_t kStandingPillar = 129;
constexpr int32_t kSunkPillar = 130;
constexpr double kSunkDepth = 35.0;
constexpr int32_t kCreatureKind = 30;
constexpr int32_t kCreatureNoun = 8;
constexpr int32_t kHivesKind = 135;
constexpr int32_t kLyingDown = 0x8000;

// Monsters stand at entries 1 to 14 at most, so these fixed points lie beyond theirs.
constexpr int32_t kPillarEntry = 16;
constexpr int32_t kExitWalkEntry = 17;
constexpr int32_t kPillarWalkEntry = 18;
constexpr int32_t kSetPieceEntry = 19;
constexpr int32_t kExitNoun = 13;

// Announce asks for this verb with case 2 for a single monster and with case 0 for a text that
// takes the number.
constexpr int32_t kCountedVerb = 209;
constexpr int32_t kGatherAnimation = 56;
// Code of the room's own script atom: OnScriptStep catches it and hands out the wax instead of
// executing the atom.
constexpr int32_t kWaxCode = 110;
constexpr int32_t kWax = 101207;
constexpr int32_t kRingItem = 101177;
constexpr int16_t kRingVerb = 39;
constexpr int32_t kFightState = 8;
constexpr int32_t kWaitState = 4;

constexpr int32_t f704Pillar = 9;
constexpr int32_t fHadAmbush = 214;
constexpr int32_t fNaxosFree = 312;
constexpr int32_t fRiteOneDone = 395;
constexpr int32_t fRiteTwoDone = 412;
constexpr int32_t pfFireRing = 627;
constexpr int32_t pfPaladinBlood = 663;
constexpr int32_t pfStyxRing = 708;
constexpr int32_t pfWax = 720;

// Kinds 95 and 96 take the name noun of one and the message key of the
// other; the shoreline arenas name them the other way.
constexpr KzStage700Room::Kind kKinds[] = {
    {69, 34, 34, 34, 0},   {74, 45, 45, 82, 0},   {83, 49, 49, 84, 0},   {86, 53, 53, 77, 0},
    {89, 92, 92, 93, 600}, {91, 63, 63, 74, 605}, {92, 62, 62, 73, 0},   {94, 63, 63, 74, 0},
    {95, 67, 66, 71, 0},   {96, 66, 67, 70, 594}, {97, 65, 65, 78, 635}, {102, 69, 69, 87, 723},
    {114, 68, 68, 76, 0},
};

// The hero's first entry point by room (a random one of four from there).
int32_t iHeroEntry(int32_t room) {
    // iRandom(4) is added to this, so room 701 uses entries 18 to 21 and the default 20 to 23.
    switch (room) {
    case 701:
        return 18;
    case 702:
    case 705:
        return 21;
    case 703:
        return 19;
    default:
        return 20;
    }
}

// Random(n) kept within 0..n-1, whatever the generator gives.
int32_t iRandom(KzRoomServices* services, int32_t n) {
    // Results index the sound arrays and choose entry points, so an out-of-range value becomes 0
    // rather than being passed on.
    const int32_t r = services->game != nullptr ? services->game->Random(n) : 0;
    return r >= 0 && r < n ? r : 0;
}

// The combat mode a monster starts in: kinds 95, 96 and 114 get kFightState, any other kind
// kWaitState. SetUpMonster applies it to spawned and restored monsters alike.
int32_t iCombatState(int32_t kind) {
    return kind == 95 || kind == 96 || kind == kDragonling ? kFightState : kWaitState;
}

// Set by the constructor and read through Current(), because the static hooks are given no room
// pointer.
KzStage700Room* gStage700 = nullptr;

} // namespace

KzStage700Room::KzStage700Room(KzRoomServices* services) : KzRoom(services) {
    gStage700 = this;
}

// Gives nullptr while gKzRoom is null, so a hook that uses the result must test it first.
KzStage700Room* KzStage700Room::Current() {
    return gKzRoom != nullptr ? gStage700 : nullptr;
}

// Linear search of kKinds. An encounter code may name a kind that is not listed: such a monster is
// still created, but with an empty name, no message tree from here and no points.
const KzStage700Room::Kind* KzStage700Room::FindKind(int32_t kind) {
    const auto k =
        std::find_if(std::begin(kKinds), std::end(kKinds), [kind](const Kind& e) { return e.kind == kind; });
    return k != std::end(kKinds) ? k : nullptr;
}

// The monsters are not in this block. Their ids live in table1124 and their number in arena1184,
// both in the game's state.
void KzStage700Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Both bounds are exclusive: a time of exactly 23400 or 64800 still counts as night.
bool KzStage700Room::Day() const {
    const double t = services->state.timeOfDay;
    return t > kDayStart && t < kDayEnd;
}

// The order matters. SetUp clears the table and loads the message trees, CreateSetPieces decides
// mode, PickEncounter uses mode to choose the code and the entries, and Announce needs the total
// and lastNoun that spawning or restoring leaves behind.
void KzStage700Room::Init(int32_t restored) {
    SetUp();
    StartSounds();
    CreateSetPieces();
    if (restored != 0) {
        RestoreMonsters();
    } else {
        PlaceHero();
        PickEncounter();
    }
    Announce();
    services->game->Autosave();
}

// Resets the per-visit fields and loads both message trees, which the later steps of Init use for
// names and messages.
void KzStage700Room::SetUp() {
    mode = 0;
    total = 0;
    filled = 0;
    lastNoun = 0;
    pillar = nullptr;
    creature = nullptr;
    beeHives = nullptr;
    hero = services->game->hero;
    services->game->Autosave();
    roomNumber = services->game->roomHost != nullptr ? services->game->roomHost->room : 0;
    roomTree = services->CreateMessageTree(kRoomFile);
    nameTree = services->CreateMessageTree(kNameFile);
    // The room counts as safe until its ambush has been beaten.
    services->SetRoomMessages(roomTree, 2, nullptr, services->state.Flag(fHadAmbush) ? 0 : 1);
    // The hero shares the monsters' death hook, which is why OnMonsterDeath has to tell the two
    // apart.
    if (hero != nullptr) {
        hero->deathCallback = OnMonsterDeath;
    }
    for (Entry& e : table) {
        e = Entry{};
    }
}

// Starts the looping music silent and raises it to full volume over four seconds, starts the
// ambience loop, and schedules the first random sound. The pointers are kept so that Shutdown can
// fade them out.
void KzStage700Room::StartSounds() {
    services->StopAmbience(1000);
    music = services->CreateSound(kMusic, 1);
    if (music != nullptr) {
        music->SetLoop(-1);
        music->SetVolume(0.0);
        music->Channel().keep = 1;
        music->Play();
        music->FadeTo(1.0, 4000, 0);
    }
    ambience = services->CreateSound(kAmbience, 1);
    if (ambience != nullptr) {
        ambience->Channel().keep = 1;
        ambience->SetLoop(-1);
        ambience->Play();
    }
    NextAmbience();
    if (services->combat != nullptr) {
        services->combat->musicHook = OnBattleMusic;
    }
}

// One random sound of the day or the night, 30 to 60 s from now; its end
// picks the next.
void KzStage700Room::NextAmbience() {
    // The previous sound is disposed of before its pointer is overwritten. Day or night is judged
    // now, not when the sound plays, so a sound picked just before dusk may be heard after it.
    KzDeleteSound(randomSound);
    const bool day = Day();
    const int32_t sound =
        day ? kDaySounds[iRandom(services, static_cast<int32_t>(std::size(kDaySounds)))]
            : kNightSounds[iRandom(services, static_cast<int32_t>(std::size(kNightSounds)))];
    randomSound = services->CreateSound(sound, day ? 0 : 1);
    if (randomSound != nullptr) {
        randomSound->Channel().keep = 1;
        randomSound->Set(OnAmbienceDone, 0);
        // The delay runs from 30000 to 59999 ms.
        randomSound->PlayAfter(30000 + iRandom(services, 30000), 0);
    }
}

void KzStage700Room::OnAmbienceDone(void* sound, intptr_t) {
    KzStage700Room* room = Current();
    // A callback from a sound that randomSound no longer points at is ignored, so it cannot
    // replace the one now waiting.
    if (room != nullptr && room->randomSound == sound) {
        room->NextAmbience();
    }
}

// Creates the fixed objects of rooms 704 and 705 and decides mode: 0 for a picked encounter, 1 for
// the first ambush, 2 for the visit with the creature. In rooms 700 to 703 pillarKind stays 0 and
// no pillar is made.
void KzStage700Room::CreateSetPieces() {
    if (roomNumber == kWestRoom) {
        beeHives = services->CreateNpc(kHivesKind, "Bee Hives", kSetPieceEntry, OnHivesEvent);
        if (beeHives != nullptr) {
            beeHives->SetMessageTree(roomTree, 19);
        }
        pillarKind = services->state.Flag(fRiteTwoDone) ? kSunkPillar : kStandingPillar;
    } else if (roomNumber == kEastRoom) {
        pillarKind = kStandingPillar;
        const bool naxosFree = services->state.Flag(fNaxosFree);
        const bool riteOne = services->state.Flag(fRiteOneDone);
        // Either flag sinks the pillar and rules out mode 1, even if the ambush was never beaten.
        if (riteOne || naxosFree) {
            pillarKind = kSunkPillar;
            if (naxosFree && !riteOne && !services->state.Flag(f704Pillar)) {
                mode = 2;
                // Set as soon as the branch is entered, so a later visit finds the flag and gets
                // neither the creature nor this second ambush.
                services->state.SetFlag(f704Pillar, true);
                const char* name = nameTree != nullptr ? nameTree->GetText(kCreatureNoun, 4, 1, 1) : nullptr;
                creature =
                    services->CreateNpc(kCreatureKind, name != nullptr ? name : "", kSetPieceEntry, nullptr);
                if (creature != nullptr) {
                    creature->SetMotion(kLyingDown);
                    creature->SetMessageTree(roomTree, 32);
                }
            }
        } else if (!services->state.Flag(fHadAmbush)) {
            mode = 1;
        }
    }
    if (pillarKind != 0) {
        CreatePillar(pillarKind);
    }
}

// Makes the pillar refuse attacks and picks its messages by room and state: in room 704 key 3
// standing and 18 sunk, in room 705 key 30 standing and 31 sunk.
void KzStage700Room::CreatePillar(int32_t kind) {
    pillar = services->CreateNpc(kind, "Dragon Pillar", kPillarEntry, OnPillarEvent);
    const bool east = roomNumber == kEastRoom;
    if (pillar != nullptr) {
        pillar->attackCallback = RefuseAttack;
        if (kind == kSunkPillar) {
            // The sunk pillar uses the same entry point as the standing one and is lowered by 35
            // from there.
            pillar->position.z -= kSunkDepth;
        }
        pillar->SetMessageTree(
            roomTree, static_cast<int16_t>(kind == kSunkPillar ? (east ? 18 : 31) : (east ? 3 : 30)));
    }
    double heading = 0.0;
    int32_t region = 0;
    // GetEntryPoint returns 0 on success. The light point does not depend on the pillar having
    // been created, and lentPillarPoint records that Shutdown must withdraw it.
    if (services->GetEntryPoint(kPillarEntry, &pillarPoint, &heading, &region) == 0 &&
        services->spells != nullptr) {
        services->spells->SetLightPoints(1, &pillarPoint);
        lentPillarPoint = true;
    }
}

void KzStage700Room::PlaceHero() {
    if (hero == nullptr) {
        return;
    }
    const int32_t entry = iHeroEntry(roomNumber) + iRandom(services, 4);
    hero->PlaceAtEntryPoint(entry, 0);
}

// DayWord, KindWord and KillWord are the memory of rooms 704 and 705. They test the same rooms, so
// either all three give a pointer or all three give nullptr, which means the room remembers
// nothing.
int32_t* KzStage700Room::DayWord() {
    GameStateBlock& s = services->state;
    return roomNumber == kEastRoom ? &s.arena1188 : roomNumber == kWestRoom ? &s.arena1192 : nullptr;
}

int32_t* KzStage700Room::KindWord() {
    GameStateBlock& s = services->state;
    return roomNumber == kEastRoom ? &s.arena1196[0] : roomNumber == kWestRoom ? &s.arena1196[1] : nullptr;
}

int32_t* KzStage700Room::KillWord() {
    GameStateBlock& s = services->state;
    return roomNumber == kEastRoom ? &s.arena1196[2] : roomNumber == kWestRoom ? &s.arena1196[3] : nullptr;
}

// Finds the encounter code by room, lets a same-day return override it, then fills the table and
// spawns. The override comes last, so it also replaces the ambush code.
void KzStage700Room::PickEncounter() {
    uint32_t code = 0;
    if (roomNumber >= 700 && roomNumber <= 703) {
        KzWorldObject* object = services->FindRoomObject(roomNumber - kStateObjectOffset);
        // The type is checked before the cast. If the object is absent or of another type, code
        // stays 0.
        if (object != nullptr && object->type == kKzStateType) {
            code = static_cast<uint32_t>(static_cast<KzStateObject*>(object)->value);
        }
    } else if (roomNumber == kEastRoom) {
        code =
            mode != 0 ? kAmbushCode : static_cast<uint32_t>(services->PickOverlandEncounter(kEastRoom, 1, 1));
    } else if (roomNumber == kWestRoom) {
        code = static_cast<uint32_t>(services->PickOverlandEncounter(kWestRoom, 1, 1));
    }
    KzEncounterCode groups = KzEncounterCode::Decode(code, kTableSize);
    // A return on the same day meets the survivors of the kind fought there.
    // The saved words are the game's (a saved game may hold anything): the
    // kind must be one a code can name, and the count stays within 0..5.
    const int32_t* lastDay = DayWord();
    const int32_t* lastKind = KindWord();
    const int32_t* kills = KillWord();
    // Testing lastDay alone is enough, since the other two words exist for the same rooms. The day
    // compared is the one Shutdown wrote when the room was last left.
    if (lastDay != nullptr && *lastDay == services->state.day && *lastKind > 0 && *lastKind < 128) {
        // With 2 kills saved, 3 monsters return; with 7 saved, -2 is clamped to 0 and nobody does.
        // The subtraction is done in 64 bits because an extreme saved count would overflow 32.
        const int64_t left = int64_t{kTableSize} - *kills;
        groups.groups[0] = {*lastKind, static_cast<int32_t>(std::clamp<int64_t>(left, 0, kTableSize))};
        // The other two groups are emptied, so the table holds the remembered kind alone.
        groups.groups[1] = {kGuard, 0};
        groups.groups[2] = {kGuard, 0};
    }
    FillTable(groups);
    // SpawnMonsters appends ids at this count, so it must start from zero or ids of an earlier
    // fight would stay in front.
    services->state.arena1184 = 0;
    SpawnMonsters();
}

// Lays the groups out one monster per slot and stops at five: the ambush's two, two and one fill
// slots 0-1, 2-3 and 4. KindWord ends up with the kind of the last group that is not empty; if no
// group has a count, it keeps its old value.
void KzStage700Room::FillTable(const KzEncounterCode& code) {
    filled = 0;
    int32_t* kindWord = KindWord();
    for (const KzEncounterGroup& group : code.groups) {
        if (group.count <= 0) {
            continue;
        }
        if (kindWord != nullptr) {
            *kindWord = group.kind;
        }
        for (int32_t n = 0; n < group.count && filled < kTableSize; ++n) {
            table[filled].kind = group.kind;
            ++filled;
        }
    }
    total = filled;
}

void KzStage700Room::SpawnMonsters() {
    for (int32_t i = 0; i < kTableSize; ++i) {
        // An ambush uses entries 1 to 5 in order. Otherwise each slot has its own pair three
        // apart: slot 0 gets 1 or 2, slot 1 gets 4 or 5, slot 4 gets 13 or 14, so two monsters
        // never share an entry.
        table[i].entry = mode != 0 ? i + 1 : 1 + 3 * i + iRandom(services, 2);
    }
    GameStateBlock& s = services->state;
    for (int32_t i = 0; i < total && i < kTableSize; ++i) {
        const char* name = KindName(table[i].kind);
        KzMonster* monster = services->CreateMonster(table[i].kind, name, table[i].entry, OnMonsterEvent);
        if (monster == nullptr) {
            continue;
        }
        table[i].monster = monster;
        // Ids are packed without gaps: if slot 1 fails to spawn, the monster of slot 2 is saved at
        // index 1.
        if (s.arena1184 >= 0 && s.arena1184 < kTableSize) {
            s.table1124[s.arena1184] = monster->id;
            ++s.arena1184;
        }
        SetUpMonster(monster);
    }
}

// Shared by spawning and restoring, so a monster found again in a saved game gets the same hooks,
// combat mode and messages as a new one.
void KzStage700Room::SetUpMonster(KzMonster* monster) {
    monster->notifyHook = OnMonsterEvent;
    monster->deathCallback = OnMonsterDeath;
    monster->attackCallback = AcceptAttack;
    monster->SetCombatMode(iCombatState(monster->typeCode));
    const Kind* k = FindKind(monster->typeCode);
    if (k != nullptr) {
        monster->SetMessageTree(nameTree, k->messageKey);
    }
}

// A monster of the room by a saved id: a monster with statistics, not the
// hero, and not one an earlier entry holds already.
KzMonster* KzStage700Room::FindSavedMonster(int32_t id, int32_t upTo) const {
    KzWorldObject* object = id != 0 ? services->FindRoomObject(id) : nullptr;
    // The object's type is tested before it is treated as a character, and the character's kind
    // before it is treated as a monster, because the casts themselves check nothing.
    if (object == nullptr || object->type != kKzCharacterType ||
        object == static_cast<KzWorldObject*>(services->game->hero)) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    if (character->GetStats() == nullptr || character->kind != kMonsterClass) {
        return nullptr;
    }
    auto* monster = static_cast<KzMonster*>(character);
    // Refuses an id that appears twice; otherwise two slots would hold the same monster and
    // Shutdown would handle it twice.
    for (int32_t j = 0; j < upTo; ++j) {
        if (table[j].monster == monster) {
            return nullptr;
        }
    }
    return monster;
}

// Rebuilds the table from the saved ids. An id that fails the checks is zeroed and its slot stays
// empty, so code that walks the table must accept a null monster.
void KzStage700Room::RestoreMonsters() {
    GameStateBlock& s = services->state;
    // The count and ids come from a saved game: at most the table's five.
    s.arena1184 = std::clamp(s.arena1184, 0, kTableSize);
    total = s.arena1184;
    for (int32_t i = 0; i < total; ++i) {
        KzMonster* monster = FindSavedMonster(s.table1124[i], i);
        if (monster == nullptr) {
            s.table1124[i] = 0;
            continue;
        }
        table[i].monster = monster;
        table[i].kind = monster->typeCode;
        SetUpMonster(monster);
        // Called for its side effect: it sets lastNoun, without which Announce would stay silent
        // after a restore.
        KindName(monster->typeCode);
        monster->SetProperty13(100.0);
    }
    filled = total;
}

// Returns the display name, or an empty string but never nullptr, and remembers the noun in
// lastNoun. With mixed kinds, the last one named is the one Announce uses.
const char* KzStage700Room::KindName(int32_t kind) {
    const Kind* k = FindKind(kind);
    if (k == nullptr || nameTree == nullptr) {
        return "";
    }
    lastNoun = k->nameNoun;
    const char* text = nameTree->GetText(k->nameNoun, 4, 1, 1);
    return text != nullptr ? text : "";
}

// Tells a paladin, and no other hero, what waits here. Room 704 stays silent until its ambush has
// been beaten, so the first ambush is not given away.
void KzStage700Room::Announce() {
    KzHeroStats* stats = services->heroStats;
    if (stats == nullptr || stats->IsPaladin() == 0 || lastNoun == 0 || nameTree == nullptr ||
        (roomNumber == kEastRoom && !services->state.Flag(fHadAmbush))) {
        return;
    }
    if (total == 1) {
        services->ShowMessageText2(nameTree, lastNoun, kCountedVerb, 2, 1);
        return;
    }
    if (total < 1) {
        return;
    }
    const char* text = nameTree->GetText(lastNoun, kCountedVerb, 0, 1);
    if (text == nullptr || services->interfaceMgr == nullptr) {
        return;
    }
    // FormatInt puts total into the text; the buffer's size is passed along to bound the result.
    char line[256] = {};
    services->FormatInt(text, line, sizeof line, total);
    services->interfaceMgr->ShowCaption(line, KzVector{1.0, 1.0, 1.0});
}

// Starts the night loop once per night and ends it by day. nightSoundArmed is set by day and
// cleared when the loop is started, so later updates of the same night do not start another.
void KzStage700Room::Update() {
    if (Day()) {
        if (nightSound != nullptr) {
            nightSound->Channel().keep = 0;
            nightSound->FadeTo(0.0, 3000, 1);
            nightSound = nullptr;
        }
        nightSoundArmed = 1;
        return;
    }
    const int32_t motion = hero != nullptr ? hero->motion.motion : 0;
    // While the hero's motion is 1, 3 or 5 the start is put off and the flag stays armed, so a
    // later update tries again.
    if (nightSoundArmed != 1 || motion == 1 || motion == 3 || motion == 5) {
        return;
    }
    nightSoundArmed = 0;
    nightSound = services->CreateSound(kNightLoop, 1);
    if (nightSound != nullptr) {
        // Held while the room points at it (a sound let go of is deleted at
        // its end); let go of by day and in Shutdown.
        nightSound->Channel().keep = 1;
        nightSound->SetLoop(-1);
        nightSound->SetVolume(0.0);
        nightSound->Play();
        nightSound->FadeTo(1.0, 6000, 0);
    }
}

// The music is faded to silence but not let go of: the pointer stays valid for Shutdown.
void KzStage700Room::OnCombatStart() {
    services->StopAmbience(1000);
    if (music != nullptr) {
        music->FadeTo(0.0, 3000, 0);
    }
}

// Marks the ambush of room 704 as beaten once no monster in the table has health above 0. One
// survivor is enough to leave the flag unset; empty slots and monsters without statistics do not
// count as survivors.
void KzStage700Room::OnCombatEnd(int32_t) {
    if (roomNumber != kEastRoom) {
        return;
    }
    for (const Entry& e : table) {
        const KzMonster* m = e.monster;
        const KzStats* stats = m != nullptr ? const_cast<KzMonster*>(m)->GetStats() : nullptr;
        if (stats != nullptr && stats->value[KzStats::kHealth] > 0) {
            return;
        }
    }
    services->state.SetFlag(fHadAmbush, true);
}

// For the query that precedes an action on noun 13, fills in the entry point to walk to; other
// events pass unchanged.
int32_t KzStage700Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (type == kKzEventQueryReach) {
        return 0; // an action may start from any distance
    }
    if (type == KzQueryOf(kKzEventAct) && event != nullptr && event->noun == kExitNoun) {
        event->entryPoint = kExitWalkEntry;
    }
    return 1;
}

// Handles verb 39 used on a dragonling whose health is exactly 0; anything else returns 1
// untouched. ScoreFlag acts as a gate: when it gives 0, the event ends before the inventory
// changes.
int32_t KzStage700Room::OnMonsterEvent(KzCharacter* monster, int32_t type, KzRoomEvent* event) {
    KzStage700Room* room = Current();
    if (room == nullptr || monster == nullptr || event == nullptr || type != kKzEventUseItem ||
        event->verb != kRingVerb || monster->typeCode != kDragonling) {
        return 1;
    }
    const KzStats* stats = monster->GetStats();
    KzHeroStats* hero = room->services->heroStats;
    if (stats == nullptr || stats->value[KzStats::kHealth] != 0 || hero == nullptr) {
        return 1;
    }
    if (hero->ScoreFlag(pfFireRing) == 0) {
        return 0;
    }
    // Both flags must be set before the selected item is taken away and kRingItem given.
    if (!room->services->state.Flag(pfPaladinBlood) || !room->services->state.Flag(pfStyxRing)) {
        return 1;
    }
    KzInventoryMgr* inventory = room->services->inventory;
    KzInterfaceMgr* ui = room->services->interfaceMgr;
    if (inventory != nullptr) {
        const KzInventoryItem* used = ui != nullptr ? ui->SelectedItem() : nullptr;
        if (used != nullptr) {
            inventory->Add(used->item, -1, KzInventoryMgr::kHero);
        }
        inventory->Add(kRingItem, 1, KzInventoryMgr::kHero);
    }
    return 0;
}

// Switches a dead monster to its dead messages, scores its kind's points flag and counts the kill.
// The hero comes through here too and is left out of both steps.
int32_t KzStage700Room::OnMonsterDeath(KzCharacter* character) {
    KzStage700Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    if (const Kind* k = FindKind(character->typeCode); k != nullptr && character != room->hero) {
        character->SetMessageTree(room->nameTree, k->deadKey);
        if (k->pointsFlag != 0 && room->services->heroStats != nullptr) {
            room->services->heroStats->ScoreFlag(k->pointsFlag);
        }
    }
    if (character != room->hero) {
        // KillWord is nullptr in rooms 700 to 703, so kills there are not counted. The INT_MAX
        // test keeps the increment from overflowing.
        if (int32_t* kills = room->KillWord(); kills != nullptr && *kills < INT_MAX) {
            ++*kills;
        }
    }
    return 1;
}

// Answers the query before an action with the place to walk to, entry 18, and returns 0 when an
// item is used on the pillar.
int32_t KzStage700Room::OnPillarEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    if (type == KzQueryOf(kKzEventAct)) {
        if (event != nullptr) {
            event->entryPoint = kPillarWalkEntry;
        }
        return 1;
    }
    return type == kKzEventUseItem ? 0 : 1;
}

int32_t KzStage700Room::OnHivesEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage700Room* room = Current();
    if (type == kKzEventAct) {
        if (room != nullptr) {
            room->GatherWax();
        }
        return 0;
    }
    return type == kKzEventAttack || type == kKzEventUseItem ? 0 : 1;
}

// Plays the gathering as a script: input is blocked first, the hero animates, then the sound and
// the wax atom run together, and input is unblocked last. Without a hero or a script nothing
// happens, so input is never left blocked.
void KzStage700Room::GatherWax() {
    KzScript* script = hero != nullptr ? services->CreateScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnScriptStep);
    script->AddBlockInput(kKzFromStart, 10);
    script->AddAnimate(kKzAfterPrevious, 10, hero, kGatherAnimation, 0);
    script->AddAnimate(kKzAfterPrevious, 10, hero, kGatherAnimation, 2);
    script->AddPlaySound(kKzAfterPrevious, 0, kHivesSound, 1.0, 0, nullptr);
    script->AddAtom(kKzWithPrevious, 0, kWaxCode, KzScriptPtr(hero), KzScriptInt(0), {}, {}, {});
    script->AddSay(kKzAfterPrevious | kKzDetached, 0, roomTree, 19, 4, 0, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
}

// Sees the atoms of the script built by GatherWax. Those with another code must be passed to
// Execute, or the animations and the input unblocking would not run.
uint32_t KzStage700Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage700Room* room = Current();
    if (room == nullptr || atom->code != kWaxCode) {
        return atom->Execute();
    }
    if (room->services->inventory != nullptr) {
        room->services->inventory->Add(kWax, 1, KzInventoryMgr::kHero);
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfWax);
    }
    return kKzAtomFinished;
}

// Undoes Init: objects that were given the message trees are deleted first and the trees last.
// Hooks on the hero and the combat are cleared only if they are still this room's.
void KzStage700Room::Shutdown() {
    for (KzObjectRef<KzCharacter>* piece : {&pillar, &creature, &beeHives}) {
        // The pointer is copied out and the reference cleared before the delete, so the room holds
        // no reference to an object being destroyed.
        KzCharacter* p = *piece;
        *piece = nullptr;
        delete p;
    }
    for (int32_t i = 0; i < total && i < kTableSize; ++i) {
        KzMonster* m = table[i].monster;
        table[i].monster = nullptr;
        delete m;
    }
    if (hero != nullptr && hero->deathCallback == OnMonsterDeath) {
        hero->deathCallback = nullptr;
    }
    if (lentPillarPoint && services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    lentPillarPoint = false;
    // The callback is removed first, so fading out the random sound cannot make OnAmbienceDone
    // schedule another. Dropping keep lets each sound be deleted at its end, so the pointer is
    // cleared as well.
    for (auto [sound, ms] :
         {std::pair{&music, 2000}, {&ambience, 1000}, {&randomSound, 500}, {&nightSound, 500}}) {
        if (*sound != nullptr) {
            (*sound)->Set(nullptr, 0);
            (*sound)->Channel().keep = 0;
            (*sound)->FadeTo(0.0, ms, 1);
            *sound = nullptr;
        }
    }
    if (services->combat != nullptr && services->combat->musicHook == OnBattleMusic) {
        services->combat->musicHook = nullptr;
    }
    // Written on leaving, because PickEncounter on entry still needs the day of the visit before.
    // A stay that runs into a new day is remembered under the new one.
    if (int32_t* lastDay = DayWord()) {
        *lastDay = services->state.day;
    }
    delete roomTree;
    roomTree = nullptr;
    delete nameTree;
    nameTree = nullptr;
}

KZ_SCENE_MODULE(KzStage700Room)
