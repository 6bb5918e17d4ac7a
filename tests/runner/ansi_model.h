// tests/runner/ansi_model.h
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A model of an ECMA-48 terminal (xterm and its kin), fed every byte the
// editor's ANSI driver writes, in the same shape as the H19 model: the
// screen as rows of text and of reverse-video marks, and the cursor.
//
// It knows just the part of the language the driver speaks.  What a
// real terminal would get wrong, or what the model does not know, is
// not guessed at: the first such thing is kept in `fault`, with where
// the cursor was, and drawing goes on.
//
// The terminal wraps late: writing the last column leaves the cursor
// one past it (column == columns), and a further write there is a
// fault, since terminals disagree on what it would do.
struct AnsiScreen {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> text;     // rows strings of columns characters
    std::vector<std::string> reverse;  // '#' where a cell is in reverse video
    int row = 0;
    int column = 0;
    bool reverse_video = false;  // CSI 7 m .. CSI m
    int top = 0;                 // the scrolling region, 0-based, inclusive
    int bottom = 24;
    int bells = 0;
    std::string fault;

    // The escape sequence being read: its bytes so far.
    std::string pending;
};

void AnsiReset(AnsiScreen& screen, int rows, int columns);
void AnsiFeed(AnsiScreen& screen, std::string_view bytes);

// The screen in the form of a case's `screen` file, as H19Picture gives
// it for the H19.
std::string AnsiPicture(const AnsiScreen& screen);
