// The spell manager and the moving effects in the running game: the hero in
// the start room over the generated test map (5 x 3 cells of 10 units, the
// middle cell blocked, floor 0, ceiling 10), the real region manager and
// world manager, frames of 20 ms.
#include "game/frame/KzByteReader.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzEffectObject.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzWorldView.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzNpc.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRemoteHero.h"
#include "tests/game/KzTestNet.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Drives the spell manager, bolts, thrown items, glows and cast lines through hand-run frames of a
// started game, and checks the objects, sounds and messages that result. The fixture takes the
// hero and manager from the game and hooks the manager's sound trace into this vector, which SetUp
// empties for every test. The message tests add a recorded session: what the manager sends is kept
// as bytes, while receivers hand messages back to the same manager. The vector stands at file
// level because the trace lambda captures nothing.
std::vector<int32_t> gSounds;

// The session of the message tests: this machine hosts it and one other
// player stands in the hero's room, so what is sent to the room reaches the
// carrier once.
struct KzRecordingNet {
    // The room is read once, here, so this must be built after the game has its room. A later room
    // change does not move the other player.
    KzRecordingNet() { other.currentRoom = KzNetMgr::CurrentRoom(); }
    // Copies the payloads in sending order, so an index here matches the carrier's own list. A
    // test that needs the recipient reads the carrier instead.
    std::vector<std::vector<uint8_t>> Sent() const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& sent : session.carrier->sent) {
            out.push_back(sent.bytes);
        }
        return out;
    }
    // Declared before the other player, so the session exists when that hero is built and still
    // stands when it is destroyed.
    KzTestNet session{0, 1};
    KzRemoteHero other{2};
};

class KzSpellLive : public KzLiveGame {
protected:
    // The game must be started before the manager is fetched. The sounds are cleared just before
    // the trace goes in, so none from starting up are counted.
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        hero = NewGame();
        spells = gKzSpellMgr;
        ASSERT_NE(spells, nullptr);
        gSounds.clear();
        spells->soundTrace = [](int32_t sound) { gSounds.push_back(sound); };
        // Bolts stand still while this is 0, and so does their lifetime.
        game->playRunning = 1;
        // The west end of the middle row, out of the way of bolts launched along y = 25.
        hero->position = {5, 15, 0};
    }
    // Runs even when an assertion stopped SetUp, so both pointers may be null here. The room view
    // is dropped because a test may have set it to a view on its own stack, which is gone by now.
    void TearDown() override {
        if (spells != nullptr) {
            spells->soundTrace = nullptr;
        }
        if (game != nullptr && game->roomHost != nullptr) {
            game->roomHost->roomView = nullptr;
        }
    }
    // Frames of 20 ms as the room view runs them: objects, effects,
    // particles.
    void Run(int frames) {
        // Time comes from these assignments and not from the machine's clock: both forms of the
        // frame length must agree, and the game clock moves by the same 20 ms. Run(50) is thus
        // exactly one second of play.
        for (int i = 0; i < frames; ++i) {
            game->frameTime = 20;
            game->frameTimeD = 20.0;
            game->gameClock += 20;
            game->roomHost->UpdateObjects();
            spells->UpdateEffects();
            gKzParticleSystem->Update();
        }
    }
    // The dynamic cast also counts classes derived from T. The static cast before it relies on the
    // room's list holding world objects and nothing else.
    template <typename T> int32_t CountInRoom() const {
        int32_t n = 0;
        for (KzListNode* node = game->roomHost->objects->First(); node != nullptr; node = node->Next()) {
            n += dynamic_cast<T*>(static_cast<KzWorldObject*>(node)) != nullptr ? 1 : 0;
        }
        return n;
    }
    // Builds a bolt with source -1 and an attack of strength 5 and puts it into the hero's room.
    // The bolt can end during any later frame, so a test that runs past that point must hold it
    // through a KzObjectRef and not through the returned pointer.
    KzSpellBolt* Launch(KzSpellBolt::Kind kind, const KzVector& at, const KzVector& velocity) {
        KzAttackRecord attack;
        attack.kind = kKzAttackSpell;
        attack.strength = 5;
        auto* bolt = new KzSpellBolt(kind, -1, at, 0.0, velocity, attack);
        gKzWorldMgr->AddObject(game->roomHost->room, bolt, 0);
        return bolt;
    }
    int32_t Count(int32_t sound) const {
        return static_cast<int32_t>(std::count(gSounds.begin(), gSounds.end(), sound));
    }

    KzHero* hero = nullptr;
    KzSpellMgr* spells = nullptr;
};

TEST_F(KzSpellLive, AKindABoltSurvivesThreeBouncesAndBurstsOnTheFourth) {
    // Along the free south row, east and west between the end walls.
    KzSpellBolt* bolt = Launch(KzSpellBolt::kA, {25, 25, 5}, {0.04, 0, 0});
    // The reference turns null when the bolt is deleted, which is how the loop notices the end;
    // the raw pointer would dangle.
    KzObjectRef<KzSpellBolt> alive(bolt);
    ASSERT_NE(bolt->light, nullptr);
    std::vector<double> turns;
    // At 0.04 units a ms the bolt covers 0.8 units a frame. Four contacts need at most 25 + 50 +
    // 50 + 50 = 175 units, about 219 frames, so 240 are enough.
    for (int frame = 0; frame < 240 && alive != nullptr; ++frame) {
        const int32_t before = alive->bounces;
        Run(1);
        // The bolt may have ended inside Run, so the reference is tested again before the bounce
        // count is read. The fourth contact therefore adds no turn.
        if (alive != nullptr && alive->bounces != before) {
            turns.push_back(alive->position.x);
        }
    }
    EXPECT_EQ(alive.Get(), nullptr) << "gone after the fourth contact";
    EXPECT_EQ(turns.size(), 3u);
    EXPECT_EQ(Count(60032), 3) << "three bounce sounds";
    EXPECT_EQ(Count(60067), 1) << "then the burst";
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0);
    ASSERT_EQ(spells->effects.Count(), 1) << "its light stays to fade";
    // The cast is unchecked; it holds because the one effect left is the bolt's light, which
    // outlives the bolt.
    auto* light = static_cast<KzLightEffect*>(spells->effects.First());
    EXPECT_TRUE(light->brightness.IsRunning());
    Run(300);
    EXPECT_TRUE(spells->effects.IsEmpty());
}

TEST_F(KzSpellLive, NothingMovesWhilePlayIsHeld) {
    KzSpellBolt* bolt = Launch(KzSpellBolt::kD, {25, 25, 5}, {0.04, 0, 0});
    game->playRunning = 0;
    // Running, these 50 frames would carry the bolt 40 units, far past the east wall at x = 50, so
    // an unchanged position proves the hold.
    Run(50);
    EXPECT_EQ(bolt->position.x, 25.0);
    EXPECT_EQ(bolt->lifetime, KzSpellBolt::kLifetime) << "its lifetime waits too";
    game->playRunning = 1;
    // One frame of 20 ms at 0.04 units a ms is 0.8 units: 25 becomes 25.8.
    Run(1);
    EXPECT_NEAR(bolt->position.x, 25.8, 1e-9);
}

TEST_F(KzSpellLive, ATargetProtectedBySpell101513TurnsTheBoltBack) {
    hero->position = {40, 25, 0};
    hero->stats.AddTimedEffect(KzSpellMgr::kProtection, 100000);
    const int32_t health = hero->stats.GetStat(KzStats::kHealth);
    KzSpellBolt* bolt = Launch(KzSpellBolt::kB, {25, 25, 5}, {0.04, 0, 0});
    KzObjectRef<KzSpellBolt> alive(bolt);
    // The hero is 15 units away, under 19 frames at 0.8 units each. The loop stops in the frame
    // that reverses the velocity, so the checks below see the bolt just after it turned.
    for (int frame = 0; frame < 25 && alive->velocity.x > 0.0; ++frame) {
        Run(1);
    }
    ASSERT_NE(alive.Get(), nullptr);
    EXPECT_DOUBLE_EQ(alive->velocity.x, -0.04);
    EXPECT_EQ(alive->source, -1);
    EXPECT_EQ(Count(60885), 1);
    EXPECT_EQ(hero->stats.GetStat(KzStats::kHealth), health);
    EXPECT_EQ(CountInRoom<KzClusterObject>(), 2) << "the fire's companions";

    // Unprotected, the same kind hurts and ends with its burst.
    hero->stats.AddTimedEffect(KzSpellMgr::kProtection, 0);
    KzObjectRef<KzSpellBolt> second(Launch(KzSpellBolt::kB, {25, 25, 5}, {0.04, 0, 0}));
    Run(25);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_LT(hero->stats.GetStat(KzStats::kHealth), health);
}

TEST_F(KzSpellLive, ABoltSpellCastAtACharacterHurtsItThroughTheAttackEntry) {
    const int32_t health = hero->stats.GetStat(KzStats::kHealth);
    // The hero is both caster and target. The 7 points are lost inside this call, before any frame
    // runs; the frames further down only let the bolt of light go out.
    spells->CastSpell(hero, 101522, hero, 7, 0);
    EXPECT_EQ(hero->stats.GetStat(KzStats::kHealth), health - 7);
    EXPECT_EQ(Count(60795), 1) << "the spell's own sound";
    EXPECT_EQ(spells->effects.Count(), 1) << "the bolt of light";
    Run(20);
    EXPECT_TRUE(spells->effects.IsEmpty());
    // Unknown ids cast nothing.
    spells->CastSpell(hero, 101499, hero, 7, 0);
    spells->CastSpell(nullptr, 101522, hero, 7, 0);
    EXPECT_EQ(hero->stats.GetStat(KzStats::kHealth), health - 7);
}

TEST_F(KzSpellLive, TheShowingSpellLightsTheRoomsPointsOrSaysThereAreNone) {
    // No points have been set yet, so the spell answers with a different sound and makes no light.
    spells->CastSpell(hero, KzSpellMgr::kShowLights, nullptr, 0, 0);
    EXPECT_EQ(gSounds, std::vector<int32_t>{60875});
    EXPECT_TRUE(spells->effects.IsEmpty());
    // The next check compares the whole list of sounds, so the first cast's sound has to go.
    gSounds.clear();
    const KzVector points[3] = {{5, 5, 2}, {15, 5, 2}, {45, 25, 3}};
    spells->SetLightPoints(3, points);
    spells->CastSpell(hero, KzSpellMgr::kShowLights, nullptr, 0, 0);
    EXPECT_EQ(gSounds, std::vector<int32_t>{60046});
    ASSERT_EQ(spells->effects.Count(), 3);
    // The index ties the lights to the points by order: the effects list must hold them in the
    // order in which the points were given.
    int i = 0;
    KzForEach<KzLightEffect>(spells->effects, [&](KzLightEffect* light) {
        EXPECT_EQ(light->position, points[i++]);
        EXPECT_EQ(light->colour, (KzVector{0.1, 0.5, 1.0}));
        EXPECT_EQ(light->radius, 10.0);
    });
    Run(120);
    EXPECT_TRUE(spells->effects.IsEmpty()) << "they glow up and go";
    // Clearing the manager drops the stored points as well as the effects.
    spells->ClearAll();
    EXPECT_EQ(spells->lightPoints, nullptr);
}

TEST_F(KzSpellLive, AnExplosionShakesTheView) {
    // The view lives on this test's stack, and the room host keeps a plain pointer to it until
    // TearDown clears it.
    KzWorldView view;
    game->roomHost->roomView = &view;
    spells->Explosion({20, 5, 3}, {1, 0.5, 0.1});
    EXPECT_EQ(view.shakeMs, 500);
    EXPECT_GT(view.shakeAmplitude, 0.0);
    EXPECT_EQ(Count(60500), 1);
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0);
    EXPECT_EQ(spells->effects.Count(), 1);
}

// A thrown item's attack starts as the item's (10 for the knives and stones
// 101110-101118), takes a tenth of the thrower's strength and the other
// words of a blow, and then the throw's value.
TEST_F(KzSpellLive, AThrownItemsAttackCarriesTheThrowersStrength) {
    struct Case {
        int32_t item, strength, value, expected;
    };
    // Item base, plus a tenth of the strength, plus the throw's value: 10 + 30 + 3 = 43, 10 + 10 +
    // 3 = 23, 0 + 30 + 0 = 30 and 0 + 0 + 7 = 7. Item 101130 lies outside the range with a base of
    // 10 and starts from 0.
    for (const Case& c : {Case{101110, 300, 3, 43}, Case{101110, 100, 3, 23}, Case{101130, 300, 0, 30},
                          Case{101130, 0, 7, 7}}) {
        SCOPED_TRACE(c.strength);
        hero->stats.SetAttribute(0, c.strength);
        // The item is not added to a room; its constructor alone works out the attack.
        const KzThrownItem thrown(c.item, c.value, hero, 0.0, KzVector{});
        EXPECT_EQ(thrown.attack.kind, 128);
        EXPECT_EQ(thrown.attack.strength, c.expected);
        EXPECT_EQ(thrown.attack.attacker, hero);
        EXPECT_EQ(thrown.attack.third, 10000);
        EXPECT_EQ(thrown.attack.item, c.item);
    }
    // Without a thrower only the base and the value count: 10 + 3 = 13.
    const KzThrownItem unowned(101110, 3, nullptr, 0.0, KzVector{});
    EXPECT_EQ(unowned.attack.strength, 13) << "no thrower, no statistics";
}

TEST_F(KzSpellLive, AThrownItemLandsAndLiesInTheRoom) {
    constexpr int32_t kItem = 101130;
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    // Two are given so that one stays with the hero after the throw. The thrown one moves to the
    // in-flight owner at once, before any object exists in the room.
    inventory.Add(kItem, 2, KzInventoryMgr::kHero);
    const double target[3] = {20, 25, 0};
    spells->LaunchProjectile(hero, kItem, target, 3, 0);
    EXPECT_EQ(inventory.Find(kItem, KzInventoryMgr::kHero)->count, 1);
    ASSERT_NE(inventory.Find(kItem, KzInventoryMgr::kInFlight), nullptr) << "in flight";
    ASSERT_EQ(spells->effects.Count(), 1) << "the delayed throw";
    // The throw is delayed: these 260 ms let the waiting effect put the item into the room.
    Run(13);
    ASSERT_EQ(CountInRoom<KzThrownItem>(), 1);
    for (int frame = 0; frame < 200 && CountInRoom<KzThrownItem>() != 0; ++frame) {
        Run(1);
    }
    EXPECT_EQ(CountInRoom<KzThrownItem>(), 0);
    EXPECT_EQ(inventory.Find(kItem, KzInventoryMgr::kInFlight), nullptr) << "the entry in flight went";
    // The search goes by item number as well as by type, since the room may hold other items.
    KzItemObject* lying = nullptr;
    KzForEach<KzWorldObject>(*game->roomHost->objects, [&](KzWorldObject* o) {
        if (auto* item = dynamic_cast<KzItemObject*>(o); item != nullptr && item->item == kItem) {
            lying = item;
        }
    });
    ASSERT_NE(lying, nullptr);
    EXPECT_NEAR(lying->position.x, 20.0, 1.0);
    EXPECT_NEAR(lying->position.y, 25.0, 1.0);

    // With none of the item left the hero throws nothing.
    inventory.Add(kItem, -1, KzInventoryMgr::kHero);
    spells->LaunchProjectile(hero, kItem, target, 3, 0);
    EXPECT_TRUE(spells->effects.IsEmpty());
}

TEST_F(KzSpellLive, AFragmentComesToRestAndExpires) {
    auto* fragment = new KzFragmentObject(hero, 0);
    gKzWorldMgr->AddObject(game->roomHost->room, fragment, 0);
    KzObjectRef<KzFragmentObject> alive(fragment);
    // Read before any frame runs, because the fragment is gone when the value is compared.
    const int32_t lifetime = fragment->lifetime;
    int frames = 0;
    // The limit of 300 frames ends the test with a failure, not a hang, if the fragment stays.
    while (alive != nullptr && frames < 300) {
        Run(1);
        ++frames;
    }
    EXPECT_EQ(alive.Get(), nullptr);
    EXPECT_LT(frames * 20, lifetime) << "at rest on the floor it goes before its time";
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0) << "with its spray";
}

TEST_F(KzSpellLive, ARoomTeardownTakesTheMovingEffectsWithIt) {
    KzObjectRef<KzSpellBolt> bolt(Launch(KzSpellBolt::kC, {25, 25, 5}, {0.01, 0, 0}));
    Run(2);
    EXPECT_EQ(spells->effects.Count(), 9) << "its light and eight bolts";
    KzRoomTarget elsewhere{kOtherRoom, 0, 0};
    game->ChangeRoom(&elsewhere, 0, 0);
    // The room host's teardown deletes every effect of both lists.
    EXPECT_EQ(bolt.Get(), nullptr);
    EXPECT_TRUE(spells->effects.IsEmpty()) << "the bolts and their light went with the room";
    // One more pass after the teardown must cope with the emptied list, and nothing may be left
    // among the discarded effects either.
    spells->UpdateEffects();
    EXPECT_TRUE(spells->discarded.IsEmpty());
}

TEST_F(KzSpellLive, AFireFlaskLeavesAFireBurning) {
    // The object is in the room as soon as this returns, with no frame in between. It is then
    // looked at after 40 ms, while it burns, and after 120 ms, when it has gone.
    gKzWorldMgr->SendCreateEffectObject(game->roomHost->room, {30, 5, 0}, 100);
    ASSERT_EQ(CountInRoom<KzEffectObject>(), 1);
    Run(2);
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0);
    Run(4);
    EXPECT_EQ(CountInRoom<KzEffectObject>(), 0) << "burnt out";
    EXPECT_TRUE(spells->effects.IsEmpty()) << "and its light with it";
}

// The glows of spells' lasting effects on a character, by spell.
std::vector<int32_t> iSpellGlows(const KzSpellMgr& spells, const KzCharacter* character) {
    std::vector<int32_t> shown;
    // The result keeps the order of the effects list, so the expected vectors name the spells in
    // the order they were started.
    KzForEach<KzEffect>(spells.effects, [&](KzEffect* effect) {
        auto* glow = dynamic_cast<KzSpellGlowEffect*>(effect);
        // An ended glow stays in the list while it fades but no longer counts as lasting. That is
        // why a spell vanishes from this result at once, though the list itself empties only some
        // frames later.
        if (glow != nullptr && glow->Key() == character && glow->Lasting()) {
            shown.push_back(glow->spell);
        }
    });
    return shown;
}

TEST_F(KzSpellLive, ASpellsLastingEffectShowsOnTheCharacterUntilItIsEnded) {
    auto* npc = new KzNpc(-1, 5, "Sage");
    gKzWorldMgr->AddObject(game->roomHost->room, npc, 0);
    // The hero and the character without a player run through the same steps, so both must treat
    // effects alike.
    for (KzCharacter* c : {static_cast<KzCharacter*>(hero), static_cast<KzCharacter*>(npc)}) {
        SCOPED_TRACE(c->name);
        c->SetSpellEffect(101512, 1);
        c->SetSpellEffect(101512, 1); // once shown, shown once
        c->SetSpellEffect(101513, 1);
        EXPECT_EQ(iSpellGlows(*spells, c), (std::vector<int32_t>{101512, 101513}));
        c->SetSpellEffect(101512, 0);
        EXPECT_EQ(iSpellGlows(*spells, c), std::vector<int32_t>{101513});
        // Spells that act at once, and other ids, leave no lasting effect.
        for (const int32_t spell : {101503, 101507, 101700, 7, -1}) {
            c->SetSpellEffect(spell, 1);
        }
        EXPECT_EQ(iSpellGlows(*spells, c), std::vector<int32_t>{101513});
        c->SetSpellEffect(101513, 0);
        EXPECT_TRUE(iSpellGlows(*spells, c).empty());
    }
    Run(40);
    EXPECT_TRUE(spells->effects.IsEmpty()) << "the ended glows fade out and go";
    // The glow follows its character and goes with it.
    npc->SetSpellEffect(101512, 1);
    // The character goes while its glow is still lasting. The next frame walks the room's objects
    // and the effects, so neither list may still reach for it.
    delete npc;
    Run(1);
    EXPECT_TRUE(spells->effects.IsEmpty());
}

TEST_F(KzSpellLive, APlayersEffectMaskHoldsOneBitPerLastingSpell) {
    const int32_t bit = KzSpellEffectBit(101512);
    // A negative bit would make the shifts below undefined, so the test stops here.
    ASSERT_GE(bit, 0);
    // 101512 % 32 is 8, the bit a plain shift by the id would tend to give.
    EXPECT_NE(bit, 101512 % 32) << "the table's bit, not the id's low bits";
    hero->SetPlayerSpellEffect(101512, 1);
    EXPECT_EQ(hero->effectMask, 1u << bit);
    hero->SetPlayerSpellEffect(101700, 1); // no lasting effect: no bit
    EXPECT_EQ(hero->effectMask, 1u << bit);
    hero->SetSpellEffect(101513, 1); // the character's operation keeps the mask too
    EXPECT_EQ(hero->effectMask, (1u << bit) | (1u << KzSpellEffectBit(101513)));
    // Every lasting spell has a bit of its own.
    int32_t count = 0;
    const int32_t* lasting = KzSpellsWithEffects(&count);
    // The mask has 32 bits, so a longer table could not be represented.
    ASSERT_LE(count, 32);
    for (int32_t i = 0; i < count; ++i) {
        // The bit is the spell's index in the table, which also makes the bits distinct.
        // Reordering the table would change the meaning of masks sent between machines.
        EXPECT_EQ(KzSpellEffectBit(lasting[i]), i);
    }
    // Ending one sends the mask, which (applied here at once) ends it.
    hero->SetPlayerSpellEffect(101512, 0);
    EXPECT_EQ(hero->effectMask, 1u << KzSpellEffectBit(101513));
    EXPECT_EQ(iSpellGlows(*spells, hero), std::vector<int32_t>{101513});
}

// BeginCast attaches the line and changes the hero's animation itself, with no message involved;
// ShowCastLine attaches a line but leaves the pose alone. Without an actor there is no line.
TEST_F(KzSpellLive, ACastLineStartsItsActorsCastingAnimation) {
    KzCastEffect* line = spells->BeginCast(hero, hero->position, {20, 15, 5}, 3, 5.0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(hero->attachedEffect, line);
    EXPECT_EQ(hero->motion.animation, KzSpellMgr::kCastAnimation);
    EXPECT_EQ(spells->BeginCast(nullptr, {}, {}, 0, 0.0), nullptr);
}

TEST_F(KzSpellLive, EndingAPlayersLastingEffectSendsItsMaskAndEndsTheEffectThere) {
    // A network game in which this machine is a client: what the hero sets
    // goes to the host as object message 19.
    KzTestNet session(1, 0);
    hero->SetPlayerSpellEffect(101512, 1);
    hero->SetPlayerSpellEffect(101513, 1);
    EXPECT_TRUE(session.carrier->sent.empty()) << "showing sends nothing";
    hero->SetPlayerSpellEffect(101512, 0);
    ASSERT_EQ(session.carrier->sent.size(), 1u);
    const std::vector<uint8_t>& sent = session.carrier->sent[0].bytes;
    // Type 4, room 2, hero 2, property 2, length 2 and the mask 4 make 16 bytes. The whole
    // remaining mask travels, not the spell that ended.
    ASSERT_EQ(sent.size(), 16u);
    KzByteReader in(sent.data(), sent.size());
    EXPECT_EQ(in.I32(), 19);
    EXPECT_EQ(in.I16(), game->roomHost->room);
    EXPECT_EQ(in.I16(), static_cast<int16_t>(hero->id));
    EXPECT_EQ(in.U16(), KzPlayerCharacter::kEffectMaskProperty);
    EXPECT_EQ(in.U16(), 4);
    const uint32_t keep = 1u << KzSpellEffectBit(101513);
    EXPECT_EQ(static_cast<uint32_t>(in.I32()), keep);
    EXPECT_EQ(iSpellGlows(*spells, hero), std::vector<int32_t>{101513});
    // Where another player's hero shows its effects, the mask that arrives
    // ends those whose bits it clears.
    KzRemoteHero other(3, 5000);
    other.SetSpellEffect(101512, 1);
    other.SetSpellEffect(101513, 1);
    uint8_t data[4];
    // The mask is handed over as raw bytes, the form in which a property's value arrives.
    std::memcpy(data, &keep, 4);
    other.ApplyProperty(KzPlayerCharacter::kEffectMaskProperty, 4, data);
    EXPECT_EQ(other.effectMask, keep);
    EXPECT_EQ(iSpellGlows(*spells, &other), std::vector<int32_t>{101513});
}

// Messages 20-23: built, sent to the room, received on this machine.
class KzSpellMessages : public KzSpellLive {
protected:
    // The session is made after the game has started, since the other player's room is taken from
    // it. The receivers are registered last because they belong to the session.
    void SetUp() override {
        KzSpellLive::SetUp();
        net = std::make_unique<KzRecordingNet>();
        for (int32_t type : {kKzMsgCast, kKzMsgThrow, kKzMsgCastStart, kKzMsgCastDrop}) {
            net->session.net.SetReceiver(type, Receiver(type));
        }
    }
    // Undone in reverse order: the session and the other hero go while the game they were built on
    // still stands.
    void TearDown() override {
        net.reset();
        KzSpellLive::TearDown();
    }
    // The lambdas capture nothing and look the manager up at each call. The default branch serves
    // kKzMsgCastDrop, so a further type added to the list in SetUp needs a case of its own.
    static KzNetMgr::Receiver Receiver(int32_t type) {
        switch (type) {
        case kKzMsgCast:
            return [](int32_t s, const uint8_t* m, int32_t l) { gKzSpellMgr->ReceiveCast(s, m, l); };
        case kKzMsgThrow:
            return [](int32_t s, const uint8_t* m, int32_t l) { gKzSpellMgr->ReceiveThrow(s, m, l); };
        case kKzMsgCastStart:
            return [](int32_t s, const uint8_t* m, int32_t l) { gKzSpellMgr->ReceiveCastStart(s, m, l); };
        default:
            return [](int32_t s, const uint8_t* m, int32_t l) { gKzSpellMgr->ReceiveCastDrop(s, m, l); };
        }
    }

    std::unique_ptr<KzRecordingNet> net;
};

TEST_F(KzSpellMessages, CastAndThrowTravelInTheirLayouts) {
    // SendCast takes no point; it sends the one stored in the hero, seen as bytes 4 to 15 below.
    hero->castTarget = {1.5, -2.0, 4.25};
    spells->SendCast(hero, 101500, nullptr, 1234, 3);
    ASSERT_EQ(net->Sent().size(), 1u);
    EXPECT_EQ(net->session.carrier->sent[0].to, 2) << "the other player in the room";
    const int16_t room = 250;
    const auto id = static_cast<uint8_t>(hero->id);
    // Little-endian, 28 bytes: type 4, three floats 12, six 16-bit words 12. The spell goes as its
    // offset from 101000, so 101500 is 500 or 0x01F4. The value 1234 goes as 12, losing the last
    // two digits.
    const std::vector<uint8_t> cast = {
        20,
        0,
        0,
        0, // type
        0,
        0,
        0xC0,
        0x3F, // 1.5
        0,
        0,
        0,
        0xC0, // -2.0
        0,
        0,
        0x88,
        0x40, // 4.25
        static_cast<uint8_t>(room),
        room >> 8, // room
        id,
        static_cast<uint8_t>(hero->id >> 8), // caster
        0xFF,
        0xFF, // no target
        0xF4,
        0x01, // 101500 as 500
        12,
        0, // the value in hundreds
        3,
        0, // the second value
    };
    EXPECT_EQ(net->Sent()[0], cast);
    EXPECT_EQ(Count(60548), 1) << "received here at once and cast";

    // The hero throws only what he carries, so one is needed for the launch to send anything.
    gKzInventoryMgr->Add(101146, 1, KzInventoryMgr::kHero);
    const double target[3] = {10.0, 20.0, 0.5};
    spells->LaunchProjectile(hero, 101146, target, -2, 0);
    ASSERT_EQ(net->Sent().size(), 2u);
    // 24 bytes: type, three floats and four 16-bit words. The item is again an offset from 101000,
    // and -2 travels as the signed word 0xFFFE.
    const std::vector<uint8_t> thrown = {
        21,
        0,
        0,
        0,
        0,
        0,
        0x20,
        0x41,
        0,
        0,
        0xA0,
        0x41,
        0,
        0,
        0,
        0x3F,
        static_cast<uint8_t>(room),
        room >> 8,
        id,
        static_cast<uint8_t>(hero->id >> 8),
        146,
        0,
        0xFE,
        0xFF,
    };
    EXPECT_EQ(net->Sent()[1], thrown) << "item 101146 as 146, strength -2";
    ASSERT_EQ(spells->effects.Count(), 2) << "the cast's glow and the delayed throw";
    auto* react = dynamic_cast<KzActorReactEffect*>(spells->effects.Last());
    ASSERT_NE(react, nullptr);
    EXPECT_EQ(react->item, 101146);
    EXPECT_EQ(react->value, -2);
    EXPECT_EQ(react->target, (KzVector{10.0, 20.0, 0.5}));

    // The receiver reads the values back.
    std::vector<uint8_t> other = cast;
    // Only the low byte changes: 0x01F4 becomes 0x01F7, which is 503.
    other[22] = 0xF7; // 503
    other[24] = 2;    // 200
    // Emptied first, so that the point found afterwards can only have come from the message.
    hero->castTarget = {};
    gSounds.clear();
    spells->ReceiveCast(net->session.net.ownPlayerId, other.data(), static_cast<int32_t>(other.size()));
    EXPECT_EQ(hero->castTarget, (KzVector{1.5, -2.0, 4.25}));
    EXPECT_EQ(Count(60308), 1) << "spell 101503";
    EXPECT_EQ(CountInRoom<KzSpellBolt>(), 1);
    // Short, from another room, or with a caster that is not there: nothing.
    gSounds.clear();
    // One byte short of the 28 a cast needs.
    spells->ReceiveCast(net->session.net.ownPlayerId, other.data(), 27);
    other[16] = 1;
    spells->ReceiveCast(net->session.net.ownPlayerId, other.data(), 28);
    // The room is put back so that the unknown caster is the only thing wrong with the last
    // message.
    other[16] = static_cast<uint8_t>(room);
    other[18] = 0x7F;
    spells->ReceiveCast(net->session.net.ownPlayerId, other.data(), 28);
    EXPECT_TRUE(gSounds.empty());
}

TEST_F(KzSpellMessages, ALineShownHereIsNotSentAndLeavesTheHerosPoseAlone) {
    const int32_t pose = hero->motion.animation;
    // If the hero already stood in the casting pose, the unchanged pose below would prove nothing.
    ASSERT_NE(pose, KzSpellMgr::kCastAnimation);
    KzCastEffect* rope = spells->ShowCastLine(hero, {1, 2, 3}, {1, 2, 9}, 0, 3.0);
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(net->Sent().empty());
    EXPECT_EQ(hero->motion.animation, pose);
    EXPECT_EQ(hero->attachedEffect, rope);
    EXPECT_EQ(rope->state, KzCastEffect::kReached);
    // The room moves its ends; the line stays where it is put.
    rope->first = {4, 5, 6};
    rope->width = 1.5;
    Run(3);
    EXPECT_EQ(hero->attachedEffect, rope);
    EXPECT_EQ(rope->first, (KzVector{4, 5, 6}));
    // A second takes the place of the first; the end of casting ends it.
    KzCastEffect* again = spells->ShowCastLine(hero, {0, 0, 0}, {0, 0, 1}, 0, 3.0);
    EXPECT_EQ(hero->attachedEffect, again);
    EXPECT_EQ(spells->effects.Count(), 1);
    spells->SendCastEnd();
    EXPECT_EQ(hero->attachedEffect, nullptr);
    EXPECT_TRUE(spells->effects.IsEmpty());
    EXPECT_EQ(spells->ShowCastLine(nullptr, {}, {}, 0, 1.0), nullptr);
}

TEST_F(KzSpellMessages, TheCastLineStartsAndDropsOnTheSendersHero) {
    // No hero is named: the receiver finds the caster from the sender's player number, here this
    // machine's own.
    spells->SendCastStart({1, 2, 3}, {4, 5, 6}, 3, 15.0);
    ASSERT_EQ(net->Sent().size(), 1u);
    std::vector<uint8_t> start = net->Sent()[0];
    // The type and seven floats take 32 bytes and the style word two more; the test does not read
    // the last two.
    ASSERT_EQ(start.size(), 36u);
    KzByteReader in(start.data(), start.size());
    EXPECT_EQ(in.I32(), kKzMsgCastStart);
    for (float want : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 15.f}) {
        EXPECT_EQ(in.F32(), want);
    }
    EXPECT_EQ(in.I16(), 3);
    auto* cast = static_cast<KzCastEffect*>(hero->attachedEffect);
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->style, 3);
    EXPECT_EQ(cast->value, 15.0);
    EXPECT_EQ(cast->width, 1.0);
    EXPECT_EQ(cast->state, KzCastEffect::kGoing);
    // From (1, 2, 3) to (4, 5, 6) is the root of 27, about 5.2 units. A frame covers 3, so one is
    // too few and two, with 6, arrive.
    Run(2);
    EXPECT_EQ(cast->state, KzCastEffect::kReached) << "5.2 units at 0.15 a ms";

    // A line of kind 0 is there at once and takes the place of the first.
    spells->SendCastBetween({0, 0, 0}, {0, 0, 9}, 0, 3.0);
    auto* line = static_cast<KzCastEffect*>(hero->attachedEffect);
    ASSERT_NE(line, cast);
    EXPECT_EQ(line->state, KzCastEffect::kReached);
    EXPECT_EQ(spells->effects.Count(), 1);

    spells->SendCastEnd();
    // The type alone is enough, because the sender tells whose line to end.
    EXPECT_EQ(net->Sent().back(), (std::vector<uint8_t>{23, 0, 0, 0}));
    EXPECT_EQ(hero->attachedEffect, nullptr);
    EXPECT_TRUE(spells->effects.IsEmpty());

    // A clear of the lists leaves no stale pointer in the hero.
    spells->SendCastStart({1, 2, 3}, {4, 5, 6}, 0, 1.0);
    spells->ClearAll();
    EXPECT_EQ(hero->attachedEffect, nullptr);
    // The other player's hero casts its line where this machine shows it.
    net->other.active = 1;
    // Sender 2 is the other player, so the same bytes now attach a line to that hero and not to
    // this machine's.
    spells->ReceiveCastStart(2, start.data(), 36);
    EXPECT_NE(net->other.attachedEffect, nullptr);
    EXPECT_EQ(net->other.motion.animation, KzSpellMgr::kCastAnimation);
    // Deleted by hand so that the list is empty again and the last check covers only the two
    // messages that must do nothing.
    delete static_cast<KzEffect*>(net->other.attachedEffect);
    net->other.active = 0;
    // Another player's line, when that player has no hero here: nothing.
    spells->ReceiveCastStart(7, start.data(), 36);
    // One byte short of 36, from a sender whose hero is present, so only the length can be the
    // reason for refusing it.
    spells->ReceiveCastStart(net->session.net.ownPlayerId, start.data(), 35);
    EXPECT_TRUE(spells->effects.IsEmpty());
}

} // namespace
