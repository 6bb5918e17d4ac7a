// text/mark.h
#pragma once
#include "text/line.h"

// A mark stays with its text while the text is edited: the insertion
// and deletion primitives report every change here.

struct Position {
    Line* line;
    int   index;
};

struct Mark {
    Line* line;
    int   index;
    bool  selected;  // only while a deletion adjusts the marks: the mark was on a line it joins
    Mark* next;      // next mark in the buffer's list
};

constexpr int mark_ring_size = 16;

Mark* NewMark(Buffer* buffer, Line* line, int index);
Mark* NewMark(Line* line, int index);  // in the current buffer
void  DeleteMark(Buffer* buffer, Mark* mark);
void  DeleteMark(Mark* mark);
void  DeleteAllMarks(Buffer* buffer);  // every mark released, the ring emptied
void  SetMark(Mark* mark, Line* line, int index);
void  SetAllMarks(Buffer* buffer, Line* line, int index);
Mark* CurrentMark();
void  GoToMark(Mark* mark);
void  PushMarkAtPoint();  // what set-mark does without an argument, "Point pushed" included
void  AdjustMarksForInsertion(Line* line1, int index1, Line* line2, int index2);
void  AdjustMarksForDeletion(Line* line1, int index1, Line* line2, int index2);
