// The running game: its managers, its frame with the world in it, and its
// saved games end to end.
#include "tests/game/main/KzLiveGame.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzMoviePlayer.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzStateSlots.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/scene/KzModelLibrary.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzGameRules.h"
#include "game/world/KzMonster.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoomServices.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInputScript.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <utility>
#include <vector>

namespace {

// Runs the whole game headless and checks what must hold between its parts: the order in which
// managers come and go, what a frame does to a room, how rooms change, and how saved games are
// written, loaded, cut short or refused. The tests start the game through the fixture, change
// state through the managers' global pointers, move the clock on with Frames and read the same
// globals back. The functions they install as hooks capture nothing, so file-level pointers like
// this one lead them to a test's local data and must be set while such a hook can run.
std::vector<int>* gMade = nullptr;
// The wiring's own factories, kept here by iWrap so that iRecord can still call them once it has
// taken their place in the hooks.
KzManagerFactory gFactories[kKzManagerCount];

// Every factory of the wiring, recording its index before it runs.
template <int I> void iRecord(KzGame& game) {
    gMade->push_back(I);
    gFactories[I].create(game);
}

// Goes through the indices from left to right, saving each entry before its create function is
// replaced. An entry without a create function stays null, so the game treats it as before and its
// index is not recorded. The other members of the entry are left as they were.
template <int... I> void iWrap(KzGameHooks& hooks, std::integer_sequence<int, I...>) {
    ((gFactories[I] = hooks.factories[I],
      hooks.factories[I].create = gFactories[I].create != nullptr ? iRecord<I> : nullptr),
     ...);
}

// What the hero's keyboard hook was asked with, frame by frame.
std::vector<std::vector<uint8_t>>* gKeysAsked = nullptr;

// Copies the flags, so that the record doesn't depend on the caller's array after the call. The 23
// in the parameter is not enforced by the language: the caller must really pass that many.
int32_t iRecordKeys(const char keys[23]) {
    gKeysAsked->emplace_back(keys, keys + 23);
    return 1;
}

// Finds the host file for a DOS-style path and returns its bytes. A failed read is not reported,
// so a test that compares two results should first establish that there is a file with something
// in it.
std::vector<uint8_t> iHostBytes(const std::string& dosPath) {
    std::vector<uint8_t> bytes;
    PlatReadWholeFile(PlatFileSystem::Current().FindForRead(dosPath), bytes);
    return bytes;
}

} // namespace

TEST_F(KzLiveGame, EveryManagerWhoseClassExistsIsMadeInTheFixedOrderAndGoesInReverse) {
    std::vector<int> made;
    gMade = &made;
    KzGameHooks hooks = KzGameWiring();
    iWrap(hooks, std::make_integer_sequence<int, kKzManagerCount>());
    Start(hooks);
    // The vector is local to this test, so the pointer is dropped as soon as the factories have
    // run.
    gMade = nullptr;
    // Strictly rising indices show the fixed order and also that no manager was made twice.
    for (size_t i = 1; i < made.size(); ++i) {
        EXPECT_LT(made[i - 1], made[i]);
    }
    for (const int index :
         {kKzModelLibrary, kKzStateSlots, kKzNetMgr, kKzSoundMgr, kKzResourceMgr, kKzInterfaceMgr,
          kKzInventoryMgr, kKzFontMgr, kKzFrameCommandTables, kKzCombatMgr, kKzRegionManager, kKzMoviePlayer,
          kKzWorldMgr, kKzRoomServices, kKzPanoramaCache}) {
        EXPECT_NE(std::find(made.begin(), made.end(), index), made.end()) << KzManagerName(index);
    }
    EXPECT_NE(gKzModelLibrary, nullptr);
    EXPECT_NE(gKzStateSlots, nullptr);
    EXPECT_NE(gKzNetMgr, nullptr);
    EXPECT_NE(gKzSoundMgr, nullptr);
    EXPECT_NE(gKzResourceMgr, nullptr);
    EXPECT_NE(gKzFontMgr, nullptr);
    EXPECT_TRUE(KzFrameCommands::Prepared());
    EXPECT_NE(gKzCombatMgr, nullptr);
    EXPECT_NE(gKzRegionManager, nullptr);
    EXPECT_NE(gKzMoviePlayer, nullptr);
    EXPECT_NE(gKzWorldMgr, nullptr);
    ASSERT_NE(gKzRoomServices, nullptr);
    // The game's pointers lead into the room services object, so the game and the scene modules
    // work on one and the same state, which lives no longer than that manager.
    EXPECT_EQ(game->gameState, &gKzRoomServices->state) << "scene modules read it there";
    EXPECT_EQ(game->roomHold, &gKzRoomServices->savePermit);
    // The rules answer from the game, with the default message file open.
    auto* rules = dynamic_cast<KzGameRules*>(&KzRules());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GameState(), game->gameState);
    EXPECT_EQ(rules->DefaultMessages().FileNumber(), 0);
    EXPECT_FALSE(rules->PointsTable().empty());
    // Each section's tag gives a bit of the mask. The comparison is exact, so a section too many
    // fails here just as a missing one does.
    EXPECT_EQ(game->saves.Sections(), KzSaveGame::SectionOf("GSTB") | KzSaveGame::SectionOf("SLOT") |
                                          KzSaveGame::SectionOf("INVT") | KzSaveGame::SectionOf("WRLD") |
                                          KzSaveGame::SectionOf("HERO") | KzSaveGame::SectionOf("PLAY") |
                                          KzSaveGame::SectionOf("ROOM") | KzSaveGame::SectionOf("OMAP"));

    game.reset();
    EXPECT_EQ(gKzModelLibrary, nullptr);
    EXPECT_EQ(gKzStateSlots, nullptr);
    EXPECT_EQ(gKzNetMgr, nullptr);
    EXPECT_EQ(gKzWorldMgr, nullptr);
    EXPECT_EQ(gKzRoomServices, nullptr);
    EXPECT_EQ(gKzResourceMgr, nullptr);
    // The cast shows whose rules answer: once the game is gone, KzRules() must no longer lead to
    // the game's own.
    EXPECT_EQ(dynamic_cast<KzGameRules*>(&KzRules()), nullptr);
}

TEST_F(KzLiveGame, AMissingMessageFileOrPointsTableStopsTheStart) {
    for (const char* file : {"DATA/MSG/000000.MSG", "DATA/PTS/000000.PTS"}) {
        const std::string path = host.dir / ("install/" + std::string(file));
        // The removed file is kept and put back at the end of the pass, so that the second pass
        // fails for its own file and not for the first.
        std::vector<uint8_t> kept;
        ASSERT_TRUE(PlatReadWholeFile(path, kept));
        std::filesystem::remove(path);
        try {
            Start();
            FAIL() << "started without " << file;
        } catch (const Kz::ResNotFound& missing) {
            EXPECT_NE(std::string(missing.Path()).find("000000"), std::string::npos) << missing.Path();
        }
        // Start stores the game before it makes the managers, so after the exception a partly
        // built game is still held and has to be taken down here.
        game.reset();
        EXPECT_EQ(gKzResourceMgr, nullptr) << "the managers made before go again";
        ASSERT_TRUE(TvxWriteFile(path, kept));
    }
    // A damaged table is a fatal error with its reason.
    ASSERT_TRUE(TvxWriteFile(host.dir / "install/DATA/PTS/000000.PTS", {'K', 'Z', 'P', 'T', 1, 0, 0, 0, 9}));
    try {
        Start();
        FAIL() << "started with a damaged points table";
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), "Damaged points table");
    }
}

TEST_F(KzLiveGame, EachFrameStepsTheRoomsObjectsTheFightAndTheHerosEffects) {
    Start();
    KzHero* hero = NewGame(0);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kStartRoom);
    EXPECT_EQ(gKzRegionManager->RegionCount(), kTvxTestRoomCols * kTvxTestRoomRows);
    EXPECT_EQ(hero->active, 1);
    EXPECT_DOUBLE_EQ(hero->position.x, 5.0); // entry 0: the west cell of the middle row
    EXPECT_EQ(game->focus, hero);

    hero->stats.AddTimedEffect(101130, 100);
    auto* foe = new KzMonster(gKzWorldMgr->TakeObjectId(), 5, "foe");
    foe->stats.SetAttribute(3, 100);
    foe->stats.Rescale(1.0);
    gKzWorldMgr->AddObject(kStartRoom, foe, 0);
    foe->PlaceAt(1, 0);
    ASSERT_EQ(foe->active, 1);
    const KzVector from = foe->position;
    foe->SetTarget(hero);
    EXPECT_TRUE(gKzCombatMgr->Running());

    // Ten frames are 200 ms, twice the 100 ms that the hero's effect was given.
    Frames(10);
    EXPECT_EQ(hero->stats.HasEffect(101130), 0);
    // The length gives the distance walked but no direction; it is the running approach command
    // that shows where the foe is heading.
    EXPECT_GT(from.Subtract(foe->position).Length(), 0.5) << "the fight walks the foe toward the hero";
    EXPECT_EQ(foe->RunningCommand(), kKzCmdApproach);
}

TEST_F(KzLiveGame, SaveChangeLoadFindsEverythingBack) {
    Start();
    KzHero* hero = NewGame(0);
    game->gameState->SetFlag(300, true);
    game->gameState->day = 7;
    gKzStateSlots->Reserve(101, 3);
    gKzStateSlots->Entry(101, 2)->chosen = 5;
    // The flag awarded is number 712, which is looked up by that number after the load.
    ASSERT_EQ(hero->stats.AwardFlag(700 + 12), 1); // a flag of the points table
    const int32_t score = hero->stats.score;
    EXPECT_GT(score, 0);
    gKzWorldMgr->AddObject(780, new KzStateObject(524, 17), 0);
    gKzInventoryMgr->Equip(gKzInventoryMgr->Add(101110, 1, 0), 0);
    gKzInventoryMgr->Add(101191, 321, 0);
    // The last argument keeps holdings apart: these two items are found again under 9, while the
    // others are under 0.
    gKzInventoryMgr->Add(101143, 2, 9);
    ASSERT_EQ(hero->MoveToLocation(1), 1);
    Frames(800);
    ASSERT_LT(hero->RunningCommand(), 0) << "the walk has ended";
    const KzVector stood = hero->position;
    // Position, id and score are copied, because the load puts a new hero in place of this one and
    // the old pointer must not be read afterwards.
    const int32_t heroId = hero->id;

    const std::string path = KzSaveGame::SavePath("Live");
    ASSERT_EQ(KzReplaceFile(path, [this](KzFile& file) { return game->SaveGame(file); }),
              KzReplaceResult::Written);

    // Each value is moved away from what was saved, and the room is changed too, so that a check
    // after the load can't pass merely because nothing was restored.
    game->gameState->SetFlag(300, false);
    game->gameState->day = 9;
    gKzStateSlots->Entry(101, 2)->chosen = 6;
    hero->position = KzVector(1.0, 1.0, 0.0);
    hero->stats.score = 0;
    static_cast<KzStateObject*>(gKzWorldMgr->FindObject(780, 524))->value = 18;
    // Leaves 21 of the 321, so the count found after the load tells the saved stack from the
    // current one.
    gKzInventoryMgr->Add(101191, -300, 0);
    gKzInventoryMgr->Unequip(gKzInventoryMgr->Find(101110, 0));
    hero->hold = 7; // not saved: a hero loaded anew starts without it
    KzRoomTarget elsewhere{780, 0, 0};
    game->ChangeRoom(&elsewhere, 0, 0);
    EXPECT_EQ(game->roomHost->room, 780);

    KzFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0, 0), 0);
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
    EXPECT_TRUE(game->gameState->Flag(300));
    EXPECT_TRUE(game->gameState->Flag(712));
    EXPECT_EQ(game->gameState->day, 7);
    EXPECT_EQ(gKzStateSlots->Entry(101, 2)->chosen, 5);
    EXPECT_EQ(static_cast<KzStateObject*>(gKzWorldMgr->FindObject(780, 524))->value, 17);
    EXPECT_EQ(gKzInventoryMgr->Find(101191, 0)->count, 321);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    EXPECT_EQ(gKzInventoryMgr->Find(101143, 9)->count, 2);
    // Compares pointers: the quick slot has to lead to the item object that the load made.
    EXPECT_EQ(gKzInterfaceMgr->quickSlots[0], gKzInventoryMgr->Find(101110, 0));
    ASSERT_NE(game->hero, nullptr);
    // (The new hero may stand where the old one's memory was.)
    EXPECT_EQ(game->hero->hold, 0) << "the hero was loaded anew";
    EXPECT_EQ(game->hero->id, heroId);
    EXPECT_EQ(game->hero->stats.score, score);
    EXPECT_EQ(game->hero->stats.classMask, kKzClassFighter);
    EXPECT_EQ(game->hero->position, stood);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kStartRoom);
    EXPECT_EQ(game->hero->active, 1);
    EXPECT_EQ(game->hero->position, stood) << "a restored room leaves the hero where he stood";

    // The same state saves to the same bytes.
    const std::string again = KzSaveGame::SavePath("Again");
    ASSERT_EQ(KzReplaceFile(again, [this](KzFile& f) { return game->SaveGame(f); }),
              KzReplaceResult::Written);
    // A value that the load forgot or altered would change these bytes, even if no check above
    // looks at it.
    EXPECT_EQ(iHostBytes(again), iHostBytes(path));
}

TEST_F(KzLiveGame, TheRulesAskTheInventoryAndShowTheirTextsOnScreen) {
    Start();
    KzHero* hero = NewGame(0);
    KzRules().AddItem(101191, 40, 0);
    EXPECT_TRUE(KzRules().HasItem(101191));
    EXPECT_EQ(gKzInventoryMgr->Find(101191, 0)->count, 40);
    // Learning the same spell twice must not stack it: the count stays 1.
    hero->stats.LearnSpell(101505, 50); // the spell joins the inventory once
    hero->stats.LearnSpell(101505, 60);
    EXPECT_EQ(gKzInventoryMgr->Find(101505, 0)->count, 1);
    gKzInventoryMgr->SetEquipSlot(2, gKzInventoryMgr->Add(101104, 1, 0), 0);
    EXPECT_EQ(hero->stats.ProtectionTotal(), 20);
    // Apart from the message number, the two calls differ in the last argument alone: with 0 the
    // text arrives as narration, with 1 as a caption.
    KzRules().ShowMessage(1, 0, 0, 1, 0);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "I can't do that.");
    KzRules().ShowMessage(2, 0, 0, 1, 1);
    EXPECT_STREQ(gKzInterfaceMgr->captionText, "Nothing happens.");
    // A new game empties the inventory.
    NewGame(0);
    EXPECT_EQ(gKzInventoryMgr->Find(101191, 0), nullptr);
}

TEST_F(KzLiveGame, RestingHoursMoveTheGameClockOnIntoTheNextDays) {
    Start();
    KzHero* hero = NewGame(0);
    GameStateBlock& state = *game->gameState;
    struct Case {
        double hours;
        double from;
        int32_t day, toDay;
        double to;
    };
    // The time of day counts seconds, 3600 to the hour. Nine hours from 22:00 make 31, which is
    // 7:00 on the next day; fifty hours from midnight are two days and two hours. Zero and
    // negative hours change nothing, and the huge number moves the day from 3 to 369, 366 days on,
    // with the time still at 0.
    for (const Case c : {Case{1.0, 7 * 3600.0, 3, 3, 8 * 3600.0}, Case{9.0, 22 * 3600.0, 3, 4, 7 * 3600.0},
                         Case{50.0, 0.0, 3, 5, 2 * 3600.0}, Case{0.0, 3600.0, 3, 3, 3600.0},
                         Case{-5.0, 3600.0, 3, 3, 3600.0}, Case{1e300, 0.0, 3, 369, 0.0}}) {
        state.day = c.day;
        state.timeOfDay = c.from;
        hero->stats.PassHours(c.hours, 0);
        EXPECT_EQ(state.day, c.toDay) << c.hours;
        EXPECT_DOUBLE_EQ(state.timeOfDay, c.to) << c.hours;
    }
}

TEST_F(KzLiveGame, TheAutosaveIsReplacedOnlyByACompleteOne) {
    Start();
    NewGame(0);
    game->gameState->day = 3;
    ASSERT_EQ(game->Autosave(), 0);
    const std::vector<uint8_t> first = iHostBytes("DATA\\Autosave.KZ5");
    // A file of this size is sure to have a middle part between its first and last 256 bytes,
    // where the loop below takes the longer steps.
    ASSERT_GT(first.size(), 1536u);

    // A later state whose save fails at a cut of its file: the disk takes
    // only so many bytes (the file-size limit of the process). Every cut in
    // the file's first and last 256 bytes, and one in 61 between them (the
    // file grows with the world, and a save at every byte of it would take
    // minutes).
    game->gameState->day = 4;
    game->gameState->SetFlag(33, true);
    struct sigaction ignore {};
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error instead, which the save can then report.
    ignore.sa_handler = SIG_IGN;
    struct sigaction kept {};
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &kept), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The soft limit alone is changed, so the process may raise it again to this value after each
    // cut.
    const rlim_t unlimited = limit.rlim_cur;
    size_t failed = 0, cuts = 0;
    // The conditional chooses the step: the cuts run 0, 1, 2 up to 256, and then 317, 378 and so
    // on. The loop stops short of the full length, because a limit of that size would cut nothing
    // off the first save.
    for (size_t at = 0; at < first.size(); at += at < 256 || at + 256 >= first.size() ? 1 : 61) {
        ++cuts;
        limit.rlim_cur = at;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const int32_t result = game->Autosave();
        // Lifted before anything is checked, since the limit holds for every file the process
        // writes, a test log among them.
        limit.rlim_cur = unlimited;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        failed += result != 0 ? 1 : 0;
        ASSERT_EQ(iHostBytes("DATA\\Autosave.KZ5"), first) << "cut at " << at;
    }
    sigaction(SIGXFSZ, &kept, nullptr);
    EXPECT_EQ(failed, cuts) << "every cut write fails";

    // What stayed loads, and a complete save then replaces it.
    ASSERT_EQ(game->LoadAutosave(), 0) << game->saves.LastError();
    EXPECT_EQ(game->gameState->day, 3);
    EXPECT_FALSE(game->gameState->Flag(33));
    game->gameState->day = 5;
    ASSERT_EQ(game->Autosave(), 0);
    EXPECT_NE(iHostBytes("DATA\\Autosave.KZ5"), first);
}

namespace {

// What one scripted run leaves: a word per frame (the frame's pixels and
// where the hero stands) and the saved game of its last frame.
struct iRunRecord {
    std::vector<uint64_t> frames;
    std::vector<uint8_t> save;
};

// The run being recorded. The hooks write through it, so it is set before the game is made and
// cleared after the game is gone.
iRunRecord* gRecord = nullptr;
KzGameHooks::Step gRoomView = nullptr;
constexpr int32_t kRunFrames = 100;

// Hashes the bytes in order, in unsigned arithmetic that wraps round. The result can be passed in
// again as h, which is how one word comes to cover both the screen and the hero's position.
uint64_t iMix(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

} // namespace

TEST_F(KzLiveGame, AScriptedRunGivesTheSameFramesAndSaveEveryTime) {
    std::vector<PlatInputStep> steps;
    std::string error;
    ASSERT_TRUE(PlatParseInputScript("3 mouse-move 320 300\n"
                                     "4 mouse-down 320 300\n"
                                     "5 mouse-up 320 300\n"
                                     "20 key-down Esc\n"
                                     "21 key-up Esc\n"
                                     "60 mouse-move 100 100\n",
                                     steps, error))
        << error;
    iRunRecord runs[2];
    for (iRunRecord& run : runs) {
        // Each run gets an empty user folder, the same clock and an input player of its own, so
        // that nothing the first run wrote or used up can reach the second.
        std::filesystem::remove_all(host.dir / "user");
        std::filesystem::create_directories(host.dir / "user");
        host.clock.Set(1000);
        PlatScriptPlayer input(steps);
        host.platform.input = &input;
        gRecord = &run;
        KzGameHooks hooks = KzGameWiring();
        gRoomView = hooks.roomView;
        // In place of the start screens: a new game on a cleared screen (the
        // display keeps the last run's frame), and the hero sets off on a
        // path round the room's blocked middle.
        hooks.startScreen = [](KzGame& g, int32_t) {
            g.ClearRect(KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight});
            g.UpdateDisplay();
            auto* hero = new KzHero(gKzWorldMgr->TakeObjectId(), 10, "Walker");
            gKzWorldMgr->AddObject(kStartRoom, hero, 0);
            g.hero = hero;
            KzRoomTarget start{kStartRoom, 0, 0};
            g.ChangeRoom(&start, 0, 0);
            hero->MoveToLocation(1);
        };
        hooks.roomView = [](KzGame& g) {
            // The real view step goes first, so that the hash covers the screen as it stands after
            // that step has run for this frame.
            gRoomView(g);
            const PlatDisplay* display = g.Platform().display;
            uint64_t h =
                iMix(1469598103934665603ull, display->Screen(), PlatDisplay::kPitch * PlatDisplay::kHeight);
            // The raw bytes of the position are hashed, so even the smallest difference in
            // rounding between the runs shows.
            h = iMix(h, &g.hero->position, sizeof g.hero->position);
            gRecord->frames.push_back(h);
            // The frames count from 0, so the last of the 100 is number 99. The save is taken here
            // because the game is already gone when the block round it closes.
            if (g.framesRun == kRunFrames - 1) {
                KzReplaceFile("Saved Games\\Run.SAV", [&g](KzFile& file) { return g.SaveGame(file); });
                gRecord->save = iHostBytes("Saved Games\\Run.SAV");
            }
        };
        {
            // The block destroys the game before the input is pointed back at the host's own and
            // the player goes out of scope.
            KzGame run(host.platform, hooks);
            KzStartOptions options;
            options.maxFrames = kRunFrames;
            run.Run(options);
        }
        host.platform.input = &host.input;
        gRecord = nullptr;
    }
    // A full count shows that no run ended early; otherwise two equally short runs would pass as
    // equal.
    ASSERT_EQ(runs[0].frames.size(), static_cast<size_t>(kRunFrames));
    EXPECT_EQ(runs[0].frames, runs[1].frames);
    ASSERT_FALSE(runs[0].save.empty());
    EXPECT_EQ(runs[0].save, runs[1].save);
    EXPECT_NE(runs[0].frames.front(), runs[0].frames.back()) << "the hero walked";
}

TEST_F(KzLiveGame, RoomChangesTearTheOldRoomDownAndBuildTheNew) {
    Start();
    KzHero* hero = NewGame(0);
    KzRoomHost* first = game->roomHost;
    int32_t value = 0;
    auto* script = new KzScript(2);
    // Due after 100000 ms, and no frame runs in this test, so the script can't leave the list by
    // finishing: if it is gone, the room change took it.
    script->AddSetInt(kKzFromStart, 100000, &value, 1);
    script->Start();
    new KzTimer(&game->timers, nullptr, 0);
    hero->stats.AddTimedEffect(101508, 60000);

    // The room shown, another view: only the view changes.
    KzRoomTarget same{kStartRoom, 1, 1};
    game->ChangeRoom(&same, 0, 0);
    // The same host object shows that the room was not built again for a change of view.
    EXPECT_EQ(game->roomHost, first);
    EXPECT_EQ(first->view, 1);
    EXPECT_FALSE(game->scripts.IsEmpty());

    // Another room: the old one goes with its scripts, timers and the room's
    // spell effects; the hero comes along to the entry point.
    KzRoomTarget next{kOtherRoom, 0, 0};
    game->ChangeRoom(&next, 1, 0);
    EXPECT_EQ(game->previousRoom, kStartRoom);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kOtherRoom);
    EXPECT_TRUE(game->scripts.IsEmpty());
    EXPECT_TRUE(game->timers.IsEmpty());
    EXPECT_EQ(hero->stats.HasEffect(101508), 0);
    // The hero's owner is the new room's list, so he was moved there and not left behind in the
    // old one.
    EXPECT_EQ(hero->Owner(), &gKzWorldMgr->Objects(kOtherRoom));
    EXPECT_EQ(hero->active, 1);
    EXPECT_EQ(hero->motion.lowCode, 24) << "the arrival step";
    EXPECT_DOUBLE_EQ(hero->heading, KzModelObject::kEntryPending)
        << "the other room has no map: the entry waits";

    // A room outside the world's table is refused before anything goes.
    KzRoomTarget bad{9999, 0, 0};
    // The number has to be checked before the teardown begins, or the refusal would leave the game
    // without the room it was showing.
    EXPECT_THROW(game->ChangeRoom(&bad, 0, 0), Kz::BadRoomNumber);
    EXPECT_EQ(game->roomHost->room, kOtherRoom);

    // The overland map leaves no room shown.
    KzRoomTarget overland{900, 0, 0};
    game->ChangeRoom(&overland, 0, 0);
    EXPECT_EQ(game->roomHost, nullptr);
    EXPECT_EQ(game->previousRoom, kOtherRoom);
    EXPECT_EQ(hero->active, 0);
}

// tvx5 --room N: the world of a new game is set up, so the objects that
// N's new-game table places are in N's list and in the room shown; the
// previous room of the start option is the one the room sees.
TEST_F(KzLiveGame, ANewGameInARoomHasTheWorldObjectsOfItsTable) {
    // Room 780's table places its picture and its resident.
    constexpr int32_t kPlacedRoom = 780;
    Start();
    ASSERT_NE(game->Hooks().newGameIn, nullptr);
    // Set before the call, as the new game reads the value once and then puts it back to -1.
    game->startPreviousRoom = 210;
    game->Hooks().newGameIn(*game, KzRoomTarget{kPlacedRoom, 0, 0});
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kPlacedRoom);
    EXPECT_EQ(game->previousRoom, 210);
    EXPECT_EQ(game->startPreviousRoom, -1) << "used once";
    for (const int32_t id : {562, 563}) {
        KzWorldObject* object = gKzWorldMgr->FindObject(kPlacedRoom, id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->Owner(), &gKzWorldMgr->Objects(kPlacedRoom));
        EXPECT_EQ(object->active, 1) << "the room shown has it";
    }
    EXPECT_GE(game->hero->id, KzWorldMgr::kFirstFreeId) << "the hero takes its id after the fixed ones";
}

TEST_F(KzLiveGame, ASavedGameWhosePlaceOrHeroDoesNotFitIsRefused) {
    Start();
    KzHero* hero = NewGame(0);
    game->gameState->day = 6;
    const std::string path = KzSaveGame::SavePath("Base");
    ASSERT_EQ(KzReplaceFile(path, [this](KzFile& f) { return game->SaveGame(f); }), KzReplaceResult::Written);
    const std::vector<uint8_t> good = iHostBytes(path);
    KzSaveImage image;
    std::string error;
    ASSERT_TRUE(KzSaveGame::Decode(good.data(), good.size(), image, error)) << error;

    // Each copy differs from the good image in one respect, so its refusal can be put down to that
    // alone, and the reason given is compared as well.
    KzSaveImage badRoom = image;
    badRoom.place.room = 9999;
    KzSaveImage badView = image;
    badView.place.view = -1;
    KzSaveImage badHero = image;
    // Read with the low byte first, the two bytes make 0x7FFF, or 32767, where the fixture gave
    // the attribute 50.
    badHero.heroStats[4] = 0xFF; // attribute 0 far out of range
    badHero.heroStats[5] = 0x7F;
    const struct {
        KzSaveImage* image;
        const char* why;
    } cases[] = {
        {&badRoom, "room 9999 is no room"}, {&badView, "place of play"}, {&badHero, "outside its range"}};
    // Differs from the saved 6, so a file refused after part of it was applied would show here.
    game->gameState->day = 8;
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = KzSaveGame::Encode(*c.image, game->saves.Sections());
        ASSERT_TRUE(TvxWriteFile(PlatFileSystem::Current().PathForWrite("Saved Games\\Bad.SAV"), file));
        KzFile f;
        ASSERT_EQ(f.Open("Saved Games\\Bad.SAV", 0, 0), 0);
        EXPECT_NE(game->LoadGame(f), 0) << c.why;
        EXPECT_NE(game->saves.LastError().find(c.why), std::string::npos) << game->saves.LastError();
        EXPECT_EQ(game->gameState->day, 8);
        // The pointer itself must be unchanged: the refusal has to come before the running hero is
        // replaced.
        EXPECT_EQ(game->hero, hero);
        EXPECT_EQ(game->roomHost->room, kStartRoom);
    }
}

namespace {

// World objects whose update asks to go: one deletes itself, one leaves its
// deletion to the room, and one only counts its updates.
class iGoing : public KzWorldObject {
public:
    iGoing(int32_t id, bool self, int* updates)
        : KzWorldObject(kKzStateType, id), self(self), updates(updates) {}
    bool Update() override {
        // Counted first and through a pointer to the test's own variable, so the count remains
        // when the object is deleted a moment later.
        ++*updates;
        if (self) {
            // The object is gone after this call, so the rest of the function must not touch a
            // member; it returns a constant.
            gKzWorldMgr->DeleteObject(this, 0);
        }
        return false;
    }
    bool self;
    int* updates;
};

class iStaying : public KzWorldObject {
public:
    iStaying(int32_t id, int* updates) : KzWorldObject(kKzStateType, id), updates(updates) {}
    bool Update() override {
        ++*updates;
        return true;
    }
    int* updates;
};

} // namespace

TEST_F(KzLiveGame, AnObjectWhoseUpdateAsksToGoLeavesTheRoomAndTheOthersGoOn) {
    Start();
    NewGame(0);
    int going = 0;
    int staying = 0;
    // Objects that go and objects that stay alternate, so a walk through the list that loses its
    // place after a removal would miss one that stays.
    gKzWorldMgr->AddObject(kStartRoom, new iGoing(5001, true, &going), 0);
    gKzWorldMgr->AddObject(kStartRoom, new iStaying(5002, &staying), 0);
    gKzWorldMgr->AddObject(kStartRoom, new iGoing(5003, false, &going), 0);
    gKzWorldMgr->AddObject(kStartRoom, new iStaying(5004, &staying), 0);
    Frames(2);
    // The two that go are updated once each and never again, and the two that stay once in each of
    // the two frames, which makes four.
    EXPECT_EQ(going, 2);
    EXPECT_EQ(staying, 4);
    EXPECT_EQ(gKzWorldMgr->FindObject(kStartRoom, 5001), nullptr);
    EXPECT_EQ(gKzWorldMgr->FindObject(kStartRoom, 5003), nullptr);
    EXPECT_NE(gKzWorldMgr->FindObject(kStartRoom, 5004), nullptr);
}

TEST_F(KzLiveGame, TheHerosKeyboardHookIsAskedWithTheActionFlagsOnEveryFrameTheHeroIsFree) {
    Start();
    KzHero* hero = NewGame();
    Frames(2);
    std::vector<std::vector<uint8_t>> asked;
    gKeysAsked = &asked;
    hero->keyboardHook = iRecordKeys;
    Frames(2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::count(asked[1].begin(), asked[1].end(), 0), 23) << "no key held";
    // Action 11 (the profile's 'F').
    host.input.SetKeyDown(KzProfile::kDefaultKeys[11], true);
    Frames(1);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2][11], 1);
    EXPECT_EQ(std::count(asked[2].begin(), asked[2].end(), 1), 1);
    // A busy hero moves by no key: the hook is not asked.
    hero->BlockInput();
    // The key is still held down here, so the unchanged count comes from the block on input and
    // not from a missing key press.
    Frames(2);
    EXPECT_EQ(asked.size(), 3u);
    hero->UnblockInput(1);
    host.input.SetKeyDown(KzProfile::kDefaultKeys[11], false);
    Frames(1);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3][11], 0);
    // Both are taken back before the local vector goes out of scope, so that no later frame can
    // record into it.
    hero->keyboardHook = nullptr;
    gKeysAsked = nullptr;
}
