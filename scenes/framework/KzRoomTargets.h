// The room-change targets that the modules share: {room, camera view, entry
// point}, for KzRoomServices::RequestRoomChange. A module uses the ones it
// needs. Room 900 is the overland map; its three targets are separate
// constants with the same value.
#pragma once

#include "game/frame/KzRoomTarget.h"

// Each name spells out its fields in order, so this one is room 210, camera view 0, entry point
// 44. A changed value needs a changed name, or the callers will read wrongly.
inline constexpr KzRoomTarget kKzTarget210_0_44{210, 0, 44};
// Same room and view as the target above; only the entry point differs, so the two are not
// interchangeable.
inline constexpr KzRoomTarget kKzTarget210_0_0{210, 0, 0};
inline constexpr KzRoomTarget kKzTarget220_0_26{220, 0, 26};
inline constexpr KzRoomTarget kKzTarget240_0_1{240, 0, 1};
inline constexpr KzRoomTarget kKzTarget240_0_0{240, 0, 0};
inline constexpr KzRoomTarget kKzTarget250_0_33{250, 0, 33};
inline constexpr KzRoomTarget kKzTarget260_0_0{260, 0, 0};
inline constexpr KzRoomTarget kKzTarget340_0_0{340, 0, 0};
inline constexpr KzRoomTarget kKzTarget290_0_13{290, 0, 13};
inline constexpr KzRoomTarget kKzTarget300_0_0{300, 0, 0};
// Here the middle field is not zero: room 410 is entered with camera view 1, at entry point 0.
inline constexpr KzRoomTarget kKzTarget410_1_0{410, 1, 0};
inline constexpr KzRoomTarget kKzTarget440_0_10{440, 0, 10};
inline constexpr KzRoomTarget kKzTarget450_2_0{450, 2, 0};
inline constexpr KzRoomTarget kKzTarget500_2_0{500, 2, 0};
inline constexpr KzRoomTarget kKzTarget520_0_0{520, 0, 0};
inline constexpr KzRoomTarget kKzTarget520_0_13{520, 0, 13};
inline constexpr KzRoomTarget kKzTarget530_1_10{530, 1, 10};
inline constexpr KzRoomTarget kKzTarget540_0_0{540, 0, 0};
inline constexpr KzRoomTarget kKzTarget704_0_0{704, 0, 0};
// The list is not sorted by room number, so look through all of it before adding a target.
inline constexpr KzRoomTarget kKzTarget230_0_51{230, 0, 51};
inline constexpr KzRoomTarget kKzTarget760_0_0{760, 0, 0};
inline constexpr KzRoomTarget kKzTarget761_0_0{761, 0, 0};
inline constexpr KzRoomTarget kKzTarget762_0_0{762, 0, 0};
inline constexpr KzRoomTarget kKzTarget765_0_0{765, 0, 0};
inline constexpr KzRoomTarget kKzTarget766_0_0{766, 0, 0};
inline constexpr KzRoomTarget kKzTarget767_0_0{767, 0, 0};
inline constexpr KzRoomTarget kKzTarget795_0_70{795, 0, 70};
inline constexpr KzRoomTarget kKzTarget805_0_70{805, 0, 70};
inline constexpr KzRoomTarget kKzTarget806_0_70{806, 0, 70};
inline constexpr KzRoomTarget kKzTarget900_0_0{900, 0, 0};
// The suffix only keeps the names distinct. All three hold {900, 0, 0}, so comparing the fields
// cannot tell which constant a caller used.
inline constexpr KzRoomTarget kKzTarget900_0_0b{900, 0, 0};
inline constexpr KzRoomTarget kKzTarget900_0_0c{900, 0, 0};
