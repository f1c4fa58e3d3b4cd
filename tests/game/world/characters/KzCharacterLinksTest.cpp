// A character keeps no pointer to an object that has been deleted: targets,
// objects walked to, guarded characters, bound characters of scripts and
// combat events all turn null, and stepping afterwards touches nothing freed.
#include "tests/game/world/characters/KzCharacterFixture.h"

#include "game/frame/KzMath.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/world/KzNpc.h"
#include "game/world/KzWorldMgr.h"
#include "tests/game/frame/KzGameFixture.h"

namespace {

class KzCharacterLinks : public KzCharacterRoom {
protected:
    KzCharacterLinks() { Join(walker, 0); }
    // A character in the world manager's list of the room, at an entry point.
    KzNpc* Place(int32_t id, int32_t entry) {
        auto* other = new KzNpc(id, 6, "other");
        other->PlaceAt(entry, 0);
        world.AddObject(780, other, 0);
        return other;
    }
    KzWorldMgr world;
    KzNpc walker{2, 5, "walker"};
};

TEST_F(KzCharacterLinks, ADeletedTargetIsForgottenAndTheWalkToItEnds) {
    KzNpc* goal = Place(3, 1);
    walker.SetTarget(goal);
    EXPECT_EQ(walker.target, goal);
    ASSERT_EQ(walker.GoToObject(goal), 1);
    Frame();
    Frame();
    ASSERT_EQ(walker.RunningCommand(), kKzCmdWalkToTarget);
    world.DeleteObject(goal, 0);
    EXPECT_EQ(walker.target, nullptr);
    Frame();
    EXPECT_LT(walker.RunningCommand(), 0);
    const KzVector stopped = walker.position;
    Frame();
    EXPECT_EQ(walker.position.x, stopped.x);
    EXPECT_EQ(walker.position.y, stopped.y);
    EXPECT_EQ(walker.motion.movement, 0.0);
    // The command that walks to the target has none to walk to now.
    EXPECT_EQ(walker.ExecuteCommand(KzCommand{kKzCmdWalkToTarget, 0, 0, nullptr}, 0), 0);
}

TEST_F(KzCharacterLinks, AFaceTowardAnObjectDeletedMeanwhileFinishesItsTurn) {
    KzNpc* seen = Place(3, 1);
    walker.heading = KzMath::pi;
    ASSERT_EQ(walker.FaceTarget(seen), 1);
    world.DeleteObject(seen, 0);
    EXPECT_LT(FramesUntil([this] { return walker.RunningCommand() < 0; }), 2000);
}

TEST_F(KzCharacterLinks, GuardsBoundCharactersAndCombatEventsLetADeletedCharacterGo) {
    KzCombatant sentry(4, 2, "sentry");
    KzNpc* ward = Place(5, 1);
    sentry.SetGuard(ward);
    KzLocation there;
    there.position = ward->position;
    combat.AddCombatEvent(ward, there, 1);
    auto* bound = new KzMultiModelObject(4, ward);
    bound->AddAnimateSelf(kKzFromStart, 100, kKzAnimIdle, 0);
    bound->AddAnimateSelf(kKzAfterPrevious, 0, kKzAnimIdle, 0);
    ASSERT_EQ(bound->StartBound(nullptr), 1);

    world.DeleteObject(ward, 0);
    EXPECT_EQ(sentry.guard, nullptr);
    EXPECT_EQ(bound->Controlled(), nullptr);
    ASSERT_EQ(combat.Events().size(), 1u);
    EXPECT_EQ(combat.Events()[0].object, nullptr);
    // The script's atoms find no character and end.
    EXPECT_LT(FramesUntil([this] { return runner.running.IsEmpty(); }), 50);
}

TEST_F(KzCharacterLinks, ScriptAtomsLetADeletedCharacterGo) {
    KzNpc* mover = Place(3, 0);
    characters.push_back(mover);
    KzNpc* met = Place(4, 1);
    walker.target = met;
    auto* script = new KzScript(4);
    script->AddWalkToEntryPosition(kKzFromStart, 0, mover, 1);
    script->AddApproach(kKzFromStart, 0, &walker, met);
    script->Start();
    Frame();
    ASSERT_EQ(mover->RunningCommand(), kKzCmdWalkTo);
    ASSERT_EQ(walker.RunningCommand(), kKzCmdApproach);
    characters.pop_back();
    world.DeleteObject(mover, 0);
    world.DeleteObject(met, 0);
    // The atom waiting on the mover's walk finds no character; the walk to
    // the deleted one ends.
    EXPECT_LT(FramesUntil([this] { return runner.running.IsEmpty(); }), 5);
    EXPECT_LT(walker.RunningCommand(), 0);
}

TEST_F(KzCharacterLinks, ALinkFollowsAssignmentCopiesAndItsOwnEnd) {
    KzNpc* first = Place(3, 1);
    KzNpc* second = Place(4, 1);
    KzObjectRef<KzCharacter> a = first;
    KzObjectRef<KzCharacter> b = a;
    { KzObjectRef<KzCharacter> gone = first; }
    b = second;
    world.DeleteObject(first, 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, second);
    a = second;
    world.Clear();
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

} // namespace

// Replacing the world's objects (as a loaded game does) deletes the hero.
TEST(KzHeroLink, TheGamesHeroTurnsNullWhenTheHeroIsDeleted) {
    KzHeadless host;
    KzGame game(host.platform, KzGameHooks{});
    KzWorldMgr world;
    auto* hero = new KzHero(1, 10, "hero");
    world.AddObject(780, hero, 0);
    game.hero = hero;
    world.Clear();
    EXPECT_EQ(game.hero, nullptr);
}
