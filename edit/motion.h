// edit/motion.h
#pragma once
#include <cstdint>
#include "text/mark.h"

// MovePoint is the one way the point changes lines: it writes the
// working line back before leaving and loads the new one after.

extern int goal_column;

void     ResetMotionState();
void     MovePoint(Position position);
void     MovePointTo(Line* line, int index);
void     MoveToLineStart(Line* line);
Position GetPoint();
Line*    LinesForward(Line* line, int32_t count);
Line*    LinesBackward(Line* line, int32_t count);
int      IndexForColumn(Line* line, int column);
int      LineLength(Line* line);
bool     IsWordChar(int ch);
void     SkipToWord(int direction);
