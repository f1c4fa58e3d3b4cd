/*
 * Tests world objects one at a time against fake surroundings: a recording network carrier, a fake
 * host that lists the models and sounds it is asked for, and byte writers and readers in memory.
 * Objects are built on the stack, changed through their public calls, and then compared with what
 * the fakes recorded. The save tests push a state through Save and Load into a fresh object, which
 * proves both what comes back and which states Load refuses.
 */
#include "KzWorldFakes.h"

#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMobileObject.h"
#include "tests/game/KzTestNet.h"
#include "game/world/KzStateObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The object messages a client sent to its host: id, property code, length.
struct iSentProperty {
    int32_t id, code, length;
    bool operator==(const iSentProperty&) const = default;
};
// Each header field is put together low byte first from bytes 6 to 11. The cast to int16_t
// restores the sign of the id, so bytes FF FF read as -1, while code and length stay unsigned.
std::vector<iSentProperty> iSentProperties(const PlatRecordingCarrier& carrier) {
    std::vector<iSentProperty> out;
    for (const auto& sent : carrier.sent) {
        const auto* m = sent.bytes.data();
        EXPECT_EQ(sent.to, KzNetMgr::kHostPlayer);
        out.push_back({static_cast<int16_t>(m[6] | m[7] << 8), m[8] | m[9] << 8, m[10] | m[11] << 8});
    }
    return out;
}

} // namespace

TEST(KzWorldObject, PropertiesApplyAtOnceWithoutANetworkGame) {
    KzStateObject state(524);
    state.SendValue(9);
    EXPECT_EQ(state.value, 9);
    Kz2DObject door(41, 12);
    door.SetFrame(0x12345); // replicated as 16 bits
    EXPECT_EQ(door.targetFrame, 0x2345);
}

TEST(KzWorldObject, SharedObjectsWaitForTheEchoInANetworkGame) {
    KzTestNet client(1, 0);
    KzStateObject shared(524, 1);
    shared.SendValue(9);
    // Sending alone leaves the old value in place; it changes only when ApplyProperty delivers the
    // four bytes for property 0.
    EXPECT_EQ(shared.value, 1);
    const int32_t echo = 9;
    shared.ApplyProperty(0, 4, reinterpret_cast<const uint8_t*>(&echo));
    EXPECT_EQ(shared.value, 9);
    shared.SetValue(4); // stores at once and sends
    EXPECT_EQ(shared.value, 4);
    // Id -1 keeps an object out of replication: the value applies at once even in a network game,
    // and nothing is sent for it.
    KzStateObject local(-1, 1);
    local.SendValue(5);
    EXPECT_EQ(local.value, 5);
    // One message from SendValue(9) and one from SetValue(4). Applying the echo must not send
    // again, or a third entry would stand here.
    EXPECT_EQ(iSentProperties(*client.carrier), (std::vector<iSentProperty>{{524, 0, 4}, {524, 0, 4}}));
}

TEST(KzWorldObject, FrameWithSoundPlaysAtTheObjectWhileActive) {
    KzFakeHost host(780);
    Kz2DObject door(41, 12);
    door.position = {1.0, 2.0, 0.0};
    // Without a host there is nothing to play the sound; it is dropped, not kept for later, as the
    // single sound after activation shows.
    door.SetFrameWithSound(-1, 60300, 250);
    EXPECT_TRUE(host.sounds.empty());
    door.Activate(&host, 0);
    door.SetFrameWithSound(0, 60301, 100);
    EXPECT_EQ(door.targetFrame, 0);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].sound, 60301);
    EXPECT_EQ(host.sounds[0].delay, 100);
    EXPECT_EQ(host.sounds[0].position, door.position);
}

TEST(KzWorldObject, FreeModelsLiveInTheirOwnPool) {
    // The pool is shared by the whole process, so the test compares with the count found at the
    // start instead of expecting zero.
    const std::size_t before = KzFreeModelPool().BlocksInUse();
    auto* free = new KzFreeModel(42, 77, 0, 0);
    EXPECT_EQ(KzFreeModelPool().BlocksInUse(), before + 1);
    EXPECT_STREQ(KzFreeModelPool().Name(), "KzFreeModel");
    delete free;
    EXPECT_EQ(KzFreeModelPool().BlocksInUse(), before);
}

TEST(KzWorldObject, ModelObjectCopiesItsPoseAndFreeModelsStart) {
    KzFakeHost host(250);
    host.entries[2] = KzEntryPoint{{3.0, 4.0, 0.0}, 1.0, 6};
    KzFreeModel free(42, 77, 0, 0);
    // Before activation there is no host to ask for entry points, so the heading holds a marker.
    // By the end of the first Update it is replaced by the entry's position, heading and region.
    free.SetEntryPoint(2);
    EXPECT_EQ(free.heading, KzModelObject::kEntryPending);
    free.Activate(&host, 0);
    ASSERT_EQ(host.models.size(), 1u);
    KzFakeModel* model = host.models[0];
    EXPECT_TRUE(model->started);
    EXPECT_EQ(model->number, 77);
    EXPECT_TRUE(free.Update());
    EXPECT_EQ(model->position, (KzVector{3.0, 4.0, 0.0}));
    EXPECT_EQ(model->heading, 1.0);
    EXPECT_EQ(free.region, 6);
    free.Draw();
    // Clearing shown makes the second Draw do nothing, so the model's count stays at 1.
    free.shown = 0;
    free.Draw();
    EXPECT_EQ(model->draws, 1);
    free.Deactivate(&host, 0);
    EXPECT_TRUE(host.models.empty());
}

TEST(KzWorldObject, SaveSizeIsWhatSaveWrites) {
    KzFreeModel free(42, 77, 5, 6);
    KzByteWriter out;
    free.Save(out);
    EXPECT_EQ(free.GetSaveSize(), static_cast<int32_t>(out.Size()));
    // Built from an id alone, so the model number, v and w checked below can only come from the
    // saved bytes.
    KzFreeModel back(42);
    KzByteReader in(out.Data().data(), out.Size());
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.modelNumber, 77);
    EXPECT_EQ(back.v, 5);
    EXPECT_EQ(back.w, 6);
    // A state cut short by a single byte must fail to load.
    KzByteReader shortState(out.Data().data(), out.Size() - 1);
    EXPECT_FALSE(KzFreeModel(43).Load(shortState));
}

TEST(KzWorldObject, AStateWithANumberThatIsNotFiniteIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Saves one object and loads the bytes into a fresh one of the same kind; true means Load
    // refused. The bytes are complete, so only the bad number can be the cause.
    auto refused = [](const KzWorldObject& saved, KzWorldObject&& fresh) {
        KzByteWriter out;
        saved.Save(out);
        KzByteReader in(out.Data().data(), out.Size());
        return !fresh.Load(in);
    };
    KzFreeModel model(42, 77, 5, 6);
    model.position.y = nan;
    EXPECT_TRUE(refused(model, KzFreeModel(43)));
    // Back to a finite value, so that the heading alone is to blame for the next refusal.
    model.position.y = 0.0;
    model.heading = inf;
    EXPECT_TRUE(refused(model, KzFreeModel(43)));
    KzMobileObject mover(kKzMobileType, 44);
    mover.velocity.z = -inf;
    EXPECT_TRUE(refused(mover, KzMobileObject(kKzMobileType, 45)));
    Kz2DObject picture(46);
    picture.position.x = nan;
    EXPECT_TRUE(refused(picture, Kz2DObject(47)));
}

TEST(KzWorldObject, ItemPilesLieAtRestAndShowOnlyOnceUpdatedInTheirView) {
    KzFakeHost host(250);
    KzItemObject pile(-1, 101191, 100);
    EXPECT_EQ(pile.modelNumber, 291);
    pile.Activate(&host, 0);
    ASSERT_EQ(host.models.size(), 1u);
    KzFakeModel* model = host.models[0];
    EXPECT_EQ(model->restedAt, 0);
    pile.AttachView(nullptr);
    pile.Draw();
    pile.AfterDraw();
    EXPECT_EQ(model->draws, 0); // not before its first update
    pile.Update();
    pile.Draw();
    EXPECT_EQ(model->draws, 1);
    pile.AttachView(nullptr); // a new view: hidden again until updated
    pile.Draw();
    EXPECT_EQ(model->draws, 1);
    pile.Deactivate(&host, 0);

    // The saved state: the model object's, the item and the count; an item
    // that is not the model's, or a negative count, is refused.
    const auto reloaded = [](const KzItemObject& saved) {
        KzByteWriter out;
        saved.Save(out);
        KzByteReader in(out.Data().data(), out.Size());
        // The fresh pile starts without the saved item or count. A refused load is reported as -1,
        // which cannot be mistaken for a loaded count because negative counts are refused too.
        KzItemObject back(-1);
        return back.Load(in) ? back.quantity : -1;
    };
    EXPECT_EQ(reloaded(pile), 100);
    KzItemObject wrong(-1, 101191, 3);
    // Changed after construction, so the model number still belongs to item 101191 and the two no
    // longer agree.
    wrong.item = 101192;
    EXPECT_EQ(reloaded(wrong), -1);
    KzItemObject negative(-1, 101191, -3);
    EXPECT_EQ(reloaded(negative), -1);
}
