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

void    InitWindows();
int     WindowTopRow(Window* window);
Window* LastWindow();
int     CountWindows();
int32_t SetWindowTop(Window* window, Line* line);
void    InvalidateWindow(Window* window);
int     RowOfLine(Window* window, Line* line);
void    NoteLinesDeleted(Line* first, Line* last);
void    ResetBufferWindows(Buffer* buffer);
void    SetWindow(Window* window);
Window* SplitWindow(Window* window);
void    DeleteWindow(Window* window);
void    ResizeWindow(Window* window, int rows);
Window* WindowShowing(const char* name);
void    PopToBuffer(const char* name, bool clear);
