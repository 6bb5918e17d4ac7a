// search/search_buffer.h
#pragma once
#include "text/line.h"
#include "text/mark.h"

// Every pattern search of the editor walks the current buffer through
// here; nobody else touches the byte code.

// The copy of the line last given to MatchLine; match_start, match_end
// and the groups index into it.
extern char  match_text[line_buffer_size];
extern int   match_length;
extern Line* match_line;

void ResetSearchBufferState();

// Tries the compiled pattern on line from start_index, forwards when
// direction is positive.  The point's line is read from line_buffer.
bool MatchLine(int start_index, Line* line, int direction);

// Compiles pattern and searches the current buffer from point: forwards
// the result is just after the match, backwards at its start.  Point does
// not move.  Null when nothing matches.
const Position* SearchBuffer(const char* pattern, int direction, bool magic);
