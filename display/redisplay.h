// display/redisplay.h
#pragma once
#include "display/window.h"

// Two passes: decide what every row should show, then bring the console
// there with as few bytes as the terminal allows.

extern int redraw_mode_lines;
extern Line* const UnknownLine;  // equals no line or buffer: the row must be redrawn

void InitRowStates();  // called once by ScreenInit
void Redisplay();
void UpdateWindow(Window* window, int top_row);
void UpdateLine(Window* window, int row);
void PlaceCursor();
void CenterWindow(Window* window);
void ScrollToPoint(Window* window);
void InvalidateRow(int row);       // the console row cannot be trusted
void ForgetRow(int row);           // the console row is blank
int  ColumnOfIndex(Line* line, int index);
int  StringColumn(const char* text, int n);
