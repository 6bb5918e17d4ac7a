// bench/typing.cpp
// Typing as one burst of typeahead: 100,000 printable keys and 2,000
// RETURNs, 2,000 lines of 50 characters, fed to the real editor in a
// pseudo-terminal.  Prints the CPU time per key and the bytes of swap
// file written per line typed.
//
// A line reaches the swap file only when the point leaves it, so each
// typed line should cost one stored copy of its text (51 bytes, 56 in
// 8-byte units) plus the one empty text its line break gives the new
// line (8): about 64 bytes a line, whatever the number of keys.
//
// Usage: bench_typing [path of mirl]   (default: the mirl of this build)
// The editor reports through MIRL_IDLE_FD how many bytes it has read
// each time it waits for a key, so the burst is known to be consumed
// without any sleeping.  The CPU time of the editor alone comes from a
// second run that starts and leaves without typing.  Never fails.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty.h"

namespace {

constexpr int line_count = 2000;
constexpr int line_length = 50;

struct Editor {
    pid_t       pid = -1;
    int         master = -1;
    int         idle = -1;  // read end of the idle reports
    std::string reports;    // unparsed part of what came through idle
    long        bytes_read = -1;
};

bool Start(Editor& editor, const std::string& binary, const std::string& directory)
{
    std::string slave_path;
    int master = OpenPtyMaster(&slave_path);
    if (master < 0)
        return false;
    int idle_pipe[2];
    if (pipe(idle_pipe) != 0)
        return false;

    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (!AttachToTerminal(slave_path, master))
            _exit(127);
        close(idle_pipe[0]);
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        std::string fd = std::to_string(idle_pipe[1]);
        setenv("MIRL_IDLE_FD", fd.c_str(), 1);
        setenv("TERM", "h19", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(idle_pipe[1]);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(idle_pipe[0], F_SETFL, fcntl(idle_pipe[0], F_GETFL) | O_NONBLOCK);
    editor.pid = pid;
    editor.master = master;
    editor.idle = idle_pipe[0];
    return true;
}

// Writes the keys while draining the screen output, until the editor
// reports that it waits with at least `until` bytes read, or exits.
bool Feed(Editor& editor, const std::string& keys, long until, int timeout_ms)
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
            if (read(editor.master, scratch, sizeof scratch) <= 0 && errno != EAGAIN)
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

// Leaves the editor (answering its question about modified buffers) and
// returns the CPU seconds it used, or -1.
double Finish(Editor& editor)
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
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary;
    if (argc > 1) {
        binary = argv[1];
    } else {
        std::filesystem::path self = std::filesystem::absolute(argv[0]);
        binary = (self.parent_path().parent_path() / "mirl").string();
    }
    if (access(binary.c_str(), X_OK) != 0) {
        std::printf("typing: no editor at %s; give its path as the argument\n", binary.c_str());
        return 0;
    }
    binary = std::filesystem::absolute(binary).string();

    std::string templ = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("typing: no temporary directory\n");
        return 0;
    }
    std::string directory = name.data();

    std::string keys;
    for (int line = 0; line < line_count; ++line) {
        for (int i = 0; i < line_length; ++i)
            keys.push_back(i % 6 == 5 ? ' ' : char('a' + (line + i) % 26));
        keys.push_back('\r');
    }

    // A run without typing: what starting and leaving cost.
    Editor idle;
    double base = -1;
    if (Start(idle, binary, directory) && Feed(idle, "", 0, 5000))
        base = Finish(idle);

    Editor editor;
    if (!Start(editor, binary, directory) || !Feed(editor, "", 0, 5000)) {
        std::printf("typing: the editor did not start\n");
        std::filesystem::remove_all(directory);
        return 0;
    }
    long before = editor.bytes_read;
    timeval wall_start, wall_end;
    gettimeofday(&wall_start, nullptr);
    bool consumed = Feed(editor, keys, before + long(keys.size()), 60000);
    gettimeofday(&wall_end, nullptr);

    // The platform layer may hold the latest swap writes in memory and
    // send them when the file is closed; the file is removed before that,
    // so it is kept open here to see its size once the editor has left.
    struct stat swap = {};
    std::string swap_path = (std::filesystem::path(directory) / "mirlswap").string();
    bool have_swap = stat(swap_path.c_str(), &swap) == 0;
    int swap_fd = open(swap_path.c_str(), O_RDONLY);
    double cpu = Finish(editor);
    struct stat closed = {};
    if (swap_fd >= 0 && fstat(swap_fd, &closed) == 0 && closed.st_size > swap.st_size)
        swap.st_size = closed.st_size;
    if (swap_fd >= 0)
        close(swap_fd);
    std::filesystem::remove_all(directory);

    double wall = double(wall_end.tv_sec - wall_start.tv_sec) + double(wall_end.tv_usec - wall_start.tv_usec) / 1e6;
    std::printf("typing: %zu keys (%d lines of %d characters and RETURN) as one burst\n", keys.size(), line_count,
                line_length);
    if (!consumed)
        std::printf("  the editor did not take the whole burst (read %ld of %zu)\n", editor.bytes_read - before,
                    keys.size());
    std::printf("  wall time of the burst    %.3f s\n", wall);
    if (cpu >= 0 && base >= 0) {
        double per_key = (cpu - base) / double(keys.size());
        std::printf("  CPU time per key          %.2f us (%.3f s in all, %.3f s to start and leave)\n", per_key * 1e6,
                    cpu, base);
    } else {
        std::printf("  CPU time per key          unknown (the editor did not leave)\n");
    }
    if (have_swap) {
        // The block being filled is written only when the next one starts,
        // so the file can lag the stored texts by up to one block; writes
        // held back by the platform layer are counted once it has sent
        // them at close.
        double per_line = double(swap.st_size) / line_count;
        int one_copy = ((line_length + 1 + 7) / 8) * 8;
        std::printf("  swap file written         %lld bytes, %.1f bytes per line\n",
                    static_cast<long long>(swap.st_size), per_line);
        std::printf("  stored copies per line    %.2f (a copy is %d bytes; 8 more go to each new line's empty text)\n",
                    (per_line - 8) / double(one_copy), one_copy);
    } else {
        std::printf("  swap file                 not found\n");
    }
    return 0;
}
