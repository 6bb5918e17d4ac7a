// display/screen.h
#pragma once

// The screen image mirrors the console, so a character is sent only
// where it differs from what the console already shows.

void ScreenInit();
void MoveTo(int row, int column);
void SetOutputPosition(int row, int column);
void PutChar(int c);
bool PutString(const char* text, bool standout);
void ClearToEndOfLine();
void ClearScreen();
void ScreenInsertLines(int count, int top, int bottom);
void ScreenDeleteLines(int count, int top, int bottom);
void TtyPutChar(int c);
void TypeString(const char* text);  // straight to the console, bypassing the image
void FlushOutput();

// The character-level update of one text row (normal video): compares
// the row text with the image row and inserts or deletes characters on
// the console when that costs fewer bytes than rewriting.  Returns
// false when the row already shows exactly this text.
bool UpdateRowChars(const char* text, int row, int start);
void InsertCharsAt(int row, int column, int count, const char* text);
void DeleteCharsAt(int row, int column, int count);
void WriteText(const char* first, const char* last);

extern int cursor_row;
extern int cursor_column;
extern int output_row;
extern int output_column;
extern bool insert_mode_on;
