// Display groups: acceptance, state bits, ordered groups with their
// category runs, and IO proxies.
#include "tests/lib3d/core/groups/GroupTestSupport.h"

#include <algorithm>
#include <random>

namespace {

using DisplayGroups = SceneTest;

// Builds small display groups, submits them to the fixture's view and compares what its recorder
// saw, and looks directly into the mask and run table of ordered groups. An ordered group keeps
// its objects sorted by category, which is tested first on fixed cases and then by making the same
// random edits to a group and to a plain list and comparing the two after each step. The last
// tests make allocations fail one after another and check that contents, reference counts and the
// balance of pushes and pops hold. Local holders keep the test's own references until the test
// ends.
TVxObject NewTranslate(TVxFloat32 x) {
    const Vector3D v = {x, 0, 0};
    return VxTranslateTransform_New(&v);
}

TVxObject NewTriangle() {
    const TVxTriangleData d = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, nullptr};
    return VxTriangle_New(&d);
}

// Holds the test's own reference to each object given to Keep and drops it when the test returns,
// also when a failed ASSERT returns early. A group adds a reference of its own, so an object kept
// here and put in one group counts 2.
struct Objects {
    std::vector<TVxObject> all;
    TVxObject Keep(TVxObject o) {
        all.push_back(o);
        return o;
    }
    ~Objects() {
        for (TVxObject o : all) {
            VxObject_Dispose(o);
        }
    }
};

TEST_F(DisplayGroups, AcceptDrawableShapesAndAttributeSets) {
    Objects o;
    TVxObject group = o.Keep(VxDisplayGroup_New());
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(NewTranslate(1))), nullptr);
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(VxFillStyle_New(kVxFillStyleEdges))), nullptr);
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(VxAttributeSet_New())), nullptr);
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(VxPhongIllumination_New())), nullptr);
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(VxOrderedDisplayGroup_New())), nullptr);
    EXPECT_NE(VxGroup_AddObject(group, o.Keep(NewTriangle())), nullptr);
    const TVxLightData light = {kVxTrue, 1, {1, 1, 1}};
    const TVxViewAngleAspectCameraData camera = {
        {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1, 2}, {{-1, 1}, 2, 2}}, 1, 1};
    // Being a group is not enough: the plain group and the light group are refused, while the
    // ordered display group above was taken.
    for (TVxObject refused :
         {o.Keep(VxCString_New("x")), o.Keep(VxGroup_New()), o.Keep(VxLightGroup_New()),
          o.Keep(VxAmbientLight_New(&light)), o.Keep(VxViewAngleAspectCamera_New(&camera))}) {
        EXPECT_EQ(VxGroup_AddObject(group, refused), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    }
    TVxUns32 count = 0;
    VxGroup_CountObjects(group, &count);
    // Six were accepted, and the five refusals must not have left a position behind.
    EXPECT_EQ(count, 6u);
}

TEST_F(DisplayGroups, NewStateIsEverythingButInlineAndSettingItMarksEdited) {
    Objects o;
    TVxObject group = o.Keep(VxDisplayGroup_New());
    TVxDisplayGroupState state = 0;
    ASSERT_EQ(VxDisplayGroup_GetState(group, &state), kVxSuccess);
    // 61 is 32 + 16 + 8 + 4 + 1, so of the six lowest bits only the one worth 2 starts clear.
    EXPECT_EQ(state, 61u);
    const TVxUns32 edit = VxShared_GetEditIndex(group);
    ASSERT_EQ(VxDisplayGroup_SetState(group, 7), kVxSuccess);
    EXPECT_NE(VxShared_GetEditIndex(group), edit);
    VxDisplayGroup_GetState(group, &state);
    EXPECT_EQ(state, 7u);
    // A plain display group reports the display group type itself, the two special kinds report
    // their own, and a group that is no display group gives 0.
    EXPECT_EQ(VxDisplayGroup_GetType(group), kVxGroupTypeDisplay);
    EXPECT_EQ(VxDisplayGroup_GetType(o.Keep(VxOrderedDisplayGroup_New())), kVxDisplayGroupTypeOrdered);
    EXPECT_EQ(VxDisplayGroup_GetType(o.Keep(VxIOProxyDisplayGroup_New())), kVxDisplayGroupTypeIOProxy);
    EXPECT_EQ(VxDisplayGroup_GetType(o.Keep(VxGroup_New())), 0);
}

TEST_F(DisplayGroups, UndrawnGroupIsSkippedWhenDrawingButPicked) {
    Objects o;
    TVxObject group = o.Keep(VxDisplayGroup_New());
    TVxObject t = o.Keep(NewTranslate(1));
    VxGroup_AddObject(group, t);
    // Clears the bit worth 1, which a drawing walk looks at, and leaves the others set, among them
    // the one for picking.
    VxDisplayGroup_SetState(group, 61 - 1);
    ASSERT_EQ(VxDisplayGroup_Submit(group, view.Handle()), kVxSuccess);
    EXPECT_TRUE(Submitted().empty());
    // Makes the view's walk test the picking bit in place of the drawing bit, so the same group is
    // now entered.
    view.Recorder().groupBit = kVxDisplayGroupStateMaskIsPicked;
    ASSERT_EQ(VxDisplayGroup_Submit(group, view.Handle()), kVxSuccess);
    EXPECT_EQ(Submitted(), std::vector<Object*>{t});
}

TEST_F(DisplayGroups, InlineGroupLeavesItsTransformsInForce) {
    Objects o;
    TVxObject scoped = o.Keep(VxDisplayGroup_New());
    VxGroup_AddObject(scoped, o.Keep(NewTranslate(1)));
    ASSERT_EQ(VxDisplayGroup_Submit(scoped, view.Handle()), kVxSuccess);
    // The offset of 1 was in force only between the group's push and pop, so the origin is back in
    // its place.
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 0, 0, 0);
    TVxObject inlined = o.Keep(VxDisplayGroup_New());
    VxGroup_AddObject(inlined, o.Keep(NewTranslate(2)));
    VxDisplayGroup_SetState(inlined, 61 | kVxDisplayGroupStateMaskIsInline);
    ASSERT_EQ(VxDisplayGroup_Submit(inlined, view.Handle()), kVxSuccess);
    // The inline group leaves its offset of 2 behind. A result of 3 would mean that the first
    // group's transform had leaked as well.
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 2, 0, 0);
    // The single push and pop belong to the first group. The inline group must add none, as a pop
    // would undo its transform.
    EXPECT_EQ(Pushes(), 1u);
    EXPECT_EQ(Pops(), 1u);
}

TEST_F(DisplayGroups, FailedPushEndsTheIterationBeforeTheFirstObject) {
    Objects o;
    TVxObject group = o.Keep(VxDisplayGroup_New());
    TVxObject t = o.Keep(NewTranslate(1));
    VxGroup_AddObject(group, t);
    // Zero lets no push succeed, so the walk fails on entering the group, before it reaches the
    // transform.
    view.Recorder().failAfter[kVxXMethodTypeRendererPush] = 0;
    EXPECT_EQ(VxDisplayGroup_Submit(group, view.Handle()), kVxFailure);
    EXPECT_TRUE(Submitted().empty());
    // One reference is the holder's and one the group's. A third would be one that the broken-off
    // walk kept.
    EXPECT_EQ(EiShared_GetData(t)->referenceCount, 2);
}

// The objects of a group in order.
std::vector<TVxObject> Contents(TVxObject group) {
    std::vector<TVxObject> objects;
    TVxGroupPosition p = nullptr;
    // A null position stands for an empty group as well as for the end, so an empty group gives an
    // empty list.
    for (VxGroup_GetFirstPosition(group, &p); p != nullptr; VxGroup_GetNextPosition(group, &p)) {
        objects.push_back(p->object);
    }
    return objects;
}

TEST_F(DisplayGroups, OrderedGroupSortsGeometryAfterTransformsAndStyles) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    TVxObject triangle = o.Keep(NewTriangle());
    TVxObject t = o.Keep(NewTranslate(1));
    TVxObject style = o.Keep(VxFillStyle_New(kVxFillStyleEdges));
    ASSERT_NE(VxGroup_AddObject(group, triangle), nullptr);
    TVxGroupPosition pt = VxGroup_AddObject(group, t);
    TVxGroupPosition ps = VxGroup_AddObject(group, style);
    // The triangle was added first but comes last, because adding to an ordered group goes by
    // category and not by the order of the calls.
    EXPECT_EQ(Contents(group), (std::vector<TVxObject>{t, style, triangle}));
    TVxGroupPosition p = nullptr;
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, VxFourCC("styl"), &p), kVxSuccess);
    EXPECT_EQ(p, ps);
    TVxUns32 count = 0;
    EXPECT_EQ(VxGroup_CountObjectsOfType(group, VxFourCC("gmtr"), &count), kVxSuccess);
    EXPECT_EQ(count, 1u);
    TVxObject second = o.Keep(NewTriangle());
    // Right after the transform the triangle would come before the style, so the call must refuse
    // it and not move it to a fitting place.
    EXPECT_EQ(VxGroup_AddObjectAfter(group, pt, second), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorOrderedGroupViolated);
    // Between the style and the first triangle the order holds. The new triangle then begins the
    // geometry run, so the typed search must find it and no longer the older one.
    TVxGroupPosition pg = VxGroup_AddObjectAfter(group, ps, second);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, VxFourCC("gmtr"), &p), kVxSuccess);
    EXPECT_EQ(p, pg);
}

TEST_F(DisplayGroups, OrderedGroupSortsByCategory) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    TVxObject sub = o.Keep(VxDisplayGroup_New());
    TVxObject t = o.Keep(NewTranslate(1));
    TVxObject style = o.Keep(VxFillStyle_New(kVxFillStyleEdges));
    ASSERT_NE(VxGroup_AddObject(group, sub), nullptr);
    TVxGroupPosition pt = VxGroup_AddObject(group, t);
    TVxGroupPosition ps = VxGroup_AddObject(group, style);
    EXPECT_EQ(Contents(group), (std::vector<TVxObject>{t, style, sub}));
    TVxGroupPosition p = nullptr;
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, VxFourCC("styl"), &p), kVxSuccess);
    EXPECT_EQ(p, ps);
    TVxUns32 count = 0;
    // Searches by a type of display group here and by the general group type further down; both
    // must find the objects in the group run.
    EXPECT_EQ(VxGroup_CountObjectsOfType(group, kVxGroupTypeDisplay, &count), kVxSuccess);
    EXPECT_EQ(count, 1u);

    // After the transform a group would break the order; after the style
    // it begins the group run.
    TVxObject other = o.Keep(VxDisplayGroup_New());
    EXPECT_EQ(VxGroup_AddObjectAfter(group, pt, other), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorOrderedGroupViolated);
    TVxGroupPosition po = VxGroup_AddObjectAfter(group, ps, other);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(VxGroup_GetFirstPositionOfType(group, kVxShapeTypeGroup, &p), kVxSuccess);
    EXPECT_EQ(p, po);
    EXPECT_EQ(VxGroup_CountObjectsOfType(group, kVxShapeTypeGroup, &count), kVxSuccess);
    EXPECT_EQ(count, 2u);
}

TEST_F(DisplayGroups, OrderedGroupReplacementKeepsTheOrder) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    TVxGroupPosition pt = VxGroup_AddObject(group, o.Keep(NewTranslate(1)));
    TVxGroupPosition ps = VxGroup_AddObject(group, o.Keep(VxFillStyle_New(kVxFillStyleEdges)));
    TVxGroupPosition pg = VxGroup_AddObject(group, o.Keep(VxDisplayGroup_New()));
    ASSERT_NE(pg, nullptr);
    TVxObject shader = o.Keep(VxPhongIllumination_New());
    // A shader sorts after transforms and before groups, so it fits where the style was. The
    // position stays the same one, and only the object and its category change.
    ASSERT_EQ(VxGroup_SetPositionObject(group, ps, shader), kVxSuccess);
    TVxGroupPosition p = nullptr;
    VxGroup_GetFirstPositionOfType(group, VxFourCC("styl"), &p);
    EXPECT_EQ(p, nullptr);
    VxGroup_GetFirstPositionOfType(group, VxFourCC("shdr"), &p);
    EXPECT_EQ(p, ps);
    // A group in the first place would stand before the shader, so the replacement is refused and
    // the transform stays.
    EXPECT_EQ(VxGroup_SetPositionObject(group, pt, o.Keep(VxDisplayGroup_New())), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorOrderedGroupViolated);

    // Removing the only transform: the shader is first, the group run next.
    VxObject_Dispose(VxGroup_RemovePosition(group, pt));
    VxGroup_GetFirstPosition(group, &p);
    EXPECT_EQ(p, ps);
    VxGroup_GetFirstPositionOfType(group, kVxShapeTypeGroup, &p);
    EXPECT_EQ(p, pg);
    // The table holds the starts of the runs after the first. With a shader and a group left there
    // are two runs and so one entry, the group's position.
    EXPECT_EQ(EiOrderedDisplayGroup_GetData(group)->runCount, 1);
    EXPECT_EQ(EiOrderedDisplayGroup_GetData(group)->runs[0], pg);
}

TEST_F(DisplayGroups, OrderedGroupRefusesWhatHasNoCategory) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    TVxGroupPosition p = VxGroup_AddObject(group, o.Keep(NewTranslate(1)));
    // Calling the methods directly gets past the check that VxGroup_AddObject makes first, so the
    // ordered group itself has to refuse the string.
    const EiGroupMethods* methods = EiGroup_GetMethods(group);
    TVxObject text = o.Keep(VxCString_New("x"));
    EXPECT_EQ(methods->addObject(group, text), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    EXPECT_EQ(methods->addObjectBefore(group, p, text), nullptr);
    EXPECT_EQ(methods->setPositionObject(group, p, text), kVxFailure);
    EXPECT_EQ(Contents(group).size(), 1u);
}

TEST_F(DisplayGroups, DuplicateOfAnOrderedGroupFindsItsRunsAgain) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    VxGroup_AddObject(group, o.Keep(VxDisplayGroup_New()));
    VxGroup_AddObject(group, o.Keep(NewTranslate(1)));
    VxGroup_AddObject(group, o.Keep(NewTranslate(2)));
    VxGroup_AddObject(group, o.Keep(VxFillStyle_New(kVxFillStyleEdges)));
    TVxObject copy = o.Keep(VxObject_Duplicate(group));
    ASSERT_NE(copy, nullptr);
    const EiOrderedDisplayGroupData* data = EiOrderedDisplayGroup_GetData(copy);
    EXPECT_EQ(data->mask, EiOrderedDisplayGroup_GetData(group)->mask);
    // The sorted copy holds two transforms, a style and a group. That makes three runs, and the
    // first is not listed, which leaves two entries.
    ASSERT_EQ(data->runCount, 2);
    TVxGroupPosition p = nullptr;
    VxGroup_GetFirstPositionOfType(copy, VxFourCC("styl"), &p);
    EXPECT_EQ(data->runs[0], p);
    // Positions belong to one group. A table copied as it stands would still point at the
    // positions of the original.
    EXPECT_EQ(p->group, copy);
}

TEST_F(DisplayGroups, IOProxyShowsItsFirstRepresentation) {
    Objects o;
    TVxObject proxy = o.Keep(VxIOProxyDisplayGroup_New());
    TVxObject a = o.Keep(NewTranslate(1));
    TVxObject b = o.Keep(NewTranslate(2));
    TVxGroupPosition pa = VxGroup_AddObject(proxy, a);
    VxGroup_AddObject(proxy, b);
    ASSERT_EQ(VxDisplayGroup_Submit(proxy, view.Handle()), kVxSuccess);
    EXPECT_EQ(Submitted(), std::vector<Object*>{a});
    EXPECT_EQ(Pushes(), 1u);
    EXPECT_EQ(Pops(), 1u);
    // A change drops the chosen representation.
    VxObject_Dispose(VxGroup_RemovePosition(proxy, pa));
    // Without this the list would still hold the object from the first submit.
    view.Recorder().Clear();
    ASSERT_EQ(VxDisplayGroup_Submit(proxy, view.Handle()), kVxSuccess);
    EXPECT_EQ(Submitted(), std::vector<Object*>{b});
    // A string is not drawable, so even the proxy refuses it.
    EXPECT_EQ(VxGroup_AddObject(proxy, o.Keep(VxCString_New("x"))), nullptr);
}

TVxFunctionPointer DrawableMeta(TVxMethodType method) {
    // The value 1 is a truth value carried in a function pointer, not the address of a function,
    // and must never be called.
    return method == kVxXMethodTypeObjectIsDrawable ? reinterpret_cast<TVxFunctionPointer>(TVxUns64{1})
                                                    : nullptr;
}

// A group holds a counted reference to each object, which only shared objects
// have: a drawable object of another root is refused even by the proxy, which
// otherwise asks for nothing but drawability.
TEST_F(DisplayGroups, ObjectOutsideTheSharedTreeIsRefusedByEveryGroup) {
    TVxObjectType type = 0;
    // A parent type of 0 makes this a root class of its own, so its objects are not shared and
    // have no reference count for a group to raise.
    TVxObjectClass rootClass =
        VxXObjectHierarchy_RegisterClass(0, &type, "DrawableRoot", DrawableMeta, nullptr, 0, 0);
    ASSERT_NE(rootClass, nullptr);
    TVxObject object = VxXObjectHierarchy_NewObject(rootClass, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(VxObject_IsDrawable(object), kVxTrue);
    Objects o;
    for (TVxObject group :
         {o.Keep(VxIOProxyDisplayGroup_New()), o.Keep(VxDisplayGroup_New()), o.Keep(VxGroup_New())}) {
        EXPECT_EQ(VxGroup_AddObject(group, object), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorGroupRejectsObject);
    }
    // The object goes before its class, so that no instance is left when the class is
    // unregistered.
    EXPECT_EQ(VxObject_Dispose(object), kVxSuccess);
    EXPECT_EQ(VxObjectClass_Unregister(rootClass), kVxSuccess);
}

// ---------------------------------------------------------------------------
// Ordered display groups against a model: a list of (category, object) that
// is edited by the same rules, compared with the group after every step.

class OrderedModel {
public:
    // The model only reads the group and does not own it. It starts with no entries, so whoever
    // edits the group must make the same edit in the list before the next Check.
    explicit OrderedModel(TVxObject group) : group(group) {}

    // The category is an index into kCategoryTypes. The position is the one the group returned,
    // and Check compares it by address, so a group that swapped its positions for new ones would
    // be noticed.
    struct Entry {
        TVxInt32 category;
        TVxObject object;
        TVxGroupPosition position;
    };
    // Kept in rising order of category, with equal ones side by side. EndOf relies on that order,
    // and Check asserts it.
    std::vector<Entry> entries;

    // The run of a category ends after its last entry, or where it would be.
    size_t EndOf(TVxInt32 c) const {
        // With categories 0, 0 and 7 the result is 2 for category 0, 2 for the absent category 1,
        // and 3 for category 8.
        size_t i = 0;
        while (i < entries.size() && entries[i].category <= c) {
            ++i;
        }
        return i;
    }
    bool Has(TVxInt32 c) const {
        return std::any_of(entries.begin(), entries.end(), [c](const Entry& e) { return e.category == c; });
    }

    // Checks the group's positions, mask, run table and typed searches.
    void Check() const {
        std::vector<TVxGroupPosition> positions;
        TVxGroupPosition p = nullptr;
        for (VxGroup_GetFirstPosition(group, &p); p != nullptr; VxGroup_GetNextPosition(group, &p)) {
            positions.push_back(p);
        }
        // Must come before the loop, which reads both lists with one index. A failed ASSERT leaves
        // only this function, so callers that must stop wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(positions.size(), entries.size());
        TVxInt32 mask = 0;
        std::vector<TVxGroupPosition> runs;
        for (size_t i = 0; i < entries.size(); ++i) {
            ASSERT_EQ(positions[i], entries[i].position);
            ASSERT_EQ(positions[i]->object, entries[i].object);
            if (i > 0) {
                ASSERT_LE(entries[i - 1].category, entries[i].category);
                // A change of category starts a run, and the first run is left out as it begins at
                // the first position. Categories 0, 0, 1 and 7 give runs at indices 2 and 3.
                if (entries[i - 1].category != entries[i].category) {
                    runs.push_back(positions[i]);
                }
            }
            // One bit for each category present: 0, 1 and 7 give 1 + 2 + 128 = 131, however many
            // objects share a category.
            mask |= 1 << entries[i].category;
        }
        const EiOrderedDisplayGroupData* data = EiOrderedDisplayGroup_GetData(group);
        ASSERT_EQ(data->mask, mask);
        ASSERT_EQ(data->runCount, static_cast<TVxInt16>(runs.size()));
        for (size_t r = 0; r < runs.size(); ++r) {
            ASSERT_EQ(data->runs[r], runs[r]);
        }
        for (TVxInt32 c = 0; c < 9; ++c) {
            const TVxObjectType type = kCategoryTypes[c];
            TVxGroupPosition first = nullptr, last = nullptr;
            // Starts at a value that is not expected, so a call that succeeds without writing the
            // count is noticed.
            TVxUns32 count = 99;
            ASSERT_EQ(VxGroup_GetFirstPositionOfType(group, type, &first), kVxSuccess);
            ASSERT_EQ(VxGroup_GetLastPositionOfType(group, type, &last), kVxSuccess);
            ASSERT_EQ(VxGroup_CountObjectsOfType(group, type, &count), kVxSuccess);
            std::vector<TVxGroupPosition> ofType;
            for (const Entry& e : entries) {
                if (e.category == c) {
                    ofType.push_back(e.position);
                }
            }
            ASSERT_EQ(count, ofType.size());
            // A type that is not there is no error: the search succeeds and gives a null position.
            ASSERT_EQ(first, ofType.empty() ? nullptr : ofType.front());
            ASSERT_EQ(last, ofType.empty() ? nullptr : ofType.back());
            // From every position, the next and previous of the category.
            for (size_t i = 0; i < entries.size(); ++i) {
                // The calls take the starting position and return the result in the same variable,
                // so each direction needs a copy of its own.
                TVxGroupPosition next = entries[i].position, previous = entries[i].position;
                ASSERT_EQ(VxGroup_GetNextPositionOfType(group, type, &next), kVxSuccess);
                ASSERT_EQ(VxGroup_GetPreviousPositionOfType(group, type, &previous), kVxSuccess);
                TVxGroupPosition expectNext = nullptr, expectPrevious = nullptr;
                for (size_t j = i + 1; j < entries.size() && expectNext == nullptr; ++j) {
                    expectNext = entries[j].category == c ? entries[j].position : nullptr;
                }
                // Compares before it decrements, so the body sees i - 1 down to 0, and for i = 0
                // it does not run although the index is unsigned.
                for (size_t j = i; j-- > 0 && expectPrevious == nullptr;) {
                    expectPrevious = entries[j].category == c ? entries[j].position : nullptr;
                }
                ASSERT_EQ(next, expectNext);
                ASSERT_EQ(previous, expectPrevious);
            }
        }
    }

    // The place in this table is the category number, and it is also the sort order of an ordered
    // group: transforms first, then styles, up to the unknown shapes.
    static constexpr TVxObjectType kCategoryTypes[9] = {
        VxFourCC("xfrm"), VxFourCC("styl"), VxFourCC("attr"), VxFourCC("shdr"), VxFourCC("cmra"),
        VxFourCC("lght"), VxFourCC("gmtr"), VxFourCC("grup"), VxFourCC("unkn"),
    };

private:
    TVxObject group;
};

TEST_F(DisplayGroups, OrderedGroupKeepsItsRunsThroughRandomEdits) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    const TVxLightData light = {kVxTrue, 1, {1, 1, 1}};
    const TVxViewAngleAspectCameraData camera = {
        {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1, 2}, {{-1, 1}, 2, 2}}, 1, 1};
    // Two objects of each category this library makes; the group's own
    // operations are called directly, past the display group's acceptance,
    // so that cameras and lights take their places in the order too.
    std::vector<TVxObject> pool = {
        o.Keep(NewTranslate(1)),
        o.Keep(NewTranslate(2)),
        o.Keep(VxFillStyle_New(0)),
        o.Keep(VxFillStyle_New(1)),
        o.Keep(VxAttributeSet_New()),
        o.Keep(VxAttributeSet_New()),
        o.Keep(VxPhongIllumination_New()),
        o.Keep(VxLambertIllumination_New()),
        o.Keep(VxViewAngleAspectCamera_New(&camera)),
        o.Keep(VxAmbientLight_New(&light)),
        o.Keep(NewTriangle()),
        o.Keep(NewTriangle()),
        o.Keep(VxDisplayGroup_New()),
        o.Keep(VxOrderedDisplayGroup_New()),
    };
    const EiGroupMethods* methods = EiGroup_GetMethods(group);
    OrderedModel model(group);
    // The fixed seed gives the same edits in every run, so a failure at some step can be repeated.
    std::mt19937 random(137);
    for (int step = 0; step < 3000; ++step) {
        TVxObject object = pool[random() % pool.size()];
        // The group's own idea of the category drives the model. A negative value means none, and
        // it could not be used as a bit number in Check.
        const TVxInt32 c = EiOrderedDisplayGroup_GetCategory(object);
        ASSERT_GE(c, 0);
        // Avoids a remainder by zero while the list is empty.
        const size_t at = model.entries.empty() ? 0 : random() % model.entries.size();
        // An empty group offers no position to work from, so only adding is possible. Removal,
        // numbers 4 and 5, joins in above 12 entries, so the group first grows and then keeps a
        // moderate size.
        const unsigned operation = model.entries.empty() ? 0 : random() % (model.entries.size() > 12 ? 6 : 4);
        SCOPED_TRACE(::testing::Message()
                     << "step " << step << " operation " << operation << " category " << c);
        switch (operation) {
        case 0: { // added at its category's place
            TVxGroupPosition p = methods->addObject(group, object);
            ASSERT_NE(p, nullptr);
            model.entries.insert(model.entries.begin() + model.EndOf(c), {c, object, p});
            break;
        }
        case 1: { // after a position: only where the order holds
            const TVxInt32 here = model.entries[at].category;
            // Between neighbours of categories 0 and 7 a 3 fits and an 8 does not. After the last
            // entry only the left neighbour counts.
            const bool fits =
                here <= c && (at + 1 == model.entries.size() || c <= model.entries[at + 1].category);
            TVxGroupPosition p = methods->addObjectAfter(group, model.entries[at].position, object);
            ASSERT_EQ(p != nullptr, fits);
            if (fits) {
                model.entries.insert(model.entries.begin() + at + 1, {c, object, p});
            } else {
                ASSERT_EQ(TestLastError(), kVxErrorOrderedGroupViolated);
            }
            break;
        }
        case 2: { // before a position
            TVxGroupPosition p = methods->addObjectBefore(group, model.entries[at].position, object);
            if (at > 0) {
                const bool fits = model.entries[at - 1].category <= c && c <= model.entries[at].category;
                ASSERT_EQ(p != nullptr, fits);
                if (fits) {
                    model.entries.insert(model.entries.begin() + at, {c, object, p});
                }
            } else if (!model.Has(c)) {
                // Before the first position a category that is not yet present is put in its own
                // place, which need not be the front: with 0 and 7 in the group, a 3 lands between
                // them.
                ASSERT_NE(p, nullptr);
                model.entries.insert(model.entries.begin() + model.EndOf(c), {c, object, p});
            } else {
                // The category already has a run, so the object may go to the front only if that
                // run is the first: with 0 and 7 present, a 0 is taken and a 7 refused.
                const bool fits = c == model.entries[0].category;
                ASSERT_EQ(p != nullptr, fits);
                if (fits) {
                    model.entries.insert(model.entries.begin(), {c, object, p});
                }
            }
            break;
        }
        case 3: { // replaced in place: only where the order holds
            // Only the neighbours count, not the category being replaced, so the new object may be
            // of another category if it lies between theirs.
            const bool fits = (at == 0 || model.entries[at - 1].category <= c) &&
                              (at + 1 == model.entries.size() || c <= model.entries[at + 1].category);
            const TVxStatus result = methods->setPositionObject(group, model.entries[at].position, object);
            ASSERT_EQ(result == kVxSuccess, fits);
            if (fits) {
                // The position is not touched, as a replacement must keep it valid.
                model.entries[at].category = c;
                model.entries[at].object = object;
            }
            break;
        }
        default: { // removed
            // The group hands its reference over with the object, so it is dropped here. The
            // pool's own reference keeps the object alive for later steps.
            TVxObject removed = methods->removePosition(group, model.entries[at].position);
            ASSERT_EQ(removed, model.entries[at].object);
            VxObject_Dispose(removed);
            model.entries.erase(model.entries.begin() + at);
            break;
        }
        }
        // Stops at the first step that differs, as later edits would only hide where the two
        // parted.
        ASSERT_NO_FATAL_FAILURE(model.Check());
    }
}

} // namespace

namespace {

TEST_F(DisplayGroups, OutOfMemoryLeavesAnOrderedGroupAsItWas) {
    Objects o;
    TVxObject group = o.Keep(VxOrderedDisplayGroup_New());
    OrderedModel model(group);
    TVxObject t = o.Keep(NewTranslate(1));
    TVxObject sub = o.Keep(VxDisplayGroup_New());
    // The numbers are the categories: 0 for a transform and 7 for a group. The style, 1, will have
    // to go between them and start a new run.
    model.entries.push_back({0, t, VxGroup_AddObject(group, t)});
    model.entries.push_back({7, sub, VxGroup_AddObject(group, sub)});
    TVxObject style = o.Keep(VxFillStyle_New(kVxFillStyleEdges));
    TVxGroupPosition added = nullptr;
    // A run that met a failed allocation must refuse the style and leave the group equal to the
    // model, which does not hold the style yet.
    TestSweepAllocationFailures([&] { return (added = VxGroup_AddObject(group, style)) != nullptr; },
                                [&](bool done) {
                                    EXPECT_FALSE(done);
                                    ASSERT_NO_FATAL_FAILURE(model.Check());
                                });
    // The last run of the sweep met no failure and did add the style, so the model now follows
    // with the position it returned.
    model.entries.insert(model.entries.begin() + 1, {1, style, added});
    model.Check();
    // The holder and the group have one reference each. More would mean that some refused attempt
    // kept one.
    EXPECT_EQ(EiShared_GetData(style)->referenceCount, 2);
}

TEST_F(DisplayGroups, OutOfMemoryEndsTheWalkCleanly) {
    Objects o;
    TVxObject top = o.Keep(VxDisplayGroup_New());
    TVxObject inner = o.Keep(VxDisplayGroup_New());
    TVxObject t = o.Keep(NewTranslate(1));
    VxGroup_AddObject(inner, t);
    VxGroup_AddObject(top, inner);
    VxGroup_AddObject(top, t);
    TestSweepAllocationFailures([&] { return VxDisplayGroup_Submit(top, view.Handle()) == kVxSuccess; },
                                [&](bool done) {
                                    EXPECT_FALSE(done);
                                    // However far the walk got, each push that was made must have
                                    // its pop, or the view would be left with a transform too
                                    // many.
                                    EXPECT_EQ(Pushes(), Pops());
                                    // The transform is held by the holder, by the inner group and
                                    // by the top group. The inner group is held by the holder and
                                    // the top group.
                                    EXPECT_EQ(EiShared_GetData(t)->referenceCount, 3);
                                    EXPECT_EQ(EiShared_GetData(inner)->referenceCount, 2);
                                });
    EXPECT_EQ(Pushes(), Pops());
}

TEST_F(DisplayGroups, OutOfMemoryDuringTheCycleCheckRefusesTheGroup) {
    Objects o;
    // The check needs its stack where a group has two subgroups that have
    // subgroups of their own.
    TVxObject target = o.Keep(VxGroup_New());
    TVxObject added = o.Keep(VxGroup_New());
    for (int i = 0; i < 2; ++i) {
        TVxObject branch = o.Keep(VxGroup_New());
        VxGroup_AddObject(branch, o.Keep(VxGroup_New()));
        VxGroup_AddObject(added, branch);
    }
    // A check that cannot run to its end cannot rule out that the target lies somewhere inside the
    // added group, so the add has to fail.
    TestSweepAllocationFailures([&] { return VxGroup_AddObject(target, added) != nullptr; },
                                [&](bool done) {
                                    EXPECT_FALSE(done);
                                    // Starts at 9 so that the expected zero must have been written
                                    // by the call.
                                    TVxUns32 count = 9;
                                    VxGroup_CountObjects(target, &count);
                                    EXPECT_EQ(count, 0u);
                                });
}

} // namespace
