/*
 * Runs the overland map room: opening and closing its screen, keeping the tokens of parties and
 * vehicles, handing out arenas for encounters, and saving the whole state. EnterFromRoom rebuilds
 * the party's tokens from the room it came from and from the parked vehicles; LeaveToRoom notes
 * the vehicles again before Close drops the tokens. Every message leaves through Deliver, which
 * outside a network game feeds it straight back into OnNetMessage, so solo play follows the same
 * path as a host. Only the host's arena counts decide who gets an arena. A saved block passes
 * iParse as a whole before ReadState changes anything.
 */
#include "game/rooms/overland/KzOverlandMap.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSaveGame.h"
#include "game/net/KzNetMgr.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/world/KzHero.h"
#include "game/world/KzNpc.h"
#include "game/world/KzPlayerCharacter.h"
#include "game/world/KzScript.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>

// Set by KzCreateOverlandMap and null again after KzDestroyOverlandMap; the engine-interface
// functions at the end test it and answer 0 without a map.
KzOverlandMap* gKzOverlandMap = nullptr;

// The map's share of network play: the messages 4096-4100 and players
// leaving. It lives in the network manager's listener list, which deletes
// what is left in it when the manager goes; the map unlinks and deletes it
// first when the map goes before.
class KzOverlandListener final : public KzNetListener {
public:
    explicit KzOverlandListener(KzOverlandMap* map) : map(map) {}
    // The form without a length claims nothing, because OnNetMessage has to compare the length
    // with the type before it reads a field.
    bool OnMessage(int32_t, int32_t, const uint8_t*) override { return false; }
    bool OnMessageOfLength(int32_t sender, int32_t type, const uint8_t* message, int32_t length) override {
        return map->OnNetMessage(sender, type, message, length);
    }
    void PlayerRemoved(KzPlayerCharacter* record) override {
        if (record != nullptr) {
            map->OnPlayerLeft(record->playerId);
        }
    }

private:
    // Borrowed from the map that created this listener; the listener never deletes it.
    KzOverlandMap* map;
};

namespace {

constexpr int32_t kMessageFile = 900;
constexpr int32_t kHotSpots = 9000;
constexpr int32_t kHeroKind = 10;
constexpr int32_t kShipKind = 11;
constexpr int32_t kHarbourKind = 115;
constexpr int32_t kBoatKind = 126;
constexpr int32_t kRiverBoatKind = 127;
constexpr int32_t kMountKind = 128;
constexpr int32_t kPartyCharacterKind = 59;
constexpr int32_t kNameFile = 199;
constexpr int32_t kAmbienceOpen = 14;
constexpr int32_t kAmbienceFlying = 0;
constexpr int32_t kFade = 1000;
// The region whose first point is the mount's parking place.
constexpr int32_t kMountRegion = 57;
// Message lengths, the 4-byte header included.
constexpr int32_t kLength4096 = 12;
// Type, addressed player and room take 4 bytes each, terrain and a zero 2 each: 4 + 4 + 4 + 2 + 2
// = 16. A field added to a writer has to change the length here and the reading in OnNetMessage as
// well.
constexpr int32_t kLength4097 = 16;
// Type and player take 8 bytes and six 16-bit fields take 12. SendToken and SendArrive both write
// this type, so both must fill all six fields.
constexpr int32_t kLength4098 = 20;
constexpr int32_t kLength4099 = 16;
constexpr int32_t kLength4100 = 20;
// Bytes of the two saved tables.
constexpr size_t kPositionBytes = 8 * KzOverlandMap::kPositions;
// One arena entry is written as four 32-bit values, two 16-bit values and one more 32-bit value:
// 16 + 4 + 4 = 24 bytes.
constexpr size_t kArenaBytes = 24 * KzOverlandMap::kArenas;
// Offsets in the saved block.
constexpr size_t kParkedAt = 36;
// One entry more than may be parked, so that the last is empty: a kind of 0 ends the list, and
// iParse refuses a block without that end.
constexpr size_t kParkedEntries = 12;

// One place on the map: its room, the region that positions it, its picture and its message
// number. The table's order is also the order in which the visible flags are saved, so reordering
// it would give old saves the wrong places.
struct iPlace {
    int32_t room, polygon, picture, message;
};
constexpr iPlace kPlaceTable[KzOverlandMap::kPlaces] = {
    {440, 89, 900008, 52}, {470, 83, 900005, 53}, {480, 74, 900004, 54}, {530, 88, 900007, 55},
    {550, 39, 900003, 56}, {580, 81, 900013, 57}, {590, 80, 900014, 58}, {600, 79, 900011, 59},
    {610, 78, 900015, 60}, {620, 82, 900012, 61}, {680, 23, 900017, 62}, {704, 91, 900000, 63},
    {705, 87, 900000, 64}, {720, 84, 900001, 69}, {730, 85, 900002, 70}, {750, 76, 900016, 72},
    {765, 92, 900000, 65}, {766, 86, 900000, 66}, {770, 40, 900010, 67}, {780, 90, 900009, 68},
};

// Lists where the token stands when the party comes out of a room. An entry gives either a region,
// whose middle EntryPoint works out, or plain coordinates with polygon 0.
std::vector<KzRoomMapPosition> iInitialPositions() {
    std::vector<KzRoomMapPosition> p;
    const auto polygon = [&](int16_t room, int16_t id) { p.push_back({room, 0, 0, id}); };
    const auto at = [&](int16_t room, int16_t x, int16_t y) { p.push_back({room, x, y, 0}); };
    polygon(210, 54);
    polygon(390, 77);
    for (const iPlace& place : kPlaceTable) {
        if (place.room == 550) {
            polygon(550, 39);
            // Room 551 has no row of its own in the place table, so it borrows the region of 550;
            // 681 does the same with 680 below.
            polygon(551, 39);
        } else if (place.room == 680) {
            polygon(680, 23);
            polygon(681, 23);
        } else if (place.room == 704) {
            for (int16_t r = 700; r <= 703; ++r) {
                at(r, 1230, 585);
            }
            polygon(704, 91);
        } else if (place.room == 765) {
            for (int16_t r = 760; r <= 762; ++r) {
                at(r, 1230, 585);
            }
            polygon(765, 92);
        } else if (place.room == 770) {
            polygon(767, 50);
            polygon(770, 40);
        } else {
            polygon(static_cast<int16_t>(place.room), static_cast<int16_t>(place.polygon));
        }
    }
    for (const int16_t r : {790, 795, 805, 806}) {
        // Placeholders only: when an encounter sends the party to one of these rooms,
        // SetRoomMapPosition writes the token's real spot over the zeros.
        at(r, 0, 0);
    }
    // Pads the table with entries of room 0. PositionEntry takes the first of them as free and
    // RoomMapPosition stops there, so used entries must stay together at the front.
    p.resize(KzOverlandMap::kPositions);
    return p;
}

// Builds the arenas by class. Each list numbers its state objects upwards from the first, so class
// 1 gives room 700 object 524 and room 703 object 527. The padding has class 0, which ArenaOfRoom
// passes over.
std::vector<KzArenaEntry> iInitialArenas() {
    std::vector<KzArenaEntry> a;
    const auto add = [&](int32_t cls, std::initializer_list<int32_t> rooms, int32_t firstObject) {
        for (const int32_t room : rooms) {
            a.push_back({cls, room, room, firstObject++, 0, 0, 0});
        }
    };
    add(1, {700, 701, 702, 703}, 524);
    add(2, {760, 761, 762}, 556);
    add(3, {795, 805, 806}, 565);
    add(4, {790, 800, 801}, 568);
    a.resize(KzOverlandMap::kArenas);
    return a;
}

// The encounter table: terrain x 6 + night x 3 + class - 1, up to four kinds.
constexpr int16_t kEncounters[18][4] = {
    {74, 89},  {74},     {80},     {96},      {90, 96}, {80},     // '*'
    {86, 92},  {114},    {82},     {83, 91},  {95},     {82},     // '.'
    {97, 102}, {87, 97}, {79, 81}, {94, 102}, {95, 93}, {79, 81}, // other
};

// Without a game the draw is 0, which makes KzRandomRange return its lower bound.
int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->Random(n) : 0;
}

void iAmbience(int32_t kind) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->StartAmbience(kind, kFade, kFade);
    }
}

int32_t iClock() {
    return gKzGame != nullptr ? gKzGame->gameClock : 0;
}

// Packs a heading into 16 bits as thousandths, for example 1.571 as 1571; the receiver divides by
// 1000. Values beyond 32.767 are held at the limit instead of wrapping to the other sign.
int16_t iHeading1000(double heading) {
    return static_cast<int16_t>(std::clamp(std::lround(heading * 1000.0), -32768L, 32767L));
}

} // namespace

KzMapLocation::~KzMapLocation() {
    delete picture;
}

KzOverlandMap::KzOverlandMap() {
    // Remembers whether a network manager existed at this point. The destructor needs it to tell a
    // listener that was never in a manager's list from one that a vanished manager has already
    // deleted.
    listenerLinked = gKzNetMgr != nullptr;
    listener = new KzOverlandListener(this);
    Enter();
}

KzOverlandMap::~KzOverlandMap() {
    regions.Clear();
    picture.Free();
    KzForEach<KzMapLocation>(places, [](KzMapLocation* place) { delete place; });
    ClearTokens();
    delete party;
    delete messages;
    delete hotSpots;
    // A network manager that went first deleted the listener with itself.
    if (!listenerLinked || gKzNetMgr != nullptr) {
        delete listener;
    }
}

int32_t KzOverlandMap::OnCommand(KzElement*) {
    return 0;
}

// Puts the map into its new-game state: no entry room, no parked vehicles, places hidden, both
// tables as first built. The constructor calls it, and it can run again on a living map.
void KzOverlandMap::Enter() {
    shown = 0;
    aboard = 0;
    encounterPending = 0;
    // Regions are loaded once and kept over a second call. They have to be there before
    // BuildPlaces, which looks up each place's region.
    if (regions.Polygons().empty()) {
        try {
            regions.Load("");
        } catch (const Kz::Fatal&) {
            regions.Clear(); // a damaged region file leaves a map without regions
        }
    }
    std::fill(std::begin(lastKeys), std::end(lastKeys), int16_t{0});
    lastSaidTick = 0;
    lightTick = 0;
    enteredFrom = 0;
    partyRoom = 0;
    entryRegion = 0;
    leftHeading = 0.0;
    encounterCountdown = 0;
    encounterClass = 1;
    terrainClass = 0;
    std::fill(std::begin(exponents), std::end(exponents), 1.0);
    BuildPlaces();
    parked.clear();
    // A new game starts from the tables as the land first is.
    positions = iInitialPositions();
    arenas = iInitialArenas();
}

// Drops the old places and builds them anew from the table, hidden and without pictures. The
// pictures are only created by EnterFromRoom, while the map is open.
void KzOverlandMap::BuildPlaces() {
    KzForEach<KzMapLocation>(places, [](KzMapLocation* place) { delete place; });
    for (const iPlace& p : kPlaceTable) {
        auto* place = new KzMapLocation;
        place->pictureNumber = p.picture;
        place->polygon = static_cast<int16_t>(p.polygon);
        place->room = p.room;
        place->message = p.message;
        if (const KzPolygon* polygon = regions.Find(p.polygon);
            polygon != nullptr && polygon->PointCount() > 0) {
            // The picture goes at the region's first point, whereas the token enters at the
            // region's middle. A place without its region keeps the position it was constructed
            // with.
            place->pictureX = polygon->Points()[0].x;
            place->pictureY = polygon->Points()[0].y;
        }
        places.Append(place);
    }
}

KzMapLocation* KzOverlandMap::FindLocation(int32_t room) {
    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        auto* place = static_cast<KzMapLocation*>(node);
        if (place->room == room) {
            return place;
        }
    }
    return nullptr;
}

// Shows or hides a place and switches an open picture to the matching cel. Rooms that have no
// place, such as 390 or 700, are ignored, so a caller may pass any room the party came from.
void KzOverlandMap::SetLocationVisible(int32_t room, int32_t visible) {
    // Two rooms share the place of another: coming from 210 reveals 750, and 551 reveals 550.
    if (room == 210) {
        room = 750;
    } else if (room == 551) {
        room = 550;
    }
    if (KzMapLocation* place = FindLocation(room)) {
        // Kept to 0 or 1, because the value serves as the cel number and iParse refuses any other
        // value in a saved block.
        place->visible = visible != 0 ? 1 : 0;
        if (place->picture != nullptr) {
            place->picture->SetCel(place->visible, 0);
        }
    }
}

// Tokens.

KzMapToken* KzOverlandMap::CreateToken(int32_t kind, int32_t player) {
    // The token gets pointers to the map's own picture and regions, so it must not outlive the
    // map. The list holds it from here on.
    auto* token = new KzMapToken(kind, player, &picture, &regions);
    tokens.Append(token);
    return token;
}

KzMapToken* KzOverlandMap::FindToken(int32_t player, int32_t kind) {
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        auto* token = static_cast<KzMapToken*>(node);
        // Kind 0 matches any kind. The first match in list order wins, so a player with several
        // tokens gets the one created earliest.
        if (token->player == player && (kind == 0 || token->kind == kind)) {
            return token;
        }
    }
    return nullptr;
}

void KzOverlandMap::DeleteToken(KzMapToken* token) {
    if (token == nullptr) {
        return;
    }
    // Nothing keeps pointing at a token that goes.
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        auto* other = static_cast<KzMapToken*>(node);
        if (other->attached == token) {
            other->attached = nullptr;
        }
    }
    // Callers test heroToken for null, so it is cleared here before the token goes.
    if (heroToken == token) {
        heroToken = nullptr;
    }
    delete token;
}

void KzOverlandMap::DeleteTokens(int32_t player, int32_t kind) {
    for (KzListNode* node = tokens.First(); node != nullptr;) {
        // The next node is fetched first, since DeleteToken may free the current one.
        KzListNode* next = node->Next();
        auto* token = static_cast<KzMapToken*>(node);
        if (token->player == player && (kind == 0 || token->kind == kind)) {
            if (next == token) {
                next = token->Next();
            }
            DeleteToken(token);
        }
        node = next;
    }
}

void KzOverlandMap::ClearTokens() {
    KzForEach<KzMapToken>(tokens, [](KzMapToken* token) { delete token; });
    // The hero token was in the list and is gone now. ReadState also relies on the null: it takes
    // the first fitting token only while heroToken is null.
    heroToken = nullptr;
}

// Speech.

void KzOverlandMap::SayMap(int32_t noun, int32_t verb, int32_t condition) {
    if (gKzRoomServices != nullptr && messages != nullptr) {
        gKzRoomServices->Say(messages, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
    }
}

// Says a line unless the very same line was the last one said less than the given seconds ago. The
// clock counts thousandths, so 5 seconds means a gap of 5000. Only one line is remembered: two
// lines said in turn are both repeated without a pause.
void KzOverlandMap::SayOnce(int32_t noun, int32_t verb, int32_t condition, int32_t seconds) {
    const int32_t now = iClock();
    if (lastKeys[0] == noun && lastKeys[1] == verb && lastKeys[2] == condition &&
        now - lastSaidTick < seconds * 1000) {
        return;
    }
    lastKeys[0] = static_cast<int16_t>(noun);
    lastKeys[1] = static_cast<int16_t>(verb);
    lastKeys[2] = static_cast<int16_t>(condition);
    lastSaidTick = now;
    SayMap(noun, verb, condition);
}

// The room map-position table.

KzRoomMapPosition* KzOverlandMap::PositionEntry(int32_t room) {
    // Finds the room's entry or, failing that, the first free one, so that a write either updates
    // or appends. Null means the table is full and the room is not in it.
    for (KzRoomMapPosition& p : positions) {
        if (p.room == room || p.room == 0) {
            return &p;
        }
    }
    return nullptr;
}

void KzOverlandMap::SetRoomMapPosition(int32_t room, int32_t x, int32_t y) {
    // Polygon is written as 0, because EntryPoint would otherwise prefer a region's middle to
    // these coordinates. With a full table the position is dropped.
    if (KzRoomMapPosition* p = PositionEntry(room)) {
        *p = KzRoomMapPosition{static_cast<int16_t>(room), static_cast<int16_t>(x), static_cast<int16_t>(y),
                               0};
    }
}

// Looks a room up without claiming a free entry. Callers here ignore the result and use out, so it
// is filled on failure too: with zeros at the first free entry, or with 100, 100 when the table is
// full.
bool KzOverlandMap::RoomMapPosition(int32_t room, KzRoomMapPosition& out) const {
    for (const KzRoomMapPosition& p : positions) {
        if (p.room == room && room != 0) {
            out = p;
            return true;
        }
        if (p.room == 0) {
            out = KzRoomMapPosition{};
            return false;
        }
    }
    out = KzRoomMapPosition{0, 100, 100, 0};
    return false;
}

// Turns an entry into a map point. The stored coordinates are set first and stay in force if the
// region is unknown or has fewer than three points.
void KzOverlandMap::EntryPoint(const KzRoomMapPosition& entry, int point[2]) {
    point[0] = entry.x;
    point[1] = entry.y;
    if (entry.polygon == 0) {
        return;
    }
    const KzPolygon* polygon = regions.Find(entry.polygon);
    if (polygon == nullptr || polygon->PointCount() < 3) {
        return;
    }
    const auto& p = polygon->Points();
    // Points 0 and 2 are opposite corners of a four-sided region, so halfway between them is its
    // middle: (100, 40) and (160, 80) give (130, 60).
    point[0] = (p[0].x + p[2].x) / 2;
    point[1] = (p[0].y + p[2].y) / 2;
}

// Opening and closing.

void KzOverlandMap::EnterFromRoom(int32_t, int32_t restoring) {
    // The hero is optional throughout this method; without a game the map still opens, with a
    // default rectangle and previous room 0.
    KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    for (const int32_t f : {205, 207, 56}) {
        KzSetMapFlag(f, false);
    }
    if (hero != nullptr) {
        hero->SetArrivalCallback(nullptr, 0);
    }
    KzSetMapFlag(206, false);
    KzSetMapFlag(360, false);

    // The party speaks on the map under its own name.
    delete party;
    // Stays in use when the message file cannot be opened or has no such text.
    std::string name = "Party";
    try {
        KzMessageTree names(kNameFile);
        if (const char* text = names.GetText(29, 4, 1, 1); text != nullptr) {
            name = text;
        }
    } catch (const std::exception&) {
    }
    party = new KzNpc(0, kPartyCharacterKind, name.c_str());

    mapRect = gKzGame != nullptr ? gKzGame->viewRect : KzRect{0, 0, 640, 416};
    const int rect[4] = {mapRect.left, mapRect.top, mapRect.right, mapRect.bottom};
    picture.Load("", gKzGame != nullptr ? &gKzGame->surface : nullptr, rect);
    BuildLitArea();
    RefreshLight();
    lightTick = 0;

    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        auto* place = static_cast<KzMapLocation*>(node);
        delete place->picture;
        // Cleared before the new picture is made, so that an exception from the constructor cannot
        // leave the deleted pointer behind.
        place->picture = nullptr;
        try {
            place->picture = new KzGraphic(place->pictureNumber);
            place->picture->SetCel(place->visible != 0 ? 1 : 0, 0);
        } catch (const std::exception&) {
            place->picture = nullptr; // a place without its picture is still a place
        }
    }
    // The first encounter countdown starts at 30 plus a random part, so it is never 0 on arrival.
    encounterCountdown = 30 + iRandom(30);
    delete messages;
    // Set to null before loading for the same reason as the pictures. SayMap then stays silent if
    // the file is unusable.
    messages = nullptr;
    delete hotSpots;
    hotSpots = nullptr;
    try {
        messages = new KzMessageTree(kMessageFile);
    } catch (const std::exception&) {
        messages = nullptr;
    }
    try {
        hotSpots = new KzHotSpotList(kHotSpots);
    } catch (const std::exception&) {
        hotSpots = nullptr;
    }
    // These three places follow game flags at each opening, so a flag changed in another room
    // shows up here and overrides the stored visibility.
    SetLocationVisible(770, KzMapFlag(146));
    SetLocationVisible(780, KzMapFlag(238));
    SetLocationVisible(680, KzMapFlag(467));

    // When a saved game is restored, the tokens already in the list are kept and only the ambience
    // is started. Building them from the previous room would discard the loaded positions.
    if (restoring != 0) {
        iAmbience(KzMapFlag(40) ? kAmbienceFlying : kAmbienceOpen);
    } else {
        if (!KzMapFlag(226)) {
            iAmbience(kAmbienceOpen);
        }
        const int32_t from = gKzGame != nullptr ? gKzGame->previousRoom : 0;
        enteredFrom = from;
        // An unknown room leaves the entry zeroed, and the token then starts at 0, 0 with
        // entryRegion 0.
        KzRoomMapPosition entry;
        RoomMapPosition(from, entry);
        int at[2] = {0, 0};
        EntryPoint(entry, at);
        entryRegion = entry.polygon;
        SetLocationVisible(from, 1);

        // Clears out this player's tokens, vehicles included, before they are rebuilt from the
        // parked list; otherwise each visit would add another set. Other players' tokens are left
        // alone.
        DeleteTokens(OwnPlayer(), 0);
        heroToken = CreateToken(kHeroKind, OwnPlayer());
        heroToken->occupied = 1;
        heroToken->steered = 1;
        heroToken->SetPosition(at);
        heroToken->Stop();
        // The heading with which the party last left the map, noted by LeaveToRoom; 0 in a new
        // game.
        heroToken->SetHeading(leftHeading);
        heroToken->width = heroToken->height = 16;
        for (const Parked& p : parked) {
            KzMapToken* token = CreateToken(p.kind, OwnPlayer());
            token->SetPosition(p.x, p.y);
            token->SetHeading(p.heading);
        }
        partyRoom = static_cast<int16_t>(kRoom);

        // This has to come before the hero token may turn into a river boat below, or the hero
        // token would be deleted with the parked ones.
        if (from == 210 || from == 390 || from == 750) {
            DeleteTokens(OwnPlayer(), kRiverBoatKind);
        }
        if (from == 750) {
            heroToken->SetPosition(heroToken->x - 30.0, heroToken->y - 8.0);
            heroToken->FacePoint(static_cast<int>(heroToken->x) - 30, static_cast<int>(heroToken->y) - 10);
        }
        // Room 210 is where the party may come out on a vehicle. Each flag tested here picks one:
        // 71 the river boat, 427 the boat, 226 the ship, and 40 or a first time with 41 the mount.
        if (from == 210) {
            if (KzMapFlag(71)) {
                SetHeroTokenKind(kRiverBoatKind);
                heroToken->FindFreeSpot();
                KzSetMapFlag(281, false);
            }
            if (KzMapFlag(427)) {
                SetHeroTokenKind(kBoatKind);
                heroToken->FindFreeSpot();
            }
            if (KzMapFlag(226)) {
                // The party sails as two tokens: the hero token becomes the ship, and a harbour
                // token with the same place and heading is attached to it. Input is blocked for
                // the journey that starts here.
                heroToken->SetKind(kShipKind);
                KzMapToken* ship = CreateToken(kHarbourKind, OwnPlayer());
                ship->SetPosition(heroToken->x, heroToken->y);
                ship->SetHeading(heroToken->heading);
                heroToken->attached = ship;
                heroToken->StartJourney(55, 0, 1);
                if (hero != nullptr) {
                    hero->BlockInput();
                }
            }
            // Flag 271 records that the mount has been given once. With 41 set and 271 clear the
            // party gets it here; afterwards only flag 40, which LeaveToRoom clears, puts it back
            // on the mount.
            if ((KzMapFlag(41) && !KzMapFlag(271)) || KzMapFlag(40)) {
                KzSetMapFlag(271, true);
                KzSetMapFlag(40, true);
                SetHeroTokenKind(kMountKind);
                heroToken->MoveTo(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y));
            }
        }
        if (from == 440) {
            heroToken->FindFreeSpot();
        }
    }
    // Sent after the token has its final kind, position and heading, since the message carries all
    // of them. On the host it also gives up the party's place in the arena it came from.
    SendToken(kTokenArrives, kRoom, gKzGame != nullptr ? gKzGame->previousRoom : 0);
    shown = 1;
    if (heroToken != nullptr) {
        picture.CenterOn(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y));
    }
}

// Takes the party off the map into a room. Whatever has to survive is noted first: the heading,
// the parked vehicles and the flag for flying. Close then destroys the tokens, and the flags are
// cleared last.
void KzOverlandMap::LeaveToRoom(int32_t room) {
    // Tells later arrivals where this party is: the answer to message 4098 reports partyRoom, and
    // an arena there still gets an answer with the map closed.
    partyRoom = static_cast<int16_t>(room);
    SendArrive(kRoom, room);
    delete party;
    party = nullptr;
    picture.Free();
    if (heroToken != nullptr) {
        leftHeading = heroToken->heading;
    }
    parked.clear();
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        const auto* token = static_cast<KzMapToken*>(node);
        // The ship's harbour token goes with the ship; the table holds 11.
        if (token == heroToken || !KzMapToken::IsVehicleKind(token->kind) || token->kind == kHarbourKind) {
            continue;
        }
        if (static_cast<int32_t>(parked.size()) < kMostParked) {
            parked.push_back({OwnPlayer(), token->kind, token->x, token->y, token->heading});
        }
    }
    // A party that leaves while flying finds its mount at the parking place next time, not where
    // it got off. If the region is missing, the mount is put at 0, 0. Flag 40 must still be set
    // here.
    if (KzMapFlag(40) && static_cast<int32_t>(parked.size()) < kMostParked) {
        const KzPolygon* polygon = regions.Find(kMountRegion);
        const double px = polygon != nullptr && polygon->PointCount() > 0 ? polygon->Points()[0].x : 0.0;
        const double py = polygon != nullptr && polygon->PointCount() > 0 ? polygon->Points()[0].y : 0.0;
        parked.push_back({OwnPlayer(), kMountKind, px, py, 0.0});
    }
    aboard = 0;
    Close();
    for (const int32_t f : {427, 71, 226, 40}) {
        KzSetMapFlag(f, false);
    }
}

void KzOverlandMap::Close() {
    // Like a room host, the map takes its running scripts (speech) with it.
    if (shown != 0 && gKzGame != nullptr) {
        KzDeleteScripts(gKzGame->scripts);
    }
    delete party;
    party = nullptr;
    picture.Free();
    ClearTokens();
    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        auto* place = static_cast<KzMapLocation*>(node);
        delete place->picture;
        place->picture = nullptr;
    }
    delete messages;
    messages = nullptr;
    delete hotSpots;
    hotSpots = nullptr;
    shown = 0;
}

// Encounters.

int32_t KzRandomRange(int32_t a, int32_t b) {
    // Draws from a up to but not including b. The choice of a free arena uses the result as an
    // index with the list's size as b, so it depends on b never coming up.
    return a + iRandom(b - a);
}

// Draws what the party meets and packs it into one number: the kind in the low 7 bits and a second
// number, between bounds set by room and difficulty, above them.
int32_t KzPickOverlandEncounter(int32_t room, int32_t terrain, int32_t arenaClass, double timeOfDay,
                                int32_t difficulty, bool flag36) {
    const int32_t t = std::clamp(terrain, 0, 2);
    // Arenas have classes 1 to 4 but the table has three columns, so class 4 uses the third.
    const int32_t c = std::clamp(arenaClass, 1, 3);
    const int32_t night = timeOfDay > 72000.0 || timeOfDay < 16200.0 ? 1 : 0;
    // For terrain 1 at night and class 2 the index is 6 + 3 + 1 = 10, the entry {95}.
    const int16_t* entry = kEncounters[t * 6 + night * 3 + c - 1];
    int32_t kind = 0;
    // Every entry holds a kind first, so the draw ends.
    for (int guard = 0; kind == 0 && guard < 64; ++guard) {
        // Only the first two kinds of an entry are drawn. An entry with one kind has 0 in second
        // place, and hitting that means drawing again.
        kind = entry[KzRandomRange(0, 2)];
    }
    if (kind == 0) {
        kind = entry[0];
    }
    // The bounds for a room outside the groups below; each group raises them for its own rooms.
    int32_t low = 1, high = 3;
    if (room == 790 || room == 795 || room == 800 || room == 801 || room == 805 || room == 806) {
        if (kind == 79 && flag36) {
            kind = 81;
        }
        low = 3;
        high = kind == 81 ? 3 : 7;
    } else if (room >= 760 && room <= 767) {
        low = 3;
        high = 6;
    } else if (room >= 700 && room <= 705) {
        low = 3;
        high = 5;
    }
    // Easier settings lower both bounds: by 2 below 34, by 1 from 34 to 69, not at all from 70. In
    // room 765 at difficulty 50 the bounds 3 and 6 become 2 and 5, so the draw gives 2, 3 or 4.
    const int32_t lower = difficulty < 34 ? 2 : difficulty < 70 ? 1 : 0;
    // The lower bound never falls below 1 and the upper never below the lower, so the width of the
    // draw is not negative.
    low = std::max(1, low - lower);
    high = std::max(low, high - lower);
    // The shift binds tighter than the or: kind 74 with number 2 gives 74 + 256 = 330. Kinds have
    // to stay below 128 for this.
    return kind | KzRandomRange(low, high) << 7;
}

int32_t KzOverlandMap::PickEncounter(int32_t room, int32_t terrain, int32_t arenaClass) {
    // Without a game state the draw assumes daytime and a difficulty of 50.
    const GameStateBlock* s = KzMapGameState();
    return KzPickOverlandEncounter(room, terrain, arenaClass, s != nullptr ? s->timeOfDay : 43200.0,
                                   s != nullptr ? s->difficulty : 50, KzMapFlag(36));
}

// Network.

int32_t KzOverlandMap::OwnPlayer() const {
    return gKzNetMgr != nullptr ? gKzNetMgr->ownPlayerId : 0;
}

bool KzOverlandMap::ThisPlayer(int32_t player) const {
    return player == OwnPlayer();
}

bool KzOverlandMap::IsHost() const {
    // A solo game is its own host, which is what lets it grant its own encounter requests.
    return !KzNetworkGame() || gKzNetMgr->isHost != 0;
}

int32_t KzOverlandMap::HostPlayer() const {
    return KzNetworkGame() ? gKzNetMgr->hostPlayerId : OwnPlayer();
}

// Sends a message, or outside a network game hands it directly to this machine's own handler. That
// call is synchronous: a solo encounter request has already been answered, and the room change
// asked for, when it returns.
void KzOverlandMap::Deliver(int32_t to, int32_t type, std::vector<uint8_t>& message) {
    if (KzNetworkGame()) {
        gKzNetMgr->Send(to, type, 1, message.data(), static_cast<int32_t>(message.size()));
        return;
    }
    // In solo play a message for any other player has no receiver and is dropped.
    if (to == OwnPlayer() || to == KzNetMgr::kToAll || to == KzNetMgr::kToHost) {
        OnNetMessage(OwnPlayer(), type, message.data(), static_cast<int32_t>(message.size()));
    }
}

// Reports the hero token in full. Without one, the kind and the rest go out as 0, but the host can
// still count the change of room.
void KzOverlandMap::SendToken(int32_t type, int32_t room, int32_t previous) {
    KzByteWriter out;
    out.I32(type);
    out.I32(OwnPlayer());
    out.I16(static_cast<int16_t>(room));
    out.I16(static_cast<int16_t>(previous));
    const KzMapToken* token = heroToken;
    out.I16(token != nullptr ? token->kind : 0);
    out.I16(token != nullptr ? static_cast<int16_t>(token->x) : 0);
    out.I16(token != nullptr ? static_cast<int16_t>(token->y) : 0);
    out.I16(token != nullptr ? iHeading1000(token->heading) : 0);
    Deliver(KzNetMgr::kToAll, type, out.Data());
}

void KzOverlandMap::SendMoves() {
    KzByteWriter out;
    out.I32(kTokenMoves);
    out.I32(OwnPlayer());
    out.I16(0);
    // Needs a hero token: unlike SendToken, this does not test for null. Fractions of the position
    // are cut off, as others only show it.
    out.I16(static_cast<int16_t>(heroToken->x));
    out.I16(static_cast<int16_t>(heroToken->y));
    out.I16(iHeading1000(heroToken->heading));
    Deliver(KzNetMgr::kToAll, kTokenMoves, out.Data());
}

int32_t KzOverlandMap::SendEncounterRequest(int32_t terrain, int32_t arenaClass) {
    // Cleared before the request goes out, since the answer can come back within Deliver.
    encounterPending = 0;
    KzByteWriter out;
    out.I32(kEncounterRequest);
    out.I32(OwnPlayer());
    out.I16(static_cast<int16_t>(arenaClass));
    out.I16(static_cast<int16_t>(terrain));
    Deliver(KzNetMgr::kToHost, kEncounterRequest, out.Data());
    return 0;
}

// Announces a change of room without token data. That suits leaving the map, as receivers use kind
// and position only for arrivals on the map itself.
int32_t KzOverlandMap::SendArrive(int32_t previous, int32_t room) {
    KzByteWriter out;
    out.I32(kTokenArrives);
    out.I32(OwnPlayer());
    out.I16(static_cast<int16_t>(room));
    out.I16(static_cast<int16_t>(previous));
    for (int i = 0; i < 4; ++i) {
        out.I16(0);
    }
    Deliver(KzNetMgr::kToAll, kTokenArrives, out.Data());
    return 0;
}

KzArenaEntry* KzOverlandMap::ArenaOfRoom(int32_t room) {
    for (KzArenaEntry& a : arenas) {
        // Class 0 marks padding, so a room number of 0 cannot match an unused entry.
        if (a.arenaClass != 0 && a.room == room) {
            return &a;
        }
    }
    return nullptr;
}

// Checks and carries out one map message. False means the message is not the map's; true means it
// was taken, which includes messages dropped as short, malformed or from the wrong sender.
bool KzOverlandMap::OnNetMessage(int32_t sender, int32_t type, const uint8_t* message, int32_t length) {
    if (type < kEncounterRequest || type > kTokenAnswer || message == nullptr) {
        return false;
    }
    // Only players of the running game, or this machine outside one.
    if (KzNetworkGame() ? gKzNetMgr->FindPlayer(sender) == nullptr : sender != OwnPlayer()) {
        return false;
    }
    // Indexed by type minus 4096, so the order must follow the message numbers. The range test
    // above keeps the index inside the table.
    static constexpr int32_t kLengths[] = {kLength4096, kLength4097, kLength4098, kLength4099, kLength4100};
    if (length < kLengths[type - kEncounterRequest]) {
        return true; // ours, but short: dropped
    }
    KzByteReader in(message, static_cast<size_t>(length));
    in.Skip(4);
    const int32_t player = in.I32();
    // A sender may get its own broadcast back. The host still counts it, but the drawing parts
    // skip it, or the party would get a second token.
    const bool fromOther = sender != OwnPlayer();

    switch (type) {
    case kEncounterRequest: {
        const int32_t cls = in.I16();
        const int32_t terrain = in.I16();
        // Only the host grants arenas, and a player can ask only for itself: the player named in
        // the message must be the sender.
        if (!IsHost() || cls < 1 || cls > 4 || terrain < 0 || terrain > 2 || player != sender) {
            return true;
        }
        std::vector<KzArenaEntry*> free;
        for (KzArenaEntry& a : arenas) {
            if (a.arenaClass == cls && a.players == 0) {
                free.push_back(&a);
            }
        }
        if (free.empty()) {
            return true; // no arena: no encounter
        }
        KzArenaEntry* chosen = free[static_cast<size_t>(KzRandomRange(0, static_cast<int32_t>(free.size())))];
        // The arena is taken at once, before the player gets there, so a second request in the
        // meantime cannot draw it too. The arrival then must not count again, hence reservedBy.
        chosen->players = 1;
        chosen->reservedBy = player;
        KzByteWriter out;
        out.I32(kEncounterArena);
        out.I32(player);
        out.I32(chosen->room);
        out.I16(static_cast<int16_t>(terrain));
        out.I16(0);
        Deliver(player, kEncounterArena, out.Data());
        return true;
    }
    case kEncounterArena: {
        const int32_t room = in.I32();
        const int32_t terrain = in.I16();
        // Only the host sends the party into an arena, and only its own.
        if (sender != HostPlayer() || !ThisPlayer(player) || terrain < 0 || terrain > 2) {
            return true;
        }
        const KzArenaEntry* arena = ArenaOfRoom(room);
        if (arena == nullptr || KzWorldMgr::FindRoomIndex(room) < 0) {
            return true;
        }
        if (heroToken != nullptr) {
            // Stores the token's spot under the arena's room, so that EnterFromRoom finds it as
            // the way back. It must be read now, because leaving the map deletes the hero token.
            SetRoomMapPosition(room, static_cast<int32_t>(heroToken->x), static_cast<int32_t>(heroToken->y));
        }
        if (gKzRoomServices != nullptr) {
            const KzRoomTarget target{room, 0, 0};
            gKzRoomServices->RequestRoomChange(&target, 0);
        }
        if (gKzWorldMgr != nullptr) {
            auto* state = dynamic_cast<KzStateObject*>(gKzWorldMgr->FindObject(room, arena->stateObject));
            if (state != nullptr) {
                // The packed encounter goes into the arena's state object; if the room has no such
                // object, the party goes there without one being set.
                state->SetValue(PickEncounter(room, terrain, arena->arenaClass));
            }
        }
        return true;
    }
    case kTokenArrives: {
        const int32_t room = in.I16();
        const int32_t previous = in.I16();
        const int32_t kind = in.I16();
        const int32_t x = in.I16();
        const int32_t y = in.I16();
        const double heading = in.I16() / 1000.0;
        if (player != sender) {
            return true;
        }
        if (IsHost()) {
            // The player who reserved the arena is in the count already. Example: P reserves (1)
            // and arrives (still 1), Q joins (2), Q leaves (1), P leaves (0), and the reservation
            // is lifted.
            if (KzArenaEntry* a = ArenaOfRoom(room); a != nullptr && a->reservedBy != player) {
                ++a->players;
            }
            if (KzArenaEntry* a = ArenaOfRoom(previous); a != nullptr) {
                // Held at 0, so an extra departure cannot make the count negative; iParse would
                // refuse such an entry in a saved game.
                a->players = static_cast<int16_t>(std::max(0, a->players - 1));
                if (a->players == 0) {
                    a->reservedBy = 0;
                }
            }
        }
        if (!fromOther) {
            return true;
        }
        if (room != kRoom) {
            // A player in an arena keeps the token, marked with that room, because the party is
            // still out on the land. Going to any other room removes it.
            if (ArenaOfRoom(room) != nullptr) {
                if (KzMapToken* token = FindToken(player, 0)) {
                    token->room = room;
                }
            } else {
                DeleteTokens(player, 0);
            }
            return true;
        }
        // A player arrives: answer with where this party stands.
        const bool inArena = ArenaOfRoom(partyRoom) != nullptr;
        if ((shown != 0 && heroToken != nullptr) || inArena) {
            KzByteWriter out;
            out.I32(kTokenAnswer);
            out.I32(OwnPlayer());
            out.I16(partyRoom);
            KzRoomMapPosition at;
            // While this party is in an arena it has no token; the spot stored when the encounter
            // began stands in for it, with heading 0.
            RoomMapPosition(partyRoom, at);
            const bool onMap = shown != 0 && heroToken != nullptr;
            out.I16(heroToken != nullptr ? heroToken->kind : static_cast<int16_t>(kHeroKind));
            out.I16(1);
            out.I16(onMap ? static_cast<int16_t>(heroToken->x) : at.x);
            out.I16(onMap ? static_cast<int16_t>(heroToken->y) : at.y);
            out.I16(onMap ? iHeading1000(heroToken->heading) : 0);
            Deliver(player, kTokenAnswer, out.Data());
        }
        // A kind unknown to KzMapToken shows nothing, though the player has been answered by then.
        if (shown != 0 && KzMapToken::FindKind(kind) != nullptr) {
            ShowOtherToken(player, kind, x, y, heading, kRoom, previous != room ? 1 : 0);
        }
        return true;
    }
    case kTokenMoves: {
        in.I16();
        const int32_t x = in.I16();
        const int32_t y = in.I16();
        const double heading = in.I16() / 1000.0;
        if (shown == 0 || !fromOther || player != sender) {
            return true;
        }
        // Moves only a token that exists. A player not shown yet appears through an arrival or an
        // answer, as this message carries no kind.
        if (KzMapToken* token = FindToken(player, 0)) {
            token->SetHeading(heading);
            token->SetPosition(x, y);
        }
        return true;
    }
    case kTokenAnswer: {
        const int32_t room = in.I16();
        const int32_t kind = in.I16();
        const int32_t occupied = in.I16();
        const int32_t x = in.I16();
        const int32_t y = in.I16();
        const double heading = in.I16() / 1000.0;
        if (shown == 0 || !fromOther || player != sender || KzMapToken::FindKind(kind) == nullptr) {
            return true;
        }
        ShowOtherToken(player, kind, x, y, heading, room, occupied != 0 ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

void KzOverlandMap::ShowOtherToken(int32_t player, int32_t kind, int32_t x, int32_t y, double heading,
                                   int32_t room, int32_t occupied) {
    // Reuses the player's token if there is one, so repeated arrivals and answers do not pile up
    // tokens.
    KzMapToken* token = FindToken(player, 0);
    if (token == nullptr) {
        token = CreateToken(kind, player);
    }
    token->SetKind(kind);
    token->SetPosition(x, y);
    // Ends any movement under way, so the token stays at the reported position.
    token->Stop();
    token->room = room;
    token->occupied = occupied;
    token->SetHeading(heading);
}

KzListNode* KzOverlandMap::NetListener() {
    return listener;
}

// Removes a departed player. The host first uses the room marked on the token to take the player
// out of an arena's count, so the token must be deleted last.
void KzOverlandMap::OnPlayerLeft(int32_t player) {
    if (IsHost()) {
        if (const KzMapToken* token = FindToken(player, 0)) {
            if (KzArenaEntry* a = ArenaOfRoom(token->room)) {
                a->players = static_cast<int16_t>(std::max(0, a->players - 1));
            }
        }
    }
    DeleteTokens(player, 0);
}

// Saved state.

namespace {

// What a saved block holds, read and checked before anything changes.
struct iParsed {
    uint8_t block[KzOverlandMap::kBlockSize] = {};
    std::vector<uint8_t> visible;
    std::vector<std::vector<uint8_t>> tokens;
    std::vector<KzRoomMapPosition> positions;
    std::vector<KzArenaEntry> arenas;
};

bool iFail(std::string& error, const std::string& why) {
    error = "overland map state: " + why;
    return false;
}

// Reads a whole saved state into out and checks it on the way. On failure error says why and the
// map has not been touched, since only copies are filled.
bool iParse(const uint8_t* data, size_t size, iParsed& out, std::string& error) {
    KzByteReader in(data, size);
    if (!in.Has(KzOverlandMap::kBlockSize)) {
        return iFail(error, "shorter than its state block");
    }
    in.Bytes(out.block, KzOverlandMap::kBlockSize);
    KzByteReader block(out.block, KzOverlandMap::kBlockSize);
    block.Skip(kParkedAt);
    bool ended = false;
    for (size_t i = 0; i < kParkedEntries; ++i) {
        block.I32();
        const int32_t kind = block.I32();
        const double x = block.F64(), y = block.F64(), h = block.F64();
        // The first entry with kind 0 ends the list, and whatever follows it in the block is not
        // looked at.
        if (kind == 0) {
            ended = true;
            break;
        }
        if (!KzMapToken::IsVehicleKind(kind) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(h) ||
            std::fabs(x) > 32767.0 || std::fabs(y) > 32767.0) {
            return iFail(error, "parked token " + std::to_string(i) + " does not fit");
        }
    }
    if (!ended) {
        return iFail(error, "the parked tokens have no end");
    }
    out.visible.resize(KzOverlandMap::kPlaces);
    for (uint8_t& v : out.visible) {
        const int16_t value = in.I16();
        if (value < 0 || value > 1) {
            return iFail(error, "a place's visible flag is neither 0 nor 1");
        }
        v = static_cast<uint8_t>(value);
    }
    const int16_t count = in.I16();
    // Also catches data that ran out while the visible flags were read. The size test comes before
    // the loop, so a false count cannot cause large allocations.
    if (!in.Ok() || count < 0 || static_cast<size_t>(count) * KzMapToken::kSaveSize > in.Remaining()) {
        return iFail(error, "the token count " + std::to_string(count) + " does not fit");
    }
    for (int16_t i = 0; i < count; ++i) {
        std::vector<uint8_t> bytes(KzMapToken::kSaveSize);
        in.Bytes(bytes.data(), bytes.size());
        KzByteReader check(bytes.data(), bytes.size());
        // A throwaway token tries out the block, as only its own Load can tell whether it fits.
        // ReadState later loads the kept bytes into real tokens.
        KzMapToken probe(10, 0, nullptr, nullptr);
        if (!probe.Load(check)) {
            return iFail(error, "token " + std::to_string(i) + "'s block does not fit");
        }
        out.tokens.push_back(std::move(bytes));
    }
    // The two tables have a fixed size and end the data, so leftover or missing bytes both mean a
    // wrong layout.
    if (in.Remaining() != kPositionBytes + kArenaBytes) {
        return iFail(error, "the tables after the tokens have " + std::to_string(in.Remaining()) +
                                " bytes, not " + std::to_string(kPositionBytes + kArenaBytes));
    }
    for (int i = 0; i < KzOverlandMap::kPositions; ++i) {
        KzRoomMapPosition p;
        p.room = in.I16();
        p.x = in.I16();
        p.y = in.I16();
        p.polygon = in.I16();
        out.positions.push_back(p);
    }
    for (int i = 0; i < KzOverlandMap::kArenas; ++i) {
        KzArenaEntry a;
        a.arenaClass = in.I32();
        a.room = in.I32();
        a.room2 = in.I32();
        a.stateObject = in.I32();
        a.players = in.I16();
        a.unused = in.I16();
        a.reservedBy = in.I32();
        // Used entries must name a room the world knows, because a granted encounter sends the
        // party there. Padding with class 0 is free of that rule.
        if (a.arenaClass < 0 || a.arenaClass > 4 || a.players < 0 ||
            (a.arenaClass != 0 && KzWorldMgr::FindRoomIndex(a.room) < 0)) {
            return iFail(error, "arena entry " + std::to_string(i) + " does not fit");
        }
        out.arenas.push_back(a);
    }
    return true;
}

} // namespace

bool KzOverlandMap::CheckState(const uint8_t* data, size_t size, std::string& error) {
    iParsed parsed;
    return iParse(data, size, parsed, error);
}

// One entry for three tasks: mode 1 reports the size, 2 writes into buffer, 3 reads from it. The
// size, when asked for, is given in each mode. Mode 2 without a buffer succeeds without writing;
// mode 3 without one fails.
bool KzOverlandMap::SaveState(int32_t mode, std::vector<uint8_t>* buffer, int32_t* size) {
    int32_t count = 0;
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        ++count;
    }
    // Must match what mode 2 writes: the fixed block, 20 flags of 2 bytes, the 2-byte token count,
    // the tokens and the two tables.
    const size_t total = kBlockSize + 2 * kPlaces + 2 + static_cast<size_t>(count) * KzMapToken::kSaveSize +
                         kPositionBytes + kArenaBytes;
    if (size != nullptr) {
        *size = static_cast<int32_t>(total);
    }
    if (mode == 1) {
        return true;
    }
    if (mode == 3) {
        std::string error;
        return buffer != nullptr && ReadState(buffer->data(), buffer->size(), error);
    }
    if (mode != 2 || buffer == nullptr) {
        return mode == 2;
    }
    KzByteWriter out;
    // From here to leftHeading the fixed block is written. The fields before the parked list add
    // up to 36 bytes, the offset kParkedAt that iParse skips to; the zeros fill places that
    // ReadState skips.
    out.I32(0);
    for (const int16_t k : lastKeys) {
        out.I16(k);
    }
    out.I16(0);
    out.I32(lastSaidTick);
    out.I32(0);
    out.U8(aboard);
    out.Bytes("\0\0\0", 3);
    out.I32(enteredFrom);
    out.I16(partyRoom);
    out.Bytes("\0\0\0\0\0\0", 6);
    for (size_t i = 0; i < kParkedEntries; ++i) {
        // Entries beyond the parked vehicles are written empty, which supplies the closing kind of
        // 0.
        const Parked p = i < parked.size() ? parked[i] : Parked{};
        out.I32(p.player);
        out.I32(p.kind);
        out.F64(p.x);
        out.F64(p.y);
        out.F64(p.heading);
    }
    out.I32(0);
    out.I16(entryRegion);
    out.I16(0);
    out.F64(leftHeading);
    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        out.I16(static_cast<KzMapLocation*>(node)->visible);
    }
    out.I16(static_cast<int16_t>(count));
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        static_cast<KzMapToken*>(node)->Save(out);
    }
    for (const KzRoomMapPosition& p : positions) {
        out.I16(p.room);
        out.I16(p.x);
        out.I16(p.y);
        out.I16(p.polygon);
    }
    for (const KzArenaEntry& a : arenas) {
        out.I32(a.arenaClass);
        out.I32(a.room);
        out.I32(a.room2);
        out.I32(a.stateObject);
        out.I16(a.players);
        out.I16(a.unused);
        out.I32(a.reservedBy);
    }
    *buffer = std::move(out.Data());
    return true;
}

// Replaces the map's state with a saved one. Parsing comes first, so a refused block returns false
// with the old state whole.
bool KzOverlandMap::ReadState(const uint8_t* data, size_t size, std::string& error) {
    iParsed parsed;
    if (!iParse(data, size, parsed, error)) {
        return false;
    }
    KzByteReader block(parsed.block, kBlockSize);
    block.Skip(4);
    for (int16_t& k : lastKeys) {
        k = block.I16();
    }
    block.Skip(2);
    lastSaidTick = block.I32();
    block.Skip(4);
    aboard = block.U8() != 0 ? 1 : 0;
    block.Skip(3);
    enteredFrom = block.I32();
    partyRoom = block.I16();
    block.Skip(6);
    parked.clear();
    for (size_t i = 0; i < kParkedEntries; ++i) {
        Parked p;
        p.player = block.I32();
        p.kind = block.I32();
        p.x = block.F64();
        p.y = block.F64();
        p.heading = block.F64();
        if (p.kind == 0) {
            break;
        }
        parked.push_back(p);
    }
    // Starts again from the top, because the loop above stops early at the first empty entry. The
    // offset is 36 bytes before the list, 12 entries of 32 bytes and 4 bytes of filler: 36 + 384 +
    // 4 = 424.
    block = KzByteReader(parsed.block, kBlockSize);
    block.Skip(424);
    entryRegion = block.I16();
    block.Skip(2);
    leftHeading = block.F64();
    // A heading that is not a number would spread into the next hero token, so it becomes 0.
    if (!std::isfinite(leftHeading)) {
        leftHeading = 0.0;
    }
    size_t i = 0;
    for (KzListNode* node = places.First(); node != nullptr && i < parsed.visible.size();
         node = node->Next()) {
        static_cast<KzMapLocation*>(node)->visible = parsed.visible[i++];
    }

    ClearTokens();
    for (const std::vector<uint8_t>& bytes : parsed.tokens) {
        // Kind and player are provisional; Load fills the token from its saved bytes.
        KzMapToken* token = CreateToken(kHeroKind, OwnPlayer());
        KzByteReader in(bytes.data(), bytes.size());
        token->Load(in);
        // The first occupied token of this player becomes the hero token. Other players' tokens
        // and empty vehicles stay as they are.
        if (token->occupied != 0 && ThisPlayer(token->player) && heroToken == nullptr) {
            heroToken = token;
            token->steered = 1;
        }
    }
    // The link between ship and harbour token is a pointer, so it is found again after loading.
    // Flag 226 is read from the current game state, which therefore has to be loaded before this
    // runs.
    if (KzMapFlag(226) && heroToken != nullptr) {
        for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
            auto* token = static_cast<KzMapToken*>(node);
            if (token->kind == kHarbourKind) {
                heroToken->attached = token;
                break;
            }
        }
    }
    positions = std::move(parsed.positions);
    arenas = std::move(parsed.arenas);
    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        auto* place = static_cast<KzMapLocation*>(node);
        if (place->picture != nullptr) {
            place->picture->SetCel(place->visible, 0);
        }
    }
    // An open map also needs the resets that EnterFromRoom makes: flags, arrival callback,
    // ambience and the view centred on the party. A closed map gets them when it opens.
    if (shown != 0) {
        for (const int32_t f : {205, 207, 56, 206, 360}) {
            KzSetMapFlag(f, false);
        }
        if (gKzGame != nullptr && gKzGame->hero != nullptr) {
            gKzGame->hero->SetArrivalCallback(nullptr, 0);
        }
        iAmbience(KzMapFlag(40) ? kAmbienceFlying : kAmbienceOpen);
        if (heroToken != nullptr) {
            picture.CenterOn(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y));
        }
    }
    return true;
}

// The saved-game section: the whole state while playing, and the place of
// play set to the map while it is shown.

namespace {

void iGather(void* context, KzSaveImage& image) {
    auto* map = static_cast<KzOverlandMap*>(context);
    map->SaveState(2, &image.overland, nullptr);
    // With the map closed the place of play is left for others to fill in.
    if (map->IsShown()) {
        image.place.room = KzOverlandMap::kRoom;
        image.place.view = 0;
        image.place.onOverlandMap = 1;
    }
}

// Games saved before the map kept a state carry an empty section: they
// load with the map as a new game has it, unless they say play was on it.
bool iCheck(void*, const KzSaveImage& image, std::string& error) {
    if (image.overland.empty()) {
        if (image.place.onOverlandMap != 0) {
            error = "saved game: play is on the overland map but the map state is missing";
            return false;
        }
        return true;
    }
    return KzOverlandMap::CheckState(image.overland.data(), image.overland.size(), error);
}

void iApply(void* context, const KzSaveImage& image) {
    if (image.overland.empty()) {
        return; // the reset before the apply left the map as a new game has it
    }
    // The text is not passed on. ReadState checks the section again, and one that fails leaves the
    // map as the reset made it.
    std::string error;
    static_cast<KzOverlandMap*>(context)->ReadState(image.overland.data(), image.overland.size(), error);
}

} // namespace

// The provider keeps the bare pointer as context for its three functions, so it must not be used
// after the map is deleted.
KzSaveProvider KzOverlandSaveProvider(KzOverlandMap* map) {
    return KzSaveProvider{"OMAP", iGather, iCheck, iApply, map};
}

void KzCreateOverlandMap(KzGame&) {
    gKzOverlandMap = new KzOverlandMap;
}

void KzDestroyOverlandMap(KzGame&) {
    delete gKzOverlandMap;
    gKzOverlandMap = nullptr;
}

bool KzOverlandMapShown() {
    return gKzOverlandMap != nullptr && gKzOverlandMap->IsShown();
}

// Engine-interface slots 108-110.

int32_t KzRoomServices::PickOverlandEncounter(int32_t room, int32_t terrain, int32_t arenaClass) {
    return gKzOverlandMap != nullptr ? gKzOverlandMap->PickEncounter(room, terrain, arenaClass) : 0;
}

int32_t KzRoomServices::SendOverlandMessage4096(int32_t terrainClass, int32_t arenaClass) {
    return gKzOverlandMap != nullptr ? gKzOverlandMap->SendEncounterRequest(terrainClass, arenaClass) : 0;
}

int32_t KzRoomServices::SendOverlandMessage4098(int32_t previousRoom, int32_t room) {
    return gKzOverlandMap != nullptr ? gKzOverlandMap->SendArrive(previousRoom, room) : 0;
}

GameStateBlock* KzMapGameState() {
    return gKzGame != nullptr ? gKzGame->gameState : nullptr;
}

// Without a game state each flag reads as clear, and KzSetMapFlag does nothing, so the map's code
// needs no test of its own before using flags.
bool KzMapFlag(int32_t n) {
    const GameStateBlock* s = KzMapGameState();
    return s != nullptr && s->Flag(n);
}

void KzSetMapFlag(int32_t n, bool on) {
    if (GameStateBlock* s = KzMapGameState()) {
        s->SetFlag(n, on);
    }
}
