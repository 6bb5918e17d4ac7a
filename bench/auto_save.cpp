// bench/auto_save.cpp
// How long an auto-save of a 10 MB buffer keeps a key waiting.  The
// copy is made at a pause and gives way to a key typed meanwhile, so a
// key waits at most for the piece being written when it comes (or for
// the flush to the disk at the end).  Keys are made to "arrive" at points
// through a whole copy, and the time from each arrival to the copy
// giving way is printed, with the time of a copy nothing interrupts.
// It prints and never judges.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"

#include "core/startup.h"
#include "files/emergency.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"

namespace {

Clock::time_point key_arrives;  // when the key "is typed"
Clock::time_point key_noticed;  // when the copy first asked and saw it

bool KeyArrived()
{
    Clock::time_point now = Clock::now();
    if (now < key_arrives)
        return false;
    if (key_noticed == Clock::time_point())
        key_noticed = now;
    return true;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv)
{
    ResetEditorState();
    const std::string directory = MakeBenchDirectory("auto_save", argc > 1 ? argv[1] : "");
    if (directory.empty() || chdir(directory.c_str()) != 0)
        return 1;
    setenv("TMPDIR", directory.c_str(), 1);
    setenv("HOME", directory.c_str(), 1);
    OpenSwapFile();

    // 10 MB of lines of 63 characters and a line end.
    Buffer* buffer = GetBuffer(nullptr, "bench");
    current_buffer = buffer;
    std::string text(63, 'q');
    Line* line = buffer->first_line;
    SetLineText(line, text.c_str());
    long lines = 10L * 1000 * 1000 / 64;
    for (long i = 1; i < lines; i++)
        SetLineText(line = NewLineAfter(buffer, line), text.c_str());
    buffer->point_line = buffer->first_line;
    FetchLineBuffer();

    auto change = [&] {
        SetModified(buffer);
    };
    // Copies nothing interrupts.
    std::vector<double> whole;
    for (int round = 0; round < 5; round++) {
        change();
        key_arrives = Clock::time_point::max();
        Clock::time_point start = Clock::now();
        AutoSaveBuffers(KeyArrived);
        whole.push_back(Milliseconds(Clock::now() - start));
    }
    const double median = MedianBy(whole, [](double ms) { return ms; });
    std::printf("a copy of %ld lines (%.1f MB) with no key typed: median %.1f ms, slowest %.1f ms\n", lines,
                lines * 64 / 1e6, median, *std::max_element(whole.begin(), whole.end()));

    // Keys typed at points through a copy.
    double worst = 0;
    double total = 0;
    int    keys = 0;
    for (double fraction : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.99, 1.0}) {
        change();
        key_noticed = Clock::time_point();
        Clock::time_point start = Clock::now();
        key_arrives = start + std::chrono::microseconds(long(median * 1000 * fraction));
        AutoSaveBuffers(KeyArrived);
        Clock::time_point end = Clock::now();
        double waited = end > key_arrives ? Milliseconds(end - key_arrives) : 0;
        bool done = key_noticed == Clock::time_point();
        std::printf("  a key typed at %3.0f%% of the copy waits %6.2f ms%s\n", fraction * 100, waited,
                    done ? " (the copy had ended)" : "");
        worst = std::max(worst, waited);
        total += waited;
        keys++;
    }
    std::printf("a key waits %.2f ms on average, %.2f ms at most (aim: 50 ms at most)\n", total / keys, worst);

    DiscardAllAutoSaves();
    CloseSwapFile();
    std::filesystem::remove_all(directory);
    return 0;
}
