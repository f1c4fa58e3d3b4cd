/*
 * Splits dressing into a decision and its application. KzHeroOutfitOf turns a class and its
 * equipment into a plain list of switches, held items and tints without touching a model;
 * KzWornItems then applies such a list to a scene model and remembers what it must take off again.
 * Order matters throughout, since later switches override earlier ones and the held items must
 * hang before their tints can be placed. The dressed model must still exist when it is dressed
 * again or when the KzWornItems object is destroyed, because its tints are removed then.
 */
#include "game/scene/KzHeroOutfit.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzMatrix.h"
#include "game/scene/KzSceneModel.h"

namespace {

const KzVector kGold{1.0, 0.9, 0.0};
const KzVector kWhite{1.0, 1.0, 1.0};
const KzVector kBlue{0.0, 0.3, 1.0};

bool iIs(int32_t id, int32_t a, int32_t b) {
    return id == a || id == b;
}

// Parts shown and hidden, up to four each (0 ends a list).
struct iSwitches {
    int32_t on[4];
    int32_t off[4];
};
// What a body shows for an armour or a helmet: the parts always hidden,
// then by what is worn, and the part a worn piece's tint goes on.
struct iPiece {
    iSwitches hidden;
    iSwitches first, second, none; // the first and second piece of a pair, nothing
    iSwitches other;               // any other item
    int32_t firstTint, secondTint;
};
struct iBody {
    int32_t classCode;
    iPiece armour; // first 101104/101105, second 101106/101107
    iPiece head;   // first 101108, second 101109
};

// Classes 10 and 20 show no helmet for an id they do not know; class 25
// shows its plain one.
constexpr iBody kBodies[] = {
    {10,
     {{{}, {17, 20}}, {{18, 21}, {19, 22}}, {{19, 22}, {18, 21}}, {{17, 20}, {18, 19, 21, 22}}, {}, 18, 19},
     {{{}, {6}}, {{8}, {7}}, {{7}, {8}}, {{6}, {7, 8}}, {}, 0, 7}},
    {20,
     {{{}, {21}}, {{22}, {23}}, {{23}, {22}}, {{21}, {22, 23}}, {}, 22, 23},
     {{{}, {6}}, {{7}, {8}}, {{8}, {7}}, {{6}, {7, 8}}, {}, 0, 8}},
    {25,
     {{{}, {15}}, {{16}, {17}}, {{17}, {16}}, {{15}, {16, 17}}, {}, 16, 17},
     {{{}, {6}}, {{7}, {8}}, {{8}, {7}}, {{6}, {7, 8}}, {{7}, {8}}, 0, 8}},
};

const iBody& iBodyOf(int32_t classCode) {
    for (const iBody& body : kBodies) {
        if (body.classCode == classCode) {
            return body;
        }
    }
    // Index 2 is the row of class 25, so the order of the table matters here.
    return kBodies[2]; // any other body is dressed as the last one
}

// Builds an outfit in the order of its switches.
class iTailor {
public:
    explicit iTailor(KzHeroOutfit& outfit) : outfit(outfit) {}
    // Shown parts are switched first, so a part named in both lists ends up hidden.
    void Parts(const iSwitches& switches) {
        for (const int32_t part : switches.on) {
            if (part != 0) {
                Switch(part, 1);
            }
        }
        for (const int32_t part : switches.off) {
            if (part != 0) {
                Switch(part, 0);
            }
        }
    }
    // A pair of pieces (firstA or firstB, secondA or secondB); the tint part
    // of what is worn (0 none).
    int32_t Piece(const iPiece& piece, int32_t worn, int32_t firstA, int32_t firstB, int32_t secondA,
                  int32_t secondB) {
        // Class 10 in armour 101104 first hides 17 and 20, then shows 18 and 21, hides 19 and 22,
        // and returns 18 as the part to tint.
        Parts(piece.hidden);
        if (iIs(worn, firstA, firstB)) {
            Parts(piece.first);
            return piece.firstTint;
        }
        if (iIs(worn, secondA, secondB)) {
            Parts(piece.second);
            return piece.secondTint;
        }
        // An unknown item takes other; where that is empty, only the hidden switches above apply
        // and no part is shown for it.
        Parts(worn == 0 ? piece.none : piece.other);
        return 0;
    }
    void Tint(const KzVector& colour, int32_t part, double rate, bool onItem = false) {
        if (outfit.tintCount < KzHeroOutfit::kMostTints) {
            outfit.tints[outfit.tintCount++] = KzHeroOutfit::Tint{colour, part, rate, onItem};
        }
    }

private:
    void Switch(int32_t part, int32_t count) {
        // The longest list fits: class 20 with something in the second hand but no armour or
        // helmet makes 11 switches for the hands, 4 for the armour and 4 for the head, 19 of 24.
        if (outfit.switchCount < KzHeroOutfit::kMostSwitches) {
            outfit.switches[outfit.switchCount++] = KzHeroOutfit::Switch{part, count};
        }
    }
    KzHeroOutfit& outfit;
};

} // namespace

KzHeroOutfit KzHeroOutfitOf(int32_t classCode, const int32_t equipment[KzHeroOutfit::kEquipSlots]) {
    KzHeroOutfit outfit;
    iTailor t(outfit);
    const int32_t weapon = equipment[0];
    const int32_t second = equipment[1];
    const int32_t armour = equipment[2];
    const int32_t head = equipment[3];
    outfit.animation = classCode == 20 ? 93 : 89;
    const int32_t weaponPart = classCode == 10 ? 14 : classCode == 20 ? 16 : 12;
    const int32_t secondPart = classCode == 10 ? 11 : classCode == 20 ? 14 : 10;
    // Class 20 shows these two items with its own body parts 11 to 13, so they are never hung as a
    // held model and they change the pose.
    const bool staff = classCode == 20 && iIs(second, 101114, 101115);
    if (staff) {
        outfit.animation = 94;
    }
    // The hands.
    if (classCode == 10) {
        t.Parts(weapon != 0 ? iSwitches{{14}, {13}} : iSwitches{{13}, {14}});
        t.Parts(second != 0 ? iSwitches{{9}, {10}} : iSwitches{{10}, {9}});
    } else if (classCode == 20) {
        // Everything optional goes off first; the staff line below can turn 11, 12 and 13 on again
        // because the later switch wins, while 17 stays hidden.
        t.Parts(iSwitches{{}, {11, 12, 13, 17}});
        t.Parts(weapon != 0 ? iSwitches{{16}, {18}} : iSwitches{{18}, {16}});
        t.Parts(staff         ? iSwitches{{11, 12, 13}, {10, 9}}
                : second != 0 ? iSwitches{{10}, {9, 11, 12, 13}}
                              : iSwitches{{9}, {10}});
    }
    // Classes without hand switches above, such as 25, still get their armour and head parts from
    // the table.
    const iBody& body = iBodyOf(classCode);
    const int32_t armourTintPart = t.Piece(body.armour, armour, 101104, 101105, 101106, 101107);
    // Each helmet has a single id, so it is passed twice to fill its pair.
    const int32_t headTintPart = t.Piece(body.head, head, 101108, 101108, 101109, 101109);
    if (weapon != 0) {
        outfit.held[0] = KzHeroOutfit::Held{weapon, weaponPart};
    }
    if (second != 0 && !staff) {
        outfit.held[1] = KzHeroOutfit::Held{second, secondPart};
    }
    // Only the second id of each armour pair is tinted, on the part Piece returned: for class 10,
    // 101105 tints 18 and 101107 tints 19.
    if (armour == 101105 || armour == 101107) {
        t.Tint(kGold, armourTintPart, 0.0011);
    }
    if (head == 101109) {
        t.Tint(kWhite, headTintPart, 0.0012);
    }
    if (staff && second == 101115) {
        t.Tint(kGold, 12, 0.0009);
        t.Tint(kGold, 13, 0.0009);
    }
    if (weapon == 101237) {
        // Part 1 here belongs to the weapon's own model, not to the body.
        t.Tint(kBlue, 1, 0.001, true);
    }
    return outfit;
}

KzWornItems::~KzWornItems() {
    Undress();
}

void KzWornItems::Undress() {
    if (dressed != nullptr) {
        // Only body tints are listed; those on a held item sit on a model that is deleted just
        // below. Part switches are not undone, so the next outfit has to set them itself.
        for (int32_t i = 0; i < tintedCount; ++i) {
            dressed->RemovePartTint(tinted[i]);
        }
    }
    for (KzAttachedModel*& item : held) {
        delete item; // an attached model leaves its parent's list
        item = nullptr;
    }
    tintedCount = 0;
    dressed = nullptr;
}

KzSceneModel* KzWornItems::HeldModel(int32_t place) const {
    return place == 0 || place == 1 ? held[place] : nullptr;
}

void KzWornItems::Dress(KzSceneModel& model, const KzHeroOutfit& outfit) {
    Undress();
    dressed = &model;
    for (int32_t i = 0; i < outfit.switchCount; ++i) {
        model.SetPartShowCount(outfit.switches[i].part, outfit.switches[i].count);
    }
    for (int32_t place = 0; place < 2; ++place) {
        const KzHeroOutfit::Held& item = outfit.held[place];
        if (item.item == 0) {
            continue;
        }
        try {
            // The item id less the base gives the model number, so 101237 loads 337. If the
            // constructor throws, the place keeps the null that Undress left, and the hand stays
            // empty.
            held[place] = new KzAttachedModel(item.item - KzHeroOutfit::kItemModelBase, &model, item.part,
                                              KzVector{}, KzMatrix::Identity());
        } catch (const Kz::ResNotFound&) {
        }
    }
    for (int32_t i = 0; i < outfit.tintCount; ++i) {
        const KzHeroOutfit::Tint& tint = outfit.tints[i];
        KzSceneModel* on = tint.onItem ? HeldModel(0) : &model;
        // A weapon that failed to load, or a model without the part, simply goes without the tint.
        if (on == nullptr || on->Instance().FindPart(tint.part) == nullptr) {
            continue;
        }
        on->AddPartTint(new KzPartTint(tint.colour, tint.part, 0.0, 1.0, tint.rate, 6));
        if (!tint.onItem) {
            // This cannot overrun: an outfit holds at most kMostTints tints and tinted has the
            // same size.
            tinted[tintedCount++] = tint.part;
        }
    }
}
