// The game's trace lines (docs/formats/trace.md) in the test's own process:
// while an object of this class lives, every line the game traces is kept
// in it, as tvx5 --trace writes them. One at a time.
#pragma once

#include "game/frame/KzTrace.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class KzTraceLines {
public:
    KzTraceLines() {
        current = this;
        KzSetTraceSink(Collect);
    }
    ~KzTraceLines() {
        KzSetTraceSink(nullptr);
        current = nullptr;
    }
    KzTraceLines(const KzTraceLines&) = delete;
    KzTraceLines& operator=(const KzTraceLines&) = delete;

    // The lines so far that start with the text ("say ", "flag 12 "), in order.
    std::vector<std::string> Starting(std::string_view start) const {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [start](const std::string& line) { return line.compare(0, start.size(), start) == 0; });
        return out;
    }
    bool Has(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The lines so far, which are forgotten.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::vector<std::string> lines;

private:
    static void Collect(std::string_view line) {
        if (current != nullptr) {
            current->lines.emplace_back(line);
        }
    }
    static inline KzTraceLines* current = nullptr;
};
