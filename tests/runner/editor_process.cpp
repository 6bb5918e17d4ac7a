// tests/runner/editor_process.cpp
// Starting the editor in a pseudo-terminal and talking to it.  Every
// wait is on a condition with a deadline: output to read, an idle
// report, the end of the process.  Reading the pty after an idle report
// returns everything the editor flushed before it (the kernel pushes a
// pty's pending bytes to the reader on demand), so "reported what was
// typed, and nothing left to read" is the editor's idle state.
#include "tests/runner/editor_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

EditorProcess::~EditorProcess()
{
    if (master >= 0)
        close(master);
    if (idle >= 0)
        close(idle);
}

namespace {

void NonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int MillisecondsLeft(Clock::time_point deadline, int at_most)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, at_most));
}

void DrainMaster(EditorProcess& e)
{
    if (e.master < 0)
        return;
    char block[4096];
    for (;;) {
        ssize_t got = read(e.master, block, sizeof block);
        if (got > 0) {
            e.output.append(block, size_t(got));
            TerminalFeed(e.screen, std::string_view(block, size_t(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        // EIO: every holder of the slave side has closed it.
        close(e.master);
        e.master = -1;
        return;
    }
}

void DrainIdle(EditorProcess& e)
{
    if (e.idle < 0)
        return;
    char block[256];
    for (;;) {
        ssize_t got = read(e.idle, block, sizeof block);
        if (got > 0) {
            for (ssize_t i = 0; i < got; i++) {
                if (block[i] == '\n') {
                    e.reported = std::atol(e.idle_line.c_str());
                    e.idle_line.clear();
                } else {
                    e.idle_line += block[i];
                }
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        close(e.idle);
        e.idle = -1;
        return;
    }
}

void Reap(EditorProcess& e)
{
    if (e.exited)
        return;
    int status = 0;
    if (waitpid(e.pid, &status, WNOHANG) == e.pid) {
        e.exited = true;
        e.wait_status = status;
    }
}

// Waits up to `milliseconds` for something from the editor, takes it,
// and notices its end.  `also_write` asks to wake when the pty can take
// more input.
void Pump(EditorProcess& e, int milliseconds, bool also_write = false)
{
    pollfd fds[2];
    int count = 0;
    if (e.master >= 0)
        fds[count++] = {e.master, short(POLLIN | (also_write ? POLLOUT : 0)), 0};
    if (e.idle >= 0)
        fds[count++] = {e.idle, POLLIN, 0};
    // With both closed only the process's end is left to notice; it is
    // looked for again after each short poll.
    int wait = count == 0 ? std::min(milliseconds, 10) : milliseconds;
    if (count > 0)
        poll(fds, nfds_t(count), wait);
    else if (wait > 0)
        poll(nullptr, 0, wait);
    DrainMaster(e);
    DrainIdle(e);
    Reap(e);
    if (e.exited) {
        DrainMaster(e);
        DrainIdle(e);
    }
}

}  // namespace

std::string StartEditor(const StartRequest& request, EditorProcess& e)
{
    if (e.master >= 0)
        close(e.master);
    if (e.idle >= 0)
        close(e.idle);
    e = EditorProcess{};
    TerminalReset(e.screen, DialectOf(request.term), request.rows, request.columns);

    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return std::string("pipe: ") + std::strerror(errno);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& a : request.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(request.rows);
    size.ws_col = static_cast<unsigned short>(request.columns);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        return std::string("forkpty: ") + std::strerror(errno);
    }
    if (pid == 0) {
        close(pipe_ends[0]);
        int fd = pipe_ends[1];
        fcntl(fd, F_SETFD, 0);
        if (chdir(request.directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", request.term.c_str(), 1);
        setenv("MIRL_IDLE_FD", std::to_string(fd).c_str(), 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // The same characters on every machine: a case that means UTF-8
        // says so in its env.
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", "C", 1);
        for (const std::string& pair : request.environment) {
            size_t eq = pair.find('=');
            setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
        }
        execv(request.program.c_str(), argv.data());
        const char* why = "mirl-case-runner: cannot run the editor\n";
        ssize_t ignored = write(2, why, std::strlen(why));
        (void)ignored;
        _exit(127);
    }
    close(pipe_ends[1]);
    e.pid = pid;
    e.master = master;
    e.idle = pipe_ends[0];
    NonBlocking(e.master);
    NonBlocking(e.idle);
    // A second editor started later must not hold this one's terminal
    // open, or hanging this one up would not reach it.
    fcntl(e.master, F_SETFD, FD_CLOEXEC);
    return "";
}

bool TypeBytes(EditorProcess& e, const std::string& bytes, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (e.master < 0 || e.exited) {
            e.untyped += long(bytes.size() - done);
            return true;
        }
        ssize_t put = write(e.master, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += size_t(put);
            e.sent += put;
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            // The editor has let go of its terminal: it is ending.
            e.untyped += long(bytes.size() - done);
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        // The pty's input is full: let the editor read and write.
        Pump(e, MillisecondsLeft(deadline, 100), true);
    }
    return true;
}

WaitResult WaitForIdle(EditorProcess& e, Clock::time_point deadline)
{
    for (;;) {
        if (e.exited)
            return WaitExited;
        if (e.reported == e.sent) {
            DrainMaster(e);
            DrainIdle(e);
            if (e.reported == e.sent)
                return WaitIdleReached;
        }
        if (Clock::now() >= deadline)
            return WaitTimedOut;
        Pump(e, MillisecondsLeft(deadline, 100));
    }
}

void HangUp(EditorProcess& e)
{
    if (e.master >= 0) {
        DrainMaster(e);
        if (e.master >= 0)
            close(e.master);
    }
    e.master = -1;
    e.hung_up = true;
}

bool WaitForExit(EditorProcess& e, Clock::time_point deadline)
{
    while (!e.exited) {
        if (Clock::now() >= deadline)
            return false;
        Pump(e, MillisecondsLeft(deadline, 100));
    }
    return true;
}

void KillEditor(EditorProcess& e)
{
    if (e.pid > 0 && !e.exited) {
        kill(e.pid, SIGKILL);
        int status = 0;
        waitpid(e.pid, &status, 0);
        e.exited = true;
        e.wait_status = status;
    }
    if (e.master >= 0)
        close(e.master);
    if (e.idle >= 0)
        close(e.idle);
    e.master = -1;
    e.idle = -1;
}

std::string DescribeStatus(const EditorProcess& e)
{
    if (!e.exited)
        return "still running";
    if (WIFEXITED(e.wait_status))
        return "exit status " + std::to_string(WEXITSTATUS(e.wait_status));
    if (WIFSIGNALED(e.wait_status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(e.wait_status)) + " (" +
               strsignal(WTERMSIG(e.wait_status)) + ")";
    return "ended oddly";
}

int ExitStatus(const EditorProcess& e)
{
    if (e.exited && WIFEXITED(e.wait_status))
        return WEXITSTATUS(e.wait_status);
    return -1;
}
