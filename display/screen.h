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
