// Groups: positions, acceptance, the cycle check, duplication and the
// submit walk over deep nesting.
#include "tests/lib3d/core/groups/GroupTestSupport.h"

#include <random>

namespace {

using Groups = SceneTest;

// The caller owns the one reference the new transform starts with and must dispose of it, even
// after adding it to a group. A translation along x alone keeps the later placement checks simple,
// because nested translations just add up.
TVxObject NewTranslate(TVxFloat32 x) {
    const Vector3D v = {x, 0, 0};
    return VxTranslateTransform_New(&v);
}

// Reads the count straight from the object's shared data, so a test can check ownership exactly:
// one reference for the creator plus one for each group position that holds the object.
TVxInt32 References(TVxObject object) {
    return EiShared_GetData(object)->referenceCount;
}

TEST_F(Groups, EmptyGroupHasNoPositions) {
    TVxObject group = VxGroup_New();
    // A non-null start value, so the null expected below proves that the call wrote its result and
    // did not leave the variable untouched.
    TVxGroupPosition position = reinterpret_cast<TVxGroupPosition>(1);
    EXPECT_EQ(VxGroup_GetFirstPosition(group, &position), kVxSuccess);
    EXPECT_EQ(position, nullptr);
    TVxObject t = NewTranslate(1);
    // The step calls overwrite the position they are given, so this copy lets the backward step
    // start from the same element as the forward one. With a single element both ends are reached
    // after one step, which reports success with a null position and not an error.
    TVxGroupPosition only = VxGroup_AddObject(group, t);
    position = only;
    EXPECT_EQ(VxGroup_GetNextPosition(group, &position), kVxSuccess);
    EXPECT_EQ(position, nullptr);
    position = only;
    EXPECT_EQ(VxGroup_GetPreviousPosition(group, &position), kVxSuccess);
    EXPECT_EQ(position, nullptr);
    VxObject_Dispose(t);
    VxObject_Dispose(group);
}

TEST_F(Groups, GroupRefusesItselfAndItsAncestors) {
    TVxObject top = VxGroup_New();
    TVxObject middle = VxGroup_New();
    TVxObject bottom = VxGroup_New();
    ASSERT_NE(VxGroup_AddObject(top, middle), nullptr);
    ASSERT_NE(VxGroup_AddObject(middle, bottom), nullptr);
    // Self-insertion is refused at each depth of the chain, for a group with a parent as well as
    // for one without.
    for (TVxObject target : {top, middle, bottom}) {
        EXPECT_EQ(VxGroup_AddObject(target, target), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    }
    // Covers a distant ancestor (top is two levels above bottom) and both direct parents.
    // Accepting one of these would make a loop, such as top, middle, bottom, top.
    EXPECT_EQ(VxGroup_AddObject(bottom, top), nullptr);
    EXPECT_EQ(VxGroup_AddObject(bottom, middle), nullptr);
    EXPECT_EQ(VxGroup_AddObject(middle, top), nullptr);
    // Starts at 9 so that a count call which writes nothing cannot pass for an empty group. Zero
    // shows that the refused additions left no position behind.
    TVxUns32 count = 9;
    VxGroup_CountObjects(bottom, &count);
    EXPECT_EQ(count, 0u);
    // A group may hold the same subgroup twice, and a sibling.
    EXPECT_NE(VxGroup_AddObject(top, bottom), nullptr);
    EXPECT_NE(VxGroup_AddObject(top, bottom), nullptr);
    TVxGroupPosition first = nullptr;
    VxGroup_GetFirstPosition(bottom, &first);
    EXPECT_EQ(first, nullptr);
    // A group added later lengthens the chain: with other below bottom, adding top to it would
    // close a loop through four groups, so ancestry has to follow the current contents.
    TVxObject other = VxGroup_New();
    EXPECT_NE(VxGroup_AddObject(bottom, other), nullptr);
    EXPECT_EQ(VxGroup_AddObject(other, top), nullptr);
    for (TVxObject g : {top, middle, bottom, other}) {
        VxObject_Dispose(g);
    }
}

// Each level holds the next level twice, so the number of paths from the
// top doubles with every level; a walk that visits every path would not
// end in the life of the test.
TEST_F(Groups, CycleCheckVisitsSharedSubgroupsOnce) {
    // With two links per level there are 2^63 paths from the first group to the last, but only 64
    // distinct groups to visit.
    constexpr int kLevels = 64;
    std::vector<TVxObject> levels;
    for (int i = 0; i < kLevels; ++i) {
        levels.push_back(VxGroup_New());
    }
    // Linked from the bottom up, so each group being added already holds everything below it, and
    // the check in each of these additions faces a graph that is already deep.
    for (int i = kLevels - 1; i > 0; --i) {
        ASSERT_NE(VxGroup_AddObject(levels[i - 1], levels[i]), nullptr);
        ASSERT_NE(VxGroup_AddObject(levels[i - 1], levels[i]), nullptr);
    }
    // The refusal case: the last group is reachable from the first, so this link would close a
    // cycle through all 64 levels.
    EXPECT_EQ(VxGroup_AddObject(levels.back(), levels.front()), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    // The accepting case: stranger occurs nowhere below the first level, so no early match can cut
    // a downward search short.
    TVxObject stranger = VxGroup_New();
    EXPECT_NE(VxGroup_AddObject(stranger, levels.front()), nullptr);
    TVxObject t = NewTranslate(1);
    EXPECT_NE(VxGroup_AddObject(levels.back(), t), nullptr);
    VxObject_Dispose(t);
    VxObject_Dispose(stranger);
    for (TVxObject g : levels) {
        VxObject_Dispose(g);
    }
}

TEST_F(Groups, SameObjectTwiceHasTwoPositionsAndTwoReferences) {
    TVxObject group = VxGroup_New();
    TVxObject t = NewTranslate(1);
    TVxGroupPosition a = VxGroup_AddObject(group, t);
    TVxGroupPosition b = VxGroup_AddObject(group, t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // One reference from the creator and one for each of the two positions. The group does not
    // merge duplicates.
    EXPECT_EQ(References(t), 3);
    // The search starts after the position passed in: from a it finds b, and from b it finds
    // nothing and gives null while still reporting success.
    TVxGroupPosition p = a;
    EXPECT_EQ(VxGroup_GetNextObjectPosition(group, t, &p), kVxSuccess);
    EXPECT_EQ(p, b);
    EXPECT_EQ(VxGroup_GetNextObjectPosition(group, t, &p), kVxSuccess);
    EXPECT_EQ(p, nullptr);
    p = nullptr;
    EXPECT_EQ(VxGroup_GetLastObjectPosition(group, t, &p), kVxSuccess);
    EXPECT_EQ(p, b);

    // Removal hands the position's reference to the caller, so the count goes from 3 to 2 when
    // removed is disposed of, and to 1 when the group lets go of b.
    TVxObject removed = VxGroup_RemovePosition(group, a);
    EXPECT_EQ(removed, t);
    TVxUns32 count = 0;
    VxGroup_CountObjects(group, &count);
    EXPECT_EQ(count, 1u);
    VxObject_Dispose(removed);
    VxObject_Dispose(group);
    EXPECT_EQ(References(t), 1);
    VxObject_Dispose(t);
}

TEST_F(Groups, RemovedObjectDiesWithItsLastReference) {
    TVxObject group = VxGroup_New();
    TVxObject t = NewTranslate(1);
    TVxGroupPosition p = VxGroup_AddObject(group, t);
    // Leaves the group's position as the sole owner, so the reference that removal returns is the
    // last one and disposing of it destroys the object.
    VxObject_Dispose(t);
    TVxObject removed = VxGroup_RemovePosition(group, p);
    ASSERT_EQ(removed, t);
    EXPECT_EQ(VxObject_Dispose(removed), kVxSuccess);
    EXPECT_EQ(VxObject_Dispose(removed), kVxFailure); // already gone
    VxObject_Dispose(group);
}

TEST_F(Groups, PositionsOfOtherGroupsAndNullAreRefused) {
    TVxObject one = VxGroup_New();
    TVxObject two = VxGroup_New();
    TVxObject t = NewTranslate(1);
    TVxGroupPosition p = VxGroup_AddObject(one, t);
    // The position is valid, but in another group. It has to be matched against the group given,
    // or the removal would edit group one through group two.
    EXPECT_EQ(VxGroup_RemovePosition(two, p), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidGroupPosition);
    EXPECT_EQ(VxGroup_AddObjectAfter(two, p, t), nullptr);
    EXPECT_EQ(VxGroup_AddObjectBefore(one, nullptr, t), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidGroupPosition);
    TVxObject object = nullptr;
    EXPECT_EQ(VxGroup_GetPositionObject(two, p, &object), kVxFailure);
    EXPECT_EQ(object, nullptr);
    // A successful lookup returns a reference of its own, which is why object is disposed of
    // separately from t although both name the same transform.
    EXPECT_EQ(VxGroup_GetPositionObject(one, p, &object), kVxSuccess);
    EXPECT_EQ(object, t);
    VxObject_Dispose(object);
    VxObject_Dispose(t);
    VxObject_Dispose(one);
    VxObject_Dispose(two);
}

TEST_F(Groups, LightAndInfoGroupsAcceptOnlyTheirKind) {
    TVxObject lights = VxLightGroup_New();
    TVxObject info = VxInfoGroup_New();
    TVxObject t = NewTranslate(1);
    TVxObject text = VxCString_New("name");
    EXPECT_EQ(VxGroup_AddObject(lights, t), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    EXPECT_EQ(VxGroup_AddObject(lights, text), nullptr);
    EXPECT_NE(VxGroup_AddObject(info, text), nullptr);
    EXPECT_EQ(VxGroup_AddObject(info, t), nullptr);
    // A light group is refused here too: being a group gives no right of entry to an info group,
    // which takes the string but neither the transform nor this.
    EXPECT_EQ(VxGroup_AddObject(info, lights), nullptr);
    EXPECT_EQ(VxGroup_GetType(lights), kVxGroupTypeLight);
    EXPECT_EQ(VxGroup_GetType(info), kVxGroupTypeInfo);
    for (TVxObject o : {lights, info, t, text}) {
        VxObject_Dispose(o);
    }
}

// A plain group has no kind below group, so it reports the group type itself. The ordered and
// proxy variants derive from the display group and report that type, not their own. The shape type
// is the same for all four.
TEST_F(Groups, TypeIsTheKindBelowGroup) {
    const struct {
        TVxObject (*make)();
        TVxObjectType type;
    } cases[] = {{VxGroup_New, kVxShapeTypeGroup},
                 {VxDisplayGroup_New, kVxGroupTypeDisplay},
                 {VxOrderedDisplayGroup_New, kVxGroupTypeDisplay},
                 {VxIOProxyDisplayGroup_New, kVxGroupTypeDisplay}};
    for (const auto& c : cases) {
        TVxObject g = c.make();
        EXPECT_EQ(VxGroup_GetType(g), c.type);
        EXPECT_EQ(VxShape_GetType(g), kVxShapeTypeGroup);
        VxObject_Dispose(g);
    }
}

TEST_F(Groups, DuplicateHoldsCopiesOfTheChildren) {
    TVxObject group = VxGroup_New();
    TVxObject sub = VxDisplayGroup_New();
    // The same transform is placed both directly in group and inside sub, so duplication meets it
    // at two depths.
    TVxObject t = NewTranslate(1);
    VxGroup_AddObject(group, t);
    VxGroup_AddObject(sub, t);
    VxGroup_AddObject(group, sub);
    TVxObject copy = VxObject_Duplicate(group);
    ASSERT_NE(copy, nullptr);
    TVxUns32 count = 0;
    VxGroup_CountObjects(copy, &count);
    EXPECT_EQ(count, 2u);
    TVxGroupPosition p = nullptr;
    VxGroup_GetFirstPosition(copy, &p);
    TVxObject child = nullptr;
    VxGroup_GetPositionObject(copy, p, &child);
    EXPECT_NE(child, t);
    // Different handles alone would not rule out shared data. Moving the copy to x = 5 while the
    // original still reads 1 does.
    const Vector3D moved = {5, 0, 0};
    VxTranslateTransform_Set(child, &moved);
    Vector3D original;
    VxTranslateTransform_Get(t, &original);
    EXPECT_EQ(original.x, 1);
    VxObject_Dispose(child);
    VxObject_Dispose(copy);
    VxObject_Dispose(group);
    VxObject_Dispose(sub);
    // The count was 3: the creator, group and sub. Returning to 1 also shows that the duplicate
    // kept no hold on the original transform.
    EXPECT_EQ(References(t), 1);
    VxObject_Dispose(t);
}

TEST_F(Groups, TypedSearchesFindTypesAnywhereOnTheClassPath) {
    TVxObject group = VxGroup_New();
    TVxObject a = NewTranslate(1);
    const Vector3D s = {1, 1, 1};
    TVxObject b = VxScaleTransform_New(&s);
    TVxObject sub = VxDisplayGroup_New();
    VxGroup_AddObject(group, a);
    TVxGroupPosition pb = VxGroup_AddObject(group, b);
    TVxGroupPosition ps = VxGroup_AddObject(group, sub);
    TVxGroupPosition p = nullptr;
    // The order is translate, scale, display group. A leaf type matches the scale alone, while the
    // broader transform type matches both transforms, so the last match is again the scale at pb.
    // The display group is found under the general group type.
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, kVxTransformTypeScale, &p), kVxSuccess);
    EXPECT_EQ(p, pb);
    EXPECT_EQ(VxGroup_GetLastPositionOfType(group, kVxShapeTypeTransform, &p), kVxSuccess);
    EXPECT_EQ(p, pb);
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, kVxShapeTypeGroup, &p), kVxSuccess);
    EXPECT_EQ(p, ps);
    TVxUns32 count = 0;
    EXPECT_EQ(VxGroup_CountObjectsOfType(group, kVxShapeTypeTransform, &count), kVxSuccess);
    EXPECT_EQ(count, 2u);
    // Emptying by type drops the two transforms and keeps the display group, hence the count of 1
    // before the full emptying.
    EXPECT_EQ(VxGroup_EmptyObjectsOfType(group, kVxShapeTypeTransform), kVxSuccess);
    EXPECT_EQ(VxGroup_CountObjects(group, &count), kVxSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(VxGroup_EmptyObjects(group), kVxSuccess);
    EXPECT_EQ(VxGroup_CountObjects(group, &count), kVxSuccess);
    EXPECT_EQ(count, 0u);
    for (TVxObject o : {group, a, b, sub}) {
        VxObject_Dispose(o);
    }
}

// Positions stay valid while others are added and removed around them:
// random edits checked against a list of the objects in order.
TEST_F(Groups, PositionsStayValidThroughRandomEdits) {
    TVxObject group = VxGroup_New();
    std::vector<TVxObject> objects;
    // Eight objects for up to hundreds of positions, so duplicates are common and an entry can be
    // identified only by its position, not by its object.
    for (int i = 0; i < 8; ++i) {
        objects.push_back(NewTranslate(static_cast<TVxFloat32>(i)));
    }
    struct Entry {
        TVxGroupPosition position;
        TVxObject object;
    };
    std::vector<Entry> model;
    // A fixed seed makes each run perform the same edits, so a failure can be repeated.
    std::mt19937 random(14);
    for (int step = 0; step < 2000; ++step) {
        TVxObject object = objects[random() % objects.size()];
        const size_t at = model.empty() ? 0 : random() % model.size();
        // An empty model forces an append, the one edit that needs no existing position; at is
        // then 0 and unused. Otherwise three of the five cases add and one removes, so the list
        // grows by about 2/5 per step, to roughly 800 entries after 2000 steps.
        switch (model.empty() ? 0 : random() % 5) {
        case 0: {
            TVxGroupPosition p = VxGroup_AddObject(group, object);
            ASSERT_NE(p, nullptr);
            model.push_back({p, object});
            break;
        }
        case 1: {
            TVxGroupPosition p = VxGroup_AddObjectBefore(group, model[at].position, object);
            ASSERT_NE(p, nullptr);
            // The new entry takes index at and pushes the old one to at + 1. The case below
            // inserts at at + 1 instead, so the model mirrors before and after exactly.
            model.insert(model.begin() + at, {p, object});
            break;
        }
        case 2: {
            TVxGroupPosition p = VxGroup_AddObjectAfter(group, model[at].position, object);
            ASSERT_NE(p, nullptr);
            model.insert(model.begin() + at + 1, {p, object});
            break;
        }
        case 3:
            // Replacing the object keeps the position itself valid, so the model changes the
            // object and leaves the position as it was.
            ASSERT_EQ(VxGroup_SetPositionObject(group, model[at].position, object), kVxSuccess);
            model[at].object = object;
            break;
        default: {
            TVxObject removed = VxGroup_RemovePosition(group, model[at].position);
            ASSERT_EQ(removed, model[at].object);
            VxObject_Dispose(removed);
            model.erase(model.begin() + at);
            break;
        }
        }
        // The whole group is compared after each edit, so a failure shows up at the step that
        // caused it. The null check after the loop catches surplus elements at the end, and also
        // covers an empty model.
        TVxGroupPosition p = nullptr;
        ASSERT_EQ(VxGroup_GetFirstPosition(group, &p), kVxSuccess);
        for (const Entry& e : model) {
            ASSERT_EQ(p, e.position);
            TVxObject held = nullptr;
            ASSERT_EQ(VxGroup_GetPositionObject(group, p, &held), kVxSuccess);
            ASSERT_EQ(held, e.object);
            VxObject_Dispose(held);
            ASSERT_EQ(VxGroup_GetNextPosition(group, &p), kVxSuccess);
        }
        ASSERT_EQ(p, nullptr);
    }
    VxObject_Dispose(group);
    for (TVxObject o : objects) {
        // A count of 1 after 2000 edits shows that adding, replacing, removing and looking up left
        // no reference over and released none too many.
        EXPECT_EQ(References(o), 1);
        VxObject_Dispose(o);
    }
}

// A thousand display groups, each inside the one before, each with a
// translation: the walk reaches the innermost without recursion, and every
// push of the view state is popped again.
TEST_F(Groups, SubmitWalkThroughAThousandLevels) {
    constexpr int kDepth = 1000;
    TVxObject top = VxDisplayGroup_New();
    TVxObject outer = top;
    std::vector<TVxObject> made = {top};
    // The loop makes 999 inner groups and gives each outer one its translation before the nested
    // group. The innermost gets its translation after the loop, for 1000 in total.
    for (int i = 0; i < kDepth - 1; ++i) {
        TVxObject t = NewTranslate(1);
        VxGroup_AddObject(outer, t);
        VxObject_Dispose(t);
        TVxObject inner = VxDisplayGroup_New();
        ASSERT_NE(VxGroup_AddObject(outer, inner), nullptr);
        made.push_back(inner);
        outer = inner;
    }
    TVxObject last = NewTranslate(1);
    VxGroup_AddObject(outer, last);
    VxObject_Dispose(last);
    ASSERT_EQ(VxDisplayGroup_Submit(top, view.Handle()), kVxSuccess);
    EXPECT_EQ(Pushes(), static_cast<size_t>(kDepth));
    EXPECT_EQ(Pops(), static_cast<size_t>(kDepth));
    // One more than the number of groups, because the view already stands at depth 1 before the
    // walk, the depth it must return to below.
    EXPECT_EQ(view.Recorder().deepest, static_cast<size_t>(kDepth) + 1);
    EXPECT_EQ(Submitted().size(), static_cast<size_t>(kDepth));
    // At the innermost level the translations add up to x = 1000. Being back at 0 shows that the
    // pops restored the transform and not just the depth.
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 0, 0, 0);
    EXPECT_EQ(view.Depth(), 1u);
    // Disposing the top releases the whole chain.
    for (TVxObject g : made) {
        VxObject_Dispose(g);
    }
}

// A chain held only by its groups: disposing the top frees every level
// without a call per level.
TEST_F(Groups, DisposingAVeryDeepChainDoesNotNest) {
    constexpr int kDepth = 200000;
    TVxObject top = VxGroup_New();
    TVxObject outer = top;
    for (int i = 0; i < kDepth; ++i) {
        TVxObject inner = i % 2 == 0 ? VxDisplayGroup_New() : VxGroup_New();
        // Plain and display groups alternate, so the add method is fetched from the methods of the
        // current outer group.
        ASSERT_NE(EiGroup_GetMethods(outer)->addObject(outer, inner), nullptr);
        // Leaves the outer group as the sole owner. The handle stays usable as the next outer
        // because the chain from top keeps it alive.
        VxObject_Dispose(inner);
        outer = inner;
    }
    TVxObject t = NewTranslate(1);
    VxGroup_AddObject(outer, t);
    // This single call has to free 200001 groups. A nested call for each level could exhaust the
    // stack.
    EXPECT_EQ(VxObject_Dispose(top), kVxSuccess);
    // The transform sits in the innermost group, so losing that group's reference proves the
    // release reached the end of the chain.
    EXPECT_EQ(References(t), 1);
    VxObject_Dispose(t);
}

TEST_F(Groups, WalkStopsAtAFailedSubmitAndClosesWhatItOpened) {
    TVxObject top = VxDisplayGroup_New();
    TVxObject inner = VxDisplayGroup_New();
    TVxObject a = NewTranslate(1);
    TVxObject b = NewTranslate(2);
    VxGroup_AddObject(inner, a);
    VxGroup_AddObject(inner, b);
    VxGroup_AddObject(top, inner);
    view.Recorder().failAfter[kVxXMethodTypeRendererSubmitObject] = 2; // the top group and then a
    EXPECT_EQ(VxDisplayGroup_Submit(top, view.Handle()), kVxFailure);
    // Both display groups are open when the submit fails, so both must be closed although the walk
    // ends early.
    EXPECT_EQ(Pushes(), 2u);
    EXPECT_EQ(Pops(), 2u);
    // One reference from the creator and one from the parent group; top has no parent. A higher
    // count would mean the aborted walk kept hold of what it was visiting.
    EXPECT_EQ(References(a), 2);
    EXPECT_EQ(References(b), 2);
    EXPECT_EQ(References(inner), 2);
    EXPECT_EQ(References(top), 1);
    for (TVxObject o : {top, inner, a, b}) {
        VxObject_Dispose(o);
    }
}

TEST_F(Groups, PlainGroupWalkNeedsNoPush) {
    TVxObject group = VxGroup_New();
    TVxObject sub = VxGroup_New();
    TVxObject t = NewTranslate(3);
    VxGroup_AddObject(sub, t);
    VxGroup_AddObject(group, sub);
    VxGroup_AddObject(group, t);
    ASSERT_EQ(EiView_SubmitObject(view.Handle(), group), kVxSuccess);
    EXPECT_EQ(Pushes(), 0u);
    EXPECT_EQ(Submitted(), (std::vector<Object*>{t, t}));
    // Without a push around sub, its translation stays in force after sub ends and the second one
    // adds to it: 3 + 3 = 6. A display group in place of sub would confine the first translation
    // and give 3.
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 6, 0, 0);
    for (TVxObject o : {group, sub, t}) {
        VxObject_Dispose(o);
    }
}

} // namespace
