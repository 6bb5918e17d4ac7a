// bench/pty_run.h
// Runs a program on a fresh pseudo-terminal of a given size, types keys
// at it once it has shown its first bytes, reads and drops all it
// shows, and waits for its end; the figures of the run.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty.h"

struct PtyRun {
    bool   finished = false;
    double wall = 0;        // seconds from the first key typed to the end
    double from_start = 0;  // seconds from the start to the end
    double cpu = 0;         // user + system seconds of the program
    long   peak_kb = 0;     // its peak resident memory
    int    status = -1;
};

inline PtyRun RunInPty(const std::vector<std::string>& argv, const std::string& directory, const std::string& keys,
                       const char* term, double time_limit)
{
    PtyRun run;
    Clock::time_point begin = Clock::now();
    int master = -1;
    pid_t pid = StartInPty({argv, directory, term, "", -1}, &master);
    if (pid < 0)
        return run;

    // A long paste must not block the writer while the program is busy
    // drawing: its output is read meanwhile.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Keys go only after the first output: the program has set raw mode
    // by then, and a key typed earlier would meet the line discipline
    // (C-C a signal, ESC echoed).
    bool started = false;
    size_t typed = 0;
    char drain[65536];
    rusage usage = {};
    int status = 0;
    Clock::time_point first_key = begin;
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (Since(begin) > time_limit) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        pollfd poll_fd = {master, short(POLLIN | (started && typed < keys.size() ? POLLOUT : 0)), 0};
        if (poll(&poll_fd, 1, 20) <= 0)
            continue;
        if ((poll_fd.revents & POLLIN) != 0) {
            if (read(master, drain, sizeof drain) > 0) {
                if (!started)
                    first_key = Clock::now();
                started = true;
            } else {
                usleep(1000);
            }
        }
        if ((poll_fd.revents & POLLOUT) != 0 && typed < keys.size()) {
            ssize_t put = write(master, keys.data() + typed, keys.size() - typed);
            if (put > 0)
                typed += size_t(put);
        }
        if ((poll_fd.revents & (POLLHUP | POLLERR)) != 0)
            usleep(1000);
    }
    Clock::time_point end = Clock::now();
    close(master);
    run.wall = Since(first_key, end);
    run.from_start = Since(begin, end);
    run.cpu = CpuSeconds(usage);
    run.peak_kb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
