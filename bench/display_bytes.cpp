// bench/display_bytes.cpp
// The bytes the redisplay sends to the terminal, with each driver (the
// H19's and the ANSI one, both at 80 by 25), for the changes an editing
// session is made of: the first screen of a 2,000-line buffer, one
// character typed in the middle of a line, one line deleted in the
// middle of the window, a page down and a jump to the buffer's end; and
// the time each of those redisplays takes.
//
// The real routines run in-process: the editor is brought up as it
// starts itself, "Main" is filled with the line and swap-file routines,
// the changes are made with the editing
// primitives and commands, and Redisplay draws through the chosen driver
// into console_capture, so every byte counted is a byte the terminal
// would get.  Each driver runs in a child process of its own, so that
// each starts from empty editor state.  Prints figures; never fails.
//
// Usage: bench_display_bytes

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/startup.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "platform/console.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"

namespace {

constexpr int line_count = 2000;

std::string captured;

struct Figure {
    size_t bytes;
    double microseconds;
};

// One redisplay with the keyboard quiet, its bytes and its time.
Figure Measure()
{
    captured.clear();
    auto start = std::chrono::steady_clock::now();
    Redisplay();
    auto end = std::chrono::steady_clock::now();
    return Figure{captured.size(), std::chrono::duration<double, std::micro>(end - start).count()};
}

void Report(const char* driver, const char* what, const Figure& figure)
{
    std::printf("%-5s %-34s %7zu bytes %10.1f us\n", driver, what, figure.bytes, figure.microseconds);
}

void Run(const char* driver)
{
    // A private directory for the swap file, and a keyboard that never
    // has a key waiting, so no redisplay is skipped.
    std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                      ("mirl-bench-display-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    int keyboard[2];
    if (pipe(keyboard) != 0)
        return;
    dup2(keyboard[0], STDIN_FILENO);

    ResetEditorState();
    console_capture = &captured;
    StartTerminal(driver, 25, 80);
    BringUpEditor();
    Buffer* buffer = current_buffer;

    Line* line = buffer->first_line;
    char text[80];
    for (int i = 1; i <= line_count; i++) {
        std::snprintf(text, sizeof text, "%4d: the quick brown fox jumps over the lazy dog %d", i, i * 7);
        if (i > 1)
            line = NewLineAfter(buffer, line);
        SetLineText(line, text);
    }
    buffer->last_line = line;
    MoveToLineStart(buffer->first_line);
    SetWindowTop(current_window, buffer->first_line);
    message_text[0] = '\0';
    message_changed = 0;
    redraw_mode_lines = 0;

    Report(driver, "first screen of 2,000 lines", Measure());

    // The point in the middle of a line in the middle of the window.
    MovePointTo(LinesForward(buffer->first_line, 10), 20);
    Measure();
    repeat_count = 1;
    InsertChar('X');
    Report(driver, "one character typed mid-line", Measure());

    // A whole line killed from the middle of the window: ESC 1 C-K at
    // the start of row 5.
    MoveToLineStart(LinesForward(buffer->first_line, 5));
    Measure();
    argument_given = 1;
    repeat_count = 1;
    KillToEndOfLine();
    argument_given = 0;
    Report(driver, "one line killed mid-window", Measure());

    argument_given = 0;
    repeat_count = 1;
    NextPage();
    Report(driver, "page down (next-page)", Measure());

    EndOfFile();
    Report(driver, "jump to the end of the buffer", Measure());

    console_capture = nullptr;
    CloseSwapFile();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(directory);
}

}  // namespace

int main()
{
    std::fflush(stdout);
    for (const char* driver : {"h19", "ansi"}) {
        pid_t child = fork();
        if (child == 0) {
            try {
                Run(driver);
            } catch (...) {
                std::printf("%-5s stopped by an editor error\n", driver);
            }
            std::fflush(stdout);
            _exit(0);
        }
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
    return 0;
}
