// Scene modules are compiled against the slots of the characters' and the
// statistics' virtual operations.
#include "game/world/KzCharacter.h"
#include "game/world/KzHeroStats.h"
#include "tests/game/KzVtableSlot.h"

#include <gtest/gtest.h>

namespace {

// The member's type is deduced, so one helper takes functions of differing signatures from
// KzCharacter, KzStats and KzHeroStats. An overloaded name would not deduce here.
template <typename F> int32_t SlotOf(F member) {
    return KzVirtualSlot(member);
}

// Slots count from 0 and follow the order of declaration, so adding, removing or moving a virtual
// function shifts those after it. One inserted between Update and MoveToLocation would leave 10 as
// it is and turn 18 into 19. A number missing from the list is not checked by name, but a shift
// there shows at the next one listed.
TEST(KzCharacterSlots, OperationsKeepTheirSlots) {
    EXPECT_EQ(SlotOf(&KzCharacter::Update), 10);
    EXPECT_EQ(SlotOf(&KzCharacter::MoveToLocation), 18);
    EXPECT_EQ(SlotOf(&KzCharacter::MoveToPoint), 19);
    EXPECT_EQ(SlotOf(&KzCharacter::CommandFilter), 26);
    EXPECT_EQ(SlotOf(&KzCharacter::SetMotionMode), 27);
    EXPECT_EQ(SlotOf(&KzCharacter::ExecuteCommand), 28);
    EXPECT_EQ(SlotOf(&KzCharacter::PlayAnimation), 30);
    EXPECT_EQ(SlotOf(&KzCharacter::GoToObject), 34);
    EXPECT_EQ(SlotOf(&KzCharacter::GoToLocation), 35);
    EXPECT_EQ(SlotOf(&KzCharacter::FaceHeading), 37);
    EXPECT_EQ(SlotOf(&KzCharacter::SetTarget), 40);
    EXPECT_EQ(SlotOf(&KzCharacter::ClearTarget), 41);
    EXPECT_EQ(SlotOf(&KzCharacter::HeadingTo), 48);
    EXPECT_EQ(SlotOf(&KzCharacter::DistanceBetween), 50);
    EXPECT_EQ(SlotOf(&KzCharacter::DistanceToPoint), 51);
    EXPECT_EQ(SlotOf(&KzCharacter::Query), 53);
    EXPECT_EQ(SlotOf(&KzCharacter::GetStats), 54);
    EXPECT_EQ(SlotOf(&KzCharacter::ApplyPendingPlacement), 55);
    EXPECT_EQ(SlotOf(&KzCharacter::SetMotion), 57);
    EXPECT_EQ(SlotOf(&KzCharacter::SendProperty2), 59);
    EXPECT_EQ(SlotOf(&KzCharacter::SendProperty0), 60);
    EXPECT_EQ(SlotOf(&KzCharacter::SendProperty1), 61);
    EXPECT_EQ(SlotOf(&KzCharacter::SendProperty8), 64);
    EXPECT_EQ(SlotOf(&KzCharacter::Slot66), 66); // the last of the 67
}

TEST(KzStatsSlots, OperationsKeepTheirSlots) {
    EXPECT_EQ(SlotOf(&KzStats::UseStamina), 6);
    EXPECT_EQ(SlotOf(&KzStats::TakeDamage), 7);
    EXPECT_EQ(SlotOf(&KzStats::Rest), 8);
    EXPECT_EQ(SlotOf(&KzStats::GetStat), 10);
    EXPECT_EQ(SlotOf(&KzStats::ThrowRange), 13);
    EXPECT_EQ(SlotOf(&KzStats::ProtectionTotal), 17);
    EXPECT_EQ(SlotOf(&KzStats::AddTimedEffect), 19);
    EXPECT_EQ(SlotOf(&KzStats::HasEffect), 20);
    EXPECT_EQ(SlotOf(&KzStats::UseSkill), 26);
    EXPECT_EQ(SlotOf(&KzStats::TrainSkill), 30);
    EXPECT_EQ(SlotOf(&KzStats::AdjustStanding), 32);
    EXPECT_EQ(SlotOf(&KzStats::LearnSpell), 34);
    EXPECT_EQ(SlotOf(&KzStats::AwardFlag), 38);
    EXPECT_EQ(SlotOf(&KzStats::MaxLoad), 39);
    EXPECT_EQ(SlotOf(&KzStats::AwardFlagAndSend), 48);
    EXPECT_EQ(SlotOf(&KzStats::PassHours), 50);
    EXPECT_EQ(SlotOf(&KzStats::CanRest), 53);
    EXPECT_EQ(SlotOf(&KzStats::Poison), 55);
    EXPECT_EQ(SlotOf(&KzStats::ShowDefaultMessage), 56);
    // An override takes the slot of the function it replaces, so the hero's AwardFlag must give
    // the same 38 as the base. With another signature it would hide the base function instead, and
    // a call through slot 38 would miss it.
    EXPECT_EQ(SlotOf(&KzHeroStats::AwardFlag), 38);
}

} // namespace
