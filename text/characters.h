// text/characters.h
#pragma once
#include <cstdint>

// Letters and digits make words, for the word commands and an answer's
// editing alike.
bool IsWordChar(int ch);
// count copies of ch put into text at index at; "line too long", before
// anything changes, when text and they would not fit in size bytes with
// the NUL.
void InsertChars(int ch, char* text, int at, int32_t count, int size);
