// text/mark.cpp
// Marks, the mark ring and the mark commands.
#include "text/mark.h"

#include "core/commands.h"

Mark* NewMark(Buffer*, Line*, int) { return nullptr; }
Mark* NewMark(Line*, int) { return nullptr; }
void  DeleteMark(Buffer*, Mark*) {}
void  DeleteMark(Mark*) {}
void  SetMark(Mark*, Line*, int) {}
void  SetAllMarks(Buffer*, Line*, int) {}
Mark* CurrentMark() { return nullptr; }
void  GoToMark(Mark*) {}
void  PushMarkAtPoint() {}
void  AdjustMarksForInsertion(Line*, int, Line*, int) {}
void  AdjustMarksForDeletion(Line*, int, Line*, int) {}
void ExchangePointAndMark() {}
void PopMark() {}
void SetMarkCommand() {}
