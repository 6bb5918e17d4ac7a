// bench/text_store.cpp
// Figures for the text store: what the swap file costs per line, how
// many block transfers reading a text back takes in file order and in
// reverse, and how long storing and reading take.  It prints and never
// judges.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common.h"

#include "core/startup.h"
#include "text/line.h"
#include "text/swap_file.h"

int main()
{
    ResetEditorState();
    const std::string directory = MakeBenchDirectory("text_store");
    if (directory.empty() || chdir(directory.c_str()) != 0)
        return 1;
    OpenSwapFile();

    const int lines = 100000;
    for (int length : {0, 7, 8, 40, 80, 511}) {
        SwapAddress before = swap_next;
        StoreText(std::string(static_cast<size_t>(length), 'x').c_str());
        std::printf("a line of %3d characters takes %3u bytes of swap file\n", length,
                    static_cast<unsigned>((swap_next - before) * 4));
    }

    std::vector<SwapAddress> addresses;
    addresses.reserve(lines);
    std::string text(60, 'y');
    auto start = Clock::now();
    for (int i = 0; i < lines; i++)
        addresses.push_back(StoreText(text.c_str()));
    std::printf("stored %d lines of 60 characters in %.3f s, %ld block writes, %.1f MB of file\n", lines,
                Since(start), swap_block_writes, swap_next * 4.0 / 1e6);

    std::string target;
    for (bool reverse : {false, true}) {
        long reads = swap_block_reads;
        start = Clock::now();
        for (int i = 0; i < lines; i++)
            ReadText(addresses[reverse ? lines - 1 - i : i], target);
        std::printf("read them back %s in %.3f s, %ld block reads\n", reverse ? "in reverse" : "in order",
                    Since(start), swap_block_reads - reads);
    }

    start = Clock::now();
    for (int i = 0; i < lines; i++)
        SetLineText(NewLineAfter(nullptr, nullptr), "z");
    int blocks = 0;
    for (LineBlock* block = line_blocks; block != nullptr; block = block->next)
        blocks++;
    std::printf("%d line records from %d blocks in %.3f s\n", lines, blocks, Since(start));

    CloseSwapFile();
    rmdir(directory.c_str());
    return 0;
}
