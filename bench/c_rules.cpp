// bench/c_rules.cpp
// The C rules at work on the real editor in a pseudo-terminal:
//  - a paste of 2,000 lines of C full of brackets into a visited .c file
//    (c-mode and show-match on), timed from the first byte until the
//    editor waits for a key with every byte read;
//  - the same with prose whose closing brackets have no partner, into a
//    .txt file (show-match on): every bracket looks for its partner;
//  - TAB on the empty last line of a 100,000-line C file whose braces are
//    all closed, so the search for an open brace reads every line back to
//    the first; timed per key, with DEL between them.
//
// Usage: bench_c_rules [path of mirl]   (default: the mirl of this build)
// The editor reports through MIRL_IDLE_FD how many bytes it has read each
// time it waits for a key, so nothing here sleeps.  Never fails.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty.h"

namespace {

constexpr int paste_lines = 2000;
constexpr int file_lines = 100000;
constexpr int tab_presses = 20;

struct Editor {
    pid_t       pid = -1;
    int         master = -1;
    int         idle = -1;  // read end of the idle reports
    std::string reports;    // unparsed part of what came through idle
    long        bytes_read = -1;
};

bool Start(Editor& editor, const std::string& binary, const std::string& directory, const char* file)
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
        execl(binary.c_str(), binary.c_str(), file, static_cast<char*>(nullptr));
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
// reports that it waits with at least `until` bytes read.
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

// Leaves without writing anything (answering the question about the
// modified buffer).
void Finish(Editor& editor)
{
    Feed(editor, "\x18\x03", editor.bytes_read + 2, 2000);
    Feed(editor, "y\r", editor.bytes_read + 2, 500);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 50 && done == 0; ++i) {
        done = waitpid(editor.pid, &status, WNOHANG);
        if (done == 0) {
            char scratch[4096];
            while (read(editor.master, scratch, sizeof scratch) > 0) {
            }
            usleep(20000);
        }
    }
    if (done == 0) {
        kill(editor.pid, SIGKILL);
        waitpid(editor.pid, &status, 0);
    }
    close(editor.master);
    close(editor.idle);
}

double Seconds()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return double(now.tv_sec) + double(now.tv_usec) / 1e6;
}

// Keys and lines of C, every line with a bracket or two: calls, blocks
// opened and closed, a string with a bracket in it.
std::string PastedC()
{
    std::string keys;
    for (int line = 0; line < paste_lines; ++line) {
        char text[128];
        switch (line % 5) {
        case 0: std::snprintf(text, sizeof text, "int f%d(int a, int b)", line); break;
        case 1: std::snprintf(text, sizeof text, "{"); break;
        case 2: std::snprintf(text, sizeof text, "if (g(a) > h(b, (a + %d)))", line); break;
        case 3: std::snprintf(text, sizeof text, "puts(\"(%d)\");", line); break;
        default: std::snprintf(text, sizeof text, "}"); break;
        }
        keys += text;
        keys += '\r';
    }
    return keys;
}

// Prose: a list whose items close a bracket they never opened.
std::string PastedProse()
{
    std::string keys;
    for (int line = 0; line < paste_lines; ++line) {
        char text[128];
        std::snprintf(text, sizeof text, "%d) an item of a list, or a smiley :)", line);
        keys += text;
        keys += '\r';
    }
    return keys;
}

void WriteCFile(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    for (int line = 0; line < file_lines; ++line) {
        switch (line % 4) {
        case 0: out << "static int g" << line << "(int x)\n"; break;
        case 1: out << "{\n"; break;
        case 2: out << "\treturn (x + " << line << ") * (x - 1);\n"; break;
        default: out << "}\n"; break;
        }
    }
}

void Paste(const std::string& binary, const std::string& directory, const char* file, const std::string& keys,
           const char* what)
{
    Editor paste;
    if (!Start(paste, binary, directory, file) || !Feed(paste, "", 0, 5000)) {
        std::printf("c_rules: the editor did not start\n");
        return;
    }
    long before = paste.bytes_read;
    double start = Seconds();
    bool settled = Feed(paste, keys, before + long(keys.size()), 60000);
    double wall = Seconds() - start;
    Finish(paste);
    std::printf("c_rules: a paste of %d lines of %s (%zu keys) into a visited %s\n", paste_lines, what, keys.size(),
                file);
    if (settled)
        std::printf("  time until settled        %.3f s (%.1f us a key)\n", wall, wall * 1e6 / double(keys.size()));
    else
        std::printf("  not settled within 60 s (read %ld of %zu keys)\n", paste.bytes_read - before, keys.size());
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
        std::printf("c_rules: no editor at %s; give its path as the argument\n", binary.c_str());
        return 0;
    }
    binary = std::filesystem::absolute(binary).string();

    std::string templ = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("c_rules: no temporary directory\n");
        return 0;
    }
    std::string directory = name.data();

    Paste(binary, directory, "paste.c", PastedC(), "C");
    Paste(binary, directory, "paste.txt", PastedProse(), "prose");

    // TAB at the end of a long file.
    std::string file = (std::filesystem::path(directory) / "long.c").string();
    WriteCFile(file);
    Editor tab;
    if (Start(tab, binary, directory, "long.c") && Feed(tab, "", 0, 60000)) {
        Feed(tab, "\x1b>", tab.bytes_read + 2, 60000);  // end-of-file: the empty last line
        double worst = 0;
        double total = 0;
        int timed = 0;
        for (int i = 0; i < tab_presses; ++i) {
            double start = Seconds();
            if (!Feed(tab, "\t", tab.bytes_read + 1, 60000))
                break;
            double wall = Seconds() - start;
            total += wall;
            worst = wall > worst ? wall : worst;
            ++timed;
            Feed(tab, "\x7f", tab.bytes_read + 1, 60000);  // empty again
        }
        Finish(tab);
        std::printf("c_rules: TAB on the empty last line of a %d-line C file, no brace open\n", file_lines);
        if (timed > 0)
            std::printf("  time per TAB              %.2f ms on average, %.2f ms at most (%d keys)\n",
                        total * 1e3 / timed, worst * 1e3, timed);
        else
            std::printf("  the editor did not take the key\n");
    } else {
        std::printf("c_rules: the editor did not start on the long file\n");
    }
    std::filesystem::remove_all(directory);
    return 0;
}
