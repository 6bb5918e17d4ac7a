// bench/save.cpp
// Saving a 100 MB buffer: a file of ordinary lines is opened in the
// editor on a pseudo-terminal of 80 by 25, one character is typed so
// the buffer is modified, and the time from the save key (C-X C-S) to
// the screen settling after it (the last byte of output before three
// quiet seconds) is measured; the same for `vim -u NONE` (x, then :w)
// when vim is installed, and beside both the time each took to open
// the file.  Median of three runs each.  Never fails.
//
// Usage: bench_save [path of mirl]   (default: the mirl of this build)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty.h"

namespace {

constexpr int quiet_ms = 500;
// A save sends nothing until it is done, and its fsync alone may take
// longer than the quiet that ends the other steps.
constexpr int save_quiet_ms = 3000;
constexpr int runs = 3;

struct Figures {
    bool   done = false;
    double open = 0;  // seconds from the start to the first screen settled
    double save = 0;  // seconds from the save key to the screen settled
};

Figures Save(const std::vector<std::string>& argv, const std::string& directory, const std::string& change,
             const std::string& save)
{
    Figures figures;
    std::filesystem::remove(directory + "/mirlswap");
    Clock::time_point start = Clock::now();
    int master = -1;
    pid_t pid = StartInPty({argv, directory, "xterm", "", -1}, &master);
    if (pid < 0)
        return figures;
    figures.open = Since(start, Settle(master, start, quiet_ms).last);
    if (write(master, change.data(), change.size()) == ssize_t(change.size())) {
        Settle(master, Clock::now(), quiet_ms);
        Clock::time_point asked = Clock::now();
        if (write(master, save.data(), save.size()) == ssize_t(save.size())) {
            figures.save = Since(asked, Settle(master, asked, save_quiet_ms).last);
            figures.done = true;
        }
    }
    StopInPty(pid, master);
    return figures;
}

void Print(const char* who, const std::vector<Figures>& all)
{
    const Figures median = MedianBy(all, [](const Figures& f) { return f.save; });
    if (!median.done)
        std::printf("  %-14s could not be measured\n", who);
    else
        std::printf("  %-14s save %6.2f s   (open %6.2f s)\n", who, median.save, median.open);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "save", &binary, &directory))
        return 0;
    const std::string file = directory + "/big.txt";
    if (!MakeTextFile(file, 100L << 20)) {
        std::printf("save: cannot make the file\n");
        return 0;
    }
    std::printf("save a modified 100 MB buffer (80x25 pseudo-terminal, TERM=xterm, median of %d runs)\n", runs);
    std::vector<Figures> mine;
    for (int run = 0; run < runs; run++)
        mine.push_back(Save({binary, "big.txt"}, directory, "x", "\x18\x13"));
    Print("mirl", mine);
    if (Installed("vim")) {
        std::vector<Figures> theirs;
        for (int run = 0; run < runs; run++)
            theirs.push_back(Save({"vim", "-u", "NONE", "-N", "-n", "big.txt"}, directory, "x", ":w\r"));
        Print("vim -u NONE", theirs);
    } else {
        std::printf("  (vim is not installed: no comparison)\n");
    }
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
