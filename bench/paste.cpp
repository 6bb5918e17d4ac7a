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

double Since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Reads output until none comes for quiet_ms, or the limit passes; the
// bytes read are added to *bytes and the time of the last one returned.
Clock::time_point DrainUntilQuiet(int master, size_t* bytes, Clock::time_point last, int limit_seconds)
{
    char scratch[65536];
    Clock::time_point start = Clock::now();
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        int ready = poll(&fd, 1, quiet_ms);
        if (ready <= 0 || Since(start, Clock::now()) > limit_seconds)
            return last;
        ssize_t got = read(master, scratch, sizeof scratch);
        if (got <= 0)
            return last;
        *bytes += size_t(got);
        last = Clock::now();
    }
}

Figures Paste(const Peer& peer, const std::string& directory, const std::string& text)
{
    Figures figures;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return figures;
    std::filesystem::remove_all(directory + "/run");
    std::filesystem::create_directories(directory + "/run");
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return figures;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, master) || chdir((directory + "/run").c_str()) != 0)
            _exit(127);
        setenv("TERM", "xterm", 1);
        setenv("HOME", (directory + "/run").c_str(), 1);
        std::vector<char*> words;
        for (const std::string& word : peer.argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(const_cast<char*>("pasted.txt"));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    size_t ignored = 0;
    DrainUntilQuiet(master, &ignored, Clock::now(), 10);
    if (!peer.before.empty()) {
        if (write(master, peer.before.data(), peer.before.size()) != ssize_t(peer.before.size()))
            return figures;
        DrainUntilQuiet(master, &ignored, Clock::now(), 10);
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
        last = DrainUntilQuiet(master, &figures.bytes, last, 120);
        figures.done = true;
        figures.seconds = Since(start, last);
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
        std::printf("paste: no editor at %s\n", binary.c_str());
        return 0;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("paste: no temporary directory\n");
        return 0;
    }
    const std::string directory = name.data();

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
        std::vector<Figures> all;
        for (int run = 0; run < runs; run++)
            all.push_back(Paste(peer, directory, text));
        std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
        const Figures& median = all[runs / 2];
        if (!median.done)
            std::printf("  %-14s did not take the paste\n", peer.name);
        else
            std::printf("  %-14s %7.3f s until settled %9zu bytes sent\n", peer.name, median.seconds, median.bytes);
    }
    for (const char* missing : {"vim", "nano", "mg", "emacs"})
        if (!Installed(missing))
            std::printf("  (%s is not installed)\n", missing);
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
