// The room view of the start room in the running game: its tables, its
// projection both ways, the spans it restores, how it follows the hero, and
// the resources it refuses.
#include "game/frame/KzExceptions.h"
#include "game/rooms/host/KzBackgroundModel.h"
#include "game/rooms/host/KzObjectPicture.h"
#include "game/rooms/host/KzPanoramaView.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzViewTalkerPlace.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"
#include "platform/display/PlatDisplay.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzGolden.h"
#include "tests/game/main/KzLiveGame.h"
#include "game/frame/KzByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/regiongen/TvxSampleRoom.h"
#include "tools/formats/TvxRoomWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class iEmptyPage : public KzPage {
public:
    int32_t OnCommand(KzElement*) override { return 0; }
};

class KzViewInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        hero = NewGame(0);
        view = game->roomHost->currentView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override { game.reset(); }

    KzHero* hero = nullptr;
    KzRoomView* view = nullptr;
};

TEST(KzRoomViewTables, PalettesPackIntoBothPixelFormats) {
    uint8_t palette[256][4] = {};
    const uint8_t colours[4][3] = {{255, 255, 255}, {255, 0, 0}, {8, 132, 7}, {0, 4, 248}};
    for (int i = 0; i < 4; ++i) {
        std::copy(colours[i], colours[i] + 3, palette[i]);
    }
    uint16_t p555[256];
    uint16_t p565[256];
    KzPackPalette(palette, 1, p555);
    KzPackPalette(palette, 0, p565);
    const uint16_t want555[4] = {0x7FFF, 0x7C00, (1 << 10) | (16 << 5) | 0, 31};
    const uint16_t want565[4] = {0xFFFF, 0xF800, (1 << 11) | (33 << 5) | 0, (1 << 5) | 31};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p555[i], want555[i]) << i;
        EXPECT_EQ(p565[i], want565[i]) << i;
    }
}

TEST(KzRoomViewTables, TheTintTableScalesEachChannelRoundingToNearest) {
    struct Case {
        uint16_t pixel;
        KzVector colour;
        int32_t is555;
        uint16_t want;
    };
    const Case cases[] = {
        {0x7FFF, {1.0, 1.0, 1.0}, 1, 0x7FFF},
        {0x7FFF, {0.5, 0.5, 0.5}, 1, (16 << 10) | (16 << 5) | 16}, // 15.5 rounds up
        {(10 << 10) | (3 << 5) | 1, {2.0, 0.5, 0.0}, 1, (20 << 10) | (2 << 5) | 0},
        {(20 << 10), {2.0, 1.0, 1.0}, 1, (31 << 10)}, // held at 31
        // 5-6-5: green by its upper five bits, the lowest bit cleared.
        {0xFFFF, {1.0, 1.0, 1.0}, 0, 0xFFDF},
        {(31 << 11) | (63 << 5) | 31, {0.5, 0.5, 0.5}, 0, (16 << 11) | (16 << 6) | 16},
        {(4 << 11) | (9 << 5) | 2, {1.0, 1.0, 1.0}, 0, (4 << 11) | (4 << 6) | 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KzTintPixel(c.pixel, c.colour, c.is555), c.want) << std::hex << c.pixel;
    }
}

TEST_F(KzViewInGame, PicturePointsGoToTheWorldAndBack) {
    const KzPanoramaPicture& picture = view->Picture();
    for (const int32_t row : {150, 210, 300, 400}) {
        for (const int32_t column : {10, 300, 576, 1000}) {
            const int32_t point[2] = {row, column};
            KzVector world;
            view->ScreenToWorldByDepth(world, point);
            int32_t back[2] = {0, 0};
            view->WorldToScreen(back, world);
            EXPECT_NEAR(back[0], column, 1) << row << ", " << column;
            EXPECT_NEAR(back[1], row, 1) << row << ", " << column;
        }
    }
    // A point on the floor lies at height 0 to within the depth's resolution.
    const int32_t floor[2] = {picture.rows - 20, 576};
    KzVector world;
    view->ScreenToWorldByDepth(world, floor);
    EXPECT_NEAR(world.z, 0.0, 0.3);
}

// A point of the play area, wherever the view has panned, gives the world
// point a click there aims at (the picture point it shows, not the play
// point taken as one).
TEST_F(KzViewInGame, APlayPointGivesTheWorldPointAClickThereAimsAt) {
    ASSERT_NE(gKzRoomServices, nullptr);
    for (const KzPoint at : {KzPoint{40, 120}, KzPoint{320, 200}, KzPoint{600, 300}}) {
        KzVector world;
        view->PlayPointToWorldByDepth(world, at);
        const int32_t point[2] = {at.x, at.y};
        hero->cursorTarget = KzVector{};
        gKzRoomServices->DoCursorActionAt(point, nullptr);
        EXPECT_NEAR(hero->cursorTarget.x, world.x, 1e-6) << at.x << ", " << at.y;
        EXPECT_NEAR(hero->cursorTarget.y, world.y, 1e-6) << at.x << ", " << at.y;
        EXPECT_NEAR(hero->cursorTarget.z, world.z, 1e-6) << at.x << ", " << at.y;
        KzVector asPicture;
        const int32_t unmapped[2] = {at.y, at.x};
        view->ScreenToWorldByDepth(asPicture, unmapped);
        EXPECT_GT(world.Subtract(asPicture).Length(), 1e-3) << "the play point was read as a picture point";
    }
}

TEST_F(KzViewInGame, RedrawnRectanglesAreWidenedToMultiplesOfFour) {
    view->RestoreBackground();
    EXPECT_EQ(view->RedrawRect(KzRect{100, 13, 103, 31}), 31);
    view->RedrawRect(KzRect{102, 5, 104, 6});
    int32_t top = 0;
    int32_t bottom = 0;
    ASSERT_TRUE(view->ColumnSpan(100, top, bottom));
    EXPECT_EQ(top, 12);
    EXPECT_EQ(bottom, 32);
    ASSERT_TRUE(view->ColumnSpan(102, top, bottom));
    EXPECT_EQ(top, 4) << "merged with the second";
    EXPECT_EQ(bottom, 32);
    ASSERT_TRUE(view->ColumnSpan(103, top, bottom));
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 8);
    EXPECT_FALSE(view->ColumnSpan(104, top, bottom));
    EXPECT_FALSE(view->ColumnSpan(99, top, bottom));
    view->RestoreBackground();
    EXPECT_FALSE(view->ColumnSpan(100, top, bottom));
}

TEST_F(KzViewInGame, TheZoomFollowsTheHerosDistanceWithinItsLimits) {
    const KzCameraRecord& camera = view->Camera();
    struct Case {
        double distance;
        double zoom;
    };
    // Straight ahead of the camera, at the hero's own height.
    for (const Case c : {Case{camera.nearDistance, 1.01}, Case{camera.farDistance, 1.5},
                         Case{(camera.nearDistance + camera.farDistance) / 2, 1.25}}) {
        hero->position = camera.position.Add(KzVector{0.0, c.distance, 0.0});
        view->Activate();
        Frames(1);
        EXPECT_NEAR(view->Panorama().Zoom(), c.zoom, 1e-9) << c.distance;
    }
}

TEST_F(KzViewInGame, TheFirstFrameJumpsAndThenThePanMovesAColumnAMillisecond) {
    const KzCameraRecord& camera = view->Camera();
    const KzPanoramaPicture& picture = view->Picture();
    const auto panFor = [&](double angle) {
        return (picture.upper - angle) * picture.ColumnsPerRadian() * 65536.0;
    };
    hero->position = camera.position.Add(KzVector{-20.0, 80.0, 0.0});
    view->Activate();
    Frames(1);
    const double first = std::atan2(80.0, -20.0);
    EXPECT_NEAR(view->Panorama().Pan(), panFor(first), 65536.0 * 0.01);
    hero->position = camera.position.Add(KzVector{25.0, 80.0, 0.0});
    const int32_t before = view->Panorama().Pan();
    Frames(1);
    EXPECT_EQ(view->Panorama().Pan() - before, KzGame::kFrameTime * 65536) << "one column per ms";
    for (int i = 0; i < 100; ++i) {
        Frames(1);
    }
    EXPECT_NEAR(view->Panorama().Pan(), panFor(std::atan2(80.0, 25.0)), 65536.0);
}

TEST_F(KzViewInGame, ATintOfWhiteTurnsItselfOff) {
    view->SetLightColour(KzVector{0.5, 0.7, 1.0});
    EXPECT_TRUE(view->Tinted());
    view->SetLightColour(KzVector{1.0, 1.0, 1.0});
    EXPECT_FALSE(view->Tinted());
    view->Deactivate();
    view->SetLightColour(KzVector{1.0, 1.0, 1.0});
    EXPECT_FALSE(view->Tinted());
}

TEST_F(KzViewInGame, BackgroundGraphicsLieTurnedOverTheirWallAndAnimateInThePicture) {
    // Two of the first view's three graphics exist: the window, the door.
    ASSERT_EQ(view->graphics.Count(), 2);
    auto* window = static_cast<KzGraphic*>(view->graphics.First());
    ASSERT_TRUE(window->Turned());
    KzHotSpot* spot = view->HotSpots()->Find(kTvxSampleWindowKey);
    ASSERT_NE(spot, nullptr);
    // Hot-spot boxes are (row, column) points; the graphic's rectangle
    // gives columns across and rows down, both over the same wall.
    const KzRect r = KzRoomView::GraphicRect(*window);
    EXPECT_NEAR(r.left, spot->box.top, 4);
    EXPECT_NEAR(r.right, spot->box.bottom, 4);
    EXPECT_NEAR(r.top, spot->box.left, 4);
    EXPECT_NEAR(r.bottom, spot->box.right, 4);

    const KzPanoramaPicture& picture = view->Picture();
    const size_t middle = static_cast<size_t>((r.left + r.right) / 2) * picture.rows + (r.top + r.bottom) / 2;
    const uint16_t* palette = view->Palette();
    // The window's frames light it with these shades in turn, 120 ms each.
    constexpr int kWindowColours = 4 * kTvxShades;
    constexpr int kShades[] = {31, 24, 16, 24};
    hero->position = KzVector{23.0, 12.0, 0.0}; // the view turns to the window
    Frames(2);
    const int32_t first = window->framePos >> 16;
    ASSERT_GE(first, 0);
    ASSERT_LT(first, 4);
    EXPECT_EQ(picture.working[middle], palette[kWindowColours + kShades[first]]);
    Frames(6);
    const int32_t next = window->framePos >> 16;
    EXPECT_EQ(next, (first + 1) % 4);
    EXPECT_EQ(picture.background[middle], palette[kWindowColours + kShades[next]]);
    EXPECT_EQ(picture.working[middle], palette[kWindowColours + kShades[next]]) << "restored into the view";
    // Turned once: taking it again changes nothing.
    const KzRect before = KzRoomView::GraphicRect(*window);
    view->AttachGraphic(window);
    EXPECT_EQ(KzRoomView::GraphicRect(*window), before);
    EXPECT_EQ(view->graphics.Count(), 2);
}

TEST_F(KzViewInGame, AGraphicAttachedFirstGoesToTheHeadOfTheList) {
    ASSERT_EQ(view->graphics.Count(), 2);
    auto* window = static_cast<KzGraphic*>(view->graphics.First());
    auto* door = static_cast<KzGraphic*>(window->Next());
    view->AttachGraphicFirst(door);
    EXPECT_EQ(view->graphics.First(), door);
    EXPECT_EQ(view->graphics.Last(), window);
    EXPECT_EQ(view->graphics.Count(), 2);
    view->AttachGraphicFirst(door);
    EXPECT_EQ(view->graphics.First(), door) << "already at the head";
    EXPECT_EQ(view->graphics.Count(), 2);
    view->AttachGraphicFirst(nullptr);
    EXPECT_EQ(view->graphics.Count(), 2);
}

TEST_F(KzViewInGame, GraphicsAreTurnedFromTheOriginColumnOrRefused) {
    const auto write = [this](int32_t number, int32_t format, int32_t x, int32_t w, int32_t h) {
        TvxPictureDesc desc;
        desc.format = format;
        TvxCelDesc cel;
        cel.x = x;
        cel.y = 40;
        cel.width = w;
        cel.height = h;
        cel.frames.push_back(std::vector<uint8_t>(static_cast<size_t>(w) * h, 7));
        desc.cels.push_back(cel);
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(format <= 1 ? TvxWriteTurnedPicture(desc, bytes, error)
                                : TvxWritePicture(desc, bytes, error))
            << error;
        ASSERT_TRUE(
            TvxWriteLooseFiles(host.dir / "install/DATA", {TvxResourceItem{6, number, "", bytes}}, error));
    };
    struct Case {
        int32_t origin;
        int32_t x;
        KzRect turned; // x, y of the turned surface
    };
    for (const Case c :
         {Case{0, 100, {40, 1152 - 108, 52, 1152 - 100}}, Case{90, 100, {40, 1152 - 18, 52, 1152 - 10}},
          Case{200, 100, {40, 100 - 8, 52, 100}}}) {
        write(990001, 0, c.x, 8, 12);
        KzGraphic graphic(990001);
        ASSERT_TRUE(graphic.TurnCels(c.origin, 1152)) << c.origin;
        EXPECT_EQ(graphic.GetRect(), c.turned) << c.origin;
        EXPECT_TRUE(graphic.TurnCels(c.origin, 1152)) << "once only";
        EXPECT_EQ(graphic.GetRect(), c.turned) << c.origin;
    }
    // Run-length rows of 16 cannot be read as rows of 8 with the sides swapped.
    write(990002, 2, 100, 16, 8);
    KzGraphic keyed(990002);
    const KzRect unturned = keyed.GetRect();
    EXPECT_FALSE(keyed.TurnCels(0, 1152));
    EXPECT_FALSE(keyed.Turned());
    EXPECT_EQ(keyed.GetRect(), unturned);
    view->AttachGraphic(&keyed);
    EXPECT_EQ(keyed.Owner(), nullptr) << "refused by the view";
}

// A door picture of four frames, 80 ms each, every frame of its own colour
// (palette index kFirstIndex + frame), written into the install folder.
class KzObjectPictureInGame : public KzViewInGame {
protected:
    static constexpr int32_t kDoor = 990010;
    static constexpr uint8_t kFirstIndex = 9;

    void SetUp() override {
        KzViewInGame::SetUp();
        TvxPictureDesc desc;
        TvxCelDesc cel;
        cel.x = 120;
        cel.y = 40;
        cel.width = 8;
        cel.height = 12;
        cel.delay = 80;
        for (int f = 0; f < 4; ++f) {
            cel.frames.push_back(std::vector<uint8_t>(8 * 12, static_cast<uint8_t>(kFirstIndex + f)));
        }
        desc.cels.push_back(cel);
        std::string error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(TvxWriteTurnedPicture(desc, bytes, error)) << error;
        ASSERT_TRUE(
            TvxWriteLooseFiles(host.dir / "install/DATA", {TvxResourceItem{6, kDoor, "", bytes}}, error));
    }
    // A script that ends is deleted: it is looked for, never read.
    bool Running(const KzScript* wanted) const {
        for (KzListNode* n = game->scripts.First(); n != nullptr; n = n->Next()) {
            if (n == wanted) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(KzObjectPictureInGame, A2DObjectTakesItsFramesFromItsPictureAndTheScriptWaitsForThem) {
    auto* door = new Kz2DObject(gKzWorldMgr->TakeObjectId(), kDoor);
    door->targetFrame = Kz2DObject::kLastFrame; // open when the room is entered
    gKzWorldMgr->AddObject(kStartRoom, door, 0);
    EXPECT_EQ(door->frameCount, 4) << "from its picture's cel";
    EXPECT_EQ(door->frameDelay, 80);
    EXPECT_EQ(door->frame, 3) << "an object coming into the room shows its target at once";
    EXPECT_TRUE(view->objectPictures.IsEmpty()) << "the start room has two views: nothing is drawn";

    // Shut: it steps back a frame every 80 ms and the script waits for frame 0.
    auto* script = new KzScript(4);
    script->AddAnimateToFrame(kKzFromStart, 0, door, 0, 0, 0);
    script->Start();
    Frames(4);
    EXPECT_GT(door->frame, 0);
    EXPECT_LT(door->frame, 3);
    EXPECT_TRUE(Running(script)) << "still waiting";
    Frames(12);
    EXPECT_EQ(door->frame, 0);
    EXPECT_FALSE(Running(script));

    // The other view keeps the count; an object whose picture the data does
    // not hold has no frames and shows its target at once.
    KzRoomTarget other{kStartRoom, 1, 0};
    game->ChangeRoom(&other, 0, 0);
    EXPECT_EQ(door->frameCount, 4);
    EXPECT_EQ(door->frame, 0);
    auto* sign = new Kz2DObject(gKzWorldMgr->TakeObjectId(), 990011);
    sign->targetFrame = Kz2DObject::kLastFrame;
    gKzWorldMgr->AddObject(kStartRoom, sign, 0);
    EXPECT_EQ(sign->frameCount, 0);
    EXPECT_EQ(sign->frame, 0);
}

TEST_F(KzObjectPictureInGame, AnObjectsPictureDrawsTheFrameItIsGivenUntilItsViewGoes) {
    std::unique_ptr<KzObjectPicture> shown(KzObjectPicture::Create(kDoor, view));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(view->objectPictures.Count(), 1);
    EXPECT_EQ(shown->FrameCount(), 4);
    EXPECT_EQ(shown->FrameDelay(), 80);
    const KzRect r = KzRoomView::GraphicRect(shown->Graphic());
    const KzPanoramaPicture& picture = view->Picture();
    const size_t middle = static_cast<size_t>((r.left + r.right) / 2) * picture.rows + (r.top + r.bottom) / 2;
    const auto colour = [this](int32_t frame) { return view->Palette()[kFirstIndex + frame]; };
    for (const auto& [asked, drawn] : {std::pair{3, 3}, {1, 1}, {99, 3}, {-5, 0}}) {
        shown->ShowFrame(asked);
        EXPECT_EQ(shown->Shown(), drawn) << asked;
        EXPECT_EQ(picture.background[middle], colour(drawn)) << asked;
    }
    EXPECT_EQ(KzObjectPicture::Create(990011, view), nullptr) << "no such picture";

    // A picture only counted is loaded once: its frames are known from then on.
    KzObjectPicture::KnownFrames known;
    std::unique_ptr<KzObjectPicture> counted(KzObjectPicture::Create(kDoor, nullptr, &known));
    ASSERT_NE(counted, nullptr);
    ASSERT_EQ(known.count(kDoor), 1U);
    EXPECT_EQ(known[kDoor].count, 4);
    EXPECT_EQ(known[kDoor].delay, 80);
    known[990012] = KzPictureFrames{6, 50}; // known, and not in the data
    counted.reset(KzObjectPicture::Create(990012, nullptr, &known));
    ASSERT_NE(counted, nullptr) << "not loaded again";
    EXPECT_EQ(counted->FrameCount(), 6);
    EXPECT_EQ(counted->FrameDelay(), 50);
    counted->ShowFrame(2);
    EXPECT_EQ(counted->Shown(), -1) << "drawn nowhere";
    EXPECT_EQ(KzObjectPicture::Create(990012, view, &known), nullptr) << "a view draws it: it is loaded";
    EXPECT_EQ(KzObjectPicture::Create(990011, nullptr, &known), nullptr);
    EXPECT_EQ(known.count(990011), 0U);

    // The view goes first (as a room's views do when it is torn down): the
    // picture's next frames draw nowhere, and it can still be deleted.
    delete view;
    view = nullptr;
    game->roomHost->currentView = nullptr;
    game->roomHost->roomView = nullptr;
    shown->ShowFrame(2);
    EXPECT_EQ(shown->Shown(), 0);
    shown.reset();
}

// A stand-alone talker's portrait (the door's picture here) shows in the
// view's picture through the view's talker place; the talker keeps it, the
// view never lists it, and it comes off when its talker or the view goes.
TEST_F(KzObjectPictureInGame, ATalkerPortraitShowsInTheViewUntilItsTalkerOrTheViewGoes) {
    auto* place = static_cast<KzViewTalkerPlace*>(view->TalkerPlace());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(view->TalkerPlace(), place) << "one place a view";
    const int32_t listed = view->graphics.Count();
    auto* first = new KzTalker(kDoor, place);
    ASSERT_EQ(place->Shown(), first->portrait);
    EXPECT_TRUE(first->portrait->Turned());
    EXPECT_EQ(view->graphics.Count(), listed) << "the view does not own it";
    const KzRect r = KzRoomView::GraphicRect(*first->portrait);
    const KzPanoramaPicture& picture = view->Picture();
    const size_t middle = static_cast<size_t>((r.left + r.right) / 2) * picture.rows + (r.top + r.bottom) / 2;
    const uint16_t beneath = picture.background[middle];
    const auto colour = [this](int32_t frame) { return view->Palette()[kFirstIndex + frame]; };
    for (const int32_t frame : {2, 1, 3}) {
        first->portrait->framePos = frame << 16;
        first->Draw();
        EXPECT_EQ(picture.background[middle], colour(frame)) << frame;
    }

    // A second portrait in the place takes the first one's off; the first
    // talker's drawing then goes nowhere, and its going leaves the second.
    auto* second = new KzTalker(kDoor, place);
    EXPECT_EQ(picture.background[middle], beneath);
    EXPECT_EQ(place->Shown(), second->portrait);
    first->Draw();
    EXPECT_EQ(picture.background[middle], beneath);
    second->portrait->framePos = 1 << 16;
    second->Draw();
    delete first;
    EXPECT_EQ(place->Shown(), second->portrait);
    EXPECT_EQ(picture.background[middle], colour(1));
    delete second; // the talk ends
    EXPECT_EQ(place->Shown(), nullptr);
    EXPECT_EQ(picture.background[middle], beneath);

    // The view goes in the middle of a line: its talker goes with it (its
    // portrait would draw into a picture that is gone), nothing is called
    // back, and the engine's Say no longer names the place.
    auto* third = new KzTalker(kDoor, place);
    third->Draw();
    int32_t calls = 0;
    third->endCallback.Set([](void*, KzCallbackArg n) { ++*reinterpret_cast<int32_t*>(n); },
                           reinterpret_cast<KzCallbackArg>(&calls));
    gKzRoomServices->sayMode = KzSayMode{kDoor, place};
    delete view;
    view = nullptr;
    game->roomHost->currentView = nullptr;
    game->roomHost->roomView = nullptr;
    EXPECT_TRUE(gKzInterfaceMgr->talkers.IsEmpty());
    EXPECT_EQ(gKzRoomServices->sayMode.place, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(KzViewInGame, APageOverTheViewHoldsTheRoomStillAndUndrawn) {
    Frames(2);
    gKzInterfaceMgr->ShowPage(new iEmptyPage(), 1);
    ASSERT_NE(gKzInterfaceMgr->IsViewCovered(), 0);
    hero->MoveToLocation(1);
    const KzVector stood = hero->position;
    EXPECT_EQ(view->Update(), 0);
    EXPECT_EQ(hero->position, stood) << "no object moves under a page";
    gKzInterfaceMgr->CloseTopPage();
    EXPECT_EQ(view->Update(), 1);
    EXPECT_NE(hero->position, stood);
}

TEST(KzRoomViewFormats, CameraRecordsThatDoNotFitAreRefused) {
    TvxCameraDesc good;
    good.farDistance = 50.0;
    const std::vector<uint8_t> bytes = TvxWriteCameraRecord(good);
    KzCameraRecord record;
    std::string error;
    ASSERT_TRUE(KzParseCameraRecord(bytes.data(), bytes.size(), record, error)) << error;
    EXPECT_EQ(record.backgroundModel, 0) << "a record written without one names none";
    EXPECT_EQ(record.objectPictureCount, 0);

    // The 2D objects' pictures over the view, up to the first 0.
    TvxCameraDesc listing = good;
    listing.objectPictures = {390671, 390676, 999999};
    const std::vector<uint8_t> listed = TvxWriteCameraRecord(listing);
    ASSERT_TRUE(KzParseCameraRecord(listed.data(), listed.size(), record, error)) << error;
    ASSERT_EQ(record.objectPictureCount, 3);
    EXPECT_TRUE(KzCameraShowsPicture(record, 390676));
    EXPECT_FALSE(KzCameraShowsPicture(record, 390677));
    EXPECT_FALSE(KzCameraShowsPicture(record, 0));
    const auto changed = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> b = bytes;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<ptrdiff_t>(at));
        return b;
    };
    const double nan = std::nan("");
    std::vector<uint8_t> nanBytes(8);
    std::memcpy(nanBytes.data(), &nan, 8);
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), // short
        {},
        changed(0, {'X'}),                        // magic
        changed(4, {2}),                          // version
        changed(96, {65}),                        // too many graphics
        changed(96, {0xFF, 0xFF, 0xFF, 0xFF}),    // negative
        changed(100, {0xFF, 0xFF, 0xFF, 0xFF}),   // a negative background model
        changed(8, {0xFF, 0xFF, 0xFF, 0xFF}),     // a negative 2D object picture
        changed(8, {0x40, 0x42, 0x0F, 0x00}),     // picture 1000000
        changed(120, nanBytes),                   // position
        changed(144, std::vector<uint8_t>(8, 0)), // depth scale 0
        changed(160, std::vector<uint8_t>(8, 0)), // far not above near
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(KzParseCameraRecord(bad[i].data(), bad[i].size(), record, error)) << i;
    }
}

TEST(KzRoomViewFormats, PanoramasAndDepthMapsThatDoNotFitAreRefused) {
    TvxPanoramaDesc desc;
    desc.columns = 8;
    desc.rows = 4;
    desc.upper = 1.0;
    desc.lower = 0.0;
    desc.indices.assign(32, 1);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWritePanorama(desc, bytes, error));
    const uint16_t palette[256] = {0, 0x1234};
    KzPanoramaPicture picture;
    ASSERT_TRUE(KzDecodePanorama(bytes.data(), bytes.size(), palette, picture, error)) << error;
    EXPECT_EQ(picture.background[31], 0x1234);

    auto withWord = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        return b;
    };
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 39),
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 2), // the last column ends early
        withWord(8, 0),
        withWord(8, 9000),
        withWord(12, 5000),
        withWord(32, 4), // unknown flag
        withWord(36, 8), // origin outside
        withWord(20, 0), // upper 0 below lower? (high word of 1.0)
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        KzPanoramaPicture kept;
        EXPECT_FALSE(KzDecodePanorama(bad[i].data(), bad[i].size(), palette, kept, error)) << i;
        EXPECT_EQ(kept.columns, 0) << "nothing taken over";
    }

    // The depth map must cover exactly the picture.
    const std::vector<uint8_t> full = TvxWriteDepthColumns(std::vector<uint8_t>(32, 7), 8, 4);
    EXPECT_TRUE(KzDecodePanoramaDepth(full.data(), full.size(), picture, error)) << error;
    EXPECT_EQ(picture.depth[5], 7 * 257);
    const std::vector<uint8_t> smaller = TvxWriteDepthColumns(std::vector<uint8_t>(28, 7), 7, 4);
    EXPECT_FALSE(KzDecodePanoramaDepth(smaller.data(), smaller.size(), picture, error));
    const std::vector<uint8_t> cut(full.begin(), full.begin() + 1);
    EXPECT_FALSE(KzDecodePanoramaDepth(cut.data(), cut.size(), picture, error));
}

} // namespace

namespace {

// The start room's frames in both pixel formats: the first view with the
// hero, the rippling second view, a tint and a shake.
class KzRoomPicture : public KzLiveGame, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        host.OpenDisplay(GetParam());
        Start();
        NewGame(0);
    }
    void TearDown() override { game.reset(); }
    void Expect(const std::string& name) {
        KzExpectGolden(host.display->Frame(), "room-" + name + "-" + KzFormatName(GetParam()), GetParam());
    }
};

TEST_P(KzRoomPicture, TheViewsDrawTheRoomWithTheHero) {
    Frames(3);
    Expect("view0");
    KzRoomTarget side{kStartRoom, 1, 0};
    game->ChangeRoom(&side, 0, 0);
    Frames(3);
    Expect("view1-wave");
}

TEST_P(KzRoomPicture, ATintAndAShakeChangeTheView) {
    Frames(2);
    game->roomHost->currentView->SetLightColour(KzVector{0.9, 0.6, 0.4});
    Frames(2);
    Expect("tint");
    game->roomHost->currentView->SetLightColour(KzVector{1.0, 1.0, 1.0});
    game->roomHost->currentView->Shake(1000, 0.5);
    Frames(5);
    EXPECT_TRUE(game->roomHost->currentView->Shaking());
    Expect("shake");
}

INSTANTIATE_TEST_SUITE_P(Formats, KzRoomPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace

namespace {

// Views of room 200, whose first view is one of those with twinkling
// points, built beside the running room.
class KzTwinkleView : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        std::vector<TvxResourceItem> items;
        std::string error;
        ASSERT_TRUE(TvxSampleRoomResources(items, error, 200, false)) << error;
        ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA", items, error)) << error;
        Start();
        NewGame(0);
    }
    void TearDown() override { game.reset(); }
    void WriteTwinkles(const std::vector<int32_t>& words) {
        KzByteWriter out;
        for (const int32_t w : words) {
            out.I32(w);
        }
        std::string error;
        ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA", {TvxResourceItem{13, 2000, "", out.Data()}},
                                       error));
    }
};

TEST_F(KzTwinkleView, TwinklePointsComeOnlyForTheirViewsAndOnlyWhenTheyFit) {
    WriteTwinkles({2, 10, 20, 1000, 400});
    {
        KzRoomView view(game->roomHost, 2000);
        EXPECT_EQ(view.Twinkles(), (std::vector<int32_t>{10, 20, 1000, 400}));
        view.RestoreBackground(); // the points are drawn, brightened or not
    }
    {
        KzRoomView other(game->roomHost, 2001);
        EXPECT_TRUE(other.Twinkles().empty()) << "a view without twinkles loads none";
    }
    const std::vector<std::vector<int32_t>> bad = {
        {3, 10, 20, 30, 40}, // fewer points than counted
        {-1},                // a negative count
        {1, 10, 20, 30},     // more than counted
        {1, 1152, 20},       // a column outside the picture
        {1, 10, 416},        // a row outside
        {1, -1, 0},
    };
    for (const auto& words : bad) {
        WriteTwinkles(words);
        EXPECT_THROW(KzRoomView(game->roomHost, 2000), Kz::Fatal) << words.size();
    }
}

} // namespace

namespace {

// The start room whose first view names a 3D background model (the sample
// hero's body, model 10) in its camera record.
class KzBackgroundModelView : public KzLiveGame {
protected:
    static constexpr int32_t kModel = 10;

    void SetUp() override {
        KzLiveGame::SetUp();
        SetBackgroundModel(kStartRoom * 10, kModel);
        Start();
        NewGame(0);
    }
    void TearDown() override { game.reset(); }
};

TEST_F(KzBackgroundModelView, TheViewMakesTheModelItsRecordNamesAndDrawsItWithTheRoom) {
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Camera().backgroundModel, kModel);
    KzBackgroundModel* model = view->BackgroundModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Scene().modelNumber, kModel);
    EXPECT_EQ(model->Scene().view, view) << "attached when the view was shown";
    // The room's other view names none.
    KzRoomView other(game->roomHost, kStartRoom * 10 + 1);
    EXPECT_EQ(other.BackgroundModel(), nullptr);
    // The view's light reaches it.
    view->SetLightColour({0.5, 0.5, 0.5});
    EXPECT_EQ(model->Scene().lightColour, (KzVector{0.5, 0.5, 0.5}));
    view->SetLightColour({1.0, 1.0, 1.0});
    Frames(2); // updated and drawn with the room, without a fault
}

TEST_F(KzBackgroundModelView, RoomsShowAndHideItsParts) {
    KzBackgroundModel* model = game->roomHost->currentView->BackgroundModel();
    ASSERT_NE(model, nullptr);
    KzModelInstance& instance = model->Scene().Instance();
    ASSERT_NE(instance.Parts().First(), nullptr);
    auto* first = static_cast<KzMeshPart*>(instance.Parts().First());
    const int32_t part = first->PartId();
    const auto counts = [&] {
        std::vector<int32_t> all;
        KzForEachPart(instance, [&](KzMeshPart* p) { all.push_back(p->showCount); });
        return all;
    };
    EXPECT_NE(model->IsPartShown(part), 0);
    struct Case {
        int32_t shown;
        int32_t count;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 0}, Case{5, 1}, Case{-1, 1}}) {
        model->SetPartShown(part, c.shown);
        EXPECT_EQ(first->showCount, c.count) << c.shown;
        EXPECT_EQ(model->IsPartShown(part) != 0, c.count > 0) << c.shown;
    }
    const std::vector<int32_t> before = counts();
    model->SetPartShown(-12345, 0);
    EXPECT_EQ(counts(), before) << "a part the model lacks changes nothing";
}

} // namespace
