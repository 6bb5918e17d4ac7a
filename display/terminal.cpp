// display/terminal.cpp
// Chooses the driver and holds what both drivers share.
#include "display/terminal.h"

TerminalOps terminal_ops = {};
int screen_lines = 0;
int screen_columns = 0;
int can_move_lines = 0;
int can_edit_chars = 0;
int can_insert_chars = 0;
int bell_pending = 0;

void InitTerminalSize() {}
int OpenTerminal() { return 0; }
void TermReset() {}
void TermPutChar(int) {}
int TermCost(int) { return 0; }
void RingBell() {}
