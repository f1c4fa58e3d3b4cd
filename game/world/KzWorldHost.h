// What the world objects need of the subsystems built on top of them: the
// room host that shows the current room, and the scene models through which
// objects with a 3D model are drawn. The room and scene code implement these;
// the world keeps to them so that it can be built and tested on its own.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzSceneModel;
class KzWorldObject;
class KzWorldView; // the room view, owned by the room host

// The 3D model of one world object inside the room view.
class KzWorldModel {
public:
    virtual ~KzWorldModel() = default;
    // Position, then Rz(heading) Ry(angleY) Rx(angleX), then the scale.
    virtual void SetPose(const KzVector& position, double heading, double angleY, double angleX,
                         double scale) = 0;
    virtual void AttachToView(KzWorldView* view) = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Starts the model's own animation (free models do so at creation).
    virtual void Start() = 0;
    // Loads an animation of the model into the animation cache ahead of its
    // use (nothing where the model keeps no cache).
    virtual void PreloadAnimation(int32_t animation) { (void)animation; }
    // Holds the model still in the last frame of an animation (items lie in
    // theirs); nothing where the model has no animations.
    virtual void RestAtEnd(int32_t animation) { (void)animation; }
    // The scene model that draws the object (its parts, lights and fades),
    // or null where the model is not one.
    virtual KzSceneModel* SceneModel() { return nullptr; }
    // Dresses a hero's body of a class in the five equipped items (weapon,
    // second hand, body armour, head, accessory; 0 none); nothing where the
    // model is no body.
    virtual void Dress(int32_t classCode, const int32_t equipment[5]) { (void)classCode, (void)equipment; }
};

// A picture's frame count and ms per frame, as its first cel gives them.
struct KzPictureFrames {
    int32_t count = 0;
    int32_t delay = 0;
};

// The picture of one 2D object inside the room view: it stands at the frame
// its object gives it and never steps on its own.
class KzWorldPicture {
public:
    virtual ~KzWorldPicture() = default;
    // Frames of the picture's first cel (0 when it has none).
    virtual int32_t FrameCount() const = 0;
    // Its cel's ms per frame (0 when the cel gives none).
    virtual int32_t FrameDelay() const = 0;
    // Shows a frame (clamped to the cel's), drawing it into the view.
    virtual void ShowFrame(int32_t frame) = 0;
};

// A room entry point: where arriving objects stand and which way they face.
struct KzEntryPoint {
    KzVector position;
    double heading = 0.0;
    int32_t region = -1;
};

// The current room's host, as far as world objects are concerned.
class KzWorldHost {
public:
    virtual ~KzWorldHost() = default;
    virtual int32_t RoomNumber() const = 0;
    // Links the object into the room's lists and activates it.
    virtual void AddObject(KzWorldObject* object, int32_t arrival) = 0;
    // Takes the object out of the room's lists (it is being deleted).
    virtual void RemoveObject(KzWorldObject* object) = 0;
    // A scene model of the room view for a model number, or null.
    virtual KzWorldModel* CreateModel(int32_t modelNumber) = 0;
    // The picture of a 2D object in a view of the room, or null when the data
    // holds no such picture or the view is not the one shown.
    virtual KzWorldPicture* CreatePicture(int32_t picture, KzWorldView* view) {
        (void)picture, (void)view;
        return nullptr;
    }
    // False when the room has no such entry point.
    virtual bool GetEntryPoint(int32_t entry, KzEntryPoint& out) const = 0;
    // Plays a sound at a point of the room after a delay in ms.
    virtual void PlaySoundAt(int32_t sound, const KzVector& position, int32_t delay) = 0;
    // The room view shown now (null while none is).
    virtual KzWorldView* CurrentView() const { return nullptr; }
    // Tells the room's scene module of an event at a point of the room (a
    // bouncing bolt's spell id, a thrown item's number); nothing without
    // one.
    virtual void SendRoomMessage(int32_t message, const KzVector& point) { (void)message, (void)point; }
};
