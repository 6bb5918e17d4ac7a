// tests/runner/h19_model.h
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A model of the H19 console, fed every byte the editor writes, so a
// case can state what a person would see.  Rows 0 to rows-2 scroll; the
// last row is the 25th line, which exists only once ESC x 1 enabled it
// and which neither scrolling nor line insertion ever moves.
//
// Bytes the model does not know are kept in `oddities` rather than
// guessed at, so a case that fails shows what the terminal was sent.
struct H19Screen {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> text;     // rows strings of columns characters
    std::vector<std::string> reverse;  // '#' where a cell is in reverse video
    int row = 0;
    int column = 0;
    bool reverse_video = false;     // ESC p .. ESC q
    bool insert_mode = false;       // ESC @ .. ESC O
    bool line25_enabled = false;    // ESC x 1 / ESC y 1
    bool line_feed_on_return = false;  // ESC x 8 / ESC y 8
    bool return_on_line_feed = false;  // ESC x 9 / ESC y 9
    int bells = 0;
    std::vector<std::string> oddities;

    // The escape sequence being read: its bytes so far.
    std::string pending;
};

void H19Reset(H19Screen& screen, int rows, int columns);
void H19Feed(H19Screen& screen, std::string_view bytes);

// The screen in the form of a case's `screen` file: each row between
// bars, a blank line, the same bars marking reverse cells with '#',
// then "cursor ROW COL".
std::string H19Picture(const H19Screen& screen);

// The same form for any terminal model's rows and cursor.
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
std::string ComparePicture(const ScreenPicture& expected, const H19Screen& seen);
