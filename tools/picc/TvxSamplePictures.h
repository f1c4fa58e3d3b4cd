// The pictures and hot spots of the sample data set: the interface's own
// pictures (buttons, arrows, scroll bar, check box, frame tiles, the page
// background) and those of the demo page, drawn in code.
#pragma once

#include "tools/formats/TvxPackageWriter.h"

#include <vector>

// Picture numbers of the demo page.
enum : int32_t {
    kTvxDemoSlider = 199001,  // a horizontal slider: bar, pressed buttons, thumb
    kTvxDemoPicture = 199002, // a looping animation of four frames
};
// The view of the sample test room whose hot spots the set holds.
constexpr int32_t kTvxSampleView = 9990;

// Picture resources (type 6) and the hot-spot resource of the sample view.
// False (with a reason) when a picture does not fit its format.
bool TvxSamplePictures(std::vector<TvxResourceItem>& items, std::string& error);
