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
    // A run of characters beyond ASCII: length bytes drawn in cells
    // columns.  Only the ANSI terminals are sent any.
    void (*TermWriteCells)(const char* bytes, int length, int cells);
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
// Whether a terminal type (a TERM value) is driven as the H19: every
// type that begins "h19"; all others are ANSI terminals.
bool TypeNamesH19(const char* type);
// True when the ANSI driver runs: only its terminals send whole control
// sequences for their keys, bracket pastes and change size.
bool TerminalIsAnsi();

// A new size for the ANSI terminal, taken while the editor runs.  True
// when the editor can show itself there: the driver is brought up again
// at that size (its scrolling region, a clear) and screen_lines and
// screen_columns are set; the screen image and the windows are the
// caller's.  Below the smallest size nothing changes but a short notice
// on the terminal, and false.
bool TerminalTakeSize(int lines, int columns);

void TermReset();
// The failure exit leaves the H19's screen as it stands, as the last
// thing the user saw.  An ANSI terminal shows the editor on a screen of
// its own, with a scrolling region set; it is reset, or the shell would
// go on inside that screen.  True when it was reset.
bool TermResetAfterFailure();
void TermPutChar(int c);
int  TermCost(int operation);
void RingBell();
