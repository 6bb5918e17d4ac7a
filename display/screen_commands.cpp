// display/screen_commands.cpp
// The commands that move a window by pages or draw the screen afresh.
// Paging keeps three lines of overlap and leaves the point at the start
// of the line in the window's middle row.
#include "core/commands.h"

#include <algorithm>

#include "core/definitions.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/position.h"

void RedrawDisplay()
{
    // Start-up calls this once the first window and "Main" exist; before
    // that there is nothing to centre.
    if (current_window == nullptr || current_buffer == nullptr || current_buffer->point_line == nullptr)
        return;
    Window* window = CurrentWindowAtPoint();
    int32_t above = argument_given ? repeat_count : (window->height - 1) / 2;
    Line* top = LinesBackward(window->point_line, above);
    if (top == window->top_line) {
        int first = WindowTopRow(window);
        ClearRows(first, first + window->height - 1);
    } else {
        SetWindowTop(window, top);
    }
}

void ClearAndRedraw()
{
    ClearScreen();
}

void NextPage()
{
    if (argument_given) {
        ScrollUp();
        return;
    }
    Window* window = CurrentWindowAtPoint();
    int text_rows = window->height - 1;
    int count = std::max(1, text_rows + text_rows / 2 - 3);
    Line* line = LinesForward(window->top_line, count);
    MoveToLineStart(line);
    SetWindowTop(window, line);
    window->point_line = line;
    window->point_index = 0;
    RedrawDisplay();
}

void PreviousPage()
{
    if (argument_given) {
        ScrollDown();
        return;
    }
    Window* window = CurrentWindowAtPoint();
    int count = std::max(1, (window->height - 1) / 2 - 3);
    Line* line = LinesBackward(window->top_line, count);
    MoveToLineStart(line);
    SetWindowTop(window, current_buffer->point_line);
    window->point_line = window->top_line;
    window->point_index = 0;
    RedrawDisplay();
}
