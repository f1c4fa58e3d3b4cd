/*
 * Runs a program under a time limit and gathers what it prints. After the fork the child points
 * its output at a pipe, adjusts its environment and becomes the program, while the parent reads
 * the pipe against a deadline and then collects the exit status. A true result means only that the
 * child was started; how it fared is in out.
 */
#include "PlatProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Monotonic, so setting the system clock does not shift a running deadline.
long long iNowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

bool PlatRunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int seconds,
                    PlatProcessRun& out, std::string& error) {
    out = PlatProcessRun();
    if (argv.empty()) {
        error = "no program";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // The words are made before the fork: the child only calls what is
    // safe there.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // "NAME=a=b" splits at the first '=' and sets NAME to "a=b"; an entry without '=' removes
        // that variable.
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
            }
        }
        execv(args[0], args.data());
        const char why[] = "cannot run the program\n";
        (void)!write(2, why, sizeof why - 1);
        // _exit skips the exit handlers and stdio buffers copied from the parent; 127 then arrives
        // in out.status.
        _exit(127);
    }
    // While the parent held this end open, read would never report end of file.
    close(fds[1]);
    const long long deadline = iNowMs() + static_cast<long long>(seconds) * 1000;
    char buffer[4096];
    for (;;) {
        const long long left = deadline - iNowMs();
        if (left <= 0) {
            out.timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most a second at a time, which keeps the cast to int in range.
        const int ready = poll(&p, 1, static_cast<int>(left < 1000 ? left : 1000));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // the program closed its streams
        }
        out.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // -1 covers both a timeout and a program ended by a signal.
    out.status = !out.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}
