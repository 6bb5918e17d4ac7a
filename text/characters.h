// text/characters.h
#pragma once
#include <cstddef>
#include <cstdint>

// Letters and digits make words, for the word commands and an answer's
// editing alike.
bool IsWordChar(int ch);
// The same for the byte at text[at], which with UTF-8 text may be part of
// a character of several bytes: a word's when the C library calls that
// character alphanumeric.
bool IsWordAt(const char* text, size_t at);
// With UTF-8 text, the character at text[at] changed to capitals or to
// small letters in place, when the C library's conversion has as many
// bytes (one of another length is left as it is); returns the bytes the
// character takes.  An ASCII letter changes as ever.
int ChangeCaseAt(char* text, size_t at, bool capitals);
// count copies of ch put into text at index at; "line too long", before
// anything changes, when text and they would not fit in size bytes with
// the NUL.
void InsertChars(int ch, char* text, int at, int32_t count, int size);
