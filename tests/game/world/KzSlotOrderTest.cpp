// The virtual operations of scripts, atoms and world objects keep the slots
// that scene modules are compiled against.
#include "game/world/KzScript.h"
#include "game/world/KzWorldObject.h"
#include "tests/game/KzVtableSlot.h"

namespace {

template <typename F> int32_t iEntry(F member) {
    return KzVtableEntry(member);
}

int32_t iSlot(int32_t entry) {
    return KzSlotAfterDestructor(entry);
}

} // namespace

TEST(KzSlotOrder, ScriptOperations) {
    EXPECT_EQ(iSlot(iEntry(&KzScript::Unlink)), 1);
    EXPECT_EQ(iSlot(iEntry(&KzScript::Start)), 2);
    EXPECT_EQ(iSlot(iEntry(&KzScript::CancelAll)), 4);
    EXPECT_EQ(iSlot(iEntry(&KzScript::Run)), 9);
    EXPECT_EQ(iSlot(iEntry(&KzScript::SetCallback)), 10);
    EXPECT_EQ(iSlot(iEntry(&KzScript::HandleMessage)), 12);
    EXPECT_EQ(iSlot(iEntry(&KzScript::SetRepeat)), 14);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddAtom)), 15);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddAnimate)), 16);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddWalkToEntryFacing)), 24);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddPlaceAtEntry)), 28);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddFaceEntry)), 35);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddCommand)), 41);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddHideModel)), 47);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddBlockInput)), 52);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddViewLightFade)), 56);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddAnimateToFrame)), 60);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddPlaySound)), 65);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddRunScript)), 71);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddCallWithValue)), 76);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddNoOp)), 79);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddSetInt)), 84);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddRoomChange)), 87);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddParticles)), 90);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddConversation)), 93);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddDeleteObject)), 100);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddSetTarget)), 105);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddObjectSlot2)), 107);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddInterpolateDouble)), 114);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddMovingEffect)), 123);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddBlockRegion)), 127);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddEndLineEffect)), 131);
    EXPECT_EQ(iSlot(iEntry(&KzScript::AddFaceEntryAndAnimate)), 134);
}

TEST(KzSlotOrder, AtomOperations) {
    EXPECT_EQ(iSlot(iEntry(&KzScriptAtom::Execute)), 1);
    EXPECT_EQ(iSlot(iEntry(&KzScriptAtom::Interpolate)), 2);
    EXPECT_EQ(iSlot(iEntry(&KzScriptAtom::SetFollowUp)), 3);
}

TEST(KzSlotOrder, WorldObjectOperations) {
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Unlink)), 1);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::IsShared)), 2);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::GetSaveSize)), 3);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Save)), 4);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Load)), 5);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::ApplyProperty)), 6);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Activate)), 7);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Deactivate)), 8);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::AttachView)), 9);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Update)), 10);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::Draw)), 11);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::AfterDraw)), 12);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::SetEntryPoint)), 13);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::SetMessageTree)), 14);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::GetMessageTree)), 15);
    EXPECT_EQ(iSlot(iEntry(&KzWorldObject::GetMessageNoun)), 16);
}
