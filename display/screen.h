// display/screen.h
#pragma once
#include "display/cells.h"

// The screen image mirrors the console, so a character is sent only
// where it differs from what the console already shows.  A cell holds
// its character and whether it is shown in reverse video; it counts as
// unchanged only when both agree.

struct Cell {
    CellCode code;  // a wide character's second cell holds wide_tail
    bool     reverse;
};

// One screen row.  Scrolling exchanges these records between rows, so a
// row is not tied to a fixed part of the cell block.
struct RowImage {
    Cell* cells;  // the row's screen_columns cells
    Cell* end;    // just after the last cell in use; from here on, normal blanks
};

extern RowImage* screen_image;  // screen_lines rows

void ResetScreenState();
void ScreenInit();
void MoveTo(int row, int column);
void SetOutputPosition(int row, int column);
void PutChar(int c);  // a byte code
// One cell code at the output position; a wide character takes its two
// cells at once.  Writing over half of a wide character blanks the other
// half in the image, as the terminal does on the screen.
void PutCell(CellCode code);
// Shows a text drawn cell by cell (a row text for PutCells), tabs run to
// their stops from the start; at most the row's last column but one is
// filled, and "!" marks a text that goes on, taking the place of a wide
// character that would not fit before it.
bool PutString(const char* text, bool standout);
void PutCells(const CellCode* cells);
void ClearToEndOfLine();
void ClearScreen();
void FillBlanks(Cell* first, Cell* last);  // both included; normal video
void ScreenInsertLines(int count, int top, int bottom);
void ScreenDeleteLines(int count, int top, int bottom);
void TtyPutChar(int c);
void TtyPutCell(CellCode code);  // sends a cell's bytes, a glyph's whole
void TypeString(const char* text);  // straight to the console, bypassing the image
void FlushOutput();

// How a byte other than a tab is shown: 32..126 as itself; the other
// bytes below 128 as "^" and a letter (DEL as "^?"); a byte 128..255 as
// "~" and the one-cell form of its low seven bits (the byte itself when
// printable, else its caret letter).  Every cell is printable ASCII, so
// the console shows exactly what the image holds.  Fills cells with one
// or two characters and returns how many.  PutString and the row
// formatting of the redisplay both go through it (by DrawnCells).
int CharCells(int c, char* cells);

// The character-level update of one text row (normal video): compares
// the row text with the image row and inserts or deletes characters on
// the console when that costs fewer bytes than rewriting.  Returns
// false when the row already shows exactly this text.  Its steps and
// figures are in display/row_update.h.
bool UpdateRowChars(const CellCode* text, int row, int start);

extern int cursor_row;
extern int cursor_column;
extern int output_row;
extern int output_column;
extern bool insert_mode_on;
