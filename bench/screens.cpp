// bench/screens.cpp
// Starting on a file and moving about it, side by side: the editor and
// each installed peer (vim, nano, mg, emacs; the missing ones are
// skipped) are started on a 2,000-line file on a pseudo-terminal of 80
// by 25 with TERM=xterm.  Prints the time from the start until the first
// screen is settled (the last byte of output before a quiet 300 ms) and
// the bytes sent for it, set-up strings included; then, each from a
// settled screen, the bytes sent for a page down from the top and for
// killing a whole line in the middle of the window.  The median of
// eleven runs each.  Never fails.
//
// Usage: bench_screens [path of mirl]   (default: the mirl of this build)

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int quiet_ms = 300;
constexpr int runs = 11;

struct Peer {
    const char*              name;
    std::vector<std::string> argv;  // the file name is added
    std::string              page_down;
    std::string              page_up;    // back to the top
    std::string              to_middle;  // from the top to the window's row 12
    std::string              kill_line;  // the whole line, its end included
};

struct Figures {
    bool   done = false;
    double seconds = 0;
    size_t bytes = 0;
    size_t page_down_bytes = 0;
    size_t kill_line_bytes = 0;
};

// The bytes that come until none has come for quiet_ms; the time of the
// last one goes into *last.
size_t Settle(int master, Clock::time_point* last, int first_wait_ms)
{
    size_t bytes = 0;
    char scratch[65536];
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, bytes == 0 ? first_wait_ms : quiet_ms) <= 0)
            return bytes;
        ssize_t got = read(master, scratch, sizeof scratch);
        if (got <= 0)
            return bytes;
        bytes += size_t(got);
        *last = Clock::now();
    }
}

size_t Keys(int master, const std::string& keys)
{
    Clock::time_point ignored;
    if (write(master, keys.data(), keys.size()) != ssize_t(keys.size()))
        return 0;
    return Settle(master, &ignored, 2000);
}

Figures FirstScreen(const Peer& peer, const std::string& directory)
{
    Figures figures;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return figures;
    std::filesystem::remove(directory + "/mirlswap");
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return figures;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, master) || chdir(directory.c_str()) != 0)
            _exit(127);
        setenv("TERM", "xterm", 1);
        setenv("HOME", directory.c_str(), 1);
        std::vector<char*> words;
        for (const std::string& word : peer.argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(const_cast<char*>("lines.txt"));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    Clock::time_point last = start;
    figures.bytes = Settle(master, &last, 5000);
    figures.done = figures.bytes > 0;
    figures.seconds = std::chrono::duration<double>(last - start).count();
    if (figures.done) {
        figures.page_down_bytes = Keys(master, peer.page_down);
        Keys(master, peer.page_up);
        Keys(master, peer.to_middle);
        figures.kill_line_bytes = Keys(master, peer.kill_line);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return figures;
}

bool Installed(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary;
    if (argc > 1) {
        binary = argv[1];
    } else {
        std::error_code error;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        binary = (self.parent_path().parent_path() / "mirl").string();
    }
    binary = std::filesystem::absolute(binary).string();
    if (access(binary.c_str(), X_OK) != 0) {
        std::printf("screens: no editor at %s\n", binary.c_str());
        return 0;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("screens: no temporary directory\n");
        return 0;
    }
    const std::string directory = name.data();
    FILE* out = std::fopen((directory + "/lines.txt").c_str(), "wb");
    if (out == nullptr) {
        std::printf("screens: cannot make the file\n");
        return 0;
    }
    for (int i = 1; i <= 2000; i++)
        std::fprintf(out, "%4d: the quick brown fox jumps over the lazy dog %d\n", i, i * 7);
    std::fclose(out);

    const std::string down11(11, '\x0e');  // C-N, eleven times
    std::vector<Peer> peers = {{"mirl", {binary}, "\x16", "\x1b<", down11, "\x1b" "1\x0b"}};
    if (Installed("vim"))
        peers.push_back({"vim -u NONE", {"vim", "-u", "NONE", "-N", "-n"}, "\x06", "gg", "11j", "dd"});
    if (Installed("nano"))
        peers.push_back({"nano -I", {"nano", "-I"}, "\x16", "\x1b\\", down11, "\x0b"});
    if (Installed("mg"))
        peers.push_back({"mg -n", {"mg", "-n"}, "\x16", "\x1b<", down11, "\x1b" "1\x0b"});
    if (Installed("emacs"))
        peers.push_back({"emacs -nw -Q", {"emacs", "-nw", "-Q"}, "\x16", "\x1b<", down11, "\x1b" "1\x0b"});

    std::printf("a 2,000-line file (80x25 pseudo-terminal, TERM=xterm, median of %d runs)\n", runs);
    for (const Peer& peer : peers) {
        std::vector<Figures> all;
        for (int run = 0; run < runs; run++)
            all.push_back(FirstScreen(peer, directory));
        std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
        const Figures& median = all[runs / 2];
        if (!median.done)
            std::printf("  %-14s showed nothing\n", peer.name);
        else
            std::printf("  %-14s %6.1f ms to the first screen, %5zu bytes; page down %5zu bytes; line killed %4zu bytes\n",
                        peer.name, median.seconds * 1000, median.bytes, median.page_down_bytes,
                        median.kill_line_bytes);
    }
    for (const char* missing : {"vim", "nano", "mg", "emacs"})
        if (!Installed(missing))
            std::printf("  (%s is not installed)\n", missing);
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
