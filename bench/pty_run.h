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

#include "bench/pty.h"

struct PtyRun {
    bool   finished = false;
    double wall = 0;  // seconds from the first key typed to the end
    double cpu = 0;   // user + system seconds of the program
    int    status = -1;
};

inline double PtySeconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

inline PtyRun RunInPty(const std::vector<std::string>& argv, const std::string& directory, const std::string& keys,
                       const char* term, double time_limit)
{
    PtyRun run;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return run;
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return run;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, master))
            _exit(126);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", term, 1);
        unsetenv("MIRL_IDLE_FD");
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }

    // A long paste must not block the writer while the program is busy
    // drawing: its output is read meanwhile.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Keys go only after the first output: the program has set raw mode
    // by then, and a key typed earlier would meet the line discipline.
    bool started = false;
    size_t typed = 0;
    char drain[65536];
    rusage usage = {};
    int status = 0;
    timeval begin = {}, now = {};
    gettimeofday(&begin, nullptr);
    timeval first_key = begin;
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            run.finished = true;
            break;
        }
        gettimeofday(&now, nullptr);
        if (PtySeconds(now) - PtySeconds(begin) > time_limit) {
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
                    gettimeofday(&first_key, nullptr);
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
    gettimeofday(&now, nullptr);
    close(master);
    run.wall = PtySeconds(now) - PtySeconds(first_key);
    run.cpu = PtySeconds(usage.ru_utime) + PtySeconds(usage.ru_stime);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
