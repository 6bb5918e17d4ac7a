// bench/undo.cpp
// What recording a change for undo adds to a line break and a join in
// a long buffer: RET at the end of a line in the middle of 2,000,000
// lines, then C-K on the empty line it made (which joins it to the
// next), then C-B back, over and over.  Each command is timed as the
// command loop runs it, once with the undo history kept around it and
// once without, so the difference is what the history costs.  Prints
// and never judges.
//
// Usage: bench_undo [lines] [rounds]   (default 2000000 and 200)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/startup.h"
#include "display/message.h"
#include "display/window.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "search/search_commands.h"
#include "text/position.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"

namespace {

using Clock = std::chrono::steady_clock;

Buffer buffer;
Window window;

void Load(long lines)
{
    buffer.name = const_cast<char*>("bench");
    buffer.kind = BufferFile;
    Line* line = nullptr;
    for (long i = 0; i < lines; i++) {
        line = NewLineAfter(&buffer, line);
        SetLineText(line, ("line " + std::to_string(i) + " of the text").c_str());
    }
    buffer.point_line = buffer.first_line;
    buffer.point_index = 0;
    current_buffer = &buffer;
    window.buffer = &buffer;
    window.top_line = buffer.first_line;
    window.height = 24;
    window.next = window.previous = &window;
    first_window = current_window = &window;
    FetchLineBuffer();
    line_buffer_changed = 0;
    buffer.modified = 0;
}

// One command as the loop runs it; returns its time in seconds.
double Run(CommandRoutine command, int key, bool recorded)
{
    auto start = Clock::now();
    last_key = key;
    last_definition = LookUpKey(main_keymap, key);
    if (recorded)
        UndoBeforeCommand(key);
    repeat_count = 1;
    argument_given = 0;
    command_kind = KindOther;
    try {
        command();
    } catch (const CommandUnwind&) {
        command_kind = KindOther;
    }
    last_command_kind = command_kind;
    if (recorded)
        UndoAfterCommand();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    long lines = argc > 1 ? std::atol(argv[1]) : 2000000;
    int  rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    if (lines < 2 || rounds < 1)
        return 1;
    ResetEditorState();
    char directory[] = "/tmp/mirl-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0)
        return 1;
    OpenSwapFile();
    BuildDefinitionTables();
    InitBindings();
    Load(lines);
    StartUndoHistory(&buffer);

    Line* middle = buffer.first_line;
    for (long i = 0; i < lines / 2; i++)
        middle = middle->next;
    MovePointTo(middle, 0);
    Run(EndOfLine, Ctrl('E'), true);

    for (bool recorded : {false, true}) {
        double breaking = 0;
        double joining = 0;
        for (int i = 0; i < rounds; i++) {
            breaking += Run(Newline, '\r', recorded);
            joining += Run(KillToEndOfLine, Ctrl('K'), recorded);
            Run(BackwardChar, Ctrl('B'), recorded);
        }
        std::printf("%ld lines, %s: RET %.3f ms, C-K %.3f ms a command\n", lines,
                    recorded ? "undo recorded" : "no undo     ", breaking * 1e3 / rounds,
                    joining * 1e3 / rounds);
    }
    // A line break right after typing: the run of typing is closed first.
    for (bool recorded : {false, true}) {
        double breaking = 0;
        for (int i = 0; i < rounds; i++) {
            for (char c : std::string("abc"))
                Run(SelfInsert, c, recorded);
            breaking += Run(Newline, '\r', recorded);
            for (int j = 0; j < 4; j++)
                Run(DeletePreviousChar, 127, recorded);
        }
        std::printf("%ld lines, %s: RET after typing %.3f ms a command\n", lines,
                    recorded ? "undo recorded" : "no undo     ", breaking * 1e3 / rounds);
    }
    // Each change and its undo in the middle of the buffer, the undo right
    // after its change.  CPU time of one command, the median of the rounds.
    auto cpu = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    auto timed = [&](CommandRoutine command, int key) {
        double start = cpu();
        Run(command, key, true);
        return cpu() - start;
    };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2] * 1e3;
    };
    struct Case {
        const char* name;
        void (*set_up)();
        CommandRoutine command;
        int key;
        int times;
    };
    static Line* centre = middle;
    static long thousand = 1000;
    const Case cases[] = {
        {"C-K", [] { MovePointTo(centre, 0); }, KillToEndOfLine, Ctrl('K'), 1},
        {"C-K C-K", [] { MovePointTo(centre, 0); }, KillToEndOfLine, Ctrl('K'), 2},
        {"C-W of 5 characters",
         [] {
             MovePointTo(centre, 0);
             Run(SetMarkCommand, 0, true);
             MovePointTo(centre, 5);
         },
         DeleteToKillbuffer, Ctrl('W'), 1},
        {"RET", [] { MovePointTo(centre, 3); }, Newline, '\r', 1},
        {"C-Y of 1,000 lines",
         [] {
             MovePointTo(centre, 0);
             Run(SetMarkCommand, 0, true);
             MovePointTo(LinesForward(centre, int32_t(thousand)), 0);
             Run(CopyRegion, 'w', true);
             MovePointTo(centre, 0);
         },
         Yank, Ctrl('Y'), 1},
    };
    for (const Case& c : cases) {
        std::vector<double> change, undo;
        for (int i = 0; i < rounds; i++) {
            c.set_up();
            double spent = 0;
            for (int t = 0; t < c.times; t++)
                spent += timed(c.command, c.key);
            change.push_back(spent);
            double undoing = 0;
            for (int t = 0; t < c.times; t++)
                undoing += timed(Undo, Ctrl('_'));
            Run(BeginningOfLine, Ctrl('A'), true);  // the next undo starts a chain of its own
            undo.push_back(undoing);
        }
        std::printf("%ld lines: %-20s %.3f ms CPU, its undo %.3f ms\n", lines, c.name, median(change), median(undo));
    }
    // A replace-all of 10,000 matches from the middle on, and its undo:
    // proportional to the matches, not to the lines.
    {
        // The lines numbered from the middle on share their first digits
        // for 10,000 lines.
        std::string half = std::to_string(lines / 2);
        static std::string reply;
        reply = "line " + half.substr(0, half.size() > 4 ? half.size() - 4 : 0) + "\rLINE\r";
        static size_t next = 0;
        key_source = [] { return next < reply.size() ? int(static_cast<unsigned char>(reply[next++])) : -1; };
        MovePointTo(centre, 0);
        double start = cpu();
        Run(ReplaceSearch, 'r', true);
        double replacing = cpu() - start;
        std::printf("%ld lines: replace-all from the middle: %s, %.3f ms CPU\n", lines, message_text, replacing * 1e3);
        start = cpu();
        Run(Undo, Ctrl('_'), true);
        std::printf("%ld lines: its undo %.3f ms CPU\n", lines, (cpu() - start) * 1e3);
        key_source = ReadKey;
    }
    std::printf("undo units kept: %d, memory %zu bytes\n", UndoUnitCount(&buffer), UndoMemoryUsed());
    CloseSwapFile();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return 0;
}
