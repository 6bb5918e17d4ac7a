// bench/long_lines.cpp
// Long lines on an ANSI terminal (TERM=vt100, 80x25 pseudo-terminal):
//   - opening (ESC > to the end, then leaving) a 1 MB file of one line,
//     a 100 MB file of 1,000 lines of 100 KB and a 100 MB file of short
//     lines: wall time, CPU time and peak resident memory of the editor,
//     and each long-line file's time as a share of the short lines';
//   - on the 1 MB line: C-E to its end, a character typed there, C-A
//     back, and a search (C-S) for a word near its end, each timed from
//     the keys to the editor's next wait for a key;
//   - the bytes sent to the terminal for each character typed at the end
//     of the 1 MB line and at the end of a short line.
// Prints figures and never fails: what cannot be measured is said.
//
// Usage: bench_long_lines [path of mirl]   (default: the mirl of this build)

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common.h"
#include "bench/idle_editor.h"
#include "bench/pty.h"
#include "bench/pty_run.h"

namespace {

constexpr int time_limit_seconds = 300;

// Words with a tab now and then, cut to length.
std::string LineOf(size_t length, const std::string& last_word = "")
{
    static const std::string pool = "the quick brown fox jumps over a lazy dog;\t";
    std::string text;
    text.reserve(length);
    while (text.size() < length)
        text += pool;
    text.resize(length);
    if (!last_word.empty())
        text.replace(length - last_word.size() - 10, last_word.size(), last_word);
    return text;
}

bool WriteFile(const std::string& path, long lines, size_t length, const std::string& last_word = "")
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line = LineOf(length, last_word) + "\n";
    for (long i = 0; i < lines && out; i++)
        out << line;
    return bool(out);
}

void PrintOpen(const char* label, const PtyRun& run)
{
    if (!run.finished) {
        std::printf("  %-28s did not finish within %d s\n", label, time_limit_seconds);
        return;
    }
    std::printf("  %-28s %8.3f s wall %8.3f s cpu %10.1f MB peak  (exit %d)\n", label, run.from_start, run.cpu,
                double(run.peak_kb) / 1024.0, run.status);
}

PtyRun Open(const std::string& binary, const std::string& directory, const char* file)
{
    auto from_start = [](const PtyRun& run) { return run.from_start; };
    return MedianOfRuns(3, [&] {
        PtyRun run = RunInPty({binary, file}, directory, "\x1b>\x18\x03", "vt100", time_limit_seconds);
        std::filesystem::remove(directory + "/mirlswap");
        return run;
    }, from_start);
}

// The editor on an ANSI terminal, and when it last said it waits for
// a key with every key read.
struct Editor : IdleEditor {
    Clock::time_point waiting;
};

bool Start(Editor& editor, const std::string& binary, const std::string& directory, const char* file)
{
    return StartIdleEditor(editor, binary, directory, file, "vt100");
}

// Types keys and waits until the editor has read them all and waits for
// another; counts what it sends meanwhile.
bool Type(Editor& editor, const std::string& keys, int timeout_ms = 60000)
{
    // The first call, with no keys, waits for the first report.
    long until = (editor.bytes_read < 0 ? 0 : editor.bytes_read) + long(keys.size());
    if (!Feed(editor, keys, until, timeout_ms))
        return false;
    editor.waiting = Clock::now();
    // What the last redisplay sent may still be on its way.
    char   scratch[65536];
    pollfd rest = {editor.master, POLLIN, 0};
    while (poll(&rest, 1, 20) > 0) {
        ssize_t got = read(editor.master, scratch, sizeof scratch);
        if (got <= 0)
            break;
        editor.bytes_shown += got;
    }
    return true;
}

void Leave(Editor& editor)
{
    StopInPty(editor.pid, editor.master);
    close(editor.idle);
}

// The keys timed, in ms, from the first key to the editor's next wait.
double Timed(Editor& editor, const std::string& keys)
{
    Clock::time_point start = Clock::now();
    if (!Type(editor, keys))
        return -1;
    return Since(start, editor.waiting) * 1000.0;
}

// Bytes sent for each of count characters typed one at a time.
double BytesPerCharacter(Editor& editor, int count)
{
    long before = editor.bytes_shown;
    for (int i = 0; i < count; i++)
        if (!Type(editor, std::string(1, char('a' + i % 26))))
            return -1;
    return double(editor.bytes_shown - before) / count;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "long_lines", &binary, &directory))
        return 0;

    std::printf("long lines (80x25 pseudo-terminal, TERM=vt100)\n");
    std::printf("open a file, go to its end, quit (median of three):\n");
    const std::string one_line = directory + "/one_mb_line.txt";
    const std::string long_lines = directory + "/hundred_kb_lines.txt";
    const std::string short_lines = directory + "/short_lines.txt";
    if (!WriteFile(one_line, 1, 1 << 20, "NEEDLE") || !WriteFile(long_lines, 1000, 100 << 10) ||
        !MakeTextFile(short_lines, 100L << 20)) {
        std::printf("  cannot make the files\n");
        std::filesystem::remove_all(directory);
        return 0;
    }
    PtyRun one = Open(binary, directory, "one_mb_line.txt");
    PrintOpen("1 MB, one line", one);
    PtyRun lines = Open(binary, directory, "hundred_kb_lines.txt");
    PrintOpen("100 MB, 1,000 lines of 100 KB", lines);
    PtyRun shorts = Open(binary, directory, "short_lines.txt");
    PrintOpen("100 MB of short lines", shorts);
    if (lines.finished && shorts.finished && shorts.from_start > 0)
        std::printf("  100 KB lines take %.2f of the short lines' time; peak memory %.1f MB against %.1f MB\n",
                    lines.from_start / shorts.from_start, double(lines.peak_kb) / 1024.0,
                    double(shorts.peak_kb) / 1024.0);
    std::filesystem::remove(long_lines);
    std::filesystem::remove(short_lines);

    Editor editor;
    if (!Start(editor, binary, directory, "one_mb_line.txt") || !Type(editor, "")) {
        std::printf("the editor did not start on the 1 MB line\n");
        std::filesystem::remove_all(directory);
        return 0;
    }
    std::printf("on the 1 MB line (ms from the keys to the next wait for a key):\n");
    std::printf("  C-E to its end            %8.2f ms\n", Timed(editor, "\x05"));
    std::printf("  a character typed there   %8.2f ms\n", Timed(editor, "x"));
    double long_bytes = BytesPerCharacter(editor, 20);
    std::printf("  C-A back                  %8.2f ms\n", Timed(editor, "\x01"));
    std::printf("  C-S NEEDLE (near its end) %8.2f ms\n", Timed(editor, "\x13NEEDLE\r"));
    // A short line of its own at the end of the buffer: the same typing.
    Type(editor, "\x1b>\rshort line");
    double short_bytes = BytesPerCharacter(editor, 20);
    std::printf("bytes sent per character typed: %.1f at the end of the 1 MB line, %.1f at the end of a short "
                "line\n",
                long_bytes, short_bytes);
    Leave(editor);
    std::filesystem::remove_all(directory);
    return 0;
}
