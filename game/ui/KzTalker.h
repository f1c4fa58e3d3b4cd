// A speaking portrait. A character's talker shows the character's face in one
// of the interface manager's four places at the screen's edges (0 and 1 at
// the left, 2 and 3 at the right), with its name and up to three gauge bars
// under it; it speaks one line at a time: the line's speech sound plays and
// the portrait's mouth follows the line's lip-sync track. An animator talker
// has no character and no place: a scene module's KzTalkerAnimator decides
// where the portrait shows, and the talker plays the line, drives the mouth
// frame and asks the animator to draw.
//
// The interface manager keeps every talker in its talker list and owns it;
// a character holds its talker back in its talker field.
//
// Lines are named by their 12-character speech names: the track is the named
// resource of type 15 whose name begins with 's', the sound the one of type
// 14 beginning with 'a' (docs/formats/lip-sync.md). A track is read only as
// far as its length: one without its end marker ends after its last pair.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>
#include <vector>

class KzCharacter;
class KzGraphic;
class Sound;

// A scene module's portrait handler. The talker calls slots 6 and 7 while it
// shows its portrait, and slot 8 as the portrait goes.
class KzTalkerAnimator {
public:
    virtual ~KzTalkerAnimator() = default; // 0
    virtual void Slot1() {}
    virtual void Slot2() {}
    virtual void Slot3() {}
    virtual void Slot4() {}
    virtual void Slot5() {}
    // 6: the rectangle of the portrait's current cel, before it is drawn.
    virtual void DrawFrame(const KzRect& rect) = 0;
    // 7: the portrait the animator is to show.
    virtual void AttachGraphic(KzGraphic* portrait) = 0;
    // 8: the portrait given to slot 7 is about to be deleted by its talker
    // (the talker owns it): whatever the animator keeps of it goes now.
    virtual void PortraitGone(KzGraphic* /*portrait*/) {}
};

class KzTalker : public KzListNode {
public:
    static constexpr int32_t kWidth = 80;
    static constexpr int32_t kHeight = 118;
    static constexpr int32_t kPortraitBase = 100000;
    static constexpr int32_t kMissingPortrait = 25;
    static constexpr int32_t kHeroTalker = 77;
    static constexpr int32_t kFullGauge = 0x3f00; // 8.8 pixels

    // A character's talker at a place chosen from the wanted one (0-3),
    // linked into the interface manager's talker list. A missing portrait is
    // replaced by picture 25.
    KzTalker(KzCharacter* character, int32_t wantedPlace);
    // An animator talker of a portrait picture (Kz::ResNotFound when
    // missing).
    KzTalker(int32_t portraitPicture, KzTalkerAnimator* animator);
    // Stops the line, clears what a character's talker covered, leaves its
    // place and its character.
    ~KzTalker() override;

    // Plays one line (the 12-character speech name of a message). The end
    // callback, set before, runs when the line ends by itself. A missing
    // track or sound raises Kz::ResNotFound and leaves the talker silent.
    void Speak(const char* speechName);
    // Ends the line at once, without the end callback.
    void StopSpeaking();
    // Cel n of the portrait (0 for a cel it lacks or one without frames).
    void SetCel(int32_t n);
    void Pause();
    void Resume();
    // Per frame: the mouth from the track, and the drawing.
    void Update();
    void Draw();
    // The speech sound's completion: the line has ended.
    static void OnSpeechEnd(void* sound, KzCallbackArg talker);

    // The place 0-3 the talker holds, or -1.
    int32_t Place() const;
    bool HasTrack() const { return !track.empty(); }
    // A character's talker (as against an animator talker).
    bool ForCharacter() const { return forCharacter; }

    KzCallback endCallback; // called as function(talker, argument)
    // The character spoken for; null for an animator talker, and once the
    // character is gone (the talker then draws nothing).
    KzObjectRef<KzCharacter> character;
    KzGraphic* portrait = nullptr;
    Sound* speechSound = nullptr;
    std::vector<int16_t> track; // the words of the current line's track; empty: none
    int32_t trackIndex = 1;
    int32_t elapsed = 0;
    KzTalkerAnimator* animator = nullptr;
    int32_t x = 0; // the portrait area's top-left corner (0, 0 for an animator talker)
    int32_t y = 0;
    int32_t gauge[3] = {};      // 8.8 pixels
    int32_t flashTimer[3] = {}; // ms of the drop colours
    int32_t speaking = 0;
    int32_t paused = 0;

private:
    void TakePlace(int32_t wanted);
    // The mouth frame the track gives now (the track is dropped at its end).
    int32_t TrackFrame();
    void DrawCharacterTalker();
    KzRect Area() const { return KzRect{x, y, x + kWidth, y + kHeight}; }

    bool forCharacter = false; // a character's talker (it holds a place)
};
