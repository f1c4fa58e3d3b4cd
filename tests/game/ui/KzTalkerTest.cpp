// Talkers: the choice of their places, the mouth frames a lip-sync track
// gives on the manual clock, the hero's speaking count, the music lowered
// while a line plays, animator talkers and the gauges under a portrait.
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzPixel.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzRoomHost.h"

#include "platform/audio/PlatAudio.h"
#include "tools/formats/TvxLipSyncWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWideFace = 500; // a test portrait of eight mouth frames

class KzTalkerTest : public ::testing::Test {
protected:
    KzTalkerTest()
        : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface | KzUiWorld::kSound) {
        world.AddPicture(KzTalker::kPortraitBase + kWideFace,
                         KzTestPicture(3, 80, 70, 8, [](int32_t f, int32_t x, int32_t) {
                             return static_cast<uint8_t>(x < 40 ? 2 + f : 255);
                         }));
        hero = std::make_unique<KzHero>(1, 10, "Tester");
        world.game->hero = hero.get();
        world.Frame(20); // frames of 20 ms from here on
    }
    ~KzTalkerTest() override {
        gKzInterfaceMgr->ClearTalkers(1);
        characters.clear();
    }

    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    KzNpc* Character(int32_t model, const char* name = "someone") {
        characters.push_back(std::make_unique<KzNpc>(static_cast<int32_t>(characters.size()) + 10, 1, name));
        characters.back()->modelNumber = model;
        return characters.back().get();
    }
    // A line named by speech name: a sound of ms of one level and a track
    // of the changes (with or without its end marker).
    void Line(const std::string& name, int ms, int16_t level, const std::vector<TvxMouthChange>& mouth,
              bool endMarker = true) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TvxWriteSound(Pcm(ms, level), bytes, error)) << error;
        world.AddNamedResource(kKzResSpeech, "a" + name.substr(1), bytes);
        world.AddNamedResource(kKzResLipSync, "s" + name.substr(1), TvxWriteLipSync(mouth, endMarker));
    }
    static TvxPcm Pcm(int ms, int16_t level) {
        TvxPcm pcm;
        pcm.channels = 2;
        for (int i = 0; i < ms * 22050 / 1000; ++i) {
            for (int c = 0; c < 2; ++c) {
                pcm.data.push_back(static_cast<uint8_t>(level & 0xFF));
                pcm.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(level) >> 8));
            }
        }
        return pcm;
    }
    int32_t Frame(const KzTalker& talker) const { return talker.portrait->framePos >> 16; }

    KzUiLog log;
    KzUiWorld world;
    std::unique_ptr<KzHero> hero;
    std::vector<std::unique_ptr<KzNpc>> characters;
};

TEST_F(KzTalkerTest, PlacesAreTakenOnTheWantedSideAndTheLowerOneGivesWay) {
    struct Step {
        int32_t wanted;
        bool midLine;  // the new talker then holds a track
        int32_t place; // where it goes
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int32_t> left; // talkers (by step) still placed afterwards, -1 an empty place
    } const cases[] = {
        {"two on the left, two on the right",
         {{0, false, 0}, {0, false, 1}, {2, false, 2}, {3, false, 3}},
         {0, 1, 2, 3}},
        {"place 1 never moves to place 0", {{1, false, 1}, {1, false, 1}}, {-1, 1, -1, -1}},
        {"a full side gives up its lower place",
         {{0, false, 0}, {0, false, 1}, {0, false, 1}},
         {0, 2, -1, -1}},
        {"a mid-line lower place keeps its talker",
         {{0, false, 0}, {0, true, 1}, {0, false, 0}},
         {2, 1, -1, -1}},
        {"wanted 1 with 1 mid-line", {{0, false, 0}, {1, true, 1}, {1, false, 0}}, {2, 1, -1, -1}},
        {"the right side alike", {{2, false, 2}, {3, true, 3}, {2, false, 2}}, {-1, -1, 2, 1}},
    };
    Line("s0000000.001", 2000, 0, {{100, 1}});
    for (const Case& c : cases) {
        std::vector<KzTalker*> made;
        for (const Step& s : c.steps) {
            auto* talker = new KzTalker(Character(kWideFace), s.wanted);
            EXPECT_EQ(talker->Place(), s.place) << c.what;
            if (s.midLine) {
                talker->Speak("s0000000.001");
            }
            made.push_back(talker);
        }
        for (int32_t p = 0; p < 4; ++p) {
            const int32_t step = c.left[p];
            EXPECT_EQ(Mgr().talkerPlaces[p], step < 0 ? nullptr : made[step]) << c.what << ", place " << p;
        }
        Mgr().ClearTalkers(1);
        EXPECT_TRUE(Mgr().talkers.IsEmpty());
    }
}

TEST_F(KzTalkerTest, TalkerTwentyTakesPlaceOneInRooms730To740AndTheHolderGoes) {
    for (const int32_t room : {729, 730, 735, 740, 741}) {
        KzRoomHost host(room, 0, 0);
        auto* first = new KzTalker(Character(kWideFace), 0);
        auto* second = new KzTalker(Character(kWideFace), 0);
        ASSERT_EQ(second->Place(), 1);
        auto* twenty = new KzTalker(Character(20), 0);
        EXPECT_EQ(twenty->Place(), 1) << room; // elsewhere the idle lower place gives way too
        EXPECT_EQ(Mgr().talkerPlaces[0], first) << room;
        // Never two talkers in one place: the one that held it is gone.
        EXPECT_EQ(Mgr().talkers.Count(), 2) << room;
        // Wanted on the right, it still takes place 1 in those rooms.
        const bool fixed = room >= 730 && room <= 740;
        auto* right = new KzTalker(Character(20), 2);
        EXPECT_EQ(right->Place(), fixed ? 1 : 2) << room;
        EXPECT_EQ(Mgr().talkers.Count(), fixed ? 2 : 3) << room;
        EXPECT_EQ(Mgr().CountTalkers(0), 2) << room;
        EXPECT_EQ(Mgr().CountTalkers(2), fixed ? 0 : 1) << room;
        EXPECT_EQ(Mgr().CountTalkers(4), 0) << room;
        Mgr().ClearTalkers(1);
    }
}

TEST_F(KzTalkerTest, TheMouthFollowsTheTrackAndClosesAtItsEnd) {
    struct Case {
        const char* what;
        std::vector<TvxMouthChange> mouth;
        bool endMarker;
        std::vector<int32_t> frames; // after each 20 ms update
    } const cases[] = {
        {"a tick has passed, then the end after tick 10",
         {{0, 4}, {10, 6}},
         true,
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}},
        {"closed for the first half second", {{30, 2}, {31, 5}}, true, std::vector<int32_t>(25, 0)},
        {"a track without its end marker", {{0, 2}, {5, 3}}, false, {2, 2, 2, 2, 0, 0, 0}},
        {"a frame beyond the cel is its last", {{0, 9}, {20, 1}}, true, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        Line("s0000000.002", 2000, 0, c.mouth, c.endMarker);
        auto* talker = new KzTalker(Character(kWideFace), 0);
        talker->Speak("s0000000.002");
        ASSERT_TRUE(talker->HasTrack()) << c.what;
        std::vector<int32_t> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            world.Frame(20);
            frames.push_back(Frame(*talker));
        }
        EXPECT_EQ(frames, c.frames) << c.what;
        Mgr().ClearTalkers(1);
    }
    // A track of one byte has no pairs: it ends at once.
    Line("s0000000.003", 500, 0, {}, true);
    world.AddNamedResource(kKzResLipSync, "s0000000.003", {7});
    auto* talker = new KzTalker(Character(kWideFace), 0);
    talker->Speak("s0000000.003");
    world.Frame(20);
    EXPECT_FALSE(talker->HasTrack());
    EXPECT_EQ(Frame(*talker), 0);
}

TEST_F(KzTalkerTest, TheSpeakingCountNeverGoesBelowZeroAndAMissingLineLeavesTheTalkerSilent) {
    Line("s0000000.004", 2000, 0, {{5, 1}});
    auto* talker = new KzTalker(Character(kWideFace), 0);
    talker->StopSpeaking();
    EXPECT_EQ(hero->speaking, 0);
    talker->Speak("s0000000.004");
    EXPECT_EQ(hero->speaking, 1);
    talker->Speak("s0000000.004"); // the first line stops without its callback
    EXPECT_EQ(hero->speaking, 1);
    talker->StopSpeaking();
    talker->StopSpeaking();
    EXPECT_EQ(hero->speaking, 0);
    EXPECT_EQ(talker->speechSound, nullptr);
    EXPECT_THROW(talker->Speak("s0000000.999"), Kz::ResNotFound);
    EXPECT_EQ(talker->speaking, 0);
    EXPECT_EQ(talker->speechSound, nullptr);
    EXPECT_FALSE(talker->HasTrack());
    EXPECT_EQ(hero->speaking, 0);
    // Cels the portrait lacks, or without frames, are cel 0.
    talker->SetCel(5);
    EXPECT_EQ(talker->portrait->celNumber, 0);
    talker->SetCel(-1);
    EXPECT_EQ(talker->portrait->celNumber, 0);
}

TEST_F(KzTalkerTest, TheMusicIsLoweredWhileALinePlaysAndComesBackAfterIt) {
    // A quiet line and a looping tune of one level: what is heard is the tune.
    Line("s0000000.005", 700, 0, {{5, 1}});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWriteSound(Pcm(200, 10000), bytes, error)) << error;
    world.AddResource(kKzResSound, 70500, bytes);
    Sound* music = new Sound(70500, 0);
    music->SetLoops(-1);
    music->Play();
    PlatNullAudio* sink = gKzSoundMgr->OnDemandSink();
    ASSERT_NE(sink, nullptr);
    const auto level = [&] {
        const std::vector<int16_t> out = sink->Render(20);
        return out.empty() ? 0.0 : static_cast<double>(out.back());
    };
    const double full = level();
    ASSERT_GT(full, 1000.0);
    auto* talker = new KzTalker(Character(kWideFace), 0);
    int32_t ended = 0;
    talker->endCallback.Set([](void*, KzCallbackArg count) { ++*reinterpret_cast<int32_t*>(count); },
                            reinterpret_cast<KzCallbackArg>(&ended));
    talker->Speak("s0000000.005");
    sink->Render(500);
    EXPECT_NEAR(level() / full, 0.3, 0.01);
    // The line ends by itself: its end callback runs and the music returns.
    for (int i = 0; i < 60 && talker->speaking != 0; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(talker->speaking, 0);
    EXPECT_EQ(ended, 1);
    sink->Render(500);
    EXPECT_NEAR(level() / full, 1.0, 0.01);
    music->Stop();
}

TEST_F(KzTalkerTest, AnAnimatorTalkerHasNoPlaceAndClearsNothingOfItsOwn) {
    struct Animator : KzTalkerAnimator {
        void DrawFrame(const KzRect& r) override { rects.push_back(r); }
        void AttachGraphic(KzGraphic* g) override { portrait = g; }
        void PortraitGone(KzGraphic* g) override { gone = g; }
        std::vector<KzRect> rects;
        KzGraphic* portrait = nullptr;
        KzGraphic* gone = nullptr;
    } animator;
    EXPECT_THROW(KzTalker(123456, &animator), Kz::ResNotFound);
    Line("s0000000.006", 2000, 0, {{0, 1}, {30, 0}});
    auto* talker = new KzTalker(KzTalker::kPortraitBase + kWideFace, &animator);
    EXPECT_EQ(animator.portrait, talker->portrait);
    EXPECT_EQ(talker->Place(), -1);
    EXPECT_EQ(talker->x, 0);
    EXPECT_EQ(talker->y, 0);
    world.Frame(20);
    EXPECT_TRUE(animator.rects.empty()); // silent: it is not drawn
    talker->Speak("s0000000.006");       // ending the silence draws it once
    EXPECT_EQ(animator.rects.size(), 1u);
    world.Frame(20);
    EXPECT_EQ(animator.rects.size(), 2u);
    EXPECT_EQ(animator.rects.back(), talker->portrait->GetRect());
    // Under a page, deleting it leaves the screen as it was.
    Mgr().ShowPage(new KzTestPage(&log), 0);
    world.game->FillRect(KzRect{0, 0, 80, 118}, KzVector{1, 1, 1});
    const uint16_t white = world.host.FramePixel(40, 60);
    EXPECT_EQ(animator.gone, nullptr);
    Mgr().ClearTalkers(0);
    EXPECT_TRUE(Mgr().talkers.IsEmpty());
    // The animator hears of its portrait before the talker deletes it.
    EXPECT_EQ(animator.gone, animator.portrait);
    EXPECT_EQ(world.host.FramePixel(40, 60), white);
    EXPECT_EQ(world.host.FramePixel(70, 110), white);
}

// Another player's hero (the hero's type code) has no statistics of its
// own here: its bars show what its machine sent (property 258), kept within
// the pools' range.
TEST_F(KzTalkerTest, AnotherPlayersHeroShowsTheGaugesItsMachineSent) {
    world.game->SetViewSize(0, 0);
    Mgr().ActivatePanel();
    KzRemoteHero other(2);
    other.typeCode = KzHero::kHeroModel;
    other.modelNumber = kWideFace;
    other.gaugeCount = 3;
    auto* talker = new KzTalker(&other, 0);
    const auto send = [&](std::initializer_list<int32_t> values) {
        KzByteWriter out;
        for (const int32_t v : values) {
            out.I32(v);
        }
        other.ApplyProperty(KzPlayerCharacter::kGaugeProperty, static_cast<int32_t>(out.Data().size()),
                            out.Data().data());
        Mgr().UpdateGauges(&other);
    };
    send({150, 300, 0, 300, 300, 200});
    EXPECT_EQ(talker->gauge[0], KzTalker::kFullGauge / 2);
    EXPECT_EQ(talker->gauge[1], KzTalker::kFullGauge);
    EXPECT_EQ(talker->gauge[2], 0);
    send({5000, -3, 10, 100, 100, 99999});
    EXPECT_EQ(talker->gauge[0], KzTalker::kFullGauge) << "no more than its maximum";
    EXPECT_EQ(talker->gauge[1], 0);
    EXPECT_EQ(other.GaugeMaximum(2), KzStats::kMaxValue);
    send({40});
    EXPECT_EQ(talker->gauge[0], 0) << "a short record: no maximum";
}

TEST_F(KzTalkerTest, OtherCharactersGaugesFillTheirPortraitsBars) {
    world.game->SetViewSize(0, 0);
    Mgr().ActivatePanel();
    KzMonster monster(5, 3, "Troll");
    monster.modelNumber = kWideFace;
    monster.gaugeCount = 2;
    monster.stats.value[0] = monster.stats.value[3] = 300;
    monster.stats.value[2] = 300;
    monster.stats.value[KzStats::kHealth] = 300;
    monster.stats.value[KzStats::kStamina] = 1;
    auto* talker = new KzTalker(&monster, 0);
    Mgr().UpdateGauges(&monster);
    EXPECT_EQ(talker->gauge[0], KzTalker::kFullGauge);
    EXPECT_EQ(talker->gauge[1], 53); // 1 of 300 of the 16128 shows as something
    EXPECT_EQ(talker->flashTimer[0], 0);
    monster.stats.value[KzStats::kHealth] = 150;
    Mgr().UpdateHealthGauge(&monster);
    EXPECT_EQ(talker->gauge[0], KzTalker::kFullGauge / 2);
    EXPECT_EQ(talker->flashTimer[0], KzInterfaceMgr::kDropTime);
    // Full bars: rows 2 and 3 from x + 8 to x + 71, rows 1 and 4 from x + 9
    // to x + 70; an empty one only the first pixel of rows 2 and 3.
    talker->gauge[0] = KzTalker::kFullGauge;
    talker->gauge[1] = 0xFF;
    talker->flashTimer[0] = 0;
    talker->Draw();
    const auto lit = [&](int32_t row, int32_t from, int32_t to) {
        int32_t n = 0;
        for (int32_t x = from; x < to; ++x) {
            n += world.host.FramePixel(talker->x + x, talker->y + row) ==
                         KzPixelOfColour(KzVector{1, 0.5, 0.5}, world.game->is555)
                     ? 1
                     : 0;
        }
        return n;
    };
    EXPECT_EQ(lit(92, 8, 72), 64);
    EXPECT_EQ(lit(92, 0, 8), 0);
    const uint16_t top = KzPixelOfColour(KzVector{1, 0.3, 0.3}, world.game->is555);
    int32_t topLit = 0;
    for (int32_t x = 0; x < 80; ++x) {
        topLit += world.host.FramePixel(talker->x + x, talker->y + 91) == top ? 1 : 0;
    }
    EXPECT_EQ(topLit, 62);
    const uint16_t stamina = KzPixelOfColour(KzVector{0.7, 1, 0.7}, world.game->is555);
    EXPECT_EQ(world.host.FramePixel(talker->x + 8, talker->y + 101), stamina);
    EXPECT_NE(world.host.FramePixel(talker->x + 9, talker->y + 101), stamina);
    delete talker;
    EXPECT_EQ(monster.talker, nullptr);
    // A character that goes before its talker leaves it drawing nothing.
    auto* gone = new KzMonster(6, 3, "Ghost");
    gone->modelNumber = kWideFace;
    auto* orphan = new KzTalker(gone, 0);
    delete gone;
    EXPECT_EQ(orphan->character, nullptr);
    world.Frame(20);
    Mgr().ClearTalkers(1);
}

} // namespace
