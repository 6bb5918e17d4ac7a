// display/terminal.cpp
// Chooses the driver and the screen size once at start-up, and holds
// what both drivers share: the byte output, padding, the bell.
//
// A terminal whose type begins with "h19" gets the H19 driver on its
// fixed 80 by 25 screen; every other terminal gets the ANSI driver on
// the size the console reports.  A screen too small for one window and
// the message line is refused before a single byte is sent to it.
#include "display/terminal.h"

#include <cstring>

#include "display/terminal_driver.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "text/format.h"

TerminalOps terminal_ops;
int screen_lines;
int screen_columns;
int can_move_lines;
int weigh_line_moves;
int can_edit_chars;
int can_insert_chars;
int bell_pending;

TerminalState term_state;

static const TerminalOps* chosen_driver;
static int chosen_lines;

// The smallest screen the editor agrees to run on: a window is two rows
// (a text row and its mode line) and the message line is one more; below
// twenty columns neither a mode line nor a question can be read.
constexpr int minimum_lines = 3;
constexpr int minimum_columns = 20;

// Used when the console cannot tell its size.
constexpr int fallback_lines = 25;
constexpr int fallback_columns = 80;

// No driver and no screen until StartTerminal brings one up.
void ResetTerminalState()
{
    terminal_ops = TerminalOps{};
    screen_lines = 0;
    screen_columns = 0;
    can_move_lines = 0;
    weigh_line_moves = 0;
    can_edit_chars = 0;
    can_insert_chars = 0;
    bell_pending = 0;
    term_state = TerminalState{};
    chosen_driver = nullptr;
    chosen_lines = 0;
}

bool TypeNamesH19(const char* type)
{
    return std::strncmp(type, "h19", 3) == 0;
}

bool ChooseTerminal(const char* type, int lines, int columns)
{
    if (TypeNamesH19(type)) {
        chosen_driver = &h19_terminal_ops;
        chosen_lines = 25;
        screen_columns = 80;
        return true;
    }
    chosen_driver = &ansi_terminal_ops;
    if (lines <= 0 || columns <= 0) {
        lines = fallback_lines;
        columns = fallback_columns;
    }
    if (lines < minimum_lines || columns < minimum_columns)
        return false;
    chosen_lines = lines;
    screen_columns = columns;
    return true;
}

bool TerminalIsAnsi()
{
    return chosen_driver == &ansi_terminal_ops;
}

void InitTerminalSize()
{
    int lines = 0;
    int columns = 0;
    if (!ConsoleSize(&lines, &columns))
        lines = columns = 0;
    if (!StartTerminal(TerminalType(), lines, columns)) {
        char text[160];
        Format(text, sizeof text,
               "mirl: the terminal has %d rows and %d columns; it needs at least %d rows and %d columns\n",
               lines, columns, minimum_lines, minimum_columns);
        // The shell's modes first: in raw mode the line would end without
        // going back to its start, and the shell's next output with it.
        KeyboardRestore();
        ConsoleWriteError(text);
        PlatformExit(1);
    }
}

bool StartTerminal(const char* type, int lines, int columns)
{
    if (!ChooseTerminal(type, lines, columns))
        return false;
    terminal_ops = *chosen_driver;
    // Both drivers move lines and insert and delete characters.
    can_move_lines = 1;
    can_edit_chars = 1;
    can_insert_chars = 1;
    weigh_line_moves = chosen_driver == &ansi_terminal_ops ? 1 : 0;
    // The ANSI driver sets its scrolling region from the screen height
    // while it initializes, so the height is known before that.
    screen_lines = chosen_lines;
    terminal_ops.TermInitialize();
    return true;
}

void TermReset()
{
    if (terminal_ops.TermReset != nullptr)
        terminal_ops.TermReset();
    ConsoleFlush();
}

bool TerminalTakeSize(int lines, int columns)
{
    if (lines < minimum_lines || columns < minimum_columns) {
        // Written plainly over the whole screen, short enough not to wrap
        // on the narrowest terminal; the next size that fits draws all
        // again, so the driver's record of the cursor is given up.
        static const char clear[] = "\033[m\033[r\033[H\033[2J";
        static const char notice[] = "Too small";
        TermPutBytes(clear, int(sizeof clear) - 1);
        int length = int(sizeof notice) - 1;
        if (length > columns - 1)
            length = columns > 1 ? columns - 1 : 0;
        TermPutBytes(notice, length);
        term_state.row = -1;
        term_state.standout_shown = 0;
        return false;
    }
    chosen_lines = lines;
    screen_lines = lines;
    screen_columns = columns;
    terminal_ops.TermInitialize();
    return true;
}

bool TermResetAfterFailure()
{
    if (chosen_driver != &ansi_terminal_ops)
        return false;
    TermReset();
    return true;
}

void TermPutByte(char byte)
{
    ConsoleWriteByte(byte);
}

void TermPutBytes(const char* bytes, int count)
{
    ConsoleWrite(bytes, static_cast<size_t>(count));
}

// The console needs count * delay milliseconds at 0.12 characters per
// millisecond, sent as NULs; the product is truncated toward zero.
void TermPad(int count, double delay)
{
    int nuls = static_cast<int>(count * delay * 0.12);
    for (int i = 0; i < nuls; i++)
        TermPutByte('\0');
}

void TermPutChar(int c)
{
    char byte = static_cast<char>(c);
    terminal_ops.TermWriteRange(&byte, &byte);
}

// The character-level heuristics charge every terminal operation two
// bytes, whichever driver runs: the decisions stay the same on both.
int TermCost(int)
{
    return 2;
}

void RingBell()
{
    TermPutByte('\a');
    bell_pending = 0;
}
