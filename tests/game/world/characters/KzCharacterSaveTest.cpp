/*
 * Checks that characters survive a saved game with their own class and fields, and that a damaged
 * kind is refused without harm to the running world. The fixture registers the character kinds
 * with a world and hands that world to the saved game, whose files go to a scratch folder. Tests
 * fill the world, save, clear and load, then compare the world's serialized bytes from before and
 * after. One test also patches the kind inside those bytes and builds the file by hand.
 */
#include "game/frame/KzSaveGame.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldSave.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <typeindex>

namespace {

// A world with the character kinds, saved and loaded through saved games.
class KzSavedCharacters : public ::testing::Test {
protected:
    KzSavedCharacters() {
        PlatFileSystem::Current().SetUserRoot(folder / "user");
        std::filesystem::create_directories(folder / "user");
        // Must come before any load, which needs the kinds to build the right class for each saved
        // object.
        KzRegisterCharacterKinds(world);
        save.AddProvider(KzWorldSaveProvider(&world));
    }
    // The world's whole saved form as bytes; two equal results mean that everything Save writes is
    // equal.
    std::vector<uint8_t> Lists() const {
        KzByteWriter out;
        world.Save(out);
        return out.Data();
    }

    ScratchFolder folder;
    KzWorldMgr world;
    // Declared after the world its provider points to, so it is destroyed first.
    KzSaveGame save;
};

TEST_F(KzSavedCharacters, EachCharacterComesBackAsItsOwnKind) {
    const struct {
        std::function<KzCharacter*(int32_t id)> make;
        std::type_index kind;
    } table[] = {
        {[](int32_t id) { return new KzCharacter(id, 7, "plain"); }, typeid(KzCharacter)},
        {[](int32_t id) { return new KzCombatant(id, 3, "fighter"); }, typeid(KzCombatant)},
        {[](int32_t id) { return new KzMonster(id, 34, "sentinel"); }, typeid(KzMonster)},
        {[](int32_t id) { return new KzNpc(id, 12, "miller"); }, typeid(KzNpc)},
        {[](int32_t id) { return new KzPlayerCharacter(id, 1, "player", 2); }, typeid(KzPlayerCharacter)},
        {[](int32_t id) { return new KzHero(id, 25, "hero"); }, typeid(KzHero)},
        {[](int32_t id) { return new KzRemoteHero(3, id); }, typeid(KzRemoteHero)},
    };
    int32_t id = 2000;
    for (const auto& row : table) {
        // The world takes ownership. Ids follow the table's order from 2000, so the fourth row,
        // the miller, is 2003 and the hero is 2005.
        world.AddObject(780, row.make(id++), 0);
    }
    const std::vector<uint8_t> before = Lists();
    const std::string path = KzSaveGame::SavePath("Kinds");
    ASSERT_EQ(save.SaveTo(path), 0);
    // Emptied first, so whatever is found afterwards was built by the load.
    world.Clear();
    ASSERT_EQ(save.LoadFrom(path), 0) << save.LastError();

    id = 2000;
    for (const auto& row : table) {
        KzWorldObject* object = world.FindObject(780, id++);
        ASSERT_NE(object, nullptr);
        // typeid on the dereferenced pointer gives the class of the object itself, not
        // KzWorldObject. The id has already moved on, hence id - 1 in the message.
        EXPECT_EQ(std::type_index(typeid(*object)), row.kind) << id - 1;
    }
    EXPECT_EQ(static_cast<KzNpc*>(world.FindObject(780, 2003))->typeCode, 12);
    EXPECT_EQ(static_cast<KzNpc*>(world.FindObject(780, 2003))->name, "miller");
    EXPECT_EQ(static_cast<KzHero*>(world.FindObject(780, 2005))->classCode, 25);
    EXPECT_EQ(Lists(), before);
}

TEST_F(KzSavedCharacters, AnUnknownKindIsRefusedAndTheGameKeepsItsWorld) {
    world.AddObject(780, new KzNpc(2000, 12, "miller"), 0);
    const std::vector<uint8_t> saved = Lists();
    // Next id, room count, room, object count, then type, id and length of
    // the state: the character's kind opens its state.
    constexpr size_t kKindAt = 28;
    // Seven 32-bit words come before the kind, 7 * 4 = 28, and the kind itself takes four more
    // bytes.
    ASSERT_GT(saved.size(), kKindAt + 4);
    const std::string path = KzSaveGame::SavePath("Odd");
    // Writes a saved game whose only object has the given kind. The word goes through KzByteWriter
    // so that its byte order matches the rest, and a fresh copy of the saved bytes is patched each
    // time.
    auto write = [&](int32_t kind) {
        std::vector<uint8_t> lists = saved;
        KzByteWriter word;
        word.I32(kind);
        std::copy(word.Data().begin(), word.Data().end(), lists.begin() + kKindAt);
        KzSaveImage image;
        image.world = lists;
        const std::vector<uint8_t> file = KzSaveGame::Encode(image, save.Sections());
        ASSERT_TRUE(PlatWriteFileAtomically(PlatFileSystem::Current().PathForWrite(path), file.data(),
                                            static_cast<int64_t>(file.size())));
    };
    // The true kind goes first: it proves that a file built this way loads, so the later refusals
    // come from the kind alone.
    write(kKzClassNpc);
    world.Clear();
    ASSERT_EQ(save.LoadFrom(path), 0) << save.LastError();
    EXPECT_EQ(Lists(), saved);

    // Makes the live world differ from the file; a refused load that had already replaced the
    // objects would show in the comparison.
    world.AddObject(250, new KzMonster(3000, 5, "still here"), 0);
    const std::vector<uint8_t> before = Lists();
    for (const int32_t kind : {-1, 7, 99, 0x7fffffff}) {
        write(kind);
        EXPECT_NE(save.LoadFrom(path), 0) << kind;
        EXPECT_FALSE(save.LastError().empty());
        EXPECT_EQ(Lists(), before) << kind;
    }
}

TEST_F(KzSavedCharacters, AStateOfAnotherKindDoesNotLoad) {
    KzCombatant fighter(1, 3, "fighter");
    KzByteWriter out;
    fighter.Save(out);
    KzNpc npc(1, 0);
    KzByteReader in(out.Data().data(), out.Size());
    EXPECT_FALSE(npc.Load(in));
    KzCombatant copy(1, 0, "");
    // A second reader starts again at the first byte. The same bytes load into a KzCombatant, so
    // the KzNpc refused them for their kind and not for damage.
    KzByteReader again(out.Data().data(), out.Size());
    EXPECT_TRUE(copy.Load(again));
    EXPECT_EQ(copy.name, "fighter");
}

} // namespace
