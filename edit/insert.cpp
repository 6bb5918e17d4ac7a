// edit/insert.cpp
#include "edit/insert.h"
#include "core/commands.h"

void     InsertChars(int, char*, int, int32_t, int) {}
void     InsertChar(int) {}
void     InsertString(const char*) {}
void     CopyIndentation(const char*) {}
void     InsertNewline() {}
void     CopyWithLimit(char*, int, const char*) {}
Position InsertText(Line*, int, Line*, int, Line*, int, Buffer*) { return Position{nullptr, 0}; }
bool     IsBlank(const char*) { return true; }

void CharToOctalInsert() {}
void Newline() {}
void NewlineAndBackup() {}
void NewlineAndIndent() {}
void QuoteChar() {}
void ReplaceChar() {}
void SelfInsert() {}
