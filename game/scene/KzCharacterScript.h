// The script that directs one character for a scene module: the model
// motion script bound to a character, with pushes (slots 180-213) whose
// target is the bound character. The character may change at any time,
// also from inside the running script (action 108), and the actions 0-26 act
// on the one bound when they run. The script holds its character through an
// object reference: a character deleted while the script runs leaves
// nothing dangling, and its actions then do nothing.
//
// A location is an entry point of the current room's map, resolved when the
// push is made; a location record is a point given directly.
#pragma once

#include "game/scene/KzSceneModelObject.h"

#include <cstdint>

class KzCharacter;

class KzCharacterScript : public KzSceneModelObject {
public:
    KzCharacterScript(int32_t capacity, KzWorldObject* character);
    // The bound character's script field is cleared.
    ~KzCharacterScript() override;

    // Slot 9: a plain step (no velocity kept).
    int32_t Run(int32_t flag) override;
    // Slot 12: 108 rebinds, 0-26 act on the bound character, the rest as
    // the model motion script.
    uint32_t HandleMessage(KzScriptAtom* atom) override;
    // 164, 166, 172 on the bound character (172 appends action 16).
    KzScriptAtom* PushNoAction(uint32_t cond, intptr_t delay) override;

    virtual void Restart(KzWorldObject* character);                                                // 180
    virtual KzScriptAtom* PushRebindCharacterOf(uint32_t cond, intptr_t delay, KzWorldObject** p); // 181
    virtual KzScriptAtom* PushRebindPartOf(uint32_t cond, intptr_t delay, KzWorldObject** p);      // 182
    virtual KzScriptAtom* PushRebindFrom(uint32_t cond, intptr_t delay, KzWorldObject** p);        // 183
    virtual KzScriptAtom* PushRebind(uint32_t cond, intptr_t delay, KzWorldObject* object);        // 184
    virtual void SetCharacter(KzWorldObject* character);                                           // 185
    virtual KzScriptAtom* PushAction0(uint32_t cond, intptr_t delay, int32_t c, int32_t d);        // 186
    virtual KzScriptAtom* PushAction1At(uint32_t cond, intptr_t delay, int32_t location);          // 187
    virtual KzScriptAtom* PushAction1AtRecord(uint32_t cond, intptr_t delay, const KzVector* at);  // 188
    virtual KzScriptAtom* PushAction2(uint32_t cond, intptr_t delay, int32_t c);                   // 189
    virtual KzScriptAtom* PushAction3(uint32_t cond, intptr_t delay, int32_t c, int32_t d);        // 190
    virtual KzScriptAtom* PushAction4At(uint32_t cond, intptr_t delay, int32_t location);          // 191
    virtual KzScriptAtom* PushAction4AtRecord(uint32_t cond, intptr_t delay, const KzVector* at,
                                              int32_t extra);                               // 192
    virtual KzScriptAtom* PushAction5(uint32_t cond, intptr_t delay, int32_t c);            // 193
    virtual KzScriptAtom* PushAction6(uint32_t cond, intptr_t delay, int32_t c, int32_t d); // 194
    virtual KzScriptAtom* PushClearRegion(uint32_t cond, intptr_t delay);                   // 195
    virtual KzScriptAtom* PushUpdateRegion(uint32_t cond, intptr_t delay);                  // 196
    virtual KzScriptAtom* PushAction10(uint32_t cond, intptr_t delay, int32_t c);           // 197
    virtual KzScriptAtom* PushAction11(uint32_t cond, intptr_t delay, int32_t c);           // 198
    virtual KzScriptAtom* PushAction12(uint32_t cond, intptr_t delay, int32_t c);           // 199
    virtual KzScriptAtom* PushAction13(uint32_t cond, intptr_t delay, int32_t c);           // 200
    virtual KzScriptAtom* PushFaceLocation(uint32_t cond, intptr_t delay, int32_t location,
                                           int32_t away);                                             // 201
    virtual KzScriptAtom* PushFaceValues(uint32_t cond, intptr_t delay, double first, double second); // 202
    virtual KzScriptAtom* PushAction15(uint32_t cond, intptr_t delay, int32_t c);                     // 203
    virtual KzScriptAtom* PushCommandAtRecord(uint32_t cond, intptr_t delay, const KzVector* at,
                                              int32_t command); // 204
    virtual KzScriptAtom* PushCommandValues(uint32_t cond, intptr_t delay, int32_t command, double first,
                                            double second, int32_t e); // 205
    virtual KzScriptAtom* PushCommand(uint32_t cond, intptr_t delay, int32_t reference,
                                      int32_t command);                           // 206
    virtual KzScriptAtom* PushAction18(uint32_t cond, intptr_t delay, int32_t c); // 207
    virtual KzScriptAtom* PushAction19(uint32_t cond, intptr_t delay, int32_t c); // 208
    virtual KzScriptAtom* PushCast(uint32_t cond, intptr_t delay, int32_t c, int32_t flag, int32_t d,
                                   int32_t e,
                                   int32_t f);                                                          // 209
    virtual KzScriptAtom* PushAction22(uint32_t cond, intptr_t delay, int32_t c);                       // 210
    virtual KzScriptAtom* PushAction23(uint32_t cond, intptr_t delay);                                  // 211
    virtual KzScriptAtom* PushGlow(uint32_t cond, intptr_t delay, const int32_t* record, int32_t e);    // 212
    virtual KzScriptAtom* PushAction25(uint32_t cond, intptr_t delay, int32_t c, int32_t d, int32_t e); // 213

    KzCharacter* Character() const;

    int32_t work[8] = {};

private:
    KzScriptAtom* Act(uint32_t cond, intptr_t delay, int32_t code, int32_t a = 0, int32_t b = 0,
                      int32_t c = 0, int32_t d = 0);
    KzScriptAtom* ActAt(uint32_t cond, intptr_t delay, int32_t code, const KzVector* at, int32_t extra);
    KzScriptAtom* ActAtLocation(uint32_t cond, intptr_t delay, int32_t code, int32_t location,
                                bool withRegion);
};
