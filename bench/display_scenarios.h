// bench/display_scenarios.h
// The changes an editing session is made of, played on the editor as it
// starts itself: the first screen of a 2,000-line buffer, one character
// typed in the middle of a line, one line deleted in the middle of the
// window, a page down and a jump to the buffer's end.  The benchmark of
// the bytes sent and the test that holds the H19's bytes still both play
// exactly these, so what the one prints the other keeps.
#pragma once
#include <cstdio>

#include "core/command_loop.h"
#include "core/commands.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"

constexpr int display_scenario_lines = 2000;

// The scenario names, in the order they are played.
constexpr const char* display_scenario_names[] = {
    "first screen of 2,000 lines",   "one character typed mid-line", "one line killed mid-window",
    "page down (next-page)",         "jump to the end of the buffer",
};

// redisplay(name) brings the screen up to date and measures it; name is
// null for the redisplays that only settle the screen between two
// scenarios.  The editor must be brought up, its buffer empty.
template <class Redisplayer>
void PlayDisplayScenarios(Buffer* buffer, Redisplayer redisplay)
{
    Line* line = buffer->first_line;
    char text[80];
    for (int i = 1; i <= display_scenario_lines; i++) {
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

    redisplay(display_scenario_names[0]);

    // The point in the middle of a line in the middle of the window.
    MovePointTo(LinesForward(buffer->first_line, 10), 20);
    redisplay(nullptr);
    repeat_count = 1;
    InsertChar('X');
    redisplay(display_scenario_names[1]);

    // A whole line killed from the middle of the window: ESC 1 C-K at
    // the start of row 5.
    MoveToLineStart(LinesForward(buffer->first_line, 5));
    redisplay(nullptr);
    argument_given = 1;
    repeat_count = 1;
    KillToEndOfLine();
    argument_given = 0;
    redisplay(display_scenario_names[2]);

    argument_given = 0;
    repeat_count = 1;
    NextPage();
    redisplay(display_scenario_names[3]);

    EndOfFile();
    redisplay(display_scenario_names[4]);
}
