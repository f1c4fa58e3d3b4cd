/*
 * Checks how a model instance turns a model's meshes into parts, picks an animation, poses the
 * parts from its frames and counts how often each is shown. The fixture stores one three-mesh
 * model and two small animations whose numbers follow from the model's base animation. Selecting
 * an animation leaves no frame current, so SetFrame has to follow before the parts take a pose
 * from it. Visibility has two independent sources: the show count set by callers and the posed
 * flag set by the frame. The last test checks the pose arithmetic by itself.
 */
#include "game/frame/KzExceptions.h"
#include "game/scene/KzModelInstance.h"
#include "tests/game/scene/KzSceneFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kModel = 40;

// Three meshes: parts 7, 8 and 7 again, in slots 0, 1 and 5 (the animations
// have three slots, so the third mesh's slot is outside them).
TvxModelSource ThreeParts() {
    TvxModelSource model = TvxQuadModel();
    model.id = kModel;
    // An animation index is added to this base: index 0 is animation 500 and index 1 is 501, the
    // two that the fixture stores.
    model.baseAnimation = 500;
    // Copied before the list is cleared, since clearing destroys the mesh it comes from.
    TvxModelMesh mesh = model.meshes[0];
    model.meshes.clear();
    // Each pair is a part id and its slot. Id 7 appears twice to show which part a lookup by id
    // finds.
    const int32_t ids[3][2] = {{7, 0}, {8, 1}, {7, 5}};
    for (const auto& [id, slot] : ids) {
        mesh.partId = id;
        mesh.slot = slot;
        model.meshes.push_back(mesh);
    }
    return model;
}

// Two frames of three slots; slot s of frame f sits at (f, s, 10 f + s) with
// the matrix scaled by f + 1; slot 1 is hidden in frame 0.
TvxAnimationSource TwoFrames(int32_t number) {
    TvxAnimationSource a;
    a.number = number;
    a.slots = 3;
    for (int f = 0; f < 2; ++f) {
        std::vector<TvxAnimationPose> poses = TvxRestPose(3);
        for (int s = 0; s < 3; ++s) {
            TvxAnimationPose& p = poses[s];
            p.position[0] = static_cast<float>(f);
            p.position[1] = static_cast<float>(s);
            p.position[2] = static_cast<float>(10 * f + s);
            // The matrix is nine values in a row, so 4 * d picks the diagonal at 0, 4 and 8. Frame
            // 0 keeps scale 1 and frame 1 has scale 2.
            for (int d = 0; d < 3; ++d) {
                p.matrix[4 * d] = static_cast<float>(f + 1);
            }
        }
        poses[1].shown = f == 0 ? 0 : 1;
        a.frames.push_back(poses);
    }
    return a;
}

class KzModelInstanceTest : public KzLibraryTest {
protected:
    KzModelInstanceTest() {
        store.PutModel(ThreeParts());
        store.PutAnimation(TwoFrames(500));
        store.PutAnimation(TwoFrames(501));
    }
    // Gathers the parts in list order, which lets the tests tell the two parts with id 7 apart.
    // The pointers belong to the instance and must not outlive it.
    static std::vector<KzMeshPart*> Parts(const KzModelInstance& instance) {
        std::vector<KzMeshPart*> parts;
        KzForEachPart(instance, [&](KzMeshPart* p) { parts.push_back(p); });
        return parts;
    }
};

TEST_F(KzModelInstanceTest, OnePartPerMeshInTableOrder) {
    KzModelInstance instance(kModel);
    const auto parts = Parts(instance);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->PartId(), 7);
    EXPECT_EQ(parts[1]->PartId(), 8);
    EXPECT_EQ(parts[2]->PartId(), 7);
    // With a repeated id the first part in table order is found.
    EXPECT_EQ(instance.FindPart(7), parts[0]);
    EXPECT_EQ(instance.FindPart(9), nullptr);
    for (KzMeshPart* p : parts) {
        EXPECT_EQ(p->showCount, 1);
        // A new part counts as posed although no animation is selected, so the model can be shown
        // in its first pose.
        EXPECT_EQ(p->posed, 1);
        EXPECT_EQ(p->translucency, 0.0);
        EXPECT_EQ(p->cache[0].stamp, 0u);
    }
    EXPECT_EQ(instance.AnimationData(), nullptr);
    ASSERT_NE(instance.GetTexture(0), nullptr);
    EXPECT_EQ(instance.GetTexture(1), nullptr);
}

TEST_F(KzModelInstanceTest, SelectingAnimationsKeepsOrResetsTheFrame) {
    KzModelInstance instance(kModel);
    instance.SetAnimation(0);
    // -1 means that no frame has been chosen yet.
    EXPECT_EQ(instance.CurrentFrame(), -1);
    instance.SetFrame(1);
    instance.SetAnimation(0);
    // Selecting the animation already in use changes nothing, so a caller may repeat the call
    // without losing the frame. A different index goes back to -1.
    EXPECT_EQ(instance.CurrentFrame(), 1);
    instance.SetAnimation(1);
    EXPECT_EQ(instance.CurrentFrame(), -1);
    EXPECT_EQ(instance.AnimationData()->frames, 2);
    instance.SetAnimation(-1);
    EXPECT_EQ(instance.AnimationData(), nullptr);
    // The frame count is asked for by index and needs no animation to be selected.
    EXPECT_EQ(instance.FrameCount(1), 2);
    // The animation stays cached, unused.
    EXPECT_EQ(library.Animations().Count(), 2);
}

TEST_F(KzModelInstanceTest, AnimationThatCannotLoadKeepsTheCurrentOne) {
    KzModelInstance instance(kModel);
    instance.SetAnimation(0);
    // Index 7 means animation 507, which is not stored. The exception must leave the old animation
    // in place with its use count still 1, neither released nor taken twice.
    EXPECT_THROW(instance.SetAnimation(7), Kz::ResNotFound);
    ASSERT_NE(instance.AnimationData(), nullptr);
    EXPECT_EQ(static_cast<KzAnimation*>(library.Animations().First())->count, 1);
    // An index whose number lies outside the resource numbers is ignored.
    instance.SetAnimation(0x7fffffff);
    // Adding the base of 500 to this index would pass the 32-bit range. Unlike index 7 it does not
    // throw: the current animation stays, and its frame count is 0.
    EXPECT_NE(instance.AnimationData(), nullptr);
    EXPECT_EQ(instance.FrameCount(0x7fffffff), 0);
}

TEST_F(KzModelInstanceTest, FramesPoseThePartsTheyShow) {
    KzModelInstance instance(kModel);
    const auto parts = Parts(instance);
    instance.SetFrame(0); // no animation: nothing
    EXPECT_EQ(instance.CurrentFrame(), -1);
    instance.SetAnimation(0);
    instance.SetFrame(1);
    EXPECT_EQ(parts[1]->pose.position, (KzVector{1, 1, 11}));
    EXPECT_EQ(parts[1]->pose.matrix.At(1, 1), 2.0);
    instance.SetFrame(0);
    // Hidden in frame 0: the pose stays, the part is not drawn.
    EXPECT_EQ(parts[1]->posed, 0);
    // This is still the position from frame 1; frame 0 holds (0, 1, 1) for this slot, which is not
    // copied while the slot is hidden.
    EXPECT_EQ(parts[1]->pose.position, (KzVector{1, 1, 11}));
    EXPECT_EQ(parts[0]->pose.position, (KzVector{0, 0, 0}));
    EXPECT_EQ(parts[0]->posed, 1);
    // The third part's slot is not in the animation.
    EXPECT_EQ(parts[2]->posed, 0);
    instance.SetFrame(1);
    EXPECT_EQ(parts[1]->posed, 1);
    // Frames are held to the animation.
    instance.SetFrame(99);
    // Frame 99 becomes the last frame, 1, and -5 below becomes the first, 0.
    EXPECT_EQ(instance.CurrentFrame(), 1);
    instance.SetFrame(-5);
    EXPECT_EQ(instance.CurrentFrame(), 0);
}

TEST_F(KzModelInstanceTest, ShowCountsAreCounters) {
    KzModelInstance instance(kModel);
    const auto parts = Parts(instance);
    instance.HideAll();
    instance.ShowPart(7);
    EXPECT_EQ(parts[0]->showCount, 1);
    EXPECT_EQ(parts[1]->showCount, 0);
    // Only the first part with id 7 is counted up; the second one stays hidden.
    EXPECT_EQ(parts[2]->showCount, 0);
    EXPECT_TRUE(instance.IsPartShown(7));
    EXPECT_FALSE(instance.IsPartShown(8));
    EXPECT_FALSE(instance.IsPartShown(99));
    instance.HidePart(7);
    instance.HidePart(7);
    instance.ShowPart(7);
    // The count may go below zero: 1, 0, -1, then back to 0. Each hide therefore needs its own
    // show before the part appears again.
    EXPECT_EQ(parts[0]->showCount, 0);
    instance.SetPartShowCount(8, 5);
    EXPECT_EQ(parts[1]->showCount, 5);
    instance.ShowPart(99); // no such part: nothing
    instance.SetAllShowCounts(0x7fffffff);
    instance.ShowAll();
    // One more show at the largest value leaves it there instead of overflowing to a negative
    // count, which would hide the part.
    EXPECT_EQ(parts[2]->showCount, 0x7fffffff);
    instance.SetPartsParam(0.25);
    EXPECT_EQ(parts[2]->translucency, 0.25);
}

TEST(KzPose, ScalingAndTurningAboutAPivot) {
    const KzVector pivot{1, 2, 3};
    KzPose atPivot;
    atPivot.position = pivot;
    atPivot.ScaleAbout({2, 2, 2}, pivot);
    EXPECT_EQ(atPivot.position, pivot);
    EXPECT_EQ(atPivot.matrix.At(0, 0), 2.0);
    KzPose away;
    away.position = {4, 2, 1};
    away.ScaleAbout({2, 2, 2}, pivot);
    // Only the offset from the pivot is scaled: x is 1 + (4 - 1) x 2 = 7 and z is 3 + (1 - 3) x 2
    // = -1, while y lies on the pivot and stays.
    EXPECT_EQ(away.position, (KzVector{7, 2, -1}));
    KzPose axes;
    axes.ScaleAxes({1, 3, 5});
    EXPECT_EQ(axes.matrix, KzMatrix(1, 0, 0, 0, 3, 0, 0, 0, 5));
    KzPose turned;
    turned.position = {2, 0, 0};
    turned.RotateZAbout(3.14159265358979323846 / 2, {1, 0, 0});
    // The offset (1, 0, 0) from the pivot turns to (0, 1, 0), giving (1, 1, 0). The cosine of a
    // rounded quarter turn is not exactly zero, hence the tolerance.
    EXPECT_NEAR(turned.position.x, 1.0, 1e-12);
    EXPECT_NEAR(turned.position.y, 1.0, 1e-12);
    EXPECT_NEAR(turned.matrix.At(1, 0), 1.0, 1e-12);
}

} // namespace
