// text/encoding.h
#pragma once
#include <cstddef>

// How the bytes of a text make characters.  With the UTF-8 profile on (a
// terminal other than the H19, in a locale whose characters are UTF-8),
// a well-formed UTF-8 sequence is one character: typed, shown, moved
// over and deleted whole.  Every other byte is a character of its own,
// as it is everywhere with the profile off.  Text is never changed on
// its way in or out: a malformed sequence stays the bytes it is.
//
// The C library decides what is well formed (mbrtowc), how many cells a
// character takes (wcwidth) and what is a letter (iswalnum, towupper):
// no table of ours.

extern bool utf8_text;

// Chosen once at start-up: on when the terminal is not the H19 and the
// locale (LC_ALL, else LC_CTYPE, else LANG) names UTF-8 characters; a
// UTF-8 locale the system lacks is taken as C.UTF-8.  Sets the locale's
// character type for the library's rules.
bool ChooseUtf8Text(bool terminal_is_h19);

// The bytes a lead byte announces (2 to 4), or 0 for a byte that starts
// no sequence (ASCII, a continuation byte, or one no sequence uses).
int SequenceBytes(unsigned char lead);
// The length of the well-formed sequence at text[at] within length
// bytes, or 0 when none starts there (ASCII included).
int WellFormedAt(const char* text, size_t length, size_t at);
// The bytes of the character at text[at] (1 for every byte that is not
// the start of a well-formed sequence, and always 1 with the profile
// off); text ends at its NUL.
int CharacterBytes(const char* text, size_t at);
// Where the character that ends just before text[at] starts.
size_t CharacterStartBefore(const char* text, size_t at);
// The cells the well-formed sequence at text[at] is drawn in: 1, 2 for a
// wide character, 0 for a combining mark; -1 for one the library cannot
// draw (shown as its bytes instead).
int SequenceCells(const char* text, size_t length, size_t at);
// The character's code, for the library's letter rules; -1 if none.
long SequenceCode(const char* text, size_t length, size_t at);
// Whether text[at] is a continuation byte of a well-formed sequence that
// starts before it: no match, motion or count may begin there.  Always
// false with the profile off.
bool InsideCharacter(const char* text, size_t length, size_t at);
// The characters of text[0, at): at itself with the profile off.
int CharactersBefore(const char* text, size_t at);
