// display/window.cpp
// The ring of windows and the arithmetic that shares the rows above the
// message line among them.  Heights always add up to screen_lines - 1;
// a window's place on the screen is only the sum of the heights above
// it, so splitting, deleting and resizing change heights and nothing
// else, and the redisplay moves any window whose point has left it.
#include "display/window.h"

#include <cstring>

#include "display/redisplay.h"
#include "display/terminal.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/line.h"
#include "text/position.h"

Window* first_window;
Window* current_window;

// No windows until InitWindows; any a test made are its own to give back.
void ResetWindowState()
{
    first_window = nullptr;
    current_window = nullptr;
}

static Window* NewWindow()
{
    return static_cast<Window*>(AllocateMemory(sizeof(Window)));
}

void InitWindows()
{
    Window* window = NewWindow();
    window->previous = window;
    window->next = window;
    window->height = screen_lines - 1;
    first_window = window;
    current_window = window;
}

int WindowTopRow(Window* window)
{
    int row = 0;
    for (Window* w : AllWindows()) {
        if (w == window)
            return row;
        row += w->height;
    }
    AbortCommand("WINDOW?");
}

Window* LastWindow()
{
    return first_window->previous;
}

int CountWindows()
{
    int count = 0;
    for ([[maybe_unused]] Window* w : AllWindows())
        count++;
    return count;
}

int32_t SetWindowTop(Window* window, Line* line)
{
    window->top_line = line;
    int32_t number = 0;
    if (window->numbered) {
        for (Line* l = window->buffer != nullptr ? window->buffer->first_line : nullptr; l != nullptr;
             l = l->next) {
            number++;
            if (l == line)
                break;
        }
    }
    window->top_line_number = number;
    return number;
}

void InvalidateWindow(Window* window)
{
    int top = WindowTopRow(window);
    for (int row = top; row < top + window->height; row++)
        InvalidateRow(row);
}

int RowOfLine(Window* window, Line* line)
{
    int top = WindowTopRow(window);
    Line* shown = window->top_line;
    for (int row = top; row < top + window->height - 1 && shown != nullptr; row++, shown = shown->next)
        if (shown == line)
            return row;
    return -1;
}

// Lines leaving a buffer (text/change.h tells): rest is the line that
// stays beside them.
static void WindowsLoseLines(Buffer*, Line* rest, Line* first, Line* last)
{
    for (Line* line = first; line != nullptr; line = line->next) {
        for (Window* w : AllWindows()) {
            // The redisplay centres such a window afresh; until it runs,
            // commands typed ahead (paging, scrolling, the window's own
            // lines) start from its top line, so that rests on the line
            // that stays, never on one about to leave.
            if (line == w->top_line) {
                w->window_flags |= TopLineDeleted;
                w->top_line = rest;
            }
            if (line == w->point_line)
                w->window_flags |= PointLineDeleted;
        }
        ForgetDeletedLine(line);
        if (line == last)
            break;
    }
}

static void WindowsBegin(Buffer* buffer)
{
    if (first_window != nullptr)
        ResetBufferWindows(buffer);
}

static const ChangeListener windows_listener{nullptr, WindowsLoseLines, nullptr, nullptr, WindowsBegin, nullptr, nullptr};
static const bool windows_listening = (ListenToChanges(&windows_listener), true);

void NoteLinesDeleted(Line* first, Line* last)
{
    if (first == nullptr || first == last)
        return;
    WindowsLoseLines(nullptr, first, first->next, last);
}

void ResetBufferWindows(Buffer* buffer)
{
    for (Window* w : AllWindows()) {
        if (w->buffer == buffer) {
            w->point_line = buffer->point_line;
            w->point_index = buffer->point_index;
            SetWindowTop(w, buffer->point_line);
            InvalidateWindow(w);
        }
    }
}

static bool LineOfBuffer(Buffer* buffer, Line* line)
{
    for (Line* l = buffer->first_line; l != nullptr; l = l->next)
        if (l == line)
            return true;
    return false;
}

Window* CurrentWindowAtPoint()
{
    Window* window = current_window;
    // A window that takes another buffer here (the buffer a file is being
    // read into, shown while it is read) gets a top line of that buffer
    // too: the old buffer's would be left to commands typed ahead, and
    // beginning-of-window would carry the point into the other buffer.
    if (window != nullptr && current_buffer != nullptr)
        ShowBufferInWindow(window, current_buffer);
    return window;
}

void SetWindow(Window* window)
{
    if (window == current_window)
        return;
    // The window left keeps the point it had, for when it is current again.
    CurrentWindowAtPoint();

    SwitchToBuffer(window->buffer);
    Buffer* buffer = current_buffer;
    if (window->point_line == nullptr || !LineOfBuffer(buffer, window->point_line)) {
        window->point_line = buffer->point_line;
        window->point_index = buffer->point_index;
    }
    MovePointTo(window->point_line, window->point_index);
    int length = static_cast<int>(line_buffer_length);
    if (window->point_index > length) {
        buffer->point_index = length;
        window->point_index = length;
    }
    current_window = window;
}

Window* SplitWindow(Window* window)
{
    if (window->height < 4)
        AbortCommand("too small");
    // A window made from the current one between two passes takes the
    // buffer's real point, not a line that may since have been deleted.
    if (window == current_window)
        CurrentWindowAtPoint();
    Window* lower = NewWindow();
    lower->height = window->height / 2;
    window->height -= lower->height;
    lower->buffer = window->buffer;
    lower->point_line = window->point_line;
    SetWindowTop(lower, LinesBackward(window->point_line, (lower->height - 1) / 2));

    lower->previous = window;
    lower->next = window->next;
    window->next->previous = lower;
    window->next = lower;
    return lower;
}

void DeleteWindow(Window* window)
{
    if (window->next == window)
        AbortCommand("You only have one window, twit!");
    window->previous->next = window->next;
    window->next->previous = window->previous;
    if (window == first_window) {
        first_window = window->next;
        first_window->height += window->height;
    } else {
        window->previous->height += window->height;
    }
    // For the top window this is the bottom one, not the one that took
    // its rows.
    if (window == current_window)
        SetWindow(window->previous);
    ReleaseMemory(window);
    // A mode line says whether its window is the last one, and rows moved
    // to close the gap carry the records of mode lines that are gone: one
    // of those can stand where a mode line of the same buffer now belongs
    // and would be taken for it.
    redraw_mode_lines = 1;
}

void ResizeWindow(Window* window, int rows)
{
    if (window->next == window)
        AbortCommand("You only have one window, twit!");
    if (rows == 0)
        return;
    // Growing a window is shrinking the one after it.
    if (rows > 0) {
        ResizeWindow(window->next, -rows);
        return;
    }
    if (window->height + rows < 2)
        AbortCommand("too small");
    window->height += rows;
    window->previous->height -= rows;
}

void LayOutWindows(int rows)
{
    if (first_window == nullptr)
        return;
    while (CountWindows() > 1 && CountWindows() * 2 > rows) {
        Window* gone = LastWindow() == current_window ? current_window->previous : LastWindow();
        gone->previous->next = gone->next;
        gone->next->previous = gone->previous;
        if (gone == first_window)
            first_window = gone->next;
        ReleaseMemory(gone);
    }
    int old_rows = 0;
    for (Window* w : AllWindows())
        old_rows += w->height;
    int given = 0;
    for (Window* w : AllWindows()) {
        int share = old_rows > 0 ? int(int64_t(w->height) * rows / old_rows) : 2;
        w->height = share < 2 ? 2 : share;
        given += w->height;
    }
    // What the rounding left over goes to the bottom window; what it gave
    // too much comes back from the bottom up, down to 2 rows a window.
    LastWindow()->height += rows - given > 0 ? rows - given : 0;
    for (Window* w = LastWindow(); given > rows; w = w->previous) {
        int taken = w->height - 2 < given - rows ? w->height - 2 : given - rows;
        w->height -= taken;
        given -= taken;
    }
    redraw_mode_lines = 1;
}

Window* WindowShowing(const char* name)
{
    Buffer* buffer = FindBuffer(name);
    if (buffer == nullptr)
        return nullptr;
    for (Window* w : AllWindows())
        if (w->buffer == buffer)
            return w;
    return nullptr;
}
