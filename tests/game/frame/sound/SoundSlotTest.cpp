// Scene modules call a sound's operations by slot.
#include "game/frame/Sound.h"
#include "tests/game/KzVtableSlot.h"

#include <gtest/gtest.h>

// Pins ten Sound operations to fixed positions in the virtual table. Adding, removing or moving a
// virtual function ahead of one shifts its number, and a caller going by slot would then reach a
// different function.
TEST(SoundSlots, OperationsKeepTheirSlots) {
    EXPECT_EQ(KzVirtualSlot(&Sound::Set), 1);
    EXPECT_EQ(KzVirtualSlot(&Sound::IsPlaying), 2);
    EXPECT_EQ(KzVirtualSlot(&Sound::Play), 11);
    EXPECT_EQ(KzVirtualSlot(&Sound::PlayAfter), 12);
    EXPECT_EQ(KzVirtualSlot(&Sound::Stop), 13);
    EXPECT_EQ(KzVirtualSlot(&Sound::SetLoops), 16);
    EXPECT_EQ(KzVirtualSlot(&Sound::SetVolume), 17);
    EXPECT_EQ(KzVirtualSlot(&Sound::FadeTo), 18);
    EXPECT_EQ(KzVirtualSlot(&Sound::SetPosition), 20);
    EXPECT_EQ(KzVirtualSlot(&Sound::QueueNext), 22);
}
