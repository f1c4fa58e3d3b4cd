// The swinging picture of room 400: one of two illustrated views with
// captions from file 405, one picture of which swings slowly back and
// forth. Any command, Enter or Esc closes it; it changes no game state.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>

class KzPicture;

class KzSwingPicturePage : public KzRoomPage {
public:
    static constexpr int32_t kSets = 2;

    // Variant 1 shows the first view, any other the second.
    static KzSwingPicturePage* Open(int32_t variant);
    static void Command(int32_t element);
    static void Close();

    ~KzSwingPicturePage() override;
    void OnKey(int32_t key) override;
    // The swinging picture one step along (turning at its ends), then the
    // page drawn and its elements updated.
    void Update() override;

    int32_t variant = 0;
    // The set shown (0 for variant 1).
    int32_t Set() const { return variant == 1 ? 0 : 1; }
    KzPicture* swinging[kSets] = {};

    // 1 moves right and up, 0 left and down; kept from one opening to the
    // next.
    static uint8_t direction;
    static KzSwingPicturePage* open;

private:
    friend class KzRoomPage; // Make
    KzSwingPicturePage();
    void MakeElements();
};
