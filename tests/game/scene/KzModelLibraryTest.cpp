/*
 * Checks how the model library shares models, caches animations and refuses damaged blocks. The
 * fixture fills a fake store with written blocks and gives the library a budget of 700 bytes; the
 * tests then load by number and compare the library's lists with the store's counts of loads and
 * live blocks. Models go when their last user releases them, while released animations stay cached
 * until the budget pushes them out. The corruption tests write a good block, overwrite one field
 * at a known offset and expect a load to fail with the matching reason and to leave nothing
 * behind.
 */
#include "game/frame/KzExceptions.h"
#include "game/scene/KzModelLibrary.h"
#include "tests/game/scene/KzSceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An animation whose cache charge is 36 + 56 x frames (one slot).
TvxAnimationSource Frames(int32_t number, int32_t frames) {
    TvxAnimationSource a;
    a.number = number;
    a.slots = 1;
    for (int32_t i = 0; i < frames; ++i) {
        a.frames.push_back(TvxRestPose(1));
    }
    return a;
}

// Lists the keys in the order of the library's own list, so a test can check the order of use as
// well as the contents: the oldest comes first and the most recently used last.
std::vector<int32_t> CachedKeys(const KzModelLibrary& library) {
    std::vector<int32_t> keys;
    KzForEach<KzAnimation>(library.Animations(), [&](KzAnimation* a) { keys.push_back(a->Key()); });
    return keys;
}

class KzModelLibraryTest : public KzLibraryTest {
protected:
    // With a budget of 700 two of the 316-byte animations fit (632) and a third does not (948),
    // which is what the eviction cases rely on.
    KzModelLibraryTest() : KzLibraryTest(700) {
        store.PutModel(TvxQuadModel());
        store.PutAnimation(Frames(1, 5));  // A: 316 bytes
        store.PutAnimation(Frames(2, 5));  // B: 316
        store.PutAnimation(Frames(3, 5));  // C: 316
        store.PutAnimation(Frames(4, 10)); // 596
        store.PutAnimation(Frames(5, 15)); // 876: over the budget alone
    }
    // Loads each key and lets it go again, oldest first.
    void Cache(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            // The release brings the count back to 0 but leaves the animation in the list, so
            // afterwards each key is cached and free to be evicted.
            library.ReleaseAnimation(library.GetAnimation(key));
        }
    }
};

TEST_F(KzModelLibraryTest, ModelsAreSharedUntilTheLastRelease) {
    KzModel* a = library.GetModel(kTvxQuadModel);
    KzModel* b = library.GetModel(kTvxQuadModel);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(store.Loads(kKzModelFourCC, kTvxQuadModel), 1);
    library.ReleaseModel(a);
    EXPECT_EQ(library.Models().Count(), 1);
    library.ReleaseModel(b);
    EXPECT_EQ(library.Models().Count(), 0);
    EXPECT_EQ(store.Live(), 0);
    // Nothing is kept of a model after its last release, so getting it again reads the store a
    // second time.
    library.ReleaseModel(library.GetModel(kTvxQuadModel));
    EXPECT_EQ(store.Loads(kKzModelFourCC, kTvxQuadModel), 2);
}

TEST_F(KzModelLibraryTest, ModelsAreFoundByTheNumberTheyWereLoadedUnder) {
    // The block says 990; loaded as 5 it is still found as 5 the next time.
    store.Put(kKzModelFourCC, 5, store.Bytes(kKzModelFourCC, kTvxQuadModel));
    KzModel* a = library.GetModel(5);
    KzModel* b = library.GetModel(5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(store.Loads(kKzModelFourCC, 5), 1);
    // The number inside the block is kept as data but is not the lookup key; a search by it would
    // miss the model on the second get and load it twice.
    EXPECT_EQ(a->Data().storedId, kTvxQuadModel);
    library.ReleaseModel(a);
    library.ReleaseModel(b);
}

TEST_F(KzModelLibraryTest, ACachedAnimationMovesToTheRecentEndWithoutReloading) {
    Cache({1, 2});
    KzAnimation* a = library.GetAnimation(1);
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(store.Loads(kKzAnimationFourCC, 1), 1);
    // The list was 1, 2 after caching; getting 1 moves it behind 2. The total stays 316 + 316 =
    // 632 because the hit is not charged again.
    EXPECT_EQ(CachedKeys(library), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(library.Animations().Total(), 632);
    library.ReleaseAnimation(a);
    // Reading the object after its release works here because 632 is within the budget, so the
    // animation remains cached.
    EXPECT_EQ(a->count, 0);
}

TEST_F(KzModelLibraryTest, EvictionDropsUnusedAnimationsOldestFirstWhileOverBudget) {
    // A and B are 316 bytes, the budget 700: key 3 (316) drops only A, key 4
    // (596) both, key 5 (876) is over the budget on its own.
    struct Case {
        const char* name;
        std::vector<int32_t> cached; // loaded and let go, oldest first
        int32_t held;                // loaded first and kept (0: none)
        int32_t load;
        std::vector<int32_t> left;
    };
    const Case cases[] = {
        {"one drop brings it under the budget", {1, 2}, 0, 3, {2, 3}},
        {"a large load drops both", {1, 2}, 0, 4, {4}},
        {"the new one stays even alone over the budget", {1}, 0, 5, {5}},
        {"an animation in use is skipped", {2}, 1, 3, {1, 3}},
        {"nothing is dropped under the budget", {1}, 0, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a library of its own so that no cached animation carries over. They all
        // load from the fixture's store, so the live count after the loop also shows that
        // destroying a library frees what it still cached.
        KzModelLibrary own(KzModelStore::Load, KzModelStore::Free, 700);
        // The held animation is loaded before the others and is therefore the oldest, the first
        // candidate for eviction, which only its use count protects.
        KzAnimation* held = c.held != 0 ? own.GetAnimation(c.held) : nullptr;
        for (int32_t key : c.cached) {
            own.ReleaseAnimation(own.GetAnimation(key));
        }
        // For the first case the total goes from 632 to 948; dropping 1 brings it to 632 and the
        // dropping stops. With key 4 it reaches 1228, is still 912 without 1, and ends at 596
        // without 2.
        own.ReleaseAnimation(own.GetAnimation(c.load));
        EXPECT_EQ(CachedKeys(own), c.left);
        // In the cases that hold nothing this passes null, which the release has to accept.
        own.ReleaseAnimation(held);
    }
    EXPECT_EQ(store.Live(), 0);
}

TEST_F(KzModelLibraryTest, TheBlendTableWeighsChannels) {
    for (int j = 0; j < 32; ++j) {
        EXPECT_EQ(library.blend[31][j], j);
        EXPECT_EQ(library.blend[j][31], j);
        EXPECT_EQ(library.blend[0][j], 0);
    }
    EXPECT_EQ(library.blend[16][31], 16);
    EXPECT_EQ(library.blend[15][31], 15);
    // The entry fits the product of both indices over 31: 20 x 30 / 31 is 19.35, stored as 19. A
    // weight of 31 therefore leaves a channel unchanged and 0 removes it.
    EXPECT_EQ(library.blend[20][30], 19);
}

TEST_F(KzModelLibraryTest, AMissingResourceLeavesTheListsAsTheyWere) {
    EXPECT_THROW(library.GetModel(12345), Kz::ResNotFound);
    EXPECT_THROW(library.GetAnimation(12345), Kz::ResNotFound);
    EXPECT_EQ(library.Models().Count(), 0);
    EXPECT_EQ(library.Animations().Count(), 0);
    EXPECT_EQ(library.Animations().Total(), 0);
}

// The fields of a written block the corruption cases below change.
struct Layout {
    // Keeps a reference and no copy, so the vector must outlive the layout and must not be a
    // temporary.
    explicit Layout(const std::vector<uint8_t>& b) : bytes(b) {}
    uint32_t U32(size_t at) const {
        // Reads little-endian. The top byte is widened to unsigned before its shift, since a byte
        // promoted to int could be shifted into the sign bit.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    size_t Mesh(size_t i) const { return U32(1068 + 4 * i); }
    // The triangle offset at 116 counts from the start of its mesh, not of the block, and a
    // triangle takes 40 bytes.
    size_t Triangle(size_t mesh, size_t t) const { return Mesh(mesh) + U32(Mesh(mesh) + 116) + 40 * t; }
    size_t Texture(size_t i) const {
        const size_t table = U32(1064);
        // Entries of the texture table are relative to the table itself, whose own offset stands
        // at 1064.
        return table + U32(table + 4 * i);
    }
    const std::vector<uint8_t>& bytes;
};

void Poke(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Going through unsigned gives negative values their two's complement bytes, in the order
        // U32 reads them back.
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// Loads the block as model (or animation) 77 and expects it refused with the
// error naming it, leaving the library empty and every block freed.
void ExpectRefused(KzModelStore& store, KzModelLibrary& library, int32_t fourCC, std::vector<uint8_t> bytes,
                   const std::string& reason) {
    store.Put(fourCC, 77, std::move(bytes));
    try {
        if (fourCC == kKzModelFourCC) {
            library.ReleaseModel(library.GetModel(77));
        } else {
            // A released animation would stay cached, unlike a model, so this branch also deletes
            // what the release returns.
            delete library.ReleaseAnimation(library.GetAnimation(77));
        }
        ADD_FAILURE() << "accepted";
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), fourCC == kKzModelFourCC ? "Damaged model" : "Damaged animation");
        const std::string detail = fatal.Detail();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(detail.rfind(fourCC == kKzModelFourCC ? "MODL 77: " : "ANIM 77: ", 0), 0u) << detail;
        EXPECT_NE(detail.find(reason), std::string::npos) << detail;
    }
    EXPECT_EQ(library.Models().Count(), 0);
    EXPECT_EQ(library.Animations().Count(), 0);
    EXPECT_EQ(store.Live(), 0);
}

TEST_F(KzModelLibraryTest, EveryTruncatedModelOrAnimationIsRefused) {
    const std::vector<uint8_t> model = store.Bytes(kKzModelFourCC, kTvxQuadModel);
    for (size_t length = 0; length < model.size(); ++length) {
        SCOPED_TRACE(length);
        // The empty reason is found in any text: which check fails first depends on where the
        // block was cut, so only the refusal and its prefix are tested.
        ExpectRefused(store, library, kKzModelFourCC, {model.begin(), model.begin() + length}, "");
    }
    const std::vector<uint8_t> animation = store.Bytes(kKzAnimationFourCC, 4);
    for (size_t length = 0; length < animation.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(store, library, kKzAnimationFourCC, {animation.begin(), animation.begin() + length},
                      "");
    }
}

TEST_F(KzModelLibraryTest, OversizedOrCorruptedModelsAreRefused) {
    KzModelStore& s = store;
    s.PutModel(TvxHeroBody(10));
    const std::vector<uint8_t> good = s.Bytes(kKzModelFourCC, 10);
    const Layout at(good);
    struct Case {
        const char* reason;
        size_t offset;
        int32_t value;
    };
    // Many values aim at the arithmetic of the checks. At 12 bytes a vertex, 0x10000000 vertices
    // come to 0xC0000000, negative as a signed 32-bit number. The float patterns are infinity
    // (0x7f800000), minus infinity (0xff800000) and NaN (0x7fc00000), while 0x7f000000 is 2 to the
    // 127th, finite but far out of range.
    const Case cases[] = {
        {"mesh count", 28, -1},
        {"mesh count", 28, 0x7fffffff},
        {"mesh 0: record outside", 1068, 0x7ffffff0},
        {"vertex or triangle count", at.Mesh(0) + 96, -3},
        {"vertex or triangle count", at.Mesh(0) + 104, 0},
        {"runs past the end", at.Mesh(0) + 96, 0x10000000},
        {"runs past the end", at.Mesh(1) + 104, 0x7fffffff},
        {"runs past the end", at.Mesh(0) + 116, -16},
        {"triangle 0 names a vertex", at.Triangle(0, 0), 8},
        {"triangle 3 names a vertex", at.Triangle(2, 3) + 8, -1},
        {"names a vertex or texture coordinate", at.Triangle(0, 5) + 12, -1},
        {"texture-coordinate table", at.Triangle(0, 5) + 16, 1000000},
        {"negative texture", at.Triangle(1, 1) + 24, -2},
        {"outside the texture table", at.Triangle(1, 1) + 24, 0x3fffffff},
        {"texture 8: record outside", at.Triangle(1, 1) + 24, 8}, // the table holds 8
        {"outside the texture table", 1064, 0x7ffffff0},
        {"row shift or masks", at.Texture(0) + 8, 16},
        {"row shift or masks", at.Texture(0) + 8, 3},      // the 15 mask needs a 16-texel row
        {"row shift or masks", at.Texture(0) + 16, 6},     // not a mask
        {"row shift or masks", at.Texture(2) + 20, 65535}, // too many rows
        {"texels run past the end", at.Texture(5) + 20, 4095},
        {"scale is not a finite number", at.Texture(1), 0x7f800000},
        {"texture coordinates out of range", at.Texture(3), 0x7f000000}, // a huge u scale
        {"vertex 2 is not finite", at.Mesh(4) + at.U32(at.Mesh(4) + 108) + 24, 0x7fc00000},
        {"bounding box", at.Mesh(3) + 40, 0x7f800000},
        {"normal is not finite", at.Triangle(5, 2) + 32, static_cast<int32_t>(0xff800000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each case starts from a fresh copy, so exactly one field is wrong and the reason can be
        // tied to it.
        std::vector<uint8_t> bad = good;
        Poke(bad, c.offset, c.value);
        ExpectRefused(store, library, kKzModelFourCC, bad, c.reason);
    }
    // A mesh table pointing at one mesh over and over cannot make the model
    // larger than its block.
    std::vector<uint8_t> shared = good;
    // The offsets still come from the good block, since the layout refers to that one and not to
    // the copy being changed.
    for (size_t i = 1; i < kTvxBodyParts; ++i) {
        Poke(shared, 1068 + 4 * i, static_cast<int32_t>(at.Mesh(0)));
    }
    shared.resize(at.Mesh(1)); // what follows the first mesh is never read
    ExpectRefused(store, library, kKzModelFourCC, shared, "overlap");
}

TEST_F(KzModelLibraryTest, OversizedOrCorruptedAnimationsAreRefused) {
    const std::vector<uint8_t> good = store.Bytes(kKzAnimationFourCC, 4);
    struct Case {
        const char* reason;
        size_t offset;
        int32_t value;
    };
    // Offset 4 says where the frames start, 24 holds the slots and 28 the frames. Ten frames of 56
    // bytes from 36 end at 596, so a start of 40 would need 600. 0x40000000 slots times 56 is a
    // multiple of 2 to the 32nd: a 32-bit product would be 0 and seem to fit.
    const Case cases[] = {
        {"slot or frame count", 24, 0},
        {"slot or frame count", 28, -1},
        {"frames run past the end", 24, 2},
        {"frames run past the end", 28, 0x7fffffff},
        {"frames run past the end", 24, 0x40000000},
        {"frames run past the end", 4, 40},
        {"overlaps the header", 4, 20},
        {"pose is not finite", 36 + 56 * 3 + 20, 0x7f800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<uint8_t> bad = good;
        Poke(bad, c.offset, c.value);
        ExpectRefused(store, library, kKzAnimationFourCC, bad, c.reason);
    }
    // A hidden entry's pose is never read, so it may hold anything.
    std::vector<uint8_t> hidden = good;
    // Entry 3 starts at 36 + 168 = 204. A zero in its first word hides it, and the infinity that
    // was refused above must now load without a throw.
    Poke(hidden, 36 + 56 * 3, 0);
    Poke(hidden, 36 + 56 * 3 + 20, 0x7f800000);
    store.Put(kKzAnimationFourCC, 78, hidden);
    library.ReleaseAnimation(library.GetAnimation(78));
}

} // namespace
