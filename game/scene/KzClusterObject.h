// A group of 16 small flames or lights around a point: world type 7, one
// model (820 by default) drawn once per member, each member at its own
// randomly seeded offset, size and flicker phase. Rooms place it, set its
// heading and height, make it blink and start it; a spell of fire carries
// two as companions. It has no saved state: rooms make theirs again when
// they are entered.
#pragma once

#include "game/world/KzModelObject.h"

#include <cstdint>

class KzClusterObject : public KzModelObject {
public:
    static constexpr int32_t kMembers = 16;
    static constexpr int32_t kDefaultModel = 820;

    // The members lie within spread of the centre (and half that in
    // height), each of size times 0.5 to 1.5 of the model.
    KzClusterObject(int32_t id, int32_t modelNumber = kDefaultModel, double size = 0.1, double spread = 0.5);
    ~KzClusterObject() override;

    bool IsShared() const override { return false; }
    int32_t GetSaveSize() const override { return 0; }
    void Save(KzByteWriter&) const override {}
    // A companion leaves the room's list when deactivated and goes at the
    // spell manager's next update, like the moving effect it goes with.
    void Deactivate(KzWorldHost* host, int32_t argument) override;
    // False once expired (the room then drops it).
    bool Update() override;
    void Draw() override;

    // The operations scene modules call, in slot order after the model
    // object's.
    // Visible now, hidden after onMs and shown after offMs in turn; onMs 0
    // stops blinking (shown); a negative onMs hides it.
    virtual void SetBlink(int32_t onMs, int32_t offMs);
    // Stores the values, marks the cluster running and notes the game clock.
    virtual void Start(int32_t a, int32_t b, int32_t c);

    bool Visible() const { return blinkShown != 0; }

    int32_t v = 0;
    int32_t w = 0;
    int32_t values[3] = {0, 0, 0};
    int32_t running = 0;
    int32_t startTime = 0;
    int32_t companion = 0; // of a moving effect
    int32_t expired = 0;   // its moving effect went: hidden, dropped at its next update

private:
    KzVector offset[kMembers];
    double memberScale[kMembers];
    double phase[kMembers];
    int32_t blinkOn = 0;
    int32_t blinkOff = 0;
    int32_t blinkLeft = 0;
    int32_t blinkShown = 1;
};
