// Runs a program of the build as a child process for a test: its output
// and errors are collected, it is stopped after 30 seconds, and writes past
// a file-size limit fail as they would on a full disk (the signal such a
// write raises is ignored, so the write returns an error instead).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

struct TestRun {
    int status = -1; // the exit status; -1 when the program died of a signal
    std::string output;
};

// The path of a program in the build's runtime folder.
inline std::string TestProgram(const std::string& name) {
    const char* bin = std::getenv("TVX_RUNTIME_DIR");
    return std::string(bin != nullptr ? bin : ".") + "/" + name;
}

// Runs argv; fileSizeLimit < 0: no limit. env holds "NAME=value" entries set
// for the child, or "NAME" to unset one.
inline TestRun RunTestProgram(const std::vector<std::string>& argv, long long fileSizeLimit = -1,
                              const std::vector<std::string>& env = {}) {
    TestRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        alarm(30);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
