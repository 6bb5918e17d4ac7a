// display/window.h
#pragma once
#include <cstdint>
#include "text/buffer.h"

// The screen above the message line is a ring of stacked windows whose
// heights add up to screen_lines - 1.

enum WindowFlags {
    TopLineDeleted = 1,
    PointLineDeleted = 2,
};

struct Window {
    Window* previous;  // the window above; for the top window, the bottom one
    Window* next;      // the window below; for the bottom window, the top one
    Buffer* buffer;
    Line*   top_line;
    Line*   point_line;  // the window's own point, kept while it is not current
    int     point_index;
    int     height;      // rows including the mode line; at least 2
    int32_t top_line_number;
    int     shift;
    int16_t numbered;
    int     point_column;
    int     point_row;
    int     window_flags;
};

extern Window* first_window;
extern Window* current_window;

// The walk round the ring, each window once from the top one down:
//     for (Window* window : AllWindows())
// The next window is read when the body is done with the one before, so
// the body may change the window it holds but not unlink it.  No windows
// yet (first_window null) is an empty walk.
struct WindowWalk {
    Window* at;  // null once the walk is back at first_window

    Window* operator*() const { return at; }
    WindowWalk& operator++()
    {
        at = at->next == first_window ? nullptr : at->next;
        return *this;
    }
    bool operator==(const WindowWalk&) const = default;
};

struct WindowRing {
    WindowWalk begin() const { return WindowWalk{first_window}; }
    WindowWalk end() const { return WindowWalk{nullptr}; }
};

inline WindowRing AllWindows() { return WindowRing{}; }

void    ResetWindowState();
void    InitWindows();
int     WindowTopRow(Window* window);
Window* LastWindow();
int     CountWindows();
int32_t SetWindowTop(Window* window, Line* line);
void    InvalidateWindow(Window* window);
int     RowOfLine(Window* window, Line* line);
void    NoteLinesDeleted(Line* first, Line* last);
void    ResetBufferWindows(Buffer* buffer);
// The current window, made to show the current buffer at its real
// point.  Commands move only the buffer's point; the window's own
// copy is brought up to date here, by the redisplay, and by whatever
// reads or keeps the current window's point between two passes.
Window* CurrentWindowAtPoint();
void    SetWindow(Window* window);
Window* SplitWindow(Window* window);
void    DeleteWindow(Window* window);
void    ResizeWindow(Window* window, int rows);
// Shares rows (the screen's new height less the message line) among the
// windows in the proportions they had, each at least 2 rows; windows
// that cannot have 2 rows are removed from the bottom up, never the
// current one.  Each keeps its buffer, point and top line.
void    LayOutWindows(int rows);
Window* WindowShowing(const char* name);
void    PopToBuffer(const char* name, bool clear);
