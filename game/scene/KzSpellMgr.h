// The spell manager: the two effect lists (the main one, drawn with the
// scene models, and the second one drawn beneath them), the cast logic of
// the spells, the senders of network messages 20-23 and what their receiver
// does, the room's light points, and the explosions, flashes and bursts
// that rooms and effects ask for.
//
// Casting takes the network road also in single play: SendCast and
// LaunchProjectile build their message and send it to the room through
// KzNetMgr::Send, and the receiver on every machine (this one included)
// casts or throws.
//
// Scene modules call the first four operations by slot: 0 the destructor,
// 1 CastSpell, 2 SendCast, 3 LaunchProjectile.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzCastEffect;
class KzCharacter;
class KzEffect;
class KzGame;
class KzWorldObject;

// Network messages of casting, with their lengths.
enum KzSpellMessage : int32_t {
    kKzMsgCast = 20,      // 28 bytes
    kKzMsgThrow = 21,     // 24 bytes
    kKzMsgCastStart = 22, // 36 bytes
    kKzMsgCastDrop = 23,  // 4 bytes
};
inline constexpr int32_t kKzMsgCastLength = 28;
inline constexpr int32_t kKzMsgThrowLength = 24;
inline constexpr int32_t kKzMsgCastStartLength = 36;
inline constexpr int32_t kKzMsgCastDropLength = 4;

class KzSpellMgr {
public:
    // Spell ids (spell number + 101500) and the spells whose effect is fixed.
    static constexpr int32_t kFirstSpell = 101500;
    static constexpr int32_t kLastSpell = 101528;
    static constexpr int32_t kBouncingBolt = 101503;
    static constexpr int32_t kShowLights = 101511;
    static constexpr int32_t kProtection = 101513;
    // Spell and item numbers in messages 20 and 21 travel as the number
    // less this, in 16 bits.
    static constexpr int32_t kMessageBase = 101000;
    // The animation an actor plays as its cast line goes out.
    static constexpr int32_t kCastAnimation = 56;

    KzSpellMgr();
    KzSpellMgr(const KzSpellMgr&) = delete;
    KzSpellMgr& operator=(const KzSpellMgr&) = delete;

    // Slot 0: deletes every effect.
    virtual ~KzSpellMgr();
    // Slot 1: casts the spell (an id of 101500-101528, or one of the
    // harmful glow kinds of the jets, 101700-101710) from the caster at the
    // target or, without one, at the caster's cast target point, with the
    // power (0: the caster's own value of the spell) and a second value
    // (bit 0: the frost cone's wide mode). The table in KzSpellTable.cpp
    // says what each spell makes. Nothing for another id or no caster.
    virtual void CastSpell(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value,
                           int32_t value2);
    // Slot 2: message 20 to the room: the caster's cast target point, the
    // caster, the target (none: -1) and the spell with its two values (the
    // first in hundreds).
    virtual void SendCast(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value,
                          int32_t value2);
    // Slot 3: message 21 to the room: the thrower throws the item toward
    // the point with the strength. When the thrower is the hero one item is
    // taken from his inventory first and kept in flight (owner 16); with
    // none to take nothing is thrown.
    virtual void LaunchProjectile(KzCharacter* thrower, int32_t item, const double* target, int32_t strength,
                                  int32_t unused);

    // What the receiver of messages 20-23 does (KzNetMgr::Dispatch calls
    // these with the sender's player id and the whole message; a short or
    // malformed message does nothing).
    void ReceiveCast(int32_t sender, const uint8_t* message, int32_t length);
    void ReceiveThrow(int32_t sender, const uint8_t* message, int32_t length);
    void ReceiveCastStart(int32_t sender, const uint8_t* message, int32_t length);
    void ReceiveCastDrop(int32_t sender, const uint8_t* message, int32_t length);

    // The operations scene modules call, in slot order after the first
    // four.
    // The cast line (rope, climbing line or beam, styles 0-3) of the hero
    // between two points, shown to the players in the room: message 22;
    // message 23 drops it.
    virtual void SendCastStart(const KzVector& first, const KzVector& second, int32_t style, double value);
    virtual void SendCastDrop();
    // Starts an actor's cast line and its casting animation (animation
    // kCastAnimation); for a player's hero the line becomes its attached
    // effect in place of the one before. Null without an actor.
    virtual KzCastEffect* BeginCast(KzCharacter* actor, const KzVector& first, const KzVector& second,
                                    int32_t style, double value);
    // An explosion: particles, a shake of the view, a light and sound 60500.
    virtual void Explosion(const KzVector& position, const KzVector& colour);
    // A short bright light at a point.
    virtual void FlashAt(const KzVector& position);
    // A burst of particles of a colour at a point.
    virtual void FlashBurst(const KzVector& point, const KzVector& colour);
    // Light drawn into an actor from all round.
    virtual void ActorBurst(KzCharacter* actor, const KzVector& colour);
    // Deletes the effects keyed to the object (an effect whose own update is
    // running goes as soon as that returns).
    virtual void RemoveByKey(const KzWorldObject* key);
    // An actor's cast line made on this machine only and without the casting
    // animation: a rope or line that a room shows and moves itself. For a
    // player's hero it becomes the attached effect in place of the one
    // before, so that SendCastEnd ends it. Null without an actor.
    virtual KzCastEffect* ShowCastLine(KzCharacter* actor, const KzVector& first, const KzVector& second,
                                       int32_t style, double value);

    void SendCastBetween(const KzVector& from, const KzVector& to, int32_t kind, double strength) {
        SendCastStart(from, to, kind, strength);
    }
    void SendCastEnd() { SendCastDrop(); }

    // Links an effect into the main list (at its end) or the second list (by
    // its layer, after those of the same layer); the list owns it from then
    // on. Null is passed through.
    KzEffect* AddEffect(KzEffect* effect);
    KzEffect* AddUnderlay(KzEffect* effect);
    // Once a frame: every effect of both lists; an effect whose Update
    // answers false, or whose object has gone, is deleted.
    void UpdateEffects();
    // The main list, with the frame surface locked; the second list.
    void DrawEffects();
    void DrawUnderlayEffects();
    // The room's teardown: both lists emptied and the light points
    // forgotten (the particles are cleared after this).
    void ClearAll();

    // The room's light points: a count and an array of points the room owns;
    // read only while they are set. Inline, so that scene modules set them.
    void SetLightPoints(int32_t count, const KzVector* points) {
        const bool none = count <= 0 || points == nullptr;
        lightPointCount = none ? 0 : count;
        lightPoints = none ? nullptr : points;
    }

    // A moving effect that left the active room: out of the room's list, it
    // is deleted at the next update (or the clear).
    void Discard(KzWorldObject* object);
    // A sound of an effect, at a point of the room or (null) anywhere. A
    // full sound table or a missing sound plays nothing.
    void PlaySound(int32_t sound, const KzVector* at) const;
    // A thrown item of the hero's that landed, burst or was used up: its
    // entry in flight goes.
    void ThrownItemGone(int32_t item) const;

    // What the inventory does for throws (the interface sets these): takes
    // one of the hero's items into flight (1 when he had one), and deletes
    // one entry in flight.
    int32_t (*takeThrownItem)(int32_t item) = nullptr;
    void (*dropThrownItem)(int32_t item) = nullptr;
    // Every sound the effects play, when set (a trace).
    void (*soundTrace)(int32_t sound) = nullptr;

    KzOwnedList effects;   // the main list
    KzOwnedList underlay;  // the second list, drawn beneath the scene models
    KzOwnedList discarded; // moving effects of a room left
    int32_t lightPointCount = 0;
    const KzVector* lightPoints = nullptr;
    const KzEffect* tintFlash = nullptr; // the tint flash that acts (only the first alive does)

    // Called by ~KzEffect and KzEffect::Unlink: a walk of the lists steps
    // past an effect that leaves them.
    void Leaving(KzEffect* effect);

private:
    void UpdateList(KzOwnedList& list);
    // What the table says the spell makes (KzSpellTable.cpp).
    void Cast(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value, int32_t value2);
    void ShowLights();
    void DrawList(const KzOwnedList& list);

    KzListNode* walkNext = nullptr;  // the next effect of the walk in progress
    KzEffect* walkCurrent = nullptr; // the effect whose Update or Draw runs
};

// The game's spell manager while it exists.
extern KzSpellMgr* gKzSpellMgr;

// What KzCharacter::SetSpellEffect shows while the spell manager exists: on,
// a glow of the spell's colour on the character (one at a time); off, that
// glow fades out.
void KzShowSpellEffect(KzCharacter* character, int32_t spell, int32_t on);

void KzCreateSpellMgr(KzGame& game);
void KzDestroySpellMgr(KzGame& game);
