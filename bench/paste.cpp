// bench/paste.cpp
// Pasting 100 KB of text, side by side: the editor and each installed
// peer (vim, nano, mg, emacs; the missing ones are skipped) are started
// on a pseudo-terminal of 80 by 25 with TERM=xterm and an empty new
// file, and once each has drawn its first screen the text is written to
// the terminal as a paste arrives, as fast as it takes it.  Prints the
// time from the first pasted byte until the screen is settled (the last
// byte of output before a quiet half second) and the bytes sent in that
// time, the median of three runs each.  Never fails.
//
// Usage: bench_paste [path of mirl]   (default: the mirl of this build)

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty.h"

namespace {

constexpr int quiet_ms = 500;
constexpr int runs = 3;

struct Peer {
    const char*              name;
    std::vector<std::string> argv;  // the file name is added
    std::string              before;  // keys that put it where text is typed
};

struct Figures {
    bool   done = false;
    double seconds = 0;
    size_t bytes = 0;
};

Figures Paste(const Peer& peer, const std::string& directory, const std::string& text)
{
    Figures figures;
    const std::string run = directory + "/run";
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run);
    std::vector<std::string> words = peer.argv;
    words.push_back("pasted.txt");
    int master = -1;
    pid_t pid = StartInPty({words, run, "xterm", run, -1}, &master);
    if (pid < 0)
        return figures;
    Settle(master, Clock::now(), quiet_ms, quiet_ms, 10);
    if (!peer.before.empty()) {
        if (write(master, peer.before.data(), peer.before.size()) != ssize_t(peer.before.size())) {
            StopInPty(pid, master);
            return figures;
        }
        Settle(master, Clock::now(), quiet_ms, quiet_ms, 10);
    }

    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    size_t sent = 0;
    char scratch[65536];
    while (sent < text.size() && Since(start, Clock::now()) < 120) {
        pollfd fd = {master, short(POLLIN | POLLOUT), 0};
        if (poll(&fd, 1, 1000) <= 0)
            continue;
        if (fd.revents & POLLIN) {
            ssize_t got = read(master, scratch, sizeof scratch);
            if (got > 0) {
                figures.bytes += size_t(got);
                last = Clock::now();
            }
        }
        if (fd.revents & POLLOUT) {
            ssize_t put = write(master, text.data() + sent, text.size() - sent);
            if (put > 0)
                sent += size_t(put);
        }
        if ((fd.revents & (POLLHUP | POLLERR)) && !(fd.revents & POLLIN))
            break;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) & ~O_NONBLOCK);
    if (sent == text.size()) {
        Settled settled = Settle(master, last, quiet_ms, quiet_ms, 120);
        figures.bytes += settled.bytes;
        last = settled.last;
        figures.done = true;
        figures.seconds = Since(start, last);
    }
    StopInPty(pid, master);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "paste", &binary, &directory))
        return 0;

    // 100 KB of prose-like lines, each ending in RETURN as a terminal
    // sends a pasted line end.
    std::string text;
    unsigned state = 4321;
    while (text.size() < 100 * 1024) {
        state = state * 1103515245u + 12345u;
        int length = 20 + int((state >> 16) % 55);
        for (int i = 0; i < length; i++) {
            state = state * 1103515245u + 12345u;
            text.push_back((state >> 16) % 6 == 0 ? ' ' : char('a' + (state >> 16) % 26));
        }
        text.push_back('\r');
    }

    std::vector<Peer> peers = {{"mirl", {binary}, ""}};
    if (Installed("vim"))
        peers.push_back({"vim -u NONE", {"vim", "-u", "NONE", "-N"}, "i"});
    if (Installed("nano"))
        peers.push_back({"nano -I", {"nano", "-I"}, ""});
    if (Installed("mg"))
        peers.push_back({"mg -n", {"mg", "-n"}, ""});
    if (Installed("emacs"))
        peers.push_back({"emacs -nw -Q", {"emacs", "-nw", "-Q"}, ""});

    std::printf("paste %zu bytes into a new file (80x25 pseudo-terminal, TERM=xterm, median of %d runs)\n",
                text.size(), runs);
    for (const Peer& peer : peers) {
        const Figures median = MedianOfRuns(
            runs, [&] { return Paste(peer, directory, text); },
            [](const Figures& f) { return f.seconds; });
        if (!median.done)
            std::printf("  %-14s did not take the paste\n", peer.name);
        else
            std::printf("  %-14s %7.3f s until settled %9zu bytes sent\n", peer.name, median.seconds, median.bytes);
    }
    PrintNotInstalled({"vim", "nano", "mg", "emacs"});
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
