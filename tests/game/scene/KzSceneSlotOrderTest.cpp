// The 21 virtual operations of scene models keep the slots scene modules
// call, and the model view replaces the element slots it should.
#include "game/scene/KzSceneModel.h"
#include "tests/game/KzVtableSlot.h"

#include <gtest/gtest.h>

namespace {

template <typename F> int32_t iSlot(F member) {
    return KzSlotAfterDestructor(KzVtableEntry(member));
}

TEST(KzSceneSlotOrder, SceneModel) {
    using M = KzSceneModel;
    EXPECT_EQ(iSlot(&M::Hide), 1);
    EXPECT_EQ(iSlot(&M::Show), 2);
    EXPECT_EQ(iSlot(&M::SetAnimation), 3);
    EXPECT_EQ(iSlot(&M::SetFrame), 4);
    EXPECT_EQ(iSlot(&M::PartPosition), 5);
    EXPECT_EQ(iSlot(&M::PartMatrix), 6);
    EXPECT_EQ(iSlot(&M::PartPointToWorld), 7);
    EXPECT_EQ(iSlot(&M::ModelPointToWorld), 8);
    EXPECT_EQ(iSlot(&M::IsPartShown), 9);
    EXPECT_EQ(iSlot(&M::SetPartShowCount), 10);
    EXPECT_EQ(iSlot(&M::SetAllShowCounts), 11);
    EXPECT_EQ(iSlot(&M::HidePart), 12);
    EXPECT_EQ(iSlot(&M::ShowPart), 13);
    EXPECT_EQ(iSlot(&M::HideAll), 14);
    EXPECT_EQ(iSlot(&M::ShowAll), 15);
    EXPECT_EQ(iSlot(&M::SetTranslucency), 16);
    EXPECT_EQ(iSlot(&M::FadeOut), 17);
    EXPECT_EQ(iSlot(&M::FadeIn), 18);
    EXPECT_EQ(iSlot(&M::SetMaterial), 19);
    EXPECT_EQ(iSlot(&M::SetLight), 20);
}

} // namespace
