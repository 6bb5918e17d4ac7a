// edit/fill.h
#pragma once
#include "text/line.h"

// Refills the lines from first to last (in either order) to
// right-margin: short lines are joined, long ones broken at a space.
// Point stays with the character it was on.
void FillLines(Line* first, Line* last);
// The same for a paragraph that separator ends: the separator itself is
// left as it is, also when it is the buffer's last line.
void FillParagraph(Line* first, Line* separator);
