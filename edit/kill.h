// edit/kill.h
#pragma once
#include <cstdint>
#include "text/mark.h"
#include "text/position.h"

// Deletion and the ring of ten killed texts.

constexpr int kill_ring_size = 10;

extern Line* kill_ring[kill_ring_size];
extern int   kill_index;

void  ResetKillRing();
// Across lines, the tail is copied onto line1 but line2 stays in the buffer until UnlinkLines
// follows.
void  DeleteBetween(Line* line1, int index1, Line* line2, int index2);
void  UnlinkLines(Line* line1, Line* line2);
void  DeleteChars(bool forwards);
// The caller owns the returned chain, a copy of the text, and must free it or put it in the ring.
Line* CutRange(Line* line1, int index1, Line* line2, int index2);
void  KillRange(Line* line1, int index1, Line* line2, int index2, bool prepend);
