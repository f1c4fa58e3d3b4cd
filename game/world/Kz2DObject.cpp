/*
 * Shows a picture in the world and moves its frame step by step to a target, or round and round.
 * The setters send property changes and ApplyProperty carries them out; Update then moves the
 * frame on. The shown picture exists only between AttachView and Deactivate, while frame and
 * target live on without it.
 */
#include "game/world/Kz2DObject.h"

#include "game/world/KzScript.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>

void Kz2DObject::Save(KzByteWriter& out) const {
    KzWorldObject::Save(out);
    out.I32(picture);
    out.I32(targetFrame);
    out.I32(state);
    out.F64(position.x);
    out.F64(position.y);
    out.F64(position.z);
}

bool Kz2DObject::Load(KzByteReader& in) {
    if (!KzWorldObject::Load(in)) {
        return false;
    }
    picture = in.I32();
    targetFrame = in.I32();
    state = in.I32();
    position.x = KzReadF64(in);
    position.y = KzReadF64(in);
    position.z = KzReadF64(in);
    // The frame itself is not saved, so a loaded object stands at its target instead of moving
    // there again.
    frame = TargetIndex();
    return in.Ok() && KzAllFinite({position.x, position.y, position.z});
}

int32_t Kz2DObject::TargetIndex() const {
    const int32_t last = std::max(frameCount - 1, 0);
    if (targetFrame == kPlayContinuously) {
        return frame;
    }
    // With 5 frames, kLastFrame gives 4 and a target of 9 is held to 4; with no frames known the
    // result is 0.
    return targetFrame == kLastFrame ? last : std::clamp(targetFrame, 0, last);
}

void Kz2DObject::TakeTarget(int32_t newTarget) {
    targetFrame = static_cast<int16_t>(newTarget);
    // An inactive or single-frame object jumps to its target; otherwise Update walks there.
    if (active == 0 || frameCount <= 1) {
        frame = TargetIndex();
    }
}

Kz2DObject::~Kz2DObject() = default;

void Kz2DObject::Deactivate(KzWorldHost* from, int32_t argument) {
    shown.reset();
    KzWorldObject::Deactivate(from, argument);
}

void Kz2DObject::AttachView(KzWorldView* view) {
    shown.reset();
    if (active == 0 || host == nullptr || view == nullptr) {
        return;
    }
    shown.reset(host->CreatePicture(picture, view));
    if (shown == nullptr) {
        return;
    }
    // Has to be read before frameCount is replaced.
    const bool counted = frameCount > 1;
    frameCount = shown->FrameCount();
    if (shown->FrameDelay() > 0) {
        frameDelay = shown->FrameDelay();
    }
    // An object whose frames were not known until now (it comes into the
    // room) shows its target at once; one turned to another view goes on
    // from the frame it showed.
    if (!counted && targetFrame != kPlayContinuously) {
        frame = TargetIndex();
    }
    frame = std::clamp(frame, 0, std::max(frameCount - 1, 0));
    frameClock = 0.0;
    shown->ShowFrame(frame);
}

bool Kz2DObject::Update() {
    if (frameCount <= 1 || (AtTarget() && targetFrame != kPlayContinuously)) {
        frame = TargetIndex();
        // Clearing the clock at rest gives the next move a full delay before its first step.
        frameClock = 0.0;
        if (shown != nullptr) {
            shown->ShowFrame(frame);
        }
        return true;
    }
    frameClock += KzCurrentScriptRunner().FrameTime();
    // At least 1 ms, or the loop below would never end.
    const double delay = std::max(frameDelay, 1);
    // A long frame makes several steps: at a delay of 100, a clock of 250 moves two frames and
    // keeps 50.
    while (frameClock >= delay) {
        frameClock -= delay;
        if (targetFrame == kPlayContinuously) {
            frame = (frame + 1) % frameCount;
        } else if (frame != TargetIndex()) {
            frame += frame < TargetIndex() ? 1 : -1;
        }
    }
    if (shown != nullptr) {
        shown->ShowFrame(frame);
    }
    return true;
}

void Kz2DObject::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    switch (code) {
    case 0:
        TakeTarget(KzPropertyInt(length, data));
        break;
    case 1:
        // The three words are frame, sound and delay, in the order SetFrameWithSound packs them.
        TakeTarget(KzPropertyInt(length, data));
        if (active != 0 && host != nullptr) {
            host->PlaySoundAt(KzPropertyInt(length, data, 1), position, KzPropertyInt(length, data, 2));
        }
        break;
    case 2:
        state = KzPropertyInt(length, data);
        break;
    default:
        break;
    }
}

void Kz2DObject::SetFrame(int32_t frame) {
    SendProperty(0, static_cast<int16_t>(frame));
}

void Kz2DObject::SetFrameWithSound(int32_t frame, int32_t sound, int32_t delay) {
    const int32_t words[3] = {static_cast<int16_t>(frame), sound, delay};
    SendProperty(1, sizeof words, words);
}

void Kz2DObject::SetState(int32_t n) {
    SendProperty(2, n);
}

void Kz2DObject::SetStateWithSound(int32_t n, int32_t sound, int32_t delay) {
    SetState(n);
    if (active != 0 && host != nullptr) {
        // Here the sound is played directly and is not part of the property sent.
        host->PlaySoundAt(sound, position, delay);
    }
}
