// text/position.h
#pragma once
#include <cstdint>
#include "text/mark.h"

// MovePoint is the one way the point changes lines: it writes the
// working line back before leaving and loads the new one after.

void     MovePoint(Position position);
void     MovePointTo(Line* line, int index);
void     MoveToLineStart(Line* line);
Position GetPoint();
Line*    LinesForward(Line* line, int32_t count);
Line*    LinesBackward(Line* line, int32_t count);
int      LineLength(Line* line);

// 1 when the first position comes before the second, 0 when it does not
// (the same position included), -1 when the lines are not on one list;
// distance, where given, is how many lines apart they are.
int ComparePositions(Line* line1, int index1, Line* line2, int index2);
int ComparePositions(Line* line1, int index1, Line* line2, int index2, int32_t* distance);
// Swaps the two positions into text order when they are not in it.
int OrderPositions(Line*& line1, int& index1, Line*& line2, int& index2);
