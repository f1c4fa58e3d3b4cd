// Room 900, the overland map: a page of the game (no scene module) that
// shows the picture of the land, the party as a token the player steers,
// the tokens of other players and parked vehicles, and the places one can
// enter. Walking into a place's region changes room; moving over open land
// may start an encounter that sends the party into an arena. Its state goes
// into saved games (the 436-byte block with its tokens and tables,
// docs/formats/overland-map-state.md) and its moves to the other players
// (messages 4096-4100).
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzRoomTarget.h"
#include "game/rooms/overland/KzBitmap.h"
#include "game/rooms/overland/KzMapToken.h"
#include "game/rooms/overland/KzPolygon.h"
#include "game/ui/KzPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameStateBlock;
class KzGame;
class KzGraphic;
class KzHotSpotList;
class KzMessageTree;
class KzNpc;
class KzOverlandListener;
struct KzSaveProvider;

// A place one can enter, marked by its picture while visible.
struct KzMapLocation : KzListNode {
    ~KzMapLocation() override;
    int32_t value = 0;
    int32_t pictureNumber = 0;
    int32_t pictureX = 0;
    int32_t pictureY = 0;
    KzGraphic* picture = nullptr; // while the map is open
    int16_t polygon = 0;
    int32_t room = 0;
    int32_t message = 0;
    uint8_t visible = 1;
};

struct KzRoomMapPosition {
    int16_t room = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t polygon = 0;
};

struct KzArenaEntry {
    int32_t arenaClass = 0;
    int32_t room = 0;
    int32_t room2 = 0;
    int32_t stateObject = 0;
    int16_t players = 0;
    int16_t unused = 0;
    int32_t reservedBy = 0;
};

class KzOverlandMap : public KzPage {
public:
    static constexpr int32_t kRoom = 900;
    static constexpr size_t kBlockSize = 436;
    static constexpr int32_t kPositions = 130;
    static constexpr int32_t kArenas = 14;
    static constexpr int32_t kMostParked = 11;
    static constexpr int32_t kPlaces = 20;
    // Message types.
    static constexpr int32_t kEncounterRequest = 4096;
    static constexpr int32_t kEncounterArena = 4097;
    static constexpr int32_t kTokenArrives = 4098;
    static constexpr int32_t kTokenMoves = 4099;
    static constexpr int32_t kTokenAnswer = 4100;

    KzOverlandMap();
    ~KzOverlandMap() override;

    int32_t OnCommand(KzElement* element) override;
    // The per-frame work while the map is shown.
    void Update() override;

    // The reset of a new game: places rebuilt, state and parked tokens
    // cleared, the regions loaded once.
    void Enter();
    void EnterFromRoom(int32_t ignored, int32_t restoring);
    void LeaveToRoom(int32_t room);
    // Closes the map without a room change (a reset of the game).
    void Close();
    bool IsShown() const { return shown != 0; }

    // The click handler (point on the screen).
    void MoveMarker(const int point[2]);
    int32_t PickEncounter(int32_t room, int32_t terrain, int32_t arenaClass);
    int32_t SendEncounterRequest(int32_t terrain, int32_t arenaClass);
    int32_t SendArrive(int32_t previous, int32_t room);
    void SetLocationVisible(int32_t room, int32_t visible);
    KzMapLocation* FindLocation(int32_t room);

    // Tokens.
    KzMapToken* CreateToken(int32_t kind, int32_t player);
    // Another player's party token, made when missing, placed and still.
    void ShowOtherToken(int32_t player, int32_t kind, int32_t x, int32_t y, double heading, int32_t room,
                        int32_t occupied);
    KzMapToken* FindToken(int32_t player, int32_t kind);
    void DeleteToken(KzMapToken* token);
    void DeleteTokens(int32_t player, int32_t kind);
    KzList& Tokens() { return tokens; }
    KzMapToken* HeroToken() { return heroToken; }

    void SayMap(int32_t noun, int32_t verb, int32_t condition);
    void SayOnce(int32_t noun, int32_t verb, int32_t condition, int32_t seconds);

    // The room map-position table.
    void SetRoomMapPosition(int32_t room, int32_t x, int32_t y);
    // The room's place on the map: its entry (true) or the first empty one
    // (false); (100, 100) when every entry belongs to another room.
    bool RoomMapPosition(int32_t room, KzRoomMapPosition& out) const;
    // Where the hero's token stands for an entry: the middle of the
    // polygon's first and third points, or the entry's (x, y).
    void EntryPoint(const KzRoomMapPosition& entry, int point[2]);
    const std::vector<KzArenaEntry>& Arenas() const { return arenas; }

    // Saved state: mode 1 sizes, 2 writes (a null buffer: the size only),
    // 3 reads; size receives the total. Reading refuses a block that does
    // not fit (false, nothing changed, error says why).
    bool SaveState(int32_t mode, std::vector<uint8_t>* buffer, int32_t* size);
    bool ReadState(const uint8_t* data, size_t size, std::string& error);
    // Whether a block would be read (changes nothing).
    static bool CheckState(const uint8_t* data, size_t size, std::string& error);

    // Network.
    bool OnNetMessage(int32_t sender, int32_t type, const uint8_t* message, int32_t length);
    void OnPlayerLeft(int32_t player);
    // The map's entry in a network manager's listener list.
    KzListNode* NetListener();

    // The journey rules of each frame (KzOverlandJourney.cpp).
    void ApplyJourneyRules(double oldX, double oldY);
    void BuildLitArea();
    int32_t RollEncounter(int32_t mode, int32_t* minutes);
    void SetHeroTokenKind(int32_t kind);
    void BoardToken(KzMapToken* token);
    void LeaveVehicle(int32_t kind);
    int CrossesRegion(int32_t id, double fromX, double fromY, double bounce[2]);
    bool InRegion(int32_t id);
    // The light colour read again and the palette tinted.
    void RefreshLight();

    KzPolygonSet& Regions() { return regions; }
    KzBitmap& Picture() { return picture; }
    const KzRect& MapRect() const { return mapRect; }

    // State (fields the saved block holds are in block order).
    int16_t lastKeys[3] = {};
    int32_t lastSaidTick = 0;
    uint8_t aboard = 0;
    int32_t enteredFrom = 0;
    int16_t partyRoom = 0;
    struct Parked {
        int32_t player = 0;
        int32_t kind = 0;
        double x = 0.0, y = 0.0, heading = 0.0;
    };
    std::vector<Parked> parked;
    int16_t entryRegion = 0;
    double leftHeading = 0.0;

    int32_t encounterCountdown = 0;
    uint8_t encounterPending = 0;
    int32_t encounterClass = 1;
    int32_t terrainClass = 0;
    double exponents[3] = {1.0, 1.0, 1.0};
    double light[3] = {1.0, 1.0, 1.0};
    int32_t lightTick = 0;
    // Module-wide values of the journey rules.
    int32_t sizeSwitchTick = -100000;
    int64_t lastMinuteRolled = -1;
    int32_t wasBlocked = 0;

private:
    void BuildPlaces();
    void ClearTokens();
    void Deliver(int32_t to, int32_t type, std::vector<uint8_t>& message);
    void SendToken(int32_t type, int32_t room, int32_t previous);
    // Message 4099: the party's token where it stands now.
    void SendMoves();
    KzArenaEntry* ArenaOfRoom(int32_t room);
    void SwitchSize();
    bool ThisPlayer(int32_t player) const;
    int32_t OwnPlayer() const;
    bool IsHost() const;
    int32_t HostPlayer() const;
    void RenderFrame();
    KzRoomMapPosition* PositionEntry(int32_t room);

    KzList tokens;
    KzList places;
    int32_t shown = 0;
    KzNpc* party = nullptr;
    KzMapToken* heroToken = nullptr;
    KzBitmap picture;
    KzPolygonSet regions;
    KzMessageTree* messages = nullptr;
    KzHotSpotList* hotSpots = nullptr;
    KzRect mapRect{0, 0, 640, 416};
    std::vector<KzRoomMapPosition> positions;
    std::vector<KzArenaEntry> arenas;
    KzOverlandListener* listener = nullptr; // in the network manager's list while it exists
    bool listenerLinked = false;
};

// The one overland map (null outside its lifetime) and its manager factory.
extern KzOverlandMap* gKzOverlandMap;
void KzCreateOverlandMap(KzGame& game);
void KzDestroyOverlandMap(KzGame& game);
bool KzOverlandMapShown();
// The map's saved-game section (OMAP).
KzSaveProvider KzOverlandSaveProvider(KzOverlandMap* map);
// The monster kind (low 7 bits) and count (above) of an encounter; a random
// value from a to b - 1 (a when b is a).
int32_t KzPickOverlandEncounter(int32_t room, int32_t terrain, int32_t arenaClass, double timeOfDay,
                                int32_t difficulty, bool flag36);
int32_t KzRandomRange(int32_t a, int32_t b);
// The running game's state block (null without a game) and its flags; a
// flag reads clear and is not set without one.
GameStateBlock* KzMapGameState();
bool KzMapFlag(int32_t n);
void KzSetMapFlag(int32_t n, bool on);
