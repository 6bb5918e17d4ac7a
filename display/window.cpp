// display/window.cpp
// The window ring (stub while the real one is written).
#include "display/window.h"

Window* first_window = nullptr;
Window* current_window = nullptr;

void    InitWindows() {}
int     WindowTopRow(Window*) { return 0; }
Window* LastWindow() { return first_window; }
int     CountWindows() { return 1; }
int32_t SetWindowTop(Window* window, Line* line) { if (window) window->top_line = line; return 0; }
void    InvalidateWindow(Window*) {}
int     RowOfLine(Window*, Line*) { return -1; }
void    NoteLinesDeleted(Line*, Line*) {}
void    ResetBufferWindows(Buffer*) {}
void    SetWindow(Window* window) { current_window = window; }
Window* SplitWindow(Window* window) { return window; }
void    DeleteWindow(Window*) {}
void    ResizeWindow(Window*, int) {}
Window* WindowShowing(const char*) { return nullptr; }
void    PopToBuffer(const char*, bool) {}
