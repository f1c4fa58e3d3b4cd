// The pictures and hot spots of the sample data set: the interface's own
// pictures (buttons, arrows, scroll bar, check box, frame tiles, the page
// background) and those of the demo page, drawn in code.
#pragma once

#include "tools/formats/TvxPackageWriter.h"
#include "tools/picc/TvxCanvas.h"

#include <vector>

// Picture numbers of the demo page.
enum : int32_t {
    kTvxDemoSlider = 199001,  // a horizontal slider: bar, pressed buttons, thumb
    kTvxDemoPicture = 199002, // a looping animation of four frames
    kTvxDemoBackground = 199003,
};
// The view of the sample test room whose hot spots the set holds.
constexpr int32_t kTvxSampleView = 9990;

// Picture resources (type 6) and the hot-spot resource of the sample view,
// with the pictures of the play interface. False (with a reason) when a
// picture does not fit its format.
bool TvxSamplePictures(std::vector<TvxResourceItem>& items, std::string& error);

// The pictures of the play interface: the icon bar of both layouts, the
// compass and clock, the talkers' portraits and frames, the message frame,
// the conversation's scroll bar, the inventory's slot and icon pictures and
// the game-over page (TvxPlayPictures.cpp).
bool TvxPlayPictures(std::vector<TvxResourceItem>& items, std::string& error);

// The pictures of the start screen, hero creation, the key and file pages,
// the game menu and the chat line (TvxFrontPictures.cpp).
bool TvxFrontPictures(std::vector<TvxResourceItem>& items, std::string& error);
// The pictures of the rooms' pages: the picture page's picture and button
// (TvxRoomPictures.cpp).
bool TvxRoomPictures(std::vector<TvxResourceItem>& items, std::string& error);

// The pictures of the pages that scene modules open (TvxRoomPagePictures.cpp).
bool TvxRoomPagePictures(std::vector<TvxResourceItem>& items, std::string& error);
// The pictures of the staged memory game and of room 420's picture page
// (TvxStagePictures.cpp).
bool TvxStagePictures(std::vector<TvxResourceItem>& items, std::string& error);
// The pictures of the casino's table (TvxCasinoPictures.cpp).
bool TvxCasinoPictures(std::vector<TvxResourceItem>& items, std::string& error);

// The items that the sample icon picture (101002) draws an icon for.
extern const int32_t kTvxSampleItems[];
extern const size_t kTvxSampleItemCount;

// A push button of three frames: up, pressed, lit; the corners are cut.
std::vector<TvxCanvas> TvxButtonFrames(int32_t w, int32_t h, TvxRgb body);
// The four cels of a vertical scroll bar (bar with its buttons, each button
// pressed, the thumb), breadth wide and length long.
std::vector<TvxCelImages> TvxScrollBarCels(int32_t breadth, int32_t length, TvxRgb face);
