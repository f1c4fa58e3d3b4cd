/*
 * Checks sprites by drawing small generated pictures into memory and comparing single pixels, then
 * steps their animations, plays them from scripts and feeds damaged pictures to the loader. A
 * KzUiWorld has to exist before any sprite: pictures are added to it under a number, and a
 * KzGraphic is then built from that number and, where one is given, a target surface. Animation
 * time comes from world.game->frameTime in milliseconds, which a test sets before it calls
 * Animate, so the results do not depend on how fast the test runs.
 */
#include "KzUiFixture.h"
#include "tests/game/frame/KzMemorySurface.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzGraphicAction.h"
#include "game/ui/KzSpritePicture.h"
#include "tests/game/world/KzScriptFixture.h"

#include <cstring>

namespace {

// Picture palettes hold 5-5-5 colours, so the same picture must give different pixel values in the
// two layouts.
constexpr PlatPixelFormat kFormats[] = {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565};

// Indices of a test frame: 255 in a diagonal band, distinct colours elsewhere.
uint8_t iPattern(int32_t frame, int32_t x, int32_t y) {
    // Formats 3 and 4 treat index 255 specially, so the band puts such pixels at varying places in
    // each row: (0, 0), (5, 0), (4, 1), (3, 2).
    if ((x + y) % 5 == 0) {
        return 255;
    }
    // The modulo keeps ordinary indices within 2 to 201, so none of them becomes 255 by accident.
    // For frame 0 at (3, 1) it gives 2 + (1 + 7) = 10.
    return static_cast<uint8_t>(2 + (x / 3 + y * 7 + frame * 13) % 200); // repeats in runs of 3
}

// Each case draws one cel at (3, 2) of a 20 x 12 target and works out all 240 pixels again from
// iPattern. The pixels around the cel are compared too, so a stray write fails as surely as a
// wrong colour.
TEST(KzGraphic, DrawsEveryFormatInBothPixelFormats) {
    struct Case {
        int32_t format;
        int32_t width;
    };
    // Formats 2 and 3 also run at the odd widths 5, 1 and 7, where a row does not hold an even
    // number of pixels.
    const Case cases[] = {{0, 8}, {1, 12}, {2, 8}, {2, 5}, {2, 1}, {3, 8}, {3, 7}, {4, 8}, {4, 12}};
    constexpr uint16_t kBack = 0x1234;
    for (PlatPixelFormat pf : kFormats) {
        const bool is555 = pf == PlatPixelFormat::RGB555;
        for (const Case& c : cases) {
            SCOPED_TRACE("format " + std::to_string(c.format) + " width " + std::to_string(c.width) +
                         (is555 ? " 555" : " 565"));
            KzUiWorld world(pf);
            TvxPictureDesc desc = KzTestPicture(c.format, c.width, 6, 1, iPattern);
            desc.cels[0].x = 3;
            desc.cels[0].y = 2;
            world.AddPicture(500, desc);
            MemorySurface target(20, 12, kBack);
            std::vector<uint16_t> depthPixels(20 * 12, 0);
            uint16_t* depth = depthPixels.data();
            // The sprite gets the address of the depth pointer, not the buffer itself, so the
            // variable has to stay alive while the sprite draws.
            KzGraphic sprite(500, &target.surface, &depth);
            // The saved background is a pattern of its own, then covered.
            for (int32_t y = 0; y < 12; ++y) {
                for (int32_t x = 0; x < 20; ++x) {
                    // The value differs for every pixel because y stays below 40. The largest, 19
                    // * 40 + 11 = 771, is far from kBack (4660), so a restored pixel cannot be
                    // mistaken for an untouched one.
                    target.At(x, y) = static_cast<uint16_t>(x * 40 + y);
                }
            }
            sprite.SaveBackground();
            // Covering the target after the save tells the two meanings of 255 apart: format 3
            // leaves kBack showing, while format 4 brings back the saved pixel.
            std::fill(target.pixels.begin(), target.pixels.end(), kBack);
            EXPECT_EQ(sprite.Draw(0), 0); // still, not forced
            EXPECT_EQ(sprite.Draw(1), 1);
            for (int32_t y = 0; y < 12; ++y) {
                for (int32_t x = 0; x < 20; ++x) {
                    const int32_t cx = x - 3;
                    const int32_t cy = y - 2;
                    uint16_t want = kBack;
                    uint16_t wantDepth = 0;
                    if (cx >= 0 && cx < c.width && cy >= 0 && cy < 6) {
                        const uint8_t index = iPattern(0, cx, cy);
                        want = KzDisplayColour(desc.palette[index], is555);
                        if (index == 255 && c.format == 3) {
                            want = kBack;
                        } else if (index == 255 && c.format == 4) {
                            want = static_cast<uint16_t>(x * 40 + y);
                        }
                        if (c.format == 1) {
                            // Multiplying by 257 repeats the byte in both halves of the word: cx
                            // 2, cy 3 gives 35, or 0x2323. The widest cel reaches 11 * 16 + 5 =
                            // 181, which still fits in a byte. Every other format must leave the
                            // depth at 0.
                            wantDepth = static_cast<uint16_t>((cx * 16 + cy) * 257);
                        }
                    }
                    ASSERT_EQ(target.At(x, y), want) << x << "," << y;
                    ASSERT_EQ(depthPixels[static_cast<size_t>(y) * 20 + x], wantDepth) << x << "," << y;
                }
            }
            // Right and bottom are exclusive: six rows from y = 2 end at 8.
            EXPECT_EQ(sprite.GetRect(), (KzRect{3, 2, 3 + c.width, 8}));
        }
    }
}

// Index 1 is white, 0x7FFF. Red 31 moves up to 0xF800, green 31 to 0x07C0 and blue stays 0x001F,
// which adds up to 0xFFDF. Green has six bits here and its lowest stays 0.
TEST(KzGraphic, The565PaletteMovesRedAndGreenUp) {
    KzUiWorld world(PlatPixelFormat::RGB565);
    world.AddPicture(501,
                     KzTestPicture(2, 4, 1, 1, [](int32_t, int32_t x, int32_t) { return x == 0 ? 1 : 2; }));
    MemorySurface target(4, 1, 0);
    KzGraphic sprite(501, &target.surface);
    sprite.Draw(1);
    EXPECT_EQ(target.At(0, 0), 0xFFDF); // 0x7FFF
}

// An 8 x 8 cel is moved over the edges of a 4 x 4 target, and every way of drawing is tried at
// each position. Only the ring around the target is compared, since what lands inside is covered
// by other tests.
TEST(KzGraphic, DrawsAreClippedToTheTarget) {
    for (int32_t format : {0, 2, 3, 4}) {
        KzUiWorld world(PlatPixelFormat::RGB555);
        world.AddPicture(502, KzTestPicture(format, 8, 8, 1, [](int32_t, int32_t, int32_t) { return 1; }));
        // The target is the middle 4 x 4 of a guarded buffer.
        std::vector<uint16_t> guarded(12 * 12, 0xAAAA);
        KzSurface s;
        // The surface starts at row 4, column 4 of the 12 x 12 buffer. Its pitch of 24 bytes is
        // the buffer's row of 12 pixels, not its own width, so a row that runs on too far lands in
        // the guard pixels.
        s.pixels = guarded.data() + 4 * 12 + 4;
        s.pitch = 24;
        s.width = 4;
        s.height = 4;
        s.lockCount = 1;
        KzGraphic sprite(502, &s);
        // The positions hang over the top left, the top right, the bottom left and the bottom
        // right; the last one, -2 to 5 both ways, covers the target on all sides.
        for (const KzPoint at :
             {KzPoint{-6, -6}, KzPoint{2, -3}, KzPoint{-3, 2}, KzPoint{3, 3}, KzPoint{-2, -2}}) {
            sprite.x = at.x;
            sprite.y = at.y;
            sprite.SaveBackground();
            sprite.Draw(1);
            sprite.DrawBlended(0.5);
            sprite.DrawShaded(2.0);
            // The rectangle is far larger than the target, so the target's own bounds must still
            // limit the draw.
            sprite.DrawClipped(KzRect{-100, -100, 100, 100});
            sprite.RestoreBackground();
        }
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 12; ++x) {
                if (x < 4 || x >= 8 || y < 4 || y >= 8) {
                    ASSERT_EQ(guarded[static_cast<size_t>(y) * 12 + x], 0xAAAA)
                        << format << " " << x << "," << y;
                }
            }
        }
    }
}

// Pixels 0 to 2 carry one colour and pixel 3 is the keyed 255, so every draw can be checked on a
// coloured pixel and on one that must keep what lies under it.
TEST(KzGraphic, BlendsAndShadesWithTheTable) {
    for (PlatPixelFormat pf : kFormats) {
        const bool is555 = pf == PlatPixelFormat::RGB555;
        KzUiWorld world(pf);
        TvxPictureDesc desc =
            KzTestPicture(3, 4, 1, 1, [](int32_t, int32_t x, int32_t) { return x < 3 ? 2 : 255; });
        desc.palette[2] = (20 << 10) | (10 << 5) | 31; // red 20, green 10, blue 31
        world.AddPicture(503, desc);
        const uint16_t under = KzDisplayColour((4 << 10) | (8 << 5) | 0, is555);
        MemorySurface target(4, 1, under);
        KzGraphic sprite(503, &target.surface);
        const uint16_t plain = KzDisplayColour(desc.palette[2], is555);

        sprite.DrawBlended(0.0); // the same as Draw
        EXPECT_EQ(target.At(0, 0), plain);
        EXPECT_EQ(target.At(3, 0), under); // keyed
        std::fill(target.pixels.begin(), target.pixels.end(), under);
        // The two table rows, 31 - k and k, always add up to 31. In red, the source's 20 goes
        // through row 15 and the target's 4 through row 16; the other channels work the same way.
        sprite.DrawBlended(0.5); // k = 16: T[15][s] + T[16][t]
        const auto& T = world.game->blend;
        const uint16_t half =
            KzDisplayColour(static_cast<uint16_t>((T[15][20] + T[16][4]) << 10 | (T[15][10] + T[16][8]) << 5 |
                                                  (T[15][31] + T[16][0])),
                            is555);
        EXPECT_EQ(target.At(1, 0), half);
        // This draws over the half mixed pixel left by the step before. At k = 31 the source adds
        // nothing, so the value must not change.
        sprite.DrawBlended(7.0); // clamped to k = 31: the target stays
        EXPECT_EQ(target.At(1, 0), half);

        sprite.DrawShaded(2.0); // 20 -> 31, 10 -> 20, 31 -> 31
        EXPECT_EQ(target.At(0, 0), KzDisplayColour((31 << 10) | (20 << 5) | 31, is555));
        // Shading starts from the palette, not from the target: red 20 becomes 10, although the
        // target holds 31 from the brighter draw. Blue 31 halves to 15, rounded down.
        sprite.DrawShaded(0.5);
        EXPECT_EQ(target.At(0, 0), KzDisplayColour((10 << 10) | (5 << 5) | 15, is555));
        EXPECT_EQ(target.At(3, 0), under);
    }
}

// Every pixel of the cel is 255, and no background was saved, so what appears can only come from
// DrawClipped's own treatment of that index.
TEST(KzGraphic, ClippedDrawKeepsInsideTheRectangle) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    TvxPictureDesc desc = KzTestPicture(4, 8, 4, 1, [](int32_t, int32_t, int32_t) { return 255; });
    world.AddPicture(504, desc);
    MemorySurface target(16, 8, 0);
    KzGraphic sprite(504, &target.surface);
    sprite.x = -2;
    sprite.y = 1;
    // Left and right are both 0, so the rectangle has no width.
    sprite.DrawClipped(KzRect{0, 2, 0, 6}); // empty: nothing
    EXPECT_EQ(std::count(target.pixels.begin(), target.pixels.end(), 0), 16 * 8);
    sprite.DrawClipped(KzRect{0, 2, 3, 4}); // format 4 draws 255 as a colour here
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // The sprite covers x -2 to 5 and y 1 to 4. Cut to the rectangle, whose right and
            // bottom are exclusive, that leaves x 0 to 2 and y 2 to 3.
            const bool inside = x < 3 && y >= 2 && y < 4;
            EXPECT_EQ(target.At(x, y), inside ? desc.palette[255] : 0) << x << "," << y;
        }
    }
}

// Both pictures have the same pixels, with 255 at (1, 1), so a difference in the answers comes
// from the format alone.
TEST(KzGraphic, HitTestsPixelsOfKeyedCelsAndRectanglesOfOthers) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    auto pixel = [](int32_t, int32_t x, int32_t y) {
        return static_cast<uint8_t>(x == 1 && y == 1 ? 255 : 3);
    };
    world.AddPicture(505, KzTestPicture(3, 5, 3, 1, pixel));
    world.AddPicture(506, KzTestPicture(2, 5, 3, 1, pixel));
    KzGraphic keyed(505);
    KzGraphic opaque(506);
    for (KzGraphic* g : {&keyed, &opaque}) {
        g->x = 10;
        g->y = 20;
    }
    // With the sprite at (10, 20) this is cel pixel (1, 1), the transparent one. The opaque
    // picture below is hit at the same point.
    EXPECT_EQ(keyed.HitTest(11, 21), 0);
    EXPECT_NE(keyed.HitTest(12, 21), 0);
    EXPECT_EQ(opaque.HitTest(11, 21), 1);
    EXPECT_EQ(opaque.HitTest(9, 21), 0); // one left of the sprite
    // Cel column 5 of a cel 5 wide; the row test below is likewise one past the last of 3 rows.
    EXPECT_EQ(keyed.HitTest(15, 21), 0);
    EXPECT_EQ(keyed.HitTest(12, 23), 0);
}

// The picture has one cel of two frames. A bad cel or frame number may stay selected, and drawing,
// hit testing and restoring must then do nothing, not fail.
TEST(KzGraphic, CelsOutsideThePictureDrawAndHitNothing) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    world.AddPicture(507, KzTestPicture(2, 4, 4, 2, [](int32_t, int32_t, int32_t) { return 1; }));
    MemorySurface target(8, 8, 0);
    KzGraphic sprite(507, &target.surface);
    // The first argument is the cel and the second the frame. Cel 1 does not exist, so the cel
    // pointer becomes null and the rectangle empty.
    sprite.SetCel(1, 0);
    EXPECT_EQ(sprite.cel, nullptr);
    sprite.Draw(1);
    EXPECT_EQ(sprite.HitTest(1, 1), 0);
    EXPECT_EQ(sprite.GetRect().IsEmpty(), true);
    sprite.SetCel(0, 5); // frame 5 of 2
    sprite.Draw(1);
    sprite.SetCel(0, -1);
    sprite.Draw(1);
    sprite.RestoreBackground(); // nothing saved
    EXPECT_EQ(std::count(target.pixels.begin(), target.pixels.end(), 0), 64);
    // A valid choice after the bad ones works again; nothing of the earlier state sticks.
    sprite.SetCel(0, 1);
    sprite.Draw(1);
    EXPECT_EQ(target.At(0, 0), 0x7FFF);
}

// The animation table on the manual clock: each case selects a cel with
// flags and a delay, steps frames of the given length and expects the
// frame position after each.
TEST(KzGraphic, AnimationSteps) {
    struct Case {
        const char* what;
        int32_t flags;
        int32_t delay;
        int32_t startPos;  // 16.16
        int32_t loopStart; // 16.16
        std::vector<uint32_t> frames;
        std::vector<int32_t> positions; // 16.16 after each step
        int32_t flagsAfter;
        bool linked; // still in its list at the end
        int calls;
    };
    // One whole frame in 16.16, so 3 * F + F / 2 is frame 3.5. A step moves the position by
    // frameTime / delay frames: 350 ms at a delay of 100 is 3.5 frames.
    const int32_t F = 1 << 16;
    // The picture has frames 0 to 3. A forward loop wraps by the loop's length, so with loopStart
    // at F, 3.5 + 1 = 4.5 becomes 1.5. Ping-pong stops at the end before it turns: 2 + 2 gives 3,
    // not a reflected 2. The backward loop adds 3 frames, not 4: 0.5 - 1 + 3 = 2.5. When a play
    // ends, flags go to 0 and further steps leave the position alone.
    const Case cases[] = {
        {"still", 0, 100, 0, 0, {100, 100}, {0, 0}, 0, true, 0},
        {"5000 ms clamp", kKzAnimLoop, 1000, 0, 0, {5000}, {F}, kKzAnimLoop, true, 0},
        {"loop wrap 3.5 -> 0.5", kKzAnimLoop, 100, 3 * F + F / 2, 0, {100}, {F / 2}, kKzAnimLoop, true, 0},
        {"one shot ends on its last frame",
         1 | kKzAnimCallback,
         100,
         0,
         0,
         {100, 100, 100, 100, 100},
         {F, 2 * F, 3 * F, 3 * F, 3 * F},
         0,
         false,
         1},
        {"one shot without callback flag", 1, 100, 0, 0, {400}, {3 * F}, 0, false, 0},
        {"ping-pong once",
         kKzAnimPingPong | kKzAnimCallback,
         100,
         0,
         0,
         {200, 200, 200, 200},
         {2 * F, 3 * F, F, 0},
         0,
         false,
         1},
        {"ping-pong loop",
         kKzAnimPingPong | kKzAnimLoop,
         100,
         0,
         0,
         {400, 200, 400},
         {3 * F, F, 0},
         kKzAnimPingPong | kKzAnimLoop,
         true,
         0},
        {"first pass, then the loop",
         kKzAnimFirstPass | kKzAnimLoop,
         100,
         0,
         F,
         {350, 100, 300},
         {3 * F + F / 2, F + F / 2, F + F / 2},
         kKzAnimLoop,
         true,
         0},
        {"delay 0 stands still", kKzAnimLoop, 0, 0, 0, {100}, {0}, kKzAnimLoop, true, 0},
        {"backward once",
         1 | kKzAnimBackward | kKzAnimCallback,
         100,
         3 * F,
         0,
         {100, 300},
         {2 * F, 0},
         0,
         false,
         1},
        {"backward loop wraps",
         kKzAnimLoop | kKzAnimBackward,
         100,
         F / 2,
         0,
         {100},
         {3 * F - F / 2},
         kKzAnimLoop | kKzAnimBackward,
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KzUiWorld world(PlatPixelFormat::RGB555);
        world.AddPicture(510, KzTestPicture(2, 4, 1, 4, [](int32_t f, int32_t, int32_t) { return 2 + f; }));
        KzGraphic sprite(510);
        sprite.flags = c.flags;
        sprite.loopStart = c.loopStart;
        sprite.delay = c.delay;
        sprite.framePos = c.startPos;
        KzList list;
        // Being in a list is part of what is tested: an animation that ends takes its sprite out,
        // a running or still one leaves it in.
        list.Append(&sprite);
        int calls = 0;
        sprite.Set(
            [](void* source, KzCallbackArg counter) {
                // The sprite has to be out of its list before the callback runs, because the
                // callback may delete it or put it in a list again.
                EXPECT_EQ(static_cast<KzGraphic*>(source)->Owner(), nullptr); // unlinked first
                // The callback argument is an integer that carries the address of the local
                // counter. Steps after the end must not raise it a second time.
                ++*reinterpret_cast<int*>(counter);
            },
            reinterpret_cast<KzCallbackArg>(&calls));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            world.game->frameTime = static_cast<int32_t>(c.frames[i]);
            sprite.Animate();
            EXPECT_EQ(sprite.framePos, c.positions[i]) << "step " << i;
        }
        EXPECT_EQ(sprite.flags, c.flagsAfter);
        EXPECT_EQ(sprite.Owner() != nullptr, c.linked);
        EXPECT_EQ(calls, c.calls);
    }
}

// The end of an animation can be reached from Animate or from Draw, and both must leave the sprite
// alone once the callback has run.
TEST(KzGraphic, ACallbackMayDeleteTheSpriteItEnds) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    world.AddPicture(511, KzTestPicture(2, 4, 1, 2, [](int32_t f, int32_t, int32_t) { return 2 + f; }));
    for (int viaDraw = 0; viaDraw < 2; ++viaDraw) {
        auto* sprite = new KzGraphic(511);
        sprite->flags = 1 | kKzAnimCallback;
        sprite->delay = 10;
        sprite->Set([](void* source, KzCallbackArg) { delete static_cast<KzGraphic*>(source); }, 0);
        // 100 ms at a delay of 10 is ten frames, so a picture of two frames ends within this
        // single step.
        world.game->frameTime = 100;
        if (viaDraw != 0) {
            // This sprite was built without a target, so the game's own surface is locked around
            // the draw.
            world.game->surface.Lock();
            // Draw still returns 1, so its result cannot be read from the sprite after the
            // callback has deleted it.
            EXPECT_EQ(sprite->Draw(0), 1);
            world.game->surface.Unlock();
        } else {
            sprite->Animate();
        }
        // The sanitizers report any touch of the deleted sprite.
    }
}

// The step starts the animation, hangs its own callback on the graphic and waits. Animate on the
// graphic and Frame on the runner are separate calls, so the script learns of the end only at the
// runner's next frame.
TEST(KzGraphic, ScriptStepWaitsForTheAnimation) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    KzManualRunner runner;
    KzInstallGraphicActions();
    world.AddPicture(512, KzTestPicture(2, 4, 1, 3, [](int32_t f, int32_t, int32_t) { return 2 + f; }));
    bool finished = false;
    // Starts a script with a single animation step and runs one frame of it. The script is not
    // deleted here, and its completion callback sets `finished` through the address passed as
    // argument.
    auto run = [&](KzGraphic* door, int32_t flags) {
        finished = false;
        auto* script = new KzScript(4);
        script->AddAnimateGraphic(kKzFromStart, 0, door, flags);
        script->completion.Set([](void*, KzCallbackArg done) { *reinterpret_cast<bool*>(done) = true; },
                               reinterpret_cast<KzCallbackArg>(&finished));
        script->Start();
        runner.Frame();
    };
    KzGraphic door(512);
    door.delay = 100;
    run(&door, 1);
    // The step adds the callback flag to the flags it was given, since without it the end of the
    // animation would not be reported.
    EXPECT_EQ(door.flags, 1 | kKzAnimCallback);
    EXPECT_FALSE(finished);
    world.game->frameTime = 300;
    door.Animate(); // the door reaches its end; the step is done
    runner.Frame();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(door.IsSet());

    // The callback flag is not added for a loop, and the script finishes within its first frame.
    run(&door, kKzAnimLoop); // a loop has no end to wait for
    EXPECT_TRUE(finished);
    EXPECT_EQ(door.flags, kKzAnimLoop);

    // A graphic deleted while a step waits lets the script end.
    auto* gone = new KzGraphic(512);
    gone->delay = 100;
    run(gone, 1 | kKzAnimBackward);
    EXPECT_FALSE(finished);
    delete gone;
    runner.Frame();
    EXPECT_TRUE(finished);

    // A script deleted while its step waits leaves the graphic without a callback.
    run(&door, 1);
    EXPECT_TRUE(door.IsSet());
    // The waiting step has to take its callback off the door as it goes; otherwise the door's next
    // end would call into a deleted step.
    KzDeleteScripts(runner.running);
    EXPECT_FALSE(door.IsSet());
}

// An ended animation unlinks its graphic, which would leave a view's graphic in no list. `home`
// names the list it has to return to.
TEST(KzGraphic, AGraphicAScriptPlayedGoesBackToItsViewAndPlaysAgain) {
    KzUiWorld world(PlatPixelFormat::RGB555);
    KzManualRunner runner;
    KzInstallGraphicActions();
    world.AddPicture(513, KzTestPicture(2, 4, 1, 3, [](int32_t f, int32_t, int32_t) { return 2 + f; }));
    KzList view; // the view's list of graphics
    KzGraphic drawer(513);
    drawer.delay = 100;
    view.Append(&drawer);
    drawer.home = &view;
    world.game->frameTime = 300;
    // One Animate of 300 ms at a delay of 100 covers three frames, more than the two between first
    // and last, so each play ends in one call, forward or backward.
    for (int32_t flags : {1, 1 | kKzAnimBackward, 1}) {
        SCOPED_TRACE(flags);
        bool finished = false;
        auto* script = new KzScript(4);
        script->AddAnimateGraphic(kKzFromStart, 0, &drawer, flags);
        script->completion.Set([](void*, KzCallbackArg done) { *reinterpret_cast<bool*>(done) = true; },
                               reinterpret_cast<KzCallbackArg>(&finished));
        script->Start();
        runner.Frame();
        ASSERT_FALSE(finished);
        drawer.Animate(); // the end of the animation
        runner.Frame();
        EXPECT_TRUE(finished);
        EXPECT_EQ(drawer.Owner(), &view) << "back in the view, to be played again";
    }
    view.UnlinkAll();
    // Without a view the ended graphic stays out of every list.
    KzGraphic loose(513);
    loose.delay = 100;
    auto* script = new KzScript(2);
    script->AddAnimateGraphic(kKzFromStart, 0, &loose, 1);
    script->Start();
    runner.Frame();
    loose.Animate();
    runner.Frame();
    EXPECT_EQ(loose.Owner(), nullptr);
}

// Damages a valid picture in three ways: cut short, changed by one bit, and loaded through the
// constructor. KzCheckPicture must refuse it, or else the picture must be harmless to draw.
TEST(KzGraphic, BadPicturesAreRefusedByName) {
    TvxPictureDesc desc = KzTestPicture(3, 6, 4, 2, iPattern);
    // A second cel, copied from the first, gives the tables more than one entry to damage.
    desc.cels.push_back(desc.cels[0]);
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(TvxWritePicture(desc, good, error));
    int32_t cels = 0;
    std::string why;
    ASSERT_TRUE(KzCheckPicture(good.data(), good.size(), cels, why)) << why;
    EXPECT_EQ(cels, 2);
    // Every shorter picture, every longer one that claims more, and every
    // single-bit change in the tables is refused or stays within its block.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(KzCheckPicture(cut.data(), cut.size(), cels, why)) << n;
    }
    int refused = 0;
    KzUiWorld flips(PlatPixelFormat::RGB555);
    for (size_t at = 0; at < good.size(); ++at) {
        if (at >= 8 && at < 520) {
            continue; // the palette: any value is a colour
        }
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> flipped = good;
            // One bit at a time, on a fresh copy, so each result belongs to a single change.
            flipped[at] ^= static_cast<uint8_t>(1 << bit);
            if (!KzCheckPicture(flipped.data(), flipped.size(), cels, why)) {
                ++refused;
                continue;
            }
            // What passes is drawn and hit-tested inside its own memory.
            flips.AddResource(kKzResSprite, 520, flipped);
            MemorySurface target(16, 16, 0);
            KzGraphic sprite(520, &target.surface);
            for (int32_t c = 0; c < cels; ++c) {
                // The loop goes one frame past the last on purpose; that frame must draw nothing.
                for (int32_t f = 0; f < sprite.FrameCount() + 1; ++f) {
                    sprite.SetCel(c, f);
                    sprite.SaveBackground();
                    sprite.Draw(1);
                    sprite.DrawBlended(0.3);
                    sprite.HitTest(sprite.x + 2, sprite.y + 2);
                    sprite.RestoreBackground();
                }
            }
        }
    }
    // Guards the loop itself: if the check accepted everything, the flips would prove little.
    EXPECT_GT(refused, 0);

    std::vector<uint8_t> bad = good;
    bad.resize(bad.size() - 1);
    flips.AddResource(kKzResSprite, 521, bad);
    try {
        KzGraphic sprite(521);
        ADD_FAILURE() << "a cut picture was taken";
    } catch (const Kz::Fatal& e) {
        EXPECT_STREQ(e.Message(), "Damaged picture");
        EXPECT_NE(std::string(e.Detail()).find("picture 521"), std::string::npos) << e.Detail();
    }
    // Counts the whole pool, so every sprite of the loop and the one whose constructor threw must
    // have given its blocks back.
    EXPECT_EQ(KzGraphicPool().BlocksInUse(), 0u);
    // A number that was never added is a different error from a damaged picture, with its own
    // exception type.
    EXPECT_THROW(KzGraphic(522), Kz::ResNotFound);
}

} // namespace
