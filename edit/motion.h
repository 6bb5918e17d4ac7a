// edit/motion.h
#pragma once
#include <cstdint>
#include "text/characters.h"
#include "text/mark.h"
#include "text/position.h"

// What the motion commands share: the column a run of line motions
// keeps and a line's index for a column.

extern int goal_column;

void     ResetMotionState();
int      IndexForColumn(Line* line, int column);
void     SkipToWord(int direction);
