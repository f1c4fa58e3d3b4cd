// The test scene module loaded through the platform's module service, as
// the game loads its rooms, with its room made by Constructor; and requests
// to the room (KzTestRoomProtocol.h).
#pragma once

#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"

#include "platform/modules/PlatModule.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class KzTestModule {
public:
    using ConstructorFn = KzRoom* (*)(KzRoomServices*);

    KzTestModule() { Load(); }
    ~KzTestModule() { Unload(); }

    void Load() {
        ASSERT_TRUE(module.Open(TVX_TEST_MODULE)) << module.LastError();
        constructor = module.Function<ConstructorFn>("Constructor");
        ASSERT_NE(constructor, nullptr);
    }
    // The room goes first (the game's order), then the module.
    void Unload() {
        delete room;
        room = nullptr;
        module.Close();
        constructor = nullptr;
    }
    KzRoom* Construct(KzRoomServices* services) {
        room = constructor(services);
        return room;
    }

    KzTestRequest Ask(int32_t command, std::initializer_list<intptr_t> words = {}) {
        KzTestRequest request;
        request.command = command;
        int i = 0;
        for (const intptr_t w : words) {
            request.a[i++] = w;
        }
        return Send(request);
    }
    KzTestRequest Send(KzTestRequest request) {
        room->OnMessage(kKzTestRequest, &request);
        return request;
    }
    // A slot of the engine interface, called by the module.
    KzTestRequest Slot(int32_t slot, std::initializer_list<intptr_t> words = {}) {
        return Send(KzTestSlotRequest(slot, words));
    }
    std::string Log() { return reinterpret_cast<const char*>(Ask(kKzTestLog).result); }

    PlatModule module;
    ConstructorFn constructor = nullptr;
    KzRoom* room = nullptr;
};

template <typename T> intptr_t KzWord(T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}
