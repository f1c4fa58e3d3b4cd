// A page built from every widget, driven by a scripted mouse and keyboard
// through the game's own main loop, with frames after chosen steps compared
// to stored PNGs in both pixel formats.
#include "KzUiFixture.h"

#include "KzDemoPage.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Plays a text script of timed steps against the demo page, once per pixel format. iReadScript
// turns the lines into steps, and the frame hook iPlay hands them to Player, which either queues
// input or examines the frame just finished. The hooks find the player and its page through
// gPlayer, so that must be set before the game runs. Failures and snapshots gather in the player
// and are judged only after the run.
struct Step {
    int32_t frame;
    std::string what;
    std::vector<std::string> args;
};

// Words are split at white space, so no argument can contain a space: "12 key 65 3" becomes frame
// 12, key, and the arguments 65 and 3. A file that can't be opened gives an empty list, which the
// test rejects.
std::vector<Step> iReadScript(const std::string& path) {
    std::vector<Step> steps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        Step step;
        words >> step.frame >> step.what;
        for (std::string a; words >> a;) {
            step.args.push_back(a);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The script player, run as a frame hook: events for the next frame go into
// the scripted input, checks and snapshots of the frame just presented are
// taken.
struct Player {
    std::vector<Step> steps;
    PlatScriptedInput* input = nullptr;
    std::map<std::string, std::vector<uint16_t>> snaps;
    std::vector<std::string> failures;
    KzDemoPage* page = nullptr;

    // Steps that are not input, such as snap and expect, queue nothing, so callers may pass any
    // step.
    void Push(const Step& s) {
        PlatEvent e;
        if (s.what == "move" || s.what == "down" || s.what == "up") {
            e.type = s.what == "move"   ? PlatEventType::MouseMove
                     : s.what == "down" ? PlatEventType::MouseDown
                                        : PlatEventType::MouseUp;
            e.x = std::stoi(s.args.at(0));
            e.y = std::stoi(s.args.at(1));
            input->Push(e);
        } else if (s.what == "key") {
            e.type = PlatEventType::Key;
            e.key = std::stoi(s.args.at(0));
            // The optional second argument repeats the key; without it the event is queued once.
            for (int n = s.args.size() > 1 ? std::stoi(s.args[1]) : 1; n > 0; --n) {
                input->Push(e);
            }
        } else if (s.what == "type") {
            e.type = PlatEventType::Key;
            for (char c : s.args.at(0)) {
                // Going through unsigned char keeps characters above 127 from becoming negative
                // key codes.
                e.key = static_cast<unsigned char>(c);
                input->Push(e);
            }
        }
    }
    void Check(const Step& s, const PlatDisplay& display) {
        if (s.what == "snap") {
            const uint16_t* screen = display.Screen();
            // The pixels are copied because they are compared after the world has been destroyed.
            snaps[s.args.at(0)].assign(screen, screen + 640 * 480);
            return;
        }
        // Values are compared as text, so "07" does not match 7. An unknown name leaves the result
        // empty and is reported as a failure.
        const std::string& want = s.args.at(1);
        const std::string& which = s.args.at(0);
        std::string got;
        if (which == "clicks") {
            got = std::to_string(page->clicks);
        } else if (which == "slider") {
            got = std::to_string(page->slider->value);
        } else if (which == "scroll") {
            got = std::to_string(page->scroll->value);
        } else if (which == "name") {
            got = page->name->text;
        } else if (which == "message") {
            got = std::to_string(page->message->length);
        } else if (which == "music") {
            got = std::to_string(page->music->value);
        } else if (which == "double") {
            got = std::to_string(page->doubles);
        }
        if (got != want) {
            failures.push_back("frame " + std::to_string(s.frame) + ": " + which + " is " + got + ", not " +
                               want);
        }
    }
};

Player* gPlayer = nullptr;

// Check reads through this page pointer, so expect steps must come after the start screen has
// opened.
void iOpenDemo(KzGame&, int32_t) {
    gPlayer->page = new KzDemoPage;
    gKzInterfaceMgr->ShowPage(gPlayer->page, 0);
}

// Runs first in every frame: after frame `done`, before frame done + 1.
void iPlay(KzGame& game) {
    const int32_t done = game.framesRun;
    // The whole list is scanned each frame, so steps need not be sorted by frame; those sharing a
    // frame keep their file order. With 4 frames done, checks for frame 4 are made and input for
    // frame 6 is queued.
    for (const Step& s : gPlayer->steps) {
        if (s.frame == done && (s.what == "snap" || s.what == "expect")) {
            gPlayer->Check(s, *game.Platform().display);
        }
        if (s.frame == done + 2) {
            gPlayer->Push(s); // taken in before the next frame after this one
        }
    }
}

TEST(KzDemoPage, AScriptedMouseAndKeyboardDriveEveryWidget) {
    for (PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        const std::string suffix = std::string("-") + KzFormatName(format);
        Player player;
        player.steps = iReadScript(std::string(TVX_TEST_DATA) + "/demo-page.input");
        ASSERT_FALSE(player.steps.empty());
        gPlayer = &player;
        KzGameHooks hooks;
        hooks.startScreen = iOpenDemo;
        hooks.narration = iPlay;
        {
            KzUiWorld world(format, KzUiWorld::kFonts | KzUiWorld::kInterface, hooks);
            world.host.input.SetTimes(500, 530);
            player.input = &world.host.input;
            for (const Step& s : player.steps) {
                // The hook queues input from frame 2 on, so earlier steps have to be queued before
                // the run starts.
                if (s.frame <= 1) {
                    player.Push(s);
                }
            }
            KzStartOptions options;
            // A frame is checked at the start of the next one, so the run must go on past the last
            // frame the script checks.
            options.maxFrames = 110;
            world.game->Run(options);
        }
        // Cleared only once the world is gone, since its hooks use this pointer.
        gPlayer = nullptr;
        for (const std::string& f : player.failures) {
            ADD_FAILURE() << f << suffix;
        }
        for (const char* name : {"open", "widgets", "typed", "hover", "double"}) {
            // Stops on a snapshot that was not taken; the lookup below would otherwise insert an
            // empty one and compare that.
            ASSERT_EQ(player.snaps.count(name), 1u) << name;
            KzExpectGolden(player.snaps[name].data(), std::string("demo-") + name + suffix, format);
        }
    }
}

} // namespace
