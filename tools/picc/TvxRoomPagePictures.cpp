// The sample pictures of the pages that scene modules open: the stone and
// slate panels of the status text, keypad, question and score pages, the
// topic readers' category pictures and the two swinging views.
#include "tools/picc/TvxSamplePictures.h"

#include <iterator>

namespace {

const TvxRgb kStone{96, 92, 84};
const TvxRgb kSlate{52, 58, 70};
const TvxRgb kBrass{196, 160, 72};

// A framed panel of one colour with a faint diagonal hatch.
TvxCanvas iPanel(int32_t w, int32_t h, TvxRgb body, int32_t border) {
    TvxCanvas c(w, h, 0);
    c.Each([&](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge < border) {
            return kBrass.Scaled(edge == 0 ? 0.5 : 0.9).Word();
        }
        return body.Scaled((x + y) % 19 == 0 ? 0.9 : 1.0).Word();
    });
    return c;
}

// A round medallion on a keyed ground, in two frames: plain and read
// (a brass ring).
std::vector<TvxCanvas> iMedallion(int32_t size, TvxRgb body) {
    std::vector<TvxCanvas> frames;
    for (int32_t f = 0; f < 2; ++f) {
        TvxCanvas c(size, size);
        const double r = size / 2.0;
        c.Disc(r, r, r, (f == 1 ? kBrass : body.Scaled(0.6)).Word());
        c.Disc(r, r, r - 4, body.Word());
        frames.push_back(c);
    }
    return frames;
}

// A swinging thing: a lantern on its chain.
TvxCanvas iLantern(TvxRgb glow) {
    TvxCanvas c(40, 60);
    c.Fill(19, 0, 21, 24, kStone.Scaled(0.6).Word());
    c.Disc(20, 40, 16, kBrass.Scaled(0.7).Word());
    c.Disc(20, 40, 11, glow.Word());
    return c;
}

} // namespace

bool TvxRoomPagePictures(std::vector<TvxResourceItem>& items, std::string& error) {
    const TvxRgb amber{240, 200, 110};
    const TvxRgb teal{90, 190, 180};
    // The second topic reader: its frame, four category medallions with the
    // pictures drawn over them, and the list's headings.
    const int32_t medallions[] = {120056, 120072, 120052, 120057, 120073, 120053};
    for (size_t i = 0; i < std::size(medallions); ++i) {
        const TvxRgb body = i < 3 ? TvxRgb{150, 110, 170} : TvxRgb{230, 150, 90};
        if (!TvxAddPicture(items, medallions[i], 3, {TvxCel(0, 0, iMedallion(64, body))}, error)) {
            return false;
        }
    }
    for (const int32_t heading : {120070, 120069, 120068}) {
        if (!TvxAddPicture(items, heading, 2, {TvxCel(0, 0, {iPanel(212, 36, kStone.Scaled(1.1), 2)})},
                           error)) {
            return false;
        }
    }
    return TvxAddPicture(items, 120064, 2, {TvxCel(0, 0, {iPanel(480, 320, kStone.Scaled(0.9), 6)})},
                         error) &&
           TvxAddPicture(items, 120058, 2, {TvxCel(80, 80, {iPanel(480, 320, kSlate, 5)})}, error) &&
           TvxAddPicture(items, 120071, 2, {TvxCel(80, 80, {iPanel(480, 320, kStone, 6)})}, error) &&
           TvxAddPicture(items, 120032, 2, {TvxCel(0, 0, {iPanel(342, 180, kSlate.Scaled(0.8), 3)})},
                         error) &&
           TvxAddPicture(items, 120023, 2, {TvxCel(0, 0, {iPanel(402, 32, kStone, 2)})}, error) &&
           TvxAddPicture(items, 120067, 2, {TvxCel(0, 0, {iPanel(222, 40, kStone.Scaled(1.2), 2)})}, error) &&
           TvxAddPicture(items, 120054, 3, {TvxCel(0, 0, iMedallion(72, teal))}, error) &&
           TvxAddPicture(items, 120055, 3, {TvxCel(0, 0, iMedallion(72, amber))}, error) &&
           TvxAddPicture(items, 157001, 2, {TvxCel(0, 0, {iPanel(480, 220, kSlate.Scaled(0.6), 4)})},
                         error) &&
           TvxAddPicture(items, 156001, 2, {TvxCel(0, 0, {iPanel(480, 220, kStone.Scaled(0.6), 4)})},
                         error) &&
           TvxAddPicture(items, 157002, 3, {TvxCel(0, 0, {iLantern(amber)})}, error) &&
           TvxAddPicture(items, 156002, 3, {TvxCel(0, 0, {iLantern(teal)})}, error);
}
