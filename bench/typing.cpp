// bench/typing.cpp
// Typing as one burst of typeahead: 100,000 printable keys and 2,000
// RETURNs, 2,000 lines of 50 characters, fed to the real editor in a
// pseudo-terminal.  Prints the CPU time per key and the bytes of swap
// file written per line typed.
//
// A line reaches the swap file only when the point leaves it, so each
// typed line should cost one stored copy of its text (51 bytes, 56 in
// 8-byte units) plus the one empty text its line break gives the new
// line (8): about 64 bytes a line, whatever the number of keys.
//
// Usage: bench_typing [path of mirl]   (default: the mirl of this build)
// The editor reports through MIRL_IDLE_FD how many bytes it has read
// each time it waits for a key, so the burst is known to be consumed
// without any sleeping.  The CPU time of the editor alone comes from a
// second run that starts and leaves without typing.  Never fails.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common.h"
#include "bench/idle_editor.h"

namespace {

constexpr int line_count = 2000;
constexpr int line_length = 50;

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "typing", &binary, &directory))
        return 0;

    std::string keys;
    for (int line = 0; line < line_count; ++line) {
        for (int i = 0; i < line_length; ++i)
            keys.push_back(i % 6 == 5 ? ' ' : char('a' + (line + i) % 26));
        keys.push_back('\r');
    }

    // A run without typing: what starting and leaving cost.
    IdleEditor idle;
    double base = -1;
    if (StartIdleEditor(idle, binary, directory) && Feed(idle, "", 0, 5000))
        base = Finish(idle);

    IdleEditor editor;
    if (!StartIdleEditor(editor, binary, directory) || !Feed(editor, "", 0, 5000)) {
        std::printf("typing: the editor did not start\n");
        std::filesystem::remove_all(directory);
        return 0;
    }
    long before = editor.bytes_read;
    Clock::time_point wall_start = Clock::now();
    bool consumed = Feed(editor, keys, before + long(keys.size()), 60000);
    double wall = Since(wall_start);

    // The platform layer may hold the latest swap writes in memory and
    // send them when the file is closed; the file is removed before that,
    // so it is kept open here to see its size once the editor has left.
    struct stat swap = {};
    std::string swap_path = (std::filesystem::path(directory) / "mirlswap").string();
    bool have_swap = stat(swap_path.c_str(), &swap) == 0;
    int swap_fd = open(swap_path.c_str(), O_RDONLY);
    double cpu = Finish(editor);
    struct stat closed = {};
    if (swap_fd >= 0 && fstat(swap_fd, &closed) == 0 && closed.st_size > swap.st_size)
        swap.st_size = closed.st_size;
    if (swap_fd >= 0)
        close(swap_fd);
    std::filesystem::remove_all(directory);

    std::printf("typing: %zu keys (%d lines of %d characters and RETURN) as one burst\n", keys.size(), line_count,
                line_length);
    if (!consumed)
        std::printf("  the editor did not take the whole burst (read %ld of %zu)\n", editor.bytes_read - before,
                    keys.size());
    std::printf("  wall time of the burst    %.3f s\n", wall);
    if (cpu >= 0 && base >= 0) {
        double per_key = (cpu - base) / double(keys.size());
        std::printf("  CPU time per key          %.2f us (%.3f s in all, %.3f s to start and leave)\n", per_key * 1e6,
                    cpu, base);
    } else {
        std::printf("  CPU time per key          unknown (the editor did not leave)\n");
    }
    if (have_swap) {
        // The block being filled is written only when the next one starts,
        // so the file can lag the stored texts by up to one block; writes
        // held back by the platform layer are counted once it has sent
        // them at close.
        double per_line = double(swap.st_size) / line_count;
        int one_copy = ((line_length + 1 + 7) / 8) * 8;
        std::printf("  swap file written         %lld bytes, %.1f bytes per line\n",
                    static_cast<long long>(swap.st_size), per_line);
        std::printf("  stored copies per line    %.2f (a copy is %d bytes; 8 more go to each new line's empty text)\n",
                    (per_line - 8) / double(one_copy), one_copy);
    } else {
        std::printf("  swap file                 not found\n");
    }
    return 0;
}
