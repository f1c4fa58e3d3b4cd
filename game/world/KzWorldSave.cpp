/*
 * Builds three save providers: the world lists, the hero's record and the place of play. Each one
 * bundles a gather step that fills its part of the save image, a check that tests that part
 * without touching the running game, and an apply step that puts it into effect. The apply steps
 * build on each other: the hero is looked up in the lists that the world step commits, and the
 * place step positions the hero found there, so they must run in the order world, hero, place.
 */
#include "game/world/KzWorldSave.h"

#include "game/frame/KzGame.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"

#include <memory>

namespace {

void iGather(void* context, KzSaveImage& image) {
    KzByteWriter out;
    static_cast<KzWorldMgr*>(context)->Save(out);
    image.world = std::move(out.Data());
}

// Reads the lists into a separate set; true when they fit completely.
bool iRead(const KzWorldMgr& world, const KzSaveImage& image, KzWorldMgr::Staged& staged,
           std::string& error) {
    KzByteReader in(image.world.data(), image.world.size());
    if (!world.Read(in, staged, error)) {
        return false;
    }
    // Read can succeed on a prefix of the data, so leftover bytes are refused here as a sign that
    // the section does not match the lists.
    if (in.Remaining() != 0) {
        error = "world lists: bytes after the last room";
        return false;
    }
    return true;
}

bool iCheck(void* context, const KzSaveImage& image, std::string& error) {
    // The staged set is dropped on return, so a check never alters the current lists.
    auto staged = std::make_unique<KzWorldMgr::Staged>();
    return iRead(*static_cast<KzWorldMgr*>(context), image, *staged, error);
}

void iApply(void* context, const KzSaveImage& image) {
    auto* world = static_cast<KzWorldMgr*>(context);
    auto staged = std::make_unique<KzWorldMgr::Staged>();
    std::string error;
    // Reads the image again, since nothing is kept from the check; the current lists are replaced
    // only after a complete read.
    if (iRead(*world, image, *staged, error)) {
        world->Commit(*staged);
    }
}

} // namespace

KzSaveProvider KzWorldSaveProvider(KzWorldMgr* world) {
    return KzSaveProvider{"WRLD", iGather, iCheck, iApply, world};
}

// The hero's record is what the saved game's section holds.
static_assert(KzHeroStats::kRecordSize == KzSaveImage::kHeroStatsSize);

namespace {

// The players' own hero among the world's objects (other players' heroes
// are of another class).
KzHero* iLocalHero() {
    if (gKzWorldMgr == nullptr) {
        return nullptr;
    }
    for (const int32_t room : KzWorldMgr::kRoomNumbers) {
        for (KzListNode* node = gKzWorldMgr->Objects(room).First(); node != nullptr; node = node->Next()) {
            // Takes the first KzHero in room table order. The static_cast relies on the room lists
            // holding nothing but world objects; the dynamic_cast then passes over the other
            // classes.
            if (auto* hero = dynamic_cast<KzHero*>(static_cast<KzWorldObject*>(node))) {
                return hero;
            }
        }
    }
    return nullptr;
}

void iGatherHero(void* context, KzSaveImage& image) {
    const KzHero* hero = static_cast<KzGame*>(context)->hero;
    // An empty record stands for a game without a hero; iCheckHero accepts it and iApplyHero then
    // leaves the stats alone.
    image.heroStats = hero != nullptr ? hero->stats.Record() : std::vector<uint8_t>();
}

bool iCheckHero(void*, const KzSaveImage& image, std::string& error) {
    // The record is tried on a scratch object, so a bad one never reaches the live hero's stats.
    KzHeroStats scratch;
    return image.heroStats.empty() ||
           scratch.TakeRecord(image.heroStats.data(), image.heroStats.size(), error);
}

void iApplyHero(void* context, const KzSaveImage& image) {
    auto* game = static_cast<KzGame*>(context);
    // Committing the world lists replaces the objects, so the hero pointer has to be looked up
    // afresh before anything uses it.
    game->hero = iLocalHero();
    // A loaded hero is this machine's player, so that what it sends to
    // itself reaches it.
    if (game->hero != nullptr && gKzNetMgr != nullptr) {
        game->hero->playerId = gKzNetMgr->ownPlayerId;
        gKzNetMgr->ownHeroId = game->hero->id;
    }
    std::string error;
    if (game->hero != nullptr && !image.heroStats.empty()) {
        game->hero->stats.TakeRecord(image.heroStats.data(), image.heroStats.size(), error);
    }
}

constexpr int32_t kOverlandRoom = 900;
constexpr int32_t kMostView = 255;

void iGatherPlace(void* context, KzSaveImage& image) {
    const auto* game = static_cast<KzGame*>(context);
    KzSavedPlace& place = image.place;
    // Starts from defaults so that nothing from an earlier gather remains when there is no room
    // host or no hero.
    place = KzSavedPlace{};
    if (const KzRoomHost* host = game->roomHost) {
        place.room = host->room;
        place.view = host->view;
    }
    if (const KzHero* hero = game->hero) {
        place.heroPosition = hero->position;
        place.heroHeading = hero->heading;
        place.heroRegion = hero->region;
    }
}

bool iCheckPlace(void*, const KzSaveImage& image, std::string& error) {
    const KzSavedPlace& place = image.place;
    // Room 0 means no room was saved, and 900 has no entry in the room table, so both are let
    // through before the lookup. FindRoomIndex is used because it answers -1 for an unknown
    // number.
    if (place.room != 0 && place.room != kOverlandRoom && KzWorldMgr::FindRoomIndex(place.room) < 0) {
        error = "saved game: room " + std::to_string(place.room) + " is no room of the game";
        return false;
    }
    if (place.view < 0 || place.view > kMostView || place.heroRegion < -1 || place.onOverlandMap < 0 ||
        place.onOverlandMap > 1) {
        error = "saved game: the place of play does not fit";
        return false;
    }
    return true;
}

// The hero stands where he stood, and the room is entered as restored.
void iApplyPlace(void* context, const KzSaveImage& image) {
    auto* game = static_cast<KzGame*>(context);
    const KzSavedPlace& place = image.place;
    if (KzHero* hero = game->hero) {
        hero->position = place.heroPosition;
        hero->heading = place.heroHeading;
        hero->region = place.heroRegion;
        // Clears any entry point still waiting, which would otherwise compete with the restored
        // position.
        hero->pendingEntry = -1;
    }
    // With room 0 the hero's place is still restored but no room change is made.
    if (place.room != 0) {
        KzRoomTarget target{place.room, place.view, -1};
        game->ChangeRoom(&target, 0, 1);
    }
}

} // namespace

KzSaveProvider KzHeroStatsProvider(KzGame* game) {
    return KzSaveProvider{"HERO", iGatherHero, iCheckHero, iApplyHero, game};
}

KzSaveProvider KzPlaceProvider(KzGame* game) {
    return KzSaveProvider{"PLAY", iGatherPlace, iCheckPlace, iApplyPlace, game};
}
