// The room base class and the Constructor pattern, compiled into the test
// as into a module: the module's globals, a room whose constructor throws,
// and the end of the program when an operation no room supplied is reached.
#include "scenes/framework/KzModule.h"

#include <gtest/gtest.h>

namespace {

// A room that supplies only what every room must.
class KzPlainRoom : public KzRoom {
public:
    using KzRoom::KzRoom;
    void GetStateBlock(void** data, int32_t* size) override {
        *data = block;
        *size = sizeof block;
    }
    void Init(int32_t restored) override { inits += restored + 1; }

    int32_t inits;
    uint8_t block[24];
};

TEST(KzRoomBase, ConstructorKeepsTheServicesAndTheRoomInTheModulesGlobals) {
    auto* services = reinterpret_cast<KzRoomServices*>(0x1000); // only kept, never called
    KzRoom* room = KzConstructRoom<KzPlainRoom>(services);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->services, services);
    EXPECT_EQ(gKzServices, services);
    EXPECT_EQ(gKzRoom, room);
    auto* plain = static_cast<KzPlainRoom*>(room);
    EXPECT_EQ(plain->inits, 0) << "cleared by Constructor";
    room->Init(1);
    EXPECT_EQ(plain->inits, 2);
    delete room;
}

TEST(KzRoomBase, ANewRoomThatThrowsGivesItsBlockBack) {
    struct KzThrowingRoom : KzPlainRoom {
        explicit KzThrowingRoom(KzRoomServices* services) : KzPlainRoom(services) { throw 7; }
    };
    EXPECT_THROW(KzConstructRoom<KzThrowingRoom>(nullptr), int); // the sanitizers see no leak
}

// The base's own table: the call reaches its pure operation, as it would on
// a room whose class supplied none. (The sanitizer's check of the object's
// type would stop it first.)
extern "C" void* _ZTV6KzRoom[];
__attribute__((no_sanitize("vptr"))) void iCallTheBasesInit() {
    alignas(16) void* object[2] = {&_ZTV6KzRoom[2], nullptr};
    reinterpret_cast<KzRoom*>(object)->Init(0);
}

TEST(KzRoomBaseDeathTest, AnOperationNoRoomSuppliedEndsTheProgramSayingSo) {
    EXPECT_DEATH(iCallTheBasesInit(), "does not supply");
}

} // namespace
