// A party or a vehicle on the overland map: where it stands on the map
// picture, where it heads, how it moves (steered by the keys, walking to a
// clicked point or in a scripted journey) and on which ground it may stand.
// The map owns its tokens and links them into its token list.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzList.h"

#include <cstdint>
#include <memory>
#include <vector>

class KzBitmap;
class KzMeshRenderer;
class KzModelInstance;
struct KzRect;
class KzPolygonSet;
class KzSurface;

// One entry of the token kind table.
struct KzMapTokenKind {
    int16_t kind;
    int32_t model;        // the model it is drawn as (0: the marker only)
    double scale;         // drawn size against its own
    double speed;         // map pixels per second
    int32_t side;         // the side of the square kept free around it
    int32_t terrainClass; // 16 land, 32 water, 0 anywhere on the picture
    bool vehicle;         // parked when the party leaves it
    int32_t flag;         // the game flag set while the hero's token has this kind (0 none)
    uint16_t colour;      // the marker's colour, 5-6-5
};

class KzMapToken : public KzListNode {
public:
    // Ground classes of the region flag word.
    static constexpr int32_t kLand = 16;
    static constexpr int32_t kWater = 32;
    // The movement state.
    static constexpr int32_t kStopped = 0;
    static constexpr int32_t kToTarget = 1;
    static constexpr int32_t kHeld = 2; // a room takes the party over
    // Bytes of the saved block (docs/formats/overland-map-state.md).
    static constexpr int32_t kSaveSize = 44;

    KzMapToken(int32_t kind, int32_t player, KzBitmap* picture, KzPolygonSet* regions);
    ~KzMapToken() override;

    // The table entry of a kind, or null for a kind that is none of the
    // table's.
    static const KzMapTokenKind* FindKind(int32_t kind);
    static bool IsVehicleKind(int32_t kind) {
        const KzMapTokenKind* entry = FindKind(kind);
        return entry != nullptr && entry->vehicle;
    }

    // Selects the table entry; false (nothing changed) for a kind that is
    // none of the table's.
    bool SetKind(int32_t kind);
    void SetPosition(const int point[2]);
    void SetPosition(double px, double py);
    void MoveTo(int px, int py);
    void FacePoint(int px, int py);
    void SetHeading(double value);
    void Stop() { state = kStopped; }
    // A scripted journey: frames animation steps along the heading, turning
    // by turn milliradians at each, the animation frame cycling through 0-9
    // when animate is non-zero.
    void StartJourney(int32_t frames, int32_t turn, int32_t animate);
    // Once per frame: the scripted journey, the keys (steered tokens), the
    // walk toward the target, the animation step and the blocked flag.
    void Update();
    // Draws the token (over the token attached to it) into the picture's
    // view: the kind's model seen from above, or a marker disc when the kind
    // has no model or its model cannot be loaded.
    void Render(KzSurface& surface);
    // Loads the kind's model when not yet tried; true when it is drawn
    // instead of the marker.
    bool DrawsModel();
    bool CanStandAt(double px, double py, int32_t terrainClass) const;
    double DistanceTo(const KzMapToken& other) const;
    // Moves to the nearest point where the kind may stand.
    void FindFreeSpot();
    bool IsNear(const int point[2]) const;
    bool IsMoving() const { return state == kToTarget; }

    // The saved block and its reading; Load refuses (nothing changed) a
    // block whose size, kind or numbers do not fit.
    void Save(KzByteWriter& out) const;
    bool Load(KzByteReader& in);

    int32_t player = 0;
    int16_t kind = 0;
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    double targetHeading = 0.0;
    int32_t room = 900;
    int32_t occupied = 0;
    int32_t state = kStopped;
    int32_t scripted = 0;
    int32_t blocked = 0;
    double scale = 1.0;
    int32_t frame = 0;
    KzMapToken* attached = nullptr; // owned by the map's list
    int32_t width = 16;
    int32_t height = 16;
    const KzMapTokenKind* entry = nullptr;
    // Set by the map for the hero's token: it reads the movement keys.
    int32_t steered = 0;

private:
    // One step of length d along the direction a, or around it when the
    // ground there is not the kind's; false when no direction will do.
    bool Step(double a, double d);
    // Loads the kind's model on first use; false (reported once per model
    // number) when it is missing or damaged.
    bool LoadModel();
    // The model centred on (cx, cy) of the surface, within clip.
    void DrawModel(KzSurface& surface, double cx, double cy, const KzRect& clip);
    void DrawMarker(KzSurface& surface, double cx, double cy, const KzRect& clip);

    KzBitmap* picture;
    KzPolygonSet* regions;
    int32_t targetX = 0;
    int32_t targetY = 0;
    int32_t journeyFrames = 0;
    double journeyTurn = 0.0;
    int32_t journeyAnimates = 0;
    int32_t animationClock = 0;
    // The kind's model while loaded; modelNumber is the number tried
    // (negated when it failed, and the marker is drawn).
    std::unique_ptr<KzModelInstance> model;
    std::unique_ptr<KzMeshRenderer> renderer;
    int32_t modelNumber = 0;
    // The square the model is drawn into and its depth record.
    std::vector<uint16_t> colourBox;
    std::vector<uint16_t> depthBox;
};
