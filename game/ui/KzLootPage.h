// The loot page: what the hero finds on a holder (a defeated creature or a
// container of a scene module). The page makes the loot of the holder's
// model, hands everything to the hero at once and lists it in up to nine
// rows of an icon, a name and a count. What does not fit stays with the
// holder for a later search.
#pragma once

#include "game/ui/KzFramePage.h"

#include <cstdint>

class KzButton;
class KzModelObject;

class KzLootPage : public KzFramePage {
public:
    static constexpr int32_t kMostRows = 9;

    // Hands the loot of the holder (its model's and its own entries) to the
    // hero.
    explicit KzLootPage(KzModelObject* holder);

    // Enter and Esc close the page.
    void OnKey(int32_t key) override;
    // OK closes the page.
    int32_t OnCommand(KzElement* element) override;
    // A row for count of an item given to the hero; false (nothing given)
    // when the nine rows are full, the id is no item or the count is not
    // positive.
    bool AddRow(int32_t id, int32_t count);

    int32_t rowCount = 0;
    int32_t rowsPerColumn = 3;
    KzButton* okButton = nullptr;
};
