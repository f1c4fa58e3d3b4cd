/*
 * Moves objects through the test room with MoveObject and checks their end position, their
 * velocity and the contacts reported on the way. The projectile is both the object moved and the
 * receiver that records its contacts. Each move takes a displacement that is separate from the
 * velocity, so a test sets both. The records are not cleared between moves, so their counts add up
 * within a test.
 */
#include "tests/game/world/regions/KzRegionTestMaps.h"

#include "game/world/KzNpc.h"
#include "game/world/KzRegionContact.h"

namespace {

// Stores a copy of the velocity passed to each callback and leaves the reference itself unchanged,
// so the bounces the tests see come from MoveObject.
class Projectile : public KzMobileObject, public KzRegionContact {
public:
    Projectile() : KzMobileObject(kKzMobileType, -1, 0) {
        extents[0] = 0.5;
        extents[1] = 1.0;
        restitution = 0.5;
        position = KzVector(5, 5, 5);
        region = 0;
    }
    void OnWall(int32_t r, KzVector& v) override { walls.push_back({r, v}); }
    void OnFloor(uint32_t flags, int32_t kind, KzVector& v) override { floors.push_back({flags, kind, v}); }
    void OnCeiling(int32_t r, KzVector& v) override { ceilings.push_back({r, v}); }
    void OnCharacter(KzCharacter* c, KzVector& v) override { characters.push_back({c, v}); }
    void OnMover(KzMobileObject* m, KzVector& v) override { movers.push_back({m, v}); }

    struct Floor {
        uint32_t flags;
        int32_t kind;
        KzVector velocity;
    };
    std::vector<std::pair<int32_t, KzVector>> walls, ceilings;
    std::vector<Floor> floors;
    std::vector<std::pair<KzCharacter*, KzVector>> characters;
    std::vector<std::pair<KzMobileObject*, KzVector>> movers;
};

class KzRegionMoveObject : public KzRegionTest {
protected:
    // A failed assertion in Load returns from Load only, but googletest skips the body of a test
    // whose fixture constructor failed fatally.
    KzRegionMoveObject() { Load(TvxTestRoom()); }
    Projectile shot;
};

TEST_F(KzRegionMoveObject, AWallBouncesTheVelocityTimesTheRestitution) {
    shot.velocity = KzVector(-0.1, 0.02, 0.0);
    // The move would end at x = -5 but stops at the wall at x = 0. The x speed turns round and
    // both components are halved: -0.1 gives 0.05 and 0.02 gives 0.01.
    regions.MoveObject(shot, KzVector(-10, 0, 0));
    ASSERT_EQ(shot.walls.size(), 1u);
    EXPECT_EQ(shot.walls[0].first, 0);
    EXPECT_DOUBLE_EQ(shot.velocity.x, 0.05);
    EXPECT_DOUBLE_EQ(shot.velocity.y, 0.01);
    EXPECT_NEAR(shot.position.x, 0.0, 1e-6);
    ASSERT_EQ(debugTexts.size(), 1u);
    EXPECT_EQ(debugTexts[0], "Projectile hits wall of region 0\n");
    EXPECT_TRUE(shot.floors.empty());
}

TEST_F(KzRegionMoveObject, FloorAndCeilingStopTheObjectByItsHalfHeight) {
    shot.velocity = KzVector(0, 0, -0.2);
    regions.SoftBlockRegion(0); // flags reach the contact as they stand
    // The centre would reach z = 0.5, with the base at -0.5, so it is held at 1.0, the half height
    // in extents[1].
    regions.MoveObject(shot, KzVector(0, 0, -4.5));
    EXPECT_DOUBLE_EQ(shot.position.z, 1.0);
    ASSERT_EQ(shot.floors.size(), 1u);
    EXPECT_EQ(shot.floors[0].kind, KzRegionContact::kFalling);
    EXPECT_EQ(shot.floors[0].flags, static_cast<uint32_t>(kKzRegionSoftBlock));
    EXPECT_DOUBLE_EQ(shot.velocity.z, 0.1);
    shot.velocity = KzVector(0, 0, -0.0001);
    // This slow fall counts as resting, and the speed is set to zero instead of bounced.
    regions.MoveObject(shot, KzVector(0, 0, -1));
    EXPECT_EQ(shot.floors.back().kind, KzRegionContact::kResting);
    EXPECT_EQ(shot.velocity.z, 0.0);
    shot.velocity = KzVector(0, 0, 0.3);
    regions.MoveObject(shot, KzVector(0, 0, 9));
    EXPECT_DOUBLE_EQ(shot.position.z, 9.0);
    ASSERT_EQ(shot.ceilings.size(), 1u);
    EXPECT_DOUBLE_EQ(shot.velocity.z, -0.15);
}

TEST_F(KzRegionMoveObject, CharactersAndOtherMoversAreHitWithBothRestitutions) {
    KzNpc target(7, 1, "target");
    target.position = KzVector(7, 5, 0);
    Projectile other;
    other.position = KzVector(3, 5, 5);
    std::vector<KzModelObject*> room{&target, &other, &shot};
    shot.velocity = KzVector(0.1, 0, 0);
    regions.MoveObject(shot, KzVector(0.6, 0, 0), &room);
    ASSERT_EQ(shot.characters.size(), 1u);
    EXPECT_EQ(shot.characters[0].first, &target);
    EXPECT_DOUBLE_EQ(shot.velocity.x, -0.05);
    // The list holds the moving object too, and it must not be reported as hitting itself.
    EXPECT_TRUE(shot.movers.empty());
    shot.position = KzVector(3.5, 5, 5);
    shot.velocity = KzVector(-0.1, 0, 0);
    shot.hitsCharacters = 0;
    // A zero displacement still finds contacts; the two centres are 0.5 apart.
    regions.MoveObject(shot, KzVector(0, 0, 0), &room);
    ASSERT_EQ(shot.movers.size(), 1u);
    // Both projectiles have restitution 0.5, so -0.1 becomes 0.1 * 0.5 * 0.5 = 0.025.
    EXPECT_DOUBLE_EQ(shot.velocity.x, 0.025);
    target.solid = 0;
    shot.hitsCharacters = 1;
    // The speed is still 0.025, towards the target, and character hits are on again, so only the
    // cleared solid flag prevents a second record.
    shot.position = KzVector(6.5, 5, 5);
    regions.MoveObject(shot, KzVector(0, 0, 0), &room);
    EXPECT_EQ(shot.characters.size(), 1u); // passes through a character that is not solid
}

TEST_F(KzRegionMoveObject, ACharacterIsMovedWithoutContacts) {
    KzNpc walker(8, 1, "walker");
    walker.position = KzVector(5, 5, 0);
    walker.region = 0;
    regions.MoveObject(walker, KzVector(-10, 3, 0));
    EXPECT_NEAR(walker.position.x, 0.0, 1e-6);
    EXPECT_NEAR(walker.position.y, 8.0, 1e-6); // slides along the wall
    EXPECT_TRUE(debugTexts.empty());
}

} // namespace
