// edit/fill.h
#pragma once
#include "text/line.h"

// Refills the lines from first to last (in either order) to
// right-margin: short lines are joined, long ones broken at a space.
// Point stays with the character it was on.
void FillLines(Line* first, Line* last);
