// Small elements and pages for the interface tests: a rectangle element that
// records what reaches it, and a page that records its commands.
#pragma once

#include "game/ui/KzElement.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

#include <string>
#include <vector>

// One ordered list that several elements and pages can write to, so a test can check the order of
// events across objects. They hold it by plain pointer and do not delete it; it must outlive the
// pages, whose destructor still writes to it.
struct KzUiLog {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

class KzTestElement : public KzElement {
public:
    KzTestElement(const KzRect& area, KzUiLog* log, int32_t focusable = 0)
        : area(area), focusable(focusable), log(log) {}
    void Draw() override { Note("draw"); }
    // The hit code 5 is what a test can look for again in the "down" line, as in "e2 down 10,20
    // hit 5".
    int32_t HitTest(const KzPoint& p) override { return area.Contains(p) ? 5 : 0; }
    int32_t AcceptsFocus() override { return focusable; }
    void SetFocus(int32_t on) override { Note(on != 0 ? "focus" : "unfocus"); }
    void OnKey(int32_t key) override { Note("key " + std::to_string(key)); }
    void MouseDown(const KzPoint& p, int32_t hit) override {
        Note("down " + std::to_string(p.x) + "," + std::to_string(p.y) + " hit " + std::to_string(hit));
    }
    int32_t MouseUp(const KzPoint& p) override {
        Note("up " + std::to_string(p.x) + "," + std::to_string(p.y));
        return 1;
    }
    void MouseDrag(const KzPoint& p) override {
        Note("drag " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void Note(const std::string& what) {
        // A null log turns recording off, and the element still answers hits and focus as usual.
        if (log != nullptr) {
            log->Add("e" + std::to_string(number) + " " + what);
        }
    }

    KzRect area;
    int32_t focusable;
    KzUiLog* log;
};

class KzTestPage : public KzPage {
public:
    explicit KzTestPage(KzUiLog* log, const char* name = "page") : log(log), name(name) {}
    ~KzTestPage() override {
        if (log != nullptr) {
            log->Add(name + " deleted");
        }
    }
    void Draw() override {
        if (log != nullptr) {
            log->Add(name + " draw");
        }
        KzPage::Draw();
    }
    // Returns 3 normally and 7 after closing itself, so a caller's result shows which path ran.
    int32_t OnCommand(KzElement* element) override {
        if (log != nullptr) {
            log->Add(name + " command " +
                     (element == KzNoElement() ? std::string("none") : std::to_string(element->number)));
        }
        if (closeOnCommand) {
            // The page goes from inside its own handler.
            gKzInterfaceMgr->CloseTopPage();
            // Touches no member after the close, since the page may already have been deleted by
            // then.
            return 7;
        }
        return 3;
    }

    KzUiLog* log;
    std::string name;
    bool closeOnCommand = false;
};
