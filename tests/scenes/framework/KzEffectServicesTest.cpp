// The effects a scene module creates through the engine interface, called
// by the test module through its slots in the running game, over a small
// room view: each is made, goes into its list and runs 100 frames.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/rooms/host/KzPictureEffects.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzViewEffects.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/main/KzLiveGame.h"

#include <typeinfo>

namespace {

// Starts a live game for each test, gives it a hero and a room view, and constructs a scene module
// over the game's own service table. A test packs a slot number and its arguments into a request
// with Call, and the module makes the engine call and hands back the result word. The effects so
// made belong to one of the spell manager's two lists, effects or underlay, and RunFrames lets the
// game step them. The view is a member of the fixture that the game only points to, so teardown
// detaches it after clearing the effects, and then drops the module.
class KzEffectServices : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        services = gKzRoomServices;
        ASSERT_NE(services, nullptr);
        ASSERT_EQ(services->spells, gKzSpellMgr);
        ASSERT_EQ(services->particles, gKzParticleSystem);
        hero = NewGame();
        hero->position = {20, 0, 0};
        // This renderer serves only to work out the camera matrix. The eye is set apart from it
        // below, so the two must agree on {0, 0, 40}.
        KzMeshRenderer camera;
        camera.SetCamera({0, 0, 40}, {1, 0, 0}, {0, 0, 1}, 1.0);
        view.rotation = camera.cameraMatrix;
        view.camera.eye = {0, 0, 40};
        game->roomHost->roomView = &view;
        m = std::make_unique<KzTestModule>();
        m->Construct(services);
    }
    void TearDown() override {
        gKzSpellMgr->ClearAll();
        // Teardown also runs when an ASSERT in SetUp returned early, so the game and its room host
        // are checked first.
        if (game != nullptr && game->roomHost != nullptr) {
            // The view dies with the fixture, so the room host must not keep its address.
            game->roomHost->roomView = nullptr;
        }
        m.reset();
    }

    // A slot call with points or colours and doubles beside the words.
    KzTestRequest Call(int32_t slot, std::initializer_list<intptr_t> words, const KzVector& v0 = {},
                       const KzVector& v1 = {}, double d0 = 0.0, double d1 = 0.0) {
        // The vectors and doubles are filled in for every slot, used or not. Slot 128 below, for
        // instance, gets its 2.0 in d[1] and leaves v[1] at zero.
        KzTestRequest r = KzTestSlotRequest(slot, words);
        r.v[0] = v0;
        r.v[1] = v1;
        r.d[0] = d0;
        r.d[1] = d1;
        return m->Send(r);
    }
    // The cast checks nothing: it is right only for slots that return an effect. A zero word
    // becomes a null pointer.
    static KzEffect* Effect(const KzTestRequest& r) { return reinterpret_cast<KzEffect*>(r.result); }
    // n frames of 20 ms of the game with the room view's effect and particle work.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // The room view updates and draws the effects and particles.
            Frames(1);
        }
    }

    KzRoomServices* services = nullptr;
    KzHero* hero = nullptr;
    KzWorldView view;
    std::unique_ptr<KzTestModule> m;
};

TEST_F(KzEffectServices, EveryEffectIsMadeThroughItsSlotAndRuns) {
    KzSpellMgr& spells = *gKzSpellMgr;
    const KzVector colour{0.2, 0.6, 1.0};
    auto* stone = new KzFreeModel(gKzWorldMgr->TakeObjectId(), 990, 0, 0);
    stone->position = {60, 10, 30};
    gKzWorldMgr->AddObject(game->roomHost->room, stone, 0);
    // The two setups differ only in their first member: a position for slot 137, an object for
    // slot 138. Only the effect made from the second goes when the stone is deleted.
    const KzParticleEffectSetup atPoint{&stone->position, &colour, 2.0, 0.5, 1.0, 0.001};
    const KzParticleEffectSetup onObject{stone, &colour, 2.0, 0.5, 1.0, 0.001};

    struct Made {
        const char* name;
        KzEffect* effect;
        const std::type_info& type;
        bool underlay;
    };
    // Braced initialisers are evaluated in order, so the effects are made in slot order. The
    // checks below pick entries by index, 1 for slot 128 and 5 for slot 133, so a new row belongs
    // at the end.
    const Made made[] = {
        {"127", Effect(Call(127, {120000})), typeid(KzOverlayEffect), true},
        {"128", Effect(Call(128, {121000}, {0.0, 5.0, 0}, {}, 0.0, 2.0)), typeid(KzSpriteEffect), true},
        {"130", Effect(Call(130, {KzWord(&colour), 0}, {40, 10, 30}, {60, -10, 35}, 1.0, 4.0)),
         typeid(KzBoltEffect), false},
        {"131", Effect(Call(131, {}, {50, 0, 40}, colour, 10.0)), typeid(KzLightEffect), false},
        {"132", Effect(Call(132, {KzWord(stone), 500})), typeid(KzMoveToEffect), false},
        {"133", Effect(Call(133, {KzWord(stone)})), typeid(KzRippleEffect), false},
        {"134", Effect(Call(134, {3000}, colour)), typeid(KzObjectEmitterEffect), false},
        {"135", Effect(Call(135, {KzWord(hero), 3000}, colour)), typeid(KzActorGlowEffect), false},
        {"136", Effect(Call(136, {KzWord(stone), 0}, colour)), typeid(KzObjectGlowEffect), false},
        {"137", Effect(Call(137, {KzWord(&atPoint)})), typeid(KzParticleEffect), false},
        {"138", Effect(Call(138, {KzWord(&onObject)})), typeid(KzParticleEffect), false},
        {"162", Effect(Call(162, {400}, {1, 0, 0})), typeid(KzTintFlashEffect), false},
    };
    for (const Made& e : made) {
        SCOPED_TRACE(e.name);
        // The null check must come first, since typeid of a dereferenced null pointer throws. With
        // a real effect it yields the dynamic type.
        ASSERT_NE(e.effect, nullptr);
        EXPECT_EQ(typeid(*e.effect), e.type);
        EXPECT_EQ(e.effect->Owner(), e.underlay ? static_cast<KzList*>(&spells.underlay) : &spells.effects);
    }
    EXPECT_EQ(static_cast<KzSpriteEffect*>(made[1].effect)->amplitude, 2.0);
    EXPECT_EQ(static_cast<KzSpriteEffect*>(made[1].effect)->view, 0);
    // Slot 133 was given only the object, so the radius is set going here, from 0 to 30.
    static_cast<KzRippleEffect*>(made[5].effect)->radius.Set(0.0, 30.0, 0.05, KzValueAnimator::kRun);

    RunFrames(100);
    EXPECT_EQ(view.lightColour.x, 1.0) << "the flash is over and the tint back";
    EXPECT_EQ(view.lightColour.y, 1.0);
    EXPECT_EQ(view.camera.eye.x, 60.0) << "the camera moved to the stone";
    // The move, the ripple and the flash are over; the emitter and the glow
    // on the hero have a second left.
    EXPECT_EQ(spells.effects.Count(), 7);
    EXPECT_EQ(spells.underlay.Count(), 2);
    gKzWorldMgr->DeleteObject(stone, 0);
    // Slots 136 and 138 were tied to the stone, so 7 becomes 5.
    EXPECT_EQ(spells.effects.Count(), 5) << "the glow and the particle effect on the stone went with it";
    RunFrames(2);
}

TEST_F(KzEffectServices, FadesParticlesEmittersAndPartTints) {
    // A lambda without captures can still reach a static, and only such a lambda converts to the
    // plain function pointer the slot takes. It is set to zero again for repeated runs in one
    // process.
    static int finished = 0;
    finished = 0;
    auto done = [](void*, KzCallbackArg argument) { finished += static_cast<int>(argument); };
    view.lightColour = {0.5, 0.5, 0.5};
    // 160 ms at 20 ms a frame is eight steps, and 0.5 / 8 = 0.0625. The callback adds its
    // argument, here 1.
    Call(3, {160, reinterpret_cast<intptr_t>(+done), 1});
    RunFrames(1);
    EXPECT_DOUBLE_EQ(view.lightColour.x, 0.0625) << "the first of eight steps";
    RunFrames(1);
    EXPECT_DOUBLE_EQ(view.lightColour.x, 0.125);
    RunFrames(6);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(view.lightColour.x, 0.5);
    // 200 ms is ten frames, so the first shows 0.5 / 10 = 0.05. The argument 10 brings the sum to
    // 11 only if each fade called back exactly once.
    Call(4, {200, reinterpret_cast<intptr_t>(+done), 10});
    RunFrames(1);
    EXPECT_DOUBLE_EQ(view.lightColour.x, 0.05) << "smooth";
    RunFrames(9);
    EXPECT_EQ(finished, 11);
    EXPECT_TRUE(gKzSpellMgr->effects.IsEmpty());

    auto* p = reinterpret_cast<KzParticle*>(Call(115, {kKzRing}).result);
    ASSERT_EQ(p, &gKzParticleSystem->pool[0]);
    EXPECT_EQ(p->kind, kKzRing);
    // The ring is given back by hand, so that the live count below speaks for the burst.
    p->inUse = 0;

    // An entry point the room has: a burst there; one it lacks: nothing.
    EXPECT_GT(Call(129, {0, 100, 50, 0, 24}, {0, 0, 5}).result, 0);
    EXPECT_GT(gKzParticleSystem->LiveCount(), 0);
    EXPECT_EQ(Call(129, {999, 100, 50, 0, 24}).result, 0);

    // A model object with a scene model of its own (rooms make them with
    // the room view).
    KzFreeModel stoneObject(-5, 990, 0, 0);
    KzSceneWorldModel stoneModel(990);
    KzFreeModel* stone = &stoneObject;
    stone->model = &stoneModel;
    auto* tint = reinterpret_cast<KzPartTint*>(
        Call(161, {KzWord(stone), 3, 0}, {1, 0, 0}, {0.01, 0, 0}, 0.0, 1.0).result);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->partId, 3);
    EXPECT_EQ(tint->Owner(), &KzSceneModelOf(stone)->tints);
    EXPECT_EQ(Call(161, {0, 3, 0}).result, 0) << "no object, no tint";
    // The model is declared after the object and so destroyed before it. Clearing the pointer
    // keeps the object's destructor from meeting a dead model.
    stone->model = nullptr;
}

} // namespace
