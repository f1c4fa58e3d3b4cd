// The rooms of every manifest (the sample data set's and the tests' street
// and interior) as the running game reads them: in each view a click at a
// hot spot's middle unprojects onto the geometry it lies on, over a region
// the hero can stand in, and wherever a view shows a region's floor the
// depth map and the region map agree on its height within one unit.
#include "game/rooms/host/KzPanoramaView.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzHotSpot.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/main/KzLiveGame.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/rooms/TvxRoomBuilder.h"
#include "tools/rooms/TvxRoomScene.h"
#include "tools/rooms/TvxRoomSet.h"

#include "game/frame/KzResourceNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr double kAgree = 1.0;
// How far beyond the geometry a hot spot's point may fall: the outline is
// rounded to whole pixels and the depth to 255 steps of the view's scale.
constexpr double kNear = 1.0;
constexpr int32_t kSampleStep = 8;

class TvxRoomData : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        RestoreSampleRooms();
        std::vector<std::string> errors;
        ASSERT_TRUE(TvxReadRoomManifests({std::string(TVX_SOURCE_DIR) + "/tools/sampledata/rooms"}, manifests,
                                         errors))
            << errors.front();
        // The test rooms stand in for modules the sample set does not hold
        // yet: once a room's own manifest is there, it is checked instead.
        std::vector<TvxRoomManifest> tests;
        ASSERT_TRUE(TvxReadRoomManifests({std::string(TVX_SOURCE_DIR) + "/tests/tools/rooms/manifests"},
                                         tests, errors))
            << errors.front();
        for (TvxRoomManifest& t : tests) {
            const bool taken = std::any_of(manifests.begin(), manifests.end(),
                                           [&](const TvxRoomManifest& m) { return m.module == t.module; });
            if (!taken) {
                manifests.push_back(std::move(t));
            }
        }
        // The sample data set's rooms are read as the build wrote them; the
        // test rooms are built here.
        for (const TvxRoomManifest& m : manifests) {
            if (m.file.find("tests/tools/rooms") != std::string::npos) {
                ASSERT_TRUE(TvxBuildManifest(m, nullptr, built, errors)) << errors.front();
            }
        }
        std::vector<TvxResourceItem> items;
        for (const TvxRoomItem& r : built) {
            items.push_back(r.item);
        }
        std::string error;
        ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA", items, error)) << error;
        Start();
        NewGame(0);
    }
    void TearDown() override { game.reset(); }

    // The live game lays the test yard's rooms over the sample set's; here
    // the sample set's own rooms are read, so their files come back (and
    // what only the yard has goes).
    void RestoreSampleRooms() {
        namespace fs = std::filesystem;
        const fs::path sample = std::string(TVX_SAMPLE_DATA_DIR) + "/DATA";
        const fs::path yard = std::string(TVX_YARD_DATA_DIR) + "/DATA";
        const fs::path installed = host.dir / "install/DATA";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(yard)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".SPK") {
                continue;
            }
            const fs::path relative = fs::relative(entry.path(), yard);
            if (fs::exists(sample / relative)) {
                fs::copy_file(sample / relative, installed / relative, fs::copy_options::overwrite_existing);
            } else {
                fs::remove(installed / relative);
            }
        }
    }

    // The region map of a room, read by the game's reader.
    std::unique_ptr<KzRegionManager> Regions(int32_t room) {
        auto regions = std::make_unique<KzRegionManager>();
        regions->debugText = nullptr;
        std::vector<uint8_t> bytes;
        for (const TvxRoomItem& r : built) {
            if (r.item.type == kKzResRegionMap && r.item.number == room) {
                bytes = r.item.bytes;
            }
        }
        if (bytes.empty()) {
            std::string path = KzResourceLoosePath(kKzResRegionMap, room);
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_TRUE(TvxReadFile(std::string(TVX_SAMPLE_DATA_DIR) + "/" + path, bytes)) << path;
        }
        std::string error;
        EXPECT_TRUE(regions->LoadBlock(bytes.data(), bytes.size(), error)) << room << ": " << error;
        return regions;
    }

    // Each room with views of its own: its description, the scene its views
    // are cast from and the region map it stands on.
    template <typename F> void EachRoom(F visit) {
        for (const TvxRoomManifest& m : manifests) {
            for (const TvxManifestRoom& room : m.rooms) {
                if (room.uses != 0) {
                    continue;
                }
                const TvxManifestRoom& floors = room.regionsOf != 0 ? *m.FindRoom(room.regionsOf) : room;
                const TvxRoomScene scene(room, floors);
                visit(room, scene, *Regions(floors.number));
            }
        }
    }

    std::vector<TvxRoomManifest> manifests;
    std::vector<TvxRoomItem> built;
};

// The middle of a hot spot's points (its polygons are convex).
KzPoint iMiddle(const KzHotSpot& spot) {
    double x = 0.0;
    double y = 0.0;
    for (int32_t i = 0; i < spot.pointCount; ++i) {
        x += spot.points[i].x;
        y += spot.points[i].y;
    }
    return KzPoint{static_cast<int32_t>(std::lround(x / spot.pointCount)),
                   static_cast<int32_t>(std::lround(y / spot.pointCount))};
}

TEST_F(TvxRoomData, AClickAtAHotSpotsMiddleLandsOnItsGeometryOverARegion) {
    int checked = 0;
    EachRoom([&](const TvxManifestRoom& room, const TvxRoomScene& scene, KzRegionManager& regions) {
        for (const TvxManifestView& v : room.views) {
            const int32_t number = room.number * 10 + v.camera;
            KzRoomView view(game->roomHost, number);
            KzForEach<KzHotSpot>(view.HotSpots()->spots, [&](KzHotSpot* spot) {
                const KzPoint middle = iMiddle(*spot);
                SCOPED_TRACE("view " + std::to_string(number) + ", hot spot " + std::to_string(spot->key));
                EXPECT_EQ(view.HotSpots()->FindAt(middle), spot->key) << "the middle lies on it";
                const int32_t point[2] = {middle.x, middle.y};
                KzVector world;
                view.ScreenToWorldByDepth(world, point);
                // The geometry of the spot's noun in this room.
                bool onIt = false;
                for (const TvxManifestSpot& s : room.spots) {
                    onIt = onIt || (s.noun == spot->key && scene.OnGeometry(s.on, world, kNear));
                }
                EXPECT_TRUE(onIt) << "at " << world.x << ", " << world.y << ", " << world.z;
                // A point at most a unit nearer the camera is in a region
                // whose floor lies at or below it.
                const KzVector toward = v.position.Subtract(world);
                const double flat = std::hypot(toward.x, toward.y);
                int32_t region = -1;
                for (double step = 0.0; step <= kNear && region < 0; step += 0.25) {
                    const KzVector at(world.x + toward.x / flat * step, world.y + toward.y / flat * step,
                                      world.z);
                    region = regions.FindRegion(at, kAgree);
                }
                ASSERT_GE(region, 0) << "no region under " << world.x << ", " << world.y;
                EXPECT_LE(regions.FloorHeight(region, world), world.z + kAgree);
                ++checked;
            });
        }
    });
    EXPECT_GE(checked, 14) << "every test room's hot spots and the yard's";
}

TEST_F(TvxRoomData, WhereAViewShowsAFloorTheDepthAndTheRegionMapAgree) {
    EachRoom([&](const TvxManifestRoom& room, const TvxRoomScene& scene, KzRegionManager& regions) {
        int floorPoints = 0; // some views of a room look over a wall at it
        for (const TvxManifestView& v : room.views) {
            const int32_t number = room.number * 10 + v.camera;
            const TvxViewGeometry geometry(v);
            KzRoomView view(game->roomHost, number);
            for (int32_t c = kSampleStep / 2; c < geometry.Columns(); c += kSampleStep) {
                for (int32_t r = kSampleStep / 2; r < geometry.Rows(); r += kSampleStep) {
                    const double angle = geometry.ColumnAngle(c);
                    const double tangent = geometry.RowTangent(r);
                    const TvxRayHit hit = scene.Cast(v.position, angle, tangent);
                    if (hit.geometry >= 0 || hit.surface < 0 || hit.surface == room.ground) {
                        continue; // geometry, the ground outside the regions, the sky
                    }
                    // Where the ray meets the floor, and the region the map has there.
                    const KzVector met(v.position.x + std::cos(angle) * hit.distance,
                                       v.position.y + std::sin(angle) * hit.distance,
                                       v.position.z + tangent * hit.distance);
                    const int32_t region = regions.FindRegion(met, kAgree);
                    ASSERT_GE(region, 0)
                        << number << ": the floor at " << c << ", " << r << " lies in no region";
                    const int32_t point[2] = {r, c};
                    KzVector world;
                    view.ScreenToWorldByDepth(world, point);
                    // On a ramp a point's height follows its place: the
                    // depth's small error across a steep one is a larger
                    // one in height.
                    const double rise =
                        std::hypot(regions.FloorHeight(region, world.Add(KzVector{0.5, 0.0, 0.0})) -
                                       regions.FloorHeight(region, world.Subtract(KzVector{0.5, 0.0, 0.0})),
                                   regions.FloorHeight(region, world.Add(KzVector{0.0, 0.5, 0.0})) -
                                       regions.FloorHeight(region, world.Subtract(KzVector{0.0, 0.5, 0.0})));
                    ASSERT_NEAR(regions.FloorHeight(region, world), world.z, kAgree * (1.0 + rise))
                        << number << ": column " << c << ", row " << r;
                    ASSERT_NEAR(std::hypot(world.x - met.x, world.y - met.y), 0.0, kAgree)
                        << number << ": column " << c << ", row " << r;
                    ++floorPoints;
                }
            }
        }
        EXPECT_GT(floorPoints, 20) << room.number << " shows its floor";
    });
}

TEST_F(TvxRoomData, TheTwinklesOfTheListedViewsLoad) {
    for (const int32_t number : {2300, 7600}) {
        KzRoomView view(game->roomHost, number);
        EXPECT_FALSE(view.Twinkles().empty()) << number;
    }
}

} // namespace
