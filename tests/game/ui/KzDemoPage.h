// A page with every widget on it, over the sample data set's pictures: the
// page the interface tests drive and the benchmarks draw.
#pragma once

#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzProgressBar.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzSlider.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "tools/picc/TvxSamplePictures.h"

// Builds one page holding the widgets and turns their commands into values a test can read. The
// constructor adds each widget and keeps pointers to those needed later. A widget's command
// reaches OnCommand, which changes the click count or the check box and then copies the count into
// the progress bar. The scroll bar bypasses that path: its callback writes straight into the
// number field. Double clicks outside the widgets have their own counter and change the title.
inline const KzVector kDemoGold{1.0, 0.85, 0.5};
inline const KzVector kDemoWhite{1.0, 1.0, 1.0};

class KzDemoPage : public KzPage {
public:
    KzDemoPage() {
        LoadBackground(kTvxDemoBackground);
        title = Add(new KzLabel(KzPoint{300, 104}, "Thornvale demo", 3, kDemoGold, 1));
        Add(new KzPicture(KzPoint{496, 92}, kTvxDemoPicture));
        Add(new KzTextBox(KzRect{96, 116, 300, 176},
                          "Every widget of the interface on one page: click, drag, tab and type.", 2,
                          kDemoWhite, 0));
        number = Add(new KzNumberField(KzRect{320, 120, 380, 138}, 0, 2, kDemoWhite, 2));
        number->borderColour = kDemoGold;
        progress = Add(new KzProgressBar(KzPoint{320, 150}, 10));
        music = Add(new KzCheckBox(KzPoint{96, 198}, "Music", 2, kDemoWhite));
        slider = Add(new KzSlider(KzPoint{200, 184}, 10, kTvxDemoSlider));
        scroll = Add(new KzScrollBar(KzPoint{528, 150}, 20, 120009));
        // The lambda captures nothing, so it finds the number field through the bar's own page.
        // The cast holds because the bar is added to a KzDemoPage.
        scroll->change = [](KzSlider* bar) {
            static_cast<KzDemoPage*>(bar->page)->number->SetValue(bar->value);
        };
        name = Add(new KzTextField(KzRect{96, 214, 260, 232}, 12, 0, 2, kDemoWhite));
        name->borderColour = kDemoGold;
        message = Add(new KzPlainTextField(KzRect{96, 244, 500, 330}, 300, 2, kDemoWhite));
        count = Add(new KzButton(KzPoint{96, 350}, "Count", 120000, 0, 3));
        count->SetText("Counts the clicks on it", KzPoint{150, 330}, 0, 1);
        Add(new KzButton(KzPoint{380, 350}, "Reset", 120001, 0, 3));
    }
    // Hands the widget back with its own type, so the constructor can add it and store the pointer
    // in one statement.
    template <typename W> W* Add(W* widget) {
        AddElement(widget);
        return widget;
    }
    int32_t OnCommand(KzElement* element) override {
        if (element == KzNoElement()) {
            if (gKzInterfaceMgr->doubleClick != 0) {
                ++doubles;
                title->SetLabelText("A double click");
                Draw();
            }
            return 0;
        }
        if (element == count) {
            ++clicks;
        } else if (element == music) {
            music->SetValue(1 - music->value);
        } else if (element->number == static_cast<int32_t>(elements.Count())) {
            // No field keeps the Reset button. It is told by its number, which equals the element
            // count because it is added last; a widget added after it would take over this branch.
            clicks = 0;
        }
        progress->SetValue(clicks);
        progress->Draw();
        return 1;
    }

    KzLabel* title = nullptr;
    KzNumberField* number = nullptr;
    KzProgressBar* progress = nullptr;
    KzCheckBox* music = nullptr;
    KzSlider* slider = nullptr;
    KzScrollBar* scroll = nullptr;
    KzTextField* name = nullptr;
    KzPlainTextField* message = nullptr;
    KzButton* count = nullptr;
    int32_t clicks = 0;
    int32_t doubles = 0;
};
