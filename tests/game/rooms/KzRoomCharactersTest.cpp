// Characters and free models a room adds in the running game (the test
// scene module is the start room's): a townsman, a creature and a model made
// through the engine interface stand in the start room, are drawn, are
// clicked on (each with the event kinds of its kind, the nearer of two under
// the cursor winning), the creature chases the hero into a fight, and once
// defeated gives the hero what it holds.
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLootPage.h"
#include "game/world/KzAttack.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemEntry.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/frame/KzMath.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzGolden.h"
#include "tests/game/rooms/KzTestModuleRoom.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTownsman = 62;
constexpr int32_t kCreature = 119;
constexpr int32_t kChestModel = 291; // a stack of coins of the sample models

// The event types each character was asked with, in order, and what the
// room was asked (the test module's log lines).
std::vector<std::string>* gAsked = nullptr;
std::string* gRoomCalls = nullptr;

void iRecordRoom(const char* text) {
    if (gRoomCalls != nullptr && std::strstr(text, "HandleEvent(") != nullptr) {
        *gRoomCalls += text;
    }
}

int32_t iRecordEvent(KzCharacter* character, int32_t type, KzRoomEvent*) {
    if (gAsked != nullptr) {
        gAsked->push_back(std::to_string(character->modelNumber) + ":" + std::to_string(type));
    }
    return 1;
}

class KzRoomCharacters : public KzTestModuleRoom {
protected:
    void SetUp() override {
        KzTestModuleRoom::SetUp();
        services->debugText = iRecordRoom;
        gAsked = &asked;
        gRoomCalls = &roomCalls;
        townsman = services->CreateNpc(kTownsman, "Townsman", 1, iRecordEvent);
        creature = services->CreateMonster(kCreature, "Creature", 2, iRecordEvent);
        ASSERT_NE(townsman, nullptr);
        ASSERT_NE(creature, nullptr);
        // Both in the yard before the camera of the first view, on ground
        // the hero walks.
        Place(townsman, 14.0, 12.0);
        Place(creature, 9.0, 4.0);
        creature->team = 1; // one the hero can fight
        for (int32_t a = 0; a < KzStats::kAttributeCount; ++a) {
            creature->stats.SetAttribute(a, 40);
        }
        creature->stats.Rescale(1.0);
        Frames(3);
    }
    void TearDown() override {
        gAsked = nullptr;
        gRoomCalls = nullptr;
        game.reset();
    }
    static void Place(KzCharacter* character, double x, double y) {
        character->position = KzVector{x, y, 0.0};
        character->heading = -KzMath::halfPi; // facing the camera
        character->region = gKzRegionManager->FindRegion(character->position);
    }
    static KzRect Drawn(KzWorldObject* object) {
        KzSceneModel* model = KzSceneModelOf(object);
        return model != nullptr && model->drawn != 0 ? model->screenRect : KzRect{};
    }
    static KzPoint Middle(const KzRect& r) { return KzPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The types asked since the last call.
    std::vector<std::string> Asked() {
        std::vector<std::string> seen;
        seen.swap(asked);
        return seen;
    }
    // Frames until the hero stands still again (at most a few seconds).
    void WalkOver() {
        for (int i = 0; i < 300 && hero->RunningCommand() >= 0; ++i) {
            Frames(1);
        }
        Frames(2);
    }

    KzNpc* townsman = nullptr;
    KzMonster* creature = nullptr;
    std::vector<std::string> asked;
    std::string roomCalls;
};

TEST_F(KzRoomCharacters, TheyAreDrawnAtTheirModelsAsTheirKindsAreAndWithTheHeroAtItsOwnSize) {
    EXPECT_EQ(townsman->modelNumber, kTownsman);
    EXPECT_EQ(creature->modelNumber, kCreature);
    EXPECT_EQ(hero->scale, 1.0) << "the body's poses carry its size";
    const KzRect a = Drawn(townsman);
    const KzRect b = Drawn(creature);
    EXPECT_GT(a.right, a.left);
    EXPECT_GT(a.bottom, a.top);
    EXPECT_GT(b.right, b.left);
    EXPECT_GT(b.bottom, b.top);
    // The hero and a townsman of the hero's body at the same place stand as
    // high on the screen.
    KzRect heroRect = Drawn(hero);
    ASSERT_GT(heroRect.bottom, heroRect.top);
    auto* twin = services->CreateNpc(hero->modelNumber, "Twin", 0, nullptr);
    ASSERT_NE(twin, nullptr);
    twin->position = hero->position;
    twin->heading = hero->heading;
    Frames(1);
    heroRect = Drawn(hero);
    const KzRect twinRect = Drawn(twin);
    // (The townsman shows every piece of the body; the hero, dressed, hides
    // the helmets over the head.)
    EXPECT_NEAR(twinRect.bottom - twinRect.top, heroRect.bottom - heroRect.top, 5);
    gKzWorldMgr->DeleteObject(twin, 0);
    Frames(2);
    KzExpectGolden(host.display->Frame(), "room-characters-565", PlatPixelFormat::RGB565);
}

TEST_F(KzRoomCharacters, AClickOnEachAsksWithItsKindsAndHandsTheArrivalOn) {
    struct Case {
        const char* name;
        KzCharacter* character;
        int32_t mode;
        std::vector<std::string> asked; // before the hero moves, and on arrival (the reach asked first)
    };
    const Case cases[] = {
        {"look at the townsman", townsman, 0, {"62:1", "62:9"}},
        {"act on the townsman", townsman, 1, {"62:5", "62:19", "62:13"}},
        {"look at the creature", creature, 0, {"119:1", "119:9"}},
        {"attack the creature", creature, 1, {"119:4", "119:19", "119:12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gKzInterfaceMgr->SetMoveMode(c.mode);
        Asked();
        Click(Middle(Drawn(c.character)));
        WalkOver();
        const std::vector<std::string> seen = Asked();
        ASSERT_GE(seen.size(), c.asked.size());
        EXPECT_EQ(std::vector<std::string>(seen.begin(),
                                           seen.begin() + static_cast<std::ptrdiff_t>(c.asked.size())),
                  c.asked);
        creature->SetTarget(nullptr);
        creature->fightState = 0;
    }
}

// A free model is the room's to answer: asked before the hero moves and
// handed the act on arrival.
TEST_F(KzRoomCharacters, AClickOnAFreeModelAsksTheRoom) {
    // The model alone in the yard.
    gKzWorldMgr->DeleteObject(townsman, 0);
    gKzWorldMgr->DeleteObject(creature, 0);
    townsman = nullptr;
    creature = nullptr;
    KzFreeModel* chest = services->CreateFreeModel(kChestModel, 0, 0, 0);
    ASSERT_NE(chest, nullptr);
    chest->position = KzVector{9.0, 12.0, 0.0};
    chest->region = gKzRegionManager->FindRegion(chest->position);
    Frames(2);
    const KzRect drawn = Drawn(chest);
    ASSERT_GT(drawn.right, drawn.left) << "drawn once added";
    gKzInterfaceMgr->SetMoveMode(1);
    roomCalls.clear();
    Click(Middle(drawn));
    EXPECT_EQ(roomCalls, "HandleEvent(5) -> 1;") << (asked.empty() ? "" : asked.front());
    WalkOver();
    EXPECT_NE(roomCalls.find("HandleEvent(13) -> 1;"), std::string::npos) << roomCalls;
    EXPECT_TRUE(asked.empty()) << "no character was asked";
}

TEST_F(KzRoomCharacters, OfTwoUnderTheCursorTheNearerToTheCameraIsChosen) {
    // The creature straight behind the townsman as the camera sees them.
    const KzVector eye = game->roomHost->currentView->Camera().position;
    KzVector away = townsman->position.Subtract(eye);
    away.z = 0.0;
    away = away.Multiply(1.0 / away.Length());
    creature->position = townsman->position.Add(away.Multiply(3.0));
    Frames(2);
    const KzRect near = Drawn(townsman);
    const KzRect far = Drawn(creature);
    const KzRect both{std::max(near.left, far.left), std::max(near.top, far.top),
                      std::min(near.right, far.right), std::min(near.bottom, far.bottom)};
    ASSERT_GT(both.right, both.left) << "the two overlap on the screen";
    ASSERT_GT(both.bottom, both.top);
    gKzInterfaceMgr->SetMoveMode(0);
    Asked();
    Click(Middle(both));
    const std::vector<std::string> seen = Asked();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "62:1");
}

TEST_F(KzRoomCharacters, TheCreatureChasesTheHeroIntoAFight) {
    const double start = creature->DistanceBetween(*hero);
    const int32_t health = hero->stats.GetRaw(KzStats::kHealth);
    creature->SetTarget(hero);
    ASSERT_TRUE(gKzCombatMgr->Running());
    double closest = start;
    for (int i = 0; i < 600 && hero->stats.GetRaw(KzStats::kHealth) == health; ++i) {
        Frames(1);
        closest = std::min(closest, creature->DistanceBetween(*hero));
    }
    EXPECT_LT(closest, start / 2.0) << "it closed in";
    EXPECT_LE(closest, creature->ranges[0] + 0.5) << "to the reach of a blow";
    EXPECT_LT(hero->stats.GetRaw(KzStats::kHealth), health) << "and struck";
}

// A defeated creature holding two items gives both to the hero, on the page
// that lists them; searched again it gives nothing more.
TEST_F(KzRoomCharacters, ADefeatedCreatureIsSearchedOnceForWhatItHolds) {
    // What it holds for a search (the model object's entries, not the
    // combatant's weapons).
    KzOwnedList& held = static_cast<KzModelObject*>(creature)->heldItems;
    held.Append(new KzItemEntry(101110, 1, 0));
    held.Append(new KzItemEntry(101130, 3, 0));
    KzAttackRecord blow;
    blow.kind = kKzAttackWhole;
    blow.attacker = hero;
    DeliverAttack(*creature, blow, 0);
    Frames(30);
    ASSERT_FALSE(creature->IsAlive());
    gKzInterfaceMgr->SetMoveMode(1);
    Click(Middle(Drawn(creature)));
    WalkOver();
    auto* page = dynamic_cast<KzLootPage*>(gKzInterfaceMgr->currentPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rowCount, 2);
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_NE(gKzInventoryMgr->Find(101110, KzInventoryMgr::kHero), nullptr);
    const KzInventoryItem* stones = gKzInventoryMgr->Find(101130, KzInventoryMgr::kHero);
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->count, 3);
    EXPECT_EQ(creature->looted, 1);
    gKzInterfaceMgr->CloseAllPages();
    Click(Middle(Drawn(creature)));
    WalkOver();
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr) << "nothing left to find";
}

} // namespace
