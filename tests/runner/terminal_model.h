// tests/runner/terminal_model.h
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A model of the terminal the editor draws on, fed every byte it writes,
// so that a test can state what a person would see.  It speaks one of
// the two dialects the editor's drivers speak, chosen when it is reset:
//
// - the H19 console: VT52 cursor addressing with the H19 extensions.
//   Rows 0 to rows-2 scroll; the last row is the 25th line, which exists
//   only once ESC x 1 enabled it and which neither scrolling nor line
//   insertion ever moves.  The cursor wraps after the last column and a
//   wrap or line feed on the 24th line scrolls, as on the console, so a
//   write the driver should have held back shows as the damage it does.
//   Bytes the model does not know are kept in `oddities`, not guessed at.
//
// - an ECMA-48 terminal (xterm and its kin), in just the part of the
//   language the ANSI driver speaks.  Terminals disagree on what follows
//   a write to the last column, so the cursor stays one past it (column
//   == columns) and a further write there is a fault.  The first thing a
//   real terminal would get wrong, or the model does not know, is kept in
//   `fault` with where the cursor was, and drawing goes on.
//   Bytes from 128 up are UTF-8 characters, each taking the cells the C
//   library gives it (wcwidth under a UTF-8 locale, as the editor decides
//   them): a wide character takes two, a combining mark goes on the
//   character before it.  Writing over half of a wide character blanks
//   the other half, as xterm and tmux do; a character insertion or
//   deletion that cuts one in two is a fault, since terminals disagree on
//   what is left of it.
enum class Dialect { H19, Ansi };

struct TerminalScreen {
    Dialect dialect = Dialect::H19;
    int rows = 25;
    int columns = 80;
    // What each cell shows: its bytes, "" for a wide character's second
    // half.  `text` is the same rows written out, a row of ASCII cells
    // being one byte a cell.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> text;
    std::vector<std::string> reverse;  // '#' where a cell is in reverse video
    int row = 0;
    int column = 0;
    bool reverse_video = false;  // H19 ESC p .. ESC q; ANSI CSI 7 m .. CSI m
    int bells = 0;

    // The H19's modes.
    bool insert_mode = false;          // ESC @ .. ESC O
    bool line25_enabled = false;       // ESC x 1 / ESC y 1
    bool line_feed_on_return = false;  // ESC x 8 / ESC y 8
    bool return_on_line_feed = false;  // ESC x 9 / ESC y 9
    std::vector<std::string> oddities;

    // The ANSI terminal's scrolling region, 0-based, inclusive.
    int top = 0;
    int bottom = 24;
    std::string fault;

    // The escape sequence being read: its bytes so far.  Bytes may arrive
    // in any pieces.
    std::string pending;
    std::string character;  // the UTF-8 character being read, likewise
};

// The cells a row of a picture takes: one a character, two for a wide
// one, none for a combining mark, by the rule of the model.
int PictureCells(const std::string& row);

// An H19 is what a terminal type beginning with "h19" gets, as in the
// editor's choice of driver; any other type speaks ANSI.
Dialect DialectOf(std::string_view terminal_type);

void TerminalReset(TerminalScreen& screen, Dialect dialect, int rows, int columns);
void TerminalFeed(TerminalScreen& screen, std::string_view bytes);

// What the terminal was sent that it would get wrong or that the model
// does not know, for a person to read; empty when nothing was.
std::string TerminalTrouble(const TerminalScreen& screen);

// The screen in the form of a case's `screen` file: each row between
// bars, a blank line, the same bars marking reverse cells with '#',
// then "cursor ROW COL".
std::string TerminalPicture(const TerminalScreen& screen);

// The same form for any rows and cursor.
std::string PictureOf(const std::vector<std::string>& text, const std::vector<std::string>& reverse, int row,
                      int column);

// A parsed `screen` file.  `has_reverse` is false when the file gives
// only the text rows; `bells` is -1 when the file says nothing of it.
struct ScreenPicture {
    std::vector<std::string> text;
    std::vector<std::string> reverse;
    bool has_reverse = false;
    int cursor_row = -1;
    int cursor_column = -1;
    int bells = -1;
};

// Returns an empty string on success, else what is wrong with the file.
std::string ParsePicture(const std::string& file, int rows, int columns, ScreenPicture& picture);

// The differences between an expected picture and the screen, one line
// per wrong row or cursor; empty when they agree.
std::string ComparePicture(const ScreenPicture& expected, const TerminalScreen& seen);
