// What the tests ask of the test scene module (STAGE999.DLL). The module's
// room takes a request through its OnMessage operation: the message id
// kKzTestRequest with a KzTestRequest as its data. It does what the command
// says with its own copy of the framework and writes the results back.
// Every other call of the room is written to its log ("Init(0)", ...).
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>
#include <initializer_list>

constexpr int32_t kKzTestRequest = 0x7E57;

enum KzTestCommand : int32_t {
    kKzTestLog = 1,      // result: the log, a zero-terminated text in the module
    kKzTestClearLog,     //
    kKzTestConstructed,  // result: rooms made since the module was loaded
    kKzTestObjectSize,   // result: sizeof the room class
    kKzTestAllocate,     // a0 size, a1 kind; result: AllocateBlock's block
    kKzTestRelease,      // a0 block: released by the module
    kKzTestExhaust,      // a0 size, a1 kind: AllocateBlock while the system refuses
    kKzTestFatal,        // a Kz::Fatal("KzTestRoom", "a module gave up")
    kKzTestSlot,         // a0 the slot of KzRoomServices, the rest as that slot takes them
    kKzTestBuildKitPage, // a0 the page's background; result: the kit page, shown
    kKzTestLastCommand,  // result: the element number the kit page's handler got last
    kKzTestStateBlock,   // result: the address of the state block; a0 its size
    kKzTestPlainRoom,    // result: a second room, of a class with only GetStateBlock and Init
    kKzTestHooks,        // the module's functions as every hook of the hero and the fight, the room's
                         // messages registered (a0 a tree) and a sound (a0 its number) whose end calls in
    kKzTestAnswer,       // HandleEvent answers a1 to event type a0 (0-31) from now on; a0 -1: as the
                         // framework answers again, for every type
    kKzTestTradeOp,      // a0 a trade controller, a1 its operation 0-9, a2... that operation's arguments
                         // (operation 1 sets an end function that logs "TradeDone(a2);")
    kKzTestGateSay,      // the module's speech gate says (tree a0, noun a1, verb a2, condition a3, priority
                         // a4); result: its answer
    kKzTestGateState,    // a0 >= 0 sets the gate's limit; result: busy, result2: pending, resultD: priority
    kKzTestGiveItem,     // GiveIlvaneItem(own tree a0, talker tree a1, talker noun a2); result: its answer
    kKzTestUseItem,      // UseItemCommon(general tree a0, room tree a1, noun a2); result: its answer
    kKzTestAwardFlag,    // AwardFlagWithStanding(a0 flag, a1 points); result: its answer
    kKzTestLastEvent,    // result: the type HandleEvent was called with last (-1: never); a0 that
                         // event's noun, a1 its verb, a2 its kind
};

struct KzTestRequest {
    int32_t command = 0;
    intptr_t a[8] = {};
    double d[2] = {};
    KzVector v[2];
    intptr_t result = 0;
    intptr_t result2 = 0;
    double resultD = 0.0;
};

// The request that calls slot of the engine interface with words after it.
inline KzTestRequest KzTestSlotRequest(int32_t slot, std::initializer_list<intptr_t> words) {
    KzTestRequest request;
    request.command = kKzTestSlot;
    request.a[0] = slot;
    int i = 1;
    for (const intptr_t w : words) {
        request.a[i++] = w;
    }
    return request;
}
