// The sample pictures of the casino's table: the room behind the board, the
// host in his four motions (talking, startled and two idle ones), the power
// gauge with its frame, and the button of a piece.
#include "tools/picc/TvxSamplePictures.h"

namespace {

const TvxRgb kWall{58, 40, 46};
const TvxRgb kFelt{28, 70, 44};
const TvxRgb kWood{120, 78, 40};
const TvxRgb kCoat{110, 30, 36};
const TvxRgb kSkin{222, 180, 140};
const TvxRgb kGold{214, 176, 70};

constexpr int32_t kHostWidth = 100, kHostHeight = 170;

// The room: a dark wall, a felt floor and the counter at the left where the
// host stands.
TvxCanvas iRoom() {
    TvxCanvas c(640, 400, 0);
    c.Each([](int32_t x, int32_t y, uint32_t) {
        const TvxRgb body =
            y < 250 ? kWall.Scaled(x % 64 < 2 ? 0.7 : 1.0) : kFelt.Scaled(1.0 - (y - 250) / 600.0);
        return body.Word();
    });
    c.Bevel(0, 230, 130, 330, kWood, true);
    return c;
}

// The host: a coat, a head and arms; mouth open by `mouth` pixels, the head
// raised by `lift` and the arms raised by `arms`.
TvxCanvas iHost(int32_t mouth, int32_t lift, int32_t arms) {
    TvxCanvas c(kHostWidth, kHostHeight);
    c.Fill(20, 70, 80, 170, kCoat.Word());
    c.Fill(8, 80 - arms, 20, 140 - arms, kCoat.Scaled(0.8).Word());
    c.Fill(80, 80 - arms, 92, 140 - arms, kCoat.Scaled(0.8).Word());
    c.Disc(50, 40 - lift, 26, kSkin.Word());
    c.Fill(36, 28 - lift, 44, 34 - lift, 0x202020);
    c.Fill(56, 28 - lift, 64, 34 - lift, 0x202020);
    c.Fill(40, 50 - lift, 60, 52 - lift + mouth, 0x501818);
    c.Fill(42, 12 - lift, 58, 16 - lift, kGold.Word());
    return c;
}

std::vector<TvxCanvas> iMotion(int32_t frames, int32_t mouthStep, int32_t liftStep, int32_t armStep) {
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t swing = f < frames / 2 ? f : frames - 1 - f;
        out.push_back(iHost(mouthStep * (f % 3), liftStep * swing, armStep * swing));
    }
    return out;
}

// The gauge fills from left to right over its 28 frames.
std::vector<TvxCanvas> iGauge() {
    std::vector<TvxCanvas> frames;
    for (int32_t f = 0; f < 28; ++f) {
        TvxCanvas c(104, 24, 0x383030);
        const int32_t filled = 4 + f * 96 / 27;
        c.Each([&](int32_t x, int32_t y, uint32_t p) {
            if (x < 4 || x >= filled || y < 4 || y >= 20) {
                return p;
            }
            return TvxRgb{60 + 7 * f, 200 - 5 * f, 40}.Word();
        });
        frames.push_back(c);
    }
    return frames;
}

// The gauge's frame: a gold border round a hole the gauge shows through.
TvxCanvas iGaugeFrame() {
    TvxCanvas c(116, 34);
    c.Each([](int32_t x, int32_t y, uint32_t p) {
        const int32_t edge = std::min({x, y, 115 - x, 33 - y});
        return edge < 5 ? kGold.Scaled(edge == 0 ? 0.5 : 0.9).Word() : p;
    });
    return c;
}

} // namespace

bool TvxCasinoPictures(std::vector<TvxResourceItem>& items, std::string& error) {
    return TvxAddPicture(items, 199909, 2, {TvxCel(0, 0, {iRoom()})}, error) &&
           TvxAddPicture(items, 199913, 3, {TvxCel(0, 0, iMotion(22, 3, 0, 0), 50, 0x02)}, error) &&
           TvxAddPicture(items, 199912, 3, {TvxCel(0, 0, iMotion(10, 0, 2, 6))}, error) &&
           TvxAddPicture(items, 199911, 3, {TvxCel(0, 0, iMotion(10, 0, 1, 0))}, error) &&
           TvxAddPicture(items, 199910, 3, {TvxCel(0, 0, iMotion(10, 0, 0, 3))}, error) &&
           TvxAddPicture(items, 120049, 2, {TvxCel(0, 0, iGauge(), 100, 0x02)}, error) &&
           TvxAddPicture(items, 120051, 3, {TvxCel(0, 0, {iGaugeFrame()})}, error) &&
           TvxAddPicture(items, 120018, 3, {TvxCel(0, 0, TvxButtonFrames(40, 40, TvxRgb{90, 70, 50}))},
                         error);
}
