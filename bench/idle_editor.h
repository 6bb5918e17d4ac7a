// bench/idle_editor.h
// The real editor on a pseudo-terminal, reporting through MIRL_IDLE_FD
// how many bytes it has read each time it waits for a key: keys are fed
// and the benchmark knows when they are consumed, without any sleeping.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "bench/common.h"
#include "bench/pty.h"

struct IdleEditor {
    pid_t       pid = -1;
    int         master = -1;
    int         idle = -1;  // read end of the idle reports
    std::string reports;    // unparsed part of what came through idle
    long        bytes_read = -1;
    long        bytes_shown = 0;  // what it has sent to the terminal
};

// Starts the editor on the file (none when null), with TERM=h19 unless
// another terminal is named.
inline bool StartIdleEditor(IdleEditor& editor, const std::string& binary, const std::string& directory,
                            const char* file = nullptr, const char* term = "h19")
{
    int idle_pipe[2];
    if (pipe(idle_pipe) != 0)
        return false;
    // The read end stays with us alone.
    fcntl(idle_pipe[0], F_SETFD, FD_CLOEXEC);
    PtyProgram program{{binary}, directory, term, "", idle_pipe[1]};
    if (file != nullptr)
        program.argv.push_back(file);
    int master = -1;
    pid_t pid = StartInPty(program, &master);
    close(idle_pipe[1]);
    if (pid < 0) {
        close(idle_pipe[0]);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(idle_pipe[0], F_SETFL, fcntl(idle_pipe[0], F_GETFL) | O_NONBLOCK);
    editor.pid = pid;
    editor.master = master;
    editor.idle = idle_pipe[0];
    return true;
}

// Writes the keys while draining the screen output, until the editor
// reports that it waits with at least `until` bytes read, or exits.
inline bool Feed(IdleEditor& editor, const std::string& keys, long until, int timeout_ms)
{
    size_t sent = 0;
    char scratch[8192];
    for (;;) {
        if (sent == keys.size() && editor.bytes_read >= until)
            return true;
        pollfd fds[2] = {{editor.master, short(POLLIN | (sent < keys.size() ? POLLOUT : 0)), 0},
                         {editor.idle, POLLIN, 0}};
        int ready = poll(fds, 2, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (fds[0].revents & POLLIN) {
            ssize_t got = read(editor.master, scratch, sizeof scratch);
            if (got > 0)
                editor.bytes_shown += got;
            else if (errno != EAGAIN)
                return false;
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            return false;
        }
        if ((fds[0].revents & POLLOUT) && sent < keys.size()) {
            ssize_t written = write(editor.master, keys.data() + sent, keys.size() - sent);
            if (written > 0)
                sent += size_t(written);
        }
        if (fds[1].revents & POLLIN) {
            ssize_t got = read(editor.idle, scratch, sizeof scratch);
            if (got <= 0)
                return false;
            editor.reports.append(scratch, size_t(got));
            size_t end;
            while ((end = editor.reports.find('\n')) != std::string::npos) {
                editor.bytes_read = std::strtol(editor.reports.c_str(), nullptr, 10);
                editor.reports.erase(0, end + 1);
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            return false;
        }
    }
}

// Leaves the editor without writing anything (answering its question
// about modified buffers) and returns the CPU seconds it used, or -1
// when it did not leave.
inline double Finish(IdleEditor& editor)
{
    Feed(editor, "\x18\x03", editor.bytes_read + 2, 2000);
    Feed(editor, "y\r", editor.bytes_read + 2, 500);  // the answer is a prompt line
    rusage usage = {};
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 50 && done == 0; ++i) {
        done = wait4(editor.pid, &status, WNOHANG, &usage);
        if (done == 0) {
            char scratch[4096];
            while (read(editor.master, scratch, sizeof scratch) > 0) {
            }
            usleep(20000);
        }
    }
    if (done == 0) {
        kill(editor.pid, SIGKILL);
        wait4(editor.pid, &status, 0, &usage);
        done = -1;
    }
    close(editor.master);
    close(editor.idle);
    if (done <= 0)
        return -1;
    return CpuSeconds(usage);
}
