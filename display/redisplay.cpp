// display/redisplay.cpp
// The two-pass redisplay (stub while the real one is written).
#include "display/redisplay.h"

int redraw_mode_lines = 0;
static Line unknown_line_record{};
Line* const UnknownLine = &unknown_line_record;

void InitRowStates() {}
void Redisplay() {}
void UpdateWindow(Window*, int) {}
void UpdateLine(Window*, int) {}
void PlaceCursor() {}
void CenterWindow(Window*) {}
void ScrollToPoint(Window*) {}
void InvalidateRow(int) {}
void ForgetRow(int) {}
int  ColumnOfIndex(Line*, int) { return 0; }
int  StringColumn(const char*, int) { return 0; }
