// display/terminal.h
#pragma once

// The only code that knows the console's control sequences.  Two
// drivers stand behind terminal_ops: the H19's, byte for byte, when
// TERM begins with "h19", and an ANSI one for every other terminal.

struct TerminalOps {
    void (*TermMoveCursor)(int row, int column);
    void (*TermInitialize)();
    void (*TermSetInsertMode)(int on);
    void (*TermSetStandout)(int on);
    void (*TermInsertLines)(int count, int bottom);
    void (*TermDeleteLines)(int count, int bottom);
    void (*TermWriteSpaces)(int count);
    void (*TermSetSpeed)(int speed);
    void (*TermReset)();
    void (*TermClearToEndOfLine)();
    void (*TermClearScreen)();
    void (*TermDeleteChars)(int count);
    void (*TermWriteRange)(const char* first, const char* last);
};

extern TerminalOps terminal_ops;
extern int screen_lines;
extern int screen_columns;
extern int can_move_lines;
// A line move is made only when it costs fewer bytes than writing the
// rows of its band where they are (the ANSI driver); else whenever it
// keeps two rows of the band (the H19, whose bytes are fixed).
extern int weigh_line_moves;
extern int can_edit_chars;
extern int can_insert_chars;
extern int bell_pending;

void ResetTerminalState();

// Brings up the terminal the console says it is (TERM and its size),
// or ends the program with a message when the screen is too small,
// before a byte is sent to it.
void InitTerminalSize();

// Brings up a terminal of a type and a reported size (0 when the console
// cannot tell): the driver behind terminal_ops, screen_lines and
// screen_columns, the capability flags, and the driver's initialization
// sent.  False, with nothing sent, when the size is refused.  The
// editor's start-up comes here through InitTerminalSize; the tests and
// the benchmarks call it with the terminal they want.
bool StartTerminal(const char* type, int lines, int columns);

// Only the choice of StartTerminal: the driver and screen_columns, false
// when the size is refused.  Nothing is sent or brought up.
bool ChooseTerminal(const char* type, int lines, int columns);
void TermReset();
// The failure exit leaves the H19's screen as it stands, as the last
// thing the user saw.  An ANSI terminal shows the editor on a screen of
// its own, with a scrolling region set; it is reset, or the shell would
// go on inside that screen.  True when it was reset.
bool TermResetAfterFailure();
void TermPutChar(int c);
int  TermCost(int operation);
void RingBell();
