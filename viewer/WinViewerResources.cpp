// The control's resources, compiled in: the string table (UTF-8, in English
// and Japanese) and small generated images for the strip, the badge and the
// cursors.
#include "viewer/WinViewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One entry of the string table in each of its languages.
struct iString {
    uint32_t id;
    const char* english;
    const char* japanese;
};

constexpr iString kStrings[] = {
    {1, "Fit", "適切に配置する"},
    {2, "Front View", "正面からのビュー"},
    {3, "Back View", "後ろからのビュー"},
    {4, "Left View", "左からのビュー"},
    {5, "Right View", "右からのビュー"},
    {6, "Top View", "上からのビュー"},
    {7, "Bottom View", "下からのビュー"},
    {8, "Camera Viewpoint", "カメラ・ビューポイント"},
    {9, "Camera Viewpoint", "カメラ・ビューポイント"},
    {10, "Move In/Out", "移動・イン／アウト"},
    {11, "Rotate", "回転"},
    {12, "Move Up/Down/Left/Right", "移動・上下左右"},
    {13, "Reset", "リセット"},
    {14, "Zoom", "ズーム"},
    {40017, "Undo Move", "移動を取り消し"},
    {40018, "Undo Rotate", "回転を取り消し"},
    {40019, "Undo Zoom", "ズームを取り消し"},
    {40020, "Undo Move", "移動を取り消し"},
    {40021, "Undo Reset", "リセットを取り消し"},
    {40022, "Undo Fit", "適切に配置を取り消し"},
    {40023, "Undo Camera Change", "カメラ変更を取り消し"},
    {40024, "Undo Front View", "正面からのビューを取り消し"},
    {40025, "Undo Back View", "後ろからのビューを取り消し"},
    {40026, "Undo Left View", "左からのビューを取り消し"},
    {40027, "Undo Right View", "右からのビューを取り消し"},
    {40028, "Undo Top View", "上からのビューを取り消し"},
    {40029, "Undo Bottom View", "下からのビューを取り消し"},
    {40030, "Undo Cut", "カットを取り消し"},
    {40034, "Cut", "カット"},
    {40035, "Copy", "コピー"},
    {40036, "Paste", "ペースト"},
    {40037, "Clear", "消去"},
};

// The Japanese table serves a user whose messages locale is Japanese; any
// other locale, or none, gets the English one. The locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set, as the C library takes it.
bool iJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            // "ja" alone or followed by a territory, code set or modifier
            // (strchr finds the string's end too)
            return std::strncmp(value, "ja", 2) == 0 && std::strchr("_.@", value[2]) != nullptr;
        }
    }
    return false;
}

constexpr int32_t kImageW = 31;
constexpr int32_t kImageH = 24;

// A small canvas for drawing the images.
struct iCanvas {
    int32_t w;
    int32_t h;
    std::vector<uint32_t> rgb;
    iCanvas(int32_t width, int32_t height, uint32_t fill)
        : w(width), h(height), rgb(size_t(width) * height, fill) {}
    void Put(int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            rgb[size_t(y) * w + x] = c;
        }
    }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int32_t i = 0; i <= n; ++i) {
            Put(x0 + (n == 0 ? 0 : (x1 - x0) * i / n), y0 + (n == 0 ? 0 : (y1 - y0) * i / n), c);
        }
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                Put(x, y, c);
            }
        }
    }
    void Ring(int32_t cx, int32_t cy, int32_t r, uint32_t c) {
        for (int32_t y = -r; y <= r; ++y) {
            for (int32_t x = -r; x <= r; ++x) {
                const int32_t d = x * x + y * y;
                if (d <= r * r && d >= (r - 1) * (r - 1)) {
                    Put(cx + x, cy + y, c);
                }
            }
        }
    }
};

constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kBlue = 0x000080;

// The six strip images side by side: camera, dolly, orbit, zoom, pan, reset.
std::vector<uint32_t> iMakeStrip() {
    iCanvas c(6 * kImageW, kImageH, kFace);
    int32_t ox = 0;
    // camera: a body with a lens
    c.Box(ox + 7, 8, ox + 21, 17, kInk);
    c.Box(ox + 8, 9, ox + 20, 16, 0x808080);
    c.Ring(ox + 14, 12, 3, kBlue);
    c.Box(ox + 21, 10, ox + 24, 15, kInk);
    ox += kImageW;
    // dolly: an arrow in and out
    c.Line(ox + 15, 3, ox + 15, 20, kInk);
    c.Line(ox + 15, 3, ox + 11, 7, kInk);
    c.Line(ox + 15, 3, ox + 19, 7, kInk);
    c.Line(ox + 15, 20, ox + 11, 16, kInk);
    c.Line(ox + 15, 20, ox + 19, 16, kInk);
    ox += kImageW;
    // orbit: a circle with an arrow head
    c.Ring(ox + 15, 12, 8, kBlue);
    c.Line(ox + 23, 12, ox + 20, 9, kInk);
    c.Line(ox + 23, 12, ox + 26, 9, kInk);
    ox += kImageW;
    // zoom: a magnifying glass
    c.Ring(ox + 13, 10, 6, kInk);
    c.Line(ox + 17, 14, ox + 23, 20, kInk);
    c.Line(ox + 18, 14, ox + 24, 20, kInk);
    ox += kImageW;
    // pan: four arrows
    c.Line(ox + 6, 12, ox + 24, 12, kInk);
    c.Line(ox + 15, 3, ox + 15, 21, kInk);
    c.Line(ox + 6, 12, ox + 9, 9, kInk);
    c.Line(ox + 24, 12, ox + 21, 9, kInk);
    c.Line(ox + 15, 3, ox + 12, 6, kInk);
    c.Line(ox + 15, 21, ox + 12, 18, kInk);
    ox += kImageW;
    // reset: a house
    c.Line(ox + 7, 12, ox + 15, 4, kInk);
    c.Line(ox + 15, 4, ox + 23, 12, kInk);
    c.Box(ox + 9, 12, ox + 21, 20, kInk);
    c.Box(ox + 10, 13, ox + 20, 19, 0xFFFFFF);
    return c.rgb;
}

// The badge: a small cube on white, drawn with an AND copy (white keeps the frame).
std::vector<uint32_t> iMakeBadge() {
    iCanvas c(16, 20, 0xFFFFFF);
    c.Line(2, 6, 9, 2, kBlue);
    c.Line(9, 2, 14, 5, kBlue);
    c.Line(2, 6, 7, 9, kBlue);
    c.Line(7, 9, 14, 5, kBlue);
    c.Line(2, 6, 2, 15, kBlue);
    c.Line(7, 9, 7, 18, kBlue);
    c.Line(14, 5, 14, 14, kBlue);
    c.Line(2, 15, 7, 18, kBlue);
    c.Line(7, 18, 14, 14, kBlue);
    return c.rgb;
}

// A 32 x 32 cursor: the arrow-like shapes are drawn black with a white rim.
PlatCursorShape iMakeCursor(int32_t id) {
    PlatCursorShape cursor;
    cursor.system = false;
    PlatCursorImage& shape = cursor.image;
    shape.resource = id;
    shape.width = shape.height = 32;
    iCanvas c(32, 32, 0);
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF;
    if (id == 114) { // off the sphere: a ring with a cross
        shape.hotX = 16;
        shape.hotY = 15;
        c.Ring(16, 15, 9, black);
        c.Ring(16, 15, 8, white);
        c.Line(10, 15, 22, 15, black);
        c.Line(16, 9, 16, 21, black);
    } else if (id == 115) { // dolly and zoom: a double arrow
        shape.hotX = 6;
        shape.hotY = 10;
        c.Line(6, 2, 6, 18, black);
        c.Line(6, 2, 2, 6, black);
        c.Line(6, 2, 10, 6, black);
        c.Line(6, 18, 2, 14, black);
        c.Line(6, 18, 10, 14, black);
        c.Line(7, 3, 7, 17, white);
    } else { // 116 grab: a closed hand, monochrome
        shape.hotX = 15;
        shape.hotY = 13;
        c.Box(9, 9, 21, 19, black);
        c.Box(10, 10, 20, 18, white);
        for (int32_t x = 10; x <= 20; x += 3) {
            c.Line(x, 9, x, 12, black);
        }
    }
    shape.argb = c.rgb;
    return cursor;
}

} // namespace

const char* WinViewer_String(uint32_t id) {
    const bool japanese = iJapanese();
    for (const iString& s : kStrings) {
        if (s.id == id) {
            return japanese ? s.japanese : s.english;
        }
    }
    return nullptr;
}

int32_t WinViewer_LoadString(uint32_t id, char* buffer, int32_t size) {
    const char* text = WinViewer_String(id);
    if (text == nullptr || buffer == nullptr || size <= 0) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const int32_t n = std::min(static_cast<int32_t>(std::strlen(text)), size - 1);
    std::memcpy(buffer, text, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

WinViewerImage WinViewer_StripBitmap() {
    static const std::vector<uint32_t> strip = iMakeStrip();
    return {6 * kImageW, kImageH, strip.data()};
}

WinViewerImage WinViewer_BadgeBitmap() {
    static const std::vector<uint32_t> badge = iMakeBadge();
    return {16, 20, badge.data()};
}

const PlatCursorImage* WinViewer_Icon() {
    static const PlatCursorImage icon = [] {
        iCanvas c(32, 32, 0);
        const uint32_t blue = 0xFF000000 | kBlue, white = 0xFFFFFFFF;
        c.Box(4, 4, 27, 27, white);
        c.Line(6, 11, 17, 5, blue);
        c.Line(17, 5, 26, 10, blue);
        c.Line(6, 11, 15, 16, blue);
        c.Line(15, 16, 26, 10, blue);
        c.Line(6, 11, 6, 22, blue);
        c.Line(15, 16, 15, 27, blue);
        c.Line(26, 10, 26, 21, blue);
        c.Line(6, 22, 15, 27, blue);
        c.Line(15, 27, 26, 21, blue);
        return PlatCursorImage{128, 32, 32, 0, 0, c.rgb};
    }();
    return &icon;
}

const PlatCursorShape* WinViewer_LoadCursor(int32_t id) {
    static const PlatCursorShape cursors[] = {iMakeCursor(114), iMakeCursor(115), iMakeCursor(116)};
    return id >= 114 && id <= 116 ? &cursors[id - 114] : nullptr;
}
