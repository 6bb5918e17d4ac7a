// bench/display_bytes.cpp
// The bytes the redisplay sends to the terminal, with each driver (the
// H19's and the ANSI one, both at 80 by 25), for the changes an editing
// session is made of (bench/display_scenarios.h), beside the bytes the
// new visible text needs, which no driver can go below; and the time
// each of those redisplays takes.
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
#include <vector>

#include "bench/display_scenarios.h"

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

std::string captured;

// The bytes the new visible text needs, which no driver goes below for
// the same screen: nothing for a row shown before in any row (a line
// insertion or deletion brings it); else, for each row, the fewer of its
// cells that now show another character (a normal blank excepted: a
// clear makes those without a byte each) and of the characters in the
// stretch that differs between its common start and end with the row it
// replaces (a character insertion opens room for just those).
using Row = std::vector<Cell>;

bool Same(const Cell& a, const Cell& b) { return a.code == b.code && a.reverse == b.reverse; }
bool Blank(const Cell& cell) { return cell.code == ' ' && !cell.reverse; }

std::vector<Row> ScreenCopy()
{
    std::vector<Row> rows;
    for (int row = 0; row < screen_lines; row++) {
        const RowImage& image = screen_image[row];
        Row cells;
        for (int column = 0; column < screen_columns; column++)
            cells.push_back(image.cells + column < image.end ? image.cells[column] : Cell{' ', false});
        rows.push_back(cells);
    }
    return rows;
}

bool SameRow(const Row& a, const Row& b)
{
    for (size_t i = 0; i < a.size(); i++)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

size_t NewTextBytes(const std::vector<Row>& before, const std::vector<Row>& after)
{
    size_t total = 0;
    for (size_t r = 0; r < after.size(); r++) {
        const Row& now = after[r];
        const Row& was = before[r];
        bool shown = false;
        for (const Row& old : before)
            shown = shown || SameRow(now, old);
        if (shown)
            continue;
        size_t in_place = 0;
        for (size_t i = 0; i < now.size(); i++)
            if (!Blank(now[i]) && !Same(now[i], was[i]))
                in_place++;
        size_t start = 0;
        while (start < now.size() && Same(now[start], was[start]))
            start++;
        size_t end = now.size();
        while (end > 0 && Blank(now[end - 1]))
            end--;
        size_t old_end = was.size();
        while (old_end > 0 && Blank(was[old_end - 1]))
            old_end--;
        while (end > start && old_end > start && Same(now[end - 1], was[old_end - 1])) {
            end--;
            old_end--;
        }
        size_t inserted = 0;
        for (size_t i = start; i < end; i++)
            if (!Blank(now[i]))
                inserted++;
        total += in_place < inserted ? in_place : inserted;
    }
    return total;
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

    PlayDisplayScenarios(current_buffer, [driver](const char* what) {
        std::vector<Row> before = ScreenCopy();
        captured.clear();
        auto start = std::chrono::steady_clock::now();
        Redisplay();
        auto end = std::chrono::steady_clock::now();
        if (what == nullptr)
            return;
        std::printf("%-5s %-31s %6zu bytes (limit %5zu) %8.1f us\n", driver, what, captured.size(),
                    NewTextBytes(before, ScreenCopy()),
                    std::chrono::duration<double, std::micro>(end - start).count());
    });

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
