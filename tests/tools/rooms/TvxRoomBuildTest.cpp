// What the builder writes for the test street: its module's spoken lines,
// models, sounds and pictures in the forms the game reads, its twinkle
// points; and the sample data tool, which stops at a broken manifest with its
// file and line and writes nothing.
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/rooms/TvxRoomBuilder.h"
#include "tools/rooms/TvxRoomSet.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundFormat.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Builds the test manifests' rooms into resource items in memory and checks the bytes of single
// resources at fixed offsets. SetUp fills manifests, messages and items afresh for each TvxStreet
// test; the tests then pick a resource with Find and read its 32-bit fields with Word. Pointers
// from Find lead into items, so they hold only while that list stays unchanged. The last test
// needs none of this: it runs the sampledata program on a broken manifest in a scratch folder.
const std::string kTestRooms = std::string(TVX_SOURCE_DIR) + "/tests/tools/rooms/manifests";
const std::string kMessages = std::string(TVX_SOURCE_DIR) + "/tools/sampledata/messages";

class TvxStreet : public ::testing::Test {
protected:
    // The order matters: adding the room resources takes both the manifests and the compiled
    // messages. A fatal failure here keeps the test's body from running.
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(TvxReadRoomManifests({kTestRooms}, manifests, errors)) << errors.front();
        std::string error;
        ASSERT_TRUE(TvxCompileMessageFolder(kMessages, messages, error)) << error;
        ASSERT_TRUE(TvxAddRoomResources(manifests, &messages, items, errors)) << errors.front();
    }
    const TvxResourceItem* Find(int type, int32_t number, const std::string& name = "") const {
        for (const TvxResourceItem& i : items) {
            // A type is looked up either by name or by number, and the other argument is ignored;
            // that is why speech is asked for with number 0.
            if (i.type == type && (KzResourceIsNamed(type) ? i.name == name : i.number == number)) {
                return &i;
            }
        }
        return nullptr;
    }
    static int32_t Word(const std::vector<uint8_t>& b, size_t at) {
        KzByteReader r(b.data(), b.size());
        r.Skip(at);
        return r.I32();
    }

    std::vector<TvxRoomManifest> manifests;
    TvxMessageFiles messages;
    std::vector<TvxResourceItem> items;
};

TEST_F(TvxStreet, EveryRoomWithARecordHasItsViewsAndTheOthersNothing) {
    ASSERT_NE(Find(kKzResRoom, 230), nullptr);
    EXPECT_EQ(Word(Find(kKzResRoom, 230)->bytes, 8), 3) << "three views";
    // A view's number is the room's times ten plus the camera: room 230 has 2300 to 2302.
    for (const int view : {2300, 2301, 2302, 7600}) {
        for (const int type : {kKzResCamera, kKzResPicture, kKzResDepthMap, kKzResHotSpots}) {
            EXPECT_NE(Find(type, view), nullptr) << type << " " << view;
        }
    }
    EXPECT_NE(Find(kKzResRegionMap, 760), nullptr);
    for (const int type : {kKzResRoom, kKzResRegionMap}) {
        EXPECT_EQ(Find(type, 765), nullptr) << "room 765 takes room 760's";
    }
    EXPECT_EQ(Find(kKzResCamera, 7650), nullptr);
    // The window's graphic, counted by the camera record.
    EXPECT_NE(Find(kKzResSprite, 230000), nullptr);
    EXPECT_EQ(Word(Find(kKzResCamera, 2300)->bytes, 96), 1);
    // The background model a view names, and none where it names none.
    EXPECT_EQ(Word(Find(kKzResCamera, 2301)->bytes, 100), 5210);
    EXPECT_EQ(Word(Find(kKzResCamera, 2300)->bytes, 100), 0);
}

TEST_F(TvxStreet, TwinklePointsAreACountAndPointsInsideThePicture) {
    for (const int view : {2300, 7600}) {
        const TvxResourceItem* twinkles = Find(kKzResTwinkles, view);
        ASSERT_NE(twinkles, nullptr) << view;
        const int32_t count = Word(twinkles->bytes, 0);
        // A 4-byte count, then 8 bytes a point: the 6 points of view 2300 make 52 bytes.
        EXPECT_EQ(twinkles->bytes.size(), 4u + 8u * static_cast<size_t>(count));
        const std::vector<uint8_t>& pano = Find(kKzResPicture, view)->bytes;
        const int32_t columns = Word(pano, 8);
        const int32_t rows = Word(pano, 12);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = Word(twinkles->bytes, 4 + 8 * static_cast<size_t>(i));
            const int32_t y = Word(twinkles->bytes, 8 + 8 * static_cast<size_t>(i));
            EXPECT_TRUE(x >= 0 && x < columns && y >= 0 && y < rows) << view << ": " << x << ", " << y;
        }
    }
    // A fixed count, so that the loop above cannot pass for this view by having no points to
    // check.
    EXPECT_EQ(Word(Find(kKzResTwinkles, 2300)->bytes, 0), 6);
    EXPECT_EQ(Find(kKzResTwinkles, 2301), nullptr) << "only views with twinkles get them";
}

TEST_F(TvxStreet, SpokenLinesGetASilentSoundAndATrackThatEndsWithIt) {
    KzMessageFileView file;
    std::string error;
    ASSERT_TRUE(KzParseMessageFile(messages[250].data(), messages[250].size(), file, error)) << error;
    int spoken = 0;
    for (const KzMessageFileRecord& r : file.records) {
        char name[kKzSpeechNameLength + 1];
        KzMakeSpeechName(name, 'a', 250, r.noun, r.verb, r.condition, r.sequence);
        const TvxResourceItem* sound = Find(kKzResSpeech, 0, name);
        // Sound and track of a line share a name but for its first letter, so the same buffer
        // serves both lookups.
        name[0] = 's';
        const TvxResourceItem* track = Find(kKzResLipSync, 0, name);
        if (r.talker != 77) {
            EXPECT_EQ(track, nullptr) << name << ": only talker 77 speaks here";
            continue;
        }
        ++spoken;
        ASSERT_NE(sound, nullptr) << name;
        ASSERT_NE(track, nullptr) << name;
        const std::vector<uint8_t>& s = sound->bytes;
        ASSERT_GT(s.size(), kKzSoundHeaderSize);
        for (size_t i = kKzSoundHeaderSize; i < s.size(); ++i) {
            // Unsigned 8-bit samples rest at 128, not at 0.
            ASSERT_EQ(s[i], 128) << "silence";
        }
        const double seconds = (s.size() - kKzSoundHeaderSize) / 11025.0;
        const std::vector<uint8_t>& t = track->bytes;
        ASSERT_GE(t.size(), 4u);
        // Values are 16 bits, low byte first: two bytes of 255 give 65535, which the cast turns
        // into -1.
        EXPECT_EQ(static_cast<int16_t>(t[t.size() - 2] | t[t.size() - 1] << 8), -1) << "the end marker";
        // The last pair of tick and frame stands just before the marker: the tick 6 bytes from the
        // end, the frame 4.
        const auto lastTick = static_cast<int16_t>(t[t.size() - 6] | t[t.size() - 5] << 8);
        const auto lastFrame = static_cast<int16_t>(t[t.size() - 4] | t[t.size() - 3] << 8);
        EXPECT_EQ(lastFrame, 0) << "the mouth closes";
        // Ticks count 60 to the second: a last tick of 90 is 1.5 seconds and needs at least 16538
        // samples.
        EXPECT_LE(lastTick / 60.0, seconds) << "within the sound";
    }
    // Without this count the test would pass even if no line had talker 77.
    EXPECT_EQ(spoken, 4);
}

TEST_F(TvxStreet, ModelsPicturesAndSoundsHaveTheFormsAsked) {
    const TvxResourceItem* model = Find(kKzResModel, 5210);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Word(model->bytes, 8), 5210) << "the id the library finds it by";
    EXPECT_EQ(Word(model->bytes, 28), 4) << "a mesh a part";
    ASSERT_NE(Find(kKzResAnimation, 521000), nullptr);
    EXPECT_EQ(Word(Find(kKzResAnimation, 521000)->bytes, 28), 4) << "frames";
    EXPECT_EQ(Word(Find(kKzResAnimation, 521001)->bytes, 28), 2);

    const std::vector<uint8_t>& picture = Find(kKzResSprite, 230500)->bytes;
    // Bytes 520 and 524 hold the offsets of the first two cels, counted from the picture's start;
    // the frame count lies 16 bytes into a cel.
    const int32_t cel1 = Word(picture, 524);
    EXPECT_EQ(Word(picture, cel1 + 16), 3) << "frames of the second cel";
    for (int32_t overlay = 230085; overlay <= 230093; ++overlay) {
        ASSERT_NE(Find(kKzResSprite, overlay), nullptr);
        EXPECT_EQ(Word(Find(kKzResSprite, overlay)->bytes, 0), 3) << "keyed";
    }
    // The 2D object over the cart, as the view's graphics are stored.
    const std::vector<uint8_t>& object = Find(kKzResSprite, 230600)->bytes;
    EXPECT_EQ(Word(object, 0), 0);
    EXPECT_EQ(Word(object, Word(object, 520) + 16), 4);
    // The camera record of the view it lies over lists it, and only that one.
    const std::vector<uint8_t>& over = Find(kKzResCamera, 2300)->bytes;
    EXPECT_EQ(Word(over, 8), 230600);
    EXPECT_EQ(Word(over, 12), 0);
    EXPECT_EQ(Word(Find(kKzResCamera, 2301)->bytes, 8), 0);

    const std::vector<uint8_t>& loop = Find(kKzResSound, 70300)->bytes;
    // 800 milliseconds at one byte a sample are 8820 bytes. The product comes before the division,
    // as 800 / 1000 alone would be 0 in integers.
    EXPECT_EQ(loop.size(), kKzSoundHeaderSize + 11025u * 800 / 1000);
    EXPECT_NE(Find(kKzResSound, 61500), nullptr);
    EXPECT_NE(Find(kKzResSound, 60500), nullptr) << "a request the set's own sounds did not meet";
}

TEST(TvxSampleDataTool, ABrokenManifestStopsItWithFileAndLineAndNothingWritten) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir / "rooms");
    // The manifest has a surface named floor and nothing named gate, so the spot in its fourth
    // line cannot be placed.
    std::ofstream(dir / "rooms/400-broken.txt")
        << "module 400\nroom 400\nsurface floor 1 2 3\nspot 1 on gate\n";
    const TestRun run =
        RunTestProgram({TestProgram("sampledata"), dir / "out", kMessages, TVX_FONT_DIR, dir / "rooms"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("400-broken.txt:4: spot: no geometry \"gate\""), std::string::npos)
        << run.output;
    // The scratch folder starts without out, so even an empty output folder left behind would fail
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

} // namespace
