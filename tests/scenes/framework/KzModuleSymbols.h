// The dynamic symbols of a built shared object, as nm lists them: what a
// scene module exports and what it imports.
#pragma once

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The dynamic symbols of a shared object or program, defined or imported
// (empty when nm is not there).
inline std::set<std::string> KzDynamicSymbols(const std::string& file, bool defined) {
    const std::string command = std::string("nm -D ") + (defined ? "--defined-only " : "--undefined-only ") +
                                "'" + file + "' 2>/dev/null";
    std::set<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) {
            parts.push_back(w);
        }
        if (!parts.empty()) {
            std::string name = parts.back();
            if (const size_t at = name.find('@'); at != std::string::npos) {
                name.resize(at); // the version
            }
            names.insert(name);
        }
    }
    pclose(pipe);
    return names;
}

// The game's own code: its classes and platform layer, and the allocation
// operators over its TheHeap (the C++ names tvx5 exports).
inline bool KzIsGamesOwn(const std::string& name, const std::set<std::string>& gameExports) {
    return name.find("Kz") != std::string::npos || name.find("Plat") != std::string::npos ||
           (name.rfind("_Z", 0) == 0 && gameExports.count(name) != 0);
}
