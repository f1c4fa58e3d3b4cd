// The one 2D sprite class of the game: a picture resource (type 6) with a
// current cel, whose animation steps by the game clock, drawn into a 16-bit
// target surface (by default the frame surface of KzGame) in the picture's
// frame encoding. Page backgrounds, widgets, icons, portraits and the sprites
// the room view stamps into its background are all KzGraphic.
//
// Scene modules call the virtual operations by slot and read and write the
// fields before the private part (position, frame position, flags), so the
// order of both is fixed.
//
// The picture is checked whole when it loads (a bad one raises Kz::Fatal
// "Damaged picture" naming it), and every draw is clipped to its target, so a
// sprite never reads or writes outside what it owns: a cel index outside the
// picture, or a frame position outside the cel, draws and hits nothing; a
// delay of 0 makes an animated cel still; format 4 without a saved background
// leaves index 255 transparent.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzRect.h"
#include "game/ui/KzSpritePicture.h"

#include <algorithm>
#include <cstdint>

class KzSurface;

// Animation flags of a cel and of a running sprite (0: still).
enum : int32_t {
    kKzAnimLoop = 0x02,
    kKzAnimFirstPass = 0x04, // forward to the frame count, backward to frame 0; counts as a loop
    kKzAnimBackward = 0x08,
    kKzAnimPingPong = 0x10,
    kKzAnimCallback = 0x20, // run the completion callback when the animation ends
};

class KzGraphic : public KzListNode, public KzCallback {
public:
    KZ_POOL_OPERATORS(KzGraphicPool())

    // Loads picture (6, number) and selects cel 0 at frame 0. The target is
    // the frame surface of KzGame when none is given. depth is the address of
    // a depth buffer's pixel pointer (rows the target's pitch apart), used by
    // format 1 only; it may be null. Throws Kz::ResNotFound for a missing
    // picture and Kz::Fatal("Damaged picture", ...) for a bad one.
    explicit KzGraphic(int32_t picture, KzSurface* target = nullptr, uint16_t* const* depth = nullptr);
    // Frees the saved background and the picture, then unlinks.
    ~KzGraphic() override;

    // Slot 2: selects a cel and a frame; position, delay and flags come from
    // the cel record; the loop runs over the whole cel.
    virtual void SetCel(int32_t cel, int32_t frame);
    // Slot 3: copies the target beneath the current cel (width rounded up to
    // 4) into the saved background, growing it when the cel is larger.
    virtual void SaveBackground();
    // Slot 4: puts what the last SaveBackground saved back at (x, y).
    virtual void RestoreBackground();
    // Slot 5: steps the animation; draws the linked graphic (forced) and the
    // current frame when the frame changed or force is set. 1 when drawn.
    // The caller holds the surface lock and marks the area dirty.
    virtual int32_t Draw(int32_t force);
    // Slot 6: non-zero when the point lies on the current cel: on an opaque
    // pixel for formats 3 and 4, anywhere in its rectangle for formats 0-2.
    virtual int32_t HitTest(int32_t px, int32_t py);

    // Steps the animation by the frame time of KzGame; non-zero when the
    // frame shown changed. An animation that ends unlinks the sprite, and
    // then runs the completion callback, which may delete the sprite.
    int32_t Animate();
    // The current frame without stepping, mixed with the target: factor is
    // the weight of what lies beneath (0 to below 1; clamped). Formats 0, 2, 3.
    void DrawBlended(double factor);
    // The current frame without stepping, every channel times factor (at most
    // 31). Formats 0, 2, 3.
    void DrawShaded(double factor);
    // The current frame without stepping, only inside clip; index 255 is
    // transparent in format 3 only.
    void DrawClipped(const KzRect& clip);
    // {x, y, x + width, y + height} of the current cel (empty without one).
    // Inline, for the page kit that scene modules carry.
    KzRect GetRect() const {
        if (cel == nullptr) {
            return KzRect{x, y, x, y};
        }
        const KzCelView view(cel);
        auto edge = [](int32_t from, int32_t length) {
            return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + length, INT32_MAX));
        };
        return KzRect{x, y, edge(x, view.Width()), edge(y, view.Height())};
    }

    // Size of a cel of the picture (0 x 0 outside it), for widgets that lay
    // themselves out by their cels.
    int32_t CelWidth(int32_t cel) const;
    int32_t CelHeight(int32_t cel) const;
    int32_t CelCount() const { return celCount; }
    // For a room view's pictures, which are stored turned by a quarter: every
    // cel's place and size (x, y, w, h) of the unturned picture become (y,
    // columns - (x' + w), h, w), x' being x - origin (plus columns when
    // negative); the frames are stored turned already. The current cel's
    // position follows. Done once; false, with nothing changed, when the
    // frames do not hold together with the sides swapped.
    bool TurnCels(int32_t origin, int32_t columns);
    bool Turned() const { return turned; }
    // Takes another palette, already in the display's format.
    void SetPalette(const uint16_t palette[256]);
    int32_t FrameCount() const;
    int32_t Format() const { return format; }

    const uint8_t* picture = nullptr; // owned
    const uint8_t* cel = nullptr;     // the current cel record; null outside the picture
    KzSurface* target = nullptr;
    uint16_t* const* depth = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t delay = 0;
    int32_t flags = 0;
    int32_t celNumber = 0;
    int32_t framePos = 0; // 16.16 frames
    int32_t loopStart = 0;
    int32_t loopEnd = 0;
    KzGraphic* linked = nullptr; // drawn first, forced; not owned
    uint16_t* saved = nullptr;   // the saved background, savedWidth x savedHeight
    // The list of the view that took the graphic in (KzRoomView::AttachGraphic).
    // An animation that ends takes the graphic out of it; one that a script
    // step waited for puts it back, so that the graphic shows its last frame
    // and a later step can play it again.
    KzList* home = nullptr;

private:
    // One animation step: whether the frame shown changed, and whether the
    // animation ended with its completion callback due.
    int32_t Advance(bool& complete);
    // Runs the completion callback; touches no member afterwards.
    void RunCompletion();
    enum class Mode { Draw, Clipped, Blended, Shaded };
    // Draws the current frame inside clip (which lies within the target).
    void DrawFrame(const KzRect& clip, Mode mode, int32_t value);
    const uint8_t* CurrentFrame() const;
    // The target's pixels while it is locked; an empty rectangle otherwise.
    KzRect TargetBounds() const;

    int32_t celCount = 0;
    int32_t format = 0;
    size_t pictureSize = 0;
    bool turned = false;
    int32_t savedWidth = 0; // pixels per saved row (a multiple of 4)
    int32_t savedHeight = 0;
    int32_t savedCapacity = 0; // pixels the buffer holds
};

// The completion function that a script step waiting for an animation puts
// into a graphic; a graphic deleted while one waits lets the step go on.
void KzGraphicAnimationDone(void* graphic, KzCallbackArg atom);
