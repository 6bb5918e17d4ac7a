// bench/search.cpp
// Figures for the buffer search: finding a string near the end of a 10 MB
// and of a 100 MB buffer from its start, forwards and backwards, as a
// plain text and as a pattern the byte code must run, and the time one
// search of a pathological pattern takes on a line of 511 characters.
// When vim is installed, the same searches in it, run in its silent Ex
// mode: a run with twenty searches less a run with none, per search.
// It prints and never judges.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common.h"

#include "core/command_loop.h"
#include "core/startup.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"

namespace {

Buffer buffer;

// Runs the program with its output thrown away; seconds taken, or -1.
double RunQuietly(const std::vector<std::string>& arguments)
{
    auto  start = Clock::now();
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return Since(start);
}

void TimeVim(const char* file, const char* what, const char* search)
{
    const int   rounds = 20;
    std::string loop = "for i in range(" + std::to_string(rounds) + ") | " + search + " | endfor";
    double      none = RunQuietly({"vim", "-u", "NONE", "-i", "NONE", "-es", "-c", "q", file});
    double      some = RunQuietly({"vim", "-u", "NONE", "-i", "NONE", "-es", "-c", loop, "-c", "q", file});
    if (none < 0 || some < 0) {
        std::printf("  vim: %-33s (could not run)\n", what);
        return;
    }
    std::printf("  vim: %-33s %8.1f ms\n", what, (some - none) * 1000 / rounds);
}

// The buffer's text into a file, for the peers to read.
void WriteText(const char* file)
{
    FILE* out = std::fopen(file, "w");
    if (out == nullptr)
        return;
    std::string scratch;
    for (Line* line = buffer.first_line; line != nullptr; line = line->next)
    {
        std::string_view text = GetLineText(line, scratch);
        std::fprintf(out, "%.*s\n", int(text.size()), text.data());
    }
    std::fclose(out);
}

// Lines of ordinary prose-like text, the word wanted forwards on the
// tenth line from the end, the one wanted backwards on the tenth line.
void Fill(long bytes)
{
    if (buffer.first_line != nullptr)
        FreeChain(buffer.first_line);
    buffer = Buffer{};
    buffer.name = const_cast<char*>("bench");
    const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    long        lines = bytes / 72;
    Line*       line = nullptr;
    std::string text;
    for (long i = 0; i < lines; i++) {
        text.clear();
        for (int w = 0; text.size() < 64; w++) {
            text += words[(i * 7 + w * 3) % 8];
            text += ' ';
        }
        if (i == lines - 10)
            text += "needle";
        if (i == 10)
            text += "haystack";
        line = NewLineAfter(&buffer, line);
        SetLineText(line, text.c_str());
    }
    buffer.point_line = buffer.first_line;
    buffer.point_index = 0;
    current_buffer = &buffer;
    FetchLineBuffer();
}

void Time(const char* what, const char* pattern, int direction)
{
    if (direction > 0) {
        buffer.point_line = buffer.first_line;
        buffer.point_index = 0;
    } else {
        buffer.point_line = buffer.last_line;
        buffer.point_index = 0;
    }
    FetchLineBuffer();
    auto            start = Clock::now();
    const Position* found = SearchBuffer(pattern, direction, true);
    double          seconds = Since(start);
    std::printf("  %-38s %8.1f ms %s\n", what, seconds * 1000, found != nullptr ? "found" : "NOT FOUND");
}

}  // namespace

int main()
{
    ResetEditorState();
    const std::string directory = MakeBenchDirectory("search");
    if (directory.empty() || chdir(directory.c_str()) != 0)
        return 1;
    OpenSwapFile();

    for (long megabytes : {10L, 100L}) {
        Fill(megabytes * 1000000);
        std::printf("%ld MB buffer:\n", megabytes);
        Time("plain text forwards", "needle", 1);
        Time("plain text backwards from the end", "haystack", -1);
        Time("pattern forwards (n[e]edle)", "n[e]edle", 1);
        Time("pattern with a star forwards", "ne*dle", 1);
        if (RunQuietly({"vim", "--version"}) >= 0) {
            WriteText("text.txt");
            TimeVim("text.txt", "plain text forwards", "call cursor(1, 1) | call search('needle', 'W')");
            TimeVim("text.txt", "plain text backwards from the end",
                    "call cursor(line('$'), 1) | call search('haystack', 'bW')");
            TimeVim("text.txt", "pattern forwards (n[e]edle)", "call cursor(1, 1) | call search('n[e]edle', 'W')");
            unlink("text.txt");
        } else {
            std::printf("  (vim is not installed: no comparison)\n");
        }
    }

    std::string line(511, 'a');
    // The second has a back-reference, so it runs without the memo until
    // its work bound refuses it.
    for (const char* pattern : {"a*a*a*a*a*a*a*a*b", "\\(a\\)a*a*a*a*a*a*a*b\\1"}) {
        SetPatternSource(pattern);
        CompilePattern(-1, true);
        const int rounds = 20;
        bool      refused = false;
        auto      start = Clock::now();
        for (int i = 0; i < rounds; i++) {
            try {
                MatchText(line.c_str(), 511, 0, 1);
            } catch (const CommandUnwind&) {
                refused = true;
            }
        }
        std::printf("%s on 511 a's: %.2f ms a search%s\n", pattern, Since(start) * 1000 / rounds,
                    refused ? " (refused as too complex)" : "");
    }

    if (buffer.first_line != nullptr)
        FreeChain(buffer.first_line);
    current_buffer = nullptr;
    CloseSwapFile();
    rmdir(directory.c_str());
    return 0;
}
