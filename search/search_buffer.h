// search/search_buffer.h
#pragma once
#include "text/line.h"
#include "text/mark.h"

// Every pattern search of the editor walks the current buffer through
// here; nobody else touches the byte code.

// The copy of the line last given to MatchLine; match_start, match_end
// and the groups index into it.
// match_text is the copy's characters, valid until the next match.
extern const char* match_text;
extern int         match_length;
extern Line*       match_line;

// The direction and the result of the last search of the buffer.
extern int      search_direction;
extern Position search_result;

void ResetSearchBufferState();

// Tries the compiled pattern on line from start_index, forwards when
// direction is positive.  The point's line is read from line_buffer.
// Backwards, a start_index past the line's end starts at its end.
bool MatchLine(int start_index, Line* line, int direction);

// Compiles pattern and searches the current buffer from point: forwards
// the result is just after the match, backwards at its start.  Point does
// not move.  Null when nothing matches.
//
// A forward search starts at point, or at the start of the next line
// when point is at the end of its line; a backward one at the character
// before point, or at the end of the previous line when point is at the
// start of its line.  So a forward search never finds a match starting
// at point's end of line, and a backward one only matches starting
// before point.  Every 10,000 lines it looks for a termination request
// and for a C-G typed meanwhile (which aborts the command).
const Position* SearchBuffer(const char* pattern, int direction, bool magic);

// SearchBuffer for the pattern compiled last, which stays compiled.
const Position* SearchCompiledPattern(int direction);

// Finds text itself, no character of it special (incremental search, tags
// files): compared as case-independent-search says, at the start of a
// line only when at_line_start, ending at a line's end only when
// at_line_end.  The start rules, the result and match_line, match_start
// and match_end are those of SearchBuffer; the groups are cleared.  The
// compiled pattern is left alone, and text may be as long as a line.
const Position* SearchBufferLiteral(const char* text, bool at_line_start, bool at_line_end, int direction);
