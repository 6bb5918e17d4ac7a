// display/typeout.cpp
// Typeout (stub while the real one is written).
#include "display/message.h"

void TypeoutBegin(bool) {}
void TypeoutToBuffer(const char*, bool) {}
int  TypeoutLine(const char*) { return TypeoutGoOn; }
void TypeoutEnd() {}
void ClearRows(int, int) {}
