// edit/kill.cpp
#include "edit/kill.h"
#include "core/commands.h"

Line* kill_ring[kill_ring_size] = {};
int   kill_index = 0;

int   ComparePositions(Line*, int, Line*, int) { return 0; }
int   ComparePositions(Line*, int, Line*, int, int32_t* distance) { if (distance) *distance = 0; return 0; }
int   OrderPositions(Line*&, int&, Line*&, int&) { return 0; }
void  DeleteBetween(Line*, int, Line*, int) {}
void  UnlinkLines(Line*, Line*) {}
void  DeleteChars(bool) {}
Line* CutRange(Line*, int, Line*, int) { return nullptr; }
void  KillRange(Line*, int, Line*, int, bool) {}

void CopyRegion() {}
void DeleteBlankLinesAroundPoint() {}
void DeleteNextChar() {}
void DeleteNextWord() {}
void DeletePreviousChar() {}
void DeletePreviousWord() {}
void DeleteToKillbuffer() {}
void DeleteWhiteSpace() {}
void KillToEndOfLine() {}
void Yank() {}
void YankPop() {}
