// What a hero's body shows for what it wears: by the hero's class code (the
// body model 10, 20 or 25) and the five equipped items (weapon, second hand,
// body armour, head, accessory; 0 none), the body parts shown and hidden,
// the items held in the hands, the tints on parts and the pose the figure
// takes on the pages. The inventory page's figure and the heroes in a room
// are dressed from the same outfit.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzAttachedModel;
class KzSceneModel;

struct KzHeroOutfit {
    static constexpr int32_t kEquipSlots = 5;
    static constexpr int32_t kItemModelBase = 100900; // an item's world model is its id less this
    static constexpr int32_t kMostSwitches = 24;
    static constexpr int32_t kMostTints = 4;

    struct Switch {
        int32_t part;
        int32_t count; // 1 shown, 0 hidden
    };
    struct Held {
        int32_t item = 0; // none
        int32_t part = 0; // the body part that holds it
    };
    struct Tint {
        KzVector colour;
        int32_t part;
        double rate; // strength 0 to 1 and back, per ms
        bool onItem; // on a part of the first held item, not of the body
    };

    int32_t animation = 89; // the figure's pose on pages (frame 0)
    Switch switches[kMostSwitches] = {};
    int32_t switchCount = 0; // applied in order: a later switch of a part wins
    Held held[2];            // first in the weapon hand, second in the other
    Tint tints[kMostTints] = {};
    int32_t tintCount = 0;
};

// The outfit of a class for the equipped ids (any id that is no armour or
// helmet of the table shows as none of them).
KzHeroOutfit KzHeroOutfitOf(int32_t classCode, const int32_t equipment[KzHeroOutfit::kEquipSlots]);

// Dresses a hero's scene model in a room: the switches and tints of the
// outfit, and the held items hung on their parts (a held item whose model
// the data do not have is left out). What the last dressing hung and tinted
// goes first; the model's animation is its owner's and stays.
class KzWornItems {
public:
    KzWornItems() = default;
    ~KzWornItems();
    KzWornItems(const KzWornItems&) = delete;
    KzWornItems& operator=(const KzWornItems&) = delete;

    void Dress(KzSceneModel& model, const KzHeroOutfit& outfit);
    // The model of a held item, or null (place 0 or 1).
    KzSceneModel* HeldModel(int32_t place) const;

private:
    void Undress();

    KzSceneModel* dressed = nullptr;
    KzAttachedModel* held[2] = {};
    int32_t tinted[KzHeroOutfit::kMostTints] = {};
    int32_t tintedCount = 0;
};
