// display/redisplay.h
#pragma once
#include <cstdint>
#include "display/window.h"

// Two passes: decide what every row should show, then bring the console
// there with as few bytes as the terminal allows.

enum RowFlags {
    RowChanged = 1,   // the row's text must be redrawn
    RowModeLine = 2,  // stored alone: the row is a window's mode line
};

// What one screen row shows (physical_rows) or should show (desired_rows).
// Rows are told apart by the identity of what they show, never by text.
struct RowState {
    int16_t     shift;   // leading columns of the row's text not shown
    uint16_t    flags;
    const void* line;    // a Line, a mode line's Buffer, null, or UnknownLine
    Window*     window;  // null for empty rows
    int32_t     number;  // the line number shown in a numbered window, else 0
};

extern RowState* desired_rows;   // screen_lines records
extern RowState* physical_rows;  // screen_lines records
extern int redraw_mode_lines;
extern Line* const UnknownLine;  // equals no line or buffer: the row must be redrawn

void InitRowStates();  // called once by ScreenInit
void Redisplay();
void UpdateWindow(Window* window, int top_row);
void UpdateLine(Window* window, int row);
void CommitRow(int row);
void PlaceCursor();
void CenterWindow(Window* window);
void ScrollToPoint(Window* window);
void InvalidateRow(int row);       // the console row cannot be trusted
void ForgetRow(int row);           // the console row is blank
void ClearRows(int first_row, int last_row);  // cleared on the console now, both included
void ForgetDeletedLine(Line* line);  // a row showing it can no longer be trusted
int  ColumnOfIndex(Line* line, int index);
int  StringColumn(const char* text, int n);

// The row text of a source text: the cells PutString would produce,
// without the first shift columns, at most screen_columns cells and a
// NUL, "!" in the last cell when the source goes on.  row holds
// screen_columns + 1 bytes.
void FormatRow(int shift, const char* source, char* row);
