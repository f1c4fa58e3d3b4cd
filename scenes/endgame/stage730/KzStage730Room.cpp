/*
 * Runs a room where a fight and a burning floor share one hero. Init hooks the combat music, the
 * hero's attacks and the deaths of the guardians, builds the message trees, pillar and clusters,
 * and then sets up one of two scenes chosen by a game flag that Shutdown flips on leaving. From
 * then on Update burns an unprotected hero while the saved inHotZone word is set, and
 * OnObjectEvent flips that word as he crosses a line. The static callbacks reach the room through
 * the global room pointer, so Shutdown takes them off again and fades the held sounds out.
 */
#include "scenes/endgame/stage730/KzStage730Room.h"

#include "scenes/framework/KzEntryLocation.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cmath>

KZ_SCENE_MODULE(KzStage730Room)

namespace {

constexpr int32_t kRoomFile = 732;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kTextOnly = -1;

constexpr int32_t kOwnAmbience = 70193;
constexpr int32_t kPoolSound = 60667;
constexpr int32_t kBattleSound = 60936;
constexpr int32_t kAmbienceFadeIn = 2000;
constexpr int32_t kBattleFade = 500;
constexpr int32_t kLeavingFade = 1500;
constexpr int32_t kRoomAmbienceFade = 1000;

constexpr int32_t kGuardianIds[KzStage730Room::kGuardians] = {531, 532, 533, 534};
constexpr int32_t kLeaderId = 535;
constexpr int32_t kGuardianEntries[KzStage730Room::kGuardians] = {1, 2, 3, 4};
constexpr int32_t kAsideEntry = 12;
constexpr int32_t kLeaderEntry = 2;
constexpr int32_t kPillarEntry = 13;
constexpr int32_t kHeroEntry = 14;
// Added to the z of the entry point, so a guardian with an entry at z 0 is placed at 6.
constexpr double kGuardianHeight = 6.0;
constexpr int32_t kLying = 22; // the animation of a body on the ground
constexpr int32_t kPeaceful = 0;
constexpr int32_t kFighting = 8;

constexpr int32_t kPillarKind = 129;
constexpr int32_t kClusterModel = 820;

// Game flags and puzzle flags.
constexpr int32_t kGuardiansAsideFlag = 62; // turned on every leaving
constexpr int32_t kTruthRingFlag = 526;
constexpr int32_t kFireRingFlag = 627;
constexpr int32_t kPaladinBloodFlag = 663;
constexpr int32_t kResistLavaFlag = 674;
constexpr int32_t kStyxRingFlag = 708;

constexpr int32_t kFireProofEffect = 101136;
constexpr int32_t kShieldEffect = 101515;
constexpr int32_t kTruthRing = 101177;

enum Noun : int32_t {
    kPoolNoun = 4,
    kPillarNoun = 25,
    kWarningNoun = 26,
    kDipItem = 39,    // the item used on the pool
    kLavaSpell = 157, // the spell cast in the room
};

// Talk topics of the guardians in the names' file.
constexpr int32_t kGuardianTopic = 66;
constexpr int32_t kLeaderTopic = 67;
constexpr int32_t kDeadLeaderTopic = 70;
constexpr int32_t kDeadGuardianTopic = 71;
// These repeat the numbers of the two dead topics above, so GuardianDied gives a body the same
// topics that the arranging code gives to one found dead on entry.
constexpr int32_t kModelTopic96 = 71;
constexpr int32_t kModelTopic95 = 70;

// Death notices of the hero.
constexpr int32_t kKilledByLeader = 90;
constexpr int32_t kKilledByGuardian = 91;
constexpr int32_t kBurnt = 83;
constexpr int32_t kEnvironmental = 2;

// Milliseconds on the game clock. Both limits are compared strictly, so a gap of exactly 1000 does
// not hurt yet and 1001 does.
constexpr int32_t kHurtEvery = 1000;
constexpr int32_t kWarnEvery = 10000;

struct iSprite {
    int32_t picture;
};
constexpr iSprite kSprites[] = {{730001}, {730002}, {730003}, {730101}, {730102},
                                {730103}, {730200}, {730201}, {730202}};

struct iCluster {
    int32_t entry;
    double size;
    double spread;
};
constexpr iCluster kClusterPlaces[KzStage730Room::kClusters] = {
    {5, 5.0, 0.5}, {6, 3.0, 0.4}, {7, 4.0, 0.3}, {8, 3.0, 1.0}, {9, 3.0, 1.0}, {10, 6.0, 0.5}, {11, 3.0, 0.3},
};

// The points the spell manager lights the room's effects from.
constexpr KzVector kLightPoints[4] = {
    {-30.0, 60.0, 20.0}, {0.0, 55.2, 23.0}, {30.0, 60.0, 20.0}, {6.485, -11.2824, 0.0}};

// The room's key table: every hot spot answers to the room's tree.
constexpr KzRoomTableEntry kKeys[] = {{-1, 0}};

// Rounds instead of cutting off, because a product such as 0.29 * 100 comes out just under 29 in
// binary and a plain cast would give 28.
int32_t iHundredths(double v) {
    return static_cast<int32_t>(std::lround(v * 100.0));
}

// Death is read from the motion, not from health. The arranging code sets kNone again on a body it
// lays down, so later calls still find it dead.
bool iDead(const KzCharacter* character) {
    return character->motion.motion == KzMotion::kNone;
}

// Multiplies the factors the model has now, so the tint compounds: a red factor of 1.0 tinted
// twice by 0.7 ends at 0.49. Apply it once per model. A null character or one without a model is
// passed over.
void iTint(KzCharacter* character, const KzVector& by) {
    KzSceneModel* model = character != nullptr ? character->SceneModel() : nullptr;
    if (model != nullptr) {
        model->SetLighting(model->ambientFactor.MultiplyComponents(by),
                           model->diffuseFactor.MultiplyComponents(by), 1);
    }
}

void iHide(KzCharacter* character) {
    if (KzSceneModel* model = character->SceneModel()) {
        model->Hide();
    }
}

void iShow(KzCharacter* character) {
    if (KzSceneModel* model = character->SceneModel()) {
        model->Show();
    }
}

// Fades a sound the room holds out over ms and lets it go.
void iFadeOut(Sound*& sound, int32_t ms) {
    // The pointer comes in by reference and is cleared, so a second call does nothing and the room
    // can't touch the sound after giving it up. For the battle sound, null also tells GuardianDied
    // that no fight is playing.
    if (sound != nullptr) {
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, ms, 1);
        sound = nullptr;
    }
}

} // namespace

KzStage730Room::~KzStage730Room() {
    // Clears the global only while it still points here, so a room that has already taken its
    // place is left alone.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage730Room* KzStage730Room::Current() {
    // The cast is unchecked: it holds only while the global room is of this class or null. That is
    // why Shutdown removes the callbacks that come through here.
    return static_cast<KzStage730Room*>(gKzRoom);
}

// Hands out the address of the member itself, not a copy, so the block is good only as long as the
// room lives.
void KzStage730Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage730Room::Now() const {
    // Without a game the clock reads 0, so the time since the last hurt is 0 as well and the floor
    // never burns.
    return services->game != nullptr ? services->game->gameClock : 0;
}

// The order matters: the hero is fetched before FindGuardians compares against him, the trees
// exist before talk topics refer to them, and the guardians are found before they are arranged. A
// nonzero restored keeps the saved positions and view; zero means a fresh entry.
void KzStage730Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    if (services->combat != nullptr) {
        services->combat->musicHook = AmbienceHook;
    }
    CreateSprites();
    if (hero != nullptr) {
        hero->attackCallback = HeroAttackFilter;
    }
    TintHero();
    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, 1, kKeys, 0);
    namesTree = services->CreateMessageTree(kNamesFile);
    pillar = services->CreateNpc(kPillarKind, "Pillar", kPillarEntry, nullptr);
    if (KzNpc* npc = pillar) {
        npc->SetTalkTopic(roomTree, kPillarNoun);
        iTint(npc, KzVector{1.0, 0.3, 0.3});
    }
    // A saved block's word is a yes or no.
    state.inHotZone = restored != 0 && state.inHotZone != 0 ? 1 : 0;
    // Zero counts as long ago. A hero restored inside the hot zone with the clock past 10000 is
    // therefore both burnt and warned on the first unprotected Update.
    lastHurt = 0;
    lastWarning = 0;
    battleSound = nullptr;
    FindGuardians();
    for (int32_t i = 0; i < kClusters; ++i) {
        const iCluster& c = kClusterPlaces[i];
        clusters[i] = services->CreateClusterObjectAt(c.entry, 0, 0, iHundredths(c.size),
                                                      iHundredths(c.spread), kClusterModel);
    }
    ArrangeGuardians(restored);
    // Only a fresh entry saves the game and moves the hero. The autosave comes after the guardians
    // are arranged but before the hero is put at his entry and view 1 is asked for.
    if (restored == 0) {
        if (services->game != nullptr) {
            services->game->Autosave();
        }
        if (hero != nullptr) {
            services->ResetObjectState(hero);
            KzLocation at;
            if (KzEntryLocation(services, kHeroEntry, at)) {
                hero->SetPosition(at, 0);
            }
        }
        if (services->game != nullptr) {
            services->game->viewChangePending = 1;
            services->game->pendingView = 1;
        }
        if (hero != nullptr) {
            services->KickObject(hero);
        }
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(4, kLightPoints);
    }
    poolSound = services->CreateSound(kPoolSound, 1);
    // The keep mark stays set as long as the room holds the pointer; iFadeOut takes it off when
    // the room lets the sound go.
    if (poolSound != nullptr) {
        poolSound->Channel().keep = 1;
        poolSound->SetLoops(-1);
        poolSound->Play();
    }
    // The general ambience is faded out before the room's own loop is started through the same
    // hook the combat code holds.
    services->StopAmbience(kRoomAmbienceFade);
    AmbienceHook(1, 0);
}

void KzStage730Room::CreateSprites() {
    for (const iSprite& s : kSprites) {
        services->CreateSpriteEffect(s.picture, 1.5708, 4.0, 16.0, 0.0005);
    }
}

void KzStage730Room::TintHero() {
    iTint(hero, KzVector{0.7, 0.5, 0.5});
}

// The guardians and their leader, when the world still has them and they
// are characters with statistics.
void KzStage730Room::FindGuardians() {
    // The type is tested before the cast, and the hero is ruled out even if he answers to one of
    // the ids. A failed lookup gives null, which the code using these references checks for.
    const auto find = [this](int32_t id) -> KzCharacter* {
        KzWorldObject* object = services->FindRoomObject(id);
        if (object == nullptr || object == hero || object->type != kKzCharacterType) {
            return nullptr;
        }
        auto* character = static_cast<KzCharacter*>(object);
        return character->GetStats() != nullptr ? character : nullptr;
    };
    for (int32_t i = 0; i < kGuardians; ++i) {
        guardians[i] = find(kGuardianIds[i]);
    }
    leader = find(kLeaderId);
}

// An entry that can't be found leaves the character standing where he is.
void KzStage730Room::PlaceAt(KzCharacter* character, int32_t entry, double height) {
    KzLocation at;
    if (!KzEntryLocation(services, entry, at)) {
        return;
    }
    at.position.z += height;
    character->SetPosition(at, 0);
}

// Either effect is enough. It is asked anew on each Update, so an effect that runs out inside the
// hot zone exposes the hero at once.
bool KzStage730Room::Protected() const {
    const KzHeroStats* stats = services->heroStats;
    return stats != nullptr &&
           (stats->HasEffect(kFireProofEffect) != 0 || stats->HasEffect(kShieldEffect) != 0);
}

// Shutdown flips the flag, so single-player visits alternate: flag off gives the fight, leaving
// turns it on, the next visit finds the guardians aside, and leaving turns it off again. A network
// game gets the fight whatever the flag says.
void KzStage730Room::ArrangeGuardians(int32_t restored) {
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    if (services->state.Flag(kGuardiansAsideFlag) && !network) {
        ArrangeGuardiansAside(restored);
    } else {
        ArrangeGuardiansFighting(restored);
    }
}

// The visit after a fight: the guardians stand hidden out of the way, the
// leader lies where he fell or waits at his place.
void KzStage730Room::ArrangeGuardiansAside(int32_t restored) {
    for (KzObjectRef<KzCharacter>& ref : guardians) {
        KzCharacter* g = ref;
        // On a restored visit the guardians are left just as they were saved.
        if (g == nullptr || restored != 0) {
            continue;
        }
        iHide(g);
        g->SetCombatMode(kPeaceful);
        if (!iDead(g)) {
            PlaceAt(g, kAsideEntry, 0.0);
        }
    }
    KzCharacter* l = leader;
    if (l == nullptr) {
        return;
    }
    if (restored == 0) {
        if (iDead(l)) {
            l->SetCombatMode(kPeaceful);
            l->SetRegionMode(1);
            l->SetMotionState(KzMotion::kNone);
            l->PlayAnimation(kLying, 0);
        } else {
            l->SetCombatMode(kFighting);
            PlaceAt(l, kLeaderEntry, 0.0);
        }
    }
    // Done on restored visits too, since the names tree is made anew by each Init and the topic
    // has to point at the new one.
    if (iDead(l)) {
        l->SetTalkTopic(namesTree, kDeadLeaderTopic);
    } else {
        if (restored == 0) {
            iShow(l);
        }
        l->deathCallback = GuardianDied;
        l->SetTalkTopic(namesTree, kLeaderTopic);
    }
}

// The visit of the fight: the leader stands aside, the four guardians fight.
void KzStage730Room::ArrangeGuardiansFighting(int32_t restored) {
    // The leader is hidden even when dead, but only a living one is moved away and made peaceful.
    if (KzCharacter* l = leader) {
        iHide(l);
        if (!iDead(l)) {
            l->SetCombatMode(kPeaceful);
            PlaceAt(l, kAsideEntry, 0.0);
        }
    }
    bool oneLives = false;
    for (int32_t i = 0; i < kGuardians; ++i) {
        KzCharacter* g = guardians[i];
        if (g == nullptr) {
            continue;
        }
        // Bodies are laid down and given their topic on restored visits as well; only the showing
        // and placing of the living further down is kept to a fresh entry.
        if (iDead(g)) {
            g->SetCombatMode(kPeaceful);
            g->SetRegionMode(1);
            g->SetTalkTopic(namesTree, kDeadGuardianTopic);
            g->SetMotionState(KzMotion::kNone);
            g->PlayAnimation(kLying, 0);
        } else {
            g->SetCombatMode(kFighting);
            g->SetTalkTopic(namesTree, kGuardianTopic);
            g->SetRegionMode(0);
            oneLives = true;
        }
        g->deathCallback = GuardianDied;
        if (restored == 0 && !iDead(g)) {
            iShow(g);
            PlaceAt(g, kGuardianEntries[i], kGuardianHeight);
        }
    }
    // With all guardians dead or absent the battle sound is never started, and GuardianDied then
    // stops after setting the topic.
    if (oneLives) {
        StartBattleSound();
    }
}

// The guard keeps a second call from laying another loop over the first and losing the pointer to
// it.
void KzStage730Room::StartBattleSound() {
    if (battleSound != nullptr) {
        return;
    }
    battleSound = services->CreateSound(kBattleSound, 0);
    if (battleSound != nullptr) {
        battleSound->Channel().keep = 1;
        battleSound->SetLoops(-1);
        battleSound->Play();
    }
}

void KzStage730Room::StopBattleSound(int32_t fadeMs) {
    iFadeOut(battleSound, fadeMs);
}

// Serves both Init and the combat code's music hook. The fade time counts only for stopping; a
// start always fades in over kAmbienceFadeIn.
void KzStage730Room::AmbienceHook(int32_t start, int32_t fadeMs) {
    KzStage730Room* room = Current();
    if (room == nullptr) {
        return;
    }
    if (start == 0) {
        iFadeOut(room->ownAmbience, fadeMs);
        return;
    }
    // Asked again while it plays, the loop goes on (one loop, never two).
    if (room->ownAmbience != nullptr) {
        return;
    }
    Sound* sound = room->services->CreateSound(kOwnAmbience, 1);
    if (sound == nullptr) {
        return;
    }
    sound->Channel().keep = 1;
    sound->SetLoops(-1);
    // Silenced before Play, so the loop isn't heard at full volume before the fade begins.
    sound->SetVolume(0.0);
    sound->Play();
    sound->FadeTo(1.0, kAmbienceFadeIn, 0);
    room->ownAmbience = sound;
}

// Picks only the death notice and returns 1 on every path. An attack by the hero on himself, or
// one with no attacker and another kind, leaves the notice as it came. The burn from HurtInHotZone
// has no attacker and the environmental kind, so it gets kBurnt.
int32_t KzStage730Room::HeroAttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* notice) {
    KzStage730Room* room = Current();
    if (room == nullptr || attack == nullptr || notice == nullptr) {
        return 1;
    }
    KzCharacter* leader = room->leader;
    if (attack->attacker != nullptr) {
        if (leader != nullptr && attack->attacker == leader) {
            *notice = kKilledByLeader;
        } else if (attack->attacker != character) {
            *notice = kKilledByGuardian;
        }
    } else if (attack->kind == kEnvironmental) {
        *notice = kBurnt;
    }
    return 1;
}

// Shared by the guardians and the leader. In the scene with the leader no battle sound plays, so
// his death changes the topic at most.
int32_t KzStage730Room::GuardianDied(KzCharacter* character) {
    KzStage730Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    if (character->modelNumber == 96) {
        character->SetTalkTopic(room->namesTree, kModelTopic96);
    } else if (character->modelNumber == 95) {
        character->SetTalkTopic(room->namesTree, kModelTopic95);
    }
    if (room->battleSound == nullptr) {
        return 1;
    }
    // One guardian with health of 1 or more keeps the sound going: 0, 0, 12, 0 plays on, 0, 0, 0,
    // 0 fades it. A missing guardian, or one without statistics, counts as fallen.
    for (KzObjectRef<KzCharacter>& ref : room->guardians) {
        KzCharacter* g = ref;
        const KzStats* stats = g != nullptr ? g->GetStats() : nullptr;
        if (stats != nullptr && stats->value[KzStats::kHealth] >= 1) {
            return 1;
        }
    }
    room->StopBattleSound(kBattleFade);
    return 1;
}

void KzStage730Room::Update() {
    KzHeroStats* stats = services->heroStats;
    // Stands before the hot zone test, so the puzzle is credited wherever in the room the hero has
    // the effect.
    if (stats != nullptr && !services->state.Flag(pfFireProof) && stats->HasEffect(kFireProofEffect) != 0) {
        stats->SolvePuzzle(pfFireProof);
    }
    if (state.inHotZone == 0 || Protected()) {
        return;
    }
    HurtInHotZone();
}

void KzStage730Room::HurtInHotZone() {
    const int32_t now = Now();
    // lastHurt is not reset by a crossing, so stepping out and back in can't bring burns closer
    // together than a second.
    if (now - lastHurt <= kHurtEvery) {
        return;
    }
    lastHurt = now;
    // The warning is only looked at when a burn falls due. After a crossing at 50000, burns can
    // come at once, but the words wait for the first burn later than 60000.
    if (now - lastWarning > kWarnEvery) {
        lastWarning = now;
        services->Say(roomTree, kWarningNoun, 8, 1, nullptr, 0, nullptr, kTextOnly, nullptr);
    }
    if (hero != nullptr) {
        KzAttackRecord attack;
        attack.kind = kEnvironmental;
        attack.strength = 1;
        attack.third = 10000;
        attack.attacker = nullptr;
        hero->ReceiveAttack(attack, KzCharacter::kDeathNotice);
    }
}

// Only the hero's own crossings count: the guardians walk over the same
// lines in a fight.
void KzStage730Room::OnObjectEvent(KzWorldObject* object, int32_t) {
    if (object == nullptr || object != hero) {
        return;
    }
    // A crossing carries no direction, so the word is right only if one event comes per crossing
    // and the start is known: 0 on a fresh entry, the saved value otherwise. It flips even for a
    // protected hero, because Update tests the protection separately.
    state.inHotZone = state.inHotZone == 0 ? 1 : 0;
    lastWarning = Now();
}

void KzStage730Room::OnViewChanged(int32_t view) {
    KzGame* game = services->game;
    if (game == nullptr) {
        return;
    }
    // Any other view is answered by asking for view 1, so the code below runs only for that one.
    if (view != 1) {
        game->viewChangePending = 1;
        game->pendingView = 1;
        return;
    }
    KzRoomView* shown = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (shown == nullptr) {
        return;
    }
    const KzVector& camera = shown->Camera().position;
    for (KzClusterObject* cluster : clusters) {
        if (cluster != nullptr) {
            // The heading runs from the camera to the cluster: camera at (0, -10) and cluster at
            // (0, 10) give atan2(20, 0), about 1.5708.
            cluster->heading = std::atan2(cluster->position.y - camera.y, cluster->position.x - camera.x);
        }
    }
}

int32_t KzStage730Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    if (type == kKzEventUseItem && event->verb == kDipItem && event->noun == kPoolNoun) {
        return UseItem(*event);
    }
    if (type == kKzEventCastSpell && event->verb == kLavaSpell) {
        KzHeroStats* stats = services->heroStats;
        if (stats != nullptr && !services->state.Flag(kResistLavaFlag)) {
            stats->SolvePuzzle(kResistLavaFlag);
        }
    }
    return 1;
}

// The item dipped into the pool: the first time, with both earlier deeds
// done, one of it turns into the ring of truth.
int32_t KzStage730Room::UseItem(const KzRoomEvent&) {
    KzHeroStats* stats = services->heroStats;
    if (stats == nullptr) {
        return 1;
    }
    // A result of 0 ends here with message 116: no item is used up and no ring is given.
    if (stats->SolvePuzzle(kFireRingFlag) == 0) {
        stats->ShowDefaultMessage(1, 8, 116, 1, 0);
        return 0;
    }
    if (!services->state.Flag(kPaladinBloodFlag) || !services->state.Flag(kStyxRingFlag)) {
        return 1;
    }
    KzInventoryItem* used =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (used != nullptr && services->inventory != nullptr) {
        // One of the stack is used up, not the whole stack.
        services->inventory->Add(used->item, -1, used->owner);
    }
    if (services->inventory != nullptr) {
        services->inventory->Add(kTruthRing, 1, 0);
    }
    services->state.SetFlag(kTruthRingFlag, true);
    stats->ShowDefaultMessage(1, 8, 115, 1, 0);
    return 0;
}

void KzStage730Room::Shutdown() {
    // The sounds go first, which also clears battleSound, so a guardian's death from here on finds
    // no fight to end.
    iFadeOut(ownAmbience, kLeavingFade);
    iFadeOut(battleSound, kLeavingFade);
    iFadeOut(poolSound, kLeavingFade);
    // The hook is cleared only if it is still this room's, so one set by other code stays. The
    // hero's callback and the death callbacks are treated the same way.
    if (services->combat != nullptr && services->combat->musicHook == AmbienceHook) {
        services->combat->musicHook = nullptr;
    }
    // The room's messages are detached before the tree they refer to is deleted.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete roomTree;
    roomTree = nullptr;
    delete namesTree;
    namesTree = nullptr;
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    if (KzNpc* npc = pillar) {
        delete npc;
    }
    pillar = nullptr;
    if (hero != nullptr && hero->attackCallback == HeroAttackFilter) {
        hero->attackCallback = nullptr;
    }
    // Flipped, not set: this is what makes the two scenes take turns from visit to visit.
    services->state.SetFlag(kGuardiansAsideFlag, !services->state.Flag(kGuardiansAsideFlag));
    // The guardians stay in the world and keep none of the room's hooks;
    // those lying dead are drawn once more as they lie.
    const auto leave = [](KzObjectRef<KzCharacter>& ref) {
        if (KzCharacter* c = ref) {
            if (c->deathCallback == GuardianDied) {
                c->deathCallback = nullptr;
            }
            if (iDead(c)) {
                c->Draw();
            }
        }
        // The reference is dropped but the character is not deleted, because the world owns it;
        // the pillar and clusters above were made by the room and are deleted.
        ref = nullptr;
    };
    for (KzObjectRef<KzCharacter>& ref : guardians) {
        leave(ref);
    }
    leave(leader);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    hero = nullptr;
}
