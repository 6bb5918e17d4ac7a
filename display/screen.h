// display/screen.h
#pragma once

// The screen image mirrors the console, so a character is sent only
// where it differs from what the console already shows.  A cell holds
// its character and whether it is shown in reverse video; it counts as
// unchanged only when both agree.

struct Cell {
    char ch;
    bool reverse;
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
void PutChar(int c);
bool PutString(const char* text, bool standout);
void ClearToEndOfLine();
void ClearScreen();
void FillBlanks(Cell* first, Cell* last);  // both included; normal video
void ScreenInsertLines(int count, int top, int bottom);
void ScreenDeleteLines(int count, int top, int bottom);
void TtyPutChar(int c);
void TypeString(const char* text);  // straight to the console, bypassing the image
void FlushOutput();

// How a byte other than a tab is shown: 32..126 as itself; the other
// bytes below 128 as "^" and a letter (DEL as "^?"); a byte 128..255 as
// "~" and the one-cell form of its low seven bits (the byte itself when
// printable, else its caret letter).  Every cell is printable ASCII, so
// the console shows exactly what the image holds.  Fills cells with one
// or two characters and returns how many.  PutString and the row
// formatting of the redisplay both go through it.
int CharCells(int c, char* cells);

// The character-level update of one text row (normal video): compares
// the row text with the image row and inserts or deletes characters on
// the console when that costs fewer bytes than rewriting.  Returns
// false when the row already shows exactly this text.  Its steps and
// figures are in display/row_update.h.
bool UpdateRowChars(const char* text, int row, int start);

extern int cursor_row;
extern int cursor_column;
extern int output_row;
extern int output_column;
extern bool insert_mode_on;
