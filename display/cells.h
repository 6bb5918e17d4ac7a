// display/cells.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What one screen cell shows.  A code below first_glyph is the byte
// itself: every cell of the H19, and on any terminal the printable ASCII
// characters and the "^X" and "~X" forms.  A character beyond ASCII (with
// the combining marks drawn on it) is a glyph: an interned cluster of
// bytes that the terminal draws in one cell, or in two for a wide
// character, whose second cell holds wide_tail.  A row text is a run of
// codes ended by end_of_cells, as a C string ends at its NUL.
using CellCode = int32_t;

constexpr CellCode end_of_cells = 0;
constexpr CellCode first_glyph = 0x100;
constexpr CellCode wide_tail = INT32_MAX;

inline bool IsGlyph(CellCode code)
{
    return code >= first_glyph && code != wide_tail;
}

// The code of a cluster of bytes drawn in cells (1 or 2) columns; the
// same bytes always get the same code.  Codes live until exit.
CellCode GlyphCode(const char* bytes, size_t length, int cells);
// What a glyph sends and how many columns it takes (1 for a byte code).
const std::string& GlyphBytes(CellCode code);
int CodeColumns(CellCode code);

// The codes of a row text up to its end.
int CellsLength(const CellCode* cells);

// How the screen draws the character at text[at], which is not a tab: fills cells with its one or two cell codes
// and returns how many, with the bytes of text it takes in *bytes.
// With the UTF-8 profile off, or for a byte that starts no well-formed
// sequence, a byte is one character drawn as CharCells draws it.  With it
// on, a well-formed character the library can draw is one glyph, and
// the combining marks after it (and after a printable ASCII character)
// are drawn in its cell; a combining mark with nothing before it to go
// on, and a character the library cannot draw (the C1 controls among
// them), are shown by their bytes in the "~X" form.  With cells null
// only the count is given (the column rule needs no glyph interned).
int DrawnCells(std::string_view text, size_t at, CellCode* cells, int* bytes);

// Whether text[at] is drawn as itself in one cell, with no mark after it
// to join it: a printable ASCII character followed by an ASCII byte or
// by the text's end.  The walks along a long line take such characters
// without asking DrawnCells, which most of a line's characters are.
inline bool PlainAt(std::string_view text, size_t at)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x20 && byte < 0x7f && (at + 1 == text.size() || static_cast<unsigned char>(text[at + 1]) < 0x80);
}
