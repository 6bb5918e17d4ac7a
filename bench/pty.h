// bench/pty.h
// The benchmarks that drive the real editor start it on a pseudo-
// terminal of 80 by 25, as a user's terminal would be: the editor sets
// raw mode and reads its size there.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "bench/common.h"

// The master side, or -1; slave_name receives the terminal's name.
inline int OpenPtyMaster(std::string* slave_name)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    const char* name = ptsname(master);
    if (name == nullptr)
        return -1;
    *slave_name = name;
    return master;
}

// In the child after fork: the terminal becomes its controlling terminal
// and its standard input, output and error.  Returns false when the
// terminal cannot be opened.
inline bool AttachToTerminal(const std::string& slave_name, int master)
{
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0)
        return false;
    ioctl(slave, TIOCSCTTY, 0);
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2)
        close(slave);
    close(master);
    return true;
}

struct PtyProgram {
    std::vector<std::string> argv;       // looked up on PATH when it has no '/'
    std::string              directory;  // where it runs
    const char*              term = "xterm";
    std::string              home;      // HOME, when not empty
    int                      idle = -1; // the editor's MIRL_IDLE_FD, when not -1
};

// Starts the program on a fresh pseudo-terminal; its process, or -1, and
// the master side in *master.  A peer gets a HOME of its own so that no
// settings of the user's change what it does.
inline pid_t StartInPty(const PtyProgram& program, int* master)
{
    std::string slave_name;
    *master = OpenPtyMaster(&slave_name);
    if (*master < 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(*master);
        *master = -1;
        return -1;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, *master) || chdir(program.directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", program.term, 1);
        if (!program.home.empty())
            setenv("HOME", program.home.c_str(), 1);
        if (program.idle >= 0)
            setenv("MIRL_IDLE_FD", std::to_string(program.idle).c_str(), 1);
        else
            unsetenv("MIRL_IDLE_FD");
        std::vector<char*> words;
        for (const std::string& word : program.argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    return pid;
}

// Ends a program StartInPty started, whatever it is doing.
inline void StopInPty(pid_t pid, int master)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
}

struct Settled {
    size_t            bytes = 0;  // read meanwhile
    Clock::time_point last;       // when the last of them came
};

// Reads and drops what the program shows until nothing has come for
// quiet_ms (first_wait_ms while nothing has come at all), or until
// limit_seconds have passed: the screen is settled.  With no byte at all
// the last is `since`.
inline Settled Settle(int master, Clock::time_point since, int quiet_ms, int first_wait_ms = -1,
                      double limit_seconds = std::numeric_limits<double>::infinity())
{
    Settled settled;
    settled.last = since;
    char scratch[65536];
    Clock::time_point start = Clock::now();
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        int wait_ms = settled.bytes == 0 && first_wait_ms >= 0 ? first_wait_ms : quiet_ms;
        if (poll(&fd, 1, wait_ms) <= 0 || Since(start) > limit_seconds)
            return settled;
        ssize_t got = read(master, scratch, sizeof scratch);
        if (got <= 0)
            return settled;
        settled.bytes += size_t(got);
        settled.last = Clock::now();
    }
}
