// A pictured room object (door, lid, sign, light): a graphic of the room view
// whose animation runs to a target frame. The target frame is replicated
// property 0 (with a sound, property 1); its animation state property 2.
//
// While it is active in the room its shown frame steps one frame every frame
// delay toward the target (0x7FFF: round and round, -1: up to the last). The
// view it is shown in holds its picture, whose first cel gives the frame
// count and delay, and draws the frame shown. Without a picture, or outside
// the current room, the shown frame is the target at once.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldObject.h"

#include <memory>

class Kz2DObject : public KzWorldObject {
public:
    // Target frames with a meaning of their own.
    static constexpr int32_t kPlayContinuously = 0x7FFF;
    static constexpr int32_t kLastFrame = -1;

    Kz2DObject(int32_t id, int32_t picture) : KzWorldObject(kKz2DType, id), picture(picture) {}
    explicit Kz2DObject(int32_t id) : KzWorldObject(kKz2DType, id) {}
    ~Kz2DObject() override;

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    // Its picture leaves the view.
    void Deactivate(KzWorldHost* host, int32_t argument) override;
    // Its picture joins the view, which gives the frame count and delay.
    void AttachView(KzWorldView* view) override;
    // Steps the shown frame toward the target by the frame time.
    bool Update() override;

    // The operations scene modules call, in slot order after the world
    // object's.
    // 0x7FFF plays continuously, -1 shows the last frame, any other value
    // animates to that frame and stops (doors: -1 opens, 0 closes).
    virtual void SetFrame(int32_t frame);
    // The same, with a sound at the object's position after delay ms.
    virtual void SetFrameWithSound(int32_t frame, int32_t sound, int32_t delay);
    virtual void SetState(int32_t n);
    virtual void SetStateWithSound(int32_t n, int32_t sound, int32_t delay);

    void SetTargetFrame(int32_t frame) { SetFrame(frame); }
    void SetTargetFrameWithSound(int32_t frame, int32_t sound, int32_t delay) {
        SetFrameWithSound(frame, sound, delay);
    }

    // The frame the target asks for (the shown one while it loops).
    int32_t TargetIndex() const;
    // The shown frame is the one asked for (a looping object counts as there).
    bool AtTarget() const { return targetFrame == kPlayContinuously || frame == TargetIndex(); }

    int32_t picture = 0;
    int32_t targetFrame = 0; // 16-bit value as replicated
    int32_t state = 0;
    KzVector position;        // where its sounds play
    int32_t frame = 0;        // shown
    int32_t frameCount = 0;   // of its picture's cel; 0 or 1: a still picture
    int32_t frameDelay = 100; // ms per frame

private:
    // A new target: outside the room, or still, it shows at once.
    void TakeTarget(int32_t frame);

    double frameClock = 0.0;
    std::unique_ptr<KzWorldPicture> shown; // in the view shown, while active
};
