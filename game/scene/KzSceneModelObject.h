// The script that moves one free-standing model (a type-4 object) or, in
// its derived character script, one character: its atoms move, turn,
// scale, circle, swing, fade and tint the controlled object over time. A
// scene module makes one through the engine interface, appends actions with
// the push operations (slots 135-179 after the script's own 0-134, called by
// number) and starts it with StartWith.
//
// Actions below 37 act on the controlled object whatever target they were
// pushed with; 98-109 are this script's own (98 height, 99 move, 100 spin,
// 101 scale, 102 swing, 103 circle, 104 change speed, 105 fall, 106 random
// move, 108 retarget, 109 rescale a circle); any other code this script
// does not know completes at once.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzModelObject;
class KzType4Object;

class KzSceneModelObject : public KzScript {
public:
    static constexpr int32_t kHeight = 98;
    static constexpr int32_t kMove = 99;
    static constexpr int32_t kSpin = 100;
    static constexpr int32_t kScale = 101;
    static constexpr int32_t kOscillate = 102;
    static constexpr int32_t kCircle = 103;
    static constexpr int32_t kChangeSpeed = 104;
    static constexpr int32_t kFall = 105;
    static constexpr int32_t kRandomMove = 106;
    static constexpr int32_t kNoAction = 107;
    static constexpr int32_t kRetarget = 108;
    static constexpr int32_t kRescaleCircle = 109;

    KzSceneModelObject(int32_t capacity, KzWorldObject* object);
    // The controlled object's controller link is cleared.
    ~KzSceneModelObject() override;

    // Slot 9: one step; with a controlled object and frame time, the
    // object's velocity becomes what the step moved it per ms.
    int32_t Run(int32_t flag) override;
    // Slot 12
    uint32_t HandleMessage(KzScriptAtom* atom) override;

    // The push operations, slots 135-179; each returns the new atom. The
    // four leading arguments are the start condition, the delay, and the
    // follow-up state and value of an interpolation.
    virtual void StartWith(KzWorldObject* object);                                               // 135
    virtual KzScriptAtom* PushRetargetFrom(uint32_t cond, intptr_t delay, KzWorldObject** from); // 136
    virtual KzScriptAtom* PushRetarget(uint32_t cond, intptr_t delay, KzWorldObject* object);    // 137
    virtual void SetTarget(KzWorldObject* object);                                               // 138
    virtual KzScriptAtom* PushAction(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, int32_t code,
                                     KzScriptValue target, KzScriptValue a1, KzScriptValue a2,
                                     KzScriptValue a3,
                                     KzScriptValue a4); // 139
    virtual KzScriptAtom* PushActionVectorParam(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                int32_t code, const KzVector* p, double a4,
                                                double param); // 140
    virtual KzScriptAtom* PushActionVector(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                           int32_t code, const KzVector* p, KzScriptValue target,
                                           double a4); // 141
    virtual KzScriptAtom* PushActionWithStart(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                              int32_t code, const KzVector* start, KzScriptValue target,
                                              KzScriptValue a1, KzScriptValue a2); // 142
    virtual KzScriptAtom* PushMove(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, const KzVector* v,
                                   int32_t mode, double a4); // 143
    virtual KzScriptAtom* PushChangeSpeed(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, double d,
                                          double rate); // 144
    virtual KzScriptAtom* PushFall(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                   const KzVector* acceleration, double a4); // 145
    virtual KzScriptAtom* PushScaleTo(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, double scale,
                                      int32_t profile, int32_t ms); // 146
    virtual KzScriptAtom* PushSpin(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, double y, double x,
                                   double z, int32_t mode, double n); // 147
    virtual KzScriptAtom* PushRandomMove(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                         const KzVector* maxima, double speed, KzScriptValue target); // 148
    virtual KzScriptAtom* PushCircleAround(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                           const KzVector* centre, double radius, int32_t periodMs,
                                           int32_t face,
                                           double startAngle); // 149
    virtual KzScriptAtom* PushCircleObject(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                           KzWorldObject* centre, double radius, int32_t periodMs,
                                           int32_t face,
                                           double startAngle); // 150
    virtual KzScriptAtom* PushOscillate(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                        const KzVector* amplitude, int32_t periodMs, double phase); // 151
    // 152-161: an interpolation of one value of the newest atom of an
    // action (Last) or of a given atom: values 1-3, the period (given as
    // ms, the value its reciprocal) or the target field.
    virtual KzScriptAtom* PushTuneLastValue1(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                             int32_t code, double value, int32_t profile, int32_t ms); // 152
    virtual KzScriptAtom* PushTuneValue1(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                         KzScriptAtom* atom, double value, int32_t profile,
                                         int32_t ms); // 153
    virtual KzScriptAtom* PushTuneLastValue2(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                             int32_t code, double value, int32_t profile, int32_t ms); // 154
    virtual KzScriptAtom* PushTuneValue2(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                         KzScriptAtom* atom, double value, int32_t profile,
                                         int32_t ms); // 155
    virtual KzScriptAtom* PushTuneLastValue3(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                             int32_t code, double value, int32_t profile, int32_t ms); // 156
    virtual KzScriptAtom* PushTuneValue3(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                         KzScriptAtom* atom, double value, int32_t profile,
                                         int32_t ms); // 157
    virtual KzScriptAtom* PushTuneLastPeriod(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                             int32_t code, int32_t period, int32_t profile,
                                             int32_t ms); // 158
    virtual KzScriptAtom* PushTunePeriod(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                         KzScriptAtom* atom, int32_t period, int32_t profile,
                                         int32_t ms); // 159
    virtual KzScriptAtom* PushTuneLastParam(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                            int32_t code, double value, int32_t profile, int32_t ms); // 160
    virtual KzScriptAtom* PushTuneParam(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                        KzScriptAtom* atom, double value, int32_t profile, int32_t ms); // 161
    virtual KzScriptAtom* PushRescaleLastCircle(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                                int32_t code, double radius, KzScriptValue target,
                                                int32_t ms); // 162
    virtual KzScriptAtom* PushRescaleCircle(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv,
                                            KzScriptAtom* atom, double radius, KzScriptValue target,
                                            int32_t ms);                                        // 163
    virtual KzScriptAtom* PushPlaceAtLocation(uint32_t cond, intptr_t delay, int32_t location); // 164
    virtual KzScriptAtom* PushAction33At(uint32_t cond, intptr_t delay, int32_t value,
                                         const KzVector* at); // 165
    virtual KzScriptAtom* PushAction7At(uint32_t cond, intptr_t delay, const KzVector* at,
                                        int32_t region);                                        // 166
    virtual KzScriptAtom* PushHideModel(uint32_t cond, intptr_t delay);                         // 167
    virtual KzScriptAtom* PushShowModel(uint32_t cond, intptr_t delay);                         // 168
    virtual KzScriptAtom* PushHidePart(uint32_t cond, intptr_t delay, int32_t part);            // 169
    virtual KzScriptAtom* PushShowPart(uint32_t cond, intptr_t delay, int32_t part);            // 170
    virtual KzScriptAtom* PushAction31(uint32_t cond, intptr_t delay, int32_t value);           // 171
    virtual KzScriptAtom* PushNoAction(uint32_t cond, intptr_t delay);                          // 172
    virtual KzScriptAtom* PushAction32(uint32_t cond, intptr_t delay, int32_t value);           // 173
    virtual KzScriptAtom* PushFadeIn(uint32_t cond, intptr_t delay, int32_t ms, double level);  // 174
    virtual KzScriptAtom* PushFadeOut(uint32_t cond, intptr_t delay, int32_t ms, double level); // 175
    virtual KzScriptAtom* PushAction36(uint32_t cond, intptr_t delay, const KzVector* at,
                                       int32_t value); // 176
    virtual KzScriptAtom* PushTint(uint32_t cond, intptr_t delay, const KzVector* colour, double a3, double a,
                                   double b, int32_t periodMs);        // 177
    virtual KzScriptAtom* PushAction78(uint32_t cond, intptr_t delay); // 178
    virtual KzScriptAtom* PushHeightTo(uint32_t cond, intptr_t delay, double height, int32_t profile,
                                       int32_t ms); // 179

    // The newest atom of an action, or null.
    KzScriptAtom* FindLatestAtom(int32_t code);

    // The object the actions move (null once it is gone).
    KzModelObject* Controlled() const;

    KzObjectRef<KzWorldObject> link;       // the controlled object, whose controller link points here
    KzObjectRef<KzWorldObject> controlled; // what the actions act on
    KzVector stepStart;
    KzVector randomDelta;
    KzVector randomOffset;
    double randomDuration = 0.0;
    double randomLeft = 0.0;

private:
    KzScriptAtom* Tune(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, KzScriptAtom* atom, int field,
                       double value, int32_t profile, int32_t ms);
    KzScriptAtom* Rescale(uint32_t cond, intptr_t delay, uint32_t fs, int32_t fv, KzScriptAtom* atom,
                          double radius, KzScriptValue target, int32_t ms);
    uint32_t Step(KzScriptAtom& atom, KzModelObject& object, double dt);
};
