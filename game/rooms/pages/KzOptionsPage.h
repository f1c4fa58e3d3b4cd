// The options page: the profile's eight settings as five sliders (0 to 100)
// and three two-way choices, with OK, Cancel and Defaults. The page works on
// copies; OK stores them and applies them (the fighters rescaled to the
// difficulty, the sound volumes, the view size), Cancel drops them. In a
// network game only the host changes the difficulty, which the world object
// 0 of room 0 carries to every player.
#pragma once

#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>

class KzButton;
class KzCheckBox;
class KzLabel;
class KzSlider;
class KzStateObject;

class KzOptionsPage : public KzKitPage {
public:
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kSliderRows = 5; // rows 1 to 5; 6 to 8 are choices

    // Builds the page on the current settings and shows it; none while one
    // is open.
    static KzOptionsPage* Open();
    // The page kit's handler and the sliders' change callback.
    static void Command(int32_t element);
    static void SliderMoved(KzSlider* slider);

    ~KzOptionsPage() override;

    void OnKey(int32_t key) override;

    // Row 1 to 8 becomes current with its sound (for row 1 on a machine
    // that may not change it: the sound and the notice only); a moved
    // slider's value becomes the row's.
    void ChooseRow(int32_t row, const KzSlider* moved);
    // A choice row's box: the row current, its value taken, the other box
    // off.
    void Choose(int32_t row, int32_t box);
    void Defaults();
    void Cancel();
    // Stores and applies the values, then closes the page.
    void Accept();

    // The working values of settings 0 to 7, the current row (1 to 8), and
    // whether setting 0 may be changed here.
    int32_t values[kRows] = {};
    int32_t row = 1;
    int32_t canChangeDifficulty = 1;
    KzStateObject* shared = nullptr; // setting 0 in a network game

    KzLabel* headings[kRows] = {};
    KzSlider* sliders[kSliderRows] = {};
    KzCheckBox* boxes[kRows - kSliderRows][2] = {};
    KzButton* cancelButton = nullptr;
    KzButton* defaultsButton = nullptr;
    KzButton* okButton = nullptr;

    static KzOptionsPage* open;

private:
    KzOptionsPage();

    void MakeElements();
    void LoadValues();
    // The controls show the working values.
    void ShowValues();
    // The current row's heading in yellow, the others black; the page drawn.
    void Recolour();

    KzPageKit kit;
    // Element numbers of the commands, filled by the kit.
    struct Numbers {
        int32_t headings[kRows];
        int32_t sliders[kSliderRows];
        int32_t boxes[kRows - kSliderRows][2];
        int32_t cancel, defaults, ok;
    };
    Numbers numbers{};
};
