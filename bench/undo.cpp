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

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/startup.h"
#include "display/window.h"
#include "edit/motion.h"
#include "edit/undo.h"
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
    std::printf("undo units kept: %d, %ld of the changes found near the point\n", UndoUnitCount(&buffer),
                UndoNearChangesFound());
    CloseSwapFile();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return 0;
}
