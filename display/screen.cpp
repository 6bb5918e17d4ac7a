// display/screen.cpp
// The screen image.
#include "display/screen.h"

int cursor_row = 0;
int cursor_column = 0;
int output_row = 0;
int output_column = 0;
bool insert_mode_on = false;

void ScreenInit() {}
void MoveTo(int, int) {}
void SetOutputPosition(int, int) {}
void PutChar(int) {}
bool PutString(const char*, bool) { return false; }
void ClearToEndOfLine() {}
void ClearScreen() {}
void ScreenInsertLines(int, int, int) {}
void ScreenDeleteLines(int, int, int) {}
void TtyPutChar(int) {}
void TypeString(const char*) {}
void FlushOutput() {}
