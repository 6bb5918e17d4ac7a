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
extern int can_edit_chars;
extern int can_insert_chars;
extern int bell_pending;

void InitTerminalSize();  // refuses a terminal too small, before touching it

// Picks the driver for a terminal type and a reported size (0 when the
// console cannot tell) and sets screen_columns; false when the size is
// refused.  InitTerminalSize asks the console; a test may call it alone.
bool ChooseTerminal(const char* type, int lines, int columns);
int  OpenTerminal();
void TermReset();
// The failure exit leaves the H19's screen as it stands, as the last
// thing the user saw.  An ANSI terminal shows the editor on a screen of
// its own, with a scrolling region set; it is reset, or the shell would
// go on inside that screen.  True when it was reset.
bool TermResetAfterFailure();
void TermPutChar(int c);
int  TermCost(int operation);
void RingBell();
