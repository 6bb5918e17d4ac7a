// text/characters.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Letters and digits make words, for the word commands and an answer's
// editing alike.
bool IsWordChar(int ch);
// The same for the byte at text[at], which with UTF-8 text may be part of
// a character of several bytes: a word's when the C library calls that
// character alphanumeric.
bool IsWordAt(const char* text, size_t at);
// The character at text[at] (length bytes in all) changed to capitals or
// to small letters, appended to out; returns the bytes it took in text.
// An ASCII letter changes as ever.  With UTF-8 text a letter beyond ASCII
// changes as the C library's towupper/towlower says, even when the new
// letter has another number of bytes (the text then changes length);
// any other byte is copied as it is.
int CaseConvertedAt(const char* text, size_t length, size_t at, bool capitals, std::string& out);
// What case-independent search compares for the character at text[at]
// (length bytes in all), with the bytes it takes in *bytes: a to z are
// taken as A to Z; with UTF-8 text a letter beyond ASCII is taken as its
// capital only where the library's mapping is one to one and keeps the
// length (towupper gives a capital whose towlower is the letter again,
// of as many bytes), so two characters that compare equal always have
// as many bytes.  Every other character, and a byte of no well-formed
// sequence, is only itself.  fold false: the character itself.
long FoldKeyAt(const char* text, size_t length, size_t at, bool fold, int* bytes);
// count copies of ch put into text at index at; "line too long", before
// anything changes, when text and they would not fit in size bytes with
// the NUL.
void InsertChars(int ch, char* text, int at, int32_t count, int size);
