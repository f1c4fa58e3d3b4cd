// The virtual operations of scripts, atoms and world objects keep the slots
// that scene modules are compiled against.
#include "game/world/KzScript.h"
#include "game/world/KzWorldObject.h"
#include "tests/game/KzVtableSlot.h"

#include <gtest/gtest.h>

// A call to a virtual function compiled elsewhere goes by position in the table, with no check of
// the name. A shifted slot would therefore run a different operation with the wrong arguments.
TEST(KzSlotOrder, ScriptOperations) {
    EXPECT_EQ(KzVirtualSlot(&KzScript::Unlink), 1);
    EXPECT_EQ(KzVirtualSlot(&KzScript::Start), 2);
    EXPECT_EQ(KzVirtualSlot(&KzScript::CancelAll), 4);
    EXPECT_EQ(KzVirtualSlot(&KzScript::Run), 9);
    EXPECT_EQ(KzVirtualSlot(&KzScript::SetCallback), 10);
    EXPECT_EQ(KzVirtualSlot(&KzScript::HandleMessage), 12);
    EXPECT_EQ(KzVirtualSlot(&KzScript::SetRepeat), 14);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddAtom), 15);
    // The checks from here on are samples along the list. A virtual function inserted between two
    // of them raises the number of every later one: one more in front of AddAnimate would move it
    // from 16 to 17, and AddFaceEntryAndAnimate from 134 to 135.
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddAnimate), 16);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddWalkToEntryFacing), 24);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddPlaceAtEntry), 28);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddFaceEntry), 35);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddCommand), 41);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddHideModel), 47);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddBlockInput), 52);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddViewLightFade), 56);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddAnimateToFrame), 60);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddPlaySound), 65);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddRunScript), 71);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddCallWithValue), 76);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddNoOp), 79);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddSetInt), 84);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddRoomChange), 87);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddParticles), 90);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddConversation), 93);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddDeleteObject), 100);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddSetTarget), 105);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddObjectSlot2), 107);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddInterpolateDouble), 114);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddMovingEffect), 123);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddBlockRegion), 127);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddEndLineEffect), 131);
    EXPECT_EQ(KzVirtualSlot(&KzScript::AddFaceEntryAndAnimate), 134);
}

// These three follow one another without a gap, so swapping two declarations fails both of their
// checks.
TEST(KzSlotOrder, AtomOperations) {
    EXPECT_EQ(KzVirtualSlot(&KzScriptAtom::Execute), 1);
    EXPECT_EQ(KzVirtualSlot(&KzScriptAtom::Interpolate), 2);
    EXPECT_EQ(KzVirtualSlot(&KzScriptAtom::SetFollowUp), 3);
}

// Slots 1 to 16 are checked in full. Classes derived from the world object put their own new
// virtual functions behind the inherited ones, so a change of order or number here moves theirs
// too.
TEST(KzSlotOrder, WorldObjectOperations) {
    // Unlink has slot 1 in scripts as well as in world objects, so both classes must keep it in
    // front of their own operations.
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Unlink), 1);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::IsShared), 2);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::GetSaveSize), 3);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Save), 4);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Load), 5);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::ApplyProperty), 6);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Activate), 7);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Deactivate), 8);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::AttachView), 9);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Update), 10);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::Draw), 11);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::AfterDraw), 12);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::SetEntryPoint), 13);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::SetMessageTree), 14);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::GetMessageTree), 15);
    EXPECT_EQ(KzVirtualSlot(&KzWorldObject::GetMessageNoun), 16);
}
