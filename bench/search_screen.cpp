// bench/search_screen.cpp
// A search as the user sees it: a file of 10 MB and of 100 MB of
// ordinary lines, with one line near its end holding a word no other
// line holds, is opened on a pseudo-terminal of 80 by 25; the search
// command is typed with the word, and the time from its last key (RET)
// to the last byte of the screen that shows the found line is taken.
// The same in each installed peer through its own plain search command
// (vim's /, mg's search-forward).  Median of three runs of each, a fresh
// start every run.  Never fails.  nano is left out: it writes to its
// status line again on a timer a second or so after a search, so the
// end of its search cannot be told from the screen.
//
// Usage: bench_search_screen [path of mirl]   (default: the mirl of this build)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty.h"

namespace {

constexpr int  quiet_ms = 400;
// A peer may clear its question at once and show the found line only
// after a search of more than the quiet above.
constexpr int  search_quiet_ms = 2000;
constexpr int  runs = 3;
constexpr char word[] = "needle42";  // the file's lines hold letters and blanks only

struct Figures {
    bool   done = false;
    double search = 0;  // seconds from RET to the screen settled
};

struct Peer {
    const char*              name;
    std::vector<std::string> argv;   // the file's name is added
    std::string              before;  // the keys that open the search's question
};

Figures Search(const Peer& peer, const std::string& directory, const std::string& file)
{
    Figures figures;
    std::filesystem::remove(directory + "/mirlswap");
    std::vector<std::string> argv = peer.argv;
    argv.push_back(file);
    Clock::time_point start = Clock::now();
    int               master = -1;
    pid_t             pid = StartInPty({argv, directory, "xterm", directory, -1}, &master);
    if (pid < 0)
        return figures;
    Settle(master, start, quiet_ms, 30000);  // a large file may take a while to show
    std::string asked = peer.before + word;
    if (write(master, asked.data(), asked.size()) == ssize_t(asked.size())) {
        Settle(master, Clock::now(), quiet_ms);
        Clock::time_point sent = Clock::now();
        if (write(master, "\r", 1) == 1) {
            Settled settled = Settle(master, sent, search_quiet_ms);
            figures.search = Since(sent, settled.last);
            figures.done = settled.bytes > 0;
        }
    }
    StopInPty(pid, master);
    return figures;
}

bool MakeFile(const std::string& path, long bytes)
{
    if (!MakeTextFile(path, bytes))
        return false;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (out == nullptr)
        return false;
    std::fprintf(out, "the line with the %s in it\n", word);
    for (int i = 0; i < 10; i++)
        std::fputs("and some lines after it\n", out);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "search_screen", &binary, &directory))
        return 0;
    const std::vector<Peer> peers = {
        {"mirl", {binary}, "\x13"},
        {"vim -u NONE", {"vim", "-u", "NONE", "-N", "-n"}, "/"},
        {"mg", {"mg", "-n"}, "\x1bxsearch-forward\r"},
    };
    std::printf("find a word near the end of a file, from RET to the screen settled\n"
                "(80x25 pseudo-terminal, TERM=xterm, median of %d fresh starts)\n", runs);
    for (long megabytes : {10L, 100L}) {
        const std::string file = "text.txt";
        if (!MakeFile(directory + "/" + file, megabytes * 1000 * 1000)) {
            std::printf("search_screen: cannot make the file\n");
            break;
        }
        std::printf("%ld MB:\n", megabytes);
        for (const Peer& peer : peers) {
            if (peer.argv[0] != binary && !Installed(peer.argv[0].c_str())) {
                std::printf("  %-14s not installed\n", peer.name);
                continue;
            }
            std::vector<Figures> all;
            for (int run = 0; run < runs; run++)
                all.push_back(Search(peer, directory, file));
            const Figures median = MedianBy(all, [](const Figures& f) { return f.search; });
            if (!median.done)
                std::printf("  %-14s could not be measured\n", peer.name);
            else
                std::printf("  %-14s %8.1f ms\n", peer.name, median.search * 1000);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
