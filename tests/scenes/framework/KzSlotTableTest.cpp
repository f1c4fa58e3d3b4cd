// The operations of the engine interface and of the room keep the slots
// that scene modules are built against: the engine interface's 162 in the
// order of its table with the two added after them, and the room's 14; and
// the operations added to the engine's objects for modules follow the fixed
// slots of their classes.
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzVtableSlot.h"

#include <gtest/gtest.h>

namespace {

// One row of a table: the slot an operation must have, its name for the failure message, and the
// place it really has in the class as compiled. The tests do no more than compare the first with
// the last.
struct Slot {
    int32_t slot;
    const char* name;
    int32_t entry;
};

// The name is given once and used twice, as text and as a pointer to member, so the two cannot
// drift apart and a renamed operation stops the build here instead of passing unseen.
// KzVtableEntry counts plain entries from 0, which fits this class because its first operation,
// FindObject, stands at entry 0.
#define KZ_SLOT(n, name)                                                                                     \
    Slot {                                                                                                   \
        n, #name, KzVtableEntry(&KzRoomServices::name)                                                       \
    }

// A module calls by position, so an operation that moves makes the module run a different one with
// the wrong arguments. KzSpeechTest.cpp calls several of these by bare number: 77 for Say, 118 and
// 119 for the money, 59 and 60 for the equipment. Those numbers hold only as long as this table
// does.
TEST(KzSlotTable, EngineInterface) {
    // Rows must stay in ascending order without gaps, because the loop below counts along with
    // them. Two operations that do nothing still have their own rows, 51 and 111: each fills a
    // place that the operations after it depend on.
    const Slot slots[] = {
        KZ_SLOT(0, FindObject),
        KZ_SLOT(1, FindRoomObject),
        KZ_SLOT(2, GetAmbientLight),
        KZ_SLOT(3, StartFadeSteps),
        KZ_SLOT(4, StartFade),
        KZ_SLOT(5, CreateGraphic),
        KZ_SLOT(6, ScreenToPanorama),
        KZ_SLOT(7, GetEntryPoint),
        KZ_SLOT(8, SoftBlockRegion),
        KZ_SLOT(9, UnblockRegion),
        KZ_SLOT(10, BlockRegion),
        KZ_SLOT(11, CreateScript),
        KZ_SLOT(12, CreateModelObject),
        KZ_SLOT(13, CreateMultiModelObject),
        KZ_SLOT(14, RequestRoomChange),
        KZ_SLOT(15, SetCombatOption),
        KZ_SLOT(16, AddCombatEvent),
        KZ_SLOT(17, AddCombatEventRecord),
        KZ_SLOT(18, Reserved18),
        KZ_SLOT(19, Reserved19),
        KZ_SLOT(20, DoCursorAction),
        KZ_SLOT(21, CreateSmallPage),
        KZ_SLOT(22, ShowPage),
        KZ_SLOT(23, CloseTopPage),
        KZ_SLOT(24, RemovePage),
        KZ_SLOT(25, ResetInterface),
        KZ_SLOT(26, CreateStagedGamePage),
        KZ_SLOT(27, OpenItemListPage),
        KZ_SLOT(28, CreateInventoryPage),
        KZ_SLOT(29, CreateSpecialPage),
        KZ_SLOT(30, CreateCharacterSheetPage),
        KZ_SLOT(31, CreateCreditsPage),
        KZ_SLOT(32, CreateTradeController),
        KZ_SLOT(33, CreateItemPage),
        KZ_SLOT(34, CreateButton),
        KZ_SLOT(35, CreateGraphicElement),
        KZ_SLOT(36, CreateTextLabel),
        KZ_SLOT(37, CreateTextBox),
        KZ_SLOT(38, CreateNumberField),
        KZ_SLOT(39, CreateTextField),
        KZ_SLOT(40, CreatePlainTextField),
        KZ_SLOT(41, CreateCheckBox),
        KZ_SLOT(42, CreateSlider),
        KZ_SLOT(43, CreateScrollBar),
        KZ_SLOT(44, CreateTalker),
        KZ_SLOT(45, CreateSound),
        KZ_SLOT(46, PreloadSounds),
        KZ_SLOT(47, GetSoundControl),
        KZ_SLOT(48, StartAmbience),
        KZ_SLOT(49, StopAmbience),
        KZ_SLOT(50, IsAmbiencePlaying),
        KZ_SLOT(51, NoOperation),
        KZ_SLOT(52, GetAmbienceSoundRef),
        KZ_SLOT(53, CreateNpc),
        KZ_SLOT(54, FindOrCreateMonster),
        KZ_SLOT(55, CreateMonster),
        KZ_SLOT(56, SendCreateCharacterWithId),
        KZ_SLOT(57, SendCreateCharacter),
        KZ_SLOT(58, CanUseItemHere),
        KZ_SLOT(59, IsFirstEquippedSpecial),
        KZ_SLOT(60, FindEquippedItem),
        KZ_SLOT(61, PlayItemSound),
        KZ_SLOT(62, SendCreateItemAt),
        KZ_SLOT(63, SendCreateItem),
        KZ_SLOT(64, SendPlaceItem),
        KZ_SLOT(65, FindItemObject),
        KZ_SLOT(66, SendDeleteObject),
        KZ_SLOT(67, CreateFreeModel),
        KZ_SLOT(68, CreateType4Object),
        KZ_SLOT(69, CreateType4ObjectAtOffset),
        KZ_SLOT(70, CreateType4ObjectAt),
        KZ_SLOT(71, CreateMessageTree),
        KZ_SLOT(72, GetDefaultMessageTree),
        KZ_SLOT(73, FindMessage),
        KZ_SLOT(74, ShowMessageText),
        KZ_SLOT(75, ShowMessageText2),
        KZ_SLOT(76, TalkerSay),
        KZ_SLOT(77, Say),
        KZ_SLOT(78, CreateConversationPage),
        KZ_SLOT(79, StartConversation),
        KZ_SLOT(80, EndConversation),
        KZ_SLOT(81, FormatMessageText),
        KZ_SLOT(82, HeroReactAndSay),
        KZ_SLOT(83, ShowMessageBoxFromTree),
        KZ_SLOT(84, ShowMessageBox3),
        KZ_SLOT(85, ShowMessageBox),
        KZ_SLOT(86, TextLength),
        KZ_SLOT(87, TextFitLength),
        KZ_SLOT(88, FindChar),
        KZ_SLOT(89, CopyUntilChar),
        KZ_SLOT(90, CopyBytes),
        KZ_SLOT(91, CopyText),
        KZ_SLOT(92, IntToText),
        KZ_SLOT(93, TextToInt),
        KZ_SLOT(94, RealToText),
        KZ_SLOT(95, FormatInt),
        KZ_SLOT(96, FormatText),
        KZ_SLOT(97, SetRoomMessages),
        KZ_SLOT(98, FindRoomTableEntry),
        KZ_SLOT(99, GetViewAnimation),
        KZ_SLOT(100, SetViewAnimationFrame),
        KZ_SLOT(101, CountTextLines),
        KZ_SLOT(102, DrawText),
        KZ_SLOT(103, FontLineHeight),
        KZ_SLOT(104, TextHeight),
        KZ_SLOT(105, TextWidth),
        KZ_SLOT(106, FillRect),
        KZ_SLOT(107, FrameRect),
        KZ_SLOT(108, PickOverlandEncounter),
        KZ_SLOT(109, SendOverlandMessage4096),
        KZ_SLOT(110, SendOverlandMessage4098),
        KZ_SLOT(111, NoOperation111), // the same nothing as slot 51
        KZ_SLOT(112, CreateTimer),
        KZ_SLOT(113, CreateValueAnimator),
        KZ_SLOT(114, ZeroMemory),
        KZ_SLOT(115, AllocateParticle),
        KZ_SLOT(116, GetTime),
        KZ_SLOT(117, SetTime),
        KZ_SLOT(118, PayMoney),
        KZ_SLOT(119, GetMoney),
        KZ_SLOT(120, DistanceToTableEntry),
        KZ_SLOT(121, DistanceToObject),
        KZ_SLOT(122, ObjectDistance),
        KZ_SLOT(123, Distance),
        KZ_SLOT(124, GetFloorHeight),
        KZ_SLOT(125, ShowNotice),
        KZ_SLOT(126, ShowNoticeMessage),
        KZ_SLOT(127, CreateOverlayEffect),
        KZ_SLOT(128, CreateSpriteEffect),
        KZ_SLOT(129, StartParticleEmitter),
        KZ_SLOT(130, CreateBoltEffect),
        KZ_SLOT(131, CreateLightEffect),
        KZ_SLOT(132, CreateMoveToEffect),
        KZ_SLOT(133, CreateRippleEffect),
        KZ_SLOT(134, CreateHeroEmitterEffect),
        KZ_SLOT(135, CreateActorGlowEffect),
        KZ_SLOT(136, CreateObjectGlowEffect),
        KZ_SLOT(137, CreateParticleEffectAt),
        KZ_SLOT(138, CreateParticleEffect),
        KZ_SLOT(139, CreateClusterObject),
        KZ_SLOT(140, CreateClusterObjectAt),
        KZ_SLOT(141, CreateFragmentObject),
        KZ_SLOT(142, PlayMovie),
        KZ_SLOT(143, QuitGame),
        KZ_SLOT(144, ResetObjectState),
        KZ_SLOT(145, KickObject),
        KZ_SLOT(146, OpenCountPage),
        KZ_SLOT(147, OpenStage220Page),
        KZ_SLOT(148, OpenCasinoMenu),
        KZ_SLOT(149, OpenStage720Page),
        KZ_SLOT(150, OpenStage280Page),
        KZ_SLOT(151, OpenAmountPage),
        KZ_SLOT(152, OpenStage380Page),
        KZ_SLOT(153, OpenStage390Page),
        KZ_SLOT(154, OpenStage390Page2),
        KZ_SLOT(155, OpenStage400Page),
        KZ_SLOT(156, OpenStage400Page2),
        KZ_SLOT(157, OpenStage400Page3),
        KZ_SLOT(158, OpenStage420Page),
        KZ_SLOT(159, OpenMessageListPage),
        KZ_SLOT(160, OpenFizBangGame),
        KZ_SLOT(161, AddPartTint),
        KZ_SLOT(162, CreateTintFlashEffect),
        KZ_SLOT(163, SendCreateItemAtPoint),
    };
    // Counts the rows independently of the numbers written in them. If the row of slot 50 were
    // lost, the next row would bring 51 where 50 is expected, and every row after it would be off
    // by one as well.
    int32_t expected = 0;
    for (const Slot& s : slots) {
        // Two different mistakes are kept apart here. This check fails when the table above was
        // edited wrongly, the next one when the class was. It goes on after a failure, so one run
        // lists every row concerned.
        EXPECT_EQ(s.slot, expected++) << "the table itself";
        // The first name reported shows where the class changed. A virtual operation put in before
        // DoCursorAction would move that one from 20 to 21 and all later ones with it, so the
        // failures would begin at slot 20.
        EXPECT_EQ(s.entry, s.slot) << "KzRoomServices::" << s.name;
    }
    // Rows missing from the end would leave no gap for the counter to find, so the total is
    // checked too: 162 fixed slots and the two added ones, 162 and 163. Whoever adds an operation
    // at the end has to add its row and raise this number.
    EXPECT_EQ(expected, 164);
}

#undef KZ_SLOT
// The same row as before, but measured with KzVirtualSlot, since the room's table opens with its
// destructor. That one takes two entries and yet counts as the single slot 0, so GetStateBlock
// right behind it has to come out as 1. The earlier macro must be undefined first, because a name
// cannot be redefined with a different body.
#define KZ_SLOT(n, name)                                                                                     \
    Slot {                                                                                                   \
        n, #name, KzVirtualSlot(&KzRoom::name)                                                               \
    }

// The thirteen rows and the destructor together make the room's 14 slots. The destructor has no
// row because C++ allows no pointer to member for a destructor.
TEST(KzSlotTable, Room) {
    // Slot 0 is the destructor, which fills two entries.
    const Slot slots[] = {
        KZ_SLOT(1, GetStateBlock), KZ_SLOT(2, Init),        KZ_SLOT(3, Shutdown),
        KZ_SLOT(4, OnCombatStart), KZ_SLOT(5, OnCombatEnd), KZ_SLOT(6, OnViewChanged),
        KZ_SLOT(7, Update),        KZ_SLOT(8, HandleEvent), KZ_SLOT(9, OnObjectEvent),
        KZ_SLOT(10, OnItemTaken),  KZ_SLOT(11, OnMessage),  KZ_SLOT(12, OnNetCharacterCreated),
        KZ_SLOT(13, OnRoomLead),
    };
    // There is no running count here: each row stands for itself, and its written number is
    // compared directly with the measured one.
    for (const Slot& s : slots) {
        EXPECT_EQ(s.entry, s.slot) << "KzRoom::" << s.name;
    }
}

#undef KZ_SLOT

// The operations added for scene modules after the fixed slots of each
// class, as (class, operation, slot): each class's run continues where its
// fixed slots (and its base's additions) end. Classes whose table starts
// with their destructor count slots after it; the others count entries.
#define KZ_AFTER_DTOR(cls, name, n)                                                                          \
    Slot {                                                                                                   \
        n, #cls "::" #name, KzVirtualSlot(&cls::name)                                                        \
    }
// For classes whose first virtual function is an ordinary operation. Nothing has to be skipped, so
// the first one is entry 0, as CountPlayersInRoom is for KzNetMgr. Using the other macro on such a
// class would measure from the wrong place.
#define KZ_ENTRY(cls, name, n)                                                                               \
    Slot {                                                                                                   \
        n, #cls "::" #name, KzVtableEntry(&cls::name)                                                        \
    }

// The runs of related classes join without a gap, so a change in one class reaches those behind
// it. KzCharacter's run ends at 83, KzCombatant's goes from 84 to 96, and KzMonster and
// KzPlayerCharacter both go on at 97. One more virtual operation in KzCharacter's run would shift
// the rows of all three others.
TEST(KzSlotTable, EngineObjectsContinueTheirTablesForModules) {
    // The rows are chosen operations, in many cases the two ends of a run, so the numbers jump. An
    // operation added inside KzStats between MaxHealth at 57 and Rescale at 60 would leave the
    // first alone but push the second, and RestorePools of KzHeroStats with it.
    const Slot slots[] = {
        // After the world object's 16 slots.
        KZ_AFTER_DTOR(Kz2DObject, SetFrame, 17),
        KZ_AFTER_DTOR(Kz2DObject, SetFrameWithSound, 18),
        KZ_AFTER_DTOR(Kz2DObject, SetState, 19),
        KZ_AFTER_DTOR(Kz2DObject, SetStateWithSound, 20),
        KZ_AFTER_DTOR(KzStateObject, SetEntryPoint, 13), // SetValue
        // After the model object's slot 17.
        KZ_AFTER_DTOR(KzClusterObject, SetBlink, 18),
        KZ_AFTER_DTOR(KzClusterObject, Start, 19),
        // After the character's 67 and its four protected ones.
        KZ_AFTER_DTOR(KzCharacter, FaceTarget, 71),
        KZ_AFTER_DTOR(KzCharacter, SendPropertyValue, 83),
        KZ_AFTER_DTOR(KzCombatant, AddIdleStep, 84),
        KZ_AFTER_DTOR(KzCombatant, SendObjectMessage18, 96),
        KZ_AFTER_DTOR(KzMonster, SetBaseValue, 97),
        KZ_AFTER_DTOR(KzMonster, RegrowHead, 98),
        KZ_AFTER_DTOR(KzPlayerCharacter, SetPlayerSpellEffect, 97),
        // After the statistics' 56.
        KZ_AFTER_DTOR(KzStats, MaxHealth, 57),
        KZ_AFTER_DTOR(KzStats, Rescale, 60),
        KZ_AFTER_DTOR(KzHeroStats, RestorePools, 61),
        KZ_AFTER_DTOR(KzSpellMgr, SendCastStart, 4),
        KZ_AFTER_DTOR(KzSpellMgr, RemoveByKey, 11),
        KZ_AFTER_DTOR(KzSpellMgr, ShowCastLine, 12),
        KZ_AFTER_DTOR(KzSoundMgr, WaitForSound, 3),
        KZ_AFTER_DTOR(KzSoundMgr, DeleteSoundsFollowing, 4),
        KZ_AFTER_DTOR(KzValueAnimator, Step, 1),
        KZ_AFTER_DTOR(Sound, Channel, 24),
        KZ_AFTER_DTOR(KzRoomView, Fade, 8),
        KZ_AFTER_DTOR(KzRoomView, BackgroundModel, 9),
        KZ_AFTER_DTOR(KzRoomView, AttachGraphicFirst, 10),
        KZ_AFTER_DTOR(KzRoomView, PlayPointToWorldByDepth, 11),
        // Tables of operations only, their destructors after them.
        KZ_ENTRY(KzNetMgr, CountPlayersInRoom, 0),
        KZ_ENTRY(KzNetMgr, FindPlayer, 2),
        KZ_ENTRY(KzParticleSystem, EmitRedSpatter, 36),
        KZ_ENTRY(KzCombatMgr, SetAllCombatRanges, 0),
        KZ_ENTRY(KzCombatMgr, SendAllMessage18, 1),
        KZ_ENTRY(KzRegionManager, FloorHeight, 0),
        KZ_ENTRY(KzRegionManager, FindRegion, 2),
        KZ_ENTRY(KzBackgroundModel, SetPartShown, 0),
        KZ_ENTRY(KzBackgroundModel, IsPartShown, 1),
    };
    // The macros already put the class into the name, as in "KzStats::Rescale", so the message
    // needs no prefix.
    for (const Slot& s : slots) {
        EXPECT_EQ(s.entry, s.slot) << s.name;
    }
}

#undef KZ_AFTER_DTOR
#undef KZ_ENTRY

} // namespace
