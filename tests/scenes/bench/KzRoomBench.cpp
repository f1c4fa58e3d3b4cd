/*
 * Drives one in-process game for the room tests and reads back what the room did. Set-up builds an
 * install folder under the host's directory and a game on it. Enter or Restore then turns the
 * scenario into game state and empties the trace just before the room is entered, so that the
 * readers see what came after. Clicks go through the room services with a made-up source event,
 * while time moves only when a frame helper advances the manual clock. One check runs tvx5 as a
 * separate process instead and reads its trace file.
 */
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzFile.h"
#include "game/main/KzGameWiring.h"
#include "game/rooms/host/KzPanoramaView.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/platform/TestProcess.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Restore, SaveAndLoad and LoadAgain share this name, so LoadAgain loads whatever one of the other
// two wrote last.
constexpr const char* kBenchSave = "Saved Games\\Bench.SAV";
constexpr int32_t kLookMode = 0;
constexpr int32_t kActMode = 1;

// The data set into the install folder as links to its files, where the
// file system allows (else copied): the game only reads there, it writes to
// the user root, and the bench replaces a file by taking its link away.
void iLinkTree(const fs::path& from, const fs::path& to) {
    // A test that sets the bench up again finds the tree of its last set-up:
    // linking over it would fail and fall back to copying every file.
    fs::remove_all(to);
    // Hard links cannot cross file systems, and the copy throws there. The half-built tree is
    // removed before the plain copy, which would otherwise throw on the files already in place.
    try {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    } catch (const fs::filesystem_error&) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

} // namespace

void KzRoomBench::SetUp() {
    // The files are put in place before the game is made. The services pointer is read after
    // CreateManagers and is borrowed, not owned.
    iLinkTree(TVX_SAMPLE_DATA_DIR, host.dir / "install");
    game = std::make_unique<KzGame>(host.platform, KzGameWiring());
    game->CreateManagers();
    services = gKzRoomServices;
    ASSERT_NE(services, nullptr);
}

void KzRoomBench::TearDown() {
    game.reset();
    services = nullptr;
}

void KzRoomBench::InstallModule(const std::string& file, int32_t room) {
    char name[16];
    // Room 250 gives STAGE250.DLL, and room 7 would give STAGE007.DLL. The name takes 12
    // characters and its terminator, which fits the 16 bytes.
    std::snprintf(name, sizeof name, "STAGE%03d.DLL", room % 1000);
    const fs::path target = fs::path(host.dir / "install/WDATA/ROOMS") / name;
    // A link to the data set's module is taken away, never written through.
    fs::remove(target);
    // copy_file without options fails on an existing target, so the removal above is needed for
    // the copy as well. Removing a file that is not there is no error.
    fs::copy_file(file, target);
}

void KzRoomBench::LoadScenario(const std::string& path) {
    std::string error;
    ASSERT_TRUE(TvxReadScenario(path, scenario, error)) << error;
}

void KzRoomBench::Enter() {
    // The scenario's state is set before the trace is emptied, so its flags do not count as
    // changes made by the room.
    TvxScenarioNewGame(*game, scenario);
    trace.Take();
    // ChangeRoom is given a pointer to a copy, which leaves scenario.room as the test set it.
    KzRoomTarget to = scenario.room;
    game->ChangeRoom(&to, 0, 0);
}

// Writes the scenario as a saved game, then loads that file. An ASSERT that fails here ends only
// this function; the calling test runs on unless it checks for the failure.
void KzRoomBench::Restore() {
    std::string error;
    ASSERT_TRUE(TvxScenarioSave(*game, scenario, kBenchSave, error)) << error;
    KzFile file;
    ASSERT_EQ(file.Open(kBenchSave, 0, 0), 0);
    trace.Take();
    game->startPreviousRoom = scenario.previousRoom; // the first entry used it
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
}

// Builds the source event that a cursor action would carry and hands it to the services. For a
// character, its own noun, message tree and position replace the ones set first, which is why
// ActOn and LookAt pass noun 0.
void KzRoomBench::Click(int32_t mode, int32_t noun, KzCharacter* character) {
    ASSERT_NE(game->hero, nullptr) << "enter the room first";
    KzRoomEvent source;
    source.approach = 0;
    source.noun = static_cast<int16_t>(noun);
    // A hot spot is acted on as if the hero stood at it (within any reach).
    const KzHero& hero = *game->hero;
    // The target is half the hero's height above the hero's position: at height 60 it lies 30
    // higher.
    source.target = hero.position.Add(KzVector{0.0, 0.0, hero.height / 2.0});
    if (character != nullptr) {
        source.character = character;
        source.messageTree = character->GetMessageTree();
        source.noun = static_cast<int16_t>(character->GetMessageNoun());
        source.target = character->position;
    }
    KzInterfaceMgr* ui = gKzInterfaceMgr;
    // The move mode is what tells an act from a look. It is switched just for this call and put
    // back, so that a click does not change the mode the game was in.
    const int32_t kept = ui->moveMode;
    ui->SetMoveMode(mode);
    services->DoCursorActionAt(nullptr, &source);
    ui->SetMoveMode(kept);
}

void KzRoomBench::Act(int32_t noun) {
    Click(kActMode, noun, nullptr);
}

void KzRoomBench::Look(int32_t noun) {
    Click(kLookMode, noun, nullptr);
}

void KzRoomBench::ActOn(KzCharacter* character) {
    ASSERT_NE(character, nullptr);
    Click(kActMode, 0, character);
}

void KzRoomBench::LookAt(KzCharacter* character) {
    ASSERT_NE(character, nullptr);
    Click(kLookMode, 0, character);
}

void KzRoomBench::Frames(int n) {
    // The clock moves before the frame runs, so that each frame sees its new time. Swapping the
    // two would leave the last step unseen until the next call.
    for (int i = 0; i < n; ++i) {
        host.clock.Advance(KzGame::kFrameTime);
        game->Frame();
    }
}

void KzRoomBench::Pass(int32_t ms) {
    host.clock.Advance(ms);
    game->Frame();
}

// The condition is tested before each frame and once more after the last. With most at 3, that is
// up to four tests and three frames; with most at 0, it is still tested once.
bool KzRoomBench::FramesUntil(const std::function<bool()>& done, int most) {
    for (int i = 0; i < most; ++i) {
        if (done()) {
            return true;
        }
        Frames(1);
    }
    return done();
}

bool KzRoomBench::PassUntil(const std::function<bool()>& done, int32_t mostMs, int32_t stepMs) {
    // The time is counted in whole steps and can run past the limit: 250 ms in steps of 100 gives
    // three frames, 300 ms in all. stepMs must be above 0, or the count never reaches the limit.
    // done() can be called twice with no frame between, so it should have no side effects.
    for (int32_t ms = 0; ms < mostMs && !done(); ms += stepMs) {
        Pass(stepMs);
    }
    return done();
}

int32_t KzRoomBench::Money() const {
    return services->GetMoney();
}

// An item without an entry in the hero's inventory counts as 0, as does a missing inventory
// manager.
int32_t KzRoomBench::Count(int32_t item) const {
    const KzInventoryItem* entry =
        gKzInventoryMgr != nullptr ? gKzInventoryMgr->Find(item, KzInventoryMgr::kHero) : nullptr;
    return entry != nullptr ? entry->count : 0;
}

std::optional<KzRoomTarget> KzRoomBench::PendingRoomChange() const {
    // The target is read only while the pending flag is set, so a target left in the field is not
    // taken for a new request.
    if (game->roomChangePending == 0) {
        return std::nullopt;
    }
    return game->pendingTarget;
}

int32_t KzRoomBench::RoomNumber() const {
    return game->roomHost != nullptr ? game->roomHost->room : -1;
}

KzRoom* KzRoomBench::Room() const {
    return game->roomHost != nullptr ? game->roomHost->roomObject : nullptr;
}

std::vector<uint8_t> KzRoomBench::RoomState() const {
    // Both start out empty, so without a room the result is an empty vector. Otherwise the bytes
    // are copied, and the result stays valid when the room is unloaded or changes its block.
    void* block = nullptr;
    int32_t size = 0;
    if (KzRoom* room = Room()) {
        KzRoomStateBlock(room, &block, &size);
    }
    if (block == nullptr || size <= 0) {
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(block);
    return std::vector<uint8_t>(bytes, bytes + size);
}

KzList& KzRoomBench::RoomObjects() const {
    return gKzWorldMgr->Objects(RoomNumber());
}

KzWorldObject* KzRoomBench::Object(int32_t id) const {
    return gKzWorldMgr->FindObject(RoomNumber(), id);
}

std::vector<KzPage*> KzRoomBench::Pages() const {
    std::vector<KzPage*> pages;
    // The cast is unchecked and relies on the page stack holding nothing but pages. The pointers
    // are borrowed and can dangle once a frame or a click has closed a page.
    for (KzListNode* node = gKzInterfaceMgr->pageStack.First(); node != nullptr; node = node->Next()) {
        pages.push_back(static_cast<KzPage*>(node));
    }
    return pages;
}

KzConversationPage* KzRoomBench::Talk() const {
    for (KzPage* page : Pages()) {
        if (auto* talk = dynamic_cast<KzConversationPage*>(page)) {
            return talk;
        }
    }
    return nullptr;
}

// Passes over conversations without a hook, so the page used here can be a different one from the
// page Talk returns. The message numbers are narrowed to 16 bits for the hook.
int32_t KzRoomBench::TalkReply(int32_t reason, int32_t noun, int32_t verb, int32_t condition,
                               int32_t sequence) const {
    for (KzPage* page : Pages()) {
        auto* talk = dynamic_cast<KzConversationPage*>(page);
        if (talk != nullptr && talk->hook != nullptr) {
            KzConversationHookArgs args;
            args.tree = talk->tree;
            args.noun = static_cast<int16_t>(noun);
            args.verb = static_cast<int16_t>(verb);
            args.condition = static_cast<int16_t>(condition);
            args.sequence = static_cast<int16_t>(sequence);
            return talk->hook(&args, reason);
        }
    }
    // ASSERT macros need a void function, so the failure is recorded by hand and -1 returned.
    ADD_FAILURE() << "no conversation with a hook is shown";
    return -1;
}

KzRoomBench::Keys KzRoomBench::Said() const {
    Keys keys;
    for (const std::string& line : trace.Starting("say ")) {
        // Cuts off the four characters of the prefix: "say 210 5 4 0 1" becomes "210 5 4 0 1".
        keys.push_back(line.substr(4));
    }
    return keys;
}

std::vector<int32_t> KzRoomBench::Sounds() const {
    std::vector<int32_t> sounds;
    for (const std::string& line : trace.Starting("sound ")) {
        // Reads the number after the six characters of the prefix. stoi ignores text behind the
        // number but throws when there is none.
        sounds.push_back(std::stoi(line.substr(6)));
    }
    return sounds;
}

// Calls the room directly, without the cursor action that Click goes through. The event's target
// is the hero's position itself, not raised by half the height. Without a room the test fails, the
// answer is -1, and out still receives the event as it was built.
int32_t KzRoomBench::Handle(int32_t type, int32_t noun, int32_t verb, KzRoomEvent* out) {
    KzRoomEvent event;
    event.noun = static_cast<int16_t>(noun);
    event.verb = static_cast<int16_t>(verb);
    event.kind = type;
    if (game->hero != nullptr) {
        event.target = game->hero->position;
    }
    KzRoom* room = Room();
    EXPECT_NE(room, nullptr) << "enter the room first";
    const int32_t result = room != nullptr ? room->HandleEvent(type, &event) : -1;
    if (out != nullptr) {
        *out = event;
    }
    return result;
}

void KzRoomBench::SaveAndLoad() {
    // The save must be reported as written before it is opened again. The trace is emptied between
    // saving and loading, so lines from the save do not mix with those of the load.
    ASSERT_EQ(KzReplaceFile(kBenchSave, [this](KzFile& file) { return game->SaveGame(file); }),
              KzReplaceResult::Written);
    KzFile file;
    ASSERT_EQ(file.Open(kBenchSave, 0, 0), 0);
    trace.Take();
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
}

void KzRoomBench::LoadAgain() {
    KzFile file;
    ASSERT_EQ(file.Open(kBenchSave, 0, 0), 0);
    trace.Take();
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
}

bool KzRoomBench::SpotPoint(int32_t noun, int32_t& x, int32_t& y) const {
    KzRoomView* shown = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    KzPoint in{};
    if (shown == nullptr || !shown->HotSpotPoint(noun, in)) {
        return false;
    }
    // The view's point is moved by the corner of the view rectangle: a point (100, 50) in a view
    // at (20, 10) becomes (120, 60). On failure x and y keep their old values.
    x = in.x + game->viewRect.left;
    y = in.y + game->viewRect.top;
    return true;
}

int32_t KzRoomBench::SpotAt(int32_t x, int32_t y) const {
    KzRoomView* shown = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (shown == nullptr || shown->HotSpots() == nullptr) {
        return 0;
    }
    KzPanoramaView& pano = shown->Panorama();
    const int32_t column = x - game->viewRect.left;
    const int32_t row = y - game->viewRect.top;
    // A point outside the panorama finds no hot spot. Width and height are exclusive: in a view
    // 640 wide, column 639 is the last one accepted.
    if (column < 0 || row < 0 || column >= pano.Rect().Width() || row >= pano.Rect().Height()) {
        return 0;
    }
    // The hot spots are looked up with the picture's row first and its column second, so the order
    // here must not be swapped to the usual x and y.
    const KzPoint picture{static_cast<int32_t>(pano.PictureRow(column, row)), pano.PictureColumn(column)};
    return shown->HotSpots()->FindAt(picture);
}

::testing::AssertionResult KzRoomBench::Tvx5ClickSays(int32_t room, int32_t x, int32_t y, int clickFrame,
                                                      const std::string& line,
                                                      const std::vector<std::string>& options) const {
    const fs::path run = host.dir / "tvx5-run";
    fs::create_directories(run);
    std::ostringstream script;
    // The click is spread over frames of its own: with clickFrame 100, the mouse moves at 100,
    // goes down at 101 and up at 102. The wait for the line stands at 103 and the quit at 104.
    script << clickFrame << " mouse-move " << x << ' ' << y << '\n'
           << clickFrame + 1 << " mouse-down " << x << ' ' << y << " left\n"
           << clickFrame + 2 << " mouse-up " << x << ' ' << y << '\n'
           << clickFrame + 3 << " wait 20000 " << line << '\n'
           << clickFrame + 4 << " quit\n";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before tvx5 starts.
    std::ofstream(run / "input.txt") << script.str();
    std::vector<std::string> argv = {TestProgram("tvx5"),
                                     "--headless",
                                     "--data",
                                     TVX_SAMPLE_DATA_DIR,
                                     "--room",
                                     std::to_string(room),
                                     "--trace",
                                     (run / "trace.txt").string(),
                                     "--input",
                                     (run / "input.txt").string(),
                                     "--frames",
                                     "20000"};
    argv.insert(argv.end(), options.begin(), options.end());
    // A data home inside the run folder keeps the process away from the user's own saved games.
    const TestRun result = RunTestProgram(argv, -1, {"XDG_DATA_HOME=" + (run / "xdg").string()});
    if (result.status != 0) {
        return ::testing::AssertionFailure() << "tvx5 ended with " << result.status << "\n"
                                             << script.str() << result.output;
    }
    std::ifstream in(run / "trace.txt");
    bool entered = false;
    for (std::string traced; std::getline(in, traced);) {
        // Lines traced before the room's entry do not count, even when they match. The flag is set
        // before the comparison, so the entry line itself can be the line looked for.
        entered = entered || traced == "room " + std::to_string(room);
        if (entered && traced == line) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no \"" << line << "\" after the room's entry\n" << script.str();
}
