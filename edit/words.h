// edit/words.h
#pragma once
#include "text/line.h"

// Turns every letter between the two positions (in either order) into a
// capital, or a small letter, stopping at the end of the buffer; other
// characters stay.  Point does not move.
void CaseRange(Line* line1, int index1, Line* line2, int index2, bool capitals);
