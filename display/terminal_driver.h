// display/terminal_driver.h
#pragma once
#include "display/terminal.h"

// What the two drivers share behind terminal_ops: where the console
// cursor is believed to be and which video and insert modes are
// wanted or shown.  Only the driver files include this.

struct TerminalState {
    int  row;     // 0-based; the console cursor as the driver believes it
    int  column;  // may pass the last column after a write there
    int  standout_wanted;
    int  standout_shown;
    int  insert_char_mode;  // exactly 1: writes are made in insertion
    int  speed;
};

extern TerminalState term_state;
extern const TerminalOps h19_terminal_ops;
extern const TerminalOps ansi_terminal_ops;

void TermPutByte(char byte);
void TermPutBytes(const char* bytes, int count);
void TermPad(int count, double delay);
