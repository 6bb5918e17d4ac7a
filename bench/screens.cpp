// bench/screens.cpp
// Starting on a file and moving about it, side by side: the editor and
// each installed peer (vim, nano, mg, emacs; the missing ones are
// skipped) are started on a 2,000-line file (108 KB) on a pseudo-terminal
// of 80 by 25 with TERM=xterm.  Prints the time from the start until the
// first screen is settled (the last byte of output before a quiet spell),
// the median of 31 starts taken in turns, one program after another, so
// that a change in the machine's load falls on all of them alike; then
// the bytes sent for the first screen, set-up strings included, and,
// each from a settled screen, for a page down from the top and for
// killing a whole line in the middle of the window, the median of five
// runs.  Never fails.
//
// Usage: bench_screens [path of mirl]   (default: the mirl of this build)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty.h"

namespace {

constexpr int quiet_ms = 300;
constexpr int start_quiet_ms = 150;
constexpr int start_runs = 31;
constexpr int runs = 5;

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
    size_t bytes = 0;
    size_t page_down_bytes = 0;
    size_t kill_line_bytes = 0;
};

size_t Keys(int master, const std::string& keys)
{
    if (write(master, keys.data(), keys.size()) != ssize_t(keys.size()))
        return 0;
    return Settle(master, Clock::now(), quiet_ms, 2000).bytes;
}

// The peer started on lines.txt; its process, or -1.
pid_t StartOnLines(const Peer& peer, const std::string& directory, int* master)
{
    std::vector<std::string> words = peer.argv;
    words.push_back("lines.txt");
    return StartInPty({words, directory, "xterm", directory, -1}, master);
}

Figures FirstScreen(const Peer& peer, const std::string& directory)
{
    Figures figures;
    std::filesystem::remove(directory + "/mirlswap");
    Clock::time_point start = Clock::now();
    int master = -1;
    pid_t pid = StartOnLines(peer, directory, &master);
    if (pid < 0)
        return figures;
    Settled first = Settle(master, start, quiet_ms, 5000);
    figures.bytes = first.bytes;
    figures.done = figures.bytes > 0;
    if (figures.done) {
        figures.page_down_bytes = Keys(master, peer.page_down);
        Keys(master, peer.page_up);
        Keys(master, peer.to_middle);
        figures.kill_line_bytes = Keys(master, peer.kill_line);
    }
    StopInPty(pid, master);
    return figures;
}

// Only the start: the time until the first screen is settled.
double StartTime(const Peer& peer, const std::string& directory)
{
    std::filesystem::remove(directory + "/mirlswap");
    Clock::time_point start = Clock::now();
    int master = -1;
    pid_t pid = StartOnLines(peer, directory, &master);
    if (pid < 0)
        return -1;
    Settled first = Settle(master, start, start_quiet_ms, 5000);
    StopInPty(pid, master);
    return first.bytes > 0 ? Since(start, first.last) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "screens", &binary, &directory))
        return 0;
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

    std::vector<std::vector<double>> starts(peers.size());
    for (int run = 0; run < start_runs; run++)
        for (size_t k = 0; k < peers.size(); k++)
            starts[k].push_back(StartTime(peers[k], directory));

    std::printf("a 2,000-line file (80x25 pseudo-terminal, TERM=xterm; start: median of %d, bytes: of %d runs)\n",
                start_runs, runs);
    for (size_t k = 0; k < peers.size(); k++) {
        const Peer& peer = peers[k];
        const Figures median = MedianOfRuns(
            runs, [&] { return FirstScreen(peer, directory); },
            [](const Figures& f) { return f.kill_line_bytes; });
        double start = MedianBy(starts[k], [](double seconds) { return seconds; });
        if (!median.done || start < 0)
            std::printf("  %-14s showed nothing\n", peer.name);
        else
            std::printf("  %-14s %6.2f ms to the first screen, %5zu bytes; page down %5zu bytes; line killed %4zu bytes\n",
                        peer.name, start * 1000, median.bytes, median.page_down_bytes, median.kill_line_bytes);
    }
    PrintNotInstalled({"vim", "nano", "mg", "emacs"});
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
