// display/columns.h
#pragma once
#include <cstdint>
#include <string_view>

// The column rule, owned by the display because it is how a line is
// drawn, and shared with the motion commands so that the cursor and C-N
// agree on where a character stands: a tab runs to the next multiple of
// internal-tabstop, and every other byte takes the cells CharCells
// (display/screen.h) draws it in: two for the bytes below 32, DEL and
// every byte from 128 (^X or ~X), one for the rest.  With the UTF-8
// profile on, a character takes the cells the screen draws it in
// (DrawnCells, display/cells.h): one, two for a wide character, none
// for a combining mark drawn on the character before it.

// Whether the rule reads this variable's storage: a change of it moves
// characters on rows that name the same lines as before.
bool ColumnRuleReads(const int16_t* variable);

// internal-tabstop, taken as 1 when it is 0 or below: a tab then takes
// one column instead of dividing by zero.
int TabStop();
// The column that follows the byte ch drawn at column, as a character
// of its own.
int ColumnAfter(int column, char ch);
// The column at which text[n] starts (at most the text's whole width).
int StringColumn(std::string_view text, int n);
// The first index of text that starts a character (never one of the
// combining marks drawn with the character before them) at or after
// column, or the text's length when the text ends before it.
int IndexAtColumn(std::string_view text, int column);
