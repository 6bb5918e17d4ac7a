// display/row_update.cpp
// Character-level update of one row.
#include "display/screen.h"

bool UpdateRowChars(const char*, int, int) { return false; }
void InsertCharsAt(int, int, int, const char*) {}
void DeleteCharsAt(int, int, int) {}
void WriteText(const char*, const char*) {}
