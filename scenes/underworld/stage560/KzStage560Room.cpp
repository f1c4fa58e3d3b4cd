#include "scenes/underworld/stage560/KzStage560Room.h"

#include "game/world/KzProximityTrigger.h"
#include "scenes/framework/KzIslandRite.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzUnderworldHalls.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kRoomFile = 560;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fDoneHades = 115;
constexpr int32_t pfGhostie = 630;
constexpr int32_t pfStyxWater = 709;

// Rooms and the ways out.
constexpr int32_t kCave = 565;
constexpr int32_t kMainHall = 570;
constexpr int32_t kCaveEntry = 12;
constexpr int32_t kCaveUpperView = 1;
constexpr int32_t kCaveUpperEntry = 13;

// Nouns and verbs.
constexpr int16_t kBones = 22;
constexpr int16_t kPillarA = 8;
constexpr int16_t kPillarB = 10;
constexpr int16_t kRoomLines = 23;
constexpr int16_t kSpellVerb = 154;

// The vessels of the underworld's water.
constexpr int32_t kVessels[] = {101137, 101138, 101139, 101140, 101142, 101216};

constexpr double kUpAbove = 20.0;
constexpr double kZoneRadius = 35.0;
constexpr int32_t kFirstSpirit = 211;
constexpr int32_t kEntries[KzStage560Room::kSpirits] = {23, 24, 26, 25, 27, 28};

// The spirits by the difficulty's row: kinds and name nouns (file 199).
struct SpiritRow {
    int32_t kinds[KzStage560Room::kSpirits];
    int32_t names[KzStage560Room::kSpirits];
};
constexpr SpiritRow kRows[] = {
    {{84, 84, 84, 84, 84, 84}, {50, 50, 50, 50, 51, 51}},
    {{84, 84, 84, 85, 85, 85}, {50, 50, 50, 51, 51, 51}},
    {{83, 83, 83, 85, 85, 85}, {49, 49, 49, 51, 51, 51}},
};

// The row of a difficulty (0-100 in the game state; anything else is
// clamped to it first).
int32_t RowOf(int32_t difficulty) {
    const int32_t d = std::clamp(difficulty, 0, 100);
    return d < 34 ? 0 : (d < 67 ? 1 : 2);
}

// The clusters of light: entry point, size and spread (hundredths), colour.
struct Cluster {
    int32_t entry;
    int32_t size;
    int32_t spread;
    KzVector colour;
};
constexpr int32_t kClusterModel = 822;
constexpr Cluster kClusterTable[KzStage560Room::kClusters] = {
    {20, 500, 150, {200.0, 1.3, 100.0}},
    {21, 1000, 50, {200.0, 0.9, 100.0}},
    {22, 600, 75, {200.0, 1.3, 100.0}},
};

// The light zones on the floor and the tint each gives the hero.
struct Zone {
    KzVector point;
    KzVector tint;
};
constexpr Zone kZoneTable[KzStage560Room::kZones] = {
    {{-117.0, 1.0, 15.0}, {0.8, 0.5, 0.4}},
    {{-131.0, -75.0, 15.0}, {0.8, 0.75, 0.6}},
    {{-94.0, -113.0, 15.0}, {0.8, 1.0, 0.8}},
    {{-32.0, -110.0, 15.0}, {0.8, 1.0, 0.8}},
};

constexpr KzRoomTableEntry kRoomTable[] = {{999, 999}};

KzMonster* Spirit(KzWorldObject* object) {
    return KzAsMonsterOfKinds(object, {83, 84, 85});
}

} // namespace

KzStage560Room::~KzStage560Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage560Room* KzStage560Room::Current() {
    return static_cast<KzStage560Room*>(gKzRoom);
}

void KzStage560Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage560Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree560, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

void KzStage560Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    leaving = 0;
    tree560 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree560, static_cast<int32_t>(std::size(kRoomTable)), kRoomTable, 0);
    tree199 = services->CreateMessageTree(kNameFile);
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
    }
    if (restored == 0) {
        state.heroUp = 0;
        state.inCombat = 0;
        services->StartAmbience(7, 5000, 5000);
    } else {
        // A saved block's words are yes or no.
        state.inCombat = state.inCombat != 0 ? 1 : 0;
        state.heroUp = state.heroUp != 0 ? 1 : 0;
        services->StartAmbience(state.inCombat != 0 ? 17 : 7, 5000, 5000);
        if (hero != nullptr && hero->position.z > kUpAbove) {
            state.heroUp = 1;
        }
    }
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    PlaceSpirits(restored, network);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    if (services->game != nullptr) {
        services->game->Autosave();
    }
    for (int32_t k = 0; k < kClusters; ++k) {
        const Cluster& c = kClusterTable[k];
        clusters[k] = services->CreateClusterObjectAt(c.entry, 0, 0, c.size, c.spread, kClusterModel);
        if (KzSceneModel* model = clusters[k] != nullptr ? clusters[k]->SceneModel() : nullptr) {
            model->SetLightColours(c.colour, KzVector{0.0, 0.0, 0.0}, 1);
        }
    }
    if (restored == 0) {
        KzIslandWalkIn(services, hero, nullptr);
    }
}

// The six spirits: made for a single player's fresh visit, looked up by id
// after a restore, and in a network game found in the world (where they
// stay), the player who leads the room making those not there yet.
void KzStage560Room::PlaceSpirits(int32_t restored, bool network) {
    const int32_t row = network ? 2 : RowOf(services->state.difficulty);
    const bool leads = network && KzLeadsHall(services, hero, kRoomFile);
    deleteSpiritsOnExit = network ? 0 : 1;
    for (int32_t slot = 0; slot < kSpirits; ++slot) {
        const int32_t id = kFirstSpirit + slot;
        const char* name = tree199 != nullptr ? tree199->GetText(kRows[row].names[slot], 4, 1, 1) : nullptr;
        KzMonster* spirit = nullptr;
        if (network) {
            spirit =
                Spirit(KzNetworkSpirit(services, leads, id, kRows[row].kinds[slot], name, kEntries[slot]));
        } else if (restored == 0) {
            spirit = services->FindOrCreateMonster(KzMonsterSetup{
                id, kRows[row].kinds[slot], name != nullptr ? name : "", kEntries[slot], nullptr});
        } else {
            spirit = Spirit(services->FindRoomObject(id));
        }
        TakeSpirit(slot, spirit, row);
    }
}

// A spirit into its slot (once), prepared and given the death hook.
void KzStage560Room::TakeSpirit(int32_t slot, KzCharacter* spirit, int32_t row) {
    if (slot < 0 || slot >= kSpirits || spirit == nullptr || spirits[slot].Get() == spirit) {
        return;
    }
    spirits[slot] = spirit;
    PrepareSpirit(slot, row);
    spirit->deathCallback = OnSpiritDied;
}

// A spirit of a network game made by the message of the player who leads
// the room comes after the entry: it takes its slot then (network games
// have the hardest mix).
void KzStage560Room::OnNetCharacterCreated(KzCharacter* character) {
    if (const int32_t slot = KzSpiritSlot(character, kFirstSpirit, kSpirits);
        slot >= 0 && Spirit(character)) {
        TakeSpirit(slot, character, 2);
    }
}

void KzStage560Room::PrepareSpirit(int32_t slot, int32_t row) {
    KzMonster* spirit = Spirit(spirits[slot].Get());
    if (spirit == nullptr) {
        return;
    }
    const int32_t kind = kRows[row].kinds[slot];
    const int32_t name = kRows[row].names[slot];
    if (kind == 84 && name == 50) {
        spirit->SetProperty12(76);
        spirit->SetMessageTree(tree560, 24);
        return;
    }
    if (kind == 84) {
        // The lowest difficulty's last two: named as the others' kind, and
        // drawn opaque.
        spirit->SetProperty12(79);
        spirit->SetMessageTree(tree560, 25);
        return;
    }
    if (KzSceneModel* model = spirit->SceneModel()) {
        model->SetTranslucency(0.5);
    }
    services->ResetObjectState(spirit);
    spirit->SetProperty12(kind == 83 ? 77 : 79);
    spirit->SetMessageTree(tree560, kind == 83 ? 26 : 25);
}

int32_t KzStage560Room::OnSpiritDied(KzCharacter*) {
    KzStage560Room* room = Current();
    if (room != nullptr && room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfGhostie);
    }
    return 1;
}

void KzStage560Room::OnCombatStart() {
    KzUnderworldFight(services, state.inCombat, true);
}

void KzStage560Room::OnCombatEnd(int32_t) {
    KzUnderworldFight(services, state.inCombat, false);
}

// The light zones; a view shown again replaces them.
void KzStage560Room::OnViewChanged(int32_t) {
    DropZones();
    KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
    for (int32_t k = 0; k < kZones && host != nullptr; ++k) {
        zones[k] = host->AddProximityTrigger(OnLightZone, &kZoneTable[k].point, kZoneRadius, 1);
    }
}

void KzStage560Room::DropZones() {
    for (KzProximityTrigger*& zone : zones) {
        delete zone;
        zone = nullptr;
    }
}

// Entering a zone tints the hero; leaving it changes nothing.
void KzStage560Room::OnLightZone(KzProximityTrigger* trigger, int32_t inside) {
    KzStage560Room* room = Current();
    if (room == nullptr || inside == 0 || room->hero == nullptr) {
        return;
    }
    for (int32_t k = 0; k < kZones; ++k) {
        if (room->zones[k] == trigger) {
            if (KzSceneModel* model = room->hero->SceneModel()) {
                model->SetLightTint(kZoneTable[k].tint);
            }
        }
    }
}

void KzStage560Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != hero) {
        return;
    }
    switch (code) {
    case 0: {
        const KzRoomTarget back{kCave, 0, kCaveEntry};
        services->RequestRoomChange(&back, 0);
        break;
    }
    case 1: {
        // Back to the cave's floor once the underworld is done and nothing of
        // its water is carried that is still to be taken out; else up on its
        // ledge.
        bool carries = false;
        for (int32_t item : kVessels) {
            carries = carries || (services->inventory != nullptr &&
                                  services->inventory->Find(item, KzInventoryMgr::kHero));
        }
        const bool floor =
            services->state.Flag(fDoneHades) && (services->state.Flag(pfStyxWater) || !carries);
        WalkOut(kCave, floor ? 0 : kCaveUpperView, floor ? kCaveEntry : kCaveUpperEntry);
        break;
    }
    case 2:
        WalkOut(kMainHall, 0, 0);
        break;
    default:
        break;
    }
}

// The hero walks out of the hall; one walk-out at a time.
void KzStage560Room::WalkOut(int32_t room, int32_t view, int32_t entry) {
    if (leaving != 0 || hero == nullptr) {
        return;
    }
    KzScript* script = services->CreateScript(6);
    if (script == nullptr) {
        return;
    }
    leaving = 1;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 1, nullptr);
    script->AddStopAction(kKzAfterPrevious, 750, hero);
    script->AddRoomChange(kKzAfterPrevious, 0, room, view, entry, 0);
    // A change the engine refuses leaves the hero free again.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSetInt(kKzAfterPrevious, 0, &leaving, 0);
    script->Start();
}

int32_t KzStage560Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const int32_t verb = event->verb;
    int32_t result = 1;
    if (type == kKzEventUseItem && noun == kBones && (verb == 98 || verb == 99 || verb == 101)) {
        Say(kBones, 101, 0);
        result = 0;
    }
    if (type == kKzEventAct && (noun == kPillarA || noun == kPillarB)) {
        result = 0;
    }
    if (type == kKzEventAct && noun == kBones) {
        if (!KzPageIsOpen(services, page)) {
            page = services->CreateConversationPage(tree560, 1, 120042, 120045);
            if (page != nullptr) {
                page->hook = OnTalkDone;
                services->StartConversation(page, kBones, 4, 0);
            }
        }
        result = 0;
    }
    if (type == kKzEventCastSpell && noun == kPillarA && verb == kSpellVerb && state.heroUp == 0) {
        Say(kRoomLines, 8, 10);
        result = 0;
    }
    if (type == kKzEventCastSpell && noun == kPillarB && verb == kSpellVerb && state.heroUp == 1) {
        Say(kRoomLines, 8, 11);
        result = 0;
    }
    return result;
}

int32_t KzStage560Room::OnHeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage560Room* room = Current();
    if (room == nullptr || event == nullptr || type != kKzEventUseItem ||
        (event->verb != 124 && event->verb != 125)) {
        return 1;
    }
    room->Say(kRoomLines, 8, 14);
    return 0;
}

int32_t KzStage560Room::OnTalkDone(KzConversationHookArgs*, int32_t reason) {
    KzStage560Room* room = Current();
    if (room != nullptr && reason == kKzTalkEnds) {
        room->page = nullptr;
    }
    return 1;
}

void KzStage560Room::Shutdown() {
    if (KzPageIsOpen(services, page)) {
        page->hook = nullptr;
        services->EndConversation(page);
    }
    page = nullptr;
    DropZones();
    if (hero != nullptr && hero->notifyHook == OnHeroEvent) {
        hero->notifyHook = nullptr;
    }
    KzDeleteClusters(clusters);
    KzLetGoOfSpirits(spirits, deleteSpiritsOnExit);
    const KzGame* game = services->game;
    const int32_t next = game != nullptr ? game->pendingTarget.room : -1;
    if (next != kCave && next != kMainHall) {
        services->StopAmbience(5000);
    }
    delete tree560;
    tree560 = nullptr;
    delete tree199;
    tree199 = nullptr;
}

KZ_SCENE_MODULE(KzStage560Room)
