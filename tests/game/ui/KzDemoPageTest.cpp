// A page built from every widget, driven by a scripted mouse and keyboard
// through the game's own main loop, with frames after chosen steps compared
// to stored PNGs in both pixel formats.
#include "KzUiFixture.h"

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
#include "platform/display/PlatPng.h"
#include "tools/picc/TvxSamplePictures.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const KzVector kGold{1.0, 0.85, 0.5};
const KzVector kWhite{1.0, 1.0, 1.0};

class DemoPage : public KzPage {
public:
    DemoPage() {
        LoadBackground(101000);
        title = Add(new KzLabel(KzPoint{300, 104}, "Thornvale demo", 3, kGold, 1));
        Add(new KzPicture(KzPoint{496, 92}, kTvxDemoPicture));
        Add(new KzTextBox(KzRect{96, 116, 300, 176},
                          "Every widget of the interface on one page: click, drag, tab and type.", 2, kWhite,
                          0));
        number = Add(new KzNumberField(KzRect{320, 120, 380, 138}, 0, 2, kWhite, 2));
        number->borderColour = kGold;
        progress = Add(new KzProgressBar(KzPoint{320, 150}, 10));
        music = Add(new KzCheckBox(KzPoint{96, 198}, "Music", 2, kWhite));
        slider = Add(new KzSlider(KzPoint{200, 184}, 10, kTvxDemoSlider));
        scroll = Add(new KzScrollBar(KzPoint{528, 150}, 20, 120009));
        scroll->change = [](KzSlider* bar) {
            static_cast<DemoPage*>(bar->page)->number->SetValue(bar->value);
        };
        name = Add(new KzTextField(KzRect{96, 214, 260, 232}, 12, 0, 2, kWhite));
        name->borderColour = kGold;
        message = Add(new KzPlainTextField(KzRect{96, 244, 500, 330}, 300, 2, kWhite));
        count = Add(new KzButton(KzPoint{96, 350}, "Count", 120000, 0, 3));
        count->SetText("Counts the clicks on it", KzPoint{150, 330}, 0, 1);
        Add(new KzButton(KzPoint{380, 350}, "Reset", 120001, 0, 3));
    }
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

struct Step {
    int32_t frame;
    std::string what;
    std::vector<std::string> args;
};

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
    DemoPage* page = nullptr;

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
            for (int n = s.args.size() > 1 ? std::stoi(s.args[1]) : 1; n > 0; --n) {
                input->Push(e);
            }
        } else if (s.what == "type") {
            e.type = PlatEventType::Key;
            for (char c : s.args.at(0)) {
                e.key = static_cast<unsigned char>(c);
                input->Push(e);
            }
        }
    }
    void Check(const Step& s, const PlatDisplay& display) {
        if (s.what == "snap") {
            const uint16_t* screen = display.Screen();
            snaps[s.args.at(0)].assign(screen, screen + 640 * 480);
            return;
        }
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

void iOpenDemo(KzGame&, int32_t) {
    gPlayer->page = new DemoPage;
    gKzInterfaceMgr->ShowPage(gPlayer->page, 0);
}

// Runs first in every frame: after frame `done`, before frame done + 1.
void iPlay(KzGame& game) {
    const int32_t done = game.framesRun;
    for (const Step& s : gPlayer->steps) {
        if (s.frame == done && (s.what == "snap" || s.what == "expect")) {
            gPlayer->Check(s, *game.Platform().display);
        }
        if (s.frame == done + 2) {
            gPlayer->Push(s); // taken in before the next frame after this one
        }
    }
}

void iCompare(const std::vector<uint16_t>& frame, const std::string& name, PlatPixelFormat format) {
    const std::string golden = std::string(TVX_GOLDEN_DIR) + "/" + name + ".png";
    if (std::getenv("TVX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(PlatWritePng(golden, frame.data(), 640, 480, 1280, format));
    }
    std::vector<uint32_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(PlatReadPng(golden, expected, width, height)) << golden;
    ASSERT_EQ(width * height, 640 * 480);
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        differing += PlatPixelToRgb(frame[i], format) != expected[i] ? 1 : 0;
    }
    if (differing != 0) {
        PlatWritePng(name + ".actual.png", frame.data(), 640, 480, 1280, format);
    }
    EXPECT_EQ(differing, 0) << name << ": see " << name << ".actual.png in the test folder";
}

TEST(KzDemoPage, AScriptedMouseAndKeyboardDriveEveryWidget) {
    for (PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        const std::string suffix = format == PlatPixelFormat::RGB555 ? "-555" : "-565";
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
                if (s.frame <= 1) {
                    player.Push(s);
                }
            }
            KzStartOptions options;
            options.maxFrames = 110;
            world.game->Run(options);
        }
        gPlayer = nullptr;
        for (const std::string& f : player.failures) {
            ADD_FAILURE() << f << suffix;
        }
        for (const char* name : {"open", "widgets", "typed", "hover", "double"}) {
            ASSERT_EQ(player.snaps.count(name), 1u) << name;
            iCompare(player.snaps[name], std::string("demo-") + name + suffix, format);
        }
    }
}

} // namespace
