// bench/files_open.cpp
// Opening a large text file: a 10 MB, a 100 MB and a 1 GB file of
// ordinary lines are made in a temporary directory; the editor opens
// each, goes to its end (ESC >) and quits.  Prints the wall time, the
// CPU time and the peak resident memory of the editor process, and the
// same for `vim -u NONE` (going to the end with G) when vim is
// installed, side by side, with the editor's time as a share of vim's.
// Both run in a pseudo-terminal of 80x25 with TERM=vt100 (with xterm,
// vim asks the terminal a question and waits for an answer that never
// comes), so each does what it does at a terminal; the figures are the median of three runs
// (one for the 1 GB file).  Never fails: what cannot be measured is said.
//
// Usage: bench_files_open [path of mirl]   (default: the mirl of this build)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty_run.h"

namespace {

constexpr int time_limit_seconds = 300;

// The wall time of a run counts from the start: opening is what is
// measured.
void Print(const char* who, const char* file, const PtyRun& f)
{
    if (!f.finished) {
        std::printf("  %-16s %-8s did not finish within %d s\n", who, file, time_limit_seconds);
        return;
    }
    std::printf("  %-16s %-8s %8.3f s wall %8.3f s cpu %10.1f MB peak  (exit %d)\n", who, file, f.from_start, f.cpu,
                double(f.peak_kb) / 1024.0, f.status);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "files_open", &binary, &directory))
        return 0;
    const bool vim = Installed("vim");

    std::printf("open a file, go to its end, quit (80x25 pseudo-terminal, TERM=vt100)\n");
    struct Size {
        const char* label;
        long        bytes;
        int         runs;
    };
    for (const Size& size : {Size{"10 MB", 10L << 20, 3}, Size{"100 MB", 100L << 20, 3}, Size{"1 GB", 1L << 30, 1}}) {
        std::string file = directory + "/big.txt";
        long lines = 0;
        if (!MakeTextFile(file, size.bytes, &lines)) {
            std::printf("  cannot make the %s file\n", size.label);
            continue;
        }
        std::printf("%s, %ld lines:\n", size.label, lines);
        // ESC > to the end; C-X C-C leaves (nothing was changed).
        auto from_start = [](const PtyRun& run) { return run.from_start; };
        const PtyRun mine = MedianOfRuns(size.runs, [&] {
            PtyRun run = RunInPty({binary, "big.txt"}, directory, "\x1b>\x18\x03", "vt100", time_limit_seconds);
            std::filesystem::remove(directory + "/mirlswap");
            return run;
        }, from_start);
        Print("mirl", size.label, mine);
        if (vim) {
            const PtyRun theirs = MedianOfRuns(size.runs, [&] {
                return RunInPty({"vim", "-u", "NONE", "big.txt"}, directory, "G:q!\r", "vt100", time_limit_seconds);
            }, from_start);
            Print("vim -u NONE", size.label, theirs);
            if (mine.finished && theirs.finished && theirs.from_start > 0)
                std::printf("  mirl's time is %.2f of vim's\n", mine.from_start / theirs.from_start);
        }
        std::filesystem::remove(file);
    }
    if (!vim)
        std::printf("(vim is not installed: no comparison)\n");
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
