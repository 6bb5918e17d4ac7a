// bench/first_screen.cpp
// Starting on a file, side by side: the editor and each installed peer
// (vim, nano, mg, emacs; the missing ones are skipped) are started on a
// 2,000-line file on a pseudo-terminal of 80 by 25 with TERM=xterm.
// Prints the time from the start until the first screen is settled (the
// last byte of output before a quiet 300 ms) and the bytes sent for it,
// set-up strings included; the median of eleven runs each.  Never fails.
//
// Usage: bench_first_screen [path of mirl]   (default: the mirl of this build)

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

// The silence that ends a run. It is not part of the reported time, but a program that pauses
// longer than this while starting is taken as settled at the pause.
constexpr int quiet_ms = 300;
// Odd, so that index runs / 2 (5 of 0 to 10) has as many runs before it as after.
constexpr int runs = 11;

struct Peer {
    const char*              name;
    std::vector<std::string> argv;  // the file name is added
};

// The defaults stand for a run that showed nothing: not done, zero seconds, zero bytes.
struct Figures {
    bool   done = false;
    double seconds = 0;
    size_t bytes = 0;
};

Figures FirstScreen(const Peer& peer, const std::string& directory)
{
    Figures figures;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return figures;
    // Each run ends in SIGKILL, which leaves a program no chance to tidy up, so a file left by the
    // run before is removed here, ahead of the clock.
    std::filesystem::remove(directory + "/mirlswap");
    // Taken before the fork, so making the process and loading the program count too.
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return figures;
    }
    if (pid == 0) {
        // _exit, unlike exit, does not flush the copy of the parent's stdio buffers that fork
        // made, which would print pending lines twice.
        if (!AttachToTerminal(slave_name, master) || chdir(directory.c_str()) != 0)
            _exit(127);
        setenv("TERM", "xterm", 1);
        setenv("HOME", directory.c_str(), 1);
        // These pointers borrow the strings in peer.argv, which stay in place until execvp
        // replaces the process.
        std::vector<char*> words;
        for (const std::string& word : peer.argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(const_cast<char*>("lines.txt"));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    Clock::time_point last = start;
    char scratch[65536];
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        // Up to 5 s for the first byte, then quiet_ms after each read. With output at 40 ms and 55
        // ms, poll gives up near 355 ms and the run reports 55 ms.
        if (poll(&fd, 1, figures.bytes == 0 ? 5000 : quiet_ms) <= 0)
            break;
        ssize_t got = read(master, scratch, sizeof scratch);
        if (got <= 0)
            break;
        figures.bytes += size_t(got);
        last = Clock::now();
    }
    figures.done = figures.bytes > 0;
    figures.seconds = std::chrono::duration<double>(last - start).count();
    // The program is still waiting for keys, so it is killed; waiting for it keeps one run from
    // overlapping the next.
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
        // Two steps up from the link's target: build/bench/bench_first_screen gives build/mirl.
        binary = (self.parent_path().parent_path() / "mirl").string();
    }
    // The child changes directory before execvp, so a relative path would no longer lead to the
    // editor.
    binary = std::filesystem::absolute(binary).string();
    if (access(binary.c_str(), X_OK) != 0) {
        std::printf("first_screen: no editor at %s\n", binary.c_str());
        return 0;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("first_screen: no temporary directory\n");
        return 0;
    }
    const std::string directory = name.data();
    FILE* out = std::fopen((directory + "/lines.txt").c_str(), "wb");
    if (out == nullptr) {
        std::printf("first_screen: cannot make the file\n");
        return 0;
    }
    for (int i = 1; i <= 2000; i++)
        std::fprintf(out, "%4d: the quick brown fox jumps over the lazy dog %d\n", i, i * 7);
    std::fclose(out);

    std::vector<Peer> peers = {{"mirl", {binary}}};
    if (Installed("vim"))
        peers.push_back({"vim -u NONE", {"vim", "-u", "NONE", "-N", "-n"}});
    if (Installed("nano"))
        peers.push_back({"nano -I", {"nano", "-I"}});
    if (Installed("mg"))
        peers.push_back({"mg -n", {"mg", "-n"}});
    if (Installed("emacs"))
        peers.push_back({"emacs -nw -Q", {"emacs", "-nw", "-Q"}});

    std::printf("first screen of a 2,000-line file (80x25 pseudo-terminal, TERM=xterm, median of %d runs)\n", runs);
    for (const Peer& peer : peers) {
        std::vector<Figures> all;
        for (int run = 0; run < runs; run++)
            all.push_back(FirstScreen(peer, directory));
        // Runs that showed nothing have zero seconds and sort first, so the median is one of them
        // once six of the eleven fail.
        std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
        const Figures& median = all[runs / 2];
        if (!median.done)
            std::printf("  %-14s showed nothing\n", peer.name);
        else
            std::printf("  %-14s %7.1f ms to the first screen %7zu bytes\n", peer.name, median.seconds * 1000,
                        median.bytes);
    }
    for (const char* missing : {"vim", "nano", "mg", "emacs"})
        if (!Installed(missing))
            std::printf("  (%s is not installed)\n", missing);
    std::error_code error;
    // With an error code given, a failed removal is ignored instead of throwing after the figures
    // are printed.
    std::filesystem::remove_all(directory, error);
    return 0;
}
