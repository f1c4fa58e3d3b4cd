/*
 * Exercises the interface widgets: buttons, labels, text boxes, number fields, check boxes,
 * sliders, scroll bars, progress bars and pictures. A test adds a widget to a page that covers the
 * screen, then calls it directly or runs game frames for whatever depends on time or the pointer.
 * Results are read from the widget's fields, or from display pixels where only the drawing can
 * prove them. Sliders use pictures generated to exact sizes, so thumb positions can be worked out
 * by hand.
 */
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/frame/KzPixel.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzProgressBar.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzSlider.h"
#include "game/ui/KzTextBox.h"

#include <cstring>

namespace {

class KzWidgetTest : public ::testing::Test {
protected:
    KzWidgetTest() : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface) {
        page = new KzTestPage(nullptr);
        page->rect = KzRect{0, 0, 640, 480};
        gKzInterfaceMgr->ShowPage(page, 0);
    }
    template <typename W> W* Add(W* widget) {
        page->AddElement(widget);
        return widget;
    }
    uint16_t Screen(int32_t x, int32_t y) {
        // Brings the display up to date first, so a pixel reflects drawing done just before the
        // call.
        world.game->UpdateDisplay();
        return world.host.display->Screen()[y * 640 + x];
    }
    // A slider picture whose track is exactly `track` pixels: buttons 16
    // wide, the thumb 12; the bar has a second frame for "nothing to slide".
    void AddSliderPicture(int32_t number, int32_t track, bool vertical) {
        TvxPictureDesc desc;
        desc.format = 2;
        desc.palette = KzTestPalette();
        // The along argument is the length in the sliding direction and the other side stays 16,
        // so one description serves both orientations. Frame f is filled with palette entry index
        // + f, which lets a pixel tell which cel and frame it came from.
        auto cel = [&](int32_t along, int32_t frames, uint8_t index) {
            TvxCelDesc c;
            c.width = vertical ? 16 : along;
            c.height = vertical ? along : 16;
            for (int32_t f = 0; f < frames; ++f) {
                c.frames.emplace_back(static_cast<size_t>(c.width * c.height),
                                      static_cast<uint8_t>(index + f));
            }
            return c;
        };
        // Bar, first button, second button, thumb. The bar is as long as both buttons, the track
        // and the thumb together: 144 for a track of 100. The track is thus the distance the thumb
        // can travel, not the space it lies in.
        desc.cels = {cel(16 + track + 16 + 12, 2, 10), cel(16, 1, 20), cel(16, 1, 30), cel(12, 1, 40)};
        world.AddPicture(number, desc);
    }

    KzUiWorld world;
    KzTestPage* page = nullptr;
};

TEST_F(KzWidgetTest, ButtonsHitInsideTheirFrameAndCentreTheirName) {
    auto* button = Add(new KzButton(KzPoint{10, 10}, "Done", 120000, 0, 3));
    EXPECT_EQ(button->graphic->GetRect(), (KzRect{10, 10, 110, 40}));
    // The picture covers 10 to 110 by 10 to 40, and hits count 5 pixels inside it. The right end
    // is exclusive: 104 hits and 105 does not.
    EXPECT_EQ(button->HitTest(KzPoint{15, 15}), 1);
    EXPECT_EQ(button->HitTest(KzPoint{14, 15}), 0);
    EXPECT_EQ(button->HitTest(KzPoint{104, 34}), 1);
    EXPECT_EQ(button->HitTest(KzPoint{105, 34}), 0);
    EXPECT_EQ(button->textPoint, (KzPoint{60, 30}));
    EXPECT_EQ(button->pressSound, 60347);
    EXPECT_EQ(button->releaseSound, 60346);

    const std::string longName(100, 'n');
    auto* named = Add(new KzButton(KzPoint{10, 50}, longName.c_str(), 120001, 0, 3));
    // Names are cut to 63 characters.
    EXPECT_EQ(std::strlen(named->name), 63u);
    auto* arrow = Add(new KzButton(KzPoint{200, 200}, nullptr, 120002, 0, 3));
    // Without a name the button tests the picture's own pixels instead of the inset rectangle.
    EXPECT_EQ(arrow->pixelHit, 1);
    EXPECT_EQ(arrow->HitTest(KzPoint{200, 200}), 0); // a transparent corner
    EXPECT_EQ(arrow->HitTest(KzPoint{209, 210}), 1);
}

TEST_F(KzWidgetTest, HeldButtonsTakeNoHitsUntilReleased) {
    auto* button = Add(new KzButton(KzPoint{10, 10}, "Hold", 120000, 0, 3));
    button->Release(); // not held: nothing
    EXPECT_EQ(button->state, 0);
    button->Hold();
    EXPECT_EQ(button->state, 2);
    // Holding refuses hits but not the pointer test: HitTest gives 0 while IsOver still gives 1.
    // That is why the click below captures nothing.
    EXPECT_EQ(button->HitTest(KzPoint{50, 20}), 0);
    EXPECT_EQ(button->IsOver(KzPoint{50, 20}), 1);
    world.game->OnMouseDown(KzPoint{50, 20}); // goes to no element
    EXPECT_EQ(gKzInterfaceMgr->capture, 0);
    button->Release();
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(button->HitTest(KzPoint{50, 20}), 1);
}

// The callback captures nothing, so it reaches the test's local vector through this pointer, which
// is cleared again before the vector goes away.
std::vector<int32_t>* gRepeats = nullptr;

TEST_F(KzWidgetTest, HeldRepeatButtonsCallAt0And200ThenEvery100) {
    std::vector<int32_t> repeats;
    gRepeats = &repeats;
    auto* button = Add(new KzButton(KzPoint{10, 10}, nullptr, 120005, 0, 3));
    button->repeat = [](KzButton*) { gRepeats->push_back(gKzGame->gameClock); };
    // Runs a first frame so that the start time is read from a game clock that is already going.
    world.Frame(0);
    const int32_t start = world.game->gameClock;
    button->MouseDown(KzPoint{15, 15}, 1);
    // The press itself makes the call at 0. The nine drags fall at 50 to 450 ms, so calls come at
    // 200, 300 and 400, and the one due at 500 is not reached.
    for (int i = 0; i < 9; ++i) {
        world.Frame(50);
        button->MouseDrag(KzPoint{15, 15});
    }
    for (int32_t& t : repeats) {
        t -= start;
    }
    EXPECT_EQ(repeats, (std::vector<int32_t>{0, 200, 300, 400}));
    gRepeats = nullptr;
}

TEST_F(KzWidgetTest, HoverButtonsLightUnderThePointer) {
    auto* button = Add(new KzButton(KzPoint{10, 10}, "Hover", 120000, 1, 3));
    // With the fourth argument 1 instead of 0, the button gets neither a press nor a release
    // sound.
    EXPECT_EQ(button->pressSound, 0);
    EXPECT_EQ(button->releaseSound, 0);
    // Setting the position alone does not light the button; the next frame compares it with the
    // pointer.
    gKzInterfaceMgr->SetMousePos(KzPoint{50, 20});
    world.Frame();
    EXPECT_EQ(button->state, 2);
    gKzInterfaceMgr->SetMousePos(KzPoint{300, 300});
    world.Frame();
    EXPECT_EQ(button->state, 0);
    // A release over a hover button leaves it lit.
    button->MouseDown(KzPoint{50, 20}, 1);
    button->MouseUp(KzPoint{50, 20});
    EXPECT_EQ(button->state, 2);
}

TEST_F(KzWidgetTest, LabelsAndTextBoxesCutTheirTexts) {
    const std::string longText(1500, 'a');
    auto* label = Add(new KzLabel(KzPoint{100, 100}, longText.c_str(), 2, KzVector{1, 1, 1}, 1));
    EXPECT_EQ(std::strlen(label->text), 255u);
    const int32_t w = gKzFontMgr->TextWidth(label->text, 2);
    const int32_t h = gKzFontMgr->LineHeight(2);
    // Centred on x = 100, from one line height above y to 2 below it. Half the width is rounded
    // down, so an odd width of 7 would give 97 to 103.
    EXPECT_EQ(label->textRect, (KzRect{100 - (w >> 1), 100 - h, 100 + (w >> 1), 102}));
    auto* box = Add(new KzTextBox(KzRect{10, 10, 200, 200}, longText.c_str(), 2, KzVector{1, 1, 1}, 0));
    // Text boxes keep 1023 characters where labels keep 255.
    EXPECT_EQ(std::strlen(box->text), 1023u);
    EXPECT_EQ(box->HitTest(KzPoint{50, 50}), 0);
    label->SetLabelText("Gold");
    EXPECT_EQ(label->HitTest(KzPoint{100, 99}), 1);
    label->Erase();
    // The pixel that was hit a moment ago is black again, so Erase takes effect without a page
    // redraw.
    EXPECT_EQ(Screen(100, 99), 0);
}

TEST_F(KzWidgetTest, NumberFieldsRightAlignedEndAtTheRightEdge) {
    auto* field = Add(new KzNumberField(KzRect{100, 100, 160, 120}, 0, 2, KzVector{1, 1, 1}, 2));
    EXPECT_EQ(field->anchorX, 160);
    field->SetValue(-42); // draws at once
    int32_t rightmost = -1;
    for (int32_t y = 100; y <= 120; ++y) {
        // Scans 10 pixels past the right edge, so text running over it would be found. If nothing
        // was drawn, rightmost stays -1 and the last check fails.
        for (int32_t x = 100; x < 170; ++x) {
            if (Screen(x, y) != 0) {
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_LT(rightmost, 160);
    EXPECT_GE(rightmost, 156);
}

TEST_F(KzWidgetTest, CheckBoxesLeaveTheirValueToThePage) {
    auto* box = Add(new KzCheckBox(KzPoint{100, 100}, "Music", 2, KzVector{1, 1, 1}));
    EXPECT_EQ(box->graphic->y, 88);
    box->MouseDown(KzPoint{105, 95}, 1);
    // Frame 2 is the pressed look, and frames 0 and 1 show the value off and on. Dragging off the
    // box drops the pressed look while the button is still down.
    EXPECT_EQ(box->frame, 2);
    box->MouseDrag(KzPoint{300, 300});
    EXPECT_EQ(box->frame, 0);
    box->MouseUp(KzPoint{300, 300}); // released outside
    EXPECT_EQ(box->frame, 0);
    EXPECT_EQ(box->value, 0);
    box->MouseDown(KzPoint{105, 95}, 1);
    box->MouseUp(KzPoint{105, 95});
    EXPECT_EQ(box->value, 0); // released inside: still the page's to set
    box->SetValue(1);
    EXPECT_EQ(box->frame, 1);
}

TEST_F(KzWidgetTest, SlidersPlaceAndDragTheirThumb) {
    AddSliderPicture(600, 100, false);
    auto* slider = Add(new KzSlider(KzPoint{100, 200}, 10, 600));
    EXPECT_EQ(slider->track, 100);
    slider->SetValue(5);
    slider->Draw();
    // The bar's left edge, plus the first button, plus 5 tenths of the 100 pixel track: 166.
    EXPECT_EQ(slider->thumbPos, 100 + 16 + 50);
    EXPECT_EQ(slider->HitTest(KzPoint{105, 205}), KzSlider::kFirstButton);
    // The second button starts after the first button, the track and the thumb, at x = 228.
    EXPECT_EQ(slider->HitTest(KzPoint{100 + 16 + 100 + 12, 205}), KzSlider::kSecondButton);
    EXPECT_EQ(slider->HitTest(KzPoint{slider->thumbPos + 3, 205}), KzSlider::kThumb);
    // The picture is 16 high from y = 200, so 216 is the first row outside it.
    EXPECT_EQ(slider->HitTest(KzPoint{105, 216}), KzSlider::kNone);
    slider->MouseDown(KzPoint{slider->thumbPos + 3, 205}, KzSlider::kThumb);
    // Dragging far past either end must stop the value at 0 and at the maximum, 10.
    slider->MouseDrag(KzPoint{0, 205});
    EXPECT_EQ(slider->value, 0);
    slider->MouseDrag(KzPoint{600, 205});
    EXPECT_EQ(slider->value, 10);
    slider->MouseUp(KzPoint{600, 205});
}

TEST_F(KzWidgetTest, NothingToSlideDrawsTheSecondFrameAndDividesByNothing) {
    AddSliderPicture(601, 100, false);
    AddSliderPicture(602, 0, false); // a bar with no track
    AddSliderPicture(603, 100, true);
    auto* empty = Add(new KzSlider(KzPoint{100, 200}, 0, 601));
    empty->Draw();
    // This point lies where the first button would be, so entry 11 instead of 20 also shows that
    // the button is not drawn.
    EXPECT_EQ(Screen(110, 205), KzDisplayColour(KzTestPalette()[11], false));          // cel 0 frame 1
    EXPECT_EQ(Screen(100 + 16 + 5, 205), KzDisplayColour(KzTestPalette()[11], false)); // no thumb
    empty->MouseDown(KzPoint{120, 205}, KzSlider::kThumb);
    empty->MouseDrag(KzPoint{150, 205});
    EXPECT_EQ(empty->value, 0);
    // Here the maximum is 10 but the track is 0, the other value a drag could divide by.
    auto* flat = Add(new KzSlider(KzPoint{100, 300}, 10, 602));
    flat->MouseDown(KzPoint{120, 305}, KzSlider::kThumb);
    flat->MouseDrag(KzPoint{150, 305});
    EXPECT_EQ(flat->value, 0);
    auto* bar = Add(new KzScrollBar(KzPoint{400, 100}, 0, 603));
    // With a maximum of 0 the scroll bar refuses hits even over its first button.
    EXPECT_EQ(bar->HitTest(KzPoint{405, 105}), KzSlider::kNone);
    auto* negative = Add(new KzSlider(KzPoint{100, 400}, -5, 601));
    // A negative maximum is raised to 0, so it behaves as nothing to slide.
    EXPECT_EQ(negative->maximum, 0);
}

int gChanges = 0;

TEST_F(KzWidgetTest, ScrollBarButtonsStepAndRepeatWithinTheRange) {
    // The count is global because the callback captures nothing, so the test resets it before use.
    gChanges = 0;
    auto* bar = Add(new KzScrollBar(KzPoint{400, 100}, 3, 120009));
    bar->change = [](KzSlider*) { ++gChanges; };
    EXPECT_EQ(bar->firstLength, 17); // picture 120009 counts one more
    bar->Draw();
    EXPECT_EQ(bar->HitTest(KzPoint{405, 105}), KzSlider::kFirstButton);
    bar->MouseDown(KzPoint{405, 105}, KzSlider::kFirstButton); // at 0: no change
    for (int i = 0; i < 10; ++i) {
        world.Frame(50);
        bar->MouseDrag(KzPoint{405, 105});
    }
    bar->MouseUp(KzPoint{405, 105});
    EXPECT_EQ(gChanges, 0);
    EXPECT_EQ(bar->value, 0);
    // Skips the first button, the thumb and the track, then goes 2 pixels into the second button.
    const int32_t second = 100 + bar->firstLength + bar->thumbLength + bar->track + 2;
    EXPECT_EQ(bar->HitTest(KzPoint{405, second}), KzSlider::kSecondButton);
    bar->MouseDown(KzPoint{405, second}, KzSlider::kSecondButton); // 1 at once
    for (int i = 0; i < 10; ++i) {                                 // 2 at 200 ms, 3 at 300, then the end
        world.Frame(50);
        bar->MouseDrag(KzPoint{405, second});
    }
    EXPECT_EQ(bar->value, 3);
    // The ten drags last 500 ms, long enough for further repeats, but the callback comes only when
    // the value moves, so it stops at 3.
    EXPECT_EQ(gChanges, 3);
    bar->MouseDrag(KzPoint{300, 300}); // off the button: the look goes
    EXPECT_EQ(bar->secondPressed, 0);
    bar->MouseUp(KzPoint{300, 300});
}

TEST_F(KzWidgetTest, ProgressBarsFillInProportion) {
    auto* bar = Add(new KzProgressBar(KzPoint{100, 100}, 50));
    bar->Draw();
    // At value 0 the whole inner box, 176 by 8 pixels, must stay black.
    for (int32_t x = 100; x < 276; ++x) {
        for (int32_t y = 100; y < 108; ++y) {
            ASSERT_EQ(Screen(x, y), 0) << x << "," << y; // only the black box
        }
    }
    EXPECT_NE(Screen(98, 98), 0); // the bevel
    // 80 is above the maximum of 50. In plain proportion the fill would be 278 pixels wide; it
    // stops at the full 174, from x = 101 to 274.
    bar->SetValue(80);
    bar->Draw();
    const uint16_t bright = KzPixelOfColour(KzVector{0.2, 1.0, 0.2}, 0);
    EXPECT_EQ(Screen(101, 103), bright);
    EXPECT_EQ(Screen(101 + 173, 103), bright);
    EXPECT_EQ(Screen(101 + 174, 103), 0); // 174 wide
    EXPECT_EQ(Screen(101, 101), 0);       // the top band starts one further in
    EXPECT_NE(Screen(102, 101), 0);
    // A maximum of 0 gives no proportion to work out, and the fill's first column stays black
    // although the value is 5.
    auto* none = Add(new KzProgressBar(KzPoint{100, 200}, 0));
    none->SetValue(5);
    none->Draw();
    EXPECT_EQ(Screen(101, 203), 0);
}

TEST_F(KzWidgetTest, AnimatedPicturesDrawWhenTheirFrameChanges) {
    auto* picture = Add(new KzPicture(KzPoint{300, 300}, 199002));
    EXPECT_EQ(picture->graphic->flags, kKzAnimLoop);
    EXPECT_EQ(picture->HitTest(KzPoint{324, 324}), 1);
    EXPECT_EQ(picture->HitTest(KzPoint{300, 300}), 0); // a transparent corner
    picture->freeze = 1;
    world.Frame(200);
    EXPECT_EQ(picture->graphic->framePos, 0);
    picture->freeze = 0;
    world.Frame(200);
    // framePos holds the frame number in its upper 16 bits and the part of a frame below them, so
    // the shift gives frame 1.
    EXPECT_EQ(picture->graphic->framePos >> 16, 1);
    picture->SetGraphic(120000);
    // The new graphic takes over the old one's place instead of starting at the origin.
    EXPECT_EQ(picture->graphic->x, 300);
}

} // namespace
