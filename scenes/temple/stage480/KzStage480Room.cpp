// Room 480: set-up and tear-down, the view, the music chain, the smoke, the
// Sibyl's gestures, the light zones and the room's script codes. The
// player's actions are in KzStage480Events.cpp.
#include "scenes/temple/stage480/KzStage480Room.h"

#include "game/scene/KzGlowEffects.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/temple/stage480/KzStage480Keys.h"

#include <algorithm>
#include <iterator>

using namespace stage480;

namespace {

constexpr int32_t kStateSize = static_cast<int32_t>(sizeof(KzStage480State));

// The room's key table: {entry point, noun}.
constexpr KzRoomTableEntry kApproach[] = {{1, 3},  {1, 5},  {2, 7}, {3, 8}, {3, 9}, {4, 10},
                                          {5, 14}, {6, 15}, {7, 1}, {8, 2}, {9, 6}};

// The parts each figure hides, so that only the stone one shows at first.
constexpr int32_t kAliveHidden[] = {15, 1, 3, 5, 7, 9, 11, 13, 16};
constexpr int32_t kStoneHidden[] = {0, 2, 4, 6, 8, 10, 12, 14, 17};

// The music chain: the piece that ended, the next one, its delay, and
// whether the pauses grow; rows whose choice depends on the consultation
// come twice.
struct iMusicRow {
    int32_t ended;
    int32_t consulted; // -1 either
    int32_t next;
    int32_t delay;
    int32_t grows;
};
constexpr iMusicRow kMusicChain[] = {
    {70168, -1, 70170, 3000, 1}, {70169, 1, 70171, 3000, 1},  {70169, 0, 70168, 5000, 0},
    {70170, 1, 70169, 5000, 0},  {70170, 0, 70169, 4000, 0},  {70171, -1, 70170, 4000, 0},
    {70172, -1, 70171, 4000, 0}, {70173, -1, 70170, 5000, 0},
};

constexpr intptr_t kPieceEnded = 0;
constexpr intptr_t kPaymentEnded = 1;

// The smoke: where it rises, its colour, and how long a puff lives at least.
const KzVector kSmokeAt{14.4, 2.0, -0.5};
const KzVector kSmokeColour{0.7, 0.7, 0.7};
constexpr int32_t kPuffLife = 10000;
constexpr int32_t kSmokeTimes[] = {0, 2500, 5000, 10000};

const KzVector kSourceAt{13.0, 6.5, 0.0};
const KzVector kLotusColour{0.99, 0.1, 0.99};
const KzVector kStoneGlow{0.68, 0.58, 0.35};
const KzVector kHeroLight{0.82, 0.7, 0.42};

} // namespace

KzStage480Room* KzStage480Room::Current() {
    return static_cast<KzStage480Room*>(gKzRoom);
}

void KzStage480Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = kStateSize;
}

bool KzStage480Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

KzHero* KzStage480Room::Hero() const {
    return hero;
}

KzScript* KzStage480Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptAtom);
    }
    return script;
}

void KzStage480Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), {}, {}, {}, {});
}

void KzStage480Room::Init(int32_t restored) {
    // A saved block's words are yes or no; the glow is never restored.
    state.reserved = 0;
    state.introPending = state.introPending != 0 ? 1 : 0;
    state.consulted = state.consulted != 0 ? 1 : 0;
    state.lotusGlow = 0;
    hero = services->game != nullptr ? services->game->hero : nullptr;
    netGame = services->network != nullptr && services->network->IsNetworkGame() ? 1 : 0;
    crossedFirst = crossedSecond = 0;
    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    talkTree = services->CreateMessageTree(kTalkFile);
    SetUpSibyls();
    if (KzHero* h = Hero()) {
        h->notifyHook = OnHeroNotify;
    }
    spellTargetCount = 0;
    AddSpellTarget(kSibylEntry);
    AddSpellTarget(kLotusEntry);
    oracleScript = nullptr;
    services->StopAmbience(1000);
    musicPause = 0;
    if (state.introPending != 0) {
        state.introPending = 0;
        PlayPiece(kIntroPiece, 1500);
        if (musicSound != nullptr) {
            musicSound->SetVolume(0.0);
            musicSound->FadeTo(1.0, 3000, 0);
        }
    } else if (state.consulted != 0) {
        PlayPiece(70171, 4000);
    } else {
        PlayPiece(70170, 5000);
    }
    StartLoops();
    StartSmoke();
    if (restored == 0) {
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfDelos);
        }
        if (services->game != nullptr) {
            services->game->Autosave();
        }
    }
}

void KzStage480Room::SetUpSibyls() {
    sibylAlive = services->CreateNpc(kSibylKind, "Sibyl Alive", kSibylEntry, OnSibylEvent);
    sibylStone = services->CreateNpc(kSibylKind, "Sibyl Stone", kSibylEntry, OnSibylEvent);
    if (KzCharacter* stone = sibylStone) {
        stone->SetMessageTree(talkTree, 1);
        stone->SetMotion(0);
        if (KzSceneModel* model = stone->SceneModel()) {
            for (int32_t part : kStoneHidden) {
                model->HidePart(part);
            }
        }
    }
    if (KzCharacter* alive = sibylAlive) {
        alive->SetMotion(1);
        if (KzSceneModel* model = alive->SceneModel()) {
            for (int32_t part : kAliveHidden) {
                model->HidePart(part);
            }
            model->Dissolve(1, 0.0);
        }
    }
}

void KzStage480Room::StartLoops() {
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    if (ambientLoop != nullptr) {
        ambientLoop->Channel().keep = 1;
        ambientLoop->SetLoops(-1);
        ambientLoop->PlayAfter(1500, 0);
    }
    sourceLoop = services->CreateSound(kSourceLoop, 1);
    if (sourceLoop != nullptr) {
        sourceLoop->Channel().keep = 1;
        sourceLoop->SetPosition(&kSourceAt, 1, 0, 0);
        sourceLoop->SetVolume(0.3);
        sourceLoop->SetLoops(-1);
        sourceLoop->PlayAfter(1500, 0);
    }
}

// Four puffs in the first ten seconds, then one every ten seconds.
void KzStage480Room::StartSmoke() {
    KzScript* script = NewScript(static_cast<int32_t>(std::size(kSmokeTimes)));
    if (script == nullptr) {
        return;
    }
    for (int32_t at : kSmokeTimes) {
        AddCode(script, kKzFromStart, at, kSmokeCode);
    }
    script->SetRepeat(kKzRepeatForever, 0);
    script->Start();
}

void KzStage480Room::AddSpellTarget(int32_t entry) {
    if (spellTargetCount < 0 || spellTargetCount >= kMaxSpellTargets) {
        return;
    }
    KzVector point;
    double heading = 0.0;
    int32_t region = -1;
    if (services->GetEntryPoint(entry, &point, &heading, &region) == 0) {
        spellTargets[spellTargetCount++] = point;
    }
}

void KzStage480Room::SetSpellTargets() {
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(std::clamp(spellTargetCount, 0, kMaxSpellTargets), spellTargets);
    }
}

void KzStage480Room::OnViewChanged(int32_t) {
    delete viewGraphic;
    viewGraphic = services->CreateGraphic(kViewGraphic);
    if (viewGraphic != nullptr) {
        viewGraphic->SetCel(0, 2);
        KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
        if (host != nullptr && host->currentView != nullptr) {
            host->currentView->AttachGraphic(viewGraphic);
        }
    }
    zoneBright = zoneLight = zoneDim = 0;
    zoneDark = 1;
    SetHeroTint(0.7);
    if (KzHero* h = Hero()) {
        if (KzSceneModel* model = h->SceneModel()) {
            model->SetLightColours(model->ambientFactor.MultiplyComponents(kHeroLight),
                                   model->diffuseFactor.MultiplyComponents(kHeroLight), 1);
        }
    }
    DeleteLotusGlow();
    KzItemObject* lotus = services->FindItemObject(kLotus);
    lotusObject = lotus;
    if (lotus != nullptr) {
        lotus->position.z = 1.024;
        lotus->angleY = 1.7;
        lotus->scale = 0.11;
        lotusGlow =
            services->CreateParticleEffect(KzParticleEffectSetup{lotus, &kLotusColour, 0.5, 0.6, 1.0, 0.001});
    }
    state.lotusGlow = lotusGlow != nullptr ? 1 : 0;
}

void KzStage480Room::SetHeroTint(double level) {
    heroTint = level;
    KzHero* h = Hero();
    if (KzSceneModel* model = h != nullptr ? h->SceneModel() : nullptr) {
        model->SetLightTint(KzVector{level, level, level});
    }
}

// The glow follows the lotus: when the lotus has gone (taken by another
// player) the engine has deleted the glow with it.
void KzStage480Room::DeleteLotusGlow() {
    if (lotusObject != nullptr) {
        delete lotusGlow;
    }
    lotusGlow = nullptr;
    state.lotusGlow = 0;
}

// A sound the room holds goes: no completion, not kept, faded out and
// released at the fade's end.
void KzStage480Room::ReleaseSound(Sound*& sound, int32_t fadeMs) {
    if (sound == nullptr) {
        return;
    }
    sound->Set(nullptr, 0);
    sound->Channel().keep = 0;
    sound->FadeTo(0.0, fadeMs, 1);
    sound = nullptr;
}

void KzStage480Room::Shutdown() {
    shuttingDown = 1;
    ReleaseSound(musicSound, 1000);
    ReleaseSound(sourceLoop, 1000);
    ReleaseSound(ambientLoop, 1000);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    if (KzHero* h = Hero(); h != nullptr && h->notifyHook == OnHeroNotify) {
        h->notifyHook = nullptr;
    }
    // The scripts are gone with the room; the pointers to them go too.
    oracleScript = nullptr;
    gestureScript = nullptr;
    conversationPage = nullptr;
    // The glow and the smoke are the spell manager's: they go with the
    // room's effects.
    lotusGlow = nullptr;
    state.lotusGlow = 0;
    ForgetPuffs();
    delete viewGraphic;
    viewGraphic = nullptr;
    delete roomTree;
    roomTree = nullptr;
    if (KzCharacter* alive = sibylAlive) {
        delete alive;
    }
    if (KzCharacter* stone = sibylStone) {
        delete stone;
    }
    delete talkTree;
    talkTree = nullptr;
}

// The music chain.

void KzStage480Room::PlayPiece(int32_t id, int32_t delay) {
    musicId = id;
    musicDelay = delay;
    musicSound = services->CreateSound(id, 1);
    if (musicSound == nullptr) {
        return;
    }
    musicSound->Channel().keep = 1;
    musicSound->SetLoops(0);
    musicSound->Set(OnMusicDone, kPieceEnded);
    musicSound->PlayAfter(delay, 0);
}

void KzStage480Room::OnMusicDone(void* source, intptr_t argument) {
    KzStage480Room* room = Current();
    if (room == nullptr || room->shuttingDown != 0) {
        return;
    }
    // A piece the room let go of (faded out for a payment) ends the chain
    // of nothing.
    if (argument == kPieceEnded && source != room->musicSound) {
        return;
    }
    if (room->musicId != kProphecyPiece && room->musicSound != nullptr) {
        Sound* ended = room->musicSound;
        room->musicSound = nullptr;
        ended->Set(nullptr, 0);
        delete ended;
    }
    if (room->oracleScript != nullptr) {
        return;
    }
    room->NextPiece();
}

void KzStage480Room::NextPiece() {
    const int32_t consulted = state.consulted != 0 ? 1 : 0;
    for (const iMusicRow& row : kMusicChain) {
        if (row.ended != musicId || (row.consulted >= 0 && row.consulted != consulted)) {
            continue;
        }
        if (row.grows != 0) {
            musicPause += 3000;
        }
        // A piece still held (the prophecy's, when its fade did not take
        // it) is let go before the next one.
        ReleaseSound(musicSound, 500);
        PlayPiece(row.next, musicPause + row.delay);
        return;
    }
    musicId = 0;
}

// Script codes.

uint32_t KzStage480Room::OnScriptAtom(KzScriptAtom* atom) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    KzStage480Room* room = Current();
    if (room == nullptr || atom->code < kGlowCode || atom->code > kDestinyScoreCode) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage480Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kGlowCode:
        if (KzCharacter* stone = sibylStone) {
            services->CreateActorGlowEffect(stone, kStoneGlow, 3000);
        }
        break;
    case kAmuletCode:
        if (services->inventory != nullptr) {
            services->inventory->Add(kAmulet, 1, 0);
        }
        break;
    case kLotusGlowOffCode:
        DeleteLotusGlow();
        break;
    case kSmokeCode:
        Smoke();
        break;
    case kGesturesCode:
        StartGestures();
        break;
    case kGesturesStopCode:
        StopGestures();
        break;
    case kLotusScoreCode:
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfLotus);
        }
        break;
    case kDestinyScoreCode:
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfDestiny);
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

// One puff; the room keeps it while it rises (Update), so that the atom is
// done at once and its repeat comes every ten seconds.
void KzStage480Room::Smoke() {
    KzGame* game = services->game;
    int32_t slot = 0;
    for (int32_t i = 0; i < kMaxPuffs; ++i) {
        if (puffs[i] == nullptr) {
            slot = i;
            break;
        }
        if (puffEnds[i] - puffEnds[slot] < 0) {
            slot = i; // all taken: the oldest goes
        }
    }
    delete puffs[slot];
    puffs[slot] = nullptr;
    const int32_t r1 = game != nullptr ? game->Random(20) : 0;
    const int32_t r2 = game != nullptr ? game->Random(20) : 0;
    const KzVector at{kSmokeAt.x, kSmokeAt.y + r2 * 0.01, kSmokeAt.z + r1 * 0.01};
    puffs[slot] =
        services->CreateParticleEffectAt(KzParticleEffectSetup{&at, &kSmokeColour, 3.6, 0.0, 0.7, 0.0001});
    puffEnds[slot] = (game != nullptr ? game->gameClock : 0) + kPuffLife;
}

void KzStage480Room::AgePuffs() {
    const int32_t now = services->game != nullptr ? services->game->gameClock : 0;
    for (int32_t i = 0; i < kMaxPuffs; ++i) {
        const auto* puff = static_cast<const KzParticleEffect*>(puffs[i]);
        if (puff != nullptr && now - puffEnds[i] >= 0 && puff->swing.Value() < 0.1) {
            delete puffs[i];
            puffs[i] = nullptr;
        }
    }
}

// The puffs are the spell manager's: they go with the room's effects.
void KzStage480Room::ForgetPuffs() {
    for (KzEffect*& puff : puffs) {
        puff = nullptr;
    }
}

void KzStage480Room::Update() {
    AgePuffs();
}

void KzStage480Room::GestureLoop(void*, intptr_t) {
    KzStage480Room* room = Current();
    if (room == nullptr || room->shuttingDown != 0) {
        return;
    }
    room->gestureScript = nullptr;
    room->StartGestures();
}

// The living Sibyl's gestures, one after another until they are stopped.
void KzStage480Room::StartGestures() {
    KzCharacter* alive = sibylAlive;
    if (alive == nullptr || gestureScript != nullptr || services->game == nullptr) {
        return;
    }
    KzScript* script = services->CreateScript(1);
    if (script == nullptr) {
        return;
    }
    KzGame* game = services->game;
    script->AddAnimate(kKzFromStart, game->Random(750) + 100, alive, 20, game->Random(3));
    script->completion.Set(GestureLoop, 0);
    gestureScript = script;
    script->Start();
}

void KzStage480Room::StopGestures() {
    KzScript* script = gestureScript;
    gestureScript = nullptr;
    if (script != nullptr) {
        script->completion.Set(nullptr, 0);
        script->CancelAll(0);
    }
}

// Region codes: the cleft, the two crossings and the light zones.
void KzStage480Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != Hero()) {
        return;
    }
    switch (code) {
    case 0:
        FallIntoCleft();
        break;
    case 1:
        crossedFirst ^= 1;
        break;
    case 2:
        crossedSecond ^= 1;
        break;
    case 100:
        zoneLight ^= 1;
        zoneBright ^= 1;
        SetHeroTint(zoneLight != 0 ? 0.9 : 1.0);
        break;
    case 101:
        zoneDim ^= 1;
        zoneLight ^= 1;
        SetHeroTint(zoneDim != 0 ? 0.8 : 0.9);
        break;
    case 102:
        zoneDark ^= 1;
        zoneDim ^= 1;
        SetHeroTint(zoneDark != 0 ? 0.7 : 0.8);
        break;
    default:
        break;
    }
}

KZ_SCENE_MODULE(KzStage480Room)
