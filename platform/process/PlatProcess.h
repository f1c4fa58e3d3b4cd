// Running another program of the build to its end: its output and error
// streams gathered into one text, a time limit after which it is stopped,
// and entries added to (or taken from) its environment. For the tools that
// drive tvx5; the game itself starts no programs.
#pragma once

#include <string>
#include <vector>

struct PlatProcessRun {
    int status = -1; // the exit status; -1 when it died of a signal or was stopped
    bool timedOut = false;
    std::string output; // both streams, in the order written
};

// Runs argv[0] (a path, never searched for) with the arguments after it.
// env holds "NAME=value" entries to set, or "NAME" to unset one. False with
// the reason when the program could not be started at all.
bool PlatRunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
                    PlatProcessRun& out, std::string& error);
