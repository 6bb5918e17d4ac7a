// edit/motion.h
#pragma once
#include <cstdint>
#include "text/mark.h"
#include "text/position.h"

// What the motion commands share: the column a run of line motions
// keeps, a line's index for a column and the rule of a word character.

extern int goal_column;

void     ResetMotionState();
int      IndexForColumn(Line* line, int column);
bool     IsWordChar(int ch);
void     SkipToWord(int direction);
