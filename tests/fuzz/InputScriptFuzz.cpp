// The input script of a scripted run (tvx5 --input). Every step read must
// keep what the reader promises: frames in range and never going down,
// points inside the frame, one of the three buttons.
#include "platform/input/PlatInputScript.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PlatInputStep> steps;
    std::string error;
    if (!PlatParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), steps, error)) {
        return 0;
    }
    int32_t last = 0;
    for (const PlatInputStep& s : steps) {
        const bool mouse = s.kind == PlatInputStep::Kind::MouseMove ||
                           s.kind == PlatInputStep::Kind::MouseDown || s.kind == PlatInputStep::Kind::MouseUp;
        if (s.frame < last || s.frame > 100000000 ||
            (mouse && (s.x < 0 || s.x > 639 || s.y < 0 || s.y > 479 || s.button < 0 || s.button > 2))) {
            std::abort();
        }
        last = s.frame;
    }
    return 0;
}
