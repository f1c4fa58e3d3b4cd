/*
 * Sets up the docks scenario and gives the tests ways to read the room and to drive it. Reading
 * goes through the room's object list, its saved block, the region map and the page stack, with
 * the hero left out wherever people are looked up or counted. Driving hands events straight to a
 * filter or the room, or starts a script that uses the room's own step callback. That callback is
 * cached in roomStep, and LeaveAndReturn clears it before changing rooms.
 */
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstring>

void KzDocks::SetUp() {
    KzRoomBench::SetUp();
    // Set after the base SetUp; a test can still change the scenario before it enters the room.
    scenario.room = {210, 0, 0};
    scenario.day = 2;
    scenario.timeOfDay = kTen;
}

KzStage210State KzDocks::Block() const {
    KzStage210State block{};
    const std::vector<uint8_t> bytes = RoomState();
    EXPECT_EQ(bytes.size(), sizeof block);
    // A wrong size fails the check above but does not stop the test, so the copy takes the smaller
    // size and whatever is not filled stays zero.
    std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
    return block;
}

KzCharacter* KzDocks::Person(int32_t kind) const {
    KzCharacter* found = nullptr;
    KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
        auto* character = dynamic_cast<KzCharacter*>(object);
        // The walk goes on after a match, so the null test is what keeps the first one.
        if (found == nullptr && character != nullptr && character != game->hero &&
            character->typeCode == kind) {
            found = character;
        }
    });
    return found;
}

int32_t KzDocks::CountOf(int32_t kind) const {
    int32_t count = 0;
    KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
        auto* character = dynamic_cast<KzCharacter*>(object);
        count += character != nullptr && character != game->hero && character->typeCode == kind ? 1 : 0;
    });
    return count;
}

std::vector<int32_t> KzDocks::Kinds() const {
    std::vector<int32_t> kinds;
    KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
        auto* character = dynamic_cast<KzCharacter*>(object);
        if (character != nullptr && character != game->hero) {
            kinds.push_back(character->typeCode);
        }
    });
    return kinds;
}

int32_t KzDocks::PersonEvent(KzCharacter* person, int32_t type, int32_t verb, KzRoomEvent* out) {
    KzRoomEvent event;
    event.character = person;
    event.messageTree = person->GetMessageTree();
    event.noun = static_cast<int16_t>(person->GetMessageNoun());
    event.verb = static_cast<int16_t>(verb);
    event.kind = type;
    event.target = person->position;
    event.distance = KzWeightedDistance(game->hero->position, person->position);
    // A character without a filter answers 1, and the event comes back as it was built.
    const int32_t result = person->notifyHook != nullptr ? person->notifyHook(person, type, &event) : 1;
    if (out != nullptr) {
        *out = event;
    }
    return result;
}

void KzDocks::RegionEvent(int32_t code) {
    Room()->OnObjectEvent(game->hero, code);
}

void KzDocks::Carry(int32_t item) {
    KzInventoryItem* entry = nullptr;
    if (item != 0) {
        // Looks before adding, so carrying the same item twice does not add it again. Item 0
        // leaves entry null, which clears the cursor.
        entry = gKzInventoryMgr->Find(item, KzInventoryMgr::kHero);
        if (entry == nullptr) {
            entry = gKzInventoryMgr->Add(item, 1, KzInventoryMgr::kHero);
        }
    }
    gKzInterfaceMgr->chosenItem = entry;
}

bool KzDocks::Soft(int32_t region) const {
    const KzRegion* r = services->regions->Region(region);
    return r != nullptr && (r->flags & 1u) != 0;
}

KzConversationPage* KzDocks::TopConversation() const {
    const std::vector<KzPage*> pages = Pages();
    // Just the front page counts: a conversation lying under another kind of page gives null.
    return pages.empty() ? nullptr : dynamic_cast<KzConversationPage*>(pages.front());
}

void KzDocks::RunRoomCode(int32_t code, void* target) {
    KzForEach<KzScript>(game->scripts, [&](KzScript* script) {
        // The first script with a callback supplies it. Later calls reuse the cached one, even
        // when no script of the room is running any more.
        if (roomStep == nullptr && script->callback != nullptr) {
            roomStep = script->callback;
        }
    });
    const KzScriptCallback step = roomStep;
    // A failure returns from this helper alone; the calling test carries on.
    ASSERT_NE(step, nullptr) << "no script of the room runs";
    KzScript* script = services->CreateScript(1);
    script->SetCallback(step);
    script->AddAtom(kKzFromStart, 0, code, KzScriptPtr(target), {}, {}, {}, {});
    script->Start();
}

void KzDocks::LeaveAndReturn(int32_t previousRoom) {
    roomStep = nullptr; // the module is loaded again
    KzRoomTarget out{previousRoom, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), previousRoom);
    trace.Take();
    KzRoomTarget back{210, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 210);
}

double KzDocks::FromEntry(int32_t entry) const {
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    if (services->GetEntryPoint(entry, &at, &heading, &region) != 0) {
        // A missing entry point reads as very far away, so a check for nearness fails instead of
        // passing on a zero.
        return 1e9;
    }
    const KzVector d = game->hero->position.Subtract(at);
    // Distance over x and y alone: offsets of 3 and 4 give 5.
    return std::sqrt(d.x * d.x + d.y * d.y);
}
