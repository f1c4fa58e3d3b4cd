// The picture the game shows while it has no start screen to open: colour
// bars, grey and colour ramps and framed panels, drawn with every drawing
// primitive so that a dumped frame shows each of them at work.
#include "KzGame.h"

void KzDrawTestPattern(KzGame& game) {
    game.ClearRect(KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight});
    const KzVector bars[8] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                              {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}};
    for (int i = 0; i < 8; ++i) {
        game.FillRect(KzRect{i * 80, 0, i * 80 + 80, 200}, bars[i]);
    }
    game.DimRect(KzRect{0, 150, 640, 200});
    for (int i = 0; i < 32; ++i) {
        const double level = i / 31.0;
        game.FillRect(KzRect{i * 20, 210, i * 20 + 20, 240}, KzVector{level, level, level});
        game.FillRect(KzRect{i * 20, 240, i * 20 + 20, 250}, KzVector{level, 0, 0});
        game.FillRect(KzRect{i * 20, 250, i * 20 + 20, 260}, KzVector{0, level, 0});
        game.FillRect(KzRect{i * 20, 260, i * 20 + 20, 270}, KzVector{0, 0, level});
    }
    for (int y = 0; y < 16; ++y) {
        game.HLine(40 + y * 8, 600 - y * 8, 280 + y, KzVector{y / 15.0, 0.5, 1.0 - y / 15.0});
    }
    game.FillRect(KzRect{20, 310, 300, 460}, KzVector{0.2, 0.3, 0.5});
    game.FrameRect(KzRect{20, 310, 300, 460}, KzVector{1, 1, 1});
    game.HighlightFrame(KzRect{40, 330, 280, 440});
    game.DimRect(KzRect{60, 350, 260, 420});
    game.BevelRect(KzRect{340, 310, 620, 460}, KzVector{0.7, 0.5, 0.3});
    game.BevelRect(KzRect{360, 330, 600, 440}, KzVector{0.3, 0.6, 0.3});
    game.ClearRect(KzRect{380, 350, 580, 420});
}
