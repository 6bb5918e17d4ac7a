// display/row_update.h
#pragma once
#include "display/screen.h"

// The steps and figures behind UpdateRowChars, for the row update itself
// and for the tests that check its choices byte for byte.

void ResetRowUpdateState();  // the terminal's costs not asked yet

// The console and the image row insert the count characters text holds
// at column (text is the whole new row), or delete count characters at
// column and pull blanks in at the right.  An insertion leaves insert
// mode on for a further one in the row.
void InsertCharsAt(int row, int column, int count, const CellCode* text);
void DeleteCharsAt(int row, int column, int count);
// count cells from first through the driver, a glyph's bytes whole; the
// bytes of a run of byte codes go as one range.
void WriteCells(const CellCode* first, int count);

// Of the first n cells: how many hold the text's character in place, and
// how long the matching run from the first is, its leading blanks not
// counted.
int  CountSame(const CellCode* text, const Cell* cells, int n);
int  CountRun(const CellCode* text, const Cell* cells, int n);
// Whether inserting count characters to save gain cells, or deleting
// count characters to keep kept cells, costs fewer bytes than rewriting.
bool InsertCharsWorthIt(int gain, int count);
bool DeleteCharsWorthIt(int kept, int count, bool same_length);
