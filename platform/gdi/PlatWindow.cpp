#include "PlatWindow.h"

#include "PlatGdiObjects.h"

#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

struct PlatWindowClass {
    std::string name;
    uint32_t style;
    int32_t windows = 0;
};

class PlatWindow {
public:
    PlatWindowClass* windowClass;
    PlatDC* dc;
    int32_t width;
    int32_t height;
};

namespace {

std::vector<std::unique_ptr<PlatWindowClass>> gClasses;

std::vector<std::unique_ptr<PlatWindowClass>>::iterator iFindClass(const char* name) {
    return std::find_if(gClasses.begin(), gClasses.end(), [&](const std::unique_ptr<PlatWindowClass>& c) {
        return strcasecmp(c->name.c_str(), name) == 0;
    });
}

} // namespace

bool PlatRegisterClass(const char* name, uint32_t style) {
    if (name == nullptr || name[0] == '\0' || iFindClass(name) != gClasses.end()) {
        return false;
    }
    gClasses.push_back(std::make_unique<PlatWindowClass>(PlatWindowClass{name, style}));
    return true;
}

bool PlatUnregisterClass(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const auto found = iFindClass(name);
    if (found == gClasses.end() || (*found)->windows != 0) {
        return false;
    }
    gClasses.erase(found);
    return true;
}

PlatWindow* PlatCreateWindow(const char* className, int32_t width, int32_t height, PlatPixelLayout display) {
    if (className == nullptr) {
        return nullptr;
    }
    const auto found = iFindClass(className);
    if (found == gClasses.end()) {
        return nullptr;
    }
    PlatDC* dc = PlatCreateWindowDC(width, height, display);
    if (dc == nullptr) {
        return nullptr;
    }
    auto* window = new PlatWindow{found->get(), dc, width, height};
    dc->window = window;
    ++window->windowClass->windows;
    return window;
}

void PlatDestroyWindow(PlatWindow* window) {
    if (window == nullptr) {
        return;
    }
    --window->windowClass->windows;
    delete window->dc; // not through PlatDeleteDC, which a planted fault could fail
    delete window;
}

PlatDC* PlatGetDC(PlatWindow* window) {
    return window != nullptr ? window->dc : nullptr;
}

PlatWindow* PlatWindowFromDC(PlatDC* dc) {
    if (PlatGdiFaultFires(PlatGdiCall::WindowFromDC) || dc == nullptr) {
        return nullptr;
    }
    return dc->window;
}

uint32_t PlatGetClassLong(PlatWindow* window, int32_t index) {
    if (PlatGdiFaultFires(PlatGdiCall::GetClassLong) || window == nullptr || index != kPlatClassLong_Style) {
        return 0;
    }
    return window->windowClass->style;
}

bool PlatGetClientRect(PlatWindow* window, PlatRect* rect) {
    if (PlatGdiFaultFires(PlatGdiCall::GetClientRect) || window == nullptr || rect == nullptr) {
        return false;
    }
    *rect = {0, 0, window->width, window->height};
    return true;
}

bool PlatResizeWindow(PlatWindow* window, int32_t width, int32_t height) {
    if (window == nullptr || !PlatResizeWindowDC(window->dc, width, height)) {
        return false;
    }
    window->width = width;
    window->height = height;
    return true;
}
